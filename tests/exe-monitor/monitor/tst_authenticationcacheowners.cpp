// Who keeps the shared credentials alive: the monitor's terminal cache and
// each connection's cache.
#include "controller/http/networkauthentication.h"
#include "exe-monitor/connection/connection.h"
#include "exe-monitor/monitor/monitor.h"
#include "tests/common/testrunner.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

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
