// Colours, transform lists, gradient references, style declarations, fonts
// and glyphs as attribute texts give them.

#include "quirelle/svg/qtsvgfont_p.h"
#include "quirelle/svg/qtsvgnode_p.h"
#include "quirelle/svg/qtsvgnumbers_p.h"
#include "quirelle/svg/qtsvgparsers_p.h"
#include "quirelle/svg/qtsvgtinydocument_p.h"

#include <QGradient>
#include <QHash>
#include <QtGui/private/qcssparser_p.h>
#include <QtMath>

namespace {

// Tries the keyword table, the rgb() form, the inherit words, currentColor and finally QColor's
// own parser. False means there is no colour to use; if the last step fails, color itself has
// become invalid.
bool resolveColor(const QString& colorStr, QColor& color, QtSvgHandler* handler)
{
    static QHash<QString, QColor> keywords;
    // The first call fills the table and later calls reuse it. The lookup is case-sensitive, so
    // "Red" misses here and is left to setNamedColor() below, which ignores case.
    if (keywords.isEmpty()) {
        keywords.insert(QStringLiteral("black"), QColor(0, 0, 0));
        keywords.insert(QStringLiteral("green"), QColor(0, 128, 0));
        keywords.insert(QStringLiteral("silver"), QColor(192, 192, 192));
        keywords.insert(QStringLiteral("lime"), QColor(0, 255, 0));
        keywords.insert(QStringLiteral("gray"), QColor(128, 128, 128));
        keywords.insert(QStringLiteral("olive"), QColor(128, 128, 0));
        keywords.insert(QStringLiteral("white"), QColor(255, 255, 255));
        keywords.insert(QStringLiteral("yellow"), QColor(255, 255, 0));
        keywords.insert(QStringLiteral("maroon"), QColor(128, 0, 0));
        keywords.insert(QStringLiteral("navy"), QColor(0, 0, 128));
        keywords.insert(QStringLiteral("red"), QColor(255, 0, 0));
        keywords.insert(QStringLiteral("blue"), QColor(0, 0, 255));
        keywords.insert(QStringLiteral("purple"), QColor(128, 0, 128));
        keywords.insert(QStringLiteral("teal"), QColor(0, 128, 128));
        keywords.insert(QStringLiteral("fuchsia"), QColor(255, 0, 255));
        keywords.insert(QStringLiteral("aqua"), QColor(0, 255, 255));
    }

    const QString trimmed = colorStr.trimmed();
    const auto it = keywords.constFind(trimmed);
    if (it != keywords.constEnd()) {
        color = it.value();
        return true;
    }

    if (colorStr.startsWith(QLatin1String("rgb("))) {
        const QChar* str = colorStr.constData() + 4;
        const QChar* start = str;
        QVector<qreal> compo = svgParseNumbersList(str);
        // A single number means the text may hold percentages, so it is read again from the start.
        // For "rgb(50%, 10%, 30%)" the first pass gives 50 alone; the loop then collects 50, 10
        // and 30, stepping over each percent sign and comma.
        if (compo.size() == 1) {
            // Percentages: the list stopped at the first "%".
            str = start;
            compo.clear();
            while (str->isSpace())
                ++str;
            while (svgIsDigit(str->unicode()) || str->unicode() == '-' || str->unicode() == '+'
                   || str->unicode() == '.') {
                compo.append(svgToDouble(str));
                while (svgIsSeparatorSpace(str->unicode()))
                    ++str;
                if (str->unicode() == '%')
                    ++str;
                while (svgIsSeparatorSpace(str->unicode()))
                    ++str;
                if (str->unicode() == ',')
                    ++str;
                while (svgIsSeparatorSpace(str->unicode()))
                    ++str;
            }
            // Brings percentages to the 0..255 scale: 50, 10 and 30 become about 127.5, 25.5 and
            // 76.5, which svgToInt() cuts to 127, 25 and 76.
            for (int i = 0; i < qMin(3, compo.size()); ++i)
                compo[i] *= 2.55;
        }
        // Fewer than three components make no colour.
        if (compo.size() < 3)
            return false;
        color.setRgb(svgToInt(compo[0]), svgToInt(compo[1]), svgToInt(compo[2]));
        return true;
    }

    // Inheriting counts as no colour, so constructColor() returns before it looks at the opacity.
    if (colorStr == QLatin1String("inherited") || colorStr == QLatin1String("inherit"))
        return false;

    if (colorStr == QLatin1String("currentColor")) {
        color = handler->currentColor();
        return true;
    }

    color.setNamedColor(trimmed);
    return color.isValid();
}

} // namespace

