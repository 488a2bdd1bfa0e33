/*
 * Drives picture downloads against a scripted runtime, from the request of a node to the bytes in
 * its callback. PictureTransfer puts a Request on the wire; the test reads it with
 * FtSession::next, plays the runtime's part with send or sendFile under the same id, and then
 * checks what reached Deliveries and the cache folder. A session counts as usable only once
 * ready() holds, so the session tests assert that first. The last test needs no session and asks
 * KTBFileTransferManager directly how it turns a name into a cache path.
 */
#include "exe-monitor/foundation/connectionsettings.h"
#include "controller/session/cfeaui.h"
#include "exe-monitor/connection/connection.h"
#include "exe-monitor/connection/ktbfiletransfermanager.h"
#include "exe-monitor/foundation/logmessage.h"
#include "controller/images/picturetransfer.h"
#include "tests/support/scriptedruntime.h"
#include "tests/common/testrunner.h"
#include "exe-monitor/foundation/utilities.h"
#include "controller/session/view.h"

#include <QDir>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <QTest>
#include <QtEndian>

namespace filetransfer {

// The runtime's view of the file-transfer sub-protocol, kept apart from the
// client's own code.
struct Ft {
    // No sub-type has the value 0, so a default Ft can stand for "no message came".
    quint8 kind = 0;
    qint32 id = 0;
    QByteArray payload;

