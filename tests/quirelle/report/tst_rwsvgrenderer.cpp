/*
 * Drives RWSvgRenderer with generated report streams and compares the listener's recorded calls,
 * the stored stream and the bytes written back to the sender with what is expected. Data comes
 * over a real connection, through a device fed by hand, or from a file, and parsing begins once
 * startLoading() has been called. Many tests share small(), a three-page report, and threePages,
 * the exact calls it must cause, so these two have to change together. The stream limit and the
 * temporary directory are process-wide, so a test that changes them holds a Restore.
 */
#include "tests/support/reportstreamgenerator.h"
#include "tests/quirelle/report/reporttestsupport.h"
#include "quirelle/report/rwpageset.h"
#include "quirelle/report/rwsvgrenderer.h"
#include "tests/common/testrunner.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

#include <memory>

namespace rwsvgrenderer {
// Reads through a second handle opened by name, so the read position of the page set's own device
// is not moved. The page set must already be backed by a QFile: for another device the cast gives
// null and fileName() would be called on it.
QByteArray storedStream(RWSvgRenderer& pipeline)
{
    QFile stored(qobject_cast<QFile*>(pipeline.getPageSet()->getPageSetDevice())->fileName());
    stored.open(QIODevice::ReadOnly);
    return stored.readAll();
}

// The tests compare the whole list, so order and absence of extra calls count as well. The entries
// depend on the page count of 3 in small().
const QStringList threePages{"newReport", "title Synthetic report", "page 0", "page 1", "page 2",
                             "printable 0 1", "printable 1 1", "printable 2 1", "completed"};

// Three pages are the least the tests need to see a page before, at and after a cut made at page
// 1.
ReportStreams::Options small()
{
    ReportStreams::Options o;
    o.pages = 3;
    o.glyphsPerFont = 4;
    return o;
}

// Restores the process-wide limit and temporary directory after a test.
struct Restore {
    // A failing QVERIFY or QCOMPARE returns from the test function at once, so only a destructor
    // puts the settings back on that path too.
    ~Restore()
    {
        RWSvgRenderer::setMaximumStreamSize(RWSvgRenderer::DefaultMaximumStreamSize);
        RWSvgRenderer::setTemporaryDirectory(QString());
    }
};

// Qt Test runs each private slot as a test. A slot with the suffix _data fills a table first, and
// its partner then runs once per row and picks the values up with QFETCH. The .moc include at the
// end is needed because this Q_OBJECT class is defined in a source file.
class TestRWSvgRenderer : public QObject {
    Q_OBJECT
private slots:
    // Plain or zlib, over a real connection; the stored stream holds the
    // bytes the reader saw.
    void socketStreams_data()
    {
        QTest::addColumn<bool>("compressed");
        QTest::addColumn<QByteArray>("prefix");
        QTest::newRow("plain") << false << QByteArray();
        QTest::newRow("zlib") << true << QByteArray();
        QTest::newRow("byte-order mark") << false << QByteArray("\xef\xbb\xbf");
    }
    void socketStreams()
    {
        QFETCH(bool, compressed);
        QFETCH(QByteArray, prefix);
        Loopback link;
        QVERIFY(link.open());
        RecordingListener listener;
        RWSvgRenderer pipeline(link.accepted, &listener, QString());
        pipeline.startLoading();
        QByteArray plain = ReportStreams::generate(small());
        // Everything before the root element is replaced by the prefix, so the reader meets the
        // mark and then "<svg" at once. The result stays in plain, since the stored stream must
        // contain the mark as well.
        if (!prefix.isEmpty())
            plain = prefix + plain.mid(plain.indexOf("<svg"));
        QByteArray sent = compressed ? ReportStreams::compress(plain) : plain;
        // Pieces of 700 bytes, with the event loop run after each, let the stream arrive in
        // several parts. On the last round mid() returns just what is left.
        for (int i = 0; i < sent.size(); i += 700) {
            link.send(sent.mid(i, 700));
            QTest::qWait(1);
        }
        QTRY_VERIFY(listener.calls.contains("completed"));
        QCOMPARE(listener.calls, threePages);
        QCOMPARE(storedStream(pipeline), plain);
        // A sender that closes after the report is complete must not cause a late "eof" or error.
        // The short wait gives such a call time to show up in the size check.
        link.client.close();
        QTest::qWait(20);
        QCOMPARE(listener.calls.size(), threePages.size());
    }

