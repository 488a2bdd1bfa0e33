/*
 * Keeps a View's actions findable by name and by accelerator key, and keeps the nodes that act as
 * their views in step with them. addAction() files an action under its name and up to four keys in
 * the normal form of transformAccel(); key lookups need that same form. Lists are searched from
 * the end, so the action filed last wins among those that fit the window. Clicks resolve to an
 * action by name and are carried out through performClicked() or the controller. The text caches
 * serve the whole process, while the tables belong to one manager.
 */
#include "view/actions/actionmanager.h"

#include "controller/session/controllerui.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/actions/actionnode.h"
#include "view/actions/nlocalaction.h"
#include "view/tree/node.h"
#include "view/windows/nwindow.h"

#include <QKeyEvent>
#include <QStringList>

namespace {
const QString kUnknownAccelerator = QStringLiteral("UNKNOWNACCELERATOR");

// Process-wide: every View's accelerators meet the same texts.
QHash<QString, QString>& accelCache()
{
    static QHash<QString, QString> cache;
    return cache;
}

QHash<QString, QKeySequence>& keySeqCache()
{
    static QHash<QString, QKeySequence> cache;
    return cache;
}

// A runtime can send any number of distinct texts: a full cache starts
// again rather than grow without end.
template <class Value>
void remember(QHash<QString, Value>& cache, QString const& text, Value const& value)
{
    // Clearing comes before the insert, so a cache never outgrows CacheLimit; dropped texts are
    // worked out again when next asked for.
    if (cache.size() >= ActionManager::CacheLimit)
        cache.clear();
    cache.insert(text, value);
}

// A key under which a key press can be filed: "UNKNOWNACCELERATOR" stands
// for a text that names no key and must never match one.
bool isFileable(QString const& key)
{
    return !key.isEmpty() && key != kUnknownAccelerator;
}

// The key name that a press of the key, without modifiers, gets.
QString keyPressName(int key)
{
    // The made-up press takes its text from the low 16 bits of the key code: '-' (0x2d) gives a
    // dash, while Key_Escape (0x01000000) gives a null character.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(ushort(key & 0xffff))));
    return ControllerUI::qt2solmarKey(&press);
}

// A parent without an `active` attribute does not make its actions inactive.
bool isParentActive(Node const* node)
{
    Shared<Node> const& parent = node->getParent();
    return !parent || !parent->hasAUIActive() || parent->getAUIActive();
}

QString windowKey(Shared<NWindow> const& window)
{
    // Windowless nodes share the key 0, which updateActions() also spells out literally; the two
    // must stay the same.
    return window ? QString::number(window->getId()) : QStringLiteral("0");
}

void removeFirst(QHash<QString, QList<Shared<ActionNode>>>& table, QString const& key,
                 Shared<ActionNode> const& action)
{
    auto it = table.find(key);
    if (it == table.end())
        return;
    it->removeOne(action);
    if (it->isEmpty())
        table.erase(it);
}
} // namespace

ActionManager::ActionManager(View* view)
    : m_view(view)
{
}

ActionManager::~ActionManager() = default;

ActionManager::Table& ActionManager::acceleratorTable(int which)
{
    // Tables count from 1, and any number outside 1 to 3 means the fourth.
    switch (which) {
    case 1: return m_acceleratorTable;
    case 2: return m_acceleratorTable2;
    case 3: return m_acceleratorTable3;
    default: return m_acceleratorTable4;
    }
}

// ---- Actions ------------------------------------------------------------------

