/*
 * Builds and frees the data behind the settings panels: a box holds sets, a set holds controls,
 * and both keep arrays of pointers that grow in steps. ctrl_getset or ctrl_settitle places a set
 * by its path, then the constructor functions append controls to it through newControl and fill in
 * the fields of their type. Sets with equal paths stay next to each other, which the search in
 * ctrl_getset depends on. Ownership runs downwards, so ctrl_free_box ends the life of the sets,
 * controls and extra areas made for that box.
 */
#include "terminalconf/controlbox.h"

#include "terminalconf/memory.h"

#include <climits>
#include <cstdarg>
#include <cstring>

namespace {

// Whole leading path elements two panel paths share; INT_MAX when equal.
int pathCompare(const char* a, const char* b)
{
    int shared = 0;
    while (*a || *b) {
        // An element counts once both paths reach its end together. "Connection/SSH" and
        // "Connection/Telnet" share 1; "Connection" and "Connection/SSH" also share 1, as the end
        // of one meets the slash of the other; "SSH" and "SSHx" share 0.
        if ((*a == '/' || !*a) && (*b == '/' || !*b))
            shared++;
        if (*a != *b)
            return shared;
        a++;
        b++;
    }
    return INT_MAX;
}

// Where a set of that path goes: at the first set of the same path, else
// after the last set of the deepest family it shares.
int findSetPosition(controlbox* box, const char* path)
{
    int last = 0;
    for (int i = 0; i < box->nctrlsets; i++) {
        const int shared = pathCompare(path, box->ctrlsets[i]->pathname);
        // The count drops when the family has been passed. With "Session", "Connection",
        // "Connection/SSH", "Window" present, "Connection/Data" scores 0, 1, 1, 0 and goes in at
        // index 3, before "Window". A path without relatives ends up last.
        if (shared == INT_MAX || shared < last)
            return i;
        last = shared;
    }
    return box->nctrlsets;
}

// Takes over the set and puts it at index, which may be 0 up to nctrlsets; at the end nothing is
// moved. The array holds pointers, so growing it does not invalidate sets handed out earlier.
void insertSet(controlbox* box, int index, controlset* set)
{
    if (box->nctrlsets >= box->ctrlsetsize) {
        box->ctrlsetsize = box->nctrlsets + 32;
        box->ctrlsets = sresize(box->ctrlsets, box->ctrlsetsize, controlset*);
    }
    // The ranges overlap, which memmove allows and memcpy does not.
    std::memmove(&box->ctrlsets[index + 1], &box->ctrlsets[index],
                 size_t(box->nctrlsets - index) * sizeof(controlset*));
    box->ctrlsets[index] = set;
    box->nctrlsets++;
}

controlset* newSet(const char* path, const char* name, const char* title, int ncolumns)
{
    controlset* set = snew(controlset);
    set->pathname = dupstr(path);
    set->boxname = dupstr(name);
    set->boxtitle = dupstr(title);
    set->ncolumns = ncolumns;
    set->ncontrols = 0;
    set->ctrlsize = 0;
    set->ctrls = nullptr;
    return set;
}

// Appends a zeroed control with the common fields set. Controls are allocated one by one, so a
// returned pointer stays valid when the array of the set grows.
union control* newControl(controlset* set, int type, int_or_ptr helpctx, control_handler handler,
                          int_or_ptr context)
{
    union control* ctrl = snew(union control);
    std::memset(ctrl, 0, sizeof *ctrl);
    if (set->ncontrols >= set->ctrlsize) {
        set->ctrlsize = set->ncontrols + 32;
        set->ctrls = sresize(set->ctrls, set->ctrlsize, union control*);
    }
    set->ctrls[set->ncontrols++] = ctrl;
    ctrl->generic.type = type;
    ctrl->generic.label = nullptr;
    ctrl->generic.tabdelay = 0;
    // By default a control spans all columns the set has at this moment. After ctrl_columns with 2
    // it covers both until the caller assigns another column.
    ctrl->generic.column = COLUMN_FIELD(0, set->ncolumns);
    ctrl->generic.helpctx = helpctx;
    ctrl->generic.handler = handler;
    ctrl->generic.context = context;
    return ctrl;
}

// Releases what the type owns besides the label, then the label and the control. A new kind of
// control with memory of its own needs a case here.
void freeControl(union control* ctrl)
{
    switch (ctrl->generic.type) {
    case CTRL_RADIOBUTTONS:
        for (int i = 0; i < ctrl->radio.nbuttons; i++)
            sfree(ctrl->radio.buttons[i]);
        sfree(ctrl->radio.buttons);
        sfree(ctrl->radio.shortcuts);
        sfree(ctrl->radio.buttondata);
        break;
    case CTRL_LISTBOX:
        sfree(ctrl->listbox.percentages);
        break;
    case CTRL_COLUMNS:
        sfree(ctrl->columns.percentages);
        break;
    case CTRL_FILESEL:
        sfree(ctrl->fileselect.title);
        break;
    default:
        break;
    }
    // The constructors write the label through the member of their type. It is the same storage as
    // generic.label, so one call serves all kinds.
    sfree(ctrl->generic.label);
    sfree(ctrl);
}

union control* listbox(controlset* set, const char* label, char shortcut, int height, int drag, int percentage,
                       int_or_ptr helpctx, control_handler handler, int_or_ptr context)
{
    union control* ctrl = newControl(set, CTRL_LISTBOX, helpctx, handler, context);
    ctrl->listbox.label = dupstr(label);
    ctrl->listbox.shortcut = shortcut;
    ctrl->listbox.height = height;
    ctrl->listbox.draglist = drag;
    ctrl->listbox.multisel = 0;
    ctrl->listbox.percentwidth = percentage;
    ctrl->listbox.ncols = 0;
    ctrl->listbox.percentages = nullptr;
    return ctrl;
}

}

