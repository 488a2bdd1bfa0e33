#ifndef ZEL_NTABLE_H
#define ZEL_NTABLE_H

#include "view/tables/cellcolors.h"
#include "view/tables/pagingbounds.h"
#include "view/tables/rowactiontarget.h"
#include "view/tree/schema/auitables.h"
#include "view/widget/wcolor.h"

#include <QObject>
#include <QPointer>

#include <memory>

class NTableColumn;
class NValue;
class QContextMenuEvent;
class QKeyEvent;
class TablePrivate;
class WHeaderView;
class WSummaryLine;

// The node of a Table. The runtime holds every row; the client buffers
// "bufferSize" rows from "offset" as the Value children of the columns and
// shows "pageSize" of them. The node keeps buffer, view and runtime in step:
// it asks for the page size that fits and for the offset the user scrolled
// to, turns clicks, keys and row actions into requests for the current cell
// and the selection, and shows only what the runtime answers. Its widget is
// built by its view strategy (TablePrivate). GUI thread only.
class NTable : public QObject, public AuiTable, public RowActionTarget {
    Q_OBJECT
public:
    NTable(View* view, Shared<Node> const& parent, int id);
    ~NTable() override;

    // ---- Lifecycle --------------------------------------------------------------
    void init() override;
    void createWidget() override;
    void afterChildrenCreation() override;
    void destroy() override;
    // The widget may be inside one of its own handlers (a drag's event
    // loop): it goes once the event loop is back.
    void destroyWidget() override;
    void getNodeStretch(StretchPolicy& x, StretchPolicy& y) override;
    // The style state: inactive, or active with display, input or query,
    // plus focus for the current node.
    int computeState() const;

    // ---- Attributes from the runtime ------------------------------------------
    void updateAttribute(char const* name, QString const& value) override;
    // Hostile paging values are clamped before they are stored.
    void setAttributeIntern(char const* name, QString const& value) override;
    void updateComplete() override;
    void afterUpdateDone() override;

    // ---- Rows -------------------------------------------------------------------
    // The rows the table has: the received "size", at least the current
    // row + 1 of an active table, at least 1 in an input or a query.
    int getSize() const;
    // The n-th TableColumn child; null when there is none.
    Shared<NTableColumn> getColumn(int n) const;
    // The Value of a page row in a column; null when there is none.
    Shared<NValue> getValue(int pageRow, int column) const;
    // The initial tab index of the column at a visual position; -1 if none.
    int getInitialTabIndexOfCol(int visualIndex) const;
    int computeSummaryLine();
    void setHasSummaryLine() { m_hasSummaryLine = true; }
    bool hasSummaryLine() const { return m_hasSummaryLine; }
    bool isScrollPending() const { return m_scrollPending; }
    // Has the cell's adapter refill the cell's item from its Value, then
    // repaints the item.
    void refreshCell(int pageRow, int column);
    // True while the runtime's batch that is being applied changed this
    // table's rows: after it every buffered cell is filled from its Value
    // (refreshCells), so a Value's new text need not reach its cell before.
    bool refillsCellsAfterBatch() const { return m_updatedInBatch && m_rowsChanged && m_private; }

    // ---- Requests ---------------------------------------------------------------
    void sendOffset(int offset);
    void scrollViewToOffset(int target);
    void scheduleResize();
    int getOffsetAfterResize() const;
    void sendPageSize(int pageSize);
    // A click or a cell's focus request: page row, column, caret or -1.
    void changeCellRequest(int row, int column, int cursor);
    void sendSelection(int row, Qt::KeyboardModifiers modifiers);
    bool isRowSelected(int pageRow) const;
    void changeCurrentRowByStep(int step, bool select, Qt::KeyboardModifiers modifiers);
    void changeCurrentRow(int row, bool select, Qt::KeyboardModifiers modifiers);

