#ifndef ZEL_HTTPSETTINGS_H
#define ZEL_HTTPSETTINGS_H

#include <QList>
#include <functional>
#include <QString>
#include <QUrl>

// The one home of the monitor's settings that the HTTP workers apply: the
// monitor's proxy and the retry schedule after a failed request. The monitor
// fills it (configuration, options); workers read it when they start a
// request, from their own threads.
class HttpSettings {
public:
    static int proxyType();
    static QUrl proxyUrl();
    static bool proxyBypass();
    static void setProxy(int type, const QUrl& url, bool bypass);

    static bool retryOnError();
    static void setRetryOnError(bool on);
    // Delays in seconds, separated by ";".
    static QString retriesScheme();
    static void setRetriesScheme(const QString& scheme);
    // The scheme's delays, empty while retrying is off.
    static QList<int> retriesList();

    // The monitor's expansion of the @-variables of a shortcut's user name;
    // without one the name is taken as written.
    static void setUserNameMapper(const std::function<QString(const QString&)>& mapper);
    static QString mapUserName(const QString& userName);
};

#endif