int_or_ptr I(int value)
{
    int_or_ptr result;
    // Clearing word first leaves no undefined bytes where the int is narrower than the union.
    result.word = 0;
    result.i = value;
    return result;
}

int_or_ptr P(void* pointer)
{
    int_or_ptr result;
    result.word = 0;
    result.p = pointer;
    return result;
}

controlbox* ctrl_new_box()
{
    controlbox* box = snew(controlbox);
    std::memset(box, 0, sizeof *box);
    return box;
}

// Frees the controls and sets first and the registered areas last, in the order they were
// allocated. The box and all pointers obtained from it are invalid afterwards.
void ctrl_free_box(controlbox* box)
{
    for (int i = 0; i < box->nctrlsets; i++) {
        controlset* set = box->ctrlsets[i];
        for (int j = 0; j < set->ncontrols; j++)
            freeControl(set->ctrls[j]);
        sfree(set->ctrls);
        sfree(set->pathname);
        sfree(set->boxname);
        sfree(set->boxtitle);
        sfree(set);
    }
    sfree(box->ctrlsets);
    for (int i = 0; i < box->nfrees; i++)
        box->freefuncs[i](box->frees[i]);
    sfree(box->frees);
    sfree(box->freefuncs);
    sfree(box);
}

// Adds a heading in front of the sets already present for that path. Each call makes a new set; an
// existing heading is not looked for.
controlset* ctrl_settitle(controlbox* box, const char* path, const char* title)
{
    controlset* set = newSet(path, nullptr, title, 0);
    insertSet(box, findSetPosition(box, path), set);
    return set;
}

// Returns the set of that path and name, or creates it behind the last set of the same path. The
// title is used only on creation; a set found keeps the one it has. name must not be null, as it
// goes to strcmp.
controlset* ctrl_getset(controlbox* box, const char* path, const char* name, const char* boxtitle)
{
    int index = findSetPosition(box, path);
    while (index < box->nctrlsets && std::strcmp(box->ctrlsets[index]->pathname, path) == 0) {
        controlset* set = box->ctrlsets[index];
        // Headings from ctrl_settitle are passed without a name and are stepped over here.
        if (set->boxname && std::strcmp(set->boxname, name) == 0)
            return set;
        index++;
    }
    controlset* set = newSet(path, name, boxtitle, 1);
    insertSet(box, index, set);
    return set;
}

void ctrl_default_free(void* area)
{
    safefree(area);
}

