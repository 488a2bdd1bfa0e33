/*
 * Builds the SVG node tree from XML events. startElement looks the name up in one shared table and
 * either creates a node, feeds the open style element or runs a utility parser; endElement undoes
 * exactly what the start pushed. m_nodes holds the open nodes, while m_skipNodes and
 * m_whitespaceMode hold one entry for each open element outside a skipped subtree. The first
 * structure element must be svg and becomes the document. As nodes close, their drawing totals are
 * recorded, so that admitUse can refuse a use that would nest too deeply or draw too much.
 */
#include "quirelle/svg/qtsvghandler.h"

#include "quirelle/svg/qtsvggraphics_p.h"
#include "quirelle/svg/qtsvgparsers_p.h"
#include "quirelle/svg/qtsvgrenderer.h"
#include "quirelle/svg/qtsvgstyleselector_p.h"
#include "quirelle/svg/qtsvgtinydocument_p.h"
#include "quirelle/report/rwlogging.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace {

// The builders of one element name, from the five element tables (group,
// graphics, utility, style, style child); null where a table lacks the name.
// One entry per name, so that an element costs one lookup.
struct ElementBuilders {
    QtSvgNodeFactory group = nullptr;
    QtSvgNodeFactory graphics = nullptr;
    QtSvgUtilFactory util = nullptr;
    QtSvgStyleFactory style = nullptr;
    QtSvgStyleUtilFactory styleUtil = nullptr;
};

// Created on first call and shared by all handlers. Looking up an unknown name with value gives an
// entry whose builders are all null.
QHash<QString, ElementBuilders>& tables()
{
    static QHash<QString, ElementBuilders> t;
    return t;
}

} // namespace

void QtSvgHandler::initTables()
{
    QHash<QString, ElementBuilders>& t = tables();
    // Filled by the first handler only; later ones find the table ready.
    if (!t.isEmpty())
        return;

    t[QStringLiteral("svg")].group = createSvgNode;
    t[QStringLiteral("g")].group = createGNode;
    t[QStringLiteral("defs")].group = createDefsNode;
    t[QStringLiteral("a")].group = createAnchorNode;
    t[QStringLiteral("switch")].group = createSwitchNode;

    t[QStringLiteral("animation")].graphics = createAnimationNode;
    t[QStringLiteral("circle")].graphics = createCircleNode;
    t[QStringLiteral("ellipse")].graphics = createEllipseNode;
    t[QStringLiteral("image")].graphics = createImageNode;
    t[QStringLiteral("line")].graphics = createLineNode;
    t[QStringLiteral("path")].graphics = createPathNode;
    t[QStringLiteral("polygon")].graphics = createPolygonNode;
    t[QStringLiteral("polyline")].graphics = createPolylineNode;
    t[QStringLiteral("rect")].graphics = createRectNode;
    t[QStringLiteral("text")].graphics = createTextNode;
    t[QStringLiteral("textArea")].graphics = createTextAreaNode;
    t[QStringLiteral("use")].graphics = createUseNode;
    t[QStringLiteral("video")].graphics = createVideoNode;

    // Registered although they do nothing, so that they count as nodeless elements and not as
    // unknown ones.
    for (const char* name : {"animate", "animateMotion", "audio", "desc", "discard", "foreignObject", "handler",
                             "hkern", "metadata", "mpath", "prefetch", "script", "set", "tBreak", "title"})
        t[QLatin1String(name)].util = parseNoOpNode;
    t[QStringLiteral("animateColor")].util = parseAnimateColorNode;
    t[QStringLiteral("animateTransform")].util = parseAnimateTransformNode;
    t[QStringLiteral("style")].util = parseStyleNode;
    t[QStringLiteral("tspan")].util = parseTspanNode;

    t[QStringLiteral("linearGradient")].style = createLinearGradientNode;
    t[QStringLiteral("radialGradient")].style = createRadialGradientNode;
    t[QStringLiteral("font")].style = createFontNode;
    t[QStringLiteral("solidColor")].style = createSolidColorNode;
    t[QStringLiteral("clipPath")].style = createClipPathNode;

    t[QStringLiteral("font-face")].styleUtil = parseFontFaceNode;
    t[QStringLiteral("font-face-name")].styleUtil = parseFontFaceNameNode;
    t[QStringLiteral("font-face-src")].styleUtil = parseStyleUtilNoOpNode;
    t[QStringLiteral("font-face-uri")].styleUtil = parseStyleUtilNoOpNode;
    t[QStringLiteral("glyph")].styleUtil = parseGlyphNode;
    t[QStringLiteral("missing-glyph")].styleUtil = parseGlyphNode;
    t[QStringLiteral("stop")].styleUtil = parseStopNode;
    // These shape names already have a graphics builder. The same entry now gets a second one, and
    // startElement chooses between them by whether a clip path is open.
    t[QStringLiteral("path")].styleUtil = parsePathNodeInClipPath;
    t[QStringLiteral("circle")].styleUtil = parseCircleNodeInClipPath;
    t[QStringLiteral("ellipse")].styleUtil = parseEllipseNodeInClipPath;
    t[QStringLiteral("polygon")].styleUtil = parsePolygonNodeInClipPath;
    t[QStringLiteral("rect")].styleUtil = parseRectNodeInClipPath;

    // SVG's initial miter limit is 4, while a QPen starts at 2.
    defaultPen().setMiterLimit(4);
}

