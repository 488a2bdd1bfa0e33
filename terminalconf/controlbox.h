/*
 * A dialog is built top down: ctrl_new_box makes the box, ctrl_settitle or ctrl_getset yields a
 * set in it, and the ctrl_ builders take that set and return the new control. Each control carries
 * its own handler and context, so user actions reach the right code without a central switch.
 * Memory hangs together from the box: sets, controls and areas taken with ctrl_alloc all end with
 * ctrl_free_box.
 */
#ifndef ZEL_TERMINALCONF_CONTROLBOX_H
#define ZEL_TERMINALCONF_CONTROLBOX_H

#include <cstddef>
#include <cstdint>

// The terminal-settings dialog described as data: a box of control sets,
// each set belonging to one panel ("Connection/SSH/Kex") and grouping its
// controls under a box title. Handlers and the renderer meet only through
// the handler events and the dialog-access operations.

union int_or_ptr {
    // Only the member last written is meaningful. An int covers fewer bytes than the 64-bit word,
    // so writing i alone leaves the rest of word unspecified.
    int i;
    void* p;
    int64_t word;
};
int_or_ptr I(int value);
int_or_ptr P(void* pointer);

union control;
// One signature serves every kind of control, so a handler tells its calls apart by event and, if
// shared, by ctrl. The dlg argument is handed back unchanged to the dlg_ operations.
typedef void (*control_handler)(union control* ctrl, void* dlg, void* data, int event);

// EVENT_REFRESH asks the handler to fill its widget again. EVENT_CALLBACK follows an accepted
// colour dialog, and the handler then fetches the colour with dlg_coloursel_results.
enum { EVENT_REFRESH, EVENT_ACTION, EVENT_VALUE_CHANGE, EVENT_SELECTION_CHANGE, EVENT_CALLBACK };

// The tag stored in type decides which struct of the union may be read beyond the common fields.
enum {
    CTRL_TEXT,
    CTRL_EDITBOX,
    CTRL_RADIOBUTTONS,
    CTRL_CHECKBOX,
    CTRL_PUSHBUTTON,
    CTRL_LISTBOX,
    CTRL_COLUMNS,
    CTRL_FILESEL,
    CTRL_FONTSEL,
    CTRL_TABDELAY,
};

// Pasted first into each struct, so that these fields lie at the same offsets and can be read
// through generic whatever the kind. A field placed ahead of it in one struct would break that.
#define STANDARD_PREFIX \
    int type; \
    char* label; \
    int tabdelay; \
    int column; \
    control_handler handler; \
    int_or_ptr context; \
    int_or_ptr helpctx

// A tagged union: every kind starts with the common fields.
union control {
    struct {
        STANDARD_PREFIX;
    } generic;
    struct {
        STANDARD_PREFIX;
    } text;
    struct {
        STANDARD_PREFIX;
        // Must stay directly after the common fields in each kind that has a shortcut:
        // ConfigWidget::setLabel reads it through editbox for all of them.
        char shortcut;
        int percentwidth;
        int password;
        int has_list;
        int_or_ptr context2;
    } editbox;
    struct {
        STANDARD_PREFIX;
        char shortcut;
        int ncolumns;
        // Counts the entries of the arrays below, where one index stands for the same button
        // throughout.
        int nbuttons;
        char** buttons;
        char* shortcuts;
        int_or_ptr* buttondata;
    } radio;
    struct {
        STANDARD_PREFIX;
        char shortcut;
    } checkbox;
    struct {
        STANDARD_PREFIX;
        char shortcut;
        int isdefault;
        int iscancel;
    } button;
    struct {
        STANDARD_PREFIX;
        char shortcut;
        // Zero means a drop-down list, which the dialog code handles as a combo box; other values
        // mean an open list.
        int height;
        int draglist;
        int multisel;
        int percentwidth;
        int ncols;
        int* percentages;
    } listbox;
    struct {
        STANDARD_PREFIX;
        int ncols;
        int* percentages;
    } columns;
    struct {
        STANDARD_PREFIX;
        char shortcut;
        const char* filter;
        int for_writing;
        char* title;
    } fileselect;
    struct {
        STANDARD_PREFIX;
        char shortcut;
    } fontselect;
    struct {
        STANDARD_PREFIX;
        union control* ctrl;
    } tabdelay;
};
#undef STANDARD_PREFIX

