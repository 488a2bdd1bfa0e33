// Mouse groups of an event list: "(1->okButton)" clicks the widget named
// okButton. The events are posted as if the window system sent them.
#include "controller/qa/qaeventplayer.h"

#include "controller/session/view.h"
#include "view/tables/abstractitemview.h"
#include "view/tables/tableprivate.h"
#include "view/tables/wtreemodel.h"
#include "view/tables/wtreeview.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegExp>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QStyleOptionButton>
#include <QStyleOptionToolButton>
#include <QToolButton>
#include <QTreeView>
#include <QWheelEvent>

namespace {

QRegExp const& groupPattern()
{
    // Capture 1 is the action, 2 and 3 the numbers of EntrySelect, 4 the step of Scroll and 5 the
    // widget name. "Scroll[PageDown]->bar" gives "Scroll[PageDown]", "PageDown" and "bar" for 1, 4
    // and 5. Case matters here, unlike in the commands of a list.
    static QRegExp const pattern(
        QStringLiteral("(\\+|1|Move|Left|Double\\-1|DoubleLeft|2|Mid|3|Right|Context|CheckOn|CheckOff|CheckNULL|"
                       "WheelDown|WheelUp|CtrlLeft|ControlLeft|ShiftLeft|EntrySelect\\[([0-9]+),([0-9]+)\\]|"
                       "Scroll\\[(Up|Down|PageUp|PageDown|[0-9]+)\\])\\->(.*)"));
    return pattern;
}

bool isOneOf(QString const& word, std::initializer_list<char const*> words)
{
    // Whole words are compared, with case, so "1" does not match "Double-1".
    for (char const* w : words) {
        if (word == QLatin1String(w))
            return true;
    }
    return false;
}

// Where a real user would click: the part of a button its style makes
// clickable, else the middle of the widget.
QPoint clickPoint(QWidget* receiver)
{
    QRect rect;
    if (auto* box = qobject_cast<QCheckBox*>(receiver)) {
        QStyleOptionButton option;
        option.initFrom(box);
        rect = box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box);
    } else if (auto* radio = qobject_cast<QRadioButton*>(receiver)) {
        QStyleOptionButton option;
        option.initFrom(radio);
        rect = radio->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &option, radio);
    } else if (auto* push = qobject_cast<QPushButton*>(receiver)) {
        QStyleOptionButton option;
        option.initFrom(push);
        rect = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
    } else if (auto* tool = qobject_cast<QToolButton*>(receiver)) {
        QStyleOptionToolButton option;
        option.initFrom(tool);
        rect = tool->style()->subElementRect(QStyle::SE_PushButtonContents, &option, tool);
    } else {
        // QRect::right() is left plus width minus 1, so this agrees with the formula for the style
        // rectangles: a width of 16 gives 7 either way.
        return QPoint((receiver->width() - 1) / 2, (receiver->height() - 1) / 2);
    }
    return QPoint((rect.left() + rect.right()) / 2, (rect.top() + rect.bottom()) / 2);
}

// The middle of a cell of an item view, in its viewport's coordinates; -1
// where the view gives no point. The runtime counts rows from the table's
// first row, the test program from the first one shown, hence the offset;
// the row before the first shown lies in the header.
void cellPoint(QAbstractItemView* itemView, QString const& action, int row, int column, int& x, int& y)
{
    // Null for a view that is not one of the runtime's own, which then falls to the plain Qt
    // branches. A view that fits no branch leaves x and y as the caller set them.
    auto* own = dynamic_cast<AbstractItemView*>(itemView);
    TablePrivate* strategy = own ? own->getTablePrivate() : nullptr;
    if (strategy && strategy->getOwner()) {
        x = column == -1 ? strategy->getColumnWidth(0) / 2
                         : own->getColumnViewportPosition(column) + strategy->getColumnWidth(column) / 2;
        // The offset must be added before the row is compared with -1. With offset 0 and a row
        // height of 20, row -1 gives y = -10, above the viewport; with offset 10, the same -1
        // becomes row 9 and takes that row's position.
        row += strategy->getOwner()->getAUIOffset();
        int const height = strategy->getRowHeight();
        y = row == -1 ? -height / 2 : own->getRowViewportPosition(row) + height / 2;
        auto* tree = qobject_cast<WTreeView*>(itemView);
        // "+" aims at the expand box of the row, not at the middle of the cell. A box from 4 to 12
        // gives 4 + (13 - 4) / 2 = 8. A row without a valid index keeps the cell's point.
        if (tree && tree->getTreeModel() && action == QLatin1String("+")) {
            QModelIndex const index = tree->getTreeModel()->getIndexForRowInTable(row, 0);
            if (index.isValid()) {
                QRect const box = tree->getExpandCollapseRect(index);
                x = box.left() + (box.right() + 1 - box.left()) / 2;
                y = box.top() + (box.bottom() + 1 - box.top()) / 2;
            }
        }
    } else if (auto* table = qobject_cast<QTableView*>(itemView)) {
        x = column == -1 ? table->columnWidth(0) / 2
                         : table->columnViewportPosition(column) + table->columnWidth(column) / 2;
        // Every row is taken to be as high as the first.
        if (row != -1)
            y = table->rowViewportPosition(row) + table->rowHeight(0) / 2;
    } else if (auto* tree = qobject_cast<QTreeView*>(itemView)) {
        x = column == -1 ? tree->columnWidth(0) / 2
                         : tree->columnViewportPosition(column) + tree->columnWidth(column) / 2;
        // The row selection that aims here already gives the pixel height.
        if (row != -1)
            y = row;
    }
}

} // namespace

