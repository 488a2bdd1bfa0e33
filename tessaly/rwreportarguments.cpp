/*
 * Turns the command line into a state and a map of options. The constructor walks the arguments
 * once and stops at the first that asks for help or the version or that it cannot use. Options
 * read before that stay in the map, and only the state Run says that all arguments were taken, so
 * the state has to be looked at before the options.
 */
#include "tessaly/rwreportarguments.h"

#include <QDebug>
#include <QDir>

namespace {
struct ValueOption {
    const char* shortName;
    const char* longName;
    RWReportArguments::RWReportOption key;
};
const ValueOption valueOptions[] = {
    {"-l", "--listen", RWReportArguments::Listen},
    {"-f", "--file", RWReportArguments::File},
    {"-i", "--imagesFromFile", RWReportArguments::ImagesFromFile},
};
// These take no argument of their own: addOption stores a mark instead.
const ValueOption flagOptions[] = {
    {"-c", "--commandInterpreter", RWReportArguments::CommandInterpreter},
    {"-C", "--commandInterpreterNG", RWReportArguments::CommandInterpreterNG},
    {"-r", "--allowRemoteConnections", RWReportArguments::AllowRemoteConnections},
    {"-s", "--silent", RWReportArguments::Silent},
    {"-w", "--webkit", RWReportArguments::Webkit},
};

bool matches(const QString& arg, const ValueOption& o)
{
    return arg == QLatin1String(o.shortName) || arg == QLatin1String(o.longName);
}
}

RWReportArguments::RWReportArguments(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            m_state = Help;
            return;
        }
        if (arg == QLatin1String("-V") || arg == QLatin1String("--version")) {
            m_state = Version;
            return;
        }
        bool known = false;
        for (const ValueOption& o : valueOptions) {
            if (!matches(arg, o))
                continue;
            // A value option as the last argument has nothing to take.
            if (i + 1 >= argc) {
                m_state = BadUsage;
                return;
            }
            // The increment consumes the value, so the loop does not read it as an option. Given
            // twice, as in "-l 80 -l 81", the later value replaces the earlier.
            m_options.insert(o.key, QString::fromLocal8Bit(argv[++i]));
            known = true;
            break;
        }
        if (known)
            continue;
        for (const ValueOption& o : flagOptions) {
            if (matches(arg, o)) {
                addOption(o.key);
                known = true;
                break;
            }
        }
        if (known)
            continue;
        // An unknown "-x" leads to Help, a bare "report.svg" or an empty argument to BadUsage.
        m_state = arg.startsWith(QLatin1Char('-')) ? Help : BadUsage;
        return;
    }
}

void RWReportArguments::addOption(RWReportOption option)
{
    // The text only makes hasOption true; getOption returns "1" for a flag.
    m_options.insert(option, QStringLiteral("1"));
}

void RWReportArguments::usage(const char* argv0)
{
    QByteArray program(argv0 ? argv0 : "");
    // Keeps the part after the last separator: "/opt/bin/tessaly" gives "tessaly", and a name
    // without one stays whole. A null argv0 has become an empty name.
    const int slash = program.lastIndexOf(QDir::separator().toLatin1());
    if (slash >= 0)
        program = program.mid(slash + 1);
    qCritical() << "Usage: " << program.constData() << " [options]"
                << "\n-V, --version                : Display version information"
                << "\n-h, --help                   : Display this help information"
                << "\n-f, --file FILE              : Open from SVG file"
                << "\n-l, --listen PORT            : Listen for reports on the specified port"
                << "\n-r, --allowRemoteConnections : In combination with -l or --listen: Accept remote connections"
                << "\n-s, --silent                 : Silent mode"
                << "\n-w, --webkit                 : Use Webkit to render document instead of standard engine"
                << "\n-i, --imagesFromFile         : Open from SVG file and produce an image for each contained page"
                << "\n-c, --commandInterpreter     : Start command interpreter"
                << "\n-C, --commandInterpreterNG   : Start command interpreter without GUI"
                << ""; // Qt drops the last blank: keep the one after the -C line
}
