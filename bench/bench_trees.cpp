// A scripted tree table through the protocol, offscreen, against a plain
// QTreeView over a QStandardItemModel in the same run.
//
// Paging: every top-level item expanded, 200 page changes down the tree.
// The runtime's answers (new offset, the children that came into the page
// and those that left it, the items' page rows, the Values) are made
// ahead; a page change is timed from handing its order to the session to
// the first paint of the view that shows the new first row. The peer holds
// what the client holds (the top-level items and the page's children under
// their parents, expanded), replaces the children and the page's texts per
// page and scrolls the new first row to its top, timed the same way.
// Two sizes: 1,000 top-level items of 9 children (10,000 rows) and of 1,000
// children (1,001,000 rows). Both hold the same top-level items, so the
// heap in use after the 200 changes (mallinfo2) should not depend on the
// tree's size (goal: within 1 MiB).
//
// Expanding: the first item of a collapsed tree of 1,000 items of 1,000
// children, expanded 50 times (and collapsed between, untimed) through the
// protocol, timed to the paint that shows its first child under it. The
// peer's model holds all 1,000 children of the item and expands it
// locally. Goal for both ratios: at most 1.5.

#include "bench/memorysession.h"
#include "bench/offscreenbench.h"
#include "controller/session/cfeaui.h"
#include "tests/support/treeruntime.h"
#include "view/tables/wtreeview.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QStandardItemModel>
#include <QTreeView>

#include <functional>

namespace {

int const kColumns = 2;
int const kPageChanges = 200;
int const kExpansions = 50;
int const kTimeoutMs = 20000;

QString configure(QString const& attributes, int id = TreeRuntime::TableId)
{
    return QStringLiteral("{ConfigureEvent 0{{idRef \"%1\"}%2}{}}").arg(id).arg(attributes);
}

// The text of the n-th line the view shows from its top.
QString lineOf(QTreeView const* view, int n)
{
    QModelIndex index = view->indexAt(QPoint(1, 1));
    for (int i = 0; i < n && index.isValid(); ++i)
        index = view->indexBelow(index);
    return index.isValid() ? index.data().toString() : QString();
}

WTreeView* sessionTree()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible())
            if (auto* view = top->findChild<WTreeView*>())
                return view;
    }
    return nullptr;
}

// Seconds until the watched view painted the expected line; -1 on time-out.
double timeChange(PaintSeen& paint, int line, QString const& text, std::function<void()> const& change)
{
    return timeUntilPainted(
        paint,
        [line, text](QAbstractItemView const* view) { return lineOf(static_cast<QTreeView const*>(view), line) == text; },
        change, kTimeoutMs);
}

// The peer's model: the top-level items with their texts, and the children
// the page shows under their parents.
class PeerTree {
public:
    explicit PeerTree(int topItems)
    {
        m_model.setColumnCount(kColumns);
        for (int t = 0; t < topItems; ++t) {
            QList<QStandardItem*> row;
            for (int c = 0; c < kColumns; ++c)
                row << new QStandardItem(QStringLiteral("t%1c%2").arg(t).arg(c));
            m_model.appendRow(row);
        }
    }
    QStandardItemModel* model() { return &m_model; }
    QStandardItem* top(int t) { return m_model.item(t); }
    // Replaces the children held with those of the page from offset, as the
    // runtime lists them, and returns the index of the page's first row.
    QModelIndex showPage(TreeRuntime const& tree, int offset, int rows, QTreeView* view)
    {
        for (int t : m_held)
            top(t)->removeRows(0, top(t)->rowCount());
        m_held.clear();
        QModelIndex first;
        for (int i = 0; i < rows; ++i) {
            int const row = offset + i;
            int const id = tree.idAt(row);
            if (id < 0)
                break;
            QStandardItem* item = nullptr;
            if (id >= TreeRuntime::childId(0, 0)) {
                int const t = (id - TreeRuntime::childId(0, 0)) / 1000;
                bool const firstChild = m_held.isEmpty() || m_held.last() != t;
                if (firstChild)
                    m_held << t;
                QList<QStandardItem*> cells;
                for (int c = 0; c < kColumns; ++c)
                    cells << new QStandardItem(tree.cellText(row, c));
                top(t)->appendRow(cells);
                item = cells.first();
                if (firstChild)
                    view->expand(top(t)->index());
            } else {
                item = top(id - TreeRuntime::topId(0));
            }
            if (!first.isValid())
                first = item->index();
        }
        if (first.isValid())
            view->scrollTo(first, QAbstractItemView::PositionAtTop);
        return first;
    }

private:
    QStandardItemModel m_model;
    QVector<int> m_held;
};

// A session showing the tree, its page size settled as the client asks.
struct TreeRun {
    TreeRuntime tree;
    QPointer<MemoryTransport> transport = new MemoryTransport;
    QPointer<CFEAui> session;
    WTreeView* view = nullptr;

    explicit TreeRun(TreeRuntime::Options const& options) : tree(options) {}
    ~TreeRun()
    {
        if (transport)
            transport->shut();
        runEventsUntil(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return session.isNull();
            },
            kTimeoutMs);
    }
    char const* start()
    {
        session = new CFEAui(transport);
        transport->deliver(kBenchHello);
        transport->deliver(tree.program());
        if (!runEventsUntil([&] { return (view = sessionTree()) != nullptr; }, kTimeoutMs))
            return "the tree did not show";
        for (int round = 0; round < 5; ++round) {
            runEventsUntil([] { return false; }, 300);
            int const fits = view->visiblePageSize();
            if (fits == tree.pageSize())
                break;
            deliver(tree.answer(
                configure(QStringLiteral("{pageSize \"%1\"}{bufferSize \"%2\"}").arg(fits).arg(fits + 1))));
        }
        if (tree.pageSize() < 2)
            return "the view shows no page";
        return nullptr;
    }
    void deliver(QByteArray const& order)
    {
        if (!order.isEmpty())
            transport->deliver(order);
    }
};

