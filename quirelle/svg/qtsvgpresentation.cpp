// Presentation attributes, the style attribute and style-sheet declarations
// turned into the style of a node.

#include "quirelle/svg/qtsvggraphics_p.h"
#include "quirelle/svg/qtsvgnumbers_p.h"
#include "quirelle/svg/qtsvgparsers_p.h"
#include "quirelle/svg/qtsvgstyleselector_p.h"
#include "quirelle/svg/qtsvgtinydocument_p.h"
#include "quirelle/report/rwlogging.h"

#include <QDebug>
#include <QGradient>
#include <QHash>

namespace {

// The numbers under which the CSS parser of the original renderer knew its
// keywords; style-sheet values of these keywords reach the attribute parsers
// as these numbers. Mapped by name: Qt's own enumeration is numbered
// differently.
QString knownIdentifierText(const QString& name)
{
    // Built once, on the first call. The lookup is exact and case-sensitive: "bold" becomes "12",
    // while a word not listed here, such as "hidden", comes back unchanged and can still be
    // compared as a word.
    static const QHash<QString, int> codes = {{QStringLiteral("normal"), 1}, {QStringLiteral("pre"), 2},
        {QStringLiteral("nowrap"), 3}, {QStringLiteral("pre-wrap"), 4}, {QStringLiteral("small"), 5},
        {QStringLiteral("medium"), 6}, {QStringLiteral("large"), 7}, {QStringLiteral("x-large"), 8},
        {QStringLiteral("xx-large"), 9}, {QStringLiteral("italic"), 10}, {QStringLiteral("oblique"), 11},
        {QStringLiteral("bold"), 12}, {QStringLiteral("underline"), 13}, {QStringLiteral("overline"), 14},
        {QStringLiteral("line-through"), 15}, {QStringLiteral("sub"), 16}, {QStringLiteral("super"), 17},
        {QStringLiteral("left"), 18}, {QStringLiteral("right"), 19}, {QStringLiteral("top"), 20},
        {QStringLiteral("bottom"), 21}, {QStringLiteral("center"), 22}, {QStringLiteral("native"), 23},
        {QStringLiteral("auto"), 24}, {QStringLiteral("always"), 25}};
    // Has to stay a word, since the fill and stroke parsers compare with "none".
    if (name == QLatin1String("none"))
        return name;
    const auto it = codes.constFind(name);
    return it == codes.constEnd() ? name : QString::number(it.value());
}

// Gives a CSS value the text it would have as an attribute, so that style-sheet declarations can
// go through the same parsers as attributes.
QString cssValueText(const QCss::Value& value)
{
    switch (value.type) {
    case QCss::Value::KnownIdentifier:
        return knownIdentifierText(value.toString());
    // The list holds the function name followed by its arguments: "f", "a", "b" becomes "f(a,b)".
    // value(0) yields an empty string on an empty list, where at(0) would not be allowed.
    case QCss::Value::Function: {
        const QStringList parts = value.variant.toStringList();
        return parts.value(0) + QLatin1Char('(') + QStringList(parts.mid(1)).join(QLatin1Char(','))
            + QLatin1Char(')');
    }
    // Puts the wrapper back, because the parsers recognise a reference by its leading "url".
    case QCss::Value::Uri:
        return QStringLiteral("url(") + value.variant.toString() + QLatin1Char(')');
    // name() has the form #rrggbb, "#ff0000" for pure red, so an alpha value is not carried over.
    case QCss::Value::Color:
        return value.variant.value<QColor>().name();
    default:
        return value.toString();
    }
}

// The nearest document, g, defs or switch from the node upwards: where url()
// references are resolved. An anchor does not count.
QtSvgStructureNode* referenceScope(QtSvgNode* node)
{
    // Starts at the node itself, so a g can be its own scope. The result is null when the chain
    // ends without a match, and callers have to check for it. The cast relies on the four listed
    // types being QtSvgStructureNode classes.
    for (; node; node = node->parent()) {
        switch (node->type()) {
        case QtSvgNode::DOC:
        case QtSvgNode::G:
        case QtSvgNode::DEFS:
        case QtSvgNode::SWITCH:
            return static_cast<QtSvgStructureNode*>(node);
        default:
            break;
        }
    }
    return nullptr;
}

using A = QtSvgStyleAttributes;

// The colour is pushed on the handler and no style is appended, so the node is not needed. Each
// success pushes once; a node that goes through both cssStyleLookup and parseStyle can therefore
// push two colours.
void parseColor(QtSvgNode*, const A& attributes, QtSvgHandler* handler)
{
    QColor color;
    if (constructColor(attributes.value(A::Color), attributes.value(A::ColorOpacity), color, handler))
        handler->pushColor(color);
}

// Without a fill value nothing is appended, so a fill-opacity on its own has no effect here.
void parseBrush(QtSvgNode* node, const A& attributes, QtSvgHandler* handler)
{
    const QString value = attributes.value(A::Fill).trimmed();
    if (value.isEmpty())
        return;
    const QString& myId = attributes.value(A::Id);
    if (value.startsWith(QLatin1String("url"))) {
        const QString id = idFromUrl(value.mid(3));
        QtSvgStructureNode* group = referenceScope(node);
        if (!group)
            return;
        // The referenced style object itself is attached, not a copy, and its kind is not checked.
        if (QtSvgStyleProperty* style = group->scopeStyle(id))
            node->appendStyleProperty(style, myId);
        else
            qCWarning(lcSvg, "Couldn't resolve property: %s", qPrintable(id));
    } else if (value == QLatin1String("none")) {
        // An explicit empty brush differs from a missing fill, for which no style is appended at
        // all.
        node->appendStyleProperty(new QtSvgFillStyle(QBrush(Qt::NoBrush)), myId);
    } else {
        QColor color;
        if (constructColor(value, attributes.value(A::FillOpacity), color, handler))
            node->appendStyleProperty(new QtSvgFillStyle(QBrush(color)), myId);
    }
}

// Touches only the brush or colour of the pen. With no scope, an unknown id or a style that is
// neither gradient nor solid colour, the pen stays as it was passed in and the caller carries on
// with it.
void applyPenReference(QtSvgNode* node, const QString& value, QPen& pen)
{
    const QString id = idFromUrl(value.mid(3));
    QtSvgStructureNode* group = referenceScope(node);
    if (!group) {
        qCDebug(lcSvg, "QtSvgHandler::parsePen no parent group?");
        return;
    }
    QtSvgStyleProperty* style = group->scopeStyle(id);
    if (!style) {
        qCWarning(lcSvg, "Couldn't resolve property: %s", qPrintable(id));
        return;
    }
    if (style->type() == QtSvgStyleProperty::Gradient) {
        QtSvgGradientStyle* grad = static_cast<QtSvgGradientStyle*>(style);
        // The brush takes a copy of the gradient, so the pen does not refer to the style object
        // afterwards.
        QBrush brush(*grad->qgradient());
        if (!grad->qmatrix().isIdentity())
            brush.setTransform(grad->qmatrix());
        pen.setBrush(brush);
    } else if (style->type() == QtSvgStyleProperty::SolidColor) {
        pen.setColor(static_cast<QtSvgSolidColorStyle*>(style)->qcolor());
    }
}

// Converts dash lengths from user units into multiples of the pen width, the unit QPen expects:
// "10,5" at width 2 becomes 5 and 2.5. The width therefore has to be set before this call. At
// width 0 the numbers are taken as they are, and a text without numbers leaves the pen unchanged.
void applyDashArray(const QString& dashArray, QPen& pen)
{
    const QChar* s = dashArray.constData();
    QVector<qreal> dashes = svgParseNumbersList(s);
    if (dashes.isEmpty())
        return;
    const qreal width = pen.widthF();
    if (width != 0) {
        for (qreal& dash : dashes)
            dash /= width;
    }
    // A dash pattern must not switch on a pen that is off.
    const bool off = pen.style() == Qt::NoPen;
    // QPen changes its style to Qt::CustomDashLine here, which is why the state was noted before.
    pen.setDashPattern(dashes);
    if (off)
        pen.setStyle(Qt::NoPen);
}

// An empty or unknown word matches no branch and leaves the pen's setting alone, so an inherited
// join or cap survives.
void applyJoinCapMiter(const QString& lineJoin, const QString& lineCap, const QString& miterLimit,
                       QPen& pen)
{
    if (lineJoin == QLatin1String("miter"))
        pen.setJoinStyle(Qt::SvgMiterJoin);
    else if (lineJoin == QLatin1String("round"))
        pen.setJoinStyle(Qt::RoundJoin);
    else if (lineJoin == QLatin1String("bevel"))
        pen.setJoinStyle(Qt::BevelJoin);

    if (lineCap == QLatin1String("butt"))
        pen.setCapStyle(Qt::FlatCap);
    else if (lineCap == QLatin1String("round"))
        pen.setCapStyle(Qt::RoundCap);
    else if (lineCap == QLatin1String("square"))
        pen.setCapStyle(Qt::SquareCap);

    if (!miterLimit.isEmpty())
        pen.setMiterLimit(QtSvgHandler::toDouble(miterLimit));
}

// Works on a copy of the inherited pen in a fixed order: paint, width, join and cap, dashes, miter
// limit. The finished pen goes into a new style, so the inherited one is not changed.
void parsePen(QtSvgNode* node, const A& attributes, QtSvgHandler* handler)
{
    const QString& value = attributes.value(A::Stroke);
    const QString& dashArray = attributes.value(A::StrokeDashArray);
    const QString& lineCap = attributes.value(A::StrokeLineCap);
    const QString& lineJoin = attributes.value(A::StrokeLineJoin);
    const QString& miterLimit = attributes.value(A::StrokeMiterLimit);
    const QString& width = attributes.value(A::StrokeWidth);
    const QString& myId = attributes.value(A::Id);

    // A dash array, miter limit or opacity alone does not lead to a stroke style.
    if (value.isEmpty() && width.isEmpty() && lineCap.isEmpty() && lineJoin.isEmpty())
        return;

    // Starts from the default pen, not the inherited one, and passes over width, join, cap and
    // dashes.
    if (value == QLatin1String("none")) {
        QPen pen = defaultPen();
        pen.setStyle(Qt::NoPen);
        node->appendStyleProperty(new QtSvgStrokeStyle(pen), myId);
        return;
    }

    QtSvgStrokeStyle* inherited = static_cast<QtSvgStrokeStyle*>(node->styleProperty(QtSvgStyleProperty::Stroke));
    QPen pen = inherited ? inherited->qpen() : defaultPen();

    if (!value.isEmpty()) {
        if (value.startsWith(QLatin1String("url"))) {
            applyPenReference(node, value, pen);
        } else {
            QColor color;
            if (constructColor(value, attributes.value(A::StrokeOpacity), color, handler))
                pen.setColor(color);
        }
        // Naming a stroke switches on a pen inherited as NoPen and ends an inherited dash style;
        // dashes given on this element are set further down. A stroke-width alone does not get
        // here, so an inherited NoPen stays off.
        pen.setStyle(Qt::SolidLine);
    }

    if (!width.isEmpty()) {
        QtSvgHandler::LengthType lt;
        const qreal widthF = parseLength(width, lt, handler);
        // Qt draws a pen of width 0 as a one-pixel line, so zero has to become NoPen. The style is
        // still appended, which gives the node a switched-off pen of its own.
        if (widthF == 0) {
            pen.setStyle(Qt::NoPen);
            node->appendStyleProperty(new QtSvgStrokeStyle(pen), myId);
            return;
        }
        pen.setWidthF(widthF);
    }

    // The miter limit is passed empty because it is set separately after the dashes.
    applyJoinCapMiter(lineJoin, lineCap, QString(), pen);
    if (!dashArray.isEmpty())
        applyDashArray(dashArray, pen);
    if (!miterLimit.isEmpty())
        pen.setMiterLimit(QtSvgHandler::toDouble(miterLimit));

    node->appendStyleProperty(new QtSvgStrokeStyle(pen), myId);
}

// When parseQFont returns false nothing is appended, even if a text-anchor is given.
void parseFont(QtSvgNode* node, const A& attributes, QtSvgHandler* handler)
{
    QtSvgFontStyle* inherited = static_cast<QtSvgFontStyle*>(node->styleProperty(QtSvgStyleProperty::Font));
    QFont font = inherited ? inherited->qfont() : QFont();
    if (!parseQFont(attributes, font, handler))
        return;

    const QString& myId = attributes.value(A::Id);
    const QString& anchor = attributes.value(A::TextAnchor);
    QtSvgTinyDocument* doc = node->document();
    // The family is the name under which an SVG font is looked up; without a family the element's
    // id takes its place.
    QString name = font.family();
    if (name.isEmpty())
        name = myId;

    QtSvgFontStyle* fontStyle = nullptr;
    QtSvgFont* svgFont = !name.isEmpty() && doc ? doc->svgFont(name) : nullptr;
    if (svgFont) {
        fontStyle = new QtSvgFontStyle(svgFont, doc);
        // pixelSize is -1 for a font sized in points, in which case the point size is used.
        fontStyle->setPointSize(font.pixelSize() != -1 ? font.pixelSize() : font.pointSizeF());
    } else {
        fontStyle = new QtSvgFontStyle(font, doc);
    }
    if (!anchor.isEmpty())
        fontStyle->setTextAnchor(anchor);
    node->appendStyleProperty(fontStyle, myId);
}

// Sets the visibility on each call, where the neighbouring parsers return early without a value.
// An empty value or "inherit" copies the parent's state. A node without a parent then becomes
// visible, since neither "hidden" nor "collapse" matches.
void parseVisibility(QtSvgNode* node, const A& attributes)
{
    const QString& value = attributes.value(A::Visibility);
    QtSvgNode* parent = node->parent();
    if (parent && (value.isEmpty() || value == QLatin1String("inherit")))
        node->setVisible(parent->isVisible());
    else
        node->setVisible(value != QLatin1String("hidden") && value != QLatin1String("collapse"));
}

void parseOpacity(QtSvgNode* node, const A& attributes)
{
    const QString value = attributes.value(A::Opacity).trimmed();
    if (value.isEmpty())
        return;
    bool ok = false;
    // "0.5" converts and gives a style; "50%" does not convert and appends nothing.
    const qreal op = value.toDouble(&ok);
    if (ok)
        node->appendStyleProperty(new QtSvgOpacityStyle(op), attributes.value(A::Id));
}

void parseClipPath(QtSvgNode* node, const A& attributes)
{
    const QString value = attributes.value(A::ClipPath).trimmed();
    // A value that is not a reference, "none" included, leaves the node without a new clip path.
    if (!value.startsWith(QLatin1String("url")))
        return;
    const QString id = idFromUrl(value.mid(3));
    QtSvgStructureNode* group = referenceScope(node);
    if (!group)
        return;
    if (QtSvgStyleProperty* style = group->scopeStyle(id))
        node->appendStyleProperty(style, attributes.value(A::Id));
    else
        qCWarning(lcSvg, "Couldn't resolve property: %s", qPrintable(id));
}

// Takes the attributes by value, since it adds the style declarations to them and the caller's
// object must stay as it is. The colour goes first, so it is on the handler before fill and stroke
// pass the same handler to constructColor.
void parseStyle(QtSvgNode* node, A attributes, QtSvgHandler* handler)
{
    attributes.addStyleDeclarations();
    parseColor(node, attributes, handler);
    parseBrush(node, attributes, handler);
    parsePen(node, attributes, handler);
    parseFont(node, attributes, handler);
    parseTransform(node, attributes.value(A::Transform), attributes.value(A::Id));
    parseVisibility(node, attributes);
    parseOpacity(node, attributes);
    parseClipPath(node, attributes);
}

} // namespace

