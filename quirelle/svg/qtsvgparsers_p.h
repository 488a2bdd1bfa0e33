#ifndef QTSVGPARSERS_P_H
#define QTSVGPARSERS_P_H

// Attribute parsers and element builders of the SVG handler.

#include "qtsvghandler.h"

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QTransform>
#include <QXmlAttributes>

class QtSvgNode;
class QtSvgFont;
class QtSvgGradientStyle;
class QtSvgStyleProperty;
class QtSvgStyleSelector;
namespace QCss {
struct Declaration;
}

// Colours, transforms, gradients, declarations, fonts.
QUIRELLE_EXPORT bool constructColor(const QString& colorStr, const QString& opacity, QColor& color,
                                    QtSvgHandler* handler);
QUIRELLE_EXPORT QTransform parseTransformationMatrix(const QString& value);
void parseTransform(QtSvgNode* node, const QXmlAttributes& attributes, QtSvgHandler* handler);
void parseBaseGradient(QtSvgNode* node, const QXmlAttributes& attributes, QtSvgGradientStyle* gradProp,
                       QtSvgHandler* handler);
QUIRELLE_EXPORT void parseCSStoXMLAttrs(QString css, QXmlAttributes* attributes);
QUIRELLE_EXPORT QString idFromUrl(const QString& url);
QUIRELLE_EXPORT bool parseQFont(const QXmlAttributes& attributes, QFont& font, QtSvgHandler* handler);
void createSvgGlyph(QtSvgFont* font, const QXmlAttributes& attributes);

// Lengths and shapes.
QUIRELLE_EXPORT qreal parseLength(const QString& str, QtSvgHandler::LengthType& type, QtSvgHandler* handler);
// The length in user units: points, millimetres, centimetres and inches
// converted at 90 user units per inch.
qreal convertToPixels(qreal len, QtSvgHandler::LengthType type);
QRectF parseRectNode(const QXmlAttributes& attributes, QtSvgHandler* handler, qreal* rxPercent,
                     qreal* ryPercent);
QRectF parseCircleNode(const QXmlAttributes& attributes, QtSvgHandler* handler);
QRectF parseEllipseNode(const QXmlAttributes& attributes, QtSvgHandler* handler);
QPolygonF parsePolygonNode(const QXmlAttributes& attributes, QtSvgHandler* handler);
QPainterPath parsePath(const QXmlAttributes& attributes);
// A double as an int, clamped to the int range (NaN gives 0).
int svgToInt(qreal value);

// Presentation attributes and CSS.
void parseCoreNode(QtSvgNode* node, const QXmlAttributes& attributes);
// Appends the declarations that have exactly one value as attributes.
void appendDeclarations(const QVector<QCss::Declaration>& declarations, QXmlAttributes* attributes);
void cssStyleLookup(QtSvgNode* node, QtSvgHandler* handler, QtSvgStyleSelector* selector);
void parseStyle(QtSvgNode* node, const QXmlAttributes& attributes, QtSvgHandler* handler);
void parseDefaultTextStyle(QtSvgNode* node, const QXmlAttributes& attributes, bool initial,
                           QtSvgHandler* handler);

// Builders, as the handler's element tables hold them.
using QtSvgNodeFactory = QtSvgNode* (*)(QtSvgNode*, const QXmlAttributes&, QtSvgHandler*);
using QtSvgUtilFactory = bool (*)(QtSvgNode*, const QXmlAttributes&, QtSvgHandler*);
using QtSvgStyleFactory = QtSvgStyleProperty* (*)(QtSvgNode*, const QXmlAttributes&, QtSvgHandler*);
using QtSvgStyleUtilFactory = bool (*)(QtSvgStyleProperty*, const QXmlAttributes&, QtSvgHandler*);

QtSvgNode* createSvgNode(QtSvgNode* parent, const QXmlAttributes& attributes, QtSvgHandler* handler);
QtSvgNode* createGNode(QtSvgNode* parent, const QXmlAttributes& attributes, QtSvgHandler* handler);
QtSvgNode* createDefsNode(QtSvgNode* parent, const QXmlAttributes& attributes, QtSvgHandler* handler);
QtSvgNode* createAnchorNode(QtSvgNode* parent, const QXmlAttributes& attributes, QtSvgHandler* handler);
QtSvgNode* createSwitchNode(QtSvgNode* parent, const QXmlAttributes& attributes, QtSvgHandler* handler);