void BM_TreePageDownAgainstQTreeView(benchmark::State& state)
{
    TreeRuntime::Options options;
    options.topItems = 1000;
    options.children = int(state.range(0));
    options.columns = kColumns;
    for (int t = 0; t < options.topItems; ++t)
        options.expanded.insert(t);
    double heapAfter = 0, heapGrowth = 0;
    QVector<double> zelTimes, qtTimes;
    int pageSize = 0, rows = 0;
    for (auto _ : state) {
        TreeRun run(options);
        if (char const* error = run.start()) {
            state.SkipWithError(error);
            return;
        }
        pageSize = run.tree.pageSize();
        rows = run.tree.size();
        QVector<QByteArray> answers;
        QVector<QString> firsts;
        for (int page = 1; page <= kPageChanges; ++page) {
            answers << run.tree.answer(configure(QStringLiteral("{offset \"%1\"}").arg(page * pageSize)));
            firsts << run.tree.cellText(page * pageSize, 0);
        }

        PeerTree peerModel(options.topItems);
        QTreeView peer;
        peer.setUniformRowHeights(true);
        peer.setModel(peerModel.model());
        peer.resize(run.view->size());
        peer.show();
        peerModel.showPage(run.tree, 0, pageSize + 1, &peer);
        runEventsUntil([] { return false; }, 300);

        PaintSeen zelPaint(run.view);
        PaintSeen qtPaint(&peer);
        double const heapBefore = heapMiB();
        for (int page = 1; page <= kPageChanges; ++page) {
            QString const& first = firsts.at(page - 1);
            double const zel = timeChange(zelPaint, 0, first, [&] { run.deliver(answers.at(page - 1)); });
            double const qt = timeChange(qtPaint, 0, first, [&] {
                peerModel.showPage(run.tree, page * pageSize, pageSize + 1, &peer);
            });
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
    }
    reportAgainstQt(state, "page", zelTimes, qtTimes);
    state.counters["page_zel_p90_ms"] = OffscreenBench::percentile(zelTimes, 90) * 1000;
    state.counters["page_qt_p90_ms"] = OffscreenBench::percentile(qtTimes, 90) * 1000;
    state.counters["heap_after_MiB"] = heapAfter;
    state.counters["heap_growth_MiB"] = heapGrowth;
    state.counters["page_rows"] = pageSize;
    state.counters["tree_rows"] = rows;
}

void BM_TreeExpandAgainstQTreeView(benchmark::State& state)
{
    TreeRuntime::Options options;
    options.topItems = 1000;
    options.children = 1000;
    options.columns = kColumns;
    QVector<double> zelTimes, qtTimes;
    for (auto _ : state) {
        TreeRun run(options);
        if (char const* error = run.start()) {
            state.SkipWithError(error);
            return;
        }
        QString const firstChild = QStringLiteral("t0.0c0");
        QString const secondTop = QStringLiteral("t1c0");
        QVector<QByteArray> expands, collapses;
        for (int i = 0; i < kExpansions; ++i) {
            expands << run.tree.answer(configure(QStringLiteral("{expanded \"1\"}"), TreeRuntime::topId(0)));
            collapses << run.tree.answer(configure(QStringLiteral("{expanded \"0\"}"), TreeRuntime::topId(0)));
        }

        PeerTree peerModel(options.topItems);
        QList<QList<QStandardItem*>> children;
        for (int k = 0; k < options.children; ++k) {
            QList<QStandardItem*> cells;
            for (int c = 0; c < kColumns; ++c)
                cells << new QStandardItem(QStringLiteral("t0.%1c%2").arg(k).arg(c));
            peerModel.top(0)->appendRow(cells);
        }
        QTreeView peer;
        peer.setUniformRowHeights(true);
        peer.setModel(peerModel.model());
        peer.resize(run.view->size());
        peer.show();
        runEventsUntil([] { return false; }, 300);

        PaintSeen zelPaint(run.view);
        PaintSeen qtPaint(&peer);
        QModelIndex const item = peerModel.top(0)->index();
        for (int i = 0; i < kExpansions; ++i) {
            double const zel = timeChange(zelPaint, 1, firstChild, [&] { run.deliver(expands.at(i)); });
            double const qt = timeChange(qtPaint, 1, firstChild, [&] { peer.expand(item); });
            bool const back = timeChange(zelPaint, 1, secondTop, [&] { run.deliver(collapses.at(i)); }) >= 0
                && timeChange(qtPaint, 1, secondTop, [&] { peer.collapse(item); }) >= 0;
            if (zel < 0 || qt < 0 || !back) {
                state.SkipWithError("an expansion was not painted");
                return;
            }
            zelTimes << zel;
            qtTimes << qt;
        }
        state.SetIterationTime(OffscreenBench::median(zelTimes));
        peer.hide();
    }
    reportAgainstQt(state, "expand", zelTimes, qtTimes);
    state.counters["expand_zel_p90_ms"] = OffscreenBench::percentile(zelTimes, 90) * 1000;
    state.counters["expand_qt_p90_ms"] = OffscreenBench::percentile(qtTimes, 90) * 1000;
}

BENCHMARK(BM_TreePageDownAgainstQTreeView)
    ->Arg(9)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK(BM_TreeExpandAgainstQTreeView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    return runBenchmarks(argc, argv, "offscreen");
}
