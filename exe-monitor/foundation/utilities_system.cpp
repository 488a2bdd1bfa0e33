/*
 * Collects helpers around the operating system: user name, paths and URLs, C strings, network
 * addresses, file removal, error texts and identifiers. Most keep no state. The exceptions are the
 * user name and the two random ids, which are determined on first use and kept until the process
 * ends. computeAppId builds on the second of those ids, so what it returns is tied to the running
 * process.
 */
#include "exe-monitor/foundation/utilities.h"

#include "exe-monitor/foundation/globals.h"
#include "exe-monitor/foundation/sharedfileinfo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

#include <cstring>
#include <pwd.h>
#include <unistd.h>

namespace {

// A version 4 UUID from the system's secure random source: the ids are
// peer keys, so they must not be guessable.
QString secureUuid()
{
    QByteArray bytes(16, Qt::Uninitialized);
    // Four 32-bit words fill the 16 bytes exactly.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 4);
    // The upper half of byte 6 holds the version and the top two bits of byte 8 the variant; the
    // other bits stay random. A random ff becomes 4f in the first and bf in the second.
    bytes[6] = char((uchar(bytes[6]) & 0x0f) | 0x40);
    bytes[8] = char((uchar(bytes[8]) & 0x3f) | 0x80);
    return QUuid::fromRfc4122(bytes).toString();
}

} // namespace

QString Utilities::getLocalUserName()
{
    static QMutex mutex;
    static QString name;
    static bool known = false;
    // The lock covers both the first lookup and the copy made for the return value. The flag is
    // separate from the name, so the lookup runs once whatever it yields.
    QMutexLocker lock(&mutex);
    if (!known) {
        known = true;
        const uid_t uid = geteuid();
        long size = sysconf(_SC_GETPW_R_SIZE_MAX);
        // sysconf may return -1 when the system sets no limit, hence the fallback size. pw_name
        // points into this buffer, so the name has to be converted to a QString before the buffer
        // is destroyed.
        QByteArray buffer(size > 0 ? int(size) : 16384, Qt::Uninitialized);
        struct passwd entry;
        struct passwd* found = nullptr;
        if (getpwuid_r(uid, &entry, buffer.data(), size_t(buffer.size()), &found) == 0 && found)
            name = QString::fromLocal8Bit(found->pw_name);
        else
            name = QString::number(uid); // a user without a password-database entry
    }
    return name;
}

// An existing path is resolved through the file system, so links and ".." disappear and two routes
// to one file give the same text. A path that does not exist is only tidied as text: a relative
// one stays relative.
QString Utilities::normalizePath(const QString& path)
{
    SharedFileInfo shared(path);
    QFileInfo& info = *shared;
    QString result;
    if (info.exists()) {
        result = info.canonicalFilePath();
        if (result.isEmpty())
            result = info.absoluteFilePath();
    } else {
        result = QDir::cleanPath(path);
    }
    return QDir::toNativeSeparators(result);
}

bool Utilities::isUrl(const QString& text)
{
    // The pattern is not anchored, so a scheme in the middle of a longer text counts too. At least
    // one non-blank character must come before "://".
    static const QRegularExpression pattern(QStringLiteral("\\S+://"));
    return pattern.match(text).hasMatch();
}

QString Utilities::normalizeURL(const QString& url)
{
    if (url.isEmpty())
        return url;
    QUrl parsed(url, QUrl::TolerantMode);
    if (!parsed.isValid())
        return url.trimmed();
    // A bare root path is a trailing slash too.
    if (parsed.path() == QLatin1String("/") && !parsed.hasQuery() && !parsed.hasFragment())
        parsed.setPath(QString());
    // Spellings that differ only by a trailing slash give the same text, so the results can be
    // compared.
    return parsed.toString(QUrl::StripTrailingSlash);
}

