#include "tests/common/testrunner.h"
#include "tests/support/xdisplaysession.h"
#include "tests/support/modalanswer.h"
#include "tests/view/keyscript.h"
#include "tests/view/monitorwindow.h"
#include "tests/view/routes.h"

#include <QClipboard>
#include <QPushButton>
#include <QScreen>
#include <QTest>

// Generated routes over one window of every field kind: what a person does
// while the runtime has not answered (clicks, keys, choices, wheel turns,
// menus and mnemonics, tool bar items, a Button, F-keys) played answered at
// once and late; the runtime must get the same records and the screen show
// the same (tests/view/routes.h).

namespace fieldroutesendtoend {

// "a" (21) is current; "ed" (23) holds "hello". Choice fields without and
// with OnChange (CheckBox "ck", "oc", RadioGroup "rg", ComboBox "cb" and the
// same with OnChange, "cbo"), an editable ComboBox "ce", a SpinEdit at 5, a
// TimeEdit, a DateEdit, an Edit that moves on after 3 characters ("short"),
// one that shifts up ("up"), a TextEdit, plain Edits, the Button "go". A
// top menu "Menu" whose entry "Abc" performs "abc", an "Edit" menu and a
// tool bar with the client's own Cut and Paste and "go"; F6 performs "go".
QByteArray const program =
    "om 1{{an -1 UserInterface 0{{name \"routes\"}{text \"Routes\"}{currentWindow \"10\"}{focus \"21\"}"
    "{runtimeStatus \"interactive\"}}{"
    "{StyleList 999{}{{Style 1000{{name \"Message\"}}{{StyleAttribute 1001{{name \"position\"}{value \"popup\"}}{}}}}}}"
    "{ToolBar 80{{name \"main\"}}{{ToolBarItem 81{{name \"editcut\"}{text \"Cut\"}}{}}"
    "{ToolBarItem 82{{name \"editpaste\"}{text \"Paste\"}}{}}{ToolBarItem 83{{name \"go\"}{text \"Go\"}}{}}}}"
    "{TopMenu 70{}{{TopMenuGroup 71{{text \"Menu\"}}{{TopMenuCommand 72{{name \"abc\"}{text \"Abc\"}}{}}"
    "{TopMenuCommand 73{{name \"xyz\"}{text \"Xyz\"}}{}}{TopMenuCommand 77{{name \"go\"}{text \"Go\"}}{}}}}"
    "{TopMenuGroup 74{{text \"Edit\"}}{{TopMenuCommand 75{{name \"editcut\"}{text \"Cut\"}}{}}"
    "{TopMenuCommand 76{{name \"editpaste\"}{text \"Paste\"}}{}}}}}}"
    "{Window 10{{name \"w\"}{text \"Routes window\"}}{"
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
    "{Item 101{{name \"a\"}{text \"Apple\"}}{}}{Item 102{{name \"b\"}{text \"Banana\"}}{}}}}}}"
    "{FormField 33{{colName \"cb\"}{active \"1\"}{dialogType \"Input\"}{value \"a\"}}"
    "{{ComboBox 34{{width \"12\"}{posY \"6\"}}{"
    "{Item 103{{name \"a\"}{text \"Apple\"}}{}}{Item 104{{name \"b\"}{text \"Banana\"}}{}}}}}}"
    "{FormField 35{{colName \"sp\"}{active \"1\"}{dialogType \"Input\"}{value \"5\"}}"
    "{{SpinEdit 36{{valueMin \"0\"}{valueMax \"999\"}{width \"6\"}{posY \"7\"}}{}}}}"
    "{FormField 37{{colName \"tm\"}{active \"1\"}{dialogType \"Input\"}{value \"10:20:30\"}}"
    "{{TimeEdit 38{{width \"8\"}{posY \"8\"}}{}}}}"
    "{FormField 39{{colName \"dt\"}{active \"1\"}{dialogType \"Input\"}{value \"01.02.2024\"}}"
    "{{DateEdit 40{{width \"12\"}{posY \"9\"}{format \"dd.mm.yyyy\"}}{}}}}"
    "{FormField 41{{colName \"ce\"}{active \"1\"}{dialogType \"Input\"}{value \"a\"}}"
    "{{ComboBox 42{{width \"12\"}{posY \"10\"}{editable \"1\"}}{"
    "{Item 105{{name \"a\"}{text \"Apple\"}}{}}{Item 106{{name \"b\"}{text \"Banana\"}}{}}}}}}"
    "{FormField 43{{colName \"short\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
    "{{Edit 44{{width \"8\"}{maxLength \"3\"}{autoNext \"1\"}{posY \"11\"}}{}}}}"
    "{FormField 45{{colName \"up\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
    "{{Edit 46{{width \"10\"}{shift \"up\"}{posY \"12\"}}{}}}}"
    "{FormField 47{{colName \"te\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
    "{{TextEdit 48{{width \"20\"}{height \"3\"}{gridHeight \"3\"}{posX \"25\"}{posY \"7\"}}{}}}}"
    "{FormField 49{{colName \"cbo\"}{active \"1\"}{dialogType \"Input\"}{value \"a\"}}"
    "{{ComboBox 50{{width \"12\"}{posX \"25\"}{posY \"0\"}}{"
    "{Item 107{{name \"a\"}{text \"Apple\"}}{}}{Item 108{{name \"b\"}{text \"Banana\"}}{}}}}}}"
    "{Button 51{{name \"go\"}{text \"Go\"}{posX \"25\"}{posY \"1\"}}{}}"
    "{FormField 53{{colName \"fd\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
    "{{Edit 54{{width \"10\"}{posX \"25\"}{posY \"2\"}}{}}}}"
    "{FormField 55{{colName \"mb\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
    "{{Edit 56{{width \"10\"}{posX \"25\"}{posY \"3\"}}{}}}}"
    "{FormField 57{{colName \"nw\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
    "{{Edit 58{{width \"10\"}{posX \"25\"}{posY \"4\"}}{}}}}"
    "{FormField 59{{colName \"off\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
    "{{Edit 60{{width \"10\"}{posX \"25\"}{posY \"5\"}}{}}}}"
    "{FormField 61{{colName \"ne\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
    "{{Edit 62{{width \"10\"}{posX \"25\"}{posY \"6\"}}{}}}}"
    "}}}}"
    "{Dialog 90{{active \"1\"}}{{Action 91{{name \"abc\"}{active \"1\"}}{}}{Action 92{{name \"xyz\"}{active \"1\"}}{}}"
    "{Action 93{{name \"go\"}{active \"1\"}{acceleratorName \"F6\"}}{}}"
    "{Action 99{{name \"once\"}{active \"1\"}{acceleratorName \"F7\"}}{}}"
    "{DialogInfo 94{{dialogType \"Input\"}}{"
    "{FieldInfo 95{{nodeIdRef \"29\"}}{{DialogEvent 96{{dialogEventType \"OnChange\"}}{}}}}"
    "{FieldInfo 97{{nodeIdRef \"49\"}}{{DialogEvent 98{{dialogEventType \"OnChange\"}}{}}}}}}}}"
    "}}}}}\n";

QList<int> const tabOrder{21, 23, 25, 27, 29, 31, 33, 35, 37, 39, 41, 43, 45, 47, 49, 53, 55, 57, 59, 61};

// What the runtime answers besides the focus to the requests of "fd" (a
// front call's file dialog), "mb" (a message box), "nw" (a new window whose
// field "x" it makes current), "off" (the action "go" made inactive) and
// "ne" ("aft" made noEntry); the action "once" (F7) is made inactive by the
// answer to its batch.
QMap<int, KeyScript::Opening> const openings{
    {53,
     {"{an 0 FunctionCall 7000{{moduleName \"standard\"}{name \"savefiledialog\"}{paramCount \"3\"}"
      "{returnCount \"1\"}}{"
      "{FunctionCallParameter 7001{{dataType \"STRING\"}{isNull \"0\"}{value \"Save\"}}{}}"
      "{FunctionCallParameter 7002{{dataType \"STRING\"}{isNull \"0\"}{value \"/tmp\"}}{}}"
      "{FunctionCallParameter 7003{{dataType \"STRING\"}{isNull \"0\"}{value \"*.txt\"}}{}}}}",
      53}},
    {55, {"{an 0 Message 210{{type \"error\"}{text \"Bad value\"}}{}}", 55}},
    {57,
     {"{an 0 Window 200{{name \"w2\"}{text \"Second window\"}}{"
      "{Form 202{{name \"f2\"}}{{Grid 203{}{"
      "{FormField 201{{colName \"x\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
      "{{Edit 204{{width \"10\"}{posY \"0\"}}{}}}}}}}}"
      "{Dialog 205{{active \"1\"}}{{DialogInfo 206{{dialogType \"Input\"}}{}}}}}}"
      "{un 0{{currentWindow \"200\"}}}",
      201}},
    {59, {"{un 93{{active \"0\"}}}", 59}},
    {61, {"{un 25{{noEntry \"1\"}}}", 61}},
};

// What shows beside the programs in each play: zel's monitor window, and
// dialogs left for the person to answer.
struct Scenery {
    UserAnswers person;
    MonitorWindow monitor;
};

Routes::World world()
{
    using Kind = Routes::Gesture::Kind;
    Routes::World world;
    KeyScript::Play::Program routes{program, QStringLiteral("Routes window"), tabOrder, 21, openings};
    routes.actionAnswers = {{99, "{un 99{{active \"0\"}}}"}};
    world.programs = {routes, {KeyScript::otherProgramTree, QStringLiteral("Other window"), {21}, 21, {}}};
    world.pools = {
        {"field", {"ed", "aft", "ck", "oc", "rg", "cb", "cbo", "ce", "sp", "tm", "dt", "short", "up", "te", "off", "ne"}},
        {"name", {"abc", "q", "kzw"}},
        {"text", {"ab", "xY", "a<Shift+E>b<Shift+F>", "12", "abcd", "a<Backspace>", "x<Tab>y", "<Return>z"}},
        {"key", {"<Tab>", "<Return>", "<Escape>", "<F6>", "<Shift+Home>", "<Down>", "<Space>", "<Shift+Tab>", "<F7>"}},
        {"textfield", {"ed", "aft", "up", "te", "ce"}},
        {"wheelfield", {"sp", "tm", "dt", "cb"}},
        {"choice", {"ck", "oc", "rg", "cb", "cbo"}},
        {"entry", {"Abc", "Xyz", "Go"}},
        {"tool", {"Cut", "Paste", "Go"}},
    };
    world.vocabulary = {
        {{"click {field}"}, 6, Kind::Request},
        {{"click {field}", "answer"}, 2, Kind::Granted},
        {{"click {field}", "type {text}"}, 2, Kind::Follow},
        {{"click {choice}"}, 2, Kind::Follow},
        {{"type {text}"}, 8, Kind::Follow},
        {{"key {key}"}, 3, Kind::Follow},
        {{"key {key}", "key {key}"}, 1, Kind::Follow},
        {{"double-click {textfield}"}, 2, Kind::Follow},
        {{"drag {textfield}"}, 1, Kind::Follow},
        {{"middle-click {textfield}"}, 1, Kind::Follow},
        {{"right-click {textfield}", "answer", "key <Escape>"}, 1, Kind::Follow},
        {{"wheel {wheelfield} -1"}, 2, Kind::Follow},
        {{"wheel {wheelfield} 1"}, 1, Kind::Follow},
        {{"mnemonic m", "answer", "key <Escape>"}, 1, Kind::Follow},
        {{"mnemonic e", "key p"}, 1, Kind::Follow},
        {{"menu Menu", "answer", "entry {entry}"}, 2, Kind::Follow},
        {{"toolbar {tool}"}, 2, Kind::Follow},
        {{"button Go"}, 2, Kind::Follow},
        {{"compose \u00e9"}, 1, Kind::Follow},
        {{"click fd"}, 1, Kind::Request, {"type {name}", "look", "key <Return>"}},
        {{"click mb"}, 1, Kind::Request, {"key <Return>"}},
        {{"click nw"}, 1, Kind::Request},
        {{"click o:other", "type {text}", "answer", "activate Routes window"}, 1, Kind::Follow},
        {{"click-button About...", "answer", "key <Escape>", "activate Routes window"}, 1, Kind::Follow},
        {{"click-button New...", "answer", "type 12", "look", "key <Escape>", "activate Routes window"}, 1, Kind::Follow},
        {{"answer"}, 4, Kind::Answer},
    };
    // A person goes back to fields and keys of the route: the field left,
    // the box ticked before, a key pressed again.
    world.again = 35;
    // The same clipboard and selection at the start of each play.
    world.beside = [] {
        QGuiApplication::clipboard()->setText(QStringLiteral("XY"), QClipboard::Clipboard);
        QGuiApplication::clipboard()->setText(QStringLiteral("PRIM"), QClipboard::Selection);
        return std::make_shared<Scenery>();
    };
    return world;
}

// The seeds played in every run of the suite: routes that end as answered
// at once today (docs/build.md, "Generated routes").
QList<quint32> const fixedSeeds{1, 4, 10, 18, 25, 27, 31};

// Spends the GUI thread's processor for `ms` in one turn of the event loop.
void spend(int ms)
{
    QElapsedTimer spent;
    spent.start();
    while (spent.elapsed() < ms) {
    }
}

// A replay that turns for ever: each turn spends a little and posts the
// next, as a held key played again and held again would, until stopped.
class Spinner : public QObject {
public:
    explicit Spinner(int turnMs)
        : m_turnMs(turnMs)
    {
        turn();
    }

private:
    void turn()
    {
        spend(m_turnMs);
        QMetaObject::invokeMethod(this, [this] { turn(); }, Qt::QueuedConnection);
    }
    int m_turnMs;
};

class TestFieldRoutesEndToEnd : public QObject {
    Q_OBJECT
private slots:
    // The watch that ends a play whose client spins while nothing settles:
    // a replay turning for ever (a 0 ms timer that spends its turn and
    // comes again) is a hang within seconds; waiting is not, nor is one
    // long turn (a dialog built in one go) followed by waiting. The rows
    // that must not hang watch for 5 s, past the watch's 3 s window.
    void hangWatchTellsSpinningFromWaiting_data()
    {
        QTest::addColumn<int>("spinTurnMs");
        QTest::addColumn<int>("longTurnMs");
        QTest::addColumn<bool>("hang");
        QTest::newRow("a replay turning for ever") << 1 << 0 << true;
        QTest::newRow("waiting") << 0 << 0 << false;
        QTest::newRow("one long turn, then waiting") << 0 << 2500 << false;
    }
    void hangWatchTellsSpinningFromWaiting()
    {
        QFETCH(int, spinTurnMs);
        QFETCH(int, longTurnMs);
        QFETCH(bool, hang);
        KeyScript::HangWatch const watch([] { return false; });
        std::unique_ptr<Spinner> const spinner(spinTurnMs > 0 ? new Spinner(spinTurnMs) : nullptr);
        if (longTurnMs > 0)
            QTimer::singleShot(100, [longTurnMs] { spend(longTurnMs); });
        QElapsedTimer clock;
        clock.start();
        // Waited for as a play waits.
        QCOMPARE(QTest::qWaitFor([&] { return watch.hung(); }, 5000), hang);
        if (hang)
            QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    }

