/*
 * Checks that a report stream is relayed between a runtime's socket and a viewer's socket, with
 * both ends played by local TCP connections inside the test. ReportLink connects the two sides,
 * reads the first line and, if that line selects the report kind, puts a CFEReport on the
 * connection. That front end asks its provider for a viewer, and ViewerStandIn answers with the
 * port of its own listener or with a failure. The tests then write at one end and read at the
 * other through helpers that keep processing events while they wait.
 */
#include "controller/reports/cfereport.h"
#include "tests/common/recordingsink.h"
#include "tests/support/rawtransport.h"
#include "controller/reports/reportviewerprovider.h"
#include "controller/session/sessiontransport.h"
#include "tests/common/testrunner.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

namespace reportfrontend {

// The fixed seed gives the same bytes on every run. Callers pass more than 12 bytes, as indexes 10
// and 11 are overwritten.
QByteArray noise(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(random.bounded(256));
    // A relay that worked by lines or stopped at a zero byte would fail on these two.
    bytes[10] = '\n';
    bytes[11] = '\0';
    return bytes;
}

// Stands in for the report viewer manager: announces a local listener
// (the stand-in viewer) after a delay, or reports a failed start.
class ViewerStandIn : public ReportViewerProvider {
    Q_OBJECT
public:
    // Listens from construction on a port the system picks, so the port is known before the viewer
    // is announced.
    QTcpServer m_server;
    bool m_fail = false;
    int m_requests = 0;

    ViewerStandIn() { m_server.listen(QHostAddress::LocalHost); }
    void startViewer() override
    {
        ++m_requests;
        QTimer::singleShot(100, this, [this]() {
            if (m_fail)
                emit viewerFailsToStart();
            else
                emit viewerStarted(QStringLiteral("127.0.0.1"), m_server.serverPort());
        });
    }
};

// A runtime connected to the client, and the part of the back end that
// reads the hello and hands the rest of the stream to the front end it
// selects.
struct ReportLink {
    QTcpServer server;
    QTcpSocket runtime;
    QTcpSocket* accepted = nullptr;
    // Turns null when the front end is deleted, which is how the tests see that a stream has
    // ended.
    QPointer<CFEReport> frontEnd;

    ReportLink()
    {
        server.listen(QHostAddress::LocalHost);
        runtime.connectToHost(QHostAddress::LocalHost, server.serverPort());
        server.waitForNewConnection(5000);
        accepted = server.nextPendingConnection();
        runtime.waitForConnected(5000);
    }
    // Runs before the sockets are destroyed; deleting null is harmless when the front end is
    // already gone.
    ~ReportLink() { delete frontEnd.data(); }

