#ifndef ZEL_WITEMDELEGATE_H
#define ZEL_WITEMDELEGATE_H

#include "view/tree/shared.h"

#include <QColor>
#include <QItemDelegate>
#include <QPersistentModelIndex>
#include <QPointer>

class Decoration;
class KeptClick;
class NValue;
class TablePrivateItemView;
class WTableItem;

// The cell delegate of a table column. No cell holds a live widget: cells
// are painted from their cached items, and only the current cell of an
// input gets an editor, the column's own field widget made by its
// decoration, so that the field's rules (pictures, lengths, keys) hold in a
// cell as in a form.
class WItemDelegate : public QItemDelegate {
    Q_OBJECT
public:
    WItemDelegate(TablePrivateItemView* strategy, int column);
    ~WItemDelegate() override;

    // Cells that the delegate may paint outside the buffer while the table's
    // size is not known yet.
    virtual bool drawInitially() const { return false; }
    virtual bool highlightCurrentCell() const { return false; }
    // Whether the column shows an editor or a highlight in the cell under
    // the mouse; the table view then tracks that cell (the argument: the
    // table is a display array).
    virtual bool canHaveMouseOver(bool displayArray) const
    {
        Q_UNUSED(displayArray)
        return false;
    }
    // Whether a press on a display array's cell opens the column's editor
    // there, the view's own way, outside Qt's edit triggers.
    virtual bool isEditableInDisplayArray() const { return false; }
    virtual bool hasEditorOnMouseOver() const { return false; }
    // Whether the column's editor edits a text in which a press puts the
    // caret and the person may select (a line edit's, a text edit's).
    virtual bool editsText() const { return false; }
    // Whether the column's editor opens a pop-up for the press that asked
    // for its cell, once the runtime made the cell current (a combo box's
    // list): what the person does next waits behind that pop-up.
    virtual bool opensPopupOnPress() const { return false; }
    // A press on the cell that its field would not answer: the view then
    // does nothing with it.
    virtual bool refusesPress(QModelIndex const& index) const
    {
        Q_UNUSED(index)
        return false;
    }

    Shared<Decoration> getDecoration(int column) const;
    Shared<NValue> getValueNode(QModelIndex const& index) const;
    // Rows outside the buffer get nothing at all, not even a background.
    bool cannotPaint(QModelIndex const& index) const;
    bool mustPaint(QModelIndex const& index, WTableItem** item) const;

    void paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const override;
    // A value or label of the summary line: the item is no row of the
    // table, so neither the buffer nor the editor decides about it.
    void paintSummaryItem(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index,
                          WTableItem* item) const;
    QWidget* createEditor(QWidget* parent, QStyleOptionViewItem const& option,
                          QModelIndex const& index) const override;
    // The value travels through the field adapter, not the model.
    void setEditorData(QWidget* editor, QModelIndex const& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, QModelIndex const& index) const override;
    void updateEditorGeometry(QWidget* editor, QStyleOptionViewItem const& option,
                              QModelIndex const& index) const override;
    // The editor goes with the adapter the cell held it by.
    void destroyEditor(QWidget* editor, QModelIndex const& index) const override;

    // The strategy is going: the delegate no longer reaches it.
    void detach() { m_strategy = nullptr; }

    // The cell whose editor was made last; the view forgets it when it
    // leaves edit mode.
    static QPersistentModelIndex currentEditorIndex();
    static void resetCurrentEditorIndex();
    // The background of a selected cell painted with these options: the
    // highlight of the options' colour group.
    static QColor getSelectedColor(QStyleOptionViewItem const& option);

protected:
    // The item view's options for a cell; a marked cell shows its mark
    // colours, not the selection's.
    QStyleOptionViewItem cellOptions(QModelIndex const& index, QStyleOptionViewItem const& option) const;
    // Records on the item what was painted: rectangle, text, font and the
    // background that drawBackground filled.
    static void notePaint(WTableItem* item, QStyleOptionViewItem const& option, QModelIndex const& index,
                          QString const& text);
    // Null once the strategy is gone.
    TablePrivateItemView* getStrategy() const { return m_strategy; }
    // The field's keys are the field's: commit and close on Tab, Return or
    // focus loss are not the item view's business here. A box or button
    // editor takes no second click of a double click whose first one asked
    // for its cell.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void setWidgetHighlight(QWidget* widget, QModelIndex const& index) const;
    // The left click that opened the editor is posted to it once, so that
    // it acts there too (wtextdelegates.cpp).
    void postMousePressEventFromView(QWidget* editor) const;
    // The click that asked the runtime for the cell, kept in the View's
    // pending input, once the runtime made the cell current and its editor
    // opened; null when
    // the editor opened for another reason (the runtime's own move, text
    // dragged over the cell). Handed out once: the editor takes its data
    // again on changes. Its release may still be to come: the kept click
    // waits for it.
    KeptClick* takeCellClick(QModelIndex const& index) const;
    // Draws the cell's picture at the left of the option's rectangle and
    // moves the rectangle's left edge past it.
    void paintCellPixmap(QPainter* painter, QStyleOptionViewItem& option, QPixmap const& pixmap) const;

private:
    TablePrivateItemView* m_strategy;
    int m_column;
    Shared<Decoration> m_decoration;
    // The button editor that took the last press, and the one whose second
    // click of a double click is dropped until its release.
    QPointer<QObject> m_pressedEditor;
    QPointer<QObject> m_secondClickEditor;
};

// The delegate of line-edit cells and the default of every column whose
// decoration has none of its own.
class WLineEditDelegate : public WItemDelegate {
    Q_OBJECT
public:
    WLineEditDelegate(TablePrivateItemView* strategy, int column);
    bool drawInitially() const override { return true; }
    bool editsText() const override { return true; }
};

#endif
