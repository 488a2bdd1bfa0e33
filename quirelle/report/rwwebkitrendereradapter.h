#ifndef RWWEBKITRENDERERADAPTER_H
#define RWWEBKITRENDERERADAPTER_H

#include "quirelle/quirelle_global.h"
#include "quirelle/report/rwabstractsvgrenderer.h"

#include <QWebView>

// The page renderer over an off-screen web view. Pages carry their fonts;
// hyperlinks and element rectangles are not available. The view loads
// nothing but the page itself and data: URIs.
class QUIRELLE_EXPORT RWWebkitRendererAdapter : public RWAbstractSvgRenderer {
public:
    RWWebkitRendererAdapter();
    QSizeF defaultSize() override;
    bool isValid() const override { return m_view.url().isValid(); }
    bool load(QIODevice* device) override;
    void render(QPainter* painter) override;
    QRectF screenBoundingRect(const QString&) const override { return QRectF(); }
    QString hyperlinkAtLocation(const QPointF&) const override { return QString(); }
    bool cachesFonts() const override { return false; }
    void setFontProvider(RWAbstractFontProvider*) override {}
    void setLocalFilesAllowed(bool) override {}

private:
    QWebView m_view;
};

#endif
