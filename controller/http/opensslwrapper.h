#ifndef ZEL_OPENSSLWRAPPER_H
#define ZEL_OPENSSLWRAPPER_H

#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

#include <openssl/types.h>

// What the client needs of OpenSSL beyond Qt's TLS socket: its error queue
// and its messages. The program links the system's OpenSSL 3, the one Qt's
// network module loads, so no function is looked up by name.
class OpenSSLWrapper {
public:
    // Whether TLS can be used at all: Qt found its OpenSSL.
    static bool isResolved();
    // Empties the calling thread's OpenSSL error queue, oldest code first.
    static QList<unsigned long> getErrors();
    static bool errorsContainsReason(const QList<unsigned long>& errors, int reason);
    // Whether reading the PEM key failed because its pass phrase did not
    // decrypt it: OpenSSL 3 says "bad decrypt" from its PEM reader or, for
    // PKCS#8 keys, its providers; but a wrong phrase of an encrypted key
    // passes the padding check about once in 256 tries and then fails as a
    // malformed key. A cipher that is not available is no wrong phrase.
    static bool isWrongPassPhrase(const QByteArray& pem, const QList<unsigned long>& errors);
    // A PEM private key of any algorithm; null when it cannot be read with
    // the pass phrase, `errors` then holding OpenSSL's reasons. A key whose
    // cipher only the "legacy" provider has (DES of older tools) loads it
    // and is read again.
    static QSslKey readPrivateKey(const QByteArray& pem, const QByteArray& passPhrase, QList<unsigned long>* errors);
    static QSslKey toQSslKey(EVP_PKEY* key);
    static QSslCertificate toQSslCertificate(X509* certificate);
    // A critical box, shown later by the GUI thread; the codes are not shown.
    static void errorsMessageBox(const QString& title, const QString& text, const QList<unsigned long>& errors);
    // Shown later by the GUI thread, without OpenSSL's errors.
    static void scheduleCriticalBox(const QString& title, const QString& text);
    // OpenSSL's "legacy" provider (RC2, DES, 3DES of older tools), loaded at
    // the first bundle or key that needs it; false when it is not installed.
    static bool loadLegacyProvider();

    OpenSSLWrapper() = delete;
};

#endif
