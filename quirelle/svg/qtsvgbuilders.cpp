// Builders of the structure, graphics, utility, style and animation elements.

#include "quirelle/svg/qtsvggraphics_p.h"
#include "quirelle/svg/qtsvgnumbers_p.h"
#include "quirelle/svg/qtsvgparsers_p.h"
#include "quirelle/svg/qtsvgstyleselector_p.h"
#include "quirelle/svg/qtsvgtinydocument_p.h"
#include "quirelle/report/rwresourceguard.h"
#include "quirelle/report/rwlogging.h"

#include <QDebug>
#include <QFileInfo>
#include <QGradient>
#include <QImage>

namespace {

qreal attrNumber(const QtSvgXmlAttributes& attributes, const char* name)
{
    return QtSvgHandler::toDouble(attributes.value(QLatin1String(name)));
}

// Reads the number and its unit with parseLength, then scales it with convertToPixels: "2in" gives
// 180. A percentage is not resolved against a parent size, so "50%" comes back as 50.
qreal attrLength(const QtSvgXmlAttributes& attributes, const char* name, QtSvgHandler* handler)
{
    QtSvgHandler::LengthType type;
    const qreal len = parseLength(attributes.value(QLatin1String(name)), type, handler);
    return convertToPixels(len, type);
}

// Climbs the parent chain from node, starting with node itself, until it meets candidate or runs
// out of parents. A null node gives false. createUseNode relies on it to keep the drawn tree free
// of cycles.
bool isAncestorOrSelf(const QtSvgNode* candidate, const QtSvgNode* node)
{
    for (; node; node = node->parent()) {
        if (node == candidate)
            return true;
    }
    return false;
}

// A clock value in milliseconds: "ms" or "s" suffix, seconds without one.
int parseClockValue(const QString& instr)
{
    QString str = instr.trimmed();
    qreal unit = 1000;
    // "ms" has to be tested before "s", because "250ms" also ends in "s" and would otherwise be
    // cut to "250m" and scaled as seconds. Worked values: "250ms" gives 250, "1.5s" gives 1500 and
    // a bare "2" gives 2000.
    if (str.endsWith(QLatin1String("ms"))) {
        str.chop(2);
        unit = 1;
    } else if (str.endsWith(QLatin1String("s"))) {
        str.chop(1);
    }
    return svgToInt(QtSvgHandler::toDouble(str) * unit);
}

// -1 is the marker for endless repetition; other text is taken as a number and may be fractional.
qreal parseRepeatCount(const QString& text)
{
    if (text == QLatin1String("indefinite"))
        return -1;
    return QtSvgHandler::toDouble(text);
}

// Turns a list of key values into one flat array in which short groups are filled with zeros to
// three numbers, so that "10;20,5" becomes 10, 0, 0, 20, 5, 0. Empty text still adds one group of
// three zeros, which is how a missing "from" in parseAnimateTransformNode becomes a start at zero.
void appendKeyValues(const QString& text, QVector<qreal>* keys)
{
    const QChar* s = text.constData();
    while (true) {
        QVector<qreal> numbers = svgParseNumbersList(s);
        while (numbers.size() < 3)
            numbers.append(0);
        *keys += numbers;
        if (s->isNull())
            break;
        // Steps over the character that stopped the number parser, normally the ";" between
        // groups. The null test above has to come first, or the pointer would run past the end of
        // the string.
        ++s;
    }
}

// The type tag is checked before the static_cast, so a null property or one of another kind gives
// null instead of a wrongly typed pointer. The font element parsers use that null to turn down
// misplaced elements.
QtSvgFontStyle* fontStyleOf(QtSvgStyleProperty* prop)
{
    return prop && prop->type() == QtSvgStyleProperty::Font ? static_cast<QtSvgFontStyle*>(prop) : nullptr;
}

// Same tag check for clip styles; the InClipPath functions call it before they parse a shape.
QtSvgClipStyle* clipStyleOf(QtSvgStyleProperty* prop)
{
    return prop && prop->type() == QtSvgStyleProperty::Clip ? static_cast<QtSvgClipStyle*>(prop) : nullptr;
}

// Registers a page font under its family unless that family is known already.
void registerFontFamily(QtSvgFontStyle* style)
{
    QtSvgFont* font = style->svgFont();
    const QString family = font->familyName();
    // The first font of a family stays in place, since a family the document already knows is not
    // added again. Fonts with no name yet are skipped here, which is why the font-face parsers
    // call this function again after they set a name.
    if (!family.isEmpty() && style->doc() && !style->doc()->svgFont(family))
        QtSvgTinyDocument::addSvgFont(font);
}

} // namespace

