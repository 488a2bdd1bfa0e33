// A test program's event list played into a live session: "playEventList"
// with delay 0 clicks one of 40 Edit fields and types four characters into
// it, 500 times (2,000 keys and 500 clicks), and the same at 100 and 1,000
// repetitions. The peer, in the same run, sends the same clicks and keys
// with QTest to the session's widgets looked up by name, one event per idle
// callback of the View's TimerManager (the pacing of the event player).
// Reports the time per event of both, their ratio (goal: at most 1.1) and
// the player's time per event at 5,000 events against 500 (goal: within
// 20%).

#include "bench/benchonce.h"
#include "bench/memorysession.h"
#include "bench/offscreenbench.h"
#include "controller/session/cfeaui.h"
#include "controller/session/controllerui.h"
#include "controller/session/timermanager.h"
#include "controller/session/view.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

const int kFields = 40;
const int kKeysPerClick = 4;

QString fieldName(int field)
{
    return QStringLiteral("w_FormField_f%1").arg(field);
}

QByteArray formOrder()
{
    QByteArray fields;
    for (int i = 0; i < kFields; ++i) {
        fields += QStringLiteral("{FormField %1{{colName \"f%2\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
                                 "{{Edit %3{{posX \"0\"}{posY \"%2\"}{width \"20\"}{gridWidth \"20\"}}{}}}}")
                      .arg(100 + i)
                      .arg(i)
                      .arg(1000 + i)
                      .toUtf8();
    }
    return "om 1{{an -1 UserInterface 0{{name \"qaplay\"}{text \"Playing\"}{currentWindow \"1\"}{focus \"100\"}"
           "{runtimeStatus \"interactive\"}}{{Window 1{{name \"w\"}{text \"Playing\"}}{{Form 2{{name \"f\"}}{{Grid 3{}{"
        + fields + "}}}}}}}}}\n";
}

// One step of the sequence: a click on a field, or a character typed.
struct Step {
    int field; // -1 for a key
    char key;
};

QVector<Step> steps(int clicks)
{
    QVector<Step> sequence;
    for (int c = 0; c < clicks; ++c) {
        sequence.append({(c * 7) % kFields, 0});
        for (int k = 0; k < kKeysPerClick; ++k)
            sequence.append({-1, char('a' + (c + k) % 26)});
    }
    return sequence;
}

QString eventList(QVector<Step> const& sequence)
{
    QString list;
    for (Step const& step : sequence)
        list += step.field >= 0 ? QStringLiteral("(1->%1)").arg(fieldName(step.field)) : QString(QLatin1Char(step.key));
    return list;
}

// A runtime with nothing to change: every event batch is answered with an
// empty order, so the session never waits for it.
class AnsweringTransport : public MemoryTransport {
public:
    void send(MessageType type, QByteArray const&) override
    {
        if (type != EventMessage)
            return;
        QTimer::singleShot(0, this, [this] { deliver("om " + QByteArray::number(++m_order) + "{}\n"); });
    }
    void call(QString const& function, QStringList const& params)
    {
        QString text = QStringLiteral("om %1{{an 0 FunctionCall %2{{moduleName \"qa\"}{name \"%3\"}{paramCount \"%4\"}}{")
                           .arg(++m_order)
                           .arg(m_nextNodeId)
                           .arg(function)
                           .arg(params.size());
        for (int i = 0; i < params.size(); ++i) {
            text += QStringLiteral("{FunctionCallParameter %1{{dataType \"STRING\"}{isNull \"0\"}{value \"%2\"}}{}}")
                        .arg(m_nextNodeId + 1 + i)
                        .arg(ControllerUI::prepareString(params.at(i)));
        }
        m_nextNodeId += 100;
        deliver((text + QStringLiteral("}}}\n")).toUtf8());
    }

private:
    int m_order = 1;
    int m_nextNodeId = 10000;
};

// Counts the presses that reach the form's line edits: one per click and
// one per key, whoever sends them.
class PressCounter : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)
            && qobject_cast<QLineEdit*>(object) && object->objectName().startsWith(QLatin1String("w_FormField_f")))
            ++presses;
        return false;
    }
};

