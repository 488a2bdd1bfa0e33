#ifndef ZEL_DIAGNOSTICS_H
#define ZEL_DIAGNOSTICS_H

#include "exe-monitor/foundation/logmessage.h"

#include <QString>
#include <QStringList>

// The diagnostic log, the debug switch and the monitor's session rows as
// the layers below the monitor see them. The monitor installs itself as the sink when it is created; until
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
        // The monitor's row of a session (its connections list): added when
        // the session builds its user interface, then retitled.
        virtual void addConnection(int, const QString&, const QString&) {}
        virtual void changeConnectionText(int, const QString&) {}
        virtual void changeConnectionWindowTitles(int, const QStringList&) {}
        // A session started: the return to local-only listening is off.
        virtual void stopRelistenTimer() {}
    };

    static void log(LogMessage::MessageType type, LogMessage::MessageLevel level, const QString& text,
                    const QString& connectionId = QStringLiteral("-1"));
    static bool isDebug();
    static void setDebug(bool on);
    // The session rows of the monitor (GUI thread); nothing without a sink.
    static void addConnection(int connectionId, const QString& name, const QString& type);
    static void changeConnectionText(int connectionId, const QString& text);
    static void changeConnectionWindowTitles(int connectionId, const QStringList& titles);
    static void stopRelistenTimer();

    // A null sink drops lines again. The sink must outlive its installation.
    static void install(Sink* sink);
    static Sink* installed();
};

#endif
