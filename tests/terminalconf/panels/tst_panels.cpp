/*
 * Builds the settings dialog's control box for several session states and checks its structure and
 * the behaviour of its handlers. The structural tests turn panels, boxes and controls into short
 * strings and compare them with literal tables. The behavioural tests load a Conf, hand it to
 * RecordingDialog::reset(), send events to controls found by path and label, and then compare the
 * fake widgets and the Conf. In those tests reset() has to come before the first event, because it
 * sets the store that handlers receive and drops the widget state of the previous test.
 */
#include "terminalconf/conf.h"
#include "terminalconf/listeditors.h"
#include "terminalconf/panels.h"
#include "terminalconf/settings.h"
#include "tests/common/testrunner.h"
#include "tests/terminalconf/panels/recordingdialog.h"
#include "tests/terminalconf/settingstext.h"

#include <QTemporaryDir>
#include <QtTest>

namespace panels {

// Owns one control box for the length of a test. Controls and the context records reached through
// them are used only while the Box is in scope, as its destructor frees the box.
struct Box {
    controlbox* box = ctrl_new_box();
    Box(int midsession, int protocol, int protcfginfo) { setup_config_box(box, midsession, protocol, protcfginfo); }
    ~Box() { ctrl_free_box(box); }

    // Lists the panel paths in the order of the control sets. Only neighbouring repeats are
    // merged, so a path that came back after another panel would be listed twice and fail the
    // comparison; this also checks that the sets of one panel stay together.
    QStringList panels() const
    {
        QStringList paths;
        for (int i = 0; i < box->nctrlsets; i++) {
            QString path = QString::fromUtf8(box->ctrlsets[i]->pathname);
            if (paths.isEmpty() || paths.last() != path)
                paths.append(path);
        }
        return paths;
    }

    // Gives each box of one panel as "name:title". A set without a box name is the panel's heading
    // and becomes "<title>:...", while a set whose name and title are both empty, such as the
    // button set, becomes ":".
    QStringList boxes(const char* path) const
    {
        QStringList result;
        for (int i = 0; i < box->nctrlsets; i++) {
            controlset* s = box->ctrlsets[i];
            if (qstrcmp(s->pathname, path) == 0)
                result.append(QString::fromUtf8(s->boxname ? s->boxname : "<title>") + ":" +
                              QString::fromUtf8(s->boxtitle));
        }
        return result;
    }

    // Collects controls in box order. A null path means every panel, whereas an empty path selects
    // just the sets whose path is empty, which hold the dialog's own buttons.
    QList<union control*> controls(const char* path = nullptr) const
    {
        QList<union control*> result;
        for (int i = 0; i < box->nctrlsets; i++) {
            controlset* s = box->ctrlsets[i];
            if (!path || qstrcmp(s->pathname, path) == 0)
                for (int j = 0; j < s->ncontrols; j++)
                    result.append(s->ctrls[j]);
        }
        return result;
    }

