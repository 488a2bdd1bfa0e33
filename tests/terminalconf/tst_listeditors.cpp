/*
 * Drives the list editors of the configuration dialog through real widgets and checks both what
 * the widgets show and what the store holds. Each test makes a page that owns a store, builds
 * controls on it with the handler under test, then types, selects and presses as a user would. The
 * handlers run in response and work on the same store that the test reads directly. Building must
 * come before any widget access, because the page has no widget until then. A reply to a modal
 * dialog is set up before the press that opens it.
 */
#include "configwidgetfixture.h"
#include "settingstext.h"

#include "terminalconf/dialog.h"
#include "terminalconf/listeditors.h"
#include "terminalconf/memory.h"
#include "misc/defaultConfig/storage.h"

#include "tests/common/testrunner.h"

#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>

namespace listeditors {

// Holds one store and one widget on top of it, so each test starts from known settings and shares
// no store with another. The page owns both; the control pointers handed to its methods come from
// the box built in build().
struct Page {
    // A store read from session text; with none, the built-in defaults.
    explicit Page(const QByteArray& session = QByteArray())
        : conf(SettingsText::load(session))
    {
    }
    // Owned here and freed in the destructor. The widget and the tests use the same pointer, so a
    // change made by a handler can be read back at once.
    Conf* conf;
    // Null until build() has run; the accessors below dereference it without a check.
    std::unique_ptr<TestConfigWidget> widget;
    ~Page()
    {
        // The widget was built on conf, so it has to go first. Members are destroyed only after
        // the destructor's body, so without this reset the widget would still exist when conf is
        // freed.
        widget.reset();
        conf_free(conf);
    }
    // Runs `make` while the widget is being made, so the control pointers it assigns to the
    // caller's variables are set when this returns. Lambdas passed here may therefore capture
    // locals by reference. A second call would replace the widget and its controls.
    void build(std::function<void(controlbox*, controlset*)> make)
    {
        widget.reset(TestConfigWidget::make(conf, [&](controlbox* box) {
            // One control set is enough for every test: whatever `make` creates lands in the same
            // group of the same panel.
            make(box, ctrl_getset(box, "Connection", "main", "Lists"));
        }));
    }
    // The cast gives null if the control's widget is of another class, and callers use the result
    // at once, so the control must really be an edit box. The same holds for the casts in the next
    // methods.
    QLineEdit* edit(union control* c) { return qobject_cast<QLineEdit*>(widget->widgetOf(c)); }
    QListWidget* list(union control* c) { return qobject_cast<QListWidget*>(widget->widgetOf(c)); }
    // click() emits the button's signals before it returns, so the handler's effect on rows and
    // store can be checked on the next line.
    void press(union control* c) { qobject_cast<QAbstractButton*>(widget->widgetOf(c))->click(); }
    // `button` counts from 0 in the order the labels were given to ctrl_radiobuttons: with
    // "Local", "Remote", "Dynamic", button 2 is "Dynamic". The index is not range-checked.
    void pick(union control* c, int button) { qobject_cast<QAbstractButton*>(widget->widgetsOf(c)[button])->click(); }
    // Gives the rows in display order. Columns stay joined by tabs, so an environment entry A with
    // value 1 reads "A\t1".
    QStringList rows(union control* c)
    {
        QStringList texts;
        for (int i = 0; i < list(c)->count(); i++)
            texts << list(c)->item(i)->text();
        return texts;
    }
    // An absent entry gives a null QString. QString comparison treats null and empty as equal, so
    // a check against QString() shows that no text is stored, not which of the two cases holds.
    QString str(int key, const char* sub)
    {
        return QString::fromUtf8(conf_get_str_str_opt(conf, key, sub));
    }
};

// The text of the error box that `action` opens.
QString errorOf(std::function<void()> action)
{
    QString text;
    // The reply has to be arranged before `action` runs: the box is modal, so the action does not
    // return until something closes it. Title and text are joined, which is why expected strings
    // begin with "Error: ".
    answerNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        text = box->windowTitle() + ": " + box->text();
        box->accept();
    });
    // The callback writes into the local `text` while this call is running. If the action opens no
    // box, the text stays empty and the caller's comparison fails.
    action();
    return text;
}