    // The shrinker keeps the fewest gestures that still differ in the same
    // places, in their order, and the fewest characters of a typed text; a
    // difference that needs every gesture keeps them all; a route whose
    // shorter routes show another difference (the same wheel turn without
    // the keys before it) keeps what showed the first.
    void shrinkKeepsWhatStillDiffers_data()
    {
        QTest::addColumn<QStringList>("route");
        QTest::addColumn<QStringList>("needed");
        QTest::addColumn<QStringList>("other");
        QTest::addColumn<QStringList>("shrunk");
        QTest::newRow("two gestures of ten")
            << QStringList{"click ed", "type ab", "key <Tab>", "click ck", "wheel sp -1", "toolbar Cut", "answer",
                           "click aft", "key <Escape>", "button Go"}
            << QStringList{"click ck", "button Go"} << QStringList() << QStringList{"click ck", "button Go"};
        QTest::newRow("one character of a text") << QStringList{"click te", "type a<Shift+E>b", "answer"}
                                                 << QStringList{"click te", "type <Shift+E>"} << QStringList()
                                                 << QStringList{"click te", "type <Shift+E>"};
        QTest::newRow("every gesture needed") << QStringList{"click ed", "key a", "answer"}
                                              << QStringList{"click ed", "key a", "answer"} << QStringList()
                                              << QStringList{"click ed", "key a", "answer"};
        QTest::newRow("another difference in fewer gestures")
            << QStringList{"click ed", "type abc", "wheel sp -1", "answer"}
            << QStringList{"click ed", "type b", "wheel sp -1"} << QStringList{"wheel sp -1"}
            << QStringList{"click ed", "type b", "wheel sp -1"};
    }
    void shrinkKeepsWhatStillDiffers()
    {
        QFETCH(QStringList, route);
        QFETCH(QStringList, needed);
        QFETCH(QStringList, other);
        QFETCH(QStringList, shrunk);
        Routes::Route drawn;
        for (QString const& gesture : route)
            drawn << QStringList{gesture};
        // The gestures are there in order (a typed text needs the keys it
        // names, among others).
        auto const holds = [](Routes::Route const& candidate, QStringList const& gestures) {
            QStringList const keys = KeyScript::gestures(Routes::script(candidate));
            int at = 0;
            for (QString const& key : keys) {
                QStringList const wanted = KeyScript::gestures({gestures.value(at)});
                if (at < gestures.size() && wanted.size() == 1 && key == wanted.first())
                    ++at;
            }
            return at == gestures.size();
        };
        // One fault shows where the needed gestures are; where they are not,
        // the other gestures show another.
        auto const differencesOf = [&](Routes::Route const& candidate) {
            return holds(candidate, needed)                       ? QStringList{"screen sp"}
                : !other.isEmpty() && holds(candidate, other) ? QStringList{"records late only: ConfigureEvent 35 cursor"}
                                                              : QStringList();
        };
        QCOMPARE(Routes::script(Routes::shrinkKeeping(drawn, differencesOf(drawn), differencesOf, 60)), shrunk);
    }

