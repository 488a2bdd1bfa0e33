// Paging down a scripted table of 20 columns through the protocol, offscreen,
// against a plain QTableView in the same run. The runtime's answers (the
// table's new offset and the Value updates of the buffered rows) are made
// ahead; a page change is timed from handing its order to the session to
// the first paint of the view that shows the new first row. The peer is a
// QTableView of the same size over a QAbstractTableModel of the same
// visible rows, reset with the next page, timed the same way.
// Each size (10,000, 100,000 and 1,000,000 rows) runs 200 page changes and
// reports the median time per page change of both, their ratio (goal: at
// most 1.5) and the heap in use after the 200 changes (mallinfo2), which
// should not depend on the table's size (goal: within 1 MiB).

#include "bench/memorysession.h"
#include "bench/offscreenbench.h"
#include "controller/session/cfeaui.h"
#include "tests/support/tableruntime.h"
#include "view/tables/wfrozentableview.h"
#include "view/tables/wtableview.h"

#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTableView>


namespace {

int const kColumns = 20;
int const kPageChanges = 200;
int const kTimeoutMs = 20000;

QString configure(QString const& attributes)
{
    return QStringLiteral("{ConfigureEvent 0{{idRef \"%1\"}%2}{}}").arg(TableRuntime::TableId).arg(attributes);
}

// The peer's model: the visible rows of one page, replaced whole.
class PageModel : public QAbstractTableModel {
public:
    explicit PageModel(int rows) : m_rows(rows) { fill(0); }
    int rowCount(QModelIndex const& parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(QModelIndex const& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : kColumns;
    }
    QVariant data(QModelIndex const& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return QVariant();
        return m_cells.at(index.row() * kColumns + index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role == Qt::DisplayRole && orientation == Qt::Horizontal)
            return QStringLiteral("C%1").arg(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    void setPage(int offset)
    {
        beginResetModel();
        fill(offset);
        endResetModel();
    }

private:
    void fill(int offset)
    {
        m_cells.clear();
        m_cells.reserve(m_rows * kColumns);
        for (int row = 0; row < m_rows; ++row)
            for (int column = 0; column < kColumns; ++column)
                m_cells << TableRuntime::cellText(offset + row, column);
    }

    int m_rows;
    QVector<QString> m_cells;
};

WTableView* sessionTable()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible())
            if (auto* view = top->findChild<WTableView*>())
                return view;
    }
    return nullptr;
}

// Seconds until the watched view painted its new first row; -1 on time-out.
template <typename Change>
double timePageChange(PaintSeen& paint, QString const& firstCell, Change change)
{
    return timeUntilPainted(
        paint, [firstCell](QAbstractItemView const* view) { return view->model()->index(0, 0).data().toString() == firstCell; },
        change, kTimeoutMs);
}

// Pages down the plain table, or the same table with one column frozen at
// each side, whose left part is then the view watched for the new row.
void pageDownAgainstQTableView(benchmark::State& state, bool frozen)
{
    int const rows = int(state.range(0));
    double heapAfter = 0, heapGrowth = 0;
    QVector<double> zelTimes, qtTimes;
    int pageSize = 0;
    for (auto _ : state) {
        TableRuntime::Options options;
        options.rows = rows;
        options.columns = kColumns;
        if (frozen)
            options.styles = TableRuntime::style(
                "Table", {{"tableType", "frozenTable"}, {"leftFrozenColumns", "1"}, {"rightFrozenColumns", "1"}});
        TableRuntime table(options);
        QPointer<MemoryTransport> transport = new MemoryTransport;
        QPointer<CFEAui> session = new CFEAui(transport);
        transport->deliver(kBenchHello);
        transport->deliver(table.program());
        WTableView* view = nullptr;
        if (!runEventsUntil([&] { return (view = sessionTable()) != nullptr; }, kTimeoutMs)) {
            state.SkipWithError("the table did not show");
            return;
        }
        // The page that fits, as the client asks for it until the view settles.
        for (int round = 0; round < 5; ++round) {
            runEventsUntil([] { return false; }, 300);
            int const fits = view->visiblePageSize();
            if (fits == table.pageSize())
                break;
            transport->deliver(table.answer(configure(
                QStringLiteral("{pageSize \"%1\"}{bufferSize \"%2\"}").arg(fits).arg(fits + 1))));
        }
        pageSize = table.pageSize();
        if (pageSize < 2) {
            state.SkipWithError("the view shows no page");
            return;
        }
        QVector<QByteArray> answers;
        for (int page = 1; page <= kPageChanges; ++page)
            answers << table.answer(configure(QStringLiteral("{offset \"%1\"}").arg(page * pageSize)));

        PageModel model(pageSize + 1);
        QTableView peer;
        peer.setModel(&model);
        peer.resize(view->size());
        peer.show();
        runEventsUntil([] { return false; }, 300);

        QAbstractItemView* watched = view;
        if (frozen) {
            auto* const parts = qobject_cast<WFrozenTableView*>(view);
            watched = parts ? parts->getPart(WFrozenTableView::Left) : nullptr;
            if (!watched) {
                state.SkipWithError("the table has no frozen columns");
                return;
            }
        }
        PaintSeen zelPaint(watched);
        PaintSeen qtPaint(&peer);
        double const heapBefore = heapMiB();
        for (int page = 1; page <= kPageChanges; ++page) {
            QString const first = TableRuntime::cellText(page * pageSize, 0);
            double const zel = timePageChange(zelPaint, first, [&] { transport->deliver(answers.at(page - 1)); });
            double const qt = timePageChange(qtPaint, first, [&] { model.setPage(page * pageSize); });
            if (zel < 0 || qt < 0) {
                state.SkipWithError("a page change was not painted");
                return;
            }
            zelTimes << zel;
            qtTimes << qt;
        }
        heapAfter = heapMiB();
        heapGrowth = heapAfter - heapBefore;
        state.SetIterationTime(OffscreenBench::median(zelTimes));
        peer.hide();
        if (transport)
            transport->shut();
        runEventsUntil(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return session.isNull();
            },
            kTimeoutMs);
    }
    reportAgainstQt(state, "page", zelTimes, qtTimes);
    state.counters["page_zel_p90_ms"] = OffscreenBench::percentile(zelTimes, 90) * 1000;
    state.counters["page_qt_p90_ms"] = OffscreenBench::percentile(qtTimes, 90) * 1000;
    state.counters["heap_after_MiB"] = heapAfter;
    state.counters["heap_growth_MiB"] = heapGrowth;
    state.counters["page_rows"] = pageSize;
}

void BM_PageDownAgainstQTableView(benchmark::State& state)
{
    pageDownAgainstQTableView(state, false);
}

void BM_FrozenPageDownAgainstQTableView(benchmark::State& state)
{
    pageDownAgainstQTableView(state, true);
}

BENCHMARK(BM_PageDownAgainstQTableView)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK(BM_FrozenPageDownAgainstQTableView)
    ->Arg(10000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    return runBenchmarks(argc, argv, "offscreen");
}