// The size is that of the whole destination, including the terminating zero: 4 bytes hold "abc"
// but not "abcd". A text that does not fit ends the program instead of being cut. Source and
// destination must not overlap, because memcpy is used.
char* Utilities::strcpy_s(char* destination, unsigned long size, const char* source)
{
    const size_t length = std::strlen(source);
    if (length + 1 > size)
        qFatal("strcpy_s");
    std::memcpy(destination, source, length + 1);
    return destination;
}

// Here too the size is that of the whole buffer, not of the room left: appending "cd" to "ab"
// needs 5. The destination must already hold a terminated string.
char* Utilities::strcat_s(char* destination, unsigned long size, const char* source)
{
    const size_t present = std::strlen(destination);
    const size_t length = std::strlen(source);
    if (present + length + 1 > size)
        qFatal("strcat_s");
    std::memcpy(destination + present, source, length + 1);
    return destination;
}

// Decides on the IPv4 form, so an IPv6 address that cannot be converted to one gives false. With
// 172 as the first byte, a second byte of 20 is accepted and 32 is not.
bool Utilities::isPrivate(const QHostAddress& address)
{
    bool ok = false;
    const quint32 ip = address.toIPv4Address(&ok);
    if (!ok)
        return false;
    const int a = int(ip >> 24), b = int((ip >> 16) & 0xff), c = int((ip >> 8) & 0xff);
    switch (a) {
    case 10: return true;
    case 172: return b >= 16 && b <= 31;
    case 192: return b == 168;
    // In the link-local range the first and last blocks of 256 addresses are reserved, so a third
    // byte of 0 or 255 is refused.
    case 169: return b == 254 && c >= 1 && c <= 254;
    case 127: return ip == 0x7f000001u;
    default: return false;
    }
}

#if defined(Q_OS_MACOS)
bool Utilities::isApple() { return true; }
bool Utilities::isLinux() { return false; }
#elif defined(Q_OS_LINUX)
bool Utilities::isApple() { return false; }
bool Utilities::isLinux() { return true; }
#else
bool Utilities::isApple() { return false; }
bool Utilities::isLinux() { return false; }
#endif
// This constant reduces the two combined tests below to isLinux and isApple.
bool Utilities::isAtLeastVista() { return false; }
bool Utilities::isLinuxOrAtLeastVista() { return isLinux() || isAtLeastVista(); }
bool Utilities::isAppleOrAtLeastVista() { return isApple() || isAtLeastVista(); }

QString Utilities::getFirstLine(const QString& text)
{
    // A result of 0 is treated like -1: a text that begins with a line feed comes back whole, as
    // does one without any.
    const int feed = text.indexOf(QLatin1Char('\n'));
    if (feed <= 0)
        return text;
    return text.left(feed);
}

void Utilities::recursiveRemove(const QString& path)
{
    const QFileInfo info(path);
    // A link is removed itself and never followed, so nothing outside the
    // folder being removed can be reached through it.
    if (info.isSymLink()) {
        QFile::remove(path);
        return;
    }
    // This test must come after the one for links: exists() follows a link, so a link whose target
    // is gone would end here and stay on disk.
    if (!info.exists())
        return;
    if (!info.isDir()) {
        QFile::remove(path);
        return;
    }
    const QDir dir(path);
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries)
        recursiveRemove(entry.absoluteFilePath());
    dir.rmdir(path);
}

// The switch has no default, so a value without a case leaves it and reaches the return at the
// end.
QString Utilities::processErrorToTranslatedString(QProcess::ProcessError error)
{
    switch (error) {
    case QProcess::FailedToStart:
        return QObject::tr("The process failed to start. Either the invoked program is missing, or you may have insufficient permissions to invoke the program.");
    case QProcess::Crashed:
        return QObject::tr("The process crashed some time after starting successfully.");
    case QProcess::Timedout:
        return QObject::tr("The last waitFor...() function timed out...");
    case QProcess::ReadError:
        return QObject::tr("An error occurred when attempting to read from the process. For example, the process may not be running.");
    case QProcess::WriteError:
        return QObject::tr("An error occurred when attempting to write to the process. For example, the process may not be running, or it may have closed its input channel.");
    case QProcess::UnknownError:
        return QObject::tr("An unknown error occurred.");
    }
    return g_NULL_QString();
}

