/*
 * Checks a line edit that leaves focus, cursor, pictures, length limits and menus to an adapter,
 * here a fake host whose answers each test sets. A Form puts the edit into a real window next to a
 * second widget; the usual order is to fill the host, build the Form, wait for ready(), call
 * start() and place(), and then send keys, mouse events, pastes or drops. The outcome is read from
 * the edit's text and selection and from the counters in the host. Drags need a real drag loop, so
 * they run in a second process of this program on a private X display.
 */
#include "tests/common/testrunner.h"
#include "tests/support/privatedisplay.h"
#include "tests/view/widget/fakefieldhost.h"
#include "view/widget/wlineedit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextCodec>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>
#include <memory>

namespace wlineedit {

// The adapter as a line edit sees it: settings the test chooses, and a
// record of what the widget reported.
class FakeHost : public FakeFieldHost {
public:
    enum Units { Utf8, Latin1, Characters };

    // Assigns fields inherited from the base, which a member initialiser list cannot do. The
    // sizeHint test relies on the frame of 3 and replaces the width.
    FakeHost()
    {
        width = -1;
        height = -1;
        frame = 3;
        runTimers = true;
    }

    // What the widget asks for. A test sets these before it builds the Form, because the edit may
    // consult the host as early as its constructor; only a test about a change, such as the one
    // for the current field, alters the host later.
    QString picture_;
    QString shift_;
    bool autoNext_ = false;
    bool active = true;
    Units units = Utf8;
    bool insertMode = true;
    QString localAccelerators_;
    bool normalWindow = false;
    bool formField = true;
    bool viewFocus = true;
    // Returned by offerKey: true means the key was consumed before the edit could use it.
    bool takeKeys = false;

    // The counters run from the host's construction, setup included. Tests that expect an exact
    // number, such as 4 changes for 4 keys, therefore also prove that start() reports no value
    // change.
    int valueChanges = 0;
    int onChanges = 0;
    // One entry for each focus request, holding the character position asked for; an empty list
    // means the runtime was not asked.
    QList<int> focusRequests;

    QString picture() const override { return picture_; }
    QString shift() const override { return shift_; }
    bool autoNext() const override { return autoNext_; }
    bool isActive() const override { return active; }
    int textLength(QString const& text) const override
    {
        switch (units) {
        case Utf8:
            return text.toUtf8().size();
        case Latin1:
            return QTextCodec::codecForName("ISO-8859-1")->fromUnicode(text).size();
        case Characters:
            // Counts code points, so a character that takes two UTF-16 units in a QString still
            // counts as one.
            return text.toUcs4().size();
        }
        // Each enumerator returns above; this is reached only with a value outside the enum.
        return 0;
    }
    void valueChanged() override { ++valueChanges; }
    void doOnChange() override { ++onChanges; }
    void checkSendFocusRequest(int cursor) override { focusRequests.append(cursor); }
    bool offerKey(QKeyEvent*) override { return takeKeys; }
    bool isInsertMode() const override { return insertMode; }
    bool isInNormalWindow() const override { return normalWindow; }
    bool isFormField() const override { return formField; }
    bool holdsViewFocus() const override { return viewFocus; }
    // Only localAccelerators has a value; other attributes read as empty, which the edit has to
    // treat as not set.
    QString styleAttribute(QString const& name) const override
    {
        return name == QLatin1String("localAccelerators") ? localAccelerators_ : QString();
    }
};

// A shown, active window holding a line edit of the fake host (and a second
// widget to take the focus elsewhere).
struct Form {
    // The window owns both edits through Qt's parent relation. The host is not owned: tests
    // declare it before the Form so that it is destroyed afterwards, except where the loss of the
    // host is the point.
    explicit Form(FakeHost* host)
    {
        auto* layout = new QVBoxLayout(&window);
        edit = new WLineEdit(&window, QStringLiteral("field"), host);
        other = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
    }
    // Focus works only in an active window, so tests that look at focus, selection or typed keys
    // wait for this before they call start().
    bool ready() { return QTest::qWaitForWindowActive(&window); }
    // The state the runtime sets up before the user types: value, then
    // editable with its length limit, then the focus.
    void start(QString const& value, int limit = -1)
    {
        // The limit goes in before the field becomes editable, because the length check exists
        // only while it is editable. The text comes after both and so passes through limit, shift
        // and picture like a value from the runtime. A limit of -1 means none.
        edit->setLengthLimit(limit);
        edit->setReadOnly(false);
        edit->setText(value);
        edit->setFocus(Qt::OtherFocusReason);
    }
    // A length of 0 sets a plain cursor. A negative length puts the cursor in front of the anchor:
    // place(7, -3) selects characters 4 to 6 and leaves the cursor at 4. The QLineEdit calls are
    // qualified to get past the edit's own setCursorPosition, which does nothing in a field that
    // is not current.
    void place(int start, int length)
    {
        if (length != 0)
            edit->QLineEdit::setSelection(start, length);
        else
            edit->QLineEdit::setCursorPosition(start);
    }
    // Finds a pixel for a character without knowing the font: it walks along the middle line from
    // the left until the edit names that character, then steps one pixel further in. If no column
    // matches, the result is (0, 0), which callers do not check, so the character must be visible.
    QPoint pointAt(int character) const
    {
        for (int x = 0; x < edit->width(); ++x) {
            if (edit->cursorPositionAt(QPoint(x, edit->height() / 2)) == character)
                return QPoint(x + 1, edit->height() / 2);
        }
        return QPoint();
    }

