#include "controller/session/cfeaui.h"
#include "controller/session/view.h"
#include "tests/common/testrunner.h"
#include "tests/support/tcpruntime.h"
#include "tests/support/endtoendsession.h"
#include "tests/support/xdisplaysession.h"
#include "tests/view/answerpace.h"
#include "tests/view/sessionsettle.h"
#include "tests/view/menucatcher.h"
#include "view/windows/nuserinterface.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QWindow>

namespace fieldsendtoend {

using EndToEnd::widget;

// A window with a form of fields, all active in an Input dialog; field 21
// is current. Field 23 is on-change; field 25 is a Label whose Items map
// its values to texts; field 27 takes at most 4 bytes. F5 is the dialog's
// action "calc" (44), shown nowhere.
QByteArray program()
{
    return "om 1{{an -1 UserInterface 0{{name \"fields\"}{text \"Fields\"}{currentWindow \"10\"}{focus \"21\"}"
           "{runtimeStatus \"interactive\"}}{"
           "{Window 10{{name \"w\"}{text \"Fields window\"}}{"
           "{Form 11{{name \"f\"}}{{Grid 12{}{"
           "{FormField 21{{colName \"date\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
           "{{Edit 22{{picture \"##-##\"}{width \"8\"}{posY \"0\"}}{}}}}"
           "{FormField 23{{colName \"name\"}{active \"1\"}{dialogType \"Input\"}{value \"abcdef\"}}"
           "{{Edit 24{{width \"12\"}{posY \"1\"}}{}}}}"
           "{FormField 25{{colName \"state\"}{active \"1\"}{dialogType \"Input\"}{value \"A\"}}"
           "{{Label 26{{width \"10\"}{posY \"2\"}}{{Item 31{{name \"A\"}{text \"Active\"}}{}}"
           "{Item 32{{name \"C\"}{text \"Closed\"}}{}}}}}}"
           "{FormField 27{{colName \"code\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
           "{{Edit 28{{maxLength \"4\"}{width \"8\"}{posY \"3\"}}{}}}}"
           "}}}}"
           "{Dialog 40{{active \"1\"}}{{DialogInfo 41{}{{FieldInfo 42{{nodeIdRef \"23\"}}"
           "{{DialogEvent 43{{dialogEventType \"OnChange\"}}{}}}}}}"
           "{Action 44{{name \"calc\"}{acceleratorName \"F5\"}{active \"1\"}{defaultView \"no\"}}{}}}}"
           "}}}}}\n";
}

// One field of each kind that has a menu, all active in an Input dialog;
// "a" (21) is current, each other field is asked for by its column name.
QByteArray const kindsProgram =
    "om 1{{an -1 UserInterface 0{{name \"kinds\"}{text \"Kinds\"}{currentWindow \"10\"}{focus \"21\"}"
    "{runtimeStatus \"interactive\"}}{"
    "{Window 10{{name \"w\"}{text \"Kinds window\"}}{"
    "{Form 11{{name \"f\"}}{{Grid 12{}{"
    "{FormField 21{{colName \"a\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
    "{{Edit 22{{width \"10\"}{posY \"0\"}}{}}}}"
    "{FormField 23{{colName \"Edit\"}{active \"1\"}{dialogType \"Input\"}{value \"x\"}}"
    "{{Edit 24{{width \"10\"}{posY \"1\"}}{}}}}"
    "{FormField 25{{colName \"DateEdit\"}{active \"1\"}{dialogType \"Input\"}{value \"01.02.2024\"}}"
    "{{DateEdit 26{{width \"12\"}{posY \"2\"}{format \"dd.mm.yyyy\"}}{}}}}"
    "{FormField 27{{colName \"ButtonEdit\"}{active \"1\"}{dialogType \"Input\"}{value \"x\"}}"
    "{{ButtonEdit 28{{width \"12\"}{posY \"3\"}{action \"zoom\"}}{}}}}"
    "{FormField 29{{colName \"TextEdit\"}{active \"1\"}{dialogType \"Input\"}{value \"x\"}}"
    "{{TextEdit 30{{width \"20\"}{height \"3\"}{gridHeight \"3\"}{posY \"4\"}}{}}}}"
    "{FormField 31{{colName \"ComboBox\"}{active \"1\"}{dialogType \"Input\"}{value \"a\"}}"
    "{{ComboBox 32{{width \"12\"}{posY \"7\"}}{"
    "{Item 51{{name \"a\"}{text \"Apple\"}}{}}{Item 52{{name \"b\"}{text \"Banana\"}}{}}}}}}"
    "{FormField 33{{colName \"TimeEdit\"}{active \"1\"}{dialogType \"Input\"}{value \"12:05:09\"}}"
    "{{TimeEdit 34{{width \"8\"}{posY \"8\"}}{}}}}"
    "{FormField 35{{colName \"CheckBox\"}{active \"1\"}{dialogType \"Input\"}{notNull \"1\"}{value \"0\"}}"
    "{{CheckBox 36{{text \"Paid\"}{posY \"9\"}}{}}}}"
    "{FormField 37{{colName \"SpinEdit\"}{active \"1\"}{dialogType \"Input\"}{value \"5\"}}"
    "{{SpinEdit 38{{valueMin \"0\"}{valueMax \"999\"}{width \"6\"}{posY \"10\"}}{}}}}"
    "{FormField 39{{colName \"RadioGroup\"}{active \"1\"}{dialogType \"Input\"}{value \"a\"}}"
    "{{RadioGroup 40{{posY \"11\"}}{"
    "{Item 53{{name \"a\"}{text \"Apple\"}}{}}{Item 54{{name \"b\"}{text \"Banana\"}}{}}}}}}"
    "{FormField 41{{colName \"EditableComboBox\"}{active \"1\"}{dialogType \"Input\"}{value \"a\"}}"
    "{{ComboBox 42{{width \"12\"}{posY \"12\"}{editable \"1\"}}{"
    "{Item 55{{name \"a\"}{text \"Apple\"}}{}}{Item 56{{name \"b\"}{text \"Banana\"}}{}}}}}}"
    "}}}}"
    "{Dialog 60{{active \"1\"}}{{DialogInfo 61{{dialogType \"Input\"}}{}}}}"
    "}}}}}\n";

// An answer that opens a window whose field "x" takes the focus.
QByteArray const windowOpened = "om 3{{an 0 Window 80{{name \"w2\"}{text \"Second window\"}}{"
                                "{Form 82{{name \"f2\"}}{{Grid 83{}{"
                                "{FormField 81{{colName \"x\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
                                "{{Edit 84{{width \"10\"}{posY \"0\"}}{}}}}}}}}"
                                "{Dialog 85{{active \"1\"}}{{DialogInfo 86{{dialogType \"Input\"}}{}}}}}}"
                                "{un 0{{currentWindow \"80\"}{focus \"81\"}}}}\n";

// The point of a line edit at which a click puts the cursor before
// character `position`.
QPoint pointAt(QLineEdit* edit, int position)
{
    int const y = edit->height() / 2;
    for (int x = 0; x < edit->width(); ++x) {
        if (edit->cursorPositionAt(QPoint(x, y)) == position)
            return QPoint(x, y);
    }
    return QPoint(-1, -1);
}

// The session's window, shown and active, with the runtime's current field
// holding the keyboard focus.
struct Session : EndToEnd::RuntimeSession {
    QLineEdit* date = nullptr;
    QLineEdit* name = nullptr;
    QLineEdit* code = nullptr;
    QLabel* state = nullptr;

