/*
 * Keeps a table's widget in step with the runtime, which owns the rows and sends a buffered window
 * of them. Incoming attributes mainly set marks in updateAttribute(); updateComplete() sizes the
 * model, and afterUpdateDone() spends the marks in a fixed order: style, sort arrow, rebuild,
 * cells, scroll position, selection. The user's moves go out as requests for a current row,
 * offset, page size or selection, and the view follows when the answer comes back as attributes.
 * The widget is reached through a strategy object chosen in createPrivate(). Focus and selection
 * wait in marks while the widget is hidden.
 */
#include "view/tables/ntable.h"
#include "view/tree/runtimefocus.h"

#include "controller/session/auiconnection.h"
#include "controller/session/controllerui.h"
#include "controller/session/timermanager.h"
#include "controller/session/pendinginput.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/clock.h"
#include "exe-monitor/foundation/diagnostics.h"
#include "exe-monitor/foundation/globals.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/actions/actionmanager.h"
#include "view/actions/localactionmanager.h"
#include "view/fields/decoration.h"
#include "view/fields/fwidget.h"
#include "view/forms/nform.h"
#include "view/forms/nvalue.h"
#include "view/tables/ntablecolumn.h"
#include "view/tables/ntreeinfo.h"
#include "view/tables/pagingbounds.h"
#include "view/tables/tableprivate.h"
#include "view/tables/tableprivatefrozen.h"
#include "view/tables/tableprivatepictureflow.h"
#include "view/tables/tableprivatetree.h"
#include "view/tables/wheaderview.h"
#include "view/tables/wtablemodel.h"
#include "view/tables/wtableview.h"
#include "view/tree/viewlogging.h"
#include "view/widget/wscrollbar.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/wworkspace.h"

#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimerEvent>
#include <QWidget>

namespace {

// Set while one table is inside setFocus(). It is shared by all tables, so that focus moves
// triggered from within do not nest.
bool s_inSetFocus = false;
// A visible table whose setFocus came while another table was inside its own.
QPointer<NTable> s_focusAfter;

// With the tree trace on, when the table's update passes ran: the label, the
// time of day to the millisecond, and what the pass took.
void timingMark(char const* label, char const* what = nullptr)
{
    if (!g_TreeDebug)
        return;
    QByteArray const time = Clock::now().time().toString(QStringLiteral("hh:mm:ss.zzz")).toLatin1();
    if (what)
        qCDebug(lcView, "%s %s %s", label, time.constData(), what);
    else
        qCDebug(lcView, "%s %s", label, time.constData());
}

} // namespace

NTable::NTable(View* view, Shared<Node> const& parent, int id)
    : QObject(nullptr)
    , AuiTable(view, parent, id)
{
    flags().canStretch = true;
}

NTable::~NTable() = default;

// ---- Hostile values --------------------------------------------------------------

QString NTable::clampReceived(char const* name, QString const& value) const
{
    return m_pagingBounds.clamp(name, value, "Table", getId(), getView());
}

// Stored values pass the same clamp as those in updateAttribute(), so the paging arithmetic below
// works on bounded numbers.
void NTable::setAttributeIntern(char const* name, QString const& value)
{
    AuiTable::setAttributeIntern(name, clampReceived(name, value));
}

// ---- Lifecycle ----------------------------------------------------------------------

void NTable::init()
{
    struct Default {
        char const* name;
        QString value;
    };
    // Values already received are kept; these only fill the gaps, before other code reads them.
    Default const defaults[] = {
        {NAttr::Active, QStringLiteral("0")},           {NAttr::DialogType, NEnum::DisplayArray},
        {NAttr::WantFixedPageSize, QStringLiteral("0")}, {NAttr::UnsizableColumns, QStringLiteral("0")},
        {NAttr::CurrentRow, QStringLiteral("-1")},      {NAttr::SortColumn, QStringLiteral("-1")},
    };
    for (Default const& d : defaults) {
        if (!containsAttribute(d.name))
            setAttributeIntern(d.name, d.value);
    }
    if (Shared<NForm> const form = getOwnForm())
        form->addNodeForLocalActions(Shared<Node>(this));
    // Taken here, before the first resize asks the runtime for another page size.
    m_initialPageSize = getAUIPageSize();
}

// Packs the table's condition into the word that style lookups take. An absent or disabled widget
// gives one fixed word whatever the dialog type. Otherwise the type picks the base and the focus
// adds 0x80, so an enabled display array holding the focus gives 0x21 | 0x80 = 0xa1.
int NTable::computeState() const
{
    if (!m_mainWidget || !m_mainWidget->isEnabled())
        return 0x2;
    QString const type = getDialogType();
    int state = 0x11;
    if (type == NEnum::DisplayArray)
        state = 0x21;
    else if (type == NEnum::Construct)
        state = 0x51;
    if (currentNode().node() == this)
        state |= 0x80;
    return state;
}

// Chooses the strategy before the widget exists. A tree info child wins over the style. A picture
// flow also needs an image in the first column and otherwise falls through to the plain table.
void NTable::createPrivate()
{
    Shared<NTreeInfo> treeInfo;
    for (Shared<Node> const& child : getChildren()) {
        if (!treeInfo && child->getTag() == NName::NodeTreeInfo)
            treeInfo = Shared<NTreeInfo>(child);
    }
    if (treeInfo) {
        m_private.reset(new TablePrivateTreeView(Shared<NTable>(this), treeInfo));
        return;
    }
    int state = computeState();
    QString const type = getStyleProperty(SA_tableType, &state);
    if (type == QLatin1String("pictureFlow")) {
        Shared<NTableColumn> const first = getColumn(0);
        if (first && first->getDecoration() && first->getDecoration()->getTag() == NName::NodeImage) {
            m_private.reset(new TablePrivatePictureFlow(Shared<NTable>(this)));
            return;
        }
    } else if (type == QLatin1String("frozenTable") || isFrozenTableTestEnabled()) {
        m_private.reset(new TablePrivateFrozenTableView(Shared<NTable>(this)));
        return;
    }
    m_private.reset(new TablePrivateTableView(Shared<NTable>(this)));
}

// The order matters: the strategy makes the widget, the columns get their indexes, and only then
// can the model grow and the delegates go in. The table registers with its parent last, when it is
// set up.
void NTable::createWidget()
{
    createPrivate();
    m_rowHeightSet = false;
    Node* const parent = getParent().node();
    m_mainWidget = m_private->createWidget(parent ? parent->getMainWidget() : nullptr);
    if (m_mainWidget)
        updateFont(m_mainWidget, -1);
    int count = 0;
    for (Shared<Node> const& child : getChildren()) {
        if (child->getTag() != NName::NodeTableColumn)
            continue;
        Shared<NTableColumn> const column(child);
        // Only column nodes are counted, so a tree info or row info list among the children leaves
        // no gap in the indexes.
        column->setColIndex(count++);
        if (auto* const decoration = dynamic_cast<Decoration*>(column->getDecoration().node()))
            decoration->updateInnerFont();
    }
    if (count > 0) {
        m_private->getModel()->appendColumns(count);
        // The cast relies on isItemView() being true only for strategies derived from
        // TablePrivateItemView.
        if (m_private->isItemView())
            static_cast<TablePrivateItemView*>(m_private.get())->installItemDelegates();
        if (WHeaderView* const header = m_private->getHorizontalHeader()) {
            header->setSortIndicator(getAUISortColumn(), getAUISortType() == QLatin1String("asc")
                                                             ? Qt::AscendingOrder
                                                             : Qt::DescendingOrder);
            // No sort type means no arrow, whatever column is stored.
            header->setSortIndicatorShown(!getAUISortType().isEmpty());
        }
        m_rowsChanged = true;
    }
    initializeAUIDialogType();
    initializeAUISize();
    initializeAUIActive();
    initializeAUIFontPitch();
    initializeAUIBufferSize();
    initializeAUIDoubleClick();
    initializeAUIMultiRowSelection();
    initializeAUIAggregateText();
    readSettings();
    if (parent)
        parent->registerChild(Shared<Node>(this));
}

