/*
 * Checks a container that shows windows as tabs: its close buttons, tab texts, focus and shared
 * status bar. Tabbed starts a container program whose styles turn the tab area on, and adds Window
 * nodes with widgets that the test owns. Further ProgramSession objects join as children by naming
 * the container "tabs". A click on a close button ends as an order in the recording connection of
 * the page's program, and the page stays until it is removed or its program ends. Children have to
 * be destroyed before the container, so they are declared after it.
 */
#include "controller/session/controllerui.h"
#include "tests/common/testrunner.h"
#include "tests/view/rootfixture.h"
#include "view/windows/statusbar.h"
#include "view/windows/wmainwindow.h"
#include "view/windows/wtabbedmdi.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTabBar>
#include <QTest>

// The tab area of a tabbed container, built by the container's root from its
// styles, with Window nodes of the container as pages.
class TestTabbedMdi : public QObject {
    Q_OBJECT

    struct Tabbed : ProgramSession {
        // A null method leaves the close style out, while an empty one sends it with an empty
        // value; closeMethods_data() has a row for each. QVERIFY returns from this constructor
        // alone, so a test goes on after a failed start and checks the area itself where it
        // matters.
        explicit Tabbed(QString const& method)
        {
            QString styles = QStringLiteral("{StyleAttribute 4 {{name \"tabbedContainer\"}{value \"yes\"}} {}}");
            if (!method.isNull())
                styles += QStringLiteral("{StyleAttribute 5 {{name \"tabbedContainerCloseMethod\"}{value \"%1\"}} {}}")
                              .arg(method);
            // Windows of style "fixed" get windowOptionClose "no", which gives the tests a page
            // that may not be closed.
            QVERIFY(start(QStringLiteral("{type \"container\"}{name \"tabs\"}{text \"Tabs\"}"),
                          QStringLiteral("{StyleList 2 {} {{Style 3 {{name \"Window.main\"}} {%1}}"
                                         "{Style 6 {{name \"Window.fixed\"}} {"
                                         "{StyleAttribute 7 {{name \"windowOptionClose\"}{value \"no\"}} {}}}}}}")
                              .arg(styles)));
            root()->showNode();
        }
        WTabbedMdi* area() const { return root()->getTabWidget(); }
        // A Window node with a widget of its own, as the window layer gives it.
        Shared<Node> window(int id, QString const& attributes)
        {
            parse(QStringLiteral("{an 0 Window %1 {%2} {}}").arg(id).arg(attributes));
            Shared<Node> const node = view.getNode(id);
            // The widget has no parent, so nothing in Qt deletes it: the test or ~Tabbed() has to.
            // Its name, "w10" for id 10, is also the start of the close button's name.
            auto* widget = new WMainWindow(QStringLiteral("w%1").arg(id), nullptr, &view, Qt::Widget);
            node->setMainWidget(widget);
            return node;
        }
        ~Tabbed()
        {
            // The pages' widgets belong to their nodes.
            for (Shared<Node> const& node : area() ? area()->nodes() : QList<Shared<Node>>()) {
                // The loop walks a list held by value, so taking pages off the area does not
                // disturb it. The page leaves the area before its widget is deleted, and the
                // node's pointer is then cleared so that it does not dangle.
                area()->removeTabbedNode(node);
                delete node->getMainWidget();
                node->setMainWidget(nullptr);
            }
        }
    };

private slots:
    void closeMethods_data()
    {
        QTest::addColumn<QString>("style");
        // The values combine like bits: 1 is the corner button, 2 a button on each tab, 3 both. An
        // unset, empty or unrecognised style gives 1.
        QTest::addColumn<int>("method");
        QTest::addColumn<bool>("corner");
        QTest::addColumn<bool>("perTab");
        QTest::newRow("unset") << QString() << 1 << true << false;
        QTest::newRow("empty") << "" << 1 << true << false;
        QTest::newRow("other word") << "tab" << 1 << true << false;
        QTest::newRow("none") << "none" << 0 << false << false;
        QTest::newRow("page") << "page" << 2 << false << true;
        QTest::newRow("both") << "both" << 3 << true << true;
    }
    void closeMethods()
    {
        QFETCH(QString, style);
        Tabbed tabbed(style);
        WTabbedMdi* area = tabbed.area();
        QVERIFY(area);
        QVERIFY(tabbed.root()->isTabbed());
        QCOMPARE(area->objectName(), QStringLiteral("USERINTERFACE_Tabs_TabWidget"));
        QCOMPARE(area->tabBar()->objectName(), QStringLiteral("USERINTERFACE_Tabs_TabWidget_TabBar"));
        QTEST(int(area->closeMethod()), "method");
        QFETCH(bool, corner);
        QFETCH(bool, perTab);
        QCOMPARE(bool(area->closeButton()), corner);
        // The cast brings both sides to one pointer type, which QCOMPARE needs.
        QCOMPARE(tabbed.root()->getWindowMenuContainer(), static_cast<WindowMenuContainer*>(area));

        Shared<Node> const first = tabbed.window(10, QStringLiteral("{name \"first\"}{text \"First\"}"));
        Shared<Node> const fixed = tabbed.window(11, QStringLiteral("{name \"locked\"}{style \"fixed\"}"));
        tabbed.root()->addTabbedWindow(first);
        tabbed.root()->addTabbedWindow(fixed);
        // With a button on each tab the text is padded by four spaces on both sides, so "First" is
        // expected as "    First    ".
        QString const pad = perTab ? QStringLiteral("    ") : QString();
        QCOMPARE(area->tabText(0), pad + QStringLiteral("First") + pad);
        // An empty text: the name labels the tab.
        QCOMPARE(area->tabText(1), pad + QStringLiteral("locked") + pad);
        // The page added last becomes the current one.
        QCOMPARE(area->currentIndex(), 1);
        QCOMPARE(area->getCurrentWindow(), fixed);
        QCOMPARE(area->closeButtons().size(), perTab ? 2 : 0);
        if (corner) {
            // The corner button follows the current page: disabled for "locked", enabled as soon
            // as page 0 is selected.
            QVERIFY(!area->closeButton()->isEnabled()); // "locked" may not close
            area->setCurrentIndex(0);
            QVERIFY(area->closeButton()->isEnabled());
        }
        if (perTab) {
            WCloseTabButton* button = area->closeButtons().at(0);
            QCOMPARE(button->objectName(), QStringLiteral("w10_CLOSE"));
            // A tab's button is enabled while the pointer is over it. The events are sent by hand,
            // so the test does not depend on the real pointer.
            QVERIFY(!button->isEnabled());
            QEvent enter(QEvent::Enter);
            QApplication::sendEvent(button, &enter);
            QVERIFY(button->isEnabled());
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(button, &leave);
            QVERIFY(!button->isEnabled());
            WCloseTabButton* locked = area->closeButtons().at(1);
            QApplication::sendEvent(locked, &enter);
            QVERIFY(!locked->isEnabled());
            // Each button sits on its own tab.
            QVERIFY(area->tabBar()->tabRect(1).contains(locked->geometry().center()));
        }
        // A title change keeps the padding; a click does not remove the page.
        area->updateWindowText(first, QStringLiteral("Renamed"));
        QCOMPARE(area->tabText(0), pad + QStringLiteral("Renamed") + pad);
        // The page's window asks the runtime with its close action, from
        // the corner (the current page) or from its own tab; the page stays.
        QVERIFY(tabbed.parse(QStringLiteral("{an 10 Dialog 12 {{active \"1\"}} "
                                            "{{Action 13 {{name \"close\"}{active \"1\"}} {}}}}")));
        tabbed.view.updateGraphicalView();
        tabbed.connection.m_canSend = true;
        QString const close = QStringLiteral("{ActionEvent 0{{idRef \"13\"}}{}}");
        // The Enter event comes first because a disabled button ignores click(), and a tab's
        // button is disabled without the pointer. The flush sends what is queued before the record
        // is read. The program is a parameter because a page's order goes out on its own program's
        // connection.
        auto clickClose = [&](QAbstractButton* button, ProgramSession& program) {
            program.connection.m_sent.clear();
            QEvent enter(QEvent::Enter);
            QApplication::sendEvent(button, &enter);
            button->click();
            program.view.getControllerUI()->flush();
            return program.connection.m_sent.join(QString());
        };
        if (corner)
            QCOMPARE(clickClose(area->closeButton(), tabbed), close);
        if (perTab) {
            // In the "page" row nothing here has selected tab 0, so the order shows that the
            // button speaks for its own tab and not for the current one.
            QCOMPARE(clickClose(area->closeButtons().at(0), tabbed), close);
            // The locked page's button stays disabled under the pointer.
            QCOMPARE(clickClose(area->closeButtons().at(1), tabbed), QString());
        }
        QCOMPARE(area->count(), 2);
        if (corner || perTab) {
            // A traditional child's page asks for its program's current window.
            ProgramSession child;
            // The container is found by its name, "tabs". The session lives until the end of this
            // block and its page goes with it, so the count is back at 2 below.
            QVERIFY(child.start(QStringLiteral("{type \"child\"}{container \"tabs\"}{uiMode \"traditional\"}"
                                               "{runtimeStatus \"interactive\"}{currentWindow \"1\"}"),
                                QStringLiteral("{Window 1 {{name \"w1\"}} {{Dialog 2 {{active \"1\"}} "
                                               "{{Action 3 {{name \"close\"}{active \"1\"}} {}}}}}}")));
            QCOMPARE(area->count(), 3);
            // For a traditional child the page is the program's root, unlike the children in
            // chosenTabShowsTheCommentOfItsFocus(), whose pages are their Window nodes.
            QCOMPARE(area->nodes().value(2), Shared<Node>(child.root()));
            child.connection.m_canSend = true;
            QString const childClose = QStringLiteral("{ActionEvent 0{{idRef \"3\"}}{}}");
            area->setCurrentIndex(2);
            if (corner)
                QCOMPARE(clickClose(area->closeButton(), child), childClose);
            if (perTab)
                QCOMPARE(clickClose(area->closeButtons().at(2), child), childClose);
            QCOMPARE(area->count(), 3);
        }
        // Removing pages: an unknown node changes nothing; the last one
        // disables the corner button.
        area->removeTabbedNode(tabbed.root());
        QCOMPARE(area->count(), 2);
        tabbed.root()->removeTabbedWindow(first);
        tabbed.root()->removeTabbedWindow(fixed);
        QCOMPARE(area->count(), 0);
        QCOMPARE(area->closeButtons().size(), 0);
        if (corner)
            QVERIFY(!area->closeButton()->isEnabled());
        // Removing a page leaves its widget alive. Both pages are already off the area, so
        // ~Tabbed() no longer finds them and the widgets are deleted here.
        delete first->getMainWidget();
        first->setMainWidget(nullptr);
        delete fixed->getMainWidget();
        fixed->setMainWidget(nullptr);
    }

