#ifndef ZEL_NETWORKAUTHENTICATION_H
#define ZEL_NETWORKAUTHENTICATION_H

#include <QByteArray>
#include <QFlags>
#include <QHash>
#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

// Credentials and challenge data for one target URL. The URL's user
// information carries the user name and password (a null password is absent,
// an empty one is given).
class NetworkAuthentication {
public:
    enum AuthenticationScheme {
        AUTHENTICATION_SCHEME_BASIC = 1,
        AUTHENTICATION_SCHEME_DIGEST = 2,
        AUTHENTICATION_SCHEME_NTLM = 4,
        AUTHENTICATION_SCHEME_NEGOTIATE = 8,
        AUTHENTICATION_SCHEME_NEGOTIATE_KERBEROS_SINGLE = 24,
        AUTHENTICATION_SCHEME_NEGOTIATE_KERBEROS_USER = 40,
        AUTHENTICATION_SCHEME_NEGOTIATE_NTLM_SINGLE = 72,
        AUTHENTICATION_SCHEME_NEGOTIATE_NTLM_USER = 136
    };
    Q_DECLARE_FLAGS(AuthenticationSchemes, AuthenticationScheme)

    enum AuthenticationState : qint32 {
        AUTHENTICATION_STATE_NONE = 0,
        AUTHENTICATION_STATE_VERIFIED = 1,
        AUTHENTICATION_STATE_ENTERED = 2,
        AUTHENTICATION_STATE_CANCELLED = 4
    };

    NetworkAuthentication(const QUrl& url = QUrl(), AuthenticationSchemes schemes = {},
                          AuthenticationState state = AUTHENTICATION_STATE_NONE,
                          const QByteArray& challengeText = QByteArray(), const QString& passwordKey = QString(),
                          int ntlmFlags = 0, const QByteArray& ntlmChallenge = QByteArray(),
                          const QByteArray& ntlmTargetName = QByteArray(),
                          const QByteArray& digestRealm = QByteArray(), const QByteArray& digestDomain = QByteArray(),
                          const QByteArray& digestNonce = QByteArray(), const QByteArray& digestOpaque = QByteArray(),
                          const QByteArray& digestAlgorithm = QByteArray(), const QByteArray& digestQop = QByteArray(),
                          bool digestStale = false, bool savePassword = false);

    void clear();

    QUrl m_Url;
    AuthenticationSchemes m_Schemes;
    AuthenticationState m_State;
    QByteArray m_ChallengeText;
    QString m_PasswordKey;
    int m_NtlmFlags;
    QByteArray m_NtlmChallenge;
    QByteArray m_NtlmTargetName;
    QByteArray m_DigestRealm;
    QByteArray m_DigestDomain;
    QByteArray m_DigestNonce;
    QByteArray m_DigestOpaque;
    QByteArray m_DigestAlgorithm;
    QByteArray m_DigestQop;
    bool m_DigestStale : 1;
    bool m_SavePassword : 1;
    // The target information of the last accepted NTLM challenge: the
    // NTLMv2 response covers it.
    QByteArray m_NtlmTargetInfo;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(NetworkAuthentication::AuthenticationSchemes)
Q_DECLARE_METATYPE(NetworkAuthentication)

// Credentials and trusted TLS hosts shared by a set of owners (connections,
// worker threads, the monitor's terminal sessions, dictionary downloads).
// It deletes itself 100 ms after its last owner left, unless a new owner
// arrives first.
class NetworkAuthenticationCache : public QObject {
    Q_OBJECT
public:
    explicit NetworkAuthenticationCache(QObject* firstOwner);
    ~NetworkAuthenticationCache() override;

    void addOwner(QObject* owner);
    void removeOwner(QObject* owner);
    int ownerCount() const;

    // The one cache of the monitor's terminal sessions and of the spelling
    // dictionaries' downloads: the logins and trusted certificates of the
    // servers they fetch from. Made with its first owner, gone 100 ms after
    // its last one like any cache; a later owner gets a new one. GUI thread.
    static NetworkAuthenticationCache* addTerminalOwner(QObject* owner);
    static void removeTerminalOwner(QObject* owner);

    // Locked access to the credentials: the entry of the longest stored path
    // prefix of the URL's host and port, or an empty authentication.
    void insertNetworkAuthentication(const NetworkAuthentication& authentication);
    NetworkAuthentication findNetworkAuthentication(const QUrl& url);
    // A login the server refused leaves every entry of its path and its
    // parents that holds it: otherwise the entry of a request's own path
    // would offer it again after the right login arrived for another path.
    // Entries holding other credentials stay; the generation is unchanged,
    // since nothing new arrived.
    void removeRefusedAuthentication(const NetworkAuthentication& refused);
    // Counts the insertions: a reader that saw one count and finds a higher
    // one later knows that credentials arrived meanwhile.
    quint64 generation();

    // Hosts whose certificate the user trusted: peer name (or address) and
    // the Base64 SHA-1 of the certificate.
    bool isHostAuthorized(const QString& key);
    void authorizeHost(const QString& key);

    static int incrementNonceCount(const QByteArray& nonce);

signals:
    void isBeingDestroyed();

public slots:
    void on_StopDeathCountDown();
    void on_StartDeathCountDown();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    NetworkAuthentication find(const QUrl& url) const;
    void insert(const NetworkAuthentication& authentication);

    QSet<QObject*> m_Owners;
    QHash<QString, NetworkAuthentication> m_NetworkAuthentications;
    QSet<QString> m_AuthorizedHosts;
    mutable QMutex m_OwnersMutex;
    QMutex m_NetworkAuthenticationsMutex;
    QMutex m_AuthorizedHostsMutex;
    int m_DeathCountDownTimerId = 0;
    quint64 m_Generation = 0;
};

#endif