void ActionManager::addAction(Shared<ActionNode> const& action)
{
    if (!action || m_actions.contains(action))
        return;
    bool const named = action->isAUINameUsed();
    QString const name = action->getAUIName();
    QString const* accelerators[] = {&action->getAUIAcceleratorName(), &action->getAUIAcceleratorName2(),
                                     &action->getAUIAcceleratorName3(), &action->getAUIAcceleratorName4()};
    // Empty accelerators and texts that name no key are left out, so unrelated actions never meet
    // under a key that means nothing.
    for (int i = 0; i < 4; ++i) {
        QString const value = accelerators[i]->toUpper();
        if (value.isEmpty())
            continue;
        QString const key = transformAccel(value);
        if (isFileable(key))
            acceleratorTable(i + 1)[key].append(action);
    }
    // An unnamed action stops here: its keys can find it, but name lookups and updateActions()
    // cannot.
    if (!named)
        return;
    QList<Shared<ActionNode>>& byName = m_actionsByName[name];
    if (!byName.isEmpty() && byName.first() == action)
        return;
    byName.append(action);
    m_actions.append(action);
}

// The keys are worked out again from the action's present accelerators, so those must still be the
// ones it was filed under.
void ActionManager::removeAction(Shared<ActionNode> const& action)
{
    if (!action)
        return;
    removeFirst(m_actionsByName, action->getActionName(), action);
    m_actions.removeOne(action);
    QString const* accelerators[] = {&action->getAUIAcceleratorName(), &action->getAUIAcceleratorName2(),
                                     &action->getAUIAcceleratorName3(), &action->getAUIAcceleratorName4()};
    for (int i = 0; i < 4; ++i) {
        QString const key = transformAccel(accelerators[i]->toUpper());
        if (isFileable(key))
            removeFirst(acceleratorTable(i + 1), key, action);
    }
}

Shared<ActionNode> ActionManager::getActionNodeByNameAndWindow(QString const& name,
                                                              Shared<NWindow> const& window) const
{
    // Returns the last filed action of that name that belongs to the window or to none; a null
    // window accepts any. An inactive action is returned too, so the click methods ask
    // canTrigger() afterwards.
    auto const it = m_actionsByName.constFind(name);
    if (it == m_actionsByName.constEnd())
        return Shared<ActionNode>();
    for (int i = it->size() - 1; i >= 0; --i) {
        Shared<ActionNode> const& action = it->at(i);
        if (!window)
            return action;
        Shared<NWindow> const own = action->getOwnWindow();
        if (!own || own == window)
            return action;
    }
    return Shared<ActionNode>();
}

Shared<ActionNode> ActionManager::checkActionInListForWindow(QList<Shared<ActionNode>> const& list,
                                                             Shared<NWindow> const& window)
{
    // Unlike the lookup by name, this passes over actions that cannot trigger, so an inactive
    // newcomer does not hide an older usable one. With a null window only windowless actions
    // match.
    for (int i = list.size() - 1; i >= 0; --i) {
        Shared<ActionNode> const& action = list.at(i);
        Shared<NWindow> const own = action->getOwnWindow();
        if ((!own || own == window) && canTrigger(action.data()))
            return action;
    }
    return Shared<ActionNode>();
}

Shared<ActionNode> ActionManager::getActionNodeByAcceleratorAndWindow(QString const& key,
                                                                     Shared<NWindow> const& window) const
{
    // The key is only put in upper case, not normalised, so it must already be in transformAccel()
    // form.
    QString const upper = key.toUpper();
    if (!isFileable(upper))
        return Shared<ActionNode>();
    // Table order is rank: a usable primary accelerator beats a secondary one, however recent. A
    // table whose candidates are all unusable lets the next one answer.
    for (Table const* table : {&m_acceleratorTable, &m_acceleratorTable2, &m_acceleratorTable3,
                               &m_acceleratorTable4}) {
        auto const it = table->constFind(upper);
        if (it == table->constEnd())
            continue;
        if (Shared<ActionNode> const action = checkActionInListForWindow(*it, window))
            return action;
    }
    return Shared<ActionNode>();
}

bool ActionManager::isDefaultButtonAction(Shared<ActionNode> const& action, Shared<NWindow> const& window) const
{
    // Both keys are normalised once and kept. As the lookup returns only the winning action that
    // can trigger, an inactive or shadowed one is not the default.
    static QString const enter = transformAccel(QStringLiteral("enter"));
    static QString const ret = transformAccel(QStringLiteral("return"));
    return action
        && (getActionNodeByAcceleratorAndWindow(enter, window) == action
            || getActionNodeByAcceleratorAndWindow(ret, window) == action);
}

