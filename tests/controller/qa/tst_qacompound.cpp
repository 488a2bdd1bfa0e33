/*
 * Checks how the qa module's compound commands are answered, queued and played back against real
 * widgets. A test builds a session on a simulated runtime, sends a command, compares the immediate
 * answer, lets the shared event player run dry and then compares the recorded errors with the
 * state of the widgets. Many failures show up only at play time, so a command may be answered as
 * accepted and still leave an error behind. The player is a singleton that outlives the sessions,
 * so its errors have to be cleared between tests, and a test that queues events should also let
 * them play or remove them.
 */
#include "controller/qa/qa.h"
#include "controller/qa/qaeventplayer.h"
#include "controller/session/timermanager.h"
#include "tests/common/testrunner.h"
#include "tests/support/callingruntime.h"
#include "tests/support/tableruntime.h"
#include "tests/support/treeruntime.h"
#include "tests/view/settingsfixture.h"
#include "view/tables/ntable.h"
#include "view/tables/tableprivate.h"
#include "view/tables/wtablemodel.h"
#include "view/widget/wsplitter.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindow.h"

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

namespace qacompound {

using R = CallingRuntime;

// Tables save their columns' settings when they go.
bool const s_settingsRedirected = redirectSettings();

// A window "w" with a top menu (group 21 "file"), a folder 13 of two shown
// pages (14 with the field 30, 16 with the field 32; page 15 hidden) and
// the test program's action "qa_error" (node 50).
QByteArray const Program =
    "{an 0 Window 10{{name \"w\"}{text \"Main\"}}{"
    "{TopMenu 20 {} {{TopMenuGroup 21 {{name \"file\"}{text \"File\"}} {"
    "{TopMenuCommand 22 {{name \"open\"}{text \"Open\"}} {}}}}}}"
    "{Form 11{{name \"f\"}}{{VBox 12{}{"
    "{Folder 13{{name \"fo\"}}{"
    "{Page 14{{name \"p1\"}{text \"First\"}}{{Grid 140{}{{FormField 30{{name \"c.a\"}{colName \"a\"}{value \"x\"}"
    "{tabIndex \"1\"}{active \"1\"}}{{Edit 31{{width \"8\"}{posY \"0\"}}{}}}}}}}}"
    "{Page 15{{name \"p2\"}{text \"Second\"}{hidden \"1\"}}{}}"
    "{Page 16{{name \"p3\"}{text \"Third\"}}{{Grid 160{}{{FormField 32{{name \"c.b\"}{colName \"b\"}{value \"y\"}"
    "{tabIndex \"2\"}{active \"1\"}}{{Edit 33{{width \"8\"}{posY \"0\"}}{}}}}}}}}"
    "}}}}}}"
    "{Dialog 40{{active \"1\"}}{{DialogInfo 41{}{}}{Action 50{{name \"qa_error\"}{active \"1\"}}{}}}}}}"
    "{un 0{{currentWindow \"10\"}{focus \"30\"}}}";

// Tests look for this text as a whole entry of the collected batches, so it has to match a
// complete batch and not just a part of one.
QString const QAErrorAction = QStringLiteral("{ActionEvent 0{{idRef \"50\"}}{}}");

// One start menu shown as a pull-down in window 60 and as a tree in window
// 70 (the current one).
QByteArray const StartMenuProgram =
    "{an 0 StyleList 2 {} {"
    "{Style 90 {{name \"Window.menuwin\"}} {{StyleAttribute 91 {{name \"startMenuPosition\"}{value \"menu\"}} {}}}}"
    "{Style 92 {{name \"Window.treewin\"}} {{StyleAttribute 93 {{name \"startMenuPosition\"}{value \"tree\"}} {}}}}"
    "}}"
    "{an 0 StartMenu 3 {{text \"Programs\"}} {"
    "{StartMenuGroup 4 {{text \"Tools\"}} {{StartMenuCommand 5 {{name \"open\"}{text \"Open\"}} {}}}}}}"
    "{an 0 Window 60 {{name \"m\"}{style \"menuwin\"}} {}}"
    "{an 0 Window 70 {{name \"t\"}{style \"treewin\"}} {}}";

// The null flag follows the text: errors(QString()) expects the null string that stands for no
// error at all, whereas a message, even an empty one, is expected as a real string.
QString errors(QString const& text)
{
    return R::values(0, {R::string(1, ControllerUI::prepareString(text), text.isNull())});
}

// Fits commands that answer with one integer, such as moveSplitter, which gives 1 when the move
// was queued and 0 when the named widget can't be moved.
QString value0(int value)
{
    return R::values(0, {R::integer(0, value)});
}

// Rebuilds the form in which the player's messages name an object, for instance list(QListWidget).
// A null object gives the doubled text that noContextMenu spells out for its missing popup.
QString describe(QObject const* object)
{
    return object ? QStringLiteral("%1(%2)").arg(object->objectName(), QLatin1String(object->metaObject()->className()))
                  : QStringLiteral("(object is NULL)((object is NULL))");
}

// A session whose runtime shows a program and calls the qa module. What
// the client sends on its own (a QA error's action, a folder's page change)
// is answered and kept in `batches`, so that a call reads its own answer.
struct Session {
    // With `whole` the program already carries its own envelope and is sent as it stands;
    // otherwise order() sends it. Either way the session is returned with QA started, no errors
    // and no delay between events.
    explicit Session(QByteArray const& program = Program, QByteArray const& rootAttributes = QByteArray(),
                     bool whole = false)
        : runtime(false, rootAttributes)
    {
        if (whole) {
            QByteArray text = program;
            // One trailing newline at most is dropped. Chopping 0 characters leaves the text as it
            // is, so programs with and without a final newline are sent alike.
            text.chop(text.endsWith('\n') ? 1 : 0);
            runtime.sendApplied(text);
        } else {
            runtime.order(program);
        }
        // What the client sends on start-up is answered first, so that the first call doesn't have
        // to read past it. Those batches are kept too and count in any comparison of the whole
        // list.
        drain();
        // The player may still hold errors from an earlier session, even one in the same test, as
        // in popupStartMenuGroup.
        QAEventPlayer::instance()->clearErrors();
        call("startQA");
        // Without a delay queued events play as soon as the event loop runs. Tests that must
        // change something between the queueing and the playing raise the delay themselves
        // afterwards.
        call("setEventDelay", {"0"});
    }
    QA* qa() const { return runtime.session()->getQA(); }
    View* view() const { return runtime.view(); }
    // Gives null for a missing view or an unknown id, so a caller that expects the widget has to
    // check the result or be sure of its program.
    QWidget* widget(int id) const
    {
        Shared<Node> const node = view() ? view()->getNode(id) : Shared<Node>();
        return node ? node->getMainWidget() : nullptr;
    }
    // Needs a program that has made a window current; neither the view nor the node is checked
    // here. The MDI program has no such window, so its test doesn't call this.
    QWidget* window() const { return view()->getCurrentWindowNode()->getMainWidget(); }