    // Declared first, since the constructor hangs the layout and both edits on it. The two
    // pointers below are plain ones and do not notice when an edit is deleted early.
    QWidget window;
    WLineEdit* edit = nullptr;
    QLineEdit* other = nullptr;
};

// Types a script: plain characters, and <BS>, <DEL>, <LEFT>, <RIGHT>,
// <HOME>, <END>, <S-LEFT>, <C-A> for keys.
void type(QWidget* widget, QString const& script)
{
    static const QHash<QString, QPair<Qt::Key, Qt::KeyboardModifiers>> keys = {
        {QStringLiteral("BS"), {Qt::Key_Backspace, Qt::NoModifier}},
        {QStringLiteral("DEL"), {Qt::Key_Delete, Qt::NoModifier}},
        {QStringLiteral("LEFT"), {Qt::Key_Left, Qt::NoModifier}},
        {QStringLiteral("RIGHT"), {Qt::Key_Right, Qt::NoModifier}},
        {QStringLiteral("HOME"), {Qt::Key_Home, Qt::NoModifier}},
        {QStringLiteral("END"), {Qt::Key_End, Qt::NoModifier}},
        {QStringLiteral("S-LEFT"), {Qt::Key_Left, Qt::ShiftModifier}},
        {QStringLiteral("C-A"), {Qt::Key_A, Qt::ControlModifier}},
    };
    // A '<' opens a key name and must have its '>', because the loop continues from the index
    // found for it. A lone '>' is typed as it is. A name that is not in the table yields key 0
    // without modifiers, which types nothing.
    for (int i = 0; i < script.size(); ++i) {
        if (script.at(i) == QLatin1Char('<')) {
            int const close = script.indexOf(QLatin1Char('>'), i);
            auto const key = keys.value(script.mid(i + 1, close - i - 1));
            QTest::keyClick(widget, key.first, key.second);
            // Lands on the '>', and the loop's increment then moves past it.
            i = close;
        } else if (script.at(i).unicode() < 128) {
            QTest::keyClicks(widget, script.mid(i, 1));
        } else { // QTest knows no key for it
            // Sends the text alone with key 0 and no release; the edit inserts by the event's text
            // and not by its key code.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, script.mid(i, 1));
            QCoreApplication::sendEvent(widget, &press);
        }
    }
}

// Selection start and length, or the cursor and 0.
QPair<int, int> selectionOf(QLineEdit const* edit)
{
    // The start is the left end whichever way the selection was made, so this does not show where
    // the cursor stands. Tests that care about direction ask for cursorPosition or getSelection.
    if (edit->hasSelectedText())
        return {edit->selectionStart(), edit->selectedText().size()};
    return {edit->cursorPosition(), 0};
}

// Sends a press whose text is independent of the key, such as Ctrl+C with the control character 3
// as its text.
void sendKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers, QString const& text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(widget, &press);
}

} // namespace wlineedit

// Has to stand outside the namespace and before the first use of the type in a test column, which
// is why the namespace closes and opens again around it.
Q_DECLARE_METATYPE(wlineedit::FakeHost::Units)

namespace wlineedit {

class TestWLineEdit : public QObject {
    Q_OBJECT
private slots:
    void pictureTemplate_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("dialogType");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        // Both halves are blank, yet the literal shows: five characters, with the dash at index 2.
        QTest::newRow("empty") << "##-##" << "Input" << "" << "  -  ";
        QTest::newRow("partial") << "##-##" << "Input" << "12" << "12-  ";
        // A and X are cells like #, so they show as blanks, while the brackets, the space and the
        // dash are literals. The "1" lands in the first cell behind the bracket.
        QTest::newRow("literals kept") << "(###) A-X" << "Input" << "(1" << "(1  )  - ";
        // A value longer than its picture is shown unchanged, neither cut nor fitted into the
        // cells.
        QTest::newRow("longer value") << "##" << "Input" << "1234" << "1234";
        QTest::newRow("construct pads nothing") << "##-##" << "Construct" << "12" << "12";
        QTest::newRow("construct empty") << "##-##" << "Construct" << "" << "";
    }
    void pictureTemplate()
    {
        QFETCH(QString, picture);
        QFETCH(QString, dialogType);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        FakeHost host;
        host.picture_ = picture;
        host.dialog = dialogType;
        // Without a parent and not shown, so this edit has no focus; the template must appear from
        // setText alone.
        WLineEdit edit(nullptr, QStringLiteral("e"), &host);
        edit.setText(value);
        QCOMPARE(edit.text(), shown);
        // A field without the focus shows its start.
        QCOMPARE(edit.cursorPosition(), 0);
    }

    // Typing through input pictures: a script of keys from a starting value
    // and selection (length 0: a plain cursor).
    void pictureKeys_data()
    {
        // The first five columns describe the field before typing, the next the script, the rest
        // the outcome. endStart and endLength are as selectionOf gives them: a length of 1 is a
        // selected cell, 0 a plain cursor.
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("shift");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("endStart");
        QTest::addColumn<int>("endLength");
        QTest::addColumn<int>("autoNexts");

        // The 5 fills cell 1, the next position is the dash at 2, so cell 3 ends up selected.
        QTest::newRow("digit jumps the literal") << "##-##" << "" << "" << 1 << 1 << "5" << " 5-  " << 3 << 1 << 0;
        // A refused key changes nothing: the text stays blank and the same cell stays selected.
        QTest::newRow("letter refused by a letter cell") << "AA#" << "" << "" << 0 << 1 << "1" << "   " << 0 << 1 << 0;
        // After 1 and 2 the dash is skipped, after 3 and 4 no cell is left, so the cursor stands
        // plainly at 5 and the field moves on once.
        QTest::newRow("whole value") << "##-##" << "" << "" << 0 << 1 << "1234" << "12-34" << 5 << 0 << 1;
        QTest::newRow("typing on a literal writes after it") << "##-##" << "" << "12-34" << 2 << 0 << "9" << "12-94" << 4 << 1 << 0;
        // The cursor is already behind the last cell: the 3 is dropped, but the field still moves
        // on. That makes this a row with a move and no change of value.
        QTest::newRow("nothing left to write") << "##" << "" << "12" << 2 << 0 << "3" << "12" << 2 << 0 << 1;
        QTest::newRow("last position moves on") << "##-##" << "" << "12-3 " << 4 << 1 << "9" << "12-39" << 5 << 0 << 1;
        QTest::newRow("any character cell") << "XX" << "" << "" << 0 << 1 << "!a" << "!a" << 2 << 0 << 1;
        QTest::newRow("shift up") << "AA" << "up" << "" << 0 << 1 << "ab" << "AB" << 2 << 0 << 1;
        // With cell 3 selected, backspace steps back over the dash and blanks cell 1. The
        // characters behind do not close up, as they would in a plain line edit.
        QTest::newRow("backspace over a literal") << "##-##" << "" << "12-34" << 3 << 1 << "<BS>" << "1 -34" << 1 << 1 << 0;
        // Same position as above but without a selection: the key only selects the cell at 3 and
        // leaves the text alone.
        QTest::newRow("backspace at an input position") << "##-##" << "" << "12-34" << 3 << 0 << "<BS>" << "12-34" << 3 << 1 << 0;
        QTest::newRow("backspace behind a cell") << "##-##" << "" << "12-34" << 5 << 0 << "<BS>" << "12-3 " << 4 << 1 << 0;
        // Blanks the cells at 0, 1 and 3, leaves the dash at 2 and goes back to the first cell of
        // the selection.
        QTest::newRow("backspace over a selection") << "##-##" << "" << "12-34" << 0 << 4 << "<BS>" << "  - 4" << 0 << 1 << 0;
        QTest::newRow("backspace at the start") << "##-##" << "" << "12-34" << 0 << 0 << "<BS>" << "12-34" << 0 << 0 << 0;
        // The cell is blanked in place and stays selected, so the 4 keeps its position and the
        // next key can fill the gap.
        QTest::newRow("delete blanks the cell") << "##-##" << "" << "12-34" << 3 << 1 << "<DEL>" << "12- 4" << 3 << 1 << 0;
        QTest::newRow("delete at the end") << "##-##" << "" << "12-34" << 5 << 0 << "<DEL>" << "12-34" << 5 << 0 << 0;
        QTest::newRow("left skips the literal") << "##-##" << "" << "12-34" << 3 << 1 << "<LEFT>" << "12-34" << 1 << 1 << 0;
        QTest::newRow("right skips the literal") << "##-##" << "" << "12-34" << 1 << 1 << "<RIGHT>" << "12-34" << 3 << 1 << 0;
        // With Shift the picture does not steer: the literal at 2 becomes selected, where plain
        // Left would have skipped it.
        QTest::newRow("shift left selects as usual") << "##-##" << "" << "12-34" << 3 << 0 << "<S-LEFT>" << "12-34" << 2 << 1 << 0;
        // Home goes to position 0 even when a literal stands there, unlike Left and Right, which
        // skip literals.
        QTest::newRow("home selects a leading literal") << "(###)" << "" << "(123)" << 3 << 1 << "<HOME>" << "(123)" << 0 << 1 << 0;
        QTest::newRow("end leaves a plain cursor") << "##-##" << "" << "12-34" << 1 << 1 << "<END>" << "12-34" << 5 << 0 << 0;
        QTest::newRow("control A selects all") << "##-##" << "" << "12-34" << 1 << 1 << "<C-A>" << "12-34" << 0 << 5 << 0;
        // The first Right goes from 0 to 1, the second over the dash to 3, where the 7 replaces
        // the 3 and cell 4 is next.
        QTest::newRow("edit in the middle") << "##-##" << "" << "12-34" << 0 << 1 << "<RIGHT><RIGHT>7" << "12-74" << 4 << 1 << 0;
    }
    void pictureKeys()
    {
        QFETCH(QString, picture);
        QFETCH(QString, shift);
        QFETCH(QString, value);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(int, endStart);
        QFETCH(int, endLength);
        QFETCH(int, autoNexts);
        FakeHost host;
        host.picture_ = picture;
        host.shift_ = shift;
        // On for each row, so that a count of 0 means the edit held back and not that moving on
        // was switched off.
        host.autoNext_ = true;
        Form form(&host);
        QVERIFY(form.ready());
        form.start(value);
        form.place(start, length);
        // Taken after start() has padded the value, so the comparison at the end sees only what
        // the keys changed and not the template.
        QString const shown = form.edit->text();
        QSignalSpy autoNext(form.edit, &WLineEdit::autoNextReached);

        type(form.edit, keys);
        QCOMPARE(form.edit->text(), text);
        QCOMPARE(selectionOf(form.edit), qMakePair(endStart, endLength));
        // With a picture the field moves on at once, not after the event.
        QCOMPARE(autoNext.count(), autoNexts);
        // Tests for a report, not for their number: one is due exactly when the text differs, so
        // moves, refused keys and selections must stay silent.
        QCOMPARE(host.valueChanges > 0, text != shown);
    }

