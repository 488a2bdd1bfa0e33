/*
 * Keeps a table column in step between the runtime's attributes, the header of the table's view
 * and the cells in the column's value list. createWidget() first restores what the user saved,
 * then sets label, visibility and sizes; later changes arrive through updateAttribute(), and title
 * and dialog type are only flagged there until afterUpdateDone() applies them. The user's own
 * changes go the other way, as attributes sent through the ControllerUI. The work on the header
 * needs the table's TablePrivate and a column index of 0 or more.
 */
#include "view/tables/ntablecolumn.h"

#include "controller/session/controllerui.h"
#include "controller/session/view.h"
#include "view/fields/decoration.h"
#include "view/fields/fwidget.h"
#include "view/forms/nvalue.h"
#include "view/tables/ntable.h"
#include "view/tables/tableprivate.h"
#include "view/tables/wheaderview.h"

#include <QFontMetrics>
#include <QWidget>

namespace {

// Yields an empty handle for no parent, or for a parent that is not a table, so a column can exist
// without one; the other methods therefore test m_table before they use it.
Shared<NTable> tableOf(Shared<Node> const& parent)
{
    if (!parent || parent->getTag() != NName::NodeTable)
        return Shared<NTable>();
    return Shared<NTable>(dynamic_cast<NTable*>(parent.node()));
}

} // namespace

NTableColumn::NTableColumn(View* view, Shared<Node> const& parent, int id)
    : AuiTableColumn(view, parent, id)
    , m_table(tableOf(parent))
{
}

NTableColumn::~NTableColumn() = default;

void NTableColumn::init()
{
    // One column with an aggregate is enough to give the whole table a summary line.
    if (m_table && (isAUIAggregateTextUsed() || isAUIAggregateTypeUsed() || isAUIAggregateValueUsed()))
        m_table->setHasSummaryLine();
}

void NTableColumn::destroy()
{
    // From here on m_table is empty, so late calls take the same path as in a column without a
    // table: no TablePrivate, buffer size 0.
    m_table.reset();
    AuiTableColumn::destroy();
}

TablePrivate* NTableColumn::getTablePrivate() const
{
    return m_table ? m_table->getPrivate() : nullptr;
}

int NTableColumn::getAUIBufferSize() const
{
    return m_table ? m_table->getAUIBufferSize() : 0;
}

void NTableColumn::createWidget()
{
    // The user's saved width, visibility and position, when they still fit
    // the program; otherwise a column the runtime did not show counts as
    // one the user hid, so that showing it is the user's choice.
    restoreSettings();
    TablePrivate* const strategy = m_table ? m_table->getPrivate() : nullptr;
    if (m_colIndex < 0 || !strategy)
        return;
    strategy->changeColumnLabel(m_colIndex, getAUIText(), false);
    // Relies on restoreSettings() having set m_hiddenByUser. A program's "hidden" of 1 hides the
    // column whatever the user chose.
    flags().hidden = m_hiddenByUser || getAUIHidden() == 1;
    m_initialTabIndex = getAUITabIndex();
    // Kept for reset(), which sends this value back to the runtime.
    m_initialHidden = getAUIHidden();
    initCellSize();
    // A width cached earlier would hide the user width just restored; -1 makes getPreferredWidth()
    // work it out again.
    m_preferredWidth = -1;
    strategy->setRowsHeight(getMinimumRowHeight());
}

// Computed on demand and cached, with -1 for "not known". A user width of 120 gives 120; with no
// user width and a measured width of 0 the result is 1, so it is never below one pixel unless a
// smaller value is measured away by qMax.
int NTableColumn::getPreferredWidth() const
{
    if (m_preferredWidth != -1)
        return m_preferredWidth;
    if (m_userPixelWidth >= 1)
        m_preferredWidth = m_userPixelWidth;
    else
        m_preferredWidth = qMax(1, const_cast<NTableColumn*>(this)->getColumnPixelWidth(0));
    return m_preferredWidth;
}

