#ifndef ZEL_NMATRIX_H
#define ZEL_NMATRIX_H

#include "view/tables/cellcolors.h"
#include "view/tables/pagingbounds.h"
#include "view/tables/rowactiontarget.h"
#include "view/tree/schema/auicontainers.h"

#include "view/widget/wcolor.h"

#include <QObject>
#include <QPoint>

#include <memory>

class NValue;
class QKeyEvent;
class ScrollDelegate;
class TablePrivate;
class TablePrivateMatrix;

// The node of a screen array (Matrix): one field repeated over the rows of
// a form. The runtime keeps the rows; the client gets the buffered ones as
// the Value children of the ValueList and shows "pageSize" of them from
// "offset". An array of one column ("stepY" below 2, "stepX" 0) is shown
// as the one column of a table widget (table mode: the table's window
// model, cell items, delegates and scrolling). Any other array shows every
// cell as a field widget of its own, laid by the parent grid at the
// positions "stepX" and "stepY" give (the array's separate mode); the
// node's widget is then its parent's, which it never owns, lays out or
// hides, and it hands visibility, focus and the input filtering to its
// cells. The user's clicks, keys, wheel and row
// actions become "currentRow" and "offset" requests; the cells move only
// when the runtime answers. Arrays of one "screenRecord" scroll together
// through the record's ScrollArea when there is one. GUI thread only.
class NMatrix : public QObject, public AuiMatrix, public RowActionTarget {
    Q_OBJECT
public:
    // Bits of the state word, consumed after each batch.
    enum State : unsigned {
        Separate = 0x1,
        DialogTypeRetry = 0x2,
        RefreshCells = 0x4,
        CurrentRowChanged = 0x8,
        OffsetOrColorChanged = 0x10,
        RangeChanged = 0x20,
        ActiveChanged = 0x40,
        DialogTypeChanged = 0x80,
        ShowPending = 0x100,
        LateShow = 0x200,
        RowsOfDataChanged = 0x400,
    };

    NMatrix(View* view, Shared<Node> const& parent, int id);
    ~NMatrix() override;

    // ---- Lifecycle ----------------------------------------------------------------
    void init() override;
    void createWidget() override;
    void destroy() override;
    void registerChild(Shared<Node> const& child) override;
    void addGraphicalChild(Shared<Node> const& child) override;
    void removeGraphicalChild(Shared<Node> const& child) override;
    void afterChildrenCreation() override;
    // The array's widget is its parent's: it is neither registered as the
    // array's nor laid out again, and the cells take their own colours.
    QList<QWidget*> getWidgetList() const override;
    void addWidgetToParent() override;
    void applyColor(WColor const& text, WColor const& background) override;
    void applyBackground(QPixmap const& image, bool flag) override;
    bool isEx() const { return m_state & Separate; }
    // The table strategy of table mode; null in separate mode.
    TablePrivateMatrix* getPrivate() const { return m_private.get(); }
    TablePrivate* getTablePrivate() const override;

    // ---- Layout ---------------------------------------------------------------------
    // The decoration's position; the grid size covers every row and column
    // of the array.
    int getAUIPosX() const override;
    int getAUIPosY() const override;
    int getAUIGridWidth() const override;
    int getAUIGridHeight() const override;
    int getAdjustedWidth() const override;
    int getAdjustedHeight() const override;
    // The height a row needs for the decoration's kind of cell; at least 10.
    int getMinimumRowHeight() const override;
    // "pageSize" rows, plus the table widget's frame.
    int getMatrixPixelHeight() const;
    // The width of the decoration's cell, plus the table widget's frame.
    int getMatrixPixelWidth() const;
    unsigned getState() const { return m_state; }
    Shared<NValue> const& getFocusedValue() const { return m_focusedValue; }

