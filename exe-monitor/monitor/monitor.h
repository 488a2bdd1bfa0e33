#ifndef ZEL_MONITOR_H
#define ZEL_MONITOR_H

#include "logmessage.h"

#include <QMutex>
#include <QObject>
#include <QString>

class Logger;
class QFileInfo;
class QStyle;

// The one monitor object of the process. Its core (this header's first block,
// defined in monitor_core.cpp) lives in the foundation library so every layer
// can log through it; the listening server, sessions and windows are added by
// exe-monitor/monitor.
class Monitor : public QObject {
    Q_OBJECT
public:
    static Monitor* getInstance();

    // The central log function. Safe from any thread: lines written outside
    // the GUI thread are carried to it by a queued call. While the protocol
    // log records, every line that belongs to a connection (id not "-1") is
    // written to it too.
    void writeLog(LogMessage::MessageType type, LogMessage::MessageLevel level,
                  const QString& text, const QString& connectionId = QStringLiteral("-1"));

    bool isDebug() const { return m_debug; }
    void setDebug(bool on);

    // Protocol log recording (GUI thread). Starting again while recording
    // moves on to the new file.
    void startLogRecording(const QString& fileName);
    void stopLogRecording();
    bool isLogRecording() const { return m_LogRecording; }

    // The process-wide file information that path helpers point at a path.
    // Hold getFileInfoMutex() from setFile() until everything is read.
    static QFileInfo& getStaticFileInfo();
    QMutex& getFileInfoMutex() { return m_FileInfoMutex; }

    // The widget style of a look-and-feel name, created once and kept (an
    // unknown name is remembered as null). GUI thread.
    static QStyle* getLFStyle(const QString& name);

signals:
    // Every line that reached the GUI thread, for the console and tests.
    void logWritten(int type, int level, const QString& text, const QString& connectionId);
    void debugChanged(bool on);

private:
    Monitor();
    void dispatchLog(int type, int level, const QString& text, const QString& connectionId);

    bool m_debug = false;
    QMutex m_FileInfoMutex;
    Logger* m_Logger = nullptr;
    bool m_LogRecording = false;
};

#endif
