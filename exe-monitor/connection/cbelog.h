#ifndef ZEL_CBELOG_H
#define ZEL_CBELOG_H

#include "exe-monitor/connection/connection.h"

// The back end of a replayed protocol log: the recorded orders reach the
// session through AUIConnection::processAUIOrder, nothing the session sends
// goes anywhere, and the runtime is always allowed.
class CBELog : public Connection {
    Q_OBJECT
public:
    explicit CBELog(NetworkAuthenticationCache* cache, QObject* parent = nullptr);

    int backEndType() const override { return 2; }
    quint16 localPort() const override { return 0; }
    QString localAddress() const override { return QString(); }
    bool isReplay() const override { return true; }

    bool isConnectionAllowed(const QString& frontEndId) override;
    void startSession() override {}
    void installFraming(bool) override {}
    void sendUnframed(const QByteArray&) override {}
    void send(MessageType, const QByteArray&) override {}
    void close() override;

protected:
    // A replay makes no front ends of its own, so never switches.
    QByteArray startPassThrough() override { return QByteArray(); }

private:
    bool m_closed = false;
};

#endif