// Splits a length into its number, which is returned, and its unit, which goes out through type.
// Nothing is scaled here: "12mm" returns 12 with type MM, and the caller decides whether to pass
// both to convertToPixels.
qreal parseLength(const QString& str, QtSvgHandler::LengthType& type, QtSvgHandler* handler)
{
    QString numStr = str.trimmed();
    static const struct {
        const char* suffix;
        QtSvgHandler::LengthType type;
    } units[] = {{"%", QtSvgHandler::PERCENT}, {"px", QtSvgHandler::PX}, {"pc", QtSvgHandler::PC},
                 {"pt", QtSvgHandler::PT}, {"mm", QtSvgHandler::MM}, {"cm", QtSvgHandler::CM},
                 {"in", QtSvgHandler::IN}};
    // The fallback unit is set before the suffix scan, so it survives only when no suffix matches.
    // It comes from the handler, whose default createSvgNode changes once the root is read;
    // without a handler it is pixels.
    type = handler ? handler->defaultCoordinateSystem() : QtSvgHandler::PX;
    for (const auto& unit : units) {
        if (numStr.endsWith(QLatin1String(unit.suffix))) {
            numStr.chop(int(qstrlen(unit.suffix)));
            type = unit.type;
            break;
        }
    }
    return QtSvgHandler::toDouble(numStr);
}

// The factors share a scale of 90 pixels to the inch: a point is 90 / 72 = 1.25 and a millimetre
// is 90 / 25.4, about 3.543307. Pixels and percentages pass through unchanged, so a caller that
// accepts percentages must check the type itself.
qreal convertToPixels(qreal len, QtSvgHandler::LengthType type)
{
    switch (type) {
    case QtSvgHandler::PT:
        return len * 1.25;
    case QtSvgHandler::MM:
        return len * 3.543307;
    case QtSvgHandler::CM:
        return len * 35.43307;
    case QtSvgHandler::IN:
        return len * 90;
    default:
        return len;
    }
}

// Returns the rectangle in pixels but the corner radii as percentages of half the side, the form
// Qt::RelativeSize expects. With width 200, height 50, rx 20 and no ry, both radii become 20,
// giving 100 * 20 / 100 = 20 percent across and 100 * 20 / 25 = 80 percent down. A side of zero
// length gives 0 percent, which avoids a division by zero.
QRectF parseRectNode(const QtSvgXmlAttributes& attributes, QtSvgHandler* handler, qreal* rxPercent,
                     qreal* ryPercent)
{
    const qreal nx = attrNumber(attributes, "x");
    const qreal ny = attrNumber(attributes, "y");
    qreal nrx = attrNumber(attributes, "rx");
    qreal nry = attrNumber(attributes, "ry");
    const qreal nwidth = attrLength(attributes, "width", handler);
    const qreal nheight = attrLength(attributes, "height", handler);

    // A radius larger than half its side is cut back, so that opposite corners meet in the middle
    // at most. A width of 30 with rx 40 gives 15.
    if (nrx > nwidth / 2)
        nrx = nwidth / 2;
    if (nry > nheight / 2)
        nry = nheight / 2;
    // A radius that is zero or not given takes the value of the other one, so a single rx or ry
    // yields round corners. Corners stay square only when both are zero.
    if (nrx == 0 && nry != 0)
        nrx = nry;
    else if (nry == 0 && nrx != 0)
        nry = nrx;

    *rxPercent = nwidth / 2 != 0 ? 100 * nrx / (nwidth / 2) : 0;
    *ryPercent = nheight / 2 != 0 ? 100 * nry / (nheight / 2) : 0;
    return QRectF(nx, ny, nwidth, nheight);
}

// Gives the bounding box that Qt's ellipse calls take instead of a centre and radius: cx 50, cy 40
// and r 10 become the rectangle at 40, 30 with sides of 20. Both the drawn circle and the one
// inside a clipPath are built from it.
QRectF parseCircleNode(const QtSvgXmlAttributes& attributes, QtSvgHandler*)
{
    const qreal cx = attrNumber(attributes, "cx");
    const qreal cy = attrNumber(attributes, "cy");
    const qreal r = attrNumber(attributes, "r");
    return QRectF(cx - r, cy - r, 2 * r, 2 * r);
}

