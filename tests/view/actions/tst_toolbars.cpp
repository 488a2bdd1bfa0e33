/*
 * Checks how the tool bar nodes of a program turn into Qt widgets, without a real runtime. The
 * helpers write program text, ToolBarSession parses it over a fake connection and updates the
 * view, and the tests then compare the buttons, tool bars and main windows that come out. Later
 * changes arrive either as further messages through orders() or by calls on a node itself. Node
 * ids are the link between text and checks: a test finds a widget by the id of its item or tool
 * bar together with the id of the window that owns the copy. The settings store is shared by the
 * whole process, so init() runs before the tests, and several of them run two sessions in a row,
 * the first to store and the second to read back.
 */
#include "controller/session/timermanager.h"
#include "exe-monitor/config/settingsmanager.h"
#include "tests/common/testrunner.h"
#include "tests/view/boxfixture.h"
#include "view/actions/ntoolbar.h"
#include "view/actions/ntoolbaritem.h"
#include "view/widget/wtoolbutton.h"
#include "view/windows/nwindow.h"
#include "view/windows/wmainwindow.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMainWindow>
#include <QTest>
#include <QToolBar>
#include <QTimer>

namespace toolbars {

// An initialiser at namespace scope, so the call runs during start-up, before a test function can
// read or write the settings.
bool const s_settingsRedirected = redirectSettings();

// Without styles the result is empty and the message carries no StyleList node at all, so such a
// test sees the defaults.
QString styleList(QStringList const& styles)
{
    return styles.isEmpty() ? QString() : QStringLiteral("{StyleList 2 {} {%1}}").arg(styles.join(QString()));
}

// `extra` must hold complete attributes, which land right behind the name: item(51, "save", "{text
// \"Save\"}") gives {ToolBarItem 51 {{name "save"}{text "Save"}} {}}. Name and extra are filled in
// by one arg() call, so a percent sign in the name is not taken for a placeholder.
QString item(int id, QString const& name, QString const& extra = QString())
{
    return QStringLiteral("{ToolBarItem %1 {{name \"%2\"}%3} {}}").arg(id).arg(name, extra);
}

// A window with a form and an active dialog whose actions are "save" and
// "print" (ids base+3, base+4); `active` "0" leaves the window without an
// active dialog, whose actions then have other names.
QString window(int id, QString const& name, QString const& extra = QString(), QString const& active = "1")
{
    // Each arg() call fills the lowest placeholder still left, so the calls must stay in the order
    // of the numbers. For window(10, "w2") the result is Window 10, Form 11 named "f10", Dialog 12
    // and Actions 13 and 14. A window thus takes five ids in a row, and the ids of windows in one
    // program must lie at least five apart.
    return QStringLiteral("{Window %1 {{name \"%2\"}%3} {{Form %4 {{name \"f%1\"}} {}}"
                          "{Dialog %5 {{active \"%6\"}} {{Action %7 {{name \"%9\"}{active \"1\"}{acceleratorName \"F5\"}} {}}"
                          "{Action %8 {{name \"%10\"}{active \"1\"}} {}}}}}}")
        .arg(id)
        .arg(name, extra)
        .arg(id + 1)
        .arg(id + 2)
        .arg(active)
        .arg(id + 3)
        .arg(id + 4)
        .arg(active == QLatin1String("1") ? QStringLiteral("save") : QStringLiteral("other"),
             active == QLatin1String("1") ? QStringLiteral("print") : QStringLiteral("another"));
}

// A program with a global tool bar "nav" (id 50) holding the given items
// and the given windows.
struct ToolBarSession {
    // The order of the members matters: the view keeps company with the timers and the connection,
    // the parser with the connection and the view, and both receive their addresses on
    // construction. Members are built from top to bottom and destroyed in reverse, so the parser
    // goes first and the timers last.
    TimerManager timers;
    FakeConnection connection;
    View view{&connection, &timers};
    Parser parser{&connection, &view};
    // A constructor cannot return the result of its parse, so it is kept here for the tests to
    // check.
    bool ok = false;
    // Starts at 1 because the constructor's own message is number 0.
    int order = 1;

