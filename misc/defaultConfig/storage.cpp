/*
 * Stores session settings as key=value lines, works out the files and folders they live in, and
 * supplies platform defaults. A writer sends its lines to a file or device, or hands a sink the
 * pair that reading each line would give. A reader loads its whole input into a sorted tree at
 * once, answers from memory and passes a missing key on to its fallback reader. Session names are
 * percent-encoded to serve as file names and decoded again when the folder is listed. Each handle
 * must go back to its own close or finish function.
 */
#include "misc/defaultConfig/storage.h"

#include "terminalconf/memory.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QIODevice>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// Has either a device or a sink as its target; writeLine looks at the sink first.
struct settings_w {
    QIODevice* device;
    // True only for a file opened by path. It tells close_settings_w whether to delete the device.
    bool ownsDevice;
    SettingSink sink;
};

// A snapshot of the file names taken at the start, with the position of the next one; files
// created later do not show up.
struct settings_e {
    QStringList names;
    int next;
};

namespace {

// A reader ends a value at its first CR or LF; the writer stops there too,
// so that a value can never add a line (another setting) of its own.
QByteArray oneLine(const char* text)
{
    return QByteArray(text, int(std::strcspn(text, "\r\n")));
}

// One line of a session file: the key up to its first '=', the value up to
// its first CR or LF; a line without '=' is no setting.
bool splitLine(const char* line, int size, QByteArray* key, QByteArray* value)
{
    // The search is bounded by size because the line lies inside a larger buffer and has no
    // terminator of its own. The first '=' splits, so "a=b=c" gives the key "a" and the value
    // "b=c".
    const char* equals = static_cast<const char*>(std::memchr(line, '=', size_t(size)));
    if (!equals)
        return false;
    const char* start = equals + 1;
    const char* end = start;
    while (end < line + size && *end != '\r' && *end != '\n')
        end++;
    *key = QByteArray(line, int(equals - line));
    *value = QByteArray(start, int(end - start));
    return true;
}

// What reading the line written for (key, value) gives. Names and values
// without '=' in the name or CR/LF are handed on as they are, without copy.
void handToSink(const SettingSink& sink, const char* key, const char* value)
{
    // A '=' in the key matters as much as a line break: key "a=b" with value "c" reads back as key
    // "a" with value "b=c", and the sink must get that same pair.
    const size_t keyLength = std::strcspn(key, "\r\n=");
    const size_t valueLength = std::strcspn(value, "\r\n");
    if (key[keyLength] == '\0' && value[valueLength] == '\0') {
        // fromRawData does not copy the bytes, so a sink that keeps them beyond the call needs its
        // own copy.
        sink(QByteArray::fromRawData(key, int(keyLength)), QByteArray::fromRawData(value, int(valueLength)));
        return;
    }
    QByteArray line = oneLine(key);
    line += '=';
    line += oneLine(value);
    QByteArray readKey, readValue;
    if (splitLine(line.constData(), line.size(), &readKey, &readValue))
        sink(readKey, readValue);
}

void writeLine(settings_w* handle, const char* key, const char* value)
{
    if (handle->sink) {
        handToSink(handle->sink, key, value);
        return;
    }
    QByteArray line = oneLine(key);
    line += '=';
    line += oneLine(value);
    line += '\n';
    handle->device->write(line);
}

// Returns a copy for the caller to free, or null if neither source names a folder. HOME wins over
// the password entry.
char* homeFolder()
{
    if (const char* home = std::getenv("HOME"))
        return dupstr(home);
    const passwd* entry = getpwuid(getuid());
    if (entry && entry->pw_dir && *entry->pw_dir)
        return dupstr(entry->pw_dir);
    return nullptr;
}

// The nearest reader in the chain wins. The pointer belongs to the tree and is good only until
// that key is replaced or the reader closed. Null means that no reader has the key.
const char* valueOf(settings_r* handle, const char* key)
{
    // The const_cast is harmless because the probe is only compared and never stored.
    skeyval probe{const_cast<char*>(key), nullptr};
    for (; handle; handle = handle->fallback) {
        if (auto* pair = static_cast<skeyval*>(find234(handle->pairs, &probe, nullptr)))
            return pair->value;
    }
    return nullptr;
}

bool isSafeByte(unsigned char c)
{
    // strchr also finds the terminating zero of its list, so a zero byte would count as safe;
    // mungestr stops before it.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::strchr("+-.@_", c);
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

}

// The order of the reader's tree. It looks at the keys alone, with case, which is why a probe
// needs no value.
int keycmp(void* a, void* b)
{
    return std::strcmp(static_cast<skeyval*>(a)->key, static_cast<skeyval*>(b)->key);
}

// An existing file is emptied as soon as it is opened. On failure the result is null and *error
// holds a message that the caller must free.
settings_w* open_settings_w(const char* path, char** error)
{
    *error = nullptr;
    auto* file = new QFile(QString::fromLocal8Bit(path));
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        *error = dupprintf("Unable to create %s: %s", path, file->errorString().toLocal8Bit().constData());
        delete file;
        return nullptr;
    }
    // Access is cut down to the owner before the first setting is written.
    file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return new settings_w{file, true, {}};
}

