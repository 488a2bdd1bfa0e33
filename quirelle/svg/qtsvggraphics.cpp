/*
 * Paints the shapes, images, text and reuse nodes of an SVG page. A typical draw applies the
 * node's style, asks the page's work budget for leave, paints if it is given and reverts the
 * style. The style has to come first because the charge depends on the painter's pen, brush and
 * transform. Text is collected piece by piece before it is drawn, either through an SVG font or
 * through Qt's text layout. A use node draws the node it links to, which makes its own charges
 * each time it is repeated.
 */
#include "quirelle/svg/qtsvggraphics_p.h"

#include "quirelle/svg/qtsvgfont_p.h"
#include "quirelle/svg/qtsvgtinydocument_p.h"
#include "quirelle/report/rwlogging.h"

#include <QPainter>

#include <cmath>

namespace {
const qreal UnboundedLineWidth = 1e6;
}

void QtSvgAnimation::draw(QPainter*)
{
    qCWarning(lcSvg, "<animation> no implemented");
}

// The path does not change after construction, so its bounds and edge travel are worked out here
// once rather than at each draw.
QtSvgArc::QtSvgArc(QtSvgNode* parent, const QPainterPath& path)
    : QtSvgNode(parent), m_path(path), m_cachedBounds(path.boundingRect()), m_travel(QtSvgDrawingWork::travel(path))
{
}

void QtSvgArc::draw(QPainter* p)
{
    applyStyle(p);
    if (admitOutline(p, m_path.elementCount(), m_travel))
        p->drawPath(m_path);
    // Runs whether or not the outline was admitted, so that each applyStyle is matched and the
    // painter's state does not leak into the next node.
    revertStyle(p);
}

void QtSvgEllipse::draw(QPainter* p)
{
    applyStyle(p);
    // The outline crosses its box there and back in both directions: an ellipse of 40 by 20
    // travels 80 in x and 40 in y.
    if (admitOutline(p, 12, 2 * m_bounds.size()))
        p->drawEllipse(m_bounds);
    revertStyle(p);
}

bool QtSvgEllipse::contains(const QPointF& point) const
{
    QPainterPath path;
    path.addEllipse(m_bounds);
    return path.contains(point);
}

QtSvgImage::QtSvgImage(QtSvgNode* parent, const QImage& image, const QRect& bounds)
    : QtSvgNode(parent), m_image(image), m_bounds(bounds)
{
    // A zero width or height is taken from the image, each on its own: bounds of 0 by 50 for a 200
    // by 100 image become 200 by 50.
    if (m_bounds.width() == 0)
        m_bounds.setWidth(m_image.width());
    if (m_bounds.height() == 0)
        m_bounds.setHeight(m_image.height());
}

void QtSvgImage::draw(QPainter* p)
{
    applyStyle(p);
    if (admitImage(p, QRectF(m_bounds)))
        p->drawImage(QRectF(m_bounds), m_image, QRectF(0, 0, m_image.width(), m_image.height()));
    revertStyle(p);
}

void QtSvgLine::draw(QPainter* p)
{
    applyStyle(p);
    if (admitOutline(p, 1, QSizeF(qAbs(m_line.dx()), qAbs(m_line.dy()))))
        p->drawLines(&m_line, 1);
    revertStyle(p);
}

QRectF QtSvgLine::bounds() const
{
    // The end points may come in any order: a line from (10, 5) to (4, 9) gives x 4, y 5, width 6
    // and height 4.
    return QRectF(qMin(m_line.x1(), m_line.x2()), qMin(m_line.y1(), m_line.y2()), qAbs(m_line.dx()),
                  qAbs(m_line.dy()));
}

QtSvgPath::QtSvgPath(QtSvgNode* parent, const QPainterPath& path)
    : QtSvgNode(parent), m_path(path), m_travel(QtSvgDrawingWork::travel(path))
{
}

QRectF QtSvgPath::bounds() const
{
    // A separate flag is needed because the bounds of an empty path look the same as bounds not
    // yet computed.
    if (!m_boundsKnown) {
        m_cachedBounds = m_path.boundingRect();
        m_boundsKnown = true;
    }
    return m_cachedBounds;
}

