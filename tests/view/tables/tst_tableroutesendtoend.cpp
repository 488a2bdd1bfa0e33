#include "tests/common/testrunner.h"
#include "tests/view/tables/tablesworld.h"

#include <QFile>
#include <QTest>

// Generated routes over tables and screen arrays (tablesworld.h): clicks,
// presses held across the answer, double clicks and keys on rows that are
// not current, while the runtime's grants move the page; played answered at
// once and late, the runtime must get the same records and the screen show
// the same (tests/view/routes.h).

namespace tableroutesendtoend {

// The seeds played in every run of the suite, for each way of showing rows.
QList<quint32> const fixedSeeds{1, 2, 3};

// The fixed seeds whose route meets a fault still open: each is expected
// to differ, for the reason given, until the fault is mended; a route that
// no longer differs then fails, so that its entry goes. The routes shrunk:
// - two waiting row requests: behind an earlier batch, {"press t 2 c2",
//   "release", "right-click t 4 c2", "answer", "key <Escape>"} asks for
//   row 4 only (on the input Table "go" is never sent), {"double-click m
//   6", "click m 5"} for row 5 only;
// - a wheel turn: {"press t 5 c1", "release", "wheel t -1"} answered late
//   leaves the box unticked and sends no value;
// - a key before a click: {"key <Down>", "double-click t 4 c0"} behind an
//   earlier batch ends on row 5, not 4;
// - a second click: {"press m 5", "release", "click m 5"} answered late
//   asks for row 5 twice;
// - a double click's selection: {"double-click t 6 c0", "click t 5 c2"}
//   answered late sends the word selected (cursor2 0), at once not;
// - away and back: {"click m 5", "click m 3", "runtime scrolls away"}
//   answered late sends the caret at the end of row 3 after its grant.
struct OpenFault {
    int shown;
    quint32 seed;
    char const* fault;
};
char const* const RequestsMerge = "two waiting row requests of one table or array go out as one";
char const* const WheelDropsClick = "a wheel turn after a click on a row not current drops the click";
char const* const KeyAfterClick = "a key typed before a click on a row acts after its grant";
char const* const RowAskedTwice = "a second click on a row whose request waits asks for it again";
char const* const DoubleClickSelection = "a double click's selection on a row not current depends on the answer's pace";
char const* const AwayAndBackCaret = "a click on an array row paged away and back loses its caret";
QList<OpenFault> const openFaults{
    {TablesWorld::InputTable, 2, DoubleClickSelection},
    {TablesWorld::InputTable, 3, WheelDropsClick},
    {TablesWorld::FrozenInputTable, 2, DoubleClickSelection},
    {TablesWorld::FrozenInputTable, 3, WheelDropsClick},
    {TablesWorld::DisplayTable, 2, RequestsMerge},
    {TablesWorld::DisplayTable, 3, KeyAfterClick},
    {TablesWorld::ArrayFields, 1, RowAskedTwice},
    {TablesWorld::ArrayFields, 2, AwayAndBackCaret},
    {TablesWorld::ArrayTable, 1, RowAskedTwice},
    {TablesWorld::ArrayTable, 2, RequestsMerge},
};

QString openFault(int shown, quint32 seed)
{
    for (OpenFault const& open : openFaults) {
        if (open.shown == shown && open.seed == seed)
            return QLatin1String(open.fault);
    }
    return QString();
}

class TestTableRoutesEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void init() { resetSettings(); }
    // Each seed's route ends at every pace as it does answered at once; a
    // difference prints the route shrunk, as a row of a routes table (a
    // route expected to differ is not shrunk).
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
            for (KeyScript::Pace const pace : world.paces) {
                Routes::Verdict const verdict = Routes::compare(reference, Routes::play(world, steps, pace));
                if (verdict.kind == Routes::Verdict::Kind::Differs)
                    found << Routes::line(QLatin1String(KeyScript::paceName(pace)), steps);
            }
            QEXPECT_FAIL("", qPrintable(open), Continue);
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }
};

// The generated run of scripts/routes.sh over the tables world: the seeds
// ZEL_ROUTES_FIRST to ZEL_ROUTES_FIRST + ZEL_ROUTES_COUNT - 1, each played
// in the world the seed picks, each difference appended to the report file
// ZEL_ROUTES_REPORT.
class TestTableRoutesRun : public QObject {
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
        int const shown = int(seed % TablesWorld::Worlds);
        QList<Routes::Found> const found = Routes::check(TablesWorld::world(shown), seed, &m_known[shown]);
        QFile report(qEnvironmentVariable("ZEL_ROUTES_REPORT"));
        QVERIFY2(report.open(QIODevice::Append | QIODevice::Text), qPrintable(report.fileName()));
        QTextStream out(&report);
        QStringList lines;
        for (Routes::Found const& one : found)
            lines << QLatin1String(TablesWorld::name(shown)) + QLatin1String(" | ") + one.report();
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
    QList<Routes::Route> m_known[TablesWorld::Worlds];
};

ZEL_TEST(TestTableRoutesEndToEnd);
ZEL_TEST_CHILD(TestTableRoutesRun);

} // namespace tableroutesendtoend

#include "tst_tableroutesendtoend.moc"
