// The monitor window with 1,000 shortcuts (500 direct with a dozen terminal
// settings each, 300 HTTP, 200 local), from construction to the first paint
// of its shortcuts table, then a sort by Type until the table has painted
// again. Peer, in the same run and the same process: the same Designer form
// built by QUiLoader over a QStandardItemModel of those rows behind a
// QSortFilterProxyModel, fitted, shown, painted and sorted the same way.
// Also timed: the shortcuts' load from config.xml.
#include <benchmark/benchmark.h>

#include "bench/benchonce.h"
#include "bench/offscreenbench.h"
#include "exe-monitor/config/configurationmanager.h"
#include "exe-monitor/config/settingsmanager.h"
#include "exe-monitor/config/shortcut.h"
#include "exe-monitor/foundation/branding.h"
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/monitor/shortcutsmodel.h"
#include "exe-monitor/window/zel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QUiLoader>

#include <optional>

namespace {

const int kTimeoutMs = 60000;

Monitor::ShortcutsModel* model()
{
    return Monitor::getInstance()->getShortcutsModel();
}

void writeConfiguration(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vnr version=\"2\">\n");
    static const char* const keys[] = {"BellOverload", "CloseOnExit", "Colour0",     "Colour1",
                                       "FontHeight",   "LineCodePage", "LinuxFunctionKeys", "ScrollbackLines",
                                       "TermHeight",   "TermWidth",   "WarnOnClose", "WinTitle"};
    for (int i = 0; i < 500; ++i) {
        file.write(QStringLiteral("  <Shortcut name=\"Direct %1\" type=\"direct\" hostName=\"host%1.example\" "
                                  "protocol=\"3\" userName=\"user%1\">\n    <TerminalSettings>\n")
                       .arg(i, 3, 10, QLatin1Char('0'))
                       .toUtf8());
        for (const char* key : keys)
            file.write(QStringLiteral("      <TerminalSetting key=\"%1\" value=\"%2\"/>\n")
                           .arg(QLatin1String(key))
                           .arg(i % 7 + 1)
                           .toUtf8());
        file.write("    </TerminalSettings>\n  </Shortcut>\n");
    }
    for (int i = 0; i < 300; ++i)
        file.write(QStringLiteral("  <Shortcut name=\"Web %1\" type=\"http\" url=\"https://apps.example/ua/r/app%1\" "
                                  "proxyType=\"monitor\" certificate=\"disabled\"/>\n")
                       .arg(i, 3, 10, QLatin1Char('0'))
                       .toUtf8());
    for (int i = 0; i < 200; ++i)
        file.write(QStringLiteral("  <Shortcut name=\"Tool %1\" type=\"local\" executable=\"/opt/tool%1/bin/tool\"/>\n")
                       .arg(i, 3, 10, QLatin1Char('0'))
                       .toUtf8());
    file.write("</vnr>\n");
}

// Makes a change and spins the event loop until the widget has painted
// since (a paint that comes before the wait begins counts); false when none
// came within the time-out.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* widget) : m_Widget(widget) { widget->installEventFilter(this); }
    template <typename Change>
    bool changeAndWait(Change change)
    {
        m_Painted = false;
        change();
        return runEventsUntil([this] { return m_Painted; }, kTimeoutMs);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_Widget && event->type() == QEvent::Paint)
            m_Painted = true;
        return false;
    }

private:
    QWidget* m_Widget;
    bool m_Painted = false;
};

struct Timing {
    double built = 0; // construction alone
    double paint = 0;
    double sort = 0;
};

// Shows the table's window, waits for the table's first paint, then sorts
// by Type and waits for the next; nothing when a paint did not come.
std::optional<Timing> showAndSort(QWidget* window, QTableView* table, const QElapsedTimer& clock)
{
    PaintWatch watch(table->viewport());
    const double built = clock.nsecsElapsed() / 1e6;
    if (!watch.changeAndWait([window] { window->show(); }))
        return std::nullopt;
    Timing timing;
    timing.built = built;
    timing.paint = clock.nsecsElapsed() / 1e6;
    QElapsedTimer sortClock;
    sortClock.start();
    if (!watch.changeAndWait([table] { table->sortByColumn(1, Qt::AscendingOrder); }))
        return std::nullopt;
    timing.sort = sortClock.nsecsElapsed() / 1e6;
    return timing;
}

