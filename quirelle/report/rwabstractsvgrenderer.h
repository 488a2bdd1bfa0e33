#ifndef RWABSTRACTSVGRENDERER_H
#define RWABSTRACTSVGRENDERER_H

#include "quirelle/quirelle_global.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QIODevice;
class QPainter;
class RWAbstractFontProvider;

// A page renderer: parses one standalone page and answers for it.
class QUIRELLE_EXPORT RWAbstractSvgRenderer {
public:
    virtual ~RWAbstractSvgRenderer() = default;
    virtual QSizeF defaultSize() = 0;
    virtual bool isValid() const = 0;
    virtual bool load(QIODevice* device) = 0;
    virtual void render(QPainter* painter) = 0;
    virtual QRectF screenBoundingRect(const QString& id) const = 0;
    virtual QString hyperlinkAtLocation(const QPointF& point) const = 0;
    // True when the renderer reads fonts through the font provider, so that
    // pages need not carry them.
    virtual bool cachesFonts() const = 0;
    virtual void setFontProvider(RWAbstractFontProvider* provider) = 0;
    // Whether pages may read local files. Only a report opened from a file
    // allows it; its references have then been resolved to files beside it.
    virtual void setLocalFilesAllowed(bool allowed) = 0;
};

#endif
