#ifndef ZEL_HTTPSHORTCUT_H
#define ZEL_HTTPSHORTCUT_H

#include "exe-monitor/config/authenticatedshortcut.h"

#include <QMetaType>
#include <QUrl>

#include <functional>

// A shortcut that opens an application through an application server. A
// value type: every HTTP request carries its own copy across threads.
class HTTPShortcut : public AuthenticatedShortcut {
public:
    // Values of ProxyManager::ProxyType.
    enum ProxyType { ProxyNone = 0, ProxyURL = 1, ProxySystem = 2, ProxyMonitor = 3 };
    enum CertificateMode { CertificateDisabled = 0, CertificateFile = 1 };

    static const QString PKCS12_P12_EXTENSION; // "p12"
    static const QString PKCS12_PFX_EXTENSION; // "pfx"
    static const QString URL_ATTRIBUTE;
    static const QString PROXY_TYPE_ATTRIBUTE;
    static const QString PROXY_URL_ATTRIBUTE;
    static const QString PROXY_BYPASS_ATTRIBUTE;
    static const QString CERTIFICATE_ATTRIBUTE;
    static const QString CERTIFICATE_FILE_ATTRIBUTE;
    static const QString CERTIFICATE_KEY_FILE_ATTRIBUTE;

    // No URL, proxy type monitor, no bypass, no client certificate.
    HTTPShortcut();
    HTTPShortcut(const QString& name, bool storedInSettings, const QString& configurationPath);
    HTTPShortcut(const HTTPShortcut& other) = default;
    HTTPShortcut& operator=(const HTTPShortcut& other) = default;
    ~HTTPShortcut() override;

    Shortcut* clone() const override { return new HTTPShortcut(*this); }

    // What opens the application: the connection layer, which the monitor
    // installs; true once the start request is on its way.
    using Launcher = std::function<bool(const HTTPShortcut&)>;
    static void setLauncher(Launcher launcher);
    void load(const ShortcutStore& store, const QString& key) override;

    // "monitor" 3, "none" 0, "url" 1, "system" 2 (substrings, case-blind, in
    // that order), else a number 0 to 3, else 3.
    static int stringToProxyType(const QString& text);
    static QString proxyTypeToString(int type);
    // True for a path ending with a PKCS#12 extension (case-sensitive).
    static bool isPKCS12(const QString& path);

    const QUrl& getUrl() const { return m_Url; }
    void setUrl(const QUrl& url) { m_Url = url; }
    int getProxyType() const { return m_ProxyType; }
    void setProxyType(int type) { m_ProxyType = type; }
    const QUrl& getProxyURL() const { return m_ProxyURL; }
    void setProxyURL(const QUrl& url) { m_ProxyURL = url; }
    bool isProxyBypass() const { return m_ProxyBypass; }
    void setProxyBypass(bool on) { m_ProxyBypass = on; }
    int getCertificateMode() const { return m_CertificateMode; }
    void setCertificateMode(int mode) { m_CertificateMode = mode; }
    const QString& getCertificateFile() const { return m_CertificateFile; }
    void setCertificateFile(const QString& path) { m_CertificateFile = path; }
    const QString& getCertificateKeyFile() const { return m_CertificateKeyFile; }
    void setCertificateKeyFile(const QString& path) { m_CertificateKeyFile = path; }

protected:
    bool internalRun() override;
    void serializeAttributes(ShortcutStore& store, const QString& key) const override;

private:
    QUrl m_Url;
    int m_ProxyType = ProxyMonitor;
    QUrl m_ProxyURL;
    bool m_ProxyBypass = false;
    int m_CertificateMode = CertificateDisabled;
    QString m_CertificateFile;
    QString m_CertificateKeyFile;
};

Q_DECLARE_METATYPE(HTTPShortcut)

#endif