QString ActionManager::toolTipWithAccelerator(Node* node, QString const& text) const
{
    if (!Utilities::isSAYesLike(node->getStyleProperty(SA_showAcceleratorInToolTip, nullptr)))
        return text;
    Shared<ActionNode> const action = getActionNodeByNameAndWindow(node->getAUIName(), node->getOwnWindow());
    if (!action || action->getAUIAcceleratorName().isEmpty())
        return text;
    QString tip = text;
    if (!tip.isEmpty())
        tip += QLatin1Char(' ');
    // The text Save with the accelerator control-s gives Save (control-s); an empty text gives
    // just (control-s).
    return tip + QLatin1Char('(') + action->getAUIAcceleratorName() + QLatin1Char(')');
}

void ActionManager::performAction(QString const& name, int index) const
{
    Shared<ActionNode> const action = getActionNodeByNameAndWindow(name, m_view->getCurrentWindowNode());
    if (!action)
        return;
    action->setPerformIndex(index);
    action->perform();
}

// ---- Accelerator names -----------------------------------------------------------

QString ActionManager::transformAccel(QString const& text)
{
    // Turns an accelerator text into its table key: split at dashes, name each part, sort, join.
    // The order of the words therefore does not matter: CONTROL-F5 and F5-CONTROL both give
    // CONTROL-F5-, and SHIFT-ALT-F2 gives ALT-F2-SHIFT-.
    QHash<QString, QString>& cache = accelCache();
    auto const cached = cache.constFind(text);
    if (cached != cache.constEnd())
        return *cached;
    struct Word {
        char const* word;
        int key;
    };
    // MINUS needs a word of its own because a literal dash is the separator and vanishes in the
    // split.
    static const Word words[] = {
        {"ESCAPE", Qt::Key_Escape}, {"INSERT", Qt::Key_Insert}, {"DELETE", Qt::Key_Delete},
        {"PRIOR", Qt::Key_PageUp}, {"NEXT", Qt::Key_PageDown}, {"MINUS", '-'},
        {"TAB", Qt::Key_Tab}, {"UP", Qt::Key_Up}, {"DOWN", Qt::Key_Down},
        {"LEFT", Qt::Key_Left}, {"RIGHT", Qt::Key_Right}, {"HOME", Qt::Key_Home},
        {"END", Qt::Key_End}, {"RETURN", Qt::Key_Return}, {"ENTER", Qt::Key_Enter},
        {"SPACE", Qt::Key_Space}};
    QStringList names;
    for (QString const& part : text.toUpper().split(QLatin1Char('-'), Qt::SkipEmptyParts)) {
        bool known = false;
        for (Word const& word : words) {
            if (part == QLatin1String(word.word)) {
                names << keyPressName(word.key);
                known = true;
                break;
            }
        }
        if (known)
            continue;
        bool isNumber = false;
        int const function = part.startsWith(QLatin1Char('F')) ? part.mid(1).toInt(&isNumber, 10) : 0;
        // F12 yields 12 and is kept as a word. The letter F alone has no number and F0 yields 0,
        // so both go on to the tests below.
        if (isNumber && function >= 1) {
            names << part + QLatin1Char('-');
        } else if (part == QLatin1String("CONTROL") || part == QLatin1String("ALT")
                   || part == QLatin1String("SHIFT")) {
            names << part + QLatin1Char('-');
        } else {
            QKeySequence const sequence(part);
            bool parsed = !sequence.isEmpty();
            // Modifier bits are masked off because Key_unknown is compared with the bare key. One
            // unknown key spoils the whole part, which is then kept as written.
            for (int i = 0; i < sequence.count(); ++i)
                parsed = parsed && (sequence[uint(i)] & ~Qt::KeyboardModifierMask) != Qt::Key_unknown;
            if (!parsed) {
                names << part + QLatin1Char('-');
            } else {
                for (int i = 0; i < sequence.count(); ++i)
                    names << keyPressName(sequence[uint(i)]);
            }
        }
    }
    // Sorted as a key press sorts its words, so both forms meet.
    names.sort(Qt::CaseSensitive);
    QString const result = names.join(QString()).toUpper();
    // A text such as a single dash leaves no parts and gets the marker that isFileable() rejects,
    // without being cached. An empty text stays empty, which isFileable() rejects as well.
    if (result.isEmpty() && !text.isEmpty())
        return kUnknownAccelerator;
    remember(cache, text, result);
    return result;
}

