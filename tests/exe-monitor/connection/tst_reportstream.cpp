#include "exe-monitor/foundation/connectionsettings.h"
#include "controller/session/cfeaui.h"
#include "controller/reports/cfereport.h"
#include "exe-monitor/connection/connection.h"
#include "exe-monitor/connection/connectionbackendthreadprivate.h"
#include "exe-monitor/foundation/logmessage.h"
#include "exe-monitor/connection/peerasker.h"
#include "controller/reports/reportviewerprovider.h"
#include "tests/support/scriptedruntime.h"
#include "tests/common/testrunner.h"
#include "exe-monitor/foundation/utilities.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace reportstream {

// Stands in for the report viewer manager: its listener is the viewer.
class ViewerStandIn : public ReportViewerProvider {
public:
    QTcpServer server;
    int requests = 0;

    ViewerStandIn() { server.listen(QHostAddress::LocalHost); }
    void startViewer() override
    {
        ++requests;
        QTimer::singleShot(50, this, [this] { emit viewerStarted(QStringLiteral("127.0.0.1"), server.serverPort()); });
    }
    // The viewer's end of the next relayed stream.
    QTcpSocket* nextStream()
    {
        waitFor([this] { return server.hasPendingConnections(); });
        return server.nextPendingConnection();
    }
};

