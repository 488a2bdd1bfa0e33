#include "controller/session/cfeaui.h"
#include "controller/session/pendinginput.h"
#include "controller/session/view.h"
#include "exe-monitor/monitor/monitor.h"
#include "view/windows/showscheduler.h"
#include "view/windows/nwindow.h"
#include "tests/common/testrunner.h"
#include "tests/support/endtoendsession.h"
#include "tests/support/modalanswer.h"
#include "tests/support/tcpruntime.h"
#include "tests/support/xdisplaysession.h"
#include "tests/view/answerpace.h"
#include "tests/view/keyscript.h"
#include "tests/view/monitorwindow.h"
#include "tests/view/sessionsettle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTextEdit>

// Keys a person types while the runtime has not yet answered the click or
// Tab that moves the focus, against a runtime on 127.0.0.1: they belong to
// the field the runtime makes current, not to the field being left.

namespace typeaheadendtoend {

// One field of each kind that takes keys, all active in an Input dialog;
// "a" (FormField 21) is current and holds ">5"; "due" holds a date.
QByteArray const program =
    "om 1{{an -1 UserInterface 0{{name \"keys\"}{text \"Keys\"}{currentWindow \"10\"}{focus \"21\"}"
    "{runtimeStatus \"interactive\"}}{"
    "{Window 10{{name \"w\"}{text \"Keys window\"}}{"
    "{Form 11{{name \"f\"}}{{Grid 12{}{"
    "{FormField 21{{colName \"a\"}{active \"1\"}{dialogType \"Input\"}{value \">5\"}}"
    "{{Edit 22{{width \"10\"}{posY \"0\"}}{}}}}"
    "{FormField 23{{colName \"b\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
    "{{Edit 24{{width \"10\"}{posY \"1\"}}{}}}}"
    "{FormField 25{{colName \"day\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
    "{{DateEdit 26{{width \"12\"}{posY \"2\"}{format \"dd.mm.yyyy\"}}{}}}}"
    "{FormField 27{{colName \"customer\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
    "{{ButtonEdit 28{{width \"12\"}{posY \"3\"}{action \"zoom\"}}{}}}}"
    "{FormField 29{{colName \"code\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
    "{{RipFIELD_BMP 30{{width \"12\"}{posY \"4\"}{config \"F7\"}}{}}}}"
    "{FormField 31{{colName \"note\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
    "{{TextEdit 32{{width \"20\"}{height \"3\"}{gridHeight \"3\"}{posY \"5\"}}{}}}}"
    "{FormField 33{{colName \"fruit\"}{active \"1\"}{dialogType \"Input\"}{value \"a\"}}"
    "{{ComboBox 34{{width \"12\"}{posY \"8\"}}{"
    "{Item 41{{name \"a\"}{text \"Apple\"}}{}}{Item 42{{name \"b\"}{text \"Banana\"}}{}}"
    "{Item 43{{name \"c\"}{text \"Cherry\"}}{}}}}}}"
    "{FormField 35{{colName \"at\"}{active \"1\"}{dialogType \"Input\"}{value \"12:05:09\"}}"
    "{{TimeEdit 36{{width \"8\"}{posY \"9\"}}{}}}}"
    "{FormField 37{{colName \"paid\"}{active \"1\"}{dialogType \"Input\"}{notNull \"1\"}{value \"0\"}}"
    "{{CheckBox 38{{text \"Paid\"}{posY \"10\"}}{}}}}"
    "{FormField 39{{colName \"qty\"}{active \"1\"}{dialogType \"Input\"}{value \"5\"}}"
    "{{SpinEdit 40{{valueMin \"0\"}{valueMax \"999\"}{width \"6\"}{posY \"11\"}}{}}}}"
    "{FormField 45{{colName \"due\"}{active \"1\"}{dialogType \"Input\"}{value \"01.02.2024\"}}"
    "{{DateEdit 46{{width \"12\"}{posY \"12\"}{format \"dd.mm.yyyy\"}}{}}}}"
    "}}}}"
    "{Dialog 50{{active \"1\"}}{{DialogInfo 51{{dialogType \"Input\"}}{}}}}"
    "}}}}}\n";

// The ids of the fields by their column names.
int fieldId(QString const& name)
{
    static QMap<QString, int> const ids{{"a", 21},        {"b", 23},     {"day", 25},   {"customer", 27},
                                        {"code", 29},     {"note", 31},  {"fruit", 33}, {"at", 35},
                                        {"paid", 37},     {"qty", 39},   {"due", 45}};
    return ids.value(name);
}

QWidget* fieldWidget(QString const& name)
{
    return EndToEnd::widget<QWidget>(QStringLiteral("w_FormField_") + name);
}

// The field's widget when it is a W, else its first child that is one.
template <class W>
W* fieldPart(QWidget* field)
{
    W* const self = qobject_cast<W*>(field);
    return self ? self : field->findChild<W*>();
}

// Where a click puts the caret: a text's viewport, a line edit (of a frame,
// a spin box), else the field's widget.
QWidget* clickTarget(QWidget* field)
{
    if (auto* const text = fieldPart<QTextEdit>(field))
        return text->viewport();
    if (auto* const edit = fieldPart<QLineEdit>(field))
        return edit;
    return field;
}

// What a field shows: its text, a combo's item, a box's state.
QString shown(QWidget* field)
{
    if (auto* const box = qobject_cast<QCheckBox*>(field))
        return box->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
    if (auto* const combo = qobject_cast<QComboBox*>(field); combo && !combo->isEditable())
        return combo->currentText();
    if (auto* const text = fieldPart<QTextEdit>(field))
        return text->toPlainText();
    if (auto* const edit = fieldPart<QLineEdit>(field))
        return edit->text();
    return QStringLiteral("<unknown>");
}

// Types into whatever holds the keyboard focus, as a person does: each
// entry is a text, or a key in angle brackets ("<Tab>", "<End>").
void type(QStringList const& keys)
{
    static QMap<QString, Qt::Key> const named{{"<Tab>", Qt::Key_Tab},         {"<End>", Qt::Key_End},
                                              {"<Backspace>", Qt::Key_Backspace}, {"<Up>", Qt::Key_Up},
                                              {"<Space>", Qt::Key_Space}};
    for (QString const& key : keys) {
        QWidget* const focus = QApplication::focusWidget();
        QVERIFY(focus);
        if (named.contains(key))
            QTest::keyClick(focus, named.value(key));
        else
            QTest::keyClicks(focus, key);
    }
}

// The program of the scripts: "a" (FormField 21) is current; an Edit
// that moves on by itself once it holds 3 characters ("short"), a box, a
// combo box, a spin box, a TextEdit ("te") and an Edit that shifts what is
// typed up ("up"), all in an Input dialog. Messages show in a box.
QByteArray const scriptProgram =
    "om 1{{an -1 UserInterface 0{{name \"script\"}{text \"Script\"}{currentWindow \"10\"}{focus \"21\"}"
    "{runtimeStatus \"interactive\"}}{"
    "{StyleList 999{}{{Style 1000{{name \"Message\"}}{{StyleAttribute 1001{{name \"position\"}{value \"popup\"}}{}}}}}}"
    "{Window 10{{name \"w\"}{text \"Script window\"}}{"
    "{Form 11{{name \"f\"}}{{Grid 12{}{"
    "{FormField 21{{colName \"a\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
    "{{Edit 22{{width \"10\"}{posY \"0\"}}{}}}}"
    "{FormField 23{{colName \"ed\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
    "{{Edit 24{{width \"10\"}{posY \"1\"}}{}}}}"
    "{FormField 25{{colName \"aft\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
    "{{Edit 26{{width \"10\"}{posY \"2\"}}{}}}}"
    "{FormField 27{{colName \"paid\"}{active \"1\"}{dialogType \"Input\"}{notNull \"1\"}{value \"0\"}}"
    "{{CheckBox 28{{text \"Paid\"}{posY \"3\"}}{}}}}"
    "{FormField 29{{colName \"short\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
    "{{Edit 30{{width \"8\"}{maxLength \"3\"}{autoNext \"1\"}{posY \"4\"}}{}}}}"
    "{FormField 31{{colName \"next\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
    "{{Edit 32{{width \"10\"}{posY \"5\"}}{}}}}"
    "{FormField 33{{colName \"fruit\"}{active \"1\"}{dialogType \"Input\"}{value \"a\"}}"
    "{{ComboBox 34{{width \"12\"}{posY \"6\"}}{"
    "{Item 41{{name \"a\"}{text \"Apple\"}}{}}{Item 42{{name \"b\"}{text \"Banana\"}}{}}"
    "{Item 43{{name \"c\"}{text \"Cherry\"}}{}}}}}}"
    "{FormField 35{{colName \"qty\"}{active \"1\"}{dialogType \"Input\"}{value \"5\"}}"
    "{{SpinEdit 36{{valueMin \"0\"}{valueMax \"999\"}{width \"6\"}{posY \"7\"}}{}}}}"
    "{FormField 37{{colName \"b\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
    "{{Edit 38{{width \"10\"}{posY \"8\"}}{}}}}"
    "{FormField 39{{colName \"te\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
    "{{TextEdit 40{{width \"20\"}{height \"3\"}{gridHeight \"3\"}{posY \"9\"}}{}}}}"
    "{FormField 43{{colName \"up\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
    "{{Edit 44{{width \"10\"}{shift \"up\"}{posY \"12\"}}{}}}}"
    "}}}}"
    "{Dialog 50{{active \"1\"}}{{DialogInfo 51{{dialogType \"Input\"}}{}}}}"
    "}}}}}\n";

// What the runtime answers besides the focus to the request of "ed".
// FileDialogOverNoWindow: the runtime names no window of the program
// current first, so the dialog has no window to open over.
enum class EdAnswer { FocusOnly, NewWindow, FileDialog, FileDialogOverNoWindow, MessageBox };

KeyScript::Opening edOpening(EdAnswer answer)
{
    switch (answer) {
    case EdAnswer::FocusOnly:
        return {};
    case EdAnswer::NewWindow:
        return {"{an 0 Window 60{{name \"w2\"}{text \"Second window\"}}{"
                "{Form 62{{name \"f2\"}}{{Grid 63{}{"
                "{FormField 61{{colName \"x\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
                "{{Edit 64{{width \"10\"}{posY \"0\"}}{}}}}}}}}"
                "{Dialog 65{{active \"1\"}}{{DialogInfo 66{{dialogType \"Input\"}}{}}}}}}"
                "{un 0{{currentWindow \"60\"}}}",
                61};
    case EdAnswer::MessageBox:
        return {"{an 0 Message 70{{type \"error\"}{text \"Bad value\"}}{}}", 23};
    case EdAnswer::FileDialog:
    case EdAnswer::FileDialogOverNoWindow:
        return {QByteArray(answer == EdAnswer::FileDialogOverNoWindow ? "{un 0{{currentWindow \"0\"}}}" : "")
                    + "{an 0 FunctionCall 7000{{moduleName \"standard\"}{name \"savefiledialog\"}{paramCount \"3\"}"
                "{returnCount \"1\"}}{"
                "{FunctionCallParameter 7001{{dataType \"STRING\"}{isNull \"0\"}{value \"Save\"}}{}}"
                "{FunctionCallParameter 7002{{dataType \"STRING\"}{isNull \"0\"}{value \"/tmp\"}}{}}"
                "{FunctionCallParameter 7003{{dataType \"STRING\"}{isNull \"0\"}{value \"*.txt\"}}{}}}}",
                23};
    }
    return {};
}

} // namespace typeaheadendtoend

