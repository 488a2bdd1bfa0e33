// The table view's focus and mouse-leave signals, the mouse events it hands
// to the editor of the current cell, and the editors kept open while a text
// drag out of them runs.

#include "view/tables/wtableview.h"

#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "view/fields/fwidget.h"
#include "view/forms/nvalue.h"
#include "view/tables/ntable.h"
#include "view/tables/tableprivate.h"
#include "view/tables/witemdelegate.h"
#include "view/tables/wtablemodel.h"
#include "view/widget/wbuttongroup.h"
#include "view/widget/wlineedit.h"
#include "view/widget/wpushbutton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QTimerEvent>

namespace {

QMouseEvent* copyAt(QMouseEvent const* event, QWidget* target)
{
    QPointF const local = target->mapFromGlobal(event->globalPos());
    return new QMouseEvent(event->type(), local, event->screenPos(), event->button(), event->buttons(),
                           event->modifiers());
}

TimerManager* timersOf(NTable* table)
{
    View* const view = table ? table->getView() : nullptr;
    return view ? view->getTimerManager() : nullptr;
}

} // namespace

// ---- Signals for the cell delegates ----------------------------------------------------

void TablePrivateItemView::doConnectionsForDelegate(WItemDelegate const* delegate)
{
    QAbstractItemView* const view = getItemView();
    if (!delegate || !view)
        return;
    // By name: only the delegates that highlight a cell under the mouse
    // have the slot.
    if (view->selectionModel())
        QObject::connect(view->selectionModel(), SIGNAL(currentChanged(QModelIndex, QModelIndex)), delegate,
                         SLOT(refreshMouseOverEditorHighlight(QModelIndex)), Qt::UniqueConnection);
    QObject::connect(view, SIGNAL(focusChange(QModelIndex)), delegate,
                     SLOT(refreshMouseOverEditorHighlight(QModelIndex)), Qt::UniqueConnection);
}

void WTableView::focusInEvent(QFocusEvent* event)
{
    emit focusChange(m_strategy ? m_strategy->getCurrentIndex() : QModelIndex());
    if (NTable* const t = table())
        t->updateStyle(nullptr);
    event->accept();
}

void WTableView::focusOutEvent(QFocusEvent* event)
{
    emit focusChange(m_strategy ? m_strategy->getCurrentIndex() : QModelIndex());
    QTableView::focusOutEvent(event);
}

bool WTableView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave) {
        emit viewportLeave();
        leaveEvent_generic(event);
        // The cells' hover ends with it.
        QTableView::viewportEvent(event);
        return false;
    }
    return QTableView::viewportEvent(event);
}

// ---- Mouse events for the current cell's editor ------------------------------------------

void WTableView::checkCloseEditor(QMouseEvent const* event, QModelIndex const& index)
{
    // While the press that moved the cell is still kept, the editor has not
    // seen it, and a release alone would be a click it never started.
    if (!event || !m_strategy || !index.isValid() || index != m_strategy->getCurrentIndex()
        || m_strategy->getMousePressEvent())
        return;
    QWidget* const widget = m_strategy->indexWidget(index);
    if (!widget)
        return;
    if (auto* const group = qobject_cast<WButtonGroup*>(widget)) {
        for (QAbstractButton* const button : group->buttonGroup()->buttons()) {
            if (button->rect().contains(button->mapFromGlobal(event->globalPos())))
                QCoreApplication::postEvent(button, copyAt(event, button));
        }
        return;
    }
    if (qobject_cast<WPushButton*>(widget)) {
        // A click may run an action that comes back here.
        static bool sending = false;
        if (sending)
            return;
        sending = true;
        QScopedPointer<QMouseEvent> const copy(copyAt(event, widget));
        QCoreApplication::sendEvent(widget, copy.data());
        sending = false;
        return;
    }
    QCoreApplication::postEvent(widget, copyAt(event, widget));
}

QAbstractItemView* WTableView::editorHolder(QWidget* editor)
{
    QWidget* const viewport = editor ? editor->parentWidget() : nullptr;
    auto* const view = viewport ? qobject_cast<QAbstractItemView*>(viewport->parentWidget()) : nullptr;
    return view && view->viewport() == viewport ? view : this;
}

void WTableView::moveEditorToItsView()
{
    if (!m_strategy || m_destroyed)
        return;
    QModelIndex const index = m_strategy->getCurrentIndex();
    QWidget* const widget = index.isValid() ? m_strategy->indexWidget(index) : nullptr;
    // An editor a text drag still holds stays where the drag started.
    if (!widget || isDragRunning(widget))
        return;
    QAbstractItemView* const from = editorHolder(widget);
    QAbstractItemView* const to = getQAIVForIndex(index);
    if (!to || from == to)
        return;
    bool const focused = widget->hasFocus() || widget->isAncestorOf(QApplication::focusWidget());
    TypedText const typed = typedText();
    from->closePersistentEditor(index);
    m_strategy->setEditorQAIV(to);
    to->openPersistentEditor(index);
    restoreTypedText(typed);
    QWidget* const moved = m_strategy->indexWidget(index);
    if (focused && moved)
        moved->setFocus(Qt::OtherFocusReason);
}

WTableView::TypedText WTableView::typedText() const
{
    TypedText typed;
    FWidget const* const adapter = m_editValue ? m_editValue->getTableEditor() : nullptr;
    WLineEdit const* const line = adapter ? adapter->getEditor() : nullptr;
    if (line && line->isModified()) {
        typed.kept = true;
        typed.text = line->text();
        typed.cursor = line->cursorPosition();
    }
    return typed;
}

