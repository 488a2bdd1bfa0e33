/*
 * Drives the shortcut table of a ZEL window and checks what comes out: programs started, names in
 * the model, names in config.xml, and the dialogs that opened. Each test sets up a
 * WindowEnvironment, writes config.xml and loads the model with storeShortcuts(), and only then
 * builds the window and sorts it by name, so that fixed row numbers stand for known shortcuts.
 * Tests that open dialogs fill in a PageAnswers before the command runs. The monitor, the
 * configuration, the settings and the list behind started() are shared by the whole process, so
 * each test has to set or reset what it relies on.
 */
#include "exe-monitor/config/configurationmanager.h"
#include "exe-monitor/config/directshortcut.h"
#include "exe-monitor/config/settingsmanager.h"
#include "exe-monitor/config/shortcut.h"
#include "exe-monitor/foundation/programstarter.h"
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/monitor/shortcutsmodel.h"
#include "exe-monitor/window/zel.h"
#include "exe-monitor/wizard/shortcutwizard.h"
#include "tests/common/testrunner.h"
#include "tests/exe-monitor/window/pageanswers.h"
#include "tests/exe-monitor/window/windowfixture.h"
#include "tests/support/permissionchecks.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>

namespace shortcutspage {

// The model belongs to the Monitor singleton and not to a window, which is why storeShortcuts()
// can load it before a ZEL exists.
Monitor::ShortcutsModel* model()
{
    return Monitor::getInstance()->getShortcutsModel();
}

// The programs that local shortcuts started; one named "fails" does not.
QStringList& started()
{
    // One list serves both the start hook and the tests. It is handed out by reference so that
    // init() can empty it; otherwise starts from an earlier test would show up in the next
    // comparison.
    static QStringList programs;
    return programs;
}

bool recordStart(const QString& program, const QStringList&)
{
    // The program is noted before the verdict, so a failed start is listed too: "a", "fails", "c"
    // started from the bottom leave "c", "fails".
    started() << program;
    return program != QLatin1String("fails");
}

// config.xml holding local shortcuts: name to program, in this order;
// writable (administration mode) unless told otherwise.
void storeShortcuts(const WindowEnvironment& environment, const QList<QPair<QString, QString>>& shortcuts,
                    bool writable = true)
{
    // The mode stays in the singleton after a test ends. Setting it on each call keeps a test that
    // ran without administration mode from affecting the next one.
    Monitor::getInstance()->setAdmin(writable);
    QFile file(environment.path(QStringLiteral("config.xml")));
    // A failing QVERIFY returns from this helper only. The failure is recorded, but the calling
    // test goes on with its next statement.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vnr version=\"2\">\n");
    // Names and programs go into the XML as they are, so they must not contain characters such as
    // &, < or a double quote.
    for (const auto& s : shortcuts)
        file.write(QStringLiteral("  <Shortcut name=\"%1\" type=\"local\" executable=\"%2\"/>\n")
                       .arg(s.first, s.second)
                       .toUtf8());
    file.write("</vnr>\n");
    // Closing flushes the buffered text. The configuration is read through the file name next and
    // could otherwise find a partial file.
    file.close();
    ConfigurationManager::getInstance()->reInitialize(file.fileName());
    // The model is loaded last, from the configuration that was just read. Without this it would
    // still list the shortcuts of the test before.
    model()->loadShortcuts();
}

// The names of the Shortcut elements of a configuration or shortcut file.
QStringList namesIn(const QString& path)
{
    // A file that cannot be opened gives an empty list, just like one without shortcuts, so an
    // expected empty list would not tell the two apart.
    QFile file(path);
    QStringList names;
    if (!file.open(QIODevice::ReadOnly))
        return names;
    QXmlStreamReader xml(&file);
    // A parse error ends the loop, and the names found up to that point are kept.
    while (!xml.atEnd() && !xml.hasError()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Shortcut"))
            names << xml.attributes().value(QLatin1String("name")).toString();
    }
    // Sorting makes comparisons independent of the order in the file, so expected lists must be
    // written in sorted order. Duplicates stay in, so a shortcut stored twice is noticed.
    names.sort();
    return names;
}

// Reads what the model holds in memory. To learn what was really stored, tests call
// loadShortcuts() first or compare with namesIn().
QStringList modelNames()
{
    QStringList names;
    for (const Shortcut* s : model()->getShortcuts())
        names << s->getName();
    names.sort();
    return names;
}

// The table sorted by name, A at the top.
void sortByName(ZEL& window)
{
    // Row numbers in the tests count on this order: with A, B and C stored, row 1 is B.
    window.m_ShortcutsTableView->sortByColumn(0, Qt::AscendingOrder);
}

// The rows of the table (as shown) selected.
void selectRows(ZEL& window, const QList<int>& rows)
{
    // Select only adds to a selection, so whatever was selected before has to go first. Selecting
    // this way does not move the current index.
    window.m_ShortcutsTableView->clearSelection();
    for (int row : rows)
        window.m_ShortcutsTableView->selectionModel()->select(
            window.m_ShortcutsTableView->model()->index(row, 0),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

QString shownName(ZEL& window, int row)
{
    // Goes through the view's own model, so the row is counted as displayed, whatever the order in
    // the ShortcutsModel.
    return window.m_ShortcutsTableView->model()->index(row, 0).data().toString();
}

QStringList menuTexts(QWidget* table)
{
    QStringList texts;
    // Without an open menu the result is an empty list. The menu found is deleted after reading,
    // so that a later call cannot pick up the same one again.
    if (auto* menu = table->findChild<QMenu*>()) {
        for (QAction* action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        delete menu;
    }
    return texts;
}

// The Shortcuts page's commands over real stores, the real wizard and real
// file dialogs, answered through their widgets.
class TestShortcutsPage : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and, where there is a data table, before each of
    // its rows, so started() holds the starts of a single row.
    void init() { ProgramStarter::setHook(&recordStart); started().clear(); }
    // This also runs after a failed test, so the hook never outlasts the test that needed it.
    void cleanup() { ProgramStarter::setHook(nullptr); }

    void startWalksUpAndStopsAtAFailure_data()
    {
        QTest::addColumn<QStringList>("programs"); // of rows A, B, C
        // The expected order is the order of the attempts, including the failed one. In "middle
        // fails", C starts, B is tried and recorded as "fails", and A is never tried.
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all start") << QStringList{"a", "b", "c"} << QStringList{"c", "b", "a"};
        QTest::newRow("middle fails") << QStringList{"a", "fails", "c"} << QStringList{"c", "fails"};
        QTest::newRow("bottom fails") << QStringList{"a", "b", "fails"} << QStringList{"fails"};
    }

    // Start walks the selection from the bottom row up; the first failure
    // leaves the rows above it unstarted.
    void startWalksUpAndStopsAtAFailure()
    {
        QFETCH(QStringList, programs);
        QFETCH(QStringList, expected);
        WindowEnvironment environment;
        storeShortcuts(environment, {{"A", programs[0]}, {"B", programs[1]}, {"C", programs[2]}});
        ZEL window;
        sortByName(window);
        // The rows are selected from top to bottom, so the reversed order expected below has to
        // come from the page and not from the order of selection.
        selectRows(window, {0, 1, 2});
        window.m_StartPushButton->click();
        QCOMPARE(started(), expected);
    }

    // Activation starts the shortcut of the row as shown, also in a table
    // sorted otherwise than the model.
    void activationStartsTheRowShown()
    {
        WindowEnvironment environment;
        storeShortcuts(environment, {{"A", "a"}, {"B", "b"}, {"C", "c"}});
        ZEL window;
        sortByName(window);
        // The table now reads C, B, A, so row 0 is C. A start that took the row number as a
        // position in config.xml would record "a" instead.
        window.m_ShortcutsTableView->sortByColumn(0, Qt::DescendingOrder);
        // The signal is emitted directly because the mouse gesture that activates an item depends
        // on the platform's style.
        emit window.m_ShortcutsTableView->activated(window.m_ShortcutsTableView->model()->index(0, 0));
        QCOMPARE(started(), QStringList{"c"});
    }

    // A later start's options (-S T -U bob -C leak) go with the start they
    // name only: shortcuts started afterwards, from the window's table and
    // by name as the qa module does, run as stored.
    void laterStartOptionsStayWithTheirStart()
    {
        WindowEnvironment environment;
        QStringList terminals; // user and command of each direct start
        // Runs on every way out, including the early return of a failed QCOMPARE. Being declared
        // after terminals, it is destroyed first, so the launcher that refers to that list is gone
        // before the list is. Removing the stored shortcuts keeps T out of later tests.
        struct Restore {
            ~Restore()
            {
                DirectShortcut::setLauncher(nullptr);
                SettingsManager::getInstance()->remove(QStringLiteral("Shortcuts"));
            }
        } restore;
        // T has to be stored before storeShortcuts() loads the model, or the table would not list
        // it. The config.xml written there does not contain it. The test owns this object; the
        // window works with the model's own list.
        std::unique_ptr<Shortcut> terminal(Shortcut::create(Shortcut::Direct, QStringLiteral("T"), true, QString()));
        // The cast holds because the object was created as Shortcut::Direct. The user "kept" is
        // what later starts of T must show again.
        static_cast<DirectShortcut*>(terminal.get())->setUserName(QStringLiteral("kept"));
        QVERIFY(terminal->serialize());
        storeShortcuts(environment, {{"A", "a"}, {"B", "b"}});
        // Takes the place of a real launch and reports success. An entry reads user|command, so
        // "kept|" means the stored user and no command.
        DirectShortcut::setLauncher([&terminals](const DirectShortcut& direct) {
            terminals << direct.getUserName() + QLatin1Char('|') + direct.getHostCommand();
            return true;
        });
        ZEL window;
        sortByName(window);
        // Makes sure that the row numbers used below are right: A is 0, B is 1 and T is 2.
        QCOMPARE(shownName(window, 2), QStringLiteral("T"));
        Monitor* monitor = Monitor::getInstance();

        Monitor::StartOptions options;
        options.shortcutName = QStringLiteral("T");
        options.user = QStringLiteral("bob");
        options.command = QStringLiteral("leak");
        // The options are packed into a message and handed to the running monitor, the way a later
        // start passes them on.
        monitor->processInstanceMessage(Monitor::buildInstanceMessage(options));
        QCOMPARE(terminals, QStringList{"bob|leak"});

        QAbstractItemModel* table = window.m_ShortcutsTableView->model();
        // B and T are each started twice, first from the table and then by name. Local B arrives
        // in started(), direct T in terminals. Had the options stuck, the later entries for T
        // would read "bob" or "leak".
        emit window.m_ShortcutsTableView->activated(table->index(1, 0));
        emit window.m_ShortcutsTableView->activated(table->index(2, 0));
        QVERIFY(monitor->startShortcut(QStringLiteral("B"), true));
        QVERIFY(monitor->startShortcut(QStringLiteral("T"), true));
        QCOMPARE(started(), (QStringList{"b", "b"}));
        QCOMPARE(terminals, (QStringList{"bob|leak", "kept|", "kept|"}));
    }

    void contextMenu_data()
    {
        QTest::addColumn<bool>("admin");
        // The & marks are the mnemonics that QAction::text() keeps, and "-" is how menuTexts()
        // writes a separator.
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("user") << false << QStringList{"&Start !"};
        QTest::newRow("admin") << true
                               << QStringList{"&New...", "&Delete", "&Edit...", "D&uplicate...", "-", "&Start !", "-",
                                              "Import...", "Export..."};
    }

    void contextMenu()
    {
        QFETCH(bool, admin);
        QFETCH(QStringList, entries);
        WindowEnvironment environment;
        storeShortcuts(environment, {{"A", "a"}}, admin);
        ZEL window;
        sortByName(window);
        window.show();
        // The menu is read after the signal returns, so the page must open it without waiting for
        // a choice; a menu that blocked here would hang the test.
        emit window.m_ShortcutsTableView->customContextMenuRequested(QPoint(4, 4));
        QCOMPARE(menuTexts(window.m_ShortcutsTableView), entries);
    }

    void deleteAsksOnceAndRemovesTheRows_data()
    {
        // Rows count from 0 in the sorted table, so 1 and 4 are B and E, the second and fifth. The
        // title depends on whether one or several rows are selected.
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("one, yes") << QList<int>{1} << "Yes" << "Solmar Desktop Client - Delete shortcut"
                                  << QStringList{"A", "C", "D", "E", "F"};
        QTest::newRow("rows 2 and 5, yes") << QList<int>{1, 4} << "Yes" << "Solmar Desktop Client - Delete shortcuts"
                                           << QStringList{"A", "C", "D", "F"};
        QTest::newRow("no") << QList<int>{1, 4} << "No" << "Solmar Desktop Client - Delete shortcuts"
                            << QStringList{"A", "B", "C", "D", "E", "F"};
    }

    void deleteAsksOnceAndRemovesTheRows()
    {
        QFETCH(QList<int>, rows);
        QFETCH(QString, answer);
        QFETCH(QString, title);
        QFETCH(QStringList, left);
        WindowEnvironment environment;
        storeShortcuts(environment,
                       {{"A", "a"}, {"B", "b"}, {"C", "c"}, {"D", "d"}, {"E", "e"}, {"F", "f"}});
        ZEL window;
        sortByName(window);
        PageAnswers answers;
        // The answer must be ready before the click, because the question opens and is answered
        // while click() runs.
        answers.boxAnswers = QStringList{answer};
        selectRows(window, rows);
        window.m_ShortcutsDeletePushButton->click();
        QCOMPARE(answers.boxes.size(), 1);
        QCOMPARE(answers.boxes.first().title, title);
        // Deleting must not let row numbers slip. Once B is gone, row 4 is F, so using the old
        // numbers from the top down would remove F and leave E.
        QCOMPARE(modelNames(), left);
        QCOMPARE(namesIn(environment.path("config.xml")), left);
    }

    void newShortcutFromTheWizard_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted") << true;
        QTest::newRow("cancelled") << false;
    }

    // An accepted wizard's shortcut is listed, stored and selected; a
    // cancelled one changes nothing, on screen or on disk.
    void newShortcutFromTheWizard()
    {
        QFETCH(bool, accept);
        WindowEnvironment environment;
        storeShortcuts(environment, {{"A", "a"}, {"Z", "z"}});
        QFile config(environment.path("config.xml"));
        QVERIFY(config.open(QIODevice::ReadOnly));
        // The raw bytes are kept, not just the names, so that even a rewrite with the same
        // shortcuts would count as a change after a cancel.
        const QByteArray before = config.readAll();
        // The file is opened again further down, and a QFile that is still open cannot be opened a
        // second time.
        config.close();
        ZEL window;
        sortByName(window);
        PageAnswers answers;
        answers.acceptWizard = accept;
        // The widgets are looked up by object name, so these strings must match the names used in
        // the wizard.
        answers.fillWizard = [](ShortcutWizard* wizard) {
            wizard->findChild<QRadioButton*>("m_LocalRadioButton")->click();
            wizard->findChild<QLineEdit*>("m_ShortcutNameLineEdit")->setText("Tool");
            wizard->findChild<QLineEdit*>("m_LocalExecutableLineEdit")->setText("/bin/true");
        };
        window.m_ShortcutsNewPushButton->click();
        QCOMPARE(answers.wizards, 1);
        QCOMPARE(answers.unfinished, 0);
        if (accept) {
            QCOMPARE(modelNames(), (QStringList{"A", "Tool", "Z"}));
            // The row is identified by its text because sorting decides its place: "Tool" lands
            // between "A" and "Z".
            const QModelIndexList selected = window.m_ShortcutsTableView->selectionModel()->selectedRows(0);
            QCOMPARE(selected.size(), 1);
            QCOMPARE(selected.first().data().toString(), QStringLiteral("Tool"));
            model()->loadShortcuts(); // what the stores hold
            QCOMPARE(modelNames(), (QStringList{"A", "Tool", "Z"}));
        } else {
            QCOMPARE(modelNames(), (QStringList{"A", "Z"}));
            QVERIFY(config.open(QIODevice::ReadOnly));
            QCOMPARE(config.readAll(), before);
        }
    }

    void editThroughTheWizard_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("inConfiguration");
        // Both locked rows expect the message, so it appears whether the wizard is then accepted
        // or cancelled.
        QTest::addColumn<QString>("message"); // empty: none
        QTest::newRow("in place") << true << true << QStringList{"A", "Renamed"} << QStringList{"A", "Renamed"}
                                  << QString();
        QTest::newRow("in place, cancelled") << true << false << QStringList{"A", "B"} << QStringList{"A", "B"}
                                             << QString();
        const QString locked = "The configuration file is not writable. The edited shortcut will be duplicated and "
                               "stored locally in settings.";
        QTest::newRow("locked: a copy in the settings")
            << false << true << QStringList{"A", "B", "Renamed"} << QStringList{"A", "B"} << locked;
        QTest::newRow("locked, cancelled: the copy goes")
            << false << false << QStringList{"A", "B"} << QStringList{"A", "B"} << locked;
    }

    // Edit works in place when config.xml may be written, else on a copy
    // kept in the settings; the edited shortcut becomes the current row.
    void editThroughTheWizard()
    {
        QFETCH(bool, writable);
        QFETCH(bool, accept);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, inConfiguration);
        QFETCH(QString, message);
        // The flag goes to the environment and to the administration mode alike. Even when it is
        // false, storeShortcuts() still has to be able to write config.xml here.
        WindowEnvironment environment(writable);
        storeShortcuts(environment, {{"A", "/bin/true"}, {"B", "/bin/true"}}, writable);
        ZEL window;
        sortByName(window);
        PageAnswers answers;
        answers.acceptWizard = accept;
        QString shownInWizard;
        // The name is read before it is overwritten, since it shows which shortcut the wizard got:
        // "B" itself when edited in place, "B (1)" when it is a copy, because "B" is still taken.
        answers.fillWizard = [&](ShortcutWizard* wizard) {
            auto* name = wizard->findChild<QLineEdit*>("m_ShortcutNameLineEdit");
            shownInWizard = name->text();
            name->setText("Renamed");
        };
        selectRows(window, {1});
        window.m_ShortcutsEditPushButton->click();
        answers.settle();
        QCOMPARE(answers.unfinished, 0);
        QCOMPARE(shownInWizard, writable ? QStringLiteral("B") : QStringLiteral("B (1)"));
        QCOMPARE(modelNames(), listed);
        QCOMPARE(namesIn(environment.path("config.xml")), inConfiguration);
        // Reloading drops what was only in memory, so the second comparison shows that a rename
        // was stored and that a cancelled copy left nothing behind.
        model()->loadShortcuts(); // what the stores hold
        QCOMPARE(modelNames(), listed);
        QCOMPARE(answers.boxes.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(answers.boxes.first().title, QStringLiteral("Solmar Desktop Client - Edit shortcut"));
            QCOMPARE(answers.boxes.first().text, message);
        }
    }

