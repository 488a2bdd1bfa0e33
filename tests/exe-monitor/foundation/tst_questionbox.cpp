#include "exe-monitor/foundation/questionbox.h"
#include "tests/common/testrunner.h"

#include <QApplication>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {
struct Asked {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    bool inGuiThread = false;
};
}

class TestQuestionBox : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QuestionBox::setShower({}); }

    // From the GUI thread and from a worker alike, the question reaches the
    // shower in the GUI thread whole, and its answer comes back; a box that
    // ends without a button answers NoButton.
    void questionsReachTheShowerInTheGuiThread_data()
    {
        QTest::addColumn<bool>("fromWorker");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("expected");
        QTest::newRow("gui thread, yes") << false << int(QMessageBox::Yes) << int(QMessageBox::Yes);
        QTest::newRow("worker, yes to all") << true << int(QMessageBox::YesToAll) << int(QMessageBox::YesToAll);
        QTest::newRow("worker, ended without a button") << true << -1 << int(QMessageBox::NoButton);
    }
    void questionsReachTheShowerInTheGuiThread()
    {
        QFETCH(bool, fromWorker);
        QFETCH(int, shown);
        QFETCH(int, expected);
        Asked asked;
        QuestionBox::setShower([&](const QString& title, const QString& text, QMessageBox::Icon icon,
                                   QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
            asked = {title, text, icon, buttons, defaultButton, QThread::currentThread() == qApp->thread()};
            return shown;
        });
        auto ask = [] {
            return QuestionBox::ask(QStringLiteral("Title"), QStringLiteral("<b>Text</b>"), QMessageBox::Warning,
                                    QMessageBox::Yes | QMessageBox::YesToAll, QMessageBox::Yes);
        };
        QMessageBox::StandardButton answer = QMessageBox::NoButton;
        if (fromWorker) {
            QThread* worker = QThread::create([&] { answer = ask(); });
            worker->start();
            QTRY_VERIFY(worker->isFinished());
            delete worker;
        } else {
            answer = ask();
        }
        QCOMPARE(int(answer), expected);
        QVERIFY(asked.inGuiThread);
        QCOMPARE(asked.title, QStringLiteral("Title"));
        QCOMPARE(asked.text, QStringLiteral("<b>Text</b>"));
        QCOMPARE(asked.icon, QMessageBox::Warning);
        QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::YesToAll);
        QCOMPARE(asked.defaultButton, QMessageBox::Yes);
    }

    // Without the monitor's queue a plain modal box asks, showing the text as
    // it is written.
    void plainBoxAsksWithoutTheMonitor()
    {
        QString format;
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            format = box->textFormat() == Qt::PlainText ? QStringLiteral("plain") : QStringLiteral("rich");
            box->button(QMessageBox::No)->click();
        });
        const QMessageBox::StandardButton answer =
            QuestionBox::ask(QStringLiteral("Title"), QStringLiteral("<b>Text</b>"), QMessageBox::Question,
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        QCOMPARE(answer, QMessageBox::No);
        QCOMPARE(format, QStringLiteral("plain"));
    }
};

ZEL_TEST(TestQuestionBox);
#include "tst_questionbox.moc"
