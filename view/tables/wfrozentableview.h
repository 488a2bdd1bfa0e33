#ifndef ZEL_WFROZENTABLEVIEW_H
#define ZEL_WFROZENTABLEVIEW_H

#include "view/tables/wheaderview.h"
#include "view/tables/wtableview.h"

#include <QPointer>
#include <QTimer>

class TablePrivateFrozenTableView;
class WFrozenHeaderView;
class WFrozenTableView;

// One part (left, centre or right) of a table with frozen columns: the same
// model, selection and delegates as the whole table, every column hidden but
// its own, and a header of its own. It never talks to the runtime itself:
// what the user does on it is handed to the whole table at the same place
// of the same cell, so that requests and their order are the plain table's.
class WFrozenSubTableView : public WTableView {
    Q_OBJECT
public:
    WFrozenSubTableView(TablePrivateFrozenTableView* strategy, WFrozenTableView* owner, QString const& name,
                        WFrozenHeaderView* master);

    WHeaderView* subHeader() const { return m_header; }
    // The point of the whole table's viewport that shows what this part's
    // viewport shows at `pos`: the same place in the same cell, or a point
    // beside every cell of the same row when `pos` is beside this part's
    // cells.
    QPoint mapToOwnerViewport(QPoint const& pos) const;
    // Whether the column shows in this part's viewport, by this part's own
    // header.
    bool columnVisibleInViewport(int column) const override;
    // Lays out the rows a change of the model left to Qt's 0 ms timer now,
    // so that the page's one repaint shows them: the timer's layout would
    // repaint the whole part once more.
    void layOutPendingRows() { executeDelayedItemsLayout(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void forwardMouse(QMouseEvent* event);

    QPointer<WFrozenTableView> m_frozenView;
    WHeaderView* m_header;
};

// The horizontal header of a table with frozen columns. It holds the
// columns' order, sizes and hidden states for all parts; the parts' headers
// follow it, and what the user does in a part's header comes back through
// it. While parts exist it lies under them and paints nothing.
class WFrozenHeaderView : public WHeaderView {
    Q_OBJECT
public:
    WFrozenHeaderView(WFrozenTableView* owner, Shared<NTable> const& table);

    void swapHeaderSectionsQuietly(int first, int second) override;
    void setWColor(WColor const& foreground, WColor const& background) override;
    void setVisible(bool visible) override;
    QSize sizeHint() const override;
    // Records the parts' headers (null for an absent part) and brings each
    // to the master's order, sizes, hidden states, sort indicator and look.
    void synchronizeSubHeaders(WHeaderView* left, WHeaderView* right, WHeaderView* center);
    // The sort indicator (section, order, shown) and the palette, again.
    void synchronizeSortIndicator();

protected:
    void paintEvent(QPaintEvent* event) override;
    // While parts exist their headers lie over this one: a mouse event that
    // reaches it anyway acts on the part's header the user sees at that
    // point, and the rest of a press goes to the header that took it.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QList<WHeaderView*> subHeaders() const;
    void syncHeader(WHeaderView* sub) const;
    // The part's header shown at a point of this header's viewport; null
    // without parts or beside them.
    WHeaderView* subHeaderAt(QPoint const& pos) const;
    // Where a move or release goes: the header that took the press, else
    // the part's header at the point; null: this header.
    WHeaderView* pressTarget(QPoint const& pos) const;
    // True when the event went to a part's header.
    bool forwardToSubHeader(QMouseEvent* event, WHeaderView* sub);

    QPointer<WHeaderView> m_pressedHeader;
    // A press this header took itself keeps its moves and release.
    bool m_pressedSelf = false;

    QPointer<WFrozenTableView> m_frozenView;
    QPointer<WHeaderView> m_leftHeader;
    QPointer<WHeaderView> m_rightHeader;
    QPointer<WHeaderView> m_centerHeader;
};

// A table whose first and last columns stay in place while the columns
// between them scroll sideways. The view itself is a whole table: it keeps
// the runtime protocol, the shared selection, the vertical bars and the
// summary line. Frozen columns put up to three parts over its viewport; it
// then paints no cells of its own, and the centre part's horizontal bar is
// the one the user sees.
class WFrozenTableView : public WTableView {
    Q_OBJECT
public:
    enum Part { Left, Center, Right };

    WFrozenTableView(TablePrivateFrozenTableView* strategy, QWidget* parent, QString const& name);
    ~WFrozenTableView() override;

    // Rebuilds the parts: `left` columns frozen at the left, `right` at the
    // right (visual positions of the header); (0, 0) leaves none.
    void freeze(int left, int right);
    void destroy();

    int getLeftCount() const { return m_leftCount; }
    // The visual position of the last column that is not frozen at the
    // right; -1 when none is.
    int getRightBoundary() const { return m_rightBoundary; }
    WFrozenSubTableView* getPart(Part part) const;
    QList<WFrozenSubTableView*> getParts() const;
    QList<QTableView*> rowSharingViews() override;
    WFrozenHeaderView* getFrozenHeader() const { return m_frozenHeader; }

    // ---- Operations on every view of the table ----------------------------------------
    void setColumnsWidth(int column, int width);
    void setColumnsHidden(int column, bool hidden);
    void resizeColumnsToContents(int column);
    void setDefaultSectionSizes(int height);
    void setShowGrids(bool on);
    void setSelectionModes(SelectionMode mode);
    void swapHeaderSectionsQuietly(int first, int second);

    // ---- Geometry across the parts ----------------------------------------------------
    int getLeftFrozenWidth() const;
    int getRightFrozenWidth() const;
    int getCenterWidth() const;
    int getRightX() const;
    QRect getVisualRect(QModelIndex const& index) const;
    QAbstractItemView* getQAIVForIndex(QModelIndex const& index) override;
    int getColumnViewportPosition(int column) const override;
    int getRowViewportPosition(int row) const override;
    bool columnVisibleInViewport(int column) const override;
    // The part that shows a column; null without parts.
    WFrozenSubTableView* partOfColumn(int column) const;
    // The column walks go through the parts in the order the user sees
    // them: left, centre (when it has room), right.
    int getFirstVisibleColumn(bool inViewport) const override;
    int getNextVisibleColumn(int column, bool inViewport) const override;
    int getLastVisibleColumn() const override;
    // Around the row as the parts show it.
    QRect getRectAroundRow(int row) override;
    // The centre part's bar while parts exist.
    QScrollBar* shownHorizontalScrollBar() const override;

    // Runs the deferred part visibility and geometry updates now.
    void checkUpdateVisibility();
    void updateFrozenGeometry();
    void setSubPalettes();
    // The whole table's press, release, double click or move at a point of
    // its viewport, as a part hands it on.
    void forwardToViewport(QEvent* event);
    // A drag event of a part, at the whole view's viewport position, goes
    // straight to the whole view's drag handling: the application's
    // delivery of drag events is for the drag under the mouse, and would
    // hand this one back to the part.
    void partDragEvent(QEvent* event);

protected:
    // The whole table scrolls its rows; the centre part brings a column of
    // its own into sight.
    void privateScrollTo(QModelIndex const& index, ScrollHint hint) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WFrozenSubTableView* createSubTable(Part part);
    void destroyParts();
    // The part's sections hidden or shown by their visual position.
    void updatePartVisibility(Part part);
    void updatePartsVisibility();
    bool positionInPart(Part part, int visual) const;
    void onMasterResized(int logical, int oldSize, int newSize);
    void onMasterMoved(int logical, int oldVisual, int newVisual);
    void onPartResized(Part part, int logical, int oldSize, int newSize);
    void onPartMoved(Part part, int logical, int oldVisual, int newVisual);
    void followVerticalScroll(int value);
    // A part's own vertical bar moved: during a drag of rows from the table
    // that asks the runtime for the offset, as the whole table's bar does.
    void onSubScrollValueChanged(int value);
    // Scrolls the centre part sideways so that the column shows whole (its
    // left edge when it is wider than the part).
    void showInCenter(int column);
    bool centerInSight() const;
    // The open editor of the current cell is closed on the part that holds
    // it; answers its cell when it was.
    QModelIndex closeEditorOnParts(bool& focused, TypedText& typed);
    void reopenEditor(QModelIndex const& index, bool focused, TypedText const& typed);
    // Stacks the parts, corners, summary line, virtual bar and drop bars
    // over the whole table's own widgets, in that order.
    void restack();
    // The scroll area's own bar containers: Qt raises them over the parts
    // at every layout of the whole view (every page of rows). While parts
    // exist they stay there, quiet: no repaint asked for (raising them
    // asks for none), no mouse event taken, and the horizontal bar paints
    // nothing (the vertical one never does); stacking them back under the
    // parts would repaint their strips and all under them at every page.
    QVector<QWidget*> ownBarContainers() const;
    void setOwnBarsQuiet(bool quiet);
    bool m_following = false;
    static int partFlag(Part part, int left, int center, int right);

    TablePrivateFrozenTableView* m_frozenStrategy;
    int m_leftCount = 0;
    int m_rightBoundary = -1;
    QPointer<WFrozenSubTableView> m_left;
    QPointer<WFrozenSubTableView> m_center;
    QPointer<WFrozenSubTableView> m_right;
    FakeCornerButton* m_leftCorner = nullptr;
    FakeCornerButton* m_rightCorner = nullptr;
    WFrozenHeaderView* m_frozenHeader = nullptr;
    // Re-entry guards of the signal cascade between the master header and
    // the parts' headers: a change travels once from its source to every
    // other header and never back.
    int m_syncFlags = 0;
    QTimer m_visibilityTimer;
    QTimer m_geometryTimer;
};

#endif