QRectF parseEllipseNode(const QtSvgXmlAttributes& attributes, QtSvgHandler*)
{
    const qreal cx = attrNumber(attributes, "cx");
    const qreal cy = attrNumber(attributes, "cy");
    const qreal rx = attrNumber(attributes, "rx");
    const qreal ry = attrNumber(attributes, "ry");
    return QRectF(cx - rx, cy - ry, 2 * rx, 2 * ry);
}

// Pairs up the flat number list, and serves polygons, polylines and clip polygons alike. The
// integer division drops an unpaired last number, so seven numbers give three points and the loop
// never reads beyond the list.
QPolygonF parsePolygonNode(const QtSvgXmlAttributes& attributes, QtSvgHandler*)
{
    const QString pointsStr = attributes.value(QStringLiteral("points"));
    const QChar* s = pointsStr.constData();
    const QVector<qreal> points = svgParseNumbersList(s);
    QPolygonF poly(points.count() / 2);
    for (int i = 0; i < poly.size(); ++i)
        poly[i] = QPointF(points.at(2 * i), points.at(2 * i + 1));
    return poly;
}

QPainterPath parsePath(const QtSvgXmlAttributes& attributes)
{
    QPainterPath qpath;
    // An absent rule counts as "nonzero" and has to be set explicitly, because a new QPainterPath
    // starts with the odd-even rule. A value that is neither keyword leaves that Qt default in
    // place.
    const QString fillRule = attributes.value(QStringLiteral("fill-rule"));
    if (fillRule.isEmpty() || fillRule == QLatin1String("nonzero"))
        qpath.setFillRule(Qt::WindingFill);
    else if (fillRule == QLatin1String("evenodd"))
        qpath.setFillRule(Qt::OddEvenFill);
    QtSvgHandler::parsePathDataFast(attributes.value(QStringLiteral("d")), qpath);
    return qpath;
}

// Builds the document root, so the parent argument is not used. Width and height are read first
// because they also serve as the fallback for the view box, and the handler's default unit is
// switched last.
QtSvgNode* createSvgNode(QtSvgNode*, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler)
{
    QtSvgTinyDocument* node = new QtSvgTinyDocument();
    const QString widthStr = attributes.value(QStringLiteral("width"));
    const QString heightStr = attributes.value(QStringLiteral("height"));
    const QString viewBoxStr = attributes.value(QStringLiteral("viewBox"));

    // The root's size keeps points as written, unlike other lengths.
    auto rootLength = [handler](const QString& text, bool* percent) {
        QtSvgHandler::LengthType type;
        qreal len = parseLength(text, type, handler);
        if (type == QtSvgHandler::IN || type == QtSvgHandler::CM || type == QtSvgHandler::MM)
            len = convertToPixels(len, type);
        *percent = type == QtSvgHandler::PERCENT;
        return len;
    };
    qreal width = 0;
    qreal height = 0;
    if (!widthStr.isEmpty()) {
        bool percent;
        width = rootLength(widthStr, &percent);
        node->setWidth(width, percent);
    }
    if (!heightStr.isEmpty()) {
        bool percent;
        height = rootLength(heightStr, &percent);
        node->setHeight(height, percent);
    }

    bool viewBoxSet = false;
    if (!viewBoxStr.isEmpty()) {
        // Spaces are tried first and commas only if that does not give exactly four parts. "0 0
        // 100 50" passes the first split, while "0,0,100,50" is a single part there and needs the
        // second.
        QStringList parts = viewBoxStr.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.count() != 4)
            parts = viewBoxStr.split(QLatin1Char(','), Qt::SkipEmptyParts);
        // Fewer than four numbers: no usable view box, as if absent.
        if (parts.count() >= 4) {
            // parseLength needs a place to report the unit, but the result is not used: view box
            // numbers are taken as written and are not scaled to pixels.
            QtSvgHandler::LengthType type;
            const qreal x = parseLength(parts.at(0).trimmed(), type, handler);
            const qreal y = parseLength(parts.at(1).trimmed(), type, handler);
            const qreal w = parseLength(parts.at(2).trimmed(), type, handler);
            const qreal h = parseLength(parts.at(3).trimmed(), type, handler);
            node->setViewBox(QRectF(x, y, w, h));
            viewBoxSet = true;
        } else {
            qCWarning(lcSvg, "QtSvgHandler: viewBox \"%s\" does not hold four numbers; ignored", qPrintable(viewBoxStr));
        }
    }
    // Without a usable viewBox the size itself becomes the coordinate system, so width 200 and
    // height 100 give the box 0, 0, 200, 100. If either one is missing or zero, no box is set.
    if (!viewBoxSet && width != 0 && height != 0)
        node->setViewBox(QRectF(0, 0, width, height));

    // This must stay after the root's lengths are parsed, since they still use the handler's
    // earlier default. From here on a length without a suffix counts as pixels.
    handler->setDefaultCoordinateSystem(QtSvgHandler::PX);
    return node;
}

