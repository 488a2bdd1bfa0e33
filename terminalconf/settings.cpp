#include "terminalconf/settings.h"

#include "terminalconf/memory.h"

#include <QByteArray>
#include <QList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

const Backend backends[] = {
    {"ssh", PROT_SSH, 22}, {"telnet", PROT_TELNET, 23}, {"rlogin", PROT_RLOGIN, 513},
    {"raw", PROT_RAW, 0}, {"serial", PROT_SERIAL, 0},
};
const int n_backends = int(sizeof(backends) / sizeof(backends[0]));

const keyvalwhere ciphernames[] = {
    {"aes", 3, -1, -1}, {"blowfish", 2, -1, -1}, {"3des", 1, -1, -1},
    {"WARN", 0, -1, -1}, {"arcfour", 5, -1, -1}, {"des", 4, -1, -1},
};
const int n_ciphernames = int(sizeof(ciphernames) / sizeof(ciphernames[0]));

const keyvalwhere kexnames[] = {
    {"dh-gex-sha1", 3, -1, -1}, {"dh-group14-sha1", 2, -1, -1}, {"dh-group1-sha1", 1, -1, -1},
    {"rsa", 4, 0, -1}, {"WARN", 0, -1, -1},
};
const int n_kexnames = int(sizeof(kexnames) / sizeof(kexnames[0]));

const char* const ttymodes[] = {
    "INTR", "QUIT", "ERASE", "KILL", "EOF", "EOL", "EOL2", "START", "STOP", "SUSP", "DSUSP",
    "REPRINT", "WERASE", "LNEXT", "FLUSH", "SWTCH", "STATUS", "DISCARD", "IGNPAR", "PARMRK", "INPCK",
    "ISTRIP", "INLCR", "IGNCR", "ICRNL", "IUCLC", "IXON", "IXANY", "IXOFF", "IMAXBEL", "ISIG",
    "ICANON", "XCASE", "ECHO", "ECHOE", "ECHOK", "ECHONL", "NOFLSH", "TOSTOP", "IEXTEN", "ECHOCTL",
    "ECHOKE", "PENDIN", "OPOST", "OLCUC", "ONLCR", "OCRNL", "ONOCR", "ONLRET", "CS7", "CS8",
    "PARENB", "PARODD",
};
const int n_ttymodes = int(sizeof(ttymodes) / sizeof(ttymodes[0]));

