#include "controller/session/view.h"
#include "tests/common/testrunner.h"
#include "tests/view/treefixture.h"
#include "view/forms/wscrollview.h"
#include "view/windows/wmainwindow.h"

#include <QScrollBar>
#include <QTest>

namespace wscrollview {

class HintWidget : public QWidget {
public:
    HintWidget(QSize hint, QSize minimum) : m_hint(hint), m_minimum(minimum) {}
    QSize sizeHint() const override { return m_hint; }
    QSize minimumSizeHint() const override { return m_minimum; }

private:
    QSize m_hint;
    QSize m_minimum;
};

class TestWScrollView : public QObject {
    Q_OBJECT
private slots:
    void namesAndFocus()
    {
        Session session;
        WScrollView view(&session.view, Shared<Node>(), nullptr, nullptr, QStringLiteral("f_Form_ScrollView"), false);
        QCOMPARE(view.horizontalScrollBar()->objectName(), QStringLiteral("f_Form_ScrollView_qt_hbar"));
        QCOMPARE(view.verticalScrollBar()->objectName(), QStringLiteral("f_Form_ScrollView_qt_vbar"));
        QCOMPARE(view.focusPolicy(), Qt::NoFocus);
        QCOMPARE(view.frameShape(), QFrame::NoFrame);
        QCOMPARE(view.sizeHint(), QSize(0, 0));
        // A form without minimum size never asks for less than 50 by 13.
        QCOMPARE(view.minimumSizeHint(), QSize(50, 13));
    }

    // The child keeps its own background filling, which the base switches on.
    void childKeepsItsBackground()
    {
        Session session;
        WScrollView view(&session.view, Shared<Node>(), nullptr, nullptr, QStringLiteral("v"), false);
        auto* child = new HintWidget(QSize(300, 200), QSize(100, 60));
        child->setAutoFillBackground(false);
        view.setChild(child);
        QCOMPARE(view.getChild(), child);
        QVERIFY(!child->autoFillBackground());
        QCOMPARE(view.minimumSizeHint(), QSize(100, 60));
        view.setMinimumWidth(150);
        view.setMinimumHeight(90);
        QCOMPARE(view.minimumSizeHint(), QSize(150, 90));
        // The floors are the view's own: the widget's minimum size stays.
        QCOMPARE(view.minimumSize(), QSize(0, 0));
    }

    // The hint never asks for more than the screen's available area.
    void sizeHintIsLimitedByTheScreen()
    {
        Session session;
        WMainWindow main(QStringLiteral("w1_Window"), nullptr, &session.view, Qt::Window);
        WScrollView view(&session.view, Shared<Node>(), &main, nullptr, QStringLiteral("v"), true);
        view.setChild(new HintWidget(QSize(100000, 50), QSize(10, 10)));
        QCOMPARE(view.sizeHint(), QSize(main.getMaxWidth(), 50));
    }
};

ZEL_TEST(TestWScrollView);

} // namespace wscrollview

#include "tst_wscrollview.moc"