QtSvgNode* createGNode(QtSvgNode* parent, const QtSvgXmlAttributes&, QtSvgHandler*)
{
    return new QtSvgG(parent);
}

QtSvgNode* createDefsNode(QtSvgNode* parent, const QtSvgXmlAttributes&, QtSvgHandler*)
{
    return new QtSvgDefs(parent);
}

QtSvgNode* createAnchorNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler*)
{
    return new QtSvgAnchor(parent, attributes.value(QStringLiteral("xlink:href")));
}

QtSvgNode* createSwitchNode(QtSvgNode* parent, const QtSvgXmlAttributes&, QtSvgHandler*)
{
    return new QtSvgSwitch(parent);
}

QtSvgNode* createAnimationNode(QtSvgNode*, const QtSvgXmlAttributes&, QtSvgHandler*)
{
    return nullptr;
}

QtSvgNode* createTextAreaNode(QtSvgNode*, const QtSvgXmlAttributes&, QtSvgHandler*)
{
    return nullptr;
}

QtSvgNode* createVideoNode(QtSvgNode*, const QtSvgXmlAttributes&, QtSvgHandler*)
{
    return nullptr;
}

QtSvgNode* createCircleNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler)
{
    return new QtSvgCircle(parent, parseCircleNode(attributes, handler));
}

QtSvgNode* createEllipseNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler)
{
    return new QtSvgEllipse(parent, parseEllipseNode(attributes, handler));
}

// Accepts either an inline base64 image or a file name, and both ways end in the shared null check
// before a node is made. A refused or unreadable image returns null, so no node with an empty
// picture is created.
QtSvgNode* createImageNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler)
{
    const qreal nx = attrNumber(attributes, "x");
    const qreal ny = attrNumber(attributes, "y");
    const qreal nwidth = attrLength(attributes, "width", handler);
    const qreal nheight = attrLength(attributes, "height", handler);
    const QString filename = attributes.value(QStringLiteral("xlink:href")).trimmed();

    QImage image;
    if (filename.startsWith(QLatin1String("data"))) {
        const int idx = filename.lastIndexOf(QLatin1String("base64,"));
        if (idx != -1) {
            // The offset of 7 is the length of "base64,", so decoding starts at the first
            // character of the payload.
            const QByteArray data = QByteArray::fromBase64(filename.midRef(idx + 7).toLatin1());
            // A few bytes of header can ask for gigabytes of pixels.
            QString reason;
            if (!RWResourceGuard::checkImageData(data, &reason)) {
                qCWarning(lcSvg, "QtSvgHandler: inline image not read: %s", qPrintable(reason));
                return nullptr;
            }
            image = QImage::fromData(data);
        } else {
            // The image stays null here, and the check after the branches turns that into a null
            // result.
            qCDebug(lcSvg, "QtSvgHandler::createImageNode: Unrecognized inline image format!");
        }
    } else if (!handler->localFilesAllowed()) {
        qCWarning(lcSvg, "QtSvgHandler: image \"%s\" not read: this document may not read local files",
                  qPrintable(filename));
        return nullptr;
    } else {
        // Opening the file is the last branch on purpose: it is reached only after the handler has
        // allowed local files for this document.
        image = QImage(filename);
    }

    if (image.isNull()) {
        qCDebug(lcSvg, "couldn't create image from \"%s\"", qPrintable(filename));
        return nullptr;
    }
    return new QtSvgImage(parent, image,
                          QRect(svgToInt(nx), svgToInt(ny), svgToInt(nwidth), svgToInt(nheight)));
}

QtSvgNode* createLineNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler*)
{
    return new QtSvgLine(parent, QLineF(attrNumber(attributes, "x1"), attrNumber(attributes, "y1"),
                                        attrNumber(attributes, "x2"), attrNumber(attributes, "y2")));
}

QtSvgNode* createPathNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler*)
{
    return new QtSvgPath(parent, parsePath(attributes));
}

QtSvgNode* createPolygonNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler)
{
    return new QtSvgPolygon(parent, parsePolygonNode(attributes, handler));
}

QtSvgNode* createPolylineNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler)
{
    return new QtSvgPolyline(parent, parsePolygonNode(attributes, handler));
}

