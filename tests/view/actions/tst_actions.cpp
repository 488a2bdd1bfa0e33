/*
 * Checks how actions are named by key, looked up, shown as buttons and turned into events. The key
 * name tests call static functions with table rows and need no session. The others write a small
 * program as order text, let ActionProgram parse it and bring the view up to date, and then ask
 * the action manager, the widgets or the event queue for the result. Later orders go through
 * update(), which repeats the view cycle, so widgets are compared after it has run. Events are
 * compared as exact text taken from the session's connection, which sent() empties on each call.
 */
#include "controller/session/controllerui.h"
#include "exe-monitor/config/settingsmanager.h"
#include "tests/common/testrunner.h"
#include "tests/view/formfixture.h"
#include "view/actions/actionmanager.h"
#include "view/actions/actionnode.h"
#include "view/fields/nbutton.h"
#include "view/widget/wbutton.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

namespace actions {

// Initialising a namespace-scope constant makes the redirection run during static initialisation,
// before a test function creates a session.
bool const s_settingsRedirected = redirectSettings();

// Builds the order text of one active Action without children. `extra` lands inside the attribute
// list, so it must be complete attributes: action(11, "a", "{acceleratorName \"F5\"}") gives
// {Action 11 {{name "a"}{active "1"}{acceleratorName "F5"}} {}}.
QString action(int id, QString const& name, QString const& extra = QString())
{
    // The two-argument arg() fills %2 and %3 in one pass, so a percent sign with a digit inside
    // `name` is not taken for a place marker.
    return QStringLiteral("{Action %1 {{name \"%2\"}{active \"1\"}%3} {}}").arg(id).arg(name, extra);
}

// Window "w1" (id 1) with form "f1" (id 5; a Grid 6 holds `fields`) and an
// active Dialog 10 holding `actions`; window "w2" (id 2) with an active
// Dialog 20 holding `others`. The runtime takes events.
struct ActionProgram {
    // The arguments are children lists in order syntax and may be empty. Node ids are fixed by the
    // template, so ids passed in must avoid 0, 1, 2, 5, 6, 10 and 20; the tests use 7 to 9 for
    // buttons, 11 to 15 for actions of w1 and 21 for the one of w2.
    explicit ActionProgram(QString const& actions, QString const& others = QString(),
                           QString const& fields = QString(), QString const& styles = QString())
    {
        session.connection.m_canSend = true;
        // The result is kept rather than verified here, because a failing QVERIFY returns just
        // from the function it stands in. Each test checks `ok` itself and so stops before it
        // touches nodes that were not created.
        ok = session.parse(QStringLiteral("{an 0 UserInterface 0 {{name \"app\"}{runtimeStatus \"interactive\"}"
                                          "{currentWindow \"1\"}} {%4"
                                          "{Window 2 {{name \"w2\"}} {{Dialog 20 {{active \"1\"}} {%2}}}}"
                                          "{Window 1 {{name \"w1\"}} {{Form 5 {{name \"f1\"}} {{Grid 6 {} {%3}}}}"
                                          "{Dialog 10 {{active \"1\"}} {%1}}}}}}")
                               .arg(actions, others, fields, styles));
        // Parsing is followed by one view cycle, so a test finds widgets and action states settled
        // as soon as the constructor returns.
        session.view.updateGraphicalView();
    }
    // Applies further orders to the living tree: "an" adds a node under a parent, "un" changes
    // attributes, "rn" removes a node. The view cycle runs even when parsing fails.
    bool update(QString const& orders)
    {
        // This local hides the member of the same name, which goes on holding the result of the
        // first parse.
        bool const ok = session.parse(orders);
        session.view.updateGraphicalView();
        return ok;
    }
    ActionManager* manager() const { return session.view.getActionManager(); }
    Shared<ActionNode> actionNode(int id) const
    {
        // The cast gives null for a node of another class. Callers here dereference the result at
        // once, so the id must be that of an existing Action.
        return Shared<ActionNode>(dynamic_cast<ActionNode*>(session.node(id).node()));
    }
    Shared<NWindow> window(int id) const { return Shared<NWindow>(dynamic_cast<NWindow*>(session.node(id).node())); }
    // Id of the action bound to the key in window w1; 0 when none.
    int byKey(QString const& text) const
    {
        // The lookup expects the normal form of a key, so the text is converted first: "F5" is
        // looked up as "F5-".
        Shared<ActionNode> const a =
            manager()->getActionNodeByAcceleratorAndWindow(ActionManager::transformAccel(text), window(1));
        // 0 can stand for "none" because that id belongs to the UserInterface node of the
        // template.
        return a ? a->getId() : 0;
    }
    // Null when the action has no button of its own at the moment; the default view tests use this
    // as their yes or no.
    WButton* panelButton(int id) const { return qobject_cast<WButton*>(actionNode(id)->getMainWidget()); }
    QString sent()
    {
        // Queued events reach the connection through the flush, so without it the text would lack
        // what the last call queued.
        session.view.getControllerUI()->flush();
        // Each entry of m_sent becomes one line. An expected text with two events and no line
        // break between them therefore also says that both went out together.
        QString const all = session.connection.m_sent.join(QLatin1Char('\n'));
        // Clearing makes the next call return just what was sent since this one. Tests call sent()
        // once after start for the same reason, to drop what loading caused.
        session.connection.m_sent.clear();
        return all;
    }

