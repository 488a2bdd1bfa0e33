/*
 * Loads and saves a web shortcut's address, proxy choice and certificate settings, and passes the
 * shortcut to a process-wide launcher to run it. Proxy and certificate choices are stored as
 * words, and text that is not recognised falls back to a fixed default. The launcher has to be
 * installed first, otherwise a run only reports an error.
 */
#include "exe-monitor/config/httpshortcut.h"

#include <QCoreApplication>

const QString HTTPShortcut::PKCS12_P12_EXTENSION = QStringLiteral("p12");
const QString HTTPShortcut::PKCS12_PFX_EXTENSION = QStringLiteral("pfx");
const QString HTTPShortcut::URL_ATTRIBUTE = QStringLiteral("url");
const QString HTTPShortcut::PROXY_TYPE_ATTRIBUTE = QStringLiteral("proxyType");
const QString HTTPShortcut::PROXY_URL_ATTRIBUTE = QStringLiteral("proxyURL");
const QString HTTPShortcut::PROXY_BYPASS_ATTRIBUTE = QStringLiteral("proxyBypass");
const QString HTTPShortcut::CERTIFICATE_ATTRIBUTE = QStringLiteral("certificate");
const QString HTTPShortcut::CERTIFICATE_FILE_ATTRIBUTE = QStringLiteral("certificateFile");
const QString HTTPShortcut::CERTIFICATE_KEY_FILE_ATTRIBUTE = QStringLiteral("certificateKeyFile");

// The variable exists for its initialiser, which registers the type by name during static
// initialisation, so that it can be looked up by name or carried by queued signals.
static const int s_HTTPShortcutMetaType = qRegisterMetaType<HTTPShortcut>("HTTPShortcut");

HTTPShortcut::HTTPShortcut()
    : AuthenticatedShortcut(HTTP)
{
}

HTTPShortcut::HTTPShortcut(const QString& name, bool storedInSettings, const QString& configurationPath)
    : HTTPShortcut()
{
    bindAndLoad(name, storedInSettings, configurationPath);
}

HTTPShortcut::~HTTPShortcut() = default;

// The words are tested in a fixed order, so text holding several takes the first match: "system
// url" gives ProxyURL. Without a known word, a number from ProxyNone to ProxyMonitor is accepted,
// so these two must stay the ends of the range. Anything else, empty text included, gives
// ProxyMonitor.
int HTTPShortcut::stringToProxyType(const QString& text)
{
    if (text.contains(QLatin1String("monitor"), Qt::CaseInsensitive))
        return ProxyMonitor;
    if (text.contains(QLatin1String("none"), Qt::CaseInsensitive))
        return ProxyNone;
    if (text.contains(QLatin1String("url"), Qt::CaseInsensitive))
        return ProxyURL;
    if (text.contains(QLatin1String("system"), Qt::CaseInsensitive))
        return ProxySystem;
    bool ok = false;
    int number = text.trimmed().toInt(&ok);
    return ok && number >= ProxyNone && number <= ProxyMonitor ? number : ProxyMonitor;
}

QString HTTPShortcut::proxyTypeToString(int type)
{
    switch (type) {
    case ProxyNone:
        return QStringLiteral("none");
    case ProxyURL:
        return QStringLiteral("url");
    case ProxySystem:
        return QStringLiteral("system");
    // An unexpected number is written as "monitor", which matches the fallback of
    // stringToProxyType().
    default:
        return QStringLiteral("monitor");
    }
}

// The extensions are held without a dot, so the last three characters alone decide.
bool HTTPShortcut::isPKCS12(const QString& path)
{
    return path.endsWith(PKCS12_P12_EXTENSION) || path.endsWith(PKCS12_PFX_EXTENSION);
}

void HTTPShortcut::load(const ShortcutStore& store, const QString& key)
{
    AuthenticatedShortcut::load(store, key);
    m_Url = QUrl(readString(store, key, URL_ATTRIBUTE));
    m_ProxyType = stringToProxyType(readString(store, key, PROXY_TYPE_ATTRIBUTE));
    // fromUserInput() completes typed text: a host name with a port gets the http scheme, which
    // the plain QUrl constructor would not add.
    m_ProxyURL = QUrl::fromUserInput(readString(store, key, PROXY_URL_ATTRIBUTE));
    m_ProxyBypass = readBool(store, key, PROXY_BYPASS_ATTRIBUTE, false);
    QString certificate = readString(store, key, CERTIFICATE_ATTRIBUTE);
    // "disabled" wins when both words occur, and unknown or empty text disables the certificate
    // too. The two paths below are read whatever the mode.
    if (certificate.contains(QLatin1String("disabled"), Qt::CaseInsensitive))
        m_CertificateMode = CertificateDisabled;
    else if (certificate.contains(QLatin1String("file"), Qt::CaseInsensitive))
        m_CertificateMode = CertificateFile;
    else
        m_CertificateMode = CertificateDisabled;
    m_CertificateFile = readString(store, key, CERTIFICATE_FILE_ATTRIBUTE);
    m_CertificateKeyFile = readString(store, key, CERTIFICATE_KEY_FILE_ATTRIBUTE);
}

void HTTPShortcut::serializeAttributes(ShortcutStore& store, const QString& key) const
{
    AuthenticatedShortcut::serializeAttributes(store, key);
    store.setShortcutAttribute(key, URL_ATTRIBUTE, m_Url);
    store.setShortcutAttribute(key, PROXY_TYPE_ATTRIBUTE, proxyTypeToString(m_ProxyType));
    store.setShortcutAttribute(key, PROXY_URL_ATTRIBUTE, m_ProxyURL);
    store.setShortcutAttribute(key, PROXY_BYPASS_ATTRIBUTE, m_ProxyBypass);
    bool file = m_CertificateMode == CertificateFile;
    store.setShortcutAttribute(key, CERTIFICATE_ATTRIBUTE, file ? QStringLiteral("file") : QStringLiteral("disabled"));
    if (file) {
        store.setShortcutAttribute(key, CERTIFICATE_FILE_ATTRIBUTE, m_CertificateFile);
        // A PKCS #12 file can hold the private key along with the certificate, so no separate key
        // path is stored for it.
        if (!isPKCS12(m_CertificateFile))
            store.setShortcutAttribute(key, CERTIFICATE_KEY_FILE_ATTRIBUTE, m_CertificateKeyFile);
    }
}

namespace {
HTTPShortcut::Launcher& httpLauncher()
{
    static HTTPShortcut::Launcher installed;
    return installed;
}
} // namespace

void HTTPShortcut::setLauncher(Launcher run)
{
    httpLauncher() = std::move(run);
}

// The connection layer lies above this one; without it (tools, tests of
// this layer) nothing can run the shortcut.
bool HTTPShortcut::internalRun()
{
    // The test guards the call, since an empty std::function throws when invoked; setLauncher()
    // with an empty function brings the error below back.
    if (httpLauncher())
        return httpLauncher()(*this);
    writeError(QCoreApplication::translate("QObject", "The HTTP shortcut '%1' cannot be started: "
                                                      "the application-server connection is not available.")
                   .arg(getName()));
    return false;
}