QtSvgNode* createRectNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler)
{
    qreal rx = 0;
    qreal ry = 0;
    // The radii come back as percentages of half the sides, not as pixels, and QtSvgRect receives
    // them in that form.
    const QRectF bounds = parseRectNode(attributes, handler, &rx, &ry);
    return new QtSvgRect(parent, bounds, svgToInt(rx), svgToInt(ry));
}

QtSvgNode* createTextNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler)
{
    QtSvgHandler::LengthType type;
    const qreal nx = parseLength(attributes.value(QStringLiteral("x")), type, handler);
    const qreal ny = parseLength(attributes.value(QStringLiteral("y")), type, handler);
    return new QtSvgText(parent, QPointF(nx, ny));
}

// Checks run before anything is allocated: find the target, refuse a cycle, then ask the handler
// whether the extra drawing is within its limits. Each refusal logs a warning and returns null, so
// the rest of the document can still be read.
QtSvgNode* createUseNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler)
{
    // mid(1) removes the leading "#", turning "#star" into "star". The plain href is consulted
    // only when xlink:href leaves no id.
    QString linkId = attributes.value(QStringLiteral("xlink:href")).mid(1);
    if (linkId.isEmpty())
        linkId = attributes.value(QStringLiteral("href")).mid(1);

    QtSvgNode* link = nullptr;
    // The cast is valid only for structure nodes, hence the test. With a null parent or one of
    // another kind, link stays null and the use is reported as not found.
    if (parent && parent->isStructureNode())
        link = static_cast<QtSvgStructureNode*>(parent)->scopeNode(linkId);
    if (!link) {
        qCWarning(lcSvg, "link %s hasn't been detected!", qPrintable(linkId));
        return nullptr;
    }
    // A use inside the element it shows would draw itself without end.
    if (isAncestorOrSelf(link, parent)) {
        qCWarning(lcSvg, "QtSvgHandler: use of \"%s\" inside that element itself ignored", qPrintable(linkId));
        return nullptr;
    }

    QtSvgHandler::Drawn drawn;
    switch (handler->admitUse(link, &drawn)) {
    case QtSvgHandler::UseAdmitted:
        break;
    case QtSvgHandler::UseTooCostly:
        qCWarning(lcSvg, "QtSvgHandler: use of \"%s\" ignored: the document's uses would draw more than %lld nodes",
                 qPrintable(linkId), QtSvgHandler::MaximumUsedNodes);
        return nullptr;
    case QtSvgHandler::UseTooDeep:
        qCWarning(lcSvg, "QtSvgHandler: use of \"%s\" ignored: it would nest elements deeper than %d levels",
                 qPrintable(linkId), QtSvgHandler::MaximumNesting);
        return nullptr;
    }

    // Without x and y the offset keeps QPointF's default of 0, 0.
    QPointF pt;
    if (attributes.index(QStringLiteral("x")) != -1 || attributes.index(QStringLiteral("y")) != -1) {
        pt = QPointF(attrLength(attributes, "x", handler), attrLength(attributes, "y", handler));
    }
    QtSvgUse* use = new QtSvgUse(pt, parent, link);
    // Stores the figures admitUse filled in, now that the node they belong to exists. Only the
    // admitted case gets this far.
    handler->setDrawn(use, drawn);
    return use;
}

bool parseNoOpNode(QtSvgNode*, const QtSvgXmlAttributes&, QtSvgHandler*)
{
    return true;
}

bool parseStyleNode(QtSvgNode*, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler)
{
    // Only an explicit "text/css", in upper or lower case, switches the handler to style mode. A
    // style element with no type or another one is accepted without that switch.
    if (attributes.value(QStringLiteral("type")).toLower() == QLatin1String("text/css"))
        handler->setInStyle(true);
    return true;
}

bool parseTspanNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler)
{
    // Spans style the text that holds them; anywhere else they are ignored.
    if (!parent || parent->type() != QtSvgNode::TEXT)
        return false;
    // A span gets no node of its own: the style-sheet lookup and then the span's attributes are
    // both applied to the enclosing text node.
    cssStyleLookup(parent, handler, handler->selector());
    parseDefaultTextStyle(parent, attributes, false, handler);
    return true;
}

