/*
 * Checks the monitor's tray menu and tray icon on the live Monitor singleton. Tests put shortcuts
 * into its shared model, let it fill a local menu, then compare the entries by text and position
 * or trigger them. Monitor and model outlive a single test, so the model's rows are removed before
 * and after each one. What the icon tests can check depends on the display offering a system tray;
 * one of them provides that itself by owning the tray's X selection.
 */
#include "exe-monitor/config/configurationmanager.h"
#include "exe-monitor/config/localshortcut.h"
#include "exe-monitor/config/shortcut.h"
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/monitor/shortcutsmodel.h"
#include "tests/exe-monitor/monitor/fakemonitorwindows.h"
#include "tests/common/testrunner.h"
#include "tests/support/xdisplaysession.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace traymenu {

// Separators become "-", so a single list comparison covers the entries, their order and the
// grouping.
QStringList entryTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}
QMenu* subMenu(const QMenu* menu, const char* objectName)
{
    // Looks only at the menu's own children and gives null when no submenu has that object name,
    // so a test that expects one fails on the pointer.
    return menu->findChild<QMenu*>(QLatin1String(objectName), Qt::FindDirectChildrenOnly);
}

// Owns the system tray's selection of the display's first screen, as a
// desktop's tray does, without embedding anything: enough for Qt to offer
// tray icons.
class TrayOwner {
public:
    TrayOwner()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        // xcb_connect returns an object even on failure, and that object still has to be
        // disconnected, which the destructor does. On this early return m_window stays 0 and
        // owns() is false.
        if (xcb_connection_has_error(m_connection))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        // The digit at the end of the selection name is the screen number, so it has to match the
        // first screen taken above.
        const char name[] = "_NET_SYSTEM_TRAY_S0";
        // The 0 for only-if-exists lets the server create the atom when no client has used the
        // name yet.
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        if (!screen || !atom)
            return;
        m_window = xcb_generate_id(m_connection);
        // A selection is owned through a window. This one is 1 by 1 and is never mapped, so
        // nothing appears on the display.
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_set_selection_owner(m_connection, m_window, atom->atom, XCB_CURRENT_TIME);
        free(atom);
        // xcb buffers requests. Without the flush the window and the ownership could stay in this
        // process while the test waits for Qt to see a tray.
        xcb_flush(m_connection);
    }
    // Closing the connection makes the server destroy the window, which also gives up the
    // selection. The object must therefore live as long as the test needs a tray.
    ~TrayOwner() { xcb_disconnect(m_connection); }
    TrayOwner(const TrayOwner&) = delete;
    TrayOwner& operator=(const TrayOwner&) = delete;
    bool owns() const { return m_window != 0; }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_window = 0;
};

// The tray menu as the monitor builds it from the shortcuts model and its
// main windows.
class TestTrayMenu : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    static Monitor::ShortcutsModel* shortcuts() { return Monitor::getInstance()->getShortcutsModel(); }
    static void add(Shortcut::Type type, const QString& name, const QString& icon = QString())
    {
        Shortcut* shortcut = Shortcut::create(type);
        shortcut->setName(name);
        shortcut->setIconFilePath(icon);
        // With null as the shortcut to replace, the model gains a new one. It keeps the object
        // passed in, not a copy, as entryRunsItsShortcut checks by pointer.
        shortcuts()->replaceShortcut(nullptr, shortcut);
    }

