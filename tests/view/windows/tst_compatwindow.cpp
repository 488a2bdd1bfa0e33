#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "exe-monitor/config/settingsmanager.h"
#include "tests/common/testrunner.h"
#include "tests/view/rootfixture.h"
#include "tests/view/treefixture.h"
#include "view/forms/ndialog.h"
#include "view/forms/wscrollview.h"
#include "view/windows/compatwgrid.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindow.h"
#include "view/windows/nwindowprivatecompat.h"
#include "view/windows/showscheduler.h"
#include "view/windows/statusbar.h"
#include "view/windows/wmainwindow.h"
#include "view/windows/wmdisubwindow.h"
#include "view/windows/wmessagebox.h"
#include "view/windows/wtabbedmdi.h"
#include "view/windows/wworkspace.h"

#include <QDir>
#include <QTest>

#include <cmath>
#include <memory>

namespace compatwindow {

// The root's styles turning its status bar off, so that messages, errors
// and comments go to the lines of the screen.
QString const sNoStatusBar = QStringLiteral("{StyleList 90 {} {{Style 91 {{name \"Window.main\"}} "
                                            "{{StyleAttribute 92 {{name \"defaultStatusBar\"}{value \"no\"}} {}}}}}}");

// The root's styles with one more pair.
QString rootStyle(QString const& name, QString const& value)
{
    return QStringLiteral("{StyleList 90 {} {{Style 91 {{name \"Window.main\"}} "
                          "{{StyleAttribute 92 {{name \"%1\"}{value \"%2\"}} {}}}}}}")
        .arg(name, value);
}

// The settings store of the test binary lives in a temporary folder (see
// the window-widget tests, which redirect it for the whole binary).
SettingsManager* cleanSettings()
{
    SettingsManager* settings = SettingsManager::getInstance();
    if (settings->fileName().startsWith(QDir::homePath()))
        return nullptr;
    settings->clear();
    settings->setSettingsDisabled(false);
    return settings;
}

QString const sScreenKey = QStringLiteral("Windows/UserInterfaceCompatWindow/");

// A traditional program with one window, rendered.
struct CompatSession {
    CompatSession(QString const& rootAttributes, QString const& windowAttributes, QString const& children = QString(),
                  QString const& styles = QString())
    {
        ok = parser.parse(QStringLiteral("om 0 {{an 0 UserInterface 0 {{uiMode \"traditional\"}%1} "
                                         "{%4{Window 1 {%2} {%3}}}}}\n")
                              .arg(rootAttributes, windowAttributes, children, styles));
        view.updateGraphicalView();
    }
    Shared<Node> node(int id) const { return view.getNode(id); }
    NUserInterface* root() const { return view.getMainNode().data(); }
    NWindow* window() const { return dynamic_cast<NWindow*>(node(1).node()); }
    NWindowPrivateCompat* strategy() const { return static_cast<NWindowPrivateCompat*>(window()->getPrivate()); }
    CompatWGrid* grid() const { return qobject_cast<CompatWGrid*>(window()->getMainWidget()); }
    CompatWGrid* screen() const { return qobject_cast<CompatWGrid*>(root()->getGrid()); }