namespace {

const char* const defaultColours[22] = {
    "187,187,187", "255,255,255", "0,0,0", "85,85,85", "0,0,0", "0,255,0", "0,0,0", "85,85,85",
    "187,0,0", "255,85,85", "0,187,0", "85,255,85", "187,187,0", "255,255,85", "0,0,187", "85,85,255",
    "187,0,187", "255,85,255", "0,187,187", "85,255,255", "187,187,187", "255,255,255",
};

int defaultWordness(int code)
{
    static const char row32[] = "01211111111112222222222222111111";
    if (code < 32)
        return 0;
    if (code < 64)
        return row32[code - 32] - '0';
    if (code < 128) {
        const int first = code < 96 ? 65 : 97;
        const int lastPunct = code < 96 ? 95 : -1; // '_' is part of a word
        if (code >= first && code < first + 26)
            return 2;
        return code == lastPunct ? 2 : 1;
    }
    if (code < 192)
        return 1;
    return code == 215 || code == 247 ? 1 : 2;
}

// Plain values.

void write_int(settings_w* h, Conf* conf, int key)
{
    write_setting_i(h, conf_key_name(key), conf_get_int(conf, key));
}

void write_str(settings_w* h, Conf* conf, int key)
{
    write_setting_s(h, conf_key_name(key), conf_get_str(conf, key));
}

void write_file(settings_w* h, Conf* conf, int key)
{
    write_setting_filename(h, conf_key_name(key), conf_get_filename(conf, key));
}

void write_font(settings_w* h, Conf* conf, int key)
{
    write_setting_fontspec(h, conf_key_name(key), conf_get_fontspec(conf, key));
}

void read_int(settings_r* h, Conf* conf, int key, int def)
{
    const char* name = conf_key_name(key);
    conf_set_int(conf, key, read_setting_i(h, name, platform_default_i(name, def)));
}

void read_str(settings_r* h, Conf* conf, int key, const char* def)
{
    const char* name = conf_key_name(key);
    char* value = read_setting_s(h, name);
    if (!value)
        value = platform_default_s(name);
    conf_set_str(conf, key, value ? value : def);
    sfree(value);
}

void read_file(settings_r* h, Conf* conf, int key)
{
    const char* name = conf_key_name(key);
    Filename* value = read_setting_filename(h, name);
    if (!value)
        value = platform_default_filename(name);
    conf_set_filename(conf, key, value);
    filename_free(value);
}

void read_font(settings_r* h, Conf* conf, int key)
{
    const char* name = conf_key_name(key);
    FontSpec* value = read_setting_fontspec(h, name);
    if (!value)
        value = platform_default_fontspec(name);
    conf_set_fontspec(conf, key, value);
    fontspec_free(value);
}

// Maps: "sub=value,sub=value" with "=", "," and "\" escaped by "\".

bool isDynamicForwarding(const char* subkey, char letter)
{
    const char* p = subkey;
    if (*p == '4' || *p == '6')
        p++;
    return *p == letter;
}

void appendEscaped(QByteArray& out, const char* text)
{
    for (const char* p = text; *p; p++) {
        if (*p == '=' || *p == ',' || *p == '\\')
            out += '\\';
        out += *p;
    }
}

void wmap(settings_w* h, const char* name, Conf* conf, int key, bool forwardings)
{
    QByteArray out;
    char* subkey = nullptr;
    for (char* value = conf_get_str_strs(conf, key, nullptr, &subkey); value;
         value = conf_get_str_strs(conf, key, subkey, &subkey)) {
        if (!out.isEmpty())
            out += ',';
        if (forwardings && std::strcmp(value, "D") == 0 && isDynamicForwarding(subkey, 'L')) {
            QByteArray dynamic(subkey);
            dynamic[int(std::strchr(subkey, 'L') - subkey)] = 'D';
            appendEscaped(out, dynamic.constData());
            out += '=';
        } else {
            appendEscaped(out, subkey);
            out += '=';
            appendEscaped(out, value);
        }
    }
    write_setting_s(h, name, out.constData());
}

void setMapItem(Conf* conf, int key, QByteArray subkey, const QByteArray& value, bool forwardings)
{
    if (forwardings && isDynamicForwarding(subkey.constData(), 'D')) {
        subkey[subkey.indexOf('D')] = 'L';
        conf_set_str_str(conf, key, subkey.constData(), "D");
    } else {
        conf_set_str_str(conf, key, subkey.constData(), value.constData());
    }
}

// Returns whether the session had the key at all.
bool gppmap(settings_r* h, const char* name, Conf* conf, int key, bool forwardings)
{
    while (char* subkey = conf_get_str_nthstrkey(conf, key, 0))
        conf_del_str_str(conf, key, subkey);
    char* text = read_setting_s(h, name);
    if (!text)
        return false;

    QByteArray subkey, current;
    bool inValue = false, empty = true;
    for (const char* p = text;; p++) {
        if (*p == '\\' && p[1]) {
            current += *++p;
            empty = false;
            continue;
        }
        if (*p == '\\' || *p == ',' || !*p) {
            if (inValue)
                setMapItem(conf, key, subkey, current, forwardings);
            else if (!empty)
                setMapItem(conf, key, current, QByteArray(""), forwardings);
            subkey.clear();
            current.clear();
            inValue = false;
            empty = true;
            if (*p != ',')
                break;
            continue;
        }
        empty = false;
        if (*p == '=') {
            if (!inValue)
                subkey = current;
            inValue = true;
            current.clear();
        } else {
            current += *p;
        }
    }
    sfree(text);
    return true;
}

// Preference lists: subkeys 0..n-1 hold the values in the user's order.

void wprefs(settings_w* h, const char* name, const keyvalwhere* rows, int nrows, Conf* conf, int key)
{
    QByteArray out;
    for (int i = 0; i < nrows; i++) {
        const int value = conf_get_int_int(conf, key, i);
        for (int r = 0; r < nrows; r++) {
            if (rows[r].v == value) {
                if (!out.isEmpty())
                    out += ',';
                out += rows[r].s;
                break;
            }
        }
    }
    write_setting_s(h, name, out.constData());
}

void gprefs(settings_r* h, const char* name, const char* def, const keyvalwhere* rows, int nrows, Conf* conf,
            int key)
{
    char* text = read_setting_s(h, name);
    std::vector<int> order;
    bool seen[32] = {};
    for (const QByteArray& item : QByteArray(text ? text : def).split(',')) {
        for (int r = 0; r < nrows; r++) {
            if (!item.isEmpty() && item == rows[r].s && !seen[rows[r].v]) {
                order.push_back(rows[r].v);
                seen[rows[r].v] = true;
            }
        }
    }
    sfree(text);

    bool added = true;
    while (int(order.size()) < nrows && added) {
        added = false;
        for (int r = 0; r < nrows; r++) {
            const keyvalwhere& row = rows[r];
            if (seen[row.v] || (row.vrel != -1 && !seen[row.vrel]))
                continue;
            auto at = order.end();
            if (row.vrel == -1) {
                if (row.where >= 0)
                    at = order.begin();
            } else {
                at = order.begin();
                while (*at != row.vrel)
                    ++at;
                if (row.where >= 0)
                    ++at;
            }
            order.insert(at, row.v);
            seen[row.v] = true;
            added = true;
        }
    }
    for (int i = 0; i < int(order.size()); i++)
        conf_set_int_int(conf, key, i, order[i]);
}

// Settings stored inverted as 2 - value ("auto" is 0 in the store).
const int bugKeys[] = {
    CONF_BugIgnore1, CONF_BugPlainPW1, CONF_BugRSA1, CONF_BugIgnore2, CONF_BugHMAC2, CONF_BugDeriveKey2,
    CONF_BugRSAPad2, CONF_BugPKSessID2, CONF_BugRekey2, CONF_BugMaxPkt2, CONF_BugWinadj,
};

}

