/*
 * Carries values between a Conf and the controls of the settings dialog. A handler receives the
 * control, the dialog, the Conf as data and an event: a refresh reads the store and fills the
 * control, while a value change (a selection change for the bug lists) reads the control and
 * writes the store. The general handlers take the setting's key from the control's context, so one
 * function serves many controls; others name their keys in the code. The protocol handler links
 * several controls, writing the protocol first and then refreshing the host and port boxes, whose
 * handlers choose their key from it.
 */
#include "terminalconf/panels.h"

#include "terminalconf/conf.h"
#include "terminalconf/dialog.h"
#include "terminalconf/memory.h"
#include "terminalconf/settings.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Both the list entry and the text compared on a value change, where it is turned into an empty
// printer name in the store.
const char* const kNoPrinter = "None (printing disabled)";

Conf* confOf(void* data)
{
    return static_cast<Conf*>(data);
}

// The button carrying value, or -1: a stored value that no button offers is
// left alone until the user picks one.
int buttonOfValue(union control* ctrl, int value)
{
    for (int i = 0; i < ctrl->radio.nbuttons; i++)
        if (ctrl->radio.buttondata[i].i == value)
            return i;
    return -1;
}

// Without a matching button the radio group is not touched, so a refresh neither selects anything
// nor alters the stored value.
void selectButtonOfValue(union control* ctrl, void* dlg, int value)
{
    int button = buttonOfValue(ctrl, value);
    if (button >= 0)
        dlg_radiobutton_set(ctrl, dlg, button);
}

// Goes from the chosen button's position to the value attached to it when the panel was built; the
// two can differ, as with an Auto button in first place that carries 2.
int selectedValue(union control* ctrl, void* dlg)
{
    return ctrl->radio.buttondata[dlg_radiobutton_get(ctrl, dlg)].i;
}

// The leading decimal number of the edit box's text; 0 without one.
int editboxNumber(union control* ctrl, void* dlg)
{
    // The text handed out by dlg_editbox_get belongs to the caller, which releases it with sfree
    // after the last use.
    char* text = dlg_editbox_get(ctrl, dlg);
    int value = int(std::strtol(text, nullptr, 10));
    sfree(text);
    return value;
}

void editboxShowNumber(union control* ctrl, void* dlg, int value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    dlg_editbox_set(ctrl, dlg, buffer);
}

// Every digit of value / scale: "%g" alone keeps six, so 1234567 ms would
// show as 1234.57 s. Trailing zeros still go (2000 shows "2").
void editboxShowScaled(union control* ctrl, void* dlg, int value, int scale)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value / double(scale));
    dlg_editbox_set(ctrl, dlg, buffer);
}

// The typed number times the scale, truncated toward zero. The product is
// rounded to a millionth first: 1.001 * 1000 is 1000.9999999999999 in
// binary, and as every refresh hands the shown text back as typed, a plain
// truncation would turn a stored 1001 into 1000 by opening the page.
// Numbers beyond an int store its limits; a text without one stores 0.
int editboxScaled(union control* ctrl, void* dlg, int scale)
{
    char* text = dlg_editbox_get(ctrl, dlg);
    double product = std::strtod(text, nullptr) * scale;
    sfree(text);
    // strtod accepts the word nan. Both range tests below would be false for a NaN, and casting it
    // to int is undefined, so it is caught first.
    if (std::isnan(product))
        return 0;
    product = std::trunc(std::nearbyint(product * 1e6) / 1e6);
    // The limits are tested on the double, since casting a value outside the range of int is
    // undefined. A typed inf ends here too.
    if (product >= double(INT_MAX))
        return INT_MAX;
    if (product <= double(INT_MIN))
        return INT_MIN;
    return int(product);
}

void editboxStore(union control* ctrl, void* dlg, Conf* conf, int key)
{
    char* text = dlg_editbox_get(ctrl, dlg);
    conf_set_str(conf, key, text);
    sfree(text);
}

}

