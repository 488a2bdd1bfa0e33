#ifndef ZEL_FIMAGE_H
#define ZEL_FIMAGE_H

#include "view/fwidget.h"
#include "view/widget/imagehost.h"
#include "view/widget/wimagescrollview.h"

#include <QPointer>

class AuiImage;

// The adapter of an Image: the picture that the value (of a field) or the
// "image" attribute (of a standalone image) names, asked of the image
// service and shown in a WImageScrollView. The widget never takes the
// focus. Table cells come with the table views.
class FImage : public FWidget, public ImageHost {
    Q_OBJECT
public:
    // The value holder is null for a standalone image.
    FImage(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration, QWidget* parent);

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
    int getPixelWidth() const override;
    int getPixelHeight() const override;
    // The View's menu without the field's entries: an image has no text.
    QMenu* createContextMenu(QWidget* parent) override;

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

    QPointer<WImageScrollView> m_imageWidget;
    int m_pictureWidth = -1;
    int m_pictureHeight = -1;
};

#endif
