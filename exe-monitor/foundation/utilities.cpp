/*
 * Product constants are returned as literals, and the debug and ping settings are read from an
 * environment snapshot, converted once and kept in function statics. Changing a variable while the
 * program runs therefore has no effect on them.
 */
#include "exe-monitor/foundation/utilities.h"

#include <QProcessEnvironment>

QString Utilities::getFE_EXECUTABLE() { return QStringLiteral("ZEL"); }
QString Utilities::getFE_NAME() { return QStringLiteral("Solmar Desktop Client"); }
QString Utilities::getFE_VERSION() { return QStringLiteral("2.50.24"); }
QString Utilities::getFE_BUILD() { return QStringLiteral("5028.120"); }
QString Utilities::getFE_VANTOR() { return QStringLiteral("Vantor"); }
int Utilities::getFE_CONFIG_VERSION() { return 2; }
int Utilities::getFE_PROTOCOL_VERSION() { return 102; }
int Utilities::getFE_INTERFACE_VERSION() { return 110; }

QString Utilities::getFE_VERSIONBUILD()
{
    // Gives "2.50.24-5028.120" with the values above.
    return QStringLiteral("%1-%2").arg(getFE_VERSION(), getFE_BUILD());
}

QString Utilities::getPortTarget()
{
    QString target = QStringLiteral("__m64x107");
    // Strips the leading underscores one by one, which leaves "m64x107".
    while (target.startsWith(QLatin1Char('_')))
        target = target.mid(1);
    return target;
}

QString Utilities::getEnv(const QString& name)
{
    // Initialized once, even when several threads make the first call together.
    static const QProcessEnvironment snapshot = QProcessEnvironment::systemEnvironment();
    // value() cannot tell an unset variable from an empty one.
    if (!snapshot.contains(name))
        return QString();
    const QString value = snapshot.value(name);
    return value.isNull() ? QStringLiteral("") : value;
}

bool Utilities::debugConnectionCheck()
{
    // An unset variable or text that is no number converts to 0, which means off.
    static const bool on = getEnv(QStringLiteral("ZEL_CONNECTIONDEBUG")).toInt(nullptr, 10) > 0;
    return on;
}

int Utilities::debugHttp()
{
    static const int level = getEnv(QStringLiteral("ZEL_HTTPDEBUG")).toInt(nullptr, 10);
    return level;
}

int Utilities::threadPingValue()
{
    // Plain statics without a lock, hence the GUI thread only. The variable is in seconds: "15"
    // gives 15000, while unset or non-numeric text keeps 10000.
    static int value = 10000;
    static bool first = true;
    if (first) {
        first = false;
        bool ok = false;
        const int seconds = getEnv(QStringLiteral("ZEL_THREADPINGVALUE")).toInt(&ok, 10);
        if (ok)
            value = seconds * 1000;
    }
    return value;
}

QString Utilities::pointerToString(const void* p)
{
    const qint64 address = static_cast<qint64>(reinterpret_cast<quintptr>(p));
    // The width is a minimum: 0x1a2b becomes four blanks and "1A2B", and longer addresses are not
    // cut.
    return QStringLiteral("%1").arg(address, 8, 16, QLatin1Char(' ')).toUpper();
}
