/*
 * Exercises the widget-free model of a settings dialog: a controlbox holding an ordered array of
 * control sets. The tests create a box, obtain sets from ctrl_getset, add controls through the
 * constructor functions, compare the resulting fields directly and release the box at the end.
 * Call order matters, because a new set is placed relative to those already present and a column
 * split applies to the controls created after it.
 */
#include "terminalconf/controlbox.h"

#include "tests/common/testrunner.h"

#include <QtTest>

namespace controlboxtest {

// Flattens the box into path:boxname strings, so one list comparison covers both the number of
// sets and their order. A title set has a null boxname and shows as <title>; an empty but non-null
// boxname stays empty, which yields ":" for the set created with two empty names.
QStringList panelOrder(controlbox* box)
{
    QStringList paths;
    for (int i = 0; i < box->nctrlsets; i++)
        paths.append(QString::fromUtf8(box->ctrlsets[i]->pathname) + ":" +
                     QString::fromUtf8(box->ctrlsets[i]->boxname ? box->ctrlsets[i]->boxname : "<title>"));
    return paths;
}

// Global because the free callback receives nothing but the area pointer; the test that uses it
// resets it first.
int freedAreas = 0;
void countingFree(void* area)
{
    freedAreas++;
    // Counting replaces the default release function, so the area still has to be handed on to it.
    ctrl_default_free(area);
}

class TestControlBox : public QObject {
    Q_OBJECT

private slots:
    void panelsFollowTheirFamily()
    {
        controlbox* box = ctrl_new_box();
        ctrl_getset(box, "", "", nullptr);
        for (const char* path : {"Session", "Session/Logging", "Terminal", "Window"})
            ctrl_getset(box, path, "main", nullptr);
        // Window already exists here, yet Terminal/Bell must land right behind the Terminal sets.
        // Connection shares no path with an existing set and goes to the end.
        ctrl_getset(box, "Terminal/Bell", "main", nullptr);
        ctrl_getset(box, "Connection", "main", nullptr);
        // Terminal:main is already present, but the title must be sorted ahead of it.
        ctrl_settitle(box, "Terminal", "Options controlling the terminal emulation");
        controlset* first = ctrl_getset(box, "Terminal", "keys", "Keys");
        // Asking again for the same path and name must find the existing set, even with a null
        // title; a duplicate would also show up in the list below.
        QCOMPARE(ctrl_getset(box, "Terminal", "keys", nullptr), first);
        ctrl_getset(box, "Terminal", "other", nullptr);
        QCOMPARE(panelOrder(box), QStringList({":", "Session:main", "Session/Logging:main", "Terminal:<title>",
                                               "Terminal:main", "Terminal:keys", "Terminal:other",
                                               "Terminal/Bell:main", "Window:main", "Connection:main"}));
        ctrl_free_box(box);
    }

    void columnPlacement()
    {
        controlbox* box = ctrl_new_box();
        controlset* set = ctrl_getset(box, "Window", "main", "Size");
        union control* before = ctrl_text(set, "one column", P(nullptr));
        union control* columns = ctrl_columns(set, 2, 75, 25);
        // Created while two columns are in force and without choosing one, so it spans both:
        // 0x10000 is expected. After the return to a single column the same kind of control gets
        // 0.
        union control* wide = ctrl_editbox(set, "Rows", 'r', 100, P(nullptr), nullptr, I(0), I(0));
        ctrl_columns(set, 1, 100);
        union control* after = ctrl_checkbox(set, "Lock", 'l', P(nullptr), nullptr, I(0));
        QCOMPARE(before->generic.column, 0);
        QCOMPARE(columns->generic.column, 0);
        QCOMPARE(columns->columns.percentages[1], 25);
        QCOMPARE(wide->generic.column, 0x10000);
        QCOMPARE(after->generic.column, 0);
        ctrl_free_box(box);
    }

    void radioButtonsReadTheirArguments()
    {
        controlbox* box = ctrl_new_box();
        controlset* set = ctrl_getset(box, "Session", "main", nullptr);
        int target = 0;
        // With a group shortcut of 0, each button takes three arguments: text, its own shortcut
        // and its data. A null string ends the list.
        union control* own = ctrl_radiobuttons(set, "Type:", 0, 3, P(nullptr), nullptr, I(0), "Raw", int('w'), I(0),
                                               "Telnet", int('t'), I(1), "SSH", int('s'), P(&target),
                                               static_cast<const char*>(nullptr));
        QCOMPARE(own->radio.nbuttons, 3);
        QCOMPARE(own->radio.buttons[2], "SSH");
        QCOMPARE(own->radio.shortcuts[1], 't');
        QCOMPARE(own->radio.buttondata[1].i, 1);
        QCOMPARE(own->radio.buttondata[2].p, static_cast<void*>(&target));

        // A nonzero group shortcut drops the per-button one, leaving pairs of text and data, and
        // the shortcuts array stays null.
        union control* shared = ctrl_radiobuttons(set, "Close:", 'x', 2, P(nullptr), nullptr, I(0), "Always", I(2),
                                                  "Never", I(0), static_cast<const char*>(nullptr));
        QCOMPARE(shared->radio.nbuttons, 2);
        QVERIFY(!shared->radio.shortcuts);
        QCOMPARE(shared->radio.buttondata[0].i, 2);
        QCOMPARE(shared->radio.buttons[1], "Never");
        ctrl_free_box(box);
    }

    void constructorsDefaults()
    {
        controlbox* box = ctrl_new_box();
        controlset* set = ctrl_getset(box, "Connection", "main", nullptr);
        union control* list = ctrl_listbox(set, "Sessions", 'e', P(nullptr), nullptr, I(0));
        union control* drop = ctrl_droplist(set, "Type", 't', 40, P(nullptr), nullptr, I(0));
        union control* drag = ctrl_draglist(set, "Order", 's', P(nullptr), nullptr, I(0));
        // A combo box is an edit box with has_list set. Of its two trailing contexts, the first,
        // 7, is the one expected in generic.context.
        union control* combo = ctrl_combobox(set, "Charset", 'c', 100, P(nullptr), nullptr, I(7), I(0));
        union control* file = ctrl_filesel(set, "Key file", 'k', "*.ppk", 0, "Select key", P(nullptr), nullptr, I(0));
        QCOMPARE(list->listbox.height, 5);
        QCOMPARE(drop->listbox.height, 0);
        QCOMPARE(drop->listbox.percentwidth, 40);
        QCOMPARE(drag->listbox.draglist, 1);
        QCOMPARE(combo->editbox.has_list, 1);
        QCOMPARE(combo->generic.context.i, 7);
        QCOMPARE(file->fileselect.title, "Select key");
        QVERIFY(!ctrl_tabdelay(set, list)->generic.label);
        ctrl_free_box(box);
    }

    void releasingTheBoxFreesEveryArea()
    {
        freedAreas = 0;
        controlbox* box = ctrl_new_box();
        for (int i = 0; i < 40; i++) // past the first growth of the array
            ctrl_alloc_with_free(box, 16, countingFree);
        ctrl_alloc(box, 8);
        ctrl_free_box(box);
        // There are 41 areas, but the one from ctrl_alloc does not use countingFree, so the count
        // stops at 40.
        QCOMPARE(freedAreas, 40);
    }
};

ZEL_TEST(TestControlBox);

} // namespace controlboxtest

#include "tst_controlbox.moc"
