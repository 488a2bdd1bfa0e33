// The resource cache against real files in a private cache folder: its
// index file, eviction by access time, the sweeps and the quit-time save.
#include "controller/http/cachemanager.h"
#include "exe-monitor/config/configurationmanager.h"
#include "tests/common/testrunner.h"
#include "tests/httpsupport/httpclient.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace cachemanager {
// A file that cannot be opened reads as empty, so a missing file fails a comparison with expected
// bytes instead of stopping the test.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // QVERIFY returns from this helper only, so the calling test runs on after a failed open,
    // though the failure is recorded. The local QFile closes on return, which puts the bytes on
    // disk before the caller goes on.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The bare file name is also the key of getIndex() and the first field of a line in the index
// file, so tests use it to look up entries and to write index lines by hand.
QString nameOf(const QString& key)
{
    return QFileInfo(CacheManager::keyToFilePath(key)).fileName();
}

// Sets the time the file system records as the last read.
void setLastRead(const QString& key, int secondsAgo)
{
    // setFileTime works only on an open file. Setting the time by hand gives the files clearly
    // different ages, which inserts made moments apart would not, and does not depend on whether
    // the file system records reads.
    QFile file(CacheManager::keyToFilePath(key));
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileAccessTime));
}

// The settings go into the shared ConfigurationManager and a CacheManager picks them up when
// constructed, so a test calls configure() and lays out any prepared files before it creates its
// cache.
class TestCacheManager : public QObject {
    Q_OBJECT
private:
    // Lives as long as the test object, because XDG_CACHE_HOME points into it for the whole run;
    // m_ConfigDir is replaced before each test.
    QTemporaryDir m_CacheHome;
    std::unique_ptr<QTemporaryDir> m_ConfigDir;

    static QString folder() { return CacheManager::getCacheFolder(); }

    // A configuration with the cache on or off and the given limit.
    void configure(bool on, int limit = 33554432)
    {
        ConfigurationManager* configuration = ConfigurationManager::getInstance(QString());
        configuration->setMonitorAttribute(QStringLiteral("useCache"), on);
        configuration->setMonitorAttribute(QStringLiteral("cacheLimit"), limit);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(!httpTestSettingsFolder().isEmpty());
        qputenv("XDG_CACHE_HOME", m_CacheHome.path().toLocal8Bit());
        // This guards init(), which deletes folder() recursively. If the variable had no effect,
        // the check would fail here and Qt Test would run none of the tests, leaving the user's
        // own cache alone.
        QVERIFY(folder().startsWith(m_CacheHome.path()));
        QVERIFY(folder().endsWith(QStringLiteral("/vantor-zel-cache")));
    }

    // Runs before each test function and each data row, so the four rows of insertRefusals() do
    // not see one another's files.
    void init()
    {
        m_ConfigDir = std::make_unique<QTemporaryDir>();
        ConfigurationManager::getInstance(QString())->reInitialize(m_ConfigDir->filePath(QStringLiteral("config.xml")));
        // The folder itself goes, not just its contents. Tests that place files before a
        // CacheManager exists therefore have to create it with mkpath first.
        QDir(folder()).removeRecursively();
    }

    void defaultsAndSettings()
    {
        CacheManager cache;
        QVERIFY(!cache.isEnabled());
        QCOMPARE(cache.getLimit(), 33554432);
        QVERIFY(cache.isFolderUsable());
        QVERIFY(QFileInfo(folder()).isDir());

        cache.setEnabled(true);
        // 5 << 20 is 5242880, unlike the default 33554432, so the checks below cannot pass on a
        // setting that was never written.
        cache.setLimit(5 << 20);
        ConfigurationManager* configuration = ConfigurationManager::getInstance(QString());
        QCOMPARE(configuration->getMonitorAttribute(QStringLiteral("useCache")).toBool(), true);
        QCOMPARE(configuration->getMonitorAttribute(QStringLiteral("cacheLimit")).toInt(), 5 << 20);
        // A second instance shows that the setters wrote to the configuration and did not just
        // change the first object.
        CacheManager next;
        QVERIFY(next.isEnabled());
        QCOMPARE(next.getLimit(), 5 << 20);
    }

