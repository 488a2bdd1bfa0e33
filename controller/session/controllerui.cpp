#include "controller/session/controllerui.h"

#include "controller/session/auiconnection.h"
#include "controller/session/pendinginput.h"
#include "controller/session/replay.h"
#include "controller/qa/qa.h"
#include "controller/session/sessiontransport.h"
#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "view/actions/actionmanager.h"
#include "view/actions/actionnode.h"
#include "view/actions/nlocalaction.h"
#include "view/actions/nstartmenu.h"
#include "view/tree/names.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindow.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenuBar>
#include <QPointer>
#include <QStringList>
#include <QTextCodec>
#include <QTimerEvent>
#include <QToolBar>
#include <QWheelEvent>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>

namespace {
const QString kMaskedValue = QStringLiteral("********");

QString tagOf(int kind)
{
    switch (kind) {
    case 1: return QStringLiteral("ConfigureEvent");
    case 2: return QStringLiteral("ActionEvent");
    case 3: return QStringLiteral("KeyEvent");
    case 4: return QStringLiteral("RowSelectionEvent");
    case 5: return QStringLiteral("DragDropEvent");
    }
    return QString();
}

// An action is performed while it and its parent are active; a parent
// without an `active` attribute counts as active.
bool isActionEnabled(Node const* action)
{
    Shared<Node> const& parent = action->getParent();
    return action->getAUIActive() && (!parent || !parent->hasAUIActive() || parent->getAUIActive());
}

// Whether an action event of the node may still go, as far as the node
// says: an action while it is enabled (an idle action, which has no
// `active`, always), a view that performs its own action while its
// actionActive is "1" (ActionManager::clickOnActionView), any other node (a
// start menu command) while it is there.
bool takesActionEvent(Node const* node)
{
    if (dynamic_cast<ActionNode const*>(node))
        return !node->hasAttribute(NAttr::Active) || isActionEnabled(node);
    return !node->hasAttribute(NAttr::ActionActive) || node->getAttribute(NAttr::ActionActive) == QLatin1String("1");
}

// Whether the key is bound to a row or page move of the window, active or not.
bool isRowMoveKey(ActionManager const* actions, QString const& keyName, Shared<NWindow> const& window)
{
    QString const key = keyName.toUpper();
    for (QString const* name : {&NLocalAction::NextRow, &NLocalAction::PrevRow, &NLocalAction::FirstRow,
                                &NLocalAction::LastRow, &NLocalAction::NextPage, &NLocalAction::PrevPage}) {
        Shared<ActionNode> const action = actions ? actions->getActionNodeByNameAndWindow(*name, window)
                                                  : Shared<ActionNode>();
        if (!action)
            continue;
        for (QString const* accelerator : {&action->getAUIAcceleratorName(), &action->getAUIAcceleratorName2(),
                                           &action->getAUIAcceleratorName3(), &action->getAUIAcceleratorName4()}) {
            if (!accelerator->isEmpty() && ActionManager::transformAccel(accelerator->toUpper()) == key)
                return true;
        }
    }
    return false;
}

} // namespace

bool ControllerUI::holdsPassword(Node const* node)
{
    if (node->getAUIIsPassword())
        return true;
    for (Shared<Node> const& child : node->getChildren()) {
        if (child->getAUIIsPassword())
            return true;
    }
    return false;
}

ControllerUI::ControllerUI(View* view, QObject* parent)
    : QObject(parent)
    , m_view(view)
{
    if (QCoreApplication* const application = QCoreApplication::instance())
        application->installEventFilter(this);
}

AUIConnection* ControllerUI::connection() const
{
    return m_view->getConnection();
}

bool ControllerUI::canSend() const
{
    AUIConnection* c = connection();
    return c && c->canSend();
}

