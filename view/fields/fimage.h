#ifndef ZEL_FIMAGE_H
#define ZEL_FIMAGE_H

#include "view/fields/fwidget.h"
#include "view/widget/imagehost.h"
#include "view/widget/wimagescrollview.h"

#include <QPointer>

class AuiImage;
class WTableItem;

// The adapter of an Image: the picture that the value (of a field) or the
// "image" attribute (of a standalone image) names, asked of the image
// service and shown in a WImageScrollView. The widget never takes the
// focus. In a table cell (cell mode) it has no widget: the cell's value
// names the picture, which goes into the cell's item for the column's
// delegate (or the picture flow) to paint.
class FImage : public FWidget, public ImageHost {
    Q_OBJECT
public:
    // The value holder is null for a standalone image. A value shown in a
    // table view, given its column (not -1) and a parent widget, makes a
    // cell adapter, a Qt child of the table's widget.
    FImage(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration, QWidget* parent,
           int column = -1);
    // A cell adapter deleted with the table's widget is forgotten by its
    // Value.
    ~FImage() override;

    bool isCellMode() const { return m_cellMode; }

    WImageScrollView* imageWidget() const { return m_imageWidget; }
    // The picture's place from the style's "alignment": top left when it
    // is empty; each word is looked for anywhere in it, ignoring case.
    Qt::Alignment getAlignmentStyle() const;
    static Qt::Alignment alignmentFromStyle(QString const& style);

    // ---- FWidget ----------------------------------------------------------------
    void updateAttribute(char const* name, QString const& value) override;
    void setFocus() override;
    bool hasFocus() const override { return true; }
    void setPixmap(QPixmap const& pixmap, QString const& name, bool flag, Node::pixmapType type) override;
    void setSVG(QByteArray const& data, QString const& name, bool flag, Node::pixmapType type) override;
    void setSVGByFile(QString const& fileName, QString const& name, bool flag, Node::pixmapType type) override;
    void setMovie(QByteArray const& data, QString const& name, bool flag, Node::pixmapType type) override;
    void doApplyColor(WColor const& fg, WColor const& bg) const override;
    void afterUpdateDone() override;
    int getPixelWidth() const override;
    int getPixelHeight() const override;
    // The View's menu without the field's entries: an image has no text.
    QMenu* createContextMenu(QWidget* parent) override;
    // The value text, then the cell's picture asked for.
    void setWTableItemValue(WTableItem* item, QString const& value) const override;
    WTableItem* getTableItemDebug() const override;
    // Asks for the picture a cell's value names: once while it is on its
    // way (the same name again forgets the request, a third time asks
    // again); an empty value clears the cell's picture.
    virtual void setWTableItemValueInt(QString const& value);

    // ---- ImageHost ----------------------------------------------------------------
    FieldHost* fieldHost() override { return this; }
    bool autoScale() const override;
    QString stretch() const override;
    Qt::Alignment pictureAlignment() const override { return getAlignmentStyle(); }
    void applyBorderTo(QWidget* widget) override;
    void pictureDragStarted(QMimeData* data) override;

private:
    AuiImage const* imageNode() const;
    // The node that asks for the picture: the value holder, else the image.
    Shared<Node> pictureNode() const;
    // The natural size applies: no autoScale, sizePolicy not "fixed" and a
    // picture shown.
    bool hasNaturalSize() const;
    // Logs a drawing or animation that the widget could not show.
    void checkShown(QString const& name) const;
    // Cell mode: the cell's item; null while its row is outside the
    // buffered window.
    WTableItem* cellItem() const;
    void setCellPixmap(QPixmap const& pixmap, QString const& name);

    QPointer<WImageScrollView> m_imageWidget;
    bool m_cellMode = false;
    int m_column = -1;
    QString m_requestedName;
    int m_pictureWidth = -1;
    int m_pictureHeight = -1;
};

#endif
