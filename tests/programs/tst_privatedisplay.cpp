// The private X display of the programs' tests: it keeps its state while
// the tools that look at it come and go, before the program under test has
// connected (a server that resets when its last client leaves turns away a
// program that connects during the reset).
#include "tests/common/testrunner.h"
#include "tests/support/privatedisplay.h"
#include "tests/support/xdisplaysession.h"

#include <QTest>

namespace privatedisplay {

class TestPrivateDisplay : public QObject {
    Q_OBJECT
private slots:
    void keepsItsStateWhenItsLastClientLeaves()
    {
        REQUIRE_PROGRAMS(QStringLiteral("xprop"));
        PrivateDisplay display;
        REQUIRE_DISPLAY(display);
        // A property on the root window lives as long as the server's
        // generation: each client below is the only one while it runs.
        XSession::tool(QStringLiteral("xprop"),
                       {QStringLiteral("-root"), QStringLiteral("-f"), QStringLiteral("ZEL_TEST_KEPT"),
                        QStringLiteral("8s"), QStringLiteral("-set"), QStringLiteral("ZEL_TEST_KEPT"),
                        QStringLiteral("kept")},
                       display.name());
        for (int client = 0; client < 5; ++client) {
            QString const read = XSession::tool(
                QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("ZEL_TEST_KEPT")}, display.name());
            QVERIFY2(read.contains(QLatin1String("\"kept\"")),
                     qPrintable(QStringLiteral("client %1: %2").arg(client).arg(read)));
        }
    }
};

ZEL_TEST(TestPrivateDisplay);

} // namespace privatedisplay

#include "tst_privatedisplay.moc"
