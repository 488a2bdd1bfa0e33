#ifndef ZEL_PEERASKER_H
#define ZEL_PEERASKER_H

#include <QCoreApplication>
#include <QString>

// Asks the user whether a runtime may connect. The monitor installs one
// (Connection::setPeerAsker); tests install their own.
class PeerAsker {
public:
    virtual ~PeerAsker() = default;
    // True accepts the runtime at `peer` as connection `connectionId`;
    // `wrongKey` tells that it did not show the client's key. May be called
    // from any thread and may wait for the user.
    virtual bool allowConnection(int connectionId, const QString& peer, bool wrongKey) = 0;
};

// The default: a question box (QuestionBox); the handshake needs the answer
// before it goes on, so it waits for it.
class MessageBoxPeerAsker : public PeerAsker {
    Q_DECLARE_TR_FUNCTIONS(MessageBoxPeerAsker)
public:
    bool allowConnection(int connectionId, const QString& peer, bool wrongKey) override;
};

#endif
