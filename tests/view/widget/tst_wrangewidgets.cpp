/*
 * Checks the slider, the progress bar and the scroll bar. The first two take their width and
 * context menu from a FakeRangeHost, whose fields the tests set beforehand and whose counters they
 * read afterwards. The scroll bar has no host: its tests set range and page step inside a
 * WScrollBar::OwnerChange scope and then look at what the same calls do outside one. Tests that
 * count paints keep to one order: set up, show, wait until the window is exposed, handle the
 * waiting events and only then install the PaintCounter, so that the first paint is not counted.
 */
#include "tests/common/testrunner.h"
#include "tests/view/widget/fakefieldhost.h"
#include "tests/view/widget/rightclick.h"
#include "view/widget/wprogressbar.h"
#include "view/widget/wscrollbar.h"
#include "view/widget/wslider.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QVector>

#include <functional>

namespace wrangewidgets {

// Counts the paints of the widget it filters.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The comparison adds 0 or 1.
        paints += event->type() == QEvent::Paint;
        // False lets the event go on, so the widget still paints itself and behaves as it would
        // without the filter.
        return false;
    }
};

// A Slider or ProgressBar field's adapter as the test sets it; only its
// width and menus matter to these widgets.
class FakeRangeHost : public FakeFieldHost {
public:
    // Only a starting value; the tests that compare a size hint with the field's width set their
    // own.
    FakeRangeHost() { width = 140; }

    QMenu* createContextMenu(QWidget*) override
    {
        // Counted ahead of the early return, so a request that yields no menu counts too.
        ++menusAsked;
        if (actions.isEmpty())
            return nullptr;
        // Has no parent, so whoever receives the menu has to delete it. The QPointer kept here
        // turns null when that happens.
        menu = new QMenu;
        for (QString const& text : actions)
            menu->addAction(text);
        return menu;
    }
    // True means that the table took the menu over and has to delete it. On false the menu is
    // untouched and remains the caller's to show and delete.
    bool doContextMenuInTable(QContextMenuEvent const*, QMenu* shown) override
    {
        if (!inTable)
            return false;
        // The number of actions has to be noted before the menu is deleted.
        tableMenus << shown->actions().size();
        delete shown;
        return true;
    }

    // An empty list stands for a field without a menu.
    QStringList actions;
    int menusAsked = 0;
    // One entry for each menu handed to the table, holding its number of actions.
    QList<int> tableMenus;
    QPointer<QMenu> menu;
};

class TestWSlider : public QObject {
    Q_OBJECT
private slots:
    void orientationAndTicks_data()
    {
        QTest::addColumn<QString>("orientation");
        QTest::addColumn<int>("expected");
        QTest::newRow("vertical") << "vertical" << int(Qt::Vertical);
        QTest::newRow("horizontal") << "horizontal" << int(Qt::Horizontal);
        QTest::newRow("not set") << "" << int(Qt::Horizontal);
        // The word is compared exactly: with a capital letter it is not recognised and the slider
        // stays horizontal.
        QTest::newRow("other case") << "Vertical" << int(Qt::Horizontal);
    }
    void orientationAndTicks()
    {
        QFETCH(QString, orientation);
        QFETCH(int, expected);
        FakeRangeHost host;
        WSlider slider(nullptr, QStringLiteral("f_slider"), &host, orientation);
        QCOMPARE(slider.objectName(), QStringLiteral("f_slider"));
        QCOMPARE(int(slider.orientation()), expected);
        // Below a horizontal slider, right of a vertical one.
        QCOMPARE(slider.tickPosition(), QSlider::TicksBelow);
        // Qt gives both names the same value, so a single setting serves both orientations.
        QCOMPARE(QSlider::TicksBelow, QSlider::TicksRight);
    }

    void widthIsTheFieldsAndHeightTheSliders()
    {
        FakeRangeHost host;
        host.width = 333;
        WSlider slider(nullptr, QStringLiteral("s"), &host, QString());
        // A plain slider supplies the expected height under the current style. It needs the same
        // ticks, because they take up room.
        QSlider plain(Qt::Horizontal);
        plain.setTickPosition(QSlider::TicksBelow);
        QCOMPARE(slider.sizeHint(), QSize(333, plain.sizeHint().height()));
    }

    // A slider that outlives its adapter asks it nothing more.
    void adapterGone()
    {
        auto* host = new FakeRangeHost;
        // Set so that there would be a menu to show if the slider still asked for one.
        host->actions = QStringList{QStringLiteral("Copy Field")};
        WSlider slider(nullptr, QStringLiteral("s"), host, QString());
        slider.show();
        delete host;
        QSlider plain(Qt::Horizontal);
        plain.setTickPosition(QSlider::TicksBelow);
        // Without its adapter the slider falls back on Qt's own hint, width included.
        QCOMPARE(slider.sizeHint(), plain.sizeHint());
        QVERIFY(rightClick(&slider, Qt::NoModifier).isEmpty());
    }

