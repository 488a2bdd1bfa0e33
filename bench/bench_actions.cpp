// The orders of a window whose dialog offers 500 Actions, each also a button
// of the action panel as the peer's dock holds one, with a program top menu
// of 500 commands in 25 groups and a tool bar of 50 items, handed to a
// session through an in-memory transport, timed to the window's first
// Paint, against QUiLoader reading the equivalent .ui (a main window with
// the same menus, a dock of 500 push buttons and a tool bar of 50 actions)
// and showing it until its first Paint. Each iteration runs the client,
// then the loader, so both see the same load. Also reported: the client's
// update cycle for one batch that changes the state of one action.

#include "bench/benchonce.h"
#include "bench/memorysession.h"
#include "controller/session/cfeaui.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QPointer>
#include <QUiLoader>

namespace {

int const kActions = 500;
int const kToolBarItems = 50;
int const kMenuGroups = 25;
int const kCommandsPerGroup = 20;
int const kTimeoutMs = 20000;

QByteArray orders()
{
    QByteArray text = "om 1{{an -1 UserInterface 0{{name \"actions\"}{text \"Actions\"}{currentWindow \"10\"}"
                      "{runtimeStatus \"interactive\"}}{{TopMenu 2{}{";
    for (int g = 0; g < kMenuGroups; ++g) {
        text += "{TopMenuGroup " + QByteArray::number(3000 + g * 100) + "{{text \"Group " + QByteArray::number(g)
            + "\"}}{";
        for (int c = 0; c < kCommandsPerGroup; ++c) {
            QByteArray const n = QByteArray::number(g * kCommandsPerGroup + c);
            text += "{TopMenuCommand " + QByteArray::number(3000 + g * 100 + 1 + c) + "{{name \"a" + n
                + "\"}{text \"Command " + n + "\"}}{}}";
        }
        text += "}}";
    }
    text += "}}{ToolBar 20{{name \"tools\"}}{";
    for (int i = 0; i < kToolBarItems; ++i)
        text += "{ToolBarItem " + QByteArray::number(100 + i) + "{{name \"a" + QByteArray::number(i)
            + "\"}{text \"Item " + QByteArray::number(i) + "\"}}{}}";
    text += "}}{Window 10{{name \"w\"}{text \"Actions window\"}}{{Form 11{{name \"f\"}}{{Grid 12{}{}}}}"
            "{Dialog 30{{active \"1\"}}{";
    for (int i = 0; i < kActions; ++i)
        text += "{Action " + QByteArray::number(1000 + i) + "{{name \"a" + QByteArray::number(i) + "\"}{text \"Action "
            + QByteArray::number(i) + "\"}{defaultView \"yes\"}{active \"1\"}}{}}";
    text += "}}}}}}}\n";
    return text;
}

QByteArray ui()
{
    QByteArray text = "<ui version=\"4.0\"><class>MainWindow</class>"
                      "<widget class=\"QMainWindow\" name=\"MainWindow\"><property name=\"windowTitle\">"
                      "<string>Actions window</string></property><widget class=\"QWidget\" name=\"central\"/>"
                      "<widget class=\"QMenuBar\" name=\"menus\">";
    for (int g = 0; g < kMenuGroups; ++g) {
        text += "<widget class=\"QMenu\" name=\"group" + QByteArray::number(g) + "\"><property name=\"title\"><string>"
            "Group " + QByteArray::number(g) + "</string></property>";
        for (int c = 0; c < kCommandsPerGroup; ++c)
            text += "<addaction name=\"command" + QByteArray::number(g * kCommandsPerGroup + c) + "\"/>";
        text += "</widget>";
    }
    for (int g = 0; g < kMenuGroups; ++g)
        text += "<addaction name=\"group" + QByteArray::number(g) + "\"/>";
    text += "</widget><widget class=\"QToolBar\" name=\"tools\"><attribute name=\"toolBarArea\"><enum>TopToolBarArea"
            "</enum></attribute><attribute name=\"toolBarBreak\"><bool>true</bool></attribute>";
    for (int i = 0; i < kToolBarItems; ++i)
        text += "<addaction name=\"item" + QByteArray::number(i) + "\"/>";
    text += "</widget><widget class=\"QDockWidget\" name=\"dock\"><attribute name=\"dockWidgetArea\"><number>2</number>"
            "</attribute><widget class=\"QWidget\" name=\"dockContents\"><layout class=\"QVBoxLayout\" name=\"column\">";
    for (int i = 0; i < kActions; ++i)
        text += "<item><widget class=\"QPushButton\" name=\"button" + QByteArray::number(i)
            + "\"><property name=\"text\"><string>Action " + QByteArray::number(i) + "</string></property></widget></item>";
    text += "</layout></widget></widget>";
    for (int i = 0; i < kToolBarItems; ++i)
        text += "<action name=\"item" + QByteArray::number(i) + "\"><property name=\"text\"><string>Item "
            + QByteArray::number(i) + "</string></property></action>";
    for (int i = 0; i < kMenuGroups * kCommandsPerGroup; ++i)
        text += "<action name=\"command" + QByteArray::number(i) + "\"><property name=\"text\"><string>Command "
            + QByteArray::number(i) + "</string></property></action>";
    text += "</widget><resources/><connections/></ui>";
    return text;
}

struct Run {
    double firstPaint = -1;
    double cycle = -1;
    int widgets = 0;
};

// Makes the change that shows the window of that name; the seconds from
// `start` until the window painted, -1 on time-out. The paints are counted
// from before the change, which may paint at once.
template <typename Change>
double untilPainted(QString const& windowName, QElapsedTimer const& start, Change change)
{
    WindowPaintCounter counter(windowName);
    qApp->installEventFilter(&counter);
    change();
    bool const painted = runEventsUntil([&] { return counter.paints > 0; }, kTimeoutMs);
    qApp->removeEventFilter(&counter);
    return painted ? start.nsecsElapsed() / 1e9 : -1;
}

Run runClient(QByteArray const& program, int iteration)
{
    Run run;
    QPointer<MemoryTransport> transport = new MemoryTransport;
    QPointer<CFEAui> session = new CFEAui(transport);
    QElapsedTimer clock;
    clock.start();
    run.firstPaint = untilPainted(QStringLiteral("w_Window"), clock, [&] {
        transport->deliver(kBenchHello);
        transport->deliver(program);
    });
    if (QWidget* window = shownTopLevel(QStringLiteral("w_Window")))
        run.widgets = window->findChildren<QWidget*>().size();
    // One batch that switches one action: the update cycle of every view.
    clock.restart();
    transport->deliver("om " + QByteArray::number(2 + iteration) + "{{un 1000{{active \""
                       + QByteArray(iteration % 2 ? "1" : "0") + "\"}}}}\n");
    run.cycle = clock.nsecsElapsed() / 1e9;
    if (transport)
        transport->shut();
    runEventsUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !session;
    }, kTimeoutMs);
    return run;
}

