#ifndef ZEL_ABSTRACTITEMVIEW_H
#define ZEL_ABSTRACTITEMVIEW_H

#include "view/tree/shared.h"

#include <QColor>
#include <QItemSelectionModel>
#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

class AbstractItemView;

class QEvent;
class QWidget;

// Sends an event meant for a cell editor to `receiver` (the editor or a
// widget inside it) so that the editor alone takes it: one it ignores (a
// disabled button's press, a menu asked of a widget that has none) goes no
// further up to the view, whose handler would hand it back. True when the
// editor took it.
bool sendToEditorAlone(QWidget* editor, QWidget* receiver, QEvent* event);

class ControllerUI;
class NDragDropInfo;
class NTable;
class NTreeItem;
class NValue;
class Node;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class View;
class WIndicatorRect;
class QAbstractItemView;
class QHeaderView;
class QKeyEvent;
class QMouseEvent;
class QScrollBar;
class QWheelEvent;
class TablePrivate;
class TablePrivateItemView;
class WHeaderView;

// A selection model that can be frozen: while blocked, nothing Qt's own
// mouse handling does changes the selection, since the runtime owns it.
// The current index still moves.
class WBlockedItemSelectionModel : public QItemSelectionModel {
    Q_OBJECT
public:
    WBlockedItemSelectionModel(QAbstractItemModel* model, QObject* parent);

    void setBlocked(bool on) { m_blocked = on; }
    bool isBlocked() const { return m_blocked; }

    void select(QModelIndex const& index, QItemSelectionModel::SelectionFlags command) override;
    void select(QItemSelection const& selection, QItemSelectionModel::SelectionFlags command) override;
    void clear() override;
    void reset() override;

private:
    bool m_blocked = false;
};

// Qt's drop indicator positions under printable names, and one more: below
// the last row of a tree.
class FakeAbstractItemView {
    Q_GADGET
public:
    enum FakeDropIndicatorPosition { OnItem = 0, AboveItem = 1, BelowItem = 2, OnViewport = 3, AfterLastItem = 4 };
    Q_ENUM(FakeDropIndicatorPosition)
};

// One drop position: the Value the drag-and-drop events name, the Value
// under the mouse when the drop moved to another row, and the bars that
// draw it. A copy keeps its own bars.
struct DragMoveStatus {
    DragMoveStatus() = default;
    DragMoveStatus(DragMoveStatus const& other);
    DragMoveStatus& operator=(DragMoveStatus const& other);

    // Forgets the position and hides the bars.
    void reset();
    void hideAll();

    QString feedback;
    Shared<NValue> value;
    // Trees: the item whose first cell is the drop value, the item the drop
    // inserts under (sent as "dndParentIdRef") and that item's first cell.
    Shared<NTreeItem> treeItem;
    Shared<NValue> treeParentValue;
    Shared<NTreeItem> parentItem;
    Shared<NValue> hoverValue;
    // The runtime row the value showed when the position was computed.
    int vmRow = -1;
    FakeAbstractItemView::FakeDropIndicatorPosition position = FakeAbstractItemView::OnViewport;
    QPointer<WIndicatorRect> indicator;
};

// The 150 ms delay before a drag that left an item view counts as gone.
// Started and killed through the connection's timer manager.
class DndTimer : public QObject {
    Q_OBJECT
public:
    DndTimer(View* view, AbstractItemView* itemView);
    ~DndTimer() override;
    void start(int interval);
    void kill();
    bool isActive() const { return m_id != 0; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    QPointer<View> m_view;
    AbstractItemView* m_itemView;
    int m_id = 0;
};

// What every widget that shows a table's rows shares: the strategy that made
// it and a counted reference to its table node, so that the node outlives
// every handler of its widget.
class AbstractTableView {
public:
    explicit AbstractTableView(TablePrivate* strategy);
    virtual ~AbstractTableView();
    AbstractTableView(AbstractTableView const&) = delete;
    AbstractTableView& operator=(AbstractTableView const&) = delete;

    // The strategy that made the widget; null once it went.
    TablePrivate* getTablePrivate() const { return m_strategy; }

protected:
    TablePrivate* m_strategy;
    Shared<Node> m_table;
};

// The logic the Qt item views of a table share beside their Qt base: the
// walkers over the visible columns, row geometry, the count of selected rows
// and the selection model that the views block while they handle the mouse.
class AbstractItemView : public AbstractTableView {
public:
    explicit AbstractItemView(TablePrivateItemView* strategy);
    ~AbstractItemView() override;

