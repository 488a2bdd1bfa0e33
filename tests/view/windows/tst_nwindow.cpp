/*
 * Checks the window node's behaviour at two levels. Table-driven tests feed static functions of
 * NWindow and its two strategy classes with plain values, so flags, lines, positions and the
 * strategy choice are computed without building a widget. The other tests parse textual orders
 * into a Session, or add nodes and styles to a StyleSession, then query or change the resulting
 * nodes. Qt Test runs each slot once per row of the slot with the same name plus "_data", and
 * QFETCH reads that row's columns by name.
 */
#include "tests/common/testrunner.h"
#include "tests/view/stylefixture.h"
#include "view/windows/nwindow.h"
#include "view/windows/nwindowprivatecompat.h"
#include "view/windows/nwindowprivatemodern.h"

#include <QHash>
#include <QTest>

// Lets the flags travel through QVariant, which the addColumn and QFETCH calls for this type
// depend on. It has to stand at global scope, hence its place before the namespace opens.
Q_DECLARE_METATYPE(Qt::WindowFlags)

namespace nwindow {

// Styles given as name=value pairs; an absent name reads as a null text.
std::function<QString(SA_Name)> styles(QStringList const& pairs)
{
    // Built on the first call and shared by later ones. A name the map does not know is stored
    // under the enum's zero value rather than reported.
    static QHash<QString, SA_Name> const numbers = getStyleAttributeMap();
    QHash<int, QString> values;
    for (QString const& pair : pairs) {
        // Only the first equals sign splits the pair: "border=frame" has it at index 6, giving the
        // name "border" and the value "frame". If a name is repeated, the later pair replaces the
        // earlier one.
        int const eq = pair.indexOf(QLatin1Char('='));
        values.insert(numbers.value(pair.left(eq)), pair.mid(eq + 1));
    }
    // The table is captured by value because the returned function outlives this call's locals.
    return [values](SA_Name name) { return values.value(name); };
}

// A Grid node that is a Screen, as the grid classes will tell.
class ScreenNode : public AuiGrid {
public:
    using AuiGrid::AuiGrid;
    // Has the signature BuilderOverride expects of a builder, so a test can put this class in
    // place of the one normally built for a name.
    static Node* build(View* view, Shared<Node> const& parent, int id) { return new ScreenNode(view, parent, id); }
    char const* getRealClassName() const override { return NName::NodeScreen; }
};

// Gives null if the node is of another class, and the callers dereference the result unchecked, so
// the id must belong to a window. The raw pointer does not keep the node alive; use it only while
// the session still holds the node.
NWindow* windowOf(Session const& session, int id)
{
    return dynamic_cast<NWindow*>(session.node(id).node());
}

// The hints that rows with a complete title bar have in common; each row adds its own buttons or
// window type.
Qt::WindowFlags const titleBar = Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// The Window node's own rules: the choice of its strategy, its queries and
// the computations of its flags, lines and placement.
class TestNWindow : public QObject {
    Q_OBJECT
private slots:
    void strategyChoice_data()
    {
        QTest::addColumn<bool>("traditionalProgram");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("hasForm");
        QTest::addColumn<bool>("hasScreen");
        QTest::addColumn<bool>("traditional");
        // Form and screen are both present, which gives true in a traditional program, so the
        // first column alone turns the answer to false.
        QTest::newRow("modern program") << false << "w1" << true << true << false;
        QTest::newRow("no form") << true << "w1" << false << false << true;
        QTest::newRow("form with a screen") << true << "w1" << true << true << true;
        // A form without a screen is the one tree shape that rules out the traditional strategy;
        // no form at all still allows it.
        QTest::newRow("layout form") << true << "w1" << true << false << false;
        // Without a form the answer would otherwise be traditional, as in the "no form" row, so
        // here the exact name decides.
        QTest::newRow("prompt") << true << "Prompt" << false << true << false;
        QTest::newRow("prompt is case-sensitive") << true << "prompt" << false << false << true;
    }
    void strategyChoice()
    {
        QFETCH(bool, traditionalProgram);
        QFETCH(QString, name);
        QFETCH(bool, hasForm);
        QFETCH(bool, hasScreen);
        QFETCH(bool, traditional);
        QCOMPARE(NWindow::choosesTraditional(traditionalProgram, name, hasForm, hasScreen), traditional);
    }

