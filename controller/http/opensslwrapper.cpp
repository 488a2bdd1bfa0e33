#include "controller/http/opensslwrapper.h"

#include "exe-monitor/foundation/questionbox.h"

#include <QCoreApplication>
#include <QSslSocket>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12err.h>
#include <openssl/proverr.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

bool OpenSSLWrapper::isResolved()
{
    static const bool resolved = QSslSocket::supportsSsl();
    return resolved;
}

QList<unsigned long> OpenSSLWrapper::getErrors()
{
    QList<unsigned long> errors;
    while (const unsigned long code = ERR_get_error())
        errors << code;
    return errors;
}

bool OpenSSLWrapper::errorsContainsReason(const QList<unsigned long>& errors, int reason)
{
    for (unsigned long code : errors) {
        if (ERR_GET_REASON(code) == reason)
            return true;
    }
    return false;
}

void OpenSSLWrapper::errorsMessageBox(const QString& title, const QString& text, const QList<unsigned long>&)
{
    scheduleCriticalBox(title, text);
}

void OpenSSLWrapper::scheduleCriticalBox(const QString& title, const QString& text)
{
    QuestionBox::Question question;
    question.title = title;
    question.text = text;
    question.icon = QMessageBox::Critical;
    QuestionBox::ask(question, QCoreApplication::instance(), [](QMessageBox::StandardButton) {});
}

namespace {
// Loaded once for the process; given back at exit, before the library's own
// clean-up (which was set up when the first of them loaded), so that nothing
// of the providers outlives it.
struct LegacyProviders {
    OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    // Loading "legacy" alone would take the default algorithms away.
    OSSL_PROVIDER* base = legacy ? OSSL_PROVIDER_load(nullptr, "default") : nullptr;
    ~LegacyProviders()
    {
        if (base)
            OSSL_PROVIDER_unload(base);
        if (legacy)
            OSSL_PROVIDER_unload(legacy);
    }
};
}

bool OpenSSLWrapper::loadLegacyProvider()
{
    static const LegacyProviders providers;
    return providers.legacy && providers.base;
}

namespace {
// The cipher of the key is not there: OpenSSL's PEM reader then adds its
// "bad decrypt" all the same.
bool isCipherMissing(const QList<unsigned long>& errors)
{
    for (unsigned long code : errors) {
        if (ERR_GET_LIB(code) == ERR_LIB_EVP && ERR_GET_REASON(code) == ERR_R_UNSUPPORTED)
            return true;
    }
    return false;
}

bool isDecryptionFailure(const QList<unsigned long>& errors)
{
    for (unsigned long code : errors) {
        const int library = ERR_GET_LIB(code);
        const int reason = ERR_GET_REASON(code);
        if ((library == ERR_LIB_PEM && reason == PEM_R_BAD_DECRYPT)
            || (library == ERR_LIB_PROV && reason == PROV_R_BAD_DECRYPT)
            || (library == ERR_LIB_EVP && reason == EVP_R_BAD_DECRYPT)
            || (library == ERR_LIB_PKCS12 && reason == PKCS12_R_PKCS12_CIPHERFINAL_ERROR))
            return true;
    }
    return false;
}

bool isEncrypted(const QByteArray& pem)
{
    return pem.contains("-----BEGIN ENCRYPTED PRIVATE KEY-----") || pem.contains("Proc-Type: 4,ENCRYPTED");
}

EVP_PKEY* readKey(const QByteArray& pem, const QByteArray& passPhrase, QList<unsigned long>* errors)
{
    BIO* bio = BIO_new_mem_buf(pem.constData(), pem.size());
    QByteArray phrase = passPhrase;
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, phrase.data());
    BIO_free(bio);
    *errors = OpenSSLWrapper::getErrors();
    return key;
}
} // namespace

bool OpenSSLWrapper::isWrongPassPhrase(const QByteArray& pem, const QList<unsigned long>& errors)
{
    if (isCipherMissing(errors))
        return false;
    if (isDecryptionFailure(errors))
        return true;
    // Decrypted with the wrong phrase, the key's bytes are no ASN.1.
    if (!isEncrypted(pem))
        return false;
    for (unsigned long code : errors) {
        if (ERR_GET_LIB(code) == ERR_LIB_ASN1)
            return true;
    }
    return false;
}

QSslKey OpenSSLWrapper::readPrivateKey(const QByteArray& pem, const QByteArray& passPhrase,
                                       QList<unsigned long>* errors)
{
    getErrors();
    EVP_PKEY* key = readKey(pem, passPhrase, errors);
    // A missing cipher says "unsupported", from the cipher's lookup or from
    // the decoders (which say it of any key they cannot read, so that a
    // malformed key is read twice, harmlessly).
    if (!key && errorsContainsReason(*errors, ERR_R_UNSUPPORTED) && loadLegacyProvider())
        key = readKey(pem, passPhrase, errors);
    if (!key)
        return QSslKey();
    errors->clear();
    const QSslKey result = toQSslKey(key);
    EVP_PKEY_free(key);
    return result;
}

// Qt reads the key again from an unencrypted PEM in memory; it never
// reaches a file or a log.
QSslKey OpenSSLWrapper::toQSslKey(EVP_PKEY* key)
{
    BIO* bio = BIO_new(BIO_s_mem());
    QSslKey result;
    if (PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr) == 1) {
        char* data = nullptr;
        const long length = BIO_get_mem_data(bio, &data);
        QByteArray pem(data, int(length));
        QSsl::KeyAlgorithm algorithm = QSsl::Rsa;
        switch (EVP_PKEY_get_base_id(key)) {
        case EVP_PKEY_EC:
            algorithm = QSsl::Ec;
            break;
        case EVP_PKEY_DSA:
            algorithm = QSsl::Dsa;
            break;
        default:
            break;
        }
        result = QSslKey(pem, algorithm, QSsl::Pem, QSsl::PrivateKey);
        pem.fill('\0');
    }
    BIO_free(bio);
    return result;
}

QSslCertificate OpenSSLWrapper::toQSslCertificate(X509* certificate)
{
    unsigned char* der = nullptr;
    const int length = i2d_X509(certificate, &der);
    if (length <= 0)
        return QSslCertificate();
    QSslCertificate result(QByteArray(reinterpret_cast<const char*>(der), length), QSsl::Der);
    OPENSSL_free(der);
    return result;
}
