/*
 * Sets up a client connected to a scripted runtime, for tests that exchange picture files with it.
 * The constructor redirects the picture folders, shakes hands and sends the root node; a test then
 * checks ready() before it adds nodes, reads the client's file-transfer messages and answers them
 * with files.
 */
#ifndef ZEL_TEST_PICTURESESSION_H
#define ZEL_TEST_PICTURESESSION_H

#include "controller/session/cfeaui.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/connectionsettings.h"
#include "exe-monitor/foundation/utilities.h"
#include "tests/support/filetransferframes.h"
#include "tests/support/picturenode.h"
#include "tests/support/scriptedruntime.h"

#include <QPair>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QtEndian>

// A session past its handshake with an interface root whose picture nodes
// the test adds; its pictures are looked for in an empty folder.
struct PictureSession {
    // Members are destroyed in reverse order, so the folder outlasts the runtime and the listener
    // that the runtime refers to.
    QTemporaryDir folder;
    TestListener listener;
    ScriptedRuntime runtime{listener};
    View* view = nullptr;

    PictureSession()
    {
        ConnectionSettings::setFileTransferCacheLocation(folder.filePath(QStringLiteral("ftcache")));
        ConnectionSettings::setImagesPath(folder.filePath(QStringLiteral("images")));
        ConnectionSettings::setDefaultImagesPath(folder.filePath(QStringLiteral("default")));
        // The pixmap cache is shared by the whole process; a picture left by an earlier test could
        // otherwise be found without a request.
        QPixmapCache::clear();
        // After a failed handshake view stays null, which ready() reports as false.
        if (!runtime.handshake(Utilities::getFEID()).startsWith("meta Client{"))
            return;
        runtime.sendMessage(1, "om 1{{an -1 UserInterface 0{{name \"app\"}}{}}}");
        // The order is handled asynchronously, so the root node has to be awaited before the view
        // is taken.
        waitFor([&] { return runtime.client.session() && runtime.client.session()->getView()->getNode(0); });
        if (runtime.client.session())
            view = runtime.client.session()->getView();
    }
    ~PictureSession()
    {
        // The client is given time to go away while the folder and listener still exist.
        runtime.socket.disconnectFromHost();
        waitFor([&] { return runtime.client.isFreed(); });
    }
    bool ready() const { return view && view->getNode(0); }
    // Needs ready(), as the new node's parent is the root node 0.
    PictureNode* node(int id) { return new PictureNode(view, view->getNode(0), id); }

    // The next file-transfer message of the client; kind 0 on time-out.
    QPair<int, qint32> next(QByteArray* payload = nullptr, int timeout = 5000)
    {
        quint8 type = 0;
        QByteArray body;
        // A message of another type or a body under five bytes also gives kind 0; it has been read
        // by then, and payload is left untouched.
        if (!runtime.readMessage(type, body, timeout) || type != 5 || body.size() < 5)
            return {0, 0};
        if (payload)
            *payload = body.mid(5);
        // The body is one byte of kind, a big-endian 32-bit id, then the payload: the bytes 1, 0,
        // 0, 0, 7 give {1, 7}.
        return {int(quint8(body.at(0))), qFromBigEndian<qint32>(body.constData() + 1)};
    }
    void sendFile(qint32 id, QByteArray const& content)
    {
        for (QByteArray const& message : FileTransferFrames::ftFile(id, content, "pic.png"))
            runtime.sendMessage(5, message);
    }
};
#endif
