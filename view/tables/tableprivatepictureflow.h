#ifndef ZEL_TABLEPRIVATEPICTUREFLOW_H
#define ZEL_TABLEPRIVATEPICTUREFLOW_H

#include "view/tables/tableprivate.h"

#include <QModelIndex>
#include <QPointer>

class WPictureFlow;

// A table of pictures shown as a cover flow: one slide per runtime row, the
// current row in the centre. There are no columns, header, scroll bar,
// selection or cell editor to drive; the operations that would drive them
// do nothing.
class TablePrivatePictureFlow : public TablePrivate {
public:
    explicit TablePrivatePictureFlow(Shared<NTable> const& table);
    ~TablePrivatePictureFlow() override;

    int getType() const override { return PictureFlowType; }
    QWidget* getWidget() const override;

    // The flow buffers thirteen rows around the current one; seven is what
    // a page means to it.
    int visiblePageSize() const override { return 7; }
    int getRowHeight() const override;
    void setRowsHeight(int) override {}
    int getColumnWidth(int) const override { return 0; }
    void setColumnWidth(int, int) override {}
    void setColumnHidden(int, bool) override {}
    bool isColumnHidden(int) const override { return false; }

    void setCurrentRow(int row) override;
    int getCurrentRow() const override;
    int getCurrentCol() const override { return 0; }
    QModelIndex getCurrentIndex() const;
    void setCurrentCell(int, int) override {}
    void editCurrentCell() override {}
    void setNoEditMode() override {}
    void clearSelection() override {}
    void clearFocus() override {}
    void updateRow(int) override {}
    void setSelectionMode(QAbstractItemView::SelectionMode) override {}
    void setSelection(int, bool) override {}
    void setShowGrid(bool) override {}
    bool showGrid() const override { return false; }

    void setScrollMaxValue(int) override {}
    void setScrollPageStep(int) override {}
    void setScrollValue(int) override {}
    void scrollToVMOffset(int) override {}
    void rebuild() override;
    void updatePending() override {}

    // The flow's colours; its background is also the slides'.
    void setTableColors(QColor const& foreground, QColor const& background);
    void setTableBackground(QColor const& color);

protected:
    QWidget* deepCreateWidget(QWidget* parent) override;

private:
    QPointer<WPictureFlow> m_view;
};

#endif
