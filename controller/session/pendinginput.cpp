#include "controller/session/pendinginput.h"

#include "controller/session/controllerui.h"
#include "controller/session/view.h"
#include "view/fields/fwidget.h"
#include "view/fields/keptclick.h"
#include "view/forms/nvalue.h"
#include "view/tables/ntable.h"
#include "view/tables/valuecontainernode.h"
#include "view/tables/witemdelegate.h"
#include "view/tree/names.h"
#include "view/tree/runtimefocus.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTextEdit>
#include <QWheelEvent>

#include <algorithm>
#include <iterator>

struct PendingInput::Entry {
    Kind kind;
    // The field, cell or row container the request named; a menu's node
    // is the one the runtime must make current.
    Shared<Node> node;
    // The event batch that carries the request.
    int batch;
    // A press: the click to replay; granted once handed over, and kept
    // until its release came.
    std::unique_ptr<KeptClick> click;
    bool granted = false;
    // A request: the queue's next number when it was entered, which marks
    // where its events begin in the queue (ControllerUI::nextSequence).
    quint64 mark = 0;
    // A request: its serial, in the order the requests were entered.
    int serial = 0;
    // A request: the node current when it was made, which handed in its
    // value then.
    Shared<Node> currentWhenAsked = {};
    // A request: the person's left press that made it, with its release
    // once it came.
    std::shared_ptr<LeftPress> leftPress = {};
    // A row's entry (a table cell, a screen array's row field): where its
    // record shows once its rows moved.
    RecordShown shown = {};

    // Whether the entry stands for the node now.
    bool isOf(Node const* other) const { return !shown.offPage && node.node() == other; }
};

PendingInput::PendingInput(ControllerUI* queue, QObject* parent)
    : QObject(parent)
    , m_queue(queue)
{
}

PendingInput::~PendingInput() = default;

int PendingInput::nextBatch() const
{
    return m_queue->sentBatches() + 1;
}

// ---- Entering what waits ------------------------------------------------------------

namespace {
// A copy of a key or of an input method's text, to be replayed.
std::unique_ptr<QEvent> copyOfKey(QEvent const* key)
{
    if (key->type() == QEvent::InputMethod)
        return std::make_unique<QInputMethodEvent>(*static_cast<QInputMethodEvent const*>(key));
    auto const* const k = static_cast<QKeyEvent const*>(key);
    return std::make_unique<QKeyEvent>(k->type(), k->key(), k->modifiers(), k->nativeScanCode(),
                                       k->nativeVirtualKey(), k->nativeModifiers(), k->text(), k->isAutoRepeat(),
                                       ushort(k->count()));
}
} // namespace

int PendingInput::batchForKey(bool behindQueued) const
{
    bool const queued = behindQueued ? m_queue->hasEvents() : m_queue->queuesFocusMove();
    return queued ? nextBatch() : m_queue->sentBatches();
}

void PendingInput::endBatchForKeys(int batch)
{
    if (batch == nextBatch())
        endBatchWith(m_queue->lastFocusMove());
}

void PendingInput::endBatchWith(quint64 focusMove)
{
    if (focusMove > 0 && std::find(m_batchEnds.begin(), m_batchEnds.end(), focusMove) == m_batchEnds.end())
        m_batchEnds.push_back(focusMove);
}

void PendingInput::keyHeld(QEvent const* key, bool behindQueued)
{
    if (m_replay.isReplayedKey(key))
        keyHeldAgain(key, behindQueued);
    else
        keyTyped(key, behindQueued);
}

void PendingInput::keyTyped(QEvent const* key, bool behindQueued)
{
    int batch = batchForKey(behindQueued);
    endBatchForKeys(batch);
    // Keys are replayed in the order typed: none waits for less than the
    // ones before it.
    if (!m_keys.empty())
        batch = qMax(batch, m_keys.back().batch);
    m_keys.push_back(HeldKey{copyOfKey(key), batch, m_queue->nextSequence(), {}, {}, m_requestsEntered});
}

void PendingInput::keyHeldAgain(QEvent const* key, bool behindQueued)
{
    int const batch = batchForKey(behindQueued);
    endBatchForKeys(batch);
    keysWaitFor(batch);
    m_keys.push_front(HeldKey{copyOfKey(key), batch, 0});
}

int PendingInput::batchForHeld()
{
    int batch = batchForKey(false);
    endBatchForKeys(batch);
    if (!m_keys.empty())
        batch = qMax(batch, m_keys.back().batch);
    for (auto const& entry : m_entries) {
        if (entry->kind == Press && !entry->granted && entry->click->opensPopup())
            batch = qMax(batch, entry->batch);
    }
    return batch;
}

void PendingInput::actionHeld(std::unique_ptr<QEvent> action)
{
    int const batch = batchForHeld();
    m_keys.push_back(HeldKey{std::move(action), batch, m_queue->nextSequence(), {}, {}, m_requestsEntered});
}

namespace {
// A copy of a mouse event, as `type` (a double click's second press is
// played again as the press it was).
std::unique_ptr<QMouseEvent> copyOfMouse(QMouseEvent const* m, QEvent::Type type)
{
    auto copy = std::make_unique<QMouseEvent>(type, m->localPos(), m->windowPos(), m->screenPos(), m->button(),
                                              m->buttons(), m->modifiers(), m->source());
    copy->setTimestamp(m->timestamp());
    return copy;
}

// The copy of a mouse gesture moved by `shift` pixels.
std::unique_ptr<QEvent> movedMouse(QMouseEvent const* m, QPoint const& shift)
{
    auto copy = std::make_unique<QMouseEvent>(m->type(), m->localPos() + shift, m->windowPos() + shift,
                                              m->screenPos() + shift, m->button(), m->buttons(), m->modifiers(),
                                              m->source());
    copy->setTimestamp(m->timestamp());
    return copy;
}
} // namespace

