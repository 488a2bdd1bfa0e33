// The commands that queue input needing a particular kind of widget: an
// item of an open popup menu, a menu group to pop up, a window method, a
// row of a table or tree, a tab, a splitter handle. They check the target
// and answer once the event is queued; what fails while it plays reaches
// the test program as a QA error and through "getErrors".
#include "controller/qa/qa.h"

#include "controller/session/auiconnection.h"
#include "controller/qa/qaeventplayer.h"
#include "controller/session/view.h"
#include "view/widget/wsplitter.h"
#include "view/windows/nuserinterface.h"

#include <QAbstractItemView>
#include <QTabWidget>

// The three texts are alternatives for one item, not a path through
// submenus. Return, queued behind, triggers the item made current.
void QA::doChooseContextMenuItem()
{
    int const count = getChildren().size();
    QString const item = getParamValue(0);
    QString const subItem = count > 1 ? getParamValue(1) : QString();
    QString const subSubItem = count > 2 ? getParamValue(2) : QString();
    View* view = getView();
    Shared<NUserInterface> const root = view ? view->getMainNode() : Shared<NUserInterface>();
    QWidget* rootWidget = root ? root->getMainWidget() : nullptr;
    if (rootWidget) {
        QAEventPlayer* player = QAEventPlayer::instance();
        int const delay = effectiveEventDelay();
        player->addActivateContextMenuItem(view, delay, item, subItem, subSubItem);
        player->playList(QStringLiteral("<Return>"), view, delay, 0, rootWidget);
    }
    sendResult(Success);
}

void QA::doPopupGroup()
{
    QString const group = getParamValue(0);
    int const id = group == QLatin1String("mdi_windowmenu") ? int(QAPopupGroupEvent::MdiWindowMenu) : group.toInt();
    QAEventPlayer::instance()->addPopupGroup(getView(), effectiveEventDelay(), id);
    sendResult(Success);
}

// Queued for the connection's own View, whichever program the procId
// context names.
void QA::doCallWidgetMethod()
{
    int const count = getChildren().size();
    if (count < 2) {
        sendResult(Failure);
        return;
    }
    auto const answer = [this](QString const& message, int code) {
        startResult(Success);
        addReturnInteger(2, false, code);
        addReturnString(1, false, message);
        endResult();
    };
    QWidget* widget = getWidgetFromName(getParamValue(0));
    if (!widget) {
        answer(QString(""), -1);
        return;
    }
    static char const* const names[] = {"resize", "move", "showMaximized", "showMinimized", "showNormal", "show", "hide"};
    QString const name = getParamValue(1);
    int method = -1;
    for (int i = 0; i < int(sizeof names / sizeof *names) && method < 0; ++i) {
        if (name == QLatin1String(names[i]))
            method = i;
    }
    if (method < 0) {
        answer(QStringLiteral("wrong argument \"%1\", must be one of "
                              "resize,move,showMaximized,showMinimized,showNormal,show,hide")
                   .arg(name),
               -2);
        return;
    }
    bool const sized = method == QAEventPlayer::Resize || method == QAEventPlayer::Move;
    if (sized && count < 4) {
        returnError(QStringLiteral("must be two arguments for %1").arg(name));
        return;
    }
    View* own = m_qaConnection ? m_qaConnection->getView() : nullptr;
    QAEventPlayer::instance()->addWidgetMethod(own, effectiveEventDelay(), widget,
                                               QAEventPlayer::widgetMethod(method),
                                               sized ? getParamValue(2).toInt() : -1,
                                               sized ? getParamValue(3).toInt() : -1);
    answer(QString(""), 0);
}

void QA::doSelectTableRow()
{
    auto* itemView = qobject_cast<QAbstractItemView*>(getWidgetFromName(getParamValue(0)));
    if (!itemView) {
        sendResult(OwnFailure);
        return;
    }
    QAEventPlayer::instance()->addSelectItemViewRow(getView(), effectiveEventDelay(), itemView, getParamValue(1),
                                                    getParamValue(2));
    sendResult(Success);
}

void QA::doSelectTabWidgetPage()
{
    auto* tabs = qobject_cast<QTabWidget*>(getWidgetFromName(getParamValue(0)));
    int const index = getParamValue(1).toInt();
    if (!tabs || index < 0 || index >= tabs->count()) {
        sendResult(OwnFailure);
        return;
    }
    QAEventPlayer::instance()->addTabWidgetEvent(getView(), effectiveEventDelay(), tabs, index);
    sendResult(Success);
}

// The test counts handles from the one between the first two parts; Qt
// counts the hidden one before the first part as 0.
void QA::doMoveSplitter()
{
    auto* splitter = qobject_cast<WSplitter*>(getWidgetFromName(getParamValue(0)));
    if (splitter) {
        View* own = m_qaConnection ? m_qaConnection->getView() : nullptr;
        QAEventPlayer::instance()->addSplitterMove(own, effectiveEventDelay(), splitter, getParamValue(2).toInt(),
                                                   getParamValue(1).toInt() + 1);
    }
    startResult(Success);
    addReturnInteger(0, false, splitter ? 1 : 0);
    endResult();
}
