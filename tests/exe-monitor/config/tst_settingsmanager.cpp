/*
 * Checks the settings store: how keys are mapped, which flags block access, and how groups,
 * shortcut names and record lists are kept. SettingsManager derives from QSettings and puts its
 * keys below the group "ZEL". The tests use this to look behind it: they write through its own
 * methods and read the raw entry through QSettings with the full key. The store is one singleton
 * for all tests and is cleared before each.
 */
#include "tests/exe-monitor/config/configtestenv.h"
#include "exe-monitor/config/settingsmanager.h"
#include "tests/common/testrunner.h"

#include <QSettings>
#include <QTest>

class TestSettingsManager : public QObject {
    Q_OBJECT
private:
    SettingsManager* settings() { return SettingsManager::getInstance(); }

private slots:
    // Stops the run early if the store is not redirected, before init() clears anything.
    void initTestCase() { QVERIFY(ConfigTestEnv::settingsAreRedirected()); }
    void init() { ConfigTestEnv::clearSettings(); }

    void keysLiveBelowTheProductGroup()
    {
        // Doubled and trailing slashes are dropped, so this key and "Forms/f1/width" name the same
        // entry.
        QVERIFY(settings()->setValue(QStringLiteral("Forms//f1/width/"), 42));
        // The qualified call goes round the manager's own prefix and flags, hence the written-out
        // "ZEL/".
        QCOMPARE(settings()->QSettings::value(QStringLiteral("ZEL/Forms/f1/width")).toInt(), 42);
        bool found = false;
        QCOMPARE(settings()->getValue(QStringLiteral("Forms/f1/width"), 0, &found).toInt(), 42);
        QVERIFY(found);
        // The default alone can't tell a missing entry from a stored 5; the found flag does.
        QCOMPARE(settings()->getValue(QStringLiteral("Forms/f1/height"), 5, &found).toInt(), 5);
        QVERIFY(!found);
        QVERIFY(settings()->setMonitorAttribute(QStringLiteral("consoleMinimumLevel"), 20));
        QCOMPARE(settings()->QSettings::value(QStringLiteral("ZEL/Monitor/consoleMinimumLevel")).toInt(), 20);
    }

    // Disabling blocks reads and writes, write protection blocks writes alone, and force overrides
    // either.
    void flagsGateReadsAndWrites_data()
    {
        QTest::addColumn<bool>("disabled");
        QTest::addColumn<bool>("protectedStore");
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("writes");
        QTest::addColumn<bool>("reads");
        QTest::newRow("open") << false << false << false << true << true;
        QTest::newRow("disabled") << true << false << false << false << false;
        QTest::newRow("disabled, forced") << true << false << true << true << true;
        QTest::newRow("write-protected") << false << true << false << false << true;
        QTest::newRow("write-protected, forced") << false << true << true << true << true;
    }

    void flagsGateReadsAndWrites()
    {
        QFETCH(bool, disabled);
        QFETCH(bool, protectedStore);
        QFETCH(bool, force);
        QFETCH(bool, writes);
        QFETCH(bool, reads);
        // Needs both flags off, or this first write would fail. The flags set below stay on at the
        // end of a row, so the next one relies on init() to reset them.
        QVERIFY(settings()->setValue(QStringLiteral("Application/k"), QStringLiteral("old")));
        settings()->setSettingsDisabled(disabled);
        settings()->setSettingsWriteProtected(protectedStore);

        QCOMPARE(settings()->setValue(QStringLiteral("Application/k"), QStringLiteral("new"), force), writes);
        // Read past the flags, so a write that was refused but still reached the store would show
        // up.
        QCOMPARE(settings()->QSettings::value(QStringLiteral("ZEL/Application/k")).toString(),
                 writes ? QStringLiteral("new") : QStringLiteral("old"));
        bool found = false;
        QVariant read = settings()->getValue(QStringLiteral("Application/k"), QStringLiteral("default"), &found, force);
        QCOMPARE(found, reads);
        // The stored value is "old" or "new", never "default", so getting "default" means that the
        // read was refused.
        QCOMPARE(read.toString() == QLatin1String("default"), !reads);
    }

