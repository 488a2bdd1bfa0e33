/*
 * Builds the settings dialog as a set of panels in a controlbox, without moving any setting values
 * itself. setup_config_box is the entry: it allocates the state shared by the session controls,
 * adds the two action buttons and then calls one function per group of panels, choosing them by
 * whether a session is running and by its protocol. The panel functions create control sets and
 * tie each active control to a handler and a context, which is usually a setting's key or a
 * pointer to a struct of related controls. Values move later, when the dialog calls those handlers
 * with refresh and change events.
 */
#include "terminalconf/panels.h"

#include "terminalconf/conf.h"
#include "terminalconf/listeditors.h"
#include "terminalconf/memory.h"
#include "terminalconf/settings.h"

#include <cstring>

namespace {

// Passed as the help context of the controls built here, none of which has a help topic of its
// own.
const int_or_ptr NO_HELP = {0};
// Second contexts of conf_editbox_handler.
const int_or_ptr STRING_SETTING = {1};
// conf_editbox_handler takes -1 as plain decimal, so the typed and the stored number are the same.
const int_or_ptr INT_SETTING = {-1};
// The sign selects scaling and the size gives the factor: 1.5 typed in the box is stored as 1500.
const int_or_ptr MILLISECONDS_SETTING = {-1000};

// Places a control in the column layout last set with ctrl_columns, counting columns from 0, and
// returns it so that the call can wrap the one creating the control. start plus span must stay
// within the current number of columns: 0 and 2 in a three-column layout cover the first two.
union control* inColumn(union control* ctrl, int start, int span = 1)
{
    ctrl->generic.column = COLUMN_FIELD(start, span);
    return ctrl;
}

// Takes a control out of the Tab order at the point of its creation. A control marked this way
// needs a later ctrl_tabdelay on the same set, which names the point where Tab reaches it instead;
// the TTY and tunnel panels keep such pairs.
union control* tabDelayed(union control* ctrl)
{
    ctrl->generic.tabdelay = 1;
    return ctrl;
}

// Splits the rows of a list box into ncols text columns. percentages must hold ncols entries; they
// are copied into an array from snewn, so the control does not point into the caller's table.
union control* withTextColumns(union control* ctrl, int ncols, const int* percentages)
{
    ctrl->listbox.ncols = ncols;
    ctrl->listbox.percentages = snewn(size_t(ncols), int);
    std::memcpy(ctrl->listbox.percentages, percentages, sizeof(int) * size_t(ncols));
    return ctrl;
}

// Binds a check box straight to an integer setting. key may be combined with CHECKBOX_INVERT,
// which conf_checkbox_handler strips from the context before it uses the key.
union control* checkbox(controlset* s, const char* label, char shortcut, int key)
{
    return ctrl_checkbox(s, label, shortcut, NO_HELP, conf_checkbox_handler, I(key));
}

// kind becomes the second context, by which conf_editbox_handler decides how text and stored value
// are converted. It has to match the type of the setting behind key: a positive kind leads to
// conf_get_str, a negative one to conf_get_int.
union control* editbox(controlset* s, const char* label, char shortcut, int width, int key, int_or_ptr kind)
{
    return ctrl_editbox(s, label, shortcut, width, NO_HELP, conf_editbox_handler, I(key), kind);
}

// Builds the Session panel. During a session the destination and the Load and Delete buttons are
// absent, which leaves Save. The created controls are recorded in ssd, and ssd is also their
// context, so sessionsaver_handler can get from the control that raised an event to the others.
void sessionPanel(controlbox* b, int midsession, bool ssh, sessionsaver_data* ssd)
{
    ctrl_settitle(b, "Session", "Basic options for your Kvltty session");
    controlset* s;
    if (!midsession) {
        s = ctrl_getset(b, "Session", "hostport", "Specify the destination you want to connect to");
        // The column count is followed by that many widths in percent, here 75 for the host and 25
        // for the port.
        ctrl_columns(s, 2, 75, 25);
        // The struct is allocated from the box and not on the stack, since the handler of the
        // protocol buttons uses it after this function has returned.
        auto* hp = static_cast<hostport_controls*>(ctrl_alloc(b, sizeof(hostport_controls)));
        // The zero contexts carry nothing: the host and port handlers choose their key from the
        // current protocol.
        hp->host = inColumn(ctrl_editbox(s, "Host Name (or IP address)", 'n', 100, NO_HELP, config_host_handler,
                                         I(0), I(0)),
                            0);
        hp->port = inColumn(ctrl_editbox(s, "Port", 'p', 100, NO_HELP, config_port_handler, I(0), I(0)), 1);
        ctrl_columns(s, 1, 100);
        // Shortcut 0 for the group means that each button brings its own, so the arguments run in
        // triples of label, shortcut and value up to the null pointer. The context hp lets a
        // change of protocol refresh the two boxes above.
        if (ssh)
            ctrl_radiobuttons(s, "Connection type:", 0, 4, NO_HELP, config_protocolbuttons_handler, P(hp), "Raw",
                              'w', I(PROT_RAW), "Telnet", 't', I(PROT_TELNET), "Rlogin", 'i', I(PROT_RLOGIN),
                              "SSH", 's', I(PROT_SSH), nullptr);
        else
            ctrl_radiobuttons(s, "Connection type:", 0, 3, NO_HELP, config_protocolbuttons_handler, P(hp), "Raw",
                              'w', I(PROT_RAW), "Telnet", 't', I(PROT_TELNET), "Rlogin", 'i', I(PROT_RLOGIN),
                              nullptr);
    }

    s = ctrl_getset(b, "Session", "savedsessions",
                    midsession ? "Save the current session settings" : "Load, save or delete a stored session");
    ctrl_columns(s, 2, 75, 25);
    get_sesslist(&ssd->sesslist, 1);
    ssd->editbox = inColumn(ctrl_editbox(s, "Saved Sessions", 'e', 100, NO_HELP, sessionsaver_handler, P(ssd),
                                         P(nullptr)),
                            0);
    // Going back to one column before opening two again starts a new row, so the buttons line up
    // with the list and not with the name box above it.
    ctrl_columns(s, 1, 100);
    ctrl_columns(s, 2, 75, 25);
    ssd->listbox = inColumn(ctrl_listbox(s, nullptr, 0, NO_HELP, sessionsaver_handler, P(ssd)), 0);
    ssd->listbox->listbox.height = 7;
    // Both pointers stay null during a session, when the two buttons are not created.
    ssd->loadbutton = nullptr;
    ssd->delbutton = nullptr;
    if (!midsession)
        ssd->loadbutton = inColumn(ctrl_pushbutton(s, "Load", 'l', NO_HELP, sessionsaver_handler, P(ssd)), 1);
    ssd->savebutton = inColumn(ctrl_pushbutton(s, "Save", 'v', NO_HELP, sessionsaver_handler, P(ssd)), 1);
    if (!midsession)
        ssd->delbutton = inColumn(ctrl_pushbutton(s, "Delete", 'd', NO_HELP, sessionsaver_handler, P(ssd)), 1);
    ctrl_columns(s, 1, 100);

    s = ctrl_getset(b, "Session", "otheropts", nullptr);
    // Here the group itself has the shortcut, so the buttons are pairs of label and value. Mixing
    // the pair and triple forms would shift the variable arguments, and the compiler does not
    // check them.
    ctrl_radiobuttons(s, "Close window on exit:", 'x', 4, NO_HELP, conf_radiobutton_handler, I(CONF_CloseOnExit),
                      "Always", I(0), "Never", I(1), "Only on clean exit", I(2), nullptr);
}

// sshLogging adds the two packet choices and the set with the password and data options. Without
// it a stored 3 or 4 has no button, and loggingbuttons_handler resets it to 0 on a refresh.
void loggingPanel(controlbox* b, bool sshLogging)
{
    ctrl_settitle(b, "Session/Logging", "Options controlling session logging");
    controlset* s = ctrl_getset(b, "Session/Logging", "main", nullptr);
    // None has to stay first and keep value 0 in both forms: the handler's fallback stores 0 and
    // selects position 0 together.
    if (sshLogging)
        ctrl_radiobuttons(s, "Session logging:", 0, 2, NO_HELP, loggingbuttons_handler, I(CONF_LogType), "None", 't',
                          I(0), "Printable output", 'p', I(1), "All session output", 'l', I(2), "SSH packets", 's',
                          I(3), "SSH packets and raw data", 'r', I(4), nullptr);
    else
        ctrl_radiobuttons(s, "Session logging:", 0, 2, NO_HELP, loggingbuttons_handler, I(CONF_LogType), "None", 't',
                          I(0), "Printable output", 'p', I(1), "All session output", 'l', I(2), nullptr);
    ctrl_filesel(s, "Log file name:", 'f', nullptr, 1, "Select session log file name", NO_HELP,
                 conf_filesel_handler, I(CONF_LogFileName));
    ctrl_text(s, "(Log file name can contain &Y, &M, &D for date, &T for time, and &H for host name)", NO_HELP);
    // The values need not follow the order on screen, because conf_radiobutton_handler looks a
    // button up by its value: a stored -1 selects the third button.
    ctrl_radiobuttons(s, "What to do if the log file already exists:", 'e', 1, NO_HELP, conf_radiobutton_handler,
                      I(CONF_LogFileClash), "Always overwrite it", I(1), "Always append to the end of it", I(0),
                      "Ask the user every time", I(-1), nullptr);
    checkbox(s, "Flush log file frequently", 'u', CONF_LogFlush);
    if (sshLogging) {
        s = ctrl_getset(b, "Session/Logging", "ssh", "Options specific to SSH packet logging");
        checkbox(s, "Omit known password fields", 'k', CONF_SSHLogOmitPasswords);
        checkbox(s, "Omit session data", 'd', CONF_SSHLogOmitData);
    }
}

// Builds the Terminal panel and its Keyboard, Bell and Features pages. It takes no session state,
// so these pages are the same before and during a session.
void terminalPanels(controlbox* b)
{
    ctrl_settitle(b, "Terminal", "Options controlling the terminal emulation");
    controlset* s = ctrl_getset(b, "Terminal", "general", "Set various terminal options");
    checkbox(s, "Auto wrap mode initially on", 'w', CONF_AutoWrapMode);
    checkbox(s, "DEC Origin Mode initially on", 'd', CONF_DECOriginMode);
    checkbox(s, "Implicit CR in every LF", 'r', CONF_LFImpliesCR);
    checkbox(s, "Implicit LF in every CR", 'f', CONF_CRImpliesLF);
    checkbox(s, "Use background colour to erase screen", 'e', CONF_BCE);
    checkbox(s, "Enable blinking text", 'n', CONF_BlinkText);
    editbox(s, "Answerback to ^E:", 's', 100, CONF_Answerback, STRING_SETTING);
    s = ctrl_getset(b, "Terminal", "ldisc", "Line discipline options");
    // Auto, on and off are stored as 2, 0 and 1, so zero means forced on and the value cannot be
    // read as a truth value. The SSH bug lists use the same numbers.
    ctrl_radiobuttons(s, "Local echo:", 'l', 3, NO_HELP, conf_radiobutton_handler, I(CONF_LocalEcho), "Auto", I(2),
                      "Force on", I(0), "Force off", I(1), nullptr);
    ctrl_radiobuttons(s, "Local line editing:", 't', 3, NO_HELP, conf_radiobutton_handler, I(CONF_LocalEdit), "Auto",
                      I(2), "Force on", I(0), "Force off", I(1), nullptr);
    s = ctrl_getset(b, "Terminal", "printing", "Remote-controlled printing");
    // printerbox_handler reads neither context: it names CONF_Printer itself, and it fills the
    // drop-down list anew on each refresh.
    ctrl_combobox(s, "Printer to send ANSI printer output to:", 'p', 100, NO_HELP, printerbox_handler,
                  I(CONF_Printer), STRING_SETTING);

    ctrl_settitle(b, "Terminal/Keyboard", "Options controlling the effects of keys");
    s = ctrl_getset(b, "Terminal/Keyboard", "mappings", "Change the sequences sent by:");
    ctrl_radiobuttons(s, "The Backspace key", 'b', 2, NO_HELP, conf_radiobutton_handler, I(CONF_BackspaceIsDelete),
                      "Control-H", I(0), "Control-? (127)", I(1), nullptr);
    ctrl_radiobuttons(s, "The Home and End keys", 'e', 2, NO_HELP, conf_radiobutton_handler, I(CONF_RXVTHomeEnd),
                      "Standard", I(0), "rxvt", I(1), nullptr);
    ctrl_radiobuttons(s, "The Function keys and keypad", 'f', 3, NO_HELP, conf_radiobutton_handler,
                      I(CONF_LinuxFunctionKeys), "ESC[n~", I(0), "Linux", I(1), "Xterm R6", I(2), "VT400", I(3),
                      "VT100+", I(4), "SCO", I(5), nullptr);
    s = ctrl_getset(b, "Terminal/Keyboard", "appkeypad", "Application keypad settings:");
    ctrl_radiobuttons(s, "Initial state of cursor keys:", 'r', 3, NO_HELP, conf_radiobutton_handler,
                      I(CONF_ApplicationCursorKeys), "Normal", I(0), "Application", I(1), nullptr);
    // The handler spreads the position of the button over two settings: Normal clears both,
    // Application sets CONF_ApplicationKeypad and NetHack sets CONF_NetHackKeypad. It ignores the
    // values attached here, so reordering the buttons would change what is stored.
    ctrl_radiobuttons(s, "Initial state of numeric keypad:", 'n', 3, NO_HELP, numeric_keypad_handler,
                      I(CONF_ApplicationKeypad), "Normal", I(0), "Application", I(1), "NetHack", I(2), nullptr);

    ctrl_settitle(b, "Terminal/Bell", "Options controlling the terminal bell");
    s = ctrl_getset(b, "Terminal/Bell", "style", "Set the style of bell");
    ctrl_radiobuttons(s, "Action to happen when a bell occurs:", 'b', 1, NO_HELP, conf_radiobutton_handler,
                      I(CONF_Beep), "None (bell disabled)", I(0), "Make default system alert sound", I(1),
                      "Visual bell (flash window)", I(2), nullptr);
    s = ctrl_getset(b, "Terminal/Bell", "overload", "Control the bell overload behaviour");
    checkbox(s, "Bell is temporarily disabled when over-used", 'd', CONF_BellOverload);
    // A plain count, stored as typed. The two time spans below are typed in seconds and kept in
    // milliseconds, so 0.5 there becomes 500.
    editbox(s, "Over-use means this many bells...", 'm', 20, CONF_BellOverloadN, INT_SETTING);
    editbox(s, "... in this many seconds", 't', 20, CONF_BellOverloadT, MILLISECONDS_SETTING);
    ctrl_text(s, "The bell is re-enabled after a few seconds of silence.", NO_HELP);
    editbox(s, "Seconds of silence required", 's', 20, CONF_BellOverloadS, MILLISECONDS_SETTING);

    ctrl_settitle(b, "Terminal/Features", "Enabling and disabling advanced terminal features");
    s = ctrl_getset(b, "Terminal/Features", "main", nullptr);
    // The check boxes of this page are stored in the sense of their labels, nonzero meaning
    // disabled, so none of them needs CHECKBOX_INVERT.
    checkbox(s, "Disable application cursor keys mode", 'u', CONF_NoApplicationCursors);
    checkbox(s, "Disable application keypad mode", 'k', CONF_NoApplicationKeys);
    checkbox(s, "Disable xterm-style mouse reporting", 'x', CONF_NoMouseReporting);
    checkbox(s, "Disable remote-controlled terminal resizing", 's', CONF_NoRemoteResize);
    checkbox(s, "Disable switching to alternate terminal screen", 'w', CONF_NoAltScreen);
    checkbox(s, "Disable remote-controlled window title changing", 't', CONF_NoRemoteWinTitle);
    ctrl_radiobuttons(s, "Response to remote title query (SECURITY):", 'q', 3, NO_HELP, conf_radiobutton_handler,
                      I(CONF_RemoteQTitleAction), "None", I(0), "Empty string", I(1), "Window title", I(2), nullptr);
    checkbox(s, "Disable destructive backspace on server sending ^?", 'b', CONF_NoDBackspace);
    checkbox(s, "Disable remote-controlled character set configuration", 'r', CONF_NoRemoteCharset);
    checkbox(s, "Disable Arabic text shaping", 'l', CONF_DisableArabicShaping);
    checkbox(s, "Disable bidirectional text display", 'd', CONF_DisableBidi);
}

// Builds the Window panel and its pages for appearance, behaviour, translation, selection and
// colours. Most controls stand for one setting each; the character class and colour editors need
// several controls to act together, so each editor has a struct from ctrl_alloc that serves as the
// context of its controls.
void windowPanels(controlbox* b)
{
    ctrl_settitle(b, "Window", "Options controlling Kvltty's window");
    controlset* s = ctrl_getset(b, "Window", "size", "Set the size of the window");
    ctrl_columns(s, 2, 50, 50);
    inColumn(editbox(s, "Columns", 'm', 100, CONF_TermWidth, INT_SETTING), 0);
    inColumn(editbox(s, "Rows", 'r', 100, CONF_TermHeight, INT_SETTING), 1);
    ctrl_columns(s, 1, 100);
    s = ctrl_getset(b, "Window", "scrollback", "Control the scrollback in the window");
    editbox(s, "Lines of scrollback", 's', 50, CONF_ScrollbackLines, INT_SETTING);
    checkbox(s, "Display scrollbar", 'd', CONF_ScrollBar);
    checkbox(s, "Reset scrollback on keypress", 'k', CONF_ScrollOnKey);
    checkbox(s, "Reset scrollback on display activity", 'p', CONF_ScrollOnDisp);
    checkbox(s, "Push erased text into scrollback", 'e', CONF_EraseToScrollback);

    ctrl_settitle(b, "Window/Appearance", "Configure the appearance of Kvltty's window");
    s = ctrl_getset(b, "Window/Appearance", "cursor", "Adjust the use of the cursor");
    ctrl_radiobuttons(s, "Cursor appearance:", 0, 3, NO_HELP, conf_radiobutton_handler, I(CONF_CurType), "Block",
                      'l', I(0), "Underline", 'u', I(1), "Vertical line", 'v', I(2), nullptr);
    checkbox(s, "Cursor blinks", 'b', CONF_BlinkCur);
    s = ctrl_getset(b, "Window/Appearance", "font", "Font settings");
    ctrl_fontsel(s, "Font used in the terminal window", 'n', NO_HELP, conf_fontsel_handler, I(CONF_Font));
    s = ctrl_getset(b, "Window/Appearance", "mouse", "Adjust the use of the mouse pointer");
    checkbox(s, "Hide mouse pointer when typing in window", 'p', CONF_HideMousePtr);
    s = ctrl_getset(b, "Window/Appearance", "border", "Adjust the window border");
    editbox(s, "Gap between text and window edge:", 'e', 20, CONF_WindowBorder, INT_SETTING);

    ctrl_settitle(b, "Window/Behaviour", "Configure the behaviour of Kvltty's window");
    s = ctrl_getset(b, "Window/Behaviour", "title", "Adjust the behaviour of the window title");
    editbox(s, "Window title:", 't', 100, CONF_WinTitle, STRING_SETTING);
    // The setting has the opposite sense of the label. With the flag a stored 0 shows as ticked,
    // and ticking the box stores 0.
    checkbox(s, "Separate window and icon titles", 'i', CONF_WinNameAlways | CHECKBOX_INVERT);
    s = ctrl_getset(b, "Window/Behaviour", "main", nullptr);
    checkbox(s, "Warn before closing window", 'w', CONF_WarnOnClose);

    ctrl_settitle(b, "Window/Translation", "Options controlling character set translation");
    s = ctrl_getset(b, "Window/Translation", "trans", "Character set translation");
    // codepage_handler fills the list and puts the canonical name of whatever is typed into the
    // store; it names CONF_LineCodePage itself and reads neither context.
    ctrl_combobox(s, "Remote character set:", 'r', 100, NO_HELP, codepage_handler, I(CONF_LineCodePage),
                  STRING_SETTING);
    s = ctrl_getset(b, "Window/Translation", "tweaks", nullptr);
    checkbox(s, "Treat CJK ambiguous characters as wide", 'w', CONF_CJKAmbigWide);
    s = ctrl_getset(b, "Window/Translation", "linedraw", "Adjust how Kvltty handles line drawing characters");
    // Only 4 and 3 have buttons. Another stored value is neither shown nor changed by a refresh
    // and stays until the user picks one of the two.
    ctrl_radiobuttons(s, "Handling of line drawing characters:", 0, 1, NO_HELP, conf_radiobutton_handler,
                      I(CONF_FontVTMode), "Use Unicode line drawing code points", 'u', I(4),
                      "Poor man's line drawing (+, - and |)", 'p', I(3), nullptr);
    checkbox(s, "Copy and paste line drawing characters as lqqqk", 'd', CONF_RawCNP);

    ctrl_settitle(b, "Window/Selection", "Options controlling copy and paste");
    s = ctrl_getset(b, "Window/Selection", "mouse", "Control use of mouse");
    checkbox(s, "Shift overrides application's use of mouse", 'p', CONF_MouseOverride);
    ctrl_radiobuttons(s, "Default selection mode (Alt+drag does the other one):", 0, 2, NO_HELP,
                      conf_radiobutton_handler, I(CONF_RectSelect), "Normal", 'n', I(0), "Rectangular block", 'r',
                      I(1), nullptr);
    s = ctrl_getset(b, "Window/Selection", "charclass", "Control the select-one-word-at-a-time mode");
    auto* cc = static_cast<charclass_controls*>(ctrl_alloc(b, sizeof(charclass_controls)));
    cc->listbox = ctrl_listbox(s, "Character classes:", 'e', NO_HELP, charclass_handler, P(cc));
    cc->listbox->listbox.multisel = 1;
    // The widths add up to 100. The count passed below must equal the number of entries, as
    // withTextColumns copies that many ints without a check.
    static const int charclassColumns[] = {15, 25, 20, 40};
    withTextColumns(cc->listbox, 4, charclassColumns);
    ctrl_columns(s, 2, 67, 33);
    cc->editbox = inColumn(ctrl_editbox(s, "Set to class", 't', 50, NO_HELP, charclass_handler, P(cc), P(nullptr)), 0);
    cc->button = inColumn(ctrl_pushbutton(s, "Set", 's', NO_HELP, charclass_handler, P(cc)), 1);
    ctrl_columns(s, 1, 100);

    ctrl_settitle(b, "Window/Colours", "Options controlling use of colours");
    s = ctrl_getset(b, "Window/Colours", "general", "General options for colour usage");
    checkbox(s, "Allow terminal to specify ANSI colours", 'i', CONF_ANSIColour);
    checkbox(s, "Allow terminal to use xterm 256-colour mode", '2', CONF_Xterm256Colour);
    // The choices start at 1, so a stored 0 matches no button and a refresh leaves it alone.
    ctrl_radiobuttons(s, "Indicate bolded text by changing:", 'b', 3, NO_HELP, conf_radiobutton_handler,
                      I(CONF_BoldAsColour), "The font", I(1), "The colour", I(2), "Both", I(3), nullptr);
    s = ctrl_getset(b, "Window/Colours", "adjust", "Adjust the precise colours Kvltty displays");
    ctrl_text(s, "Select a colour from the list, and then click the Modify button to change its appearance.",
              NO_HELP);
    ctrl_columns(s, 2, 67, 33);
    // One struct joins the list, the three component boxes and the button, so colour_handler
    // receives the same pointer whichever of them raises the event.
    auto* cd = static_cast<colour_controls*>(ctrl_alloc(b, sizeof(colour_controls)));
    cd->listbox = inColumn(ctrl_listbox(s, "Select a colour to adjust:", 'u', NO_HELP, colour_handler, P(cd)), 0);
    cd->listbox->listbox.height = 7;
    // The caption, the three component boxes and the button stack up in the narrow column beside
    // the list.
    inColumn(ctrl_text(s, "RGB value:", NO_HELP), 1);
    cd->redit = inColumn(ctrl_editbox(s, "Red", 'r', 50, NO_HELP, colour_handler, P(cd), P(nullptr)), 1);
    cd->gedit = inColumn(ctrl_editbox(s, "Green", 'n', 50, NO_HELP, colour_handler, P(cd), P(nullptr)), 1);
    cd->bedit = inColumn(ctrl_editbox(s, "Blue", 'e', 50, NO_HELP, colour_handler, P(cd), P(nullptr)), 1);
    cd->button = inColumn(ctrl_pushbutton(s, "Modify", 'm', NO_HELP, colour_handler, P(cd)), 1);
    ctrl_columns(s, 1, 100);
}

// Builds the Connection panel and its Data page. During a session the function returns after the
// keepalive interval, so the TCP options, the protocol version, the logical host name and the
// login, terminal and environment data exist only before one. ssh changes nothing but the wording
// of one label.
void connectionPanels(controlbox* b, int midsession, bool ssh)
{
    ctrl_settitle(b, "Connection", "Options controlling the connection");
    controlset* s = ctrl_getset(b, "Connection", "keepalive", "Sending of null packets to keep session active");
    // Kept in whole seconds as typed, without the millisecond scaling of the bell times.
    editbox(s, "Seconds between keepalives (0 to turn off)", 'k', 20, CONF_PingInterval, INT_SETTING);
    if (midsession)
        return;
    s = ctrl_getset(b, "Connection", "tcp", "Low-level TCP connection options");
    checkbox(s, "Disable Nagle's algorithm (TCP_NODELAY option)", 'n', CONF_TCPNoDelay);
    checkbox(s, "Enable TCP keepalives (SO_KEEPALIVE option)", 'p', CONF_TCPKeepalives);
    s = ctrl_getset(b, "Connection", "ipversion", "Internet protocol version");
    // The group has no label of its own; the title of its set takes that place.
    ctrl_radiobuttons(s, nullptr, 0, 3, NO_HELP, conf_radiobutton_handler, I(CONF_AddressFamily), "Auto", 'u', I(0),
                      "IPv4", '4', I(1), "IPv6", '6', I(2), nullptr);
    s = ctrl_getset(b, "Connection", "identity", "Logical name of remote host");
    editbox(s, ssh ? "Logical name of remote host (e.g. for SSH key lookup):" : "Logical name of remote host:", 'm',
            100, CONF_LogHost, STRING_SETTING);

    ctrl_settitle(b, "Connection/Data", "Data to send to the server");
    s = ctrl_getset(b, "Connection/Data", "login", "Login details");
    editbox(s, "Auto-login username", 'u', 50, CONF_UserName, STRING_SETTING);
    // The lookup may yield no name, and a null pointer for %s is undefined, so the label is then
    // formed with nothing between its parentheses.
    char* user = get_username();
    char* systemUser = dupprintf("Use system username (%s)", user ? user : "");
    sfree(user);
    ctrl_radiobuttons(s, "When username is not specified:", 'n', 4, NO_HELP, conf_radiobutton_handler,
                      I(CONF_UserNameFromEnvironment), "Prompt", I(0), systemUser, I(1), nullptr);
    // The label is made at run time and is needed while the radio group is being created, so it is
    // released only now.
    sfree(systemUser);
    s = ctrl_getset(b, "Connection/Data", "term", "Terminal details");
    editbox(s, "Terminal-type string", 't', 50, CONF_TerminalType, STRING_SETTING);
    editbox(s, "Terminal speeds", 's', 50, CONF_TerminalSpeed, STRING_SETTING);
    s = ctrl_getset(b, "Connection/Data", "env", "Environment variables");
    // The two edit boxes stack up in the wide column and the two buttons in the narrow one. The
    // list is created after the return to one column and so gets the full width.
    ctrl_columns(s, 2, 80, 20);
    auto* ed = static_cast<environ_controls*>(ctrl_alloc(b, sizeof(environ_controls)));
    ed->varbox = inColumn(ctrl_editbox(s, "Variable", 'v', 60, NO_HELP, environ_handler, P(ed), P(nullptr)), 0);
    ed->valbox = inColumn(ctrl_editbox(s, "Value", 'l', 60, NO_HELP, environ_handler, P(ed), P(nullptr)), 0);
    ed->addbutton = inColumn(ctrl_pushbutton(s, "Add", 'd', NO_HELP, environ_handler, P(ed)), 1);
    ed->rembutton = inColumn(ctrl_pushbutton(s, "Remove", 'r', NO_HELP, environ_handler, P(ed)), 1);
    ctrl_columns(s, 1, 100);
    ed->listbox = ctrl_listbox(s, nullptr, 0, NO_HELP, environ_handler, P(ed));
    ed->listbox->listbox.height = 3;
    static const int environColumns[] = {30, 70};
    withTextColumns(ed->listbox, 2, environColumns);
}

// Builds the proxy page, which setup_config_box adds only before a session. Its controls all use
// the general handlers, so each of them stands for exactly one setting.
void proxyPanel(controlbox* b)
{
    ctrl_settitle(b, "Connection/Proxy", "Options controlling proxy usage");
    controlset* s = ctrl_getset(b, "Connection/Proxy", "basics", nullptr);
    ctrl_radiobuttons(s, "Proxy type:", 't', 3, NO_HELP, conf_radiobutton_handler, I(CONF_ProxyMethod), "None", I(0),
                      "SOCKS 4", I(1), "SOCKS 5", I(2), "HTTP", I(3), "Telnet", I(4), nullptr);
    ctrl_columns(s, 2, 80, 20);
    inColumn(editbox(s, "Proxy hostname", 'y', 100, CONF_ProxyHost, STRING_SETTING), 0);
    // An emptied box stores 0, which is shown as a digit at the next refresh, unlike the port on
    // the Session panel.
    inColumn(editbox(s, "Port", 'p', 100, CONF_ProxyPort, INT_SETTING), 1);
    ctrl_columns(s, 1, 100);
    editbox(s, "Exclude Hosts/IPs", 'e', 100, CONF_ProxyExcludeList, STRING_SETTING);
    checkbox(s, "Consider proxying local host connections", 'x', CONF_ProxyLocalhost);
    // Yes is 0 and No is 1, so code using this setting must compare it with these numbers and not
    // test it as a truth value.
    ctrl_radiobuttons(s, "Do DNS name lookup at proxy end:", 'd', 3, NO_HELP, conf_radiobutton_handler,
                      I(CONF_ProxyDNS), "No", I(1), "Auto", I(2), "Yes", I(0), nullptr);
    editbox(s, "Username", 'u', 60, CONF_ProxyUsername, STRING_SETTING);
    // The helper returns the new control, so the flag can be set in the same statement. The text
    // is read and stored like that of other string settings.
    editbox(s, "Password", 'w', 60, CONF_ProxyPassword, STRING_SETTING)->editbox.password = 1;
    editbox(s, "Telnet command", 'm', 100, CONF_ProxyTelnetCommand, STRING_SETTING);
}

// The two radio groups are offered only before a session; a running Telnet session keeps just the
// two keyboard options.
void telnetPanel(controlbox* b, int midsession)
{
    ctrl_settitle(b, "Connection/Telnet", "Options controlling Telnet connections");
    controlset* s = ctrl_getset(b, "Connection/Telnet", "protocol", "Telnet protocol adjustments");
    if (!midsession) {
        ctrl_radiobuttons(s, "Handling of OLD_ENVIRON ambiguity:", 0, 2, NO_HELP, conf_radiobutton_handler,
                          I(CONF_RFCEnviron), "BSD (commonplace)", 'b', I(0), "RFC 1408 (unusual)", 'f', I(1),
                          nullptr);
        ctrl_radiobuttons(s, "Telnet negotiation mode:", 't', 2, NO_HELP, conf_radiobutton_handler,
                          I(CONF_PassiveTelnet), "Passive", I(1), "Active", I(0), nullptr);
    }
    checkbox(s, "Keyboard sends Telnet special commands", 'k', CONF_TelnetKey);
    checkbox(s, "Return key sends Telnet New Line instead of ^M", 'm', CONF_TelnetRet);
}

void rloginPanel(controlbox* b)
{
    ctrl_settitle(b, "Connection/Rlogin", "Options controlling Rlogin connections");
    controlset* s = ctrl_getset(b, "Connection/Rlogin", "data", "Data to send to the server");
    editbox(s, "Local username:", 'l', 50, CONF_LocalUserName, STRING_SETTING);
}

// Builds the TTY page with an editor for the terminal modes. The creation order serves the layout,
// and the two buttons are moved to later points of the Tab order, so a new control has to be
// placed with both orders in mind.
void sshTtyPanel(controlbox* b)
{
    ctrl_settitle(b, "Connection/SSH/TTY", "Remote terminal settings");
    controlset* s = ctrl_getset(b, "Connection/SSH/TTY", "sshtty", nullptr);
    checkbox(s, "Don't allocate a pseudo-terminal", 'p', CONF_NoPTY);
    s = ctrl_getset(b, "Connection/SSH/TTY", "ttymodes", "Terminal modes");
    ctrl_columns(s, 2, 75, 25);
    inColumn(ctrl_text(s, "Terminal modes to send:", NO_HELP), 0);
    auto* td = static_cast<ttymodes_controls*>(ctrl_alloc(b, sizeof(ttymodes_controls)));
    // Created here to stand beside the heading above the list, although Tab reaches it only after
    // the list, through the ctrl_tabdelay below.
    td->rembutton = tabDelayed(inColumn(ctrl_pushbutton(s, "Remove", 'r', NO_HELP, ttymodes_handler, P(td)), 1));
    ctrl_columns(s, 1, 100);
    td->listbox = ctrl_listbox(s, nullptr, 0, NO_HELP, ttymodes_handler, P(td));
    td->listbox->listbox.multisel = 1;
    td->listbox->listbox.height = 4;
    static const int ttymodeColumns[] = {40, 60};
    withTextColumns(td->listbox, 2, ttymodeColumns);
    ctrl_tabdelay(s, td->rembutton);
    ctrl_columns(s, 2, 75, 25);
    td->modelist = inColumn(ctrl_droplist(s, "Mode:", 'm', 67, NO_HELP, ttymodes_handler, P(td)), 0);
    td->addbutton = tabDelayed(inColumn(ctrl_pushbutton(s, "Add", 'd', NO_HELP, ttymodes_handler, P(td)), 1));
    ctrl_columns(s, 1, 100);
    // A quarter of the width for the caption, half for the choice between Auto and This, and a
    // quarter for the text that belongs to This.
    ctrl_columns(s, 3, 25, 50, 25);
    inColumn(ctrl_text(s, "Value:", NO_HELP), 0);
    // The group has shortcut 0, so the triple form applies and each button still needs a shortcut
    // argument; 0 there gives the button none.
    td->valradio = inColumn(ctrl_radiobuttons(s, nullptr, 0, 2, NO_HELP, ttymodes_handler, P(td), "Auto", 0, I(0),
                                              "This:", 0, I(1), nullptr),
                            1);
    td->valbox = inColumn(ctrl_editbox(s, nullptr, 0, 100, NO_HELP, ttymodes_handler, P(td), P(nullptr)), 2);
    // Add was created next to the mode list. Placing it here makes the keyboard path run from the
    // mode through the value to the button.
    ctrl_tabdelay(s, td->addbutton);
}

// Builds the port forwarding page. sshPanels calls this without a condition, so forwardings can be
// edited during a session as well as before one.
void sshTunnelsPanel(controlbox* b)
{
    ctrl_settitle(b, "Connection/SSH/Tunnels", "Options controlling SSH port forwarding");
    controlset* s = ctrl_getset(b, "Connection/SSH/Tunnels", "portfwd", "Port forwarding");
    checkbox(s, "Local ports accept connections from other hosts", 't', CONF_LocalPortAcceptAll);
    checkbox(s, "Remote ports do the same (SSH-2 only)", 'p', CONF_RemotePortAcceptAll);
    ctrl_columns(s, 3, 55, 20, 25);
    // Spans the first two columns, 55 plus 20 percent, and leaves the last 25 to the Remove
    // button.
    inColumn(ctrl_text(s, "Forwarded ports:", NO_HELP), 0, 2);
    auto* pf = static_cast<portfwd_controls*>(ctrl_alloc(b, sizeof(portfwd_controls)));
    pf->rembutton = tabDelayed(inColumn(ctrl_pushbutton(s, "Remove", 'r', NO_HELP, portfwd_handler, P(pf)), 2));
    pf->listbox = ctrl_listbox(s, nullptr, 0, NO_HELP, portfwd_handler, P(pf));
    pf->listbox->listbox.height = 3;
    static const int portfwdColumns[] = {20, 80};
    withTextColumns(pf->listbox, 2, portfwdColumns);
    ctrl_tabdelay(s, pf->rembutton);
    ctrl_text(s, "Add new forwarded port:", NO_HELP);
    // Created ahead of the source box to share its row, while the ctrl_tabdelay further down
    // places it after the direction and address family choices.
    pf->addbutton = tabDelayed(inColumn(ctrl_pushbutton(s, "Add", 'd', NO_HELP, portfwd_handler, P(pf)), 2));
    pf->sourcebox = inColumn(ctrl_editbox(s, "Source port", 's', 40, NO_HELP, portfwd_handler, P(pf), P(nullptr)), 0);
    pf->destbox = ctrl_editbox(s, "Destination", 'i', 67, NO_HELP, portfwd_handler, P(pf), P(nullptr));
    // Neither this group nor the next one is bound to a setting's key: their context is the shared
    // struct, so their values 0 to 2 mean something only to portfwd_handler.
    pf->direction = ctrl_radiobuttons(s, nullptr, 0, 3, NO_HELP, portfwd_handler, P(pf), "Local", 'l', I(0), "Remote",
                                      'm', I(1), "Dynamic", 'y', I(2), nullptr);
    pf->addressfamily = ctrl_radiobuttons(s, nullptr, 0, 3, NO_HELP, portfwd_handler, P(pf), "Auto", 'u', I(0),
                                          "IPv4", '4', I(1), "IPv6", '6', I(2), nullptr);
    ctrl_tabdelay(s, pf->addbutton);
    ctrl_columns(s, 1, 100);
}

// Makes one drop-down list per table row. The key of the row becomes the context, from which
// sshbug_handler takes the setting, and that handler also supplies the Auto, Off and On items. A
// further setting with these three values needs only another row.
void sshBugsPanel(controlbox* b)
{
    ctrl_settitle(b, "Connection/SSH/Bugs", "Workarounds for SSH server bugs");
    controlset* s = ctrl_getset(b, "Connection/SSH/Bugs", "main", "Detection of known bugs in SSH servers");
    // The rows appear in this order. Their shortcuts differ from one another and from the o and c
    // of the Open and Cancel buttons.
    static const struct {
        const char* label;
        char shortcut;
        int key;
    } bugs[] = {
        {"Chokes on SSH-1 ignore messages", 'i', CONF_BugIgnore1},
        {"Refuses all SSH-1 password camouflage", 's', CONF_BugPlainPW1},
        {"Chokes on SSH-1 RSA authentication", 'r', CONF_BugRSA1},
        {"Chokes on SSH-2 ignore messages", '2', CONF_BugIgnore2},
        {"Chokes on PuTTY's SSH-2 'winadj' requests", 'j', CONF_BugWinadj},
        {"Miscomputes SSH-2 HMAC keys", 'm', CONF_BugHMAC2},
        {"Miscomputes SSH-2 encryption keys", 'e', CONF_BugDeriveKey2},
        {"Requires padding on SSH-2 RSA signatures", 'p', CONF_BugRSAPad2},
        {"Misuses the session ID in SSH-2 PK auth", 'n', CONF_BugPKSessID2},
        {"Handles SSH-2 key re-exchange badly", 'k', CONF_BugRekey2},
        {"Ignores SSH-2 maximum packet size", 'x', CONF_BugMaxPkt2},
    };
    for (const auto& bug : bugs)
        ctrl_droplist(s, bug.label, bug.shortcut, 20, NO_HELP, sshbug_handler, I(bug.key));
}

// midsession and protcfginfo together decide what is built. During a session, protcfginfo 1 leaves
// only a notice and the Tunnels page; other values also keep compression, the cipher list and key
// exchange. The remote command, the authentication, TTY and X11 pages and the bug lists need
// midsession to be 0.
void sshPanels(controlbox* b, int midsession, int protcfginfo)
{
    ctrl_settitle(b, "Connection/SSH", "Options controlling SSH connections");
    controlset* s = nullptr;
    // In this case the conditions below skip all other sets of the parent panel, so without the
    // text it would be empty.
    if (midsession && protcfginfo == 1) {
        s = ctrl_getset(b, "Connection/SSH", "disclaimer", nullptr);
        ctrl_text(s,
                  "Nothing on this panel may be reconfigured in mid-session; it is only here so that sub-panels "
                  "of it can exist without looking strange.",
                  NO_HELP);
    }
    if (!midsession) {
        s = ctrl_getset(b, "Connection/SSH", "data", "Data to send to the server");
        editbox(s, "Remote command:", 'r', 100, CONF_RemoteCommand, STRING_SETTING);
        s = ctrl_getset(b, "Connection/SSH", "protocol", "Protocol options");
        checkbox(s, "Don't start a shell or command at all", 'n', CONF_SshNoShell);
    }
    // Before a session this is true whatever protcfginfo holds. During one, protcfginfo 2 gives
    // true and 1 gives false.
    bool canReconfigure = !midsession || protcfginfo != 1;
    if (canReconfigure) {
        // Before a session this asks again for the set named just above, by the same path and
        // name. During one that block is skipped, and this is the first request for it.
        s = ctrl_getset(b, "Connection/SSH", "protocol", "Protocol options");
        checkbox(s, "Enable compression", 'e', CONF_Compression);
    }
    // s is the protocol set here: with midsession 0 canReconfigure is true, so the block above has
    // just run.
    if (!midsession)
        ctrl_radiobuttons(s, "Preferred SSH protocol version:", 0, 4, NO_HELP, conf_radiobutton_handler,
                          I(CONF_SshProt), "1 only", 'l', I(0), "1", '1', I(1), "2", '2', I(2), "2 only", 'y', I(3),
                          nullptr);
    if (canReconfigure) {
        s = ctrl_getset(b, "Connection/SSH", "encryption", "Encryption options");
        // The handler gets a null context, since the list stands alone and has no struct of
        // partner controls. The returned control is used at once to set its height.
        ctrl_draglist(s, "Encryption cipher selection policy:", 's', NO_HELP, cipherlist_handler, P(nullptr))
            ->listbox.height = 6;
        checkbox(s, "Enable legacy use of single-DES in SSH-2", 'i', CONF_SSH2DES);
    }

    // Unlike the sets above, this page depends on protcfginfo alone: 1 leaves it out before a
    // session too.
    if (protcfginfo != 1) {
        ctrl_settitle(b, "Connection/SSH/Kex", "Options controlling SSH key exchange");
        s = ctrl_getset(b, "Connection/SSH/Kex", "main", "Key exchange algorithm options");
        ctrl_draglist(s, "Algorithm selection policy:", 's', NO_HELP, kexlist_handler, P(nullptr))->listbox.height =
            5;
        s = ctrl_getset(b, "Connection/SSH/Kex", "repeat", "Options controlling key re-exchange");
        editbox(s, "Max minutes before rekey (0 for no limit)", 't', 20, CONF_RekeyTime, INT_SETTING);
        // The second context 16 is positive, so this is a string setting, unlike the minutes
        // above. A typed 1G is stored as that text, and conf_editbox_handler does not interpret
        // the suffix.
        editbox(s, "Max data before rekey (0 for no limit)", 'x', 20, CONF_RekeyBytes, I(16));
        ctrl_text(s, "(Use 1M for 1 megabyte, 1G for 1 gigabyte etc)", NO_HELP);
    }

    // The pages from here through X11 forwarding are built only before a session.
    if (!midsession) {
        ctrl_settitle(b, "Connection/SSH/Auth", "Options controlling SSH authentication");
        s = ctrl_getset(b, "Connection/SSH/Auth", "main", nullptr);
        checkbox(s, "Bypass authentication entirely (SSH-2 only)", 'b', CONF_SshNoAuth);
        checkbox(s, "Display pre-authentication banner (SSH-2 only)", 'd', CONF_SshBanner);
        s = ctrl_getset(b, "Connection/SSH/Auth", "methods", "Authentication methods");
        checkbox(s, "Attempt authentication using Pageant", 'p', CONF_TryAgent);
        checkbox(s, "Attempt TIS or CryptoCard auth (SSH-1)", 'm', CONF_AuthTIS);
        checkbox(s, "Attempt \"keyboard-interactive\" auth (SSH-2)", 'i', CONF_AuthKI);
        s = ctrl_getset(b, "Connection/SSH/Auth", "params", "Authentication parameters");
        checkbox(s, "Allow agent forwarding", 'f', CONF_AgentFwd);
        // Shortcut 0 leaves this box without a shortcut key.
        checkbox(s, "Allow attempted changes of username in SSH-2", 0, CONF_ChangeUsername);
        ctrl_filesel(s, "Private key file for authentication:", 'k', nullptr, 0, "Select private key file", NO_HELP,
                     conf_filesel_handler, I(CONF_PublicKeyFile));

        // The library preference list and the custom library path need at
        // least two known GSSAPI libraries; this system knows none.
        ctrl_settitle(b, "Connection/SSH/Auth/GSSAPI", "Options controlling GSSAPI authentication");
        s = ctrl_getset(b, "Connection/SSH/Auth/GSSAPI", "gssapi", nullptr);
        checkbox(s, "Attempt GSSAPI authentication (SSH-2 only)", 't', CONF_AuthGSSAPI);
        checkbox(s, "Allow GSSAPI credential delegation", 'l', CONF_GssapiFwd);

        sshTtyPanel(b);

        ctrl_settitle(b, "Connection/SSH/X11", "Options controlling SSH X11 forwarding");
        s = ctrl_getset(b, "Connection/SSH/X11", "x11", "X11 forwarding");
        checkbox(s, "Enable X11 forwarding", 'e', CONF_X11Forward);
        editbox(s, "X display location", 'x', 50, CONF_X11Display, STRING_SETTING);
        ctrl_radiobuttons(s, "Remote X11 authentication protocol", 'u', 2, NO_HELP, conf_radiobutton_handler,
                          I(CONF_X11AuthType), "MIT-Magic-Cookie-1", I(1), "XDM-Authorization-1", I(2), nullptr);
    }

    sshTunnelsPanel(b);

    if (!midsession)
        sshBugsPanel(b);
}

}

