/*
 * Loads spell dictionaries by name, "affix|dictionary", from local files, from nginx and from an
 * apache2 folder behind a login. An Edit asks SpellDictionaryManager and records each answer,
 * while answered() runs the event loop until one has come. The manager's registry is shared by the
 * whole process, so every test class clears it after each test. Each class also isolates itself in
 * a temporary folder before it writes or asks for anything.
 */
#include "controller/spelling/spelldictionarydownloader.h"
#include "controller/spelling/spelldictionarymanager.h"
#include "controller/http/networkauthentication.h"
#include "tests/common/recordingsink.h"
#include "tests/common/testrunner.h"
#include "tests/httpsupport/httpclient.h"
#include "tests/httpsupport/httpservers.h"
#include "tests/httpsupport/loginboxscript.h"
#include "tests/support/spellfixture.h"
#include "view/widget/fhunspell.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>
#include <QThread>

namespace spelldictionaries {

// A text edit as the registry sees it: the dictionaries it was handed, and
// whether each came in the GUI thread.
class Edit : public QObject {
public:
    // The callback writes into this Edit, so it must not run once the Edit is destroyed. Passing
    // this as the asking object lets the manager know whom the answer belongs to;
    // editGoneBeforeTheOutcome() covers that case.
    void ask(const QString& name)
    {
        SpellDictionaryManager::loadDictionary(this, name, [this](QSharedPointer<FHunspell> dictionary) {
            got.append(dictionary);
            inGuiThread.append(QThread::currentThread() == QCoreApplication::instance()->thread());
        });
    }
    // A null entry is an answer too, meaning that the name gave no dictionary. The size therefore
    // counts answers, not successes.
    QList<QSharedPointer<FHunspell>> got;
    QList<bool> inGuiThread;
};

// Waits for the first answer; a little longer to let a wrong second one show.
bool answered(const Edit& edit)
{
    // False means that no answer came within 20 seconds. A load that failed still counts as
    // answered, so callers check got.at(0) themselves.
    if (!QTest::qWaitFor([&] { return !edit.got.isEmpty(); }, 20000))
        return false;
    QTest::qWait(20);
    return edit.got.size() == 1 && edit.inGuiThread.value(0);
}

// Dictionaries of local files: loaded once in a thread of their own, shared,
// failed names tried again, and clear() never frees one a text edit holds.
class SpellDictionaryRegistry : public QObject {
    Q_OBJECT
    QTemporaryDir m_Dir;
    // The name most tests ask for: the path of the affix file, "|", the path of the dictionary
    // file.
    QString m_Latin1;

private slots:
    void initTestCase()
    {
        SpellFixture::isolate(m_Dir.path());
        m_Latin1 = SpellFixture::writeLatin1(m_Dir.path());
    }
    // Without this, a dictionary loaded by one test would be answered at once in the next, and the
    // tests that need a load in progress would not see one.
    void cleanup() { SpellDictionaryManager::clear(); }

    void oneLoadSharedByEveryEdit()
    {
        Edit first, second;
        first.ask(m_Latin1);
        second.ask(m_Latin1);
        // Holds because no events have been processed since the requests, so the loader's outcome
        // cannot have been taken in yet.
        QVERIFY(SpellDictionaryManager::isLoading(m_Latin1));
        QVERIFY(answered(first));
        QVERIFY(answered(second));
        QVERIFY(first.got.at(0));
        // The same pointer in both edits shows that one loaded dictionary served both requests.
        QCOMPARE(first.got.at(0), second.got.at(0));
        QVERIFY(first.got.at(0)->isCorrect(QStringLiteral("Größe")));
        QVERIFY(!SpellDictionaryManager::isLoading(m_Latin1));
        QCOMPARE(SpellDictionaryManager::loaded(m_Latin1), first.got.at(0));

        Edit later;
        later.ask(m_Latin1); // answered at once
        // There is no wait between the request and this check, so the callback must have run
        // inside ask().
        QCOMPARE(later.got, first.got);
    }

