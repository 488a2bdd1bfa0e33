/*
 * Exercises two item models, one listing shortcuts and one listing terminals, and checks their
 * rows, roles, signals and the lifetime of the objects behind the rows. Shortcut tests write small
 * XML files into a temporary folder, point the shared ConfigurationManager at them and load models
 * from those files and from the user settings. Terminal tests put ZELTerminal objects into a
 * model, and some start a child process that stands in for kvltty. The managers and the Monitor
 * are singletons that outlive a single test, so the shortcut suite resets what it changed, while
 * tests on the Monitor's own list count relative to its starting size.
 */
#include "exe-monitor/foundation/branding.h"
#include "exe-monitor/config/configurationmanager.h"
#include "exe-monitor/config/directshortcut.h"
#include "exe-monitor/config/httpshortcut.h"
#include "exe-monitor/config/localshortcut.h"
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/config/settingsmanager.h"
#include "exe-monitor/config/shortcutfile.h"
#include "exe-monitor/monitor/shortcutsmodel.h"
#include "exe-monitor/monitor/terminalsmodel.h"
#include "tests/common/testrunner.h"
#include "tests/common/testutil.h"
#include "exe-monitor/monitor/zelterminal.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

namespace models {

// A failing QVERIFY leaves only this helper: the test is marked as failed, but its caller carries
// on. Truncation matters because tests reuse names such as config.xml, and the file is flushed and
// closed on return, so a caller may have it read straight away.
void writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Name and type go into the text unescaped, so they must not contain quotes, ampersands or angle
// brackets.
QByteArray shortcutElement(const char* name, const char* type)
{
    return QByteArray("  <Shortcut name=\"") + name + "\" type=\"" + type + "\"/>\n";
}

// An empty list still yields a well-formed document, with a root element and no shortcuts in it.
QByteArray configuration(const QList<QByteArray>& shortcuts)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vnr version=\"2\">\n";
    for (const QByteArray& shortcut : shortcuts)
        text += shortcut;
    return text + "</vnr>\n";
}

// Collects the display text of column 0 in row order. Tests for which the order of loading is not
// the point sort the result before comparing.
QStringList names(const Monitor::ShortcutsModel& model)
{
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row)
        result << model.index(row, 0).data().toString();
    return result;
}

// Hands back the pointer it was given, so that a shortcut can be created, named and passed on in
// one expression. Ownership stays as it was.
Shortcut* named(Shortcut* shortcut, const QString& name)
{
    shortcut->setName(name);
    return shortcut;
}

// Objects released with deleteLater() live on until an event loop deletes them, and a test body
// does not return to one by itself. The null receiver makes this flush the pending deletions of
// all objects of the thread, so that a QPointer can be checked right afterwards.
void deleteDeferred()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString fakeKvltty()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/kvltty");
}

// Starts a terminal's process as kvltty would be started.
void startKvltty(ZELTerminal* terminal)
{
    // The process is found by its object name, so this string has to stay equal to the name
    // ZELTerminal gives its child. The start is asynchronous: callers have to wait for the model's
    // rowsInserted before relying on the process.
    terminal->findChild<QProcess*>(QStringLiteral("m_TerminalProcess"))
        ->start(fakeKvltty(), QStringList());
}

// The shortcuts model over a configuration file and the user settings of
// the test's own folder.
class TestShortcutsModel : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // The configuration file in use before the suite ran, kept so that the singleton can be
    // pointed back at it. The temporary folder disappears with the test object.
    QString m_previousConfiguration;

    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }
    // The file has to be written before reInitialize() reads it. Every call overwrites the same
    // config.xml, so a test sees just the shortcuts it passed in. The returned manager is the
    // singleton and is not the caller's to delete.
    ConfigurationManager* configurationOf(const QList<QByteArray>& shortcuts)
    {
        writeFile(path("config.xml"), configuration(shortcuts));
        ConfigurationManager* manager = ConfigurationManager::getInstance();
        manager->reInitialize(path("config.xml"));
        return manager;
    }
    // The flag has to be set before serialize(), since it selects the settings as the store. The
    // object itself is freed on return; only the stored entry remains for a later loadShortcuts().
    static void storeInSettings(const QString& name, Shortcut::Type type)
    {
        std::unique_ptr<Shortcut> shortcut(Shortcut::create(type));
        shortcut->setName(name);
        shortcut->setStoredInSettings(true);
        QVERIFY(shortcut->serialize());
    }

