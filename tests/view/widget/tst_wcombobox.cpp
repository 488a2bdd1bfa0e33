/*
 * Drives WComboBox with key presses, events and direct calls, and compares its state with what a
 * fake adapter recorded. A test sets the adapter's styles, sizes and null entry first, then builds
 * and fills the box, because the box asks the adapter for these while it works. CompleterBox
 * bundles the set-up for the mode in which typing filters the list. Adapters are declared before
 * the boxes that use them and so outlive them, except in the last test, which deletes its adapter
 * on purpose.
 */
#include "tests/common/testrunner.h"
#include "tests/view/widget/fakefieldhost.h"
#include "view/widget/wcombobox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHash>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>

namespace wcombobox {

// The adapter as the combo box sees it: the styles, sizes and null entry the
// test sets, and a record of what the box asked for.
class FakeHost : public FakeFieldHost {
public:
    // A zero width adds nothing to a size hint, since a box takes the larger of the field's width
    // and Qt's own. The frame counts twice in the height of a frameless box, at the top and at the
    // bottom.
    FakeHost()
    {
        width = 0;
        height = 0;
        frame = 2;
        runTimers = true;
    }

    // Answers of styleAttribute by name; a name that was not inserted reads as an empty string.
    QHash<QString, QString> styles;
    // Independent of nullTop: setting one does not set the other, and neither adds an entry. A
    // test that needs a null entry also fills one in.
    bool nullPresent = false;
    bool nullTop = false;
    QString nullText = QStringLiteral(" ");
    int changes = 0;
    int popupsPrepared = 0;
    int sizeFixes = 0;
    // A QPointer, so it turns null when the menu is deleted by whichever side does it; contextMenu
    // relies on that to see that no menu is left.
    QPointer<QMenu> lastMenu;
    QList<QWidget*> qaWidgets;