    // A body is one byte of kind, four bytes of big-endian id, then the payload: make(Cancel, -1)
    // gives 06 ff ff ff ff.
    static QByteArray make(quint8 kind, qint32 id, const QByteArray& payload = QByteArray())
    {
        QByteArray body(5, '\0');
        body[0] = char(kind);
        // The width written follows from the type of id; qint32 fills exactly bytes 1 to 4 of the
        // five reserved above.
        qToBigEndian(id, body.data() + 1);
        return body + payload;
    }
    // The size takes eight big-endian bytes and the name fills the rest, with neither length nor
    // terminator. A header for "p" is therefore 5 + 8 + 1 = 14 bytes long.
    static QByteArray header(qint32 id, quint64 size, const QByteArray& name)
    {
        QByteArray length(8, '\0');
        qToBigEndian(size, length.data());
        return make(2, id, length + name);
    }
};

// First byte of a file-transfer body. These numbers are part of the wire format, and header()
// above writes its 2 as a plain number, so the two must stay in step.
enum { Request = 1, Header = 2, Data = 3, End = 4, Error = 5, Cancel = 6 };

// Two frames of a one-pixel GIF: an animation.
QByteArray twoFrameGif()
{
    const QByteArray frame = QByteArray::fromHex("21f904000a0000002c0000000001000100000202440100");
    return QByteArray::fromHex("474946383961" "01000100" "800000" "000000ffffff") + frame + frame + "\x3b";
}

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, '\0');
    // The fixed seed gives the same bytes in every run, so the way the client classifies them
    // cannot change from one run to the next.
    QRandomGenerator generator(7);
    for (char& c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

// What the picture service got: one entry per delivery.
struct Deliveries : QObject {
    // Both lists grow together in add(): entry i of each belongs to the same delivery.
    QStringList kinds;
    QList<QByteArray> data;

    // All three callbacks are set, so the one that runs shows how the client classified the bytes.
    FTPictureRequest request(const Shared<Node>& node, const QString& name, bool background = false)
    {
        FTPictureRequest r;
        r.node = node;
        r.name = name;
        r.background = background;
        // The callbacks hold a bare pointer to this object. The context ties them to its lifetime,
        // which matters when a receiver is deleted while its request is pending.
        r.context = this;
        r.deliverSVG = [this](const QByteArray& bytes) { add("svg", bytes); };
        r.deliverMovie = [this](const QByteArray& bytes) { add("movie", bytes); };
        r.deliverPixmap = [this](const QByteArray& bytes) { add("pixmap", bytes); };
        return r;
    }
    void add(const QString& kind, const QByteArray& bytes)
    {
        kinds << kind;
        data << bytes;
    }
};

// A session past its handshake with an interface root (0) and a window (5),
// whose files land in a temporary cache, or in the default one.
struct FtSession {
    enum Cache { TemporaryCache, DefaultCache };

    // Members are destroyed in reverse order, so the folder outlives the runtime that may still
    // write to it. For the same reason the listener stands before the runtime, which is built on
    // it.
    QTemporaryDir folder;
    QString cache;
    TestListener listener;
    ScriptedRuntime runtime{listener};
    // Both pointers stay null if the handshake fails; ready() relies on that.
    View* view = nullptr;
    PictureTransfer* pictures = nullptr;

    explicit FtSession(Cache where = TemporaryCache)
    {
        // The location is a static setting that outlives the session. Each session sets it again,
        // otherwise a DefaultCache session would inherit the folder of an earlier test.
        ConnectionSettings::setFileTransferCacheLocation(
            where == TemporaryCache ? folder.filePath(QStringLiteral("cache/ftcache")) : QString());
        // Read back rather than remembered, so that the member also holds the real path when the
        // default is in use.
        cache = ConnectionSettings::fileTransferCacheLocation();
        // Leaving here only ends the constructor, not the test, which is why the test functions
        // have to check ready() themselves.
        if (!runtime.handshake(Utilities::getFEID()).startsWith("meta Client{"))
            return;
        runtime.sendMessage(1, "om 1{{an -1 UserInterface 0{{name \"app\"}}{{Window 5{{name \"w\"}}{}}}}}");
        // Sending does not mean that the client has handled the message. The window is the inner
        // node of the tree, so its presence shows that the tree has been built. The session can
        // still be null while waiting.
        waitFor([&] { return runtime.client.session() && runtime.client.session()->getView()->getNode(5); });
        view = runtime.client.session()->getView();
        pictures = runtime.client.session()->getTransport()->pictureTransfer();
    }
    // The client has to be freed while the runtime, the listener and the folder still exist; they
    // go only after this body has ended.
    ~FtSession()
    {
        runtime.socket.disconnectFromHost();
        waitFor([&] { return runtime.client.isFreed(); });
    }
    bool ready() const { return view && view->getNode(5) && pictures; }

    // The next file-transfer message of the client; kind 0 on time-out.
    Ft next(int timeout = 5000)
    {
        // Exactly one message is read. One of another type, or one with fewer than five bytes, is
        // consumed and also comes back as kind 0. The size test must precede the reads of byte 0
        // and bytes 1 to 4.
        Ft ft;
        quint8 type = 0;
        QByteArray body;
        if (runtime.readMessage(type, body, timeout) && type == 5 && body.size() >= 5) {
            ft.kind = quint8(body.at(0));
            ft.id = qFromBigEndian<qint32>(body.constData() + 1);
            ft.payload = body.mid(5);
        }
        return ft;
    }
    // The 5 is the outer message type that marks file transfer; the kind inside the body is a
    // separate number.
    void send(const QByteArray& body) { runtime.sendMessage(5, body); }
    // Sends Header, Data and End in that order. With the default chunk, 160123 bytes become six
    // Data messages, five full ones and one of 123 bytes; empty content sends none. A chunk above
    // 32000 deliberately breaks the client's limit.
    void sendFile(qint32 id, const QByteArray& name, const QByteArray& content, int chunk = 32000)
    {
        send(Ft::header(id, quint64(content.size()), name));
        for (int at = 0; at < content.size(); at += chunk)
            send(Ft::make(Data, id, content.mid(at, chunk)));
        send(Ft::make(End, id));
    }
    // Hidden files are included so that a leftover with a leading dot would be noticed too.
    QStringList cacheFiles() const { return QDir(cache).entryList(QDir::Files | QDir::Hidden); }
};

class TestFileTransfer : public QObject {
    Q_OBJECT
private slots:
    // Must come before any session, so that paths taken from QStandardPaths point to test
    // locations and not to the user's own folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // A picture several chunks long, asked for by two nodes: one request to
    // the runtime, one file in the cache, both nodes served.
    void pictureArrivesForEveryWaitingNode()
    {
        FtSession s;
        QVERIFY(s.ready());
        Deliveries got;
        s.pictures->getPicture(got.request(s.view->getNode(5), QStringLiteral("pics/logo.png")));
        s.pictures->getPicture(got.request(s.view->getNode(0), QStringLiteral("pics/logo.png"), true));
        // File transfers are counted per file and image transfers per waiting request, so the
        // shared name gives 1 and 2.
        QCOMPARE(s.pictures->numFileTransfers(), 1);
        QCOMPARE(s.pictures->numImageTransfers(), 2);

        const Ft request = s.next();
        QCOMPARE(int(request.kind), int(Request));
        // Transfers started by the client have negative ids; those the runtime starts further down
        // use positive ones, 17 and 18.
        QVERIFY(request.id < 0);
        QCOMPARE(request.payload, QByteArray("pics/logo.png"));
        QVERIFY(!s.next(200).kind); // asked once

        const QByteArray content = randomBytes(5 * 32000 + 123);
        // The header carries another name than the request did. The answer still finds its
        // transfer, because the id decides.
        s.sendFile(request.id, "../../escape/logo.png", content);
        QVERIFY(waitFor([&] { return got.kinds.size() == 2; }));
        QCOMPARE(got.kinds, QStringList({"pixmap", "pixmap"}));
        QCOMPARE(got.data.at(0), content);
        QCOMPARE(got.data.at(1), content);
        QCOMPARE(s.pictures->numFileTransfers(), 0);
        QCOMPARE(s.pictures->numImageTransfers(), 0);

        // The runtime's name stays inside the cache.
        const QString expected = QStringLiteral("%1_%2_logo.png").arg(s.runtime.client.id).arg(request.id);
        // A cache file is named after the client id, the transfer id and the last part of the
        // runtime's name, so equal names from different transfers do not collide.
        QCOMPARE(s.cacheFiles(), QStringList{expected});
        QFile file(QDir(s.cache).filePath(expected));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
        // The cache lies two levels down, in cache/ftcache. Taken literally, the name would end in
        // the outer folder; the next check covers a climb of only one level.
        QVERIFY(!QDir(s.folder.path()).exists(QStringLiteral("escape")));
        QVERIFY(!QDir(s.folder.filePath(QStringLiteral("cache"))).exists(QStringLiteral("escape")));
    }

    // Nobody names a cache folder: the file lands in the default one, which
    // is the folder that the monitor empties at start and at exit.
    void filesLandInTheFolderThatIsCleaned()
    {
        FtSession s(FtSession::DefaultCache);
        QVERIFY(s.ready());
        // Other runs may share the default folder: a name of this run's own.
        const QByteArray name = QUuid::createUuid().toByteArray(QUuid::Id128) + ".png";
        Deliveries got;
        s.pictures->getPicture(got.request(s.view->getNode(5), QString::fromLatin1(name)));
        const Ft request = s.next();
        QCOMPARE(int(request.kind), int(Request));
        s.sendFile(request.id, name, randomBytes(100));
        QVERIFY(waitFor([&] { return got.kinds.size() == 1; }));
        const QString file = QStringLiteral("%1_%2_%3").arg(s.runtime.client.id).arg(request.id).arg(QString::fromLatin1(name));
        QVERIFY2(QFile::exists(QDir(s.cache).filePath(file)), qPrintable(s.cacheFiles().join(QLatin1Char(' '))));
        ConnectionSettings::cleanFileTransferCache();
        // Only this run's file is looked for, since other runs may put files into the shared
        // folder at the same moment.
        QVERIFY(!QFile::exists(QDir(s.cache).filePath(file)));
    }

    // Each answer selects a branch of the test below. A failed transfer is reported as a pixmap
    // without bytes, so a waiting node gets exactly one delivery in either case.
    void answerOfTheRuntimeDecidesTheDelivery_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("delivered");  // the file's bytes, else no bytes
        // The client sends Cancel only where the runtime may still be sending. After Error, Cancel
        // or End the runtime has already finished, so even the short file needs no reply.
        QTest::addColumn<bool>("cancelled");  // the client told the runtime to stop
        QTest::newRow("svg") << "svg" << "svg" << true << false;
        QTest::newRow("animation") << "gif" << "movie" << true << false;
        QTest::newRow("error") << "error" << "pixmap" << false << false;
        QTest::newRow("runtime cancels") << "cancel" << "pixmap" << false << false;
        QTest::newRow("chunk over 32000 bytes") << "big chunk" << "pixmap" << false << true;
        QTest::newRow("more data than announced") << "too much" << "pixmap" << false << true;
        QTest::newRow("file ends short") << "short" << "pixmap" << false << false;
        QTest::newRow("data before the header") << "headless" << "pixmap" << false << true;
    }
    void answerOfTheRuntimeDecidesTheDelivery()
    {
        QFETCH(QString, answer);
        QFETCH(QString, kind);
        QFETCH(bool, delivered);
        QFETCH(bool, cancelled);
        FtSession s;
        QVERIFY(s.ready());
        Deliveries got;
        s.pictures->getPicture(got.request(s.view->getNode(5), QStringLiteral("p")));
        const Ft request = s.next();
        QCOMPARE(int(request.kind), int(Request));
        const qint32 id = request.id;

        // The first two contents are recognised by their own bytes, as the requested name "p" has
        // no suffix to go by. The random content is longer than one permitted chunk.
        QByteArray content = answer == "svg" ? QByteArray("<?xml version=\"1.0\"?><svg width=\"1\" height=\"1\"/>")
            : answer == "gif"                ? twoFrameGif()
                                             : randomBytes(40000);
        if (answer == "svg" || answer == "gif") {
            s.sendFile(id, "p", content);
        } else if (answer == "error") {
            s.send(Ft::make(Error, id, "No such file"));
        } else if (answer == "cancel") {
            s.send(Ft::make(Cancel, id));
        } else if (answer == "big chunk") {
            // A chunk size of 40000 puts the whole file into one Data message, 8000 bytes over the
            // limit, although the total matches the header.
            s.sendFile(id, "p", content, 40000);
        } else if (answer == "too much") {
            s.send(Ft::header(id, 100, "p"));
            // The header announces 100 bytes, and the 101st is the one too many.
            s.send(Ft::make(Data, id, content.left(101)));
        } else if (answer == "short") {
            s.send(Ft::header(id, 100, "p"));
            // One byte is missing, which can only be noticed when End arrives.
            s.send(Ft::make(Data, id, content.left(99)));
            s.send(Ft::make(End, id));
        } else if (answer == "headless") {
            s.send(Ft::make(Data, id, content.left(10)));
        }
        QVERIFY(waitFor([&] { return got.kinds.size() == 1; }));
        QCOMPARE(got.kinds.first(), kind);
        QCOMPARE(got.data.first(), delivered ? content : QByteArray());
        // An expected Cancel gets a generous wait. Where silence is expected the wait always runs
        // out, so it is kept short.
        const Ft reply = s.next(cancelled ? 5000 : 200);
        // Two truth values are compared, so an unexpected Cancel fails the row just as a missing
        // one does.
        QCOMPARE(reply.kind == Cancel && reply.id == id, cancelled);
        // A failed transfer leaves nothing in the cache.
        QCOMPARE(s.cacheFiles().size(), delivered ? 1 : 0);
        QCOMPARE(s.pictures->numFileTransfers(), 0);
    }

    // The last node that waits for a file gives it up: the runtime is told
    // to stop, and what it still sends is dropped.
    void stoppedPictureCancelsItsTransfer()
    {
        FtSession s;
        QVERIFY(s.ready());
        Deliveries got;
        const Shared<Node> window = s.view->getNode(5);
        // The same node and name are asked for twice, differing only in the background flag, and
        // this counts as two requests on one transfer.
        s.pictures->getPicture(got.request(window, QStringLiteral("a.png"), false));
        s.pictures->getPicture(got.request(window, QStringLiteral("a.png"), true));
        const Ft request = s.next();

        // The last argument picks the background request. The other one still needs the file, so
        // the runtime must hear nothing yet.
        s.pictures->stopFTPicture(window, false, true);
        QCOMPARE(s.pictures->numImageTransfers(), 1);
        QVERIFY(!s.next(200).kind);
        s.pictures->stopFTPicture(window, false, false);
        QCOMPARE(s.pictures->numFileTransfers(), 0);
        const Ft cancel = s.next();
        QCOMPARE(int(cancel.kind), int(Cancel));
        QCOMPARE(cancel.id, request.id);

        s.sendFile(request.id, "a.png", randomBytes(100));
        s.runtime.sendMessage(1, "om 2{}"); // goes after the file: once it is seen, the file was handled
        LogCapture log;
        QVERIFY(waitFor([&] { return log.texts(LogMessage::Runtime, s.runtime.client.id).contains("om 2{}"); }));
        QVERIFY(got.kinds.isEmpty());
        QVERIFY(s.cacheFiles().isEmpty());

        // A deleted node drops all its requests; a request whose receiver is
        // gone is not delivered.
        s.pictures->getPicture(got.request(window, QStringLiteral("b.png"), true));
        // With the second argument true the flag after it no longer matters: b.png was a
        // background request and is dropped although false is passed.
        s.pictures->stopFTPicture(window, true, false);
        QCOMPARE(s.pictures->numImageTransfers(), 0);
        auto* gone = new Deliveries;
        s.pictures->getPicture(gone->request(window, QStringLiteral("c.png")));
        delete gone;
        QList<int> kinds;
        Ft next;
        // Gathers what the client sent up to the request for c.png. A time-out gives kind 0 and
        // ends the loop as well; the check for Request then fails.
        while ((next = s.next()).kind && next.payload != "c.png")
            kinds << next.kind;
        // The late header of the cancelled file is refused again; b.png is
        // asked for and given up.
        QCOMPARE(kinds, QList<int>({Cancel, Request, Cancel}));
        QCOMPARE(int(next.kind), int(Request));
        s.sendFile(next.id, "c.png", "data");
        // The transfer runs to its normal end although nobody is left to receive it. Calling back
        // into the deleted object would be a use of freed memory.
        QVERIFY(waitFor([&] { return s.pictures->numFileTransfers() == 0; }));
    }

    // The client serves no files, takes none it did not ask for, and a
    // broken file-transfer message does not end the connection.
    void runtimeInitiativesAreRefused()
    {
        FtSession s;
        QVERIFY(s.ready());
        LogCapture log;
        // The runtime asks for a file here, the reverse of the usual direction. The refusal
        // carries the runtime's own id, so it can be matched.
        s.send(Ft::make(Request, 17, "/etc/passwd"));
        Ft reply = s.next();
        QCOMPARE(int(reply.kind), int(Error));
        QCOMPARE(reply.id, 17);

        s.sendFile(18, "pushed.txt", "unasked");
        reply = s.next();
        QCOMPARE(int(reply.kind), int(Cancel));
        QCOMPARE(reply.id, 18);
        QVERIFY(s.cacheFiles().isEmpty());

        s.send("\x03\x00"); // too short
        s.send(Ft::make(9, 1));  // unknown sub-type
        // Messages are handled in order. Once this one is logged, both broken ones have been dealt
        // with and the connection is still working.
        s.runtime.sendMessage(1, "om 3{}");
        QVERIFY(waitFor([&] { return log.texts(LogMessage::Runtime, s.runtime.client.id).contains("om 3{}"); }));
        QCOMPARE(log.texts(LogMessage::Error, s.runtime.client.id).filter("Malformed file-transfer message").size(), 2);
    }

    // The expected names begin with the client id 3 and the transfer id -1 that the test passes
    // in. What remains is the last path part without control characters, or "file" if nothing is
    // left. Behind the prefix even ".." is an ordinary file name.
    void cacheNameNeverLeavesTheCache_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "logo.png" << "3_-1_logo.png";
        QTest::newRow("parent folders") << "../../../etc/logo.png" << "3_-1_logo.png";
        QTest::newRow("backslashes") << "..\\..\\logo.png" << "3_-1_logo.png";
        QTest::newRow("absolute") << "/etc/passwd" << "3_-1_passwd";
        QTest::newRow("only dots") << ".." << "3_-1_..";
        QTest::newRow("folder") << "pics/" << "3_-1_file";
        QTest::newRow("empty") << "" << "3_-1_file";
        QTest::newRow("control characters") << QString("a\nb\x01.png") << "3_-1_ab.png";
    }
    void cacheNameNeverLeavesTheCache()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QTemporaryDir folder;
        const QString cache = folder.filePath(QStringLiteral("ftcache"));
        KTBFileTransferManager manager(3, cache);
        const QString path = manager.cachePath(-1, name);
        QCOMPARE(QFileInfo(path).fileName(), file);
        // The name alone would not show a path that leads elsewhere, so the folder is compared
        // too. Both sides are worked out from the text of the paths; the cache folder need not
        // exist.
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(cache).absoluteFilePath());
    }
};

ZEL_TEST(TestFileTransfer);

} // namespace filetransfer

#include "tst_filetransfer.moc"
