#ifndef ZEL_URLKEYS_H
#define ZEL_URLKEYS_H

#include <QString>
#include <QUrl>

// Keys of HTTP connections and credentials: the pool groups its threads by
// the socket key "host:port" (the port defaulting by scheme), the credential
// store by that key followed at once by the URL's path.
class UrlKeys {
public:
    static int getDefaultPortFromScheme(const QString& scheme);
    static QString urlToSocketKey(const QUrl& url);
    static QString urlToHostKey(const QUrl& url);
};

#endif