    void doOnChange() override { ++changes; }
    QMenu* createContextMenu(QWidget* parent) override
    {
        ++menusMade;
        lastMenu = new QMenu(parent);
        lastMenu->addAction(QStringLiteral("Copy Field"));
        return lastMenu;
    }
    // Only counts the request and measures nothing. A test that needs a measured size hands it to
    // the box with recordFixedSize.
    void scheduleSizeFix(QWidget*) override { ++sizeFixes; }
    QString styleAttribute(QString const& name) const override { return styles.value(name); }
    void registerQAWidget(QWidget* widget) override { qaWidgets << widget; }
    bool hasNullItem() const override { return nullPresent; }
    bool nullItemAtTop() const override { return nullTop; }
    QString nullItemText() const override { return nullText; }
    // Only counts the call. The entries stay as they are, even with nullTop set, so row numbers do
    // not shift when the list opens.
    void preparePopup() override { ++popupsPrepared; }
};

// The order matters: tests use the row numbers 0 to 3, and the two neighbours starting with B
// serve to tell a repeated search from a growing one.
const QStringList fruit{QStringLiteral("Apple"), QStringLiteral("Banana"), QStringLiteral("Blueberry"),
                        QStringLiteral("Cherry")};

// Filling an empty, non-editable box makes its first entry current, so such tests start at row 0
// unless they choose another.
void fill(WComboBox& box, QStringList const& items)
{
    for (QString const& item : items)
        box.addItem(item);
}

// A box in completer mode with the editor line its adapter would give it.
struct CompleterBox {
    FakeHost host;
    WComboBox* box;
    QWidget window;
    CompleterBox()
    {
        // The style is in place before the box is constructed, so it is found however early the
        // box asks for it.
        host.styles.insert(QStringLiteral("comboboxCompleter"), QStringLiteral("yes"));
        box = new WComboBox(&window, QStringLiteral("f_fruit"), &host);
        // The editor must be set before lineEdit() is used below, since a box without an editor
        // returns null there.
        box->setEditor(new QLineEdit);
        fill(*box, fruit);
        // Starts with no selection and empty text, so the first typed key is the whole filter:
        // typing b leaves exactly "b" in the editor.
        box->setCurrentIndex(-1);
        box->lineEdit()->clear();
        window.show();
        QApplication::setActiveWindow(&window);
    }
    // Counts the rows of the list's own model, so entries hidden by the filter are left out: with
    // the fruit and the text "b" it is 2 of 4.
    int shownRows() const { return box->view()->model()->rowCount(); }
};

// The style whose list takes the box's palette and shows whole texts.
QStyle* windowsStyle()
{
    // Created once and shared by the tests that use it. QWidget::setStyle does not take ownership,
    // so no box deletes it.
    static QStyle* style = QStyleFactory::create(QStringLiteral("Windows"));
    return style;
}

void closePopups()
{
    // Popups can be stacked, and closing the front one makes the next one active, hence the loop.
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

class TestWComboBox : public QObject {
    Q_OBJECT
private slots:
    // Runs after each data row as well, including one whose check failed and returned early, so an
    // open popup does not reach the next test.
    void cleanup() { closePopups(); }

    // Typed letters search the entries; "," waits 150 ms, beyond a 100 ms
    // timeout but within the default 400 ms. Letters that must fall within
    // one search get a timeout of 2 s: a loaded machine can hold two typed
    // keys more than 100 ms apart.
    void keyboardSearch_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("timeout");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("selected");
        QTest::newRow("first letter") << "" << "100" << "b" << "Banana";
        QTest::newRow("search grows within the timeout") << "" << "2000" << "bl" << "Blueberry";
        // The comma lets the 100 ms search expire. The first b moves from Apple to Banana; the
        // second begins a new search behind Banana and finds Blueberry. A third, in the next row,
        // runs past Cherry and back to Banana.
        QTest::newRow("new search after the current item") << "" << "100" << "b,b" << "Blueberry";
        QTest::newRow("new searches wrap around") << "" << "100" << "b,b,b" << "Banana";
        QTest::newRow("ignores case") << "" << "2000" << "BL" << "Blueberry";
        // No entry starts with "bc", so the search drops the b and goes on with "c" alone.
        QTest::newRow("unmatched search restarts with the key") << "" << "2000" << "bc" << "Cherry";
        QTest::newRow("no match keeps the item") << "" << "100" << "x" << "Apple";
        // With "first" each new search begins at the top again, so the second b finds Banana once
        // more instead of moving on.
        QTest::newRow("restart at the first item") << "first" << "100" << "b,b" << "Banana";
        // Under 400 ms the b is still remembered after the 150 ms wait, so the l extends it to
        // "bl". In the next row the b has expired, no entry starts with l, and Banana stays.
        QTest::newRow("a timeout that is not a number is 400 ms") << "" << "abc" << "b,l" << "Blueberry";
        QTest::newRow("the timeout of the style") << "" << "100" << "b,l" << "Banana";
    }
    void keyboardSearch()
    {
        QFETCH(QString, start);
        QFETCH(QString, timeout);
        QFETCH(QString, keys);
        QFETCH(QString, selected);
        FakeHost host;
        host.styles.insert(QStringLiteral("autoSelectionStart"), start);
        host.styles.insert(QStringLiteral("completionTimeout"), timeout);
        WComboBox box(nullptr, QStringLiteral("f_fruit"), &host);
        fill(box, fruit);
        // The expected results count from Apple, so the starting entry is checked before a key is
        // sent.
        QCOMPARE(box.currentText(), QStringLiteral("Apple"));
        // Keys are sent one at a time so that a comma can become a wait; the comma itself never
        // reaches the box.
        for (QChar key : keys) {
            if (key == QLatin1Char(',')) {
                // The search's own timer is due by then; a loaded machine
                // may end the wait before it was served, so it is served
                // here, before the next key.
                QTest::qWait(150);
                QCoreApplication::processEvents();
            } else
                QTest::keyClicks(&box, QString(key));
        }
        QCOMPARE(box.currentText(), selected);
    }

    void completionIndex_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("index");
        QTest::newRow("empty text answers the start") << fruit << "" << 2 << 2;
        QTest::newRow("negative start is the first row") << fruit << "" << -3 << 0;
        QTest::newRow("start past the end is the first row") << fruit << "a" << 9 << 0;
        // Rows 1, 2 and 3 do not start with "ap", so the scan continues at the top and ends at row
        // 0.
        QTest::newRow("scan wraps around") << fruit << "ap" << 1 << 0;
        QTest::newRow("no match") << fruit << "z" << 0 << -1;
        // An empty text normally answers the start row, but without rows there is none to answer,
        // so the result is -1.
        QTest::newRow("no rows") << QStringList() << "" << 0 << -1;
    }
    void completionIndex()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, index);
        FakeHost host;
        WComboBox box(nullptr, QStringLiteral("f"), &host);
        fill(box, items);
        QCOMPARE(box.completionIndex(text, start), index);
    }

    // Letters outside 7-bit ASCII keep Qt's own handling and open no search.
    void accentedLettersAreNotSearched()
    {
        FakeHost host;
        WComboBox box(nullptr, QStringLiteral("f"), &host);
        // The c is written as \x63 because a hex escape takes in all hex digits that follow; a
        // plain c would become part of the byte before it.
        fill(box, {QStringLiteral("Apple"), QString::fromUtf8("\xc3\xa9\x63lair")});
        QKeyEvent accented(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QString::fromUtf8("\xc3\xa9"));
        QApplication::sendEvent(&box, &accented);
        QVERIFY(box.searchText().isEmpty());
        QTest::keyClicks(&box, QStringLiteral("a"));
        // Exactly "a" shows that the accented letter was not kept as the beginning of the search.
        QCOMPARE(box.searchText(), QStringLiteral("a"));
    }

    // Left and Right step through the entries, never onto a null entry that
    // stands at the top.
    void leftAndRight_data()
    {
        QTest::addColumn<bool>("nullTop");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("left") << false << 2 << int(Qt::Key_Left) << 1;
        QTest::newRow("left stops at the first") << false << 0 << int(Qt::Key_Left) << 0;
        // Row 0 would be the next step to the left, but it is the null entry here, so the box
        // stays at row 1. Without nullTop the same row 0 is an ordinary entry.
        QTest::newRow("left skips the null entry at the top") << true << 1 << int(Qt::Key_Left) << 1;
        QTest::newRow("right") << false << 1 << int(Qt::Key_Right) << 2;
        QTest::newRow("right stops at the last") << false << 3 << int(Qt::Key_Right) << 3;
    }
    void leftAndRight()
    {
        QFETCH(bool, nullTop);
        QFETCH(int, current);
        QFETCH(int, key);
        QFETCH(int, result);
        FakeHost host;
        host.nullTop = nullTop;
        WComboBox box(nullptr, QStringLiteral("f"), &host);
        fill(box, {QStringLiteral(" "), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        box.setCurrentIndex(current);
        QTest::keyClick(&box, Qt::Key(key));
        QCOMPARE(box.currentIndex(), result);
    }

    void setTextSelectsTheExactItem()
    {
        FakeHost host;
        WComboBox box(nullptr, QStringLiteral("f"), &host);
        fill(box, fruit);
        box.setText(QStringLiteral("Cherry"));
        QCOMPARE(box.currentIndex(), 3);
        // Unlike the keyboard search, setText minds the case: a text that matches no entry exactly
        // clears the selection.
        box.setText(QStringLiteral("cherry"));
        QCOMPARE(box.currentIndex(), -1);
        // Banana is selected first so that the following -1 proves the old selection was dropped
        // and a mere prefix was not enough.
        box.setText(QStringLiteral("Banana"));
        box.setText(QStringLiteral("Ban"));
        QCOMPARE(box.currentIndex(), -1);
        // Only an editable box can hold a text that is not among its entries.
        box.setEditable(true);
        box.setText(QStringLiteral("free text"));
        QCOMPARE(box.currentText(), QStringLiteral("free text"));
    }

    void itemList_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("top");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("list");
        QTest::newRow("no null entry") << false << false << QStringList{"A", "B"} << "A|B";
        // The null entry's text is a blank, yet it is listed as an empty string, which leaves the
        // trailing separator in "A|B|".
        QTest::newRow("null entry last is listed empty") << true << false << QStringList{"A", "B", " "} << "A|B|";
        QTest::newRow("null entry at the top is left out") << true << true << QStringList{" ", "A", "B"} << "A|B";
    }
    void itemList()
    {
        QFETCH(bool, present);
        QFETCH(bool, top);
        QFETCH(QStringList, items);
        QFETCH(QString, list);
        FakeHost host;
        host.nullPresent = present;
        host.nullTop = top;
        WComboBox box(nullptr, QStringLiteral("f"), &host);
        fill(box, items);
        // Read by property name instead of through the getter, so that the name itself is tested
        // too.
        QCOMPARE(box.property("itemList").toString(), list);
        QCOMPARE(box.property("realBackgroundRole").toInt(), 1);
    }

    // Automation finds the parts by names made from the field's.
    void namesAndTestProxy()
    {
        FakeHost host;
        QWidget window;
        auto* box = new WComboBox(&window, QStringLiteral("f_fruit"), &host);
        fill(*box, fruit);
        box->setCurrentIndex(1);
        QCOMPARE(box->objectName(), QStringLiteral("f_fruit"));
        QCOMPARE(box->focusPolicy(), Qt::NoFocus);
        QCOMPARE(box->insertPolicy(), QComboBox::NoInsert);
        QCOMPARE(box->view()->objectName(), QStringLiteral("f_fruit_LIST"));
        QCOMPARE(box->view()->viewport()->objectName(), QStringLiteral("f_fruit_LIST_VIEWPORT"));
        QCOMPARE(box->view()->horizontalScrollBar()->objectName(), QStringLiteral("f_fruit_LIST_HSCROLL"));
        QCOMPARE(box->view()->verticalScrollBar()->objectName(), QStringLiteral("f_fruit_LIST_VSCROLL"));
        QCOMPARE(host.qaWidgets, QList<QWidget*>{box->view()});
        // The proxy is a plain QObject below the box, so its values can be read only as named
        // properties.
        QObject* proxy = box->findChild<QObject*>(QStringLiteral("f_fruit_Edit"));
        QVERIFY(proxy);
        QCOMPARE(proxy->property("text").toString(), QStringLiteral("Banana"));
        QCOMPARE(proxy->property("focus").toString(), QStringLiteral("false"));
        // The window is never shown, so the width to compare with is the box's size hint, not a
        // width set by a layout.
        QCOMPARE(proxy->property("width").toInt(), box->sizeHint().width());
        QCOMPARE(proxy->property("paletteForegroundColor").toString(),
                 box->palette().color(QPalette::Text).name());
        QCOMPARE(proxy->property("paletteBackgroundColor").toString(),
                 box->palette().color(QPalette::Button).name());
        QCOMPARE(proxy->property("listBoxPaletteBackgroundColor").toString(),
                 box->view()->palette().color(QPalette::Base).name());
    }

    // Completer mode: typing narrows the list to the entries that start with
    // the text; a letter no entry continues with is refused, and Backspace
    // widens the list again.
    void completerFilters_data()
    {
        QTest::addColumn<bool>("intoEditor");
        QTest::newRow("keys to the box") << false;
        QTest::newRow("keys to its editor") << true;
    }
    void completerFilters()
    {
        QFETCH(bool, intoEditor);
        CompleterBox c;
        // The cast gives both branches one type; the conditional operator finds none for two
        // unrelated widget pointers.
        QWidget* target = intoEditor ? static_cast<QWidget*>(c.box->lineEdit()) : c.box;
        QTest::keyClick(target, Qt::Key_B);
        QCOMPARE(c.box->lineEdit()->text(), QStringLiteral("b"));
        QCOMPARE(c.shownRows(), 2);
        QCOMPARE(c.box->currentText(), QStringLiteral("b"));
        // No entry starts with "bx", so editor text, filter and rows must all stay as the b left
        // them.
        QTest::keyClick(target, Qt::Key_X);
        QCOMPARE(c.box->lineEdit()->text(), QStringLiteral("b"));
        QCOMPARE(c.box->filterText(), QStringLiteral("b"));
        QCOMPARE(c.shownRows(), 2);
        QTest::keyClick(target, Qt::Key_L);
        QCOMPARE(c.shownRows(), 1);
        QCOMPARE(c.box->view()->model()->index(0, 0).data().toString(), QStringLiteral("Blueberry"));
        // Goes back from "bl" to "b", which shows Banana and Blueberry again; the second Backspace
        // empties the filter and shows all four entries.
        QTest::keyClick(target, Qt::Key_Backspace);
        QCOMPARE(c.box->filterText(), QStringLiteral("b"));
        QCOMPARE(c.shownRows(), 2);
        QTest::keyClick(target, Qt::Key_Backspace);
        QCOMPARE(c.shownRows(), 4);
        // Special characters of regular expressions filter as plain text.
        c.box->addItem(QStringLiteral("a.b"));
        // Read as a regular expression, "a." would match Apple as well as "a.b"; as plain text it
        // leaves one row.
        c.box->setFilterText(QStringLiteral("a."));
        c.box->applyCompleterFilterString();
        QCOMPARE(c.shownRows(), 1);
    }

    // Closing the list takes its highlighted entry and reports the change on
    // the next turn of the event loop.
    void completerReportsWhenTheListCloses()
    {
        CompleterBox c;
        QTest::keyClick(c.box, Qt::Key_C);
        // Waits for the list to open. While it is open nothing may have been reported, although
        // the filter has already narrowed it to Cherry.
        QTRY_VERIFY(c.box->view()->isVisible());
        QCOMPARE(c.host.changes, 0);
        c.box->hidePopup();
        // The typed "c" is replaced by the full entry as soon as the list closes, while the report
        // to the adapter is still waited for below.
        QCOMPARE(c.box->lineEdit()->text(), QStringLiteral("Cherry"));
        QTRY_COMPARE(c.host.changes, 1);
    }

    // Items kept in the source model: a row the filter hides can still go.
    void completerRowsChangeWhileFiltered()
    {
        CompleterBox c;
        c.box->setFilterText(QStringLiteral("b"));
        c.box->applyCompleterFilterString();
        // Row numbers count all entries, not just the shown ones: 0 is Apple, which the filter
        // hides. Apricot takes its place, hidden as well.
        c.box->removeItem(0);
        c.box->insertItem(0, QStringLiteral("Apricot"));
        c.box->addItem(QStringLiteral("Bilberry"));
        // Banana, Blueberry and the new Bilberry pass the filter; itemList below still names the
        // hidden entries too.
        QCOMPARE(c.shownRows(), 3);
        QCOMPARE(c.box->itemList(), QStringLiteral("Apricot|Banana|Blueberry|Cherry|Bilberry"));
        // Row 1 of all entries is Banana, which leaves Blueberry and Bilberry shown.
        c.box->removeItem(1);
        QCOMPARE(c.shownRows(), 2);
    }

    // Opening the list: the adapter drops a null entry at the top, and in
    // Construct the list starts at the entry the typed text names.
    void showPopupPreparesTheList()
    {
        FakeHost host;
        host.nullTop = true;
        host.dialog = QStringLiteral("Construct");
        QWidget window;
        auto* box = new WComboBox(&window, QStringLiteral("f"), &host);
        fill(*box, fruit);
        // Must come before setEditText, which does nothing on a box without an editor.
        box->setEditable(true);
        box->setEditText(QStringLiteral("bl"));
        window.show();
        box->showPopup();
        QCOMPARE(host.popupsPrepared, 1);
        QCOMPARE(box->view()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // "bl" names Blueberry, row 2, and the match ignores case.
        QCOMPARE(box->view()->currentIndex().row(), 2);
    }

    // Entries wider than the screen are cut to the list's width instead of
    // scrolling sideways (the "Windows" style's list shows whole texts).
    void wideEntriesFitTheList()
    {
        FakeHost host;
        QWidget window;
        window.setStyle(windowsStyle());
        auto* box = new WComboBox(&window, QStringLiteral("f"), &host);
        fill(*box, {QString(400, QLatin1Char('W')), QStringLiteral("short")});
        window.show();
        box->showPopup();
        QTRY_VERIFY(box->view()->isVisible());
        // A scroll bar whose maximum is 0 has no range, so the 400 letters cannot be scrolled
        // sideways.
        QCOMPARE(box->view()->horizontalScrollBar()->maximum(), 0);
    }

    // The size hint: a "fixed" box is exactly the field's width; others take
    // at least it; a frameless box loses the frame's height; once measured,
    // the measured size holds.
    void sizeHint_data()
    {
        QTest::addColumn<QString>("policy");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("frame");
        QTest::addColumn<QSize>("fixedSize");
        // A size of (-1, -1) means that the box has not been measured.
        QTest::newRow("fixed policy ignores long items") << "fixed" << 40 << true << QSize(-1, -1);
        QTest::newRow("wide field") << "" << 900 << true << QSize(-1, -1);
        QTest::newRow("narrow field") << "" << 10 << true << QSize(-1, -1);
        QTest::newRow("no frame") << "" << 10 << false << QSize(-1, -1);
        QTest::newRow("measured") << "initial" << 10 << true << QSize(77, 3);
        // With "fixed" both measured values hold, giving 77 by 3; in the row above only the width
        // of 77 holds and the height is Qt's own.
        QTest::newRow("measured fixed") << "fixed" << 10 << true << QSize(77, 3);
    }
    void sizeHint()
    {
        QFETCH(QString, policy);
        QFETCH(int, width);
        QFETCH(bool, frame);
        QFETCH(QSize, fixedSize);
        FakeHost host;
        host.policy = policy;
        host.width = width;
        host.frame = 3;
        WComboBox box(nullptr, QStringLiteral("f"), &host);
        fill(box, {QStringLiteral("a rather long entry of the list")});
        box.setFrame(frame);
        box.recordFixedSize(fixedSize);
        // Calls the base class's version on the same box, so the expectation follows the
        // platform's font and style. It comes after the entries and the frame are set because both
        // can change it.
        const QSize qt = box.QComboBox::sizeHint();
        QSize expected;
        // Unmeasured examples: "fixed" with a field of 40 is 40 wide however long the entry is,
        // while a field of 10 gives way to Qt's larger width. Without a frame the height loses 6,
        // twice the host's frame of 3.
        if (fixedSize.width() >= 0)
            expected = QSize(77, policy == QLatin1String("fixed") ? 3 : qt.height());
        else
            expected = QSize(policy == QLatin1String("fixed") ? width : qMax(width, qt.width()),
                             frame ? qt.height() : qt.height() - 6);
        QCOMPARE(box.sizeHint(), expected);
        // The minimum equals the hint, so a layout cannot press the box below it.
        QCOMPARE(box.minimumSizeHint(), expected);
    }

    // Only an "initial" box outside tables asks to have its size measured.
    void showSchedulesTheSizeFix_data()
    {
        QTest::addColumn<QString>("policy");
        QTest::addColumn<bool>("inTable");
        QTest::addColumn<int>("fixes");
        QTest::newRow("initial") << "initial" << false << 1;
        QTest::newRow("in a table") << "initial" << true << 0;
        QTest::newRow("dynamic") << "dynamic" << false << 0;
    }
    void showSchedulesTheSizeFix()
    {
        QFETCH(QString, policy);
        QFETCH(bool, inTable);
        QFETCH(int, fixes);
        FakeHost host;
        host.policy = policy;
        host.inTable = inTable;
        WComboBox box(nullptr, QStringLiteral("f"), &host);
        box.show();
        // Checked straight after show(), so the request has to be made while the box is being
        // shown, not on a later turn of the event loop.
        QCOMPARE(host.sizeFixes, fixes);
    }

    // A "dynamic" box grows with its entries; others keep their size.
    void dynamicSizeFollowsTheItems_data()
    {
        QTest::addColumn<QString>("policy");
        QTest::addColumn<bool>("grows");
        QTest::newRow("dynamic") << "dynamic" << true;
        QTest::newRow("initial") << "initial" << false;
    }
    void dynamicSizeFollowsTheItems()
    {
        QFETCH(QString, policy);
        QFETCH(bool, grows);
        FakeHost host;
        host.policy = policy;
        WComboBox box(nullptr, QStringLiteral("f"), &host);
        box.addItem(QStringLiteral("A"));
        box.show();
        // The width is read only after the window is exposed, so that its initial sizing is not
        // mistaken for growth.
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const int before = box.width();
        box.addItem(QString(60, QLatin1Char('M')));
        // Gives a pending resize time to arrive. For "initial" the wait is the point of the test:
        // the width must still be the same afterwards.
        QTest::qWait(50);
        QCOMPARE(box.width() > before, grows);
    }

    // The field's colours leave the open list's palette alone (its adapter
    // stops the list's window from inheriting them).
    void paletteStaysOffTheList()
    {
        FakeHost host;
        WComboBox box(nullptr, QStringLiteral("f"), &host);
        // With this style the list takes over the box's palette, so a red base could show up
        // there.
        box.setStyle(windowsStyle());
        // Does the adapter's part by hand, as the fake does not: without this attribute the list's
        // window does not inherit the palette of its parent.
        box.view()->window()->setAttribute(Qt::WA_WindowPropagation, false);
        // Taken before the box's palette changes, so the comparison does not depend on the
        // platform's colours.
        const QColor listBase = box.view()->palette().color(QPalette::Base);
        QPalette red = box.palette();
        red.setColor(QPalette::Base, Qt::red);
        box.setPalette(red);
        QCOMPARE(box.view()->palette().color(QPalette::Base), listBase);
    }

    // The field's menu: not with Control, not when the adapter defers it;
    // a menu deleted while it runs is not deleted again.
    void contextMenu_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("defer");
        QTest::addColumn<bool>("deleteWhileOpen");
        QTest::addColumn<int>("menus");
        QTest::newRow("shown") << int(Qt::NoModifier) << false << false << 1;
        QTest::newRow("deleted while open") << int(Qt::NoModifier) << false << true << 1;
        QTest::newRow("control") << int(Qt::ControlModifier) << false << false << 0;
        QTest::newRow("deferred") << int(Qt::NoModifier) << true << false << 0;
    }
    void contextMenu()
    {
        QFETCH(int, modifiers);
        QFETCH(bool, defer);
        QFETCH(bool, deleteWhileOpen);
        QFETCH(int, menus);
        FakeHost host;
        host.deferMenu = defer;
        WComboBox box(nullptr, QStringLiteral("f"), &host);
        box.show();
        QTimer::singleShot(50, [&] {
            if (deleteWhileOpen)
                delete host.lastMenu.data();
            else
                closePopups();
        });
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(2, 2), box.mapToGlobal(QPoint(2, 2)),
                                Qt::KeyboardModifiers(modifiers));
        // While a menu is open this call does not return, so whatever closes the menu has to be
        // arranged beforehand.
        QApplication::sendEvent(&box, &event);
        QCOMPARE(host.menusMade, menus);
        // Holds for each row: either no menu was made, or it was already deleted when the event
        // returned.
        QVERIFY(!host.lastMenu);
    }

    // A box whose adapter has gone keeps working without it.
    void worksWithoutItsAdapter()
    {
        // Created on the heap so that it can be deleted before the box.
        auto* host = new FakeHost;
        // With its adapter this box would be 0 wide, the fake's width under "fixed". Matching Qt's
        // own hint below therefore shows that the adapter is no longer consulted.
        host->policy = QStringLiteral("fixed");
        WComboBox box(nullptr, QStringLiteral("f"), host);
        fill(box, fruit);
        delete host;
        // The search also has to manage without the adapter, which would otherwise supply its
        // timeout and starting point.
        QTest::keyClicks(&box, QStringLiteral("c"));
        QCOMPARE(box.currentText(), QStringLiteral("Cherry"));
        QCOMPARE(box.sizeHint(), box.QComboBox::sizeHint());
        QCOMPARE(box.itemList(), fruit.join(QLatin1Char('|')));
    }
};

ZEL_TEST(TestWComboBox);

} // namespace wcombobox

#include "tst_wcombobox.moc"
