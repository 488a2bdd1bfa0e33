#include "tests/common/testrunner.h"
#include "tests/view/tables/tablesworld.h"

#include <QTest>

#include <functional>

// Generated routes over tables and screen arrays (tablesworld.h): clicks,
// presses held across the answer, double clicks and keys on rows that are
// not current, while the runtime's grants move the page; played answered at
// once and late, the runtime must get the same records and the screen show
// the same (tests/view/routes.h).

namespace tableroutesendtoend {

// The seeds played in every run of the suite, for each way of showing rows.
QList<quint32> const fixedSeeds{1, 2, 3};

// The fixed seeds whose route meets a fault still open: each must still
// play, and what differs is printed with the fault's name, not failed on
// (some of these faults show in one order of events only, so that their
// route differs in most runs, not all); a route of the list that no longer
// differs says so, so that its entry goes once the fault is mended. None
// is open now.
struct OpenFault {
    int shown;
    quint32 seed;
    char const* fault;
};
QList<OpenFault> const openFaults{};

QString openFault(int shown, quint32 seed)
{
    for (OpenFault const& open : openFaults) {
        if (open.shown == shown && open.seed == seed)
            return QLatin1String(open.fault);
    }
    return QString();
}

// The columns of a routes table: the way of showing rows, the route and
// the pace it is played at.
void addRouteColumns()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<KeyScript::Pace>("pace");
}

// A row named after its way of showing rows, its route and its pace.
void addRouteRow(int shown, QStringList const& script, KeyScript::Pace pace)
{
    QTest::newRow(qPrintable(QStringLiteral("%1: %2, %3")
                                 .arg(QLatin1String(TablesWorld::name(shown)), script.join(QLatin1String(", ")),
                                      QLatin1String(KeyScript::paceName(pace)))))
        << shown << script << pace;
}

// Every way of showing rows, and those that take input.
QList<int> const everyWay{TablesWorld::InputTable, TablesWorld::FrozenInputTable, TablesWorld::DisplayTable,
                          TablesWorld::ArrayFields, TablesWorld::ArrayTable};
QList<int> const inputWays{TablesWorld::InputTable, TablesWorld::FrozenInputTable, TablesWorld::ArrayFields,
                           TablesWorld::ArrayTable};

// The rows of the routes `routesOf` gives for each of `ways`, each at its
// way's paces.
void addRoutesOfEachWay(QList<int> const& ways, std::function<QList<QStringList>(int shown)> const& routesOf)
{
    for (int const shown : ways) {
        for (QStringList const& script : routesOf(shown)) {
            for (KeyScript::Pace const pace : TablesWorld::world(shown).paces)
                addRouteRow(shown, script, pace);
        }
    }
}

bool ofTable(int shown) { return shown <= TablesWorld::DisplayTable; }

// The gesture target of a record: its cell in `column` of a table, its
// row of a screen array; and the rows as a whole.
QString cellOf(int shown, int record, char const* column)
{
    return ofTable(shown) ? QStringLiteral("t %1 %2").arg(record).arg(QLatin1String(column))
                          : QStringLiteral("m %1").arg(record);
}
QString rowsOf(int shown) { return ofTable(shown) ? QStringLiteral("t") : QStringLiteral("m"); }

// The row's route (columns "shown", "script", "pace") ends at its pace as
// it does answered at once.
void judgeRow()
{
    QFETCH(int, shown);
    QFETCH(QStringList, script);
    QFETCH(KeyScript::Pace, pace);
    Routes::Verdict const verdict = Routes::judge(TablesWorld::world(shown), script, pace);
    QVERIFY2(verdict.kind == Routes::Verdict::Kind::Same, qPrintable(verdict.detail));
}

class TestTableRoutesEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void init() { resetSettings(); }
    // Each seed's route ends at every pace as it does answered at once; a
    // difference prints the route shrunk, as a row of a routes table. The
    // route of a seed that meets an open fault must play; its difference is
    // printed, not shrunk.
    void routeEndsAsAnsweredAtOnce_data()
    {
        QTest::addColumn<int>("shown");
        QTest::addColumn<quint32>("seed");
        for (int shown = 0; shown < TablesWorld::Worlds; ++shown) {
            for (quint32 const seed : fixedSeeds)
                QTest::newRow(qPrintable(QStringLiteral("%1, seed %2").arg(QLatin1String(TablesWorld::name(shown))).arg(seed)))
                    << shown << seed;
        }
    }
    void routeEndsAsAnsweredAtOnce()
    {
        QFETCH(int, shown);
        QFETCH(quint32, seed);
        Routes::World const world = TablesWorld::world(shown);
        QString const open = openFault(shown, seed);
        QStringList found;
        if (open.isEmpty()) {
            for (Routes::Found const& one : Routes::check(world, seed)) {
                qWarning().noquote() << one.report();
                found << one.row();
            }
        } else {
            QStringList const steps = Routes::script(Routes::draw(world, seed));
            Routes::Outcome const reference = Routes::play(world, steps, KeyScript::Pace::AtOnce);
            QVERIFY2(reference.played && !reference.hung, qPrintable(reference.failure));
            bool differs = false;
            for (KeyScript::Pace const pace : world.paces) {
                Routes::Verdict const verdict = Routes::compare(reference, Routes::play(world, steps, pace));
                if (verdict.kind == Routes::Verdict::Kind::Differs) {
                    qWarning().noquote() << "open fault:" << open << "|" << Routes::line(QLatin1String(KeyScript::paceName(pace)), steps);
                    differs = true;
                }
            }
            if (!differs)
                qInfo().noquote() << "no longer differs, its fault may be mended:" << open;
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }
};

