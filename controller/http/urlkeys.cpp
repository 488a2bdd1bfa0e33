#include "controller/http/urlkeys.h"

// The order matters: a scheme that contains HTTPS also contains HTTP, and one
// that contains SFTP also contains FTP.
int UrlKeys::getDefaultPortFromScheme(const QString& scheme)
{
    if (scheme.contains(QLatin1String("HTTPS"), Qt::CaseInsensitive))
        return 443;
    if (scheme.contains(QLatin1String("HTTP"), Qt::CaseInsensitive))
        return 80;
    if (scheme.contains(QLatin1String("SFTP"), Qt::CaseInsensitive))
        return 22;
    if (scheme.contains(QLatin1String("FTP"), Qt::CaseInsensitive))
        return 21;
    return 6400;
}

QString UrlKeys::urlToSocketKey(const QUrl& url)
{
    return url.host() + QLatin1Char(':') + QString::number(url.port(getDefaultPortFromScheme(url.scheme())));
}

QString UrlKeys::urlToHostKey(const QUrl& url)
{
    return urlToSocketKey(url) + url.path();
}
