#include "controller/reports/cfereport.h"
#include "exe-monitor/monitor/juvmanager.h"
#include "exe-monitor/monitor/monitor.h"
#include "tests/support/monitortestenv.h"
#include "tests/support/privatedisplay.h"
#include "tests/support/rawtransport.h"
#include "controller/session/sessiontransport.h"
#include "tests/common/testrunner.h"
#include "tests/common/testutil.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <csignal>

namespace juvmanager {

QString fakeViewerProgram()
{
    return TestUtil::binaryDir() + QStringLiteral("/tests/support/fakeviewer/fakeviewer");
}

// A viewer directory holding the stand-in as "tessaly", told how to behave.
struct ViewerDirectory {
    QTemporaryDir dir;

    explicit ViewerDirectory(const QString& mode)
    {
        QFile::link(fakeViewerProgram(), path() + QStringLiteral("tessaly"));
        setMode(mode);
    }
    QString path() const { return dir.path() + QLatin1Char('/'); }
    void setMode(const QString& mode) const
    {
        QFile file(path() + QStringLiteral("fakeviewer.mode"));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(mode.toUtf8());
    }
    // What the viewer's last start recorded.
    QStringList recorded(const char* what) const
    {
        QFile file(path() + QLatin1String("fakeviewer.") + QLatin1String(what));
        if (!file.open(QIODevice::ReadOnly))
            return QStringList();
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

// Lines the manager wrote to the monitor's log.
struct LogLines {
    QStringList lines;
    QMetaObject::Connection connection;
    LogLines()
    {
        connection = QObject::connect(Monitor::getInstance(), &Monitor::logWritten,
                                      [this](int type, int, const QString& text, const QString&) {
                                          if (type == LogMessage::ReportViewer)
                                              lines << text;
                                      });
    }
    ~LogLines() { QObject::disconnect(connection); }
    bool contains(const QString& part) const
    {
        return std::any_of(lines.cbegin(), lines.cend(), [&](const QString& line) { return line.contains(part); });
    }
};

bool waitNotRunning(const JUVManager& manager, int timeout = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (manager.isJUVRunning() && clock.elapsed() < timeout)
        QTest::qWait(10);
    return !manager.isJUVRunning();
}

class TestJUVManager : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(fakeViewerProgram()), qPrintable(fakeViewerProgram()));
    }

