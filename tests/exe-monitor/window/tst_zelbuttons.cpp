// The window's buttons: those beside the tables follow rows and selection,
// the styled buttons follow the monitor-button style, the protocol-log
// controls follow the monitor, and the Advanced tab's acknowledgement bar.
#include "exe-monitor/config/configurationmanager.h"
#include "exe-monitor/config/directshortcut.h"
#include "exe-monitor/config/settingsmanager.h"
#include "exe-monitor/monitor/connectionsmodel.h"
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/monitor/shortcutsmodel.h"
#include "exe-monitor/monitor/terminalsmodel.h"
#include "exe-monitor/monitor/zelterminal.h"
#include "exe-monitor/window/zel.h"
#include "tests/common/testrunner.h"
#include "tests/exe-monitor/window/windowfixture.h"

#include <QFile>
#include <QPointer>
#include <QProgressBar>
#include <QTest>

namespace zelbuttons {

// Enabled buttons among the named ones, by object name.
QStringList enabled(ZEL* window, const QStringList& names)
{
    // The result keeps the order of the names, so a test can compare it with a literal list or,
    // when all are expected, with the names themselves. A name that finds no button is left out
    // just like a disabled one, so a misspelt name reads as "not enabled" rather than as an error.
    QStringList result;
    for (const QString& name : names) {
        auto* button = window->findChild<QPushButton*>(name);
        if (button && button->isEnabled())
            result.append(name);
    }
    return result;
}

// QIcon has no equality operator, so both icons are drawn at 24 pixels and their images are
// compared pixel by pixel. The result therefore says that two icons look the same, not that they
// come from the same file.
bool sameIcon(const QIcon& icon, const QString& resource)
{
    return icon.pixmap(24).toImage() == QIcon(resource).pixmap(24).toImage();
}

// The row is counted in the table's own model, that is, in the order the view shows after sorting.
// The flags drop the earlier selection and extend the one index in column 0 to the whole row, so
// exactly one row is selected afterwards.
void selectRow(QTableView* table, int row)
{
    table->selectionModel()->select(table->model()->index(row, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The window is new for each test, but the monitor and the configuration are singletons that
// outlive it. A test that changes them has to put them back itself, or rely on cleanup() for
// shortcuts, terminals and a running recording.
class TestZELButtons : public QObject {
    Q_OBJECT

    WindowEnvironment m_Environment;
    // A QPointer turns null when the window is deleted, so no dangling pointer stays between
    // cleanup() and the next init().
    QPointer<ZEL> m_Window;

private slots:
    // Qt Test calls init() before and cleanup() after each test function, and for data-driven
    // tests around each data row, so the rows of one test don't share a window either.
    void init() { m_Window = new ZEL; }
    void cleanup()
    {
        // The window goes first, so the models below are emptied with this window no longer
        // attached to them.
        delete m_Window;
        Monitor* monitor = Monitor::getInstance();
        // The monitor keeps rows that a test inserted. Clearing and loading again replaces them
        // with what loadShortcuts() supplies.
        monitor->getShortcutsModel()->clearShortcuts();
        monitor->getShortcutsModel()->loadShortcuts();
        Monitor::TerminalsModel* terminals = monitor->getTerminalsModel();
        // The guard matters because a removal of zero rows would describe an empty range.
        if (terminals->rowCount() > 0)
            terminals->removeRows(0, terminals->rowCount());
        // One turn of the event loop lets events posted by the steps above be handled here and not
        // during the next test.
        QTest::qWait(0);
        // A failed QVERIFY or QCOMPARE returns from the test at once, so a recording may still be
        // running here. It would otherwise change the logging buttons of the next window.
        if (monitor->isLogRecording())
            monitor->loggingRecord(QString(), false);
    }

    void shortcutButtonsNeedASelection()
    {
        const QStringList names = {"m_ShortcutsNewPushButton", "m_ShortcutsDeletePushButton",
                                   "m_ShortcutsEditPushButton", "m_ShortcutsDuplicatePushButton",
                                   "m_StartPushButton", "m_AdminStartPushButton"};
        // Two rows without a selection are the interesting start: rows alone must not enable the
        // buttons that act on a shortcut. New needs no shortcut and stays enabled throughout.
        Monitor::getInstance()->getShortcutsModel()->insertRows(0, 2);
        QCOMPARE(enabled(m_Window, names), QStringList({"m_ShortcutsNewPushButton"}));
        selectRow(m_Window->m_ShortcutsTableView, 1);
        QCOMPARE(enabled(m_Window, names), names);
        m_Window->m_ShortcutsTableView->clearSelection();
        QCOMPARE(enabled(m_Window, names), QStringList({"m_ShortcutsNewPushButton"}));
    }

    void connectionButtonsFollowRowsAndSelection()
    {
        const QStringList names = {"m_ConnectionsSwitchPushButton", "m_ConnectionsClosePushButton",
                                   "m_ConnectionsCloseAllPushButton"};
        // No connection exists yet, so even Close All is disabled. This also checks that no
        // earlier test left a connection behind.
        QCOMPARE(enabled(m_Window, names), QStringList());
        Monitor* monitor = Monitor::getInstance();
        monitor->addConnection(7, QStringLiteral("Orders"), QStringLiteral("GUI"));
        // Close All needs a row but no selection, while Switch and Close act on the selected
        // connection and wait for one.
        QCOMPARE(enabled(m_Window, names), QStringList({"m_ConnectionsCloseAllPushButton"}));
        selectRow(m_Window->m_ConnectionsTableView, 0);
        QCOMPARE(enabled(m_Window, names), names);
        // The removal takes the selected row and the last row in one step, so the buttons must
        // react to the model and not just to clicks in the table.
        monitor->getConnectionsModel()->removeConnection(7);
        QCOMPARE(enabled(m_Window, names), QStringList());
    }

    void emptyTerminalTableOffersShow()
    {
        QCOMPARE(enabled(m_Window, {"m_TerminalsHidePushButton", "m_TerminalsClosePushButton",
                                    "m_TerminalsCloseAllPushButton"}),
                 QStringList());
        // With no terminal to ask, the button falls back to the face it also has for a terminal
        // that isn't shown.
        QCOMPARE(m_Window->m_TerminalsHidePushButton->text(), QStringLiteral("Show"));
        QCOMPARE(m_Window->m_TerminalsHidePushButton->toolTip(), QStringLiteral("Show"));
        QVERIFY(sameIcon(m_Window->m_TerminalsHidePushButton->icon(), QStringLiteral(":/ZEL/stop.svg")));
    }

    // The face follows the terminal of the selected table row, also when
    // the table is sorted in another order than the model.
    void hideButtonFollowsTheSelectedTerminal()
    {
        Monitor::TerminalsModel* terminals = Monitor::getInstance()->getTerminalsModel();
        // Beta goes in first, so the model holds Beta, Alpha while the ascending sort shows Alpha,
        // Beta. If the window used the view's row 0 directly in the model, it would reach Beta,
        // which is shown, and the button would wrongly say Hide.
        for (const auto& entry : {qMakePair(QStringLiteral("Beta"), true), qMakePair(QStringLiteral("Alpha"), false)}) {
            DirectShortcut shortcut;
            shortcut.setName(entry.first);
            shortcut.setShowTerminal(entry.second);
            terminals->addTerminal(new ZELTerminal(shortcut));
        }
        QTableView* table = m_Window->m_TerminalsTableView;
        table->sortByColumn(0, Qt::AscendingOrder);
        // Makes sure the sort really reversed the order; without that the checks below couldn't
        // tell a view row from a model row.
        QCOMPARE(table->model()->index(0, 0).data().toString(), QStringLiteral("Alpha"));

        selectRow(table, 0);
        QCOMPARE(m_Window->m_TerminalsHidePushButton->text(), QStringLiteral("Show"));
        QVERIFY(sameIcon(m_Window->m_TerminalsHidePushButton->icon(), QStringLiteral(":/ZEL/stop.svg")));
        selectRow(table, 1);
        QCOMPARE(m_Window->m_TerminalsHidePushButton->text(), QStringLiteral("Hide"));
        QVERIFY(sameIcon(m_Window->m_TerminalsHidePushButton->icon(), QStringLiteral(":/ZEL/hide.svg")));
        QCOMPARE(enabled(m_Window, {"m_TerminalsHidePushButton", "m_TerminalsClosePushButton",
                                    "m_TerminalsCloseAllPushButton"}).size(),
                 3);
    }

    // An icon-only styled button (the options page's Browse) and a button
    // with text (About) through the styles.
    void stylesChangeFlatnessIconsAndTexts_data()
    {
        // The columns are the style number, then the expected flatness, icon size, presence of
        // icons and the maximum size of the icon-only button. Without icons the size is an invalid
        // QSize(), which the test doesn't compare. QWIDGETSIZE_MAX is Qt's value for no limit, so
        // style 1 limits the width to 56 and leaves the height free.
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("flat");
        QTest::addColumn<QSize>("iconSize");
        QTest::addColumn<bool>("icons");
        QTest::addColumn<QSize>("iconOnlyMaximum");
        QTest::newRow("none") << 0 << false << QSize() << false << QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        QTest::newRow("with icons") << 1 << false << QSize(16, 16) << true << QSize(56, QWIDGETSIZE_MAX);
        QTest::newRow("flat, with icons") << 2 << true << QSize(24, 24) << true << QSize(32, 32);
    }

    void stylesChangeFlatnessIconsAndTexts()
    {
        QFETCH(int, style);
        QFETCH(bool, flat);
        QFETCH(QSize, iconSize);
        QFETCH(bool, icons);
        QFETCH(QSize, iconOnlyMaximum);
        QPushButton* iconOnly = m_Window->m_ImagesBrowsePushButton;
        // Read before the loop changes the style, since style 0 overwrites the text. This empty
        // text is what the icon styles must bring back.
        const QString formText = iconOnly->text();
        QVERIFY(formText.isEmpty());
        QPushButton* about = m_Window->m_AboutPushButton;
        // Through "none" first, which puts the tool tip in the text.
        for (int step : {0, style}) {
            // The style reaches the window through the configuration: the attribute is written
            // first, then the window loads it again. For style 1 the steps are 0 and 1, so the
            // test sees a change back from text to icon and not just a fresh window.
            ConfigurationManager::getInstance()->setMonitorAttribute(Monitor::MONITOR_BUTTONS_STYLE_ATTRIBUTE, step);
            m_Window->loadConfigurationAndSettings();
        }
        for (QPushButton* button : {iconOnly, about}) {
            QCOMPARE(button->isFlat(), flat);
            QCOMPARE(!button->icon().isNull(), icons);
            if (icons)
                QCOMPARE(button->iconSize(), iconSize);
        }
        QCOMPARE(about->text(), QStringLiteral("&About..."));
        // Without icons the button would be blank, so it shows its tool tip as text. With icons
        // the text is empty again, even after the pass through style 0.
        QCOMPARE(iconOnly->text(), icons ? formText : iconOnly->toolTip());
        QCOMPARE(iconOnly->maximumSize(), iconOnlyMaximum);
        // The page buttons keep their form look.
        QVERIFY(m_Window->m_ShortcutsPushButton->isFlat());
        QCOMPARE(m_Window->m_ShortcutsPushButton->iconSize(), QSize(48, 48));
        // Flat buttons with an icon beside the tables are left-aligned.
        QCOMPARE(m_Window->m_ConnectionsClosePushButton->styleSheet().isEmpty(), !flat);
        // The configuration outlives this window, so the style is set to 2 for the windows of
        // later tests.
        ConfigurationManager::getInstance()->setMonitorAttribute(Monitor::MONITOR_BUTTONS_STYLE_ATTRIBUTE, 2);
    }

    // file named, recording -> Play enabled, Record enabled
    void loggingButtonsFollowTheFileName_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("recording");
        QTest::addColumn<bool>("play");
        QTest::addColumn<bool>("record");
        QTest::newRow("readable file") << "existing.log" << false << true << true;
        QTest::newRow("new file in a folder") << "new.log" << false << false << true;
        QTest::newRow("file in a missing folder") << "missing/new.log" << false << false << false;
        QTest::newRow("empty") << "" << false << false << false;
        // During a recording the name no longer decides: Play is off although the file is
        // readable, and Record stays enabled even with an empty name.
        QTest::newRow("readable file while recording") << "existing.log" << true << false << true;
        QTest::newRow("empty while recording") << "" << true << false << true;
    }

    void loggingButtonsFollowTheFileName()
    {
        QFETCH(QString, file);
        QFETCH(bool, recording);
        QFETCH(bool, play);
        QFETCH(bool, record);
        // Opening for writing creates the file, and an empty one is enough for the rows that need
        // a readable file. The folder "missing" isn't created, so its row names a path where no
        // file can be made.
        QFile existing(m_Environment.path(QStringLiteral("existing.log")));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();
        // The recording goes to a file other than the one typed in, so a disabled Play comes from
        // the recording itself and not from the name.
        if (recording)
            Monitor::getInstance()->startLogRecording(m_Environment.path(QStringLiteral("recorded.log")));
        // A change of text, whatever the window loaded.
        m_Window->m_LoggingLineEdit->setText(QStringLiteral("-"));
        // The empty row sets an empty string directly; passing it through path() would not test an
        // empty name.
        m_Window->m_LoggingLineEdit->setText(file.isEmpty() ? QString() : m_Environment.path(file));
        // The recording ends before the comparisons because a failed one returns at once. The
        // expected values are those from the change of text, so this call must leave the buttons
        // as they were.
        Monitor::getInstance()->stopLogRecording();
        QCOMPARE(m_Window->m_LoggingPlayPushButton->isEnabled(), play);
        QCOMPARE(m_Window->m_LoggingRecordPushButton->isEnabled(), record);
    }

    void recordingStateAndBackToIdle()
    {
        const QString file = m_Environment.path(QStringLiteral("session.log"));
        // The recording starts on the monitor and not by a click, so everything checked next shows
        // the window following the monitor.
        Monitor::getInstance()->loggingRecord(file, true);
        QVERIFY(Monitor::getInstance()->isLogRecording());
        QCOMPARE(m_Window->m_LoggingLineEdit->text(), file);
        QVERIFY(!m_Window->m_LoggingLineEdit->isEnabled());
        QVERIFY(m_Window->m_LoggingRecordPushButton->isChecked());
        QVERIFY(m_Window->m_LoggingRecordPushButton->isEnabled());
        QVERIFY(!m_Window->m_LoggingPlayPushButton->isEnabled());
        QVERIFY(m_Window->m_LoggingStopPushButton->isEnabled());
        QVERIFY(m_Window->m_LoggingProgressBar->isEnabled());
        QVERIFY(!m_Window->m_LoggingNewPushButton->isEnabled());

        // A window made during the recording shows it as well.
        {
            // This window missed the start of the recording, so it must read the current state
            // while it is built. The block destroys it before Stop is pressed.
            ZEL second;
            QCOMPARE(second.m_LoggingLineEdit->text(), file);
            QVERIFY(second.m_LoggingRecordPushButton->isChecked());
            QVERIFY(!second.m_LoggingLineEdit->isEnabled());
        }

        // Here the control runs the other way: the click in the window must end the monitor's
        // recording, and the window then returns to idle.
        m_Window->m_LoggingStopPushButton->click();
        QVERIFY(!Monitor::getInstance()->isLogRecording());
        QVERIFY(!m_Window->m_LoggingRecordPushButton->isChecked());
        QVERIFY(m_Window->m_LoggingLineEdit->isEnabled());
        QVERIFY(!m_Window->m_LoggingStopPushButton->isEnabled());
        QVERIFY(!m_Window->m_LoggingProgressBar->isEnabled());
        QCOMPARE(m_Window->m_LoggingProgressBar->value(), 0);
        QVERIFY(m_Window->m_LoggingProgressBar->toolTip().isEmpty());
        // The file now exists and can be replayed.
        QVERIFY(m_Window->m_LoggingPlayPushButton->isEnabled());
    }

    // The bar counts 0 to 100 in steps of 10, then goes; a second press
    // starts it again from 0.
    void advancedTabBarRestartsOnASecondPress()
    {
        m_Window->setAdminMode(true);
        // click() does nothing on a disabled button, so the button is enabled by hand, whatever
        // state the window gave it.
        m_Window->m_WebComponentCacheClearPushButton->setEnabled(true);
        m_Window->m_WebComponentCacheClearPushButton->click();
        QProgressBar* bar = nullptr;
        // QTRY_VERIFY runs the event loop and tries again until the bar appears, so the bar
        // needn't exist right after the click. The assignment inside the condition keeps the
        // pointer found.
        QTRY_VERIFY((bar = m_Window->m_AdvancedTab->findChild<QProgressBar*>(QStringLiteral("m_AdvancedProgressBar"))));
        // Waiting for 30 leaves room to see the restart: a bar that simply went on would still
        // show 30 or more after the second press.
        QTRY_VERIFY(bar->value() >= 30);
        m_Window->m_WebComponentCacheClearPushButton->click();
        // The bar is looked up again because the second press may have replaced it; the first
        // pointer isn't used after that press.
        QProgressBar* restarted = nullptr;
        QTRY_VERIFY((restarted = m_Window->m_AdvancedTab->findChild<QProgressBar*>(
                         QStringLiteral("m_AdvancedProgressBar"))));
        QVERIFY(restarted->value() < 30);
        // The search has no name here, so no progress bar at all may remain in the tab.
        QTRY_VERIFY_WITH_TIMEOUT(!m_Window->m_AdvancedTab->findChild<QProgressBar*>(), 3000);
        m_Window->setAdminMode(false);
    }

    // Loading: console level 50 puts the slider at 2; an absent file key
    // gives an empty name.
    void loadingFillsTheDebugPage()
    {
        Monitor* monitor = Monitor::getInstance();
        const int previous = monitor->getConsoleMinimumLevel();
        // The values are set before the second window is built, because that window takes them
        // over while it loads. The level and the flag belong to the shared monitor and are put
        // back at the end.
        monitor->setConsoleMinimumLevel(50);
        monitor->setFlag(Monitor::ConsoleHTTP, true);
        ZEL window;
        QCOMPARE(window.m_ConsoleLevelSlider->value(), 2);
        QVERIFY(window.m_ConsoleHTTPCheckBox->isChecked());
        QVERIFY(window.m_LoggingLineEdit->text().isEmpty());
        monitor->setConsoleMinimumLevel(previous);
        monitor->setFlag(Monitor::ConsoleHTTP, false);
    }
};

ZEL_TEST(TestZELButtons);

} // namespace zelbuttons

#include "tst_zelbuttons.moc"
