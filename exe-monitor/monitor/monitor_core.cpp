#include "monitor.h"

#include "logger.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QMetaObject>
#include <QStyle>
#include <QStyleFactory>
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
    if (m_LogRecording && m_Logger && connectionId != QLatin1String("-1"))
        m_Logger->writeMessage(static_cast<LogMessage::MessageType>(type),
                               static_cast<LogMessage::MessageLevel>(level), connectionId, text);
    emit logWritten(type, level, text, connectionId);
}

void Monitor::startLogRecording(const QString& fileName)
{
    if (m_Logger)
        m_Logger->newLog(fileName);
    else
        m_Logger = new Logger(Logger::Text, fileName);
    m_LogRecording = true;
}

void Monitor::stopLogRecording()
{
    m_LogRecording = false;
    delete m_Logger;
    m_Logger = nullptr;
}

QFileInfo& Monitor::getStaticFileInfo()
{
    static QFileInfo info;
    return info;
}

QStyle* Monitor::getLFStyle(const QString& name)
{
    static QHash<QString, QStyle*> styles;
    auto it = styles.constFind(name);
    if (it != styles.constEnd())
        return it.value();
    QStyle* style = QStyleFactory::create(name);
    if (style) {
        style->setObjectName(name);
        // Owned by the application, as Qt does with the application style.
        style->setParent(QCoreApplication::instance());
    }
    styles.insert(name, style);
    return style;
}
