/*
 * Checks the text that describes the machine, from the raw output of command line tools to the
 * finished line. Data-driven tests feed fixed bytes to joinLines and fixed facts to format, so the
 * layout can be compared character by character. Another test starts real programs to tell a
 * failed run from a silent one. The last test asks the monitor itself for the text and needs a
 * Linux system with uname.
 */
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/monitor/systeminformation.h"
#include "tests/common/testrunner.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

class TestSystemInformation : public QObject {
    Q_OBJECT
private slots:
    void joinedLines_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("joined");
        QTest::newRow("every line ends with the separator") << QByteArray("Linux host 6.1\n") << "," << "Linux host 6.1,";
        // Three line feeds in a row give one separator, and the blank of the final ", " is trimmed
        // away.
        QTest::newRow("runs of line feeds") << QByteArray("a\n\n\nb  c\n") << ", " << "a, b c,";
        // The explicit length 6 keeps the bytes after the NUL in the input. The cut drops the last
        // line feed too, so no separator ends the result.
        QTest::newRow("cut at NUL") << QByteArray("a\nb\0c\n", 6) << "," << "a,b";
        // One blank stays before the comma, because the separator takes the place of the line feed
        // behind it.
        QTest::newRow("blanks simplified") << QByteArray("  a \t b \n") << "," << "a b ,";
    }
    void joinedLines()
    {
        QFETCH(QByteArray, output);
        QFETCH(QString, separator);
        QFETCH(QString, joined);
        QCOMPARE(SystemInformation::joinLines(output, separator), joined);
    }

    void format_data()
    {
        QTest::addColumn<QString>("uname");
        QTest::addColumn<QString>("x11");
        QTest::addColumn<QString>("os");
        QTest::addColumn<QString>("text");
        // The sizes and the 64 must match the facts that format() sets below.
        const QString tail = QStringLiteral("\tWord Size = { 64 } \tEndianess = { Little Endian }"
                                            "\tAvailable Geometry = { 800 x 570 } \tScreenGeometry = { 800 x 600 } "
                                            "\tVirtualDesktop = { false }  }\n");
        QTest::newRow("all sections") << "Linux a," << "PROP(A) = 1," << "Debian"
                                      << "Platform = { \tuname = { Linux a, } \tX11 Info = { PROP(A) = 1, } "
                                         "\tOS Version = { Debian } " + tail;
        QTest::newRow("no xprop") << "Linux a," << QString() << "Debian"
                                  << "Platform = { \tuname = { Linux a, } \tOS Version = { Debian } " + tail;
        // An empty tool result drops its whole section, but the OS section stays. Its value keeps
        // its leading blank, hence the two blanks after the brace.
        QTest::newRow("no tools, unknown system") << QString() << QString() << " unknown"
                                                  << "Platform = { \tOS Version = {  unknown } " + tail;
    }
    void format()
    {
        QFETCH(QString, uname);
        QFETCH(QString, x11);
        QFETCH(QString, os);
        QFETCH(QString, text);
        SystemInformation::Facts facts;
        facts.uname = uname;
        facts.x11 = x11;
        facts.osVersion = os;
        facts.wordSize = 64;
        facts.availableGeometry = QSize(800, 570);
        facts.screenGeometry = QSize(800, 600);
        QCOMPARE(SystemInformation::format(facts), text);
    }

    void tools()
    {
        QVERIFY(SystemInformation::runTool(QStringLiteral("/nonexistent/uname"), {}).isNull());
        const QByteArray silent = SystemInformation::runTool(QStringLiteral("true"), {});
        // A null array is empty as well, so only this check tells a silent success from a program
        // that could not start.
        QVERIFY(!silent.isNull());
        QVERIFY(silent.isEmpty());
        // The sleep of 5 s outlasts the limit of 200, and a run cut short gives null like a failed
        // start.
        QVERIFY(SystemInformation::runTool(QStringLiteral("sleep"), {QStringLiteral("5")}, 200).isNull());
        // Arguments reach the program as they are, no shell reads them.
        QCOMPARE(SystemInformation::runTool(QStringLiteral("echo"), {QStringLiteral("$HOME;x")}),
                 QByteArray("$HOME;x\n"));
    }

    void thisMachine()
    {
        const QString text = Monitor::getInstance()->getSystemInformation();
        QVERIFY2(text.startsWith(QLatin1String("Platform = { \tuname = { Linux ")), qPrintable(text));
        QVERIFY(text.endsWith(QLatin1String(" }\n")));
        // No X11 runs under the offscreen platform.
        QVERIFY(!text.contains(QLatin1String("X11 Info")));
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        QVERIFY(text.contains(QStringLiteral("\tScreenGeometry = { %1 x %2 } ").arg(screen.width()).arg(screen.height())));
        // Together with the ending checked above, this proves that no line feed of a tool's output
        // is left inside the text.
        QCOMPARE(text.count(QLatin1Char('\n')), 1);
    }
};

ZEL_TEST(TestSystemInformation);
#include "tst_systeminformation.moc"
