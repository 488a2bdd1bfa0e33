#ifndef ZEL_TEST_RECORDINGSINK_H
#define ZEL_TEST_RECORDINGSINK_H

#include "exe-monitor/foundation/diagnostics.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// Stands for the monitor behind the diagnostic log facade while it lives:
// keeps every line and the debug switch (starting from the replaced sink's),
// and puts back the sink it replaced when it goes. Like the monitor, it carries lines written in other threads
// to its own thread, so a test sees them in order there.
class RecordingSink : public QObject, public Diagnostics::Sink {
    Q_OBJECT
public:
    struct Line {
        int type;
        int level;
        QString text;
        QString connectionId;
    };

    RecordingSink();
    ~RecordingSink() override;

    void writeLog(LogMessage::MessageType type, LogMessage::MessageLevel level, const QString& text,
                  const QString& connectionId) override;
    bool isDebug() const override { return m_debug; }
    void setDebug(bool on) override { m_debug = on; }

    const QList<Line>& lines() const { return m_lines; }
    // The texts of the lines of that type (all types for -1), and of that
    // connection when one is named.
    QStringList texts(int type = -1, const QString& connectionId = QString()) const;

signals:
    void logWritten(int type, int level, const QString& text, const QString& connectionId);

private:
    void record(const Line& line);

    Diagnostics::Sink* m_previous;
    bool m_debug;
    QList<Line> m_lines;
};

#endif
