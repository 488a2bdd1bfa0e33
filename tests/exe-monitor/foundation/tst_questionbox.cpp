#include "exe-monitor/foundation/questionbox.h"
#include "tests/common/testrunner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace questionbox {

// Stands where the monitor's queue stands: keeps each question and answers
// it from the GUI thread's event loop with a set button, honouring the
// context as the queue does.
class RecordingAsker : public QuestionBox::Asker {
public:
    struct Asked {
        QuestionBox::Question question;
        // Tells whether ask was called on the GUI thread; it says nothing about where the answer
        // runs.
        bool inGuiThread = false;
    };
    QList<Asked> asked;
    QStringList runtimeMessages;
    QMessageBox::StandardButton button = QMessageBox::Yes;

    void ask(const QuestionBox::Question& question, QObject* context, const QuestionBox::Answer& answer) override
    {
        asked.append({question, QThread::currentThread() == qApp->thread()});
        // The guarded pointer turns null when the context is destroyed, so the queued call can
        // tell that nobody waits any more.
        QPointer<QObject> guard(context);
        // Copied now, so a later change of the button does not alter an answer already on its way.
        const QMessageBox::StandardButton chosen = button;
        // The queued connection delays the answer until after ask has returned, even when ask is
        // called on the GUI thread itself.
        QMetaObject::invokeMethod(qApp, [guard, answer, chosen] {
            if (guard && answer)
                answer(chosen);
        }, Qt::QueuedConnection);
    }
    void showRuntimeMessage(const QString& type, const QString& number, const QString& text) override
    {
        runtimeMessages << type + QLatin1Char('/') + number + QLatin1Char('/') + text;
    }
};

// The values differ from one another so that mixed-up fields are noticed. The last two members are
// not compared afterwards.
QuestionBox::Question sampleQuestion()
{
    return {QStringLiteral("Title"), QStringLiteral("<b>Text</b>"), QMessageBox::Warning,
            QMessageBox::Yes | QMessageBox::YesToAll, QMessageBox::Yes, nullptr, -1};
}

// A failed comparison leaves only this helper; the calling test is marked as failed but runs on.
void compareToSample(const QuestionBox::Question& question)
{
    QCOMPARE(question.title, QStringLiteral("Title"));
    QCOMPARE(question.text, QStringLiteral("<b>Text</b>"));
    QCOMPARE(question.icon, QMessageBox::Warning);
    QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::YesToAll);
    QCOMPARE(question.defaultButton, QMessageBox::Yes);
}

// The plain box that is open, if any.
QMessageBox* openPlainBox()
{
    // A closed box may still exist for a while, so only visible ones count.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->isVisible())
            return box;
    }
    return nullptr;
}

class TestQuestionBox : public QObject {
    Q_OBJECT
private:
    RecordingAsker m_asker;

private slots:
    void init()
    {
        // Runs before each data row as well, so recorded questions and a changed button do not
        // carry over.
        m_asker = RecordingAsker();
        QuestionBox::setAsker(&m_asker);
    }
    void cleanup() { QuestionBox::setAsker(nullptr); }

    // ask returns at once; the answer comes later, in the GUI thread, and
    // only while the context lives.
    void askAnswersLaterThroughTheContext_data()
    {
        QTest::addColumn<bool>("contextGone");
        QTest::newRow("context alive") << false;
        QTest::newRow("context gone before the answer") << true;
    }
    void askAnswersLaterThroughTheContext()
    {
        QFETCH(bool, contextGone);
        auto* context = new QObject;
        int answers = 0;
        QMessageBox::StandardButton answer = QMessageBox::NoButton;
        // The callback writes to local variables by reference. Both branches below therefore deal
        // with the queued answer before the test returns.
        QuestionBox::ask(sampleQuestion(), context, [&](QMessageBox::StandardButton button) {
            ++answers;
            answer = button;
        });
        QCOMPARE(answers, 0);
        QCOMPARE(m_asker.asked.size(), 1);
        compareToSample(m_asker.asked.first().question);
        if (contextGone) {
            // The context goes while the answer is still queued. Sending the posted calls at once
            // makes the zero below meaningful: the answer has had its turn and was dropped, not
            // merely delayed.
            delete context;
            // The asker's queued answer arrives, and finds no context.
            QCoreApplication::sendPostedEvents(qApp, QEvent::MetaCall);
            QCOMPARE(answers, 0);
        } else {
            QTRY_COMPARE(answers, 1);
            QCOMPARE(answer, QMessageBox::Yes);
            delete context;
        }
    }

