/*
 * Runs the built tessaly as a separate process and checks it from outside: exit codes, output
 * text, the interpreter's answers, TCP connections and the images it makes. A test starts the
 * program with its options, gives it a report as a file or as a stream to its listening port, and
 * then asks the interpreter about it. Loading goes on beside the interpreter, so tests wait for a
 * state before they compare answers. Each test starts its own processes, but they share one
 * temporary folder, where files of an earlier test may still lie.
 */
#include "tessaly/rwbuildinfo.h"
#include "tessaly/rwtessaly.h"
#include "tests/programs/tessalyprocess.h"
#include "tests/common/testrunner.h"
#include "tests/common/testutil.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace tessalyprogram {
QString fixture(const QString& name)
{
    return TestUtil::fixture(QStringLiteral("tessaly/data/") + name);
}

// A file that cannot be opened reads as empty, so a missing file shows up in the caller's check of
// the content.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Compared byte for byte with the end of the error output, so the blank before each line break
// counts as well.
QByteArray usageText()
{
    return "Usage:  tessaly  [options] \n"
           "-V, --version                : Display version information \n"
           "-h, --help                   : Display this help information \n"
           "-f, --file FILE              : Open from SVG file \n"
           "-l, --listen PORT            : Listen for reports on the specified port \n"
           "-r, --allowRemoteConnections : In combination with -l or --listen: Accept remote connections \n"
           "-s, --silent                 : Silent mode \n"
           "-w, --webkit                 : Use Webkit to render document instead of standard engine \n"
           "-i, --imagesFromFile         : Open from SVG file and produce an image for each contained page \n"
           "-c, --commandInterpreter     : Start command interpreter \n"
           "-C, --commandInterpreterNG   : Start command interpreter without GUI \n";
}

// JPEG is lossy, so a pure colour does not come back exactly. Each channel may be off by up to 39:
// a red of 216 still passes for 255, one of 215 does not.
bool nearColour(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40;
}

// Waits until the interpreter has the report loaded.
bool waitUntilLoaded(TessalyProcess& tessaly)
{
    // At most 200 questions with 25 ms between them, so about five seconds plus the time the
    // answers take. An error answer counts as not loaded yet.
    for (int i = 0; i < 200; ++i) {
        if (tessaly.command("isLoading") == "false\n")
            return true;
        QTest::qWait(25);
    }
    return false;
}

// Sends a report on a new connection, in small pieces.
void streamReport(QTcpSocket& socket, int port, const QByteArray& stream)
{
    // Pieces of 97 bytes cut the report at arbitrary places, inside tags too; 200 bytes go out as
    // 97, 97 and 6. Waiting after each write keeps the pieces from gathering in the socket's
    // buffer. The connection stays open at the end, so the caller decides whether the stream is
    // finished.
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    QVERIFY(socket.waitForConnected(5000));
    for (int at = 0; at < stream.size(); at += 97) {
        socket.write(stream.mid(at, 97));
        socket.waitForBytesWritten(1000);
    }
}

