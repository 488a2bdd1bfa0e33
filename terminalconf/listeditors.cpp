/*
 * Moves settings that are lists between a Conf and the dialog's controls: saved sessions,
 * character classes, colours, environment variables, algorithm preferences, terminal modes and
 * port forwardings. A handler receives one event at a time: a refresh redraws a control from the
 * stored data, while an action or a change writes to the Conf and, where rows are affected, asks
 * for a new refresh. Row numbers are used to find entries again, so rows must be listed in the
 * order in which the data is later indexed. Strings returned by dlg_editbox_get and the dup
 * functions are owned here and released with safefree.
 */
#include "terminalconf/listeditors.h"

#include "terminalconf/dialog.h"
#include "terminalconf/memory.h"
#include "misc/defaultConfig/storage.h"

#include <QByteArray>
#include <QList>

#include <cstdlib>
#include <cstring>

namespace {

const char* const defaultSession = "Default Settings";

struct idname {
    int id;
    const char* name;
};

// The id is what the Conf stores; the position in this table has no meaning. Id 0 is the marker
// row, which takes a slot and is moved like an algorithm, so the six entries fill the six slots
// that cipherlist_handler uses.
const idname cipherNames[] = {{1, "3DES"}, {2, "Blowfish"}, {4, "DES"}, {3, "AES (SSH-2 only)"},
                              {5, "Arcfour (SSH-2 only)"}, {0, "-- warn below here --"}};
const idname kexNames[] = {{1, "Diffie-Hellman group 1"}, {2, "Diffie-Hellman group 14"},
                           {3, "Diffie-Hellman group exchange"}, {4, "RSA-based key exchange"},
                           {0, "-- warn below here --"}};

const char* nameOf(const idname* table, int n, int id)
{
    for (int i = 0; i < n; i++)
        if (table[i].id == id)
            return table[i].name;
    // An unknown id gives an empty caption, not null, so its row can still be added and keeps its
    // id when the order is written back.
    return "";
}

// Where c stands among the letters (the radio button of that letter), or -1,
// also for the terminating NUL.
int letterIndex(const char* letters, char c)
{
    const char* at = c ? std::strchr(letters, c) : nullptr;
    return at ? int(at - letters) : -1;
}

// The file of a stored session; the defaults are the session without a name.
char* sessionPath(const char* name)
{
    return session_file_name(5, *name ? name : defaultSession);
}

int savedSessionLoad(const char* name, Conf* conf)
{
    char* path = sessionPath(name);
    int launchable = load_settings(path, conf);
    safefree(path);
    return launchable;
}

// The call with 0 releases the old list, as in sessionsaver_data_free, and the call with 1 fills
// it anew. Names taken from sesslist before this call must not be used after it.
void rebuildSessions(sessionsaver_data* ssd)
{
    get_sesslist(&ssd->sesslist, 0);
    get_sesslist(&ssd->sesslist, 1);
}

// The old string is freed before the new one is copied, so name must not point into savedsession.
// Callers pass an entry of sesslist or a literal.
void replaceSavedSession(sessionsaver_data* ssd, const char* name)
{
    safefree(ssd->savedsession);
    ssd->savedsession = dupstr(name);
}

// Text without a leading number counts as 0, and anything after the digits is ignored: "12abc"
// gives 12.
int leadingNumber(union control* ctrl, void* dlg)
{
    char* text = dlg_editbox_get(ctrl, dlg);
    int value = std::atoi(text);
    safefree(text);
    return value;
}

// Row i shows slot i and carries the slot's id. The handler depends on those ids, since it reads
// them back after the user has reordered the rows.
void refreshPrefList(union control* ctrl, void* dlg, Conf* conf, int key, int nslots, const idname* names, int n)
{
    dlg_update_start(ctrl, dlg);
    dlg_listbox_clear(ctrl, dlg);
    for (int i = 0; i < nslots; i++) {
        int id = conf_get_int_int(conf, key, i);
        dlg_listbox_addwithid(ctrl, dlg, nameOf(names, n, id), id);
    }
    dlg_update_done(ctrl, dlg);
}

void prefListHandler(union control* ctrl, void* dlg, Conf* conf, int event, int key, int nslots, const idname* names,
                     int n)
{
    if (event == EVENT_REFRESH) {
        refreshPrefList(ctrl, dlg, conf, key, nslots, names, n);
    } else if (event == EVENT_VALUE_CHANGE) {
        // Rewrites all slots from the present row order, so moving one row up also stores the new
        // places of the rows it passed. With ids 3, 2, 0 in the first rows, slots 0, 1 and 2
        // become 3, 2 and 0.
        for (int i = 0; i < nslots; i++)
            conf_set_int_int(conf, key, i, dlg_listbox_getid(ctrl, dlg, i));
    }
}

}