namespace {
// The cell of a table or screen array, or the row field of a screen array,
// under a press on `widget` at `pos`; null when it lies on none.
Shared<Node> rowCellUnder(QWidget* widget, QPoint const& pos)
{
    if (!widget)
        return {};
    auto* const items = qobject_cast<QAbstractItemView*>(widget->parentWidget());
    if (items && items->viewport() == widget) {
        QModelIndex const index = items->indexAt(pos);
        auto const* const delegate = index.isValid() ? qobject_cast<WItemDelegate*>(items->itemDelegate(index)) : nullptr;
        return delegate ? Shared<Node>(delegate->getValueNode(index)) : Shared<Node>();
    }
    View* const view = View::getViewFromQWidget(widget);
    for (QWidget const* w = widget; view && w; w = w->parentWidget()) {
        int const id = view->getIdByQWidget(w);
        if (id == -1)
            continue;
        Shared<Node> const node = view->getNode(id);
        auto const* const cell = dynamic_cast<NValue const*>(node.node());
        return cell && cell->getContainer() ? node : Shared<Node>();
    }
    return {};
}
} // namespace

void PendingInput::gestureHeld(QEvent const* gesture, QWidget* receiver)
{
    std::unique_ptr<QEvent> copy;
    if (gesture->type() == QEvent::Wheel) {
        auto const* const w = static_cast<QWheelEvent const*>(gesture);
        copy = std::make_unique<QWheelEvent>(w->position(), w->globalPosition(), w->pixelDelta(), w->angleDelta(),
                                             w->buttons(), w->modifiers(), w->phase(), w->inverted(), w->source());
        static_cast<QInputEvent*>(copy.get())->setTimestamp(w->timestamp());
    } else {
        auto const* const m = static_cast<QMouseEvent const*>(gesture);
        copy = copyOfMouse(m, m->type() == QEvent::MouseButtonDblClick ? QEvent::MouseButtonPress : m->type());
        // The moves, the release and the double click of a selection held
        // wait for its grant.
        bool const followsSelection = m_leftPress && m_leftPress->selection
            && ((m->type() == QEvent::MouseMove && (m->buttons() & Qt::LeftButton))
                || ((m->type() == QEvent::MouseButtonRelease || m->type() == QEvent::MouseButtonDblClick)
                    && m->button() == Qt::LeftButton));
        if (followsSelection) {
            Shared<Node> const node = m_leftPress->selection;
            RecordShown const shown = m_leftPress->selectionShown;
            if (!m_leftPress->moved.isNull())
                copy = movedMouse(static_cast<QMouseEvent const*>(copy.get()), m_leftPress->moved);
            int const batch = qMax(m_leftPress->batch, m_keys.empty() ? 0 : m_keys.back().batch);
            m_keys.push_back(HeldKey{std::move(copy), batch, m_queue->nextSequence(), receiver, node, -1, shown});
            return;
        }
        // A left press held on a row goes with the record it lies on, and
        // its release, moves and double click with it.
        if (m->type() == QEvent::MouseButtonPress && m->button() == Qt::LeftButton && m_leftPress) {
            m_leftPress->heldOnRow = rowCellUnder(receiver, m->pos());
            m_leftPress->heldOnRowShown = {};
            m_leftPress->moved = {};
        }
        bool const followsRowPress = m_leftPress && m_leftPress->heldOnRow
            && ((m->buttons() & Qt::LeftButton) || m->button() == Qt::LeftButton);
        if (followsRowPress) {
            if (!m_leftPress->moved.isNull())
                copy = movedMouse(static_cast<QMouseEvent const*>(copy.get()), m_leftPress->moved);
            int const batch = batchForHeld();
            HeldKey held{std::move(copy), batch, m_queue->nextSequence(), receiver};
            held.onRow = m_leftPress->heldOnRow;
            held.onRowShown = m_leftPress->heldOnRowShown;
            m_keys.push_back(std::move(held));
            return;
        }
    }
    int const batch = batchForHeld();
    m_keys.push_back(HeldKey{std::move(copy), batch, m_queue->nextSequence(), receiver});
}

void PendingInput::leftPressed(QMouseEvent const* press, QWidget* widget)
{
    // A press a widget left to its parent comes again for the parent: the
    // widget under the pointer had it first.
    if (m_leftPress && m_leftPress->press && !m_leftPress->release && m_leftPress->press->timestamp() == press->timestamp())
        return;
    m_leftPress.reset(
        new LeftPress{copyOfMouse(press, press->type()), nullptr, widget, m_requestsEntered, !m_keys.empty()});
}

void PendingInput::leftReleased(QMouseEvent const* release)
{
    if (m_leftPress && !m_leftPress->release && !m_leftPress->selection)
        m_leftPress->release = copyOfMouse(release, release->type());
}

namespace {
// Whether a press on the node puts a caret in a text (a line edit, a text
// edit, or the cell editor of one), from which the person may select: a
// cell of a table (or of a screen array shown as one) edits with its
// column's delegate (none in a display array), a field as its adapter says
// when the press lay on its text (not on a ButtonEdit's button).
bool takesText(Node const* node, QWidget const* pressed)
{
    auto const* const holder = dynamic_cast<FormElement const*>(node);
    if (!holder)
        return false;
    auto const* const cell = dynamic_cast<NValue const*>(node);
    Shared<Node> const rows = cell ? cell->getMainContainer() : Shared<Node>();
    auto const* const table = rows ? qobject_cast<QAbstractItemView const*>(rows->getMainWidget()) : nullptr;
    // A display array's rows show no editor to select in.
    if (rows && rows->getDialogType() == NEnum::DisplayArray)
        return false;
    if (!table || !table->model()) {
        FWidget const* const adapter = holder->getFWidget();
        bool const onText = qobject_cast<QLineEdit const*>(pressed)
            || (pressed && qobject_cast<QTextEdit const*>(pressed->parentWidget()));
        return adapter && adapter->editsText() && onText;
    }
    QModelIndex index = table->model()->index(qMax(0, cell->getPageRow()), cell->getCol());
    if (!index.isValid())
        index = table->model()->index(qMax(0, cell->getPageRow()), 0);
    auto const* const delegate = qobject_cast<WItemDelegate const*>(table->itemDelegate(index));
    return delegate && delegate->editsText();
}
} // namespace