// Routes of the tables world for a click on a row whose grant moves the
// page, each of which differed on the code before a click followed its row
// of data, and for rows asked for while an earlier batch waits, which
// differed before each row request went on its own: answered late, each
// ends as it does answered at once (where the answer to a press comes
// while the button is down).
class TestTableRoutesFound : public QObject {
    Q_OBJECT
private slots:
    void init() { resetSettings(); }
    void routeEndsAsAnsweredAtOnce_data()
    {
        addRouteColumns();
        struct Found {
            int shown;
            char const* name;
            QStringList script;
            KeyScript::Pace pace = KeyScript::Pace::Late;
        };
        QList<Found> const routes{
            // The first grant moves the page one row: the first click acts
            // on its row, not lost.
            {TablesWorld::InputTable, "two clicks, the first grant moves the page",
             {"runtime scrolls 1", "click t 2 c1", "click t 3 c1"}},
            // Answered at once, the grant comes while the button is down
            // and moves the row two page rows up: the release completes
            // the click.
            {TablesWorld::InputTable, "a CheckBox pressed across a grant that moves the page",
             {"runtime scrolls 2", "press t 4 c1", "release"}},
            {TablesWorld::InputTable, "a RipBUTTON pressed across a grant that moves the page",
             {"runtime scrolls 2", "press t 4 c2", "release"}},
            {TablesWorld::FrozenInputTable, "a CheckBox of a frozen Table pressed across a grant that moves the page",
             {"runtime scrolls 2", "press t 4 c1", "release"}},
            // An action's answer moves the page away (the row leaves it)
            // and back while the click waits.
            {TablesWorld::InputTable, "a CheckBox clicked while the page goes away and back", {"key <F6>", "click t 2 c1"}},
            {TablesWorld::InputTable, "a RipBUTTON clicked while the page goes away and back", {"key <F6>", "click t 2 c2"}},
            // The table's menu goes with the Escape that closes it: the
            // key's release has no window left to go to.
            {TablesWorld::FrozenInputTable, "a cell's menu closed with Escape", {"right-click t 4 c1", "answer", "key <Escape>"}},
            // As the generated run drew and shrank them.
            {TablesWorld::InputTable, "seed 2040", {"click t 3 c1", "click t 2 c2", "runtime scrolls 1"}},
            {TablesWorld::FrozenInputTable, "seed 2041", {"runtime scrolls 1", "press t 5 c2", "release"}},
            // Found by the fields helper's run of the tables world on the
            // same earlier client: two clicks in a frozen Table behind a
            // grant that moves the page, a RipBUTTON pressed across it.
            {TablesWorld::FrozenInputTable, "seed 7036", {"runtime scrolls 1", "click t 3 c1", "click t 4 c0"}},
            {TablesWorld::InputTable, "seed 7260", {"runtime scrolls 1", "press t 5 c2", "release"}},
            // Found again by the generated run on the earlier client: the
            // first of two clicks when the first grant moves the page, a
            // press held across a grant that moves the page, and a click
            // while an action's answer moves the page away and back.
            {TablesWorld::InputTable, "seed 1010", {"click t 5 c2", "runtime scrolls 1", "click t 3 c1"}},
            {TablesWorld::FrozenInputTable, "seed 1241", {"click t 4 c2", "runtime scrolls 2", "click t 5 c1"}},
            {TablesWorld::InputTable, "seed 1215", {"press t 4 c1", "release", "runtime scrolls 1"}},
            {TablesWorld::InputTable, "seed 1280", {"key <F6>", "click t 2 c1"}},
            {TablesWorld::InputTable, "seed 1095", {"key <F6>", "click t 6 c2"}, KeyScript::Pace::BehindAnEarlierBatch},
            // Found again by a later generated run on the earlier client:
            // two clicks whose first grant moves the page, a CheckBox
            // pressed across a grant that moves a frozen Table, a click
            // while an action's answer moves the page away and back.
            {TablesWorld::InputTable, "seed 5070", {"click t 4 c2", "click t 4 c1", "runtime scrolls 1", "click t 6 c1"}},
            {TablesWorld::InputTable, "seed 5070, behind an earlier batch", {"click t 4 c2", "click t 4 c1", "runtime scrolls 1", "click t 6 c1"},
             KeyScript::Pace::BehindAnEarlierBatch},
            {TablesWorld::FrozenInputTable, "seed 5071", {"press t 2 c1", "release", "runtime scrolls 1"}},
            {TablesWorld::FrozenInputTable, "seed 5071, behind an earlier batch", {"press t 2 c1", "release", "runtime scrolls 1"},
             KeyScript::Pace::BehindAnEarlierBatch},
            {TablesWorld::FrozenInputTable, "seed 5086",
             {"key <F6>", "type 2", "click t 2 c1", "wheel t 1", "click t 6 c1", "runtime scrolls 1"}},
            // As the generated run drew and shrank them on the same client.
            {TablesWorld::FrozenInputTable, "seed 5176", {"click t 6 c1", "click t 6 c1"}},
            {TablesWorld::InputTable, "seed 5260", {"press t 6 c1", "release", "click t 6 c1"}},
            // Two rows asked for while an earlier batch waits: the runtime
            // gets both requests, in the order made.
            {TablesWorld::DisplayTable, "a double click, then a click on another row",
             {"double-click t 6 c0", "click t 5 c1"}, KeyScript::Pace::BehindAnEarlierBatch},
            {TablesWorld::DisplayTable, "two clicks on rows", {"click t 3 c0", "click t 5 c0"},
             KeyScript::Pace::BehindAnEarlierBatch},
            {TablesWorld::ArrayFields, "a double click, then a click on another row of a screen array",
             {"double-click m 6", "click m 5"}, KeyScript::Pace::BehindAnEarlierBatch},
            {TablesWorld::ArrayFields, "two clicks on rows of a screen array", {"click m 3", "click m 5"},
             KeyScript::Pace::BehindAnEarlierBatch},
            // A row clicked again while its request is on its way is asked
            // for once.
            {TablesWorld::InputTable, "a row clicked twice", {"click t 4 c0", "click t 4 c0"}},
            {TablesWorld::FrozenInputTable, "a row of a frozen Table clicked twice", {"click t 4 c0", "click t 4 c0"}},
            {TablesWorld::ArrayFields, "a row of a screen array clicked twice", {"click m 4", "click m 4"}},
            {TablesWorld::ArrayTable, "a row of a screen array as a table clicked twice", {"click m 4", "click m 4"}},
            // A row move typed before a click on a row moves from the row
            // current then, and the click's row ends current.
            {TablesWorld::DisplayTable, "Down, then a click on a row", {"key <Down>", "press t 5 c1", "release"},
             KeyScript::Pace::BehindAnEarlierBatch},
            {TablesWorld::InputTable, "Down, then a click on a CheckBox", {"key <Down>", "press t 5 c1", "release"},
             KeyScript::Pace::BehindAnEarlierBatch},
            {TablesWorld::FrozenInputTable, "Down, then a click on a CheckBox of a frozen Table",
             {"key <Down>", "press t 5 c1", "release"}, KeyScript::Pace::BehindAnEarlierBatch},
            // A double click behind a held wheel turn, one whose grant moves
            // the page, and the same cell clicked twice, before the answers:
            // the double click selects the word on its row, each click acts.
            {TablesWorld::InputTable, "seed 7060", {"click t 4 c2", "wheel t 1", "double-click t 2 c0"}},
            {TablesWorld::InputTable, "seed 7075", {"press t 6 c1", "release", "wheel t 1", "double-click t 6 c0"}},
            {TablesWorld::FrozenInputTable, "seed 7026", {"click t 3 c1", "double-click t 3 c0", "runtime scrolls 1"}},
            {TablesWorld::InputTable, "seed 7015",
             {"click t 2 c2", "press t 2 c2", "release", "click t 4 c0", "double-click t 4 c0"}},
            {TablesWorld::FrozenInputTable, "seed 7081", {"click t 6 c1", "click t 6 c1"}},
            // A press or click held behind a wheel turn lands on the record
            // pressed, wherever the turn's answer moved it.
            {TablesWorld::DisplayTable, "seed 7022", {"click t 3 c2", "wheel t -1", "press t 6 c1", "release"}},
            {TablesWorld::DisplayTable, "seed 7117", {"key <F6>", "wheel t -1", "press t 3 c0", "release"}},
            {TablesWorld::ArrayTable, "seed 7119", {"click m 2", "wheel m -1", "press m 6", "release"}},
            {TablesWorld::InputTable, "seed 7130", {"key <F6>", "wheel t -1", "click t 5 c1"}},
            {TablesWorld::FrozenInputTable, "seed 7021", {"click t 6 c2", "wheel t -1", "press t 3 c1", "release", "key <F6>"}},
        };
        for (Found const& route : routes)
            QTest::newRow(route.name) << route.shown << route.script << route.pace;
    }
    void routeEndsAsAnsweredAtOnce() { judgeRow(); }
};

