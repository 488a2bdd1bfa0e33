#ifndef ZEL_PICTURETRANSFER_H
#define ZEL_PICTURETRANSFER_H

#include "view/tree/node.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

// A picture the session's image service asks of the runtime by file
// transfer. The answer comes back through one of the three deliveries, in
// the GUI thread, while `context` exists: SVG data, an animation, or other
// picture data (no bytes when the runtime could not send the file).
struct FTPictureRequest {
    Shared<Node> node;
    QString name;
    bool background = false;
    QPointer<QObject> context;
    std::function<void(const QByteArray&)> deliverSVG;
    std::function<void(const QByteArray&)> deliverMovie;
    std::function<void(const QByteArray&)> deliverPixmap;
};

// The connection's image-transfer manager as the session sees it (GUI thread).
class PictureTransfer {
public:
    virtual void getPicture(FTPictureRequest const& request) = 0;
    // Drops the node's waiting requests: those with the same background flag,
    // or all of them when the node is deleted.
    virtual void stopFTPicture(Shared<Node> const& node, bool nodeDeleted, bool background) = 0;
    // Files asked of the runtime and picture requests waiting for them.
    virtual int numFileTransfers() const = 0;
    virtual int numImageTransfers() const = 0;
    // While set, the messages of the transfers leave the back end 500 ms
    // apart instead of at once, so that a test can watch a transfer run.
    virtual void setSlowSteps(bool slow) = 0;

protected:
    ~PictureTransfer() = default;
};

#endif