private slots:
    void init() { shortcuts()->removeRows(0, shortcuts()->rowCount()); }
    void cleanup() { shortcuts()->removeRows(0, shortcuts()->rowCount()); }

    void withoutShortcuts()
    {
        QMenu menu;
        Monitor::getInstance()->fillTrayMenu(&menu);
        // This layout fixes the positions the tests rely on: 0 to 2 are the submenus, 3 is a
        // separator, 4 is the Show or Hide entry and 6 is Quit.
        QCOMPARE(entryTexts(&menu), QStringList({"Direct", "HTTP", "Local", "-", "Show", "-", "Quit"}));
        const struct {
            const char* objectName;
            const char* accessible;
        } subMenus[] = {{"System_Tray_Direct_SubMenu", "System Tray Direct SubMenu"},
                        {"System_Tray_HTTP_SubMenu", "System Tray HTTP SubMenu"},
                        {"System_Tray_Local_SubMenu", "System Tray Local SubMenu"}};
        for (const auto& expected : subMenus) {
            QMenu* sub = subMenu(&menu, expected.objectName);
            QVERIFY2(sub, expected.objectName);
            // A kind without shortcuts keeps its submenu, only disabled, so the positions of the
            // entries after it do not shift.
            QVERIFY(!sub->isEnabled());
            QCOMPARE(sub->accessibleName(), QLatin1String(expected.accessible));
            QCOMPARE(sub->accessibleDescription(), QLatin1String(expected.accessible));
        }
        QVERIFY(!menu.actions().at(4)->icon().isNull());
        QVERIFY(menu.actions().at(4)->shortcut().isEmpty());
    }

    void shortcutsBySortedKind()
    {
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        const QString icon = m_dir.filePath(QStringLiteral("blue.png"));
        QVERIFY(picture.save(icon));
        add(Shortcut::Local, QStringLiteral("b"));
        add(Shortcut::Local, QStringLiteral("B"), m_dir.filePath(QStringLiteral("missing.png")));
        add(Shortcut::Local, QStringLiteral("a"), icon);
        add(Shortcut::HTTP, QStringLiteral("Web"));
        QMenu menu;
        Monitor::getInstance()->fillTrayMenu(&menu);
        QMenu* local = subMenu(&menu, "System_Tray_Local_SubMenu");
        // The order is by character code and not by insertion or alphabet: "B" is 66, "a" is 97
        // and "b" is 98, although they were added as b, B, a.
        QCOMPARE(entryTexts(local), QStringList({"B", "a", "b"}));
        QVERIFY(local->isEnabled());
        QCOMPARE(entryTexts(subMenu(&menu, "System_Tray_HTTP_SubMenu")), QStringList({"Web"}));
        QVERIFY(!subMenu(&menu, "System_Tray_Direct_SubMenu")->isEnabled());
        // A missing icon file shows the monitor's icon.
        QCOMPARE(local->actions().at(0)->icon().cacheKey(), Monitor::getInstance()->getIcon().cacheKey());
        QCOMPARE(local->actions().at(1)->icon().pixmap(16, 16).toImage().pixelColor(4, 4), QColor(Qt::blue));

        // A rebuild replaces the entries and their submenus.
        Monitor::getInstance()->fillTrayMenu(&menu);
        // The count is taken without returning to the event loop, so the second fill must have
        // removed the first three submenus at once; with a deferred deletion there would be six.
        QCOMPARE(menu.findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly).size(), 3);
    }

    void showOrHideFollowsTheMainWindows()
    {
        FakeMainWindow window;
        Monitor* monitor = Monitor::getInstance();
        window.show();
        QMenu menu;
        monitor->fillTrayMenu(&menu);
        QCOMPARE(menu.actions().at(4)->text(), QStringLiteral("Hide"));
        menu.actions().at(4)->trigger();
        QVERIFY(!window.isVisible());
        // The text is set when the menu is filled, so the menu has to be filled again after the
        // window's state has changed.
        monitor->fillTrayMenu(&menu);
        QCOMPARE(menu.actions().at(4)->text(), QStringLiteral("Show"));
        menu.actions().at(4)->trigger();
        QVERIFY(window.isVisible());
    }

    // An entry runs a copy of its shortcut; other actions are left alone.
    void entryRunsItsShortcut()
    {
        const QString marker = m_dir.filePath(QStringLiteral("ran"));
        auto* tool = static_cast<LocalShortcut*>(Shortcut::create(Shortcut::Local));
        tool->setName(QStringLiteral("Touch"));
        tool->setExecutable(QStringLiteral("/usr/bin/touch"));
        // The quotes keep the marker path a single argument even if the temporary folder's name
        // contains a blank.
        tool->setParameters(QLatin1Char('"') + marker + QLatin1Char('"'));
        shortcuts()->replaceShortcut(nullptr, tool);
        QMenu menu;
        Monitor::getInstance()->fillTrayMenu(&menu);
        // Has the same text as the real entry but does not belong to the menu, so an entry
        // recognised by its text alone would run the tool here.
        QAction other(QStringLiteral("Touch"));
        Monitor::getInstance()->on_m_SystemTrayMenu_triggered(&other);
        // Nothing may run: time for a late start.
        QTest::qWait(200);
        QVERIFY(!QFile::exists(marker));
        Monitor::getInstance()->on_m_SystemTrayMenu_triggered(
            subMenu(&menu, "System_Tray_Local_SubMenu")->actions().at(0));
        QTRY_VERIFY(QFile::exists(marker));
        // The model must still hold the very object that was added after the run.
        QCOMPARE(shortcuts()->findShortcut(QStringLiteral("Touch")), tool);
    }

    // Without a system tray there is no icon, and the monitor says so once.
    void trayIcon()
    {
        Monitor* monitor = Monitor::getInstance();
        if (QSystemTrayIcon::isSystemTrayAvailable()) {
            monitor->createSystemTrayIcon();
            QVERIFY(monitor->getSystemTrayIcon());
            QVERIFY(monitor->getSystemTrayIcon()->toolTip().endsWith(
                QStringLiteral(" - port: %1").arg(monitor->getPort())));
            add(Shortcut::Direct, QStringLiteral("Sales"));
            // Adding the shortcut only leads to a menu later, hence the polling.
            QTRY_VERIFY(monitor->getSystemTrayIcon()->contextMenu());
            QCOMPARE(monitor->getSystemTrayIcon()->contextMenu()->objectName(), QStringLiteral("System_Tray_Menu"));
            return;
        }
        QStringList lines;
        auto connection = connect(monitor, &Monitor::logWritten,
                                  [&](int, int, const QString& text, const QString&) { lines << text; });
        monitor->createSystemTrayIcon();
        monitor->createSystemTrayIcon();
        // The lambda refers to the local list, and the monitor outlives this test, so the
        // connection must not stay.
        disconnect(connection);
        QVERIFY(!monitor->getSystemTrayIcon());
        QCOMPARE(lines.filter(QStringLiteral("no system tray")).size(), 1);
        // Both calls have to cope with the missing icon; the short wait gives work they may have
        // queued the time to run.
        monitor->displayTrayMessage(QStringLiteral("title"), QStringLiteral("text"));
        monitor->updateTrayMenu();
        QTest::qWait(10);
    }

    // A settings reload shows its icon in the tray as well as on the windows.
    void reloadedIconReachesTheTray()
    {
        // A code of 0 or more is the result of this row run inside its own X session, and only
        // that result is checked here. A negative code means that the body below has to run in
        // this process.
        if (const int code = XSession::runCurrentRowInside(QStringLiteral("TestTrayMenu")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        TrayOwner tray;
        QVERIFY(tray.owns());
        QTRY_VERIFY(QSystemTrayIcon::isSystemTrayAvailable());
        Monitor* monitor = Monitor::getInstance();
        monitor->createSystemTrayIcon();
        // The pointer is kept across the reload, so the checks at the end apply to the same icon
        // object and not to a new one.
        QSystemTrayIcon* trayIcon = monitor->getSystemTrayIcon();
        QVERIFY(trayIcon);
        QCOMPARE(trayIcon->icon().cacheKey(), monitor->getIcon().cacheKey());

        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const QString file = m_dir.filePath(QStringLiteral("red.png"));
        QVERIFY(picture.save(file));
        ConfigurationManager::getInstance()->setMonitorAttribute(Monitor::ICON_FILEPATH_ATTRIBUTE, file);
        monitor->loadConfigurationAndSettings();
        ConfigurationManager::getInstance()->reInitialize(QString());
        QCOMPARE(trayIcon->icon().cacheKey(), monitor->getIcon().cacheKey());
        // Equal cache keys alone would also hold if neither icon had changed; the red pixel proves
        // that the new file was loaded.
        QCOMPARE(trayIcon->icon().pixmap(16, 16).toImage().pixelColor(4, 4), QColor(Qt::red));
    }
};

ZEL_TEST(TestTrayMenu);

} // namespace traymenu

#include "tst_traymenu.moc"
