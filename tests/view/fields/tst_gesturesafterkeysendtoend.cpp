#include "tests/common/testrunner.h"
#include "tests/support/modalanswer.h"
#include "tests/view/keyscript.h"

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
// 10:20:30, a Button that pastes, an editable combo box. A top menu "Menu" whose entry "Abc"
// performs the action "abc", an "Edit" menu and a tool bar with the
// client's own Cut and Paste.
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
    "}}}}"
    "{Dialog 50{{active \"1\"}}{{Action 51{{name \"abc\"}{active \"1\"}}{}}{Action 52{{name \"xyz\"}{active \"1\"}}{}}"
    "{DialogInfo 53{{dialogType \"Input\"}}{"
    "{FieldInfo 54{{nodeIdRef \"29\"}}{{DialogEvent 55{{dialogEventType \"OnChange\"}}{}}}}}}}}"
    "}}}}}\n";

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
        UserAnswers const person;
        QList<KeyScript::Play::Program> const programs{{program, QStringLiteral("Gestures window"),
                                                        {21, 23, 25, 27, 29, 31, 33, 35, 37, 45}, 21, {}, answersValues}};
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
};

ZEL_TEST(TestGesturesAfterKeysEndToEnd);

} // namespace gesturesafterkeysendtoend

#include "tst_gesturesafterkeysendtoend.moc"