    QString call(QString const& command, QStringList const& params = {})
    {
        // The command is sent without waiting, because other batches may arrive ahead of its
        // answer. The loop keeps those in `batches` and ends at the first one with a
        // FunctionCallEvent, or when nothing comes. The batch is returned whole, so an event sent
        // along with the answer is part of the text, as dragNodeOfTableDrag expects.
        runtime.callNoWait("qa", command, params);
        for (;;) {
            QString const batch = runtime.answer();
            // The empty order replies to the batch before its content is examined, so the batch
            // that carries the answer gets its reply as well.
            runtime.order(QByteArray());
            if (batch == QLatin1String("<no answer>") || batch.contains(QLatin1String("FunctionCallEvent")))
                return batch;
            batches << batch;
        }
    }
    // Reads what the client sends until it is quiet.
    void drain(int quiet = 300)
    {
        // The first wait without a batch ends the loop. The limit of 30 keeps a client that reacts
        // to each reply with a new batch from holding the test forever.
        for (int i = 0; i < 30; ++i) {
            QString const batch = runtime.answer(quiet);
            if (batch == QLatin1String("<no answer>"))
                return;
            batches << batch;
            runtime.order(QByteArray());
        }
    }
    // Waits until the player has played everything queued.
    static void played(int timeout = 20000)
    {
        QElapsedTimer clock;
        clock.start();
        // Waiting has to run the event loop, since the player works on timers. When the time runs
        // out the loop just ends without a failure, and the checks that follow have to notice
        // events still queued.
        while (QAEventPlayer::instance()->isPlaying() && clock.elapsed() < timeout)
            QTest::qWait(5);
        // What the last played event posted.
        QCoreApplication::processEvents();
    }
    // The order matters: errors are asked for only once the queue has been played. The call also
    // moves the error's action, which the client sends on its own, into `batches`, where some
    // tests look for it afterwards.
    QString playedErrors()
    {
        played();
        return call("getErrors");
    }

    R runtime;
    // Grows through the whole session and is never emptied. clickOnFolder therefore compares
    // everything the session received, while other tests search the list or look at its last
    // entry.
    QStringList batches;
};

// Nearly every test makes a Session of its own and puts its widgets under that session's window,
// so they go with it unless the test deletes them earlier to see how a queued event copes.
class TestQACompound : public QObject {
    Q_OBJECT
private slots:
    // Nobody waits for the player's error box.
    void initTestCase()
    {
        // The timer belongs to the test object and so runs through all the tests. Timers also fire
        // inside a nested event loop, so a box that blocks its caller is still closed after about
        // 20 ms.
        auto* closer = new QTimer(this);
        connect(closer, &QTimer::timeout, [] { QAEventPlayer::instance()->closeErrorBox(); });
        closer->start(20);
    }
    // Qt Test runs this before each data row as well as before each plain test, so a row that
    // provokes an error leaves none to the next.
    void init() { QAEventPlayer::instance()->clearErrors(); }

    // ---- Window methods --------------------------------------------------------------

    // Each method name queues its call on the widget; the numbers count
    // only for resize and move.
    void widgetMethods_data()
    {
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<bool>("startHidden");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("state");
        // The geometry the target is given before the call. Rows that expect it back show that the
        // method left position and size alone.
        QRect const start(10, 10, 50, 20);
        QTest::newRow("resize") << QStringList{"resize", "120", "40"} << false << QRect(10, 10, 120, 40) << true
                                << int(Qt::WindowNoState);
        QTest::newRow("move") << QStringList{"move", "30", "5"} << false << QRect(30, 5, 50, 20) << true
                              << int(Qt::WindowNoState);
        // hide takes no numbers, so the 1 and 2 must neither be refused nor change the geometry.
        QTest::newRow("numbers not read") << QStringList{"hide", "1", "2"} << false << start << false
                                          << int(Qt::WindowNoState);
        // Starts hidden, so that being visible afterwards is the method's doing; most of the other
        // show rows do the same.
        QTest::newRow("show") << QStringList{"show"} << true << start << true << int(Qt::WindowNoState);
        QTest::newRow("showMaximized") << QStringList{"showMaximized"} << true << start << true
                                       << int(Qt::WindowMaximized);
        // A minimized widget still counts as visible in Qt, which is why this row expects true
        // together with the minimized state.
        QTest::newRow("showMinimized") << QStringList{"showMinimized"} << false << start << true
                                       << int(Qt::WindowMinimized);
        QTest::newRow("showNormal") << QStringList{"showNormal"} << true << start << true << int(Qt::WindowNoState);
    }
    void widgetMethods()
    {
        QFETCH(QStringList, params);
        QFETCH(bool, startHidden);
        QFETCH(QRect, geometry);
        QFETCH(bool, visible);
        QFETCH(int, state);
        Session s;
        auto* target = new QWidget(s.window());
        target->setObjectName(QStringLiteral("target"));
        target->setGeometry(10, 10, 50, 20);
        target->setVisible(!startHidden);
        // showNormal would have nothing to undo on a widget in its normal state, so the target is
        // maximized first.
        if (params.first() == QLatin1String("showNormal"))
            target->setWindowState(Qt::WindowMaximized);

        // The answer comes before the widget changes: an empty message and 0 just say that the
        // method was queued. Its effect is checked after the playback.
        QCOMPARE(s.call("callWidgetMethod", QStringList{"target"} + params),
                 R::values(0, {R::string(1, ""), R::integer(2, 0)}));
        QCOMPARE(s.playedErrors(), errors(QString()));
        // The size of a maximized or minimized window is up to the platform, so the geometry is
        // compared only for the normal state.
        if (state == Qt::WindowNoState)
            QCOMPARE(target->geometry(), geometry);
        QCOMPARE(target->isVisible(), visible);
        QCOMPARE(int(target->windowState()), state);
    }