// The device must already be open for writing and outlive the handle. Closing the handle closes
// the device but does not delete it.
settings_w* open_settings_w(QIODevice* device)
{
    return new settings_w{device, false, {}};
}

settings_w* open_settings_w(SettingSink sink)
{
    return new settings_w{nullptr, false, std::move(sink)};
}

void write_setting_s(settings_w* handle, const char* key, const char* value)
{
    writeLine(handle, key, value);
}

void write_setting_i(settings_w* handle, const char* key, int value)
{
    char text[16];
    // The longest result, "-2147483648", takes 12 bytes with its terminator, so 16 are enough.
    std::snprintf(text, sizeof text, "%d", value);
    writeLine(handle, key, text);
}

void write_setting_filename(settings_w* handle, const char* key, const Filename* value)
{
    writeLine(handle, key, value->path);
}

void write_setting_fontspec(settings_w* handle, const char* key, const FontSpec* font)
{
    // "Font" is written as "FontName", the key read_setting_fontspec tries first. The null ends
    // dupcat's argument list.
    char* name = dupcat(key, "Name", nullptr);
    writeLine(handle, name, font->name);
    sfree(name);
}

void close_settings_w(settings_w* handle)
{
    if (handle->device)
        handle->device->close();
    if (handle->ownsDevice)
        delete handle->device;
    delete handle;
}

// A null path or an unreadable file gives an empty reader, not null, so lookups then end in their
// defaults. The cast picks the QIODevice overload.
settings_r* open_settings_r(const char* path)
{
    if (!path)
        return open_settings_r(static_cast<QIODevice*>(nullptr));
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return open_settings_r(static_cast<QIODevice*>(nullptr));
    // The local file may go out of scope afterwards, because the content is read completely before
    // the call returns.
    return open_settings_r(&file);
}

settings_r* open_settings_r(QIODevice* device)
{
    settings_r* handle = snew(settings_r);
    handle->pairs = newtree234(keycmp);
    handle->fallback = nullptr;
    if (!device)
        return handle;
    // Lines are taken whole, whatever their length: a long port forwarding
    // or environment list must not turn into a second, bogus line. The
    // content is read at once: a read per line allocated room for a long one
    // each time.
    const QByteArray content = device->readAll();
    for (int start = 0; start < content.size();) {
        int feed = content.indexOf('\n', start);
        // The last line may lack its LF. For "a=1", feed becomes 2, the line length 3, and the
        // next start 3 ends the loop.
        if (feed < 0)
            feed = content.size() - 1;
        QByteArray key, value;
        if (splitLine(content.constData() + start, feed + 1 - start, &key, &value)) {
            skeyval* pair = snew(skeyval);
            pair->key = dupstr(key.constData());
            pair->value = dupstr(value.constData());
            // add234 returns the element already there when the key is known, so the first of two
            // equal keys wins: "a=1" followed by "a=2" reads as 1. The rejected pair is freed
            // here.
            if (add234(handle->pairs, pair) != pair) {
                sfree(pair->key);
                sfree(pair->value);
                sfree(pair);
            }
        }
        start = feed + 1;
    }
    return handle;
}

// Starts empty, so values put into it hide those of base without changing base. The base is not
// owned: it must outlive this reader and be closed separately.
settings_r* open_settings_r_over(settings_r* base)
{
    settings_r* handle = open_settings_r(static_cast<QIODevice*>(nullptr));
    handle->fallback = base;
    return handle;
}

char* read_setting_s(settings_r* handle, const char* key)
{
    return dupstr(valueOf(handle, key));
}

