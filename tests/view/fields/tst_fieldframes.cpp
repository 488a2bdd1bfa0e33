/*
 * Checks that check boxes, radio buttons and push buttons on a form paint their frames as strongly
 * as the plain Qt widgets do. The data functions cross each case with three colour choices, and
 * each test builds a form or program from a textual node tree. The test then measures the field's
 * outline and the plain widget's, and passes the pairs to fadedOutlines, whose text must be empty
 * and otherwise becomes the failure message. Rows that colour the window also check that its
 * colour shows around the widget.
 */
#include "tests/common/testrunner.h"
#include "tests/view/choicefixture.h"
#include "tests/view/framepixels.h"
#include "view/fields/nbutton.h"
#include "view/widget/wbuttongroup.h"
#include "view/widget/wcheckbox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>

// Fields on a form show the form around them, and their frames as the
// style draws the plain Qt widget's: a check box's box, a radio button's
// ring, a button's outline, in every state, with and without a background
// colour of their own or of their window.

namespace fieldframes {

using namespace FramePixels;

// The colour goes to the given element for Own and to "Window" for Window, where the element is
// ignored. None returns a null string, so no style list is made at all.
QString backgroundStyle(QString const& element, Colour colour)
{
    if (colour == Colour::None)
        return QString();
    QString const styled = colour == Colour::Own ? element : QStringLiteral("Window");
    return styleList({{styled, QStringLiteral("backgroundColor"), StyledBackground.name()}});
}

// The callback streams the row's own columns first and the colour follows, so a table using this
// must declare its colour column last.
void addColourRows(QString const& name, std::function<QTestData&(QTestData&)> const& row)
{
    row(QTest::newRow(qPrintable(name))) << Colour::None;
    row(QTest::newRow(qPrintable(name + QStringLiteral(", own background")))) << Colour::Own;
    row(QTest::newRow(qPrintable(name + QStringLiteral(", window background")))) << Colour::Window;
}

// Qt Test finds the private slots through the meta-object and runs each test once per row of its
// _data twin. With Q_OBJECT in a .cpp file, the .moc include at the end is needed.
class TestFieldFrames : public QObject {
    Q_OBJECT
private slots:
    // A check box field draws its box unticked, ticked and in the third
    // state, a radio group every button's ring, checked or not; current,
    // not current or inactive; over a coloured window it shows the window
    // around them.
    void choiceFieldDrawsItsFrames_data()
    {
        QTest::addColumn<QString>("decoration");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("state");
        QTest::addColumn<Colour>("colour");
        QString const checkBox = QStringLiteral("{CheckBox 5 {{text \"Paid\"}} {}}");
        QString const ripCheck = QStringLiteral("{RipCHECK 5 {{config \"Y N Paid\"}} {}}");
        QString const radioGroup = QStringLiteral("{RadioGroup 5 {{orientation \"horizontal\"}} {"
                                                  "{Item 50 {{name \"a\"}{text \"Alpha\"}} {}}"
                                                  "{Item 51 {{name \"b\"}{text \"Beta\"}} {}}}}");
        // Seven values, three states and three colours make 63 rows. The empty radio value matches
        // neither item, while "a" names the first.
        QList<QPair<QString, QStringList>> const kinds = {
            {checkBox, {"0", "1", "maybe"}}, {ripCheck, {"N", "Y"}}, {radioGroup, {"", "a"}}};
        for (auto const& kind : kinds) {
            // The text before the first space, less its brace: "{RadioGroup 5 ..." gives
            // "RadioGroup".
            QString const tag = kind.first.section(QLatin1Char(' '), 0, 0).mid(1);
            for (QString const& value : kind.second) {
                for (QString const state : {"current", "not current", "inactive"}) {
                    // The lambda captures the loop variables by reference, which holds because
                    // addColourRows calls it before returning. Its explicit return type keeps the
                    // reference that a deduced one would drop.
                    addColourRows(QStringLiteral("%1 \"%2\", %3").arg(tag, value, state),
                                  [&](QTestData& row) -> QTestData& { return row << kind.first << value << state; });
                }
            }
        }
    }
    void choiceFieldDrawsItsFrames()
    {
        QFETCH(QString, decoration);
        QFETCH(QString, value);
        QFETCH(QString, state);
        QFETCH(Colour, colour);
        // The node's type name doubles as the style element that an own background is set on.
        QString const tag = decoration.section(QLatin1Char(' '), 0, 0).mid(1);
        // Only "inactive" adds an attribute; "current" and "not current" differ solely in the
        // number passed to the form below. An inactive "Y" gives {value "Y"}{active "0"}.
        QString const active = state == "inactive" ? QStringLiteral("{active \"0\"}") : QString();
        ChoiceForm form(decoration, QStringLiteral("{value \"%1\"}%2").arg(value, active), true,
                        state == "current" ? 4 : 6, backgroundStyle(tag, colour));
        // An invalid QColor stands for no styled background; Own and Window rows expect the same
        // colour.
        QColor const background = colour == Colour::None ? QColor() : StyledBackground;
        QList<QPair<int, int>> found;
        if (auto* const box = qobject_cast<WCheckBox*>(form.widget())) {
            found << outlines<QCheckBox>(box, QStyle::SE_CheckBoxIndicator, Shape::Box, background);
            // Ties the measured box to the state the row means to test; "0" and "N" both fall
            // through to unchecked.
            QCOMPARE(box->checkState(), value == "1" || value == "Y" ? Qt::Checked
                                        : value == "maybe"           ? Qt::PartiallyChecked
                                                                     : Qt::Unchecked);
        } else {
            auto* const group = qobject_cast<WButtonGroup*>(form.widget());
            QVERIFY(group);
            // One button per Item of the decoration. A group without buttons would otherwise add
            // no outlines to compare.
            QCOMPARE(group->buttonGroup()->buttons().size(), 2);
            for (QAbstractButton* const button : group->buttonGroup()->buttons())
                found << outlines<QRadioButton>(button, QStyle::SE_RadioButtonIndicator, Shape::Ring, background);
        }
        QString const faded = fadedOutlines(found);
        QVERIFY2(faded.isEmpty(), qPrintable(faded));
        if (colour == Colour::Window)
            QVERIFY(showsTheWindowAround(form.widget()));
    }