bool PendingInput::selectionGoesOn(QMouseEvent const* event, QWidget* widget)
{
    if (!m_leftPress || m_leftPress->selection || m_leftPress->widget != widget)
        return false;
    // The first request the press entered, still waiting for its answer.
    auto const asked = std::find_if(m_entries.begin(), m_entries.end(), [this](auto const& entry) {
        return entry->kind == Request && entry->serial > m_leftPress->requestsBefore;
    });
    if (asked == m_entries.end() || !takesText((*asked)->node.node(), widget))
        return false;
    LeftPress& left = *m_leftPress;
    left.selection = (*asked)->node;
    // Behind the keys before it, which may wait for a later answer.
    left.batch = qMax((*asked)->batch, m_keys.empty() ? 0 : m_keys.back().batch);
    auto const enter = [&](std::unique_ptr<QMouseEvent> gesture) {
        m_keys.push_back(HeldKey{std::move(gesture), left.batch, m_queue->nextSequence(), widget, left.selection});
    };
    if (event->type() == QEvent::MouseButtonDblClick) {
        enter(std::move(left.press));
        if (left.release)
            enter(std::move(left.release));
        enter(copyOfMouse(event, QEvent::MouseButtonPress));
    } else {
        // The press put its caret before the keys held ahead of it were
        // typed, which move that caret once made again: a drag then starts
        // where the press lay only when the press is made again after them.
        if (left.behindHeld)
            enter(std::move(left.press));
        enter(copyOfMouse(event, event->type()));
    }
    return true;
}

bool PendingInput::pressFollowsClick(QMouseEvent const* press, Shared<Node> const& node)
{
    // The person's press, as the record saw it come.
    if (press->button() != Qt::LeftButton || !m_leftPress || m_leftPress->release || m_leftPress->selection
        || m_leftPress->press->timestamp() != press->timestamp() || m_leftPress->press->globalPos() != press->globalPos())
        return false;
    auto const request = std::find_if(m_entries.rbegin(), m_entries.rend(), [](auto const& entry) {
        return entry->kind == Request;
    });
    // A screen array asks for the row itself.
    auto const* const cell = dynamic_cast<NValue const*>(node.node());
    Node const* const rows = cell && cell->getContainer() ? cell->getMainContainer().node() : nullptr;
    if (request == m_entries.rend() || !((*request)->isOf(node.node()) || (rows && (*request)->isOf(rows))))
        return false;
    bool const clickWaits = std::any_of(m_entries.cbegin(), m_entries.cend(), [&node](auto const& entry) {
        return entry->kind == Press && entry->isOf(node.node()) && !entry->granted && entry->click->isReleased();
    });
    if (!clickWaits)
        return false;
    LeftPress& left = *m_leftPress;
    left.selection = node;
    left.batch = qMax((*request)->batch, m_keys.empty() ? 0 : m_keys.back().batch);
    // As the widget pressed took it (a frozen table's part hands its
    // table the press where the table places it).
    m_keys.push_back(HeldKey{std::move(left.press), left.batch, m_queue->nextSequence(), left.widget, node});
    m_replay.holdButtons(Qt::LeftButton);
    m_replay.pressMade(Qt::LeftButton, true);
    return true;
}

bool PendingInput::pressFollowsKeysInto(QWidget const* widget) const
{
    if (m_keys.empty())
        return false;
    auto const last = std::find_if(m_entries.rbegin(), m_entries.rend(), [](auto const& entry) {
        return entry->kind == Request;
    });
    Node const* const node = last != m_entries.rend() ? (*last)->node.node() : nullptr;
    if (!node || node->getTag() != NName::NodeFormField)
        return false;
    QWidget const* const field = node->getMainWidget();
    return field && (field == widget || field->isAncestorOf(widget)) && takesText(node, widget);
}

void PendingInput::requested(Shared<Node> const& node)
{
    if (!node)
        return;
    m_queue->setInsertionMark(0);
    // Only the last request of a node is asked about; it waits for its own
    // batch. One made before the person asked for another field stays: the
    // runtime answers it, then the other, then this one again.
    auto const again = std::find_if(m_entries.rbegin(), m_entries.rend(), [](auto const& entry) {
        return entry->kind == Request;
    });
    // The node asked for again before its request went, with nothing
    // queued since that moves the focus: the new caret joins that
    // request's event, and its events still begin where that one's did.
    quint64 mark = m_queue->nextSequence();
    if (again != m_entries.rend() && (*again)->isOf(node.node())) {
        if ((*again)->batch > m_queue->sentBatches() && m_queue->lastFocusMove((*again)->mark + 1) == 0)
            mark = (*again)->mark;
        m_entries.erase(std::next(again).base());
    }
    m_entries.push_back(std::make_unique<Entry>(Entry{Request, node, nextBatch(), nullptr}));
    if (m_leftPress && m_leftPress->requestsBefore == m_requestsEntered)
        m_entries.back()->leftPress = m_leftPress;
    m_entries.back()->mark = mark;
    m_entries.back()->serial = ++m_requestsEntered;
    if (View const* const view = node->getView())
        m_entries.back()->currentWhenAsked = view->getCurrentNode();
}

