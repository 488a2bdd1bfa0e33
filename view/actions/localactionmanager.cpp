/*
 * Builds the local action nodes of a dialog and keeps them in one list per name, the newest at the
 * end, so the last entry answers for the name. Evaluation and display are separate: actions
 * compute their own state from the context, and registered views then copy it. A focus or
 * selection change enters through updateActionViews, which remembers the node and starts a zero
 * timer; timerEvent stops that timer and calls refresh, which evaluates the selection-dependent
 * actions before it updates the views. The remembered node must last until the views are done,
 * because its window decides which runtime action is asked first.
 */
#include "view/actions/localactionmanager.h"

#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "view/actions/actionmanager.h"
#include "view/actions/nlocalaction.h"
#include "view/windows/nuserinterface.h"

#include <QTimerEvent>

LocalActionManager::LocalActionManager(View* view)
    : m_view(view)
{
    // The direct connection runs removeNode inside the signal, so the pending node is let go
    // before the code that emitted it continues.
    connect(view, &View::nodeDeleted, this, &LocalActionManager::removeNode, Qt::DirectConnection);
}

// Stopping the timer goes through m_view, so the View must still be alive here.
LocalActionManager::~LocalActionManager()
{
    killRefreshTimer();
}

QStringList const& LocalActionManager::localActionNames()
{
    // These are the 27 names made by createLocalActions plus Interrupt. A new local action must be
    // listed here too, or isLocalActionView does not recognise the views named after it.
    static QStringList const names{
        NLocalAction::EditCopy, NLocalAction::EditCut, NLocalAction::EditPaste, NLocalAction::NextField,
        NLocalAction::PrevField, NLocalAction::NextRow, NLocalAction::PrevRow, NLocalAction::FirstRow,
        NLocalAction::LastRow, NLocalAction::NextPage, NLocalAction::PrevPage, NLocalAction::Interrupt,
        NLocalAction::NextFolderPage, NLocalAction::PrevFolderPage, NLocalAction::SelectAll,
        NLocalAction::RichTextBold, NLocalAction::RichTextItalic, NLocalAction::RichTextUnderline,
        NLocalAction::RichTextAlignLeft, NLocalAction::RichTextAlignRight, NLocalAction::RichTextAlignCenter,
        NLocalAction::RichTextAlignJustify, NLocalAction::RichTextListBullet, NLocalAction::RichTextListDecimal,
        NLocalAction::RichTextIncreaseIndent, NLocalAction::RichTextDecreaseIndent,
        NLocalAction::RichTextIncreaseFontSize, NLocalAction::RichTextDecreaseFontSize};
    return names;
}

// ---- Creation -------------------------------------------------------------------

void LocalActionManager::createLocalActions(Shared<Node> const& dialog)
{
    // The order of the calls fixes the node ids, as createLocalAction counts down by one each
    // time. In a fresh manager EditCopy gets -1000 and PrevFolderPage, the 27th, gets -1026.
    createLocalAction(NLocalAction::EditCopy, dialog, QStringLiteral("CONTROL-C"), QStringLiteral("CONTROL-INSERT"));
    createLocalAction(NLocalAction::EditCut, dialog, QStringLiteral("CONTROL-X"), QStringLiteral("SHIFT-DELETE"));
    createLocalAction(NLocalAction::EditPaste, dialog, QStringLiteral("CONTROL-V"), QStringLiteral("SHIFT-INSERT"));
    createRichTextLocalActions(dialog);
    createLocalAction(NLocalAction::NextField, dialog, QStringLiteral("TAB"), QString());
    createLocalAction(NLocalAction::PrevField, dialog, QStringLiteral("SHIFT-TAB"), QString());
    createNavigationLocalActions(dialog, QString());
    createLocalAction(NLocalAction::NextFolderPage, dialog, QStringLiteral("CONTROL-TAB"), QStringLiteral("CONTROL-NEXT"));
    createLocalAction(NLocalAction::PrevFolderPage, dialog, QStringLiteral("CONTROL-SHIFT-TAB"),
                      QStringLiteral("CONTROL-PRIOR"));
}

// An empty second value means no default key: createLocalAction then leaves the accelerator
// attribute unset instead of storing an empty one.
void LocalActionManager::createRichTextLocalActions(Shared<Node> const& dialog)
{
    static QList<QPair<QString, QString>> const actions{
        {NLocalAction::RichTextBold, QStringLiteral("CONTROL-B")},
        {NLocalAction::RichTextItalic, QStringLiteral("CONTROL-I")},
        {NLocalAction::RichTextUnderline, QStringLiteral("CONTROL-U")},
        {NLocalAction::RichTextAlignLeft, QStringLiteral("CONTROL-L")},
        {NLocalAction::RichTextAlignCenter, QStringLiteral("CONTROL-E")},
        {NLocalAction::RichTextAlignRight, QStringLiteral("CONTROL-R")},
        {NLocalAction::RichTextAlignJustify, QStringLiteral("CONTROL-J")},
        {NLocalAction::RichTextListBullet, QString()},
        {NLocalAction::RichTextListDecimal, QString()},
        {NLocalAction::RichTextDecreaseIndent, QString()},
        {NLocalAction::RichTextIncreaseIndent, QString()},
        {NLocalAction::RichTextIncreaseFontSize, QString()},
        {NLocalAction::RichTextDecreaseFontSize, QString()}};
    for (auto const& action : actions)
        createLocalAction(action.first, dialog, action.second, QString());
}

