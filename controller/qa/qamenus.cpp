// How menus, folders and MDI children are shown, as opposed to what the AUI
// tree says: the start menu and top menu entries of the current window, the
// tabs of folders, the scroll state of an MDI area and popup menus; and the
// renaming of a window's action panel widgets, so that tests can tell the
// dialog panel's buttons from the ring menu's.
#include "controller/qa/qa.h"

#include "controller/session/auiconnection.h"
#include "controller/images/pixmapfactory.h"
#include "controller/qa/qaeventplayer.h"
#include "controller/qa/qaimage.h"
#include "controller/session/view.h"
#include "view/actions/actionframe.h"
#include "view/actions/nstartmenu.h"
#include "view/actions/nstartmenugroup.h"
#include "view/actions/ntopmenucommand.h"
#include "view/actions/ntopmenugroup.h"
#include "view/actions/wactionframe.h"
#include "view/forms/nfolder.h"
#include "view/forms/npage.h"
#include "view/widget/wtabwidget.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindow.h"
#include "view/windows/wworkspace.h"

#include <QAction>
#include <QIcon>
#include <QMenu>

// The common answer of the menu and folder queries: a found flag, then the text. A text passed
// along with found false is dropped, so callers that want to explain a failure cannot use this
// method.
void QA::answerTextFound(bool found, QString const& text) const
{
    startResult(Success);
    addReturnInteger(1, false, found ? 1 : 0);
    addReturnString(0, false, found ? text : QString());
    endResult();
}

// The start and top menus are shown per window; without a current window
// nothing is shown, so nothing is found.
void QA::doGetStartMenuInfo()
{
    QString const kind = getParamValue(0);
    bool const itemAttribute = kind == QLatin1String("getItemAttribute");
    // The kind, a node id and an attribute name make three; the other kinds are not held to a
    // count.
    if (itemAttribute && getChildren().size() != 3) {
        sendResult(Failure);
        return;
    }
    View* view = getView();
    Shared<NStartMenu> const startMenu = view ? view->getStartMenu() : Shared<NStartMenu>();
    // The explicit Shared<Node> gives both branches of the choice the same type. The start menu's
    // values are asked for this window, so it is needed as much as the menu itself.
    Shared<Node> const window = view ? Shared<Node>(view->getCurrentWindowNode()) : Shared<Node>();
    if (!startMenu || !window) {
        answerTextFound(false, QString());
        return;
    }
    if (kind == QLatin1String("getStyle")) {
        answerTextFound(true, startMenu->getRealType(window));
    } else if (kind == QLatin1String("getTitle")) {
        answerTextFound(true, startMenu->getTitle(window));
    } else if (itemAttribute) {
        // The id is a decimal number; text that is none reads as 0. If the id leads to neither a
        // command nor a group of the start menu, the casts fail and the answer is "not found".
        Shared<Node> const node = view->getNode(getParamValue(1).toInt());
        QString const name = getParamValue(2);
        if (auto* command = dynamic_cast<NStartMenuCommand*>(node.node()))
            answerTextFound(true, command->getRealAttribute(window, name));
        else if (auto* group = dynamic_cast<NStartMenuGroup*>(node.node()))
            answerTextFound(true, group->getRealAttribute(window, name));
        else
            answerTextFound(false, QString());
    } else {
        // An unknown kind is answered as not found and does not fail the call.
        answerTextFound(false, QString());
    }
}

void QA::doGetTopMenuInfo()
{
    // The kind is tested before the count: an unknown kind is "not found" with any number of
    // parameters, while getItemAttribute fails unless it has exactly three.
    if (getParamValue(0) != QLatin1String("getItemAttribute")) {
        answerTextFound(false, QString());
        return;
    }
    if (getChildren().size() != 3) {
        sendResult(Failure);
        return;
    }
    View* view = getView();
    Shared<Node> const window = view ? Shared<Node>(view->getCurrentWindowNode()) : Shared<Node>();
    // The node is looked up just when there is a current window. Without one it stays empty, both
    // casts below fail and the answer is "not found", so no separate branch is needed.
    Shared<Node> const node = window ? view->getNode(getParamValue(1).toInt()) : Shared<Node>();
    QString const name = getParamValue(2);
    if (auto* command = dynamic_cast<NTopMenuCommand*>(node.node()))
        answerTextFound(true, command->getRealAttribute(window, name));
    else if (auto* group = dynamic_cast<NTopMenuGroup*>(node.node()))
        answerTextFound(true, group->getRealAttribute(window, name));
    else
        answerTextFound(false, QString());
}

