/*
 * Tests what nodes do with their display: size and name calculations, searches among relatives,
 * focus, key and mouse input, pictures and accessibility texts. Each test builds a small tree
 * under a parsed root, sets attributes, and calls updateGraphicalView() on the top grid where real
 * widgets are needed. Results are read from return values, from the state of the view and its
 * controller, or from the shared journal of the recording nodes. Data rows use a null string for
 * an attribute that was not received, as opposed to one received empty.
 */
#include "controller/session/controllerui.h"
#include "tests/common/recordingsink.h"
#include "tests/common/testrunner.h"
#include "tests/view/displaynodes.h"
#include "tests/view/stylefixture.h"
#include "view/actions/localactionmanager.h"
#include "view/tools/modeltreeviewer.h"
#include "view/windows/nuserinterface.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

namespace nodedisplay {

// A tree built directly under a parsed interface root.
struct DisplayTree : StyleSession {
    // The interface root has id 0.
    Shared<Node> root() const { return node(0); }
    template <class C>
    Shared<Node> add(Shared<Node> const& parent, int id)
    {
        // The new node registers with the view and its parent, so the tests may ignore the
        // returned handle.
        return Shared<Node>(new C(&view, parent, id));
    }
};

// Skips a null value so that the attribute counts as not received. An empty value is still set,
// and several tests depend on that difference.
void setAttr(Shared<Node> const& node, char const* name, QString const& value)
{
    if (!value.isNull())
        node->setAttribute(name, value);
}

// A button that reports the display array dialog type, which is what sendDisplayArrayKey() needs
// to accept a key.
class DisplayArrayNode : public AuiButton {
public:
    using AuiButton::AuiButton;
    QString getDialogType() const override { return NEnum::DisplayArray; }
};

QFont testFont()
{
    // One fixed font for widgets and measurements keeps the expected pixel widths comparable.
    return QFont(QStringLiteral("DejaVu Sans"), 10);
}

class TestNodeDisplay : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QApplication::setFont(testFont());
        // Qt silently substitutes a font that is not installed, so the family actually used is
        // checked before any test relies on it.
        QVERIFY(QFontInfo(testFont()).family().startsWith(QLatin1String("DejaVu Sans")));
    }

    // Clears the shared journal before each test and data row.
    void init() { journal().clear(); }

    // Raising and activating a window spare the remote-control program, the
    // View whose process id is the notify task, and only it.
    void raiseAndSetActiveSparesTheRemoteController_data()
    {
        QTest::addColumn<QString>("notifyTask");
        QTest::addColumn<bool>("activates");
        QTest::newRow("no notify task") << QString() << true;
        QTest::newRow("another program's task") << "other" << true;
        QTest::newRow("the remote controller") << "rc" << false;
    }
    void raiseAndSetActiveSparesTheRemoteController()
    {
        QFETCH(QString, notifyTask);
        QFETCH(bool, activates);
        DisplayTree tree;
        tree.view.setProcId(QStringLiteral("rc"));
        QWidget first;
        QWidget second;
        first.show();
        second.show();
        first.activateWindow();
        // The window system activates windows asynchronously, so the check has to be repeated
        // until it holds.
        QTRY_COMPARE(QApplication::activeWindow(), &first);
        // This is a static member shared by all views. It is reset straight after the call and
        // before the checks, because a failing check returns from the function and would leave the
        // value set for later tests.
        View::ms_NotifyQATask = notifyTask;
        tree.root()->raiseAndSetActive(&second, &second);
        View::ms_NotifyQATask = QString();
        if (activates) {
            QTRY_COMPARE(QApplication::activeWindow(), &second);
        } else {
            QCoreApplication::processEvents(); // an activation asked for would be delivered now
            QCOMPARE(QApplication::activeWindow(), &first);
        }
        tree.view.setProcId(QString());
    }

    void adjustedSizes_data()
    {
        QTest::addColumn<QString>("width"); // null: not received
        QTest::addColumn<QString>("gridWidth");
        QTest::addColumn<int>("expected");
        // Width is used if it is a number. "20px" falls back on the grid width, 10, but "wide"
        // gives 1 without trying it. Results below 1 are raised to 1, so width -4 gives 1 even
        // with a grid width of 3.
        QTest::newRow("width wins") << "20" << "10" << 20;
        QTest::newRow("pixels: grid width") << "20px" << "10" << 10;
        QTest::newRow("not a number") << "wide" << "10" << 1;
        QTest::newRow("grid width only") << QString() << "7" << 7;
        QTest::newRow("zero grid width") << QString() << "0" << 1;
        QTest::newRow("negative width") << "-4" << "3" << 1;
        QTest::newRow("neither") << QString() << QString() << 1;
    }

    void adjustedSizes()
    {
        QFETCH(QString, width);
        QFETCH(QString, gridWidth);
        QFETCH(int, expected);
        DisplayTree tree;
        Shared<Node> node = tree.add<AuiButton>(tree.root(), 20);
        // Both axes get the same pair of values, so one expected number covers width and height.
        setAttr(node, NAttr::Width, width);
        setAttr(node, NAttr::GridWidth, gridWidth);
        setAttr(node, NAttr::Height, width);
        setAttr(node, NAttr::GridHeight, gridWidth);
        QCOMPARE(node->getAdjustedWidth(), expected);
        QCOMPARE(node->getAdjustedHeight(), expected);
    }

    void pixelWidths_data()
    {
        QTest::addColumn<QString>("sample"); // null: not received
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("measured");
        QTest::addColumn<int>("times");
        QTest::addColumn<int>("per");
        // Without a sample, the text measured is up to six M followed by zeros: length 8 gives six
        // M and two 0. A negative length counts as six, while zero gives no width at all.
        QTest::newRow("eight") << QString() << 8 << "MMMMMM00" << 1 << 1;
        QTest::newRow("six") << QString() << 6 << "MMMMMM" << 1 << 1;
        QTest::newRow("negative") << QString() << -3 << "MMMMMM" << 1 << 1;
        QTest::newRow("three") << QString() << 3 << "MMM" << 1 << 1;
        QTest::newRow("zero") << QString() << 0 << "" << 1 << 1;
        QTest::newRow("empty sample") << "" << 2 << "MM" << 1 << 1;
        // A sample is stretched to the wanted length: "ab" has 2 characters and 5 are wanted, so
        // its width is taken times 5 and divided by 2.
        QTest::newRow("sample scaled") << "ab" << 5 << "ab" << 5 << 2;
        QTest::newRow("sample as long") << "iii" << 3 << "iii" << 1 << 1;
    }

    void pixelWidths()
    {
        QFETCH(QString, sample);
        QFETCH(int, length);
        QFETCH(QString, measured);
        QFETCH(int, times);
        QFETCH(int, per);
        DisplayTree tree;
        Shared<Node> node = tree.add<AuiButton>(tree.root(), 20);
        setAttr(node, NAttr::Sample, sample);
        QFontMetrics const metrics(testFont());
        int const width = measured.isEmpty() ? 0 : metrics.horizontalAdvance(measured);
        // Multiplying before dividing matters in whole numbers: a sample 13 pixels wide gives 13 *
        // 5 / 2 = 32, while dividing first would give 30.
        QCOMPARE(node->getPixelWidth(metrics, length), width * times / per);
        QCOMPARE(node->getPixelHeight(metrics, 3), metrics.lineSpacing() * 3);
    }

    void explicitNames_data()
    {
        QTest::addColumn<bool>("inWindow");
        QTest::addColumn<QString>("tag"); // null: not received
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The name joins the window's name, the class and the first attribute received of tag,
        // name and text, with spaces turned into underscores: W, Button, name, two_words.
        QTest::newRow("name") << true << QString() << "two words" << "t" << "W_Button_name_two_words";
        QTest::newRow("tag over name") << true << "a tag" << "n" << QString() << "W_Button_tag_a_tag";
        // A tag received empty still ends the search: neither name nor text is used, and no suffix
        // is added.
        QTest::newRow("empty tag") << true << "" << "n" << "t" << "W_Button";
        QTest::newRow("text") << true << QString() << QString() << "Say hi" << "W_Button_txt_Say_hi";
        QTest::newRow("empty name") << true << QString() << "" << "t" << "W_Button";
        QTest::newRow("no window") << false << QString() << "n" << QString() << "Button_name_n";
        QTest::newRow("nothing") << false << QString() << QString() << QString() << "Button";
    }

    void explicitNames()
    {
        QFETCH(bool, inWindow);
        QFETCH(QString, tag);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        DisplayTree tree;
        Shared<Node> parent = tree.root();
        // The window is what supplies the "W_" prefix; without one the name starts with the class.
        if (inWindow) {
            parent = tree.add<AuiWindow>(parent, 20);
            parent->setAttribute(NAttr::Name, QStringLiteral("W"));
        }
        Shared<Node> node = tree.add<AuiButton>(parent, 21);
        setAttr(node, NAttr::Tag, tag);
        setAttr(node, NAttr::Name, name);
        setAttr(node, NAttr::Text, text);
        QCOMPARE(node->getExplicitName(), expected);
    }

    void formNameAndSpacing_data()
    {
        QTest::addColumn<bool>("inForm");
        QTest::addColumn<QString>("spacing"); // null: not received
        QTest::addColumn<int>("expected");
        // Only "normal" gives the wide spacing of 6 in these rows; compact, a missing attribute
        // and a missing form all give 3.
        QTest::newRow("normal") << true << "normal" << 6;
        QTest::newRow("compact") << true << "compact" << 3;
        QTest::newRow("not received") << true << QString() << 3;
        QTest::newRow("no form") << false << QString() << 3;
    }

    void formNameAndSpacing()
    {
        QFETCH(bool, inForm);
        QFETCH(QString, spacing);
        QFETCH(int, expected);
        DisplayTree tree;
        Shared<Node> parent = tree.root();
        if (inForm) {
            parent = tree.add<AuiForm>(parent, 20);
            parent->setAttribute(NAttr::Name, QStringLiteral("F"));
            setAttr(parent, NAttr::Spacing, spacing);
        }
        Shared<Node> node = tree.add<AuiButton>(parent, 21);
        QCOMPARE(node->getFormSpacing(), expected);
        // Outside a form the name is a fixed placeholder and not null, so callers cannot detect
        // the case with isNull().
        QCOMPARE(node->getFormName(), inForm ? QStringLiteral("F") : QStringLiteral("_notfound_"));
    }

    void siblings()
    {
        DisplayTree tree;
        Shared<Node> grid = tree.add<Grid>(tree.root(), 20);
        Shared<Node> a = tree.add<Field>(grid, 21);
        Shared<Node> b = tree.add<Field>(grid, 22);
        Shared<Node> c = tree.add<Field>(grid, 23);
        Shared<Node> d = tree.add<Field>(grid, 24);
        Shared<Node> stranger = tree.add<Field>(tree.root(), 25);
        a->setAttribute(NAttr::Hidden, QStringLiteral("2"));
        c->setAttribute(NAttr::Hidden, QStringLiteral("0"));
        // With true, hidden children are not counted: a, b and c come before d, a is skipped, and
        // the index is 2.
        QCOMPARE(grid->indexOf(d, true), 2); // a hidden; b never received hidden
        QCOMPARE(grid->indexOf(d, false), 3);
        QCOMPARE(grid->indexOf(a, true), 0);
        // A node that is not a child gives the number of children counted, here b, c and d, and
        // not -1. A caller must not take the result as proof of membership.
        QCOMPARE(grid->indexOf(stranger, true), 3);
        QVERIFY(a->getNextSibling() == b);
        QVERIFY(!d->getNextSibling());
        // The root has no parent and so no list to search, which must give null.
        QVERIFY(!tree.root()->getNextSibling());
    }

    void childrenLists()
    {
        DisplayTree tree;
        Shared<Node> outer = tree.add<Grid>(tree.root(), 20);
        Shared<Node> first = tree.add<Field>(outer, 21);
        Shared<Node> screen = tree.add<Grid>(outer, 22);
        // Makes this grid answer to a second class name, to test that a search finds it under
        // either one.
        static_cast<Grid*>(screen.node())->m_realClass = "Screen";
        Shared<Node> inner = tree.add<Field>(screen, 23);
        Shared<Node> last = tree.add<Field>(outer, 24);
        // The recursive search returns tree order: inner lies in the screen between first and
        // last, so it comes between them.
        QCOMPARE(tree.root()->getChildrenList("Button", true), QList<Shared<Node>>({first, inner, last}));
        // Without recursion only direct children are looked at, which leaves out inner.
        QCOMPARE(outer->getChildrenList("Button", false), QList<Shared<Node>>({first, last}));
        // The screen is still found as a Grid, its tag, as well as under its real class below.
        QCOMPARE(tree.root()->getChildrenList("Grid", true), QList<Shared<Node>>({outer, screen}));
        QCOMPARE(tree.root()->getChildrenList("Screen", true), QList<Shared<Node>>({screen}));
        QVERIFY(tree.root()->getChildrenList("Screen", false).isEmpty());
    }

    void parentGrid()
    {
        DisplayTree tree;
        Shared<Node> grid = tree.add<Grid>(tree.root(), 20);
        Shared<Node> page = tree.add<AuiPage>(grid, 21);
        Shared<Node> deep = tree.add<Field>(page, 22);
        Shared<Node> box = tree.add<AuiVBox>(grid, 23);
        Shared<Node> boxed = tree.add<Field>(box, 24);
        // The grid object is created here, so getGrid() has nothing to return before this call.
        grid->updateGraphicalView();
        QVERIFY(grid->getGrid());
        // The search passes through the page to the grid above it, whereas the box below ends it
        // with null.
        QVERIFY(deep->getParentGrid() == grid->getGrid());
        QVERIFY(!boxed->getParentGrid());
        // A grid's own grid object does not count as its parent grid.
        QVERIFY(!grid->getParentGrid());
    }

    void vertical()
    {
        DisplayTree tree;
        Shared<Node> grid = tree.add<Grid>(tree.root(), 20);
        // Vertical is the default. A stepX on the child matrix turns it off even though stepY is
        // set too; stepY alone changes nothing.
        QVERIFY(grid->isVertical()); // no children
        Shared<Node> matrix = tree.add<AuiMatrix>(grid, 21);
        matrix->setAttribute(NAttr::StepY, QStringLiteral("1"));
        QVERIFY(grid->isVertical());
        matrix->setAttribute(NAttr::StepX, QStringLiteral("1"));
        QVERIFY(!grid->isVertical());
    }

    // Control and right click open the inspectors in debug mode: with Shift
    // the widget inspector, else the tree viewer at the widget's node.
    void inspectorGesture_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("on"); // own, unregistered, root
        QTest::addColumn<bool>("opened");
        QTest::addColumn<int>("viewerAt"); // the tree viewer's current node; -1 none
        // The flags are kept as int so that they fit the int columns, and are turned back into Qt
        // types when the event is built.
        int const ctrl = Qt::ControlModifier;
        int const shift = Qt::ShiftModifier;
        // The widget inspector opens here and not the tree viewer, hence -1 for the viewer's node.
        QTest::newRow("widget tree") << int(Qt::RightButton) << (ctrl | shift) << "own" << true << -1;
        QTest::newRow("model tree") << int(Qt::RightButton) << ctrl << "own" << true << 21;
        QTest::newRow("alt does not matter") << int(Qt::RightButton) << (ctrl | int(Qt::AltModifier)) << "own"
                                             << true << 21;
        // The view does not know this widget, so the node the method was called on is shown
        // instead. With node 0 that fallback does not apply and nothing opens.
        QTest::newRow("unregistered: own widget") << int(Qt::RightButton) << ctrl << "unregistered" << true
                                                  << 21;
        QTest::newRow("unregistered, node 0") << int(Qt::RightButton) << ctrl << "root" << false << -1;
        QTest::newRow("shift alone") << int(Qt::RightButton) << shift << "own" << false << -1;
        QTest::newRow("left button") << int(Qt::LeftButton) << ctrl << "own" << false << -1;
    }

    void inspectorGesture()
    {
        QFETCH(int, button);
        QFETCH(int, modifiers);
        QFETCH(QString, on);
        QFETCH(bool, opened);
        QFETCH(int, viewerAt);
        RecordingSink sink;
        // The inspectors open in debug mode only. The sink also collects messages, and the test
        // expects none.
        sink.setDebug(true);
        DisplayTree tree;
        Shared<Node> grid = tree.add<Grid>(tree.root(), 20);
        Shared<Node> field = tree.add<Field>(grid, 21);
        // The grid must be visible and built first, as the field's main widget is needed below.
        grid->checkHidden(false);
        grid->updateGraphicalView();
        QWidget unregistered;
        Node* node = on == QLatin1String("root") ? tree.root().node() : field.node();
        QWidget* widget = on == QLatin1String("own") ? field->getMainWidget() : &unregistered;
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(1, 1), Qt::MouseButton(button), Qt::MouseButton(button),
                          Qt::KeyboardModifiers(modifiers));
        // Qt creates events already accepted. Clearing the mark lets the check below show that the
        // gesture accepts the event exactly when it opens something.
        event.setAccepted(false);
        QCOMPARE(node->checkCtrlRightClick(widget, &event), opened);
        QCOMPARE(event.isAccepted(), opened);
        // The widget inspector must exist after Control with Shift and in no other row.
        QCOMPARE(tree.view.getWidgetTreeView() != nullptr, modifiers == int(Qt::ControlModifier | Qt::ShiftModifier));
        QVERIFY2(sink.texts().isEmpty(), qPrintable(sink.texts().join('\n')));
        ModelTreeViewer* const viewer = tree.view.getModelTreeViewer();
        Shared<Node> const current = viewer ? viewer->currentNode() : Shared<Node>();
        // Without a viewer the handle is null and -1 is compared, so a single column covers both
        // the missing viewer and the wrong node.
        QCOMPARE(current ? current->getId() : -1, viewerAt);
    }

    void inspectorGestureFromAnyWidget()
    {
        RecordingSink sink;
        DisplayTree tree;
        Shared<Node> grid = tree.add<Grid>(tree.root(), 20);
        Shared<Node> field = tree.add<Field>(grid, 21);
        grid->checkHidden(false);
        grid->updateGraphicalView();
        // A plain widget the view never registered, owned by the field's widget. The node has to
        // be found by going up through the parents.
        QWidget* inner = new QWidget(field->getMainWidget());
        // Builds a fresh event for each press, so that the accepted mark of one cannot affect the
        // next.
        auto press = [&](Qt::KeyboardModifiers modifiers, QWidget* widget) {
            QMouseEvent event(QEvent::MouseButtonPress, QPointF(1, 1), Qt::RightButton, Qt::RightButton, modifiers);
            return Node::checkCtrlRightClickStatic(widget, &event);
        };
        // Outside debug mode the gesture still counts but nothing opens.
        QVERIFY(press(Qt::ControlModifier, inner));
        QVERIFY(sink.texts().isEmpty());
        sink.setDebug(true);
        QVERIFY(press(Qt::ControlModifier | Qt::ShiftModifier, inner));
        // With Shift just the widget inspector may open; checking before the next press proves
        // that the tree viewer comes from Control alone.
        QVERIFY(!tree.view.getModelTreeViewer());
        QVERIFY(press(Qt::ControlModifier, inner));
        QVERIFY(tree.view.getModelTreeViewer());
        QVERIFY(tree.view.getModelTreeViewer()->currentNode());
        QCOMPARE(tree.view.getModelTreeViewer()->currentNode()->getId(), 21);
        QWidget stranger;
        QVERIFY(!press(Qt::ControlModifier | Qt::ShiftModifier, &stranger)); // no View knows it

        // A widget that outlives its node opens nothing.
        tree.view.unregisterNode(field.node());
        QVERIFY(!press(Qt::ControlModifier, inner));
    }

    void currentNode()
    {
        DisplayTree tree;
        Shared<Node> field = tree.add<Field>(tree.root(), 21);
        QVERIFY(!field->isCurrentNode());
        tree.root()->setAttribute(NAttr::Focus, QStringLiteral("21"));
        // The root's focus attribute holds the id of the current node, so setting it to 21 makes
        // the field current.
        QVERIFY(field->isCurrentNode());

        FakeConnection connection;
        View rootless(&connection);
        // A plain button takes the place of the root, so this view has no interface root that
        // could tell the focus.
        Shared<Node> alone(new AuiButton(&rootless, Shared<Node>(), 0));
        QVERIFY(!alone->isCurrentNode()); // id 0 and a focus of 0 would agree
        alone->destroyNode();
    }

    void focus()
    {
        DisplayTree tree;
        Shared<Node> grid = tree.add<Grid>(tree.root(), 20);
        Shared<Node> field = tree.add<Field>(grid, 21);
        grid->checkHidden(false);
        grid->updateGraphicalView();
        QWidget* top = grid->getMainWidget();
        field->getMainWidget()->setFocusPolicy(Qt::StrongFocus);
        // Qt gives no focus to a disabled widget, so setFocus() on the node has to enable it
        // first.
        field->getMainWidget()->setEnabled(false);
        top->show();
        QApplication::setActiveWindow(top);
        // hasFocus() is true only within the active window, so the test waits until the window is
        // active.
        QVERIFY(QTest::qWaitForWindowActive(top));
        field->setFocus();
        QVERIFY(field->getMainWidget()->isEnabled());
        QVERIFY(field->getMainWidget()->hasFocus());
        QVERIFY(tree.view.isFocusSet());
        field->setFocus(); // already there
        // The mark tells whether the last call really moved the focus: true after the first, false
        // after a repeat on the same node.
        QVERIFY(!tree.view.isFocusSet());

        // The local actions follow a node that takes the focus, and stay
        // as they are for one that had it.
        LocalActionManager* localActions = tree.view.getLocalActionManager();
        top->setFocusPolicy(Qt::StrongFocus);
        // The field taking the focus has already requested a refresh. It must be finished first,
        // or the pending mark checked below could stem from it.
        QTRY_VERIFY(!localActions->isRefreshPending());
        grid->setFocus();
        QVERIFY(top->hasFocus());
        QVERIFY(localActions->isRefreshPending());
        // Emptied again so that the repeated setFocus() can be seen to request no new refresh.
        QTRY_VERIFY(!localActions->isRefreshPending());
        grid->setFocus();
        QVERIFY(!tree.view.isFocusSet());
        QVERIFY(!localActions->isRefreshPending());
    }

    void displayArrayKeys_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("sent");
        // A key is sent when its text is a single letter or digit, including letters beyond ASCII
        // such as U+00E9. Signs, empty text and longer text are refused.
        QTest::newRow("letter") << "a" << true;
        QTest::newRow("digit") << "7" << true;
        QTest::newRow("accented") << QString(QChar(0xe9)) << true;
        QTest::newRow("sign") << "+" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("two") << "ab" << false;
    }

    void displayArrayKeys()
    {
        QFETCH(QString, text);
        QFETCH(bool, sent);
        DisplayTree tree;
        Shared<Node> array = tree.add<DisplayArrayNode>(tree.root(), 21);
        Shared<Node> plain = tree.add<AuiButton>(tree.root(), 22);
        // The key code is Key_A in all rows, so the outcome depends on the text alone.
        QKeyEvent event(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, text);
        // The plain button goes first, while the queue is still empty, so an event found later can
        // come only from the array.
        QVERIFY(!plain->sendDisplayArrayKey(&event));
        QVERIFY(!tree.view.getControllerUI()->hasEvents());
        QCOMPARE(array->sendDisplayArrayKey(&event), sent);
        QCOMPARE(tree.view.getControllerUI()->hasEvents(), sent);
    }

    void draggedFromMyTable()
    {
        DisplayTree tree;
        Shared<Node> window = tree.add<AuiWindow>(tree.root(), 20);
        Shared<Node> table = tree.add<AuiTable>(window, 21);
        Shared<Node> column = tree.add<AuiTableColumn>(table, 22);
        Shared<Node> other = tree.add<AuiButton>(window, 23);
        QVERIFY(!column->isDraggedFromMyTable());
        tree.view.setDragNode(table);
        // The column finds the table above it and compares that with the dragged node. The button
        // shares the window but has no table, and dragging the button itself does not count for
        // the column.
        QVERIFY(column->isDraggedFromMyTable());
        QVERIFY(!other->isDraggedFromMyTable());
        tree.view.setDragNode(other);
        QVERIFY(!column->isDraggedFromMyTable());
        // Gives up the view's handle on the dragged node before the tree is taken down.
        tree.view.setDragNode(Shared<Node>());
    }

    // Pictures for a node serve its background by default: any loadable
    // picture asked as the background, placeholder included.
    void pictures_data()
    {
        QTest::addColumn<QString>("kind"); // svg, svgFile, movie
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("background");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("applied");
        // The SVG is 12x8 and the PNG 5x3, so the size in the journal shows which picture was
        // applied.
        QByteArray const svg("<svg xmlns='http://www.w3.org/2000/svg' width='12' height='8'>"
                             "<rect width='12' height='8' fill='red'/></svg>");
        QByteArray png;
        {
            // The inner block ends the buffer, which writes into png, before the bytes are copied
            // into the rows.
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            QImage(5, 3, QImage::Format_RGB32).save(&buffer, "PNG");
        }
        QTest::newRow("svg background") << "svg" << svg << true << 2 << "applyBackground 21 12x8 flag=0";
        QTest::newRow("placeholder") << "svg" << svg << true << 1 << "applyBackground 21 12x8 flag=0";
        // An empty text means that nothing may be applied: the picture was not asked for as the
        // background, or its data cannot be loaded.
        QTest::newRow("not background") << "svg" << svg << false << 2 << "";
        QTest::newRow("broken svg") << "svg" << QByteArray("<svg") << true << 2 << "";
        QTest::newRow("svg file") << "svgFile" << svg << true << 2 << "applyBackground 21 12x8 flag=0";
        // The format is not passed along but detected from the data, and a still picture is
        // accepted by setMovie() too.
        QTest::newRow("detected format") << "movie" << png << true << 2 << "applyBackground 21 5x3 flag=0";
        QTest::newRow("undetectable") << "movie" << QByteArray("junk") << true << 2 << "";
    }

    void pictures()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, data);
        QFETCH(bool, background);
        QFETCH(int, type);
        QFETCH(QString, applied);
        DisplayTree tree;
        Shared<Node> grid = tree.add<Grid>(tree.root(), 20);
        Shared<Node> field = tree.add<Field>(grid, 21);
        grid->checkHidden(false);
        grid->updateGraphicalView();
        // Building the widgets may add entries of its own, so the journal is emptied right before
        // the picture is set.
        journal().clear();
        auto const pictureType = Node::pixmapType(type);
        if (kind == QLatin1String("svg")) {
            field->setSVG(data, QStringLiteral("pic"), background, pictureType);
        } else if (kind == QLatin1String("movie")) {
            field->setMovie(data, QStringLiteral("pic"), background, pictureType);
        } else {
            // The folder is removed at the end of this branch, so the picture must be loaded
            // during the call and not later.
            QTemporaryDir dir;
            QFile file(dir.filePath(QStringLiteral("pic.svg")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(data);
            // Closing writes out buffered data; the file could otherwise still be empty when it is
            // read by name.
            file.close();
            field->setSVGByFile(file.fileName(), QStringLiteral("pic"), background, pictureType);
        }
        QCOMPARE(journal(), applied.isEmpty() ? QStringList() : QStringList(applied));
    }

    void pictureWithoutWidget()
    {
        DisplayTree tree;
        // updateGraphicalView() is not called, so the field has no widget and the picture must be
        // dropped without an entry.
        Shared<Node> field = tree.add<Field>(tree.root(), 21);
        QPixmap pixmap(4, 4);
        field->setPixmap(pixmap, QStringLiteral("pic"), true, Node::FinalPixmap);
        QVERIFY(journal().isEmpty());
    }

    void accessibleProperties()
    {
        DisplayTree tree;
        Shared<Node> grid = tree.add<Grid>(tree.root(), 20);
        Shared<Node> field = tree.add<Field>(grid, 21);
        grid->checkHidden(false);
        grid->updateGraphicalView();
        field->setAccessibleProperties();
        // With neither text nor comment, a single space is set instead of an empty string.
        QCOMPARE(field->getMainWidget()->accessibleName(), QStringLiteral(" "));
        QCOMPARE(field->getMainWidget()->accessibleDescription(), QStringLiteral(" "));
        field->setAttribute(NAttr::Comment, QStringLiteral("explained"));
        field->setAccessibleProperties();
        // The comment serves as the name as long as there is no text. Once a text arrives it takes
        // over the name, and the comment stays as the description.
        QCOMPARE(field->getMainWidget()->accessibleName(), QStringLiteral("explained"));
        field->setAttribute(NAttr::Text, QStringLiteral("OK"));
        field->setAccessibleProperties();
        QCOMPARE(field->getMainWidget()->accessibleName(), QStringLiteral("OK"));
        QCOMPARE(field->getMainWidget()->accessibleDescription(), QStringLiteral("explained"));
    }
};

ZEL_TEST(TestNodeDisplay);

} // namespace nodedisplay

#include "tst_nodedisplay.moc"