    // In a query the picture neither pads nor steers typing.
    void constructTypesFreely()
    {
        FakeHost host;
        host.picture_ = QStringLiteral("##-##");
        host.dialog = QStringLiteral("Construct");
        Form form(&host);
        QVERIFY(form.ready());
        form.start(QString());
        // None of these characters is '<', so type() sends each as an ordinary key. The picture
        // would have refused all but the digit.
        type(form.edit, QStringLiteral(">1a|"));
        QCOMPARE(form.edit->text(), QStringLiteral(">1a|"));
        QCOMPARE(host.valueChanges, 4);
    }

    // A shifted key is delivered again in its converted case; in overwrite
    // mode that must still replace exactly one character.
    void overwriteAndShift_data()
    {
        QTest::addColumn<bool>("insert");
        QTest::addColumn<QString>("shift");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        // With the shift the starting value already reads ABCD. The x replaces the B; if the
        // second delivery overwrote as well, the C would be lost too.
        QTest::newRow("overwrite up") << false << "up" << "x" << "AXCD";
        QTest::newRow("overwrite down") << false << "down" << "X" << "axcd";
        QTest::newRow("overwrite plain") << false << "" << "x" << "axcd";
        QTest::newRow("insert up") << true << "up" << "x" << "AXBCD";
        // Ctrl+C arrives with a text that is not empty but not printable. Overwrite mode must not
        // make room for it, or the b would vanish.
        QTest::newRow("control key keeps the text") << false << "" << QString(QChar(3)) << "abcd";
    }
    void overwriteAndShift()
    {
        QFETCH(bool, insert);
        QFETCH(QString, shift);
        QFETCH(QString, key);
        QFETCH(QString, text);
        FakeHost host;
        host.insertMode = insert;
        host.shift_ = shift;
        Form form(&host);
        QVERIFY(form.ready());
        form.start(QStringLiteral("abcd"));
        form.place(1, 0);
        // A printable character goes the normal way through QTest; the control character needs an
        // event with hand-made text.
        if (key.at(0).isPrint())
            QTest::keyClicks(form.edit, key);
        else
            sendKey(form.edit, Qt::Key_C, Qt::ControlModifier, key);
        QCOMPARE(form.edit->text(), text);
        // One key means one report, even when the key is delivered again in its converted case.
        QCOMPARE(host.valueChanges, text == QLatin1String("abcd") ? 0 : 1);
    }

    // A key the accelerators take does not reach the text.
    void acceleratorTakesTheKey()
    {
        FakeHost host;
        // The setup sends no key, so the host can refuse them from the start without disturbing
        // it.
        host.takeKeys = true;
        Form form(&host);
        QVERIFY(form.ready());
        form.start(QStringLiteral("ab"));
        QTest::keyClicks(form.edit, QStringLiteral("c"));
        QCOMPARE(form.edit->text(), QStringLiteral("ab"));
        QCOMPARE(host.valueChanges, 0);
    }

    // The field's maximum length counts bytes of the session's encoding, or
    // characters; what does not fit is cut at its end.
    void lengthLimit_data()
    {
        QTest::addColumn<FakeHost::Units>("units");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        // Two bytes in UTF-8 and one in Latin-1. With the limit of 5, "abcd" plus this letter
        // makes 6 bytes in the first and 5 in the second.
        QString const e = QStringLiteral("\u00e9");
        QTest::newRow("utf-8 two bytes too many") << FakeHost::Utf8 << "abcd" << e << "abcd";
        QTest::newRow("utf-8 two bytes fit") << FakeHost::Utf8 << "abc" << e << "abc" + e;
        // The first letter brings the text to exactly 5 bytes and stays; the second would make 6
        // and is dropped.
        QTest::newRow("utf-8 ascii fills") << FakeHost::Utf8 << "abcd" << "ef" << "abcde";
        QTest::newRow("latin-1 one byte each") << FakeHost::Latin1 << "abcd" << e << "abcd" + e;
        QTest::newRow("latin-1 full") << FakeHost::Latin1 << e + e + e + e + e << "a" << e + e + e + e + e;
        // Four letters take the first one typed and refuse the second, although five of them need
        // 10 bytes in UTF-8.
        QTest::newRow("characters") << FakeHost::Characters << e + e + e + e << e + e << e + e + e + e + e;
    }
    void lengthLimit()
    {
        QFETCH(FakeHost::Units, units);
        QFETCH(QString, value);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        FakeHost host;
        host.units = units;
        Form form(&host);
        QVERIFY(form.ready());
        form.start(value, 5);
        // Typing has to append here; the position that start() leaves is not part of this test.
        form.edit->QLineEdit::end(false);
        type(form.edit, typed);
        QCOMPARE(form.edit->text(), text);
    }

