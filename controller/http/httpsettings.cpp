/*
 * Holds the process-wide proxy and retry values and the user name mapper, with one mutex around
 * every access, so threads may read while another one writes. Getters hand out copies made under
 * the lock, and setProxy changes its three values in one locked step.
 */
#include "controller/http/httpsettings.h"

#include <QMutex>
#include <QStringList>

namespace {

struct Values {
    int proxyType = 0;
    QUrl proxyUrl;
    bool proxyBypass = false;
    bool retryOnError = true;
    QString retriesScheme = QStringLiteral("1;1;1;2;2;2;4;4;4");
    std::function<QString(const QString&)> userNameMapper;
};

QMutex s_mutex;
Values s_values;

}

int HttpSettings::proxyType()
{
    QMutexLocker lock(&s_mutex);
    return s_values.proxyType;
}

QUrl HttpSettings::proxyUrl()
{
    QMutexLocker lock(&s_mutex);
    return s_values.proxyUrl;
}

bool HttpSettings::proxyBypass()
{
    QMutexLocker lock(&s_mutex);
    return s_values.proxyBypass;
}

void HttpSettings::setProxy(int type, const QUrl& url, bool bypass)
{
    QMutexLocker lock(&s_mutex);
    s_values.proxyType = type;
    s_values.proxyUrl = url;
    s_values.proxyBypass = bypass;
}

bool HttpSettings::retryOnError()
{
    QMutexLocker lock(&s_mutex);
    return s_values.retryOnError;
}

void HttpSettings::setRetryOnError(bool on)
{
    QMutexLocker lock(&s_mutex);
    s_values.retryOnError = on;
}

QString HttpSettings::retriesScheme()
{
    QMutexLocker lock(&s_mutex);
    return s_values.retriesScheme;
}

void HttpSettings::setRetriesScheme(const QString& scheme)
{
    QMutexLocker lock(&s_mutex);
    s_values.retriesScheme = scheme;
}

QList<int> HttpSettings::retriesList()
{
    QMutexLocker lock(&s_mutex);
    QList<int> delays;
    if (!s_values.retryOnError)
        return delays;
    // The default scheme gives nine entries: 1, 1, 1, 2, 2, 2, 4, 4, 4. Empty parts are dropped,
    // while a part that is no number counts as a delay of 0: "3;;x" gives 3 and 0.
    const QStringList parts = s_values.retriesScheme.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& part : parts)
        delays << part.toInt(nullptr, 10);
    return delays;
}

void HttpSettings::setUserNameMapper(const std::function<QString(const QString&)>& mapper)
{
    QMutexLocker lock(&s_mutex);
    s_values.userNameMapper = mapper;
}

QString HttpSettings::mapUserName(const QString& userName)
{
    // The mapper is copied and then called with the mutex free: QMutex is not recursive, so a
    // mapper that reads HttpSettings would otherwise deadlock.
    std::function<QString(const QString&)> mapper;
    {
        QMutexLocker lock(&s_mutex);
        mapper = s_values.userNameMapper;
    }
    return mapper && !userName.isEmpty() ? mapper(userName) : userName;
}
