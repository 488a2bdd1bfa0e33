#ifndef ZEL_DEFAULTCONFIG_STORAGE_H
#define ZEL_DEFAULTCONFIG_STORAGE_H

#include "terminalconf/tree234.h"

#include <functional>

class QByteArray;
class QIODevice;

// Session files: lines "key=value\n" that kvltty reads, in the sessions
// folder. Keys and values are byte strings; this system keeps them in UTF-8
// and passes them through unchanged.

struct Filename {
    char* path;
};
struct FontSpec {
    char* name;
};

// One key/value pair of a read session; both strings are owned by the handle.
struct skeyval {
    char* key;
    char* value;
};

// A read session: the pairs ordered by keycmp, the first line of a key kept.
// A session may rest on another (fallback, not owned): a key it lacks is
// read there.
struct settings_r {
    tree234* pairs;
    settings_r* fallback;
};
struct settings_w;

int keycmp(void* a, void* b);

// Writing. The file is created mode 0600: a session may hold a proxy password.
settings_w* open_settings_w(const char* path, char** error);
settings_w* open_settings_w(QIODevice* device);
// Hands each pair to sink as reading the written line would give it (the
// key up to the first '=', no CR or LF), in the order written, without the
// text in between. The arrays are valid during the call only.
using SettingSink = std::function<void(const QByteArray& key, const QByteArray& value)>;
settings_w* open_settings_w(SettingSink sink);
void write_setting_s(settings_w* handle, const char* key, const char* value);
void write_setting_i(settings_w* handle, const char* key, int value);
void write_setting_filename(settings_w* handle, const char* key, const Filename* value);
void write_setting_fontspec(settings_w* handle, const char* key, const FontSpec* font);
void close_settings_w(settings_w* handle);

// Reading. Never fails: an unreadable file gives a handle without pairs.
settings_r* open_settings_r(const char* path);
settings_r* open_settings_r(QIODevice* device);
// An empty session resting on base, which must outlive it.
settings_r* open_settings_r_over(settings_r* base);
char* read_setting_s(settings_r* handle, const char* key);
int read_setting_i(settings_r* handle, const char* key, int defaultValue);
Filename* read_setting_filename(settings_r* handle, const char* key);
FontSpec* read_setting_fontspec(settings_r* handle, const char* key);
// Adds the pair, or replaces the value of the key already present.
void settings_r_put(settings_r* handle, const char* key, const char* value);
void close_settings_r(settings_r* handle);

// Stored sessions of the sessions folder.
struct settings_e;
void del_settings(const char* name);
settings_e* enum_settings_start();
char* enum_settings_next(settings_e* handle, char* buffer, int size);
void enum_settings_finish(settings_e* handle);

// The session name made safe as a file name ("a b/c" -> "a%20b%2Fc").
char* mungestr(const char* name);
// The reverse, into buffer of size bytes.
void unmungestr(const char* in, char* out, int size);

// Folders: 0 the base folder, 4 the sessions folder, 5 the file of the
// session name (the other indexes give the base folder too). A new string.
char* session_file_name(int index, const char* name);
// Creates the sessions folder (0700), and the base folder if that fails.
void make_session_folders();

char* platform_default_s(const char* name);
int platform_default_i(const char* name, int defaultValue);
Filename* platform_default_filename(const char* name);
FontSpec* platform_default_fontspec(const char* name);

Filename* filename_from_str(const char* text);
Filename* filename_copy(const Filename* f);
void filename_free(Filename* f);
FontSpec* fontspec_new(const char* name);
FontSpec* fontspec_copy(const FontSpec* f);
void fontspec_free(FontSpec* f);

char* get_username();

struct printer_enum;
printer_enum* printer_start_enum(int* count);
char* printer_get_name(printer_enum* listing, int i);
void printer_finish_enum(printer_enum* listing);

// Character sets: 0 is none, 55 UTF-8.
enum { CS_NONE = 0, CS_UTF8 = 55 };
int charset_from_mimeenc(const char* name);
int charset_from_xenc(const char* name);
int charset_from_localenc(const char* name);
const char* charset_to_localenc(int charset);
int charset_localenc_nth(int n);
int decode_codepage(const char* name);
const char* cp_name(int charset);
const char* cp_enumerate(int index);

#endif