// Keeps the order of the declarations and does not look for duplicates; readers that take the
// first attribute of a name get the earliest one.
void appendDeclarations(const QVector<QCss::Declaration>& declarations, QtSvgXmlAttributes* attributes)
{
    for (const QCss::Declaration& decl : declarations) {
        if (decl.d->property.isEmpty() || decl.d->values.count() != 1)
            continue;
        attributes->append(decl.d->property, cssValueText(decl.d->values.first()));
    }
}

void parseCoreNode(QtSvgNode* node, const QtSvgXmlAttributes& attributes)
{
    QString id;
    QString xmlId;
    bool haveId = false;
    bool haveXmlId = false;
    bool haveClass = false;
    // The flags, listNames, the loop bound and the switch cases share one index, so a new list
    // attribute needs a change in each of them.
    bool seen[5] = {};
    static const char* const listNames[] = {"requiredFeatures", "requiredExtensions", "systemLanguage",
                                            "requiredFormats", "requiredFonts"};
    // Empty parts are dropped: "a,,b" gives two entries.
    auto split = [](const QString& text) { return text.split(QLatin1Char(','), Qt::SkipEmptyParts); };

    // One pass; the first attribute of a name counts.
    for (int i = 0; i < attributes.count(); ++i) {
        const QStringRef name = attributes.qNameRef(i);
        if (name == QLatin1String("id")) {
            if (!haveId)
                id = attributes.value(i);
            // Set for an empty id too, so a second id attribute cannot replace the first.
            haveId = true;
        } else if (name == QLatin1String("xml:id")) {
            if (!haveXmlId)
                xmlId = attributes.value(i);
            haveXmlId = true;
        } else if (name == QLatin1String("class")) {
            if (!haveClass)
                node->setXmlClass(attributes.value(i));
            haveClass = true;
        } else {
            for (int k = 0; k < 5; ++k) {
                if (seen[k] || name != QLatin1String(listNames[k]))
                    continue;
                seen[k] = true;
                const QStringList list = split(attributes.value(i));
                switch (k) {
                case 0: node->setRequiredFeatures(list); break;
                case 1: node->setRequiredExtensions(list); break;
                case 2: node->setRequiredLanguages(list); break;
                case 3: node->setRequiredFormats(list); break;
                case 4: node->setRequiredFonts(list); break;
                }
            }
        }
    }
    // Runs even without any id. An empty id falls back to xml:id: id="" with xml:id="a" gives "a".
    node->setNodeId(id.isEmpty() ? xmlId : id);
}

