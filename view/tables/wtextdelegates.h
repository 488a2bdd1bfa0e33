#ifndef ZEL_WTEXTDELEGATES_H
#define ZEL_WTEXTDELEGATES_H

#include "view/tables/witemdelegate.h"

#include <QPointer>
#include <QString>

// The delegates of the columns whose cells read as text: painted as text by
// WItemDelegate, edited with the column's own field widget. Each keeps the
// Qt model in step with its kind of editor; the value itself reaches the
// editor through its field adapter.

// When the current cell's editor takes the cell's text: when it opens and
// when that text changes, not at the cell's other changes (its colours, its
// font, its style), which reach the delegate the same way. What the person
// typed or picked there stays until the runtime has it.
class EditorFill {
public:
    // True once for each new editor and each new text of the cell.
    bool isDue(QWidget* editor, QString const& text);

private:
    // The editor that took the cell's text last, and that text.
    QPointer<QWidget> m_editor;
    QString m_text;
};

class WButtonEditDelegate : public WItemDelegate {
    Q_OBJECT
public:
    WButtonEditDelegate(TablePrivateItemView* strategy, int column);
    bool drawInitially() const override { return true; }
    void setEditorData(QWidget* editor, QModelIndex const& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const override;

private:
    mutable EditorFill m_fill;
};

class WComboBoxDelegate : public WItemDelegate {
    Q_OBJECT
public:
    WComboBoxDelegate(TablePrivateItemView* strategy, int column);
    bool drawInitially() const override { return true; }
    // An editable box opens its list for a press on its arrow only; a press
    // on its text holds what follows until its answer all the same, which
    // is where it meets the box answered at once.
    bool opensPopupOnPress() const override { return true; }
    // The click that opened the list's editor also acts on it.
    void setEditorData(QWidget* editor, QModelIndex const& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const override;

private:
    mutable EditorFill m_fill;
};

class WDateEditDelegate : public WItemDelegate {
    Q_OBJECT
public:
    WDateEditDelegate(TablePrivateItemView* strategy, int column);
    bool drawInitially() const override { return true; }
    void setEditorData(QWidget* editor, QModelIndex const& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const override;

private:
    mutable EditorFill m_fill;
};

class WTimeEditDelegate : public WItemDelegate {
    Q_OBJECT
public:
    WTimeEditDelegate(TablePrivateItemView* strategy, int column);
    bool drawInitially() const override { return true; }
    void setEditorData(QWidget* editor, QModelIndex const& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const override;

private:
    mutable EditorFill m_fill;
};

// Spin edits draw nothing before the table's size is known.
class WSpinEditDelegate : public WItemDelegate {
    Q_OBJECT
public:
    WSpinEditDelegate(TablePrivateItemView* strategy, int column);
    void setEditorData(QWidget* editor, QModelIndex const& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const override;

private:
    mutable EditorFill m_fill;
};

#endif
