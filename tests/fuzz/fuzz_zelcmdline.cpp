// zel's command line: the input split on NUL bytes into arguments, parsed
// with the program's own option table, then the values read as main reads
// them.
#include "tests/fuzz/common/fuzzargs.h"
#include "tests/fuzz/common/fuzzinit.h"
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/monitor/zelcommandline.h"

#include <QUrl>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInit::application(FuzzInit::AppKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzArgs args("zel", data, size);
    // A bare "--" ends the process with status 2 by design. The parser reads
    // only whole arguments and pieces of them that keep their last
    // character, so only an argument ending in "-" (beyond a lone "-") can
    // put one on its stack: such inputs are left out.
    for (int i = 1; i < args.argc(); ++i) {
        const QString argument = QString::fromLocal8Bit(args.argv()[i]);
        if (argument.size() >= 2 && argument.endsWith(QLatin1Char('-')))
            return 0;
    }

    ZelCommandLine commandLine(args.argc(), args.argv());
    if (!commandLine.parse())
        return 0;
    const ZelCommandLine::Values& v = commandLine.values();
    bool ok = false;
    v.port.toInt(&ok);
    v.authentication.toInt(&ok);
    v.logTimeOut.toInt();
    if (!v.terminalType.isNull())
        Monitor::stringToTerminalProtocol(v.terminalType.toUpper());
    Monitor::stringToListeningMode(v.listen);
    QUrl(v.zelFile, QUrl::TolerantMode).scheme();
    QUrl::fromUserInput(v.url).isValid();
    return 0;
}