int svgToInt(qreal value)
{
    if (qIsNaN(value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    // The lowest int is written as a subtraction because 2147483648 does not fit an int literal.
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return int(value);
}

// Resolves the colour first and then replaces its alpha. An empty opacity keeps the alpha that
// came with the colour.
bool constructColor(const QString& colorStr, const QString& opacity, QColor& color, QtSvgHandler* handler)
{
    if (!resolveColor(colorStr, color, handler))
        return false;
    if (!opacity.isEmpty()) {
        const qreal op = QtSvgHandler::toDouble(opacity);
        // At most 1: a fraction; above: an alpha on the 0..255 scale.
        const qreal alpha = op <= 1 ? op * 255 : op;
        // An opacity of "0.5" gives 127.5 and so 127, "200" stays 200, and "300" or a negative
        // number is clamped to 255 or 0.
        color.setAlpha(qBound(0, svgToInt(alpha), 255));
    }
    return true;
}

// Reads the functions from left to right and puts each new one in front of the matrix, so the last
// one written acts on a point first: "translate(10,0) scale(2)" takes (1, 1) to (2, 2) and then to
// (12, 2). An unknown word, a missing parenthesis or a wrong number of arguments ends the loop,
// and the functions read before it stay in effect.
QTransform parseTransformationMatrix(const QString& value)
{
    QTransform matrix;
    const QChar* str = value.constData();

    // The scans have no length check; they rely on the null character that ends the string's data.
    while (!str->isNull()) {
        while (str->isSpace() || str->unicode() == ',')
            ++str;
        if (str->isNull())
            break;

        const QChar* wordStart = str;
        while ((str->unicode() >= 'a' && str->unicode() <= 'z') || (str->unicode() >= 'A' && str->unicode() <= 'Z'))
            ++str;
        const QString keyword(wordStart, int(str - wordStart));
        enum State { Matrix, Translate, Rotate, Scale, SkewX, SkewY } state;
        if (keyword == QLatin1String("matrix"))
            state = Matrix;
        else if (keyword == QLatin1String("translate"))
            state = Translate;
        else if (keyword == QLatin1String("rotate"))
            state = Rotate;
        else if (keyword == QLatin1String("scale"))
            state = Scale;
        else if (keyword == QLatin1String("skewX"))
            state = SkewX;
        else if (keyword == QLatin1String("skewY"))
            state = SkewY;
        else
            break;

        while (str->isSpace())
            ++str;
        if (str->unicode() != '(')
            break;
        ++str;
        const QVector<qreal> points = svgParseNumbersList(str);
        if (str->unicode() != ')')
            break;
        ++str;

        const qreal deg2rad = 0.017453292519943295;
        if (state == Matrix) {
            if (points.count() != 6)
                break;
            // The new matrix goes on the left, which matches translate(), rotate(), scale() and
            // shear(): they too apply the new step before the existing ones.
            matrix = QTransform(points[0], points[1], points[2], points[3], points[4], points[5]) * matrix;
        } else if (state == Translate) {
            if (points.count() == 1)
                matrix.translate(points[0], 0);
            else if (points.count() == 2)
                matrix.translate(points[0], points[1]);
            else
                break;
        } else if (state == Rotate) {
            if (points.count() == 1) {
                matrix.rotate(points[0]);
            } else if (points.count() == 3) {
                // Turns about the given centre by moving it to the origin and back. With
                // "rotate(90 10 10)" the point (10, 10) goes to (0, 0), stays there under the
                // rotation and returns to (10, 10).
                matrix.translate(points[1], points[2]);
                matrix.rotate(points[0]);
                matrix.translate(-points[1], -points[2]);
            } else {
                break;
            }
        } else if (state == Scale) {
            if (points.count() == 1)
                matrix.scale(points[0], points[0]);
            else if (points.count() == 2)
                matrix.scale(points[0], points[1]);
            else
                break;
        } else if (state == SkewX) {
            if (points.count() != 1)
                break;
            // shear() wants a factor, not an angle. "skewX(45)" has the tangent 1, so x grows by y
            // and (2, 3) becomes (5, 3).
            matrix.shear(qTan(points[0] * deg2rad), 0);
        } else if (state == SkewY) {
            if (points.count() != 1)
                break;
            matrix.shear(0, qTan(points[0] * deg2rad));
        }
    }
    return matrix;
}

void parseTransform(QtSvgNode* node, const QString& transform, const QString& id)
{
    const QString value = transform.trimmed();
    if (value.isEmpty())
        return;
    const QTransform matrix = parseTransformationMatrix(value);
    // An identity would change nothing, so no style is created for it; this also covers a text
    // whose first function could not be read.
    if (!matrix.isIdentity())
        node->appendStyleProperty(new QtSvgTransformStyle(matrix), id);
}

// Fills in what does not depend on the kind of gradient: linked stops, matrix and spread. The link
// is followed first, because its matrix is the fallback when the element has no gradientTransform.
void parseBaseGradient(QtSvgNode* node, const QtSvgXmlAttributes& attributes, QtSvgGradientStyle* gradProp,
                       QtSvgHandler* handler)
{
    const QString link = attributes.value(QStringLiteral("xlink:href"));
    const QString trans = attributes.value(QStringLiteral("gradientTransform"));
    const QString spread = attributes.value(QStringLiteral("spreadMethod"));
    QGradient* grad = gradProp->qgradient();
    QTransform matrix;

    if (!link.isEmpty()) {
        QtSvgStyleProperty* prop = node->styleProperty(link);
        if (prop && prop->type() == QtSvgStyleProperty::Gradient) {
            QtSvgGradientStyle* inherited = static_cast<QtSvgGradientStyle*>(prop);
            // A linked gradient that itself waits for stops from another one has none of its own
            // to copy, so its link is passed on instead of its stops.
            if (!inherited->stopLink().isEmpty())
                gradProp->setStopLink(inherited->stopLink(), handler->document());
            else
                grad->setStops(inherited->qgradient()->stops());
            matrix = inherited->qmatrix();
        } else {
            // The link leads to no gradient known to this node, so its name is recorded together
            // with the document in place of the stops.
            gradProp->setStopLink(link, handler->document());
        }
    }

    // The element's own transform replaces the linked one; the two are not multiplied.
    if (!trans.isEmpty())
        gradProp->setMatrix(parseTransformationMatrix(trans));
    else if (!matrix.isIdentity())
        gradProp->setMatrix(matrix);

    // Any other text, including an empty one, leaves the spread as it was.
    if (spread == QLatin1String("pad"))
        grad->setSpread(QGradient::PadSpread);
    else if (spread == QLatin1String("reflect"))
        grad->setSpread(QGradient::ReflectSpread);
    else if (spread == QLatin1String("repeat"))
        grad->setSpread(QGradient::RepeatSpread);
}

namespace {

// Calls f(name, value) for each declaration of a style attribute text.
template <typename F>
void forEachCssDeclaration(const QString& css, F f)
{
    QCss::Parser parser(css);
    while (parser.hasNext()) {
        parser.skipSpace();
        if (!parser.hasNext())
            break;
        parser.next();
        const QString name = parser.lexem();
        parser.skipSpace();
        // test() consumes the token when it matches. A name without a colon ends the scan, and
        // declarations already passed to f stay in effect.
        if (!parser.test(QCss::COLON))
            break;
        parser.skipSpace();
        if (!parser.hasNext())
            break;
        QString value;
        // Joins the tokens up to the semicolon, which the test consumes, or up to the end of the
        // text. "fill:red;stroke:none" therefore calls f("fill", "red") and then f("stroke",
        // "none").
        while (parser.hasNext() && !parser.test(QCss::SEMICOLON)) {
            parser.next();
            value += parser.lexem();
        }
        f(name, value);
        parser.skipSpace();
    }
}

} // namespace

// Declarations go behind the attributes already in the list, without a check for names that are
// there twice.
void parseCSStoXMLAttrs(QString css, QtSvgXmlAttributes* attributes)
{
    forEachCssDeclaration(css, [attributes](const QString& name, const QString& value) {
        attributes->append(name, value);
    });
}

QtSvgStyleAttributes::QtSvgStyleAttributes(const QtSvgXmlAttributes& attributes)
{
    for (int i = 0; i < attributes.count(); ++i) {
        const int n = nameOf(attributes.qNameRef(i));
        if (n >= 0)
            set(n, attributes.value(i));
    }
}

// Returns the slot of a name, or -1 for a name that has none. The position in the table is also
// the index under which callers read the value, as with Style or FontSize, so table and
// enumerators must keep the same order.
int QtSvgStyleAttributes::nameOf(const QStringRef& name)
{
    static const QLatin1String names[NameCount] = {QLatin1String("color"), QLatin1String("color-opacity"),
        QLatin1String("fill"), QLatin1String("fill-opacity"), QLatin1String("stroke"),
        QLatin1String("stroke-dasharray"), QLatin1String("stroke-linecap"), QLatin1String("stroke-linejoin"),
        QLatin1String("stroke-miterlimit"), QLatin1String("stroke-opacity"), QLatin1String("stroke-width"),
        QLatin1String("font-family"), QLatin1String("font-size"), QLatin1String("font-style"),
        QLatin1String("font-weight"), QLatin1String("text-anchor"), QLatin1String("transform"),
        QLatin1String("visibility"), QLatin1String("opacity"), QLatin1String("clip-path"), QLatin1String("id"),
        QLatin1String("style")};
    for (int i = 0; i < NameCount; ++i) {
        if (name.size() == names[i].size() && name == names[i])
            return i;
    }
    return -1;
}

// The first value given for a name wins. The constructor has stored the attributes before
// addStyleDeclarations() can run, so a style declaration fills a free slot but does not replace an
// attribute.
void QtSvgStyleAttributes::set(int name, const QString& value)
{
    // Each name owns one bit, for example "fill" in slot 2 has the value 4. The 22 names fit the
    // 32 bits; a table with more than 32 would need a wider mask.
    const quint32 bit = 1u << name;
    if (m_found & bit)
        return;
    m_found |= bit;
    m_values[name] = value;
}

void QtSvgStyleAttributes::add(const QString& name, const QString& value)
{
    const int n = nameOf(QStringRef(&name));
    if (n >= 0)
        set(n, value);
}

// Spreads the style text over the slots. A declaration named "style" inside it has no effect,
// because that slot is already taken.
void QtSvgStyleAttributes::addStyleDeclarations()
{
    const QString style = m_values[Style];
    if (style.isEmpty())
        return;
    forEachCssDeclaration(style, [this](const QString& name, const QString& value) { add(name, value); });
}

// Expects the text that follows the word "url": "(#grad1)" and "#grad1" both give "grad1". The
// parenthesis and the hash are optional, and without a closing parenthesis the id runs to the end
// of the text.
QString idFromUrl(const QString& url)
{
    const QChar* itr = url.constData();
    while (itr->isSpace())
        ++itr;
    if (itr->unicode() == '(')
        ++itr;
    while (itr->isSpace())
        ++itr;
    if (itr->unicode() == '#')
        ++itr;
    QString id;
    while (!itr->isNull() && itr->unicode() != ')') {
        id += *itr;
        ++itr;
    }
    return id;
}

// Sorts the raw attributes into slots for the overload below; a style text among them is not
// expanded here.
bool parseQFont(const QtSvgXmlAttributes& attributes, QFont& font, QtSvgHandler* handler)
{
    return parseQFont(QtSvgStyleAttributes(attributes), font, handler);
}

// Returns false and leaves the font alone if none of the four values is present. True means that
// one was given, even if its text was not understood; such a value keeps the font's current
// setting.
bool parseQFont(const QtSvgStyleAttributes& attributes, QFont& font, QtSvgHandler* handler)
{
    const QString& family = attributes.value(QtSvgStyleAttributes::FontFamily);
    const QString& size = attributes.value(QtSvgStyleAttributes::FontSize);
    const QString& style = attributes.value(QtSvgStyleAttributes::FontStyle);
    const QString& weight = attributes.value(QtSvgStyleAttributes::FontWeight);
    if (family.isEmpty() && size.isEmpty() && style.isEmpty() && weight.isEmpty())
        return false;

    if (!family.isEmpty())
        font.setFamily(family.trimmed());

    if (!size.isEmpty()) {
        QtSvgHandler::LengthType type;
        // Fractions are cut, so a length of 12.8 gives 12, while 0.5 gives 0 and is skipped.
        const int pixelSize = svgToInt(parseLength(size, type, handler));
        // QFont refuses sizes below 1.
        if (pixelSize > 0)
            font.setPixelSize(pixelSize);
    }

    if (!style.isEmpty()) {
        if (style == QLatin1String("normal"))
            font.setStyle(QFont::StyleNormal);
        else if (style == QLatin1String("italic"))
            font.setStyle(QFont::StyleItalic);
        else if (style == QLatin1String("oblique"))
            font.setStyle(QFont::StyleOblique);
    }

    if (!weight.isEmpty()) {
        bool ok = false;
        // Numbers and words take separate paths. The hundreds are folded onto five QFont weights,
        // so 300 and 400 both give Normal; a number such as 350 changes nothing.
        const int weightNum = weight.toInt(&ok);
        if (ok) {
            switch (weightNum) {
            case 100:
            case 200:
                font.setWeight(QFont::Light);
                break;
            case 300:
            case 400:
                font.setWeight(QFont::Normal);
                break;
            case 500:
            case 600:
                font.setWeight(QFont::DemiBold);
                break;
            case 700:
            case 800:
                font.setWeight(QFont::Bold);
                break;
            case 900:
                font.setWeight(QFont::Black);
                break;
            default:
                break;
            }
        } else if (weight == QLatin1String("normal")) {
            font.setWeight(QFont::Normal);
        } else if (weight == QLatin1String("bold")) {
            font.setWeight(QFont::Bold);
        } else if (weight == QLatin1String("bolder")) {
            // "bolder" and "lighter" select fixed weights and do not look at the weight the font
            // has.
            font.setWeight(QFont::DemiBold);
        } else if (weight == QLatin1String("lighter")) {
            font.setWeight(QFont::Light);
        }
    }
    return true;
}

// Passes one glyph of an SVG font on with its outline still as path text.
void createSvgGlyph(QtSvgFont* font, const QtSvgXmlAttributes& attributes)
{
    const QString unicode = attributes.value(QStringLiteral("unicode"));
    const QString advance = attributes.value(QStringLiteral("horiz-adv-x"));
    const QString pathStr = attributes.value(QStringLiteral("d"));
    // A glyph without a unicode attribute is filed under character 0.
    const QChar code = unicode.isEmpty() ? QChar(0) : unicode.at(0);
    // The -1 marks a missing advance and keeps it distinct from an explicit width of 0.
    const qreal horizAdvX = advance.isEmpty() ? -1 : QtSvgHandler::toDouble(advance);
    font->addGlyph(code, pathStr, horizAdvX);
}
