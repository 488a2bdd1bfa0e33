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
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

// An action the person makes with the mouse right after typing into a field
// the runtime has not made current yet, against a runtime on 127.0.0.1: the
// action acts on what was typed, so the runtime gets the field's value
// before the action, whenever it answers.

namespace actionsafterkeysendtoend {

// "a" (21) is current, "ed" (23) is not; the Button "go" (25), the tool bar
// item "go" (61), the top-menu command "go" (72) and the key F6 all perform
// the dialog's action "go" (51).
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
    "{Dialog 50{{active \"1\"}}{{Action 51{{name \"go\"}{active \"1\"}{acceleratorName \"F6\"}}{}}"
    "{DialogInfo 52{{dialogType \"Input\"}}{}}}}"
    "}}}}}\n";

int const edId = 23;

QByteArray const focusOnEd = "{un 0{{focus \"23\"}}}";
QByteArray const goInactive = "{un 51{{active \"0\"}}}";

// How the runtime's answer to the click into "ed" leaves "go".
enum class GoAfter { Inactive, NotInteractiveAWhile };

// Clicks the first title of the menu bar, as a person does: while keys
// wait, its menu opens once they were replayed.
void clickFirstMenuTitle(QMenuBar* bar)
{
    QAction* const title = bar->actions().value(0);
    QVERIFY(title && title->menu());
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(title).center());
}

// Clicks the first entry of the menu the title opened, once it shows; an
// entry that is inactive leaves the menu open, and the person closes it.
// The platform here has no window manager and activates the menu's own
// window: the menu bar's window is given the activation back, as a window
// manager does.
void clickFirstMenuEntry(QMenuBar* bar)
{
    QAction* const title = bar->actions().value(0);
    QVERIFY(title && title->menu());
    QMenu* const menu = title->menu();
    QTRY_VERIFY(menu->isVisible());
    QAction* const entry = menu->actions().value(0);
    QVERIFY(entry);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
    if (menu->isVisible())
        QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!menu->isVisible());
    QCoreApplication::processEvents();
    bar->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(bar->window()));
}

// The Button "go", its tool bar item and its top-menu command.
struct GoViews {
    explicit GoViews(QWidget* window)
        : button(window->findChild<WPushButton*>(QStringLiteral("w_Button_go")))
        , bar(window->findChild<QMenuBar*>())
    {
        auto* const toolBar = window->findChild<QToolBar*>(QStringLiteral("w_Window_ToolBar_name_main"));
        tool = toolBar ? toolBar->findChild<WToolBarButton*>(QStringLiteral("w_ToolBarItem_go")) : nullptr;
    }
    bool found() const { return button && tool && bar; }
    // A person clicks "go" through one of them ("Button", "tool bar item",
    // "top-menu command": the menu's title).
    void click(QString const& through) const
    {
        if (through == QLatin1String("Button"))
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        else if (through == QLatin1String("tool bar item"))
            QTest::mouseClick(tool, Qt::LeftButton, Qt::NoModifier, tool->rect().center());
        else
            clickFirstMenuTitle(bar);
    }
    // The top menu's entry, clicked once its menu shows: at once when
    // nothing waited, else once the answer came and the keys before the
    // title's click were replayed.
    void finish(QString const& through) const
    {
        if (through == QLatin1String("top-menu command"))
            clickFirstMenuEntry(bar);
    }

    WPushButton* button;
    WToolBarButton* tool = nullptr;
    QMenuBar* bar;
};

} // namespace actionsafterkeysendtoend

Q_DECLARE_METATYPE(actionsafterkeysendtoend::GoAfter)

namespace actionsafterkeysendtoend {

class TestActionsAfterKeysEndToEnd : public QObject {
    Q_OBJECT
private slots:
    // A click into "ed", "ab" typed, then the
    // action made through a Button, the tool bar or the top menu (its title
    // clicked, then its entry once it shows). Answered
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
        GoViews const go(window);
        QAction* const command = go.bar && !go.bar->actions().isEmpty()
            ? go.bar->actions().at(0)->menu()->actions().value(0)
            : nullptr;
        QVERIFY(ed && go.found() && command);
        QTRY_VERIFY(go.button->isEnabled() && go.tool->isVisible() && go.tool->isEnabled() && command->isEnabled());
        QVERIFY(sessionSettled(s.view(), window));

