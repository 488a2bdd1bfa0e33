#include "controller/session/cfeaui.h"
#include "controller/session/view.h"
#include "tests/common/testrunner.h"
#include "tests/support/tcpruntime.h"
#include "tests/support/endtoendsession.h"
#include "tests/support/xdisplaysession.h"
#include "view/actions/nmenu.h"
#include "view/widget/wbutton.h"
#include "view/windows/wmainwindow.h"
#include "view/windows/wmessagebox.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace menusendtoend {

using EndToEnd::activeWindow;
using EndToEnd::nextEvents;

// A window "w" (10) whose Menu 20 has the style and the choices given;
// every choice is active, as is the menu. Choice ids start at 21.
QByteArray program(QByteArray const& style, QList<QByteArray> const& choices, QByteArray const& menuExtra = {},
                   QByteArray const& rootExtra = {}, bool menuActive = true)
{
    QByteArray children;
    int id = 21;
    for (QByteArray const& choice : choices)
        children += "{MenuAction " + QByteArray::number(id++) + "{{active \"1\"}" + choice + "}{}}";
    return "om 1{{an -1 UserInterface 0{{name \"menus\"}{text \"Menus\"}{currentWindow \"10\"}"
           "{runtimeStatus \"interactive\"}" + rootExtra + "}{"
           "{Window 10{{name \"w\"}{text \"Menu window\"}}{"
           "{Menu 20{{name \"m\"}{text \"Choose\"}{comment \"Pick one\\n\"}{style \"" + style + "\"}{active \""
           + (menuActive ? "1" : "0") + "\"}"
           + menuExtra + "}{" + children + "}}}}}}}\n";
}

QByteArray choice(QByteArray const& name, QByteArray const& extra = {})
{
    return "{name \"" + name + "\"}" + extra;
}

// The event of a performed choice; `view` names the clicked view, when one.
QString actionEvent(int id, int view = -1)
{
    QString const from = view < 0 ? QString() : QStringLiteral("{fieldIdRef \"%1\"}").arg(view);
    return QStringLiteral("{ActionEvent 0{{idRef \"%1\"}%2}{}}").arg(id).arg(from);
}

template <class W>
W* waitFor(QString const& name, int timeout = 5000)
{
    W* found = nullptr;
    QElapsedTimer clock;
    clock.start();
    while (!(found = EndToEnd::widget<W>(name)) && clock.elapsed() < timeout)
        QTest::qWait(20);
    return found;
}

// Calls `act` with the top-level widget of that class and name as soon as
// it shows. Pop-ups and boxes run nested event loops: the test acts on
// them from inside that run, as the user would.
template <class W, class A>
void whenShown(QString const& name, A act)
{
    auto* timer = new QTimer;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, name, act, clock]() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* found = qobject_cast<W*>(widget);
            if (found && found->objectName() == name && found->isVisible()) {
                timer->deleteLater();
                timer->stop();
                act(found);
                return;
            }
        }
        // Never shown as expected: whatever runs modally ends, so that the
        // test fails instead of waiting for ever.
        if (clock.elapsed() > 10000) {
            timer->stop();
            timer->deleteLater();
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if ((qobject_cast<QMenu*>(widget) || qobject_cast<QMessageBox*>(widget)) && widget->isVisible())
                    widget->hide();
            }
        }
    });
    timer->start(20);
}

QStringList entryTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    return texts;
}

void clickEntry(QMenu* menu, int index)
{
    QAction* entry = menu->actions().at(index);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
}

bool boxShown(QString const& name)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<WMessageBox*>(widget) && widget->objectName() == name && widget->isVisible())
            return true;
    }
    return false;
}

