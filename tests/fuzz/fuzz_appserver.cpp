// What an application server sends to the application-server back end: a
// start answer (status, fields, body) through CBEHttpPrivate::readStartAnswer,
// then, when it is accepted, its body and the poll bodies through the
// runtime stream's decoder, type-5 messages into the file-transfer manager.
//
// Input: three bytes of choices, then parts separated by "\0\0".
//   byte 0 bit 0   zlib compression is agreed
//   byte 0 bit 1   framed session (else unframed lines)
//   byte 0 bit 2   round trip: each poll part is a message our own encoder
//                  frames; the decoder must give it back unchanged
//   bytes 1-2      the start answer's status, big-endian
//   part 0         the start answer's fields, "name: value" lines
//   part 1         the start answer's body
//   parts 2...     poll bodies
// An accepted start must name a session on the application's own server.
#include "controller/session/sessiontransport.h"
#include "exe-monitor/connection/cbehttpprivate.h"
#include "exe-monitor/connection/framingplugin.h"
#include "exe-monitor/connection/ktbfiletransfermanager.h"
#include "exe-monitor/connection/runtimestreamdecoder.h"
#include "tests/fuzz/common/fuzzinit.h"

#include <QCoreApplication>
#include <QList>

#include <cstdio>
#include <cstdlib>

namespace {

const QUrl kApplication(QStringLiteral("https://apps.example:8443/app/start?x=1"));

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_appserver: %s\n", what);
    std::abort();
}

HttpHeaderData fieldsOf(const QByteArray& text)
{
    HttpHeaderData fields;
    for (const QByteArray& line : text.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0)
            fields.insert(InsensitiveString(QString::fromLatin1(line.left(colon).trimmed())), line.mid(colon + 1).trimmed());
    }
    return fields;
}

// Everything the decoder gives until it needs more; false once it failed.
bool drain(RuntimeStreamDecoder& decoder, KTBFileTransferManager& files, QList<QByteArray>& messages)
{
    for (;;) {
        quint8 type = 0;
        QByteArray message;
        switch (decoder.next(type, message)) {
        case RuntimeStreamDecoder::NeedMore:
            return true;
        case RuntimeStreamDecoder::Failed:
            return false;
        case RuntimeStreamDecoder::Complete:
            break;
        }
        if (type == SessionTransport::FileTransferMessage)
            files.processFileTransfer(message);
        else
            messages << message;
        if (decoder.stage() == RuntimeStreamDecoder::AwaitingSession)
            return true;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInit::application(FuzzInit::AppKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const bool compress = data[0] & 1;
    const bool framed = data[0] & 2;
    const bool roundTrip = framed && (data[0] & 4);
    const int status = (data[1] << 8) | data[2];
    QList<QByteArray> parts;
    const QByteArray rest = FuzzInit::bytes(data + 3, size - 3);
    for (int from = 0;;) {
        const int separator = rest.indexOf(QByteArray("\0\0", 2), from);
        parts << rest.mid(from, separator < 0 ? -1 : separator - from);
        if (separator < 0)
            break;
        from = separator + 2;
    }
    while (parts.size() < 2)
        parts << QByteArray();

    CBEHttpPrivate::StartAnswer answer;
    QString error;
    if (!CBEHttpPrivate::readStartAnswer(kApplication, status, fieldsOf(parts.at(0)), parts.at(1), answer, error)) {
        if (error.isEmpty())
            fail("a refused start without a reason");
        return 0;
    }
    if (answer.session.host() != kApplication.host() || answer.session.port() != 8443
        || answer.session.scheme() != QLatin1String("https"))
        fail("a session on another server was accepted");

    RuntimeStreamDecoder decoder;
    KTBFileTransferManager files(3, FuzzInit::scratchFolder() + QStringLiteral("/ftcache"));
    QList<QByteArray> messages;
    // A round trip starts on a clean stream: only the hello precedes it.
    decoder.append(roundTrip ? answer.body.left(answer.body.indexOf('\n') + 1) : answer.body);
    if (!drain(decoder, files, messages) || messages.size() != 1 || messages.first().trimmed().isEmpty())
        fail("the start's hello was not the first message");
    if (framed)
        decoder.installFraming(compress);
    decoder.startSession();

    FramingPlugin encoder(compress);
    bool ok = drain(decoder, files, messages);
    for (int i = 2; ok && i < parts.size(); ++i) {
        const int before = messages.size();
        decoder.append(roundTrip ? encoder.encode(1, parts.at(i)) : parts.at(i));
        ok = drain(decoder, files, messages);
        if (roundTrip && (!ok || messages.size() != before + 1 || messages.last() != parts.at(i)))
            fail("a framed poll body did not come back unchanged");
    }
    QCoreApplication::processEvents();
    return 0;
}
