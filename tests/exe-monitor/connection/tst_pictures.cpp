// Pictures of a session from its real neighbours: the runtime's file
// transfer over a loopback socket, and downloads from nginx.
#include "controller/session/cfeaui.h"
#include "controller/images/pixmapfactory.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/connectionsettings.h"
#include "exe-monitor/foundation/utilities.h"
#include "tests/common/testrunner.h"
#include "tests/httpsupport/httpclient.h"
#include "tests/httpsupport/httpservers.h"
#include "tests/support/filetransferframes.h"
#include "tests/support/picturenode.h"
#include "tests/support/picturesession.h"
#include "tests/support/pngfixtures.h"
#include "tests/support/scriptedruntime.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmapCache>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>

namespace pictures {

using namespace FileTransferFrames;

// Every test builds its own PictureSession, and the session plays the runtime's side by hand.
// Since s.next() hands over a frame's type and request number, a test has to take earlier frames
// off before it can judge a later one.
class TestPictures : public QObject {
    Q_OBJECT
private slots:
    // Test mode moves the standard locations to separate test folders, so that a run does not
    // touch the user's own settings and cache.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Two nodes wait for one file of the runtime, both with the placeholder,
    // and both get the picture of the one transfer.
    void nodesShareOneTransfer()
    {
        PictureSession s;
        QVERIFY(s.ready());
        PictureNode* first = s.node(10);
        PictureNode* second = s.node(11);
        // The two calls differ only in the last argument, which comes back as the background flag
        // of the delivery; the check at the end reads it from the second node.
        s.view->getPixmap(Shared<Node>(first), QStringLiteral("pics/logo.png"), false, true, false);
        s.view->getPixmap(Shared<Node>(second), QStringLiteral("pics/logo.png"), false, true, true);
        QByteArray name;
        auto const request = s.next(&name);
        QCOMPARE(request.first, int(Request));
        QCOMPARE(name, QByteArray("pics/logo.png"));
        // A type of 0 says that no frame came within the short wait, so the second node caused no
        // request of its own.
        QCOMPARE(s.next(nullptr, 200).first, 0); // asked once
        // No byte of the file has been sent yet, so the first delivery can only be the
        // placeholder.
        QCOMPARE(first->deliveries.at(0).type, int(Node::PlaceholderPixmap));

        // The reply carries the number of the request. The sides 7 and 5 differ, so that a swap of
        // width and height would show.
        s.sendFile(request.second, PngFixtures::small(7, 5));
        QVERIFY(waitFor([&] { return !first->waiting() && !second->waiting(); }));
        for (PictureNode* node : {first, second}) {
            QCOMPARE(node->final().type, int(Node::FinalPixmap));
            QCOMPARE(node->final().pixmap.size(), QSize(7, 5));
            // A picture from the runtime is delivered under its name with "file:" in front, while
            // a downloaded one keeps its URL as the name.
            QCOMPARE(node->final().name, QStringLiteral("file:pics/logo.png"));
        }
        QVERIFY(second->final().background);
    }

    // The runtime cannot send the file: the nodes end with the failure
    // picture and may ask again.
    void errorEndsTheRequests()
    {
        PictureSession s;
        QVERIFY(s.ready());
        PictureNode* node = s.node(10);
        s.view->getPixmap(Shared<Node>(node), QStringLiteral("missing.png"), false, true, false);
        auto const request = s.next();
        QCOMPARE(request.first, int(Request));
        // Message type 5 carries the file-transfer bodies. The error names the request it answers
        // by its number, as a file would.
        s.runtime.sendMessage(5, ftBody(Error, request.second, "File not available"));
        QVERIFY(waitFor([&] { return !node->waiting(); }));
        QVERIFY(node->final().isDotDotDot());
        // The failure picture arrives as CachedPixmap, not FinalPixmap, and still ends the
        // waiting.
        QCOMPARE(node->final().type, int(Node::CachedPixmap));
        // Asking for the same name on the same node must send a new request: a failure is not kept
        // as the answer for that name.
        s.view->getPixmap(Shared<Node>(node), QStringLiteral("missing.png"), false, true, false);
        QCOMPARE(s.next().first, int(Request));
    }

