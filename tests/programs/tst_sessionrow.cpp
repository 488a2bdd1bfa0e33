// The built zel, black-box: a runtime that builds its user interface is a
// running application for the monitor, so a shutdown asks it to close and
// -X ends zel once the last such session is gone.

#include "tests/common/testrunner.h"
#include "tests/programs/zelprocess.h"
#include "tests/support/monitortestenv.h"
#include "tests/support/tcpruntime.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestSessionRow : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_homes;
    int m_homeCount = 0;
    QString newHome() { return m_homes.filePath(QString::number(++m_homeCount)); }

    // A runtime connected to zel that has sent its user interface. zel
    // answers the front-end call that follows it only once it has taken the
    // interface, so the session is an application from then on, however
    // loaded the machine.
    static bool startApplication(TcpRuntime& runtime, int port)
    {
        if (!runtime.connect(port) || !runtime.handshake().startsWith("meta Client{") || !runtime.hasCodec())
            return false;
        runtime.send(UserInterfaceOrder);
        runtime.send(GetEnvOrder);
        quint8 type = 0;
        QByteArray body;
        return runtime.read(type, body) && type == 1;
    }

private slots:
    void shutdownAsksTheRuntimeToClose()
    {
        const int port = MonitorTestEnv::freePort();
        // The user confirms ending zel while an application runs.
        ZelProcess zel(newHome(), {"-n", "-A", "0", "-p", QString::number(port)}, QStringLiteral("Yes"));
        QCOMPARE(zel.listeningPort(), port);
        TcpRuntime runtime;
        QVERIFY(startApplication(runtime, port));
        zel.terminate();
        quint8 type = 0;
        QByteArray body;
        bool closeRequest = false;
        while (!closeRequest && runtime.read(type, body, 10000))
            closeRequest = type == 4;
        QVERIFY2(closeRequest, zel.err().constData());
        runtime.close();
        QCOMPARE(zel.exitCode(), 0);
    }

    void closeAfterLastApplicationEnds()
    {
        const int port = MonitorTestEnv::freePort();
        ZelProcess zel(newHome(), {"-n", "-A", "0", "-X", "-p", QString::number(port)});
        QCOMPARE(zel.listeningPort(), port);
        {
            TcpRuntime first;
            TcpRuntime second;
            QVERIFY(startApplication(first, port));
            QVERIFY(startApplication(second, port));
            first.close();
            QVERIFY(first.closed());
            QTest::qWait(1000);
            QVERIFY2(zel.isRunning(), zel.err().constData());
            second.close();
            QVERIFY(second.closed());
        }
        QCOMPARE(zel.exitCode(10000), 0);
    }

    // The last session ends while the report viewer's start-up version probe
    // runs: the probe's end ends zel.
    void closeAfterLastApplicationWhileTheViewerProbeRuns()
    {
        QTemporaryDir dir;
        const QString zel = dir.filePath(QStringLiteral("zel"));
        QVERIFY(QFile::copy(ZelProcess::program(), zel));
        QVERIFY(QFile::link(TestUtil::binaryDir() + QStringLiteral("/tests/support/fakeviewer/fakeviewer"),
                            dir.filePath(QStringLiteral("tessaly"))));
        QFile mode(dir.filePath(QStringLiteral("fakeviewer.mode")));
        QVERIFY(mode.open(QIODevice::WriteOnly));
        mode.write("slowversion");
        mode.close();
        const int port = MonitorTestEnv::freePort();
        ZelProcess process(newHome(), {"-n", "-A", "0", "-X", "-p", QString::number(port)},
                           QStringLiteral("default"), {}, zel);
        QCOMPARE(process.listeningPort(), port);
        {
            TcpRuntime runtime;
            QVERIFY(startApplication(runtime, port));
            // The probe has started (the stand-in records its arguments).
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath(QStringLiteral("fakeviewer.args"))), 10000);
            runtime.close();
            QVERIFY(runtime.closed());
        }
        QCOMPARE(process.exitCode(15000), 0);
    }
};

ZEL_TEST(TestSessionRow);
#include "tst_sessionrow.moc"
