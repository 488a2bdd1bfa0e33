#ifndef ZEL_TERMINALCONF_PANELS_H
#define ZEL_TERMINALCONF_PANELS_H

#include "terminalconf/controlbox.h"

// Every panel of the terminal settings, described into a control box. Each
// control's handler moves one setting between the store being edited (the
// handler's data, a Conf) and the control.

// Fills the box. midsession: the settings of a running session are being
// changed; protocol: the settings' Protocol (negative for a tool without a
// connection); protcfginfo: 1 when a running SSH session can change neither
// its options nor its key exchange any more.
void setup_config_box(controlbox* box, int midsession, int protocol, int protcfginfo);

// A check box whose context carries this bit shows and stores the inverse.
enum { CHECKBOX_INVERT = 0x40000000 };

// Context of the connection-type radio: the boxes whose labels follow it.
struct hostport_controls {
    union control* host;
    union control* port;
};

// Handlers whose context is the setting (see each kind's rule in the .cpp).
void conf_radiobutton_handler(union control* ctrl, void* dlg, void* data, int event);
void conf_checkbox_handler(union control* ctrl, void* dlg, void* data, int event);
void conf_editbox_handler(union control* ctrl, void* dlg, void* data, int event);
void conf_filesel_handler(union control* ctrl, void* dlg, void* data, int event);
void conf_fontsel_handler(union control* ctrl, void* dlg, void* data, int event);
void sshbug_handler(union control* ctrl, void* dlg, void* data, int event);

// Handlers of single controls with a rule of their own.
void config_protocolbuttons_handler(union control* ctrl, void* dlg, void* data, int event);
void config_host_handler(union control* ctrl, void* dlg, void* data, int event);
void config_port_handler(union control* ctrl, void* dlg, void* data, int event);
void loggingbuttons_handler(union control* ctrl, void* dlg, void* data, int event);
void printerbox_handler(union control* ctrl, void* dlg, void* data, int event);
void numeric_keypad_handler(union control* ctrl, void* dlg, void* data, int event);
void codepage_handler(union control* ctrl, void* dlg, void* data, int event);

#endif