    void oneBytePerSignalGivesTheSamePages_data()
    {
        QTest::addColumn<bool>("compressed");
        QTest::newRow("plain") << false;
        QTest::newRow("zlib") << true;
    }
    void oneBytePerSignalGivesTheSamePages()
    {
        QFETCH(bool, compressed);
        QByteArray plain = ReportStreams::generate(small());
        QByteArray sent = compressed ? ReportStreams::compress(plain) : plain;
        auto device = new FeedDevice;
        RecordingListener listener;
        RWSvgRenderer pipeline(device, &listener, QString());
        pipeline.startLoading();
        // Nothing waits for the event loop here, unlike in the socket test: the calls are compared
        // right after the last byte, so the work has to be done within feed() and finish().
        for (char c : sent)
            device->feed(QByteArray(1, c));
        device->finish();
        QCOMPARE(listener.calls, threePages);
        QCOMPARE(storedStream(pipeline), plain);
        // The caller owns the returned device, hence the unique_ptr. Page indexes start at 0, so
        // index 1 is the group with the id "page1".
        std::unique_ptr<QIODevice> page(pipeline.getPageSVG(1));
        QVERIFY(page->readAll().contains("<g id=\"page1\">"));
    }

    void endOfData_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QStringList>("calls");
        QByteArray full = ReportStreams::generate(small());
        QTest::newRow("complete") << full << threePages;
        // The searched text is 13 bytes long, so the cut lies 7 bytes behind it, inside page 1.
        // Page 0 has been announced by then, but no "printable" or "completed" call may follow.
        QTest::newRow("inside a page") << full.left(full.indexOf("<g id=\"page1\"") + 20)
                                       << QStringList{"newReport", "title Synthetic report", "page 0", "eof"};
        QTest::newRow("empty") << QByteArray() << QStringList{"eof"};
        QTest::newRow("one byte") << QByteArray("<") << QStringList{"eof"};
        // Data of an unknown kind is expected to end as "eof", not as an error.
        QTest::newRow("neither xml nor zlib") << QByteArray("hello") << QStringList{"eof"};
    }
    void endOfData()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QStringList, calls);
        Loopback link;
        QVERIFY(link.open());
        RecordingListener listener;
        RWSvgRenderer pipeline(link.accepted, &listener, QString());
        pipeline.startLoading();
        link.send(stream);
        link.client.disconnectFromHost();
        // Waiting for the size alone would miss a call that comes later, so the full lists are
        // compared after another 20 ms.
        QTRY_COMPARE(listener.calls.size(), calls.size());
        QTest::qWait(20);
        QCOMPARE(listener.calls, calls);
    }

    // The first error is reported once; the stream is then stopped and what
    // follows is neither stored nor parsed.
    void errorsStopTheStream_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QString>("error");
        QByteArray full = ReportStreams::generate(small());
        QByteArray broken = full;
        broken.insert(broken.indexOf("<g id=\"page1\""), "<!x");
        QTest::newRow("xml") << broken << "expected '-' to follow \"<!\" but got 'x'";
        QByteArray zlib = ReportStreams::compress(full);
        // The two-byte zlib header before this byte stays intact, so the failure comes from
        // inflating the first block. 0x07 is binary 111: the lowest bit marks the final block and
        // the next two give type 3.
        zlib[2] = char(0x07); // a final block of the reserved type
        QTest::newRow("zlib") << zlib << "Corrupt compressed report stream";
        QByteArray fontless = full;
        // The result is still well-formed XML, so the refusal has to come from the code that
        // interprets the elements and not from the XML reader.
        fontless.replace("<font id=\"F0\"", "<font");
        QTest::newRow("mapper") << fontless << "Encountered font definition without id";
    }
    void errorsStopTheStream()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QString, error);
        auto device = new FeedDevice;
        // A viewer may show the error in a modal dialog: by then the sender
        // must have its "CLOSE".
        struct StopCheckingListener : RecordingListener {
            FeedDevice* device = nullptr;
            // The start value tells a listener that was never called apart from one called while
            // the device was open or before "CLOSE" was written.
            QByteArray writtenWhenAnnounced = "(not announced)";
            void reportHasErrors(const QString& id, const QString& message) override
            {
                RecordingListener::reportHasErrors(id, message);
                writtenWhenAnnounced = device->isOpen() ? QByteArray("(still open)") : device->written;
            }
        } listener;
        listener.device = device;
        RWSvgRenderer pipeline(device, &listener, QString());
        pipeline.startLoading();
        device->feed(stream);
        // The second copy and the end of data arrive after the failure. Either would add an entry
        // to the filtered list below if the pipeline still listened.
        device->feed(stream);
        device->finish();
        QStringList errors = listener.only("error|eof");
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().startsWith("error " + error), qPrintable(errors.first()));
        QVERIFY(pipeline.errorString().startsWith(error));
        QCOMPARE(device->written, QByteArray("CLOSE\n"));
        QCOMPARE(listener.writtenWhenAnnounced, QByteArray("CLOSE\n"));
        QVERIFY(!device->isOpen());
        QVERIFY(pipeline.isStopped());
    }

    void endlessStreamHitsTheLimit_data()
    {
        QTest::addColumn<bool>("compressed");
        QTest::newRow("plain") << false;
        QTest::newRow("zlib") << true;
    }
    void endlessStreamHitsTheLimit()
    {
        QFETCH(bool, compressed);
        // Declared before the pipeline and so destroyed after it, which keeps the lowered limit in
        // force for the pipeline's whole life.
        Restore restore;
        RWSvgRenderer::setMaximumStreamSize(100000);
        // These 300005 bytes are three times the limit, yet the spaces deflate to far less than
        // 100000 bytes. The zlib row therefore passes only if the inflated size is what counts.
        QByteArray plain = "<svg>" + QByteArray(300000, ' ');
        auto device = new FeedDevice;
        RecordingListener listener;
        RWSvgRenderer pipeline(device, &listener, QString());
        pipeline.startLoading();
        device->feed(compressed ? ReportStreams::compress(plain, 9) : plain);
        QCOMPARE(listener.only("error"), QStringList{"error The report stream exceeds the limit of 100000 bytes"});
        QVERIFY(storedStream(pipeline).size() <= 100000);
        QVERIFY(!device->isOpen());
    }

    void temporaryFileFailureIsReported()
    {
        Restore restore;
        QTemporaryDir dir;
        // A path below a regular file can never be created, whatever rights the test runs with, so
        // the failure does not depend on the user.
        QFile plainFile(dir.filePath("file"));
        QVERIFY(plainFile.open(QIODevice::WriteOnly));
        RWSvgRenderer::setTemporaryDirectory(dir.filePath("file/below"));
        auto device = new FeedDevice;
        RecordingListener listener;
        RWSvgRenderer pipeline(device, &listener, QString());
        pipeline.startLoading();
        device->feed(ReportStreams::generate(small()));
        device->finish();
        QCOMPARE(listener.calls.size(), 1);
        QVERIFY2(listener.calls.first().startsWith("error Cannot create a temporary file for the report stream"),
                 qPrintable(listener.calls.first()));
    }

    void storageFailureIsReported()
    {
        auto device = new FeedDevice;
        RecordingListener listener;
        RWSvgRenderer pipeline(device, &listener, QString());
        pipeline.startLoading();
        const QByteArray stream = ReportStreams::generate(small());
        // These bytes are fed under the old limit, and 100 is well below 1024, so the failing
        // write belongs to the second feed.
        device->feed(stream.left(100));
        // the stored stream may not grow beyond 1 KiB from here
        struct rlimit saved;
        getrlimit(RLIMIT_FSIZE, &saved);
        // Writing past the limit raises SIGXFSZ, which ends the process by default. With the
        // signal ignored, the write fails with an error that the pipeline can report.
        auto previous = signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = saved;
        // Lowering just the soft limit allows it to be raised again without privileges.
        limit.rlim_cur = 1024;
        setrlimit(RLIMIT_FSIZE, &limit);
        device->feed(stream.mid(100));
        // Both settings go back before the first check, because a failing check would return and
        // leave them for the tests that follow. The limit goes first, so that no write can meet it
        // with the default signal action in place.
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, previous);
        QCOMPARE(listener.only("error|eof").size(), 1);
        QVERIFY2(listener.only("error").value(0).startsWith("error Cannot store the report stream in"), qPrintable(listener.calls.join('|')));
        QVERIFY(!device->isOpen());
    }

    // A listener that runs the event loop while more data arrives does not
    // make the pipeline parse inside itself.
    void nestedEventLoopDoesNotReenter()
    {
        auto device = new FeedDevice;
        struct NestingListener : RecordingListener {
            FeedDevice* device = nullptr;
            QByteArray rest;
            void newPage(const QString& id, int index) override
            {
                RecordingListener::newPage(id, index);
                // The rest is fed once, from inside the first page callback that finds it.
                // processEvents() then lets queued notifications run while the outer parse is
                // still on the stack.
                if (!rest.isEmpty()) {
                    device->feed(rest);
                    rest.clear();
                    QCoreApplication::processEvents();
                }
            }
        } listener;
        QByteArray full = ReportStreams::generate(small());
        // The 4 is the length of "</g>". The first feed has to lead to a newPage() call, since the
        // rest of the stream is sent from there alone.
        int cut = full.indexOf("</g>") + 4;
        listener.device = device;
        listener.rest = full.mid(cut);
        RWSvgRenderer pipeline(device, &listener, QString());
        pipeline.startLoading();
        device->feed(full.left(cut));
        QCOMPARE(listener.calls, threePages);
    }

    void stopLoading()
    {
        auto device = new FeedDevice;
        RWSvgRenderer pipeline(device, nullptr, QString());
        pipeline.startLoading();
        pipeline.stopLoading();
        // The second call must change nothing: a repeated "CLOSE" would show in the comparison.
        // The null listener also has to be accepted.
        pipeline.stopLoading();
        QCOMPARE(device->written, QByteArray("CLOSE\n"));
        QVERIFY(!device->isOpen());
    }

    void plainFileIsReadInPlace()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("r.svg");
        QFile out(name);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(ReportStreams::generate(small()));
        out.close();
        auto file = new QFile(name);
        QVERIFY(file->open(QIODevice::ReadOnly));
        RecordingListener listener;
        RWSvgRenderer pipeline(file, &listener, name);
        pipeline.startLoading();
        // No event loop runs between startLoading() and this check, so a file must be parsed
        // completely within that call.
        QCOMPARE(listener.calls, threePages);
        QCOMPARE(qobject_cast<QFile*>(pipeline.getPageSet()->getPageSetDevice())->fileName(), name);
        pipeline.stopLoading();
        QVERIFY(!file->isOpen());
    }

    void compressedFileIsInflatedToATemporaryFile()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("r.svgz");
        QFile out(name);
        QVERIFY(out.open(QIODevice::WriteOnly));
        const QByteArray plain = ReportStreams::generate(small());
        out.write(ReportStreams::compress(plain));
        out.close();
        auto file = new QFile(name);
        QVERIFY(file->open(QIODevice::ReadOnly));
        RecordingListener listener;
        RWSvgRenderer pipeline(file, &listener, name);
        pipeline.startLoading();
        QCOMPARE(listener.calls, threePages);
        // The page set needs uncompressed bytes, so its device must be a different file from the
        // .svgz, with the inflated stream as its content.
        QVERIFY(qobject_cast<QFile*>(pipeline.getPageSet()->getPageSetDevice())->fileName() != name);
        QCOMPARE(storedStream(pipeline), plain);
    }

    void pagesBeforeTheStreamIsRead()
    {
        auto device = new FeedDevice;
        RWSvgRenderer pipeline(device, nullptr, QString());
        // Before startLoading() the queries must answer with null, -1 and an empty rectangle
        // instead of failing.
        QCOMPARE(pipeline.getPageSVG(0), nullptr);
        QCOMPARE(pipeline.indexOfPageContainingId("page0"), -1);
        QCOMPARE(pipeline.screenBoundingRect("page0"), QRectF());
        pipeline.startLoading();
        // The first 400 bytes start the report without making page 0 available, so its SVG is
        // still null. An id that is found nowhere now gives 0 instead of the earlier -1.
        device->feed(ReportStreams::generate(small()).left(400));
        QCOMPARE(pipeline.getPageSVG(0), nullptr);
        QCOMPARE(pipeline.indexOfPageContainingId("nothing"), 0);
    }
};

ZEL_TEST(TestRWSvgRenderer);

} // namespace rwsvgrenderer

#include "tst_rwsvgrenderer.moc"