    void tabAreaAsksForRoom()
    {
        Tabbed tabbed(QStringLiteral("page"));
        // No page has been added yet, so the room comes from the area itself.
        QSize const hint = tabbed.area()->sizeHint();
        QVERIFY(hint.width() >= 800 && hint.height() >= 600);
    }

    // Choosing a tab makes its window the one on top with every close
    // method: its current node (else the root) takes the focus.
    void chosenTabTakesTheFocus_data()
    {
        QTest::addColumn<QString>("style");
        QTest::newRow("none") << "none";
        QTest::newRow("corner") << "corner";
        QTest::newRow("page") << "page";
    }
    void chosenTabTakesTheFocus()
    {
        QFETCH(QString, style);
        Tabbed tabbed(style);
        Shared<Node> const first = tabbed.window(10, QStringLiteral("{name \"first\"}"));
        Shared<Node> const second = tabbed.window(11, QStringLiteral("{name \"second\"}"));
        tabbed.root()->addTabbedWindow(first);
        tabbed.root()->addTabbedWindow(second);
        QWidget* mainWindow = tabbed.root()->getMainWidget();
        // hasFocus() is true only in the active window, so the container has to be active before
        // tabs are switched.
        QApplication::setActiveWindow(mainWindow);
        QVERIFY(QTest::qWaitForWindowActive(mainWindow));
        // The View's current node is the first window's widget holder.
        tabbed.view.setCurrentNode(first);
        first->getMainWidget()->setFocusPolicy(Qt::StrongFocus);
        // Selecting the current tab again is no change, so tab 1 is made current first to make the
        // step to 0 a real switch.
        tabbed.area()->setCurrentIndex(1);
        tabbed.area()->setCurrentIndex(0);
        QTRY_VERIFY(first->getMainWidget()->hasFocus());
    }