// Attaches a transform animation to the parent, which must not be null. The type is settled before
// the animation is allocated, so an unknown type can return false with nothing to release and the
// parent untouched.
bool parseAnimateTransformNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler)
{
    const QString typeStr = attributes.value(QStringLiteral("type"));
    const QString values = attributes.value(QStringLiteral("values"));

    QVector<qreal> keys;
    // A "values" list takes precedence over the from/to pair. From "0" to "90 50 50" gives the
    // keys 0, 0, 0, 90, 50, 50, one group of three for each end.
    if (!values.isEmpty()) {
        appendKeyValues(values, &keys);
    } else {
        appendKeyValues(attributes.value(QStringLiteral("from")), &keys);
        appendKeyValues(attributes.value(QStringLiteral("to")), &keys);
    }

    const int begin = parseClockValue(attributes.value(QStringLiteral("begin")));
    // "dur" is a length of time and not an end point, so it is added to the start: begin "1s" with
    // dur "500ms" ends at 1500.
    const int end = begin + parseClockValue(attributes.value(QStringLiteral("dur")));

    QtSvgAnimateTransform::TransformType type;
    if (typeStr == QLatin1String("translate"))
        type = QtSvgAnimateTransform::Translate;
    else if (typeStr == QLatin1String("scale"))
        type = QtSvgAnimateTransform::Scale;
    else if (typeStr == QLatin1String("rotate"))
        type = QtSvgAnimateTransform::Rotate;
    else if (typeStr == QLatin1String("skewX"))
        type = QtSvgAnimateTransform::SkewX;
    else if (typeStr == QLatin1String("skewY"))
        type = QtSvgAnimateTransform::SkewY;
    else
        return false;

    QtSvgAnimateTransform* anim = new QtSvgAnimateTransform(begin, end, 0);
    anim->setArgs(type, keys);
    anim->setFreeze(attributes.value(QStringLiteral("fill")) == QLatin1String("freeze"));
    anim->setRepeatCount(parseRepeatCount(attributes.value(QStringLiteral("repeatCount"))));
    parent->appendStyleProperty(anim, attributes.value(QStringLiteral("id")));
    // Two places need to know about the animation: the document is marked as animated, if there is
    // one, and the handler is given the time span.
    if (QtSvgTinyDocument* doc = parent->document())
        doc->setAnimated(true);
    handler->setAnimPeriod(begin, end);
    return true;
}

bool parseAnimateColorNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler)
{
    const QString values = attributes.value(QStringLiteral("values"));
    QList<QColor> colors;
    // The result of constructColor is not checked, so a part it cannot read still adds an entry
    // and the list keeps one colour per key.
    auto addColor = [&](const QString& text) {
        QColor color;
        constructColor(text, QString(), color, handler);
        colors.append(color);
    };
    if (!values.isEmpty()) {
        for (const QString& part : values.split(QLatin1Char(';')))
            addColor(part);
    } else {
        addColor(attributes.value(QStringLiteral("from")));
        addColor(attributes.value(QStringLiteral("to")));
    }

    const int begin = parseClockValue(attributes.value(QStringLiteral("begin")));
    const int end = begin + parseClockValue(attributes.value(QStringLiteral("dur")));

    QtSvgAnimateColor* anim = new QtSvgAnimateColor(begin, end, 0);
    // The flag tells fill animation apart from the rest: it is true only for attributeName "fill".
    anim->setArgs(attributes.value(QStringLiteral("attributeName")) == QLatin1String("fill"), colors);
    anim->setFreeze(attributes.value(QStringLiteral("fill")) == QLatin1String("freeze"));
    anim->setRepeatCount(parseRepeatCount(attributes.value(QStringLiteral("repeatCount"))));
    parent->appendStyleProperty(anim, attributes.value(QStringLiteral("id")));
    if (QtSvgTinyDocument* doc = parent->document())
        doc->setAnimated(true);
    handler->setAnimPeriod(begin, end);
    return true;
}

QtSvgStyleProperty* createLinearGradientNode(QtSvgNode* node, const QtSvgXmlAttributes& attributes,
                                             QtSvgHandler* handler)
{
    const qreal x1 = attrNumber(attributes, "x1");
    const qreal y1 = attrNumber(attributes, "y1");
    qreal x2 = attrNumber(attributes, "x2");
    qreal y2 = attrNumber(attributes, "y2");

    bool needsResolving = true;
    if (x2 == 0 && y2 == 0) {
        // The default runs along the diagonal of the bounding box.
        x2 = 1;
        y2 = 1;
    } else {
        // Coordinates count as fractions of the painted object's bounding box, to be resolved
        // later, unless the element asks for user space.
        needsResolving = attributes.value(QStringLiteral("gradientUnits")) != QLatin1String("userSpaceOnUse");
    }

    QtSvgGradientStyle* prop = new QtSvgGradientStyle(new QLinearGradient(x1, y1, x2, y2), needsResolving);
    parseBaseGradient(node, attributes, prop, handler);
    return prop;
}