ControllerUI::~ControllerUI()
{
    if (QCoreApplication* const application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

QString ControllerUI::prepareString(QString const& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\': case '"': case '$': case '{': case '}':
            out += QLatin1Char('\\');
            out += c;
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString ControllerUI::qt2solmarKey(QKeyEvent* event)
{
    const int key = event->key();
    if (key == 0)
        return QString();
    QString word;
    switch (key) {
    case Qt::Key_Minus: word = QStringLiteral("MINUS"); break;
    case Qt::Key_Escape: word = QStringLiteral("ESCAPE"); break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: word = QStringLiteral("TAB"); break;
    case Qt::Key_Backspace: word = QStringLiteral("BACKSPACE"); break;
    case Qt::Key_Insert: word = QStringLiteral("INSERT"); break;
    case Qt::Key_Delete: word = QStringLiteral("DELETE"); break;
    case Qt::Key_PageUp: word = QStringLiteral("PRIOR"); break;
    case Qt::Key_PageDown: word = QStringLiteral("NEXT"); break;
    default: {
        const QString text = event->text();
        if (text.size() == 1 && text.at(0).isLetterOrNumber())
            word = QKeySequence(text).toString(QKeySequence::PortableText);
        else
            word = QKeySequence(key).toString(QKeySequence::PortableText);
    }
    }
    if (word.isEmpty())
        return QString();
    QStringList words{word};
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods & Qt::ShiftModifier)
        words << QStringLiteral("SHIFT");
    if (mods & Qt::AltModifier)
        words << QStringLiteral("ALT");
    if (mods & Qt::ControlModifier)
        words << QStringLiteral("CONTROL");
    words.sort(Qt::CaseSensitive);
    QString name;
    for (QString const& w : qAsConst(words))
        name += w + QLatin1Char('-');
    return name;
}

int ControllerUI::configureIndex(int nodeId) const
{
    for (int i = 0; i < m_events.size(); ++i) {
        if (m_events.at(i).kind == Configure && m_events.at(i).nodeId == nodeId)
            return i;
    }
    return -1;
}

int ControllerUI::joinedIndex(int nodeId, bool forced) const
{
    // A change that goes before the requests still waiting to be sent joins
    // none of their events: the node's own later request carries what the
    // person did after it.
    int const end = m_insertMark > 0 ? firstPlacedAt(m_events, m_insertMark) : m_events.size();
    for (int i = end - 1; i >= 0; --i) {
        Event const& event = m_events.at(i);
        if (event.kind == Configure && event.nodeId == nodeId)
            return i;
        // A forced change is a request's (its caret): joined to the node's
        // change before another request or row move, the caret of a second
        // row asked for in one column would make the first row's request
        // carry it, and leave the second no request of its own.
        if (forced && movesFocus(event))
            return -1;
    }
    return -1;
}

void ControllerUI::append(Event event)
{
    if (m_destroyed)
        return;
    if (event.nodeId != -1) {
        if (Shared<Node> const node = m_view->getNode(event.nodeId))
            node->flags().eventsQueued = true;
    }
    event.sequence = m_nextSequence++;
    if (m_insertMark > 0) {
        int const at = firstPlacedAt(m_events, m_insertMark);
        event.place = at > 0 ? m_events.at(at - 1).place : 0;
        m_events.insert(at, std::move(event));
    } else {
        event.place = event.sequence;
        m_events.append(std::move(event));
    }
    tryFlush();
}

int ControllerUI::firstPlacedAt(QList<Event> const& events, quint64 mark)
{
    // Places never decrease along the queue.
    auto const at = std::find_if(events.cbegin(), events.cend(), [mark](Event const& event) { return event.place >= mark; });
    return int(at - events.cbegin());
}

bool ControllerUI::sendAttribute(Shared<Node> const& node, char const* name, QString const& value, bool force)
{
    if (!node || m_destroyed)
        return false;
    const QString key = QLatin1String(name);
    const int nodeId = node->getAuiId();
    const int index = joinedIndex(nodeId, force);
    Attribute* queued = nullptr;
    if (index != -1) {
        for (Attribute& attribute : m_events[index].attributes) {
            if (attribute.name == key)
                queued = &attribute;
        }
    }
    // Another row asked for while the move to the first waits is a move of
    // its own: it goes after the first, which the runtime answers first
    // (leaving that row, entering the next), as when it answers at once; a
    // move put in before the later requests (a row move replayed from a key
    // typed before them) goes before them.
    if (queued && key == QLatin1String(NAttr::CurrentRow) && value != queued->value) {
        append(Event{Configure, nodeId, QString(), {Attribute{key, value, false, force}}});
        return true;
    }
    // The same for a field asked for again after the person went on to
    // another one (a click, a Tab) before the first request went: the
    // runtime makes the other current first, then this one again.
    if (queued && force && key == QLatin1String(NAttr::Cursor)
        && std::any_of(m_events.cbegin() + index + 1, m_events.cend(), movesFocus)) {
        append(Event{Configure, nodeId, QString(), {Attribute{key, value, false, force}}});
        return true;
    }
    // What the runtime will hold once the queue is sent. A change made and
    // undone while a batch waits for its answer is compared with the value
    // that batch carries, not with the node's: the node still holds the
    // runtime's value from before, and the change back would be lost.
    // A form field's value or caret the runtime got and set nothing of its
    // own for since is what it holds (m_heldByRuntime): handed in once,
    // whether the person goes on before the answer or after it.
    const QString answered = heldByRuntime(*node, name);
    // A change queued behind the insertion mark (with a later request of the
    // node) is what the runtime ends with all the same.
    const QString known = queued ? queued->value : lastQueuedValue(*node, name, answered);
    if (!force && value == known)
        return false;
    if (queued) {
        // A change undone before it went: the runtime holds the value
        // already, so the queued change goes, unless it had to be sent.
        if (!force && !queued->forced && value == answered) {
            dropQueuedAttribute(index, key);
            return false;
        }
        queued->value = value;
        queued->forced = queued->forced || force;
        tryFlush();
        return true;
    }
    const bool secret = key == QLatin1String(NAttr::Value) && holdsPassword(node.data());
    if (index != -1) {
        // A value joins its node's event ahead of the caret it handed in
        // there (a field that handed in its caret, then took keys): the
        // caret is a place in that value, and a field hands in both in that
        // order. A focus request's caret (forced) stays first.
        auto& attributes = m_events[index].attributes;
        auto at = attributes.end();
        if (key == QLatin1String(NAttr::Value))
            at = std::find_if(attributes.begin(), attributes.end(), [](Attribute const& attribute) {
                return !attribute.forced
                    && (attribute.name == QLatin1String(NAttr::Cursor) || attribute.name == QLatin1String(NAttr::Cursor2));
            });
        attributes.insert(at, Attribute{key, value, secret, force});
        tryFlush();
        return true;
    }
    append(Event{Configure, nodeId, QString(), {Attribute{key, value, secret, force}}});
    return true;
}

bool ControllerUI::isQueued(Node const& node, char const* name) const
{
    int const index = configureIndex(node.getAuiId());
    if (index == -1)
        return false;
    QVector<Attribute> const& attributes = m_events.at(index).attributes;
    return std::any_of(attributes.cbegin(), attributes.cend(),
                       [name](Attribute const& attribute) { return attribute.name == QLatin1String(name); });
}

QString ControllerUI::requestedValue(Node const& node, char const* name) const
{
    return lastQueuedValue(node, name, answeredValue(node, name));
}

QString ControllerUI::lastQueuedValue(Node const& node, char const* name, QString const& otherwise) const
{
    // The node's last change of it: the runtime ends with that one.
    for (int i = m_events.size() - 1; i >= 0; --i) {
        Event const& event = m_events.at(i);
        if (event.kind != Configure || event.nodeId != node.getAuiId())
            continue;
        for (Attribute const& attribute : event.attributes) {
            if (attribute.name == QLatin1String(name))
                return attribute.value;
        }
    }
    return otherwise;
}

QList<Shared<Node>> ControllerUI::nodesWithChanges() const
{
    QList<Shared<Node>> nodes;
    for (Event const& event : m_events) {
        if (event.kind != Configure)
            continue;
        if (Shared<Node> const node = m_view->getNode(event.nodeId))
            nodes << node;
    }
    return nodes;
}

void ControllerUI::moveChanges(Node& from, Node* to)
{
    int const index = configureIndex(from.getAuiId());
    if (index == -1 || to == &from)
        return;
    int const target = to ? configureIndex(to->getAuiId()) : -1;
    if (!to || target != -1) {
        // The other row's own changes stay where they are; the moved ones
        // join them.
        if (to) {
            for (Attribute const& attribute : m_events.at(index).attributes) {
                auto& attributes = m_events[target].attributes;
                auto const same = std::find_if(attributes.begin(), attributes.end(),
                                               [&](Attribute const& a) { return a.name == attribute.name; });
                if (same != attributes.end())
                    *same = attribute;
                else
                    attributes.append(attribute);
            }
        }
        m_events.removeAt(index);
    } else {
        m_events[index].nodeId = to->getAuiId();
        to->flags().eventsQueued = true;
    }
    from.flags().eventsQueued = std::any_of(m_events.cbegin(), m_events.cend(),
                                            [&from](Event const& event) { return event.nodeId == from.getAuiId(); });
}

void ControllerUI::dropQueuedAttribute(int index, QString const& name)
{
    QVector<Attribute>& attributes = m_events[index].attributes;
    for (int i = attributes.size() - 1; i >= 0; --i) {
        if (attributes.at(i).name == name)
            attributes.remove(i);
    }
    if (!attributes.isEmpty())
        return;
    const int nodeId = m_events.at(index).nodeId;
    m_events.removeAt(index);
    if (Shared<Node> const node = m_view->getNode(nodeId)) {
        node->flags().eventsQueued = std::any_of(m_events.cbegin(), m_events.cend(),
                                                 [nodeId](Event const& event) { return event.nodeId == nodeId; });
    }
}

QString ControllerUI::answeredValue(Node const& node, char const* name) const
{
    if (!canSend()) {
        auto const sent = m_sentValues.constFind(qMakePair(node.getAuiId(), QString::fromLatin1(name)));
        if (sent != m_sentValues.constEnd())
            return *sent;
    }
    return node.getAttribute(name);
}

QString ControllerUI::heldByRuntime(Node const& node, char const* name) const
{
    auto const key = qMakePair(node.getAuiId(), QString::fromLatin1(name));
    if (!canSend() && m_sentValues.contains(key))
        return m_sentValues.value(key);
    return m_heldByRuntime.value(key, node.getAttribute(name));
}

void ControllerUI::runtimeSet(Node const& node, char const* name)
{
    if (m_heldByRuntime.isEmpty())
        return;
    int const id = node.getAuiId();
    if (name) {
        m_heldByRuntime.remove(qMakePair(id, QString::fromLatin1(name)));
        return;
    }
    for (auto it = m_heldByRuntime.begin(); it != m_heldByRuntime.end();)
        it = it.key().first == id ? m_heldByRuntime.erase(it) : std::next(it);
}

// Lets the field that holds the focus hand its value in first, so that the
// runtime sees it before the action or key.
void ControllerUI::validateCurrentValue()
{
    Shared<Node> current = m_view->getCurrentNode();
    if (!current)
        current = m_view->getMainNode();
    if (current)
        current->askForValueValidation(true);
}

class ControllerUI::HeldAction : public QEvent {
public:
    HeldAction(ControllerUI* owner, Event held)
        : QEvent(type())
        , queue(owner)
        , event(std::move(held))
    {
    }
    static QEvent::Type type()
    {
        static QEvent::Type const registered = QEvent::Type(QEvent::registerEventType());
        return registered;
    }
    HeldAction(ControllerUI* owner, std::function<void()> held)
        : QEvent(type())
        , queue(owner)
        , local(std::move(held))
    {
    }
    // The queue of the View it was made in: a child program that takes over
    // its parent's keys hands its parent's actions back.
    QPointer<ControllerUI> queue;
    Event event;
    // A local action, performed where it stands instead of queued.
    std::function<void()> local;
};

bool ControllerUI::isInteractive() const
{
    Shared<Node> const root = m_view->getMainNode();
    return root && root->getAttribute(NAttr::RuntimeStatus) == QLatin1String("interactive");
}

bool ControllerUI::holdBehindKeys(std::function<void()> perform)
{
    // While a key typed now would wait (a field asked for and not granted
    // yet), the action waits with it, for the field the person went to.
    if (m_destroyed || !keysWait() || replay().isActing())
        return false;
    m_view->pendingInput().actionHeld(std::make_unique<HeldAction>(this, std::move(perform)));
    return true;
}

void ControllerUI::actionPerformed(Shared<Node> const& action)
{
    ActionManager* manager = m_view->getActionManager();
    bool const byKey = !m_pendingKeyName.isEmpty();
    Shared<Node> const clickedView = byKey ? Shared<Node>() : manager->getClickedView();
    manager->clearClickedView();
    m_pendingKeyName.clear();
    if (!action || !isInteractive())
        return;
    Event event = actionEvent(action, clickedView);
    // Made with the mouse after keys that wait for the focus: it acts on
    // what they type, so it goes after them, as an action key typed then
    // does (checkForActionKeyInt).
    // One the replay of a key or gesture makes goes where it stands.
    if (!byKey && m_view->pendingInput().hasKeys() && !m_destroyed && !replay().isActing()) {
        m_view->pendingInput().actionHeld(std::make_unique<HeldAction>(this, std::move(event)));
        return;
    }
    appendAction(std::move(event));
}

void ControllerUI::appendAction(Event event)
{
    validateCurrentValue();
    append(std::move(event));
}

ControllerUI::Event ControllerUI::actionEvent(Shared<Node> const& action, Shared<Node> const& clickedView) const
{
    Event event{Action, action->getAuiId(), QString(),
                {Attribute{QStringLiteral("idRef"), QString::number(action->getAuiId()), false}}};
    if (clickedView)
        event.attributes.append(Attribute{QStringLiteral("fieldIdRef"), QString::number(clickedView->getAuiId()), false});
    // The row goes with this event only; a later perform sets its own.
    if (auto* node = dynamic_cast<ActionNode*>(action.data())) {
        if (node->getPerformIndex() >= 0) {
            event.text = QStringLiteral(" {row \"%1\"} ").arg(node->getPerformIndex());
            node->setPerformIndex(-1);
        }
    }
    return event;
}

bool ControllerUI::actionPerformed(QString const& name, Shared<NWindow> const& window)
{
    ActionManager* manager = m_view->getActionManager();
    Shared<ActionNode> const action = manager->getActionNodeByNameAndWindow(name, window);
    if (action && takesActionEvent(action.data())) {
        action->perform();
        return true;
    }
    if (Shared<ActionNode> const local = manager->localAction(name)) {
        local->perform();
        return true;
    }
    return false;
}

void ControllerUI::closeWindow(Shared<Node> const& node)
{
    Shared<NWindow> window;
    if (node && qstrcmp(node->getTag(), NName::NodeWindow) == 0)
        window = Shared<NWindow>(node);
    validateCurrentValue();
    actionPerformed(QStringLiteral("close"), window);
}

bool ControllerUI::checkForActionKey(QKeyEvent* event)
{
    Shared<ActionNode> action;
    return checkForActionKeyInt(event, action);
}

bool ControllerUI::checkForActionKeyInt(QKeyEvent* event, Shared<ActionNode>& action)
{
    Shared<Node> focused = m_view->getCurrentNode();
    if (!focused)
        focused = m_view->getMainNode();
    // A key the focused widget keeps for itself (Home inside a text ...)
    // reaches no action.
    bool const local = focused && focused->handleLocalAccelerators(event);
    m_pendingKeyName = qt2solmarKey(event);
    Shared<NWindow> const window = m_view->getCurrentWindowNode();
    if (window && !m_pendingKeyName.isEmpty())
        checkStartMenuKey(window);
    if (!local && !m_pendingKeyName.isEmpty())
        action = m_view->getActionManager()->getActionNodeByAcceleratorAndWindow(m_pendingKeyName, window);
    // A row move counts from the row the runtime answered last: its key also
    // waits for the answer to what is still queued, even when the move is
    // inactive only because that answer has not come (Home on the first row).
    bool rowMove = false;
    if (auto const* const localAction = dynamic_cast<NLocalAction const*>(action.data()))
        rowMove = localAction->movesRows();
    else if (!action && !local && !m_pendingKeyName.isEmpty())
        rowMove = isRowMoveKey(m_view->getActionManager(), m_pendingKeyName, window);
    // The key waits until the runtime can take it, then comes again, behind
    // the keys that wait already; a replayed key (or a copy a widget sends
    // on while it is delivered) is the first of them.
    bool const replayed = replay().isReplayedKey(event);
    bool const keysBefore = m_view->pendingInput().hasKeys() && !replayed;
    // A replayed key waits only for what was queued before the person typed
    // it: a row asked for after it goes after its move.
    quint64 const typedAt = replay().deliveredKeyMark();
    bool const queuedBefore = replayed && typedAt > 0 ? firstPlacedAt(m_events, typedAt) > 0 : hasEvents();
    bool const busy = !canSend() || keysBefore || (rowMove && queuedBefore);
    if ((action || rowMove) && busy && !m_destroyed) {
        holdKey(event, rowMove);
        return true;
    }
    if (!action) {
        m_pendingKeyName.clear();
        return false;
    }
    action->perform();
    m_pendingKeyName.clear();
    return true;
}

void ControllerUI::checkStartMenuKey(Shared<NWindow> const& window)
{
    // A window whose style never set the key has the default one.
    QString const shortcut = window->getStartMenuShortcut().isNull()
        ? NWindow::normalizeStartMenuShortcut(QString()) : window->getStartMenuShortcut();
    if (NWindow::normalizeStartMenuShortcut(m_pendingKeyName) != shortcut
        || window->getStyleProperty(SA_startMenuPosition, nullptr) != NStartMenu::PopTree)
        return;
    // A child program shows its container's start menu when it has none.
    NStartMenu* menu = m_view->getStartMenu().data();
    if (!menu) {
        if (View* const container = m_view->getMDIContainer())
            menu = container->getStartMenu().data();
    }
    if (menu)
        menu->showPopTree();
}

void ControllerUI::keyPress(QString const& keyName, int nodeId)
{
    validateCurrentValue();
    Event key{Key, nodeId, keyName, {}};
    // A key of a node (a canvas shape's) names it.
    if (nodeId != -1)
        key.attributes.append(Attribute{QStringLiteral("idRef"), QString::number(nodeId), false});
    key.attributes.append(Attribute{QStringLiteral("keyName"), keyName, false});
    append(std::move(key));
}

void ControllerUI::selectRows(Shared<Node> const& node, QString const& mode, int start, int end)
{
    if (!node)
        return;
    const int id = node->getAuiId();
    append(Event{RowSelection, id, QString(),
                 {Attribute{QStringLiteral("idRef"), QString::number(id), false},
                  Attribute{QStringLiteral("startIndex"), QString::number(start), false},
                  Attribute{QStringLiteral("endIndex"), QString::number(end == -1 ? start : end), false},
                  Attribute{QStringLiteral("selectionMode"), mode, false}}});
}

bool ControllerUI::sendDragDropEvent(Shared<Node> const& node, QString const& type, QString const& key1,
                                     QString const& value1, QString const& key2, QString const& value2)
{
    // Drag and drop exists from runtime protocol 2.3 on.
    if (!node || m_view->getVMVersion() < 2.3 - 1e-9)
        return false;
    const int id = node->getAuiId();
    Event event{DragDrop, id, QString(),
                {Attribute{QStringLiteral("idRef"), QString::number(id), false},
                 Attribute{QStringLiteral("dndEventType"), type, false}}};
    if (!key1.isEmpty())
        event.attributes.append(Attribute{key1, value1, false});
    if (!key2.isEmpty())
        event.attributes.append(Attribute{key2, value2, false});
    append(std::move(event));
    return true;
}

void ControllerUI::performQAEvent(QString const& text)
{
    append(Event{QA, -1, text, {}});
}

void ControllerUI::addFunctionCallEvent(QString const& answer)
{
    m_functionCallAnswer = answer;
    setFunctionCallPending(false);
    tryFlush();
}

void ControllerUI::setFunctionCallPending(bool pending)
{
    m_functionCallPending = pending;
    if (TimerManager* timers = m_view->getTimerManager())
        timers->setFunctionCallPending(pending);
}

void ControllerUI::destroy(DestroyReason reason, QString const& message)
{
    if (m_destroyed)
        return;
    const QString records = QStringLiteral("{DestroyEvent 0{{status \"%1\"}{message \"%2\"}}{}}")
                                .arg(int(reason))
                                .arg(prepareString(message));
    m_events.clear();
    m_functionCallAnswer.clear();
    m_destroyed = true;
    m_view->setErroneous();
    if (TimerManager* timers = m_view->getTimerManager())
        timers->killTimer(m_flushTimer, __FILE__, __LINE__);
    if (AUIConnection* c = connection())
        c->sendEvents(records, records);
}

void ControllerUI::sendInterrupt() const
{
    if (AUIConnection* c = connection())
        c->sendMessage(SessionTransport::InterruptMessage, QByteArray());
}

void ControllerUI::removeEvents(Shared<Node> const& node, bool withAttributes)
{
    if (!node)
        return;
    const int id = node->getAuiId();
    for (int i = m_events.size() - 1; i >= 0; --i) {
        const Event& event = m_events.at(i);
        if (event.nodeId == id && (withAttributes || event.kind != Configure)) {
            m_events.removeAt(i);
        }
    }
    node->flags().eventsQueued = withAttributes ? false : configureIndex(id) != -1;
}

bool ControllerUI::dropFirstFocusRequest(Node const& node)
{
    auto const request = std::find_if(m_events.cbegin(), m_events.cend(), movesFocus);
    if (request == m_events.cend() || request->nodeId != node.getAuiId() || !isFocusRequest(*request))
        return false;
    int const index = int(request - m_events.cbegin());
    dropQueuedAttribute(index, QLatin1String(NAttr::Cursor2));
    dropQueuedAttribute(index, QLatin1String(NAttr::Cursor));
    return true;
}

void ControllerUI::dropInactiveActions()
{
    for (int i = m_events.size() - 1; i >= 0; --i) {
        Event const& event = m_events.at(i);
        Shared<Node> const node = event.kind == Action ? m_view->getNode(event.nodeId) : Shared<Node>();
        if (!node || takesActionEvent(node.data()))
            continue;
        int const id = event.nodeId;
        m_events.removeAt(i);
        node->flags().eventsQueued = std::any_of(m_events.cbegin(), m_events.cend(),
                                                 [id](Event const& queued) { return queued.nodeId == id; });
    }
}

void ControllerUI::tryFlush()
{
    TimerManager* timers = m_view->getTimerManager();
    if (!timers || m_destroyed || !hasEvents())
        return;
    timers->killTimer(m_flushTimer, __FILE__, __LINE__);
    m_flushTimer = timers->startTimer(this, 0, __FILE__, __LINE__);
}

void ControllerUI::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_replayTimer) {
        m_view->getTimerManager()->killTimer(m_replayTimer, __FILE__, __LINE__);
        replayNextKey();
        return;
    }
    if (event->timerId() != m_flushTimer) {
        QObject::timerEvent(event);
        return;
    }
    m_view->getTimerManager()->killTimer(m_flushTimer, __FILE__, __LINE__);
    flush();
}

