/*
 * Registers the program's option table on an FGetOpt and binds each entry to a field of one Values
 * structure. The constructor only registers, so the fields keep their defaults until parse() runs,
 * and values() is worth reading after that. Switches write to bool fields and options to strings,
 * which leaves converting and range-checking numbers such as the port to the caller.
 */
#include "exe-monitor/monitor/zelcommandline.h"

ZelCommandLine::ZelCommandLine(int argc, char** argv)
    : m_GetOpt(argc, argv)
{
    // The table is given addresses inside m_Values and writes through them later, in parse(). The
    // structure must therefore stay in place as long as m_GetOpt lives, and a copied object would
    // still fill the values of the first one.
    Values& v = m_Values;
    FGetOpt& o = m_GetOpt;
    o.addSwitch('V', QStringLiteral("version"), &v.help);
    o.addSwitch('h', QStringLiteral("help"), &v.help);
    o.addOption('p', QStringLiteral("port"), &v.port);
    o.addSwitch('q', QStringLiteral("strictPort"), &v.strict);
    o.addSwitch('n', QStringLiteral("new"), &v.newInstance);
    o.addSwitch('M', QStringLiteral("Minimized"), &v.minimized);
    o.addSwitch('a', QStringLiteral("admin"), &v.admin);
    o.addSwitch('D', QStringLiteral("Debug"), &v.debug);
    o.addSwitch('X', QStringLiteral("Close"), &v.closeAfter);
    o.addSwitch('X', QStringLiteral("close"), &v.closeAfter);
    o.addOption('S', QStringLiteral("Start"), &v.shortcutName);
    o.addSwitch('s', QStringLiteral("startDirect"), &v.startDirect);
    o.addOption('T', QStringLiteral("Type"), &v.terminalType);
    o.addOption('H', QStringLiteral("Host"), &v.host);
    o.addOption('U', QStringLiteral("User"), &v.user);
    o.addOption('C', QStringLiteral("Cmd"), &v.command);
    o.addOption('P', QStringLiteral("Password"), &v.password);
    o.addSwitch('w', QStringLiteral("ShowTerminal"), &v.showTerminal);
    o.addSwitch('K', QStringLiteral("KeepPassword"), &v.keepPassword);
    o.addSwitch('e', QStringLiteral("AllowPersistentSave"), &v.persistentSave);
    o.addSwitch('f', QStringLiteral("ShowFirstLogin"), &v.showFirstLogin);
    o.addOption('l', QStringLiteral("logplay"), &v.logPlay);
    o.addOption('L', QStringLiteral("logdir"), &v.logDir);
    o.addOptionalOption('r', QStringLiteral("logrec"), &v.logRec, QStringLiteral("-1"));
    o.addOption('t', QStringLiteral("logtimeout"), &v.logTimeOut);
    o.addOption('A', QStringLiteral("Authentication"), &v.authentication);
    o.addOption('k', QStringLiteral("PuttyKey"), &v.keyFile);
    o.addSwitch('i', QStringLiteral("ignoreSettings"), &v.ignoreSettings);
    o.addOption('c', QStringLiteral("config"), &v.configuration);
    o.addSwitch('E', QStringLiteral("preventErrorBox"), &v.preventErrorBox);
    o.addOption('g', QStringLiteral("zelfile"), &v.zelFile);
    o.addOption('u', QStringLiteral("url"), &v.url);
    o.addOptionalOption(QStringLiteral("listen"), &v.listen, QStringLiteral("AUTO"));
    o.addSwitch('m', QStringLiteral("small"), &v.small);
    // A bare argument lands in the same field as the zelfile option, so the caller reads one field
    // whichever form was used.
    o.addOptionalArgument(QStringLiteral("zelfile"), &v.zelFile);
}
