// Typing into a current Edit of a live session (picture "##-##-####", Input
// dialog) against a plain QLineEdit with the mask "99-99-9999", both given
// the same 10,000 QTest keys (digits, Backspace, Left, Right, Home) in the
// same run, offscreen. Reports keys per second for both and the ratio of the
// times per key (goal: at most 1.5).
//
// Then 400 keys typed ahead (small letters and capitals; Returns and line
// feeds too in a TextEdit) after a click into a field that is not current,
// played again once the runtime's answer makes it current, against the same
// keys typed into that field once it is current. Reports the time from the
// answer until the field shows every key, the time to type them live, and
// their ratio (goal: the replay within a second of the answer).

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
#include <QTextEdit>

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

// "a" is current; "ed" an Edit, "te" a TextEdit.
const QByteArray kAheadForm =
    "om 1{{an -1 UserInterface 0{{name \"ahead\"}{text \"Ahead\"}{currentWindow \"1\"}{focus \"10\"}"
    "{runtimeStatus \"interactive\"}}{{Window 1{{name \"w\"}{text \"Ahead\"}}{{Form 2{{name \"f\"}}{{Grid 3{}{"
    "{FormField 10{{colName \"a\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}{{Edit 11{{width \"10\"}}{}}}}"
    "{FormField 12{{colName \"ed\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
    "{{Edit 13{{width \"40\"}{posY \"1\"}}{}}}}"
    "{FormField 14{{colName \"te\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
    "{{TextEdit 15{{width \"40\"}{height \"5\"}{posY \"2\"}}{}}}}}}}}}}}}}\n";
const int kAheadKeys = 400;

struct AheadKey {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

// Letters, every seventh a capital; with lines, Returns and line feeds.
QList<AheadKey> aheadKeys(bool lines, QString& shows)
{
    QList<AheadKey> keys;
    for (int i = 0; keys.size() < kAheadKeys; ++i) {
        char const letter = char('a' + i % 26);
        if (lines && i % 23 == 22) {
            keys << AheadKey{Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")};
            shows += QLatin1Char('\n');
        } else if (lines && i % 31 == 30) {
            keys << AheadKey{Qt::Key_J, Qt::ControlModifier, QStringLiteral("\n")};
        } else if (i % 7 == 6) {
            keys << AheadKey{Qt::Key(Qt::Key_A + i % 26), Qt::ShiftModifier, QString(QLatin1Char(letter)).toUpper()};
            shows += QString(QLatin1Char(letter)).toUpper();
        } else {
            keys << AheadKey{Qt::Key(Qt::Key_A + i % 26), Qt::NoModifier, QString(QLatin1Char(letter))};
            shows += QLatin1Char(letter);
        }
    }
    return keys;
}

// Keys through the window, as the platform delivers them: held while the
// field's request waits, they go where the session sends them.
void typeIntoWindow(QWindow* window, QList<AheadKey> const& keys)
{
    for (AheadKey const& key : keys)
        QTest::sendKeyEvent(QTest::Click, window, key.key, key.text, key.modifiers);
}

QString shownText(QWidget* field)
{
    if (auto* const text = qobject_cast<QTextEdit*>(field) ? qobject_cast<QTextEdit*>(field) : field->findChild<QTextEdit*>())
        return text->toPlainText();
    auto* const edit = qobject_cast<QLineEdit*>(field) ? qobject_cast<QLineEdit*>(field) : field->findChild<QLineEdit*>();
    return edit ? edit->text() : QString();
}

// Where `shown` leaves `wanted`: for a benchmark that stops on it.
QString firstDifference(QString const& shown, QString const& wanted)
{
    int at = 0;
    while (at < shown.size() && at < wanted.size() && shown.at(at) == wanted.at(at))
        ++at;
    return QStringLiteral("\"%1\" at %2, not \"%3\"").arg(shown.mid(at, 20), QString::number(at), wanted.mid(at, 20));
}

QWidget* aheadField(QString const& name)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* field = top->findChild<QWidget*>(QStringLiteral("w_FormField_") + name))
            return field;
    }
    return nullptr;
}

// Seconds until `done`, events processed meanwhile as the application runs
// them; -1 after 30 s.
template <class Done>
double secondsUntil(Done const& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 30000)
            return -1;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return clock.nsecsElapsed() / 1e9;
}

void BM_KeysTypedAheadAgainstTypedLive(benchmark::State& state)
{
    bool const lines = state.range(0) != 0;
    QString const name = QLatin1String(lines ? "te" : "ed");
    QByteArray const id = lines ? "14" : "12";
    QString shows;
    QList<AheadKey> const keys = aheadKeys(lines, shows);
    QVector<double> replayTimes, liveTimes;
    int order = 1;
    for (auto _ : state) {
        QPointer<MemoryTransport> transport = new MemoryTransport;
        QPointer<CFEAui> session = new CFEAui(transport);
        transport->deliver(kBenchHello);
        transport->deliver(kAheadForm);
        QWidget* field = nullptr;
        if (secondsUntil([&] { return (field = aheadField(name)) && field->window()->isActiveWindow(); }) < 0) {
            state.SkipWithError("the session's window did not show");
            return;
        }
        // A press lands on a text edit's viewport.
        auto* const text = qobject_cast<QTextEdit*>(field) ? qobject_cast<QTextEdit*>(field) : field->findChild<QTextEdit*>();
        QWidget* const input = text ? text->viewport() : field;
        QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        typeIntoWindow(field->window()->windowHandle(), keys);
        transport->deliver("om " + QByteArray::number(++order) + "{{un 0{{focus \"" + id + "\"}}}}\n");
        double const replay = secondsUntil([&] { return shownText(field) == shows; });
        // The same keys typed into the field now current.
        QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        QTest::keyClick(field->window()->windowHandle(), Qt::Key_End, lines ? Qt::ControlModifier : Qt::NoModifier);
        QElapsedTimer clock;
        clock.start();
        typeIntoWindow(field->window()->windowHandle(), keys);
        double const live = secondsUntil([&] { return shownText(field) == shows + shows; });
        if (replay < 0 || live < 0) {
            QString const wanted = replay < 0 ? shows : shows + shows;
            state.SkipWithError(qPrintable(QStringLiteral("%1 the field shows %2").arg(
                QLatin1String(replay < 0 ? "replayed:" : "typed live:"), firstDifference(shownText(field), wanted))));
            return;
        }
        replayTimes << replay;
        liveTimes << clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(replay);
        transport->shut();
        if (secondsUntil([&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return session.isNull();
            }) < 0) {
            state.SkipWithError("the session did not end");
            return;
        }
    }
    state.counters["replay_after_answer_ms"] = OffscreenBench::median(replayTimes) * 1000;
    state.counters["typed_live_ms"] = OffscreenBench::median(liveTimes) * 1000;
    state.counters["replay_to_live_ratio"] = OffscreenBench::median(replayTimes) / OffscreenBench::median(liveTimes);
}

BENCHMARK(BM_KeysTypedAheadAgainstTypedLive)
    ->ArgName("lines")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchIterations(5));

} // namespace

int main(int argc, char** argv)
{
    return OffscreenBench::run(argc, argv);
}