    void removeTakesTheWholeGroup()
    {
        settings()->setValue(QStringLiteral("Forms/f/a"), 1);
        settings()->setValue(QStringLiteral("Forms/f/sub/b"), 2);
        settings()->setValue(QStringLiteral("Forms/g/a"), 3);
        // remove() takes the key without "ZEL/", while contains() below wants it in full. The
        // entry in the neighbouring group has to survive.
        settings()->remove(QStringLiteral("Forms/f"));
        QVERIFY(!settings()->contains(QStringLiteral("ZEL/Forms/f/a")));
        QVERIFY(!settings()->contains(QStringLiteral("ZEL/Forms/f/sub/b")));
        QVERIFY(settings()->contains(QStringLiteral("ZEL/Forms/g/a")));
    }

    void clearedGroups()
    {
        QVERIFY(settings()->isApplicationSettingsCleared());
        QVERIFY(settings()->isFormSettingsCleared());
        // One entry in a group is enough to make it count as not cleared, and the form and
        // application groups are judged apart.
        settings()->setValue(SettingsManager::getFormAttributeKey(QStringLiteral("custform"), QStringLiteral("version")), 2);
        QCOMPARE(SettingsManager::getFormKey(QStringLiteral("custform")), QStringLiteral("Forms/custform/"));
        QVERIFY(!settings()->isFormSettingsCleared());
        QVERIFY(settings()->isApplicationSettingsCleared());
        settings()->setValue(SettingsManager::getAPPLICATION_TAG() + QStringLiteral("/app/x"), 1);
        QVERIFY(!settings()->isApplicationSettingsCleared());
    }

    void shortcutNamesSurviveAnyCharacter()
    {
        // Characters that are awkward in a settings key: "/" separates groups, a backslash may be
        // turned into "/", and "%" can begin an escape.
        const QStringList names = {QStringLiteral("a/b"), QStringLiteral("100%"), QStringLiteral("back\\slash"),
                                   QStringLiteral("Ünïcode =;")};
        for (const QString& name : names)
            QVERIFY(settings()->setShortcutAttribute(name, QStringLiteral("type"), QStringLiteral("local")));
        QStringList stored = settings()->getShortcutNames();
        // Both lists are sorted, as the order of the names is not part of the promise.
        stored.sort();
        QStringList expected = names;
        expected.sort();
        QCOMPARE(stored, expected);
        QCOMPARE(settings()->getShortcutAttribute(QStringLiteral("a/b"), QStringLiteral("type"), QVariant()).toString(),
                 QStringLiteral("local"));
        settings()->clearShortcuts();
        QVERIFY(settings()->getShortcutNames().isEmpty());
    }

    void recordListsKeepOrderAndEmptiness()
    {
        // "b" stands before "a" so that a list sorted by key would be noticed, and the empty value
        // must not vanish.
        QList<ShortcutStore::AttributeMap> records = {{{"key", "b"}, {"value", "2"}}, {{"key", "a"}, {"value", ""}}};
        QVERIFY(settings()->setShortcutRecords(QStringLiteral("S"), QStringLiteral("List"), QStringLiteral("Item"), records));
        bool found = false;
        QCOMPARE(settings()->getShortcutRecords(QStringLiteral("S"), QStringLiteral("List"), QStringLiteral("Item"), &found), records);
        QVERIFY(found);
        // A shorter list replaces a longer one completely; an empty list is
        // still a list.
        QVERIFY(settings()->setShortcutRecords(QStringLiteral("S"), QStringLiteral("List"), QStringLiteral("Item"), {}));
        QVERIFY(settings()->getShortcutRecords(QStringLiteral("S"), QStringLiteral("List"), QStringLiteral("Item"), &found).isEmpty());
        QVERIFY(found);
        // This list was never written. found is still true from the call before, so the manager
        // has to set it to false itself, not just leave it alone.
        settings()->getShortcutRecords(QStringLiteral("S"), QStringLiteral("Other"), QStringLiteral("Item"), &found);
        QVERIFY(!found);
    }
};

ZEL_TEST(TestSettingsManager);
#include "tst_settingsmanager.moc"
