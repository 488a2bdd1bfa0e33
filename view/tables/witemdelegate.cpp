/*
 * Draws the cells of a table and makes, places and removes the editor widget laid over one of
 * them. Painting first checks the row against the window of rows the table holds, then draws the
 * background, and adds picture and text only where the cell has an item and no editor. Creating an
 * editor ties its adapter to the value node and to the strategy, and records the cell in one index
 * shared by all delegates. Painting reads that index to leave the edited cell's text out, and
 * removal uses the ties to find the editor's owner.
 */
#include "view/tables/witemdelegate.h"

#include "controller/session/pendinginput.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/fields/decoration.h"
#include "view/fields/fwidget.h"
#include "view/forms/nvalue.h"
#include "view/tables/ntable.h"
#include "view/tables/ntablecolumn.h"
#include "view/tables/tableprivate.h"
#include "view/tables/wtablemodel.h"
#include "view/tables/wtableview.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QPainter>

namespace {

// Made on first use and freed with the application object, before Qt's
// own statics go: a persistent index outliving its model would touch freed
// memory.
QPersistentModelIndex*& editorIndexStore()
{
    static QPersistentModelIndex* index = nullptr;
    return index;
}

// Clearing the pointer matters as much as the delete: a call of currentEditorIndex during the rest
// of the shutdown then gets an invalid index and not freed memory.
void freeEditorIndex()
{
    delete editorIndexStore();
    editorIndexStore() = nullptr;
}

QPersistentModelIndex& editorIndex()
{
    QPersistentModelIndex*& index = editorIndexStore();
    if (!index) {
        index = new QPersistentModelIndex();
        // Registered only when an index is made, so each index has one routine to free it.
        qAddPostRoutine(freeEditorIndex);
    }
    return *index;
}

} // namespace

// Gives a copy and makes no store, so asking before the first editor yields an invalid index.
// Being persistent, the copy follows its cell when rows are inserted or removed.
QPersistentModelIndex WItemDelegate::currentEditorIndex()
{
    return editorIndexStore() ? *editorIndexStore() : QPersistentModelIndex();
}

void WItemDelegate::resetCurrentEditorIndex()
{
    // The index is overwritten and not deleted, which leaves the freeing to the post routine.
    if (editorIndexStore())
        *editorIndexStore() = QPersistentModelIndex();
}

WItemDelegate::WItemDelegate(TablePrivateItemView* strategy, int column)
    : QItemDelegate(strategy ? strategy->getWidget() : nullptr)
    , m_strategy(strategy)
    , m_column(column)
{
    // With column -1 no decoration is kept, and getDecoration(-1) then returns null. Other columns
    // are asked of the strategy at each call, whatever column the delegate was made for.
    if (column != -1)
        m_decoration = getDecoration(column);
}

WItemDelegate::~WItemDelegate() = default;

Shared<Decoration> WItemDelegate::getDecoration(int column) const
{
    if (column == -1)
        return m_decoration;
    return m_strategy ? m_strategy->getColumnDecoration(column) : Shared<Decoration>();
}

Shared<NValue> WItemDelegate::getValueNode(QModelIndex const& index) const
{
    auto const* model = qobject_cast<WTableModel const*>(index.model());
    return model ? model->getValueNode(index) : Shared<NValue>();
}

// Tells whether the row lies outside the table's buffer. With an offset of 100 and a buffer of 20,
// rows 100 to 119 can be painted and 99 and 120 cannot. A missing table or a foreign model also
// counts as outside.
bool WItemDelegate::cannotPaint(QModelIndex const& index) const
{
    Node* const table = m_strategy ? m_strategy->getOwner().node() : nullptr;
    auto const* model = qobject_cast<WTableModel const*>(index.model());
    if (!table || !model)
        return true;
    int const row = model->getVMRow(index);
    int const offset = table->getAUIOffset();
    return row < offset || row >= offset + table->getAUIBufferSize();
}

bool WItemDelegate::mustPaint(QModelIndex const& index, WTableItem** item) const
{
    // Without an editor the stored index is invalid and would equal any other invalid index, hence
    // the second test.
    if (QModelIndex(currentEditorIndex()) == index && index.isValid())
        return false;
    Node* const table = m_strategy ? m_strategy->getOwner().node() : nullptr;
    auto const* model = qobject_cast<WTableModel const*>(index.model());
    if (!table || !model)
        return false;
    int const row = model->getVMRow(index);
    int const offset = table->getAUIOffset();
    // The rows the view takes clicks on are the ones it draws.
    bool paint = false;
    // Three cases let a cell show its content: a buffered row that holds data, a table whose row
    // count is still -1 if drawInitially() agrees, and a table in the Construct dialog.
    if (row >= offset && row < offset + table->getAUIBufferSize() && m_strategy->isRowOfData(row))
        paint = true;
    else if (m_strategy->getOwnerRowCount() == -1 && drawInitially())
        paint = true;
    else
        paint = table->getDialogType() == NEnum::Construct;
    // A caller that passes no item pointer gets only the decision about the row. With a pointer, a
    // true result also promises a non-null item, which paint relies on.
    if (paint && item) {
        *item = model->getItem(index);
        paint = *item != nullptr;
    }
    return paint;
}

