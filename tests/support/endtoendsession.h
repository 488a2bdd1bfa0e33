#ifndef ZEL_TEST_ENDTOENDSESSION_H
#define ZEL_TEST_ENDTOENDSESSION_H

#include "controller/session/cfeaui.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/questionbox.h"
#include "exe-monitor/monitor/messageboxmanager.h"
#include "exe-monitor/monitor/monitor.h"
#include "tests/support/monitortestenv.h"
#include "tests/common/testutil.h"
#include "tests/support/tcpruntime.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QMap>
#include <QRegularExpression>
#include <QTest>

// What the end-to-end tests share: the monitor listening for a trusted
// runtime, the session's windows and the ink of a picture.
namespace EndToEnd {

// The runtime on 127.0.0.1 is trusted; any box of the session is answered by
// the monitor's queue (ZEL_MESSAGEBOX_ANSWER).
inline void listenForTrustedRuntime()
{
    Monitor* monitor = Monitor::getInstance();
    monitor->setListeningMode(Monitor::LOCALHOST);
    monitor->setPort(MonitorTestEnv::freePort(), false, false);
    monitor->setSecurityLevel(0);
    QuestionBox::setAsker(MessageBoxManager::getInstance());
}

// The same, on the port the monitor listens on already when it does: a
// process that starts sessions thousands of times (the generated routes)
// would otherwise hold a port of its own for each until it ends, and the
// machine would have none left for the other tests.
inline void keepListeningForTrustedRuntime()
{
    Monitor* monitor = Monitor::getInstance();
    if (!monitor->isListening() || monitor->getPort() == 0) {
        listenForTrustedRuntime();
        return;
    }
    monitor->setListeningMode(Monitor::LOCALHOST);
    monitor->setSecurityLevel(0);
    QuestionBox::setAsker(MessageBoxManager::getInstance());
}

// Connects a runtime of that version to the listening monitor and passes
// the handshake.
inline bool connectTrustedRuntime(TcpRuntime& runtime, QByteArray const& runtimeVersion = "3.20")
{
    listenForTrustedRuntime();
    return runtime.connect(Monitor::getInstance()->getPort())
        && runtime.handshake("110", runtimeVersion).startsWith("meta Client{");
}

inline QWidget* activeWindow(QString const& title);

// Sends an order as the runtime and waits until the latest session has
// applied it, and what it started at 0 ms has run; false when it was not
// applied within 10 s. The front end's slot for the transport's messages
// was connected before ours, so it has run when ours runs (also when the
// back end reads in a thread of its own: both calls are then queued, in
// that order).
inline bool sendApplied(TcpRuntime& runtime, QByteArray const& order)
{
    QList<CFEAui*> const sessions = CFEAui::getSessions();
    if (sessions.isEmpty())
        return false;
    bool applied = false;
    QObject receiver;
    QObject::connect(sessions.last()->getTransport(), &SessionTransport::messageReceived, &receiver,
                     [&applied] { applied = true; });
    runtime.send(order);
    if (!QTest::qWaitFor([&applied] { return applied; }, TestUtil::waitMs(10000)))
        return false;
    QCoreApplication::processEvents();
    return true;
}

// The top-level windows shown for the session, by title.
inline QMap<QString, QWidget*> shownWindows()
{
    QMap<QString, QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && qobject_cast<QMainWindow*>(widget))
            windows.insert(widget->windowTitle(), widget);
    }
    return windows;
}

// The widget of that class and object name in any top-level window, or
// null.
template <class W>
W* widget(QString const& name)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (W* found = top->findChild<W*>(name))
            return found;
    }
    return nullptr;
}

// The session's window with that title once it shows, made active; null
// when it did not show or could not become active within 10 s.
inline QWidget* activeWindow(QString const& title)
{
    QWidget* window = nullptr;
    QElapsedTimer clock;
    clock.start();
    while (!(window = shownWindows().value(title)) && clock.elapsed() < TestUtil::waitMs(10000))
        QTest::qWait(20);
    if (!window)
        return nullptr;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window) ? window : nullptr;
}