// Allocates memory that lives as long as the box. freefunc receives the area in ctrl_free_box and
// has to release the area itself too, not just what it points to.
void* ctrl_alloc_with_free(controlbox* box, size_t size, ctrl_freefn_t freefunc)
{
    void* area = safemalloc(size, 1);
    if (box->nfrees >= box->freesize) {
        // One size field covers both arrays, so they have to grow together.
        box->freesize = box->nfrees + 32;
        box->frees = sresize(box->frees, box->freesize, void*);
        box->freefuncs = sresize(box->freefuncs, box->freesize, ctrl_freefn_t);
    }
    box->frees[box->nfrees] = area;
    box->freefuncs[box->nfrees] = freefunc;
    box->nfrees++;
    return area;
}

void* ctrl_alloc(controlbox* box, size_t size)
{
    return ctrl_alloc_with_free(box, size, ctrl_default_free);
}

union control* ctrl_text(controlset* set, const char* text, int_or_ptr helpctx)
{
    // There is no handler, so a text control takes no part in refreshing and keeps the text given
    // here.
    union control* ctrl = newControl(set, CTRL_TEXT, helpctx, nullptr, P(nullptr));
    ctrl->text.label = dupstr(text);
    return ctrl;
}

union control* ctrl_editbox(controlset* set, const char* label, char shortcut, int percentage, int_or_ptr helpctx,
                            control_handler handler, int_or_ptr context, int_or_ptr context2)
{
    union control* ctrl = newControl(set, CTRL_EDITBOX, helpctx, handler, context);
    ctrl->editbox.label = dupstr(label);
    ctrl->editbox.shortcut = shortcut;
    ctrl->editbox.percentwidth = percentage;
    ctrl->editbox.password = 0;
    ctrl->editbox.has_list = 0;
    ctrl->editbox.context2 = context2;
    return ctrl;
}

union control* ctrl_combobox(controlset* set, const char* label, char shortcut, int percentage, int_or_ptr helpctx,
                             control_handler handler, int_or_ptr context, int_or_ptr context2)
{
    union control* ctrl = ctrl_editbox(set, label, shortcut, percentage, helpctx, handler, context, context2);
    // has_list is the only difference from an edit box; it makes the panel show an editable
    // drop-down.
    ctrl->editbox.has_list = 1;
    return ctrl;
}

// The variable arguments are a label, a shortcut if the group has none, and an int_or_ptr for each
// button, closed by a null pointer. With a zero group shortcut, "Raw", 'r', I(0), "Telnet", 't',
// I(1), null gives two buttons. The terminator is read as a const char*, so it must be passed as a
// pointer.
union control* ctrl_radiobuttons(controlset* set, const char* label, char shortcut, int ncolumns,
                                 int_or_ptr helpctx, control_handler handler, int_or_ptr context, ...)
{
    // Read the buttons once to count them, then again to copy them.
    int count = 0;
    va_list args;
    va_start(args, context);
    while (va_arg(args, const char*)) {
        count++;
        // A char is promoted to int in variable arguments, so it has to be read as int in both
        // passes.
        if (!shortcut)
            (void)va_arg(args, int);
        (void)va_arg(args, int_or_ptr);
    }
    va_end(args);

    union control* ctrl = newControl(set, CTRL_RADIOBUTTONS, helpctx, handler, context);
    ctrl->radio.label = dupstr(label);
    ctrl->radio.shortcut = shortcut;
    ctrl->radio.ncolumns = ncolumns;
    ctrl->radio.nbuttons = count;
    ctrl->radio.buttons = snewn(size_t(count), char*);
    ctrl->radio.buttondata = snewn(size_t(count), int_or_ptr);
    // Either the group has one shortcut or each button has its own; a null array tells the reader
    // which.
    ctrl->radio.shortcuts = shortcut ? nullptr : snewn(size_t(count), char);
    // A va_list cannot be rewound by itself, so it is started anew. This pass stops at count and
    // leaves the terminator unread.
    va_start(args, context);
    for (int i = 0; i < count; i++) {
        ctrl->radio.buttons[i] = dupstr(va_arg(args, const char*));
        if (!shortcut)
            ctrl->radio.shortcuts[i] = char(va_arg(args, int));
        ctrl->radio.buttondata[i] = va_arg(args, int_or_ptr);
    }
    va_end(args);
    return ctrl;
}