// Sets the visibility even when no rule matches: a text drawn with a system
// font takes its parent's here, its own pass sets none. Without declarations
// that is all the pass does.
void cssStyleLookup(QtSvgNode* node, QtSvgHandler* handler, QtSvgStyleSelector* selector)
{
    const QVector<QCss::Declaration> decls = selector->declarationsFor(node);
    if (decls.isEmpty()) {
        // An empty set makes the node follow its parent's visibility.
        parseVisibility(node, A());
        return;
    }
    // add keeps the first value of a name, so for a property declared twice the order of
    // declarationsFor decides.
    A attributes;
    for (const QCss::Declaration& decl : decls) {
        if (!decl.d->property.isEmpty() && decl.d->values.count() == 1)
            attributes.add(decl.d->property, cssValueText(decl.d->values.first()));
    }
    parseStyle(node, attributes, handler);
}

void parseStyle(QtSvgNode* node, const QtSvgXmlAttributes& attributes, QtSvgHandler* handler)
{
    // The conversion picks the overload for QtSvgStyleAttributes; passing the attributes
    // unconverted would call this function again without end.
    parseStyle(node, A(attributes), handler);
}

// Builds one character format from font, fill and stroke and hands it to the text node. The
// initial format starts from the styles found through the node, a later one from the text's top
// format. Text in an SVG font leaves early and is styled like other nodes.
void parseDefaultTextStyle(QtSvgNode* node, const QtSvgXmlAttributes& attrs, bool initial, QtSvgHandler* handler)
{
    QtSvgText* textNode = static_cast<QtSvgText*>(node);
    A attributes(attrs);
    // Read from the element's own attributes, before the style declarations.
    const QString fontFamily = attributes.value(A::FontFamily);
    // Copies, because addStyleDeclarations may fill slots that were empty, while the transform
    // applied at the end is to be the element's own.
    const QString ownTransform = attributes.value(A::Transform);
    const QString ownId = attributes.value(A::Id);
    attributes.addStyleDeclarations();
    QString anchor = attributes.value(A::TextAnchor);

    QtSvgFontStyle* fontStyle = static_cast<QtSvgFontStyle*>(node->styleProperty(QtSvgStyleProperty::Font));
    QtSvgTinyDocument* doc = node->document();
    // Either the font style already holds an SVG font, or there is no font style and the element's
    // own font-family names a font of the document.
    const bool svgFontText = (fontStyle && fontStyle->svgFont())
        || (!fontStyle && !fontFamily.isEmpty() && doc && doc->svgFont(fontFamily));
    if (svgFontText) {
        // Style-sheet rules come first, then the element's attributes. Both store styles on the
        // node, so no character format is inserted on this path.
        cssStyleLookup(node, handler, handler->selector());
        parseStyle(node, attributes, handler);
        return;
    }

    QTextCharFormat format;
    QFont font;
    QBrush brush(Qt::black, Qt::SolidPattern);
    if (initial) {
        if (fontStyle) {
            font = fontStyle->qfont();
            if (anchor.isEmpty())
                anchor = fontStyle->textAnchor();
        }
    } else {
        // Read before insertFormat below, while the enclosing format is still on top.
        font = textNode->topFormat().font();
        brush = textNode->topFormat().foreground();
    }

    // parseQFont stands first so that it runs in both cases; initial only makes sure that an
    // unchanged font is stored too.
    if (parseQFont(attributes, font, handler) || initial) {
        format.setFont(font);
        if (font.pixelSize() != -1)
            format.setProperty(QTextFormat::FontPixelSize, font.pixelSize());
    }

    if (initial) {
        if (QtSvgFillStyle* fillStyle = static_cast<QtSvgFillStyle*>(node->styleProperty(QtSvgStyleProperty::Fill)))
            brush = fillStyle->qbrush();
    }

    const QString& fill = attributes.value(A::Fill);
    const QString& fillOpacity = attributes.value(A::FillOpacity);
    // An opacity alone counts as well; it reaches constructColor with an empty colour text.
    const bool fillGiven = !fill.isEmpty() || !fillOpacity.isEmpty();
    if (fillGiven) {
        // A character format takes a brush, not a style property, so each kind of style is
        // unpacked here instead of being attached as in parseBrush.
        if (fill.startsWith(QLatin1String("url"))) {
            const QString id = idFromUrl(fill.mid(3));
            QtSvgStructureNode* group = referenceScope(node);
            QtSvgStyleProperty* style = group ? group->scopeStyle(id) : nullptr;
            if (style && style->type() == QtSvgStyleProperty::Gradient) {
                QtSvgGradientStyle* grad = static_cast<QtSvgGradientStyle*>(style);
                brush = QBrush(*grad->qgradient());
                if (!grad->qmatrix().isIdentity())
                    brush.setTransform(grad->qmatrix());
            } else if (style && style->type() == QtSvgStyleProperty::SolidColor) {
                brush = QBrush(static_cast<QtSvgSolidColorStyle*>(style)->qcolor());
            } else if (style && style->type() == QtSvgStyleProperty::Fill) {
                brush = static_cast<QtSvgFillStyle*>(style)->qbrush();
            } else if (group) {
                // Also reached when the id names a style of another kind. The brush keeps the
                // value it had.
                qCWarning(lcSvg, "Couldn't resolve property: %s", qPrintable(id));
            }
        } else if (fill == QLatin1String("none")) {
            brush = QBrush(Qt::NoBrush);
        } else {
            QColor color;
            if (constructColor(fill, fillOpacity, color, handler))
                brush = QBrush(color);
        }
    }
    if (fillGiven || initial) {
        // An empty brush on a span keeps the text's own.
        if (initial || brush.style() != Qt::NoBrush)
            format.setForeground(brush);
    }

    const QString& stroke = attributes.value(A::Stroke);
    const QString& strokeWidth = attributes.value(A::StrokeWidth);
    // Off until a stroke is named. A stroke-width of 2 alone sets the width but leaves NoPen, so
    // no outline is stored.
    QPen outline(Qt::NoPen);
    outline.setWidthF(0);
    if ((!stroke.isEmpty() || !strokeWidth.isEmpty()) && stroke != QLatin1String("none")) {
        bool off = false;
        if (!stroke.isEmpty()) {
            if (stroke.startsWith(QLatin1String("url"))) {
                applyPenReference(node, stroke, outline);
            } else {
                QColor color;
                if (constructColor(stroke, attributes.value(A::StrokeOpacity), color, handler))
                    outline.setColor(color);
            }
            outline.setStyle(Qt::SolidLine);
        }
        if (!strokeWidth.isEmpty()) {
            QtSvgHandler::LengthType lt;
            const qreal widthF = parseLength(strokeWidth, lt, handler);
            if (widthF == 0) {
                outline.setStyle(Qt::NoPen);
                off = true;
            } else {
                outline.setWidthF(widthF);
            }
        }
        // As in applyDashArray's other use, the width has to be set by now, since dashes are
        // divided by it.
        if (!off) {
            applyJoinCapMiter(attributes.value(A::StrokeLineJoin), attributes.value(A::StrokeLineCap),
                              attributes.value(A::StrokeMiterLimit), outline);
            const QString& dashArray = attributes.value(A::StrokeDashArray);
            if (!dashArray.isEmpty())
                applyDashArray(dashArray, outline);
        }
    }
    // A format without an outline property says nothing about the stroke, rather than storing a
    // pen that is off.
    if (outline.style() != Qt::NoPen)
        format.setTextOutline(outline);

    // The alignment belongs to the text as a whole, so only the initial call sets it. "start", an
    // empty anchor and unknown words give left.
    if (initial) {
        if (anchor == QLatin1String("middle"))
            textNode->setTextAlignment(Qt::AlignHCenter);
        else if (anchor == QLatin1String("end"))
            textNode->setTextAlignment(Qt::AlignRight);
        else
            textNode->setTextAlignment(Qt::AlignLeft);
    }

    parseTransform(node, ownTransform, ownId);
    // Comes last, when the format is complete.
    textNode->insertFormat(format);
}
