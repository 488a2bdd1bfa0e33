// What the item views do with the mouse beside Qt's own handling: the cell
// under the mouse (the start cell of a drag, the cell of delegates that show
// something under the mouse), the press kept for the cell editors, the wheel
// over the runtime's rows, and the editors the views open themselves,
// outside Qt's edit triggers.
#include "view/tables/abstractitemview.h"

#include "controller/session/view.h"
#include "exe-monitor/foundation/globals.h"
#include "view/tables/ntable.h"
#include "view/tables/tableprivate.h"
#include "view/tables/witemdelegate.h"
#include "view/tables/wtablemodel.h"
#include "view/tree/viewlogging.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDebug>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

bool isCell(QModelIndex const& index)
{
    return index.row() >= 0 && index.column() >= 0 && index.model();
}

// A copy of a mouse event of the view for a cell editor, at the same
// global point.
void sendMouseToEditorAlone(QWidget* editor, QMouseEvent const* event)
{
    QMouseEvent copy(event->type(), editor->mapFromGlobal(event->globalPos()), event->screenPos(), event->button(),
                     event->buttons(), event->modifiers());
    sendToEditorAlone(editor, editor, &copy);
}

} // namespace

bool sendToEditorAlone(QWidget* editor, QWidget* receiver, QEvent* event)
{
    QPointer<QWidget> const alive = editor;
    bool const alone = editor->testAttribute(Qt::WA_NoMousePropagation);
    editor->setAttribute(Qt::WA_NoMousePropagation);
    QCoreApplication::sendEvent(receiver, event);
    if (alive)
        alive->setAttribute(Qt::WA_NoMousePropagation, alone);
    return event->isAccepted();
}

// ---- Strategy side ------------------------------------------------------------------------

QAbstractItemDelegate* TablePrivateItemView::itemDelegateForColumn(int column) const
{
    QAbstractItemView* const view = getItemView();
    if (!view)
        return nullptr;
    if (QAbstractItemDelegate* const own = view->itemDelegateForColumn(column))
        return own;
    return view->itemDelegate();
}

void TablePrivateItemView::sendPrivateVerticalWheelEvent(QWheelEvent* event)
{
    if (WScrollBar* const bar = getWScrollBar())
        QCoreApplication::sendEvent(bar, event);
}

// ---- Item view ------------------------------------------------------------------------------

void AbstractItemView::setDragEnabled_generic(bool on)
{
    if (QAbstractItemView* const view = getQAIV())
        view->setDragEnabled(on);
}

void AbstractItemView::updateMouseIndex(QModelIndex const& index)
{
    if (!isCell(index))
        return;
    if (QAbstractItemView* const view = getQAIVForIndex(index))
        view->update(index);
}

void AbstractItemView::mousePressEvent_generic(QAbstractItemView* view, QMouseEvent* event)
{
    TablePrivateItemView* const strategy = itemStrategy();
    if (!strategy)
        return;
    strategy->destroyMousePressEvent();
    NTable* const table = tableNode();
    // The node's debugging gesture is no click on a cell.
    if (table && table->checkCtrlRightClick(getWidget(), event))
        return;
    strategy->createMousePressEvent(event);
    if (g_TreeDebug)
        qCDebug(lcView) << "AbstractItemView::mousePressEvent_generic" << view << event->pos() << event->globalPos();
}

void AbstractItemView::mouseMoveEvent_generic(QMouseEvent* event, QModelIndex const& index)
{
    TablePrivateItemView* const strategy = itemStrategy();
    NTable* const table = tableNode();
    if (!strategy || !table)
        return;
    bool const displayArray = table->getDialogType() == NEnum::DisplayArray;
    auto* const delegate =
        index.isValid() ? qobject_cast<WItemDelegate*>(strategy->itemDelegateForColumn(index.column())) : nullptr;
    strategy->setMouseMoveDragIndex(index);
    if (delegate && delegate->canHaveMouseOver(displayArray)) {
        // Where the mouse is in the viewport of the view that shows the
        // cell (a frozen part hands its moves on with the point the person
        // touched), as the delegates compare it with the cell they paint.
        QAbstractItemView* const shower = getQAIVForIndex(index);
        QPoint const at = shower && shower != getQAIV() ? shower->viewport()->mapFromGlobal(event->globalPos())
                                                        : event->pos();
        strategy->setMousePosition(at.x(), at.y());
        QModelIndex const previous = strategy->getMouseIndex();
        strategy->setMouseIndex(index);
        updateMouseIndex(index);
        if (previous != index)
            updateMouseIndex(previous);
        return;
    }
    // Off the cells that show something under the mouse: the cell left
    // loses its hover.
    QModelIndex const previous = strategy->getMouseIndex();
    strategy->setMousePosition(0, 0);
    strategy->setMouseIndex(QModelIndex());
    updateMouseIndex(previous);
}

void AbstractItemView::mouseMoveEvent_end()
{
    TablePrivateItemView* const strategy = itemStrategy();
    if (!strategy)
        return;
    strategy->setMouseMoveDragIndex(QModelIndex());
    if (WTableModel* const model = strategy->getModel())
        model->setSelectionSuspended(false);
}