void NTableColumn::setUserPixelWidth(int width)
{
    m_userPixelWidth = width;
    m_preferredWidth = -1;
}

void NTableColumn::applyUnsizable(QString const& value)
{
    TablePrivate* const strategy = m_table ? m_table->getPrivate() : nullptr;
    WHeaderView* const header = strategy ? strategy->getHorizontalHeader() : nullptr;
    // The index is checked against the header too, as the section may not exist there yet. A
    // header also implies a table, so m_table can be used below without a test.
    if (m_colIndex < 0 || !header || m_colIndex >= header->count())
        return;
    // Three things fix the width: the column's own "1", the table's setting for all its columns,
    // and any "hidden" value other than 0.
    bool fixed = value == QLatin1String("1") || m_table->getAUIUnsizableColumns() || getAUIHidden() != 0;
    header->setSectionResizeMode(m_colIndex, fixed ? QHeaderView::Fixed : QHeaderView::Interactive);
}

void NTableColumn::updateAttribute(char const* name, QString const& value)
{
    TablePrivate* const strategy = m_table ? m_table->getPrivate() : nullptr;
    if (name == NAttr::Text) {
        // Only noted here; afterUpdateDone() sets the label once, however many titles a batch
        // brings.
        m_titleChanged = true;
    } else if (name == NAttr::Width) {
        // Both the cell size and the preferred width derive from the old width, so both are
        // dropped along with the view's cached size.
        forgetCellSize();
        m_preferredWidth = -1;
        if (strategy)
            strategy->invalidateCachedSize();
    } else if (name == NAttr::DialogType) {
        // The table hands its own on: kept here, where the cells' adapters
        // look for it first.
        AuiTableColumn::setAttributeIntern(NAttr::DialogType, value);
        m_dialogTypeChanged = true;
    } else if (name == NAttr::Unsizable) {
        applyUnsizable(value);
    } else if (name == NAttr::Unsortable) {
        WHeaderView* const header = strategy ? strategy->getHorizontalHeader() : nullptr;
        // The sort arrow belongs to the header as a whole, so it is touched only while it stands
        // on this column.
        if (header && m_colIndex >= 0 && header->getSortIndicatorSection() == m_colIndex)
            header->setSortIndicatorShown(value != QLatin1String("1"));
    } else if (name == NAttr::Cursor || name == NAttr::Cursor2) {
        // The caret the runtime gives the column marks its table, which
        // holds the runtime's focus: the View's cursor pass puts it into the
        // current cell's editor once that has the focus. The current cell
        // may still be the one before the batch's new current row.
        if (m_table)
            m_table->Node::updateAttribute(name, value);
    } else if (name == NAttr::Hidden) {
        flags().hidden = value != QLatin1String("0");
        if (strategy && m_colIndex >= 0)
            strategy->setColumnHidden(m_colIndex, flags().hidden);
        Node::updateAttribute(name, value);
        if (WHeaderView* const header = strategy ? strategy->getHorizontalHeader() : nullptr)
            header->applyResizeFillsEmptySpaceStyle();
        // The "unsizable" value is unchanged, but the resize mode also depends on "hidden" and is
        // worked out anew.
        applyUnsizable(getAUIUnsizable() ? QStringLiteral("1") : QStringLiteral("0"));
    } else if (name == NAttr::AggregateText || name == NAttr::AggregateValue) {
        if (m_table) {
            m_table->setHasSummaryLine();
            m_table->showSummaryLine();
        }
    } else if (!getValueList()) {
        Node::updateAttribute(name, value);
    } else {
        // Other attributes go to the cells of the buffered rows. The smaller of buffer size and
        // cell count is the limit: with a buffer of 10 and 12 cells, the first 10 are updated.
        int const count = getAUIBufferSize();
        QList<Shared<Node>> const cells = getValueList()->getChildren();
        for (int i = 0; i < count && i < cells.size(); ++i)
            cells.at(i)->updateAttribute(name, value);
    }
}