void conf_radiobutton_handler(union control* ctrl, void* dlg, void* data, int event)
{
    int key = ctrl->radio.context.i;
    if (event == EVENT_REFRESH)
        selectButtonOfValue(ctrl, dlg, conf_get_int(confOf(data), key));
    else if (event == EVENT_VALUE_CHANGE)
        conf_set_int(confOf(data), key, selectedValue(ctrl, dlg));
}

void conf_checkbox_handler(union control* ctrl, void* dlg, void* data, int event)
{
    // The inversion flag travels in the same int as the key and must be masked off before the key
    // reaches the store.
    int key = ctrl->checkbox.context.i & ~CHECKBOX_INVERT;
    int invert = (ctrl->checkbox.context.i & CHECKBOX_INVERT) ? 1 : 0;
    // The stored number is reduced to 0 or 1 first, because the exclusive or flips only the lowest
    // bit: a stored 2 with inversion would otherwise give 3 and still count as ticked.
    if (event == EVENT_REFRESH)
        dlg_checkbox_set(ctrl, dlg, (conf_get_int(confOf(data), key) != 0) ^ invert);
    else if (event == EVENT_VALUE_CHANGE)
        conf_set_int(confOf(data), key, dlg_checkbox_get(ctrl, dlg) ^ invert);
}

// Second context: > 0 a string setting; -1 an integer in decimal; below -1
// an integer stored as the typed number times minus the second context
// (-1000: seconds typed, milliseconds stored); 0 nothing.
void conf_editbox_handler(union control* ctrl, void* dlg, void* data, int event)
{
    int key = ctrl->editbox.context.i;
    int kind = ctrl->editbox.context2.i;
    Conf* conf = confOf(data);
    if (kind == 0)
        return;
    if (kind > 0) {
        if (event == EVENT_REFRESH)
            dlg_editbox_set(ctrl, dlg, conf_get_str(conf, key));
        else if (event == EVENT_VALUE_CHANGE)
            editboxStore(ctrl, dlg, conf, key);
    } else if (kind == -1) {
        if (event == EVENT_REFRESH)
            editboxShowNumber(ctrl, dlg, conf_get_int(conf, key));
        else if (event == EVENT_VALUE_CHANGE)
            conf_set_int(conf, key, editboxNumber(ctrl, dlg));
    } else {
        // Negating kind gives the scale back: with -1000 a stored 2500 shows as 2.5, and a typed
        // 2.5 is stored as 2500.
        if (event == EVENT_REFRESH)
            editboxShowScaled(ctrl, dlg, conf_get_int(conf, key), -kind);
        else if (event == EVENT_VALUE_CHANGE)
            conf_set_int(conf, key, editboxScaled(ctrl, dlg, -kind));
    }
}

void conf_filesel_handler(union control* ctrl, void* dlg, void* data, int event)
{
    int key = ctrl->fileselect.context.i;
    if (event == EVENT_REFRESH) {
        dlg_filesel_set(ctrl, dlg, conf_get_filename(confOf(data), key));
    } else if (event == EVENT_VALUE_CHANGE) {
        // The Filename returned by the dialog is this handler's to release, once the store has
        // been set from it. The font handler below follows the same order.
        Filename* file = dlg_filesel_get(ctrl, dlg);
        conf_set_filename(confOf(data), key, file);
        filename_free(file);
    }
}

void conf_fontsel_handler(union control* ctrl, void* dlg, void* data, int event)
{
    int key = ctrl->fontselect.context.i;
    if (event == EVENT_REFRESH) {
        dlg_fontsel_set(ctrl, dlg, conf_get_fontspec(confOf(data), key));
    } else if (event == EVENT_VALUE_CHANGE) {
        FontSpec* font = dlg_fontsel_get(ctrl, dlg);
        conf_set_fontspec(confOf(data), key, font);
        fontspec_free(font);
    }
}

