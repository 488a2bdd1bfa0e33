#include "qtsvghandler.h"

#include "qtsvggraphics_p.h"
#include "qtsvgparsers_p.h"
#include "qtsvgrenderer.h"
#include "qtsvgstyleselector_p.h"
#include "qtsvgtinydocument_p.h"

#include <QDebug>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace {

struct ElementTables {
    QHash<QString, QtSvgNodeFactory> group;
    QHash<QString, QtSvgNodeFactory> graphics;
    QHash<QString, QtSvgUtilFactory> util;
    QHash<QString, QtSvgStyleFactory> style;
    QHash<QString, QtSvgStyleUtilFactory> styleUtil;
};

ElementTables& tables()
{
    static ElementTables t;
    return t;
}

QString elementId(const QXmlAttributes& attributes)
{
    QString id = attributes.value(QStringLiteral("id"));
    if (id.isEmpty())
        id = attributes.value(QStringLiteral("xml:id"));
    return id;
}

} // namespace

void QtSvgHandler::initTables()
{
    ElementTables& t = tables();
    if (!t.group.isEmpty())
        return;

    t.group.insert(QStringLiteral("svg"), createSvgNode);
    t.group.insert(QStringLiteral("g"), createGNode);
    t.group.insert(QStringLiteral("defs"), createDefsNode);
    t.group.insert(QStringLiteral("a"), createAnchorNode);
    t.group.insert(QStringLiteral("switch"), createSwitchNode);

    t.graphics.insert(QStringLiteral("animation"), createAnimationNode);
    t.graphics.insert(QStringLiteral("circle"), createCircleNode);
    t.graphics.insert(QStringLiteral("ellipse"), createEllipseNode);
    t.graphics.insert(QStringLiteral("image"), createImageNode);
    t.graphics.insert(QStringLiteral("line"), createLineNode);
    t.graphics.insert(QStringLiteral("path"), createPathNode);
    t.graphics.insert(QStringLiteral("polygon"), createPolygonNode);
    t.graphics.insert(QStringLiteral("polyline"), createPolylineNode);
    t.graphics.insert(QStringLiteral("rect"), createRectNode);
    t.graphics.insert(QStringLiteral("text"), createTextNode);
    t.graphics.insert(QStringLiteral("textArea"), createTextAreaNode);
    t.graphics.insert(QStringLiteral("use"), createUseNode);
    t.graphics.insert(QStringLiteral("video"), createVideoNode);

    for (const char* name : {"animate", "animateMotion", "audio", "desc", "discard", "foreignObject", "handler",
                             "hkern", "metadata", "mpath", "prefetch", "script", "set", "tBreak", "title"})
        t.util.insert(QLatin1String(name), parseNoOpNode);
    t.util.insert(QStringLiteral("animateColor"), parseAnimateColorNode);
    t.util.insert(QStringLiteral("animateTransform"), parseAnimateTransformNode);
    t.util.insert(QStringLiteral("style"), parseStyleNode);
    t.util.insert(QStringLiteral("tspan"), parseTspanNode);

    t.style.insert(QStringLiteral("linearGradient"), createLinearGradientNode);
    t.style.insert(QStringLiteral("radialGradient"), createRadialGradientNode);
    t.style.insert(QStringLiteral("font"), createFontNode);
    t.style.insert(QStringLiteral("solidColor"), createSolidColorNode);
    t.style.insert(QStringLiteral("clipPath"), createClipPathNode);

    t.styleUtil.insert(QStringLiteral("font-face"), parseFontFaceNode);
    t.styleUtil.insert(QStringLiteral("font-face-name"), parseFontFaceNameNode);
    t.styleUtil.insert(QStringLiteral("font-face-src"), parseStyleUtilNoOpNode);
    t.styleUtil.insert(QStringLiteral("font-face-uri"), parseStyleUtilNoOpNode);
    t.styleUtil.insert(QStringLiteral("glyph"), parseGlyphNode);
    t.styleUtil.insert(QStringLiteral("missing-glyph"), parseGlyphNode);
    t.styleUtil.insert(QStringLiteral("stop"), parseStopNode);
    t.styleUtil.insert(QStringLiteral("path"), parsePathNodeInClipPath);
    t.styleUtil.insert(QStringLiteral("circle"), parseCircleNodeInClipPath);
    t.styleUtil.insert(QStringLiteral("ellipse"), parseEllipseNodeInClipPath);
    t.styleUtil.insert(QStringLiteral("polygon"), parsePolygonNodeInClipPath);
    t.styleUtil.insert(QStringLiteral("rect"), parseRectNodeInClipPath);

    defaultPen().setMiterLimit(4);
}

QtSvgHandler::QtSvgHandler(QtSvgRenderer* renderer) : m_selector(new QtSvgStyleSelector), m_renderer(renderer)
{
    initTables();
}

QtSvgHandler::~QtSvgHandler()
{
    delete m_selector;
}

void QtSvgHandler::pushColor(const QColor& color)
{
    m_colorStack.push(color);
    m_colorTagCount.push(1);
}

QColor QtSvgHandler::currentColor() const
{
    return m_colorStack.isEmpty() ? QColor(0, 0, 0, 255) : m_colorStack.top();
}

void QtSvgHandler::setAnimPeriod(int, int end)
{
    m_animEnd = qMax(end, m_animEnd);
}