const Backend* backend_from_proto(int protocol)
{
    for (int i = 0; i < n_backends; i++) {
        if (backends[i].protocol == protocol)
            return &backends[i];
    }
    return nullptr;
}

void save_open_settings(settings_w* h, Conf* conf)
{
    write_setting_i(h, "Present", 1);
    write_str(h, conf, CONF_HostName);
    write_file(h, conf, CONF_LogFileName);
    for (int key : {CONF_LogType, CONF_LogFileClash, CONF_LogFlush, CONF_SSHLogOmitPasswords, CONF_SSHLogOmitData})
        write_int(h, conf, key);
    const Backend* backend = backend_from_proto(conf_get_int(conf, CONF_Protocol));
    write_setting_s(h, "Protocol", backend ? backend->name : "raw");
    write_int(h, conf, CONF_PortNumber);
    write_setting_i(h, "CloseOnExit", (conf_get_int(conf, CONF_CloseOnExit) + 2) % 3);
    write_setting_i(h, "WarnOnClose", conf_get_int(conf, CONF_WarnOnClose) ? 1 : 0);
    const int ping = conf_get_int(conf, CONF_PingInterval);
    write_setting_i(h, "PingInterval", ping / 60);
    write_setting_i(h, "PingIntervalSecs", ping % 60);
    write_int(h, conf, CONF_TCPNoDelay);
    write_int(h, conf, CONF_TCPKeepalives);
    write_str(h, conf, CONF_TerminalType);
    write_str(h, conf, CONF_TerminalSpeed);
    wmap(h, "TerminalModes", conf, CONF_TerminalModes, false);
    write_int(h, conf, CONF_AddressFamily);
    write_str(h, conf, CONF_ProxyExcludeList);
    write_setting_i(h, "ProxyDNS", (conf_get_int(conf, CONF_ProxyDNS) + 2) % 3);
    write_int(h, conf, CONF_ProxyLocalhost);
    write_int(h, conf, CONF_ProxyMethod);
    write_str(h, conf, CONF_ProxyHost);
    write_int(h, conf, CONF_ProxyPort);
    for (int key : {CONF_ProxyUsername, CONF_ProxyPassword, CONF_ProxyTelnetCommand})
        write_str(h, conf, key);
    wmap(h, "Environment", conf, CONF_Environment, false);
    write_str(h, conf, CONF_UserName);
    write_int(h, conf, CONF_UserNameFromEnvironment);
    write_str(h, conf, CONF_LocalUserName);
    for (int key : {CONF_NoPTY, CONF_Compression, CONF_TryAgent, CONF_AgentFwd, CONF_GssapiFwd, CONF_ChangeUsername})
        write_int(h, conf, key);
    wprefs(h, "Cipher", ciphernames, n_ciphernames, conf, CONF_Cipher);
    wprefs(h, "KEX", kexnames, n_kexnames, conf, CONF_KEX);
    write_int(h, conf, CONF_RekeyTime);
    write_str(h, conf, CONF_RekeyBytes);
    for (int key : {CONF_SshNoAuth, CONF_SshBanner, CONF_AuthTIS, CONF_AuthKI, CONF_AuthGSSAPI})
        write_int(h, conf, key);
    wprefs(h, "GSSLibs", nullptr, 0, conf, CONF_GSSLibs);
    write_file(h, conf, CONF_GSSCustom);
    write_int(h, conf, CONF_SshNoShell);
    write_int(h, conf, CONF_SshProt);
    write_str(h, conf, CONF_LogHost);
    write_int(h, conf, CONF_SSH2DES);
    write_file(h, conf, CONF_PublicKeyFile);
    write_str(h, conf, CONF_RemoteCommand);
    for (int key : {CONF_RFCEnviron, CONF_PassiveTelnet, CONF_BackspaceIsDelete, CONF_RXVTHomeEnd,
                    CONF_LinuxFunctionKeys, CONF_NoApplicationKeys, CONF_NoApplicationCursors,
                    CONF_NoMouseReporting, CONF_NoRemoteResize, CONF_NoAltScreen, CONF_NoRemoteWinTitle,
                    CONF_RemoteQTitleAction, CONF_NoDBackspace, CONF_NoRemoteCharset, CONF_ApplicationCursorKeys,
                    CONF_ApplicationKeypad, CONF_NetHackKeypad, CONF_AltF4, CONF_AltSpace, CONF_AltOnly,
                    CONF_ComposeKey, CONF_CtrlAltKeys, CONF_TelnetKey, CONF_TelnetRet, CONF_LocalEcho,
                    CONF_LocalEdit})
        write_int(h, conf, key);
    write_str(h, conf, CONF_Answerback);
    for (int key : {CONF_AlwaysOnTop, CONF_FullScreenOnAltEnter, CONF_HideMousePtr, CONF_SunkenEdge,
                    CONF_WindowBorder, CONF_CurType, CONF_BlinkCur, CONF_Beep, CONF_BeepInd})
        write_int(h, conf, key);
    write_file(h, conf, CONF_BellWaveFile);
    write_int(h, conf, CONF_BellOverload);
    write_int(h, conf, CONF_BellOverloadN);
    write_setting_i(h, "BellOverloadT", conf_get_int(conf, CONF_BellOverloadT) * 1000);
    write_setting_i(h, "BellOverloadS", conf_get_int(conf, CONF_BellOverloadS) * 1000);
    for (int key : {CONF_ScrollbackLines, CONF_DECOriginMode, CONF_AutoWrapMode, CONF_LFImpliesCR, CONF_CRImpliesLF,
                    CONF_DisableArabicShaping, CONF_DisableBidi, CONF_WinNameAlways})
        write_int(h, conf, key);
    write_str(h, conf, CONF_WinTitle);
    write_int(h, conf, CONF_TermWidth);
    write_int(h, conf, CONF_TermHeight);
    write_font(h, conf, CONF_Font);
    for (int key : {CONF_FontQuality, CONF_FontVTMode, CONF_UseSystemColours, CONF_TryPalette, CONF_ANSIColour,
                    CONF_Xterm256Colour})
        write_int(h, conf, key);
    write_setting_i(h, "BoldAsColour", conf_get_int(conf, CONF_BoldAsColour) - 1);
    for (int i = 0; i < 22; i++) {
        char name[16], value[48];
        std::snprintf(name, sizeof name, "Colour%d", i);
        std::snprintf(value, sizeof value, "%d,%d,%d", conf_get_int_int(conf, CONF_Colour, i * 3),
                      conf_get_int_int(conf, CONF_Colour, i * 3 + 1), conf_get_int_int(conf, CONF_Colour, i * 3 + 2));
        write_setting_s(h, name, value);
    }
    for (int key : {CONF_RawCNP, CONF_PasteRTF, CONF_MouseIsXterm, CONF_RectSelect, CONF_MouseOverride})
        write_int(h, conf, key);
    for (int start = 0; start < 256; start += 32) {
        char name[16];
        std::snprintf(name, sizeof name, "Wordness%d", start);
        QByteArray value;
        for (int code = start; code < start + 32; code++) {
            if (code > start)
                value += ',';
            value += QByteArray::number(conf_get_int_int(conf, CONF_Wordness, code));
        }
        write_setting_s(h, name, value.constData());
    }
    write_str(h, conf, CONF_LineCodePage);
    write_int(h, conf, CONF_CJKAmbigWide);
    write_int(h, conf, CONF_UTF8Override);
    write_str(h, conf, CONF_Printer);
    for (int key : {CONF_CapsLockCyr, CONF_ScrollBar, CONF_ScrollBarFullScreen, CONF_ScrollOnKey, CONF_ScrollOnDisp,
                    CONF_EraseToScrollback, CONF_LockSize, CONF_BCE, CONF_BlinkText, CONF_X11Forward})
        write_int(h, conf, key);
    write_str(h, conf, CONF_X11Display);
    write_int(h, conf, CONF_X11AuthType);
    write_file(h, conf, CONF_X11AuthFile);
    write_int(h, conf, CONF_LocalPortAcceptAll);
    write_int(h, conf, CONF_RemotePortAcceptAll);
    wmap(h, "PortForwardings", conf, CONF_PortForwardings, true);
    for (int key : bugKeys)
        write_setting_i(h, conf_key_name(key), 2 - conf_get_int(conf, key));
    for (int key : {CONF_StampUtmp, CONF_LoginShell, CONF_ScrollbarOnLeft})
        write_int(h, conf, key);
    write_font(h, conf, CONF_BoldFont);
    write_font(h, conf, CONF_WideFont);
    write_font(h, conf, CONF_WideBoldFont);
    write_int(h, conf, CONF_ShadowBold);
    write_int(h, conf, CONF_ShadowBoldOffset);
    write_str(h, conf, CONF_SerialLine);
    for (int key : {CONF_SerialSpeed, CONF_SerialDataBits, CONF_SerialStopHalfbits, CONF_SerialParity,
                    CONF_SerialFlowControl})
        write_int(h, conf, key);
    write_str(h, conf, CONF_WindowClass);
}

