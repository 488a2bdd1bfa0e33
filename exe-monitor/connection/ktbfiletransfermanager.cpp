/*
 * Fetches files from the runtime into the cache directory and hands their bytes on. getPicture
 * enters a transfer under its id and queues the request; the runtime's answers come in through
 * processFileTransfer, which takes the entry from header through data to end. The entry owns the
 * save file, and its file pointer doubles as the state: null means that no header has come yet. A
 * transfer ends with pictureReceived or transferFailed, or without a signal after cancelTransfer.
 * Outgoing bodies leave one per timer step, so the object needs a running event loop in its
 * thread.
 */
#include "exe-monitor/connection/ktbfiletransfermanager.h"

#include "exe-monitor/connection/filetransfermessage.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTimerEvent>

namespace {
// Keeps the name's last path element, without control characters, short
// enough for any file system once prefixed.
QString plainFileName(const QString& name)
{
    QString base = name;
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // "dir\logo.png" gives "logo.png"; a name that ends in a slash leaves nothing here and becomes
    // "file" below.
    base = base.section(QLatin1Char('/'), -1);
    QString clean;
    for (const QChar c : qAsConst(base))
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
            clean += c;
    // Cut from the left, so that the file extension survives.
    clean = clean.right(80);
    return clean.isEmpty() ? QStringLiteral("file") : clean;
}
}

KTBFileTransferManager::KTBFileTransferManager(int connectionId, const QString& cacheLocation, QObject* parent)
    : QObject(parent)
    , m_connectionId(connectionId)
    , m_cacheLocation(cacheLocation)
{
}

KTBFileTransferManager::~KTBFileTransferManager()
{
    for (Transfer& transfer : m_transfers)
        delete transfer.file; // an uncommitted save file leaves nothing behind
}

QString KTBFileTransferManager::cachePath(qint32 id, const QString& name) const
{
    // Connection 3, transfer 7 and "logo.png" give "3_7_logo.png", which keeps equal names of
    // different transfers apart. The name is filled in last, so a "%1" inside it is not taken for
    // a placeholder.
    return QDir(m_cacheLocation).filePath(QStringLiteral("%1_%2_%3").arg(m_connectionId).arg(id).arg(plainFileName(name)));
}

void KTBFileTransferManager::getPicture(int id, const QString& name)
{
    // An id in use keeps its running transfer, and the second request is dropped without a signal.
    if (m_transfers.contains(id))
        return;
    Transfer transfer;
    transfer.name = name;
    m_transfers.insert(id, transfer);
    log(LogMessage::FileTransfer, QStringLiteral("File transfer %1: asking for \"%2\"").arg(id).arg(name));
    queue(FileTransferMessage::request(id, name));
}

void KTBFileTransferManager::cancelTransfer(int id)
{
    if (!m_transfers.contains(id))
        return;
    log(LogMessage::FileTransfer, QStringLiteral("File transfer %1: cancelled").arg(id));
    // Deleting the uncommitted save file discards what was received; before the header the pointer
    // is null and nothing is deleted. Data and End still under way for this id are ignored later,
    // as the entry is gone.
    delete m_transfers.take(id).file;
    queue(FileTransferMessage::cancel(id));
}

void KTBFileTransferManager::processFileTransfer(const QByteArray& body)
{
    FileTransferMessage message;
    // The sub-type and id of such a message cannot be relied on, so no transfer is touched.
    if (!FileTransferMessage::decode(body, message)) {
        log(LogMessage::Error, QStringLiteral("Malformed file-transfer message of %1 bytes ignored").arg(body.size()));
        return;
    }
    switch (message.kind) {
    case FileTransferMessage::Request:
        log(LogMessage::FileTransfer, QStringLiteral("File transfer %1: the runtime asked for \"%2\", which is not offered")
                                          .arg(message.id)
                                          .arg(message.text()));
        queue(FileTransferMessage::error(message.id, QStringLiteral("File not available")));
        break;
    case FileTransferMessage::Header:
        receiveHeader(message);
        break;
    case FileTransferMessage::Data:
        receiveData(message);
        break;
    case FileTransferMessage::End:
        receiveEnd(message);
        break;
    // The runtime has already given the transfer up, so abandon sends it no cancel, here and for
    // Cancel below.
    case FileTransferMessage::Error:
        if (m_transfers.contains(message.id))
            abandon(message.id, message.text(), false);
        break;
    case FileTransferMessage::Cancel:
        if (m_transfers.contains(message.id))
            abandon(message.id, QStringLiteral("Cancelled by the runtime"), false);
        break;
    }
}

void KTBFileTransferManager::receiveHeader(const FileTransferMessage& message)
{
    auto it = m_transfers.find(message.id);
    // A file that is already set shows that a header came before. A second one ends the transfer,
    // since the bytes received so far belong to the first.
    if (it == m_transfers.end() || it->file) {
        if (it == m_transfers.end()) {
            log(LogMessage::FileTransfer, QStringLiteral("File transfer %1: unrequested file \"%2\" refused")
                                              .arg(message.id)
                                              .arg(message.headerName()));
            // Tells the runtime to stop before it sends the file's data.
            queue(FileTransferMessage::cancel(message.id));
        } else {
            abandon(message.id, QStringLiteral("Second header of the transfer"), true);
        }
        return;
    }
    // A header without a name falls back on the name that was asked for.
    const QString name = message.headerName().isEmpty() ? it->name : message.headerName();
    QDir().mkpath(m_cacheLocation);
    auto* file = new QSaveFile(cachePath(message.id, name));
    // Stored before the file is opened, so that abandon finds and deletes it when opening fails.
    it->file = file;
    it->size = message.headerSize();
    if (!file->open(QIODevice::WriteOnly)) {
        abandon(message.id, QStringLiteral("Cannot write %1: %2").arg(file->fileName(), file->errorString()), true);
        return;
    }
    log(LogMessage::FileTransfer, QStringLiteral("File transfer %1: receiving \"%2\" (%3 bytes) into %4")
                                      .arg(message.id)
                                      .arg(name)
                                      .arg(it->size)
                                      .arg(file->fileName()));
}

