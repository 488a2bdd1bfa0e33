#ifndef ZEL_PIXMAPDATA_H
#define ZEL_PIXMAPDATA_H

#include "view/tree/node.h"

#include <QDateTime>
#include <QMetaType>
#include <QUrl>

// One picture request of a node: what the image service keeps while the
// picture is on its way (host queues, downloads, runtime file transfer).
// Every record with a node, copies included, marks the node as waiting for
// a picture (its image-pending flag); the service clears the mark when the
// request is served or cancelled.
struct PixMapData {
    PixMapData();
    PixMapData(Shared<Node> const& node, QUrl const& url, bool cache, bool placeholder, bool background,
               int extensionIndex, QDateTime const& timeStamp);
    PixMapData(PixMapData const& other);
    PixMapData& operator=(PixMapData const& other) = default;

    Shared<Node> node;
    QUrl url;
    // The caches may be read and written for this request.
    bool cache = false;
    // A placeholder is shown while the request waits and when it fails.
    bool placeholder = false;
    // The picture is the node's background; passed on to its handlers.
    bool background = false;
    // Where a download's extension trials start.
    quint8 extensionIndex = 0;
    // Time stamp of the disk cache entry written on delivery.
    QDateTime timeStamp;

private:
    void markNode();
};

Q_DECLARE_METATYPE(PixMapData)

#endif
