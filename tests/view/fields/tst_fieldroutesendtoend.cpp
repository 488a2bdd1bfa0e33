#include "tests/common/testrunner.h"
#include "tests/support/modalanswer.h"
#include "tests/view/keyscript.h"
#include "tests/view/routes.h"

#include <QClipboard>
#include <QFile>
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
    "{{TextEdit 48{{width \"20\"}{height \"3\"}{gridHeight \"3\"}{posY \"13\"}}{}}}}"
    "{FormField 49{{colName \"cbo\"}{active \"1\"}{dialogType \"Input\"}{value \"a\"}}"
    "{{ComboBox 50{{width \"12\"}{posY \"16\"}}{"
    "{Item 107{{name \"a\"}{text \"Apple\"}}{}}{Item 108{{name \"b\"}{text \"Banana\"}}{}}}}}}"
    "{Button 51{{name \"go\"}{text \"Go\"}{posY \"17\"}}{}}"
    "}}}}"
    "{Dialog 90{{active \"1\"}}{{Action 91{{name \"abc\"}{active \"1\"}}{}}{Action 92{{name \"xyz\"}{active \"1\"}}{}}"
    "{Action 93{{name \"go\"}{active \"1\"}{acceleratorName \"F6\"}}{}}"
    "{DialogInfo 94{{dialogType \"Input\"}}{"
    "{FieldInfo 95{{nodeIdRef \"29\"}}{{DialogEvent 96{{dialogEventType \"OnChange\"}}{}}}}"
    "{FieldInfo 97{{nodeIdRef \"49\"}}{{DialogEvent 98{{dialogEventType \"OnChange\"}}{}}}}}}}}"
    "}}}}}\n";

QList<int> const tabOrder{21, 23, 25, 27, 29, 31, 33, 35, 37, 39, 41, 43, 45, 47, 49};

Routes::World world()
{
    using Kind = Routes::Gesture::Kind;
    Routes::World world;
    world.programs = {{program, QStringLiteral("Routes window"), tabOrder, 21, {}}};
    world.pools = {
        {"field", {"ed", "aft", "ck", "oc", "rg", "cb", "cbo", "ce", "sp", "tm", "dt", "short", "up", "te"}},
        {"text", {"ab", "xY", "a<Shift+E>b<Shift+F>", "12", "abcd", "a<Backspace>", "x<Tab>y", "<Return>z"}},
        {"key", {"<Tab>", "<Return>", "<Escape>", "<F6>", "<Shift+Home>", "<Down>", "<Space>", "<Shift+Tab>"}},
        {"textfield", {"ed", "aft", "up", "te", "ce"}},
        {"wheelfield", {"sp", "tm", "dt", "cb"}},
        {"choice", {"ck", "oc", "rg", "cb", "cbo"}},
        {"entry", {"Abc", "Xyz", "Go"}},
        {"tool", {"Cut", "Paste", "Go"}},
    };
    world.vocabulary = {
        {{"click {field}"}, 6, Kind::Request},
        {{"click {choice}"}, 1, Kind::Follow},
        {{"type {text}"}, 8, Kind::Follow},
        {{"key {key}"}, 3, Kind::Follow},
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
        {{"answer"}, 4, Kind::Answer},
    };
    // The same clipboard and selection at the start of each play.
    world.beside = [] {
        QGuiApplication::clipboard()->setText(QStringLiteral("XY"), QClipboard::Clipboard);
        QGuiApplication::clipboard()->setText(QStringLiteral("PRIM"), QClipboard::Selection);
        return std::make_shared<UserAnswers>();
    };
    return world;
}

// The seeds played in every run of the suite.
QList<quint32> const fixedSeeds{1, 2, 3, 4, 5, 8};

class TestFieldRoutesEndToEnd : public QObject {
    Q_OBJECT
private slots:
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

// The generated run of scripts/routes.sh: the seeds ZEL_ROUTES_FIRST to
// ZEL_ROUTES_FIRST + ZEL_ROUTES_COUNT - 1, each difference appended to the
// report file ZEL_ROUTES_REPORT.
class TestFieldRoutesRun : public QObject {
    Q_OBJECT
private slots:
    void routes_data()
    {
        QTest::addColumn<quint32>("seed");
        quint32 const first = qEnvironmentVariableIntValue("ZEL_ROUTES_FIRST");
        int const count = qEnvironmentVariableIntValue("ZEL_ROUTES_COUNT");
        for (int i = 0; i < count; ++i)
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(first + quint32(i)))) << first + quint32(i);
    }
    void routes()
    {
        QFETCH(quint32, seed);
        QList<Routes::Found> const found = Routes::check(world(), seed, &m_known);
        QFile report(qEnvironmentVariable("ZEL_ROUTES_REPORT"));
        QVERIFY2(report.open(QIODevice::Append | QIODevice::Text), qPrintable(report.fileName()));
        QTextStream out(&report);
        QStringList lines;
        for (Routes::Found const& one : found)
            lines << one.report();
        out << QStringLiteral("route %1 | %2\n").arg(seed).arg(found.isEmpty() ? QStringLiteral("same") : QStringLiteral("differs"));
        for (QString const& line : lines)
            out << line << '\n';
        out.flush();
        // A session a hang left behind would spoil every route after it:
        // the run goes on in a new process from the next seed.
        if (!CFEAui::getSessions().isEmpty()) {
            out << QStringLiteral("tainted %1\n").arg(seed);
            out.flush();
            report.close();
            std::_Exit(3);
        }
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join(QLatin1Char('\n'))));
    }

private:
    QList<Routes::Route> m_known;
};

ZEL_TEST(TestFieldRoutesEndToEnd);
ZEL_TEST_CHILD(TestFieldRoutesRun);

} // namespace fieldroutesendtoend

#include "tst_fieldroutesendtoend.moc"
