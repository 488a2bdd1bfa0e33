/*
 * Shows an array of the runtime either as a table of one column or as separate fields in the
 * parent's form, and carries row moves between the person and the runtime. m_private exists for
 * the table form alone, and most methods branch on it. Updates from the runtime enter through
 * updateAttribute(), which largely sets bits in m_state; afterUpdateDone() then does the work
 * once, in a fixed order. In the other direction, events, focus requests and actions end in
 * sendCurrentRow() and sendOffset(), which ask the runtime. m_shownRow and m_focusedValue hold the
 * row and the value last shown as current, counted within the page.
 */
#include "view/tables/nmatrix.h"

#include "controller/session/controllerui.h"
#include "controller/session/pendinginput.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/diagnostics.h"
#include "exe-monitor/foundation/globals.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/actions/actionmanager.h"
#include "view/actions/localactionmanager.h"
#include "view/fields/decoration.h"
#include "view/fields/fripbutton.h"
#include "view/fields/fwidget.h"
#include "view/forms/npage.h"
#include "view/forms/nvalue.h"
#include "view/tables/nscrollarea.h"
#include "view/tables/rowsofdata.h"
#include "view/tables/scrolldelegate.h"
#include "view/tables/tableprivatematrix.h"
#include "view/tables/wmatrix.h"
#include "view/tables/wtablemodel.h"
#include "view/tree/runtimefocus.h"
#include "view/widget/wcombobox.h"
#include "view/windows/nwindow.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QWidget>

namespace {

// One matrix's focus may give the focus to another node, whose focus must
// not come back here while it runs.
bool s_matrixInSetFocus = false;

} // namespace

NMatrix::NMatrix(View* view, Shared<Node> const& parent, int id)
    : QObject(nullptr)
    , AuiMatrix(view, parent, id)
{
}

NMatrix::~NMatrix() = default;

// ---- Lifecycle ----------------------------------------------------------------------

void NMatrix::init()
{
    struct Default {
        char const* name;
        char const* value;
    };
    Default const defaults[] = {
        {NAttr::StepY, "1"}, {NAttr::StepX, "0"}, {NAttr::ColumnCount, "1"}, {NAttr::Active, "0"}};
    for (Default const& d : defaults) {
        // Only gaps are filled, so a value the runtime has sent is kept.
        if (!containsAttribute(d.name))
            setAttributeIntern(d.name, QLatin1String(d.value));
    }
}

void NMatrix::createWidget()
{
    // Rows that follow each other without a gap, in one column, can be a table: the defaults of
    // StepY 1 and StepX 0 qualify. StepY 2 leaves a line between the rows, and a StepX other than
    // 0 sets cells side by side, so both need separate fields.
    if (getAUIStepY() < 2 && getAUIStepX() == 0) {
        createTableWidget();
        reapplyDecorationLook();
        return;
    }
    // The cells are the parent's widgets; the parent's widget stands for
    // the array where the window asks for the current node's widget.
    m_state |= Separate;
    Node* const parent = getParent().node();
    m_mainWidget = parent ? parent->getMainWidget() : nullptr;
    if (auto* const decoration = dynamic_cast<Decoration*>(getDecoration().node()))
        decoration->updateInnerFont();
    reapplyDecorationLook();
}

// The decoration's width and comment take the same way as values from the runtime, through
// updateAttribute() and its bounds. A table applies them there; for separate fields they are
// dropped there.
void NMatrix::reapplyDecorationLook()
{
    Node* const decoration = getDecoration().node();
    if (!decoration)
        return;
    if (decoration->isAUIWidthUsed())
        updateAttribute(NAttr::Width, decoration->getAttribute(NAttr::Width));
    if (decoration->isAUICommentUsed())
        updateAttribute(NAttr::Comment, decoration->getAttribute(NAttr::Comment));
}

// Builds the table form. m_private comes first, as it creates the widget and the steps after it
// work on it; the event filter brings the widget's keys, wheel, focus and resizing to
// eventFilter().
void NMatrix::createTableWidget()
{
    m_private.reset(new TablePrivateMatrix(Shared<NMatrix>(this)));
    Node* const parent = getParent().node();
    m_mainWidget = m_private->createWidget(parent ? parent->getMainWidget() : nullptr);
    if (parent)
        parent->registerChild(Shared<Node>(this));
    auto* const decoration = dynamic_cast<Decoration*>(getDecoration().node());
    if (decoration)
        decoration->updateInnerFont();
    if (m_mainWidget)
        m_mainWidget->installEventFilter(this);
    m_private->setRowsHeight(getMinimumRowHeight());
    initializeAUISize();
    initializeAUIPageSize();
    initializeAUIBufferSize();
    initializeAUIOffset();
    if (decoration && decoration->isAUIFontPitchUsed())
        updateAttribute(NAttr::FontPitch, decoration->getAttribute(NAttr::FontPitch));
    // The delegate gets a plain pointer to m_private, which therefore has to outlive it; destroy()
    // keeps that order.
    m_scrollDelegate.reset(new ScrollDelegate(Shared<Node>(this), m_private.get()));
}

TablePrivate* NMatrix::getTablePrivate() const
{
    return m_private.get();
}

void NMatrix::destroy()
{
    // The parent's widget goes with the parent.
    if (isEx())
        m_mainWidget = nullptr;
    else if (m_mainWidget)
        m_mainWidget->removeEventFilter(this);
    // Signals and the references to values go before the base class takes the children apart. The
    // table itself goes last, after the scroll delegate that points to it.
    disconnect();
    m_focusedValue.reset();
    m_previousFocusedValue.reset();
    ValueContainerNode::destroy();
    m_scrollDelegate.reset();
    m_private.reset();
}

void NMatrix::registerChild(Shared<Node> const& child)
{
    ValueContainerNode::registerChild(child);
    // Second step of a late show: forEachCell() found no value list and set ShowPending; now that
    // the list arrives, LateShow takes its place and showLate() does the showing.
    if (child && child->getTag() == NName::NodeValueList && (m_state & ShowPending)) {
        m_state &= ~ShowPending;
        m_state |= LateShow;
    }
}

