#include "controller/session/view.h"
#include "tests/common/testrunner.h"
#include "tests/view/treefixture.h"
#include "tests/view/widget/fakebuttonhost.h"
#include "view/widget/sizefixable.h"
#include "view/widget/wpushbutton.h"
#include "view/windows/showscheduler.h"

#include <QLabel>
#include <QTest>

namespace sizefixable {

template <class Base>
class Fixable : public Base, public SizeFixable {
public:
    Fixable() : SizeFixable(this) {}
};

class TestSizeFixable : public QObject {
    Q_OBJECT
private slots:
    void startsUnmeasured()
    {
        Fixable<QLabel> label;
        QCOMPARE(label.getFixedSize(), QSize(-1, -1));
        QVERIFY(!label.hasFixedSize());
        QCOMPARE(label.getWidget(), &label);
        QVERIFY(!label.getRegistry());
        label.recordFixedSize(QSize(0, 0));
        QVERIFY(label.hasFixedSize());
    }

    // Push buttons are measured by their geometry; the class is asked once
    // the widget exists, as it is unknown while its base is being built.
    void measuredByClass()
    {
        ButtonNodeState state;
        WPushButton button(nullptr, QString(), hostOf(state), false, Qt::AlignCenter);
        QVERIFY(button.isMeasuredSize());
        Fixable<QLabel> label;
        QVERIFY(!label.isMeasuredSize());
    }

    // A widget that goes before the scheduler's pass leaves its list.
    void destroyedWidgetLeavesTheScheduler()
    {
        Session session;
        ShowScheduler& scheduler = session.view.getShowScheduler();
        auto* label = new Fixable<QLabel>;
        Fixable<QLabel> kept;
        scheduler.addWidgetToBeFixed(label);
        scheduler.addWidgetToBeFixed(&kept);
        QCOMPARE(label->getRegistry(), static_cast<SizeFixRegistry*>(&scheduler));
        QCOMPARE(scheduler.widgetsToBeFixedCount(), 2);
        delete label;
        QCOMPARE(scheduler.widgetsToBeFixedCount(), 1);
        QVERIFY(scheduler.unscheduleWidget(&kept));
    }

    // The scheduler's pass freezes the size hint, or the size a visible
    // push button took.
    void thePassRecordsTheSize()
    {
        Session session;
        Fixable<QLabel> label;
        label.setText(QStringLiteral("Customer name"));
        ButtonNodeState state;
        WPushButton button(nullptr, QString(), hostOf(state), false, Qt::AlignCenter);
        button.setText(QStringLiteral("OK"));
        button.show();
        button.resize(200, 60);
        session.view.getShowScheduler().addWidgetToBeFixed(&label);
        session.view.getShowScheduler().addWidgetToBeFixed(&button);
        QTRY_VERIFY(label.hasFixedSize() && button.hasFixedSize());
        QCOMPARE(label.getFixedSize(), label.sizeHint());
        QCOMPARE(button.getFixedSize(), button.size());
        QCOMPARE(session.view.getShowScheduler().widgetsToBeFixedCount(), 0);
    }
};

ZEL_TEST(TestSizeFixable);

} // namespace sizefixable

#include "tst_sizefixable.moc"