// The default serves only a key that is missing in the whole chain; a stored "abc" gives 0. For
// example, " -12x" gives -12.
int read_setting_i(settings_r* handle, const char* key, int defaultValue)
{
    const char* value = valueOf(handle, key);
    if (!value)
        return defaultValue;
    // Decimal with optional white space and sign, up to the first other byte;
    // no digits read as 0. Wraps instead of overflowing.
    const char* p = value;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        p++;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    unsigned int result = 0;
    // Unsigned arithmetic makes overflow well defined: "4294967297" gives 1.
    while (*p >= '0' && *p <= '9')
        result = result * 10u + unsigned(*p++ - '0');
    return int(negative ? 0u - result : result);
}

Filename* read_setting_filename(settings_r* handle, const char* key)
{
    const char* value = valueOf(handle, key);
    return value ? filename_from_str(value) : nullptr;
}

FontSpec* read_setting_fontspec(settings_r* handle, const char* key)
{
    char* nameKey = dupcat(key, "Name", nullptr);
    const char* value = valueOf(handle, nameKey);
    sfree(nameKey);
    // Only a missing key leads on to the older form; an empty "FontName" value still counts.
    // Failing that, "Font=fixed" becomes "server:fixed", and an empty old value gives null.
    if (value)
        return fontspec_new(value);
    const char* legacy = valueOf(handle, key);
    if (legacy && *legacy) {
        char* name = dupcat("server:", legacy, nullptr);
        FontSpec* font = fontspec_new(name);
        sfree(name);
        return font;
    }
    return nullptr;
}

// Sets or replaces the value in this reader only, never in its fallback. The value must not point
// to the stored one, which is freed before the copy is made.
void settings_r_put(settings_r* handle, const char* key, const char* value)
{
    skeyval probe{const_cast<char*>(key), nullptr};
    auto* pair = static_cast<skeyval*>(find234(handle->pairs, &probe, nullptr));
    if (!pair) {
        pair = snew(skeyval);
        pair->key = dupstr(key);
        pair->value = nullptr;
        add234(handle->pairs, pair);
    }
    sfree(pair->value);
    pair->value = dupstr(value);
}

void close_settings_r(settings_r* handle)
{
    if (!handle)
        return;
    // Removing position 0 until nothing is left frees each pair; freetree234 then frees only the
    // tree itself. The fallback stays open.
    while (auto* pair = static_cast<skeyval*>(delpos234(handle->pairs, 0))) {
        sfree(pair->key);
        sfree(pair->value);
        sfree(pair);
    }
    freetree234(handle->pairs);
    sfree(handle);
}

// A null or empty name stands for "Default Settings", as in mungestr. A file that does not exist
// is passed over silently.
void del_settings(const char* name)
{
    char* path = session_file_name(5, name);
    ::unlink(path);
    sfree(path);
}

settings_e* enum_settings_start()
{
    auto* handle = new settings_e;
    char* folder = session_file_name(4, nullptr);
    handle->names = QDir(QString::fromLocal8Bit(folder)).entryList(QDir::Files, QDir::Unsorted);
    sfree(folder);
    handle->next = 0;
    return handle;
}

// Fills the caller's buffer with the decoded name, cut to size, and returns that buffer, which is
// not a new string. Null marks the end.
char* enum_settings_next(settings_e* handle, char* buffer, int size)
{
    if (handle->next >= handle->names.size())
        return nullptr;
    QByteArray name = handle->names.at(handle->next++).toLocal8Bit();
    unmungestr(name.constData(), buffer, size);
    return buffer;
}

void enum_settings_finish(settings_e* handle)
{
    delete handle;
}

// Returns a file name for the caller to free: "a b/c" becomes "a%20b%2Fc". Since '/' and '%' are
// both encoded, a name cannot add a folder level and can be decoded again.
char* mungestr(const char* name)
{
    if (!name || !*name)
        name = "Default Settings";
    size_t length = std::strlen(name);
    // In the worst case each byte becomes three, plus the terminator.
    char* out = snewn(length * 3 + 1, char);
    char* p = out;
    static const char digits[] = "0123456789ABCDEF";
    // The bytes must be unsigned, or one above 127 would give a negative index into digits.
    for (const unsigned char* s = reinterpret_cast<const unsigned char*>(name); *s; s++) {
        if (isSafeByte(*s)) {
            *p++ = char(*s);
        } else {
            *p++ = '%';
            *p++ = digits[*s >> 4];
            *p++ = digits[*s & 15];
        }
    }
    *p = '\0';
    return out;
}