QtSvgHandler::QtSvgHandler(QtSvgRenderer* renderer) : m_selector(new QtSvgStyleSelector), m_renderer(renderer)
{
    initTables();
}

QtSvgHandler::~QtSvgHandler()
{
    // Only the selector is deleted here; the document is left alone.
    delete m_selector;
}

// Records how many nodes a finished node draws and how many levels deep it goes. It runs as the
// node is popped, so the children have closed before their parent adds them up, and a text has all
// its characters when its cost is read. A use leaves without storing anything here.
void QtSvgHandler::noteComplete(const QtSvgNode* node)
{
    Drawn drawn;
    if (node->isStructureNode()) {
        for (const QtSvgNode* child : static_cast<const QtSvgStructureNode*>(node)->renderers()) {
            const Drawn below = m_drawn.value(child);
            // The cap keeps sums from overflowing however often totals are doubled, and one above
            // the limit is still enough for admitUse to refuse.
            drawn.nodes = qMin(drawn.nodes + below.nodes, MaximumUsedNodes + 1);
            drawn.levels = qMax(drawn.levels, below.levels + 1);
        }
    } else if (node->type() != QtSvgNode::USE) {
        drawn.nodes = qMin(node->drawingCost(), MaximumUsedNodes + 1);
    } else {
        return;
    }
    // Plain nodes are left out to keep the hash small; a lookup then gives a default Drawn.
    if (drawn.nodes > 1 || drawn.levels > 1)
        m_drawn.insert(node, drawn);
}

// Decides whether a use of link may be created, and books its cost if so. With 3 open nodes and a
// target of 2 levels the use reaches level 3 + 1 + 2 = 6, which must not exceed MaximumNesting. A
// target of 5 nodes costs 6, counting the use itself, against a total shared by all uses of the
// document. On refusal neither the total nor *drawn changes.
QtSvgHandler::UseVerdict QtSvgHandler::admitUse(const QtSvgNode* link, Drawn* drawn)
{
    const Drawn target = m_drawn.value(link);
    // The use hangs below the open nodes and draws the link's levels below itself.
    if (m_nodes.size() + 1 + target.levels > MaximumNesting)
        return UseTooDeep;
    const qint64 count = 1 + target.nodes;
    if (m_usedNodes + count > MaximumUsedNodes)
        return UseTooCostly;
    m_usedNodes += count;
    drawn->nodes = count;
    drawn->levels = 1 + target.levels;
    return UseAdmitted;
}

void QtSvgHandler::pushColor(const QColor& color)
{
    m_colorStack.push(color);
    m_colorTagCount.push(1);
}

QColor QtSvgHandler::currentColor() const
{
    // Opaque black applies until an element sets a colour.
    return m_colorStack.isEmpty() ? QColor(0, 0, 0, 255) : m_colorStack.top();
}

void QtSvgHandler::setAnimPeriod(int, int end)
{
    // Only the latest end is kept; the start is ignored.
    m_animEnd = qMax(end, m_animEnd);
}

