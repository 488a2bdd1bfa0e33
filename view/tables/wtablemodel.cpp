/*
 * Presents the runtime's buffered rows to Qt's item views as a flat table model, with a WTableItem
 * made for a cell when it is first asked for. Rows have two numberings: the runtime's, which items
 * keep, and the model's, which starts at 0; m_first is the difference. fitWindow() slides the
 * window along with the owner's offset and buffer size, and items of rows that stay inside
 * survive. Item setters that alter the look store the value and flag it; update() then announces
 * the cell through the model, where an open batch merges cells into one dataChanged. The views
 * read the result back through data().
 */
#include "view/tables/wtablemodel.h"

#include <QAbstractItemView>

#include "exe-monitor/foundation/globals.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/fields/decoration.h"
#include "view/forms/nvalue.h"
#include "view/tables/abstractitemview.h"
#include "view/tables/nmatrix.h"
#include "view/tables/ntable.h"
#include "view/tables/ntablecolumn.h"
#include "view/tables/tableprivate.h"
#include "view/tree/viewlogging.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMimeData>
#include <QPalette>
#include <QWidget>

// ---- WTableItem -----------------------------------------------------------------

WColor WTableItem::ms_WindowColor;
// The four colours are shared by all items and hold nothing useful until initStaticColors() has
// read the application palette, which the model's constructor sees to.
WColor WTableItem::ms_TextColor;
WColor WTableItem::ms_DisabledTextColor;
WColor WTableItem::ms_BaseColor;

WTableItem::WTableItem(TablePrivate* strategy, int row, int column)
    : m_strategy(strategy)
    , m_row(row)
    , m_column(column)
    , m_font(QApplication::font())
{
}

WTableItem::~WTableItem() = default;

// Like the other setters of the cell's look, this stores the value and raises m_updatePending
// without telling the views. Several changes to one cell therefore cost a single announcement when
// update() runs, and an unchanged value costs none.
void WTableItem::setText(QString const& text)
{
    if (text == m_text)
        return;
    if (g_TreeDebug)
        qCDebug(lcView, "WTableItem::setText valueId:%d,treeItemId:%d,row:%d,text:%s oldText:%s", m_valueId,
                getTreeItemId(), m_row, qPrintable(traceText(text)), qPrintable(traceText(m_text)));
    m_text = text;
    m_updatePending = true;
}

void WTableItem::setAlignment(Qt::Alignment alignment)
{
    if (alignment == m_alignment)
        return;
    if (g_TreeDebug)
        qCDebug(lcView, "WTableItem::setAlignment valueId:%d,treeItemId:%d,row:%d,alignment:%d oldAlignment:%d",
                m_valueId, getTreeItemId(), m_row, int(alignment), int(m_alignment));
    m_alignment = alignment;
    m_updatePending = true;
}

// A password cell's text stays out of the trace, as its Value's does.
QString WTableItem::traceText(QString const& text) const
{
    WTableModel const* const model = m_strategy ? m_strategy->getModel() : nullptr;
    // m_row is a runtime row, which is what this overload of getValueNode() takes; it subtracts
    // the owner's offset itself.
    Shared<NValue> const value = model ? model->getValueNode(m_row, m_column) : Shared<NValue>();
    return value ? value->debugValue(text) : text;
}

void WTableItem::setFont(QFont const& font)
{
    if (font == m_font)
        return;
    m_font = font;
    m_updatePending = true;
}

void WTableItem::setPalette(WColor const& foreground, WColor const& background)
{
    if (foreground == m_foreground && background == m_background)
        return;
    m_foreground = foreground;
    m_background = background;
    m_updatePending = true;
}

// data() returns these two for a marked cell ahead of any colour set through setPalette().
QColor const WTableItem::MarkBackground(Qt::red);
QColor const WTableItem::MarkForeground(Qt::yellow);

void WTableItem::setMarked(bool on)
{
    if (on == m_marked)
        return;
    m_marked = on;
    m_updatePending = true;
}

