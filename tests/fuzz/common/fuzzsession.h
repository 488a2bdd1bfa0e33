#ifndef ZEL_FUZZSESSION_H
#define ZEL_FUZZSESSION_H

#include "controller/session/sessiontransport.h"

#include <QStringList>

// What the targets that run AUI sessions share: a back end without socket,
// and a client that starts no program, opens no extension library and
// answers every dialog at once.
namespace FuzzSession {

// A back end whose session writes go nowhere.
class Transport : public SessionTransport {
public:
    explicit Transport(bool replay = false, bool refused = false, bool endOnRootRemoval = false)
        : m_replay(replay), m_refused(refused), m_endOnRootRemoval(endOnRootRemoval) {}
    int connectionId() const override { return 1; }
    int backEndType() const override { return 2; }
    quint16 localPort() const override { return 4711; }
    QString localAddress() const override { return QStringLiteral("127.0.0.1"); }
    bool isReplay() const override { return m_replay; }
    bool endsSessionOnRootRemoval() const override { return m_endOnRootRemoval; }
    bool isConnectionAllowed(const QString&) override { return !m_refused; }
    void startSession() override {}
    void installFraming(bool) override {}
    void sendUnframed(const QByteArray&) override {}
    void send(MessageType, const QByteArray&) override {}
    void close() override {}
    void deliver(const QByteArray& message) { emit messageReceived(message); }
    void shut() { emit closed(); }

private:
    bool m_replay;
    bool m_refused;
    bool m_endOnRootRemoval;
};

// Call once, from LLVMFuzzerInitialize, after the application exists:
// programs are recorded instead of started, the extension folder is empty,
// the user's folders and environment changes stay in the scratch folder,
// and modal dialogs and message boxes close as soon as they open.
void isolate();

// The programs (each its path, then its arguments) that were to start
// since the last call, which empties the list.
QList<QStringList> takeStartedPrograms();

// Undoes what the input did to the process's environment.
void restoreEnvironment();

} // namespace FuzzSession

#endif
