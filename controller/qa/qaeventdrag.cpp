// Drags and the native wheel. Qt's drag loop and a header's resize and move
// react only to input that comes from the window system, so these gestures
// are played by outside simulator programs ("dndsim", "wheelsim", found on
// PATH) while the player keeps their event at the head of the queue until
// the simulator has ended and its effect has arrived.
#include "controller/qa/qaeventplayer.h"

#include "controller/session/auiconnection.h"
#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/globals.h"
#include "exe-monitor/foundation/qaeventpairs.h"
#include "view/tables/abstractitemview.h"
#include "view/tables/ntable.h"
#include "view/tables/tableprivate.h"
#include "view/tables/wheaderview.h"
#include "view/tables/wtablemodel.h"
#include "view/tables/wtableview.h"
#include "view/tables/wtreeview.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>

namespace {

QString const DragSimulator = QStringLiteral("dndsim");
QString const WheelSimulator = QStringLiteral("wheelsim");

// The View's own drag (one the runtime was asked about) still runs.
bool dragInProgress(View const* view)
{
    return view && view->getDragNode();
}

Shared<NTable> tableOf(TablePrivate* strategy)
{
    return strategy ? strategy->getTable() : Shared<NTable>();
}

// The program part of a command text: the one named in errors.
QString programOf(QString const& command)
{
    return command.section(QLatin1Char(' '), 0, 0);
}

} // namespace

// ---- Events ----------------------------------------------------------------------

QADragDropEvent::QADragDropEvent(View* view, int delay, TablePrivate* sourceTable, int sourceRow, int sourceColumn,
                                 TablePrivate* targetTable, int targetRow, int targetColumn, int type)
    : QAEvent(type, view, delay,
              QStringLiteral("(1->%1)").arg(sourceTable && sourceTable->getWidget() ? sourceTable->getWidget()->objectName()
                                                                                  : QString()))
    , sourceTable(sourceTable)
    , sourceRow(sourceRow)
    , sourceColumn(sourceColumn)
    , targetTable(targetTable)
    , targetRow(targetRow)
    , targetColumn(targetColumn)
    , m_sourceNode(tableOf(sourceTable))
    , m_targetNode(tableOf(targetTable))
{
}

// A simulator that still runs is not killed under the user's pointer: it
// goes once it has ended.
QADragDropEvent::~QADragDropEvent()
{
    if (!simulator)
        return;
    if (state & Running) {
        QObject::disconnect(simulator, nullptr, QAEventPlayer::existing(), nullptr);
        QObject::connect(simulator, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), simulator,
                         &QObject::deleteLater);
        QObject::connect(simulator, &QProcess::errorOccurred, simulator, &QObject::deleteLater);
    } else {
        delete simulator;
    }
}

// A table node drops its strategy when it goes (or changes its kind of
// view); the node itself is held, so the comparison is safe.
bool QADragDropEvent::tablesAlive() const
{
    return m_sourceNode && m_targetNode && m_sourceNode->getPrivate() == sourceTable
        && m_targetNode->getPrivate() == targetTable;
}

QADragResizeColumnEvent::QADragResizeColumnEvent(View* view, int delay, TablePrivate* table, int column, int newWidth)
    : QADragDropEvent(view, delay, table, -1, column, table, -1, column, DragResizeColumn)
    , newWidth(newWidth)
{
}

QADragMoveColumnEvent::QADragMoveColumnEvent(View* view, int delay, TablePrivate* table, int column,
                                             int targetPosition)
    : QADragDropEvent(view, delay, table, -1, column, table, -1, column, DragMoveColumn)
    , targetPosition(targetPosition)
{
}

QAExternalEvent::QAExternalEvent(View* view, QString const& name, QEvent::Type expectedType, QAEventPlayer* player,
                                 QWidget* target, QProcess* process, QString const& command)
    : QAEvent(External, view, 0, name)
    , expectedType(expectedType)
    , player(player)
    , target(target)
    , process(process)
    , command(command)
{
    if (target)
        target->installEventFilter(player);
}

// A simulator that hangs is ended with its event (after the time-out).
QAExternalEvent::~QAExternalEvent()
{
    if (target)
        target->removeEventFilter(player);
    if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(1000);
    }
    delete process;
}

// ---- Builders ----------------------------------------------------------------------

void QAEventPlayer::addDragTableCell(View* view, int delay, TablePrivate* sourceTable, int sourceRow,
                                     int sourceColumn, TablePrivate* targetTable, int targetRow, int targetColumn)
{
    if (checkView(view))
        appendAndCheckPlaying(new QADragDropEvent(view, delay, sourceTable, sourceRow, sourceColumn, targetTable,
                                                  targetRow, targetColumn));
}