// Fills the controlbox b. A nonzero midsession reduces the panels to what can be changed in a
// running session, protocol is then the one in use, and a negative protocol drops the Connection
// and Data pages. protcfginfo is only handed on to the SSH panels.
void setup_config_box(controlbox* b, int midsession, int protocol, int protcfginfo)
{
    // The state has to outlive this function, so it is allocated from the box. It is registered
    // together with a release function because it holds a heap string, which freeing the plain
    // block would miss.
    auto* ssd = static_cast<sessionsaver_data*>(ctrl_alloc_with_free(b, sizeof(sessionsaver_data),
                                                                      sessionsaver_data_free));
    // Clears the members before they are set one by one, so that a control that is not created
    // reads as a null pointer.
    std::memset(ssd, 0, sizeof *ssd);
    // A heap copy and not a literal, so that the member can be released with sfree from the start.
    ssd->savedsession = dupstr("");
    ssd->midsession = midsession;

    controlset* s = ctrl_getset(b, "", "", "");
    ctrl_columns(s, 5, 20, 20, 20, 20, 20);
    // The two buttons take the last of five equal columns. The same control is Apply during a
    // session and Open before one.
    ssd->okbutton = inColumn(ctrl_pushbutton(s, midsession ? "Apply" : "Open", midsession ? 'a' : 'o', NO_HELP,
                                             sessionsaver_handler, P(ssd)),
                             3);
    ssd->okbutton->button.isdefault = 1;
    ssd->cancelbutton = inColumn(ctrl_pushbutton(s, "Cancel", 'c', NO_HELP, sessionsaver_handler, P(ssd)), 4);
    ssd->cancelbutton->button.iscancel = 1;

    // Looking for the backend tells whether SSH is available. Without it the box has no SSH
    // connection type, no packet logging before a session and no SSH panels.
    bool ssh = backend_from_proto(PROT_SSH) != nullptr;
    sessionPanel(b, midsession, ssh, ssd);
    // Before a session the protocol can still be chosen, so packet logging is offered whenever SSH
    // is available. During one only the protocol in use counts: a Telnet session passes false even
    // when SSH is available.
    loggingPanel(b, (midsession && protocol == PROT_SSH) || (!midsession && ssh));
    terminalPanels(b);
    windowPanels(b);
    if (protocol >= 0)
        connectionPanels(b, midsession, ssh);
    if (!midsession)
        proxyPanel(b);
    // Present while the protocol is still open and kept for a running Telnet session. The Rlogin
    // page below has no such case and is left out of every running session.
    if (!midsession || protocol == PROT_TELNET)
        telnetPanel(b, midsession);
    if (!midsession)
        rloginPanel(b);
    // A running session with another protocol gets no SSH panels even when SSH is available.
    if (ssh && (!midsession || protocol == PROT_SSH))
        sshPanels(b, midsession, protcfginfo);
}
