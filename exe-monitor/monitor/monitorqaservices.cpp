/*
 * Carries out the requests of test programs by passing them to the running monitor, its two models
 * or the message box manager. The class keeps no state of its own: the targets are fetched anew
 * through their singletons, and settings changed here live on in the monitor. Shortcuts are
 * removed by replacing them with null, and terminals are reached by their row in the model.
 */
#include "exe-monitor/monitor/monitorqaservices.h"

#include "exe-monitor/config/shortcut.h"
#include "exe-monitor/monitor/messageboxmanager.h"
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/monitor/shortcutsmodel.h"
#include "exe-monitor/monitor/terminalsmodel.h"
#include "exe-monitor/monitor/zelterminal.h"

#include <QWidget>

namespace {
// The first call may create the model, which also connects it to the tray menu.
Monitor::ShortcutsModel* shortcuts()
{
    return Monitor::getInstance()->getShortcutsModel();
}
} // namespace

// The candidates are collected first: removing a row shifts the list.
void MonitorQAServices::deleteShortcutsExcept(QString const& keptPrefix)
{
    QList<Shortcut*> doomed;
    for (Shortcut* shortcut : shortcuts()->getShortcuts()) {
        // Case is ignored, so the prefix "qa_" keeps "QA_Login". An empty prefix matches every
        // name and nothing is deleted.
        if (!shortcut->getName().startsWith(keptPrefix, Qt::CaseInsensitive))
            doomed << shortcut;
    }
    for (Shortcut* shortcut : qAsConst(doomed))
        shortcuts()->replaceShortcut(shortcut, nullptr);
}

bool MonitorQAServices::deleteShortcut(QString const& name)
{
    Shortcut* shortcut = shortcuts()->findShortcut(name);
    // An unknown name gives false without touching the model.
    return shortcut && shortcuts()->replaceShortcut(shortcut, nullptr);
}

bool MonitorQAServices::executeShortcut(QString const& name)
{
    return Monitor::getInstance()->startShortcut(name, true);
}

bool MonitorQAServices::importShortcuts(QString const& fileName)
{
    return shortcuts()->importShortcuts(fileName);
}

int MonitorQAServices::showWarningBox(QString const& title, QString const& text)
{
    return MessageBoxManager::getInstance()->showWarningBox(title, text, monitorWindow());
}

void MonitorQAServices::showMonitorWindows()
{
    // With no window registered, this creates one.
    Monitor::getInstance()->showRegisteredZEL();
}

QWidget* MonitorQAServices::monitorWindow()
{
    QList<QWidget*> const windows = Monitor::getInstance()->registeredZEL();
    // The first window is also the one showRegisteredZEL leaves on top. With none registered,
    // showWarningBox passes null on.
    return windows.isEmpty() ? nullptr : windows.first();
}

QString MonitorQAServices::getTerminalProperty(QString const& shortcutName, QString const& first,
                                               QString const& second, QString& error)
{
    return Monitor::getInstance()->getTerminalsModel()->getProperty(shortcutName, first, second, error);
}

// Ending a terminal removes its row (and may end the monitor): each row is
// looked at again after the one below it ended.
void MonitorQAServices::endTerminals()
{
    Monitor::TerminalsModel* terminals = Monitor::getInstance()->getTerminalsModel();
    for (int row = terminals->rowCount() - 1; row >= 0; --row) {
        // Ending one terminal may remove several rows. If ending row 4 of 5 leaves 3 rows, row 3
        // no longer exists and is skipped, and the loop goes on with row 2.
        if (row >= terminals->rowCount())
            continue;
        if (ZELTerminal* terminal = terminals->terminalAt(row))
            terminal->endTerminal();
    }
}

// The "Name" column of the terminals list, row by row.
QStringList MonitorQAServices::terminalNames() const
{
    Monitor::TerminalsModel* terminals = Monitor::getInstance()->getTerminalsModel();
    QStringList names;
    for (int row = 0; row < terminals->rowCount(); ++row)
        names << terminals->index(row, 0).data().toString();
    return names;
}

// Test programs replay at full speed.
void MonitorQAServices::playLog(QString const& file)
{
    Monitor* monitor = Monitor::getInstance();
    // Set before playback starts; nothing here restores the earlier value afterwards.
    monitor->setLogTimeOut(1);
    monitor->loggingPlay(file, true);
}

void MonitorQAServices::setRetryOnHTTPError(bool on)
{
    Monitor::getInstance()->setRetryOnHTTPError(on);
}

void MonitorQAServices::setHTTPRetriesScheme(QString const& scheme)
{
    // An empty scheme selects the default, so a test can go back to it without knowing its text.
    Monitor::getInstance()->setHTTPRetriesScheme(scheme.isEmpty() ? Monitor::HTTP_RETRIES_SCHEME_DEFAULT : scheme);
}

void MonitorQAServices::setExitAfterLastConnection(bool on)
{
    Monitor::getInstance()->setFlag(Monitor::CloseAfterLastConnection, on);
}

void MonitorQAServices::setAlwaysAcceptHostKey(bool on)
{
    Monitor::getInstance()->setFlag(Monitor::AlwaysAcceptHostKey, on);
}

void MonitorQAServices::setProxyBypass(bool on)
{
    Monitor::getInstance()->setFlag(Monitor::ProxyBypass, on);
}

#include "moc_monitorqaservices.cpp"