// A typed port survives a change of protocol; a default port follows it.
void config_protocolbuttons_handler(union control* ctrl, void* dlg, void* data, int event)
{
    Conf* conf = confOf(data);
    auto* hp = static_cast<hostport_controls*>(ctrl->radio.context.p);
    if (event == EVENT_REFRESH) {
        selectButtonOfValue(ctrl, dlg, conf_get_int(conf, CONF_Protocol));
    } else if (event == EVENT_VALUE_CHANGE) {
        // Read before the new value is written, since the default-port test needs the protocol
        // being left.
        int oldProtocol = conf_get_int(conf, CONF_Protocol);
        int newProtocol = selectedValue(ctrl, dlg);
        conf_set_int(conf, CONF_Protocol, newProtocol);
        if (oldProtocol != newProtocol) {
            const Backend* oldBackend = backend_from_proto(oldProtocol);
            const Backend* newBackend = backend_from_proto(newProtocol);
            // With an old default of 23 and a new one of 22, a stored 23 becomes 22 while a stored
            // 2222 stays. If either protocol has no backend, there is no pair of defaults to
            // compare and the port is left as it is.
            if (oldBackend && newBackend && conf_get_int(conf, CONF_PortNumber) == oldBackend->defaultPort)
                conf_set_int(conf, CONF_PortNumber, newBackend->defaultPort);
        }
        // The refreshes come after the store is updated, because the host and port handlers read
        // CONF_Protocol to choose their label and key.
        dlg_refresh(hp->host, dlg);
        dlg_refresh(hp->port, dlg);
    }
}

void config_host_handler(union control* ctrl, void* dlg, void* data, int event)
{
    Conf* conf = confOf(data);
    bool serial = conf_get_int(conf, CONF_Protocol) == PROT_SERIAL;
    // The serial line and the host name have separate keys, so switching the protocol back and
    // forth keeps both texts.
    int key = serial ? CONF_SerialLine : CONF_HostName;
    if (event == EVENT_REFRESH) {
        dlg_label_change(ctrl, dlg, serial ? "Serial line" : "Host Name (or IP address)");
        dlg_editbox_set(ctrl, dlg, conf_get_str(conf, key));
    } else if (event == EVENT_VALUE_CHANGE) {
        editboxStore(ctrl, dlg, conf, key);
    }
}

void config_port_handler(union control* ctrl, void* dlg, void* data, int event)
{
    Conf* conf = confOf(data);
    bool serial = conf_get_int(conf, CONF_Protocol) == PROT_SERIAL;
    int key = serial ? CONF_SerialSpeed : CONF_PortNumber;
    if (event == EVENT_REFRESH) {
        dlg_label_change(ctrl, dlg, serial ? "Speed" : "Port");
        int value = conf_get_int(conf, key);
        // An empty box stands for port 0, and editboxNumber reads an empty text as 0, so the value
        // survives the round trip. A serial speed of 0 is shown as a digit.
        if (!serial && value == 0)
            dlg_editbox_set(ctrl, dlg, "");
        else
            editboxShowNumber(ctrl, dlg, value);
    } else if (event == EVENT_VALUE_CHANGE) {
        conf_set_int(conf, key, editboxNumber(ctrl, dlg));
    }
}

// An SSH logging value where those buttons are not offered falls back to
// no logging, so that the store never holds what the radio cannot show.
void loggingbuttons_handler(union control* ctrl, void* dlg, void* data, int event)
{
    Conf* conf = confOf(data);
    if (event == EVENT_REFRESH) {
        int button = buttonOfValue(ctrl, conf_get_int(conf, CONF_LogType));
        if (button < 0) {
            conf_set_int(conf, CONF_LogType, 0);
            // Position 0 has to be the button that carries value 0, as it is in both forms of this
            // radio group on the logging panel.
            button = 0;
        }
        dlg_radiobutton_set(ctrl, dlg, button);
    } else if (event == EVENT_VALUE_CHANGE) {
        conf_set_int(conf, CONF_LogType, selectedValue(ctrl, dlg));
    }
}

