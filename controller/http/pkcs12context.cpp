/*
 * Reads a shortcut's PKCS#12 file with OpenSSL and converts its key and certificates to Qt's
 * classes. createInstance drives it all: it decodes the file, tries it without a password, then
 * with up to three passwords from askPassword, and last checks that key and certificate can be
 * used together. The password store is shared between askPassword, which fills it before a
 * password has been tried, and createInstance, which removes an entry that proved wrong. Both must
 * therefore use the same key, the one passwordKeyOf derives from the bundle. The finished context
 * owns the OpenSSL objects, and the caller owns the context.
 */
#include "controller/http/pkcs12context.h"

#include "controller/http/opensslwrapper.h"
#include "exe-monitor/config/httpshortcut.h"
#include "exe-monitor/config/loginbox.h"
#include "exe-monitor/config/passwordsmanager.h"
#include "exe-monitor/foundation/questionbox.h"
#include "exe-monitor/foundation/utilities.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QSslConfiguration>
#include <QCheckBox>

#include <openssl/evp.h>
#include <openssl/pkcs12err.h>

#include <cstdio>

namespace {

// The texts are looked up under the class's name as translation context, because a free function
// has no tr() of its own.
QString tr(const char* text)
{
    return QCoreApplication::translate("PKCS12Context", text);
}

QString title(const char* suffix)
{
    return Utilities::getFE_NAME() + tr(suffix);
}

// The text is translated with its %1 still in place and the path is put in afterwards; the other
// way round no translation would match.
QString withFile(const char* text, const QString& path)
{
    return tr(text).arg(Utilities::normalizePath(path));
}

// The three results of PKCS12_parse. There is no destructor: after a successful parse the pointers
// go on to a PKCS12Context, and clear() is for failed parses.
struct Parsed {
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    STACK_OF(X509)* ca = nullptr;

    // OpenSSL's free functions accept null, so a half-filled result can be cleared too. The
    // pointers must be null again before the next parse, since PKCS12_parse appends to a CA stack
    // it is given.
    void clear()
    {
        EVP_PKEY_free(key);
        X509_free(certificate);
        sk_X509_pop_free(ca, X509_free);
        key = nullptr;
        certificate = nullptr;
        ca = nullptr;
    }
};

// One parse; a bundle whose MAC matched but whose ciphers the default
// provider lacks (RC2 and 3DES of older tools) is parsed again with the
// "legacy" provider. The errors of the failed parse are in `errors`.
bool parse(PKCS12* bundle, const char* password, Parsed* out, QList<unsigned long>* errors)
{
    if (PKCS12_parse(bundle, password, &out->key, &out->certificate, &out->ca) == 1)
        return true;
    out->clear();
    *errors = OpenSSLWrapper::getErrors();
    // A MAC failure points to the password, which other ciphers would not cure, so the legacy
    // provider is not loaded for it. A failure without any error also returns here, and
    // createInstance counts it as a wrong password.
    if (errors->isEmpty() || OpenSSLWrapper::errorsContainsReason(*errors, PKCS12_R_MAC_VERIFY_FAILURE)
        || !OpenSSLWrapper::loadLegacyProvider())
        return false;
    if (PKCS12_parse(bundle, password, &out->key, &out->certificate, &out->ca) == 1) {
        // The list describes a failed parse, so the errors of the first attempt must not outlive
        // the success of the second.
        errors->clear();
        return true;
    }
    out->clear();
    *errors = OpenSSLWrapper::getErrors();
    return false;
}

// Names the bundle in the password store by its MAC digest in Base64, so that a moved or copied
// file still finds its password while a bundle with another digest does not. The digest belongs to
// the bundle and is not freed here.
QString passwordKeyOf(PKCS12* bundle, const QString& path)
{
    const ASN1_OCTET_STRING* digest = nullptr;
    PKCS12_get0_mac(&digest, nullptr, nullptr, nullptr, bundle);
    // A bundle without a MAC leaves the pointer null; its path has to serve as the key then.
    if (!digest)
        return path;
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(ASN1_STRING_get0_data(digest)), ASN1_STRING_length(digest))
            .toBase64());
}

} // namespace

// Takes over all four objects; the destructor frees them, so the caller must not.
PKCS12Context::PKCS12Context(PKCS12* bundle, EVP_PKEY* privateKey, X509* certificate, STACK_OF(X509)* caCertificates)
    : m_PKCS12(bundle), m_PrivateKey(privateKey), m_Certificate(certificate), m_CaCertificates(caCertificates)
{
}