void KTBFileTransferManager::receiveData(const FileTransferMessage& message)
{
    auto it = m_transfers.find(message.id);
    if (it == m_transfers.end())
        return; // a transfer given up a moment ago
    const quint64 chunk = quint64(message.payload.size());
    // The first check that fails ends the transfer. abandon removes the entry and leaves `it`
    // invalid, so nothing after the chain may use it. With 70,000 bytes announced, chunks of
    // 32,000, 32,000 and 6,000 pass, and one byte more is refused.
    if (!it->file)
        abandon(message.id, QStringLiteral("Data before the header"), true);
    else if (chunk > quint64(FileTransferMessage::MaxChunk))
        abandon(message.id, QStringLiteral("Chunk of %1 bytes, at most %2 allowed").arg(chunk).arg(FileTransferMessage::MaxChunk), true);
    else if (it->received + chunk > it->size)
        abandon(message.id, QStringLiteral("More data than the %1 bytes announced").arg(it->size), true);
    else if (it->file->write(message.payload) != qint64(chunk))
        abandon(message.id, QStringLiteral("Cannot write %1: %2").arg(it->file->fileName(), it->file->errorString()), true);
    else
        it->received += chunk;
}

void KTBFileTransferManager::receiveEnd(const FileTransferMessage& message)
{
    auto it = m_transfers.find(message.id);
    if (it == m_transfers.end())
        return;
    if (!it->file) {
        abandon(message.id, QStringLiteral("End before the header"), false);
        return;
    }
    // Too much data was already refused in receiveData, so a difference here means that bytes are
    // missing.
    if (it->received != it->size) {
        abandon(message.id, QStringLiteral("File ends after %1 of %2 bytes").arg(it->received).arg(it->size), false);
        return;
    }
    QSaveFile* file = it->file;
    // Until the commit the data sits in a temporary file, so no half-written file appears under
    // the final name.
    if (!file->commit()) {
        abandon(message.id, QStringLiteral("Cannot write %1: %2").arg(file->fileName(), file->errorString()), false);
        return;
    }
    const QString path = file->fileName();
    delete file;
    // Removed before the signals below, so a slot that runs at once finds the id free for a new
    // transfer. A read failure therefore emits transferFailed directly instead of going through
    // abandon.
    m_transfers.erase(it);
    QFile result(path);
    if (!result.open(QIODevice::ReadOnly)) {
        log(LogMessage::Error, QStringLiteral("File transfer %1: cannot read %2").arg(message.id).arg(path));
        emit transferFailed(message.id, result.errorString());
        return;
    }
    log(LogMessage::FileTransfer, QStringLiteral("File transfer %1: complete").arg(message.id));
    emit pictureReceived(message.id, result.readAll());
}

// Common end of a failed transfer: the entry and its partial file go first and the signal comes
// last, when the id is free again. cancelRuntime is set where the runtime may still be sending.
void KTBFileTransferManager::abandon(qint32 id, const QString& reason, bool cancelRuntime)
{
    log(LogMessage::Error, QStringLiteral("File transfer %1 failed: %2").arg(id).arg(reason));
    delete m_transfers.take(id).file;
    if (cancelRuntime)
        queue(FileTransferMessage::cancel(id));
    emit transferFailed(id, reason);
}

void KTBFileTransferManager::queue(const QByteArray& body)
{
    // Nothing is sent from here: the body waits its turn, so a request leaves before a cancel
    // queued after it.
    m_outgoing.append(body);
    if (!m_stepTimer)
        m_stepTimer = startStep();
}

// A coarse timer may fire early; slow steps promise the full half second.
int KTBFileTransferManager::startStep()
{
    // A zero timer fires as soon as the event loop has dealt with its pending events, so a long
    // queue does not hold up other work of the thread. Slow steps let out at most two messages a
    // second.
    return m_slowSteps ? startTimer(500, Qt::PreciseTimer) : startTimer(0);
}

void KTBFileTransferManager::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_stepTimer) {
        QObject::timerEvent(event);
        return;
    }
    // Each step takes the pace in force when it starts.
    killTimer(m_stepTimer);
    // Zero means that no step is pending; without the reset, queue would not start a timer again
    // once the queue has run empty.
    m_stepTimer = 0;
    if (!m_outgoing.isEmpty())
        emit sendMessage(m_outgoing.takeFirst());
    if (!m_outgoing.isEmpty())
        m_stepTimer = startStep();
}

void KTBFileTransferManager::log(LogMessage::MessageType type, const QString& text)
{
    emit writeLog(type, type == LogMessage::Error ? LogMessage::Important : LogMessage::Detail, text);
}

#include "moc_ktbfiletransfermanager.cpp"