    void namesThatLoadNothing_data()
    {
        QTest::addColumn<QString>("name");
        const QString aff = m_Dir.filePath(QStringLiteral("latin.aff"));
        const QString dic = m_Dir.filePath(QStringLiteral("latin.dic"));
        QTest::newRow("affix alone") << aff;
        QTest::newRow("missing dictionary file") << aff + QStringLiteral("|") + m_Dir.filePath(QStringLiteral("none.dic"));
        QTest::newRow("a file and a URL") << aff + QStringLiteral("|http://127.0.0.1:9/latin.dic");
        QTest::newRow("other scheme") << QStringLiteral("ftp://127.0.0.1/a.aff|ftp://127.0.0.1/a.dic");
        QTest::newRow("folder") << aff + QStringLiteral("|") + m_Dir.path();
        // The first line of a .dic file is its word count. Here it says 0 although a word follows,
        // and such a file has to be refused.
        SpellFixture::writeFile(m_Dir.filePath(QStringLiteral("nowords.dic")), "0\nGröße\n");
        QTest::newRow("no words counted") << aff + QStringLiteral("|") + m_Dir.filePath(QStringLiteral("nowords.dic"));
        // Both files are good; only their order in the name is wrong.
        QTest::newRow("dictionary before affix") << dic + QStringLiteral("|") + aff;
    }
    void namesThatLoadNothing()
    {
        QFETCH(QString, name);
        Edit edit;
        edit.ask(name);
        QVERIFY(answered(edit));
        QVERIFY(!edit.got.at(0));
        // A failure leaves the name neither loading nor loaded, which is what lets a later request
        // start afresh.
        QVERIFY(!SpellDictionaryManager::isLoading(name));
        QVERIFY(!SpellDictionaryManager::loaded(name));
    }

    void thirdPartIgnored()
    {
        Edit edit;
        edit.ask(m_Latin1 + QStringLiteral("|whatever"));
        QVERIFY(answered(edit));
        QVERIFY(edit.got.at(0) && edit.got.at(0)->isCorrect(QStringLiteral("Maß")));
    }

    void failedNameTriedAgain()
    {
        const QString name = SpellFixture::writeLatin1(m_Dir.path(), QStringLiteral("later"));
        // Everything after the first "|", so "x/later.aff|x/later.dic" gives "x/later.dic".
        const QString dic = name.section(QLatin1Char('|'), 1);
        // Moving the file away makes the load fail while the name stays the same. The second
        // request then shows that the failure was not remembered for that name.
        QFile::rename(dic, dic + QStringLiteral(".away"));
        Edit before;
        before.ask(name);
        QVERIFY(answered(before));
        QVERIFY(!before.got.at(0));
        QFile::rename(dic + QStringLiteral(".away"), dic);
        Edit after;
        after.ask(name);
        QVERIFY(answered(after));
        QVERIFY(after.got.at(0));
    }

    void clearKeepsDictionariesInUse()
    {
        Edit edit;
        edit.ask(m_Latin1);
        QVERIFY(answered(edit));
        // A weak pointer watches the dictionary without keeping it alive. After clear() the copy
        // in edit.got is what holds it.
        QWeakPointer<FHunspell> held = edit.got.at(0);
        SpellDictionaryManager::clear();
        QVERIFY(!SpellDictionaryManager::loaded(m_Latin1));
        QVERIFY(held);
        QVERIFY(held.toStrongRef()->isCorrect(QStringLiteral("klein")));

        Edit fresh;
        fresh.ask(m_Latin1);
        QVERIFY(answered(fresh));
        // The old dictionary is still held by edit, so its address cannot be reused, and a
        // different pointer proves a new load.
        QVERIFY(fresh.got.at(0) && fresh.got.at(0) != edit.got.at(0));
        edit.got.clear();
        QVERIFY(!held); // the last holder let it go
    }

    // A loader forgotten by clear() answers nobody, not even the loader that
    // a new request for the same name started meanwhile.
    void clearWhileLoading()
    {
        Edit forgotten, fresh;
        // These three calls run without the event loop in between, so the first loader cannot
        // deliver its outcome before clear() forgets it.
        forgotten.ask(m_Latin1);
        SpellDictionaryManager::clear();
        fresh.ask(m_Latin1);
        // A blocking sleep rather than qWait(), which would process events and could handle the
        // older outcome before the newer one is queued.
        QThread::msleep(300); // both outcomes wait in the queue, the older one first
        QVERIFY(answered(fresh));
        QVERIFY(fresh.got.at(0));
        // More time for the forgotten loader, whose answer must still not come.
        QTest::qWait(200);
        QVERIFY(forgotten.got.isEmpty());
        QCOMPARE(SpellDictionaryManager::loaded(m_Latin1), fresh.got.at(0));
    }