void LocalActionManager::createNavigationLocalActions(Shared<Node> const& dialog, QString const& prefix)
{
    static QList<QPair<QString, QString>> const actions{
        {NLocalAction::FirstRow, QStringLiteral("HOME")}, {NLocalAction::PrevPage, QStringLiteral("PRIOR")},
        {NLocalAction::PrevRow, QStringLiteral("UP")},    {NLocalAction::NextRow, QStringLiteral("DOWN")},
        {NLocalAction::NextPage, QStringLiteral("NEXT")}, {NLocalAction::LastRow, QStringLiteral("END")},
        {NLocalAction::SelectAll, QStringLiteral("CONTROL-A")}};
    // The dot is added only when missing, so the prefixes "orders" and "orders." give the same
    // action names.
    QString namePrefix = prefix;
    if (!namePrefix.isEmpty() && !namePrefix.endsWith(QLatin1Char('.')))
        namePrefix += QLatin1Char('.');
    // Prefixed copies get no keys, so HOME, UP and the others stay with the unprefixed actions of
    // the dialog.
    for (auto const& action : actions)
        createLocalAction(namePrefix + action.first, dialog, prefix.isEmpty() ? action.second : QString(), QString());
}

Shared<NLocalAction> LocalActionManager::createInterruptLocalAction(Shared<Node> const& root)
{
    return createLocalAction(NLocalAction::Interrupt, root, QString(), QString());
}

Shared<NLocalAction> LocalActionManager::createLocalAction(QString const& name, Shared<Node> const& parent,
                                                           QString const& accel1, QString const& accel2)
{
    // The new node goes straight into a Shared, which holds it from here on; the raw pointer only
    // serves the attribute calls below.
    auto* const node = new NLocalAction(m_view, parent, m_nextId--);
    Shared<NLocalAction> const action(node);
    node->setAttributeIntern(NAttr::Name, name);
    // An action starts inactive and stays so until an evaluation from the context changes it.
    node->setAttributeIntern(NAttr::Active, QStringLiteral("0"));
    if (!accel1.isEmpty())
        node->setAttributeIntern(NAttr::AcceleratorName, accel1);
    if (!accel2.isEmpty())
        node->setAttributeIntern(NAttr::AcceleratorName2, accel2);
    // Appending makes this action the current one of its name. Older ones stay in the list and
    // come back when it is removed.
    m_actions[name].append(action);
    return action;
}

// ---- Lookup and evaluation ------------------------------------------------------------

Shared<NLocalAction> LocalActionManager::getAction(QString const& name) const
{
    // constFind adds no entry for an unknown name. Calling last() needs a non-empty list, which
    // holds because creation appends at once and removeAction erases a list that runs empty.
    auto const it = m_actions.constFind(name);
    return it == m_actions.constEnd() ? Shared<NLocalAction>() : it->last();
}

void LocalActionManager::removeAction(Shared<NLocalAction> const& action)
{
    if (!action)
        return;
    QString const name = action->getActionName();
    auto it = m_actions.find(name);
    if (it == m_actions.end())
        return;
    // With the list [A, B], removing B makes A current again, while removing A leaves B current.
    // The action must still carry the name it was filed under, or it is not found.
    it->removeOne(action);
    if (it->isEmpty())
        m_actions.erase(it);
}

void LocalActionManager::updateAction(QString const& name, bool selectedText)
{
    // Only the newest action of the name is evaluated; hidden ones keep their old state.
    if (Shared<NLocalAction> const action = getAction(name))
        action->updateFromContext(selectedText);
}

void LocalActionManager::updateLocalActions() const
{
    // A snapshot: an evaluation may change accelerators, never the lists.
    QList<Shared<NLocalAction>> current;
    current.reserve(m_actions.size());
    for (auto it = m_actions.constBegin(); it != m_actions.constEnd(); ++it)
        current.append(it->last());
    for (Shared<NLocalAction> const& action : qAsConst(current))
        action->updateFromContext(m_selectedText);
}

// ---- Views and the refresh -------------------------------------------------------------

bool LocalActionManager::isLocalActionView(Shared<Node> const& view)
{
    if (!view)
        return false;
    // Without a dot lastIndexOf gives -1, so mid(0) keeps the whole name. For a name starting with
    // "orders." the dot is at 6 and mid(7) drops the prefix.
    QString const name = view->getActionName();
    return localActionNames().contains(name.mid(name.lastIndexOf(QLatin1Char('.')) + 1));
}

