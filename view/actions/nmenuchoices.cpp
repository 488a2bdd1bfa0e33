// The Menu's work on its choices: the message box of the winmsg kind,
// keyboard travel and mnemonic selection, and the QA menu-ready click.

#include "view/actions/nmenu.h"

#include "controller/session/auiconnection.h"
#include "controller/qa/qa.h"
#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/diagnostics.h"
#include "view/actions/actionframe.h"
#include "view/actions/actionmanager.h"
#include "view/actions/nmenuaction.h"
#include "view/windows/wmessagebox.h"

#include <QPushButton>
#include <QRegularExpression>

namespace {

// The name is compared exactly, case included, unlike the button words below.
QString const QA_MENU_READY = QStringLiteral("qa_menu_ready");
// Between two readiness checks sendMenuReady waits this long. With 11 checks there are ten waits
// of 500, so about 5000 pass before the timeout error.
int const MenuReadyRetryDelay = 500;
int const MenuReadyChecks = 11;
// WMessageBox takes three button codes, so winMessage stops collecting choices at the third shown
// one.
int const MessageBoxButtons = 3;

// One table serves both directions: buttonCode goes from name to code, resultWord from code back
// to name.
struct Word {
    char const* word;
    int code;
};

// Choice names that give a standard button, and what the box answers.
Word const ButtonWords[] = {
    {"OK", QMessageBox::Ok},         {"CANCEL", QMessageBox::Cancel}, {"YES", QMessageBox::Yes},
    {"NO", QMessageBox::No},         {"ABORT", QMessageBox::Abort},   {"RETRY", QMessageBox::Retry},
    {"IGNORE", QMessageBox::Ignore},
};

// Case does not matter: "ok" and "OK" both give QMessageBox::Ok. A name outside the table gives 0,
// the same value codeAt uses for a place with no choice.
int buttonCode(QString const& name)
{
    QString const upper = name.toUpper();
    for (Word const& word : ButtonWords) {
        if (upper == QLatin1String(word.word))
            return word.code;
    }
    return 0;
}

// The box's result as the name of the choice to perform; null for a box
// ended because its menu went, or an answer no choice can carry.
QString resultWord(int result)
{
    // A result of 0 counts as a cancel, so it performs the CANCEL choice if the menu has one.
    if (result == 0 || result == QMessageBox::Cancel)
        return QStringLiteral("CANCEL");
    // CLOSE is not in ButtonWords, so no standard button gives this word; only the result -2 does.
    if (result == -2)
        return QStringLiteral("CLOSE");
    for (Word const& word : ButtonWords) {
        if (result == word.code)
            return QString::fromLatin1(word.word);
    }
    // The -1 with which destroy() ends the box lands here, and the null string tells winMessage to
    // perform nothing.
    return QString();
}

// NoIcon covers both an empty name and one that is not a known word; winMessage tells them apart
// and asks for a pixmap in the second case.
QMessageBox::Icon iconOf(QString const& image)
{
    QString const upper = image.toUpper();
    if (upper == QLatin1String("INFORMATION"))
        return QMessageBox::Information;
    if (upper == QLatin1String("WARNING") || upper == QLatin1String("EXCLAMATION"))
        return QMessageBox::Warning;
    if (upper == QLatin1String("CRITICAL"))
        return QMessageBox::Critical;
    return QMessageBox::NoIcon;
}

bool isShownChoice(Shared<Node> const& child)
{
    return child->getTag() == NName::NodeMenuAction && child->getAUIHidden() != 1;
}

} // namespace

// ---- Message box ------------------------------------------------------------------

