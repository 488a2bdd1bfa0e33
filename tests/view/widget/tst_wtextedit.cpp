/*
 * Drives WTextEdit through real key, mouse and context menu events and checks its text, caret and
 * menu together with the calls it makes on its host. FakeTextEditHost stands in for the adapter: a
 * test sets its fields, in most cases before the widget is built, and reads the recorded focus
 * requests and touches afterwards. The helpers place the cursor, type text and open the context
 * menu at a document position. A second test class repeats this with real dictionaries, which are
 * handed to the widget separately from the style that asks for spell checking.
 */
#include "tests/common/testrunner.h"
#include "tests/support/spellfixture.h"
#include "tests/view/widget/fakefieldhost.h"
#include "view/widget/fhunspell.h"
#include "view/widget/spellsyntaxhighlighter.h"
#include "view/widget/wtextedit.h"
#include "view/widget/wtexteditwithsearch.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPalette>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

namespace wtextedit {

// A TextEdit adapter as the widget sees it: the styles, length limit and
// case shift the test sets; focus requests and touches are recorded.
class FakeTextEditHost : public FakeFieldHost, public TextEditHost {
public:
    // Also the source of `isHtmlMode`, so the mode and the `textFormat` attribute cannot
    // contradict each other. A name that was not inserted reads as an empty string.
    QHash<QString, QString> styles;
    QString caseShift;
    int limit = 0;
    QString stretchValue = QStringLiteral("none");
    bool touchWatch = false;
    QList<int> focusRequests;
    int touches = 0;

    QString styleAttribute(QString const& name) const override { return styles.value(name); }
    QString shift() const override { return caseShift; }
    void valueChanged() override { ++touches; }

    FieldHost* fieldHost() override { return this; }
    int maxLength() const override { return limit; }
    QString stretch() const override { return stretchValue; }
    bool isHtmlMode() const override { return styles.value(QStringLiteral("textFormat")) == QLatin1String("html"); }
    void requestFocusAt(int plainPosition) override { focusRequests << plainPosition; }
    bool watchesTouch() const override { return touchWatch; }
    // This and the height below differ from the 100 by 20 of the size hint, so `sizeHints` can
    // tell which source a minimum came from.
    int minimumPixelWidth() const override { return 31; }
    int minimumPixelHeight() const override { return 17; }
    QObject* cellContainer() override { return nullptr; }
};

// The name holds two parts separated by a bar: `a|b` creates the dictionary from `a` and `b`.
// Without a bar the second argument is empty.
QSharedPointer<FHunspell> dictionary(QString const& name)
{
    return QSharedPointer<FHunspell>::create(name.section(QLatin1Char('|'), 0, 0),
                                            name.section(QLatin1Char('|'), 1, 1));
}

// Without an anchor both calls set the same position, which leaves no selection;
// `placeCursor(edit, 10, 9)` selects the one character between 9 and 10. `textCursor()` returns a
// copy, so the change takes effect only through `setTextCursor`.
void placeCursor(WTextEdit& edit, int position, int anchor = -1)
{
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(anchor < 0 ? position : anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
}

// The characters travel as the text of the event with an unknown key code, so the widget has to go
// by the text. The events are sent straight to the widget, which therefore needs neither to be
// shown nor to have the focus.
void type(WTextEdit& edit, QString const& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    for (QChar const c : text)
        QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString(c), modifiers);
}

// A right click at a document position. The menu that opens is read (its
// texts, and which are bold) and closed, after triggering the entry
// `choose` when it is there.
struct MenuSeen {
    QStringList texts;
    QStringList bold;
    QString findShortcut;
    bool shown = false;
};

MenuSeen rightClickAt(WTextEdit& edit, int position, QString const& choose = QString())
{
    MenuSeen seen;
    // The timer is started before the event is sent because a menu that runs its own event loop
    // would block the send until someone closes it. The lambda then runs inside that loop, or else
    // in the `processEvents` call below. Either way it runs before this function returns, which it
    // must, as it captures locals by reference.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // With no popup open `shown` stays false and the lists stay empty, so a caller should
        // check `shown` before it reads anything into a missing entry.
        if (!menu)
            return;
        seen.shown = true;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            seen.texts << action->text();
            if (action->font().bold())
                seen.bold << action->text();
            if (action->objectName() == QLatin1String("popup_menu_find_action"))
                seen.findShortcut = action->shortcut().toString();
            if (action->text() == choose)
                chosen = action;
        }
        // Triggered after the loop, so the texts are those from before the action took effect.
        // Triggering an action from code does not close its menu, hence the explicit `close()`,
        // without which a menu with its own event loop would keep the sender waiting.
        if (chosen)
            chosen->trigger();
        menu->close();
    });
    QTextCursor cursor(edit.document());
    cursor.setPosition(position);
    // The centre of the cursor rectangle lies on the boundary between two characters; one pixel to
    // the right moves the point towards the character after `position`.
    QPoint const at = edit.cursorRect(cursor).center() + QPoint(1, 0);
    // The event goes to the viewport, where a scroll area receives its mouse input, so `at` is in
    // viewport coordinates and is mapped to the screen from there.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, edit.viewport()->mapToGlobal(at));
    QApplication::sendEvent(edit.viewport(), &event);
    QApplication::processEvents();
    return seen;
}