// One batch, in queue order, the front-end call's answer last. While the
// runtime has not answered the previous batch everything waits; the front
// end flushes again when the answer arrives.
void ControllerUI::flush()
{
    if (m_destroyed || !hasEvents() || !canSend() || m_view->isApplicationEnded())
        return;
    // A front call's answer is the next thing the runtime gets: what was
    // queued while the call runs waits for it (addFunctionCallEvent
    // flushes).
    if (m_functionCallPending)
        return;
    // The replay flushes again once the keys answered went and the field
    // they went to handed in its value (replayNextKey): a batch sent
    // between the last key's delivery and that turn (what the key's text
    // change set off) would carry the later requests without it.
    if (replaysKeys() || (replay().keysWent() && !replay().isDeferred())) {
        scheduleReplayTurn();
        return;
    }
    dropInactiveActions();
    if (!hasEvents())
        return;
    QString records;
    QString logged;
    QList<Event> events;
    events.swap(m_events);
    m_insertMark = 0;
    // The record of pending input decides where the batch ends.
    std::vector<PendingInput::QueuedEvent> queued;
    queued.reserve(size_t(events.size()));
    for (Event const& event : qAsConst(events))
        queued.push_back(PendingInput::QueuedEvent{event.sequence, event.place, isFocusRequest(event), movesFocus(event),
                                                   event.reportsChange || (event.kind == Key && movesFocus(event))});
    int const sent = m_view->pendingInput().batchGoes(queued, !m_functionCallAnswer.isNull());
    if (sent < events.size()) {
        m_events = events.mid(sent);
        events.erase(events.begin() + sent, events.end());
    }
    m_sentValues.clear();
    for (Event const& queued : qAsConst(events)) {
        if (queued.kind == Configure) {
            Shared<Node> const node = m_view->getNode(queued.nodeId);
            bool const field = node && node->getTag() == NName::NodeFormField;
            for (Attribute const& attribute : queued.attributes) {
                auto const key = qMakePair(queued.nodeId, attribute.name);
                m_sentValues.insert(key, attribute.value);
                if (field
                    && (attribute.name == QLatin1String(NAttr::Value) || attribute.name == QLatin1String(NAttr::Cursor)
                        || attribute.name == QLatin1String(NAttr::Cursor2)))
                    m_heldByRuntime.insert(key, attribute.value);
            }
        }
        if (queued.nodeId != -1) {
            if (Shared<Node> const node = m_view->getNode(queued.nodeId))
                node->flags().eventsQueued = false;
        }
        Event const event = queued.kind == Key ? resolveKey(queued) : queued;
        if (QA::isRecording())
            recordForQA(queued, event);
        records += record(event, false);
        logged += record(event, true);
    }
    records += m_functionCallAnswer;
    logged += m_functionCallAnswer;
    m_functionCallAnswer.clear();
    connection()->sendEvents(records, logged); // canSend() implies a connection
    ++m_sentBatches;
    // What the runtime will answer may change what the local actions can do.
    m_view->getActionManager()->updateLocalActions();
}