PKCS12Context::~PKCS12Context()
{
    X509_free(m_Certificate);
    EVP_PKEY_free(m_PrivateKey);
    sk_X509_pop_free(m_CaCertificates, X509_free);
    PKCS12_free(m_PKCS12);
}

// The canonical path resolves symbolic links and relative parts, so shortcuts that reach one file
// by different paths get the same key. For a file that does not exist the path is empty.
quint32 PKCS12Context::getKeyfromHTTPShortcut(const HTTPShortcut& shortcut)
{
    return qHash(QFileInfo(shortcut.getCertificateFile()).canonicalFilePath());
}

PKCS12Context* PKCS12Context::createInstance(const HTTPShortcut& shortcut, bool* unusable)
{
    *unusable = false;
    const QString path = shortcut.getCertificateFile();
    // Decides whether failures are shown, not whether the file is tried. The comparison is
    // case-sensitive and needs no dot: "client.p12" and "clientp12" count as named, "client.P12"
    // does not.
    const bool named = path.endsWith(QLatin1String("p12")) || path.endsWith(QLatin1String("pfx"));
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!file) {
        if (named)
            OpenSSLWrapper::scheduleCriticalBox(title(" - PKCS12 certificate error"),
                                                withFile("Cannot open PKCS12 certificate file \"%1\".", path));
        return nullptr;
    }
    // Expects DER, so a PEM file ends up in the null branch below. The file is closed before any
    // box can keep the user waiting.
    PKCS12* bundle = d2i_PKCS12_fp(file, nullptr);
    std::fclose(file);
    if (!bundle) {
        const QList<unsigned long> errors = OpenSSLWrapper::getErrors();
        if (named)
            OpenSSLWrapper::errorsMessageBox(title(" - PKCS12 certificate error"),
                                             withFile("Cannot read PKCS12 certificate file \"%1\".", path), errors);
        return nullptr;
    }

    Parsed parsed;
    QList<unsigned long> errors;
    // With a null password OpenSSL tries both no password and an empty one, so an unprotected
    // bundle loads without a box.
    bool ok = parse(bundle, nullptr, &parsed, &errors);
    if (!ok) {
        const QString passwordKey = passwordKeyOf(bundle, path);
        // The counter runs 3, 2, 1: after the third wrong password it is below 2 and the attempt
        // is given up. Every exit without a context has to free the bundle itself.
        for (int tries = 3; !ok; --tries) {
            const QString password = askPassword(shortcut, passwordKey);
            // Null means cancelled; an empty but non-null string is a password like any other and
            // is tried.
            if (password.isNull()) {
                PKCS12_free(bundle);
                return nullptr;
            }
            ok = parse(bundle, password.toLocal8Bit().constData(), &parsed, &errors);
            if (ok)
                break;
            // Errors other than a wrong MAC would come back with any password, so there is no
            // second question. The stored password is left alone in this case.
            if (!errors.isEmpty() && !OpenSSLWrapper::errorsContainsReason(errors, PKCS12_R_MAC_VERIFY_FAILURE)) {
                if (named)
                    OpenSSLWrapper::errorsMessageBox(title(" - PKCS12 certificate error"),
                                                     withFile("Cannot parse PKCS12 certificate file \"%1\".", path),
                                                     errors);
                PKCS12_free(bundle);
                return nullptr;
            }
            // A wrong password is never offered again.
            PasswordsManager::getInstance()->removePassword(passwordKey, shortcut.allowPersistentSave());
            if (tries < 2) {
                OpenSSLWrapper::scheduleCriticalBox(
                    title(" - Invalid password"),
                    withFile("Too many tries to enter the password for the PKCS12 certificate file \"%1\".", path));
                PKCS12_free(bundle);
                return nullptr;
            }
            QuestionBox::Question question;
            question.title = title(" - Invalid password");
            question.text =
                withFile("The password for the PKCS12 certificate file \"%1\" is invalid. Please re-enter it.", path);
            question.icon = QMessageBox::Warning;
            // Waits for the answer; Ok leads back to askPassword, any other button gives the
            // bundle up without a further message.
            const QMessageBox::StandardButton answer = QuestionBox::askAndWait(question);
            if (answer != QMessageBox::Ok) {
                PKCS12_free(bundle);
                return nullptr;
            }
        }
    }

    // From here on the context owns the bundle and the parsed objects, so the failure path below
    // deletes the context instead of freeing them singly.
    auto* context = new PKCS12Context(bundle, parsed.key, parsed.certificate, parsed.ca);
    context->m_Key = getKeyfromHTTPShortcut(shortcut);
    // The conditions also fill the Qt members: the key is converted once the certificate has been.
    // A bundle with key A and the certificate of key B arrives as a key, no certificate and one CA
    // entry, which the first test reports as a mismatch. For a null CA stack sk_X509_num gives -1,
    // so that test fails and the next one reports the certificate.
    const char* failure = nullptr;
    // OpenSSL takes as the bundle's certificate the one that matches its
    // key and leaves the others among the CA certificates.
    if (parsed.key && !parsed.certificate && sk_X509_num(parsed.ca) > 0)
        failure = "The certificate and the private key from the PKCS12 file \"%1\" don't match.";
    else if (!parsed.certificate
             || (context->m_QtCertificate = OpenSSLWrapper::toQSslCertificate(parsed.certificate)).isNull())
        failure = "Cannot use certificate in the PKCS12 file \"%1\".";
    else if (!parsed.key || (context->m_QtPrivateKey = OpenSSLWrapper::toQSslKey(parsed.key)).isNull())
        failure = "Cannot use certificate key in the PKCS12 file \"%1\".";
    else if (X509_check_private_key(parsed.certificate, parsed.key) != 1)
        failure = "The certificate and the private key from the PKCS12 file \"%1\" don't match.";
    if (failure) {
        OpenSSLWrapper::errorsMessageBox(title(" - PKCS12 certificate error"), withFile(failure, path),
                                         OpenSSLWrapper::getErrors());
        // Frees the bundle, the key, the certificate and the CA stack along with it.
        delete context;
        *unusable = true;
        return nullptr;
    }
    // The stack now belongs to the context and is just read here; the null test covers a bundle
    // without CA certificates.
    for (int i = 0; parsed.ca && i < sk_X509_num(parsed.ca); ++i)
        context->m_QtCaCertificates << OpenSSLWrapper::toQSslCertificate(sk_X509_value(parsed.ca, i));
    // Without CA certificates in the bundle the trusted list stays empty, and the process's list
    // is not fetched.
    if (!context->m_QtCaCertificates.isEmpty())
        context->m_QtTrustedCaCertificates = defaultCaCertificates() + context->m_QtCaCertificates;
    return context;
}

