#include "controller/session/cfeaui.h"
#include "tests/common/testrunner.h"
#include "tests/support/endtoendsession.h"
#include "tests/support/tcpruntime.h"
#include "tests/view/answerpace.h"
#include "tests/view/sessionsettle.h"
#include "view/widget/wpushbutton.h"
#include "view/widget/wtoolbutton.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

// An action the person makes with the mouse right after typing into a field
// the runtime has not made current yet, against a runtime on 127.0.0.1: the
// action acts on what was typed, so the runtime gets the field's value
// before the action, whenever it answers.

namespace actionsafterkeysendtoend {

// "a" (21) is current, "ed" (23) is not; the Button "go" (25), the tool bar
// item "go" (61) and the top-menu command "go" (72) all perform the
// dialog's action "go" (51).
QByteArray const program =
    "om 1{{an -1 UserInterface 0{{name \"acts\"}{text \"Acts\"}{currentWindow \"10\"}{focus \"21\"}"
    "{runtimeStatus \"interactive\"}}{"
    "{ToolBar 60{{name \"main\"}}{{ToolBarItem 61{{name \"go\"}{text \"Go\"}}{}}}}"
    "{TopMenu 70{}{{TopMenuGroup 71{{text \"File\"}}{{TopMenuCommand 72{{name \"go\"}{text \"Go\"}}{}}}}}}"
    "{Window 10{{name \"w\"}{text \"Acts window\"}}{"
    "{Form 11{{name \"f\"}}{{Grid 12{}{"
    "{FormField 21{{colName \"a\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
    "{{Edit 22{{width \"10\"}{posY \"0\"}}{}}}}"
    "{FormField 23{{colName \"ed\"}{active \"1\"}{dialogType \"Input\"}{value \"hello\"}}"
    "{{Edit 24{{width \"10\"}{posY \"1\"}}{}}}}"
    "{Button 25{{name \"go\"}{text \"Go\"}{posY \"2\"}}{}}"
    "}}}}"
    "{Dialog 50{{active \"1\"}}{{Action 51{{name \"go\"}{active \"1\"}}{}}"
    "{DialogInfo 52{{dialogType \"Input\"}}{}}}}"
    "}}}}}\n";

int const edId = 23;

class TestActionsAfterKeysEndToEnd : public QObject {
    Q_OBJECT
private slots:
    // A click into "ed", "ab" typed, then the
    // action made through a Button, the tool bar or the top menu. Answered
    // at once (before the keys: the control), the keys reach "ed" live and
    // the action sends its value first. Answered 0.6 s after the action,
    // the keys wait for the focus; the action must wait behind them, not
    // overtake them with the old value.
    void actionAfterKeysTypedBeforeTheFocusCame_data()
    {
        QTest::addColumn<QString>("through");
        QTest::addColumn<QString>("action");
        QTest::addColumn<AnswerPace>("pace");
        QList<QPair<char const*, char const*>> const routes{
            {"Button", "{ActionEvent 0{{idRef \"51\"}{fieldIdRef \"25\"}}{}}"},
            {"tool bar item", "{ActionEvent 0{{idRef \"51\"}{fieldIdRef \"61\"}}{}}"},
            {"top-menu command", "{ActionEvent 0{{idRef \"51\"}}{}}"},
        };
        for (auto const& route : routes) {
            for (AnswerPace const pace : {AnswerPace::AtOnce, AnswerPace::Later}) {
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(route.first),
                                                                      QLatin1String(answerPaceName(pace)))))
                    << QString(route.first) << QString(route.second) << pace;
            }
        }
    }
    void actionAfterKeysTypedBeforeTheFocusCame()
    {
        QFETCH(QString, through);
        QFETCH(QString, action);
        QFETCH(AnswerPace, pace);
        EndToEnd::RuntimeSession s;
        QWidget* const window = s.start(program, QStringLiteral("Acts window"));
        QVERIFY(window);
        auto* const ed = EndToEnd::widget<QLineEdit>(QStringLiteral("w_FormField_ed"));
        auto* const button = window->findChild<WPushButton*>(QStringLiteral("w_Button_go"));
        auto* const toolBar = window->findChild<QToolBar*>(QStringLiteral("w_Window_ToolBar_name_main"));
        auto* const tool = toolBar ? toolBar->findChild<WToolBarButton*>(QStringLiteral("w_ToolBarItem_go")) : nullptr;
        auto* const bar = window->findChild<QMenuBar*>();
        QAction* const command = bar && !bar->actions().isEmpty() ? bar->actions().at(0)->menu()->actions().value(0)
                                                                   : nullptr;
        QVERIFY(ed && button && tool && command);
        QTRY_VERIFY(button->isEnabled() && tool->isVisible() && tool->isEnabled() && command->isEnabled());
        QVERIFY(sessionSettled(s.view(), window));

        QTest::mouseClick(ed, Qt::LeftButton, Qt::NoModifier, QPoint(2, ed->height() / 2));
        QString const request = s.events();
        QVERIFY2(request.contains(QStringLiteral("{idRef \"%1\"}{cursor").arg(edId)), qPrintable(request));
        QByteArray const answer = "om 3{{un 0{{focus \"" + QByteArray::number(edId) + "\"}}}}\n";
        if (pace == AnswerPace::AtOnce)
            s.answer(answer);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab"));
        if (through == QLatin1String("Button"))
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        else if (through == QLatin1String("tool bar item"))
            QTest::mouseClick(tool, Qt::LeftButton, Qt::NoModifier, tool->rect().center());
        else
            command->trigger();
        if (pace == AnswerPace::Later) {
            // Nothing overtakes the request's answer.
            QVERIFY(s.quiet());
            answerAtTheRuntimesPace(pace, [&] { s.answer(answer); });
        }
        QString const sent = s.events();
        // The runtime's focus selects the field's text: the keys replace it.
        QString const value = QStringLiteral("{idRef \"%1\"}{value \"ab\"}").arg(edId);
        QVERIFY2(sent.contains(value) && sent.endsWith(action) && sent.indexOf(value) < sent.indexOf(action),
                 qPrintable(sent));
        QCOMPARE(sent.count(QStringLiteral("ActionEvent")), 1);
        QVERIFY(sessionSettled(s.view(), window));
        QCOMPARE(ed->text(), QStringLiteral("ab"));
        QVERIFY(s.quiet());
    }
};

ZEL_TEST(TestActionsAfterKeysEndToEnd);

} // namespace actionsafterkeysendtoend

#include "tst_actionsafterkeysendtoend.moc"
