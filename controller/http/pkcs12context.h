#ifndef ZEL_PKCS12CONTEXT_H
#define ZEL_PKCS12CONTEXT_H

#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

#include <openssl/pkcs12.h>
#include <openssl/x509.h>

class HTTPShortcut;

// One client certificate loaded from a shortcut's PKCS#12 bundle: the bundle,
// its key, its certificate and its CA certificates, read with OpenSSL and
// handed to the TLS socket in Qt's form (Qt 5 offers no hook into the
// socket's own TLS context). Built in the GUI thread; immutable afterwards,
// so workers read it without a lock. Owned by the relay's certificate cache.
class PKCS12Context {
public:
    ~PKCS12Context();
    PKCS12Context(const PKCS12Context&) = delete;
    PKCS12Context& operator=(const PKCS12Context&) = delete;

    // Null when the file is not a bundle, its password was not given, or it
    // failed to load; failures of a file named *p12 or *pfx are shown.
    // `unusable` tells a bundle that was read but whose certificate or key
    // cannot be used: that is shown, and the file is no PEM file either.
    static PKCS12Context* createInstance(const HTTPShortcut& shortcut, bool* unusable);
    // The password to try: the run's password, a stored one, or asked.
    // Null when the user cancelled the box.
    static QString askPassword(const HTTPShortcut& shortcut, const QString& passwordKey);
    // The bundle's identity within a run: a hash of the canonical path.
    static quint32 getKeyfromHTTPShortcut(const HTTPShortcut& shortcut);

    quint32 key() const { return m_Key; }
    const QSslCertificate& certificate() const { return m_QtCertificate; }
    const QSslKey& privateKey() const { return m_QtPrivateKey; }
    const QList<QSslCertificate>& caCertificates() const { return m_QtCaCertificates; }
    // What a connection that presents the bundle trusts: the process's CA
    // certificates and the bundle's.
    const QList<QSslCertificate>& trustedCaCertificates() const { return m_QtTrustedCaCertificates; }
    // The process's CA certificates as a list of their own: once a socket
    // was given a list, Qt no longer looks the system's roots up on demand.
    static QList<QSslCertificate> defaultCaCertificates();

private:
    PKCS12Context(PKCS12* bundle, EVP_PKEY* privateKey, X509* certificate, STACK_OF(X509)* caCertificates);

    PKCS12* m_PKCS12;
    EVP_PKEY* m_PrivateKey;
    X509* m_Certificate;
    STACK_OF(X509)* m_CaCertificates;
    quint32 m_Key = 0;
    QSslCertificate m_QtCertificate;
    QSslKey m_QtPrivateKey;
    QList<QSslCertificate> m_QtCaCertificates;
    QList<QSslCertificate> m_QtTrustedCaCertificates;
};

#endif
