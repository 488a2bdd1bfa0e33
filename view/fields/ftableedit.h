#ifndef ZEL_FTABLEEDIT_H
#define ZEL_FTABLEEDIT_H

#include "view/fields/fwidget.h"

class TablePrivate;
class WTableItem;

// The adapter of one table cell: it has no widget (the column's delegate
// paints the cell, and an edited cell gets an editor of its own) and turns
// the Value's attribute changes into the state of the cell's item in the
// table model: shown text, colours, font, alignment and picture. Its read-only properties let
// the QA module check what the cell shows; a cell whose row is not in the
// buffered window answers with the fallback values. The item is looked up
// anew each time, as the window moves under the adapter. GUI thread only.
class FTableEdit : public FWidget {
    Q_OBJECT
    Q_PROPERTY(QString paletteBackgroundColor READ paletteBackgroundColor)
    Q_PROPERTY(QString paletteForegroundColor READ paletteForegroundColor)
    Q_PROPERTY(QString paletteHighLightColor READ paletteHighLightColor)
    Q_PROPERTY(QString text READ text)
    Q_PROPERTY(QString toolTip READ toolTip)
    Q_PROPERTY(int row READ row)
    Q_PROPERTY(int col READ col)
    Q_PROPERTY(int x READ x)
    Q_PROPERTY(int y READ y)
    Q_PROPERTY(int width READ width)
    Q_PROPERTY(int height READ height)
    Q_PROPERTY(int alignment READ alignment)
    Q_PROPERTY(QString font READ font)
    Q_PROPERTY(QString fontUsedInPaint READ fontUsedInPaint)
    Q_PROPERTY(QString realBackground READ realBackground)
    Q_PROPERTY(int paintCount READ paintCount)
    Q_PROPERTY(int valueId READ valueId)
    Q_PROPERTY(QString imageName READ imageName)
    Q_PROPERTY(int treeItemId READ treeItemId)
    Q_PROPERTY(int treeExpanded READ treeExpanded)
    Q_PROPERTY(bool isSelectedInModel READ isSelectedInModel)
    Q_PROPERTY(QString lastPaintedText READ lastPaintedText)
    Q_PROPERTY(int lastPaintedX READ lastPaintedX)
    Q_PROPERTY(int lastPaintedY READ lastPaintedY)
    Q_PROPERTY(int lastPaintedWidth READ lastPaintedWidth)
    Q_PROPERTY(int lastPaintedHeight READ lastPaintedHeight)
    Q_PROPERTY(int viewportY READ viewportY)
public:
    // The index of the value in its container is not needed: the value
    // knows its page row. Column -1 is the value's own column.
    FTableEdit(View* view, Shared<FormElement> const& value, Shared<Decoration> const& decoration,
               TablePrivate* strategy, int index, int column);
    // The table's widget owns the adapter as its Qt child and may delete it
    // before the Value goes: the Value then forgets it.
    ~FTableEdit() override;

    void updateAttribute(char const* name, QString const& value) override;
    // The value text, then what the cell shows: the column's display form,
    // or one password character per character of a password column.
    void setWTableItemValue(WTableItem* item, QString const& value) const override;
    void setWTableItemImage(QString const& name) const override;
    // Asks for the cell's picture, once while it is on its way; an empty
    // name clears the picture and drops the requests still waiting. With
    // `placeholder` the cell shows the placeholder while it travels.
    void setWTableItemImageInt(QString const& name, bool placeholder = false);
    // The picture that arrived for the cell.
    void setPixmap(QPixmap const& pixmap, QString const& name, bool flag, Node::pixmapType type) override;
    // The cell has no editor of its own: nothing to copy or paste.
    void editCopy() const override;
    void editCut() const override;
    void editPaste() const override;
    void doApplyColor(WColor const& fg, WColor const& bg) const override;
    void afterUpdateDone() override;
    void updateAlignment() const override;
    WTableItem* getTableItemDebug() const override;
    void setFont() override;

    QString paletteBackgroundColor() const;
    QString paletteForegroundColor() const;
    QString paletteHighLightColor() const;
    QString text() const;
    QString toolTip() const;
    int row() const;
    int col() const;
    // The cell's rectangle in the view's viewport.
    int x() const;
    int y() const;
    int width() const;
    int height() const;
    int alignment() const;
    QString font() const;
    // What the cell was last painted with; -1 and null strings before its
    // first paint.
    QString fontUsedInPaint() const;
    QString realBackground() const;
    int paintCount() const;
    int valueId() const;
    QString imageName() const;
    int treeItemId() const;
    int treeExpanded() const;
    bool isSelectedInModel() const;
    QString lastPaintedText() const;
    int lastPaintedX() const;
    int lastPaintedY() const;
    int lastPaintedWidth() const;
    int lastPaintedHeight() const;
    int viewportY() const;

private:
    // The cell's item; null while its row is outside the buffered window.
    WTableItem* cellItem() const;
    // A RipBMP cell: its picture is named by its value, or by word 1 of the
    // column's "config" while the value is empty.
    bool isBitmapButton() const;
    // A side of the last painted rectangle; -1 without item or paint.
    int lastPainted(int (QRect::*side)() const) const;
    void applyCellFont(WTableItem* item) const;

    int m_column;
    // The picture asked for and not delivered yet; null otherwise.
    QString m_requestedName;
};

#endif
