#include "controller/session/controllerui.h"
#include "controller/session/view.h"
#include "tests/common/testrunner.h"
#include "tests/support/endtoendsession.h"
#include "tests/support/tcpruntime.h"
#include "tests/support/xdisplaysession.h"
#include "tests/view/answerpace.h"
#include "tests/view/sessionsettle.h"
#include "view/windows/showscheduler.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QTest>

// Clicks a person makes at their own pace on fields that are not current,
// with the real pointer on a private display with its window manager,
// while a runtime on 127.0.0.1 answers each batch 0.6 s late: each click
// the runtime grants acts once, in the order made, whatever batch it had
// to wait behind.

namespace quickclicksendtoend {

// "a" (FormField 21) is current; "paid" a box, "fruit" a radio group, both
// active and not current, in an Input dialog.
QByteArray const program =
    "om 1{{an -1 UserInterface 0{{name \"clicks\"}{text \"Clicks\"}{currentWindow \"10\"}{focus \"21\"}"
    "{runtimeStatus \"interactive\"}}{"
    "{Window 10{{name \"w\"}{text \"Clicks window\"}}{"
    "{Form 11{{name \"f\"}}{{Grid 12{}{"
    "{FormField 21{{colName \"a\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
    "{{Edit 22{{width \"10\"}{posY \"0\"}}{}}}}"
    "{FormField 23{{colName \"paid\"}{active \"1\"}{dialogType \"Input\"}{notNull \"1\"}{value \"0\"}}"
    "{{CheckBox 24{{text \"Paid\"}{posY \"1\"}}{}}}}"
    "{FormField 25{{colName \"fruit\"}{active \"1\"}{dialogType \"Input\"}{value \"a\"}}"
    "{{RadioGroup 26{{posY \"2\"}}{"
    "{Item 41{{name \"a\"}{text \"Apple\"}}{}}{Item 42{{name \"b\"}{text \"Banana\"}}{}}}}}}"
    "}}}}"
    "{Dialog 50{{active \"1\"}}{{DialogInfo 51{{dialogType \"Input\"}}{}}}}"
    "}}}}}\n";

int const paidId = 23;
int const fruitId = 25;

QByteArray focusOrder(int id)
{
    return "om 3{{un 0{{focus \"" + QByteArray::number(id) + "\"}}}}\n";
}

// A click with the real pointer on the button's indicator, where a live
// button takes it too.
bool clickOnX(QAbstractButton* button)
{
    return XSession::click(button, QPoint(8, button->height() / 2));
}

class TestQuickClicksEndToEnd : public QObject {
    Q_OBJECT
private slots:
    // Paid, then Banana 0.3 s later, before the runtime answered the first
    // request; or Paid while an action key's batch still waits. The runtime
    // grants each request in turn: the box ticks once and its value goes
    // before the request for the radio group, which picks Banana once.
    void clicksBeforeTheAnswer_data()
    {
        QTest::addColumn<bool>("earlierBatch");
        QTest::newRow("Paid, then Banana before the first answer") << false;
        QTest::newRow("Paid while an earlier batch waits") << true;
    }
    void clicksBeforeTheAnswer()
    {
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestQuickClicksEndToEnd")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        QFETCH(bool, earlierBatch);
        EndToEnd::RuntimeSession s;
        QWidget* const window = s.start(program, QStringLiteral("Clicks window"));
        QVERIFY(window);
        QVERIFY(sessionSettled(s.view(), window));
        QTRY_VERIFY(s.view()->getShowScheduler().isReadyWithTimers());
        auto* const paid = EndToEnd::widget<QCheckBox>(QStringLiteral("w_FormField_paid"));
        QVERIFY(paid);
        QRadioButton* banana = nullptr;
        for (QRadioButton* const item : window->findChildren<QRadioButton*>()) {
            if (item->text() == QLatin1String("Banana"))
                banana = item;
        }
        QVERIFY(banana);

        if (earlierBatch) {
            s.view()->getControllerUI()->keyPress(QStringLiteral("F2"), -1);
            QString const earlier = s.events();
            QVERIFY2(earlier.contains(QLatin1String("KeyEvent")), qPrintable(earlier));
            QVERIFY(clickOnX(paid));
            QVERIFY(s.quiet());
            answerAtTheRuntimesPace(AnswerPace::Later, [&] { s.answer("om 2{{un 0{{runtimeStatus \"interactive\"}}}}\n"); });
            QString const request = s.events();
            QVERIFY2(request.contains(QStringLiteral("{idRef \"%1\"}{cursor").arg(paidId)), qPrintable(request));
            answerAtTheRuntimesPace(AnswerPace::Later, [&] { s.answer(focusOrder(paidId)); });
            QVERIFY(sessionSettled(s.view(), window));
            QVERIFY(paid->isChecked());
            QVERIFY(!banana->isChecked());
            return;
        }

        QVERIFY(clickOnX(paid));
        QString const first = s.events();
        QVERIFY2(first.contains(QStringLiteral("{idRef \"%1\"}{cursor").arg(paidId)), qPrintable(first));
        QVERIFY(clickOnX(banana));
        answerAtTheRuntimesPace(AnswerPace::Later, [&] { s.answer(focusOrder(paidId)); });
        QString const second = s.events();
        QString const paidValue = QStringLiteral("{idRef \"%1\"}{value \"1\"}").arg(paidId);
        QString const fruitRequest = QStringLiteral("{idRef \"%1\"}{cursor").arg(fruitId);
        QVERIFY2(second.contains(paidValue) && second.contains(fruitRequest), qPrintable(second));
        QVERIFY2(second.indexOf(paidValue) < second.indexOf(fruitRequest), qPrintable(second));
        answerAtTheRuntimesPace(AnswerPace::Later, [&] {
            s.answer("om 4{{un " + QByteArray::number(paidId) + "{{value \"1\"}}}{un 0{{focus \""
                     + QByteArray::number(fruitId) + "\"}}}}\n");
        });
        QVERIFY(sessionSettled(s.view(), window));
        QVERIFY(paid->isChecked());
        QVERIFY(banana->isChecked());
        // Nothing acts twice: the next batch carries the radio group's pick
        // once, when the runtime asks for it.
        s.view()->getControllerUI()->keyPress(QStringLiteral("F2"), -1);
        QString const leaving = s.events();
        QCOMPARE(leaving.count(QStringLiteral("{idRef \"%1\"}{value").arg(paidId)), 0);
        QCOMPARE(leaving.count(QStringLiteral("{idRef \"%1\"}{value \"b\"}").arg(fruitId)), 1);
    }
};

ZEL_TEST(TestQuickClicksEndToEnd);

} // namespace quickclicksendtoend

#include "tst_quickclicksendtoend.moc"
