/*
 * Builds the text that opens a trace line and renders URLs, header fields and raw heads for it.
 * Both fields(), for parsed headers, and maskHead(), for raw bytes, ask isSecretField() which
 * values to hide, so a name added to its list is masked in both.
 */
#include "controller/http/httptrace.h"

#include "exe-monitor/foundation/utilities.h"

#include <QDateTime>
#include <QThread>

namespace HttpTrace {

bool enabled(int threshold)
{
    return Utilities::debugHttp() >= threshold;
}

static QString address(const void* p)
{
    // The hexadecimal value is padded with blanks to 16 characters, so lines keep their columns
    // for small addresses too.
    return QStringLiteral("%1").arg(quint64(reinterpret_cast<quintptr>(p)), 16, 16, QLatin1Char(' '));
}

QString prefix(const void* self, const char* function, const char* file, int line)
{
    return QLatin1String("DATE[") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"))
        + QLatin1String("] *** THIS[") + address(self) + QLatin1String("] *** THREAD[")
        + address(QThread::currentThread()) + QLatin1String("] *** FUNCTION[") + QLatin1String(function)
        + QLatin1String("] *** FILE[") + QLatin1String(file) + QLatin1Char(':') + QString::number(line)
        + QLatin1String("] *** ");
}

QString safeUrl(const QUrl& url)
{
    return url.toString(QUrl::RemovePassword);
}

bool isSecretField(const QString& name)
{
    static const char* const secret[] = {"Authorization", "Proxy-Authorization", "Cookie", "Set-Cookie"};
    for (const char* s : secret)
        if (name.trimmed().compare(QLatin1String(s), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString fields(const HttpHeaderData& data)
{
    QString text;
    for (auto it = data.constBegin(); it != data.constEnd(); ++it) {
        const QString value = isSecretField(it.key()) ? QStringLiteral("***") : QString::fromLatin1(it.value());
        text += QLatin1Char('\'') + it.key() + QLatin1String("' = '") + value + QLatin1String("' ");
    }
    return text;
}

QByteArray maskHead(const QByteArray& head)
{
    QList<QByteArray> lines = head.split('\n');
    for (QByteArray& line : lines) {
        const int colon = line.indexOf(':');
        // A line without a colon, or with one at its very start, stays as it is. The \r left by
        // the split at \n is put back, so "Cookie: a=b\r" becomes "Cookie: ***\r".
        if (colon > 0 && isSecretField(QString::fromLatin1(line.left(colon))))
            line = line.left(colon + 1) + " ***" + (line.endsWith('\r') ? "\r" : "");
    }
    return lines.join('\n');
}

} // namespace HttpTrace
