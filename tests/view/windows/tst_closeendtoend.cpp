#include "controller/session/cfeaui.h"
#include "tests/common/testrunner.h"
#include "tests/support/tcpruntime.h"
#include "tests/support/endtoendsession.h"
#include "tests/support/xdisplaysession.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTest>

namespace closeendtoend {

using EndToEnd::nextEvents;

// A window whose form holds only a label, without action panels, so that
// no field can take the keys; its active dialog has the actions "close"
// and "save" (F5).
QByteArray const Program
    = "om 1{{an -1 UserInterface 0{{name \"closing\"}{text \"Closing\"}{currentWindow \"10\"}"
      "{runtimeStatus \"interactive\"}}{"
      "{StyleList 2{}{{Style 3{{name \"Window.main\"}}{"
      "{StyleAttribute 4{{name \"actionPanelPosition\"}{value \"none\"}}{}}"
      "{StyleAttribute 5{{name \"ringMenuPosition\"}{value \"none\"}}{}}}}}}"
      "{Window 10{{name \"w\"}{text \"Closing window\"}}{"
      "{Form 11{{name \"f\"}}{{Grid 12{}{{Label 13{{text \"Nothing to type\"}{posY \"0\"}}{}}}}}}"
      "{Dialog 40{{active \"1\"}}{"
      "{Action 41{{name \"close\"}{active \"1\"}}{}}"
      "{Action 42{{name \"save\"}{acceleratorName \"F5\"}{active \"1\"}}{}}"
      "}}}}}}}\n";

// A user on a real X display with a window manager: the window manager's
// close and a key pressed where no field has the focus reach the runtime as
// the window's actions; the window stays until the runtime removes it.
class TestCloseEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void closeAndKeyWithoutField()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is not installed");
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestCloseEndToEnd")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        EndToEnd::RuntimeSession session;
        QWidget* window = session.start(Program, QStringLiteral("Closing window"));
        QVERIFY(window);
        QTRY_VERIFY(window->isActiveWindow());

        // F5 typed on the X server while no field holds the focus.
        XSession::xdotool({QStringLiteral("key"), QStringLiteral("F5")});
        QCOMPARE(nextEvents(session.runtime), QStringLiteral("{ActionEvent 0{{idRef \"42\"}}{}}"));
        session.answer("om 2{{un 40{{active \"1\"}}}}\n");

        // The window manager's close (openbox: Alt+F4) asks; the window stays.
        XSession::xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
        QCOMPARE(nextEvents(session.runtime), QStringLiteral("{ActionEvent 0{{idRef \"41\"}}{}}"));
        QVERIFY(window->isVisible());
        // The runtime removes it.
        session.answer("om 3{{rn 10}}\n");
        QTRY_VERIFY(!EndToEnd::shownWindows().contains(QStringLiteral("Closing window")));
    }
};

ZEL_TEST(TestCloseEndToEnd);

} // namespace closeendtoend

#include "tst_closeendtoend.moc"
