#include "exe-monitor/foundation/diagnostics.h"

#include <atomic>

namespace {
std::atomic<Diagnostics::Sink*> s_sink{nullptr};
}

void Diagnostics::log(LogMessage::MessageType type, LogMessage::MessageLevel level, const QString& text,
                      const QString& connectionId)
{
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

void Diagnostics::install(Sink* sink)
{
    s_sink.store(sink);
}

Diagnostics::Sink* Diagnostics::installed()
{
    return s_sink.load();
}