void WTableItem::setCheckState(int state)
{
    // An invalid QVariant converts to 0, so without the isValid() test a first state of 0 would
    // pass for unchanged and the cell would get no check state.
    if (m_checkState.isValid() && m_checkState.toInt() == state)
        return;
    m_checkState = state;
    m_updatePending = true;
    if (g_TreeDebug)
        qCDebug(lcView, "WTableItem::setCheckState valueId:%d,treeItemId:%d row:%d,col:%d,state:%d", m_valueId,
                getTreeItemId(), m_row, m_column, state);
}

void WTableItem::setImage(QImage const& image, QString const& name)
{
    // Images are compared by name alone, so different pixels under the name already shown are not
    // taken over. The flag test lets an image replace a pixmap that carries the same name.
    if (name == m_imageName && !m_decorationIsPixmap)
        return;
    if (g_TreeDebug)
        qCDebug(lcView, "WTableItem::setImage valueId:%d,treeItemId:%d,row:%d,column:%d,image:%s", m_valueId,
                getTreeItemId(), m_row, m_column, qPrintable(name));
    m_image = image;
    // An item holds either an image or a pixmap. The other one is dropped here, and
    // m_decorationIsPixmap tells data() which of them to read.
    if (!m_pixmap.isNull())
        m_pixmap = QPixmap();
    m_imageName = name;
    m_decorationIsPixmap = false;
    m_updatePending = true;
}

void WTableItem::setPixmap(QPixmap const& pixmap, QString const& name)
{
    // A placeholder and the final picture carry the same name.
    if (name == m_imageName && m_decorationIsPixmap && pixmap.cacheKey() == m_pixmap.cacheKey())
        return;
    if (g_TreeDebug)
        qCDebug(lcView, "WTableItem::setPixmap valueId:%d,treeItemId:%d,row:%d,column:%d,image:%s", m_valueId,
                getTreeItemId(), m_row, m_column, qPrintable(name));
    m_pixmap = pixmap;
    if (!m_image.isNull())
        m_image = QImage();
    m_imageName = name;
    m_decorationIsPixmap = true;
    m_updatePending = true;
}

// Keeps just the id of the value, -1 for none, and no reference to the value itself. Code that
// needs the value looks it up again by row and column.
void WTableItem::setValueNode(Shared<NValue> const& value)
{
    int const id = value ? value->getId() : -1;
    // A mark belongs to the cell it was set for.
    if (id != m_valueId)
        setMarked(false);
    m_valueId = id;
}

void WTableItem::update()
{
    // m_dirty is not reset here, so while it is set each call announces the cell, even when no
    // setter has flagged a change.
    if (!m_dirty && !m_updatePending)
        return;
    if (g_TreeDebug)
        qCDebug(lcView, "WTableItem::update: valueId:%d,treeItemId:%d,row:%d,col:%d,dirty:%d,update:%d,text:%s,image:%s",
                m_valueId, getTreeItemId(), m_row, m_column, int(m_dirty), int(m_updatePending),
                qPrintable(traceText(m_text)), qPrintable(m_imageName));
    emitDataChanged();
    m_updatePending = false;
}

void WTableItem::notePaint(QRect const& rect, QString const& text, QFont const& font, QColor const& background)
{
    m_lastPaintedRect = rect;
    m_lastPaintedText = text;
    m_lastPaintedFont = font;
    m_lastPaintedBackground = background;
}

QRect WTableItem::getRect() const
{
    WTableModel const* const model = m_strategy ? m_strategy->getModel() : nullptr;
    return model ? m_strategy->getVisualRect(model->indexForVMRow(m_row, m_column)) : QRect();
}

// Returns true when the cell was handed to the model, which may still hold it back until its batch
// ends. A summary item is refused, since its row and column do not stand for a cell the views
// could refresh.
bool WTableItem::emitDataChanged()
{
    if (m_summaryItem)
        return false;
    WTableModel* const model = m_strategy ? m_strategy->getModel() : nullptr;
    if (!model)
        return false;
    QModelIndex const index = model->indexForVMRow(m_row, m_column);
    if (!index.isValid())
        return false;
    if (g_TreeDebug)
        qCDebug(lcView, "WTableItem::emitDataChanged: row:%d,col:%d,valueId:%d", m_row, m_column, m_valueId);
    model->emitDataChanged(index);
    return true;
}