    // Control held: no menu. Otherwise the View's field menu, or the table's
    // for a cell; a detached widget asks nothing.
    void contextMenu()
    {
        FakeRangeHost host;
        host.actions = QStringList{QStringLiteral("Copy Field")};
        WSlider slider(nullptr, QStringLiteral("s"), &host, QString());
        slider.show();
        QVERIFY(rightClick(&slider, Qt::ControlModifier).isEmpty());
        // With Control held the host is not even asked, so no menu is built and thrown away.
        QCOMPARE(host.menusAsked, 0);
        QCOMPARE(rightClick(&slider, Qt::NoModifier), host.actions);
        // The menu may be deleted a little after it closes, so the test waits for the pointer to
        // turn null.
        QTRY_VERIFY(!host.menu);

        host.inTable = true;
        QVERIFY(rightClick(&slider, Qt::NoModifier).isEmpty());
        // For a table cell the field's menu is still built, with its one action, and then passed
        // on instead of being shown by the slider.
        QCOMPARE(host.tableMenus, (QList<int>{1}));

        host.inTable = false;
        host.actions.clear();
        // createContextMenu now returns null, which the slider has to accept without showing
        // anything.
        QVERIFY(rightClick(&slider, Qt::NoModifier).isEmpty());
    }
};

class TestWProgressBar : public QObject {
    Q_OBJECT
private slots:
    void percentageVisibleStyle_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("textVisible");
        QTest::addColumn<bool>("centred");
        QTest::addColumn<bool>("followsStyle");
        // There are three outcomes: "center" shows the text in the middle, an empty style and the
        // words for no hide it, and "system" and "yes" leave it to the style.
        QTest::newRow("center") << "center" << true << true << false;
        QTest::newRow("0") << "0" << false << false << false;
        QTest::newRow("no") << "no" << false << false << false;
        QTest::newRow("false") << "false" << false << false << false;
        QTest::newRow("none") << "none" << false << false << false;
        QTest::newRow("not set") << "" << false << false << false;
        // The expected value is read from a plain bar, because here Qt's default decides and not a
        // fixed answer.
        QTest::newRow("system") << "system" << QProgressBar().isTextVisible() << false << true;
        QTest::newRow("yes") << "yes" << QProgressBar().isTextVisible() << false << true;
    }
    void percentageVisibleStyle()
    {
        QFETCH(QString, style);
        FakeRangeHost host;
        WProgressBar bar(nullptr, QStringLiteral("p"), &host, style);
        // QTEST fetches the named column itself, so only the value needed as a variable below has
        // a QFETCH.
        QTEST(bar.property("percentageVisible").toBool(), "textVisible");
        QTEST(bar.property("centerIndicator").toBool(), "centred");
        QTEST(bar.property("indicatorFollowsStyle").toBool(), "followsStyle");
        QFETCH(bool, centred);
        // Only the centred style may touch the alignment; for the others Qt's default has to
        // remain.
        if (!centred)
            QCOMPARE(bar.alignment(), QProgressBar().alignment());
    }

    // The automation figures count from the minimum; the setters are the
    // adapter's way in and reach the bar.
    void stepsFromTheMinimum()
    {
        FakeRangeHost host;
        WProgressBar bar(nullptr, QStringLiteral("p"), &host, QString());
        // Through the base class the test sets and reads the bar as Qt sees it. A range of 0 to 0
        // is Qt's busy indicator, and the setters below have to lead out of it.
        QProgressBar& base = bar;
        base.setRange(0, 0);
        bar.setMinimum(20);
        bar.setMaximum(120);
        bar.setValue(45);
        // 120 less 20 makes 100 steps, and a value of 45 less 20 makes a progress of 25.
        QCOMPARE(bar.property("totalSteps").toInt(), 100);
        QCOMPARE(bar.property("progress").toInt(), 25);
        QCOMPARE(base.value(), 45);
        // Changed after the bar was built, so the hint has to ask the host each time.
        host.width = 250;
        QCOMPARE(bar.sizeHint(), QSize(250, QProgressBar().sizeHint().height()));
        QCOMPARE(bar.minimumSizeHint(), bar.sizeHint());
    }

    void contextMenuUnlessControl()
    {
        FakeRangeHost host;
        host.actions = QStringList{QStringLiteral("Copy Field"), QStringLiteral("Help")};
        WProgressBar bar(nullptr, QStringLiteral("p"), &host, QString());
        bar.show();
        QVERIFY(rightClick(&bar, Qt::ControlModifier).isEmpty());
        QCOMPARE(rightClick(&bar, Qt::NoModifier), host.actions);
    }
};