// The port-forwarding editor's controls on the page, as the tunnels panel
// makes them.
portfwd_controls* portForwardingControls(Page& page)
{
    // Assigned inside the lambda and still valid after build() returns, since the structure is
    // allocated through the box. The tests never free it.
    portfwd_controls* pf = nullptr;
    page.build([&](controlbox* box, controlset* set) {
        // The allocation must come before the controls: P(pf) passes the pointer's value at that
        // moment, and this shared context is how one handler gets from the control that fired to
        // its siblings.
        pf = static_cast<portfwd_controls*>(ctrl_alloc(box, sizeof(portfwd_controls)));
        pf->addbutton = ctrl_pushbutton(set, "Add", 'd', P(nullptr), portfwd_handler, P(pf));
        pf->rembutton = ctrl_pushbutton(set, "Remove", 'r', P(nullptr), portfwd_handler, P(pf));
        pf->listbox = ctrl_listbox(set, "Forwarded ports:", 't', P(nullptr), portfwd_handler, P(pf));
        pf->sourcebox = ctrl_editbox(set, "Source port", 's', 40, P(nullptr), portfwd_handler, P(pf), I(0));
        pf->destbox = ctrl_editbox(set, "Destination", 'i', 67, P(nullptr), portfwd_handler, P(pf), I(0));
        // The label order fixes the button numbers that the tests use: 0 Local, 1 Remote, 2
        // Dynamic. The closing nullptr ends the variable argument list, which carries no count.
        pf->direction = ctrl_radiobuttons(set, nullptr, 0, 3, P(nullptr), portfwd_handler, P(pf), "Local", 'l', I(0),
                                          "Remote", 'm', I(0), "Dynamic", 'y', I(0), nullptr);
        // Buttons 0, 1 and 2 are Auto, IPv4 and IPv6. The tests show them in stored keys as no
        // digit, "4" and "6".
        pf->addressfamily = ctrl_radiobuttons(set, nullptr, 0, 3, P(nullptr), portfwd_handler, P(pf), "Auto", 'u',
                                              I(0), "IPv4", '4', I(0), "IPv6", '6', I(0), nullptr);
    });
    return pf;
}

// The terminal-mode editor's controls, on a page of their own.
ttymodes_controls* terminalModeControls(Page& page)
{
    // Filled in by the lambda, in the same way as for the port forwardings: structure first, then
    // the controls that carry its address.
    ttymodes_controls* td = nullptr;
    page.build([&](controlbox* box, controlset* set) {
        td = static_cast<ttymodes_controls*>(ctrl_alloc(box, sizeof(ttymodes_controls)));
        td->modelist = ctrl_droplist(set, "Mode", 'm', 67, P(nullptr), ttymodes_handler, P(td));
        // Button 0 is Auto and button 1 takes the text of the value box.
        td->valradio = ctrl_radiobuttons(set, "Value", 0, 2, P(nullptr), ttymodes_handler, P(td), "Auto", 'a', I(0),
                                         "This:", 't', I(0), nullptr);
        td->valbox = ctrl_editbox(set, nullptr, 0, 100, P(nullptr), ttymodes_handler, P(td), I(0));
        td->addbutton = ctrl_pushbutton(set, "Add", 'd', P(nullptr), ttymodes_handler, P(td));
        td->rembutton = ctrl_pushbutton(set, "Remove", 'r', P(nullptr), ttymodes_handler, P(td));
        td->listbox = ctrl_listbox(set, "Modes", 'o', P(nullptr), ttymodes_handler, P(td));
    });
    return td;
}

