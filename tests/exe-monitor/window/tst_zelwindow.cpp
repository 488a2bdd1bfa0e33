// The window's pages across the debug and administration modes, the page
// buttons' event filter, the bottom Start button and the title.
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/window/zel.h"
#include "tests/common/testrunner.h"
#include "tests/exe-monitor/window/windowfixture.h"

#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

namespace zelwindow {

// Names come in stack order, and a page taken out of the stack is missing from the list, so one
// comparison checks both which pages are there and where they stand.
QStringList pageOrder(ZEL* window)
{
    QStringList names;
    for (int i = 0; i < window->m_PageStackedWidget->count(); ++i)
        names.append(window->m_PageStackedWidget->widget(i)->objectName());
    return names;
}

// Each test gets a window of its own, while the Monitor is one object shared by them all, so
// whatever a test changes in the Monitor must be put back. The environment belongs to the test
// object, so its configuration is written once for the whole class and not for each test.
class TestZELWindow : public QObject {
    Q_OBJECT

    WindowEnvironment m_Environment;
    // The pointer clears itself when the window is destroyed, so cleanup can delete it even if a
    // test has already done so.
    QPointer<ZEL> m_Window;

private slots:
    void init()
    {
        // The flags come before the window, because a new window takes over the modes that the
        // monitor has at that moment.
        Monitor::getInstance()->setDebug(false);
        Monitor::getInstance()->setAdmin(false);
        m_Window = new ZEL;
    }
    void cleanup()
    {
        // The window goes first, so the flag changes below no longer reach it.
        delete m_Window;
        Monitor::getInstance()->setDebug(false);
        Monitor::getInstance()->setAdmin(false);
    }

    // The window is not shown here, so isVisible would be false for every child. isHidden tells
    // whether the widget itself was hidden, which is what the modes control.
    void windowWithBothModesOffShowsOnlyTheUsersPages()
    {
        QCOMPARE(pageOrder(m_Window),
                 QStringList({"m_ShortcutsPage", "m_ConnectionsPage", "m_TerminalsPage"}));
        QVERIFY(m_Window->m_DebugPushButton->isHidden());
        QVERIFY(m_Window->m_OptionsPushButton->isHidden());
        for (QPushButton* button : {m_Window->m_ShortcutsNewPushButton, m_Window->m_ShortcutsEditPushButton,
                                    m_Window->m_ShortcutsDeletePushButton, m_Window->m_ShortcutsDuplicatePushButton,
                                    m_Window->m_AdminStartPushButton})
            QVERIFY2(button->isHidden(), qPrintable(button->objectName()));
        QVERIFY(m_Window->m_ShortcutsPushButton->isChecked());
        QCOMPARE(m_Window->m_PageStackedWidget->currentWidget(), m_Window->m_ShortcutsPage);
        QVERIFY(!m_Window->m_StartPushButton->isHidden());
        QCOMPARE(m_Window->m_PageGroupBox->title(), QStringLiteral("Shortcuts"));
        // Constructing the window is enough to register it. Comparing the whole list also shows
        // that no window of another test is left over.
        QCOMPARE(Monitor::getInstance()->registeredZEL(), QList<QWidget*>({m_Window.data()}));
    }

    // modes turned on one after the other -> page order
    void pagesComeBackAtTheEnd_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("pages");
        QTest::newRow("debug then admin")
            << QStringList({"debug on", "admin on"})
            << QStringList({"m_ShortcutsPage", "m_ConnectionsPage", "m_TerminalsPage", "m_DebugPage", "m_OptionsPage"});
        QTest::newRow("admin then debug")
            << QStringList({"admin on", "debug on"})
            << QStringList({"m_ShortcutsPage", "m_ConnectionsPage", "m_TerminalsPage", "m_OptionsPage", "m_DebugPage"});
        // Debug and administration give Debug at index 3 and Options at index 4. Turning debug off
        // takes its page out and Options moves to 3, so turning it on again appends Debug at 4,
        // behind Options.
        QTest::newRow("debug off and on again after admin")
            << QStringList({"debug on", "admin on", "debug off", "debug on"})
            << QStringList({"m_ShortcutsPage", "m_ConnectionsPage", "m_TerminalsPage", "m_OptionsPage", "m_DebugPage"});
        QTest::newRow("admin off")
            << QStringList({"admin on", "debug on", "admin off"})
            << QStringList({"m_ShortcutsPage", "m_ConnectionsPage", "m_TerminalsPage", "m_DebugPage"});
    }

