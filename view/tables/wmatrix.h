#ifndef ZEL_WMATRIX_H
#define ZEL_WMATRIX_H

#include "view/tables/wtableview.h"

class NMatrix;
class TablePrivateMatrix;

// The widget of a screen array shown as a table: one column, no header, no
// bars of its own, no drag and drop. A click asks the array for the row
// (the runtime moves the current row) and acts on the editor the row opens
// once current, as a table's cell click does; the wheel and the keys go to the
// array's own handling; the array's row height and column width follow
// the widget's size.
class WMatrix : public WTableView {
    Q_OBJECT
    Q_PROPERTY(int numRows READ numRows)
public:
    WMatrix(QWidget* parent, TablePrivateMatrix* strategy);
    ~WMatrix() override;

    QSize minimumSizeHint() const override;
    // The row's one cell widened to the viewport's right edge, around its
    // grid lines; null when the row is not shown. The base asks the
    // strategy's header for the columns, which an array does not have.
    QRect getRectAroundRow(int row) override;
    int numRows() const { return visiblePageSize(); }
    // Shows the buffered window of an offset at the top.
    void scrollToVMOffset(int offset);

protected:
    void scrollRequested(int value) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    NMatrix* matrix() const;
    // A press on a row that is not current asks for the row (unless
    // `request` is false: its request waits already); its click is kept
    // for the editor the row opens once it is current.
    void keepPressForRow(QMouseEvent const* event, QModelIndex const& index, bool request);

    TablePrivateMatrix* m_matrixStrategy;
    bool m_scrolling = false;
};

#endif
