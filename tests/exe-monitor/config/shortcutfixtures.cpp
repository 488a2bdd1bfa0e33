/*
 * Builds one richly filled shortcut of each kind and compares two shortcuts field by field, so
 * that a test can save a filled one, load it back and see which fields changed. Direct and HTTP
 * shortcuts share fillAuthentication for their common part; local ones have no such part. The
 * comparison works down the same levels: common fields, authentication fields, then those of the
 * kind. A field added to a shortcut class needs a line both in the filler and in differences, or
 * its loss goes unnoticed.
 */
#include "tests/exe-monitor/config/shortcutfixtures.h"

namespace shortcutfixtures {

// Caller's list for the names of compared fields, or null when nobody asked. It is set only while
// differences runs, which spares each compare call an extra argument but rules out running two
// comparisons at once.
QStringList* s_Compared = nullptr;

// Notes the field as compared before testing it, so equal fields are listed too. Both values must
// have the same type, and it needs only operator==. Results are appended, so out keeps the order
// of the calls.
template <typename T>
void compare(QStringList& out, const char* field, const T& a, const T& b)
{
    if (s_Compared)
        s_Compared->append(QLatin1String(field));
    if (!(a == b))
        out.append(QLatin1String(field));
}

// Sets the part that direct and HTTP shortcuts have in common. Options are inverted rather than
// set to true, so each one leaves the value the constructor gave it, whichever that was.
void fillAuthentication(AuthenticatedShortcut* s)
{
    s->setIconFilePath(QStringLiteral("/icons/app.png"));
    s->setAuthenticationMode(AuthenticatedShortcut::Kerberos);
    s->setUserName(QStringLiteral("jdoe@corp"));
    // Flip every stored option.
    for (auto option : {AuthenticatedShortcut::PasswordRequired, AuthenticatedShortcut::KeepPassword,
                        AuthenticatedShortcut::AskPasswordAgain, AuthenticatedShortcut::AskPasswordAfterRestart,
                        AuthenticatedShortcut::AllowPersistentSave, AuthenticatedShortcut::ForwardKerberosTicket,
                        AuthenticatedShortcut::LoginBoxOnTop})
        s->setOption(option, !s->testOption(option));
    s->setKerberosREALM(QStringLiteral("CORP.EXAMPLE"));
    s->setCustomLoginFile(QStringLiteral("/forms/login.ui"));
}

} // namespace shortcutfixtures

// The caller owns the returned object. The values are made up, but many are picked to be hard to
// store: spaces, quotes, markup characters, line breaks and a non-ASCII letter.
DirectShortcut* ShortcutFixtures::filledDirect(const QString& name)
{
    auto* s = new DirectShortcut;
    s->setName(name);
    shortcutfixtures::fillAuthentication(s);
    s->setKeyFile(QStringLiteral("/keys/id_rsa"));
    s->setProtocol(DirectShortcut::TELNET);
    s->setEmulationType(DirectShortcut::VT400);
    s->setMustSendControlH(true);
    s->setTerminalPortUsed(true);
    s->setShowTerminal(true);
    s->setMustStartShell(true);
    s->setForwardingPasswordShared(true);
    s->setTerminalPort(2222);
    s->setForwardingMode(DirectShortcut::ForwardingAutomatic);
    // The three ports differ, with 7001 inside 7000 to 7100, so a store that swaps two of them is
    // caught.
    s->setForwardingAutoMinPort(7000);
    s->setForwardingAutoMaxPort(7100);
    s->setForwardingPort(7001);
    s->setForwardingCommand(QStringLiteral("fwd --port"));
    // The space in the path shows whether the URL survives being written as text and parsed again.
    s->setForwardingURL(QUrl(QStringLiteral("http://fwd.example/a b")));
    s->setHostName(QStringLiteral("server.example"));
    // Quotes, angle brackets and an ampersand must be escaped in markup and restored on reading.
    s->setHostCommand(QStringLiteral("fglrun \"my app\" <arg> & more"));
    s->setTerminalEncoding(QStringLiteral("ISO-8859-15"));
    // Two flags are combined here, so a store that keeps just one of them shows up as a
    // difference.
    TerminalString rule(QStringLiteral("Choice:"), TerminalString::InputBox,
                        TerminalString::SendResult | TerminalString::IgnoreRemainingStrings);
    rule.setMessage(QStringLiteral("Pick one\nof these"));
    rule.setTitle(QStringLiteral("Menu"));
    rule.setDefaultValue(QStringLiteral("1"));
    rule.setCommand(QStringLiteral("cmd"));
    rule.setTimeOut(30);
    // A lone carriage return is easily lost or turned into a line feed when text is normalised.
    rule.setStringToReturn(QStringLiteral("\r"));
    rule.setMessageLineCount(3);
    // The second rule sets nothing beyond its constructor arguments, so a list mixing full and
    // sparse entries is covered, as is the order of the rules.
    QList<TerminalString> rules = {rule, TerminalString(QStringLiteral("$ "), TerminalString::SendUserName, 0)};
    s->setTerminalStrings(rules);
    // One value holds commas and another a non-ASCII letter with markup characters, which tests
    // separators, encoding and escaping.
    s->setTerminalSettingsDiff({{QStringLiteral("ScrollbackLines"), QStringLiteral("500")},
                                {QStringLiteral("WinTitle"), QStringLiteral("Caf\u00e9 \"A&B\" <x>")},
                                {QStringLiteral("Colour0"), QStringLiteral("1,2,3")}});
    return s;
}

