/*
 * Checks how a WButtonGroup frame and its WRadioButtons work together: checked states and ids,
 * layout, recorded sizes, colours and right clicks. Group builds one frame with three buttons on a
 * ChoiceHost; the tests then act on the widgets and read the outcome from them or from what the
 * host has noted, such as fixes and menusFor. The host is created before the Group in each test,
 * so it outlives the widgets that were given its pointer. Tests that depend on positions show the
 * frame first.
 */
#include "tests/common/testrunner.h"
#include "tests/view/widget/choicehost.h"
#include "view/widget/wbuttongroup.h"
#include "view/widget/wradiobutton.h"

#include <QApplication>
#include <QButtonGroup>
#include <QLayout>
#include <QTest>
#include <QTimer>

namespace wbuttongroup {

// A frame of three buttons named "rg_A", "rg_B", "rg_C".
struct Group {
    // The buttons are children of the frame, which deletes them; the list only holds plain
    // pointers. Its index matches the order of the addButton() calls, and the tests rely on that.
    explicit Group(ChoiceHost* host, Qt::Orientation orientation = Qt::Vertical)
        : frame(orientation, nullptr, QStringLiteral("rg"), host)
    {
        for (QString const& text : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
            auto* button = new WRadioButton(text, &frame, QStringLiteral("rg_") + text, host);
            frame.addButton(button);
            buttons.append(button);
        }
    }
    WButtonGroup frame;
    QList<WRadioButton*> buttons;
};

// Delivers the event directly and returns once it is handled, so the outcome can be checked on the
// next line.
void rightClick(QWidget* widget, QPoint pos)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
}

// A point of the frame that no button covers.
QPoint betweenButtons(Group const& group)
{
    // Needs a vertical group that has been shown, as the layout sets the geometry. With
    // first.bottom() at 19 and second.top() at 24, y is 43 / 2 = 21, inside the gap; with no
    // spacing the point would fall on the first button.
    const QRect first = group.buttons.at(0)->geometry();
    const QRect second = group.buttons.at(1)->geometry();
    return QPoint(first.center().x(), (first.bottom() + second.top()) / 2);
}

// QTest runs each private slot as a test and feeds it the rows of the slot of the same name ending
// in _data. Q_OBJECT in a .cpp file is why the .moc file is included at the end.
class TestWButtonGroup : public QObject {
    Q_OBJECT
private slots:
    // Checking leaves one button checked in an exclusive group; unchecking
    // may leave none; the group's exclusivity is the same afterwards.
    void setCheckedFreely_data()
    {
        QTest::addColumn<bool>("exclusive");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("states");
        // The digits stand for A, B and C, and A is checked beforehand. Checking C therefore gives
        // "001" when A has to give way, and "101" in the free group.
        QTest::newRow("exclusive, check another") << true << 2 << true << "001";
        QTest::newRow("exclusive, uncheck the checked") << true << 0 << false << "000";
        QTest::newRow("free, check another") << false << 2 << true << "101";
        QTest::newRow("free, uncheck") << false << 0 << false << "000";
    }
    void setCheckedFreely()
    {
        QFETCH(bool, exclusive);
        QFETCH(int, button);
        QFETCH(bool, checked);
        QFETCH(QString, states);
        ChoiceHost host;
        Group group(&host);
        group.frame.buttonGroup()->setExclusive(exclusive);
        group.buttons.at(0)->setChecked(true);
        // QAbstractButton refuses setChecked(false) on the checked button of an exclusive group,
        // so "000" is out of reach for a plain call. The exclusivity is compared afterwards
        // because a group left free would let later clicks check several buttons.
        group.frame.setCheckedFreely(group.buttons.at(button), checked);
        QString now;
        for (WRadioButton* b : group.buttons)
            now += b->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(now, states);
        QCOMPARE(group.frame.buttonGroup()->exclusive(), exclusive);
    }

