#ifndef ZEL_TEST_ENDTOEND_H
#define ZEL_TEST_ENDTOEND_H

#include "exe-monitor/foundation/questionbox.h"
#include "exe-monitor/monitor/messageboxmanager.h"
#include "exe-monitor/monitor/monitor.h"
#include "tests/support/monitortestenv.h"
#include "tests/support/tcpruntime.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMap>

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

// Connects a runtime to the listening monitor and passes the handshake.
inline bool connectTrustedRuntime(TcpRuntime& runtime)
{
    listenForTrustedRuntime();
    return runtime.connect(Monitor::getInstance()->getPort())
        && runtime.handshake().startsWith("meta Client{");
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

} // namespace EndToEnd

#endif