    ProgramSession session;
    bool ok = false;
};

QKeyEvent keyPress(int key, Qt::KeyboardModifiers modifiers, QString const& text = QString())
{
    return QKeyEvent(QEvent::KeyPress, key, modifiers, text);
}

// The action core: key names, the registry's lookups and conflict rules,
// the update cycle of default views and action views, and the action
// events the queue sends.
class TestActions : public QObject {
    Q_OBJECT
private slots:
    // ---- Key names ------------------------------------------------------------

    void transformAccel_data()
    {
        // The normal form is upper case, with the parts sorted as text and a dash after each one.
        // Two spellings of one key thus become the same string and can be compared directly.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::newRow("lower case") << "control-f1" << "CONTROL-F1-";
        QTest::newRow("upper case") << "CONTROL-F1" << "CONTROL-F1-";
        QTest::newRow("modifier last") << "F1-Control" << "CONTROL-F1-";
        // "shift-control-a" splits into SHIFT, CONTROL and A; sorted, they read A, CONTROL, SHIFT.
        // Modifiers get no special place, which is why the digit row below begins with "1-".
        QTest::newRow("two modifiers") << "shift-control-a" << "A-CONTROL-SHIFT-";
        QTest::newRow("back tab") << "shift-tab" << "SHIFT-TAB-";
        QTest::newRow("page up word") << "control-shift-prior" << "CONTROL-PRIOR-SHIFT-";
        QTest::newRow("page down word") << "next" << "NEXT-";
        // Qt's short words are replaced by the runtime's words, here PGUP by PRIOR and in the next
        // row ESC by ESCAPE, so both spellings lead to one key.
        QTest::newRow("Qt's page up") << "pgup" << "PRIOR-";
        QTest::newRow("Qt's escape") << "esc" << "ESCAPE-";
        QTest::newRow("escape word") << "Escape" << "ESCAPE-";
        QTest::newRow("backspace") << "backspace" << "BACKSPACE-";
        // The dash separates parts, so the minus key has to be written as a word.
        QTest::newRow("minus") << "control-minus" << "CONTROL-MINUS-";
        QTest::newRow("arrow") << "alt-up" << "ALT-UP-";
        QTest::newRow("return") << "return" << "RETURN-";
        QTest::newRow("enter") << "ENTER" << "ENTER-";
        QTest::newRow("space") << "shift-space" << "SHIFT-SPACE-";
        QTest::newRow("home") << "CONTROL-HOME" << "CONTROL-HOME-";
        QTest::newRow("digit") << "control-1" << "1-CONTROL-";
        QTest::newRow("large function key") << "F35" << "F35-";
        QTest::newRow("F0 is no function key") << "F0" << "F0-";
        QTest::newRow("unknown word kept") << "control-frobnicate" << "CONTROL-FROBNICATE-";
        // Empty parts between dashes are dropped, leaving CONTROL and F2.
        QTest::newRow("doubled dashes ignored") << "--control--f2-" << "CONTROL-F2-";
        QTest::newRow("empty") << "" << "";
        // Text that has dashes but no part gets a word of its own, unlike empty text, which stays
        // empty. The word has no dash at its end and so differs from the normal form of a real
        // key.
        QTest::newRow("only dashes") << "---" << "UNKNOWNACCELERATOR";
    }
    void transformAccel()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QCOMPARE(ActionManager::transformAccel(text), key);
        QCOMPARE(ActionManager::transformAccel(text), key); // the cached answer
    }