    void pagesComeBackAtTheEnd()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, pages);
        for (const QString& step : steps) {
            // "admin on" ends in "on" and "debug off" does not. A step that does not begin with
            // "debug" counts as an administration step, so a new mode in the table needs its own
            // branch here.
            const bool on = step.endsWith(QLatin1String("on"));
            if (step.startsWith(QLatin1String("debug")))
                m_Window->setDebugMode(on);
            else
                m_Window->setAdminMode(on);
        }
        QCOMPARE(pageOrder(m_Window), pages);
    }

    // The window's mode follows the monitor, and the monitor the window.
    void modesFollowTheMonitorBothWays()
    {
        Monitor* monitor = Monitor::getInstance();
        monitor->setDebug(true);
        QVERIFY(!m_Window->m_DebugPushButton->isHidden());
        m_Window->setAdminMode(true);
        QVERIFY(monitor->isAdmin());

        // The spy starts when debug is already on, so asking the window for the same mode again
        // must emit nothing.
        QSignalSpy debugChanged(monitor, &Monitor::debugChanged);
        m_Window->setDebugMode(true);
        QCOMPARE(debugChanged.count(), 0);

        // A second window follows what the first one changes.
        QPointer<ZEL> second = new ZEL;
        // The second window was made while both modes were on and shows both buttons without any
        // further signal.
        QVERIFY(!second->m_DebugPushButton->isHidden());
        QVERIFY(!second->m_OptionsPushButton->isHidden());
        m_Window->setDebugMode(false);
        QVERIFY(second->m_DebugPushButton->isHidden());
        // Two windows took part in the change but the monitor announced it once: the second
        // window's reaction must not set off another announcement.
        QCOMPARE(debugChanged.count(), 1);
        QCOMPARE(second->property("zelCount").toInt(), 2);
        // cleanup deletes m_Window alone, so this window has to go here, or it would stay
        // registered with the monitor during later tests.
        delete second;
        QCOMPARE(m_Window->property("zelCount").toInt(), 1);
    }

    void leavingAModeOnItsPageFallsBackToShortcuts_data()
    {
        QTest::addColumn<bool>("debug");
        QTest::newRow("debug") << true;
        QTest::newRow("admin") << false;
    }

    void leavingAModeOnItsPageFallsBackToShortcuts()
    {
        QFETCH(bool, debug);
        // Both modes are on in both rows, so that leaving one of them leaves the other in force
        // for the last check.
        m_Window->setDebugMode(true);
        m_Window->setAdminMode(true);
        QPushButton* button = debug ? m_Window->m_DebugPushButton : m_Window->m_OptionsPushButton;
        button->click();
        QCOMPARE(m_Window->m_PageStackedWidget->currentWidget(), debug ? m_Window->m_DebugPage : m_Window->m_OptionsPage);
        QVERIFY(m_Window->m_StartPushButton->isHidden());
        if (debug)
            m_Window->setDebugMode(false);
        else
            m_Window->setAdminMode(false);
        // The current page has just left the stack. The checked button, the page shown and the
        // title must all move to Shortcuts together.
        QVERIFY(m_Window->m_ShortcutsPushButton->isChecked());
        QCOMPARE(m_Window->m_PageStackedWidget->currentWidget(), m_Window->m_ShortcutsPage);
        QCOMPARE(m_Window->m_PageGroupBox->title(), QStringLiteral("Shortcuts"));
        // Outside administration mode the bottom Start serves the shortcuts.
        QCOMPARE(m_Window->m_StartPushButton->isHidden(), debug);
    }

    void startButtonServesTheShortcutsPageOnly()
    {
        m_Window->m_ConnectionsPushButton->click();
        QVERIFY(m_Window->m_StartPushButton->isHidden());
        QCOMPARE(m_Window->m_PageGroupBox->title(), QStringLiteral("Connections"));
        m_Window->m_ShortcutsPushButton->click();
        QVERIFY(!m_Window->m_StartPushButton->isHidden());

        // Administration mode brings its own Start beside the table.
        m_Window->setAdminMode(true);
        QVERIFY(m_Window->m_StartPushButton->isHidden());
        QVERIFY(!m_Window->m_AdminStartPushButton->isHidden());
        // indexOf does not look into nested layouts. The New button belongs to the command layout
        // and so must not sit directly in the page's layout.
        QCOMPARE(m_Window->m_ShortcutsPage->layout()->indexOf(m_Window->m_ShortcutsNewPushButton), -1);
        QCOMPARE(m_Window->m_ShortcutCommandLayout->parent(), m_Window->hboxLayout);

        // Leaving it on another page keeps the bottom Start hidden there.
        m_Window->m_TerminalsPushButton->click();
        m_Window->setAdminMode(false);
        QVERIFY(m_Window->m_StartPushButton->isHidden());
        // Leaving the mode detaches the command layout instead of deleting it, so the pointer can
        // still be read here.
        QVERIFY(!m_Window->m_ShortcutCommandLayout->parent());
        m_Window->m_ShortcutsPushButton->click();
        QVERIFY(!m_Window->m_StartPushButton->isHidden());
    }

    // The spy listens to the bottom Start while the administration one is clicked, which shows
    // that the click is passed on. The bottom button is hidden in this mode but must still emit
    // its signal.
    void adminStartIsTheStartButton()
    {
        m_Window->setAdminMode(true);
        QSignalSpy started(m_Window->m_StartPushButton, &QPushButton::clicked);
        // click() does nothing on a disabled button, so the button is enabled by hand.
        m_Window->m_AdminStartPushButton->setEnabled(true);
        m_Window->m_AdminStartPushButton->click();
        QCOMPARE(started.count(), 1);
    }

    // The checked page button cannot be unchecked by mouse or keyboard.
    void checkedPageButtonStaysChecked_data()
    {
        QTest::addColumn<QString>("gesture");
        for (const char* gesture : {"click", "double click", "space", "return", "enter"})
            QTest::newRow(gesture) << gesture;
    }

    void checkedPageButtonStaysChecked()
    {
        QFETCH(QString, gesture);
        // The gestures below are sent as real mouse and key events, so the window is shown and
        // exposed first, unlike in the tests that just call click().
        m_Window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_Window));
        QPushButton* button = m_Window->m_ConnectionsPushButton;
        button->click();
        QVERIFY(button->isChecked());
        button->setFocus();
        // The exclusive group alone would keep it checked, but the button
        // would still report a click; the filter swallows the gesture.
        QSignalSpy clicked(button, &QPushButton::clicked);
        // Return and the keypad's Enter are different keys in Qt, and a double click brings an
        // event type of its own, so each has its own row.
        if (gesture == QLatin1String("click"))
            QTest::mouseClick(button, Qt::LeftButton);
        else if (gesture == QLatin1String("double click"))
            QTest::mouseDClick(button, Qt::LeftButton);
        else
            QTest::keyClick(button, gesture == QLatin1String("space")    ? Qt::Key_Space
                                    : gesture == QLatin1String("return") ? Qt::Key_Return
                                                                          : Qt::Key_Enter);
        QVERIFY(button->isChecked());
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(m_Window->m_PageStackedWidget->currentWidget(), m_Window->m_ConnectionsPage);
        // An unchecked one still takes the click.
        QTest::mouseClick(m_Window->m_TerminalsPushButton, Qt::LeftButton);
        QCOMPARE(m_Window->m_PageStackedWidget->currentWidget(), m_Window->m_TerminalsPage);
    }

    // listening mode -> the title's end
    void titleNamesThePortAndMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("suffix");
        // This suffix has no %1, so the replacement in the test leaves it as it is.
        QTest::newRow("none") << int(Monitor::NONE) << " - port: none";
        QTest::newRow("local") << int(Monitor::LOCALHOST) << " - port: %1 (local)";
        QTest::newRow("any") << int(Monitor::ANY) << " - port: %1 (any)";
        QTest::newRow("auto") << int(Monitor::AUTO) << " - port: %1 (auto)";
    }

    void titleNamesThePortAndMode()
    {
        QFETCH(int, mode);
        QFETCH(QString, suffix);
        Monitor* monitor = Monitor::getInstance();
        // The mode belongs to the shared Monitor. It is put back before the check, because a
        // failing QVERIFY2 returns at once and would skip anything after it.
        const int previous = monitor->getListeningMode();
        monitor->setListeningMode(mode);
        // The window builds its title from the mode in force during this call, so the call must
        // stand between setting the mode and restoring it.
        m_Window->loadConfigurationAndSettings();
        monitor->setListeningMode(previous);
        // With port 5500, " - port: %1 (local)" becomes " - port: 5500 (local)". Only the end is
        // compared, so the start of the title may vary.
        suffix.replace(QLatin1String("%1"), QString::number(monitor->getPort()));
        QVERIFY2(m_Window->windowTitle().endsWith(suffix), qPrintable(m_Window->windowTitle()));
    }
};

ZEL_TEST(TestZELWindow);

} // namespace zelwindow

#include "tst_zelwindow.moc"
