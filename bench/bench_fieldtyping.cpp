// Typing into a current Edit of a live session (picture "##-##-####", Input
// dialog) against a plain QLineEdit with the mask "99-99-9999", both given
// the same 10,000 QTest keys (digits, Backspace, Left, Right, Home) in the
// same run, offscreen. Reports keys per second for both and the ratio of the
// times per key (goal: at most 1.5).

#include "bench/benchonce.h"
#include "bench/memorysession.h"
#include "bench/offscreenbench.h"
#include "controller/session/cfeaui.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

const QByteArray kForm =
    "om 1{{an -1 UserInterface 0{{name \"typing\"}{text \"Typing\"}{currentWindow \"1\"}{focus \"10\"}"
    "{runtimeStatus \"interactive\"}}{{Window 1{{name \"w\"}{text \"Typing\"}}{{Form 2{{name \"f\"}}{{Grid 3{}{"
    "{FormField 10{{colName \"date\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
    "{{Edit 11{{picture \"##-##-####\"}{width \"12\"}}{}}}}}}}}}}}}}\n";
const int kKeys = 10000;

// The same key sequence for both: mostly digits, with edits in between.
QList<Qt::Key> keySequence()
{
    QList<Qt::Key> keys;
    Qt::Key const edits[] = {Qt::Key_Backspace, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home};
    for (int i = 0; keys.size() < kKeys; ++i) {
        keys << Qt::Key(Qt::Key_0 + i % 10);
        if (i % 3 == 2)
            keys << edits[(i / 3) % 4];
    }
    return keys.mid(0, kKeys);
}

double typeInto(QLineEdit* edit, QList<Qt::Key> const& keys)
{
    QElapsedTimer clock;
    clock.start();
    for (Qt::Key const key : keys)
        QTest::keyClick(edit, key);
    return clock.nsecsElapsed() / 1e9;
}

QLineEdit* sessionEdit()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* edit = top->findChild<QLineEdit*>(QStringLiteral("w_FormField_date")))
            return edit;
    }
    return nullptr;
}

void BM_TypingAgainstMaskedLineEdit(benchmark::State& state)
{
    QList<Qt::Key> const keys = keySequence();
    QPointer<MemoryTransport> transport = new MemoryTransport;
    QPointer<CFEAui> session = new CFEAui(transport);
    transport->deliver(kBenchHello);
    transport->deliver(kForm);
    QLineEdit* field = nullptr;
    QElapsedTimer limit;
    limit.start();
    while (!(field = sessionEdit()) || QApplication::focusWidget() != field) {
        if (limit.elapsed() > 10000) {
            state.SkipWithError("the session's field did not take the focus");
            return;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QLineEdit plain;
    plain.setInputMask(QStringLiteral("99-99-9999"));
    plain.show();

    QVector<double> fieldTimes, plainTimes;
    for (auto _ : state) {
        field->clear();
        double const fieldTime = typeInto(field, keys);
        plain.clear();
        double const plainTime = typeInto(&plain, keys);
        fieldTimes << fieldTime;
        plainTimes << plainTime;
        state.SetIterationTime(fieldTime);
    }
    // Both end with the same text when both took every key.
    std::printf("last text: zel \"%s\", QLineEdit \"%s\"\n", qPrintable(field->text()), qPrintable(plain.text()));
    state.counters["keys_per_s_zel"] = kKeys / OffscreenBench::median(fieldTimes);
    state.counters["keys_per_s_qlineedit"] = kKeys / OffscreenBench::median(plainTimes);
    state.counters["time_per_key_ratio"] = OffscreenBench::median(fieldTimes) / OffscreenBench::median(plainTimes);
    if (transport)
        transport->shut();
    while (session && limit.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

BENCHMARK(BM_TypingAgainstMaskedLineEdit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchIterations(5));

} // namespace

int main(int argc, char** argv)
{
    return OffscreenBench::run(argc, argv);
}