// Needs at least one open node. A parent that cannot hold children, such as a text, does not get
// the node; the document takes it over instead, without its id.
void QtSvgHandler::attachNode(QtSvgNode* node, const QtSvgXmlAttributes& attributes)
{
    QtSvgNode* current = m_nodes.top();
    if (current->isStructureNode())
        static_cast<QtSvgStructureNode*>(current)->addChild(node, attributes.elementId());
    else
        m_doc->adoptOrphan(node);
}

void QtSvgHandler::startStructureElement(const QString& localName, const QtSvgXmlAttributes& attributes,
                                         CurrentNode* kind, bool* ok)
{
    // A structure element closes any style element in progress, so a stop or glyph that follows is
    // ignored until the next style element.
    m_style = nullptr;
    if (!m_doc) {
        // The rest of the system expects the document to be an svg element.
        if (localName != QLatin1String("svg")) {
            // Reached when another structure element, such as g, comes first. Unknown outer
            // elements do not come here, so an svg inside one is still found.
            m_error = QStringLiteral("the root element is <%1>, not <svg>").arg(localName);
            qCWarning(lcSvg, "QtSvgHandler: %s", qPrintable(m_error));
            *ok = false;
            return;
        }
        QtSvgNode* node = createSvgNode(nullptr, attributes, this);
        m_doc = static_cast<QtSvgTinyDocument*>(node);
        // The font provider is set and the renderer told of the document before the root's styles
        // are parsed.
        if (m_fontProvider)
            m_doc->setFontProvider(m_fontProvider);
        if (m_renderer)
            m_renderer->newDoc(m_doc);
        parseCoreNode(node, attributes);
        cssStyleLookup(node, this, m_selector);
        parseStyle(node, attributes, this);
        m_nodes.push(node);
        *kind = NodeElement;
        return;
    }
    // There is an open parent here: startElement turns elements away once the root has closed.
    QtSvgNode* node = tables().value(localName).group(m_nodes.top(), attributes, this);
    attachNode(node, attributes);
    parseCoreNode(node, attributes);
    cssStyleLookup(node, this, m_selector);
    parseStyle(node, attributes, this);
    m_nodes.push(node);
    *kind = NodeElement;
}

bool QtSvgHandler::startElement(const QString&, const QString& localName, const QString&,
                                const QXmlAttributes& attributes)
{
    return startElement(localName, QtSvgXmlAttributes(attributes));
}