// A cell or row gone on with before the answer to the press that asked for
// it: a double click whose first press waits behind a wheel turn, a double
// click on the row asked for while the grant moves the page, and the same
// cell clicked again. Answered at once the runtime grants the first press
// before the next comes, so the double click selects the word of the record
// clicked and every click acts on the cell once current. Every way of
// showing rows, both paces (a cell clicked twice on the input Tables).
class TestRowGoneOnWith : public QObject {
    Q_OBJECT
private slots:
    void init() { resetSettings(); }
    void routeEndsAsAnsweredAtOnce_data()
    {
        addRouteColumns();
        addRoutesOfEachWay(everyWay, [](int shown) {
            QString const rows = rowsOf(shown);
            QList<QStringList> scripts{
                {"click " + cellOf(shown, 4, "c1"), "wheel " + rows + " 1", "double-click " + cellOf(shown, 2, "c0")},
                {"click " + cellOf(shown, 4, "c1"), "wheel " + rows + " 1", "double-click " + cellOf(shown, 2, "c0"),
                 "type b"},
            };
            if (shown != TablesWorld::ArrayFields)
                scripts << QStringList{"runtime scrolls 1", "click " + cellOf(shown, 3, "c1"),
                                       "double-click " + cellOf(shown, 3, "c0")};
            if (ofTable(shown) && shown != TablesWorld::DisplayTable) {
                for (QString const column : {"c1", "c2"})
                    scripts << QStringList{"click t 6 " + column, "click t 6 " + column}
                            << QStringList{"runtime scrolls 1", "click t 6 " + column, "click t 6 " + column,
                                           "click t 3 c1"};
            }
            return scripts;
        });
    }
    void routeEndsAsAnsweredAtOnce() { judgeRow(); }
};

// A press or click on a row made behind a wheel turn that waits for the
// answer before it: the person pressed the record shown under the pointer,
// and the press is made again where that record shows once the turn moved
// the page (or is lost with it when the turn took it off the page), as the
// runtime gets it answered at once. Every way of showing rows, both paces,
// the turn waiting for a row's grant and for an action's answer.
class TestPressBehindWheel : public QObject {
    Q_OBJECT
private slots:
    void init() { resetSettings(); }
    void routeEndsAsAnsweredAtOnce_data()
    {
        addRouteColumns();
        addRoutesOfEachWay(everyWay, [](int shown) {
            QString const rows = rowsOf(shown);
            return QList<QStringList>{
                {"click " + cellOf(shown, 3, "c2"), "wheel " + rows + " -1", "press " + cellOf(shown, 6, "c1"),
                 "release"},
                {"key <F6>", "wheel " + rows + " -1", "click " + cellOf(shown, 5, "c1")},
                {"key <F6>", "wheel " + rows + " -1", "press " + cellOf(shown, 3, "c0"), "release"},
            };
        });
    }
    void routeEndsAsAnsweredAtOnce() { judgeRow(); }
};