    // A labelled control, or a label-less radio by its first button.
    union control* find(const char* path, const char* label) const
    {
        // The first match in box order wins, so a label that occurs twice in a panel reaches its
        // first control. qstrcmp accepts a null label and treats it as different from any text.
        for (union control* c : controls(path)) {
            if (qstrcmp(c->generic.label, label) == 0)
                return c;
            // For example, the address family radio in "Connection" has no label and is found as
            // "Auto", its first button.
            if (c->generic.type == CTRL_RADIOBUTTONS && !c->generic.label && qstrcmp(c->radio.buttons[0], label) == 0)
                return c;
        }
        return nullptr;
    }
};

// Turns a handler address into the short word used in the expected descriptions. A null handler
// gives "-", and a handler without a row in the table gives "?", so an unexpected handler shows up
// as a mismatch in the compared text.
QByteArray handlerName(control_handler h)
{
    static const QList<QPair<control_handler, const char*>> names = {
        {conf_radiobutton_handler, "radio"},
        {conf_checkbox_handler, "check"},
        {conf_editbox_handler, "edit"},
        {conf_filesel_handler, "file"},
        {conf_fontsel_handler, "font"},
        {config_protocolbuttons_handler, "protocol"},
        {config_host_handler, "host"},
        {config_port_handler, "port"},
        {loggingbuttons_handler, "logging"},
        {printerbox_handler, "printer"},
        {numeric_keypad_handler, "keypad"},
        {codepage_handler, "codepage"},
        {sshbug_handler, "sshbug"},
        {sessionsaver_handler, "sessionsaver"},
        {charclass_handler, "charclass"},
        {colour_handler, "colour"},
        {environ_handler, "environ"},
        {cipherlist_handler, "cipherlist"},
        {kexlist_handler, "kexlist"},
        {ttymodes_handler, "ttymodes"},
        {portfwd_handler, "portfwd"},
    };
    for (const auto& n : names)
        if (n.first == h)
            return n.second;
    return h ? "?" : "-";
}

// Tells the handlers that work on the settings directly from those of the list editors. The round
// trip test uses it to pick its controls; a new panel handler has to be added here to be covered
// by that test.
bool isPanelHandler(control_handler h)
{
    for (control_handler own : {conf_radiobutton_handler, conf_checkbox_handler, conf_editbox_handler,
                                conf_filesel_handler, conf_fontsel_handler, config_protocolbuttons_handler,
                                config_host_handler, config_port_handler, loggingbuttons_handler, printerbox_handler,
                                numeric_keypad_handler, codepage_handler, sshbug_handler})
        if (h == own)
            return true;
    return false;
}

// Names what a control's context refers to. The context is a union, so the handler decides which
// member may be read: the handlers listed here keep a setting key in it, and for the others a
// non-null pointer is reported as "record" and a null one as "-".
QByteArray settingOf(union control* c)
{
    if (c->generic.handler == conf_radiobutton_handler || c->generic.handler == conf_checkbox_handler ||
        c->generic.handler == conf_editbox_handler || c->generic.handler == conf_filesel_handler ||
        c->generic.handler == conf_fontsel_handler || c->generic.handler == sshbug_handler ||
        c->generic.handler == printerbox_handler || c->generic.handler == codepage_handler ||
        c->generic.handler == loggingbuttons_handler || c->generic.handler == numeric_keypad_handler) {
        // A checkbox can carry CHECKBOX_INVERT on top of its key. The bit must be removed before
        // the name lookup and is shown as a trailing "!", as in "WinNameAlways!".
        int key = c->generic.context.i;
        return QByteArray(conf_key_name(key & ~CHECKBOX_INVERT)) + (key & CHECKBOX_INVERT ? "!" : "");
    }
    return c->generic.context.p ? "record" : "-";
}

// One line for a control: kind, shortcut, handler, setting and the fields
// of its kind that the renderer reads.
QByteArray describe(union control* c)
{
    // A zero shortcut is written as "-", which keeps the field in place so that the words after it
    // do not shift.
    auto sc = [](char s) { return s ? QByteArray(1, s) : QByteArray("-"); };
    QByteArray head = handlerName(c->generic.handler) + " " + settingOf(c);
    // One integer packs the first column and the number of columns covered. "col=0+3" starts at
    // column 0 and spans three; "col=3+1" is the fourth column alone.
    int col = c->generic.column;
    QByteArray place = " col=" + QByteArray::number(COLUMN_START(col)) + "+" + QByteArray::number(COLUMN_SPAN(col));
    if (c->generic.tabdelay)
        place += " tabdelay";
    switch (c->generic.type) {
    // The kind is the second context value. The tests below store text for a positive kind, a
    // whole number for -1 and thousandths for -1000; the controls whose own handlers ignore
    // settings keys show 0 in the rows below.
    case CTRL_EDITBOX:
        return "editbox " + sc(c->editbox.shortcut) + " " + head + " width=" +
               QByteArray::number(c->editbox.percentwidth) + " kind=" + QByteArray::number(c->editbox.context2.i) +
               (c->editbox.has_list ? " list" : "") + (c->editbox.password ? " password" : "") + place;
    case CTRL_CHECKBOX:
        return "checkbox " + sc(c->checkbox.shortcut) + " " + head + place;
    case CTRL_PUSHBUTTON:
        return "button " + sc(c->button.shortcut) + " " + head + (c->button.isdefault ? " default" : "") +
               (c->button.iscancel ? " cancel" : "") + place;
    case CTRL_RADIOBUTTONS: {
        QByteArray buttons;
        for (int i = 0; i < c->radio.nbuttons; i++) {
            buttons += (i ? "," : "") + QByteArray(c->radio.buttons[i]);
            // The shortcut array is optional. Without it a button reads "Always=0"; with it
            // "Raw/w=0", and a button that has no key of its own in the array reads "Auto/-=0".
            if (c->radio.shortcuts)
                buttons += "/" + sc(c->radio.shortcuts[i]);
            // The number after "=" is the data attached to the button, which for settings radios
            // is the stored value and need not match the button's position.
            buttons += "=" + QByteArray::number(c->radio.buttondata[i].i);
        }
        return "radio " + sc(c->radio.shortcut) + " " + head + " cols=" + QByteArray::number(c->radio.ncolumns) +
               " [" + buttons + "]" + place;
    }
    case CTRL_LISTBOX: {
        QByteArray columns;
        // The first width carries the field name and later ones a slash, so 30 and 70 become "
        // textcols=30/70". A list without columns adds nothing.
        for (int i = 0; i < c->listbox.ncols; i++)
            columns += (i ? "/" : " textcols=") + QByteArray::number(c->listbox.percentages[i]);
        return "listbox " + sc(c->listbox.shortcut) + " " + head + " height=" +
               QByteArray::number(c->listbox.height) + (c->listbox.draglist ? " drag" : "") +
               (c->listbox.multisel ? " multi" : "") + " width=" + QByteArray::number(c->listbox.percentwidth) +
               columns + place;
    }
    case CTRL_FILESEL:
        return "filesel " + sc(c->fileselect.shortcut) + " " + head + (c->fileselect.for_writing ? " write" : " read") +
               " title=" + QByteArray(c->fileselect.title) + place;
    case CTRL_FONTSEL:
        return "fontsel " + sc(c->fontselect.shortcut) + " " + head + place;
    case CTRL_TEXT:
        return "text" + place;
    // Tab order placeholders end up here, for instance, as they have no fields worth comparing.
    default:
        return "other";
    }
}

// All panels of the dialog in display order, starting with the empty path of the button set. The
// comparisons are exact, so a new or moved panel has to be entered here at its right place.
QStringList fullTree()
{
    return {"",
            "Session",
            "Session/Logging",
            "Terminal",
            "Terminal/Keyboard",
            "Terminal/Bell",
            "Terminal/Features",
            "Window",
            "Window/Appearance",
            "Window/Behaviour",
            "Window/Translation",
            "Window/Selection",
            "Window/Colours",
            "Connection",
            "Connection/Data",
            "Connection/Proxy",
            "Connection/Telnet",
            "Connection/Rlogin",
            "Connection/SSH",
            "Connection/SSH/Kex",
            "Connection/SSH/Auth",
            "Connection/SSH/Auth/GSSAPI",
            "Connection/SSH/TTY",
            "Connection/SSH/X11",
            "Connection/SSH/Tunnels",
            "Connection/SSH/Bugs"};
}

// The part of the tree that the running sessions below have in common. "Window/Colours" is at
// index 12, so this returns the first 13 entries, including the button set and the colours panel
// itself.
QStringList untilColours()
{
    return fullTree().mid(0, fullTree().indexOf("Window/Colours") + 1);
}

// Qt Test runs the private slots in order of declaration and feeds each one the rows of the slot
// with the same name plus "_data". The temporary folder is a member, so it exists for all of them
// and is removed with the object.
class TestPanels : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

private slots:
    // Points the session storage at a fresh empty folder before any box is built. Without this the
    // saved sessions of whoever runs the tests would enter the list, and the check for a single
    // entry in listsAndTheirRecords() would depend on the machine.
    void initTestCase()
    {
        // The saved-session list reads the sessions folder.
        qputenv("PUTTYDIR", m_home.path().toUtf8());
        // A value inherited from the environment must not take part in finding the sessions
        // either.
        qunsetenv("PUTTYSESSIONS");
    }

