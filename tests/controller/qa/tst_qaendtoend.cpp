// End to end: a remote-control test program records a session that the
// test drives with real input, the records become an event list, and the
// list played into a fresh session of the same application makes its
// runtime receive the very same event batches.
#include "controller/session/controllerui.h"
#include "controller/qa/qa.h"
#include "controller/qa/qaeventplayer.h"
#include "tests/common/testrunner.h"
#include "tests/controller/qa/qaremotefixture.h"
#include "tests/controller/qa/qatestprogram.h"
#include "view/tree/node.h"

#include <QApplication>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <map>

namespace qaendtoend {

using namespace QARemoteFixture;

// The form to record and play, the focus in its field "a".
QByteArray const Application =
    "{an 0 " + QATestProgram::FormWithButton + "}{un 0{{currentWindow \"10\"}{focus \"20\"}}}";

// The application's runtime: a Tab sent to it moves the focus to the next
// field, anything else it just takes.
QByteArray reaction(QByteArray const& batch)
{
    return batch.contains("{keyName \"Tab\"}") ? QByteArray("{un 0{{focus \"22\"}}}") : QByteArray();
}

// One return value of a front-end call answer, unescaped.
struct Return {
    int number;
    QString type;
    QString value;
};

QList<Return> returnValues(QString const& answer)
{
    static QRegularExpression const value(QStringLiteral(
        "\\{FunctionCallReturn (\\d+) \\{\\{dataType \"(\\w+)\"\\}\\{isNull \"\\d\"\\}\\{value \"((?:[^\"\\\\]|\\\\.)*)\"\\}\\}\\{\\}\\}"));
    QList<Return> values;
    auto it = value.globalMatch(answer);
    while (it.hasNext()) {
        QRegularExpressionMatch const m = it.next();
        QString text;
        QString const escaped = m.captured(3);
        for (int i = 0; i < escaped.size(); ++i) {
            if (escaped.at(i) == QLatin1Char('\\') && i + 1 < escaped.size()) {
                ++i;
                text += escaped.at(i) == QLatin1Char('n') ? QLatin1Char('\n') : escaped.at(i);
            } else {
                text += escaped.at(i);
            }
        }
        values.append({m.captured(1).toInt(), m.captured(2), text});
    }
    return values;
}

QString returnValue(QList<Return> const& values, int number, QString const& type = QStringLiteral("STRING"))
{
    for (Return const& r : values) {
        if (r.number == number && r.type == type)
            return r.value;
    }
    return QString();
}

// One batch as the recorder learnt of it.
struct RecordedCommand {
    QString procId;
    QString text;
    QStringList fields;
};

// The remote-control program written as a recording test program is: it
// waits in its menu; for each event it is told of, it reads the
// notification and enters its menu again (what waited behind the event
// comes then); of a recorded command it also reads the records.
//
// It stays in its menu while it reads and releases, so the next event may
// come between two of its calls (an application becomes idle whenever its
// idle time comes): in a batch of its own before the answer of the later
// call, or in the same batch ahead of it. Like a runtime, it takes each
// call's own answer and keeps the events that came first, which its loop
// then reads in their order.
class Recorder {
public:
    Recorder()
    {
        m_ready = call("rc_notifyRemote") == R::status(0) && call("rc_record", {"1"}) == R::status(0);
    }
    ~Recorder() { call("rc_record", {"0"}); }
    bool isReady() const { return m_ready && QA::isRecording(); }
    // Whether it has heard of the program and not read the notification
    // yet: queued behind another, or delivered and, when `arrived`, come to
    // its runtime.
    bool hasHeardOf(QString const& procId, bool arrived) const
    {
        QList<QARemoteEvent> const& queue = m_remote.qa()->getRemoteEvents();
        bool const queued = std::any_of(queue.cbegin(), queue.cend(),
                                        [&procId](QARemoteEvent const& event) { return event.processId == procId; });
        return queued || (m_remote.qa()->getNotifyProcId() == procId && (!arrived || m_remote.runtime.lineArrived()));
    }