// A row asked for while the request of another row of the same table or
// screen array waits (behind an earlier batch, or the first one's answer
// late): each request goes with its own caret in a batch of its own, the
// cell left hands in what it hands in answered at once (a table's cell no
// caret before a row of its own column, a screen array's row none), and
// what the first grant sets off (a button cell's click, a selection made
// on the row granted, keys typed into it) comes before the second request.
// Every input way of showing rows, both paces.
class TestTwoRowRequests : public QObject {
    Q_OBJECT
private slots:
    void init() { resetSettings(); }
    void routeEndsAsAnsweredAtOnce_data()
    {
        addRouteColumns();
        QList<QStringList> const onTables{
            // Two rows of one column: the column's caret for each.
            {"click t 3 c1", "click t 5 c1"},
            {"click t 3 c0", "type b", "click t 5 c0"},
            // The word double-clicked on the first row, then two more rows.
            {"double-click t 6 c0", "click t 3 c1", "type b", "click t 5 c1"},
            // A button cell whose click acts once granted, keys typed after.
            {"press t 5 c2", "release", "click t 3 c1", "type b", "click t 5 c1"},
        };
        QList<QStringList> const onArrays{
            {"click m 3", "type b", "click m 5"},
            {"double-click m 6", "click m 3", "type b", "click m 5"},
        };
        addRoutesOfEachWay(inputWays, [&](int shown) { return ofTable(shown) ? onTables : onArrays; });
    }
    void routeEndsAsAnsweredAtOnce() { judgeRow(); }
};

// A cell clicked a second time while the request of its first click
// waits: answered at once, the first click acted once the cell was granted
// and the second met the cell current, so a box ticks twice and a button
// cell acts twice. Each kind of cell of the tables, a click or a press
// released first, each pace.
class TestCellClickedTwice : public QObject {
    Q_OBJECT
private slots:
    void init() { resetSettings(); }
    void routeEndsAsAnsweredAtOnce_data()
    {
        addRouteColumns();
        for (int const shown : {TablesWorld::InputTable, TablesWorld::FrozenInputTable, TablesWorld::DisplayTable}) {
            QStringList const columns = shown == TablesWorld::DisplayTable ? QStringList{"c0"} : QStringList{"c0", "c1", "c2"};
            for (QString const& column : columns) {
                QString const cell = QStringLiteral("t 5 ") + column;
                for (QStringList const& first : {QStringList{"click " + cell}, QStringList{"press " + cell, "release"}}) {
                    for (KeyScript::Pace const pace : TablesWorld::world(shown).paces)
                        addRouteRow(shown, first + QStringList{"click " + cell}, pace);
                }
            }
        }
    }
    void routeEndsAsAnsweredAtOnce() { judgeRow(); }
};

// The entries of the ComboBoxes below.
QByteArray const ComboItems = "{Item 3100{{name \"a\"}{text \"Alpha\"}}{}}{Item 3101{{name \"b\"}{text \"Beta\"}}{}}";

