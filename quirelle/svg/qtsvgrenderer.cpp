/*
 * Holds one parsed SVG document behind a QObject and passes queries and drawing calls on to it.
 * With no document loaded, queries return fixed defaults and drawing does nothing, so callers need
 * not test isValid() first. Both load() overloads end in loadDocument(), which replaces the
 * document and runs the timer that asks for repaints of an animated one. The font provider and the
 * local file setting are read during loading, so they have to be set before load().
 */
#include "quirelle/svg/qtsvgrenderer.h"

#include "quirelle/svg/qtsvgtinydocument_p.h"
#include "quirelle/report/rwlogging.h"

#include <QPainter>
#include <QTimer>

class QtSvgRendererPrivate {
public:
    // The document belongs to this object. The timer is a child of the renderer and the font
    // provider is borrowed, so neither is deleted here.
    ~QtSvgRendererPrivate() { delete render; }

    QtSvgTinyDocument* render = nullptr;
    QTimer* timer = nullptr;
    int fps = 30;
    RWAbstractFontProvider* fontProvider = nullptr;
    bool localFilesAllowed = false;
};

QtSvgRenderer::QtSvgRenderer(QObject* parent) : QObject(parent), d(new QtSvgRendererPrivate) {}

// The load runs before the caller can set anything, so it works without a font provider and with
// local files off.
QtSvgRenderer::QtSvgRenderer(const QString& filename, QObject* parent) : QtSvgRenderer(parent)
{
    load(filename);
}

QtSvgRenderer::QtSvgRenderer(const QByteArray& contents, QObject* parent) : QtSvgRenderer(parent)
{
    load(contents);
}

QtSvgRenderer::~QtSvgRenderer()
{
    delete d;
}

bool QtSvgRenderer::isValid() const
{
    return d->render != nullptr;
}

QSizeF QtSvgRenderer::defaultSize() const
{
    return d->render ? d->render->size() : QSizeF(-1, -1);
}

QRect QtSvgRenderer::viewBox() const
{
    return d->render ? d->render->viewBox().toRect() : QRect();
}

QRectF QtSvgRenderer::viewBoxF() const
{
    return d->render ? d->render->viewBox() : QRectF(0, 0, 0, 0);
}

void QtSvgRenderer::setViewBox(const QRect& viewbox)
{
    if (d->render)
        d->render->setViewBox(QRectF(viewbox.x(), viewbox.y(), viewbox.width(), viewbox.height()));
}

void QtSvgRenderer::setViewBox(const QRectF& viewbox)
{
    if (d->render)
        d->render->setViewBox(viewbox);
}

bool QtSvgRenderer::animated() const
{
    return d->render && d->render->animated();
}

int QtSvgRenderer::framesPerSecond() const
{
    return d->fps;
}

void QtSvgRenderer::setFramesPerSecond(int num)
{
    if (num < 0) {
        qCWarning(lcSvg, "QtSvgRenderer::setFramesPerSecond: Cannot set negative value %d", num);
        return;
    }
    // loadDocument() reads this when it starts the timer; a timer already running keeps its
    // interval. Zero is accepted and makes the next load start no timer.
    d->fps = num;
}

int QtSvgRenderer::currentFrame() const
{
    return d->render ? d->render->currentFrame() : 0;
}

void QtSvgRenderer::setCurrentFrame(int frame)
{
    if (d->render)
        d->render->setCurrentFrame(frame);
}

int QtSvgRenderer::animationDuration() const
{
    return d->render ? d->render->animationDuration() : 0;
}

QRectF QtSvgRenderer::boundsOnElement(const QString& id) const
{
    return d->render ? d->render->boundsOnElement(id) : QRectF(0, 0, 0, 0);
}

bool QtSvgRenderer::elementExists(const QString& id) const
{
    return d->render && d->render->elementExists(id);
}

QMatrix QtSvgRenderer::matrixForElement(const QString& id) const
{
    return transformForElement(id).toAffine();
}

QTransform QtSvgRenderer::transformForElement(const QString& id) const
{
    return d->render ? d->render->transformForElement(id) : QTransform();
}

QString QtSvgRenderer::hyperlinkAtLocation(const QPointF& point) const
{
    return d->render ? d->render->hyperlinkAtLocation(point) : QString();
}

RWAbstractFontProvider* QtSvgRenderer::fontProvider() const
{
    return d->fontProvider;
}

void QtSvgRenderer::setFontProvider(RWAbstractFontProvider* fontProvider)
{
    d->fontProvider = fontProvider;
}

void QtSvgRenderer::setLocalFilesAllowed(bool allowed)
{
    d->localFilesAllowed = allowed;
}

// The pointer must have been made from a QtSvgTinyDocument*, since the cast from void* can neither
// check nor adjust it. The timer is left as it was and no repaint is signalled.
void QtSvgRenderer::newDoc(void* document)
{
    delete d->render;
    d->render = static_cast<QtSvgTinyDocument*>(document);
}

template <typename Source>
bool QtSvgRenderer::loadDocument(const Source& source)
{
    // The old document goes before the new one is parsed, so a failed load leaves the renderer
    // empty instead of showing the former picture.
    delete d->render;
    d->render = nullptr;
    d->render = QtSvgTinyDocument::load(source, d->fontProvider, d->localFilesAllowed);
    if (d->render && d->render->animated() && d->fps > 0) {
        if (!d->timer) {
            d->timer = new QTimer(this);
            connect(d->timer, &QTimer::timeout, this, &QtSvgRenderer::repaintNeeded);
        } else {
            d->timer->stop();
        }
        // Whole milliseconds: 30 frames per second give 33, and a rate above 1000 gives 0, which
        // fires as often as the event loop allows.
        d->timer->start(1000 / d->fps);
    } else if (d->timer) {
        d->timer->stop();
    }
    // Sent after a failed load too, so that views drop the old picture.
    emit repaintNeeded();
    return d->render != nullptr;
}

bool QtSvgRenderer::load(const QString& filename)
{
    return loadDocument(filename);
}

bool QtSvgRenderer::load(const QByteArray& contents)
{
    return loadDocument(contents);
}

void QtSvgRenderer::render(QPainter* p)
{
    if (d->render)
        d->render->draw(p);
}

void QtSvgRenderer::render(QPainter* p, const QRectF& bounds)
{
    if (d->render)
        d->render->draw(p, bounds);
}

void QtSvgRenderer::render(QPainter* p, const QString& elementId, const QRectF& bounds)
{
    if (d->render)
        d->render->draw(p, elementId, bounds);
}

QXmlDefaultHandler* QtSvgRenderer::createHandler()
{
    return QtSvgTinyDocument::createHandler(this);
}

#include "moc_qtsvgrenderer.cpp"
