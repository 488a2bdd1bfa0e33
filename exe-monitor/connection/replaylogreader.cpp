/*
 * Turns a protocol log into replay steps in two passes over the same stream. The first pass looks
 * for the version or a named encoding; the second decodes the lines accordingly, maps recorded
 * connection ids to live ones and appends the steps in file order. Alongside, it counts the
 * client's event batches per connection and sums up the replay's length.
 */
#include "exe-monitor/connection/replaylogreader.h"

#include "controller/session/cfeaui.h"
#include "exe-monitor/connection/connection.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTextCodec>
#include <QTextStream>

#include <limits>

namespace {
const QString VersionPrefix = QStringLiteral("LOGVERSION=");
const QString NewConnection = QStringLiteral("NEW");
const QString EndOfConnection = QStringLiteral("end of connection");
const QString RuntimeType = QStringLiteral("KTB");
const QString FrontEndType = QStringLiteral("FE");
const QString EventBatch = QStringLiteral("event _om ");

int boundedDelay(qint64 delay)
{
    // For example, -5 becomes 0 and 5000000 becomes 3600000.
    return int(qBound<qint64>(0, delay, ReplayLogReader::MaxDelay));
}

// The codec of an encoding name as old runtimes wrote it.
QTextCodec* codecOf(const QString& encoding)
{
    const QString name = encoding.trimmed();
    // An unknown name gives a null codec, and load() then stays with UTF-8.
    return QTextCodec::codecForName(name == QLatin1String("8859-1") ? QByteArray("ISO-8859-1") : name.toLatin1());
}
}

int ReplayLogReader::newReplaySession()
{
    return (new CFEAui(Connection::createFromLog(nullptr)))->id();
}

bool ReplayLogReader::load(const QString& path, int replayTimeout, const ConnectionFactory& newConnection)
{
    m_steps.clear();
    m_total = 0;
    m_version = 1;
    m_error.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return false;
    }

    // The version, or for an old file the encoding its handshake named.
    QTextStream in(&file);
    in.setCodec("UTF-8");
    QString encoding;
    const QRegularExpression encodingLine(QStringLiteral("^[0-9]+:KTB:[0-9:]*meta.*encoding[ ]+[\"']([^\"']+)[\"']"));
    // The first hit of either kind ends the scan. A file with neither is read to its end here and
    // stays version 1 in UTF-8.
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(VersionPrefix)) {
            m_version = line.mid(VersionPrefix.size()).toInt();
            break;
        }
        const QRegularExpressionMatch match = encodingLine.match(line);
        if (match.hasMatch()) {
            encoding = match.captured(1);
            break;
        }
    }
    in.seek(0);
    if (m_version != 2 && !encoding.isEmpty() && encoding != QLatin1String("BIG5"))
        if (QTextCodec* codec = codecOf(encoding))
            in.setCodec(codec);

    const ConnectionFactory create = newConnection ? newConnection : ConnectionFactory(&ReplayLogReader::newReplaySession);
    QHash<int, int> liveIds;
    QHash<int, int> sentBatches;
    qint64 sum = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty())
            continue;
        // Such a line continues the message of the last step, whichever connection that belongs
        // to. Before the first step there is nothing to continue and it is dropped.
        if (line.startsWith(QLatin1String("om"))) {
            if (!m_steps.isEmpty())
                m_steps.last().text += QLatin1Char('\n') + line;
            continue;
        }
        const int idEnd = line.indexOf(QLatin1Char(':'));
        const int typeEnd = idEnd < 0 ? -1 : line.indexOf(QLatin1Char(':'), idEnd + 1);
        // Version 2 lines are id:type:delay:text, version 1 lines id:type:text. "3:KTB:250:meta x"
        // gives delay 250 and text "meta x" in version 2, but the text "250:meta x" in version 1,
        // where delayEnd equals typeEnd.
        const int delayEnd = m_version == 2 && typeEnd >= 0 ? line.indexOf(QLatin1Char(':'), typeEnd + 1) : typeEnd;
        const int recordedId = idEnd < 0 ? 0 : line.left(idEnd).toInt();
        const QString type = typeEnd < 0 ? QString() : line.mid(idEnd + 1, typeEnd - idEnd - 1);
        QString text = delayEnd < 0 ? QString() : line.mid(delayEnd + 1);
        int delay = boundedDelay(replayTimeout);
        // Version 1 records carry no delay, so keeping the recorded timing means one second per
        // step there.
        if (replayTimeout == -1)
            delay = m_version == 2 && delayEnd >= 0
                        ? boundedDelay(line.mid(typeEnd + 1, delayEnd - typeEnd - 1).toLongLong())
                        : 1000;

        // A recorded id can be opened again after its end; it then gets another live connection
        // and its batch count starts afresh.
        if (!liveIds.contains(recordedId) && text == NewConnection) {
            liveIds.insert(recordedId, create());
            sentBatches.remove(recordedId);
            continue;
        }
        if (liveIds.contains(recordedId) && text == EndOfConnection) {
            m_steps.append({liveIds.take(recordedId), QStringLiteral("END"), delay, sentBatches.value(recordedId)});
            sum += 1;
            continue;
        }
        // A trailing backslash continues the record up to the next empty line, which is consumed
        // but not kept. This comes before the type checks so that the continuation lines of
        // records that are not replayed are not parsed as records themselves.
        if (line.endsWith(QLatin1Char('\\'))) {
            text += QLatin1Char('\n');
            while (!in.atEnd()) {
                const QString next = in.readLine();
                if (next.isEmpty())
                    break;
                text += next + QLatin1Char('\n');
            }
        }
        // The client's batches are only counted; the count goes into batchesBefore of the steps
        // that follow.
        if (liveIds.contains(recordedId) && type == FrontEndType && text.startsWith(EventBatch)) {
            ++sentBatches[recordedId];
            continue;
        }
        if (liveIds.contains(recordedId) && type == RuntimeType) {
            m_steps.append({liveIds.value(recordedId), text, delay, sentBatches.value(recordedId)});
            sum += m_version == 2 ? delay : 1;
        }
    }
    // In version 2, delays of 100 and 250 followed by an END, which adds 1, give 100 + 250 + 1 - 1
    // = 350. The sum is 64 bits wide because 597 one-hour delays already exceed an int.
    m_total = int(qMin<qint64>(sum - 1, std::numeric_limits<int>::max()));
    return true;
}
