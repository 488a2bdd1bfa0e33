/*
 * Shows a table's rows as a flow of pictures and turns keys, wheel turns and clicks into names of
 * navigation actions. Input only asks: a name such as "nextrow" goes to executeNavigationAction,
 * and setCurrentRow later moves the centre. Model signals take the other path, where rowsInserted
 * makes empty slides and dataChanged fills them from the rows the model holds. Whatever needs the
 * table reaches it through m_strategy, so after detach those paths return early.
 */
#include "view/tables/wpictureflow.h"

#include "controller/session/controllerui.h"
#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "view/actions/actionmanager.h"
#include "view/actions/actionnode.h"
#include "view/tables/ntable.h"
#include "view/tables/tableprivatepictureflow.h"
#include "view/tables/wtablemodel.h"
#include "view/windows/nwindow.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTimerEvent>
#include <QWheelEvent>

namespace {

// A notch of the wheel waits this long for the next before it moves.
int const WheelDelay = 100;

} // namespace

WPictureFlow::WPictureFlow(QWidget* parent, TablePrivatePictureFlow* strategy)
    : PictureFlow(parent)
    , AbstractTableView(strategy)
{
    if (NTable* const t = table())
        setObjectName(t->getExplicitName() + QLatin1String("_PictureFlow"));
    if (WTableModel* const model = strategy ? strategy->getModel() : nullptr) {
        connect(model, &QAbstractItemModel::dataChanged, this, &WPictureFlow::dataChanged);
        connect(model, &QAbstractItemModel::rowsInserted, this, &WPictureFlow::rowsInserted);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &WPictureFlow::rowsRemoved);
        connect(model, &QAbstractItemModel::modelReset, this, &WPictureFlow::modelReset);
    }
    // A centre change that comes before the first setCurrentRow is still reported to the table
    // through this connection.
    connect(this, &PictureFlow::centerIndexChanged, this, &WPictureFlow::indexChanged);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
}

WPictureFlow::~WPictureFlow()
{
    // Detaching a second time does no harm: table() is null by then, so no timer manager is looked
    // up.
    detach();
}

void WPictureFlow::detach()
{
    // The table has to be fetched before m_strategy is cleared below, as table() goes through it
    // and the wheel timer could not be stopped afterwards.
    NTable* const t = table();
    View* const view = t ? t->getView() : nullptr;
    if (view && view->getTimerManager())
        view->getTimerManager()->killTimer(m_wheelTimer, __FILE__, __LINE__);
    m_wheelTimer = 0;
    m_strategy = nullptr;
    m_table.reset();
}

NTable* WPictureFlow::table() const
{
    return m_strategy ? m_strategy->getTable().data() : nullptr;
}

// ---- Slides ---------------------------------------------------------------------------------

void WPictureFlow::rowsInserted(QModelIndex const&, int, int)
{
    NTable* const t = table();
    WTableModel* const model = m_strategy ? m_strategy->getModel() : nullptr;
    if (!t || !model)
        return;
    // One slide per runtime row; the model counts them all, though it holds
    // only the buffered ones.
    addEmptySlides(qMin(model->getVMRowCount(), t->getSize()) - slideCount());
}

void WPictureFlow::rowsRemoved(QModelIndex const&, int, int) {}

void WPictureFlow::modelReset() {}

// Takes a row of the model, not of the table: getVMRow turns it into the runtime row, which is the
// slide's number. With the model's row 0 holding runtime row 40, slide 40 gets the picture.
void WPictureFlow::refreshSlide(int qtRow)
{
    WTableModel* const model = m_strategy ? m_strategy->getModel() : nullptr;
    if (!model)
        return;
    QModelIndex const index = model->index(qtRow, 0);
    WTableItem* const item = model->getItem(index);
    if (!item)
        return;
    int const row = model->getVMRow(index);
    if (item->isDecorationPixmap())
        setSlide(row, item->getPixmap());
    else
        setSlide(row, item->getImage());
}

void WPictureFlow::dataChanged(QModelIndex const& topLeft, QModelIndex const& bottomRight)
{
    if (!topLeft.isValid() || !bottomRight.isValid())
        return;
    // The bottom row of the range is included, and the columns are ignored because a slide shows
    // column 0 only.
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
        refreshSlide(row);
}

void WPictureFlow::rebuild()
{
    NTable* const t = table();
    WTableModel* const model = m_strategy ? m_strategy->getModel() : nullptr;
    if (!t || !model)
        return;
    // Slides are cleared first so that slideCount() no longer counts the old ones when
    // rowsInserted works out how many to add. The arguments passed to it are dummies, which it
    // ignores.
    clear();
    rowsInserted(QModelIndex(), 0, 0);
    for (int row = 0, rows = model->rowCount(); row < rows; ++row)
        refreshSlide(row);
    m_jumpNext = true;
    setCurrentRow(t->getAUICurrentRow());
}

// ---- Current row ----------------------------------------------------------------------------

void WPictureFlow::setCurrentRow(int row)
{
    // Set before the centre moves, since the centerIndexChanged that a move may emit leads to
    // indexChanged, which would send the row back to the table as a new request.
    m_reportingStopped = true;
    if (m_jumpNext) {
        m_jumpNext = false;
        setCenterIndex(row);
    }
    showSlide(row);
}

void WPictureFlow::indexChanged(int row)
{
    if (m_reportingStopped)
        return;
    if (NTable* const t = table())
        t->changeCurrentRow(row, false, Qt::NoModifier);
}

