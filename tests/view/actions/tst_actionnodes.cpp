/*
 * Loads small programs as text messages and checks how action nodes and lists of default actions
 * behave in the view built from them. Later messages update, focus or remove nodes by id, and the
 * view is then asked again for what it finds. Actions are looked up by name and window, defaults
 * by name and form. The helper defaults() writes the node text of such a list, so ids in the
 * messages must match the ones it hands out.
 */
#include "tests/common/testrunner.h"
#include "tests/view/formfixture.h"
#include "view/actions/actionmanager.h"
#include "view/actions/naction.h"
#include "view/actions/nactiondefaultlist.h"
#include "view/widget/wbutton.h"
#include "view/windows/nwindow.h"

#include <QTest>

// The Action node with and without its button, and the ActionDefault lists
// of forms and of the program.

namespace actionnodes {

// Turns "name=text" pairs separated by commas into a list node with one child for each pair. The
// children take the ids after the list's own: id 40 with three pairs uses 41 to 43. Callers must
// keep these ranges apart from the other ids of the program.
QString defaults(int id, QString const& names)
{
    QString children;
    int child = id + 1;
    for (QString const& entry : names.split(QLatin1Char(','))) {
        QString const name = entry.section(QLatin1Char('='), 0, 0);
        // Everything after the first "=" belongs to the text, so a text may contain "=" but no
        // comma.
        QString const text = entry.section(QLatin1Char('='), 1);
        children += QStringLiteral("{ActionDefault %1 {{name \"%2\"}{text \"%3\"}} {}}").arg(child++).arg(name, text);
    }
    return QStringLiteral("{ActionDefaultList %1 {} {%2}}").arg(id).arg(children);
}

class TestActionNodes : public QObject {
    Q_OBJECT
private slots:
    // Without a button the action takes every attribute, registers and
    // unregisters, and takes the runtime's focus.
    void withoutPanel()
    {
        FormProgram p(QStringLiteral("{Dialog 5 {{active \"1\"}} {{Action 20 {{name \"save\"}{text \"Save\"}"
                                     "{active \"1\"}{acceleratorName \"F5\"}{comment \"Saves\"}{image \"x.png\"}} {}}}}"));
        QVERIFY(p.ok);
        ActionManager* actions = p.session.view.getActionManager();
        Shared<NWindow> const window(p.node(1));
        QCOMPARE(Shared<Node>(actions->getActionNodeByNameAndWindow(QStringLiteral("save"), window)), p.node(20));
        // One message changes several attributes at once, including an empty comment and the
        // switch to no default view.
        QVERIFY(p.session.parse(QStringLiteral("{un 20 {{text \"Keep\"}{active \"0\"}{comment \"\"}{defaultView \"no\"}}}")));
        p.session.view.updateGraphicalView();
        QCOMPARE(p.node(20)->getAUIText(), QStringLiteral("Keep"));
        // The focus is an attribute of the root node 0, so it is set there and names the action by
        // id.
        QVERIFY(p.session.parse(QStringLiteral("{un 0 {{focus \"20\"}}}")));
        p.session.view.updateGraphicalView();
        QVERIFY(p.session.view.isFocusSet());
        // After the node is removed, the lookup by name that succeeded above must find nothing.
        QVERIFY(p.session.parse(QStringLiteral("{rn 20}")));
        p.session.view.updateGraphicalView();
        QVERIFY(!actions->getActionNodeByNameAndWindow(QStringLiteral("save"), window));
    }

    // With its button in the dialog panel: the text, even while the panel
    // hides texts; "active" exactly "1" enables it.
    void button_data()
    {
        QTest::addColumn<QString>("active");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("1") << "1" << true;
        QTest::newRow("true") << "true" << false;
        QTest::newRow("0") << "0" << false;
    }
    void button()
    {
        QFETCH(QString, active);
        QFETCH(bool, enabled);
        FormProgram p(QStringLiteral("{Dialog 5 {{active \"1\"}} {{Action 20 {{name \"save\"}{text \"Save\"}"
                                     "{active \"1\"}} {}}}}"));
        auto* action = p.as<NAction>(20);
        QVERIFY(action);
        WButton* button = action->getDefaultView();
        // The button exists only where the window shows a dialog panel, so its absence skips the
        // row and does not fail it.
        if (!button)
            QSKIP("the window shows no dialog panel here");
        // The action starts out active. The rows "true" and "0" therefore see the button being
        // switched off, while "1" sees it stay on.
        QVERIFY(p.session.parse(QStringLiteral("{un 20 {{text \"Store\"}{active \"%1\"}}}").arg(active)));
        p.session.view.updateGraphicalView();
        QCOMPARE(button->text(), QStringLiteral("Store"));
        QCOMPARE(button->isEnabled(), enabled);
    }

    // The form's list answers first, then the program's; the first of two
    // children of the same name; names compare case-sensitively. Removing a
    // list forgets only that list.
    void defaultLists()
    {
        // The form's list takes ids 40 to 43 and the program's list 30 to 32, so either can be
        // removed by its own id.
        FormProgram p(QStringLiteral("{Form 2 {{name \"f\"}} {%1{Grid 3 {} {}}}}")
                          .arg(defaults(40, QStringLiteral("accept=Form OK,accept=Second,help=Form help"))),
                      QString(), defaults(30, QStringLiteral("accept=Program OK,quit=Quit")));
        QVERIFY(p.ok);
        View& view = p.session.view;
        Shared<NForm> const form(p.node(2));
        // "(none)" keeps a default that was not found apart from one that was found with an empty
        // text.
        auto text = [&](QString const& name, Shared<NForm> const& in) {
            Shared<Node> const found = view.getActionDefault(name, in);
            return found ? found->getAUIText() : QStringLiteral("(none)");
        };
        QCOMPARE(text(QStringLiteral("accept"), form), QStringLiteral("Form OK"));
        QCOMPARE(text(QStringLiteral("quit"), form), QStringLiteral("Quit"));
        // With a null form only the program's list is asked.
        QCOMPARE(text(QStringLiteral("accept"), Shared<NForm>()), QStringLiteral("Program OK"));
        QCOMPARE(text(QStringLiteral("Accept"), form), QStringLiteral("(none)"));

        // Once the form's list is gone, the same question for the same form falls through to the
        // program's list.
        QVERIFY(p.session.parse(QStringLiteral("{rn 40}")));
        QCOMPARE(text(QStringLiteral("accept"), form), QStringLiteral("Program OK"));
        QVERIFY(!form->getActionDefaultList());
        QVERIFY(p.session.parse(QStringLiteral("{rn 30}")));
        QVERIFY(!view.getActionDefaultList());
        QCOMPARE(text(QStringLiteral("quit"), form), QStringLiteral("(none)"));
    }
};

ZEL_TEST(TestActionNodes);

} // namespace actionnodes

#include "tst_actionnodes.moc"