std::optional<Timing> timeZel()
{
    QElapsedTimer clock;
    clock.start();
    auto* window = new ZEL;
    const std::optional<Timing> timing = showAndSort(window, window->m_ShortcutsTableView, clock);
    delete window;
    return timing;
}

std::optional<Timing> timePeer()
{
    QElapsedTimer clock;
    clock.start();
    QStandardItemModel rows(0, 2);
    rows.setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type")});
    for (const Shortcut* shortcut : model()->getShortcuts())
        rows.appendRow({new QStandardItem(Branding::getDefaultIcon(), shortcut->getName()),
                        new QStandardItem(Shortcut::typeToString(shortcut->getType()))});
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&rows);
    QUiLoader loader;
    QFile form(QStringLiteral(ZEL_SOURCE_DIR "/exe-monitor/window/zel.ui"));
    form.open(QIODevice::ReadOnly);
    QWidget* window = loader.load(&form);
    auto* table = window->findChild<QTableView*>(QStringLiteral("m_ShortcutsTableView"));
    table->setModel(&proxy);
    // The window's fitting: columns and rows to their contents, the last
    // column stretched, no row header.
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
    table->verticalHeader()->hide();
    table->resizeRowsToContents();
    const std::optional<Timing> timing = showAndSort(window, table, clock);
    delete window;
    return timing;
}

// Each iteration builds the window and the peer once, one after the other,
// so both see the same load of the machine; the iteration time is the
// window's (first paint and sort), the counters give the medians of both.
void BM_WindowAgainstUiLoader(benchmark::State& state)
{
    QVector<double> zelBuilt, peerBuilt, zelPaint, zelSort, peerPaint, peerSort, zelTotal, peerTotal;
    const char* const noPaint = "a table did not paint within 60 s";
    // The first window loads the icons and styles both use.
    if (!timeZel())
        state.SkipWithError(noPaint);
    for (auto _ : state) {
        const std::optional<Timing> zelRun = timeZel();
        const std::optional<Timing> peerRun = zelRun ? timePeer() : std::nullopt;
        if (!peerRun) {
            state.SkipWithError(noPaint);
            break;
        }
        const Timing& zel = *zelRun;
        const Timing& peer = *peerRun;
        zelBuilt << zel.built;
        peerBuilt << peer.built;
        zelPaint << zel.paint;
        zelSort << zel.sort;
        peerPaint << peer.paint;
        peerSort << peer.sort;
        zelTotal << zel.paint + zel.sort;
        peerTotal << peer.paint + peer.sort;
        state.SetIterationTime((zel.paint + zel.sort) / 1000);
    }
    state.counters["zel_built_ms"] = OffscreenBench::median(zelBuilt);
    state.counters["peer_built_ms"] = OffscreenBench::median(peerBuilt);
    state.counters["zel_paint_ms"] = OffscreenBench::median(zelPaint);
    state.counters["zel_sort_ms"] = OffscreenBench::median(zelSort);
    state.counters["peer_paint_ms"] = OffscreenBench::median(peerPaint);
    state.counters["peer_sort_ms"] = OffscreenBench::median(peerSort);
    state.counters["ratio"] = OffscreenBench::median(zelTotal) / OffscreenBench::median(peerTotal);
}

BENCHMARK(BM_WindowAgainstUiLoader)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchIterations(20));

void BM_ShortcutsLoad(benchmark::State& state)
{
    for (auto _ : state)
        model()->loadShortcuts();
    state.counters["shortcuts"] = model()->rowCount();
}

BENCHMARK(BM_ShortcutsLoad)->Unit(benchmark::kMillisecond)->Iterations(benchIterations(10));

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        qputenv(name, home.path().toLocal8Bit());
    QApplication app(argc, argv);
    const QString configuration = home.filePath(QStringLiteral("config.xml"));
    writeConfiguration(configuration);
    ConfigurationManager::getInstance()->reInitialize(configuration);
    SettingsManager::getInstance()->clearShortcuts();
    model()->loadShortcuts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
