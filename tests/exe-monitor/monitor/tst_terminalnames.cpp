#include "exe-monitor/config/directshortcut.h"
#include "exe-monitor/foundation/diagnostics.h"
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/monitor/terminalsmodel.h"
#include "exe-monitor/monitor/zelterminal.h"
#include "tests/common/testrunner.h"

#include <QPointer>
#include <QTest>

// The layers below the monitor read its terminals list through the log
// facade, whose sink the monitor is.
class TestTerminalNames : public QObject {
    Q_OBJECT

    static DirectShortcut shortcut(QString const& name)
    {
        DirectShortcut result;
        result.setName(name);
        return result;
    }

private slots:
    void namesFollowTheList()
    {
        Monitor* monitor = Monitor::getInstance();
        QCOMPARE(Diagnostics::installed(), static_cast<Diagnostics::Sink*>(monitor));
        QCOMPARE(Diagnostics::terminalNames(), QStringList());

        Monitor::TerminalsModel* model = monitor->getTerminalsModel();
        QPointer<ZELTerminal> sales = new ZELTerminal(shortcut(QStringLiteral("Sales")));
        QPointer<ZELTerminal> stock = new ZELTerminal(shortcut(QStringLiteral("Stock")));
        QVERIFY(model->addTerminal(sales));
        QVERIFY(model->addTerminal(stock));
        QCOMPARE(Diagnostics::terminalNames(), (QStringList{"Sales", "Stock"}));
        QVERIFY(model->removeTerminal(sales));
        QCOMPARE(Diagnostics::terminalNames(), QStringList{"Stock"});
        QVERIFY(model->removeTerminal(stock));
        QCOMPARE(Diagnostics::terminalNames(), QStringList());
    }
};

ZEL_TEST(TestTerminalNames);
#include "tst_terminalnames.moc"