// A ComboBox cell pressed on a row that is not current drops its list once
// the runtime granted the row; what the person does next before that
// answer (a click, a press, a double click on another row, a wheel turn)
// waits behind the list and meets it as answered at once: the press closes
// it and goes no further. An input Table of one ComboBox column, the rows
// pressed after the box above it, outside its list; a click or a press
// released first, each pace.
class TestComboCellPressed : public QObject {
    Q_OBJECT
private slots:
    void init() { resetSettings(); }
    void routeEndsAsAnsweredAtOnce_data()
    {
        addRouteColumns();
        QList<QStringList> const firsts{{"click t 6 c0"}, {"press t 6 c0", "release"}};
        QList<QStringList> const nexts{{"click t 2 c0"}, {"press t 3 c0", "release"}, {"double-click t 2 c0"},
                                       {"wheel t 1"}};
        for (QStringList const& first : firsts) {
            for (QStringList const& next : nexts) {
                for (KeyScript::Pace const pace : TablesWorld::world(TablesWorld::InputTable).paces)
                    addRouteRow(TablesWorld::InputTable, first + next, pace);
            }
        }
    }
    void routeEndsAsAnsweredAtOnce()
    {
        QFETCH(QStringList, script);
        QFETCH(KeyScript::Pace, pace);
        TableRuntime::Options options = TablesWorld::table("InputArray", false);
        options.columns = 1;
        options.decorations = {{0, "{ComboBox 3000{{width \"8\"}}{" + ComboItems + "}}"}};
        options.columnValues = {{0, QStringLiteral("a")}};
        Routes::World world = TablesWorld::world(TablesWorld::InputTable);
        world.programs = {TablesWorld::tableProgram(options)};
        Routes::Verdict const verdict = Routes::judge(world, script, pace);
        QVERIFY2(verdict.kind == Routes::Verdict::Kind::Same, qPrintable(verdict.detail));
    }
};

// The same for a screen array whose rows are ComboBoxes, shown as a table
// (its rows' cells) and as fields (a box per row).
class TestComboArrayRowPressed : public QObject {
    Q_OBJECT
private slots:
    void init() { resetSettings(); }
    void routeEndsAsAnsweredAtOnce_data()
    {
        QTest::addColumn<int>("stepY");
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<KeyScript::Pace>("pace");
        QList<QStringList> const scripts{{"click m 6", "click m 2"}, {"press m 6", "release", "click m 3"},
                                         {"click m 6", "double-click m 2"}};
        for (int const stepY : {1, 2}) {
            for (QStringList const& script : scripts) {
                for (KeyScript::Pace const pace : {KeyScript::Pace::Late, KeyScript::Pace::BehindAnEarlierBatch})
                    QTest::newRow(qPrintable(QStringLiteral("%1: %2, %3")
                                                 .arg(QLatin1String(stepY == 1 ? "as a table" : "as fields"),
                                                      script.join(QLatin1String(", ")),
                                                      QLatin1String(KeyScript::paceName(pace)))))
                        << stepY << script << pace;
            }
        }
    }
    void routeEndsAsAnsweredAtOnce()
    {
        QFETCH(int, stepY);
        QFETCH(QStringList, script);
        QFETCH(KeyScript::Pace, pace);
        Routes::World world = TablesWorld::world(stepY == 1 ? TablesWorld::ArrayTable : TablesWorld::ArrayFields);
        MatrixRuntime::Options options = TablesWorld::array(stepY);
        options.decoration = "{ComboBox 101{{width \"8\"}}{" + ComboItems + "}}";
        options.rowValue = QStringLiteral("a");
        world.programs = {TablesWorld::arrayProgram(options)};
        Routes::Verdict const verdict = Routes::judge(world, script, pace);
        QVERIFY2(verdict.kind == Routes::Verdict::Kind::Same, qPrintable(verdict.detail));
    }
};

// A wheel turn over a table or screen array while the row a click asked
// for waits: the row left handed in its value and caret with the request,
// so the turn sends nothing of it again (its caret would land on the row
// asked for) and the runtime gets what it gets answered at once. Every way
// of showing rows, a click and a press released, each pace; the turn goes
// up on the first page, where it moves nothing and only hands in, and down
// after a grant that moves the page, where it counts from the page the
// grant left.
class TestWheelAfterRowClick : public QObject {
    Q_OBJECT
private slots:
    void init() { resetSettings(); }
    void routeEndsAsAnsweredAtOnce_data()
    {
        addRouteColumns();
        addRoutesOfEachWay(everyWay, [](int shown) {
            QString const row = cellOf(shown, 3, "c0");
            QString const rows = rowsOf(shown);
            QList<QStringList> const clicks{{"click " + row}, {"press " + row, "release"}};
            QList<QStringList> scripts;
            for (QStringList const& click : clicks) {
                scripts << click + QStringList{"wheel " + rows + " 1"};
                scripts << QStringList{"runtime scrolls 1"} + click + QStringList{"wheel " + rows + " -1"};
            }
            return scripts;
        });
    }
    void routeEndsAsAnsweredAtOnce() { judgeRow(); }
};