    // The viewer runs from its directory with the three arguments and only
    // the environment a GUI program needs.
    void startsTheViewerForReports()
    {
        ViewerDirectory viewer(QStringLiteral("ready"));
        const int port = MonitorTestEnv::freePort();
        JUVManager manager(viewer.path(), port);
        QSignalSpy started(&manager, &JUVManager::JUVStarted);
        QSignalSpy endpoint(&manager, &ReportViewerProvider::viewerStarted);
        qputenv("ZEL_NOT_FOR_THE_VIEWER", "1");
        manager.startJUV();
        qunsetenv("ZEL_NOT_FOR_THE_VIEWER");
        QVERIFY(started.wait(5000));
        QCOMPARE(started.count(), 1);
        QCOMPARE(started.at(0).at(0).toInt(), port);
        QCOMPARE(endpoint.count(), 1);
        QCOMPARE(endpoint.at(0).at(0).toString(), QStringLiteral("127.0.0.1"));
        QCOMPARE(endpoint.at(0).at(1).toInt(), port);
        QVERIFY(manager.isJUVRunning());
        QCOMPARE(viewer.recorded("args"),
                 QStringList({QStringLiteral("--listen"), QString::number(port), QStringLiteral("--silent")}));
        const QStringList environment = viewer.recorded("env");
        QVERIFY(environment.contains(QStringLiteral("LD_LIBRARY_PATH=") + viewer.path()));
        QVERIFY(environment.contains(QStringLiteral("QT_QPA_PLATFORM=offscreen")));
        QVERIFY(!environment.join(QLatin1Char('\n')).contains(QLatin1String("ZEL_NOT_FOR_THE_VIEWER")));
#ifdef ZEL_SANITIZED_BUILD
        // The sanitized build's viewer reports where the tests keep reports.
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
            if (qEnvironmentVariableIsSet(name))
                QVERIFY(environment.contains(QString::fromLatin1(name) + QLatin1Char('=') + qEnvironmentVariable(name)));
        }
#endif
        // No second announcement once the ready delay is over.
        QTest::qWait(JUVManager::ReadyDelay + 200);
        QCOMPARE(started.count(), 1);
    }

    void runningViewerIsAnnouncedAtOnce()
    {
        ViewerDirectory viewer(QStringLiteral("ready"));
        JUVManager manager(viewer.path(), MonitorTestEnv::freePort());
        QSignalSpy started(&manager, &JUVManager::JUVStarted);
        manager.startJUV();
        QVERIFY(started.wait(5000));
        QFile::remove(viewer.path() + QStringLiteral("fakeviewer.args"));
        manager.startViewer();
        QCOMPARE(started.count(), 2);
        QCOMPARE(started.at(1).at(0), started.at(0).at(0));
        // No second viewer may start: time for a late one.
        QTest::qWait(100);
        QVERIFY2(!QFile::exists(viewer.path() + QStringLiteral("fakeviewer.args")), "a second viewer was started");
    }

    // Streams that ask while the viewer starts are all served by its one
    // announcement; a viewer that needs more than the ready delay to listen
    // is waited for, not announced before it listens.
    void slowViewerServesEveryWaitingStream()
    {
        ViewerDirectory viewer(QStringLiteral("slow"));
        const int port = MonitorTestEnv::freePort();
        JUVManager manager(viewer.path(), port);
        LogLines log;
        QSignalSpy started(&manager, &JUVManager::JUVStarted);
        QElapsedTimer clock;
        clock.start();
        manager.startJUV();
        manager.startJUV();
        manager.startJUV();
        QVERIFY(started.wait(5000));
        QVERIFY2(clock.elapsed() >= 1400, qPrintable(QString::number(clock.elapsed())));
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(port));
        QVERIFY(probe.waitForConnected(5000));
        // No second announcement once the ready delay is over.
        QTest::qWait(JUVManager::ReadyDelay + 200);
        QCOMPARE(started.count(), 1);
        // Its line, or on a loaded machine its port seen first, announced it.
        QVERIFY(log.contains(QStringLiteral("Viewer is now ready"))
                || log.contains(QStringLiteral("Viewer did not announce itself")));
    }

    // A viewer seen listening before it says so is announced once: its
    // line, when it comes, announces nothing more.
    void viewerSayingItListensLateIsAnnouncedOnce()
    {
        ViewerDirectory viewer(QStringLiteral("late"));
        JUVManager manager(viewer.path(), MonitorTestEnv::freePort());
        LogLines log;
        QSignalSpy started(&manager, &JUVManager::JUVStarted);
        manager.startJUV();
        QVERIFY(started.wait(TestUtil::waitMs(5000)));
        QVERIFY(log.contains(QStringLiteral("Viewer did not announce itself")));
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("Report Viewer STDOUT: INFO: listening")),
                                 TestUtil::waitMs(5000));
        QCoreApplication::processEvents();
        QCOMPARE(started.count(), 1);
    }

    // A viewer that listens without saying so is served once its port is
    // seen listening; a line that only contains the words does not count.
    void viewerThatListensSilently_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("silent") << QStringLiteral("silent");
        QTest::newRow("other text first") << QStringLiteral("noise");
    }
    void viewerThatListensSilently()
    {
        QFETCH(QString, mode);
        ViewerDirectory viewer(mode);
        const int port = MonitorTestEnv::freePort();
        JUVManager manager(viewer.path(), port);
        LogLines log;
        QSignalSpy started(&manager, &JUVManager::JUVStarted);
        QElapsedTimer clock;
        clock.start();
        manager.startJUV();
        QVERIFY(started.wait(5000));
        QVERIFY2(clock.elapsed() >= JUVManager::ReadyDelay - 50, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(started.count(), 1);
        QCOMPARE(started.at(0).at(0).toInt(), port);
        QVERIFY(log.contains(QStringLiteral("did not announce itself, it listens on port %1").arg(port)));
        QVERIFY(!log.contains(QStringLiteral("Viewer is now ready")));
    }

    // A viewer that never listens is ended after the ready time-out and the
    // waiting streams fail; a report that asks meanwhile gets a new viewer.
    void viewerThatNeverListens()
    {
        ViewerDirectory viewer(QStringLiteral("deaf"));
        JUVManager manager(viewer.path(), MonitorTestEnv::freePort());
        manager.setReadyTimeout(2000);
        LogLines log;
        QSignalSpy started(&manager, &JUVManager::JUVStarted);
        QSignalSpy failed(&manager, &JUVManager::JUVFailsToStart);
        QSignalSpy endpointFailed(&manager, &ReportViewerProvider::viewerFailsToStart);
        connect(&manager, &JUVManager::JUVFailsToStart, this, [&] {
            viewer.setMode(QStringLiteral("ready"));
            manager.startJUV();
        });
        QElapsedTimer clock;
        clock.start();
        manager.startJUV();
        QVERIFY(failed.wait(30000));
        QVERIFY(clock.elapsed() >= 2000);
        QCOMPARE(endpointFailed.count(), 1);
        QCOMPARE(started.count(), 0);
        QVERIFY(log.contains(QStringLiteral("did not listen on port")));
        QVERIFY(started.wait(20000));
        QCOMPARE(failed.count(), 1);
    }

    // A taken port makes the viewer exit with 5: the next port is tried,
    // and kept for every later start. The other program's socket on the
    // taken port is not taken for the viewer's, even when the viewer is
    // slow to find the port taken.
    void takenPortMovesToTheNext_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("ready") << QStringLiteral("ready");
        QTest::newRow("slow") << QStringLiteral("slow");
    }
    void takenPortMovesToTheNext()
    {
        QFETCH(QString, mode);
        ViewerDirectory viewer(mode);
        const int port = MonitorTestEnv::freePort();
        QTcpServer occupant;
        QVERIFY(occupant.listen(QHostAddress::LocalHost, quint16(port)));
        JUVManager manager(viewer.path(), port);
        LogLines log;
        QSignalSpy started(&manager, &JUVManager::JUVStarted);
        QSignalSpy failed(&manager, &JUVManager::JUVFailsToStart);
        manager.startJUV();
        QVERIFY(started.wait(TestUtil::waitMs(15000)));
        QCOMPARE(started.count(), 1);
        QCOMPARE(started.at(0).at(0).toInt(), port + 1);
        QCOMPARE(manager.getPort(), port + 1);
        QCOMPARE(failed.count(), 0);
        QVERIFY(log.contains(QStringLiteral("Port was %1, retry with port +1").arg(port)));
        QCOMPARE(viewer.recorded("args").value(1), QString::number(port + 1));

        // After the viewer ended, the next report starts it on the kept port.
        manager.findChild<QProcess*>()->kill();
        QVERIFY(waitNotRunning(manager));
        occupant.close();
        manager.startJUV();
        QVERIFY(started.wait(5000));
        QCOMPARE(started.at(1).at(0).toInt(), port + 1);
    }

    void portSearchIsBounded()
    {
        ViewerDirectory viewer(QStringLiteral("taken"));
        const int port = 40000;
        JUVManager manager(viewer.path(), port);
        LogLines log;
        QSignalSpy started(&manager, &JUVManager::JUVStarted);
        QSignalSpy failed(&manager, &JUVManager::JUVFailsToStart);
        QSignalSpy endpointFailed(&manager, &ReportViewerProvider::viewerFailsToStart);
        manager.startJUV();
        // One viewer start per port: slow on a loaded machine.
        QVERIFY(failed.wait(90000));
        QCOMPARE(started.count(), 0);
        QCOMPARE(endpointFailed.count(), 1);
        QCOMPARE(manager.getPort(), port + JUVManager::MaxPortAttempts);
        QVERIFY(log.contains(QStringLiteral("no free port from %1 to %2").arg(port).arg(port + JUVManager::MaxPortAttempts - 1)));
        QVERIFY(waitNotRunning(manager));
    }

    // A viewer that ends before it is ready fails the waiting streams;
    // a crash also shows a box. After being ready, a crash tells nobody.
    void viewerEndingBeforeReady_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("exitLine");
        QTest::addColumn<QString>("errorLine");
        // The viewer's last words on its error channel reach the log.
        QTest::newRow("crash") << QStringLiteral("crash") << QStringLiteral("(crash - ")
                               << QStringLiteral("Report Viewer STDERR: fake viewer: aborting");
        QTest::newRow("normal end") << QStringLiteral("exit") << QStringLiteral("stopped with exit status 0 (0).")
                                    << QString();
    }
    void viewerEndingBeforeReady()
    {
        QFETCH(QString, mode);
        QFETCH(QString, exitLine);
        QFETCH(QString, errorLine);
        ViewerDirectory viewer(mode);
        JUVManager manager(viewer.path(), MonitorTestEnv::freePort());
        LogLines log;
        QSignalSpy started(&manager, &JUVManager::JUVStarted);
        QSignalSpy failed(&manager, &JUVManager::JUVFailsToStart);
        QSignalSpy endpointFailed(&manager, &ReportViewerProvider::viewerFailsToStart);
        manager.startJUV();
        QVERIFY(failed.wait(5000));
        QCOMPARE(endpointFailed.count(), 1);
        QCOMPARE(started.count(), 0);
        QVERIFY(log.contains(exitLine));
        if (!errorLine.isEmpty())
            QVERIFY2(log.contains(errorLine), qPrintable(log.lines.join(QLatin1Char('\n'))));
        // No announcement may come once the ready delay is over.
        QTest::qWait(JUVManager::ReadyDelay + 200);
        QCOMPARE(started.count(), 0);
    }

    void crashAfterReadyTellsNoStream()
    {
        ViewerDirectory viewer(QStringLiteral("ready"));
        JUVManager manager(viewer.path(), MonitorTestEnv::freePort());
        LogLines log;
        QSignalSpy started(&manager, &JUVManager::JUVStarted);
        QSignalSpy failed(&manager, &JUVManager::JUVFailsToStart);
        manager.startJUV();
        QVERIFY(started.wait(5000));
        ::kill(pid_t(manager.findChild<QProcess*>()->processId()), SIGKILL);
        QVERIFY(waitNotRunning(manager));
        QTRY_VERIFY(log.contains(QStringLiteral("(crash - ")));
        // No failure may be announced: time for a late one.
        QTest::qWait(50);
        QCOMPARE(failed.count(), 0);
        // The next report starts a new viewer on the same port.
        manager.startJUV();
        QVERIFY(started.wait(5000));
        QCOMPARE(started.at(1).at(0), started.at(0).at(0));
    }

    void missingViewer()
    {
        QTemporaryDir empty;
        JUVManager manager(empty.path() + QLatin1Char('/'), MonitorTestEnv::freePort());
        LogLines log;
        QSignalSpy versions(&manager, &JUVManager::versionChanged);
        QSignalSpy failed(&manager, &JUVManager::JUVFailsToStart);
        // A version request only logs.
        manager.checkJUVVersion();
        QTRY_VERIFY(log.contains(QStringLiteral("Tessaly Process returned error (0)")));
        QCOMPARE(failed.count(), 0);
        QCOMPARE(versions.count(), 0);
        // Nor is the missing viewer started again for its version.
        log.lines.clear();
        manager.checkJUVVersion();
        QVERIFY(!log.contains(QStringLiteral("Start tessaly executable")));
        // A report request fails its streams.
        manager.startJUV();
        QTRY_COMPARE(failed.count(), 1);
        QVERIFY(!manager.isJUVRunning());
    }

    void versionIsAskedOnceAndKept()
    {
        ViewerDirectory viewer(QStringLiteral("version"));
        JUVManager manager(viewer.path(), MonitorTestEnv::freePort());
        QSignalSpy versions(&manager, &JUVManager::versionChanged);
        manager.checkJUVVersion();
        QVERIFY(versions.wait(5000));
        QCOMPARE(versions.at(0).at(0).toString(), QStringLiteral("fake viewer 1.0\n"));
        QCOMPARE(viewer.recorded("args"), QStringList(QStringLiteral("--version")));
        QVERIFY(waitNotRunning(manager));
        QFile::remove(viewer.path() + QStringLiteral("fakeviewer.args"));
        manager.checkJUVVersion();
        QCOMPARE(versions.count(), 2);
        QCOMPARE(versions.at(1).at(0).toString(), QStringLiteral("fake viewer 1.0\n"));
        QVERIFY(!QFile::exists(viewer.path() + QStringLiteral("fakeviewer.args")));
    }

    void versionInTwoChunks()
    {
        ViewerDirectory viewer(QStringLiteral("version2"));
        JUVManager manager(viewer.path(), MonitorTestEnv::freePort());
        QSignalSpy versions(&manager, &JUVManager::versionChanged);
        manager.checkJUVVersion();
        QTRY_COMPARE_WITH_TIMEOUT(versions.count(), 2, 5000);
        QCOMPARE(versions.at(0).at(0).toString(), QStringLiteral("fake viewer"));
        QCOMPARE(manager.getVersion(), QStringLiteral(" 2.0\n"));
    }

    // A report asked for while the version request runs is served once the
    // version request has ended.
    void reportDuringVersionRequest()
    {
        ViewerDirectory viewer(QStringLiteral("version2"));
        const int port = MonitorTestEnv::freePort();
        JUVManager manager(viewer.path(), port);
        QSignalSpy started(&manager, &JUVManager::JUVStarted);
        manager.checkJUVVersion();
        QTRY_VERIFY(manager.isJUVRunning());
        manager.startJUV();
        QCOMPARE(started.count(), 0);
        QVERIFY(started.wait(5000));
        QCOMPARE(started.at(0).at(0).toInt(), port);
        QCOMPARE(viewer.recorded("args").value(0), QStringLiteral("--listen"));
    }

    void theProcessManagerServesReportStreams()
    {
        JUVManager* manager = JUVManager::getInstance();
        QCOMPARE(JUVManager::getInstance(), manager);
        QCOMPARE(manager->parent(), Monitor::getInstance());
        QCOMPARE(manager->getPort(), Monitor::getInstance()->getPort() + 300);
        QCOMPARE(CFEReport::getDefaultViewerProvider(), manager);
        QCOMPARE(manager->getExecutablePath(), QCoreApplication::applicationDirPath() + QStringLiteral("/./tessaly"));
    }

    // The real viewer: a report stream relayed by the report front end
    // reaches it, and its back channel comes back to the runtime. The viewer
    // answers a stream it cannot read with "CLOSE" once its error box is
    // closed, so it runs on a private X display where the test closes it.
    void realViewerAnswersAReportStream()
    {
        const QString directory = TestUtil::binaryDir() + QStringLiteral("/bin/");
        // The viewer is built with the tests (a dependency of the test program).
        QVERIFY2(QFile::exists(directory + JUVManager::VIEWER_EXECUTABLE), qPrintable(directory));
        PrivateDisplay display;
        REQUIRE_DISPLAY(display);
        JUVManager manager(directory, MonitorTestEnv::freePort());
        LogLines log;
        const MonitorTestEnv::ViewerErrors viewerErrors;

        QTcpServer zel;
        QVERIFY(zel.listen(QHostAddress::LocalHost));
        QTcpSocket runtime;
        runtime.connectToHost(QHostAddress::LocalHost, zel.serverPort());
        QVERIFY(zel.waitForNewConnection(5000));
        QTcpSocket* accepted = zel.nextPendingConnection();
        QVERIFY(runtime.waitForConnected(5000));
        // A page with a font without id: the viewer stops the stream.
        runtime.write("SVGSTREAM\n<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"><pageSet><pages>"
                      "<g id=\"page0\"><font><glyph/></font></g></pages></pageSet></svg>\n");
        QTRY_VERIFY(accepted->canReadLine());
        const QByteArray hello = accepted->readLine().trimmed();
        QVERIFY(selectFrontEnd(hello) == FrontEndKind::Report);
        const QByteArray rest = accepted->readAll();
        auto* transport = new RawTransport(accepted);
        QPointer<CFEReport> frontEnd = new CFEReport(transport, &manager);
        QSignalSpy started(&manager, &JUVManager::JUVStarted);
        {
            DisplayEnvironment environment(display.name());
            frontEnd->start();
        }
        if (!rest.isEmpty())
            emit transport->messageReceived(rest);
        QVERIFY2(started.wait(15000), qPrintable(log.lines.join(QLatin1Char('\n'))));

        QByteArray back;
        QElapsedTimer clock;
        clock.start();
        while (!back.contains("CLOSE\n") && clock.elapsed() < 20000) {
            display.pressReturnIn(QStringLiteral("Load Error"));
            QTest::qWait(200);
            back += runtime.readAll();
        }
        QCOMPARE(back, QByteArray("CLOSE\n"));
        delete frontEnd.data();
    }
};

ZEL_TEST(TestJUVManager);

} // namespace juvmanager

#include "tst_juvmanager.moc"
