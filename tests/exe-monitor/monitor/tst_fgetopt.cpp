/*
 * Tests command line parsing on two levels. Most cases go through parse(), which runs the
 * program's own option table over a list of arguments and copies the results into a Parsed; the
 * last two tests give FGetOpt small tables of their own. A row of values_data holds the arguments,
 * the expected success and the expected values, and a failed parse still has its values compared.
 */
#include "exe-monitor/monitor/fgetopt.h"
#include "tests/common/testrunner.h"
#include "exe-monitor/monitor/zelcommandline.h"

#include <QTest>

namespace fgetopt {

// The values that the cases look at, parsed with the program's own table.
struct Parsed {
    bool ok = false;
    bool minimized = false, debug = false, admin = false, closeAfter = false;
    QString port, logRec, logPlay, listen, zelFile, user;
};

Parsed parse(const QStringList& arguments)
{
    // The first entry is the program's name, as in a real argv; the arguments under test start at
    // index 1.
    QList<QByteArray> bytes{QByteArrayLiteral("zel")};
    for (const QString& argument : arguments)
        bytes << argument.toLocal8Bit();
    // The pointers lead into the buffers of bytes, so they are collected after the list is
    // complete, and the list has to live as long as the command line object.
    QVector<char*> argv;
    for (QByteArray& b : bytes)
        argv << b.data();
    ZelCommandLine commandLine(argv.size(), argv.data());
    Parsed p;
    // The result is stored and not acted on: the values are copied after a failure too, so that
    // the rows can check what was read before the error.
    p.ok = commandLine.parse();
    const ZelCommandLine::Values& v = commandLine.values();
    p.minimized = v.minimized;
    p.debug = v.debug;
    p.admin = v.admin;
    p.closeAfter = v.closeAfter;
    p.port = v.port;
    p.logRec = v.logRec;
    p.logPlay = v.logPlay;
    p.listen = v.listen;
    p.zelFile = v.zelFile;
    p.user = v.user;
    return p;
}

class TestFGetOpt : public QObject {
    Q_OBJECT
private slots:
    void values_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("logRec");
        QTest::addColumn<QString>("logPlay");
        QTest::addColumn<QString>("listen");
        QTest::addColumn<QString>("zelFile");