private slots:
    void initTestCase()
    {
        // Has to be read before the first configurationOf(), which replaces the file name.
        m_previousConfiguration = ConfigurationManager::getInstance()->getFileName();
        // Answers yes to every question, so no test depends on somebody confirming.
        Shortcut::setConfirmer([](const QString&) { return true; });
    }
    // Qt Test runs this before every test function and again before every data row. Admin mode is
    // switched back on because some tests turn it off to make the configuration read-only, and
    // shortcuts left in the settings would otherwise show up in the next model loaded.
    void init()
    {
        SettingsManager::getInstance()->clearShortcuts();
        ConfigurationManager::getInstance()->setAdminMode(true);
    }
    // Runs once after the last test and undoes the changes to the singletons. The empty Confirmer
    // takes the place of the lambda set in initTestCase().
    void cleanupTestCase()
    {
        ConfigurationManager::getInstance()->setAdminMode(false);
        ConfigurationManager::getInstance()->reInitialize(m_previousConfiguration);
        SettingsManager::getInstance()->clearShortcuts();
        Shortcut::setConfirmer(Shortcut::Confirmer());
    }

    // Only the display role of the horizontal header has text. Section 2 is the first one past the
    // two columns.
    void headersAndColumns()
    {
        Monitor::ShortcutsModel model;
        QCOMPARE(model.columnCount(), 2);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Type"));
        QVERIFY(!model.headerData(2, Qt::Horizontal).isValid());
        QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
        QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    }

    // Three shortcuts cover the three icon cases: no path, a path to a file that does not exist,
    // and a readable picture.
    void rowsShowNameKindAndIcon()
    {
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(path("red.png")));
        Monitor::ShortcutsModel model;
        // A null first argument means there is nothing to replace, so the shortcut is appended.
        // The order of these calls therefore fixes the rows: Web 0, Tool 1, Sales 2.
        model.replaceShortcut(nullptr, named(Shortcut::create(Shortcut::HTTP), QStringLiteral("Web")));
        Shortcut* local = named(Shortcut::create(Shortcut::Local), QStringLiteral("Tool"));
        local->setIconFilePath(path("missing.png"));
        model.replaceShortcut(nullptr, local);
        Shortcut* direct = named(Shortcut::create(Shortcut::Direct), QStringLiteral("Sales"));
        direct->setIconFilePath(path("red.png"));
        model.replaceShortcut(nullptr, direct);

        QCOMPARE(names(model), QStringList({QStringLiteral("Web"), QStringLiteral("Tool"), QStringLiteral("Sales")}));
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("http"));
        QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("local"));
        QCOMPARE(model.index(2, 1).data().toString(), QStringLiteral("direct"));
        // The icon belongs to the name column alone.
        QVERIFY(!model.index(0, 1).data(Qt::DecorationRole).isValid());
        // With three rows, row 5 gives an invalid index, whose data is an invalid variant.
        QVERIFY(!model.index(5, 0).data().isValid());
        // No icon file: the product's icon; a missing one: the monitor's.
        const auto icon = [&](int row) { return model.index(row, 0).data(Qt::DecorationRole).value<QIcon>(); };
        // Copies of a QIcon share their cache key, so equal keys show that the very same icon was
        // handed out, not merely one that looks alike.
        QCOMPARE(icon(0).cacheKey(), Branding::getDefaultIcon().cacheKey());
        QCOMPARE(icon(1).cacheKey(), Monitor::getInstance()->getIcon().cacheKey());
        // This icon is loaded from the file, so there is no key to compare with. The middle pixel
        // of the red 16 by 16 picture is checked instead.
        QCOMPARE(icon(2).pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
    }

    // Each row starts from a model holding a and b. An insert is accepted at rows 0 to 2, the last
    // meaning append; a removal has to lie wholly inside the list. Removing 2 rows from row 1
    // would need 3 rows, so it is refused as a whole rather than cut short. A count of 0 is
    // refused too.
    void insertAndRemoveRows_data()
    {
        QTest::addColumn<bool>("insert");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("insert at the end") << true << 2 << 1 << true << QStringList({"a", "b", ""});
        QTest::newRow("insert two in front") << true << 0 << 2 << true << QStringList({"", "", "a", "b"});
        QTest::newRow("insert past the end") << true << 3 << 1 << false << QStringList({"a", "b"});
        QTest::newRow("insert nothing") << true << 0 << 0 << false << QStringList({"a", "b"});
        QTest::newRow("insert before the start") << true << -1 << 1 << false << QStringList({"a", "b"});
        QTest::newRow("remove the last") << false << 1 << 1 << true << QStringList({"a"});
        QTest::newRow("remove both") << false << 0 << 2 << true << QStringList();
        QTest::newRow("remove past the end") << false << 1 << 2 << false << QStringList({"a", "b"});
        QTest::newRow("remove nothing") << false << 0 << 0 << false << QStringList({"a", "b"});
    }
    void insertAndRemoveRows()
    {
        QFETCH(bool, insert);
        QFETCH(int, row);
        QFETCH(int, count);
        QFETCH(bool, accepted);
        QFETCH(QStringList, after);
        Monitor::ShortcutsModel model;
        model.replaceShortcut(nullptr, named(Shortcut::create(Shortcut::Local), QStringLiteral("a")));
        model.replaceShortcut(nullptr, named(Shortcut::create(Shortcut::Local), QStringLiteral("b")));
        // The spies are created after the two starting rows, so they count only the call under
        // test.
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QCOMPARE(insert ? model.insertRows(row, count) : model.removeRows(row, count), accepted);
        QCOMPARE(names(model), after);
        // An accepted call announces its rows in one signal even when the count is 2; a refused
        // one emits none.
        QCOMPARE((insert ? inserted : removed).count(), accepted ? 1 : 0);
        // Inserted rows are not empty slots: each holds an unnamed direct shortcut, which is why
        // the expected names contain empty strings.
        if (insert && accepted)
            QCOMPARE(model.shortcutAt(row)->getType(), Shortcut::Direct);
    }

    // Two shortcuts may carry the same name in the model. The lookup is case-sensitive, compares
    // the whole name and settles on the later row.
    void findIsExactAndTakesTheLastRow()
    {
        Monitor::ShortcutsModel model;
        Shortcut* first = named(Shortcut::create(Shortcut::Local), QStringLiteral("Sales"));
        Shortcut* second = named(Shortcut::create(Shortcut::HTTP), QStringLiteral("Sales"));
        model.replaceShortcut(nullptr, first);
        model.replaceShortcut(nullptr, second);
        QCOMPARE(model.findShortcut(QStringLiteral("Sales")), second);
        QCOMPARE(model.findShortcut(QStringLiteral("sales")), nullptr);
        QCOMPARE(model.getShortcutIndex(QStringLiteral("Sales")).row(), 1);
        // Passing an object does not locate that object: first sits in row 0, yet the answer is
        // row 1, the row found for its name.
        QCOMPARE(model.getShortcutIndex(first).row(), 1);
        QVERIFY(!model.getShortcutIndex(QStringLiteral("Sale")).isValid());
    }

    // One function adds, exchanges and removes, depending on which argument is null or unknown to
    // the model. The steps build on each other: the list goes from empty to Sales, then Web, then
    // empty again.
    void replaceShortcut()
    {
        Monitor::ShortcutsModel model;
        Shortcut* sales = named(Shortcut::create(Shortcut::Direct), QStringLiteral("Sales"));
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        // Lives on the stack and never enters the model, so the model must not delete it when it
        // is passed as the old shortcut.
        DirectShortcut outsider;

        // Nothing to remove and nothing to add, so the call is refused.
        QVERIFY(!model.replaceShortcut(&outsider, nullptr));
        // An old shortcut that is not listed counts as none: the new one is appended.
        QVERIFY(model.replaceShortcut(&outsider, sales));
        QCOMPARE(inserted.count(), 1);
        // Replacing a shortcut by itself succeeds without a signal, and the object has to survive,
        // because the next step passes it again.
        QVERIFY(model.replaceShortcut(sales, sales));
        QCOMPARE(changed.count(), 0);

        Shortcut* web = named(Shortcut::create(Shortcut::HTTP), QStringLiteral("Web"));
        // The row stays where it is and gets a new object, so views hear one dataChanged spanning
        // columns 0 to 1. The pointer sales is not used after this.
        QVERIFY(model.replaceShortcut(sales, web));
        QCOMPARE(model.shortcutAt(0), web);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex().column(), 0);
        QCOMPARE(changed.at(0).at(1).toModelIndex().column(), 1);

        // A null replacement removes the row.
        QVERIFY(model.replaceShortcut(web, nullptr));
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(removed.count(), 1);
    }

    // A trailing number in parentheses, from 1 up, is taken off before counting on from the base
    // name. Copying Sales (1) therefore starts from Sales, finds 1 and 2 taken and gives Sales
    // (3). A 0, a letter or empty parentheses are ordinary parts of the name, so a new number is
    // added behind them.
    void duplicateNumbersTheCopy_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("copy");
        QTest::newRow("first copy") << QStringList({"Sales"}) << "Sales" << "Sales (1)";
        QTest::newRow("second copy") << QStringList({"Sales", "Sales (1)"}) << "Sales" << "Sales (2)";
        QTest::newRow("copy of a copy") << QStringList({"Sales", "Sales (1)", "Sales (2)"}) << "Sales (1)"
                                        << "Sales (3)";
        QTest::newRow("no number") << QStringList({"Sales (x)"}) << "Sales (x)" << "Sales (x) (1)";
        QTest::newRow("number 0") << QStringList({"Sales (0)"}) << "Sales (0)" << "Sales (0) (1)";
        QTest::newRow("empty parentheses") << QStringList({"Sales ()"}) << "Sales ()" << "Sales () (1)";
    }
    void duplicateNumbersTheCopy()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, source);
        QFETCH(QString, copy);
        // Starts from a configuration without shortcuts, so that the entries of an earlier test
        // are not in play.
        configurationOf({});
        Monitor::ShortcutsModel model;
        for (const QString& name : existing)
            model.replaceShortcut(nullptr, named(Shortcut::create(Shortcut::Local), name));
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        Shortcut* duplicate = model.duplicateShortcut(model.findShortcut(source));
        QVERIFY(duplicate);
        QCOMPARE(duplicate->getName(), copy);
        QCOMPARE(duplicate->getType(), Shortcut::Local);
        // The copy becomes the last row, wherever its source stands.
        QCOMPARE(model.shortcutAt(model.rowCount() - 1), duplicate);
        QCOMPARE(inserted.count(), 1);
    }

    // Without a writable configuration file the copy of a configuration
    // shortcut lives in the settings.
    void duplicateKeepsOrMovesTheStore()
    {
        ConfigurationManager* manager = configurationOf({shortcutElement("Sales", "direct")});
        Monitor::ShortcutsModel model;
        model.loadShortcuts();
        Shortcut* copy = model.duplicateShortcut(model.findShortcut(QStringLiteral("Sales")));
        QVERIFY(!copy->isStoredInSettings());
        // A configuration path is the file's canonical name, a slash and the shortcut's name. The
        // expected value is canonical too, because the temporary folder may be reached through a
        // symbolic link.
        QCOMPARE(copy->getConfigurationPath(), QFileInfo(path("config.xml")).canonicalFilePath() + QStringLiteral("/Sales (1)"));
        // Leaving admin mode makes the configuration read-only. Its shortcuts stay in the model
        // and can still be copied, but the copy needs another store.
        manager->setAdminMode(false);
        QVERIFY(!manager->isWritable());
        QVERIFY(model.duplicateShortcut(model.findShortcut(QStringLiteral("Sales")))->isStoredInSettings());
    }

    // A configuration and a settings shortcut of one name are told apart;
    // two files with one name number the second; the first of two settings
    // entries of one name wins.
    void loadingMergesTheStores()
    {
        configurationOf({shortcutElement("Sales", "direct"), shortcutElement("Web", "http")});
        writeFile(path("extra.zel"), configuration({shortcutElement("Web", "local")}));
        ConfigurationManager* manager = ConfigurationManager::getInstance();
        QVERIFY(manager->addLocalConfigurationManager(path("extra.zel"), false));
        storeInSettings(QStringLiteral("Sales"), Shortcut::HTTP);
        storeInSettings(QStringLiteral("Own"), Shortcut::Local);

        Monitor::ShortcutsModel model;
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        model.loadShortcuts();
        // The extra file is taken out of the singleton as soon as loading is done, so later tests
        // do not read it. The checks below show that the model keeps the shortcuts it got from
        // there.
        manager->removeLocalConfigurationManager(path("extra.zel"));
        // Loading is announced as one reset, not row by row.
        QCOMPARE(reset.count(), 1);
        QCOMPARE(inserted.count(), 0);

        QStringList loaded = names(model);
        loaded.sort();
        // Five entries go in and five rows come out. Sales is in config.xml and in the settings,
        // so both get a suffix naming their store. Web is in two files, so the one read second
        // becomes Web - (1). Own is unique and keeps its name.
        QCOMPARE(loaded, QStringList({"Own", "Sales (configuration)", "Sales (settings)", "Web", "Web - (1)"}));
        QCOMPARE(model.findShortcut(QStringLiteral("Sales (settings)"))->getType(), Shortcut::HTTP);
        QVERIFY(model.findShortcut(QStringLiteral("Sales (settings)"))->isStoredInSettings());
        QVERIFY(!model.findShortcut(QStringLiteral("Sales (configuration)"))->isStoredInSettings());
        // The extra file is read first (last registered first).
        QCOMPARE(model.findShortcut(QStringLiteral("Web"))->getType(), Shortcut::Local);
        QCOMPARE(model.findShortcut(QStringLiteral("Web - (1)"))->getType(), Shortcut::HTTP);

        // Clearing tells the views nothing; loading again resets them.
        model.clearShortcuts();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(reset.count(), 1);
    }

    void savedShortcutsComeBack()
    {
        configurationOf({shortcutElement("Sales", "direct")});
        Monitor::ShortcutsModel model;
        model.loadShortcuts();
        model.duplicateShortcut(model.findShortcut(QStringLiteral("Sales")));
        Shortcut* own = named(Shortcut::create(Shortcut::Local), QStringLiteral("Own"));
        // Marks the shortcut for the settings; the copy of Sales stays with config.xml. The single
        // serialize() below thus has to write to both stores.
        own->setStoredInSettings(true);
        model.replaceShortcut(nullptr, own);
        QVERIFY(model.serialize());

        // Has the manager read the file again, so that the second model sees what was written
        // rather than what the first one held in memory.
        ConfigurationManager::getInstance()->reInitialize(path("config.xml"));
        Monitor::ShortcutsModel reloaded;
        reloaded.loadShortcuts();
        QStringList loaded = names(reloaded);
        loaded.sort();
        QCOMPARE(loaded, QStringList({"Own", "Sales", "Sales (1)"}));
        QVERIFY(reloaded.findShortcut(QStringLiteral("Own"))->isStoredInSettings());
        QVERIFY(SettingsManager::getInstance()->getShortcutNames().contains(QStringLiteral("Own")));
    }

    // Both stores are tried because the name clash on Sales is resolved differently in each. With
    // two Sales in config.xml the imported one is numbered; otherwise the suffix goes to the
    // configuration's shortcut.
    void importTakesTheFileIntoTheOwnStores_data()
    {
        QTest::addColumn<bool>("configurationWritable");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("into config.xml") << true << QStringList({"Sales", "Sales - (1)", "Web"});
        // The configuration's Sales made way for the imported one, which
        // lives in the settings.
        QTest::newRow("into the settings") << false << QStringList({"Sales", "Sales (configuration)", "Web"});
    }
    void importTakesTheFileIntoTheOwnStores()
    {
        QFETCH(bool, configurationWritable);
        QFETCH(QStringList, after);
        ConfigurationManager* manager = configurationOf({shortcutElement("Sales", "direct")});
        // Set only after configurationOf(), so the original Sales is loaded in both cases and just
        // the target of the import differs.
        manager->setAdminMode(configurationWritable);
        writeFile(path("import.zel"), configuration({shortcutElement("Web", "http"), shortcutElement("Sales", "http")}));
        Monitor::ShortcutsModel model;
        model.loadShortcuts();
        QVERIFY(model.importShortcuts(path("import.zel")));
        // A file that does not exist is refused, and the checks below show that the attempt left
        // the imported rows alone.
        QVERIFY(!model.importShortcuts(path("missing.zel")));

        QStringList loaded = names(model);
        loaded.sort();
        QCOMPARE(loaded, after);
        // The flag on the object and the entry in the settings have to agree: Web is in the
        // settings exactly when config.xml could not be written.
        QCOMPARE(model.findShortcut(QStringLiteral("Web"))->isStoredInSettings(), !configurationWritable);
        QCOMPARE(SettingsManager::getInstance()->getShortcutNames().contains(QStringLiteral("Web")),
                 !configurationWritable);
        // The file itself is not registered any more.
        for (const auto& entry : manager->getShortcutPaths())
            QVERIFY(!entry.first.contains(QLatin1String("import.zel")));
    }

    void exportAndFindInFile()
    {
        configurationOf({shortcutElement("Sales", "direct"), shortcutElement("Web", "http"),
                         shortcutElement("Tool", "local")});
        Monitor::ShortcutsModel model;
        model.loadShortcuts();
        // The selection is given as model indexes. Tool is left out on purpose, so that its
        // absence from the exported file can be checked.
        const QList<QModelIndex> rows = {model.getShortcutIndex(QStringLiteral("Sales")),
                                         model.getShortcutIndex(QStringLiteral("Web"))};
        QVERIFY(model.exportShortcuts(path("export.zel"), rows));
        // config.xml is a regular file, so no path beneath it can be created. That makes the
        // export fail whatever rights the user has.
        QVERIFY(!model.exportShortcuts(path("config.xml") + QStringLiteral("/export.zel"), rows));

        // The result is a separate object that belongs to the caller. It does not join the model,
        // which still has its three rows.
        std::unique_ptr<Shortcut> web(model.findShortcutInFile(path("export.zel"), QStringLiteral("Web")));
        QVERIFY(web);
        QCOMPARE(web->getType(), Shortcut::HTTP);
        QCOMPARE(model.rowCount(), 3);
        QVERIFY(!model.findShortcutInFile(path("export.zel"), QStringLiteral("Tool")));
        // Part of a name is no match.
        QVERIFY(!model.findShortcutInFile(path("export.zel"), QStringLiteral("eb")));
        // The model's shortcuts keep their stores.
        QCOMPARE(model.findShortcut(QStringLiteral("Web"))->getConfigurationPath(),
                 QFileInfo(path("config.xml")).canonicalFilePath() + QStringLiteral("/Web"));
    }

    // Every change a view can see, under the item-model tester: a broken
    // begin/end pair, a wrong count or a bad index aborts the test.
    void keepsTheItemModelRules()
    {
        configurationOf({shortcutElement("Sales", "direct"), shortcutElement("Web", "http")});
        writeFile(path("import.zel"), configuration({shortcutElement("Tool", "local")}));
        Monitor::ShortcutsModel model;
        // Has to be attached before the first change, since it checks the signals as they arrive.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

        model.loadShortcuts();
        QCOMPARE(model.rowCount(), 2);
        Shortcut* sales = model.findShortcut(QStringLiteral("Sales"));
        model.duplicateShortcut(sales);
        model.replaceShortcut(nullptr, named(Shortcut::create(Shortcut::Local), QStringLiteral("Own")));
        model.replaceShortcut(sales, named(Shortcut::create(Shortcut::HTTP), QStringLiteral("Sales")));
        // Inserts into the middle, not at the end. By now the list has 2 loaded rows, 1 copy and 1
        // added shortcut, and the exchange of Sales did not change the count, so this makes 6.
        QVERIFY(model.insertRows(1, 2));
        QVERIFY(model.importShortcuts(path("import.zel")));
        QVERIFY(model.rowCount() > 2);
        // Leaves exactly row 0, whatever the import added, so that the next step can remove the
        // last row through replaceShortcut().
        QVERIFY(model.removeRows(1, model.rowCount() - 1));
        QVERIFY(model.replaceShortcut(model.shortcutAt(0), nullptr));
        QCOMPARE(model.rowCount(), 0);
        // Loading into a model that has been emptied has to pass the tester as well.
        model.loadShortcuts();
        QVERIFY(model.rowCount() > 0);
    }
};

