#ifndef ZEL_TERMINALCONF_SETTINGS_H
#define ZEL_TERMINALCONF_SETTINGS_H

#include "terminalconf/conf.h"

// How every terminal setting travels between a store and a session file:
// the key names, their order and encodings are those that kvltty reads.

struct Backend {
    const char* name;
    int protocol;
    int defaultPort;
};
enum { PROT_RAW = 0, PROT_TELNET = 1, PROT_RLOGIN = 2, PROT_SSH = 3, PROT_SERIAL = 4 };

// A row of a preference list: name, value, the value it is placed next to
// (-1 for none) and where (-1 before it or at the end, 0 after it or first).
struct keyvalwhere {
    const char* s;
    int v;
    int vrel;
    int where;
};

extern const Backend backends[];
extern const keyvalwhere ciphernames[];
extern const int n_ciphernames;
extern const keyvalwhere kexnames[];
extern const int n_kexnames;
extern const char* const ttymodes[];
extern const int n_ttymodes;

const Backend* backend_from_proto(int protocol);

void save_open_settings(settings_w* handle, Conf* conf);
// A new error text ("Unable to create %s: %s"), or null when written.
char* save_settings(const char* path, Conf* conf);
void load_open_settings(settings_r* handle, Conf* conf);
int load_settings(const char* path, Conf* conf);
// Non-zero when the settings name a destination (serial line or host).
int conf_launchable(Conf* conf);

struct sesslist {
    int nsessions;
    const char** sessions;
    char* buffer;
};
void get_sesslist(sesslist* list, int allocate);
int sessioncmp(const void* a, const void* b);

#endif
