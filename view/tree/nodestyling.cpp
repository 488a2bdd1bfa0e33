// Node styling: style properties, colours, fonts, frames and look and feel.
#include "view/tree/node.h"

#include "controller/session/view.h"
#include "exe-monitor/foundation/globals.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/tree/stylemanager.h"
#include "view/widget/wcolor.h"
#include "view/widget/wtextedit.h"
#include "view/widget/wtexteditwithsearch.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindow.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QHash>
#include <QStringList>
#include <QWidget>

namespace {

// The words computeFont looks for. Decorations are searched for within the value, so "underline
// line-through" sets both; weights and italic must match exactly, including case.
const QString g_Overline = QStringLiteral("overline");
const QString g_StrikeOut = QStringLiteral("line-through");
const QString g_NoTextDecoration = QStringLiteral("none");
const QString g_Underline = QStringLiteral("underline");
const QString g_Italic = QStringLiteral("italic");
const QString g_Font_Weight_Light = QStringLiteral("light");
const QString g_Font_Weight_Normal = QStringLiteral("normal");
const QString g_Font_Weight_Bold = QStringLiteral("bold");
const QString g_Font_Weight_DemiBold = QStringLiteral("demi-bold");
const QString g_Font_Weight_Black = QStringLiteral("black");

// Parsed style texts, per text as received, for the whole process.
QHash<QString, QString> fontMap;
// Sizes are kept in points, so one relative to the application font is fixed by the font in force
// when the text is first parsed.
QHash<QString, double> str2RealMap;
QHash<QString, int> frameStyleMap;

// The installed families are asked for once; the list then serves the whole run.
QStringList const& fontlist()
{
    static const QStringList list = Utilities::getFontList();
    return list;
}

// Null and -1 both read as state 0. Unlike getStyleProperty, this leaves the caller's variable
// unchanged.
int stateOf(int* state)
{
    return state && *state != -1 ? *state : 0;
}

// The first installed family of a CSS-like list, in lower case.
QString resolveFamily(QString const& value, QString const& fallback)
{
    for (QString name : value.split(QLatin1Char(','))) {
        // substitute returns the name itself when no substitution is registered, so a plain
        // installed family passes through. Quotes and blanks must go first, or a name such as
        // 'Some Font' would not be found in the list.
        name = QFont::substitute(name.trimmed().remove(QLatin1Char('\'')).toLower());
        if (fontlist().contains(name))
            return name;
    }
    return fallback;
}

// With an application font of 10 points, "1.5em" gives 15, "12pt" and "12" give 12, "large" gives
// 15 and an unknown word gives 10. The value must not be empty, since its first character is read
// at once; computeFont checks that.
double parseFontSize(QString const& value)
{
    static const QHash<QString, double> factors = {
        {QStringLiteral("xx-small"), 0.6}, {QStringLiteral("x-small"), 0.8}, {QStringLiteral("medium"), 1.1},
        {QStringLiteral("large"), 1.5},    {QStringLiteral("x-large"), 2},   {QStringLiteral("xx-large"), 3}};
    double const d = QApplication::font().pointSizeF();
    QChar const first = value.at(0);
    if (first.isDigit() || first == QLatin1Char('.')) {
        QString number = value;
        if (value.endsWith(QLatin1String("em")))
            return d * number.remove(QLatin1String("em")).toDouble();
        return number.remove(QLatin1String("pt")).toDouble();
    }
    // Word sizes are cut to whole points: "large" at 9 points is 13.5 and becomes 13. Sizes
    // written as numbers keep their fraction.
    return int(d * factors.value(value, 1));
}

int parseFrameStyle(QString const& value)
{
    static const QHash<QString, int> shapes = {
        {QStringLiteral("box"), QFrame::Box},
        {QStringLiteral("panel"), QFrame::Panel},
        {QStringLiteral("winpanel"), QFrame::WinPanel},
        {QStringLiteral("styledpanel"), QFrame::StyledPanel},
        {QStringLiteral("groupboxpanel"), QFrame::StyledPanel},
        {QStringLiteral("toolbarpanel"), QFrame::StyledPanel},
        {QStringLiteral("menubarpanel"), QFrame::StyledPanel},
        {QStringLiteral("popuppanel"), QFrame::StyledPanel},
        {QStringLiteral("lineeditpanel"), QFrame::StyledPanel},
        {QStringLiteral("tabwidgetpanel"), QFrame::StyledPanel},
        {QStringLiteral("1"), QFrame::StyledPanel},
        {QStringLiteral("yes"), QFrame::StyledPanel},
        {QStringLiteral("true"), QFrame::StyledPanel}};
    static const QHash<QString, int> shadows = {
        {QStringLiteral("raised"), QFrame::Raised}, {QStringLiteral("sunken"), QFrame::Sunken}};
    // Words may come in either order; unknown ones are skipped and the last known shape and shadow
    // win. "sunken panel" gives a sunken Panel, while "sunken" alone names no shape and gives 0,
    // no frame.
    int shape = QFrame::NoFrame;
    int shadow = QFrame::Plain;
    for (QString const& word : value.toLower().split(QLatin1Char(' '))) {
        shape = shapes.value(word, shape);
        shadow = shadows.value(word, shadow);
    }
    return shape == QFrame::NoFrame ? 0 : shape | shadow;
}

} // namespace

