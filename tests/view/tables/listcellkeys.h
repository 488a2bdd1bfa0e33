#ifndef ZEL_TEST_LISTCELLKEYS_H
#define ZEL_TEST_LISTCELLKEYS_H

#include "tests/support/programsession.h"
#include "tests/support/xdisplaysession.h"
#include "tests/view/answerpace.h"
#include "tests/view/sessionsettle.h"
#include "view/tree/node.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <functional>
#include <type_traits>

// What a person types at a list (xdotool key names): an entry's first
// letter, and Return to pick it; Escape to close the list, then a letter for
// the box; a move down the list, Return, then a letter for the box.
inline QList<QStringList> keysAtAList()
{
    return {{QStringLiteral("b")},
            {QStringLiteral("b"), QStringLiteral("Return")},
            {QStringLiteral("Escape"), QStringLiteral("b")},
            {QStringLiteral("Down"), QStringLiteral("Return"), QStringLiteral("a")}};
}

// A click on the list cell at `at` of a viewport's row that is not current,
// on the private display, then the keys (xdotool key names) from its
// keyboard, 60 ms apart: the runtime answers the click's request at once,
// the person typing once the list shows, or 0.6 s after the keys. What the
// play left: the box the row opened (`box` finds it), its list open or
// closed, the entry shown and the one picked in the list, whether the box
// holds the focus, and the records the runtime got, the value `handsIn`
// hands in last among them.
template <class Session>
QString keysAfterAListCellClick(Session& s, QWidget* viewport, QPoint at, QStringList const& keys, AnswerPace pace,
                                std::function<QComboBox*()> const& box, Node* handsIn)
{
    using Base = ProgramSession<std::decay_t<decltype(s.program)>>;
    Base& session = s;
    QWidget* const window = viewport->window();
    if (!QTest::qWaitFor([window] { return window->isActiveWindow(); }))
        return QStringLiteral("the window was not active");
    if (!XSession::click(viewport, at))
        return QStringLiteral("the click did not reach the row");
    QString const request = session.events();
    QStringList const typing = QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")} + keys;
    if (pace == AnswerPace::Later) {
        XSession::xdotool(typing);
        answerAtTheRuntimesPace(pace, [&] { session.answer(request); });
    } else {
        session.answer(request);
        if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }))
            return QStringLiteral("no list dropped");
        XSession::xdotool(typing);
    }
    QString const got = request + session.settle(800);
    if (!sessionSettled(session.session(), window))
        return QStringLiteral("the session did not settle");
    QComboBox* const shown = box();
    if (!shown)
        return QStringLiteral("no box on the row");
    QString const outcome = QStringLiteral("list %1, shows %2, picked %3, focus on the box %4; ")
                                .arg(QLatin1String(shown->view()->isVisible() ? "open" : "closed"),
                                     shown->currentText(), shown->view()->currentIndex().data().toString(),
                                     QLatin1String(shown->hasFocus() || shown->view()->hasFocus() ? "yes" : "no"));
    shown->hidePopup();
    handsIn->askForValueValidation(false);
    return outcome + got + session.settle(300);
}

#endif