    // The limit follows the read-only state; a read-only field shows what
    // the runtime sends.
    void validatorOnlyWhileEditable()
    {
        FakeHost host;
        host.shift_ = QStringLiteral("up");
        WLineEdit edit(nullptr, QStringLiteral("e"), &host);
        // Set before the read-only state is known: the limit is only remembered, and it takes
        // effect once the field is editable.
        edit.setLengthLimit(3);
        edit.setReadOnly(true);
        // Neither cut to 3 characters nor turned to upper case, although both limit and shift are
        // set.
        edit.setText(QStringLiteral("abcdef"));
        QCOMPARE(edit.text(), QStringLiteral("abcdef"));
        edit.setReadOnly(false);
        // The same call on the now editable field both cuts and converts: "uvwxyz" becomes "UVW".
        edit.setText(QStringLiteral("uvwxyz"));
        QCOMPARE(edit.text(), QStringLiteral("UVW"));
        // A spin box checks lengths itself.
        WLineEdit spinEditor(nullptr, QStringLiteral("s"), &host);
        // Comes before the other two calls, which would otherwise install the validator.
        spinEditor.setNoLengthValidator(true);
        spinEditor.setLengthLimit(3);
        spinEditor.setReadOnly(false);
        QVERIFY(!spinEditor.validator());
    }

    void pasteWalks_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("dialogType");
        QTest::addColumn<QString>("shift");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("endStart");
        QTest::addColumn<int>("endLength");
        QString const e = QStringLiteral("\u00e9");