// The node's own tag and style names are asked first, the star style when they give null. An empty
// value that is not null is an answer too and stops the search.
QString Node::getStyleProperty(SA_Name n, int* state) const
{
    if (!m_view)
        return QString();
    StyleManager& styles = m_view->getStyleManager();
    // Leaves before any matching when no style sets the attribute. In that case the caller's state
    // is not rewritten either.
    if (styles.attributeCount(n) < 1)
        return QString();
    int s = state ? *state : 0;
    // -1 stands for no particular state. It is looked up as 0 and written back as 0, so a caller
    // that still needs the -1 must pass a copy.
    if (s == -1) {
        *state = 0;
        s = 0;
    }
    int matched;
    QString const value = styles.getStyleProperty(n, m_tag, m_styleNames, s, &matched);
    if (!value.isNull())
        return value;
    return styles.getStarStyleProperty(n, s, &matched);
}

// Looks up a part of the widget under the part's own name but with the node's style names. It uses
// state 0 and does not fall back on the star style.
QString Node::getSubControlStyleProperty(char const* element, SA_Name n) const
{
    if (!m_view)
        return QString();
    int matched;
    return m_view->getStyleManager().getStyleProperty(n, element, m_styleNames, 0, &matched);
}

void Node::updateStyle(int* state)
{
    // The work is done on a copy, because the lookups below may overwrite -1 and the caller's
    // variable must keep its value.
    int s = state ? *state : -1;
    QColor const transparent(Qt::transparent);
    StyleManager const* styles = m_view ? &m_view->getStyleManager() : nullptr;
    auto defined = [styles](SA_Name n) { return styles && styles->attributeCount(n) >= 1; };

    // With neither colour styled, the lookups are skipped, but the colours are still reset and the
    // rest of the style applied.
    if (!defined(SA_textColor) && !defined(SA_backgroundColor)) {
        applyColor(WColor(), hasTransparentBackground() ? WColor(transparent) : WColor());
        applyStyle(&s);
        return;
    }
    WColor background(getStyleProperty(SA_backgroundColor, &s));
    // Transparency fills in just when the styles give no valid background; a styled colour wins
    // over it.
    if (!background.isValid() && hasTransparentBackground())
        background = WColor(transparent);
    // A gradient needs a valid background as its first colour, a type and a valid second colour.
    // If one is missing, control falls through to the plain colours at the end.
    if (background.isValid() && defined(SA_backgroundGradientType)) {
        QString const type = getStyleProperty(SA_backgroundGradientType, &s);
        if (!type.isEmpty()) {
            WColor const second(getStyleProperty(SA_backgroundGradientColor, &s));
            if (second.isValid()) {
                QGradient const gradient = Utilities::createGradient(type, background, second);
                // The plain background is made transparent and the gradient applied after it,
                // because applyColor resets the whole palette.
                applyColor(WColor(getStyleProperty(SA_textColor, &s)), WColor(transparent));
                applyBackgroundGradient(gradient);
                applyStyle(&s);
                return;
            }
        }
    }
    applyColor(WColor(getStyleProperty(SA_textColor, &s)), background);
    applyStyle(&s);
}

void Node::applyColor(WColor const& text, WColor const& background)
{
    if (!m_mainWidget)
        return;
    // The palette is cleared first, so that colours from an earlier style do not linger where the
    // new text or background colour is not valid.
    m_mainWidget->setPalette(QPalette());
    Utilities::setWidgetForeAndBack(m_mainWidget, text, background, QPalette::All, nullptr);
}

void Node::applyStyle(int* state)
{
    if (!m_mainWidget)
        return;
    applyStyleTo(m_mainWidget, state);
    applyLookAndFeel(state);
}

void Node::applyStyleTo(QWidget* widget, int* state)
{
    // The font follows state 0 whatever state is styled.
    updateFont(widget, -1);
    QString const background = getStyleProperty(SA_backgroundImage, state);
    // The node passes itself along with the image name and its cache choice, so the picture is
    // obtained through the view and not loaded here.
    if (!background.isNull() && m_view)
        m_view->getPixmap(Shared<Node>(this), background, usesImageCache(state), false, true);
    applyBorderTo(widget, state);
}

