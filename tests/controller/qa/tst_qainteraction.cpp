/*
 * Sends the "qa" commands that act on widgets, which move tool bars and docks, click a spin box or
 * close a widget, and checks the effect on the widget as well as the reply. Each test builds its
 * own Session, which adds three named widgets to the program's main window, and the commands find
 * them by those names. A reply of 1 means that something was done and 0 that nothing was; the move
 * commands report an unknown name or a bad area as an error text.
 */
#include "controller/qa/qa.h"
#include "tests/common/testrunner.h"
#include "tests/controller/qa/qatestprogram.h"
#include "tests/support/callingruntime.h"
#include "view/tree/node.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>

namespace qainteraction {

using R = CallingRuntime;

// The two-field program with, in its main window, a tool bar "tb" at the
// top, a dock widget "dock" on the left and a spin box "spin" of 80 by 24.
struct Session {
    // The program's window has to exist first, because it becomes the parent of the added widgets.
    // Qt deletes them with their parents, so the three pointers below own nothing.
    Session()
    {
        runtime.order(QATestProgram::TwoFields);
        QTRY_VERIFY(window() && window()->isVisible());
        bar = new QToolBar(window());
        bar->setObjectName(QStringLiteral("tb"));
        window()->addToolBar(Qt::TopToolBarArea, bar);
        dock = new QDockWidget(window());
        dock->setObjectName(QStringLiteral("dock"));
        window()->addDockWidget(Qt::LeftDockWidgetArea, dock);
        spin = new QSpinBox(window()->centralWidget());
        spin->setObjectName(QStringLiteral("spin"));
        spin->setRange(0, 10);
        spin->setValue(5);
        // The fixed size makes the click points known: 10 from the right edge is x = 70, and 5
        // above or below the middle is y = 7 or y = 17.
        spin->setGeometry(0, 0, 80, 24);
        // A child added to a window that is already visible stays hidden until it is shown.
        spin->show();
    }
    QMainWindow* window() const
    {
        // Returns null as long as there is no view or no node 10, so the constructor can poll it.
        Shared<Node> const node = runtime.view() ? runtime.view()->getNode(10) : Shared<Node>();
        return node ? qobject_cast<QMainWindow*>(node->getMainWidget()->window()) : nullptr;
    }
    QString call(QString const& command, QStringList const& params)
    {
        // The empty order after the call keeps the program from staying busy, as several tests
        // make more than one call in a session.
        QString const answer = runtime.call("qa", command, params);
        runtime.order(QByteArray());
        return answer;
    }
    static QString value(int value) { return R::values(0, {R::integer(0, value)}); }
    // An error reply holds two strings: an empty one, then the message with "error:" in front.
    static QString error(QString const& text)
    {
        return R::values(0, {R::string(0, QString(), true), R::string(0, "error:" + text)});
    }

    R runtime;
    QToolBar* bar = nullptr;
    QDockWidget* dock = nullptr;
    QSpinBox* spin = nullptr;
};

class TestQAInteraction : public QObject {
    Q_OBJECT
private slots:
    // The area's words win over numbers, in the order top, left, bottom,
    // right; only single areas' numbers count. The same area moves nothing.
    void moveToolBar_data()
    {
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("where");
        // The case of the word does not matter. The bar starts at the top, so this answers 0, as
        // "LeftTop" does below, where "top" is found first.
        QTest::newRow("same area") << "TOP" << Session::value(0) << int(Qt::TopToolBarArea);
        QTest::newRow("words anywhere") << "toolbar at bottom" << Session::value(1) << int(Qt::BottomToolBarArea);
        QTest::newRow("top before left") << "LeftTop" << Session::value(0) << int(Qt::TopToolBarArea);
        // Numbers are Qt's area values: 1 is left, 2 right, 4 top and 8 bottom. So 3, which is
        // left and right together, and 16 are invalid, while an empty text gets a message of its
        // own.
        QTest::newRow("number") << "2" << Session::value(1) << int(Qt::RightToolBarArea);
        QTest::newRow("sum of areas") << "3" << Session::error("New Toolbar's position is invalid")
                                      << int(Qt::TopToolBarArea);
        QTest::newRow("not an area") << "16" << Session::error("New Toolbar's position is invalid")
                                     << int(Qt::TopToolBarArea);
        QTest::newRow("empty") << "" << Session::error("New Toolbar's position not found") << int(Qt::TopToolBarArea);
    }
    void moveToolBar()
    {
        QFETCH(QString, area);
        QFETCH(QString, answer);
        QFETCH(int, where);
        Session s;
        QCOMPARE(s.call("moveToolBar", {"tb", area}), answer);
        QCOMPARE(int(s.window()->toolBarArea(s.bar)), where);
        // QMainWindow hides a tool bar that is taken out of it, so the bar has to be visible again
        // after a move.
        QVERIFY(s.bar->isVisible());
    }

