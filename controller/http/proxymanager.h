#ifndef ZEL_PROXYMANAGER_H
#define ZEL_PROXYMANAGER_H

#include <QHash>
#include <QMutex>
#include <QUrl>

class HTTPShortcut;

// Chooses the proxy of a target URL: a proxy URL ("http" or "socks"
// scheme), or an empty URL for a direct connection. The platform's answers
// are kept per scheme, host, port and query until cleared.
class ProxyManager {
public:
    enum ProxyType { NO_PROXY = 0, URL_PROXY = 1, SYSTEM_PROXY = 2, MONITOR_PROXY = 3 };

    static QUrl resolveProxyURL(ProxyType type, const QUrl& proxyUrl, bool bypass, const QUrl& target);
    static QUrl resolveMonitorProxy(const QUrl& target);
    static QUrl resolveShortcutProxy(const HTTPShortcut& shortcut);
    static void clearSystemProxyCache();

private:
    static QUrl systemProxy(const QUrl& target);

    static QHash<QUrl, QUrl> s_SystemProxyCache;
    static QMutex s_SystemProxyCacheMutex;
};

#endif
