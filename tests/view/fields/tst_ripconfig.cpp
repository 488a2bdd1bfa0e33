/*
 * Checks RipConfig's parsing of configuration texts and its handling of special values, using Qt
 * Test's data-driven slots. Each function ending in "_data" fills a table, and the slot of the
 * same name then runs once per row, fetching its columns by name. Parsed results are flattened to
 * string lists, so one comparison covers content, order and count. The parsing tests pass plain
 * strings, while the special value test also needs a widget whose enabled state can change. No
 * state is shared between slots.
 */
#include "tests/common/testrunner.h"
#include "view/fields/ripconfig.h"

#include <QTest>
#include <QWidget>

// The configuration texts of the Rip fields: words at single blanks, the
// check box's values and label, the radio group's pairs, and the special
// values.

namespace ripconfig {

// "value=label" pairs, for comparing in a table.
QStringList pairs(QList<RipConfig::RadioChoice> const& choices)
{
    // Order and duplicates are kept, and an empty part leaves its side of the sign blank, as in
    // "a=" or "=Nothing".
    QStringList list;
    for (RipConfig::RadioChoice const& choice : choices)
        list << choice.value + QLatin1Char('=') + choice.label;
    return list;
}

class TestRipConfig : public QObject {
    Q_OBJECT
private slots:
    void words_data()
    {
        // QFETCH looks a column up by this name and type, so both must match there, and each row
        // streams its values in this order.
        QTest::addColumn<QString>("config");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("word");
        QTest::newRow("first") << "img.png Accept" << 1 << "img.png";
        QTest::newRow("second") << "img.png Accept" << 2 << "Accept";
        // A number past the last word gives empty text, the same result as an empty word.
        QTest::newRow("missing") << "img.png" << 2 << "";
        QTest::newRow("two blanks make an empty word") << "a  b" << 2 << "";
        QTest::newRow("after the empty word") << "a  b" << 3 << "b";
        QTest::newRow("empty text") << "" << 1 << "";
        // Words count from 1, so 0 finds nothing rather than the first word.
        QTest::newRow("zero") << "a b" << 0 << "";
    }
    void words()
    {
        QFETCH(QString, config);
        QFETCH(int, n);
        QFETCH(QString, word);
        QCOMPARE(RipConfig::word(config, n), word);
    }

    void checkWords_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("braced") << "Y N {Yes please}" << QStringList{"Y", "N", "Yes please"};
        // The label is everything after the second word, so its blank survives even without
        // braces.
        QTest::newRow("plain") << "Y N Yes please" << QStringList{"Y", "N", "Yes please"};
        // The label loses its first and last character, whatever they are.
        QTest::newRow("never closed") << "Y N {Yes please" << QStringList{"Y", "N", "Yes pleas"};
        QTest::newRow("blanks kept") << "Y N {a  b}" << QStringList{"Y", "N", "a  b"};
        QTest::newRow("no second word") << "Y" << QStringList{"Y", "", ""};
        QTest::newRow("empty unchecked word") << "Y  label" << QStringList{"Y", "", "label"};
    }
    void checkWords()
    {
        QFETCH(QString, config);
        QFETCH(QStringList, expected);
        RipConfig::CheckWords const w = RipConfig::checkWords(config);
        // The extra parentheses keep the macro from splitting its arguments at the commas inside
        // the braces.
        QCOMPARE((QStringList{w.checked, w.unchecked, w.label}), expected);
    }

    void radioChoices_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QStringList>("expected");
        // The final "c" has no label after it, so it yields no choice.
        QTest::newRow("braced label, dangling value")
            << "a {First choice} b Second c" << QStringList{"a=First choice", "b=Second"};
        QTest::newRow("one-word braces") << "a {One} b Two" << QStringList{"a=One", "b=Two"};
        QTest::newRow("blanks inside braces kept") << "a {x  y} b z" << QStringList{"a=x  y", "b=z"};
        // Runs to the last word and keeps its last letter.
        QTest::newRow("never closed") << "a {First choice b Second" << QStringList{"a=First choice b Second"};
        QTest::newRow("never closed, one word") << "a {First" << QStringList{"a=First"};
        // Braces with nothing inside still count as a label, so the choice stays, unlike a value
        // alone.
        QTest::newRow("empty braces") << "a {} b B" << QStringList{"a=", "b=B"};
        QTest::newRow("same value twice") << "a One a Two" << QStringList{"a=One", "a=Two"};
        QTest::newRow("empty") << "" << QStringList();
        QTest::newRow("value alone") << "a" << QStringList();
        // The leading blank makes word 1 empty, so "Nothing" labels the empty value.
        QTest::newRow("empty value word") << " Nothing y Yes" << QStringList{"=Nothing", "y=Yes"};
    }
    void radioChoices()
    {
        QFETCH(QString, config);
        QFETCH(QStringList, expected);
        QCOMPARE(pairs(RipConfig::radioChoices(config)), expected);
    }

    // "!" enables and "*" disables; anything else leaves the widget alone.
    void specialValues_data()
    {
        QTest::addColumn<bool>("enabledBefore");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("special");
        QTest::addColumn<bool>("enabledAfter");
        QTest::newRow("! enables") << false << "!" << true << true;
        QTest::newRow("* disables") << true << "*" << true << false;
        QTest::newRow("other value, disabled") << false << "x" << false << false;
        QTest::newRow("other value, enabled") << true << "" << false << true;
        // The whole value must match; starting with "!" is not enough.
        QTest::newRow("!! is a value") << false << "!!" << false << false;
    }
    void specialValues()
    {
        QFETCH(bool, enabledBefore);
        QFETCH(QString, value);
        QFETCH(bool, special);
        QFETCH(bool, enabledAfter);
        // A new widget for each row keeps one row's enabled state from reaching the next.
        QWidget widget;
        widget.setEnabled(enabledBefore);
        QCOMPARE(RipConfig::applySpecialValue(&widget, value), special);
        QCOMPARE(widget.isEnabled(), enabledAfter);
        // Both functions must agree on what is special, whether or not the widget's state changed.
        QCOMPARE(RipConfig::isSpecialValue(value), special);
    }
};

ZEL_TEST(TestRipConfig);

} // namespace ripconfig

#include "tst_ripconfig.moc"
