/*
 * Builds settings widgets from small control boxes and checks the panel tree, grid cells, labels,
 * shown values, hidden entries, events, dialog buttons and font chooser. A widget test loads a
 * store, passes TestConfigWidget::make a lambda that fills the box, and then looks up widgets
 * through the control pointers which that lambda captured. The handlers join the two sides: a
 * refresh carries a value from the store to the widget, a value change carries it back. Events
 * collect as "label:event number" in the shared list recordedEvents, so tests clear it once the
 * widget stands if they only want later events.
 */
#include "configwidgetfixture.h"
#include "settingstext.h"

#include "terminalconf/dialog.h"
#include "terminalconf/memory.h"
#include "misc/defaultConfig/storage.h"

#include "tests/common/testrunner.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>

namespace configwidget {

// Handlers in the manner of the settings panels: the context is a key.
void checkHandler(union control* ctrl, void* dlg, void* data, int event)
{
    // Recorded before the widget is touched, because setting the box can raise a value change from
    // inside the refresh. The list then reads "Disable Nagle:0", "Disable Nagle:2" in that order.
    recordingHandler(ctrl, dlg, data, event);
    auto* conf = static_cast<Conf*>(data);
    if (event == EVENT_REFRESH)
        dlg_checkbox_set(ctrl, dlg, conf_get_int(conf, ctrl->generic.context.i));
    else if (event == EVENT_VALUE_CHANGE)
        conf_set_int(conf, ctrl->generic.context.i, dlg_checkbox_get(ctrl, dlg));
}

void editHandler(union control* ctrl, void* dlg, void* data, int event)
{
    recordingHandler(ctrl, dlg, data, event);
    auto* conf = static_cast<Conf*>(data);
    if (event == EVENT_REFRESH) {
        dlg_editbox_set(ctrl, dlg, conf_get_str(conf, ctrl->generic.context.i));
    } else if (event == EVENT_VALUE_CHANGE) {
        // The text belongs to this handler, which frees it with safefree after the store has been
        // given it.
        char* text = dlg_editbox_get(ctrl, dlg);
        conf_set_str(conf, ctrl->generic.context.i, text);
        safefree(text);
    }
}

// The stored number goes to dlg_radiobutton_set unchanged, so the values of the key have to agree
// with the button numbers. controlsShowLabelsAndValues stores 2 for the address family and expects
// the third button, buttons[2], to be checked.
void radioHandler(union control* ctrl, void* dlg, void* data, int event)
{
    recordingHandler(ctrl, dlg, data, event);
    auto* conf = static_cast<Conf*>(data);
    if (event == EVENT_REFRESH)
        dlg_radiobutton_set(ctrl, dlg, conf_get_int(conf, ctrl->generic.context.i));
    else if (event == EVENT_VALUE_CHANGE)
        conf_set_int(conf, ctrl->generic.context.i, dlg_radiobutton_get(ctrl, dlg));
}

// Works on CONF_Font whatever context the control carries. It does not call recordingHandler, so a
// font control leaves no trace in recordedEvents, and the expected lists of the tests have no
// entry for it.
void fontHandler(union control* ctrl, void* dlg, void* data, int event)
{
    auto* conf = static_cast<Conf*>(data);
    if (event == EVENT_REFRESH) {
        dlg_fontsel_set(ctrl, dlg, conf_get_fontspec(conf, CONF_Font));
    } else if (event == EVENT_VALUE_CHANGE) {
        // The font is the handler's own to release, so it is freed as soon as the store has been
        // set from it.
        FontSpec* font = dlg_fontsel_get(ctrl, dlg);
        conf_set_fontspec(conf, CONF_Font, font);
        fontspec_free(font);
    }
}

// The file counterpart of fontHandler: tied to CONF_LogFileName, silent in recordedEvents, and
// owner of the Filename it gets from the dialog.
void fileHandler(union control* ctrl, void* dlg, void* data, int event)
{
    auto* conf = static_cast<Conf*>(data);
    if (event == EVENT_REFRESH) {
        dlg_filesel_set(ctrl, dlg, conf_get_filename(conf, CONF_LogFileName));
    } else if (event == EVENT_VALUE_CHANGE) {
        Filename* file = dlg_filesel_get(ctrl, dlg);
        conf_set_filename(conf, CONF_LogFileName, file);
        filename_free(file);
    }
}

// QVERIFY and QCOMPARE return from the test function when they fail, so a conf_free at its end
// could be skipped. With this deleter the smart pointer frees the store on that path too.
struct ConfDeleter {
    void operator()(Conf* conf) const { conf_free(conf); }
};
using ConfPtr = std::unique_ptr<Conf, ConfDeleter>;

// Loads an empty session instead of calling conf_new alone, so that the store holds default
// entries. Getters stop the program when an entry is missing.
ConfPtr defaultConf()
{
    return ConfPtr(SettingsText::load(QByteArray()));
}

// Gives the position as x = column, y = row, the reverse of the argument order of QGridLayout. An
// item that is not directly in the grid, or a null one, gives (-1, -1).
QPoint cellOf(QGridLayout* grid, QLayoutItem* wanted)
{
    for (int i = 0; i < grid->count(); i++) {
        if (grid->itemAt(i) == wanted) {
            int row, column, rowSpan, columnSpan;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            return QPoint(column, row);
        }
    }
    return QPoint(-1, -1);
}

class TestConfigWidgetRendering : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row, so no events carry over from
    // an earlier one.
    void init() { recordedEvents.clear(); }