    // The page taking the top shows the comment of its program's focus in
    // the status bar the pages share, also when that focus has none.
    void chosenTabShowsTheCommentOfItsFocus()
    {
        Tabbed tabbed(QStringLiteral("none"));
        StatusBar* bar = tabbed.root()->getStatusBar();
        QVERIFY(bar && bar->commentLabel());
        QString const child = QStringLiteral("{type \"child\"}{container \"tabs\"}{currentWindow \"1\"}");
        // %1 is the window's name and %2 takes further attributes of the button, here a comment or
        // nothing.
        QString const window = QStringLiteral("{Window 1 {{name \"%1\"}} {{Form 2 {} {{Button 3 {{name \"b\"}%2} {}}}}}}");
        // Declared after the container, both children are destroyed before it, so ~Tabbed() does
        // not find their pages and delete widgets that belong to them.
        ProgramSession commented;
        QVERIFY(commented.start(child, window.arg(QStringLiteral("orders"), QStringLiteral("{comment \"Finds rows\"}"))));
        ProgramSession plain;
        QVERIFY(plain.start(child, window.arg(QStringLiteral("items"), QString())));
        // The focus is set per program: each view has its own current node, the button with id 3.
        commented.view.setCurrentNode(commented.node(3));
        plain.view.setCurrentNode(plain.node(3));
        WTabbedMdi* area = tabbed.area();
        QCOMPARE(area->nodes(), (QList<Shared<Node>>{commented.node(1), plain.node(1)}));
        area->setCurrentIndex(0);
        QCOMPARE(bar->commentLabel()->text(), QStringLiteral("Finds rows"));
        area->setCurrentIndex(1);
        // The earlier comment must not linger when the new page's focus has none; going back has
        // to bring it up again.
        QCOMPARE(bar->commentLabel()->text(), QString());
        area->setCurrentIndex(0);
        QCOMPARE(bar->commentLabel()->text(), QStringLiteral("Finds rows"));
    }
};

ZEL_TEST(TestTabbedMdi);
#include "tst_tabbedmdi.moc"