class TestWTextEdit : public QObject {
    Q_OBJECT
private slots:
    // ---- Content ---------------------------------------------------------------------

    // The HTML value carries only ASCII: every UTF-16 unit of 128 or more is
    // a numeric reference, two for a character beyond the basic plane.
    void htmlValueIsAscii()
    {
        FakeTextEditHost host;
        host.styles.insert(QStringLiteral("textFormat"), QStringLiteral("html"));
        WTextEdit edit(nullptr, QStringLiteral("memo"), &host);
        edit.setText(QStringLiteral("<p>caf\u00e9 \U0001F600</p>"));
        QString const value = edit.text();
        // The accented letter is U+00E9, thus 233. The emoji U+1F600 is the surrogate pair D83D
        // and DE00 in UTF-16, thus 55357 and 56832. Both endings are accepted because Qt may or
        // may not wrap the text in a span.
        QVERIFY2(value.contains(QLatin1String("caf&#233; &#55357;&#56832;</span>"))
                     || value.contains(QLatin1String("caf&#233; &#55357;&#56832;</p>")),
                 qPrintable(value));
        // What the runtime sends back shows the same document.
        WTextEdit again(nullptr, QStringLiteral("memo2"), &host);
        again.setText(value);
        QCOMPARE(again.toPlainText(), QStringLiteral("caf\u00e9 \U0001F600"));
        // Reading the value, setting it and reading it again has to give the same string,
        // otherwise a value would change merely by going back and forth.
        QCOMPARE(again.text(), value);
    }

    // "plain" shows markup as text; without "textFormat" Qt decides.
    void formats()
    {
        FakeTextEditHost plain;
        plain.styles.insert(QStringLiteral("textFormat"), QStringLiteral("plain"));
        WTextEdit edit(nullptr, QStringLiteral("memo"), &plain);
        edit.setText(QStringLiteral("<b>x</b>"));
        QCOMPARE(edit.text(), QStringLiteral("<b>x</b>"));
        FakeTextEditHost guess;
        WTextEdit rich(nullptr, QStringLiteral("memo"), &guess);
        rich.setText(QStringLiteral("<b>x</b>"));
        // The tags were recognised as markup, yet `text()` returns the bare characters: the host
        // is not in HTML mode.
        QCOMPARE(rich.text(), QStringLiteral("x"));
        // -1 means that no spell checking was asked for. It differs from 0, which a widget with
        // the `spellCheck` style reports while its dictionary is still to come.
        QCOMPARE(rich.spellingErrorCount(), -1);
        QCOMPARE(rich.verticalScrollBar()->objectName(), QStringLiteral("memo_V_scroll"));
        QCOMPARE(rich.viewport()->objectName(), QStringLiteral("memo_Viewport"));
    }

