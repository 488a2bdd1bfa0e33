// The tray icon and its menu, and the models of shortcuts and terminals.

#include "exe-monitor/monitor/monitor.h"

#include "exe-monitor/config/shortcut.h"
#include "exe-monitor/monitor/shortcutsmodel.h"
#include "exe-monitor/monitor/terminalsmodel.h"
#include "exe-monitor/foundation/utilities.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include <algorithm>

// Q_INIT_RESOURCE declares an external function, so it must expand outside a namespace. That is
// why this helper stands alone at global scope.
static void initTrayResources()
{
    Q_INIT_RESOURCE(monitortray);
}

namespace {

// The submenu becomes a direct child of parent, and fillTrayMenu relies on that to find and delete
// it at the next rebuild. Only the title is translated; the object name and accessible texts stay
// the same in every language.
QMenu* makeSubMenu(const QString& title, const char* objectName, const char* accessibleText, QMenu* parent)
{
    auto* menu = new QMenu(title, parent);
    menu->setObjectName(QLatin1String(objectName));
    menu->setAccessibleName(QLatin1String(accessibleText));
    menu->setAccessibleDescription(QLatin1String(accessibleText));
    return menu;
}

}

// The model is made on first use and wired to the tray at that moment, so the connections exist
// once however often this is called.
Monitor::ShortcutsModel* Monitor::getShortcutsModel()
{
    if (!m_ShortcutsModel) {
        m_ShortcutsModel = new ShortcutsModel(this);
        connect(m_ShortcutsModel, &QAbstractItemModel::dataChanged, this, &Monitor::updateTrayMenu);
        connect(m_ShortcutsModel, &QAbstractItemModel::rowsInserted, this, &Monitor::updateTrayMenu);
        connect(m_ShortcutsModel, &QAbstractItemModel::modelReset, this, &Monitor::updateTrayMenu);
    }
    return m_ShortcutsModel;
}

Monitor::TerminalsModel* Monitor::getTerminalsModel()
{
    if (!m_TerminalsModel)
        m_TerminalsModel = new TerminalsModel(this);
    return m_TerminalsModel;
}

void Monitor::createSystemTrayIcon()
{
    if (m_SystemTrayIcon)
        return;
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        // The flag keeps the message to one log line, while availability is still tested on each
        // call, so a tray that appears later can be used.
        if (!m_NoTrayLogged)
            writeLog(LogMessage::Comment, LogMessage::Important,
                     tr("The desktop has no system tray: the monitor runs without tray icon"));
        m_NoTrayLogged = true;
        return;
    }
    m_SystemTrayIcon = new QSystemTrayIcon(m_Icon, this);
    // The two-argument call fills %1 and %2 together; the next one fills the lowest marker left,
    // which is %4. The gap at %3 therefore does no harm.
    m_SystemTrayIcon->setToolTip(QStringLiteral("%1 - version: %2 - port: %4")
                                     .arg(Utilities::getFE_NAME(), Utilities::getFE_VERSIONBUILD())
                                     .arg(m_Port));
    connect(m_SystemTrayIcon, &QSystemTrayIcon::activated, this, &Monitor::on_m_SystemTrayIcon_activated);
    // The menu has no parent (a parent would make it part of that window).
    connect(m_SystemTrayIcon, &QObject::destroyed, this, [this] { delete m_SystemTrayMenu.data(); });
    m_SystemTrayIcon->setVisible(true);
    // This only schedules the rebuild; the menu is attached once the event loop runs again.
    updateTrayMenu();
}

// Collects requests into one rebuild: start() restarts the zero-interval single-shot timer, so ten
// inserted rows in one turn of the event loop fill the menu once. The delay also matters for Show
// and Hide, which are called from the menu's own actions: an immediate rebuild would delete the
// action still being handled.
void Monitor::updateTrayMenu()
{
    if (!m_TrayMenuTimer) {
        m_TrayMenuTimer = new QTimer(this);
        m_TrayMenuTimer->setSingleShot(true);
        m_TrayMenuTimer->setInterval(0);
        connect(m_TrayMenuTimer, &QTimer::timeout, this, &Monitor::realUpdateTrayMenu);
    }
    m_TrayMenuTimer->start();
}

void Monitor::realUpdateTrayMenu()
{
    // Model changes request a rebuild even when no tray icon was created.
    if (!m_SystemTrayIcon)
        return;
    // The menu object is reused and only its contents are replaced, so the triggered connection
    // must be made here, once, and not at each rebuild.
    if (!m_SystemTrayMenu) {
        m_SystemTrayMenu = new QMenu;
        m_SystemTrayMenu->setObjectName(QStringLiteral("System_Tray_Menu"));
        m_SystemTrayMenu->setAccessibleName(QStringLiteral("System tray menu"));
        m_SystemTrayMenu->setAccessibleDescription(QStringLiteral("System tray menu"));
        connect(m_SystemTrayMenu, &QMenu::triggered, this, &Monitor::on_m_SystemTrayMenu_triggered);
    }
    fillTrayMenu(m_SystemTrayMenu);
    m_SystemTrayIcon->setContextMenu(m_SystemTrayMenu);
}