    // File names use the URL-safe alphabet, so keys whose standard Base64
    // form holds "/" are stored flat in the folder and found again.
    void urlKeysAreStoredFlat()
    {
        configure(true);
        CacheManager cache;
        const QString key = QStringLiteral("http://h/???.png");
        // Confirms that the key really is a hard case. Its three question marks are bytes 9 to 11,
        // a whole Base64 group, and encode to "Pz8/"; the URL-safe form is "Pz8_".
        QVERIFY(key.toLocal8Bit().toBase64().contains('/'));
        QVERIFY(!nameOf(key).contains(QLatin1Char('/')));
        QVERIFY(cache.insert(key, QDateTime(), "png bytes"));
        // A slash left in the name would make the parent a subfolder, so the parent must be
        // exactly the cache folder.
        QCOMPARE(QFileInfo(CacheManager::keyToFilePath(key)).path(), folder());
        const QFileInfo found = cache.find(key);
        QCOMPARE(readAll(found.canonicalFilePath()), QByteArray("png bytes"));
        QCOMPARE(cache.getTotal(), 9);
    }

    void insertRefusals_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::newRow("cache off") << "off";
        QTest::newRow("larger than the limit, nothing evicted") << "too large";
        QTest::newRow("already stored, bytes untouched") << "stored";
        QTest::newRow("key is a readable local file") << "local";
    }
    void insertRefusals()
    {
        QFETCH(QString, situation);
        // With a limit of 100 and 40 bytes stored, the default 10 bytes would fit (50 in all), so
        // lack of room does not explain the refusals in the "stored" and "local" rows.
        configure(situation != QLatin1String("off"), 100);
        CacheManager cache;
        if (situation == QLatin1String("off"))
            cache.setEnabled(false);
        else
            QVERIFY(cache.insert(QStringLiteral("k"), QDateTime(), QByteArray(40, 'a')));
        const qint64 total = cache.getTotal();
        // Storing "k" again with other bytes and a current time-stamp must not replace it: an
        // overwrite would show as "b" where 40 times "a" is expected.
        QString key = QStringLiteral("k");
        QByteArray data(10, 'b');
        // One byte over the limit, so no amount of eviction could make it fit, and the 40 bytes of
        // "k" must still be there afterwards.
        if (situation == QLatin1String("too large"))
            data = QByteArray(101, 'b');
        if (situation == QLatin1String("local")) {
            key = m_ConfigDir->filePath(QStringLiteral("local.png"));
            writeFile(key, "local");
        }
        QVERIFY(!cache.insert(key, QDateTime::currentDateTime(), data));
        QCOMPARE(cache.getTotal(), total);
        if (situation != QLatin1String("off"))
            QCOMPARE(readAll(CacheManager::keyToFilePath(QStringLiteral("k"))), QByteArray(40, 'a'));
        QVERIFY(!QFileInfo::exists(CacheManager::keyToFilePath(m_ConfigDir->filePath(QStringLiteral("local.png")))));
    }

    // Room is made least recently read first, one file at a time, only as
    // far as needed.
    void evictionByAccessTime()
    {
        configure(true, 100);
        CacheManager cache;
        QVERIFY(cache.insert(QStringLiteral("old"), QDateTime(), QByteArray(30, 'o')));
        QVERIFY(cache.insert(QStringLiteral("middle"), QDateTime(), QByteArray(30, 'm')));
        QVERIFY(cache.insert(QStringLiteral("recent"), QDateTime(), QByteArray(30, 'r')));
        setLastRead(QStringLiteral("old"), 300);
        setLastRead(QStringLiteral("middle"), 200);
        setLastRead(QStringLiteral("recent"), 100);

        // 90 + 41 = 131 is over the limit of 100. Dropping "old" leaves 101, still one too many;
        // dropping "middle" leaves 71, so "recent" stays. With 40 bytes a single eviction would
        // have been enough.
        QVERIFY(cache.insert(QStringLiteral("new"), QDateTime(), QByteArray(41, 'n')));
        QVERIFY(!QFileInfo::exists(CacheManager::keyToFilePath(QStringLiteral("old"))));
        QVERIFY(!QFileInfo::exists(CacheManager::keyToFilePath(QStringLiteral("middle"))));
        QVERIFY(QFileInfo::exists(CacheManager::keyToFilePath(QStringLiteral("recent"))));
        QCOMPARE(cache.getTotal(), 71);
        QCOMPARE(cache.getIndex().size(), 2);

        // Exactly the limit fits once everything else is gone.
        QVERIFY(cache.insert(QStringLiteral("whole"), QDateTime(), QByteArray(100, 'w')));
        QCOMPARE(cache.getTotal(), 100);
        // The count takes in every file, so it also shows that insert does not write index.dat.
        QCOMPARE(QDir(folder()).entryList(QDir::Files).size(), 1);
    }

    // An entry whose file went away is stored again with the new time-stamp,
    // and does not block eviction.
    void entryWithoutFile()
    {
        configure(true, 50);
        CacheManager cache;
        QVERIFY(cache.insert(QStringLiteral("gone"), QDateTime(QDate(2020, 1, 1), QTime(1, 0)), "xx"));
        QVERIFY(cache.insert(QStringLiteral("other"), QDateTime(), QByteArray(40, 'o')));
        // Deleted behind the cache's back, so the index still names a file that is no longer
        // there.
        QFile::remove(CacheManager::keyToFilePath(QStringLiteral("gone")));
        const QDateTime stamp(QDate(2024, 5, 6), QTime(7, 8, 9));
        // "other" holds 40 bytes and 40 + 20 exceeds 50, so it has to go whether or not the 2 lost
        // bytes are still counted.
        QVERIFY(cache.insert(QStringLiteral("gone"), stamp, QByteArray(20, 'g')));
        QCOMPARE(cache.getIndex().value(nameOf(QStringLiteral("gone"))), stamp);
        QVERIFY(!QFileInfo::exists(CacheManager::keyToFilePath(QStringLiteral("other"))));
    }

    void findRemoveAndClear()
    {
        configure(true);
        CacheManager cache;
        // A miss is reported as a QFileInfo with an empty file name.
        QVERIFY(cache.find(QStringLiteral("nothing")).fileName().isEmpty());
        // find looks at the disk, not at the index.
        writeFile(CacheManager::keyToFilePath(QStringLiteral("unindexed")), "u");
        QVERIFY(!cache.find(QStringLiteral("unindexed")).fileName().isEmpty());

        QVERIFY(cache.insert(QStringLiteral("a"), QDateTime(), "aaa"));
        QVERIFY(!cache.remove(QStringLiteral("nothing")));
        // Only "aaa" counts: the one-byte file written straight to disk is not part of the total.
        QCOMPARE(cache.getTotal(), 3);
        QVERIFY(cache.remove(QStringLiteral("a")));
        QCOMPARE(cache.getTotal(), 0);
        QVERIFY(cache.getIndex().isEmpty());

        cache.setEnabled(false);
        QVERIFY(cache.find(QStringLiteral("unindexed")).fileName().isEmpty());
        writeFile(CacheManager::getCacheIndex(), "old index\n");
        // A name that merely contains "index.dat" is spared by clear() too, while the nested
        // "sub/deeper" shows that other folders are removed with their contents, even with the
        // cache off.
        QVERIFY(QDir(folder()).mkpath(QStringLiteral("keep-index.dat-too")));
        QVERIFY(QDir(folder()).mkpath(QStringLiteral("sub/deeper")));
        cache.clear();
        QCOMPARE(QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
                 QStringList({QStringLiteral("index.dat"), QStringLiteral("keep-index.dat-too")}));
        QCOMPARE(readAll(CacheManager::getCacheIndex()), QByteArray("old index\n"));
    }

    // A hand-made index: kept, dropped and skipped lines, and the sweep of
    // files the index does not name.
    void loadIndex()
    {
        QDir().mkpath(folder());
        const QString kept = nameOf(QStringLiteral("kept"));
        const QString blank = nameOf(QStringLiteral("blank"));
        const QString noSemicolon = nameOf(QStringLiteral("no semicolon"));
        // The sizes tell the files apart in the total: 7 for "kept" and 5 for "blank" make 12, and
        // one more byte would reveal the unnamed or malformed entry.
        writeFile(folder() + QLatin1Char('/') + kept, QByteArray(7, 'k'));
        writeFile(folder() + QLatin1Char('/') + blank, QByteArray(5, 'b'));
        writeFile(folder() + QLatin1Char('/') + noSemicolon, "n");
        writeFile(folder() + QLatin1Char('/') + nameOf(QStringLiteral("stray")), "s");
        QVERIFY(QDir(folder()).mkpath(QStringLiteral("stray-folder/inner")));
        // Whole seconds, because the text form in the index holds nothing finer and the stamp has
        // to compare equal after reading.
        const QDateTime stamp(QDate(2025, 3, 4), QTime(5, 6, 7));
        writeFile(CacheManager::getCacheIndex(),
                  (kept + QLatin1Char(';') + stamp.toString(Qt::TextDate) + QStringLiteral("\n") + blank
                   + QStringLiteral(";\n\n") + noSemicolon + QStringLiteral("\n") + nameOf(QStringLiteral("missing"))
                   + QStringLiteral(";Mon Jan 1 00:00:00 2024\n"))
                      .toLatin1());
        configure(true);
        CacheManager cache;
        // "kept" and "blank" remain. The empty line is skipped, "missing" is dropped for want of a
        // file, and the line without a semicolon names nothing, so its file is swept like the
        // stray ones.
        QCOMPARE(cache.getIndex().size(), 2);
        QCOMPARE(cache.getIndex().value(kept), stamp);
        QVERIFY(cache.getIndex().contains(blank));
        QVERIFY(cache.getIndex().value(blank).isNull());
        QCOMPARE(cache.getTotal(), 12);
        QStringList left = QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        left.sort();
        QStringList expected{kept, blank, QStringLiteral("index.dat")};
        expected.sort();
        QCOMPARE(left, expected);

        // Saved and read back: the same entries.
        QVERIFY(cache.serializeCachedIndex());
        // The second load also covers the null time-stamp of "blank", which must come back as null
        // and not cost the entry its place.
        CacheManager again;
        QCOMPARE(again.getIndex(), cache.getIndex());
    }

    // Switching on loads the index once; switching off and on again while
    // entries are held does not reload (nor sweep) it.
    void switchingOnLoadsOnce()
    {
        configure(false);
        QDir().mkpath(folder());
        const QString stored = nameOf(QStringLiteral("stored"));
        writeFile(folder() + QLatin1Char('/') + stored, "abc");
        writeFile(CacheManager::getCacheIndex(), (stored + QStringLiteral(";\n")).toLatin1());
        CacheManager cache;
        QVERIFY(cache.getIndex().isEmpty());
        cache.setEnabled(true);
        QCOMPARE(cache.getTotal(), 3);
        // No index line names this file, so a reload would sweep it. Its survival, and a total of
        // 3 instead of 4, show that the second switch-on kept the entries in memory.
        writeFile(folder() + QLatin1Char('/') + nameOf(QStringLiteral("later")), "l");
        cache.setEnabled(false);
        cache.setEnabled(true);
        QVERIFY(QFileInfo::exists(CacheManager::keyToFilePath(QStringLiteral("later"))));
        QCOMPARE(cache.getTotal(), 3);
    }

    // A run with the cache off never loaded the index, so quitting leaves it
    // alone and the next run with the cache on still finds every file.
    void quitSavesOnlyALoadedIndex()
    {
        configure(true);
        {
            CacheManager first;
            QVERIFY(first.insert(QStringLiteral("picture"), QDateTime(), "pixels"));
            // The signal is private to QCoreApplication, so it is raised by name. The direct
            // connection runs the handlers before the call returns, so the index can be read next,
            // and the application does not really quit.
            QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
        }
        const QByteArray saved = readAll(CacheManager::getCacheIndex());
        QVERIFY(saved.startsWith(nameOf(QStringLiteral("picture")).toLatin1() + ';'));

        configure(false);
        {
            // The block around "first" has ended, so this disabled instance is the only one alive
            // when the signal is raised again. Had it saved its empty index, the comparison below
            // would fail.
            CacheManager off;
            QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
        }
        QCOMPARE(readAll(CacheManager::getCacheIndex()), saved);

        configure(true);
        CacheManager on;
        // Loading sweeps files the index does not name, so a lost line would have cost the picture
        // itself, and the read would give empty bytes.
        QCOMPARE(readAll(on.find(QStringLiteral("picture")).canonicalFilePath()), QByteArray("pixels"));
    }
};

ZEL_TEST(TestCacheManager);

} // namespace cachemanager

#include "tst_cachemanager.moc"