// A window "w" (10) with a ring-menu panel on the right and the ring Menu
// 20 of the choices Help (21, key F1), Query (22) and Add (23);
// `windowExtra` adds children to the window before the menu.
QByteArray ringProgram(QByteArray const& windowExtra, QByteArray const& rootExtra = {})
{
    return "om 1{{an -1 UserInterface 0{{name \"menus\"}{text \"Menus\"}{currentWindow \"10\"}"
           "{runtimeStatus \"interactive\"}" + rootExtra + "}{"
           "{StyleList 40{}{{Style 41{{name \"Window\"}}{"
           "{StyleAttribute 42{{name \"ringMenuPosition\"}{value \"right\"}}{}}}}}}"
           "{Window 10{{name \"w\"}{text \"Menu window\"}}{" + windowExtra +
           "{Menu 20{{name \"m\"}{text \"Ring\"}{active \"1\"}}{"
           "{MenuAction 21{{name \"help\"}{text \"Help\"}{acceleratorName \"f1\"}{active \"1\"}}{}}"
           "{MenuAction 22{{name \"query\"}{text \"Query\"}{comment \"Finds rows\"}{active \"1\"}}{}}"
           "{MenuAction 23{{name \"add\"}{text \"Add\"}{active \"1\"}}{}}"
           "}}}}}}}\n";
}

struct Session : EndToEnd::RuntimeSession {
    int order = 1;
    bool start(QByteArray const& program)
    {
        if (!connect())
            return false;
        runtime.send(program);
        return true;
    }
    // The runtime answers the last batch and waits for input again.
    void acknowledge()
    {
        answer("om " + QByteArray::number(++order) + "{{un 0{{runtimeStatus \"interactive\"}}}}\n");
    }
};

// The menu (20) or its window (10) removed by the runtime.
void removals()
{
    QTest::addColumn<QByteArray>("removal");
    QTest::newRow("menu") << QByteArray("om 2{{rn 20}}\n");
    QTest::newRow("window") << QByteArray("om 2{{rn 10}}\n");
}

// The runtime asks for an environment variable: the client answers that
// batch whatever went before.
bool answersNextBatch(Session& session)
{
    session.runtime.send("om 3{{an 0 FunctionCall 7000{{moduleName \"standard\"}{name \"getenv\"}{paramCount \"1\"}"
                         "{returnCount \"1\"}}{{FunctionCallParameter 7001{{dataType \"STRING\"}{isNull \"0\"}"
                         "{value \"ZEL_ROAD\"}}{}}}}}\n");
    for (QString batch = nextEvents(session.runtime, 5000); !batch.isEmpty();
         batch = nextEvents(session.runtime, 5000)) {
        if (batch.contains(QLatin1String("FunctionCallEvent")))
            return true;
    }
    return false;
}

