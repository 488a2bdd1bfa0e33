#ifndef ZEL_TEST_PROGRAMSESSION_H
#define ZEL_TEST_PROGRAMSESSION_H

#include "controller/session/cfeaui.h"
#include "controller/session/view.h"
#include "tests/support/endtoendsession.h"

#include <QString>
#include <QTest>

// A session of the client in this process with a runtime on 127.0.0.1 that
// runs one scripted program (a TableRuntime, TreeRuntime or MatrixRuntime,
// `program`): the test shows the program's window, and the runtime answers
// each batch the client sends when the test asks it to.
template <class Program>
struct ProgramSession : EndToEnd::RuntimeSession {
    Program program;
    QWidget* window = nullptr;

    explicit ProgramSession(typename Program::Options const& options)
        : program(options)
    {
    }
    // Connects the runtime, sends the program and waits for its window;
    // false when the window did not show and become active.
    bool showWindow(QString const& title)
    {
        window = start(program.program(), title);
        return window != nullptr;
    }
    // The session's view (a fixture's own `view` may name its table's).
    View* session() const { return RuntimeSession::view(); }
    // Answers a batch as the runtime (the program's answer takes what more
    // it takes) and lets the client apply it.
    template <class... More>
    void answer(QString const& events, More const&... more)
    {
        QByteArray const order = program.answer(events, more...);
        if (!order.isEmpty())
            QVERIFY(EndToEnd::sendApplied(runtime, order));
    }
    // An order of the test's own, applied.
    void send(QByteArray const& order) { RuntimeSession::answer(order); }
    // Answers what the client asks until it is quiet for `quiet` ms (the
    // first batch may take `first`); what it asked.
    QString settle(int quiet, int first = -1)
    {
        QString all;
        for (QString batch = events(first < 0 ? quiet : first); !batch.isEmpty(); batch = events(quiet)) {
            answer(batch);
            all += batch;
        }
        return all;
    }
};

#endif