    ControllerUI* getCUI() const;

    virtual QRect getRectAroundRow(int row);
    virtual bool isTree() { return false; }
    virtual int indentation() const = 0;
    virtual QWidget* getWidget() = 0;
    virtual QWidget const* getWidget() const = 0;
    virtual QAbstractItemView* getQAIVForIndex(QModelIndex const& index);
    virtual void verticalScrollbarValueChanged(int value) = 0;
    // Whether the widget keeps the key instead of it acting as an
    // accelerator.
    virtual bool handleLocalAccelerators(QKeyEvent* event) const = 0;
    virtual bool columnVisibleInViewport(int column) const;
    virtual QAbstractItemView const* getQAIVconst() const = 0;
    virtual QAbstractItemView* getQAIV() = 0;
    virtual int getColumnViewportPosition(int column) const = 0;
    // The top of a runtime row in the viewport.
    virtual int getRowViewportPosition(int row) const = 0;
    virtual int getFirstVisibleColumn(bool inViewport) const;
    virtual int getNextVisibleColumn(int column, bool inViewport) const;
    virtual int getLastVisibleColumn() const;

    // The same walks on a given header. -1: no such column.
    int getFirstVisibleColumnInHdr(WHeaderView const* header, bool inViewport) const;
    int getNextVisibleColumnInHdr(WHeaderView const* header, int column, bool inViewport) const;
    int getLastVisibleColumnInHdr(WHeaderView const* header) const;
    // The first logical column not hidden; 0 when all are.
    int getFirstColumnNotHidden(QHeaderView const* header) const;
    // The column at the viewport's left edge, or the next one when that
    // one is cut and the next one fits whole.
    int getFirstColumnFullVisible(QHeaderView const* header) const;

    static QColor getGridColor(QWidget* widget, QAbstractItemView* view);
    // The part of the index's row right of its cell, up to the widget's
    // right edge.
    QRect getRightHandRect(QModelIndex const& index, QWidget* widget, QAbstractItemView* view) const;
    int getSelectedRowCount(QHeaderView const* header) const;

    void setBlockedSelectionModel(QAbstractItemView* view);
    WBlockedItemSelectionModel* getBlockedSelectionModel() const;

    // ---- Mouse tracking, wheel and the editors the view opens itself ------------------
    // The widget's mouse handlers pass through these before and after Qt's
    // own handling.
    void mousePressEvent_generic(QAbstractItemView* view, QMouseEvent* event);
    void mouseMoveEvent_generic(QMouseEvent* event, QModelIndex const& index);
    // The drag index lives only while Qt handles one move.
    void mouseMoveEvent_end();
    void mouseReleaseEvent_generic(QMouseEvent* event);
    void leaveEvent_generic(QEvent* event);
    // One wheel step moves the horizontal bar by one step, and the vertical
    // one over the runtime's rows.
    void wheelEvent_generic(QWheelEvent* event, QScrollBar* horizontal, QScrollBar* vertical);
    // Repaints the cell of a valid index.
    virtual void updateMouseIndex(QModelIndex const& index);
    virtual void setDragEnabled_generic(bool on);
    void openPersistentEditor_generic(QModelIndex const& index);
    void closePersistentEditor_generic(QModelIndex const& index);
    // Opens the editor of a display array's cell and hands it the press
    // that opened it; the release that ends the press reaches it before it
    // closes.
    void openCurrentDisplayEditor(QMouseEvent* event, QModelIndex const& index);
    void releaseOnDisplayEditor(QMouseEvent const* event);
    void closeCurrentDisplayEditor();

    // ---- This view as drag source -------------------------------------------------------
    // Qt wants to start a drag: the runtime is asked first ("dragStart");
    // the real drag starts when it answers (startVMDrag).
    void startDrag_generic();
    // The drag started here ended (or never started): "dragFinished" when
    // the runtime answered, and the state goes back to idle.
    void checkDragEnd(Qt::DropAction action);
    // Runs the real drag the runtime allowed.
    virtual void startVMDrag() = 0;
    // The data of a drag started here: what the runtime's DragDropInfo
    // says, not the selected cells. The caller owns it.
    virtual QMimeData* mimeData(QList<QModelIndex> const& indexes) const;

    bool isPositioning() const { return m_positioning; }
    void setPositioning(bool on) { m_positioning = on; }