void NMatrix::addGraphicalChild(Shared<Node> const& child)
{
    if (!child || child->getTag() != NName::NodeValue) {
        Node::addGraphicalChild(child);
        return;
    }
    // In a table the value has no place of its own in the form. The flag stops a second call from
    // adding the widget twice.
    if (!isEx() || child->flags().inGraphicalParent)
        return;
    if (QWidget* const widget = child->getMainWidget()) {
        widget->installEventFilter(this);
        // A field made of several widgets (radio buttons) reports through
        // each of them.
        for (QWidget* const part : widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            part->installEventFilter(this);
    }
    // The fields lie in the parent's form, so the parent places them, while their events come here
    // through the filter.
    if (Node* const parent = getParent().node())
        parent->addGraphicalChild(child);
}

void NMatrix::removeGraphicalChild(Shared<Node> const& child)
{
    if (!child || child->getTag() != NName::NodeValue) {
        Node::removeGraphicalChild(child);
        return;
    }
    if (!isEx() || !child->flags().inGraphicalParent)
        return;
    if (QWidget* const widget = child->getMainWidget()) {
        widget->removeEventFilter(this);
        for (QWidget* const part : widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            part->removeEventFilter(this);
    }
    if (Node* const parent = getParent().node())
        parent->removeGraphicalChild(child);
    // Cleared so that addGraphicalChild() accepts the value again later.
    child->flags().inGraphicalParent = false;
}

QList<QWidget*> NMatrix::getWidgetList() const
{
    // With separate fields m_mainWidget is the parent's widget, which must not be handed out as
    // the array's own.
    return isEx() ? QList<QWidget*>() : AuiMatrix::getWidgetList();
}

void NMatrix::addWidgetToParent()
{
    if (!isEx())
        AuiMatrix::addWidgetToParent();
}

void NMatrix::applyColor(WColor const& text, WColor const& background)
{
    if (m_private)
        applyTableColor(text, background);
}

void NMatrix::applyTableColor(WColor const& text, WColor const& background)
{
    if (!m_mainWidget)
        return;
    WColor content(getStyleProperty(SA_contentBackgroundColor, nullptr));
    CellColors const colors{text, background, WColor(getStyleProperty(SA_highlightColor, nullptr)),
                            WColor(getStyleProperty(SA_highlightTextColor, nullptr))};
    // Building a palette again for unchanged colours is spared. Without a valid background the
    // comparison does not count and the colours are set each time.
    if (colors == m_lastColors && m_lastColors.background.isValid())
        return;
    m_lastColors = colors;
    // Starts from a fresh palette, so that a colour the style no longer names does not linger from
    // the last call.
    Utilities::resetPalette(m_mainWidget);
    if (!content.isValid())
        content = background;
    Utilities::setWidgetForeAndBack(m_mainWidget, text, content, QPalette::All, nullptr);
    if (!colors.hasSelection())
        return;
    // Taken after the text and background are set, so that the selection colours are added to them
    // instead of replacing them.
    QPalette palette = m_mainWidget->palette();
    colors.applySelection(palette);
    m_mainWidget->setPalette(palette);
}

void NMatrix::applyBackground(QPixmap const& image, bool flag)
{
    // A table keeps its cells' backgrounds; the picture is the form's.
    if (m_private && !flag)
        AuiMatrix::applyBackground(image, flag);
}

void NMatrix::afterChildrenCreation()
{
    initializeAUIDialogType();
    initializeAUIActive();
    afterUpdateDone();
}

// ---- Attributes ---------------------------------------------------------------------

void NMatrix::setAttributeIntern(char const* name, QString const& value)
{
    AuiMatrix::setAttributeIntern(name, m_bounds.clamp(name, value, "Matrix", getId(), getView()));
}

// Sorts the attributes into three groups: those kept as bits for afterUpdateDone(), those a table
// applies to itself at once, and the rest, which go on to the values of the list. A branch that
// returns keeps its attribute from the cells, so a new attribute meant for them must pass all the
// returns.
void NMatrix::updateAttribute(char const* name, QString const& received)
{
    QString const value = m_bounds.clamp(name, received, "Matrix", getId(), getView());
    WTableModel* const model = m_private ? m_private->getModel() : nullptr;
    // Which rows hold data (isRowOfData) follows these.
    if (name == NAttr::Size || name == NAttr::Offset || name == NAttr::CurrentRow || name == NAttr::DialogType)
        m_state |= RowsOfDataChanged;
    if (name == NAttr::Offset) {
        // Has to run before the new offset is stored two lines below, as it works out the distance
        // from the old one.
        followPendingRows(value.toInt());
        m_state |= CurrentRowChanged | OffsetOrColorChanged;
        AuiMatrix::setAttributeIntern(NAttr::Offset, value);
        if (model)
            model->checkNewRows(qMax(getAUIOffset() + getAUIBufferSize(), getAUISize()));
        return;
    }
    if (name == NAttr::CurrentRow) {
        m_state |= CurrentRowChanged;
        return;
    }
    if (name == NAttr::Active) {
        m_state |= ActiveChanged | RefreshCells;
        if (m_private) {
            if (m_mainWidget)
                m_mainWidget->setEnabled(value == QLatin1String("1"));
            // A table's selection depends on the active state, so the current row is shown again
            // as well.
            m_state |= CurrentRowChanged;
        }
        return;
    }
    if (m_private) {
        // The table's own steps; the cells take the rest below.
        if (name == NAttr::Size) {
            m_size = value.toInt();
            if (model)
                model->checkNewRows(qMax(m_size, getAUIBufferSize() + getAUIOffset()));
            m_state |= RangeChanged;
            return;
        }
        if (name == NAttr::PageSize) {
            m_state |= RangeChanged;
            return;
        }
        if (name == NAttr::BufferSize) {
            AuiMatrix::setAttributeIntern(NAttr::BufferSize, value);
            if (model)
                model->checkNewRows(qMax(getAUIBufferSize() + getAUIOffset(), getAUISize()));
            return;
        }
        if (name == NAttr::Width) {
            // A new width of the decoration is measured again.
            forgetCellSize();
            m_private->setColumnWidth(0, getColumnPixelWidth(value.toInt()));
            m_private->invalidateCachedSize();
            return;
        }
        if (name == NAttr::Comment) {
            if (m_mainWidget)
                m_mainWidget->setToolTip(value);
            return;
        }
        if (name == NAttr::FontPitch) {
            if (Node* const decoration = getDecoration().node())
                decoration->updateFont(m_mainWidget, -1);
            return;
        }
    }
    if (name == NAttr::DialogType) {
        m_state |= DialogTypeChanged | RefreshCells;
        return;
    }
    if (name == NAttr::NumAlign) {
        m_state |= RefreshCells;
        return;
    }
    if (name == NAttr::Hidden) {
        Node::updateAttribute(name, value);
        return;
    }
    // The runtime's caret of the array: the View's cursor pass puts it into
    // the cell that holds the focus once the cell has it (the focus coming
    // in selects the whole text), as it does for a form field; the cells
    // take it below too.
    if (name == NAttr::Cursor || name == NAttr::Cursor2)
        Node::updateAttribute(name, value);
    // The decoration's attributes that change the look of one table
    // column do nothing to separate fields, which take their own.
    if (name == NAttr::Width || name == NAttr::Comment || name == NAttr::FontPitch)
        return;
    // A colour change is treated like a scroll, which also makes the scroll delegate check by
    // force; bold and underline need just the cells refreshed.
    if (name == NAttr::Color || name == NAttr::Reverse)
        m_state |= OffsetOrColorChanged;
    else if (name == NAttr::Bold || name == NAttr::Underline)
        m_state |= RefreshCells;
    // Before the value list exists there is nothing to pass the attribute on to.
    Node* const list = getValueList().node();
    if (!list)
        return;
    for (Shared<Node> const& child : list->getChildren()) {
        if (child->getTag() == NName::NodeValue)
            child->updateAttribute(name, value);
    }
}

// Works off the bits that updateAttribute() set, in this order: selection mode, scroll range,
// current row, dialog type and active state, rows of data, cells. The order matters because
// earlier steps leave work for later ones: the row step may ask for a retry of the dialog type,
// and a changed offset turns into RefreshCells. A new step that sets a bit has to stand before the
// block that reads it.
void NMatrix::afterUpdateDone()
{
    int const offset = getAUIOffset();
    int const currentRow = getAUICurrentRow();
    int const pageSize = getAUIPageSize();
    View* const view = getView();
    if (m_private && (m_state & (ActiveChanged | DialogTypeChanged))) {
        QString const type = getDialogType();
        if (!getAUIActive() || type == NEnum::Input || type == NEnum::Construct) {
            m_private->clearSelection();
            m_private->setSelectionMode(QAbstractItemView::NoSelection);
        } else {
            m_private->setSelectionMode(QAbstractItemView::SingleSelection);
        }
        if (QWidget* const viewport = m_private->getViewport())
            viewport->update();
    }
    if (m_private && (m_state & RangeChanged)) {
        m_state &= ~RangeChanged;
        // The last offset that still fills the page: size 50 and page size 10 give 40. The page
        // step is then 9, so that one row of the old page stays in view.
        int const last = getAUISize() - pageSize;
        if (last > 0) {
            m_private->setScrollMaxValue(last);
            m_private->setScrollPageStep(pageSize == 1 ? 1 : pageSize - 1);
        } else if (offset == 0) {
            m_private->setScrollMaxValue(0);
            m_private->setScrollPageStep(pageSize);
        }
    }
    if (m_state & CurrentRowChanged) {
        m_state &= ~CurrentRowChanged;
        // Rows count from the start of the array here and from the top of the page in m_shownRow:
        // current row 12 at offset 10 is page row 2. A row outside the page gives a negative
        // number or one past the page size, hence the two range checks.
        int const now = currentRow - offset;
        int const old = m_shownRow;
        bool const oldValid = old >= 0 && old < pageSize;
        bool const nowValid = now >= 0 && now < pageSize;
        // The cell that holds the focus of the current array and still
        // shows the current row keeps it: taking it away and giving it back
        // would move the caret, which the next request would report as the
        // user's.
        bool const current = view && view->getCurrentNode().node() == this;
        // A row whose record a scroll replaced, clicked by the person, is
        // taken afresh: the click kept for its record replays there.
        bool const clicked = view && view->pendingInput().isPressed(getValue(now).node());
        bool const kept =
            current && oldValid && old == now && m_focusedValue && m_focusedValue == getValue(now) && !clicked;
        // The row left loses its selection and focus before the new one gains them.
        if (oldValid && !kept) {
            Shared<NValue> const value = getValue(old);
            if (value && value->getFWidget()) {
                value->getFWidget()->setSelected(false);
                value->focusOut();
            }
        }
        if (currentRow != -1 && nowValid) {
            Shared<NValue> const value = getValue(now);
            // The cell may not be built yet; the bit lets this and later passes try again until
            // the shown row has its widget.
            if (!value || !value->getFWidget()) {
                m_state |= DialogTypeRetry;
            } else {
                // A display array marks its current row, and so does a table that is not the
                // current node. An input that holds the focus shows the row by its field instead.
                if (isDisplayArray() || (m_private && !current && currentRow >= 0))
                    value->getFWidget()->setSelected(true);
                value->afterUpdateDone();
            }
        }
        if (m_private) {
            // Taken over before the bit is cleared, as the scroll delegate below must still learn
            // of a new offset or colour.
            bool const force = m_state & OffsetOrColorChanged;
            if (force) {
                m_state &= ~OffsetOrColorChanged;
                m_state |= RefreshCells;
            }
            if (!nowValid || !isAUICurrentRowUsed())
                m_private->clearSelection();
            if (now >= 0 && now < m_private->getModel()->rowCount())
                m_private->setCurrentRow(currentRow);
            if (m_scrollDelegate)
                m_scrollDelegate->checkScrollChangedAfterUpdate(force);
        }
        m_previousShownRow = old;
        m_shownRow = now;
        // In an Input or Construct only the current row's field takes
        // input: the rows' fields follow the new current row.
        // They follow it before the focus does, so that a click kept for the
        // new current row replays on a field that takes it.
        QString const type = getDialogType();
        if (isEx() && (type == NEnum::Input || type == NEnum::Construct)) {
            applyActiveToRows();
            // The rows have just taken the active state, so the block further down need not repeat
            // it.
            m_state &= ~ActiveChanged;
        }
        // The runtime need not send the focus again when it moves the
        // current row of the current array: the cursor follows the row.
        if (current && !kept && !s_matrixInSetFocus)
            initSelection(false);
    }
    // Stays set over as many passes as it takes until the shown row has a widget.
    if (m_state & DialogTypeRetry) {
        initializeAUIDialogType();
        Shared<NValue> const value = getValue(m_shownRow);
        if (value && value->getFWidget())
            m_state &= ~DialogTypeRetry;
    }
    if (m_state & (ActiveChanged | DialogTypeChanged)) {
        // The values learn the new dialog type first; updateDialogType() sets read-only and
        // selection on their widgets after that, and after the active state.
        if (m_state & DialogTypeChanged) {
            if (Node* const list = getValueList().node()) {
                for (Shared<Node> const& child : list->getChildren()) {
                    if (child->getTag() == NName::NodeValue)
                        child->updateAttribute(NAttr::DialogType, getAUIDialogType());
                }
            }
        }
        if (m_state & ActiveChanged)
            applyActiveToRows();
        if (m_state & DialogTypeChanged)
            updateDialogType();
        m_state &= ~(ActiveChanged | DialogTypeChanged);
    }
    // Still set here when the fields are separate or when no current row step ran, as after a
    // change of colour alone.
    if (m_state & OffsetOrColorChanged) {
        m_state &= ~OffsetOrColorChanged;
        m_state |= RefreshCells;
    }
    if (m_state & RowsOfDataChanged) {
        m_state &= ~RowsOfDataChanged;
        showRowsOfData();
    }
    if (m_state & RefreshCells) {
        m_state &= ~RefreshCells;
        if (m_private) {
            // The model gets the offset and buffer size of the last refresh, and the new ones are
            // remembered after it. Storing them earlier would lose the rows shown until now.
            m_private->getModel()->updateVisibility(m_refreshedOffset, m_refreshedBufferSize);
            m_refreshedOffset = getAUIOffset();
            m_refreshedBufferSize = getAUIBufferSize();
        }
        if (Node* const list = getValueList().node()) {
            for (Shared<Node> const& child : list->getChildren()) {
                auto* const value = dynamic_cast<NValue*>(child.node());
                if (!value)
                    continue;
                FWidget* const adapter = value->getFWidget();
                if (adapter)
                    adapter->updateAlignment();
                // For a cell of the table the base class step and a repaint of its item are
                // enough; a value without such an item runs its full update.
                WTableItem* const item
                    = adapter && m_private ? adapter->getWTableItemFromWTable(m_private.get(), 0, true) : nullptr;
                if (item) {
                    adapter->FWidget::afterUpdateDone();
                    item->update();
                } else {
                    value->afterUpdateDone();
                }
            }
        }
    }
}

// Tells button rows that the rows holding data may have changed. Tables and arrays without a
// button decoration have nothing to do, which the null list expresses.
void NMatrix::showRowsOfData()
{
    Node* const list = m_private || !hasButtonRows() ? nullptr : getValueList().node();
    if (!list)
        return;
    for (Shared<Node> const& child : list->getChildren()) {
        auto* const value = dynamic_cast<NValue*>(child.node());
        if (auto* const button = value ? dynamic_cast<FRipBUTTON*>(value->getFWidget()) : nullptr)
            button->rowsOfDataChanged();
    }
}

void NMatrix::updateDialogType()
{
    Node* const list = getValueList().node();
    if (!list)
        return;
    bool const display = isDisplayArray();
    // In a table, the cells of an input array that does not hold the focus
    // show the current row as a display array does.
    bool readOnly = display;
    if (m_private && !display)
        readOnly = runtimeFocusNode(getView()).node() != this;
    // What noEntry closed stays closed, but in a query.
    bool const noEntry = getAUINoEntry() && getDialogType() != NEnum::Construct;
    // A copy, so that a change to the value list during the loop does not disturb it.
    QList<Shared<Node>> const children = list->getChildren();
    for (int i = 0; i < children.size(); ++i) {
        auto* const value = dynamic_cast<NValue*>(children.at(i).node());
        FWidget* const adapter = value ? value->getFWidget() : nullptr;
        if (!adapter)
            continue;
        adapter->setReadOnly(readOnly || noEntry);
        // The place in the list is compared with m_shownRow, so both must count from the top of
        // the page.
        adapter->setSelected(readOnly && i == m_shownRow);
    }
    if (m_private && display)
        m_private->setCurrentCell(-1, -1);
    if (m_private && getDialogType() == NEnum::Construct)
        updateAttribute(NAttr::CurrentRow, QStringLiteral("0"));
}

// Refreshes the look of the current row when the keyboard focus enters. A table repaints the row;
// among separate fields only a display array has a row mark to renew.
void NMatrix::updateCurrentRow()
{
    if (m_private) {
        m_private->updateRow(getAUICurrentRow());
        return;
    }
    if (!isDisplayArray())
        return;
    Shared<NValue> const value = getValue(m_shownRow);
    if (!value || !value->getFWidget())
        return;
    value->getFWidget()->setSelected(true);
    value->updateStyle(nullptr);
}

// A display array answers all three comment questions as if no comment were set. They have to
// agree, or a caller would be told of a comment and then get an empty one.
QString const& NMatrix::getAUIComment() const
{
    return isDisplayArray() ? g_NULL_QString() : ValueContainerNode::getAUIComment();
}

bool NMatrix::isAUICommentUsed() const
{
    return !isDisplayArray() && ValueContainerNode::isAUICommentUsed();
}

bool NMatrix::hasAUIComment() const
{
    return !isDisplayArray() && ValueContainerNode::hasAUIComment();
}

// ---- Visibility -----------------------------------------------------------------------

void NMatrix::showNode()
{
    if (m_private)
        AuiMatrix::showNode();
    else
        forEachCell(&Node::showNode);
}

void NMatrix::hideNode()
{
    if (m_private)
        AuiMatrix::hideNode();
    else
        forEachCell(&Node::hideNode);
}

// Separate cells show and hide themselves; before the cells exist the
// request waits for them.
void NMatrix::forEachCell(void (Node::*step)())
{
    Node* const list = getValueList().node();
    if (!list) {
        m_state |= ShowPending;
        return;
    }
    for (Shared<Node> const& child : list->getChildren()) {
        if (child->getTag() == NName::NodeValue)
            (child.node()->*step)();
    }
}

// Separate cells show and hide themselves; only the table is the array's.
void NMatrix::showWidget()
{
    if (m_private)
        AuiMatrix::showWidget();
}

void NMatrix::hideWidget()
{
    if (m_private)
        AuiMatrix::hideWidget();
}

void NMatrix::showLate()
{
    // Last step of the late show that registerChild() prepared. The bit is cleared before showing,
    // so one request shows the cells once.
    if (!(m_state & LateShow))
        return;
    m_state &= ~LateShow;
    flags().showAfterUpdate = true;
    eventuallyShowAfterUpdate();
}

// ---- Focus -------------------------------------------------------------------------------

void NMatrix::applyActiveToRows()
{
    bool const active = getAUIActive();
    if (Node* const list = getValueList().node()) {
        for (Shared<Node> const& child : list->getChildren()) {
            auto* const value = dynamic_cast<NValue*>(child.node());
            if (!value)
                continue;
            FWidget* const adapter = value->getFWidget();
            // The state before the update is needed to tell whether the row changed; a value
            // without a widget gives -1 and is left alone below.
            int const was = adapter ? adapter->getActiveState() : -1;
            child->updateAttribute(NAttr::Active, QLatin1String(active ? "1" : "0"));
            // A row whose state changed takes its look now: no update of
            // its own may follow (the row the current row left).
            if (adapter && adapter->getActiveState() != was)
                adapter->afterUpdateDone();
        }
    }
    if (!active && m_focusedValue && m_focusedValue->getFWidget())
        m_focusedValue->getFWidget()->updateAlignment();
}

void NMatrix::followPendingRows(int offset)
{
    // The distance is old offset minus new: going from 10 to 13 gives -3, as the record of page
    // row 5 now stands in page row 2. The function passed along tells where a page row lies now.
    if (View* const view = getView())
        view->pendingInput().rowsMoved(this, getAUIOffset() - offset, [this](int pageRow, int) { return rowPlace(pageRow); });
}

// Gives the upper left corner of a page row, so that a kept click can follow its record. A
// separate field answers in global coordinates; one without a value or widget answers with the
// point 0, 0.
QPoint NMatrix::rowPlace(int pageRow) const
{
    if (m_private)
        return m_private->getVisualRect(m_private->getModel()->index(pageRow, 0)).topLeft();
    Shared<NValue> const value = getValue(pageRow);
    QWidget* const widget = value ? value->getMainWidget() : nullptr;
    return widget ? widget->mapToGlobal(QPoint()) : QPoint();
}

bool NMatrix::isDisplayArray() const
{
    return getDialogType() == NEnum::DisplayArray;
}

void NMatrix::setFocus()
{
    // The flag is shared by all arrays. It is cleared at the end alone, so a return added between
    // the two would leave every array unable to take the focus.
    if (s_matrixInSetFocus)
        return;
    s_matrixInSetFocus = true;
    if (m_private) {
        if (m_mainWidget) {
            // Qt gives no keyboard focus to a disabled widget, so this comes before setFocus().
            m_mainWidget->setEnabled(true);
            m_mainWidget->setFocus(Qt::ShortcutFocusReason);
        }
    } else if (Shared<NPage> const page = getOwnPage()) {
        page->setFocus();
    }
    initSelection(true);
    View* const view = getView();
    if (view) {
        view->getLocalActionManager()->updateActionViews(Shared<Node>(this));
        // A table counts as having taken the focus in any case. With separate fields it depends on
        // whether the current row's field really got it, which may fail when the row is off the
        // page.
        FWidget* const adapter = m_focusedValue ? m_focusedValue->getFWidget() : nullptr;
        view->setFocusSet(m_private || (adapter && adapter->hasFocus()));
    }
    if (Shared<NScrollArea> const area = NScrollArea::findScrollArea(Shared<Node>(this)))
        area->forceShow();
    restyleShownRow();
    s_matrixInSetFocus = false;
}

void NMatrix::restyleShownRow()
{
    // The colours of a table's current row say whether the array holds
    // the focus (FWidget::applyColor); they were set for the node current
    // before.
    Shared<NValue> const value = m_private ? getValue(m_shownRow) : Shared<NValue>();
    FWidget* const adapter = value ? value->getFWidget() : nullptr;
    // Rows that are not selected do not change their colours with the focus.
    if (adapter && adapter->isSelected())
        value->updateStyle(nullptr);
}

// Moves selection and focus to the current row and renews m_focusedValue. A table without a
// current row is cleared; a row off the page leaves no cell marked; an input table opens the
// cell's editor; a display table selects the row; separate fields give the focus to the row's
// field. force is set when the array itself receives the focus: it selects the row even if the
// widget already has the focus, and lets the value left before update its alignment.
void NMatrix::initSelection(bool force)
{
    int const currentRow = getAUICurrentRow();
    int const relative = currentRow - getAUIOffset();
    bool const inPage = relative >= 0 && relative < getAUIPageSize();
    m_previousFocusedValue = m_focusedValue;
    m_focusedValue.reset();
    if (m_private && currentRow == -1) {
        m_private->clearSelection();
        return;
    }
    if (m_private && !inPage) {
        m_shownRow = -1;
        // Editing ends before the current cell is taken away, as the cell being edited is no
        // longer on the page.
        m_private->setNoEditMode();
        m_private->clearSelection();
        m_private->setCurrentCell(-1, -1);
    } else if (m_private) {
        if (!isDisplayArray()) {
            // getValue() takes the page row, the table calls the row of the array: at offset 10,
            // row 12 is 2 for the one and 12 for the others. The editor is asked for before the
            // value takes the focus.
            m_focusedValue = getValue(relative);
            m_private->setCurrentCell(currentRow, 0);
            m_private->editCell(currentRow, 0);
            if (m_focusedValue)
                m_focusedValue->setFocus();
        } else if (force || !m_mainWidget || !m_mainWidget->hasFocus()) {
            m_private->selectRow(currentRow);
            if (m_mainWidget)
                m_mainWidget->setFocus(Qt::ShortcutFocusReason);
        }
        m_previousShownRow = m_shownRow;
        m_shownRow = relative;
    } else if (!inPage) {
        m_shownRow = -1;
        // Without a cell to hold it, the keyboard focus stays in the form.
        Node* const parent = getParent().node();
        if (parent && parent->getMainWidget())
            parent->getMainWidget()->setFocus(Qt::ShortcutFocusReason);
    } else {
        // Set for display arrays too when the fields are separate, whereas a display table leaves
        // it null. Methods that work on an editable field therefore also ask isDisplayArray().
        m_focusedValue = getValue(relative);
        if (m_focusedValue)
            m_focusedValue->setFocus();
        m_previousShownRow = m_shownRow;
        m_shownRow = relative;
    }
    if (force && m_previousFocusedValue && m_previousFocusedValue != m_focusedValue
        && m_previousFocusedValue->getFWidget())
        m_previousFocusedValue->getFWidget()->updateAlignment();
}

void NMatrix::focusOut()
{
    if (m_private) {
        // Brings m_focusedValue to the current row first, so that the focusOut() below reaches
        // that row's value and not one shown before.
        if (!isDisplayArray())
            initSelection(false);
        m_private->setNoEditMode();
    }
    if (m_focusedValue)
        m_focusedValue->focusOut();
    restyleShownRow();
}

// Asks the runtime for the row of a field the person went to. Nothing moves here: the row changes
// when the answer arrives. The order of the requests is the rule to keep: first the value of the
// field left, then the row, then the caret in it.
void NMatrix::sendFocusRequest(Shared<NValue> const& value, int cursor, int cursor2)
{
    View* const view = getView();
    if (!view || !value)
        return;
    // The runtime counts from the start of the array: offset 10 and page row 3 make row 13.
    int const row = getAUIOffset() + value->getPageRow();
    // An inactive array takes no row, as when shown as a table, whose
    // widget is disabled; a row under the last one of data is none to
    // pick. The press a row kept for its request clicks nothing.
    if (!takesRow(row)) {
        view->pendingInput().forget(value.node());
        return;
    }
    Shared<Node> const current = runtimeFocusNode(getView());
    // The row is already current and focused, so a request would change nothing.
    if (current.node() == this && getAUICurrentRow() == row)
        return;
    if (m_private) {
        if (current.node() != this)
            m_private->setNoEditMode();
        if (current)
            current->askForValueValidation(true);
        // Takes the page row, not the sum above, because changeCellRequest() adds the offset
        // itself.
        changeCellRequest(value->getPageRow(), 0, -1, QString());
        return;
    }
    if (current)
        current->askForValueValidation(true);
    sendCurrentRow(row, true);
    if (!isDisplayArray())
        view->sendCursor(Shared<Node>(this), cursor, cursor2, true);
}

bool NMatrix::changeCellRequest(int row, int column, int cursor, QString const&)
{
    View* const view = getView();
    if (!view)
        return true;
    // -1 stands for no row or column and goes through unchanged; with offset 20, page row 4
    // becomes 24, but -1 must not become 19.
    int const absolute = row == -1 || column == -1 ? row : getAUIOffset() + row;
    Shared<Node> const current = runtimeFocusNode(view);
    // The row request waits for its answer in the View's pending input, a
    // menu of the row with it, whether the array is current or not.
    view->pendingInput().requested(Shared<Node>(this));
    if (m_private && !isDisplayArray())
        m_private->clearSelection();
    // The field left hands in its value and caret before the row, as it
    // does for a table's row: sent later, with what the row's gestures
    // queue meanwhile, its caret would ask for it again.
    if (current)
        current->askForValueValidation(true);
    sendCurrentRow(absolute, true);
    if (!isDisplayArray())
        view->sendCursor(Shared<Node>(this), cursor, -1, true);
    return true;
}

bool NMatrix::handleLocalAccelerators(QKeyEvent* event)
{
    if (isDisplayArray() || !m_focusedValue)
        return false;
    return m_focusedValue->handleLocalAccelerators(event);
}

void NMatrix::askForValueValidation(bool withCursor) const
{
    if (isDisplayArray() || !m_focusedValue)
        return;
    // The caret is the array's, not the row's: while a row the person
    // asked for waits for its answer, the caret of the row shown now would
    // reach the runtime after that row's request and be put on it. The
    // request carried the caret the person gave the row asked for.
    View* const view = getView();
    bool const rowAsked = view && view->pendingInput().asksForRowOf(this);
    // The value is handed in either way; just the caret is held back while a row request is open.
    m_focusedValue->askForValueValidation(withCursor && !rowAsked);
}

void NMatrix::updateCursor() const
{
    // The cell's open editor in a table, else its field.
    if (m_focusedValue)
        m_focusedValue->updateCursor();
}

void NMatrix::editCopy() const
{
    if (m_focusedValue)
        m_focusedValue->editCopy();
}

void NMatrix::editCut() const
{
    if (m_focusedValue)
        m_focusedValue->editCut();
}

void NMatrix::editPaste() const
{
    if (m_focusedValue)
        m_focusedValue->editPaste();
}

bool NMatrix::isPastable() const
{
    // Mirrors what editPaste() needs to have an effect: a focused value in an active array that
    // takes input.
    return m_focusedValue && getAUIActive() && !isDisplayArray() && m_focusedValue->isPastable();
}

void NMatrix::invokeContextMenu()
{
    if (isEx()) {
        if (m_focusedValue && m_focusedValue->getFWidget())
            m_focusedValue->getFWidget()->invokeContextMenu();
        return;
    }
    if (m_private && m_private->getContextMenuIndex().isValid())
        m_private->doContextMenu(true);
}

// ---- Row requests ---------------------------------------------------------------------------

void NMatrix::sendCurrentRow(int row, bool force)
{
    // The row counts from the start of the array. m_shownRow is left alone here; it follows when
    // the runtime's update is worked off.
    if (View* const view = getView())
        view->getControllerUI()->sendAttribute(Shared<Node>(this), NAttr::CurrentRow, QString::number(row), force);
}

void NMatrix::sendOffset(int offset)
{
    if (View* const view = getView())
        view->getControllerUI()->sendAttribute(Shared<Node>(this), NAttr::Offset, QString::number(offset), false);
}

void NMatrix::changeCurrentRow(int target)
{
    int const current = getAUICurrentRow();
    if (current == target)
        return;
    // The value being edited goes ahead of the row request, so that it belongs to the row being
    // left.
    if (Shared<Node> const node = runtimeFocusNode(getView()))
        node->askForValueValidation(false);
    int const offset = getAUIOffset();
    int const pageSize = getAUIPageSize();
    int const size = getAUISize();
    int newOffset = offset;
    // Scrolls just far enough to show the target. With offset 10 and page size 5, target 7 gives
    // offset 7 and target 20 gives 16, which puts it last on the page. If target 12 is the free
    // row after 12 rows of data, offset 8 puts it last as well.
    if (target < offset)
        newOffset = target;
    else if (target >= offset + pageSize)
        newOffset = target + 1 - pageSize;
    else if (target >= size)
        newOffset = qMax(size + 1 - pageSize, 0);
    sendCurrentRow(target, false);
    if (newOffset != offset)
        sendOffset(newOffset);
}

// Works out the target of a row or page step, keeps it within the rows allowed and scrolls to it
// if needed. A page step first goes to the edge of the page shown and pages on from there.
void NMatrix::changeCurrentRowByStep(int step)
{
    int const current = getAUICurrentRow();
    int const offset = getAUIOffset();
    int const pageSize = getAUIPageSize();
    int const size = getAUISize();
    int target;
    // Comes first because with one row to a page a row step and a page step are the same number.
    if (pageSize == 1) {
        target = current + step;
    } else if (step == pageSize) {
        // At offset 10 with page size 5, going down from row 12 leads to 14, the last row shown.
        // From 14 it leads to 18, which scrolls to offset 14, so the old last row becomes the
        // first.
        if (current > offset + pageSize)
            target = qMin(offset + pageSize, size);
        else if (current == offset + pageSize - 1)
            target = current + pageSize - 1;
        else
            target = size <= pageSize ? pageSize - 1 : offset + pageSize - 1;
    } else if (step == -pageSize) {
        // The mirror image: at offset 10 with page size 5, row 13 goes to 10, and row 10 goes to
        // 6, which leaves row 10 last on the new page.
        target = current <= offset ? current - pageSize + 1 : offset;
    } else {
        target = current + step;
    }
    int row = qMax(target, 0);
    // A single step down in an input may reach the free row behind the data: with 8 rows, numbered
    // 0 to 7, it goes from 7 to 8. A larger step, or a display array, stops at 7.
    if (row >= size)
        row = isDisplayArray() || step > 1 ? size - 1 : size;
    int newOffset = offset;
    if (row < offset)
        newOffset = row;
    else if (row >= offset + pageSize)
        newOffset = row + 1 - pageSize;
    else if (row >= size)
        newOffset = qMax(size + 1 - pageSize, 0);
    // Both requests are sent only on a change, and the row goes before the offset. The page may
    // move while the row stays.
    if (row != current) {
        if (Shared<Node> const node = runtimeFocusNode(getView()))
            node->askForValueValidation(false);
        sendCurrentRow(row, false);
    }
    if (newOffset != offset)
        sendOffset(newOffset);
}

void NMatrix::navigate(QString const& action)
{
    int const pageSize = getAUIPageSize();
    // Names other than the six listed pass through without a request.
    if (action == QLatin1String("firstrow"))
        changeCurrentRow(0);
    else if (action == QLatin1String("lastrow"))
        changeCurrentRow(getAUISize() - 1);
    else if (action == QLatin1String("prevrow"))
        changeCurrentRowByStep(-1);
    else if (action == QLatin1String("nextrow"))
        changeCurrentRowByStep(1);
    else if (action == QLatin1String("prevpage"))
        changeCurrentRowByStep(-pageSize);
    else if (action == QLatin1String("nextpage"))
        changeCurrentRowByStep(pageSize);
}

bool NMatrix::isRowOfData(int row) const
{
    return rowHoldsData(getDialogType(), row, getAUISize(), getAUICurrentRow());
}

bool NMatrix::takesRow(int row) const
{
    return getAUIActive() && isRowOfData(row);
}

bool NMatrix::hasButtonRows() const
{
    Node const* const decoration = getDecoration().node();
    return decoration && (decoration->getTag() == NName::NodeRipBUTTON || decoration->getTag() == NName::NodeRipBMP);
}

Shared<NValue> NMatrix::cellOf(QObject const* widget) const
{
    Node* const list = getValueList().node();
    // Climbs from the widget to its parents until one is the main widget of a value, since an
    // event may come from a part inside the field, such as one button of a group. Null if no value
    // owns it.
    for (QObject const* part = widget; list && part; part = part->parent()) {
        for (Shared<Node> const& child : list->getChildren()) {
            if (child->getTag() == NName::NodeValue && child->getMainWidget() == part)
                return Shared<NValue>(static_cast<NValue*>(child.node()));
        }
    }
    return Shared<NValue>();
}

void NMatrix::sendSelectAll()
{
    // The row moves are all a screen array asks for; "selectall" is a
    // table's, and the local actions never address a screen array with it.
}

bool NMatrix::sendKeyOrOffset(int offset, QKeyEvent* key)
{
    // For a key pressed while the current row is off the page. A key the display array uses itself
    // needs no scrolling; otherwise the page is first asked back to the current row, and then the
    // key may start an action.
    if (sendDisplayArrayKey(key))
        return true;
    sendOffset(offset);
    View* const view = getView();
    return view && view->getControllerUI()->checkForActionKey(key);
}

void NMatrix::scrollChanged(int position)
{
    // An enclosing scroll area has precedence over the array's own delegate, which exists in the
    // table form alone.
    if (Shared<NScrollArea> const area = NScrollArea::findScrollArea(Shared<Node>(this)))
        area->scrollChanged(position);
    else if (m_scrollDelegate)
        m_scrollDelegate->scrollChanged(position);
}

// ---- Events of the cells ----------------------------------------------------------------------

bool NMatrix::eventFilter(QObject* object, QEvent* event)
{
    View* const view = getView();
    // Events may still arrive while the array is being taken apart; they pass on untouched.
    if (!view || flags().destroying)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* const key = static_cast<QKeyEvent*>(event);
        if (view->getControllerUI()->checkForActionKey(key))
            return true;
        // Keys that type nothing, such as arrows or modifiers, are left to the widget.
        if (key->text().isEmpty())
            return false;
        // Without a current row there is no field to type into, so the key is swallowed.
        int const current = getAUICurrentRow();
        if (current == -1)
            return true;
        int const relative = current - getAUIOffset();
        // A current row above the page becomes its first row, one below it its last: row 20 with
        // page size 5 asks for offset 16.
        if (relative < 0)
            return sendKeyOrOffset(current, key);
        if (relative < getAUIPageSize())
            return sendDisplayArrayKey(key);
        return sendKeyOrOffset(current + 1 - getAUIPageSize(), key);
    }
    case QEvent::MouseButtonDblClick:
        if (isEx() && getAUIDialogType() == NEnum::DisplayArray) {
            // A button row takes a double click as one click; an inactive
            // array or a row under the data accepts nothing.
            Shared<NValue> const value = cellOf(object);
            if (value && takesRow(getAUIOffset() + value->getPageRow()) && !hasButtonRows())
                view->getActionManager()->clickOnActionView(Shared<Node>(this), QStringLiteral("accept"));
            // Swallowed whether or not the row was accepted, so the field does not treat it as a
            // double click of its own.
            return true;
        }
        return false;
    case QEvent::FocusIn:
        updateCurrentRow();
        return false;
    case QEvent::Resize:
        // Separate fields report their resizing here too; just the table's own widget decides the
        // row height.
        if (m_private && object == m_mainWidget)
            resizeRows();
        return false;
    case QEvent::Wheel:
        return wheel(object, event);
    default:
        return false;
    }
}

