#ifndef ZEL_DIAGNOSTICS_H
#define ZEL_DIAGNOSTICS_H

#include "exe-monitor/foundation/logmessage.h"

#include <QString>

// The diagnostic log and the debug switch as the layers below the monitor
// see them. The monitor installs itself as the sink when it is created; until
// then, and in programs without a monitor, lines are dropped and debug is
// off. Safe from any thread: the sink carries lines to its own thread.
class Diagnostics {
public:
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void writeLog(LogMessage::MessageType type, LogMessage::MessageLevel level,
                              const QString& text, const QString& connectionId) = 0;
        virtual bool isDebug() const = 0;
        virtual void setDebug(bool on) = 0;
    };

    static void log(LogMessage::MessageType type, LogMessage::MessageLevel level, const QString& text,
                    const QString& connectionId = QStringLiteral("-1"));
    static bool isDebug();
    static void setDebug(bool on);

    // A null sink drops lines again. The sink must outlive its installation.
    static void install(Sink* sink);
    static Sink* installed();
};

#endif
