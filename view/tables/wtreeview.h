#ifndef ZEL_WTREEVIEW_H
#define ZEL_WTREEVIEW_H

#include "view/tables/abstractitemview.h"
#include "view/widget/wscrollbar.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QScrollBar>
#include <QTreeView>

class NTable;
class TablePrivateTreeView;
class WTreeModel;

// The tree view's own vertical bar: it keeps the item layout of a scrolled
// view and paints nothing; the virtual bar over the runtime's rows lies on it.
// Its moves repaint nothing either: a repaint of its place would repaint
// the virtual bar and the background under both on every page.
class TreeViewNoPaintScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit TreeViewNoPaintScrollBar(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void sliderChange(SliderChange change) override;
};

// The viewport of a tree view, under a name of its own.
class WViewport : public QWidget {
    Q_OBJECT
public:
    explicit WViewport(QWidget* parent)
        : QWidget(parent)
    {
    }
};

// The widget of a tree table. The runtime owns the tree, the page and the
// current row: the view expands, collapses, scrolls and moves its current
// row only in the model's refresh, from what the runtime sent. A key or a
// click records what the user asks for (a row, an expand, a collapse) and
// the end of its handling sends it: first the row, then "expanded".
class WTreeView : public QTreeView, public AbstractItemView {
    Q_OBJECT
    Q_PROPERTY(int visiblePageSize READ visiblePageSize)
public:
    WTreeView(QWidget* parent, TablePrivateTreeView* strategy);
    ~WTreeView() override;

    void destroy();
    void setVirtualScrollBar(WScrollBar* bar);
    WScrollBar* getVirtualScrollBar() const { return m_virtualBar; }
    void setProgrammaticScroll(bool on) { m_programmaticScroll = on; }

    // ---- Position and current row (absolute runtime rows) -------------------------
    void scrollToVMOffset(int offset);
    bool isOffsetChanged() const { return m_offsetChanged; }
    // Shows the item of the table's offset at the top.
    void scrollLater();
    void scrollTo(QModelIndex const& index, ScrollHint hint = EnsureVisible) override;
    void setCurrentRow(int row);
    int getCurrentRow() const;
    int getCurrentRowO() const;
    // The current index from the table's "currentRow".
    void setCurrentRowLater();
    void updateRow(int row);
    int visiblePageSize() const;
    WTreeModel* getTreeModel() const;

    // ---- Requests -----------------------------------------------------------------------
    void changeCellRequest(QModelIndex const& index);
    void sendExpanded(QModelIndex const& index, bool expand);
    // Sends what the key or mouse event being handled asked for.
    void checkTreeEvents();
    // The key is one of the tree's keys (*, +, -, Left, Right).
    bool handleKey(QKeyEvent* event);

    // ---- Expander geometry -----------------------------------------------------------
    int getLevel(QModelIndex const& index) const;
    QRect getExpandCollapseRect(QModelIndex const& index) const;
    QModelIndex itemDecorationAt(QPoint const& point) const;

    // ---- Item-view base -------------------------------------------------------------------
    bool isTree() override { return true; }
    bool handleLocalAccelerators(QKeyEvent* event) const override;
    int indentation() const override { return QTreeView::indentation(); }
    QWidget* getWidget() override { return this; }
    QWidget const* getWidget() const override { return this; }
    QAbstractItemView const* getQAIVconst() const override { return this; }
    QAbstractItemView* getQAIV() override { return this; }
    int getColumnViewportPosition(int column) const override { return columnViewportPosition(column); }
    int getRowViewportPosition(int row) const override;
    // The runtime allowed the drag it was asked for: runs it.
    void startVMDrag() override;

signals:
    void currentIndexChanged(QModelIndex const& current, QModelIndex const& previous);
    void viewportLeave();

public slots:
    void reset() override;
    void verticalScrollbarValueChanged(int value) override;
    // The no-paint bar moved: during a drag, Qt's auto-scroll moved it, and
    // the runtime's rows follow through the virtual bar.
    void checkNoPaintScrollBar(int value);

protected slots:
    void currentChanged(QModelIndex const& current, QModelIndex const& previous) override;
    void rowsInserted(QModelIndex const& parent, int start, int end) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyboardSearch(QString const& search) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // A cell's menu: at once on the runtime's current row, else once the
    // runtime made the row current; beside the rows at once.
    void contextMenuEvent(QContextMenuEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void updateGeometries() override;
    QItemSelectionModel::SelectionFlags selectionCommand(QModelIndex const& index,
                                                         QEvent const* event = nullptr) const override;
    QStyleOptionViewItem viewOptions() const override;

private:
    NTable* table() const;
    void updateVirtualScrollBarGeometry();
    void clearRequests();
    void scrollHorizontally(int steps);

    TablePrivateTreeView* m_treeStrategy;
    QPointer<WScrollBar> m_virtualBar;
    QPersistentModelIndex m_Collapsed;
    QPersistentModelIndex m_Expanded;
    QPersistentModelIndex m_Current;
    QPersistentModelIndex m_Clicked;
    int m_requestedRow = -1;
    int m_pressedRow = -1;
    bool m_offsetChanged = false;
    bool m_multiRowPress = false;
    bool m_programmaticScroll = false;
    // Set while a key or mouse press is handled: only then is a new current
    // index a request of the user.
    bool m_handlingInput = false;
    bool m_destroyed = false;
    // The release that ends a drag started here is no click.
    bool m_ignoreNextRelease = false;
    int m_ignoreReleaseTimer = 0;
    bool m_dragOver = false;
    // Qt's auto-scroll during a drag moves the no-paint bar; one move per
    // timer tick goes to the virtual bar, and the no-paint bar goes back.
    bool m_virtualBarMoved = false;
    bool m_inTimer = false;
    int m_lastNoPaintValue = 0;
    int m_savedNoPaintValue = 0;
};

#endif