    // The runtime's accelerator and the user's key press meet.
    void keyPressMeetsAccelerator_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // The text the key event carries. For Return, Escape and Ctrl+A it is a control character,
        // and the key's name must still come out as a word or letter: Ctrl+A has "\x01" here and
        // must give "A-CONTROL-".
        QTest::addColumn<QString>("typed");
        QTest::newRow("Ctrl+F1") << "control-f1" << int(Qt::Key_F1) << int(Qt::ControlModifier) << "";
        // Qt reports Shift with Tab as its own key, Key_Backtab. It has to come out as SHIFT-TAB-
        // to meet the runtime's "shift-tab".
        QTest::newRow("Shift+Backtab") << "shift-tab" << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << "";
        QTest::newRow("Ctrl+Shift+PgUp") << "CONTROL-SHIFT-PRIOR" << int(Qt::Key_PageUp)
                                         << int(Qt::ControlModifier | Qt::ShiftModifier) << "";
        QTest::newRow("Alt+Up") << "ALT-UP" << int(Qt::Key_Up) << int(Qt::AltModifier) << "";
        QTest::newRow("Return") << "RETURN" << int(Qt::Key_Return) << 0 << "\r";
        QTest::newRow("Ctrl+A") << "control-a" << int(Qt::Key_A) << int(Qt::ControlModifier) << "\x01";
        QTest::newRow("Escape") << "ESCAPE" << int(Qt::Key_Escape) << 0 << "\x1b";
        QTest::newRow("Shift+End") << "shift-end" << int(Qt::Key_End) << int(Qt::ShiftModifier) << "";
    }
    void keyPressMeetsAccelerator()
    {
        QFETCH(QString, text);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, typed);
        QKeyEvent event = keyPress(key, Qt::KeyboardModifiers(modifiers), typed);
        // Upper case is applied to the pressed key alone, as transformAccel already yields it.
        // Letter case may differ between the two, but the order of the parts and the closing dash
        // must agree.
        QCOMPARE(ControllerUI::qt2solmarKey(&event).toUpper(), ActionManager::transformAccel(text));
    }

    void solmar2qt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QKeySequence>("sequence");
        // Here the runtime's words become a Qt sequence, the opposite direction to the key press
        // table: PRIOR turns into Key_PageUp.
        QTest::newRow("page up") << "CONTROL-SHIFT-PRIOR" << QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_PageUp);
        QTest::newRow("page down") << "NEXT" << QKeySequence(Qt::Key_PageDown);
        QTest::newRow("alt") << "ALT-F4" << QKeySequence(Qt::ALT + Qt::Key_F4);
        QTest::newRow("escape") << "ESCAPE" << QKeySequence(Qt::Key_Escape);
        // The sequence holds Key_Tab with Shift, not the Key_Backtab that a key press brings.
        QTest::newRow("back tab") << "SHIFT-TAB" << QKeySequence(Qt::SHIFT + Qt::Key_Tab);
        QTest::newRow("return") << "CONTROL-RETURN" << QKeySequence(Qt::CTRL + Qt::Key_Return);
        QTest::newRow("delete") << "DELETE" << QKeySequence(Qt::Key_Delete);
        QTest::newRow("arrow") << "CONTROL-DOWN" << QKeySequence(Qt::CTRL + Qt::Key_Down);
        // The runtime's words are recognised in upper case. Other text gives the same sequence as
        // Qt's own parser, whatever that makes of it.
        QTest::newRow("lower case left to Qt") << "control-f1" << QKeySequence(QStringLiteral("control-f1"));
    }
    void solmar2qt()
    {
        QFETCH(QString, text);
        QFETCH(QKeySequence, sequence);
        QCOMPARE(ActionManager::solmar2qt(text), sequence);
        // The repeated call must give the same sequence when the answer is already stored.
        QCOMPARE(ActionManager::solmar2qt(text), sequence);
    }

    // A runtime sending ever new texts empties the cache instead of growing
    // it; the answers stay right across the emptying.
    void cachesStayCorrectWhenFull()
    {
        // Ten distinct texts more than the limit, so the limit is passed within the loop and the
        // last answers are given after it.
        for (int i = 0; i < ActionManager::CacheLimit + 10; ++i) {
            QCOMPARE(ActionManager::transformAccel(QStringLiteral("control-x%1").arg(i)),
                     QStringLiteral("CONTROL-X%1-").arg(i));
            // Called just to fill the second cache; its answers are compared after the loop.
            ActionManager::solmar2qt(QStringLiteral("F%1").arg(i));
        }
        QCOMPARE(ActionManager::transformAccel(QStringLiteral("control-f1")), QStringLiteral("CONTROL-F1-"));
        QCOMPARE(ActionManager::solmar2qt(QStringLiteral("ALT-F4")), QKeySequence(Qt::ALT + Qt::Key_F4));
    }

    // ---- Registry -----------------------------------------------------------

    void keyConflicts()
    {
        // Five actions of w1 share two keys. F5 is the first accelerator of 11 and 12, spelled
        // differently. F6 is the second of 13, the first of 14 and the third of 15, so age and
        // rank point to different winners.
        ActionProgram p(action(11, QStringLiteral("a"), QStringLiteral("{acceleratorName \"F5\"}"))
                            + action(12, QStringLiteral("b"), QStringLiteral("{acceleratorName \"f5\"}"))
                            + action(13, QStringLiteral("c"), QStringLiteral("{acceleratorName2 \"F6\"}"))
                            + action(14, QStringLiteral("d"), QStringLiteral("{acceleratorName \"F6\"}"))
                            + action(15, QStringLiteral("e"), QStringLiteral("{acceleratorName3 \"F6\"}")),
                        action(21, QStringLiteral("z"), QStringLiteral("{acceleratorName \"F7\"}")));
        QVERIFY(p.ok);
        // The newer of two actions on one key wins; inactive, the older.
        QCOMPARE(p.byKey(QStringLiteral("F5")), 12);
        // Making an action inactive does not unregister it; the lookup passes over it and goes on
        // to the next candidate.
        QVERIFY(p.update(QStringLiteral("{un 12 {{active \"0\"}}}")));
        QCOMPARE(p.byKey(QStringLiteral("F5")), 11);
        // The first accelerator outranks the second, whatever their ages.
        QCOMPARE(p.byKey(QStringLiteral("F6")), 14);
        QVERIFY(p.update(QStringLiteral("{un 14 {{active \"0\"}}}")));
        // 15 is newer than 13 but has F6 as its third accelerator, so 13 with its second one wins.
        QCOMPARE(p.byKey(QStringLiteral("F6")), 13);
        // Another window's action is never found here, but in its window.
        QCOMPARE(p.byKey(QStringLiteral("F7")), 0);
        // Asked directly, since byKey() is tied to window 1. The key must then be given in normal
        // form, with its closing dash.
        QCOMPARE(p.manager()->getActionNodeByAcceleratorAndWindow(QStringLiteral("F7-"), p.window(2))->getId(), 21);
        // Under an inactive Dialog no action is found by key.
        QVERIFY(p.update(QStringLiteral("{un 10 {{active \"0\"}}}")));
        // Action 11 is still active itself; the inactive Dialog above it is enough to rule it out.
        QCOMPARE(p.byKey(QStringLiteral("F5")), 0);
        // Names find the newest of the name, inactive or not.
        QCOMPARE(p.manager()->getActionNodeByNameAndWindow(QStringLiteral("a"), p.window(1))->getId(), 11);
        QVERIFY(!p.manager()->getActionNodeByNameAndWindow(QStringLiteral("z"), p.window(1)));
        // A null window lifts the restriction to one window, so "z" of w2 is found here although
        // the search in w1 found nothing.
        QCOMPARE(p.manager()->getActionNodeByNameAndWindow(QStringLiteral("z"), Shared<NWindow>())->getId(), 21);
        // Removed actions leave every table.
        QVERIFY(p.update(QStringLiteral("{rn 11}{rn 12}")));
        QVERIFY(!p.manager()->getActionNodeByNameAndWindow(QStringLiteral("a"), Shared<NWindow>()));
        // The Dialog has to be active again before the next check, or the lookup would give 0 even
        // if 11 and 12 were still registered.
        QVERIFY(p.update(QStringLiteral("{un 10 {{active \"1\"}}}")));
        QCOMPARE(p.byKey(QStringLiteral("F5")), 0);
    }

    // Among siblings on one primary key, the one last among the children
    // wins, whatever order the keys were given in.
    void changeAcceleratorKeepsChildOrder()
    {
        ActionProgram p(action(11, QStringLiteral("a")) + action(12, QStringLiteral("b"), QStringLiteral("{acceleratorName \"F5\"}"))
                        + action(13, QStringLiteral("c"), QStringLiteral("{acceleratorName \"F9\"}")));
        QVERIFY(p.ok);
        ActionManager* m = p.manager();
        auto rebind = [&](int id, QString const& key) {
            // The registry is told first, while the node's attribute still holds the old key; the
            // attribute follows in a second step. The 1 selects the first accelerator.
            m->changeAccelerator(p.actionNode(id), key, 1);
            p.actionNode(id)->setAttributeIntern(NAttr::AcceleratorName, key);
        };
        rebind(13, QStringLiteral("F5")); // c after b: newest
        // 11 is bound last but is the first child. If the time of binding counted, the next lookup
        // would give 11 instead of 13.
        rebind(11, QStringLiteral("f5")); // a before b and c
        QCOMPARE(p.byKey(QStringLiteral("F5")), 13);
        // The attribute is set without a view cycle, and the lookup must notice it at once. With
        // 13 out, the next from the end is 12, then 11.
        p.actionNode(13)->setAttributeIntern(NAttr::Active, QStringLiteral("0"));
        QCOMPARE(p.byKey(QStringLiteral("F5")), 12);
        p.actionNode(12)->setAttributeIntern(NAttr::Active, QStringLiteral("0"));
        QCOMPARE(p.byKey(QStringLiteral("F5")), 11);
        QCOMPARE(p.byKey(QStringLiteral("F9")), 0); // c left its old key
        // The same key again changes nothing.
        m->changeAccelerator(p.actionNode(11), QStringLiteral("F5"), 1);
        QCOMPARE(p.byKey(QStringLiteral("F5")), 11);
        // A text that names no key is never matched.
        rebind(11, QStringLiteral("-"));
        QVERIFY(!m->getActionNodeByAcceleratorAndWindow(QStringLiteral("UNKNOWNACCELERATOR"), p.window(1)));
        // 11 has given up F5, while 12 and 13 still hold it but are inactive.
        QCOMPARE(p.byKey(QStringLiteral("F5")), 0);
    }

    // ---- Default views and action views -------------------------------------

    void defaultViewAcrossCycles_data()
    {
        QTest::addColumn<QString>("defaultView");
        // `alone` tells whether the action has a panel button when no other view bears its name,
        // `besideButton` whether it keeps it next to a form button of that name. "auto" and empty
        // text differ from "yes" just in the second case.
        QTest::addColumn<bool>("alone");
        QTest::addColumn<bool>("besideButton");
        QTest::newRow("auto") << "auto" << true << false;
        QTest::newRow("empty") << "" << true << false;
        QTest::newRow("yes") << "yes" << true << true;
        QTest::newRow("no") << "no" << false << false;
    }
    void defaultViewAcrossCycles()
    {
        QFETCH(QString, defaultView);
        QFETCH(bool, alone);
        QFETCH(bool, besideButton);
        ActionProgram p(action(11, QStringLiteral("save"),
                               QStringLiteral("{text \"Save\"}{defaultView \"%1\"}").arg(defaultView)));
        QVERIFY(p.ok);
        QCOMPARE(bool(p.panelButton(11)), alone);
        if (alone) {
            QCOMPARE(p.panelButton(11)->text(), QStringLiteral("Save"));
            // The object name is put together from the window's name, the node's class and the
            // action's name.
            QCOMPARE(p.panelButton(11)->objectName(), QStringLiteral("w1_Action_save"));
        }
        // The new Button goes into the form's Grid and shares the action's name, which makes it a
        // view of the action. For "auto" the panel button must vanish in the same cycle.
        QVERIFY(p.update(QStringLiteral("{an 6 Button 7 {{name \"save\"}} {}}")));
        QCOMPARE(bool(p.panelButton(11)), besideButton);
        // With the Button gone, the choice has to be made afresh. A decision taken once at
        // creation would leave an "auto" action without a button.
        QVERIFY(p.update(QStringLiteral("{rn 7}")));
        QCOMPARE(bool(p.panelButton(11)), alone);
    }

    // A button named after the action takes the action's attributes it has
    // not got itself, and follows the action's state through "_Active".
    void actionViewsFollowTheirAction()
    {
        // The action offers a text and a comment. Button 7 has neither and takes both, 8 has a
        // text of its own and keeps it, and 9 names no existing action.
        ActionProgram p(action(11, QStringLiteral("save"), QStringLiteral("{text \"Save\"}{comment \"Stores\"}")),
                        QString(),
                        QStringLiteral("{Button 7 {{name \"save\"}} {}}{Button 8 {{name \"save\"}{text \"Keep\"}} {}}"
                                       "{Button 9 {{name \"nothing\"}} {}}"));
        QVERIFY(p.ok);
        auto widget = [&](int id) { return p.session.node(id)->getMainWidget(); };
        // The pointer is used across the updates below, so they must change this widget and not
        // replace it.
        auto* seven = qobject_cast<QPushButton*>(widget(7));
        QVERIFY(seven);
        QCOMPARE(seven->text(), QStringLiteral("Save"));
        QCOMPARE(qobject_cast<QPushButton*>(widget(8))->text(), QStringLiteral("Keep"));
        QCOMPARE(seven->toolTip(), QStringLiteral("Stores"));
        QVERIFY(seven->isEnabled());
        QVERIFY(!widget(9)->isEnabled()); // no action of its name

        // Action 11 keeps its own active "1"; the button must follow the state that results from
        // the Dialog above it.
        QVERIFY(p.update(QStringLiteral("{un 10 {{active \"0\"}}}")));
        QVERIFY(!seven->isEnabled());
        QVERIFY(p.update(QStringLiteral("{un 10 {{active \"1\"}}}")));
        QVERIFY(seven->isEnabled());
        QVERIFY(p.update(QStringLiteral("{un 11 {{active \"0\"}}}")));
        QVERIFY(!seven->isEnabled());
        // An action of the name in another window does not enable it.
        QVERIFY(p.update(QStringLiteral("{rn 11}{an 20 Action 21 {{name \"save\"}{active \"1\"}} {}}")));
        QVERIFY(!seven->isEnabled());
    }

    // The accelerator joins the tool tip when the style asks for it, and the
    // button of the Return action is a default button of its form.
    void toolTipsAndDefaultButtons()
    {
        // "accept" and "quit" have no button in the form, so their panel buttons are the ones
        // examined below. Button 7 has a comment of its own, which takes precedence over the
        // action's "Save".
        ActionProgram p(action(11, QStringLiteral("save"),
                               QStringLiteral("{comment \"Save\"}{acceleratorName \"control-s\"}"))
                            + action(12, QStringLiteral("accept"), QStringLiteral("{acceleratorName \"RETURN\"}"))
                            + action(13, QStringLiteral("quit"), QStringLiteral("{acceleratorName \"F9\"}")),
                        QString(),
                        QStringLiteral("{Button 7 {{name \"save\"}{comment \"Stores\"}} {}}"
                                       "{Button 8 {{name \"save\"}} {}}"));
        QVERIFY(p.ok);
        // Without the style, the comment alone.
        QCOMPARE(p.session.node(7)->getMainWidget()->toolTip(), QStringLiteral("Stores"));
        NForm* form = dynamic_cast<NForm*>(p.session.node(5).node());
        QVERIFY(form && p.panelButton(12) && p.panelButton(13));
        // Called directly, so the default state is worked out right before it is read.
        form->updateDefaultButtons();
        QVERIFY(p.panelButton(12)->isDefault());
        QVERIFY(!p.panelButton(13)->isDefault());

        // The same "save" action with the style switched on. Button 8 has an empty comment here,
        // which counts as its own value and keeps the action's "Save" out.
        ActionProgram styled(action(11, QStringLiteral("save"),
                                    QStringLiteral("{comment \"Save\"}{acceleratorName \"control-s\"}")),
                             QString(),
                             QStringLiteral("{Button 7 {{name \"save\"}{comment \"Stores\"}} {}}"
                                            "{Button 8 {{name \"save\"}{comment \"\"}} {}}"),
                             styleList({{QStringLiteral("Button"), QStringLiteral("showAcceleratorInToolTip"),
                                         QStringLiteral("yes")}}));
        QVERIFY(styled.ok);
        // The accelerator appears as the runtime wrote it, not in normal form.
        QCOMPARE(styled.session.node(7)->getMainWidget()->toolTip(), QStringLiteral("Stores (control-s)"));
        // With no comment, the accelerator stands alone, without a space before it.
        QCOMPARE(styled.session.node(8)->getMainWidget()->toolTip(), QStringLiteral("(control-s)"));
    }

    // ---- Action events --------------------------------------------------------

    void actionEvents()
    {
        // Button 7 is a plain view of "print". Button 8 bears the name "save" but has actionActive
        // set, so the two clicks below take different routes.
        ActionProgram p(action(11, QStringLiteral("save"), QStringLiteral("{acceleratorName \"F5\"}"))
                            + action(12, QStringLiteral("print")),
                        QString(),
                        QStringLiteral("{Button 7 {{name \"print\"}} {}}{Button 8 {{name \"save\"}{actionActive \"1\"}} {}}"));
        QVERIFY(p.ok);
        p.sent();
        ControllerUI* queue = p.session.view.getControllerUI();

        // A key bound to an action: the action, no view.
        QKeyEvent f5 = keyPress(Qt::Key_F5, Qt::NoModifier);
        // The return value says whether the key was taken as an action; F6 below is bound to
        // nothing and gives false.
        QVERIFY(queue->checkForActionKey(&f5));
        QCOMPARE(p.sent(), QStringLiteral("{ActionEvent 0{{idRef \"11\"}}{}}"));
        QKeyEvent f6 = keyPress(Qt::Key_F6, Qt::NoModifier);
        QVERIFY(!queue->checkForActionKey(&f6));

        // A click: the action and the view it came through.
        qobject_cast<QPushButton*>(p.session.node(7)->getMainWidget())->click();
        // idRef names the action and fieldIdRef the button that was clicked; the F5 event above
        // has no second part.
        QCOMPARE(p.sent(), QStringLiteral("{ActionEvent 0{{idRef \"12\"}{fieldIdRef \"7\"}}{}}"));
        // "actionActive": the button itself, though an action has its name.
        qobject_cast<QPushButton*>(p.session.node(8)->getMainWidget())->click();
        QCOMPARE(p.sent(), QStringLiteral("{ActionEvent 0{{idRef \"8\"}{fieldIdRef \"8\"}}{}}"));

        // A performed row goes with that event only.
        p.manager()->performAction(QStringLiteral("print"), 3);
        p.manager()->performAction(QStringLiteral("print"), -1);
        QCOMPARE(p.sent(), QStringLiteral("{ActionEvent 0{{idRef \"12\"} {row \"3\"} }{}}"
                                          "{ActionEvent 0{{idRef \"12\"}}{}}"));

        // By name for a window; "close" of a window.
        QVERIFY(queue->actionPerformed(QStringLiteral("save"), p.window(1)));
        // "save" exists in w1 alone, so asking for w2 gives false and queues nothing. The single
        // event checked below comes from the first of the three calls.
        QVERIFY(!queue->actionPerformed(QStringLiteral("save"), p.window(2)));
        QVERIFY(!queue->actionPerformed(QStringLiteral("missing"), p.window(1)));
        QCOMPARE(p.sent(), QStringLiteral("{ActionEvent 0{{idRef \"11\"}}{}}"));

        // A queued key bound to an action goes as the action.
        queue->keyPress(QStringLiteral("F5-"), -1);
        queue->keyPress(QStringLiteral("F8-"), -1);
        QCOMPARE(p.sent(), QStringLiteral("{ActionEvent 0{{idRef \"11\"}}{}}{KeyEvent 0{{keyName \"F8-\"}}{}}"));

        // Inactive: nothing; a busy runtime: the key waits.
        QVERIFY(p.update(QStringLiteral("{un 11 {{active \"0\"}}}")));
        QVERIFY(!queue->checkForActionKey(&f5));
        QVERIFY(p.update(QStringLiteral("{un 11 {{active \"1\"}}}")));
        // From here on the connection refuses to send, which stands for a busy runtime. The key is
        // still accepted and stays pending, and the flush inside sent() must not push it out.
        p.session.connection.m_canSend = false;
        QVERIFY(queue->checkForActionKey(&f5));
        QVERIFY(queue->keysPending());
        QCOMPARE(p.sent(), QString());
    }

    // "close" for a window goes to that window's close action, else to a
    // global one.
    void closeWindow()
    {
        // Both windows have an action "close", so the id in the event shows which window was
        // meant.
        ActionProgram p(action(11, QStringLiteral("close")), action(21, QStringLiteral("close")));
        QVERIFY(p.ok);
        p.sent();
        // Window 2 is closed first although window 1 is the current one: the node passed in
        // decides, not the current window.
        p.session.view.getControllerUI()->closeWindow(p.session.node(2));
        QCOMPARE(p.sent(), QStringLiteral("{ActionEvent 0{{idRef \"21\"}}{}}"));
        p.session.view.getControllerUI()->closeWindow(p.session.node(1));
        QCOMPARE(p.sent(), QStringLiteral("{ActionEvent 0{{idRef \"11\"}}{}}"));
    }
};

// Q_OBJECT in a source file needs moc's output included below, after the class is complete.
ZEL_TEST(TestActions);

} // namespace actions

#include "tst_actions.moc"