    void panelTreeFollowsPaths()
    {
        // The store is declared before the widget that works on it. Locals go in reverse order, so
        // the widget is destroyed while the store still exists.
        ConfPtr conf = defaultConf();
        std::unique_ptr<TestConfigWidget> widget(TestConfigWidget::make(conf.get(), [](controlbox* box) {
            ctrl_getset(box, "", "", nullptr);
            ctrl_getset(box, "Terminal/Keyboard", "main", "Keys");
            ctrl_getset(box, "Terminal", "main", "Terminal");
            ctrl_getset(box, "Connection/SSH/Auth/GSSAPI", "main", "GSSAPI");
            ctrl_getset(box, "Connection/SSH", "main", "SSH");
        }, {"Connection/SSH/Auth"}));
        // Terminal/Keyboard was added before Terminal, yet Terminal has to be the parent item and
        // the first in the tree.
        QTreeWidgetItem* terminal = widget->itemOf("Terminal");
        QVERIFY(terminal);
        QCOMPARE(widget->tree().topLevelItem(0), terminal);
        QCOMPARE(terminal->child(0), widget->itemOf("Terminal/Keyboard"));
        QCOMPARE(terminal->child(0)->text(0), QString("Keyboard"));
        // The Terminal page was made before the Keyboard page, and the later
        // Terminal set found it.
        QCOMPARE(widget->pages().indexOf(widget->pageOf("Terminal")), 0);
        QCOMPARE(widget->pageOf("Terminal")->findChildren<QGroupBox*>().size(), 1);
        // Below a hidden panel a page is built that no tree item leads to.
        QVERIFY(!widget->itemOf("Connection/SSH/Auth"));
        QTreeWidgetItem* gssapi = widget->itemOf("Connection/SSH/Auth/GSSAPI");
        QVERIFY(gssapi && !gssapi->parent() && gssapi->treeWidget() == nullptr);
        QVERIFY(widget->pageOf("Connection/SSH/Auth/GSSAPI"));
        // The tree is as wide as the longest path, and stays so.
        int width = QFontMetrics(widget->tree().font()).averageCharWidth() * int(strlen("Connection/SSH/Auth/GSSAPI"));
        // Equal minimum and maximum fix the width. The path has 26 characters, so an average
        // character width of 7 gives 182 pixels. The longest path counts although its item is not
        // in the tree.
        QCOMPARE(widget->tree().minimumWidth(), width);
        QCOMPARE(widget->tree().maximumWidth(), width);
        QCOMPARE(widget->tree().headerItem()->text(0), QString("Category"));
        // Choosing a panel shows its page.
        widget->tree().setCurrentItem(widget->itemOf("Connection/SSH"));
        QCOMPARE(widget->pages().currentWidget(), widget->pageOf("Connection/SSH"));
    }

