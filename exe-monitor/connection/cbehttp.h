#ifndef ZEL_CBEHTTP_H
#define ZEL_CBEHTTP_H

#include "exe-monitor/config/httpshortcut.h"
#include "exe-monitor/connection/connection.h"

#include <QUrl>

class CBEHttpPrivate;
class ConnectionBackEndThread;
class KTBFTImageManager;

// The back end of an application reached through an application server. It
// lives in the GUI thread and owns the back-end thread, whose object
// (CBEHttpPrivate) polls the server and posts the client's messages; calls
// cross as for CBESocket. The user started this connection, so every
// runtime behind it is allowed; the end of the interface root ends the
// session, since the server cannot show it. An application the server
// announces gets its own CBEHttp with this one's authentication cache and
// cookie, so no second login is asked.
class CBEHttp : public Connection {
    Q_OBJECT
public:
    // `cookie` in its Set-Cookie form, or empty.
    CBEHttp(const HTTPShortcut& shortcut, NetworkAuthenticationCache* cache, const QByteArray& cookie = QByteArray(),
            QObject* parent = nullptr);
    ~CBEHttp() override;

    // The launcher of HTTP shortcuts: a new connection with its own
    // authentication cache, started.
    static bool run(const HTTPShortcut& shortcut);

    // Sends the start request; false, with the failure box, for a URL that
    // no application server can have. The connection deletes itself when the
    // start fails.
    bool start();

    int backEndType() const override { return 1; }
    bool endsSessionOnRootRemoval() const override { return true; }
    // The listening port, 0 when none.
    quint16 localPort() const override;
    // The server's address, from the start answer.
    QString localAddress() const override { return m_localAddress; }

    bool isConnectionAllowed(const QString& frontEndId) override { return true; }
    void startSession() override;
    void installFraming(bool compress) override;
    void sendUnframed(const QByteArray& bytes) override;
    void send(MessageType type, const QByteArray& bytes) override;
    void close() override;
    PictureTransfer* pictureTransfer() const override;
    FHttp* createHttp() const override;

    QString pictureUrl() const override { return m_pictureUrl.toString(); }
    QString hostUrl() const override;
    QString componentUrl() const override;

    // Web pages of the session request with these.
    const HTTPShortcut& getShortcut() const { return m_shortcut; }
    ConnectionBackEndThread* backEndThread() const { return m_thread; }

    // The failure box's text.
    static QString startFailureText(const QUrl& url, const QString& error);

protected:
    QByteArray startPassThrough() override;

private:
    void connectBackEnd(CBEHttpPrivate* backEnd);
    void startFailed(const QString& error);
    void announced(const QUrl& url, const QByteArray& cookie);

    HTTPShortcut m_shortcut;
    ConnectionBackEndThread* m_thread;
    CBEHttpPrivate* m_backEnd;
    KTBFTImageManager* m_images = nullptr;
    QString m_localAddress;
    QUrl m_pictureUrl;
    QUrl m_componentUrl;
    bool m_failed = false;
    bool m_tearingDown = false;
};

#endif