    // The factory builds the window class, and a window takes its strategy
    // once its form has arrived, a Screen anywhere below deciding.
    void strategyFollowsTheTree()
    {
        // Declared before the session so that it is in place when parse builds the nodes and, by
        // reverse order of destruction, outlasts them.
        BuilderOverride screens(QStringLiteral("Screen"), &ScreenNode::build);
        Session session;
        QVERIFY(session.parse(QStringLiteral("om 0 {{an 0 UserInterface 0 {{uiMode \"traditional\"}} {"
                                             "{Window 1 {{name \"w1\"}} {{Form 2 {} {{Screen 4 {} {}}}}}}"
                                             "{Window 5 {{name \"w2\"}} {{Form 6 {} {{Grid 7 {} {}}}}}}"
                                             "{Window 8 {{name \"Prompt\"}} {{Form 9 {} {{Screen 10 {} {}}}}}}"
                                             "{Window 11 {{name \"w3\"}} {}}}}}\n")));
        // Mode 1 is the traditional strategy, 0 the modern one, and -1 means that none has been
        // chosen yet.
        QCOMPARE(windowOf(session, 1)->getMode(), 1);
        QVERIFY(windowOf(session, 1)->testFlag(NWindow::Traditional));
        QVERIFY(windowOf(session, 1)->hasFixedFontInCompatMode());
        QCOMPARE(windowOf(session, 5)->getMode(), 0);
        QVERIFY(!windowOf(session, 5)->hasFixedFontInCompatMode());
        // This window has a form with a Screen just like window 1; its name alone keeps it modern.
        QCOMPARE(windowOf(session, 8)->getMode(), 0);
        // Without a form nothing decided yet; the widget's creation does.
        NWindow* bare = windowOf(session, 11);
        QCOMPARE(bare->getMode(), -1);
        // Forces the choice. With still no form in a traditional program, the rule of the "no
        // form" row applies and the mode goes from -1 to 1.
        bare->createPrivate();
        QCOMPARE(bare->getMode(), 1);
    }

    void queries()
    {
        Session session;
        QVERIFY(session.parse(QStringLiteral(
            "om 0 {{an 0 UserInterface 0 {} {"
            "{Window 1 {{name \"w1\"}{width \"80\"}{height \"x\"}} {{Form 2 {{hidden \"1\"}} {}}{Form 3 {} {}}"
            "{Dialog 4 {{active \"0\"}} {}}{Menu 5 {{active \"0\"}} {}}}}"
            "{Window 6 {{name \"w2\"}} {{Dialog 7 {{active \"1\"}} {}}}}"
            "{Window 8 {{name \"w3\"}} {{Menu 9 {{active \"1\"}} {}}}}}}}\n")));
        session.view.updateGraphicalView();
        NWindow* w1 = windowOf(session, 1);
        QCOMPARE(w1->getExplicitName(), QStringLiteral("w1_Window"));
        // Hidden forms count too, while the current form below skips hidden form 2 and is form 3.
        QCOMPARE(w1->getFormCount(), 2);
        QCOMPARE(w1->getCurrentForm().node(), session.node(3).node());
        QVERIFY(!w1->getCurrentDialog());
        QVERIFY(!w1->getCurrentMenu());
        // Window 1 has only an inactive dialog and an inactive menu. Windows 6 and 8 have no form,
        // and one active dialog or one active menu is enough to enable them.
        QVERIFY(!w1->isEnabled());
        QVERIFY(windowOf(session, 6)->isEnabled());
        QCOMPARE(windowOf(session, 6)->getCurrentDialog().node(), session.node(7).node());
        QVERIFY(windowOf(session, 8)->isEnabled());
        // The grid size is one more than the attribute's number: "80" gives 81. Text that is no
        // number, like "x", and a missing attribute both count as 0 and give 1.
        QCOMPARE(w1->getAUIGridWidth(), 81);
        QCOMPARE(w1->getAUIGridHeight(), 1);
        QCOMPARE(windowOf(session, 6)->getAUIGridWidth(), 1);
    }

    void stylesWithDefaults()
    {
        StyleSession session;
        Shared<Node> const node = session.addNode(QStringLiteral("Window"), QStringLiteral("{name \"w1\"}"));
        auto* w1 = static_cast<NWindow*>(node.data());
        QCOMPARE(w1->getDockAreaForToolBars(), QStringLiteral("top"));
        QCOMPARE(w1->getSpacingStyle(), QStringLiteral("compact"));
        // The node has already answered with its defaults, so the checks after this also show that
        // a style added later takes effect on the same node.
        session.addStyle(QStringLiteral("Window"), {QStringLiteral("toolBarPosition=left"),
                                                    QStringLiteral("layoutSpacing=minimal")});
        QCOMPARE(w1->getDockAreaForToolBars(), QStringLiteral("left"));
        QCOMPARE(w1->getSpacingStyle(), QStringLiteral("minimal"));
    }