    // What automation reads of the viewport's colours and the wrap mode,
    // also through the search container.
    void automationProperties()
    {
        FakeTextEditHost host;
        WTextEditWithSearch container(nullptr, QStringLiteral("memo"), &host);
        WTextEdit* edit = container.textEdit();
        QPalette palette = edit->viewport()->palette();
        // The text colour is set under the viewport's own foreground role, the background under
        // Base, the role that `realBackgroundRole` has to name below.
        palette.setColor(edit->viewport()->foregroundRole(), QColor(1, 2, 3));
        palette.setColor(QPalette::Base, QColor(255, 250, 240));
        edit->viewport()->setPalette(palette);
        QCOMPARE(container.property("paletteForegroundColor").toString(), QStringLiteral("#010203"));
        QCOMPARE(container.property("paletteBackgroundColor").toString(), QStringLiteral("#fffaf0"));
        QCOMPARE(edit->property("realBackgroundRole").toInt(), int(QPalette::Base));
        // The property does not pass on Qt's enum value: WordWrap is 1 in Qt but reads as 0, and
        // NoWrap and ManualWrap share -1.
        QList<QPair<QTextOption::WrapMode, QString>> const modes{
            {QTextOption::NoWrap, "-1"}, {QTextOption::WordWrap, "0"}, {QTextOption::ManualWrap, "-1"},
            {QTextOption::WrapAnywhere, "1"}, {QTextOption::WrapAtWordBoundaryOrAnywhere, "3"}};
        for (auto const& mode : modes) {
            edit->setWordWrapMode(mode.first);
            QCOMPARE(container.property("wrapPolicy").toString(), mode.second);
        }
    }

    // ---- Keys -----------------------------------------------------------------------

