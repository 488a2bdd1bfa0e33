/*
 * Plays a runtime against the client's own connection code in the same process. The listener turns
 * an accepted socket into a Connection, and a ScriptedRuntime connects to it and notes the
 * client's objects; handshake then trades text lines and sets up the codec that sendMessage and
 * readMessage need. The waits run the event loop, because the client's side could not proceed
 * otherwise.
 */
#include "tests/support/scriptedruntime.h"

#include "exe-monitor/connection/cbesocket.h"
#include "controller/session/cfeaui.h"
#include "exe-monitor/connection/connection.h"
#include "exe-monitor/connection/connectionbackendthread.h"
#include "exe-monitor/monitor/monitoredthread.h"

#include <QElapsedTimer>
#include <QTest>

// The condition is tested before the clock, so one that already holds succeeds even with a timeout
// of 0.
bool waitFor(const std::function<bool()>& condition, int timeout)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeout)
            return false;
        QTest::qWait(2);
    }
    return true;
}

TestListener::TestListener()
{
    // No port is given, so the system picks a free one; serverPort() tells which.
    listen(QHostAddress::LocalHost);
}

void TestListener::incomingConnection(qintptr socketDescriptor)
{
    connections.append(Connection::createFromSocket(socketDescriptor, nullptr, nullptr));
}

CFEAui* ClientSide::session() const
{
    return CFEAui::getSession(id);
}

bool ClientSide::isFreed() const
{
    return !connection && !thread && !backEnd && !CFEAui::getSession(id)
        && !MonitoredThreadList::getInstance()->threads().contains(thread.data());
}

ScriptedRuntime::ScriptedRuntime(TestListener& listener)
{
    // The count from before connecting tells the new connection from those of earlier runtimes on
    // this listener.
    const int before = listener.connections.size();
    socket.connectToHost(QHostAddress::LocalHost, listener.serverPort());
    waitFor([&] { return listener.connections.size() > before; });
    if (listener.connections.size() <= before)
        return;
    auto* connection = static_cast<CBESocket*>(listener.connections.last().data());
    client.connection = connection;
    client.id = connection->connectionId();
    client.thread = connection->backEndThread();
    client.backEnd = connection->backEndThread()->backEndObject();
}

QByteArray ScriptedRuntime::hello(const QString& key, bool compress, bool encapsulate)
{
    QByteArray text = "meta Connection{{encoding \"UTF-8\"}{protocolVersion \"102\"}";
    if (encapsulate)
        text += "{interfaceVersion \"110\"}";
    text += "{runtimeVersion \"3.20\"}";
    if (compress)
        text += "{compression \"zlib\"}";
    // An empty key that is not null is still sent, as an empty frontEndID.
    if (!key.isNull())
        text += "{frontEndID \"" + key.toUtf8() + "\"}";
    return text + "}";
}

QByteArray ScriptedRuntime::handshake(const QString& key, bool compress, int timeout)
{
    sendLine(hello(key, compress));
    const QByteArray answer = readLine(timeout);
    // The client's answer decides, not what was asked for: without encapsulation no codec is made,
    // and compression is used only when confirmed.
    if (answer.contains("{encapsulation \"1\"}"))
        codec.reset(new RuntimeCodec(answer.contains("{compression \"zlib\"}")));
    return answer;
}

void ScriptedRuntime::sendRaw(const QByteArray& bytes)
{
    socket.write(bytes);
    socket.flush();
}

void ScriptedRuntime::sendMessage(quint8 type, const QByteArray& body)
{
    sendRaw(codec->frame(type, body));
}

void ScriptedRuntime::pump()
{
    inbox += socket.readAll();
}

QByteArray ScriptedRuntime::readLine(int timeout)
{
    waitFor([&] { pump(); return inbox.contains('\n'); }, timeout);
    const int end = inbox.indexOf('\n');
    if (end < 0)
        return QByteArray();
    const QByteArray line = inbox.left(end);
    // Whatever follows the line stays in the inbox, where the next line or frame is looked for.
    inbox.remove(0, end + 1);
    return line;
}

bool ScriptedRuntime::readMessage(quint8& type, QByteArray& body, int timeout)
{
    return waitFor([&] { pump(); return codec->takeFrame(inbox, type, body); }, timeout);
}

// Pumping goes on while waiting, so bytes sent before the close can still be read from the inbox.
bool ScriptedRuntime::waitClosed(int timeout)
{
    return waitFor([&] { pump(); return socket.state() == QAbstractSocket::UnconnectedState; }, timeout);
}
