#ifndef ZEL_WTEXTDELEGATES_H
#define ZEL_WTEXTDELEGATES_H

#include "view/tables/witemdelegate.h"

// The delegates of the columns whose cells read as text: painted as text by
// WItemDelegate, edited with the column's own field widget. Each keeps the
// Qt model in step with its kind of editor; the value itself reaches the
// editor through its field adapter.

class WButtonEditDelegate : public WItemDelegate {
    Q_OBJECT
public:
    WButtonEditDelegate(TablePrivateItemView* strategy, int column);
    bool drawInitially() const override { return true; }
    void setEditorData(QWidget* editor, QModelIndex const& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const override;
};

class WComboBoxDelegate : public WItemDelegate {
    Q_OBJECT
public:
    WComboBoxDelegate(TablePrivateItemView* strategy, int column);
    bool drawInitially() const override { return true; }
    // The click that opened the list's editor also acts on it.
    void setEditorData(QWidget* editor, QModelIndex const& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const override;
};

class WDateEditDelegate : public WItemDelegate {
    Q_OBJECT
public:
    WDateEditDelegate(TablePrivateItemView* strategy, int column);
    bool drawInitially() const override { return true; }
    void setEditorData(QWidget* editor, QModelIndex const& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const override;
};

class WTimeEditDelegate : public WItemDelegate {
    Q_OBJECT
public:
    WTimeEditDelegate(TablePrivateItemView* strategy, int column);
    bool drawInitially() const override { return true; }
    void setEditorData(QWidget* editor, QModelIndex const& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const override;
};

// Spin edits draw nothing before the table's size is known.
class WSpinEditDelegate : public WItemDelegate {
    Q_OBJECT
public:
    WSpinEditDelegate(TablePrivateItemView* strategy, int column);
    void setEditorData(QWidget* editor, QModelIndex const& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const override;
};

#endif
