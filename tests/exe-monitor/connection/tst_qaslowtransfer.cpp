// A test program slows the runtime's file transfers down through the "qa"
// module: a real session over a loopback socket, its back-end thread's
// file-transfer manager and the requests as the runtime receives them.
#include "controller/session/cfeaui.h"
#include "controller/session/view.h"
#include "exe-monitor/connection/ktbfiletransfermanager.h"
#include "exe-monitor/connection/runtimestreamworker.h"
#include "exe-monitor/foundation/connectionsettings.h"
#include "exe-monitor/foundation/utilities.h"
#include "tests/common/testrunner.h"
#include "tests/support/filetransferframes.h"
#include "tests/support/picturenode.h"
#include "tests/support/picturesession.h"
#include "tests/support/scriptedruntime.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QPixmapCache>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace qaslowtransfer {

// A session past its handshake whose pictures come only by file transfer.
struct TransferSession : PictureSession {
    int order = 1;

    // Calls qa.setSlowDownFT and answers the event batch that carries the
    // answer; the client then waits for an order, which follows.
    QByteArray setSlowDownFT(QByteArray const& flag)
    {
        int const id = 1000 + 10 * order;
        runtime.sendMessage(1, "om " + QByteArray::number(++order) + "{{an 0 FunctionCall " + QByteArray::number(id)
                                   + "{{moduleName \"qa\"}{name \"setSlowDownFT\"}{paramCount \"1\"}}"
                                     "{{FunctionCallParameter "
                                   + QByteArray::number(id + 1) + "{{dataType \"STRING\"}{isNull \"0\"}{value \""
                                   + flag + "\"}}{}}}}}");
        quint8 type = 0;
        QByteArray body;
        if (!runtime.readMessage(type, body) || type != 1)
            return QByteArray();
        runtime.sendMessage(1, "om " + QByteArray::number(++order) + "{}");
        return body;
    }

    // When each file request left the file-transfer manager, in ms since
    // the pictures were asked for: stamped in the back-end thread as the
    // manager hands the request to the stream, where its pace is made.
    QList<qint64> requestTimes(QStringList const& names)
    {
        auto* worker = qobject_cast<RuntimeStreamWorker*>(runtime.client.backEnd.data());
        KTBFileTransferManager* files = worker ? worker->fileTransferManager() : nullptr;
        if (!files)
            return {};
        QMutex mutex;
        QList<qint64> times;
        QElapsedTimer clock;
        clock.start();
        QMetaObject::Connection const stamp = QObject::connect(
            files, &KTBFileTransferManager::sendMessage, files,
            [&](QByteArray const& body) {
                if (!body.isEmpty() && quint8(body.at(0)) == FileTransferFrames::Request) {
                    QMutexLocker lock(&mutex);
                    times << clock.elapsed();
                }
            },
            Qt::DirectConnection);
        for (QString const& name : names)
            view->getPixmap(Shared<Node>(new PictureNode(view, view->getNode(0), ++nodeId)), name, false, true, false);
        int received = 0;
        waitFor([&] {
            quint8 type = 0;
            QByteArray body;
            while (runtime.readMessage(type, body, 0))
                received += type == 5 ? 1 : 0;
            return received >= names.size();
        });
        QObject::disconnect(stamp);
        QMutexLocker lock(&mutex);
        return times;
    }
    int nodeId = 10;
};

// An empty result of status 0, whatever the batch's number.
bool isEmptyResult(QByteArray const& batch)
{
    return batch.startsWith("event _om ") && batch.endsWith("{}{{ FunctionCallEvent 0 { { result \"0\"} } {} }}\n");
}

class TestQASlowTransfer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // While the bit is set the requests leave at least 500 ms apart; any
    // value but 1 clears it and they leave at once again.
    void requestsLeaveHalfASecondApart()
    {
        TransferSession s;
        QVERIFY(s.view);
        QVERIFY(isEmptyResult(s.setSlowDownFT("1")));
        QList<qint64> const slow = s.requestTimes({"a.png", "b.png", "c.png"});
        QCOMPARE(slow.size(), 3);
        QVERIFY2(slow.at(0) >= 400, QByteArray::number(slow.at(0)));
        QVERIFY2(slow.at(1) - slow.at(0) >= 500, QByteArray::number(slow.at(1) - slow.at(0)));
        QVERIFY2(slow.at(2) - slow.at(1) >= 500, QByteArray::number(slow.at(2) - slow.at(1)));

        QVERIFY(isEmptyResult(s.setSlowDownFT("2")));
        QList<qint64> const fast = s.requestTimes({"d.png", "e.png", "f.png"});
        QCOMPARE(fast.size(), 3);
        QVERIFY2(fast.at(2) < 300, QByteArray::number(fast.at(2)));
    }
};

ZEL_TEST(TestQASlowTransfer);

} // namespace qaslowtransfer

#include "tst_qaslowtransfer.moc"