    // Answers that queue nothing; a method code outside the table and a
    // widget gone meanwhile.
    void widgetMethodRefusals()
    {
        Session s;
        auto* target = new QWidget(s.window());
        target->setObjectName(QStringLiteral("target"));
        target->setGeometry(10, 10, 50, 20);
        auto const answer = [](QString const& message, int code) {
            return R::values(0, {R::string(1, ControllerUI::prepareString(message)), R::integer(2, code)});
        };
        // Method names are matched with their case, so "Resize" is refused and the message lists
        // the accepted spellings.
        QCOMPARE(s.call("callWidgetMethod", {"target", "Resize", "1", "2"}),
                 answer("wrong argument \"Resize\", must be one of "
                        "resize,move,showMaximized,showMinimized,showNormal,show,hide",
                        -2));
        // Here the name is right but a number is missing. The fault is reported in the returned
        // strings and not as a status, unlike a call without any method name further down.
        QCOMPARE(s.call("callWidgetMethod", {"target", "resize", "100"}),
                 R::values(0, {R::string(0, QString(), true), R::string(0, "error:must be two arguments for resize")}));
        QCOMPARE(s.call("callWidgetMethod", {"target", "move"}),
                 R::values(0, {R::string(0, QString(), true), R::string(0, "error:must be two arguments for move")}));
        // The widget is looked up before the method name is judged: with both wrong the code is -1
        // for the widget, not -2 for the name.
        QCOMPARE(s.call("callWidgetMethod", {"nothing", "Resize"}), answer("", -1));
        QCOMPARE(s.call("callWidgetMethod", {"target"}), R::status(-3));
        QCOMPARE(s.call("callWidgetMethod"), R::status(-3));
        // None of the refusals above may have left an event behind, which would otherwise play
        // among those added next.
        QCOMPARE(QAEventPlayer::instance()->queuedEvents(), 0);

        QAEventPlayer* player = QAEventPlayer::instance();
        // Goes straight to the player, since the command accepts only known names. Code 7 matches
        // no method, so the event plays without an error and the 300 by 300 is not applied.
        player->addWidgetMethod(s.view(), 0, target, QAEventPlayer::widgetMethod(7), 300, 300);
        QCOMPARE(s.playedErrors(), errors(QString()));
        QCOMPARE(target->geometry(), QRect(10, 10, 50, 20));

        // The delay of 600 leaves time to delete the target before the event plays, so the player
        // has to find out at play time that the widget is gone.
        player->addWidgetMethod(s.view(), 600, target, QAEventPlayer::Resize, 300, 300);
        delete target;
        QCOMPARE(s.playedErrors(), errors("Widget not found"));
    }

    // ---- Splitters -------------------------------------------------------------------

    // The test's handle 0 lies between the first two parts; a splitter that
    // is not the system's own is not moved.
    void moveSplitter()
    {
        Session s;
        auto* splitter = new WSplitter(Qt::Horizontal, s.window(), QStringLiteral("sp"));
        for (int i = 0; i < 3; ++i)
            splitter->addWidget(new QWidget);
        splitter->setGeometry(0, 0, 300, 50);
        // Three equal parts of 100 in a width of 300 make each move visible: handle 0 at 40
        // shrinks the first part from about 100 to 40.
        splitter->setSizes({100, 100, 100});
        splitter->show();
        auto* plain = new QSplitter(s.window());
        plain->setObjectName(QStringLiteral("plain"));

        QCOMPARE(s.call("moveSplitter", {"sp", "0", "40"}), value0(1));
        QCOMPARE(s.playedErrors(), errors(QString()));
        QCOMPARE(splitter->sizes().first(), 40);
        int const middle = splitter->sizes().at(1);
        // Handle 1 lies between the second and the third part. At 250 it widens the second while
        // the first must stay at 40. The exact width depends on the handles' own size, so only the
        // growth is checked.
        QCOMPARE(s.call("moveSplitter", {"sp", "1", QString::number(250)}), value0(1));
        QCOMPARE(s.playedErrors(), errors(QString()));
        QCOMPARE(splitter->sizes().first(), 40);
        QVERIFY2(splitter->sizes().at(1) > middle, qPrintable(QString::number(splitter->sizes().at(1))));

        // Both refusals are decided at the call and answered with 0, while a missing position
        // gives a status instead.
        QCOMPARE(s.call("moveSplitter", {"plain", "0", "40"}), value0(0));
        QCOMPARE(s.call("moveSplitter", {"nothing", "0", "40"}), value0(0));
        QCOMPARE(s.call("moveSplitter", {"sp", "0"}), R::status(-3));
        QCOMPARE(QAEventPlayer::instance()->queuedEvents(), 0);

        // The move is accepted while the splitter exists, and the 1500 ms leave time to delete it.
        // The answer is therefore 1 although the playback ends in an error.
        QCOMPARE(s.call("setEventDelay", {"1500"}), R::status(0));
        QCOMPARE(s.call("moveSplitter", {"sp", "0", "10"}), value0(1));
        delete splitter;
        QCOMPARE(s.playedErrors(), errors("Splitter not found..."));
    }

    // ---- Tabs ------------------------------------------------------------------------

