// Any bytes as an SVG document, parsed and drawn onto a small image by the
// renderer the viewer uses, then asked what viewers ask of a page.
#include "tests/fuzz/common/fuzzinit.h"
#include "quirelle/svg/qtsvgrenderer.h"

#include <QImage>
#include <QPainter>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInit::application(FuzzInit::AppKind::Gui);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QtSvgRenderer renderer;
    if (!renderer.load(FuzzInit::bytes(data, size)))
        return 0;
    renderer.defaultSize();
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    if (renderer.animated()) {
        renderer.setCurrentFrame(renderer.framesPerSecond());
        renderer.render(&painter, QRectF(8, 8, 48, 48));
    }
    painter.end();
    renderer.hyperlinkAtLocation(QPointF(32, 32));
    renderer.boundsOnElement(QStringLiteral("a"));
    renderer.transformForElement(QStringLiteral("a"));
    return 0;
}
