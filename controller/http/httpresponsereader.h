#ifndef ZEL_HTTPRESPONSEREADER_H
#define ZEL_HTTPRESPONSEREADER_H

#include "controller/http/abstractnetworker.h"

#include <QByteArray>
#include <QString>

#include <zlib.h>

// Reads one HTTP/1.1 answer (after any interim 1xx answers) from the bytes it
// is given: status line, header fields, a body framed by Content-Length, by
// chunks (with trailer fields) or by the connection's end, decoded when gzip.
// It holds what an answer may make the client hold within the limits below.
// No socket, no thread, no event loop: the worker feeds it what its socket
// brings, and a fuzz target feeds it any bytes.
//
// feed() takes bytes up to the next step and never beyond the answer's end,
// so what it leaves belongs to whatever follows on the connection. A raw body
// of which the reader knows the length may instead be written straight into
// its place (bodyRoom, bodyWritten): the worker reads it from the socket
// without a copy in between.
class HttpResponseReader {
public:
    // Limits on what an answer may make the client hold.
    static const int MAX_HEADER_SIZE = 64 * 1024;
    static const int MAX_INTERIM_ANSWERS = 8;
    static const int MAX_CHUNK_SIZE_LINE = 1024;
    static const qint64 MAX_BODY_SIZE = 256 * 1024 * 1024;

    enum class Step {
        NeedsMore, // every byte given was taken; the answer goes on
        Interim,   // a 1xx head was read; the answer's own head follows
        Head,      // the answer's head was read: status() and fields() hold it
        Complete,  // the answer ended here
        Failed     // the answer cannot be read: error() and errorText()
    };

    // What the reader tells its caller as it goes, from within feed and
    // bodyWritten, so that the caller traces the steps and keeps its states
    // by them. None is needed.
    class Listener {
    public:
        // A head (an interim one too) is complete: head() holds it, and it
        // is parsed next.
        virtual void headRead() = 0;
        // The last chunk was read: the trailer follows.
        virtual void lastChunkRead() = 0;
        // Body bytes were taken, fed or written in place: body() holds the
        // body so far, bodyWanted() what the length or chunk still wants.
        virtual void bodyBytesTaken() = 0;
        // zlib could not decode the body; its result code.
        virtual void inflateFailed(int zlibResult) = 0;

    protected:
        ~Listener() = default;
    };

    HttpResponseReader();
    ~HttpResponseReader();
    HttpResponseReader(const HttpResponseReader&) = delete;
    HttpResponseReader& operator=(const HttpResponseReader&) = delete;

    void setListener(Listener* listener) { m_Listener = listener; }

    // A new request: its answer may again follow up to MAX_INTERIM_ANSWERS.
    void beginRequest();
    // A new answer to the same request.
    void beginAnswer();

    // Takes bytes from data up to the next step; *consumed tells how many.
    // Given no bytes, it tells whether an answer whose body holds no byte
    // (none, or a length of 0) is complete.
    Step feed(const char* data, qint64 size, qint64* consumed);
    // The peer ended the connection: an answer read until the close is
    // complete then (or Failed on a gzip header it cut); anywhere else the
    // answer is cut short, which the caller handles: nothing changes.
    Step finishAtClose();
    // A head cut short by the connection's end: what came of it, with rest,
    // becomes the body, so the caller sees what the peer sent. False when
    // nothing came.
    bool keepHeadAsBody(const QByteArray& rest);

    // Body bytes (coded or not) that the answer takes next, all of them:
    // the rest of a known length or of a chunk; -1 for a body that ends with
    // the connection; 0 anywhere else (head, chunk-size line, trailer).
    qint64 bodyWanted() const;
    // The same for a raw body, which may be written in place; 0 for gzip.
    qint64 rawBodyWanted() const { return m_BodyGzip ? 0 : bodyWanted(); }
    // Room for at most atMost raw body bytes at the body's end, to be filled
    // in place and then announced with bodyWritten. *room is the body's
    // reserve or 64 KiB if larger, and never passes the body's limit.
    char* bodyRoom(qint64 atMost, qint64* room);
    Step bodyWritten(qint64 count);

    int status() const { return m_Status; }
    const HttpHeaderData& fields() const { return m_Fields; }
    // The head's bytes as they came (the trailer's too, once read).
    const QByteArray& head() const { return m_Head; }
    // 204, 205 and 304 carry no body.
    bool hasBody() const { return m_HasBody; }
    bool readsUntilClose() const { return m_Stage == Stage::UntilClose; }
    // The body comes in chunks.
    bool readsChunks() const { return m_Chunked; }
    // The content coding is gzip: the server takes gzip too.
    bool contentGzip() const { return m_ContentGzip; }
    const QByteArray& body() const { return m_Body; }
    // Hands the body over; the reader keeps no reference.
    QByteArray takeBody();
    AbstractNetworker::NetworkError error() const { return m_Error; }
    const QString& errorText() const { return m_ErrorText; }

    // Whether data holds a complete gzip member header; *lastIndex is the
    // index of its last byte, or how far the check came.
    static bool checkGZIPHeader(const QByteArray& data, int* lastIndex);
    // A field value equal to text, without case and surrounding blanks.
    static bool isValue(const QByteArray& value, const QString& text);

private:
    enum class Stage { Head, Body, UntilClose, ChunkLine, ChunkData, Trailer, Done, Failed };

    bool readHead(const char* data, qint64 size, qint64* taken);
    bool parseStatusLine();
    void parseFields();
    Step frame();
    bool readChunkLine(const char* data, qint64 size, qint64* taken);
    bool takeBodyBytes(const char* data, qint64 size);
    bool countRaw(qint64 count);
    bool inflateBytes(const char* data, int size);
    Step bodyEnded();
    Step fail(AbstractNetworker::NetworkError code, const QString& text);
    void endInflate();

    Listener* m_Listener = nullptr;
    Stage m_Stage = Stage::Head;
    bool m_InterimRead = false;      // the next byte begins a new answer
    int m_InterimCount = 0;
    QByteArray m_Head;
    int m_FieldsStart = 0;           // first field line in m_Head
    int m_LimitStart = 0;            // where the head or trailer being read began
    int m_Status = 0;
    HttpHeaderData m_Fields;
    bool m_HasBody = true;
    bool m_ContentGzip = false;
    bool m_BodyGzip = false;
    bool m_Chunked = false;
    qint64 m_Remaining = 0;          // of the length or of the chunk
    qint64 m_RawSize = 0;
    QByteArray m_Body;
    int m_RoomStart = 0;             // where the room given by bodyRoom begins
    QByteArray m_ChunkLine;
    qint64 m_ChunkLineSkipped = 0;   // bytes dropped in front of m_ChunkLine
    QByteArray m_GzipHeaderPending;  // a gzip member header not yet complete
    bool m_InflateActive = false;
    z_stream m_Inflate;
    AbstractNetworker::NetworkError m_Error = AbstractNetworker::NO_ERROR;
    QString m_ErrorText;
};

#endif
