#ifndef ZEL_TEST_LISTCELLKEYS_H
#define ZEL_TEST_LISTCELLKEYS_H

#include "controller/session/cfeaui.h"
#include "controller/session/controllerui.h"
#include "controller/session/view.h"
#include "exe-monitor/connection/cbesocket.h"
#include "exe-monitor/connection/connectionbackendthread.h"
#include "exe-monitor/connection/runtimestreamworker.h"
#include "tests/support/crossthreadsignal.h"
#include "tests/support/programsession.h"
#include "tests/support/xdisplaysession.h"
#include "tests/view/answerpace.h"
#include "tests/view/sessionsettle.h"
#include "view/tree/node.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMap>
#include <QPair>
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

// A row for each of keysAtAList in each case: the bool column `column`
// holds the case's value and the column "keys" the keys; the row is named
// by the case and the keys.
inline void addKeysAtAListRows(char const* column, QList<QPair<bool, QLatin1String>> const& cases)
{
    QTest::addColumn<bool>(column);
    QTest::addColumn<QStringList>("keys");
    for (auto const& [value, name] : cases) {
        for (QStringList const& keys : keysAtAList())
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(name, keys.join(QLatin1Char(' '))))) << value << keys;
    }
}

// When the runtime answers the click of a play: at once, the person typing
// once the list shows (the reference); 0.6 s after the keys; or 0.6 s after
// them while the GUI thread is busy, so that the answer and a turn of the
// keys' replay that fell due meanwhile (a change of focus asks for one)
// come in one turn of the event loop.
enum class ListAnswer { AtOnce, Late, LateWithAReplayTurnDue };

inline QList<ListAnswer> listAnswers()
{
    return {ListAnswer::AtOnce, ListAnswer::Late, ListAnswer::LateWithAReplayTurnDue};
}

// A click on the list cell at `at` of a viewport's row that is not current,
// on the private display, then the keys (xdotool key names) from its
// keyboard, 60 ms apart, the runtime answering as `answer` says. What the
// play left: the box the row opened (`box` finds it), its list open or
// closed, the entry shown and the one picked in the list, whether the box
// holds the focus, and the records the runtime got, the value `handsIn`
// hands in last among them.
template <class Session>
QString keysAfterAListCellClick(Session& s, QWidget* viewport, QPoint at, QStringList const& keys, ListAnswer answer,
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
    switch (answer) {
    case ListAnswer::AtOnce:
        session.answer(request);
        if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }))
            return QStringLiteral("no list dropped");
        XSession::xdotool(typing);
        break;
    case ListAnswer::Late:
        XSession::xdotool(typing);
        answerAtTheRuntimesPace(AnswerPace::Later, [&] { session.answer(request); });
        break;
    case ListAnswer::LateWithAReplayTurnDue: {
        auto* const connection = qobject_cast<CBESocket*>(CFEAui::getSessions().last()->getTransport());
        auto* const reader = connection
                                 ? qobject_cast<RuntimeStreamWorker*>(connection->backEndThread()->backEndObject())
                                 : nullptr;
        if (!reader)
            return QStringLiteral("the session has no socket connection");
        XSession::xdotool(typing);
        bool piledUp = false;
        answerAtTheRuntimesPace(AnswerPace::Later, [&] {
            // A replay turn falls due, then the GUI thread stays busy until
            // the connection's thread has handed it the answer (the
            // connection's own slot for the reader's messages was connected
            // first): both wait for the same turn of the event loop.
            session.session()->getControllerUI()->replayTypeAhead();
            CrossThreadSignal const answerRead(reader, &RuntimeStreamWorker::messageReceived);
            session.runtime.send(session.program.answer(request));
            piledUp = answerRead.busyUntilEmitted();
        });
        if (!piledUp)
            return QStringLiteral("the answer never reached the client");
        break;
    }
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

// Plays a list cell's click and keys once for each way of answering, each
// on a new session (`play` starts it and stores what keysAfterAListCellClick
// left), and checks that the late plays leave what the play answered at once
// left, which asked for `row`.
inline void compareListCellPlays(int row, std::function<void(ListAnswer, QString&)> const& play)
{
    QMap<ListAnswer, QString> outcomes;
    for (ListAnswer const answer : listAnswers()) {
        play(answer, outcomes[answer]);
        if (QTest::currentTestFailed())
            return;
    }
    QString const reference = outcomes.value(ListAnswer::AtOnce);
    QVERIFY2(reference.contains(QStringLiteral("{currentRow \"%1\"}").arg(row)), qPrintable(reference));
    QCOMPARE(outcomes.value(ListAnswer::Late), reference);
    QCOMPARE(outcomes.value(ListAnswer::LateWithAReplayTurnDue), reference);
}

#endif