// The terminals model, with terminals whose kvltty is a stand-in.
class TestTerminalsModel : public QObject {
    Q_OBJECT

    static DirectShortcut shortcut(const QString& name, const QString& icon = QString())
    {
        // An empty icon path, the default, stands for a shortcut without an icon file.
        DirectShortcut result;
        result.setName(name);
        result.setIconFilePath(icon);
        return result;
    }

private slots:
    void headersAndColumns()
    {
        Monitor::TerminalsModel model;
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Id"));
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Date"));
        QVERIFY(!model.headerData(3, Qt::Horizontal).isValid());
        QVERIFY(!model.headerData(1, Qt::Vertical).isValid());
    }

    // Follows terminals through adding, refreshing, removing and deletion. The QPointers turn null
    // when their object dies, which is how the test sees that the model released a terminal.
    void addAndRemoveTerminals()
    {
        Monitor::TerminalsModel model;
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QPointer<ZELTerminal> sales = new ZELTerminal(shortcut(QStringLiteral("Sales")));
        QPointer<ZELTerminal> stock = new ZELTerminal(shortcut(QStringLiteral("Stock")));

        QVERIFY(model.addTerminal(sales));
        QVERIFY(model.addTerminal(stock));
        // Adding a terminal a second time returns false but is not without effect: its row is
        // refreshed through one dataChanged over columns 0 to 2, and no row is inserted.
        QVERIFY(!model.addTerminal(sales));
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex(), model.index(0, 0));
        QCOMPARE(changed.at(0).at(1).toModelIndex(), model.index(0, 2));

        QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("Stock"));
        // No process has been started, so the id is 0.
        QCOMPARE(model.index(1, 1).data().toLongLong(), 0);
        QCOMPARE(model.index(1, 2).data().toString(), stock->getStartDateTime().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")));
        // No icon file: the monitor's icon, not the product's.
        QCOMPARE(model.index(0, 0).data(Qt::DecorationRole).value<QIcon>().cacheKey(),
                 Monitor::getInstance()->getIcon().cacheKey());

        // The row goes at once, but the terminal is only scheduled for deletion. That is why the
        // pointer is checked after deleteDeferred().
        QVERIFY(model.removeTerminal(sales));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(model.terminalAt(0), stock.data());
        deleteDeferred();
        QVERIFY(!sales);

        // A terminal that is not listed is released all the same.
        QPointer<ZELTerminal> stray = new ZELTerminal(shortcut(QStringLiteral("Stray")));
        QVERIFY(!model.removeTerminal(stray));
        QCOMPARE(removed.count(), 1);
        deleteDeferred();
        QVERIFY(!stray);

        // Removing rows releases their terminals; a terminal deleted by
        // other means takes its row along.
        QVERIFY(model.insertRows(1, 2));
        // Stock in row 0 plus the two new ones. Removing rows 0 and 1 below releases stock and the
        // first new terminal and leaves the second.
        QCOMPARE(model.rowCount(), 3);
        QPointer<ZELTerminal> inserted1 = model.terminalAt(1);
        QVERIFY(model.removeRows(0, 2));
        deleteDeferred();
        QVERIFY(!stock);
        QVERIFY(!inserted1);
        // A direct delete needs no pass of the event loop: the row is gone by the next line.
        delete model.terminalAt(0);
        QCOMPARE(model.rowCount(), 0);
    }

    void rowsOutOfRange()
    {
        Monitor::TerminalsModel model;
        // The model is the parent, so the terminal is deleted along with it and the test need not
        // release it.
        auto* terminal = new ZELTerminal(shortcut(QStringLiteral("Sales")), &model);
        model.addTerminal(terminal);
        // With one row, -1 and 1 are the nearest positions outside the list. The setter has no
        // result to check; it just has to leave such a row alone.
        for (int row : {-1, 1}) {
            QVERIFY(!model.isVisible(row));
            model.setVisible(row, true);
            QVERIFY(!model.index(row, 0).data().isValid());
        }
        QVERIFY(!model.removeRows(1, 1));
        // Row 1 would still be accepted as an append, so 2 is the first position refused.
        QVERIFY(!model.insertRows(2, 1));
        QVERIFY(!model.insertRows(0, 0));
    }

    void propertyOfAnUnknownOrSilentTerminal()
    {
        Monitor::TerminalsModel model;
        auto* terminal = new ZELTerminal(shortcut(QStringLiteral("Sales")), &model);
        model.addTerminal(terminal);
        QString error;
        // Terminals are looked up by the exact name of their shortcut, so the lower-case spelling
        // finds none. The reason comes back through the error argument.
        const QString value = model.getProperty(QStringLiteral("sales"), QStringLiteral("a"), QStringLiteral("b"), error);
        QVERIFY(value.isEmpty());
        QCOMPARE(error, QStringLiteral("did not find Terminal for Shortcut 'sales'"));
        // Without a running kvltty nothing can be asked.
        QVERIFY(model.getProperty(QStringLiteral("Sales"), QStringLiteral("a"), QStringLiteral("b"), error).isNull());
        QCOMPARE(error, QStringLiteral("Can't write to Terminal"));
        // Showing a terminal has no effect while its process is not running, so it still reports
        // itself hidden.
        model.setVisible(0, true);
        QVERIFY(!model.isVisible(0));
    }

    // A terminal joins the monitor's list when kvltty has started and
    // leaves it when kvltty ends; meanwhile it is shown, hidden and asked.
    void terminalsComeAndGo()
    {
        QVERIFY(QFile::exists(fakeKvltty()));
        Monitor::TerminalsModel* model = Monitor::getInstance()->getTerminalsModel();
        // The Monitor's list is shared by the whole test program, so the test compares with its
        // size at the start instead of assuming it is empty.
        const int before = model->rowCount();
        QPointer<ZELTerminal> terminal = new ZELTerminal(shortcut(QStringLiteral("Sales")));
        // Created before the process starts, so that the insertion cannot be missed.
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        startKvltty(terminal);
        QVERIFY(inserted.wait(5000));
        QCOMPARE(model->rowCount(), before + 1);
        // A new terminal is appended, so the last row is the one just started.
        const int row = model->rowCount() - 1;
        QCOMPARE(model->terminalAt(row), terminal.data());
        QVERIFY(model->index(row, 1).data().toLongLong() > 0);
        QCOMPARE(model->index(row, 1).data().toLongLong(), terminal->getPid());

        QVERIFY(!model->isVisible(row));
        model->setVisible(row, true);
        QVERIFY(model->isVisible(row));
        model->setVisible(row, false);
        QVERIFY(!model->isVisible(row));

        QString error;
        QCOMPARE(model->getProperty(QStringLiteral("Sales"), QStringLiteral("window"), QStringLiteral("title"), error),
                 QStringLiteral("window.title"));
        // The comparison treats a null and an empty string as equal, so the next line checks
        // separately that success sets the error to an empty string that is not null.
        QCOMPARE(error, QStringLiteral(""));
        QVERIFY(!error.isNull());
        QVERIFY(model->getProperty(QStringLiteral("Sales"), QStringLiteral("none"), QStringLiteral("x"), error).isNull());
        QCOMPARE(error, QStringLiteral("no such property"));

        // kvltty ends: the terminal leaves the list and is deleted.
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        terminal->findChild<QProcess*>(QStringLiteral("m_TerminalProcess"))->closeWriteChannel();
        QVERIFY(removed.wait(5000));
        QCOMPARE(model->rowCount(), before);
        // The terminal is deleted some time after its row is removed, so this keeps processing
        // events until the pointer is null.
        QTRY_VERIFY(!terminal);
    }

    // The counterpart to an orderly end: SIGKILL cannot be caught, so the process cannot announce
    // its exit. The terminal must leave the list and be deleted all the same.
    void crashedTerminalLeavesTheList()
    {
        Monitor::TerminalsModel* model = Monitor::getInstance()->getTerminalsModel();
        const int before = model->rowCount();
        QPointer<ZELTerminal> terminal = new ZELTerminal(shortcut(QStringLiteral("Stock")));
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        startKvltty(terminal);
        QVERIFY(inserted.wait(5000));
        ::kill(pid_t(terminal->getPid()), SIGKILL);
        // Processes events until the death of the process has been noticed, which happens some
        // time after the signal is sent.
        QTRY_COMPARE(model->rowCount(), before);
        QTRY_VERIFY(!terminal);
    }

    void keepsTheItemModelRules()
    {
        Monitor::TerminalsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        auto* sales = new ZELTerminal(shortcut(QStringLiteral("Sales")));
        auto* stock = new ZELTerminal(shortcut(QStringLiteral("Stock")));
        QVERIFY(model.addTerminal(sales));
        QVERIFY(model.addTerminal(stock));
        QVERIFY(!model.addTerminal(sales)); // refreshes its row
        // The list is now sales, two new terminals and stock. Removing row 2 takes the second new
        // one, removeTerminal() takes sales, and deleting row 0 takes the other, so stock is left.
        QVERIFY(model.insertRows(1, 2));
        model.setVisible(0, true);
        QVERIFY(model.removeRows(2, 1));
        QVERIFY(model.removeTerminal(sales));
        delete model.terminalAt(0); // a terminal deleted elsewhere takes its row along
        // Carries out the postponed deletions of terminals whose rows are already gone. They must
        // not take a further row with them, hence the count of 1 below.
        deleteDeferred();
        QCOMPARE(model.rowCount(), 1);
        QVERIFY(model.removeRows(0, 1));
        deleteDeferred();
        QCOMPARE(model.rowCount(), 0);
    }
};

// Both classes use Q_OBJECT inside a source file, so the generated moc code is included at the
// very end, where the class definitions are known. Without it their meta-objects would be
// undefined.
ZEL_TEST(TestShortcutsModel);
ZEL_TEST(TestTerminalsModel);

} // namespace models

#include "tst_models.moc"