    bool start()
    {
        if (!RuntimeSession::start(program(), QStringLiteral("Fields window")))
            return false;
        date = widget<QLineEdit>("w_FormField_date");
        name = widget<QLineEdit>("w_FormField_name");
        code = widget<QLineEdit>("w_FormField_code");
        state = widget<QLabel>("w_FormField_state");
        return date && name && code && state && EndToEnd::waitForFocus(date);
    }
};

class TestFieldsEndToEnd : public QObject {
    Q_OBJECT
private slots:
    // Typed through the picture, then a click at character 2 of another
    // field: one batch with the first field's value and cursor, then the
    // second's forced cursor pair. The focus moves only when the runtime
    // says so.
    void clickCompletesAfterTheRuntimesFocus()
    {
        Session s;
        QVERIFY(s.start());
        QTest::keyClicks(s.date, QStringLiteral("1234"));
        QCOMPARE(s.date->text(), QStringLiteral("12-34"));
        QPoint const at = pointAt(s.name, 2);
        QVERIFY(at.x() >= 0);
        QTest::mouseClick(s.name, Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(s.batch(), QByteArray("event _om 0{}{"
                                        "{ConfigureEvent 0{{idRef \"21\"}{value \"12-34\"}{cursor \"5\"}{cursor2 \"5\"}}{}}"
                                        "{ConfigureEvent 0{{idRef \"23\"}{cursor \"2\"}{cursor2 \"2\"}}{}}}"));
        QCOMPARE(QApplication::focusWidget(), s.date);

        s.runtime.send("om 2{{un 21{{value \"12-34\"}{cursor \"5\"}{cursor2 \"5\"}}}"
                       "{un 23{{cursor \"2\"}{cursor2 \"2\"}}}{un 0{{focus \"23\"}}}}\n");
        QVERIFY(EndToEnd::waitForFocus(s.name));
        QCOMPARE(s.name->cursorPosition(), 2);
        QCOMPARE(s.date->text(), QStringLiteral("12-34"));
    }

    // A right click on a field that is not current while an earlier batch
    // (an action key) waits for the runtime: its focus request waits behind
    // that batch, and its menu waits for the answer to the request, not to
    // the earlier batch. Granted, exactly one menu opens, the field's; the
    // runtime keeping the focus, none, not even when the field is made
    // current later. On a private display with a window manager, which
    // gives the window its activation back when the menu closes.
    void rightClickWhileAnEarlierBatchWaits_data()
    {
        QTest::addColumn<bool>("granted");
        QTest::addColumn<AnswerPace>("pace");
        for (AnswerPace const pace : {AnswerPace::AtOnce, AnswerPace::Later}) {
            QTest::newRow(QByteArray("granted, " + answerPaceName(pace)).constData()) << true << pace;
            QTest::newRow(QByteArray("refused, " + answerPaceName(pace)).constData()) << false << pace;
        }
    }
    void rightClickWhileAnEarlierBatchWaits()
    {
        QFETCH(bool, granted);
        QFETCH(AnswerPace, pace);
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestFieldsEndToEnd")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        Session s;
        QVERIFY(s.start());
        QWidget* const window = s.name->window();
        MenuCatcher catcher;
        QTest::keyClick(s.date, Qt::Key_F5);
        QCOMPARE(s.events(), QStringLiteral("{ActionEvent 0{{idRef \"44\"}}{}}"));
        QTest::mouseClick(window->windowHandle(), Qt::RightButton, Qt::NoModifier,
                          s.name->mapTo(window, pointAt(s.name, 2)));
        // The request waits behind the action, the menu for the request.
        QVERIFY(s.quiet());
        answerAtTheRuntimesPace(pace, [&s] { s.answer("om 2{{un 21{{value \"\"}}}}\n"); });
        QString const request = s.events();
        QVERIFY2(request.endsWith(QStringLiteral("{ConfigureEvent 0{{idRef \"23\"}{cursor \"2\"}{cursor2 \"2\"}}{}}")),
                 qPrintable(request));
        QVERIFY(sessionSettled(s.view(), window));
        QCOMPARE(catcher.count, 0);
        answerAtTheRuntimesPace(pace, [&s, granted] {
            s.answer(granted ? "om 3{{un 0{{focus \"23\"}}}}\n" : "om 3{{un 21{{value \"\"}}}}\n");
        });
        if (granted) {
            QTRY_COMPARE(catcher.count, 1);
            QCOMPARE(catcher.owner.data(), s.name);
            // The runtime moves the focus away and back: no menu follows.
            s.answer("om 4{{un 0{{focus \"21\"}}}}\n");
        }
        // The field made current later, as by Tab.
        s.answer("om 5{{un 0{{focus \"23\"}}}}\n");
        QVERIFY(EndToEnd::waitForFocus(s.name));
        QVERIFY(sessionSettled(s.view(), window));
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(catcher.count, granted ? 1 : 0);
    }

    // A right click on a field of each kind that is not current asks the
    // runtime for it; its menu opens once the runtime made it current,
    // whether it answers while the button is down, at once or 0.6 s later,
    // and never before: one menu, the field's.
    void rightClickOnAFieldNotCurrent_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<AnswerPace>("pace");
        for (char const* kind : {"Edit", "DateEdit", "ButtonEdit", "TextEdit", "ComboBox", "TimeEdit", "CheckBox",
                                 "SpinEdit", "RadioGroup"}) {
            for (AnswerPace const pace : answerPaces())
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(kind),
                                                                      QLatin1String(answerPaceName(pace)))))
                    << QString(kind) << pace;
        }
    }
    void rightClickOnAFieldNotCurrent()
    {
        QFETCH(QString, kind);
        QFETCH(AnswerPace, pace);
        EndToEnd::RuntimeSession s;
        QWidget* const window = s.start(kindsProgram, QStringLiteral("Kinds window"));
        QVERIFY(window);
        QVERIFY(sessionSettled(s.view(), window));
        QWidget* const field = widget<QWidget>(QStringLiteral("w_FormField_") + kind);
        QVERIFY(field);
        // The widget the window system finds under the mouse.
        QPoint at(6, qMin(field->height() / 2, 8));
        QWidget* target = field;
        if (QWidget* const child = field->childAt(at)) {
            at = child->mapFrom(field, at);
            target = child;
        }
        MenuCatcher catcher;
        QTest::mousePress(target, Qt::RightButton, Qt::NoModifier, at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
        QString const asked = s.events();
        QVERIFY2(asked.contains(QLatin1String("}{cursor")), qPrintable(asked));
        QCOMPARE(catcher.count, 0);
        QRegularExpressionMatch const request
            = QRegularExpression(QStringLiteral("idRef \"(\\d+)\"\\}\\{cursor")).match(asked);
        QByteArray const answer = "om 3{{un 0{{focus \"" + request.captured(1).toLatin1() + "\"}}}}\n";
        if (pace == AnswerPace::DuringThePress)
            s.answer(answer);
        QTest::mouseRelease(target, Qt::RightButton, Qt::NoModifier, at, PersonsPressMs);
        if (pace != AnswerPace::DuringThePress) {
            QVERIFY(sessionSettled(s.view(), window));
            QCOMPARE(catcher.count, 0);
            answerAtTheRuntimesPace(pace, [&] { s.answer(answer); });
        }
        QTRY_COMPARE(catcher.count, 1);
        QVERIFY(catcher.owner && (catcher.owner == field || field->isAncestorOf(catcher.owner)));
        QVERIFY(sessionSettled(s.view(), window));
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(catcher.count, 1);
    }

    // Paste into the on-change field sends the value at once; cut in a field
    // that is not on-change sends it with the next request.
    void pasteAndCut()
    {
        Session s;
        QVERIFY(s.start());
        s.runtime.send("om 2{{un 0{{focus \"23\"}}}}\n");
        QVERIFY(EndToEnd::waitForFocus(s.name));
        s.name->setCursorPosition(6);
        QApplication::clipboard()->setText(QStringLiteral("gh"));
        s.node(23)->editPaste(); // the Edit menu's Paste
        QCOMPARE(s.name->text(), QStringLiteral("abcdefgh"));
        QCOMPARE(s.batch(), QByteArray("event _om 0{}{"
                                        "{ConfigureEvent 0{{idRef \"23\"}{value \"abcdefgh\"}{cursor \"8\"}{cursor2 \"8\"}}{}}}"));

        s.runtime.send("om 3{{un 23{{value \"abcdefgh\"}}}{un 0{{focus \"21\"}}}}\n");
        QVERIFY(EndToEnd::waitForFocus(s.date));
        QTest::keyClicks(s.date, QStringLiteral("1234"));
        s.date->setSelection(0, 2);
        s.node(21)->editCut();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("12"));
        QTest::mouseClick(s.code, Qt::LeftButton, Qt::NoModifier, QPoint(2, s.code->height() / 2));
        QByteArray const batch = s.batch();
        QVERIFY2(batch.startsWith("event _om 1{}{{ConfigureEvent 0{{idRef \"21\"}{value \"  -34\"}"), batch.constData());
        QVERIFY2(batch.endsWith("{ConfigureEvent 0{{idRef \"27\"}{cursor \"0\"}{cursor2 \"0\"}}{}}}"), batch.constData());
    }

    // The byte limit holds what is typed and what the runtime receives.
    void byteLimitOnTheWire()
    {
        Session s;
        QVERIFY(s.start());
        s.runtime.send("om 2{{un 0{{focus \"27\"}}}}\n");
        QVERIFY(EndToEnd::waitForFocus(s.code));
        // An e acute takes two bytes of the UTF-8 session: the second would
        // make five, "b" still fits, "c" does not.
        for (QChar const c : QStringLiteral("a\u00e9\u00e9bc"))
            QTest::sendKeyEvent(QTest::Click, s.code, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QCOMPARE(s.code->text(), QStringLiteral("a\u00e9b"));
        QTest::mouseClick(s.name, Qt::LeftButton, Qt::NoModifier, pointAt(s.name, 0));
        QCOMPARE(s.batch(), QByteArray("event _om 0{}{"
                                        "{ConfigureEvent 0{{idRef \"27\"}{value \"a\xc3\xa9" "b\"}{cursor \"3\"}{cursor2 \"3\"}}{}}"
                                        "{ConfigureEvent 0{{idRef \"23\"}{cursor \"0\"}{cursor2 \"0\"}}{}}}"));
    }

    // A Label shows the text of the Item named by its value, and follows an
    // Item's new text and a new value.
    void labelValuesThroughItems()
    {
        Session s;
        QVERIFY(s.start());
        QTRY_COMPARE(s.state->text(), QStringLiteral("Active"));
        s.runtime.send("om 2{{un 25{{value \"C\"}}}}\n");
        QTRY_COMPARE(s.state->text(), QStringLiteral("Closed"));
        s.runtime.send("om 3{{un 32{{text \"Shut\"}}}}\n");
        QTRY_COMPARE(s.state->text(), QStringLiteral("Shut"));
        s.runtime.send("om 4{{un 25{{value \"X\"}}}}\n");
        QTRY_COMPARE(s.state->text(), QStringLiteral("X"));
    }

    // The runtime removes the Edit of a live field: the application ends
    // with status -4; the client and other sessions go on.
    void removedDecorationEndsTheApplication()
    {
        Session s;
        QVERIFY(s.start());
        s.runtime.send("om 2{{rn 24}}\n");
        QCOMPARE(s.batch(), QByteArray("event _om 0{}{{DestroyEvent 0{{status \"-4\"}"
                                        "{message \"Decoration with id 24 has been destroyed where it should not have\"}}{}}}"));
    }

    // On a real X server, where a text drag runs its own event loop inside
    // the field's mouse move: the runtime removes the field, or its whole
    // window, while its text is dragged out. The line edit lives through
    // the drag, out of the window, and goes after it.
    // A middle click on a field of each kind that takes text, not current,
    // asks for it and pastes X's selection at the clicked place once the
    // runtime made it current: the field shows, and the runtime gets, what
    // they show and get when the runtime answers while the button is down
    // (the control), also when it answers after the release or 0.6 s
    // later, and with a key typed before the answer; nothing shows in the
    // field before. A field the runtime keeps from the focus takes nothing,
    // also when the runtime answers by opening a window, whose field takes
    // nothing either.
    void middleClickPastesOnceTheFieldIsCurrent_data()
    {
        QTest::addColumn<QString>("kind");
        // (A TimeEdit takes no pasted text, as when it is current.)
        for (char const* kind : {"Edit", "ButtonEdit", "DateEdit", "TextEdit", "SpinEdit", "EditableComboBox"})
            QTest::newRow(kind) << QString(kind);
    }
    void middleClickPastesOnceTheFieldIsCurrent()
    {
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestFieldsEndToEnd")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        QFETCH(QString, kind);
        // What the field shows, and what the runtime gets when it asks.
        struct Play {
            QString before;
            QString shownMeanwhile;
            QString shown;
            QString sent;
            // What the field of a window the answer opened shows.
            QString opened = QStringLiteral("<no window opened>");
        };
        // `typed` goes in after the release, before a late answer; a double
        // click is made whole before the runtime answers. "current": the runtime made the
        // field current before the click, which asks for nothing.
        auto const play = [&kind](QString const& answer, QString const& typed, bool doubleClick = false) {
            Play result;
            EndToEnd::RuntimeSession s;
            QWidget* const window = s.start(kindsProgram, QStringLiteral("Kinds window"));
            if (!window || !sessionSettled(s.view(), window))
                return result;
            auto* const field = widget<QWidget>(QStringLiteral("w_FormField_") + kind);
            if (!field)
                return result;
            auto* const edit = qobject_cast<QLineEdit*>(field) ? qobject_cast<QLineEdit*>(field) : field->findChild<QLineEdit*>();
            auto* const text = qobject_cast<QTextEdit*>(field);
            QWidget* const target = edit ? static_cast<QWidget*>(edit) : text ? text->viewport() : field;
            auto const shown = [edit, text] { return edit ? edit->text() : text ? text->toPlainText() : QString(); };
            result.before = shown();
            QGuiApplication::clipboard()->setText(QStringLiteral("7"), QClipboard::Selection);
            // After the first character: a text edit's click beyond the end
            // of its line puts the caret at the line's end.
            auto const endOfFirstLine = [text] {
                QTextCursor end(text->document());
                end.movePosition(QTextCursor::EndOfLine);
                return text->cursorRect(end).center() + QPoint(12, 0);
            };
            QPoint const at = edit ? pointAt(edit, 1) : text ? endOfFirstLine() : QPoint(8, 8);
            bool const current = answer == QLatin1String("current");
            if (current) {
                s.focus(s.view()->getIdByQWidget(field));
                sessionSettled(s.view(), window);
                if (!QTest::qWaitFor([field] { return field->isAncestorOf(QApplication::focusWidget()) || field->hasFocus(); }))
                    return result;
                result.before = shown();
            }
            if (!XSession::pointerOver(target, at))
                return result;
            // A double click's two presses go in one call: made one call
            // a press, a busy machine could part them by more than the
            // double-click time, and the person would have clicked twice.
            if (doubleClick)
                XSession::xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                                   QStringLiteral("--delay"), QStringLiteral("50"), QStringLiteral("2")});
            else
                XSession::xdotool({QStringLiteral("mousedown"), QStringLiteral("2")});
            QByteArray granted;
            if (!current) {
                QRegularExpressionMatch const request =
                    QRegularExpression(QStringLiteral("idRef \"(\\d+)\"\\}\\{cursor \"(-?\\d+)\"\\}\\{cursor2 \"(-?\\d+)\"")).match(s.events());
                if (!request.hasMatch())
                    return result;
                // The runtime shows the caret it was given back.
                granted = "om 3{{un " + request.captured(1).toLatin1() + "{{cursor \"" + request.captured(2).toLatin1()
                    + "\"}{cursor2 \"" + request.captured(3).toLatin1() + "\"}}}{un 0{{focus \""
                    + request.captured(1).toLatin1() + "\"}}}}\n";
            }
            // The answer that does not grant the field.
            QByteArray const notGranted = answer.contains(QLatin1String("window")) ? windowOpened
                                                                                    : "om 3{{un 21{{value \"\"}}}}\n";
            if (answer == QLatin1String("during"))
                s.answer(granted);
            else if (answer.endsWith(QLatin1String(" during")))
                s.answer(notGranted);
            if (!doubleClick)
                XSession::xdotool({QStringLiteral("mouseup"), QStringLiteral("2")});
            sessionSettled(s.view(), window);
            if (!typed.isEmpty()) {
                // From the keyboard, so that the keys come after the
                // release, as the display orders them.
                XSession::xdotool({QStringLiteral("type"), typed});
                sessionSettled(s.view(), window);
            }
            result.shownMeanwhile = shown();
            if (answer == QLatin1String("refused") || answer == QLatin1String("window"))
                s.answer(notGranted);
            else if (!answer.startsWith(QLatin1String("refused")) && !answer.startsWith(QLatin1String("window"))
                     && answer != QLatin1String("during") && !current)
                answerAtTheRuntimesPace(answer == QLatin1String("later") ? AnswerPace::Later : AnswerPace::AtOnce,
                                        [&] { s.answer(granted); });
            sessionSettled(s.view(), window);
            result.shown = shown();
            if (auto* const opened = widget<QLineEdit>(QStringLiteral("w2_FormField_x")))
                result.opened = opened->text();
            // The runtime asks for the values.
            s.view()->getMainNode()->askForValueValidation(false);
            if (Shared<Node> const current = s.view()->getCurrentNode())
                current->askForValueValidation(false);
            result.sent = s.events(1000);
            return result;
        };
        Play const control = play(QStringLiteral("during"), QString());
        QVERIFY2(control.shown != control.before, qPrintable(control.shown));
        for (QString const& answer : {QStringLiteral("after"), QStringLiteral("later")}) {
            Play const late = play(answer, QString());
            QCOMPARE(late.shownMeanwhile, late.before);
            QCOMPARE(late.shown, control.shown);
            QCOMPARE(late.sent, control.sent);
        }
        // A key typed after the click goes in after the pasted text, where
        // it goes on a field that was current before the click (a digit,
        // which the date and the spin box take too), however the runtime
        // answered.
        Play const typedCurrent = play(QStringLiteral("current"), QStringLiteral("3"));
        QVERIFY2(typedCurrent.shown.contains(QLatin1String("73")), qPrintable(typedCurrent.shown));
        for (QString const& answer : {QStringLiteral("during"), QStringLiteral("after")}) {
            Play const typed = play(answer, QStringLiteral("3"));
            if (answer != QLatin1String("during"))
                QCOMPARE(typed.shownMeanwhile, typed.before);
            QCOMPARE(typed.shown, typedCurrent.shown);
            QCOMPARE(typed.sent, typedCurrent.sent);
        }
        // A double click on the field pastes once it is current, once.
        Play const doubleLate = play(QStringLiteral("after"), QString(), true);
        QCOMPARE(doubleLate.shownMeanwhile, doubleLate.before);
        QCOMPARE(doubleLate.shown, control.shown);
        // Refused after the release, or while the button is down; or
        // answered by a window that takes the focus, which the paste never
        // reaches.
        for (auto const& refusal : {qMakePair(QStringLiteral("refused"), false), qMakePair(QStringLiteral("refused"), true),
                                    qMakePair(QStringLiteral("refused during"), false), qMakePair(QStringLiteral("window"), false),
                                    qMakePair(QStringLiteral("window during"), false)}) {
            bool const doubleClick = refusal.second;
            Play const refused = play(refusal.first, QString(), doubleClick);
            QCOMPARE(refused.shownMeanwhile, refused.before);
            QVERIFY2(refused.shown == refused.before,
                     qPrintable(QStringLiteral("%1 after a %2 click, %3")
                                    .arg(refused.shown, doubleClick ? "double" : "single", refusal.first)));
            QVERIFY2(!refused.sent.contains(QLatin1String("value")), qPrintable(refused.sent));
            QCOMPARE(refused.opened, refusal.first.startsWith(QLatin1String("window")) ? QString()
                                                                                       : QStringLiteral("<no window opened>"));
        }
    }

    void fieldRemovedWhileItsTextIsDragged_data()
    {
        QTest::addColumn<QByteArray>("removal");
        QTest::newRow("field") << QByteArray("om 3{{rn 23}}\n");
        QTest::newRow("window") << QByteArray("om 3{{rn 10}}\n");
    }
    void fieldRemovedWhileItsTextIsDragged()
    {
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestFieldsEndToEnd")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        QFETCH(QByteArray, removal);
        Session s;
        QVERIFY(s.start());
        s.focus(23);
        QPointer<QLineEdit> const name = s.name;
        QVERIFY(EndToEnd::waitForFocus(name));
        // The press lies on the selected text, so the move drags it.
        name->selectAll();
        int const textMiddle = name->contentsRect().left() + 2 + name->fontMetrics().horizontalAdvance(name->text()) / 2;
        bool keptDuringDrag = false;
        QVERIFY(XSession::dragTextOut(name, QPoint(textMiddle, name->height() / 2), [&] {
            s.answer(removal);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            keptDuringDrag = name && !name->parent();
        }));
        QTRY_VERIFY_WITH_TIMEOUT(!name, 20000);
        QVERIFY(keptDuringDrag);
    }
};

ZEL_TEST(TestFieldsEndToEnd);

} // namespace fieldsendtoend

#include "tst_fieldsendtoend.moc"
