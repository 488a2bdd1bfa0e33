// Who keeps the shared credentials alive: the monitor's terminal cache and
// each connection's cache.
#include "controller/http/networkauthentication.h"
#include "controller/spelling/spelldictionarydownloader.h"
#include "exe-monitor/connection/connection.h"
#include "exe-monitor/monitor/monitor.h"
#include "tests/common/testrunner.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

class TestAuthenticationCacheOwners : public QObject {
    Q_OBJECT
private slots:
    // One cache for every terminal owner; a new owner within the count-down
    // keeps it; after the last owner it goes and the next owner gets a new one.
    void terminalCache()
    {
        Monitor* monitor = Monitor::getInstance();
        QObject first, second;
        QPointer<NetworkAuthenticationCache> cache = monitor->addTerminalAuthenticationCacheOwner(&first);
        QCOMPARE(monitor->addTerminalAuthenticationCacheOwner(&second), cache.data());
        monitor->removeTerminalAuthenticationCacheOwner(&first);
        monitor->removeTerminalAuthenticationCacheOwner(&second);
        QTest::qWait(20);
        monitor->addTerminalAuthenticationCacheOwner(&first);
        // The cache must not go: time for a late end.
        QTest::qWait(300);
        QVERIFY(cache);
        monitor->removeTerminalAuthenticationCacheOwner(&first);
        QTRY_VERIFY(!cache);
        QObject third;
        NetworkAuthenticationCache* fresh = monitor->addTerminalAuthenticationCacheOwner(&third);
        QVERIFY(fresh);
        monitor->removeTerminalAuthenticationCacheOwner(&third);
    }

    // An owner that arrives between the terminal cache's announced end and
    // its deferred deletion (here in a slot on the announcement, which runs
    // after the cache's own) gets a new cache that outlives the old one's
    // deletion, whichever of the cache's owners asks: a terminal session's
    // port forwarding (through the monitor) or a dictionary download.
    void ownerAtTheAnnouncedEnd_data()
    {
        QTest::addColumn<bool>("download");
        QTest::newRow("terminal session") << false;
        QTest::newRow("dictionary download") << true;
    }
    void ownerAtTheAnnouncedEnd()
    {
        QFETCH(bool, download);
        Monitor* monitor = Monitor::getInstance();
        QObject first, terminal;
        QPointer<NetworkAuthenticationCache> doomed = monitor->addTerminalAuthenticationCacheOwner(&first);
        std::unique_ptr<SpellDictionaryDownloader> downloader;
        QPointer<NetworkAuthenticationCache> late;
        connect(doomed, &NetworkAuthenticationCache::isBeingDestroyed, doomed, [&] {
            if (download) {
                downloader = std::make_unique<SpellDictionaryDownloader>();
                late = downloader->getNetworkAuthenticationCache();
            } else {
                late = monitor->addTerminalAuthenticationCacheOwner(&terminal);
            }
        });
        monitor->removeTerminalAuthenticationCacheOwner(&first);
        QTRY_VERIFY(!doomed);
        QVERIFY2(late, "the late owner was handed the cache that was deleted");
        late->authorizeHost(QStringLiteral("host"));
        QVERIFY(late->isHostAuthorized(QStringLiteral("host")));
        QCOMPARE(late->ownerCount(), 1);
        // The cache the next owner gets is the late owner's.
        QObject next;
        QCOMPARE(monitor->addTerminalAuthenticationCacheOwner(&next), late.data());
        monitor->removeTerminalAuthenticationCacheOwner(&next);
        downloader.reset();
        monitor->removeTerminalAuthenticationCacheOwner(&terminal);
        QTRY_VERIFY(!late);
    }

    // A connection given a cache shares it; one given none has its own,
    // which goes with it.
    void connectionCaches()
    {
        QObject holder;
        auto* shared = new NetworkAuthenticationCache(&holder);
        Connection* joining = Connection::createFromLog(shared);
        Connection* alone = Connection::createFromLog(nullptr);
        QCOMPARE(joining->getAuthenticationCache(), shared);
        QPointer<NetworkAuthenticationCache> own = alone->getAuthenticationCache();
        QVERIFY(own && own.data() != shared);
        QCOMPARE(shared->ownerCount(), 2);
        delete joining;
        QCOMPARE(shared->ownerCount(), 1);
        delete alone;
        QTRY_VERIFY(!own);
        shared->removeOwner(&holder);
    }
};

ZEL_TEST(TestAuthenticationCacheOwners);
#include "tst_authenticationcacheowners.moc"
