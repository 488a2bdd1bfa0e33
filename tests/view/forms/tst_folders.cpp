#include "controller/session/controllerui.h"
#include "controller/session/timermanager.h"
#include "tests/common/testrunner.h"
#include "tests/view/boxfixture.h"
#include "view/actions/actionmanager.h"
#include "view/forms/nfolder.h"
#include "view/forms/npage.h"
#include "view/widget/wgrid2.h"
#include "view/widget/wtabwidget.h"

#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

namespace folders {

// Initialising a namespace-scope constant runs the call while the program starts, ahead of the
// sessions that the tests build.
bool const s_settingsRedirected = redirectSettings();

// A connection whose runtime always waits for input: every batch the
// session sends is recorded.
class RecordingConnection : public FakeConnection {
public:
    bool canSend() const override { return true; }
    // Each batch becomes an entry of its own. FolderSession::sent() joins the entries without a
    // separator, so the expected texts do not depend on how the records were split into batches.
    void sendEvents(QString const& records, QString const&) override { m_batches << records; }
    QStringList m_batches;
};

// A form field that records the focus requests it is asked to send.
class FocusField : public FieldStandIn<AuiFormField> {
public:
    using FieldStandIn<AuiFormField>::FieldStandIn;
    static Node* build(View* view, Shared<Node> const& parent, int id) { return new FocusField(view, parent, id); }
    // The request ends in the journal and not at the connection. For such a field the tests
    // therefore expect an empty sent text together with an entry like "focusRequest 47 -1", where
    // -1 is the cursor argument.
    void sendFocusRequest(int cursor) override
    {
        journal() << QStringLiteral("focusRequest %1 %2").arg(getId()).arg(cursor);
    }
};

// A table column in the table's third column.
class Column : public FieldStandIn<AuiTableColumn> {
public:
    using FieldStandIn<AuiTableColumn>::FieldStandIn;
    static Node* build(View* view, Shared<Node> const& parent, int id) { return new Column(view, parent, id); }
    // Indexes count from 0. The fixed 2 differs from the currentColumn "0" that the test gives its
    // table, so an event carrying column 2 must have taken it from here.
    int getColIndex() const override { return 2; }
};

// A shown window "main" (id 1, the current window) whose form's grid (20)
// holds the test's children; fields are stand-ins, forms, grids, folders
// and pages real.
struct FolderSession {
    BuilderOverride button{QStringLiteral("Button"), &Field::build};
    BuilderOverride label{QStringLiteral("Label"), &LabelField::build};
    BuilderOverride matrix{QStringLiteral("Matrix"), &FieldStandIn<AuiMatrix>::build};
    BuilderOverride table{QStringLiteral("Table"), &TableField::build};
    BuilderOverride column{QStringLiteral("TableColumn"), &Column::build};
    BuilderOverride formField{QStringLiteral("FormField"), &FocusField::build};
    TimerManager timers;
    RecordingConnection connection;
    // The view and the parser are given pointers to members declared above them, so those must
    // keep outliving them. Moving the connection or the timers below this line would break that.
    View view{&connection, &timers};
    Parser parser{&connection, &view};
    int order = 0;