    void panelTree_data()
    {
        QTest::addColumn<int>("midsession");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("protcfginfo");
        QTest::addColumn<QStringList>("panels");
        // Protocols are given by number: 0 raw, 1 telnet, 2 rlogin, 3 SSH, and -1 for none. The
        // midsession flag comes first, and the third value is 1 where the protocol's options can
        // no longer be changed.
        QTest::newRow("editor page") << 0 << 3 << 0 << fullTree();
        QStringList noConnection = fullTree();
        // removeAll() compares whole strings, so this takes out the "Connection" panel but leaves
        // "Connection/Proxy" and the protocol panels below it.
        noConnection.removeAll("Connection");
        noConnection.removeAll("Connection/Data");
        QTest::newRow("tool without connection") << 0 << -1 << 0 << noConnection;
        // A running session keeps the panels up to the colours and then has just what can still
        // apply: raw has no panel of its own, while telnet and SSH add theirs in the rows below.
        QTest::newRow("running raw") << 1 << 0 << 0 << untilColours() + QStringList{"Connection"};
        QTest::newRow("running telnet") << 1 << 1 << 0 << untilColours() + QStringList{"Connection", "Connection/Telnet"};
        QTest::newRow("running ssh") << 1 << 3 << 0
                                     << untilColours() + QStringList{"Connection", "Connection/SSH", "Connection/SSH/Kex",
                                                                     "Connection/SSH/Tunnels"};
        // With the third value at 1 the key exchange panel disappears, but the tunnels remain.
        QTest::newRow("running ssh, options fixed")
            << 1 << 3 << 1 << untilColours() + QStringList{"Connection", "Connection/SSH", "Connection/SSH/Tunnels"};
    }

    void panelTree()
    {
        QFETCH(int, midsession);
        QFETCH(int, protocol);
        QFETCH(int, protcfginfo);
        QFETCH(QStringList, panels);
        Box box(midsession, protocol, protcfginfo);
        // Compares order as well as content, so panels that merely swap places also fail.
        QCOMPARE(box.panels(), panels);
    }

    void boxesOfPanels_data()
    {
        QTest::addColumn<int>("midsession");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("protcfginfo");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QStringList>("boxes");
        // The button set has neither a name nor a title, which leaves the bare separator.
        QTest::newRow("button set") << 0 << 3 << 0 << QByteArray("") << QStringList{":"};
        QTest::newRow("session") << 0 << 3 << 0 << QByteArray("Session")
                                 << QStringList{"<title>:Basic options for your Kvltty session",
                                                "hostport:Specify the destination you want to connect to",
                                                "savedsessions:Load, save or delete a stored session", "otheropts:"};
        // Once the session runs, the destination box is gone and the saved sessions box has a
        // different title, since a session can then be saved but not loaded or deleted.
        QTest::newRow("session, running") << 1 << 3 << 0 << QByteArray("Session")
                                          << QStringList{"<title>:Basic options for your Kvltty session",
                                                         "savedsessions:Save the current session settings",
                                                         "otheropts:"};
        QTest::newRow("logging with ssh") << 0 << 3 << 0 << QByteArray("Session/Logging")
                                          << QStringList{"<title>:Options controlling session logging", "main:",
                                                         "ssh:Options specific to SSH packet logging"};
        // The SSH packet logging box is present with protocol 3 above and absent for a running
        // telnet session. loggingFallsBackWhereSshLoggingIsMissing() covers what this does to a
        // stored SSH log type.
        QTest::newRow("logging, running telnet") << 1 << 1 << 0 << QByteArray("Session/Logging")
                                                 << QStringList{"<title>:Options controlling session logging", "main:"};
        QTest::newRow("window titles name kvltty")
            << 0 << 3 << 0 << QByteArray("Window/Colours")
            << QStringList{"<title>:Options controlling use of colours", "general:General options for colour usage",
                           "adjust:Adjust the precise colours Kvltty displays"};
        QTest::newRow("ssh") << 0 << 3 << 0 << QByteArray("Connection/SSH")
                             << QStringList{"<title>:Options controlling SSH connections",
                                            "data:Data to send to the server", "protocol:Protocol options",
                                            "encryption:Encryption options"};
        // Compared with the row above, the running session loses the "data" box; with the options
        // fixed, in the next row, a lone "disclaimer" box replaces the others.
        QTest::newRow("ssh, running") << 1 << 3 << 0 << QByteArray("Connection/SSH")
                                      << QStringList{"<title>:Options controlling SSH connections",
                                                     "protocol:Protocol options", "encryption:Encryption options"};
        QTest::newRow("ssh, running, fixed") << 1 << 3 << 1 << QByteArray("Connection/SSH")
                                             << QStringList{"<title>:Options controlling SSH connections",
                                                            "disclaimer:"};
        QTest::newRow("connection, running") << 1 << 0 << 0 << QByteArray("Connection")
                                             << QStringList{"<title>:Options controlling the connection",
                                                            "keepalive:Sending of null packets to keep session active"};
    }

    void boxesOfPanels()
    {
        QFETCH(int, midsession);
        QFETCH(int, protocol);
        QFETCH(int, protcfginfo);
        QFETCH(QByteArray, path);
        QFETCH(QStringList, boxes);
        Box box(midsession, protocol, protcfginfo);
        // The names and titles of the boxes are compared in order, so a box that moves within its
        // panel fails the row.
        QCOMPARE(box.boxes(path.constData()), boxes);
    }

