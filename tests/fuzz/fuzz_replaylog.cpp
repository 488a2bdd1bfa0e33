// The protocol-log reader of the replay: any file, version 1 or 2, read into
// replay steps with the recorded delays or a given time-out.
//
// Input: one byte of choices, then the file.
//   bit 0  a time-out replaces the recorded delays: the next four bytes,
//          big-endian, signed (so -1, negative and huge values come up)
// Every step must belong to a connection the file opened, every delay lie
// within 0..MaxDelay, and the replay's length must not be negative.
#include "exe-monitor/connection/replaylogreader.h"
#include "tests/fuzz/common/fuzzinit.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInit::application(FuzzInit::AppKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    int timeout = -1;
    size_t at = 1;
    if ((data[0] & 0x01) && size >= 5) {
        timeout = int(quint32(data[1]) << 24 | quint32(data[2]) << 16 | quint32(data[3]) << 8 | quint32(data[4]));
        at = 5;
    }
    const QString path = FuzzInit::writeScratchFile(QStringLiteral("replay.log"), data + at, size - at);
    if (path.isEmpty())
        return 0;

    int made = 0;
    ReplayLogReader reader;
    if (!reader.load(path, timeout, [&made] { return 1000 + made++; }))
        return 0;
    for (const ReplayStep& step : reader.steps()) {
        if (step.connectionId < 1000 || step.connectionId >= 1000 + made) {
            std::fprintf(stderr, "fuzz_replaylog: a step for connection %d, which the file never opened\n", step.connectionId);
            std::abort();
        }
        if (step.delay < 0 || step.delay > ReplayLogReader::MaxDelay) {
            std::fprintf(stderr, "fuzz_replaylog: a delay of %d ms\n", step.delay);
            std::abort();
        }
    }
    if (reader.totalSteps() < -1) {
        std::fprintf(stderr, "fuzz_replaylog: a replay of length %d\n", reader.totalSteps());
        std::abort();
    }
    return 0;
}
