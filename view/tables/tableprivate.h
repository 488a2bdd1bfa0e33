#ifndef ZEL_TABLEPRIVATE_H
#define ZEL_TABLEPRIVATE_H

#include "view/tables/wheaderview.h"
#include "view/tree/shared.h"
#include "view/widget/wscrollbar.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <memory>

class Decoration;
class FWidget;
class NTable;
class NValue;
class Node;
class QAction;
class QAbstractItemDelegate;
class QWheelEvent;
class QItemSelectionModel;
class QMenu;
class QWidget;
class WTableModel;
class WItemDelegate;
class WTableView;

// The view strategy of a table: builds the widget that shows the table
// node's rows, owns its item model and answers what the node, the model, the
// delegates and the widget ask about geometry, rows, columns and selection.
// The node keeps the page-wise protocol with the runtime and tells the
// strategy what to show. GUI thread only.
class TablePrivate {
public:
    explicit TablePrivate(Shared<NTable> const& table);
    virtual ~TablePrivate();
    TablePrivate(TablePrivate const&) = delete;
    TablePrivate& operator=(TablePrivate const&) = delete;

    // The table node; null when the rows shown are a screen array's.
    Shared<NTable> const& getTable() const { return m_table; }
    // The node whose rows are shown (the table or the screen array): its
    // paging attributes ("offset", "bufferSize", "currentRow", ...) are the
    // window's.
    Shared<Node> const& getOwner() const { return m_owner; }
    WTableModel* getModel() const { return m_model; }
    // The Value of a page row (row - "offset") and column; null when none.
    virtual Shared<NValue> getCellValue(int pageRow, int column) const;
    // The decoration that gives a column's cells their kind.
    virtual Shared<Decoration> getColumnDecoration(int column) const;
    // The rows the runtime holds: the table's row count, a screen array's
    // "size".
    virtual int getOwnerRowCount() const;
    // Whether a runtime row holds data the person may pick, by the owner's
    // dialog type, "size" and current row (rowHoldsData, the rule a screen
    // array's rows shown as fields follow too). Nothing is drawn or clicked
    // under the last row of data.
    bool isRowOfData(int row) const;

    // The kind of view; its number is kept in the table's settings.
    enum Type { TableType = 0, TreeType = 1, PictureFlowType = 2, MatrixType = 3 };
    virtual int getType() const = 0;
    virtual bool isItemView() const { return false; }
    virtual bool isMatrix() const { return false; }
    // Builds the widget inside the parent and answers it.
    virtual QWidget* createWidget(QWidget* parent);
    virtual QWidget* getWidget() const = 0;
    virtual QWidget* getViewport() const;
    virtual QList<QWidget*> getWidgetList() const;
    // Once the columns exist: their hidden states and widths.
    virtual void finalizeView();

    // ---- Sizes --------------------------------------------------------------------
    // Whole rows that fit into the visible height; never below 0.
    virtual int visiblePageSize() const = 0;
    virtual int getVisibleHeight() const;
    virtual int getRowHeight() const = 0;
    // Raises the row height to h; never lowers it.
    virtual void setRowsHeight(int h) = 0;
    virtual int getColumnWidth(int column) const = 0;
    // Where the view shows a cell, in its viewport; empty when it shows
    // none.
    virtual QRect getVisualRect(QModelIndex const&) const { return QRect(); }
    virtual void setColumnWidth(int column, int width) = 0;
    // Fits a column to its cells and title ("Adjust Size" of the header's
    // menu).
    virtual void resizeColumnToContents(int) {}
    virtual void setColumnHidden(int column, bool hidden) = 0;
    virtual bool isColumnHidden(int column) const = 0;
    virtual int getExtraWidth() const { return 0; }
    virtual int getExtraHeight() const { return 0; }
    // The height of the horizontal scroll bar while it shows; 0 otherwise.
    virtual int horizontalScrollBarHeight() const { return 0; }
    // The table's preferred size in pixels, cached until invalidated (-1).
    int getCachedPixelWidth();
    int getCachedPixelHeight();
    void invalidateCachedSize();
    QSize sizeHint();
    virtual QSize minimumSizeHint();