    void selectTabWidgetPage()
    {
        Session s;
        auto* tabs = new QTabWidget(s.window());
        tabs->setObjectName(QStringLiteral("tabs"));
        for (char const* title : {"One", "Two", "Three"})
            tabs->addTab(new QWidget, title);
        tabs->setGeometry(0, 0, 300, 100);
        tabs->show();
        // The page is chosen by a click on its tab, and a tab needs a shown and laid out tab bar
        // to have a place that can be hit.
        QTRY_VERIFY(tabs->isVisible());
        (new QWidget(s.window()))->setObjectName(QStringLiteral("plain"));

        QCOMPARE(s.call("selectTabWidgetPage", {"tabs", "2"}), R::status(0));
        QCOMPARE(s.playedErrors(), errors(QString()));
        QTRY_COMPARE(tabs->currentIndex(), 2);
        QCOMPARE(s.call("selectTabWidgetPage", {"tabs", "0"}), R::status(0));
        // Nothing plays the queue explicitly here: the retrying comparison runs the event loop
        // until the click has taken effect.
        QTRY_COMPARE(tabs->currentIndex(), 0);

        // Three tabs have the indexes 0 to 2, so 3 and -1 lie just outside. A widget of another
        // kind and an unknown name get the same status as a bad index.
        for (QStringList const& params : QList<QStringList>{{"tabs", "3"}, {"tabs", "-1"}, {"plain", "0"}, {"x", "0"}})
            QCOMPARE(s.call("selectTabWidgetPage", params), R::status(-4));
        QCOMPARE(s.call("selectTabWidgetPage", {"tabs"}), R::status(-3));

        QCOMPARE(s.call("setEventDelay", {"1500"}), R::status(0));
        // A page removed before the click has no tab to hit: the first one
        // is not clicked in its place.
        QCOMPARE(s.call("selectTabWidgetPage", {"tabs", "2"}), R::status(0));
        // Page 1 is made current because it is neither the removed page nor the first one. A click
        // that wrongly landed on tab 0 would then change the index and be seen.
        tabs->setCurrentIndex(1);
        tabs->removeTab(2);
        QCOMPARE(s.playedErrors(), errors(QString()));
        // No click may come late in the removed page's place.
        QTest::qWait(50);
        QCOMPARE(tabs->currentIndex(), 1);

        // Index 1 is still valid after the removal, so this call is accepted and only the deletion
        // makes it fail.
        QCOMPARE(s.call("selectTabWidgetPage", {"tabs", "1"}), R::status(0));
        delete tabs;
        QCOMPARE(s.playedErrors(), errors("tabWidget not found"));
    }

    // ---- Folder pages ----------------------------------------------------------------

    // The page is chosen as the user would: the focus moves into it and the
    // runtime hears of it.
    void clickOnFolder()
    {
        Session s;
        auto* tabs = qobject_cast<QTabWidget*>(s.widget(13));
        QVERIFY(tabs);
        QCOMPARE(tabs->currentIndex(), 0);
        // The last number counts the shown pages from 0. Page 15 is hidden and has no tab, so 1
        // means page 16 and the folder's tab widget goes to index 1.
        QCOMPARE(s.call("getFolderInfo", {"clickOnFolder", "13", "1"}), value0(1));
        Session::played();
        // The runtime hears of the new page only after the click has played, so the batches are
        // read after the playback and not before.
        s.drain();
        QCOMPARE(tabs->currentIndex(), 1);
        QVERIFY(s.widget(16)->isAncestorOf(QApplication::focusWidget()));
        // The runtime is asked to move the focus to the page's first field.
        QCOMPARE(s.batches, QStringList{"{ConfigureEvent 0{{idRef \"32\"}{cursor \"0\"}{cursor2 \"1\"}}{}}"});

        // The two shown pages have the numbers 0 and 1, so 2 is refused. Id 30 is a field and not
        // a folder, and gets the same 0.
        QCOMPARE(s.call("getFolderInfo", {"clickOnFolder", "13", "2"}), value0(0));
        QCOMPARE(s.call("getFolderInfo", {"clickOnFolder", "30", "0"}), value0(0));
        QCOMPARE(s.call("getFolderInfo", {"clickOnFolder", "13"}), R::status(-3));
        QCOMPARE(QAEventPlayer::instance()->queuedEvents(), 0);
    }

    void folderErrors_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("error");
        QTest::newRow("no node") << 999 << "can't get Folder Node for id '999'";
        QTest::newRow("not a folder") << 30 << "id '30' is not a Folder";
    }
    void folderErrors()
    {
        QFETCH(int, id);
        QFETCH(QString, error);
        Session s;
        // The event is handed to the player directly, because getFolderInfo already turns such ids
        // down and never queues them. The page's widget is valid, so only the id can cause the
        // error.
        QAEventPlayer::instance()->addSendFolder(s.view(), 0, id, s.widget(16));
        QCOMPARE(s.playedErrors(), errors(error));
        // Besides being recorded, the error makes the client trigger the program's qa_error
        // action. That batch was collected while playedErrors waited for its answer.
        QVERIFY(s.batches.contains(QAErrorAction));
    }

    // ---- Context menu items ----------------------------------------------------------

