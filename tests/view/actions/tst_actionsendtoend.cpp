#include "controller/session/cfeaui.h"
#include "tests/common/testrunner.h"
#include "tests/support/tcpruntime.h"
#include "tests/support/endtoendsession.h"
#include "view/widget/wbutton.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace actionsendtoend {

using EndToEnd::nextEvents;
using EndToEnd::widget;

// A window whose form holds an Edit field (current) and a Button named
// "print"; its active dialog has the actions "save" (F5, shown in the action
// panel) and "print" (shown by the Button).
QByteArray const Program =
    "om 1{{an -1 UserInterface 0{{name \"actions\"}{text \"Actions\"}{currentWindow \"10\"}{focus \"21\"}"
    "{runtimeStatus \"interactive\"}}{"
    "{Window 10{{name \"w\"}{text \"Action window\"}}{"
    "{Form 11{{name \"f\"}}{{Grid 12{}{"
    "{FormField 21{{colName \"name\"}{active \"1\"}{dialogType \"Input\"}{value \"\"}}"
    "{{Edit 22{{width \"12\"}{posY \"0\"}}{}}}}"
    "{Button 14{{name \"print\"}{text \"Print\"}{posY \"1\"}}{}}"
    "}}}}"
    "{Dialog 40{{active \"1\"}}{"
    "{Action 41{{name \"save\"}{text \"Save\"}{acceleratorName \"F5\"}{active \"1\"}}{}}"
    "{Action 42{{name \"print\"}{active \"1\"}}{}}"
    "}}}}}}}\n";

// A runtime on 127.0.0.1 runs a window offscreen; keys and clicks reach it
// as the exact action events.
class TestActionsEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void keysAndClicksBecomeActionEvents()
    {
        EndToEnd::RuntimeSession session;
        QVERIFY(session.start(Program, QStringLiteral("Action window")));
        auto* edit = widget<QLineEdit>("w_FormField_name");
        auto* print = widget<QPushButton>("w_Button_print");
        auto* save = widget<WButton>("w_Action_save");
        QVERIFY(edit && print && save);
        QVERIFY(print->isEnabled());
        QCOMPARE(save->text(), QStringLiteral("Save"));

        // The action's key in the field: the action, nothing typed.
        QTest::keyClick(edit, Qt::Key_F5);
        QCOMPARE(nextEvents(session.runtime), QStringLiteral("{ActionEvent 0{{idRef \"41\"}}{}}"));
        QVERIFY(edit->text().isEmpty());
        session.answer("om 2{{un 0{{focus \"21\"}}}}\n");

        // A click on the Button: its action and the Button as the view.
        QTest::mouseClick(print, Qt::LeftButton);
        QCOMPARE(nextEvents(session.runtime),
                 QStringLiteral("{ActionEvent 0{{idRef \"42\"}{fieldIdRef \"14\"}}{}}"));
        session.answer("om 3{{un 0{{focus \"21\"}}}}\n");

        // The panel button: the action alone.
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(nextEvents(session.runtime), QStringLiteral("{ActionEvent 0{{idRef \"41\"}}{}}"));
        session.answer("om 4{{un 40{{active \"0\"}}}}\n");

        // Under an inactive dialog the key is typed and the button disabled.
        QTRY_VERIFY(!print->isEnabled());
        QTest::keyClick(edit, Qt::Key_F5);
        QTest::mouseClick(print, Qt::LeftButton);
        QCOMPARE(nextEvents(session.runtime, 500), QString());
    }
};

ZEL_TEST(TestActionsEndToEnd);

} // namespace actionsendtoend

#include "tst_actionsendtoend.moc"