    void idsFollowTheOrderOfAddition()
    {
        ChoiceHost host;
        Group group(&host);
        // QButtonGroup assigns negative ids from -2 downwards when none is given, so 0, 1 and 2
        // have to be passed explicitly. They also keep clear of -1, which means that nothing is
        // selected.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(group.frame.buttonGroup()->id(group.buttons.at(i)), i);
        QVERIFY(!group.frame.selected());
        QCOMPARE(group.frame.property("selectedId").toInt(), -1);

        group.buttons.at(2)->setChecked(true);
        QCOMPARE(group.frame.selected(), group.buttons.at(2));
        QCOMPARE(group.frame.property("selectedId").toInt(), 2);
        // The values equal Qt::Checked (2) and Qt::Unchecked (0).
        QCOMPARE(group.buttons.at(2)->property("toggleState").toInt(), 2);
        QCOMPARE(group.buttons.at(0)->property("toggleState").toInt(), 0);
        QCOMPARE(group.frame.property("radioButtonExclusive").toBool(), true);

        // Several picked (construct mode): the first in order is selected.
        group.frame.buttonGroup()->setExclusive(false);
        // C is still checked from above, so B and C are both on now, and B has the lower id.
        group.buttons.at(1)->setChecked(true);
        QCOMPARE(group.frame.selected(), group.buttons.at(1));
        QCOMPARE(group.frame.property("radioButtonExclusive").toBool(), false);
    }

    void orientation()
    {
        ChoiceHost host;
        Group row(&host, Qt::Horizontal);
        Group column(&host, Qt::Vertical);
        // Positions are only meaningful after the layout has run, which showing the frame brings
        // about.
        row.frame.show();
        column.frame.show();
        QVERIFY(row.buttons.at(1)->x() > row.buttons.at(0)->x());
        QCOMPARE(row.buttons.at(1)->y(), row.buttons.at(0)->y());
        QVERIFY(column.buttons.at(1)->y() > column.buttons.at(0)->y());
        QCOMPARE(column.frame.layout()->contentsMargins(), QMargins());
        QCOMPARE(column.frame.frameShape(), QFrame::NoFrame);
    }

    // A recorded size fixes the width; the height stays natural.
    void sizeHints()
    {
        ChoiceHost host;
        Group group(&host);
        WRadioButton* button = group.buttons.first();
        // Both natural hints are taken before anything is recorded; read later, they would already
        // carry the fixed widths. The recorded height of 1 must not show up: 300 x 1 gives 300 by
        // the natural height.
        const QSize natural = button->sizeHint();
        const QSize frameNatural = group.frame.sizeHint();
        button->recordFixedSize(QSize(300, 1));
        group.frame.recordFixedSize(QSize(400, 1));
        QCOMPARE(button->sizeHint(), QSize(300, natural.height()));
        QCOMPARE(button->minimumSizeHint(), button->sizeHint());
        QCOMPARE(group.frame.sizeHint(), QSize(400, frameNatural.height()));
        QCOMPARE(group.frame.minimumSizeHint(), group.frame.sizeHint());
    }

    void registersForTheSizeFix_data()
    {
        QTest::addColumn<QString>("policy");
        QTest::addColumn<bool>("inTable");
        // The count before any size is recorded: the frame and its three buttons make 4. The test
        // records a size for one button, so 3 remain.
        QTest::addColumn<int>("registered");
        QTest::newRow("initial") << "initial" << false << 4;
        QTest::newRow("fixed") << "fixed" << false << 0;
        QTest::newRow("in a table") << "initial" << true << 0;
    }
    void registersForTheSizeFix()
    {
        QFETCH(QString, policy);
        QFETCH(bool, inTable);
        QFETCH(int, registered);
        ChoiceHost host;
        // Set before the widgets exist, so the values hold whether they are read on construction
        // or on showing.
        host.policy = policy;
        host.inTable = inTable;
        Group group(&host);
        group.buttons.at(2)->recordFixedSize(QSize(5, 5));
        // An explicitly hidden child stays hidden when its parent is shown. The later show() thus
        // gives this button a show event of its own, after its size was recorded.
        group.buttons.at(2)->hide();
        group.frame.show();
        group.buttons.at(2)->show();
        // The measured button never registers again.
        QCOMPARE(host.fixes.size(), registered ? registered - 1 : 0);
        QCOMPARE(host.fixes.contains(&group.frame), registered > 0);
    }