// The events of the next batch the client sends within the time, without
// the batch's frame; empty when none came.
inline QString nextEvents(TcpRuntime& runtime, int timeout = 5000)
{
    quint8 type = 0;
    QByteArray body;
    QRegularExpression const batch(QStringLiteral("^event _om \\d+\\{\\}\\{(.*)\\}\\n?$"),
                                   QRegularExpression::DotMatchesEverythingOption);
    while (runtime.read(type, body, timeout)) {
        QRegularExpressionMatch const match = batch.match(QString::fromUtf8(body));
        if (match.hasMatch())
            return match.captured(1);
    }
    return QString();
}

// The record of a field's value, as the runtime gets it.
inline QString valueEvent(int id, QString const& text)
{
    return QStringLiteral("{ConfigureEvent 0{{idRef \"%1\"}{value \"%2\"}}{}}").arg(id).arg(text);
}

// The record of a drag-and-drop event of a node.
inline QString dragDropEvent(int id, QString const& type, QString const& attributes = QString())
{
    return QStringLiteral("{DragDropEvent 0{{idRef \"%1\"}{dndEventType \"%2\"}%3}{}}").arg(id).arg(type, attributes);
}

// The record of a focus request at cursor 0.
inline QString focusRequest(int id)
{
    return QStringLiteral("{ConfigureEvent 0{{idRef \"%1\"}{cursor \"0\"}{cursor2 \"0\"}}{}}").arg(id);
}

// Check and radio buttons answer clicks on their indicator and label only.
inline void clickIndicator(QWidget* button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

// Whether the widget holds the keyboard focus within 5 s.
inline bool waitForFocus(QWidget* widget)
{
    QElapsedTimer clock;
    clock.start();
    while (QApplication::focusWidget() != widget && clock.elapsed() < TestUtil::waitMs(5000))
        QTest::qWait(20);
    return QApplication::focusWidget() == widget;
}

// Pixels of a region that differ from its first pixel.
inline int inkIn(QImage const& image, QRect const& region)
{
    QRect const r = region.intersected(image.rect());
    if (r.isEmpty())
        return 0;
    QRgb const ground = image.pixel(r.topLeft());
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ink += image.pixel(x, y) != ground;
    return ink;
}

// A test's session: its runtime on 127.0.0.1, connected through the
// monitor, whose program shows a window; its orders, applied before the
// user goes on; what the client sends back; and the session's end, once the
// client let it go. A test's fixture derives from it and adds the widgets
// its program shows.
struct RuntimeSession {
    TcpRuntime runtime;

    // Connects a runtime of that version to the listening monitor and
    // passes the handshake.
    bool connect(QByteArray const& runtimeVersion = "3.20") { return connectTrustedRuntime(runtime, runtimeVersion); }
    // Connects, sends the program and waits for its window with that title
    // to show and become active; null when it did not.
    QWidget* start(QByteArray const& program, QString const& title, QByteArray const& runtimeVersion = "3.20")
    {
        if (!connect(runtimeVersion))
            return nullptr;
        runtime.send(program);
        return activeWindow(title);
    }

    void answer(QByteArray const& order) { QVERIFY(sendApplied(runtime, order)); }
    // The runtime makes a field current.
    void focus(int id) { answer("om 2{{un 0{{focus \"" + QByteArray::number(id) + "\"}}}}\n"); }

    // The session's view and its nodes; null before the session began.
    View* view() const
    {
        QList<CFEAui*> const sessions = CFEAui::getSessions();
        return sessions.isEmpty() ? nullptr : sessions.first()->getView();
    }
    Shared<Node> node(int id) const
    {
        View* const v = view();
        return v ? v->getNode(id) : Shared<Node>();
    }

    // The events of the client's next batch, without the batch's frame;
    // empty when none came within the time.
    QString events(int timeout = 5000) { return nextEvents(runtime, timeout); }
    // The client's next batch of events whole, its line end cut.
    QByteArray batch()
    {
        quint8 type = 0;
        QByteArray body;
        if (!runtime.read(type, body) || type != 1)
            return QByteArray("(no events)");
        return body.trimmed();
    }
    // No batch of events reaches the runtime for a while.
    bool quiet() { return nextEvents(runtime, 300).isEmpty(); }

    // A loaded or sanitized run can take seconds to end the session; the
    // tests read what it saved when it went.
    ~RuntimeSession()
    {
        runtime.close();
        QTRY_VERIFY_WITH_TIMEOUT(CFEAui::getSessions().isEmpty(), 30000);
    }
};

} // namespace EndToEnd

#endif
