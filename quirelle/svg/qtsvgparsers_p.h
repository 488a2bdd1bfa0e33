/*
 * Declares the steps that turn the attributes of SVG elements into nodes, styles and geometry.
 * QtSvgStyleAttributes gathers the styling attributes of an element into an array indexed by name,
 * so that the colour, pen, font and text parsers need not search the attribute list for each one.
 * The builders further down follow four signatures, given by the factory aliases, so that a table
 * can hold them as plain function pointers. They take the parent first, then the attributes, then
 * the handler, which also goes along to the colour, length and font parsers.
 */
#ifndef QTSVGPARSERS_P_H
#define QTSVGPARSERS_P_H

// Attribute parsers and element builders of the SVG handler.

#include "quirelle/svg/qtsvghandler.h"

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QTransform>
#include "quirelle/svg/qtsvgxmlattributes_p.h"

// Only pointers to these classes appear below, so forward declarations are enough; a source file
// that uses their members has to include their headers.
class QtSvgNode;
class QtSvgFont;
class QtSvgGradientStyle;
class QtSvgStyleProperty;
class QtSvgStyleSelector;
namespace QCss {
struct Declaration;
}

// The styling attributes of one element, read in one pass. The first
// attribute of a name wins, as with QtSvgXmlAttributes::value; declarations of
// the style attribute come behind the element's own attributes.
class QtSvgStyleAttributes {
public:
    // Indexes into m_values, numbered from 0 without gaps. NameCount has to stay last: with 22
    // names before it, it is 22 and sizes the array, so a new name goes above it.
    enum Name {
        Color, ColorOpacity, Fill, FillOpacity, Stroke, StrokeDashArray, StrokeLineCap, StrokeLineJoin,
        StrokeMiterLimit, StrokeOpacity, StrokeWidth, FontFamily, FontSize, FontStyle, FontWeight, TextAnchor,
        Transform, Visibility, Opacity, ClipPath, Id, Style, NameCount
    };

    // Starts with nothing found. cssStyleLookup fills such an object through add, or passes it on
    // empty to set just the visibility.
    QtSvgStyleAttributes() = default;
    // Explicit, so that a QtSvgXmlAttributes does not convert unasked and the two overloads of
    // parseQFont, like those of parseStyle, stay distinct.
    explicit QtSvgStyleAttributes(const QtSvgXmlAttributes& attributes);
    // Adds one attribute unless one of that name was seen.
    void add(const QString& name, const QString& value);
    // Adds the declarations of the style attribute.
    void addStyleDeclarations();
    // Gives an empty string for a name that was not set, so callers test isEmpty. The reference
    // points into this object and shows later changes; take a copy to keep a value across
    // addStyleDeclarations. NameCount is not a valid index.
    const QString& value(Name name) const { return m_values[name]; }

private:
    static int nameOf(const QStringRef& name);
    void set(int name, const QString& value);

    QString m_values[NameCount];
    // Its 32 bits leave room for one per name as long as NameCount, now 22, does not exceed 32.
    quint32 m_found = 0;
};

// Colours, transforms, gradients, declarations, fonts.
QUIRELLE_AUTOTEST_EXPORT bool constructColor(const QString& colorStr, const QString& opacity, QColor& color,
                                    QtSvgHandler* handler);
QUIRELLE_AUTOTEST_EXPORT QTransform parseTransformationMatrix(const QString& value);
// Takes the transform as text, so that parseDefaultTextStyle can pass the one it read before the
// style declarations were added.
void parseTransform(QtSvgNode* node, const QString& transform, const QString& id);
void parseBaseGradient(QtSvgNode* node, const QtSvgXmlAttributes& attributes, QtSvgGradientStyle* gradProp,
                       QtSvgHandler* handler);
QUIRELLE_AUTOTEST_EXPORT void parseCSStoXMLAttrs(QString css, QtSvgXmlAttributes* attributes);
// Callers cut off the leading "url" first: for "url(#a)" they pass "(#a)".
QUIRELLE_AUTOTEST_EXPORT QString idFromUrl(const QString& url);
// The font is input and output: callers fill it with the inherited font first. The result tells
// them whether to store it; on false parseFont appends no font style.
QUIRELLE_AUTOTEST_EXPORT bool parseQFont(const QtSvgXmlAttributes& attributes, QFont& font, QtSvgHandler* handler);
bool parseQFont(const QtSvgStyleAttributes& attributes, QFont& font, QtSvgHandler* handler);

void createSvgGlyph(QtSvgFont* font, const QtSvgXmlAttributes& attributes);

// Lengths and shapes.
QUIRELLE_AUTOTEST_EXPORT qreal parseLength(const QString& str, QtSvgHandler::LengthType& type, QtSvgHandler* handler);
// The length in user units: points, millimetres, centimetres and inches
// converted at 90 user units per inch.
QUIRELLE_AUTOTEST_EXPORT qreal convertToPixels(qreal len, QtSvgHandler::LengthType type);
QRectF parseRectNode(const QtSvgXmlAttributes& attributes, QtSvgHandler* handler, qreal* rxPercent,
                     qreal* ryPercent);
