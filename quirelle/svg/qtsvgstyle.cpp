/*
 * Puts style properties on a QPainter and takes them off again. Each apply() saves the painter
 * state it is about to change on the property's own stack, and revert() pops it, so one property
 * can be in force several times in nested drawing as long as the calls are paired. QtSvgStyle runs
 * the properties of one node in a fixed order and undoes them in reverse. Animated properties
 * compute their value from the document's clock at each apply(), and the clip relies on the
 * painter's own save() and restore() instead of a saved value.
 */
#include "quirelle/svg/qtsvgstyle_p.h"

#include "quirelle/svg/qtsvgfont_p.h"
#include "quirelle/svg/qtsvgnode_p.h"
#include "quirelle/svg/qtsvgstructure_p.h"
#include "quirelle/svg/qtsvgtinydocument_p.h"

#include <QGradient>
#include <QPainter>
#include <QtMath>

// One shared pen, returned by a reference that can be written to: a change made through it is seen
// by everyone. Its style is NoPen, so it draws no outline until a stroke replaces it.
QPen& defaultPen()
{
    static QPen pen(QBrush(Qt::black), 1, Qt::NoPen, Qt::FlatCap, Qt::SvgMiterJoin);
    return pen;
}

void QtSvgFillStyle::apply(QPainter* p, const QRectF&, QtSvgNode*)
{
    m_oldFill.push(p->brush());
    p->setBrush(m_fill);
}

void QtSvgFillStyle::revert(QPainter* p)
{
    QBrush old;
    if (m_oldFill.pop(&old))
        p->setBrush(old);
}

void QtSvgViewportFillStyle::apply(QPainter* p, const QRectF&, QtSvgNode*)
{
    m_oldFill.push(p->brush());
    p->setBrush(m_viewportFill);
}

void QtSvgViewportFillStyle::revert(QPainter* p)
{
    QBrush old;
    if (m_oldFill.pop(&old))
        p->setBrush(old);
}

QtSvgFontStyle::QtSvgFontStyle(QtSvgFont* font, QtSvgTinyDocument* doc) : m_font(font), m_doc(doc) {}

QtSvgFontStyle::QtSvgFontStyle(const QFont& font, QtSvgTinyDocument* doc) : m_doc(doc), m_qfont(font) {}

QtSvgFontStyle::~QtSvgFontStyle() = default;

QtSvgFont* QtSvgFontStyle::svgFont() const
{
    return m_font.data();
}

RWAbstractFontProvider* QtSvgFontStyle::fontProvider() const
{
    return m_doc ? m_doc->fontProvider() : nullptr;
}

// Glyphs of an SVG font are drawn by the text node itself.
void QtSvgFontStyle::apply(QPainter* p, const QRectF&, QtSvgNode*)
{
    // Nothing is pushed for an SVG font, so revert() has to make the same test to keep the stack
    // paired.
    if (m_font)
        return;
    m_oldQFont.push(p->font());
    p->setFont(m_qfont);
}

void QtSvgFontStyle::revert(QPainter* p)
{
    if (m_font)
        return;
    QFont old;
    if (m_oldQFont.pop(&old))
        p->setFont(old);
}

void QtSvgStrokeStyle::apply(QPainter* p, const QRectF&, QtSvgNode*)
{
    m_oldStroke.push(p->pen());
    p->setPen(m_stroke);
}

void QtSvgStrokeStyle::revert(QPainter* p)
{
    QPen old;
    if (m_oldStroke.pop(&old))
        p->setPen(old);
}

// Recolours what is installed: a brush or pen of style none stays none.
void QtSvgSolidColorStyle::apply(QPainter* p, const QRectF&, QtSvgNode*)
{
    const QBrush oldFill = p->brush();
    const QPen oldStroke = p->pen();
    // Brush and pen are both saved on each call, so the two stacks stay equally deep and revert()
    // can pop one of each.
    m_oldFill.push(oldFill);
    m_oldStroke.push(oldStroke);
    QBrush b = oldFill;
    b.setColor(m_solidColor);
    p->setBrush(b);
    QPen pen = oldStroke;
    pen.setColor(m_solidColor);
    p->setPen(pen);
}

void QtSvgSolidColorStyle::revert(QPainter* p)
{
    QBrush oldFill;
    if (m_oldFill.pop(&oldFill))
        p->setBrush(oldFill);
    QPen oldStroke;
    if (m_oldStroke.pop(&oldStroke))
        p->setPen(oldStroke);
}