// Returns the type of the main event to build. None means that there is nothing to post: either an
// error was recorded, or the step is already complete, as with a scroll or a check box that is in
// the wanted state. The caller tells the two apart by m_Errors.
QEvent::Type QAEventPlayer::parseMouseSequence(QWidget* root, View* view, QString const& group, QWidget*& receiver,
                                               Qt::MouseButton& button, Qt::KeyboardModifiers& modifiers, int& x,
                                               int& y, int row, int column, QString& action)
{
    // Both at -1 mean that no cell is meant, and handleMouseSequence then clicks at clickPoint.
    // They are set before the first return so that they are never read unset.
    x = -1;
    y = -1;
    // A view on its way out ends the step without an error of its own.
    if (!view || view->isClosing() || !view->getMainNode() || view->getMainNode()->flags().destroying)
        return QEvent::None;
    // The pattern object is shared and keeps the captures of its last match. Capture 4 is read
    // only in the scroll branch, so nothing before that may match with groupPattern again.
    QRegExp const& pattern = groupPattern();
    if (pattern.indexIn(group) == -1) {
        playerError(view, QStringLiteral("Mouse Sequence \"%1\" not recognized !").arg(group));
        return QEvent::None;
    }
    action = pattern.cap(1);
    QString const name = pattern.cap(5);
    // Events made by cellClick bring their cell along, and their root is the table widget itself,
    // so no lookup is needed. Groups from a typed list have -1 for both and find their widget by
    // name.
    if (row == -1 && column == -1) {
        receiver = lookup(root, view, name, row, column);
        if (!m_Errors.isEmpty())
            return QEvent::None;
    } else {
        receiver = root;
    }
    if (!receiver) {
        // The root of the event may no longer be the window in front, so a name not found there is
        // tried once more in the view's current window.
        Shared<NWindow> const window = view->getCurrentWindowNode();
        if (window) {
            receiver = lookup(window->getMainWidget(), view, name, row, column);
            if (!m_Errors.isEmpty())
                return QEvent::None;
        }
    }
    if (!receiver) {
        playerError(view, QStringLiteral("widget \"%1\" for Mouse Sequence \"%2\" not found !").arg(name, group));
        return QEvent::None;
    }
    QString const widgetName = name;
    if (auto* itemView = qobject_cast<QAbstractItemView*>(receiver)) {
        // The point is computed while receiver is still the view, because cellPoint needs its
        // columns and rows. Mouse input belongs to the viewport, and x and y are in the viewport's
        // coordinates already.
        if (row != -1 || column != -1)
            cellPoint(itemView, action, row, column, x, y);
        if (itemView->viewport())
            receiver = itemView->viewport();
    }

    modifiers = Qt::NoModifier;
    if (isOneOf(action, {"1", "Left", "+"})) {
        button = Qt::LeftButton;
        return QEvent::MouseButtonPress;
    }
    if (isOneOf(action, {"CtrlLeft", "ControlLeft"})) {
        button = Qt::LeftButton;
        modifiers = Qt::ControlModifier;
        return QEvent::MouseButtonPress;
    }
    if (action == QLatin1String("ShiftLeft")) {
        button = Qt::LeftButton;
        modifiers = Qt::ShiftModifier;
        return QEvent::MouseButtonPress;
    }
    if (isOneOf(action, {"2", "Mid"})) {
        button = Qt::MiddleButton;
        return QEvent::MouseButtonPress;
    }
    if (isOneOf(action, {"3", "Right"})) {
        button = Qt::RightButton;
        return QEvent::MouseButtonPress;
    }
    if (isOneOf(action, {"Double-1", "DoubleLeft"})) {
        button = Qt::LeftButton;
        return QEvent::MouseButtonDblClick;
    }
    if (action == QLatin1String("Context")) {
        button = Qt::RightButton;
        return QEvent::ContextMenu;
    }
    if (isOneOf(action, {"CheckOn", "CheckOff", "CheckNULL"})) {
        auto* box = qobject_cast<QCheckBox*>(receiver);
        if (!box) {
            playerError(view, QStringLiteral("Widget '%1(%2)' is not a QCheckBox!")
                                  .arg(widgetName, QLatin1String(receiver->metaObject()->className())));
            return QEvent::None;
        }
        // A click cannot change a disabled box, so the step ends quietly, without an error.
        if (!box->isEnabled())
            return QEvent::None;
        if (action == QLatin1String("CheckNULL") && !box->isTristate()) {
            playerError(view, QStringLiteral("CheckNULL only works in TriState toggleType"));
            return QEvent::None;
        }
        Qt::CheckState const wanted = action == QLatin1String("CheckOn") ? Qt::Checked
            : action == QLatin1String("CheckOff")                       ? Qt::Unchecked
                                                                        : Qt::PartiallyChecked;
        // A click moves the box on to another state, so one that already has the wanted state must
        // not get any.
        if (box->checkState() == wanted)
            return QEvent::None;
        button = Qt::LeftButton;
        return QEvent::MouseButtonPress;
    }
    if (isOneOf(action, {"WheelDown", "WheelUp"})) {
        button = Qt::NoButton;
        return QEvent::Wheel;
    }
    if (action.startsWith(QLatin1String("Scroll"))) {
        auto* bar = qobject_cast<QScrollBar*>(receiver);
        if (!bar) {
            playerError(view, QStringLiteral("Widget '%1(%2)' is not a QScrollBar!")
                                  .arg(widgetName, QLatin1String(receiver->metaObject()->className())));
            return QEvent::None;
        }
        // The bar is set directly and no mouse event follows. With value 95, page step 10 and
        // maximum 100, PageDown gives 100. Up and PageUp need no lower limit, since setValue keeps
        // the value in range. A number is the new value itself, not a distance.
        QString const step = pattern.cap(4);
        int value;
        if (step == QLatin1String("Down"))
            value = qMin(bar->maximum(), bar->value() + bar->singleStep());
        else if (step == QLatin1String("PageDown"))
            value = qMin(bar->maximum(), bar->value() + bar->pageStep());
        else if (step == QLatin1String("Up"))
            value = bar->value() - bar->singleStep();
        else if (step == QLatin1String("PageUp"))
            value = bar->value() - bar->pageStep();
        else
            value = step.toInt();
        bar->setValue(value);
        return QEvent::None;
    }
    if (action.startsWith(QLatin1String("Move"))) {
        button = Qt::NoButton;
        return QEvent::MouseMove;
    }
    playerError(view, QStringLiteral("event \"%1\" for Mouse Sequence \"%2\" not known,\r\n valid are 1 or Left, 2 orMid, "
                                     "3 or Right, +, Double-1 or DoubleLeft, Scroll[Down, PageDown, Up, PageUp] !")
                          .arg(action, group));
    return QEvent::None;
}