// Releases the list, the name and then the record itself, so nothing may use the record
// afterwards.
void sessionsaver_data_free(void* data)
{
    auto* ssd = static_cast<sessionsaver_data*>(data);
    get_sesslist(&ssd->sesslist, 0);
    safefree(ssd->savedsession);
    safefree(ssd);
}

// With no row selected it beeps, returns 0 and leaves both conf and *maybe_launch untouched, so
// callers set their flag to 0 beforehand.
int load_selected_session(sessionsaver_data* ssd, void* dlg, Conf* conf, int* maybe_launch)
{
    int index = dlg_listbox_index(ssd->listbox, dlg);
    if (index < 0) {
        dlg_beep(dlg);
        return 0;
    }
    const char* name = ssd->sesslist.sessions[index];
    // The default entry is held as an empty name in savedsession. sessionPath() turns that back
    // into the real file name, so loading and saving reach the same file.
    bool isDefault = std::strcmp(name, defaultSession) == 0;
    savedSessionLoad(isDefault ? "" : name, conf);
    replaceSavedSession(ssd, isDefault ? "" : name);
    if (maybe_launch)
        *maybe_launch = isDefault ? 0 : 1;
    // Refreshing the list box clears and refills its rows, so the row is selected again
    // afterwards. The refresh also comes after savedsession is replaced, because the edit box is
    // drawn from it.
    dlg_refresh(nullptr, dlg);
    dlg_listbox_select(ssd->listbox, dlg, index);
    return 1;
}

