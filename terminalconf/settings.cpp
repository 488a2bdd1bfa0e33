/*
 * Saves the settings held in a Conf to a session store, loads them back with defaults for what the
 * store lacks, and builds the sorted list of session names. The table sessionKeys drives both
 * directions: save_open_settings and load_open_settings walk it in the same order and choose a
 * plain reader or writer by the row's kind, or call the pair of functions the row carries. Those
 * pairs translate settings whose stored form differs from the value in the Conf, so each writer
 * and its reader must stay inverses of each other. save_settings and load_settings wrap the walk
 * in opening and closing the store. Nothing here keeps changing state of its own; everything
 * passes through the Conf and the store handle.
 */
#include "terminalconf/settings.h"

#include "terminalconf/memory.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// The names are what saveProtocol writes and loadProtocol compares byte for byte, so changing one
// makes sessions already stored under it load as protocol 0 with port 0.
const Backend backends[] = {
    {"ssh", PROT_SSH, 22}, {"telnet", PROT_TELNET, 23}, {"rlogin", PROT_RLOGIN, 513},
    {"raw", PROT_RAW, 0}, {"serial", PROT_SERIAL, 0},
};
const int n_backends = int(sizeof(backends) / sizeof(backends[0]));

// The names go into the store and must not change or contain a comma, which separates them there.
// Each value must be unique and between 0 and 31, because gprefs uses it as an index into its seen
// array. The row order matters too: it is the order in which gprefs adds rows a session doesn't
// mention.
const keyvalwhere ciphernames[] = {
    {"aes", 3, -1, -1}, {"blowfish", 2, -1, -1}, {"3des", 1, -1, -1},
    {"WARN", 0, -1, -1}, {"arcfour", 5, -1, -1}, {"des", 4, -1, -1},
};
const int n_ciphernames = int(sizeof(ciphernames) / sizeof(ciphernames[0]));

// The rules of ciphernames hold here as well. These names are also spelled out in the default
// lists of loadKEX, so a row added or renamed here needs the same change there.
const keyvalwhere kexnames[] = {
    {"dh-gex-sha1", 3, -1, -1}, {"dh-group14-sha1", 2, -1, -1}, {"dh-group1-sha1", 1, -1, -1},
    {"rsa", 4, 0, -1}, {"WARN", 0, -1, -1},
};
const int n_kexnames = int(sizeof(kexnames) / sizeof(kexnames[0]));

// Each name becomes a subkey of CONF_TerminalModes when a session has no modes stored; a name
// added here reaches only such sessions, since a stored list is taken as it is.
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

// One entry for each of Colour0 to Colour21, in the format loadColours scans. The count must match
// the loops in saveColours and loadColours, and each entry must hold three numbers, because the
// fallback scan there doesn't check its result.
const char* const defaultColours[22] = {
    "187,187,187", "255,255,255", "0,0,0", "85,85,85", "0,0,0", "0,255,0", "0,0,0", "85,85,85",
    "187,0,0", "255,85,85", "0,187,0", "85,255,85", "187,187,0", "255,255,85", "0,0,187", "85,85,255",
    "187,0,187", "255,85,255", "0,187,187", "85,255,255", "187,187,187", "255,255,255",
};