// Takes ownership of the gradient, which the destructor deletes.
QtSvgGradientStyle::QtSvgGradientStyle(QGradient* grad, bool objectBoundingBox)
    : m_gradient(grad), m_objectBoundingBox(objectBoundingBox)
{
}

QtSvgGradientStyle::~QtSvgGradientStyle()
{
    delete m_gradient;
}

// The link is only noted here and followed at the first apply(), so the gradient it names may come
// later in the document.
void QtSvgGradientStyle::setStopLink(const QString& link, QtSvgTinyDocument* doc)
{
    m_link = link;
    m_doc = doc;
}

void QtSvgGradientStyle::resolveStops()
{
    if (m_link.isEmpty() || !m_doc)
        return;
    // Cleared before the link is followed, so that a cycle of links ends.
    const QString link = m_link;
    m_link.clear();
    QtSvgStyleProperty* prop = m_doc->scopeStyle(link);
    if (prop && prop->type() == QtSvgStyleProperty::Gradient) {
        QtSvgGradientStyle* st = static_cast<QtSvgGradientStyle*>(prop);
        // The target settles its own link first, so stops pass along a chain: if A links to B and
        // B to C, B takes the stops of C and then A takes those of B. They replace the stops A
        // had.
        st->resolveStops();
        m_gradient->setStops(st->qgradient()->stops());
    }
}

// With objectBoundingBox the gradient is stored in fractions of the bounds and mapped for each
// use. For bounds at (10, 20) sized 200 by 100, the point (0.5, 0.5) becomes (110, 70), and a
// radius of 0.5 becomes 100, as it is scaled by the width.
QBrush QtSvgGradientStyle::brush(const QRectF& bounds) const
{
    QBrush b;
    if (!m_objectBoundingBox) {
        b = QBrush(*m_gradient);
    } else {
        auto map = [&bounds](const QPointF& pt) {
            return QPointF(bounds.x() + pt.x() * bounds.width(), bounds.y() + pt.y() * bounds.height());
        };
        if (m_gradient->type() == QGradient::LinearGradient) {
            const QLinearGradient* lg = static_cast<const QLinearGradient*>(m_gradient);
            // Mapped into a new gradient, because the stored one must keep its fractions for the
            // next node with other bounds.
            QLinearGradient g(map(lg->start()), map(lg->finalStop()));
            g.setStops(lg->stops());
            g.setSpread(lg->spread());
            b = QBrush(g);
        } else if (m_gradient->type() == QGradient::RadialGradient) {
            const QRadialGradient* rg = static_cast<const QRadialGradient*>(m_gradient);
            QRadialGradient g(map(rg->center()), rg->radius() * bounds.width(), map(rg->focalPoint()));
            g.setStops(rg->stops());
            g.setSpread(rg->spread());
            b = QBrush(g);
        } else {
            b = QBrush(*m_gradient);
        }
    }
    if (!m_matrix.isIdentity())
        b.setTransform(m_matrix);
    return b;
}

void QtSvgGradientStyle::apply(QPainter* p, const QRectF& bounds, QtSvgNode*)
{
    // Has to come before the colours are filled in below, since following the link replaces the
    // whole list of stops.
    if (!m_link.isEmpty())
        resolveStops();

    m_oldFill.push(p->brush());

    // Stops whose colour did not parse take the colour in force.
    if (!m_resolvePoints.isEmpty()) {
        // The new brush is not set yet, so this is still the colour inherited from outside. It is
        // written into the stored gradient at each apply(), so a gradient shared by several nodes
        // takes the colour in force at each of them.
        QColor color = p->brush().color();
        if (!color.isValid())
            color = p->pen().color();
        for (qreal offset : qAsConst(m_resolvePoints))
            m_gradient->setColorAt(offset, color);
    }
    p->setBrush(brush(bounds));
}

void QtSvgGradientStyle::revert(QPainter* p)
{
    QBrush old;
    if (m_oldFill.pop(&old))
        p->setBrush(old);
}

void QtSvgTransformStyle::apply(QPainter* p, const QRectF&, QtSvgNode*)
{
    m_oldWorldTransform.push(p->worldTransform());
    // The true combines the matrix with the current one, so nested transforms add up. revert()
    // passes false to put the saved matrix back as a whole.
    p->setWorldTransform(m_transform, true);
}