void sessionsaver_handler(union control* ctrl, void* dlg, void* data, int event)
{
    auto* conf = static_cast<Conf*>(data);
    auto* ssd = static_cast<sessionsaver_data*>(ctrl->generic.context.p);

    if (event == EVENT_REFRESH) {
        if (ctrl == ssd->editbox) {
            dlg_editbox_set(ctrl, dlg, ssd->savedsession);
        } else if (ctrl == ssd->listbox) {
            dlg_update_start(ctrl, dlg);
            dlg_listbox_clear(ctrl, dlg);
            for (int i = 0; i < ssd->sesslist.nsessions; i++)
                dlg_listbox_add(ctrl, dlg, ssd->sesslist.sessions[i]);
            dlg_update_done(ctrl, dlg);
        }
    } else if (event == EVENT_VALUE_CHANGE) {
        if (ctrl != ssd->editbox)
            return;
        safefree(ssd->savedsession);
        ssd->savedsession = dlg_editbox_get(ctrl, dlg);
        // Binary search for the first session name not less than the typed text, which needs the
        // list in strcmp order. With "Default Settings", "alpha", "beta" and the text "b", top
        // starts at 3 and bottom at -1; row 1 is smaller, so bottom becomes 1, row 2 is not, so
        // top becomes 2, and "beta" is selected.
        int top = ssd->sesslist.nsessions, bottom = -1;
        while (top - bottom > 1) {
            int half = (top + bottom) / 2;
            if (std::strcmp(ssd->savedsession, ssd->sesslist.sessions[half]) > 0)
                bottom = half;
            else
                top = half;
        }
        // Text beyond the last name would point one past the end, so the last row is taken
        // instead.
        if (top == ssd->sesslist.nsessions)
            top--;
        dlg_listbox_select(ssd->listbox, dlg, top);
    } else if (event == EVENT_ACTION) {
        int maybe_launch = 0;
        if (!ssd->midsession && (ctrl == ssd->listbox || (ssd->loadbutton && ctrl == ssd->loadbutton))) {
            // Both the list box and the load button load the session, but only an action on the
            // list box goes on to close the dialog, and then only for a launchable session other
            // than the defaults.
            if (load_selected_session(ssd, dlg, conf, &maybe_launch) && maybe_launch && ctrl == ssd->listbox &&
                conf_launchable(conf))
                dlg_end(dlg, 1);
        } else if (ctrl == ssd->savebutton) {
            // Saving with an empty name writes to the selected row's session. If that row is the
            // default entry the name stays empty, and sessionPath() supplies the default file.
            if (!*ssd->savedsession) {
                int index = dlg_listbox_index(ssd->listbox, dlg);
                if (index < 0) {
                    dlg_beep(dlg);
                    return;
                }
                const char* name = ssd->sesslist.sessions[index];
                replaceSavedSession(ssd, std::strcmp(name, defaultSession) == 0 ? "" : name);
            }
            make_session_folders();
            char* path = sessionPath(ssd->savedsession);
            char* error = save_settings(path, conf);
            safefree(path);
            // The message belongs to this code and is freed once shown. The list is rebuilt after
            // a failure as well, so it shows what is actually stored.
            if (error) {
                dlg_error_msg(dlg, error);
                safefree(error);
            }
            rebuildSessions(ssd);
            dlg_refresh(ssd->editbox, dlg);
            dlg_refresh(ssd->listbox, dlg);
        } else if (!ssd->midsession && ssd->delbutton && ctrl == ssd->delbutton) {
            int index = dlg_listbox_index(ssd->listbox, dlg);
            // Row 0 is refused just like a missing selection (-1), so the first entry of the list
            // cannot be deleted here.
            if (index <= 0) {
                dlg_beep(dlg);
            } else {
                del_settings(ssd->sesslist.sessions[index]);
                rebuildSessions(ssd);
                dlg_refresh(ssd->listbox, dlg);
            }
        } else if (ctrl == ssd->okbutton) {
            if (ssd->midsession) {
                // A result of 1 accepts the dialog and 0, sent by the cancel button, rejects it.
                // In mid-session no launchable check is made.
                dlg_end(dlg, 1);
            } else if (dlg_last_focused(ctrl, dlg) == ssd->listbox && !conf_launchable(conf)) {
                // When focus was last on the list and conf cannot be launched, the selected
                // session is tried instead. It is loaded into a separate Conf, so conf keeps its
                // contents unless the loaded session proves launchable.
                Conf* loaded = conf_new();
                int launch = 0;
                if (load_selected_session(ssd, dlg, loaded, &launch) && launch && conf_launchable(loaded)) {
                    conf_copy_into(conf, loaded);
                    dlg_end(dlg, 1);
                } else {
                    dlg_beep(dlg);
                }
                conf_free(loaded);
            } else if (conf_launchable(conf)) {
                dlg_end(dlg, 1);
            } else {
                dlg_beep(dlg);
            }
        } else if (ctrl == ssd->cancelbutton) {
            dlg_end(dlg, 0);
        }
    }
}

void charclass_handler(union control* ctrl, void* dlg, void* data, int event)
{
    auto* conf = static_cast<Conf*>(data);
    auto* cc = static_cast<charclass_controls*>(ctrl->generic.context.p);

    if (event == EVENT_REFRESH && ctrl == cc->listbox) {
        dlg_update_start(ctrl, dlg);
        dlg_listbox_clear(ctrl, dlg);
        for (int c = 0; c < 128; c++) {
            // The row number equals the character code, which the button's action relies on. Code
            // 65 gives the columns 65, (0x41), A and its class. Control characters, the space and
            // 0x7F show as a blank; a raw NUL would end the row string early and a tab would shift
            // the columns.
            char* row = dupprintf("%d\t(0x%02X)\t%c\t%d", c, c, (c >= 0x21 && c != 0x7F) ? c : ' ',
                                  conf_get_int_int(conf, CONF_Wordness, c));
            dlg_listbox_add(ctrl, dlg, row);
            safefree(row);
        }
        dlg_update_done(ctrl, dlg);
    } else if (event == EVENT_ACTION && ctrl == cc->button) {
        int n = leadingNumber(cc->editbox, dlg);
        // The same class number goes to every selected row, so a whole range of characters can be
        // changed at once.
        for (int c = 0; c < 128; c++)
            if (dlg_listbox_issel(cc->listbox, dlg, c))
                conf_set_int_int(conf, CONF_Wordness, c, n);
        dlg_refresh(cc->listbox, dlg);
    }
}

