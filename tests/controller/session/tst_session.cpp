/*
 * Plays the runtime's side of the session protocol by hand over a loopback TCP connection and
 * checks what the session writes back, builds and deletes. Each test makes its own Link, mostly
 * runs the handshake first, then sends lines of orders and reads the answers. Both ends live in
 * one thread, so the session gets on only while the event loop runs, which the waits in receive(),
 * ended() and the QTRY macros see to. Node and transport counters are shared by the whole process,
 * so tests compare them with a value taken before their Link exists.
 */
#include "controller/session/cfeaui.h"
#include "controller/session/controllerui.h"
#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/utilities.h"
#include "tests/common/testrunner.h"
#include "tests/support/linetransport.h"
#include "view/windows/nuserinterface.h"

#include <QHostInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace session {

// A hello the session accepts. The braces belong to the value of frontEndID: the transport is
// asked about "{peer-1}", not "peer-1".
const QByteArray kHello = "meta Connection{{encoding \"UTF-8\"}{protocolVersion \"102\"}{interfaceVersion \"110\"}"
                          "{runtimeVersion \"3.10.05\"}{compression \"zlib\"}{frontEndID \"{peer-1}\"}}";

// A scripted runtime on one end of a real local TCP connection, the session
// on the other.
struct Link {
    QTcpServer server;
    QTcpSocket runtime;
    LineTransport* transport = nullptr;
    // Becomes null when the session deletes itself, which is what ended() watches and what makes
    // the delete in the destructor harmless after that.
    QPointer<CFEAui> session;

    explicit Link(bool allow = true)
    {
        // Static, so successive links get 1001, 1002 and so on instead of sharing a number.
        static int nextId = 1000;
        // Without a port given, the system picks a free one; serverPort() then tells the runtime's
        // socket where to connect.
        server.listen(QHostAddress::LocalHost);
        runtime.connectToHost(QHostAddress::LocalHost, server.serverPort());
        server.waitForNewConnection(5000);
        transport = new LineTransport(server.nextPendingConnection(), ++nextId);
        // Set before the session exists, so the answer to the peer check is settled before any
        // hello can arrive.
        transport->m_allow = allow;
        session = new CFEAui(transport);
        runtime.waitForConnected(5000);
    }
    ~Link() { delete session.data(); }

    // Nothing has been handled when this returns: the caller has to wait for an answer or for a
    // change in the session.
    void send(QByteArray const& line) { runtime.write(line + "\n"); runtime.flush(); }
    // The next line the session wrote, without its line end; empty on time-out.
    QByteArray receive(int timeout = 3000)
    {
        QElapsedTimer clock;
        clock.start();
        // Waiting on the socket alone would block the thread the session needs to write its
        // answer, so the loop runs events in 5 ms steps.
        while (!runtime.canReadLine() && clock.elapsed() < timeout)
            QTest::qWait(5);
        QByteArray line = runtime.readLine();
        // Chopping an empty array leaves it empty, so a time-out and an empty line look alike to
        // the caller.
        line.chop(1);
        return line;
    }
    bool ended(int timeout = 3000)
    {
        QElapsedTimer clock;
        clock.start();
        // The object's deletion and the socket's disconnection may come in either order, so the
        // loop goes on until both have happened.
        while ((session || runtime.state() != QAbstractSocket::UnconnectedState) && clock.elapsed() < timeout)
            QTest::qWait(5);
        return !session && runtime.state() == QAbstractSocket::UnconnectedState;
    }
    void handshake()
    {
        // Reading the client message here takes it off the stream, so the test's first receive()
        // gets what follows the handshake.
        send(kHello);
        QVERIFY(receive().startsWith("meta Client{"));
    }
};