QList<QSslCertificate> PKCS12Context::defaultCaCertificates()
{
    // An empty default list is Qt's looking the system's roots up on demand.
    const QList<QSslCertificate> configured = QSslConfiguration::defaultConfiguration().caCertificates();
    return configured.isEmpty() ? QSslConfiguration::systemCaCertificates() : configured;
}

// Looks for a password in the shortcut first, then, if the shortcut keeps passwords, in the store.
// A find is returned without a box unless a setting demands the question; after a restart that
// demand ends once the password for this key has been asked.
QString PKCS12Context::askPassword(const HTTPShortcut& shortcut, const QString& passwordKey)
{
    PasswordsManager* passwords = PasswordsManager::getInstance();
    QString candidate = shortcut.getPassword();
    if (candidate.isNull() && shortcut.keepPassword())
        candidate = passwords->getPassword(passwordKey, shortcut.allowPersistentSave());
    // The monitor's force-ask override (-f) asks as askPasswordAgain does.
    if (!candidate.isNull() && !shortcut.askPasswordAgain() && !shortcut.showFirstLogin()
        && (!shortcut.askPasswordAfterRestart() || passwords->isPasswordAlreadyAsked(passwordKey)))
        return candidate;

    // The candidate goes into the box even when the settings forbid using it unasked.
    LoginBox box(shortcut.getCustomLoginFile(), shortcut.getUserName(), candidate, true, QString(),
                 title(" - Enter certificate private key password"), shortcut.getIconFilePath(),
                 shortcut.keepPassword(), shortcut.loginBoxOnTop(), LoginBox::defaultParent());
    box.preparePasswordBox();
    const bool accepted = QuestionBox::execDialog(&box) == QDialog::Accepted;
    // Read after the box has closed but while it still exists. The check box counts only for a
    // shortcut that may keep its password.
    const bool keep = shortcut.keepPassword() && box.m_SaveCheckBox->isChecked();
    // Cancelling with the box unticked also forgets a stored password; cancelling with it ticked
    // leaves the store as it was.
    if (!accepted) {
        if (!keep)
            passwords->removePassword(passwordKey, true);
        return QString();
    }
    // An empty entry must not come back as null, which createInstance would take for a cancelled
    // box.
    QString password = box.m_PasswordLineEdit->text();
    if (password.isNull())
        password = QLatin1String("");
    // Stored before it is known to be right; createInstance removes it again if the bundle's MAC
    // does not match.
    if (keep)
        passwords->setPassword(passwordKey, password, shortcut.allowPersistentSave());
    else
        passwords->removePassword(passwordKey, true);
    return password;
}
