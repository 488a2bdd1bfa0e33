/*
 * Tests how the manager makes reports from connections, files and the output of commands, and how
 * RWSignallingFile hands out a file in chunks. The manager passes on the signals of its reports,
 * and ManagerLog writes them as lines with the report's title. There is one manager per process:
 * tests fetch it with getInstance, and cleanup deletes it, so that reports and ports do not reach
 * the next test. Apart from synchronous file loading, the work goes on in the event loop and the
 * tests have to wait for it.
 */
#include "tests/support/reportstreamgenerator.h"
#include "quirelle/report/rwreport.h"
#include "quirelle/report/rwreportmanager.h"
#include "quirelle/report/rwsignallingfile.h"
#include "quirelle/report/rwsvgrenderer.h"
#include "tests/common/testrunner.h"

#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace rwreportmanager {
// Writes the manager's loading signals as lines, with the report's title.
struct ManagerLog {
    QStringList lines;
    QObject context; // ends the connections with the log
    // The title is read when the signal arrives, so a line shows the title the report had at that
    // moment.
    explicit ManagerLog(RWReportManager* m)
    {
        QObject::connect(m, &RWReportManager::loadedPage, &context, [this](RWReport* r, int i) { lines << QStringLiteral("loaded %1 %2").arg(r->getTitle()).arg(i); });
        QObject::connect(m, &RWReportManager::loadedPrintablePage,
                         [this](RWReport* r, int i, bool u) { lines << QStringLiteral("printable %1 %2 %3").arg(r->getTitle()).arg(i).arg(u); });
        QObject::connect(m, &RWReportManager::completedLoading, &context, [this](RWReport* r) { lines << QStringLiteral("completed %1").arg(r->getTitle()); });
        QObject::connect(m, &RWReportManager::abortedLoading, &context, [this](RWReport* r, const QString& text, RWRemoteException*) {
            // Both strings go in with one call, so a percent sign in the title or the message is
            // not taken for a placeholder.
            lines << QStringLiteral("aborted %1 %2").arg(r->getTitle(), text);
        });
        // Reads the title during the deleting signal, so the report has to be intact when that is
        // sent.
        QObject::connect(m, &RWReportManager::deleting, &context, [this](RWReport* r) { lines << QStringLiteral("deleting %1").arg(r->getTitle()); });
    }
};

// Page numbers are off, so each page is printable as soon as it is loaded and adds two lines to
// the log.
ReportStreams::Options options(int pages)
{
    ReportStreams::Options o;
    o.pages = pages;
    o.pageNumbers = false;
    o.glyphsPerFont = 3;
    return o;
}

// Returns the full path. The file is flushed and closed when the local QFile goes, so callers can
// open it at once; it lasts as long as the directory object.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return file.fileName();
}