void NTable::afterChildrenCreation()
{
    if (!m_private)
        return;
    m_private->finalizeView();
    if (m_rowCountChanged) {
        m_rowCountChanged = false;
        // The model must cover the buffered window as well as the data: 3 rows with a buffer of 11
        // at offset 0 give 11.
        m_private->getModel()->checkNewRows(qMax(getAUISize(), getAUIBufferSize() + getAUIOffset()));
        // Done once for each widget; the mark keeps a later change of size from resetting the row
        // height.
        if (!m_rowHeightSet) {
            m_private->setRowsHeight(getMinimumRowHeight());
            m_rowHeightSet = true;
        }
    }
    initializeAUIUnsizableColumns();
    initializeAUIDialogType();
    initializeAUIWantFixedPageSize();
    initializeAUICurrentRow();
    storeInitialSort();
    applySettingsAfterChildren();
    createSummaryLine();
    if (m_hasSummaryLine)
        m_summaryLineRow = qMin(getAUIPageSize(), getAUISize());
    // The marks set during creation are spent now, as after a batch of updates.
    afterUpdateDone();
}

// The timer, the action views and the signals are cut off first. The settings are then saved while
// the strategy still exists, and only after that is the strategy released.
void NTable::destroy()
{
    if (View* const view = getView()) {
        if (view->getTimerManager())
            view->getTimerManager()->killTimer(m_resizeTimer, __FILE__, __LINE__);
        view->getActionManager()->removeActionView(Shared<Node>(this));
    }
    disconnect();
    if (Shared<NForm> const form = getOwnForm())
        form->removeNodeForLocalActions(Shared<Node>(this));
    if (m_mainWidget)
        m_mainWidget->setEnabled(false);
    saveSettings();
    // Both references are dropped so that the table does not keep its cell nodes alive.
    m_currentCellValue.reset();
    m_previousCurrentCellValue.reset();
    m_private.reset();
    AuiTable::destroy();
}

void NTable::getNodeStretch(StretchPolicy& x, StretchPolicy& y)
{
    x = FullStretch;
    // A fixed page size pins the height, as a taller table would make room for more rows than the
    // page has.
    y = getAUIWantFixedPageSize() ? NoStretch : FullStretch;
}

// ---- Attributes -------------------------------------------------------------------------

void NTable::updateAttribute(char const* name, QString const& received)
{
    timingMark("NTable:updateAttribute", name);
    // Once a value has arrived during a batch, the mark stays set until afterUpdateDone().
    if (View* const v = getView())
        m_updatedInBatch = m_updatedInBatch || v->isUpdating();
    QString const value = clampReceived(name, received);
    TablePrivate* const view = m_private.get();
    // Names are compared by address, so callers must pass the NAttr constants themselves and not
    // merely equal strings.
    if (name == NAttr::CurrentRow) {
        int const row = value.toInt();
        // A Shift selection keeps its anchor: sendSelection() clears m_anchorFollowsCurrentRow, so
        // the next current row from the runtime leaves the anchor where it is. That holds for one
        // change; the mark is then set again.
        if (m_anchorFollowsCurrentRow)
            m_selectionAnchorRow = row;
        m_anchorFollowsCurrentRow = true;
        // A row past the known size, such as the new row of an input, means the rows shown are out
        // of date.
        if (row + 1 > getSize())
            m_rowsChanged = true;
        // The flow buffers the rows around its centre.
        if (view && view->getType() == TablePrivate::PictureFlowType)
            sendOffset(qMax(0, qMin(row - 6, getAUISize() - 6)));
        m_currentRowChanged = true;
        // The view follows the new current row after the batch, also in
        // the current table, whose focus the runtime need not send again.
        m_selectionPending = true;
    } else if (name == NAttr::DialogType) {
        if (view && view->getWScrollBar())
            view->getWScrollBar()->setEnabled(value != NEnum::Input && value != NEnum::Construct);
        m_styleChanged = true;
        // The walk uses its own copy of the list, so an update that changes the children cannot
        // upset the loop.
        QList<Shared<Node>> const children = getChildren();
        for (int i = children.size() - 1; i >= 0; --i) {
            if (children.at(i)->getTag() == NName::NodeTableColumn)
                children.at(i)->updateAttribute(NAttr::DialogType, value);
        }
        // This must come before the new type is stored below, after which the two would be equal.
        if (value != getAUIDialogType()) {
            m_selectionPending = true;
            if (value == NEnum::Construct)
                m_rowsChanged = true;
        }
        AuiTable::setAttributeIntern(NAttr::DialogType, value);
        // The new type is stored by now, as the state depends on it. The lookup takes the word by
        // address, so each lookup starts from a fresh one.
        int state = computeState();
        QString const highlight = getStyleProperty(SA_highlightCurrentRow, &state);
        state = computeState();
        QString const grid = getStyleProperty(SA_showGrid, &state);
        if (view && value == NEnum::DisplayArray) {
            // A display array has a current row but no current cell, so the cell of a former input
            // is let go, and its value loses the focus below.
            view->setCurrentCell(-1, -1);
            view->setShowGrid(Utilities::isSAYesLike(grid));
            if (isAUIMultiRowSelectionUsed() && getAUIMultiRowSelection())
                view->setSelectionMode(QAbstractItemView::ExtendedSelection);
            else if (Utilities::isSANoLike(highlight))
                view->setSelectionMode(QAbstractItemView::NoSelection);
            else
                view->setSelectionMode(QAbstractItemView::SingleSelection);
            if (m_previousCurrentCellValue)
                m_previousCurrentCellValue->focusOut();
        } else if (view) {
            // The defaults differ from those of a display array. Here an unset grid style shows
            // the grid and the row highlight needs an explicit yes; there the grid needs the yes,
            // and only an explicit no takes the highlight away.
            view->setShowGrid(grid.isNull() || Utilities::isSAYesLike(grid));
            view->setSelectionMode(Utilities::isSAYesLike(highlight) ? QAbstractItemView::SingleSelection
                                                                       : QAbstractItemView::NoSelection);
        }
    } else if (name == NAttr::Active) {
        m_styleChanged = true;
        m_rebuildRequested = true;
        // Going active also wakes the columns, but only after the rebuild, which is why it is left
        // as a mark. Going inactive closes the editor before the widget is disabled.
        if (value == QLatin1String("1")) {
            m_activateColumns = true;
            if (m_mainWidget)
                m_mainWidget->setEnabled(true);
        } else {
            if (view)
                view->setNoEditMode();
            if (m_mainWidget)
                m_mainWidget->setEnabled(false);
        }
    } else if (name == NAttr::CurrentColumn) {
        // The current cell moves within the row: the editor follows after
        // the batch.
        m_selectionPending = true;
    } else if (name == NAttr::SortColumn) {
        m_sortChanged = true;
    } else if (name == NAttr::SortType) {
        m_sortChanged = true;
        m_rowsChanged = true;
    } else if (name == NAttr::BufferSize) {
        m_rowsChanged = true;
        int const n = value.toInt();
        // Compared with the old buffer size, which is replaced further down. Growth needs more
        // rows built. A shrink, say from 11 to 6, can push the current row out of the window, so
        // it is to be brought back into view.
        if (n > getAUIBufferSize()) {
            m_rebuildRequested = true;
        } else if (n < getAUIBufferSize()) {
            m_selectionPending = true;
            m_showCurrentRowRequested = true;
        }
        AuiTable::setAttributeIntern(NAttr::BufferSize, value);
        m_rowCountChanged = true;
    } else if (name == NAttr::PageSize) {
        int const n = value.toInt();
        // The same page size again (the runtime repeats it in its answers)
        // leaves the bar as the last synchronisation set it, which may
        // take a row off for a partly shown last one: setting it here and
        // back after the batch would repaint the bar at every page.
        if (view && !(isAUIPageSizeUsed() && n == getAUIPageSize())) {
            // Everything fits from the top, so there is nothing to scroll. In the other case a
            // page of 0 still gets a step of 1.
            if (getAUISize() < n && getAUIOffset() == 0) {
                view->setScrollMaxValue(0);
            } else {
                view->setScrollPageStep(n == 0 ? 1 : n);
                view->setScrollMaxValue(getSize() - n);
            }
        }
    } else if (name == NAttr::Size) {
        int const s = value.toInt();
        // getSize() builds on this value, so it is kept at once for the steps that follow in the
        // batch.
        m_receivedSize = s;
        m_rowCountChanged = true;
        m_rowsChanged = true;
        int const pageSize = getAUIPageSize();
        if (view) {
            if (pageSize > s && getAUIOffset() == 0) {
                view->setScrollMaxValue(0);
            } else {
                view->setScrollMaxValue(s - pageSize);
                view->setScrollPageStep(pageSize == 0 ? 1 : pageSize);
            }
            // An open editor belongs to a row that the new size may have removed.
            if (view->getCurrentRow() != -1 && view->getCurrentCol() != -1)
                view->setNoEditMode();
            // The flow's page does not come from its height: it buffers up
            // to thirteen rows.
            if (View* const v = view->getType() == TablePrivate::PictureFlowType ? getView() : nullptr) {
                QString const page = QString::number(qMin(s, 13));
                v->getControllerUI()->sendAttribute(Shared<Node>(this), NAttr::PageSize, page, false);
                v->getControllerUI()->sendAttribute(Shared<Node>(this), NAttr::BufferSize, page, false);
            }
        }
        m_rebuildRequested = true;
    } else if (name == NAttr::Offset) {
        int const offset = value.toInt();
        // The shift is the old offset minus the new one: from 10 to 13 it is -3, and the record in
        // page row 5 goes to page row 2. This must run before the new offset is stored, while
        // getAUIOffset() still gives the old one.
        if (View* const v = getView()) {
            // The view still shows the old window: page row n lies where the
            // row that moves there will.
            v->pendingInput().rowsMoved(this, getAUIOffset() - offset, [view](int pageRow, int column) {
                QModelIndex const index = view ? view->getModel()->index(pageRow, column) : QModelIndex();
                return index.isValid() ? view->getVisualRect(index).topLeft() : QPoint();
            });
        }
        AuiTable::setAttributeIntern(NAttr::Offset, value);
        m_rowCountChanged = true;
        m_rowsChanged = true;
    } else if (name == NAttr::WantFixedPageSize) {
        AuiTable::setAttributeIntern(NAttr::WantFixedPageSize, value);
        flags().stretchChanged = true;
    } else if (name == NAttr::MultiRowSelection) {
        m_rowsChanged = true;
        m_rebuildRequested = true;
        // An anchor from the former mode would start the next Shift selection at an old row. With
        // -1, sendSelection() takes the current row instead.
        m_selectionAnchorRow = -1;
        if (view) {
            view->setSelectionMode(value == QLatin1String("1") ? QAbstractItemView::ExtendedSelection
                                                               : QAbstractItemView::SingleSelection);
        }
        if (View* const v = getView())
            v->getLocalActionManager()->updateActionViews(Shared<Node>(this));
    } else if (name == NAttr::DoubleClick) {
        if (View* const v = getView()) {
            // getActionName() returns this very value, so the table is taken out while the old
            // name still stands and added again once the new one is stored.
            v->getActionManager()->removeActionView(Shared<Node>(this));
            AuiTable::setAttributeIntern(NAttr::DoubleClick, value);
            v->getActionManager()->addActionView(Shared<Node>(this));
        }
    } else if (name == NAttr::AggregateText) {
        m_hasSummaryLine = true;
    } else if (name == NAttr::UnsizableColumns) {
        int const columns = view ? view->getModel()->columnCount() : 0;
        // The table's value is not passed on as such: each column gets its own setting sent again.
        for (int i = 0; i < columns; ++i) {
            if (Shared<NTableColumn> const column = getColumn(i))
                column->updateAttribute(NAttr::Unsizable, column->getAUIUnsizable() ? QStringLiteral("1")
                                                                                    : QStringLiteral("0"));
        }
    } else if (name == NAttr::FontPitch) {
        if (m_mainWidget)
            updateFont(m_mainWidget, -1);
    } else if (name == NAttr::Hidden) {
        Node::updateAttribute(name, value);
    }
}

