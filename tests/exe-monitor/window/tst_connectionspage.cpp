/*
 * Tests the Connections and Terminals pages by pressing the buttons, table signals and context
 * menus of a real ZEL window, then checking the monitor's models, the recorded log lines and the
 * message boxes. Each test builds its environment first, then the running applications or
 * terminals, then the window, and last the dialog answers where a box is expected; destruction
 * runs the other way round. The monitor and its two models are singletons shared by the tests, so
 * the Applications and Terminals helpers empty their lists again when they go.
 */
#include "controller/session/cfeaui.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/connectionsettings.h"
#include "exe-monitor/monitor/connectionsmodel.h"
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/monitor/terminalsmodel.h"
#include "exe-monitor/window/zel.h"
#include "tests/common/recordingsink.h"
#include "tests/common/testrunner.h"
#include "tests/exe-monitor/window/pageanswers.h"
#include "tests/exe-monitor/window/windowfixture.h"
#include "tests/support/tcpruntime.h"
#include "tests/support/terminalfixture.h"
#include "view/windows/nuserinterface.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include <memory>
#include <vector>

namespace connectionspage {

Monitor::ConnectionsModel* connections()
{
    return Monitor::getInstance()->getConnectionsModel();
}

Monitor::TerminalsModel* terminals()
{
    return Monitor::getInstance()->getTerminalsModel();
}

// Rows are those of the table as sorted, not of the model behind it. The selection is cleared once
// and then added to, so {0, 2} leaves row 1 out.
void select(QTableView* table, const QList<int>& rows)
{
    table->clearSelection();
    for (int row : rows)
        table->selectionModel()->select(table->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// The source row shown in the table's row.
int sourceRow(QTableView* table, int row)
{
    // The cast holds only while the page puts a proxy model on its table; the tests need the
    // mapping because sorting moves table rows and leaves source rows alone.
    return static_cast<QAbstractProxyModel*>(table->model())->mapToSource(table->model()->index(row, 0)).row();
}

int connectionIdShown(QTableView* table, int row)
{
    return connections()->idAt(sourceRow(table, row));
}

// Reads the menu that a context menu request has left as a child of the table, and gives an empty
// list if there is none. A separator adds "-" to the texts but nothing to `enabled`, so a menu of
// five entries with one separator gives four states.
QStringList menuTexts(QWidget* table, QList<bool>* enabled = nullptr)
{
    QStringList texts;
    if (auto* menu = table->findChild<QMenu*>()) {
        for (QAction* action : menu->actions()) {
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
            if (enabled && !action->isSeparator())
                enabled->append(action->isEnabled());
        }
        // Deleted at once, so that after the next request findChild() meets the new menu and not
        // this one.
        delete menu;
    }
    return texts;
}

// Runtimes connected to the listening monitor over 127.0.0.1, each with its
// row in the connections list.
class Applications {
public:
    explicit Applications(int count)
    {
        ConnectionSettings::setSecurityLevel(0);
        Monitor* monitor = Monitor::getInstance();
        // The port is set only when the monitor has none yet; later tests in the same process go
        // on with the one it has.
        monitor->setListeningMode(Monitor::LOCALHOST);
        if (monitor->getPort() <= 0)
            monitor->setPort(MonitorTestEnv::freePort(), false, false);
        for (int i = 0; i < count; ++i) {
            runtimes.emplace_back(new TcpRuntime);
            QVERIFY(runtimes.back()->connect(monitor->getPort()));
            QVERIFY(runtimes.back()->handshake().startsWith("meta Client{"));
            runtimes.back()->send(UserInterfaceOrder);
            // Waiting for the row before the next runtime connects keeps the starts apart. The
            // count i + 1 is right only if the list was empty at the start, which the destructor
            // sees to.
            QTRY_COMPARE(connections()->rowCount(), i + 1);
        }
    }
    ~Applications()
    {
        for (auto& runtime : runtimes)
            runtime->close();
        // The monitor drops the rows from the event loop, so the wait is needed before the next
        // test counts from zero.
        QTRY_COMPARE(connections()->rowCount(), 0);
    }
    // Whether the runtime was asked to close (a close request frame).
    bool askedToClose(int index)
    {
        quint8 type = 0;
        QByteArray body;
        // Frames of other types are read and thrown away until a close request turns up or read()
        // fails. What was read is gone, so a second call sees only later frames.
        while (runtimes.at(index)->read(type, body, 2000)) {
            if (type == 4)
                return true;
        }
        return false;
    }
    std::vector<std::unique_ptr<TcpRuntime>> runtimes;
};

// The connection ids of the close attempts, in the order made.
QList<int> closeAttempts(const RecordingSink& sink)
{
    // Attempts are known by the exact log text; if that wording changes, the list comes out empty
    // and the tests that expect ids fail.
    QList<int> ids;
    for (const RecordingSink::Line& line : sink.lines()) {
        if (line.text == QLatin1String("Trying to close the application..."))
            ids << line.connectionId.toInt();
    }
    return ids;
}

// The Connections page over runtimes connected on 127.0.0.1.
class TestConnectionsPage : public QObject {
    Q_OBJECT
private slots:
    void closeAsksOnceAndClosesTheLowerRowFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("yes") << "Yes";
        QTest::newRow("no") << "No";
    }

    // Two of three applications are selected but only one answer is supplied. A second box would
    // be answered "No" and raise the count of boxes to 2, so the test holds the page to one
    // question for the whole selection. With "No", no close attempt may be logged at all.
    void closeAsksOnceAndClosesTheLowerRowFirst()
    {
        QFETCH(QString, answer);
        WindowEnvironment environment;
        Applications applications(3);
        ZEL window;
        QTableView* table = window.m_ConnectionsTableView;
        select(table, {0, 1});
        // Read before the click, while both rows are still in the list; table row 1 comes first
        // because the lower row is to be closed first.
        const QList<int> expected{connectionIdShown(table, 1), connectionIdShown(table, 0)};
        PageAnswers answers;
        answers.boxAnswers = QStringList{answer};
        RecordingSink sink;
        window.m_ConnectionsClosePushButton->click();
        QCOMPARE(answers.boxes.size(), 1);
        QCOMPARE(answers.boxes.first().title, QStringLiteral("Solmar Desktop Client - Close connection"));
        QCOMPARE(answers.boxes.first().text,
                 QStringLiteral("The application is still running. Are you sure to close this application ?"));
        QCOMPARE(closeAttempts(sink), answer == "Yes" ? expected : QList<int>());
    }

    // Every application of the list, whatever the selection and the order
    // of the table, from the model's last row to its first.
    void closeAllAsksEveryApplication()
    {
        WindowEnvironment environment;
        Applications applications(3);
        ZEL window;
        // Sorting the table and selecting a single row are there to be ignored: the expected ids
        // come from the model's rows 2, 1, 0.
        window.m_ConnectionsTableView->sortByColumn(1, Qt::AscendingOrder);
        select(window.m_ConnectionsTableView, {0});
        QList<int> expected;
        for (int row = connections()->rowCount() - 1; row >= 0; --row)
            expected << connections()->idAt(row);
        PageAnswers answers;
        answers.boxAnswers = QStringList{"Yes"};
        RecordingSink sink;
        window.m_ConnectionsCloseAllPushButton->click();
        QCOMPARE(answers.boxes.size(), 1);
        QCOMPARE(answers.boxes.first().title, QStringLiteral("Solmar Desktop Client - Close all connections"));
        QCOMPARE(closeAttempts(sink), expected);
        // The log shows only that the monitor tried; this checks that the request reached each
        // runtime.
        for (int i = 0; i < 3; ++i)
            QVERIFY2(applications.askedToClose(i), qPrintable(QString::number(i)));
    }

    // Switch brings the lower rows' applications to the front first, so the
    // upper row's ends in front; a double click brings its own row's.
    void switchAndDoubleClick()
    {
        WindowEnvironment environment;
        Applications applications(3);
        ZEL window;
        QTableView* table = window.m_ConnectionsTableView;
        // Gives null when any link from session to main widget is missing, which the check below
        // turns into a failure instead of a crash.
        auto windowOf = [](int id) -> QWidget* {
            CFEAui* session = CFEAui::getSession(id);
            return session && session->getView() && session->getView()->getMainNode()
                           && session->getView()->getMainNode()->getMainWidget()
                       ? session->getView()->getMainNode()->getMainWidget()->window()
                       : nullptr;
        };
        QWidget* upper = windowOf(connectionIdShown(table, 0));
        QWidget* lower = windowOf(connectionIdShown(table, 2));
        // The two windows must differ, or the second wait would pass without the double click
        // doing anything.
        QVERIFY(upper && lower && upper != lower);
        // Row 2 is brought forward first and row 0 after it, so row 0's window ends active.
        select(table, {0, 2});
        window.m_ConnectionsSwitchPushButton->click();
        QTRY_COMPARE(QApplication::activeWindow(), upper);
        // Rows 0 and 2 are still selected here, so the page has to go by the index it is given and
        // not by the selection. The wait is needed because window activation may arrive later
        // through the event loop.
        emit table->doubleClicked(table->model()->index(2, 1));
        QTRY_COMPARE(QApplication::activeWindow(), lower);
    }

    void contextMenu_data()
    {
        QTest::addColumn<bool>("debug");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QList<bool>>("enabled");
        // Close All needs only a row in the list, so it stays enabled without a selection, while
        // Switch, Close and Debug tree do not.
        const QStringList three{"&Switch", "Cl&ose", "Close &All"};
        QTest::newRow("user, selection") << false << true << three << QList<bool>{true, true, true};
        QTest::newRow("user, none") << false << false << three << QList<bool>{false, false, true};
        QTest::newRow("debug, selection") << true << true << (three + QStringList{"-", "Debug tree"})
                                          << QList<bool>{true, true, true, true};
        QTest::newRow("debug, none") << true << false << (three + QStringList{"-", "Debug tree"})
                                     << QList<bool>{false, false, true, false};
    }

    void contextMenu()
    {
        QFETCH(bool, debug);
        QFETCH(bool, selected);
        QFETCH(QStringList, entries);
        QFETCH(QList<bool>, enabled);
        WindowEnvironment environment;
        Applications applications(1);
        // Set before the window is built, and put back at the end because the flag belongs to the
        // shared monitor and outlives the window.
        Monitor::getInstance()->setDebug(debug);
        ZEL window;
        window.show();
        if (selected)
            select(window.m_ConnectionsTableView, {0});
        emit window.m_ConnectionsTableView->customContextMenuRequested(QPoint(4, 4));
        QList<bool> states;
        // The signal returns with the menu still open, so its actions can be read here without
        // answering it.
        QCOMPARE(menuTexts(window.m_ConnectionsTableView, &states), entries);
        QCOMPARE(states, enabled);
        Monitor::getInstance()->setDebug(false);
    }
};

ZEL_TEST(TestConnectionsPage);

// Terminal sessions of the fake kvltty that run until closed.
class Terminals {
public:
    explicit Terminals(const QStringList& names)
    {
        fixture.script("say ready\nwait 60000\nexit 0\n");
        for (const QString& name : names) {
            DirectShortcut shortcut = fixture.shortcut(name);
            QVERIFY(shortcut.run());
            // Counted after run() has returned, so the wait relies on the row being added later
            // from the event loop; a row added inside run() would already be in the count and the
            // wait would time out.
            const int count = terminals()->rowCount();
            QTRY_COMPARE_WITH_TIMEOUT(terminals()->rowCount(), count + 1, 10000);
        }
    }
    ~Terminals()
    {
        // A test may have closed every terminal itself, so removal is skipped for an empty list.
        if (terminals()->rowCount() > 0)
            terminals()->removeRows(0, terminals()->rowCount());
        // Lets pending events run while the fixture still exists; as a member it is destroyed only
        // after this body.
        QTest::qWait(50);
    }
    TerminalFixture fixture;
};

QString terminalShown(QTableView* table, int row)
{
    return table->model()->index(row, 0).data().toString();
}

// Sorted, so a comparison depends on which terminals are left and not on the model's order.
QStringList terminalNames()
{
    QStringList names;
    for (int row = 0; row < terminals()->rowCount(); ++row)
        names << terminals()->index(row, 0).data().toString();
    names.sort();
    return names;
}

// The Terminals page over sessions of the fake kvltty.
class TestTerminalsPage : public QObject {
    Q_OBJECT
private slots:
    // Applications sets this level in its constructor but Terminals does not, so it is set once
    // for the whole class.
    void initTestCase() { ConnectionSettings::setSecurityLevel(0); }

    // Each selected terminal is turned over for itself.
    void hideSwapsAMixedSelection()
    {
        WindowEnvironment environment;
        Terminals running({"Alpha", "Beta"});
        ZEL window;
        QTableView* table = window.m_TerminalsTableView;
        // Visibility is kept by source row, so the table row is mapped once and the same terminal
        // is checked after the click.
        const int hidden = sourceRow(table, 1);
        terminals()->setVisible(hidden, false);
        QVERIFY(terminals()->isVisible(sourceRow(table, 0)));
        select(table, {0, 1});
        window.m_TerminalsHidePushButton->click();
        // Table row 0 goes from visible to hidden and row 1 from hidden to visible. One common
        // state for the whole selection would fail one of the two checks.
        QVERIFY(!terminals()->isVisible(sourceRow(table, 0)));
        QVERIFY(terminals()->isVisible(hidden));
    }

    void closeRemovesTheTerminalsShown_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("left");
        // Sorted, the table reads Alpha, Beta, Gamma; rows 0 and 2 are Alpha and Gamma, so "Yes"
        // leaves Beta and "No" leaves all three.
        QTest::newRow("yes") << "Yes" << QStringList{"Beta"};
        QTest::newRow("no") << "No" << QStringList{"Alpha", "Beta", "Gamma"};
    }

    // In a table sorted against the model's order, Close takes the
    // terminals of the selected rows.
    void closeRemovesTheTerminalsShown()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, left);
        WindowEnvironment environment;
        Terminals running({"Gamma", "Alpha", "Beta"});
        ZEL window;
        QTableView* table = window.m_TerminalsTableView;
        table->sortByColumn(0, Qt::AscendingOrder);
        // Makes sure the sort has taken effect, since the rows selected next mean Alpha and Gamma
        // only in this order.
        QCOMPARE(terminalShown(table, 0), QStringLiteral("Alpha"));
        select(table, {0, 2});
        PageAnswers answers;
        answers.boxAnswers = QStringList{answer};
        window.m_TerminalsClosePushButton->click();
        QCOMPARE(answers.boxes.size(), 1);
        QCOMPARE(answers.boxes.first().title, QStringLiteral("Solmar Desktop Client - Close terminal"));
        QCOMPARE(answers.boxes.first().text,
                 QStringLiteral("The terminal is still running. Are you sure to close this terminal ?"));
        QCOMPARE(terminalNames(), left);
    }

    // One box has to cover both terminals: only one "Yes" is supplied, and a second box would be
    // counted and answered "No". Nothing is selected, so the page must take the whole list.
    void closeAllEmptiesTheList()
    {
        WindowEnvironment environment;
        Terminals running({"Alpha", "Beta"});
        ZEL window;
        PageAnswers answers;
        answers.boxAnswers = QStringList{"Yes"};
        window.m_TerminalsCloseAllPushButton->click();
        QCOMPARE(answers.boxes.size(), 1);
        QCOMPARE(answers.boxes.first().title, QStringLiteral("Solmar Desktop Client - Close all terminals"));
        QCOMPARE(terminals()->rowCount(), 0);
    }

    void contextMenuFollowsTheButtons()
    {
        WindowEnvironment environment;
        Terminals running({"Alpha"});
        ZEL window;
        window.show();
        QTableView* table = window.m_TerminalsTableView;
        select(table, {0});
        emit table->customContextMenuRequested(QPoint(4, 4));
        QList<bool> enabled;
        QCOMPARE(menuTexts(table, &enabled), (QStringList{"Hide", "Cl&ose", "Close &All"}));
        QCOMPARE(enabled, (QList<bool>{true, true, true}));
        // Hiding the selected terminal turns the first entry from "Hide" into "Show", so the menu
        // has to be built from the state at the time of the request.
        window.m_TerminalsHidePushButton->click();
        emit table->customContextMenuRequested(QPoint(4, 4));
        QCOMPARE(menuTexts(table).first(), QStringLiteral("Show"));
    }

    void closingTheLastTerminal_data()
    {
        QTest::addColumn<bool>("endAfterLast");
        // The monitor that ends cannot come back: that row runs last.
        QTest::newRow("stays") << false;
        QTest::newRow("ends after the last connection") << true;
    }

    // With no application open, closing the last terminal ends the monitor
    // only when it is set to end after the last connection.
    void closingTheLastTerminal()
    {
        QFETCH(bool, endAfterLast);
        WindowEnvironment environment;
        Terminals running({"Alpha"});
        ZEL window;
        // Set in both rows, so neither depends on the flag's default or on what an earlier test
        // left. No Applications object is made here, which leaves the terminal as the only thing
        // running.
        Monitor::getInstance()->setFlag(Monitor::CloseAfterLastConnection, endAfterLast);
        PageAnswers answers;
        answers.boxAnswers = QStringList{"Yes"};
        select(window.m_TerminalsTableView, {0});
        window.m_TerminalsClosePushButton->click();
        QCOMPARE(terminals()->rowCount(), 0);
        // Checked right after the click without a wait, so the decision to quit has to be made
        // while the close is handled.
        QCOMPARE(Monitor::getInstance()->isQuitting(), endAfterLast);
    }
};

ZEL_TEST(TestTerminalsPage);

} // namespace connectionspage

#include "tst_connectionspage.moc"