// Qt Test runs each private slot as a test; a slot whose name ends in _data supplies the rows for
// the slot it is named after.
class TestListEditors : public QObject {
    Q_OBJECT

private slots:
    // Walks an entry through its whole life: refused while incomplete, added, listed, then removed
    // back into the edit boxes.
    void environmentEntries()
    {
        Page page;
        environ_controls* ed = nullptr;
        page.build([&](controlbox* box, controlset* set) {
            ed = static_cast<environ_controls*>(ctrl_alloc(box, sizeof(environ_controls)));
            ed->varbox = ctrl_editbox(set, "Variable", 'v', 60, P(nullptr), environ_handler, P(ed), P(nullptr));
            ed->valbox = ctrl_editbox(set, "Value", 'l', 60, P(nullptr), environ_handler, P(ed), P(nullptr));
            ed->addbutton = ctrl_pushbutton(set, "Add", 'd', P(nullptr), environ_handler, P(ed));
            ed->rembutton = ctrl_pushbutton(set, "Remove", 'r', P(nullptr), environ_handler, P(ed));
            ed->listbox = ctrl_listbox(set, nullptr, 0, P(nullptr), environ_handler, P(ed));
        });
        page.edit(ed->varbox)->setText("LANG");
        page.press(ed->addbutton); // no value: refused, the variable stays
        QCOMPARE(page.edit(ed->varbox)->text(), QString("LANG"));
        QVERIFY(page.rows(ed->listbox).isEmpty());
        // The accented letter makes the value travel through the widget, the store and back as
        // UTF-8, so a conversion in another encoding would show in the comparisons below.
        page.edit(ed->valbox)->setText("fr_FR.UTF-8é");
        page.press(ed->addbutton);
        page.edit(ed->varbox)->setText("A");
        page.edit(ed->valbox)->setText("1");
        page.press(ed->addbutton);
        // LANG was added first but A is listed first: rows follow the order of the names, not the
        // order of adding.
        QCOMPARE(page.rows(ed->listbox), QStringList({"A\t1", "LANG\tfr_FR.UTF-8é"}));
        // A successful add empties the variable box, unlike the refused one above, which kept its
        // text for correction.
        QCOMPARE(page.edit(ed->varbox)->text(), QString());
        // Row 1 is LANG, because A sorts before it.
        page.list(ed->listbox)->setCurrentRow(1);
        page.press(ed->rembutton);
        // Remove is also the way to edit an entry: it leaves the store and the list, and its two
        // halves return to the boxes, ready to be added again.
        QCOMPARE(page.edit(ed->varbox)->text(), QString("LANG"));
        QCOMPARE(page.edit(ed->valbox)->text(), QString("fr_FR.UTF-8é"));
        QCOMPARE(page.rows(ed->listbox), QStringList({"A\t1"}));
        QCOMPARE(page.str(CONF_Environment, "LANG"), QString());
    }