    FakeConnection connection;
    TimerManager timers;
    View view{&connection, &timers};
    Parser parser{&connection, &view};
    bool ok = false;
};

// Windows of the traditional mode: their cell grid, its size from the
// window's width and height, and the message and comment lines.
class TestCompatWindow : public QObject {
    Q_OBJECT
private slots:
    void gridSizedInCells()
    {
        CompatSession session(QString(), QStringLiteral("{name \"w1\"}{width \"40\"}{height \"10\"}{border \"1\"}"));
        QVERIFY(session.ok);
        CompatWGrid* grid = session.grid();
        QVERIFY(grid);
        QCOMPARE(session.window()->getMode(), 1);
        QCOMPARE(grid->objectName(), QStringLiteral("w1_Window"));
        // The show pass shows a traditional window itself, not the scheduler.
        // The window shows itself on the screen's grid at once; the screen's
        // main window waits for the scheduler.
        QVERIFY(!grid->isHidden());
        QVERIFY(!session.node(1)->flags().scheduledToBeShown);
        QVERIFY(session.node(0)->flags().scheduledToBeShown);
        QTRY_VERIFY(grid->isVisible());
        // A bordered window has a column on each side and half a line above
        // and below its cells.
        QCOMPARE(grid->minimumSize(), QSize(int(std::lround(grid->getCellWidth() * 42)), 11 * grid->getCellHeightInt()));
        QCOMPARE(grid->frameShape(), QFrame::StyledPanel);
        QCOMPARE(grid->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    }

    // A size change waits for the end of the order batch.
    void sizeChangeAppliedAfterTheBatch()
    {
        CompatSession session(QString(), QStringLiteral("{name \"w1\"}{width \"40\"}{height \"10\"}"));
        CompatWGrid* grid = session.grid();
        QSize const before = grid->minimumSize();
        session.window()->updateAttribute(NAttr::Width, QStringLiteral("60"));
        session.window()->setAttributeIntern(NAttr::Width, QStringLiteral("60"));
        QCOMPARE(grid->minimumSize(), before);
        session.window()->afterUpdateDone();
        QCOMPARE(grid->minimumSize().width(), int(std::lround(grid->getCellWidth() * 60)));
    }

    // The window named "screen" takes the interface's size.
    void screenTakesTheInterfaceSize()
    {
        CompatSession screen(QStringLiteral("{width \"80\"}{height \"25\"}"),
                             QStringLiteral("{name \"screen\"}{width \"10\"}{height \"5\"}"));
        QCOMPARE(screen.window()->getAUIWidth(), QStringLiteral("80"));
        QCOMPARE(screen.window()->getAUIHeight(), QStringLiteral("25"));
        CompatSession other(QStringLiteral("{width \"80\"}{height \"25\"}"),
                            QStringLiteral("{name \"w1\"}{width \"10\"}{height \"5\"}"));
        QCOMPARE(other.window()->getAUIWidth(), QStringLiteral("10"));
    }

    // The comment stands on its line of the window, below the border; a
    // window whose comment line is hidden shows none.
    void commentLine()
    {
        CompatSession session(QString(), QStringLiteral("{name \"w1\"}{width \"40\"}{height \"10\"}{border \"1\"}"
                                                        "{commentLine \"-1\"}"),
                              QString(), sNoStatusBar);
        NWindowPrivateCompat* strategy = session.strategy();
        StatusLabel* label = strategy->commentLabel();
        QVERIFY(label);
        QCOMPARE(label->objectName(), QStringLiteral("w1_Window_CommentLabel"));
        QVERIFY(label->isHidden());
        session.window()->setComment(session.node(1), QStringLiteral("Enter the customer"));
        QVERIFY(!label->isHidden());
        QCOMPARE(label->text(), QStringLiteral("Enter the customer"));
        // Line 9 of 10, one more for the border; the row is counted from 1.
        QCOMPARE(label->compatRow(), 9 + 1 + 1);

        CompatSession hidden(QString(), QStringLiteral("{name \"w1\"}{height \"10\"}{commentLineHidden \"1\"}"),
                             QString(), sNoStatusBar);
        hidden.window()->setComment(hidden.node(1), QStringLiteral("text"));
        QVERIFY(hidden.strategy()->commentLabel()->isHidden());
    }

    // Without a status bar a message shows on the message line and goes
    // with an empty text; with one (the default) it goes to the status bar
    // and the message line stays empty.
    void messageLine()
    {
        QString const window = QStringLiteral("{name \"w1\"}{width \"40\"}{height \"10\"}{messageLine \"2\"}");
        QString const message = QStringLiteral("{Message 2 {{text \"Saved\"}{type \"info\"}} {}}");
        CompatSession session(QString(), window, message, sNoStatusBar);
        QVERIFY(session.ok);
        QVERIFY(!session.root()->getStatusBar());
        Shared<NMessage> const saved(session.node(2));
        session.window()->setMessage(saved);
        StatusLabel* label = session.strategy()->messageLabel();
        QVERIFY(!label->isHidden());
        QCOMPARE(label->text(), QStringLiteral("Saved"));
        QCOMPARE(label->toolTip(), QStringLiteral("Saved"));
        QCOMPARE(label->compatRow(), 3);
        session.node(2)->setAttributeIntern(NAttr::Text, QString());
        session.window()->setMessage(saved);
        QVERIFY(label->isHidden());

        CompatSession withBar(QString(), window, message);
        StatusBar* bar = withBar.root()->getStatusBar();
        QVERIFY(bar);
        QCOMPARE(withBar.window()->getStatusBar(), bar);
        withBar.window()->setMessage(Shared<NMessage>(withBar.node(2)));
        QCOMPARE(bar->messageLabel()->text(), QStringLiteral("Saved"));
        QVERIFY(withBar.strategy()->messageLabel()->isHidden());
    }

    // The screen of a traditional program: its main window, scroll view and
    // cell grid, as many cells as the program asks for, 80 x 25 by default.
    void screenSizedInCells_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("lines");
        QTest::newRow("default") << QString() << 80 << 25;
        QTest::newRow("zero") << QStringLiteral("{width \"0\"}{height \"0\"}") << 80 << 25;
        QTest::newRow("given") << QStringLiteral("{width \"132\"}{height \"40\"}") << 132 << 40;
    }
    void screenSizedInCells()
    {
        QFETCH(QString, attributes);
        QFETCH(int, columns);
        QFETCH(int, lines);
        CompatSession session(attributes, QStringLiteral("{name \"w1\"}"));
        QVERIFY(session.ok);
        auto* main = qobject_cast<WMainWindow*>(session.root()->getMainWidget());
        QVERIFY(main);
        QCOMPARE(main->objectName(), QStringLiteral("UserInterfaceCompatWindow"));
        QVERIFY(main->isWindow());
        auto* scroll = main->findChild<WScrollView*>(QStringLiteral("UserInterfaceCompatWindow_ScrollView"));
        QVERIFY(scroll);
        CompatWGrid* screen = session.screen();
        QVERIFY(screen);
        QCOMPARE(screen->objectName(), QStringLiteral("UserInterfaceCompatWindowGrid"));
        QVERIFY(scroll->isAncestorOf(screen));
        QSize const size(int(screen->getCellWidth() * columns), screen->getCellHeightInt() * lines);
        QCOMPARE(screen->minimumSize(), size);
        // The window's grid stands on the screen's grid.
        QCOMPARE(session.grid()->parentWidget(), screen);
        QCOMPARE(main->windowTitle(), QStringLiteral("w1"));
    }