// The caller owns the returned object. Both proxy and certificate settings are filled, so that
// each group has something to lose in a round trip.
HTTPShortcut* ShortcutFixtures::filledHTTP(const QString& name)
{
    auto* s = new HTTPShortcut;
    s->setName(name);
    shortcutfixtures::fillAuthentication(s);
    // Port, query and the ampersand between its parameters must all come back unchanged.
    s->setUrl(QUrl(QStringLiteral("https://apps.example:8443/ua/r/sales?x=1&y=2")));
    s->setProxyType(HTTPShortcut::ProxyURL);
    s->setProxyURL(QUrl(QStringLiteral("http://proxy.example:3128")));
    s->setProxyBypass(true);
    s->setCertificateMode(HTTPShortcut::CertificateFile);
    s->setCertificateFile(QStringLiteral("/certs/me.pem"));
    s->setCertificateKeyFile(QStringLiteral("/certs/me.key"));
    return s;
}

// The caller owns the returned object. Only the icon path is set from the common part, as a local
// shortcut is not an AuthenticatedShortcut.
LocalShortcut* ShortcutFixtures::filledLocal(const QString& name)
{
    auto* s = new LocalShortcut;
    s->setName(name);
    s->setIconFilePath(QStringLiteral("/icons/local.png"));
    s->setExecutable(QStringLiteral("/opt/app/bin/run app"));
    s->setWorkingDirectory(QStringLiteral("/opt/app"));
    s->setParameters(QStringLiteral("-d \"a b\" --flag"));
    return s;
}