// The cache is on unless the style denies it, whereas cacheImageIfStyle wants an explicit yes. A
// value that is neither yes-like nor no-like therefore gives true here and false there.
bool Node::usesImageCache(int* state) const
{
    return !Utilities::isSANoLike(getStyleProperty(SA_imageCache, state));
}

bool cacheImageIfStyle(Shared<Node> const& node, int* state)
{
    return node && Utilities::isSAYesLike(node->getStyleProperty(SA_imageCache, state));
}

void Node::applyBackground(QPixmap const& image, bool)
{
    // setPixmap comes here just with a main widget and a picture that is not null.
    Utilities::setWidgetBackgroundImage(m_mainWidget, image, nullptr);
}

void Node::applyBackgroundGradient(QGradient const& gradient)
{
    if (m_mainWidget)
        Utilities::setWidgetBackgroundGradient(m_mainWidget, gradient, nullptr);
}

// Line widths and frame style are independent: a style with a width but no border changes the
// width and leaves the frame style as it was. Empty values change nothing.
void Node::applyBorderTo(QWidget* widget, int* state)
{
    if (!m_view)
        return;
    StyleManager const& styles = m_view->getStyleManager();
    int s = stateOf(state);
    // A text field's border is its text's, not its container's.
    if (auto* const container = qobject_cast<WTextEditWithSearch*>(widget))
        widget = container->textEdit();
    QFrame* frame = qobject_cast<QFrame*>(widget);
    if (!frame) {
        // A line edit has a frame flag, not a frame style.
        auto* const lineEdit = qobject_cast<QLineEdit*>(widget);
        if (lineEdit && styles.attributeCount(SA_border) >= 1
            && Utilities::isSANoLike(getStyleProperty(SA_border, &s)))
            lineEdit->setFrame(false);
        return;
    }
    if (styles.attributeCount(SA_lineWidth) >= 1) {
        QString const width = getStyleProperty(SA_lineWidth, &s);
        if (!width.isEmpty())
            frame->setLineWidth(width.toInt(nullptr, 10));
    }
    if (styles.attributeCount(SA_midLineWidth) >= 1) {
        QString const width = getStyleProperty(SA_midLineWidth, &s);
        if (!width.isEmpty())
            frame->setMidLineWidth(width.toInt(nullptr, 10));
    }
    if (styles.attributeCount(SA_border) < 1)
        return;
    QString const border = getStyleProperty(SA_border, &s);
    if (border.isEmpty())
        return;
    // A border text is parsed at its first use; later widgets with the same text take the cached
    // result.
    auto it = frameStyleMap.constFind(border);
    if (it == frameStyleMap.constEnd())
        it = frameStyleMap.insert(border, parseFrameStyle(border));
    frame->setFrameStyle(it.value());
}

// Fonts are inherited through the widgets: a node starts from the font its parent's widget really
// has, so parents must be styled before their children, as updateGraphicalView does. A node
// without a parent starts from m_font.
QFont Node::getDefaultFont() const
{
    return m_parent ? m_parent->getFontForWidget() : m_font;
}

QFont Node::getFontForWidget() const
{
    return m_mainWidget ? m_mainWidget->font() : m_font;
}

void Node::updateFont(QWidget* widget, int state)
{
    QFont const f = computeFont(getDefaultFont(), state);
    QFont font(f.family(), f.pointSize(), f.weight(), f.italic());
    // pointSize rounds to whole points, so a size such as 10.5 needs the floating-point setter. A
    // font sized in pixels reports -1, which must not be passed on.
    if (f.pointSizeF() > 0)
        font.setPointSizeF(f.pointSizeF());
    font.setUnderline(f.underline());
    font.setStrikeOut(f.strikeOut());
    font.setKerning(f.kerning());
    // Families left open would be the parent's with this family put first,
    // one more entry at each level of a nesting (and a font of its own for
    // the font cache at each level).
    QStringList families = f.families();
    // The family goes to the front and removeDuplicates keeps the first of equal names: families
    // A, B with family B become B, A, B and then B, A.
    families.prepend(f.family());
    families.removeDuplicates();
    font.setFamilies(families);
    widget->setFont(font);
}

