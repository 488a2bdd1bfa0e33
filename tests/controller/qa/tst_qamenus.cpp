/*
 * Checks what the "qa" commands report about start menus, top menus, popup menus, folders and
 * visibility in an MDI area, and how one command renames the widgets of the action panels. A test
 * sends a program as text orders, usually waits through widgetOf() until it is visible, and
 * compares the reply of a call. The ids in the calls are the node numbers in the program texts, so
 * the two have to change together. Start menu, top menu and folder queries mostly answer with a
 * text and a found mark, and found 1 with an empty text is a different result from found 0.
 */
#include "controller/qa/qa.h"
#include "tests/common/testrunner.h"
#include "tests/support/callingruntime.h"
#include "tests/view/settingsfixture.h"
#include "view/actions/actionframe.h"
#include "view/actions/wactionframe.h"
#include "view/widget/wtabwidget.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindow.h"
#include "view/windows/wworkspace.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>

namespace qamenus {

using R = CallingRuntime;

// An initialiser at namespace scope runs at program start, so redirectSettings() has been called
// before a test function creates a runtime.
bool const s_settingsRedirected = redirectSettings();

// The answer of the text and found commands: the text first, as the
// runtime receives them.
QString found(QString const& text, int isFound)
{
    return R::values(0, {R::string(0, text), R::integer(1, isFound)});
}

// One start menu shown in three windows, one per form, and a window that
// does not show it; a top menu that every window shows.
QByteArray const StartMenuProgram =
    "{an 0 StyleList 2 {} {"
    "{Style 90 {{name \"Window.menuwin\"}} {{StyleAttribute 91 {{name \"startMenuPosition\"}{value \"menu\"}} {}}}}"
    "{Style 92 {{name \"Window.treewin\"}} {{StyleAttribute 93 {{name \"startMenuPosition\"}{value \"tree\"}} {}}}}"
    "{Style 94 {{name \"Window.popwin\"}} {{StyleAttribute 95 {{name \"startMenuPosition\"}{value \"poptree\"}} {}}}}"
    "{Style 96 {{name \"Window.nonewin\"}} {{StyleAttribute 97 {{name \"startMenuPosition\"}{value \"none\"}} {}}}}"
    "}}"
    "{an 0 StartMenu 3 {{text \"Programs\"}} {"
    "{StartMenuGroup 4 {{text \"File\"}} {"
    "{StartMenuCommand 5 {{name \"open\"}{text \"Open\"}} {}}"
    "{StartMenuCommand 6 {{name \"gone\"}{text \"Gone\"}{hidden \"1\"}} {}}"
    "}}}}"
    "{an 0 Window 20 {{name \"m\"}{style \"menuwin\"}} {}}"
    "{an 0 Window 30 {{name \"t\"}{style \"treewin\"}} {}}"
    "{an 0 Window 40 {{name \"p\"}{style \"popwin\"}} {}}"
    "{an 0 Window 60 {{name \"n\"}{style \"nonewin\"}} {}}"
    "{an 0 TopMenu 50 {} {{TopMenuGroup 51 {{name \"file\"}{text \"File\"}} {"
    "{TopMenuCommand 52 {{name \"open\"}{text \"Open\"}} {}}}}}}";

// A window with a folder of three pages, the second hidden, and an empty
// folder.
QByteArray const FolderProgram =
    "{an 0 Window 10{{name \"w\"}}{{Form 11{{name \"f\"}}{{VBox 12{}{"
    "{Folder 13{{name \"fo\"}}{"
    "{Page 14{{name \"p1\"}{text \"First\"}}{}}"
    "{Page 15{{name \"p2\"}{text \"Second\"}{hidden \"1\"}}{}}"
    "{Page 16{{name \"p3\"}{text \"Third\"}}{}}}}"
    "{Folder 17{{name \"empty\"}}{}}"
    "}}}}}}"
    "{un 0{{currentWindow \"10\"}}}";

// A window whose own top menu has a group with an entry, an entry no
// action enables and a sub-menu; its dialog enables "open".
QByteArray const PopupProgram =
    "{an 0 Window 10{{name \"w\"}}{"
    "{TopMenu 20 {} {{TopMenuGroup 21 {{name \"file\"}{text \"File\"}} {"
    "{TopMenuCommand 22 {{name \"open\"}{text \"Open\"}} {}}"
    "{TopMenuCommand 23 {{name \"options\"}{text \"Options\"}} {}}"
    "{TopMenuGroup 24 {{name \"recent\"}{text \"Recent\"}} {{TopMenuCommand 25 {{name \"reopen\"}{text \"Again\"}} {}}}}"
    "}}}}"
    "{Form 11{{name \"f\"}}{{Grid 12{}{{FormField 30{{name \"c.a\"}{colName \"a\"}{value \"x\"}{tabIndex \"1\"}}"
    "{{Edit 31{{width \"8\"}{posY \"0\"}}{}}}}}}}}"
    "{Dialog 40 {{active \"1\"}} {{Action 41 {{name \"open\"}{active \"1\"}} {}}}}}}"
    "{un 0{{currentWindow \"10\"}}}";

// The file group's menu of PopupProgram.
QString const Menu = QStringLiteral("w_TopMenuGroup_name_file_Menu");

// Returns null for an unknown id and for a node that has no widget yet. The tests therefore poll
// it for null first and for visibility second.
QWidget* widgetOf(R const& runtime, int id)
{
    Shared<Node> const node = runtime.view()->getNode(id);
    return node ? node->getMainWidget() : nullptr;
}

class TestQAMenus : public QObject {
    Q_OBJECT
private slots:
    // What each window shows of the one start menu and of the top menu.
    void startAndTopMenus_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("window");
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QString>("expected");

