#ifndef ZEL_LOGGER_H
#define ZEL_LOGGER_H

#include "exe-monitor/foundation/logmessage.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QString>

// Owns one protocol log file. Every operation on the file runs under the
// writer's own mutex, so records of several threads never interleave.
class LogWriter {
public:
    explicit LogWriter(const QString& fileName);
    virtual ~LogWriter();

    virtual void internalWriteMessage(const LogMessage& message) = 0;

    QString fileName() const { return m_FileName; }

protected:
    // Writes bytes and flushes; a file that could not be opened swallows them.
    void writeLocked(const QByteArray& bytes);

    // Starts with the first record of a file.
    QElapsedTimer m_IntervalClock;
    QString m_FileName;
    QFile m_File;
    QMutex m_Mutex;
};

// The protocol log format, version 2: a "LOGVERSION=2" line, then one line
// "<connection id>:<type name>:<interval ms>:<text>" per record, UTF-8.
class TextLogWriter : public LogWriter {
public:
    explicit TextLogWriter(const QString& fileName);
    void internalWriteMessage(const LogMessage& message) override;

    static QString typeName(LogMessage::MessageType type);
};

// The monitor's front to the log writer while recording.
class Logger {
public:
    enum LoggerType { Text = 0 };

    Logger(LoggerType type, const QString& fileName);
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // Closes the current file and continues in a new one.
    void newLog(const QString& fileName);
    void writeMessage(LogMessage::MessageType type, LogMessage::MessageLevel level,
                      const QString& connectionId, const QString& text);

private:
    void createWriter(const QString& fileName);

    LogWriter* m_Writer = nullptr;
    LoggerType m_Type;
};

#endif