// SocketError has more values than the ones listed; the default returns the same g_NULL_QString()
// for them as the process version does.
QString Utilities::socketErrorToTranslatedString(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QObject::tr("The connection was refused by the peer (or timed out).");
    case QAbstractSocket::RemoteHostClosedError:
        return QObject::tr("The remote host closed the connection. Note that the client socket (i.e., this socket) will be closed after the remote close notification has been sent.");
    case QAbstractSocket::HostNotFoundError:
        return QObject::tr("The host address was not found.");
    case QAbstractSocket::SocketAccessError:
        return QObject::tr("The socket operation failed because the application lacked the required privileges.");
    case QAbstractSocket::SocketResourceError:
        return QObject::tr("The local system ran out of resources (e.g., too many sockets).");
    case QAbstractSocket::SocketTimeoutError:
        return QObject::tr("The socket operation timed out.");
    case QAbstractSocket::DatagramTooLargeError:
        return QObject::tr("The datagram was larger than the operating system's limit (which can be as low as 8192 bytes).");
    case QAbstractSocket::NetworkError:
        return QObject::tr("An error occurred with the network (e.g., the network cable was accidentally unplugged).");
    case QAbstractSocket::AddressInUseError:
        return QObject::tr("The address specified is already in use and was set to be exclusive.");
    case QAbstractSocket::SocketAddressNotAvailableError:
        return QObject::tr("The address specified does not belong to the host.");
    case QAbstractSocket::UnsupportedSocketOperationError:
        return QObject::tr("The requested socket operation is not supported by the local operating system (e.g., lack of IPv6 support).");
    case QAbstractSocket::ProxyAuthenticationRequiredError:
        return QObject::tr("The socket is using a proxy, and the proxy requires authentication.");
    case QAbstractSocket::UnknownSocketError:
        return QObject::tr("An unidentified error occurred.");
    default:
        return g_NULL_QString();
    }
}

// Made on the first call and the same for the rest of the run, but new in the next one. getFEID2
// holds a second id, independent of this one.
QString Utilities::getFEID()
{
    static const QString id = secureUuid();
    return id;
}

QString Utilities::getFEID2()
{
    static const QString id = secureUuid();
    return id;
}

// Hashes the application together with the id of this run, so equal applications get equal results
// within a run and different ones after a restart. The 32 hex digits are cut into 8-4-4-4-12, the
// layout of a UUID, but without its braces or version bits.
QString Utilities::computeAppId(const QString& application)
{
    const QString text = QStringLiteral("{%1}-%2").arg(application, getFEID2());
    const QByteArray d = QCryptographicHash::hash(text.toLatin1(), QCryptographicHash::Md5).toHex();
    return QString::fromLatin1(d.mid(0, 8) + '-' + d.mid(8, 4) + '-' + d.mid(12, 4) + '-'
                               + d.mid(16, 4) + '-' + d.mid(20, 12));
}

QString Utilities::getMacAddress(const QString& localAddress)
{
    Q_UNUSED(localAddress);
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        if (iface.flags() & QNetworkInterface::IsLoopBack)
            continue;
        if (iface.type() == QNetworkInterface::Virtual || iface.type() == QNetworkInterface::Loopback)
            continue;
        // An interface without a hardware address gives a single empty element here and is passed
        // over, as are addresses that are not six bytes long or are all zero. The first interface
        // left, in Qt's order, decides the result.
        const QStringList bytes = iface.hardwareAddress().split(QLatin1Char(':'));
        if (bytes.size() != 6 || iface.hardwareAddress() == QLatin1String("00:00:00:00:00:00"))
            continue;
        return iface.hardwareAddress().toLower();
    }
    return g_NULL_QString();
}