// An empty result means that no compared field differs. Names are added to *compared without
// clearing it, so a list reused over several calls accumulates. Two local shortcuts add six names:
// three common ones and three of their own.
QStringList ShortcutFixtures::differences(const Shortcut& a, const Shortcut& b, QStringList* compared)
{
    using shortcutfixtures::compare;
    using shortcutfixtures::s_Compared;
    s_Compared = compared;
    QStringList out;
    compare(out, "type", a.getType(), b.getType());
    compare(out, "name", a.getName(), b.getName());
    compare(out, "iconFilePath", a.getIconFilePath(), b.getIconFilePath());
    // The casts below rely on both objects being of the same kind, so a mismatch ends here. For
    // example, filledDirect and filledLocal with the same name give "type" and "iconFilePath" and
    // nothing more.
    if (a.getType() != b.getType()) {
        s_Compared = nullptr;
        return out;
    }
    // Any kind other than Local is cast to AuthenticatedShortcut, so a new kind without that base
    // must be excluded here.
    if (a.getType() != Shortcut::Local) {
        const auto& x = static_cast<const AuthenticatedShortcut&>(a);
        const auto& y = static_cast<const AuthenticatedShortcut&>(b);
        compare(out, "authenticationMode", x.getAuthenticationMode(), y.getAuthenticationMode());
        compare(out, "userName", x.getUserName(), y.getUserName());
        compare(out, "passwordRequired", x.passwordRequired(), y.passwordRequired());
        compare(out, "keepPassword", x.keepPassword(), y.keepPassword());
        compare(out, "askPasswordAgain", x.askPasswordAgain(), y.askPasswordAgain());
        compare(out, "askPasswordAfterRestart", x.askPasswordAfterRestart(), y.askPasswordAfterRestart());
        compare(out, "allowPersistentSave", x.allowPersistentSave(), y.allowPersistentSave());
        compare(out, "loginBoxOnTop", x.loginBoxOnTop(), y.loginBoxOnTop());
        compare(out, "kerberosREALM", x.getKerberosREALM(), y.getKerberosREALM());
        compare(out, "customLoginFile", x.getCustomLoginFile(), y.getCustomLoginFile());
    }
    if (a.getType() == Shortcut::Direct) {
        const auto& x = static_cast<const DirectShortcut&>(a);
        const auto& y = static_cast<const DirectShortcut&>(b);
        // Compared for direct shortcuts only, although fillAuthentication flips this option on
        // HTTP ones as well.
        compare(out, "forwardKerberosTicket", x.forwardKerberosTicket(), y.forwardKerberosTicket());
        compare(out, "keyFile", x.getKeyFile(), y.getKeyFile());
        compare(out, "protocol", x.getProtocol(), y.getProtocol());
        compare(out, "emulationType", x.getEmulationType(), y.getEmulationType());
        compare(out, "mustSendControlH", x.mustSendControlH(), y.mustSendControlH());
        compare(out, "isTerminalPortUsed", x.isTerminalPortUsed(), y.isTerminalPortUsed());
        compare(out, "showTerminal", x.showTerminal(), y.showTerminal());
        compare(out, "mustStartShell", x.mustStartShell(), y.mustStartShell());
        compare(out, "forwardingPasswordShared", x.isForwardingPasswordShared(), y.isForwardingPasswordShared());
        compare(out, "terminalPort", x.getTerminalPort(), y.getTerminalPort());
        compare(out, "forwardingMode", x.getForwardingMode(), y.getForwardingMode());
        compare(out, "forwardingAutoMinPort", x.getForwardingAutoMinPort(), y.getForwardingAutoMinPort());
        compare(out, "forwardingAutoMaxPort", x.getForwardingAutoMaxPort(), y.getForwardingAutoMaxPort());
        compare(out, "forwardingPort", x.getForwardingPort(), y.getForwardingPort());
        compare(out, "forwardingCommand", x.getForwardingCommand(), y.getForwardingCommand());
        compare(out, "forwardingURL", x.getForwardingURL(), y.getForwardingURL());
        compare(out, "hostName", x.getHostName(), y.getHostName());
        compare(out, "hostCommand", x.getHostCommand(), y.getHostCommand());
        compare(out, "terminalEncoding", x.getTerminalEncoding(), y.getTerminalEncoding());
        compare(out, "TerminalStrings", x.getTerminalStrings(), y.getTerminalStrings());
        compare(out, "TerminalSettings", x.getTerminalSettingsDiff(), y.getTerminalSettingsDiff());
    } else if (a.getType() == Shortcut::HTTP) {
        const auto& x = static_cast<const HTTPShortcut&>(a);
        const auto& y = static_cast<const HTTPShortcut&>(b);
        compare(out, "url", x.getUrl(), y.getUrl());
        compare(out, "proxyType", x.getProxyType(), y.getProxyType());
        compare(out, "proxyURL", x.getProxyURL(), y.getProxyURL());
        compare(out, "proxyBypass", x.isProxyBypass(), y.isProxyBypass());
        // The label stands for the mode and does not follow the getter's name; callers matching on
        // names must use "certificate".
        compare(out, "certificate", x.getCertificateMode(), y.getCertificateMode());
        compare(out, "certificateFile", x.getCertificateFile(), y.getCertificateFile());
        compare(out, "certificateKeyFile", x.getCertificateKeyFile(), y.getCertificateKeyFile());
    } else {
        // Reached for any type that is neither Direct nor HTTP, so a new kind needs its own branch
        // before this cast.
        const auto& x = static_cast<const LocalShortcut&>(a);
        const auto& y = static_cast<const LocalShortcut&>(b);
        compare(out, "executable", x.getExecutable(), y.getExecutable());
        compare(out, "workingDirectory", x.getWorkingDirectory(), y.getWorkingDirectory());
        compare(out, "parameters", x.getParameters(), y.getParameters());
    }
    // The list belongs to the caller and may be gone after the return, so no pointer to it is
    // kept.
    s_Compared = nullptr;
    return out;
}
