#ifndef ZEL_TERMINALCONF_LISTEDITORS_H
#define ZEL_TERMINALCONF_LISTEDITORS_H

#include "terminalconf/controlbox.h"
#include "terminalconf/settings.h"

// The groups of controls that edit a list setting. The panels create the
// controls and fill these records; one handler per group tells its controls
// apart by these pointers.

struct sessionsaver_data {
    union control* editbox;
    union control* listbox;
    union control* loadbutton; // null in mid-session
    union control* savebutton;
    union control* delbutton; // null in mid-session
    union control* okbutton;
    union control* cancelbutton;
    sesslist sessions;
    int midsession;
    char* savedsession;
};
void sessionsaver_data_free(void* area);

struct charclass_controls {
    union control* listbox;
    union control* editbox;
    union control* button;
};

struct colour_controls {
    union control* listbox;
    union control* redit;
    union control* gedit;
    union control* bedit;
    union control* button;
};

struct environ_controls {
    union control* varbox;
    union control* valbox;
    union control* addbutton;
    union control* rembutton;
    union control* listbox;
};

struct ttymodes_controls {
    union control* modelist;
    union control* valradio;
    union control* valbox;
    union control* addbutton;
    union control* rembutton;
    union control* listbox;
};

struct portfwd_controls {
    union control* addbutton;
    union control* rembutton;
    union control* listbox;
    union control* sourcebox;
    union control* destbox;
    union control* direction;
    union control* addressfamily;
};

void sessionsaver_handler(union control* ctrl, void* dlg, void* data, int event);
void charclass_handler(union control* ctrl, void* dlg, void* data, int event);
void colour_handler(union control* ctrl, void* dlg, void* data, int event);
void environ_handler(union control* ctrl, void* dlg, void* data, int event);
void cipherlist_handler(union control* ctrl, void* dlg, void* data, int event);
void kexlist_handler(union control* ctrl, void* dlg, void* data, int event);
void gsslist_handler(union control* ctrl, void* dlg, void* data, int event);
void ttymodes_handler(union control* ctrl, void* dlg, void* data, int event);
void portfwd_handler(union control* ctrl, void* dlg, void* data, int event);

#endif