        QString const startMenu = QStringLiteral("getStartMenuInfo");
        QString const topMenu = QStringLiteral("getTopMenuInfo");
        // A window's style name picks the style: window 20 has "menuwin", so the startMenuPosition
        // of "Window.menuwin", which is "menu", applies. In the same way 30 gets "tree", 40
        // "poptree" and 60 "none".
        QTest::newRow("style menu") << startMenu << 20 << QStringList{"getStyle"} << found("menu", 1);
        QTest::newRow("style tree") << startMenu << 30 << QStringList{"getStyle"} << found("tree", 1);
        QTest::newRow("style poptree") << startMenu << 40 << QStringList{"getStyle"} << found("poptree", 1);
        QTest::newRow("title of the tree") << startMenu << 30 << QStringList{"getTitle"} << found("Programs", 1);
        // A pull-down menu shows no title, so the text is empty, but the menu is there and the
        // found mark stays 1.
        QTest::newRow("title of a pull-down") << startMenu << 20 << QStringList{"getTitle"} << found("", 1);
        // Position "none" also counts as found, with an empty style. startMenuNotShown() has the
        // cases that give 0.
        QTest::newRow("style where it is not shown") << startMenu << 60 << QStringList{"getStyle"} << found("", 1);
        // The program's text is plain "Open". The menu shows it with a shortcut mark, as "&Open",
        // and the tree without one, so the same node gives two answers.
        QTest::newRow("command text in the menu")
            << startMenu << 20 << QStringList{"getItemAttribute", "5", "text"} << found("&Open", 1);
        QTest::newRow("command text in the tree")
            << startMenu << 30 << QStringList{"getItemAttribute", "5", "text"} << found("Open", 1);
        // Command 6 is hidden in the program, yet it is still found and can be asked about.
        QTest::newRow("hidden command") << startMenu << 30 << QStringList{"getItemAttribute", "6", "hidden"}
                                        << found("1", 1);
        QTest::newRow("shown command") << startMenu << 20 << QStringList{"getItemAttribute", "5", "hidden"}
                                       << found("0", 1);
        QTest::newRow("group text") << startMenu << 20 << QStringList{"getItemAttribute", "4", "text"}
                                    << found("&File", 1);
        // Node 52 exists but belongs to the top menu, so it is treated like the unknown id 999
        // below. The top menu command refuses node 5 in the same way.
        QTest::newRow("a top menu entry is no start menu entry")
            << startMenu << 20 << QStringList{"getItemAttribute", "52", "text"} << found("", 0);
        QTest::newRow("no node of that id") << startMenu << 20 << QStringList{"getItemAttribute", "999", "text"}
                                            << found("", 0);
        // This query needs both a node id and an attribute name. A missing parameter gives -3,
        // whereas an unknown kind of query gives found 0.
        QTest::newRow("item attribute without its name")
            << startMenu << 20 << QStringList{"getItemAttribute", "5"} << R::status(-3);
        QTest::newRow("start menu kinds are exact") << startMenu << 20 << QStringList{"getstyle"} << found("", 0);
        QTest::newRow("start menu without parameter") << startMenu << 20 << QStringList() << R::status(-3);