void unmungestr(const char* in, char* out, int size)
{
    int written = 0;
    while (*in && written < size - 1) {
        // Both following bytes must exist, so a trailing "%4" is copied as it stands and the read
        // never passes the end. "%2F" gives 2 * 16 + 15 = 47, which is '/'.
        if (in[0] == '%' && in[1] && in[2]) {
            out[written++] = char(hexValue(in[1]) * 16 + hexValue(in[2]));
            in += 3;
        } else {
            out[written++] = *in++;
        }
    }
    if (size > 0)
        out[written] = '\0';
}

// Index 4 gives the sessions folder, 5 the file of the named session, and any other index the base
// folder. With HOME=/home/u and neither variable set, session "my box" gives
// /home/u/.putty/sessions/my%20box. The caller frees the result.
char* session_file_name(int index, const char* name)
{
    char* base;
    if (const char* dir = std::getenv("PUTTYDIR")) {
        base = dupstr(dir);
    } else {
        char* home = homeFolder();
        // dupcat stops at the first null argument, so a missing home must become "" or the rest of
        // the path would be lost.
        base = dupcat(home ? home : "", "/.putty", nullptr);
        sfree(home);
    }
    if (index != 4 && index != 5)
        return base;

    char* sessions;
    if (const char* dir = std::getenv("PUTTYSESSIONS"))
        sessions = dupstr(dir);
    else
        sessions = dupcat(base, "/sessions", nullptr);
    sfree(base);
    if (index == 4)
        return sessions;

    char* munged = mungestr(name);
    char* file = dupcat(sessions, "/", munged, nullptr);
    sfree(munged);
    sfree(sessions);
    return file;
}

void make_session_folders()
{
    char* sessions = session_file_name(4, nullptr);
    // Fails if the parent is missing or the folder already exists. In both cases the base and then
    // the sessions folder are tried; for existing folders those calls change nothing.
    if (::mkdir(sessions, 0700) != 0) {
        char* base = session_file_name(0, nullptr);
        ::mkdir(base, 0700);
        ::mkdir(sessions, 0700);
        sfree(base);
    }
    sfree(sessions);
}

// Null means that the platform has no default for this name. A result is a copy for the caller to
// free.
char* platform_default_s(const char* name)
{
    return std::strcmp(name, "SerialLine") == 0 ? dupstr("/dev/ttyS0") : nullptr;
}

int platform_default_i(const char* name, int defaultValue)
{
    if (std::strcmp(name, "CloseOnExit") == 0)
        return 2;
    if (std::strcmp(name, "WinNameAlways") == 0)
        return 0;
    return defaultValue;
}

// Never null: a name without a default gets an empty path. The caller frees the object with
// filename_free.
Filename* platform_default_filename(const char* name)
{
    return filename_from_str(std::strcmp(name, "LogFileName") == 0 ? "putty.log" : "");
}

FontSpec* platform_default_fontspec(const char* name)
{
    return fontspec_new(std::strcmp(name, "Font") == 0 ? "Monaco" : "");
}

Filename* filename_from_str(const char* text)
{
    Filename* f = snew(Filename);
    f->path = dupstr(text);
    return f;
}

// A deep copy, so both objects are freed independently. The source must not be null, unlike in
// filename_free.
Filename* filename_copy(const Filename* f)
{
    return filename_from_str(f->path);
}

void filename_free(Filename* f)
{
    if (!f)
        return;
    sfree(f->path);
    sfree(f);
}

FontSpec* fontspec_new(const char* name)
{
    FontSpec* f = snew(FontSpec);
    f->name = dupstr(name);
    return f;
}

FontSpec* fontspec_copy(const FontSpec* f)
{
    return fontspec_new(f->name);
}

void fontspec_free(FontSpec* f)
{
    if (!f)
        return;
    sfree(f->name);
    sfree(f);
}

// Several accounts may share one uid, so the login name is preferred, but only if it belongs to
// the uid of this process. After a switch to another user it may not, and the uid's own entry is
// used. The caller frees the result; null means that there is no entry.
char* get_username()
{
    const uid_t uid = getuid();
    if (const char* login = getlogin()) {
        const passwd* entry = getpwnam(login);
        if (entry && entry->pw_uid == uid)
            return dupstr(login);
    }
    const passwd* entry = getpwuid(uid);
    return entry ? dupstr(entry->pw_name) : nullptr;
}

// Reports no printers: the count is 0 and there is no handle, so a caller has no valid index to
// ask a name for.
printer_enum* printer_start_enum(int* count)
{
    *count = 0;
    return nullptr;
}

char* printer_get_name(printer_enum*, int)
{
    return nullptr;
}

void printer_finish_enum(printer_enum*) {}
