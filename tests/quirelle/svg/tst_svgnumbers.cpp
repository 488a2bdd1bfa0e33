/*
 * Checks how number text, number lists and path data become doubles and painter paths, malformed
 * and extreme input included. The parsers move a cursor along the text, so the tests compare the
 * value and also the text left behind it. Paths are turned into a string by describe and compared
 * whole, while arcs are judged by curve count and bounds within a tolerance. The locale test
 * changes process-wide state and has to put it back before its checks, which can return early.
 */
#include "quirelle/svg/qtsvghandler.h"
#include "quirelle/svg/qtsvgnumbers_p.h"
#include "tests/common/testrunner.h"

#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QPainterPath>
#include <QTest>

#include <clocale>
#include <cmath>
#include <cstdlib>

namespace svgnumbers {

// The elements of a path as text, e.g. "M0,0 L10,0 C...", coordinates rounded
// to 3 decimals, so that expectations read like path data.
QString describe(const QPainterPath& path)
{
    // A cubic takes three elements, one CurveToElement and two CurveToDataElements. Only the first
    // gets a letter, so it reads "C1,2 3,4 5,6". A closed subpath has no element of its own and
    // shows as a line back to its start.
    QStringList parts;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        // qRound gives an int, so -0.0001 becomes 0 and never prints as "-0". The default number
        // format keeps six significant digits, so three decimals survive only below 1000.
        const QString xy = QString::number(qRound(e.x * 1000) / 1000.0) + QLatin1Char(',')
            + QString::number(qRound(e.y * 1000) / 1000.0);
        switch (e.type) {
        case QPainterPath::MoveToElement: parts << QStringLiteral("M") + xy; break;
        case QPainterPath::LineToElement: parts << QStringLiteral("L") + xy; break;
        case QPainterPath::CurveToElement: parts << QStringLiteral("C") + xy; break;
        case QPainterPath::CurveToDataElement: parts << xy; break;
        }
    }
    return parts.join(QLatin1Char(' '));
}

QVector<qreal> numbers(const QString& text, QString* rest = nullptr)
{
    // The parser leaves the cursor on the first character it did not use, and the rest is read
    // from there up to the terminating null.
    const QChar* cursor = text.constData();
    QVector<qreal> list = svgParseNumbersList(cursor);
    if (rest)
        *rest = QString(cursor);
    return list;
}