    // A Button on a grid draws its outline, with and without a background
    // colour, and over a coloured window shows it around its face.
    void buttonOnAGridDrawsItsOutline_data()
    {
        QTest::addColumn<Colour>("colour");
        // The colour is this table's only column, so the callback hands the row back untouched.
        addColourRows(QStringLiteral("button"), [](QTestData& row) -> QTestData& { return row; });
    }
    void buttonOnAGridDrawsItsOutline()
    {
        QFETCH(Colour, colour);
        // Button 4 and the active Action 9 share the name "go", and the focus is on field 6, not
        // on the button.
        FormProgram program(QStringLiteral("{Form 2 {{name \"f\"}} {{Grid 3 {} {"
                                           "{Button 4 {{name \"go\"}{text \"Go\"}} {}}"
                                           "{FormField 6 {{name \"t.b\"}{colName \"b\"}{active \"1\"}} "
                                           "{{Edit 7 {{posY \"1\"}} {}}}}}}}}"
                                           "{Dialog 8 {{active \"1\"}} {{Action 9 {{name \"go\"}{active \"1\"}} {}}}}"),
                            QStringLiteral("{focus \"6\"}{runtimeStatus \"interactive\"}"),
                            backgroundStyle(QStringLiteral("Button"), colour));
        NButton* const node = program.as<NButton>(4);
        // A missing node and a main widget of another type both end as null here, so one check
        // covers both.
        auto* const button = node ? qobject_cast<QPushButton*>(node->getMainWidget()) : nullptr;
        QVERIFY(button);
        QVERIFY(button->isEnabled());
        button->window()->show();
        // The window must be exposed before its pixels are read and before the plain button is
        // made from this one.
        QVERIFY(QTest::qWaitForWindowExposed(button->window()));
        PlainButton<QPushButton> const plain(button, colour == Colour::None ? QColor() : StyledBackground);
        int const shownOutline = darkestOutline(shown(button), button->rect(), Shape::Box);
        int const plainOutline = darkestOutline(plain.shown(), plain.button->rect(), Shape::Box);
        // The field's value comes first in the pair, the plain button's second.
        QString const faded = fadedOutlines({qMakePair(shownOutline, plainOutline)});
        QVERIFY2(faded.isEmpty(), qPrintable(faded));
        if (colour == Colour::Window)
            QVERIFY(showsTheWindowAround(button));
    }
};

ZEL_TEST(TestFieldFrames);

} // namespace fieldframes

#include "tst_fieldframes.moc"
