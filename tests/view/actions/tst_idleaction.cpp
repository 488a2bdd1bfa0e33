#include "controller/session/controllerui.h"
#include "tests/common/testrunner.h"
#include "tests/view/formfixture.h"
#include "view/actions/nidleaction.h"
#include "view/windows/wmainwindow.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimerEvent>

#include <limits>

// The idle action: when its count runs, what restarts it, and what its
// firing sends.

namespace idleaction {

// Window 1 with dialog 2 holding idle action 3.
struct IdleProgram {
    FormProgram program;
    explicit IdleProgram(QString const& timeout, QString const& dialog = QStringLiteral("{active \"1\"}"))
        : program(QStringLiteral("{Dialog 2 {%1} {{IdleAction 3 {{timeout \"%2\"}} {}}}}").arg(dialog, timeout))
    {
    }
    NIdleAction* idle() const { return program.as<NIdleAction>(3); }
    bool render(QString const& orders)
    {
        bool const ok = program.session.parse(orders);
        program.session.view.updateGraphicalView();
        return ok;
    }
    // The count ends now, as its timer would make it.
    void expire()
    {
        QTimerEvent event(idle()->timerId());
        QCoreApplication::sendEvent(idle(), &event);
    }
    int actionEvents()
    {
        program.session.view.getControllerUI()->flush();
        return program.session.connection.m_sent.join(QString()).count(QStringLiteral("{ActionEvent 0{{idRef \"3\"}"));
    }
    QWidget* mainWindow() const { return program.session.root()->getMainWindow(); }
};

class TestIdleAction : public QObject {
    Q_OBJECT
private slots:
    // Seconds to milliseconds without overflow; what is no positive number
    // stops the count.
    void timeout_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("ms");
        int const most = std::numeric_limits<int>::max();
        QTest::newRow("30 s") << "30" << 30000;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("negative") << "-5" << 0;
        QTest::newRow("no number") << "soon" << 0;
        QTest::newRow("just below the cap") << "2147483" << 2147483000;
        QTest::newRow("over the cap") << "2147484" << most;
        QTest::newRow("beyond 64 bits") << "99999999999999999999999" << most;
    }
    void timeout()
    {
        QFETCH(QString, text);
        QFETCH(int, ms);
        QCOMPARE(NIdleAction::timeoutToMs(text), ms);
        IdleProgram p(QStringLiteral("30"));
        QVERIFY(p.render(QStringLiteral("{un 3 {{timeout \"%1\"}}}").arg(text)));
        QCOMPARE(p.idle()->isTimerRunning(), ms > 0);
    }

    // The count runs only while the runtime is interactive, and a
    // "timeout" that is no positive number stops it.
    void runsWhileInteractive()
    {
        IdleProgram p(QStringLiteral("30"));
        QVERIFY(p.idle()->isTimerRunning());
        QVERIFY(p.render(QStringLiteral("{un 0 {{runtimeStatus \"processing\"}}}")));
        QVERIFY(!p.idle()->isTimerRunning());
        QVERIFY(p.render(QStringLiteral("{un 0 {{runtimeStatus \"interactive\"}}}")));
        QVERIFY(p.idle()->isTimerRunning());
        for (char const* stop : {"0", "-1", "x"}) {
            QVERIFY(p.render(QStringLiteral("{un 3 {{timeout \"%1\"}}}").arg(QLatin1String(stop))));
            QVERIFY2(!p.idle()->isTimerRunning(), stop);
            QVERIFY(p.render(QStringLiteral("{un 3 {{timeout \"30\"}}}")));
            QVERIFY(p.idle()->isTimerRunning());
        }
    }

    // Expiry sends the action once and counts again; an inactive dialog, a
    // file dialog of a front-end call or keys waiting to be sent skip the
    // sending but not the new count.
    void expiry()
    {
        IdleProgram p(QStringLiteral("30"));
        p.expire();
        QCOMPARE(p.actionEvents(), 1);
        QVERIFY(p.idle()->isTimerRunning());

        QVERIFY(p.render(QStringLiteral("{un 2 {{active \"0\"}}}")));
        p.expire();
        QCOMPARE(p.actionEvents(), 1);
        QVERIFY(p.idle()->isTimerRunning());
        QVERIFY(p.render(QStringLiteral("{un 2 {{active \"1\"}}}")));

        p.program.session.root()->setDialogOpen(true);
        p.expire();
        p.program.session.root()->setDialogOpen(false);
        QCOMPARE(p.actionEvents(), 1);

        p.program.session.connection.m_canSend = false;
        p.program.session.view.getControllerUI()->keyPress(QStringLiteral("F1"), -1);
        p.program.session.connection.m_canSend = true;
        QVERIFY(p.program.session.view.getControllerUI()->keysPending());
        p.expire();
        QVERIFY(p.idle()->isTimerRunning());
        QCOMPARE(p.actionEvents(), 1);
    }

    // In real time: input in the program's window postpones the action by
    // a whole period, input in another program's window does not.
    void userInput()
    {
        IdleProgram p(QStringLiteral("1"));
        IdleProgram other(QStringLiteral("0"));
        QWidget* own = p.mainWindow();
        QWidget* foreign = other.mainWindow();
        QVERIFY(own && foreign && own != foreign);
        QElapsedTimer clock;
        clock.start();
        // The waits below are the user's idle time, the behaviour under
        // test, not waits for the client.
        QTest::qWait(600);
        QTest::keyClick(foreign, Qt::Key_A);
        QTRY_COMPARE_WITH_TIMEOUT(p.actionEvents(), 1, 3000);
        QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));

        clock.restart();
        QTest::qWait(600);
        QTest::mouseMove(own, QPoint(5, 5));
        QTest::keyClick(own, Qt::Key_A);
        QTest::qWait(600);
        QCOMPARE(p.actionEvents(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(p.actionEvents(), 2, 3000);
        QVERIFY2(clock.elapsed() >= 1550, qPrintable(QString::number(clock.elapsed())));
    }

    // Removing the idle action stops it; input afterwards reaches no filter.
    void removal()
    {
        IdleProgram p(QStringLiteral("30"));
        QPointer<QObject> const idle(p.idle());
        QVERIFY(p.render(QStringLiteral("{rn 3}")));
        QTest::keyClick(p.mainWindow(), Qt::Key_A);
        QCOMPARE(p.actionEvents(), 0);
    }
};

ZEL_TEST(TestIdleAction);

} // namespace idleaction

#include "tst_idleaction.moc"