char* save_settings(const char* path, Conf* conf)
{
    char* error = nullptr;
    settings_w* h = open_settings_w(path, &error);
    if (!h)
        return error;
    save_open_settings(h, conf);
    close_settings_w(h);
    return nullptr;
}

void load_open_settings(settings_r* h, Conf* conf)
{
    conf_set_int(conf, CONF_ReservedInt41, 0);
    conf_set_str(conf, CONF_RemoteCommand, "");
    conf_set_str(conf, CONF_RemoteCommand2, "");
    conf_set_str(conf, CONF_ReservedStr44, "");

    read_str(h, conf, CONF_HostName, "");
    read_file(h, conf, CONF_LogFileName);
    read_int(h, conf, CONF_LogType, 0);
    read_int(h, conf, CONF_LogFileClash, -1);
    read_int(h, conf, CONF_LogFlush, 1);
    read_int(h, conf, CONF_SSHLogOmitPasswords, 1);
    read_int(h, conf, CONF_SSHLogOmitData, 0);

    char* protocol = read_setting_s(h, "Protocol");
    if (!protocol)
        protocol = platform_default_s("Protocol");
    conf_set_int(conf, CONF_Protocol, 0);
    conf_set_int(conf, CONF_PortNumber, 0);
    for (int i = 0; protocol && i < n_backends; i++) {
        if (std::strcmp(protocol, backends[i].name) == 0) {
            conf_set_int(conf, CONF_Protocol, backends[i].protocol);
            read_int(h, conf, CONF_PortNumber, 0);
            break;
        }
    }
    sfree(protocol);

    conf_set_int(conf, CONF_CloseOnExit, (read_setting_i(h, "CloseOnExit", platform_default_i("CloseOnExit", 1)) + 1) % 3);
    read_int(h, conf, CONF_WarnOnClose, 1);
    conf_set_int(conf, CONF_PingInterval,
                 read_setting_i(h, "PingInterval", 0) * 60 + read_setting_i(h, "PingIntervalSecs", 0));
    read_int(h, conf, CONF_TCPNoDelay, 1);
    read_int(h, conf, CONF_TCPKeepalives, 1);
    read_str(h, conf, CONF_TerminalType, "xterm");
    read_str(h, conf, CONF_TerminalSpeed, "38400,38400");
    if (!gppmap(h, "TerminalModes", conf, CONF_TerminalModes, false)) {
        for (int i = 0; i < n_ttymodes; i++)
            conf_set_str_str(conf, CONF_TerminalModes, ttymodes[i], "A");
    }
    read_int(h, conf, CONF_AddressFamily, 0);
    read_str(h, conf, CONF_ProxyExcludeList, "");
    conf_set_int(conf, CONF_ProxyDNS, (read_setting_i(h, "ProxyDNS", 1) + 1) % 3);
    read_int(h, conf, CONF_ProxyLocalhost, 0);
    int method = read_setting_i(h, "ProxyMethod", -1);
    if (method == -1) {
        const int type = read_setting_i(h, "ProxyType", 0);
        if (type == 0)
            method = 0;
        else if (type == 1)
            method = 3;
        else if (type == 3)
            method = 4;
        else if (type == 4)
            method = 5;
        else
            method = read_setting_i(h, "ProxySOCKSVersion", 5) == 5 ? 2 : 1;
    }
    conf_set_int(conf, CONF_ProxyMethod, method);
    read_str(h, conf, CONF_ProxyHost, "proxy");
    read_int(h, conf, CONF_ProxyPort, 80);
    read_str(h, conf, CONF_ProxyUsername, "");
    read_str(h, conf, CONF_ProxyPassword, "");
    read_str(h, conf, CONF_ProxyTelnetCommand, "connect %host %port\\n");
    gppmap(h, "Environment", conf, CONF_Environment, false);
    read_str(h, conf, CONF_UserName, "");
    read_int(h, conf, CONF_UserNameFromEnvironment, 0);
    read_str(h, conf, CONF_LocalUserName, "");
    read_int(h, conf, CONF_NoPTY, 0);
    read_int(h, conf, CONF_Compression, 0);
    read_int(h, conf, CONF_TryAgent, 1);
    read_int(h, conf, CONF_AgentFwd, 0);
    read_int(h, conf, CONF_ChangeUsername, 0);
    read_int(h, conf, CONF_GssapiFwd, 0);
    gprefs(h, "Cipher", "", ciphernames, n_ciphernames, conf, CONF_Cipher);
    const bool oldGex = read_setting_i(h, "BugDHGEx2", 0) == 2;
    gprefs(h, "KEX",
           oldGex ? "dh-group14-sha1,dh-group1-sha1,rsa,WARN,dh-gex-sha1"
                  : "dh-gex-sha1,dh-group14-sha1,dh-group1-sha1,rsa,WARN",
           kexnames, n_kexnames, conf, CONF_KEX);
    read_int(h, conf, CONF_RekeyTime, 60);
    read_str(h, conf, CONF_RekeyBytes, "1G");
    read_int(h, conf, CONF_SshNoAuth, 0);
    read_int(h, conf, CONF_SshBanner, 1);
    read_int(h, conf, CONF_AuthTIS, 0);
    read_int(h, conf, CONF_AuthKI, 1);
    read_int(h, conf, CONF_AuthGSSAPI, 1);
    gprefs(h, "GSSLibs", "", nullptr, 0, conf, CONF_GSSLibs);
    read_file(h, conf, CONF_GSSCustom);
    read_int(h, conf, CONF_SshNoShell, 0);
    read_int(h, conf, CONF_SshProt, 2);
    read_str(h, conf, CONF_LogHost, "");
    read_int(h, conf, CONF_SSH2DES, 0);
    read_file(h, conf, CONF_PublicKeyFile);
    read_str(h, conf, CONF_RemoteCommand, "");
    read_int(h, conf, CONF_RFCEnviron, 0);
    read_int(h, conf, CONF_PassiveTelnet, 0);
    read_int(h, conf, CONF_BackspaceIsDelete, 1);
    read_int(h, conf, CONF_RXVTHomeEnd, 0);
    read_int(h, conf, CONF_LinuxFunctionKeys, 0);
    for (int key : {CONF_NoApplicationKeys, CONF_NoApplicationCursors, CONF_NoMouseReporting, CONF_NoRemoteResize,
                    CONF_NoAltScreen, CONF_NoRemoteWinTitle})
        read_int(h, conf, key, 0);
    read_int(h, conf, CONF_RemoteQTitleAction, read_setting_i(h, "NoRemoteQTitle", 1) ? 1 : 2);
    for (int key : {CONF_NoDBackspace, CONF_NoRemoteCharset, CONF_ApplicationCursorKeys, CONF_ApplicationKeypad,
                    CONF_NetHackKeypad})
        read_int(h, conf, key, 0);
    read_int(h, conf, CONF_AltF4, 1);
    read_int(h, conf, CONF_AltSpace, 0);
    read_int(h, conf, CONF_AltOnly, 0);
    read_int(h, conf, CONF_ComposeKey, 0);
    read_int(h, conf, CONF_CtrlAltKeys, 1);
    read_int(h, conf, CONF_TelnetKey, 0);
    read_int(h, conf, CONF_TelnetRet, 1);
    read_int(h, conf, CONF_LocalEcho, 2);
    read_int(h, conf, CONF_LocalEdit, 2);
    read_str(h, conf, CONF_Answerback, "PuTTY");
    read_int(h, conf, CONF_AlwaysOnTop, 0);
    read_int(h, conf, CONF_FullScreenOnAltEnter, 0);
    read_int(h, conf, CONF_HideMousePtr, 0);
    read_int(h, conf, CONF_SunkenEdge, 0);
    read_int(h, conf, CONF_WindowBorder, 1);
    read_int(h, conf, CONF_CurType, 0);
    read_int(h, conf, CONF_BlinkCur, 0);
    read_int(h, conf, CONF_Beep, 1);
    read_int(h, conf, CONF_BeepInd, 0);
    read_file(h, conf, CONF_BellWaveFile);
    read_int(h, conf, CONF_BellOverload, 1);
    read_int(h, conf, CONF_BellOverloadN, 5);
    conf_set_int(conf, CONF_BellOverloadT, read_setting_i(h, "BellOverloadT", 2000000) / 1000);
    conf_set_int(conf, CONF_BellOverloadS, read_setting_i(h, "BellOverloadS", 5000000) / 1000);
    read_int(h, conf, CONF_ScrollbackLines, 2000);
    read_int(h, conf, CONF_DECOriginMode, 0);
    read_int(h, conf, CONF_AutoWrapMode, 1);
    read_int(h, conf, CONF_LFImpliesCR, 0);
    read_int(h, conf, CONF_CRImpliesLF, 0);
    read_int(h, conf, CONF_DisableArabicShaping, 0);
    read_int(h, conf, CONF_DisableBidi, 0);
    read_int(h, conf, CONF_WinNameAlways, 1);
    read_str(h, conf, CONF_WinTitle, "");
    read_int(h, conf, CONF_TermWidth, 80);
    read_int(h, conf, CONF_TermHeight, 24);
    read_font(h, conf, CONF_Font);
    read_int(h, conf, CONF_FontQuality, 0);
    read_int(h, conf, CONF_FontVTMode, 4);
    read_int(h, conf, CONF_UseSystemColours, 0);
    read_int(h, conf, CONF_TryPalette, 0);
    read_int(h, conf, CONF_ANSIColour, 1);
    read_int(h, conf, CONF_Xterm256Colour, 1);
    conf_set_int(conf, CONF_BoldAsColour, read_setting_i(h, "BoldAsColour", 0) + 1);
    for (int i = 0; i < 22; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "Colour%d", i);
        char* text = read_setting_s(h, name);
        int rgb[3];
        bool parsed = std::sscanf(text ? text : defaultColours[i], "%d,%d,%d", &rgb[0], &rgb[1], &rgb[2]) == 3;
        sfree(text);
        // An unparsable colour keeps what the store has, or gets the built-in
        // one: everything that reads colours expects all three entries.
        if (!parsed) {
            if (conf_has_int_int(conf, CONF_Colour, i * 3))
                continue;
            std::sscanf(defaultColours[i], "%d,%d,%d", &rgb[0], &rgb[1], &rgb[2]);
        }
        for (int c = 0; c < 3; c++)
            conf_set_int_int(conf, CONF_Colour, i * 3 + c, rgb[c]);
    }
    read_int(h, conf, CONF_RawCNP, 0);
    read_int(h, conf, CONF_PasteRTF, 0);
    read_int(h, conf, CONF_MouseIsXterm, 0);
    read_int(h, conf, CONF_RectSelect, 0);
    read_int(h, conf, CONF_MouseOverride, 1);
    for (int start = 0; start < 256; start += 32) {
        char name[16];
        std::snprintf(name, sizeof name, "Wordness%d", start);
        char* text = read_setting_s(h, name);
        QByteArray value;
        if (text) {
            value = text;
        } else {
            for (int code = start; code < start + 32; code++)
                value += (code > start ? "," : "") + QByteArray::number(defaultWordness(code));
        }
        sfree(text);
        const QList<QByteArray> pieces = value.split(',');
        for (int k = 0; k < 32; k++)
            conf_set_int_int(conf, CONF_Wordness, start + k, k < pieces.size() ? std::atoi(pieces[k].constData()) : 0);
    }
    read_str(h, conf, CONF_LineCodePage, "");
    read_int(h, conf, CONF_CJKAmbigWide, 0);
    read_int(h, conf, CONF_UTF8Override, 1);
    read_str(h, conf, CONF_Printer, "");
    read_int(h, conf, CONF_CapsLockCyr, 0);
    read_int(h, conf, CONF_ScrollBar, 1);
    read_int(h, conf, CONF_ScrollBarFullScreen, 0);
    read_int(h, conf, CONF_ScrollOnKey, 0);
    read_int(h, conf, CONF_ScrollOnDisp, 1);
    read_int(h, conf, CONF_EraseToScrollback, 1);
    read_int(h, conf, CONF_LockSize, 0);
    read_int(h, conf, CONF_BCE, 1);
    read_int(h, conf, CONF_BlinkText, 0);
    read_int(h, conf, CONF_X11Forward, 0);
    read_str(h, conf, CONF_X11Display, "");
    read_int(h, conf, CONF_X11AuthType, 1);
    read_file(h, conf, CONF_X11AuthFile);
    read_int(h, conf, CONF_LocalPortAcceptAll, 0);
    read_int(h, conf, CONF_RemotePortAcceptAll, 0);
    gppmap(h, "PortForwardings", conf, CONF_PortForwardings, true);
    for (int key : bugKeys) {
        const int stored = read_setting_i(h, conf_key_name(key), 0);
        int value = 2 - stored;
        if (key == CONF_BugHMAC2 && stored == 0 && read_setting_i(h, "BuggyMAC", 0) == 1)
            value = 0;
        conf_set_int(conf, key, value);
    }
    conf_set_int(conf, CONF_ReservedInt162, 0);
    read_int(h, conf, CONF_StampUtmp, 1);
    read_int(h, conf, CONF_LoginShell, 1);
    read_int(h, conf, CONF_ScrollbarOnLeft, 0);
    read_font(h, conf, CONF_BoldFont);
    read_font(h, conf, CONF_WideFont);
    read_font(h, conf, CONF_WideBoldFont);
    read_int(h, conf, CONF_ShadowBold, 0);
    read_int(h, conf, CONF_ShadowBoldOffset, 1);
    read_str(h, conf, CONF_SerialLine, "/dev/ttyS0");
    read_int(h, conf, CONF_SerialSpeed, 9600);
    read_int(h, conf, CONF_SerialDataBits, 8);
    read_int(h, conf, CONF_SerialStopHalfbits, 2);
    read_int(h, conf, CONF_SerialParity, 0);
    read_int(h, conf, CONF_SerialFlowControl, 1);
    read_str(h, conf, CONF_WindowClass, "");
}