// Does for later batches the sizing that afterChildrenCreation() does at the start. Whichever runs
// first clears the mark, so the model is not checked twice for one change.
void NTable::updateComplete()
{
    if (!m_rowCountChanged || !m_private)
        return;
    m_rowCountChanged = false;
    m_private->getModel()->checkNewRows(qMax(getAUISize(), getAUIBufferSize() + getAUIOffset()));
    if (!m_rowHeightSet) {
        m_private->setRowsHeight(getMinimumRowHeight());
        m_rowHeightSet = true;
    }
    if (m_hasSummaryLine)
        m_summaryLineRow = qMin(getAUIPageSize(), getAUISize());
}

void NTable::afterUpdateDone()
{
    // From here the marks of the batch are spent. A mark is cleared before its work starts, so a
    // step that sets it again asks for another pass instead of being wiped out.
    m_updatedInBatch = false;
    if (!m_private)
        return;
    timingMark("NTable:afterUpdateDone begin");
    QString const type = getDialogType();
    bool const input = type == NEnum::Input || type == NEnum::Construct;
    if (m_currentRowChanged) {
        m_currentRowChanged = false;
        // In an active input the open cell moves with the row, so the columns must be woken and
        // the view rebuilt. A display array gets by with the selection set at the end.
        if (getAUIActive() && input) {
            m_activateColumns = true;
            m_rebuildRequested = true;
        }
    }
    if (m_styleChanged) {
        m_styleChanged = false;
        updateStyle(nullptr);
        // A dialog type passed on to the columns reaches their cells.
        for (Shared<Node> const& child : getChildren()) {
            if (child->getTag() == NName::NodeTableColumn)
                Shared<NTableColumn>(child)->applyDialogType();
        }
    }
    if (m_sortChanged) {
        m_sortChanged = false;
        if (WHeaderView* const header = m_private->getHorizontalHeader()) {
            if (!getAUISortType().isEmpty()) {
                header->setSortIndicator(getAUISortColumn(), getAUISortType() == QLatin1String("asc")
                                                                 ? Qt::AscendingOrder
                                                                 : Qt::DescendingOrder);
                header->setSortIndicatorShown(true);
            } else {
                header->setSortIndicatorShown(false);
            }
        }
    }
    // The window would end past the data, as after rows were deleted: offset 95 with a page of 10
    // in 100 rows asks for 90. A size smaller than the page gives 0. Nothing is sent when the
    // offset is already right, or each answer would bring the next request.
    if (getAUIPageSize() + getAUIOffset() > getSize()) {
        int const offset = qMax(0, getSize() - getAUIPageSize());
        if (offset != getAUIOffset())
            sendOffset(offset);
    }
    bool resync = m_scrollPending;
    if (m_rowsChanged || m_rebuildRequested) {
        m_rowsChanged = false;
        if (m_rebuildRequested) {
            m_rebuildRequested = false;
            m_private->getModel()->resetSize();
            m_private->rebuild();
            // The rebuild may cost the view its current row and selection, so initSelection() has
            // to run at the end of the pass.
            m_selectionPending = true;
            // The columns wake only after the rows have been rebuilt. Each gets its
            // afterUpdateDone() by hand, because this value does not reach it through a batch.
            if (m_activateColumns) {
                m_activateColumns = false;
                for (Shared<Node> const& child : getChildren()) {
                    if (child->getTag() != NName::NodeTableColumn)
                        continue;
                    child->updateAttribute(NAttr::Active, QStringLiteral("1"));
                    child->afterUpdateDone();
                }
            }
        }
        // The rows' selection is pushed into the view again, since the window may now show other
        // records. The RowInfo nodes hold it in page-row order, below the table's last child.
        if (getAUIMultiRowSelection() && type == NEnum::DisplayArray && !getChildren().isEmpty()) {
            Shared<Node> const list = getChildren().last();
            if (list->getTag() == NName::NodeRowInfoList) {
                for (Shared<Node> const& info : list->getChildren()) {
                    if (info->containsAttribute(NAttr::Selected))
                        info->updateAttribute(NAttr::Selected, info->getAttribute(NAttr::Selected));
                }
            }
        }
        refreshCells();
        resync = true;
    }
    if (resync) {
        if (g_TreeDebug)
            qCDebug(lcView, "afterupdateDone m_ScrollPending:%d, offset:%d , m_LastScrollRequest:%d",
                    int(m_scrollPending), getAUIOffset(), m_lastScrollRequest);
        // The view first goes where the runtime says it is, which drops any position it had run
        // ahead to.
        m_private->scrollToVMOffset(getAUIOffset());
        if (m_lastScrollRequest == -1) {
            m_scrollPending = false;
        } else {
            // A scroll asked for while nothing could be sent is replayed now. The pending mark is
            // cleared before scrollChanged(), which could otherwise store the position as waiting
            // once more; it may set the mark anew for the request it sends.
            int const last = m_lastScrollRequest;
            m_private->setScrollValue(last);
            m_scrollPending = false;
            scrollChanged(last);
            m_lastScrollRequest = -1;
        }
    }
    Shared<Node> const current = currentNode();
    // With the focus on another node the selection is settled after each batch, marked or not.
    if (m_selectionPending || (current && current.node() != this))
        initSelection();
    m_private->invalidateCachedSize();
    m_private->updatePending();
    showSummaryLine();
    timingMark("NTable:afterUpdateDone end");
}