// Builds on the base font step by step, in the order family, size, weight, slant, decoration.
// Whatever neither the node nor a style sets stays as the base has it.
QFont Node::computeFont(QFont const& base, int state) const
{
    QFont font = base;
    StyleManager const* styles = m_view ? &m_view->getStyleManager() : nullptr;
    auto defined = [styles](SA_Name n) { return styles && styles->attributeCount(n) >= 1; };
    auto read = [this, state](SA_Name n) {
        // A fresh copy for each lookup, since getStyleProperty replaces -1 by 0 in the variable it
        // is given.
        int s = state;
        return getStyleProperty(n, &s);
    };

    QString const pitch = hasAUIFontPitch() && isAUIFontPitchUsed() ? getAUIFontPitch() : QString();
    bool const bold = hasAUIBold() && isAUIBoldUsed() && getAUIBold();

    Shared<NUserInterface> const& root = m_view ? m_view->getMainNode() : Shared<NUserInterface>();
    // A window of the traditional program built the modern way (a prompt,
    // a layout form) keeps proportional fonts.
    auto const* window = dynamic_cast<NWindow const*>(getOwnWindow().node());
    bool const modernWindow = window && window->getMode() == 0;
    bool const traditional = root && root->isTraditional() && hasFixedFontInCompatMode() && !modernWindow;
    // A fixed font, demanded by the traditional program or by the node's pitch, beats a styled
    // family, which is then not even read. Size and weight still follow the styles.
    if (traditional || pitch == NEnum::Fixed) {
        font.setFamily(QFont::substitute(g_MonospaceFont));
        font.setFixedPitch(true);
    } else if (defined(SA_fontFamily)) {
        QString const family = read(SA_fontFamily);
        if (!family.isEmpty()) {
            auto it = fontMap.constFind(family);
            if (it == fontMap.constEnd())
                it = fontMap.insert(family, resolveFamily(family, base.family()));
            font.setFamily(it.value());
        }
    }

    if (defined(SA_fontSize)) {
        QString const size = read(SA_fontSize);
        if (!size.isEmpty()) {
            auto it = str2RealMap.constFind(size);
            if (it == str2RealMap.constEnd())
                it = str2RealMap.insert(size, parseFontSize(size));
            // A size that cannot be read, such as "12px", parses to 0 and leaves the base size in
            // place.
            if (it.value() > 0)
                font.setPointSizeF(it.value());
        }
    }

    if (bold) {
        // The node's own bold attribute wins over a styled weight. Below, a text outside the five
        // known words, "600" for instance, leaves the base weight.
        font.setWeight(QFont::Bold);
    } else if (defined(SA_fontWeight)) {
        QString const weight = read(SA_fontWeight);
        if (weight == g_Font_Weight_Light)
            font.setWeight(QFont::Light);
        else if (weight == g_Font_Weight_Normal)
            font.setWeight(QFont::Normal);
        else if (weight == g_Font_Weight_Bold)
            font.setWeight(QFont::Bold);
        else if (weight == g_Font_Weight_DemiBold)
            font.setWeight(QFont::DemiBold);
        else if (weight == g_Font_Weight_Black)
            font.setWeight(QFont::Black);
    }

    if (defined(SA_fontStyle) && read(SA_fontStyle) == g_Italic)
        font.setStyle(QFont::StyleItalic);

    if (defined(SA_textDecoration)) {
        QString const decoration = read(SA_textDecoration);
        if (!decoration.isNull()) {
            // A decoration, even an empty one, overrides the node's underline.
            if (decoration.contains(g_NoTextDecoration)) {
                // "none" is tested first and clears all three lines, including those inherited
                // from the base. The other words add to what the base already has.
                font.setUnderline(false);
                font.setOverline(false);
                font.setStrikeOut(false);
            } else {
                if (decoration.contains(g_Underline))
                    font.setUnderline(true);
                if (decoration.contains(g_Overline))
                    font.setOverline(true);
                if (decoration.contains(g_StrikeOut))
                    font.setStrikeOut(true);
            }
            // Returning here is what skips the node's own underline attribute below.
            return font;
        }
    }
    if (hasAUIUnderline() && isAUIUnderlineUsed() && getAUIUnderline())
        font.setUnderline(true);
    return font;
}

void Node::applyLookAndFeel(int* state)
{
    if (!m_mainWidget || !m_view || m_view->getStyleManager().attributeCount(SA_lookAndFeel) < 1)
        return;
    // The parent widget's style is the fallback when the styles yield none for this node. Without
    // a parent widget the fallback is null.
    QWidget* parent = m_mainWidget->parentWidget();
    applyLookAndFeelTo(m_mainWidget, state, parent ? parent->style() : nullptr);
}

void Node::applyLookAndFeelTo(QWidget* widget, int* state, QStyle* fallback)
{
    applyLookAndFeelToList(QList<QWidget*>() << widget, state, fallback);
}

// The style is looked up once and given to the whole list, so the widgets of one node share it. A
// null result from getLFStyle means that they take the fallback.
void Node::applyLookAndFeelToList(QList<QWidget*> widgets, int* state, QStyle* fallback)
{
    if (!m_view || m_view->getStyleManager().attributeCount(SA_lookAndFeel) < 1)
        return;
    int s = stateOf(state);
    QStyle* style = Utilities::getLFStyle(getStyleProperty(SA_lookAndFeel, &s));
    for (QWidget* widget : qAsConst(widgets))
        Utilities::setWidgetStyle(widget, style ? style : fallback);
}