void QtSvgTransformStyle::revert(QPainter* p)
{
    QTransform old;
    if (m_oldWorldTransform.pop(&old))
        p->setWorldTransform(old, false);
}

QtSvgAnimationTiming::QtSvgAnimationTiming(int startMs, int endMs)
    : m_from(startMs), m_to(endMs), m_totalRunningTime(endMs - startMs)
{
}

// Finds how far the clock is into the current cycle, from 0 to 1, or returns false if the
// animation has no effect now. For a span from 1000 to 3000 ms, a clock of 2500 is 1500 of 2000 ms
// into the cycle; at 4000 the second cycle is half done. It also updates m_finished, so finished()
// is current only after this call.
bool QtSvgAnimationTiming::cyclePosition(int clockMs, qreal* position)
{
    // No duration: the position would divide by zero; such an animation has
    // no effect.
    if (m_totalRunningTime <= 0 || clockMs < m_from)
        return false;

    // Exactly 1 is kept, so the first cycle ends on the last key; any later whole number wraps to
    // 0.
    auto wrap = [](qreal f) { return f > 1 ? f - int(f) : f; };
    // A repeat count of -1 never finishes. Any other count that is not positive is taken as one
    // cycle.
    if (!m_finished && m_repeatCount != -1) {
        const qreal activeTime = m_totalRunningTime * (m_repeatCount > 0 ? m_repeatCount : 1);
        if (clockMs - m_from >= activeTime)
            m_finished = true;
    }
    if (m_finished) {
        if (!m_freeze)
            return false;
        const qreal activeTime = m_totalRunningTime * (m_repeatCount > 0 ? m_repeatCount : 1);
        // A frozen animation holds its end position. Three full repeats give 3, which wraps to 0
        // and is turned into 1 below, so that the last key is held and not the first.
        qreal f = wrap(activeTime / m_totalRunningTime);
        *position = f == 0 ? 1 : f;
        return true;
    }
    *position = wrap((clockMs - m_from) / m_totalRunningTime);
    return true;
}

namespace {

// Key index pair and fraction for a cycle position over count keys.
struct KeyPosition {
    int i;
    int j;
    qreal fraction;
};

// Spreads the keys evenly over the cycle. With 3 keys, position 0.75 gives p = 1.5, so keys 1 and
// 2 are mixed half and half; position 1 gives p = 2, where both indices are 2 and the fraction is
// 0. The count must be at least 1, which both callers check first.
KeyPosition keyPosition(qreal position, int count)
{
    const qreal p = position * (count - 1);
    KeyPosition k;
    k.i = qBound(0, int(qFloor(p)), count - 1);
    k.j = qBound(0, int(qCeil(p)), count - 1);
    k.fraction = p - qFloor(p);
    return k;
}

int clockOf(QtSvgNode* node)
{
    QtSvgTinyDocument* doc = node ? node->document() : nullptr;
    // A node outside a document is treated as standing at time 0.
    return doc ? doc->currentElapsed() : 0;
}

} // namespace

QtSvgAnimateTransform::QtSvgAnimateTransform(int startMs, int endMs, int)
    : QtSvgAnimationTiming(startMs, endMs)
{
}

void QtSvgAnimateTransform::setArgs(TransformType type, const QVector<qreal>& args)
{
    m_type = type;
    m_args = args;
    // Three values per key, whatever the type uses of them. Values left over after the last full
    // group are ignored: 7 values make 2 keys.
    m_count = args.size() / 3;
}

void QtSvgAnimateTransform::resolveMatrix(QtSvgNode* node)
{
    qreal position = 0;
    if (!cyclePosition(clockOf(node), &position) || m_count == 0) {
        // Before the start, or with no duration, the identity is used, so apply() can combine the
        // matrix without moving anything.
        if (!finished())
            m_transform.reset();
        return;
    }
    const KeyPosition k = keyPosition(position, m_count);
    qreal v[3];
    for (int c = 0; c < 3; ++c) {
        const qreal from = m_args[k.i * 3 + c];
        const qreal to = m_args[k.j * 3 + c];
        v[c] = from + (to - from) * k.fraction;
    }
    const qreal deg2rad = 0.017453292519943295;
    m_transform.reset();
    switch (m_type) {
    case Translate:
        m_transform.translate(v[0], v[1]);
        break;
    case Scale:
        // A y factor of 0 takes the x factor: the values 2 and 0 scale both axes by 2.
        m_transform.scale(v[0], v[1] == 0 ? v[0] : v[1]);
        break;
    case Rotate:
        // The values are the angle in degrees and the centre. QTransform acts on a point in the
        // reverse order of these calls: the centre is moved to the origin, the turn is made there,
        // and the centre is moved back.
        m_transform.translate(v[1], v[2]);
        m_transform.rotate(v[0]);
        m_transform.translate(-v[1], -v[2]);
        break;
    case SkewX:
        // shear() takes a factor and not an angle, hence the tangent: 45 degrees give 1.
        m_transform.shear(qTan(v[0] * deg2rad), 0);
        break;
    case SkewY:
        m_transform.shear(0, qTan(v[0] * deg2rad));
        break;
    case NoTransform:
        break;
    }
}