bool NMatrix::wheel(QObject* object, QEvent* event)
{
    auto* const combo = qobject_cast<WComboBox*>(object);
    // A focused combo box of an input array uses the wheel to change its value.
    if (combo && combo->hasFocus() && getDialogType() == NEnum::InputArray)
        return false;
    if (Shared<NScrollArea> const area = NScrollArea::findScrollArea(Shared<Node>(this))) {
        area->eventFilterFromEx(object, event);
        return true;
    }
    int const size = getAUISize();
    int const pageSize = getAUIPageSize();
    // Qt reports 120 for one notch of a usual wheel, positive when turned away from the person,
    // which is why the notches are subtracted from the offset below.
    int const notches = static_cast<QWheelEvent*>(event)->angleDelta().y() / 120;
    // Notches that come while an offset asked for is unanswered add up: the
    // queue keeps the last offset, asked for once after the answer. Once
    // answered, the notches count from the offset the array shows, also
    // when the runtime scrolled it by an order of its own since.
    View* const view = getView();
    if (!view)
        return true;
    int const from = view->getControllerUI()->requestedValue(*this, NAttr::Offset).toInt();
    // From offset 20, two notches down at 3 lines each give 26. The sum is made in 64 bits, so
    // that a large offset or many notches cannot overflow before the range is checked.
    qint64 offset = qint64(from) - qint64(notches) * QApplication::wheelScrollLines();
    if (offset < 0)
        offset = 0;
    // The last offset fills the page: 30 rows with page size 10 stop at 20. With fewer rows than a
    // page the result is negative, and the event ends below without a request.
    if (offset >= size - pageSize)
        offset = size - pageSize;
    if (offset < 0)
        return true;
    if (Shared<Node> const node = runtimeFocusNode(view))
        node->askForValueValidation(true);
    sendOffset(int(offset));
    return true;
}