// Bytes of every value, line feeds and NULs among them.
QByteArray noise(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

QByteArray readExactly(QTcpSocket* socket, int size)
{
    QByteArray bytes;
    waitFor([&] {
        bytes += socket->read(size - bytes.size());
        return bytes.size() >= size;
    }, 10000);
    return bytes;
}

bool waitUnconnected(QTcpSocket* socket)
{
    return waitFor([socket] {
        socket->readAll();
        return socket->state() == QAbstractSocket::UnconnectedState;
    });
}

class TestReportStream : public QObject {
    Q_OBJECT
    ViewerStandIn* m_viewers = nullptr;
    ScriptedAsker m_asker;

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        m_viewers = new ViewerStandIn;
        CFEReport::setDefaultViewerProvider(m_viewers);
        m_asker = ScriptedAsker();
        Connection::setPeerAsker(&m_asker);
        ConnectionSettings::setSecurityLevel(0);
    }
    void cleanup()
    {
        CFEReport::setDefaultViewerProvider(nullptr);
        delete m_viewers;
        Connection::setPeerAsker(nullptr);
        ConnectionSettings::setSecurityLevel(2);
    }

    // The hello goes nowhere; everything after it reaches the viewer byte
    // for byte however the runtime's writes are cut, with no line or size
    // limit; the viewer's bytes come back unchanged. Either side's end
    // closes the other after its last byte, and every object of the
    // connection goes, its thread too.
    void streamIsRelayedUnchanged_data()
    {
        QTest::addColumn<QList<int>>("cuts");
        QTest::addColumn<QString>("end");
        // Cut positions into hello + report; the hello is 12 bytes long.
        QTest::newRow("hello and report in one write") << QList<int>() << "runtime";
        QTest::newRow("hello alone, then the report") << QList<int>{12} << "runtime";
        QTest::newRow("cut inside the marker and the report") << QList<int>{4, 30, 70000} << "runtime";
        QTest::newRow("hello and one byte, then the rest") << QList<int>{13} << "viewer";
        QTest::newRow("viewer ends") << QList<int>() << "viewer";
    }
    void streamIsRelayedUnchanged()
    {
        QFETCH(QList<int>, cuts);
        QFETCH(QString, end);
        TestListener listener;
        ScriptedRuntime runtime(listener);
        // Longer than a hello may be, with line feeds: passed on as one stream.
        const QByteArray report = noise(300000, 7);
        const QByteArray stream = "SVGSTREAM 1\n" + report;
        int from = 0;
        for (int cut : cuts + QList<int>{stream.size()}) {
            runtime.sendRaw(stream.mid(from, cut - from));
            from = cut;
            QTest::qWait(30);
        }
        QTcpSocket* viewer = m_viewers->nextStream();
        QVERIFY(viewer);
        QCOMPARE(readExactly(viewer, report.size()), report);
        QVERIFY(!runtime.client.session());

        const QByteArray late = noise(5000, 8);
        runtime.sendRaw(late);
        QCOMPARE(readExactly(viewer, late.size()), late);

        // Enough back-channel data that the socket still holds some when
        // the front end closes it.
        const QByteArray back = noise(end == "viewer" ? 8 * 1024 * 1024 : 70000, 9);
        viewer->write(back);
        if (end == "viewer") {
            viewer->disconnectFromHost();
            QVERIFY(runtime.waitClosed(10000));
            QCOMPARE(runtime.inbox.size(), back.size());
            QVERIFY(runtime.inbox == back);
        } else {
            QVERIFY(waitFor([&] {
                runtime.inbox += runtime.socket.readAll();
                return runtime.inbox.size() >= back.size();
            }));
            QVERIFY(runtime.inbox == back);
            runtime.socket.disconnectFromHost();
            QVERIFY(waitUnconnected(viewer));
        }
        QVERIFY(waitFor([&] { return runtime.client.isFreed(); }));
        QCOMPARE(m_viewers->requests, 1);
    }

    // A runtime that sends its report and leaves at once, while the peer
    // question holds the choice of the front end: a short report and its
    // end reach the back end before the stream is switched; of a long one
    // only the first megabytes are read meanwhile, the rest waits in the
    // network. Nothing is lost or comes twice.
    void runtimeThatLeavesAtOnceLosesNothing_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("short report") << 20000;
        QTest::newRow("long report") << 8 * 1024 * 1024;
    }
    void runtimeThatLeavesAtOnceLosesNothing()
    {
        QFETCH(int, size);
        // The question holds the GUI thread, so that the runtime's bytes and
        // its end reach the back end meanwhile.
        ConnectionSettings::setSecurityLevel(1);
        m_asker.holdMs = 300;
        TestListener listener;
        ScriptedRuntime runtime(listener);
        const QByteArray report = noise(size, 11);
        runtime.sendRaw("SVGSTREAM\n" + report);
        runtime.socket.disconnectFromHost();
        QTcpSocket* viewer = m_viewers->nextStream();
        QVERIFY(viewer);
        QCOMPARE(readExactly(viewer, report.size()), report);
        QVERIFY(waitUnconnected(viewer));
        QVERIFY(viewer->readAll().isEmpty());
        QCOMPARE(m_asker.calls, 1);
        QVERIFY(waitFor([&] { return runtime.client.isFreed(); }));
    }

    // A report stream has no key: the security level judges it as a
    // runtime without one. A refused stream learns nothing and reaches no
    // viewer.
    void peerCheckAppliesToReportStreams_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("0 accepts") << 0 << false << false << true;
        QTest::newRow("2 asks, yes") << 2 << true << true << true;
        QTest::newRow("2 asks, no") << 2 << false << true << false;
        QTest::newRow("3 refuses") << 3 << true << false << false;
    }
    void peerCheckAppliesToReportStreams()
    {
        QFETCH(int, level);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(bool, accepted);
        ConnectionSettings::setSecurityLevel(level);
        m_asker.answer = answer;
        TestListener listener;
        LogCapture log;
        ScriptedRuntime runtime(listener);
        runtime.sendRaw("SVGSTREAM\nabc");
        QCOMPARE(m_asker.calls > 0 || waitFor([&] { return m_asker.calls > 0; }, asked ? 5000 : 300), asked);
        if (asked)
            QVERIFY(m_asker.wrongKey);
        if (accepted) {
            QTcpSocket* viewer = m_viewers->nextStream();
            QVERIFY(viewer);
            QCOMPARE(readExactly(viewer, 3), QByteArray("abc"));
            runtime.socket.disconnectFromHost();
        } else {
            QVERIFY(runtime.waitClosed());
            QVERIFY(runtime.inbox.isEmpty());
            QCOMPARE(m_viewers->requests, 0);
            QVERIFY(!log.texts(LogMessage::Error, runtime.client.id).filter("refused").isEmpty());
        }
        QVERIFY(waitFor([&] { return runtime.client.isFreed(); }));
    }

    // The session may delete its connection right after the last bytes:
    // they still reach the runtime before the socket shuts, also many
    // megabytes that the runtime reads only later.
    void lastBytesOfASessionReachTheRuntime()
    {
        TestListener listener;
        ScriptedRuntime runtime(listener);
        QVERIFY(runtime.handshake(Utilities::getFEID()).startsWith("meta Client{"));
        CFEAui* session = runtime.client.session();
        QVERIFY(session);
        const QByteArray bulk = QByteArray(8 * 1024 * 1024, 'x') + '\n';
        session->getTransport()->sendUnframed(bulk);
        session->sendError(4, QStringLiteral("Wrong connection string"));
        session->endConnection();
        QVERIFY(waitFor([&] { return !runtime.client.connection; }));
        QVERIFY(runtime.waitClosed(10000));
        const QByteArray error = "meta Error{{number \"4\"}{text \"Wrong connection string\"}}\n";
        QCOMPARE(runtime.inbox.size(), bulk.size() + error.size());
        QVERIFY(runtime.inbox.startsWith(bulk));
        QCOMPARE(runtime.inbox.mid(bulk.size()), error);
        QVERIFY(waitFor([&] { return runtime.client.isFreed(); }));
    }

    // A runtime that reads nothing more cannot keep its connection's thread
    // alive: the socket is cut once the grace time is over.
    void runtimeThatStopsReadingIsCutAfterTheGrace()
    {
        TestListener listener;
        ScriptedRuntime runtime(listener);
        QVERIFY(runtime.handshake(Utilities::getFEID()).startsWith("meta Client{"));
        runtime.socket.setReadBufferSize(64 * 1024); // and never read
        CFEAui* session = runtime.client.session();
        session->getTransport()->sendUnframed(QByteArray(16 * 1024 * 1024, 'x'));
        session->endConnection();
        QElapsedTimer clock;
        clock.start();
        QVERIFY(waitFor([&] { return runtime.client.isFreed(); }, 3 * ConnectionBackEndThreadPrivate::CloseGraceMs));
        QVERIFY(clock.elapsed() >= ConnectionBackEndThreadPrivate::CloseGraceMs - 500);
    }
};

ZEL_TEST(TestReportStream);

} // namespace reportstream

#include "tst_reportstream.moc"
