#ifndef ZEL_MONITORHOOKS_H
#define ZEL_MONITORHOOKS_H

#include "exe-monitor/foundation/logmessage.h"

#include <QString>

class QWidget;

// What the monitor asks of a registered main window. The window implements
// it beside its widget base and the monitor calls it directly, so an
// operation renamed on one side fails to build instead of going unheard.
class MonitorWindowHooks {
public:
    virtual ~MonitorWindowHooks() = default;
    // The window itself: shown, hidden, closed, parent of the monitor's boxes.
    virtual QWidget* asWidget() = 0;
    virtual void setDebugMode(bool on) = 0;
    virtual void setAdminMode(bool on) = 0;
    virtual void updateClearSettingsButton() = 0;
    virtual void loadConfigurationAndSettings() = 0;
};

// The debug console as the log dispatch sees it: while its widget is visible
// it receives the lines of the types and levels the console shows.
class DebugConsoleSink {
public:
    virtual ~DebugConsoleSink() = default;
    virtual QWidget* asWidget() = 0;
    virtual void write(LogMessage::MessageType type, const QString& text, const QString& connectionId) = 0;
};

#endif
