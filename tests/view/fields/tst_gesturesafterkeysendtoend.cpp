#include "tests/common/testrunner.h"
#include "tests/support/modalanswer.h"
#include "tests/view/keyscript.h"

#include <QLineEdit>
#include <QTest>

// Mouse gestures, shortcuts and menus a person makes right after typing
// keys that wait for the runtime's answer, against runtimes on 127.0.0.1
// that answer as a program does: they go in the order made, after the
// keys, to what they were aimed at. Each script is played answered at
// once (the reference), then late and behind an earlier batch; the runtime
// must get the same records and the screen show the same.

namespace gesturesafterkeysendtoend {

// "a" (21) is current; "ed" (23) holds "hello"; a box without and one with
// OnChange, a radio group, a combo box, a spin box at 5 and a time at
// 10:20:30, a Button that pastes, an editable combo box, a TextEdit "te"
// holding "hello". A top menu "Menu" whose entry "Abc" performs the action
// "abc", an "Edit" menu and a tool bar with the client's own Cut and Paste.
QByteArray const program =
    "om 1{{an -1 UserInterface 0{{name \"gestures\"}{text \"Gestures\"}{currentWindow \"10\"}{focus \"21\"}"
    "{runtimeStatus \"interactive\"}}{"
    "{ToolBar 80{{name \"main\"}}{{ToolBarItem 81{{name \"editcut\"}{text \"Cut\"}}{}}"
    "{ToolBarItem 82{{name \"editpaste\"}{text \"Paste\"}}{}}}}"
    "{TopMenu 70{}{{TopMenuGroup 71{{text \"Menu\"}}{{TopMenuCommand 72{{name \"abc\"}{text \"Abc\"}}{}}"
    "{TopMenuCommand 73{{name \"xyz\"}{text \"Xyz\"}}{}}}}"
    "{TopMenuGroup 74{{text \"Edit\"}}{{TopMenuCommand 75{{name \"editcut\"}{text \"Cut\"}}{}}"
    "{TopMenuCommand 76{{name \"editpaste\"}{text \"Paste\"}}{}}}}}}"
    "{Window 10{{name \"w\"}{text \"Gestures window\"}}{"
    "{Form 11{{name \"f\"}}{{Grid 12{}{"
    "{FormField 21{{colName \"a\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
    "{{Edit 22{{width \"10\"}{posY \"0\"}}{}}}}"
    "{FormField 23{{colName \"ed\"}{active \"1\"}{dialogType \"Input\"}{value \"hello\"}}"
    "{{Edit 24{{width \"10\"}{posY \"1\"}}{}}}}"
    "{FormField 25{{colName \"aft\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
    "{{Edit 26{{width \"10\"}{posY \"2\"}}{}}}}"
    "{FormField 27{{colName \"ck\"}{active \"1\"}{dialogType \"Input\"}{notNull \"1\"}{value \"0\"}}"
    "{{CheckBox 28{{text \"Ck\"}{posY \"3\"}}{}}}}"
    "{FormField 29{{colName \"oc\"}{active \"1\"}{dialogType \"Input\"}{notNull \"1\"}{value \"0\"}}"
    "{{CheckBox 30{{text \"Oc\"}{posY \"4\"}}{}}}}"
    "{FormField 31{{colName \"rg\"}{active \"1\"}{dialogType \"Input\"}{value \"a\"}}"
    "{{RadioGroup 32{{posY \"5\"}{orientation \"horizontal\"}}{"
    "{Item 41{{name \"a\"}{text \"Apple\"}}{}}{Item 42{{name \"b\"}{text \"Banana\"}}{}}}}}}"
    "{FormField 33{{colName \"cb\"}{active \"1\"}{dialogType \"Input\"}{value \"a\"}}"
    "{{ComboBox 34{{width \"12\"}{posY \"6\"}}{"
    "{Item 43{{name \"a\"}{text \"Apple\"}}{}}{Item 44{{name \"b\"}{text \"Banana\"}}{}}}}}}"
    "{FormField 35{{colName \"sp\"}{active \"1\"}{dialogType \"Input\"}{value \"5\"}}"
    "{{SpinEdit 36{{valueMin \"0\"}{valueMax \"999\"}{width \"6\"}{posY \"7\"}}{}}}}"
    "{FormField 37{{colName \"tm\"}{active \"1\"}{dialogType \"Input\"}{value \"10:20:30\"}}"
    "{{TimeEdit 38{{width \"8\"}{posY \"8\"}}{}}}}"
    "{Button 39{{name \"editpaste\"}{text \"Paste\"}{posY \"9\"}}{}}"
    "{FormField 45{{colName \"ce\"}{active \"1\"}{dialogType \"Input\"}{value \"a\"}}"
    "{{ComboBox 46{{width \"12\"}{posY \"10\"}{editable \"1\"}}{"
    "{Item 47{{name \"a\"}{text \"Apple\"}}{}}{Item 48{{name \"b\"}{text \"Banana\"}}{}}}}}}"
    "{FormField 60{{colName \"te\"}{active \"1\"}{dialogType \"Input\"}{value \"hello\"}}"
    "{{TextEdit 61{{width \"20\"}{height \"3\"}{gridHeight \"3\"}{posY \"11\"}}{}}}}"
    "}}}}"
    "{Dialog 50{{active \"1\"}}{{Action 51{{name \"abc\"}{active \"1\"}}{}}{Action 52{{name \"xyz\"}{active \"1\"}}{}}"
    "{DialogInfo 53{{dialogType \"Input\"}}{"
    "{FieldInfo 54{{nodeIdRef \"29\"}}{{DialogEvent 55{{dialogEventType \"OnChange\"}}{}}}}}}}}"
    "}}}}}\n";

// The fields of the program in the runtime's Tab order.
QList<int> const fieldsTabOrder{21, 23, 25, 27, 29, 31, 33, 35, 37, 45, 60};

// A program of rows: an input Table "t" of one text column "c0", or a
// screen array "m" shown as fields or as a table, its first row current.
enum Shown { InputTable, ArrayFields, ArrayTable };

KeyScript::Play::Program rowsProgram(Shown shown)
{
    KeyScript::Play::Program program;
    if (shown == InputTable) {
        TableRuntime::Options table;
        table.dialogType = "InputArray";
        table.rows = 4;
        program.title = QStringLiteral("Table window");
        program.current = TableRuntime::TableId;
        program.rows = [table] { return std::make_unique<KeyScript::TableRows>(table); };
    } else {
        MatrixRuntime::Options array;
        array.rows = 4;
        array.pageSize = 4;
        array.stepY = shown == ArrayFields ? 2 : 1;
        program.title = QStringLiteral("Array window");
        program.current = MatrixRuntime::MatrixId;
        program.rows = [array] { return std::make_unique<KeyScript::ArrayRows>(array); };
    }
    return program;
}

// Plays the script answered at once, then at the pace: the runtimes must
// get the same records and the screen show the same.
void playsAlike(QList<KeyScript::Play::Program> const& programs, QStringList const& script, KeyScript::Pace pace)
{
    UserAnswers const person;
    QStringList records[2];
    QStringList screens[2];
    int run = 0;
    for (KeyScript::Pace const played : {KeyScript::Pace::AtOnce, pace}) {
        KeyScript::Play play;
        QVERIFY(play.start(programs));
        QVERIFY2(play.run(script, played), KeyScript::paceName(played));
        records[run] = play.records();
        QMap<QString, QString> const screen = KeyScript::screen();
        for (auto it = screen.cbegin(); it != screen.cend(); ++it)
            screens[run] << it.key() + QLatin1String(": ") + it.value();
        ++run;
    }
    QCOMPARE(screens[1], screens[0]);
    QCOMPARE(records[1], records[0]);
}

class TestGesturesAfterKeysEndToEnd : public QObject {
    Q_OBJECT
private slots:
    // "answer" lets the late runtime answer before the gestures after it:
    // a person sees a menu only once it opened.
    void gesturesFollowTheKeys_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<KeyScript::Pace>("pace");
        QTest::addColumn<bool>("answersValues");
        struct Route {
            char const* name;
            QStringList script;
            // The runtime's answers put back what it holds of each field:
            // a change it never got does not stay on screen.
            bool answersValues = false;
        };
        QList<Route> const routes{
            // A pop-up the person opens after typing never takes the keys
            // typed before it.
            {"a menu's mnemonic after keys", {"click ed", "type ab", "mnemonic m", "answer", "key <Escape>"}},
            {"a menu's mnemonic after keys, then its entry's",
             {"click ed", "type ab", "mnemonic m", "key x", "answer"}},
            {"a click on a menu bar title after keys, then an entry",
             {"click ed", "type ab", "menu Menu", "answer", "entry Xyz"}},
            {"a right click on the field still current after keys", {"click ed", "type xy", "right-click a", "answer",
                                                                     "key <Escape>"}},
            // The client's own actions act on the field the keys went to.
            {"the tool bar's Paste after keys", {"clipboard XY", "click aft", "type abc", "toolbar Paste"}},
            {"the tool bar's Cut after keys selected", {"clipboard XY", "click aft", "type abc", "key <Shift+Home>",
                                                        "toolbar Cut", "type d"}},
            {"a Button's Paste after keys", {"clipboard XY", "click aft", "type abc", "button Paste"}},
            {"the Edit menu's Paste by its mnemonic after keys",
             {"clipboard XY", "click aft", "type abc", "mnemonic e", "key p"}},
            // A click on a choice field still current acts after the keys,
            // on the field as the answer left it; the focus ends on it.
            {"a click on a CheckBox still current",
             {"click ck", "answer", "hold", "click ed", "type x", "click ck"}, true},
            {"a click on an OnChange CheckBox still current",
             {"click oc", "answer", "hold", "click ed", "type x", "click oc"}, true},
            {"a click on a RadioGroup still current",
             {"click rg", "answer", "hold", "click ed", "type x", "click rg"}, true},
            {"a click on a ComboBox still current, then its list's next item",
             {"click cb", "key <Escape>", "answer", "hold", "click ed", "type x", "click cb", "key <Down>",
              "key <Return>"},
             true},
            {"a click on an editable ComboBox's arrow still current, then its list's next item",
             {"click ce", "answer", "hold", "click ed", "type x", "arrow ce", "key <Down>", "key <Return>"}, true},
            // Wheel turns over a field that is not current.
            {"two wheel notches down over a SpinEdit", {"click ed", "type abc", "wheel sp -1", "wheel sp -1"}},
            {"two wheel notches down over a TimeEdit", {"click ed", "type abc", "wheel tm -1", "wheel tm -1"}},
            // The answer to a box's click hands its value in before the
            // two requests made after it: the keys after each stay with it.
            // Behind an earlier batch the three requests wait together, and
            // each still goes in a batch of its own.
            {"keys after two clicks behind a box's click",
             {"click ck", "click ed", "type ab", "click aft", "type cd", "answer"}},
            // A middle click's paste goes where the keys left the caret.
            {"a middle click after keys", {"selection PRIM", "click ed", "type ab", "middle-click ed", "type cd"}},
            // A selection made on a field whose press asked for it is made
            // again once the runtime granted it, before the keys after it.
            {"a double click on the word of an Edit on its way, then keys", {"double-click ed", "type xy"}},
            {"a drag over the text of an Edit on its way, then a key", {"drag ed", "type X"}},
            {"a double click on the word of a TextEdit on its way, then keys", {"double-click te", "type xy"}},
            {"a double click on the word of an Edit on its way after keys", {"click aft", "type ab", "double-click ed", "type xy"}},
        };
        for (Route const& route : routes) {
            for (KeyScript::Pace const pace : {KeyScript::Pace::Late, KeyScript::Pace::BehindAnEarlierBatch}) {
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(route.name),
                                                                      QLatin1String(KeyScript::paceName(pace)))))
                    << route.script << pace << route.answersValues;
            }
        }
    }
    void gesturesFollowTheKeys()
    {
        QFETCH(QStringList, script);
        QFETCH(KeyScript::Pace, pace);
        QFETCH(bool, answersValues);
        playsAlike({{program, QStringLiteral("Gestures window"), fieldsTabOrder, 21, {}, answersValues}}, script, pace);
    }

    // A drag over a field on its way whose answer comes while the button is
    // still down: the moves held are made again, and the ones after them
    // act at once, as on a current field.
    void aDragAnsweredWhileTheButtonIsDownGoesOnLive()
    {
        UserAnswers const person;
        KeyScript::Play play;
        QVERIFY(play.start({{program, QStringLiteral("Gestures window"), fieldsTabOrder, 21, {}}}));
        QVERIFY(play.run({"left-press ed start", "left-move ed end", "answer"}, KeyScript::Pace::Late));
        auto* const edit = qobject_cast<QLineEdit*>(KeyScript::fieldWidget(QStringLiteral("ed")));
        QVERIFY(edit);
        QCOMPARE(edit->selectedText(), QStringLiteral("hello"));
        KeyScript::play(QStringLiteral("left-move ed start"));
        QVERIFY(!edit->hasSelectedText());
        KeyScript::play(QStringLiteral("left-release ed start"));
        QVERIFY(!edit->hasSelectedText());
    }

    // A double click on a field whose request the runtime refuses (it
    // keeps "a" current) is made again nowhere: its first press asks for
    // nothing more, and the keys after it go to "a".
    void aSelectionOnARefusedFieldIsDropped_data()
    {
        QTest::addColumn<KeyScript::Pace>("pace");
        for (KeyScript::Pace const pace : {KeyScript::Pace::Late, KeyScript::Pace::BehindAnEarlierBatch})
            QTest::newRow(KeyScript::paceName(pace)) << pace;
    }
    void aSelectionOnARefusedFieldIsDropped()
    {
        QFETCH(KeyScript::Pace, pace);
        playsAlike({{program, QStringLiteral("Gestures window"), fieldsTabOrder, 21, {{23, {QByteArray(), 21}}}}},
                   {"double-click ed", "type xy"}, pace);
    }

    // A word double-clicked, or a text dragged over, on a row of a screen
    // array or a cell of a table whose press asked for it, is selected
    // again once the runtime granted it, before the keys typed after it.
    void selectionsOnRowsAndCells_data()
    {
        QTest::addColumn<int>("shown");
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<KeyScript::Pace>("pace");
        struct Route {
            char const* name;
            Shown shown;
            QStringList script;
        };
        QList<Route> const routes{
            {"a double click on a row of a screen array shown as fields", ArrayFields, {"double-click m 1", "type xy"}},
            {"a drag over a row of a screen array shown as fields", ArrayFields, {"drag m 1", "type X"}},
            {"a double click on a row of a screen array shown as a table", ArrayTable, {"double-click m 1", "type xy"}},
            {"a double click on a cell of a table", InputTable, {"double-click t 1 c0", "type xy"}},
        };
        for (Route const& route : routes) {
            for (KeyScript::Pace const pace : {KeyScript::Pace::Late, KeyScript::Pace::BehindAnEarlierBatch}) {
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(route.name),
                                                                      QLatin1String(KeyScript::paceName(pace)))))
                    << int(route.shown) << route.script << pace;
            }
        }
    }
    void selectionsOnRowsAndCells()
    {
        QFETCH(int, shown);
        QFETCH(QStringList, script);
        QFETCH(KeyScript::Pace, pace);
        playsAlike({rowsProgram(Shown(shown))}, script, pace);
    }
};

ZEL_TEST(TestGesturesAfterKeysEndToEnd);

} // namespace gesturesafterkeysendtoend

#include "tst_gesturesafterkeysendtoend.moc"
