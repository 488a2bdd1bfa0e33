/*
 * Holds the style, document link and visibility shared by the nodes of an SVG tree, and answers
 * style, bounds and hit queries. A new node copies its parent's resolved properties by type, so a
 * lookup by type needs no climb, while a lookup by id walks the parent chain. appendStyleProperty
 * fills two stores: the typed slots that applyStyle and revertStyle work from, and the id table.
 * The parent's document and style must be in place before a child is constructed.
 */
#include "quirelle/svg/qtsvgnode_p.h"

#include "quirelle/svg/qtsvgstructure_p.h"
#include "quirelle/svg/qtsvgtinydocument_p.h"
#include "quirelle/report/rwlogging.h"

#include <QDebug>
#include <QPainter>

QtSvgNode::QtSvgNode(QtSvgNode* parent) : m_parent(parent), m_document(parent ? parent->m_document : nullptr)
{
    if (!parent)
        return;
    // The parent's lookup already merges its own and its inherited properties, so one step covers
    // all ancestors. The loop relies on Clip being the last type.
    for (int type = 0; type <= QtSvgStyleProperty::Clip; ++type)
        m_inherited[type] = parent->styleProperty(QtSvgStyleProperty::Type(type));
}

QtSvgNode::~QtSvgNode() = default;

QRectF QtSvgNode::bounds() const
{
    // An empty rectangle contains no point, so with this default contains() fails everywhere.
    return QRectF(0, 0, 0, 0);
}

bool QtSvgNode::admitOutline(const QPainter* p, qint64 segments, const QSizeF& travel) const
{
    // The short circuit admits a node without a document before any budget is consulted.
    return !m_document || m_document->drawingWork().admitOutline(p, segments, travel);
}

bool QtSvgNode::admitImage(const QPainter* p, const QRectF& rect) const
{
    return !m_document || m_document->drawingWork().admitImage(p, rect);
}

bool QtSvgNode::admitNode() const
{
    return !m_document || m_document->drawingWork().admitNode();
}

QTransform QtSvgNode::composedTransform(const QTransform& transform) const
{
    // QTransform applies the left factor first: with an own shift by 10 and a doubling from above,
    // x = 1 becomes 11 and then 22.
    return m_style.transform ? m_style.transform->qtransform() * transform : transform;
}

QRectF QtSvgNode::transformedBounds(const QTransform& transform) const
{
    // mapRect returns an upright rectangle around the mapped corners, so under a rotation the
    // result can be larger than the shape.
    return composedTransform(transform).mapRect(bounds());
}

bool QtSvgNode::contains(const QPointF& point) const
{
    return bounds().contains(point);
}

QString QtSvgNode::hyperlinkAtLocation(const QTransform& transform, const QPointF& point) const
{
    const QTransform m = composedTransform(transform);
    // A matrix that flattens the node, such as a scale by 0, has no inverse to bring the point
    // into the node's own coordinates.
    if (!m.isInvertible())
        return QString();
    if (!contains(m.inverted().map(point)))
        return QString();
    // The walk starts at the node itself and the innermost anchor wins. The cast relies on type()
    // returning ANCHOR for QtSvgAnchor alone.
    for (const QtSvgNode* node = this; node; node = node->parent()) {
        if (node->type() == ANCHOR)
            return static_cast<const QtSvgAnchor*>(node)->url();
    }
    return QString();
}