void QAEventPlayer::addResizeTableColumn(View* view, int delay, TablePrivate* table, int column, int newWidth)
{
    if (checkView(view))
        appendAndCheckPlaying(new QADragResizeColumnEvent(view, delay, table, column, newWidth));
}

void QAEventPlayer::addMoveTableColumn(View* view, int delay, TablePrivate* table, int column, int targetPosition)
{
    if (checkView(view))
        appendAndCheckPlaying(new QADragMoveColumnEvent(view, delay, table, column, targetPosition));
}

// ---- Drags --------------------------------------------------------------------------

bool QAEventPlayer::handleDragDropEvent(QADragDropEvent* event)
{
    View* const view = event->view;
    if (!event->tablesAlive()) {
        playerError(view, QStringLiteral("drag table or drop table died already"));
        return true;
    }
    if (event->state & QADragDropEvent::Finished)
        return true;
    if (event->state & QADragDropEvent::Running) {
        if (!(event->state & QADragDropEvent::FinishDeferred) || dragInProgress(view))
            return false;
        setDnDFinished();
        return true;
    }
    QPoint start;
    QPoint end;
    bool done = true;
    bool found = false;
    if (event->type == QAEvent::DragDrop)
        found = computeDragDropParams(event, start, end);
    else if (event->type == QAEvent::DragMoveColumn)
        found = computeMoveColumnParams(static_cast<QADragMoveColumnEvent*>(event), start, end, done);
    else if (event->type == QAEvent::DragResizeColumn)
        found = computeResizeColumnParams(static_cast<QADragResizeColumnEvent*>(event), start, end, done);
    if (!found)
        return done;
    if (refusedInReplay(view, DragSimulator))
        return true;

    QString const command = QStringLiteral("%1 -t %2 %3 %4 %5 %6")
                                .arg(DragSimulator)
                                .arg(m_DragReleaseDelay)
                                .arg(start.x())
                                .arg(start.y())
                                .arg(end.x())
                                .arg(end.y());
    qaTrace(QStringLiteral("QAEventPlayer::handleDragDropEvent %1").arg(command));
    auto* process = new QProcess;
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &QAEventPlayer::dragDropFinished);
    connect(process, &QProcess::errorOccurred, this, &QAEventPlayer::dragDropError);
    connect(process, &QProcess::readyReadStandardOutput, this, &QAEventPlayer::debugDndSimStd);
    connect(process, &QProcess::readyReadStandardError, this, &QAEventPlayer::debugDndSimErr);
    // Kept and marked first: a start that fails reports back at once.
    event->simulator = process;
    event->state |= QADragDropEvent::Running;
    QStringList arguments = QProcess::splitCommand(command);
    QString const program = arguments.takeFirst();
    process->start(program, arguments, QIODevice::ReadWrite);
    return false;
}

// A cell is found as a mouse group on the table's widget finds it.
bool QAEventPlayer::computeDragDropParams(QADragDropEvent* event, QPoint& start, QPoint& end)
{
    auto cellPoint = [&](TablePrivate* table, int row, int column, QPoint& global) {
        QWidget* const widget = table->getWidget();
        QWidget* receiver = nullptr;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        int x, y;
        QString action;
        parseMouseSequence(widget, event->view, QStringLiteral("1->%1").arg(widget ? widget->objectName() : QString()),
                           receiver, button, modifiers, x, y, row, column, action);
        if (!m_Errors.isEmpty() || !receiver)
            return false;
        QPoint position;
        computeWTablePos(receiver, x, y, position, global);
        return true;
    };
    if (!cellPoint(event->sourceTable, event->sourceRow, event->sourceColumn, start))
        return false;
    QCursor::setPos(start);
    return cellPoint(event->targetTable, event->targetRow, event->targetColumn, end);
}

// The header's middle row, in global coordinates.
static int headerMiddleY(WHeaderView* header)
{
    return header->mapToGlobal(QPoint((header->width() - 1) / 2, (header->height() - 1) / 2)).y();
}

// Positions in a header's viewport are mapped through the item view that
// holds the header.
static int globalX(WHeaderView* header, int x)
{
    QWidget* const holder = header->parentWidget() ? header->parentWidget() : header;
    return holder->mapToGlobal(QPoint(x, 0)).x();
}