void NMatrix::resizeRows()
{
    int const pageSize = getAUIPageSize();
    // Also guards the division below. m_private is used without a check after this, so the method
    // may be called for the table form alone, as eventFilter() does.
    if (pageSize <= 0 || !m_mainWidget)
        return;
    int const frame = m_private->getFrameWidth() >= 1 ? 2 : 0;
    // Shares the height among the rows of a page: 202 pixels with a frame and page size 10 give 20
    // each. Below the minimum the rows keep the minimum instead and need more room than the widget
    // has.
    m_private->setRowsHeight(qMax((m_mainWidget->height() - frame) / pageSize, getMinimumRowHeight()));
    // A character-cell window keeps the column at the width of its cells.
    Shared<NWindow> const window = getOwnWindow();
    if (window && window.data()->testFlag(NWindow::Traditional))
        return;
    if (auto* const table = qobject_cast<QAbstractScrollArea*>(m_mainWidget))
        m_private->setColumnWidth(0, table->contentsRect().width());
}

// ---- Layout ---------------------------------------------------------------------------------

int NMatrix::getAUIPosX() const
{
    Node* const decoration = getDecoration().node();
    return decoration ? decoration->getAUIPosX() : 0;
}

int NMatrix::getAUIPosY() const
{
    Node* const decoration = getDecoration().node();
    return decoration ? decoration->getAUIPosY() : 0;
}