        QTest::newRow("top command text") << topMenu << 20 << QStringList{"getItemAttribute", "52", "text"}
                                          << found("&Open", 1);
        // No action in StartMenuProgram enables "open", so the entry is visible but not active.
        QTest::newRow("top command active") << topMenu << 30 << QStringList{"getItemAttribute", "52", "active"}
                                            << found("0", 1);
        QTest::newRow("top command hidden") << topMenu << 30 << QStringList{"getItemAttribute", "52", "hidden"}
                                            << found("0", 1);
        // An attribute the command does not handle is answered with a marker text and found 1,
        // because the entry itself was found.
        QTest::newRow("top attribute not tested")
            << topMenu << 20 << QStringList{"getItemAttribute", "52", "icon"} << found("__QA__ATTRIBUTE_NOT_TESTED__", 1);
        QTest::newRow("top group text") << topMenu << 40 << QStringList{"getItemAttribute", "51", "text"}
                                        << found("&File", 1);
        QTest::newRow("a start menu entry is no top menu entry")
            << topMenu << 20 << QStringList{"getItemAttribute", "5", "text"} << found("", 0);
        QTest::newRow("top menu knows no style") << topMenu << 20 << QStringList{"getStyle"} << found("", 0);
        QTest::newRow("top item attribute without its name")
            << topMenu << 20 << QStringList{"getItemAttribute", "52"} << R::status(-3);
        QTest::newRow("top menu without parameter") << topMenu << 20 << QStringList() << R::status(-3);
    }
    void startAndTopMenus()
    {
        QFETCH(QString, command);
        QFETCH(int, window);
        QFETCH(QStringList, params);
        QFETCH(QString, expected);
        R runtime;
        // The row's window number goes into the last order, so one program serves all rows: 30
        // makes the tree window the current one.
        runtime.order(StartMenuProgram + "{un 0{{currentWindow \"" + QByteArray::number(window) + "\"}}}");
        QTRY_VERIFY(widgetOf(runtime, window) && widgetOf(runtime, window)->isVisible());
        QCOMPARE(runtime.call("qa", command, params), expected);
    }

    // An entry of a window's own top menu is not found in another window.
    void topMenuOfAnotherWindow()
    {
        R runtime;
        runtime.order("{an 0 Window 10 {{name \"a\"}} {{TopMenu 20 {} {{TopMenuGroup 21 {{name \"g\"}{text \"G\"}} {"
                      "{TopMenuCommand 22 {{name \"c\"}{text \"C\"}} {}}}}}}}}"
                      "{an 0 Window 30 {{name \"b\"}} {}}"
                      "{un 0{{currentWindow \"30\"}}}");
        QTRY_VERIFY(widgetOf(runtime, 30) && widgetOf(runtime, 30)->isVisible());
        // Node 22 exists, but in the top menu of window 10, while window 30 is current. The reply
        // is a marker text with found 1, not the found 0 of an unknown id. Commands and groups
        // have different markers.
        QCOMPARE(runtime.call("qa", "getTopMenuInfo", {"getItemAttribute", "22", "text"}),
                 found("__QA__TOPMENUCOMMAND_NOT_FOUND__", 1));
        QCOMPARE(runtime.call("qa", "getTopMenuInfo", {"getItemAttribute", "21", "text"}),
                 found("__QA__TOPMENUGROUP_NOT_FOUND__", 1));
        // Follows the calls before the next order makes window 10 current; then the same query
        // finds the entry.
        runtime.order(QByteArray());
        runtime.order("{un 0{{currentWindow \"10\"}}}");
        QCOMPARE(runtime.call("qa", "getTopMenuInfo", {"getItemAttribute", "22", "text"}), found("&C", 1));
    }