// Rewrites the words into Qt's notation by plain replacement: CONTROL-SHIFT-DELETE becomes
// Ctrl+Shift+Del. The match is case-sensitive, so the words must arrive in upper case.
QKeySequence ActionManager::solmar2qt(QString const& text)
{
    QHash<QString, QKeySequence>& cache = keySeqCache();
    auto const cached = cache.constFind(text);
    if (cached != cache.constEnd())
        return *cached;
    static const char* const replacements[][2] = {
        {"CONTROL-", "Ctrl+"}, {"SHIFT-", "Shift+"}, {"ALT-", "Alt+"}, {"TAB", "Tab"},
        {"ESCAPE", "Esc"}, {"BACKSPACE", "Backspace"}, {"ENTER", "Enter"}, {"RETURN", "Return"},
        {"DELETE", "Del"}, {"INSERT", "Ins"}, {"HOME", "Home"}, {"END", "End"},
        {"PRIOR", "PgUp"}, {"NEXT", "PgDown"}, {"UP", "Up"}, {"DOWN", "Down"},
        {"LEFT", "Left"}, {"RIGHT", "Right"}};
    QString qtText = text;
    for (auto const& replacement : replacements)
        qtText.replace(QLatin1String(replacement[0]), QLatin1String(replacement[1]), Qt::CaseSensitive);
    QKeySequence const sequence(qtText);
    remember(cache, text, sequence);
    return sequence;
}

void ActionManager::changeAccelerator(Shared<ActionNode> const& action, QString const& newText, int which)
{
    if (!action)
        return;
    // Call this while the action still carries its old accelerator, because the key to remove is
    // read from it. Only the tables change here, not the action.
    QString const newKey = transformAccel(newText);
    QString const* current = nullptr;
    switch (which) {
    case 1: current = &action->getAUIAcceleratorName(); break;
    case 2: current = &action->getAUIAcceleratorName2(); break;
    case 3: current = &action->getAUIAcceleratorName3(); break;
    default: current = &action->getAUIAcceleratorName4(); which = 4;
    }
    QString const oldKey = transformAccel(*current).toUpper();
    // Texts that differ only in case or word order share a key, and the action then keeps its
    // place in the list.
    if (oldKey == newKey)
        return;
    Table& table = acceleratorTable(which);
    removeFirst(table, oldKey, action);
    if (!isFileable(newKey))
        return;
    // The search must follow removeFirst(), which may erase an entry and so invalidate an iterator
    // taken earlier.
    auto const it = table.find(newKey);
    if (which != 1 || it == table.end()) {
        table[newKey].append(action);
        return;
    }
    // Siblings bound to the same primary key stay in child order, so the
    // newest-first lookup finds the one that comes last among them.
    QList<Shared<ActionNode>>& list = *it;
    Shared<Node> const& parent = action->getParent();
    // Say the list holds siblings A (child 0) and C (child 2), and B (child 1) comes in. The loop
    // steps over C, stops at A and inserts B at index 1, giving A, B, C, so C is still found
    // first. An element with another parent also stops the loop.
    int const position = parent ? parent->indexOf(action, false) : -1;
    int i = list.size() - 1;
    for (; i >= 0; --i) {
        Shared<ActionNode> const& element = list.at(i);
        if (element->getParent() != parent || !parent || parent->indexOf(element, false) <= position)
            break;
    }
    list.insert(i + 1, action);
}