// Decides whether the cell is drawn in normal or subdued colours. Outside an active Input or
// Construct every cell counts as active. Within one, a matrix lights its whole current row, while
// a table lights just the cells of the current row whose column is active: with row 7 current and
// column 2 alone active, (7,2) is active and (7,3) is not.
bool WTableItem::isRowActive() const
{
    // A screen array shown as a table: every column of its current row.
    if (auto* const matrix = m_strategy ? dynamic_cast<NMatrix*>(m_strategy->getOwner().node()) : nullptr) {
        QString const type = matrix->getDialogType();
        return !matrix->getAUIActive() || (type != NEnum::Input && type != NEnum::Construct)
            || matrix->getAUICurrentRow() == m_row;
    }
    NTable* const table = m_strategy ? m_strategy->getTable().data() : nullptr;
    if (!table || !table->getAUIActive())
        return true;
    QString const type = table->getDialogType();
    if (type != NEnum::Input && type != NEnum::Construct)
        return true;
    if (table->getAUICurrentRow() != m_row)
        return false;
    Shared<NTableColumn> const column = table->getColumn(m_column);
    return column && column->getAUIActive();
}

namespace {

// True implies that the strategy is not null. The colour getters rely on this when they go on to
// call m_strategy->isMatrix() after the &&.
bool widgetDisabled(TablePrivate* strategy)
{
    QWidget* const widget = strategy ? strategy->getWidget() : nullptr;
    return widget && !widget->isEnabled();
}

} // namespace

// The order sets the priority: a colour given through setPalette() wins, then the look of a
// disabled matrix, then whether the row is active. getForegroundColor() follows the same order, so
// the two stay a matching pair.
WColor WTableItem::getBackgroundColor() const
{
    if (m_background.isValid())
        return m_background;
    if (widgetDisabled(m_strategy) && m_strategy->isMatrix())
        return ms_WindowColor;
    return isRowActive() ? ms_BaseColor : ms_WindowColor;
}

WColor WTableItem::getForegroundColor() const
{
    if (m_foreground.isValid())
        return m_foreground;
    if (widgetDisabled(m_strategy) && m_strategy->isMatrix())
        return ms_DisabledTextColor;
    return isRowActive() ? ms_TextColor : ms_DisabledTextColor;
}

// Turns an x within the cell into a text position by measuring ever longer prefixes and returning
// the first whose end reaches x. With left-aligned "abc", 10 pixels a letter and the text starting
// at 4, x = 20 passes 4 and 14 and stops at 24, giving 2. An x beyond the text gives its length.
int WTableItem::getCursorPosition(int x) const
{
    QFontMetrics const metrics(m_font);
    int const textWidth = metrics.horizontalAdvance(m_text);
    int const width = m_strategy ? m_strategy->getColumnWidth(m_column) : 0;
    // The text is taken to start 4 pixels in from its edge. In a 100 pixel column, a 30 pixel text
    // starts at 66 when right-aligned and at 35 when centred.
    int start = 4;
    if (m_alignment & Qt::AlignRight)
        start = width - 4 - textWidth;
    else if (m_alignment & Qt::AlignHCenter)
        start = width / 2 - textWidth / 2;
    for (int n = 0; n < m_text.length(); ++n) {
        if (metrics.horizontalAdvance(m_text.left(n)) + start >= x)
            return n;
    }
    return m_text.length();
}

// Needs a running QApplication for its palette. The colours are copies, so a later palette change
// shows in the cells after this has run again.
void WTableItem::initStaticColors()
{
    QPalette const palette = QApplication::palette();
    ms_WindowColor = WColor(palette.color(QPalette::Window));
    ms_DisabledTextColor = WColor(palette.color(QPalette::Disabled, QPalette::Text));
    ms_TextColor = WColor(palette.color(QPalette::Text));
    ms_BaseColor = WColor(palette.color(QPalette::Base));
}

// ---- WTableModel -------------------------------------------------------------------

WTableModel::WTableModel(QObject* parent, TablePrivate* strategy, QString const& name)
    : QAbstractItemModel(parent)
    , m_strategy(strategy)
{
    setObjectName(name);
    WTableItem::initStaticColors();
}

WTableModel::~WTableModel()
{
    m_cachedItem = nullptr;
    // The model owns the items. Slots never asked for are still null, which delete accepts.
    for (QVector<WTableItem*>& column : m_columns)
        qDeleteAll(column);
}

