/*
 * Checks how style text reaches a widget: a Label node gets some style pairs, they are applied,
 * and the font, frame, palette or QStyle is read back from the widget. StyledLabel does the set-up
 * in a fixed order, session and styles first, then the node, then its label. Tests either go
 * through updateStyle or call computeFont, applyBorderTo or applyLookAndFeelToList, to look at one
 * step with a chosen base, state or widget. The expected font sizes rest on the 13 point
 * application font that initTestCase installs before the first test.
 */
#include "exe-monitor/foundation/globals.h"
#include "tests/common/testrunner.h"
#include "tests/view/stylefixture.h"
#include "view/tree/nodeclasses.h"
#include "view/widget/wcolor.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

namespace nodestyling {

// A Label node shown by a QLabel (a QFrame), under the root, with the
// given styles; the node owns the label.
struct StyledLabel {
    // Each entry of styles reads "selector|name=value;name=value", for instance
    // "Label:focus|fontSize=20". The attributes go to the node and the root attributes to the
    // session, both in the brace syntax of the protocol.
    StyledLabel(QStringList const& styles, QString const& attributes = QString(),
                QString const& rootAttributes = QString())
        : session(rootAttributes)
    {
        for (QString const& style : styles) {
            // Only the first bar splits, so later ones stay in the values:
            // "Label|backgroundGradientType=linear|top|bottom" gives the selector "Label" and one
            // pair with two bars left in it. An entry needs a bar, since without one indexOf gives
            // -1 and both halves become the whole text.
            int const bar = style.indexOf(QLatin1Char('|'));
            session.addStyle(style.left(bar), style.mid(bar + 1).split(QLatin1Char(';')));
        }
        node = session.addNode(QStringLiteral("Label"), attributes);
        label = new QLabel;
        node->setMainWidget(label);
    }