    // Without a start menu, or without a window to show it, nothing is
    // found.
    void startMenuNotShown()
    {
        R runtime;
        // There is no start menu at all here. Below there is one, but no window to show it, and
        // both cases give found 0.
        QCOMPARE(runtime.call("qa", "getStartMenuInfo", {"getStyle"}), found("", 0));
        runtime.order(QByteArray());
        runtime.order("{an 0 StartMenu 3 {{text \"Programs\"}} {}}");
        QCOMPARE(runtime.call("qa", "getStartMenuInfo", {"getTitle"}), found("", 0));
    }

    void folders_data()
    {
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QString>("expected");
        QTest::newRow("page title") << QStringList{"getTitle", "16"} << found("Third", 1);
        QTest::newRow("title of a folder") << QStringList{"getTitle", "13"} << found("", 0);
        // Indexes count tabs, not pages. The second page is hidden and has no tab, so index 1 is
        // "Third" and index 2 is already past the end.
        QTest::newRow("title by index") << QStringList{"getTitleByIndex", "13", "1"} << found("Third", 1);
        QTest::newRow("index of the last page") << QStringList{"getTitleByIndex", "13", "2"} << found("", 0);
        // The two ends differ: -1 gives an empty text with found 1, while an index past the last
        // tab gives found 0.
        QTest::newRow("index -1") << QStringList{"getTitleByIndex", "13", "-1"} << found("", 1);
        // Text that is not a number counts as 0, so the first tab answers.
        QTest::newRow("index not a number") << QStringList{"getTitleByIndex", "13", "x"} << found("First", 1);
        QTest::newRow("title by index of a page") << QStringList{"getTitleByIndex", "14", "0"} << found("", 0);
        QTest::newRow("title by index without index") << QStringList{"getTitleByIndex", "13"} << R::status(-3);
        QTest::newRow("current page") << QStringList{"getFolderPageIndex", "13"} << found("0", 1);
        // A tab widget without pages has the current index -1, which is passed on as a valid
        // answer.
        QTest::newRow("folder without pages") << QStringList{"getFolderPageIndex", "17"} << found("-1", 1);
        QTest::newRow("no node of that id") << QStringList{"getFolderPageIndex", "999"} << found("", 0);
        // An unknown kind of query gives a bare status 0 here, without values. The start and top
        // menu commands answer an empty text and found 0 instead.
        QTest::newRow("kinds are exact") << QStringList{"gettitle", "16"} << R::status(0);
        QTest::newRow("pixmap without its name") << QStringList{"isPixmapLike", "13", "0"} << R::status(-3);
        QTest::newRow("pixmap of a page") << QStringList{"isPixmapLike", "14", "0", "x.png"} << found("not a folder...", 0);
        // The two spaces are part of the expected text.
        QTest::newRow("pixmap not found") << QStringList{"isPixmapLike", "13", "0", "nosuch"} << found("pixmap  not found", 0);
        QTest::newRow("one parameter") << QStringList{"getTitle"} << R::status(-3);
    }
    void folders()
    {
        QFETCH(QStringList, params);
        QFETCH(QString, expected);
        R runtime;
        runtime.order(FolderProgram);
        QTRY_VERIFY(widgetOf(runtime, 13) && widgetOf(runtime, 13)->isVisible());
        QCOMPARE(runtime.call("qa", "getFolderInfo", params), expected);
    }