// Kinds that need a page index answer -3 without it rather than reading
// past the parameters.
void QA::doGetFolderInfo()
{
    QString const kind = getParamValue(0);
    View* view = getView();
    Shared<Node> const node = view ? view->getNode(getParamValue(1).toInt()) : Shared<Node>();
    // The same id may name a page, as getTitle expects; then folder and tabs are null, and the
    // kinds that need the tabs answer without them.
    auto* folder = dynamic_cast<NFolder*>(node.node());
    QTabWidget* tabs = folder ? folder->getTabWidget() : nullptr;
    if (kind == QLatin1String("getTitle")) {
        // This title is the page node's own, whereas getTitleByIndex reads the text shown on the
        // tab.
        auto* page = dynamic_cast<NPage*>(node.node());
        answerTextFound(page, page ? page->getTitle() : QString());
    } else if (kind == QLatin1String("getTitleByIndex")) {
        if (getChildren().size() < 3) {
            sendResult(Failure);
            return;
        }
        int const index = getParamValue(2).toInt();
        // A negative index is a tab of no text, as the tab widget answers it.
        bool const found = tabs && index < tabs->count();
        // With three tabs the index 2 is found and 3 is not; -1 is found with an empty text.
        answerTextFound(found, found ? tabs->tabText(index) : QString());
    } else if (kind == QLatin1String("getFolderPageIndex")) {
        // A folder without tabs has the current index -1, which is reported as found with the text
        // "-1".
        answerTextFound(tabs, tabs ? QString::number(tabs->currentIndex()) : QString());
    } else if (kind == QLatin1String("clickOnFolder")) {
        if (getChildren().size() < 3) {
            sendResult(Failure);
            return;
        }
        int const index = getParamValue(2).toInt();
        // Unlike getTitleByIndex this refuses a negative index, because the event needs the page
        // widget and there is none for it.
        bool const queued = tabs && index >= 0 && index < tabs->count();
        if (queued)
            QAEventPlayer::instance()->addSendFolder(view, effectiveEventDelay(), node->getId(), tabs->widget(index));
        // 1 means that the event was handed to the player with its delay, not that the folder has
        // already changed its page.
        startResult(Success);
        addReturnInteger(0, false, queued ? 1 : 0);
        endResult();
    } else if (kind == QLatin1String("isPixmapLike")) {
        if (getChildren().size() < 4) {
            sendResult(Failure);
            return;
        }
        // Its failures are told in the text, found 0.
        auto const failed = [this](QString const& text) {
            // answerTextFound would drop the text together with found 0, so the reason is sent by
            // hand here.
            startResult(Success);
            addReturnInteger(1, false, 0);
            addReturnString(0, false, text);
            endResult();
        };
        if (!tabs) {
            failed(QStringLiteral("not a folder..."));
            return;
        }
        PixMapFactory* images = m_view ? m_view->getPixMapFactory() : nullptr;
        QString const file = images ? images->getImageFileName(getParamValue(3)) : QString();
        QPixmap const expected(file);
        // Also true without an image factory: the file name is then empty and nothing can be
        // loaded.
        if (expected.isNull()) {
            failed(QStringLiteral("pixmap %1 not found").arg(file));
            return;
        }
        // The icon is drawn in the size the tabs use, in its normal and unchecked state. An index
        // without a tab has an empty icon, which gives a null pixmap.
        QPixmap const shown = tabs->tabIcon(getParamValue(2).toInt()).pixmap(tabs->iconSize(), QIcon::Normal, QIcon::Off);
        // Found is 1 as soon as both images could be compared; whether they are alike is told by
        // the text, "1" or "0".
        answerTextFound(true, compareQPixmap(shown, expected) ? QStringLiteral("1") : QStringLiteral("0"));
    } else {
        // An unknown kind gets a Success without any values, unlike the start and top menu
        // queries, which send "not found".
        sendResult(Success);
    }
}