int load_settings(const char* path, Conf* conf)
{
    settings_r* h = open_settings_r(path);
    load_open_settings(h, conf);
    close_settings_r(h);
    return conf_launchable(conf);
}

int conf_launchable(Conf* conf)
{
    if (conf_get_int(conf, CONF_Protocol) == PROT_SERIAL)
        return conf_get_str(conf, CONF_SerialLine)[0] != '\0';
    return conf_get_str(conf, CONF_HostName)[0] != '\0';
}

int sessioncmp(const void* av, const void* bv)
{
    const char* a = *static_cast<const char* const*>(av);
    const char* b = *static_cast<const char* const*>(bv);
    if (std::strcmp(a, "Default Settings") == 0)
        return -1;
    if (std::strcmp(b, "Default Settings") == 0)
        return +1;
    return std::strcmp(a, b);
}

void get_sesslist(sesslist* list, int allocate)
{
    if (!allocate) {
        sfree(list->buffer);
        sfree(list->sessions);
        list->buffer = nullptr;
        list->sessions = nullptr;
        return;
    }
    QByteArray buffer;
    char name[2048];
    settings_e* listing = enum_settings_start();
    while (enum_settings_next(listing, name, sizeof name)) {
        buffer += name;
        buffer += '\0';
    }
    enum_settings_finish(listing);
    buffer += '\0';

    list->buffer = snewn(buffer.size(), char);
    std::memcpy(list->buffer, buffer.constData(), size_t(buffer.size()));
    std::vector<const char*> names{"Default Settings"};
    for (const char* p = list->buffer; *p; p += std::strlen(p) + 1) {
        if (std::strcmp(p, "Default Settings") != 0)
            names.push_back(p);
    }
    list->nsessions = int(names.size());
    list->sessions = snewn(names.size(), const char*);
    std::memcpy(list->sessions, names.data(), names.size() * sizeof(const char*));
    std::qsort(list->sessions, names.size(), sizeof(const char*), sessioncmp);
}