    // A tab's icon compared with a picture file, pixel by pixel.
    void folderTabIconAgainstPicture()
    {
        R runtime;
        runtime.order(FolderProgram);
        QTRY_VERIFY(widgetOf(runtime, 13) && widgetOf(runtime, 13)->isVisible());
        auto* tabs = qobject_cast<QTabWidget*>(widgetOf(runtime, 13));
        QVERIFY(tabs);
        // The directory is deleted together with this object, so it has to live until the last
        // call has read its pictures.
        QTemporaryDir dir;
        QString const red = dir.filePath(QStringLiteral("red.png"));
        QString const blue = dir.filePath(QStringLiteral("blue.png"));
        // The picture has the tab icon's size, so the pixels can be compared without scaling. PNG
        // keeps the colours exact.
        QPixmap pixmap(tabs->iconSize());
        pixmap.fill(Qt::red);
        QVERIFY(pixmap.save(red));
        pixmap.fill(Qt::blue);
        QVERIFY(pixmap.save(blue));
        tabs->setTabIcon(0, QIcon(red));
        QCOMPARE(runtime.call("qa", "getFolderInfo", {"isPixmapLike", "13", "0", red}), found("1", 1));
        QCOMPARE(runtime.call("qa", "getFolderInfo", {"isPixmapLike", "13", "0", blue}), found("0", 1));
        // Tab 1 is given no icon, so it matches no picture and answers 0, not an error.
        QCOMPARE(runtime.call("qa", "getFolderInfo", {"isPixmapLike", "13", "1", red}), found("0", 1));
    }

    // The current page follows the folder's tab widget.
    void folderPageIndexFollowsTheTabs()
    {
        R runtime;
        runtime.order(FolderProgram);
        QTRY_VERIFY(widgetOf(runtime, 13) && widgetOf(runtime, 13)->isVisible());
        auto* tabs = qobject_cast<QTabWidget*>(widgetOf(runtime, 13));
        QVERIFY(tabs);
        // Switches the page on the widget itself, without an order to the program. Index 1 is the
        // third page, as the hidden second one has no tab.
        tabs->setCurrentIndex(1);
        QCOMPARE(runtime.call("qa", "getFolderInfo", {"getFolderPageIndex", "13"}), found("1", 1));
    }

    void nodeVisibleInMDI()
    {
        R plain;
        plain.order(FolderProgram);
        // The reply is a pair: whether the node can be seen, and a state that tells why not. Here
        // -1 stands for an unknown node, -2 for a program without a workspace and 1 for a node in
        // a workspace.
        auto visibleState = [](int visible, int state) {
            return R::values(0, {R::integer(0, visible), R::integer(1, state)});
        };
        QCOMPARE(plain.call("qa", "isNodeVisibleMDI", {"13"}), visibleState(0, -2));
        QCOMPARE(plain.call("qa", "isNodeVisibleMDI", {"999"}), visibleState(0, -1));

        // The type "container" gives the main node a workspace. The check two lines below makes
        // sure of that, since the expected states depend on it.
        R container(false, "{type \"container\"}{name \"ws\"}");
        container.order(QByteArray());
        QVERIFY(container.view()->getMainNode()->getWorkspace());
        QCOMPARE(container.call("qa", "isNodeVisibleMDI", {"0"}), visibleState(1, 1));
        QCOMPARE(container.call("qa", "isNodeVisibleMDI", {"999"}), visibleState(0, -1));
        QCOMPARE(container.call("qa", "isNodeVisibleMDI", {}), R::status(-3));

        container.order("{an 0 Window 10{{name \"w\"}}{{Form 11{{name \"f\"}}{{Grid 12{}{"
                        "{FormField 20{{name \"c.a\"}{colName \"a\"}{value \"x\"}{tabIndex \"1\"}{active \"1\"}}"
                        "{{Edit 21{{width \"8\"}{posY \"0\"}}{}}}}"
                        "}}}}}}{un 0{{currentWindow \"10\"}{focus \"20\"}}}");
        QTRY_VERIFY(widgetOf(container, 10) && widgetOf(container, 10)->isVisible());
        QCOMPARE(container.call("qa", "isNodeVisibleMDI", {"20"}), visibleState(1, 1));
        // A sub-window moved out of the area's sight makes the area scroll.
        WWorkspace* area = container.view()->getMainNode()->getWorkspace();
        QWidget* sub = widgetOf(container, 10);
        // Climbs from the window's widget to the MDI frame around it, because the frame has to
        // move as a whole. The loop ends with null if there is none, and the check after it
        // catches that.
        while (sub && !qobject_cast<QMdiSubWindow*>(sub))
            sub = sub->parentWidget();
        QVERIFY(sub);
        // The top edge ends up 200 pixels below the area's lower edge; in an area 400 high it lies
        // at 600.
        sub->move(20, area->height() + 200);
        // The scroll bar shows that the area has taken in the new position, so the call must wait
        // for it.
        QTRY_VERIFY(area->verticalScrollBar()->isVisible());
        // The node is out of sight, so the first value drops to 0, but it still lies in the
        // workspace and the state stays 1.
        QCOMPARE(container.call("qa", "isNodeVisibleMDI", {"20"}), visibleState(0, 1));
    }

