#ifndef ZEL_MONITOR_H
#define ZEL_MONITOR_H

#include "logmessage.h"

#include <QObject>
#include <QString>

// The one monitor object of the process. Its core (this header's first block,
// defined in monitor_core.cpp) lives in the foundation library so every layer
// can log through it; the listening server, sessions and windows are added by
// exe-monitor/monitor.
class Monitor : public QObject {
    Q_OBJECT
public:
    static Monitor* getInstance();

    // The central log function. Safe from any thread: lines written outside
    // the GUI thread are carried to it by a queued call.
    void writeLog(LogMessage::MessageType type, LogMessage::MessageLevel level,
                  const QString& text, const QString& connectionId = QStringLiteral("-1"));

    bool isDebug() const { return m_debug; }
    void setDebug(bool on);

signals:
    // Every line that reached the GUI thread, for the console and tests.
    void logWritten(int type, int level, const QString& text, const QString& connectionId);
    void debugChanged(bool on);

private:
    Monitor();
    void dispatchLog(int type, int level, const QString& text, const QString& connectionId);

    bool m_debug = false;
};

#endif