// A key bound to an action of the current window goes as that action's
// event; the key name is pending, so no clicked view is named. Key names
// come in the runtime's spelling ("F5", "control-a"), the table holds
// canonical ones. The client's own actions never reach the runtime: the
// keys they queue ("Tab" of "nextfield") go as keys.
ControllerUI::Event ControllerUI::resolveKey(Event const& key) const
{
    Shared<ActionNode> const action = m_view->getActionManager()->getActionNodeByAcceleratorAndWindow(
        ActionManager::transformAccel(key.text), m_view->getCurrentWindowNode());
    if (!action || qstrcmp(action->getTag(), NName::NodeLocalAction) == 0)
        return key;
    return actionEvent(action, Shared<Node>());
}

// The recorder gets what the runtime gets: a key that went as its action's
// event carries the key name as the action's text; a key of no node names
// the node that had the focus.
void ControllerUI::recordForQA(Event const& queued, Event const& event) const
{
    auto attributeNode = [this](Event const& e, QString const& name) {
        for (Attribute const& attribute : e.attributes) {
            if (attribute.name == name)
                return m_view->getNode(attribute.value.toInt());
        }
        return Shared<Node>();
    };
    switch (event.kind) {
    case Configure: {
        QStringList namesAndValues;
        for (Attribute const& attribute : event.attributes)
            namesAndValues << attribute.name << attribute.value;
        QA::recordVMConfig(m_view, m_view->getNode(event.nodeId), namesAndValues);
        break;
    }
    case Action:
        QA::recordVMAction(m_view, m_view->getNode(event.nodeId), attributeNode(event, QStringLiteral("fieldIdRef")),
                           queued.kind == Key ? queued.text : QString());
        break;
    case Key: {
        Shared<Node> const node = event.nodeId != -1 ? m_view->getNode(event.nodeId) : m_view->getCurrentNode();
        QA::recordVMAction(m_view, Shared<Node>(), node, event.text);
        break;
    }
    case RowSelection:
        QA::recordVMAction(m_view, Shared<Node>(), m_view->getNode(event.nodeId), QString());
        break;
    default:
        break;
    }
}