class TestRWReportManager : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        RWReportManager::deleteInstance();
        // The limit is shared by the renderers of the process. One test lowers it to 200000 bytes,
        // which would otherwise stay in force for the tests that follow.
        RWSvgRenderer::setMaximumStreamSize(RWSvgRenderer::DefaultMaximumStreamSize);
    }

    void listening()
    {
        RWReportManager* m = RWReportManager::getInstance();
        // The port is -1 as long as the manager has not been told to listen.
        QCOMPARE(m->getListenPort(), -1);
        QVERIFY(!m->isListening());
        // Port 0 lets the system pick a free port, so the test does not depend on a fixed number.
        QVERIFY(m->listenAt(0, false));
        const int first = m->getListenPort();
        QVERIFY(first > 0);
        QVERIFY(m->isListening());

        QTcpServer occupant;
        QVERIFY(occupant.listen(QHostAddress::LocalHost, 0));
        // The port is taken, so the call fails. It also ends the listening that was going on
        // before.
        QVERIFY(!m->listenAt(occupant.serverPort(), false));
        QVERIFY(!m->isListening());
        // A failed attempt leaves 0 here; -1 comes back with stopListening.
        QCOMPARE(m->getListenPort(), 0);

        // the first port was released
        QTcpServer again;
        QVERIFY(again.listen(QHostAddress::LocalHost, quint16(first)));
        // Frees the port for the next step, which listens on it again.
        again.close();

        // The number is cut to 16 bits, so adding 65536 gives the same port.
        QVERIFY(m->listenAt(first + 65536, false));
        QCOMPARE(m->getListenPort(), first);
        m->stopListening();
        QCOMPARE(m->getListenPort(), -1);
        QVERIFY(!m->isListening());
    }

    // One report per connection, plain or zlib; a report keeps loading when
    // its server goes.
    void reportsFromConnections()
    {
        RWReportManager* m = RWReportManager::getInstance();
        ManagerLog log(m);
        QVERIFY(m->listenAt(0, false));
        QTcpSocket plain;
        QTcpSocket zlib;
        plain.connectToHost(QHostAddress::LocalHost, quint16(m->getListenPort()));
        zlib.connectToHost(QHostAddress::LocalHost, quint16(m->getListenPort()));
        QVERIFY(plain.waitForConnected(5000));
        QVERIFY(zlib.waitForConnected(5000));
        // A report is made for each connection as it is accepted, before any data has been sent.
        QTRY_COMPARE(m->getReports().size(), 2);
        QCOMPARE(m->getLoadingReports().size(), 2);

        QByteArray stream = ReportStreams::generate(options(2));
        const int cut = stream.indexOf("<page><g id=\"page1\"");
        // Sends the first page alone, so this report is in the middle of loading when the server
        // stops.
        plain.write(stream.left(cut));
        QTRY_VERIFY(log.lines.contains("loaded Synthetic report 0"));
        m->stopListening();
        // The server is gone, but the connection it accepted still delivers to its report.
        plain.write(stream.mid(cut));
        zlib.write(ReportStreams::compress(stream));
        plain.disconnectFromHost();
        zlib.disconnectFromHost();
        QTRY_COMPARE(log.lines.filter("completed").size(), 2);
        // Two reports with two pages each. The word does not occur in the "printable" and
        // "completed" lines.
        QCOMPARE(log.lines.filter("loaded").size(), 4);
        // Finished reports leave the list of loading ones but stay with the manager.
        QCOMPARE(m->getLoadingReports().size(), 0);
        QCOMPARE(m->getReports().size(), 2);
    }

    void deletedReportClosesItsConnection_data()
    {
        QTest::addColumn<bool>("compressed");
        QTest::newRow("plain") << false;
        QTest::newRow("zlib") << true;
    }
    void deletedReportClosesItsConnection()
    {
        QFETCH(bool, compressed);
        RWReportManager* m = RWReportManager::getInstance();
        ManagerLog log(m);
        QVERIFY(m->listenAt(0, false));
        QTcpSocket peer;
        peer.connectToHost(QHostAddress::LocalHost, quint16(m->getListenPort()));
        QVERIFY(peer.waitForConnected(5000));
        const QByteArray stream = ReportStreams::generate(options(3));
        const QByteArray part = stream.left(stream.indexOf("<page><g id=\"page1\""));
        // The cut is a third of the plain size, or the whole compressed data if that is shorter.
        // The connection stays open, so the report is still loading in both rows.
        peer.write(compressed ? ReportStreams::compress(part).left(part.size() / 3) : part);
        QTRY_COMPARE(m->getReports().size(), 1);
        QPointer<RWReport> report = m->getReports().first();
        // Only the plain row waits for a page, since the amount of compressed data sent is not
        // tied to a page's end.
        if (!compressed)
            QTRY_VERIFY(log.lines.contains("loaded Synthetic report 0"));
        report->setDisplayed(true);
        // Hiding a report that has no print job ends it: it leaves the manager, tells its source
        // to close and drops the connection.
        report->setDisplayed(false);
        QTRY_VERIFY(report.isNull());
        QVERIFY(m->getReports().isEmpty());
        QTRY_COMPARE(peer.bytesAvailable(), qint64(6));
        QCOMPARE(peer.readAll(), QByteArray("CLOSE\n"));
        QTRY_COMPARE(peer.state(), QAbstractSocket::UnconnectedState);
        // Only the start is compared, because the title may not have been read yet in the
        // compressed row.
        QVERIFY(log.lines.last().startsWith("deleting "));
    }

    void fileOpenedSynchronously()
    {
        QTemporaryDir dir;
        const QString name = writeFile(dir, "monthly.svg", ReportStreams::generate(options(2)));
        RWReportManager* m = RWReportManager::getInstance();
        ManagerLog log(m);
        QString error;
        // With true the whole file is read within the call, so the log is complete without the
        // event loop having run.
        QVERIFY(m->loadReport(name, error, true));
        // every signal before the call returns
        QCOMPARE(log.lines, (QStringList{"loaded Synthetic report 0", "printable Synthetic report 0 0",
                                         "loaded Synthetic report 1", "printable Synthetic report 1 0",
                                         "completed Synthetic report"}));
        QCOMPARE(m->getReports().first()->getSystemId(), name);
    }

    void fileTitleIsItsBaseName()
    {
        QTemporaryDir dir;
        ReportStreams::Options o = options(1);
        // With no title in the stream the file name supplies one, cut at its first dot:
        // monthly.sales.svg becomes "monthly".
        o.title = "";
        const QString name = writeFile(dir, "monthly.sales.svg", ReportStreams::generate(o));
        RWReportManager* m = RWReportManager::getInstance();
        QString error;
        QVERIFY(m->loadReport(name, error, true));
        QCOMPARE(m->getReports().first()->getTitle(), QStringLiteral("monthly"));
    }

    void fileInChunks()
    {
        QTemporaryDir dir;
        const QString name = writeFile(dir, "r.svgz", ReportStreams::compress(ReportStreams::generate(options(2))));
        RWReportManager* m = RWReportManager::getInstance();
        ManagerLog log(m);
        QString error;
        QVERIFY(m->loadReport(name, error, false));
        // With false the call only starts the loading, and the signals follow from the event loop.
        QVERIFY(log.lines.isEmpty());
        QTRY_VERIFY(log.lines.contains("completed Synthetic report"));
        // Two lines for each of the two pages and one for the end.
        QCOMPARE(log.lines.size(), 5);
    }

    void missingFile()
    {
        RWReportManager* m = RWReportManager::getInstance();
        QString error;
        QVERIFY(!m->loadReport("/nonexistent/r.svg", error, false));
        // The last part is the system's own text for the error. No report is left behind after the
        // failure.
        QCOMPARE(error, QStringLiteral("Cannot open file \"/nonexistent/r.svg\" for reading, error: No such file or directory"));
        QVERIFY(m->getReports().isEmpty());
    }

    // The sizes lie around the chunk limit. An empty file finishes without announcing data, a file
    // of exactly one chunk has no empty chunk after it, and one byte more gives a second chunk of
    // 1.
    void signallingFileChunks_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QList<qint64>>("chunks");
        QTest::newRow("empty") << qint64(0) << QList<qint64>();
        QTest::newRow("one chunk") << qint64(RWSignallingFile::ChunkSize) << QList<qint64>{RWSignallingFile::ChunkSize};
        QTest::newRow("one byte more") << qint64(RWSignallingFile::ChunkSize + 1) << QList<qint64>{RWSignallingFile::ChunkSize, 1};
    }
    void signallingFileChunks()
    {
        QFETCH(qint64, size);
        QFETCH(QList<qint64>, chunks);
        QTemporaryDir dir;
        const QString name = writeFile(dir, "f", QByteArray(int(size), 'x'));
        RWSignallingFile file(name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Opening makes nothing available yet; data is released chunk by chunk from the event
        // loop.
        QCOMPARE(file.bytesAvailable(), qint64(0));
        QList<qint64> seen;
        bool finished = false;
        connect(&file, &QIODevice::readyRead, [&] {
            // Noted before reading, so it is the size of the chunk. The loop then drains it, so
            // that the next value does not include a rest of this one.
            seen << file.bytesAvailable();
            QByteArray buffer(8192, Qt::Uninitialized);
            while (file.read(buffer.data(), buffer.size()) > 0) {
            }
        });
        connect(&file, &QIODevice::readChannelFinished, [&] { finished = true; });
        QTRY_VERIFY(finished);
        QCOMPARE(seen, chunks);
    }

    void reportFromProcess()
    {
        QTemporaryDir dir;
        const QString name = writeFile(dir, "r.svg", ReportStreams::generate(options(2)));
        RWReportManager* m = RWReportManager::getInstance();
        ManagerLog log(m);
        // The quotes keep a path with blanks together as one argument. The command line as given
        // becomes the report's system id.
        m->loadReportFromProcess("cat \"" + name + "\"");
        QTRY_VERIFY(log.lines.contains("completed Synthetic report"));
        QCOMPARE(m->getReports().first()->getSystemId(), "cat \"" + name + "\"");
    }

    void commandThatCannotStart()
    {
        RWReportManager* m = RWReportManager::getInstance();
        ManagerLog log(m);
        // The call itself reports no failure. A command that does not start looks like a stream
        // that ends at once, so the report aborts with the usual message for a premature end.
        m->loadReportFromProcess("/nonexistent/command");
        QTRY_COMPARE(log.lines.size(), 1);
        QVERIFY(log.lines.first().endsWith("Premature end of file"));
    }

    void endlessCommandIsStopped()
    {
        RWSvgRenderer::setMaximumStreamSize(200000);
        RWReportManager* m = RWReportManager::getInstance();
        ManagerLog log(m);
        // This command repeats the tag without end, so the stream never closes and the size limit
        // has to stop it.
        m->loadReportFromProcess("yes <svg>");
        QTRY_COMPARE(log.lines.size(), 1);
        QVERIFY(log.lines.first().endsWith("The report stream exceeds the limit of 200000 bytes"));
        // The aborted report stays in the manager's list, so it can still be asked here.
        QVERIFY(!m->getReports().first()->isLoading());
    }

    void deletingTheManagerDeletesItsReports()
    {
        QTemporaryDir dir;
        const QString name = writeFile(dir, "r.svg", ReportStreams::generate(options(1)));
        RWReportManager* m = RWReportManager::getInstance();
        QString error;
        QVERIFY(m->loadReport(name, error, true));
        QPointer<RWReport> report = m->getReports().first();
        // Watches the manager, which has to pass on the deletion of its reports while it is being
        // destroyed itself.
        QSignalSpy deleting(m, &RWReportManager::deleting);
        RWReportManager::deleteInstance();
        // The reports are deleted inside deleteInstance, so there is nothing to wait for.
        QVERIFY(report.isNull());
        QCOMPARE(deleting.size(), 1);
        // The next call makes a new manager with no reports, which cleanup deletes again.
        QVERIFY(RWReportManager::getInstance() != nullptr);
        QVERIFY(RWReportManager::getInstance()->getReports().isEmpty());
    }
};

ZEL_TEST(TestRWReportManager);

} // namespace rwreportmanager

#include "tst_rwreportmanager.moc"