KeptClick& PendingInput::pressed(Shared<Node> const& node, QMouseEvent const* press, QWidget* widget)
{
    dropSpentPresses();
    m_queue->setInsertionMark(0);
    int batch = nextBatch();
    // The new press ends the one kept on the node before; the request that
    // one waits for answers the new press too. Once another field was asked
    // for after it, that press stays and acts when its own request is
    // granted: the new one waits for the request it makes now, which the
    // runtime answers after the other field's.
    auto const lastRequest = std::find_if(m_entries.rbegin(), m_entries.rend(), [](auto const& entry) {
        return entry->kind == Request;
    });
    bool const askedLast = lastRequest == m_entries.rend() || (*lastRequest)->isOf(node.node());
    for (auto it = m_entries.begin(); askedLast && it != m_entries.end();) {
        if ((*it)->kind == Press && (*it)->isOf(node.node()) && !(*it)->granted) {
            batch = qMin(batch, (*it)->batch);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    m_entries.push_back(std::make_unique<Entry>(Entry{Press, node, batch, std::make_unique<KeptClick>(&m_replay)}));
    KeptClick& click = *m_entries.back()->click;
    click.press(press->globalPos(), press->button(), widget);
    return click;
}

void PendingInput::clicked(Shared<Node> const& node)
{
    QMouseEvent const press(QEvent::MouseButtonPress, QPointF(), QPointF(), Qt::LeftButton, Qt::LeftButton,
                            Qt::NoModifier);
    pressed(node, &press, nullptr).release(QPoint(), Qt::LeftButton);
}

bool PendingInput::released(QMouseEvent const* release)
{
    for (auto const& entry : m_entries) {
        if (entry->kind == Press && entry->click->release(release->globalPos(), release->button()))
            return true;
    }
    return false;
}

void PendingInput::menuAsked(Shared<Node> const& target)
{
    if (!target)
        return;
    int batch = nextBatch();
    for (auto const& entry : m_entries) {
        if (entry->kind == Request)
            batch = entry->batch;
    }
    m_entries.push_back(std::make_unique<Entry>(Entry{Menu, target, batch, nullptr}));
    watchPresses();
}

// ---- Asking ---------------------------------------------------------------------------

Shared<Node> PendingInput::lastRequest() const
{
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if ((*it)->kind == Request)
            return (*it)->node;
    }
    return Shared<Node>();
}

bool PendingInput::popupPressWaits() const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [](auto const& entry) {
        return entry->kind == Press && !entry->granted && entry->click->opensPopup();
    });
}

bool PendingInput::isRequested(Node const* node) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [node](auto const& entry) {
        return entry->kind == Request && entry->isOf(node);
    });
}

bool PendingInput::asksForRowOf(Node const* rows, Node const* besides) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [rows, besides](auto const& entry) {
        if (entry->kind != Request || entry->node.node() == besides)
            return false;
        auto const* const cell = dynamic_cast<NValue const*>(entry->node.node());
        return entry->node.node() == rows || (cell && cell->getContainer() && cell->getMainContainer().node() == rows);
    });
}

bool PendingInput::isPressed(Node const* node, Qt::MouseButton mouseButton) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [node, mouseButton](auto const& entry) {
        QPoint at;
        Qt::MouseButton kept = Qt::NoButton;
        return entry->kind == Press && !entry->granted && entry->isOf(node)
            && entry->click->keptPress(at, kept) && (mouseButton == Qt::NoButton || kept == mouseButton);
    });
}

bool PendingInput::clickWaitsOn(Node const* node) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [node](auto const& entry) {
        return entry->kind == Press && !entry->granted && entry->isOf(node) && entry->click->isButtonClick();
    });
}

KeptClick* PendingInput::grantedClick(Node const* node)
{
    if (!node)
        return nullptr;
    for (auto const& entry : m_entries) {
        if (entry->kind != Press || entry->granted || !entry->isOf(node))
            continue;
        // A press whose release never came was ended already.
        if (!entry->click->isKept())
            return nullptr;
        entry->granted = true;
        m_granted = entry->node;
        // A cell's editor may open while the answer is applied, before its
        // pass: what the click sends at once (a button's action) belongs
        // before the requests made after it all the same.
        if (m_answered < 0)
            insertBeforeLaterRequests(m_queue->sentBatches());
        return entry->click.get();
    }
    return nullptr;
}

int PendingInput::batchGoes(std::vector<QueuedEvent> const& queued, bool withFrontCallAnswer)
{
    using Event = QueuedEvent;
    // A focus move that keys typed after it wait for ends the batch: the
    // runtime makes its field current, the keys are replayed there, and
    // what the person did next goes with the next batch.
    auto const cut = std::find_if(queued.begin(), queued.end(), [this](Event const& event) {
        return std::find(m_batchEnds.begin(), m_batchEnds.end(), event.sequence) != m_batchEnds.end();
    });
    int sent = cut != queued.end() ? int(cut - queued.begin()) + 1 : int(queued.size());
    // A request never shares a batch with another request before it, a
    // Tab, or a change reported (OnChange): what the runtime's answer to
    // those sets off (a dialog it opens, the field it makes current, a
    // change of its own) is theirs, and the request is made where that
    // answer left the person, as when the runtime answers at once. (A row
    // request is a row move and its column's caret: one request.)
    auto const isFocusRequest = [](Event const& event) { return event.focusRequest; };
    auto const firstAnswered = std::find_if(queued.begin(), queued.end(), [](Event const& event) {
        return event.focusRequest || event.answeredBeforeARequest;
    });
    if (firstAnswered != queued.end() && std::any_of(firstAnswered + 1, queued.end(), isFocusRequest))
        sent = qMin(sent, int(firstAnswered - queued.begin()) + 1);
    // A front call's answer ends its batch too: the requests the person
    // made while its order was awaited or the call ran go with the next
    // batch, as they go after it when the runtime answers at once; what
    // the answer's pass queued goes before it.
    quint64 const laterRequest = withFrontCallAnswer ? firstUnsentRequest() : 0;
    if (laterRequest > 0) {
        auto const later = std::find_if(queued.begin(), queued.end(),
                                        [laterRequest](Event const& event) { return event.place >= laterRequest; });
        sent = qMin(sent, int(later - queued.begin()));
    }
    if (sent < int(queued.size()))
        batchEndsAt(sent > 0 ? queued[sent - 1].place : 0, queued[sent].place);
    m_sentBatchMovesFocus = std::any_of(queued.begin(), queued.begin() + sent, [](Event const& event) {
        return event.movesFocus;
    });
    // The ends of the batch sent are spent; those of the events left stay.
    m_batchEnds.erase(std::remove_if(m_batchEnds.begin(), m_batchEnds.end(),
                                     [&queued, sent](quint64 end) {
                                         return std::none_of(queued.begin() + sent, queued.end(),
                                                             [end](Event const& event) { return event.sequence == end; });
                                     }),
                      m_batchEnds.end());
    return sent;
}

bool PendingInput::keyWaits(bool canSend) const
{
    return hasKeys() || focusOnItsWay(canSend);
}