void QtSvgAnimateTransform::apply(QPainter* p, const QRectF&, QtSvgNode* node)
{
    Saved saved{p->worldTransform(), false};
    // Must run before finished() is asked, because it is what moves the animation on to its
    // finished state.
    resolveMatrix(node);
    if (!finished() || freeze()) {
        p->setWorldTransform(m_transform, true);
        saved.applied = true;
    }
    // Pushed even if nothing was applied, so that each revert() finds its own entry; the flag
    // tells it whether there is a matrix to restore.
    m_saved.push(saved);
}

void QtSvgAnimateTransform::revert(QPainter* p)
{
    Saved saved;
    if (m_saved.pop(&saved) && saved.applied)
        p->setWorldTransform(saved.world, false);
}

QtSvgAnimateColor::QtSvgAnimateColor(int startMs, int endMs, int) : QtSvgAnimationTiming(startMs, endMs) {}

void QtSvgAnimateColor::setArgs(bool fill, const QList<QColor>& colors)
{
    m_fill = fill;
    m_colors = colors;
}

void QtSvgAnimateColor::apply(QPainter* p, const QRectF&, QtSvgNode* node)
{
    // Saved before the early return below, since revert() pops an entry whether or not the
    // animation had an effect.
    if (m_fill)
        m_oldBrush.push(p->brush());
    else
        m_oldPen.push(p->pen());

    qreal position = 0;
    if (m_colors.isEmpty() || !cyclePosition(clockOf(node), &position))
        return;

    const KeyPosition k = keyPosition(position, m_colors.size());
    // An invalid key colour counts with the components of an invalid QColor.
    const QColor from = m_colors.at(k.i);
    const QColor to = m_colors.at(k.j);
    // Channels are mixed one by one and cut to whole numbers: halfway from 0 to 255 is 127.
    auto mix = [&k](int a, int b) { return int(a + (b - a) * k.fraction); };
    QColor color;
    color.setRgb(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()),
                 mix(from.alpha(), to.alpha()));

    if (m_fill) {
        // Only the colour changes, so a brush or pen of style none still paints nothing.
        QBrush b = p->brush();
        b.setColor(color);
        p->setBrush(b);
    } else {
        QPen pen = p->pen();
        pen.setColor(color);
        p->setPen(pen);
    }
}

void QtSvgAnimateColor::revert(QPainter* p)
{
    if (m_fill) {
        QBrush old;
        if (m_oldBrush.pop(&old))
            p->setBrush(old);
    } else {
        QPen old;
        if (m_oldPen.pop(&old))
            p->setPen(old);
    }
}

void QtSvgOpacityStyle::apply(QPainter* p, const QRectF&, QtSvgNode*)
{
    m_oldOpacity.push(p->opacity());
    p->setOpacity(m_opacity);
}

void QtSvgOpacityStyle::revert(QPainter* p)
{
    qreal old;
    if (m_oldOpacity.pop(&old))
        p->setOpacity(old);
}

namespace {

// Whether the path is exactly one closed axis-parallel rectangle.
bool isRectangle(const QPainterPath& path, QRectF* rect)
{
    const int n = path.elementCount();
    // A closed rectangle is one move and four lines, the last back to the start. Four elements are
    // the same shape without that last line; filling closes it implicitly.
    if (n != 5 && n != 4)
        return false;
    if (path.elementAt(0).type != QPainterPath::MoveToElement)
        return false;
    QPolygonF points;
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (i > 0 && e.type != QPainterPath::LineToElement)
            return false;
        points << QPointF(e.x, e.y);
    }
    if (n == 5 && points.first() != points.last())
        return false;
    // Each side, including the one from the last corner back to the first, must keep x or y
    // unchanged. The comparison is exact, so a slightly turned rectangle is treated as a general
    // path.
    for (int i = 0; i < 4; ++i) {
        const QPointF a = points.at(i);
        const QPointF b = points.at((i + 1) % 4);
        if (a.x() != b.x() && a.y() != b.y())
            return false;
    }
    *rect = points.boundingRect();
    return true;
}

} // namespace