QString ControllerUI::record(Event const& event, bool masked)
{
    if (event.kind == QA)
        return event.text;
    QString text = QLatin1Char('{') + tagOf(event.kind) + QLatin1String(" 0{");
    if (event.kind == Configure)
        text += QStringLiteral("{idRef \"%1\"}").arg(event.nodeId);
    for (Attribute const& attribute : event.attributes) {
        text += QStringLiteral("{%1 \"%2\"}").arg(attribute.name,
            masked && attribute.secret ? kMaskedValue : prepareString(attribute.value));
    }
    if (event.kind == Action)
        text += event.text;
    return text + QLatin1String("}{}}");
}

bool ControllerUI::keysPending() const
{
    if (m_view->pendingInput().hasKeys())
        return true;
    for (Event const& event : m_events) {
        if (event.kind == Key)
            return true;
    }
    return false;
}

bool ControllerUI::checkKeyEvent(QKeyEvent* event)
{
    if (canSend() || m_destroyed)
        return false;
    holdKey(event, false);
    return true;
}

bool ControllerUI::isFocusRequest(Event const& event)
{
    return event.kind == Configure
        && std::any_of(event.attributes.cbegin(), event.attributes.cend(), [](Attribute const& attribute) {
               return attribute.forced && attribute.name == QLatin1String(NAttr::Cursor);
           });
}

bool ControllerUI::movesFocus(Event const& event)
{
    if (event.kind == Action)
        return true;
    if (event.kind == Key)
        return event.text == QLatin1String("Tab") || event.text == QLatin1String("Shift-Tab");
    if (event.kind != Configure)
        return false;
    return isFocusRequest(event)
        || std::any_of(event.attributes.cbegin(), event.attributes.cend(), [](Attribute const& attribute) {
               return attribute.name == QLatin1String(NAttr::Focus)
                   || attribute.name == QLatin1String(NAttr::CurrentRow);
           });
}

int ControllerUI::queuedFocusMoves() const
{
    return int(std::count_if(m_events.cbegin(), m_events.cend(), movesFocus));
}

int ControllerUI::queuedAwaitedEvents() const
{
    return int(std::count_if(m_events.cbegin(), m_events.cend(), [](Event const& event) {
        return event.kind == Action || movesFocus(event)
            || std::any_of(event.attributes.cbegin(), event.attributes.cend(), [](Attribute const& attribute) {
                   return attribute.name == QLatin1String(NAttr::Offset);
               });
    }));
}

void ControllerUI::keysWaitForWhatReplayQueued()
{
    m_view->pendingInput().replayQueued(queuedAwaitedEvents());
}

quint64 ControllerUI::lastFocusMove(quint64 since) const
{
    auto const last = std::find_if(m_events.crbegin(), m_events.crend(),
                                   [since](Event const& event) { return event.sequence >= since && movesFocus(event); });
    return last != m_events.crend() ? last->sequence : 0;
}

quint64 ControllerUI::lastQueued(quint64 since) const
{
    auto const last = std::find_if(m_events.crbegin(), m_events.crend(),
                                   [since](Event const& event) { return event.sequence >= since; });
    return last != m_events.crend() ? last->sequence : 0;
}

void ControllerUI::changeReported(Node const& node)
{
    int const index = joinedIndex(node.getAuiId(), false);
    if (index == -1)
        return;
    m_events[index].reportsChange = true;
    m_view->pendingInput().changeQueued(m_events[index].sequence);
}

void ControllerUI::holdKey(QEvent const* key, bool behindQueued)
{
    PendingInput& pending = m_view->pendingInput();
    pending.keyHeld(key, behindQueued);
    // Behind keys answered already, it goes with them.
    if (pending.hasAnsweredKey())
        replayTypeAhead();
}

bool ControllerUI::isAskedForFocus(QWidget const* widget) const
{
    // Only a form field: the rows of an array share their array's widget,
    // and the row asked for is not the one that took the focus.
    Shared<Node> const last = m_view->pendingInput().lastRequest();
    if (!last || last->getTag() != NName::NodeFormField)
        return false;
    QWidget const* const field = last->getMainWidget();
    if (!field || (field != widget && !field->isAncestorOf(widget)))
        return false;
    // A middle click's paste, replayed once the runtime made the field
    // current, goes first.
    if (m_view->pendingInput().isPressed(last.node(), Qt::MiddleButton))
        return false;
    // A Tab queued after it moves the focus on.
    int const id = last->getAuiId();
    return std::none_of(m_events.cbegin(), m_events.cend(),
                        [id](Event const& event) { return movesFocus(event) && event.nodeId != id; });
}

bool ControllerUI::clicksAgain(QWidget const* widget) const
{
    PendingInput const& pending = m_view->pendingInput();
    Shared<Node> const last = pending.lastRequest();
    QWidget const* const field = last && last->getTag() == NName::NodeFormField ? last->getMainWidget() : nullptr;
    return field && (field == widget || field->isAncestorOf(widget)) && pending.clickWaitsOn(last.node());
}

bool ControllerUI::holdsInputOf(QWidget* widget) const
{
    if (!keysWait())
        return false;
    PendingInput const& pending = m_view->pendingInput();
    // Made in a dialog or pop-up open over the session, it goes there at
    // once, unless keys answered wait to go there first.
    QEvent const* const answered = pending.answeredKey();
    if (isOpenOver(widget) && !(answered && (isHeldAction(answered) || keyTarget())))
        return false;
    // A press held for after the dialog lets the keys that answer it go in.
    if (isOpenOver(widget) && isGesture(answered) && pressAwaitsDialog())
        return false;
    return View::getViewFromQWidget(widget) == m_view && (pending.hasKeys() || !isAskedForFocus(widget));
}

namespace {
bool isInside(QWidget const* widget, QWidget const* area)
{
    return area && (widget == area || area->isAncestorOf(widget));
}

template <class W>
bool liesIn(QWidget const* widget)
{
    for (QWidget const* w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<W const*>(w))
            return true;
    }
    return false;
}
} // namespace

bool ControllerUI::isFieldWidget(QWidget const* widget) const
{
    for (QWidget const* w = widget; w; w = w->parentWidget()) {
        int const id = m_view->getIdByQWidget(w);
        if (id == -1)
            continue;
        Shared<Node> const node = m_view->getNode(id);
        Node const* const parent = node ? node->getParent().data() : nullptr;
        return node
            && (node->getTag() == NName::NodeFormField || (parent && parent->getTag() == NName::NodeFormField));
    }
    return false;
}

bool ControllerUI::isButtonNode(QWidget const* widget) const
{
    for (QWidget const* w = widget; w; w = w->parentWidget()) {
        int const id = m_view->getIdByQWidget(w);
        if (id != -1) {
            Shared<Node> const node = m_view->getNode(id);
            return node && node->getTag() == NName::NodeButton;
        }
    }
    return false;
}