class TestSession : public QObject {
    Q_OBJECT
private slots:
    void helloIsAnsweredWithTheClientMessage()
    {
        Link link;
        link.send(kHello);
        QByteArray const answer = link.receive();
        // The doubled backslash puts a backslash and an "n" into the text, not a line break, which
        // would cut the message in two.
        QString const clientInfo = QStringLiteral("^app-id    ={%1}\\n^hw-addr   =%2")
            .arg(Utilities::computeAppId(QString::number(link.session->id())),
                 Utilities::getMacAddress(link.transport->localAddress()));
        QString const expected = QStringLiteral(
            "meta Client{{name \"ZEL\"}{version \"2.50.24-5028.120\"}{host \"%1\"}{connections \"%2\"}"
            "{port \"%3\"}{frontEndID2 \"%4\"}{encapsulation \"1\"}{filetransfer \"1\"}{compression \"zlib\"}"
            "{clientInfo \"%5\"}}")
            .arg(QHostInfo::localHostName())
            .arg(CFEAui::getSessions().size())
            .arg(link.server.serverPort())
            .arg(Utilities::getFEID2(), clientInfo);
        QCOMPARE(QString::fromUtf8(answer), expected);
        QCOMPARE(link.transport->m_askedFrontEndId, QStringLiteral("{peer-1}"));
        // One entry: framing was set a single time, to on.
        QCOMPARE(link.transport->m_framing, QList<bool>{true});
        QCOMPARE(link.transport->m_sessionsStarted, 1);
        QCOMPARE(link.session->getView()->getVMVersionStr(), QStringLiteral("3.10.05"));
    }

    void refusedHandshakeEndsTheSession_data()
    {
        QTest::addColumn<QByteArray>("hello");
        QTest::addColumn<bool>("allow");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("protocol version")
            << QByteArray("meta Connection{{protocolVersion \"101\"}{interfaceVersion \"110\"}}") << true
            << QByteArray("meta Error{{number \"2\"}{text \"Unexpected protocol version sent by the runtime system\"}}");
        // The protocol version is right here; the missing interfaceVersion alone leads to error 4,
        // while a wrong version beside it gives error 2.
        QTest::newRow("old protocol")
            << QByteArray("meta Connection{{protocolVersion \"102\"}}") << true
            << QByteArray("meta Error{{number \"4\"}{text \"Wrong connection string\"}}");
        QTest::newRow("unknown meta")
            << QByteArray("meta Hello{}") << true
            << QByteArray("meta Error{{number \"4\"}{text \"Wrong connection string\"}}");
        QTest::newRow("orders before the handshake")
            << QByteArray("om 1{{an 0 UserInterface 0{}{}}}") << true
            << QByteArray("meta Error{{number \"4\"}{text \"Wrong connection string\"}}");
        // A runtime whose peer key is refused learns nothing.
        QTest::newRow("peer refused") << kHello << false << QByteArray();
    }
    void refusedHandshakeEndsTheSession()
    {
        QFETCH(QByteArray, hello);
        QFETCH(bool, allow);
        QFETCH(QByteArray, answer);
        int const liveNodes = Node::liveNodeCount();
        Link link(allow);
        link.send(hello);
        // Silence can be shown only by waiting it out, so that row waits 300 ms; the others return
        // as soon as the line is there.
        QCOMPARE(link.receive(answer.isEmpty() ? 300 : 3000), answer);
        QVERIFY(link.ended());
        QCOMPARE(Node::liveNodeCount(), liveNodes);
    }

    void ordersBuildTheTree()
    {
        Link link;
        link.handshake();
        // The focus attribute names node 5 before the message has come to Window 5, yet node 5
        // must end up as the current node.
        link.send("om 1{{an -1 UserInterface 0{{name \"app\"}{focus \"5\"}}{{Window 5{{name \"w\"}}{}}}}}");
        View* view = nullptr;
        // The assignment is repeated on each try, as the view may not exist yet on the first ones.
        QTRY_VERIFY((view = link.session->getView()) && view->getNode(5));
        QCOMPARE(view->getMainNode().node(), view->getNode(0).node());
        QCOMPARE(view->getNode(5)->getParent().node(), view->getNode(0).node());
        QCOMPARE(view->getCurrentNode().node(), view->getNode(5).node());
        QVERIFY(view->getRenderList().isEmpty());

        link.send("om 2{{un 5{{name \"w2\"}}}}");
        QTRY_COMPARE(view->getNode(5)->getAttribute(NAttr::Name), QStringLiteral("w2"));
        link.send("om 3{{rn 5}}");
        QTRY_VERIFY(!view->getNode(5));
        // Removing the focused node must also clear the current node, or the view would go on
        // naming a node that is gone.
        QVERIFY(!view->getCurrentNode());
    }

