/*
 * Checks the settings of a shortcut, which are held as a full store but saved as the pairs that
 * differ from a base file. Loading applies the base and then the pairs, edits go through the store
 * returned by conf(), and diff() compares the store with the base again. The tests follow that
 * loop and also cover copies, an unreadable base and the temporary session file written from the
 * store. Many expectations rest on two counts: 13 pairs for an unedited shortcut and 197 keys in
 * total.
 */
#include "terminalconf/kvlttyconfig.h"
#include "terminalconf/memory.h"
#include "terminalconf/settings.h"

#include "tests/common/testrunner.h"
#include "tests/terminalconf/settingstext.h"

#include <QTemporaryDir>
#include <QtTest>

#include <climits>

#include <sys/stat.h>

namespace kvlttyconfig {

// A path starting with a colon names a Qt resource, so the base is compiled into the program and
// needs no file on disk.
const QString BASE = QStringLiteral(":kvltty/osx.conf");

using Pairs = KvlttyConfig::Differences;

// Builds the expected TerminalModes value from the ttymodes table, so a mode added there needs no
// change here.
QString sortedModes()
{
    QStringList names;
    for (int i = 0; i < n_ttymodes; i++)
        names.append(QString::fromLatin1(ttymodes[i]) + "=A");
    // Compares the names alone. With whole entries, a name EOL2 would come before EOL, because '2'
    // sorts below '='.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.left(a.indexOf('=')).toLatin1() < b.left(b.indexOf('=')).toLatin1();
    });
    return names.join(',');
}

// Gives each caller a separate store, loaded from the shared base plus the given pairs.
KvlttyConfig loaded(const Pairs& pairs)
{
    KvlttyConfig config;
    config.load(BASE, pairs);
    return config;
}

class TestKvlttyConfig : public QObject {
    Q_OBJECT

private slots:
    // An unedited shortcut is not free of differences: a key the base lacks, such as SshBanner, is
    // listed with the store's own value. The list comes in key order. A new setting that the base
    // does not name would lengthen it and shift the 13 and 14 expected elsewhere.
    void newShortcutDiffersInThirteenPairs()
    {
        const Pairs expected = {
            {"BugIgnore2", "0"}, {"BugMaxPkt2", "0"}, {"BugWinadj", "0"}, {"CRImpliesLF", "0"},
            {"GSSCustom", ""}, {"GSSLibs", ""},
            {"KEX", "dh-gex-sha1,dh-group14-sha1,dh-group1-sha1,rsa,WARN"}, {"LogHost", ""},
            {"SshBanner", "1"}, {"TerminalModes", sortedModes()}, {"UserNameFromEnvironment", "0"},
            {"WindowClass", ""}, {"X11AuthFile", ""},
        };
        KvlttyConfig config = loaded({});
        QCOMPARE(config.diff(), expected);
        Conf* conf = config.conf();
        // The values from here on are not in the diff above, so the store agrees with the base on
        // them.
        QCOMPARE(conf_get_int(conf, CONF_CloseOnExit), 2);
        QCOMPARE(conf_get_int(conf, CONF_WarnOnClose), 0);
        QCOMPARE(conf_get_int(conf, CONF_LinuxFunctionKeys), 1);
        QCOMPARE(conf_get_int(conf, CONF_ScrollbackLines), 200);
        QCOMPARE(conf_get_fontspec(conf, CONF_Font)->name, "Courier New");
        QCOMPARE(conf_get_int(conf, CONF_BoldAsColour), 2);
        QCOMPARE(conf_get_str(conf, CONF_LineCodePage), "Use font encoding");
    }