bool ControllerUI::holdsGesture(QWidget* widget, QEvent* event)
{
    QEvent::Type const type = event->type();
    bool const press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    bool const follows = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove;
    if (!press && !follows && type != QEvent::Wheel && type != QEvent::ContextMenu)
        return false;
    if (!event->spontaneous() || m_destroyed)
        return false;
    PendingInput& pending = m_view->pendingInput();
    // The second press of a double click whose first press waits waits as
    // the press it was: the platform makes the double click again of the
    // two presses played again, once what the first asks was answered.
    if (type == QEvent::MouseButtonDblClick && pending.hasKeys()) {
        auto const* const mouse = static_cast<QMouseEvent const*>(event);
        if (replay().lastPressHeld(mouse->button())) {
            replay().holdButtons(mouse->button());
            pending.gestureHeld(event, widget);
            event->accept();
            return true;
        }
    }
    // A drag or a double click made from a left press that asked for a
    // text field waits with what the press asked, and is made again there
    // once the runtime granted it (PendingInput::selectionGoesOn).
    if ((type == QEvent::MouseMove || type == QEvent::MouseButtonDblClick) && !replay().holdsButtons(Qt::LeftButton)) {
        auto const* const mouse = static_cast<QMouseEvent const*>(event);
        if (((type == QEvent::MouseMove ? mouse->buttons() : mouse->button()) & Qt::LeftButton)
            && pending.selectionGoesOn(mouse, widget)) {
            replay().holdButtons(Qt::LeftButton);
            event->accept();
            return true;
        }
    }
    // What follows a held press waits with it, whatever waits meanwhile.
    if (follows || type == QEvent::ContextMenu || type == QEvent::MouseButtonDblClick) {
        Qt::MouseButtons buttons;
        if (type == QEvent::ContextMenu) {
            if (static_cast<QContextMenuEvent const*>(event)->reason() != QContextMenuEvent::Mouse)
                return false;
            buttons = Qt::RightButton;
        } else {
            auto const* const mouse = static_cast<QMouseEvent const*>(event);
            buttons = type == QEvent::MouseMove ? mouse->buttons() : mouse->button();
            if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton
                && !replay().holdsButtons(Qt::LeftButton))
                pending.leftReleased(mouse);
        }
        if (!replay().holdsButtons(buttons))
            return false;
        // Once what was held of it was played again (the runtime answered
        // while the button is still down), the gesture goes on live.
        if (!pending.hasKeys()) {
            if (type == QEvent::MouseButtonRelease)
                replay().letGoOf(buttons);
            return false;
        }
        // The platform makes the context menu and the double click again
        // from the press played again.
        if (type == QEvent::MouseButtonRelease) {
            replay().letGoOf(buttons);
            m_view->pendingInput().gestureHeld(event, widget);
        } else if (type == QEvent::MouseMove) {
            m_view->pendingInput().gestureHeld(event, widget);
        }
        event->accept();
        return true;
    }
    // A new press of a button starts anew: what it brings waits only when
    // it does.
    if (type == QEvent::MouseButtonPress) {
        auto const* const mouse = static_cast<QMouseEvent const*>(event);
        replay().letGoOf(mouse->button());
        replay().pressMade(mouse->button(), false);
        if (mouse->button() == Qt::LeftButton)
            pending.leftPressed(mouse, widget);
    }
    // A press that opens a pop-up once granted (a combo box's list, a
    // calendar) waits for its answer: whatever the person does next in the
    // View meets that pop-up, as when the runtime answers at once (a press
    // closes it), so it waits behind it, the field asked for too.
    bool const behindPopup = pending.popupPressWaits() && keysWait() && !isOpenOver(widget)
        && View::getViewFromQWidget(widget) == m_view;
    // A new left press on the box or radio item asked for last, whose
    // first click waits whole for the grant, is a click of its own: answered
    // at once both act (a box ticked and unticked), so it waits behind the
    // first as a gesture and is made again through the platform's path
    // once that one acted (the platform makes its double click again).
    bool const clickedAgain = type == QEvent::MouseButtonPress
        && static_cast<QMouseEvent const*>(event)->button() == Qt::LeftButton && keysWait()
        && clicksAgain(widget);
    // A wheel turn waits wherever a key typed now would, also when none
    // waits: it acts on what the answer leaves, as answered at once (a
    // field the answer made current, the page a row's grant or an action
    // moved, a dialog the answer opened over its window).
    bool const keysHeld = pending.hasKeys();
    if (!behindPopup && !clickedAgain
        && (!holdsInputOf(widget) || (!keysHeld && type != QEvent::Wheel && type != QEvent::MouseButtonPress)))
        return false;
    if (type == QEvent::MouseButtonPress) {
        auto const* const mouse = static_cast<QMouseEvent const*>(event);
        // A left press on a field that is not current asks for it and
        // waits for the answer in the record (PendingInput::pressed), after
        // the keys' request.
        Shared<Node> const current = m_view->getCurrentNode();
        QWidget const* const currentField = current && current->getTag() == NName::NodeFormField
            ? current->getMainWidget() : nullptr;
        // A tool bar item acts as the state the keys leave allows (a Cut
        // once they selected); a Button's press meets what the keys open
        // (a list it closes) and clicks only where it still lands. Behind a
        // press or wheel turn held already (a middle click or a turn over
        // a field that is not current, which asks for it when it is made
        // again), a left press waits too: the fields are asked for in the
        // order the person went to them. With no key held yet but one typed
        // now would be (a Tab or a request on its way), a middle press, a
        // tool bar item and a Button wait as well: the paste goes into the
        // field the runtime makes current, which it may not need to ask for,
        // the item acts as that field's state allows (a Cut of the text its
        // focus selected), and the Button clicks as the answer leaves it
        // (not at all once that answer made its action inactive). So does
        // a press on the field still current: answered at once, the field
        // it asks for or the Tab's would be current by then, and the press
        // asks for its own field again after them (a box ticks, a list
        // opens, once that request is granted).
        bool const toolBar = liesIn<QToolBar>(widget);
        bool const button = isButtonNode(widget);
        bool const held = behindPopup || clickedAgain
            || (keysHeld ? mouse->button() != Qt::LeftButton || liesIn<QMenuBar>(widget) || toolBar
                               || isInside(widget, currentField) || button || pending.holdsPress()
                               || pending.pressFollowsKeysInto(widget)
                         : mouse->button() == Qt::MiddleButton || toolBar || button
                               || isInside(widget, currentField));
        if (!held)
            return false;
        replay().holdButtons(mouse->button());
        replay().pressMade(mouse->button(), true);
    }
    pending.gestureHeld(event, widget);
    // Taken: the widgets under it never see it now.
    event->accept();
    return true;
}