        QTest::mouseClick(ed, Qt::LeftButton, Qt::NoModifier, QPoint(2, ed->height() / 2));
        QString const request = s.events();
        QVERIFY2(request.contains(QStringLiteral("{idRef \"%1\"}{cursor").arg(edId)), qPrintable(request));
        QByteArray const answer = "om 3{{un 0{{focus \"" + QByteArray::number(edId) + "\"}}}}\n";
        if (pace == AnswerPace::AtOnce)
            s.answer(answer);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab"));
        go.click(through);
        if (pace == AnswerPace::Later) {
            // Nothing overtakes the request's answer.
            QVERIFY(s.quiet());
            answerAtTheRuntimesPace(pace, [&] { s.answer(answer); });
        }
        go.finish(through);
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

    // The same gestures, the answer to the click into "ed" making "go"
    // inactive, or leaving the runtime busy a while. An action held behind
    // the keys obeys what the answer left when the replay reaches it, as a
    // live one does: made inactive, it is never sent (answered at once, the
    // person clicks a disabled go: the control); while the runtime is not
    // interactive (the order that granted the click left it processing, so
    // it answered nothing yet) the keys and the action wait, and go once it
    // is, the value typed first.
    // With no keys typed, "go" waits in the queue for the answer instead,
    // and is not sent either once the answer made it inactive.
    void heldActionObeysTheAnswer_data()
    {
        QTest::addColumn<QString>("through");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<GoAfter>("goAfter");
        QTest::addColumn<AnswerPace>("pace");
        for (char const* through : {"Button", "tool bar item", "top-menu command"}) {
            for (QString const& typed : {QStringLiteral("ab"), QString()}) {
                for (AnswerPace const pace : {AnswerPace::AtOnce, AnswerPace::Later}) {
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2, made inactive, %3")
                                                 .arg(QLatin1String(through),
                                                      typed.isEmpty() ? QStringLiteral("no keys")
                                                                      : QStringLiteral("keys typed"),
                                                      QLatin1String(answerPaceName(pace)))))
                        << QString(through) << typed << GoAfter::Inactive << pace;
                }
            }
            QTest::newRow(qPrintable(QStringLiteral("%1, keys typed, not interactive a while").arg(QLatin1String(through))))
                << QString(through) << QStringLiteral("ab") << GoAfter::NotInteractiveAWhile << AnswerPace::Later;
        }
    }
    void heldActionObeysTheAnswer()
    {
        QFETCH(QString, through);
        QFETCH(QString, typed);
        QFETCH(GoAfter, goAfter);
        QFETCH(AnswerPace, pace);
        EndToEnd::RuntimeSession s;
        QWidget* const window = s.start(program, QStringLiteral("Acts window"));
        QVERIFY(window);
        auto* const ed = EndToEnd::widget<QLineEdit>(QStringLiteral("w_FormField_ed"));
        GoViews const go(window);
        QVERIFY(ed && go.found());
        QTRY_VERIFY(go.button->isEnabled() && go.tool->isVisible() && go.tool->isEnabled());
        QVERIFY(sessionSettled(s.view(), window));

        QTest::mouseClick(ed, Qt::LeftButton, Qt::NoModifier, QPoint(2, ed->height() / 2));
        QString const request = s.events();
        QVERIFY2(request.contains(QStringLiteral("{idRef \"%1\"}{cursor").arg(edId)), qPrintable(request));
        QByteArray const answer = "om 3{" + focusOnEd
            + (goAfter == GoAfter::Inactive ? goInactive : QByteArray("{un 0{{runtimeStatus \"processing\"}}}")) + "}\n";
        if (pace == AnswerPace::AtOnce) {
            s.answer(answer);
            QTRY_VERIFY(!go.button->isEnabled());
        }
        QTest::keyClicks(QApplication::focusWidget(), typed);
        go.click(through);
        if (pace == AnswerPace::Later) {
            QVERIFY(s.quiet());
            answerAtTheRuntimesPace(pace, [&] { s.answer(answer); });
        }
        // A menu whose title was clicked behind the keys opens once the
        // runtime takes input.
        if (goAfter == GoAfter::Inactive)
            go.finish(through);
        QVERIFY(sessionSettled(s.view(), window));
        if (goAfter == GoAfter::Inactive) {
            QCOMPARE(ed->text(), typed.isEmpty() ? QStringLiteral("hello") : typed);
            QVERIFY(!go.button->isEnabled());
            QVERIFY(s.quiet());
            return;
        }
        // Busy, the runtime answered nothing yet: the keys wait with the
        // action, and it takes nothing; interactive again, the keys go into
        // "ed", and it gets the value, then the action.
        QCOMPARE(ed->text(), QStringLiteral("hello"));
        QVERIFY(s.quiet());
        s.answer("om 4{{un 0{{runtimeStatus \"interactive\"}}}}\n");
        go.finish(through);
        QTRY_COMPARE(ed->text(), typed);
        QString const sent = s.events();
        QString const value = QStringLiteral("{idRef \"%1\"}{value \"ab\"}").arg(edId);
        QVERIFY2(sent.contains(value) && sent.indexOf(value) < sent.indexOf(QLatin1String("ActionEvent")),
                 qPrintable(sent));
        QCOMPARE(sent.count(QStringLiteral("ActionEvent")), 1);
        QVERIFY(s.quiet());
    }

    // "ab" and F6 twice typed into "ed" before the answer to the click: the
    // first F6 sends "go" after the value; the second waits for go's answer,
    // as it does when typed live into the current field (the control), and
    // does nothing when that answer made go inactive, else sends it again.
    void actionKeyTypedTwiceAhead_data()
    {
        QTest::addColumn<bool>("goStaysActive");
        QTest::addColumn<AnswerPace>("pace");
        for (bool const active : {false, true}) {
            for (AnswerPace const pace : {AnswerPace::AtOnce, AnswerPace::Later}) {
                QTest::newRow(qPrintable(QStringLiteral("go's answer %1, the click %2")
                                             .arg(active ? QStringLiteral("leaves it active")
                                                         : QStringLiteral("makes it inactive"),
                                                  QLatin1String(answerPaceName(pace)))))
                    << active << pace;
            }
        }
    }
    void actionKeyTypedTwiceAhead()
    {
        QFETCH(bool, goStaysActive);
        QFETCH(AnswerPace, pace);
        EndToEnd::RuntimeSession s;
        QWidget* const window = s.start(program, QStringLiteral("Acts window"));
        QVERIFY(window);
        auto* const ed = EndToEnd::widget<QLineEdit>(QStringLiteral("w_FormField_ed"));
        QVERIFY(ed);
        QVERIFY(sessionSettled(s.view(), window));

        QTest::mouseClick(ed, Qt::LeftButton, Qt::NoModifier, QPoint(2, ed->height() / 2));
        QString const request = s.events();
        QVERIFY2(request.contains(QStringLiteral("{idRef \"%1\"}{cursor").arg(edId)), qPrintable(request));
        QByteArray const answer = "om 3{" + focusOnEd + "}\n";
        if (pace == AnswerPace::AtOnce)
            s.answer(answer);
        QWidget* const typedInto = QApplication::focusWidget();
        QTest::keyClicks(typedInto, QStringLiteral("ab"));
        QTest::keyClick(typedInto, Qt::Key_F6);
        QString first;
        // At a person's pace: the first F6's batch goes before the next key.
        if (pace == AnswerPace::AtOnce)
            first = s.events();
        QTest::keyClick(typedInto, Qt::Key_F6);
        if (pace == AnswerPace::Later) {
            QVERIFY(s.quiet());
            answerAtTheRuntimesPace(pace, [&] { s.answer(answer); });
            first = s.events();
        }
        QString const value = QStringLiteral("{idRef \"%1\"}{value \"ab\"}").arg(edId);
        QString const go = QStringLiteral("{ActionEvent 0{{idRef \"51\"}}{}}");
        QVERIFY2(first.contains(value) && first.endsWith(go) && first.count(go) == 1, qPrintable(first));
        s.answer("om 4{" + (goStaysActive ? QByteArray() : goInactive) + "}\n");
        if (goStaysActive) {
            QString const second = s.events();
            QVERIFY2(second.endsWith(go) && second.count(go) == 1, qPrintable(second));
        }
        QVERIFY(sessionSettled(s.view(), window));
        QVERIFY(s.quiet());
        QCOMPARE(ed->text(), QStringLiteral("ab"));
    }
};

ZEL_TEST(TestActionsAfterKeysEndToEnd);

} // namespace actionsafterkeysendtoend

#include "tst_actionsafterkeysendtoend.moc"