    // The blocking wrapper gives the asker's answer, from a worker thread
    // (which waits for the GUI thread) and from the GUI thread (which waits
    // in a local loop).
    void askAndWaitGivesTheAnswer_data()
    {
        QTest::addColumn<bool>("fromWorker");
        QTest::newRow("gui thread") << false;
        QTest::newRow("worker thread") << true;
    }
    void askAndWaitGivesTheAnswer()
    {
        QFETCH(bool, fromWorker);
        // Differs from the sample's default button and from the initial NoButton, so the expected
        // result can only come from the asker.
        m_asker.button = QMessageBox::YesToAll;
        QMessageBox::StandardButton answer = QMessageBox::NoButton;
        if (fromWorker) {
            QThread* worker = QThread::create([&] { answer = QuestionBox::askAndWait(sampleQuestion()); });
            worker->start();
            // Keeps the event loop running while it waits. Blocking here with a plain wait would
            // stop the queued answer from being delivered, and the worker would never finish.
            QTRY_VERIFY(worker->isFinished());
            delete worker;
        } else {
            answer = QuestionBox::askAndWait(sampleQuestion());
        }
        QCOMPARE(answer, QMessageBox::YesToAll);
        QCOMPARE(m_asker.asked.size(), 1);
        // The question reaches the asker on the thread of the caller, so a worker's question is
        // recorded outside the GUI thread.
        QCOMPARE(m_asker.asked.first().inGuiThread, !fromWorker);
        compareToSample(m_asker.asked.first().question);
    }

    void runtimeMessagesGoToTheAsker()
    {
        QuestionBox::showRuntimeMessage(QStringLiteral("Error"), QStringLiteral("7"), QStringLiteral("text"));
        QCOMPARE(m_asker.runtimeMessages, QStringList{QStringLiteral("Error/7/text")});
    }

    // Without the monitor a plain box asks, without holding the caller, and
    // shows the text as it is written.
    void plainBoxAsksWithoutTheMonitor()
    {
        // Undoes what init installed, so the question has to open a box of its own.
        QuestionBox::setAsker(nullptr);
        QObject context;
        QMessageBox::StandardButton answer = QMessageBox::NoButton;
        QuestionBox::ask({QStringLiteral("Title"), QStringLiteral("<b>Text</b>"), QMessageBox::Question,
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, nullptr, -1},
                         &context, [&](QMessageBox::StandardButton button) { answer = button; });
        QMessageBox* box = nullptr;
        // The condition is evaluated again on each attempt, so box holds the window found by the
        // last one.
        QTRY_VERIFY((box = openPlainBox()));
        // Plain text format makes the tags appear as characters instead of turning the text bold.
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::Yes));
        // No is not the default button, so the answer must come from this click.
        box->button(QMessageBox::No)->click();
        QTRY_COMPARE(answer, QMessageBox::No);
    }

    void plainRuntimeMessageBoxWithoutTheMonitor()
    {
        QuestionBox::setAsker(nullptr);
        QuestionBox::showRuntimeMessage(QStringLiteral("Error"), QStringLiteral("7"), QStringLiteral("<b>x</b>"));
        QMessageBox* box = nullptr;
        QTRY_VERIFY((box = openPlainBox()));
        // The title is put together from the message type and number; the text goes into the box
        // unchanged.
        QCOMPARE(box->windowTitle(), QStringLiteral("Runtime system Error message (7)"));
        QCOMPARE(box->text(), QStringLiteral("<b>x</b>"));
        QCOMPARE(box->textFormat(), Qt::PlainText);
        box->button(QMessageBox::Ok)->click();
        // Waits until the box has closed, so that a later search does not find it.
        QTRY_VERIFY(!openPlainBox());
    }
};

ZEL_TEST(TestQuestionBox);

} // namespace questionbox

#include "tst_questionbox.moc"
