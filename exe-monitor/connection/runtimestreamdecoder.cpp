/*
 * Cuts the runtime's byte stream into messages with a small state machine. The hello line moves it
 * from Hello to AwaitingSession, where bytes only pile up until startSession or startPassThrough
 * chooses how the rest is read. Framing has to be installed in that pause, before startSession, or
 * the call has no effect. next() takes one message according to the stage, and deliverMessages()
 * repeats it.
 */
#include "exe-monitor/connection/runtimestreamdecoder.h"

#include "controller/session/sessiontransport.h"
#include "exe-monitor/connection/framingplugin.h"

RuntimeStreamDecoder::RuntimeStreamDecoder() = default;
// Defined here because the unique_ptr needs the complete FramingPlugin to delete it, and the
// header only declares that class.
RuntimeStreamDecoder::~RuntimeStreamDecoder() = default;

QByteArray RuntimeStreamDecoder::takeAll()
{
    QByteArray rest(int(m_input.m_Total), Qt::Uninitialized);
    m_input.consumeBytes(m_input.m_Total, rest.data());
    // The scan position is an offset into the buffer, so it must go back to 0 when the buffer is
    // emptied; otherwise a later search would skip new bytes.
    m_lineScanned = 0;
    return rest;
}

void RuntimeStreamDecoder::installFraming(bool compress)
{
    // A second call keeps the first plugin, and with it the state of its compression.
    if (m_stage == AwaitingSession && !m_framing)
        m_framing.reset(new FramingPlugin(compress));
}

bool RuntimeStreamDecoder::startSession()
{
    if (m_stage != AwaitingSession)
        return false;
    m_stage = Session;
    return true;
}

bool RuntimeStreamDecoder::startPassThrough()
{
    if (m_stage != AwaitingSession)
        return false;
    m_stage = PassThrough;
    return true;
}

bool RuntimeStreamDecoder::deliverMessages(const std::function<bool()>& open,
                                           const std::function<void(quint8, const QByteArray&)>& handle)
{
    // open() is asked again before each message because handling the previous one may have closed
    // the connection.
    while (open()) {
        // Noted before next(), which leaves the Hello stage as soon as it returns the line.
        const bool hello = m_stage == Hello;
        quint8 type = 0;
        QByteArray message;
        switch (next(type, message)) {
        case NeedMore:
            return true;
        case Failed:
            return false;
        case Complete:
            break;
        }
        handle(type, message);
        if (hello)
            return true;
    }
    return true;
}

RuntimeStreamDecoder::Status RuntimeStreamDecoder::next(quint8& type, QByteArray& message)
{
    type = 0;
    switch (m_stage) {
    case Hello:
        // takeLine() returns false both for an incomplete line and for one that is too long; only
        // the latter sets m_error.
        if (!takeLine(MaxHelloLength, message))
            return m_error.isEmpty() ? NeedMore : Failed;
        m_stage = AwaitingSession;
        return Complete;
    case Session:
        break;
    case AwaitingSession:
        return NeedMore;
    case PassThrough:
        // A report stream: whatever arrived, as it is.
        if (m_input.m_Total == 0)
            return NeedMore;
        message = takeAll();
        return Complete;
    }
    if (!m_framing) {
        if (takeLine(FramingPlugin::MaxBodySize, message))
            return Complete;
        return m_error.isEmpty() ? NeedMore : Failed;
    }
    switch (m_framing->decode(m_input, type, message)) {
    case FramingPlugin::NeedMore:
        return NeedMore;
    case FramingPlugin::Failed:
        m_error = m_framing->errorString();
        return Failed;
    case FramingPlugin::Complete:
        break;
    }
    return Complete;
}

bool RuntimeStreamDecoder::encode(int type, const QByteArray& body, QByteArray& out)
{
    if (m_framing) {
        m_framing->encode(quint8(type), body.constData(), body.size(), out);
        return true;
    }
    // A plain line has no place for a type, so any type but an event would be misread at the other
    // end.
    if (type != SessionTransport::EventMessage)
        return false;
    out += body;
    return true;
}

QByteArray RuntimeStreamDecoder::streamError(const QString& reason)
{
    QString text = reason;
    // Backslashes are doubled first; the other way round, those put before the quotes would be
    // doubled too. The text a"b\c becomes a\"b\\c. It is also inserted last below, so a "%1"
    // inside it is not replaced.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QStringLiteral("meta Error{{number \"%1\"}{text \"%2\"}}\n").arg(StreamErrorNumber).arg(text).toUtf8();
}

// A whole line when the buffer holds its line feed. The search goes on where
// the previous one stopped, so a long line arriving in pieces is read once.
bool RuntimeStreamDecoder::takeLine(quint64 limit, QByteArray& line)
{
    const qint64 feed = m_input.indexOf('\n', m_lineScanned);
    // The offset of the feed is the line's length: with a limit of 65536, a feed at offset 65536
    // still passes. A later one falls through to the length check below, which sets the error.
    if (feed >= 0 && quint64(feed) <= limit) {
        line = m_input.readLine();
        m_lineScanned = 0;
        return true;
    }
    m_lineScanned = m_input.m_Total;
    if (m_input.m_Total > limit)
        m_error = QStringLiteral("%1 longer than %2 bytes")
                      .arg(m_stage == Hello ? QStringLiteral("hello line") : QStringLiteral("message line"))
                      .arg(limit);
    return false;
}
