// A form of 1,000 leaf widgets (a folder of 5 pages, 50 titled groups with
// grids) on a private X server, against Qt's form loader:
// - first paint: the orders handed to a session (in-memory transport) until
//   the window's first Paint, against QUiLoader reading the equivalent .ui
//   bytes and showing the window until its first Paint;
// - relayout: the shown window resized 1000x700 -> 800x600 -> 1000x700,
//   each step timed to the first Paint after its layout settled, summed.
// Each iteration runs the client, then the loader, so both see the same load.
// The client's figure also shows when its orders were applied (built_zel_ms),
// which splits building the widgets from showing and painting them.
// The leaf kind is a parameter: --leaf=rectangle (default) or --leaf=label.

#include "bench/benchonce.h"
#include "bench/formgenerator.h"
#include "bench/memorysession.h"
#include "controller/session/cfeaui.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QUiLoader>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

FormGenerator::LeafKind s_Kind = FormGenerator::Rectangle;

const QSize kLarge(1000, 700);
const QSize kSmall(800, 600);
// A layout counts as settled once no shown widget of the window moved or
// resized for this long; the wait is not part of the figure.
const qint64 kQuietNs = 300 * 1000 * 1000;
const int kTimeoutMs = 60000;

// Times the paints and geometry changes of the widgets of one window,
// found by its object name, from start().
class PaintWatch : public QObject {
public:
    void start()
    {
        m_firstPaint = m_settledPaint = -1;
        m_lastGeometry = 0;
        m_clock.start();
    }
    qint64 now() const { return m_clock.nsecsElapsed(); }

    QWidget* window() const
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == FormGenerator::windowObjectName() && widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    // Seconds to the first Paint, -1 on time-out.
    double firstPaint()
    {
        return waitFor([this] { return m_firstPaint >= 0; }) ? m_firstPaint / 1e9 : -1;
    }
    // Seconds to the first Paint after the last geometry change, -1 on
    // time-out.
    double settledPaint()
    {
        return waitFor([this] { return m_settledPaint >= 0 && now() - m_lastGeometry > kQuietNs; })
            ? m_settledPaint / 1e9
            : -1;
    }

    // As settledPaint, but a resize that changed nothing (the window's
    // minimum size may hold it where it is) counts as settled too.
    bool settledOrUnchanged()
    {
        return waitFor([this] {
            return (m_settledPaint >= 0 || m_lastGeometry == 0) && now() - m_lastGeometry > kQuietNs;
        });
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        QEvent::Type const type = event->type();
        if (!m_clock.isValid() || !object->isWidgetType()
            || (type != QEvent::Paint && type != QEvent::Resize && type != QEvent::Move))
            return false;
        // A hidden widget (a page not shown) moves without painting.
        auto* widget = static_cast<QWidget*>(object);
        if (!widget->isVisible() || widget->window()->objectName() != FormGenerator::windowObjectName())
            return false;
        qint64 const at = now();
        if (type == QEvent::Paint) {
            if (m_firstPaint < 0)
                m_firstPaint = at;
            if (m_settledPaint < 0)
                m_settledPaint = at;
        } else {
            m_lastGeometry = at;
            m_settledPaint = -1;
        }
        return false;
    }

private:
    bool waitFor(std::function<bool()> const& done) { return runEventsUntil(done, kTimeoutMs); }

    QElapsedTimer m_clock;
    qint64 m_firstPaint = -1;
    qint64 m_settledPaint = -1;
    qint64 m_lastGeometry = 0;
};

struct Run {
    double built = -1; // the client: the orders applied, before the show
    double firstPaint = -1;
    double relayout = -1;
    int widgets = 0;
    QSize shown;
};

// Resizes the shown window to each size in turn; the seconds of the steps
// to their settled paints, -1 when one never settled.
double relayout(PaintWatch& watch, QWidget* window)
{
    // Not counted: it only brings both windows to the same start.
    watch.start();
    window->resize(kLarge);
    if (!watch.settledOrUnchanged())
        return -1;
    double total = 0;
    for (QSize const& size : {kSmall, kLarge}) {
        watch.start();
        window->resize(size);
        double const step = watch.settledPaint();
        if (step < 0)
            return -1;
        total += step;
    }
    return total;
}

