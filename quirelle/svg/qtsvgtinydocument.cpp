/*
 * Loads an SVG document from a file or from bytes, keeps its animation clock, and paints it whole
 * or one element at a time. Loading streams XML tokens into QtSvgHandler, which builds the
 * document; a failed parse yields null. Drawing fits the view box or the element's bounds into a
 * target rectangle and paints between a save and a restore of the painter. Drawing the whole
 * document starts the clock if it is not running, and frame numbers are worked out from that
 * clock. SVG fonts sit in one table shared by the whole process, filled on demand from a
 * document's font provider.
 */
#include "quirelle/svg/qtsvgtinydocument_p.h"

#include "quirelle/svg/qtsvghandler.h"
#include "quirelle/svg/qtsvgxmlattributes_p.h"
#include "quirelle/report/rwabstractfontprovider.h"
#include "quirelle/report/rwlogging.h"

#include <QDebug>
#include <QFile>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QVarLengthArray>
#include <QXmlStreamReader>

QtSvgTinyDocument::QtSvgTinyDocument() : QtSvgStructureNode(nullptr)
{
    // The root is built without a parent, so it enters itself as the document here.
    m_document = this;
}

QtSvgTinyDocument::~QtSvgTinyDocument()
{
    qDeleteAll(m_orphans);
}

QHash<QString, QtSvgRefCounter<QtSvgFont>>& QtSvgTinyDocument::fonts()
{
    // Static, so a font found through one document serves later documents too, and outlives the
    // document that loaded it.
    static QHash<QString, QtSvgRefCounter<QtSvgFont>> table;
    return table;
}

namespace {

// Element names of a document are few: each is made a QString once.
class NameCache {
public:
    QString name(const QStringRef& ref)
    {
        for (const QString& known : qAsConst(m_names)) {
            if (known == ref)
                return known;
        }
        const QString name = ref.toString();
        // The limit keeps the linear search above short when a file has very many different names;
        // names beyond the first 64 are simply converted each time.
        if (m_names.size() < 64)
            m_names.append(name);
        return name;
    }

private:
    QVarLengthArray<QString, 32> m_names;
};

// Drives the SAX handler from a stream reader, which reads much faster than
// QXmlSimpleReader; the handler sees the same callbacks.
bool parseStream(QXmlStreamReader& xml, QtSvgHandler& handler)
{
    NameCache names;
    while (!xml.atEnd()) {
        bool ok = true;
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            const QtSvgXmlAttributes attributes(xml.attributes());
            // The handler reads elements by their local name only.
            ok = handler.startElement(names.name(xml.name()), attributes);
            break;
        }
        case QXmlStreamReader::EndElement:
            ok = handler.endElement(QString(), names.name(xml.name()), QString());
            break;
        case QXmlStreamReader::Characters:
            // White space between elements matters only where text is taken.
            if (!xml.isWhitespace() || handler.takesCharacters())
                ok = handler.characters(xml.text().toString());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            ok = handler.processingInstruction(xml.processingInstructionTarget().toString(),
                                               xml.processingInstructionData().toString());
            break;
        default:
            break;
        }
        // Raising an error makes atEnd() true, so a refusal by the handler ends the loop just as
        // malformed XML does.
        if (!ok)
            xml.raiseError(handler.errorString());
    }
    // Malformed XML and refusals by the handler both arrive here as a reader error, so fatalError
    // is called once, with the position where reading stopped.
    if (xml.hasError()) {
        handler.fatalError(QXmlParseException(xml.errorString(), int(xml.columnNumber()), int(xml.lineNumber())));
        return false;
    }
    return true;
}

QtSvgTinyDocument* parseDocument(QXmlStreamReader& xml, RWAbstractFontProvider* provider, bool localFilesAllowed)
{
    QtSvgHandler handler(nullptr);
    // Both settings must be in place before parsing, since the handler works while the stream is
    // being read.
    handler.setFontProvider(provider);
    handler.setLocalFilesAllowed(localFilesAllowed);
    const bool ok = parseStream(xml, handler);
    QtSvgTinyDocument* doc = handler.document();
    // The handler can have a partly built document even after an error. If it has none, the delete
    // acts on null and does nothing.
    if (!ok || !doc) {
        // A failed parse frees what it built.
        delete doc;
        return nullptr;
    }
    // The duration is read only now because any element of the file may have contributed to it.
    doc->setAnimationDuration(handler.animationDuration());
    return doc;
}

} // namespace

QtSvgTinyDocument* QtSvgTinyDocument::load(const QString& fileName, RWAbstractFontProvider* provider,
                                           bool localFilesAllowed)
{
    QFile file(fileName);
    if (!file.open(QFile::ReadOnly)) {
        qCWarning(lcSvg, "Cannot open file '%s', because: %s", qPrintable(fileName), qPrintable(file.errorString()));
        return nullptr;
    }
    QXmlStreamReader xml(&file);
    return parseDocument(xml, provider, localFilesAllowed);
}

