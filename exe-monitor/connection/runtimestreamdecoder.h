#ifndef ZEL_RUNTIMESTREAMDECODER_H
#define ZEL_RUNTIMESTREAMDECODER_H

#include "exe-monitor/foundation/qmembuf.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class FramingPlugin;

// What a runtime sends, cut into messages, whatever carries the bytes (a
// socket, or the bodies of an application server's answers): the back ends
// append every byte they receive and take out what is complete. The hello
// line, then lines or, once agreed, framed and possibly compressed messages.
// After the hello nothing is cut until the session has answered the
// handshake (startSession), so that the framing agreed there applies to
// every byte that follows; a report stream (startPassThrough) instead hands
// on what arrived as it is, one message per take. Also frames what goes the
// other way, in the same zlib stream pair. One thread only; no socket, no
// event loop.
class RuntimeStreamDecoder {
public:
    static constexpr int MaxHelloLength = 64 * 1024;
    enum Stage { Hello, AwaitingSession, Session, PassThrough };
    enum Status { NeedMore, Complete, Failed };

    RuntimeStreamDecoder();
    ~RuntimeStreamDecoder();
    RuntimeStreamDecoder(const RuntimeStreamDecoder&) = delete;
    RuntimeStreamDecoder& operator=(const RuntimeStreamDecoder&) = delete;

    Stage stage() const { return m_stage; }
    void append(const QByteArray& bytes) { m_input.append(bytes); }
    quint64 buffered() const { return m_input.m_Total; }
    QByteArray takeAll();

    // Only between the hello and the start of the session.
    void installFraming(bool compress);
    bool isFramed() const { return bool(m_framing); }
    bool startSession();
    bool startPassThrough();

    // The next whole message: the hello, then lines or framed messages
    // (type 0 for a line), or in pass-through all bytes received since the
    // last take (type 0). Failed for a malformed stream (errorString).
    Status next(quint8& type, QByteArray& message);
    const QString& errorString() const { return m_error; }
    // Hands every whole message to `handle` while `open()` holds, and stops
    // after the hello: the session answers it before framing is installed.
    // False when the stream failed (errorString).
    bool deliverMessages(const std::function<bool()>& open,
                         const std::function<void(quint8 type, const QByteArray& message)>& handle);

    // A message towards the runtime as it goes on the stream; false when it
    // cannot go (an unframed stream carries events only).
    bool encode(int type, const QByteArray& body, QByteArray& out);

    // The unframed "meta Error{" that tells the runtime why its stream is
    // refused.
    static QByteArray streamError(const QString& reason);
    // "meta Error{" number of a malformed stream.
    static constexpr int StreamErrorNumber = 5;

private:
    bool takeLine(quint64 limit, QByteArray& line);

    QMemBuf m_input;
    quint64 m_lineScanned = 0; // bytes of m_input known to hold no line feed
    std::unique_ptr<FramingPlugin> m_framing;
    Stage m_stage = Hello;
    QString m_error;
};

#endif