void ControllerUI::replayGesture(QWidget* receiver, QEvent const* gesture)
{
    if (gesture->type() == QEvent::Wheel) {
        // The window system drops a turn over a window that a modal dialog
        // blocks (one the answer opened, a front call's file dialog).
        QWidget const* const modal = QApplication::activeModalWidget();
        if (modal && modal != receiver->window() && !modal->isAncestorOf(receiver))
            return;
        // Up the widgets under it until one takes it, as a live turn goes
        // (a spin box's line edit leaves it to the spin box).
        auto const* const w = static_cast<QWheelEvent const*>(gesture);
        QPointF at = w->position();
        QPointF const global = receiver->mapToGlobal(at.toPoint());
        Replay::Playing const playing(replay());
        for (QPointer<QWidget> under = receiver; under; under = under->parentWidget()) {
            QWheelEvent wheel(at, global, w->pixelDelta(), w->angleDelta(), w->buttons(), w->modifiers(), w->phase(),
                              w->inverted(), w->source());
            wheel.ignore();
            QCoreApplication::sendEvent(under, &wheel);
            if (!under || wheel.isAccepted() || under->isWindow() || under->testAttribute(Qt::WA_NoMousePropagation))
                break;
            at += under->pos();
        }
        return;
    }
    auto const* const m = static_cast<QMouseEvent const*>(gesture);
    QWidget* const top = receiver->window();
    QWindow* const window = top->windowHandle();
    if (!window)
        return;
    // The moves and the release of a press that went to its widget live (a
    // selection's drag) go to the widget pressed, as the platform gives
    // them to the widget that took the press: the platform, which saw that
    // press and maybe its release, would drop them or deliver them with no
    // button held. Those of a press played again go its way.
    bool const pressPlayed = replay().followsPressPlayed(m);
    // A Button or tool bar item pressed before the person opened one of
    // zel's own dialogs (its About box, its shortcut wizard) clicks all the
    // same: the dialog that blocks its window now came after the press, and
    // the platform would drop the press. One the answer opened (a message
    // box) was there first, as answered at once, and blocks it.
    QWidget* const modal = QApplication::activeModalWidget();
    bool const pressedBeforeOwnDialog = modal && modal != top && !View::getViewFromQWidget(modal)
        && (isButtonNode(receiver) || liesIn<QToolBar>(receiver));
    if (((m->type() == QEvent::MouseMove || m->type() == QEvent::MouseButtonRelease) && !pressPlayed)
        || pressedBeforeOwnDialog) {
        QMouseEvent direct(m->type(), m->localPos(), receiver->mapToGlobal(m->localPos().toPoint()), m->button(),
                           m->buttons(), m->modifiers());
        direct.setTimestamp(m->timestamp());
        Replay::Playing const playing(replay());
        QCoreApplication::sendEvent(receiver, &direct);
        return;
    }
    QPointF const local = receiver->mapTo(top, m->localPos().toPoint()) + (m->localPos() - m->localPos().toPoint());
    // The platform makes a double click of two presses by their times:
    // played on a clock of their own, the presses held make one as they
    // did, never with the live press that was held nor with a later one.
    constexpr ulong ReplayClock = 1ul << 40;
    Replay::Playing const playing(replay());
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
        window, m->timestamp() + ReplayClock, local, window->mapToGlobal(local.toPoint()), m->buttons(), m->button(),
        m->type(), m->modifiers(), m->source());
}

bool ControllerUI::isOpenOver(QWidget const* widget)
{
    QWidget const* const top = widget->window();
    return top == QApplication::activePopupWidget()
        || (top == QApplication::activeModalWidget() && qobject_cast<QDialog const*>(top));
}

bool ControllerUI::keysWait() const
{
    AUIConnection const* const c = connection();
    if (m_destroyed || !c || c->isEnded() || m_view->isApplicationEnded())
        return false;
    return m_view->pendingInput().keyWaits(c->canSend());
}

bool ControllerUI::focusOnItsWay() const
{
    AUIConnection const* const c = connection();
    if (m_destroyed || !c || c->isEnded() || m_view->isApplicationEnded())
        return false;
    return m_view->pendingInput().focusOnItsWay(c->canSend());
}

Replay& ControllerUI::replay() const
{
    return m_view->pendingInput().replay();
}

// Qt hands a key to the focus widget, and on to its parents, through the
// application's filters first: a key held here reaches neither the field
// being left nor its window. A release waits only behind its own press, so
// that a press typed before the wait is not left without its release. An
// input method's text (a dead key's letter) waits as a key does. A key that
// comes while a replayed key is delivered is that key, or one a widget sends
// itself on its behalf (a frame passing a key on to its editor, a field
// converting a letter's case): it is never the person's, and never held.
bool ControllerUI::eventFilter(QObject* watched, QEvent* event)
{
    QEvent::Type const type = event->type();
    // Every event of the application passes here, also one sent to an
    // object still being made or destroyed (a child added to it): only the
    // input and focus events of widgets are looked at.
    if (!isWatchedEvent(type))
        return false;
    if (type == QEvent::Show) {
        if (watched->isWidgetType())
            noteDialogShown(static_cast<QWidget*>(watched));
        return false;
    }
    if (type == QEvent::FocusIn) {
        // Keys that waited for the View's window or dialog to take the
        // focus go now.
        if (m_view->pendingInput().hasKeys())
            replayTypeAhead();
        return false;
    }
    if (!watched->isWidgetType() || replay().isPlaying())
        return false;
    if (type == QEvent::ShortcutOverride) {
        // A shortcut (a menu bar's mnemonic) typed while keys wait waits
        // too: taken as the widget's own key, it comes as the key press,
        // which waits behind them and reaches the menu bar once replayed.
        if (replay().isReplayedKey(event) || !holdsInputOf(static_cast<QWidget*>(watched)))
            return false;
        event->accept();
        return true;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::InputMethod)
        return holdsGesture(static_cast<QWidget*>(watched), event);
    if (replay().isReplayedKey(event) || !keysWait())
        return false;
    if (type == QEvent::InputMethod) {
        auto const* const text = static_cast<QInputMethodEvent const*>(event);
        if (text->commitString().isEmpty() && text->preeditString().isEmpty())
            return false;
    }
    auto* const widget = static_cast<QWidget*>(watched);
    PendingInput& pending = m_view->pendingInput();
    if (!holdsInputOf(widget))
        return false;
    if (type == QEvent::KeyRelease && !pending.isKeyPressWaiting(static_cast<QKeyEvent const*>(event)->key()))
        return false;
    holdKey(event, false);
    return true;
}

void ControllerUI::noteDialogShown(QWidget* widget)
{
    if (!widget->isWindow() || !qobject_cast<QDialog*>(widget))
        return;
    if (View::getViewFromQWidget(widget) != m_view)
        return;
    m_view->pendingInput().dialogShown(widget);
    // Keys whose answer asked for it waited for it to show.
    replayTypeAhead();
}

void ControllerUI::replayTypeAhead()
{
    if (m_view->pendingInput().hasKeys())
        scheduleReplayTurn();
}

void ControllerUI::scheduleReplayTurn()
{
    TimerManager* const timers = m_view->getTimerManager();
    if (replay().isDeferred() || m_replayTimer || m_destroyed || !timers)
        return;
    m_replayTimer = timers->startTimer(this, 0, __FILE__, __LINE__);
}

QWidget* ControllerUI::keyTarget() const
{
    // Keys whose batch's answer asked for a dialog go into it once it shows.
    if (m_view->pendingInput().answeredKeyAwaitsDialog())
        return nullptr;
    QWidget* const popup = QApplication::activePopupWidget();
    QWidget* receiver = QWidget::keyboardGrabber();
    if (!receiver)
        receiver = popup ? (popup->focusWidget() ? popup->focusWidget() : popup) : QApplication::focusWidget();
    if (!receiver)
        return nullptr;
    // zel's own windows and dialogs (its monitor window, About box and
    // shortcut wizard) belong to no View: keys typed into the View before
    // the person went there go on where they were aimed, into the View's
    // window, as they did before the person opened them.
    if (!popup && !View::getViewFromQWidget(receiver))
        return viewKeyTarget();
    // A modal dialog not active yet blocks the window that has the focus.
    QWidget const* const modal = QApplication::activeModalWidget();
    if (modal && !popup && receiver->window() != modal)
        return nullptr;
    View* const owner = View::getViewFromQWidget(receiver);
    if (receiver->window() == QApplication::activePopupWidget()) {
        // A pop-up of the View's (a list, a menu, a date's calendar, which
        // has no parent).
        return !owner || owner == m_view ? receiver : nullptr;
    }
    if (isOpenOver(receiver)) {
        // A dialog takes only the keys of the batch whose answer opened
        // it: never zel's own (the monitor window's About box, its
        // shortcut wizard), nor one opened before the request they follow.
        return m_view->pendingInput().dialogTakesAnsweredKey(receiver->window()) ? receiver : nullptr;
    }
    if (owner != m_view)
        return nullptr;
    // The window the runtime made current, once it is active.
    Shared<NWindow> const window = m_view->getCurrentWindowNode();
    QWidget const* const current = window && window->getMainWidget() ? window->getMainWidget()->window() : nullptr;
    return !current || current == receiver->window() ? receiver : nullptr;
}

