// @-variables and environment references of shortcut texts.

#include "exe-monitor/monitor/monitor.h"

#include "exe-monitor/foundation/utilities.h"

#include <QHostInfo>
#include <QMutexLocker>

QString Monitor::mapAtVariables(const QString& text, int port, const QString& userName, const QString& ipAddress,
                                bool automaticPort)
{
    // Held until the return value is complete, so mapEnvironmentVariables also runs under this
    // lock.
    QMutexLocker lock(&m_AtVariablesMutex);
    // User and host name are looked up on the first call and kept for the life of the process.
    static const QString localUser = Utilities::getLocalUserName();
    static const QString localHost = [] {
        const QString name = QHostInfo::localHostName();
        return name.isEmpty() ? QStringLiteral("localhost") : name;
    }();
    if (port < 1)
        port = m_Port;
    const QString ip = ipAddress.isEmpty() ? QStringLiteral("127.0.0.1") : ipAddress;
    // Uses the port after the fallback above: 6401 gives "1". With an automatic port a placeholder
    // goes in instead, while @PORT below still gets the number.
    const QString display = automaticPort ? QStringLiteral("[_KVL_ZEL_REAL_PORT_]") : QString::number(port - 6400);
    const QString feid = Utilities::getFEID();
    const QString feid2 = Utilities::getFEID2();
    // All four values go in with a single arg() call, so a percent sign in one of them is not
    // taken for a later marker.
    auto fill = [&](const char* pattern) {
        return QString::fromLatin1(pattern).arg(ip, display, feid, feid2);
    };

    QString result = text;
    // Longer names must go before their prefixes: replacing @KVL first would turn "@KVLNT2" into
    // the @KVL text followed by a stray "NT2". The same holds for @FEID2 and @FEID.
    result.replace(QLatin1String("@KVLNT2"),
                   fill("set KVLSERVER=%1:%2 && set KVLGUI=1 && set _KVLFEID=%3 && set _KVLFEID2=%4"));
    result.replace(QLatin1String("@KVLNT"),
                   fill("set \"KVLSERVER=%1:%2\" && set \"KVLGUI=1\" && set \"_KVLFEID=%3\" && set \"_KVLFEID2=%4\""));
    result.replace(QLatin1String("@KVLCSH"),
                   fill("setenv KVLSERVER \"%1:%2\"; setenv KVLGUI 1; setenv _KVLFEID \"%3\"; setenv _KVLFEID2 \"%4\""));
    result.replace(QLatin1String("@KVLKSH"),
                   fill("KVLSERVER=\"%1:%2\"; export KVLSERVER; KVLGUI=1; export KVLGUI; _KVLFEID=\"%3\"; "
                        "export _KVLFEID; _KVLFEID2=\"%4\"; export _KVLFEID2"));
    result.replace(QLatin1String("@SRVNUM"), display);
    result.replace(QLatin1String("@KVL"),
                   fill("KVLSERVER=%1:%2; export KVLSERVER; KVLGUI=1; export KVLGUI; _KVLFEID=%3; export _KVLFEID; "
                        "_KVLFEID2=%4; export _KVLFEID2"));
    result.replace(QLatin1String("@PORT"), QString::number(port));
    result.replace(QLatin1String("@LUSR"), localUser.toLower());
    result.replace(QLatin1String("@USR"), localUser);
    // A user name that itself contains @USER is unresolved, so the local user takes its place.
    result.replace(QLatin1String("@USER"),
                   userName.isEmpty() || userName.contains(QLatin1String("@USER")) ? localUser : userName);
    result.replace(QLatin1String("@IP"), ip);
    result.replace(QLatin1String("@COMPUTER"), localHost);
    result.replace(QLatin1String("@E_SRV"), QLatin1String("export KVLSERVER"));
    result.replace(QLatin1String("@4GLSRVVER"), Utilities::getFE_VERSIONBUILD());
    result.replace(QLatin1String("@FEID2"), feid2);
    result.replace(QLatin1String("@FEID"), feid);
    // Runs last, so a $(NAME) brought in by a substituted value, such as the user name, is
    // expanded too.
    return mapEnvironmentVariables(result);
}

// Collects the references with their values first and replaces them afterwards. A reference whose
// variable is unset or empty stays in the text as written, and so does one without a closing
// parenthesis.
QString Monitor::mapEnvironmentVariables(const QString& text)
{
    static const QString open = QStringLiteral("$(");
    static const QString close = QStringLiteral(")");
    QMap<QString, QString> found; // reference -> value
    int s = text.indexOf(open);
    while (s >= 0) {
        const int e = text.indexOf(close, s + 2);
        if (e < 0)
            break;
        QString reference = text.mid(s, e - s + 1);
        if (!found.contains(reference)) {
            // The name is the reference without "$(" and ")": "$(TEMP)" has 7 characters, so
            // mid(2, 4) gives "TEMP".
            const QString value = Utilities::getEnv(reference.mid(2, reference.size() - 3));
            if (!value.isEmpty()) {
                found.insert(reference, value);
            } else {
                // Names may hold a pair of parentheses themselves, such as
                // ones that end in "(x86)".
                const int next = text.indexOf(open, s + 2);
                // Takes the last ")" before the next reference, or in the whole text if none
                // follows. In "$(A(x86))/b" the first try ends at index 7 and looks up "A(x86";
                // the wide one ends at 8 and looks up "A(x86)". Stopping at the next "$(" keeps
                // two references from being merged.
                const int wideEnd = next < 0 ? text.lastIndexOf(close) : text.lastIndexOf(close, next);
                if (wideEnd > e) {
                    reference = text.mid(s, wideEnd - s + 1);
                    if (!found.contains(reference)) {
                        const QString wide = Utilities::getEnv(reference.mid(2, reference.size() - 3));
                        if (!wide.isEmpty())
                            found.insert(reference, wide);
                    }
                }
            }
        }
        s = text.indexOf(open, e + 1);
    }
    // Only the original text was scanned, so a reference that occurs solely inside a value is not
    // looked up.
    QString result = text;
    // Longer references first, so that a widened one is not cut by its prefix.
    QStringList references = found.keys();
    std::sort(references.begin(), references.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& reference : qAsConst(references))
        result.replace(reference, found.value(reference));
    return result;
}
