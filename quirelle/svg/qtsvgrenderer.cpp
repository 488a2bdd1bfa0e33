#include "qtsvgrenderer.h"

#include <QPainter>

// Interim: the document model is being built; until then no document loads.
class QtSvgRendererPrivate {
public:
    RWAbstractFontProvider* fontProvider = nullptr;
    int fps = 30;
    bool localFilesAllowed = false;
};

QtSvgRenderer::QtSvgRenderer(QObject* parent) : QObject(parent), d(new QtSvgRendererPrivate) {}
QtSvgRenderer::QtSvgRenderer(const QString& filename, QObject* parent) : QtSvgRenderer(parent) { load(filename); }
QtSvgRenderer::QtSvgRenderer(const QByteArray& contents, QObject* parent) : QtSvgRenderer(parent) { load(contents); }
QtSvgRenderer::~QtSvgRenderer() { delete d; }
bool QtSvgRenderer::isValid() const { return false; }
QSizeF QtSvgRenderer::defaultSize() const { return QSizeF(-1, -1); }
QRect QtSvgRenderer::viewBox() const { return QRect(); }
QRectF QtSvgRenderer::viewBoxF() const { return QRectF(); }
void QtSvgRenderer::setViewBox(const QRect&) {}
void QtSvgRenderer::setViewBox(const QRectF&) {}
bool QtSvgRenderer::animated() const { return false; }
int QtSvgRenderer::framesPerSecond() const { return d->fps; }
void QtSvgRenderer::setFramesPerSecond(int num)
{
    if (num < 0) {
        qWarning("QtSvgRenderer::setFramesPerSecond: Cannot set negative value %d", num);
        return;
    }
    d->fps = num;
}
int QtSvgRenderer::currentFrame() const { return 0; }
void QtSvgRenderer::setCurrentFrame(int) {}
int QtSvgRenderer::animationDuration() const { return 0; }
QRectF QtSvgRenderer::boundsOnElement(const QString&) const { return QRectF(); }
bool QtSvgRenderer::elementExists(const QString&) const { return false; }
QMatrix QtSvgRenderer::matrixForElement(const QString&) const { return QMatrix(); }
QTransform QtSvgRenderer::transformForElement(const QString&) const { return QTransform(); }
QString QtSvgRenderer::hyperlinkAtLocation(const QPointF&) const { return QString(); }
RWAbstractFontProvider* QtSvgRenderer::fontProvider() const { return d->fontProvider; }
bool QtSvgRenderer::localFilesAllowed() const { return d->localFilesAllowed; }
void QtSvgRenderer::setLocalFilesAllowed(bool allowed) { d->localFilesAllowed = allowed; }
void QtSvgRenderer::newDoc(void*) {}
bool QtSvgRenderer::load(const QString&) { emit repaintNeeded(); return false; }
bool QtSvgRenderer::load(const QByteArray&) { emit repaintNeeded(); return false; }
void QtSvgRenderer::setFontProvider(RWAbstractFontProvider* fontProvider) { d->fontProvider = fontProvider; }
void QtSvgRenderer::render(QPainter*) {}
void QtSvgRenderer::render(QPainter*, const QRectF&) {}
void QtSvgRenderer::render(QPainter*, const QString&, const QRectF&) {}
QXmlDefaultHandler* QtSvgRenderer::createHandler() { return nullptr; }