    // Waits for the next recorded command; null text when none came.
    RecordedCommand nextCommand()
    {
        for (int events = 0; events < 20; ++events) {
            QString const action = m_events.isEmpty() ? m_remote.runtime.answer(10000) : m_events.takeFirst();
            if (!isEvent(action))
                return {};
            QList<Return> const notified = returnValues(call("rc_getNotifyProcId"));
            enterMenuAgain();
            if (returnValue(notified, 2) == QLatin1String("qa_remote_recordcmd"))
                return {returnValue(notified, 1), returnValue(notified, 3), recordedFields()};
        }
        return {};
    }
    // Sends the application's held batch on; true when it went.
    bool release(RecordedCommand const& command)
    {
        return call("rc_recordContinueAUT", {command.procId, command.text}) == R::values(0, {R::integer(1, 1)});
    }

private:
    static bool isEvent(QString const& batch) { return batch.startsWith(QLatin1String("{ActionEvent")); }
    // The answer of the call; the order after it lets the program send
    // again.
    QString call(QString const& command, QStringList const& params = {})
    {
        m_remote.runtime.callNoWait("qa", command, params);
        QString batch = m_remote.runtime.answer(10000);
        while (isEvent(batch)) {
            int const at = batch.indexOf(QLatin1String("{ FunctionCallEvent"));
            m_events << batch.left(at);
            batch = at < 0 ? m_remote.runtime.answer(10000) : batch.mid(at);
        }
        m_remote.runtime.order(QByteArray());
        return batch;
    }
    // Ten at a time, after the count of what was left.
    QStringList recordedFields()
    {
        QStringList fields;
        for (;;) {
            QList<Return> const page = returnValues(call("rc_getRecorderInfo"));
            int const left = returnValue(page, 1, QStringLiteral("INTEGER")).toInt();
            for (int number = 1; number <= qMin(left, 10); ++number)
                fields << returnValue(page, number);
            if (left <= 10)
                return fields;
        }
    }
    void enterMenuAgain()
    {
        m_remote.runtime.order("{rn " + QByteArray::number(m_menu) + "}" + remoteMenu(m_menu + 10));
        m_menu += 10;
    }