Q_DECLARE_METATYPE(typeaheadendtoend::EdAnswer)

namespace typeaheadendtoend {

class TestTypeAheadEndToEnd : public QObject {
    Q_OBJECT
private slots:
    // A click into a field that is not current, or Tab out of the current
    // one, and keys typed at once: the runtime answers at once (before the
    // keys) or late (after them, 0.6 s later). The keys wait for the answer
    // and reach the field it makes current, which ends as if they had been
    // typed after the answer; the field being left keeps its text, and the
    // runtime gets the typed value once the person leaves the field.
    // Controls, which pass without the waiting too: the rows answered at
    // once show what the late rows must end with; a refused focus (the
    // runtime keeps "a" current) hands the keys to "a", where they would
    // have gone. A spin box takes the keyboard focus at the click and its
    // keys at once: answered late, it must end the same, not with its text
    // selected by the runtime's focus and typed over, as when its keys
    // waited.
    void keysTypedBeforeTheFocusCame_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("click");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("shownAfter");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<AnswerPace>("pace");
        struct Route {
            char const* name;
            char const* from;
            bool click;
            char const* target;
            char const* current;
            QStringList keys;
            char const* shownAfter;
            char const* sent;
        };
        QList<Route> const routes{
            {"click into an Edit", "a", true, "b", "b", {"ab*"}, "ab*", "ab*"},
            {"click into a DateEdit", "a", true, "day", "day", {"01.02.2024"}, "01.02.2024", "01.02.2024"},
            {"click into a ButtonEdit", "a", true, "customer", "customer", {"ACME"}, "ACME", "ACME"},
            {"click into a RipFIELD_BMP", "a", true, "code", "code", {"X7"}, "X7", "X7"},
            {"click into a TextEdit", "a", true, "note", "note", {"two words"}, "two words", "two words"},
            {"click into a SpinEdit", "a", true, "qty", "qty", {"7"}, "75", "75"},
            {"click into an Edit, the focus refused", "a", true, "b", "a", {"ab*"}, "ab*>5", "ab*>5"},
            {"Tab into an Edit", "a", false, "b", "b", {"<Tab>", "xy"}, "xy", "xy"},
            {"Tab into a ComboBox, a letter", "a", false, "fruit", "fruit", {"<Tab>", "b"}, "Banana", "b"},
            {"Tab into a DateEdit, End BackSpace 5", "a", false, "due", "due",
             {"<Tab>", "<End>", "<Backspace>", "5"}, "01.02.2025", "01.02.2025"},
            {"Tab from a TextEdit into a TimeEdit, Up Up", "note", false, "at", "at", {"<Tab>", "<Up>", "<Up>"}, "14:05:09", "14:05:09"},
            {"Tab from a ComboBox into a CheckBox, Space", "fruit", false, "paid", "paid", {"<Tab>", "<Space>"}, "checked", "1"},
        };
        for (Route const& route : routes) {
            for (AnswerPace const pace : {AnswerPace::AtOnce, AnswerPace::Later}) {
                // A spin box answered before the keys: whether the runtime's
                // focus selected its text before they came is up to the
                // order of events Qt chooses, so that row shows nothing.
                if (pace == AnswerPace::AtOnce && QByteArray(route.target) == "qty")
                    continue;
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(route.name),
                                                                      QLatin1String(answerPaceName(pace)))))
                    << QString(route.from) << route.click << route.target << route.current << route.keys << route.shownAfter << route.sent
                    << pace;
            }
        }
    }
    void keysTypedBeforeTheFocusCame()
    {
        QFETCH(QString, from);
        QFETCH(bool, click);
        QFETCH(QString, target);
        QFETCH(QString, current);
        QFETCH(QStringList, keys);
        QFETCH(QString, shownAfter);
        QFETCH(QString, sent);
        QFETCH(AnswerPace, pace);
        EndToEnd::RuntimeSession s;
        QWidget* const window = s.start(program, QStringLiteral("Keys window"));
        QVERIFY(window);
        QWidget* const left = fieldWidget(from);
        QWidget* const field = fieldWidget(target);
        QVERIFY(left && field);
        if (from != QLatin1String("a"))
            s.focus(fieldId(from));
        QTRY_VERIFY(QApplication::focusWidget() == left || left->isAncestorOf(QApplication::focusWidget()));
        QString const leftShows = shown(left);
        // The keys that ask for the focus: the click, or the Tab.
        QStringList typedAfter = keys;
        if (click) {
            QWidget* const at = clickTarget(field);
            QTest::mouseClick(at, Qt::LeftButton, Qt::NoModifier, QPoint(3, qMin(at->height() / 2, 8)));
        } else {
            type({typedAfter.takeFirst()});
        }
        QString const request = s.events();
        QVERIFY2(click ? request.contains(QStringLiteral("idRef \"%1\"}{cursor").arg(fieldId(target)))
                       : request.contains(QLatin1String("{keyName \"Tab\"}")),
                 qPrintable(request));
        QByteArray const answer = "om 3{{un 0{{focus \"" + QByteArray::number(fieldId(current)) + "\"}}}}\n";
        if (pace == AnswerPace::AtOnce) {
            s.answer(answer);
            type(typedAfter);
        } else {
            type(typedAfter);
            answerAtTheRuntimesPace(pace, [&] { s.answer(answer); });
        }
        QVERIFY(sessionSettled(s.view(), window));
        QWidget* const currentField = fieldWidget(current);
        QCOMPARE(shown(currentField), shownAfter);
        if (current != from)
            QCOMPARE(shown(left), leftShows);

        // The person leaves the field: the runtime gets what was typed.
        QWidget* const next = clickTarget(fieldWidget(current == QLatin1String("b") ? QStringLiteral("a")
                                                                                    : QStringLiteral("b")));
        QTest::mouseClick(next, Qt::LeftButton, Qt::NoModifier, QPoint(3, next->height() / 2));
        QString const leaving = s.events();
        QString const value = QStringLiteral("{ConfigureEvent 0{{idRef \"%1\"}{value \"%2\"}").arg(fieldId(current)).arg(sent);
        QVERIFY2(leaving.startsWith(value), qPrintable(leaving));
    }

    // A person's input, played twice against runtimes that answer as a
    // program does: at once (the reference), then late (0.6 s after the
    // last key) or behind an earlier batch. Keys typed before an answer
    // belong to the request they followed and reach, once it is answered,
    // what a live key would reach then: the field clicked first and not
    // the second, the list or menu the press opened, the window or dialog
    // the answer opened, the next field after auto-next, never another
    // program's window, nor zel's own monitor window or its dialogs, nor a
    // dialog the answer to an earlier request opened. The runtime gets the
    // same records, and the screen (and each "look" into a dialog) shows
    // the same values, both times. "answer" lets the late runtime answer
    // before the gestures after it. A dialog an answer opens blocks the
    // program's window: a person answered at once clicks the second field
    // only once that dialog is closed, and the reference plays the
    // gestures in that order where a route gives it.
    void keysFollowTheirRequest_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("reference");
        QTest::addColumn<EdAnswer>("edAnswer");
        QTest::addColumn<bool>("otherProgram");
        QTest::addColumn<bool>("monitorWindow");
        QTest::addColumn<KeyScript::Pace>("pace");
        struct Route {
            char const* name;
            QStringList script;
            EdAnswer edAnswer;
            bool otherProgram;
            // Played at once in place of the script, when given.
            QStringList reference = {};
            // zel's monitor window shows beside the program.
            bool monitorWindow = false;
        };
        QList<Route> const routes{
            {"two clicks, keys between them, Edit then Edit", {"click ed", "type abc", "click aft"},
             EdAnswer::FocusOnly, false},
            {"two clicks, keys between them, Edit then CheckBox", {"click ed", "type ab", "click paid"},
             EdAnswer::FocusOnly, false},
            {"another program's window clicked before the answer",
             {"click ed", "type abc", "click o:other", "type xyz", "answer", "activate Script window"},
             EdAnswer::FocusOnly, true},
            {"the answer opens a window", {"click ed", "type abc"}, EdAnswer::NewWindow, false},
            {"the answer runs a front call's dialog", {"click ed", "type <Escape>xy"}, EdAnswer::FileDialog, false},
            {"the answer runs a front call's dialog over no window of the program",
             {"click ed", "type kzw", "answer", "look", "type <Return>"}, EdAnswer::FileDialogOverNoWindow, false},
            {"the answer shows a message box", {"click ed", "type <Return>xy"}, EdAnswer::MessageBox, false},
            {"a ComboBox's list the press opens", {"click fruit", "type b<Return>"}, EdAnswer::FocusOnly, false},
            {"a context menu the press opens", {"right-click ed", "type <Escape>abc"}, EdAnswer::FocusOnly, false},
            {"autoNext with maxLength 3", {"click short", "type abcdef"}, EdAnswer::FocusOnly, false},
            {"a composed text", {"click ed", "compose \u00e9", "type x"}, EdAnswer::FocusOnly, false},
            {"a SpinEdit clicked, then another field", {"click qty", "click b", "type 12"}, EdAnswer::FocusOnly,
             false},
            {"the monitor window's About box opened before the answer",
             {"click ed", "type ab<Return>", "click-button About...", "answer", "type <Escape>",
              "activate Script window"},
             EdAnswer::FocusOnly, false, {}, true},
            {"the monitor window's shortcut wizard opened before the answer",
             {"click ed", "type ab<Return>", "click-button New...", "answer", "type 12", "look", "type <Escape>",
              "activate Script window"},
             EdAnswer::FocusOnly, false, {}, true},
            {"a second field clicked before the answer that runs a front call's dialog",
             {"click ed", "click aft", "type xy", "answer", "type kzw", "look", "type <Return>"},
             EdAnswer::FileDialog, false,
             {"click ed", "type kzw", "look", "type <Return>", "click aft", "type xy"}},
            {"a key, then a second field clicked before the answer that runs a front call's dialog",
             {"click ed", "type q", "click aft", "type xy", "answer", "type kzw", "look", "type <Return>"},
             EdAnswer::FileDialog, false,
             {"click ed", "type qkzw", "look", "type <Return>", "click aft", "type xy"}},
            {"a second field clicked before the answer that shows a message box",
             {"click ed", "click aft", "type xy", "answer", "type <Return>"}, EdAnswer::MessageBox, false,
             {"click ed", "type <Return>", "click aft", "type xy"}},
        };
        for (Route const& route : routes) {
            for (KeyScript::Pace const pace : {KeyScript::Pace::Late, KeyScript::Pace::BehindAnEarlierBatch}) {
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(route.name),
                                                                      QLatin1String(KeyScript::paceName(pace)))))
                    << route.script << route.reference << route.edAnswer << route.otherProgram
                    << route.monitorWindow << pace;
            }
        }
    }
    void keysFollowTheirRequest()
    {
        QFETCH(QStringList, script);
        QFETCH(QStringList, reference);
        QFETCH(EdAnswer, edAnswer);
        QFETCH(bool, otherProgram);
        QFETCH(bool, monitorWindow);
        QFETCH(KeyScript::Pace, pace);
        UserAnswers const person;
        std::unique_ptr<MonitorWindow> const monitor(monitorWindow ? new MonitorWindow : nullptr);
        QList<KeyScript::Play::Program> programs{{scriptProgram,
                                                  QStringLiteral("Script window"),
                                                  {21, 23, 25, 27, 29, 31, 33, 35, 37, 39, 43},
                                                  21,
                                                  {}}};
        if (edAnswer != EdAnswer::FocusOnly)
            programs.first().openings.insert(23, edOpening(edAnswer));
        if (otherProgram)
            programs.append({KeyScript::Play::Program{KeyScript::otherProgramTree, QStringLiteral("Other window"), {21}, 21, {}}});
        QStringList records[2];
        QMap<QString, QString> screens[2];
        QStringList looks[2];
        int run = 0;
        for (KeyScript::Pace const played : {KeyScript::Pace::AtOnce, pace}) {
            KeyScript::Play play;
            QVERIFY(play.start(programs));
            bool const atOnce = played == KeyScript::Pace::AtOnce;
            QVERIFY2(play.run(atOnce && !reference.isEmpty() ? reference : script, played),
                     KeyScript::paceName(played));
            records[run] = play.records();
            screens[run] = KeyScript::screen();
            looks[run] = play.looks();
            ++run;
        }
        QCOMPARE(looks[1], looks[0]);
        QCOMPARE(screens[1], screens[0]);
        QCOMPARE(records[1], records[0]);
    }

    // Keys typed ahead into a field whose widget sends a key on while it is
    // delivered: the TextEdit passes a key its editor leaves alone (Shift,
    // Control, F8, a line feed) on to it, the Edit that shifts up sends
    // itself a small letter as a capital. Each copy is the widget's, not a
    // key of the person's that waits again: the replay ends, the field
    // shows what it shows when the runtime answers at once, and the runtime
    // gets that value.
    void keysAWidgetSendsOn_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shows");
        QTest::addColumn<KeyScript::Pace>("pace");
        struct Route {
            char const* name;
            char const* field;
            int id;
            char const* keys;
            char const* shows;
        };
        QList<Route> const routes{
            {"a TextEdit, two capitals", "te", 39, "a<Shift+E>b<Shift+F>", "aEbF"},
            {"a TextEdit, Control twice", "te", 39, "a<Control>b<Control>c", "abc"},
            {"a TextEdit, F8 twice", "te", 39, "a<F8>b<F8>c", "abc"},
            {"a TextEdit, two line feeds", "te", 39, "a<Linefeed>b<Linefeed>c", "abc"},
            {"an Edit shifting up, small letters and capitals", "up", 43, "a<Shift+E>b<Shift+F>", "AEBF"},
        };
        for (Route const& route : routes) {
            for (KeyScript::Pace const pace : {KeyScript::Pace::Late, KeyScript::Pace::BehindAnEarlierBatch}) {
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(route.name),
                                                                      QLatin1String(KeyScript::paceName(pace)))))
                    << QString(route.field) << route.id << QString(route.keys) << QString(route.shows) << pace;
            }
        }
    }
    void keysAWidgetSendsOn()
    {
        QFETCH(QString, field);
        QFETCH(int, id);
        QFETCH(QString, keys);
        QFETCH(QString, shows);
        QFETCH(KeyScript::Pace, pace);
        QList<KeyScript::Play::Program> const programs{{scriptProgram,
                                                        QStringLiteral("Script window"),
                                                        {21, 23, 25, 27, 29, 31, 33, 35, 37, 39, 43},
                                                        21,
                                                        {}}};
        QStringList records[2];
        QMap<QString, QString> screens[2];
        int run = 0;
        for (KeyScript::Pace const played : {KeyScript::Pace::AtOnce, pace}) {
            KeyScript::Play play;
            QVERIFY(play.start(programs));
            // A replay that turned for ever leaves the run unsettled: the
            // play fails within its time.
            QVERIFY2(play.run({QStringLiteral("click ") + field, QStringLiteral("type ") + keys}, played),
                     KeyScript::paceName(played));
            records[run] = play.records();
            screens[run] = KeyScript::screen();
            QCOMPARE(KeyScript::shown(KeyScript::fieldWidget(field)), shows);
            QString const value = QStringLiteral("{ConfigureEvent 0{{idRef \"%1\"}{value \"%2\"}").arg(id).arg(shows);
            QVERIFY2(records[run].join(QString()).contains(value), qPrintable(records[run].join(QString())));
            ++run;
        }
        QCOMPARE(screens[1], screens[0]);
        QCOMPARE(records[1], records[0]);
    }

    // 400 characters typed ahead, behind a click the runtime answers 0.6 s
    // after the last of them, and a click on "a" after them (the person
    // leaves the field): capitals among the letters of an Edit, and in a
    // TextEdit line feeds (which its editor leaves alone and its frame
    // sends on) and Returns too. Once the answer came the field shows them
    // all, in order, and the runtime has its value. How soon is measured by
    // bench_fieldtyping, beside the same keys typed live.
    void manyKeysTypedAhead_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("lines");
        QTest::newRow("an Edit") << QStringLiteral("ed") << 23 << false;
        QTest::newRow("a TextEdit") << QStringLiteral("te") << 39 << true;
    }
    void manyKeysTypedAhead()
    {
        QFETCH(QString, field);
        QFETCH(int, id);
        QFETCH(bool, lines);
        QStringList keys;
        QString shows;
        for (int i = 0; keys.size() < 400; ++i) {
            QChar const letter = QLatin1Char(char('a' + i % 26));
            if (lines && i % 23 == 22) {
                keys << QStringLiteral("<Return>");
                shows += QLatin1Char('\n');
            } else if (lines && i % 31 == 30) {
                keys << QStringLiteral("<Linefeed>");
            } else if (i % 7 == 6) {
                keys << QStringLiteral("<Shift+%1>").arg(letter.toUpper());
                shows += letter.toUpper();
            } else {
                keys << letter;
                shows += letter;
            }
        }
        EndToEnd::RuntimeSession s;
        QWidget* const window = s.start(scriptProgram, QStringLiteral("Script window"));
        QVERIFY(window);
        QVERIFY(sessionSettled(s.view(), window));
        KeyScript::play(QStringLiteral("click ") + field);
        QString const request = s.events();
        QVERIFY2(request.contains(QStringLiteral("{idRef \"%1\"}{cursor").arg(id)), qPrintable(request));
        for (QString const& key : keys)
            KeyScript::play(QStringLiteral("key ") + key);
        KeyScript::play(QStringLiteral("click a"));
        QVERIFY(s.view()->pendingInput().hasKeys());
        // The runtime answers 0.6 s after the last key, from a timer of
        // its own; the clock starts as the answer goes.
        QElapsedTimer sinceAnswer;
        QTimer late;
        late.setSingleShot(true);
        QObject::connect(&late, &QTimer::timeout, [&] {
            s.runtime.send("om 3{{un 0{{focus \"" + QByteArray::number(id) + "\"}}}}\n");
            sinceAnswer.start();
        });
        late.start(600);
        QWidget* const shownIn = KeyScript::fieldWidget(field);
        qint64 shownMs = -1;
        qint64 sentMs = -1;
        QString sent;
        // Waited for in an event loop, as the application runs: a wait that
        // sleeps between its looks would pace the replay's turns.
        QEventLoop loop;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (!sinceAnswer.isValid())
                return;
            if (shownMs < 0 && KeyScript::shown(shownIn) == shows)
                shownMs = sinceAnswer.elapsed();
            quint8 type = 0;
            QByteArray body;
            while (sentMs < 0 && s.runtime.poll(type, body)) {
                if (type == 1 && body.contains(QStringLiteral("{idRef \"%1\"}{value ").arg(id).toUtf8())) {
                    sentMs = sinceAnswer.elapsed();
                    sent = QString::fromUtf8(body);
                }
            }
            if (shownMs >= 0 && sentMs >= 0)
                loop.quit();
        });
        look.start(1);
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
        giveUp.start(TestUtil::waitMs(30000));
        loop.exec();
        QVERIFY2(shownMs >= 0 && sentMs >= 0, qPrintable(KeyScript::shown(shownIn)));
        qInfo("400 keys typed ahead into %s: shown %lld ms and sent %lld ms after the answer came", qPrintable(field),
              shownMs, sentMs);
        QCOMPARE(KeyScript::shown(shownIn), shows);
        QString const value = QString(shows).replace(QLatin1Char('\n'), QLatin1String("\\n"));
        QVERIFY2(sent.contains(QStringLiteral("{idRef \"%1\"}{value \"%2\"}").arg(id).arg(value)), qPrintable(sent));
    }

    // A program's runtime starts a child program instead of answering the
    // click the keys followed: the child's window takes those keys over
    // once it is active, and they reach its current field at once, not at
    // the child's runtime's next answer; what the person types into the
    // child next goes there at once too, and the child's runtime gets it
    // all when the person leaves the field. The parent's field keeps its
    // text.
    void childProgramTakesTheKeysOver()
    {
        EndToEnd::RuntimeSession parent;
        QByteArray tree = scriptProgram;
        tree.replace("{name \"script\"}", "{name \"script\"}{procId \"parent-1\"}");
        QWidget* const window = parent.start(tree, QStringLiteral("Script window"));
        QVERIFY(window);
        QVERIFY(sessionSettled(parent.view(), window));
        KeyScript::play(QStringLiteral("click ed"));
        QString const request = parent.events();
        QVERIFY2(request.contains(QLatin1String("{idRef \"23\"}{cursor")), qPrintable(request));
        KeyScript::play(QStringLiteral("key a"));
        KeyScript::play(QStringLiteral("key b"));
        KeyScript::play(QStringLiteral("key c"));
        QVERIFY(parent.view()->pendingInput().hasKeys());

        TcpRuntime child;
        QVERIFY(child.connect(Monitor::getInstance()->getPort()));
        QVERIFY(child.handshake().startsWith("meta Client{"));
        QByteArray childTree = KeyScript::otherProgramTree;
        childTree.replace("{name \"other\"}", "{name \"child\"}{procIdParent \"parent-1\"}");
        childTree.replace("{value \"other\"}", "{value \"\"}");
        child.send(childTree);
        QWidget* const childWindow = EndToEnd::activeWindow(QStringLiteral("Other window"));
        QVERIFY(childWindow);
        QWidget* const field = KeyScript::fieldWidget(QStringLiteral("o:other"));
        QTRY_COMPARE(KeyScript::shown(field), QStringLiteral("abc"));
        // Once the keys taken over were replayed, nothing holds new ones.
        View* const childView = CFEAui::getSessions().last()->getView();
        QTRY_VERIFY(!childView->pendingInput().hasKeys());
        for (QString const key : {"x", "y", "z"})
            KeyScript::play(QStringLiteral("key ") + key);
        QCOMPARE(KeyScript::shown(field), QStringLiteral("abcxyz"));
        QVERIFY(!childView->pendingInput().hasKeys());
        childView->getControllerUI()->keyPress(QStringLiteral("F2"), -1);
        QString const leaving = EndToEnd::nextEvents(child);
        QVERIFY2(leaving.startsWith(EndToEnd::valueEvent(21, QStringLiteral("abcxyz")).chopped(4)), qPrintable(leaving));
        QCOMPARE(KeyScript::shown(KeyScript::fieldWidget(QStringLiteral("ed"))), QString());
        child.close();
    }

    // The window's focus, given once the window shows (the window reset)
    // or when it is activated or takes the focus again (the focus reset),
    // comes after the person clicked into another field and before the
    // runtime answered that click: the field clicked keeps the keyboard
    // focus and its caret, so the keys typed land where the click put it,
    // as they do once the window has its focus.
    void clickBeforeTheWindowTookItsFocus_data()
    {
        QTest::addColumn<bool>("windowReset");
        QTest::newRow("the window reset") << true;
        QTest::newRow("the focus reset") << false;
    }
    void clickBeforeTheWindowTookItsFocus()
    {
        QFETCH(bool, windowReset);
        EndToEnd::RuntimeSession s;
        QWidget* const window = s.start(program, QStringLiteral("Keys window"));
        QVERIFY(window);
        ShowScheduler& scheduler = s.view()->getShowScheduler();
        QTRY_VERIFY(scheduler.isReadyWithTimers());
        if (windowReset)
            scheduler.scheduleResetCurrentWindow(s.view()->getCurrentWindowNode());
        else
            scheduler.scheduleResetCurrentFocus(s.view()->getCurrentWindowNode());
        QWidget* const field = fieldWidget(QStringLiteral("qty"));
        QWidget* const at = clickTarget(field);
        QTest::mouseClick(at, Qt::LeftButton, Qt::NoModifier, QPoint(3, qMin(at->height() / 2, 8)));
        QString const request = s.events();
        QVERIFY2(request.contains(QStringLiteral("idRef \"%1\"}{cursor").arg(fieldId(QStringLiteral("qty")))),
                 qPrintable(request));
        QTRY_VERIFY(scheduler.isReadyWithTimers());
        type({QStringLiteral("7")});
        answerAtTheRuntimesPace(AnswerPace::Later, [&] { s.answer("om 3{{un 0{{focus \"39\"}}}}\n"); });
        QVERIFY(sessionSettled(s.view(), window));
        QCOMPARE(shown(field), QStringLiteral("75"));
    }

    // The same routes with real X input on a private display with its
    // window manager, at a person's pace: the pointer clicks into the
    // field, and the keys come from the keyboard at once, 60 ms apart, the
    // runtime answering 0.6 s after them. The spin box, which takes its
    // keys at once, is a control. A click into the window while another
    // window is in front activates it too (the window manager's doing),
    // which gives the window its focus again while the click's request
    // waits.
    void keysTypedBeforeTheFocusCameOnX_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shownAfter");
        QTest::addColumn<bool>("fromAnotherWindow");
        QTest::newRow("click into an Edit") << QStringLiteral("b") << QStringLiteral("ab*") << QStringLiteral("ab*")
                                            << false;
        QTest::newRow("click into a DateEdit") << QStringLiteral("day") << QStringLiteral("01.02.2024")
                                               << QStringLiteral("01.02.2024") << false;
        QTest::newRow("click into a SpinEdit") << QStringLiteral("qty") << QStringLiteral("7") << QStringLiteral("75")
                                               << false;
        QTest::newRow("click into an Edit, activating the window")
            << QStringLiteral("b") << QStringLiteral("ab*") << QStringLiteral("ab*") << true;
        QTest::newRow("click into a SpinEdit, activating the window")
            << QStringLiteral("qty") << QStringLiteral("7") << QStringLiteral("75") << true;
    }
    void keysTypedBeforeTheFocusCameOnX()
    {
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestTypeAheadEndToEnd")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        QFETCH(QString, target);
        QFETCH(QString, keys);
        QFETCH(QString, shownAfter);
        QFETCH(bool, fromAnotherWindow);
        EndToEnd::RuntimeSession s;
        QWidget* const window = s.start(program, QStringLiteral("Keys window"));
        QVERIFY(window);
        QVERIFY(sessionSettled(s.view(), window));
        QTRY_VERIFY(s.view()->getShowScheduler().isReadyWithTimers());
        // Another window, beside this one, holds the keyboard.
        QWidget other;
        if (fromAnotherWindow) {
            QRect const frame = window->frameGeometry();
            other.setWindowTitle(QStringLiteral("Another window"));
            other.setGeometry(frame.right() + 40, frame.top() + 40, 120, 80);
            other.show();
            QVERIFY(QTest::qWaitForWindowExposed(&other));
            QTRY_VERIFY_WITH_TIMEOUT((other.activateWindow(), other.isActiveWindow()), 20000);
            QTRY_VERIFY(!window->isActiveWindow());
            QTRY_VERIFY(s.view()->getShowScheduler().isReadyWithTimers());
        }
        QWidget* const field = fieldWidget(target);
        QVERIFY(field);
        QWidget* const at = clickTarget(field);
        QVERIFY(XSession::click(at, QPoint(3, qMin(at->height() / 2, 8))));
        QString const request = s.events();
        QVERIFY2(request.contains(QStringLiteral("idRef \"%1\"}{cursor").arg(fieldId(target))), qPrintable(request));
        XSession::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), keys});
        answerAtTheRuntimesPace(AnswerPace::Later, [&] {
            s.answer("om 3{{un 0{{focus \"" + QByteArray::number(fieldId(target)) + "\"}}}}\n");
        });
        QVERIFY(sessionSettled(s.view(), window));
        if (fromAnotherWindow)
            QVERIFY(window->isActiveWindow());
        QCOMPARE(shown(field), shownAfter);
        QCOMPARE(shown(fieldWidget(QStringLiteral("a"))), QStringLiteral(">5"));
    }

    // A dead key typed with the real keyboard of a private display in the
    // layout "us intl" (dead_acute, then e) before the runtime answered
    // the click: the letter the input method composes waits with the keys
    // and reaches the field clicked, "héllo", as it does answered at once.
    void deadKeyTypedBeforeTheFocusCameOnX()
    {
        // The display's program composes with the compose tables of a
        // UTF-8 locale, as a person's desktop session does.
        if (!XSession::inside()) {
            qputenv("QT_IM_MODULE", "compose");
            qputenv("LC_CTYPE", "en_US.UTF-8");
        }
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestTypeAheadEndToEnd")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        if (QStandardPaths::findExecutable(QStringLiteral("setxkbmap")).isEmpty())
            QSKIP("setxkbmap is not installed");
        XSession::tool(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QStringLiteral("us"),
                                                     QStringLiteral("-variant"), QStringLiteral("intl")});
        if (!XSession::tool(QStringLiteral("setxkbmap"), {QStringLiteral("-query")}).contains(QLatin1String("intl")))
            QSKIP("the private display has no \"us intl\" layout");
        EndToEnd::RuntimeSession s;
        QWidget* const window = s.start(program, QStringLiteral("Keys window"));
        QVERIFY(window);
        QVERIFY(sessionSettled(s.view(), window));
        QTRY_VERIFY(s.view()->getShowScheduler().isReadyWithTimers());
        // The control: typed into the current field, nothing on its way.
        QLineEdit* const current = fieldPart<QLineEdit>(fieldWidget(QStringLiteral("a")));
        QVERIFY(current);
        XSession::xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60"),
                           QStringLiteral("dead_acute"), QStringLiteral("e")});
        if (!QTest::qWaitFor([&] { return current->text().contains(QChar(0xe9)); }, 3000))
            QSKIP("the private display composes no dead key here");
        QWidget* const field = fieldWidget(QStringLiteral("b"));
        QWidget* const at = clickTarget(field);
        QVERIFY(XSession::click(at, QPoint(3, qMin(at->height() / 2, 8))));
        QString const request = s.events();
        QVERIFY2(request.contains(QStringLiteral("idRef \"%1\"}{cursor").arg(fieldId(QStringLiteral("b")))),
                 qPrintable(request));
        // Typed while the event loop runs, as a person types: with the GUI
        // thread blocked, Qt hands the composed letter over before the keys
        // typed ahead of it, whether the runtime answers at once or not.
        QProcess typing;
        typing.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60"),
                                                 QStringLiteral("h"), QStringLiteral("dead_acute"), QStringLiteral("e"),
                                                 QStringLiteral("l"), QStringLiteral("l"), QStringLiteral("o")});
        QVERIFY(QTest::qWaitFor([&] { return typing.state() == QProcess::NotRunning; }, 10000));
        answerAtTheRuntimesPace(AnswerPace::Later, [&] { s.answer("om 3{{un 0{{focus \"23\"}}}}\n"); });
        QVERIFY(sessionSettled(s.view(), window));
        QCOMPARE(shown(field), QStringLiteral("h\u00e9llo"));
    }
};

ZEL_TEST(TestTypeAheadEndToEnd);

} // namespace typeaheadendtoend

#include "tst_typeaheadendtoend.moc"