// hasIndex() checks against rowCount() and columnCount(), so a position outside the window yields
// an invalid index rather than one pointing at no slot.
QModelIndex WTableModel::index(int row, int column, QModelIndex const& parent) const
{
    return hasIndex(row, column, parent) ? createIndex(row, column) : QModelIndex();
}

QModelIndex WTableModel::parent(QModelIndex const&) const
{
    return QModelIndex();
}

int WTableModel::rowCount(QModelIndex const& parent) const
{
    return parent.isValid() ? 0 : m_count;
}

int WTableModel::columnCount(QModelIndex const& parent) const
{
    return parent.isValid() ? 0 : m_labels.size();
}

bool WTableModel::hasChildren(QModelIndex const& parent) const
{
    if (parent.isValid())
        return false;
    return m_count > 0 && !m_labels.isEmpty();
}

// With m_first at 100, runtime row 105 becomes model row 5, while row 99 becomes -1 and so an
// invalid index. Callers must be ready for that whenever a row has left the window.
QModelIndex WTableModel::indexForVMRow(int row, int column) const
{
    return index(row - m_first, column);
}

int WTableModel::getVMRow(QModelIndex const& index) const
{
    return index.isValid() ? index.row() + m_first : -1;
}

// Takes a runtime row and creates the item on first access, so even a read through data() can
// allocate. Outside the window it returns null.
WTableItem* WTableModel::getItem(int row, int column) const
{
    // Views ask for many roles of one cell in a row, which this shortcut serves. It reads the
    // cached item before any range check, so whoever deletes items must clear m_cachedItem first.
    if (m_cachedItem && m_cachedItem->getRow() == row && m_cachedItem->getColumn() == column)
        return m_cachedItem;
    if (column < 0 || column >= m_columns.size())
        return nullptr;
    int const r = row - m_first;
    QVector<WTableItem*>& list = m_columns[column];
    if (r < 0 || r >= list.size())
        return nullptr;
    if (!list.at(r))
        list[r] = new WTableItem(m_strategy, row, column);
    m_cachedItem = list.at(r);
    return m_cachedItem;
}

// Looks up without creating: null means either outside the window or a cell whose item was never
// needed. It also leaves the cached item alone.
WTableItem* WTableModel::findItem(int row, int column) const
{
    if (column < 0 || column >= m_columns.size())
        return nullptr;
    int const r = row - m_first;
    QVector<WTableItem*> const& list = m_columns.at(column);
    return r < 0 || r >= list.size() ? nullptr : list.at(r);
}

QModelIndex WTableModel::createSummaryIndex(WTableItem const* item) const
{
    // createIndex() is used directly because a summary item's row need not lie within the window,
    // where index() would refuse it.
    return item ? createIndex(item->getRow() - m_first, item->getColumn()) : QModelIndex();
}

WTableItem* WTableModel::getItem(QModelIndex const& index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return getItem(getVMRow(index), index.column());
}

Shared<NValue> WTableModel::getValueNode(int row, int column) const
{
    Node* const owner = m_strategy ? m_strategy->getOwner().node() : nullptr;
    if (!owner)
        return Shared<NValue>();
    // Subtracts the owner's current offset, not m_first. The two can differ between a change of
    // the offset and the next fitWindow().
    return m_strategy->getCellValue(row - owner->getAUIOffset(), column);
}

Shared<NValue> WTableModel::getValueNode(QModelIndex const& index) const
{
    if (!index.isValid())
        return Shared<NValue>();
    return getValueNode(getVMRow(index), index.column());
}

View* WTableModel::getView() const
{
    Node* const owner = m_strategy ? m_strategy->getOwner().node() : nullptr;
    return owner ? owner->getView() : nullptr;
}

// A comment on the cell's own value comes before one on the table. Callers test the result with
// isNull(), so a null string means no comment, while an empty but non-null one is passed on.
QString WTableModel::commentOf(int row, int column) const
{
    Shared<NValue> const value = getValueNode(row, column);
    if (value && value->getDecoration() && value->getDecoration()->isAUICommentUsed())
        return value->getDecoration()->getAUIComment();
    NTable* const table = m_strategy ? m_strategy->getTable().data() : nullptr;
    if (table && table->isAUICommentUsed())
        return table->getAUIComment();
    return QString();
}