// Menus of every kind driven by a runtime on 127.0.0.1: what the user sees
// and the exact events the runtime receives.
class TestMenusEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void kindOfStyle_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<int>("kind");
        QTest::newRow("none") << QString() << int(NMenu::DefaultKind);
        QTest::newRow("default") << "default" << int(NMenu::DefaultKind);
        QTest::newRow("upper-case dialog") << "DIALOG" << int(NMenu::DefaultKind);
        QTest::newRow("dialog") << "dialog" << int(NMenu::DialogKind);
        QTest::newRow("popup then dialog") << "popup dialog" << int(NMenu::DialogKind);
        QTest::newRow("dialog then popup") << "dialogpopup" << int(NMenu::DialogKind);
        QTest::newRow("popup") << "mypopup" << int(NMenu::PopupKind);
        QTest::newRow("winmsg") << "winmsg" << int(NMenu::WinmsgKind);
        QTest::newRow("popup before winmsg") << "winmsg popup" << int(NMenu::PopupKind);
    }
    // The kind comes from case-sensitive substring tests, dialog first.
    void kindOfStyle()
    {
        QFETCH(QString, style);
        QFETCH(int, kind);
        QCOMPARE(int(NMenu::kindOf(style)), kind);
    }

    void mnemonicOfLabel_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("letter");
        QTest::newRow("inner") << "E&xit" << "x";
        QTest::newRow("leading") << "&Save" << "S";
        QTest::newRow("none") << "Search" << "S";
        QTest::newRow("doubled before single") << "Fish && &Chips" << "C";
        QTest::newRow("doubled only") << "&&Sum" << "&";
    }
    void mnemonicOfLabel()
    {
        QFETCH(QString, label);
        QFETCH(QString, letter);
        QCOMPARE(QString(NMenu::mnemonicOf(label)), letter);
    }

    // The pop-up lists the shown choices; one chosen sends its action and
    // no "close"; Escape sends "close" about 500 ms later.
    void popupChoiceAndEscape()
    {
        Session session;
        QStringList texts;
        whenShown<QMenu>(QStringLiteral("w_Menu_name_m_popup"), [&texts](QMenu* menu) {
            texts = entryTexts(menu);
            clickEntry(menu, 1);
        });
        QVERIFY(session.start(program("popup", {choice("first", "{text \"First\"}"), choice("second"),
                                                 choice("gone", "{hidden \"1\"}"), choice("close", "{hidden \"1\"}")})));
        QCOMPARE(nextEvents(session.runtime), actionEvent(22));
        QCOMPARE(texts, (QStringList{"First", "second"}));
        QCOMPARE(nextEvents(session.runtime, 900), QString());

        // The runtime's next menu pops up; Escape leaves it without choice.
        QElapsedTimer clock;
        whenShown<QMenu>(QStringLiteral("w_Menu_name_n_popup"), [&clock](QMenu* menu) {
            clock.start();
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        session.runtime.send("om 2{{rn 20}{an 10 Menu 30{{name \"n\"}{style \"popup\"}{active \"1\"}}{"
                             "{MenuAction 31{{name \"first\"}{active \"1\"}}{}}"
                             "{MenuAction 32{{name \"close\"}{hidden \"1\"}{active \"1\"}}{}}}}}\n");
        QCOMPARE(nextEvents(session.runtime), actionEvent(32));
        QVERIFY(clock.isValid());
        QVERIFY2(clock.elapsed() >= 450, qPrintable(QString::number(clock.elapsed())));
    }

    // A pop-up placed at "field" opens at the centre of the field that had
    // the focus before the menu came.
    void popupAtField()
    {
        Session session;
        QPoint shownAt;
        whenShown<QMenu>(QStringLiteral("w_Menu_name_n_popup"), [&shownAt](QMenu* menu) {
            shownAt = menu->pos();
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        QVERIFY(session.start(
            "om 1{{an -1 UserInterface 0{{name \"menus\"}{text \"Menus\"}{currentWindow \"10\"}{focus \"21\"}"
            "{runtimeStatus \"interactive\"}}{"
            "{StyleList 40{}{{Style 41{{name \"Window\"}}{"
            "{StyleAttribute 42{{name \"menuPopupPosition\"}{value \"field\"}}{}}}}}}"
            "{Window 10{{name \"w\"}{text \"Menu window\"}}{"
            "{Form 11{{name \"f\"}}{{Grid 12{}{"
            "{FormField 21{{colName \"name\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
            "{{Edit 22{{width \"12\"}{posX \"6\"}{posY \"3\"}}{}}}}"
            "}}}}}}}}}\n"));
        QVERIFY(activeWindow(QStringLiteral("Menu window")));
        auto* edit = EndToEnd::widget<QLineEdit>(QStringLiteral("w_FormField_name"));
        QVERIFY(edit);
        QTRY_VERIFY(edit->hasFocus());
        QPoint const centre = edit->mapToGlobal(edit->rect().center());
        session.runtime.send("om 2{{an 10 Menu 30{{name \"n\"}{style \"popup\"}{active \"1\"}}{"
                             "{MenuAction 31{{name \"first\"}{active \"1\"}}{}}"
                             "{MenuAction 32{{name \"close\"}{hidden \"1\"}{active \"1\"}}{}}}}"
                             "{un 0{{focus \"30\"}}}}\n");
        QCOMPARE(nextEvents(session.runtime), actionEvent(32));
        QCOMPARE(shownAt, centre);
    }

    void popupRemovedWhileRunning_data() { removals(); }
    // The runtime removes the menu, or its window, while its pop-up runs:
    // the run ends, nothing is sent, the detached pop-up goes and the next
    // batch is answered.
    void popupRemovedWhileRunning()
    {
        QFETCH(QByteArray, removal);
        Session session;
        QPointer<QMenu> shown;
        bool seen = false;
        whenShown<QMenu>(QStringLiteral("w_Menu_name_m_popup"), [&](QMenu* menu) {
            shown = menu;
            seen = true;
            session.runtime.send(removal);
        });
        QVERIFY(session.start(program("popup", {choice("first"), choice("close", "{hidden \"1\"}")})));
        QTRY_VERIFY(seen);
        QTRY_VERIFY(!shown);
        QCOMPARE(nextEvents(session.runtime, 900), QString());
        QVERIFY(answersNextBatch(session));
    }

    // Choices named like standard buttons become the box's buttons; the one
    // clicked is performed. The icon word is read in any case.
    void messageBoxWords()
    {
        Session session;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString text;
        QString caption;
        QStringList names;
        QMessageBox::StandardButton noButton = QMessageBox::NoButton;
        whenShown<WMessageBox>(QStringLiteral("w_Window_MessageWindow"), [&](WMessageBox* box) {
            icon = box->icon();
            text = box->text();
            caption = box->getCaption();
            for (QAbstractButton* button : box->buttons())
                names << button->objectName();
            auto* no = box->findChild<QPushButton*>(QStringLiteral("w_Window_MessageWindow_MenuAction_no"));
            if (no) {
                noButton = box->standardButton(no);
                no->click();
            }
        });
        QVERIFY(session.start(program("winmsg", {choice("yes"), choice("no"), choice("maybe", "{hidden \"1\"}")},
                                      "{image \"exclamation\"}")));
        QCOMPARE(nextEvents(session.runtime), actionEvent(22, 22));
        QCOMPARE(icon, QMessageBox::Warning);
        QCOMPARE(text, QStringLiteral("Pick one\n"));
        QCOMPARE(caption, QStringLiteral("Choose"));
        names.sort();
        QCOMPARE(names, (QStringList{"w_Window_MessageWindow_MenuAction_no", "w_Window_MessageWindow_MenuAction_yes"}));
        QCOMPARE(noButton, QMessageBox::No);
    }

    void messageBoxResults_data()
    {
        QTest::addColumn<QList<QByteArray>>("choices");
        QTest::addColumn<bool>("close");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("sent");
        // Only the first three shown choices take part.
        QTest::newRow("five choices") << QList<QByteArray>{choice("OK"), choice("CANCEL"), choice("YES"),
                                                           choice("NO"), choice("RETRY")}
                                      << false << 3 << actionEvent(21, 21);
        // Closing the box performs the choice named close ...
        QTest::newRow("close with close choice") << QList<QByteArray>{choice("ok"), choice("close")} << true << 1
                                                 << actionEvent(22, 22);
        // ... and nothing without one.
        QTest::newRow("close without close choice") << QList<QByteArray>{choice("ok")} << true << 1 << QString();
    }
    void messageBoxResults()
    {
        QFETCH(QList<QByteArray>, choices);
        QFETCH(bool, close);
        QFETCH(int, buttons);
        QFETCH(QString, sent);
        Session session;
        int shownButtons = -1;
        whenShown<WMessageBox>(QStringLiteral("w_Window_MessageWindow"), [&](WMessageBox* box) {
            shownButtons = box->buttons().size();
            if (close)
                box->close();
            else
                box->button(QMessageBox::Ok)->click();
        });
        QVERIFY(session.start(program("winmsg", choices)));
        QCOMPARE(nextEvents(session.runtime, 2000), sent);
        QCOMPARE(shownButtons, buttons);
    }

    // The runtime's focused choice is the default button.
    void messageBoxDefaultButton()
    {
        Session session;
        bool noIsDefault = false;
        whenShown<WMessageBox>(QStringLiteral("w_Window_MessageWindow"), [&](WMessageBox* box) {
            noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
            box->button(QMessageBox::Yes)->click();
        });
        QVERIFY(session.start(program("winmsg", {choice("yes"), choice("no")}, {}, "{focus \"22\"}")));
        QCOMPARE(nextEvents(session.runtime), actionEvent(21, 21));
        QVERIFY(noIsDefault);
    }

    // The runtime's accelerators work while its box waits: F1 performs the
    // hidden help choice, and neither it nor Escape ends the box: the
    // runtime removes the menu.
    void messageBoxKeyPerformsAction()
    {
        Session session;
        QPointer<WMessageBox> shown;
        bool openAfterKeys = false;
        QString received;
        whenShown<WMessageBox>(QStringLiteral("w_Window_MessageWindow"), [&](WMessageBox* box) {
            shown = box;
            QTest::keyClick(box, Qt::Key_Escape);
            QTest::keyClick(box, Qt::Key_F1);
            // The runtime removes the menu once it has the event, as a
            // runtime does: the event of a removed choice is never sent.
            received = nextEvents(session.runtime);
            openAfterKeys = box->isVisible();
            session.runtime.send("om 2{{rn 20}}\n");
        });
        QVERIFY(session.start(program("winmsg", {choice("yes"), choice("no"),
                                                  choice("help", "{hidden \"1\"}{acceleratorName \"f1\"}")})));
        QTRY_VERIFY_WITH_TIMEOUT(!shown && !received.isEmpty(), 20000);
        QCOMPARE(received, actionEvent(23));
        QVERIFY(openAfterKeys);
        QCOMPARE(nextEvents(session.runtime, 600), QString());
    }

    void messageBoxRemovedWhileRunning_data() { removals(); }
    // Removing the menu, or its window, while its box runs ends the box:
    // nothing is sent, the menu is not touched afterwards, the box goes and
    // the next batch is answered.
    void messageBoxRemovedWhileRunning()
    {
        QFETCH(QByteArray, removal);
        Session session;
        QPointer<WMessageBox> shown;
        bool seen = false;
        whenShown<WMessageBox>(QStringLiteral("w_Window_MessageWindow"), [&](WMessageBox* box) {
            shown = box;
            seen = true;
            session.runtime.send(removal);
        });
        QVERIFY(session.start(program("winmsg", {choice("ok"), choice("close")})));
        QTRY_VERIFY(seen);
        QTRY_VERIFY(!shown);
        QCOMPARE(nextEvents(session.runtime, 900), QString());
        QVERIFY(answersNextBatch(session));
    }

    // A menu created inactive shows no box, not even once it becomes active.
    void messageBoxInactiveStaysClosed()
    {
        Session session;
        QVERIFY(session.start(program("winmsg", {choice("ok")}, {}, {}, false)));
        QVERIFY(activeWindow(QStringLiteral("Menu window")));
        session.answer("om 2{{un 20{{active \"1\"}}}}\n");
        // No box may show: time for a late one.
        QTest::qWait(300);
        QVERIFY(!boxShown(QStringLiteral("w_Window_MessageWindow")));
    }

    void qaMenuReady_data()
    {
        QTest::addColumn<bool>("ready");
        QTest::newRow("shown window, active choice") << true;
        QTest::newRow("minimized window, inactive menu and choice") << false;
    }
    // With the QA flag on, a menu's "qa_menu_ready" choice is clicked once
    // the session is idle and the menu is ready; a menu that never gets
    // ready (inactive, its window minimized) reports the time-out after its
    // checks and nothing is sent.
    void qaMenuReady()
    {
        QFETCH(bool, ready);
        Session session;
        QVERIFY(session.start("om 1{{an -1 UserInterface 0{{name \"menus\"}{text \"Menus\"}{currentWindow \"10\"}"
                              "{runtimeStatus \"interactive\"}}{{Window 10{{name \"w\"}{text \"Menu window\"}}{}}}}}\n"));
        QWidget* const window = activeWindow(QStringLiteral("Menu window"));
        QVERIFY(window);
        QVERIFY(!CFEAui::getSessions().isEmpty());
        View* const view = CFEAui::getSessions().first()->getView();
        view->setQAActive(true);
        QSignalSpy errors(view, &View::qaError);
        if (!ready) {
            window->showMinimized();
            QTRY_VERIFY(window->isMinimized());
        }
        QByteArray const active = ready ? "1" : "0";
        session.runtime.send("om 2{{an 10 Menu 20{{name \"m\"}{text \"Choose\"}{active \"" + active + "\"}}{"
                             "{MenuAction 21{{name \"first\"}{active \"1\"}}{}}"
                             "{MenuAction 22{{name \"qa_menu_ready\"}{active \"" + active + "\"}}{}}}}}\n");
        if (ready) {
            // Clicked as its own view.
            QCOMPARE(nextEvents(session.runtime), actionEvent(22, 22));
            QVERIFY(errors.isEmpty());
            return;
        }
        // Eleven checks 500 ms apart.
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 15000);
        QCOMPARE(errors.first().first().toString(), QStringLiteral("qa_menu_ready timeout"));
        QCOMPARE(nextEvents(session.runtime, 900), QString());
    }

    void ringMenuMnemonics_data()
    {
        QTest::addColumn<QByteArray>("windowExtra");
        QTest::addColumn<QString>("query");
        QTest::newRow("key free") << QByteArray() << "&Query";
        // An active action of the window holding ALT-Q keeps the key.
        QTest::newRow("key taken") << QByteArray("{Dialog 30{{active \"1\"}}{{Action 31{{name \"quit\"}"
                                                 "{acceleratorName \"alt-q\"}{active \"1\"}}{}}}}")
                                   << "Query";
        // One that cannot be performed does not.
        QTest::newRow("key of an inactive action") << QByteArray("{Dialog 30{{active \"1\"}}{{Action 31{{name \"quit\"}"
                                                                 "{acceleratorName \"alt-q\"}{active \"0\"}}{}}}}")
                                                   << "&Query";
    }
    // Ring-menu choices are buttons of the window's ring-menu panel, their
    // first letter the mnemonic unless an active action holds that key.
    void ringMenuMnemonics()
    {
        QFETCH(QByteArray, windowExtra);
        QFETCH(QString, query);
        Session session;
        QVERIFY(session.start(ringProgram(windowExtra)));
        QWidget* window = activeWindow(QStringLiteral("Menu window"));
        QVERIFY(window);
        WButton* button = nullptr;
        QTRY_VERIFY((button = window->findChild<WButton*>(QStringLiteral("w_MenuAction_query"))));
        QCOMPARE(button->text(), query);
        QCOMPARE(button->toolTip(), QStringLiteral("Finds rows"));
        QCOMPARE(window->findChild<WButton*>(QStringLiteral("w_MenuAction_add"))->text(), QStringLiteral("&Add"));

        // The runtime's new text gets the same rule.
        session.answer("om 2{{un 23{{text \"Append\"}}}}\n");
        QCOMPARE(window->findChild<WButton*>(QStringLiteral("w_MenuAction_add"))->text(), QStringLiteral("&Append"));
    }

    // Help is about the choice the user stands on: performing "help" sends
    // the panel's focused choice as the root's focus first, by its key as
    // by its button.
    void ringMenuHelpSendsFocusFirst()
    {
        Session session;
        QVERIFY(session.start(ringProgram({}, "{focus \"23\"}")));
        QWidget* window = activeWindow(QStringLiteral("Menu window"));
        QVERIFY(window);
        WButton* add = nullptr;
        QTRY_VERIFY((add = window->findChild<WButton*>(QStringLiteral("w_MenuAction_add"))));
        QTRY_VERIFY(add->hasFocus());
        QTest::keyClick(add, Qt::Key_Left);
        auto* query = window->findChild<WButton*>(QStringLiteral("w_MenuAction_query"));
        QTRY_VERIFY(query->hasFocus());
        QTest::keyClick(query, Qt::Key_F1);
        QCOMPARE(nextEvents(session.runtime),
                 QStringLiteral("{ConfigureEvent 0{{idRef \"0\"}{focus \"22\"}}{}}") + actionEvent(21));
        session.answer("om 2{{un 0{{focus \"22\"}}}}\n");

        window->findChild<WButton*>(QStringLiteral("w_MenuAction_help"))->click();
        QCOMPARE(nextEvents(session.runtime),
                 QStringLiteral("{ConfigureEvent 0{{idRef \"0\"}{focus \"21\"}}{}}") + actionEvent(21));
    }

    // The runtime removes the ring menu: its buttons leave the panel, which
    // stays with the window.
    void ringMenuRemoved()
    {
        Session session;
        QVERIFY(session.start(ringProgram({})));
        QWidget* window = activeWindow(QStringLiteral("Menu window"));
        QVERIFY(window);
        QPointer<WButton> query;
        QTRY_VERIFY((query = window->findChild<WButton*>(QStringLiteral("w_MenuAction_query"))));
        session.answer("om 2{{rn 20}}\n");
        QTRY_VERIFY(!query);
        QVERIFY(window->findChild<QWidget*>(QStringLiteral("w_Window_ActionFrame")));
    }

    // The dialog kind: an own window with the comment and a row of buttons;
    // the parent shows the menu's text as title while the menu lives and
    // its own title again once it goes. Closing the menu window asks the
    // runtime for "close".
    void dialogWindow()
    {
        Session session;
        QVERIFY(session.start(program("dialog", {choice("save", "{text \"Save\"}"), choice("close")})));
        auto* window = waitFor<WMainWindow>(QStringLiteral("w_Menu_name_m_MenuWindow"));
        QVERIFY(window);
        QTRY_VERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Choose"));
        auto* comment = window->findChild<QLabel*>(QStringLiteral("w_Menu_name_mCommentLabel"));
        QVERIFY(comment);
        QCOMPARE(comment->text(), QStringLiteral("Pick one"));
        QTRY_VERIFY(window->findChild<WButton*>(QStringLiteral("w_MenuAction_save")));
        auto* save = window->findChild<WButton*>(QStringLiteral("w_MenuAction_save"));
        QCOMPARE(save->text(), QStringLiteral("&Save"));
        QWidget* parent = window->parentWidget();
        QVERIFY(parent);
        QCOMPARE(parent->windowTitle(), QStringLiteral("Choose"));

        window->close();
        QCOMPARE(nextEvents(session.runtime), actionEvent(22));
        QVERIFY(window->isVisible());
        session.acknowledge();

        save->click();
        QCOMPARE(nextEvents(session.runtime), actionEvent(21));
        session.acknowledge();

        QPointer<WMainWindow> gone = window;
        session.answer("om 2{{rn 20}}\n");
        QTRY_VERIFY(!gone);
        QCOMPARE(parent->windowTitle(), QStringLiteral("Menu window"));
    }

    // Arrows and Tab walk the dialog menu's buttons, skipping hidden ones
    // and wrapping; a typed letter selects by mnemonic.
    void dialogKeyboard()
    {
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestMenusEndToEnd")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        Session session;
        QVERIFY(session.start(program("dialog", {choice("save", "{text \"&Save\"}"),
                                                  choice("hid", "{text \"Hidden\"}{hidden \"1\"}"),
                                                  choice("search", "{text \"Search\"}{acceleratorName \"q\"}"),
                                                  choice("settings", "{text \"&Settings\"}"),
                                                  choice("exit", "{text \"E&xit\"}{acceleratorName \"x\"}"),
                                                  choice("print", "{text \"Print\"}")})));
        auto* window = waitFor<WMainWindow>(QStringLiteral("w_Menu_name_m_MenuWindow"));
        QVERIFY(window);
        auto button = [window](char const* name) {
            return window->findChild<WButton*>(QStringLiteral("w_MenuAction_") + QLatin1String(name));
        };
        QTRY_VERIFY(button("exit"));
        QVERIFY(!button("hid"));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        button("save")->setFocus();
        QVERIFY(EndToEnd::waitForFocus(button("save")));

        QTest::keyClick(button("save"), Qt::Key_Right);
        QVERIFY(EndToEnd::waitForFocus(button("search")));
        QTest::keyClick(button("search"), Qt::Key_Tab);
        QVERIFY(EndToEnd::waitForFocus(button("settings")));
        QTest::keyClick(button("settings"), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(EndToEnd::waitForFocus(button("search")));
        QTest::keyClick(button("search"), Qt::Key_Left);
        QVERIFY(EndToEnd::waitForFocus(button("save")));
        QTest::keyClick(button("save"), Qt::Key_Left);
        QVERIFY(EndToEnd::waitForFocus(button("print")));

        // S: &Save and &Settings match (Search's own accelerator is q), in
        // turn from the focused button; nothing is sent.
        QTest::keyClick(button("print"), Qt::Key_S);
        QVERIFY(EndToEnd::waitForFocus(button("save")));
        QTest::keyClick(button("save"), Qt::Key_S);
        QVERIFY(EndToEnd::waitForFocus(button("settings")));
        QCOMPARE(nextEvents(session.runtime, 300), QString());
        // P: only Print matches: it is performed as clicked.
        QTest::keyClick(button("settings"), Qt::Key_P);
        QCOMPARE(nextEvents(session.runtime), actionEvent(26, 26));
        session.acknowledge();
        // X is E&xit's accelerator: the key itself performs it.
        QTest::keyClick(button("settings"), Qt::Key_X);
        QCOMPARE(nextEvents(session.runtime), actionEvent(25));
        session.acknowledge();
        // Return performs the focused choice.
        QTest::keyClick(button("settings"), Qt::Key_Return);
        QCOMPARE(nextEvents(session.runtime), actionEvent(24));
    }
};

ZEL_TEST(TestMenusEndToEnd);

} // namespace menusendtoend

#include "tst_menusendtoend.moc"
