#ifndef ZEL_TABLEPRIVATEFROZEN_H
#define ZEL_TABLEPRIVATEFROZEN_H

#include "view/tables/tableprivate.h"

#include <QList>

class WFrozenTableView;

// The table with frozen columns: a WFrozenTableView over the table's model.
// It decides how many columns are frozen (the table's style, the user's
// settings, the header menu) and does on every part what it does on the
// whole table. The counts the user chose in the header menu are kept in the
// table's settings when the table goes.
class TablePrivateFrozenTableView : public TablePrivateTableView {
public:
    explicit TablePrivateFrozenTableView(Shared<NTable> const& table);
    ~TablePrivateFrozenTableView() override;

    WFrozenTableView* getFrozenView() const;
    // The views that show the table: the whole one first, then its left,
    // right and centre parts that exist. Answers their count.
    int setupTables();

    void finalizeView() override;
    QList<QWidget*> getWidgetList() const override;
    bool isHeader(QObject const* object) const override;
    // As the part that shows the cell draws it.
    QRect getVisualRect(QModelIndex const& index) const override;

    int getRowHeight() const override;
    void setRowsHeight(int h) override;
    void setColumnWidth(int column, int width) override;
    void resizeColumnToContents(int column) override;
    void setColumnHidden(int column, bool hidden) override;
    void setShowGrid(bool on) override;
    void setSelectionMode(QAbstractItemView::SelectionMode mode) override;
    void clearFocus() override;
    void updatePending() override;

    void customizeHeaderContexMenu(int section, QMenu* menu) override;
    void performHeaderContexAction(int section, QAction* action) override;

    // The parts' headers are set up as the whole table's header is.
    void configurePartHeader(WHeaderView* header, QString const& name);

protected:
    WTableView* makeTableView(QWidget* parent, QString const& name) override;
    WHeaderView* makeHorizontalHeader(QWidget* widget) override;

private:
    QList<QAbstractItemView*> m_views;
    bool m_settingsChanged = false;
};

#endif