// Gives the word class of a character code from 0 to 255 for a session that has no Wordness line
// for it; loadWordness is the caller.
int defaultWordness(int code)
{
    // One digit for each code from 32 to 63, found by subtracting 32: code 48, the digit 0, reads
    // position 16 and gets 2.
    static const char row32[] = "01211111111112222222222222111111";
    if (code < 32)
        return 0;
    if (code < 64)
        return row32[code - 32] - '0';
    // Codes 64 to 95 and 96 to 127 share one test with a different first letter. 'A' to 'Z' and
    // 'a' to 'z' give 2, the signs around them give 1. In the second half lastPunct is -1, which
    // no code equals, so only '_' (95) is the exception.
    if (code < 128) {
        const int first = code < 96 ? 65 : 97;
        const int lastPunct = code < 96 ? 95 : -1; // '_' is part of a word
        if (code >= first && code < first + 26)
            return 2;
        return code == lastPunct ? 2 : 1;
    }
    if (code < 192)
        return 1;
    // From 192 up Latin-1 has letters, except 215 and 247, the multiplication and division signs.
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

// The platform's default takes precedence over def, and a stored value over both. The name in the
// store comes from conf_key_name, so reader and writer agree on it.
void read_int(settings_r* h, Conf* conf, int key, int def)
{
    const char* name = conf_key_name(key);
    conf_set_int(conf, key, read_setting_i(h, name, platform_default_i(name, def)));
}

// Falls back in three steps: the stored string, the platform's default, then def. The first two
// are freed here after use, while def is a constant and must not be, which is why it is not
// assigned to value. An empty stored string counts as a value and doesn't fall back.
void read_str(settings_r* h, Conf* conf, int key, const char* def)
{
    const char* name = conf_key_name(key);
    char* value = read_setting_s(h, name);
    if (!value)
        value = platform_default_s(name);
    conf_set_str(conf, key, value ? value : def);
    sfree(value);
}

// Unlike a string there is no third fallback: the result of platform_default_filename is set as it
// comes. Whichever object was obtained is freed here.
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

// Puts a backslash before each character that gppmap would otherwise take as syntax: "a,b=c"
// becomes "a\,b\=c".
void appendEscaped(QByteArray& out, const char* text)
{
    for (const char* p = text; *p; p++) {
        if (*p == '=' || *p == ',' || *p == '\\')
            out += '\\';
        out += *p;
    }
}

// Writes a whole map as one string. With forwardings set, an entry of the Conf with subkey
// "4L1080" and value "D" is stored as "4D1080=", while "L8080" with "host:80" is stored as
// "L8080=host:80". setMapItem undoes the first form on loading.
void wmap(settings_w* h, const char* name, Conf* conf, int key, bool forwardings)
{
    QByteArray out;
    char* subkey = nullptr;
    // Starts with a null subkey to get the first entry, then passes the subkey last returned to
    // get the one after it, so the map must not be changed during the loop.
    for (char* value = conf_get_str_strs(conf, key, nullptr, &subkey); value;
         value = conf_get_str_strs(conf, key, subkey, &subkey)) {
        if (!out.isEmpty())
            out += ',';
        if (forwardings && std::strcmp(value, "D") == 0 && isDynamicForwarding(subkey, 'L')) {
            QByteArray dynamic(subkey);
            // strchr can't return null here, because isDynamicForwarding has just found the 'L' at
            // the first or second position.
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

// Stores one parsed entry. With forwardings set, "D1080" is turned into subkey "L1080" with value
// "D", and a value given in the store for it is dropped.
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
    // The old entries go before the store is read, so the map ends up empty even when the session
    // lacks the key. Taking entry 0 each time works because each deletion moves the next one
    // there.
    while (char* subkey = conf_get_str_nthstrkey(conf, key, 0))
        conf_del_str_str(conf, key, subkey);
    char* text = read_setting_s(h, name);
    if (!text)
        return false;

    QByteArray subkey, current;
    bool inValue = false, empty = true;
    // Walks the text including its final zero byte, which ends the last item just as a comma ends
    // the others. "a=1,b" gives a with value "1" and b with an empty value; the empty pieces of
    // "a=1,,b" are skipped.
    for (const char* p = text;; p++) {
        // An escaped character is added as plain text before the syntax tests below can see it, so
        // "a\,b=1" is one entry with subkey "a,b".
        if (*p == '\\' && p[1]) {
            current += *++p;
            empty = false;
            continue;
        }
        // A backslash gets here only as the last character of the text, with nothing left to
        // escape. It is treated as the end.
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
        // The first bare '=' closes the subkey. A further one keeps that subkey and starts the
        // value again, so "a=b=c" gives a with value "c"; wmap escapes '=' inside values, so what
        // it writes doesn't meet this.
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
    // True also for a key that is present but empty. loadTerminalModes relies on this to keep an
    // empty list of modes apart from a missing one.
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

// Builds the full order in two phases: first the names listed in the store, or in def when the key
// is missing, then each row not yet placed. With the cipher table, "des,aes" gives 4, 3 from the
// text and then 2, 1, 0, 5 added in table order, so a cipher the session doesn't mention still
// appears in the list.
void gprefs(settings_r* h, const char* name, const char* def, const keyvalwhere* rows, int nrows, Conf* conf,
            int key)
{
    char* text = read_setting_s(h, name);
    std::vector<int> order;
    bool seen[32] = {};
    for (const QByteArray& item : QByteArray(text ? text : def).split(',')) {
        for (int r = 0; r < nrows; r++) {
            // Unknown names match no row and are dropped, and a repeated name counts only the
            // first time, so the order never holds a value twice.
            if (!item.isEmpty() && item == rows[r].s && !seen[rows[r].v]) {
                order.push_back(rows[r].v);
                seen[rows[r].v] = true;
            }
        }
    }
    sfree(text);

    // A row may have to wait for the row it is placed next to, so passes are repeated until the
    // list is full. The flag ends the loop when a pass places nothing, which would otherwise run
    // forever if a row refers to a value that never gets placed.
    bool added = true;
    while (int(order.size()) < nrows && added) {
        added = false;
        for (int r = 0; r < nrows; r++) {
            const keyvalwhere& row = rows[r];
            if (seen[row.v] || (row.vrel != -1 && !seen[row.vrel]))
                continue;
            // Taken anew for each row, because inserting into a vector invalidates earlier
            // iterators.
            auto at = order.end();
            if (row.vrel == -1) {
                // Without a reference row, a negative where appends the value and any other puts
                // it in front of the whole list.
                if (row.where >= 0)
                    at = order.begin();
            } else {
                at = order.begin();
                // Needs no check for the end: seen[row.vrel] was tested above, and a value is
                // marked seen only when it is put into the order. The new value goes before the
                // one found, or after it when where is not negative.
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

// Keys stored in another form than their value, or several keys to a line of
// the table: each has its writer and its reader.

void saveProtocol(settings_w* h, Conf* conf)
{
    const Backend* backend = backend_from_proto(conf_get_int(conf, CONF_Protocol));
    write_setting_s(h, "Protocol", backend ? backend->name : "raw");
    write_int(h, conf, CONF_PortNumber);
}

// The port counts only for a protocol the store names.
void loadProtocol(settings_r* h, Conf* conf)
{
    char* protocol = read_setting_s(h, "Protocol");
    if (!protocol)
        protocol = platform_default_s("Protocol");
    // Both are reset first, so a missing or unknown protocol name leaves 0 for each and a port in
    // the store is ignored.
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
}

// Three-way settings whose store counts from "auto" (stored 2 for value 0).
void saveCloseOnExit(settings_w* h, Conf* conf)
{
    write_setting_i(h, "CloseOnExit", (conf_get_int(conf, CONF_CloseOnExit) + 2) % 3);
}

// Undoes the shift of saveCloseOnExit: values 0, 1, 2 are stored as 2, 0, 1, and adding 1 modulo 3
// brings them back. The default 1 is in stored form and so becomes value 2.
void loadCloseOnExit(settings_r* h, Conf* conf)
{
    conf_set_int(conf, CONF_CloseOnExit, (read_setting_i(h, "CloseOnExit", platform_default_i("CloseOnExit", 1)) + 1) % 3);
}

void saveProxyDNS(settings_w* h, Conf* conf)
{
    write_setting_i(h, "ProxyDNS", (conf_get_int(conf, CONF_ProxyDNS) + 2) % 3);
}

// Uses the same shift as CloseOnExit, so a missing key gives value 2. The default is passed
// directly, without asking for a platform default.
void loadProxyDNS(settings_r* h, Conf* conf)
{
    conf_set_int(conf, CONF_ProxyDNS, (read_setting_i(h, "ProxyDNS", 1) + 1) % 3);
}

// Splits the seconds over two keys: 90 is stored as 1 minute and 30 seconds. A session that has
// only PingInterval loads as whole minutes, since the missing seconds count as 0.
void savePingInterval(settings_w* h, Conf* conf)
{
    const int ping = conf_get_int(conf, CONF_PingInterval);
    write_setting_i(h, "PingInterval", ping / 60);
    write_setting_i(h, "PingIntervalSecs", ping % 60);
}

void loadPingInterval(settings_r* h, Conf* conf)
{
    conf_set_int(conf, CONF_PingInterval,
                 read_setting_i(h, "PingInterval", 0) * 60 + read_setting_i(h, "PingIntervalSecs", 0));
}

void saveTerminalModes(settings_w* h, Conf* conf)
{
    wmap(h, "TerminalModes", conf, CONF_TerminalModes, false);
}

// A session without modes gets every mode "A" (automatic).
void loadTerminalModes(settings_r* h, Conf* conf)
{
    if (!gppmap(h, "TerminalModes", conf, CONF_TerminalModes, false)) {
        for (int i = 0; i < n_ttymodes; i++)
            conf_set_str_str(conf, CONF_TerminalModes, ttymodes[i], "A");
    }
}

// Written as its value; read also from the older "ProxyType" and
// "ProxySOCKSVersion" keys of a session that predates it.
void saveProxyMethod(settings_w* h, Conf* conf)
{
    write_int(h, conf, CONF_ProxyMethod);
}

// The default -1 stands for a missing key, which is why no platform default is asked for: it would
// hide the absence and skip the conversion. A type other than 0, 1, 3 and 4 is decided by the
// SOCKS version, where 5, also the default, gives method 2 and anything else method 1.
void loadProxyMethod(settings_r* h, Conf* conf)
{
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
}

void saveEnvironment(settings_w* h, Conf* conf)
{
    wmap(h, "Environment", conf, CONF_Environment, false);
}

void loadEnvironment(settings_r* h, Conf* conf)
{
    gppmap(h, "Environment", conf, CONF_Environment, false);
}

void saveCipher(settings_w* h, Conf* conf)
{
    wprefs(h, "Cipher", ciphernames, n_ciphernames, conf, CONF_Cipher);
}

void loadCipher(settings_r* h, Conf* conf)
{
    gprefs(h, "Cipher", "", ciphernames, n_ciphernames, conf, CONF_Cipher);
}

void saveKEX(settings_w* h, Conf* conf)
{
    wprefs(h, "KEX", kexnames, n_kexnames, conf, CONF_KEX);
}

// A session that marked the server's group exchange as broken puts it last.
void loadKEX(settings_r* h, Conf* conf)
{
    const bool oldGex = read_setting_i(h, "BugDHGEx2", 0) == 2;
    gprefs(h, "KEX",
           oldGex ? "dh-group14-sha1,dh-group1-sha1,rsa,WARN,dh-gex-sha1"
                  : "dh-gex-sha1,dh-group14-sha1,dh-group1-sha1,rsa,WARN",
           kexnames, n_kexnames, conf, CONF_KEX);
}

// The table is empty here, so an empty list is written, and loadGSSLibs, with no rows either, sets
// no entries.
void saveGSSLibs(settings_w* h, Conf* conf)
{
    wprefs(h, "GSSLibs", nullptr, 0, conf, CONF_GSSLibs);
}

void loadGSSLibs(settings_r* h, Conf* conf)
{
    gprefs(h, "GSSLibs", "", nullptr, 0, conf, CONF_GSSLibs);
}

void saveRemoteQTitleAction(settings_w* h, Conf* conf)
{
    write_int(h, conf, CONF_RemoteQTitleAction);
}

// Its default follows the older "NoRemoteQTitle" switch.
void loadRemoteQTitleAction(settings_r* h, Conf* conf)
{
    read_int(h, conf, CONF_RemoteQTitleAction, read_setting_i(h, "NoRemoteQTitle", 1) ? 1 : 2);
}

// Stored in microseconds, kept in milliseconds. A time beyond about 35
// minutes has more microseconds than the key's int holds: it is stored as
// the int's limit, which reads back as the longest time the key can hold.
int bellTimeMicroseconds(Conf* conf, int key)
{
    const long long microseconds = conf_get_int(conf, key) * 1000LL;
    return int(std::clamp<long long>(microseconds, INT_MIN, INT_MAX));
}

void saveBellOverloadTimes(settings_w* h, Conf* conf)
{
    write_setting_i(h, "BellOverloadT", bellTimeMicroseconds(conf, CONF_BellOverloadT));
    write_setting_i(h, "BellOverloadS", bellTimeMicroseconds(conf, CONF_BellOverloadS));
}

// The defaults are in microseconds like the stored numbers, giving 2000 and 5000 ms. The division
// drops what is below a millisecond, so a stored 1500 loads as 1.
void loadBellOverloadTimes(settings_r* h, Conf* conf)
{
    conf_set_int(conf, CONF_BellOverloadT, read_setting_i(h, "BellOverloadT", 2000000) / 1000);
    conf_set_int(conf, CONF_BellOverloadS, read_setting_i(h, "BellOverloadS", 5000000) / 1000);
}

// The store counts from one less than the Conf: value 1 is stored as 0, which is also the default
// on loading.
void saveBoldAsColour(settings_w* h, Conf* conf)
{
    write_setting_i(h, "BoldAsColour", conf_get_int(conf, CONF_BoldAsColour) - 1);
}

void loadBoldAsColour(settings_r* h, Conf* conf)
{
    conf_set_int(conf, CONF_BoldAsColour, read_setting_i(h, "BoldAsColour", 0) + 1);
}

// Colour0 to Colour21, "r,g,b" each.
void saveColours(settings_w* h, Conf* conf)
{
    for (int i = 0; i < 22; i++) {
        char name[16], value[48];
        std::snprintf(name, sizeof name, "Colour%d", i);
        std::snprintf(value, sizeof value, "%d,%d,%d", conf_get_int_int(conf, CONF_Colour, i * 3),
                      conf_get_int_int(conf, CONF_Colour, i * 3 + 1), conf_get_int_int(conf, CONF_Colour, i * 3 + 2));
        write_setting_s(h, name, value);
    }
}

void loadColours(settings_r* h, Conf* conf)
{
    for (int i = 0; i < 22; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "Colour%d", i);
        char* text = read_setting_s(h, name);
        int rgb[3];
        // A missing key scans the built-in colour instead and so replaces the one in the Conf;
        // only a text that is present but malformed reaches the fallback below.
        bool parsed = std::sscanf(text ? text : defaultColours[i], "%d,%d,%d", &rgb[0], &rgb[1], &rgb[2]) == 3;
        sfree(text);
        // An unparsable colour keeps what the store has, or gets the built-in
        // one: everything that reads colours expects all three entries.
        if (!parsed) {
            // Testing the first entry is enough for colours set here, since the loop below always
            // sets all three parts together.
            if (conf_has_int_int(conf, CONF_Colour, i * 3))
                continue;
            std::sscanf(defaultColours[i], "%d,%d,%d", &rgb[0], &rgb[1], &rgb[2]);
        }
        // rgb is complete at this point: either the scan found three numbers or the built-in
        // colour has overwritten what a partial scan left.
        for (int c = 0; c < 3; c++)
            conf_set_int_int(conf, CONF_Colour, i * 3 + c, rgb[c]);
    }
}

// Wordness0 to Wordness224: the word class of 32 codes each.
void saveWordness(settings_w* h, Conf* conf)
{
    for (int start = 0; start < 256; start += 32) {
        char name[16];
        std::snprintf(name, sizeof name, "Wordness%d", start);
        // 32 numbers of at most 11 characters and their commas.
        char value[32 * 12 + 1];
        int used = 0;
        for (int code = start; code < start + 32; code++)
            used += std::snprintf(value + used, sizeof value - size_t(used), code > start ? ",%d" : "%d",
                                  conf_get_int_int(conf, CONF_Wordness, code));
        write_setting_s(h, name, value);
    }
}

void loadWordness(settings_r* h, Conf* conf)
{
    for (int start = 0; start < 256; start += 32) {
        char name[16];
        std::snprintf(name, sizeof name, "Wordness%d", start);
        char* text = read_setting_s(h, name);
        // The values between commas as atoi reads each; missing ones are 0.
        const char* piece = text;
        // Always sets all 32 codes of the line. "1,,2" gives 1, 0, 2 and then zeros, since piece
        // becomes null after the last comma; the built-in classes are used only when the whole
        // line is missing.
        for (int k = 0; k < 32; k++) {
            int value = 0;
            if (!text) {
                value = defaultWordness(start + k);
            } else if (piece) {
                value = std::atoi(piece);
                piece = std::strchr(piece, ',');
                if (piece)
                    piece++;
            }
            conf_set_int_int(conf, CONF_Wordness, start + k, value);
        }
        sfree(text);
    }
}

// The last argument turns on the special form of dynamic forwardings. Writer and reader must both
// pass true, or "D" entries would not come back as they were.
void savePortForwardings(settings_w* h, Conf* conf)
{
    wmap(h, "PortForwardings", conf, CONF_PortForwardings, true);
}

void loadPortForwardings(settings_r* h, Conf* conf)
{
    gppmap(h, "PortForwardings", conf, CONF_PortForwardings, true);
}

// Settings stored inverted as 2 - value ("auto" is 0 in the store); the
// older "BuggyMAC" switch still forces the HMAC bug on.
const int bugKeys[] = {
    CONF_BugIgnore1, CONF_BugPlainPW1, CONF_BugRSA1, CONF_BugIgnore2, CONF_BugHMAC2, CONF_BugDeriveKey2,
    CONF_BugRSAPad2, CONF_BugPKSessID2, CONF_BugRekey2, CONF_BugMaxPkt2, CONF_BugWinadj,
};

// Subtracting from 2 is its own inverse: 0, 1, 2 are stored as 2, 1, 0, and loadBugs applies the
// same step. A missing key reads as 0 and so becomes value 2.
void saveBugs(settings_w* h, Conf* conf)
{
    for (int key : bugKeys)
        write_setting_i(h, conf_key_name(key), 2 - conf_get_int(conf, key));
}

void loadBugs(settings_r* h, Conf* conf)
{
    for (int key : bugKeys) {
        const int stored = read_setting_i(h, conf_key_name(key), 0);
        int value = 2 - stored;
        // BuggyMAC is looked at only while the stored HMAC setting is 0 or missing, so an explicit
        // choice in the session wins over it.
        if (key == CONF_BugHMAC2 && stored == 0 && read_setting_i(h, "BuggyMAC", 0) == 1)
            value = 0;
        conf_set_int(conf, key, value);
    }
}

// One line of a session file's keys, in the order of the file: a plain value
// (its key and its default, read through the platform's defaults) or a
// writer and a reader of its own.
struct SessionKey {
    // Selects which of the other fields count. Own uses only save and load, and its key is -1, so
    // it must not reach a plain reader or writer. intDefault belongs to Int and Bool, strDefault
    // to Str; File and Font have no default here.
    enum Kind { Int, Bool, Str, File, Font, Own } kind;
    int key;
    int intDefault;
    const char* strDefault;
    void (*save)(settings_w*, Conf*);
    void (*load)(settings_r*, Conf*);
};

constexpr SessionKey intKey(int key, int def) { return {SessionKey::Int, key, def, nullptr, nullptr, nullptr}; }
// Written as 0 or 1 whatever the value.
constexpr SessionKey boolKey(int key, int def) { return {SessionKey::Bool, key, def, nullptr, nullptr, nullptr}; }
constexpr SessionKey strKey(int key, const char* def) { return {SessionKey::Str, key, 0, def, nullptr, nullptr}; }
constexpr SessionKey fileKey(int key) { return {SessionKey::File, key, 0, nullptr, nullptr, nullptr}; }
constexpr SessionKey fontKey(int key) { return {SessionKey::Font, key, 0, nullptr, nullptr, nullptr}; }
// Pairs a writer with its reader in one row, so that a setting can't be saved through one form and
// loaded through another by picking them in separate places.
constexpr SessionKey ownKey(void (*save)(settings_w*, Conf*), void (*load)(settings_r*, Conf*))
{
    return {SessionKey::Own, -1, 0, nullptr, save, load};
}

// A plain setting needs just one row here to be both saved and loaded; a setting with neither a
// row nor an Own pair handling it is not kept in the session. Keys covered by an Own pair, such as
// CONF_PortNumber, must not get a row as well, or they would be written and read twice.
const SessionKey sessionKeys[] = {
    strKey(CONF_HostName, ""), fileKey(CONF_LogFileName), intKey(CONF_LogType, 0), intKey(CONF_LogFileClash, -1),
    intKey(CONF_LogFlush, 1), intKey(CONF_SSHLogOmitPasswords, 1), intKey(CONF_SSHLogOmitData, 0),
    ownKey(saveProtocol, loadProtocol), ownKey(saveCloseOnExit, loadCloseOnExit), boolKey(CONF_WarnOnClose, 1),
    ownKey(savePingInterval, loadPingInterval), intKey(CONF_TCPNoDelay, 1), intKey(CONF_TCPKeepalives, 1),
    strKey(CONF_TerminalType, "xterm"), strKey(CONF_TerminalSpeed, "38400,38400"),
    ownKey(saveTerminalModes, loadTerminalModes), intKey(CONF_AddressFamily, 0), strKey(CONF_ProxyExcludeList, ""),
    ownKey(saveProxyDNS, loadProxyDNS), intKey(CONF_ProxyLocalhost, 0), ownKey(saveProxyMethod, loadProxyMethod),
    strKey(CONF_ProxyHost, "proxy"), intKey(CONF_ProxyPort, 80), strKey(CONF_ProxyUsername, ""),
    strKey(CONF_ProxyPassword, ""), strKey(CONF_ProxyTelnetCommand, "connect %host %port\\n"),
    ownKey(saveEnvironment, loadEnvironment), strKey(CONF_UserName, ""), intKey(CONF_UserNameFromEnvironment, 0),
    strKey(CONF_LocalUserName, ""), intKey(CONF_NoPTY, 0), intKey(CONF_Compression, 0), intKey(CONF_TryAgent, 1),
    intKey(CONF_AgentFwd, 0), intKey(CONF_GssapiFwd, 0), intKey(CONF_ChangeUsername, 0),
    ownKey(saveCipher, loadCipher), ownKey(saveKEX, loadKEX), intKey(CONF_RekeyTime, 60),
    strKey(CONF_RekeyBytes, "1G"), intKey(CONF_SshNoAuth, 0), intKey(CONF_SshBanner, 1), intKey(CONF_AuthTIS, 0),
    intKey(CONF_AuthKI, 1), intKey(CONF_AuthGSSAPI, 1), ownKey(saveGSSLibs, loadGSSLibs), fileKey(CONF_GSSCustom),
    intKey(CONF_SshNoShell, 0), intKey(CONF_SshProt, 2), strKey(CONF_LogHost, ""), intKey(CONF_SSH2DES, 0),
    fileKey(CONF_PublicKeyFile), strKey(CONF_RemoteCommand, ""), intKey(CONF_RFCEnviron, 0),
    intKey(CONF_PassiveTelnet, 0), intKey(CONF_BackspaceIsDelete, 1), intKey(CONF_RXVTHomeEnd, 0),
    intKey(CONF_LinuxFunctionKeys, 0), intKey(CONF_NoApplicationKeys, 0), intKey(CONF_NoApplicationCursors, 0),
    intKey(CONF_NoMouseReporting, 0), intKey(CONF_NoRemoteResize, 0), intKey(CONF_NoAltScreen, 0),
    intKey(CONF_NoRemoteWinTitle, 0), ownKey(saveRemoteQTitleAction, loadRemoteQTitleAction),
    intKey(CONF_NoDBackspace, 0), intKey(CONF_NoRemoteCharset, 0), intKey(CONF_ApplicationCursorKeys, 0),
    intKey(CONF_ApplicationKeypad, 0), intKey(CONF_NetHackKeypad, 0), intKey(CONF_AltF4, 1),
    intKey(CONF_AltSpace, 0), intKey(CONF_AltOnly, 0), intKey(CONF_ComposeKey, 0), intKey(CONF_CtrlAltKeys, 1),
    intKey(CONF_TelnetKey, 0), intKey(CONF_TelnetRet, 1), intKey(CONF_LocalEcho, 2), intKey(CONF_LocalEdit, 2),
    strKey(CONF_Answerback, "PuTTY"), intKey(CONF_AlwaysOnTop, 0), intKey(CONF_FullScreenOnAltEnter, 0),
    intKey(CONF_HideMousePtr, 0), intKey(CONF_SunkenEdge, 0), intKey(CONF_WindowBorder, 1), intKey(CONF_CurType, 0),
    intKey(CONF_BlinkCur, 0), intKey(CONF_Beep, 1), intKey(CONF_BeepInd, 0), fileKey(CONF_BellWaveFile),
    intKey(CONF_BellOverload, 1), intKey(CONF_BellOverloadN, 5), ownKey(saveBellOverloadTimes, loadBellOverloadTimes),
    intKey(CONF_ScrollbackLines, 2000), intKey(CONF_DECOriginMode, 0), intKey(CONF_AutoWrapMode, 1),
    intKey(CONF_LFImpliesCR, 0), intKey(CONF_CRImpliesLF, 0), intKey(CONF_DisableArabicShaping, 0),
    intKey(CONF_DisableBidi, 0), intKey(CONF_WinNameAlways, 1), strKey(CONF_WinTitle, ""), intKey(CONF_TermWidth, 80),
    intKey(CONF_TermHeight, 24), fontKey(CONF_Font), intKey(CONF_FontQuality, 0), intKey(CONF_FontVTMode, 4),
    intKey(CONF_UseSystemColours, 0), intKey(CONF_TryPalette, 0), intKey(CONF_ANSIColour, 1),
    intKey(CONF_Xterm256Colour, 1), ownKey(saveBoldAsColour, loadBoldAsColour), ownKey(saveColours, loadColours),
    intKey(CONF_RawCNP, 0), intKey(CONF_PasteRTF, 0), intKey(CONF_MouseIsXterm, 0), intKey(CONF_RectSelect, 0),
    intKey(CONF_MouseOverride, 1), ownKey(saveWordness, loadWordness), strKey(CONF_LineCodePage, ""),
    intKey(CONF_CJKAmbigWide, 0), intKey(CONF_UTF8Override, 1), strKey(CONF_Printer, ""), intKey(CONF_CapsLockCyr, 0),
    intKey(CONF_ScrollBar, 1), intKey(CONF_ScrollBarFullScreen, 0), intKey(CONF_ScrollOnKey, 0),
    intKey(CONF_ScrollOnDisp, 1), intKey(CONF_EraseToScrollback, 1), intKey(CONF_LockSize, 0), intKey(CONF_BCE, 1),
    intKey(CONF_BlinkText, 0), intKey(CONF_X11Forward, 0), strKey(CONF_X11Display, ""), intKey(CONF_X11AuthType, 1),
    fileKey(CONF_X11AuthFile), intKey(CONF_LocalPortAcceptAll, 0), intKey(CONF_RemotePortAcceptAll, 0),
    ownKey(savePortForwardings, loadPortForwardings), ownKey(saveBugs, loadBugs), intKey(CONF_StampUtmp, 1),
    intKey(CONF_LoginShell, 1), intKey(CONF_ScrollbarOnLeft, 0), fontKey(CONF_BoldFont), fontKey(CONF_WideFont),
    fontKey(CONF_WideBoldFont), intKey(CONF_ShadowBold, 0), intKey(CONF_ShadowBoldOffset, 1),
    strKey(CONF_SerialLine, "/dev/ttyS0"), intKey(CONF_SerialSpeed, 9600), intKey(CONF_SerialDataBits, 8),
    intKey(CONF_SerialStopHalfbits, 2), intKey(CONF_SerialParity, 0), intKey(CONF_SerialFlowControl, 1),
    strKey(CONF_WindowClass, ""),
};

}

// Returns a pointer into the constant table, which the caller must not free, or null for a
// protocol that has no entry.
const Backend* backend_from_proto(int protocol)
{
    for (int i = 0; i < n_backends; i++) {
        if (backends[i].protocol == protocol)
            return &backends[i];
    }
    return nullptr;
}

// Writes to a store that is already open and leaves closing it to the caller. "Present" goes first
// and has no counterpart in load_open_settings.
void save_open_settings(settings_w* h, Conf* conf)
{
    write_setting_i(h, "Present", 1);
    for (const SessionKey& k : sessionKeys) {
        switch (k.kind) {
        case SessionKey::Int:
            write_int(h, conf, k.key);
            break;
        case SessionKey::Bool:
            // Only saving normalises the number, so a value of 5 in the Conf is stored as 1.
            // Loading treats Bool like Int and takes the number as stored.
            write_setting_i(h, conf_key_name(k.key), conf_get_int(conf, k.key) ? 1 : 0);
            break;
        case SessionKey::Str:
            write_str(h, conf, k.key);
            break;
        case SessionKey::File:
            write_file(h, conf, k.key);
            break;
        case SessionKey::Font:
            write_font(h, conf, k.key);
            break;
        case SessionKey::Own:
            k.save(h, conf);
            break;
        }
    }
}

// Returns null once the settings have been written and the store closed. If the store can't be
// opened, nothing is written and the message set by open_settings_w goes to the caller, so it is
// not freed here.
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

// Goes through each row whether or not the session has its key, so settings left in the Conf by an
// earlier session are replaced by a stored value or a default. The exception is a malformed
// colour, which may keep the one already there.
void load_open_settings(settings_r* h, Conf* conf)
{
    // Keys no session file holds, kept empty so that every key has a value.
    conf_set_int(conf, CONF_ReservedInt41, 0);
    conf_set_str(conf, CONF_RemoteCommand2, "");
    conf_set_str(conf, CONF_ReservedStr44, "");
    conf_set_int(conf, CONF_ReservedInt162, 0);
    for (const SessionKey& k : sessionKeys) {
        switch (k.kind) {
        case SessionKey::Int:
        case SessionKey::Bool:
            read_int(h, conf, k.key, k.intDefault);
            break;
        case SessionKey::Str:
            read_str(h, conf, k.key, k.strDefault);
            break;
        case SessionKey::File:
            read_file(h, conf, k.key);
            break;
        case SessionKey::Font:
            read_font(h, conf, k.key);
            break;
        case SessionKey::Own:
            k.load(h, conf);
            break;
        }
    }
}

// The result is that of conf_launchable: nonzero when the loaded settings name something to
// connect to. Zero therefore doesn't mean that loading failed.
int load_settings(const char* path, Conf* conf)
{
    settings_r* h = open_settings_r(path);
    load_open_settings(h, conf);
    close_settings_r(h);
    return conf_launchable(conf);
}

// A serial session needs a line and any other protocol a host name. Only emptiness is tested, so a
// host name of a single space counts as present.
int conf_launchable(Conf* conf)
{
    if (conf_get_int(conf, CONF_Protocol) == PROT_SERIAL)
        return conf_get_str(conf, CONF_SerialLine)[0] != '\0';
    return conf_get_str(conf, CONF_HostName)[0] != '\0';
}

// qsort passes pointers to the array's elements, which are themselves strings, hence the double
// indirection. "Default Settings" comes before all others; the rest follow byte order, so "Zeta"
// comes before "alpha".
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

// With allocate nonzero it fills the list, otherwise it frees what such a call allocated. Fill a
// list only when it holds nothing, since the old pointers are overwritten without being freed. The
// entries of sessions must not be freed one by one: they point into buffer or to a constant
// string.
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
    // The names are stored one after another, each with its zero byte, and this additional one
    // forms an empty name that ends the loop below. It has to be added by hand, because size()
    // doesn't count the terminator QByteArray keeps after its data.
    buffer += '\0';

    list->buffer = snewn(buffer.size(), char);
    // The pointers in sessions are taken from this copy and not from the local QByteArray, which
    // is gone when the function returns.
    std::memcpy(list->buffer, buffer.constData(), size_t(buffer.size()));
    // The default entry is put in first and left out of the loop, so it is listed exactly once
    // whether or not the store has a session of that name. The list is therefore never empty.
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