void WItemDelegate::paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const
{
    // Rows outside the buffer get nothing at all, not even a background.
    if (cannotPaint(index))
        return;
    QStyleOptionViewItem o = cellOptions(index, option);
    QPersistentModelIndex const editing = currentEditorIndex();
    if (editing.isValid() && m_strategy) {
        QWidget* const editor = m_strategy->indexWidget(editing);
        QWidget* const widget = m_strategy->getWidget();
        // Qt can take the active state from the cells when the view loses the focus. While the
        // focus is in the editor, its parent or the table, the state is set again, so the
        // selection keeps its active colour during editing.
        if (editor && (editor->hasFocus() || (editor->parentWidget() && editor->parentWidget()->hasFocus())
                       || (widget && widget->hasFocus())))
            o.state |= QStyle::State_Active;
    }
    // The background comes before the mustPaint test, so the cell under an editor and rows without
    // data are still filled.
    drawBackground(painter, o, index);
    WTableItem* item = nullptr;
    if (!mustPaint(index, &item))
        return;
    // Saved only after the last early return, so each save has its restore.
    painter->save();
    item->countPaint();
    // The picture goes first because paintCellPixmap moves the left edge of o.rect, and the text
    // is then laid out in what remains.
    if (item->isDecorationPixmap() && !item->getPixmap().isNull())
        paintCellPixmap(painter, o, item->getPixmap());
    if (m_strategy && m_strategy->isMatrix()) {
        // A screen array's cell shows its value whole, as the array's field
        // does, into the cell's margins.
        o.textElideMode = Qt::ElideNone;
        o.features &= ~QStyleOptionViewItem::WrapText;
        o.rect.adjust(-2, 0, 2, 0);
    }
    // Where the text goes, right of a picture and into a screen array's
    // margins: what the qa module reads.
    notePaint(item, o, index, item->getText());
    drawDisplay(painter, o, o.rect, item->getText());
    painter->restore();
}

QStyleOptionViewItem WItemDelegate::cellOptions(QModelIndex const& index, QStyleOptionViewItem const& option) const
{
    QStyleOptionViewItem o = setOptions(index, option);
    WTableModel const* const model = qobject_cast<WTableModel const*>(index.model());
    WTableItem const* const item = model ? model->getItem(index) : nullptr;
    // A marked item loses the selected state, so drawBackground and drawDisplay treat it as an
    // unselected cell with its own colours.
    if (item && item->isMarked())
        o.state &= ~QStyle::State_Selected;
    return o;
}

QColor WItemDelegate::getSelectedColor(QStyleOptionViewItem const& option)
{
    // Disabled wins over active: a disabled cell gets the disabled highlight even in an active
    // table.
    QPalette::ColorGroup const group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
        : (option.state & QStyle::State_Active)                              ? QPalette::Normal
                                                                             : QPalette::Inactive;
    return option.palette.color(group, QPalette::Highlight);
}

void WItemDelegate::notePaint(WTableItem* item, QStyleOptionViewItem const& option, QModelIndex const& index,
                              QString const& text)
{
    // As QItemDelegate::drawBackground fills it; the viewport's base where
    // it fills nothing.
    QColor background = option.palette.color(QPalette::Base);
    if (option.showDecorationSelected && (option.state & QStyle::State_Selected)) {
        background = getSelectedColor(option);
    } else {
        QVariant const brush = index.data(Qt::BackgroundRole);
        if (brush.canConvert<QBrush>())
            background = brush.value<QBrush>().color();
    }
    item->notePaint(option.rect, text, option.font, background);
}

