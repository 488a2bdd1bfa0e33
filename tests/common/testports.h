#ifndef ZEL_TESTPORTS_H
#define ZEL_TESTPORTS_H

// Ports for the servers and programs that the tests start. A port that the
// kernel picks for a bind to 0 lies in its ephemeral range, where any test
// running beside may be given it for an outgoing connection before our
// server binds it; and two test processes could pick the same one. So the
// ports come from below the ephemeral range, and each is reserved for the
// whole run by a file named after it in one folder of the temporary folder,
// which holds the process id of its owner (a dead owner's file is taken over).

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace TestPorts {

inline int ephemeralLow()
{
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    int low = 0;
    if (range.open(QIODevice::ReadOnly))
        low = QString::fromLatin1(range.readAll()).simplified().section(QLatin1Char(' '), 0, 0).toInt();
    return low > 12000 ? low : 32768;
}

// Servers of the tests listen on 127.0.0.1 or on every address.
inline bool bindable(int port)
{
    QTcpServer server;
    return server.listen(QHostAddress::Any, quint16(port));
}

// Claims the port for this process; false when a living process has it.
inline bool claim(int port)
{
    const QString folder = QDir::temp().filePath(QStringLiteral("zel-test-ports"));
    QDir().mkpath(folder);
    const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + QString::number(port));
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd >= 0) {
            const QByteArray pid = QByteArray::number(qint64(::getpid()));
            const bool written = ::write(fd, pid.constData(), size_t(pid.size())) == pid.size();
            ::close(fd);
            return written;
        }
        QFile owner(QFile::decodeName(path));
        if (!owner.open(QIODevice::ReadOnly))
            return false;
        const qint64 pid = owner.readAll().toLongLong();
        if (pid == qint64(::getpid()))
            return false;
        // A file being written right now reads empty: not taken over.
        if (pid <= 0 || ::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            return false;
        QFile::remove(QFile::decodeName(path));
    }
    return false;
}

// A port, and the `following` ports after it, that nothing listens on and
// that no other test process of this machine has been given; 0 if none is.
inline int freePort(int following = 0)
{
    const int low = 15000;
    const int high = ephemeralLow() - 1 - following;
    const int span = high - low;
    if (span <= 0)
        return 0;
    int port = low + int(QRandomGenerator::global()->bounded(span));
    for (int tried = 0; tried < span; ++tried, port = port >= high ? low : port + 1) {
        bool free = true;
        for (int i = 0; i <= following && free; ++i)
            free = bindable(port + i);
        if (!free || !claim(port))
            continue;
        bool claimed = true;
        for (int i = 1; i <= following && claimed; ++i)
            claimed = claim(port + i);
        if (claimed)
            return port;
    }
    return 0;
}

} // namespace TestPorts

#endif