        // 1 and 2 fill their cells, the dash is skipped, and A does not fit the digit cell at 3.
        // The walk ends there: B is not tried and cell 3 is left selected.
        QTest::newRow("stops at the first misfit") << "##-##" << "Input" << "" << "" << 0 << 1 << -1 << "12AB" << "12-  " << 3 << 1;
        // A dash in the pasted text is used up by the dash in the picture. At the end the last
        // cell stays selected, where typing would leave a plain cursor at 5.
        QTest::newRow("pasted literal matches") << "##-##" << "Input" << "" << "" << 0 << 1 << -1 << "12-34" << "12-34" << 4 << 1;
        QTest::newRow("from the selection") << "##-##" << "Input" << "" << "12-34" << 3 << 1 << -1 << "9" << "12-94" << 4 << 1;
        // The x does not fit its digit cell and is blanked before the paste, giving "1 -34"; then
        // the 9 replaces the 1.
        QTest::newRow("misfits blanked first") << "##-##" << "Input" << "" << "1x-34" << 0 << 1 << -1 << "9" << "9 -34" << 1 << 1;
        QTest::newRow("cursor at the end") << "##-##" << "Input" << "" << "12-34" << 5 << 0 << -1 << "9" << "12-34" << 5 << 0;
        QTest::newRow("shift in a picture") << "AA" << "Input" << "up" << "" << 0 << 1 << -1 << "xy" << "XY" << 1 << 1;
        QTest::newRow("construct ignores the picture") << "##-##" << "Construct" << "" << "" << 0 << 0 << -1 << "12AB" << "12AB" << 4 << 0;
        // Both kinds of line break are removed and what is left is joined, so "cd" goes in at the
        // cursor.
        QTest::newRow("line breaks go") << "" << "Input" << "" << "ab" << 2 << 0 << -1 << "c\r\nd\n" << "abcd" << 4 << 0;
        QTest::newRow("selection replaced") << "" << "Input" << "" << "abcdef" << 1 << 3 << -1 << "X" << "aXef" << 2 << 0;
        // Three bytes plus two reach the limit of 5, so the z is cut. The cursor is counted in
        // characters and stands at 4.
        QTest::newRow("cut to the byte limit") << "" << "Input" << "" << "abc" << 3 << 0 << 5 << e + "z" << "abc" + e << 4 << 0;
        QTest::newRow("nothing fits") << "" << "Input" << "" << "abcde" << 5 << 0 << 5 << "z" << "abcde" << 5 << 0;
        QTest::newRow("shift without picture") << "" << "Input" << "down" << "" << 0 << 0 << -1 << "AbC" << "abc" << 3 << 0;
    }
    void pasteWalks()
    {
        QFETCH(QString, picture);
        QFETCH(QString, dialogType);
        QFETCH(QString, shift);
        QFETCH(QString, value);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(int, limit);
        QFETCH(QString, pasted);
        QFETCH(QString, text);
        QFETCH(int, endStart);
        QFETCH(int, endLength);
        FakeHost host;
        host.picture_ = picture;
        host.dialog = dialogType;
        host.shift_ = shift;
        Form form(&host);
        QVERIFY(form.ready());
        form.start(value, limit);
        form.place(start, length);
        // Goes through the clipboard because paste() without an argument reads it; the auto-next
        // test passes its text to paste() directly.
        QApplication::clipboard()->setText(pasted);
        form.edit->paste();
        QCOMPARE(form.edit->text(), text);
        QCOMPARE(selectionOf(form.edit), qMakePair(endStart, endLength));
        // One call for one paste, even in the rows where nothing fits and the text stays as it
        // was.
        QCOMPARE(host.onChanges, 1);
    }

    void cut_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("password");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("endStart");
        QTest::addColumn<int>("endLength");
        QTest::addColumn<int>("valueChanges");
        // The selection covers the cells 1 and 3 and the dash between them. The cells are blanked,
        // the dash stays, and the first blank cell is selected.
        QTest::newRow("picture keeps its template") << "##-##" << false << false << "1 - 4" << 1 << 1 << 1;
        QTest::newRow("plain") << "" << false << false << "14" << 1 << 0 << 1;
        // A read-only field still copies; its text and selection stay and no change is reported.
        QTest::newRow("read-only copies") << "" << true << false << "12-34" << 1 << 3 << 0;
        QTest::newRow("password with picture") << "##-##" << false << true << "1 - 4" << 1 << 1 << 1;
        // A password is removed from the field like other text, but it must not reach the
        // clipboard, which keeps what it held.
        QTest::newRow("password") << "" << false << true << "14" << 1 << 0 << 1;
    }
    void cut()
    {
        QFETCH(QString, picture);
        QFETCH(bool, readOnly);
        QFETCH(bool, password);
        QFETCH(QString, text);
        QFETCH(int, endStart);
        QFETCH(int, endLength);
        QFETCH(int, valueChanges);
        FakeHost host;
        host.picture_ = picture;
        Form form(&host);
        QVERIFY(form.ready());
        form.start(QStringLiteral("12-34"));
        // Has to follow start(), which makes the field editable. The selection is placed last, so
        // that cut() finds it as given.
        form.edit->setReadOnly(readOnly);
        if (password)
            form.edit->setEchoMode(QLineEdit::Password);
        form.place(1, 3);
        // A known content beforehand shows whether cut() wrote to the clipboard at all.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        form.edit->cut();
        QCOMPARE(QApplication::clipboard()->text(), password ? QStringLiteral("before") : QStringLiteral("2-3"));
        QCOMPARE(form.edit->text(), text);
        QCOMPARE(selectionOf(form.edit), qMakePair(endStart, endLength));
        QCOMPARE(host.valueChanges, valueChanges);
    }

    // Without a picture a full field moves on after the event that filled
    // it, once.
    void autoNextWithoutPicture_data()
    {
        QTest::addColumn<QString>("dialogType");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<bool>("byPaste");
        QTest::addColumn<int>("autoNexts");
        QTest::newRow("typed full") << "Input" << "ab" << 2 << false << 1;
        QTest::newRow("pasted full") << "Input" << "ab" << 2 << true << 1;
        // The c goes in at the start and the field is full with "cab", but the cursor stands at 1.
        // Moving on needs both a full field and the cursor at its end.
        QTest::newRow("not at the end") << "Input" << "ab" << 0 << false << 0;
        QTest::newRow("construct") << "Construct" << "ab" << 2 << false << 0;
        QTest::newRow("not yet full") << "Input" << "a" << 1 << false << 0;
    }
    void autoNextWithoutPicture()
    {
        QFETCH(QString, dialogType);
        QFETCH(QString, value);
        QFETCH(int, cursor);
        QFETCH(bool, byPaste);
        QFETCH(int, autoNexts);
        FakeHost host;
        host.autoNext_ = true;
        host.dialog = dialogType;
        Form form(&host);
        QVERIFY(form.ready());
        // A limit of 3: "ab" plus one character fills the field, "a" plus one does not.
        form.start(value, 3);
        form.place(cursor, 0);
        QSignalSpy autoNext(form.edit, &WLineEdit::autoNextReached);
        if (byPaste)
            form.edit->paste(QStringLiteral("c"));
        else
            QTest::keyClicks(form.edit, QStringLiteral("c"));
        // Must still be 0 right after the key or paste. The wait below lets the event loop run,
        // and only then may the signal come.
        QCOMPARE(autoNext.count(), 0);
        QTest::qWait(20);
        QCOMPARE(autoNext.count(), autoNexts);
        // Holds in each row: once the event loop has run, no pending move may remain that could
        // fire for later input.
        QVERIFY(!form.edit->isAutoNextArmed());
    }

    void localAccelerators_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("stays");
        // Keys and modifiers travel through the table as plain ints and are cast back when the
        // event is built.
        int const none = Qt::NoModifier;
        // Without the style the edit keeps its keys even where they do nothing, such as Left at
        // position 0.
        QTest::newRow("unset left") << "" << 0 << int(Qt::Key_Left) << none << true;
        QTest::newRow("unset end") << "" << 3 << int(Qt::Key_End) << none << true;
        // With "auto" the edit gives up a key that has nothing to do at its position: Left, Home
        // and Backspace at the start, Right and Delete at the end.
        QTest::newRow("auto left at the start") << "auto" << 0 << int(Qt::Key_Left) << none << false;
        QTest::newRow("auto left inside") << "auto" << 2 << int(Qt::Key_Left) << none << true;
        QTest::newRow("auto home at the start") << "auto" << 0 << int(Qt::Key_Home) << none << false;
        QTest::newRow("auto backspace at the start") << "auto" << 0 << int(Qt::Key_Backspace) << none << false;
        QTest::newRow("auto right at the end") << "auto" << 3 << int(Qt::Key_Right) << none << false;
        QTest::newRow("auto delete at the end") << "auto" << 3 << int(Qt::Key_Delete) << none << false;
        QTest::newRow("auto backspace at the end") << "auto" << 3 << int(Qt::Key_Backspace) << none << true;
        // Handed on from the middle of the text, where the key would have had an effect: "none"
        // and "no" switch the local handling off altogether.
        QTest::newRow("none") << "none" << 1 << int(Qt::Key_Left) << none << false;
        QTest::newRow("no") << "no" << 1 << int(Qt::Key_Delete) << none << false;
        // Shift or Control with an arrow is not a local key even without a style, while Control
        // with Delete is. The keypad modifier makes no difference.
        QTest::newRow("shift left") << "" << 1 << int(Qt::Key_Left) << int(Qt::ShiftModifier) << false;
        QTest::newRow("control left") << "" << 1 << int(Qt::Key_Left) << int(Qt::ControlModifier) << false;
        QTest::newRow("control delete") << "" << 1 << int(Qt::Key_Delete) << int(Qt::ControlModifier) << true;
        QTest::newRow("keypad backspace") << "" << 1 << int(Qt::Key_Backspace) << int(Qt::KeypadModifier) << true;
        QTest::newRow("other key") << "" << 1 << int(Qt::Key_Up) << none << false;
    }
    void localAccelerators()
    {
        QFETCH(QString, style);
        QFETCH(int, cursor);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, stays);
        FakeHost host;
        host.localAccelerators_ = style;
        Form form(&host);
        QVERIFY(form.ready());
        form.start(QStringLiteral("abc"));
        form.place(cursor, 0);
        // Not sent to the edit: the test asks for the decision alone, where true means that the
        // edit keeps the key.
        QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(form.edit->handleLocalAccelerators(&event), stays);
    }

    // The runtime owns the focus and the cursor: a field that is not
    // current neither takes the focus nor shows a cursor of its own.
    void cursorFollowsTheCurrentField()
    {
        // Starts as a field that is not current; the second half repeats the same calls after the
        // host has changed its answer.
        FakeHost host;
        host.current = false;
        Form form(&host);
        QVERIFY(form.ready());
        form.other->setFocus();
        form.edit->setText(QStringLiteral("abcdef"));
        form.edit->setFocus(Qt::OtherFocusReason);
        QVERIFY(!form.edit->hasFocus());
        form.edit->setCursorPosition(3);
        QCOMPARE(form.edit->cursorPosition(), 0);
        form.edit->selectAll();
        QVERIFY(!form.edit->hasSelectedText());

        host.current = true;
        form.edit->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(form.edit->hasFocus());
        form.edit->setCursorPosition(40);
        // 40 lies beyond the text and is clamped to its length of 6.
        QCOMPARE(form.edit->cursorPosition(), 6);
        form.edit->selectAll();
        QCOMPARE(form.edit->selectedText(), QStringLiteral("abcdef"));
        form.edit->deselect();
        QVERIFY(!form.edit->hasSelectedText());
    }

    // Copy and cut follow a selection the program made as well as the
    // user's: the runtime's select-all and cursor, and the focus the
    // runtime gives, each end with a report of the selection.
    void programmaticSelectionIsReported()
    {
        FakeHost host;
        Form form(&host);
        QVERIFY(form.ready());
        form.edit->setText(QStringLiteral("abcdef"));
        form.edit->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(form.edit->hasFocus());
        // Looks at the last report. With an empty list the index is -1 and value() returns its
        // default, chosen as the opposite of what is expected, so that a missing report fails too.
        QCOMPARE(host.selectionReports.value(host.selectionReports.size() - 1, true), false);

        form.edit->selectAll();
        QCOMPARE(host.selectionReports.value(host.selectionReports.size() - 1), true);
        host.selectionReports.clear();
        // The field already has the focus and its whole text selected. Giving it the focus again
        // must bring exactly one report and leave the selection alone.
        form.edit->setFocus(Qt::ShortcutFocusReason);
        QCOMPARE(host.selectionReports, QList<bool>{true});
        form.edit->setCursorPosition(2);
        QCOMPARE(host.selectionReports.value(host.selectionReports.size() - 1, true), false);

        // A line edit that gets the focus with its text selected reports it.
        form.other->setFocus();
        QTRY_VERIFY(!form.edit->hasFocus());
        // The base class call selects without the edit's own reporting, and the list is cleared
        // afterwards, so the report found below must come from the focus change.
        form.edit->QLineEdit::selectAll();
        host.selectionReports.clear();
        form.edit->setFocus(Qt::ShortcutFocusReason);
        QVERIFY(form.edit->hasFocus());
        QCOMPARE(host.selectionReports.value(host.selectionReports.size() - 1), true);
    }

    // The anchor is reported as start, in characters whatever the units.
    void selectionReportsTheAnchor()
    {
        FakeHost host;
        Form form(&host);
        QVERIFY(form.ready());
        // Five characters but ten bytes in the host's default units, so positions counted in bytes
        // would come out differently.
        form.start(QStringLiteral("\u00e9\u00e9\u00e9\u00e9\u00e9"));
        int start = -1;
        int end = -1;
        form.place(1, 0);
        // Without a selection the result is false, but both values are still set, to the cursor
        // position.
        QVERIFY(!form.edit->getSelection(&start, &end));
        QCOMPARE(qMakePair(start, end), qMakePair(1, 1));
        // Made from right to left: the anchor is 4 and the cursor 1, so start is larger than end.
        form.edit->QLineEdit::setSelection(4, -3);
        QVERIFY(form.edit->getSelection(&start, &end));
        QCOMPARE(qMakePair(start, end), qMakePair(4, 1));
        form.edit->QLineEdit::setSelection(1, 3);
        QVERIFY(form.edit->getSelection(&start, &end));
        QCOMPARE(qMakePair(start, end), qMakePair(1, 4));
    }

    void focusIn_data()
    {
        QTest::addColumn<QString>("dialogType");
        QTest::addColumn<bool>("formField");
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("selectsAll");
        QTest::newRow("input by tab") << "Input" << true << int(Qt::TabFocusReason) << true;
        // In a display array a form field does not select its text on focus, whatever the reason,
        // while a cell of the table does, as the last row shows.
        QTest::newRow("display array by tab") << "DisplayArray" << true << int(Qt::TabFocusReason) << false;
        QTest::newRow("display array by shortcut") << "DisplayArray" << true << int(Qt::ShortcutFocusReason) << false;
        QTest::newRow("display array cell") << "DisplayArray" << false << int(Qt::TabFocusReason) << true;
    }
    void focusIn()
    {
        QFETCH(QString, dialogType);
        QFETCH(bool, formField);
        QFETCH(int, reason);
        QFETCH(bool, selectsAll);
        FakeHost host;
        host.dialog = dialogType;
        host.formField = formField;
        host.normalWindow = true;
        Form form(&host);
        QVERIFY(form.ready());
        form.edit->setText(QStringLiteral("abc"));
        // The focus must be elsewhere first, or the next setFocus would bring no focus-in event to
        // observe.
        form.other->setFocus();
        QTRY_VERIFY(form.other->hasFocus());
        form.edit->setFocus(Qt::FocusReason(reason));
        QTRY_VERIFY(form.edit->hasFocus());
        QCOMPARE(form.edit->hasSelectedText(), selectsAll);
        // In a normal window the editor is focusable only while it has the
        // focus.
        QCOMPARE(form.edit->focusPolicy(), Qt::StrongFocus);
        form.other->setFocus();
        // Losing the focus takes the focus policy back, so a click or Tab in a normal window
        // cannot enter the field by itself.
        QTRY_COMPARE(form.edit->focusPolicy(), Qt::NoFocus);
    }

    // Coming back to the window keeps the current field's cursor and
    // selection.
    void reactivationKeepsTheSelection()
    {
        FakeHost host;
        Form form(&host);
        QVERIFY(form.ready());
        form.start(QStringLiteral("hello world"));
        // Selects from anchor 7 back to 4, the characters "o w". The cursor check at the end shows
        // that the direction survived and not just the range.
        form.place(7, -3);
        // A second top-level window takes the activation away, so the edit goes through a real
        // focus-out and focus-in.
        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        form.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        QTRY_VERIFY(form.edit->hasFocus());
        QCOMPARE(form.edit->selectedText(), QStringLiteral("o w"));
        QCOMPARE(form.edit->cursorPosition(), 4);
    }

    // A click or a drag-select into a field that is not current leaves it
    // as it was: the adapter asks the runtime for the focus.
    void clickOnAnotherField()
    {
        FakeHost host;
        host.current = false;
        Form form(&host);
        QVERIFY(form.ready());
        form.edit->setText(QStringLiteral("hello world"));
        form.other->setFocus();
        QTRY_VERIFY(form.other->hasFocus());
        QPoint const from = form.pointAt(2);
        QPoint const to = form.pointAt(8);
        QTest::mousePress(form.edit, Qt::LeftButton, Qt::NoModifier, from);
        // A move event carries no button of its own, only the left one as held, which is what
        // makes it a drag-select.
        QMouseEvent move(QEvent::MouseMove, to, form.edit->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.edit, &move);
        QTest::mouseRelease(form.edit, Qt::LeftButton, Qt::NoModifier, to);
        // The whole gesture is over by now. Press, move and release must each have left focus and
        // selection alone, since the runtime has not answered yet.
        QVERIFY(!form.edit->hasFocus());
        QVERIFY(form.other->hasFocus());
        QVERIFY(!form.edit->hasSelectedText());
    }

    // A press inside the selection may start a drag; released in place it
    // puts the cursor there.
    void clickInsideTheSelection()
    {
        FakeHost host;
        Form form(&host);
        QVERIFY(form.ready());
        form.start(QStringLiteral("hello world"));
        form.place(0, 11);
        QPoint const at = form.pointAt(4);
        QVERIFY(form.edit->inSelection(at));
        // The selection covers the whole text, but column 0 lies left of the first character and
        // does not count as inside.
        QVERIFY(!form.edit->inSelection(QPoint(0, at.y())));
        QTest::mousePress(form.edit, Qt::LeftButton, Qt::NoModifier, at);
        // The press alone must not clear the selection, or there would be nothing left to drag.
        // The release on the same spot then does, and puts the cursor at 4.
        QVERIFY(form.edit->hasSelectedText());
        QTest::mouseRelease(form.edit, Qt::LeftButton, Qt::NoModifier, at);
        QVERIFY(!form.edit->hasSelectedText());
        QCOMPARE(form.edit->cursorPosition(), 4);
        QVERIFY(!form.edit->hasDragActive());
    }

    // After its adapter went the line edit touches nothing of it and goes
    // at the next mouse release or move.
    void goneAdapter_data()
    {
        QTest::addColumn<bool>("byRelease");
        QTest::newRow("release") << true;
        QTest::newRow("move") << false;
    }
    void goneAdapter()
    {
        QFETCH(bool, byRelease);
        // Held by pointer so that it can be destroyed in the middle of the test, while the Form
        // and its edit live on.
        auto host = std::make_unique<FakeHost>();
        host->picture_ = QStringLiteral("##");
        host->autoNext_ = true;
        Form form(host.get());
        QVERIFY(form.ready());
        form.start(QStringLiteral("1"), 2);
        // The edit will delete itself, so the Form's plain pointer is not used after the host is
        // gone; this one turns null.
        QPointer<WLineEdit> edit = form.edit;
        host.reset();

        // The picture had padded "1" to "1 " while the host lived. A field without an adapter
        // takes no more keys, so even the 2 that would fit is dropped.
        QTest::keyClicks(edit, QStringLiteral("23"));
        QCOMPARE(edit->text(), QStringLiteral("1 "));
        edit->paste(QStringLiteral("9"));
        edit->cut();
        // Nothing left to measure by: the limit no longer cuts.
        edit->setText(QStringLiteral("12345"));
        QCOMPARE(edit->text(), QStringLiteral("12345"));
        edit->setCursorPosition(1);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(1, 1), edit->mapToGlobal(QPoint(1, 1)));
        QCoreApplication::sendEvent(edit, &menu);
        // Keys, paste, cut, setText and the menu event must not remove the edit; only the mouse
        // event below may.
        QVERIFY(edit);

        QPoint const at(2, edit->height() / 2);
        if (byRelease) {
            QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, at);
        } else {
            QMouseEvent move(QEvent::MouseMove, at, edit->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(edit, &move);
        }
        // Waits, because the deletion may come from the event loop after the mouse event. The
        // window copes with it, as a deleted child takes itself out of its parent's list.
        QTRY_VERIFY(edit.isNull());
    }

    // A menu that goes while it runs (its window closed, the form torn
    // down) is deleted once.
    void menuDeletedDuringExec()
    {
        FakeHost host;
        QPointer<QMenu> shown;
        host.makeMenu = [&shown](QWidget* parent) {
            shown = new QMenu(parent);
            shown->addAction(QStringLiteral("Copy Field"));
            return shown.data();
        };
        Form form(&host);
        QVERIFY(form.ready());
        form.start(QStringLiteral("abc"));
        // A read-only field shows the host's menu; an editable one would show the standard edit
        // menu and not call makeMenu.
        form.edit->setReadOnly(true);
        // Runs inside the menu's own event loop, since sendEvent below does not return before the
        // menu is gone. It waits until the menu is visible, so that the delete hits a running
        // menu.
        QTimer::singleShot(0, [&shown] {
            QTRY_VERIFY(shown && shown->isVisible());
            delete shown.data();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), form.edit->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(form.edit, &event);
        QCOMPARE(host.menusMade, 1);
        QVERIFY(shown.isNull());
    }

    // An editable field shows the standard edit menu, unless its adapter
    // defers it until the runtime gave the focus; read-only and inactive
    // fields show the field's menu.
    void contextMenuChoice_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("defer");
        QTest::addColumn<bool>("inTable");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<QString>("menu");
        // The object name that Qt gives the standard context menu of a line edit, used to tell it
        // from the host's menu.
        QTest::newRow("editable") << false << true << false << false << false << "qt_edit_menu";
        // No menu at all at this moment: the edit waits for the runtime to give the focus, which
        // does not happen here.
        QTest::newRow("deferred") << false << true << true << false << false << "";
        QTest::newRow("read-only") << true << true << false << false << false << "field_menu";
        QTest::newRow("inactive") << false << false << false << false << false << "field_menu";
        QTest::newRow("shift F10 in a table cell") << false << true << false << true << true << "qt_edit_menu";
        QTest::newRow("shift F10 elsewhere") << false << true << false << false << true << "";
    }
    void contextMenuChoice()
    {
        QFETCH(bool, readOnly);
        QFETCH(bool, active);
        QFETCH(bool, defer);
        QFETCH(bool, inTable);
        QFETCH(bool, byKey);
        QFETCH(QString, menu);
        FakeHost host;
        host.active = active;
        host.deferMenu = defer;
        host.inTable = inTable;
        host.makeMenu = [](QWidget* parent) {
            auto* fieldMenu = new QMenu(parent);
            fieldMenu->setObjectName(QStringLiteral("field_menu"));
            fieldMenu->addAction(QStringLiteral("Copy Field"));
            return fieldMenu;
        };
        Form form(&host);
        QVERIFY(form.ready());
        form.start(QStringLiteral("abc"));
        form.edit->setReadOnly(readOnly);
        QString seen;
        // Only where a menu is expected: the timer waits for a popup and would fail without one.
        // It closes the menu, which lets the blocked event call return.
        if (!menu.isEmpty()) {
            QTimer::singleShot(0, [&seen] {
                QTRY_VERIFY(QApplication::activePopupWidget());
                seen = QApplication::activePopupWidget()->objectName();
                QApplication::activePopupWidget()->close();
            });
        }
        if (byKey) {
            QTest::keyClick(form.edit, Qt::Key_F10, Qt::ShiftModifier);
        } else {
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), form.edit->mapToGlobal(QPoint(2, 2)));
            QCoreApplication::sendEvent(form.edit, &event);
        }
        QCOMPARE(seen, menu);
        // Asks that the host builds its menu only when it is shown; the standard menu and the
        // deferred case must not cost one.
        QCOMPARE(host.menusMade, menu == QLatin1String("field_menu") ? 1 : 0);
        // Either kind of menu would be a child of the edit, so none found means the edit deleted
        // it after use.
        QVERIFY(!form.edit->findChild<QMenu*>());
    }

    // Drops: only editable, active fields accept text or URLs; the drag
    // asks the runtime for the focus at the character under the mouse, and
    // only the current field takes the dropped text.
    void drops_data()
    {
        QTest::addColumn<bool>("current");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("url");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("text");
        QTest::newRow("url on the current field") << true << false << true << true << "ab file:///tmp/x.txt";
        QTest::newRow("text on the current field") << true << false << false << true << "ab dropped";
        // Dragging in is accepted and asks for the focus, but the field does not become current,
        // so move and drop are refused and the text stays.
        QTest::newRow("another field") << false << false << false << false << "ab ";
        QTest::newRow("read-only") << true << true << false << false << "ab ";
    }
    void drops()
    {
        QFETCH(bool, current);
        QFETCH(bool, readOnly);
        QFETCH(bool, url);
        QFETCH(bool, accepted);
        QFETCH(QString, text);
        FakeHost host;
        host.current = current;
        Form form(&host);
        QVERIFY(form.ready());
        form.start(QStringLiteral("ab "));
        form.edit->setReadOnly(readOnly);
        // Works for the field that is not current as well, since place() uses the base class
        // calls.
        form.place(3, 0);
        QMimeData data;
        if (url)
            data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/x.txt"))});
        else
            data.setText(QStringLiteral("dropped"));
        QPoint const at = form.pointAt(3);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.edit, &enter);
        // Depends on the read-only state alone in these rows: a field that is not current must
        // accept as well, or Qt would send it no further drag events.
        QCOMPARE(enter.isAccepted(), !readOnly);
        // One request at character 3, the end of "ab ", even if the field is current already. A
        // read-only field does not ask.
        QCOMPARE(host.focusRequests, readOnly ? QList<int>() : QList<int>{3});
        // Follows Qt's order: moves and the drop come only after an accepted enter.
        if (enter.isAccepted()) {
            QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(form.edit, &move);
            QCOMPARE(move.isAccepted(), current);
            QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(form.edit, &drop);
            QCOMPARE(drop.isAccepted(), accepted);
        }
        QCOMPARE(form.edit->text(), text);
    }

    void sizeHint()
    {
        FakeHost host;
        host.width = 123;
        WLineEdit edit(nullptr, QStringLiteral("e"), &host);
        QLineEdit plain;
        // The width comes from the host, the height from what a plain line edit with the same
        // style and font would want.
        QCOMPARE(edit.sizeHint(), QSize(123, plain.sizeHint().height()));
        edit.setFrame(false);
        plain.setFrame(false);
        // Without a frame, the frame width is taken off at top and bottom: with 3 that is 6 pixels
        // less than a plain frameless edit.
        QCOMPARE(edit.sizeHint().height(), plain.sizeHint().height() - 2 * host.frame);
        QCOMPARE(edit.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

        QSpinBox spin;
        // As a child of a spin box the edit ignores the host's width of 123 and gives the plain
        // hint, so that the spin box can work out its own size.
        WLineEdit spinEditor(&spin, QStringLiteral("s"), &host);
        plain.setFrame(true);
        QCOMPARE(spinEditor.sizeHint(), plain.sizeHint());
    }

    // Tab never moves the focus by itself; the runtime does.
    void tabStaysInTheField()
    {
        FakeHost host;
        Form form(&host);
        QVERIFY(form.ready());
        form.start(QStringLiteral("abc"));
        QTRY_VERIFY(form.edit->hasFocus());
        // The form has a second edit that could take the focus, so Tab handled by Qt would move
        // there.
        QTest::keyClick(form.edit, Qt::Key_Tab);
        QVERIFY(form.edit->hasFocus());
    }
};

