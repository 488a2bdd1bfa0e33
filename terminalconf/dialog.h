#ifndef ZEL_TERMINALCONF_DIALOG_H
#define ZEL_TERMINALCONF_DIALOG_H

#include "terminalconf/controlbox.h"

struct Filename;
struct FontSpec;

// What handlers may do with the dialog that called them. The dialog handle
// is the ConfigWidget that passed itself to the handler; texts are UTF-8,
// and strings or records handed out are new (released with safefree, or
// filename_free / fontspec_free).

void dlg_radiobutton_set(union control* ctrl, void* dlg, int which);
int dlg_radiobutton_get(union control* ctrl, void* dlg);
void dlg_checkbox_set(union control* ctrl, void* dlg, int checked);
int dlg_checkbox_get(union control* ctrl, void* dlg);
void dlg_editbox_set(union control* ctrl, void* dlg, const char* text);
char* dlg_editbox_get(union control* ctrl, void* dlg);
void dlg_listbox_clear(union control* ctrl, void* dlg);
void dlg_listbox_add(union control* ctrl, void* dlg, const char* text);
void dlg_listbox_addwithid(union control* ctrl, void* dlg, const char* text, int id);
int dlg_listbox_getid(union control* ctrl, void* dlg, int index);
int dlg_listbox_index(union control* ctrl, void* dlg);
int dlg_listbox_issel(union control* ctrl, void* dlg, int index);
void dlg_listbox_select(union control* ctrl, void* dlg, int index);
void dlg_label_change(union control* ctrl, void* dlg, const char* text);
void dlg_filesel_set(union control* ctrl, void* dlg, const Filename* file);
Filename* dlg_filesel_get(union control* ctrl, void* dlg);
void dlg_fontsel_set(union control* ctrl, void* dlg, const FontSpec* font);
FontSpec* dlg_fontsel_get(union control* ctrl, void* dlg);
void dlg_update_start(union control* ctrl, void* dlg);
void dlg_update_done(union control* ctrl, void* dlg);
void dlg_beep(void* dlg);
void dlg_error_msg(void* dlg, const char* text);
void dlg_end(void* dlg, int value);
void dlg_refresh(union control* ctrl, void* dlg);
union control* dlg_last_focused(union control* ctrl, void* dlg);
void dlg_coloursel_start(union control* ctrl, void* dlg, int r, int g, int b);
int dlg_coloursel_results(union control* ctrl, void* dlg, int* r, int* g, int* b);

#endif
