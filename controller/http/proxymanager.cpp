/*
 * Resolves the proxy for a target from a shortcut's settings, the monitor's settings or the
 * platform. The shortcut and monitor methods gather their settings and pass them to
 * resolveProxyURL, which asks systemProxy for the platform's choice. The platform's answers sit in
 * a static cache guarded by a mutex.
 */
#include "controller/http/proxymanager.h"

#include "exe-monitor/config/httpshortcut.h"
#include "exe-monitor/foundation/utilities.h"
#include "controller/http/httpsettings.h"

#include <QHostInfo>
#include <QMutexLocker>
#include <QNetworkProxyFactory>

QHash<QUrl, QUrl> ProxyManager::s_SystemProxyCache;
QMutex ProxyManager::s_SystemProxyCacheMutex;

// MONITOR_PROXY has no meaning at this level and gives a direct connection like NO_PROXY, so
// resolveShortcutProxy has to replace it by the monitor's settings first.
QUrl ProxyManager::resolveProxyURL(ProxyType type, const QUrl& proxyUrl, bool bypass, const QUrl& target)
{
    if (target.host().isEmpty())
        return QUrl();
    if (type == SYSTEM_PROXY)
        return systemProxy(target);
    if (type != URL_PROXY)
        return QUrl();
    if (!bypass)
        return proxyUrl;
    const QString host = target.host();
    if (host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1"))
        return QUrl();
    // This lookup blocks the calling thread. The first address decides, and a host that cannot be
    // resolved goes through the proxy.
    const QHostInfo info = QHostInfo::fromName(host);
    if (info.error() == QHostInfo::NoError && !info.addresses().isEmpty()
        && Utilities::isPrivate(info.addresses().first()))
        return QUrl();
    return proxyUrl;
}

QUrl ProxyManager::resolveMonitorProxy(const QUrl& target)
{
    return resolveProxyURL(ProxyType(HttpSettings::proxyType()), HttpSettings::proxyUrl(),
                           HttpSettings::proxyBypass(), target);
}

QUrl ProxyManager::resolveShortcutProxy(const HTTPShortcut& shortcut)
{
    if (shortcut.getProxyType() == MONITOR_PROXY)
        return resolveMonitorProxy(shortcut.getUrl());
    return resolveProxyURL(ProxyType(shortcut.getProxyType()), shortcut.getProxyURL(), shortcut.isProxyBypass(),
                           shortcut.getUrl());
}

void ProxyManager::clearSystemProxyCache()
{
    QMutexLocker lock(&s_SystemProxyCacheMutex);
    s_SystemProxyCache.clear();
}

// The platform is asked without the lock held: its answer can be slow.
QUrl ProxyManager::systemProxy(const QUrl& target)
{
    QUrl key(target);
    key.setUserInfo(QString());
    key.setPath(QString());
    key.setFragment(QString());
    {
        QMutexLocker lock(&s_SystemProxyCacheMutex);
        auto it = s_SystemProxyCache.constFind(key);
        if (it != s_SystemProxyCache.constEnd())
            return it.value();
    }
    const QList<QNetworkProxy> answer =
        QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(target, QNetworkProxyQuery::UrlRequest));
    // Stays empty for a direct connection, and that answer is cached as well.
    QUrl proxy;
    if (!answer.isEmpty() && answer.first().type() != QNetworkProxy::NoProxy) {
        const QNetworkProxy& first = answer.first();
        proxy.setScheme(first.type() == QNetworkProxy::Socks5Proxy ? QStringLiteral("socks") : QStringLiteral("http"));
        proxy.setUserName(first.user());
        proxy.setPassword(first.password());
        proxy.setHost(first.hostName());
        proxy.setPort(first.port());
    }
    // Two threads may both have missed the cache and asked; the later insert then replaces the
    // earlier one.
    QMutexLocker lock(&s_SystemProxyCacheMutex);
    s_SystemProxyCache.insert(key, proxy);
    return proxy;
}