void QtSvgPath::draw(QPainter* p)
{
    applyStyle(p);
    if (admitOutline(p, m_path.elementCount(), m_travel))
        p->drawPath(m_path);
    revertStyle(p);
}

void QtSvgPolygon::draw(QPainter* p)
{
    applyStyle(p);
    if (admitOutline(p, m_poly.size(), m_travel))
        p->drawPolygon(m_poly, Qt::OddEvenFill);
    revertStyle(p);
}

void QtSvgPolyline::draw(QPainter* p)
{
    applyStyle(p);
    if (!admitOutline(p, m_poly.size(), m_travel)) {
        revertStyle(p);
        return;
    }
    // Filled as if closed, stroked open.
    if (p->brush().style() != Qt::NoBrush) {
        // drawPolygon would also stroke the closing edge, so the pen is off during the fill and
        // put back for the polyline. The single charge above covers both calls.
        const QPen savedPen = p->pen();
        p->setPen(QPen(Qt::NoPen));
        p->drawPolygon(m_poly, Qt::OddEvenFill);
        p->setPen(savedPen);
    }
    p->drawPolyline(m_poly);
    revertStyle(p);
}

void QtSvgRect::draw(QPainter* p)
{
    applyStyle(p);
    const bool rounded = m_rx || m_ry;
    if (admitOutline(p, rounded ? 16 : 4, 2 * m_rect.size())) {
        if (rounded)
            p->drawRoundedRect(m_rect, m_rx, m_ry, Qt::RelativeSize);
        else
            p->drawRects(&m_rect, 1);
    }
    revertStyle(p);
}

QtSvgText::QtSvgText(QtSvgNode* parent, const QPointF& coord) : QtSvgNode(parent), m_coord(coord) {}

QtSvgFontStyle* QtSvgText::svgFontStyle() const
{
    QtSvgFontStyle* font = static_cast<QtSvgFontStyle*>(styleProperty(QtSvgStyleProperty::Font));
    return font && font->svgFont() ? font : nullptr;
}

void QtSvgText::insertText(const QString& text)
{
    // Preserved text keeps one character more than fits, so the length test still notices the
    // overflow without copying all of a huge text. With room for 10, a text of 50 is first cut to
    // 11, found too long, then cut to 10.
    const int room = MaximumLength - m_paragraph.length();
    // White space is collapsed first, so the cut counts what is laid out.
    QString txt = m_mode == Preserve ? text.left(qMax(room, 0) + 1) : text.simplified();
    if (txt.length() > room) {
        if (!m_truncated)
            qCWarning(lcSvg, "QtSvgText: text beyond %d characters ignored", MaximumLength);
        m_truncated = true;
        txt.truncate(qMax(room, 0));
    }
    if (txt.isEmpty() && m_truncated)
        return;
    if (!m_formats.isEmpty()) {
        QTextLayout::FormatRange range;
        range.start = m_paragraph.length();
        range.length = qMin(text.length(), MaximumLength - range.start);
        range.format = m_formats.top();
        m_formatRanges.append(range);
    }
    if (m_mode == Preserve) {
        // Replaced one for one, so the length checked above still holds.
        txt.replace(QLatin1Char('\t'), QLatin1Char(' '));
        txt.replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    m_paragraph += txt;
}

void QtSvgText::insertFormat(const QTextCharFormat& format)
{
    // The new format is laid over the current one: properties it does not set are inherited from
    // the enclosing format.
    QTextCharFormat merged = format;
    if (!m_formats.isEmpty()) {
        merged = m_formats.top();
        merged.merge(format);
    }
    m_formats.push(merged);
}

void QtSvgText::popFormat()
{
    // The bottom format stays, so surplus calls do no harm to the text's base format.
    if (m_formats.size() > 1)
        m_formats.pop();
}

const QTextCharFormat& QtSvgText::topFormat() const
{
    static const QTextCharFormat empty;
    return m_formats.isEmpty() ? empty : m_formats.top();
}

void QtSvgText::draw(QPainter* p)
{
    applyStyle(p);
    QtSvgFontStyle* font = svgFontStyle();
    // Glyphs drawn as outlines are taken to travel four ems each in x and y;
    // glyphs from Qt's cache cost their characters alone.
    const qreal em = font ? font->pointSize()
                          : (p->font().pixelSize() > 0 ? p->font().pixelSize() : p->font().pointSizeF() * 4 / 3);
    // The root of the determinant is the average scale: a transform of 2 by 8 has determinant 16
    // and scale 4, so an em of 12 is 48 on the device and counts as cached. The negated comparison
    // below makes NaN count as outlines.
    const qreal deviceEm = em * std::sqrt(std::abs(p->combinedTransform().determinant()));
    const bool outlines = font || !(deviceEm <= QtSvgDrawingWork::LargestCachedGlyph);
    // Five characters at an em of 12 are charged 4 * 12 * 5 = 240 in x and in y. A negative em
    // counts as zero.
    const qreal glyphTravel = outlines ? 4 * qMax<qreal>(em, 0) * m_paragraph.size() : 0;
    if (!admitOutline(p, m_paragraph.size(), QSizeF(glyphTravel, glyphTravel))) {
        revertStyle(p);
        return;
    }

    if (font) {
        font->svgFont()->draw(p, m_coord, m_paragraph, font->pointSize(), font->fontProvider());
        revertStyle(p);
        return;
    }

    QTextLayout layout(m_paragraph);
    layout.setFormats(m_formatRanges);
    layout.beginLayout();
    qreal y = 0;
    qreal x0 = m_coord.x();
    bool first = true;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Lines run to the next hard break; laid out now so that their
        // metrics are known.
        line.setLineWidth(UnboundedLineWidth);
        // Raising the line by its ascent puts the first baseline, not the top of the line, on
        // m_coord's y.
        line.setPosition(QPointF(0, y - line.ascent()));
        // Only the first line's width sets the anchor, and the lines share the resulting x0. With
        // x 100 and width 80, right alignment starts at 20 and centring at 60.
        if (first) {
            const qreal w = line.naturalTextWidth();
            if (m_textAlignment == Qt::AlignRight)
                x0 = m_coord.x() - w;
            else if (m_textAlignment == Qt::AlignHCenter)
                x0 = m_coord.x() - w * 0.5;
            first = false;
        }
        y += line.height();
    }
    layout.endLayout();
    layout.draw(p, QPointF(x0, m_coord.y()));

    revertStyle(p);
}

