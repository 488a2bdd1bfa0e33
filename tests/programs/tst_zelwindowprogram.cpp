// The built zel on an X server of the test's own: the monitor window is on
// screen once the port is bound, titled with the port.
#include "tests/common/testrunner.h"
#include "tests/programs/zelprocess.h"
#include "tests/support/privatedisplay.h"

#include <QTemporaryDir>

class TestZelWindowProgram : public QObject {
    Q_OBJECT

private slots:
    void windowComesUpWithThePortInItsTitle()
    {
        PrivateDisplay display;
        REQUIRE_DISPLAY(display);
        QTemporaryDir home;
        const int port = MonitorTestEnv::freePort();
        ZelProcess zel(home.path(), {QStringLiteral("-p"), QString::number(port), QStringLiteral("--listen=LOCALHOST")},
                       QStringLiteral("default"),
                       {{QStringLiteral("DISPLAY"), display.name()}, {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}});
        QCOMPARE(zel.listeningPort(), port);
        // xdotool reads the title as a pattern: no parentheses.
        const QString title = QStringLiteral(" - port: %1 ").arg(port);
        QTRY_VERIFY_WITH_TIMEOUT(!display.window(title).isEmpty(), 10000);
        zel.terminate();
        QCOMPARE(zel.exitCode(), 0);
    }
};

ZEL_TEST(TestZelWindowProgram);
#include "tst_zelwindowprogram.moc"