QtSvgStyleProperty* createRadialGradientNode(QtSvgNode* node, const QtSvgXmlAttributes& attributes,
                                             QtSvgHandler* handler)
{
    // Tests for missing text and not for zero, so an explicit fx="0" is kept while an absent fx
    // follows cx. With cx 0.3 and no fx, the focal point lies at 0.3 as well.
    auto valueOr = [&attributes](const char* name, qreal fallback) {
        const QString text = attributes.value(QLatin1String(name));
        return text.isEmpty() ? fallback : QtSvgHandler::toDouble(text);
    };
    const qreal cx = valueOr("cx", 0.5);
    const qreal cy = valueOr("cy", 0.5);
    const qreal r = valueOr("r", 0.5);
    const qreal fx = valueOr("fx", cx);
    const qreal fy = valueOr("fy", cy);
    const bool needsResolving = attributes.value(QStringLiteral("gradientUnits")) != QLatin1String("userSpaceOnUse");

    QtSvgGradientStyle* prop = new QtSvgGradientStyle(new QRadialGradient(cx, cy, r, fx, fy), needsResolving);
    parseBaseGradient(node, attributes, prop, handler);
    return prop;
}

QtSvgStyleProperty* createFontNode(QtSvgNode* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler*)
{
    const qreal horizAdvX = attrNumber(attributes, "horiz-adv-x");
    const QString myId = attributes.value(QStringLiteral("id"));
    QtSvgTinyDocument* doc = parent ? parent->document() : nullptr;
    // The document is needed for the style and for registering the font, so this test comes before
    // the allocations.
    if (!doc)
        return nullptr;

    QtSvgFont* font = new QtSvgFont(horizAdvX, nullptr);
    // The element's id serves as the family name until a font-face or font-face-name child
    // supplies a real one.
    font->setFamilyName(myId);
    QtSvgFontStyle* style = new QtSvgFontStyle(font, doc);
    registerFontFamily(style);
    return style;
}

QtSvgStyleProperty* createSolidColorNode(QtSvgNode*, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler)
{
    // "solid-opacity" wins over the general "opacity". If the colour cannot be built, no style is
    // created at all.
    QString opacity = attributes.value(QStringLiteral("solid-opacity"));
    if (opacity.isEmpty())
        opacity = attributes.value(QStringLiteral("opacity"));
    QColor color;
    if (!constructColor(attributes.value(QStringLiteral("solid-color")), opacity, color, handler))
        return nullptr;
    return new QtSvgSolidColorStyle(color);
}

QtSvgStyleProperty* createClipPathNode(QtSvgNode*, const QtSvgXmlAttributes&, QtSvgHandler*)
{
    // The clip style starts without a path from here; the InClipPath functions below fill it in
    // when they receive it as their parent.
    return new QtSvgClipStyle();
}

bool parseStopNode(QtSvgStyleProperty* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler)
{
    if (!parent || parent->type() != QtSvgStyleProperty::Gradient)
        return false;
    QtSvgGradientStyle* style = static_cast<QtSvgGradientStyle*>(parent);

    // Stops are no nodes; style-sheet rules address them through a stand-in.
    QtSvgAnimation anim(nullptr);
    anim.setNodeId(attributes.elementId());
    anim.setXmlClass(attributes.value(QStringLiteral("class")));

    // Works on a copy because the incoming attributes are const. Declarations from the style
    // attribute and then from matching style-sheet rules are merged in, and offset, colour and
    // opacity are read from the merged set.
    QtSvgXmlAttributes attrs = attributes;
    const QString styleText = attributes.value(QStringLiteral("style"));
    if (!styleText.isEmpty())
        parseCSStoXMLAttrs(styleText, &attrs);
    appendDeclarations(handler->selector()->declarationsFor(&anim), &attrs);

    QtSvgHandler::LengthType type;
    qreal offset = parseLength(attrs.value(QStringLiteral("offset")), type, handler);
    // Qt places gradient stops between 0 and 1, so "50%" is divided down to 0.5, while a plain
    // "0.5" is used as it is.
    if (type == QtSvgHandler::PERCENT)
        offset /= 100.0;

    QColor color;
    const bool colorOK = constructColor(attrs.value(QStringLiteral("stop-color")),
                                        attrs.value(QStringLiteral("stop-opacity")), color, handler);
    // The stop is added even when its colour could not be determined, so its position is kept.
    // Such an offset is also noted with addResolve so that the colour can be settled later.
    style->qgradient()->setColorAt(offset, color);
    if (!colorOK)
        style->addResolve(offset);
    return true;
}

