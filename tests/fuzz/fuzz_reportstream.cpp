// A report stream as a runtime's connection delivers it: any bytes, plain or
// deflated, arriving in pieces the input chooses, read by a report through its
// whole pipeline (inflating device, XML reader, mapper, page set); then the
// pages that were announced are read back and drawn, as a viewer does.
#include "tests/fuzz/common/fuzzinit.h"
#include "quirelle/report/rwreport.h"
#include "quirelle/report/rwsvgrenderer.h"

#include <QImage>
#include <QIODevice>
#include <QPainter>

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Input: flags, two piece sizes used in turn, then the stream.
//   flags bit 0: the stream is deflated here first (else sent as it is, so a
//   zlib header in the input itself makes a compressed stream).
const int HeaderSize = 3;
const int PagesRead = 3;

// A sequential source like a connection: the data arrives in pieces, each
// announced with readyRead(); what the report writes back is dropped.
class StreamDevice : public QIODevice {
public:
    StreamDevice() { open(QIODevice::ReadWrite | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_pending.size() + QIODevice::bytesAvailable(); }
    void deliver(const QByteArray& bytes)
    {
        m_pending += bytes;
        emit readyRead();
    }
    void finish() { emit readChannelFinished(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = qMin<qint64>(maxSize, m_pending.size());
        std::memcpy(data, m_pending.constData(), size_t(n));
        m_pending.remove(0, int(n));
        return n;
    }
    qint64 writeData(const char*, qint64 size) override { return size; }

private:
    QByteArray m_pending;
};

QByteArray deflated(const QByteArray& bytes)
{
    uLongf length = compressBound(uLong(bytes.size()));
    QByteArray out(int(length), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(bytes.constData()),
                  uLong(bytes.size()), Z_BEST_SPEED) != Z_OK)
        return QByteArray();
    out.resize(int(length));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInit::application(FuzzInit::AppKind::Widgets);
    RWSvgRenderer::setTemporaryDirectory(FuzzInit::scratchFolder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < HeaderSize)
        return 0;
    const uint8_t flags = data[0];
    const int pieces[2] = { 1 + data[1] * 16, 1 + data[2] };
    QByteArray stream = FuzzInit::bytes(data + HeaderSize, size - HeaderSize);
    if (flags & 1)
        stream = deflated(stream);

    auto source = new StreamDevice;
    std::unique_ptr<RWReport> report(new RWReport(source, QStringLiteral("fuzz")));
    bool ended = false;
    QObject::connect(report.get(), &RWReport::completedLoading, [&] { ended = true; });
    QObject::connect(report.get(), &RWReport::abortedLoading, [&] { ended = true; });
    report->startLoading();
    for (int at = 0, i = 0; at < stream.size() && source->isOpen(); ++i) {
        const int length = qMin(pieces[i % 2], stream.size() - at);
        source->deliver(stream.mid(at, length));
        at += length;
    }
    if (source->isOpen())
        source->finish();
    // A report ends once, whatever the stream held.
    if (!ended)
        std::abort();

    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    const int pages = qMin(report->getCurrentNumberOfPages(), PagesRead);
    for (int index = 0; index < pages; ++index) {
        std::unique_ptr<QIODevice> page(report->getPageSVG(index));
        if (!page)
            std::abort(); // announced pages are handed out
        page->readAll();
        image.fill(Qt::white);
        QPainter painter(&image);
        report->render(&painter, index);
        painter.end();
        report->getSize();
        report->hyperlinkAtLocation(QPointF(10, 10));
        report->screenBoundingRect(QStringLiteral("t0"));
    }
    report->indexOfPageContainingId(QStringLiteral("page0"));
    return 0;
}
