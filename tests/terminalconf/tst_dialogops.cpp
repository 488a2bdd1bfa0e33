/*
 * Drives the dlg_* functions, through which settings code reads and changes controls, against real
 * Qt widgets. Before each test, init builds a page with one set of eight controls on a store
 * loaded from empty settings; the tests then call a dlg_* function and check the result on the
 * widget, through the matching getter or in recordedEvents. Controls given recordingHandler log
 * their events there as label:number, which lets a test prove that a callback ran or did not run.
 */
#include "configwidgetfixture.h"
#include "settingstext.h"

#include "terminalconf/dialog.h"
#include "terminalconf/memory.h"
#include "misc/defaultConfig/storage.h"

#include "tests/common/testrunner.h"

#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

#include <memory>

class TestDialogOperations : public QObject {
    Q_OBJECT

    Conf* m_conf = nullptr;
    // Holds a page built on m_conf, so cleanup destroys the page before it frees the store.
    std::unique_ptr<TestConfigWidget> m_widget;
    // Pointers into the control box, assigned anew by the callback in init and usable only while
    // the current page lives.
    union control *m_radio, *m_combo, *m_edit, *m_drag, *m_multi, *m_file, *m_font, *m_colour;

private slots:
    void init()
    {
        m_conf = SettingsText::load(QByteArray());
        m_widget.reset(TestConfigWidget::make(m_conf, [this](controlbox* box) {
            controlset* set = ctrl_getset(box, "Connection", "main", "Ops");
            m_radio = ctrl_radiobuttons(set, "Mode", 0, 3, P(nullptr), nullptr, I(0), "A", 'a', I(0), "B", 'b', I(1),
                                        "C", 'c', I(2), nullptr);
            m_combo = ctrl_combobox(set, "Charset", 'c', 100, P(nullptr), recordingHandler, I(0), I(0));
            m_edit = ctrl_editbox(set, "Host Name", 'n', 100, P(nullptr), nullptr, I(0), I(0));
            m_drag = ctrl_draglist(set, "Order", 'o', P(nullptr), recordingHandler, I(0));
            m_multi = ctrl_listbox(set, "Multi", 'm', P(nullptr), nullptr, I(0));
            // Two columns need a percentages array of exactly two entries, here 50 and 50.
            m_multi->listbox.ncols = 2;
            m_multi->listbox.percentages = static_cast<int*>(safemalloc(2, sizeof(int)));
            m_multi->listbox.percentages[0] = m_multi->listbox.percentages[1] = 50;
            m_file = ctrl_filesel(set, "Log", 'l', nullptr, 1, "Log", P(nullptr), nullptr, I(0));
            m_font = ctrl_fontsel(set, "Font", 'f', P(nullptr), nullptr, I(0));
            m_colour = ctrl_pushbutton(set, "Modify", 'm', P(nullptr), recordingHandler, I(0));
        }));
        // Building the page may already trigger handlers; clearing afterwards leaves each test
        // with only its own events.
        recordedEvents.clear();
    }

    void cleanup()
    {
        m_widget.reset();
        conf_free(m_conf);
    }

    void radioButtons()
    {
        QCOMPARE(dlg_radiobutton_get(m_radio, m_widget.get()), 0);
        dlg_radiobutton_set(m_radio, m_widget.get(), 2);
        QCOMPARE(dlg_radiobutton_get(m_radio, m_widget.get()), 2);
        // Going down from 2 to 1 shows that setting a button also releases a later one.
        dlg_radiobutton_set(m_radio, m_widget.get(), 1);
        QCOMPARE(dlg_radiobutton_get(m_radio, m_widget.get()), 1);
    }

    void editBoxesAndCombos()
    {
        void* dlg = m_widget.get();
        dlg_listbox_add(m_combo, dlg, "ISO-8859-1");
        dlg_listbox_add(m_combo, dlg, "UTF-8");
        // Matching ignores case: "utf-8" selects the entry "UTF-8" at index 1.
        dlg_editbox_set(m_combo, dlg, "utf-8");
        auto* combo = qobject_cast<QComboBox*>(m_widget->widgetOf(m_combo));
        QCOMPARE(combo->currentIndex(), 1);
        QCOMPARE(dlg_listbox_index(m_combo, dlg), 1);
        // Text without a matching entry clears the selection instead of keeping the previous one,
        // and is not displayed either.
        dlg_editbox_set(m_combo, dlg, "KOI8-R");
        QCOMPARE(combo->currentIndex(), -1);
        QCOMPARE(combo->currentText(), QString());
        // The combo has a recording handler, so an empty list proves that changes made by the
        // program are not reported as user edits.
        QVERIFY(recordedEvents.isEmpty());

        dlg_editbox_set(m_edit, dlg, "hôte");
        char* text = dlg_editbox_get(m_edit, dlg);
        QCOMPARE(QByteArray(text), QByteArray("hôte"));
        // The getter returns a string the caller owns and must release with safefree.
        safefree(text);
        // The shortcut 'n' given at creation is applied to the new text too: the ampersand goes
        // before the n of "line".
        dlg_label_change(m_edit, dlg, "Serial line");
        QCOMPARE(m_widget->buddyOf(m_edit)->text(), QString("Serial li&ne"));
    }