    void gridPlacesByColumn_data()
    {
        QTest::addColumn<QList<int>>("placements");
        QTest::addColumn<QList<QPoint>>("cells"); // column, row of the outer grid
        QTest::addColumn<QList<int>>("innerRows");
        QTest::addColumn<QList<int>>("spans");
        // Items 0 and 1 open columns 0 and 1 of outer row 0. Item 2 names column 1 again and
        // stacks below item 1 in the same cell, at inner row 1. Item 3 goes back to column 0 and
        // starts outer row 1, instead of stacking below item 0.
        QTest::newRow("stacking and bands") << QList<int>{0, 1, 1, 0} << QList<QPoint>{{0, 0}, {1, 0}, {1, 0}, {0, 1}}
                                            << QList<int>{0, 0, 1, 0} << QList<int>{1, 1, 1, 1};
        // COLUMN_FIELD packs a start column and a span into one number: here column 0, reaching
        // over both columns.
        QTest::newRow("span") << QList<int>{COLUMN_FIELD(0, 2)} << QList<QPoint>{{0, 0}} << QList<int>{0}
                              << QList<int>{2};
        // Column 3 does not exist in a grid of two, and 3 % 2 puts the item in column 1.
        QTest::newRow("modulo") << QList<int>{3} << QList<QPoint>{{1, 0}} << QList<int>{0} << QList<int>{1};
    }

    void gridPlacesByColumn()
    {
        QFETCH(QList<int>, placements);
        QFETCH(QList<QPoint>, cells);
        QFETCH(QList<int>, innerRows);
        QFETCH(QList<int>, spans);
        QWidget host;
        int widths[2] = {75, 25};
        auto* grid = new PuttyGridLayout(2, widths);
        host.setLayout(grid);
        // The two percentages arrive as column stretches, so the columns share the width 75 to 25.
        QCOMPARE(grid->columnStretch(0), 75);
        QCOMPARE(grid->columnStretch(1), 25);
        QCOMPARE(grid->contentsMargins(), QMargins(2, 2, 2, 2));
        // The checks run right after each add, so they see the grid as it stands before later
        // items come in.
        for (int i = 0; i < placements.size(); i++) {
            auto* label = new QLabel(QString::number(i));
            grid->add(label, placements[i]);
            // itemAtPosition takes the row first, hence y before x.
            QLayoutItem* cell = grid->itemAtPosition(cells[i].y(), cells[i].x());
            // An outer cell holds a layout and not the widget itself, which is what lets several
            // items stack in one cell.
            QVERIFY2(cell && cell->layout(), qPrintable(QString("item %1").arg(i)));
            auto* inner = static_cast<QGridLayout*>(cell->layout());
            int index = inner->indexOf(label);
            QVERIFY(index >= 0);
            int row, column, rowSpan, columnSpan;
            inner->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
            QCOMPARE(row, innerRows[i]);
            int outer = grid->indexOf(cell->layout());
            // The same four variables are used again, now for the place of the whole cell in the
            // outer grid. The inner row had to be compared before this call.
            grid->getItemPosition(outer, &row, &column, &rowSpan, &columnSpan);
            QCOMPARE(columnSpan, spans[i]);
        }
    }

