/*
 * Moves a configuration store to and from session text through in-memory buffers, and picks lines,
 * key numbers and values out of either form. load and save are the two halves of a round trip, and
 * baseSessionText runs an empty session through both before it edits the lines that come out.
 * describe reads one key straight from a store, so a test can compare stores without going through
 * the text.
 */
#include "tests/terminalconf/settingstext.h"

#include "terminalconf/memory.h"
#include "terminalconf/settings.h"

#include <QBuffer>
#include <QList>

namespace SettingsText {

Conf* load(const QByteArray& session)
{
    QBuffer buffer;
    buffer.setData(session);
    buffer.open(QIODevice::ReadOnly);
    settings_r* handle = open_settings_r(&buffer);
    Conf* conf = conf_new();
    load_open_settings(handle, conf);
    // The handle was opened on the local buffer, so it is closed before the buffer goes out of
    // scope.
    close_settings_r(handle);
    return conf;
}

QByteArray save(Conf* conf)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    settings_w* handle = open_settings_w(&buffer);
    save_open_settings(handle, conf);
    close_settings_w(handle);
    // Taken after the close, so that whatever closing the handle still writes is part of the
    // result.
    return buffer.data();
}

QByteArray line(const QByteArray& saved, const QByteArray& key)
{
    // The '=' is part of the match, so asking for "Font" does not find "FontName=...". The first
    // match wins.
    for (const QByteArray& l : saved.split('\n')) {
        if (l.startsWith(key + '='))
            return l;
    }
    return QByteArray();
}

int keyNumber(const QByteArray& name)
{
    for (int key = 0; key < N_CONFIG_OPTIONS; key++) {
        if (name == conf_key_name(key))
            return key;
    }
    return -1;
}

QByteArray describe(Conf* conf, int key)
{
    switch (key) {
    case CONF_KEX:
    case CONF_Cipher:
    case CONF_GSSLibs:
    case CONF_Colour:
    case CONF_Wordness: {
        QList<QByteArray> items;
        // Subkeys are read from 0 up to the first gap: entries 0, 1 and 3 would give two items.
        for (int i = 0; conf_has_int_int(conf, key, i); i++)
            items.append(QByteArray::number(conf_get_int_int(conf, key, i)));
        return items.join(',');
    }
    case CONF_TerminalModes:
    case CONF_Environment:
    case CONF_PortForwardings: {
        QList<QByteArray> items;
        char* sub = nullptr;
        // A null subkey starts the walk. The call then writes the found subkey to sub, which the
        // next round passes in to get the one after it.
        for (char* v = conf_get_str_strs(conf, key, nullptr, &sub); v; v = conf_get_str_strs(conf, key, sub, &sub))
            items.append(QByteArray(sub) + '=' + QByteArray(v));
        return items.join(';');
    }
    case CONF_Font:
    case CONF_BoldFont:
    case CONF_WideFont:
    case CONF_WideBoldFont:
        return conf_get_fontspec(conf, key)->name;
    case CONF_PublicKeyFile:
    case CONF_GSSCustom:
    case CONF_BellWaveFile:
    case CONF_LogFileName:
    case CONF_X11AuthFile:
        return conf_get_filename(conf, key)->path;
    default:
        break;
    }
    // A key in neither the switch nor this table is read as an int. A string key left out here
    // would stop the program in conf_get_int.
    static const int strings[] = {
        CONF_HostName, CONF_LogHost, CONF_ProxyExcludeList, CONF_ProxyHost, CONF_ProxyUsername, CONF_ProxyPassword,
        CONF_ProxyTelnetCommand, CONF_RemoteCommand, CONF_RemoteCommand2, CONF_RekeyBytes, CONF_ReservedStr44,
        CONF_TerminalType, CONF_TerminalSpeed, CONF_UserName, CONF_LocalUserName, CONF_SerialLine, CONF_WinTitle,
        CONF_Answerback, CONF_Printer, CONF_LineCodePage, CONF_X11Display, CONF_WindowClass,
    };
    for (int s : strings) {
        if (s == key)
            return conf_get_str(conf, key);
    }
    return QByteArray::number(conf_get_int(conf, key));
}

QByteArray baseSessionText()
{
    static const QList<QByteArray> absent = {
        "UserNameFromEnvironment", "SshBanner", "GSSLibs", "GSSCustom", "LogHost", "CRImpliesLF",
        "X11AuthFile", "BugIgnore2", "BugMaxPkt2", "BugWinadj", "WindowClass",
    };
    QByteArray modes;
    for (int i = 0; i < n_ttymodes; i++)
        modes += QByteArray(ttymodes[i]) + "=A,";
    // These replace the values of lines that the save wrote. A key that the save did not write is
    // not added.
    const QList<QPair<QByteArray, QByteArray>> changed = {
        {"CloseOnExit", "1"},
        {"WarnOnClose", "0"},
        {"LinuxFunctionKeys", "1"},
        {"ScrollbackLines", "200"},
        {"FontName", "Courier New"},
        {"BoldAsColour", "1"},
        {"LineCodePage", "Use font encoding"},
        {"KEX", "dh-gex-sha1,dh-group14-sha1,dh-group1-sha1,WARN"},
        {"TerminalModes", modes},
    };
    Conf* conf = load(QByteArray());
    const QByteArray saved = save(conf);
    conf_free(conf);
    QByteArray out;
    for (const QByteArray& l : saved.split('\n')) {
        if (l.isEmpty())
            continue;
        // The key ends at the first '=', so a value with more of them, such as the terminal modes,
        // does not disturb it.
        const QByteArray key = l.left(l.indexOf('='));
        if (absent.contains(key))
            continue;
        QByteArray text = l;
        for (const auto& change : changed) {
            if (change.first == key)
                text = key + '=' + change.second;
        }
        out += text + '\n';
    }
    return out;
}

QString pairValue(const KvlttyConfig::Differences& pairs, const QString& key)
{
    // When a key occurs twice, the first pair counts.
    for (const auto& pair : pairs)
        if (pair.first == key)
            return pair.second;
    return QString();
}

}