    // Where two plays differ is named so that it stays while the route
    // shrinks: a screen line by its name, an event one runtime got and the
    // other did not by its kind, node and attributes (a shorter text typed
    // names the same), the same events in another order, a second
    // program's, a hang.
    void differencesNamePlacesThatStay_data()
    {
        QTest::addColumn<QStringList>("atOnce");
        QTest::addColumn<QStringList>("late");
        QTest::addColumn<QStringList>("places");
        QString const sp3 = "{ConfigureEvent 0{{idRef \"35\"}{value \"3\"}}{}}";
        QString const ed = "{ConfigureEvent 0{{idRef \"23\"}{value \"%1\"}{cursor \"%2\"}}{}}";
        QString const go = "{ActionEvent 0{{idRef \"93\"}}{}}";
        QTest::newRow("an event the late runtime never got")
            << QStringList{"screen sp: 3", "records " + go + sp3} << QStringList{"screen sp: 3", "records " + go}
            << QStringList{"records at once only: ConfigureEvent 35 value"};
        for (QString const& typed : QStringList{"abc", "b"}) {
            QTest::newRow(qPrintable("a value and caret otherwise, typed " + typed))
                << QStringList{"screen ed: " + typed, "records " + ed.arg(typed).arg(typed.size())}
                << QStringList{"screen ed: h" + typed, "records " + ed.arg("h" + typed).arg(typed.size() + 1)}
                << QStringList{"records at once only: ConfigureEvent 23 cursor value",
                               "records late only: ConfigureEvent 23 cursor value", "screen ed"};
        }
        QTest::newRow("a value holding braces and quotes")
            << QStringList{"records " + ed.arg("a}{\\\"").arg(3) + go} << QStringList{"records " + go}
            << QStringList{"records at once only: ConfigureEvent 23 cursor value"};
        QTest::newRow("a front call's answer, written with spaces")
            << QStringList{"records { FunctionCallEvent 0 { { result \"0\"} } {{FunctionCallReturn 1 {{dataType \"STRING\"}"
                           "{isNull \"0\"}{value \"/tmp/abc\"}}{}}} }" + go}
            << QStringList{"records " + go} << QStringList{"records at once only: FunctionCallEvent dataType isNull result value"};
        QTest::newRow("the same events in another order")
            << QStringList{"records " + go + sp3} << QStringList{"records " + sp3 + go}
            << QStringList{"records in another order"};
        QTest::newRow("a second program's, a screen line only one play has")
            << QStringList{"records " + go, "records " + sp3, "screen open pop-up: QMenu"}
            << QStringList{"records " + go, "records "} << QStringList{"program 2 records at once only: ConfigureEvent 35 value", "screen open pop-up"};
        QTest::newRow("a hang") << QStringList{"records " + go} << QStringList{"hung", "records "}
                                << QStringList{"hang"};
    }
    void differencesNamePlacesThatStay()
    {
        QFETCH(QStringList, atOnce);
        QFETCH(QStringList, late);
        QFETCH(QStringList, places);
        auto const outcome = [](QStringList const& lines) {
            Routes::Outcome made;
            made.played = true;
            for (QString const& line : lines) {
                if (line == QLatin1String("hung"))
                    made.hung = true;
                else if (line.startsWith(QLatin1String("screen ")))
                    made.screen << line.mid(7);
                else
                    made.records << line.mid(8);
            }
            return made;
        };
        QCOMPARE(Routes::differences(outcome(atOnce), outcome(late)), places);
    }

    // A world may send a person back to what the route touched: the names
    // of a route drawn with every name drawn again are the first one's;
    // drawn with none, the same seed draws the route it drew before the
    // setting existed, so that a world's fixed seeds keep their routes.
    void namesDrawnAgain()
    {
        Routes::World world;
        world.pools = {{"field", {"a", "b", "c", "d", "e", "f", "g", "h"}}};
        world.vocabulary = {{{"click {field}"}, 1, Routes::Gesture::Kind::Follow}};
        QStringList const drawnBefore{"click b", "click g", "click h", "click e", "click e",
                                      "click d", "click e", "click f", "click f", "click a"};
        QCOMPARE(Routes::script(Routes::draw(world, 7)), drawnBefore);
        world.again = 100;
        Routes::Route const again = Routes::draw(world, 7);
        QVERIFY(again.size() >= 3);
        for (QStringList const& gesture : again)
            QCOMPARE(gesture, again.first());
    }

    // Every field the routes aim at shows whole on the screen, where a
    // person's click reaches it: a field out of view takes no click, and
    // every route through it would play nothing there.
    void everyFieldShowsOnTheScreen()
    {
        Routes::World const fields = world();
        std::shared_ptr<void> const beside = fields.beside();
        KeyScript::Play play;
        QVERIFY(play.start(fields.programs) && play.activate(fields.programs.first().title));
        QWidget* const window = EndToEnd::shownWindows().value(QStringLiteral("Routes window"));
        QVERIFY(window);
        QRect const screen = window->screen()->geometry();
        QStringList names{"a", "fd", "mb", "nw", "go"};
        names << fields.pools.value("field") << fields.pools.value("choice");
        names.removeDuplicates();
        for (QString const& name : names) {
            QWidget* field = window->findChild<QWidget*>(QStringLiteral("w_FormField_") + name);
            for (QPushButton* const button : window->findChildren<QPushButton*>())
                field = name == QLatin1String("go") && button->text() == QLatin1String("Go") ? button : field;
            QVERIFY2(field, qPrintable(name));
            QRect const shown(field->mapToGlobal(QPoint()), field->size());
            QVERIFY2(screen.contains(shown) && field->visibleRegion().boundingRect().size() == field->size(),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5").arg(name).arg(shown.x()).arg(shown.y())
                                    .arg(shown.width()).arg(shown.height())));
        }
    }