void QtSvgNode::appendStyleProperty(QtSvgStyleProperty* prop, const QString& id, bool justLink)
{
    // Holds a reference while the slots change hands.
    QtSvgRefCounter<QtSvgStyleProperty> hold(prop);
    // With justLink the property is registered under its id but does not style this node.
    // Otherwise prop is dereferenced and must not be null.
    if (!justLink) {
        switch (prop->type()) {
        case QtSvgStyleProperty::Quality:
            m_style.quality = static_cast<QtSvgQualityStyle*>(prop);
            break;
        case QtSvgStyleProperty::Fill:
            m_style.fill = static_cast<QtSvgFillStyle*>(prop);
            break;
        case QtSvgStyleProperty::ViewportFill:
            m_style.viewportFill = static_cast<QtSvgViewportFillStyle*>(prop);
            break;
        case QtSvgStyleProperty::Font:
            m_style.font = static_cast<QtSvgFontStyle*>(prop);
            break;
        case QtSvgStyleProperty::Stroke:
            m_style.stroke = static_cast<QtSvgStrokeStyle*>(prop);
            break;
        case QtSvgStyleProperty::SolidColor:
            m_style.solidColor = static_cast<QtSvgSolidColorStyle*>(prop);
            break;
        case QtSvgStyleProperty::Gradient:
            m_style.gradient = static_cast<QtSvgGradientStyle*>(prop);
            break;
        case QtSvgStyleProperty::Transform:
            m_style.transform = static_cast<QtSvgTransformStyle*>(prop);
            break;
        case QtSvgStyleProperty::AnimateTransform:
            // Transform animations accumulate in the order added; each other slot keeps the last
            // property set.
            m_style.animateTransforms.append(static_cast<QtSvgAnimateTransform*>(prop));
            break;
        case QtSvgStyleProperty::AnimateColor:
            m_style.animateColor = static_cast<QtSvgAnimateColor*>(prop);
            break;
        case QtSvgStyleProperty::Opacity:
            m_style.opacity = static_cast<QtSvgOpacityStyle*>(prop);
            break;
        case QtSvgStyleProperty::Clip:
            m_style.clip = static_cast<QtSvgClipStyle*>(prop);
            break;
        default:
            qCDebug(lcSvg, "QtSvgNode: Trying to append unknown property!");
            break;
        }
    }
    // A repeated id replaces the earlier entry.
    if (!id.isEmpty())
        m_styles[id] = prop;
}

void QtSvgNode::applyStyle(QPainter* p)
{
    // Only a gradient in bounding-box units needs the bounds.
    m_style.apply(p, m_style.gradient ? bounds() : QRectF(), this);
}

void QtSvgNode::revertStyle(QPainter* p)
{
    m_style.revert(p);
}

QtSvgStyleProperty* QtSvgNode::ownStyleProperty(QtSvgStyleProperty::Type type) const
{
    const QtSvgStyle& s = m_style;
    switch (type) {
    case QtSvgStyleProperty::Quality:
        return s.quality;
    case QtSvgStyleProperty::Fill:
        return s.fill;
    case QtSvgStyleProperty::ViewportFill:
        return s.viewportFill;
    case QtSvgStyleProperty::Font:
        return s.font;
    case QtSvgStyleProperty::Stroke:
        return s.stroke;
    case QtSvgStyleProperty::SolidColor:
        return s.solidColor;
    case QtSvgStyleProperty::Gradient:
        return s.gradient;
    case QtSvgStyleProperty::Transform:
        return s.transform;
    case QtSvgStyleProperty::AnimateTransform:
        // Only the first animation is reported, so it is also the only one the constructor hands
        // to a child.
        return s.animateTransforms.isEmpty() ? nullptr : s.animateTransforms.first();
    case QtSvgStyleProperty::AnimateColor:
        return s.animateColor;
    case QtSvgStyleProperty::Opacity:
        return s.opacity;
    case QtSvgStyleProperty::Clip:
        return s.clip;
    }
    return nullptr;
}

QtSvgStyleProperty* QtSvgNode::styleProperty(QtSvgStyleProperty::Type type) const
{
    if (QtSvgStyleProperty* own = ownStyleProperty(type))
        return own;
    // This is a snapshot: a property added to the parent later does not show here. As an array
    // index, type must not exceed Clip.
    return m_inherited[type];
}

QtSvgStyleProperty* QtSvgNode::ownStyleProperty(const QString& id) const
{
    const auto it = m_styles.constFind(id);
    return it == m_styles.constEnd() ? nullptr : it.value();
}

QtSvgStyleProperty* QtSvgNode::styleProperty(const QString& idIn) const
{
    // Both '#grad' and 'grad' find an entry stored as 'grad'; the per-node lookup strips nothing.
    const QString id = idIn.startsWith(QLatin1Char('#')) ? idIn.mid(1) : idIn;
    for (const QtSvgNode* node = this; node; node = node->parent()) {
        if (QtSvgStyleProperty* prop = node->ownStyleProperty(id))
            return prop;
    }
    return nullptr;
}

void QtSvgNode::setVisible(bool visible)
{
    m_visible = visible;
    if (!visible)
        return;
    // The climb ends at the first ancestor already visible and takes those above it to be visible
    // too. Hiding, in contrast, touches this node alone.
    for (QtSvgNode* node = m_parent; node && !node->m_visible; node = node->m_parent)
        node->m_visible = true;
}