// Builds the events of one step and leaves the posting and deleting of them to
// handleKeyOrMouseEvent. False means that the event has been removed from the queue because of an
// error.
bool QAEventPlayer::handleMouseSequence(QWidget* /*focus*/, bool& finished, QWidget* root, View* view,
                                        QString const& group, QWidget*& receiver, QAKeyOrMouseEvent* event,
                                        QEvent::Type& type, int& interval, QEvent*& mainEvent, QEvent*& leadInEvent,
                                        QEvent*& followUpEvent, bool& post)
{
    Qt::MouseButton button = Qt::NoButton;
    Qt::KeyboardModifiers modifiers;
    int x, y;
    QString action;
    // The parentheses are cut off first: "(1->okButton)" is parsed as "1->okButton".
    type = parseMouseSequence(root, view, group.mid(1, group.size() - 2), receiver, button, modifiers, x, y,
                              event->row, event->column, action);
    if (!m_Errors.isEmpty()) {
        removeFirstEvent();
        return false;
    }
    if (type == QEvent::None) {
        finished = true;
        post = false;
        return true;
    }
    // One coordinate is enough, because a Qt table asked for row -1 sets only x.
    bool const cell = x != -1 || y != -1;
    QPoint position;
    QPoint global;
    if (cell) {
        // The receiver may change here to the widget that really lies at the point, such as an
        // editor open in the cell.
        receiver = computeWTablePos(receiver, x, y, position, global);
    } else {
        position = clickPoint(receiver);
        global = receiver->mapToGlobal(position);
    }
    // The pointer moves before any event is delivered, so that handlers which ask QCursor for its
    // position find the point of the click.
    QCursor::setPos(global);

    auto mouse = [&](QEvent::Type kind, Qt::MouseButton which, Qt::KeyboardModifiers state) {
        return new QMouseEvent(kind, position, global, which, which, state);
    };
    finished = true;
    // Press and release are two steps with the event's interval between them. The first leaves the
    // event unfinished with mouseStep 2; the next tick comes back here, sends the release and
    // resets the step. The group is parsed anew each time, so the release uses the position that
    // holds by then.
    if (action == QLatin1String("+")) {
        if (event->mouseStep == 2) {
            mainEvent = mouse(QEvent::MouseButtonRelease, button, modifiers);
            type = QEvent::MouseButtonRelease;
            event->mouseStep = 0;
        } else {
            mainEvent = mouse(QEvent::MouseButtonPress, button, modifiers);
            finished = false;
            event->mouseStep = 2;
        }
        interval = event->interval;
    } else if (type == QEvent::MouseButtonPress) {
        // Unlike "+", a plain click posts press and release in the same step, one right after the
        // other.
        mainEvent = mouse(QEvent::MouseButtonPress, button, modifiers);
        followUpEvent = mouse(QEvent::MouseButtonRelease, button, modifiers);
        interval = event->interval;
    } else if (type == QEvent::MouseButtonDblClick) {
        leadInEvent = mouse(QEvent::MouseButtonPress, button, modifiers);
        mainEvent = mouse(QEvent::MouseButtonDblClick, button, modifiers);
        interval = event->interval;
    } else if (type == QEvent::ContextMenu) {
        // Neither this branch nor the move sets interval, so the caller's default of 300 stays as
        // the pause.
        leadInEvent = mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::NoModifier);
        mainEvent = new QContextMenuEvent(cell ? QContextMenuEvent::Other : QContextMenuEvent::Keyboard, position,
                                          global);
    } else if (type == QEvent::MouseMove) {
        mainEvent = new QMouseEvent(QEvent::MouseMove, position, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    } else if (type == QEvent::Wheel) {
        // The main node can be used unchecked: without one, parseMouseSequence returns None and
        // the step has ended above.
        QWidget* const uiWidget = view->getMainNode()->getMainWidget();
        if (uiWidget && uiWidget->property("QA_NATIVE_WHEEL").toBool()) {
            // A native wheel turn reaches the widget under the pointer,
            // which was moved there above.
            bool const down = group.toUpper().contains(QLatin1String("WHEELDOWN"));
            runSim(event, receiver, QEvent::Wheel,
                   QStringLiteral("wheelsim %1 1").arg(down ? QLatin1String("down") : QLatin1String("up")));
            if (!m_Errors.isEmpty()) {
                removeFirstEvent();
                return false;
            }
            interval = event->interval;
            // The turn was made outside Qt's event queue, so there is nothing left to post.
            post = false;
            return true;
        }
        // Qt counts wheel angles in eighths of a degree; 120 is one notch of 15 degrees, and a
        // negative value turns towards the user. The Enter event goes first, so the widget has
        // been entered before it is scrolled.
        int const delta = group.toUpper().contains(QLatin1String("WHEELDOWN")) ? -120 : 120;
        leadInEvent = new QEvent(QEvent::Enter);
        mainEvent = new QWheelEvent(QPointF(position), QPointF(global), QPoint(), QPoint(0, delta), Qt::NoButton,
                                    Qt::NoModifier, Qt::NoScrollPhase, false);
        interval = event->interval;
    }
    post = true;
    return true;
}