    void listIdsTravelWithMovedItems()
    {
        void* dlg = m_widget.get();
        dlg_listbox_addwithid(m_drag, dlg, "seven", 7);
        dlg_listbox_addwithid(m_drag, dlg, "nine", 9);
        dlg_listbox_add(m_drag, dlg, "plain\tcolumns");
        auto* list = qobject_cast<QListWidget*>(m_widget->widgetOf(m_drag));
        QCOMPARE(list->dragDropMode(), QAbstractItemView::InternalMove);
        // Moves "nine" above "seven" the way a drag would, through the model. The ids must follow
        // their rows, so row 0 now answers 9; the row added without an id answers 0.
        QVERIFY(list->model()->moveRow(QModelIndex(), 1, QModelIndex(), 0));
        QCOMPARE(dlg_listbox_getid(m_drag, dlg, 0), 9);
        QCOMPARE(dlg_listbox_getid(m_drag, dlg, 2), 0);
        QCOMPARE(list->item(2)->text(), QString("plain\tcolumns"));
        QVERIFY(recordedEvents.contains("Order:2"));
        // Nothing has been selected yet, which reads as -1.
        QCOMPARE(dlg_listbox_index(m_drag, dlg), -1);
        dlg_listbox_select(m_drag, dlg, 1);
        QCOMPARE(dlg_listbox_index(m_drag, dlg), 1);
        dlg_listbox_clear(m_drag, dlg);
        QCOMPARE(list->count(), 0);

        for (const char* row : {"a", "b", "c"})
            dlg_listbox_add(m_multi, dlg, row);
        auto* multi = qobject_cast<QListWidget*>(m_widget->widgetOf(m_multi));
        for (int i = 0; i < 3; i++)
            multi->item(i)->setSelected(true);
        // NoUpdate moves the current row while all three rows stay selected. The expected 0, 1, 0
        // shows that dlg_listbox_issel answers from the current row; going by the selection would
        // give 1, 1, 1.
        multi->setCurrentRow(1, QItemSelectionModel::NoUpdate);
        QCOMPARE(QList<int>({dlg_listbox_issel(m_multi, dlg, 0), dlg_listbox_issel(m_multi, dlg, 1),
                             dlg_listbox_issel(m_multi, dlg, 2)}),
                 QList<int>({0, 1, 0}));
    }

    void fileAndFontSelectors()
    {
        void* dlg = m_widget.get();
        Filename* file = filename_from_str("/tmp/journal é.log");
        dlg_filesel_set(m_file, dlg, file);
        // Freed before reading back, so the control must hold its own copy. The accented path also
        // checks the text conversion in both directions; the font below follows the same pattern.
        filename_free(file);
        file = dlg_filesel_get(m_file, dlg);
        QCOMPARE(QByteArray(file->path), QByteArray("/tmp/journal é.log"));
        filename_free(file);
        FontSpec* font = fontspec_new("Monospace,10");
        dlg_fontsel_set(m_font, dlg, font);
        fontspec_free(font);
        font = dlg_fontsel_get(m_font, dlg);
        QCOMPARE(QByteArray(font->name), QByteArray("Monospace,10"));
        fontspec_free(font);
    }

    void colourChooser()
    {
        void* dlg = m_widget.get();
        // Values no colour component can have, so the zeros expected after a rejected dialog must
        // have been written by dlg_coloursel_results.
        int r = -1, g = -1, b = -1;
        // The answer has to be in place before the call that opens the dialog. Rejecting must not
        // run the handler.
        answerNextModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
        dlg_coloursel_start(m_colour, dlg, 1, 2, 3);
        QVERIFY(recordedEvents.isEmpty());
        QCOMPARE(dlg_coloursel_results(m_colour, dlg, &r, &g, &b), 1);
        QCOMPARE(QList<int>({r, g, b}), QList<int>({0, 0, 0}));
        QColor start;
        answerNextModal([&](QWidget* modal) {
            auto* chooser = qobject_cast<QColorDialog*>(modal);
            // Taken before the colour is changed, to prove that the chooser opens on the colour
            // passed in.
            start = chooser->currentColor();
            chooser->setCurrentColor(QColor(200, 100, 50));
            chooser->accept();
        });
        dlg_coloursel_start(m_colour, dlg, 1, 2, 3);
        QCOMPARE(start, QColor(1, 2, 3));
        QCOMPARE(recordedEvents, QStringList({"Modify:4"}));
        dlg_coloursel_results(m_colour, dlg, &r, &g, &b);
        QCOMPARE(QList<int>({r, g, b}), QList<int>({200, 100, 50}));
    }
};

ZEL_TEST(TestDialogOperations);

#include "tst_dialogops.moc"