    // ---- Current cell and selection ------------------------------------------------
    virtual void setCurrentRow(int row) = 0;
    virtual int getCurrentRow() const = 0;
    virtual int getCurrentRowO() const { return getCurrentRow(); }
    virtual int getCurrentCol() const = 0;
    virtual void setCurrentCell(int row, int column) = 0;
    virtual void editCurrentCell() = 0;
    virtual void setNoEditMode() = 0;
    virtual void clearSelection() = 0;
    virtual void clearFocus() = 0;
    virtual void updateRow(int row) = 0;
    virtual void setSelectionMode(QAbstractItemView::SelectionMode mode) = 0;
    // Selects or deselects a runtime row.
    virtual void setSelection(int row, bool selected) = 0;
    virtual QItemSelectionModel* getSelectionModel() const { return nullptr; }
    virtual void setShowGrid(bool on) = 0;
    virtual bool showGrid() const = 0;
    // The mouse press that caused the current change, or null.
    virtual QMouseEvent const* getMousePressEvent() const { return nullptr; }
    // Whether the runtime owns a selection of several rows: a display array
    // with "multiRowSelection".
    bool isMultiRowSelection() const;

    // ---- Scrolling ------------------------------------------------------------------
    virtual void setScrollMaxValue(int value) = 0;
    virtual void setScrollPageStep(int step) = 0;
    virtual void setScrollValue(int value) = 0;
    // Shows the row window of an offset.
    virtual void scrollToVMOffset(int offset) = 0;
    virtual void updatePending() = 0;
    // Shows the rows again after the model was refitted; the item views
    // follow the model by themselves.
    virtual void rebuild() {}
    virtual WScrollBar* getWScrollBar() const { return nullptr; }

    // ---- Columns and header ---------------------------------------------------------
    virtual WHeaderView* getHorizontalHeader() const { return nullptr; }
    virtual bool isHeader(QObject const*) const { return false; }
    void changeColumnLabel(int column, QString const& text, bool notify);
    // The header menu of a section: a kind of table adds its own entries,
    // and is handed the chosen one when it is not the table's.
    virtual void customizeHeaderContexMenu(int, QMenu*) {}
    virtual void performHeaderContexAction(int, QAction*) {}

protected:
    // A strategy for rows that are not a table's (a screen array's).
    explicit TablePrivate(Shared<Node> const& owner);
    // The owner's preferred size in pixels, before the folder's margin.
    virtual int getOwnerPixelWidth() const;
    virtual int getOwnerPixelHeight() const;
    // Makes the model and the widget; the model belongs to the strategy.
    virtual QWidget* deepCreateWidget(QWidget* parent) = 0;
    void setModel(WTableModel* model) { m_model = model; }

private:
    Shared<NTable> m_table;
    Shared<Node> m_owner;
    WTableModel* m_model = nullptr;
    int m_cachedPixelWidth = -1;
    int m_cachedPixelHeight = -1;
};

// What the Qt item-view strategies share: the virtual scroll bar over the
// runtime's rows, the header, the copy of the press that caused a move, the
// current index and the cell editor.
class TablePrivateItemView : public TablePrivate {
public:
    explicit TablePrivateItemView(Shared<NTable> const& table);
    ~TablePrivateItemView() override;

    bool isItemView() const override { return true; }
    QWidget* createWidget(QWidget* parent) override;
    QList<QWidget*> getWidgetList() const override;
    int visiblePageSize() const override;
    int getExtraWidth() const override;
    int getExtraHeight() const override;

    WScrollBar* getWScrollBar() const override { return m_scrollBar; }
    WHeaderView* getHorizontalHeader() const override { return m_header; }
    bool isHeader(QObject const* object) const override;
    void setScrollMaxValue(int value) override;
    void setScrollPageStep(int step) override;
    void setScrollValue(int value) override;
    QItemSelectionModel* getSelectionModel() const override;