Run runClient(PaintWatch& watch, QByteArray const& orders)
{
    Run run;
    QPointer<MemoryTransport> transport = new MemoryTransport;
    QPointer<CFEAui> session = new CFEAui(transport);
    watch.start();
    transport->deliver(kBenchHello);
    transport->deliver(orders);
    run.built = watch.now() / 1e9;
    run.firstPaint = watch.firstPaint();
    if (QWidget* window = watch.window()) {
        run.shown = window->size();
        run.widgets = window->findChildren<QWidget*>().size();
        run.relayout = relayout(watch, window);
    }
    if (transport)
        transport->shut();
    QElapsedTimer limit;
    limit.start();
    while (session && limit.elapsed() < kTimeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return run;
}

// The loader's window is shown at the client's first size, so that both
// paint the same area.
Run runLoader(PaintWatch& watch, QByteArray const& ui, QSize const& size)
{
    Run run;
    QBuffer buffer;
    buffer.setData(ui);
    buffer.open(QIODevice::ReadOnly);
    watch.start();
    QUiLoader loader;
    QWidget* window = loader.load(&buffer);
    if (!window)
        return run;
    window->resize(size);
    window->show();
    run.firstPaint = watch.firstPaint();
    run.shown = window->size();
    run.widgets = window->findChildren<QWidget*>().size();
    run.relayout = relayout(watch, window);
    delete window;
    return run;
}

double load()
{
    double average = 0;
    return getloadavg(&average, 1) == 1 ? average : -1;
}

void BM_FormAgainstUiLoader(benchmark::State& state)
{
    FormGenerator const generator(s_Kind);
    QByteArray const orders = generator.orders();
    QByteArray const ui = generator.ui();
    PaintWatch watch;
    qApp->installEventFilter(&watch);
    QVector<double> clientBuilt, clientPaint, loaderPaint, clientLayout, loaderLayout;
    Run client, loader;
    double const loadBefore = load();
    for (auto _ : state) {
        client = runClient(watch, orders);
        loader = runLoader(watch, ui, client.shown);
        if (client.firstPaint < 0 || loader.firstPaint < 0 || client.relayout < 0 || loader.relayout < 0) {
            state.SkipWithError("a window was not painted or did not settle");
            break;
        }
        clientBuilt << client.built;
        clientPaint << client.firstPaint;
        loaderPaint << loader.firstPaint;
        clientLayout << client.relayout;
        loaderLayout << loader.relayout;
        state.SetIterationTime(client.firstPaint);
    }
    qApp->removeEventFilter(&watch);
    state.counters["paint_zel_ms"] = OffscreenBench::median(clientPaint) * 1000;
    state.counters["built_zel_ms"] = OffscreenBench::median(clientBuilt) * 1000;
    state.counters["paint_uiloader_ms"] = OffscreenBench::median(loaderPaint) * 1000;
    state.counters["paint_ratio"] = OffscreenBench::median(clientPaint) / OffscreenBench::median(loaderPaint);
    state.counters["relayout_zel_ms"] = OffscreenBench::median(clientLayout) * 1000;
    state.counters["relayout_uiloader_ms"] = OffscreenBench::median(loaderLayout) * 1000;
    state.counters["relayout_ratio"] = OffscreenBench::median(clientLayout) / OffscreenBench::median(loaderLayout);
    state.counters["leaf_widgets"] = generator.leafWidgets();
    state.counters["zel_widgets"] = client.widgets;
    state.counters["uiloader_widgets"] = loader.widgets;
    state.counters["load_before"] = loadBefore;
    state.counters["load_after"] = load();
    std::printf("leaf kind %s; first window size: zel %dx%d, QUiLoader %dx%d\n",
                qPrintable(FormGenerator::kindNames().value(s_Kind)), client.shown.width(), client.shown.height(),
                loader.shown.width(), loader.shown.height());
}

BENCHMARK(BM_FormAgainstUiLoader)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchIterations(15));

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        QString const argument = QString::fromLocal8Bit(argv[i]);
        if (!argument.startsWith(QLatin1String("--leaf="))
            || !FormGenerator::kindFromName(argument.mid(7), s_Kind)) {
            std::fprintf(stderr, "usage: %s [benchmark options] [--leaf=%s]\n", argv[0],
                         qPrintable(FormGenerator::kindNames().join(QLatin1Char('|'))));
            return 2;
        }
    }
    return runOnPrivateDisplay(argc, argv);
}
