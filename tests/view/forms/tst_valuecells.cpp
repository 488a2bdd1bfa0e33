#include "controller/session/pendinginput.h"
#include "tests/common/testrunner.h"
#include "tests/view/stylefixture.h"
#include "tests/view/valuefixture.h"
#include "view/forms/ndialog.h"
#include "view/fields/fwidget.h"
#include "view/forms/nvalue.h"

#include <QTest>
#include <QWidget>

// What a cell of a Matrix or TableColumn does before it has a widget
// adapter: its styles on odd and even rows, its focus requests and pasted
// text, and whether its field's changes go to the runtime at once.

namespace valuecells {

// A matrix that records the focus requests its cells hand it, as the Matrix
// node class turns them into the runtime's requests.
class FocusMatrix : public AuiMatrix {
public:
    using AuiMatrix::AuiMatrix;
    static Node* build(View* view, Shared<Node> const& parent, int id) { return new FocusMatrix(view, parent, id); }
    void sendFocusRequest(Shared<NValue> const& value, int cursor, int cursor2) override
    {
        journal() << QStringLiteral("focus %1 %2 %3").arg(value->getId()).arg(cursor).arg(cursor2);
    }
};

// A root, a style list and a matrix 4 (decoration Edit 5) of three cells
// 10, 11, 12, under a grid 3 of a window 1; with `table`, a Table 4 whose
// active TableColumn 7 holds them.
struct Cells : ValueTree<StyleSession> {
    explicit Cells(QString const& attributes = QString(), bool table = false)
    {
        m_nextId = 100; // styles take ids above the tree's
        QString const container = table
            ? QStringLiteral("{Table 4 {{bufferSize \"3\"}{size \"3\"}%1} {{TableColumn 7 {{active \"1\"}} "
                             "{{Edit 5 {} {}}{ValueList 6 {} {%2}}}}}}")
            : QStringLiteral("{Matrix 4 {{bufferSize \"3\"}%1} {{Edit 5 {} {}}{ValueList 6 {} {%2}}}}");
        QVERIFY(parse(QStringLiteral("om %1 {{an 0 Window 1 {{name \"w1\"}} {{Form 2 {} {{Grid 3 {} {%2}}}}}}}\n")
                          .arg(m_order++).arg(container.arg(attributes, values({10, 11, 12})))));
    }
    // Each style as "selector|name=value".
    void addStyles(QStringList const& styles)
    {
        for (QString const& style : styles)
            addStyle(style.section(QLatin1Char('|'), 0, 0), {style.section(QLatin1Char('|'), 1)});
    }
};

class TestValueCells : public QObject {
    Q_OBJECT
private slots:
    // A cell is styled in its adapter's state (input or display, active or
    // not, focus) and its row's: the first row of the whole list is odd. An
    // exact state match wins at once, the decoration before the main
    // container; otherwise the highest matched state, the "*" styles last
    // and the earlier lookup on a tie.
    void styleLookup_data()
    {
        QTest::addColumn<QStringList>("styles");
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<int>("cell");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<QString>("color");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("table");
        QStringList const oddEven{"Edit:odd|textColor=red", "Edit:even|textColor=blue"};
        int const odd = StateInactive | StateOdd;
        int const even = StateInactive | StateEven;
        QTest::newRow("first row odd") << oddEven << "" << 10 << false << "red" << odd << false;
        QTest::newRow("second row even") << oddEven << "" << 11 << false << "blue" << even << false;
        QTest::newRow("offset shifts rows")
            << oddEven << "{offset \"1\"}" << 10 << false << "blue" << even << false;
        QTest::newRow("offset shifts rows 2")
            << oddEven << "{offset \"1\"}" << 11 << false << "red" << odd << false;
        QTest::newRow("exact match of the container wins")
            << QStringList{"Edit|textColor=green", "Matrix:inactive:odd|textColor=red"} << "" << 10 << false << "red"
            << odd << false;
        QTest::newRow("decoration before container")
            << QStringList{"Matrix:inactive:odd|textColor=blue", "Edit:inactive:odd|textColor=red"} << "" << 10
            << false << "red" << odd << false;
        QTest::newRow("no match of the container")
            << QStringList{"Edit|textColor=green", "Matrix:odd|textColor=red"} << "" << 11 << false << "green"
            << even << false;
        QTest::newRow("higher star state wins")
            << QStringList{"Edit|textColor=green", "*:odd|textColor=red"} << "" << 10 << false << "red" << odd
            << false;
        QTest::newRow("tie to the decoration")
            << QStringList{"Matrix|textColor=blue", "Edit|textColor=green"} << "" << 10 << false << "green" << odd
            << false;
        QTest::newRow("tie to the container before star")
            << QStringList{"*|textColor=blue", "Matrix|textColor=green"} << "" << 10 << false << "green" << odd
            << false;
        QTest::newRow("no style of the attribute")
            << QStringList{"Edit:odd|backgroundColor=red"} << "" << 10 << false << "" << -1 << false;

        // The adapter's state.
        QStringList const activeOrNot{"Edit:active|textColor=red", "Edit:inactive|textColor=blue"};
        QString const input = QStringLiteral("{dialogType \"Input\"}{active \"1\"}{currentRow \"0\"}");
        QTest::newRow("inactive array")
            << QStringList{"Edit:inactive|textColor=red", "Edit|textColor=green"} << "" << 10 << false << "red" << odd
            << false;
        QTest::newRow("input: the current row is active")
            << activeOrNot << input << 10 << false << "red" << int(StateInput | StateActive | StateOdd) << false;
        QTest::newRow("input: another row is not")
            << activeOrNot << input << 11 << false << "blue" << even << false;
        QTest::newRow("input array")
            << QStringList{"Edit:input:active|textColor=red", "Edit:odd|textColor=green"}
            << "{dialogType \"InputArray\"}{active \"1\"}" << 11 << false << "red"
            << int(StateInput | StateActive | StateEven) << false;
        QTest::newRow("display array")
            << QStringList{"Edit:display|textColor=red", "Edit:odd|textColor=green"}
            << "{dialogType \"DisplayArray\"}{active \"1\"}" << 10 << false << "red"
            << int(StateDisplay | StateActive | StateOdd) << false;
        QTest::newRow("focused cell")
            << QStringList{"Edit:focus|textColor=red", "Edit:input:active|textColor=green"} << input << 10 << true
            << "red" << int(StateInput | StateActive | StateFocus | StateOdd) << false;

        // A table's cells take their dialog type from their table (which
        // hands it to its columns): a display array's cells take the
        // ":display" styles, never the ":input" ones.
        QStringList const inputOrDisplay{"Edit:display|textColor=red", "Edit:input|textColor=blue"};
        QTest::newRow("table: display array")
            << inputOrDisplay << "{dialogType \"DisplayArray\"}{active \"1\"}" << 10 << false << "red"
            << int(StateDisplay | StateActive | StateOdd) << true;
        QTest::newRow("table: input array")
            << inputOrDisplay << "{dialogType \"InputArray\"}{active \"1\"}" << 11 << false << "blue"
            << int(StateInput | StateActive | StateEven) << true;
        QTest::newRow("table: input, current row")
            << inputOrDisplay << input << 10 << false << "blue" << int(StateInput | StateActive | StateOdd) << true;
        QTest::newRow("table: construct, current row")
            << inputOrDisplay << "{dialogType \"Construct\"}{active \"1\"}{currentRow \"0\"}" << 10 << false
            << "blue" << int(StateInput | StateActive | StateQuery | StateOdd) << true;
        QTest::newRow("table: inactive display array")
            << QStringList{"Edit:display|textColor=red", "Edit:inactive|textColor=green"}
            << "{dialogType \"DisplayArray\"}{active \"0\"}" << 10 << false << "green" << odd << true;
    }

