#ifndef ZEL_WTEXTDELEGATES_H
#define ZEL_WTEXTDELEGATES_H

#include "view/tables/witemdelegate.h"

#include <QPointer>
#include <QString>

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
    // The box takes the cell's text when it opens and when the text
    // changes, not at every other change of the cell (its colours, its
    // font): the entry the person picked stays until the runtime has it.
    // The click that opened the list's editor also acts on it.
    void setEditorData(QWidget* editor, QModelIndex const& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const override;

private:
    // The box that took the cell's text last, and that text.
    mutable QPointer<QWidget> m_filledEditor;
    mutable QString m_filledText;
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
