#ifndef ZEL_TEST_FAKEMONITORWINDOWS_H
#define ZEL_TEST_FAKEMONITORWINDOWS_H

#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/monitor/monitorhooks.h"

#include <QStringList>
#include <QWidget>

// Stands for the debug console: the lines it is given, as "type|text|source".
class FakeConsole : public QWidget, public DebugConsoleSink {
public:
    QStringList lines;
    QWidget* asWidget() override { return this; }
    void write(LogMessage::MessageType type, const QString& text, const QString& source) override
    {
        lines << QStringLiteral("%1|%2|%3").arg(int(type)).arg(text, source);
    }
};

// Stands for the monitor window: what the monitor told it through its hooks.
// With `registered`, it registers itself while it exists, as the real one does.
class FakeMainWindow : public QWidget, public MonitorWindowHooks {
public:
    explicit FakeMainWindow(bool registered = true)
        : m_registered(registered)
    {
        if (m_registered)
            Monitor::getInstance()->registerZEL(this);
    }
    ~FakeMainWindow() override
    {
        if (m_registered)
            Monitor::getInstance()->unRegisterZEL(this);
    }
    bool debug = false, admin = false;
    int clearedButtonUpdates = 0, reloads = 0;

    QWidget* asWidget() override { return this; }
    void setDebugMode(bool on) override { debug = on; }
    void setAdminMode(bool on) override { admin = on; }
    void updateClearSettingsButton() override { ++clearedButtonUpdates; }
    void loadConfigurationAndSettings() override { ++reloads; }

private:
    bool m_registered;
};

#endif
