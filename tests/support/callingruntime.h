#ifndef ZEL_TEST_CALLINGRUNTIME_H
#define ZEL_TEST_CALLINGRUNTIME_H

#include "controller/session/cfeaui.h"
#include "controller/session/controllerui.h"
#include "controller/frontcalls/fcextension.h"
#include "tests/support/linetransport.h"
#include "controller/session/view.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

// A back end that says its bytes come from a replayed protocol log.
class ReplayLineTransport : public LineTransport {
public:
    using LineTransport::LineTransport;
    bool isReplay() const override { return true; }
};

// A scripted runtime on a real local TCP connection to a session. It runs
// the handshake, sends the interface root and then makes front-end calls,
// one FunctionCall node per call, reading back the event batch that
// carries the answer.
class CallingRuntime {
public:
    explicit CallingRuntime(bool replay = false, QByteArray const& rootAttributes = QByteArray())
    {
        static int nextId = 5000;
        m_server.listen(QHostAddress::LocalHost);
        m_runtime.connectToHost(QHostAddress::LocalHost, m_server.serverPort());
        m_server.waitForNewConnection(5000);
        QTcpSocket* socket = m_server.nextPendingConnection();
        LineTransport* transport = replay ? new ReplayLineTransport(socket, ++nextId) : new LineTransport(socket, ++nextId);
        m_session = new CFEAui(transport);
        m_runtime.waitForConnected(5000);
        send("meta Connection{{encoding \"UTF-8\"}{protocolVersion \"102\"}{interfaceVersion \"110\"}"
             "{runtimeVersion \"3.10.05\"}{frontEndID \"{peer-1}\"}}");
        // The handshake is waited for as long as a loaded machine may take:
        // a "meta Client" read later would be taken for the answer of the
        // first call.
        if (!receive(HandshakeTimeout).startsWith("meta Client"))
            qWarning("CallingRuntime: the session did not answer the handshake");
        send("om 0{{an -1 UserInterface 0{{runtimeStatus \"interactive\"}" + rootAttributes + "}{}}}");
        QElapsedTimer clock;
        clock.start();
        while (!(m_session->getView() && m_session->getView()->getMainNode()) && clock.elapsed() < HandshakeTimeout)
            QTest::qWait(5);
    }
    ~CallingRuntime() { delete m_session.data(); }

    CFEAui* session() const { return m_session; }
    View* view() const { return m_session->getView(); }

    void send(QByteArray const& line)
    {
        m_runtime.write(line + "\n");
        m_runtime.flush();
    }
    // Sends lines and waits until the session has applied each, and what
    // they started at 0 ms has run. The session's slot for its transport's
    // messages was connected before ours: when ours runs, it has applied
    // the line.
    void sendApplied(QByteArray const& lines)
    {
        int const expected = lines.count('\n') + 1;
        int applied = 0;
        QObject receiver;
        QObject::connect(m_session->getTransport(), &SessionTransport::messageReceived, &receiver,
                         [&applied] { ++applied; });
        send(lines);
        QVERIFY(QTest::qWaitFor([&] { return applied >= expected; }, 5000));
        QCoreApplication::processEvents();
    }
    QByteArray receive(int timeout = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!m_runtime.canReadLine() && clock.elapsed() < timeout)
            QTest::qWait(5);
        QByteArray line = m_runtime.readLine();
        line.chop(1);
        return line;
    }

    // Sends an order of the given records ("{an ...}{un ...}") and waits
    // until the session has rendered it.
    void order(QByteArray const& records)
    {
        orderNoWait(records);
        QTest::qWait(50);
    }
    // The same, waiting until the session has applied it.
    void orderApplied(QByteArray const& records) { sendApplied("om " + QByteArray::number(++m_order) + "{" + records + "}"); }
    // The same without waiting: a runtime that answers from within a
    // nested event loop (a running drag) must not spin one of its own.
    void orderNoWait(QByteArray const& records) { send("om " + QByteArray::number(++m_order) + "{" + records + "}"); }

    // Sends a call (parameters given as null when nulls says so) and
    // answers the records of the event batch that comes back.
    QString call(QString const& module, QString const& function, QStringList const& params = {},
                 QList<bool> const& nulls = {})
    {
        callNoWait(module, function, params, nulls);
        return answer();
    }
    void callNoWait(QString const& module, QString const& function, QStringList const& params = {},
                    QList<bool> const& nulls = {})
    {
        int const id = m_nextNodeId;
        m_nextNodeId += 100;
        QString text = QStringLiteral("om %1{{an 0 FunctionCall %2{{moduleName \"%3\"}{name \"%4\"}{paramCount \"%5\"}}{")
                           .arg(++m_order)
                           .arg(id)
                           .arg(ControllerUI::prepareString(module), ControllerUI::prepareString(function))
                           .arg(params.size());
        for (int i = 0; i < params.size(); ++i) {
            text += QStringLiteral("{FunctionCallParameter %1{{dataType \"STRING\"}{isNull \"%2\"}{value \"%3\"}}{}}")
                        .arg(id + 1 + i)
                        .arg(nulls.value(i) ? 1 : 0)
                        .arg(ControllerUI::prepareString(params.at(i)));
        }
        send((text + QStringLiteral("}}}")).toUtf8());
    }
    // Whether a line has fully arrived and waits to be read.
    bool lineArrived() const { return m_runtime.canReadLine(); }
    // The next event batch if it has fully arrived, else a null string.
    QString arrivedAnswer() { return m_runtime.canReadLine() ? answer(0) : QString(); }
    QString answer(int timeout = 5000)
    {
        static QRegularExpression const batch(QStringLiteral("^event _om \\d+\\{\\}\\{(.*)\\}$"));
        QRegularExpressionMatch const m = batch.match(QString::fromUtf8(receive(timeout)));
        return m.hasMatch() ? m.captured(1) : QStringLiteral("<no answer>");
    }

    // The answer texts a call can get.
    static QString status(int status) { return FCExtension::resultText(status); }
    static QString values(int status, QStringList const& records)
    {
        return QStringLiteral("{ FunctionCallEvent 0 { { result \"%1\"} } {%2} }").arg(status).arg(records.join(QString()));
    }
    static QString string(int number, QString const& escaped, bool isNull = false)
    {
        return QStringLiteral("{FunctionCallReturn %1 {{dataType \"STRING\"}{isNull \"%2\"}{value \"%3\"}}{}}")
            .arg(number)
            .arg(isNull ? 1 : 0)
            .arg(escaped);
    }
    static QString integer(int number, int value)
    {
        return QStringLiteral("{FunctionCallReturn %1 {{dataType \"INTEGER\"}{isNull \"0\"}{value \"%2\"}}{}}")
            .arg(number)
            .arg(value);
    }

private:
    static int const HandshakeTimeout = 30000;
    QTcpServer m_server;
    QTcpSocket m_runtime;
    QPointer<CFEAui> m_session;
    int m_order = 0;
    // Far above the node ids of the programs the tests show.
    int m_nextNodeId = 900000000;
};

#endif