// Shapes add up: each call widens the clip by one more. The bounds and the rectangle test depend
// on the united path and have to be renewed with it.
void QtSvgClipStyle::setClipPath(const QPainterPath& shape)
{
    m_clipPath = m_clipPath.united(shape);
    m_clipBounds = m_clipPath.boundingRect();
    m_isRect = isRectangle(m_clipPath, &m_rect);
}

namespace {

// Nodes looked at to learn what a clipped node paints; beyond that the clip
// is simply set.
const int MostNodesForPaintedBounds = 64;
// Anti-aliased edges, of the content and of the clip, in device pixels.
const qreal EdgeMargin = 2;

// How far a stroke of that pen reaches beyond the outline (miters and
// square caps included).
qreal strokeReach(const QPen& pen)
{
    if (pen.style() == Qt::NoPen)
        return 0;
    const bool mitered = pen.joinStyle() == Qt::MiterJoin || pen.joinStyle() == Qt::SvgMiterJoin;
    // For a pen of width 4 with a miter limit of 4, the reach is 2 * 4 = 8. With round joins it is
    // 2 * 1.414, about 2.83, the distance to the corner of a square cap.
    return pen.widthF() / 2 * qMax<qreal>(mitered ? pen.miterLimit() : 1, M_SQRT2);
}

// Declared ahead because the two functions call each other while walking down the tree. False
// means that the painted area is not known, and the caller then sets the clip in the ordinary way.
// The count of nodes left is shared by the whole walk.
bool localPaintedBounds(const QtSvgNode* node, qreal reach, QRectF* out, int* nodesLeft);

// What a child paints, in its parent's coordinates.
bool childPaintedBounds(const QtSvgNode* child, qreal reach, QRectF* out, int* nodesLeft)
{
    const QtSvgStyle& style = child->style();
    // The child's place depends on the clock, which is not looked at here.
    if (!style.animateTransforms.isEmpty())
        return false;
    QRectF local;
    if (!localPaintedBounds(child, reach, &local, nodesLeft))
        return false;
    *out = style.transform ? style.transform->qtransform().mapRect(local) : local;
    return true;
}

// What a node paints in its own coordinates, strokes included, when its
// kind says so plainly: shapes, images and groups of them. Text (whose
// outlines its bounds may not hold) and uses are not looked into.
bool localPaintedBounds(const QtSvgNode* node, qreal reach, QRectF* out, int* nodesLeft)
{
    if (--*nodesLeft < 0)
        return false;
    if (node->style().stroke)
        reach = qMax(reach, strokeReach(node->style().stroke->qpen()));
    switch (node->type()) {
    case QtSvgNode::G:
    case QtSvgNode::ANCHOR:
    // All visible children of a switch are counted although one at most is drawn, which can only
    // make the area larger.
    case QtSvgNode::SWITCH: {
        QRectF united;
        for (const QtSvgNode* child : static_cast<const QtSvgStructureNode*>(node)->renderers()) {
            if (!child->isVisible())
                continue;
            QRectF r;
            if (!childPaintedBounds(child, reach, &r, nodesLeft))
                return false;
            united |= r;
        }
        *out = united;
        return true;
    }
    // normalized() comes first, because the margins would shrink a rectangle of negative width or
    // height instead of growing it.
    case QtSvgNode::ARC:
    case QtSvgNode::CIRCLE:
    case QtSvgNode::ELLIPSE:
    case QtSvgNode::IMAGE:
    case QtSvgNode::LINE:
    case QtSvgNode::PATH:
    case QtSvgNode::POLYGON:
    case QtSvgNode::POLYLINE:
    case QtSvgNode::RECT:
        *out = node->bounds().normalized().adjusted(-reach, -reach, reach, reach);
        return true;
    default:
        return false;
    }
}

} // namespace