void QAEventPlayer::clickOnWidget(QWidget* widget, QPoint const& position)
{
    // This goes past the player's queue: QTest sends press and release itself, with a delay of 200
    // ms.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, position, 200);
}

// A viewport of a Qt table or tree is measured exactly: the click lands on
// the point asked for. Anything else only says which widget is meant, and
// gets its middle. A widget without a parent has nothing to measure against
// but itself, so the point is taken in its own coordinates.
QWidget* QAEventPlayer::computeWTablePos(QWidget* widget, int x, int y, QPoint& position, QPoint& globalPosition)
{
    position = QPoint(x, y);
    QWidget* parent = widget->parentWidget();
    // A null parent passes the cast as null, so a widget without a parent is simply not exact.
    auto* itemView = qobject_cast<QAbstractItemView*>(parent);
    bool const exact = itemView && itemView->viewport() == widget
        && (qobject_cast<QTableView*>(parent) || qobject_cast<QTreeView*>(parent));
    globalPosition = exact || !parent ? widget->mapToGlobal(position) : parent->mapToGlobal(position);
    // Finds the topmost widget of the application at that point. If there is none, for example off
    // the screen, the widget passed in stays the receiver with the point as given.
    QWidget* receiver = QApplication::widgetAt(globalPosition);
    if (!receiver)
        return widget;
    // In the exact case the point is converted to the widget found. Point (30,50) in a viewport at
    // global (100,200) is global (130,250); an editor starting at (120,240) gets (10,10).
    // Otherwise a receiver of 80 by 20 gets (40,10).
    position = exact ? receiver->mapFromGlobal(globalPosition) : QPoint(receiver->width() / 2, receiver->height() / 2);
    return receiver;
}

