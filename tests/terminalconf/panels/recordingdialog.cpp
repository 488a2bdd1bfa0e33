/*
 * Implements the dlg_* calls over a map from control to FakeWidget, so panel handlers can run
 * without any real widgets. A test calls reset() with its settings store, places input in
 * widget(ctrl), and send() passes the event with that store to the control's handler. The handler
 * then reads and writes the same map, where the test inspects the result. The map, the refresh log
 * and the store are shared by the whole program.
 */
#include "tests/terminalconf/panels/recordingdialog.h"

#include "terminalconf/dialog.h"
#include "terminalconf/memory.h"
#include "misc/defaultConfig/storage.h"

#include <QHash>

namespace recordingdialog {
QHash<union control*, FakeWidget> widgets;
QList<union control*> refreshes;
void* store = nullptr;
} // namespace recordingdialog

namespace RecordingDialog {
FakeWidget& widget(union control* ctrl)
{
    // Looking up an unknown control creates its entry, so one that was never shown reads as radio
    // -1, check 0 and empty texts.
    return recordingdialog::widgets[ctrl];
}

// Run this before each scenario: entries are keyed by address, and a new box may reuse the
// addresses of a freed one. The store stays the caller's to free.
void reset(void* conf)
{
    recordingdialog::widgets.clear();
    recordingdialog::refreshes.clear();
    recordingdialog::store = conf;
}

QList<union control*> refreshed()
{
    return recordingdialog::refreshes;
}

void send(union control* ctrl, int event)
{
    ctrl->generic.handler(ctrl, nullptr, recordingdialog::store, event);
}
}

using RecordingDialog::widget;

void dlg_radiobutton_set(union control* ctrl, void*, int which)
{
    widget(ctrl).radio = which;
}
int dlg_radiobutton_get(union control* ctrl, void*)
{
    // A radio with no choice (-1) reads as button 0, while the fake widget itself keeps -1 for the
    // test to see.
    return widget(ctrl).radio < 0 ? 0 : widget(ctrl).radio;
}
void dlg_checkbox_set(union control* ctrl, void*, int checked)
{
    widget(ctrl).check = checked ? 1 : 0;
}
int dlg_checkbox_get(union control* ctrl, void*)
{
    return widget(ctrl).check;
}
void dlg_editbox_set(union control* ctrl, void*, const char* text)
{
    widget(ctrl).text = text;
}
char* dlg_editbox_get(union control* ctrl, void*)
{
    // A fresh copy, so the handler can free it without touching the recorded text.
    return dupstr(widget(ctrl).text.constData());
}
void dlg_listbox_clear(union control* ctrl, void*)
{
    widget(ctrl).items.clear();
    widget(ctrl).current = -1;
}
void dlg_listbox_add(union control* ctrl, void*, const char* text)
{
    widget(ctrl).items.append({QByteArray(text), 0});
}
void dlg_listbox_addwithid(union control* ctrl, void*, const char* text, int id)
{
    widget(ctrl).items.append({QByteArray(text), id});
}
int dlg_listbox_getid(union control* ctrl, void*, int index)
{
    return widget(ctrl).items.at(index).second;
}
int dlg_listbox_index(union control* ctrl, void*)
{
    return widget(ctrl).current;
}
int dlg_listbox_issel(union control* ctrl, void*, int index)
{
    return widget(ctrl).current == index;
}
void dlg_listbox_select(union control* ctrl, void*, int index)
{
    widget(ctrl).current = index;
}
void dlg_label_change(union control* ctrl, void*, const char* text)
{
    widget(ctrl).label = text;
}
void dlg_filesel_set(union control* ctrl, void*, const Filename* file)
{
    widget(ctrl).text = file->path;
}
Filename* dlg_filesel_get(union control* ctrl, void*)
{
    return filename_from_str(widget(ctrl).text.constData());
}
void dlg_fontsel_set(union control* ctrl, void*, const FontSpec* font)
{
    widget(ctrl).text = font->name;
}
FontSpec* dlg_fontsel_get(union control* ctrl, void*)
{
    return fontspec_new(widget(ctrl).text.constData());
}
void dlg_update_start(union control*, void*) {}
void dlg_update_done(union control*, void*) {}
void dlg_beep(void*) {}
void dlg_error_msg(void*, const char*) {}
void dlg_end(void*, int) {}
void dlg_refresh(union control* ctrl, void* dlg)
{
    // Logged before the handler runs, so nested refreshes appear in call order. A null control is
    // logged but has no handler to call.
    recordingdialog::refreshes.append(ctrl);
    if (ctrl && ctrl->generic.handler)
        ctrl->generic.handler(ctrl, dlg, recordingdialog::store, EVENT_REFRESH);
}
union control* dlg_last_focused(union control*, void*)
{
    return nullptr;
}
void dlg_coloursel_start(union control*, void*, int, int, int) {}
int dlg_coloursel_results(union control*, void*, int* r, int* g, int* b)
{
    *r = *g = *b = 0;
    return 1;
}