    void anEditComesAndGoesInTheDiff()
    {
        KvlttyConfig config = loaded({});
        conf_set_int(config.conf(), CONF_ScrollbackLines, 500);
        Pairs pairs = config.diff();
        const int at = pairs.indexOf(qMakePair(QStringLiteral("ScrollbackLines"), QStringLiteral("500")));
        // Strictly greater than 0 because the entry before it is read next. The neighbours show
        // that an edit is inserted in key order, not appended.
        QVERIFY(at > 0);
        QCOMPARE(pairs.at(at - 1).first, QStringLiteral("LogHost"));
        QCOMPARE(pairs.at(at + 1).first, QStringLiteral("SshBanner"));
        // Restoring the base value removes the pair, rather than keeping it because it was once
        // touched.
        conf_set_int(config.conf(), CONF_ScrollbackLines, 200);
        QCOMPARE(config.diff().size(), 13);
        // A value differs as its session line would hold it: up to CR or LF.
        conf_set_str(config.conf(), CONF_WinTitle, "build\r\nlog");
        QVERIFY(config.diff().contains(qMakePair(QStringLiteral("WinTitle"), QStringLiteral("build"))));
        // Cut at the leading line feed, the title becomes empty, which equals the base value and
        // leaves no pair.
        conf_set_str(config.conf(), CONF_WinTitle, "\nlog");
        QCOMPARE(config.diff().size(), 13);
    }

    // Pairs at loading: the resulting store value and whether the pair
    // comes back from diff.
    void loadingPairs_data()
    {
        QTest::addColumn<Pairs>("pairs");
        QTest::addColumn<int>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("diffSize");
        // A size of 13 means the pair added nothing to an unedited shortcut's list; 14 means it
        // comes back as one more entry.
        QTest::newRow("base value") << Pairs{{"ScrollbackLines", "200"}} << int(CONF_ScrollbackLines)
                                    << QByteArray("200") << 13;
        // The base supplies FontName, which takes precedence over the older Font key even though
        // Font comes from the pairs.
        QTest::newRow("legacy font loses to the base's FontName") << Pairs{{"Font", "Monaco"}} << int(CONF_Font)
                                                                  << QByteArray("Courier New") << 13;
        QTest::newRow("FontName") << Pairs{{"FontName", "Monaco"}} << int(CONF_Font) << QByteArray("Monaco") << 14;
        // The count stays at 13 although the value is taken: SshBanner is already among the
        // thirteen, and only its value goes from 1 to 0.
        QTest::newRow("key the base lacks") << Pairs{{"SshBanner", "0"}} << int(CONF_SshBanner) << QByteArray("0")
                                            << 13;
        // Pairs are applied in order, so 120 replaces 100 and a single entry remains.
        QTest::newRow("last of a repeated key") << Pairs{{"TermWidth", "100"}, {"TermWidth", "120"}}
                                                << int(CONF_TermWidth) << QByteArray("120") << 14;
        QTest::newRow("unknown key ignored") << Pairs{{"FontHeight", "14"}} << int(CONF_TermWidth)
                                             << QByteArray("80") << 13;
        QTest::newRow("UTF-8 text") << Pairs{{"WinTitle", QStringLiteral("Caf\u00e9")}} << int(CONF_WinTitle)
                                    << QByteArray("Caf\xc3\xa9") << 14;
    }
    void loadingPairs()
    {
        QFETCH(Pairs, pairs);
        QFETCH(int, key);
        QFETCH(QByteArray, value);
        QFETCH(int, diffSize);
        KvlttyConfig config = loaded(pairs);
        // The settings here are numbers, strings and a font; describing each as bytes lets them
        // share one column.
        QCOMPARE(SettingsText::describe(config.conf(), key), value);
        QCOMPARE(config.diff().size(), diffSize);
    }

    // What diff gives, loading gives back: non-ASCII text and values far
    // longer than a session line used to be.
    void diffRoundTrips()
    {
        KvlttyConfig config = loaded({});
        // The equals sign inside the value checks that the key ends at the first one only.
        conf_set_str(config.conf(), CONF_WinTitle, "\xc3\xa9t\xc3\xa9 = caf\xc3\xa9");
        QByteArray forwardings;
        // Each pass adds 24 bytes, 6 for a sub such as L10000 and 18 for its target, so the loop
        // ends after 125 forwardings at 3000 bytes. The string is used only to measure the length.
        for (int port = 10000; forwardings.size() < 3000; port++) {
            const QByteArray sub = "L" + QByteArray::number(port);
            const QByteArray target = "host.example:" + QByteArray::number(port);
            conf_set_str_str(config.conf(), CONF_PortForwardings, sub.constData(), target.constData());
            forwardings += sub + target;
        }
        const Pairs pairs = config.diff();
        KvlttyConfig reloaded = loaded(pairs);
        // Comparing the pair lists covers the whole store; the two checks below name the title and
        // the forwardings in case of a failure.
        QCOMPARE(reloaded.diff(), pairs);
        QCOMPARE(QString::fromUtf8(conf_get_str(reloaded.conf(), CONF_WinTitle)),
                 QStringLiteral("\u00e9t\u00e9 = caf\u00e9"));
        QCOMPARE(SettingsText::describe(reloaded.conf(), CONF_PortForwardings),
                 SettingsText::describe(config.conf(), CONF_PortForwardings));
    }

