#include "controller/session/controllerui.h"
#include "controller/session/pendinginput.h"
#include "controller/session/replay.h"
#include "tests/common/testrunner.h"
#include "tests/controller/session/sessionfixture.h"

#include <QKeyEvent>
#include <QTest>

namespace replay {

namespace {
QString textOf(QEvent const* key)
{
    return key ? static_cast<QKeyEvent const*>(key)->text() : QStringLiteral("<none>");
}

// A View whose runtime is busy, with "a" and "b" typed meanwhile: both
// answered already, "a" first.
struct TypedAhead : SessionFixture {
    Shared<Node> field = add(root, 10, "Label");
    ControllerUI* queue = view.getControllerUI();
    PendingInput& pending = view.pendingInput();

    TypedAhead()
    {
        connection.m_canSend = false;
        for (char const* text : {"a", "b"}) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QLatin1String(text));
            pending.keyHeld(&key, false);
        }
    }
};
} // namespace

// The record's replay of the keys answered, without widgets: which key is
// the replay's, in what order the keys go again, and what holds them back.
class TestReplay : public QObject {
    Q_OBJECT
private slots:
    // What the answer set off at 0 ms runs before the next key, but a
    // timer that keeps firing holds the keys back a few turns only; once a
    // key went, the next turn gives way again.
    void givesWayToTimersButNotForEver()
    {
        Replay replay;
        QVERIFY(!replay.givesWayTo(0));
        int turns = 0;
        while (replay.givesWayTo(1) && turns < 10000)
            ++turns;
        QVERIFY(turns > 0);
        QVERIFY(turns < 10000);
        QVERIFY(replay.givesWayTo(1));
    }

    // A key replayed in an event loop that the key before opened (a menu,
    // a dialog) ends within that key's delivery: what is sent after it, as
    // that outer key is delivered on, is still the outer key's.
    void aNestedDeliveryHandsBackTheOuterKey()
    {
        Replay replay;
        QKeyEvent outer(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
        QKeyEvent inner(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        {
            Replay::Delivery const outerDelivery(replay, &outer, 5);
            {
                Replay::Delivery const innerDelivery(replay, &inner, 7);
                QVERIFY(replay.isReplayedKey(&inner));
                QCOMPARE(replay.deliveredKeyMark(), quint64(7));
            }
            QVERIFY(replay.isReplayedKey(&outer));
            QCOMPARE(replay.deliveredKeyMark(), quint64(5));
        }
        QVERIFY(!replay.isReplayedKey(&outer));
        QCOMPARE(replay.deliveredKeyMark(), quint64(0));
    }

    // The key being replayed that has to wait again (an action key whose
    // request must be answered first) comes first again, and the keys typed
    // after it wait as long: none of them overtakes it.
    void aKeyHeldAgainComesBeforeTheKeysBehindIt()
    {
        TypedAhead f;
        PendingInput& pending = f.pending;
        QCOMPARE(textOf(pending.answeredKey()), QStringLiteral("a"));

        std::unique_ptr<QEvent> const first = pending.takeAnsweredKey();
        {
            Replay::Delivery const delivery(pending.replay(), first.get(), 0);
            // What the key set off is queued; the key waits behind it.
            QVERIFY(f.queue->sendAttribute(f.field, NAttr::Cursor, QStringLiteral("0"), true));
            pending.keyHeld(first.get(), true);
        }
        QVERIFY(!pending.hasAnsweredKey());

        f.connection.m_canSend = true;
        f.queue->tryFlush();
        QTRY_COMPARE(f.connection.m_batches.size(), 1);
        pending.answerBegins(true);
        pending.answerEnds(f.field);
        QStringList replayed;
        while (std::unique_ptr<QEvent> const key = pending.takeAnsweredKey())
            replayed << textOf(key.get());
        QCOMPARE(replayed, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    }

    // A replayed key that asks for the focus again (a Tab, auto-next) or
    // performs an action makes the keys behind it wait for the batch that
    // carries it; one that queued nothing of the kind lets them go on.
    void theKeysBehindWaitForWhatAReplayedKeyQueued_data()
    {
        QTest::addColumn<bool>("queuesFocusMove");
        QTest::newRow("a focus move queued") << true;
        QTest::newRow("nothing awaited queued") << false;
    }
    void theKeysBehindWaitForWhatAReplayedKeyQueued()
    {
        QFETCH(bool, queuesFocusMove);
        TypedAhead f;
        PendingInput& pending = f.pending;
        pending.replay().turnBegins();
        std::unique_ptr<QEvent> const first = pending.takeAnsweredKey();
        pending.replay().went(0, f.queue->nextSequence());
        int awaited = 0;
        if (queuesFocusMove) {
            QVERIFY(f.queue->sendAttribute(f.field, NAttr::Cursor, QStringLiteral("0"), true));
            awaited = 1;
        }
        pending.replayQueued(awaited);
        QCOMPARE(pending.hasAnsweredKey(), !queuesFocusMove);
    }
};
ZEL_TEST(TestReplay);

} // namespace replay

#include "tst_replay.moc"
