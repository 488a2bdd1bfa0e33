// The answer reader alone: where the socket happens to cut an answer must
// not matter, the reader never takes a byte beyond the answer, and its
// limits hold to the byte.
#include "controller/http/httpresponsereader.h"
#include "tests/common/testrunner.h"

#include <QTest>

#include <zlib.h>

#include <cstring>

namespace httpresponsereader {

using Step = HttpResponseReader::Step;

// Compresses in one deflate call: deflateBound gives the worst-case size for these settings, so
// Z_FINISH can end the stream without a second round of output space. The result is a complete
// gzip stream of exactly the bytes produced.
QByteArray gzipped(const QByteArray& text)
{
    z_stream stream;
    // deflateInit2 reads the allocator fields; zeros there select zlib's own allocator.
    std::memset(&stream, 0, sizeof stream);
    // The 31 is 15 + 16: a 32 KiB window, and the 16 asks zlib for a gzip header and trailer
    // instead of the zlib wrapper.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&stream, uLong(text.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.constData()));
    stream.avail_in = uInt(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    // The bound is usually larger than the stream, and left-over buffer bytes would count as part
    // of the coded body.
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// The last step the reader reported and the offset in the whole input up to which bytes were
// taken. With empty input the defaults stay unless the reader completes at the close.
struct Outcome {
    Step step = Step::NeedsMore;
    qint64 taken = 0;
};

// Gives the reader the bytes in the pieces that cuts mark, as the worker
// does: raw body bytes written in place when inPlace, the rest fed. Stops at
// the answer's end or failure; the input's end is the connection's.
Outcome readAll(HttpResponseReader* reader, const QByteArray& bytes, const QList<int>& cuts, bool inPlace)
{
    Outcome outcome;
    QList<int> ends = cuts;
    // The input's size closes the list, so the last piece reaches the end. A cut at 0 or at the
    // size only adds an empty piece, which the inner loop skips.
    ends << bytes.size();
    int from = 0;
    for (int end : ends) {
        // One piece can need several calls, because the reader may stop short of it, for instance
        // behind a head. The loop relies on each call taking a byte or ending the answer;
        // otherwise it would not advance.
        while (from < end) {
            qint64 taken = 0;
            // Zero sends the bytes through feed. A positive value is the most raw body to offer, a
            // negative one sets no limit, so the rest of the piece is offered.
            const qint64 wanted = reader->rawBodyWanted();
            if (inPlace && wanted != 0) {
                qint64 room = 0;
                // With 5 bytes wanted and 3 left in the piece, 3 are asked for. The reader may
                // grant less through room, so the copy and bodyWritten go by room and not by the
                // number asked.
                char* place = reader->bodyRoom(wanted < 0 ? end - from : qMin<qint64>(wanted, end - from), &room);
                std::memcpy(place, bytes.constData() + from, size_t(room));
                outcome.step = reader->bodyWritten(room);
                taken = room;
            } else {
                outcome.step = reader->feed(bytes.constData() + from, end - from, &taken);
                qint64 none = 0;
                // When the head is also the end of the input, no further bytes would come to move
                // the step on from Head. An empty feed lets the reader report what follows, and
                // none keeps taken at the count of the first call.
                if (outcome.step == Step::Head)
                    outcome.step = reader->feed(nullptr, 0, &none);
            }
            from += int(taken);
            outcome.taken = from;
            if (outcome.step == Step::Complete || outcome.step == Step::Failed)
                return outcome;
        }
    }
    // Reached only when the answer neither completed nor failed. For an answer that brings its own
    // end, the last step stands, so a truncated one does not pass as Complete.
    if (reader->readsUntilClose())
        outcome.step = reader->finishAtClose();
    return outcome;
}

// Stands behind the answer under test. A reader that runs on would show it in Outcome::taken or in
// the body.
const QByteArray NEXT = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nnext";

// Runs in-memory answers through readAll and checks the step, the bytes taken and the reader's
// getters. Each reader gets beginRequest before its first byte; most rows use a fresh reader,
// while the interim test keeps one to see which counts survive beginAnswer and beginRequest.
class TestHttpResponseReader : public QObject {
    Q_OBJECT
private slots:
    void cutAnywhere_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("untilClose");
        // 13 bytes 20 times give 260, which compress well, so a coded length mistaken for the
        // decoded one would show.
        const QByteArray text = QByteArray("decoded text ").repeated(20);
        const QByteArray coded = gzipped(text);
        QTest::newRow("length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello") << 200
                                << QByteArray("hello") << false;
        QTest::newRow("bare LF") << QByteArray("HTTP/1.1 201 Made\nContent-Length: 4\n\nbody") << 201
                                 << QByteArray("body") << false;
        // The expected status 200 shows that both 1xx heads were passed over within one answer,
        // and the taken count covers all three heads.
        QTest::newRow("interim answers") << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\n\r\n"
                                                       "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")
                                         << 200 << QByteArray("ok") << false;
        // Sizes are hexadecimal: 4 and 0a give 4 + 10 = 14 body bytes. The extension behind the
        // semicolon and the trailer must not reach the body.
        QTest::newRow("chunked, extension, trailer")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                          "4;x=y\r\nabcd\r\n0a\r\n0123456789\r\n0\r\nX-Sum: 14\r\n\r\n")
            << 200 << QByteArray("abcd0123456789") << false;
        // Content-Length counts the coded bytes, while the body expected is the decoded text.
        QTest::newRow("gzip with length")
            << "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + QByteArray::number(coded.size())
                   + "\r\n\r\n" + coded
            << 200 << text << false;
        // The first chunk holds 3 bytes, so the ten-byte gzip header is split across two chunks.
        // The coding comes from Transfer-Encoding here, not from Content-Encoding.
        QTest::newRow("gzip in chunks")
            << "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n3\r\n" + coded.left(3) + "\r\n"
                   + QByteArray::number(coded.size() - 3, 16) + "\r\n" + coded.mid(3) + "\r\n0\r\n\r\n"
            << 200 << text << false;
        // A 204 has no body whatever its length field says. Heeding the 9 would take nine bytes of
        // NEXT.
        QTest::newRow("no content") << QByteArray("HTTP/1.1 204 No Content\r\nContent-Length: 9\r\n\r\n") << 204
                                    << QByteArray() << false;
        QTest::newRow("until the close") << QByteArray("HTTP/1.0 200 OK\r\n\r\nall that comes") << 200
                                         << QByteArray("all that comes") << true;
    }
    // Cut once at every byte, fed or written in place, the answer reads the
    // same and the reader takes no byte of the next answer behind it.
    void cutAnywhere()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, untilClose);
        // An answer that runs until the close has no end of its own, so NEXT would simply become
        // part of its body.
        const QByteArray bytes = untilClose ? answer : answer + NEXT;
        for (bool inPlace : {false, true}) {
            // Both ends are included: 0 means no cut, the size cuts exactly between the answer and
            // NEXT. The 43 bytes of the "length" row give 44 cuts, each with a new reader.
            for (int cut = 0; cut <= answer.size(); ++cut) {
                HttpResponseReader reader;
                reader.beginRequest();
                const Outcome outcome = readAll(&reader, bytes, {cut}, inPlace);
                const QByteArray where = "cut at " + QByteArray::number(cut) + (inPlace ? " in place" : " fed");
                QVERIFY2(outcome.step == Step::Complete, where);
                QVERIFY2(outcome.taken == answer.size(), where);
                QVERIFY2(reader.status() == status, where);
                QVERIFY2(reader.body() == body, where);
            }
        }
    }

    // The trailer is sent as X-Sum and looked up as x-sum; the head's own field must still be
    // there after the trailer is merged.
    void trailerFieldsJoinTheHead()
    {
        HttpResponseReader reader;
        reader.beginRequest();
        readAll(&reader, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\nX-Sum: 0\r\n\r\n", {}, false);
        QCOMPARE(reader.fields().value("x-sum"), QByteArray("0"));
        QCOMPARE(reader.fields().value("transfer-encoding"), QByteArray("chunked"));
    }

    // Most limits come as a pair, one row exactly at the bound and one just beyond. In the error
    // column 1000 means the answer completes; other values mean it fails with that code.
    void limits_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("error");
        const QByteArray status = "HTTP/1.1 200 OK\r\n";
        const QByteArray lengthZero = "Content-Length: 0\r\n";
        // A field line that fills the head to the given size with its CR LF
        // CR LF end.
        auto headOf = [&](int size) {
            // The name, colon, space and the closing CR LF CR LF take 7 bytes. For 65536 the
            // filler is 65536 - 17 - 19 - 7 = 65493.
            const int filler = size - status.size() - lengthZero.size() - int(strlen("X: \r\n\r\n"));
            return status + lengthZero + "X: " + QByteArray(filler, 'x') + "\r\n\r\n";
        };
        const QByteArray chunked = status + "Transfer-Encoding: chunked\r\n\r\n";
        // "1;" and CR LF take 4 bytes, so a 1024-byte line carries 1020 bytes of extension: the
        // limit includes the line end. The rest is the one-byte chunk and the last chunk.
        auto chunkLineOf = [&](int size) { return "1;" + QByteArray(size - 4, 'e') + "\r\n" + "a\r\n0\r\n\r\n"; };
        QTest::newRow("head of 64 KiB") << headOf(HttpResponseReader::MAX_HEADER_SIZE) << 1000;
        QTest::newRow("head one byte over") << headOf(HttpResponseReader::MAX_HEADER_SIZE + 1) << 1010;
        QTest::newRow("chunk-size line of 1 KiB") << chunked + chunkLineOf(HttpResponseReader::MAX_CHUNK_SIZE_LINE)
                                                  << 1000;
        QTest::newRow("chunk-size line one byte over")
            << chunked + chunkLineOf(HttpResponseReader::MAX_CHUNK_SIZE_LINE + 1) << 1005;
        // What comes in front of a size counts with its line.
        QTest::newRow("bytes in front of a chunk-size line, to the limit")
            << chunked + QByteArray(HttpResponseReader::MAX_CHUNK_SIZE_LINE - 3, ' ') + "1\r\nx\r\n0\r\n\r\n" << 1000;
        // The spaces plus "1" and CR LF make 1022 + 3 = 1025 bytes for a limit of 1024.
        QTest::newRow("bytes in front of a chunk-size line, one over")
            << chunked + QByteArray(HttpResponseReader::MAX_CHUNK_SIZE_LINE - 2, ' ') + "1\r\nx\r\n0\r\n\r\n" << 1005;
        // Each blank line is only 2 bytes, so the count has to run on across lines until a size is
        // found; here it would reach 2048.
        QTest::newRow("blank lines in front of the last chunk")
            << chunked + "1\r\nx\r\n" + QByteArray("\r\n").repeated(HttpResponseReader::MAX_CHUNK_SIZE_LINE)
                   + "0\r\n\r\n"
            << 1005;
        // A leading valid digit is not enough: reading this as size 1 would hide the broken line.
        QTest::newRow("unusable chunk size") << chunked + "1xx2\r\n" << 1005;
        // Hexadecimal 100000000 is 2^32. Cut down to 32 bits it would be 0 and look like the last
        // chunk.
        QTest::newRow("chunk size beyond int") << chunked + "100000000\r\n" << 1005;
        QTest::newRow("8 interim answers")
            << QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(HttpResponseReader::MAX_INTERIM_ANSWERS) + status
                   + lengthZero + "\r\n"
            << 1000;
        QTest::newRow("9 interim answers")
            << QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(HttpResponseReader::MAX_INTERIM_ANSWERS + 1)
            << 1010;
        // No body follows, so the refusal has to come from the announced length alone.
        QTest::newRow("length over 256 MiB")
            << status + "Content-Length: " + QByteArray::number(HttpResponseReader::MAX_BODY_SIZE + 1) + "\r\n\r\n"
            << 1014;
        QTest::newRow("length unreadable") << status + "Content-Length: many\r\n\r\n" << 1005;
        QTest::newRow("no status line") << QByteArray("Content-Length: 0\r\n\r\n") << 1010;
        // The 5 bytes are a valid start of a ten-byte header, so the fault only shows when
        // finishAtClose reports that nothing more comes.
        QTest::newRow("gzip header cut by the close")
            << status + "Content-Encoding: gzip\r\n\r\n" + gzipped("x").left(5) << 1013;
        QTest::newRow("claims gzip but is none") << status + "Content-Encoding: gzip\r\n\r\nplain text" << 1013;
    }
    void limits()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, error);
        HttpResponseReader reader;
        reader.beginRequest();
        const Outcome outcome = readAll(&reader, answer, {}, false);
        // The step is derived from the code, so a row cannot expect success and an error at once.
        QCOMPARE(outcome.step, error == 1000 ? Step::Complete : Step::Failed);
        QCOMPARE(int(reader.error()), error);
    }

    // The interim answers of a request count together, whatever answer a
    // retry brings; a new request starts again.
    void interimAnswersCountPerRequest()
    {
        const QByteArray interim = "HTTP/1.1 100 Continue\r\n\r\n";
        HttpResponseReader reader;
        reader.beginRequest();
        // The input ends behind each interim head, so readAll returns with Interim and the same
        // reader goes on with the next.
        for (int i = 0; i < HttpResponseReader::MAX_INTERIM_ANSWERS; ++i)
            QCOMPARE(readAll(&reader, interim, {}, false).step, Step::Interim);
        // Starts another answer of the same request and leaves the interim count, so the next one
        // is the ninth and fails.
        reader.beginAnswer();
        QCOMPARE(readAll(&reader, interim, {}, false).step, Step::Failed);
        // Clears the count and also makes the failed reader usable again.
        reader.beginRequest();
        QCOMPARE(readAll(&reader, interim, {}, false).step, Step::Interim);
    }
};

ZEL_TEST(TestHttpResponseReader);

} // namespace httpresponsereader

#include "tst_httpresponsereader.moc"