    // A tool bar item, a Button or a menu bar title is clicked where it
    // shows, also when another window is at the front: the route plays, and
    // the click acts unless a dialog blocks the window it shows in, as for
    // a person.
    void itemsClickedInAWindowBehind_data()
    {
        QTest::addColumn<QStringList>("route");
        QTest::addColumn<QStringList>("withoutTheClick");
        QTest::addColumn<bool>("acts");
        QTest::newRow("a Button behind the message box")
            << QStringList{"click mb", "answer", "button Go", "key <Return>"}
            << QStringList{"click mb", "answer", "key <Return>"} << false;
        QTest::newRow("a tool bar item behind the message box")
            << QStringList{"click mb", "answer", "toolbar Go", "key <Return>"}
            << QStringList{"click mb", "answer", "key <Return>"} << false;
        QTest::newRow("a menu bar title behind the message box")
            << QStringList{"click mb", "answer", "menu Menu", "key <Return>"}
            << QStringList{"click mb", "answer", "key <Return>"} << false;
        QTest::newRow("a Button behind another program's window")
            << QStringList{"click o:other", "answer", "activate Other window", "button Go"}
            << QStringList{"click o:other", "answer", "activate Other window"} << true;
        QTest::newRow("a tool bar item behind another program's window")
            << QStringList{"click o:other", "answer", "activate Other window", "toolbar Go"}
            << QStringList{"click o:other", "answer", "activate Other window"} << true;
    }
    void itemsClickedInAWindowBehind()
    {
        QFETCH(QStringList, route);
        QFETCH(QStringList, withoutTheClick);
        QFETCH(bool, acts);
        Routes::Outcome const played = Routes::play(world(), route, KeyScript::Pace::AtOnce);
        QVERIFY2(played.played && played.failure.isEmpty(), qPrintable(played.failure));
        Routes::Outcome const without = Routes::play(world(), withoutTheClick, KeyScript::Pace::AtOnce);
        QVERIFY2(without.played, qPrintable(without.failure));
        QCOMPARE(played.records != without.records, acts);
    }

    // A seed draws the same route every time, of 3 to 12 gestures; a
    // request whose answer opens a dialog is answered, and the dialog
    // closed, within three gestures; answered at once, a click, double
    // click or drag among them and what follows it come after the dialog,
    // what comes before it goes
    // into the dialog.
    void routesDrawnFromASeed()
    {
        Routes::World const fields = world();
        int others = 0;
        int madeWhileWaiting = 0;
        for (quint32 seed = 0; seed < 300; ++seed) {
            Routes::Route const route = Routes::draw(fields, seed);
            QCOMPARE(Routes::script(Routes::draw(fields, seed)), Routes::script(route));
            QVERIFY2(route.size() >= 3 && route.size() <= 13, qPrintable(Routes::script(route).join(", ")));
            Routes::Route const atOnce = Routes::reference(fields, route);
            bool dialogAwaited = false;
            for (int at = 0; at < atOnce.size(); ++at) {
                QString const gesture = atOnce.at(at).first();
                if (gesture == QLatin1String("click fd") || gesture == QLatin1String("click mb"))
                    dialogAwaited = true;
                else if (Routes::closesADialog(atOnce.at(at)))
                    dialogAwaited = false;
                else if (dialogAwaited)
                    QVERIFY2(!Routes::pressesAField(atOnce.at(at)), qPrintable(Routes::script(atOnce).join(", ")));
            }
            bool waiting = false;
            for (int at = 0; at < route.size(); ++at) {
                QStringList const& gesture = route.at(at);
                if (gesture == QStringList{"click fd"} || gesture == QStringList{"click mb"}) {
                    int closing = at + 1;
                    while (closing < route.size() && !Routes::closesADialog(route.at(closing)))
                        ++closing;
                    QVERIFY2(closing < route.size() && closing - at <= 4, qPrintable(Routes::script(route).join(", ")));
                }
                if (gesture.first().startsWith(QLatin1String("click ")) && gesture.size() == 1) {
                    waiting = true;
                } else if (gesture.first() == QLatin1String("answer") || gesture.last() == QLatin1String("answer")) {
                    waiting = false;
                } else {
                    ++others;
                    madeWhileWaiting += waiting;
                }
            }
        }
        // Most gestures besides the requests are made while one waits.
        QVERIFY2(2 * madeWhileWaiting > others, qPrintable(QStringLiteral("%1 of %2").arg(madeWhileWaiting).arg(others)));
    }

    // Each seed's route ends at every pace as it does answered at once; a
    // difference prints the route shrunk, as a row of a routes table.
    void routeEndsAsAnsweredAtOnce_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 const seed : fixedSeeds)
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
    void routeEndsAsAnsweredAtOnce()
    {
        QFETCH(quint32, seed);
        QStringList found;
        for (Routes::Found const& one : Routes::check(world(), seed))
            found << one.report();
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }
};