class TestSvgNumbers : public QObject {
    Q_OBJECT
private slots:
    void singleNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("rest");
        QTest::newRow("empty") << "" << 0.0 << "";
        QTest::newRow("letters") << "abc" << 0.0 << "abc";
        QTest::newRow("leading space is not skipped") << " 5" << 0.0 << " 5";
        QTest::newRow("plus dropped") << "+7" << 7.0 << "";
        QTest::newRow("fraction") << "12.25px" << 12.25 << "px";
        QTest::newRow("exponent") << "1.5e3" << 1500.0 << "";
        QTest::newRow("negative exponent") << "25e-1," << 2.5 << ",";
        QTest::newRow("upper E is no exponent") << "1.5E3" << 1.5 << "E3";
        QTest::newRow("e without digits") << "2em" << 2.0 << "m";
        QTest::newRow("lone e") << "1e" << 1.0 << "";
        QTest::newRow("second point starts next number") << ".5.5" << 0.5 << ".5";
        QTest::newRow("sign inside starts next number") << "10-5" << 10.0 << "-5";
        QTest::newRow("nine digits") << "123456789" << 123456789.0 << "";
        QTest::newRow("ten digits") << "1234567890" << 1234567890.0 << "";
        QTest::newRow("short fraction exact") << "0.1" << 0.1 << "";
        QTest::newRow("long fraction") << "3.14159265358979" << 3.14159265358979 << "";
        QTest::newRow("lone point") << "." << 0.0 << "";
    }
    void singleNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(QString, rest);
        const QChar* cursor = text.constData();
        // This call moves the cursor, so it must come before the rest is compared. QCOMPARE is
        // relative for doubles, about 1 part in 10^12, and a zero has to match exactly.
        QCOMPARE(svgToDouble(cursor), value);
        QCOMPARE(QString(cursor), rest);
        QCOMPARE(QtSvgHandler::toDouble(text), value);
    }

    void signedZeroAndOverflow()
    {
        // -0.0 == 0.0 is true, so only the sign bit shows that the minus survived, here and with
        // no digits at all.
        QVERIFY(std::signbit(QtSvgHandler::toDouble(QStringLiteral("-0"))));
        QVERIFY(std::signbit(QtSvgHandler::toDouble(QStringLiteral("-"))));
        QVERIFY(std::isinf(QtSvgHandler::toDouble(QStringLiteral("1e999"))));
        QCOMPARE(QtSvgHandler::toDouble(QStringLiteral("1e-999")), 0.0);
    }

    void overlongRunSplitsIntoTwoNumbers()
    {
        // No separator is needed between the two: the first number stops at a length limit and the
        // next digit starts another. Two numbers for 300 digits put that limit below 300.
        const QString text = QString(300, QLatin1Char('1'));
        QCOMPARE(numbers(text).size(), 2);
    }

    // A decimal-comma locale must not change how documents read. Such a
    // locale is compiled into a temporary folder when none is installed.
    void independentOfLocale()
    {
        // Copied at once, because the buffer setlocale returns may be overwritten by the next
        // call.
        const QByteArray saved = setlocale(LC_ALL, nullptr);
        QTemporaryDir localeDir;
        if (!setlocale(LC_ALL, "de_DE.UTF-8")) {
            const int rc = QProcess::execute(QStringLiteral("localedef"),
                                             {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                                              QStringLiteral("UTF-8"), localeDir.filePath(QStringLiteral("de_DE.UTF-8"))});
            // The C library looks in LOCPATH when setlocale runs, so the variable is needed for
            // that one call only and is cleared before the test can skip.
            qputenv("LOCPATH", QFile::encodeName(localeDir.path()));
            const bool ok = rc == 0 && setlocale(LC_ALL, "de_DE.UTF-8");
            qunsetenv("LOCPATH");
            if (!ok)
                QSKIP("needs the locales package (de_DE, scripts/install-deps.sh)");
        }
        // With a decimal comma strtod stops at the point and returns 1. Without this check the
        // test would pass in a locale that proves nothing.
        const bool commaLocale = std::strtod("1.5", nullptr) == 1.0;
        const double longValue = QtSvgHandler::toDouble(QStringLiteral("1234.5678901"));
        const double expValue = QtSvgHandler::toDouble(QStringLiteral("2.5e2"));
        // Restored before the checks, since a failing QVERIFY or QCOMPARE returns and would leave
        // later tests in the comma locale.
        setlocale(LC_ALL, saved.constData());
        QVERIFY(commaLocale);
        QCOMPARE(longValue, 1234.5678901);
        QCOMPARE(expValue, 250.0);
    }

    void numberLists_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVector<qreal>>("expected");
        QTest::addColumn<QString>("rest");
        QTest::newRow("mixed separators") << "1,2 3 , 4" << QVector<qreal>{1, 2, 3, 4} << "";
        QTest::newRow("double comma ends") << "1,,2" << QVector<qreal>{1} << ",2";
        // A no-break space is skipped before the first number but ends the list between numbers,
        // as the next row shows.
        QTest::newRow("leading no-break space") << QStringLiteral("\u00a0 7 8") << QVector<qreal>{7, 8} << "";
        QTest::newRow("inner no-break space ends") << QStringLiteral("7\u00a08") << QVector<qreal>{7}
                                                   << QStringLiteral("\u00a08");
        QTest::newRow("packed signs") << "10-5+3" << QVector<qreal>{10, -5, 3} << "";
        QTest::newRow("stops at letter") << "1 2L3" << QVector<qreal>{1, 2} << "L3";
    }
    void numberLists()
    {
        QFETCH(QString, text);
        QFETCH(QVector<qreal>, expected);
        QFETCH(QString, rest);
        QString left;
        QCOMPARE(numbers(text, &left), expected);
        QCOMPARE(left, rest);
    }

    void nullCursorGivesEmptyList()
    {
        const QChar* cursor = nullptr;
        QVERIFY(svgParseNumbersList(cursor).isEmpty());
    }

    void pathData_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("elements");
        QTest::newRow("triangle") << "M0 0L10 0l0 10z" << true << "M0,0 L10,0 L10,10 L0,0";
        // Extra pairs after M are movetos too, not the linetos of the SVG standard. Consecutive
        // movetos replace each other in a QPainterPath, so one element is left.
        QTest::newRow("repeated moveto stays moveto") << "M 10 10 20 20 30 30" << true << "M30,30";
        // The first control point of the second curve is (20,10) mirrored at (20,20): 2*20-20 = 20
        // and 2*20-10 = 30.
        QTest::newRow("smooth cubic reflects")
            << "M 0 0 C 10 0 20 10 20 20 S 30 40 40 40" << true
            << "M0,0 C10,0 20,10 20,20 C20,30 30,40 40,40";
        QTest::newRow("smooth cubic after line uses current point")
            << "M 0 0 L 5 5 S 10 10 20 20" << true << "M0,0 L5,5 C5,5 10,10 20,20";
        // quadTo is stored as a cubic: control points are 2/3 of the way.
        QTest::newRow("smooth quad chain") << "M 0 0 Q 10 10 20 0 T 40 0 T 60 0" << true
                                           << "M0,0 C6.667,6.667 13.333,6.667 20,0 "
                                              "C26.667,-6.667 33.333,-6.667 40,0 "
                                              "C46.667,6.667 53.333,6.667 60,0";
        QTest::newRow("relative square, then m from start")
            << "M 0 0 h 10 v 10 h -10 z m 5 5 l 1 0" << true
            << "M0,0 L10,0 L10,10 L0,10 L0,0 M5,5 L6,5";
        QTest::newRow("incomplete lineto dropped") << "M 0 0 L 10" << true << "M0,0";
        QTest::newRow("incomplete curve dropped") << "M 0 0 C 1 2 3" << true << "M0,0";
        // Parsing stops at the X and returns false, but what was built before it stays in the
        // path.
        QTest::newRow("unknown letter with numbers fails") << "M 0 0 X 5 L 1 1" << false << "M0,0";
        QTest::newRow("unknown letter without numbers skipped") << "M 0 0 X L 5 5" << true
                                                                << "M0,0 L5,5";
        QTest::newRow("data starting with a number") << "10 20" << false << "";
        QTest::newRow("trailing white space") << "M1 1 L2 2 \n\t " << true << "M1,1 L2,2";
        // The arc adds no element yet still moves the current point to (20,0), so the relative
        // line ends at x = 21.
        QTest::newRow("arc with zero radius draws nothing") << "M 0 0 A 0 10 0 0 1 20 0 l 1 0" << true
                                                            << "M0,0 L21,0";
        QTest::newRow("arc ending at start draws nothing") << "M 5 5 A 10 10 0 0 1 5 5" << true << "M5,5";
        // 1e999 reads as infinity. With radius 10 and a chord of 20 both values of that flag give
        // the same half circle.
        QTest::newRow("arc with overflowing flag does not hang")
            << "M 0 0 A 10 10 0 1e999 1 20 0" << true << "M0,0 C0,-5.523 4.477,-10 10,-10 "
                                                         "C15.523,-10 20,-5.523 20,0";
    }
    void pathData()
    {
        QFETCH(QString, data);
        QFETCH(bool, ok);
        QFETCH(QString, elements);
        QPainterPath path;
        QCOMPARE(QtSvgHandler::parsePathDataFast(data, path), ok);
        QCOMPARE(describe(path), elements);
    }

    void closeWithNumbersClosesRepeatedly()
    {
        QPainterPath path;
        QVERIFY(QtSvgHandler::parsePathDataFast(QStringLiteral("M0 0 L 10 0 L 10 10 Z 1 2"), path));
        // The three drawn points plus the closing line make four elements. Z with numbers is
        // accepted, and further closes must not move the end away from the start.
        QVERIFY(path.elementCount() >= 4);
        QCOMPARE(path.currentPosition(), QPointF(0, 0));
    }

    void arcs_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<int>("curves");
        QTest::addColumn<QRectF>("bounds");
        // A chord of 20 is the diameter for radius 10, and each cubic covers a quarter circle, so
        // two are needed. Sweep 1 goes through y = -10.
        QTest::newRow("half circle") << "M 0 0 A 10 10 0 0 1 20 0" << 2 << QRectF(0, -10, 20, 10);
        QTest::newRow("large flag same half") << "M 0 0 A 10 10 0 1 1 20 0" << 2 << QRectF(0, -10, 20, 10);
        QTest::newRow("other sweep other side") << "M 0 0 A 10 10 0 0 0 20 0" << 2 << QRectF(0, 0, 20, 10);
        // Radius 1 cannot span a chord of 20, so it grows to 10 and the first row's arc results.
        QTest::newRow("small radii scaled up") << "M 0 0 A 1 1 0 0 1 20 0" << 2 << QRectF(0, -10, 20, 10);
        QTest::newRow("relative end") << "M 10 10 a 5 5 0 0 1 10 0" << 2 << QRectF(10, 5, 10, 5);
    }
    void arcs()
    {
        QFETCH(QString, data);
        QFETCH(int, curves);
        QFETCH(QRectF, bounds);
        QPainterPath path;
        QVERIFY(QtSvgHandler::parsePathDataFast(data, path));
        int cubics = 0;
        for (int i = 0; i < path.elementCount(); ++i)
            cubics += path.elementAt(i).type == QPainterPath::CurveToElement;
        QCOMPARE(cubics, curves);
        const QRectF r = path.boundingRect();
        QVERIFY2(qAbs(r.left() - bounds.left()) < 0.01 && qAbs(r.top() - bounds.top()) < 0.01
                     && qAbs(r.width() - bounds.width()) < 0.01
                     && qAbs(r.height() - bounds.height()) < 0.01,
                 qPrintable(QStringLiteral("bounds %1 %2 %3 %4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height())));
        const QPointF end = path.currentPosition();
        QVERIFY(qAbs(end.x() - (bounds.right())) < 0.01);
    }
};

ZEL_TEST(TestSvgNumbers);

} // namespace svgnumbers

#include "tst_svgnumbers.moc"