// ---- Cells ---------------------------------------------------------------------------------

void NTable::refreshCells()
{
    WTableModel* const model = m_private ? m_private->getModel() : nullptr;
    if (model)
        model->beginCellBatch();
    refreshBufferedCells();
    if (model) {
        model->endCellBatch();
        model->bufferedCellsRefilled();
    }
}

void NTable::refreshBufferedCells()
{
    int const count = getAUIBufferSize();
    for (Shared<Node> const& child : getChildren()) {
        if (child->getTag() != NName::NodeTableColumn)
            continue;
        Shared<NTableColumn> const column(child);
        Node* const list = column->getValueList().node();
        if (!list)
            continue;
        int const c = column->getColIndex();
        QList<Shared<Node>> const cells = list->getChildren();
        // The walk stops at the shorter of the value list and the buffer size, as the two need not
        // agree while a new window is arriving.
        for (int row = 0; row < cells.size() && row < count; ++row)
            refreshCell(row, c);
    }
}

void NTable::refreshCell(int pageRow, int column)
{
    if (!m_private || pageRow < 0 || pageRow >= getAUIBufferSize())
        return;
    // The cell's adapter is the one way a cell is filled: a cell not
    // rendered yet is filled when its adapter is made.
    Shared<NValue> const value = getValue(pageRow, column);
    FWidget* const adapter = value ? value->getFWidget() : nullptr;
    if (WTableItem* const item = adapter ? adapter->getWTableItemFromWTable(m_private.get(), -1, true) : nullptr)
        item->update();
}

// ---- Rows ------------------------------------------------------------------------------------

int NTable::getSize() const
{
    // The received size is the least. An active table reaches at least to its current row, so the
    // new row of an input counts: 3 rows with current row 3 give 4. An empty input or construct
    // still has one row to type in.
    int size = m_receivedSize;
    if (isAUICurrentRowUsed() && getAUIActive())
        size = qMax(size, getAUICurrentRow() + 1);
    QString const type = getDialogType();
    if (type == NEnum::Input || type == NEnum::Construct)
        size = qMax(size, 1);
    return size;
}

Shared<NTableColumn> NTable::getColumn(int n) const
{
    if (n < 0)
        return Shared<NTableColumn>();
    QList<Shared<Node>> const& children = getChildren();
    // A tree info node, when it is the first child, shifts the columns by one: column 0 is then
    // child 1.
    int index = n;
    if (!children.isEmpty() && children.first()->getTag() == NName::NodeTreeInfo)
        ++index;
    if (index >= children.size() || children.at(index)->getTag() != NName::NodeTableColumn)
        return Shared<NTableColumn>();
    return Shared<NTableColumn>(children.at(index));
}

Shared<NValue> NTable::getValue(int pageRow, int column) const
{
    Shared<NTableColumn> const node = getColumn(column);
    return node ? node->getValue(pageRow) : Shared<NValue>();
}

int NTable::getInitialTabIndexOfCol(int visualIndex) const
{
    // The tab order follows the shown order: the column now at a position
    // takes the tab index that the column first at that position had.
    int position = 0;
    for (Shared<Node> const& child : getChildren()) {
        if (child->getTag() != NName::NodeTableColumn)
            continue;
        if (position++ == visualIndex)
            return Shared<NTableColumn>(child)->getInitialTabIndex();
    }
    return -1;
}

// The summary sits right below the data shown: 4 rows on a page of 10 give row 4, while 100 rows
// give row 10. Without a summary the answer is 0.
int NTable::computeSummaryLine()
{
    if (!m_hasSummaryLine)
        return 0;
    m_summaryLineRow = qMin(getAUIPageSize(), getAUISize());
    return m_summaryLineRow;
}

// ---- Paging requests -----------------------------------------------------------------------

void NTable::sendOffset(int offset)
{
    if (View* const view = getView())
        view->getControllerUI()->sendAttribute(Shared<Node>(this), NAttr::Offset, QString::number(offset), false);
}

// Turns a position of the bar into an offset request. The position is held to the last full page:
// 97 of 100 rows with a page of 10 becomes 90. The typed value goes out before the offset, as its
// row may leave the window.
void NTable::scrollChanged(int value)
{
    m_showCurrentRowRequested = false;
    int const offset = qMax(0, qMin(value, getSize() - getAUIPageSize()));
    View* const view = getView();
    AUIConnection* const connection = view ? view->getConnection() : nullptr;
    // While an earlier scroll is unanswered and nothing can be sent, the latest position is kept
    // for afterUpdateDone() to replay.
    if ((!connection || !connection->canSend()) && m_scrollPending)
        m_lastScrollRequest = offset;
    askForValueValidation(true);
    sendOffset(offset);
    // An offset equal to the present one changes nothing, so there is no answer to wait for.
    if (offset != getAUIOffset())
        m_scrollPending = true;
}

// Puts the rows at the runtime's offset first and then the bar at the wanted position. A target of
// -1 leaves the bar alone.
void NTable::scrollViewToOffset(int target)
{
    if (!m_private)
        return;
    m_private->scrollToVMOffset(getAUIOffset());
    if (target != -1)
        m_private->setScrollValue(target);
}