class TestTessalyProgram : public QObject {
    Q_OBJECT
private:
    // Lives as long as the test object, so a test that copies a file into it first removes the one
    // an earlier run of the function may have left.
    QTemporaryDir m_dir;

private slots:
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("errorOutput");
        // All usage cases print the same text, and the exit code tells them apart: 0 for a request
        // for help or an unknown option, 2 for an argument that is missing or out of place.
        const QByteArray usage = usageText();
        QTest::newRow("help") << QStringList{"-h"} << 0 << usage;
        QTest::newRow("long help") << QStringList{"--help"} << 0 << usage;
        QTest::newRow("unknown option") << QStringList{"-x"} << 0 << usage;
        // Arguments are taken in order: the unknown option ends the run before -V is seen.
        // versionText has the opposite order, where -V wins.
        QTest::newRow("unknown before version") << QStringList{"-x", "-V"} << 0 << usage;
        QTest::newRow("argument without hyphen") << QStringList{"foo"} << 2 << usage;
        QTest::newRow("empty argument") << QStringList{""} << 2 << usage;
        QTest::newRow("listen without port") << QStringList{"-l"} << 2 << usage;
        QTest::newRow("file without name") << QStringList{"-s", "--file"} << 2 << usage;
        QTest::newRow("images without file") << QStringList{"-i"} << 2 << usage;
        // An empty name still counts as a name, so this ends with 0 and no usage text, while -i
        // with nothing after it gives 2.
        QTest::newRow("images from empty name") << QStringList{"-i", ""} << 0 << QByteArray();
        // The interpreter would wait for commands, but -i takes precedence and the program ends by
        // itself.
        QTest::newRow("images and interpreter") << QStringList{"-c", "-i", ""} << 0 << QByteArray();
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, errorOutput);
        TessalyProcess tessaly(arguments, m_dir.path());
        QCOMPARE(tessaly.exitCode(), exitCode);
        QCOMPARE(tessaly.allOutput(), QByteArray());
        // Qt may add its own notes (a missing runtime directory) before.
        const QByteArray errors = tessaly.allErrors();
        // An empty expectation means that no usage text appears; other messages on the error
        // output are allowed.
        if (errorOutput.isEmpty())
            QVERIFY2(!errors.contains("Usage"), errors.constData());
        else
            QVERIFY2(errors.endsWith(errorOutput), errors.constData());
    }

    void versionText_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("short") << QStringList{"-V"};
        QTest::newRow("long") << QStringList{"--version"};
        QTest::newRow("stops parsing") << QStringList{"-V", "-x"};
    }
    void versionText()
    {
        QFETCH(QStringList, arguments);
        TessalyProcess tessaly(arguments);
        QCOMPARE(tessaly.exitCode(), 0);
        const QByteArray out = tessaly.allOutput();
        // The expected text comes from the same function the program is built with, so a change
        // there would pass unnoticed. The pattern below therefore fixes the form on its own:
        // digits and dots for the version, a build mark, and a target that does not begin with an
        // underscore.
        QCOMPARE(out, (RWTessaly::getCopyright("tessaly", "Solmar Report Viewer") + "\n").toLatin1());
        QVERIFY(QRegularExpression("^tessaly [0-9.]+ build-\\S+\nSolmar Report Viewer\nTarget [^_]\\S+\n\n")
                    .match(QString::fromLatin1(out))
                    .hasMatch());
    }

    void versionNamesTheProgramFile()
    {
        const QString copy = m_dir.filePath("viewer");
        // QFile::copy does not overwrite an existing file, so an old copy has to go first.
        QFile::remove(copy);
        QVERIFY(QFile::copy(TessalyProcess::program(), copy));
        QFile::setPermissions(copy, QFile::permissions(TessalyProcess::program()));
        TessalyProcess tessaly({"--version"}, QString(), copy);
        QCOMPARE(tessaly.exitCode(), 0);
        // The first word follows the name of the file that was started, here viewer instead of
        // tessaly, while the version stays the same.
        QVERIFY(tessaly.allOutput().startsWith(QByteArray("viewer ") + RWBuildInfo::version() + " build-"));
    }

    void versionWithTheEnvironmentZelGives()
    {
        // zel passes the library path and nothing else: no display either.
        QProcessEnvironment environment;
        // With no DISPLAY set, this passes only as long as the version is printed without
        // connecting to a window system.
        environment.insert("LD_LIBRARY_PATH", TestUtil::binaryDir() + "/bin");
        TessalyProcess tessaly({"--version"}, TestUtil::binaryDir() + "/bin", TessalyProcess::program(), environment);
        QCOMPARE(tessaly.exitCode(), 0);
        QCOMPARE(tessaly.allOutput(), (RWTessaly::getCopyright("tessaly", "Solmar Report Viewer") + "\n").toLatin1());
    }

    void fileOption_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("opened");
        QTest::newRow("window opens the file") << QStringList{"-c"} << true;
        QTest::newRow("no window, no file") << QStringList{"-C"} << false;
    }
    void fileOption()
    {
        QFETCH(QStringList, options);
        QFETCH(bool, opened);
        const QString file = fixture("three.svg");
        // The same file is given twice, yet the list below must show it once.
        TessalyProcess tessaly(options + QStringList{"-f", file, "-f", file});
        if (opened)
            QTRY_COMPARE(tessaly.command("list"), file.toLocal8Bit() + "\n");
        else
            QCOMPARE(tessaly.command("list"), QByteArray());
        // A file that does not exist is skipped without a word.
        TessalyProcess missing(options + QStringList{"-f", m_dir.filePath("missing.svg")});
        QCOMPARE(missing.command("list"), QByteArray());
    }

    void listensAndSaysSo()
    {
        const int port = TessalyProcess::freePort();
        TessalyProcess tessaly({"--listen", QString::number(port), "--silent"});
        // The line is awaited before connecting, because it tells that the server is up.
        QCOMPARE(tessaly.firstLine(), QByteArray("INFO: listening on port ") + QByteArray::number(port) + "\n");
        // Local connections only.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(port));
        QVERIFY(socket.waitForConnected(5000));
        QCOMPARE(tessaly.process().state(), QProcess::Running);
    }

    void portThatCannotBeUsed_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("taken");
        // The port stays empty here, as a port in use can be chosen only while the test runs.
        QTest::newRow("taken") << QString() << true;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("above 65535") << "70000" << false;
        QTest::newRow("negative") << "-5" << false;
    }
    void portThatCannotBeUsed()
    {
        QFETCH(QString, port);
        QFETCH(bool, taken);
        QTcpServer occupier;
        if (taken) {
            // Port 0 lets the system pick a free port. The occupier lives to the end of the
            // function, so the port stays taken for both program runs.
            QVERIFY(occupier.listen(QHostAddress::LocalHost, 0));
            port = QString::number(occupier.serverPort());
        }
        TessalyProcess tessaly({"-s", "-l", port});
        QCOMPARE(tessaly.exitCode(), 5);
        QCOMPARE(tessaly.allOutput(), "ERROR: listening on port " + port.toLatin1() + "\n");

        // Without a window the failure is the exit code alone.
        TessalyProcess quiet({"-C", "-l", port});
        QCOMPARE(quiet.exitCode(), 5);
        QCOMPARE(quiet.allOutput(), QByteArray());
    }

    // The interpreter's "listen" with a number that is no port ends the
    // earlier server as a port in use does.
    void refusedListenEndsTheEarlierServer_data()
    {
        QTest::addColumn<QString>("port");
        // An empty port stands for one in use, which the test fills in.
        QTest::newRow("taken") << QString();
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-1";
        QTest::newRow("65536") << "65536";
        QTest::newRow("70000") << "70000";
        QTest::newRow("not a number") << "x";
    }
    void refusedListenEndsTheEarlierServer()
    {
        QFETCH(QString, port);
        QTcpServer occupier;
        if (port.isEmpty()) {
            QVERIFY(occupier.listen(QHostAddress::LocalHost, 0));
            port = QString::number(occupier.serverPort());
        }
        const int first = TessalyProcess::freePort();
        TessalyProcess tessaly({"-C"});
        QCOMPARE(tessaly.command("listen " + QByteArray::number(first)), QByteArray());
        // Makes sure that the first server really listens; otherwise the refused connection at the
        // end would prove nothing.
        QCOMPARE(tessaly.command("getListenPort"), QByteArray::number(first) + "\n");
        const QByteArray answer = tessaly.command("listen " + port.toLatin1());
        QVERIFY2(answer.startsWith("ERROR: failed to listen on port "), answer.constData());
        // After a refused listen the port reads 0. This differs from -1, the answer before any
        // listen and after stopListening.
        QCOMPARE(tessaly.command("getListenPort"), QByteArray("0\n"));
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(first));
        QVERIFY(!socket.waitForConnected(2000));
    }

    // In the window mode zel starts, a failed stream is stopped at once,
    // though the "Load Error" box waits for a user.
    void failedStreamIsClosedWhileTheErrorIsShown()
    {
        const int port = TessalyProcess::freePort();
        TessalyProcess tessaly({"--listen", QString::number(port), "--silent"});
        QCOMPARE(tessaly.firstLine(), QByteArray("INFO: listening on port ") + QByteArray::number(port) + "\n");
        QTcpSocket socket;
        // The markup breaks off in the middle of a page with something that is not valid XML, so
        // parsing fails while the sender still holds its connection open.
        streamReport(socket, port, "<svg><pageSet><page><g id=\"p\"><!x");
        // Six is the length of "CLOSE\n". Until the bytes are there, each round waits up to 100 ms
        // for data to come in.
        QTRY_VERIFY_WITH_TIMEOUT(socket.bytesAvailable() >= 6 || socket.waitForReadyRead(100), 10000);
        QCOMPARE(socket.readAll(), QByteArray("CLOSE\n"));
        QTRY_COMPARE(socket.state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(tessaly.process().state(), QProcess::Running);
    }

    void portThatIsNotANumberIsIgnored()
    {
        TessalyProcess tessaly({"-l", "abc", "-s"});
        // A number that is no usable port ends the program with 5, but a word must not: after one
        // second there is still no exit code.
        QCOMPARE(tessaly.exitCode(1000), -1);
        QCOMPARE(tessaly.allOutput(), QByteArray());
    }

    void reportStreamedToTheListeningPort_data()
    {
        QTest::addColumn<bool>("compressed");
        QTest::addColumn<bool>("window");
        QTest::newRow("plain, no window") << false << false;
        QTest::newRow("compressed, no window") << true << false;
        QTest::newRow("plain, with window") << false << true;
    }
    void reportStreamedToTheListeningPort()
    {
        QFETCH(bool, compressed);
        QFETCH(bool, window);
        const int port = TessalyProcess::freePort();
        const QStringList args = window ? QStringList{"-c", "--listen", QString::number(port), "--silent"}
                                        : QStringList{"-C", "--listen", QString::number(port)};
        TessalyProcess tessaly(args);
        // With a window the program announces its port on the same output that carries the
        // answers, so that line is read before the first command. Without a window nothing is
        // announced and the port has to be asked for.
        if (window)
            QCOMPARE(tessaly.takeLine(), QByteArray("INFO: listening on port ") + QByteArray::number(port) + "\n");
        else
            QCOMPARE(tessaly.command("getListenPort"), QByteArray::number(port) + "\n");
        QByteArray stream = readFile(fixture("three.svg"));
        if (compressed)
            stream = qCompress(stream).mid(4); // a zlib stream without Qt's length prefix
        QTcpSocket socket;
        streamReport(socket, port, stream);
        // Ends the stream after the whole report has been sent; the report stays available to the
        // interpreter.
        socket.disconnectFromHost();
        QVERIFY(waitUntilLoaded(tessaly));
        // A streamed report has no file, so it is listed under its title. One opened from a file
        // is listed under its path, as interpreterAnswers shows.
        QCOMPARE(tessaly.command("list"), QByteArray("Three Pages\n"));
        QCOMPARE(tessaly.command("getNumberOfPages"), QByteArray("3\n"));
        QCOMPARE(tessaly.command("getNumberOfPrintablePages"), QByteArray("3\n"));
        QCOMPARE(tessaly.command("getReportName"), QByteArray("Three Pages\n"));
        QByteArray svg;
        QVERIFY(tessaly.binary("getAsSVG", &svg));
        QVERIFY(svg.contains("<g id=\"page0\">"));
    }

    void closeSendsCloseToTheSender()
    {
        const int port = TessalyProcess::freePort();
        TessalyProcess tessaly({"-C", "-l", QString::number(port)});
        QCOMPARE(tessaly.command("getListenPort"), QByteArray::number(port) + "\n");
        const QByteArray stream = readFile(fixture("three.svg"));
        QTcpSocket socket;
        // The report stays incomplete: the sender still has more to say.
        streamReport(socket, port, stream.left(stream.indexOf("<g id=\"page2\">")));
        // The stream was cut just before page2, so page0 and page1 are complete and the count
        // stops at 2. Polling until then makes sure that close meets a report that is partly
        // loaded.
        for (int i = 0; i < 100 && tessaly.command("getNumberOfPages") != "2\n"; ++i)
            QTest::qWait(20);
        QCOMPARE(tessaly.command("isLoading"), QByteArray("true\n"));
        QCOMPARE(tessaly.command("close"), QByteArray());
        QTRY_VERIFY(socket.bytesAvailable() >= 6 || socket.waitForReadyRead(100));
        QCOMPARE(socket.readAll(), QByteArray("CLOSE\n"));
        QTRY_COMPARE(socket.state(), QAbstractSocket::UnconnectedState);
        // The unfinished report is gone as well, not just its connection.
        QCOMPARE(tessaly.command("list"), QByteArray());
        QCOMPARE(tessaly.command("getNumberOfPages"), QByteArray("ERROR: have no current report\n"));
    }

    void listenCommandAcceptsRemoteConnectionsOnlyWhenAllowed_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("remoteAccepted");
        QTest::newRow("local host only") << QStringList{"-C"} << false;
        QTest::newRow("remote allowed") << QStringList{"-C", "-r"} << true;
    }
    void listenCommandAcceptsRemoteConnectionsOnlyWhenAllowed()
    {
        QFETCH(QStringList, options);
        QFETCH(bool, remoteAccepted);
        QHostAddress outside;
        // Takes the last IPv4 address that is not a loopback one. Connecting to it stays on this
        // machine, but a server bound to the local host alone does not accept it.
        for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
                outside = a;
        }
        if (outside.isNull())
            QSKIP("no address other than the loopback");
        const int port = TessalyProcess::freePort();
        TessalyProcess tessaly(options);
        QCOMPARE(tessaly.command("listen " + QByteArray::number(port)), QByteArray());
        QCOMPARE(tessaly.command("getListenPort"), QByteArray::number(port) + "\n");
        QTcpSocket local;
        local.connectToHost(QHostAddress::LocalHost, quint16(port));
        // Checked in both rows, so a refusal at the outside address cannot come from a server that
        // is not running.
        QVERIFY(local.waitForConnected(5000));
        QTcpSocket remote;
        remote.connectToHost(outside, quint16(port));
        QCOMPARE(remote.waitForConnected(3000), remoteAccepted);
    }

    void interpreterAnswers()
    {
        // One process answers the whole sequence, so page, resolution and current report carry
        // over from step to step and the order of the commands matters.
        TessalyProcess tessaly({"-C"}, m_dir.path());
        // Before any report.
        QCOMPARE(tessaly.command("getPageNumber"), QByteArray("0\n"));
        QCOMPARE(tessaly.command("getReportName"), QByteArray("\n"));
        QCOMPARE(tessaly.command("getNumberOfPages"), QByteArray("ERROR: have no current report\n"));
        QCOMPARE(tessaly.command("getListenPort"), QByteArray("-1\n"));
        // The command is known only with a word after it, whatever the word is; "getAsPNG please"
        // further down is accepted.
        QCOMPARE(tessaly.command("getAsPNG"), QByteArray("ERROR: unknown command getAsPNG\n"));
        QCOMPARE(tessaly.command("select"), QByteArray("ERROR: unknown command select\n"));
        QCOMPARE(tessaly.command(""), QByteArray("ERROR: unknown command \n"));
        QCOMPARE(tessaly.command("open /no/such.svg"),
                 QByteArray("ERROR: Cannot open file \"/no/such.svg\" for reading, error: No such file or directory\n"));
        // The failed open still sets the current name, but no report exists under it, so the next
        // question fails.
        QCOMPARE(tessaly.command("getReportName"), QByteArray("/no/such.svg\n"));
        QCOMPARE(tessaly.command("getReportTitle"), QByteArray("ERROR: failed to find report /no/such.svg\n"));

        const QString file = fixture("three.svg");
        QCOMPARE(tessaly.command("open " + file.toLocal8Bit()), QByteArray());
        // The open command answers before the report is loaded, so the page count may be read only
        // after this wait.
        QVERIFY(waitUntilLoaded(tessaly));
        QCOMPARE(tessaly.command("list"), file.toLocal8Bit() + "\n");
        QCOMPARE(tessaly.command("getNumberOfPages"), QByteArray("3\n"));
        QCOMPARE(tessaly.command("getReportTitle"), QByteArray("Three Pages\n"));

        // Paging.
        QCOMPARE(tessaly.command("previousPage"), QByteArray());
        // Paging stops at both ends: going back from page 0 stays at 0, and going on from the last
        // page, 2, stays at 2.
        QCOMPARE(tessaly.command("getPageNumber"), QByteArray("0\n"));
        tessaly.command("nextPage");
        QCOMPARE(tessaly.command("getPageNumber"), QByteArray("1\n"));
        tessaly.command("selectLastPage");
        QCOMPARE(tessaly.command("getPageNumber"), QByteArray("2\n"));
        tessaly.command("nextPage");
        QCOMPARE(tessaly.command("getPageNumber"), QByteArray("2\n"));
        tessaly.command("selectPage x");
        // Text that is not a number selects page 0; the page was 2 before, so the change is
        // visible.
        QCOMPARE(tessaly.command("getPageNumber"), QByteArray("0\n"));

        // A page that does not exist has no SVG.
        tessaly.command("selectPage 7");
        QCOMPARE(tessaly.command("getAsSVG"), QByteArray());
        tessaly.command("selectPage 2");
        QByteArray svg;
        QList<int> chunks;
        QVERIFY(tessaly.binary("getAsSVG", &svg, &chunks));
        QVERIFY(svg.startsWith("<?xml"));
        // The answer is a document of its own with the selected page alone.
        QVERIFY(svg.contains("<defs></defs><g id=\"page2\">"));
        QVERIFY(!svg.contains("page0"));
        QVERIFY(svg.trimmed().endsWith("</svg>"));
        // Large answers arrive in pieces of at most 8192 bytes, and an empty piece is never sent
        // as part of the data.
        for (int size : chunks)
            QVERIFY(size > 0 && size <= 8192);

        // Images of the current page.
        QByteArray png;
        QVERIFY(tessaly.binary("getAsPNG please", &png));
        QImage image = QImage::fromData(png, "PNG");
        // The page measures 595 by 842 at 72 dpi, as the saved files below show. At 96 dpi this
        // gives 793.3 by 1122.7, cut to whole pixels.
        QCOMPARE(image.size(), QSize(793, 1122));
        QVERIFY(nearColour(image.pixelColor(400, 200), Qt::white));
        QVERIFY(nearColour(image.pixelColor(400, 900), Qt::blue));
        tessaly.command("setImageResolution 192");
        QByteArray jpg;
        QVERIFY(tessaly.binary("getAsJPG", &jpg));
        image = QImage::fromData(jpg, "JPG");
        // At 192 dpi, 595 * 192 / 72 is 1586.7 and 842 * 192 / 72 is 2245.3, both cut down. The
        // size is computed from the page and not by doubling the 96 dpi image, which would be 2244
        // high.
        QCOMPARE(image.size(), QSize(1586, 2245));
        tessaly.command("setImageResolution 0");
        // Emptied first, so that bytes of the previous image cannot be taken for the answer. A
        // resolution of 0 still gets an answer, but one without data.
        jpg.clear();
        QVERIFY(tessaly.binary("getAsJPG", &jpg));
        QVERIFY(jpg.isEmpty());
        // Above 16,777,216 pixels (A4 at 1500 dpi: 217 million) no image is made.
        tessaly.command("setImageResolution 1500");
        png.clear();
        QVERIFY(tessaly.binary("getAsPNG please", &png));
        QVERIFY(png.isEmpty());
        // Back to 72 dpi, so one pixel is one unit of the page and the saved images measure 595 by
        // 842.
        tessaly.command("setImageResolution 72");

        // Files.
        const QString png1 = m_dir.filePath("p.png"), jpg1 = m_dir.filePath("p.jpg"), svg1 = m_dir.filePath("p.svg");
        tessaly.command("selectPage 0");
        QCOMPARE(tessaly.command("saveAsPNGFile " + png1.toLocal8Bit()), QByteArray());
        QCOMPARE(tessaly.command("saveAsJPGFile " + jpg1.toLocal8Bit()), QByteArray());
        QCOMPARE(tessaly.command("saveAsSVGFile " + svg1.toLocal8Bit()), QByteArray());
        QCOMPARE(QImage(png1).size(), QSize(595, 842));
        QVERIFY(nearColour(QImage(png1).pixelColor(300, 100), Qt::red));
        QCOMPARE(QImage(jpg1, "JPG").size(), QSize(595, 842));
        QVERIFY(readFile(svg1).contains("<g id=\"page0\">"));
        // A file that cannot be written gives an empty answer, the same as a successful save, so
        // callers have to look at the file itself.
        QCOMPARE(tessaly.command("saveAsSVGFile /no/such/dir/p.svg"), QByteArray());

        // The report server.
        QCOMPARE(tessaly.command("listen 0"), QByteArray("ERROR: failed to listen on port 0\n"));
        QCOMPARE(tessaly.command("listen 70000"), QByteArray("ERROR: failed to listen on port 70000\n"));
        const int port = TessalyProcess::freePort();
        QCOMPARE(tessaly.command("listen " + QByteArray::number(port)), QByteArray());
        QCOMPARE(tessaly.command("getListenPort"), QByteArray::number(port) + "\n");
        QCOMPARE(tessaly.command("stopListening"), QByteArray());
        // Stopping on request goes back to -1, the value from before the first listen.
        QCOMPARE(tessaly.command("getListenPort"), QByteArray("-1\n"));

        // "close" ends the report; anything after "close" closes too.
        QCOMPARE(tessaly.command("closeAll"), QByteArray());
        QCOMPARE(tessaly.command("getReportName"), QByteArray("\n"));
        QCOMPARE(tessaly.command("list"), QByteArray());
        // Selecting a report that is no longer open is accepted without a word; the next question
        // about it brings the error.
        QCOMPARE(tessaly.command("select " + file.toLocal8Bit()), QByteArray());
        QCOMPARE(tessaly.command("getNumberOfPages"), "ERROR: failed to find report " + file.toLocal8Bit() + "\n");

        // Ends the program with 0 and without an answer, as bye and exit do in the tests below.
        QCOMPARE(tessaly.command("quit"), QByteArray());
        QCOMPARE(tessaly.exitCode(), 0);
    }

    void interpreterReadsLines()
    {
        TessalyProcess tessaly({"-C"});
        // Two commands in one write, each answered once.
        tessaly.send("getPageNumber\ngetListenPort\n");
        // The answers come in the order of the commands, and the second line is not lost when both
        // arrive in one read.
        QCOMPARE(tessaly.textAnswer(), QByteArray("0\n"));
        QCOMPARE(tessaly.textAnswer(), QByteArray("-1\n"));
        // One command split over writes runs once, whole.
        tessaly.send("getPage");
        // The pause lets the program read the first half by itself; without it both writes could
        // arrive together and the test would show nothing.
        QTest::qWait(200);
        tessaly.send("Number\n");
        QCOMPARE(tessaly.textAnswer(), QByteArray("0\n"));
        QCOMPARE(tessaly.command("bye"), QByteArray());
        QCOMPARE(tessaly.exitCode(), 0);
    }

    void lastLineWithoutNewlineRunsAtTheEndOfInput()
    {
        TessalyProcess tessaly({"-C"});
        tessaly.send("getPageNumber\nexit");
        // Closing the channel is what completes "exit", which was sent without a line break.
        tessaly.process().closeWriteChannel();
        QCOMPARE(tessaly.textAnswer(), QByteArray("0\n"));
        QCOMPARE(tessaly.textAnswer(), QByteArray());
        QCOMPARE(tessaly.exitCode(), 0);
    }

    void pageImagesOfAFile()
    {
        // Kept apart from the folder of the source, so the checks can tell which of the two
        // receives the images.
        QTemporaryDir work;
        // The images land in the working directory, named after the file up
        // to its first dot.
        const QString source = m_dir.filePath("a.b.svg");
        QFile::remove(source);
        QVERIFY(QFile::copy(fixture("three.svg"), source));
        // The second run finds the images of the first and replaces them: the folder still holds
        // three files afterwards.
        for (int run = 0; run < 2; ++run) {
            TessalyProcess tessaly({"-i", source}, work.path());
            QCOMPARE(tessaly.exitCode(), 0);
        }
        QCOMPARE(QDir(work.path()).entryList(QDir::Files, QDir::Name),
                 (QStringList{"a0001.jpg", "a0002.jpg", "a0003.jpg"}));
        // Each page is known by its own pair of colours near the top and the bottom, so images in
        // the wrong order would be noticed.
        const QColor tops[] = {Qt::red, Qt::green, Qt::white};
        const QColor bottoms[] = {Qt::white, Qt::white, Qt::blue};
        for (int i = 0; i < 3; ++i) {
            const QImage image(QDir(work.path()).filePath(QStringLiteral("a000%1.jpg").arg(i + 1)), "JPG");
            QCOMPARE(image.size(), QSize(793, 1122));
            QVERIFY(nearColour(image.pixelColor(400, 200), tops[i]));
            QVERIFY(nearColour(image.pixelColor(400, 1000), bottoms[i]));
        }
        QCOMPARE(QDir(m_dir.path()).entryList({"a0*.jpg"}), QStringList());
    }

    void pageImagesOfABrokenFile()
    {
        QTemporaryDir work;
        TessalyProcess tessaly({"-i", fixture("truncated.svg")}, work.path());
        // The pages read before the break are still written, here two, and the exit code 3 reports
        // the failure. A file that is missing altogether gives the same code, so the message tells
        // the two apart.
        QCOMPARE(tessaly.exitCode(), 3);
        QCOMPARE(QDir(work.path()).entryList(QDir::Files, QDir::Name),
                 (QStringList{"truncated0001.jpg", "truncated0002.jpg"}));
        const QByteArray errors = tessaly.allErrors();
        QVERIFY2(errors.contains("Error processing file") && errors.contains("Premature end of file"), errors.constData());

        TessalyProcess missing({"-i", m_dir.filePath("missing.svg")}, work.path());
        QCOMPARE(missing.exitCode(), 3);
        QVERIFY(missing.allErrors().contains("Cannot open file"));
    }
};

ZEL_TEST(TestTessalyProgram);

} // namespace tessalyprogram

#include "tst_tessalyprogram.moc"