    // A bordered window at a cell of the screen stands one cell left and half
    // a line up of it, inside the screen.
    void borderedWindowPlacedOnTheScreen()
    {
        CompatSession session(QString(), QStringLiteral("{name \"w1\"}{posX \"5\"}{posY \"3\"}{width \"20\"}"
                                                        "{height \"6\"}{border \"1\"}"));
        CompatWGrid* screen = session.screen();
        CompatWGrid* grid = session.grid();
        double const dx = screen->getCellWidth();
        double const dy = screen->getCellHeight();
        QCOMPARE(grid->pos(), QPoint(int(std::lround(4 * dx)), int(int(3 * dy) - 0.5 * dy)));
        QCOMPARE(grid->property("compatBorder").toInt(), 1);
        QVERIFY(screen->rect().contains(grid->geometry()));
    }

    // The error line is the screen's, shared by every window: without a
    // status bar an error shows there, at the window's error line counted
    // back from the screen's height when negative, and goes with an empty
    // text; with a status bar the error goes there and the screen has no
    // error line.
    void errorLine()
    {
        QString const error = QStringLiteral("{Message 2 {{text \"Bad value\"}{type \"error\"}} {}}");
        CompatSession session(QStringLiteral("{height \"20\"}"),
                              QStringLiteral("{name \"w1\"}{width \"40\"}{height \"10\"}{border \"1\"}"
                                             "{errorLine \"-1\"}"),
                              error, sNoStatusBar);
        QVERIFY(session.ok);
        StatusLabel* label = session.root()->getErrorLabel();
        QVERIFY(label);
        QCOMPARE(label->objectName(), QStringLiteral("UserInterfaceCompatWindowGrid_ErrorLabel"));
        QCOMPARE(session.strategy()->errorLabel(), label);
        Shared<NMessage> const message(session.node(2));
        session.window()->setError(message);
        QVERIFY(!label->isHidden());
        QCOMPARE(label->text(), QStringLiteral("Bad value"));
        // Line 19 of the screen, no border added; the row is counted from 1.
        QCOMPARE(label->compatRow(), 19 + 1);
        QCOMPARE(label->parentWidget(), session.screen());
        session.node(2)->setAttributeIntern(NAttr::Text, QString());
        session.window()->setError(message);
        QVERIFY(label->isHidden());

        CompatSession withBar(QString(), QStringLiteral("{name \"w1\"}"), error);
        QVERIFY(!withBar.root()->getErrorLabel());
        withBar.window()->setError(Shared<NMessage>(withBar.node(2)));
        QCOMPARE(withBar.root()->getStatusBar()->errorLabel()->text(), QStringLiteral("Bad value"));
    }