namespace {

// The group aimed at a cell; a pause between press and release longer
// than half a second would read as a held button. A table without a
// widget leaves the event without a root, which fails when it plays.
QAKeyOrMouseEvent* cellClick(View* view, int delay, TablePrivate const* table, QString const& mouseSequence, int row,
                             int column)
{
    QWidget* widget = table ? table->getWidget() : nullptr;
    // The parentheses are needed: handleKeyOrMouseEvent knows a mouse group by them. "1" on a
    // table named list becomes "(1->list)".
    QString const name = QStringLiteral("(%1->%2)").arg(mouseSequence, widget ? widget->objectName() : QString());
    // A delay of 2000 gives an interval of 500. One of 200 stays 200, which handleKeyOrMouseEvent
    // shortens to no pause at all.
    auto* event = new QAKeyOrMouseEvent(view, delay, name, widget, qMin(delay, 500));
    // With a row or column set, parseMouseSequence takes the root widget as the receiver and does
    // not look up the name.
    event->row = row;
    event->column = column;
    return event;
}

} // namespace

// Queues one click as a list of its own, so the event carries both the start and the stop text.
// Nothing is created when the view is refused.
void QAEventPlayer::addClickTableCell(View* view, int delay, TablePrivate const* table, QString const& mouseSequence,
                                      int row, int column)
{
    if (!checkView(view))
        return;
    QAKeyOrMouseEvent* event = cellClick(view, delay, table, mouseSequence, row, column);
    // Both texts must be set before the event is queued, since playing may start from there and
    // reads them.
    event->startInfo = QStringLiteral("started playing '%1' in row:%2, col:%3").arg(event->name).arg(row).arg(column);
    event->stopInfo = QStringLiteral("stopped playing '%1' in row:%2, col:%3").arg(event->name).arg(row).arg(column);
    appendAndCheckPlaying(event);
}

void QAEventPlayer::addClickMatrixCell(View* view, int delay, TablePrivate const* matrix, QString const& mouseSequence,
                                       int row)
{
    if (!checkView(view))
        return;
    // Column -1 makes cellPoint aim at half the width of the first column, so only the row picks
    // the place.
    QAKeyOrMouseEvent* event = cellClick(view, delay, matrix, mouseSequence, row, -1);
    event->startInfo = QStringLiteral("started playing '%1'").arg(event->name);
    event->stopInfo = QStringLiteral("stopped playing '%1'").arg(event->name);
    appendAndCheckPlaying(event);
}