ZEL_TEST(TestWLineEdit);

// What needs a real drag loop: run on an X server of the test's own.
class TestWLineEditDrags : public QObject {
    Q_OBJECT
private slots:
    // A drag started from the selection runs while it runs and is announced
    // once when it ended.
    void dragFromTheSelection()
    {
        // The offscreen platform ends every drag at once.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("runs on an X display, started by TestWLineEditOnX11");
        FakeHost host;
        Form form(&host);
        QVERIFY(form.ready());
        form.start(QStringLiteral("hello world"));
        form.place(0, 11);
        QSignalSpy ended(form.edit, &WLineEdit::dragEnded);
        bool activeWhileRunning = false;
        // Fires inside the drag's event loop, while the mouseMove below is still waiting. It notes
        // the state and sends Escape to end the drag; without that the call would not return.
        QTimer::singleShot(100, form.edit, [&] {
            activeWhileRunning = form.edit->hasDragActive();
            QTest::keyClick(form.edit, Qt::Key_Escape);
        });
        // Events go to the window and not to the edit, so they take the way of real input; the
        // points have to be mapped to window coordinates for it.
        QWindow* window = form.window.windowHandle();
        QPoint const from = form.edit->mapTo(&form.window, form.pointAt(2));
        QPoint const to = form.edit->mapTo(&form.window, form.pointAt(9));
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(window, to);
        // The move returns only after the drag ended, so the timer has run and its result can be
        // read without waiting.
        QVERIFY(activeWhileRunning);
        QCOMPARE(ended.count(), 1);
        QVERIFY(!form.edit->hasDragActive());
        // The button is still down after the cancelled drag. Its release must not announce the end
        // a second time.
        QTest::mouseRelease(form.edit, Qt::LeftButton, Qt::NoModifier, to);
        QCOMPARE(ended.count(), 1);
        QCOMPARE(form.edit->text(), QStringLiteral("hello world"));
    }

};

