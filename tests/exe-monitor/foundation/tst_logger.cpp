/*
 * Writes records through a logger into files of a temporary folder and compares the bytes read
 * back. A log begins with a version header, followed by records of the form number, type name,
 * interval in milliseconds and text, separated by colons. The tests cover that layout, the clock
 * behind the interval, switching to a new log, appending, and the cases in which no file may
 * appear. The test object shares one folder among its tests, so each test uses its own file names.
 */
#include "exe-monitor/foundation/logger.h"
#include "tests/common/recordingsink.h"
#include "tests/common/testrunner.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace logger {

// Gives an empty array both for an empty file and for one that cannot be opened, so a missing log
// shows up as a failed comparison.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Records after the header, split at line feeds.
QList<QByteArray> recordLines(const QString& path)
{
    // The line feed at the end leaves an empty last piece, which goes first; then the header goes.
    // "LOGVERSION=2\n1:COMMENT:0:one\n" splits into three pieces and leaves one record. A text
    // containing line feeds would count as several.
    QList<QByteArray> lines = readAll(path).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (!lines.isEmpty())
        lines.removeFirst();
    return lines;
}

// Takes the third colon-separated field: "1:COMMENT:0:one" gives 0. A line without that field also
// gives 0.
int intervalOf(const QByteArray& line)
{
    return line.split(':').value(2).toInt();
}

class TestLogger : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_Dir;
    QString path(const char* name) const { return m_Dir.filePath(QLatin1String(name)); }

