// What the application does differently while a test program runs QA:
// Qt's debug lines are written, and the input events the QA automation
// posts pass the application's event filters as window-system input does.
#include "exe-monitor/foundation/qaeventpairs.h"
#include "exe-monitor/monitor/qtsingleapplication.h"
#include "controller/qa/qa.h"
#include "tests/common/testrunner.h"
#include "tests/support/callingruntime.h"

#include <QApplication>
#include <QTemporaryFile>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace qahooks {

// What the handler writes on the standard output for one debug line.
QByteArray debugOutput(const QString& text)
{
    QTemporaryFile file;
    file.open();
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    ::dup2(file.handle(), STDOUT_FILENO);
    QtSingleApplication::messageHandler(QtDebugMsg, QMessageLogContext(), text);
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    file.seek(0);
    return file.readAll();
}

// Records the events the application's filters see.
class FilterRecorder : public QObject {
public:
    FilterRecorder() { qApp->installEventFilter(this); }
    ~FilterRecorder() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::User + 7)
            seen << (watched->isWidgetType() ? QStringLiteral("widget") : QStringLiteral("nobody"));
        return false;
    }
    QStringList seen;
};

// Starts QA in this process through a session's front-end call.
void startQA()
{
    CallingRuntime runtime;
    QCOMPARE(runtime.call("qa", "startQA"), CallingRuntime::status(0));
}

class TestQAHooks : public QObject {
    Q_OBJECT
private slots:
    // Before QA, a posted event is delivered like any other and its pair
    // stays; under QA the filters see it first, addressed to nobody, and
    // then with its receiver; debug lines appear only under QA.
    void beforeAndUnderQA()
    {
        QVERIFY(!QA::isActive());
        QCOMPARE(debugOutput(QStringLiteral("before")), QByteArray());
        QWidget receiver;
        {
            FilterRecorder filters;
            QEvent event(QEvent::Type(QEvent::User + 7));
            QAEventPairs::add(&receiver, &event);
            QtSingleApplication::deliver(*qApp, &receiver, &event);
            QCOMPARE(filters.seen, QStringList{"widget"});
            QCOMPARE(QAEventPairs::count(), 1);
            QAEventPairs::dropUndelivered();
        }

        startQA();
        QVERIFY(QA::isActive());
        QCOMPARE(debugOutput(QStringLiteral("under QA")), QByteArray("under QA\n"));
        FilterRecorder filters;
        QEvent event(QEvent::Type(QEvent::User + 7));
        QAEventPairs::add(&receiver, &event);
        QtSingleApplication::deliver(*qApp, &receiver, &event);
        QCOMPARE(filters.seen, (QStringList{"nobody", "widget"}));
        QCOMPARE(QAEventPairs::count(), 0);
        // Any other event passes once.
        QEvent other(QEvent::Type(QEvent::User + 7));
        QtSingleApplication::deliver(*qApp, &receiver, &other);
        QCOMPARE(filters.seen, (QStringList{"nobody", "widget", "widget"}));
    }
};

ZEL_TEST(TestQAHooks);

} // namespace qahooks

#include "tst_qahooks.moc"
