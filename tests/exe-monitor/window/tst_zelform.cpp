// The form on the window: names, kinds, texts, placements and the state
// that set-up leaves.
#include "exe-monitor/window/zel.h"
#include "tests/common/testrunner.h"
#include "tests/exe-monitor/window/windowfixture.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLayout>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

class TestZELForm : public QObject {
    Q_OBJECT

    WindowEnvironment m_Environment;
    QPointer<ZEL> m_Window;

private slots:
    void init() { m_Window = new ZEL; }
    void cleanup() { delete m_Window; }

    void windowIsNamedAndSized()
    {
        QCOMPARE(m_Window->objectName(), QStringLiteral("ZEL"));
        QCOMPARE(m_Window->iconSize(), QSize(48, 48));
        QCOMPARE(m_Window->centralWidget()->objectName(), QStringLiteral("m_CentralWidget"));
    }
};

ZEL_TEST(TestZELForm);
#include "tst_zelform.moc"