void NTableColumn::afterUpdateDone()
{
    TablePrivate* const strategy = m_table ? m_table->getPrivate() : nullptr;
    if (m_titleChanged) {
        m_titleChanged = false;
        if (strategy && m_colIndex >= 0)
            strategy->changeColumnLabel(m_colIndex, getAUIText(), true);
    }
    applyDialogType();
    ValueContainerNode::afterUpdateDone();
}

void NTableColumn::applyDialogType()
{
    // Without a value list the flag stays set, so the dialog type is handed on by a later call.
    // Once it is handed on, further calls do nothing, which lets both the table and
    // afterUpdateDone() call this.
    if (!m_dialogTypeChanged || !getValueList())
        return;
    m_dialogTypeChanged = false;
    int const count = getAUIBufferSize();
    QList<Shared<Node>> const cells = getValueList()->getChildren();
    bool const readOnly = getDialogType() == NEnum::DisplayArray;
    for (int i = 0; i < count && i < cells.size(); ++i) {
        cells.at(i)->updateAttribute(NAttr::DialogType, getDialogType());
        auto* const value = dynamic_cast<NValue*>(cells.at(i).node());
        if (!value)
            continue;
        if (value->getFWidget())
            value->getFWidget()->setReadOnly(readOnly);
        if (value->getTableEditor())
            value->getTableEditor()->setReadOnly(readOnly);
        // The cell's styles follow its state, which the dialog type sets
        // (":display", ":input", ":query").
        if (value->getFWidget() || value->getTableEditor())
            value->updateStyle(nullptr);
    }
}

void NTableColumn::sendFocusRequest(Shared<NValue> const& value, int cursor, int)
{
    if (!m_table || !value)
        return;
    // Rows beyond the table's size are not asked for: with offset 10 and size 12, page row 2
    // passes and page row 3 is dropped.
    if (m_table->getAUIOffset() + value->getPageRow() <= m_table->getSize())
        m_table->changeCellRequest(value->getPageRow(), m_colIndex, cursor);
}

void NTableColumn::setHiddenByUser(bool hide)
{
    // saveSettings() writes the visibility only when this is set. The header is not touched here;
    // that happens when "hidden" arrives in updateAttribute().
    m_visibilityChangedByUser = true;
    if (View* const view = getView())
        view->getControllerUI()->sendAttribute(Shared<Node>(this), NAttr::Hidden,
                                               hide ? QStringLiteral("2") : QStringLiteral("0"), false);
}

int NTableColumn::getVisualIndex() const
{
    TablePrivate* const strategy = m_table ? m_table->getPrivate() : nullptr;
    WHeaderView* const header = strategy ? strategy->getHorizontalHeader() : nullptr;
    // Without a header nothing can have been moved, so the column index stands for the position.
    return header ? header->getVisualIndex(m_colIndex) : m_colIndex;
}

void NTableColumn::sendTabIndex()
{
    if (!m_table || !getView())
        return;
    // Looks up the tab index that first belonged to the position the column now has, and sends it
    // only if it differs from the current one.
    int const tabIndex = m_table->getInitialTabIndexOfCol(getVisualIndex());
    if (tabIndex != getAUITabIndex())
        getView()->getControllerUI()->sendAttribute(Shared<Node>(this), NAttr::TabIndex,
                                                     QString::number(tabIndex), false);
}

void NTableColumn::sendOrdinal()
{
    if (!isAUIOrdinalUsed() || !getView())
        return;
    // Ordinals count from 1: the leftmost column, at visual index 0, has ordinal 1.
    int const ordinal = getVisualIndex() + 1;
    if (ordinal != getAUIOrdinal())
        getView()->getControllerUI()->sendAttribute(Shared<Node>(this), NAttr::Ordinal,
                                                    QString::number(ordinal), false);
}