void QtSvgHandler::attachNode(QtSvgNode* node, const QXmlAttributes& attributes)
{
    QtSvgNode* current = m_nodes.top();
    if (current->isStructureNode())
        static_cast<QtSvgStructureNode*>(current)->addChild(node, elementId(attributes));
    else
        m_doc->adoptOrphan(node);
}

void QtSvgHandler::startStructureElement(const QString& localName, const QXmlAttributes& attributes,
                                         CurrentNode* kind, bool* ok)
{
    m_style = nullptr;
    if (!m_doc) {
        // The rest of the system expects the document to be an svg element.
        if (localName != QLatin1String("svg")) {
            m_error = QStringLiteral("the root element is <%1>, not <svg>").arg(localName);
            qWarning("QtSvgHandler: %s", qPrintable(m_error));
            *ok = false;
            return;
        }
        QtSvgNode* node = tables().group.value(localName)(nullptr, attributes, this);
        m_doc = static_cast<QtSvgTinyDocument*>(node);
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
    QtSvgNode* node = tables().group.value(localName)(m_nodes.top(), attributes, this);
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
    if (!m_colorTagCount.isEmpty())
        ++m_colorTagCount.top();

    const int index = attributes.index(QStringLiteral("xml:space"));
    if (index == -1) {
        m_whitespaceMode.push(m_whitespaceMode.isEmpty() ? QtSvgText::Default : m_whitespaceMode.top());
    } else {
        const QString value = attributes.value(index);
        if (value == QLatin1String("preserve")) {
            m_whitespaceMode.push(QtSvgText::Preserve);
        } else {
            if (value != QLatin1String("default"))
                qWarning("\"%s\" is an invalid value for attribute xml:space. "
                         "Valid values are \"preserve\" and \"default\".",
                         qPrintable(value));
            m_whitespaceMode.push(QtSvgText::Default);
        }
    }

    const ElementTables& t = tables();
    CurrentNode kind = UnknownElement;
    QtSvgNode* node = nullptr;

    if (t.group.contains(localName)) {
        bool ok = true;
        startStructureElement(localName, attributes, &kind, &ok);
        if (!ok) {
            m_skipNodes.push(UnknownElement);
            return false;
        }
    } else if (!m_doc) {
        // Nothing to attach it to: skipped like an unknown element.
        if (t.graphics.contains(localName) || t.util.contains(localName) || t.style.contains(localName)
            || t.styleUtil.contains(localName))
            qWarning("QtSvgHandler: <%s> before the root element ignored", qPrintable(localName));
    } else if (QtSvgNodeFactory graphics = t.graphics.value(localName)) {
        if (m_style && m_style->type() == QtSvgStyleProperty::Clip) {
            if (QtSvgStyleUtilFactory shape = t.styleUtil.value(localName)) {
                if (!shape(m_style, attributes, this))
                    qWarning("Problem parsing %s", qPrintable(localName));
            }
            kind = NodelessElement;
        } else {
            m_style = nullptr;
            node = graphics(m_nodes.top(), attributes, this);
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
                if (node->type() == QtSvgNode::TEXT)
                    static_cast<QtSvgText*>(node)->setWhitespaceMode(
                        QtSvgText::WhitespaceMode(m_whitespaceMode.top()));
                m_nodes.push(node);
                kind = NodeElement;
            }
        }
    } else if (QtSvgUtilFactory util = t.util.value(localName)) {
        m_style = nullptr;
        if (!util(m_nodes.top(), attributes, this))
            qWarning("Problem parsing %s", qPrintable(localName));
        kind = NodelessElement;
    } else if (QtSvgStyleFactory style = t.style.value(localName)) {
        if (QtSvgStyleProperty* prop = style(m_nodes.top(), attributes, this)) {
            m_style = prop;
            m_nodes.top()->appendStyleProperty(prop, elementId(attributes), true);
        } else {
            qWarning("Couldn't parse node: %s", qPrintable(localName));
        }
        kind = NodelessElement;
    } else if (QtSvgStyleUtilFactory styleUtil = t.styleUtil.value(localName)) {
        if (m_style && !styleUtil(m_style, attributes, this))
            qWarning("Problem parsing %s", qPrintable(localName));
        kind = NodelessElement;
    }

    m_skipNodes.push(kind);
    return true;
}

bool QtSvgHandler::endElement(const QString&, const QString& localName, const QString&)
{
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

    if (kind == UnknownElement)
        return true;

    auto popNode = [this, kind] {
        if (kind == NodeElement && !m_nodes.isEmpty())
            m_nodes.pop();
    };

    if (m_inStyle && localName == QLatin1String("style")) {
        m_inStyle = false;
        popNode();
        return true;
    }
    if (m_style && localName == QLatin1String("clipPath")) {
        m_style = nullptr;
        popNode();
        return true;
    }
    if (!m_nodes.isEmpty() && m_nodes.top()->type() == QtSvgNode::TEXT)
        static_cast<QtSvgText*>(m_nodes.top())->popFormat();
    popNode();
    return true;
}

bool QtSvgHandler::characters(const QString& str)
{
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
    if (!m_localFilesAllowed) {
        qWarning("QtSvgHandler: style sheet \"%s\" not read: this document may not read local files",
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
    return m_error.isEmpty() ? QStringLiteral("error") : m_error;
}

bool QtSvgHandler::fatalError(const QXmlParseException& exception)
{
    qWarning("Fatal error on line %i, column %i: %s", exception.lineNumber(), exception.columnNumber(),
             qPrintable(exception.message()));
    return true;
}