union control* ctrl_checkbox(controlset* set, const char* label, char shortcut, int_or_ptr helpctx,
                             control_handler handler, int_or_ptr context)
{
    union control* ctrl = newControl(set, CTRL_CHECKBOX, helpctx, handler, context);
    ctrl->checkbox.label = dupstr(label);
    ctrl->checkbox.shortcut = shortcut;
    return ctrl;
}

union control* ctrl_pushbutton(controlset* set, const char* label, char shortcut, int_or_ptr helpctx,
                               control_handler handler, int_or_ptr context)
{
    union control* ctrl = newControl(set, CTRL_PUSHBUTTON, helpctx, handler, context);
    ctrl->button.label = dupstr(label);
    ctrl->button.shortcut = shortcut;
    ctrl->button.isdefault = 0;
    ctrl->button.iscancel = 0;
    return ctrl;
}

union control* ctrl_listbox(controlset* set, const char* label, char shortcut, int_or_ptr helpctx,
                            control_handler handler, int_or_ptr context)
{
    // A width of 100 percent makes the panel put the label above the list. The height of 5 is
    // nonzero, which selects a real list instead of a drop-down.
    return listbox(set, label, shortcut, 5, 0, 100, helpctx, handler, context);
}

union control* ctrl_droplist(controlset* set, const char* label, char shortcut, int percentage, int_or_ptr helpctx,
                             control_handler handler, int_or_ptr context)
{
    // Height 0 is the mark by which the panel creates a combo box.
    return listbox(set, label, shortcut, 0, 0, percentage, helpctx, handler, context);
}

union control* ctrl_draglist(controlset* set, const char* label, char shortcut, int_or_ptr helpctx,
                             control_handler handler, int_or_ptr context)
{
    return listbox(set, label, shortcut, 5, 1, 100, helpctx, handler, context);
}

union control* ctrl_filesel(controlset* set, const char* label, char shortcut, const char* filter, int write,
                            const char* title, int_or_ptr helpctx, control_handler handler, int_or_ptr context)
{
    union control* ctrl = newControl(set, CTRL_FILESEL, helpctx, handler, context);
    ctrl->fileselect.label = dupstr(label);
    ctrl->fileselect.shortcut = shortcut;
    // The filter pointer is stored as given and freeControl does not release it, so the text must
    // live as long as the control.
    ctrl->fileselect.filter = filter;
    ctrl->fileselect.for_writing = write;
    ctrl->fileselect.title = dupstr(title);
    return ctrl;
}

union control* ctrl_fontsel(controlset* set, const char* label, char shortcut, int_or_ptr helpctx,
                            control_handler handler, int_or_ptr context)
{
    union control* ctrl = newControl(set, CTRL_FONTSEL, helpctx, handler, context);
    ctrl->fontselect.label = dupstr(label);
    ctrl->fontselect.shortcut = shortcut;
    return ctrl;
}

union control* ctrl_tabdelay(controlset* set, union control* target)
{
    union control* ctrl = newControl(set, CTRL_TABDELAY, P(nullptr), nullptr, P(nullptr));
    // This is a reference to a control owned by its set, not a second owner. No label is set; it
    // stays null from the clearing in newControl.
    ctrl->tabdelay.ctrl = target;
    return ctrl;
}

union control* ctrl_columns(controlset* set, int ncolumns, ...)
{
    union control* ctrl = newControl(set, CTRL_COLUMNS, P(nullptr), nullptr, P(nullptr));
    // A set must return to one column before it is split again: 2, 1, 3 is valid, 2, 3 is not. The
    // panel's stack of grids thus never holds more than one open split.
    TC_ASSERT(set->ncolumns == 1 || ncolumns == 1);
    ctrl->columns.ncols = ncolumns;
    // Controls added from now on take their default span from this value. The columns control was
    // created before and still has the old one.
    set->ncolumns = ncolumns;
    if (ncolumns == 1) {
        ctrl->columns.percentages = nullptr;
    } else {
        // Exactly ncolumns int arguments are read, with nothing to mark their end. For a single
        // column none are expected.
        ctrl->columns.percentages = snewn(size_t(ncolumns), int);
        va_list args;
        va_start(args, ncolumns);
        for (int i = 0; i < ncolumns; i++)
            ctrl->columns.percentages[i] = va_arg(args, int);
        va_end(args);
    }
    return ctrl;
}
