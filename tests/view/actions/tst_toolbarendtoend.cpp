#include "controller/session/cfeaui.h"
#include "tests/common/testrunner.h"
#include "tests/support/tcpruntime.h"
#include "tests/support/endtoendsession.h"
#include "view/widget/wtoolbutton.h"

#include <QTest>
#include <QToolBar>

namespace toolbarendtoend {

using EndToEnd::activeWindow;
using EndToEnd::nextEvents;

// A program with a global tool bar (item "save" 51, item "send" 52 that
// the runtime marks as an action of its own) and a window whose active
// dialog offers the actions "save" (31) and "send" (32).
QByteArray const Program =
    "om 1{{an -1 UserInterface 0{{name \"tools\"}{text \"Tools\"}{currentWindow \"10\"}"
    "{runtimeStatus \"interactive\"}}{"
    "{ToolBar 50{{name \"main\"}}{"
    "{ToolBarItem 51{{name \"save\"}{text \"Save\"}}{}}"
    "{ToolBarSeparator 53{}{}}"
    "{ToolBarItem 52{{name \"send\"}{text \"Send\"}{actionActive \"1\"}}{}}}}"
    "{Window 10{{name \"w\"}{text \"Tool window\"}}{"
    "{Form 11{{name \"f\"}}{{Grid 12{}{}}}}"
    "{Dialog 30{{active \"1\"}}{{Action 31{{name \"save\"}{active \"1\"}}{}}"
    "{Action 32{{name \"send\"}{active \"1\"}}{}}}}"
    "}}}}}\n";

// A runtime on 127.0.0.1 shows a tool bar in the whole client; clicks on
// its buttons come back as the runtime's action events.
class TestToolBarEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void clicksSendTheActionEvents()
    {
        EndToEnd::RuntimeSession session;
        QVERIFY(session.connect());
        session.runtime.send(Program);
        QWidget* window = activeWindow(QStringLiteral("Tool window"));
        QVERIFY(window);
        auto* toolBar = window->findChild<QToolBar*>(QStringLiteral("w_Window_ToolBar_name_main"));
        QVERIFY(toolBar);
        auto* save = toolBar->findChild<WToolBarButton*>(QStringLiteral("w_ToolBarItem_save"));
        auto* send = toolBar->findChild<WToolBarButton*>(QStringLiteral("w_ToolBarItem_send"));
        QVERIFY(save && send);
        QTRY_VERIFY(save->isVisible() && save->isEnabled());
        QCOMPARE(save->text(), QStringLiteral("Save"));

        // The item names the dialog's action: the action is sent, with the
        // item as the view it came from.
        QTest::mouseClick(save, Qt::LeftButton, Qt::NoModifier, save->rect().center());
        QCOMPARE(nextEvents(session.runtime), QStringLiteral("{ActionEvent 0{{idRef \"31\"}{fieldIdRef \"51\"}}{}}"));

        session.answer("om 2{}\n");

        // An item the runtime marks as an action is itself the action.
        QVERIFY(send->isEnabled());
        QTest::mouseClick(send, Qt::LeftButton, Qt::NoModifier, send->rect().center());
        QCOMPARE(nextEvents(session.runtime),
                 QStringLiteral("{ActionEvent 0{{idRef \"52\"}{fieldIdRef \"52\"}}{}}"));

        // The dialog ends: the window takes no input, the item is disabled.
        session.answer("om 3{{un 30{{active \"0\"}}}}\n");
        QTRY_VERIFY(!save->isEnabled());
    }
};

ZEL_TEST(TestToolBarEndToEnd);

} // namespace toolbarendtoend

#include "tst_toolbarendtoend.moc"