// Routes the generated run found and shrunk on an earlier state of the
// client, and their neighbours, each played late and behind an earlier
// batch against the same route answered at once. A replay that turned for
// ever fails its row within seconds (KeyScript::HangWatch).
// The routes found, each played at its paces: one of `FoundRouteParts`
// parts of them, every fourth route from the `part`th, so that the parts run
// side by side and none comes near the test program's time limit on a
// loaded machine.
int const FoundRouteParts = 4;
void addFoundRoutes(int part)
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QStringList>("atOnce");
    QTest::addColumn<KeyScript::Pace>("pace");
    struct Found {
        char const* name;
        QStringList script;
        // A route that opens a dialog: the order a person answered at
        // once makes it in.
        QStringList atOnce = {};
        // The paces it is played at.
        QList<KeyScript::Pace> paces = {KeyScript::Pace::Late, KeyScript::Pace::BehindAnEarlierBatch};
    };
    QList<Found> routes{
        // A pop-up the person opens after typing never takes the keys.
        {"keys, then a menu bar title and its entry", {"click ed", "type 2", "menu Menu", "answer", "entry Go"}},
        {"keys, then a menu's mnemonic", {"click ce", "type 2", "mnemonic m", "answer", "key <Escape>"}},
        {"a key for a radio group, then a menu bar title and its entry",
         {"click rg", "type x", "menu Menu", "answer", "entry Go"}},
        {"a key and Tab, then a menu's mnemonic", {"click rg", "type x<Tab>", "mnemonic m", "answer", "key <Escape>"}},
        // The Edit's own case conversion is not held again behind the
        // person's capitals; a selection made before the grant holds.
        {"a capital typed into a shift-up Edit", {"click up", "type b<Shift+F>"}},
        {"a small letter, then a capital typed into a shift-up Edit", {"click up", "type xY"}},
        {"keys after a double click on a shift-up Edit", {"double-click up", "type xY"}},
        {"a capital typed over a double-clicked word", {"double-click ed", "type <Shift+F>", "click oc"}},
        {"a double click on a field not current", {"double-click ed"}},
        {"a drag over a field not current", {"drag ed"}},
        // Two capitals typed ahead into a TextEdit: its copies of the
        // Shift presses are not held again, and the replay ends.
        {"two capitals after a double click on a TextEdit", {"double-click te", "type <Shift+E><Shift+F>"}},
        // The Edit menu's Paste by its mnemonic, and the tool bar's
        // Cut, act where the gestures before them went.
        {"the Edit menu's Paste by its mnemonic after Tab", {"type <Tab>", "mnemonic e", "key p"}},
        {"the tool bar's Cut after a drag over a field not current", {"drag ed", "toolbar Cut", "wheel tm -1"}},
        {"the Edit menu's Paste by its mnemonic after a click into a field, then a file dialog",
         {"click ce", "mnemonic e", "key p", "click fd", "answer", "type q", "look", "key <Return>"}},
        // zel's own dialogs never take a program's input.
        {"a capital for a box, then zel's shortcut wizard",
         {"click oc", "type <Shift+F>", "click-button New...", "answer", "type 2", "look", "key <Escape>",
          "activate Routes window"}},
        // A window the answer opens while zel's dialog is open leaves
        // the dialog the keyboard, and a list or calendar the granted
        // press would open stays shut: the press that opened the dialog
        // closed it, answered at once.
        {"a new window's request, then zel's shortcut wizard",
         {"click nw", "click-button New...", "answer", "type 2", "look", "key <Escape>", "activate Routes window"}},
        {"a new window's request, then zel's About box",
         {"click nw", "click-button About...", "answer", "key <Escape>", "activate Routes window"}},
        // A held action key obeys the answer that makes it inactive.
        {"an action key pressed twice before the answer that makes it inactive",
         {"key <F6>", "key <F7>", "key <F7>", "toolbar Go"}},
        // An action clicked while the request whose answer makes it
        // inactive waits is never sent, whichever way it was made.
        {"a Button while the request that makes its action inactive waits", {"click off", "button Go"}},
        {"a tool bar item while the request that makes its action inactive waits", {"click off", "toolbar Go"}},
        {"an action key while the request that makes its action inactive waits", {"click off", "key <F6>"}},
        {"a key, then a Button while the request that makes its action inactive waits",
         {"click off", "type x", "button Go"}},
        // A press that opens a list or a calendar once granted: what the
        // person does next meets that pop-up (a press closes it), the
        // same field pressed again too.
        {"a list's press, then a Button", {"click cb", "button Go"}},
        {"a list's press, then a double click on another field", {"click cb", "double-click up"}},
        {"a list's press, then the same box again", {"click cb", "click cb"}},
        {"a list opened by a key, then a Button", {"click rg", "key <Tab>", "key <Space>", "button Go"}},
        {"a list's press, then a wheel turn and a context menu",
         {"click cb", "wheel sp -1", "right-click te", "answer", "key <Escape>"}},
        {"an editable box's arrow, then a Button", {"arrow ce", "button Go"}},
        {"a calendar's button, then a click on another field", {"arrow dt", "click ed"}},
        {"a calendar's button, then a tool bar item", {"arrow dt", "toolbar Go"}},
        {"a DateEdit asked for, then a wheel turn over a TimeEdit", {"click dt", "wheel tm -1"}},
        // The client's own Paste made while a field asked for waits acts
        // on that field once granted.
        {"a tool bar Paste after a click into a DateEdit", {"click dt", "toolbar Paste"}},
        {"a tool bar Paste after a click into an Edit", {"click ed", "toolbar Paste"}},
        {"a tool bar Paste after a click into an editable box", {"click ce", "toolbar Paste"}},
        // The Edit menu's Paste clicked in the open menu waits in the
        // same way as the tool bar's. (Behind an earlier batch the Tab
        // waits as a key, and the menu opens only after it, too late
        // for the entry's click.)
        {"the Edit menu's Paste after a click into an Edit", {"click aft", "menu Edit", "entry Paste"}},
        {"the Edit menu's Paste after a click into a DateEdit", {"click dt", "menu Edit", "entry Paste"}},
        {"the Edit menu's Paste after Tab", {"type <Tab>", "menu Edit", "entry Paste"}, {}, {KeyScript::Pace::Late}},
        // Its Cut is offered while the Tab's answer waits, and cuts the
        // text the runtime's focus selects in the field the Tab goes to.
        {"the Edit menu's Cut after Tab", {"type <Tab>", "menu Edit", "entry Cut"}, {}, {KeyScript::Pace::Late}},
        // Keys typed after a menu's entry go to the field (a menu that
        // closed gives the keyboard back to the window under it).
        {"a menu's entry, then a key into an editable box",
         {"click ce", "menu Menu", "answer", "entry Xyz", "type y"}},
        {"a menu's entry, then a key into an Edit", {"click ed", "menu Menu", "answer", "entry Xyz", "type y"}},
        // A wheel turn or a click on a SpinEdit keeps its caret.
        {"a wheel turn over a SpinEdit", {"wheel sp -1"}},
        {"a click on a SpinEdit", {"click sp"}},
        {"a double click on an editable ComboBox, then a click on a SpinEdit", {"double-click ce", "click sp"}},
        // A dialog an answer opens takes the keys typed for the request
        // it answers; a field clicked while that answer was awaited
        // takes its own keys once the dialog was answered.
        {"keys for a message box's request, then another field and keys",
         {"click mb", "type ab", "click aft", "type xy", "answer", "key <Return>"},
         {"click mb", "type ab", "answer", "key <Return>", "click aft", "type xy"}},
        {"a file dialog's request, then another field and keys",
         {"click fd", "click aft", "type xy", "answer", "type abc", "look", "key <Return>"},
         {"click fd", "answer", "type abc", "look", "key <Return>", "click aft", "type xy"}},
        {"a key for a file dialog's request, then another field",
         {"click fd", "type q", "click aft", "answer", "type abc", "look", "key <Return>"},
         {"click fd", "type q", "answer", "type abc", "look", "key <Return>", "click aft"}},
        {"a file dialog's request behind another, a key, then another field and keys",
         {"click ed", "click fd", "type q", "click aft", "type xy", "answer", "type abc", "look", "key <Return>"},
         {"click ed", "click fd", "type q", "answer", "type abc", "look", "key <Return>", "click aft", "type xy"}},
        // A field clicked and keys typed while a file dialog's request
        // waits are that field's, also when an answer came before that
        // request: nothing goes into the dialog, and the field's request
        // goes after the call's answer.
        {"an answer, a file dialog's request, then a field whose answer disables an action, and a capital",
         {"click dt", "answer", "click fd", "click off", "type <Shift+F>", "answer", "type w", "look", "key <Return>"},
         {"click dt", "answer", "click fd", "answer", "type w", "look", "key <Return>", "click off", "type <Shift+F>"}},
        {"a menu's entry, a file dialog's request, then a TimeEdit, keys with Tab, and another field",
         {"menu Menu", "answer", "entry Abc", "click fd", "click tm", "type x<Tab>y", "answer", "type zw", "look",
          "key <Return>", "click ce", "type <Return>z"},
         {"menu Menu", "answer", "entry Abc", "click fd", "answer", "type zw", "look", "key <Return>", "click tm",
          "type x<Tab>y", "click ce", "type <Return>z"}},
        // A key after a Tab typed ahead goes where the Tab led, before
        // a field clicked after it asks for the focus.
        {"a key after Tab, then a click on an Edit", {"click dt", "type <Tab>y", "click aft"}},
        {"a key after Tab, then a click on a CheckBox", {"click ed", "type <Tab>y", "click ck"}},
        // The client's own Cut and Paste made while the request of a
        // Tab or a click waits act, once it is answered, on the field
        // the runtime made current: an Edit, a TextEdit, an editable
        // ComboBox's line edit; a Cut after a Tab cuts the text the
        // runtime's focus selected there.
        {"the tool bar's Paste after Tab", {"type <Tab>", "toolbar Paste"}},
        {"the tool bar's Cut after Tab", {"type <Tab>", "toolbar Cut"}},
        {"the tool bar's Paste after a click into a TextEdit", {"click te", "toolbar Paste"}},
        {"the tool bar's Cut after a click into an editable ComboBox", {"click ce", "toolbar Cut"}},
        // A click on the field a Tab on its way goes to asks for
        // nothing once the Tab's answer made it current: it puts the
        // caret where it lay, as on a current field.
        {"a click on the field a Tab goes to", {"type <Tab>", "click ed"}},
        {"a click on the field a Tab goes to, then a key", {"type <Tab>", "click ed", "type x"}},
        {"a click on the field a Shift+Tab goes to", {"click aft", "answer", "key <Shift+Tab>", "click ed"}},
        {"a double click on the field a Tab goes to", {"type <Tab>", "double-click ed", "type x"}},
        // A middle click made while a Tab waits pastes into the field
        // the Tab went to without asking for it again, or asks for
        // another one after it.
        {"a middle click on the field a Tab goes to", {"type <Tab>", "middle-click ed"}},
        {"a middle click on another field after Tab", {"type <Tab>", "middle-click aft"}},
        {"a middle click on a TextEdit after Tab", {"type <Tab>", "middle-click te"}},
        // A press behind a held middle click asks for its field after
        // the one the middle click asks for.
        {"keys into an auto-next Edit, a middle click, keys, a drag",
         {"click short", "type a<Backspace>", "middle-click ce", "type 12", "key <Shift+Home>", "drag ed"}},
        {"keys, a middle click, a click into another field", {"click ed", "type x", "middle-click ce", "click aft"}},
        // What goes before the requests made later: composed text
        // replayed last hands its field's value in before them, and a
        // replayed Shift+Tab is answered before them.
        {"composed text after Shift+Tab, then a double click", {"key <Shift+Tab>", "compose \u00e9", "double-click aft"}},
        {"composed text after Shift+Tab, then a click", {"key <Shift+Tab>", "compose \u00e9", "click aft"}},
        {"a key after Shift+Tab, then a double click", {"key <Shift+Tab>", "type x", "double-click aft"}},
        // Found again by a later generated run on the earlier client: a
        // menu after a key, keys and Tab before zel's shortcut wizard, a
        // click for a second field, and a key, before a file dialog's
        // answer, the Edit menu's Paste and a Button while a request
        // waits, capitals into a shift-up Edit after Tab, a double click
        // after an action key, a wheel turn behind keys.
        {"seed 5011", {"click te", "type x", "menu Menu", "answer", "entry Abc"}},
        {"seed 5170", {"click ne", "type b", "click-button New...", "answer", "type 2", "look", "key <Escape>", "activate Routes window", "double-click ce"}},
        {"seed 5467", {"click ne", "key <Tab>", "click-button New...", "answer", "type 2", "look", "key <Escape>", "activate Routes window"}},
        {"seed 5211", {"key <Tab>", "key <Shift+Home>", "key <Tab>", "click-button New...", "answer", "type 2", "look", "key <Escape>", "activate Routes window", "click nw"}},
        {"seed 5067", {"click fd", "click up", "type d", "answer", "type c", "look", "key <Return>"},
         {"click fd", "answer", "type c", "look", "key <Return>", "click up", "type d"}},
        {"seed 5034", {"click fd", "click oc", "answer", "type w", "look", "key <Return>"},
         {"click fd", "answer", "type w", "look", "key <Return>", "click oc"}},
        {"seed 5892", {"click up", "mnemonic e", "key p", "type a"}},
        {"seed 5486", {"click ck", "click off", "button Go"}},
        {"seed 5442", {"middle-click ce", "type <Tab>y", "type a<Shift+E>b<Shift+F>"}},
        {"seed 5325", {"key <F6>", "double-click ce", "type z"}},
        {"seed 5335", {"key <Down>", "click te", "type d", "middle-click aft", "wheel sp -1", "button Go"}},
        {"seed 7147", {"click ed", "compose \u00e9", "drag ed"}},
        {"seed 7135", {"click oc", "click ce", "type b", "double-click ce"}},
        {"seed 7027", {"click fd", "double-click up", "answer", "type q", "look", "key <Return>"},
         {"click fd", "answer", "type q", "look", "key <Return>", "double-click up"}},
        {"seed 7133",
         {"click fd", "double-click te", "answer", "type abc", "look", "key <Return>", "click mb", "click te",
          "type a<Backspace>", "answer", "key <Return>", "click te"},
         {"click fd", "answer", "type abc", "look", "key <Return>", "double-click te", "click mb", "answer",
          "key <Return>", "click te", "type a<Backspace>", "click te"}},
        {"seed 7150", {"click mb", "double-click te", "answer", "key <Return>"},
         {"click mb", "answer", "key <Return>", "double-click te"}},
        {"a drag while a file dialog's request waits", {"click fd", "drag ed", "answer", "type q", "look", "key <Return>"},
         {"click fd", "answer", "type q", "look", "key <Return>", "drag ed"}},
        {"seed 7091", {"click off", "type 2", "key <Shift+Home>", "click off", "type z", "double-click te"}},
        {"seed 6306", {"click mb", "click cb", "answer", "key <Return>"}, {"click mb", "answer", "key <Return>", "click cb"}},
        {"seed 6306, as drawn", {"click cb", "answer", "click nw", "click mb", "click cb", "answer", "key <Return>"},
         {"click cb", "answer", "click nw", "click mb", "answer", "key <Return>", "click cb"}},
        // What the person did in the program before opening zel's own
        // About box or shortcut wizard goes on while it is open, in the
        // order made: keys after a Tab go where the Tab led before a
        // field clicked after them asks for the focus, and a gesture held
        // behind keys is played once the dialog, which blocks the
        // program's window, closed.
        {"keys after Tab, a click and Shift+Tab, then zel's About box",
         {"type <Tab>y", "click off", "key <Shift+Tab>", "click-button About...", "answer", "key <Escape>",
          "activate Routes window"}},
        {"keys after Tab and a click, then zel's shortcut wizard",
         {"type <Tab>y", "click off", "click-button New...", "answer", "type 12", "look", "key <Escape>",
          "activate Routes window"}},
        {"composed text after Tab and a click, then zel's About box",
         {"type <Tab>", "compose \u00e9", "click aft", "click-button About...", "answer", "key <Escape>",
          "activate Routes window"}},
        {"a wheel turn behind a key, then zel's About box",
         {"click ed", "type x", "wheel sp -1", "click-button About...", "answer", "key <Escape>",
          "activate Routes window"}},
        {"a Button behind a key, then zel's shortcut wizard",
         {"click ed", "type x", "button Go", "click-button New...", "answer", "type 12", "look", "key <Escape>",
          "activate Routes window"}},
        // A window the answer to a later request shows while the message
        // box an earlier answer opened is open leaves the box the
        // keyboard: the Return typed for the box closes it.
        {"a message box's request, then a new window's",
         {"click mb", "click nw", "answer", "key <Return>"},
         {"click mb", "answer", "key <Return>", "click nw"}},
        {"a message box's request, then a new window's and a key",
         {"click mb", "click nw", "type x", "answer", "key <Return>"},
         {"click mb", "answer", "key <Return>", "click nw", "type x"}},
    };
    // A field clicked again before its request went keeps that request's
    // place: the value of a box the answer before it granted goes first.
    routes.append({"a radio group, then a drag and a double click on an Edit",
                   {"click rg", "drag aft", "double-click aft"}});
    for (char const* field : {"aft", "te", "ce", "dt"}) {
        QString const click = QStringLiteral("click %1").arg(QLatin1String(field));
        routes.append({"a box, then another field clicked twice", {"click ck", click, click}});
    }
    // The field that a Tab on its way makes current hands in its caret
    // before the request of a field clicked meanwhile, whatever that
    // field's kind; a choice reported with OnChange is answered before
    // the request of a field clicked after its box.
    for (char const* field : {"ck", "oc", "rg", "cb", "cbo", "sp", "tm", "aft"})
        routes.append({"Tab, then a click", {"key <Tab>", QStringLiteral("click %1").arg(QLatin1String(field))}});
    // A click on the field a Tab on its way goes to, then on another
    // field, all before the answers: the first asks for nothing once the
    // Tab made its field current, and that field hands in the caret the
    // click left before the other field's request.
    for (char const* next : {"click aft", "click ck", "click cb", "click sp", "middle-click aft"})
        routes.append({"Tab, a click on the field it goes to, then another", {"type <Tab>", "click ed", QLatin1String(next)}});
    routes.append({"Tab, a click on the field it goes to, a key, then another field",
                   {"type <Tab>", "click ed", "type x", "click aft"}});
    routes.append({"Tab, a double click on the field it goes to, then another", {"type <Tab>", "double-click ed", "click aft"}});
    routes.append({"Shift+Tab, a click on the field it goes to, then another",
                   {"click aft", "answer", "key <Shift+Tab>", "click ed", "click aft"}});
    // A list or menu a replayed key opens meets what the person did after
    // that key, before the answer, as answered at once: a press closes it,
    // and asks for nothing where the platform eats such a press; keys after
    // it go to the field left current.
    for (QStringList const& after : QList<QStringList>{{"click ed"},
                                                       {"click ck"},
                                                       {"double-click ed"},
                                                       {"middle-click ed"},
                                                       {"right-click ed", "answer", "key <Escape>"},
                                                       {"click ed", "type x"},
                                                       {"click ed", "key <F7>", "key <F7>"}})
        routes.append({"a list a replayed Space opens, then", QStringList{"click rg", "key <Tab>", "key <Space>"} + after});
    routes.append({"a list a replayed Space opens after Shift+Tab, then a click",
                   {"click sp", "key <Shift+Tab>", "key <Space>", "click ed"}});
    routes.append({"a context menu a replayed key opens, then a click", {"click aft", "key <Shift+F10>", "click ed"}});
    for (char const* field : {"ck", "rg", "sp", "ed"})
        routes.append({"a click on a CheckBox with OnChange, then another",
                       {"click oc", QStringLiteral("click %1").arg(QLatin1String(field))}});
    for (char const* press : {"click cb", "click cbo", "arrow ce", "arrow dt"})
        routes.append({"a press that opens a pop-up once granted, then zel's About box",
                       {QLatin1String(press), "click-button About...", "answer", "key <Escape>", "activate Routes window"}});
    // Keys typed for a field clicked while a message box's request
    // waits go where they were typed once the box was answered, and
    // what they queue (a Tab, auto-next, an action key) goes before the
    // request of a field clicked right after the box closed.
    for (QStringList const& typed : QList<QStringList>{
             {"click tm", "type <Tab>y"}, {"click short", "type abcd"}, {"click aft", "key <F6>"}}) {
        routes.append({"keys for a field clicked before a message box's answer, then a click once it closed",
                       QStringList{"click mb"} + typed + QStringList{"answer", "key <Return>", "click ce"},
                       QStringList{"click mb", "answer", "key <Return>"} + typed + QStringList{"click ce"}});
    }
    // A click on a field made while the answer that opens a message box
    // is awaited acts once the box was answered, as the person clicked it
    // then answered at once: a press that opens a list or calendar once
    // granted (granted while the box is open), a choice still current.
    for (char const* press : {"click cb", "click cbo", "arrow ce"}) {
        routes.append({"a press that opens a pop-up once granted, made before a message box's answer",
                       {"click mb", QLatin1String(press), "answer", "key <Return>"},
                       {"click mb", "answer", "key <Return>", QLatin1String(press)}});
    }
    for (char const* choice : {"ck", "rg"}) {
        QString const click = QStringLiteral("click %1").arg(QLatin1String(choice));
        routes.append({"a choice still current clicked before a message box's answer",
                       {click, "answer", "click mb", click, "answer", "key <Return>"},
                       {click, "answer", "click mb", "answer", "key <Return>", click}});
    }
    // A value and caret the runtime got with an action, and set nothing
    // of its own for, are what it holds: the field hands them in once,
    // whether the person clicks another field before the answer or after
    // it.
    routes.append({"a paste, an action, then a click on another field", {"toolbar Paste", "toolbar Go", "click cb"}});
    // A field the runtime made current while a later request waits
    // hands in its caret; a value typed there then goes ahead of that
    // caret, as the field hands in both when it is left.
    routes.append({"Tab into a DateEdit, a key, then a click", {"click tm", "type <Tab>y", "click te"}});
    // A field pressed again before the answer to its request, while a
    // box's request waits before it: the press joins that request, and
    // what the box's click hands in goes before it.
    for (char const* box : {"ck", "oc"}) {
        for (char const* field : {"ed", "te", "ce"}) {
            for (char const* again : {"click", "double-click"}) {
                QString const name = QLatin1String(field);
                routes.append({"a field pressed again while a box's request waits",
                               {QStringLiteral("click ") + QLatin1String(box), QStringLiteral("click ") + name,
                                QStringLiteral("%1 %2").arg(QLatin1String(again), name)}});
            }
        }
    }
    // A field clicked or double-clicked again while the keys typed into
    // it wait: the press lands in the text the keys leave.
    for (char const* field : {"aft", "te", "ce"}) {
        QString const name = QLatin1String(field);
        routes.append({"a selection typed into a field asked for, then a click on it and a key",
                       {QStringLiteral("click ") + name, "type 2", "key <Shift+Home>", QStringLiteral("click ") + name,
                        "type z"}});
        routes.append({"keys into a field asked for, then a double click on it and a key",
                       {QStringLiteral("click ") + name, "type ab", QStringLiteral("double-click ") + name, "type z"}});
    }
    // A double click made behind keys and a held action (a tool bar item,
    // a Button) is made again whole, its second press too: the word it
    // selects is what the tool bar's Cut then cuts.
    for (char const* action : {"toolbar Go", "button Go"}) {
        for (char const* field : {"ed", "ce"}) {
            routes.append({"keys and an action, then a double click on another field and the tool bar's Cut",
                           {"click short", "type y", QLatin1String(action),
                            QStringLiteral("double-click ") + QLatin1String(field), "toolbar Cut"}});
        }
    }
    // A drag over the text of a field asked for, after keys typed into
    // it: the drag starts where it was pressed in the text the keys left.
    routes.append({"a key after Tab, then a drag over the field it goes to", {"type <Tab>y", "drag ed"}});
    routes.append({"composed text after Tab, then a drag over the field it goes to",
                   {"key <Tab>", "compose \u00e9", "drag ed"}});
    for (char const* field : {"ed", "up", "te", "ce"}) {
        for (char const* typed : {"type x", "compose \u00e9"}) {
            QString const name = QLatin1String(field);
            routes.append({"keys into a field asked for, then a drag over it",
                           {QStringLiteral("click ") + name, QString::fromUtf8(typed), QStringLiteral("drag ") + name}});
        }
    }
    // A Button or tool bar item pressed while a request waits, then zel's
    // own dialog opened before the answer: the press came first and acts,
    // as answered at once. A message box the answer opens was there before
    // it, and blocks it.
    for (char const* before : {"click te", "click ce"}) {
        for (char const* item : {"button Go", "toolbar Go"}) {
            routes.append({"a request, a Button or tool bar item, then zel's shortcut wizard",
                           {QLatin1String(before), QLatin1String(item), "click-button New...", "answer", "type 2", "look",
                            "key <Escape>", "activate Routes window"}});
            routes.append({"a request, a Button or tool bar item, then zel's About box",
                           {QLatin1String(before), QLatin1String(item), "click-button About...", "answer", "key <Escape>",
                            "activate Routes window"}});
        }
    }
    routes.append({"a message box's request, then a Button", {"click mb", "button Go", "answer", "key <Return>"}});
    // The field left for a click made while an action's answer waits
    // hands in its value anew once that answer left the runtime without it,
    // whichever way the action was made and whatever field is clicked.
    // (Behind an earlier batch the action and that click's request still
    // go as one batch, so those routes are played late only.)
    for (char const* action : {"button Go", "toolbar Go", "key <F6>"}) {
        for (char const* typed : {"type x", "compose \u00e9"}) {
            for (char const* click : {"click up", "click ck", "click te"})
                routes.append({"a value typed, an action, then a click on another field",
                               {QString::fromUtf8(typed), QLatin1String(action), QLatin1String(click)}, {},
                               {KeyScript::Pace::Late}});
        }
    }
    routes.append({"seed 7080", {"type z", "button Go", "click mb", "answer", "key <Return>"}, {}, {KeyScript::Pace::Late}});
    for (int at = part; at < routes.size(); at += FoundRouteParts) {
        Found const& route = routes.at(at);
        for (KeyScript::Pace const pace : route.paces) {
            QTest::newRow(qPrintable(QStringLiteral("%1 (%2), %3")
                                         .arg(QLatin1String(route.name), route.script.join(QLatin1String(", ")),
                                              QLatin1String(KeyScript::paceName(pace)))))
                << route.script << route.atOnce << pace;
        }
    }
}

