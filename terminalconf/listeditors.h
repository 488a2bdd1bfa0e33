#ifndef ZEL_TERMINALCONF_LISTEDITORS_H
#define ZEL_TERMINALCONF_LISTEDITORS_H

#include "terminalconf/conf.h"
#include "terminalconf/controlbox.h"
#include "terminalconf/settings.h"

// The handlers of the settings that are lists. Each group of controls shares
// one handler, which tells them apart by the pointers of its context record;
// the panels create the controls and the records (as areas of the box).

struct sessionsaver_data {
    union control* editbox;
    union control* listbox;
    union control* loadbutton; // null in mid-session
    union control* savebutton;
    union control* delbutton; // null in mid-session
    union control* okbutton;
    union control* cancelbutton;
    struct sesslist sesslist;
    int midsession;
    char* savedsession; // owned; "" at first
};
void sessionsaver_data_free(void* data);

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

// Loads the session selected in the record's list box into conf; 1 when one
// was loaded. *maybe_launch (when given) becomes 1 unless the session was
// "Default Settings".
int load_selected_session(sessionsaver_data* ssd, void* dlg, Conf* conf, int* maybe_launch);


#endif