    // The style text is placed ahead of the window in the root's children, so the styles are read
    // before the folder that uses them. The two-argument arg() fills both places in one pass, and
    // a percent sign inside the inserted text is left alone.
    explicit FolderSession(QString const& gridChildren, QString const& styles = QString())
    {
        journal().clear();
        parse(QStringLiteral("an 0 UserInterface 0 {{name \"app\"}{currentWindow \"1\"}} {%1"
                             "{Window 1 {{name \"main\"}} {{Form 5 {{name \"f1\"}} {{Grid 20 {} {%2}}}}}}}")
                  .arg(styles, gridChildren));
        // In the first message the root names window 1 before the window itself appears. This
        // repeats the name once the window exists.
        update(QStringLiteral("{currentWindow \"1\"}"));
    }
    // Takes one order without its own braces and gives it the next message number. The constructor
    // uses up 0 and 1, so a test's first "un 32 {...}" travels as "om 2 {{un 32 {...}}}".
    bool parse(QString const& orders)
    {
        bool const ok = parser.parse(QStringLiteral("om %1 {{%2}}\n").arg(order++).arg(orders));
        // The widgets are updated even when parsing failed; the return value tells only about the
        // parsing.
        view.updateGraphicalView();
        return ok;
    }
    // Changes the interface root's attributes, as the runtime does.
    void update(QString const& rootAttributes) { parse(QStringLiteral("un 0 {%1}").arg(rootAttributes)); }
    Shared<Node> node(int id) const { return view.getNode(id); }
    // The cast gives null when the id names a node of another type. The helpers below use the
    // result unchecked, so a test must pass the id of a folder.
    NFolder* folder(int id = 30) const { return dynamic_cast<NFolder*>(node(id).node()); }
    NPage* page(int id) const { return dynamic_cast<NPage*>(node(id).node()); }
    WTabWidget* tabs(int id = 30) const { return folder(id)->getTabWidget(); }
    // Waits until the window is on screen and the folder takes page changes.
    bool waitReady(int id = 30) const
    {
        // Runs the event loop for up to two seconds and gives false if the folder is still not
        // ready. Tests that click call it first, as an ignored click would look like a page change
        // without effect.
        return QTest::qWaitFor([&] { return folder(id)->isReady(); }, 2000);
    }
    // The index counts the tabs on show and not the pages: with the second of three pages hidden,
    // index 1 is the third page.
    void clickTab(int index, int id = 30) const
    {
        QTabBar* bar = tabs(id)->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    }
    // What reached the runtime once the queue had its turn.
    QString sent()
    {
        // The order matters: the event loop first lets queued work add its events, then flush()
        // hands what was collected to the connection. The record is emptied afterwards, so a
        // second call returns only what came since the first.
        QCoreApplication::processEvents();
        view.getControllerUI()->flush();
        QString const all = connection.m_batches.join(QString());
        connection.m_batches.clear();
        return all;
    }
};

// The id is fixed at 30, the default of the session's helpers. Attributes are appended to the
// position and size, which are the same for the tests that use this builder.
QString folder(QString const& pages, QString const& attributes = QString())
{
    return QStringLiteral("{Folder 30 {{posX \"0\"}{posY \"1\"}{gridWidth \"30\"}{gridHeight \"6\"}%1} {%2}}")
        .arg(attributes, pages);
}

// page(31, "{text \"One\"}") gives {Page 31 {{text "One"}} {}}. Attributes and children bring
// their own braces, so several can be joined by plain concatenation.
QString page(int id, QString const& attributes, QString const& children = QString())
{
    return QStringLiteral("{Page %1 {%2} {%3}}").arg(id).arg(attributes, children);
}

QStringList focusRequests()
{
    return journal().filter(QStringLiteral("focusRequest"));
}

// The tabs are the pages that are not hidden, in child order; a hidden
// page keeps what the runtime sends it for the day it comes back.
class TestFolderTabs : public QObject {
    Q_OBJECT
private slots:
    void tabsFollowHiddenPages()
    {
        FolderSession s(folder(page(31, "{text \"One\"}") + page(32, "{text \"Two\"}{hidden \"1\"}")
                               + page(33, "{text \"Three\"}{comment \"third\"}")));
        WTabWidget* tabs = s.tabs();
        QCOMPARE(tabs->pageTexts(), QStringLiteral("One|Three"));
        // One entry for each shown tab: page 31 has no comment, which leaves the text before the
        // bar empty.
        QCOMPARE(tabs->toolTips(), QStringLiteral("|third"));
        QCOMPARE(tabs->tabBar()->objectName(), QStringLiteral("tab control"));
        // With this Qt policy a click on a tab does not take the keyboard focus from the field
        // that has it.
        QCOMPARE(tabs->tabBar()->focusPolicy(), Qt::NoFocus);

        s.parse("un 32 {{hidden \"0\"}}");
        QCOMPARE(tabs->pageTexts(), QStringLiteral("One|Two|Three"));

        s.parse("un 32 {{hidden \"1\"}}");
        // The new text arrives while page 32 has no tab. It must show when the page returns, and
        // at the page's old place between the other two.
        s.parse("un 32 {{text \"Deux\"}}");
        QCOMPARE(tabs->pageTexts(), QStringLiteral("One|Three"));
        s.parse("un 32 {{hidden \"0\"}}");
        QCOMPARE(tabs->pageTexts(), QStringLiteral("One|Deux|Three"));
        QCOMPARE(s.page(32)->getTitle(), QStringLiteral("Deux"));
    }