class FoundRoutesPlay : public QObject {
    Q_OBJECT
protected:
    void play()
    {
        QFETCH(QStringList, script);
        QFETCH(QStringList, atOnce);
        QFETCH(KeyScript::Pace, pace);
        Routes::Verdict const verdict = Routes::judge(world(), script, atOnce, pace);
        QVERIFY2(verdict.kind == Routes::Verdict::Kind::Same, qPrintable(verdict.detail));
    }
};

class TestFieldRoutesFound : public FoundRoutesPlay {
    Q_OBJECT
private slots:
    void routeEndsAsAnsweredAtOnce_data() { addFoundRoutes(0); }
    void routeEndsAsAnsweredAtOnce() { play(); }
};

class TestFieldRoutesFoundSecondPart : public FoundRoutesPlay {
    Q_OBJECT
private slots:
    void routeEndsAsAnsweredAtOnce_data() { addFoundRoutes(1); }
    void routeEndsAsAnsweredAtOnce() { play(); }
};

class TestFieldRoutesFoundThirdPart : public FoundRoutesPlay {
    Q_OBJECT
private slots:
    void routeEndsAsAnsweredAtOnce_data() { addFoundRoutes(2); }
    void routeEndsAsAnsweredAtOnce() { play(); }
};

class TestFieldRoutesFoundFourthPart : public FoundRoutesPlay {
    Q_OBJECT
private slots:
    void routeEndsAsAnsweredAtOnce_data() { addFoundRoutes(3); }
    void routeEndsAsAnsweredAtOnce() { play(); }
};