bool ControllerUI::ownDialogBlocks()
{
    QWidget* const modal = QApplication::activeModalWidget();
    return modal && !View::getViewFromQWidget(modal);
}

QWidget* ControllerUI::viewKeyTarget() const
{
    Shared<NWindow> const window = m_view->getCurrentWindowNode();
    QWidget* const top = window && window->getMainWidget() ? window->getMainWidget()->window() : nullptr;
    return top ? top->focusWidget() : nullptr;
}

bool ControllerUI::isHeldAction(QEvent const* event)
{
    return event && event->type() == HeldAction::type();
}

bool ControllerUI::heldActionWaits(QEvent const* event) const
{
    // A gesture may make an action (a tool bar item, a menu's entry). A
    // press on a field made while the answer that opens a dialog of the
    // View (a message box) was awaited comes after the person answered
    // that dialog: answered at once, the dialog blocked the window until
    // then, and the person clicked the field once it closed. Played into
    // the blocked window, it would go nowhere.
    if (isGesture(event))
        return !isInteractive() || (event->type() == QEvent::MouseButtonPress && pressAwaitsDialog());
    auto const* const held = static_cast<HeldAction const*>(event);
    return held->queue && !held->queue->isInteractive();
}

bool ControllerUI::pressAwaitsDialog() const
{
    PendingInput const& pending = m_view->pendingInput();
    QWidget* const receiver = pending.answeredKeyReceiver();
    if (!isFieldWidget(receiver))
        return false;
    if (pending.answeredKeyAwaitsDialog())
        return true;
    QWidget* const modal = QApplication::activeModalWidget();
    return modal && View::getViewFromQWidget(modal) == m_view && Node::isBlockedByModal(receiver);
}

bool ControllerUI::isWatchedEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::Show:
    case QEvent::FocusIn:
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

bool ControllerUI::isGesture(QEvent const* event)
{
    if (!event)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

bool ControllerUI::replaysKeys() const
{
    QEvent const* const next = m_view->pendingInput().answeredKey();
    return !replay().isDeferred() && next
        && (isHeldAction(next) || isGesture(next) ? !heldActionWaits(next) && !gestureAwaitsOwnDialog(next)
                                                  : keyTarget() != nullptr);
}

bool ControllerUI::gestureAwaitsOwnDialog(QEvent const* next)
{
    return isGesture(next) && ownDialogBlocks();
}

// One key per turn of the event loop, as live keys come: what a key set
// off at 0 ms (auto-next, a list opening, a completer) has run before the
// next one. A key whose request moved the focus to a window not active yet
// waits for that window's focus (eventFilter, FocusIn).
void ControllerUI::replayNextKey()
{
    PendingInput& pending = m_view->pendingInput();
    if (pending.replay().isDeferred() || m_destroyed)
        return;
    // What the answer or the key before set off at 0 ms (a list that
    // opens, auto-next) runs first, as it does before a person's next key,
    // and so does what the window system reported of it meanwhile (the
    // list's window shown and activated): taken after a press that closed
    // the list, that activation would leave the window with no focus.
    int const waiting = m_view->getTimerManager()->shortTimers() - (m_flushTimer ? 1 : 0)
        + int(QWindowSystemInterface::windowSystemEventsQueued());
    if (pending.replay().givesWayTo(waiting)) {
        scheduleReplayTurn();
        return;
    }
    // What the key replayed last set off asks for the focus again (a Tab,
    // auto-next): the keys behind it belong to that request.
    keysWaitForWhatReplayQueued();
    pending.replay().turnBegins();
    QEvent const* const next = pending.answeredKey();
    // A held action or gesture waits while the runtime is not interactive,
    // and the keys behind it with it: the pass that makes it interactive
    // again replays them (View::updateGraphicalView).
    bool const gesture = isGesture(next);
    // zel's own modal dialog (its About box, its shortcut wizard), which
    // the person opened after the gesture, blocks the window it was made
    // in: it is played once the dialog closed (a window takes the focus
    // then, eventFilter), and what came after it waits with it.
    if (gestureAwaitsOwnDialog(next))
        return;
    bool const action = (isHeldAction(next) || gesture) && !heldActionWaits(next);
    QWidget* const target = next && !isHeldAction(next) && !gesture ? keyTarget() : nullptr;
    if (!target && !action) {
        pending.replayPauses(m_view->getCurrentNode());
        tryFlush();
        return;
    }
    QPointer<QWidget> receiver;
    quint64 mark = 0;
    std::unique_ptr<QEvent> const key = pending.takeAnsweredKey(&receiver, &mark);
    pending.replay().went(queuedAwaitedEvents(), m_nextSequence);
    if (gesture) {
        // Played where it was aimed; a widget that went takes nothing. What
        // it asks of the runtime (a field's focus, an action) is answered
        // before the keys behind it go.
        if (receiver)
            replayGesture(receiver, key.get());
        // A wheel turn hands in the field it pages from (its value and
        // caret): answered at once, that went in a batch of its own before
        // the person's next gesture, so a row asked for next carries no
        // caret of the row left.
        if (key->type() == QEvent::Wheel) {
            if (quint64 const queued = lastQueued(pending.replay().wentAt()))
                pending.changeQueued(queued);
        }
        keysWaitForWhatReplayQueued();
        scheduleReplayTurn();
        return;
    }
    if (action) {
        // The held action goes once the keys before it went, if the answer
        // left it active, as a live one would; its field hands in what they
        // typed first (appendAction). A local one acts on the field the
        // keys went to.
        auto const& held = static_cast<HeldAction const&>(*key);
        Shared<Node> const node = held.queue ? held.queue->m_view->getNode(held.event.nodeId) : Shared<Node>();
        if (held.local) {
            Replay::Playing const playing(pending.replay());
            held.local();
        } else if (node && takesActionEvent(node.data())) {
            held.queue->appendAction(held.event);
        }
        keysWaitForWhatReplayQueued();
        scheduleReplayTurn();
        return;
    }
    pending.replay().keyWent();
    QWidget const* const popup = QApplication::activePopupWidget();
    QPointer<QWidget> const keyWindow = target->window();
    {
        Replay::Delivery const delivery(pending.replay(), key.get(), mark);
        QCoreApplication::sendEvent(target, key.get());
    }
    // A list the key opened meets the click the person made after it.
    if (keyWindow && QApplication::activePopupWidget() && QApplication::activePopupWidget() != popup)
        pending.popupOpenedByKey(keyWindow);
    // An action the key performed is answered before the keys behind it
    // go: typed live, they would find its batch on its way, and an action
    // key among them would wait for that answer (which may make it
    // inactive).
    keysWaitForWhatReplayQueued();
    scheduleReplayTurn();
}

void ControllerUI::deferTypeAhead()
{
    replay().defer();
}

void ControllerUI::dialogAnswered(int asked)
{
    m_view->pendingInput().dialogAnswered(asked);
    tryFlush();
    replayTypeAhead();
}

void ControllerUI::resumeTypeAhead()
{
    if (replay().resume())
        replayTypeAhead();
}

void ControllerUI::transferKeyEventsFrom(ControllerUI& other)
{
    m_view->pendingInput().takeKeysOf(other.m_view->pendingInput());
    replayTypeAhead();
}

bool ControllerUI::hasTransferredKeyEvents() const
{
    return m_view->pendingInput().tookKeysOfAnother();
}

int ControllerUI::MBStringLength(QString const& text) const
{
    AUIConnection* c = connection();
    return c ? c->fromUnicode(text).size() : text.toUtf8().size();
}

QString ControllerUI::getCommunicationEncoding() const
{
    AUIConnection* c = connection();
    return c && c->getCodec() ? QString::fromLatin1(c->getCodec()->name()) : QString();
}

bool ControllerUI::isCommunicationCompressed() const
{
    AUIConnection* c = connection();
    return c && !c->getCompression().isEmpty();
}

#include "moc_controllerui.cpp"