    // ---- RowActionTarget ----------------------------------------------------------
    void navigate(QString const& action) override;
    void sendSelectAll() override;
    int getRowCount() const override { return getSize(); }

    // ---- View synchronisation and focus -------------------------------------------
    void initSelection();
    void setFocus() override;
    void focusOut() override;
    void askForValueValidation(bool withCursor) const override;
    bool handleLocalAccelerators(QKeyEvent* event) override;
    void updateCursor() const override;
    void updateLocalActionViews();
    QString getActionName() const override;
    // The menu of a cell asked for before the runtime made its row current.
    void invokeContextMenu() override;
    // The cell and point of the waiting menu go too.
    void dropContextMenu() override;
    // The runtime answered the table's last drag-and-drop event.
    void handleVMDropAnswer() override;
    // The runtime allowed the drag it was asked for: the table widget runs it.
    void startVMDrag() override;
    QList<QWidget*> getWidgetList() const override;

    // ---- Header: sort requests, header menu, moved columns (ntablesort.cpp) -----
    // The header shows the runtime's sort state.
    void applySortIndicator();
    void manageHeaderContextMenu(WHeaderView* header, QContextMenuEvent const* event);
    // The column chooser at a global position; on acceptance each changed
    // column asks the runtime to show or hide it.
    void manageColumnListToolBox(QPoint const& position);
    // The sort the runtime gave when the view was made, for "Reset Sort Order".
    void storeInitialSort();

    // ---- The user's arrangement kept per form (ntablesettings.cpp) ---------------
    QString buildSettingsKey();
    QString const& getSettingsKey() const { return m_settingsKey; }
    // Settings are neither read nor written under "forceDefaultSettings" or
    // with the store switched off.
    bool areSettingsUsable() const;
    // The saved arrangement is for another kind of view or another state
    // of the program: the columns ignore theirs.
    bool ignoresSavedSettings() const { return m_tableTypeChanged || m_savedSettingsDropped; }
    void setRestoreColumnOrder() { m_restoreColumnOrder = true; }
    // At view creation: whether the saved arrangement still fits the program.
    void readSettings();
    bool matchWithInitialSettings() const;
    void storeInitialSettings();
    // After the columns were made: the copies, the saved order and sort.
    void applySettingsAfterChildren();
    void saveSettings() const;
    void sendSavedSort();
    void deleteSettings() const;
    void updateColumnsWidth();

    // ---- Sizes ----------------------------------------------------------------------
    // The rows' height, at least 7 pixels: the columns' tallest cell until
    // the view's rows are set, then theirs. Kept once known, so that a
    // column measured again later (a late picture) changes neither the
    // rows nor the height the table asks for.
    int getMinimumRowHeight() const;
    int getTablePixelWidth() const;
    int getTablePixelHeight() const;
    // Grid cells the table takes in its form (ntablelook.cpp).
    int getAdjustedWidth() const override;
    int getAdjustedHeight() const override;
    // The view's width of the visible columns among the first count.
    int getColumnsPixelWidth(int count) const;

    // ---- Styles (ntablelook.cpp) ------------------------------------------------------
    QString getStyleProperty(SA_Name n, int* state) const override;
    void updateStyle(int* state) override;
    void applyColorWithState(WColor const& text, WColor const& background, int* state);
    void applyStyle(int* state) override;
    void applyLookAndFeel(int* state) override;
    QString getExplicitName() override;
    // Follows the font changes made on the table's container, not the
    // container's class defaults.
    QFont getDefaultFont() const override;
    // The current column's comment when it has one (input arrays only),
    // else the table's own.
    QString const& getAUIComment() const override;
    bool isAUICommentUsed() const override;
    bool hasAUIComment() const override;
    // The current column when its comment stands for the table's.
    NTableColumn const* commentColumn() const;