    // The last node waiting for a file leaves the View: the transfer is
    // cancelled, and a file that still comes reaches nobody.
    void removedNodeCancelsTheTransfer()
    {
        PictureSession s;
        QVERIFY(s.ready());
        PictureNode* staying = s.node(10);
        PictureNode* leaving = s.node(11);
        s.view->getPixmap(Shared<Node>(staying), QStringLiteral("a.png"), false, false, false);
        s.view->getPixmap(Shared<Node>(leaving), QStringLiteral("b.png"), false, false, false);
        // Both requests are taken off before the node goes, so that the next frame can only be the
        // cancel. Their numbers tell the two transfers apart.
        auto const a = s.next();
        auto const b = s.next();
        QCOMPARE(a.first, int(Request));
        QCOMPARE(b.first, int(Request));
        Shared<Node>(leaving)->destroyNode();
        auto const cancel = s.next();
        QCOMPARE(cancel.first, int(Cancel));
        // The cancel must carry the number of b.png; with the number of a.png it would stop the
        // transfer that the other node still needs.
        QCOMPARE(cancel.second, b.second);
        QVERIFY(staying->waiting());
        s.sendFile(a.second, PngFixtures::small(2, 2));
        QVERIFY(waitFor([&] { return !staying->waiting(); }));
        QCOMPARE(staying->final().pixmap.size(), QSize(2, 2));
    }

    // A picture named without extension is found on nginx by the extension
    // trials, and two requests of the same URL share one download.
    void downloadFromNginx()
    {
        HttpServers servers;
        // Without a running nginx the test fails with the reason from missing(); it is not
        // skipped.
        if (!servers.startNginx())
            QFAIL(qPrintable(servers.missing()));
        QString const www = servers.folder() + QStringLiteral("/www/pics");
        QVERIFY(QDir().mkpath(www));
        QFile file(www + QStringLiteral("/logo.png"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(PngFixtures::small(9, 3));
        // Closing writes out the buffered bytes, so the server finds a complete picture at the
        // first request.
        file.close();
        // The server may run its workers as another user, who needs the read permission for
        // others.
        file.setPermissions(file.permissions() | QFileDevice::ReadOther);

        PictureSession s;
        QVERIFY(s.ready());
        PictureNode* first = s.node(10);
        PictureNode* second = s.node(11);
        QString const url = QStringLiteral("http://127.0.0.1:%1/pics/logo").arg(servers.nginxPort());
        s.view->getPixmap(Shared<Node>(first), url, false, true, false);
        s.view->getPixmap(Shared<Node>(second), url, false, false, false);
        // This is checked before the test waits in the event loop, so the one retriever is still
        // at work for both nodes.
        QCOMPARE(s.view->getPixMapFactory()->getRetrievers().size(), 1);
        QVERIFY(waitFor([&] { return !first->waiting() && !second->waiting(); }, 20000));
        for (PictureNode* node : {first, second}) {
            QCOMPARE(node->final().type, int(Node::FinalPixmap));
            QCOMPARE(node->final().pixmap.size(), QSize(9, 3));
            // The name stays the URL that was asked for, without the ".png" that the trials found.
            QCOMPARE(node->final().name, url);
        }
        QStringList const log = servers.nginxAccessLog();
        QStringList requests;
        // Split at single spaces and counted from 0, field 3 of an access line is the requested
        // path.
        for (QString const& line : log)
            requests << line.section(QLatin1Char(' '), 3, 3);
        // The bare name comes first, then the extensions in this order, and the trials stop at the
        // first hit. Each path appears once, which also shows that the second node started no
        // download.
        QCOMPARE(requests, QStringList({"/pics/logo", "/pics/logo.svg", "/pics/logo.SVG", "/pics/logo.png"}));
    }

    // A host where nothing listens ends every request of that host, the
    // queued ones too.
    void refusedHostEndsItsRequests()
    {
        setRetries(QString());
        PictureSession s;
        QVERIFY(s.ready());
        // The port was free a moment ago, so a connection to it is refused at once and the test
        // needs no network time-out.
        int const port = HttpServers::freePort();
        QList<PictureNode*> nodes;
        for (int i = 0; i < 3; ++i) {
            nodes << s.node(10 + i);
            s.view->getPixmap(Shared<Node>(nodes.last()),
                              QStringLiteral("http://127.0.0.1:%1/p%2.png").arg(port).arg(i), false, true, false);
        }
        // All three URLs name the same host. One of them in the queue means that two are already
        // under way, so the test covers both running and queued requests.
        QCOMPARE(s.view->getPixMapFactory()->getHosts().begin().value()->queue.size(), 1);
        auto const allServed = [&] {
            return std::none_of(nodes.begin(), nodes.end(), [](PictureNode* n) { return n->waiting(); });
        };
        QVERIFY(waitFor(allServed, 20000));
        for (PictureNode* node : nodes)
            QVERIFY(node->final().isDotDotDot());
        // The entry of a host goes with its last request; one left behind would show here.
        QVERIFY(s.view->getPixMapFactory()->getHosts().isEmpty());
    }
};

ZEL_TEST(TestPictures);

} // namespace pictures

#include "tst_pictures.moc"