// A wheel turn over the rows between keys typed into a row and a click on
// another row: the turn hands in the row it pages from (its value and
// caret), which answered at once goes before the click is made, so the row
// asked for next carries no caret of the row left. With and without an
// action key before the keys (whose answer moves the page away and back),
// every input way of showing rows, each pace.
class TestWheelBetweenRows : public QObject {
    Q_OBJECT
private slots:
    void init() { resetSettings(); }
    void routeEndsAsAnsweredAtOnce_data()
    {
        addRouteColumns();
        addRoutesOfEachWay(inputWays, [](int shown) {
            QStringList const click{"click " + cellOf(shown, 5, "c0")};
            QStringList const press{"press " + cellOf(shown, 5, "c0"), "release"};
            QStringList const after{"type b", "wheel " + rowsOf(shown) + " 1", "click " + cellOf(shown, 3, "c0")};
            return QList<QStringList>{click + after, click + QStringList{"key <F6>"} + after,
                                      press + QStringList{"key <F6>"} + after};
        });
    }
    void routeEndsAsAnsweredAtOnce() { judgeRow(); }
};

// Gestures made while the runtime's answer moves the page away and back in
// orders it sends while it still processes the batch (an action's answer,
// F6; a row's grant, "runtime scrolls away"): keys typed and a wheel turned
// meanwhile act once the answer came, on the page it left where it came
// back, a row move goes from the row the answer left current (after a
// wheel turn, from the row the turn's answer left current), and a row of
// a screen array clicked meanwhile is asked for after that answer and
// granted where it was clicked. Every way of showing rows.
class TestRowsAwayAndBack : public QObject {
    Q_OBJECT
private slots:
    void init() { resetSettings(); }
    void routeEndsAsAnsweredAtOnce_data()
    {
        addRouteColumns();
        addRoutesOfEachWay(everyWay, [](int shown) {
            QString const rows = rowsOf(shown);
            QList<QStringList> routes{
                {"key <F6>", "wheel " + rows + " -1"},
                {"key <F6>", "wheel " + rows + " 1"},
                {"key <F6>", "wheel " + rows + " -1", "runtime scrolls away", "key <Down>"},
                {"runtime scrolls away", "key <Down>"},
            };
            if (shown != TablesWorld::DisplayTable)
                routes << QStringList{"key <F6>", "type b"};
            if (!ofTable(shown))
                routes << QStringList{"click m 6", "runtime scrolls away", "click m 3"};
            return routes;
        });
    }
    void routeEndsAsAnsweredAtOnce() { judgeRow(); }
};

// The generated run of scripts/routes.sh over the tables world: the seeds
// ZEL_ROUTES_FIRST to ZEL_ROUTES_FIRST + ZEL_ROUTES_COUNT - 1, each played
// in the world the seed picks, each difference appended to the report file
// ZEL_ROUTES_REPORT.
class TestTableRoutesRun : public QObject {
    Q_OBJECT
private slots:
    void routes_data() { Routes::addRunSeeds(); }
    void routes()
    {
        QFETCH(quint32, seed);
        int const shown = int(seed % TablesWorld::Worlds);
        QString unplayable;
        QList<Routes::Found> const found = Routes::check(TablesWorld::world(shown), seed, &m_known[shown], &unplayable);
        // The world after the seed: "seed 7 (input Table) | ...".
        Routes::reportRun(seed, found, unplayable, QLatin1String(TablesWorld::name(shown)));
    }
    void routesOnX() { Routes::runOnX(QStringLiteral("TestTableRoutesRun")); }

private:
    QList<Routes::Shrunk> m_known[TablesWorld::Worlds];
};

ZEL_TEST(TestTableRoutesEndToEnd);
ZEL_TEST(TestTableRoutesFound);
ZEL_TEST(TestTwoRowRequests);
ZEL_TEST(TestRowGoneOnWith);
ZEL_TEST(TestPressBehindWheel);
ZEL_TEST(TestCellClickedTwice);
ZEL_TEST(TestComboCellPressed);
ZEL_TEST(TestComboArrayRowPressed);
ZEL_TEST(TestWheelAfterRowClick);
ZEL_TEST(TestRowsAwayAndBack);
ZEL_TEST(TestWheelBetweenRows);
ZEL_TEST_CHILD(TestTableRoutesRun);

} // namespace tableroutesendtoend

#include "tst_tableroutesendtoend.moc"
