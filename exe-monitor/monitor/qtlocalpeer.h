#ifndef ZEL_QTLOCALPEER_H
#define ZEL_QTLOCALPEER_H

#include <QObject>
#include <QString>

class QLocalServer;

// The channel between instances of one program for one user. The running
// instance listens on a local socket named after the program, its version
// and the user, inside a folder that only the user can open (mode 0700), so
// no other user can reach it; a later start connects and hands its message
// over. Messages are length-prefixed UTF-8 texts, acknowledged by one byte.
class QtLocalPeer : public QObject {
    Q_OBJECT
public:
    QtLocalPeer(const QString& appId, QObject* parent = nullptr);

    // True when another instance answers; otherwise this one starts
    // listening (a stale socket of a dead instance is replaced).
    bool isClient();
    bool sendMessage(const QString& message, int timeout);
    QString applicationId() const { return m_Id; }

    // The private folder of the user's instance sockets; empty when it cannot
    // be made private (another owner, other users may enter).
    static QString socketFolder();

signals:
    void messageReceived(const QString& message);

private slots:
    void receiveConnection();

private:
    QString m_Id;
    QString m_SocketPath;
    QLocalServer* m_Server = nullptr;
};

#endif