QtSvgTinyDocument* QtSvgTinyDocument::load(const QByteArray& contents, RWAbstractFontProvider* provider,
                                           bool localFilesAllowed)
{
    QXmlStreamReader xml(contents);
    return parseDocument(xml, provider, localFilesAllowed);
}

QXmlDefaultHandler* QtSvgTinyDocument::createHandler(QtSvgRenderer* renderer)
{
    return new QtSvgHandler(renderer);
}

void QtSvgTinyDocument::setWidth(qreal width, bool percent)
{
    m_size.setWidth(width);
    m_widthPercent = percent;
}

void QtSvgTinyDocument::setHeight(qreal height, bool percent)
{
    m_size.setHeight(height);
    m_heightPercent = percent;
}

void QtSvgTinyDocument::startClockIfNeeded()
{
    // A running clock is left alone, so repeated draws carry the animation on instead of starting
    // it over.
    if (!m_time.isValid()) {
        m_time.start();
        m_timeOffset = 0;
    }
}

int QtSvgTinyDocument::currentElapsed() const
{
    // Time since the last start plus the offset left by setCurrentFrame; 0 before the clock has
    // started.
    return m_time.isValid() ? int(m_time.elapsed() + m_timeOffset) : 0;
}

void QtSvgTinyDocument::restartAnimation()
{
    m_time.restart();
    m_timeOffset = 0;
}

int QtSvgTinyDocument::currentFrame() const
{
    if (m_fps <= 0)
        return 0;
    // Held at the animation's length, so the frame stops at the last one: at 30 frames per second
    // and a length of 2000 ms, an elapsed time of 5000 ms gives frame 60.
    const qint64 elapsed = qMin<qint64>(currentElapsed(), m_animationDuration);
    return int(elapsed * m_fps / 1000);
}

void QtSvgTinyDocument::setCurrentFrame(int frame)
{
    if (m_fps <= 0)
        return;
    m_time.restart();
    // The clock restarts at zero and the offset stands for the time skipped: frame 15 at 30 frames
    // per second gives 500 ms. The 64-bit product matters, since frame 3000000 times 1000 does not
    // fit an int.
    m_timeOffset = qint64(frame) * 1000 / m_fps;
}

void QtSvgTinyDocument::draw(QPainter* p)
{
    draw(p, QRectF());
}

void QtSvgTinyDocument::draw(QPainter* p, const QRectF& bounds)
{
    startClockIfNeeded();
    // Without a view box, the bounds of the content serve as one. They are stored, so they are
    // worked out once and later draws use the same window.
    if (m_viewBox.width() == 0 && m_viewBox.height() == 0)
        m_viewBox = transformedBounds(QTransform());

    m_drawingWork.start(p);
    p->save();
    adjustWindowBounds(p, bounds, m_viewBox);
    // The SVG starting values, no stroke and a black fill, which nodes without their own styles
    // inherit.
    p->setPen(Qt::NoPen);
    p->setBrush(QBrush(Qt::black, Qt::SolidPattern));
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    drawChildren(p);
    p->restore();
}

// Applies the styles of the node's ancestors, outermost first, but not the node's own. The list
// receives them innermost first, ready for reverting from front to back: for a rect in a g in an
// svg, styles go on as svg, g and the list reads g, svg.
void QtSvgTinyDocument::applyAncestorStyles(QPainter* p, QtSvgNode* node, QList<QtSvgNode*>* applied)
{
    QList<QtSvgNode*> chain;
    for (QtSvgNode* n = node->parent(); n; n = n->parent())
        chain.prepend(n);
    for (QtSvgNode* n : qAsConst(chain)) {
        n->applyStyle(p);
        applied->prepend(n);
    }
}

void QtSvgTinyDocument::draw(QPainter* p, const QString& id, const QRectF& bounds)
{
    QtSvgNode* node = scopeNode(id);
    if (!node) {
        qCDebug(lcSvg, "Couldn't find node %s. Skipping rendering.", qPrintable(id));
        return;
    }
    m_drawingWork.start(p);
    p->save();
    // Measured without the ancestors' transforms, to agree with the drawing below, which drops
    // them as well.
    const QRectF elementBounds = node->transformedBounds(QTransform());
    adjustWindowBounds(p, bounds, elementBounds);
    const QTransform original = p->worldTransform();
    p->setPen(Qt::NoPen);
    p->setBrush(QBrush(Qt::black, Qt::SolidPattern));
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::SmoothPixmapTransform);

    // The ancestors' transforms are dropped, their other properties stay.
    QList<QtSvgNode*> applied;
    applyAncestorStyles(p, node, &applied);
    const QTransform current = p->worldTransform();
    p->setWorldTransform(original);
    node->draw(p);
    // The ancestors' reverts expect the painter as their applies left it, so the combined
    // transform returns before they run.
    p->setWorldTransform(current);
    for (QtSvgNode* n : qAsConst(applied))
        n->revertStyle(p);
    p->restore();
}