    void popupMenus_data()
    {
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QString>("expected");
        // These replies hold one integer and no text, so found() does not fit.
        auto result = [](int value) { return R::values(0, {R::integer(1, value)}); };
        // The text is compared as the menu holds it, shortcut mark included, so "Open" without the
        // mark is not found.
        QTest::newRow("item with its mark") << QStringList{Menu, "hasItem", "&Open"} << result(1);
        QTest::newRow("item without its mark") << QStringList{Menu, "hasItem", "Open"} << result(0);
        QTest::newRow("sub-menu it shows") << QStringList{Menu, "hasItem", "&Recent"} << result(1);
        // "open" is enabled by the dialog's action of the same name. Nothing enables "options", so
        // the row below answers 0.
        QTest::newRow("enabled") << QStringList{Menu, "enabled", "&Open"} << result(1);
        QTest::newRow("disabled") << QStringList{Menu, "enabled", "O&ptions"} << result(0);
        // "hasItem" looks at what the menu shows and "enabled" at the actions it owns. A
        // sub-menu's entry belongs to the sub-menu, so it is shown here but answers -1.
        QTest::newRow("sub-menu it does not own") << QStringList{Menu, "enabled", "&Recent"} << result(-1);
        QTest::newRow("no such item") << QStringList{Menu, "enabled", "Nothing"} << result(-1);
        // A missing menu, or a widget that is no menu, answers 0 to both questions. For "enabled",
        // 0 can therefore mean a disabled entry or no menu, while -1 means that the menu has no
        // such action of its own.
        QTest::newRow("no such menu") << QStringList{"nomenu", "hasItem", "&Open"} << result(0);
        QTest::newRow("not a menu") << QStringList{"w_FormField_a", "enabled", "&Open"} << result(0);
        QTest::newRow("wrong info")
            << QStringList{Menu, "HasItem", "&Open"}
            << R::values(0, {R::string(0, QString(), true),
                             R::string(0, "error:wrong info \\\"HasItem\\\", should be hasItem or enabled")});
        QTest::newRow("without item text") << QStringList{Menu, "hasItem"} << R::status(-3);
    }
    void popupMenus()
    {
        QFETCH(QStringList, params);
        QFETCH(QString, expected);
        R runtime;
        runtime.order(PopupProgram);
        QTRY_VERIFY(widgetOf(runtime, 10) && widgetOf(runtime, 10)->isVisible());
        QCOMPARE(runtime.call("qa", "getPopupMenuInfo", params), expected);
    }

