#include "quirelle/svg/qtsvgnode_p.h"

#include "quirelle/svg/qtsvgstructure_p.h"
#include "quirelle/svg/qtsvgtinydocument_p.h"
#include "quirelle/report/rwlogging.h"

#include <QDebug>
#include <QPainter>

QtSvgNode::QtSvgNode(QtSvgNode* parent) : m_parent(parent) {}

QtSvgNode::~QtSvgNode() = default;

QRectF QtSvgNode::bounds() const
{
    return QRectF(0, 0, 0, 0);
}

QTransform QtSvgNode::composedTransform(const QTransform& transform) const
{
    return m_style.transform ? m_style.transform->qtransform() * transform : transform;
}

QRectF QtSvgNode::transformedBounds(const QTransform& transform) const
{
    return composedTransform(transform).mapRect(bounds());
}

bool QtSvgNode::contains(const QPointF& point) const
{
    return bounds().contains(point);
}

QString QtSvgNode::hyperlinkAtLocation(const QTransform& transform, const QPointF& point) const
{
    const QTransform m = composedTransform(transform);
    if (!m.isInvertible())
        return QString();
    if (!contains(m.inverted().map(point)))
        return QString();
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

QtSvgStyleProperty* QtSvgNode::styleProperty(QtSvgStyleProperty::Type type) const
{
    for (const QtSvgNode* node = this; node; node = node->parent()) {
        const QtSvgStyle& s = node->m_style;
        switch (type) {
        case QtSvgStyleProperty::Quality:
            if (s.quality)
                return s.quality;
            break;
        case QtSvgStyleProperty::Fill:
            if (s.fill)
                return s.fill;
            break;
        case QtSvgStyleProperty::ViewportFill:
            if (s.viewportFill)
                return s.viewportFill;
            break;
        case QtSvgStyleProperty::Font:
            if (s.font)
                return s.font;
            break;
        case QtSvgStyleProperty::Stroke:
            if (s.stroke)
                return s.stroke;
            break;
        case QtSvgStyleProperty::SolidColor:
            if (s.solidColor)
                return s.solidColor;
            break;
        case QtSvgStyleProperty::Gradient:
            if (s.gradient)
                return s.gradient;
            break;
        case QtSvgStyleProperty::Transform:
            if (s.transform)
                return s.transform;
            break;
        case QtSvgStyleProperty::AnimateTransform:
            if (!s.animateTransforms.isEmpty())
                return s.animateTransforms.first();
            break;
        case QtSvgStyleProperty::AnimateColor:
            if (s.animateColor)
                return s.animateColor;
            break;
        case QtSvgStyleProperty::Opacity:
            if (s.opacity)
                return s.opacity;
            break;
        case QtSvgStyleProperty::Clip:
            if (s.clip)
                return s.clip;
            break;
        }
    }
    return nullptr;
}

QtSvgStyleProperty* QtSvgNode::styleProperty(const QString& idIn) const
{
    const QString id = idIn.startsWith(QLatin1Char('#')) ? idIn.mid(1) : idIn;
    for (const QtSvgNode* node = this; node; node = node->parent()) {
        const auto it = node->m_styles.constFind(id);
        if (it != node->m_styles.constEnd())
            return it.value();
    }
    return nullptr;
}

QtSvgTinyDocument* QtSvgNode::document() const
{
    for (const QtSvgNode* node = this; node; node = node->parent()) {
        if (node->type() == DOC)
            return static_cast<QtSvgTinyDocument*>(const_cast<QtSvgNode*>(node));
    }
    return nullptr;
}

void QtSvgNode::setVisible(bool visible)
{
    if (visible && m_parent && !m_parent->isVisible())
        m_parent->setVisible(true);
    m_visible = visible;
}
