#ifndef ZEL_TABLEPRIVATEMATRIX_H
#define ZEL_TABLEPRIVATEMATRIX_H

#include "view/tables/tableprivate.h"

class NMatrix;
class WMatrix;

// The view strategy of a screen array shown as one table column: a WMatrix
// over a one-column WTableModel that holds the array's buffered rows. The
// window model, the cell items, the delegates and the virtual bar are the
// table's; the array keeps the paging protocol with the runtime. The bar
// and the header exist but stay hidden: the array scrolls by the wheel,
// the row moves and its screen record's ScrollArea. GUI thread only.
class TablePrivateMatrix : public TablePrivateTableView {
public:
    explicit TablePrivateMatrix(Shared<NMatrix> const& matrix);
    ~TablePrivateMatrix() override;

    int getType() const override { return MatrixType; }
    bool isMatrix() const override { return true; }
    NMatrix* getMatrix() const;
    WMatrix* getMatrixView() const;

    // Only the widget: the bar is made with it, hidden, and the header is
    // the widget's own, hidden.
    QWidget* createWidget(QWidget* parent) override;
    // The array has no columns to finish.
    void finalizeView() override {}
    // Whole rows of the visible height; no summary line.
    int visiblePageSize() const override;

    Shared<NValue> getCellValue(int pageRow, int column) const override;
    Shared<Decoration> getColumnDecoration(int column) const override;
    int getOwnerRowCount() const override;

    void clearSelection() override;
    void scrollToVMOffset(int offset) override;
    bool isContextMenuOk() const override;
    // Selects the runtime row (a display array's current row).
    void selectRow(int row);
    // Makes the cell of the runtime row current and opens its editor.
    void editCell(int row, int column);

protected:
    QWidget* deepCreateWidget(QWidget* parent) override;
    int getOwnerPixelWidth() const override;
    int getOwnerPixelHeight() const override;

private:
    Shared<NMatrix> m_matrix;
};

#endif