QRectF parseCircleNode(const QtSvgXmlAttributes& attributes, QtSvgHandler* handler);
QRectF parseEllipseNode(const QtSvgXmlAttributes& attributes, QtSvgHandler* handler);
QPolygonF parsePolygonNode(const QtSvgXmlAttributes& attributes, QtSvgHandler* handler);
QPainterPath parsePath(const QtSvgXmlAttributes& attributes);
// A double as an int, clamped to the int range (NaN gives 0).
int svgToInt(qreal value);

// Presentation attributes and CSS.
void parseCoreNode(QtSvgNode* node, const QtSvgXmlAttributes& attributes);
// Appends the declarations that have exactly one value as attributes.
void appendDeclarations(const QVector<QCss::Declaration>& declarations, QtSvgXmlAttributes* attributes);
void cssStyleLookup(QtSvgNode* node, QtSvgHandler* handler, QtSvgStyleSelector* selector);
void parseStyle(QtSvgNode* node, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler);
// The node must be a QtSvgText, as it is cast without a check. With initial true the base format
// and the alignment of the text are set; with false the new format starts from the text's current
// top format.
void parseDefaultTextStyle(QtSvgNode* node, const QtSvgXmlAttributes& attributes, bool initial,
                           QtSvgHandler* handler);

// Builders, as the handler's element tables hold them.
using QtSvgNodeFactory = QtSvgNode* (*)(QtSvgNode*, const QtSvgXmlAttributes&, QtSvgHandler*);
using QtSvgUtilFactory = bool (*)(QtSvgNode*, const QtSvgXmlAttributes&, QtSvgHandler*);
using QtSvgStyleFactory = QtSvgStyleProperty* (*)(QtSvgNode*, const QtSvgXmlAttributes&, QtSvgHandler*);
using QtSvgStyleUtilFactory = bool (*)(QtSvgStyleProperty*, const QtSvgXmlAttributes&, QtSvgHandler*);

// The node builders match QtSvgNodeFactory; one whose parameters differ no longer converts to that
// pointer type.
QtSvgNode* createSvgNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler);
QtSvgNode* createGNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler);
QtSvgNode* createDefsNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler);
QtSvgNode* createAnchorNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler);
QtSvgNode* createSwitchNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler);

QtSvgNode* createAnimationNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler);
QtSvgNode* createCircleNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler);
QtSvgNode* createEllipseNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler);
QtSvgNode* createImageNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler);
QtSvgNode* createLineNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler);
QtSvgNode* createPathNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler);
QtSvgNode* createPolygonNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler);
QtSvgNode* createPolylineNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler);
QtSvgNode* createRectNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler);
QtSvgNode* createTextNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler);
QtSvgNode* createTextAreaNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler);
QtSvgNode* createUseNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler);
QtSvgNode* createVideoNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler);

// These match QtSvgUtilFactory and report a bool, as they hand back no node.
bool parseNoOpNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler);
bool parseAnimateColorNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler);
bool parseAnimateTransformNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler);
bool parseStyleNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler);
bool parseTspanNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler);

// These match QtSvgStyleFactory: the result is a style property, although the parent is still a
// node.
QtSvgStyleProperty* createLinearGradientNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes,
                                             QtSvgHandler* handler);
QtSvgStyleProperty* createRadialGradientNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes,
                                             QtSvgHandler* handler);
QtSvgStyleProperty* createFontNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler);
QtSvgStyleProperty* createSolidColorNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes,
                                         QtSvgHandler* handler);
QtSvgStyleProperty* createClipPathNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes,
                                       QtSvgHandler* handler);

// From here on the parent is a style property, as QtSvgStyleUtilFactory requires.
bool parseStopNode(QtSvgStyleProperty* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler);
bool parseFontFaceNode(QtSvgStyleProperty* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler);
bool parseFontFaceNameNode(QtSvgStyleProperty* parent, const QtSvgXmlAttributes& attributes,
                           QtSvgHandler* handler);
bool parseStyleUtilNoOpNode(QtSvgStyleProperty* parent, const QtSvgXmlAttributes& attributes,
                            QtSvgHandler* handler);
bool parseGlyphNode(QtSvgStyleProperty* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler);
// Shapes inside a clip path need builders of their own, because the node builders above take a
// QtSvgNode as parent and cannot accept a style property.
bool parsePathNodeInClipPath(QtSvgStyleProperty* parent, const QtSvgXmlAttributes& attributes,
                             QtSvgHandler* handler);
bool parseCircleNodeInClipPath(QtSvgStyleProperty* parent, const QtSvgXmlAttributes& attributes,
                               QtSvgHandler* handler);
bool parseEllipseNodeInClipPath(QtSvgStyleProperty* parent, const QtSvgXmlAttributes& attributes,
                                QtSvgHandler* handler);
bool parsePolygonNodeInClipPath(QtSvgStyleProperty* parent, const QtSvgXmlAttributes& attributes,
                                QtSvgHandler* handler);
bool parseRectNodeInClipPath(QtSvgStyleProperty* parent, const QtSvgXmlAttributes& attributes,
                             QtSvgHandler* handler);

#endif
