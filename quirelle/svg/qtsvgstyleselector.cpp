/*
 * Answers the questions Qt's CSS matcher asks while it walks the SVG node tree, so that style
 * sheet rules can be matched to nodes. A NodePtr carries a plain QtSvgNode pointer, and a null one
 * ends a walk. Sheets are collected with addStyleSheet first; declarationsFor then matches a node
 * against those added so far.
 */
#include "quirelle/svg/qtsvgstyleselector_p.h"

#include "quirelle/svg/qtsvgstructure_p.h"

namespace {

QtSvgNode* svgNode(QCss::StyleSelector::NodePtr node)
{
    return static_cast<QtSvgNode*>(node.ptr);
}

// The parameter type turns any derived node into a QtSvgNode pointer before it becomes void*,
// which is the exact type svgNode casts back to.
QCss::StyleSelector::NodePtr nodePtr(QtSvgNode* node)
{
    QCss::StyleSelector::NodePtr n;
    n.ptr = node;
    return n;
}

} // namespace

QtSvgStyleSelector::QtSvgStyleSelector()
{
    nameCaseSensitivity = Qt::CaseInsensitive;
}

QtSvgStyleSelector::~QtSvgStyleSelector() = default;

QString QtSvgStyleSelector::nodeToName(QtSvgNode* node)
{
    // Indexed by the node's type(), so the order must follow those values. A type outside the
    // table gives a null string.
    static const char* const names[] = {"svg", "g", "defs", "a", "switch", "animation", "arc", "circle",
        "ellipse", "image", "line", "path", "polygon", "polyline", "rect", "text", "textarea", "use", "video"};
    const int type = node->type();
    if (type < 0 || type >= int(sizeof(names) / sizeof(names[0])))
        return QString();
    return QLatin1String(names[type]);
}

bool QtSvgStyleSelector::nodeNameEquals(NodePtr node, const QString& nodeName) const
{
    QtSvgNode* n = svgNode(node);
    if (!n)
        return false;
    return nodeToName(n).compare(nodeName, Qt::CaseInsensitive) == 0;
}

QStringList QtSvgStyleSelector::nodeNames(NodePtr node) const
{
    QtSvgNode* n = svgNode(node);
    return n ? QStringList(nodeToName(n)) : QStringList();
}

QString QtSvgStyleSelector::attribute(NodePtr node, const QString& name) const
{
    QtSvgNode* n = svgNode(node);
    if (!n)
        return QString();
    if ((name == QLatin1String("id") || name == QLatin1String("xml:id")) && !n->nodeId().isEmpty())
        return n->nodeId();
    if (name == QLatin1String("class") && !n->xmlClass().isEmpty())
        return n->xmlClass();
    return QString();
}

bool QtSvgStyleSelector::hasAttribute(NodePtr node, const QString& name) const
{
    // An attribute present but empty, such as class="", counts as missing.
    return !attribute(node, name).isEmpty();
}

bool QtSvgStyleSelector::hasAttributes(NodePtr node) const
{
    QtSvgNode* n = svgNode(node);
    return n && (!n->nodeId().isEmpty() || !n->xmlClass().isEmpty());
}

QStringList QtSvgStyleSelector::nodeIds(NodePtr node) const
{
    QtSvgNode* n = svgNode(node);
    // The list has one entry even for a null node or one without an id; that entry is then an
    // empty string.
    return QStringList(n ? n->nodeId() : QString());
}

bool QtSvgStyleSelector::isNullNode(NodePtr node) const
{
    return !node.ptr;
}

QCss::StyleSelector::NodePtr QtSvgStyleSelector::parentNode(NodePtr node) const
{
    QtSvgNode* n = svgNode(node);
    return nodePtr(n ? n->parent() : nullptr);
}

QCss::StyleSelector::NodePtr QtSvgStyleSelector::previousSiblingNode(NodePtr node) const
{
    QtSvgNode* n = svgNode(node);
    // The cast below is valid only for a structure node, and the root has no parent to ask.
    if (!n || !n->parent() || !n->parent()->isStructureNode())
        return nodePtr(nullptr);
    return nodePtr(static_cast<QtSvgStructureNode*>(n->parent())->previousSiblingNode(n));
}

QCss::StyleSelector::NodePtr QtSvgStyleSelector::duplicateNode(NodePtr node) const
{
    // Node pointers are borrowed from the tree, so a duplicate is the same pointer and freeNode
    // has nothing to release.
    return node;
}

void QtSvgStyleSelector::freeNode(NodePtr) const {}

void QtSvgStyleSelector::addStyleSheet(const QString& css)
{
    QCss::Parser parser(css);
    QCss::StyleSheet sheet;
    parser.parse(&sheet, Qt::CaseInsensitive);
    // Sheets keep the order in which they were added, which decides between rules of equal weight.
    styleSheets.append(sheet);
}

QVector<QCss::Declaration> QtSvgStyleSelector::declarationsFor(QtSvgNode* node)
{
    if (styleSheets.isEmpty())
        return QVector<QCss::Declaration>();
    return declarationsForNode(nodePtr(node));
}