    // The press that moved the current cell: kept until the delegate replays
    // it into the editor it opened.
    void createMousePressEvent(QMouseEvent const* event);
    void destroyMousePressEvent();
    QMouseEvent const* getMousePressEvent() const override { return m_mousePress.get(); }

    // ---- Mouse tracking and drags from the table -----------------------------------
    // Set while a drag that started on the table is asked for or runs.
    void setDragActive(bool on) { m_dragActive = on; }
    bool isDragActive() const { return m_dragActive; }
    // The cell under the mouse while Qt handles one mouse move: the start
    // cell of a drag that this move begins.
    void setMouseMoveDragIndex(QModelIndex const& index) { m_mouseMoveDragIndex = index; }
    QModelIndex getMouseMoveDragIndex() const { return m_mouseMoveDragIndex; }
    // The cell under the mouse for delegates that show something there;
    // invalid and (0, 0) when none.
    void setMousePosition(int x, int y) { m_mousePosition = QPoint(x, y); }
    QPoint getMousePosition() const { return m_mousePosition; }
    void setMouseIndex(QModelIndex const& index) { m_mouseIndex = index; }
    QModelIndex getMouseIndex() const { return m_mouseIndex; }
    virtual QAbstractItemDelegate* itemDelegateForColumn(int column) const;
    // Lets the virtual bar over the runtime's rows take a wheel event.
    void sendPrivateVerticalWheelEvent(QWheelEvent* event);
    // The editor the view opened itself on a display array's cell, invalid
    // when none is open.
    void setCurrentDisplayEditorIndex(QModelIndex const& index) { m_displayEditorIndex = index; }
    QModelIndex getCurrentDisplayEditorIndex() const { return m_displayEditorIndex; }
    // The Qt view that holds the open editor; null: the strategy's own.
    void setEditorQAIV(QAbstractItemView* view) { m_editorView = view; }
    QAbstractItemView* getEditorQAIV() const { return m_editorView.data(); }

    void setCurrentIndex(QModelIndex const& index, bool apply);
    QModelIndex getCurrentIndex() const { return m_currentIndex; }
    // The field adapter editing a cell.
    void setFWidgetEditor(FWidget* editor);
    FWidget* getFWidgetEditor() const;
    // The editor widget of an index, null when none is open there.
    QWidget* indexWidget(QModelIndex const& index) const;
    // Lets a delegate follow the current cell and the widget's focus
    // through its refreshMouseOverEditorHighlight(QModelIndex) slot.
    void doConnectionsForDelegate(WItemDelegate const* delegate);

    virtual QAbstractItemView* getItemView() const = 0;
    QRect getVisualRect(QModelIndex const& index) const override;
    virtual int getScrollWidth() const;
    // The table lost the runtime's focus: a menu still waiting for its cell
    // is dropped, so that it does not open when the table comes back.
    void clearFocus() override;
    // Each column gets the delegate of its decoration's kind
    // (tabledelegates.cpp).
    void installItemDelegates();