void WItemDelegate::paintCellPixmap(QPainter* painter, QStyleOptionViewItem& option, QPixmap const& pixmap) const
{
    // A picture lower than the row keeps its size; a taller one is scaled
    // into a square of the row's height. The text follows right of it.
    int const h = option.rect.height();
    // In a row 20 high, a picture 16 by 16 keeps its size and the text starts 18 pixels further
    // right. One exactly 20 high already takes the scaled path below.
    if (pixmap.height() < h) {
        drawDecoration(painter, option, QRect(option.rect.left(), option.rect.top(), pixmap.width(), h), pixmap);
        option.rect.setLeft(option.rect.left() + pixmap.width() + 2);
        return;
    }
    // A row 20 high gives a side of 19, so the text moves by 21. The lower bound of 1 keeps a row
    // without height from asking for an empty pixmap.
    int const side = qMax(1, h - 1);
    QPixmap const scaled =
        pixmap.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::FastTransformation);
    drawDecoration(painter, option, QRect(option.rect.left(), option.rect.top(), side, side), scaled);
    option.rect.setLeft(option.rect.left() + side + 2);
}

// Skips the buffer and editor tests of paint, as well as the rule for marked items. A null item
// still gets its background, with an empty text.
void WItemDelegate::paintSummaryItem(QPainter* painter, QStyleOptionViewItem const& option,
                                     QModelIndex const& index, WTableItem* item) const
{
    QStyleOptionViewItem const o = setOptions(index, option);
    drawBackground(painter, o, index);
    painter->save();
    drawDisplay(painter, o, o.rect, item ? item->getText() : QString());
    painter->restore();
}

QWidget* WItemDelegate::createEditor(QWidget* parent, QStyleOptionViewItem const&, QModelIndex const& index) const
{
    Shared<NValue> const value = getValueNode(index);
    Shared<Decoration> const decoration = getDecoration(index.column());
    // Returning null tells Qt that the cell has no editor. Nothing has been recorded yet at this
    // point, so the shared index and the strategy keep what they had.
    if (!value || !decoration)
        return nullptr;
    FWidget* const adapter = decoration->renderOneElement(Shared<FormElement>(value), parent);
    if (!adapter)
        return nullptr;
    QWidget* const widget = adapter->getWidget();
    if (adapter->objectName().isEmpty()) {
        adapter->setObjectName(QStringLiteral("FWIDGET_EDITOR_%1")
                                   .arg(widget ? QLatin1String(widget->metaObject()->className())
                                               : QLatin1String("(object is NULL)")));
    }
    Shared<Node> const column = decoration->getParent();
    QString const dialogType = column ? column->getDialogType() : QString();
    // The adapter is brought up to date by hand: dialog type, value and cursor positions are set
    // first, and afterUpdateDone is called once they are all in place. In a DisplayArray dialog
    // the editor is read-only.
    adapter->updateAttribute(NAttr::DialogType, dialogType);
    adapter->setReadOnly(dialogType == NEnum::DisplayArray);
    adapter->updateAttribute(NAttr::Value, value->getAUIValue());
    if (column) {
        adapter->updateAttribute(NAttr::Cursor, QString::number(column->getAUICursor()));
        adapter->updateAttribute(NAttr::Cursor2, QString::number(column->getAUICursor2()));
    }
    // This link lets destroyEditor recognise the editor as the value's own and have the value
    // release it.
    value->setTableEditor(adapter);
    adapter->setWidgetFrame(false);
    adapter->afterUpdateDone();
    if (m_strategy)
        m_strategy->setFWidgetEditor(adapter);
    // From here on mustPaint refuses this cell, so its text is not drawn beneath the editor.
    editorIndex() = index;
    if (View* const view = value->getView()) {
        // An adapter may consist of several widgets. Each is registered with the view under the
        // value's node, not just the one returned to Qt.
        for (QWidget* w : adapter->getWidgetList())
            view->addQWidget(w, Shared<Node>(value));
    }
    Node* const table = m_strategy ? m_strategy->getOwner().node() : nullptr;
    auto const* model = qobject_cast<WTableModel const*>(index.model());
    // An editor takes the highlight and the focus only in the table's current row. Elsewhere it is
    // made without moving the focus.
    if (table && model && widget && model->getVMRow(index) == table->getAUICurrentRow()) {
        setWidgetHighlight(widget, index);
        widget->setFocus(Qt::OtherFocusReason);
    }
    return widget;
}

void WItemDelegate::setEditorData(QWidget*, QModelIndex const&) const
{
    // The adapter got the cell's value when it was made and follows the
    // runtime's later values through its Value node.
}

void WItemDelegate::setModelData(QWidget*, QAbstractItemModel*, QModelIndex const&) const
{
    // What is typed goes to the runtime as the Value's "value"; the cell
    // item shows the runtime's answer.
}

void WItemDelegate::updateEditorGeometry(QWidget* editor, QStyleOptionViewItem const& option,
                                         QModelIndex const& index) const
{
    if (!editor)
        return;
    auto const* model = qobject_cast<WTableModel const*>(index.model());
    // An editor whose cell has no item is hidden and keeps its old geometry, so it does not lie
    // over a cell it has no data for.
    if (!model || !model->getItem(index)) {
        editor->hide();
        return;
    }
    editor->setGeometry(option.rect);
}

