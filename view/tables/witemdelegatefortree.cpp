/*
 * Paints and measures a tree's cells through the style, but takes the row height from the model
 * when it gives one, and notes on the item of a WTableModel's cell what was painted there.
 */
#include "view/tables/witemdelegatefortree.h"

#include "view/tables/wtablemodel.h"

#include <QApplication>
#include <QStyle>
#include <QTreeView>

WItemDelegateForTree::WItemDelegateForTree(QTreeView* view)
    : QStyledItemDelegate(view)
{
}

QSize WItemDelegateForTree::sizeHint(QStyleOptionViewItem const& option, QModelIndex const& index) const
{
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    auto const* const view = qobject_cast<QTreeView const*>(parent());
    // With no tree view as parent, the application's style measures the cell.
    QStyle const* const style = view ? view->style() : QApplication::style();
    QSize const size = style->sizeFromContents(QStyle::CT_ItemViewItem, &o, QSize(-1, -1), view);
    QVariant const hint = index.data(Qt::SizeHintRole);
    if (!hint.isValid())
        return size;
    // The model's hint names a height only (its width is -1).
    return QSize(size.width(), hint.canConvert<QSize>() ? hint.toSize().height() : -1);
}

void WItemDelegateForTree::paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const
{
    // An index of another kind of model yields no item: its cell is painted all the same, but
    // nothing is noted.
    auto const* const model = qobject_cast<WTableModel const*>(index.model());
    if (WTableItem* const item = model ? model->getItem(index) : nullptr) {
        item->countPaint();
        // When the role gives nothing that a brush can be made from, the palette's base colour is
        // noted.
        QVariant const background = index.data(Qt::BackgroundRole);
        item->notePaint(option.rect, index.data(Qt::DisplayRole).toString(), option.font,
                        background.canConvert<QBrush>() ? background.value<QBrush>().color()
                                                        : option.palette.color(QPalette::Base));
    }
    QStyledItemDelegate::paint(painter, option, index);
}

#include "moc_witemdelegatefortree.cpp"