void LocalActionManager::addActionView(Shared<Node> const& view)
{
    // Duplicates are refused so that a view is updated once per refresh and a single
    // removeActionView takes it out.
    if (view && !m_views.contains(view))
        m_views.append(view);
}

void LocalActionManager::removeActionView(Shared<Node> const& view)
{
    m_views.removeOne(view);
}

void LocalActionManager::removeNode(NodePointer const& node)
{
    // The timer keeps running. Without a pending node refreshView skips the runtime's actions and
    // uses the local ones.
    if (node == m_pendingNode)
        m_pendingNode.reset();
}

void LocalActionManager::killRefreshTimer()
{
    // An id of 0 means that no timer is pending. The timer has to be stopped by whichever side
    // started it, the timer manager or this object.
    if (!m_timerId)
        return;
    if (TimerManager* timers = m_view->getTimerManager()) {
        timers->killTimer(m_timerId, __FILE__, __LINE__);
    } else {
        killTimer(m_timerId);
        m_timerId = 0;
    }
}

void LocalActionManager::updateActionViews(Shared<Node> const& node, bool holdsIdle)
{
    // The node is replaced even when the running timer is kept, so the last caller of a burst
    // decides the window.
    m_pendingNode = node;
    // A call with holdsIdle true replaces a pending timer, since that one may have been started as
    // one idle work need not wait for. A call with false never weakens a pending timer in this
    // way.
    if (m_timerId && !holdsIdle)
        return;
    killRefreshTimer();
    TimerManager* timers = m_view->getTimerManager();
    m_timerId = timers ? timers->startTimer(this, 0, __FILE__, __LINE__, !holdsIdle) : startTimer(0);
}

void LocalActionManager::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId) {
        QObject::timerEvent(event);
        m_pendingNode.reset();
        return;
    }
    // A QObject timer repeats until it is killed, so it is stopped before the work starts.
    killRefreshTimer();
    refresh();
    m_pendingNode.reset();
}

void LocalActionManager::refresh()
{
    Shared<NUserInterface> const root = m_view->getMainNode();
    // During shutdown or teardown of the interface the views are left as they are.
    if (m_view->isApplicationEnded() || !root || root.node()->flags().tearDown)
        return;
    // The actions that follow the selection and the character format.
    static QStringList const selectionActions{
        NLocalAction::EditCopy,           NLocalAction::EditCut,             NLocalAction::EditPaste,
        NLocalAction::RichTextBold,       NLocalAction::RichTextItalic,      NLocalAction::RichTextUnderline,
        NLocalAction::RichTextAlignCenter, NLocalAction::RichTextAlignJustify, NLocalAction::RichTextAlignLeft,
        NLocalAction::RichTextAlignRight, NLocalAction::RichTextListBullet,  NLocalAction::RichTextListDecimal};
    // This runs before the views are visited, because refreshView copies the results. Row, field
    // and folder actions are not evaluated here; their views show the state those actions already
    // have.
    for (QString const& name : selectionActions)
        updateAction(name, m_selectedText);
    // The loop walks a copy, so a view that registers or leaves during an update cannot disturb
    // it.
    QList<Shared<Node>> const views = m_views;
    for (Shared<Node> const& view : views)
        refreshView(view);
}

namespace {

bool allowsUnder(Shared<Node> const& action)
{
    // Only the direct parent counts, and one for which hasAUIActive() is false does not hold the
    // action back. An active action under a parent with Active "0" is not allowed.
    Shared<Node> const& parent = action->getParent();
    return action->getAUIActive() && (!parent || !parent->hasAUIActive() || parent->getAUIActive());
}

QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

void LocalActionManager::refreshView(Shared<Node> const& view)
{
    QString const name = view->getActionName();
    // An action of the runtime (or a local one) in the focused node's window
    // decides first; else the current local action of the name.
    if (m_pendingNode) {
        Shared<Node> const action(
            m_view->getActionManager()->getActionNodeByNameAndWindow(name, m_pendingNode->getOwnWindow()));
        // A runtime action that is inactive, or whose parent is, does not switch the view off; the
        // local action of the same name then decides.
        if (action && allowsUnder(action)) {
            view->updateAttribute(NAttr::Active, flagText(true));
            if (action->containsAttribute(NAttr::_Checked))
                view->updateAttribute(NAttr::_Checked, action->getAttribute(NAttr::_Checked));
            view->initializeAUIComment();
            return;
        }
    }
    if (Shared<NLocalAction> const local = getAction(name)) {
        view->updateAttribute(NAttr::Active, flagText(allowsUnder(Shared<Node>(local))));
        // A local action without the checked attribute leaves the view's checked state untouched.
        if (local->containsAttribute(NAttr::_Checked))
            view->updateAttribute(NAttr::_Checked, flagText(local->getAUI_Checked()));
    } else {
        // With no action of the name left, the view is switched off and unchecked, so it does not
        // keep the state of a removed action.
        view->updateAttribute(NAttr::Active, flagText(false));
        view->updateAttribute(NAttr::_Checked, flagText(false));
    }
    view->initializeAUIComment();
}

#include "moc_localactionmanager.cpp"