void colour_handler(union control* ctrl, void* dlg, void* data, int event)
{
    // The order fixes the storage index: row c owns the three CONF_Colour entries from c * 3, in
    // the order red, green, blue. "ANSI Red" is row 8 and uses entries 24, 25 and 26, so inserting
    // or moving a name would shift the colours after it.
    static const char* const colours[] = {
        "Default Foreground", "Default Bold Foreground", "Default Background", "Default Bold Background",
        "Cursor Text", "Cursor Colour", "ANSI Black", "ANSI Black Bold", "ANSI Red", "ANSI Red Bold",
        "ANSI Green", "ANSI Green Bold", "ANSI Yellow", "ANSI Yellow Bold", "ANSI Blue", "ANSI Blue Bold",
        "ANSI Magenta", "ANSI Magenta Bold", "ANSI Cyan", "ANSI Cyan Bold", "ANSI White", "ANSI White Bold"};
    auto* conf = static_cast<Conf*>(data);
    auto* cd = static_cast<colour_controls*>(ctrl->generic.context.p);
    union control* boxes[3] = {cd->redit, cd->gedit, cd->bedit};

    // Writes the three components of colour c into the edit boxes, or blanks them for a negative
    // c, which is what the list box reports when no row is selected.
    auto show = [&](int c) {
        for (int i = 0; i < 3; i++) {
            char* text = c < 0 ? dupstr("") : dupprintf("%d", conf_get_int_int(conf, CONF_Colour, c * 3 + i));
            dlg_editbox_set(boxes[i], dlg, text);
            safefree(text);
        }
    };

    if (event == EVENT_REFRESH && ctrl == cd->listbox) {
        dlg_update_start(ctrl, dlg);
        dlg_listbox_clear(ctrl, dlg);
        for (const char* name : colours)
            dlg_listbox_add(ctrl, dlg, name);
        // Refilling the list leaves no colour chosen, so old numbers must not stay in the boxes.
        show(-1);
        dlg_update_done(ctrl, dlg);
    } else if (event == EVENT_SELECTION_CHANGE && ctrl == cd->listbox) {
        show(dlg_listbox_index(cd->listbox, dlg));
    } else if (event == EVENT_VALUE_CHANGE && (ctrl == cd->redit || ctrl == cd->gedit || ctrl == cd->bedit)) {
        int c = dlg_listbox_index(cd->listbox, dlg);
        // Without a selected row there is no colour to change, and c * 3 would give a negative
        // index.
        if (c < 0)
            return;
        int component = ctrl == cd->redit ? 0 : ctrl == cd->gedit ? 1 : 2;
        int value = leadingNumber(ctrl, dlg);
        // Limits a component to 0..255, so 300 is stored as 255 and -5 as 0. The edit box itself
        // is not rewritten.
        value = value < 0 ? 0 : value > 255 ? 255 : value;
        conf_set_int_int(conf, CONF_Colour, c * 3 + component, value);
    } else if (event == EVENT_ACTION && ctrl == cd->button) {
        int c = dlg_listbox_index(cd->listbox, dlg);
        if (c < 0) {
            dlg_beep(dlg);
            return;
        }
        // This only opens the colour chooser with the present colour. Its result arrives later as
        // EVENT_CALLBACK on the same button, where the selected row is looked up again.
        dlg_coloursel_start(ctrl, dlg, conf_get_int_int(conf, CONF_Colour, c * 3),
                            conf_get_int_int(conf, CONF_Colour, c * 3 + 1),
                            conf_get_int_int(conf, CONF_Colour, c * 3 + 2));
    } else if (event == EVENT_CALLBACK && ctrl == cd->button) {
        int c = dlg_listbox_index(cd->listbox, dlg);
        int r, g, b;
        if (c >= 0 && dlg_coloursel_results(ctrl, dlg, &r, &g, &b)) {
            conf_set_int_int(conf, CONF_Colour, c * 3, r);
            conf_set_int_int(conf, CONF_Colour, c * 3 + 1, g);
            conf_set_int_int(conf, CONF_Colour, c * 3 + 2, b);
            show(c);
        }
    }
}