    // Follows the error checks in the order the handler makes them, then two adds, a duplicate and
    // a removal. The controls keep their contents between steps, so the order of the steps
    // matters.
    void portForwardings()
    {
        Page page;
        portfwd_controls* pf = portForwardingControls(page);
        // Nothing has been picked yet: building the page already selects the first direction.
        QVERIFY(qobject_cast<QRadioButton*>(page.widget->widgetsOf(pf->direction)[0])->isChecked());
        // Both boxes are empty here, and the message names the source, so the source port is
        // checked before the destination.
        QCOMPARE(errorOf([&] { page.press(pf->addbutton); }), QString("Error: You need to specify a source port number"));
        page.edit(pf->sourcebox)->setText("8080");
        // An empty destination and one without ":port" are refused with the same message.
        for (const char* destination : {"", "hostonly"}) {
            page.edit(pf->destbox)->setText(destination);
            QCOMPARE(errorOf([&] { page.press(pf->addbutton); }),
                     QString("Error: You need to specify a destination address\nin the form \"host.name:port\""));
        }
        page.edit(pf->destbox)->setText("hôst:80");
        page.pick(pf->addressfamily, 2);
        page.press(pf->addbutton);
        // The key is made of family, direction and source port: IPv6 gives "6", Local gives "L",
        // then "8080". The destination is the value, here with a non-ASCII letter.
        QCOMPARE(page.str(CONF_PortForwardings, "6L8080"), QString("hôst:80"));
        page.edit(pf->sourcebox)->setText("1080");
        page.pick(pf->addressfamily, 1);
        page.pick(pf->direction, 2);
        page.press(pf->addbutton);
        // A dynamic forwarding has no direction letter of its own in the key. It is stored under
        // "L" with the value "D" in place of a destination, so IPv4 and port 1080 give "4L1080"
        // and "D".
        QCOMPARE(page.str(CONF_PortForwardings, "4L1080"), QString("D"));
        // The source box still holds 1080 after the add, so pressing again builds the same key and
        // meets the entry just stored.
        QCOMPARE(errorOf([&] { page.press(pf->addbutton); }), QString("Error: Specified forwarding already exists"));
        // The list shows a dynamic entry with "D" where its key has "L", and with nothing after
        // the tab. Rows follow key order, so the later entry comes first.
        QCOMPARE(page.rows(pf->listbox), QStringList({"4D1080\t", "6L8080\thôst:80"}));
        // Moves the controls away from the values of the entry about to be removed, so that the
        // checks below can pass only if the removal sets them.
        page.pick(pf->addressfamily, 0);
        page.pick(pf->direction, 0);
        page.edit(pf->sourcebox)->clear();
        page.list(pf->listbox)->setCurrentRow(0);
        page.press(pf->rembutton);
        QCOMPARE(dlg_radiobutton_get(pf->addressfamily, page.widget.get()), 1);
        QCOMPARE(dlg_radiobutton_get(pf->direction, page.widget.get()), 2);
        QCOMPARE(page.edit(pf->sourcebox)->text(), QString("1080"));
        // The stored "D" is a marker and not a host, so it selects the Dynamic button and leaves
        // the destination empty.
        QCOMPARE(page.edit(pf->destbox)->text(), QString());
        QCOMPARE(page.rows(pf->listbox), QStringList({"6L8080\thôst:80"}));
    }