    ToolBarSession(QString const& items, QString const& windows, QStringList const& styles = {},
                   QString const& toolBarExtra = QString(), QString const& rootExtra = QString())
    {
        // The five texts are put in by a single arg() call, so placeholders inside the items or
        // windows stay untouched. The tool bar comes before the windows in the program, and
        // `rootExtra` adds attributes to the root, such as a uiMode or a type.
        ok = parser.parse(QStringLiteral("om 0 {{an 0 UserInterface 0 {{name \"app\"}{currentWindow \"1\"}%5} {%1"
                                         "{ToolBar 50 {{name \"nav\"}%2} {%3}}%4}}}\n")
                              .arg(styleList(styles), toolBarExtra, items, windows, rootExtra));
        // The widgets are compared after this update, not after the parse alone; orders() follows
        // the same two steps.
        view.updateGraphicalView();
    }
    // Sends one message that may hold several instructions, as in "{un 51 ...}{un 52 ...}". The
    // first call goes out as "om 1", the next as "om 2". The result tells whether the text was
    // parsed and says nothing about the widgets.
    bool orders(QString const& text)
    {
        bool const parsed = parser.parse(QStringLiteral("om %1 {%2}\n").arg(order++).arg(text));
        view.updateGraphicalView();
        return parsed;
    }
    Shared<Node> node(int id) const { return view.getNode(id); }
    // Knows only the global tool bar, id 50. A form's tool bar, such as 60, has to be looked up
    // and cast by the test.
    NToolBar* toolBarNode() const { return dynamic_cast<NToolBar*>(node(50).node()); }
    NToolBarItem* itemNode(int id) const { return dynamic_cast<NToolBarItem*>(node(id).node()); }
    // The node must exist, since it is dereferenced here; the result is null when its main widget
    // is not a WMainWindow.
    WMainWindow* mainWindow(int id) const { return qobject_cast<WMainWindow*>(node(id)->getMainWidget()); }
    // Takes the id of the owner, which is 0 for a container, whose root node owns the tool bar.
    WToolBar* toolBar(int windowId) const { return toolBarNode()->toolBarOf(node(windowId)); }
    // The item must exist, or a null pointer is dereferenced. The window may be gone: after {rn
    // 10} the expected answer for window 10 is null.
    WToolBarButton* button(int itemId, int windowId) const { return itemNode(itemId)->buttonOf(node(windowId)); }
    // Lists the button texts in the order of the tool bar's actions. Separators are skipped
    // because their widget is no WToolBarButton. The window must have a copy of the tool bar.
    QStringList texts(int windowId) const
    {
        QStringList list;
        for (QAction* action : toolBar(windowId)->actions()) {
            if (auto* b = qobject_cast<WToolBarButton*>(toolBar(windowId)->widgetForAction(action)))
                list << b->text();
        }
        return list;
    }
};

// A new QPixmap has undefined content, so it is filled. The solid red gives each pixel an alpha of
// 255, which lets a test tell the picture from a transparent margin.
QPixmap picture(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::red);
    return pixmap;
}

