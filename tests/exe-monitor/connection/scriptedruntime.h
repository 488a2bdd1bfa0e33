#ifndef ZEL_TEST_SCRIPTEDRUNTIME_H
#define ZEL_TEST_SCRIPTEDRUNTIME_H

#include "tests/common/recordingsink.h"
#include "tests/exe-monitor/connection/runtimecodec.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <memory>

#include "exe-monitor/connection/connectionbackendthread.h"
#include "exe-monitor/connection/peerasker.h"

#include <QThread>

class CFEAui;
class Connection;

// Answers the peer question as the test says (after holdMs, like a user who
// takes a moment) and remembers what it was asked.
struct ScriptedAsker : PeerAsker {
    bool answer = true;
    int calls = 0;
    bool wrongKey = false;
    QString peer;
    int holdMs = 0;
    bool allowConnection(int, const QString& askedPeer, bool askedWrongKey) override
    {
        ++calls;
        peer = askedPeer;
        wrongKey = askedWrongKey;
        QThread::msleep(holdMs);
        return answer;
    }
};

// Listens on a local port and hands every accepted socket to the client's
// connection layer, as the monitor's server does.
class TestListener : public QTcpServer {
public:
    TestListener();
    QList<QPointer<Connection>> connections;

protected:
    void incomingConnection(qintptr socketDescriptor) override;
};

// The pieces of one client connection, watched until they are gone.
struct ClientSide {
    QPointer<Connection> connection;
    QPointer<ConnectionBackEndThread> thread;
    QPointer<QObject> backEnd;
    int id = 0;

    CFEAui* session() const;
    // The connection, its thread, the thread's object and the session are
    // all gone, and the thread is no longer listed.
    bool isFreed() const;
};

// A runtime on the far end of a real loopback connection. Every wait keeps
// the GUI thread's event loop running, where the client's session lives.
class ScriptedRuntime {
public:
    explicit ScriptedRuntime(TestListener& listener);

    QTcpSocket socket;
    ClientSide client;
    std::unique_ptr<RuntimeCodec> codec; // set once the handshake agreed on framing

    static QByteArray hello(const QString& key, bool compress, bool encapsulate = true);
    // Sends the hello and returns the client's answer line (empty when none
    // came); an answer that agrees on framing switches the runtime to it.
    QByteArray handshake(const QString& key, bool compress = true, int timeout = 5000);

    void sendRaw(const QByteArray& bytes);
    void sendLine(const QByteArray& line) { sendRaw(line + '\n'); }
    void sendMessage(quint8 type, const QByteArray& body);

    // The next unframed line, without its line feed; null on time-out.
    QByteArray readLine(int timeout = 5000);
    // The next framed message; false on time-out.
    bool readMessage(quint8& type, QByteArray& body, int timeout = 5000);
    // Waits until the client closed the connection.
    bool waitClosed(int timeout = 5000);

    QByteArray inbox;

private:
    void pump();
};

// The diagnostic log lines written while it lives.
struct LogCapture {
    // Texts of the lines of that type written for the connection.
    QStringList texts(int type, int connectionId) const
    {
        return sink.texts(type, QString::number(connectionId));
    }

    RecordingSink sink;
};

// Waits with the event loop running until the condition holds.
bool waitFor(const std::function<bool()>& condition, int timeout = 5000);

#endif