    // The item is made current in the open menu and Return, queued behind
    // it, triggers it. The menu may open within ten further ticks.
    void chooseContextMenuItem_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("openAfter");
        QTest::addColumn<QString>("triggered");
        QTest::addColumn<QString>("error");
        QTest::newRow("part of the text") << QStringList{"Open"} << 0 << "&Open file" << QString();
        QTest::newRow("marks removed") << QStringList{"Save"} << 0 << "Sa&ve" << QString();
        QTest::newRow("case counts") << QStringList{"save"} << 0 << QString()
                                     << "could not find item \"save\" in the popup menu";
        // No item matches "Close", so the next alternative is tried. "Print" is found because the
        // menu shows it, although the window owns it.
        QTest::newRow("alternative shown, not owned") << QStringList{"Close", "Print"} << 0 << "Print" << QString();
        QTest::newRow("empty alternative skipped") << QStringList{"Close", "", "file"} << 0 << "&Open file" << QString();
        // "Print" stands last in the menu but belongs to the window, so an empty item picks
        // "Sa&ve", the last action that the menu itself owns.
        QTest::newRow("empty item: the last owned one") << QStringList{""} << 0 << "Sa&ve" << QString();
        // The message names the alternatives that were tried and leaves out the empty one.
        QTest::newRow("no such item") << QStringList{"Close", "", "Quit"} << 0 << QString()
                                      << "could not find item \"Close\", \"Quit\" in the popup menu";
        // The delay is 300 ms, so ten further ticks cover about 3000 ms and a menu that opens
        // after 2500 ms is still found.
        QTest::newRow("menu opens late") << QStringList{"Open"} << 2500 << "&Open file" << QString();
    }
    void chooseContextMenuItem()
    {
        QFETCH(QStringList, items);
        QFETCH(int, openAfter);
        QFETCH(QString, triggered);
        QFETCH(QString, error);
        Session s;
        QCOMPARE(s.call("setEventDelay", {"300"}), R::status(0));
        auto* menu = new QMenu(s.window());
        menu->setObjectName(QStringLiteral("ctx"));
        menu->addAction(QStringLiteral("&Open file"));
        menu->addAction(QStringLiteral("Sa&ve"));
        // Shown by the menu, owned by the window.
        menu->addAction(new QAction(QStringLiteral("Print"), s.window()));
        QStringList chosen;
        // Records the action that Return really triggered. Making an item current doesn't emit
        // this signal, so an empty list means that nothing was chosen.
        QObject::connect(menu, &QMenu::triggered, [&](QAction* action) { chosen << action->text(); });
        // The menu is the timer's context object, so the popup is dropped if the menu goes first.
        // For a late menu the test must not wait here, since the command has to be running before
        // the menu opens.
        QTimer::singleShot(openAfter, menu, [&] { menu->popup(s.window()->mapToGlobal(QPoint(20, 20))); });
        if (!openAfter)
            QTRY_VERIFY(QApplication::activePopupWidget() == menu);

        QCOMPARE(s.call("chooseContextMenuItem", items), R::status(0));
        QCOMPARE(s.playedErrors(), errors(error));
        // Rows that end in an error leave `triggered` null and expect no action at all, not one
        // with an empty text.
        QCOMPARE(chosen, triggered.isNull() ? QStringList() : QStringList{triggered});
        // The menu's window is marked with the view's process id even when no item was found, so
        // the mark doesn't depend on a successful choice.
        QCOMPARE(menu->window()->property("qaProcIdContext").toString(), s.view()->getProcId());
        menu->close();
    }

    // With no menu the error comes at the eleventh tick, and the Return
    // behind it never plays.
    void noContextMenu()
    {
        Session s;
        QCOMPARE(s.call("setEventDelay", {"300"}), R::status(0));
        // Focus and active window are noted before the call, because the error message repeats
        // both and has to be compared word for word.
        QString const focus = describe(QApplication::focusWidget());
        QString const active = describe(QApplication::activeWindow());
        QCOMPARE(focus, describe(s.widget(30)));
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(s.call("chooseContextMenuItem", {"Open"}), R::status(0));
        // Plays the queue without asking for the errors, so that the measured time doesn't include
        // that further call.
        Session::played();
        qint64 const took = clock.elapsed();
        // Ten pauses of 300 ms; timers may fire a little early.
        QVERIFY2(took >= 2850 && took < 6000, qPrintable(QString::number(took)));
        QString const expected = QStringLiteral("active Popup '(object is NULL)((object is NULL))' is not a Menu Popup, "
                                                "Focus:%1, Active:%2")
                                     .arg(focus, active);
        QCOMPARE(s.call("getErrors"), errors(expected));
        // The Return was queued along with the selection. It has to be gone now, since it would
        // otherwise press a key in whatever has the focus.
        QCOMPARE(QAEventPlayer::instance()->queuedEvents(), 0);
        // One to three items are accepted elsewhere in these tests; four and none are refused
        // before anything is queued.
        QCOMPARE(s.call("chooseContextMenuItem", {"a", "b", "c", "d"}), R::status(-3));
        QCOMPARE(s.call("chooseContextMenuItem"), R::status(-3));
    }

    // ---- Menu groups -----------------------------------------------------------------

    // A top menu group opens at the current window's top-left corner.
    void popupTopMenuGroup()
    {
        Session s;
        // The status says only that the popup was queued. Whether a menu opens can be seen after
        // the playback, as the groups further down show with the same status.
        QCOMPARE(s.call("popupGroup", {"21"}), R::status(0));
        QCOMPARE(s.playedErrors(), errors(QString()));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        // The name is put together from the window's name "w", the node's class and the group's
        // own name "file".
        QCOMPARE(menu->objectName(), QStringLiteral("w_TopMenuGroup_name_file_Menu"));
        QCOMPARE(menu->pos(), s.window()->mapToGlobal(QPoint(0, 0)));
        QCOMPARE(menu->property("qaProcIdContext").toString(), s.view()->getProcId());
        // Closed at once because the checks that follow expect no active popup, and this one would
        // still be found.
        menu->close();

        // Nodes of other kinds, gone ones and the window menu's word in
        // capitals (node 0) are left alone.
        for (char const* group : {"22", "999", "MDI_WINDOWMENU"}) {
            QCOMPARE(s.call("popupGroup", {group}), R::status(0));
            QCOMPARE(s.playedErrors(), errors(QString()));
            QVERIFY(!QApplication::activePopupWidget());
        }
        // In lower case the word is recognised, but this program's window has no window menu, so
        // the error appears at play time.
        QCOMPARE(s.call("popupGroup", {"mdi_windowmenu"}), R::status(0));
        QCOMPARE(s.playedErrors(), errors("Can't exec popup for MDI WindowMenu"));
        QCOMPARE(s.call("popupGroup"), R::status(-3));
    }

    // A start menu group has a pull-down only where the window shows the
    // start menu as a menu.
    void popupStartMenuGroup()
    {
        // The appended update makes window 60 current. Its style "menuwin" shows the start menu as
        // a pull-down, so group 4 has a menu to open.
        Session s(StartMenuProgram + "{un 0{{currentWindow \"60\"}}}");
        QCOMPARE(s.call("popupGroup", {"4"}), R::status(0));
        QCOMPARE(s.playedErrors(), errors(QString()));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->pos(), s.window()->mapToGlobal(QPoint(0, 0)));
        menu->close();

        // The same group and the same command with window 70 current: its style puts the start
        // menu into a tree, so there is no pull-down and the playback reports the node. The first
        // session is still alive, but the constructor has cleared the shared player's errors.
        Session t(StartMenuProgram + "{un 0{{currentWindow \"70\"}}}");
        QCOMPARE(t.call("popupGroup", {"4"}), R::status(0));
        QCOMPARE(t.playedErrors(), errors("Can't exec popup for id:4,classname:StartMenuGroup"));
        QVERIFY(!QApplication::activePopupWidget());
    }

    // The window menu of an MDI container.
    void popupMdiWindowMenu()
    {
        // Sent whole because the program replaces the root itself: a UserInterface of type
        // "container" whose style "Window.main" asks for the window menu. It has no window node,
        // so the menu has to come from the container.
        Session s("om 1{{an -1 UserInterface 0{{type \"container\"}{name \"ws\"}{runtimeStatus \"interactive\"}}{"
                  "{StyleList 2 {} {{Style 3 {{name \"Window.main\"}} {"
                  "{StyleAttribute 4 {{name \"windowMenu\"}{value \"yes\"}} {}}}}}}}}}",
                  QByteArray(), true);
        QVERIFY(s.view()->getMainNode()->getWorkspace());
        QCOMPARE(s.call("popupGroup", {"mdi_windowmenu"}), R::status(0));
        QCOMPARE(s.playedErrors(), errors(QString()));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu->objectName(), QStringLiteral("WindowMenu"));
        menu->close();
    }

    // ---- Rows of tables and trees ----------------------------------------------------

    // The row is found and a left click on its cell is queued to play next,
    // ahead of what was queued behind the selection. The test holds the
    // click back (the client looks busy) to read it.
    void selectRowInPlainViews_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("topRow");
        QTest::newRow("visible row") << "table" << "Value" << "v2" << 2 << 1 << 0;
        // Row 40 starts far below the 150 pixel high view. The selection scrolls it to the top,
        // hence 40 as the top row, while rows already visible leave the view at 0.
        QTest::newRow("below the visible rows") << "table" << "Value" << "v40" << 40 << 1 << 40;
        // "dup" is in rows 1 and 5, and the search from the top must stop at row 1.
        QTest::newRow("first of two equal rows") << "table" << "Value" << "dup" << 1 << 1 << 0;
        // Columns 0 and 2 are both titled "Name" and hold equal texts, so only the column number
        // tells that the first was taken.
        QTest::newRow("first column of a title") << "table" << "Name" << "n3" << 3 << 0 << 0;
        // A tree's click carries a pixel position instead of a row number, so -1 is just a filler.
        // The expected position is worked out from the digits of the value: "v3" means item 3.
        QTest::newRow("tree: the row's pixel middle") << "tree" << "Value" << "v3" << -1 << 1 << 0;
        QTest::newRow("tree below the visible rows") << "tree" << "Value" << "v45" << -1 << 1 << 45;
    }
    void selectRowInPlainViews()
    {
        QFETCH(QString, view);
        QFETCH(QString, title);
        QFETCH(QString, value);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, topRow);
        Session s;
        auto* table = new QTableWidget(60, 3, s.window());
        table->setHorizontalHeaderLabels({"Name", "Value", "Name"});
        auto* tree = new QTreeWidget(s.window());
        tree->setHeaderLabels({"Name", "Value"});
        for (int i = 0; i < 60; ++i) {
            QString const v = i == 1 || i == 5 ? QStringLiteral("dup") : QStringLiteral("v%1").arg(i);
            table->setItem(i, 0, new QTableWidgetItem(QStringLiteral("n%1").arg(i)));
            table->setItem(i, 1, new QTableWidgetItem(v));
            table->setItem(i, 2, new QTableWidgetItem(QStringLiteral("n%1").arg(i)));
            tree->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("n%1").arg(i), v}));
        }
        QAbstractItemView* itemView = view == QLatin1String("table") ? static_cast<QAbstractItemView*>(table) : tree;
        itemView->setObjectName(QStringLiteral("rows"));
        itemView->setGeometry(0, 0, 300, 150);
        itemView->show();
        QTRY_VERIFY(itemView->isVisible());

        // The selection starts on a timer; the click behind it waits for an
        // idle client.
        TimerManager* timers = s.view()->getTimerManager();
        timers->setMessageBoxActive(true);
        QCOMPARE(s.call("setEventDelay", {"500"}), R::status(0));
        QCOMPARE(s.call("selectTableRow", {"rows", title, value}), R::status(0));
        QCOMPARE(s.call("feedVMEvent", {"{Later}", "500"}), R::status(0));
        // The first event is the selection itself until its timer fires. Once played it is
        // replaced by the click, which goes in front of "{Later}". The check for null covers the
        // moment when nothing is at the front.
        QTRY_VERIFY(QAEventPlayer::instance()->queuedEvent(0)
                    && QAEventPlayer::instance()->queuedEvent(0)->type == QAEvent::KeyOrMouse);
        // The cast holds because the type was checked just before. The event stays in the player's
        // queue, so it has to be read while the client still looks busy and before anything plays
        // or removes it.
        auto const* click = static_cast<QAKeyOrMouseEvent const*>(QAEventPlayer::instance()->queuedEvent(0));
        QCOMPARE(click->name, QStringLiteral("(1->rows)"));
        QCOMPARE(click->rootWidget.data(), itemView);
        QCOMPARE(click->view, s.view());
        QCOMPARE(click->delay, 0);
        QCOMPARE(click->interval, 1);
        QCOMPARE(click->column, column);
        if (view == QLatin1String("tree")) {
            QRect const rect = tree->visualRect(tree->model()->index(value.mid(1).toInt(), column));
            QVERIFY(rect.isValid());
            // QRect's bottom is the last pixel inside the rectangle, so adding 1 gives the height.
            // A row from 30 to 49 yields 30 + 20 / 2 = 40.
            QCOMPARE(click->row, rect.top() + (rect.bottom() + 1 - rect.top()) / 2);
            QCOMPARE(tree->indexAt(QPoint(5, 1)).row(), topRow);
        } else {
            QCOMPARE(click->row, row);
            QCOMPARE(table->rowAt(0), topRow);
        }
        QCOMPARE(QAEventPlayer::instance()->queuedEvent(1)->name, QStringLiteral("{Later}"));
        QCOMPARE(QAEventPlayer::instance()->queuedEvents(), 2);
        // Lets the held click and "{Later}" play out, so that neither remains in the shared queue
        // for the next row.
        timers->setMessageBoxActive(false);
        Session::played();
    }

    void selectRowErrors_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("error");
        QTest::newRow("no column of the title") << "table" << "Nope" << "v1" << "did not find column title 'Nope'";
        // The header says "Value". A comparison that ignored case would accept this title and go
        // on to find "v1".
        QTest::newRow("titles are exact") << "table" << "value" << "v1" << "did not find column title 'value'";
        QTest::newRow("no row of the value") << "table" << "Value" << "zzz" << "did not find row with 'zzz'";
        // The table has both titles but no rows, so the missing row height is reported and not the
        // value that can't be found.
        QTest::newRow("row height 0") << "empty" << "Value" << "v1" << "rowHeight of 'empty(QTableWidget)' is 0";
        // A list is an item view, so the command accepts it. Only the playback needs columns and
        // finds neither a table nor a tree.
        QTest::newRow("a list") << "list" << "1" << "a" << "'list(QListWidget)' is neither table nor tree";
    }
    void selectRowErrors()
    {
        QFETCH(QString, view);
        QFETCH(QString, title);
        QFETCH(QString, value);
        QFETCH(QString, error);
        Session s;
        auto* table = new QTableWidget(3, 2, s.window());
        table->setObjectName(QStringLiteral("table"));
        table->setHorizontalHeaderLabels({"Name", "Value"});
        for (int i = 0; i < 3; ++i)
            table->setItem(i, 1, new QTableWidgetItem(QStringLiteral("v%1").arg(i)));
        auto* empty = new QTableWidget(0, 2, s.window());
        empty->setObjectName(QStringLiteral("empty"));
        empty->setHorizontalHeaderLabels({"Name", "Value"});
        auto* list = new QListWidget(s.window());
        list->setObjectName(QStringLiteral("list"));
        list->addItems({"a", "b"});
        for (QWidget* w : QList<QWidget*>{table, empty, list})
            w->show();

        // The failures of all these rows belong to the playback: the named widget is an item view,
        // and that is enough for the status 0.
        QCOMPARE(s.call("selectTableRow", {view, title, value}), R::status(0));
        QCOMPARE(s.playedErrors(), errors(error));
        QVERIFY(s.batches.contains(QAErrorAction));
    }

    void selectRowRefusals()
    {
        Session s;
        (new QWidget(s.window()))->setObjectName(QStringLiteral("plain"));
        // A widget that isn't an item view is refused at the call with the same status as an
        // unknown name, unlike the list above.
        QCOMPARE(s.call("selectTableRow", {"plain", "a", "b"}), R::status(-4));
        QCOMPARE(s.call("selectTableRow", {"nothing", "a", "b"}), R::status(-4));
        QCOMPARE(s.call("selectTableRow", {"plain", "a"}), R::status(-3));
        QCOMPARE(QAEventPlayer::instance()->queuedEvents(), 0);

        auto* table = new QTableWidget(3, 2, s.window());
        table->setObjectName(QStringLiteral("table"));
        QCOMPARE(s.call("setEventDelay", {"1500"}), R::status(0));
        // Neither the title nor the value exists in this table. That doesn't matter, because the
        // table is deleted within the delay and its absence is what gets reported.
        QCOMPARE(s.call("selectTableRow", {"table", "1", "x"}), R::status(0));
        delete table;
        QCOMPARE(s.playedErrors(), errors("itemView not found"));
    }

    // The system's own table: only the rows in view count, and the click
    // names the row counted from the table's offset.
    void selectRowInOwnTable()
    {
        TableRuntime::Options options;
        options.rows = 50;
        options.columns = 3;
        // The page of 4 is much smaller than the 50 rows, so row 2 is in view while row 30 exists
        // only outside it.
        options.pageSize = 4;
        TableRuntime runtimeTable(options);
        Session s(runtimeTable.program(), QByteArray(), true);
        auto* table = dynamic_cast<NTable*>(s.view()->getNode(TableRuntime::TableId).data());
        QVERIFY(table);
        QWidget* widget = table->getPrivate()->getWidget();
        QString const name = widget->objectName();
        // The name comes from the client and not from the test. The command finds widgets by name,
        // so an empty one would make the calls below meaningless.
        QVERIFY(!name.isEmpty());

        TimerManager* timers = s.view()->getTimerManager();
        timers->setMessageBoxActive(true);
        QCOMPARE(s.call("setEventDelay", {"500"}), R::status(0));
        QCOMPARE(s.call("selectTableRow", {name, "C2", TableRuntime::cellText(2, 2)}), R::status(0));
        QTRY_VERIFY(QAEventPlayer::instance()->queuedEvent(0)
                    && QAEventPlayer::instance()->queuedEvent(0)->type == QAEvent::KeyOrMouse);
        auto const* click = static_cast<QAKeyOrMouseEvent const*>(QAEventPlayer::instance()->queuedEvent(0));
        QCOMPARE(click->name, QStringLiteral("(1->%1)").arg(name));
        QCOMPARE(click->rootWidget.data(), widget);
        // The page starts at the first row, so the row within the view and the row in the data are
        // both 2 here. The scrolled tree below tells the two apart.
        QCOMPARE(click->row, 2);
        QCOMPARE(click->column, 2);
        // The click has been read and must not play, so it is removed before the client stops
        // looking busy. `click` is not used from here on.
        QAEventPlayer::instance()->removeFirstEvent();
        timers->setMessageBoxActive(false);

        // A row the runtime holds beyond the page is not looked for.
        QCOMPARE(s.call("selectTableRow", {name, "C2", TableRuntime::cellText(30, 2)}), R::status(0));
        QCOMPARE(s.playedErrors(), errors(QStringLiteral("did not find row with '%1'").arg(TableRuntime::cellText(30, 2))));
    }

    // The system's own tree, scrolled: the click names the row counted from
    // the node's offset, as the mouse playback reads the tree's rows.
    void selectRowInOwnTree()
    {
        TreeRuntime::Options options;
        options.topItems = 50;
        options.children = 2;
        options.pageSize = 4;
        // The view starts at row 5, which makes a row counted from the offset differ from one
        // counted from the top of the data.
        options.offset = 5;
        TreeRuntime tree(options);
        Session s(tree.program(), QByteArray(), true);
        auto* table = dynamic_cast<NTable*>(s.view()->getNode(TreeRuntime::TableId).data());
        QVERIFY(table);
        // Without the offset in force the expected row below would be wrong for a reason that has
        // nothing to do with the selection.
        QCOMPARE(table->getAUIOffset(), 5);
        QWidget* widget = table->getPrivate()->getWidget();
        QString const name = widget->objectName();

        TimerManager* timers = s.view()->getTimerManager();
        timers->setMessageBoxActive(true);
        QCOMPARE(s.call("setEventDelay", {"500"}), R::status(0));
        QCOMPARE(s.call("selectTableRow", {name, "C1", tree.cellText(7, 1)}), R::status(0));
        QTRY_VERIFY(QAEventPlayer::instance()->queuedEvent(0)
                    && QAEventPlayer::instance()->queuedEvent(0)->type == QAEvent::KeyOrMouse);
        auto const* click = static_cast<QAKeyOrMouseEvent const*>(QAEventPlayer::instance()->queuedEvent(0));
        QCOMPARE(click->name, QStringLiteral("(1->%1)").arg(name));
        // The text searched for is that of row 7, and 7 - 5 = 2 is its place counted from the
        // offset.
        QCOMPARE(click->row, 2);
        QCOMPARE(click->column, 1);
        QAEventPlayer::instance()->removeFirstEvent();
        timers->setMessageBoxActive(false);

        // Rows above the offset are not in view.
        QCOMPARE(s.call("selectTableRow", {name, "C1", tree.cellText(1, 1)}), R::status(0));
        QCOMPARE(s.playedErrors(), errors(QStringLiteral("did not find row with '%1'").arg(tree.cellText(1, 1))));
    }

    // ---- The node being dragged ------------------------------------------------------

    void dragNode()
    {
        Session s;
        auto const info = [&s] { return s.call("getInformation", {"dragNode"}); };
        // With no drag under way the answer is the string "-1" and not a number or a status. A
        // dragged node is given by its id, also as a string.
        QCOMPARE(info(), R::values(0, {R::string(0, "-1")}));
        s.view()->setDragNode(s.view()->getNode(30));
        QCOMPARE(info(), R::values(0, {R::string(0, "30")}));
        // An empty pointer ends the drag, and the answer has to fall back to "-1" instead of
        // keeping the last id.
        s.view()->setDragNode(Shared<Node>());
        QCOMPARE(info(), R::values(0, {R::string(0, "-1")}));
    }

    // A drag of table rows, from the press until the runtime answered.
    void dragNodeOfTableDrag()
    {
        TableRuntime::Options options;
        options.rows = 20;
        options.columns = 3;
        options.pageSize = 5;
        TableRuntime rows(options);
        Session s(rows.program(), QByteArray(), true);
        auto* table = dynamic_cast<NTable*>(s.view()->getNode(TableRuntime::TableId).data());
        QVERIFY(table);
        auto* itemView = qobject_cast<QAbstractItemView*>(table->getPrivate()->getWidget());
        QVERIFY(itemView);
        QWidget* viewport = itemView->viewport();
        WTableModel* model = table->getPrivate()->getModel();
        // Goes from the runtime's row number through the model to the place on screen, always in
        // column 1. The row must be in view for the centre to be usable, as 0 and 3 are with a
        // page of 5.
        auto const cell = [&](int row) { return itemView->visualRect(model->indexForVMRow(row, 1)).center(); };
        // sendEvent delivers at once, so the view has handled the mouse before the next line runs.
        // `button` is the one that caused the event and `buttons` those held after it: a move has
        // none and left, the release left and none.
        auto const mouse = [&](QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
            QMouseEvent event(type, pos, viewport->mapToGlobal(pos), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        };
        auto const info = [&s] { return s.call("getInformation", {"dragNode"}); };
        QCOMPARE(info(), R::values(0, {R::string(0, "-1")}));
        mouse(QEvent::MouseButtonPress, cell(0), Qt::LeftButton, Qt::LeftButton);
        // Two pixels stay below Qt's usual drag distance of 10, while the following move to row 3
        // goes well past it.
        mouse(QEvent::MouseMove, cell(0) + QPoint(0, 2), Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, cell(3), Qt::NoButton, Qt::LeftButton);
        // The runtime is asked for the drag in the call's batch.
        QCOMPARE(info(), QStringLiteral("{DragDropEvent 0{{idRef \"100\"}{dndEventType \"dragStart\"}}{}}")
                             + R::values(0, {R::string(0, "100")}));
        // The runtime allows it; no platform drag runs offscreen, so it ends
        // at once.
        QByteArray answer = rows.dragDropInfo("{dndMimeTypes \"text/plain\"}{dndBuffer \"row 0\"}"
                                              "{dndOperation \"move\"}{dndCanCopy \"1\"}");
        // One final newline is dropped, as the Session constructor does for a whole program.
        answer.chop(answer.endsWith('\n') ? 1 : 0);
        s.runtime.send(answer);
        // The batches have to be collected before the last one is examined, since nothing else
        // reads them here. The release comes only afterwards, so the end of the drag was reported
        // without it.
        s.drain();
        mouse(QEvent::MouseButtonRelease, cell(3), Qt::LeftButton, Qt::NoButton);
        QVERIFY(s.batches.last().contains(QLatin1String("dragFinished")));
        QCOMPARE(info(), R::values(0, {R::string(0, "-1")}));
    }
};

ZEL_TEST(TestQACompound);

} // namespace qacompound

#include "tst_qacompound.moc"