QVariant WTableModel::data(QModelIndex const& index, int role) const
{
    WTableItem* const item = getItem(index);
    if (!item)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole:
        return item->getText();
    case Qt::DecorationRole:
        // A QVariant holding a null picture would still be valid, so a missing picture is answered
        // with an invalid QVariant, Qt's way of saying the cell has no decoration.
        if (item->isDecorationPixmap())
            return item->getPixmap().isNull() ? QVariant() : QVariant(item->getPixmap());
        return item->getImage().isNull() ? QVariant() : QVariant(item->getImage());
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole: {
        QString const comment = commentOf(item->getRow(), item->getColumn());
        return comment.isNull() ? QVariant() : QVariant(comment);
    }
    case Qt::FontRole:
        return item->getFont();
    case Qt::TextAlignmentRole:
        return int(item->getAlignment());
    case Qt::BackgroundRole:
        return item->isMarked() ? WTableItem::MarkBackground : QColor(item->getBackgroundColor());
    case Qt::ForegroundRole:
        return item->isMarked() ? WTableItem::MarkForeground : QColor(item->getForegroundColor());
    case Qt::CheckStateRole:
        return item->getCheckState();
    default:
        return QVariant();
    }
}

// Announces at once and does not join an open batch. Qt::DecorationRole stores nothing here but
// still makes the views read the cell again. The item's setters leave it flagged, so a later
// update() announces it once more.
bool WTableModel::setData(QModelIndex const& index, QVariant const& value, int role)
{
    if (role != Qt::EditRole && role != Qt::CheckStateRole && role != Qt::DecorationRole)
        return false;
    if (WTableItem* const item = getItem(index)) {
        if (role == Qt::EditRole)
            item->setText(value.toString());
        else if (role == Qt::CheckStateRole)
            item->setCheckState(value.toInt());
    }
    emit dataChanged(index, index);
    return true;
}

QVariant WTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section < 0 || section >= m_labels.size())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return orientation == Qt::Horizontal ? QVariant(m_labels.at(section)) : QVariant();
    case Qt::ToolTipRole: {
        // A header has no value of its own, so the cell in the window's first row stands in for
        // the column.
        QString const comment = commentOf(m_first, section);
        return comment.isNull() ? QVariant() : QVariant(comment);
    }
    case Qt::FontRole: {
        NTable* const table = m_strategy ? m_strategy->getTable().data() : nullptr;
        if (!table || !table->getMainWidget())
            return QFont();
        QFont font = table->getMainWidget()->font();
        // The header is drawn slightly smaller than the table: 10 points become 8.8. A font sized
        // in pixels reports -1 points and is left as it is.
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * 0.88);
        return font;
    }
    case Qt::TextAlignmentRole:
        return int(getHeaderAlignment(section));
    case Qt::AccessibleTextRole:
        return headerData(section, orientation, Qt::DisplayRole);
    case Qt::AccessibleDescriptionRole:
        return headerData(section, orientation, Qt::ToolTipRole);
    default:
        return QVariant();
    }
}

bool WTableModel::setHeaderData(int section, Qt::Orientation orientation, QVariant const& value, int role)
{
    if (role != Qt::EditRole || orientation != Qt::Horizontal || section < 0 || section >= m_labels.size())
        return false;
    m_labels[section] = value.toString();
    // The label is stored either way; m_announceHeaderChanges just decides whether the views hear
    // of it.
    if (m_announceHeaderChanges)
        emit headerDataChanged(Qt::Horizontal, section, section);
    return true;
}

// Passes the notify wish to setHeaderData() through a member, as that signature is fixed by Qt.
// The former setting is put back afterwards, so a silent change does not mute later ones.
void WTableModel::changeColumnLabel(int column, QString const& text, bool notify)
{
    bool const previous = m_announceHeaderChanges;
    m_announceHeaderChanges = notify;
    setHeaderData(column, Qt::Horizontal, text, Qt::EditRole);
    m_announceHeaderChanges = previous;
}

