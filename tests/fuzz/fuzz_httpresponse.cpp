// The reading of an HTTP answer: the bytes go to the reader that the worker
// feeds, in pieces that the input chooses, with no socket and no thread.
//
// Input: byte 0 chooses the piece size (byte 0 % 97 + 1; 0 gives it all at
// once) and, when odd, has raw body bytes written in place as the worker
// reads them from its socket; the rest is the answer. The input's end is the
// connection's end.
#include "controller/http/httpresponsereader.h"
#include "tests/fuzz/common/fuzzinit.h"

#include <cstdlib>
#include <cstring>

namespace {

using Step = HttpResponseReader::Step;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// What holds after every step.
void checkBounds(const HttpResponseReader& reader)
{
    check(reader.body().size() <= HttpResponseReader::MAX_BODY_SIZE);
    // A head and a trailer, each within the limit.
    check(reader.head().size() <= 2 * HttpResponseReader::MAX_HEADER_SIZE);
}

// Raw body bytes from piece into the body's room, as the worker's socket
// reads do; *taken tells how many.
Step writeInPlace(HttpResponseReader* reader, const char* piece, qint64 size, qint64* taken)
{
    const qint64 wanted = reader->rawBodyWanted();
    qint64 left = wanted < 0 ? size : qMin(wanted, size);
    *taken = 0;
    Step step = Step::NeedsMore;
    while (left > 0 && step == Step::NeedsMore) {
        qint64 room = 0;
        char* place = reader->bodyRoom(left, &room);
        check(room > 0 && room <= left);
        std::memcpy(place, piece + *taken, size_t(room));
        step = reader->bodyWritten(room);
        *taken += room;
        left -= room;
    }
    return step;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInit::application(FuzzInit::AppKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4 * 1024 * 1024)
        return 0;
    const qint64 pieceSize = data[0] == 0 ? qint64(size) : data[0] % 97 + 1;
    const bool inPlace = data[0] % 2 == 1;
    const char* answer = reinterpret_cast<const char*>(data + 1);
    const qint64 length = qint64(size) - 1;

    HttpResponseReader reader;
    reader.beginRequest();
    Step step = Step::NeedsMore;
    int interims = 0;
    qint64 at = 0;
    while (at < length && step != Step::Complete && step != Step::Failed) {
        const qint64 piece = qMin(pieceSize, length - at);
        qint64 consumed = 0;
        if (inPlace && reader.rawBodyWanted() != 0) {
            step = writeInPlace(&reader, answer + at, piece, &consumed);
        } else {
            step = reader.feed(answer + at, piece, &consumed);
            check(consumed >= 0 && consumed <= piece);
            // Only a step leaves bytes untaken.
            check(step != Step::NeedsMore || consumed == piece);
        }
        at += consumed;
        checkBounds(reader);
        if (step == Step::Interim)
            check(++interims <= HttpResponseReader::MAX_INTERIM_ANSWERS);
        if (step == Step::Head) {
            check(reader.status() < 100 || reader.status() > 199);
            // A head without body is complete at once.
            qint64 none = -1;
            if (reader.feed(nullptr, 0, &none) == Step::Complete)
                step = Step::Complete;
            check(none == 0);
        }
    }
    if (step != Step::Complete && step != Step::Failed && reader.readsUntilClose())
        step = reader.finishAtClose();
    if (step == Step::Complete) {
        check(reader.error() == AbstractNetworker::NO_ERROR);
        // The answer ends here: the bytes behind it stay untaken.
        qint64 consumed = -1;
        check(reader.feed(answer + at, length - at, &consumed) == Step::Complete && consumed == 0);
    }
    if (step == Step::Failed) {
        const AbstractNetworker::NetworkError error = reader.error();
        check(error == AbstractNetworker::INVALID_REPLY_HEADER || error == AbstractNetworker::CORRUPTED_REPLY_HEADER
              || error == AbstractNetworker::UNDECODABLE_REPLY_BODY || error == AbstractNetworker::REPLY_TOO_LARGE);
        if (error == AbstractNetworker::REPLY_TOO_LARGE)
            check(reader.body().isEmpty());
    }
    checkBounds(reader);
    return 0;
}