    void copiesAreIndependent()
    {
        KvlttyConfig original = loaded({{"TermWidth", "100"}});
        const Pairs before = original.diff();
        {
            KvlttyConfig copy(original);
            conf_set_int(copy.conf(), CONF_TermWidth, 132);
            // A setting with subkeys as well as a plain number, so that a copy sharing nested data
            // would be noticed.
            conf_set_str_str(copy.conf(), CONF_Environment, "X", "1");
            QCOMPARE(conf_get_int(original.conf(), CONF_TermWidth), 100);
            KvlttyConfig assigned;
            assigned = copy;
            // Changing the source after the assignment shows that assigned holds its own 132.
            conf_set_int(copy.conf(), CONF_TermWidth, 40);
            QCOMPARE(conf_get_int(assigned.conf(), CONF_TermWidth), 132);
        }
        // Both copies are destroyed by now, so this also shows that their destruction leaves the
        // original's store intact.
        QCOMPARE(original.diff(), before);
        // Stores without stored pairs start alike and stay apart.
        KvlttyConfig first = loaded({});
        conf_set_int(first.conf(), CONF_TermWidth, 132);
        // A fresh load must give the base width again and not the 132 just set in another store
        // built from the same base.
        QCOMPARE(conf_get_int(loaded({}).conf(), CONF_TermWidth), 80);
        // Loading again starts over: the earlier TermWidth of 100 must not survive.
        original.load(BASE, {});
        QCOMPARE(conf_get_int(original.conf(), CONF_TermWidth), 80);
        QCOMPARE(original.diff().size(), 13);
    }

    // A base that cannot be read is not an error. The store falls back to its built-in defaults,
    // hence Monaco instead of the base's Courier New, and with nothing to compare against diff
    // returns every key.
    void unreadableBaseComparesAgainstNothing()
    {
        KvlttyConfig config;
        config.load(QStringLiteral("/nonexistent/base.conf"), {{"TermWidth", "90"}});
        QCOMPARE(conf_get_int(config.conf(), CONF_TermWidth), 90);
        QCOMPARE(conf_get_fontspec(config.conf(), CONF_Font)->name, "Monaco");
        QCOMPARE(config.diff().size(), 197);
    }

    void temporarySessionIsPrivateAndReplaced()
    {
        QTemporaryDir dir;
        // Points to a directory that does not exist yet, so writing has to create both it and its
        // sessions subdirectory.
        qputenv("PUTTYDIR", (dir.path() + "/base").toLocal8Bit());
        // PUTTYSESSIONS names the sessions directory itself and could redirect the write, so it
        // must not be set.
        qunsetenv("PUTTYSESSIONS");
        KvlttyConfig config = loaded({{"TermWidth", "100"}});
        QVERIFY(config.writeTempSession("KvlttyTmpSession"));
        conf_set_int(config.conf(), CONF_TermWidth, 120);
        // The second write must replace the first. Appending would double the 197 lines, and a
        // differently named file would appear in the listing below.
        QVERIFY(config.writeTempSession("KvlttyTmpSession"));
        qunsetenv("PUTTYDIR");

        const QString sessions = dir.path() + "/base/sessions";
        QCOMPARE(QDir(sessions).entryList(QDir::Files), QStringList{"KvlttyTmpSession"});
        QFile file(sessions + "/KvlttyTmpSession");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QCOMPARE(SettingsText::line(text, "TermWidth"), QByteArray("TermWidth=120"));
        QCOMPARE(text.count('\n'), 197);
        struct stat info;
        QCOMPARE(stat(QFile::encodeName(file.fileName()).constData(), &info), 0);
        // The owner alone may read the file; the directory adds the execute bit it needs to be
        // entered.
        QCOMPARE(int(info.st_mode & 0777), 0600);
        QCOMPARE(stat(QFile::encodeName(sessions).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 0777), 0700);
    }