    void moveDockWidget()
    {
        Session s;
        // The steps build on one another. The dock starts on the left and moves to the right; "2"
        // then names the right area again, so nothing moves and the answer is 0.
        QCOMPARE(s.call("moveDockWidget", {"dock", "Right"}), Session::value(1));
        QCOMPARE(s.window()->dockWidgetArea(s.dock), Qt::RightDockWidgetArea);
        QCOMPARE(s.call("moveDockWidget", {"dock", "2"}), Session::value(0));
        QCOMPARE(s.call("moveDockWidget", {"dock", "0"}), Session::error("New DockWidget's position is invalid"));
        QCOMPARE(s.call("moveDockWidget", {"nothing", "top"}), Session::error("DockWidget not found"));
        // A widget of the wrong kind is reported just like a missing one.
        QCOMPARE(s.call("moveDockWidget", {"tb", "top"}), Session::error("DockWidget not found"));
        QCOMPARE(s.call("moveToolBar", {"dock", "top"}), Session::error("Toolbar not found"));
        // A tool bar outside a main window has nowhere to move.
        auto* loose = new QToolBar(s.window()->centralWidget());
        loose->setObjectName(QStringLiteral("loose"));
        // The loose bar does lie inside the main window, but its parent is the central widget, and
        // that is not enough.
        QCOMPARE(s.call("moveToolBar", {"loose", "top"}), Session::error("Toolbar's MainWindow parent not found"));
    }

    // The spin box's arrows are clicked at once, 10 pixels from the right
    // edge, 5 above or below the middle; other widgets are not clicked.
    void clickOnSpinWidget()
    {
        Session s;
        QCOMPARE(s.call("clickOnSpinWidget", {"spin", "UP"}), Session::value(1));
        QCOMPARE(s.spin->value(), 6);
        QCOMPARE(s.window()->property("qaProcIdContext").isValid(), true);
        // Only "UP" in capitals clicks the upper arrow. With "up" the lower one is clicked, so the
        // value goes from 6 back to 5, and the answer is still 1.
        QCOMPARE(s.call("clickOnSpinWidget", {"spin", "up"}), Session::value(1));
        QCOMPARE(s.spin->value(), 5);
        // A widget that is no spin box and a name that does not exist both answer 0, without an
        // error text.
        QCOMPARE(s.call("clickOnSpinWidget", {"tb", "UP"}), Session::value(0));
        QCOMPARE(s.call("clickOnSpinWidget", {"nothing", "UP"}), Session::value(0));
    }

    void closeWidget()
    {
        Session s;
        // Checked first, so that the hidden state further down can only come from the command.
        // Closing hides the spin box but does not delete it, so the pointer stays usable.
        QVERIFY(s.spin->isVisible());
        QCOMPARE(s.call("closeWidget", {"spin"}), Session::value(1));
        QVERIFY(!s.spin->isVisible());
        QCOMPARE(s.call("closeWidget", {"nothing"}), Session::value(0));
    }
};

ZEL_TEST(TestQAInteraction);

} // namespace qainteraction

#include "tst_qainteraction.moc"