    // The screen is titled after its current window, not the program, once
    // the order batch that made the window current is done.
    void screenTitledAfterTheCurrentWindow()
    {
        CompatSession session(QStringLiteral("{text \"Orders\"}{currentWindow \"1\"}"),
                              QStringLiteral("{name \"w1\"}{text \"Customers\"}"));
        QVERIFY(session.ok);
        QWidget* screen = session.root()->getMainWidget();
        QCOMPARE(screen->windowTitle(), QStringLiteral("Customers"));
        QVERIFY(session.parser.parse(QStringLiteral("om 1 {{an 0 Window 2 {{name \"w2\"}} {}}"
                                                    "{un 0 {{currentWindow \"2\"}}}}\n")));
        session.view.updateGraphicalView();
        QCOMPARE(screen->windowTitle(), QStringLiteral("w2"));
    }

    // A window on the screen's grid is put in front as its batch ends; a
    // window of its own (a form without a screen) waits for the show
    // scheduler, as in a modern program.
    void currentWindowPutInFront_data()
    {
        QTest::addColumn<QString>("children");
        QTest::addColumn<bool>("scheduled");
        QTest::newRow("screen window") << QString() << false;
        QTest::newRow("window of its own") << QStringLiteral("{Form 3 {} {}}") << true;
    }
    void currentWindowPutInFront()
    {
        QFETCH(QString, children);
        QFETCH(bool, scheduled);
        CompatSession session(QStringLiteral("{text \"Orders\"}"), QStringLiteral("{name \"w1\"}"));
        QVERIFY(session.ok);
        QVERIFY(session.parser.parse(QStringLiteral("om 1 {{an 0 Window 2 {{name \"w2\"}{text \"Second\"}} {%1}}}\n")
                                         .arg(children)));
        session.view.updateGraphicalView();
        auto* second = dynamic_cast<NWindow*>(session.node(2).node());
        QVERIFY(second && second->getMainWidget());
        QCOMPARE(second->testFlag(NWindow::Traditional), !scheduled);
        QVERIFY(session.parser.parse(QStringLiteral("om 2 {{un 0 {{currentWindow \"2\"}}}}\n")));
        NWindow* const pending = session.view.getShowScheduler().pendingResetCurrentWindow().data();
        QCOMPARE(pending, scheduled ? second : nullptr);
    }

    // The screen's position and state are kept for the next run of the
    // program; forceDefaultSettings neither reads nor writes them.
    void screenPositionKeptAcrossRuns()
    {
        SettingsManager* settings = cleanSettings();
        QVERIFY(settings);
        QString const root = QStringLiteral("{name \"cells\"}");
        QString key;
        {
            CompatSession first(root, QStringLiteral("{name \"w1\"}"));
            key = first.view.getApplicationSettingsKey() + sScreenKey;
            QTRY_VERIFY(first.root()->getMainWidget()->isVisible());
            first.root()->getMainWidget()->move(150, 90);
        }
        QCOMPARE(settings->getValue(key + QStringLiteral("posX")).toInt(), 150);
        QCOMPARE(settings->getValue(key + QStringLiteral("posY")).toInt(), 90);
        QCOMPARE(settings->getValue(key + QStringLiteral("state")).toString(), QStringLiteral("normal"));
        {
            CompatSession second(root, QStringLiteral("{name \"w1\"}"));
            QCOMPARE(second.root()->getMainWidget()->pos(), QPoint(150, 90));
        }
        {
            CompatSession forced(root, QStringLiteral("{name \"w1\"}"), QString(),
                                 rootStyle(QStringLiteral("forceDefaultSettings"), QStringLiteral("yes")));
            QWidget* screen = forced.root()->getMainWidget();
            QVERIFY(screen->pos() != QPoint(150, 90));
            screen->move(10, 20);
        }
        QCOMPARE(settings->getValue(key + QStringLiteral("posX")).toInt(), 150);

        settings->setValue(key + QStringLiteral("state"), QStringLiteral("maximized"));
        CompatSession maximized(root, QStringLiteral("{name \"w1\"}"));
        QVERIFY(maximized.root()->getMainWidget()->windowState() & Qt::WindowMaximized);
    }

