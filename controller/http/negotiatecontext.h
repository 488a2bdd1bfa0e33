#ifndef ZEL_NEGOTIATECONTEXT_H
#define ZEL_NEGOTIATECONTEXT_H

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QUrl>

// The security context of one "Negotiate" exchange towards one target. The
// tokens would come from a security service; none is bound in this client,
// so negotiate() names the parties and then fails, and the worker falls back
// to the other schemes.
class NegotiateContext {
    Q_DECLARE_TR_FUNCTIONS(NegotiateContext)
public:
    enum SecurityPackage { SECURITY_PACKAGE_DEFAULT = 0, SECURITY_PACKAGE_NTLM = 2 };
    // 0 success, 4 empty URL, 21 no token; 5..19 the failures a security
    // service reports.
    using NegotiateStatus = int;
    static const NegotiateStatus NEGOTIATE_OK = 0;
    static const NegotiateStatus NEGOTIATE_EMPTY_URL = 4;
    static const NegotiateStatus NEGOTIATE_NO_TOKEN = 21;

    ~NegotiateContext();

    static QString negotiateStatusToString(NegotiateStatus status);

    NegotiateStatus clearContext();
    // The user (without domain), the domain (null without one) and the
    // service name "HTTP/<host>[@<domain>]" of the URL.
    NegotiateStatus acquireCredentials(SecurityPackage package, const QUrl& url);
    // Only NEGOTIATE_OK makes output a token to send.
    NegotiateStatus negotiate(SecurityPackage package, const QUrl& url, const QByteArray& input, QByteArray* output);

    const QString& user() const { return m_User; }
    const QString& domain() const { return m_Domain; }
    const QString& targetName() const { return m_TargetName; }

private:
    QString m_User;
    QString m_Domain;
    QString m_TargetName;
};

#endif