void NTable::scheduleResize()
{
    // A table being removed must not leave a timer behind.
    if (flags().destroying || !m_private)
        return;
    View* const view = getView();
    TimerManager* const timers = view ? view->getTimerManager() : nullptr;
    if (!timers)
        return;
    // Each resize restarts the same zero-delay timer, so a run of them ends in a single
    // handleResize() from the event loop.
    timers->killTimer(m_resizeTimer, __FILE__, __LINE__);
    m_resizeTimer = timers->startTimer(this, 0, __FILE__, __LINE__);
}

void NTable::timerEvent(QTimerEvent* event)
{
    if (m_resizeTimer == 0 || event->timerId() != m_resizeTimer) {
        QObject::timerEvent(event);
        return;
    }
    if (View* const view = getView())
        view->getTimerManager()->killTimer(m_resizeTimer, __FILE__, __LINE__);
    m_resizeTimer = 0;
    handleResize();
    // The strip comes back even when the resize moved nothing.
    showSummaryLine();
}

void NTable::handleResize()
{
    // A hidden widget, or one of height 0, gives no usable row count, so the runtime keeps the
    // page size it has.
    if (!m_private || !m_private->getWidget() || !m_private->getWidget()->isVisible() || m_private->getType() == TablePrivate::PictureFlowType
        || m_private->getVisibleHeight() == 0)
        return;
    int const n = qMax(1, m_private->visiblePageSize());
    // Worked out before the new page size is sent, as it weighs the old page against the rows that
    // fit now. Where the offset stays, no answer will move the view, so it is put in line right
    // away.
    int const offset = getOffsetAfterResize();
    sendPageSize(n);
    if (offset != getAUIOffset())
        sendOffset(offset);
    else
        m_private->scrollToVMOffset(getAUIOffset());
}

int NTable::getOffsetAfterResize() const
{
    if (!m_private)
        return getAUIOffset();
    int const n = m_private->visiblePageSize();
    int const pageSize = getAUIPageSize();
    int const offset = getAUIOffset();
    int const current = getAUICurrentRow();
    int const size = getSize();
    if (n < 1)
        return 0;
    // The table grew past the end of the data. If 12 rows now fit instead of 10, offset 95 of 100
    // rows would leave blank rows below, so 88 is returned to fill the page.
    if (n > pageSize && offset + n > size) {
        int const o = qMax(0, size - n);
        if (o != offset)
            return o;
    }
    // The table shrank, and the current row of a table with a summary line fell below the edge.
    // The window moves down by the rows lost, at least one. Of 100 rows at offset 20, with a page
    // of 10 and 7 rows visible, current row 28 gives 20 + 3 = 23.
    if (n <= pageSize && m_hasSummaryLine && current > offset + n - 1 && current < offset + pageSize)
        return qMin(size - n, offset + qMax(pageSize - n, 1));
    return offset;
}

void NTable::sendPageSize(int pageSize)
{
    if (!m_mainWidget || !m_mainWidget->isVisible())
        return;
    View* const view = getView();
    if (!view)
        return;
    // A table in an MDI window behind another one keeps its page: the page
    // it would ask for is not the one shown.
    int const kind = view->getProgramType();
    if (kind == View::ContainerProgram || kind == View::ChildProgram || kind == View::QARemoteController) {
        Shared<NUserInterface> const& root = view->getMainNode();
        WWorkspace* const workspace = root ? root->getWorkspace() : nullptr;
        if (workspace) {
            QWidget* window = m_mainWidget->window();
            // The nearest subwindow above the table is the one compared with the workspace's
            // current one. A table in a window of its own finds none and is not held back.
            for (QWidget* w = m_mainWidget; w; w = w->parentWidget()) {
                if (auto* const sub = qobject_cast<QMdiSubWindow*>(w)) {
                    window = sub;
                    break;
                }
            }
            if (window != workspace->currentSubWindow() && !window->isWindow())
                return;
        }
    }
    // The typed value goes out first, because a new page can take its row out of the window.
    askForValueValidation(true);
    view->getControllerUI()->sendAttribute(Shared<Node>(this), NAttr::PageSize, QString::number(pageSize), true);
    // One row more than the page is buffered, so that a partly shown row below it has data too: a
    // page of 10 buffers 11.
    view->getControllerUI()->sendAttribute(Shared<Node>(this), NAttr::BufferSize, QString::number(pageSize + 1),
                                           true);
}

// ---- Cell and row requests ----------------------------------------------------------------

Shared<Node> NTable::currentNode() const
{
    return runtimeFocusNode(getView());
}

// This asks the View itself, while currentNode() goes through runtimeFocusNode(); do not swap one
// for the other.
bool NTable::isCurrentTable() const
{
    View* const view = getView();
    return view && view->getCurrentNode().node() == this;
}

// Asks the runtime for the cell the user picked. The row is a page row, except that a picture flow
// in display mode passes the runtime row itself. A display array asks for a row and may add a
// selection; an input asks for the row, then the column, then the caret. A column of -1 is no cell
// and is ignored.
void NTable::changeCellRequest(int row, int column, int cursor)
{
    View* const view = getView();
    if (column == -1 || !view || !m_private)
        return;
    ControllerUI* const events = view->getControllerUI();
    int const pageSize = getAUIPageSize();
    int const offset = getAUIOffset();
    int const size = getSize();
    int const height = m_private->getVisibleHeight();
    int const rowHeight = m_private->getRowHeight();
    Shared<Node> const current = currentNode();
    if (getDialogType() == NEnum::DisplayArray) {
        if (current)
            current->askForValueValidation(true);
        // The last row of the page is already current but cut off at the bottom, as with 10 rows
        // of 20 pixels in a height of 190. Picking it again scrolls by one row to show it whole.
        if (m_private->getCurrentRowO() == row && row == pageSize - 1 && rowHeight >= 1
            && height < pageSize * rowHeight)
            sendOffset(offset + 1);
        int const target = qMin(m_private->getType() == TablePrivate::PictureFlowType ? row : offset + row, size);
        bool const notCurrent = !isCurrentTable();
        // The row request waits for its answer in the View's pending input,
        // a menu of the row with it, whether the table is current or not.
        view->pendingInput().requested(Shared<Node>(this));
        events->sendAttribute(Shared<Node>(this), NAttr::CurrentRow, QString::number(target), notCurrent);
        QMouseEvent const* const press = m_private->getMousePressEvent();
        // A left press selects with the keys held. Another button, the middle one aside, selects
        // only a row that is not selected yet, so a menu opened on a selection of many rows keeps
        // them.
        if (m_private->isItemView() && getAUIMultiRowSelection() && press) {
            if (press->button() == Qt::LeftButton)
                sendSelection(target, press->modifiers());
            else if (press->button() != Qt::MiddleButton && !isRowSelected(row))
                sendSelection(target, press->modifiers());
        }
        return;
    }
    bool const columnChanged = column != m_private->getCurrentCol();
    if (isCurrentTable() && m_private->getModel()->rowCount() == row && getAUICurrentColumn() == column)
        return;
    // While another cell's request waits, the cell shown current handed in
    // its value and caret with that request, and the runtime will hold that
    // other row: the caret of the cell shown, sent again, would be put on
    // it.
    Shared<NValue> const asked = getValue(row, column);
    if (current && !view->pendingInput().asksForRowOf(this, asked.node()))
        current->askForValueValidation(columnChanged);
    events->sendAttribute(Shared<Node>(this), NAttr::CurrentRow, QString::number(qMin(offset + row, size)), true);
    events->sendAttribute(Shared<Node>(this), NAttr::CurrentColumn, QString::number(column), true);
    // Page row `pageSize` is the partly shown one under the page. With a page of 10 at offset 20,
    // picking page row 10 asks for row 30 and then for offset 21, which makes it the last full
    // row.
    bool const partial = rowHeight >= 1 && height % rowHeight != 0;
    if (partial && row == qMax(pageSize, 1) && offset + row <= size)
        sendOffset(offset + 1);
    // The caret goes last, after the requests that name the cell it belongs to.
    if (cursor >= 0) {
        if (Shared<NTableColumn> const node = getColumn(column))
            view->sendCursor(Shared<Node>(node), cursor, -1, true);
    }
}