    void editGoneBeforeTheOutcome()
    {
        auto* gone = new Edit;
        gone->ask(m_Latin1);
        // Deleted before any event is processed, so the outcome finds its first asker gone. The
        // second request for the same name must be answered all the same.
        delete gone;
        Edit stays;
        stays.ask(m_Latin1);
        QVERIFY(answered(stays));
        QVERIFY(stays.got.at(0));
    }
};

// Dictionaries given by URL, fetched from a real nginx into the user's cache
// folder under the last element of each URL's path.
class SpellDictionaryDownloads : public QObject {
    Q_OBJECT
    QTemporaryDir m_Dir;
    HttpServers m_Servers;
    QString m_Www;
    QString m_Cache;

    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1/dict/%2").arg(m_Servers.nginxPort()).arg(path);
    }
    // entryList() sorts by name unless told otherwise, so the result can be compared with a fixed
    // list.
    QStringList cached() const { return QDir(m_Cache).entryList(QDir::Files | QDir::NoDotAndDotDot); }

private slots:
    void initTestCase()
    {
        SpellFixture::isolate(m_Dir.path());
        // Must be set before downloadFolder() is asked. The check on m_Cache below ends the run if
        // the folder still lies outside the temporary one, before any download is written there.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_Dir.filePath(QStringLiteral("cache"))));
        m_Cache = SpellDictionaryDownloader::downloadFolder();
        QVERIFY(m_Cache.startsWith(m_Dir.path()));
        REQUIRE_SERVER(m_Servers, m_Servers.startNginx());
        setRetries(QString());
        m_Www = m_Servers.folder() + QStringLiteral("/www/dict");
        SpellFixture::writeLatin1(m_Www, QStringLiteral("remote"));
        // Gives the folder URL "sub/" a page to answer with, so that pathWithoutFileName() meets a
        // successful answer and not an error.
        SpellFixture::writeFile(m_Www + QStringLiteral("/sub/index.html"), "a page, not a dictionary");
    }
    void cleanup() { SpellDictionaryManager::clear(); }

    void downloadReplacesAnOlderFile()
    {
        // An older file of the same name with another word list. If it were used instead of the
        // download, "old" would be correct and "Straße" would not.
        SpellFixture::writeFile(m_Cache + QStringLiteral("/remote.dic"), "1\nold\n");
        const QString name = url(QStringLiteral("remote.aff|")) + url(QStringLiteral("remote.dic"));
        Edit first, second;
        first.ask(name);
        second.ask(name);
        QVERIFY(answered(first));
        QVERIFY(answered(second));
        QVERIFY(first.got.at(0));
        QCOMPARE(first.got.at(0), second.got.at(0));
        QVERIFY(first.got.at(0)->isCorrect(QStringLiteral("Straße")));
        QVERIFY(!first.got.at(0)->isCorrect(QStringLiteral("old")));
        // The exact list holds because tests run in the order of their declaration and late.dic is
        // fetched only by the next one.
        QCOMPARE(cached(), (QStringList{QStringLiteral("remote.aff"), QStringLiteral("remote.dic")}));
        QFile served(m_Www + QStringLiteral("/remote.dic")), stored(m_Cache + QStringLiteral("/remote.dic"));
        QVERIFY(served.open(QIODevice::ReadOnly) && stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), served.readAll());
    }

    // A missing file ends like a failed load: the edits learn that there is
    // no dictionary and the name is tried again once the file is there.
    void notFoundThenRetried()
    {
        // Created before the request so that it also catches messages logged during the download.
        RecordingSink sink;
        const QString name = url(QStringLiteral("remote.aff|")) + url(QStringLiteral("late.dic"));
        Edit before;
        before.ask(name);
        QVERIFY(answered(before));
        // The affix file is there; one missing half is enough to leave the name without a
        // dictionary.
        QVERIFY(!before.got.at(0));
        QVERIFY(!SpellDictionaryManager::isLoading(name));
        QVERIFY(!cached().contains(QStringLiteral("late.dic")));
        // The log line is waited for separately, as it need not have arrived together with the
        // answer.
        QVERIFY(QTest::qWaitFor([&] { return sink.texts(LogMessage::Http).join(QLatin1Char('\n')).contains(QStringLiteral("late.dic")); }, 5000));

        QFile::copy(m_Www + QStringLiteral("/remote.dic"), m_Www + QStringLiteral("/late.dic"));
        Edit after;
        after.ask(name);
        QVERIFY(answered(after));
        QVERIFY(after.got.at(0) && after.got.at(0)->isCorrect(QStringLiteral("Größe")));
    }

    // An answer whose URL path names no file is written nowhere.
    void pathWithoutFileName()
    {
        const QStringList before = cached();
        // The first path ends in "/sub/", so its last element is empty and there is no name to
        // store the page under.
        const QString name = url(QStringLiteral("sub/|")) + url(QStringLiteral("remote.dic"));
        Edit edit;
        edit.ask(name);
        QVERIFY(answered(edit));
        QVERIFY(!edit.got.at(0));
        QCOMPARE(cached(), before);
        // No folder may have been made for the "sub/" part either.
        QCOMPARE(QDir(m_Cache).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    }
};