int NMatrix::getAUIGridWidth() const
{
    Node* const decoration = getDecoration().node();
    int const width = qMax(1, decoration ? decoration->getAUIGridWidth() : 0);
    // The steps between columns are added to one cell's width: a cell 10 wide with 3 columns and
    // StepX 12 gives 10 + 2 * 12 = 34. Zero widths and column counts are raised to 1 first.
    return width + (qMax(1, getAUIColumnCount()) - 1) * getAUIStepX();
}

int NMatrix::getAUIGridHeight() const
{
    Node* const decoration = getDecoration().node();
    int const height = qMax(1, decoration ? decoration->getAUIGridHeight() : 0);
    // PageSize counts cells, so dividing by the columns gives the lines: 6 cells in 2 columns make
    // 3 lines, and with cell height 1 and StepY 2 the array is 1 + 2 * 2 = 5 high.
    return height + (getAUIPageSize() / qMax(1, getAUIColumnCount()) - 1) * getAUIStepY();
}

int NMatrix::getAdjustedWidth() const
{
    Node* const decoration = getDecoration().node();
    if (!decoration)
        return AuiMatrix::getAdjustedWidth();
    return decoration->isAUIGridWidthUsed() ? decoration->getAUIGridWidth() : decoration->getAdjustedWidth();
}

