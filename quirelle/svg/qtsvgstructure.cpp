/*
 * Implements the nodes that contain other nodes. Drawing, bounds and link lookup walk the list of
 * drawable children, while ids are kept in one table on the document, whichever node a child was
 * added to. Style lookup climbs through the parents and then through the defs nodes registered
 * with them. The switch node shares the child list but draws at most one entry of it.
 */
#include "quirelle/svg/qtsvgstructure_p.h"

#include "quirelle/svg/qtsvgtinydocument_p.h"

#include <QLocale>
#include <QPainter>

QHash<QString, bool> QtSvgSwitch::m_features;
QHash<QString, bool> QtSvgSwitch::m_extensions;

QtSvgStructureNode::QtSvgStructureNode(QtSvgNode* parent) : QtSvgNode(parent) {}

QtSvgStructureNode::~QtSvgStructureNode()
{
    qDeleteAll(m_renderers);
}

void QtSvgStructureNode::drawChildren(QPainter* p)
{
    // Leaves before applyStyle(), so that each applied style is matched by a revert.
    if (!admitNode())
        return;
    applyStyle(p);
    for (QtSvgNode* node : qAsConst(m_renderers)) {
        if (node->isVisible())
            node->draw(p);
    }
    revertStyle(p);
}

void QtSvgStructureNode::addChild(QtSvgNode* child, const QString& id, bool def)
{
    // A def child stays out of the list that is drawn, measured and freed by the destructor, yet
    // can still be found by its id.
    if (!def)
        m_renderers.append(child);
    if (child->type() == DEFS)
        m_linkedScopes.append(static_cast<QtSvgStructureNode*>(child));
    if (id.isEmpty())
        return;
    // A repeated id replaces the earlier entry, so the last node added under it is the one found.
    if (QtSvgTinyDocument* doc = document())
        doc->m_scope.insert(id, child);
}

QtSvgNode* QtSvgStructureNode::scopeNode(const QString& id) const
{
    QtSvgTinyDocument* doc = document();
    return doc ? doc->m_scope.value(id) : nullptr;
}

QtSvgStyleProperty* QtSvgStructureNode::scopeStyle(const QString& idIn) const
{
    // Accepts both "#a" and "a", as references carry the hash and stored ids do not.
    const QString id = idIn.startsWith(QLatin1Char('#')) ? idIn.mid(1) : idIn;
    // Ancestors first, then their defs; each node is looked at once per pass.
    if (QtSvgStyleProperty* prop = styleProperty(id))
        return prop;
    for (const QtSvgNode* node = this; node; node = node->parent()) {
        if (!node->isStructureNode())
            continue;
        for (const QtSvgStructureNode* defs : static_cast<const QtSvgStructureNode*>(node)->m_linkedScopes) {
            if (QtSvgStyleProperty* prop = defs->ownStyleProperty(id))
                return prop;
        }
    }
    return nullptr;
}

QtSvgNode* QtSvgStructureNode::previousSiblingNode(QtSvgNode* node) const
{
    QtSvgNode* prev = nullptr;
    for (QtSvgNode* sibling : m_renderers) {
        if (sibling == node)
            return prev;
        prev = sibling;
    }
    // A node that is not in the list gets the last child, which is its previous sibling if it is
    // about to be appended. The first child gets null.
    return prev;
}

QRectF QtSvgStructureNode::bounds() const
{
    // Once the union has an area it is kept, so ask for the bounds after the children are in
    // place. Until then each call builds it again.
    if (m_bounds.width() > 0 && m_bounds.height() > 0)
        return m_bounds;
    for (const QtSvgNode* node : m_renderers)
        m_bounds |= node->bounds();
    return m_bounds;
}

QRectF QtSvgStructureNode::transformedBounds(const QTransform& transform) const
{
    const QTransform m = composedTransform(transform);
    QRectF result;
    for (const QtSvgNode* node : m_renderers)
        result |= node->transformedBounds(m);
    return result;
}

QString QtSvgStructureNode::hyperlinkAtLocation(const QTransform& transform, const QPointF& point) const
{
    const QTransform m = composedTransform(transform);
    // Later children are painted over earlier ones, so the topmost link under the point is found
    // first.
    for (int i = m_renderers.size() - 1; i >= 0; --i) {
        const QString url = m_renderers.at(i)->hyperlinkAtLocation(m, point);
        if (!url.isEmpty())
            return url;
    }
    return QString();
}

QtSvgSwitch::QtSvgSwitch(QtSvgNode* parent) : QtSvgStructureNode(parent)
{
    init();
}

void QtSvgSwitch::init()
{
    // The table is shared by all switch nodes and filled by the first one made.
    if (m_features.isEmpty()) {
        static const char* const names[] = {"SVG", "SVG-static", "CoreAttribute", "Structure",
            "ConditionalProcessing", "ConditionalProcessingAttribute", "Image", "Prefetch", "Shape",
            "Text", "PaintAttribute", "OpacityAttribute", "GraphicsAttribute", "Gradient", "SolidColor",
            "XlinkAttribute", "ExternalResourcesRequiredAttribute", "Font", "Hyperlinking",
            "Extensibility"};
        for (const char* name : names)
            m_features.insert(QStringLiteral("http://www.w3.org/Graphics/SVG/feature/1.2/#")
                                  + QLatin1String(name),
                              true);
    }
    // A locale name of "en_US" becomes "en-US" with the prefix "en"; a name without a dash, such
    // as "C", is its own prefix.
    m_systemLanguage = QLocale().name().replace(QLatin1Char('_'), QLatin1Char('-'));
    const int dash = m_systemLanguage.indexOf(QLatin1Char('-'));
    m_systemLanguagePrefix = dash < 0 ? m_systemLanguage : m_systemLanguage.left(dash);
}

// All conditions must hold together. Each feature and extension has to be in its table, but one
// matching language is enough: with the prefix "en", "en-GB" matches. A child that requires any
// format or font is refused.
bool QtSvgSwitch::qualifies(const QtSvgNode* child) const
{
    for (const QString& feature : child->requiredFeatures()) {
        if (!m_features.contains(feature))
            return false;
    }
    for (const QString& extension : child->requiredExtensions()) {
        if (!m_extensions.contains(extension))
            return false;
    }
    const QStringList& languages = child->requiredLanguages();
    if (!languages.isEmpty()) {
        bool match = false;
        for (const QString& language : languages) {
            if (language.startsWith(m_systemLanguagePrefix)) {
                match = true;
                break;
            }
        }
        if (!match)
            return false;
    }
    return child->requiredFormats().isEmpty() && child->requiredFonts().isEmpty();
}

void QtSvgSwitch::draw(QPainter* p)
{
    if (!admitNode())
        return;
    applyStyle(p);
    for (QtSvgNode* node : qAsConst(m_renderers)) {
        if (node->isVisible() && qualifies(node)) {
            node->draw(p);
            // Later children are not drawn even if they qualify too. If none qualifies, the style
            // is applied and reverted with nothing painted between.
            break;
        }
    }
    revertStyle(p);
}