bool QAEventPlayer::computeMoveColumnParams(QADragMoveColumnEvent* event, QPoint& start, QPoint& end, bool& done)
{
    done = true;
    WHeaderView* const header = event->sourceTable->getHorizontalHeader();
    WHeaderView* const sourceHeader = getHdrForColumn(event->sourceTable, event->sourceColumn, event->view);
    int const targetColumn = header ? header->logicalIndex(event->targetPosition) : -1;
    WHeaderView* const targetHeader = getHdrForColumn(event->sourceTable, targetColumn, event->view);
    if (!sourceHeader && !targetHeader)
        return false;
    if (sourceHeader != targetHeader) {
        playerError(event->view, QStringLiteral("start header!=dest header"));
        return false;
    }
    int const y = headerMiddleY(sourceHeader);
    int const sp = sourceHeader->sectionViewportPosition(event->sourceColumn);
    int const ss = sourceHeader->sectionSize(event->sourceColumn);
    int const dp = sourceHeader->sectionViewportPosition(targetColumn);
    int const ds = sourceHeader->sectionSize(targetColumn);
    int const sourceX = sp + ss / 2;
    // Far enough into the target that Qt drops the section behind it when
    // moving right, before it when moving left.
    int const targetX = sourceHeader->getSectionPosition(targetColumn) > sourceX ? dp + ds / 4 + ss / 2
                                                                                   : dp + ds - (ds / 4 + ss / 2);
    start = QPoint(globalX(sourceHeader, sourceX), y);
    end = QPoint(globalX(sourceHeader, targetX), y);
    postMouseMoveEvent(start);
    return true;
}

// The style decides how wide the grip at a section's edge is: the pointer
// goes over the edge one pixel per tick until the header shows the resize
// cursor.
bool QAEventPlayer::computeResizeColumnParams(QADragResizeColumnEvent* event, QPoint& start, QPoint& end, bool& done)
{
    done = true;
    WHeaderView* const header = getHdrForColumn(event->sourceTable, event->sourceColumn, event->view);
    if (!header)
        return false;
    int const y = headerMiddleY(header);
    int const left = globalX(header, header->sectionViewportPosition(event->sourceColumn));
    int const right = left + header->sectionSize(event->sourceColumn);
    if (event->probeX == -1000) {
        event->probeX = right - 2;
        postMouseMoveEvent(QPoint(event->probeX, y));
        done = false;
        return false;
    }
    if (header->viewport()->cursor().shape() == Qt::SplitHCursor) {
        start = QPoint(event->probeX, y);
        end = QPoint(event->probeX + left + event->newWidth - right, y);
        return true;
    }
    if (++event->probeX <= right + 3) {
        postMouseMoveEvent(QPoint(event->probeX, y));
        done = false;
        return false;
    }
    playerError(event->view, QStringLiteral("did not find ResizeHandle in TableColumn"));
    return false;
}

// A table with frozen columns shows each column in one of its parts, each
// part with a header of its own.
WHeaderView* QAEventPlayer::getHdrForColumn(TablePrivate* table, int column, View* view)
{
    QAbstractItemView* shown = nullptr;
    if (table && table->isItemView()) {
        auto* const strategy = static_cast<TablePrivateItemView*>(table);
        QModelIndex const index = table->getModel()->indexForVMRow(0, column);
        if (auto* itemView = dynamic_cast<AbstractItemView*>(strategy->getItemView()))
            shown = itemView->getQAIVForIndex(index);
    }
    WHeaderView* header = nullptr;
    if (auto* tableView = qobject_cast<WTableView*>(shown))
        header = qobject_cast<WHeaderView*>(tableView->horizontalHeader());
    else if (auto* treeView = qobject_cast<WTreeView*>(shown))
        header = qobject_cast<WHeaderView*>(treeView->header());
    else {
        playerError(view, QStringLiteral("invalid table argument in ResizeTableColumn"));
        return nullptr;
    }
    // A column the header does not have has no place to drag to.
    return header && column >= 0 && column < header->count() ? header : nullptr;
}

