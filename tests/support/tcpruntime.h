#ifndef TCPRUNTIME_H
#define TCPRUNTIME_H

// A runtime that reaches the client over TCP: the hello, the answer line,
// then framed messages through an independent codec.

#include "tests/common/testutil.h"
#include "tests/support/runtimecodec.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>

#include <memory>

class TcpRuntime {
public:
    bool connect(int port)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, quint16(port));
        return m_socket.waitForConnected(TestUtil::waitMs(5000));
    }
    // The hello names an interface version (110 is the client's own) and
    // the runtime's version.
    QByteArray handshake(const QByteArray& interfaceVersion = "110", const QByteArray& runtimeVersion = "3.20")
    {
        m_socket.write("meta Connection{{encoding \"UTF-8\"}{protocolVersion \"102\"}{interfaceVersion \""
                       + interfaceVersion + "\"}{runtimeVersion \"" + runtimeVersion
                       + "\"}{compression \"zlib\"}{frontEndID \"road\"}}\n");
        const QByteArray answer = readLine();
        if (answer.contains("{encapsulation \"1\"}"))
            m_codec.reset(new RuntimeCodec(answer.contains("{compression \"zlib\"}")));
        return answer;
    }
    void send(const QByteArray& order) { m_socket.write(m_codec->frame(2, order)); m_socket.flush(); }
    // A message of another type (5: file transfer).
    void send(quint8 type, const QByteArray& body) { m_socket.write(m_codec->frame(type, body)); m_socket.flush(); }
    bool read(quint8& type, QByteArray& body, int timeout = 10000)
    {
        return until([&] { return m_codec->takeFrame(m_inbox, type, body); }, timeout);
    }
    // The next framed message when one has come, without waiting: for a
    // runtime that answers from the client's own event loop.
    bool poll(quint8& type, QByteArray& body)
    {
        m_inbox += m_socket.readAll();
        return m_codec && m_codec->takeFrame(m_inbox, type, body);
    }
    bool closed(int timeout = 10000)
    {
        return until([&] { return m_socket.state() == QAbstractSocket::UnconnectedState; }, timeout);
    }
    bool hasCodec() const { return bool(m_codec); }
    void close() { m_socket.disconnectFromHost(); }

private:
    QByteArray readLine()
    {
        until([&] { return m_inbox.contains('\n'); }, 10000);
        const int end = m_inbox.indexOf('\n');
        const QByteArray line = end < 0 ? QByteArray() : m_inbox.left(end);
        m_inbox.remove(0, end + 1);
        return line;
    }
    template <typename F>
    bool until(F condition, int timeout)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            m_inbox += m_socket.readAll();
            if (condition())
                return true;
            if (clock.elapsed() > TestUtil::waitMs(timeout) || m_socket.state() == QAbstractSocket::UnconnectedState) {
                m_inbox += m_socket.readAll();
                return condition();
            }
            // The client may live in this very process: keep its events going.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            m_socket.waitForReadyRead(5);
        }
    }

    QTcpSocket m_socket;
    QByteArray m_inbox;
    std::unique_ptr<RuntimeCodec> m_codec;
};

inline const QByteArray UserInterfaceOrder = "om 1{{an -1 UserInterface 0{{name \"road\"}}{}}}\n";
inline const QByteArray GetEnvOrder =
    "om 2{{an 0 FunctionCall 1{{moduleName \"standard\"}{name \"getenv\"}{paramCount \"1\"}{returnCount \"1\"}}"
    "{{FunctionCallParameter 2{{dataType \"STRING\"}{isNull \"0\"}{value \"ZEL_ROAD\"}}{}}}}}\n";

#endif
