// The image service of a View against real files in temporary folders and the
// resource cache in a private XDG cache folder: local lookup, caches,
// deliveries and placeholders, deferred decoding, the per-host download
// queue (with downloads that answer when the test says) and cancelling.
#include "controller/session/auiconnection.h"
#include "controller/http/cachemanager.h"
#include "controller/http/fhttp.h"
#include "controller/images/httpfileretriever.h"
#include "controller/images/picturetransfer.h"
#include "controller/images/pixmapfactory.h"
#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "exe-monitor/config/configurationmanager.h"
#include "exe-monitor/foundation/connectionsettings.h"
#include "tests/common/testrunner.h"
#include "tests/support/fixedclock.h"
#include "tests/support/picturenode.h"
#include "tests/support/pngfixtures.h"
#include "view/tree/auibuild.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmapCache>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace pixmapfactory {

// Two frames of a one-pixel GIF: an animation.
QByteArray twoFrameGif()
{
    QByteArray const frame = QByteArray::fromHex("21f904000a0000002c0000000001000100000202440100");
    return QByteArray::fromHex("474946383961" "01000100" "800000" "000000ffffff") + frame + frame + "\x3b";
}

QByteArray const svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"/>";

void writeFile(QString const& path, QByteArray const& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Picture requests to the runtime, answered when the test says.
class FakeTransfer : public PictureTransfer {
public:
    void getPicture(FTPictureRequest const& request) override { requests << request; }
    void stopFTPicture(Shared<Node> const& node, bool nodeDeleted, bool background) override
    {
        for (int i = requests.size() - 1; i >= 0; --i)
            if (requests.at(i).node == node && (nodeDeleted || requests.at(i).background == background))
                requests.removeAt(i);
        stops << node->getId();
    }
    int numFileTransfers() const override { return requests.size(); }
    int numImageTransfers() const override { return requests.size(); }
    void setSlowSteps(bool on) override { slow = on; }

    QList<FTPictureRequest> requests;
    bool slow = false;
    QList<int> stops;
};

class PictureConnection : public AUIConnection {
public:
    PictureConnection() : AUIConnection(QStringLiteral("7")) {}
    bool isConnectionAllowed(QString const&) override { return true; }
    PictureTransfer* getPictureTransfer() const override { return const_cast<FakeTransfer*>(&transfer); }
    int getType() const override { return type; }
    QString getPictureUrl() const override { return pictureUrl; }

    FakeTransfer transfer;
    int type = 2;
    QString pictureUrl;

protected:
    void writeUnframed(QByteArray const&) override {}
};

// A download that asks nothing of the network: the test answers it.
class FakeRetriever : public HTTPFileRetriever {
public:
    using HTTPFileRetriever::HTTPFileRetriever;
    void answer(QByteArray const& data, int error = 1000) { answered(data, error); }
    QList<QUrl> sent;

protected:
    void sendRequest(QUrl const& url) override { sent << url; }
};

// A View with a root and picture nodes, its files in temporary folders: the
// working directory, the images folder and the default images folder.
struct Pictures {
    QTemporaryDir dir;
    PictureConnection connection;
    TimerManager timers;
    std::unique_ptr<View> view;
    Shared<Node> root;
    QList<FakeRetriever*> retrievers;
    FixedClock clock{QDateTime(QDate(2026, 12, 14), QTime(12, 0))};
    QString previousDirectory = QDir::currentPath();

    Pictures()
    {
        QDir(dir.path()).mkpath(QStringLiteral("work"));
        QDir::setCurrent(dir.filePath(QStringLiteral("work")));
        ConnectionSettings::setImagesPath(dir.filePath(QStringLiteral("images")));
        ConnectionSettings::setDefaultImagesPath(dir.filePath(QStringLiteral("default")));
        view = std::make_unique<View>(&connection, &timers);
        QString const tag = QStringLiteral("UserInterface");
        root = Shared<Node>(AuiBuild::AUI_buildNode(view.get(), Shared<Node>(), 0, QStringRef(&tag)));
        root->setAttribute(NAttr::RuntimeStatus, QStringLiteral("interactive"));
        root->init();
        factory()->setRetrieverCreator(
            [this](AUIConnection* c, PixMapFactory* f, PixMapData const& d, int index, FHttp* http) {
                auto* retriever = new FakeRetriever(c, f, d, index, http);
                retrievers << retriever;
                return retriever;
            });
        QPixmapCache::clear();
    }
    ~Pictures()
    {
        root.reset();
        view->end();
        view.reset();
        QDir::setCurrent(previousDirectory);
    }
    PixMapFactory* factory() const { return view->getPixMapFactory(); }
    QString path(QString const& relative) const { return dir.filePath(relative); }
    PictureNode* node(int id)
    {
        if (!view->getNode(id))
            new PictureNode(view.get(), root, id);
        return static_cast<PictureNode*>(view->getNode(id).node());
    }
    void ask(int id, QString const& name, bool cache = false, bool placeholder = false, bool background = false)
    {
        view->getPixmap(Shared<Node>(node(id)), name, cache, placeholder, background);
    }
    FakeRetriever* retrieverOf(QString const& url) const
    {
        for (FakeRetriever* retriever : retrievers)
            if (factory()->getRetrievers().value(QUrl(url)) == retriever)
                return retriever;
        return nullptr;
    }
};

class TestPixMapFactory : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("cache"))));
        ConfigurationManager::getInstance(QString())->reInitialize(m_home.filePath(QStringLiteral("config.xml")));
        CacheManager::getInstance()->setEnabled(false);
    }

    void cleanup() { CacheManager::getInstance()->setEnabled(false); }

    // Files are looked for in the working directory, the images folder and
    // the default images folder, each with the 16 extensions unless the name
    // has one of them.
    void lookupOrder_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("images folder with extension")
            << QStringList{"images/logo.png"} << "logo" << "images/logo.png";
        QTest::newRow("working directory wins") << QStringList{"images/logo.png", "work/logo"} << "logo"
                                                << "work/logo";
        QTest::newRow("extension order in one folder")
            << QStringList{"work/logo.png", "work/logo.SVG"} << "logo" << "work/logo.SVG";
        QTest::newRow("working directory with extension before images folder")
            << QStringList{"work/logo.gif", "images/logo"} << "logo" << "work/logo.gif";
        QTest::newRow("default folder last") << QStringList{"default/logo.ico"} << "logo" << "default/logo.ico";
        QTest::newRow("a name with extension gets none appended")
            << QStringList{"work/logo.png.svg", "default/logo.png"} << "logo.png" << "default/logo.png";
        QTest::newRow("subfolder of the images folder")
            << QStringList{"images/icons/open.bmp"} << "icons/open" << "images/icons/open.bmp";
        QTest::newRow("nothing") << QStringList{"work/other.png"} << "logo" << QString();
    }
    void lookupOrder()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        Pictures p;
        for (QString const& file : files)
            writeFile(p.path(file), "x");
        QString const found = p.factory()->getImageFileName(name);
        if (expected.isNull()) {
            QVERIFY(found.isNull());
        } else {
            QCOMPARE(QFileInfo(found).canonicalFilePath(), QFileInfo(p.path(expected)).canonicalFilePath());
        }
    }

    // Names resolved in a burst are remembered until a lookup comes 1001 ms
    // or more after the one before it.
    void nameCacheLivesWhileLookupsFollowWithin1001ms()
    {
        Pictures p;
        writeFile(p.path("images/logo.png"), "x");
        QString const first = p.factory()->getImageFileName(QStringLiteral("logo"));
        QVERIFY(!first.isNull());
        QVERIFY(QFile::remove(p.path("images/logo.png")));
        for (int i = 0; i < 3; ++i) {
            p.clock.advance(1000);
            QCOMPARE(p.factory()->getImageFileName(QStringLiteral("logo")), first);
        }
        p.clock.advance(1001);
        QVERIFY(p.factory()->getImageFileName(QStringLiteral("logo")).isNull());
    }

    // A local file that the name cache remembers but that cannot be read
    // ends its request as nothing, so the node can ask for it again.
    void unreadableLocalFileEndsTheRequest()
    {
        Pictures p;
        writeFile(p.path("images/logo.png"), PngFixtures::small(3, 3));
        p.ask(1, QStringLiteral("logo"));
        QCOMPARE(p.node(1)->final().type, int(Node::FinalPixmap));
        QVERIFY(QFile::remove(p.path("images/logo.png")));

        p.clock.advance(500);
        p.ask(2, QStringLiteral("logo"), false, true);
        PictureNode* second = p.node(2);
        QCOMPARE(second->deliveries.size(), 1);
        QVERIFY(second->final().isDotDotDot());
        QCOMPARE(second->final().type, int(Node::CachedPixmap));
        QVERIFY(!second->waiting());
        QVERIFY(second->getPixmapUrl().isNull());

        writeFile(p.path("images/logo.png"), PngFixtures::small(3, 3));
        p.ask(2, QStringLiteral("logo"));
        QCOMPARE(second->deliveries.size(), 2);
        QCOMPARE(second->final().pixmap.size(), QSize(3, 3));
    }

    // What a request hands to its node, by kind of picture and outcome.
    void deliveries_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("placeholder");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("deliveredAs");
        QTest::addColumn<bool>("dotDotDot");
        QTest::newRow("picture") << "work/a.png" << PngFixtures::small(5, 4) << "a.png" << false << "pixmap" << 2 << "file:a.png"
                                 << false;
        QTest::newRow("svg file by name") << "images/s.svg" << svg << "s" << false << "svgfile" << 2 << "s" << false;
        QTest::newRow("animation") << "work/m.gif" << twoFrameGif() << "m.gif" << false << "movie" << 2
                                   << "file:m.gif" << false;
        QTest::newRow("not a picture, placeholder")
            << "work/b.png" << QByteArray("garbage") << "b.png" << true << "pixmap" << 0 << "file:b.png" << true;
        QTest::newRow("not a picture") << "work/b.png" << QByteArray("garbage") << "b.png" << false << "pixmap"
                                       << 0 << "file:b.png" << false;
        QTest::newRow("empty name, placeholder") << "" << QByteArray() << "" << true << "pixmap" << 0 << "file:"
                                                 << true;
        QTest::newRow("empty name") << "" << QByteArray() << "" << false << "pixmap" << 0 << "file:" << false;
        QTest::newRow("invalid URL gets no placeholder")
            << "" << QByteArray() << "//h:x/a" << true << "pixmap" << 0 << "" << false;
        QTest::newRow("no file, no file transfer, placeholder")
            << "" << QByteArray() << "gone" << true << "pixmap" << 0 << "file:gone" << true;
    }
    void deliveries()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, name);
        QFETCH(bool, placeholder);
        QFETCH(QString, kind);
        QFETCH(int, type);
        QFETCH(QString, deliveredAs);
        QFETCH(bool, dotDotDot);
        Pictures p;
        if (!file.isEmpty())
            writeFile(p.path(file), content);
        p.ask(1, name, false, placeholder);
        PictureNode::Delivery const got = p.node(1)->final();
        QCOMPARE(got.kind, kind);
        QCOMPARE(got.type, type);
        if (!deliveredAs.isEmpty())
            QCOMPARE(got.name, deliveredAs);
        QCOMPARE(got.isDotDotDot(), dotDotDot);
        if (kind == QLatin1String("svgfile"))
            QCOMPARE(QFileInfo(got.file).canonicalFilePath(), QFileInfo(p.path(file)).canonicalFilePath());
        if (!dotDotDot && kind == QLatin1String("pixmap") && type == 0)
            QVERIFY(got.pixmap.isNull());
        QVERIFY(!p.node(1)->waiting());
    }

    // With the cache flag a picture decoded once comes from Qt's pixmap
    // cache; without it the file is read again.
    void memoryCacheServesRepeatedPictures()
    {
        Pictures p;
        writeFile(p.path("work/a.png"), PngFixtures::small(6, 6));
        p.ask(1, QStringLiteral("a.png"), true);
        QCOMPARE(p.node(1)->final().type, int(Node::FinalPixmap));
        QVERIFY(QFile::remove(p.path("work/a.png")));
        p.clock.advance(5000);
        p.ask(2, QStringLiteral("a.png"), true);
        QCOMPARE(p.node(2)->final().type, int(Node::CachedPixmap));
        QCOMPARE(p.node(2)->final().pixmap.size(), QSize(6, 6));
        p.ask(3, QStringLiteral("a.png"), false);
        QVERIFY(p.node(3)->final().pixmap.isNull());
    }

    // A second request of the picture under way changes nothing; after the
    // delivery the same request runs again.
    void sameNameWhileWaitingIsIgnored()
    {
        Pictures p;
        p.connection.setSupportFileTransfer();
        p.ask(1, QStringLiteral("remote.png"), false, true);
        QCOMPARE(p.connection.transfer.requests.size(), 1);
        QCOMPARE(p.node(1)->deliveries.size(), 1);
        QCOMPARE(p.node(1)->deliveries.at(0).type, int(Node::PlaceholderPixmap));
        QCOMPARE(p.node(1)->deliveries.at(0).name, QStringLiteral("dot-dot-dot"));
        p.ask(1, QStringLiteral("remote.png"), false, true);
        QCOMPARE(p.connection.transfer.requests.size(), 1);
        QCOMPARE(p.node(1)->deliveries.size(), 1);

        FTPictureRequest const request = p.connection.transfer.requests.takeFirst();
        request.deliverPixmap(PngFixtures::small(2, 2));
        QCOMPARE(p.node(1)->final().type, int(Node::FinalPixmap));
        QVERIFY(!p.node(1)->waiting());
        p.ask(1, QStringLiteral("remote.png"), false, true);
        QCOMPARE(p.connection.transfer.requests.size(), 1);

        // Another name cancels the waiting request of the same background flag.
        p.ask(1, QStringLiteral("other.png"));
        QCOMPARE(p.connection.transfer.requests.size(), 1);
        QCOMPARE(p.connection.transfer.requests.at(0).name, QStringLiteral("other.png"));
    }

    // A node that leaves the View gives its requests up everywhere: the
    // runtime's file transfer, the downloads and the host queues.
    void removedNodesCancelTheirRequests()
    {
        Pictures p;
        p.connection.setSupportFileTransfer();
        p.ask(1, QStringLiteral("remote.png"));
        p.ask(2, QStringLiteral("http://h/a.png"));
        p.ask(3, QStringLiteral("http://h/b.png"));
        p.ask(4, QStringLiteral("http://h/c.png"));
        p.ask(5, QStringLiteral("http://h/a.png"));
        QCOMPARE(p.factory()->getHosts().value("h:80")->queue.size(), 1);
        for (int id : {1, 2, 4})
            p.view->getNode(id)->destroyNode();
        QVERIFY(p.connection.transfer.stops.contains(1));
        QVERIFY(p.connection.transfer.requests.isEmpty());
        QVERIFY(p.factory()->getHosts().value("h:80")->queue.isEmpty());
        QCOMPARE(p.retrieverOf("http://h:80/a.png")->getWaiting().size(), 1);
        p.view->getNode(5)->destroyNode();
        QVERIFY(!p.factory()->getRetrievers().contains(QUrl("http://h:80/a.png")));
        // The other download of the host runs on.
        QVERIFY(p.factory()->getRetrievers().contains(QUrl("http://h:80/b.png")));
    }

    // Under QA a queued request of a node that lost its image-pending flag
    // is reported when it is removed, and removed all the same.
    void qaReportsAWrongNodeFlag()
    {
        Pictures p;
        p.view->setQAActive(true);
        QSignalSpy errors(p.view.get(), &View::qaError);
        for (int id = 1; id <= 3; ++id)
            p.ask(id, QStringLiteral("http://h/%1.png").arg(id));
        QVERIFY(errors.isEmpty());
        Shared<Node> const third(p.node(3));
        third->flags().pixmapRequested = false;
        p.factory()->remove(third, false, false, false);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.at(0).at(0).toString().startsWith(
                     QStringLiteral("Wrong node flag(getPixmapUse) of node 3(Image) in ")),
                 qPrintable(errors.at(0).at(0).toString()));
        QVERIFY(p.factory()->getHosts().value("h:80")->queue.isEmpty());
    }

    // At most two downloads per host and port; the rest wait in order and
    // the next starts on the FHttp object of a download that ended.
    void twoDownloadsPerHost()
    {
        Pictures p;
        p.ask(1, QStringLiteral("http://h/a.png"), false, true);
        p.ask(2, QStringLiteral("http://h/b.png"));
        p.ask(3, QStringLiteral("http://h/c.png"));
        p.ask(4, QStringLiteral("http://other/d.png"));
        p.ask(5, QStringLiteral("http://h/c.png"));
        p.ask(6, QStringLiteral("http://h/a.png"));
        QCOMPARE(p.retrievers.size(), 3);
        QCOMPARE(p.retrievers.at(0)->sent, QList<QUrl>({QUrl("http://h:80/a.png")}));
        QCOMPARE(p.node(1)->deliveries.at(0).type, int(Node::PlaceholderPixmap));
        QCOMPARE(p.node(1)->deliveries.at(0).pixmap.size(), QSize(16, 16));
        QCOMPARE(p.retrieverOf("http://h:80/a.png")->getWaiting().size(), 2);
        PixMapFactory::HTTPServerData const* host = p.factory()->getHosts().value("h:80");
        QCOMPARE(host->running, 2);
        QCOMPARE(host->queue.size(), 2);

        FHttp* http = p.retrievers.at(0)->getHttp();
        p.retrievers.at(0)->answer(PngFixtures::small(4, 4));
        for (int id : {1, 6}) {
            QCOMPARE(p.node(id)->final().type, int(Node::FinalPixmap));
            QCOMPARE(p.node(id)->final().name, QStringLiteral("http://h:80/a.png"));
        }
        QCOMPARE(p.retrievers.size(), 4);
        FakeRetriever* third = p.retrievers.at(3);
        QCOMPARE(third->getUrl(), QUrl("http://h:80/c.png"));
        QCOMPARE(third->getHttp(), http);
        QCOMPARE(third->getWaiting().size(), 2); // the queued request of c moved in
        QVERIFY(host->queue.isEmpty());

        p.retrievers.at(1)->answer(svg);
        QCOMPARE(p.node(2)->final().kind, QStringLiteral("svg"));
        third->answer(twoFrameGif());
        QCOMPARE(p.node(3)->final().kind, QStringLiteral("movie"));
        QCOMPARE(p.node(5)->final().kind, QStringLiteral("movie"));
        QVERIFY(!p.factory()->getHosts().contains("h:80"));
    }

    // A host that refuses the connection ends its queued requests empty; a
    // picture not found is tried with each extension, then asked of the
    // runtime.
    void failedDownloads()
    {
        Pictures p;
        p.ask(1, QStringLiteral("http://h/a"), false, true);
        p.ask(2, QStringLiteral("http://h/b"), false, true);
        p.ask(3, QStringLiteral("http://h/c"), false, true);
        p.retrievers.at(0)->answer(QByteArray(), 0);
        for (int id : {1, 3}) {
            QVERIFY2(p.node(id)->final().isDotDotDot(), qPrintable(QString::number(id)));
            QVERIFY(!p.node(id)->waiting());
        }
        QVERIFY(p.node(2)->waiting());

        FakeRetriever* b = p.retrievers.at(1);
        for (int i = 0; i < PixMapFactory::ms_Supported.size(); ++i)
            b->answer("<html>404</html>", 4040);
        QCOMPARE(b->sent.size(), 17);
        QCOMPARE(b->sent.at(1), QUrl("http://h:80/b.svg"));
        QCOMPARE(b->sent.at(16), QUrl("http://h:80/b.ICO"));
        QVERIFY(p.node(2)->waiting());
        p.connection.setSupportFileTransfer();
        b->answer("<html>404</html>", 4040);
        // The runtime is not asked for an http URL: the request ends empty.
        QVERIFY(p.connection.transfer.requests.isEmpty());
        QVERIFY(p.node(2)->final().isDotDotDot());
    }

    // A download without answer in time gives its host up.
    void silentHostTimesOut()
    {
        Pictures p;
        int const previous = HTTPFileRetriever::answerTimeout();
        HTTPFileRetriever::setAnswerTimeout(50);
        for (int id = 1; id <= 3; ++id)
            p.ask(id, QStringLiteral("http://h/%1.png").arg(id), false, true);
        HTTPFileRetriever::setAnswerTimeout(previous);
        QTRY_VERIFY(!p.node(1)->waiting() && !p.node(2)->waiting() && !p.node(3)->waiting());
        for (int id = 1; id <= 3; ++id)
            QVERIFY(p.node(id)->final().isDotDotDot());
        QVERIFY(p.factory()->getHosts().isEmpty());
        QVERIFY(p.factory()->getRetrievers().isEmpty());
    }

    // A relative name of an application-server session is downloaded
    // through the picture URL, and falls back to the runtime.
    void relativeNamesThroughThePictureUrl()
    {
        Pictures p;
        p.connection.type = 1;
        p.connection.pictureUrl = QStringLiteral("http://srv:8080/pics");
        p.connection.setSupportFileTransfer();
        p.ask(1, QStringLiteral("icons/open.png"));
        QCOMPARE(p.retrievers.size(), 1);
        QCOMPARE(p.retrievers.at(0)->sent, QList<QUrl>({QUrl("http://srv:8080/pics/icons/open.png")}));
        QVERIFY(p.factory()->getHosts().contains(":-1"));
        p.retrievers.at(0)->answer("<html/>", 4040);
        QCOMPARE(p.connection.transfer.requests.size(), 1);
        QCOMPARE(p.connection.transfer.requests.at(0).name, QStringLiteral("icons/open.png"));
    }

    // Downloaded bytes go to the resource cache under the URL with the port
    // made explicit (".svg" and ".movie" keys for those), and later requests
    // with the cache flag are served from there without a download.
    void diskCacheKeepsDownloads()
    {
        CacheManager* disk = CacheManager::getInstance();
        disk->setEnabled(true);
        disk->clear();
        {
            Pictures p;
            p.ask(1, QStringLiteral("http://h/a.png"), true);
            p.ask(2, QStringLiteral("https://h/s"), true);
            p.ask(3, QStringLiteral("http://g/m.movie"), true);
            p.retrievers.at(0)->answer(PngFixtures::small(3, 2));
            p.retrievers.at(1)->answer(svg);
            p.retrievers.at(2)->answer(twoFrameGif());
        }
        QVERIFY(!disk->find(QStringLiteral("http://h:80/a.png")).fileName().isEmpty());
        QVERIFY(!disk->find(QStringLiteral("https://h:443/s.svg")).fileName().isEmpty());
        QVERIFY(!disk->find(QStringLiteral("http://g:80/m.movie")).fileName().isEmpty());

        QPixmapCache::clear();
        Pictures p;
        p.ask(1, QStringLiteral("http://h/a.png"), true);
        p.ask(2, QStringLiteral("https://h/s"), true);
        p.ask(3, QStringLiteral("http://g/m.movie"), true);
        QVERIFY(p.retrievers.isEmpty());
        QCOMPARE(p.node(1)->final().pixmap.size(), QSize(3, 2));
        QCOMPARE(p.node(2)->final().bytes, svg);
        QCOMPARE(p.node(3)->final().kind, QStringLiteral("movie"));

        // Without the cache flag the download runs, with the stored time stamp.
        p.ask(4, QStringLiteral("http://h/a.png"), false);
        QCOMPARE(p.retrievers.size(), 1);
    }

    // Cached pictures above 512 KiB are decoded one per idle turn.
    void largeCachedPicturesAreDecodedLater_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("deferred");
        QTest::newRow("524288 at once") << 524288 << false;
        QTest::newRow("524289 later") << 524289 << true;
    }
    void largeCachedPicturesAreDecodedLater()
    {
        QFETCH(int, size);
        QFETCH(bool, deferred);
        CacheManager* disk = CacheManager::getInstance();
        disk->setEnabled(true);
        disk->clear();
        QByteArray bytes = PngFixtures::small(2, 2);
        bytes.append(QByteArray(size - bytes.size(), '\0')); // after the end chunk: still the picture
        QVERIFY(disk->insert(QStringLiteral("http://h:80/big.png"), QDateTime(), bytes));
        Pictures p;
        p.ask(1, QStringLiteral("http://h/big.png"), true);
        p.ask(2, QStringLiteral("http://h/big.png"), true);
        QCOMPARE(p.factory()->deferredCount(), deferred ? 2 : 0);
        QCOMPARE(p.node(1)->deliveries.isEmpty(), deferred);
        if (deferred) {
            QTRY_COMPARE(p.node(1)->deliveries.size(), 1);
            QTRY_COMPARE(p.node(2)->deliveries.size(), 1);
        }
        QCOMPARE(p.node(1)->final().pixmap.size(), QSize(2, 2));
        QVERIFY(p.retrievers.isEmpty());
    }
};

ZEL_TEST(TestPixMapFactory);

} // namespace pixmapfactory

#include "tst_pixmapfactory.moc"