    void hidingTheCurrentPageShowsTheNextAndTheLastHidesTheFolder()
    {
        FolderSession s(folder(page(31, "{text \"One\"}") + page(32, "{text \"Two\"}")));
        QVERIFY(s.waitReady());
        WTabWidget* tabs = s.tabs();
        QVERIFY(tabs->isVisible());

        // Page 31 is the current one, so the tab widget has to move on to page 32 and show its
        // widget too, not just drop a tab.
        s.parse("un 31 {{hidden \"1\"}}");
        QCOMPARE(tabs->pageTexts(), QStringLiteral("Two"));
        QCOMPARE(tabs->currentWidget(), s.node(32)->getMainWidget());
        QVERIFY(s.node(32)->getMainWidget()->isVisible());
        QVERIFY(!s.node(31)->getMainWidget()->isVisible());

        s.parse("un 32 {{hidden \"1\"}}");
        QCOMPARE(tabs->count(), 0);
        QVERIFY(!tabs->isVisible());

        s.parse("un 31 {{hidden \"0\"}}");
        QCOMPARE(tabs->pageTexts(), QStringLiteral("One"));
        QVERIFY(tabs->isVisible());
        // The runtime itself ordered these changes, so they must not be sent back to it as page
        // changes by the user.
        QVERIFY(s.sent().isEmpty());
    }

    void tabPositionFromTheStyle_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<int>("expected");
        QTest::newRow("left") << "left" << int(QTabWidget::West);
        QTest::newRow("right") << "right" << int(QTabWidget::East);
        QTest::newRow("bottom") << "bottom" << int(QTabWidget::South);
        QTest::newRow("top") << "top" << int(QTabWidget::North);
        // An empty value gives the same side as "top".
        QTest::newRow("empty") << "" << int(QTabWidget::North);
    }
    void tabPositionFromTheStyle()
    {
        QFETCH(QString, position);
        QFETCH(int, expected);
        QString const styles = QStringLiteral("{StyleList 2 {} {{Style 3 {{name \"Folder\"}} "
                                              "{{StyleAttribute 4 {{name \"position\"}{value \"%1\"}} {}}}}}}")
                                   .arg(position);
        FolderSession s(folder(page(31, "{text \"One\"}")), styles);
        QCOMPARE(int(s.tabs()->tabPosition()), expected);
    }

    // The children of a page share its one cell.
    void pageChildrenSitInTheFirstCell()
    {
        FolderSession s(folder(page(31, "{text \"One\"}", "{Button 41 {} {}}{Button 42 {} {}}")));
        auto* grid = qobject_cast<WGrid2*>(s.node(31)->getMainWidget());
        QVERIFY(grid);
        for (int id : {41, 42}) {
            // The start value -1 is no cell, so the comparison with 0 holds only if findWidget()
            // wrote the position.
            int row = -1;
            int col = -1;
            QVERIFY(grid->findWidget(s.node(id)->getMainWidget(), row, col));
            QCOMPARE(row, 0);
            QCOMPARE(col, 0);
        }
    }

    // A folder is as large as its largest shown page, a page as its largest
    // shown child.
    void sizeInCellsOverShownPages()
    {
        // This folder has no size of its own, so its size comes from the pages. Page 31 is 4 by 2;
        // page 32 is 9 wide, as its button of 40 is hidden; page 33 with its 20 is hidden
        // altogether. The width 9 thus comes from page 32 and the height 2 from page 31.
        FolderSession s(QStringLiteral("{Folder 30 {} {%1}}")
                            .arg(page(31, "", "{Button 41 {{gridWidth \"4\"}{gridHeight \"2\"}} {}}")
                                 + page(32, "", "{Button 42 {{gridWidth \"9\"}} {}}"
                                                "{Button 43 {{gridWidth \"40\"}{hidden \"1\"}} {}}")
                                 + page(33, "{hidden \"1\"}", "{Button 44 {{gridWidth \"20\"}} {}}")));
        QCOMPARE(s.node(32)->getAdjustedWidth(), 9);
        QCOMPARE(s.node(30)->getAdjustedWidth(), 9);
        QCOMPARE(s.node(30)->getAdjustedHeight(), 2);
    }