Run runLoader(QByteArray const& form)
{
    Run run;
    QBuffer buffer;
    buffer.setData(form);
    buffer.open(QIODevice::ReadOnly);
    QElapsedTimer clock;
    clock.start();
    QUiLoader loader;
    QWidget* window = loader.load(&buffer);
    if (!window)
        return run;
    run.firstPaint = untilPainted(QStringLiteral("MainWindow"), clock, [window] { window->show(); });
    run.widgets = window->findChildren<QWidget*>().size();
    delete window;
    return run;
}

void BM_ActionsAgainstUiLoader(benchmark::State& state)
{
    QByteArray const program = orders();
    QByteArray const form = ui();
    QVector<double> zel, qt, cycles;
    Run client, loader;
    int iteration = 0;
    for (auto _ : state) {
        client = runClient(program, iteration++);
        loader = runLoader(form);
        if (client.firstPaint < 0 || loader.firstPaint < 0) {
            state.SkipWithError("a window was not painted");
            break;
        }
        zel << client.firstPaint;
        qt << loader.firstPaint;
        cycles << client.cycle;
        state.SetIterationTime(client.firstPaint);
    }
    reportAgainstQt(state, "paint", zel, qt);
    state.counters["update_cycle_ms"] = OffscreenBench::median(cycles) * 1000;
    state.counters["zel_widgets"] = client.widgets;
    state.counters["uiloader_widgets"] = loader.widgets;
}

BENCHMARK(BM_ActionsAgainstUiLoader)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchIterations(15));

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    return runOnPrivateDisplay(argc, argv);
}