// The rows of routes each played late and behind an earlier batch, for the
// classes below whose routes open no dialog.
void addRoutes(QList<QStringList> const& routes)
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QStringList>("atOnce");
    QTest::addColumn<KeyScript::Pace>("pace");
    for (QStringList const& route : routes) {
        for (KeyScript::Pace const pace : {KeyScript::Pace::Late, KeyScript::Pace::BehindAnEarlierBatch}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(route.join(QLatin1String(", ")),
                                                                 QLatin1String(KeyScript::paceName(pace)))))
                << route << QStringList() << pace;
        }
    }
}

// A box or radio group clicked twice before the answer to its first click's
// request (the second click on the field asked for last, on its own, after a
// key, behind another field's request, with a key after it): each click acts,
// the second once the first did, as two clicks on a field answered at once.
class TestChoiceClickedTwice : public FoundRoutesPlay {
    Q_OBJECT
private slots:
    void routeEndsAsAnsweredAtOnce_data()
    {
        QList<QStringList> routes;
        for (char const* choice : {"ck", "oc", "rg"}) {
            QString const click = QStringLiteral("click %1").arg(QLatin1String(choice));
            routes += QList<QStringList>{
                {click, click}, {"click short", click, click}, {click, "type x", click}, {click, click, "type b"}};
        }
        addRoutes(routes);
    }
    void routeEndsAsAnsweredAtOnce() { play(); }
};