    void forceShowPage()
    {
        FolderSession s(folder(page(31, "{text \"One\"}") + page(32, "{text \"Two\"}")
                               + page(33, "{text \"Three\"}{hidden \"1\"}")));
        WTabWidget* tabs = s.tabs();
        // The signal is emitted when the index changes, so a count of 0 shows that asking for the
        // current page did not switch away and back.
        QSignalSpy changes(tabs, &QTabWidget::currentChanged);
        s.page(31)->forceShowPage(true); // already current: nothing
        QCOMPARE(changes.count(), 0);
        s.page(32)->forceShowPage(true);
        QCOMPARE(tabs->currentIndex(), 1);
        s.page(33)->forceShowPage(false); // hidden: nothing
        QCOMPARE(tabs->currentIndex(), 1);
    }
};

// What a page change by the user means for the runtime.
class TestFolderPageChange : public QObject {
    Q_OBJECT
private slots:
    // The user leaves the page of the current field (41, a button of page
    // One) for page Two: the focusable node of page Two gets the focus.
    void enteringAnotherPage_data()
    {
        QTest::addColumn<QString>("pageTwo");
        QTest::addColumn<QString>("expected");
        // What form fields write to the journal; the column before it holds what reaches the
        // connection.
        QTest::addColumn<QStringList>("requests");
        // Button 43 comes later in the document but wins with 2 against 5.
        QTest::newRow("button with the smallest tabIndex")
            << "{Button 42 {{tabIndex \"5\"}} {}}{Button 43 {{tabIndex \"2\"}} {}}"
            << "{ConfigureEvent 0{{idRef \"0\"}{focus \"43\"}}{}}" << QStringList();
        // Button 43 sits inside a nested grid, so the search goes below the page's direct
        // children, and on a tie the node met first, 42, is kept.
        QTest::newRow("equal tabIndex: the first in document order")
            << "{Button 42 {{tabIndex \"2\"}} {}}{Grid 44 {} {{Button 43 {{tabIndex \"2\"}} {}}}}"
            << "{ConfigureEvent 0{{idRef \"0\"}{focus \"42\"}}{}}" << QStringList();
        // A screen array is not named in the root's "focus": the event carries its own id and its
        // current row.
        QTest::newRow("screen array")
            << "{Matrix 44 {{active \"1\"}{tabIndex \"1\"}{currentRow \"3\"}} {}}"
            << "{ConfigureEvent 0{{idRef \"44\"}{currentRow \"3\"}}{}}" << QStringList();
        QTest::newRow("table column: the table's column and row")
            << "{Table 45 {{currentRow \"7\"}{currentColumn \"0\"}} "
               "{{TableColumn 46 {{active \"1\"}{tabIndex \"1\"}} {}}}}"
            << "{ConfigureEvent 0{{idRef \"45\"}{currentColumn \"2\"}{currentRow \"7\"}}{}}" << QStringList();
        QTest::newRow("form field asks for the focus itself")
            << "{FormField 47 {{active \"1\"}{tabIndex \"1\"}} {}}" << ""
            << QStringList{"focusRequest 47 -1"};
        QTest::newRow("tabIndex 32767 is out of the tab order")
            << "{Button 42 {{tabIndex \"32767\"}} {}}" << "" << QStringList();
        QTest::newRow("inactive screen array is no candidate")
            << "{Matrix 44 {{active \"0\"}{tabIndex \"1\"}} {}}" << "" << QStringList();
        QTest::newRow("hidden button is no candidate")
            << "{Button 42 {{tabIndex \"1\"}{hidden \"1\"}} {}}" << "" << QStringList();
    }
    void enteringAnotherPage()
    {
        QFETCH(QString, pageTwo);
        QFETCH(QString, expected);
        QFETCH(QStringList, requests);
        FolderSession s(folder(page(31, "{text \"One\"}", "{Button 41 {{tabIndex \"1\"}} {}}")
                               + page(32, "{text \"Two\"}", pageTwo)));
        // Puts the runtime's focus on a field inside the page about to be left. With the current
        // node outside the folder the answer is a different one, as theFocusStays() shows.
        s.update("{focus \"41\"}");
        QVERIFY(s.waitReady());
        QSignalSpy shown(s.folder(), &NFolder::checkVisibility);
        // Building the session and moving the focus may already have left entries; only those
        // caused by the click count.
        journal().clear();

        s.clickTab(1);
        QCOMPARE(s.tabs()->currentIndex(), 1);
        QCOMPARE(shown.count(), 1);
        // The first argument of the first recorded signal: the widget of the page just entered.
        QCOMPARE(shown.first().first().value<QWidget*>(), s.node(32)->getMainWidget());
        // sent() comes before the journal is read because it runs the event loop, so a queued
        // focus request has been made by then.
        QCOMPARE(s.sent(), expected);
        QCOMPARE(focusRequests(), requests);
    }