// Turns the keys held into a range request. With none, "set" names the one row. Control alone
// sends "unset" for a selected row and "exset" for any other. Shift sends the range from the
// anchor to the row, with "exset" in place of "set" when Control is held too. From current row 4,
// Shift to row 8 sends 4 to 8, and Shift to row 6 after that sends 4 to 6, as the anchor stays.
void NTable::sendSelection(int row, Qt::KeyboardModifiers modifiers)
{
    View* const view = getView();
    if (!getAUIMultiRowSelection() || !view)
        return;
    bool const shift = modifiers & Qt::ShiftModifier;
    bool const control = modifiers & Qt::ControlModifier;
    QString mode = QStringLiteral("set");
    int start = row;
    if (shift) {
        if (m_selectionAnchorRow == -1)
            m_selectionAnchorRow = getAUICurrentRow();
        // The move that goes with this selection must not drag the anchor along when its answer
        // arrives.
        m_anchorFollowsCurrentRow = false;
        start = m_selectionAnchorRow;
        if (control)
            mode = QStringLiteral("exset");
    } else if (control) {
        mode = isRowSelected(row - getAUIOffset()) ? QStringLiteral("unset") : QStringLiteral("exset");
    }
    view->getControllerUI()->selectRows(Shared<Node>(this), mode, start, row);
}

void NTable::sendSelectAll()
{
    View* const view = getView();
    if (!getAUIMultiRowSelection() || !view)
        return;
    // The whole range goes to the runtime, so rows outside the buffered window are covered as
    // well.
    view->getControllerUI()->selectRows(Shared<Node>(this), QStringLiteral("set"), 0, getAUISize() - 1);
}

// Reads the runtime's state from the RowInfo nodes and not the view's own selection, which may run
// ahead of it. A page row outside the buffered ones counts as not selected.
bool NTable::isRowSelected(int pageRow) const
{
    QList<Shared<Node>> const& children = getChildren();
    if (children.isEmpty() || children.last()->getTag() != NName::NodeRowInfoList || pageRow < 0)
        return false;
    QList<Shared<Node>> const& infos = children.last()->getChildren();
    if (pageRow >= infos.size())
        return false;
    return infos.at(pageRow)->getAttribute(NAttr::Selected) == QLatin1String("1");
}

void NTable::changeCurrentRowByStep(int step, bool select, Qt::KeyboardModifiers modifiers)
{
    View* const view = getView();
    if (!view)
        return;
    int const summary = m_hasSummaryLine ? 1 : 0;
    int const pageSize = getAUIPageSize();
    int const offset = getAUIOffset();
    int const current = getAUICurrentRow();
    int const size = getSize();
    bool const display = getDialogType() == NEnum::DisplayArray;
    int target = current + step;
    // With a page of 1 a row step and a page step are the same number, so the page rules below
    // must not catch it.
    if (pageSize == 1) {
        target = current + step;
    } else if (step == pageSize) {
        // Page down first goes to the last row of the page, then on by a page with one row in
        // common. With a page of 10 at offset 20, row 22 goes to 29, and row 29 goes to 38, for
        // which offset 29 is asked. A summary line takes one row off the page.
        int const c = pageSize - summary;
        if (offset + c >= size)
            target = size;
        else
            target = current < offset + c - 1 ? offset + c - 1 : current + c - 1;
    } else if (step == -pageSize) {
        // Page up mirrors this: at offset 20, row 25 goes to 20, and row 20 goes to 11, which
        // becomes the new offset. A current row above the window moves up by a page less one from
        // where it is, but not below 0.
        int const c = -pageSize + summary;
        if (current < offset)
            target = qMax(0, current + c + 1);
        else if (current > offset)
            target = offset;
        else
            target = offset + c + 1;
    }
    target = qMax(target, 0);
    // In an input a step of 1 may land on `size`, the new row after the data. A display array and
    // a longer step stop at the last row.
    if (target >= size)
        target = display || step > 1 ? size - 1 : size;
    int newOffset = offset;
    // The window moves just far enough to hold the target: above it the target becomes the first
    // row, below it the last.
    if (target < offset)
        newOffset = target;
    else if (target >= offset + pageSize)
        newOffset = target - pageSize + 1;
    else if (target >= size)
        newOffset = qMax(size - pageSize + 1, offset);
    if (m_private && m_private->getType() == TablePrivate::PictureFlowType)
        newOffset = qMax(0, qMin(target - 6, getAUISize() - 6));
    // A target held at either end can equal the current row, and then no row is asked for.
    // Otherwise the typed value goes out before its row is left.
    if (target != current) {
        if (Shared<Node> const node = currentNode())
            node->askForValueValidation(false);
        view->getControllerUI()->sendAttribute(Shared<Node>(this), NAttr::CurrentRow, QString::number(target),
                                               false);
        if (select)
            sendSelection(target, modifiers);
    }
    if (newOffset != offset)
        sendOffset(newOffset);
}

// Goes straight to a row. Unlike changeCurrentRowByStep() it does not limit the row, so the caller
// must pass a valid one. The offset is sent even when it stays the same.
void NTable::changeCurrentRow(int row, bool select, Qt::KeyboardModifiers modifiers)
{
    View* const view = getView();
    int const current = getAUICurrentRow();
    if (!view || row == current)
        return;
    if (Shared<Node> const node = currentNode())
        node->askForValueValidation(false);
    int const pageSize = getAUIPageSize();
    int const offset = getAUIOffset();
    int const size = getSize();
    int newOffset = offset;
    if (row < offset)
        newOffset = row;
    else if (row >= offset + pageSize)
        newOffset = row - pageSize + 1;
    else if (row >= size)
        newOffset = size - pageSize + 1;
    if (m_private && m_private->getType() == TablePrivate::PictureFlowType)
        newOffset = qMax(0, qMin(row - 6, getAUISize() - 6));
    view->getControllerUI()->sendAttribute(Shared<Node>(this), NAttr::CurrentRow, QString::number(row), false);
    sendOffset(newOffset);
    if (select)
        sendSelection(row, modifiers);
}

void NTable::navigate(QString const& action)
{
    // An explicit move replaces the wish to bring the old current row back into view.
    m_showCurrentRowRequested = false;
    int const pageSize = getAUIPageSize();
    if (action == QLatin1String("firstrow"))
        changeCurrentRow(0, true, Qt::NoModifier);
    else if (action == QLatin1String("lastrow"))
        changeCurrentRow(getSize() - 1, true, Qt::NoModifier);
    else if (action == QLatin1String("prevrow"))
        changeCurrentRowByStep(-1, true, Qt::NoModifier);
    else if (action == QLatin1String("nextrow"))
        changeCurrentRowByStep(1, true, Qt::NoModifier);
    else if (action == QLatin1String("prevpage"))
        changeCurrentRowByStep(-pageSize, true, Qt::NoModifier);
    else if (action == QLatin1String("nextpage"))
        changeCurrentRowByStep(pageSize, true, Qt::NoModifier);
}

// ---- Keys and events -------------------------------------------------------------------------

