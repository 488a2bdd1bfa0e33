#ifndef ZEL_TEST_MONITORWINDOW_H
#define ZEL_TEST_MONITORWINDOW_H

#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/window/zel.h"

#include <QTest>

// zel's own monitor window, shown beside the programs as the option -a
// shows it, in administration mode, where its "New..." runs the shortcut
// wizard.
class MonitorWindow {
public:
    MonitorWindow()
    {
        Monitor::getInstance()->setAdmin(true);
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    }
    ~MonitorWindow() { Monitor::getInstance()->setAdmin(false); }
    MonitorWindow(MonitorWindow const&) = delete;
    MonitorWindow& operator=(MonitorWindow const&) = delete;

private:
    ZEL m_window;
};

#endif