    void backgroundIsTheFrames()
    {
        ChoiceHost host;
        Group group(&host);
        QPalette palette = group.frame.palette();
        palette.setColor(group.frame.backgroundRole(), QColor(0x10, 0x20, 0x30));
        group.frame.setPalette(palette);
        QPalette own = group.buttons.at(0)->palette();
        // Red is a decoy: the button must report the frame's #102030 as background, but its own
        // #010203 as foreground.
        own.setColor(group.buttons.at(0)->backgroundRole(), Qt::red);
        own.setColor(group.buttons.at(0)->foregroundRole(), QColor(0x01, 0x02, 0x03));
        group.buttons.at(0)->setPalette(own);
        QCOMPARE(group.buttons.at(0)->property("paletteBackgroundColor").toString(), QStringLiteral("#102030"));
        QCOMPARE(group.buttons.at(0)->property("paletteForegroundColor").toString(), QStringLiteral("#010203"));
        QCOMPARE(group.buttons.at(0)->property("realBackgroundRole").toInt(), int(QPalette::Base));
    }

    // A right click between the buttons: a field that is not current waits
    // for the focus; replayed then, the first button opens the menu; a
    // current form field opens nothing; a table cell's goes to its table.
    void contextMenuOnTheFrame()
    {
        ChoiceHost host;
        Group group(&host);
        group.frame.show();
        int shown = 0;
        host.closeMenusWhenShown(&shown);
        const QPoint between = betweenButtons(group);
        // Makes sure that the point really lies in the gap, or the clicks below would not stand
        // for a click on the bare frame.
        QCOMPARE(group.frame.childAt(between), nullptr);

        host.current = false;
        rightClick(&group.frame, between);
        QCOMPARE(host.delayedOn, QStringList{QStringLiteral("rg")});
        QVERIFY(host.menusFor.isEmpty());

        host.current = true;
        host.replaying = true;
        rightClick(&group.frame, between);
        QCOMPARE(host.menusFor, QStringList{QStringLiteral("rg_A")});
        QCOMPARE(shown, 1);

        // The host's flags and lists carry over from step to step. The list still holds the one
        // entry from the replayed click, so a size of 1 means that this click added nothing.
        host.replaying = false;
        rightClick(&group.frame, between);
        QCOMPARE(host.menusFor.size(), 1);

        host.inTable = true;
        rightClick(&group.frame, between);
        QCOMPARE(host.tableMenus.size(), 1);
        QCOMPARE(shown, 1);
        // The table's menu was handed over but not shown, as the unchanged count tells, so the
        // test deletes it itself.
        delete host.tableMenus.first().data();
    }

    void contextMenuOnAButton()
    {
        ChoiceHost host;
        Group group(&host);
        group.frame.show();
        int shown = 0;
        host.closeMenusWhenShown(&shown);
        WRadioButton* second = group.buttons.at(1);
        // Sent before the plain click, while the list is still empty, so a menu opened despite the
        // Control key cannot be mistaken for the expected one.
        QContextMenuEvent withControl(QContextMenuEvent::Mouse, QPoint(2, 2), second->mapToGlobal(QPoint(2, 2)),
                                      Qt::ControlModifier);
        QApplication::sendEvent(second, &withControl);
        QVERIFY(host.menusFor.isEmpty());
        rightClick(second, QPoint(2, 2));
        QCOMPARE(host.menusFor, QStringList{QStringLiteral("rg_B")});
        QCOMPARE(shown, 1);
        // No menu may stay behind as a child of the button, or each right click would add another.
        QVERIFY(second->findChildren<QMenu*>().isEmpty());
    }
};

ZEL_TEST(TestWButtonGroup);

} // namespace wbuttongroup

#include "tst_wbuttongroup.moc"
