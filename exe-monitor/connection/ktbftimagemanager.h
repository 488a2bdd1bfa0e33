#ifndef ZEL_KTBFTIMAGEMANAGER_H
#define ZEL_KTBFTIMAGEMANAGER_H

#include "controller/images/picturetransfer.h"

#include <QList>
#include <QMap>
#include <QObject>

// The pictures a session waits for from the runtime, in the GUI thread. The
// requests for one file share one file-transfer request id (negative, so
// they never meet the runtime's own ids); the file-transfer manager of the
// back-end thread fetches the file and this manager hands it to every
// request still waiting for it.
class KTBFTImageManager : public QObject, public PictureTransfer {
    Q_OBJECT
public:
    explicit KTBFTImageManager(QObject* parent = nullptr);

    void getPicture(FTPictureRequest const& request) override;
    void stopFTPicture(Shared<Node> const& node, bool nodeDeleted, bool background) override;
    int numFileTransfers() const override { return m_waiting.size(); }
    int numImageTransfers() const override;
    // Reaches the file-transfer manager in its own thread.
    void setSlowSteps(bool slow) override { emit mustSetSlowSteps(slow); }

public slots:
    void pictureReceived(int id, const QByteArray& data);
    void transferFailed(int id, const QString& reason);

signals:
    void mustGetFTPicture(int id, const QString& name);
    void mustCancelFTPicture(int id);
    void mustSetSlowSteps(bool slow);

private:
    struct Waiting {
        QString name;
        QList<FTPictureRequest> requests;
    };

    QMap<int, Waiting> m_waiting;
    int m_lastId = 0;
};

#endif