        const QString null;
        // A leading dash alone does not turn the next argument into an option: -5 is accepted as
        // the port, while --listen after --port, in the last row, leaves the port without its
        // value.
        QTest::newRow("value that starts with a dash") << QStringList{"-p", "-5"} << true << "-5" << null << null << null << null;
        QTest::newRow("long option with =") << QStringList{"--port=7000"} << true << "7000" << null << null << null << null;
        QTest::newRow("long option, value apart") << QStringList{"--port", "7000"} << true << "7000" << null << null << null << null;
        // Glued to a short option, the value keeps the dash and loses the option's letter: -p7000
        // gives "-7000". In the same way -listen is read as the option l with the value "-isten",
        // not as --listen.
        QTest::newRow("short option glued to its value") << QStringList{"-p7000"} << true << "-7000" << null << null << null << null;
        QTest::newRow("last value wins") << QStringList{"-p", "1", "--port", "2"} << true << "2" << null << null << null << null;
        // An option with an optional value gets a fixed one when none follows, either at the end
        // or before another option: "-1" here, "AUTO" for --listen.
        QTest::newRow("optional value at the end") << QStringList{"-r"} << true << null << "-1" << null << null << null;
        QTest::newRow("optional value before an option") << QStringList{"-r", "-p", "9"} << true << "9" << "-1" << null << null << null;
        QTest::newRow("optional value with =") << QStringList{"--logrec=x.log"} << true << null << "x.log" << null << null << null;
        QTest::newRow("optional value given apart") << QStringList{"-r", "y.log"} << true << null << "y.log" << null << null << null;
        QTest::newRow("listen alone") << QStringList{"--listen"} << true << null << null << null << "AUTO" << null;
        QTest::newRow("listen=ANY") << QStringList{"--listen=ANY"} << true << null << null << null << "ANY" << null;
        QTest::newRow("single-dash listen") << QStringList{"-listen"} << true << null << null << "-isten" << null << null;
        QTest::newRow("bare argument") << QStringList{"a.zel"} << true << null << null << null << null << "a.zel";
        QTest::newRow("bare argument and -g alike") << QStringList{"-g", "a.zel"} << true << null << null << null << null << "a.zel";
        // One bare argument is allowed. The second makes the parse fail, but the first stays as
        // the file.
        QTest::newRow("second bare argument") << QStringList{"a.zel", "b.zel"} << false << null << null << null << null << "a.zel";
        QTest::newRow("empty argument is bare") << QStringList{""} << true << null << null << null << null << "";
        // An error does not undo what came before it: the port read from -p is still 1.
        QTest::newRow("unknown long option") << QStringList{"-p", "1", "--nothing"} << false << "1" << null << null << null << null;
        QTest::newRow("unknown short option") << QStringList{"-Z"} << false << null << null << null << null << null;
        QTest::newRow("long names are not abbreviated") << QStringList{"--por", "1"} << false << null << null << null << null << null;
        QTest::newRow("long names are case-sensitive") << QStringList{"--Port", "1"} << false << null << null << null << null << null;
        QTest::newRow("value missing at the end") << QStringList{"-p"} << false << null << null << null << null << null;
        QTest::newRow("value missing before an option") << QStringList{"--port", "--listen"} << false << null << null << null << null << null;
    }
    void values()
    {
        QFETCH(QStringList, arguments);
        const Parsed p = parse(arguments);
        // QTEST compares with the column of that name in the current row, so the names must match
        // those in values_data.
        QTEST(p.ok, "ok");
        QTEST(p.port, "port");
        QTEST(p.logRec, "logRec");
        QTEST(p.logPlay, "logPlay");
        QTEST(p.listen, "listen");
        QTEST(p.zelFile, "zelFile");
    }

    void switches()
    {
        // Several switches can share one dash. Admin is checked as well, to show that a switch
        // that was not given stays off.
        Parsed p = parse({"-MD"});
        QVERIFY(p.ok);
        QVERIFY(p.minimized && p.debug && !p.admin);
        p = parse({"--close"});
        QVERIFY(p.ok && p.closeAfter);
        // Long names are case-sensitive, as the --Port row shows, so --close and --Close both have
        // to be known to the parser.
        p = parse({"--Close", "-aX"});
        QVERIFY(p.ok && p.closeAfter && p.admin);
    }

    // Both targets start with something other than their cleared state, so the reset can be seen.
    // Registering writes through the pointers before parse() runs, which means that a default has
    // to be set after registering or it is lost.
    void targetsAreResetWhenRegistered()
    {
        bool flag = true;
        QString text = QStringLiteral("old");
        // An array and not a literal, because argv takes pointers to writable characters.
        char name[] = "zel";
        char* argv[] = {name};
        FGetOpt getopt(1, argv);
        getopt.addSwitch('x', QStringLiteral("x"), &flag);
        getopt.addOption('y', QStringLiteral("y"), &text);
        QVERIFY(!flag);
        QVERIFY(text.isNull());
        QVERIFY(getopt.parse());
        QCOMPARE(getopt.programName(), QStringLiteral("zel"));
    }

    void stopsAfterFirstSwitch()
    {
        // --nothing is not registered and would make a full parse fail. Success therefore shows
        // that parse(true) ended after -M without looking at the rest.
        char a0[] = "zel", a1[] = "-M", a2[] = "--nothing";
        char* argv[] = {a0, a1, a2};
        bool minimized = false;
        FGetOpt getopt(3, argv);
        getopt.addSwitch('M', QStringLiteral("Minimized"), &minimized);
        QVERIFY(getopt.parse(true));
        QVERIFY(minimized);
    }
};

ZEL_TEST(TestFGetOpt);

} // namespace fgetopt

#include "tst_fgetopt.moc"
