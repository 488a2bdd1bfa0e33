/*
 * Fits the library's SVG renderer to the abstract page renderer interface. Calls go straight to
 * the one wrapped object, apart from loading, which first reads the device in full, and element
 * bounds, which are mapped.
 */
#ifndef RWQTRENDERERADAPTER_H
#define RWQTRENDERERADAPTER_H

#include "quirelle/quirelle_global.h"
#include "quirelle/report/rwabstractsvgrenderer.h"

#include "quirelle/svg/qtsvgrenderer.h"

// The page renderer over the library's own SVG renderer, which reads the
// report's fonts through the font provider.
class QUIRELLE_EXPORT RWQtRendererAdapter : public RWAbstractSvgRenderer {
public:
    RWQtRendererAdapter() = default;
    QSizeF defaultSize() override { return m_renderer.defaultSize(); }
    bool isValid() const override { return m_renderer.isValid(); }
    bool load(QIODevice* device) override;
    void render(QPainter* painter) override { m_renderer.render(painter); }
    QRectF screenBoundingRect(const QString& id) const override;
    QString hyperlinkAtLocation(const QPointF& point) const override { return m_renderer.hyperlinkAtLocation(point); }
    bool cachesFonts() const override { return true; }
    void setFontProvider(RWAbstractFontProvider* provider) override { m_renderer.setFontProvider(provider); }
    // Passed on at once and not kept here, like the font provider.
    void setLocalFilesAllowed(bool allowed) override { m_renderer.setLocalFilesAllowed(allowed); }

private:
    // Held by value, so it lives exactly as long as the adapter.
    QtSvgRenderer m_renderer;
};

#endif
