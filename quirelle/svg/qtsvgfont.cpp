/*
 * Stores glyphs by UTF-16 code and uses them to draw or measure a string. draw and boundingRect
 * walk the string the same way: glyphOrMissing finds a glyph, its outline is used, and its advance
 * moves the origin on. A code that is not stored yet is asked of the provider's font of the same
 * family and kept. These const calls therefore change the table, and outline also parses pending
 * path data on first use.
 */
#include "quirelle/svg/qtsvgfont_p.h"

#include "quirelle/svg/qtsvghandler.h"
#include "quirelle/report/rwabstractfontprovider.h"

#include <QPainter>

QtSvgGlyph::QtSvgGlyph(QChar unicode, const QPainterPath& path, qreal horizAdvX)
    : m_unicode(unicode), m_horizAdvX(horizAdvX), m_path(path)
{
}

QtSvgGlyph::QtSvgGlyph(QChar unicode, const QString& pathData, qreal horizAdvX)
    : m_unicode(unicode), m_horizAdvX(horizAdvX), m_pathData(pathData)
{
}

const QPainterPath& QtSvgGlyph::outline() const
{
    // Clearing the path data marks the glyph as parsed, so later calls return m_path at once.
    if (!m_pathData.isEmpty()) {
        QtSvgHandler::parsePathDataFast(m_pathData, m_path);
        m_pathData.clear();
    }
    return m_path;
}

QtSvgFont::QtSvgFont(qreal horizAdvX, RWAbstractFont* font) : m_horizAdvX(horizAdvX), m_glyphs(256, nullptr)
{
    // The font's own advance replaces the horizAdvX argument; without a font the argument stands
    // and the family name stays empty.
    if (font) {
        m_familyName = font->getFontFamily();
        m_unitsPerEm = font->getUnitsPerEm();
        m_ascent = font->getAscent();
        m_descent = font->getDescent();
        m_horizAdvX = font->getHorizAdvX();
    }
}

QtSvgFont::~QtSvgFont()
{
    qDeleteAll(m_glyphs);
}

void QtSvgFont::widen() const
{
    // 65536 slots cover every QChar, so no code is out of range afterwards. The new slots are
    // null.
    m_glyphs.resize(65536);
}

void QtSvgFont::addGlyph(QChar unicode, const QPainterPath& path, qreal horizAdvX)
{
    // An advance of -1 stands for the font's default advance.
    storeGlyph(new QtSvgGlyph(unicode, path, horizAdvX == -1 ? m_horizAdvX : horizAdvX));
}

void QtSvgFont::addGlyph(QChar unicode, const QString& pathData, qreal horizAdvX)
{
    storeGlyph(new QtSvgGlyph(unicode, pathData, horizAdvX == -1 ? m_horizAdvX : horizAdvX));
}

void QtSvgFont::storeGlyph(QtSvgGlyph* glyph)
{
    const int code = glyph->m_unicode.unicode();
    if (code >= m_glyphs.size())
        widen();
    // The last definition of a code wins; pointers to the earlier glyph, as returned by glyph, are
    // invalid from here.
    delete m_glyphs[code];
    m_glyphs[code] = glyph;
}

const QtSvgGlyph* QtSvgFont::glyph(QChar code, RWAbstractFontProvider* provider) const
{
    const int c = code.unicode();
    if (c >= m_glyphs.size())
        widen();
    if (m_glyphs.at(c))
        return m_glyphs.at(c);
    // A failed lookup is not remembered, so the provider is asked again next time.
    if (!provider)
        return nullptr;
    RWAbstractFont* font = provider->getFont(m_familyName);
    if (!font || !font->glyphExists(code.unicode()))
        return nullptr;
    const qreal advance = font->getGlyphHorizAdvX(code.unicode());
    QPainterPath outline;
    QtSvgHandler::parsePathDataFast(font->getGlyphPath(code.unicode()), outline);
    const_cast<QtSvgFont*>(this)->addGlyph(code, outline, advance);
    return m_glyphs.at(c);
}

const QtSvgGlyph* QtSvgFont::glyphOrMissing(QChar code, RWAbstractFontProvider* provider) const
{
    if (const QtSvgGlyph* g = glyph(code, provider))
        return g;
    return glyph(QChar(0), provider);
}

qreal QtSvgFont::scale(qreal pixelSize) const
{
    // A font without units per em would scale by infinity.
    return m_unitsPerEm > 0 ? pixelSize / m_unitsPerEm : pixelSize / 1000;
}

void QtSvgFont::draw(QPainter* p, const QPointF& point, const QString& str, qreal pixelSize,
                     RWAbstractFontProvider* provider) const
{
    p->save();
    p->translate(point);
    const qreal s = scale(pixelSize);
    // Font outlines have y pointing up, hence the negative scale. At pixel size 20 and 1000 units
    // per em, s is 0.02 and a point 700 units up lands 14 above the baseline.
    p->scale(s, -s);

    // Stroked glyphs keep the stroke width of the text's user space.
    QPen pen = p->pen();
    // The painter will scale the width by s again: 1 becomes 50 at s = 0.02.
    if (s != 0)
        pen.setWidthF(pen.widthF() / s);
    p->setPen(pen);

    for (const QChar ch : str) {
        const QtSvgGlyph* g = glyphOrMissing(ch, provider);
        if (!g)
            continue;
        p->drawPath(g->outline());
        // The scale is already set, so the advance is in font units.
        p->translate(g->m_horizAdvX, 0);
    }
    p->restore();
}

QRectF QtSvgFont::boundingRect(const QPointF& point, const QString& str, qreal pixelSize,
                               RWAbstractFontProvider* provider) const
{
    // Stays a zero-sized rectangle at the point if no glyph is found.
    QRectF bounds(point, QSizeF(0, 0));
    QTransform m;
    m.translate(point.x(), point.y());
    const qreal s = scale(pixelSize);
    m.scale(s, -s);
    for (const QChar ch : str) {
        const QtSvgGlyph* g = glyphOrMissing(ch, provider);
        if (!g)
            continue;
        bounds |= m.mapRect(g->outline().boundingRect());
        m.translate(g->m_horizAdvX, 0);
    }
    return bounds;
}

int QtSvgFont::getNumberOfGlyphs(RWAbstractFontProvider* provider) const
{
    if (provider) {
        if (RWAbstractFont* font = provider->getFont(m_familyName))
            return font->getNumberOfGlyphs();
    }
    return getNumberOfUsedGlyphs();
}

int QtSvgFont::getNumberOfUsedGlyphs() const
{
    int n = 0;
    // Empty slots are null and are not counted.
    for (const QtSvgGlyph* g : qAsConst(m_glyphs))
        n += g != nullptr;
    return n;
}
