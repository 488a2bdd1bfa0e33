#include "controller/session/pendinginput.h"
#include "controller/session/controllerui.h"
#include "tests/controller/session/sessionfixture.h"
#include "tests/common/testrunner.h"

#include <QKeyEvent>
#include <QRegularExpression>
#include <QTest>

namespace eventqueue {

class TestEventQueue : public QObject {
    Q_OBJECT
private slots:
    void prepareStringEscapesProtocolCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "abc" << "abc";
        QTest::newRow("quote and backslash") << "a\"b\\c" << "a\\\"b\\\\c";
        QTest::newRow("dollar and braces") << "$x{y}" << "\\$x\\{y\\}";
        QTest::newRow("line feed") << "a\nb" << "a\\nb";
        QTest::newRow("tab kept") << "a\tb" << "a\tb";
    }
    void prepareStringEscapesProtocolCharacters()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ControllerUI::prepareString(text), expected);
    }

    void keyNames_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ctrl F1") << int(Qt::Key_F1) << int(Qt::ControlModifier) << "" << "CONTROL-F1-";
        QTest::newRow("letter") << int(Qt::Key_A) << 0 << "a" << "A-";
        QTest::newRow("shift letter") << int(Qt::Key_A) << int(Qt::ShiftModifier) << "A" << "A-SHIFT-";
        QTest::newRow("page up") << int(Qt::Key_PageUp) << 0 << "" << "PRIOR-";
        QTest::newRow("back tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << "" << "SHIFT-TAB-";
        QTest::newRow("return") << int(Qt::Key_Return) << 0 << "\r" << "Return-";
        QTest::newRow("minus") << int(Qt::Key_Minus) << int(Qt::AltModifier) << "-" << "ALT-MINUS-";
        QTest::newRow("no key") << 0 << int(Qt::ShiftModifier) << "" << QString();
    }
    void keyNames()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
        QCOMPARE(ControllerUI::qt2solmarKey(&event), expected);
    }

    // Everything queued in one cycle leaves as one batch, in queue order, the
    // attribute changes of a node merged into its first ConfigureEvent.
    void queuedEventsLeaveAsOneBatchInOrder()
    {
        SessionFixture f;
        f.view.setVMVersion(QStringLiteral("2.30"));
        Shared<Node> field = f.add(f.root, 10, "Label");
        Shared<Node> action = f.add(f.root, 20, "Action");
        // An inactive action's event is never sent.
        action->setAttributeIntern(NAttr::Active, QStringLiteral("1"));
        ControllerUI* queue = f.view.getControllerUI();

        QVERIFY(queue->sendAttribute(field, NAttr::Value, QStringLiteral("a\"b"), false));
        queue->actionPerformed(action);
        queue->keyPress(QStringLiteral("F1-"), 10);
        QVERIFY(queue->sendAttribute(field, NAttr::Cursor, QStringLiteral("3"), false));
        QVERIFY(queue->sendAttribute(field, NAttr::Value, QStringLiteral("abc"), false));
        queue->selectRows(field, QStringLiteral("exset"), 4, -1);
        QVERIFY(queue->sendDragDropEvent(field, QStringLiteral("dragOver"), QStringLiteral("dndOperation"),
                                         QStringLiteral("copy"), QString(), QStringLiteral("ignored")));
        queue->performQAEvent(QStringLiteral("{Raw 1}"));

        QTRY_COMPARE(f.connection.m_batches.size(), 1);
        QCOMPARE(f.connection.m_batches.first(),
                 QStringLiteral("{ConfigureEvent 0{{idRef \"10\"}{value \"abc\"}{cursor \"3\"}}{}}"
                                "{ActionEvent 0{{idRef \"20\"}}{}}"
                                "{KeyEvent 0{{idRef \"10\"}{keyName \"F1-\"}}{}}"
                                "{RowSelectionEvent 0{{idRef \"10\"}{startIndex \"4\"}{endIndex \"4\"}{selectionMode \"exset\"}}{}}"
                                "{DragDropEvent 0{{idRef \"10\"}{dndEventType \"dragOver\"}{dndOperation \"copy\"}}{}}"
                                "{Raw 1}"));
        QVERIFY(!queue->hasEvents());
    }

    void eventsWaitWhileAnAnswerIsPending()
    {
        SessionFixture f;
        Shared<Node> field = f.add(f.root, 10, "Label");
        ControllerUI* queue = f.view.getControllerUI();
        f.connection.m_canSend = false;
        queue->keyPress(QStringLiteral("ESCAPE-"), -1);
        // Nothing may go while the runtime takes no events: time for the
        // 0 ms flush.
        QTest::qWait(30);
        QVERIFY(f.connection.m_batches.isEmpty());
        QVERIFY(queue->keysPending());

        f.connection.m_canSend = true; // the runtime answered
        queue->tryFlush();
        QTRY_COMPARE(f.connection.m_batches.size(), 1);
        QCOMPARE(f.connection.m_batches.first(), QStringLiteral("{KeyEvent 0{{keyName \"ESCAPE-\"}}{}}"));
        QVERIFY(!queue->keysPending());
    }

    // A value equal to what the runtime will have is not queued; a queued
    // value typed back to the runtime's value is corrected, not left stale.
    void sendAttributeComparesWithWhatTheRuntimeWillHold()
    {
        SessionFixture f;
        Shared<Node> field = f.add(f.root, 10, "Label");
        field->setAttribute(NAttr::Value, QStringLiteral("old"));
        ControllerUI* queue = f.view.getControllerUI();
        f.connection.m_canSend = false;

        QVERIFY(!queue->sendAttribute(field, NAttr::Value, QStringLiteral("old"), false));
        QVERIFY(!queue->hasEvents());
        QVERIFY(queue->sendAttribute(field, NAttr::Value, QStringLiteral("old"), true));
        QVERIFY(queue->sendAttribute(field, NAttr::Value, QStringLiteral("new"), false));
        QVERIFY(!queue->sendAttribute(field, NAttr::Value, QStringLiteral("new"), false));
        QVERIFY(queue->sendAttribute(field, NAttr::Value, QStringLiteral("old"), false));

        f.connection.m_canSend = true;
        queue->tryFlush();
        QTRY_COMPARE(f.connection.m_batches.size(), 1);
        QCOMPARE(f.connection.m_batches.first(), QStringLiteral("{ConfigureEvent 0{{idRef \"10\"}{value \"old\"}}{}}"));
    }

    // While a batch waits for the runtime's answer, the node still holds the
    // runtime's value from before it: a change made and undone meanwhile is
    // compared with what that batch carries, so the change back is queued and
    // the same value again is not. Once the runtime answered, the node's
    // value counts again.
    void comparesWithTheBatchAwaitingItsAnswer_data()
    {
        QTest::addColumn<QStringList>("whileWaiting");
        QTest::addColumn<bool>("answeredFirst");
        QTest::addColumn<QStringList>("nextBatch");
        QTest::newRow("changed back") << QStringList{"old"} << false << QStringList{"old"};
        QTest::newRow("the same again") << QStringList{"new"} << false << QStringList();
        // The queued change back leaves the queue: the runtime gets the
        // value it holds already only once.
        QTest::newRow("changed back, then again") << QStringList{"old", "new"} << false << QStringList();
        QTest::newRow("answered: the node's value counts") << QStringList{"new"} << true << QStringList{"new"};
    }
    void comparesWithTheBatchAwaitingItsAnswer()
    {
        QFETCH(QStringList, whileWaiting);
        QFETCH(bool, answeredFirst);
        QFETCH(QStringList, nextBatch);
        SessionFixture f;
        Shared<Node> field = f.add(f.root, 10, "Label");
        field->setAttribute(NAttr::Value, QStringLiteral("old"));
        ControllerUI* queue = f.view.getControllerUI();
        QVERIFY(queue->sendAttribute(field, NAttr::Value, QStringLiteral("new"), false));
        QTRY_COMPARE(f.connection.m_batches.size(), 1);
        // The runtime answers without taking the value (or not yet).
        f.connection.m_canSend = answeredFirst;
        for (QString const& value : whileWaiting)
            queue->sendAttribute(field, NAttr::Value, value, false);
        f.connection.m_canSend = true;
        queue->tryFlush();
        QStringList expected{QStringLiteral("{ConfigureEvent 0{{idRef \"10\"}{value \"new\"}}{}}")};
        for (QString const& value : nextBatch)
            expected << QStringLiteral("{ConfigureEvent 0{{idRef \"10\"}{value \"%1\"}}{}}").arg(value);
        QTRY_COMPARE(f.connection.m_batches, expected);
        QVERIFY(!queue->hasEvents());
    }

    // What two answers set off before the queue could send goes, in the
    // order set off, before the request the person made meanwhile; a queued
    // change taken out of the queue before that request moves its place
    // too (undone, or its node's events removed).
    void answersGoBeforeALaterRequestWhateverTheQueueLost_data()
    {
        QTest::addColumn<bool>("removedByNode");
        QTest::newRow("a change undone") << false;
        QTest::newRow("a node's events removed") << true;
    }
    void answersGoBeforeALaterRequestWhateverTheQueueLost()
    {
        QFETCH(bool, removedByNode);
        SessionFixture f;
        Shared<Node> changed = f.add(f.root, 10, "Label");
        Shared<Node> asked = f.add(f.root, 20, "Label");
        Shared<Node> first = f.add(f.root, 30, "Label");
        Shared<Node> second = f.add(f.root, 40, "Label");
        changed->setAttribute(NAttr::Value, QStringLiteral("0"));
        ControllerUI* queue = f.view.getControllerUI();
        PendingInput& pending = f.view.pendingInput();
        f.connection.m_canSend = false;
        QVERIFY(queue->sendAttribute(changed, NAttr::Value, QStringLiteral("1"), false));
        pending.requested(asked);
        QVERIFY(queue->sendAttribute(asked, NAttr::Cursor, QStringLiteral("0"), true));
        if (removedByNode)
            queue->removeEvents(changed, true);
        else
            QVERIFY(!queue->sendAttribute(changed, NAttr::Value, QStringLiteral("0"), false));
        for (Shared<Node> const& node : {first, second}) {
            pending.answerBegins(true);
            QVERIFY(queue->sendAttribute(node, NAttr::Value, QStringLiteral("x"), false));
            pending.answerEnds(Shared<Node>());
        }
        f.connection.m_canSend = true;
        queue->tryFlush();
        QTRY_COMPARE(f.connection.m_batches.size(), 1);
        QCOMPARE(f.connection.m_batches.first(),
                 QStringLiteral("{ConfigureEvent 0{{idRef \"30\"}{value \"x\"}}{}}"
                                "{ConfigureEvent 0{{idRef \"40\"}{value \"x\"}}{}}"
                                "{ConfigureEvent 0{{idRef \"20\"}{cursor \"0\"}}{}}"));
    }

    // A key typed after a request waits for that request's answer whatever
    // the queue lost before it while an earlier batch was awaited (a change
    // undone, a node's events removed, an action the answer made
    // inactive); what was queued after the key goes with the next batch.
    void keysStayWithTheirRequestWhateverTheQueueLost_data()
    {
        QTest::addColumn<QString>("lost");
        QTest::newRow("a change undone") << QStringLiteral("undone");
        QTest::newRow("a node's events removed") << QStringLiteral("removed");
        QTest::newRow("an action made inactive") << QStringLiteral("inactive");
    }
    void keysStayWithTheirRequestWhateverTheQueueLost()
    {
        QFETCH(QString, lost);
        SessionFixture f;
        f.view.setVMVersion(QStringLiteral("2.30"));
        Shared<Node> changed = f.add(f.root, 10, "Label");
        Shared<Node> action = f.add(f.root, 11, "Action");
        Shared<Node> asked = f.add(f.root, 20, "Label");
        Shared<Node> later = f.add(f.root, 30, "Label");
        changed->setAttribute(NAttr::Value, QStringLiteral("0"));
        action->setAttributeIntern(NAttr::Active, QStringLiteral("1"));
        ControllerUI* queue = f.view.getControllerUI();
        PendingInput& pending = f.view.pendingInput();
        f.connection.m_canSend = false;
        if (lost == QLatin1String("inactive"))
            queue->actionPerformed(action);
        else
            QVERIFY(queue->sendAttribute(changed, NAttr::Value, QStringLiteral("1"), false));
        pending.requested(asked);
        QVERIFY(queue->sendAttribute(asked, NAttr::Cursor, QStringLiteral("0"), true));
        QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QVERIFY(queue->checkKeyEvent(&key));
        QVERIFY(queue->sendAttribute(later, NAttr::Value, QStringLiteral("y"), false));
        if (lost == QLatin1String("undone"))
            QVERIFY(!queue->sendAttribute(changed, NAttr::Value, QStringLiteral("0"), false));
        else if (lost == QLatin1String("removed"))
            queue->removeEvents(changed, true);
        else
            action->setAttributeIntern(NAttr::Active, QStringLiteral("0"));
        // The earlier batch was answered: the request goes, and ends its
        // batch.
        f.connection.m_canSend = true;
        queue->tryFlush();
        QTRY_COMPARE(f.connection.m_batches.size(), 1);
        QCOMPARE(f.connection.m_batches.first(), QStringLiteral("{ConfigureEvent 0{{idRef \"20\"}{cursor \"0\"}}{}}"));
        QVERIFY(!pending.hasAnsweredKey());
        // Its answer: the key is replayed now, not after the next one.
        pending.answerBegins(true);
        pending.answerEnds(asked);
        QVERIFY(pending.hasAnsweredKey());
    }

    // Where each batch ends, over several batches: with each focus move
    // that keys typed after it wait for (a row move here, which is no focus
    // request), in turn, and with the first of two focus requests. Steps:
    // "row N" a row move of node N, "ask N" a focus request of N, "value N"
    // a change of N's value, "key" a key typed then. Each batch is named by
    // the ids of its events.
    void batchesEndWithWhatTheirKeysWaitFor_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("batches");
        QTest::newRow("keys after two row moves")
            << QStringList{"row 10", "key", "value 11", "row 12", "key", "value 13"}
            << QStringList{"10", "11 12", "13"};
        QTest::newRow("two focus requests")
            << QStringList{"ask 10", "value 11", "ask 12", "value 13"} << QStringList{"10", "11 12 13"};
        QTest::newRow("row moves without keys") << QStringList{"row 10", "value 11", "row 12"}
                                                << QStringList{"10 11 12"};
        // A table's row and its column's caret, twice: the second caret is
        // the second request's, not a change of the first one's.
        QTest::newRow("two rows asked for in one column")
            << QStringList{"row 10", "ask 11", "row 10", "ask 11"} << QStringList{"10 11", "10 11"};
    }
    void batchesEndWithWhatTheirKeysWaitFor()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, batches);
        SessionFixture f;
        ControllerUI* queue = f.view.getControllerUI();
        f.connection.m_canSend = false;
        int rows = 0;
        for (QString const& step : qAsConst(steps)) {
            QStringList const words = step.split(QLatin1Char(' '));
            if (words.first() == QLatin1String("key")) {
                QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
                QVERIFY(queue->checkKeyEvent(&key));
                continue;
            }
            int const id = words.last().toInt();
            Shared<Node> node = f.view.getNode(id) ? f.view.getNode(id) : f.add(f.root, id, "Label");
            if (words.first() == QLatin1String("row")) {
                QVERIFY(queue->sendAttribute(node, NAttr::CurrentRow, QString::number(++rows), false));
            } else if (words.first() == QLatin1String("ask")) {
                f.view.pendingInput().requested(node);
                QVERIFY(queue->sendAttribute(node, NAttr::Cursor, QStringLiteral("0"), true));
            } else {
                QVERIFY(queue->sendAttribute(node, NAttr::Value, QStringLiteral("v"), false));
            }
        }
        QStringList sent;
        static QRegularExpression const idRef(QStringLiteral("idRef \"(\\d+)\""));
        while (queue->hasEvents() && sent.size() <= batches.size()) {
            f.connection.m_canSend = true; // the runtime answered
            queue->tryFlush();
            QTRY_COMPARE(f.connection.m_batches.size(), sent.size() + 1);
            QStringList ids;
            for (auto match = idRef.globalMatch(f.connection.m_batches.last()); match.hasNext();)
                ids << match.next().captured(1);
            sent << ids.join(QLatin1Char(' '));
        }
        QCOMPARE(sent, batches);
    }

    void passwordValuesAreMaskedInTheLog()
    {
        SessionFixture f;
        Shared<Node> secret = f.add(f.root, 10, "Label");
        secret->setAttribute(NAttr::IsPassword, QStringLiteral("1"));
        ControllerUI* queue = f.view.getControllerUI();
        queue->sendAttribute(secret, NAttr::Value, QStringLiteral("s3cret"), false);
        queue->sendAttribute(secret, NAttr::Cursor, QStringLiteral("6"), false);
        QTRY_COMPARE(f.connection.m_batches.size(), 1);
        QVERIFY(f.connection.m_batches.first().contains(QLatin1String("s3cret")));
        QVERIFY(!f.connection.m_logged.first().contains(QLatin1String("s3cret")));
        QVERIFY(f.connection.m_logged.first().contains(QLatin1String("{cursor \"6\"}")));
    }

    // A node that goes takes its actions, keys and selections with it; the
    // View drops every reference it held on it.
    void nodeThatGoesLeavesNothingQueuedOrHeld()
    {
        SessionFixture f;
        Shared<Node> field = f.add(f.root, 10, "Label");
        Shared<Node> other = f.add(f.root, 11, "Label");
        ControllerUI* queue = f.view.getControllerUI();
        f.connection.m_canSend = false;
        queue->selectRows(field, QStringLiteral("set"), 1, 2);
        queue->keyPress(QStringLiteral("F2-"), 10);
        queue->selectRows(other, QStringLiteral("set"), 0, 0);
        f.view.setDragNode(field);
        f.view.pendingInput().requested(field);
        f.view.setCurrentNode(field);

        field->destroyNode();
        QVERIFY(!f.view.getDragNode());
        QVERIFY(!f.view.pendingInput().isRequested(field.node()));
        QVERIFY(!f.view.getCurrentNode());
        QVERIFY(!f.view.getNode(10));
        QCOMPARE(field->refCount(), 1); // only this test's handle is left

        f.connection.m_canSend = true;
        queue->tryFlush();
        QTRY_COMPARE(f.connection.m_batches.size(), 1);
        QCOMPARE(f.connection.m_batches.first(),
                 QStringLiteral("{RowSelectionEvent 0{{idRef \"11\"}{startIndex \"0\"}{endIndex \"0\"}{selectionMode \"set\"}}{}}"));
    }

    void destroySendsAtOnceAndStopsTheQueue()
    {
        SessionFixture f;
        ControllerUI* queue = f.view.getControllerUI();
        f.connection.m_canSend = false;
        queue->keyPress(QStringLiteral("F3-"), -1);
        queue->destroy(ControllerUI::InvalidTree, QStringLiteral("Invalid AUI Tree: \"x\""));
        QCOMPARE(f.connection.m_batches,
                 QStringList{QStringLiteral("{DestroyEvent 0{{status \"-3\"}{message \"Invalid AUI Tree: \\\"x\\\"\"}}{}}")});
        QVERIFY(f.view.isErroneous());
        f.connection.m_canSend = true;
        queue->keyPress(QStringLiteral("F4-"), -1);
        queue->tryFlush();
        QTRY_COMPARE(f.connection.m_batches.size(), 1);
    }

    void dragAndDropNeedsProtocol23()
    {
        SessionFixture f;
        Shared<Node> field = f.add(f.root, 10, "Label");
        f.view.setVMVersion(QStringLiteral("2.20"));
        QVERIFY(!f.view.getControllerUI()->sendDragDropEvent(field, QStringLiteral("dragStart"), QString(),
                                                             QString(), QString(), QString()));
        QVERIFY(!f.view.getControllerUI()->hasEvents());
    }

    void functionCallAnswerGoesLastAndHoldsIdle()
    {
        SessionFixture f;
        ControllerUI* queue = f.view.getControllerUI();
        queue->setFunctionCallPending(true);
        QVERIFY(!f.timers.isIdle());
        queue->keyPress(QStringLiteral("F5-"), -1);
        queue->addFunctionCallEvent(QStringLiteral("{FunctionCallEvent 0{{result \"0\"}}{}}"));
        QVERIFY(!queue->functionCallPending());
        QTRY_COMPARE(f.connection.m_batches.size(), 1);
        QCOMPARE(f.connection.m_batches.first(), QStringLiteral("{KeyEvent 0{{keyName \"F5-\"}}{}}"
                                                                "{FunctionCallEvent 0{{result \"0\"}}{}}"));
    }

    void interruptIsAnEmptyMessageOfType3()
    {
        SessionFixture f;
        f.view.getControllerUI()->sendInterrupt();
        QCOMPARE(f.connection.m_messages.size(), 1);
        QCOMPARE(f.connection.m_messages.first().first, 3);
        QVERIFY(f.connection.m_messages.first().second.isEmpty());
    }
};

ZEL_TEST(TestEventQueue);

} // namespace eventqueue

#include "tst_eventqueue.moc"