// Dictionaries behind a Basic login on apache2: the downloads share the
// logins of the monitor's terminal sessions.
class SpellDictionaryLogins : public QObject {
    Q_OBJECT
    QTemporaryDir m_Dir;
    HttpServers m_Servers;

    QString name(const QString& base) const
    {
        // For base "one" the result is ".../basic/dict/one.aff|.../basic/dict/one.dic".
        const QString url = QStringLiteral("http://127.0.0.1:%1/basic/dict/%2").arg(m_Servers.apachePort()).arg(base);
        return url + QStringLiteral(".aff|") + url + QStringLiteral(".dic");
    }

private slots:
    void initTestCase()
    {
        SpellFixture::isolate(m_Dir.path());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_Dir.filePath(QStringLiteral("cache"))));
        QVERIFY(SpellDictionaryDownloader::downloadFolder().startsWith(m_Dir.path()));
        REQUIRE_SERVER(m_Servers, m_Servers.startApache());
        setRetries(QString());
        const QString www = m_Servers.folder() + QStringLiteral("/htdocs/basic/dict");
        SpellFixture::writeLatin1(www, QStringLiteral("one"));
        SpellFixture::writeLatin1(www, QStringLiteral("two"));
    }
    void cleanup() { SpellDictionaryManager::clear(); }

    // While a terminal session holds the terminal cache, the login typed for
    // the first dictionary serves the files of the second one, and is the
    // terminal's too.
    void oneLoginForEveryDictionary()
    {
        QObject terminal;
        NetworkAuthenticationCache* cache = NetworkAuthenticationCache::addTerminalOwner(&terminal);
        // Set up before the first request, which is the one that brings up the login box. The
        // script holds a single login.
        LoginBoxScript boxes({LoginBoxScript::type(QStringLiteral("alice"), QStringLiteral("wonder land"))});
        Edit one;
        one.ask(name(QStringLiteral("one")));
        QVERIFY(answered(one));
        QVERIFY(one.got.at(0) && one.got.at(0)->isCorrect(QStringLiteral("Straße")));
        Edit two;
        // Asked only after the first dictionary has arrived, so the login is already known by
        // then.
        two.ask(name(QStringLiteral("two")));
        QVERIFY(answered(two));
        QVERIFY(two.got.at(0) && two.got.at(0)->isCorrect(QStringLiteral("Größe")));
        // One box for four files, an affix and a dictionary file for each of the two names.
        QCOMPARE(boxes.titles.size(), 1);
        const QUrl dictionaries(QStringLiteral("http://127.0.0.1:%1/basic/dict/").arg(m_Servers.apachePort()));
        // The lookup uses the folder's URL, not that of a file, and has to happen before the
        // terminal gives up its hold on the cache below.
        QCOMPARE(cache->findNetworkAuthentication(dictionaries).m_Url.userName(), QStringLiteral("alice"));
        NetworkAuthenticationCache::removeTerminalOwner(&terminal);
    }
};

ZEL_TEST(SpellDictionaryRegistry);
ZEL_TEST(SpellDictionaryDownloads);
ZEL_TEST(SpellDictionaryLogins);

} // namespace spelldictionaries

#include "tst_spelldictionaries.moc"