    void localAccelerators_data()
    {
        QTest::addColumn<QString>("mode");
        // The paragraph break takes one position: 0 to 2 lie in the first paragraph, 3 to 5 in the
        // last.
        QTest::addColumn<int>("position"); // in "ab|cd"
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // The expected return value of `handleLocalAccelerators`; the rows have false where the
        // edit does not claim the key for itself.
        QTest::addColumn<bool>("kept");
        int const none = Qt::NoModifier;
        int const control = Qt::ControlModifier;
        int const shift = Qt::ShiftModifier;
        // Under `auto` the answer depends on whether the key still has something to do: at
        // position 0 Left and Backspace have nothing before them, while Right can move on.
        QTest::newRow("auto: Left at start") << "auto" << 0 << int(Qt::Key_Left) << none << false;
        QTest::newRow("auto: Backspace at start") << "auto" << 0 << int(Qt::Key_Backspace) << none << false;
        QTest::newRow("auto: Right at start") << "auto" << 0 << int(Qt::Key_Right) << none << true;
        // For Up and Down the paragraph decides and not the exact position: 1 is not the start of
        // the text, yet Up is given away there.
        QTest::newRow("auto: Up in first paragraph") << "auto" << 1 << int(Qt::Key_Up) << none << false;
        QTest::newRow("auto: Down in first paragraph") << "auto" << 1 << int(Qt::Key_Down) << none << true;
        QTest::newRow("auto: Down in last paragraph") << "auto" << 4 << int(Qt::Key_Down) << none << false;
        QTest::newRow("auto: Control+Home at start") << "auto" << 0 << int(Qt::Key_Home) << control << false;
        QTest::newRow("auto: Control+Home inside") << "auto" << 2 << int(Qt::Key_Home) << control << true;
        QTest::newRow("auto: Delete at end") << "auto" << 5 << int(Qt::Key_Delete) << none << false;
        // Position 2 has text on both sides, so this row would be true under `auto`.
        QTest::newRow("none: Right") << "none" << 2 << int(Qt::Key_Right) << none << false;
        // Without the attribute the position does not matter for a plain arrow, which is kept even
        // at the start. The keypad modifier does not count as a modifier, but Shift and Control
        // do.
        QTest::newRow("unset: Left at start") << "" << 0 << int(Qt::Key_Left) << none << true;
        QTest::newRow("unset: keypad Up") << "" << 0 << int(Qt::Key_Up) << int(Qt::KeypadModifier) << true;
        QTest::newRow("unset: Shift+Left") << "" << 2 << int(Qt::Key_Left) << shift << false;
        QTest::newRow("unset: Control+Left") << "" << 2 << int(Qt::Key_Left) << control << false;
        QTest::newRow("unset: F2") << "" << 2 << int(Qt::Key_F2) << none << false;
    }
    void localAccelerators()
    {
        QFETCH(QString, mode);
        QFETCH(int, position);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, kept);
        FakeTextEditHost host;
        // For the "unset" rows the attribute is left out altogether, not inserted as an empty
        // value.
        if (!mode.isEmpty())
            host.styles.insert(QStringLiteral("localAccelerators"), mode);
        WTextEdit edit(nullptr, QStringLiteral("memo"), &host);
        edit.setPlainText(QStringLiteral("ab\ncd"));
        placeCursor(edit, position);
        // The event is handed to the method directly and not sent to the widget, so just its
        // answer is under test.
        QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(edit.handleLocalAccelerators(&event), kept);
    }

    // A full field drops printable keys unless a selection, or in
    // overwrite mode the text after the cursor, makes room.
    void lengthLimit()
    {
        FakeTextEditHost host;
        host.limit = 10;
        WTextEdit edit(nullptr, QStringLiteral("memo"), &host);
        edit.setReadOnly(false);
        // Ten characters fill the limit exactly. `setPlainText` sets up the full field, and the
        // keys typed after it meet the limit.
        edit.setPlainText(QStringLiteral("0123456789"));
        placeCursor(edit, 10);
        type(edit, QStringLiteral("x"));
        QCOMPARE(edit.toPlainText(), QStringLiteral("0123456789"));
        // Selects the `9`. One character goes and one comes, so the length stays at 10 and the key
        // is accepted.
        placeCursor(edit, 10, 9);
        type(edit, QStringLiteral("x"));
        QCOMPARE(edit.toPlainText(), QStringLiteral("012345678x"));
        edit.setOverwriteMode(true);
        // At the start there is text to overwrite, so `y` replaces `0` and the length stays at 10.
        // At the end of the text a key would have nothing to replace.
        placeCursor(edit, 0);
        type(edit, QStringLiteral("y"));
        QCOMPARE(edit.toPlainText(), QStringLiteral("y12345678x"));
    }

    // Control+Return breaks the line inside its paragraph; the case shift
    // converts what is typed and pasted; a change under the touch watch
    // touches the field once per changed key.
    void returnShiftAndTouch()
    {
        FakeTextEditHost host;
        host.caseShift = QStringLiteral("up");
        host.touchWatch = true;
        WTextEdit edit(nullptr, QStringLiteral("memo"), &host);
        edit.setReadOnly(false);
        type(edit, QStringLiteral("ab1"));
        QTest::keyClick(&edit, Qt::Key_Return, Qt::ControlModifier);
        type(edit, QStringLiteral("c"));
        // Still one block: the break is a line separator inside the paragraph, which `toPlainText`
        // returns as `\n`.
        QCOMPARE(edit.document()->blockCount(), 1);
        QCOMPARE(edit.toPlainText(), QStringLiteral("AB1\nC"));
        // Three keys for `ab1`, one for the line break and one for `c`. The digit counts although
        // the case shift leaves it as it is, because it changes the text.
        QCOMPARE(host.touches, 5);
        QTest::keyClick(&edit, Qt::Key_Left, Qt::ShiftModifier);
        // Shift+Left selects the `C` but changes no text, so the count stays at 5.
        QCOMPARE(host.touches, 5);
        auto* const data = new QMimeData;
        data->setText(QStringLiteral("mixed Case"));
        QApplication::clipboard()->setMimeData(data);
        // Drops the selection just made; otherwise the paste would replace the `C` and not follow
        // it. The clipboard owns the mime data from `setMimeData` on.
        edit.moveCursor(QTextCursor::End);
        edit.paste();
        QCOMPARE(edit.toPlainText(), QStringLiteral("AB1\nCMIXED CASE"));
    }

    // ---- Mouse ----------------------------------------------------------------------

    // A click on a field that is not current asks for the focus at the
    // clicked position and neither moves the caret nor selects.
    void clickOnFieldThatIsNotCurrent()
    {
        FakeTextEditHost host;
        host.current = false;
        WTextEdit edit(nullptr, QStringLiteral("memo"), &host);
        edit.resize(200, 80);
        edit.show();
        // The click is aimed by pixel position, so the window has to be on screen with its final
        // size first.
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        edit.setPlainText(QStringLiteral("hello world"));
        placeCursor(edit, 0);
        QTextCursor at(edit.document());
        at.setPosition(7);
        QPoint const point = edit.cursorRect(at).center();
        QTest::mouseClick(edit.viewport(), Qt::LeftButton, Qt::NoModifier, point);
        // The expected position comes from the widget's own mapping of the same point. The point
        // lies on a character boundary and may round to either neighbour, so the next check allows
        // 6 to 8 and rules out a mapping that is wrong altogether.
        QCOMPARE(host.focusRequests, QList<int>{edit.cursorForPosition(point).position()});
        QVERIFY2(qAbs(host.focusRequests.value(0) - 7) <= 1, qPrintable(QString::number(host.focusRequests.value(0))));
        QCOMPARE(edit.textCursor().position(), 0);
        host.active = false;
        QTest::mouseClick(edit.viewport(), Qt::LeftButton, Qt::NoModifier, point);
        // With the host no longer active the second click adds no request: the one counted here is
        // from the first click.
        QCOMPARE(host.focusRequests.size(), 1);
    }

    void sizeHints_data()
    {
        QTest::addColumn<QString>("stretch");
        QTest::addColumn<QSize>("minimum");
        QTest::newRow("none") << "none" << QSize(100, 20);
        // Stretching in one direction replaces the minimum in that direction alone: the width
        // falls to the host's 31 while the height stays at the hint's 20. The size hint itself is
        // the same in all four rows.
        QTest::newRow("x") << "x" << QSize(31, 20);
        QTest::newRow("y") << "y" << QSize(100, 17);
        QTest::newRow("both") << "both" << QSize(31, 17);
    }
    void sizeHints()
    {
        QFETCH(QString, stretch);
        QFETCH(QSize, minimum);
        FakeTextEditHost host;
        host.stretchValue = stretch;
        WTextEdit edit(nullptr, QStringLiteral("memo"), &host);
        QCOMPARE(edit.sizeHint(), QSize(100, 20));
        QCOMPARE(edit.minimumSizeHint(), minimum);
    }
};