void WItemDelegate::destroyEditor(QWidget* editor, QModelIndex const& index) const
{
    FWidget* const adapter = m_strategy ? m_strategy->getFWidgetEditor() : nullptr;
    Shared<NValue> value = getValueNode(index);
    // The index may by now lead to another value or to none, so the widget itself is compared. If
    // it does not match, the adapter last given to the strategy is tried, and its form element
    // becomes the value.
    if (!value || value->getTableEditor() == nullptr || value->getTableEditor()->getWidget() != editor) {
        value.reset();
        if (adapter && adapter->getWidget() == editor)
            value = Shared<NValue>(adapter->getFormElement());
    }
    if (value && value->getTableEditor() && value->getTableEditor()->getWidget() == editor) {
        // The value lets go of its editor itself, so the deletion at the end must not follow.
        value->releaseTableEditor();
        return;
    }
    // Qt closes an editor whose row leaves the window; one whose text is
    // being dragged goes once the drag is over.
    WTableView* const view = WTableView::ofStrategy(m_strategy);
    if (view && view->keepDraggedEditor(editor, nullptr))
        return;
    // Deletion is deferred because the call can come from within one of the editor's own events.
    editor->deleteLater();
}

bool WItemDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // A double click on a box or button cell whose first click asked the
    // runtime for the cell (its press went to the view, before this editor
    // lay there) is that one click, which the editor replays: its second
    // click must not act again, as it does not when the runtime answers
    // after the double click. Qt hands a widget no press of a double
    // click's second click, only the double click and the release.
    auto* const button = qobject_cast<QAbstractButton*>(watched);
    // No branch passes the event to QItemDelegate, so Qt's own handling of Tab, Enter, Escape and
    // lost focus in editors does not take place.
    if (!button)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_pressedEditor = button;
        return false;
    case QEvent::MouseButtonDblClick:
        // After an ordinary first click the press was seen here, so the double click passes. If
        // the press went to the view, the buttons differ, and both the double click and its
        // release are swallowed.
        if (m_pressedEditor == button)
            return false;
        m_secondClickEditor = button;
        return true;
    case QEvent::MouseButtonRelease:
        if (m_secondClickEditor != button)
            return false;
        // Only one release is swallowed. The next click on the same button works normally.
        m_secondClickEditor = nullptr;
        return true;
    default:
        return false;
    }
}

// Looks up the click through the value's node and its view's pending input. Null means there is no
// value, no view or no click granted for this cell.
KeptClick* WItemDelegate::takeCellClick(QModelIndex const& index) const
{
    Shared<NValue> const value = getValueNode(index);
    View* const view = value ? value->getView() : nullptr;
    return view ? view->pendingInput().grantedClick(value.node()) : nullptr;
}

void WItemDelegate::setWidgetHighlight(QWidget* widget, QModelIndex const& index) const
{
    if (!widget)
        return;
    Node* const table = m_strategy ? m_strategy->getOwner().node() : nullptr;
    QWidget* const view = m_strategy ? m_strategy->getWidget() : nullptr;
    if (view && table && (table->getDialogType() == NEnum::DisplayArray || highlightCurrentCell())) {
        QPalette const palette = view->palette();
        // The table's active colours are written to the active group and, below, to the inactive
        // one. The editor therefore looks the same when its window is no longer the active one.
        Utilities::setWidgetForeAndBack(widget, palette.color(QPalette::Active, QPalette::HighlightedText),
                                        palette.color(QPalette::Active, QPalette::Highlight), QPalette::Active,
                                        nullptr);
        Utilities::setWidgetForeAndBack(widget, palette.color(QPalette::Active, QPalette::HighlightedText),
                                        palette.color(QPalette::Active, QPalette::Highlight), QPalette::Inactive,
                                        nullptr);
        return;
    }
    // Outside the highlighted case the editor takes the cell's own colours. A role the model
    // leaves empty gives an invalid QColor here.
    QColor const foreground = index.data(Qt::ForegroundRole).value<QColor>();
    QColor const background = index.data(Qt::BackgroundRole).value<QColor>();
    Utilities::setWidgetForeAndBack(widget, foreground, background, QPalette::All, nullptr);
}

// Adds nothing at construction: WItemDelegate looks up and keeps the column's decoration.
WLineEditDelegate::WLineEditDelegate(TablePrivateItemView* strategy, int column)
    : WItemDelegate(strategy, column)
{
}

#include "moc_witemdelegate.cpp"
