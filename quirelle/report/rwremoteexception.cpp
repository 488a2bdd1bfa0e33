/*
 * Keeps wrapped exceptions as a singly linked chain that the text methods walk from head to tail.
 */
#include "quirelle/report/rwremoteexception.h"

RWRemoteException::RWRemoteException(const QString& className, const QString& message, const QString& stackTrace)
    : m_className(className)
    , m_message(message)
    , m_stackTrace(stackTrace)
{
}

QString RWRemoteException::getStackTrace(bool wrapped) const
{
    QString text = m_stackTrace;
    if (wrapped) {
        // Starts behind this exception, whose own trace is already in text.
        for (const RWRemoteException* e = m_wrappedException; e; e = e->m_wrappedException)
            text += QLatin1Char('\n') + e->m_stackTrace;
    }
    return text;
}

void RWRemoteException::setWrappedException(RWRemoteException* exception)
{
    // Finds the tail first, so earlier links survive. Adding an exception already in the chain
    // would close a cycle and the walks would never end.
    RWRemoteException* last = this;
    while (last->m_wrappedException)
        last = last->m_wrappedException;
    last->m_wrappedException = exception;
}

QString RWRemoteException::toString() const
{
    QString text;
    for (const RWRemoteException* e = this; e; e = e->m_wrappedException)
        text += e->m_className + QLatin1Char(':') + e->m_message + QLatin1Char('\n') + e->m_stackTrace + QLatin1Char('\n');
    return text;
}