    // Reads the hello; a report hello gets the report front end.
    bool accept(ReportViewerProvider* provider)
    {
        QElapsedTimer clock;
        clock.start();
        while (!accepted->canReadLine() && clock.elapsed() < 5000)
            QTest::qWait(5);
        QByteArray hello = accepted->readLine();
        hello.chop(1);
        if (selectFrontEnd(hello) != FrontEndKind::Report)
            return false;
        // Bytes read along with the hello are taken out of the socket here and handed over by hand
        // once the front end has started. For "SVGSTREAM\nabc" arriving in one piece, rest is
        // "abc".
        QByteArray const rest = accepted->readAll();
        auto* transport = new RawTransport(accepted, 77);
        frontEnd = new CFEReport(transport, provider);
        frontEnd->start();
        if (!rest.isEmpty())
            emit transport->messageReceived(rest);
        return true;
    }
};

// Returns what has come after 10 seconds at the latest, so the result may be shorter than size, or
// longer if more was waiting; comparing it whole catches both.
QByteArray readExactly(QTcpSocket* socket, int size)
{
    QByteArray bytes;
    QElapsedTimer clock;
    clock.start();
    while (bytes.size() < size && clock.elapsed() < 10000) {
        if (!socket->bytesAvailable())
            QTest::qWait(5);
        bytes += socket->readAll();
    }
    return bytes;
}

bool closed(QTcpSocket* socket)
{
    QElapsedTimer clock;
    clock.start();
    while (socket->state() != QAbstractSocket::UnconnectedState && clock.elapsed() < 5000)
        QTest::qWait(5);
    return socket->state() == QAbstractSocket::UnconnectedState;
}

class TestReportFrontEnd : public QObject {
    Q_OBJECT
private slots:
    // The marker must stand complete, in upper case and at the very start; more text may follow
    // it.
    void helloSelectsTheFrontEnd_data()
    {
        QTest::addColumn<QByteArray>("hello");
        QTest::addColumn<bool>("report");
        QTest::newRow("marker") << QByteArray("SVGSTREAM") << true;
        QTest::newRow("marker and more") << QByteArray("SVGSTREAM 1 zlib") << true;
        QTest::newRow("handshake") << QByteArray("meta Connection{{encoding \"UTF-8\"}}") << false;
        QTest::newRow("lower case") << QByteArray("svgstream") << false;
        QTest::newRow("leading blank") << QByteArray(" SVGSTREAM") << false;
        QTest::newRow("cut") << QByteArray("SVGSTREA") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void helloSelectsTheFrontEnd()
    {
        QFETCH(QByteArray, hello);
        QFETCH(bool, report);
        QCOMPARE(selectFrontEnd(hello) == FrontEndKind::Report, report);
    }

    // Everything after the hello reaches the viewer unchanged, also what
    // came before the viewer was up, and the viewer's bytes reach the
    // runtime; the runtime's end closes the viewer's connection after the
    // last byte.
    void bytesAreRelayedBothWays()
    {
        // Declared before the link, so the provider outlives the front end that uses it.
        ViewerStandIn viewers;
        ReportLink link;
        QByteArray const early = noise(300000, 1);
        link.runtime.write("SVGSTREAM 1\n" + early);
        QVERIFY(link.accept(&viewers));
        QSignalSpy finished(link.frontEnd.data(), &CFEReport::finished);

        QTRY_VERIFY(viewers.m_server.hasPendingConnections());
        QTcpSocket* viewer = viewers.m_server.nextPendingConnection();
        QVERIFY(viewer);
        QCOMPARE(readExactly(viewer, early.size()), early);

        QByteArray const late = noise(5000, 2);
        link.runtime.write(late);
        QCOMPARE(readExactly(viewer, late.size()), late);

        QByteArray const back = noise(70000, 3);
        viewer->write(back);
        QCOMPARE(readExactly(&link.runtime, back.size()), back);

        QByteArray const last = noise(100000, 4);
        link.runtime.write(last);
        // Closes only after the pending bytes are written, so the viewer must get all 100000
        // before its own connection ends.
        link.runtime.disconnectFromHost();
        QCOMPARE(readExactly(viewer, last.size()), last);
        QVERIFY(closed(viewer));
        QTRY_VERIFY(!link.frontEnd);
        QCOMPARE(finished.count(), 1);
        // The number ReportLink gave to the transport comes back in the signal.
        QCOMPARE(finished.first().first().toInt(), 77);
        QCOMPARE(viewers.m_requests, 1);
    }

    void viewerThatClosesEndsTheStream()
    {
        ViewerStandIn viewers;
        ReportLink link;
        link.runtime.write("SVGSTREAM\n");
        QVERIFY(link.accept(&viewers));
        QTRY_VERIFY(viewers.m_server.hasPendingConnections());
        QTcpSocket* viewer = viewers.m_server.nextPendingConnection();
        viewer->write("bye");
        viewer->disconnectFromHost();
        QCOMPARE(readExactly(&link.runtime, 3), QByteArray("bye"));
        QVERIFY(closed(&link.runtime));
        QTRY_VERIFY(!link.frontEnd);
    }

    void viewerThatFailsToStartEndsTheStream_data()
    {
        QTest::addColumn<bool>("withProvider");
        QTest::newRow("start fails") << true;
        QTest::newRow("no viewer manager") << false;
    }
    void viewerThatFailsToStartEndsTheStream()
    {
        QFETCH(bool, withProvider);
        ViewerStandIn viewers;
        viewers.m_fail = true;
        // Without a default, a null provider leaves the front end no viewer to ask for.
        CFEReport::setDefaultViewerProvider(nullptr);
        RecordingSink sink;
        QSignalSpy logs(&sink, &RecordingSink::logWritten);
        ReportLink link;
        link.runtime.write("SVGSTREAM\nsome report");
        QVERIFY(link.accept(withProvider ? &viewers : nullptr));
        QVERIFY(closed(&link.runtime));
        QTRY_VERIFY(!link.frontEnd);
        bool logged = false;
        // Other lines may be logged too, so the list is searched for one with both this category
        // and this text.
        for (QList<QVariant> const& line : logs)
            logged = logged || (line.at(0).toInt() == LogMessage::ReportViewer
                                && line.at(2).toString() == QStringLiteral("Viewer failed to start, abort..."));
        QVERIFY(logged);
    }

    void defaultProviderServesStreams()
    {
        ViewerStandIn viewers;
        CFEReport::setDefaultViewerProvider(&viewers);
        ReportLink link;
        link.runtime.write("SVGSTREAM\nabc");
        QVERIFY(link.accept(nullptr));
        QTRY_VERIFY(viewers.m_server.hasPendingConnections());
        QCOMPARE(readExactly(viewers.m_server.nextPendingConnection(), 3), QByteArray("abc"));
        // The default is shared by all front ends and points to a local object, so it is cleared
        // before that object goes.
        CFEReport::setDefaultViewerProvider(nullptr);
    }
};

ZEL_TEST(TestReportFrontEnd);

} // namespace reportfrontend

#include "tst_reportfrontend.moc"
