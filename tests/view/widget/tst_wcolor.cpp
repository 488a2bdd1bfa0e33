/*
 * Checks how WColor turns a colour name into a colour, and how its back and fore translations
 * replace or shift certain named colours. The first lookup samples the application's palette, so
 * initTestCase makes that lookup while a known palette is installed and then changes the palette.
 * A later test compares the sampled colour with the one stored there. Lookup and translation cases
 * are table driven, while the fixed rows are checked straight from their own tables.
 */
#include "tests/common/testrunner.h"
#include "view/widget/colornames.h"
#include "view/widget/wcolor.h"

#include <QApplication>
#include <QSet>
#include <QTest>

class TestWColor : public QObject {
    Q_OBJECT
private:
    // The opaque form of the window colour in force at the first lookup. It is set in initTestCase
    // and compared in paletteRowsAreSampledOnceAndOpaque.
    QColor m_windowAtFirstUse;

private slots:
    void initTestCase()
    {
        // The palette rows are sampled once, at the first name lookup: a
        // palette change afterwards must not reach them.
        QPalette palette = QApplication::palette();
        // The alpha of 0x80 is there to be dropped: the looked-up colour must be opaque, so the
        // stored expectation has the same RGB without it.
        palette.setColor(QPalette::Active, QPalette::Window, QColor(0x12, 0x34, 0x56, 0x80));
        QApplication::setPalette(palette);
        m_windowAtFirstUse = QColor(0x12, 0x34, 0x56);
        // An empty name yields no colour but still counts as the first lookup, so sampling happens
        // here, between the two palette changes. A lookup earlier in the process would make the
        // palette test fail.
        QVERIFY(!WColor(QString()).isValid());
        palette.setColor(QPalette::Active, QPalette::Window, Qt::red);
        QApplication::setPalette(palette);
    }

    void lookup_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected"); // #AARRGGBB; empty: invalid
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blanks only") << "   " << "";
        QTest::newRow("unknown") << "no such colour" << "";
        QTest::newRow("table, trimmed, case") << "  Dodger Blue " << "#ff1e90ff";
        QTest::newRow("qt keyword") << "DodgerBlue" << "#ff1e90ff";
        QTest::newRow("blank removed") << "dim gray" << "#ff696969";
        QTest::newRow("old lace") << "old lace" << "#fffdf5e6";
        // A plain name and its numbered relative are different colours: gray is 0x80 per channel
        // but gray50 is 0x7f, and green is 0x80 where green1 is 0xff.
        QTest::newRow("svg gray") << "gray" << "#ff808080";
        QTest::newRow("x11 gray50") << "gray50" << "#ff7f7f7f";
        QTest::newRow("x11 grey100") << "grey100" << "#ffffffff";
        QTest::newRow("svg green") << "green" << "#ff008000";
        QTest::newRow("x11 green1") << "green1" << "#ff00ff00";
        QTest::newRow("one-word x11") << "violetred" << "#ffd02090";
        QTest::newRow("grey ramp ends") << "gray101" << "";
        QTest::newRow("transparent") << "Transparent" << "#00000000";
        QTest::newRow("own colour") << "lightteal" << "#ff33cccc";
        QTest::newRow("own over qt") << "teal" << "#ff008080";
        QTest::newRow("hex") << "#123" << "#ff112233";
        QTest::newRow("appworkspace") << "appworkspace" << "#ff808080";
    }
    void lookup()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const WColor color(name);
        if (expected.isEmpty()) {
            QVERIFY(!color.isValid());
        } else {
            QVERIFY(color.isValid());
            QCOMPARE(color.name(QColor::HexArgb), expected);
        }
    }

    void paletteRowsAreSampledOnceAndOpaque()
    {
        QCOMPARE(QColor(WColor(QStringLiteral("window"))), m_windowAtFirstUse);
        QCOMPARE(WColor(QStringLiteral("Window")).alpha(), 255);
    }

    void everyFixedRowResolvesToItsValue()
    {
        QSet<QString> seen;
        // A failed check returns from the lambda only, so the loops go on to the next row. The set
        // spans both tables, so a name present in both is reported as a duplicate.
        auto check = [&seen](const ColorNameRow& row) {
            const QString& name = *row.name;
            QVERIFY2(name == name.toLower() && name == name.trimmed() && !name.contains(QLatin1String("  ")),
                     qPrintable(name));
            QVERIFY2(!seen.contains(name), qPrintable(name));
            seen.insert(name);
            // The row holds no alpha, so the opaque byte is added before comparing.
            QCOMPARE(WColor(name).rgba(), 0xFF000000u | row.rgb);
        };
        for (const ColorNameRow& row : g_OwnColorRows)
            check(row);
        for (const ColorNameRow& row : g_X11ColorRows)
            check(row);
        // Pins the number of distinct names in both tables together; adding or removing a row
        // means changing it.
        QCOMPARE(seen.size(), 616);
    }

    void translations_data()
    {
        QTest::addColumn<bool>("back");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("expected");
        const QColor silver(0xC0, 0xC0, 0xC0);
        QTest::newRow("back BLACK") << true << "BLACK" << silver;
        QTest::newRow("back white") << true << "white" << silver;
        QTest::newRow("back empty") << true << "" << silver;
        // Blue is already at full brightness, so lighter(150) lowers its saturation instead,
        // giving roughly (127, 127, 255).
        QTest::newRow("back Blue") << true << "Blue" << QColor(Qt::blue).lighter(150);
        QTest::newRow("back yellow") << true << "yellow" << QColor(Qt::yellow).lighter(150);
        QTest::newRow("back cyan") << true << "cyan" << QColor(Qt::cyan);
        QTest::newRow("fore white") << false << "white" << QColor(Qt::black);
        QTest::newRow("fore empty") << false << "" << QColor(Qt::black);
        // A factor of 200 halves the brightness, so 0x80 becomes 0x40.
        QTest::newRow("fore green") << false << "green" << QColor(0, 0x80, 0).darker(200);
        QTest::newRow("fore yellow") << false << "yellow" << QColor(Qt::yellow).darker(150);
        QTest::newRow("fore cyan") << false << "Cyan" << QColor(Qt::cyan).darker(150);
        QTest::newRow("fore red") << false << "red" << QColor(Qt::red);
        // The translations compare the name untrimmed.
        QTest::newRow("fore blank green") << false << " green" << QColor(0, 0x80, 0);
    }
    void translations()
    {
        QFETCH(bool, back);
        QFETCH(QString, name);
        QFETCH(QColor, expected);
        const QColor color = back ? WColor::translateBackColor(name) : WColor::translateForeColor(name);
        QCOMPARE(color, expected);
    }
};

ZEL_TEST(TestWColor);
#include "tst_wcolor.moc"