    // A program started by a waiting traditional program opens where the
    // waiting one stands, hides it once shown, stores no position of its own
    // and shows the waiting program again, where it stood, when it ends.
    void waitingProgram()
    {
        SettingsManager* settings = cleanSettings();
        QVERIFY(settings);
        CompatSession waiting(QStringLiteral("{name \"menu\"}{procId \"4711\"}"), QStringLiteral("{name \"w1\"}"));
        QWidget* waitingScreen = waiting.root()->getMainWidget();
        QTRY_VERIFY(waitingScreen->isVisible());
        waitingScreen->move(123, 77);
        QString key;
        {
            CompatSession started(QStringLiteral("{name \"orders\"}{procId \"4712\"}{procIdWaiting \"4711\"}"),
                                  QStringLiteral("{name \"w2\"}"));
            QCOMPARE(started.root()->getWaitingApp().data(), waiting.root());
            key = started.view.getApplicationSettingsKey() + sScreenKey;
            QWidget* screen = started.root()->getMainWidget();
            QCOMPARE(screen->pos(), QPoint(123, 77));
            QTRY_VERIFY(screen->isVisible());
            QTRY_VERIFY(!waitingScreen->isVisible());
            screen->move(200, 100);
        }
        QVERIFY(waitingScreen->isVisible());
        QCOMPARE(waitingScreen->pos(), QPoint(200, 100));
        QVERIFY(!settings->getValue(key + QStringLiteral("posX")).isValid());
    }

    // In a tabbed container the waiting child's page leaves the tab area,
    // tab and all, while the program it started runs, and comes back, shown,
    // when that one ends.
    void waitingProgramInATabbedContainer()
    {
        ProgramSession container;
        QVERIFY(container.start(QStringLiteral("{type \"container\"}{name \"celltabs\"}"),
                                rootStyle(QStringLiteral("tabbedContainer"), QStringLiteral("yes"))));
        WTabbedMdi* area = container.root()->getTabWidget();
        QVERIFY(area);
        QString const child = QStringLiteral("{type \"child\"}{container \"celltabs\"}{uiMode \"traditional\"}");
        ProgramSession waiting;
        QVERIFY(waiting.start(child + QStringLiteral("{procId \"4711\"}"), QStringLiteral("{Window 1 {{name \"w1\"}} {}}")));
        Shared<Node> const waitingRoot(waiting.root());
        QCOMPARE(area->nodes(), QList<Shared<Node>>{waitingRoot});
        {
            ProgramSession started;
            QVERIFY(started.start(child + QStringLiteral("{procId \"4712\"}{procIdWaiting \"4711\"}"),
                                  QStringLiteral("{Window 1 {{name \"w2\"}} {}}")));
            QCOMPARE(started.root()->getWaitingApp(), waiting.root());
            QTRY_COMPARE(area->nodes(), QList<Shared<Node>>{Shared<Node>(started.root())});
            QCOMPARE(area->count(), 1);
        }
        QCOMPARE(area->nodes(), QList<Shared<Node>>{waitingRoot});
        QCOMPARE(area->currentWidget(), waiting.root()->getMainWidget());
        {
            // One that ends before it shows leaves the page where it is.
            ProgramSession brief;
            QVERIFY(brief.start(child + QStringLiteral("{procId \"4713\"}{procIdWaiting \"4711\"}"),
                                QStringLiteral("{Window 1 {{name \"w3\"}} {}}")));
            QVERIFY(area->nodes().contains(waitingRoot));
        }
        QCOMPARE(area->nodes(), QList<Shared<Node>>{waitingRoot});
    }