    void styleLookup()
    {
        QFETCH(QStringList, styles);
        QFETCH(QString, attributes);
        QFETCH(int, cell);
        QFETCH(bool, focused);
        QFETCH(QString, color);
        QFETCH(int, state);
        QFETCH(bool, table);
        Cells c(attributes, table);
        c.addStyles(styles);
        // The cells get their adapters as the array's table shows them. The
        // array is the runtime's current node: an input array's cells take
        // input while it is.
        c.view.setCurrentNode(c.node(4));
        c.view.updateGraphicalView();
        QVERIFY(c.cell(cell)->getFWidget());
        if (focused)
            c.cell(cell)->setFocus();
        int s = -1;
        QCOMPARE(c.cell(cell)->getStyleProperty(SA_textColor, &s), color.isEmpty() ? QString() : color);
        QCOMPARE(s, state);
        // A state given by the caller is looked up as it is.
        if (state != -1) {
            int given = state;
            QCOMPARE(c.cell(cell)->getStyleProperty(SA_textColor, &given), color);
            QCOMPARE(given, state);
            int const otherRow = state ^ (StateOdd | StateEven);
            int other = otherRow;
            c.cell(cell)->getStyleProperty(SA_textColor, &other);
            QCOMPARE(other, otherRow);
        }
    }