    // Removing a stored forwarding puts it back into the controls: the
    // family and the direction letters of its key choose the buttons.
    void removedForwardingFillsTheControls_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("destination");
        // The key begins directly with the direction letter, as Auto is stored without a family
        // character.
        QTest::newRow("no family, local") << QByteArray("L22") << QByteArray("h:22") << 0 << 0 << "22" << "h:22";
        QTest::newRow("auto, remote") << QByteArray("AR23") << QByteArray("h:23") << 0 << 1 << "23" << "h:23";
        // The value "D" outranks the "L" in the key: the Dynamic button is expected, not Local.
        QTest::newRow("IPv4, dynamic") << QByteArray("4L1080") << QByteArray("D") << 1 << 2 << "1080" << "";
        QTest::newRow("IPv6, remote") << QByteArray("6R8080") << QByteArray("h:80") << 2 << 1 << "8080" << "h:80";
        QTest::newRow("IPv6, local") << QByteArray("6L9") << QByteArray("h:9") << 2 << 0 << "9" << "h:9";
        // A letter that is neither a family nor a direction is skipped: both groups fall back to
        // button 0 and the digits after it still become the source port.
        QTest::newRow("unknown letters") << QByteArray("X99") << QByteArray("h:99") << 0 << 0 << "99" << "h:99";
    }

    void removedForwardingFillsTheControls()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        QFETCH(int, family);
        QFETCH(int, direction);
        QFETCH(QString, source);
        QFETCH(QString, destination);
        Page page;
        // Stored before the page is built, because building fills the list from the store.
        conf_set_str_str(page.conf, CONF_PortForwardings, key.constData(), value.constData());
        portfwd_controls* pf = portForwardingControls(page);
        // Buttons other than the expected ones, so that each choice shows.
        page.pick(pf->addressfamily, family == 1 ? 2 : 1);
        // For the IPv4 dynamic row, family 1 and direction 2, the page starts at IPv6 and Remote.
        // For family 0 and direction 0 it starts at IPv4 and Remote.
        page.pick(pf->direction, direction == 1 ? 2 : 1);
        page.list(pf->listbox)->setCurrentRow(0);
        page.press(pf->rembutton);
        QCOMPARE(dlg_radiobutton_get(pf->addressfamily, page.widget.get()), family);
        QCOMPARE(dlg_radiobutton_get(pf->direction, page.widget.get()), direction);
        QCOMPARE(page.edit(pf->sourcebox)->text(), source);
        QCOMPARE(page.edit(pf->destbox)->text(), destination);
        QVERIFY(page.rows(pf->listbox).isEmpty());
    }

    // Sets one mode to an explicit value and removes it again, checking the drop list, the radio
    // buttons and the value box on the way back.
    void terminalModes()
    {
        Page page;
        ttymodes_controls* td = terminalModeControls(page);
        auto* modes = qobject_cast<QComboBox*>(page.widget->widgetOf(td->modelist));
        // With the built-in defaults the drop list offers 53 modes, and the first one is current.
        QCOMPARE(modes->count(), 53);
        QCOMPARE(modes->currentText(), QString("INTR"));
        QVERIFY(page.rows(td->listbox).contains("ERASE\t(auto)"));
        // Index 2 of the drop list is ERASE, as the stored key below confirms.
        modes->setCurrentIndex(2);
        page.pick(td->valradio, 1);
        page.edit(td->valbox)->setText("127");
        page.press(td->addbutton);
        // The first letter of a stored value tells its kind: "V" is followed by the typed text,
        // while "A" alone stands for Auto.
        QCOMPARE(page.str(CONF_TerminalModes, "ERASE"), QString("V127"));
        // The row is looked up by its text because the list is sorted by name and so numbers the
        // modes differently from the drop list. The new value replaces the "(auto)" row of ERASE.
        int row = page.rows(td->listbox).indexOf("ERASE\t127");
        QVERIFY(row >= 0);
        // Another mode, the Auto button and an empty box: each differs from what the removal must
        // restore.
        modes->setCurrentIndex(0);
        page.pick(td->valradio, 0);
        page.edit(td->valbox)->clear();
        page.list(td->listbox)->setCurrentRow(row);
        page.press(td->rembutton);
        QCOMPARE(modes->currentText(), QString("ERASE"));
        QCOMPARE(dlg_radiobutton_get(td->valradio, page.widget.get()), 1);
        QCOMPARE(page.edit(td->valbox)->text(), QString("127"));
        QCOMPARE(page.str(CONF_TerminalModes, "ERASE"), QString());
        // Adding ERASE only replaced its row, so 53 rows stayed 53, and the removal leaves 52.
        QCOMPARE(page.rows(td->listbox).size(), 52);
    }

    // A stored mode without "=" is read with an empty value: its row shows
    // nothing after the tab, and removing it leaves the value box empty.
    void storedModeWithoutValue()
    {
        // INTR has no "=" and ECHO has the value "A", so one line covers both forms of entry.
        Page page("TerminalModes=INTR,ECHO=A\n");
        ttymodes_controls* td = terminalModeControls(page);
        // Stored as INTR, ECHO but listed in name order, which puts INTR in row 1.
        QCOMPARE(page.rows(td->listbox), QStringList({"ECHO\t(auto)", "INTR\t"}));
        // Chooses "This:" and a number first, so that a removal which left the controls alone
        // would be noticed.
        page.pick(td->valradio, 1);
        page.edit(td->valbox)->setText("3");
        page.list(td->listbox)->setCurrentRow(1);
        page.press(td->rembutton);
        // An empty value does not begin with "V", so it selects Auto, although its row does not
        // show "(auto)".
        QCOMPARE(dlg_radiobutton_get(td->valradio, page.widget.get()), 0);
        QCOMPARE(page.edit(td->valbox)->text(), QString());
        QCOMPARE(page.rows(td->listbox), QStringList({"ECHO\t(auto)"}));
    }

    // Puts two editors on one page. Each has its own structure as context, so each handler sees
    // only its own controls.
    void characterClassesAndColours()
    {
        Page page;
        charclass_controls* cc = nullptr;
        colour_controls* cd = nullptr;
        page.build([&](controlbox* box, controlset* set) {
            // Allocated separately from the colour structure below; in both cases the allocation
            // precedes the controls that take the address.
            cc = static_cast<charclass_controls*>(ctrl_alloc(box, sizeof(charclass_controls)));
            cc->listbox = ctrl_listbox(set, "Classes", 'e', P(nullptr), charclass_handler, P(cc));
            cc->editbox = ctrl_editbox(set, "Set to class", 't', 50, P(nullptr), charclass_handler, P(cc), P(nullptr));
            cc->button = ctrl_pushbutton(set, "Set", 's', P(nullptr), charclass_handler, P(cc));
            cd = static_cast<colour_controls*>(ctrl_alloc(box, sizeof(colour_controls)));
            cd->listbox = ctrl_listbox(set, "Colour", 'u', P(nullptr), colour_handler, P(cd));
            cd->redit = ctrl_editbox(set, "Red", 'r', 50, P(nullptr), colour_handler, P(cd), P(nullptr));
            cd->gedit = ctrl_editbox(set, "Green", 'n', 50, P(nullptr), colour_handler, P(cd), P(nullptr));
            cd->bedit = ctrl_editbox(set, "Blue", 'b', 50, P(nullptr), colour_handler, P(cd), P(nullptr));
            cd->button = ctrl_pushbutton(set, "Modify", 'm', P(nullptr), colour_handler, P(cd));
        });
        QStringList classes = page.rows(cc->listbox);
        QCOMPARE(classes.size(), 128);
        // There is one row per character code from 0 to 127: decimal, hex, the character and its
        // class. Code 9 is a tab, which would add a column, so a space stands in its place.
        QCOMPARE(classes[9], QString("9\t(0x09)\t \t%1").arg(conf_get_int_int(page.conf, CONF_Wordness, 9)));
        QVERIFY(classes[65].startsWith("65\t(0x41)\tA\t"));
        page.list(cc->listbox)->setCurrentRow(65);
        // Only the leading digits count: "7x" stores class 7. Pressing Set applies it to the
        // selected row, here code 65, and rewrites that row.
        page.edit(cc->editbox)->setText("7x");
        page.press(cc->button);
        QCOMPARE(conf_get_int_int(page.conf, CONF_Wordness, 65), 7);
        QCOMPARE(page.rows(cc->listbox)[65], QString("65\t(0x41)\tA\t7"));

        QCOMPARE(page.rows(cd->listbox).size(), 22);
        // Kept for comparison, because typing into a component box stores at once when a colour is
        // selected.
        int before = conf_get_int_int(page.conf, CONF_Colour, 0);
        page.edit(cd->redit)->setText("12"); // no colour current: nothing stored
        QCOMPARE(conf_get_int_int(page.conf, CONF_Colour, 0), before);
        page.list(cd->listbox)->setCurrentRow(2);
        // Each colour takes three consecutive integers for red, green and blue. Row 2 starts at 2
        // * 3 = 6, so its green is at index 7.
        QCOMPARE(page.edit(cd->gedit)->text(), QString::number(conf_get_int_int(page.conf, CONF_Colour, 7)));
        // Typed text is read as a leading number and then limited to 0..255: 300 becomes 255, -5
        // becomes 0 and "42abc" gives 42.
        const QList<QPair<QString, int>> typed = {{"300", 255}, {"-5", 0}, {"42abc", 42}};
        for (const auto& [text, stored] : typed) {
            page.edit(cd->redit)->setText(text);
            QCOMPARE(conf_get_int_int(page.conf, CONF_Colour, 6), stored);
        }
        // Set up before the press, since the colour dialog is modal and would otherwise wait for a
        // user.
        answerNextModal([](QWidget* modal) {
            auto* chooser = qobject_cast<QColorDialog*>(modal);
            chooser->setCurrentColor(QColor(10, 20, 30));
            chooser->accept();
        });
        page.press(cd->button);
        // Accepting the dialog updates the store and the edit boxes together: green 20 at index 7,
        // and blue 30 in its box.
        QCOMPARE(conf_get_int_int(page.conf, CONF_Colour, 7), 20);
        QCOMPARE(page.edit(cd->bedit)->text(), QString("30"));
    }

    // Reorders a preference list through its model, as dragging a row does, and checks that the
    // new order reaches the store.
    void preferenceListsFollowMoves()
    {
        Page page;
        union control *ciphers, *kex;
        page.build([&](controlbox*, controlset* set) {
            // The handler gets no context structure; the control and the store are enough for it.
            ciphers = ctrl_draglist(set, "Cipher", 's', P(nullptr), cipherlist_handler, P(nullptr));
            kex = ctrl_draglist(set, "Kex", 'k', P(nullptr), kexlist_handler, P(nullptr));
        });
        // The warning line is an item like the others, so its place in the order separates the
        // ciphers above it from those below.
        QCOMPARE(page.rows(ciphers), QStringList({"AES (SSH-2 only)", "Blowfish", "3DES", "-- warn below here --",
                                                  "Arcfour (SSH-2 only)", "DES"}));
        QCOMPARE(page.rows(kex).size(), 5);
        // The destination is the row before which the item goes, counted before the move. Moving
        // row 0 to 3 therefore leaves it at index 2, behind Blowfish and 3DES.
        QVERIFY(page.list(ciphers)->model()->moveRow(QModelIndex(), 0, QModelIndex(), 3));
        QCOMPARE(page.rows(ciphers).mid(0, 3), QStringList({"Blowfish", "3DES", "AES (SSH-2 only)"}));
        // The store maps each position to a cipher number: position 0 now holds 2 for Blowfish,
        // and position 2 holds 3 for AES.
        QCOMPARE(conf_get_int_int(page.conf, CONF_Cipher, 0), 2);
        QCOMPARE(conf_get_int_int(page.conf, CONF_Cipher, 2), 3);
    }

    // No GSSAPI library is known: a refresh empties the list of whatever it
    // showed, and a move among its items stores no preference.
    void gssLibraryListStaysEmpty()
    {
        Page page;
        union control* gss = nullptr;
        page.build([&](controlbox*, controlset* set) {
            gss = ctrl_draglist(set, "GSS", 'p', P(nullptr), gsslist_handler, P(nullptr));
        });
        QVERIFY(page.rows(gss).isEmpty());
        // Goes straight to the widget and past the handler, so the list shows rows that the store
        // knows nothing about.
        page.list(gss)->addItems({"libgssapi_krb5.so.2", "libgssapi.so.3"});
        // Destination 2 is the end of a two-row list, so the first item moves behind the second.
        QVERIFY(page.list(gss)->model()->moveRow(QModelIndex(), 0, QModelIndex(), 2));
        QVERIFY(!conf_has_int_int(page.conf, CONF_GSSLibs, 0));
        // Makes the handler fill the list again from the known libraries, which drops the two rows
        // added above.
        dlg_refresh(gss, page.widget.get());
        QCOMPARE(page.rows(gss), QStringList());
    }

    // Saves, finds, loads and deletes sessions as files in a temporary folder, so the user's own
    // sessions are not touched.
    void savedSessions()
    {
        QTemporaryDir dir;
        // The folders must be set before get_sesslist() below reads the stored sessions.
        qputenv("PUTTYDIR", dir.path().toUtf8());
        qputenv("PUTTYSESSIONS", (dir.path() + "/sessions").toUtf8());
        Page page;
        sessionsaver_data* ssd = nullptr;
        page.build([&](controlbox* box, controlset* set) {
            // Allocated with its own free function because the structure holds a string and a
            // session list that need freeing, which releasing the plain block would not do.
            ssd = static_cast<sessionsaver_data*>(
                ctrl_alloc_with_free(box, sizeof(sessionsaver_data), sessionsaver_data_free));
            // Clears the fields before the list is read and the controls are made, so none of them
            // holds an indeterminate value.
            std::memset(ssd, 0, sizeof *ssd);
            // A heap copy and not a literal, since the structure's free function has to release
            // it.
            ssd->savedsession = dupstr("");
            get_sesslist(&ssd->sesslist, 1);
            ssd->editbox = ctrl_editbox(set, "Saved Sessions", 'e', 100, P(nullptr), sessionsaver_handler, P(ssd),
                                        P(nullptr));
            ssd->listbox = ctrl_listbox(set, nullptr, 0, P(nullptr), sessionsaver_handler, P(ssd));
            ssd->loadbutton = ctrl_pushbutton(set, "Load", 'l', P(nullptr), sessionsaver_handler, P(ssd));
            ssd->savebutton = ctrl_pushbutton(set, "Save", 'v', P(nullptr), sessionsaver_handler, P(ssd));
            ssd->delbutton = ctrl_pushbutton(set, "Delete", 'd', P(nullptr), sessionsaver_handler, P(ssd));
        });
        // The folder is still empty, yet the default entry is listed.
        QCOMPARE(page.rows(ssd->listbox), QStringList({"Default Settings"}));
        for (const char* name : {"alpha", "gamma é"}) {
            // Each session's host is its own name, so a later load shows which file was read.
            conf_set_str(page.conf, CONF_HostName, name);
            page.edit(ssd->editbox)->setText(name);
            page.press(ssd->savebutton);
        }
        QCOMPARE(page.rows(ssd->listbox), QStringList({"Default Settings", "alpha", "gamma é"}));
        // The file name is the session name with the space and the two UTF-8 bytes of "é" written
        // as %XX.
        QVERIFY(QFile::exists(dir.path() + "/sessions/gamma%20%C3%A9"));
        // Typing selects the first session that does not sort before the text: "beta" falls
        // between alpha and gamma and gives row 2, "a" gives row 1. "zeta" is past them all and
        // stays on the last row, 2.
        const QList<QPair<QString, int>> typed = {{"beta", 2}, {"zeta", 2}, {"a", 1}};
        for (const auto& [text, index] : typed) {
            page.edit(ssd->editbox)->setText(text);
            QCOMPARE(page.list(ssd->listbox)->currentRow(), index);
        }
        page.list(ssd->listbox)->setCurrentRow(1);
        // Blanks the host in the store so that "alpha" below can only come from the loaded file.
        conf_set_str(page.conf, CONF_HostName, "");
        page.press(ssd->loadbutton);
        QCOMPARE(QString::fromUtf8(conf_get_str(page.conf, CONF_HostName)), QString("alpha"));
        QCOMPARE(page.edit(ssd->editbox)->text(), QString("alpha"));
        page.list(ssd->listbox)->setCurrentRow(0);
        page.press(ssd->delbutton); // the defaults cannot be deleted
        // Row 2 is still "gamma é" because the press on the defaults removed nothing. Its row and
        // its file both have to go.
        page.list(ssd->listbox)->setCurrentRow(2);
        page.press(ssd->delbutton);
        QCOMPARE(page.rows(ssd->listbox), QStringList({"Default Settings", "alpha"}));
        QVERIFY(!QFile::exists(dir.path() + "/sessions/gamma%20%C3%A9"));
        // The environment belongs to the whole process, so the variables are removed for the tests
        // that follow.
        qunsetenv("PUTTYDIR");
        qunsetenv("PUTTYSESSIONS");
    }
};

ZEL_TEST(TestListEditors);

} // namespace listeditors

#include "tst_listeditors.moc"