    Remote m_remote;
    // Events that came before the answer of a call, oldest first.
    QStringList m_events;
    bool m_ready = false;
    int m_menu = 60;
};

// The event list that gives the records again: a value typed into a field
// once that field has the focus, a key by its name, an action triggered
// through a widget as a click on it. Widgets are named after the recorded
// session's nodes.
QString eventList(QStringList const& fields, View* view, QString* error)
{
    auto widgetName = [view](QString const& id) {
        Node* node = view->getNode(id.toInt()).data();
        return node && node->getMainWidget() ? node->getMainWidget()->objectName() : QString();
    };
    QString list;
    for (int i = 0; i + 1 < fields.size();) {
        QString const kind = fields.at(i);
        QStringList const record = fields.mid(i + 2, fields.at(i + 1).toInt());
        i += 2 + record.size();
        if (kind == QLatin1String("CONFIG")) {
            for (int pair = 2; pair + 1 < record.size(); pair += 2) {
                if (record.at(pair) == QLatin1String("value"))
                    list += QStringLiteral("<WAITFOCUS:%1>%2").arg(widgetName(record.at(1)), record.at(pair + 1));
            }
        } else if (kind == QLatin1String("ACTION") && record.size() == 7 && record.at(6) != QLatin1String("NULL")) {
            list += QStringLiteral("<%1>").arg(record.at(6));
        } else if (kind == QLatin1String("ACTION") && record.size() == 7 && record.at(1) != QLatin1String("-1")) {
            list += QStringLiteral("(1->%1)").arg(widgetName(record.at(4)));
        } else if (kind == QLatin1String("KEY") && record.size() == 2) {
            list += QStringLiteral("<%1>").arg(record.at(1));
        } else {
            *error = QStringLiteral("no event for the record %1 %2").arg(kind, record.join(QLatin1Char(' ')));
        }
    }
    return list;
}

// What the test does in the recorded session, to the focus widget or to
// the named one.
struct Input {
    QString widget;
    std::function<void(QWidget*)> act;
};

class TestQAEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void recordedSessionReplaysByteForByte()
    {
        QList<Input> const session = {
            {QString(), [](QWidget* w) { QTest::keyClicks(w, QStringLiteral("Hello world")); }},
            {QString(), [](QWidget* w) { QTest::keyClick(w, Qt::Key_Tab); }},
            {QString(), [](QWidget* w) { QTest::keyClicks(w, QStringLiteral("x-1.5")); }},
            {QStringLiteral("w_Button_save"), [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }},
        };
        QList<QByteArray> recorded;
        QString list;
        {
            // Another program of the session; the recorder hears of it
            // whenever it has been updated, between its own calls too.
            Program bystander("other", QATestProgram::TwoFields);
            Program aut("aut", Application);
            Recorder recorder;
            QVERIFY(recorder.isReady());
            QStringList fields;
            for (Input const& input : session) {
                QWidget* widget = input.widget.isNull() ? QApplication::focusWidget() : aut.widget<QWidget>(input.widget);
                QVERIFY(widget);
                input.act(widget);
                // Whatever the input queued leaves on the next turn of the
                // event loop, held for the recorder.
                QTRY_VERIFY(!aut.view()->getControllerUI()->hasEvents());
                QString const held = aut.runtime.session()->getHeldCommand();
                if (held.isNull())
                    continue;
                RecordedCommand const command = recorder.nextCommand();
                QCOMPARE(command.procId, QStringLiteral("aut"));
                QCOMPARE(command.text, held);
                // The other program becomes idle while the recorder is
                // between its calls. The first time nothing else waits: its
                // event reaches the recorder's runtime in a batch of its own
                // before the release is answered. The second time it may
                // wait behind an event not read yet, or go out in the
                // release's answer.
                bystander.runtime.orderApplied(QByteArray());
                QTRY_VERIFY(recorder.hasHeardOf(QStringLiteral("other"), recorded.isEmpty()));
                QVERIFY(recorder.release(command));
                recorded << aut.runtime.receive();
                aut.runtime.orderApplied(reaction(recorded.last()));
                fields << command.fields;
            }
            QCOMPARE(recorded.size(), 2);
            QString error;
            list = eventList(fields, aut.view(), &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
        }
        QCOMPARE(list, QStringLiteral("<WAITFOCUS:w_FormField_a>Hello world<Tab>"
                                      "<WAITFOCUS:w_FormField_b>x-1.5(1->w_Button_save)"));

        // A fresh session of the application, the list played into it by a
        // test program of its own.
        Program replayed("aut", Application);
        Remote player;
        QCOMPARE(player.call("setProcId", {"aut"}), R::values(0, {R::integer(1, 1)}));
        QCOMPARE(player.call("playEventList", {list, "0", "0"}), R::values(0, {R::integer(0, 20)}));
        QList<QByteArray> received;
        while (received.size() < recorded.size()) {
            QByteArray const batch = replayed.runtime.receive(10000);
            QVERIFY2(!batch.isEmpty(), qPrintable(QStringLiteral("%1 batches came").arg(received.size())));
            received << batch;
            replayed.runtime.order(reaction(batch));
        }
        QCOMPARE(received, recorded);
        QTRY_COMPARE(QAEventPlayer::instance()->queuedEvents(), 0);
        QVERIFY(replayed.runtime.receive(300).isEmpty());
    }
};

ZEL_TEST(TestQAEndToEnd);

} // namespace qaendtoend

#include "tst_qaendtoend.moc"
