#ifndef ZEL_ZELCOMMANDLINE_H
#define ZEL_ZELCOMMANDLINE_H

#include "exe-monitor/monitor/fgetopt.h"

#include <QString>

// The command line of zel: the option table of the program registered on an
// FGetOpt, and the values it parses into. What the values mean (ports, levels,
// the zel file) is main's to decide.
class ZelCommandLine {
public:
    struct Values {
        bool help = false, strict = false, newInstance = false, minimized = false, admin = false, debug = false;
        bool closeAfter = false, startDirect = false, showTerminal = false, keepPassword = false;
        bool persistentSave = false, showFirstLogin = false, ignoreSettings = false, preventErrorBox = false;
        bool small = false;
        QString port, shortcutName, terminalType, host, user, command, password, logPlay, logDir, logRec, logTimeOut;
        QString authentication, keyFile, configuration, zelFile, url, listen;
    };

    ZelCommandLine(int argc, char** argv);
    ZelCommandLine(const ZelCommandLine&) = delete;
    ZelCommandLine& operator=(const ZelCommandLine&) = delete;

    // False for an unknown option, a missing value or a second bare argument;
    // a bare "--" ends the process with status 2 (FGetOpt).
    bool parse() { return m_GetOpt.parse(false); }
    const Values& values() const { return m_Values; }

private:
    Values m_Values;
    FGetOpt m_GetOpt;
};

#endif
