/*
 * Gathers facts about the machine and turns them into one line of text. collect fills the Facts,
 * running external tools for the kernel and X11 parts and asking Qt for the rest; format only
 * builds text from them, so it can be used with facts from elsewhere. A null byte array from
 * runTool means the tool gave no result, and that null is carried through Facts so that format
 * leaves the section out.
 */
#include "exe-monitor/monitor/systeminformation.h"

#include "exe-monitor/monitor/monitor.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSysInfo>

QByteArray SystemInformation::runTool(const QString& program, const QStringList& arguments, int timeout)
{
    QProcess process;
    process.start(program, arguments, QIODevice::ReadWrite);
    QByteArray output;
    // Each wait has the full timeout to itself, so with the default of 30000 ms a call can block
    // for about a minute.
    if (process.waitForStarted(timeout) && process.waitForFinished(timeout)) {
        output = process.readAllStandardOutput();
        // A tool that ran and printed nothing still has its section.
        if (output.isNull())
            output = QByteArray("");
    }
    // After a timeout the tool may still be running; it is killed and waited for, so that the
    // QProcess is not destroyed with a live process.
    process.kill();
    process.waitForFinished(1000);
    return output;
}

QString SystemInformation::joinLines(const QByteArray& output, const QString& separator)
{
    const int end = output.indexOf('\0');
    QString text = QString::fromLocal8Bit(end < 0 ? output : output.left(end));
    static const QRegularExpression lineFeeds(QStringLiteral("\n+"));
    // A line feed at the end also becomes a separator: "a\n\nb\n" joined with "," gives "a,b,".
    text.replace(lineFeeds, separator);
    return text.simplified();
}

SystemInformation::Facts SystemInformation::collect()
{
    Facts facts;
    const QByteArray uname = runTool(QStringLiteral("uname"), {QStringLiteral("-a")});
    if (!uname.isNull())
        facts.uname = joinLines(uname, QStringLiteral(","));
    // The X11 properties are asked for only when Qt itself runs on X11, its xcb platform.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        const QByteArray xprop = runTool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-notype"),
                                                                   QStringLiteral("-len"), QStringLiteral("32")});
        if (!xprop.isNull())
            facts.x11 = joinLines(xprop, QStringLiteral(", "));
    }
    facts.osVersion = QSysInfo::productType() == QLatin1String("unknown") ? QStringLiteral(" unknown")
                                                                          : QSysInfo::prettyProductName();
    facts.wordSize = QSysInfo::WordSize;
    facts.littleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        facts.availableGeometry = screen->availableGeometry().size();
        facts.screenGeometry = screen->geometry().size();
        // The virtual siblings include the screen itself, so a single screen gives 1 and only a
        // second one makes this true.
        facts.virtualDesktop = screen->virtualSiblings().size() > 1;
    } else {
        // A default QSize is -1 x -1; without a screen the text should read 0 x 0.
        facts.availableGeometry = facts.screenGeometry = QSize(0, 0);
    }
    return facts;
}

QString SystemInformation::format(const Facts& facts)
{
    auto size = [](const QSize& s) { return QStringLiteral("%1 x %2").arg(s.width()).arg(s.height()); };
    QString text = Monitor::tr("Platform = { ");
    if (!facts.uname.isNull())
        text += Monitor::tr("\tuname = { ") + facts.uname + QStringLiteral(" } ");
    if (!facts.x11.isNull())
        text += Monitor::tr("\tX11 Info = { ") + facts.x11 + QStringLiteral(" } ");
    text += Monitor::tr("\tOS Version = { ") + facts.osVersion + QStringLiteral(" } ");
    text += Monitor::tr("\tWord Size = { ") + QString::number(facts.wordSize) + QStringLiteral(" } ");
    text += Monitor::tr("\tEndianess = { ") + (facts.littleEndian ? QStringLiteral("Little Endian }")
                                                                    : QStringLiteral("Big Endian }"));
    text += Monitor::tr("\tAvailable Geometry = { ") + size(facts.availableGeometry) + QStringLiteral(" } ");
    text += Monitor::tr("\tScreenGeometry = { ") + size(facts.screenGeometry) + QStringLiteral(" } ");
    text += Monitor::tr("\tVirtualDesktop = { ") + (facts.virtualDesktop ? QStringLiteral("true") : QStringLiteral("false"))
        + QStringLiteral(" } ");
    text += QStringLiteral(" }\n");
    return text;
}

// Nothing is cached: each call runs the tools again and blocks the caller until they end or time
// out.
QString Monitor::getSystemInformation() const
{
    return SystemInformation::format(SystemInformation::collect());
}
