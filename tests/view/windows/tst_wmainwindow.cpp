/*
 * Checks the main window widget directly, mostly on windows built by hand around a View with a
 * fake connection, so that no running program is needed. The menu bar style test is the exception
 * and starts a small program to supply the style. Settings are redirected to a temporary directory
 * before the first test, and the dock layout test relies on that when it saves with one window and
 * loads with another.
 */
#include "exe-monitor/config/settingsmanager.h"
#include "tests/common/testrunner.h"
#include "tests/view/rootfixture.h"
#include "view/windows/wmainwindow.h"
#include "view/windows/wmdisubwindow.h"
#include "view/windows/wworkspace.h"

#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollArea>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The main window widget offscreen: kind, bars, sizes and the stored dock
// layout. Placement by the X server is tested on a private display.
class TestWMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The redirection has to come before the settings manager is first asked for here; the
        // last check proves that its file lies in the temporary directory, so the tests leave the
        // user's own settings alone.
        QVERIFY(m_home.isValid());
        qputenv("XDG_CONFIG_HOME", m_home.path().toLocal8Bit());
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, m_home.path());
        QVERIFY(SettingsManager::getInstance()->fileName().startsWith(m_home.path()));
    }

    void imageNameComesFromTheNearestMainWindow()
    {
        // The view gets pointers to the connection and the timers, so it is declared after them
        // and destroyed before them; the windows, declared later still, go first.
        TimerManager timers;
        FakeConnection connection;
        View view(&connection, &timers);
        WMainWindow outer(QStringLiteral("outer"), nullptr, &view, Qt::Window);
        outer.setImageName(QStringLiteral("outer.png"));
        auto* inner = WMainWindow::createWMainWindow(&outer, QStringLiteral("inner"), &view, Qt::Widget);
        inner->setImageName(QStringLiteral("inner.png"));
        // A plain widget between two main windows makes the lookup climb: from "plain" it must
        // reach "inner" and stop there, giving "inner.png" and not "outer.png".
        QWidget* plain = new QWidget(inner);
        WMainWindow* fromPlain = WMainWindow::createWMainWindow(plain, QStringLiteral("a"), &view, Qt::Widget);
        WMainWindow* fromInner = WMainWindow::createWMainWindow(inner, QStringLiteral("b"), &view, Qt::Widget);
        // Without a parent nothing else deletes this window, so the test owns it.
        std::unique_ptr<WMainWindow> alone(WMainWindow::createWMainWindow(nullptr, QStringLiteral("c"), &view, Qt::Window));
        QCOMPARE(fromPlain->imageName(), QStringLiteral("inner.png"));
        QCOMPARE(fromInner->imageName(), QStringLiteral("inner.png"));
        QCOMPARE(alone->imageName(), QString());
        QCOMPARE(inner->centralWidget()->objectName(), QStringLiteral("inner_CentralWidget"));
        QCOMPARE(inner->focusPolicy(), Qt::NoFocus);
    }

    void kindOfWindow()
    {
        TimerManager timers;
        FakeConnection connection;
        View view(&connection, &timers);
        WMainWindow normal(QStringLiteral("n"), nullptr, &view, Qt::Window);
        QCOMPARE(normal.mdiType(), QStringLiteral("Normal"));
        QVERIFY(!normal.isMDIChild());
        WMainWindow hidden(QStringLiteral("h"), nullptr, &view, Qt::Window);
        // takeCentralWidget() hands the widget to the caller, who must delete it. The window had
        // one from construction, and losing it is what changes the reported kind.
        delete hidden.takeCentralWidget();
        QCOMPARE(hidden.mdiType(), QStringLiteral("Hidden UserInterface"));

        WMainWindow container(QStringLiteral("c"), nullptr, &view, Qt::Window);
        // The kind follows from the central widget: a workspace there turns the same class into a
        // container.
        auto* area = new WWorkspace(&container, QStringLiteral("c_WORKSPACE"), &view);
        container.setCentralWidget(area);
        QCOMPARE(container.mdiType(), QStringLiteral("MDI Container"));
        // The child starts with no parent and becomes an MDI child only through the sub-window
        // made around it, which is then its parent and carries its name plus "_MDISubWindow".
        auto* child = new WMainWindow(QStringLiteral("child"), nullptr, &view, Qt::Widget);
        WMdiSubWindow::createMdiSubWindow(Shared<Node>(), child, area, QStringLiteral("child"), Qt::SubWindow, false,
                                          false);
        QVERIFY(child->isMDIChild());
        QCOMPARE(child->mdiType(), QStringLiteral("MDI child"));
        QCOMPARE(child->parentWidget()->objectName(), QStringLiteral("child_MDISubWindow"));
    }

    void menuBarIsCreatedOnceAndMarked()
    {
        TimerManager timers;
        FakeConnection connection;
        View view(&connection, &timers);
        WMainWindow window(QStringLiteral("w"), nullptr, &view, Qt::Window);
        // Has to be read before the first menuBar() call, since that call creates the bar and sets
        // the flag.
        QVERIFY(!window.testFlag(WMainWindow::MenuBarRequested));
        QMenuBar* bar = window.menuBar();
        QCOMPARE(bar->objectName(), QStringLiteral("MenuBar"));
        QCOMPARE(window.menuBar(), bar);
        QVERIFY(window.testFlag(WMainWindow::MenuBarRequested));
        // The window is never shown, so isVisible() would be false in any case; isHidden() tells
        // whether the bar itself was hidden.
        QVERIFY(!bar->isHidden());
    }

    void menuBarFollowsHideTopMenu_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("yes") << "yes" << true;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("no") << "no" << false;
    }
    void menuBarFollowsHideTopMenu()
    {
        QFETCH(QString, value);
        ProgramSession program;
        // The row's value replaces %1 in the style attribute, so "yes" and "1" must both hide the
        // bar and "no" must not.
        QVERIFY(program.start(QString(),
                              QStringLiteral("{StyleList 2 {} {{Style 3 {{name \"Window\"}} {"
                                             "{StyleAttribute 4 {{name \"hideTopMenu\"}{value \"%1\"}} {}}}}}}"
                                             "{Window 5 {{name \"w\"}} {}}").arg(value)));
        // Window 5 is made current before the bar is first asked for. The widget below is built by
        // the test and is tied to this program only through the view.
        QVERIFY(program.parse(QStringLiteral("{un 0 {{currentWindow \"5\"}}}")));
        WMainWindow window(QStringLiteral("w"), nullptr, &program.view, Qt::Window);
        // QTEST compares with the row's "hidden" column, so that column needs no QFETCH.
        QTEST(window.menuBar()->isHidden(), "hidden");
    }

    void sizes()
    {
        TimerManager timers;
        FakeConnection connection;
        View view(&connection, &timers);
        WMainWindow window(QStringLiteral("w"), nullptr, &view, Qt::Window);
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // (0, 0) and negative sizes mean "the current one".
        window.setRestoredSize(QSize(0, 0));
        window.resize(320, 210);
        window.setRestoredSize(QSize(-1, 5));
        window.setRestoredSize(QSize(250, 150));
        // Compared with the geometry Qt keeps for the normal state, not with a fixed size.
        QCOMPARE(window.getRestoredSize(), window.normalGeometry().size());

        // The hint is given once: the first call returns a valid size, the second (-1, -1), which
        // QSize treats as invalid.
        QSize const first = window.firstMinimumSizeHint();
        QVERIFY(first.isValid());
        QCOMPARE(window.firstMinimumSizeHint(), QSize(-1, -1));

        // A minimum size hint never asks for more than the screen offers.
        WMainWindow large(QStringLiteral("large"), nullptr, &view, Qt::Window);
        // The content demands 5000x4000. The check that the maximum width is below 5000 makes sure
        // the width limit really applies; without it the comparison could pass with nothing cut
        // down.
        auto* big = new QWidget;
        big->setMinimumSize(5000, 4000);
        large.centralWidget()->layout()->addWidget(big);
        QSize const hint = large.minimumSizeHint();
        QVERIFY(large.getMaxWidth() < 5000);
        QCOMPARE(hint.width(), large.getMaxWidth());
        QCOMPARE(hint.height(), large.getMaxHeight());
    }

    void tabNeverMovesTheFocus()
    {
        TimerManager timers;
        FakeConnection connection;
        View view(&connection, &timers);
        WMainWindow window(QStringLiteral("w"), nullptr, &view, Qt::Window);
        // Two fields are needed: with a single one Tab would have nowhere to go and the test would
        // prove nothing.
        auto* a = new QLineEdit;
        auto* b = new QLineEdit;
        window.centralWidget()->layout()->addWidget(a);
        window.centralWidget()->layout()->addWidget(b);
        window.show();
        // hasFocus() is true only in the active window, so activation must be complete before the
        // focus is set and the key is sent.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        a->setFocus();
        QTest::keyClick(a, Qt::Key_Tab);
        QVERIFY(a->hasFocus());
    }

    void dockLayoutIsRestoredOnce()
    {
        TimerManager timers;
        FakeConnection connection;
        View view(&connection, &timers);
        // Saving and loading must use the same prefix, or the second window would find no stored
        // layout.
        QString const prefix = QStringLiteral("Application/app/Windows/w/");
        {
            WMainWindow window(QStringLiteral("w"), nullptr, &view, Qt::Window);
            auto* dock = new QDockWidget(&window);
            // Qt matches docks in a saved state by object name, so the dock in the second window
            // has to bear the same name.
            dock->setObjectName(QStringLiteral("dock"));
            window.addDockWidget(Qt::RightDockWidgetArea, dock);
            window.saveWindowSettings(prefix);
        }
        WMainWindow window(QStringLiteral("w"), nullptr, &view, Qt::Window);
        auto* dock = new QDockWidget(&window);
        dock->setObjectName(QStringLiteral("dock"));
        // Starts on the left, opposite to the saved side, so that finding it on the right can only
        // come from the load.
        window.addDockWidget(Qt::LeftDockWidgetArea, dock);
        window.loadWindowSettings(prefix);
        QCOMPARE(window.settingsPrefix(), prefix);
        QCOMPARE(window.dockWidgetArea(dock), Qt::RightDockWidgetArea);
        QVERIFY(window.testFlag(WMainWindow::StateRestored));
        // The dock is moved back by hand; the second load must leave it on the left because the
        // state has been restored already, as the flag shows.
        window.addDockWidget(Qt::LeftDockWidgetArea, dock);
        window.loadWindowSettings(prefix);
        QCOMPARE(window.dockWidgetArea(dock), Qt::LeftDockWidgetArea);
    }

private:
    // Removes its directory when the test object is destroyed, so the stored settings last through
    // all the tests.
    QTemporaryDir m_home;
};

ZEL_TEST(TestWMainWindow);
#include "tst_wmainwindow.moc"
