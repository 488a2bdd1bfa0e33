#ifndef ZEL_KTBFILETRANSFERMANAGER_H
#define ZEL_KTBFILETRANSFERMANAGER_H

#include "exe-monitor/foundation/logmessage.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class QSaveFile;
struct FileTransferMessage;

// The file transfers of one connection with its runtime, in the back-end
// thread: it asks the runtime for files, writes what arrives into the
// file-transfer cache and reports each transfer's end. Messages for the
// runtime leave one per step of a 0 ms timer, so that a burst of requests
// does not hold up the connection's other traffic; 500 ms apart while a test
// asks for slow steps.
//
// The client serves no files of its own: a request of the runtime is
// answered with an error, and a file the client did not ask for is cancelled.
class KTBFileTransferManager : public QObject {
    Q_OBJECT
public:
    KTBFileTransferManager(int connectionId, const QString& cacheLocation, QObject* parent = nullptr);
    ~KTBFileTransferManager() override;

    // The cache file for a transfer: the runtime's name reduced to a plain
    // file name, prefixed with the connection and request ids.
    QString cachePath(qint32 id, const QString& name) const;

public slots:
    // Asks the runtime for the picture file `name` (id < 0).
    void getPicture(int id, const QString& name);
    // Gives up a transfer; the runtime is told to stop sending.
    void cancelTransfer(int id);
    // One type-5 message of the runtime.
    void processFileTransfer(const QByteArray& body);
    // From the next step on.
    void setSlowSteps(bool slow) { m_slowSteps = slow; }

signals:
    // One type-5 message body for the runtime.
    void sendMessage(const QByteArray& body);
    void pictureReceived(int id, const QByteArray& data);
    void transferFailed(int id, const QString& reason);
    void writeLog(LogMessage::MessageType type, LogMessage::MessageLevel level, const QString& text);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    struct Transfer {
        QString name;
        QSaveFile* file = nullptr; // from the header on
        quint64 size = 0;
        quint64 received = 0;
    };

    void receiveHeader(const FileTransferMessage& message);
    void receiveData(const FileTransferMessage& message);
    void receiveEnd(const FileTransferMessage& message);
    // Ends a transfer without a file; tells the runtime when asked to.
    void abandon(qint32 id, const QString& reason, bool cancelRuntime);
    void queue(const QByteArray& body);
    int startStep();
    void log(LogMessage::MessageType type, const QString& text);

    int m_connectionId;
    QString m_cacheLocation;
    QHash<qint32, Transfer> m_transfers;
    QList<QByteArray> m_outgoing;
    int m_stepTimer = 0;
    bool m_slowSteps = false;
};

#endif