// Maps the window rectangle onto the target, with separate scales for width and height, so
// proportions can change. An empty window falls back to the document size, then to 100 by 100; an
// empty target falls back to the whole paint device.
void QtSvgTinyDocument::adjustWindowBounds(QPainter* p, const QRectF& target, const QRectF& window)
{
    QRectF w = window;
    if (w.width() == 0 && w.height() == 0) {
        if (m_size.width() > 0 && m_size.height() > 0)
            w = QRectF(0, 0, m_size.width(), m_size.height());
        else
            w = QRectF(0, 0, 100, 100);
    }
    QRectF d = target;
    if (d.width() == 0 && d.height() == 0) {
        QPaintDevice* dev = p->device();
        d = QRectF(0, 0, dev ? dev->width() : 0, dev ? dev->height() : 0);
    }
    if (d == w)
        return;
    // A window with no extent in one direction would scale by infinity.
    if (w.width() == 0 || w.height() == 0)
        return;
    const qreal sx = d.width() / w.width();
    const qreal sy = d.height() / w.height();
    QTransform scaling;
    scaling.scale(sx, sy);
    const QRectF r = scaling.mapRect(w);
    // Scaling also moves the window's corner, and the shift makes up for that. For a window at
    // (10, 20) sized 100 by 50 and a target at (0, 0) sized 200 by 200, the scales are 2 and 4,
    // the corner lands on (20, 80), and the shift is (-20, -80).
    p->translate(d.x() - r.x(), d.y() - r.y());
    p->scale(sx, sy);
}

QString QtSvgTinyDocument::hyperlinkAtLocation(const QPointF& point) const
{
    return QtSvgStructureNode::hyperlinkAtLocation(QTransform(), point);
}

QRectF QtSvgTinyDocument::boundsOnElement(const QString& id) const
{
    const QtSvgNode* node = scopeNode(id);
    // An unknown id gives the bounds of the whole document, so callers who need to tell the two
    // apart must ask elementExists.
    if (!node)
        node = this;
    return node->transformedBounds(QTransform());
}

bool QtSvgTinyDocument::elementExists(const QString& id) const
{
    return scopeNode(id) != nullptr;
}

// Finds the transform by applying the styles of the ancestors and of the node to a scratch painter
// and reading its world transform. Nothing is drawn. Unlike drawing by id, the ancestors'
// transforms count here. An unknown id gives the identity.
QTransform QtSvgTinyDocument::transformForElement(const QString& id) const
{
    QtSvgNode* node = scopeNode(id);
    if (!node) {
        qCDebug(lcSvg, "Couldn't find node %s. Skipping rendering.", qPrintable(id));
        return QTransform();
    }
    // Only there to give the painter a device. It is declared before the painter so that it is
    // destroyed after it.
    QImage image(2, 2, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QList<QtSvgNode*> applied;
    const_cast<QtSvgTinyDocument*>(this)->applyAncestorStyles(&p, node, &applied);
    node->applyStyle(&p);
    const QTransform result = p.worldTransform();
    // Reverted so that the properties' saved states stay balanced.
    node->revertStyle(&p);
    for (QtSvgNode* n : qAsConst(applied))
        n->revertStyle(&p);
    return result;
}

void QtSvgTinyDocument::addSvgFont(QtSvgFont* font)
{
    // A font of the same family name replaces the earlier one for all documents.
    fonts()[font->familyName()] = font;
}

QtSvgFont* QtSvgTinyDocument::svgFont(const QString& family) const
{
    // Indexing creates an empty entry for an unknown family. It stays in the table when no
    // provider or font is found, so users of the table must expect null fonts.
    QtSvgRefCounter<QtSvgFont>& entry = fonts()[family];
    if (entry)
        return entry;
    if (!m_fontProvider)
        return nullptr;
    RWAbstractFont* rf = m_fontProvider->getFont(family);
    if (!rf)
        return nullptr;
    QtSvgFont* font = new QtSvgFont(rf->getHorizAdvX(), rf);
    addSvgFont(font);
    return font;
}

void QtSvgTinyDocument::printFontStatistics() const
{
    qCDebug(lcSvg) << "DEBUG start of font statistics:";
    const auto& table = fonts();
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        const QtSvgFont* font = it.value();
        if (!font) {
            qCDebug(lcSvg) << "name=" << it.key() << ", no data";
            continue;
        }
        const int n = font->getNumberOfGlyphs(m_fontProvider);
        const int u = font->getNumberOfUsedGlyphs();
        // The test avoids dividing by zero for a font without glyphs, and the cast avoids integer
        // division: 3 used of 12 gives 25 percent.
        const float percent = n > 0 ? float(u) / n * 100 : 0;
        qCDebug(lcSvg) << "name=" << it.key() << ", number of glyphs " << n << ", number of used glyphs " << u
                 << "(" << percent << " %)";
    }
}