bool PendingInput::focusOnItsWay(bool canSend) const
{
    return (m_sentBatchMovesFocus && !canSend) || m_queue->queuesFocusMove();
}

void PendingInput::batchEndsAt(quint64 lastSent, quint64 firstLeft)
{
    int const sending = nextBatch();
    QList<Node const*> later;
    for (auto const& entry : m_entries) {
        if (entry->kind == Request && entry->batch == sending && entry->mark > lastSent) {
            entry->batch = sending + 1;
            later.append(entry->node.node());
        }
    }
    for (auto const& entry : m_entries) {
        if (entry->kind != Request && entry->batch == sending && later.contains(entry->node.node()))
            entry->batch = sending + 1;
    }
    for (HeldKey& key : m_keys) {
        if (key.batch == sending && firstLeft < key.mark)
            key.batch = sending + 1;
    }
}

quint64 PendingInput::firstUnsentRequest() const
{
    int const sent = m_queue->sentBatches();
    quint64 mark = 0;
    for (auto const& entry : m_entries) {
        if (entry->kind == Request && entry->batch > sent && (mark == 0 || entry->mark < mark))
            mark = entry->mark;
    }
    return mark;
}

// ---- Dialogs ---------------------------------------------------------------------------

int PendingInput::dialogAsked(QObject* until)
{
    m_dialogs.erase(std::remove_if(m_dialogs.begin(), m_dialogs.end(),
                                   [](OpenedDialog const& opened) { return opened.asked > 0 && !opened.awaited(); }),
                    m_dialogs.end());
    m_dialogs.push_back(OpenedDialog{nullptr, m_answered >= 0 ? m_answered : m_lastAnswered, ++m_dialogsAsked, until});
    return m_dialogsAsked;
}

void PendingInput::dialogAnswered(int asked)
{
    m_dialogs.erase(std::remove_if(m_dialogs.begin(), m_dialogs.end(),
                                   [asked](OpenedDialog const& opened) { return opened.asked == asked; }),
                    m_dialogs.end());
}

void PendingInput::dialogShown(QWidget* dialog)
{
    m_dialogs.erase(std::remove_if(m_dialogs.begin(), m_dialogs.end(),
                                   [dialog](OpenedDialog const& opened) {
                                       return opened.asked == 0 && (!opened.dialog || opened.dialog == dialog);
                                   }),
                    m_dialogs.end());
    for (OpenedDialog& opened : m_dialogs) {
        if (opened.dialog == dialog)
            return;
    }
    for (OpenedDialog& opened : m_dialogs) {
        if (opened.awaited() && !opened.shown) {
            opened.dialog = dialog;
            opened.shown = true;
            return;
        }
    }
    // Shown while a pass applies an answer, or by what ran after it.
    m_dialogs.push_back(OpenedDialog{dialog, m_answered >= 0 ? m_answered : m_lastAnswered});
}

bool PendingInput::dialogTakesAnsweredKey(QWidget const* dialog) const
{
    if (!hasAnsweredKey())
        return false;
    return std::any_of(m_dialogs.begin(), m_dialogs.end(), [this, dialog](OpenedDialog const& opened) {
        return opened.dialog == dialog && opened.batch == m_keys.front().batch;
    });
}

bool PendingInput::answeredKeyAwaitsDialog() const
{
    if (!hasAnsweredKey())
        return false;
    return std::any_of(m_dialogs.begin(), m_dialogs.end(), [this](OpenedDialog const& opened) {
        return opened.awaited() && !opened.shown && opened.batch == m_keys.front().batch;
    });
}

bool PendingInput::dialogToShow() const
{
    return std::any_of(m_dialogs.begin(), m_dialogs.end(),
                       [](OpenedDialog const& opened) { return opened.awaited() && !opened.shown; });
}

// ---- Answers ---------------------------------------------------------------------------

void PendingInput::answerBegins(bool answers)
{
    m_answered = answers ? m_queue->sentBatches() : m_lastAnswered;
    insertBeforeLaterRequests(m_queue->sentBatches());
    // A field asked for later that took the keyboard focus at the click
    // itself (a SpinEdit's) keeps it: the field this pass focuses holds it
    // only until the pass ends, as, answered at once, it held it until
    // that click.
    m_focusTakenAtClick = nullptr;
    QWidget* const focus = QApplication::focusWidget();
    auto const last = std::find_if(m_entries.rbegin(), m_entries.rend(),
                                   [](auto const& entry) { return entry->kind == Request; });
    if (!focus || last == m_entries.rend() || (*last)->batch <= m_answered)
        return;
    // A field asked for again while it is current holds the focus as the
    // current field, not from the click: the pass takes it away.
    View const* const view = (*last)->node->getView();
    if (view && view->getCurrentNode() == (*last)->node)
        return;
    QWidget const* const field = (*last)->node->getMainWidget();
    if (field && (field == focus || field->isAncestorOf(focus))) {
        m_focusTakenAtClick = focus;
        m_focusTakenAtClickMark = (*last)->mark;
    }
}