    void controlsOfTheEditorPage_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("label");
        QTest::addColumn<QByteArray>("description");
        // Tags each row with path and label, such as "Session/Port", which is the name to pass
        // when running a single row. The temporary string is good enough, because newRow() copies
        // the tag.
        auto row = [](const char* path, const char* label, const char* description) {
            QTest::newRow(QByteArray(path).append('/').append(label).constData())
                << QByteArray(path) << QByteArray(label) << QByteArray(description);
        };
        row("", "Open", "button o sessionsaver record default col=3+1");
        row("", "Cancel", "button c sessionsaver record cancel col=4+1");
        // The words are kind, shortcut, handler and setting, then the fields of the kind. Here "n"
        // is the shortcut, "host" the handler, and "-" says that the context holds no record.
        row("Session", "Host Name (or IP address)", "editbox n host - width=100 kind=0 col=0+1");
        row("Session", "Port", "editbox p port - width=100 kind=0 col=1+1");
        row("Session", "Connection type:",
            "radio - protocol record cols=4 [Raw/w=0,Telnet/t=1,Rlogin/i=2,SSH/s=3] col=0+1");
        row("Session", "Saved Sessions", "editbox e sessionsaver record width=100 kind=0 col=0+1");
        row("Session", "Delete", "button d sessionsaver record col=1+1");
        row("Session", "Close window on exit:",
            "radio x radio CloseOnExit cols=4 [Always=0,Never=1,Only on clean exit=2] col=0+1");
        row("Session/Logging", "Session logging:",
            "radio - logging LogType cols=2 [None/t=0,Printable output/p=1,All session output/l=2,SSH packets/s=3,"
            "SSH packets and raw data/r=4] col=0+1");
        row("Session/Logging", "Log file name:",
            "filesel f file LogFileName write title=Select session log file name col=0+1");
        // Button order and stored value differ here: the first button stores 1, the second 0 and
        // the third -1.
        row("Session/Logging", "What to do if the log file already exists:",
            "radio e radio LogFileClash cols=1 [Always overwrite it=1,Always append to the end of it=0,"
            "Ask the user every time=-1] col=0+1");
        row("Terminal", "Printer to send ANSI printer output to:",
            "editbox p printer Printer width=100 kind=1 list col=0+1");
        row("Terminal", "Local echo:", "radio l radio LocalEcho cols=3 [Auto=2,Force on=0,Force off=1] col=0+1");
        row("Terminal/Keyboard", "Initial state of numeric keypad:",
            "radio n keypad ApplicationKeypad cols=3 [Normal=0,Application=1,NetHack=2] col=0+1");
        // Kind -1000 marks a number stored in thousandths, so a stored 2000 is shown as 2; the
        // neighbouring count has kind -1 and is shown as it is stored.
        row("Terminal/Bell", "... in this many seconds", "editbox t edit BellOverloadT width=20 kind=-1000 col=0+1");
        row("Terminal/Bell", "Over-use means this many bells...",
            "editbox m edit BellOverloadN width=20 kind=-1 col=0+1");
        row("Terminal/Features", "Response to remote title query (SECURITY):",
            "radio q radio RemoteQTitleAction cols=3 [None=0,Empty string=1,Window title=2] col=0+1");
        row("Window", "Rows", "editbox r edit TermHeight width=100 kind=-1 col=1+1");
        row("Window", "Lines of scrollback", "editbox s edit ScrollbackLines width=50 kind=-1 col=0+1");
        row("Window/Appearance", "Cursor appearance:",
            "radio - radio CurType cols=3 [Block/l=0,Underline/u=1,Vertical line/v=2] col=0+1");
        row("Window/Appearance", "Font used in the terminal window", "fontsel n font Font col=0+1");
        // The "!" marks an inverted box: it is ticked while the setting is 0.
        // specialRadiosAndChecks() tries both directions.
        row("Window/Behaviour", "Separate window and icon titles", "checkbox i check WinNameAlways! col=0+1");
        row("Window/Translation", "Remote character set:",
            "editbox r codepage LineCodePage width=100 kind=1 list col=0+1");
        row("Window/Translation", "Handling of line drawing characters:",
            "radio - radio FontVTMode cols=1 [Use Unicode line drawing code points/u=4,"
            "Poor man's line drawing (+, - and |)/p=3] col=0+1");
        row("Window/Selection", "Character classes:",
            "listbox e charclass record height=5 multi width=100 textcols=15/25/20/40 col=0+1");
        row("Window/Selection", "Set", "button s charclass record col=1+1");
        row("Window/Colours", "Allow terminal to use xterm 256-colour mode", "checkbox 2 check Xterm256Colour col=0+1");
        row("Window/Colours", "Select a colour to adjust:", "listbox u colour record height=7 width=100 col=0+1");
        row("Window/Colours", "RGB value:", "text col=1+1");
        // This radio has no label, so find() reaches it through its first button.
        row("Connection", "Auto", "radio - radio AddressFamily cols=3 [Auto/u=0,IPv4/4=1,IPv6/6=2] col=0+1");
        row("Connection", "Logical name of remote host (e.g. for SSH key lookup):",
            "editbox m edit LogHost width=100 kind=1 col=0+1");
        row("Connection/Data", "Variable", "editbox v environ record width=60 kind=0 col=0+1");
        row("Connection/Proxy", "Do DNS name lookup at proxy end:",
            "radio d radio ProxyDNS cols=3 [No=1,Auto=2,Yes=0] col=0+1");
        row("Connection/Proxy", "Password", "editbox w edit ProxyPassword width=60 kind=1 password col=0+1");
        row("Connection/Proxy", "Port", "editbox p edit ProxyPort width=100 kind=-1 col=1+1");
        row("Connection/Telnet", "Telnet negotiation mode:",
            "radio t radio PassiveTelnet cols=2 [Passive=1,Active=0] col=0+1");
        row("Connection/SSH", "Preferred SSH protocol version:",
            "radio - radio SshProt cols=4 [1 only/l=0,1/1=1,2/2=2,2 only/y=3] col=0+1");
        row("Connection/SSH", "Encryption cipher selection policy:",
            "listbox s cipherlist - height=6 drag width=100 col=0+1");
        // A positive kind means the limit is kept as text, which lets a value such as "1G" survive
        // as typed.
        row("Connection/SSH/Kex", "Max data before rekey (0 for no limit)",
            "editbox x edit RekeyBytes width=20 kind=16 col=0+1");
        row("Connection/SSH/Auth", "Allow attempted changes of username in SSH-2",
            "checkbox - check ChangeUsername col=0+1");
        row("Connection/SSH/Auth", "Private key file for authentication:",
            "filesel k file PublicKeyFile read title=Select private key file col=0+1");
        // "tabdelay" means that the button's place in the tab order is taken later, at a separate
        // placeholder control. listsAndTheirRecords() checks where that placeholder stands.
        row("Connection/SSH/TTY", "Remove", "button r ttymodes record col=1+1 tabdelay");
        row("Connection/SSH/TTY", "Mode:", "listbox m ttymodes record height=0 width=67 col=0+1");
        row("Connection/SSH/TTY", "Value:", "text col=0+1");
        // This text covers two columns, leaving the rest of its row free; the destination box
        // further down spans all three.
        row("Connection/SSH/Tunnels", "Forwarded ports:", "text col=0+2");
        row("Connection/SSH/Tunnels", "Source port", "editbox s portfwd record width=40 kind=0 col=0+1");
        row("Connection/SSH/Tunnels", "Destination", "editbox i portfwd record width=67 kind=0 col=0+3");
        row("Connection/SSH/Tunnels", "Local", "radio - portfwd record cols=3 [Local/l=0,Remote/m=1,Dynamic/y=2] col=0+3");
        row("Connection/SSH/Bugs", "Chokes on PuTTY's SSH-2 'winadj' requests",
            "listbox j sshbug BugWinadj height=0 width=20 col=0+1");
    }

    void controlsOfTheEditorPage()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, label);
        QFETCH(QByteArray, description);
        // Every row uses the same box: not running, SSH, options open. A control that exists just
        // for running sessions cannot be tested from this table.
        Box box(0, 3, 0);
        union control* c = box.find(path.constData(), label.constData());
        // find() returns null for an unknown path or label, and describe() would dereference it.
        QVERIFY(c);
        QCOMPARE(describe(c), description);
    }

    // Checks the records that tie the controls of one list editor together. Each record is reached
    // through the context of one member and must name the other members correctly, as the editor's
    // handler has nothing else to find them by.
    void listsAndTheirRecords()
    {
        Box box(0, 3, 0);
        QCOMPARE(box.controls("Connection/SSH/Bugs").size(), 11);
        // The panel itself is in the tree, but its preference list is not built here, so the
        // lookup comes back empty.
        QVERIFY(!box.find("Connection/SSH/Auth/GSSAPI", "Preference order for GSSAPI libraries:"));

        union control* list = box.find("Connection/Data", "Variable");
        // The cast is valid because the control's handler is the environment editor's, whose
        // context points to this record. The same holds for the other casts below, each for its
        // own editor.
        auto* env = static_cast<environ_controls*>(list->generic.context.p);
        QCOMPARE(env->varbox, list);
        QCOMPARE(env->addbutton, box.find("Connection/Data", "Add"));
        QCOMPARE(describe(env->listbox), QByteArray("listbox - environ record height=3 width=100 textcols=30/70 col=0+1"));

        auto* tty = static_cast<ttymodes_controls*>(box.find("Connection/SSH/TTY", "Mode:")->generic.context.p);
        QCOMPARE(describe(tty->listbox),
                 QByteArray("listbox - ttymodes record height=4 multi width=100 textcols=40/60 col=0+1"));
        // "/-" shows that the radio has a shortcut array whose entries are empty, unlike a radio
        // without an array, which would read "Auto=0".
        QCOMPARE(describe(tty->valradio), QByteArray("radio - ttymodes record cols=2 [Auto/-=0,This:/-=1] col=1+1"));
        QCOMPARE(describe(tty->valbox), QByteArray("editbox - ttymodes record width=100 kind=0 col=2+1"));
        // Tab order: the list before its Remove button, the value before Add.
        QList<union control*> ttyControls = box.controls("Connection/SSH/TTY");
        int removeDelay = -1, addDelay = -1;
        for (int i = 0; i < ttyControls.size(); i++) {
            // A placeholder names the button that it stands for, so its position in the list is
            // the button's real place in the tab order, wherever the button itself was created.
            if (ttyControls[i]->generic.type != CTRL_TABDELAY)
                continue;
            if (ttyControls[i]->tabdelay.ctrl == tty->rembutton)
                removeDelay = i;
            if (ttyControls[i]->tabdelay.ctrl == tty->addbutton)
                addDelay = i;
        }
        // The control just before each placeholder is the one that tabbing leaves from. With a
        // placeholder at index 7, for example, index 6 has to be the list.
        QCOMPARE(ttyControls.at(removeDelay - 1), tty->listbox);
        QCOMPARE(ttyControls.at(addDelay - 1), tty->valbox);

        auto* ssd = static_cast<sessionsaver_data*>(box.find("", "Open")->generic.context.p);
        QCOMPARE(QByteArray(ssd->savedsession), QByteArray(""));
        QCOMPARE(ssd->midsession, 0);
        // The sessions folder is the empty one set up in initTestCase(), so the list holds the
        // built-in entry and nothing else.
        QCOMPARE(ssd->sesslist.nsessions, 1);
        QCOMPARE(QByteArray(ssd->sesslist.sessions[0]), QByteArray("Default Settings"));
        QCOMPARE(ssd->loadbutton, box.find("Session", "Load"));

        Box running(1, 3, 0);
        auto* runningSsd = static_cast<sessionsaver_data*>(running.find("", "Apply")->generic.context.p);
        // A running session cannot load or delete, so those pointers must be null rather than
        // stale; the handler can tell the missing buttons by that.
        QVERIFY(!runningSsd->loadbutton && !runningSsd->delbutton);
        QVERIFY(runningSsd->savebutton);
        QCOMPARE(runningSsd->midsession, 1);
        // "Apply" takes the place of "Open": it keeps the column, the handler and the default
        // flag, but has its own label and shortcut.
        QCOMPARE(describe(running.find("", "Apply")), QByteArray("button a sessionsaver record default col=3+1"));
    }

    // Every panel handler shows the stored value and, handed back what it
    // showed, stores the same value again.
    void handlersRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("session");
        QTest::newRow("base session") << SettingsText::baseSessionText();
        // Picks values away from the usual ones, including non-ASCII text, a log file choice of -1
        // and a size with a suffix, so that a handler that stores a default or cuts a string is
        // noticed.
        QTest::newRow("edited session") << QByteArray("WinNameAlways=0\nBellOverloadT=2500\nScrollbackLines=1234\n"
                                                      "CurType=2\nFontVTMode=3\nLogType=4\nProxyPassword=s3cr\xc3\xa9t\n"
                                                      "Printer=lp0\nBugRSA1=0\nBugWinadj=1\nApplicationKeypad=1\n"
                                                      "Protocol=1\nPortNumber=2323\nHostName=h\xc3\xa9te\n"
                                                      "LogFileName=/tmp/k.log\nFont=Monospace\nLineCodePage=UTF-8\n"
                                                      "RekeyBytes=1G\nLogFileClash=-1\n");
        // Long numbers, which would come back changed if the text shown to the user were rounded.
        QTest::newRow("times with every digit") << QByteArray("BellOverloadT=1001000\nBellOverloadS=1234567000\n");
    }

    void handlersRoundTrip()
    {
        QFETCH(QByteArray, session);
        Conf* conf = SettingsText::load(session);
        RecordingDialog::reset(conf);
        Box box(0, 3, 0);
        QList<union control*> own;
        // List editor handlers are skipped: they expect their own records and events, and their
        // doubles in these tests do nothing.
        for (union control* c : box.controls())
            if (isPanelHandler(c->generic.handler))
                own.append(c);
        // All controls are filled before any is read back. A change event on a control that had
        // not been refreshed would store the empty state of its fake widget.
        for (union control* c : own)
            RecordingDialog::send(c, EVENT_REFRESH);
        // Taken after the refresh and not before, because showing a value may already adjust it:
        // an empty character set becomes UTF-8, and an SSH log type falls back where it is not
        // offered.
        QByteArray shown = SettingsText::save(conf);
        // The bug lists answer to a change of selection, the other panel handlers to a change of
        // value. An event that a handler ignores would leave the settings alone and prove nothing.
        for (union control* c : own)
            RecordingDialog::send(c, c->generic.handler == sshbug_handler ? EVENT_SELECTION_CHANGE : EVENT_VALUE_CHANGE);
        QCOMPARE(SettingsText::save(conf), shown);
        conf_free(conf);
    }

    void protocolChangeMovesOnlyDefaultPorts_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("expectedPort");
        // The rows give old protocol, port, button pressed, new protocol and expected port. Port
        // 23 is telnet's default and so turns into 22 for SSH.
        QTest::newRow("telnet default to ssh") << 1 << 23 << 3 << 3 << 22;
        // 2323 is not telnet's default, so it counts as typed by the user and is kept.
        QTest::newRow("typed port stays") << 1 << 2323 << 3 << 3 << 2323;
        // Raw has no port of its own and uses 0, which still counts as its default and is replaced
        // by rlogin's 513.
        QTest::newRow("raw's 0 is a default") << 0 << 0 << 2 << 2 << 513;
        QTest::newRow("same protocol") << 3 << 2222 << 3 << 3 << 2222;
        // Serial, protocol 4, has no button here, so the change starts from a setting that the
        // radio cannot show. Its 0 gives way to telnet's 23.
        QTest::newRow("serial to telnet") << 4 << 0 << 1 << 1 << 23;
    }

    void protocolChangeMovesOnlyDefaultPorts()
    {
        QFETCH(int, from);
        QFETCH(int, port);
        QFETCH(int, button);
        QFETCH(int, protocol);
        QFETCH(int, expectedPort);
        Conf* conf = SettingsText::load(QByteArray());
        conf_set_int(conf, CONF_Protocol, from);
        conf_set_int(conf, CONF_PortNumber, port);
        RecordingDialog::reset(conf);
        Box box(0, 3, 0);
        union control* radio = box.find("Session", "Connection type:");
        // The radio's record leads to the host and port boxes, which the handler has to refresh
        // after the change.
        auto* hp = static_cast<hostport_controls*>(radio->radio.context.p);
        // Sets the choice as a click would. The handler reads it back through
        // dlg_radiobutton_get() when the event arrives.
        RecordingDialog::widget(radio).radio = button;
        RecordingDialog::send(radio, EVENT_VALUE_CHANGE);
        QCOMPARE(conf_get_int(conf, CONF_Protocol), protocol);
        QCOMPARE(conf_get_int(conf, CONF_PortNumber), expectedPort);
        // Exactly these two, in this order; refreshing any other control would fail. dlg_refresh()
        // calls their handlers at once, so the texts checked next are already up to date.
        QCOMPARE(RecordingDialog::refreshed(), (QList<union control*>{hp->host, hp->port}));
        // A port of 0 is shown as an empty box, not as "0".
        QCOMPARE(RecordingDialog::widget(hp->port).text,
                 expectedPort ? QByteArray::number(expectedPort) : QByteArray());
        QCOMPARE(RecordingDialog::widget(hp->host).label, QByteArray("Host Name (or IP address)"));
        conf_free(conf);
    }

    // What an edit box shows for a stored value, and what a typed text stores.
    void editBoxTexts_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("label");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("shown");
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<QByteArray>("storedAfter");
        // The columns are stored value, text shown, text typed and value stored afterwards. In
        // seconds, 2000 / 1000 gives "2", and the typed 2.5 * 1000 gives 2500.
        QTest::newRow("seconds shown whole") << QByteArray("Terminal/Bell") << QByteArray("... in this many seconds")
                                             << QByteArray("2000") << QByteArray("2") << QByteArray("2.5")
                                             << QByteArray("2500");
        // 0.0005 * 1000 is 0.5, which is cut to 0 instead of being rounded up.
        QTest::newRow("milliseconds truncate") << QByteArray("Terminal/Bell") << QByteArray("Seconds of silence required")
                                               << QByteArray("2500") << QByteArray("2.5") << QByteArray("0.0005")
                                               << QByteArray("0");
        // Every digit is shown, and what is shown stores the same value:
        // each refresh hands it back as typed.
        QTest::newRow("thousandths kept") << QByteArray("Terminal/Bell") << QByteArray("... in this many seconds")
                                          << QByteArray("1001") << QByteArray("1.001") << QByteArray("1.001")
                                          << QByteArray("1001");
        QTest::newRow("seven digits shown") << QByteArray("Terminal/Bell") << QByteArray("Seconds of silence required")
                                            << QByteArray("1234567") << QByteArray("1234.567")
                                            << QByteArray("1234.567") << QByteArray("1234567");
        // The largest int must survive the division and multiplication by 1000 without overflowing
        // or losing its last digit.
        QTest::newRow("largest value") << QByteArray("Terminal/Bell") << QByteArray("Seconds of silence required")
                                       << QByteArray("2147483647") << QByteArray("2147483.647")
                                       << QByteArray("2147483.647") << QByteArray("2147483647");
        // Cutting goes towards zero for negative numbers too: -2.0019 * 1000 is -2001.9 and is
        // stored as -2001, not -2002.
        QTest::newRow("negative thousandths") << QByteArray("Terminal/Bell") << QByteArray("... in this many seconds")
                                              << QByteArray("-1001") << QByteArray("-1.001") << QByteArray("-2.0019")
                                              << QByteArray("-2001");
        // 1e12 * 1000 does not fit an int, so the largest int is stored in its place.
        QTest::newRow("too large stores the limit") << QByteArray("Terminal/Bell")
                                                    << QByteArray("Seconds of silence required") << QByteArray("5000")
                                                    << QByteArray("5") << QByteArray("1e12")
                                                    << QByteArray("2147483647");
        // "nan" parses as a floating point value but has no integer equivalent; it is stored as 0.
        QTest::newRow("not a number") << QByteArray("Terminal/Bell") << QByteArray("Seconds of silence required")
                                      << QByteArray("5000") << QByteArray("5") << QByteArray("nan")
                                      << QByteArray("0");
        // Reading stops at the first character that is not a digit, so "80x" gives 80; the next
        // rows show that text without any digits gives 0.
        QTest::newRow("port 0 is empty") << QByteArray("Session") << QByteArray("Port") << QByteArray("0")
                                         << QByteArray("") << QByteArray("80x") << QByteArray("80");
        QTest::newRow("integer without digits") << QByteArray("Window") << QByteArray("Lines of scrollback")
                                                << QByteArray("200") << QByteArray("200") << QByteArray("many")
                                                << QByteArray("0");
        QTest::newRow("string kept as typed") << QByteArray("Window/Behaviour") << QByteArray("Window title:")
                                              << QByteArray("") << QByteArray("") << QByteArray("caf\xc3\xa9 %s")
                                              << QByteArray("caf\xc3\xa9 %s");
        // The entry for no printer is a display text. It is stored as an empty string, so that the
        // wording never reaches the settings.
        QTest::newRow("no printer") << QByteArray("Terminal") << QByteArray("Printer to send ANSI printer output to:")
                                    << QByteArray("lp0") << QByteArray("lp0") << QByteArray("None (printing disabled)")
                                    << QByteArray("");
    }

    void editBoxTexts()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, label);
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, shown);
        QFETCH(QByteArray, typed);
        QFETCH(QByteArray, storedAfter);
        Box box(0, 3, 0);
        union control* c = box.find(path.constData(), label.constData());
        QVERIFY(c);
        // The port box has no setting key in its context, so its key is given here. The other
        // boxes in the table carry theirs in context.i.
        int key = c->generic.handler == config_port_handler ? int(CONF_PortNumber) : c->generic.context.i;
        Conf* conf = SettingsText::load(QByteArray());
        // The value has to be written with the type of its setting. Boxes of a positive kind and
        // the printer box hold strings; the remaining ones, including the port with kind 0, hold
        // integers.
        if (c->generic.handler == printerbox_handler || c->editbox.context2.i > 0)
            conf_set_str(conf, key, stored.constData());
        else
            conf_set_int(conf, key, stored.toInt());
        RecordingDialog::reset(conf);
        RecordingDialog::send(c, EVENT_REFRESH);
        QCOMPARE(RecordingDialog::widget(c).text, shown);
        // Replaces what the refresh displayed, as typing would, before the change event makes the
        // handler read the box.
        RecordingDialog::widget(c).text = typed;
        RecordingDialog::send(c, EVENT_VALUE_CHANGE);
        QCOMPARE(SettingsText::describe(conf, key), storedAfter);
        conf_free(conf);
    }

    void specialRadiosAndChecks()
    {
        Box box(0, 3, 0);
        Conf* conf = SettingsText::load("WinNameAlways=0\nNetHackKeypad=1\nApplicationKeypad=1\n");
        // 7 matches none of the buttons, which carry 0, 1 and 2. It is set directly in the Conf
        // after loading.
        conf_set_int(conf, CONF_CloseOnExit, 7);
        RecordingDialog::reset(conf);

        union control* titles = box.find("Window/Behaviour", "Separate window and icon titles");
        RecordingDialog::send(titles, EVENT_REFRESH);
        // The box is inverted, so the stored 0 shows as ticked. Clearing the tick below must then
        // store 1.
        QCOMPARE(RecordingDialog::widget(titles).check, 1);
        RecordingDialog::widget(titles).check = 0;
        RecordingDialog::send(titles, EVENT_VALUE_CHANGE);
        QCOMPARE(conf_get_int(conf, CONF_WinNameAlways), 1);

        // A value that no button offers is shown as no choice and kept.
        union control* close = box.find("Session", "Close window on exit:");
        RecordingDialog::send(close, EVENT_REFRESH);
        // dlg_radiobutton_get() would report this state as button 0, so the test looks at the fake
        // widget itself.
        QCOMPARE(RecordingDialog::widget(close).radio, -1);
        QCOMPARE(conf_get_int(conf, CONF_CloseOnExit), 7);

        union control* keypad = box.find("Terminal/Keyboard", "Initial state of numeric keypad:");
        RecordingDialog::send(keypad, EVENT_REFRESH);
        // The three buttons stand for two settings. Both flags are 1 here and NetHack wins, which
        // gives button 2; choosing button 1 afterwards must also clear the NetHack flag, or it
        // would keep winning.
        QCOMPARE(RecordingDialog::widget(keypad).radio, 2);
        RecordingDialog::widget(keypad).radio = 1;
        RecordingDialog::send(keypad, EVENT_VALUE_CHANGE);
        QCOMPARE(conf_get_int(conf, CONF_ApplicationKeypad), 1);
        QCOMPARE(conf_get_int(conf, CONF_NetHackKeypad), 0);
        conf_free(conf);
    }

    void loggingFallsBackWhereSshLoggingIsMissing_data()
    {
        QTest::addColumn<int>("midsession");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("logType");
        // Both rows start from the stored log type 4. A box that offers the SSH choices shows
        // button 4 and keeps the value; running telnet has no such button, so it shows the first
        // one and the setting itself drops to 0.
        QTest::newRow("ssh choices offered") << 0 << 3 << 4 << 4;
        QTest::newRow("running telnet") << 1 << 1 << 0 << 0;
    }

    void loggingFallsBackWhereSshLoggingIsMissing()
    {
        QFETCH(int, midsession);
        QFETCH(int, protocol);
        QFETCH(int, button);
        QFETCH(int, logType);
        Box box(midsession, protocol, 0);
        Conf* conf = SettingsText::load("LogType=4\n");
        RecordingDialog::reset(conf);
        union control* logging = box.find("Session/Logging", "Session logging:");
        // No change event follows: the refresh alone has to correct the stored type, so that what
        // is shown and what is stored agree.
        RecordingDialog::send(logging, EVENT_REFRESH);
        QCOMPARE(RecordingDialog::widget(logging).radio, button);
        QCOMPARE(conf_get_int(conf, CONF_LogType), logType);
        conf_free(conf);
    }

    // The host and port boxes also serve a serial line. With that protocol they must change their
    // labels and work on the serial settings, leaving the network ones as they are.
    void serialRelabelsHostAndPort()
    {
        Box box(0, 3, 0);
        Conf* conf = SettingsText::load("SerialLine=/dev/ttyS1\nSerialSpeed=0\nHostName=h\n");
        // Set in the Conf because the connection type radio has no serial button to press.
        conf_set_int(conf, CONF_Protocol, PROT_SERIAL);
        RecordingDialog::reset(conf);
        // The lookup uses the label given when the box was built. Relabelling goes to the fake
        // widget, so find() would still match the old text after the refresh.
        union control* host = box.find("Session", "Host Name (or IP address)");
        union control* port = box.find("Session", "Port");
        RecordingDialog::send(host, EVENT_REFRESH);
        RecordingDialog::send(port, EVENT_REFRESH);
        QCOMPARE(RecordingDialog::widget(host).label, QByteArray("Serial line"));
        QCOMPARE(RecordingDialog::widget(host).text, QByteArray("/dev/ttyS1"));
        QCOMPARE(RecordingDialog::widget(port).label, QByteArray("Speed"));
        // A speed of 0 is shown as "0", in contrast to a port of 0, which leaves the same box
        // empty.
        QCOMPARE(RecordingDialog::widget(port).text, QByteArray("0"));
        RecordingDialog::widget(host).text = "/dev/ttyUSB0";
        RecordingDialog::send(host, EVENT_VALUE_CHANGE);
        QCOMPARE(QByteArray(conf_get_str(conf, CONF_SerialLine)), QByteArray("/dev/ttyUSB0"));
        // Confirms that the edit went to the serial line and did not spill into the host name.
        QCOMPARE(QByteArray(conf_get_str(conf, CONF_HostName)), QByteArray("h"));
        conf_free(conf);
    }

    void sshBugLists_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("picked");
        QTest::addColumn<int>("storedAfter");
        // List position and stored value run in opposite directions: Auto is at index 0 with value
        // 2, Off at 1 with value 1, On at 2 with value 0. So this row shows a stored 2 at index 0,
        // picks index 2 and expects 0.
        QTest::newRow("auto") << 2 << 0 << 2 << 0;
        QTest::newRow("off") << 1 << 1 << 0 << 2;
        QTest::newRow("on") << 0 << 2 << 1 << 1;
        // A stored 5 matches no entry, so nothing is selected; picking index 1 then stores a
        // regular value again.
        QTest::newRow("unknown value") << 5 << -1 << 1 << 1;
        // A change event without a selection stores 2, which is Auto, instead of looking up an
        // entry at index -1.
        QTest::newRow("nothing picked") << 0 << 2 << -1 << 2;
    }

    void sshBugLists()
    {
        QFETCH(int, stored);
        QFETCH(int, current);
        QFETCH(int, picked);
        QFETCH(int, storedAfter);
        Box box(0, 3, 0);
        Conf* conf = SettingsText::load(QByteArray());
        conf_set_int(conf, CONF_BugHMAC2, stored);
        RecordingDialog::reset(conf);
        union control* bug = box.find("Connection/SSH/Bugs", "Miscomputes SSH-2 HMAC keys");
        RecordingDialog::send(bug, EVENT_REFRESH);
        // The second member of each pair is the id that ends up in the settings, so the order of
        // entries and their ids are checked together.
        QCOMPARE(RecordingDialog::widget(bug).items,
                 (QList<QPair<QByteArray, int>>{{"Auto", 2}, {"Off", 1}, {"On", 0}}));
        QCOMPARE(RecordingDialog::widget(bug).current, current);
        RecordingDialog::widget(bug).current = picked;
        RecordingDialog::send(bug, EVENT_SELECTION_CHANGE);
        QCOMPARE(conf_get_int(conf, CONF_BugHMAC2), storedAfter);
        conf_free(conf);
    }

    // Refreshing the character set box also rewrites the setting: an empty name becomes the proper
    // name of UTF-8 in both the box and the Conf. The lists of suggestions for character sets and
    // printers are checked along with it.
    void characterSetsAreStoredCanonically()
    {
        Box box(0, 3, 0);
        Conf* conf = SettingsText::load("LineCodePage=\n");
        RecordingDialog::reset(conf);
        union control* charset = box.find("Window/Translation", "Remote character set:");
        RecordingDialog::send(charset, EVENT_REFRESH);
        const QByteArray utf8 = cp_name(CS_UTF8);
        QCOMPARE(RecordingDialog::widget(charset).text, utf8);
        QCOMPARE(QByteArray(conf_get_str(conf, CONF_LineCodePage)), utf8);
        // The suggestions start with the first name that cp_enumerate() returns; the size check
        // after it makes sure that the enumeration went on past that entry.
        QCOMPARE(RecordingDialog::widget(charset).items.first().first, QByteArray(cp_enumerate(0)));
        QVERIFY(RecordingDialog::widget(charset).items.size() > 1);

        union control* printer = box.find("Terminal", "Printer to send ANSI printer output to:");
        RecordingDialog::send(printer, EVENT_REFRESH);
        // The entry for no printer is the whole list here, so no printer of the machine running
        // the test may appear in it.
        QCOMPARE(RecordingDialog::widget(printer).items,
                 (QList<QPair<QByteArray, int>>{{"None (printing disabled)", 0}}));
        conf_free(conf);
    }
};

ZEL_TEST(TestPanels);

} // namespace panels

#include "tst_panels.moc"