bool parseFontFaceNode(QtSvgStyleProperty* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler*)
{
    QtSvgFontStyle* style = fontStyleOf(parent);
    if (!style || !style->svgFont())
        return false;
    const QString name = attributes.value(QStringLiteral("font-family"));
    qreal unitsPerEm = attrNumber(attributes, "units-per-em");
    // A missing or zero units-per-em falls back to 1000, so the font does not end up with an em
    // size of zero.
    if (unitsPerEm == 0)
        unitsPerEm = 1000;
    if (!name.isEmpty())
        style->svgFont()->setFamilyName(name);
    style->svgFont()->setUnitsPerEm(unitsPerEm);
    // Registration is repeated here because a font without an id had no family name when
    // createFontNode tried it.
    registerFontFamily(style);
    return true;
}

bool parseFontFaceNameNode(QtSvgStyleProperty* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler*)
{
    QtSvgFontStyle* style = fontStyleOf(parent);
    if (!style || !style->svgFont())
        return false;
    const QString name = attributes.value(QStringLiteral("name"));
    if (!name.isEmpty()) {
        style->svgFont()->setFamilyName(name);
        registerFontFamily(style);
    }
    return true;
}

bool parseStyleUtilNoOpNode(QtSvgStyleProperty*, const QtSvgXmlAttributes&, QtSvgHandler*)
{
    return true;
}

bool parseGlyphNode(QtSvgStyleProperty* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler*)
{
    QtSvgFontStyle* style = fontStyleOf(parent);
    if (!style || !style->svgFont())
        return false;
    // The glyph goes into the font of the enclosing style, so the font element has to be handled
    // before its glyphs.
    createSvgGlyph(style->svgFont(), attributes);
    return true;
}

namespace {
// Gives the enclosing clipPath its path; false outside a clipPath.
bool setClipPathOf(QtSvgStyleProperty* parent, const QPainterPath& path)
{
    QtSvgClipStyle* clip = clipStyleOf(parent);
    if (!clip)
        return false;
    clip->setClipPath(path);
    return true;
}
}

bool parsePathNodeInClipPath(QtSvgStyleProperty* parent, const QtSvgXmlAttributes& attributes, QtSvgHandler*)
{
    // The left-hand test short-circuits, so path data is not parsed outside a clipPath. The shape
    // functions below make the same test first for the same reason.
    return clipStyleOf(parent) && setClipPathOf(parent, parsePath(attributes));
}

bool parseCircleNodeInClipPath(QtSvgStyleProperty* parent, const QtSvgXmlAttributes& attributes,
                               QtSvgHandler* handler)
{
    if (!clipStyleOf(parent))
        return false;
    QPainterPath path;
    path.addEllipse(parseCircleNode(attributes, handler));
    return setClipPathOf(parent, path);
}

bool parseEllipseNodeInClipPath(QtSvgStyleProperty* parent, const QtSvgXmlAttributes& attributes,
                                QtSvgHandler* handler)
{
    if (!clipStyleOf(parent))
        return false;
    QPainterPath path;
    path.addEllipse(parseEllipseNode(attributes, handler));
    return setClipPathOf(parent, path);
}

bool parsePolygonNodeInClipPath(QtSvgStyleProperty* parent, const QtSvgXmlAttributes& attributes,
                                QtSvgHandler* handler)
{
    if (!clipStyleOf(parent))
        return false;
    QPainterPath path;
    path.addPolygon(parsePolygonNode(attributes, handler));
    return setClipPathOf(parent, path);
}

bool parseRectNodeInClipPath(QtSvgStyleProperty* parent, const QtSvgXmlAttributes& attributes,
                             QtSvgHandler* handler)
{
    if (!clipStyleOf(parent))
        return false;
    qreal rx = 0;
    qreal ry = 0;
    const QRectF rect = parseRectNode(attributes, handler, &rx, &ry);
    QPainterPath path;
    // RelativeSize is required because parseRectNode delivers percentages: on a width of 200, an
    // rx of 20 means 20 percent of 100, which is 20 pixels.
    path.addRoundedRect(rect, rx, ry, Qt::RelativeSize);
    return setClipPathOf(parent, path);
}