private slots:
    void recordFormat_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("comment") << int(LogMessage::Comment) << QStringLiteral("hi") << QByteArray("7:COMMENT:0:hi\n");
        QTest::newRow("front end") << int(LogMessage::FrontEnd) << QStringLiteral("event") << QByteArray("7:FE:0:event\n");
        QTest::newRow("error") << int(LogMessage::Error) << QStringLiteral("x") << QByteArray("7:ERROR:0:x\n");
        QTest::newRow("shortcut") << int(LogMessage::Shortcut) << QStringLiteral("s") << QByteArray("7:SHORTCUT:0:s\n");
        // Types without a name of their own leave the name field empty but keep both colons, so
        // the interval stays the third field.
        for (int unnamed : {16, 64, 128, 256, 512, 3})
            QTest::newRow(qPrintable(QStringLiteral("unnamed %1").arg(unnamed)))
                << unnamed << QStringLiteral("t") << QByteArray("7::0:t\n");
        QTest::newRow("colons, line feeds and %1 kept") << int(LogMessage::Comment)
            << QStringLiteral("a:b\nc %1 %2") << QByteArray("7:COMMENT:0:a:b\nc %1 %2\n");
        // The expected literal is split before the "e" because a hexadecimal escape takes in every
        // hex digit that follows; unsplit, \x9f would swallow the letter.
        QTest::newRow("utf-8") << int(LogMessage::Comment) << QStringLiteral("Gr\u00fc\u00dfe \u20ac")
                               << QByteArray("7:COMMENT:0:Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac\n");
    }
    void recordFormat()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        // The row's tag serves as the file name. Since loggers append, a name shared between rows
        // would mix their records.
        const QString file = path(QTest::currentDataTag());
        {
            // The inner scope ends the logger's life before the file is read. The expected
            // interval is 0 because the record follows the start of the log at once.
            Logger logger(Logger::Text, file);
            logger.writeMessage(LogMessage::MessageType(type), LogMessage::Trace, QStringLiteral("7"), text);
        }
        QCOMPARE(readAll(file), QByteArray("LOGVERSION=2\n") + expected);
    }

    // Runtime texts are paced by the time since the previous runtime text;
    // every other record by the time since the last runtime text. Each
    // write's moment is taken before and after it, so a busy machine that
    // delays a write widens the bounds instead of failing the test.
    void intervalClock()
    {
        const QString file = path("clock.log");
        QElapsedTimer t;
        t.start();
        Logger logger(Logger::Text, file);
        struct Span {
            qint64 before, after;
        };
        QList<Span> spans;
        // Waits until the given moment on the test's own timer, writes one record and keeps the
        // times just before and after the write.
        auto at = [&](int ms, LogMessage::MessageType type) {
            while (t.elapsed() < ms)
                QTest::qSleep(5);
            const qint64 before = t.elapsed();
            logger.writeMessage(type, LogMessage::Important, QStringLiteral("1"), QStringLiteral("x"));
            spans.append({before, t.elapsed()});
        };
        at(0, LogMessage::Comment);
        at(100, LogMessage::Runtime);
        at(200, LogMessage::FrontEnd);
        at(300, LogMessage::Runtime);
        at(350, LogMessage::FrontEnd);

        const QList<QByteArray> lines = recordLines(file);
        QCOMPARE(lines.size(), 5);
        // Where each record's clock started: the log's start, or a runtime text.
        const Span start{0, spans.at(0).after};
        // Nominal intervals are 0, 100, 100, 200 and 50 ms. The fourth record tells the rule
        // apart: it counts from the runtime text at 100, not from the front-end record at 200,
        // which would give 100.
        const Span from[] = {start, start, spans.at(1), spans.at(1), spans.at(3)};
        for (int i = 0; i < 5; ++i) {
            const qint64 interval = intervalOf(lines.at(i));
            // The shortest possible interval runs from the end of the earlier span to the
            // beginning of this one, the longest the other way round. The extra millisecond on
            // each side allows for two clocks rounding to whole milliseconds. With spans 100-101
            // and 300-301 the bounds are 198 and 202.
            const qint64 least = spans.at(i).before - from[i].after - 1;
            const qint64 most = spans.at(i).after - from[i].before + 1;
            QVERIFY2(interval >= least && interval <= most,
                     qPrintable(QStringLiteral("record %1: %2 ms, not within %3-%4").arg(i).arg(interval).arg(least).arg(most)));
        }
    }

    void newLogStartsAFreshFileAndClock()
    {
        const QString first = path("first.log");
        const QString second = path("second.log");
        Logger logger(Logger::Text, first);
        logger.writeMessage(LogMessage::Comment, LogMessage::Important, QStringLiteral("1"), QStringLiteral("one"));
        QTest::qSleep(60);
        logger.newLog(second);
        logger.writeMessage(LogMessage::Runtime, LogMessage::Important, QStringLiteral("1"), QStringLiteral("two"));

        QCOMPARE(readAll(first), QByteArray("LOGVERSION=2\n1:COMMENT:0:one\n"));
        // Thirteen bytes are the header with its line feed; the rest is left out because the
        // interval in the record varies.
        QCOMPARE(readAll(second).left(13), QByteArray("LOGVERSION=2\n"));
        // The pause of 60 ms lies before newLog, so an interval under 30 shows that the clock
        // started again with the second log.
        QVERIFY(intervalOf(recordLines(second).value(0)) < 30);
    }

    void existingFileIsAppendedTo()
    {
        const QString file = path("existing.log");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old\n");
        }
        Logger logger(Logger::Text, file);
        // Read while the logger still exists and before any record is written: the header must
        // reach the file on construction, after the old content.
        QCOMPARE(readAll(file), QByteArray("old\nLOGVERSION=2\n"));
    }

    void otherLoggerTypeWritesNothing()
    {
        const QString file = path("none.log");
        // Any type other than Text is meant here; neither constructing the logger nor writing to
        // it may create the file.
        Logger logger(Logger::LoggerType(1), file);
        logger.writeMessage(LogMessage::Comment, LogMessage::Important, QStringLiteral("1"), QStringLiteral("x"));
        QVERIFY(!QFile::exists(file));
    }

    void unopenableFileIsReportedNotWritten()
    {
        // The sink and its spy exist before the logger, so a report made during construction is
        // counted too.
        RecordingSink sink;
        QSignalSpy spy(&sink, &RecordingSink::logWritten);
        // Opening a file for writing does not create its parent folder, so this path cannot be
        // opened.
        const QString file = path("missing-folder/x.log");
        Logger logger(Logger::Text, file);
        logger.writeMessage(LogMessage::Comment, LogMessage::Important, QStringLiteral("1"), QStringLiteral("x"));
        QVERIFY(!QFile::exists(file));
        // One report covers both the construction and the write that follows. Its first argument
        // is the message type and its third the text, which must name the path.
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), int(LogMessage::Error));
        QVERIFY(spy.at(0).at(2).toString().contains(file));
    }
};

ZEL_TEST(TestLogger);

} // namespace logger

#include "tst_logger.moc"