    // The names below each action panel's button widget, which both panels
    // begin with the window's name.
    void actionPanelNames_data()
    {
        QTest::addColumn<QByteArray>("ringMenuPosition");
        QTest::addColumn<QString>("dialogSuffix");
        QTest::addColumn<QString>("menuSuffix");
        // Without a ring menu position both panels share one widget, so its children get the
        // dialog's suffix only. With "left" there are two widgets, and each gets its own suffix.
        QTest::newRow("one panel for both") << QByteArray() << "_dialog" << "_dialog";
        QTest::newRow("a panel each") << QByteArray("left") << "_dialog" << "_menu";
    }
    void actionPanelNames()
    {
        QFETCH(QByteArray, ringMenuPosition);
        QFETCH(QString, dialogSuffix);
        QFETCH(QString, menuSuffix);
        R runtime;
        // The style goes in front of the window's order and only when a position is set; the row
        // without one tests the default layout.
        QByteArray const styles = ringMenuPosition.isEmpty()
            ? QByteArray()
            : "{an 0 StyleList 2 {} {{Style 3 {{name \"Window\"}} {{StyleAttribute 4 {{name \"ringMenuPosition\"}"
              "{value \"" + ringMenuPosition + "\"}} {}}}}}}";
        runtime.order(styles + "{an 0 Window 10{{name \"w\"}}{{Menu 20 {{active \"1\"}{text \"Ring\"}} {"
                               "{MenuAction 21 {{name \"one\"}{text \"One\"}{active \"1\"}} {}}}}"
                               "{Dialog 40 {{active \"1\"}} {{Action 41 {{name \"open\"}{text \"Open\"}{active \"1\"}} {}}}}}}"
                               "{un 0{{currentWindow \"10\"}}}");
        QTRY_VERIFY(widgetOf(runtime, 10) && widgetOf(runtime, 10)->isVisible());
        auto* window = dynamic_cast<NWindow*>(runtime.view()->getNode(10).node());
        QWidget* dialogButtons = window->getDialogActionFrame()->widget();
        QWidget* menuButtons = window->getMenuActionFrame()->widget();
        QCOMPARE(dialogButtons == menuButtons, ringMenuPosition.isEmpty());
        QString const prefix = dialogButtons->objectName();
        // Two separate panels still have the same object name, so their children begin alike and
        // can be told apart only by the suffix.
        QCOMPARE(menuButtons->objectName(), prefix);
        // Lists the names of the widgets at any depth below the panel, without the common
        // beginning. A child whose name starts otherwise is skipped. The order is that of
        // findChildren, so lists taken before and after the renaming can be compared entry by
        // entry.
        auto namesBelow = [&](QWidget* buttons) {
            QStringList names;
            for (QWidget* widget : buttons->findChildren<QWidget*>()) {
                if (widget->objectName().startsWith(prefix))
                    names << widget->objectName().mid(prefix.size());
            }
            return names;
        };
        QStringList const dialogNames = namesBelow(dialogButtons);
        QStringList const menuNames = namesBelow(menuButtons);
        QVERIFY(dialogNames.contains(QStringLiteral("-ScrollArea")));
        QVERIFY(menuNames.contains(QStringLiteral("-ScrollArea")));

        QCOMPARE(runtime.call("qa", "updateActionFrameWidgetNames"), R::status(0));
        // The panel itself keeps its name. The suffix goes between that name and the rest of a
        // child's name, so "-ScrollArea" becomes "_dialog-ScrollArea" after the prefix.
        QCOMPARE(dialogButtons->objectName(), prefix);
        // The pattern matches the empty start of a name, so the replacement puts the suffix in
        // front. The list is passed by value because replaceInStrings changes it in place, and
        // dialogNames is needed again below.
        auto suffixed = [](QStringList names, QString const& suffix) {
            return names.replaceInStrings(QRegularExpression(QStringLiteral("^")), suffix);
        };
        QCOMPARE(namesBelow(dialogButtons), suffixed(dialogNames, dialogSuffix));
        QCOMPARE(namesBelow(menuButtons), suffixed(menuNames, menuSuffix));
        // Nothing remembers the renaming: the suffix comes again.
        QCOMPARE(runtime.call("qa", "updateActionFrameWidgetNames"), R::status(0));
        // The second call gives "_dialog_dialog-ScrollArea", so the command should run once for a
        // window whose names a script relies on.
        QCOMPARE(namesBelow(dialogButtons), suffixed(dialogNames, dialogSuffix + dialogSuffix));
        QCOMPARE(runtime.call("qa", "updateActionFrameWidgetNames", {"x"}), R::status(-3));
    }

    // Among actions of one text that the menu owns, the last one decides.
    void lastOwnedActionDecides()
    {
        R runtime;
        runtime.order(PopupProgram);
        QTRY_VERIFY(widgetOf(runtime, 10) && widgetOf(runtime, 10)->isVisible());
        auto* menu = widgetOf(runtime, 10)->findChild<QMenu*>(Menu);
        QVERIFY(menu);
        // addAction() with a text creates an action that the menu owns, behind the program's own
        // "&Open". That one is enabled and would answer 1, as in popupMenus(); the new one is
        // disabled, so the expected answer is 0.
        menu->addAction(QStringLiteral("&Open"))->setEnabled(false);
        QCOMPARE(runtime.call("qa", "getPopupMenuInfo", {Menu, "enabled", "&Open"}),
                 R::values(0, {R::integer(1, 0)}));
    }
};

ZEL_TEST(TestQAMenus);

} // namespace qamenus

#include "tst_qamenus.moc"
