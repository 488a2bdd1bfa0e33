#ifndef ZEL_BENCH_MEMORYSESSION_H
#define ZEL_BENCH_MEMORYSESSION_H

// What the benchmarks that run a session in this process share: the
// session's end of a runtime without socket, a log sink that shows the
// session's errors, and the run on a private X server.

#include "bench/offscreenbench.h"
#include "controller/session/sessiontransport.h"
#include "exe-monitor/foundation/diagnostics.h"
#include "tests/common/testutil.h"
#include "tests/support/privatedisplay.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QVector>

#include <cstdio>
#include <functional>
#include <malloc.h>
#include <string>

// The session's end of a runtime that lives in this process.
class MemoryTransport : public SessionTransport {
public:
    int connectionId() const override { return 1; }
    int backEndType() const override { return 2; }
    quint16 localPort() const override { return 6400; }
    QString localAddress() const override { return QStringLiteral("127.0.0.1"); }
    bool isConnectionAllowed(QString const&) override { return true; }
    void startSession() override {}
    void installFraming(bool) override {}
    void sendUnframed(QByteArray const& bytes) override
    {
        if (bytes.startsWith("meta Error"))
            std::fprintf(stderr, "zel: %s\n", bytes.constData());
    }
    void send(MessageType, QByteArray const&) override {}
    void close() override {}
    void deliver(QByteArray const& message) { emit messageReceived(message); }
    void shut() { emit closed(); }
};

// The session's errors go to standard error, so that a form the client
// refuses shows why.
class ErrorSink : public Diagnostics::Sink {
public:
    void writeLog(LogMessage::MessageType type, LogMessage::MessageLevel, QString const& text,
                  QString const&) override
    {
        if (type == LogMessage::Error)
            std::fprintf(stderr, "zel: %s\n", qPrintable(text));
    }
    bool isDebug() const override { return false; }
    void setDebug(bool) override {}
};

// Counts the paints of the widgets of the top-level window with that
// object name, once installed as the application's event filter.
class WindowPaintCounter : public QObject {
public:
    explicit WindowPaintCounter(QString const& windowName) : m_windowName(windowName) {}
    int paints = 0;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && object->isWidgetType()
            && static_cast<QWidget*>(object)->window()->objectName() == m_windowName)
            ++paints;
        return false;
    }

private:
    QString m_windowName;
};

// MiB of heap in use now.
inline double heapMiB()
{
    struct mallinfo2 const info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// Notes that an item view was painted while it showed what the benchmark
// waits for (`expect` arms it with that test), once installed on the view.
class PaintSeen : public QObject {
public:
    using Shows = std::function<bool(QAbstractItemView const*)>;
    explicit PaintSeen(QAbstractItemView* view) : m_view(view) { view->viewport()->installEventFilter(this); }
    void expect(Shows shows)
    {
        m_shows = std::move(shows);
        m_seen = false;
    }
    bool seen() const { return m_seen; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen && m_view->model() && m_shows && m_shows(m_view))
            m_seen = true;
        return false;
    }

private:
    QAbstractItemView* m_view;
    Shows m_shows;
    bool m_seen = false;
};

// Seconds from the change until the view painted what `shows` waits for;
// -1 on time-out.
template <typename Change>
double timeUntilPainted(PaintSeen& paint, PaintSeen::Shows shows, Change change, int timeoutMs)
{
    paint.expect(std::move(shows));
    QElapsedTimer clock;
    clock.start();
    change();
    if (!runEventsUntil([&] { return paint.seen(); }, timeoutMs))
        return -1;
    return clock.nsecsElapsed() / 1e9;
}

// The visible top-level window with that object name; null when none.
inline QWidget* shownTopLevel(QString const& name)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// The medians of the client's and of plain Qt's times, as the counters
// "<name>_zel_ms" and "<name>_qt_ms", and their ratio "<name>_ratio".
inline void reportAgainstQt(benchmark::State& state, std::string const& name, QVector<double> const& zel,
                            QVector<double> const& qt)
{
    state.counters[name + "_zel_ms"] = OffscreenBench::median(zel) * 1000;
    state.counters[name + "_qt_ms"] = OffscreenBench::median(qt) * 1000;
    state.counters[name + "_ratio"] = OffscreenBench::median(qt) > 0 ? OffscreenBench::median(zel) / OffscreenBench::median(qt) : 0;
}

inline QByteArray const kBenchHello =
    "meta Connection{{encoding \"UTF-8\"}{protocolVersion \"102\"}{interfaceVersion \"110\"}"
    "{runtimeVersion \"3.20\"}{frontEndID \"bench\"}}";

// Runs the benchmarks given to benchmark::Initialize on the Qt platform
// named, with the client's settings in a folder of this run.
inline int runBenchmarks(int argc, char** argv, char const* platform)
{
    QTemporaryDir home;
    for (char const* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
        qputenv(name, home.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", platform);
    QApplication app(argc, argv);
    ErrorSink sink;
    Diagnostics::install(&sink);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

// The same on a private X server.
inline int runOnPrivateDisplay(int argc, char** argv)
{
    // Run once under CTest, an absent X server skips the benchmark.
    QString const absent = TestUtil::absentProgram({QStringLiteral("Xvfb"), QStringLiteral("xdotool")});
    if (!absent.isEmpty()) {
        std::printf("%s skipped: needs %s\n", argv[0], qPrintable(absent));
        return 0;
    }
    PrivateDisplay display;
    if (!display.start()) {
        std::fprintf(stderr, "Xvfb did not start: %s\n", qPrintable(display.failure()));
        return 1;
    }
    qputenv("DISPLAY", display.name().toLocal8Bit());
    return runBenchmarks(argc, argv, "xcb");
}

#endif