    void duplicate_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<int>("wizards");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("current");
        // A copy gets a number that is still free: "Sales (3)" becomes "Sales (4)". With two rows
        // the lower one is copied first, giving "Sales (4)", and then "Sales" gives "Sales (1)".
        QTest::newRow("one, accepted") << QList<int>{1} << true << 1
                                       << QStringList{"Sales", "Sales (3)", "Sales (4)"} << "Sales (4)";
        // An empty name for the current row means that the test does not check it.
        QTest::newRow("one, cancelled") << QList<int>{1} << false << 1 << QStringList{"Sales", "Sales (3)"}
                                        << QString();
        // No wizard; the copy of the upper row is made last and is current.
        QTest::newRow("two") << QList<int>{0, 1} << true << 0
                             << QStringList{"Sales", "Sales (1)", "Sales (3)", "Sales (4)"} << "Sales (1)";
    }

    void duplicate()
    {
        QFETCH(QList<int>, rows);
        QFETCH(bool, accept);
        QFETCH(int, wizards);
        QFETCH(QStringList, listed);
        QFETCH(QString, current);
        WindowEnvironment environment;
        storeShortcuts(environment, {{"Sales", "/bin/true"}, {"Sales (3)", "/bin/true"}});
        ZEL window;
        sortByName(window);
        PageAnswers answers;
        answers.acceptWizard = accept;
        QString shownInWizard;
        answers.fillWizard = [&](ShortcutWizard* wizard) {
            shownInWizard = wizard->findChild<QLineEdit*>("m_ShortcutNameLineEdit")->text();
        };
        selectRows(window, rows);
        window.m_ShortcutsDuplicatePushButton->click();
        QCOMPARE(answers.wizards, wizards);
        QCOMPARE(answers.unfinished, 0);
        // With several rows no wizard opens and shownInWizard stays empty, so the proposed name
        // can be checked only for a single row.
        if (wizards)
            QCOMPARE(shownInWizard, QStringLiteral("Sales (4)"));
        QCOMPARE(modelNames(), listed);
        QCOMPARE(namesIn(environment.path("config.xml")), listed);
        if (!current.isEmpty())
            QCOMPARE(window.m_ShortcutsTableView->currentIndex().data().toString(), current);
    }

    // The dialog's files are imported from the last to the first; a refused
    // file says so and the others are imported all the same.
    void importTakesTheFilesLastFirst()
    {
        WindowEnvironment environment;
        storeShortcuts(environment, {{"A", "a"}});
        const QString good = environment.path("good.zel");
        QFile file(good);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vnr version=\"2\">\n"
                   "  <Shortcut name=\"Imported\" type=\"local\" executable=\"i\"/>\n</vnr>\n");
        // This object lives until the end of the test, so it must be closed for the import to read
        // the full text. The broken files below close themselves at the end of each loop pass.
        file.close();
        for (const char* name : {"first.zel", "third.zel"}) {
            QFile broken(environment.path(name));
            QVERIFY(broken.open(QIODevice::WriteOnly));
            broken.write("not a shortcut file");
        }
        ZEL window;
        sortByName(window);
        PageAnswers answers;
        answers.boxAnswers = QStringList{"Yes"}; // it runs a command here: import it all the same
        // The good file sits between two broken ones, so it is only imported if the refusal of
        // third.zel, which comes first, does not end the run.
        answers.files = QStringList{environment.path("first.zel"), good, environment.path("third.zel")};
        window.importShortcuts();
        answers.settle();
        QList<PageAnswers::Box> refusals;
        // The question answered with "Yes" may be among the boxes too, so the refusals are picked
        // out by their title.
        for (const PageAnswers::Box& box : answers.boxes) {
            if (box.title == QLatin1String("Solmar Desktop Client - Import shortcut"))
                refusals << box;
        }
        QCOMPARE(refusals.size(), 2);
        const QString text = "The shortcut file %1 cannot be imported. Please check your shortcut file.";
        // The order of the refusals shows the order of the import: the last file chosen is
        // reported first.
        QCOMPARE(refusals.at(0).text, text.arg(environment.path("third.zel")));
        QCOMPARE(refusals.at(1).text, text.arg(environment.path("first.zel")));
        QCOMPARE(refusals.at(0).icon, QMessageBox::Critical);
        QCOMPARE(modelNames(), (QStringList{"A", "Imported"}));
    }

    void exportMergesOrOverwrites_data()
    {
        QTest::addColumn<QString>("typed");    // the name given to the dialog
        QTest::addColumn<bool>("existing");    // backup.zel holds "Old" before
        QTest::addColumn<QString>("answer");   // to the merge question; empty: none asked
        QTest::addColumn<QStringList>("after"); // what backup.zel holds
        QTest::newRow("new file, suffix added") << "backup" << false << "" << QStringList{"A", "B"};
        QTest::newRow("merge") << "backup.zel" << true << "Merge" << QStringList{"A", "B", "Old"};
        QTest::newRow("overwrite") << "backup.zel" << true << "Overwrite" << QStringList{"A", "B"};
        QTest::newRow("cancel") << "backup.zel" << true << "Cancel" << QStringList{"Old"};
        // Only the name as typed is looked at before the suffix is added.
        QTest::newRow("typed without suffix: no question") << "backup" << true << "" << QStringList{"A", "B", "Old"};
    }

    // Whatever name is typed, the result is read from backup.zel. For "backup" with backup.zel
    // already there, no question comes up and the export merges, so "Old" stays beside A and B.
    void exportMergesOrOverwrites()
    {
        QFETCH(QString, typed);
        QFETCH(bool, existing);
        QFETCH(QString, answer);
        QFETCH(QStringList, after);
        WindowEnvironment environment;
        storeShortcuts(environment, {{"A", "a"}, {"B", "b"}, {"C", "c"}});
        const QString backup = environment.path("backup.zel");
        // The file object ends with this block, which closes and flushes it before the export
        // looks at it.
        if (existing) {
            QFile file(backup);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vnr version=\"2\">\n"
                       "  <Shortcut name=\"Old\" type=\"local\" executable=\"o\"/>\n</vnr>\n");
        }
        ZEL window;
        sortByName(window);
        PageAnswers answers;
        answers.files = QStringList{environment.path(typed)};
        // With an empty answer the list holds one empty string. It goes unused, as no box is
        // expected in those rows.
        answers.boxAnswers = QStringList{answer};
        // C is left unselected and appears in no expected list, which shows that only the
        // selection is exported.
        selectRows(window, {0, 1});
        window.exportShortcuts();
        answers.settle();
        QCOMPARE(namesIn(backup), after);
        QCOMPARE(answers.boxes.size(), answer.isEmpty() ? 0 : 1);
        if (!answer.isEmpty()) {
            QCOMPARE(answers.boxes.first().title, QStringLiteral("Solmar Desktop Client - Export shortcut"));
            QCOMPARE(answers.boxes.first().icon, QMessageBox::Question);
            // One button for each answer in the data table: Merge, Overwrite and Cancel.
            QCOMPARE(answers.boxes.first().buttons, 3);
        }
    }

    void exportThatCannotWrite_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("readOnly");
        // The name given names nothing; with the suffix it names a folder.
        QTest::newRow("a folder in the way") << "backup" << false;
        QTest::newRow("read-only file") << "backup.zel" << true;
    }

    // A file that cannot be written asks no question; the failed writing
    // says so.
    void exportThatCannotWrite()
    {
        QFETCH(QString, target);
        QFETCH(bool, readOnly);
        WindowEnvironment environment;
        storeShortcuts(environment, {{"A", "a"}});
        QDir(environment.path("")).mkpath("locked");
        // The folder takes the very name that "backup" gets once the suffix is added, so opening
        // it for writing fails. The read-only row uses a file of the same name inside "locked"
        // instead.
        QDir(environment.path("")).mkpath("backup.zel");
        const QString path = environment.path(readOnly ? "locked/" + target : target);
        if (readOnly) {
            obeyPermissionBits();
            // The file has to be created before the permissions are cut, since nothing can be
            // created in a folder without write permission. Its content is valid XML, so only the
            // permissions can make the export fail.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vnr version=\"2\"/>\n");
            file.close();
            QFile::setPermissions(path, QFileDevice::ReadOwner);
            // Without write permission on the folder, the file cannot be replaced by a new one
            // either. The execute bit stays because it is needed to reach the file inside.
            QFile::setPermissions(environment.path("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        ZEL window;
        sortByName(window);
        PageAnswers answers;
        answers.files = QStringList{path};
        selectRows(window, {0});
        window.exportShortcuts();
        answers.settle();
        // Write permission comes back before the checks, because a failed QCOMPARE returns at once
        // and the contents of a folder without it cannot be deleted.
        QFile::setPermissions(environment.path("locked"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // A single box, the warning, also proves that no merge question was asked before it.
        QCOMPARE(answers.boxes.size(), 1);
        QCOMPARE(answers.boxes.first().text,
                 QStringLiteral("One or more shortcuts cannot be exported. Please check your file permission and retry."));
        QCOMPARE(answers.boxes.first().icon, QMessageBox::Warning);
    }
};

ZEL_TEST(TestShortcutsPage);

} // namespace shortcutspage

#include "tst_shortcutspage.moc"