// Column placement: first column in the low 16 bits, span minus one above.
#define COLUMN_FIELD(start, span) (((span) - 1) << 16 | (start))
// For example, COLUMN_FIELD(1, 2) is 1 << 16 | 1 = 65537; the start reads back as 1 and the span
// as 1 + 1 = 2. A plain column number below 65536 therefore has a span of 1.
#define COLUMN_START(field) ((field) & 0xFFFF)
#define COLUMN_SPAN(field) ((((field) >> 16) & 0xFFFF) + 1)

struct controlset {
    char* pathname;
    char* boxname;
    char* boxtitle;
    int ncolumns;
    int ncontrols;
    int ctrlsize;
    // Holds pointers, not controls, so enlarging the array leaves control addresses unchanged. The
    // dialog uses those addresses as lookup keys.
    union control** ctrls;
};

typedef void (*ctrl_freefn_t)(void* area);

struct controlbox {
    int nctrlsets;
    int ctrlsetsize;
    controlset** ctrlsets;
    int nfrees;
    int freesize;
    // Runs parallel to freefuncs: the area at an index is released by the function at the same
    // index.
    void** frees;
    ctrl_freefn_t* freefuncs;
};

controlbox* ctrl_new_box();
// Releases the sets, controls, their strings, and every area through its
// recorded free function.
void ctrl_free_box(controlbox* box);
controlset* ctrl_settitle(controlbox* box, const char* path, const char* title);
controlset* ctrl_getset(controlbox* box, const char* path, const char* name, const char* boxtitle);
// The area belongs to the box, so callers must not release it themselves.
void* ctrl_alloc(controlbox* box, size_t size);
void* ctrl_alloc_with_free(controlbox* box, size_t size, ctrl_freefn_t freefunc);
void ctrl_default_free(void* area);

// As with the other builders, the returned pointer is borrowed: the control belongs to the set and
// is gone after ctrl_free_box.
union control* ctrl_text(controlset* set, const char* text, int_or_ptr helpctx);
union control* ctrl_editbox(controlset* set, const char* label, char shortcut, int percentage, int_or_ptr helpctx,
                            control_handler handler, int_or_ptr context, int_or_ptr context2);
union control* ctrl_combobox(controlset* set, const char* label, char shortcut, int percentage, int_or_ptr helpctx,
                             control_handler handler, int_or_ptr context, int_or_ptr context2);
// Buttons follow as (label, [shortcut as int when shortcut is 0,] int_or_ptr
// data), ended by a null label.
union control* ctrl_radiobuttons(controlset* set, const char* label, char shortcut, int ncolumns,
                                 int_or_ptr helpctx, control_handler handler, int_or_ptr context, ...);
union control* ctrl_checkbox(controlset* set, const char* label, char shortcut, int_or_ptr helpctx,
                             control_handler handler, int_or_ptr context);
union control* ctrl_pushbutton(controlset* set, const char* label, char shortcut, int_or_ptr helpctx,
                               control_handler handler, int_or_ptr context);
union control* ctrl_listbox(controlset* set, const char* label, char shortcut, int_or_ptr helpctx,
                            control_handler handler, int_or_ptr context);
union control* ctrl_droplist(controlset* set, const char* label, char shortcut, int percentage, int_or_ptr helpctx,
                             control_handler handler, int_or_ptr context);
union control* ctrl_draglist(controlset* set, const char* label, char shortcut, int_or_ptr helpctx,
                             control_handler handler, int_or_ptr context);
union control* ctrl_filesel(controlset* set, const char* label, char shortcut, const char* filter, int write,
                            const char* title, int_or_ptr helpctx, control_handler handler, int_or_ptr context);
union control* ctrl_fontsel(controlset* set, const char* label, char shortcut, int_or_ptr helpctx,
                            control_handler handler, int_or_ptr context);
union control* ctrl_tabdelay(controlset* set, union control* ctrl);
// Widths in percent follow, one int per column, when ncolumns > 1.
union control* ctrl_columns(controlset* set, int ncolumns, ...);

#endif