QRectF QtSvgText::bounds() const
{
    // Only text with an SVG font is measured; other text reports an empty rectangle.
    if (QtSvgFontStyle* font = svgFontStyle())
        return font->svgFont()->boundingRect(m_coord, m_paragraph, font->pointSize(), font->fontProvider());
    return QRectF(0, 0, 0, 0);
}

QtSvgUse::QtSvgUse(const QPointF& start, QtSvgNode* parent, QtSvgNode* link)
    : QtSvgNode(parent), m_link(link), m_start(start), m_bounds(0, 0, 0, 0)
{
}

// Folds the position into the transform, inside the transform attribute.
void QtSvgUse::initialize() const
{
    // Set before the early return too, so the offset is folded in at most once, whichever of draw,
    // bounds or transformedBounds comes first.
    m_initialized = true;
    if (m_start.isNull())
        return;
    QtSvgUse* self = const_cast<QtSvgUse*>(this);
    if (!m_style.transform)
        self->appendStyleProperty(new QtSvgTransformStyle(QTransform()), QString());
    self->m_style.transform->translate(m_start.x(), m_start.y());
    m_start = QPointF(0, 0);
}

void QtSvgUse::draw(QPainter* p)
{
    // Refused before applyStyle, so there is nothing to revert.
    if (!admitNode())
        return;
    if (!m_initialized)
        initialize();
    applyStyle(p);
    m_link->draw(p);
    revertStyle(p);
}

QRectF QtSvgUse::bounds() const
{
    if (!m_initialized)
        initialize();
    // Only a rectangle with area counts as cached; an empty one is asked of the link again at each
    // call.
    if (m_bounds.width() > 0 && m_bounds.height() > 0)
        return m_bounds;
    m_bounds = m_link->bounds();
    return m_bounds;
}

QRectF QtSvgUse::transformedBounds(const QTransform& transform) const
{
    if (!m_initialized)
        initialize();
    return m_link->transformedBounds(composedTransform(transform));
}