void AbstractItemView::mouseReleaseEvent_generic(QMouseEvent* event)
{
    TablePrivateItemView* const strategy = itemStrategy();
    if (!strategy)
        return;
    // A button's click may run an action: the view must outlive it.
    QPointer<QWidget> const alive = getWidget();
    releaseOnDisplayEditor(event);
    if (!alive)
        return;
    closeCurrentDisplayEditor();
    strategy->destroyMousePressEvent();
    // A press beside the data switched dragging off until now.
    setDragEnabled_generic(true);
}

void AbstractItemView::leaveEvent_generic(QEvent*)
{
    TablePrivateItemView* const strategy = itemStrategy();
    NTable* const table = tableNode();
    if (!strategy || !table || table->flags().destroying)
        return;
    strategy->setMousePosition(0, 0);
    QModelIndex const old = strategy->getMouseIndex();
    strategy->setMouseIndex(QModelIndex());
    updateMouseIndex(old);
}

void AbstractItemView::wheelEvent_generic(QWheelEvent* event, QScrollBar* horizontal, QScrollBar* vertical)
{
    if (!event)
        return;
    QPoint const angle = event->angleDelta();
    if (qAbs(angle.x()) > qAbs(angle.y())) {
        if (!horizontal)
            return;
        // One wheel step is one step of the bar, not the configured lines.
        int const lines = qMax(1, QApplication::wheelScrollLines());
        int const delta = angle.x() / lines;
        QWheelEvent step(event->position(), event->globalPosition(), QPoint(), QPoint(delta, 0), event->buttons(),
                         event->modifiers(), event->phase(), event->inverted(), event->source());
        QCoreApplication::sendEvent(horizontal, &step);
        event->accept();
        return;
    }
    TablePrivateItemView* const strategy = itemStrategy();
    WScrollBar* const own = strategy ? strategy->getWScrollBar() : nullptr;
    if (!own || !own->isEnabled())
        return;
    int const before = vertical ? vertical->value() : 0;
    strategy->sendPrivateVerticalWheelEvent(event);
    if (vertical && vertical->value() != before)
        verticalScrollbarValueChanged(vertical->value());
    event->accept();
}

// ---- Editors the view opens itself ---------------------------------------------------------

void AbstractItemView::openPersistentEditor_generic(QModelIndex const& index)
{
    TablePrivateItemView* const strategy = itemStrategy();
    QAbstractItemView* const view = getQAIVForIndex(index);
    if (!strategy || !view || !index.isValid())
        return;
    strategy->setEditorQAIV(view);
    view->openPersistentEditor(index);
    QWidget* const editor = view->indexWidget(index);
    NTable* const table = tableNode();
    if (editor && table && table->getView())
        table->getView()->addQWidget(editor, m_table);
}

void AbstractItemView::closePersistentEditor_generic(QModelIndex const& index)
{
    TablePrivateItemView* const strategy = itemStrategy();
    QAbstractItemView* const view = getQAIVForIndex(index);
    if (strategy)
        strategy->setEditorQAIV(nullptr);
    if (view && index.isValid())
        view->closePersistentEditor(index);
}

void AbstractItemView::openCurrentDisplayEditor(QMouseEvent* event, QModelIndex const& index)
{
    TablePrivateItemView* const strategy = itemStrategy();
    if (!strategy || !index.isValid())
        return;
    strategy->setCurrentDisplayEditorIndex(index);
    openPersistentEditor_generic(index);
    QWidget* const editor = strategy->indexWidget(index);
    if (!editor || !event)
        return;
    // The press that opened the editor reaches it at once: Qt gives the
    // release to the viewport, which hands it on before the editor closes
    // (releaseOnDisplayEditor), however soon it follows.
    sendMouseToEditorAlone(editor, event);
}

void AbstractItemView::releaseOnDisplayEditor(QMouseEvent const* event)
{
    TablePrivateItemView* const strategy = itemStrategy();
    QModelIndex const index = strategy ? strategy->getCurrentDisplayEditorIndex() : QModelIndex();
    QWidget* const editor = index.isValid() ? strategy->indexWidget(index) : nullptr;
    if (!editor || !event)
        return;
    // A button clicks when the release lies on it too.
    sendMouseToEditorAlone(editor, event);
}

void AbstractItemView::closeCurrentDisplayEditor()
{
    TablePrivateItemView* const strategy = itemStrategy();
    QModelIndex const index = strategy ? strategy->getCurrentDisplayEditorIndex() : QModelIndex();
    if (!index.isValid())
        return;
    if (g_TreeDebug)
        qCDebug(lcView).noquote() << QStringLiteral("AbstractItemView::closeCurrentDisplayEditor row:%1, col:%2")
                                  .arg(index.row())
                                  .arg(index.column());
    closePersistentEditor_generic(index);
    WItemDelegate::resetCurrentEditorIndex();
    strategy->setCurrentDisplayEditorIndex(QModelIndex());
}