void environ_handler(union control* ctrl, void* dlg, void* data, int event)
{
    auto* conf = static_cast<Conf*>(data);
    auto* ed = static_cast<environ_controls*>(ctrl->generic.context.p);

    if (event == EVENT_REFRESH && ctrl == ed->listbox) {
        dlg_update_start(ctrl, dlg);
        dlg_listbox_clear(ctrl, dlg);
        char* key = nullptr;
        // A null key starts the walk and the previous key fetches the next entry. The remove
        // button later finds an entry by its row number, so the rows must keep this order.
        for (char* value = conf_get_str_strs(conf, CONF_Environment, nullptr, &key); value;
             value = conf_get_str_strs(conf, CONF_Environment, key, &key)) {
            char* row = dupprintf("%s\t%s", key, value);
            dlg_listbox_add(ctrl, dlg, row);
            safefree(row);
        }
        dlg_update_done(ctrl, dlg);
    } else if (event == EVENT_ACTION && ctrl == ed->addbutton) {
        char* var = dlg_editbox_get(ed->varbox, dlg);
        char* val = dlg_editbox_get(ed->valbox, dlg);
        // Both a name and a value are needed; otherwise the entry is refused and the typed text
        // stays for correction.
        if (!*var || !*val) {
            dlg_beep(dlg);
        } else {
            conf_set_str_str(conf, CONF_Environment, var, val);
            dlg_editbox_set(ed->varbox, dlg, "");
            dlg_editbox_set(ed->valbox, dlg, "");
            dlg_refresh(ed->listbox, dlg);
        }
        safefree(var);
        safefree(val);
    } else if (event == EVENT_ACTION && ctrl == ed->rembutton) {
        int i = dlg_listbox_index(ed->listbox, dlg);
        if (i < 0) {
            dlg_beep(dlg);
        } else if (char* key = conf_get_str_nthstrkey(conf, CONF_Environment, i)) {
            // Works on a copy of the name, so that it stays usable while the entry is being
            // deleted. The variable is put back in the edit boxes first, which lets the user alter
            // it and add it again.
            char* name = dupstr(key);
            dlg_editbox_set(ed->varbox, dlg, name);
            dlg_editbox_set(ed->valbox, dlg, conf_get_str_str(conf, CONF_Environment, name));
            conf_del_str_str(conf, CONF_Environment, name);
            safefree(name);
        }
        dlg_refresh(ed->listbox, dlg);
    }
}

void cipherlist_handler(union control* ctrl, void* dlg, void* data, int event)
{
    prefListHandler(ctrl, dlg, static_cast<Conf*>(data), event, CONF_Cipher, 6, cipherNames,
                    int(sizeof cipherNames / sizeof cipherNames[0]));
}

// Five slots match the four key exchange methods plus the marker row of kexNames.
void kexlist_handler(union control* ctrl, void* dlg, void* data, int event)
{
    prefListHandler(ctrl, dlg, static_cast<Conf*>(data), event, CONF_KEX, 5, kexNames,
                    int(sizeof kexNames / sizeof kexNames[0]));
}

// No GSSAPI library is known here: the list stays empty and a move of its
// (absent) items stores nothing. The panels build no control for it while
// fewer than two libraries are known, which is always.
void gsslist_handler(union control* ctrl, void* dlg, void*, int event)
{
    if (event == EVENT_REFRESH)
        dlg_listbox_clear(ctrl, dlg);
}

