#ifndef ZEL_WTABLEVIEW_H
#define ZEL_WTABLEVIEW_H

#include "view/tables/abstractitemview.h"
#include "view/tree/shared.h"
#include "view/widget/wscrollbar.h"

#include <QColor>
#include <QHeaderView>
#include <QItemSelection>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>

class FWidget;
class NTable;
class Node;
class NValue;
class TablePrivate;
class TablePrivateTableView;

// The table view's own vertical bar: it keeps the room and the item layout
// of a scrolled view, and paints nothing, as the virtual bar over the
// runtime's rows lies on it.
class NoPaintScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit NoPaintScrollBar(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Hidden stand-ins of the table's size under the names test scripts use.
class WTableViewQAProxy : public QWidget {
    Q_OBJECT
public:
    WTableViewQAProxy(QWidget* parent, QString const& name);
    int width() const { return parentWidget() ? parentWidget()->width() : 0; }
    int height() const { return parentWidget() ? parentWidget()->height() : 0; }
};

// Gives the widget and every descendant the name "_DELETED", so that test
// scripts no longer find an editor that is about to go.
void renameToDELETED(QWidget* widget);

// The widget of a Table: a grid of the buffered rows, painted by the column
// delegates. The runtime holds the rows and the current cell: the virtual
// vertical bar asks the runtime for an offset, a click asks it for a current
// cell, and only its answers scroll the view, move the current row or open
// a cell editor (the column's own field widget, on the current cell only).
class WTableView : public QTableView, public AbstractItemView {
    Q_OBJECT
    Q_PROPERTY(int visiblePageSize READ visiblePageSize)
    Q_PROPERTY(int numRows READ numRows)
    Q_PROPERTY(int currRow READ currRow)
    Q_PROPERTY(int currCol READ currCol)
    Q_PROPERTY(QString paletteForegroundColor READ paletteForegroundColor)
    Q_PROPERTY(QString paletteBackgroundColor READ paletteBackgroundColor)
    Q_PROPERTY(QString paletteHighLightColor READ paletteHighLightColor)
    Q_PROPERTY(int sortIndicatorSection READ getSortIndicatorSection)
    Q_PROPERTY(int sortIndicatorOrder READ getSortIndicatorOrder)
    Q_PROPERTY(bool sortIndicatorShown READ getSortIndicatorShown)
    Q_PROPERTY(int verticalOffset READ verticalOffset)
    Q_PROPERTY(int rowHeight0 READ getRowHeight0)
    Q_PROPERTY(int defaultVerticalSectionSize READ getDefaultVerticalSectionSize)
public:
    WTableView(QWidget* parent, TablePrivateTableView* strategy, QString const& name);
    ~WTableView() override;

    // The strategy goes: no more requests, no editor kept.
    void destroy();
    void setVirtualScrollBar(WScrollBar* bar);
    WScrollBar* getVirtualScrollBar() const { return m_virtualBar; }
    // Set while the strategy moves the virtual bar itself.
    void setProgrammaticScroll(bool on) { m_programmaticScroll = on; }

    // ---- Current cell and editing (runtime rows) ------------------------------------
    void setCurrentCell(int row, int column);
    void editCurrentCell();
    void editCell(int row, int column);
    void setNoEditMode();
    void setCurrentRow(int row);
    int getCurrentRow() const;
    int getCurrentRowO() const;
    int currRow() const;
    int currCol() const;
    void updateRow(int row);
    void updatePending();
    // The page row, column and character position under a point of a cell.
    void getRowColCursor(QPoint const& pos, QModelIndex const& index, int& row, int& column, int& cursor) const;
    // Hands a mouse event on the current cell to the editor that sits on
    // it, once the editor took the press that opened it.
    void checkCloseEditor(QMouseEvent const* event, QModelIndex const& index);
    // The open editor of the current cell, moved to the view that shows its
    // column now (a table with frozen columns shows it in one of its parts);
    // it keeps the focus it had.
    void moveEditorToItsView();

    // ---- An editor a text drag started from ---------------------------------------
    // A cell editor whose text is being dragged stays open after its cell
    // stopped being current, until shortly after the drag ended.
    FWidget* getDragFWidget() const;
    QModelIndex getDragEditorIndex() const { return m_dragEditorIndex; }
    // The drag runs its own event loop inside the editor, in which the
    // runtime may take the editor's cell away or move its row out of the
    // window: the view keeps such an editor (with its adapter) instead of
    // letting it go, and releases it shortly after the drag ended. True when
    // the editor is kept.
    bool keepDraggedEditor(QWidget* editor, FWidget* adapter);
    // The table view of a strategy, whose record of a dragged editor that
    // strategy's cells and delegates ask; null for other strategies.
    static WTableView* ofStrategy(TablePrivate* strategy);
    void checkInputArrayDrag(QDragMoveEvent* event);

    // ---- Scrolling and geometry -------------------------------------------------------
    void scrollToVMOffset(int offset);
    void scrollTo(QModelIndex const& index, ScrollHint hint = EnsureVisible) override;
    void setCurrentIndex(QModelIndex const& index);
    int visiblePageSize() const;
    int numRows() const { return visiblePageSize() + 1; }
    // ---- What the test automation reads -----------------------------------------------
    QString paletteForegroundColor() const { return palette().color(foregroundRole()).name(); }
    QString paletteBackgroundColor() const { return palette().color(backgroundRole()).name(); }
    QString paletteHighLightColor() const { return palette().color(QPalette::Highlight).name(); }
    int getSortIndicatorSection() const { return horizontalHeader()->sortIndicatorSection(); }
    int getSortIndicatorOrder() const { return int(horizontalHeader()->sortIndicatorOrder()); }
    bool getSortIndicatorShown() const { return horizontalHeader()->isSortIndicatorShown(); }
    int getRowHeight0() const { return rowHeight(0); }
    int getDefaultVerticalSectionSize() const { return verticalHeader()->defaultSectionSize(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Wide enough for the column's aggregate value too.
    int sizeHintForColumn(int column) const override;
    // A table with a summary line shows the page's rows up to its size, at
    // the default height, and hides the rows of its window past the size.
    void checkHiddenSections();
    // The horizontal bar the user sees and moves.
    virtual QScrollBar* shownHorizontalScrollBar() const { return horizontalScrollBar(); }
    // Whether the table keeps the key instead of it acting as an
    // accelerator ("localAccelerators").
    bool handleLocalAccelerators(QKeyEvent* event) const override;

    // ---- Item-view base -------------------------------------------------------------------
    int indentation() const override { return 0; }
    QWidget* getWidget() override { return this; }
    QWidget const* getWidget() const override { return this; }
    QAbstractItemView const* getQAIVconst() const override { return this; }
    QAbstractItemView* getQAIV() override { return this; }
    int getColumnViewportPosition(int column) const override { return columnViewportPosition(column); }
    int getRowViewportPosition(int row) const override;
    // The runtime allowed the drag it was asked for: runs it (the call
    // returns when the drop is done) and reports its end.
    void startVMDrag() override;

signals:
    // The view took or lost the focus; current is the current cell.
    void focusChange(QModelIndex const& current);
    // The mouse left the cells.
    void viewportLeave();

public slots:
    // The text drag of a kept editor ended: it closes 20 ms later unless its
    // cell is current again.
    void editorDragEnded();

protected slots:
    void verticalScrollbarValueChanged(int value) override;

protected:
    // What the user typed into the open editor and the runtime has not seen
    // yet; an editor closed to open again in another view carries it over.
    struct TypedText {
        bool kept = false;
        QString text;
        int cursor = 0;
    };
    TypedText typedText() const;
    void restoreTypedText(TypedText const& typed) const;
    // The user moved the virtual bar: the table asks for that offset.
    virtual void scrollRequested(int value);
    // The node whose rows are shown (the table or a screen array).
    Node* owner() const;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

protected:
    // A runtime row as a row of the model, which holds the buffered window.
    int windowRow(int row) const;
    // The top of a runtime row in a view of this table's model; rows outside
    // the buffered window are taken to be as high as the default row.
    int rowViewportPositionIn(QTableView const* part, int row) const;
    // Scrolls the cells to an index; a table with frozen columns scrolls its
    // parts.
    virtual void privateScrollTo(QModelIndex const& index, ScrollHint hint);
    // The same with the summary line aside while the rows move.
    void scrollAsideSummaryLine(QModelIndex const& index, ScrollHint hint);
    // The user moved the horizontal bar he sees: the runtime's scrolls keep
    // that position.
    void noteHorizontalScroll(int value);
    // The Qt view that holds an editor widget: the view of the viewport it
    // lies on.
    QAbstractItemView* editorHolder(QWidget* editor);
    // The cell under a point of the viewport (in a display array a point
    // right of the last column counts as its row's); invalid beside the
    // rows and under the last row of data, where nothing is clicked.
    QModelIndex cellAt(QPoint pos) const;
    // A display array's button or bitmap cell, whose editor the view opens
    // itself at a left press, on any row.
    bool opensDisplayEditor(QModelIndex const& index) const;
    // A left double click that may perform the row's double-click action:
    // on a row of data, not on a display array's button or bitmap cell,
    // which takes it as one click.
    bool doubleClicksRow(QMouseEvent const* event) const;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Places the virtual bar as the own bar or its container moves.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void selectionChanged(QItemSelection const& selected, QItemSelection const& deselected) override;
    void updateGeometries() override;
    // The views that show this view's rows side by side and hide the same
    // rows: this one, and the parts of a table with frozen columns.
    virtual QList<QTableView*> rowSharingViews() { return {this}; }
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // Closes the editor of a cell, or keeps it open while a text drag out of
    // it runs.
    void checkClosePersistentEditor(QWidget* widget, QModelIndex const& index);
    void recordDraggedEditor(QWidget* editor, QModelIndex const& index);
    void editorDragEndedTimerFunc();
    // A text drag out of this cell editor is running.
    static bool isDragRunning(QWidget const* editor);
    NTable* table() const;
    // The last column this view's own header shows; -1 when none.
    int lastShownColumn() const;
    void placeVirtualScrollBar();
    void paintRightHandSide(QPaintEvent* event);
    // The strip right of the last column is painted: no horizontal bar
    // scrolls the columns.
    bool mustPaintRightHandSide() const;
    QColor rightHandColor(QModelIndex const& index) const;
    // The rectangle around the current row of a focused display array with
    // several selectable rows.
    void paintFocusRect();

    TablePrivateTableView* m_strategy;
    QPointer<WScrollBar> m_virtualBar;
    int m_currentRow = -1;
    int m_currentCol = -1;
    int m_pressRow = -1;
    Shared<NValue> m_editValue;
    bool m_destroyed = false;
    bool m_multiRowPressPending = false;
    bool m_programmaticScroll = false;
    bool m_scrollingToOffset = false;
    bool m_painting = false;
    int m_userHScroll = -1;
    bool m_closingEditor = false;
    // The release that ends a drag of rows is no click.
    bool m_ignoreNextRelease = false;
    int m_ignoreReleaseTimer = 0;
    int m_editorDragTimer = 0;
    QPointer<QWidget> m_dragEditor;
    QPointer<QWidget> m_dragCellWidget;
    QPointer<FWidget> m_dragFWidget;
    // Persistent, so that it follows its row when the window moves.
    QPersistentModelIndex m_dragEditorIndex;
};

#endif