void NMenu::winMessage()
{
    View* const view = getView();
    // The id is kept instead of the node, and the debug branch below looks the choice up again by
    // it.
    struct Entry {
        int code;
        QString objectName;
        int id;
    };
    QString const windowName = getParent() ? getParent()->getExplicitName() : QString();
    QList<Entry> entries;
    // Button order follows child order. Hidden choices are skipped before they are counted, so
    // they do not use up one of the three places.
    for (Shared<Node> const& child : getChildren()) {
        if (entries.size() == MessageBoxButtons)
            break;
        if (!isShownChoice(child))
            continue;
        int code = buttonCode(child->getAUIName());
        // The runtime's focused choice is the default button.
        if (code && view->getCurrentNode() == child)
            code |= QMessageBox::Default;
        entries.append({code, QStringLiteral("%1_MessageWindow_MenuAction_%2").arg(windowName, child->getAUIName()),
                        child->getId()});
    }
    // Missing places are filled with 0: a menu with the single choice OK passes Ok, 0, 0.
    auto codeAt = [&entries](int i) { return i < entries.size() ? entries.at(i).code : 0; };

    QMessageBox::Icon const icon = iconOf(getAUIImage());
    auto* const box = new WMessageBox(getAUIText(), getAUIComment(), icon, codeAt(0), codeAt(1), codeAt(2),
                                      getTopParentWidget(), view, false);
    // Both members point at the box while it runs and are cleared after a normal answer, because
    // the box deletes itself.
    m_messageBox = box;
    m_mainWidget = box;
    connect(box, &WMessageBox::messageBoxDestroyed, this, &NMenu::on_m_MessageBoxDestroyed);
    box->setObjectName(windowName + QStringLiteral("_MessageWindow"));

    bool const debug = Diagnostics::isDebug();
    QList<QAbstractButton*> const buttons = box->buttons();
    for (int i = 0; i < buttons.size(); ++i) {
        auto* const button = qobject_cast<QPushButton*>(buttons.at(i));
        if (!button)
            continue;
        if (debug)
            button->installEventFilter(this);
        if (i >= entries.size())
            continue;
        button->setObjectName(entries.at(i).objectName);
        // The debug tools find the choice from its button.
        if (debug) {
            if (auto* choice = dynamic_cast<NMenuAction*>(view->getNode(entries.at(i).id).node()))
                choice->setQWidget(button);
        }
    }
    if (icon == QMessageBox::NoIcon && !getAUIImage().isEmpty())
        view->getPixmap(Shared<Node>(this), getAUIImage(), usesImageCache(), false, false);

    box->setEscapeButton(static_cast<QAbstractButton*>(nullptr));
    standInFrontOfOpenBox(box);
    // exec() runs a nested event loop in which this menu can be deleted. The guard must be tested
    // before m_destroyed, since reading a member of a deleted menu would be invalid.
    QPointer<NMenu> const guard(this);
    int const result = box->exec();
    // The runtime may have removed the menu while the box ran: destroy()
    // ended the box with -1 and it deletes itself.
    if (!guard || m_destroyed)
        return;
    QString const word = resultWord(result);
    if (word.isNull())
        return;

    // The loop does not stop at the match: every choice has to let go of its button before the box
    // deletes itself. If two choices share a name, the first one is performed.
    Shared<Node> chosen;
    for (Shared<Node> const& child : getChildren()) {
        auto* const choice = dynamic_cast<NMenuAction*>(child.node());
        if (!choice)
            continue;
        choice->setQWidget(nullptr);
        if (!chosen && child->getAUIName().toUpper() == word)
            chosen = child;
    }
    // The box deletes itself once its run is over.
    m_messageBox = nullptr;
    // The pointers are cleared before the click, so nothing that the click sets off finds the
    // finished box here.
    m_mainWidget = nullptr;
    if (chosen)
        view->getActionManager()->clickOnActionView(chosen, QString());
}

// ---- Keyboard travel -------------------------------------------------------------

void NMenu::goNext(Shared<NMenuAction> const& choice)
{
    goTo(choice, 1);
}

void NMenu::goPrevious(Shared<NMenuAction> const& choice)
{
    goTo(choice, -1);
}

// Outside dialog menus the panel does the travelling and only the sign of step counts. A dialog
// menu walks its own children, wrapping round at both ends.
void NMenu::goTo(Shared<NMenuAction> const& choice, int step)
{
    if (getKind() != DialogKind) {
        if (ActionFrame* frame = getMenuActionFrame()) {
            if (step > 0)
                frame->goNextAndFocus(true);
            else
                frame->goPreviousAndFocus(true);
        }
        return;
    }
    QList<Shared<Node>> const& children = getChildren();
    int const n = children.size();
    int const from = children.indexOf(Shared<Node>(choice.node()));
    for (int k = 1; k <= n; ++k) {
        // The double modulo keeps the index in range when going backwards: with four children,
        // from 0 and step -1, the first try is (-1 + 4) % 4 = 3. At k = n the walk is back at the
        // starting choice, so it ends even if nothing else can take the focus.
        Shared<Node> const& child = children.at(((from + step * k) % n + n) % n);
        if (child->getAUIHidden() == 1 || !child->getMainWidget())
            continue;
        child->getMainWidget()->setFocus(Qt::ShortcutFocusReason);
        return;
    }
}