bool ActionManager::canTrigger(ActionNode const* action)
{
    return action && action->getAUIActive() && isParentActive(action);
}

// ---- Action views and the update cycle ------------------------------------------------

QString ActionManager::viewKey(Node const* view)
{
    // A view of the action save in window 12 gets 12.save, one outside every window 0.save.
    return windowKey(view->getOwnWindow()) + QLatin1Char('.') + view->getActionName();
}

void ActionManager::addActionView(Shared<Node> const& view)
{
    if (!view)
        return;
    addLocalActionView(view);
    // Both containers must hold the same views: the list drives updateActionViews(), the hash
    // tells updateActions() which actions have a view.
    m_actionViewsByKey[viewKey(view.data())].append(view);
    m_actionViews.append(view);
}

// The key is built anew, so the view's window and action name must be the same as when it was
// added. A clicked view is let go too, or the manager would keep referring to it after its
// removal.
void ActionManager::removeActionView(Shared<Node> const& view)
{
    if (!view)
        return;
    removeLocalActionView(view);
    m_actionViews.removeOne(view);
    auto const it = m_actionViewsByKey.find(viewKey(view.data()));
    if (it != m_actionViewsByKey.end()) {
        it->removeOne(view);
        if (it->isEmpty())
            m_actionViewsByKey.erase(it);
    }
    if (m_clickedView == view)
        m_clickedView.reset();
}

QList<Shared<Node>> ActionManager::getActionViewsByWindowAndName(QString const& windowId,
                                                                QString const& name) const
{
    return m_actionViewsByKey.value(windowId + QLatin1Char('.') + name);
}

void ActionManager::clearClickedView()
{
    m_clickedView.reset();
}

void ActionManager::updateActionViews()
{
    // The copy keeps the loop valid if updating one view adds or removes others.
    QList<Shared<Node>> const views = m_actionViews;
    for (Shared<Node> const& view : views) {
        Shared<NWindow> const viewWindow = view->getOwnWindow();
        Shared<ActionNode> const action = getActionNodeByNameAndWindow(view->getActionName(), viewWindow);
        if (action && qstrcmp(action->getTag(), NName::NodeLocalAction) == 0)
            continue; // the local action manager keeps such views
        bool active = false;
        if (action) {
            Shared<Node> const& parent = action->getParent();
            // Stricter than canTrigger(): the parent must exist, use its active attribute and not
            // be a box-like menu. A view in a window also needs an action of that very window,
            // while a windowless view accepts whichever was found.
            active = action->getAUIActive() && parent && parent->hasAUIActive()
                && parent->isAUIActiveUsed() && parent->getAUIActive() && !isBoxLikeMenu(parent)
                && (!viewWindow || action->getOwnWindow() == viewWindow);
            if (!active) {
                Shared<ActionNode> const local = localAction(action->getAUIName());
                active = local && local->getAUIActive() && isParentActive(local.data());
            }
        }
        view->updateAttribute(NAttr::_Active, active ? QStringLiteral("1") : QStringLiteral("0"));
        view->initializeAUIComment();
    }
}

