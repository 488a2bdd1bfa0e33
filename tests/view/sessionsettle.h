#ifndef ZEL_TEST_SESSIONSETTLE_H
#define ZEL_TEST_SESSIONSETTLE_H

#include "controller/session/timermanager.h"
#include "controller/session/view.h"

#include <QAbstractButton>
#include <QTest>

// Waits until what a gesture set off in a session has run its course, so
// that a test can say that nothing more happens: no button of the window
// is held down (a replayed click's own timer has fired) and the View has
// no short timer left (a field's change timer, the event queue's flush, a
// value applied again). Quiet at two checks in a row, with the event loop
// run between them, so that a 0 ms timer pending at the first has fired.
inline bool sessionSettled(View* view, QWidget* window)
{
    auto const quiet = [&] {
        if (view->getTimerManager() && view->getTimerManager()->hasShortTimers())
            return false;
        for (QAbstractButton const* button : window->findChildren<QAbstractButton*>()) {
            if (button->isDown())
                return false;
        }
        return true;
    };
    int quietChecks = 0;
    return QTest::qWaitFor([&] { return (quietChecks = quiet() ? quietChecks + 1 : 0) >= 2; }, 5000);
}

#endif
