#ifndef ZEL_WITEMDELEGATEFORTREE_H
#define ZEL_WITEMDELEGATEFORTREE_H

#include <QStyledItemDelegate>

class QTreeView;

// The delegate of a tree's first column: the style paints the cell beside
// the indentation and expander the tree draws, and the row height the model
// keeps for all rows wins over the style's.
class WItemDelegateForTree : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit WItemDelegateForTree(QTreeView* view);

    QSize sizeHint(QStyleOptionViewItem const& option, QModelIndex const& index) const override;
    void paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const override;
};

#endif