    void startMenuShortcut_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        // An empty key is replaced by the default shortcut. Otherwise the parts are put in upper
        // case, sorted and each followed by a dash: "shift-control-f12" becomes CONTROL, F12,
        // SHIFT. Empty parts are dropped, so "alt--f1" gives "ALT-F1-".
        QTest::newRow("empty") << "" << "CONTROL-F12-SHIFT-";
        QTest::newRow("lower case, other order") << "shift-control-f12" << "CONTROL-F12-SHIFT-";
        QTest::newRow("empty part") << "alt--f1" << "ALT-F1-";
    }
    void startMenuShortcut()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QCOMPARE(NWindow::normalizeStartMenuShortcut(key), stored);
    }

    // The window that was current before: never the window itself.
    void previousWindow_data()
    {
        // Each letter stands for one window in list order, and "w" is the window asking. The
        // answer is the last entry that is not "w": "awb" gives b, while "aw" skips its last entry
        // and gives a.
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("previous");
        QTest::newRow("in the middle") << "awb" << "b";
        QTest::newRow("at the front") << "wa" << "a";
        QTest::newRow("last of two") << "aw" << "a";
        QTest::newRow("alone") << "w" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("absent") << "ab" << "b";
        QTest::newRow("absent, one other") << "a" << "a";
    }
    void previousWindow()
    {
        QFETCH(QString, list);
        QFETCH(QString, previous);
        Session session;
        QVERIFY(session.parse(QStringLiteral("om 0 {{an 0 UserInterface 0 {} {{Window 1 {{name \"a\"}} {}}"
                                             "{Window 2 {{name \"b\"}} {}}{Window 3 {{name \"w\"}} {}}}}}\n")));
        // Maps the letters of a row to the node ids in the parsed order; a new letter in a row
        // needs a window there and an entry here.
        QHash<QChar, int> const ids{{'a', 1}, {'b', 2}, {'w', 3}};
        QList<Shared<Node>> windows;
        for (QChar c : list)
            windows << session.node(ids.value(c));
        Shared<Node> const answer = NWindow::previousWindowIn(windows, session.node(3).node());
        // No previous window gives a null node, read here as a null text, which compares equal to
        // the empty text in the rows.
        QCOMPARE(answer ? answer->getAUIName() : QString(), previous);
    }

    void windowFlags_data()
    {
        QTest::addColumn<QStringList>("styles");
        QTest::addColumn<bool>("resizable");
        QTest::addColumn<bool>("modal");
        QTest::addColumn<Qt::WindowFlags>("flags");
        // Flags the computation leaves out of its result and reports separately through the output
        // parameter.
        QTest::addColumn<Qt::WindowFlags>("heldBack");
        Qt::WindowFlags const none;
        QTest::newRow("default, resizable") << QStringList() << true << false
                                            << (titleBar | Qt::WindowMinMaxButtonsHint) << none;
        // A fixed size replaces the minimize and maximize buttons with the fixed-size hint.
        QTest::newRow("default, fixed") << QStringList() << false << false
                                        << (titleBar | Qt::MSWindowsFixedSizeDialogHint) << none;
        QTest::newRow("frame") << QStringList{"border=frame"} << false << false
                               << (Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint) << none;
        QTest::newRow("no border is a splash")
            << QStringList{"border=none", "windowOptionMinimize=yes"} << true << false
            << (Qt::SplashScreen | Qt::WindowMinimizeButtonHint) << none;
        QTest::newRow("tool") << QStringList{"border=tool"} << true << false
                              << (Qt::Tool | titleBar | Qt::WindowMinMaxButtonsHint) << none;
        // Without the close button, the title and the minimize and maximize hints move from the
        // result to the held-back set; only the system menu and the customize hint are returned.
        QTest::newRow("no close button keeps title and buttons")
            << QStringList{"windowOptionClose=no"} << true << false
            << (Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint)
            << (Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
        // Modality wins over the style: minimize is requested and still dropped, while maximize
        // stays.
        QTest::newRow("modal has no minimize button")
            << QStringList{"windowOptionMinimize=yes"} << true << true
            << (titleBar | Qt::WindowMaximizeButtonHint) << none;
        // Dropping the system menu takes the close, minimize and maximize buttons with it, and
        // nothing is held back.
        QTest::newRow("no system menu")
            << QStringList{"windowSystemMenu=0"} << true << false
            << (Qt::WindowTitleHint | Qt::CustomizeWindowHint) << none;
        QTest::newRow("popup") << QStringList{"windowType=popup", "windowOptionMaximize=false"} << false << false
                               << (titleBar | Qt::MSWindowsFixedSizeDialogHint | Qt::Popup) << none;
    }
    void windowFlags()
    {
        QFETCH(QStringList, styles);
        QFETCH(bool, resizable);
        QFETCH(bool, modal);
        QFETCH(Qt::WindowFlags, flags);
        QFETCH(Qt::WindowFlags, heldBack);
        Qt::WindowFlags held;
        // The namespace qualifier is required because the fetched local variable "styles" hides
        // the helper function of the same name.
        QCOMPARE(NWindowPrivateModern::windowFlags(nwindow::styles(styles), resizable, modal, &held), flags);
        QCOMPARE(held, heldBack);
    }

    void resizable_data()
    {
        QTest::addColumn<QString>("sizable");
        QTest::addColumn<bool>("stretches");
        QTest::addColumn<bool>("resizable");
        // A null text means the style is unset and allows resizing, whereas the empty text in the
        // last row forbids it, so the two must not be merged. The stretch column matters only for
        // "auto".
        QTest::newRow("unset") << QString() << false << true;
        QTest::newRow("yes") << "yes" << false << true;
        QTest::newRow("auto, nothing stretches") << "auto" << false << false;
        QTest::newRow("auto, a text area stretches") << "auto" << true << true;
        QTest::newRow("no") << "no" << true << false;
        QTest::newRow("empty") << "" << true << false;
    }
    void resizable()
    {
        QFETCH(QString, sizable);
        QFETCH(bool, stretches);
        QFETCH(bool, resizable);
        QCOMPARE(NWindowPrivateModern::isResizable(sizable, stretches), resizable);
    }

    // A window is kept inside the union of the screens' available areas,
    // never at a negative coordinate when it is larger than them.
    void screenClamp_data()
    {
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QList<QRect>>("areas");
        QTest::addColumn<QPoint>("position");
        QList<QRect> const one{QRect(0, 0, 1024, 768)};
        QList<QRect> const two{QRect(0, 0, 1024, 768), QRect(1024, 0, 800, 600)};
        QTest::newRow("inside") << QRect(100, 100, 200, 100) << one << QPoint(100, 100);
        QTest::newRow("left of it") << QRect(-50, 10, 200, 100) << one << QPoint(0, 10);
        // The far edges limit the position to 1024 - 200 = 824 and 768 - 100 = 668.
        QTest::newRow("right of it") << QRect(900, 700, 200, 100) << one << QPoint(824, 668);
        QTest::newRow("larger than the screen") << QRect(-10, -10, 2000, 1000) << one << QPoint(0, 0);
        // Fitting the right edge would give 1024 - 2000 = -976; the lower limit of 0 has the last
        // word, so the left edge stays visible.
        QTest::newRow("wider than the screen, too far right") << QRect(300, 0, 2000, 100) << one << QPoint(0, 0);
        QTest::newRow("on the second screen") << QRect(1500, 100, 200, 100) << two << QPoint(1500, 100);
        QTest::newRow("beyond the second screen") << QRect(1800, 100, 200, 100) << two << QPoint(1624, 100);
        // The two areas together span 1824 by 768, giving 1824 - 200 = 1624 and 768 - 100 = 668.
        // The vertical limit comes from the taller first screen even though x lies on the second.
        QTest::newRow("disconnected screen") << QRect(3000, 2000, 200, 100) << two << QPoint(1624, 668);
    }
    void screenClamp()
    {
        QFETCH(QRect, geometry);
        QFETCH(QList<QRect>, areas);
        QFETCH(QPoint, position);
        QCOMPARE(NWindow::clampToScreens(geometry, areas), position);
    }

    void compatLines_data()
    {
        QTest::addColumn<int>("commentLine");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("line");
        QTest::newRow("0 is line 2") << 0 << 10 << 2;
        QTest::newRow("inside") << 4 << 10 << 4;
        QTest::newRow("beyond: last line") << 12 << 10 << 9;
        QTest::newRow("at the height: last line") << 10 << 10 << 9;
        QTest::newRow("-1 is the last line") << -1 << 10 << 9;
    }
    void compatLines()
    {
        QFETCH(int, commentLine);
        QFETCH(int, height);
        QFETCH(int, line);
        QCOMPARE(NWindowPrivateCompat::commentLineFor(commentLine, height), line);
    }

    void errorLine_data()
    {
        QTest::addColumn<int>("errorLine");
        QTest::addColumn<QString>("interfaceHeight");
        QTest::addColumn<int>("line");
        QTest::newRow("given") << 23 << "30" << 23;
        // Negative values count back from the interface height: 30 - 1 = 29. An empty or zero
        // height is taken as 25 lines, so -2 gives 25 - 2 = 23.
        QTest::newRow("from the bottom") << -1 << "30" << 29;
        QTest::newRow("no height: 25 lines") << -1 << "" << 24;
        QTest::newRow("height 0: 25 lines") << -2 << "0" << 23;
    }
    void errorLine()
    {
        QFETCH(int, errorLine);
        QFETCH(QString, interfaceHeight);
        QFETCH(int, line);
        QCOMPARE(NWindowPrivateCompat::errorLineFor(errorLine, interfaceHeight), line);
    }

    // A node that leaves a window's layout marks the window's geometry for
    // a check: not a form (nor the window), not a node whose widget the
    // window's layout never held, and never in a traditional window, whose
    // screen keeps its size. A width change waits for the end of the order
    // batch.
    void marksOfTheWindow_data()
    {
        QTest::addColumn<QString>("uiMode");
        QTest::addColumn<QString>("removed");
        QTest::addColumn<bool>("marked");
        QTest::newRow("a field of the form") << "" << "rn 6" << true;
        QTest::newRow("a grid of the form") << "" << "rn 3" << true;
        QTest::newRow("the form") << "" << "rn 2" << false;
        QTest::newRow("an active dialog, shown by the panel") << "" << "rn 4" << false;
        QTest::newRow("a dialog without widget") << "" << "rn 5" << false;
        QTest::newRow("a field of a traditional window") << "traditional" << "rn 6" << false;
    }
    void marksOfTheWindow()
    {
        QFETCH(QString, uiMode);
        QFETCH(QString, removed);
        Session session;
        // The traditional rows need a Screen below the form, since a form with a mere grid would
        // make the window modern.
        QString const grid = uiMode.isEmpty() ? QStringLiteral("Grid") : QStringLiteral("Screen");
        QVERIFY(session.parse(QStringLiteral("om 0 {{an 0 UserInterface 0 {{uiMode \"%1\"}} {{Window 1 {{name \"w1\"}} "
                                             "{{Form 2 {} {{%2 3 {} {{FormField 6 {} {{Edit 7 {{width \"5\"}} {}}}}}}}}"
                                             "{Dialog 4 {{active \"1\"}} {}}{Dialog 5 {} {}}}}}}}\n")
                                  .arg(uiMode, grid)));
        // Creates the widgets and places them in their layouts; before this, no removal could meet
        // the conditions under test.
        session.view.updateGraphicalView();
        NWindow* window = windowOf(session, 1);
        QCOMPARE(window->testFlag(NWindow::Traditional), !uiMode.isEmpty());
        // Each row takes one guard: the field is placed in its parent, the
        // active dialog has a widget there is no layout for.
        QVERIFY(session.node(6)->getMainWidget());
        QVERIFY(session.node(6)->flags().inGraphicalParent);
        if (uiMode.isEmpty()) {
            QVERIFY(session.node(3)->flags().inGraphicalParent);
            QVERIFY(session.node(4)->getMainWidget());
            QVERIFY(!session.node(5)->getMainWidget());
        }
        // Clears any mark left by building the view, so that a mark found after the next order
        // comes from the removal alone.
        window->setFlag(NWindow::GeometryChanged, false);
        QVERIFY(session.parse(QStringLiteral("om 1 {{%1}}\n").arg(removed)));
        QTEST(window->testFlag(NWindow::GeometryChanged), "marked");
        // Calling the node directly bypasses the order parser, so the size mark stays visible
        // until the test itself ends the batch with afterUpdateDone. This holds in every row,
        // traditional or not.
        window->updateAttribute(NAttr::Width, QStringLiteral("40"));
        window->updateAttribute(NAttr::Height, QStringLiteral("10"));
        QVERIFY(window->testFlag(NWindow::SizeChanged));
        window->afterUpdateDone();
        QVERIFY(!window->testFlag(NWindow::SizeChanged));
    }
};

// Stays inside the namespace, where the unqualified class name resolves.
ZEL_TEST(TestNWindow);

} // namespace nwindow

#include "tst_nwindow.moc"