// A doubled "&" stands for a literal ampersand and is passed over: "Save && E&xit" gives x.
// "&File" gives F through the second pattern, and "Open", with no mark, gives its first letter O.
// An empty label gives a null character.
QChar NMenu::mnemonicOf(QString const& label)
{
    static QRegularExpression const single(QStringLiteral("[^&]&[^&]"));
    static QRegularExpression const leading(QStringLiteral("^&[^&]"));
    QRegularExpressionMatch const inner = single.match(label);
    if (inner.hasMatch())
        return label.at(inner.capturedStart() + 2);
    if (leading.match(label).hasMatch())
        return label.at(1);
    return label.isEmpty() ? QChar() : label.at(0);
}

void NMenu::setFocusByAccelerator(QString const& keyText)
{
    if (keyText.isEmpty())
        return;
    QString const key = keyText.toUpper();
    QList<Shared<Node>> const& children = getChildren();
    int const n = children.size();
    // With no choice focused this stays -1, so the search below begins at child 0. With child 1 of
    // four focused, the order is 2, 3, 0, 1; the focused choice comes last.
    int current = -1;
    for (int i = 0; i < n && current < 0; ++i) {
        QWidget* const widget = children.at(i)->getMainWidget();
        if (widget && widget->hasFocus())
            current = i;
    }
    // The search starts after the focused choice, so pressing the key again
    // moves through choices that share a letter.
    QList<Shared<Node>> matches;
    for (int i = 1; i <= n; ++i) {
        Shared<Node> const& child = children.at((current + i) % n);
        auto* const choice = dynamic_cast<NMenuAction*>(child.node());
        if (!choice || choice->getLabel().isEmpty() || choice->isHidden() || !choice->getMainWidget())
            continue;
        // A one-character accelerator that differs from the key rules the choice out even if its
        // label would match. A longer name such as F5 has no say here.
        QString const accelerator = choice->getAUIAcceleratorName();
        if (accelerator.size() == 1 && accelerator.at(0).isLetterOrNumber() && accelerator.toUpper() != key)
            continue;
        if (QString(mnemonicOf(choice->getLabel())).toUpper() == key)
            matches.append(child);
    }
    // A single match is performed at once. With several, only the focus moves, so that the user
    // can pick between them.
    if (matches.size() == 1)
        getView()->getActionManager()->clickOnActionView(matches.first(), QString());
    else if (!matches.isEmpty())
        matches.first()->setFocus();
}

// ---- QA readiness -----------------------------------------------------------------

void NMenu::afterChildrenCreation()
{
    View* const view = getView();
    // The remote-control program waits in a menu: events queued for it
    // while it was busy can go now.
    if (!View::ms_NotifyQATask.isEmpty() && view->getProcId() == View::ms_NotifyQATask)
        startTimer(m_remoteEventTimer, 0);
    if (!view->isQAActive() || !view->getTimerManager())
        return;
    for (Shared<Node> const& child : getChildren()) {
        if (child->getAUIName() == QA_MENU_READY) {
            // sendMenuReady runs later and looks the choice up again by this id, because the
            // choice may be gone by then.
            m_qaChoiceId = child->getId();
            // m_menuReadyTimer holds one timer id, so a timer still waiting is ended before its id
            // is overwritten.
            view->getTimerManager()->killTimer(m_menuReadyTimer, __FILE__, __LINE__);
            m_menuReadyTimer = view->getTimerManager()->doWhenIdle(this, __FILE__, __LINE__);
            return;
        }
    }
}

void NMenu::sendRemoteEvent()
{
    // Killed first, so one start leads to one send.
    killTimer(m_remoteEventTimer);
    AUIConnection* const connection = getView()->getConnection();
    if (QA* const qa = connection ? connection->getQA() : nullptr)
        qa->sendRemoteEvent();
}

void NMenu::sendMenuReady()
{
    killTimer(m_menuReadyTimer);
    View* const view = getView();
    Shared<Node> const choice = view->getNode(m_qaChoiceId);
    if (!choice || choice->getTag() != NName::NodeMenuAction || choice->getAUIName() != QA_MENU_READY)
        return;
    // One of three signs is enough: the choice is active, the menu is active, or the window
    // reports itself ready.
    if (!choice->getAUIActive() && !getAUIActive() && !view->isToplevelReadyForQA(Shared<Node>(this))) {
        // The first ten failures each start another wait; the eleventh raises the error and no
        // timer is started.
        if (++m_menuReadyRetries < MenuReadyChecks)
            startTimer(m_menuReadyTimer, MenuReadyRetryDelay);
        else
            view->raiseError(QStringLiteral("qa_menu_ready timeout"));
        return;
    }
    view->getActionManager()->clickOnActionView(choice, QString());
}