void ActionManager::updateActions()
{
    updateLocalActions();
    QList<Shared<ActionNode>> const actions = m_actions;
    for (Shared<ActionNode> const& action : actions) {
        bool const client = qstrcmp(action->getTag(), NName::NodeLocalAction) == 0
            || qstrcmp(action->getTag(), NName::NodeIdleAction) == 0;
        // Local and idle actions take part only if they use the default-view attribute.
        if (client && !action->isAUIDefaultViewUsed())
            continue;
        Shared<Node> const& parent = action->getParent();
        // Under such a parent the action is switched off, and its default view is neither rendered
        // nor removed.
        if (!parent || !parent->hasAUIActive() || !parent->isAUIActiveUsed() || !parent->getAUIActive()) {
            action->updateAttribute(NAttr::Active, QStringLiteral("0"));
            continue;
        }
        // An action outside every window is global: only global views
        // stand for it.
        Shared<NWindow> const window = action->getOwnWindow();
        QString const name = action->getAUIName();
        bool const ownViews = window && !getActionViewsByWindowAndName(windowKey(window), name).isEmpty();
        bool const globalViews = !getActionViewsByWindowAndName(QStringLiteral("0"), name).isEmpty()
            && (!window || window->canAccessGlobalActions());
        // The values yes and no decide outright. Otherwise the default view fills a gap: the
        // action save in window 12 loses it while a view is filed under 12.save, and gets it when
        // neither own nor reachable global views exist.
        QString const defaultView = action->getAUIDefaultView();
        bool shown;
        if (defaultView == QLatin1String("yes"))
            shown = true;
        else if (defaultView == QLatin1String("no"))
            shown = false;
        else
            shown = !ownViews && !globalViews;
        if (shown)
            action->renderDefaultView();
        else
            action->removeDefaultView();
        action->initializeAUIActive();
    }
}

// Tries three routes in order: a view whose ActionActive is 1 goes to the controller, a named
// action that can trigger is performed, and failing both a local action of that name is tried.
void ActionManager::clickOnActionView(Shared<Node> const& view, QString const& name)
{
    if (!view)
        return;
    if (view->getAttribute(NAttr::ActionActive) == QLatin1String("1")) {
        m_clickedView = view;
        m_view->getControllerUI()->actionPerformed(view);
        return;
    }
    // Null, not empty, means that the caller gave no name; an empty string is looked up as it
    // stands.
    QString const actionName = name.isNull() ? view->getActionName() : name;
    Shared<ActionNode> const action = getActionNodeByNameAndWindow(actionName, view->getOwnWindow());
    if (action && canTrigger(action.data())) {
        performClicked(view, action);
        return;
    }
    if (Shared<ActionNode> const local = localAction(actionName))
        performClicked(view, local);
}

void ActionManager::clickOnNamedAction(QString const& name, Shared<NWindow> const& window)
{
    // A click without a view: the null view passed on makes performClicked() reset m_clickedView.
    Shared<ActionNode> const action = getActionNodeByNameAndWindow(name, window);
    if (action && canTrigger(action.data())) {
        performClicked(Shared<Node>(), action);
        return;
    }
    if (Shared<ActionNode> const local = localAction(name))
        performClicked(Shared<Node>(), local);
}

void ActionManager::performClicked(Shared<Node> const& view, Shared<ActionNode> const& action)
{
    // The lambda holds its own references to view and action, so both stay alive if it runs later,
    // and it sets m_clickedView at that moment, not at the click. It also captures this, so the
    // manager must still exist then.
    auto perform = [this, view, action] {
        m_clickedView = view;
        action->perform();
    };
    // The client's own action (a Cut or Paste) made while keys wait acts
    // once they were replayed, on the field they went to, as the state
    // then allows; an interrupt never waits. The runtime's actions wait
    // in the queue (ControllerUI::actionPerformed).
    auto const* const local = dynamic_cast<NLocalAction const*>(action.data());
    // Only the part after the last dot is compared, so a prefix in the name does not matter.
    bool const interrupt = local && local->getAUIName().section(QLatin1Char('.'), -1) == NLocalAction::Interrupt;
    if (local && !interrupt && m_view->getControllerUI()->holdBehindKeys(perform))
        return;
    perform();
}

// Dialog and message-box menus take their actions as a box does: their
// actions are not offered to views elsewhere.
bool ActionManager::isBoxLikeMenu(Shared<Node> const& node)
{
    if (qstrcmp(node->getTag(), NName::NodeMenu) != 0)
        return false;
    // The words may stand anywhere in the style. The node is used without a null test, so
    // updateActionViews() checks the parent before it calls this.
    QString const style = node->getAUIStyle();
    return style.contains(QLatin1String("dialog")) || style.contains(QLatin1String("winmsg"));
}
