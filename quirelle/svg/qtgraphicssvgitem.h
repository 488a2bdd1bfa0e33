/*
 * Declares a scene item that starts with a renderer of its own, can take a shared one instead, and
 * keeps the state that tells paint() whether its cached pixmap is still current.
 */
#ifndef QTGRAPHICSSVGITEM_H
#define QTGRAPHICSSVGITEM_H

#include "quirelle/quirelle_global.h"

#include <QGraphicsObject>
#include <QSize>

class QtSvgRenderer;

// Shows a document, or one element of it, in a graphics scene, drawn through
// a pixmap cache while the device size stays within the cache limit.
class QUIRELLE_EXPORT QtGraphicsSvgItem : public QGraphicsObject {
    Q_OBJECT
public:
    // Returned by type(), which qgraphicsitem_cast compares to recognise the class.
    enum { Type = 13 };

    explicit QtGraphicsSvgItem(QGraphicsItem* parent = nullptr);
    explicit QtGraphicsSvgItem(const QString& fileName, QGraphicsItem* parent = nullptr);
    ~QtGraphicsSvgItem() override;

    void setSharedRenderer(QtSvgRenderer* renderer);
    QtSvgRenderer* renderer() const { return m_renderer; }

    void setElementId(const QString& id);
    QString elementId() const { return m_elemId; }

    void setMaximumCacheSize(const QSize& size);
    QSize maximumCacheSize() const { return m_maximumCacheSize; }

    void setCachingEnabled(bool caching);
    bool isCachingEnabled() const { return m_caching; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget = nullptr) override;
    int type() const override { return Type; }

private:
    void updateDefaultSize();
    void renderInto(QPainter* p);

    QtSvgRenderer* m_renderer;
    QRectF m_boundingRect{0, 0, 0, 0};
    // In device pixels; if either side of the mapped rectangle is larger, the item is drawn
    // without the cache.
    QSize m_maximumCacheSize{1024, 768};
    bool m_shared = false;
    // Starts true so that the first cached paint draws the pixmap.
    bool m_dirty = true;
    QString m_elemId;
    bool m_caching = true;
};

#endif