bool NTable::filterKey(QKeyEvent* event)
{
    View* const view = getView();
    if (!view)
        return false;
    // Without this modifier the keys of the number pad match the same actions as the ordinary
    // ones.
    event->setModifiers(event->modifiers() & ~Qt::KeypadModifier);
    ControllerUI* const events = view->getControllerUI();
    // Keys bound to an action come first; the table's own moves get what is left.
    if (events->checkForActionKey(event))
        return true;
    int const current = getAUICurrentRow();
    if (current == -1)
        return !handleLocalAccelerators(event);
    int const key = event->key();
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_unknown)
        return false;
    int const pageSize = getAUIPageSize();
    int const page = qMax(pageSize, 1);
    int const offset = getAUIOffset();
    bool const display = getDialogType() == NEnum::DisplayArray;
    bool const below = current - offset >= page;
    // The current row is scrolled out of the window, so it is brought back: row 35 with a page of
    // 10 gives offset 26, and a row above the window becomes its first. A letter or digit typed in
    // a display array is sent as a key instead, without scrolling.
    if (below || current < offset) {
        QString const text = event->text();
        if (display && text.length() == 1 && text.at(0).isLetterOrNumber()) {
            sendDisplayArrayKey(event);
            return true;
        }
        sendOffset(below ? current + 1 - page : current);
        return events->checkForActionKey(event);
    }
    if (display && getAUIMultiRowSelection()) {
        Qt::KeyboardModifiers const held = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
        if (key == Qt::Key_Space) {
            sendSelection(current, event->modifiers());
            return true;
        }
        bool const moveKey = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp
            || key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End;
        if (moveKey && held != Qt::NoModifier) {
            // Shift selects from the anchor while moving. Control alone moves the current row and
            // leaves the selection as it is, so its modifier is not passed on.
            bool const select = held != Qt::ControlModifier;
            Qt::KeyboardModifiers const passed = select ? held : Qt::KeyboardModifiers();
            switch (key) {
            case Qt::Key_Up:
                changeCurrentRowByStep(-1, select, passed);
                break;
            case Qt::Key_Down:
                changeCurrentRowByStep(1, select, passed);
                break;
            case Qt::Key_PageUp:
                changeCurrentRowByStep(-pageSize, select, passed);
                break;
            case Qt::Key_PageDown:
                changeCurrentRowByStep(pageSize, select, passed);
                break;
            case Qt::Key_Home:
                changeCurrentRow(0, select, passed);
                break;
            default:
                changeCurrentRow(getSize() - 1, select, passed);
                break;
            }
            return true;
        }
    }
    return sendDisplayArrayKey(event);
}

bool NTable::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_private)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        return filterKey(static_cast<QKeyEvent*>(event));
    case QEvent::Show:
        // Focus or selection that could not be carried out while the table was hidden is made up
        // for here.
        if (watched == m_mainWidget && (m_selectionPending || m_focusPending)) {
            m_focusPending = false;
            if (isCurrentTable())
                setFocus();
            else
                initSelection();
        }
        return false;
    case QEvent::ContextMenu: {
        // A cell's menu from the keyboard opens on the current cell, one from the mouse is the
        // view's.
        if (m_private->isHeader(watched)) {
            // A part of a table with frozen columns has a header of its own.
            auto* const header = qobject_cast<WHeaderView*>(watched);
            if (getAUIActive())
                manageHeaderContextMenu(header ? header : m_private->getHorizontalHeader(),
                                        static_cast<QContextMenuEvent*>(event));
            return true;
        }
        auto* const items = dynamic_cast<TablePrivateItemView*>(m_private.get());
        if (!items || static_cast<QContextMenuEvent*>(event)->reason() != QContextMenuEvent::Keyboard)
            return false;
        items->useCurrentIndexForContextMenu();
        items->doContextMenu(true);
        return true;
    }
    case QEvent::MouseButtonPress:
        return checkCtrlRightClick(qobject_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event));
    case QEvent::FocusIn:
        // The row is painted again, as its style can depend on the focus.
        m_private->updateRow(getAUICurrentRow());
        return false;
    case QEvent::Resize:
        // Only a resize of the view itself changes how many rows fit; one of the header does not.
        if (!m_private->isHeader(watched)) {
            scheduleResize();
            if (WHeaderView* const header = m_private->getHorizontalHeader())
                header->applyResizeFillsEmptySpaceStyle();
        }
        return false;
    default:
        return false;
    }
}

// ---- Synchronisation ------------------------------------------------------------------------

void NTable::applyScrollRange()
{
    int const height = m_private->getVisibleHeight();
    int const rowHeight = m_private->getRowHeight();
    bool const partial = rowHeight >= 1 && height % rowHeight != 0;
    int const pageSize = getAUIPageSize();
    int const page = qMax(pageSize, 1);
    int const offset = getAUIOffset();
    int const size = getSize();
    int const visible = m_private->visiblePageSize();
    int const lessOne = pageSize == 0 ? 0 : pageSize - 1;
    // Scrolling ends where the last rows fill the view: 100 rows with 10 visible give a maximum of
    // 90. A partly shown row takes one off the page step, from 10 to 9, so the row that was cut
    // off is whole on the next page. A page of 1 keeps its step, which would otherwise be 0.
    if (visible < size) {
        m_private->setScrollMaxValue(size - visible);
        m_private->setScrollPageStep(!partial ? page : (pageSize != 1 ? lessOne : page));
    } else if (offset > 0) {
        m_private->setScrollMaxValue(size - visible);
        m_private->setScrollPageStep(page);
    } else if (visible == size - 1 && partial) {
        m_private->setScrollMaxValue(1);
        m_private->setScrollPageStep(lessOne);
    } else {
        m_private->setScrollMaxValue(0);
    }
}