// Works out the alignment from the table's style. "left", "center" and "right" are taken as they
// are, and "auto" follows the column's content. Any other style, or having no table, gives an
// empty alignment, which states no preference.
Qt::Alignment WTableModel::getHeaderAlignment(int column) const
{
    NTable* const table = m_strategy ? m_strategy->getTable().data() : nullptr;
    if (!table)
        return Qt::Alignment();
    QString const style = table->getStyleProperty(SA_headerAlignment, nullptr);
    if (style == QLatin1String("left"))
        return Qt::AlignLeft;
    if (style == QLatin1String("center"))
        return Qt::AlignHCenter | Qt::AlignVCenter;
    if (style == QLatin1String("right"))
        return Qt::AlignRight;
    if (style != QLatin1String("auto"))
        return Qt::Alignment();
    // For "auto", an explicit justify on the first buffered row's value decides. Without one,
    // numeric columns go right and the rest left, so the header sits over its data.
    Shared<NTableColumn> const tableColumn = table->getColumn(column);
    Shared<NValue> const value = getValueNode(m_first, column);
    if (value && value->getDecoration()) {
        Shared<Decoration> const& decoration = value->getDecoration();
        if (decoration->isAUIJustifyUsed())
            return Utilities::solmar2qtAlign(decoration->getAUIJustify());
    }
    return tableColumn && tableColumn->getAUINumAlign() ? Qt::AlignRight : Qt::AlignLeft;
}

QString WTableModel::getHeaderAlignmentString(int column) const
{
    return Utilities::getStringFromEnum("Alignment", int(getHeaderAlignment(column)), static_cast<QObject*>(nullptr));
}

Qt::ItemFlags WTableModel::flags(QModelIndex const& index) const
{
    // An invalid index stands for the empty area of the view, which must accept drops too.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Node* const table = m_strategy ? m_strategy->getOwner().node() : nullptr;
    int const row = getVMRow(index);
    if (table) {
        // The window can be larger than the data. With a size of 3 and a buffer of 10, a
        // DisplayArray enables rows 0 to 2, while other dialogs enable rows 0 to 9. The rows
        // beyond remain drop targets but cannot be selected or dragged.
        if (table->getDialogType() == NEnum::DisplayArray) {
            if (row >= table->getAUISize())
                return Qt::ItemIsDropEnabled;
        } else if (row >= qMax(table->getAUIBufferSize(), table->getAUISize())) {
            return Qt::ItemIsDropEnabled;
        }
    }
    Qt::ItemFlags flags = Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;
    if (!m_selectionSuspended)
        flags |= Qt::ItemIsSelectable;
    return flags;
}

// Clears the removal note both when a drag starts and when it ends, so m_rowsRemovedDuringDrag
// must be read before this is called with false.
void WTableModel::setDragIsActive(bool active)
{
    m_dragActive = active;
    m_rowsRemovedDuringDrag = false;
}

bool WTableModel::removeRows(int, int, QModelIndex const&)
{
    // The runtime owns the rows: a moved row goes when the runtime says so.
    if (m_dragActive)
        m_rowsRemovedDuringDrag = true;
    return false;
}

// During a drag of a table the view builds the data; otherwise the cells' texts are joined. The
// indexes must come row by row, because a line feed is written wherever the row changes: "a" and
// "b" in row 0 and "c" in row 1 give "a", tab, "b", line feed, "c". The caller owns the returned
// object.
QMimeData* WTableModel::mimeData(QModelIndexList const& indexes) const
{
    if (m_dragActive && m_strategy && m_strategy->getTable()) {
        if (auto const* view = dynamic_cast<AbstractItemView const*>(m_strategy->getWidget()))
            return view->mimeData(indexes);
    }
    // The shown texts: a tab between cells of a row, a line feed between rows.
    QString text;
    int previousRow = -1;
    for (QModelIndex const& index : indexes) {
        if (!index.isValid())
            continue;
        if (!text.isEmpty())
            text += index.row() != previousRow ? QLatin1Char('\n') : QLatin1Char('\t');
        text += index.data(Qt::DisplayRole).toString();
        previousRow = index.row();
    }
    auto* const data = new QMimeData();
    data->setData(QStringLiteral("text/plain"), text.toLocal8Bit());
    return data;
}