void ttymodes_handler(union control* ctrl, void* dlg, void* data, int event)
{
    auto* conf = static_cast<Conf*>(data);
    auto* td = static_cast<ttymodes_controls*>(ctrl->generic.context.p);

    if (event == EVENT_REFRESH) {
        if (ctrl == td->listbox) {
            dlg_update_start(ctrl, dlg);
            dlg_listbox_clear(ctrl, dlg);
            char* key = nullptr;
            for (char* value = conf_get_str_strs(conf, CONF_TerminalModes, nullptr, &key); value;
                 value = conf_get_str_strs(conf, CONF_TerminalModes, key, &key)) {
                // A stored mode without "=" has an empty value: nothing follows the tab.
                char* row = dupprintf("%s\t%s", key, value[0] == 'A' ? "(auto)" : *value ? value + 1 : value);
                dlg_listbox_add(ctrl, dlg, row);
                safefree(row);
            }
            dlg_update_done(ctrl, dlg);
        } else if (ctrl == td->modelist) {
            dlg_update_start(ctrl, dlg);
            dlg_listbox_clear(ctrl, dlg);
            for (int i = 0; i < n_ttymodes; i++)
                dlg_listbox_add(ctrl, dlg, ttymodes[i]);
            // Selects the first mode so that the add button has one to work with right after a
            // refresh.
            dlg_listbox_select(ctrl, dlg, 0);
            dlg_update_done(ctrl, dlg);
        } else if (ctrl == td->valradio) {
            dlg_radiobutton_set(ctrl, dlg, 0);
        }
    } else if (event == EVENT_ACTION && ctrl == td->addbutton) {
        int mode = dlg_listbox_index(td->modelist, dlg);
        if (mode < 0) {
            dlg_beep(dlg);
            return;
        }
        char* text = dlg_editbox_get(td->valbox, dlg);
        // Radio button 0 stores the prefix "A" and any other state "V". The text is appended in
        // both cases, so choosing "V" with 15 in the box stores "V15".
        char* value = dupcat(dlg_radiobutton_get(td->valradio, dlg) == 0 ? "A" : "V", text, nullptr);
        conf_set_str_str(conf, CONF_TerminalModes, ttymodes[mode], value);
        safefree(value);
        safefree(text);
        dlg_refresh(td->listbox, dlg);
    } else if (event == EVENT_ACTION && ctrl == td->rembutton) {
        int current = dlg_listbox_index(td->listbox, dlg);
        // Rows count the entries as listed, so take the names before removing.
        QList<QByteArray> names;
        char* key = nullptr;
        for (char* value = conf_get_str_strs(conf, CONF_TerminalModes, nullptr, &key); value;
             value = conf_get_str_strs(conf, CONF_TerminalModes, key, &key))
            names.append(QByteArray(key));
        for (int row = 0; row < names.size(); row++) {
            // More than one row may be selected. Deleting from conf does not disturb the loop,
            // because names holds copies in the order of the rows.
            if (!dlg_listbox_issel(td->listbox, dlg, row))
                continue;
            const char* name = names[row].constData();
            // Only when the list box reports a current row is the removed entry put back in the
            // editing controls, where it can be changed and added again.
            if (current >= 0) {
                int mode = -1;
                for (int i = 0; i < n_ttymodes; i++)
                    if (std::strcmp(ttymodes[i], name) == 0)
                        mode = i;
                char* value = dupstr(conf_get_str_str(conf, CONF_TerminalModes, name));
                dlg_listbox_select(td->modelist, dlg, mode);
                dlg_radiobutton_set(td->valradio, dlg, value[0] == 'V' ? 1 : 0);
                dlg_editbox_set(td->valbox, dlg, *value ? value + 1 : value);
                safefree(value);
            }
            conf_del_str_str(conf, CONF_TerminalModes, name);
        }
        dlg_refresh(td->listbox, dlg);
    }
}

