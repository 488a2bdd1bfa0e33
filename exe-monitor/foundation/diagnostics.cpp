/*
 * Passes log lines, the debug switch and session row changes from lower layers to one installed
 * sink. The sink pointer is a shared atomic that install() replaces; the class does not own the
 * sink.
 */
#include "exe-monitor/foundation/diagnostics.h"

#include <atomic>

namespace {
std::atomic<Diagnostics::Sink*> s_sink{nullptr};
}

void Diagnostics::log(LogMessage::MessageType type, LogMessage::MessageLevel level, const QString& text,
                      const QString& connectionId)
{
    // The pointer is loaded once, so the test and the call use the same sink even if install()
    // runs in between. A call already under way keeps using the old sink after install() returns.
    if (Sink* sink = s_sink.load())
        sink->writeLog(type, level, text, connectionId);
}

bool Diagnostics::isDebug()
{
    Sink* sink = s_sink.load();
    return sink && sink->isDebug();
}

void Diagnostics::setDebug(bool on)
{
    if (Sink* sink = s_sink.load())
        sink->setDebug(on);
}

void Diagnostics::addConnection(int connectionId, const QString& name, const QString& type)
{
    if (Sink* sink = s_sink.load())
        sink->addConnection(connectionId, name, type);
}

void Diagnostics::changeConnectionText(int connectionId, const QString& text)
{
    if (Sink* sink = s_sink.load())
        sink->changeConnectionText(connectionId, text);
}

void Diagnostics::changeConnectionWindowTitles(int connectionId, const QStringList& titles)
{
    if (Sink* sink = s_sink.load())
        sink->changeConnectionWindowTitles(connectionId, titles);
}

void Diagnostics::stopRelistenTimer()
{
    if (Sink* sink = s_sink.load())
        sink->stopRelistenTimer();
}

void Diagnostics::install(Sink* sink)
{
    s_sink.store(sink);
}

Diagnostics::Sink* Diagnostics::installed()
{
    return s_sink.load();
}