bool WTableModel::dropMimeData(QMimeData const* data, Qt::DropAction action, int row, int column,
                               QModelIndex const& parent)
{
    if (g_DndDebug)
        qCDebug(lcView, "WTableModel::dropMimeData row:%d,col:%d,index row:%d,col:%d", row, column, parent.row(),
                parent.column());
    // Where a drop goes the runtime decides, through the table's view.
    auto* const view = m_strategy && m_strategy->getTable() ? dynamic_cast<AbstractItemView*>(m_strategy->getWidget())
                                                            : nullptr;
    return view && view->drop(data, action, row, column, parent);
}

void WTableModel::emitDataChanged(QModelIndex const& index)
{
    // In a batch the cell just widens a rectangle, with columns as x and model rows as y.
    if (m_batchDepth > 0 && !index.parent().isValid()) {
        m_batchCells |= QRect(index.column(), index.row(), 1, 1);
        return;
    }
    emit dataChanged(index, index);
}

// Batches nest, and the outermost end sends one signal for the bounding rectangle. Cells at row 2,
// column 1 and row 5, column 3 give rows 2 to 5 and columns 1 to 3, so untouched cells in between
// are read again as well. A call without an open batch does nothing.
void WTableModel::endCellBatch()
{
    if (m_batchDepth == 0 || --m_batchDepth > 0)
        return;
    QRect const cells = m_batchCells;
    // Emptied before the signal goes out, so that a batch opened by a connected slot starts from
    // nothing.
    m_batchCells = QRect();
    // Rows may have gone meanwhile: the rectangle keeps to what is left.
    int const bottom = qMin(cells.bottom(), rowCount() - 1);
    int const right = qMin(cells.right(), columnCount() - 1);
    if (cells.isEmpty() || bottom < cells.top() || right < cells.left())
        return;
    emit dataChanged(index(cells.top(), cells.left()), index(bottom, right));
}

// ---- Row window ------------------------------------------------------------------------

void WTableModel::checkNewRows(int rows)
{
    // The count is just remembered. The size of the model comes from the owner's offset and buffer
    // size, not from this number.
    m_vmRowCount = qMax(0, rows);
    Node* const table = m_strategy ? m_strategy->getOwner().node() : nullptr;
    if (!table)
        return;
    fitWindow(table->getAUIOffset(), table->getAUIBufferSize());
}

void WTableModel::updateVisibility(int, int)
{
    Node* const table = m_strategy ? m_strategy->getOwner().node() : nullptr;
    if (!table)
        return;
    fitWindow(table->getAUIOffset(), table->getAUIBufferSize());
}

// Moves the window with as few row changes as possible, so items and the views' state for shared
// rows survive. From rows 10-19 to 15-24 it removes 5 in front and adds 5 behind; from 10-19 to
// 5-14 it removes 5 behind and adds 5 in front.
void WTableModel::fitWindow(int first, int count)
{
    first = qMax(0, first);
    count = qMax(0, count);
    if (first == m_first && count == m_count)
        return;
    int const oldEnd = m_first + m_count;
    int const newEnd = first + count;
    // The ends are exclusive, so windows that merely touch, such as 10-19 and 20-29, share no row
    // and are replaced outright.
    bool const overlap = m_count > 0 && count > 0 && first < oldEnd && m_first < newEnd;
    if (!overlap) {
        removeBack(m_count);
        // m_first may jump here because the model is empty at this point; with rows present, their
        // items would no longer match their model rows.
        m_first = first;
        insertBack(count);
        return;
    }
    // Removals come first, and the later steps compare against m_first and m_count as these have
    // left them.
    if (first > m_first)
        removeFront(first - m_first);
    if (oldEnd > newEnd)
        removeBack(oldEnd - newEnd);
    if (first < m_first)
        insertFront(m_first - first);
    if (newEnd > m_first + m_count)
        insertBack(newEnd - (m_first + m_count));
}