int NMatrix::getAdjustedHeight() const
{
    Node* const decoration = getDecoration().node();
    if (!decoration)
        return AuiMatrix::getAdjustedHeight();
    // A height set in the grid goes before the adjusted one, as for the width; it is one row's
    // height and is multiplied by the page size.
    int const row = decoration->isAUIGridHeightUsed() ? decoration->getAUIGridHeight() : decoration->getAdjustedHeight();
    return row * getAUIPageSize();
}

int NMatrix::getMinimumRowHeight() const
{
    // Keeps rows visible and usable even when the base class answers with a very small height.
    return qMax(10, AuiMatrix::getMinimumRowHeight());
}

int NMatrix::getMatrixPixelHeight() const
{
    // The same frame allowance as in resizeRows(), so that the height asked for here divides into
    // rows of the minimum height again.
    int const frame = m_private && m_private->getFrameWidth() >= 1 ? 2 : 0;
    return getMinimumRowHeight() * getAUIPageSize() + frame;
}

int NMatrix::getMatrixPixelWidth() const
{
    int const frame = m_private && m_private->getFrameWidth() >= 1 ? 2 : 0;
    // A negative width counts as 0. The cast is needed because getColumnPixelWidth() cannot be
    // called on a const array.
    return qMax(0, const_cast<NMatrix*>(this)->getColumnPixelWidth(0)) + frame;
}

#include "moc_nmatrix.cpp"