ZEL_TEST_CHILD(TestWLineEditDrags);

// The platform is chosen once per process, when the application object is created, so drags cannot
// switch to X in this one. The test program starts itself again with another platform and judges
// the child's exit code and output.
class TestWLineEditOnX11 : public QObject {
    Q_OBJECT
private slots:
    void drags()
    {
        // Declared before the process and so destroyed after it: the child does not lose its
        // display while it still runs.
        PrivateDisplay display;
        REQUIRE_DISPLAY(display);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display.name());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        child.setProcessEnvironment(environment);
        // Puts error output and normal output into one stream, so the search for a skip covers
        // both and a failure shows them together.
        child.setProcessChannelMode(QProcess::MergedChannels);
        // The name has to match the class above, as it is the only thing that selects the tests
        // the child runs.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-only"), QStringLiteral("TestWLineEditDrags")});
        // Gives the child two minutes; it is also false if the child could not be started.
        QVERIFY(child.waitForFinished(120000));
        QByteArray const output = child.readAll();
        // A skipped test ends with exit code 0 as well, so the output is searched too: a child
        // that did not get its X platform must fail here and not pass unnoticed.
        QVERIFY2(child.exitCode() == 0 && !output.contains("SKIP"), output.constData());
    }
};

ZEL_TEST(TestWLineEditOnX11);

} // namespace wlineedit

#include "tst_wlineedit.moc"