void Monitor::fillTrayMenu(QMenu* menu)
{
    initTrayResources();
    menu->clear();
    // clear() removes the submenus' entries but not the submenu objects, so each rebuild would
    // leave three more behind. The search stays at direct children because deleting a menu also
    // deletes those below it, and a recursive list would then hold dangling pointers.
    qDeleteAll(menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly));
    // The shortcut type is the index into this array, so the order must match the enum values,
    // with Direct at 0.
    QMenu* const subMenus[] = {
        makeSubMenu(tr("Direct"), "System_Tray_Direct_SubMenu", "System Tray Direct SubMenu", menu),
        makeSubMenu(tr("HTTP"), "System_Tray_HTTP_SubMenu", "System Tray HTTP SubMenu", menu),
        makeSubMenu(tr("Local"), "System_Tray_Local_SubMenu", "System Tray Local SubMenu", menu),
    };

    QList<Shortcut*> shortcuts = getShortcutsModel()->getShortcuts();
    // Sorts a local list, so the model keeps its order; shortcuts that compare equal stay in model
    // order.
    std::stable_sort(shortcuts.begin(), shortcuts.end(), Shortcut::pointerLessThan);
    // The old keys point to actions deleted along with their submenus. A new action could get the
    // same address and find the wrong shortcut.
    m_TrayMenuShortcuts.clear();
    for (Shortcut* shortcut : shortcuts) {
        const int kind = shortcut->getType();
        // Other types have no submenu, and their value would index past the array.
        if (kind < Shortcut::Direct || kind > Shortcut::Local)
            continue;
        const QString& iconFile = shortcut->getIconFilePath();
        QIcon icon;
        // An icon built from a missing file is not null, so without this test the fallback to
        // m_Icon below would not apply.
        if (!iconFile.isEmpty() && QFileInfo::exists(iconFile))
            icon = QIcon(iconFile);
        QAction* action = subMenus[kind]->addAction(icon.isNull() ? m_Icon : icon, shortcut->getName());
        m_TrayMenuShortcuts.insert(action, shortcut);
    }
    for (QMenu* subMenu : subMenus) {
        subMenu->setEnabled(!subMenu->isEmpty());
        menu->addMenu(subMenu);
    }
    menu->addSeparator();

    const QList<QWidget*> windows = registeredZEL();
    // One visible window is enough to offer Hide. With no windows registered the result is false,
    // and Show then creates one.
    const bool anyVisible = std::any_of(windows.cbegin(), windows.cend(),
                                        [](const QWidget* window) { return window->isVisible(); });
    if (anyVisible)
        menu->addAction(QIcon(QStringLiteral(":/ZEL/hide.svg")), tr("Hide"), this, &Monitor::hideRegisteredZEL);
    else
        menu->addAction(QIcon(QStringLiteral(":/ZEL/stop.svg")), tr("Show"), this, &Monitor::showRegisteredZEL);
    menu->addSeparator();
    menu->addAction(QIcon(QStringLiteral(":/ZEL/quit.svg")), tr("Quit"), this, &Monitor::endMonitor);
}

// The first registered window ends on top; with none, a new one is made.
void Monitor::showRegisteredZEL()
{
    if (m_RegisteredZEL.isEmpty())
        createZEL();
    const QList<QWidget*> windows = registeredZEL();
    for (int i = windows.size() - 1; i >= 0; --i) {
        QWidget* window = windows.at(i);
        window->show();
        window->raise();
        window->activateWindow();
    }
    // The Show or Hide entry reflects visibility at the time of the rebuild, so it has to be
    // refreshed after a change.
    updateTrayMenu();
}

void Monitor::hideRegisteredZEL()
{
    const QList<QWidget*> windows = registeredZEL();
    for (int i = windows.size() - 1; i >= 0; --i)
        windows.at(i)->hide();
    updateTrayMenu();
}

void Monitor::on_m_SystemTrayIcon_activated(int activationReason)
{
    // A single click does nothing here.
    if (activationReason == QSystemTrayIcon::DoubleClick || activationReason == QSystemTrayIcon::MiddleClick)
        showRegisteredZEL();
}

// A stored shortcut runs as a copy that carries the command-line overrides.
void Monitor::on_m_SystemTrayMenu_triggered(QAction* action)
{
    // Show, Hide and Quit have their own slots but arrive here too; they are not in the map and
    // give null.
    Shortcut* shortcut = m_TrayMenuShortcuts.value(action);
    // The shortcut may be gone since the menu was filled. contains() compares addresses only, so a
    // stale pointer is not dereferenced.
    if (!shortcut || !getShortcutsModel()->getShortcuts().contains(shortcut))
        return;
    Shortcut* copy = overrideShortcutAttributesWithMonitor(shortcut->clone());
    copy->run();
    copy->deleteMe();
}

void Monitor::displayTrayMessage(const QString& title, const QString& message)
{
    // Without an icon, or with notifications off, the message is dropped. The time is in
    // milliseconds.
    if (m_SystemTrayIcon && m_TrayNotifications)
        m_SystemTrayIcon->showMessage(title, message, QSystemTrayIcon::Information, 10000);
}
