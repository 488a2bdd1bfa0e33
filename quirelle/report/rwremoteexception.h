#ifndef RWREMOTEEXCEPTION_H
#define RWREMOTEEXCEPTION_H

#include "quirelle/quirelle_global.h"

#include <QString>

// An error that the producer of a report stream reported inside the stream,
// with the chain of the exceptions it wrapped. An exception does not own the
// one it wraps; the report that made them releases them.
class QUIRELLE_EXPORT RWRemoteException {
public:
    RWRemoteException(const QString& className, const QString& message, const QString& stackTrace);

    QString getClassName() const { return m_className; }
    QString getMessage() const { return m_message; }
    // With wrapped true: this trace and those of the whole chain, one per line.
    QString getStackTrace(bool wrapped) const;
    RWRemoteException* getWrappedException() const { return m_wrappedException; }
    // Appends the exception at the end of the chain.
    void setWrappedException(RWRemoteException* exception);
    QString toString() const;

private:
    QString m_className;
    QString m_message;
    QString m_stackTrace;
    RWRemoteException* m_wrappedException = nullptr;
};

#endif