void PendingInput::dropRequestAnswered(Shared<Node> const& current, int answered)
{
    // The first request still to be sent, for the node the runtime made
    // current meanwhile (a click on the field a Tab goes to): answered at
    // once, the click would have found its field current and asked for
    // nothing. It leaves the queue, and what waited for its answer (a
    // selection made from the click, the keys typed after it) waits no
    // more; the requests the person made after it wait for theirs, and
    // the field hands in what the click left before them (answerEnds). A
    // press the record keeps (a box's, a button's) waits for its own
    // request.
    int const sent = m_queue->sentBatches();
    if (answered < sent)
        return;
    auto const unsent = [sent](auto const& entry) { return entry->kind == Request && entry->batch > sent; };
    auto const request = std::find_if(m_entries.begin(), m_entries.end(), unsent);
    bool const kept = std::any_of(m_entries.begin(), m_entries.end(), [&current](auto const& entry) {
        return entry->kind == Press && entry->isOf(current.node());
    });
    if (request == m_entries.end() || kept || (*request)->node != current
        || !m_queue->dropFirstFocusRequest(*current))
        return;
    bool const later = std::any_of(request + 1, m_entries.end(), unsent);
    int const serial = (*request)->serial;
    std::shared_ptr<LeftPress> const left = (*request)->leftPress;
    m_entries.erase(request);
    if (!later) {
        for (auto const& entry : m_entries)
            entry->batch = qMin(entry->batch, answered);
    }
    // The keys typed for it (before the next request) go now.
    for (HeldKey& key : m_keys) {
        if (!later || key.requestsBefore == serial)
            key.batch = qMin(key.batch, answered);
    }
    // The left click on its text that made it is made again there, where
    // it puts the caret as on a current field.
    QWidget* const field = current->getMainWidget();
    if (!left || !left->press || !left->release || left->selection || !left->widget || !field
        || !(field == left->widget || field->isAncestorOf(left->widget)))
        return;
    QPointer<QWidget> const widget = left->widget;
    std::unique_ptr<QMouseEvent> const press = std::move(left->press);
    std::unique_ptr<QMouseEvent> const release = std::move(left->release);
    if (m_leftPress == left)
        m_leftPress.reset();
    QCoreApplication::sendEvent(widget, press.get());
    if (widget)
        QCoreApplication::sendEvent(widget, release.get());
}

void PendingInput::insertBeforeLaterRequests(int answered)
{
    quint64 mark = 0;
    for (auto const& entry : m_entries) {
        if (entry->kind == Request && entry->batch > answered && (mark == 0 || entry->mark < mark))
            mark = entry->mark;
    }
    m_queue->setInsertionMark(mark);
}

Shared<Node> PendingInput::answerEnds(Shared<Node> const& current)
{
    int const answered = m_answered < 0 ? m_queue->sentBatches() : m_answered;
    m_answered = -1;
    m_lastAnswered = qMax(m_lastAnswered, answered);
    // The requests still to be sent were made while the node the runtime
    // leaves current was not (a press granted, a Tab answered), so it was
    // not asked for its value and caret then: it hands them in before
    // them, as it would on being left. A cell's table or screen array hands
    // in its current cell's. A node current when they were made handed in
    // then already, and its caret sent again would join theirs; but what it
    // handed in then that the batch on its way carried already was not
    // queued, and the answer may have left the runtime without it (an
    // action whose program kept its own value): with nothing of it queued,
    // it hands in anew what differs now, as it does on being left after
    // that answer.
    if (current)
        dropRequestAnswered(current, answered);
    Entry const* const later = firstLaterRequest();
    // A field asked for later that took the keyboard focus at the click
    // gets it back from the field the pass focused, which loses it as it
    // did then, answered at once: before it hands in its caret (a line
    // edit drops its selection).
    // Keys typed before that click and still to be replayed go first, into
    // the field current then, as they did answered at once: it gets the
    // focus back once they went (replayPauses).
    if (m_focusTakenAtClick && keysTypedBefore(m_focusTakenAtClickMark)) {
        m_focusBackAfterKeys = m_focusTakenAtClick;
        m_focusBackMark = m_focusTakenAtClickMark;
    } else {
        giveFocusBack(m_focusTakenAtClick);
    }
    m_focusTakenAtClick = nullptr;
    bool const granted = m_granted && focusRequestTarget(m_granted) == current;
    if (current && later
        && (granted || later->currentWhenAsked != current || !m_queue->holdsChanges(*current)))
        current->askForValueValidation(handsInCaretBefore(current.node(), *later));
    m_granted.reset();
    Shared<Node> open;
    QList<Shared<Node>> refusedMenus;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        Entry const& entry = **it;
        // A granted press waits for its release only, while its node stays
        // current: the runtime moving the focus away ends it, as a live
        // button's press ends when its field loses the focus.
        bool const waitsForItsRelease =
            entry.kind == Press && entry.granted && focusRequestTarget(entry.node) == current;
        if (entry.batch > answered || waitsForItsRelease) {
            ++it;
            continue;
        }
        if (entry.kind == Menu) {
            if (entry.node == current) {
                if (open)
                    refusedMenus.append(open);
                open = entry.node;
            } else {
                refusedMenus.append(entry.node);
            }
        }
        it = m_entries.erase(it);
    }
    dropSpentPresses();
    if (m_watching && std::none_of(m_entries.begin(), m_entries.end(),
                                   [](auto const& entry) { return entry->kind == Menu; })) {
        qApp->removeEventFilter(this);
        m_watching = false;
    }
    for (Shared<Node> const& target : refusedMenus)
        target->dropContextMenu();
    return open;
}

void PendingInput::grantedClickActedLate(Shared<Node> const& node)
{
    if (node)
        handInBeforeLaterRequests(focusRequestTarget(node));
}

void PendingInput::replayPauses(Shared<Node> const& current)
{
    if (hasAnsweredKey() || !m_replay.takeKeysWent() || !current)
        return;
    // A field that took the keyboard focus at its click, after the keys that
    // went: it gets the focus back before the field they went to hands in
    // what they typed, while its request has yet to go.
    if (m_focusBackAfterKeys && !keysTypedBefore(m_focusBackMark)) {
        bool const stillAsked = std::any_of(m_entries.begin(), m_entries.end(), [this](auto const& entry) {
            return entry->kind == Request && entry->mark == m_focusBackMark && entry->batch > m_queue->sentBatches();
        });
        if (stillAsked)
            giveFocusBack(m_focusBackAfterKeys);
        m_focusBackAfterKeys = nullptr;
    }
    insertBeforeLaterRequests(m_queue->sentBatches());
    handInBeforeLaterRequests(current);
}

bool PendingInput::keysTypedBefore(quint64 mark) const
{
    // A key held gets the queue's next number, which a request entered
    // after it shares while nothing was queued between them.
    return std::any_of(m_keys.cbegin(), m_keys.cend(), [mark](HeldKey const& key) { return key.mark <= mark; });
}

void PendingInput::giveFocusBack(QWidget* widget)
{
    if (widget && widget->isVisible() && widget->isEnabled() && QApplication::focusWidget() != widget)
        widget->setFocus(Qt::MouseFocusReason);
}