// Tool bars of a program: one per owner window, their buttons, texts,
// pictures and states, and the "Enable Text" switch of the owner whose menu
// opened.
class TestToolBars : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again for each data row, so what one row
    // stored cannot decide the outcome of the next.
    void init() { resetSettings(); }

    void aGlobalToolBarShowsInEveryWindowThatCarriesToolBars()
    {
        // Only w3 has the style "plain", whose toolBarPosition=none leaves it without a tool bar;
        // w1 and w2 each get a copy of their own.
        ToolBarSession session(item(51, QStringLiteral("save")),
                               window(1, QStringLiteral("w1")) + window(10, QStringLiteral("w2"))
                                   + window(20, QStringLiteral("w3"), QStringLiteral("{style \"plain\"}")),
                               {styleNode(QStringLiteral("Window.plain"), {QStringLiteral("toolBarPosition=none")})});
        QVERIFY(session.ok);
        WToolBar* first = session.toolBar(1);
        WToolBar* second = session.toolBar(10);
        QVERIFY(first && second && first != second);
        // The name is built from the window, the kind of owner and the tool bar's own name. It
        // also serves as the settings group in the tests below, so another scheme would no longer
        // find stored settings.
        QCOMPARE(first->objectName(), QStringLiteral("w1_Window_ToolBar_name_nav"));
        QCOMPARE(second->parentWidget(), session.mainWindow(10));
        QCOMPARE(session.mainWindow(1)->toolBarArea(first), Qt::TopToolBarArea);
        QVERIFY(!session.toolBar(20));
        QCOMPARE(session.button(51, 1)->objectName(), QStringLiteral("w1_ToolBarItem_save"));
        QCOMPARE(session.button(51, 10)->objectName(), QStringLiteral("w2_ToolBarItem_save"));

        // A window that goes takes only its own tool bar.
        QPointer<WToolBar> gone = second;
        // The event loop gets time to delete the widget, hence the QTRY_VERIFY that follows with a
        // guarded pointer.
        QVERIFY(session.orders(QStringLiteral("{rn 10}")));
        QTRY_VERIFY(!gone);
        QCOMPARE(session.toolBar(1), first);
        QCOMPARE(session.toolBarNode()->toolBars().size(), 1);
        QVERIFY(!session.button(51, 10));
    }

    void aFormsToolBarShowsOnlyInItsWindow()
    {
        ToolBarSession session(QString(), window(1, QStringLiteral("w1")) + window(10, QStringLiteral("w2")));
        // Node 2 is the form of w1, so the new tool bar belongs to that form and w2 gets no copy
        // of it.
        QVERIFY(session.orders(QStringLiteral("{an 2 ToolBar 60 {{tag \"main tools\"}} {%1}}")
                                   .arg(item(61, QStringLiteral("print")))));
        auto* formBar = dynamic_cast<NToolBar*>(session.node(60).node());
        QCOMPARE(formBar->toolBars().size(), 1);
        // This tool bar has a tag and no name: the object name then uses the tag, with the space
        // turned into an underscore, and the form's name in place of "Window".
        QCOMPARE(formBar->toolBarOf(session.node(1))->objectName(), QStringLiteral("w1_f1_ToolBar_tag_main_tools"));
        // The form's tool bar stands in front of the global one.
        QList<WToolBar*> const top = session.mainWindow(1)->toolBarsIn(Qt::TopToolBarArea);
        // The global tool bar counts although it holds no item: an empty one still takes its place
        // in the area.
        QCOMPARE(top.size(), 2);
        QCOMPARE(top.first(), formBar->toolBarOf(session.node(1)));
    }

    void dockingAndPositionFromTheWindowsStyles()
    {
        // The style is given for "Window" without a further name, so it applies to w1, which asks
        // for no style.
        ToolBarSession session(item(51, QStringLiteral("save")), window(1, QStringLiteral("w1")),
                               {styleNode(QStringLiteral("Window"), {QStringLiteral("toolBarPosition=left"),
                                                                 QStringLiteral("toolBarDocking=no")})});
        WToolBar* bar = session.toolBar(1);
        QCOMPARE(session.mainWindow(1)->toolBarArea(bar), Qt::LeftToolBarArea);
        QCOMPARE(bar->dockAreaName(), QStringLiteral("left"));
        QVERIFY(!bar->isMovable());
        QVERIFY(!bar->isFloatable());
    }

    void anItemAddedLaterGoesToTheEnd()
    {
        ToolBarSession session(item(51, QStringLiteral("save"), QStringLiteral("{text \"Save\"}"))
                                   + item(52, QStringLiteral("print"), QStringLiteral("{text \"Print\"}")),
                               window(1, QStringLiteral("w1")));
        // The parent in this instruction is node 50, and the new item is appended behind its
        // existing children.
        QVERIFY(session.orders(QStringLiteral("{an 50 ToolBarItem 53 {{name \"quit\"}{text \"Quit\"}} {}}")));
        QCOMPARE(session.texts(1), QStringList({"Save", "Print", "Quit"}));
    }

    void textsAreAllShownOrNone_data()
    {
        QTest::addColumn<QString>("secondText");
        QTest::addColumn<QStringList>("expected");
        // An item without text gets a single blank as soon as another item of the tool bar has a
        // text.
        QTest::newRow("one text") << "" << QStringList({"Save", " "});
        QTest::newRow("two texts") << "Print" << QStringList({"Save", "Print"});
    }
    void textsAreAllShownOrNone()
    {
        QFETCH(QString, secondText);
        QFETCH(QStringList, expected);
        ToolBarSession session(item(51, QStringLiteral("save"), QStringLiteral("{text \"Save\"}"))
                                   + item(52, QStringLiteral("print"), QStringLiteral("{text \"%1\"}").arg(secondText)),
                               window(1, QStringLiteral("w1")));
        QCOMPARE(session.texts(1), expected);
        // Both texts are cleared in one message. With no text left the filler blank has to go too,
        // so "Save" and " " become two empty strings.
        QVERIFY(session.orders(QStringLiteral("{un 51 {{text \"\"}}}{un 52 {{text \"\"}}}")));
        QCOMPARE(session.texts(1), QStringList({"", ""}));
    }

    void itemsWithoutPictureShowATransparentSquare_data()
    {
        QTest::addColumn<QString>("scale");
        QTest::addColumn<int>("edge");
        QTest::newRow("default") << "" << 16;
        QTest::newRow("24px") << "24px" << 24;
    }
    void itemsWithoutPictureShowATransparentSquare()
    {
        QFETCH(QString, scale);
        QFETCH(int, edge);
        QStringList styles;
        // An empty scale adds no style, so the "default" row measures the built-in edge of 16.
        if (!scale.isEmpty())
            styles << styleNode(QStringLiteral("ToolBarItem"), {QStringLiteral("scaleIcon=") + scale});
        ToolBarSession session(item(51, QStringLiteral("save")), window(1, QStringLiteral("w1")), styles);
        // QIcon never enlarges a pixmap, so asking for more than needed, 64 x 64, returns the
        // picture in its real size.
        QImage const shown = session.button(51, 1)->icon().pixmap(64, 64).toImage();
        QCOMPARE(shown.size(), QSize(edge, edge));
        QCOMPARE(qAlpha(shown.pixel(edge / 2, edge / 2)), 0);
    }

    void picturesScaleIntoTheIconSquareUnlessScalingIsOff_data()
    {
        QTest::addColumn<QString>("scale");
        QTest::addColumn<QSize>("size");
        QTest::newRow("default") << "" << QSize(16, 16);
        QTest::newRow("no") << "no" << QSize(48, 32);
    }
    void picturesScaleIntoTheIconSquareUnlessScalingIsOff()
    {
        QFETCH(QString, scale);
        QFETCH(QSize, size);
        QStringList styles;
        // Here the style sits on the tool bar and not on the item as in the test before, and must
        // still reach the buttons.
        if (!scale.isEmpty())
            styles << styleNode(QStringLiteral("ToolBar"), {QStringLiteral("scaleIcon=") + scale});
        ToolBarSession session(item(51, QStringLiteral("save")) + item(52, QStringLiteral("print")),
                               window(1, QStringLiteral("w1")) + window(10, QStringLiteral("w2")), styles);
        // The picture is set once, on the item, after both windows exist; the loop below checks
        // that it arrived at the button of each window. The image name is expected without the
        // leading "file:".
        session.itemNode(51)->setPixmap(picture(48, 32), QStringLiteral("file:save.png"), false, Node::FinalPixmap);
        for (int owner : {1, 10}) {
            WToolBarButton* button = session.button(51, owner);
            QCOMPARE(button->iconSize(), size);
            QCOMPARE(button->imageName(), QStringLiteral("save.png"));
            QCOMPARE(session.toolBar(owner)->iconSize(), size);
        }
        // In the "default" row 48 x 32 shrinks to a width of 16 and a height of about 11, so the
        // top pixel of the middle column, (8, 0), lies outside the picture. With scaling off the
        // pixel at (24, 0) is red and opaque.
        QImage const shown = session.button(51, 1)->icon().pixmap(size).toImage();
        QCOMPARE(shown.size(), size);
        // Scaled down, the 48 x 32 picture leaves transparent bands above
        // and below within its square.
        QCOMPARE(qAlpha(shown.pixel(size.width() / 2, 0)), scale.isEmpty() ? 0 : 255);
    }

    void anSvgPictureIsDrawnAtTheIconSize()
    {
        ToolBarSession session(item(51, QStringLiteral("save")), window(1, QStringLiteral("w1")),
                               {styleNode(QStringLiteral("ToolBarItem"), {QStringLiteral("scaleIcon=32px")})});
        // The drawing is only 10 x 10 by itself. As QIcon does not enlarge, a picture rendered at
        // that size would have no pixel at (16, 16); the blue there shows it was drawn at 32 x 32.
        QByteArray const svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                               "<rect width=\"10\" height=\"10\" fill=\"blue\"/></svg>";
        session.itemNode(51)->setSVG(svg, QStringLiteral("disk.svg"), false, Node::FinalPixmap);
        QCOMPARE(session.button(51, 1)->iconSize(), QSize(32, 32));
        QImage const shown = session.button(51, 1)->icon().pixmap(32, 32).toImage();
        QCOMPARE(QColor(shown.pixel(16, 16)), QColor(Qt::blue));
    }

    void itemsAreEnabledOnlyWhileTheirWindowTakesInput()
    {
        // Three cases meet here: "save" is the name of an action in the active dialog of w1,
        // "nothing" matches no action, and w2 has no active dialog. The dialog of w1 is node 3,
        // its window's id plus 2.
        ToolBarSession session(item(51, QStringLiteral("save")) + item(52, QStringLiteral("interrupt"))
                                   + item(53, QStringLiteral("nothing")),
                               window(1, QStringLiteral("w1")) + window(10, QStringLiteral("w2"), QString(), "0"));
        QVERIFY(session.button(51, 1)->isEnabled());
        QVERIFY(!session.button(51, 10)->isEnabled());
        QVERIFY(!session.button(53, 1)->isEnabled());
        // "interrupt" follows only its action.
        session.itemNode(52)->updateAttribute(NAttr::_Active, QStringLiteral("1"));
        // Enabled although w2 takes no input, where "save" is disabled.
        QVERIFY(session.button(52, 10)->isEnabled());
        // The dialog of w1 ends: its window takes no input any more.
        QVERIFY(session.orders(QStringLiteral("{un 3 {{active \"0\"}}}")));
        QVERIFY(!session.button(51, 1)->isEnabled());
    }

    void checkedStateAndHiding()
    {
        // The separator stands between the two items, so it is action 1 of the tool bar in the
        // checks below.
        ToolBarSession session(item(51, QStringLiteral("save")) + QStringLiteral("{ToolBarSeparator 55 {} {}}")
                                   + item(52, QStringLiteral("print")),
                               window(1, QStringLiteral("w1")));
        NToolBarItem* save = session.itemNode(51);
        WToolBarButton* button = session.button(51, 1);
        save->updateAttribute(NAttr::_Checked, QStringLiteral("1"));
        QVERIFY(button->isCheckable() && button->isChecked());
        // An explicit "0" for _Active takes the check mark away even while _Checked is still "1".
        save->updateAttribute(NAttr::_Active, QStringLiteral("0"));
        QVERIFY(!button->isCheckable());
        save->updateAttribute(NAttr::_Checked, QStringLiteral("0"));
        QVERIFY(!button->isChecked());

        QVERIFY(session.orders(QStringLiteral("{un 51 {{hidden \"1\"}}}{un 55 {{hidden \"1\"}}}")));
        // In a QToolBar the visibility of a button is governed by its action, so the action is
        // asked and not the button.
        QVERIFY(!save->widgetActionOf(session.node(1))->isVisible());
        // A copy of the list; its actions stay valid through the next message, which only changes
        // their visibility.
        QList<QAction*> const actions = session.toolBar(1)->actions();
        QVERIFY(actions.at(1)->isSeparator());
        QVERIFY(!actions.at(1)->isVisible());
        // The separator is shown again by the value "2", so it is not enough to treat any value
        // other than "0" as hidden.
        QVERIFY(session.orders(QStringLiteral("{un 51 {{hidden \"0\"}}}{un 55 {{hidden \"2\"}}}")));
        QVERIFY(save->widgetActionOf(session.node(1))->isVisible());
        QVERIFY(actions.at(1)->isVisible());
        // Removing an item takes its button out of every tool bar.
        QPointer<WToolBarButton> gone = session.button(52, 1);
        QVERIFY(session.orders(QStringLiteral("{rn 52}")));
        // Checked without waiting: the button has to be deleted by the time orders() returns,
        // unlike the tool bar of a removed window, which may go later.
        QVERIFY(!gone);
    }

    void theToolTipNamesTheAcceleratorWhenTheStyleAsks_data()
    {
        QTest::addColumn<QString>("showAccelerator");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("tip");
        QTest::newRow("comment and key") << "yes" << "Save the file" << "Save the file (F5)";
        // Without a comment the key stands alone, with no blank in front of the bracket.
        QTest::newRow("key alone") << "yes" << "" << "(F5)";
        QTest::newRow("without the style") << "" << "Save the file" << "Save the file";
    }
    void theToolTipNamesTheAcceleratorWhenTheStyleAsks()
    {
        QFETCH(QString, showAccelerator);
        QFETCH(QString, comment);
        QFETCH(QString, tip);
        QStringList styles;
        if (!showAccelerator.isEmpty())
            styles << styleNode(QStringLiteral("ToolBarItem"), {QStringLiteral("showAcceleratorInToolTip=yes")});
        // The item has no key of its own. F5 belongs to the action "save" in the window's dialog
        // and is found through the equal name.
        ToolBarSession session(item(51, QStringLiteral("save"), QStringLiteral("{comment \"%1\"}").arg(comment)),
                               window(1, QStringLiteral("w1")), styles);
        // The same comment is set once more on the finished button; the tip must still name the
        // key just once.
        session.itemNode(51)->updateAttribute(NAttr::Comment, comment);
        QCOMPARE(session.button(51, 1)->toolTip(), tip);
    }

    // ---- Texts on and off ----------------------------------------------------------

    void enableTextActsOnTheWindowWhoseMenuOpened()
    {
        // Both windows start with texts under the icons, so a switch that reached the wrong window
        // would show.
        ToolBarSession session(item(51, QStringLiteral("save"), QStringLiteral("{text \"Save\"}")),
                               window(1, QStringLiteral("w1")) + window(10, QStringLiteral("w2")));
        NToolBar* bar = session.toolBarNode();
        QCOMPARE(session.button(51, 1)->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);

        // The menu is raised from the keyboard over w2's tool bar; the
        // current window (w1, the first of the list) is the context.
        QString entry;
        // Queued before the menu opens, because `entry` is compared as soon as sendEvent()
        // returns: the function has to run in the event loop of the open menu.
        QTimer::singleShot(0, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                QAction* last = menu->actions().last();
                // The state is read before trigger(), which toggles a checkable action; read
                // afterwards it would say "off".
                entry = last->text() + (last->isChecked() ? QStringLiteral(" on") : QStringLiteral(" off"));
                last->trigger();
                // Triggering an action from code does not close its menu, so it is closed here to
                // let the waiting event handler return.
                menu->close();
            }
        });
        session.mainWindow(10)->show();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0));
        QVERIFY(QApplication::sendEvent(session.toolBar(10), &event));
        QCOMPARE(entry, QStringLiteral("Enable Text on"));
        QCOMPARE(bar->contextWindow().node(), session.view.getCurrentWindowNode().node());
        Shared<Node> const context = bar->contextWindow();
        // The two ids follow from the context the tool bar chose, so the checks below compare the
        // switched window with the untouched one whichever of them it is.
        int const other = context == session.node(1) ? 10 : 1;
        int const own = context == session.node(1) ? 1 : 10;
        QCOMPARE(session.button(51, own)->toolButtonStyle(), Qt::ToolButtonIconOnly);
        QVERIFY(!session.toolBar(own)->isTextShown());
        QCOMPARE(session.button(51, other)->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        // A window opened afterwards starts without texts.
        QVERIFY(session.orders(QStringLiteral("{an 0 Window 30 {{name \"w4\"}} {}}")));
        QCOMPARE(session.button(51, 30)->toolButtonStyle(), Qt::ToolButtonIconOnly);
    }

    void buttonTextHiddenStartsIconOnlyButCanBeSwitched()
    {
        ToolBarSession session(item(51, QStringLiteral("save"), QStringLiteral("{text \"Save\"}")),
                               window(1, QStringLiteral("w1")), {}, QStringLiteral("{buttonTextHidden \"1\"}"));
        NToolBar* bar = session.toolBarNode();
        QCOMPARE(session.button(51, 1)->toolButtonStyle(), Qt::ToolButtonIconOnly);
        // No menu opens in this test, so the window that the switch acts on has to be chosen by
        // hand first.
        bar->chooseContextWindow();
        bar->switchEnableText();
        QCOMPARE(session.button(51, 1)->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        // The runtime's buttonTextHidden 1 shows texts, 0 icons only.
        QVERIFY(session.orders(QStringLiteral("{un 50 {{buttonTextHidden \"0\"}}}")));
        QCOMPARE(session.button(51, 1)->toolButtonStyle(), Qt::ToolButtonIconOnly);
    }

    void theTextPositionFollowsTheStyles_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<int>("buttonStyle");
        // The column holds an int, so the enum values are cast and need no registration as a meta
        // type. This row also shows that the word is accepted in capitals.
        QTest::newRow("beside") << "TEXTBESIDEICON" << int(Qt::ToolButtonTextBesideIcon);
        QTest::newRow("system") << "textFollowSystem" << int(Qt::ToolButtonFollowStyle);
        // An unknown word falls back to the text under the icon, the same result as without a
        // style.
        QTest::newRow("other") << "below" << int(Qt::ToolButtonTextUnderIcon);
    }
    void theTextPositionFollowsTheStyles()
    {
        QFETCH(QString, position);
        QFETCH(int, buttonStyle);
        ToolBarSession session(item(51, QStringLiteral("save")), window(1, QStringLiteral("w1")),
                               {styleNode(QStringLiteral("ToolBar"), {QStringLiteral("toolBarTextPosition=") + position})});
        QCOMPARE(int(session.button(51, 1)->toolButtonStyle()), buttonStyle);
    }

    // Settings written by earlier versions keep the area under "vuzDockArea":
    // it is read while the current key is missing.
    void theOldDockAreaKeyIsReadOnce()
    {
        SettingsManager* settings = SettingsManager::getInstance();
        QString const key = QStringLiteral("Application/app/Windows/old/toolBars/bar");
        // The key passed to storedDockArea() has no slash at its end; the names of the values are
        // added to it.
        settings->setValue(key + QStringLiteral("/vuzDockArea"), QStringLiteral("left"));
        QCOMPARE(WMainWindow::storedDockArea(key), QStringLiteral("left"));
        settings->setValue(key + QStringLiteral("/ktbDockArea"), QStringLiteral("top"));
        // The old key still holds "left" at this point, so "top" proves that the current key goes
        // first.
        QCOMPARE(WMainWindow::storedDockArea(key), QStringLiteral("top"));
    }

    void theTextSettingIsSavedPerToolBarAndComesBack()
    {
        // The path is made of the root's name "app", the window's name "w1" and the tool bar's
        // object name. The second session must use the same three names to find the values again.
        QString const prefix = QStringLiteral("Application/app/Windows/w1/toolBars/w1_Window_ToolBar_name_nav/");
        {
            ToolBarSession session(item(51, QStringLiteral("save")), window(1, QStringLiteral("w1")));
            QTRY_VERIFY(session.mainWindow(1)->isVisible());
            session.toolBarNode()->enableText(session.toolBar(1), false);
            // Removing the window ends the first run in an orderly way; the settings are read only
            // after this and after the whole session is gone.
            QVERIFY(session.orders(QStringLiteral("{rn 1}")));
        }
        SettingsManager* settings = SettingsManager::getInstance();
        QCOMPARE(settings->getValue(prefix + QStringLiteral("usesTextLabel")).toString(), QStringLiteral("0"));
        QCOMPARE(settings->getValue(prefix + QStringLiteral("ktbDockArea")).toString(), QStringLiteral("top"));
        QVERIFY(!settings->getValue(prefix + QStringLiteral("vuzDockArea")).isValid());
        ToolBarSession again(item(51, QStringLiteral("save")), window(1, QStringLiteral("w1")));
        // Nothing in this program turns texts off, and a fresh tool bar shows them, so the result
        // can only come from the stored "0".
        QVERIFY(!again.toolBar(1)->isTextShown());
        QCOMPARE(again.button(51, 1)->toolButtonStyle(), Qt::ToolButtonIconOnly);
    }

    // The stored layout places the tool bars but never hides one: a tool
    // bar the user closed is back with the next run.
    void aToolBarTheUserClosedComesBackWithTheStoredLayout()
    {
        {
            ToolBarSession session(item(51, QStringLiteral("save")), window(1, QStringLiteral("w1")));
            QTRY_VERIFY(session.mainWindow(1)->isVisible());
            // Stands for the user closing the tool bar; the layout stored when the window goes
            // then has it hidden.
            session.toolBar(1)->hide();
            QVERIFY(session.orders(QStringLiteral("{rn 1}")));
        }
        ToolBarSession again(item(51, QStringLiteral("save")), window(1, QStringLiteral("w1")));
        // Makes sure that a stored layout was really applied. Without this check a visible tool
        // bar would prove nothing.
        QVERIFY(again.mainWindow(1)->testFlag(WMainWindow::StateRestored));
        QTRY_VERIFY(again.mainWindow(1)->isVisible());
        QVERIFY(again.toolBar(1)->isVisible());
    }

    // A traditional program shows a form's tool bar only while the form's
    // window is the current one: a window drawn on its own (no Screen in its
    // form) and not current keeps that tool bar hidden, although the stored
    // layout, saved while it was current, shows it; the program's own tool
    // bar shows.
    void aToolBarTheProgramHidStaysHiddenUnderTheStoredLayout()
    {
        QString const prefix = QStringLiteral("Application/app/Windows/w20/");
        QString const name = QStringLiteral("w20_f20_ToolBar_name_tools");
        {
            // The layout of a run where the window was current: its tool
            // bars, the form's and the program's "nav", both shown.
            QMainWindow stored;
            SettingsManager* settings = SettingsManager::getInstance();
            // QMainWindow matches stored tool bars by object name, so these plain ones must carry
            // exactly the names the session will give its own.
            for (QString const& bar : {name, QStringLiteral("w20_Window_ToolBar_name_nav")}) {
                auto* toolBar = new QToolBar(&stored);
                toolBar->setObjectName(bar);
                stored.addToolBar(Qt::TopToolBarArea, toolBar);
                settings->setValue(prefix + QStringLiteral("toolBars/") + bar + QStringLiteral("/ktbDockArea"),
                                   QStringLiteral("top"));
            }
            stored.show();
            // The 0 is the version of the state; restoring refuses a state saved under another
            // version.
            settings->setValue(prefix + QStringLiteral("windowSettings"), stored.saveState(0));
        }
        QString const screen = QStringLiteral("{Window 1 {{name \"w1\"}} {{Form 2 {{name \"f1\"}} {{Screen 3 {} {}}}}}}");
        QString const own = QStringLiteral("{Window 20 {{name \"w20\"}} {{Form 21 {{name \"f20\"}} {"
                                           "{ToolBar 60 {{name \"tools\"}} {%1}}}}}}")
                                .arg(item(61, QStringLiteral("print")));
        // Window 20 comes first in the list, but the session names window 1 as the current one,
        // which leaves w20 drawn on its own and not current.
        ToolBarSession session(QString(), own + screen, {}, QString(), QStringLiteral("{uiMode \"traditional\"}"));
        QVERIFY(session.ok);
        WMainWindow* main = session.mainWindow(20);
        QVERIFY(main);
        auto* tools = dynamic_cast<NToolBar*>(session.node(60).node());
        QVERIFY(tools && tools->toolBarOf(session.node(20)));
        QVERIFY(main->testFlag(WMainWindow::StateRestored));
        QCOMPARE(tools->toolBarOf(session.node(20))->objectName(), name);
        // isVisibleTo() ignores whether the main window itself is on screen, and so tells a tool
        // bar hidden on its own account from one whose window is not shown yet.
        QVERIFY(!tools->toolBarOf(session.node(20))->isVisibleTo(main));
        QVERIFY(session.toolBar(20)->isVisibleTo(main));
    }

    // Loading the settings again restores no layout but applies the text
    // settings once more.
    void aSecondLoadAppliesTheTextSettingsAgain()
    {
        QString const prefix = QStringLiteral("Application/app/Windows/w1/");
        {
            ToolBarSession session(item(51, QStringLiteral("save")), window(1, QStringLiteral("w1")));
            QTRY_VERIFY(session.mainWindow(1)->isVisible());
            QVERIFY(session.orders(QStringLiteral("{rn 1}")));
        }
        ToolBarSession again(item(51, QStringLiteral("save")), window(1, QStringLiteral("w1")));
        WMainWindow* main = again.mainWindow(1);
        QVERIFY(main->testFlag(WMainWindow::StateRestored));
        QVERIFY(again.toolBar(1)->isTextShown());
        // Changed in the store alone: the tool bar keeps its texts until the settings are loaded
        // again.
        SettingsManager::getInstance()->setValue(prefix + QStringLiteral("toolBars/w1_Window_ToolBar_name_nav/usesTextLabel"),
                                                 QStringLiteral("0"));
        main->loadWindowSettings(prefix);
        QVERIFY(!again.toolBar(1)->isTextShown());
        QCOMPARE(again.button(51, 1)->toolButtonStyle(), Qt::ToolButtonIconOnly);
    }

    // A tool bar made before its window loaded its settings (a container's
    // global tool bar) reads its text setting at the top of the store; the
    // window's own setting, when there is one, then replaces it.
    void aToolBarBeforeAnySettingsPrefixReadsAtTheTop_data()
    {
        QTest::addColumn<QString>("windowValue");
        QTest::addColumn<bool>("textShown");
        // An empty window value writes no key of its own, so only the "0" at the top of the store
        // counts; in the other row "1" replaces it.
        QTest::newRow("top only") << "" << false;
        QTest::newRow("the window's own wins") << "1" << true;
    }
    void aToolBarBeforeAnySettingsPrefixReadsAtTheTop()
    {
        QFETCH(QString, windowValue);
        SettingsManager* settings = SettingsManager::getInstance();
        QString const key = QStringLiteral("toolBars/USERINTERFACE_App_ToolBar_name_nav/usesTextLabel");
        settings->setValue(key, QStringLiteral("0"));
        if (!windowValue.isEmpty())
            settings->setValue(QStringLiteral("Application/app/MDIContainer/app/") + key, windowValue);
        // The program has no window. The container's text "App" goes into the tool bar's object
        // name, while its name "app" goes into the settings prefix.
        ToolBarSession session(item(51, QStringLiteral("save")), QString(), {}, QString(),
                               QStringLiteral("{type \"container\"}{text \"App\"}"));
        QVERIFY(session.ok);
        WToolBar* bar = session.toolBar(0);
        QVERIFY(bar);
        QCOMPARE(bar->objectName(), QStringLiteral("USERINTERFACE_App_ToolBar_name_nav"));
        QCOMPARE(session.mainWindow(0)->settingsPrefix(), QStringLiteral("Application/app/MDIContainer/app/"));
        QTEST(bar->isTextShown(), "textShown");
    }

    void aToolBarNeverWidensItsWindow()
    {
        QString items;
        for (int i = 0; i < 30; ++i)
            items += item(100 + i, QStringLiteral("item%1").arg(i), QStringLiteral("{text \"A long text %1\"}").arg(i));
        ToolBarSession session(items, window(1, QStringLiteral("w1")));
        // The qualified call passes over any sizeHint() of WToolBar and gets the width that the
        // thirty buttons ask for. Only because this exceeds 1000 does the smaller hint of the main
        // window mean something.
        QVERIFY(session.toolBar(1)->QWidget::sizeHint().width() > 1000);
        QVERIFY(session.mainWindow(1)->sizeHint().width() < 1000);
    }
};

ZEL_TEST(TestToolBars);

} // namespace toolbars

#include "tst_toolbars.moc"