    // The current node is outside the folder: the runtime hears that the
    // focus stays where it is.
    void theFocusStays_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("requests");
        QTest::newRow("button") << 21 << "{ConfigureEvent 0{{idRef \"0\"}{focus \"21\"}}{}}" << QStringList();
        QTest::newRow("screen array") << 22 << "{ConfigureEvent 0{{idRef \"22\"}{currentRow \"4\"}}{}}"
                                      << QStringList();
        QTest::newRow("form field") << 23 << "" << QStringList{"focusRequest 23 -1"};
        // A label takes no focus, so neither an event nor a request follows, though the page still
        // changes.
        QTest::newRow("label") << 24 << "" << QStringList();
    }
    void theFocusStays()
    {
        QFETCH(int, current);
        QFETCH(QString, expected);
        QFETCH(QStringList, requests);
        // The four possible current nodes are siblings of the folder in grid 20. Page Two has a
        // button of its own that could take the focus, so an answer naming 21 or 22 shows that it
        // was passed over.
        FolderSession s(QStringLiteral("{Button 21 {{tabIndex \"1\"}} {}}"
                                       "{Matrix 22 {{active \"1\"}{tabIndex \"2\"}{currentRow \"4\"}} {}}"
                                       "{FormField 23 {{active \"1\"}{tabIndex \"3\"}} {}}{Label 24 {} {}}")
                        + folder(page(31, "{text \"One\"}")
                                 + page(32, "{text \"Two\"}", "{Button 42 {{tabIndex \"1\"}} {}}")));
        s.update(QStringLiteral("{focus \"%1\"}").arg(current));
        QVERIFY(s.waitReady());
        journal().clear();

        s.clickTab(1);
        QCOMPARE(s.tabs()->currentIndex(), 1);
        QCOMPARE(s.sent(), expected);
        QCOMPARE(focusRequests(), requests);
    }

    void clickOnTheCurrentTabSendsNothing()
    {
        FolderSession s(folder(page(31, "{text \"One\"}", "{Button 41 {{tabIndex \"1\"}} {}}")
                               + page(32, "{text \"Two\"}", "{Button 42 {{tabIndex \"1\"}} {}}")));
        s.update("{focus \"42\"}"); // the runtime's focus brings page Two to the front
        QVERIFY(s.waitReady());
        QCOMPARE(s.tabs()->currentIndex(), 1);
        // Set up after the focus update, so the switch made for the runtime is not counted.
        QSignalSpy shown(s.folder(), &NFolder::checkVisibility);
        s.clickTab(1);
        QCOMPARE(s.tabs()->currentIndex(), 1);
        // A click on the current tab still emits checkVisibility once; only the message to the
        // runtime is left out.
        QCOMPARE(shown.count(), 1);
        QCOMPARE(s.sent(), QString());
    }

    // A page with an action: a click on its tab, also on the current one,
    // repeats where the runtime's focus stands and performs the action 100 ms
    // later; an inactive action leaves the page change as without one.
    void pageActionOnTabClick_data()
    {
        QTest::addColumn<QString>("actionActive");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("expected");
        QString const action = QStringLiteral("{ActionEvent 0{{idRef \"61\"}}{}}");
        QTest::newRow("other tab") << "1" << 1 << action;
        QTest::newRow("current tab") << "1" << 0 << action;
        QTest::newRow("inactive action") << "0" << 1 << "{ConfigureEvent 0{{idRef \"0\"}{focus \"42\"}}{}}";
    }
    void pageActionOnTabClick()
    {
        QFETCH(QString, actionActive);
        QFETCH(int, tab);
        QFETCH(QString, expected);
        FolderSession s(folder(page(31, "{text \"One\"}{action \"seeone\"}", "{Button 41 {{tabIndex \"1\"}} {}}")
                               + page(32, "{text \"Two\"}{action \"seetwo\"}", "{Button 42 {{tabIndex \"1\"}} {}}")));
        // The dialog supplies actions with the names that the pages refer to: "seetwo" is 61 and
        // "seeone" is 62. Both places marked %1 are filled by the one argument, so the two actions
        // are active or inactive together.
        QVERIFY(s.parse(QStringLiteral("an 1 Dialog 60 {{active \"1\"}} {{Action 61 {{name \"seetwo\"}{active \"%1\"}} {}}"
                                       "{Action 62 {{name \"seeone\"}{active \"%1\"}} {}}}")
                            .arg(actionActive)));
        s.update("{focus \"41\"}");
        QVERIFY(s.waitReady());
        // Emptied directly and not through sent(), which would also run the event loop.
        s.connection.m_batches.clear();
        // The table writes the action of page Two into both active rows; a click on tab 0 belongs
        // to page One, whose action is 62.
        if (tab == 0)
            expected.replace(QLatin1String("61"), QLatin1String("62"));

        s.clickTab(tab);
        QCOMPARE(s.tabs()->currentIndex(), tab);
        if (actionActive == QLatin1String("1")) {
            // Nothing before the 100 ms.
            QCOMPARE(s.connection.m_batches.join(QString()).contains(QLatin1String("ActionEvent")), false);
            // Polls while the event loop runs, so the delayed action can fire. The record is read
            // directly because sent() would empty it on each try.
            QTRY_VERIFY(s.connection.m_batches.join(QString()).contains(QLatin1String("ActionEvent")));
        }
        // The whole output is compared: with an active action it is that one ActionEvent, without
        // a ConfigureEvent for button 42 beside it.
        QCOMPARE(s.sent(), expected);

        // Each page stands for its action while it lives.
        ActionManager* actions = s.view.getActionManager();
        // Holds in the row with inactive actions too: the page is registered by window id and
        // action name, whatever the action's state.
        QCOMPARE(actions->getActionViewsByWindowAndName(QStringLiteral("1"), QStringLiteral("seetwo")),
                 QList<Shared<Node>>{s.node(32)});
        // Removing a page must withdraw its own entry and leave that of page 31 in place.
        QVERIFY(s.parse(QStringLiteral("rn 32")));
        QVERIFY(actions->getActionViewsByWindowAndName(QStringLiteral("1"), QStringLiteral("seetwo")).isEmpty());
        QCOMPARE(actions->getActionViewsByWindowAndName(QStringLiteral("1"), QStringLiteral("seeone")),
                 QList<Shared<Node>>{s.node(31)});
    }

    void pressesInAWindowThatIsNotCurrentChangeNothing()
    {
        FolderSession s(folder(page(31, "{text \"One\"}", "{Button 41 {{tabIndex \"1\"}} {}}")
                               + page(32, "{text \"Two\"}", "{Button 42 {{tabIndex \"1\"}} {}}")));
        s.update("{focus \"41\"}");
        // Readiness is awaited while window 1 is still the current one, so the ignored click
        // further down is due to the change of window and not to a folder that was not ready.
        QVERIFY(s.waitReady());
        s.parse("an 0 Window 2 {{name \"other\"}} {}");
        s.update("{currentWindow \"2\"}");
        QCOMPARE(s.view.getCurrentWindowNode().node(), s.node(2).node());
        s.clickTab(1);
        QCOMPARE(s.tabs()->currentIndex(), 0);
        QCOMPARE(s.sent(), QString());
    }

    // The runtime moves the focus into a field of another page, here of a
    // folder inside a page: both folders switch, nothing is sent, and the
    // tab widget's own page-change signal is cut until the next turn.
    void theRuntimesSwitchSendsNothing()
    {
        QString const inner = QStringLiteral("{Folder 35 {} {%1%2}}")
                                  .arg(page(36, "{text \"A\"}"),
                                       page(37, "{text \"B\"}", "{Button 48 {{tabIndex \"1\"}} {}}"));
        FolderSession s(folder(page(31, "{text \"One\"}", "{Button 41 {{tabIndex \"1\"}} {}}")
                               + page(32, "{text \"Two\"}", inner) + page(33, "{text \"Three\"}")));
        s.update("{focus \"41\"}");
        QVERIFY(s.waitReady());
        QSignalSpy shown(s.folder(), &NFolder::checkVisibility);

        // Button 48 is on page 37, the second page of folder 35, which is on page 32, the second
        // page of folder 30. Both indexes must therefore become 1.
        s.update("{focus \"48\"}");
        QCOMPARE(s.tabs()->currentIndex(), 1);
        QCOMPARE(s.tabs(35)->currentIndex(), 1);
        QCOMPARE(shown.count(), 1);
        s.tabs()->setCurrentIndex(2); // the cut connection: not a page change
        QCOMPARE(shown.count(), 1);
        // This call is needed for the next step as well: its event processing is the turn in which
        // the page-change signal is connected again. Without it the change to tab 0 would not be
        // counted.
        QCOMPARE(s.sent(), QString());

        s.tabs()->setCurrentIndex(0); // connected again
        QCOMPARE(shown.count(), 2);
        // Unlike a click, a change made through setCurrentIndex() is reported by checkVisibility
        // but sends nothing.
        QCOMPARE(s.sent(), QString());
    }

    void nextAndPreviousPageWrap_data()
    {
        QTest::addColumn<QStringList>("hidden");
        // Index of the last tab, not of the last page: three pages with one hidden leave two tabs,
        // so 1.
        QTest::addColumn<int>("last");
        // The runtime often leaves "hidden" out: such pages count.
        QTest::newRow("hidden never sent") << QStringList{"", "", ""} << 2;
        QTest::newRow("hidden 0 and 1") << QStringList{"{hidden \"0\"}", "{hidden \"1\"}", ""} << 1;
    }
    void nextAndPreviousPageWrap()
    {
        QFETCH(QStringList, hidden);
        QFETCH(int, last);
        FolderSession s(folder(page(31, hidden.at(0)) + page(32, hidden.at(1)) + page(33, hidden.at(2))));
        QVERIFY(s.waitReady());
        NFolder* folder = s.folder();
        QCOMPARE(folder->getVisibleChildrenCount(), last + 1);
        // From tab 0 the step back wraps to the last tab, the step forward from there wraps to 0,
        // and the next one goes to 1. In the second row tab 1 is page 33, as hidden page 32 has no
        // tab.
        folder->prevPage();
        QCOMPARE(s.tabs()->currentIndex(), last);
        folder->nextPage();
        QCOMPARE(s.tabs()->currentIndex(), 0);
        folder->nextPage();
        QCOMPARE(s.tabs()->currentIndex(), 1);
        QCOMPARE(s.sent(), QString());
    }

    void aFolderWithoutVisiblePagesIgnoresNextAndPrevious()
    {
        FolderSession s(folder(page(31, "{hidden \"1\"}") + page(32, "{hidden \"1\"}")));
        NFolder* folder = s.folder();
        // Without tabs there is no index to wrap to. Both calls must leave the tab widget at -1,
        // Qt's value for no current page.
        folder->nextPage();
        folder->prevPage();
        QCOMPARE(s.tabs()->currentIndex(), -1);
        QCOMPARE(s.tabs()->count(), 0);
    }
};

// Both classes carry Q_OBJECT in a source file, so the moc output is included at the very end,
// after their definitions.
ZEL_TEST(TestFolderTabs);
ZEL_TEST(TestFolderPageChange);

} // namespace folders

#include "tst_folders.moc"