// The painter's own state stack restores the clip exactly and cheaply: by
// the time a property is reverted, everything applied after it has been
// reverted already. Setting a clip path costs more than most shapes drawn
// through it, so a node whose painting lies wholly outside the clip is
// clipped away as an empty rectangle, and one wholly inside is not clipped.
void QtSvgClipStyle::apply(QPainter* p, const QRectF&, QtSvgNode* node)
{
    // Done on all paths, including the early returns below, since revert() calls restore() once
    // for each apply().
    p->save();
    ++m_applied;
    QRectF local;
    int nodesLeft = MostNodesForPaintedBounds;
    // The node's stroke and transform are in force by now, so the pen and the combined matrix are
    // those it will be drawn with. A rectangular clip skips the estimate and is set directly.
    if (!m_isRect && node && localPaintedBounds(node, strokeReach(p->pen()), &local, &nodesLeft)) {
        const QTransform t = p->combinedTransform();
        // Compared in device coordinates, because the margin is meant in pixels whatever the
        // scale.
        const QRectF painted = t.mapRect(local).adjusted(-EdgeMargin, -EdgeMargin, EdgeMargin, EdgeMargin);
        if (!painted.intersects(t.mapRect(m_clipBounds).adjusted(-EdgeMargin, -EdgeMargin, EdgeMargin, EdgeMargin))) {
            p->setClipRect(QRectF(), Qt::IntersectClip);
            return;
        }
        bool invertible = false;
        // The containment test needs the clip's own coordinates, so the painted area is mapped
        // back. Under a rotation the mapped box is larger than the area itself, which may miss the
        // shortcut but never takes it wrongly. Without an inverse the clip is set as usual.
        const QTransform back = t.inverted(&invertible);
        if (invertible && m_clipPath.contains(back.mapRect(painted)))
            return;
    }
    if (m_isRect)
        p->setClipRect(m_rect, Qt::IntersectClip);
    else
        p->setClipPath(m_clipPath, Qt::IntersectClip);
}

void QtSvgClipStyle::revert(QPainter* p)
{
    // Without a matching apply(), restore() would pop a state that someone else saved.
    if (m_applied == 0)
        return;
    --m_applied;
    p->restore();
}

QtSvgStyle::~QtSvgStyle()
{
    clip = nullptr;
    opacity = nullptr;
    animateTransforms.clear();
    animateColor = nullptr;
    transform = nullptr;
    gradient = nullptr;
    solidColor = nullptr;
    stroke = nullptr;
    font = nullptr;
    viewportFill = nullptr;
    fill = nullptr;
    quality = nullptr;
}

// The order matters. The solid colour recolours the brush and pen that fill and stroke have set,
// and the gradient reads the brush colour before replacing the brush. The transform precedes the
// clip, so the clip path lies in the node's own coordinates. The colour animation follows
// everything that sets a brush or pen, or it would be overwritten.
void QtSvgStyle::apply(QPainter* p, const QRectF& bounds, QtSvgNode* node)
{
    if (quality)
        quality->apply(p, bounds, node);
    if (fill)
        fill->apply(p, bounds, node);
    if (viewportFill)
        viewportFill->apply(p, bounds, node);
    if (font)
        font->apply(p, bounds, node);
    if (stroke)
        stroke->apply(p, bounds, node);
    if (solidColor)
        solidColor->apply(p, bounds, node);
    if (gradient)
        gradient->apply(p, bounds, node);
    if (transform)
        transform->apply(p, bounds, node);
    if (clip)
        clip->apply(p, bounds, node);
    if (animateColor)
        animateColor->apply(p, bounds, node);
    // Each animation combines its matrix with the one left by those before it, so their effects
    // add up in list order.
    for (const auto& anim : qAsConst(animateTransforms))
        anim->apply(p, bounds, node);
    if (opacity)
        opacity->apply(p, bounds, node);
}

// Strictly the reverse of apply: where two properties change the same
// painter state (a fill and a gradient on the brush), the state from before
// the node comes back.
void QtSvgStyle::revert(QPainter* p)
{
    if (opacity)
        opacity->revert(p);
    // Each entry restores the matrix it found, so the last applied goes first and the first one
    // brings back the matrix from before them all.
    for (int i = animateTransforms.size() - 1; i >= 0; --i)
        animateTransforms.at(i)->revert(p);
    if (animateColor)
        animateColor->revert(p);
    if (clip)
        clip->revert(p);
    if (transform)
        transform->revert(p);
    if (gradient)
        gradient->revert(p);
    if (solidColor)
        solidColor->revert(p);
    if (stroke)
        stroke->revert(p);
    if (font)
        font->revert(p);
    if (viewportFill)
        viewportFill->revert(p);
    if (fill)
        fill->revert(p);
    if (quality)
        quality->revert(p);
}