// n must not exceed m_count, as the slots are read unchecked. Raising m_first by n keeps the
// remaining rows' runtime numbers: with m_first at 10, removing 5 moves runtime row 15 from model
// row 5 to 0. The data changes between the begin and end calls, which Qt requires for persistent
// indexes and selections to stay right.
void WTableModel::removeFront(int n)
{
    if (n <= 0)
        return;
    beginRemoveRows(QModelIndex(), 0, n - 1);
    for (QVector<WTableItem*>& column : m_columns) {
        for (int i = 0; i < n; ++i) {
            // The cached item must be forgotten before it is deleted, or the next getItem() would
            // read freed memory.
            if (column.at(i) == m_cachedItem)
                m_cachedItem = nullptr;
            delete column.at(i);
        }
        column.remove(0, n);
    }
    m_first += n;
    m_count -= n;
    endRemoveRows();
}

void WTableModel::removeBack(int n)
{
    if (n <= 0)
        return;
    beginRemoveRows(QModelIndex(), m_count - n, m_count - 1);
    for (QVector<WTableItem*>& column : m_columns) {
        for (int i = m_count - n; i < m_count; ++i) {
            if (column.at(i) == m_cachedItem)
                m_cachedItem = nullptr;
            delete column.at(i);
        }
        // Each column keeps exactly m_count slots; the other window steps and getItem() build on
        // that.
        column.resize(m_count - n);
    }
    m_count -= n;
    endRemoveRows();
}

void WTableModel::insertFront(int n)
{
    if (n <= 0)
        return;
    beginInsertRows(QModelIndex(), 0, n - 1);
    // Lowering m_first by the number of new rows leaves the existing items' runtime rows valid, so
    // they need no renumbering.
    m_first -= n;
    for (int c = 0; c < m_columns.size(); ++c) {
        QVector<WTableItem*> fresh(n, nullptr);
        fresh += m_columns.at(c);
        m_columns[c] = fresh;
    }
    m_count += n;
    endInsertRows();
}

void WTableModel::insertBack(int n)
{
    if (n <= 0)
        return;
    beginInsertRows(QModelIndex(), m_count, m_count + n - 1);
    // Slots added by resize() are null pointers, which getItem() takes as the sign to create the
    // item.
    for (QVector<WTableItem*>& column : m_columns)
        column.resize(m_count + n);
    m_count += n;
    endInsertRows();
}

void WTableModel::appendColumns(int count)
{
    if (count <= 0)
        return;
    int const c = m_labels.size();
    beginInsertColumns(QModelIndex(), c, c + count - 1);
    // m_columns and m_labels must grow together: columnCount() counts the labels, while item
    // lookups go by the columns. The new slots match the current window.
    for (int column = c; column < c + count; ++column) {
        m_columns.append(QVector<WTableItem*>(m_count, nullptr));
        m_labels.append(QString());
    }
    endInsertColumns();
}

void WTableModel::appendColumn(QString const& title)
{
    int const column = m_labels.size();
    appendColumns(1);
    changeColumnLabel(column, title, false);
}

// Changes no size and is no model reset: it asks the views to read every cell again, at once and
// outside any batch, while selection and indexes stay.
void WTableModel::resetSize()
{
    if (m_count < 1 || m_labels.isEmpty())
        return;
    emit dataChanged(index(0, 0), index(m_count - 1, m_labels.size() - 1));
}

// Call this after the text is set, since a line break in it moves the cell from centred to top
// alignment. An explicit justify wins over the column's numeric alignment, which combo boxes do
// not follow; left is the fallback.
void WTableModel::updateAlignment(WTableItem* item, Decoration const* decoration) const
{
    if (!item)
        return;
    Qt::Alignment const vertical = item->getText().contains(QLatin1Char('\n')) ? Qt::AlignTop : Qt::AlignVCenter;
    Qt::Alignment horizontal = Qt::AlignLeft;
    Node const* const column = decoration ? decoration->getParent().node() : nullptr;
    // Just the horizontal part of the justify is kept, so that it cannot clash with the vertical
    // alignment chosen from the text.
    if (decoration && decoration->isAUIJustifyUsed())
        horizontal = Utilities::solmar2qtAlign(decoration->getAUIJustify()) & Qt::AlignHorizontal_Mask;
    else if (column && column->getAUINumAlign() && decoration->getTag() != NName::NodeComboBox)
        horizontal = Qt::AlignRight;
    item->setAlignment(horizontal | vertical);
}

#include "moc_wtablemodel.cpp"