void printerbox_handler(union control* ctrl, void* dlg, void* data, int event)
{
    Conf* conf = confOf(data);
    if (event == EVENT_REFRESH) {
        if (ctrl->editbox.has_list) {
            dlg_update_start(ctrl, dlg);
            dlg_listbox_clear(ctrl, dlg);
            dlg_listbox_add(ctrl, dlg, kNoPrinter);
            int count = 0;
            printer_enum* printers = printer_start_enum(&count);
            for (int i = 0; i < count; i++)
                dlg_listbox_add(ctrl, dlg, printer_get_name(printers, i));
            printer_finish_enum(printers);
            dlg_update_done(ctrl, dlg);
        }
        dlg_editbox_set(ctrl, dlg, conf_get_str(conf, CONF_Printer));
    } else if (event == EVENT_VALUE_CHANGE) {
        char* text = dlg_editbox_get(ctrl, dlg);
        conf_set_str(conf, CONF_Printer, std::strcmp(text, kNoPrinter) == 0 ? "" : text);
        sfree(text);
    }
}

// One radio for two settings: Normal, Application, NetHack.
void numeric_keypad_handler(union control* ctrl, void* dlg, void* data, int event)
{
    Conf* conf = confOf(data);
    if (event == EVENT_REFRESH) {
        // NetHack is tested first, so it wins if both settings are on. Both directions work with
        // button positions, not with the values attached to the buttons.
        int button = conf_get_int(conf, CONF_NetHackKeypad) ? 2 : conf_get_int(conf, CONF_ApplicationKeypad) ? 1 : 0;
        dlg_radiobutton_set(ctrl, dlg, button);
    } else if (event == EVENT_VALUE_CHANGE) {
        int button = dlg_radiobutton_get(ctrl, dlg);
        conf_set_int(conf, CONF_ApplicationKeypad, button == 1);
        conf_set_int(conf, CONF_NetHackKeypad, button == 2);
    }
}

// The store keeps the canonical name of the character set, whatever
// spelling was typed or stored before.
void codepage_handler(union control* ctrl, void* dlg, void* data, int event)
{
    Conf* conf = confOf(data);
    if (event == EVENT_REFRESH) {
        // A separate copy keeps the canonical name at hand through the list rebuild and until it
        // is written back at the end.
        char* name = dupstr(cp_name(decode_codepage(conf_get_str(conf, CONF_LineCodePage))));
        dlg_update_start(ctrl, dlg);
        dlg_listbox_clear(ctrl, dlg);
        const char* charset;
        for (int i = 0; (charset = cp_enumerate(i)) != nullptr; i++)
            dlg_listbox_add(ctrl, dlg, charset);
        dlg_editbox_set(ctrl, dlg, name);
        dlg_update_done(ctrl, dlg);
        conf_set_str(conf, CONF_LineCodePage, name);
        sfree(name);
    } else if (event == EVENT_VALUE_CHANGE) {
        char* text = dlg_editbox_get(ctrl, dlg);
        conf_set_str(conf, CONF_LineCodePage, cp_name(decode_codepage(text)));
        sfree(text);
    }
}

// Items carry the stored value: Auto 2, Off 1, On 0.
void sshbug_handler(union control* ctrl, void* dlg, void* data, int event)
{
    Conf* conf = confOf(data);
    int key = ctrl->listbox.context.i;
    if (event == EVENT_REFRESH) {
        dlg_update_start(ctrl, dlg);
        dlg_listbox_clear(ctrl, dlg);
        dlg_listbox_addwithid(ctrl, dlg, "Auto", 2);
        dlg_listbox_addwithid(ctrl, dlg, "Off", 1);
        dlg_listbox_addwithid(ctrl, dlg, "On", 0);
        int value = conf_get_int(conf, key);
        // The items were added in the order 2, 1, 0, so the position is 2 minus the value: a
        // stored 0 selects index 2, On. A value outside 0 to 2 passes -1 instead of a position.
        dlg_listbox_select(ctrl, dlg, value >= 0 && value <= 2 ? 2 - value : -1);
        dlg_update_done(ctrl, dlg);
    } else if (event == EVENT_SELECTION_CHANGE) {
        int index = dlg_listbox_index(ctrl, dlg);
        // With no item selected the setting falls back to 2, Auto.
        conf_set_int(conf, key, index < 0 ? 2 : dlg_listbox_getid(ctrl, dlg, index));
    }
}