// Keys typed for a field asked for, then a click on a field that takes the
// keyboard focus at the click (a SpinEdit, a TimeEdit), all before the
// answer: the keys go where they were typed (and where their Tab leads),
// those typed after the click into the field clicked.
class TestKeysBeforeAFocusTakingClick : public FoundRoutesPlay {
    Q_OBJECT
private slots:
    void routeEndsAsAnsweredAtOnce_data()
    {
        QList<QStringList> routes;
        for (QStringList const& typed :
             QList<QStringList>{{"click dt", "type x<Tab>y"}, {"click ed", "type x"}, {"click te", "type ab"}}) {
            routes.append(typed + QStringList{"click sp"});
            routes.append(typed + QStringList{"click sp", "type 7"});
        }
        routes.append({"click ed", "type x", "click tm"});
        addRoutes(routes);
    }
    void routeEndsAsAnsweredAtOnce() { play(); }
};

// Routes of fixed seeds played on the private display with a window
// manager, every gesture made as real X input (tests/view/realinput.h): the
// X server and openbox decide where keys, mnemonics, middle clicks, wheel
// turns and activations go, and pop-ups grab the pointer and the keyboard.
// Each row plays in a child process of its own display.
class TestFieldRoutesOnX : public QObject {
    Q_OBJECT
private slots:
    void routeEndsAsAnsweredAtOnce_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 const seed : xSeeds)
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
    void routeEndsAsAnsweredAtOnce()
    {
        REQUIRE_PROGRAMS(QStringLiteral("Xvfb"), QStringLiteral("openbox"), QStringLiteral("xdotool"));
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestFieldRoutesOnX")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        QFETCH(quint32, seed);
        QStringList found;
        QString unplayable;
        for (Routes::Found const& one : Routes::check(world(), seed, nullptr, &unplayable))
            found << one.report();
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
        QVERIFY2(unplayable.isEmpty(), qPrintable(unplayable));
    }

private:
    // Routes that end alike on the display: mnemonics, a middle click of
    // the primary selection, wheel turns, a context menu, a file dialog, a
    // message box and a new window taking the keyboard from the window
    // manager.
    QList<quint32> const xSeeds{1, 6, 7, 17};
};

// A choice field clicked, then another field clicked or dragged over, then
// the choice clicked again, all before the answers (and behind a field
// asked for before them): each click acts when its own request is granted,
// the runtime makes the other field current in between, and the focus ends
// on the choice (with OnChange, its value goes), as answered at once. The
// same for a choice still current when clicked again while the request of
// another field (one or two) or a Tab waits: the click acts after them.
// Each route played late and behind an earlier batch.
class TestChoiceClickedAgain : public QObject {
    Q_OBJECT
private slots:
    void routeEndsAsAnsweredAtOnce_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<KeyScript::Pace>("pace");
        QList<QStringList> routes;
        for (char const* choice : {"ck", "oc", "rg", "cb", "cbo"}) {
            QString const click = QStringLiteral("click %1").arg(QLatin1String(choice));
            for (QString const& between : {QStringLiteral("click ed"), QStringLiteral("drag ed")}) {
                routes.append({click, between, click});
                routes.append({"click short", click, between, click});
            }
        }
        // A list opened and closed on the way.
        routes.append({"click short", "click ck", "click cb", "key <Escape>", "click ck"});
        // Clicked again while it is still current ("hold": the runtime
        // answers at the pace again once it made the choice current).
        for (char const* choice : {"ck", "oc", "rg", "cb", "cbo"}) {
            QString const click = QStringLiteral("click %1").arg(QLatin1String(choice));
            for (QStringList const& between : QList<QStringList>{{"click ed"}, {"click ed", "click aft"}, {"key <Tab>"}})
                routes.append(QStringList{click, "answer", "hold"} + between + QStringList{click});
        }
        for (QStringList const& route : qAsConst(routes)) {
            for (KeyScript::Pace const pace : {KeyScript::Pace::Late, KeyScript::Pace::BehindAnEarlierBatch}) {
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(route.join(QLatin1String(", ")),
                                                                     QLatin1String(KeyScript::paceName(pace)))))
                    << route << pace;
            }
        }
    }
    void routeEndsAsAnsweredAtOnce()
    {
        QFETCH(QStringList, script);
        QFETCH(KeyScript::Pace, pace);
        Routes::Verdict const verdict = Routes::judge(world(), script, pace);
        QVERIFY2(verdict.kind == Routes::Verdict::Kind::Same, qPrintable(verdict.detail));
    }
};

// A wheel turn over a field that is not current, made while something
// waits, asks for that field in the order made (after the answer to a
// box's OnChange, before a field clicked next) and turns it once granted;
// one made while the answer opens a dialog meets that dialog, which blocks
// it. Up and down, over a spin, a time and a date field, each played late
// and behind an earlier batch.
class TestWheelTurnRoutes : public QObject {
    Q_OBJECT
private slots:
    void routeEndsAsAnsweredAtOnce_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<KeyScript::Pace>("pace");
        for (char const* wheel : {"wheel sp -1", "wheel sp 1", "wheel tm -1", "wheel tm 1", "wheel dt -1"}) {
            QString const turn = QLatin1String(wheel);
            QList<QPair<char const*, QStringList>> const routes{
                {"a box with OnChange, a key, a wheel turn, then a message box's request",
                 {"click oc", "type y", turn, "click mb", "answer", "key <Return>"}},
                {"a wheel turn, then a click on a CheckBox", {turn, "click ck", "answer"}},
                {"a wheel turn, a file dialog's request, a wheel turn",
                 {turn, "click fd", turn, "answer", "type c", "look", "key <Return>"}},
                {"a wheel turn, a message box's request, a wheel turn", {turn, "click mb", turn, "answer", "key <Return>"}},
            };
            for (auto const& route : routes) {
                for (KeyScript::Pace const pace : {KeyScript::Pace::Late, KeyScript::Pace::BehindAnEarlierBatch}) {
                    QTest::newRow(qPrintable(QStringLiteral("%1 (%2), %3")
                                                 .arg(QLatin1String(route.first), route.second.join(QLatin1String(", ")),
                                                      QLatin1String(KeyScript::paceName(pace)))))
                        << route.second << pace;
                }
            }
        }
    }
    void routeEndsAsAnsweredAtOnce()
    {
        QFETCH(QStringList, script);
        QFETCH(KeyScript::Pace, pace);
        Routes::Verdict const verdict = Routes::judge(world(), script, pace);
        QVERIFY2(verdict.kind == Routes::Verdict::Kind::Same, qPrintable(verdict.detail));
    }
};

// The generated run of scripts/routes.sh: the seeds ZEL_ROUTES_FIRST to
// ZEL_ROUTES_FIRST + ZEL_ROUTES_COUNT - 1, each difference appended to the
// report file ZEL_ROUTES_REPORT.
class TestFieldRoutesRun : public QObject {
    Q_OBJECT
private slots:
    void routes_data() { Routes::addRunSeeds(); }
    void routes()
    {
        QFETCH(quint32, seed);
        QString unplayable;
        QList<Routes::Found> const found = Routes::check(world(), seed, &m_known, &unplayable);
        Routes::reportRun(seed, found, unplayable);
    }
    void routesOnX() { Routes::runOnX(QStringLiteral("TestFieldRoutesRun")); }

private:
    QList<Routes::Shrunk> m_known;
};

ZEL_TEST(TestFieldRoutesEndToEnd);
ZEL_TEST(TestFieldRoutesFound);
ZEL_TEST(TestFieldRoutesFoundSecondPart);
ZEL_TEST(TestFieldRoutesFoundThirdPart);
ZEL_TEST(TestFieldRoutesFoundFourthPart);
ZEL_TEST(TestFieldRoutesOnX);
ZEL_TEST(TestChoiceClickedAgain);
ZEL_TEST(TestChoiceClickedTwice);
ZEL_TEST(TestKeysBeforeAFocusTakingClick);
ZEL_TEST(TestWheelTurnRoutes);
ZEL_TEST_CHILD(TestFieldRoutesRun);

} // namespace fieldroutesendtoend

#include "tst_fieldroutesendtoend.moc"