// Sends the steps with QTest, one per idle callback of the TimerManager.
class QTestPeer : public QObject {
public:
    QTestPeer(TimerManager* timers, QWidget* window, QVector<Step> const& sequence)
        : m_timers(timers), m_window(window), m_steps(sequence)
    {
        m_timers->doWhenIdle(this, __FILE__, __LINE__);
    }
    bool finished() const { return m_next >= m_steps.size(); }

protected:
    void timerEvent(QTimerEvent*) override
    {
        Step const& step = m_steps.at(m_next++);
        if (step.field >= 0) {
            if (auto* field = m_window->findChild<QLineEdit*>(fieldName(step.field)))
                QTest::mouseClick(field, Qt::LeftButton);
        } else if (QWidget* focus = QApplication::focusWidget()) {
            QTest::keyClick(focus, step.key);
        }
        if (!finished())
            m_timers->doWhenIdle(this, __FILE__, __LINE__);
    }

private:
    TimerManager* m_timers;
    QWidget* m_window;
    QVector<Step> m_steps;
    int m_next = 0;
};

struct Session {
    QPointer<AnsweringTransport> transport = new AnsweringTransport;
    QPointer<CFEAui> session = new CFEAui(transport);
    QWidget* window = nullptr;

    bool open()
    {
        transport->deliver(kBenchHello);
        transport->deliver(formOrder());
        return runEventsUntil(
            [this] {
                window = shownTopLevel(QStringLiteral("w_Window"));
                return window && QApplication::focusWidget()
                    && QApplication::focusWidget()->objectName().startsWith(QLatin1String("w_FormField_f"));
            },
            10000);
    }
    void close()
    {
        if (transport)
            transport->shut();
        runEventsUntil(
            [this] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return !session;
            },
            20000);
    }
};

// Seconds until every press of the sequence reached the form; -1 on time-out.
template <typename Start>
double timePresses(PressCounter& counter, int expected, Start start)
{
    counter.presses = 0;
    QElapsedTimer clock;
    clock.start();
    start();
    if (!runEventsUntil([&] { return counter.presses >= expected; }, 120000))
        return -1;
    return clock.nsecsElapsed() / 1e9;
}

void BM_PlayEventListAgainstQTest(benchmark::State& state)
{
    int const clicks = int(state.range(0));
    QVector<Step> const sequence = steps(clicks);
    QString const list = eventList(sequence);
    Session session;
    if (!session.open()) {
        state.SkipWithError("the session's form did not take the focus");
        return;
    }
    TimerManager* timers = session.session->getView()->getTimerManager();
    PressCounter counter;
    qApp->installEventFilter(&counter);
    QVector<double> zel, peer;
    for (auto _ : state) {
        double const played = timePresses(counter, sequence.size(), [&] {
            session.transport->call(QStringLiteral("playEventList"), {list, QStringLiteral("0"), QStringLiteral("0")});
        });
        std::unique_ptr<QTestPeer> sender;
        double const sent = timePresses(counter, sequence.size(),
                                        [&] { sender.reset(new QTestPeer(timers, session.window, sequence)); });
        if (played < 0 || sent < 0) {
            state.SkipWithError("not every event reached the form");
            break;
        }
        zel << played / sequence.size();
        peer << sent / sequence.size();
        state.SetIterationTime(played);
    }
    qApp->removeEventFilter(&counter);
    state.counters["events"] = sequence.size();
    state.counters["per_event_zel_ms"] = OffscreenBench::median(zel) * 1000;
    state.counters["per_event_qtest_ms"] = OffscreenBench::median(peer) * 1000;
    state.counters["per_event_ratio"] = OffscreenBench::median(peer) > 0 ? OffscreenBench::median(zel) / OffscreenBench::median(peer) : 0;
    session.close();
}

BENCHMARK(BM_PlayEventListAgainstQTest)->Arg(benchSize(100, 10))->Arg(500)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchIterations(3));

} // namespace

int main(int argc, char** argv)
{
    return OffscreenBench::run(argc, argv);
}