void PendingInput::handInBeforeLaterRequests(Shared<Node> const& node)
{
    Entry const* const later = firstLaterRequest();
    if (node && later)
        node->askForValueValidation(handsInCaretBefore(node.node(), *later));
}

PendingInput::Entry const* PendingInput::firstLaterRequest() const
{
    Entry const* later = nullptr;
    int const sent = m_queue->sentBatches();
    for (auto const& entry : m_entries) {
        if (entry->kind == Request && entry->batch > sent && (!later || entry->serial < later->serial))
            later = entry.get();
    }
    return later;
}

bool PendingInput::handsInCaretBefore(Node const* node, Entry const& later)
{
    // A table's caret is its current column's: a request of a cell in that
    // column carries the column's caret, and answered at once the cell left
    // hands in its value alone before it (NTable::changeCellRequest).
    auto const* const table = dynamic_cast<NTable const*>(node);
    auto const* const asked = dynamic_cast<NValue const*>(later.node.node());
    if (!table || !asked || !table->getCurrentCellValue())
        return true;
    return table->getCurrentCellValue()->getContainer() != asked->getContainer();
}

void PendingInput::forget(Node const* node)
{
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [node](auto const& entry) { return entry->isOf(node); }),
                    m_entries.end());
    // A selection made on it is made nowhere.
    m_keys.erase(std::remove_if(m_keys.begin(), m_keys.end(),
                                [node](HeldKey const& key) {
                                    return !key.grantedShown.offPage && key.grantedTo.node() == node;
                                }),
                 m_keys.end());
    if (m_leftPress && m_leftPress->selection.node() == node)
        m_leftPress.reset();
}

bool PendingInput::followRecord(Shared<Node>& node, RecordShown& shown, Node const* rows, int by,
                                RowPlace const& place, QPoint* moved)
{
    auto* const cell = dynamic_cast<NValue*>(node.node());
    if (!cell || !cell->getContainer() || cell->getMainContainer().node() != rows)
        return false;
    *moved = QPoint();
    if (!shown.offPage) {
        // A cell that left its list (the buffer shrank) shows no record.
        if (cell->getPageRow() < 0)
            return true;
        shown.pageRow = shown.shownRow = cell->getPageRow();
    }
    shown.pageRow += by;
    Shared<NValue> const now = shown.pageRow >= 0 ? cell->getContainer()->getValue(shown.pageRow) : Shared<NValue>();
    if (!now) {
        shown.offPage = true;
        return true;
    }
    // What was pressed lies where the record showed last: on the page
    // before this move, or where it was when it left the page.
    int const column = cell->getCol();
    *moved = place(shown.pageRow, column) - place(shown.shownRow, column);
    node = now;
    shown.offPage = false;
    return true;
}


void PendingInput::rowsMoved(Node const* rows, int by, RowPlace const& place)
{
    if (!rows || by == 0)
        return;
    QPoint moved;
    for (auto const& entry : m_entries) {
        if (entry->kind != Menu && followRecord(entry->node, entry->shown, rows, by, place, &moved) && entry->click)
            entry->click->moveBy(moved);
    }
    // A selection made from a press on a row, and a press held on a row,
    // go on where the record shows. The release and moves of a held press
    // go with it while it waits: once played, the press it made follows the
    // record itself (a kept click moves its release still to come).
    bool pressWaits = false;
    for (HeldKey& key : m_keys) {
        bool const press = key.event->type() == QEvent::MouseButtonPress;
        bool follows = false;
        if (key.grantedTo)
            follows = followRecord(key.grantedTo, key.grantedShown, rows, by, place, &moved);
        else if (key.onRow && (press || pressWaits))
            follows = followRecord(key.onRow, key.onRowShown, rows, by, place, &moved);
        if (press)
            pressWaits = bool(key.onRow);
        if (follows && !moved.isNull())
            key.event = movedMouse(static_cast<QMouseEvent const*>(key.event.get()), moved);
    }
    if (m_leftPress && m_leftPress->selection
        && followRecord(m_leftPress->selection, m_leftPress->selectionShown, rows, by, place, &moved))
        m_leftPress->moved += moved;
    if (m_leftPress && m_leftPress->heldOnRow && pressWaits
        && followRecord(m_leftPress->heldOnRow, m_leftPress->heldOnRowShown, rows, by, place, &moved))
        m_leftPress->moved += moved;
    // A cell's change that waits in the queue belongs to the record too: it
    // goes to the cell that shows the record now (NValue::recordMoved). The
    // row ahead in the scroll's direction moves first, so that no change
    // moves twice.
    QList<Shared<NValue>> changed;
    for (Shared<Node> const& node : m_queue->nodesWithChanges()) {
        auto* const cell = dynamic_cast<NValue*>(node.node());
        if (cell && cell->getContainer() && cell->getMainContainer().node() == rows && cell->getPageRow() >= 0)
            changed << Shared<NValue>(cell);
    }
    std::sort(changed.begin(), changed.end(), [by](Shared<NValue> const& a, Shared<NValue> const& b) {
        return by > 0 ? a->getPageRow() > b->getPageRow() : a->getPageRow() < b->getPageRow();
    });
    for (Shared<NValue> const& cell : qAsConst(changed)) {
        int const to = cell->getPageRow() + by;
        cell->recordMoved(to >= 0 ? cell->getContainer()->getValue(to) : Shared<NValue>());
    }
}

// ---- Presses that end waiting menus ------------------------------------------------------

bool PendingInput::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        // A press of the person: a menu asked for before it would open
        // after it, for what the person has left.
        if (watched->isWidgetType())
            dropMenus();
    }
    return QObject::eventFilter(watched, event);
}

void PendingInput::dropMenus()
{
    QList<Shared<Node>> dropped;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if ((*it)->kind == Menu) {
            dropped.append((*it)->node);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    if (m_watching) {
        qApp->removeEventFilter(this);
        m_watching = false;
    }
    for (Shared<Node> const& target : dropped)
        target->dropContextMenu();
}

void PendingInput::watchPresses()
{
    if (m_watching)
        return;
    qApp->installEventFilter(this);
    m_watching = true;
}

void PendingInput::dropSpentPresses()
{
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [](auto const& entry) {
                                       return entry->kind == Press && entry->granted && !entry->click->isKept();
                                   }),
                    m_entries.end());
}