    // ---- The summary line of the aggregates (ntablelook.cpp) --------------------
    // Made once, after the columns, when the runtime sent aggregates.
    void createSummaryLine();
    // The strip steps aside while the view scrolls or takes a new geometry
    // (`hideSummaryLine`), then comes back (`showSummaryLine`): placed and
    // repainted, unless a new page size is still to be taken and the strip
    // is placed by the page (not always at the bottom), which the end of
    // that resize shows again.
    void hideSummaryLine();
    void showSummaryLine();
    // The room the strip takes from the rows; 0 without one.
    int getSummaryLineHeight() const;
    WSummaryLine* getSummaryLine() const;

    TablePrivate* getPrivate() const { return m_private.get(); }
    // "ZEL_FROZEN_TABLE_TEST" set (read once per process): every plain table
    // gets frozen columns, one at the left unless asked otherwise.
    static bool isFrozenTableTestEnabled();
    Shared<NValue> const& getCurrentCellValue() const { return m_currentCellValue; }

    // ---- Clipboard (ntableclipboard.cpp) ----------------------------------------
    // Copy and cut act on the current cell. A paste whose text spans cells
    // (tabs, line breaks) is played cell by cell through the View's
    // PasteInTable; any other paste is the current cell's own.
    void editCopy() const override;
    void editCut() const override;
    void editPaste() const override;
    bool isPastable() const override;

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    // A new position of the virtual vertical scroll bar.
    void scrollChanged(int value);
    // A click on a header section asks the runtime to sort by it.
    void changeOrder(int logicalIndex);
    void on_HorizontalHeaderSectionMoved(int logicalIndex, int oldVisualIndex, int newVisualIndex);
    void resetSort();
    void resetToDefaults();
    void restoreColumnOrder(bool useInitial);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void createPrivate();
    void handleResize();
    bool filterKey(QKeyEvent* event);
    void applyScrollRange();
    QString clampReceived(char const* name, QString const& value) const;
    bool isCurrentTable() const;
    Shared<Node> currentNode() const;
    // Refreshes every buffered cell; the cells that changed are announced
    // to the views once, together.
    void refreshCells();
    void refreshBufferedCells();
    QList<Shared<NTableColumn>> tableColumns() const;

    std::unique_ptr<TablePrivate> m_private;
    Shared<NValue> m_currentCellValue;
    Shared<NValue> m_previousCurrentCellValue;
    int m_resizeTimer = 0;
    int m_initialPageSize = -1;
    int m_selectionAnchorRow = -1;
    int m_receivedSize = -1;
    int m_summaryLineRow = 0;
    // getMinimumRowHeight's; 0 until computed.
    mutable int m_minimumRowHeight = 0;
    int m_lastScrollRequest = -1;
    int m_initialSortColumn = -1;
    QString m_initialSortType;
    QString m_settingsKey;
    QPointer<WSummaryLine> m_summaryLine;
    CellColors m_lastColors;
    int m_savedSortColumn = -1;
    QString m_savedSortType;
    bool m_tableSettingsEnabled = false;
    bool m_tableTypeChanged = false;
    bool m_savedSettingsDropped = false;
    bool m_storeInitialSettings = false;
    bool m_restoreColumnOrder = false;
    // The attributes whose hostile values were logged, one bit each.
    mutable PagingBounds m_pagingBounds;
    bool m_showCurrentRowRequested = false;
    bool m_rowsChanged = false;
    // The batch being applied updates the table itself: its afterUpdateDone
    // follows the batch.
    bool m_updatedInBatch = false;
    bool m_sortChanged = false;
    bool m_rebuildRequested = false;
    bool m_activateColumns = false;
    bool m_styleChanged = false;
    bool m_selectionPending = false;
    bool m_rowHeightSet = false;
    bool m_anchorFollowsCurrentRow = false;
    bool m_rowCountChanged = false;
    bool m_focusPending = false;
    bool m_currentRowChanged = false;
    bool m_hasSummaryLine = false;
    bool m_scrollPending = false;
};

#endif