bool QtSvgHandler::startElement(const QString& localName, const QtSvgXmlAttributes& attributes)
{
    // Counts open elements inside a skipped subtree: a skipped g with one child goes 1, 2, then 1,
    // 0 as they end. Nothing is pushed on the other stacks meanwhile, and endElement returns just
    // as early, so they stay matched.
    if (m_skippedDepth > 0) {
        ++m_skippedDepth;
        return true;
    }
    if (m_nodes.size() >= MaximumNesting) {
        const ElementBuilders t = tables().value(localName);
        // Only elements that would add a node are refused; a tspan at the limit still works.
        if (t.group || t.graphics) {
            if (!m_nestingWarned)
                qCWarning(lcSvg, "QtSvgHandler: elements nested deeper than %d levels ignored", MaximumNesting);
            m_nestingWarned = true;
            m_skippedDepth = 1;
            return true;
        }
    }
    if (!m_colorTagCount.isEmpty())
        ++m_colorTagCount.top();

    const int index = attributes.index(QLatin1String("xml:space"));
    // One mode is pushed per element. Without the attribute the parent's mode is inherited; an
    // invalid value falls back to the default mode, not to the parent's.
    if (index == -1) {
        m_whitespaceMode.push(m_whitespaceMode.isEmpty() ? QtSvgText::Default : m_whitespaceMode.top());
    } else {
        const QString value = attributes.value(index);
        if (value == QLatin1String("preserve")) {
            m_whitespaceMode.push(QtSvgText::Preserve);
        } else {
            if (value != QLatin1String("default"))
                qCWarning(lcSvg, "\"%s\" is an invalid value for attribute xml:space. "
                                  "Valid values are \"preserve\" and \"default\".",
                          qPrintable(value));
            m_whitespaceMode.push(QtSvgText::Default);
        }
    }

    // A name missing from the table matches no branch below and stays an UnknownElement, but its
    // children are still read.
    const ElementBuilders t = tables().value(localName);
    CurrentNode kind = UnknownElement;
    QtSvgNode* node = nullptr;

    if (m_doc && m_nodes.isEmpty()) {
        // The root has ended (inside an unknown outer element): nothing to attach to.
        if (t.group || t.graphics || t.util || t.style || t.styleUtil)
            qCWarning(lcSvg, "QtSvgHandler: <%s> after the root element ignored", qPrintable(localName));
    } else if (t.group) {
        bool ok = true;
        startStructureElement(localName, attributes, &kind, &ok);
        if (!ok) {
            m_skipNodes.push(UnknownElement);
            return false;
        }
    } else if (!m_doc) {
        // Nothing to attach it to: skipped like an unknown element.
        if (t.graphics || t.util || t.style || t.styleUtil)
            qCWarning(lcSvg, "QtSvgHandler: <%s> before the root element ignored", qPrintable(localName));
    } else if (QtSvgNodeFactory graphics = t.graphics) {
        // Inside a clip path a shape extends the clip instead of becoming a drawn node. A graphics
        // element without a clip builder, such as text, is dropped there without a warning.
        if (m_style && m_style->type() == QtSvgStyleProperty::Clip) {
            if (QtSvgStyleUtilFactory shape = t.styleUtil) {
                if (!shape(m_style, attributes, this))
                    qCWarning(lcSvg, "Problem parsing %s", qPrintable(localName));
            }
            kind = NodelessElement;
        } else {
            m_style = nullptr;
            node = graphics(m_nodes.top(), attributes, this);
            // Without a node the element counts as nodeless: its end pops nothing, and its
            // children attach to the enclosing node.
            if (!node) {
                kind = NodelessElement;
            } else {
                attachNode(node, attributes);
                parseCoreNode(node, attributes);
                cssStyleLookup(node, this, m_selector);
                if (node->type() == QtSvgNode::TEXT)
                    parseDefaultTextStyle(node, attributes, true, this);
                else
                    parseStyle(node, attributes, this);
                // The top entry was pushed above for this very element, so its own xml:space is
                // already in force.
                if (node->type() == QtSvgNode::TEXT)
                    static_cast<QtSvgText*>(node)->setWhitespaceMode(
                        QtSvgText::WhitespaceMode(m_whitespaceMode.top()));
                m_nodes.push(node);
                kind = NodeElement;
            }
        }
    } else if (QtSvgUtilFactory util = t.util) {
        m_style = nullptr;
        if (!util(m_nodes.top(), attributes, this))
            qCWarning(lcSvg, "Problem parsing %s", qPrintable(localName));
        kind = NodelessElement;
    } else if (QtSvgStyleFactory style = t.style) {
        if (QtSvgStyleProperty* prop = style(m_nodes.top(), attributes, this)) {
            m_style = prop;
            m_nodes.top()->appendStyleProperty(prop, attributes.elementId(), true);
        } else {
            qCWarning(lcSvg, "Couldn't parse node: %s", qPrintable(localName));
        }
        kind = NodelessElement;
    } else if (QtSvgStyleUtilFactory styleUtil = t.styleUtil) {
        // Outside a style element these are ignored without a warning, since there is nothing to
        // add them to.
        if (m_style && !styleUtil(m_style, attributes, this))
            qCWarning(lcSvg, "Problem parsing %s", qPrintable(localName));
        kind = NodelessElement;
    }

    // Each element that gets this far pushes one kind, which endElement pops to learn whether a
    // node has to be popped too.
    m_skipNodes.push(kind);
    return true;
}