    // ---- Attributes -----------------------------------------------------------------
    // Hostile paging values are clamped before they are used or stored.
    void setAttributeIntern(char const* name, QString const& value) override;
    void updateAttribute(char const* name, QString const& value) override;
    void afterUpdateDone() override;
    void updateDialogType();
    // Shown as fields, a RipBUTTON row shows a button on rows of data only
    // (isRowOfData), which the size, offset, current row and dialog type
    // decide.
    void showRowsOfData();
    void updateCurrentRow() override;
    int getColIndex() const override { return 0; }
    QString const& getAUIComment() const override;
    bool isAUICommentUsed() const override;
    bool hasAUIComment() const override;

    // ---- Visibility --------------------------------------------------------------------
    void showNode() override;
    void hideNode() override;
    void showWidget() override;
    void hideWidget() override;
    // The value list showed its cells: a show asked for before it existed
    // is carried out now.
    void showLate();

    // ---- Focus and input ---------------------------------------------------------------
    void setFocus() override;
    void initSelection(bool force);
    // The current row's colours again, after the focus came or went.
    void restyleShownRow();
    void focusOut() override;
    void sendFocusRequest(Shared<NValue> const& value, int cursor, int cursor2) override;
    // The user picked a cell of the table (table mode): a page row, or an
    // absolute row when row or column is -1. Always true.
    bool changeCellRequest(int row, int column, int cursor, QString const& text);
    bool handleLocalAccelerators(QKeyEvent* event) override;
    void askForValueValidation(bool withCursor) const override;
    void updateCursor() const override;
    void editCopy() const override;
    void editCut() const override;
    void editPaste() const override;
    bool isPastable() const override;
    void invokeContextMenu() override;
    bool eventFilter(QObject* object, QEvent* event) override;

    // ---- Row requests ------------------------------------------------------------------
    void changeCurrentRow(int target);
    void changeCurrentRowByStep(int step);
    void navigate(QString const& action) override;
    // A screen array has no row selection of the runtime's.
    void sendSelectAll() override;
    int getRowCount() const override { return getAUISize(); }
    // Whether a runtime row holds data the person may pick (rowHoldsData):
    // below "size"; past it only up to the current row of an input array
    // (its new row) or an Input; any row of a Construct. A row under the
    // last one of data is drawn empty and takes no click.
    bool isRowOfData(int row) const;
    // Sends the key of a display array, else asks for the offset that shows
    // the current row; true when the key was used.
    bool sendKeyOrOffset(int offset, QKeyEvent* key);
    // A position of the record's scroll bar.
    void scrollChanged(int position);

private:
    // A press may ask for the row: the array is active and the row holds
    // data.
    bool takesRow(int row) const;
    // The rows are RipBUTTON or RipBMP buttons.
    bool hasButtonRows() const;
    // The row whose field the widget is, or is part of; null when none.
    Shared<NValue> cellOf(QObject const* widget) const;
    void forEachCell(void (Node::*step)());
    bool isDisplayArray() const;
    // The array's "active" to every row, which takes it for the current
    // row alone in an Input or Construct.
    void applyActiveToRows();
    // The runtime scrolls the array to `offset`: a row asked for or pressed
    // meanwhile shows its record in another page row, or off the page, and
    // its request and kept press follow the record (PendingInput::rowsMoved).
    void followPendingRows(int offset);
    // Where a page row shows: its cell in the table's viewport, or its
    // field on the screen.
    QPoint rowPlace(int pageRow) const;
    void createTableWidget();
    // The decoration's "width" and "comment" as received, applied again.
    void reapplyDecorationLook();
    void applyTableColor(WColor const& text, WColor const& background);
    void resizeRows();
    void sendCurrentRow(int row, bool force);
    void sendOffset(int offset);
    bool wheel(QObject* object, QEvent* event);

    PagingBounds m_bounds;
    Shared<NValue> m_focusedValue;
    Shared<NValue> m_previousFocusedValue;
    int m_shownRow = -1;
    int m_previousShownRow = -1;
    int m_size = 0;
    unsigned m_state = CurrentRowChanged;
    CellColors m_lastColors;
    int m_refreshedOffset = 0;
    int m_refreshedBufferSize = 0;
    std::unique_ptr<TablePrivateMatrix> m_private;
    std::unique_ptr<ScrollDelegate> m_scrollDelegate;
};

#endif