// ---- Navigation -----------------------------------------------------------------------------

void WPictureFlow::executeNavigationAction(QString const& name)
{
    NTable* const t = table();
    View* const view = t ? t->getView() : nullptr;
    if (!view || name.isEmpty())
        return;
    ActionManager* const actions = view->getActionManager();
    Shared<NWindow> const window = t->getOwnWindow();
    // The table's own action comes first: for a table named "tab", "tab.nextrow" is tried and then
    // plain "nextrow".
    Shared<ActionNode> action = actions->getActionNodeByNameAndWindow(t->getAUITabName() + QLatin1Char('.') + name,
                                                                      window);
    if (!action)
        action = actions->getActionNodeByNameAndWindow(name, window);
    if (action)
        action->perform();
}

void WPictureFlow::keyPressEvent(QKeyEvent* event)
{
    NTable* const t = table();
    View* const view = t ? t->getView() : nullptr;
    // The interface's action keys have priority; a key taken there does not navigate as well.
    if (!view || view->getControllerUI()->checkForActionKey(event))
        return;
    // Only Ctrl on its own selects paging. Ctrl with Shift compares unequal and moves by one row.
    bool const control = event->modifiers() == Qt::ControlModifier;
    QString name;
    if (event->key() == Qt::Key_Right)
        name = control ? QStringLiteral("nextpage") : QStringLiteral("nextrow");
    else if (event->key() == Qt::Key_Left)
        name = control ? QStringLiteral("prevpage") : QStringLiteral("prevrow");
    // For any key other than Left and Right the name is still empty, and the call does nothing.
    executeNavigationAction(name);
}

void WPictureFlow::wheelEvent(QWheelEvent* event)
{
    // Accepted even when nothing can be done with it, so that the turn does not pass on to a
    // parent widget and scroll that.
    event->accept();
    NTable* const t = table();
    View* const view = t ? t->getView() : nullptr;
    TimerManager* const timers = view ? view->getTimerManager() : nullptr;
    if (!timers)
        return;
    m_wheelSum += event->angleDelta().y();
    // Each wheel event restarts the wait, so the delay counts from the last one.
    timers->killTimer(m_wheelTimer, __FILE__, __LINE__);
    // With the usual 120 units to a notch, one notch stays below 121 and waits for the timer,
    // while a second one within the delay makes 240 and moves at once.
    if (qAbs(m_wheelSum) >= 121)
        handleWheel();
    else
        m_wheelTimer = timers->startTimer(this, WheelDelay, __FILE__, __LINE__);
}

// The whole sum is spent on a single step: -240 moves one row forward, just as -120 does. Clearing
// it first lets the next turn start from zero.
void WPictureFlow::handleWheel()
{
    QString const name = m_wheelSum < 0 ? QStringLiteral("nextrow") : QStringLiteral("prevrow");
    m_wheelSum = 0;
    executeNavigationAction(name);
}

void WPictureFlow::timerEvent(QTimerEvent* event)
{
    // Timers that are not the wheel's belong to the base class and have to reach it.
    if (m_wheelTimer == 0 || event->timerId() != m_wheelTimer) {
        PictureFlow::timerEvent(event);
        return;
    }
    NTable* const t = table();
    View* const view = t ? t->getView() : nullptr;
    // Stopped before the move, so that one pause of the wheel gives one step.
    if (view && view->getTimerManager())
        view->getTimerManager()->killTimer(m_wheelTimer, __FILE__, __LINE__);
    m_wheelTimer = 0;
    handleWheel();
}

QString WPictureFlow::zoneAction(int x) const
{
    // The centre slide is taken to lie in the middle of the widget. At a width of 500 and a slide
    // width of 180, x above 340 is right of it, x below 160 is left of it, and 160 to 340 is on
    // it.
    int const slide = slideSize().width();
    if (x > (width() + slide) / 2)
        return QStringLiteral("nextrow");
    if (x < (width() - slide) / 2)
        return QStringLiteral("prevrow");
    return QString();
}

void WPictureFlow::mousePressEvent(QMouseEvent* event)
{
    NTable* const t = table();
    if (!t || t->checkCtrlRightClick(this, event))
        return;
    QString const name = zoneAction(event->x());
    // A click on the centre slide asks for the cell that is already current, so the row stays.
    if (name.isEmpty())
        t->changeCellRequest(t->getAUICurrentRow(), t->getAUICurrentColumn(), -1);
    else
        executeNavigationAction(name);
}

void WPictureFlow::mouseDoubleClickEvent(QMouseEvent* event)
{
    NTable* const t = table();
    if (!t)
        return;
    // Qt sends a press before the double click, so two quick clicks beside the centre ask for two
    // steps. On the centre slide the table's double-click action runs, or "accept" when it has
    // none.
    QString name = zoneAction(event->x());
    if (name.isEmpty())
        name = t->isAUIDoubleClickUsed() ? t->getAUIDoubleClick() : QStringLiteral("accept");
    executeNavigationAction(name);
}

void WPictureFlow::resizeEvent(QResizeEvent* event)
{
    // The shorter side decides, so the slide fits both ways: 400 by 200 gives m = 200 and a slide
    // of 120 by 150. Multiplying before dividing keeps the integer rounding small.
    int const m = qMin(event->size().width(), event->size().height());
    setSlideSize(QSize(3 * m / 5, 3 * m / 4));
    PictureFlow::resizeEvent(event);
}

#include "moc_wpictureflow.cpp"