// Brings the view's current row, cell, editor and focus in line with the runtime's values. While
// the widget is hidden it only leaves a mark, which the Show event picks up.
void NTable::initSelection()
{
    if (!m_private || !m_mainWidget || !m_mainWidget->isVisible()) {
        m_selectionPending = true;
        return;
    }
    m_selectionPending = false;
    int const height = m_private->getVisibleHeight();
    if (height < 1)
        return;
    int const rowHeight = m_private->getRowHeight();
    bool const partial = rowHeight >= 1 && height % rowHeight != 0;
    int const pageSize = getAUIPageSize();
    int const page = qMax(pageSize, 1);
    int const offset = getAUIOffset();
    int const current = getAUICurrentRow();
    int const size = getSize();
    QString const type = getDialogType();
    bool const input = type == NEnum::Input || type == NEnum::Construct;
    bool const display = type == NEnum::DisplayArray;
    bool const multi = getAUIMultiRowSelection();
    // Rows are weighed relative to the window: current row 25 at offset 20 is 5. A partly shown
    // row at the bottom counts as visible in a display array, while an input needs the whole row.
    int const rel = current - offset;
    bool const fullyVisible = rel >= 0 && rel < page && (!input || current >= 0);
    bool const visible = input ? fullyVisible : rel >= 0 && rel < page + (partial ? 1 : 0);
    int const visibleRows = m_private->visiblePageSize();
    // All the rows fit, so the window belongs at the top and a left-over offset would only hide
    // the first ones.
    if (m_private->getType() != TablePrivate::PictureFlowType && visibleRows >= size && offset != 0) {
        sendOffset(0);
        m_showCurrentRowRequested = false;
    }
    // The current row was asked back into view: row 35 with a page of 10 gives offset 26. The rest
    // is left until the runtime has answered, since it would be done for the old window.
    if (m_showCurrentRowRequested && !fullyVisible) {
        sendOffset(qMax(0, current - page + 1));
        m_showCurrentRowRequested = false;
        return;
    }
    // The old cell is kept aside until the new one is known, so that a cell that stays current
    // does not lose the focus in between.
    m_previousCurrentCellValue = m_currentCellValue;
    m_currentCellValue.reset();
    // Here the current row is off the window. A display array with multiple selection is left out,
    // because its selection does not hang on the current row; so is a partly shown bottom row when
    // there is no summary line.
    bool const outside =
        !(display && multi) && !fullyVisible && !(partial && !m_hasSummaryLine && rel == visibleRows);
    if (outside) {
        if (!display) {
            m_private->setNoEditMode();
            m_private->setCurrentCell(-1, -1);
        }
        if (!multi)
            m_private->clearSelection();
        m_private->setCurrentRow(-1);
        if (m_previousCurrentCellValue)
            m_previousCurrentCellValue->focusOut();
        // With no cell to hold it, the keyboard focus goes to the table's widget, so that keys
        // still arrive.
        if (isCurrentTable())
            m_mainWidget->setFocus();
    } else {
        if (!display && isAUICurrentColumnUsed()) {
            int const column = getAUICurrentColumn();
            m_private->setCurrentCell(current, column);
            Shared<NTableColumn> const node = getColumn(column);
            // A cell in a hidden column could not be edited, so the column is shown once the
            // runtime makes it current.
            if (node && node->isHidden())
                m_private->setColumnHidden(column, false);
            m_currentCellValue = getValue(rel, column);
            if (m_previousCurrentCellValue && m_previousCurrentCellValue != m_currentCellValue)
                m_previousCurrentCellValue->focusOut();
            if (isCurrentTable() && m_currentCellValue) {
                // The editor is opened first, and the value then takes the focus.
                m_private->editCurrentCell();
                m_currentCellValue->setFocus();
            }
        }
        int state = computeState();
        QString const highlight = getStyleProperty(SA_highlightCurrentRow, &state);
        QItemSelectionModel* const selection = m_private->getSelectionModel();
        if (display && !multi) {
            m_private->setCurrentRow(current);
        } else if (!multi && Utilities::isSAYesLike(highlight)) {
            // In an input the row is set again only when it differs or its highlight was lost,
            // which spares the open cell a needless change.
            if (m_private->getCurrentRow() != current || !selection || !selection->hasSelection())
                m_private->setCurrentRow(current);
        } else if (display && multi) {
            int const previous = m_private->getCurrentRow();
            QModelIndex const index = m_private->getModel()->indexForVMRow(current, 0);
            if (selection && index.isValid()) {
                // The RowInfo state decides what is selected. For a row not selected there,
                // NoUpdate moves the current index and leaves the selection model's selection as
                // it is.
                bool const selected = visible && isRowSelected(rel);
                selection->setCurrentIndex(index, selected ? QItemSelectionModel::Select | QItemSelectionModel::Rows
                                                           : QItemSelectionModel::NoUpdate);
                if (auto* const items = dynamic_cast<TablePrivateItemView*>(m_private.get()))
                    items->setCurrentIndex(index, false);
            }
            // Both rows are painted again, as the look of the current row moves from one to the
            // other.
            m_private->updateRow(current);
            m_private->updateRow(previous);
        } else {
            m_private->clearSelection();
        }
    }
    applyScrollRange();
    m_previousCurrentCellValue = m_currentCellValue;
}

// ---- Focus -------------------------------------------------------------------------------------

void NTable::setFocus()
{
    if (!m_mainWidget || !m_mainWidget->isVisible() || s_inSetFocus) {
        // Another table inside setFocus: this one takes the focus once that
        // one is done, as a hidden one does when it shows.
        m_focusPending = true;
        if (s_inSetFocus && m_mainWidget && m_mainWidget->isVisible())
            s_focusAfter = this;
        return;
    }
    s_inSetFocus = true;
    if (getDialogType() == NEnum::DisplayArray)
        Node::setFocus();
    initSelection();
    updateLocalActionViews();
    if (View* const view = getView())
        view->setFocusSet(true);
    s_inSetFocus = false;
    // Copied and cleared before the call, because the next setFocus() uses the same static. The
    // QPointer is null if that table has been deleted meanwhile, and one that is being removed is
    // passed over.
    QPointer<NTable> const next = s_focusAfter;
    s_focusAfter = nullptr;
    if (next && next != this && next->m_focusPending && !next->flags().destroying) {
        next->m_focusPending = false;
        next->setFocus();
    }
}

// The value gives up the focus first and the selection is settled after it. An input then closes
// its editor, so that none stays open in a table that has lost the focus.
void NTable::focusOut()
{
    if (m_currentCellValue)
        m_currentCellValue->focusOut();
    initSelection();
    if (!m_private)
        return;
    if (getDialogType() != NEnum::DisplayArray)
        m_private->setNoEditMode();
    m_private->clearFocus();
    updateStyle(nullptr);
}

// Passes the request on to the current cell. Without one, nothing typed is waiting in the table.
void NTable::askForValueValidation(bool withCursor) const
{
    if (m_currentCellValue)
        m_currentCellValue->askForValueValidation(withCursor);
}

// The current cell has the first claim on the key. Without one the view's widget gets it, and a
// widget of another kind leaves the key unused.
bool NTable::handleLocalAccelerators(QKeyEvent* event)
{
    if (m_currentCellValue)
        return m_currentCellValue->handleLocalAccelerators(event);
    auto* const table = m_private ? dynamic_cast<AbstractItemView*>(m_private->getWidget()) : nullptr;
    return table && table->handleLocalAccelerators(event);
}

void NTable::updateCursor() const
{
    if (m_currentCellValue)
        m_currentCellValue->updateCursor();
}

void NTable::updateLocalActionViews()
{
    // In an input with a current cell the table leaves the local actions as they are.
    if (getDialogType() != NEnum::DisplayArray && m_currentCellValue)
        return;
    if (View* const view = getView())
        view->getLocalActionManager()->updateActionViews(Shared<Node>(this));
}

// The double-click action serves as the table's action name, which is why updateAttribute()
// registers the table again when it changes.
QString NTable::getActionName() const
{
    return getAUIDoubleClick();
}

void NTable::invokeContextMenu()
{
    auto* const items = dynamic_cast<TablePrivateItemView*>(m_private.get());
    // Without a valid index there is no cell to open the menu on, and the request is ignored.
    if (items && items->getContextMenuIndex().isValid())
        items->doContextMenu(true);
}

void NTable::dropContextMenu()
{
    if (auto* const items = dynamic_cast<TablePrivateItemView*>(m_private.get()))
        items->forgetContextMenu();
}

QList<QWidget*> NTable::getWidgetList() const
{
    // Before createWidget() and after destroy() there is no strategy, so the node's own list is
    // given.
    return m_private ? m_private->getWidgetList() : Node::getWidgetList();
}

// ---- Sizes ---------------------------------------------------------------------------------------

int NTable::getMinimumRowHeight() const
{
    int const floor = 7;
    // The floor itself is no measurement: the columns may not be measured yet.
    if (m_minimumRowHeight != 0 && m_minimumRowHeight != floor)
        return m_minimumRowHeight;
    // Once a height has been set, an item view's own row height is the answer. Before that the
    // tallest need among the columns counts: needs of 18 and 22 give 22. With nothing measured the
    // result is 7, and the next call measures again.
    if (m_rowHeightSet && m_private && m_private->isItemView()) {
        m_minimumRowHeight = m_private->getRowHeight();
    } else {
        for (Shared<Node> const& child : getChildren()) {
            if (child->getTag() == NName::NodeTableColumn)
                m_minimumRowHeight = qMax(m_minimumRowHeight, Shared<NTableColumn>(child)->getMinimumRowHeight());
        }
    }
    return qMax(floor, m_minimumRowHeight);
}

#include "moc_ntable.cpp"