    // ---- Context menu and copying ------------------------------------------------
    // The cell and the global point of the menu asked for; invalid and
    // (0, 0) when none.
    void setContextMenuIndex(QModelIndex const& index) { m_contextMenuIndex = index; }
    QModelIndex getContextMenuIndex() const { return m_contextMenuIndex; }
    void setContextMenuPosition(QPoint const& position) { m_contextMenuPosition = position; }
    void forgetContextMenu();
    // A menu asked for from the keyboard opens on the current cell.
    void useCurrentIndexForContextMenu();
    // The view's menu on a cell (invalid: beside the cells) at a global
    // point: opens now when its cell is already current, else once the
    // runtime made it current; beside the cells at once.
    void manageContextMenu(QModelIndex const& index, QPoint const& position);
    // The cell of the menu is the runtime's current cell.
    virtual bool isContextMenuOk() const = 0;
    void doContextMenu(bool withCopy);
    // The copy entries of a cell's menu; the chosen one (null: dismissed).
    void appendToContextMenu(QMenu* menu);
    // Whether a cell's menu offers the copy entries.
    virtual bool addCopyContextMenu() const { return true; }
    void doContextMenuAction(QAction const* action);
    bool isColumnPassword(int column) const;
    // The texts of the runtime rows shown, as the copy entries put them on
    // the clipboard: cells joined by tabs in the header's order, hidden
    // columns left out, each row ended by a line feed.
    QString getCopyRowText(int row) const;
    void copyCell(int row, int column) const;
    void copyColumn(int column) const;
    void copyRow(int row) const;
    void copyTable() const;
    virtual int getFrameWidth() const = 0;

protected:
    explicit TablePrivateItemView(Shared<Node> const& owner);
    void createScrollBar(QString const& name, QWidget* widget);
    virtual WHeaderView* makeHorizontalHeader(QWidget* widget);
    virtual void setWidgetScrollBar() = 0;
    virtual void setWidgetHorizontalHeader() = 0;
    virtual void configureHorizontalHeader(WHeaderView* header, QString const& name);

private:
    // Hands the menu at its point to the current cell's editor; whether the
    // editor took it.
    bool menuTakenBy(QWidget* editor) const;

    QPointer<WScrollBar> m_scrollBar;
    QPointer<WHeaderView> m_header;
    std::unique_ptr<QMouseEvent> m_mousePress;
    bool m_dragActive = false;
    QPersistentModelIndex m_mouseMoveDragIndex;
    QPoint m_mousePosition;
    QPersistentModelIndex m_mouseIndex;
    QPersistentModelIndex m_displayEditorIndex;
    QPointer<QAbstractItemView> m_editorView;
    QPersistentModelIndex m_currentIndex;
    QPointer<FWidget> m_editor;
    bool m_headerHidden = false;
    QPersistentModelIndex m_contextMenuIndex;
    QPoint m_contextMenuPosition;
    QAction* m_copyCell = nullptr;
    QAction* m_copyColumn = nullptr;
    QAction* m_copyRow = nullptr;
    QAction* m_copyTable = nullptr;
};

// The plain table: a WTableView over a WTableModel.
class TablePrivateTableView : public TablePrivateItemView {
public:
    explicit TablePrivateTableView(Shared<NTable> const& table);
    ~TablePrivateTableView() override;

    int getType() const override { return TableType; }
    QWidget* getWidget() const override;
    WTableView* getTableView() const;
    QAbstractItemView* getItemView() const override;
    QWidget* getViewport() const override;

    int getRowHeight() const override;
    void setRowsHeight(int h) override;
    int getColumnWidth(int column) const override;
    void setColumnWidth(int column, int width) override;
    void resizeColumnToContents(int column) override;
    void setColumnHidden(int column, bool hidden) override;
    bool isColumnHidden(int column) const override;

    void setCurrentRow(int row) override;
    int getCurrentRow() const override;
    int getCurrentRowO() const override;
    int getCurrentCol() const override;
    void setCurrentCell(int row, int column) override;
    void editCurrentCell() override;
    void setNoEditMode() override;
    void clearSelection() override;
    void clearFocus() override;
    void updateRow(int row) override;
    void setSelectionMode(QAbstractItemView::SelectionMode mode) override;
    void setSelection(int row, bool selected) override;
    void setShowGrid(bool on) override;
    bool showGrid() const override;

    void scrollToVMOffset(int offset) override;
    void updatePending() override;

    int getFrameWidth() const override;
    int horizontalScrollBarHeight() const override;
    bool isContextMenuOk() const override;

protected:
    explicit TablePrivateTableView(Shared<Node> const& owner);
    QWidget* deepCreateWidget(QWidget* parent) override;
    virtual WTableView* makeTableView(QWidget* parent, QString const& name);
    void setTableView(WTableView* view);
    void setWidgetScrollBar() override;
    void setWidgetHorizontalHeader() override;
    void configureHorizontalHeader(WHeaderView* header, QString const& name) override;

private:
    QPointer<WTableView> m_view;
};

#endif