void WTableView::restoreTypedText(TypedText const& typed) const
{
    FWidget* const adapter = typed.kept && m_editValue ? m_editValue->getTableEditor() : nullptr;
    WLineEdit* const line = adapter ? adapter->getEditor() : nullptr;
    if (!line)
        return;
    line->setText(typed.text);
    line->setCursorPosition(typed.cursor);
    line->setModified(true);
}

// ---- Editors kept open for a text drag ----------------------------------------------------

// Only a line edit tells when its drag ended; an editor that cannot tell is
// never kept open for one.
bool WTableView::isDragRunning(QWidget const* editor)
{
    auto const* line = qobject_cast<WLineEdit const*>(editor);
    return line && line->hasDragActive();
}

FWidget* WTableView::getDragFWidget() const
{
    return m_dragFWidget.data();
}

void WTableView::checkClosePersistentEditor(QWidget* widget, QModelIndex const& index)
{
    if (!widget || !isDragRunning(widget)) {
        if (m_strategy && index.isValid()) {
            QAbstractItemView* const holder = editorHolder(widget);
            holder->closePersistentEditor(index);
            if (m_strategy && m_strategy->getEditorQAIV() == holder)
                m_strategy->setEditorQAIV(nullptr);
        }
        return;
    }
    // The drop may land anywhere, even in this editor's own window: it
    // stays until the drag is over.
    recordDraggedEditor(widget, index);
}

void WTableView::recordDraggedEditor(QWidget* editor, QModelIndex const& index)
{
    FWidget* adapter = m_strategy ? m_strategy->getFWidgetEditor() : nullptr;
    if (editor == m_dragCellWidget && m_dragFWidget)
        adapter = m_dragFWidget;
    if (adapter && adapter->getWidget() != editor)
        adapter = nullptr;
    if (m_dragEditor && m_dragEditor != editor)
        disconnect(m_dragEditor, SIGNAL(dragEnded()), this, SLOT(editorDragEnded()));
    m_dragEditor = editor;
    m_dragCellWidget = editor;
    m_dragFWidget = adapter;
    connect(editor, SIGNAL(dragEnded()), this, SLOT(editorDragEnded()), Qt::UniqueConnection);
    m_dragEditorIndex = index;
}

bool WTableView::keepDraggedEditor(QWidget* editor, FWidget* adapter)
{
    if (!editor || m_destroyed)
        return false;
    if (editor != m_dragEditor) {
        // Its cell is still current: no move of the current cell recorded
        // the drag yet.
        if (!isDragRunning(editor))
            return false;
        QModelIndex const current = m_strategy ? m_strategy->getCurrentIndex() : QModelIndex();
        bool const onCurrent = current.isValid() && m_strategy->indexWidget(current) == editor;
        recordDraggedEditor(editor, onCurrent ? current : QModelIndex());
    }
    if (adapter)
        m_dragFWidget = adapter;
    return true;
}

WTableView* WTableView::ofStrategy(TablePrivate* strategy)
{
    auto* const itemView = dynamic_cast<TablePrivateItemView*>(strategy);
    return itemView ? qobject_cast<WTableView*>(itemView->getItemView()) : nullptr;
}

void WTableView::editorDragEnded()
{
    TimerManager* const timers = timersOf(table());
    if (!timers || m_destroyed)
        return;
    timers->killTimer(m_editorDragTimer, __FILE__, __LINE__);
    m_editorDragTimer = timers->startTimer(this, 20, __FILE__, __LINE__);
}

void WTableView::editorDragEndedTimerFunc()
{
    QModelIndex const index = m_dragEditorIndex;
    QPointer<QWidget> const editor = m_dragEditor;
    QPointer<FWidget> const adapter = m_dragFWidget;
    if (m_dragEditor)
        disconnect(m_dragEditor, SIGNAL(dragEnded()), this, SLOT(editorDragEnded()));
    m_dragEditorIndex = QPersistentModelIndex();
    m_dragEditor.clear();
    m_dragCellWidget.clear();
    m_dragFWidget.clear();
    Shared<NValue> const value(adapter ? Shared<NValue>(adapter->getFormElement()) : Shared<NValue>());
    bool const bound = value && value->getTableEditor() == adapter;
    // An editor its cell let go while the drag ran goes even when that cell
    // is current: no cell holds it any more.
    if (!m_strategy || (index.isValid() && index == m_strategy->getCurrentIndex() && (bound || !adapter)))
        return;
    renameToDELETED(editor);
    if (bound)
        value->releaseTableEditor();
    else
        delete adapter.data();
    if (index.isValid())
        editorHolder(editor)->closePersistentEditor(index);
    else if (editor)
        editor->deleteLater();
}

void WTableView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (m_closingEditor || isDragRunning(editor))
        return;
    m_closingEditor = true;
    QTableView::closeEditor(editor, hint);
    m_closingEditor = false;
}

void WTableView::timerEvent(QTimerEvent* event)
{
    if (m_ignoreReleaseTimer != 0 && event->timerId() == m_ignoreReleaseTimer) {
        if (TimerManager* const timers = timersOf(table()))
            timers->killTimer(m_ignoreReleaseTimer, __FILE__, __LINE__);
        m_ignoreReleaseTimer = 0;
        m_ignoreNextRelease = false;
        return;
    }
    if (m_editorDragTimer == 0 || event->timerId() != m_editorDragTimer) {
        QTableView::timerEvent(event);
        return;
    }
    if (TimerManager* const timers = timersOf(table()))
        timers->killTimer(m_editorDragTimer, __FILE__, __LINE__);
    m_editorDragTimer = 0;
    editorDragEndedTimerFunc();
}