void portfwd_handler(union control* ctrl, void* dlg, void* data, int event)
{
    auto* conf = static_cast<Conf*>(data);
    auto* pf = static_cast<portfwd_controls*>(ctrl->generic.context.p);

    if (event == EVENT_REFRESH) {
        if (ctrl == pf->listbox) {
            dlg_update_start(ctrl, dlg);
            dlg_listbox_clear(ctrl, dlg);
            char* key = nullptr;
            for (char* value = conf_get_str_strs(conf, CONF_PortForwardings, nullptr, &key); value;
                 value = conf_get_str_strs(conf, CONF_PortForwardings, key, &key)) {
                char* row;
                // A dynamic forwarding is stored under an "L" key with the value "D". For display
                // the letter is swapped in a copy, so key "L1080" is listed as D1080 with nothing
                // after the tab, and the stored key stays as it is.
                if (std::strcmp(value, "D") == 0) {
                    char* shown = dupstr(key);
                    char* letter = std::strchr(shown, 'L');
                    if (letter)
                        *letter = 'D';
                    row = dupprintf("%s\t", shown);
                    safefree(shown);
                } else {
                    row = dupprintf("%s\t%s", key, value);
                }
                dlg_listbox_add(ctrl, dlg, row);
                safefree(row);
            }
            dlg_update_done(ctrl, dlg);
        } else if (ctrl == pf->direction || ctrl == pf->addressfamily) {
            dlg_radiobutton_set(ctrl, dlg, 0);
        }
    } else if (event == EVENT_ACTION && ctrl == pf->addbutton) {
        static const char* const families[] = {"", "4", "6"};
        int family = dlg_radiobutton_get(pf->addressfamily, dlg);
        int direction = dlg_radiobutton_get(pf->direction, dlg);
        char* src = dlg_editbox_get(pf->sourcebox, dlg);
        if (!*src) {
            dlg_error_msg(dlg, "You need to specify a source port number");
            safefree(src);
            return;
        }
        char* value;
        // Direction 2 is dynamic and has no destination; the other directions need one that
        // contains a colon.
        if (direction == 2) {
            value = dupstr("D");
        } else {
            value = dlg_editbox_get(pf->destbox, dlg);
            if (!*value || !std::strchr(value, ':')) {
                dlg_error_msg(dlg, "You need to specify a destination address\nin the form \"host.name:port\"");
                safefree(src);
                safefree(value);
                return;
            }
        }
        // The key is family, direction and source: family button 1, direction 1 and source 8080
        // give "4R8080". An out-of-range family counts as unspecified and adds no prefix.
        char* key = dupcat(families[family < 0 || family > 2 ? 0 : family], direction == 1 ? "R" : "L", src, nullptr);
        // The check is on the key alone, so a local and a dynamic forwarding with the same family
        // and source exclude each other, as both use "L".
        if (conf_get_str_str_opt(conf, CONF_PortForwardings, key))
            dlg_error_msg(dlg, "Specified forwarding already exists");
        else
            conf_set_str_str(conf, CONF_PortForwardings, key, value);
        safefree(key);
        safefree(value);
        safefree(src);
        dlg_refresh(pf->listbox, dlg);
    } else if (event == EVENT_ACTION && ctrl == pf->rembutton) {
        int i = dlg_listbox_index(pf->listbox, dlg);
        char* stored = i < 0 ? nullptr : conf_get_str_nthstrkey(conf, CONF_PortForwardings, i);
        if (!stored) {
            dlg_beep(dlg);
        } else {
            char* key = dupstr(stored);
            char* value = dupstr(conf_get_str_str(conf, CONF_PortForwardings, key));
            const char* p = key;
            // Takes the stored key apart again to refill the controls. For "6L1080" with value
            // "D", the family is button 2, the direction letter L is overridden by D, which is
            // button 2, and the source box gets 1080. A key without a family letter selects button
            // 0 and nothing is skipped.
            const int family = letterIndex("A46", *p);
            dlg_radiobutton_set(pf->addressfamily, dlg, family < 0 ? 0 : family);
            if (family >= 0)
                p++;
            char direction = *p ? *p++ : 'L';
            if (std::strcmp(value, "D") == 0)
                direction = 'D';
            const int directionIndex = letterIndex("LRD", direction);
            dlg_radiobutton_set(pf->direction, dlg, directionIndex < 0 ? 0 : directionIndex);
            dlg_editbox_set(pf->sourcebox, dlg, p);
            dlg_editbox_set(pf->destbox, dlg, std::strcmp(value, "D") == 0 ? "" : value);
            conf_del_str_str(conf, CONF_PortForwardings, key);
            safefree(key);
            safefree(value);
        }
        dlg_refresh(pf->listbox, dlg);
    }
}