void QAEventPlayer::postMouseMoveEvent(QPoint const& global)
{
    QCursor::setPos(global);
    QWidget* const widget = QApplication::widgetAt(global);
    if (!widget)
        return;
    auto* move =
        new QMouseEvent(QEvent::MouseMove, widget->mapFromGlobal(global), global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QAEventPairs::add(widget, move);
    QCoreApplication::postEvent(widget, move);
}

// While the View's drag still runs after the simulator ended (the drop is
// being answered), the player looks again in 500 ms.
void QAEventPlayer::setDnDFinished()
{
    QADragDropEvent* const event = firstDragEvent();
    if (!event)
        return;
    TimerManager* const timers = event->view ? event->view->getTimerManager() : nullptr;
    if (timers && dragInProgress(event->view)) {
        killPendingTick();
        m_View = event->view;
        m_TimerId = timers->startTimer(this, 500, __FILE__, __LINE__);
        event->state |= QADragDropEvent::FinishDeferred;
    } else {
        event->state = QADragDropEvent::Finished;
    }
}

QADragDropEvent* QAEventPlayer::firstDragEvent() const
{
    for (QAEvent* event : m_Events) {
        if (event->isDragAndDropEvent())
            return static_cast<QADragDropEvent*>(event);
    }
    return nullptr;
}

void QAEventPlayer::dragDropFinished(int, QProcess::ExitStatus)
{
    setDnDFinished();
}

void QAEventPlayer::dragDropError(QProcess::ProcessError)
{
    if (QADragDropEvent* const event = firstDragEvent())
        playerError(event->view, QStringLiteral("Could not invoke dndsim emulator"));
    setDnDFinished();
}

// The simulators' output is of no use to the player; it is read so that a
// chatty one does not block on a full pipe.
void QAEventPlayer::debugDndSimStd()
{
    if (auto* process = qobject_cast<QProcess*>(sender()))
        process->readAllStandardOutput();
}

void QAEventPlayer::debugDndSimErr()
{
    if (auto* process = qobject_cast<QProcess*>(sender()))
        process->readAllStandardError();
}

// ---- Outside simulators --------------------------------------------------------------

bool QAEventPlayer::refusedInReplay(View* view, QString const& program)
{
    AUIConnection* const connection = view ? view->getConnection() : nullptr;
    if (!connection || !connection->isReplay())
        return false;
    playerError(view, QStringLiteral("Simulator %1 not executed while a protocol log is replayed").arg(program));
    return true;
}

void QAEventPlayer::runSim(QAEvent* event, QWidget* widget, QEvent::Type expectedType, QString const& command)
{
    if (refusedInReplay(event->view, programOf(command)))
        return;
    auto* process = new QProcess;
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &QAEventPlayer::externalFinished);
    connect(process, &QProcess::errorOccurred, this, &QAEventPlayer::externalError);
    connect(process, &QProcess::readyReadStandardOutput, this, &QAEventPlayer::debugDndSimStd);
    connect(process, &QProcess::readyReadStandardError, this, &QAEventPlayer::debugDndSimErr);
    auto* external = new QAExternalEvent(event->view, event->name, expectedType, this, widget, process, command);
    m_Events.insert(qMin(1, m_Events.size()), external);
    qaTrace(QStringLiteral("QAEventPlayer::runSim %1").arg(command));
    QStringList arguments = QProcess::splitCommand(command);
    QString const program = arguments.takeFirst();
    process->start(program, arguments, QIODevice::ReadWrite);
}

bool QAEventPlayer::handleExternalEvent(QAExternalEvent* event)
{
    if (event->state == (QAExternalEvent::ProcessEnded | QAExternalEvent::ExpectedEventArrived))
        return true;
    if (++event->polls < 101)
        return false;
    playerError(event->view, QStringLiteral("timeout for external simulator command '%1'").arg(event->command));
    return true;
}

QAExternalEvent* QAEventPlayer::firstExternalEvent() const
{
    for (QAEvent* event : m_Events) {
        if (event->isExternalEvent())
            return static_cast<QAExternalEvent*>(event);
    }
    return nullptr;
}

void QAEventPlayer::externalFinished(int, QProcess::ExitStatus)
{
    if (QAExternalEvent* const event = firstExternalEvent())
        event->state = (event->state & ~3) | QAExternalEvent::ProcessEnded;
}

void QAEventPlayer::externalError(QProcess::ProcessError)
{
    if (QAExternalEvent* const event = firstExternalEvent())
        playerError(event->view, QStringLiteral("Could not invoke simulator command '%1'").arg(event->command));
    externalFinished(0, QProcess::NormalExit);
}

// Only watches: the target still gets every event.
bool QAEventPlayer::eventFilter(QObject* watched, QEvent* event)
{
    QAExternalEvent* const external = firstExternalEvent();
    if (external && external->target == watched && event->type() == external->expectedType) {
        qDebug("event arrived");
        external->state |= QAExternalEvent::ExpectedEventArrived;
    }
    return false;
}