    // One batch per turn: what is queued while the runtime has not answered
    // leaves with the next batch, after the runtime's next message.
    void eventsLeaveOnlyWhenTheRuntimeWaits()
    {
        Link link;
        link.handshake();
        link.send("om 1{{an -1 UserInterface 0{{runtimeStatus \"interactive\"}}{{Label 7{}{}}}}}");
        QTRY_VERIFY(link.session->getView() && link.session->getView()->getNode(7));
        View* view = link.session->getView();
        ControllerUI* queue = view->getControllerUI();

        queue->sendAttribute(view->getNode(7), NAttr::Value, QStringLiteral("x{1}"), false);
        queue->keyPress(QStringLiteral("F1-"), 7);
        // Both events share batch 0 in the order they were queued, and the braces of the value
        // x{1} arrive escaped.
        QCOMPARE(link.receive(), QByteArray("event _om 0{}{{ConfigureEvent 0{{idRef \"7\"}{value \"x\\{1\\}\"}}{}}"
                                            "{KeyEvent 0{{idRef \"7\"}{keyName \"F1-\"}}{}}}"));
        QVERIFY(!link.session->canSend());

        // With -1 as the node, the event carries no idRef, as the line expected below shows.
        queue->keyPress(QStringLiteral("F2-"), -1);
        QCOMPARE(link.receive(200), QByteArray());
        // An empty message is enough to give the turn back; the waiting key then leaves as batch
        // 1.
        link.send("om 2{}");
        QCOMPARE(link.receive(), QByteArray("event _om 1{}{{KeyEvent 0{{keyName \"F2-\"}}{}}}"));
    }

    void tryTerminateSendsTheCloseRequestAndTimesOut()
    {
        Link link;
        link.handshake();
        link.send("om 1{{an -1 UserInterface 0{}{}}}");
        // The root has built its main window, so the session asks the runtime.
        QTRY_VERIFY(link.session->getView() && link.session->getView()->getMainNode()
                    && link.session->getView()->getMainNode()->getMainWidget());
        QSignalSpy timedOut(link.session.data(), &CFEAui::terminateTimedOut);

        AUIConnection::tryTerminate(link.session->id());
        QCOMPARE(link.receive(), QByteArray("#4:"));
        link.send("om 2{}"); // an answer cancels the time-out
        // The time-out must not fire: time past it.
        QTest::qWait(CFEAui::CloseRequestTimeout + 300);
        QCOMPARE(timedOut.count(), 0);

        AUIConnection::tryTerminate(link.session->id());
        QCOMPARE(link.receive(), QByteArray("#4:"));
        // The read ran the event loop: the time-out may have come already.
        QVERIFY(timedOut.count() > 0 || timedOut.wait(CFEAui::CloseRequestTimeout + 1000));
        QCOMPARE(timedOut.first().first().toInt(), link.session->id());
        QVERIFY(link.session); // the session stays; the monitor warns
    }

    // Without a root node there is no main window to close, so the session ends though the runtime
    // sends no answer.
    void tryTerminateWithoutInterfaceEndsAtOnce()
    {
        Link link;
        link.handshake();
        AUIConnection::tryTerminate(link.session->id());
        QVERIFY(link.ended());
    }

    // When the runtime goes, everything of the session goes with it.
    void sessionObjectsAreDeletedWhenTheConnectionEnds()
    {
        int const liveNodes = Node::liveNodeCount();
        int const deletedTransports = LineTransport::s_deleted;
        Link link;
        link.handshake();
        link.send("om 1{{an -1 UserInterface 0{}{{Window 1{}{{Label 2{}{}}}}}}}");
        QTRY_VERIFY(link.session->getView() && link.session->getView()->getNode(2));
        // Copied now, because link.session is null by the time the id is looked up.
        int const id = link.session->id();
        QPointer<View> view = link.session->getView();
        QPointer<TimerManager> timers = link.session->getTimerManager();
        QPointer<ControllerUI> queue = view->getControllerUI();
        QSignalSpy removed(link.session.data(), &CFEAui::connectionRemoved);
        // Shows that the tree did add nodes, so the equal count at the end proves their deletion.
        QVERIFY(Node::liveNodeCount() > liveNodes);

        link.runtime.disconnectFromHost();
        QVERIFY(link.ended());
        QCOMPARE(removed.count(), 1);
        QVERIFY(!view && !timers && !queue);
        QCOMPARE(Node::liveNodeCount(), liveNodes);
        QCOMPARE(LineTransport::s_deleted, deletedTransports + 1);
        QVERIFY(!CFEAui::getSession(id));
    }
};

ZEL_TEST(TestSession);

} // namespace session

#include "tst_session.moc"