// ---- Keys handed back -----------------------------------------------------------------

bool PendingInput::isKeyPressWaiting(int key) const
{
    for (auto held = m_keys.crbegin(); held != m_keys.crend(); ++held) {
        QEvent::Type const type = held->event->type();
        if ((type == QEvent::KeyPress || type == QEvent::KeyRelease)
            && static_cast<QKeyEvent const*>(held->event.get())->key() == key)
            return type == QEvent::KeyPress;
    }
    return false;
}

bool PendingInput::holdsPress() const
{
    return std::any_of(m_keys.cbegin(), m_keys.cend(), [](HeldKey const& key) {
        return !key.grantedTo && (key.event->type() == QEvent::MouseButtonPress || key.event->type() == QEvent::Wheel);
    });
}

QEvent const* PendingInput::answeredKey() const
{
    return hasAnsweredKey() ? m_keys.front().event.get() : nullptr;
}

std::unique_ptr<QEvent> PendingInput::takeAnsweredKey(QPointer<QWidget>* receiver, quint64* mark)
{
    if (!hasAnsweredKey())
        return nullptr;
    Shared<Node> const& grantedTo = m_keys.front().grantedTo;
    if (receiver) {
        // A selection the runtime did not grant is played nowhere, nor a
        // press on a record the rows moved off the page.
        *receiver = (!grantedTo || grantedTo->isCurrentNode()) && !m_keys.front().onRowShown.offPage
            ? m_keys.front().receiver : nullptr;
    }
    // A selection made again moves the caret of the field granted, as a
    // key does: the field hands it in before the later requests
    // (replayPauses).
    if (grantedTo)
        m_replay.keyWent();
    if (mark)
        *mark = m_keys.front().mark;
    m_requestsBeforeTaken = m_keys.front().requestsBefore;
    queueBeforeRequestsAfter(m_keys.front().requestsBefore);
    std::unique_ptr<QEvent> key = std::move(m_keys.front().event);
    m_keys.pop_front();
    return key;
}

void PendingInput::popupOpenedByKey(QWidget const* keyWindow)
{
    // The first request still to be sent, made with a click after the key
    // came.
    int const sent = m_queue->sentBatches();
    auto const request = std::find_if(m_entries.begin(), m_entries.end(), [sent](auto const& entry) {
        return entry->kind == Request && entry->batch > sent;
    });
    if (m_requestsBeforeTaken < 0 || request == m_entries.end() || (*request)->serial <= m_requestsBeforeTaken)
        return;
    std::shared_ptr<LeftPress> const left = (*request)->leftPress;
    Shared<Node> const node = (*request)->node;
    // A selection made from the click (a double click) waits with the
    // request already, its presses to be made again.
    Shared<Node> const selection = left ? left->selection : Shared<Node>();
    if (!left || !left->widget || left->widget->window() != keyWindow
        || (!selection && (!left->press || !left->release)) || !m_queue->dropFirstFocusRequest(*node))
        return;
    int const serial = (*request)->serial;
    m_entries.erase(request);
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [&node](auto const& entry) {
                                       return entry->kind == Press && !entry->granted && entry->isOf(node.node());
                                   }),
                    m_entries.end());
    if (m_leftPress == left)
        m_leftPress.reset();
    // The click goes before the keys typed after it, which wait for no
    // request now; the platform gives it to the pop-up.
    auto const after = std::find_if(m_keys.begin(), m_keys.end(),
                                    [serial](HeldKey const& key) { return key.requestsBefore >= serial; });
    for (auto key = after; key != m_keys.end(); ++key) {
        if (key->requestsBefore == serial)
            key->batch = qMin(key->batch, m_lastAnswered);
    }
    if (selection) {
        // Its gestures are made again for the pop-up, not for the field.
        for (HeldKey& key : m_keys) {
            if (key.grantedTo == selection && key.receiver == left->widget) {
                key.grantedTo = {};
                key.batch = qMin(key.batch, m_lastAnswered);
            }
        }
        return;
    }
    HeldKey press{std::move(left->press), m_lastAnswered, m_queue->nextSequence(), left->widget};
    HeldKey release{std::move(left->release), m_lastAnswered, m_queue->nextSequence(), left->widget};
    m_keys.insert(m_keys.insert(after, std::move(release)), std::move(press));
}

void PendingInput::queueBeforeRequestsAfter(int requestsBefore)
{
    if (requestsBefore < 0)
        return;
    int const sent = m_queue->sentBatches();
    quint64 mark = 0;
    for (auto const& entry : m_entries) {
        if (entry->kind == Request && entry->batch > sent && entry->serial > requestsBefore
            && (mark == 0 || entry->mark < mark))
            mark = entry->mark;
    }
    if (mark > 0)
        m_queue->setInsertionMark(mark);
}

void PendingInput::replayQueued(int awaitedQueued)
{
    if (!m_replay.queuedAwaited(awaitedQueued))
        return;
    keysWaitFor(nextBatch());
    // What it queued that the keys behind wait for (a Tab, auto-next, an
    // action) ends that batch, also when it went in before requests the
    // person made while the keys waited: those go with the next batch.
    endBatchWith(m_queue->lastFocusMove(m_replay.wentAt()));
}

void PendingInput::changeQueued(quint64 sequence)
{
    if (m_keys.empty())
        return;
    keysWaitFor(nextBatch());
    endBatchWith(sequence);
}

void PendingInput::keysWaitFor(int batch)
{
    for (HeldKey& key : m_keys)
        key.batch = qMax(key.batch, batch);
}

void PendingInput::takeKeysOf(PendingInput& other)
{
    int const batch = batchForKey(false);
    for (HeldKey& key : other.m_keys)
        m_keys.push_back(HeldKey{std::move(key.event), m_keys.empty() ? batch : qMax(batch, m_keys.back().batch), 0,
                                 key.receiver});
    other.m_keys.clear();
    m_tookKeysOfAnother = true;
}

#include "moc_pendinginput.cpp"
