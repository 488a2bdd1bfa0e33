// The file-transfer sub-messages of a runtime through the real manager,
// which writes into a cache folder of its own: nothing may be written
// anywhere else, and every file in the cache must carry the connection's
// prefix.
//
// Input: one byte of choices, then records.
//   bits 0-1  pictures asked for first (ids -1, -2, -3), under names that
//             try to leave the folder
//   record    one byte: 0xff cancels the transfer id -(next byte % 4) from
//             the client's side; anything else is followed by a two-byte
//             big-endian length and that many bytes of a type-5 body
#include "exe-monitor/connection/ktbfiletransfermanager.h"
#include "tests/fuzz/common/fuzzinit.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int ConnectionId = 7;
const char* const AskedNames[] = {"../../outside.png", "/tmp/absolute.png", "a\\..\\b.png"};

QString cacheFolder()
{
    return FuzzInit::scratchFolder() + QStringLiteral("/ftcache");
}

// Aborts on a file outside the cache or without the connection's prefix;
// empties the cache for the next input.
void checkAndClean()
{
    QDirIterator it(FuzzInit::scratchFolder(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    const QString cache = cacheFolder();
    const QString prefix = QString::number(ConnectionId) + QLatin1Char('_');
    while (it.hasNext()) {
        const QString path = it.next();
        if (path == cache)
            continue;
        const QFileInfo info(path);
        if (info.absolutePath() != cache || !info.fileName().startsWith(prefix) || !info.isFile()) {
            std::fprintf(stderr, "fuzz_filetransfer: written outside the cache: %s\n", qPrintable(path));
            std::abort();
        }
    }
    QDir(cache).removeRecursively();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInit::application(FuzzInit::AppKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    {
        KTBFileTransferManager manager(ConnectionId, cacheFolder());
        for (int i = 0; i < (data[0] & 0x03); ++i)
            manager.getPicture(-1 - i, QString::fromUtf8(AskedNames[i]));
        size_t at = 1;
        while (at < size) {
            const quint8 op = data[at++];
            if (op == 0xff) {
                if (at < size)
                    manager.cancelTransfer(-(data[at++] % 4));
                continue;
            }
            if (at + 2 > size)
                break;
            const size_t length = std::min<size_t>(size_t(data[at]) << 8 | data[at + 1], size - at - 2);
            at += 2;
            manager.processFileTransfer(FuzzInit::bytes(data + at, length));
            at += length;
        }
        QCoreApplication::processEvents(); // the messages for the runtime leave
    }
    checkAndClean();
    return 0;
}
