#ifndef QTSVGHANDLER_H
#define QTSVGHANDLER_H

#include "quirelle/quirelle_global.h"
#include "quirelle/svg/qtsvgrefcounted_p.h"

#include <QColor>
#include <QHash>
#include <QPainterPath>
#include <QStack>
#include <QString>
#include <QXmlDefaultHandler>

class QtSvgNode;
class QtSvgTinyDocument;
class QtSvgRenderer;
class QtSvgStyleProperty;
class QtSvgStyleSelector;
class QtSvgXmlAttributes;
class RWAbstractFontProvider;

// The SAX handler that builds the node tree of one document. One handler
// serves one parse; it never stops a parse for content it cannot use, but
// skips it with a warning.
class QUIRELLE_EXPORT QtSvgHandler : public QXmlDefaultHandler {
public:
    enum LengthType { PERCENT, PX, PC, PT, MM, CM, IN };
    enum CurrentNode { UnknownElement, NodeElement, NodelessElement };

    // The number at the very start of the text (no white space skipped);
    // 0 when the text does not start with one. Independent of the locale.
    static qreal toDouble(const QString& str);
    // Appends SVG path data to path. False when an unknown command letter
    // carries numbers; what was appended before it stays.
    static bool parsePathDataFast(const QString& data, QPainterPath& path);

    explicit QtSvgHandler(QtSvgRenderer* renderer = nullptr);
    ~QtSvgHandler() override;

    // Must be called before the parse.
    void setFontProvider(RWAbstractFontProvider* provider) { m_fontProvider = provider; }
    // Whether xml-stylesheet files and image files may be read. Off by
    // default; data: images are always read.
    void setLocalFilesAllowed(bool allowed) { m_localFilesAllowed = allowed; }
    bool localFilesAllowed() const { return m_localFilesAllowed; }

    // The document built; it belongs to whoever takes it.
    QtSvgTinyDocument* document() const { return m_doc; }
    LengthType defaultCoordinateSystem() const { return m_defaultCoords; }
    void setDefaultCoordinateSystem(LengthType type) { m_defaultCoords = type; }
    void pushColor(const QColor& color);
    QColor currentColor() const;
    void setInStyle(bool b) { m_inStyle = b; }
    bool inStyle() const { return m_inStyle; }
    QtSvgStyleSelector* selector() const { return m_selector; }
    // Nodes that uses may add to a drawing, counting every node a use draws
    // again, a path by its segments and a text by its characters: uses of
    // uses multiply, and a small document could otherwise take hours to draw.
    static constexpr qint64 MaximumUsedNodes = 1000000;
    // Levels of nodes, those drawn through uses included. Drawing, bounds and
    // destruction recurse once per level; deeper elements are skipped.
    static constexpr int MaximumNesting = 1000;
    // What a use of link would draw, or why it is refused; link must be
    // complete.
    struct Drawn {
        qint64 nodes = 1;
        int levels = 1;
    };
    enum UseVerdict { UseAdmitted, UseTooCostly, UseTooDeep };
    UseVerdict admitUse(const QtSvgNode* link, Drawn* drawn);
    void setDrawn(const QtSvgNode* node, const Drawn& drawn) { m_drawn.insert(node, drawn); }

    void setAnimPeriod(int begin, int end);
    int animationDuration() const { return m_animEnd; }

    bool startElement(const QString& namespaceURI, const QString& localName, const QString& qName,
                      const QXmlAttributes& attributes) override;
    // The same for attributes read without QXmlAttributes.
    bool startElement(const QString& localName, const QtSvgXmlAttributes& attributes);
    bool endElement(const QString& namespaceURI, const QString& localName, const QString& qName) override;
    bool characters(const QString& str) override;
    // Whether character data would be used now: style sheet or text.
    bool takesCharacters() const;
    bool processingInstruction(const QString& target, const QString& data) override;
    QString errorString() const override;
    bool fatalError(const QXmlParseException& exception) override;

private:
    Q_DISABLE_COPY(QtSvgHandler)
    static void initTables();
    // Hangs a new node under the current one, or gives it to the document
    // when the current node cannot hold children.
    void attachNode(QtSvgNode* node, const QtSvgXmlAttributes& attributes);
    // Records what a structure node draws once its end tag is read.
    void noteComplete(const QtSvgNode* node);
    void startStructureElement(const QString& localName, const QtSvgXmlAttributes& attributes,
                               CurrentNode* kind, bool* ok);

    QtSvgTinyDocument* m_doc = nullptr;
    QStack<QtSvgNode*> m_nodes;
    QStack<CurrentNode> m_skipNodes;
    QStack<int> m_whitespaceMode;
    QtSvgRefCounter<QtSvgStyleProperty> m_style;
    LengthType m_defaultCoords = PX;
    QStack<QColor> m_colorStack;
    QStack<int> m_colorTagCount;
    bool m_inStyle = false;
    QtSvgStyleSelector* m_selector;
    int m_animEnd = 0;
    QtSvgRenderer* m_renderer;
    RWAbstractFontProvider* m_fontProvider = nullptr;
    bool m_localFilesAllowed = false;
    QString m_error;
    // What a complete node or a use draws, where more than a single node.
    QHash<const QtSvgNode*, Drawn> m_drawn;
    qint64 m_usedNodes = 0;
    // Open elements below the nesting limit, skipped with all they hold.
    int m_skippedDepth = 0;
    bool m_nestingWarned = false;
};

#endif