    // Declared before the node so that it is built first and destroyed last: the constructor body
    // needs it, and the node reference is dropped while the session still stands.
    StyleSession session;
    Shared<Node> node;
    QLabel* label;
};

// A Label whose background shows its parent's.
class TransparentLabel : public AuiLabel {
public:
    TransparentLabel(View* view, Shared<Node> const& parent, int id) : AuiLabel(view, parent, id) {}
    bool hasTransparentBackground() const override { return true; }
};

class TestNodeStyling : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Sizes and families are checked against the DejaVu fonts of the
        // set-up, so that every machine computes the same fonts.
        QFont font(QStringLiteral("DejaVu Sans"));
        // 13 is the base of the relative sizes below, so 1.5em comes to 19.5 and x-large, twice
        // the base, to 26. A change here means new expected points for the em, keyword and
        // fallback rows.
        font.setPointSizeF(13);
        QApplication::setFont(font);
        // QFontInfo reports the font really found, not the one asked for, so a machine without
        // DejaVu stops here; Qt Test skips the remaining tests when initTestCase fails.
        QVERIFY(QFontInfo(QApplication::font()).family().startsWith(QLatin1String("DejaVu Sans")));
    }

    void fontSizes_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<double>("points");
        QTest::newRow("em") << "1.5em" << 19.5;
        QTest::newRow("leading dot em") << ".5em" << 6.5;
        QTest::newRow("pt") << "12pt" << 12.0;
        QTest::newRow("plain number") << "12" << 12.0;
        QTest::newRow("x-large") << "x-large" << 26.0;
        QTest::newRow("medium cut") << "medium" << 14.0;
        QTest::newRow("xx-small cut") << "xx-small" << 7.0;
        QTest::newRow("small") << "small" << 13.0;
        // A word that is no known size, like the size 0 in the next row, leaves the 13 points of
        // the application font.
        QTest::newRow("unknown word") << "enormous" << 13.0;
        QTest::newRow("zero keeps") << "0" << 13.0;
        QTest::newRow("one point") << "1" << 1.0;
    }
    void fontSizes()
    {
        QFETCH(QString, size);
        QFETCH(double, points);
        StyledLabel l({QStringLiteral("Label|fontSize=") + size});
        l.node->updateStyle(nullptr);
        QCOMPARE(l.label->font().pointSizeF(), points);
        // Applying the style again gives the same font.
        l.node->updateStyle(nullptr);
        // The em size must start from the application font and not from the label's own: otherwise
        // the second call would turn 19.5 into 1.5 * 19.5 = 29.25.
        QCOMPARE(l.label->font().pointSizeF(), points);
    }

    void fontFamilies_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("expected");
        // The list is tried from left to right: 'Foo' isn't installed, so the second name is
        // taken. A family found this way comes out in lower case, while the application's own
        // family, kept when nothing matches, stays as spelled.
        QTest::newRow("first installed") << "'Foo', DejaVu Serif" << "dejavu serif";
        QTest::newRow("quotes and case") << "'DEJAVU SANS MONO'" << "dejavu sans mono";
        QTest::newRow("none installed") << "Foo, Bar" << "DejaVu Sans";
    }
    void fontFamilies()
    {
        QFETCH(QString, family);
        QFETCH(QString, expected);
        StyledLabel l({QStringLiteral("Label|fontFamily=") + family});
        l.node->updateStyle(nullptr);
        QCOMPARE(l.label->font().family(), expected);
    }

    void fontWeightsAndDecorations_data()
    {
        QTest::addColumn<QString>("pairs");
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<int>("weight");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("underline");
        QTest::addColumn<bool>("overline");
        QTest::addColumn<bool>("strikeOut");
        // The numbers are Qt's 0 to 99 weights: 25 light, 50 normal, 63 demi-bold, 75 bold, 87
        // black. A bold attribute of "0" doesn't undo the bold asked for by the style, but one of
        // "1" lifts light's 25 to 75.
        QTest::newRow("bold word") << "fontWeight=bold" << "{bold \"0\"}" << 75 << false << false << false << false;
        QTest::newRow("bold attribute wins") << "fontWeight=light" << "{bold \"1\"}" << 75 << false << false
                                             << false << false;
        QTest::newRow("light") << "fontWeight=light" << "" << 25 << false << false << false << false;
        QTest::newRow("demi-bold") << "fontWeight=demi-bold" << "" << 63 << false << false << false << false;
        QTest::newRow("black") << "fontWeight=black" << "" << 87 << false << false << false << false;
        QTest::newRow("unknown weight") << "fontWeight=heavy" << "" << 50 << false << false << false << false;
        QTest::newRow("italic") << "fontStyle=italic" << "" << 50 << true << false << false << false;
        QTest::newRow("oblique ignored") << "fontStyle=oblique" << "" << 50 << false << false << false << false;
        QTest::newRow("underline overline") << "textDecoration=underline overline" << "" << 50 << false << true
                                            << true << false;
        QTest::newRow("line-through") << "textDecoration=line-through" << "" << 50 << false << false << false
                                      << true;
        QTest::newRow("none wins") << "textDecoration=none underline" << "{underline \"1\"}" << 50 << false
                                   << false << false << false;
        QTest::newRow("underline attribute") << "fontSize=13" << "{underline \"1\"}" << 50 << false << true
                                             << false << false;
    }
    void fontWeightsAndDecorations()
    {
        QFETCH(QString, pairs);
        QFETCH(QString, attributes);
        QFETCH(int, weight);
        QFETCH(bool, italic);
        QFETCH(bool, underline);
        QFETCH(bool, overline);
        QFETCH(bool, strikeOut);
        StyledLabel l({QStringLiteral("Label|") + pairs}, attributes);
        // Computed first, without the widget, so that the overline asked for by the style can be
        // seen before updateStyle drops it.
        QFont const font = l.node->computeFont(QApplication::font(), 0);
        QCOMPARE(font.weight(), weight);
        QCOMPARE(font.italic(), italic);
        QCOMPARE(font.underline(), underline);
        QCOMPARE(font.overline(), overline);
        QCOMPARE(font.strikeOut(), strikeOut);
        // What reaches the widget: no overline, the rest as computed.
        l.node->updateStyle(nullptr);
        QCOMPARE(l.label->font().weight(), weight);
        QCOMPARE(l.label->font().underline(), underline);
        QCOMPARE(l.label->font().overline(), false);
        QCOMPARE(l.label->font().strikeOut(), strikeOut);
    }

    // The protocol sends no empty value (the parser makes it null), but a
    // value stored empty still counts as a decoration.
    void emptyDecorationBlocksTheUnderlineAttribute()
    {
        StyledLabel l({}, QStringLiteral("{underline \"1\"}"));
        // The empty value is made in two steps: the order creates attribute node 60 with a name
        // but no value, under the style whose id addStyle returns, and setAttribute then stores a
        // string that is empty but not null.
        int const style = l.session.addStyle(QStringLiteral("Label"));
        QVERIFY(l.session.parse(
            QStringLiteral("om 50 {{an %1 StyleAttribute 60 {{name \"textDecoration\"}} {}}}\n").arg(style)));
        l.session.node(60)->setAttribute(NAttr::Value, QLatin1String(""));
        QCOMPARE(l.node->getStyleProperty(SA_textDecoration, nullptr), QLatin1String(""));
        QVERIFY(!l.node->computeFont(QApplication::font(), 0).underline());
    }

    void fontFollowsState()
    {
        // For StateFocus the style that names the state wins and computeFont gives 20 points; -1
        // leaves states out and gives the plain style's 10.
        StyledLabel l({QStringLiteral("Label|fontSize=10"), QStringLiteral("Label:focus|fontSize=20")});
        QCOMPARE(l.node->computeFont(QApplication::font(), StateFocus).pointSizeF(), 20.0);
        QCOMPARE(l.node->computeFont(QApplication::font(), -1).pointSizeF(), 10.0);
        // The widget's font follows state 0 whatever state is styled.
        int focus = StateFocus;
        l.node->updateStyle(&focus);
        QCOMPARE(l.label->font().pointSizeF(), 10.0);
    }

    void monospaceRule_data()
    {
        QTest::addColumn<QString>("rootAttributes");
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<bool>("monospace");
        QTest::newRow("traditional mode") << "{uiMode \"traditional\"}" << "" << true;
        QTest::newRow("fixed pitch") << "" << "{fontPitch \"fixed\"}" << true;
        QTest::newRow("default mode") << "" << "" << false;
        QTest::newRow("variable pitch") << "{uiMode \"default\"}" << "{fontPitch \"variable\"}" << false;
    }
    void monospaceRule()
    {
        QFETCH(QString, rootAttributes);
        QFETCH(QString, attributes);
        QFETCH(bool, monospace);
        // The style asks for a serif family in each row, so the monospace rows also show that the
        // rule overrides the style.
        StyledLabel l({QStringLiteral("Label|fontFamily=DejaVu Serif")}, attributes, rootAttributes);
        QFont const font = l.node->computeFont(QApplication::font(), 0);
        QCOMPARE(font.fixedPitch(), monospace);
        // QFont::substitute gives the first substitute registered for the name, or the name itself
        // when there is none, so the expected family follows the application's font substitutions.
        QCOMPARE(font.family(), monospace ? QFont::substitute(g_MonospaceFont) : QStringLiteral("dejavu serif"));
    }

    void borderWords_data()
    {
        QTest::addColumn<QString>("pairs");
        QTest::addColumn<int>("frameStyle");
        QTest::addColumn<int>("lineWidth");
        QTest::addColumn<int>("midLineWidth");
        int const unset = QLabel().frameStyle();
        // A frame style is a QFrame shape plus a shadow: Panel 0x02 and Sunken 0x30 make 0x32.
        // Words are matched without regard to case, and the line width stays at QFrame's default 1
        // unless the style sets it.
        QTest::newRow("sunken panel") << "border=Sunken Panel" << 0x32 << 1 << 0;
        // A shadow without a shape draws no frame, and the whole value becomes 0 rather than
        // Raised's 0x20.
        QTest::newRow("shadow alone") << "border=raised" << 0 << 1 << 0;
        // The last shape wins, WinPanel 0x03, and as no shadow is named Plain's 0x10 is added:
        // 0x13.
        QTest::newRow("later shape wins") << "border=box box winpanel" << 0x13 << 1 << 0;
        // A yes word stands for StyledPanel, 0x06, as does "lineeditpanel" in the next row; with
        // Plain that makes 0x16, with Raised 0x26.
        QTest::newRow("yes word") << "border=1" << 0x16 << 1 << 0;
        QTest::newRow("styled raised") << "border=lineeditpanel raised" << 0x26 << 1 << 0;
        QTest::newRow("none") << "border=none" << 0 << 1 << 0;
        QTest::newRow("double blank") << "border=box  sunken" << 0x31 << 1 << 0;
        QTest::newRow("widths") << "border=box;lineWidth=3;midLineWidth=2" << 0x11 << 3 << 2;
        // Text that is no number makes the width 0 instead of keeping the default 1. With no
        // border property the frame style isn't touched.
        QTest::newRow("width not a number") << "lineWidth=wide" << unset << 0 << 0;
    }
    void borderWords()
    {
        QFETCH(QString, pairs);
        QFETCH(int, frameStyle);
        QFETCH(int, lineWidth);
        QFETCH(int, midLineWidth);
        StyledLabel l({QStringLiteral("Label|") + pairs});
        l.node->applyBorderTo(l.label, nullptr);
        QCOMPARE(l.label->frameStyle(), frameStyle);
        QCOMPARE(l.label->lineWidth(), lineWidth);
        QCOMPARE(l.label->midLineWidth(), midLineWidth);
    }

    // A line edit is no QFrame: only a no-word for "border" takes its frame.
    void lineEditBorder_data()
    {
        QTest::addColumn<QString>("pairs");
        QTest::addColumn<bool>("frame");
        QTest::newRow("none") << "border=none" << false;
        QTest::newRow("no") << "border=no" << false;
        QTest::newRow("zero") << "border=0" << false;
        QTest::newRow("box") << "border=box" << true;
        QTest::newRow("empty") << "border=" << true;
        QTest::newRow("not styled") << "lineWidth=3" << true;
    }
    void lineEditBorder()
    {
        QFETCH(QString, pairs);
        QFETCH(bool, frame);
        StyledLabel l({QStringLiteral("Label|") + pairs});
        QLineEdit edit;
        // The edit isn't the node's main widget: the node only lends its styles, and the target is
        // whatever widget is passed in.
        l.node->applyBorderTo(&edit, nullptr);
        QCOMPARE(edit.hasFrame(), frame);
    }

    void sameTextAsBorderAndSize()
    {
        // The text "1" is read by property: as a yes word it gives the border a styled panel, as a
        // number it gives the font one point. Neither reading may leak into the other.
        StyledLabel l({QStringLiteral("Label|border=1;fontSize=1")});
        l.node->updateStyle(nullptr);
        QCOMPARE(l.label->frameStyle(), int(QFrame::StyledPanel | QFrame::Plain));
        QCOMPARE(l.label->font().pointSizeF(), 1.0);
    }

    void colours_data()
    {
        QTest::addColumn<QStringList>("styles");
        QTest::addColumn<int>("state");
        QTest::addColumn<QColor>("text");       // invalid: palette default
        QTest::addColumn<QColor>("background"); // invalid: palette default
        QTest::addColumn<int>("gradient");      // QGradient::Type of the background brush
        QStringList const focus{"Label|backgroundColor=white", "Label:focus|backgroundColor=yellow"};
        QTest::newRow("plain state") << focus << -1 << QColor() << QColor(Qt::white) << int(QGradient::NoGradient);
        QTest::newRow("focus state") << focus << int(StateFocus) << QColor() << QColor(Qt::yellow)
                                     << int(QGradient::NoGradient);
        QStringList const gradient{"Label|textColor=green;backgroundColor=red;"
                                   "backgroundGradientType=linear|top|bottom;backgroundGradientColor=blue"};
        // The word green is the web colour with 0x80 in its green channel, not Qt::green, which
        // has 255. The background column stays invalid because a gradient brush is checked by its
        // first stop, the red of backgroundColor.
        QTest::newRow("gradient") << gradient << -1 << QColor(0, 0x80, 0) << QColor() << int(QGradient::LinearGradient);
        QTest::newRow("no gradient colour")
            << QStringList{"Label|backgroundColor=red;backgroundGradientType=linear|top|bottom;"
                           "backgroundGradientColor=nocolour"}
            << -1 << QColor() << QColor(Qt::red) << int(QGradient::NoGradient);
        QTest::newRow("empty gradient type")
            << QStringList{"Label|backgroundColor=red;backgroundGradientType=;backgroundGradientColor=blue"} << -1
            << QColor() << QColor(Qt::red) << int(QGradient::NoGradient);
        // A type that makes no gradient still takes the gradient branch.
        QTest::newRow("type without gradient")
            << QStringList{"Label|backgroundColor=red;backgroundGradientType=linear;backgroundGradientColor=blue"}
            << -1 << QColor() << QColor(Qt::transparent) << int(QGradient::NoGradient);
        // A standalone Label lets its container's background show.
        QTest::newRow("text only") << QStringList{"Label|textColor=Dodger Blue"} << -1 << QColor(0x1E, 0x90, 0xFF)
                                   << QColor(Qt::transparent) << int(QGradient::NoGradient);
    }
    void colours()
    {
        QFETCH(QStringList, styles);
        QFETCH(int, state);
        QFETCH(QColor, text);
        QFETCH(QColor, background);
        QFETCH(int, gradient);
        StyledLabel l(styles);
        QPalette const defaults;
        l.node->updateStyle(&state);
        QPalette const palette = l.label->palette();
        QBrush const back = palette.brush(QPalette::Active, l.label->backgroundRole());
        QColor const fore = palette.color(QPalette::Active, l.label->foregroundRole());
        QCOMPARE(fore, text.isValid() ? text : defaults.color(QPalette::Active, l.label->foregroundRole()));
        QCOMPARE(int(back.gradient() ? back.gradient()->type() : QGradient::NoGradient), gradient);
        if (gradient == QGradient::NoGradient)
            QCOMPARE(back.color(),
                     background.isValid() ? background : defaults.color(QPalette::Active, l.label->backgroundRole()));
        else
            QCOMPARE(back.gradient()->stops().constFirst().second, QColor(Qt::red));
    }

    void noColourStylesResetThePalette()
    {
        StyledLabel l({QStringLiteral("Label|fontSize=12")});
        QPalette painted;
        painted.setColor(QPalette::WindowText, Qt::red);
        // The red is put on the label by hand, and a style without colours has to take it off
        // again.
        l.label->setPalette(painted);
        l.node->updateStyle(nullptr);
        QCOMPARE(l.label->palette().color(QPalette::WindowText), QPalette().color(QPalette::WindowText));
    }

    void transparentBackground_data()
    {
        QTest::addColumn<QStringList>("styles");
        QTest::addColumn<QColor>("text"); // invalid: palette default
        QTest::newRow("no colour styles") << QStringList{"Label|fontSize=12"} << QColor();
        QTest::newRow("no background colour") << QStringList{"Label|textColor=red"} << QColor(Qt::red);
        QTest::newRow("unknown background") << QStringList{"Label|backgroundColor=nocolour"} << QColor();
    }
    void transparentBackground()
    {
        QFETCH(QStringList, styles);
        QFETCH(QColor, text);
        // Stands before the fixture because StyledLabel creates its node in the constructor;
        // installed later, it would come too late for that node.
        BuilderOverride transparent(QStringLiteral("Label"), &AuiBuild::build<TransparentLabel>);
        StyledLabel l(styles);
        l.node->updateStyle(nullptr);
        QPalette const palette = l.label->palette();
        QCOMPARE(palette.color(QPalette::Active, l.label->backgroundRole()), QColor(Qt::transparent));
        QCOMPARE(palette.color(QPalette::Active, l.label->foregroundRole()),
                 text.isValid() ? text : QPalette().color(QPalette::Active, l.label->foregroundRole()));
    }

    void lookAndFeel()
    {
        QWidget parent;
        QScopedPointer<QStyle> parentStyle(QStyleFactory::create(QStringLiteral("Windows")));
        // The parent gets a style of its own, so that a label that inherits can be told from one
        // that uses the application's. setStyle takes no ownership; the scoped pointer deletes the
        // style.
        parent.setStyle(parentStyle.data());
        {
            // Each fixture lives in its own block: the node deletes its label there, while the
            // parent still exists, so the parent doesn't delete it a second time.
            StyledLabel l({QStringLiteral("Label|lookAndFeel=Fusion")});
            l.label->setParent(&parent);
            l.node->updateStyle(nullptr);
            QCOMPARE(l.label->style()->objectName(), QStringLiteral("Fusion"));
        }
        {
            StyledLabel l({QStringLiteral("Label|lookAndFeel=NoSuchStyle")});
            l.label->setParent(&parent);
            l.node->updateStyle(nullptr);
            QCOMPARE(l.label->style(), parentStyle.data());
        }
        {
            StyledLabel l({QStringLiteral("Label|fontSize=12")});
            QStyle* const before = l.label->style();
            l.node->updateStyle(nullptr);
            QCOMPARE(l.label->style(), before);
        }
        {
            StyledLabel l({QStringLiteral("Label|lookAndFeel=Fusion")});
            QWidget first;
            QWidget second;
            // One call serves several widgets and gives them the same QStyle object, not one each.
            // The node's own label isn't in the list.
            l.node->applyLookAndFeelToList({&first, &second}, nullptr, parentStyle.data());
            QCOMPARE(first.style()->objectName(), QStringLiteral("Fusion"));
            QCOMPARE(second.style(), first.style());
        }
    }

    // A style's background image is asked of the image service and painted
    // behind the node's widget; the caches are used unless "imageCache" says
    // no.
    void backgroundImage()
    {
        QTemporaryDir dir;
        QImage image(5, 4, QImage::Format_ARGB32);
        image.fill(Qt::yellow);
        QString const file = dir.filePath(QStringLiteral("back.png"));
        QVERIFY(image.save(file));
        StyledLabel l({QStringLiteral("Label|backgroundImage=%1").arg(file)});
        QVERIFY(l.node->usesImageCache());
        l.node->updateStyle(nullptr);
        // A child widget paints its Window brush behind itself only when it fills its background,
        // so the texture in the palette alone wouldn't be enough.
        QVERIFY(l.label->autoFillBackground());
        QCOMPARE(l.label->palette().brush(QPalette::Window).texture().size(), QSize(5, 4));

        // gone.png is never written, so the image can't be had: the texture stays null, and
        // pixmapRequested must not stay set as if an answer were still to come.
        StyledLabel missing({QStringLiteral("Label|backgroundImage=%1;imageCache=no").arg(dir.filePath("gone.png"))});
        QVERIFY(!missing.node->usesImageCache());
        QVERIFY(!cacheImageIfStyle(missing.node));
        missing.node->updateStyle(nullptr);
        QVERIFY(missing.label->palette().brush(QPalette::Window).texture().isNull());
        QVERIFY(!missing.node->flags().pixmapRequested);

        // The two questions have different defaults. Without an imageCache property usesImageCache
        // says yes and cacheImageIfStyle says no, as l shows; the second gets its yes here from an
        // explicit "yes".
        StyledLabel cached({QStringLiteral("Label|imageCache=yes")});
        QVERIFY(cacheImageIfStyle(cached.node));
        QVERIFY(!cacheImageIfStyle(l.node));
    }

    void nodeWithoutWidgetIsLeftAlone()
    {
        StyledLabel l({QStringLiteral("Label|backgroundColor=red;lookAndFeel=Fusion")});
        // Detached before the delete, so that the node doesn't hold a dead pointer; from then on
        // the label belongs to the test.
        l.node->setMainWidget(nullptr);
        delete l.label;
        l.node->updateStyle(nullptr);
        QCOMPARE(l.node->getFontForWidget(), l.node->getFont());
    }
};

ZEL_TEST(TestNodeStyling);

} // namespace nodestyling

#include "tst_nodestyling.moc"