    // ---- Drag and drop with the runtime: this view as drop target ---------------------
    // The widget's Qt drag handlers end here; the runtime decides where a
    // drop goes and answers through its DragDropInfo.
    void dragEnterEvent_generic(QDragEnterEvent* event);
    void dragMoveEvent_generic(QDragMoveEvent* event, QModelIndex const& index,
                               FakeAbstractItemView::FakeDropIndicatorPosition position);
    void dragLeaveEvent_generic(QDragLeaveEvent* event);
    void dropEvent_generic(QDropEvent* event);
    // Where over a row a drag at height y is: within a margin of a fraction
    // of the row's height (2 to 12 pixels) of its top or bottom, or on it.
    static FakeAbstractItemView::FakeDropIndicatorPosition dropPositionOverRow(QRect const& row, int y,
                                                                               int marginDivisor);
    // Sends "drop" when the position last sent still holds; true then.
    virtual bool drop(QMimeData const* data, Qt::DropAction action, int row, int column, QModelIndex const& parent);
    // The runtime's answer to the last "dragEnter" or "dragOver" is applied.
    virtual void handleVMDropAnswer();
    virtual void handleDndTimer();
    // The view scrolled under the drag: the bars no longer match.
    void handleScrollWhileDrag();
    // A node left the tree: a drop position on it is no position any more.
    void forgetDropNode(Shared<Node> const& node);
    void setDndEnterOp(QString const& op) { m_dndEnterOp = op; }
    QString getDndEnterOp() const { return m_dndEnterOp; }
    void paintDropIndicator(FakeAbstractItemView::FakeDropIndicatorPosition position);

    static QString getProposedOperation(Qt::DropAction action);
    Qt::DropAction getVMDragOperation() const;
    Qt::DropActions getVMDragOperations() const;

    // The View's DragDropInfo; `value` or `table` is its drop node when it
    // is a live Value of this table or this table.
    Shared<NDragDropInfo> getDropNodes(Shared<NValue>& value, Shared<NTable>& table) const;
    Shared<NValue> checkVMDragDropAnswer(QModelIndex const& index, DragMoveStatus& status,
                                         FakeAbstractItemView::FakeDropIndicatorPosition position, QDropEvent* event);
    Shared<NValue> dragMoveGetNextValue(Shared<NValue> const& value, DragMoveStatus& status) const;
    Shared<NValue> dragMoveCheckRowTooBig(Shared<NDragDropInfo> const& info, Shared<NValue> const& value,
                                          DragMoveStatus& status) const;
    // Trees, "insert": the item a drop between or on rows goes under and
    // the Value it is sent for.
    Shared<NValue> dragMoveTree(QModelIndex const& index, Shared<NValue> const& value,
                                FakeAbstractItemView::FakeDropIndicatorPosition position,
                                DragMoveStatus& status) const;

    DragMoveStatus const& getDMStatus() const { return m_DMStatus; }
    int getDndState() const { return m_dndState; }
    bool isVMDragEventPending() const { return m_vmDragEventPending; }

protected:
    void dragEnterIntern(QDragEnterEvent* event);
    void fillDropBuffer();
    void checkSendDragEnter();
    void restartDndTimer();
    void checkSendDragLeave();
    // A Value that is still in the tree under its id and shows a cell of
    // this table.
    bool isLiveValueOfTable(Shared<NValue> const& value) const;
    NTable* tableNode() const;
    void setDropRequestNode();
    void clearDropState();
    // The line or rectangle of a tree's drop position, and the rectangle
    // around the item the drop goes under.
    void paintTreeDropIndicator(FakeAbstractItemView::FakeDropIndicatorPosition position, QString const& feedback);

    TablePrivateItemView* itemStrategy() const;
    WHeaderView* strategyHeader() const;

private:
    int visibleColumnFrom(QHeaderView const* header, int visual, bool inViewport, bool stopOutside) const;

    bool m_positioning = false;

    QPointer<QMimeData const> m_dragMimeData;
    QString m_dropMimeType;
    QString m_dndEnterOp;
    DragMoveStatus m_DMStatus;
    int m_dndState = 0;
    QString m_dndMimeTypes;
    bool m_dragEnterSent = false;
    bool m_vmDragEventPending = false;
    QString m_dropBuffer;
    DndTimer* m_dndTimer = nullptr;
};

// Blocks a view's selection model for one of its mouse handlers.
class SelectionBlocker {
public:
    explicit SelectionBlocker(WBlockedItemSelectionModel* model);
    ~SelectionBlocker();
    SelectionBlocker(SelectionBlocker const&) = delete;
    SelectionBlocker& operator=(SelectionBlocker const&) = delete;

private:
    WBlockedItemSelectionModel* m_model;
    bool m_was;
};

#endif