class TestWScrollBar : public QObject {
    Q_OBJECT
private slots:
    // Only the owner's range and page step stay; anyone else's is undone.
    void onlyTheOwnerChangesRangeAndPage()
    {
        WScrollBar bar(Qt::Vertical, nullptr);
        {
            // Changes count as the owner's for as long as this object lives. The braces end it,
            // and the calls after them are treated as someone else's.
            WScrollBar::OwnerChange const owner(&bar);
            bar.setRange(0, 500);
            bar.setPageStep(25);
            bar.setValue(300);
        }
        bar.setRange(0, 20);
        QCOMPARE(bar.minimum(), 0);
        QCOMPARE(bar.maximum(), 500);
        // Each setter is tried separately, since range, minimum and page step can be changed by
        // different calls.
        bar.setMinimum(10);
        QCOMPARE(bar.minimum(), 0);
        bar.setPageStep(5);
        QCOMPARE(bar.pageStep(), 25);
        // Values belong to everyone.
        bar.setValue(400);
        QCOMPARE(bar.value(), 400);

        {
            WScrollBar::OwnerChange const owner(&bar);
            bar.setRange(0, 600);
        }
        // What is restored is the owner's latest range, 600 and not 500. The page step of 25,
        // which the second scope did not touch, is kept too.
        bar.setMaximum(20);
        QCOMPARE(bar.maximum(), 600);
        QCOMPARE(bar.pageStep(), 25);
    }

    // The scroll area that owns the bar as its own sets range and page step
    // on every resize; the table's range stays.
    void scrollAreaCannotResetIt()
    {
        QScrollArea area;
        auto* bar = new WScrollBar(Qt::Vertical, nullptr);
        // The scroll area takes ownership of the bar, and later of the content, so the test
        // deletes neither.
        area.setVerticalScrollBar(bar);
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        auto* content = new QWidget;
        content->resize(100, 100);
        area.setWidget(content);
        {
            WScrollBar::OwnerChange const owner(bar);
            bar->setRange(0, 5000);
            bar->setPageStep(40);
        }
        area.resize(200, 150);
        area.show();
        // Left to itself the area would now set a range from the content's 1000 pixels less its
        // viewport, which is at most 150 high: something from 850 up, but nowhere near 5000.
        content->resize(100, 1000);
        QApplication::processEvents();
        QCOMPARE(bar->maximum(), 5000);
        QCOMPARE(bar->pageStep(), 40);
    }

    // Disabled, the bar reacts to nothing, its repaint included.
    void disabledBarIgnoresEveryChange()
    {
        PaintCounter counter;
        WScrollBar bar(Qt::Horizontal, nullptr);
        {
            WScrollBar::OwnerChange const owner(&bar);
            bar.setRange(0, 100);
        }
        bar.setEnabled(false);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QApplication::processEvents();
        bar.installEventFilter(&counter);
        bar.setValue(60);
        // Set outside an owner scope, yet the new maximum of 10 stays: while disabled, the bar
        // does not undo a foreign range either.
        bar.setRange(0, 10);
        QApplication::processEvents();
        QCOMPARE(counter.paints, 0);
        QCOMPARE(bar.maximum(), 10);

        bar.setEnabled(true);
        // Enabling repaints the bar by itself, so those paints are let through and the counter is
        // cleared before the real check.
        QApplication::processEvents();
        counter.paints = 0;
        // A real change: the value was pulled down to 10 when the range shrank.
        bar.setValue(2);
        QTRY_VERIFY(counter.paints > 0);
    }