    // Focus marks the cell and restyles the widget it shows in its row's
    // colours.
    void focusRestyles()
    {
        Cells c;
        c.addStyles({"Edit:odd|textColor=red", "Edit:even|textColor=blue"});
        QWidget odd;
        QWidget even;
        c.cell(10)->setMainWidget(&odd);
        c.cell(11)->setMainWidget(&even);
        for (int id : {10, 11}) {
            QVERIFY(!c.cell(id)->hasFocusFlag());
            c.cell(id)->setFocus();
            QVERIFY(c.cell(id)->hasFocusFlag());
        }
        QCOMPARE(odd.palette().color(odd.foregroundRole()), QColor(Qt::red));
        QCOMPARE(even.palette().color(even.foregroundRole()), QColor(Qt::blue));
        c.cell(10)->setMainWidget(nullptr);
        c.cell(11)->setMainWidget(nullptr);
    }

    // A cell that asks for the focus becomes the View's pending-focus record
    // and hands its cursor to its container; -1 asks for the whole text. The
    // record goes with the cell.
    void focusRequest_data()
    {
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("request");
        QTest::newRow("at 3") << 3 << "focus 11 3 3";
        QTest::newRow("at 0") << 0 << "focus 11 0 0";
        QTest::newRow("whole text") << -1 << "focus 11 0 -1";
    }
    void focusRequest()
    {
        QFETCH(int, cursor);
        QFETCH(QString, request);
        BuilderOverride matrices(QStringLiteral("Matrix"), &FocusMatrix::build);
        Cells c;
        journal().clear();
        c.view.setFocusSet(true);
        c.cell(11)->sendFocusRequest(cursor);
        QCOMPARE(journal(), QStringList{request});
        QCOMPARE(c.view.pendingInput().lastRequest().node(), c.node(11).node());

        c.cell(10)->sendFocusRequest(cursor);
        QCOMPARE(c.view.pendingInput().lastRequest().node(), c.node(10).node());
        Node const* const asked = c.node(10).node();
        QVERIFY(c.parse(QStringLiteral("om %1 {{rn 10}}\n").arg(c.m_order++)));
        QVERIFY(!c.view.pendingInput().isRequested(asked));
        QVERIFY(!c.view.isFocusSet());
    }

    // Pasted text takes the road of a value from the runtime, which drops it
    // for a row outside the buffer.
    void pasteData()
    {
        BuilderOverride cells(QStringLiteral("Value"), &Recorder<NValue>::build);
        Cells c;
        journal().clear();
        c.cell(12)->pasteData(QStringLiteral("abc"));
        QCOMPARE(journal(), QStringList{"update value=abc old= 12"});
    }

    // A field's changes go to the runtime at once when its window's current
    // dialog says the field has an on-change trigger.
    void doOnChange_data()
    {
        QTest::addColumn<QStringList>("dialogs");
        QTest::addColumn<bool>("matrix4");
        QString const info = QStringLiteral("{DialogInfo 21 {} {{FieldInfo 22 {{nodeIdRef \"4\"}} "
                                            "{{DialogEvent 23 {{dialogEventType \"OnChange\"}} {}}}}"
                                            "{FieldInfo 24 {{nodeIdRef \"7\"}} {}}}}");
        QString const active = QStringLiteral("Dialog 20 {{active \"1\"}} {%1}").arg(info);
        QString const inactive = QStringLiteral("Dialog 20 {{active \"0\"}} {%1}").arg(info);
        QTest::newRow("current dialog") << QStringList{active} << true;
        QTest::newRow("inactive dialog") << QStringList{inactive} << false;
        QTest::newRow("another dialog is current")
            << QStringList{inactive, QStringLiteral("Dialog 25 {{active \"1\"}} {}")} << false;
        QTest::newRow("no dialog") << QStringList() << false;
    }
    void doOnChange()
    {
        QFETCH(QStringList, dialogs);
        QFETCH(bool, matrix4);
        Cells c;
        QString orders = QStringLiteral("{an 3 Matrix 7 {} {{Edit 8 {} {}}}}");
        for (QString const& dialog : dialogs)
            orders += QStringLiteral("{an 1 %1}").arg(dialog);
        QVERIFY(c.parse(QStringLiteral("om %1 {%2}\n").arg(c.m_order++).arg(orders)));
        c.view.updateGraphicalView();
        QCOMPARE(c.container(4)->doOnChange(), matrix4);
        // A field info without trigger, like none, sends changes later.
        QVERIFY(!c.container(7)->doOnChange());
    }

    // A container outside any window sends no change at once.
    void doOnChangeWithoutWindow()
    {
        ValueTree<StyleSession> s;
        QVERIFY(s.parse(QStringLiteral("om 5 {{an 0 Grid 1 {} {{Matrix 2 {} {}}}}}\n")));
        QVERIFY(!s.container(2)->doOnChange());
    }
};

ZEL_TEST(TestValueCells);

} // namespace valuecells

#include "tst_valuecells.moc"