QtSvgNode* createAnimationNode(QtSvgNode* parent, const QXmlAttributes& attributes, QtSvgHandler* handler);
QtSvgNode* createCircleNode(QtSvgNode* parent, const QXmlAttributes& attributes, QtSvgHandler* handler);
QtSvgNode* createEllipseNode(QtSvgNode* parent, const QXmlAttributes& attributes, QtSvgHandler* handler);
QtSvgNode* createImageNode(QtSvgNode* parent, const QXmlAttributes& attributes, QtSvgHandler* handler);
QtSvgNode* createLineNode(QtSvgNode* parent, const QXmlAttributes& attributes, QtSvgHandler* handler);
QtSvgNode* createPathNode(QtSvgNode* parent, const QXmlAttributes& attributes, QtSvgHandler* handler);
QtSvgNode* createPolygonNode(QtSvgNode* parent, const QXmlAttributes& attributes, QtSvgHandler* handler);
QtSvgNode* createPolylineNode(QtSvgNode* parent, const QXmlAttributes& attributes, QtSvgHandler* handler);
QtSvgNode* createRectNode(QtSvgNode* parent, const QXmlAttributes& attributes, QtSvgHandler* handler);
QtSvgNode* createTextNode(QtSvgNode* parent, const QXmlAttributes& attributes, QtSvgHandler* handler);
QtSvgNode* createTextAreaNode(QtSvgNode* parent, const QXmlAttributes& attributes, QtSvgHandler* handler);
QtSvgNode* createUseNode(QtSvgNode* parent, const QXmlAttributes& attributes, QtSvgHandler* handler);
QtSvgNode* createVideoNode(QtSvgNode* parent, const QXmlAttributes& attributes, QtSvgHandler* handler);

bool parseNoOpNode(QtSvgNode* parent, const QXmlAttributes& attributes, QtSvgHandler* handler);
bool parseAnimateColorNode(QtSvgNode* parent, const QXmlAttributes& attributes, QtSvgHandler* handler);
bool parseAnimateTransformNode(QtSvgNode* parent, const QXmlAttributes& attributes, QtSvgHandler* handler);
bool parseStyleNode(QtSvgNode* parent, const QXmlAttributes& attributes, QtSvgHandler* handler);
bool parseTspanNode(QtSvgNode* parent, const QXmlAttributes& attributes, QtSvgHandler* handler);

QtSvgStyleProperty* createLinearGradientNode(QtSvgNode* parent, const QXmlAttributes& attributes,
                                             QtSvgHandler* handler);
QtSvgStyleProperty* createRadialGradientNode(QtSvgNode* parent, const QXmlAttributes& attributes,
                                             QtSvgHandler* handler);
QtSvgStyleProperty* createFontNode(QtSvgNode* parent, const QXmlAttributes& attributes, QtSvgHandler* handler);
QtSvgStyleProperty* createSolidColorNode(QtSvgNode* parent, const QXmlAttributes& attributes,
                                         QtSvgHandler* handler);
QtSvgStyleProperty* createClipPathNode(QtSvgNode* parent, const QXmlAttributes& attributes,
                                       QtSvgHandler* handler);

bool parseStopNode(QtSvgStyleProperty* parent, const QXmlAttributes& attributes, QtSvgHandler* handler);
bool parseFontFaceNode(QtSvgStyleProperty* parent, const QXmlAttributes& attributes, QtSvgHandler* handler);
bool parseFontFaceNameNode(QtSvgStyleProperty* parent, const QXmlAttributes& attributes,
                           QtSvgHandler* handler);
bool parseStyleUtilNoOpNode(QtSvgStyleProperty* parent, const QXmlAttributes& attributes,
                            QtSvgHandler* handler);
bool parseGlyphNode(QtSvgStyleProperty* parent, const QXmlAttributes& attributes, QtSvgHandler* handler);
bool parsePathNodeInClipPath(QtSvgStyleProperty* parent, const QXmlAttributes& attributes,
                             QtSvgHandler* handler);
bool parseCircleNodeInClipPath(QtSvgStyleProperty* parent, const QXmlAttributes& attributes,
                               QtSvgHandler* handler);
bool parseEllipseNodeInClipPath(QtSvgStyleProperty* parent, const QXmlAttributes& attributes,
                                QtSvgHandler* handler);
bool parsePolygonNodeInClipPath(QtSvgStyleProperty* parent, const QXmlAttributes& attributes,
                                QtSvgHandler* handler);
bool parseRectNodeInClipPath(QtSvgStyleProperty* parent, const QXmlAttributes& attributes,
                             QtSvgHandler* handler);

#endif