    // A traditional child of a container shows its screen in an MDI
    // sub-window of the container and takes that sub-window with it.
    void childScreenInASubWindow()
    {
        ProgramSession container;
        QVERIFY(container.start(QStringLiteral("{type \"container\"}{name \"cellbox\"}")));
        WWorkspace* area = container.root()->getWorkspace();
        QVERIFY(area);
        QPointer<WMdiSubWindow> sub;
        {
            ProgramSession child;
            QVERIFY(child.start(QStringLiteral("{type \"child\"}{container \"cellbox\"}{uiMode \"traditional\"}"),
                                QStringLiteral("{Window 1 {{name \"w1\"}} {}}")));
            QWidget* screen = child.root()->getMainWidget();
            QVERIFY(screen);
            QCOMPARE(screen->objectName(), QStringLiteral("UserInterfaceCompatWindow"));
            QVERIFY(screen != container.root()->getMainWidget());
            sub = qobject_cast<WMdiSubWindow*>(screen->parentWidget());
            QVERIFY(sub);
            QVERIFY(area->subWindowList().contains(sub.data()));
            // The child borrows the container's status bar.
            QCOMPARE(child.root()->getStatusBar(), container.root()->getStatusBar());
            auto* window = dynamic_cast<NWindow*>(child.node(1).node());
            QVERIFY(window->getMainWidget());
            QCOMPARE(window->getMainWidget()->parentWidget(), child.root()->getGrid());
        }
        QVERIFY(sub.isNull());
        QVERIFY(area->subWindowList().isEmpty());
    }

    // The monospace font of the traditional mode stops at a window built
    // the modern way. (A message shown in a status bar keeps the bar's font,
    // so the screen has none here.)
    void monospaceOnlyInTraditionalWindows()
    {
        QString const children = QStringLiteral("{Message 2 {{text \"x\"}} {}}");
        CompatSession traditional(QString(), QStringLiteral("{name \"w1\"}"), children, sNoStatusBar);
        CompatSession prompt(QString(), QStringLiteral("{name \"Prompt\"}"), children, sNoStatusBar);
        QString const monospace = QFont::substitute(QStringLiteral("monospace"));
        QFont base;
        base.setFamily(QStringLiteral("Sans Serif"));
        QCOMPARE(prompt.window()->getMode(), 0);
        QCOMPARE(traditional.node(2)->computeFont(base, 0).family(), monospace);
        QVERIFY(prompt.node(2)->computeFont(base, 0).family() != monospace);
    }

    // A dialog's actions take their font from the dialog: in a traditional
    // window that of the panel that shows them, elsewhere what the dialog
    // inherits from its window.
    void dialogFontFollowsTheWindowMode_data()
    {
        QTest::addColumn<QString>("windowName");
        QTest::addColumn<bool>("panelFont");
        QTest::newRow("traditional") << "w1" << true;
        QTest::newRow("modern") << "Prompt" << false;
    }
    void dialogFontFollowsTheWindowMode()
    {
        QFETCH(QString, windowName);
        QFETCH(bool, panelFont);
        CompatSession session(QString(), QStringLiteral("{name \"%1\"}").arg(windowName),
                              QStringLiteral("{Dialog 2 {{active \"1\"}} "
                                             "{{Action 3 {{name \"accept\"}{active \"1\"}} {}}}}"));
        QVERIFY(session.ok);
        QCOMPARE(session.window()->getMode(), panelFont ? 1 : 0);
        auto* const dialog = dynamic_cast<NDialog*>(session.node(2).node());
        QVERIFY(dialog);
        QWidget* const panel = dialog->getMainWidget();
        QVERIFY(panel);
        QFont font = panel->font();
        font.setPointSize(font.pointSize() + 7);
        font.setItalic(true);
        panel->setFont(font);
        QFont const inherited = dialog->Node::getDefaultFont();
        QVERIFY(inherited != panel->font());
        QCOMPARE(dialog->getDefaultFont(), panelFont ? panel->font() : inherited);
    }
};

ZEL_TEST(TestCompatWindow);

} // namespace compatwindow

#include "tst_compatwindow.moc"