    void labelsBesideOrAboveByWidth_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("dropList");
        QTest::addColumn<int>("labelStretch");
        QTest::addColumn<int>("fieldStretch");
        // The percentage is the share of the field, and the label gets the rest: 20 leaves 80. At
        // 100 nothing is left beside the field, so the label goes above it. The two zeros in this
        // row are not compared.
        QTest::newRow("edit 100: above") << 100 << false << 0 << 0;
        QTest::newRow("edit 50: side by side") << 50 << false << 50 << 50;
        QTest::newRow("drop list 20") << 20 << true << 80 << 20;
    }

    void labelsBesideOrAboveByWidth()
    {
        QFETCH(int, percent);
        QFETCH(bool, dropList);
        QFETCH(int, labelStretch);
        QFETCH(int, fieldStretch);
        ConfPtr conf = defaultConf();
        // Set inside the lambda, which make runs while it builds the widget, so the pointer is
        // valid for the lookups below.
        union control* ctrl = nullptr;
        std::unique_ptr<TestConfigWidget> widget(TestConfigWidget::make(conf.get(), [&](controlbox* box) {
            controlset* set = ctrl_getset(box, "Session", "main", "Box");
            ctrl = dropList ? ctrl_droplist(set, "Speed", 's', percent, P(nullptr), nullptr, I(0))
                            : ctrl_editbox(set, "Host", 'h', percent, P(nullptr), nullptr, I(0), I(0));
        }));
        QLabel* label = widget->buddyOf(ctrl);
        QVERIFY(label);
        QCOMPARE(label->buddy(), widget->widgetOf(ctrl));
        auto* grid = qobject_cast<QGridLayout*>(label->parentWidget()->layout());
        QVERIFY(grid);
        // Find the buddy grid: the grid whose inner cells hold label and field.
        QGridLayout* buddyGrid = nullptr;
        // Held in a std::function because the lambda calls itself, which it does through the
        // captured variable.
        std::function<void(QLayout*)> find = [&](QLayout* layout) {
            for (int i = 0; i < layout->count(); i++) {
                QLayout* inner = layout->itemAt(i)->layout();
                if (!inner)
                    continue;
                auto* g = qobject_cast<QGridLayout*>(inner);
                // QLayout::indexOf finds only direct members, so this matches a grid whose first
                // cell is a layout with the label right in it, not some grid further out.
                if (g && g->count() > 0 && g->itemAt(0)->layout() && g->itemAt(0)->layout()->indexOf(label) >= 0)
                    buddyGrid = g;
                // The walk goes on below a match too, so the last grid that fits is the one kept.
                find(inner);
            }
        };
        find(grid);
        QVERIFY(buddyGrid);
        // One column, with label and field in the same inner cell, means that the label is above
        // the field.
        if (percent == 100) {
            QCOMPARE(buddyGrid->columnCount(), 1);
            QVERIFY(buddyGrid->itemAt(0)->layout()->indexOf(widget->widgetOf(ctrl)) >= 0);
        } else {
            QCOMPARE(buddyGrid->columnStretch(0), labelStretch);
            QCOMPARE(buddyGrid->columnStretch(1), fieldStretch);
            // An empty place makes cellOf return (-1, -1), so this check fails and ends the test
            // before the next line goes through the pointer.
            QCOMPARE(cellOf(buddyGrid, buddyGrid->itemAtPosition(0, 1)), QPoint(1, 0));
            QVERIFY(buddyGrid->itemAtPosition(0, 1)->layout()->indexOf(widget->widgetOf(ctrl)) >= 0);
        }
    }

    void controlsShowLabelsAndValues()
    {
        ConfPtr conf = defaultConf();
        // The accented letter shows whether the UTF-8 bytes of the store reach the line edit as
        // text. With a Latin-1 conversion the comparison below would fail.
        conf_set_str(conf.get(), CONF_HostName, "hôte.example");
        conf_set_int(conf.get(), CONF_TCPNoDelay, 1);
        conf_set_int(conf.get(), CONF_AddressFamily, 2);
        FontSpec* font = fontspec_new("Monospace,10");
        conf_set_fontspec(conf.get(), CONF_Font, font);
        fontspec_free(font);
        union control *text, *edit, *password, *check, *plainCheck, *radio, *wideRadio, *button, *list, *fontsel, *filesel;
        std::unique_ptr<TestConfigWidget> widget(TestConfigWidget::make(conf.get(), [&](controlbox* box) {
            ctrl_settitle(box, "Session", "Basic options for your été session");
            controlset* set = ctrl_getset(box, "Session", "main", "Destination");
            text = ctrl_text(set, "Specify the déstination", P(nullptr));
            edit = ctrl_editbox(set, "Host Name", 'n', 100, P(nullptr), editHandler, I(CONF_HostName), I(0));
            password = ctrl_editbox(set, "Password", 'w', 100, P(nullptr), nullptr, I(0), I(0));
            // Set on the control while the box is still being filled, so the flag is there when
            // the line edit is made from it.
            password->editbox.password = 1;
            check = ctrl_checkbox(set, "Disable Nagle", 'n', P(nullptr), checkHandler, I(CONF_TCPNoDelay));
            plainCheck = ctrl_checkbox(set, "Plain", 0, P(nullptr), nullptr, I(0));
            // The group shortcut decides the form of the open argument list. With 'p' a button is
            // a label and a value; with 0, as in the next group, it is a label, its own shortcut
            // and a value. A null pointer ends the list. The compiler does not check these
            // arguments, so the form has to be kept by hand.
            radio = ctrl_radiobuttons(set, "Internet protocol", 'p', 2, P(nullptr), radioHandler, I(CONF_AddressFamily),
                                      "Auto", I(0), "IPv4", I(1), "IPv6", I(2), nullptr);
            wideRadio = ctrl_radiobuttons(set, "Wide", 0, 4, P(nullptr), nullptr, I(0), "A", 'a', I(0), "B", 'b', I(1),
                                          "C", 'c', I(2), nullptr);
            button = ctrl_pushbutton(set, "Port", 'p', P(nullptr), recordingHandler, I(0));
            list = ctrl_listbox(set, "Saved", 'e', P(nullptr), nullptr, I(0));
            fontsel = ctrl_fontsel(set, "Font", 'f', P(nullptr), fontHandler, I(0));
            filesel = ctrl_filesel(set, "Log file", 'l', nullptr, 1, "Select", P(nullptr), fileHandler, I(0));
        }));
        QWidget* page = widget->pageOf("Session");
        QStringList labels;
        for (QLabel* label : page->findChildren<QLabel*>())
            labels << label->text();
        QVERIFY2(labels.contains("Basic options for your été session"), qPrintable(labels.join("|")));
        auto* textLabel = qobject_cast<QLabel*>(widget->widgetOf(text));
        QCOMPARE(textLabel->text(), QString("Specify the déstination"));
        QVERIFY(textLabel->wordWrap());
        QCOMPARE(page->findChild<QGroupBox*>()->title(), QString("Destination"));

        auto* hostEdit = qobject_cast<QLineEdit*>(widget->widgetOf(edit));
        QCOMPARE(hostEdit->text(), QString("hôte.example"));
        // The mark goes before the first letter that equals the shortcut, without regard to case:
        // 'n' picks the N of "Host Name".
        QCOMPARE(widget->buddyOf(edit)->text(), QString("Host &Name"));
        QCOMPARE(qobject_cast<QLineEdit*>(widget->widgetOf(password))->echoMode(), QLineEdit::Password);

        auto* nagle = qobject_cast<QCheckBox*>(widget->widgetOf(check));
        QCOMPARE(nagle->text(), QString("Disable &Nagle"));
        QVERIFY(nagle->isChecked());
        // A shortcut of 0 leaves the label unmarked.
        QCOMPARE(qobject_cast<QCheckBox*>(widget->widgetOf(plainCheck))->text(), QString("Plain"));

        QList<QWidget*> buttons = widget->widgetsOf(radio);
        QCOMPARE(buttons.size(), 3);
        QVERIFY(qobject_cast<QRadioButton*>(buttons[2])->isChecked());
        QCOMPARE(widget->buddyOf(radio), nullptr); // the caption is the first button's buddy
        // The shortcut of this group belongs to its caption, so the buttons carry no mark. In the
        // wide group the buttons have their own, as "&B" shows below.
        QCOMPARE(qobject_cast<QRadioButton*>(buttons[0])->text(), QString("Auto"));
        // Two button columns: a row of two, then a row of one.
        QCOMPARE(buttons[0]->y(), buttons[1]->y());
        // Four columns were asked for but there are three buttons, and the count in the control
        // itself comes down to 3.
        QCOMPARE(wideRadio->radio.ncolumns, 3);
        QCOMPARE(qobject_cast<QRadioButton*>(widget->widgetsOf(wideRadio)[1])->text(), QString("&B"));

        QCOMPARE(qobject_cast<QPushButton*>(widget->widgetOf(button))->text(), QString("&Port"));
        QVERIFY(qobject_cast<ConfigListWidget*>(widget->widgetOf(list)));
        QCOMPARE(qobject_cast<QLineEdit*>(widget->widgetOf(fontsel))->text(), QString("Monospace,10"));
        QCOMPARE(widget->buddyOf(fontsel)->text(), QString("&Font"));
        QCOMPARE(widget->buddyOf(filesel)->text(), QString("&Log file"));
        QStringList buttonTexts;
        for (QPushButton* b : page->findChildren<QPushButton*>())
            buttonTexts << b->text();
        // The file and font controls each bring a push button of their own beside the line edit.
        QVERIFY(buttonTexts.contains("Browse...") && buttonTexts.contains("Change..."));
        // Every control with a handler was refreshed once, in set order; what
        // a refresh shows comes back as a value change.
        QCOMPARE(recordedEvents, QStringList({"Host Name:0", "Host Name:2", "Disable Nagle:0", "Disable Nagle:2",
                                              "Internet protocol:0", "Internet protocol:2", "Port:0"}));
    }

    void hiddenKeysLeaveItemsOut()
    {
        ConfPtr conf = defaultConf();
        union control *kept, *hiddenCtrl, *radio;
        // The hidden keys at the end of this call are built from visible text: the panel path,
        // then the box title, then the control label, with "->" before a single radio button. The
        // set names "host" and "other" play no part in them.
        std::unique_ptr<TestConfigWidget> widget(TestConfigWidget::make(conf.get(), [&](controlbox* box) {
            controlset* gone = ctrl_getset(box, "Session", "host", "Specify the destination you want to connect to");
            ctrl_checkbox(gone, "In hidden box", 0, P(nullptr), recordingHandler, I(0));
            controlset* set = ctrl_getset(box, "Session", "other", "Other");
            kept = ctrl_checkbox(set, "Kept", 0, P(nullptr), recordingHandler, I(0));
            hiddenCtrl = ctrl_checkbox(set, "Hidden", 0, P(nullptr), recordingHandler, I(0));
            radio = ctrl_radiobuttons(set, "Mode", 0, 3, P(nullptr), recordingHandler, I(0), "One", 'o', I(0), "Two",
                                      't', I(1), "Three", 'h', I(2), nullptr);
            ctrl_getset(box, "Window", "main", "Window");
        }, {"Session/Specify the destination you want to connect to", "Session/Other/Hidden", "Session/Other/Mode->Two",
            "Window"}));
        QCOMPARE(widget->pageOf("Session")->findChildren<QGroupBox*>().size(), 1);
        QVERIFY(widget->widgetOf(kept));
        // The control still exists in the box, but no widget was made for it.
        QVERIFY(widget->widgetsOf(hiddenCtrl).isEmpty());
        // Hiding "Two" leaves two buttons, so index 1 is now "Three", marked at its h.
        QCOMPARE(widget->widgetsOf(radio).size(), 2);
        QCOMPARE(qobject_cast<QRadioButton*>(widget->widgetsOf(radio)[1])->text(), QString("T&hree"));
        QVERIFY(!widget->itemOf("Window"));
        QCOMPARE(widget->tree().topLevelItemCount(), 1);
        // Hidden controls get no refresh, so only the two that are left appear.
        QCOMPARE(recordedEvents, QStringList({"Kept:0", "Mode:0"}));
    }

    void eventsReachHandlers()
    {
        ConfPtr conf = defaultConf();
        union control *edit, *combo, *check, *radio, *button, *list, *multi, *drop;
        std::unique_ptr<TestConfigWidget> widget(TestConfigWidget::make(conf.get(), [&](controlbox* box) {
            controlset* set = ctrl_getset(box, "Session", "main", "Box");
            edit = ctrl_editbox(set, "Host", 'h', 100, P(nullptr), editHandler, I(CONF_HostName), I(0));
            combo = ctrl_combobox(set, "Charset", 'c', 100, P(nullptr), recordingHandler, I(0), I(0));
            check = ctrl_checkbox(set, "Check", 0, P(nullptr), recordingHandler, I(0));
            radio = ctrl_radiobuttons(set, "Radio", 0, 2, P(nullptr), recordingHandler, I(0), "A", 'a', I(0), "B", 'b',
                                      I(1), nullptr);
            button = ctrl_pushbutton(set, "Button", 0, P(nullptr), recordingHandler, I(0));
            list = ctrl_listbox(set, "List", 0, P(nullptr), recordingHandler, I(0));
            multi = ctrl_listbox(set, "Multi", 0, P(nullptr), recordingHandler, I(0));
            // This is the only difference from the list above, and the test expects other
            // behaviour from it: multiple selection and no events.
            multi->listbox.ncols = 2;
            multi->listbox.percentages = static_cast<int*>(safemalloc(2, sizeof(int)));
            multi->listbox.percentages[0] = multi->listbox.percentages[1] = 50;
            drop = ctrl_droplist(set, "Drop", 0, 50, P(nullptr), recordingHandler, I(0));
        }));
        auto* hostEdit = qobject_cast<QLineEdit*>(widget->widgetOf(edit));
        auto* comboBox = qobject_cast<QComboBox*>(widget->widgetOf(combo));
        auto* listWidget = qobject_cast<ConfigListWidget*>(widget->widgetOf(list));
        auto* multiWidget = qobject_cast<ConfigListWidget*>(widget->widgetOf(multi));
        auto* dropBox = qobject_cast<QComboBox*>(widget->widgetOf(drop));
        // The recording handler fills nothing in on a refresh, so the test adds the entries
        // itself.
        comboBox->addItems({"UTF-8", "ISO-8859-1"});
        listWidget->addItems({"a", "b"});
        multiWidget->addItems({"a", "b"});
        dropBox->addItems({"x", "y"});
        // Drops the refreshes from building the widget and whatever filling the lists raised, so
        // that only the actions below are compared.
        recordedEvents.clear();

        hostEdit->insert("é");
        QCOMPARE(QString::fromUtf8(conf_get_str(conf.get(), CONF_HostName)), QString("é"));
        // Four key presses are expected to give a single "Charset:2".
        QTest::keyClicks(comboBox, "UTF");
        QTest::keyClick(comboBox, Qt::Key_Return);
        qobject_cast<QCheckBox*>(widget->widgetOf(check))->click();
        // Two clicks give three events. The first switches A on; the second switches B on and A
        // off, and both changes are reported.
        qobject_cast<QRadioButton*>(widget->widgetsOf(radio)[0])->click();
        qobject_cast<QRadioButton*>(widget->widgetsOf(radio)[1])->click();
        qobject_cast<QPushButton*>(widget->widgetOf(button))->click();
        listWidget->setCurrentRow(1);
        // Emitted by hand, so no mouse position is needed. The selection gives "List:3" and the
        // double click "List:1".
        emit listWidget->itemDoubleClicked(listWidget->item(1));
        // The same two steps as on the plain list, but the expected events hold no "Multi" entry.
        multiWidget->setCurrentRow(1);
        emit multiWidget->itemDoubleClicked(multiWidget->item(1));
        // QComboBox sends activated only for a choice by the user, not for setCurrentIndex, so the
        // test emits it directly.
        emit dropBox->activated(1);
        QCOMPARE(recordedEvents, QStringList({"Host:2", "Charset:2", "Check:2", "Radio:2", "Radio:2", "Radio:2",
                                              "Button:1", "List:3", "List:1", "Drop:3"}));
        QVERIFY(multiWidget->selectionMode() == QAbstractItemView::MultiSelection);
    }

    void buttonBoxDrivesTheDialog()
    {
        ConfPtr conf = defaultConf();
        // Declared before the widget, which gets a pointer to it, so that the dialog outlives the
        // widget.
        QDialog dialog;
        union control *ok, *cancel, *about;
        std::unique_ptr<TestConfigWidget> widget(TestConfigWidget::make(conf.get(), [&](controlbox* box) {
            // Controls in the set with the empty path do not go on a page but become buttons of
            // the dialog's button box.
            controlset* set = ctrl_getset(box, "", "", nullptr);
            about = ctrl_pushbutton(set, "About", 'a', P(nullptr), recordingHandler, I(0));
            ok = ctrl_pushbutton(set, "Open", 'o', P(nullptr), recordingHandler, I(0));
            ok->button.isdefault = 1;
            cancel = ctrl_pushbutton(set, "Cancel", 'c', P(nullptr), recordingHandler, I(0));
            // This flag is what the test relies on for the reject role, and so for the click on
            // Cancel to reject the dialog.
            cancel->button.iscancel = 1;
            ctrl_getset(box, "Session", "main", nullptr);
        }, {}, &dialog));
        QCOMPARE(widget->buttonBox().buttonRole(qobject_cast<QAbstractButton*>(widget->widgetOf(about))),
                 QDialogButtonBox::HelpRole);
        QCOMPARE(widget->buttonBox().buttonRole(qobject_cast<QAbstractButton*>(widget->widgetOf(cancel))),
                 QDialogButtonBox::RejectRole);
        QCOMPARE(qobject_cast<QAbstractButton*>(widget->widgetOf(ok))->text(), QString("&Open"));
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        recordedEvents.clear();
        // One click has two effects to check: the dialog is accepted, and the handler gets its
        // action event.
        qobject_cast<QAbstractButton*>(widget->widgetOf(ok))->click();
        QCOMPARE(accepted.count(), 1);
        // With an About button in the box, every button of it reaches its handler.
        QCOMPARE(recordedEvents, QStringList({"Open:1"}));
        qobject_cast<QAbstractButton*>(widget->widgetOf(cancel))->click();
        QCOMPARE(rejected.count(), 1);
        QCOMPARE(recordedEvents, QStringList({"Open:1", "Cancel:1"}));
        // A refresh of everything reaches the box's buttons too.
        recordedEvents.clear();
        dlg_refresh(nullptr, widget.get());
        // Sorted because the order in which the buttons are refreshed is not part of the check.
        recordedEvents.sort();
        QCOMPARE(recordedEvents, QStringList({"About:0", "Cancel:0", "Open:0"}));
    }

    void nullConfigurationBuildsOnlyTheFrame()
    {
        // Shows that the lambda did not run: without a store there is nothing for the controls to
        // read from.
        bool built = false;
        std::unique_ptr<TestConfigWidget> widget(
            TestConfigWidget::make(nullptr, [&](controlbox*) { built = true; }));
        QVERIFY(!built);
        QCOMPARE(widget->pages().count(), 0);
    }

    void fontChooserWarnsOfProportionalFonts()
    {
        const QStringList families = QFontDatabase().families();
        QFont fallback = ConfigWidget::findValidFont(QString());
        // The names are in order of preference, so the first one installed has to be the fallback.
        // With none of them installed nothing is compared.
        for (const char* family : {"Courier New", "Andale Mono", "Monospace"}) {
            if (families.contains(family)) {
                QCOMPARE(fallback.family(), QString(family));
                break;
            }
        }
        QString proportional;
        // Keeps the last family that is not fixed pitch; any such family does for this test.
        for (const QString& family : families)
            if (!QFontDatabase().isFixedPitch(family))
                proportional = family;
        if (proportional.isEmpty())
            QSKIP("no proportional font installed");
        ConfPtr conf = defaultConf();
        union control* fontsel;
        std::unique_ptr<TestConfigWidget> widget(TestConfigWidget::make(conf.get(), [&](controlbox* box) {
            controlset* set = ctrl_getset(box, "Window", "main", "Font");
            fontsel = ctrl_fontsel(set, "Font", 'f', P(nullptr), fontHandler, I(0));
        }));
        QString title, text;
        // Set up before the click, because the font dialog is modal and the test cannot act while
        // it is open.
        answerNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFontDialog*>(modal);
            QVERIFY(dialog);
            dialog->setCurrentFont(QFont(proportional, 11));
            // The answer for the message box has to be in place before the font dialog is
            // accepted, since accepting a proportional font brings up the warning.
            answerNextModal([&](QWidget* box) {
                auto* message = qobject_cast<QMessageBox*>(box);
                title = message->windowTitle();
                text = message->text();
                message->accept();
            });
            dialog->accept();
        });
        QPushButton* change = nullptr;
        for (QPushButton* b : widget->findChildren<QPushButton*>())
            if (b->text() == "Change...")
                change = b;
        // The click returns after both dialogs have been answered, so title and text are filled in
        // by the comparisons below.
        change->click();
        QCOMPARE(title, QString("Font Selection"));
        QCOMPARE(text, QString("The selected font isn't a fixed font.\nWill switch to poormode."));
        // The warning does not discard the choice: the store holds the proportional font, with its
        // family name before the first comma.
        QVERIFY(QString::fromUtf8(conf_get_fontspec(conf.get(), CONF_Font)->name).startsWith(proportional + ","));
    }
};

ZEL_TEST(TestConfigWidgetRendering);

} // namespace configwidget

#include "tst_configwidget.moc"