void QA::doIsNodeVisibleMDI()
{
    View* view = getView();
    Shared<NUserInterface> const root = view ? view->getMainNode() : Shared<NUserInterface>();
    Shared<Node> const node = view ? view->getNode(getParamValue(0).toInt()) : Shared<Node>();
    // 1 means the question could be decided, -1 that the node or the main node is missing, -2 that
    // the main node has no MDI area. The caller needs this to tell a hidden node from one that
    // could not be looked at.
    int state = 1;
    if (!node || !root)
        state = -1;
    else if (!root->getWorkspace())
        state = -2;
    // State 1 guarantees the node, the root and the workspace used behind it. A null offset means
    // the area need not be scrolled to show the node, so the node counts as visible; an offset of
    // 40 down would give 0.
    bool const visible = state == 1 && root->getWorkspace()->offsetForVisibility(node).isNull();
    startResult(Success);
    addReturnInteger(1, false, state);
    addReturnInteger(0, false, visible ? 1 : 0);
    endResult();
}

// "hasItem" sees every action the menu shows; "enabled" sees only the
// actions the menu owns, and the last one of that text decides.
void QA::doGetPopupMenuInfo()
{
    if (getChildren().size() < 3) {
        sendResult(Failure);
        return;
    }
    QString const info = getParamValue(1);
    QString const text = getParamValue(2);
    // Tested before the widget is looked up, so a wrong word is reported even if the menu does not
    // exist.
    if (info != QLatin1String("hasItem") && info != QLatin1String("enabled")) {
        returnError(QStringLiteral("wrong info \"%1\", should be hasItem or enabled").arg(info));
        return;
    }
    auto* menu = qobject_cast<QMenu*>(getWidgetFromName(getParamValue(0)));
    // Stays 0 when the name finds no menu, for both words.
    int result = 0;
    if (menu && info == QLatin1String("hasItem")) {
        for (QAction* action : menu->actions()) {
            if (action->text() == text)
                result = 1;
        }
    } else if (menu) {
        // For "enabled" three outcomes are told apart: -1 when no such action is found, 0 when it
        // is disabled and 1 when it is enabled.
        result = -1;
        for (QObject* child : menu->children()) {
            auto* action = qobject_cast<QAction*>(child);
            if (action && action->text() == text)
                result = action->isEnabled() ? 1 : 0;
        }
    }
    startResult(Success);
    addReturnInteger(1, false, result);
    endResult();
}

// Nothing records that a panel was renamed: every call adds the suffix
// again, since a renamed widget's name still starts with the prefix.
static void renamePanelWidgets(ActionFrame* panel, QString const& suffix)
{
    QWidget* buttons = panel ? panel->widget() : nullptr;
    if (!buttons)
        return;
    QString const prefix = buttons->objectName();
    // With a panel named "panel" and the suffix "_dialog", the child "panel_ok" becomes
    // "panel_dialog_ok".
    QString const renamed = prefix + suffix;
    // findChildren returns the widgets below the panel but not the panel itself. Its own name
    // therefore stays the same and gives the same prefix at the next call.
    for (QWidget* widget : buttons->findChildren<QWidget*>()) {
        QString name = widget->objectName();
        if (name.startsWith(prefix))
            widget->setObjectName(name.replace(prefix, renamed));
    }
}

void QA::doUpdateActionFrameWidgetNames()
{
    // The module's own connection supplies the View here, not getView() as in the queries above.
    View* own = m_qaConnection ? m_qaConnection->getView() : nullptr;
    Shared<NUserInterface> const root = own ? own->getMainNode() : Shared<NUserInterface>();
    auto* window = root ? dynamic_cast<NWindow*>(root->getCurrentWindow().node()) : nullptr;
    if (window) {
        ActionFrame* dialogPanel = window->getDialogActionFrame();
        ActionFrame* menuPanel = window->getMenuActionFrame();
        renamePanelWidgets(dialogPanel, QStringLiteral("_dialog"));
        // Both panels can be the same object. A second pass would then turn "panel_dialog_ok" into
        // "panel_menu_dialog_ok".
        if (menuPanel != dialogPanel)
            renamePanelWidgets(menuPanel, QStringLiteral("_menu"));
    }
    // Success also when there was no window and nothing was renamed.
    sendResult(Success);
}