    // A bar over a million rows moves by less than a pixel per page: a
    // change repaints the bar only when the handle or an end changes.
    void repaintsOnlyWhatItShowsChanges()
    {
        PaintCounter counter;
        WScrollBar bar(Qt::Vertical, nullptr);
        bar.resize(16, 200);
        {
            WScrollBar::OwnerChange const owner(&bar);
            bar.setRange(0, 1000000);
            bar.setPageStep(6);
        }
        // Over 200 pixels of height, one pixel stands for 5000 rows or more, so moving by 6 rows
        // from the middle cannot be seen.
        bar.setValue(500000);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QApplication::processEvents();
        bar.installEventFilter(&counter);

        struct Change {
            char const* what;
            std::function<void()> apply;
            bool repaints;
        };
        // The steps run in this order on the same bar, each starting where the last one ended. The
        // value goes to 500006, then 0, 1 and 1000006; the range of ten rows pulls it down to 10,
        // and from there 9 is one row up. Moving or removing a step changes what the later ones
        // test.
        QVector<Change> const changes{
            {"a page on", [&] { bar.setValue(500006); }, false},
            {"a page step one less", [&] { WScrollBar::OwnerChange const owner(&bar); bar.setPageStep(5); }, false},
            {"six rows more", [&] { WScrollBar::OwnerChange const owner(&bar); bar.setRange(0, 1000006); }, false},
            {"the middle to the top", [&] { bar.setValue(0); }, true},
            {"one row down from the top", [&] { bar.setValue(1); }, true},
            {"to the end", [&] { bar.setValue(1000006); }, true},
            {"a range of ten rows", [&] { WScrollBar::OwnerChange const owner(&bar); bar.setRange(0, 10); }, true},
            {"one row up in ten", [&] { bar.setValue(9); }, true},
        };
        for (Change const& change : changes) {
            counter.paints = 0;
            change.apply();
            QApplication::processEvents();
            // The second round picks up repaints that were only asked for while the first one ran.
            QApplication::processEvents();
            // Checked both ways, so a needless repaint fails as much as a missing one.
            QVERIFY2((counter.paints > 0) == change.repaints, change.what);
        }
    }

    // A new value, range or page step repaints the bar only when its
    // handle moves or the value reaches or leaves an end: over a million
    // rows a page of rows moves the handle by less than a pixel.
    void changeRepaintsOnlyWhenTheLookChanges_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QList<int>>("pageSteps");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<bool>("repaints");
        // The page step the bar is set up with, so setting it again changes nothing and the row
        // tests only its value or range.
        QList<int> const same{9};
        QTest::newRow("less than a pixel") << 500000 << 500009 << same << 1000000 << false;
        QTest::newRow("a tenth of the range") << 500000 << 600000 << same << 1000000 << true;
        QTest::newRow("to the end, handle unmoved") << 999999 << 1000000 << same << 1000000 << true;
        QTest::newRow("from the start, handle unmoved") << 0 << 1 << same << 1000000 << true;
        QTest::newRow("page step set again") << 40 << 40 << QList<int>{9} << 1000000 << false;
        // A page step as large as the range: by Qt's usual proportion of page to range plus page,
        // the handle takes half of the groove.
        QTest::newRow("page step, a handle of twice the size")
            << 40 << 40 << QList<int>{1000000} << 1000000 << true;
        // The value stays at 400000, but that is 40 percent of the old range and 80 percent of the
        // new one, so the handle moves.
        QTest::newRow("range halved") << 400000 << 400000 << same << 500000 << true;
    }
    void changeRepaintsOnlyWhenTheLookChanges()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<int>, pageSteps);
        QFETCH(int, maximum);
        QFETCH(bool, repaints);
        PaintCounter counter;
        WScrollBar bar(Qt::Vertical, nullptr);
        {
            WScrollBar::OwnerChange const owner(&bar);
            bar.setRange(0, 1000000);
            bar.setPageStep(9);
        }
        bar.setValue(from);
        bar.resize(16, 260);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QApplication::processEvents();
        bar.installEventFilter(&counter);
        {
            WScrollBar::OwnerChange const owner(&bar);
            for (int step : pageSteps)
                bar.setPageStep(step);
            // In the rows that keep the maximum at 1000000 this call changes nothing.
            bar.setMaximum(maximum);
        }
        bar.setValue(to);
        QCOMPARE(bar.value(), to);
        // A fixed wait instead of polling: where no repaint is expected, a late one needs time to
        // show up.
        QTest::qWait(50);
        QCOMPARE(counter.paints > 0, repaints);
        // Whatever else repaints it shows the value it has.
        counter.paints = 0;
        // An outside request still has to paint, so the bar may skip its own repaints but must not
        // switch painting off.
        bar.update();
        QTRY_VERIFY(counter.paints > 0);
    }

    void fadeShowsAndHides()
    {
        QWidget parent;
        auto* bar = new WScrollBar(Qt::Vertical, &parent);
        parent.show();
        // Checked without waiting, so each call has to take effect at once. The parent is shown
        // first, because a child of a hidden window does not count as visible.
        bar->fadeOut();
        QVERIFY(!bar->isVisible());
        bar->fadeIn();
        QVERIFY(bar->isVisible());
    }
};

ZEL_TEST(TestWSlider);
ZEL_TEST(TestWProgressBar);
ZEL_TEST(TestWScrollBar);

} // namespace wrangewidgets

#include "tst_wrangewidgets.moc"