bool QtSvgHandler::endElement(const QString&, const QString& localName, const QString&)
{
    if (m_skippedDepth > 0) {
        --m_skippedDepth;
        return true;
    }
    // Guards against a reader that reports more ends than starts.
    const CurrentNode kind = m_skipNodes.isEmpty() ? UnknownElement : m_skipNodes.pop();
    if (!m_whitespaceMode.isEmpty())
        m_whitespaceMode.pop();

    if (!m_colorTagCount.isEmpty()) {
        const int count = m_colorTagCount.pop();
        if (count == 1)
            m_colorStack.pop();
        else
            m_colorTagCount.push(count - 1);
    }

    // An unknown element opened no node, so the enclosing text or group must stay untouched.
    if (kind == UnknownElement)
        return true;

    // Only a NodeElement owns the top of m_nodes; popping for any other kind would close its
    // parent too early.
    auto popNode = [this, kind] {
        if (kind == NodeElement && !m_nodes.isEmpty())
            noteComplete(m_nodes.pop());
    };

    if (m_inStyle && localName == QLatin1String("style")) {
        m_inStyle = false;
        popNode();
        return true;
    }
    // Without this reset, shapes after the clip path would be added to it instead of being drawn.
    if (m_style && localName == QLatin1String("clipPath")) {
        m_style = nullptr;
        popNode();
        return true;
    }
    // Reached at the end of a nested tspan as well as of the text itself; popFormat keeps the last
    // format, so the extra call is harmless.
    if (!m_nodes.isEmpty() && m_nodes.top()->type() == QtSvgNode::TEXT)
        static_cast<QtSvgText*>(m_nodes.top())->popFormat();
    popNode();
    return true;
}

// Answers beforehand whether characters would use a string. Both make the same tests in the same
// order and must be changed together.
bool QtSvgHandler::takesCharacters() const
{
    if (m_skippedDepth > 0)
        return false;
    if (m_inStyle)
        return true;
    if (m_skipNodes.isEmpty() || m_skipNodes.top() == UnknownElement)
        return false;
    return !m_nodes.isEmpty() && m_nodes.top()->type() == QtSvgNode::TEXT;
}

bool QtSvgHandler::characters(const QString& str)
{
    if (m_skippedDepth > 0)
        return true;
    // Comes before the test of the element kind because style content belongs to the selector, not
    // to a node.
    if (m_inStyle) {
        m_selector->addStyleSheet(str);
        return true;
    }
    if (m_skipNodes.isEmpty() || m_skipNodes.top() == UnknownElement)
        return true;
    if (!m_nodes.isEmpty() && m_nodes.top()->type() == QtSvgNode::TEXT)
        static_cast<QtSvgText*>(m_nodes.top())->insertText(str);
    return true;
}

bool QtSvgHandler::processingInstruction(const QString& target, const QString& data)
{
    if (target != QLatin1String("xml-stylesheet"))
        return true;

    // The inverted greediness ends the match at the first closing quote. For type="text/css"
    // href="a.css" it captures text/css; a greedy match would run on to the last quote.
    static const QRegularExpression typeRx(QStringLiteral("type=\"(.+)\""),
                                           QRegularExpression::InvertedGreedinessOption);
    bool isCss = false;
    auto matches = typeRx.globalMatch(data);
    while (matches.hasNext()) {
        if (matches.next().captured(1).toLower() == QLatin1String("text/css")) {
            isCss = true;
            break;
        }
    }
    if (!isCss)
        return true;

    static const QRegularExpression hrefRx(QStringLiteral("href=\"(.+)\""),
                                           QRegularExpression::InvertedGreedinessOption);
    const QString href = hrefRx.match(data).captured(1);
    // A style sheet is read from disk only if the handler was told that local files are allowed. A
    // refused, missing or unreadable file leaves the document without those rules, and parsing
    // goes on.
    if (!m_localFilesAllowed) {
        qCWarning(lcSvg, "QtSvgHandler: style sheet \"%s\" not read: this document may not read local files",
                  qPrintable(href));
        return true;
    }
    QFile file(href);
    if (!file.exists() || !file.open(QFile::ReadOnly | QFile::Text))
        return true;
    m_selector->addStyleSheet(QString::fromUtf8(file.readAll()));
    return true;
}

QString QtSvgHandler::errorString() const
{
    // A generic text stands in when no specific error was recorded.
    return m_error.isEmpty() ? QStringLiteral("error") : m_error;
}

bool QtSvgHandler::fatalError(const QXmlParseException& exception)
{
    // Only logged: m_error is not set here, so errorString does not carry this message.
    qCWarning(lcSvg, "Fatal error on line %i, column %i: %s", exception.lineNumber(), exception.columnNumber(),
              qPrintable(exception.message()));
    return true;
}
