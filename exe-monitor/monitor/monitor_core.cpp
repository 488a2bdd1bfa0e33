#include "monitor.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

Monitor* Monitor::getInstance()
{
    static Monitor* instance = new Monitor;
    return instance;
}

Monitor::Monitor() = default;

void Monitor::setDebug(bool on)
{
    if (m_debug == on)
        return;
    m_debug = on;
    emit debugChanged(on);
}

void Monitor::writeLog(LogMessage::MessageType type, LogMessage::MessageLevel level,
                       const QString& text, const QString& connectionId)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [=] { dispatchLog(type, level, text, connectionId); },
                                  Qt::QueuedConnection);
        return;
    }
    dispatchLog(type, level, text, connectionId);
}

void Monitor::dispatchLog(int type, int level, const QString& text, const QString& connectionId)
{
    emit logWritten(type, level, text, connectionId);
}