    // Bell times are kept in milliseconds and stored in microseconds: a time
    // whose microseconds an int cannot hold (3000 typed as seconds, or the
    // limit the page stores for a number too large) is stored as the limit,
    // in the shortcut's pairs and in the session file kvltty reads alike.
    void bellTimesStayWithinTheirKey_data()
    {
        QTest::addColumn<int>("milliseconds");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("reread");
        QTest::newRow("two and a half seconds") << 2500 << "2500000" << 2500;
        // 2147483 times 1000 is 2147483000, still below the int limit of 2147483647; one
        // millisecond more would give 2147484000 and is stored as the limit. Reading divides by
        // 1000 and drops the remainder, so the limit comes back as 2147483.
        QTest::newRow("largest that fits") << 2147483 << "2147483000" << 2147483;
        QTest::newRow("one millisecond more") << 2147484 << "2147483647" << 2147483;
        QTest::newRow("3000 seconds") << 3000000 << "2147483647" << 2147483;
        QTest::newRow("the page's limit") << INT_MAX << "2147483647" << 2147483;
        // The lower limit works the same way: -2147483648 divided by 1000 is cut toward zero to
        // -2147483.
        QTest::newRow("the page's lower limit") << INT_MIN << "-2147483648" << -2147483;
    }
    void bellTimesStayWithinTheirKey()
    {
        QFETCH(int, milliseconds);
        QFETCH(QString, stored);
        QFETCH(int, reread);
        KvlttyConfig config = loaded({});
        conf_set_int(config.conf(), CONF_BellOverloadT, milliseconds);
        conf_set_int(config.conf(), CONF_BellOverloadS, milliseconds);
        const Pairs pairs = config.diff();
        QCOMPARE(SettingsText::pairValue(pairs, "BellOverloadT"), stored);
        QCOMPARE(SettingsText::pairValue(pairs, "BellOverloadS"), stored);

        QTemporaryDir dir;
        qputenv("PUTTYDIR", dir.path().toLocal8Bit());
        qunsetenv("PUTTYSESSIONS");
        // The result is kept and checked only after the variable is cleared, because a failing
        // QVERIFY returns at once and would leave it set for later tests.
        const bool written = config.writeTempSession("KvlttyTmpSession");
        qunsetenv("PUTTYDIR");
        QVERIFY(written);
        QFile file(dir.path() + "/sessions/KvlttyTmpSession");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QCOMPARE(SettingsText::line(text, "BellOverloadT"), "BellOverloadT=" + stored.toLatin1());
        QCOMPARE(SettingsText::line(text, "BellOverloadS"), "BellOverloadS=" + stored.toLatin1());

        // Reloads from the pairs and not from the file, whose text has just been compared with the
        // same values.
        KvlttyConfig reloaded = loaded(pairs);
        QCOMPARE(conf_get_int(reloaded.conf(), CONF_BellOverloadT), reread);
        QCOMPARE(conf_get_int(reloaded.conf(), CONF_BellOverloadS), reread);
    }

    void uncreatableTemporarySessionFails()
    {
        QTemporaryDir dir;
        // A regular file stands where a directory is needed, so creating anything below it fails
        // whatever the user's permissions, even for root.
        QFile blocker(dir.path() + "/file");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        qputenv("PUTTYSESSIONS", (dir.path() + "/file/sessions").toLocal8Bit());
        KvlttyConfig config = loaded({});
        QVERIFY(!config.writeTempSession("KvlttyTmpSession"));
        // On failure openTempSession stores an allocated message here, which the caller releases
        // with safefree.
        char* error = nullptr;
        QVERIFY(!config.openTempSession("KvlttyTmpSession", &error));
        QVERIFY(QByteArray(error).startsWith("Unable to create "));
        safefree(error);
        qunsetenv("PUTTYSESSIONS");
    }
};

ZEL_TEST(TestKvlttyConfig);

} // namespace kvlttyconfig

#include "tst_kvlttyconfig.moc"