// The spelling marks and the menu's suggestions with Debian's en_US and
// de_DE under a UTF-8 locale; words added from the menu are known after a
// restart.
class TestWTextEditSpelling : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    struct Speller {
        explicit Speller(QString const& name)
        {
            host.styles.insert(QStringLiteral("spellCheck"), name);
            // Created in the body and not as a member initialiser, so that the style is already in
            // the host when the widget is built.
            edit.reset(new WTextEdit(nullptr, QStringLiteral("memo"), &host));
            edit->setReadOnly(false);
            edit->resize(400, 200);
            edit->show();
        }
        // Has to stay declared before `edit`: members are destroyed in reverse order, so the
        // widget, which was given a pointer to the host, goes first.
        FakeTextEditHost host;
        QScopedPointer<WTextEdit> edit;
    };

private slots:
    void initTestCase()
    {
        SpellFixture::isolate(m_dir.path());
        // A skip in `initTestCase` skips the whole class, so the tests below can rely on both
        // dictionaries.
        if (!SpellFixture::hasDebian(QStringLiteral("en_US")) || !SpellFixture::hasDebian(QStringLiteral("de_DE")))
            QSKIP("needs hunspell-en-us and hunspell-de-de (scripts/install-deps.sh)");
    }

    // Nothing is marked before the dictionary comes; then the rejected
    // words are counted.
    void marksAfterTheDictionary_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("errors");
        // The two errors are `brwon` and `jumsp`; the full stop is not part of the word.
        QTest::newRow("en_US") << "en_US" << "The quick brwon fox jumsp." << 2;
        // Just `grosartig` is wrong. The words with a sharp s and an umlaut have to pass, which
        // they would not if the text reached the dictionary in the wrong encoding.
        QTest::newRow("de_DE") << "de_DE" << QStringLiteral("Die Stra\u00dfe ist grosartig und sch\u00f6n.") << 1;
    }
    void marksAfterTheDictionary()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        QFETCH(int, errors);
        Speller s(SpellFixture::debian(language));
        s.edit->setPlainText(text);
        // 0 and not -1, because checking was asked for and just the dictionary is missing.
        QCOMPARE(s.edit->spellingErrorCount(), 0);
        QVERIFY(!s.edit->isSpellCheckerReady());
        // The text is already there, so `setSpell` has to check what the document holds and not
        // merely what is typed later.
        s.edit->setSpell(dictionary(SpellFixture::debian(language)));
        QVERIFY(s.edit->isSpellCheckerReady());
        QCOMPARE(s.edit->spellingErrorCount(), errors);
    }

    // A misspelt word offers its suggestions in bold, then "Add to
    // Dictionary"; a chosen suggestion replaces exactly the word, also the
    // last word of a paragraph followed by another.
    void suggestionsReplaceTheWord_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("suggestion");
        QTest::newRow("en_US") << "en_US" << "one helo\nsecond line" << "helo" << "hello";
        QTest::newRow("de_DE") << "de_DE" << QStringLiteral("eine Strase\nzwei") << "Strase" << QStringLiteral("Stra\u00dfe");
    }
    void suggestionsReplaceTheWord()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        QFETCH(QString, word);
        QFETCH(QString, suggestion);
        Speller s(SpellFixture::debian(language));
        s.edit->setSpell(dictionary(SpellFixture::debian(language)));
        s.edit->setPlainText(text);
        // One past the start puts the click inside the word: `helo` starts at 4, so the position
        // is 5.
        int const at = text.indexOf(word) + 1;
        MenuSeen const seen = rightClickAt(*s.edit, at, suggestion);
        QVERIFY(seen.shown);
        QVERIFY2(seen.bold.contains(suggestion), qPrintable(seen.texts.join('|')));
        QCOMPARE(seen.texts.last(), QStringLiteral("Add to Dictionary"));
        // The bold entries must form one run directly before the last entry. With 8 texts and 3
        // bold ones, `mid(4, 3)` takes entries 4 to 6, and entry 7 is "Add to Dictionary".
        QCOMPARE(seen.texts.mid(seen.texts.size() - 1 - seen.bold.size(), seen.bold.size()), seen.bold);
        // Compares the whole text, so a replacement that also swallowed the paragraph break or a
        // neighbouring blank would show.
        QCOMPARE(s.edit->toPlainText(), QString(text).replace(word, suggestion));
    }

    // Two letters, blanks, correct words and read-only fields get no
    // spelling entries; a read-only Find has no shortcut.
    void noSpellingEntries()
    {
        Speller s(SpellFixture::debian(QStringLiteral("en_US")));
        s.edit->setSpell(dictionary(SpellFixture::debian(QStringLiteral("en_US"))));
        s.edit->setSearchAvailable(true);
        s.edit->setPlainText(QStringLiteral("xq  hello wrold"));
        // Position 1 lies in `xq`, 3 between the two blanks and 7 in `hello`.
        for (int position : {1, 3, 7}) {
            MenuSeen const seen = rightClickAt(*s.edit, position);
            QVERIFY(seen.shown);
            QVERIFY2(!seen.texts.contains(QStringLiteral("Add to Dictionary")), qPrintable(seen.texts.join('|')));
            QCOMPARE(seen.findShortcut, QStringLiteral("Ctrl+F"));
        }
        // Position 12 lies in `wrold`. This shows that the menu does offer the entry here, so its
        // absence above is due to the words.
        QVERIFY(rightClickAt(*s.edit, 12).texts.contains(QStringLiteral("Add to Dictionary")));
        // The host supplies an empty menu, so the Find entry seen in the read-only menu must have
        // been added by the edit.
        s.host.makeMenu = [](QWidget* parent) { return new QMenu(parent); };
        s.edit->setReadOnly(true);
        MenuSeen const seen = rightClickAt(*s.edit, 12);
        QVERIFY(!seen.texts.contains(QStringLiteral("Add to Dictionary")));
        QVERIFY(seen.texts.contains(QStringLiteral("&Find...")));
        QVERIFY(seen.findShortcut.isEmpty());
    }

    // "Add to Dictionary" accepts the word at once and after a restart.
    void addToDictionarySurvivesARestart()
    {
        QString const name = SpellFixture::debian(QStringLiteral("en_US"));
        {
            Speller s(name);
            s.edit->setSpell(dictionary(name));
            s.edit->setPlainText(QStringLiteral("zelquirk and frobbly"));
            QCOMPARE(s.edit->spellingErrorCount(), 2);
            // Position 2 lies in `zelquirk`, so `frobbly` remains the one unknown word.
            rightClickAt(*s.edit, 2, QStringLiteral("Add to Dictionary"));
            QCOMPARE(s.edit->spellingErrorCount(), 1);
        }
        // The inner scope has ended and its widget is gone. A new widget with a newly created
        // dictionary stands for the restart, so `zelquirk` can be known here only if it was stored
        // outside those objects.
        Speller restarted(name);
        restarted.edit->setSpell(dictionary(name));
        restarted.edit->setPlainText(QStringLiteral("zelquirk and frobbly"));
        QCOMPARE(restarted.edit->spellingErrorCount(), 1);
    }
};

ZEL_TEST(TestWTextEdit);
ZEL_TEST(TestWTextEditSpelling);

} // namespace wtextedit

#include "tst_wtextedit.moc"
