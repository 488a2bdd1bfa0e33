#include "controller/session/cfeaui.h"
#include "controller/frontcalls/fcformedit.h"
#include "controller/frontcalls/functioncall.h"
#include "controller/session/view.h"
#include "tests/common/recordingsink.h"
#include "tests/common/testrunner.h"
#include "tests/common/testutil.h"
#include "tests/support/callingruntime.h"
#include "view/tables/wtableview.h"
#include "view/tools/formeditor.h"
#include "view/widget/wtabwidget.h"
#include "view/windows/nuserinterface.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

namespace formeditor {

using R = CallingRuntime;

// Window "w" (10): field "a" (20), table "t" (30) with the columns 31 and
// 32, folder (40) with the pages 41, 42 and 43, and the form editor's
// action "kvlfed_select" (62). Window "w2" (70): field "z" (80).
QByteArray const Program =
    "{an 0 Window 10{{name \"w\"}{text \"Main\"}}{{Form 11{{name \"f\"}}{{Grid 12{}{"
    "{FormField 20{{name \"c.a\"}{colName \"a\"}{value \"alpha\"}{tabIndex \"1\"}{active \"1\"}}"
    "{{Edit 21{{width \"8\"}{posY \"0\"}}{}}}}"
    "{Table 30{{name \"t\"}{pageSize \"3\"}{bufferSize \"1\"}{size \"1\"}{offset \"0\"}{currentRow \"0\"}"
    "{currentColumn \"0\"}{dialogType \"DisplayArray\"}{active \"1\"}{posY \"1\"}{gridWidth \"40\"}{gridHeight \"6\"}}{"
    "{TableColumn 31{{colName \"c0\"}{text \"C0\"}{active \"1\"}{tabIndex \"2\"}}{{Edit 3000{{width \"8\"}}{}}"
    "{ValueList 2000{}{{Value 2001{{value \"x\"}}{}}}}}}"
    "{TableColumn 32{{colName \"c1\"}{text \"C1\"}{active \"1\"}{tabIndex \"3\"}}{{Edit 3001{{width \"8\"}}{}}"
    "{ValueList 2002{}{{Value 2003{{value \"y\"}}{}}}}}}}}"
    "{Folder 40{{posY \"8\"}{gridWidth \"40\"}{gridHeight \"6\"}}{"
    "{Page 41{{text \"One\"}}{}}{Page 42{{text \"Two\"}}{}}{Page 43{{text \"Three\"}}{}}}}"
    "}}}}"
    "{Dialog 60{{active \"1\"}}{{DialogInfo 61{}{}}{Action 62{{name \"kvlfed_select\"}{active \"1\"}}{}}}}}}"
    "{an 0 Window 70{{name \"w2\"}{text \"Second\"}}{{Form 71{{name \"f2\"}}{{Grid 72{}{"
    "{FormField 80{{name \"c.z\"}{colName \"z\"}{value \"zed\"}{tabIndex \"1\"}{active \"1\"}}"
    "{{Edit 81{{width \"8\"}{posY \"0\"}}{}}}}}}}}}}"
    "{un 0{{currentWindow \"10\"}{focus \"20\"}}}";

QString const Selected = QStringLiteral("{ActionEvent 0{{idRef \"62\"}}{}}");

struct Session {
    Session()
    {
        runtime.order(Program);
        QTRY_VERIFY(edit(80) && edit(80)->isVisible());
        QTRY_VERIFY(tabs() && tabs()->isVisible());
        drain();
    }
    // What the client sends by itself after an order (the table telling how
    // many rows it shows) is read and answered.
    void drain()
    {
        while (received(TestUtil::waitMs(300)) != QLatin1String("<no answer>")) {
        }
    }
    View* view() const { return runtime.view(); }
    QWidget* window(int id = 10) const { return view()->getNode(id)->getMainWidget(); }
    QLineEdit* edit(int fieldId) const
    {
        Shared<Node> const field = view() ? view()->getNode(fieldId) : Shared<Node>();
        return field ? qobject_cast<QLineEdit*>(field->getMainWidget()) : nullptr;
    }
    WTabWidget* tabs() const { return window()->findChild<WTabWidget*>(); }
    QHeaderView* header() const { return window()->findChild<WTableView*>()->horizontalHeader(); }
    FormEditor* editor() const { return runtime.session()->getFunctionCall()->getFormEdit()->getFormEditor(); }

    // A call's answer; the order after it lets the client send again.
    QString call(QString const& function, QStringList const& params = {})
    {
        QString const answer = runtime.call("formedit", function, params);
        runtime.order(QByteArray());
        return answer;
    }
    QString editable(int window, int on) { return call("setformseditable", {QString::number(window), QString::number(on)}); }
    QString clicked() { return call("getclickednode"); }
    // What the runtime receives after a press: the batch, then the order
    // that lets the client send again.
    QString received(int timeout = 1000)
    {
        QString const batch = runtime.answer(timeout);
        if (batch != QLatin1String("<no answer>"))
            runtime.order(QByteArray());
        return batch;
    }

    RecordingSink sink;
    R runtime;
};

// Counts the presses that reach a widget.
struct PressCounter : QObject {
    explicit PressCounter(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            ++count;
        return false;
    }
    int count = 0;
};

QString clickedAnswer(int id)
{
    return R::values(0, {R::integer(1, id)});
}

// The form editor's click filter on a real session: presses in the editable
// window select the node under the pointer and send "kvlfed_select"; the
// program reads the node with "getclickednode".
class TestFormEditor : public QObject {
    Q_OBJECT
private slots:
    void pressSelectsTheField()
    {
        Session s;
        QCOMPARE(s.clicked(), clickedAnswer(-1));
        QCOMPARE(s.editable(10, 1), R::status(0));
        QVERIFY(s.editor());

        QLineEdit* const edit = s.edit(20);
        PressCounter presses(edit);
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QCOMPARE(s.received(), Selected);
        QCOMPARE(s.clicked(), clickedAnswer(20));
        QCOMPARE(presses.count, 0);

        // Off again, presses reach the widgets and nothing is selected.
        QCOMPARE(s.editable(10, 0), R::status(0));
        QVERIFY(!s.editor());
        QCOMPARE(s.clicked(), clickedAnswer(-1));
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QCOMPARE(presses.count, 1);
        QCOMPARE(s.received(300), QStringLiteral("<no answer>"));
    }

    // A press on a column's header selects that column, and the header still
    // has its ordinary click.
    void headerSelectsTheColumn()
    {
        Session s;
        QCOMPARE(s.editable(10, 1), R::status(0));
        QHeaderView* const header = s.header();
        QVERIFY(header->objectName().contains("HHEADER"));
        int clickedSection = -1;
        connect(header, &QHeaderView::sectionClicked, [&](int section) { clickedSection = section; });
        QPoint const second(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, second);
        QVERIFY(s.received().endsWith(Selected));
        QCOMPARE(clickedSection, 1);
        QCOMPARE(s.clicked(), clickedAnswer(32));
    }

    // A press on the third tab shows the third page without the folder's own
    // reaction and selects the Folder's third child.
    void tabSelectsThePage()
    {
        Session s;
        QCOMPARE(s.editable(10, 1), R::status(0));
        QTabBar* const bar = s.tabs()->tabBar();
        QCOMPARE(bar->currentIndex(), 0);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(2).center());
        QCOMPARE(s.received(), Selected);
        QCOMPARE(bar->currentIndex(), 2);
        QCOMPARE(s.clicked(), clickedAnswer(43));
    }

    // Presses that select nothing: a right click with Ctrl (the debug
    // viewer's), and one in another top-level window, which reaches its
    // widget.
    void pressesLeftAlone()
    {
        Session s;
        QCOMPARE(s.editable(10, 1), R::status(0));
        QTest::mouseClick(s.edit(20), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QCOMPARE(s.received(), Selected);

        QTest::mouseClick(s.edit(20), Qt::RightButton, Qt::ControlModifier, QPoint(2, 2));
        QCOMPARE(s.received(300), QStringLiteral("<no answer>"));
        QCOMPARE(s.clicked(), clickedAnswer(-1));

        QPushButton other("other");
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        bool pressed = false;
        connect(&other, &QPushButton::clicked, [&] { pressed = true; });
        QTest::mouseClick(&other, Qt::LeftButton);
        QVERIFY(pressed);
        // The program's other window: the field has its press as usual.
        PressCounter presses(s.edit(80));
        QTest::mouseClick(s.edit(80), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QCOMPARE(presses.count, 1);
        QVERIFY(!s.received(300).contains(Selected));
        QCOMPARE(s.clicked(), clickedAnswer(-1));
    }

    // The node clicked last leaves the tree: it is no longer answered.
    void removedNodeForgotten()
    {
        Session s;
        QCOMPARE(s.editable(10, 1), R::status(0));
        QTest::mouseClick(s.edit(20), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QCOMPARE(s.received(), Selected);
        s.runtime.order("{rn 20}");
        s.drain();
        QCOMPARE(s.clicked(), clickedAnswer(-1));
    }

    // Making a second window editable moves the filter there; the first
    // window's presses reach their widgets again.
    void secondWindowTakesTheFilter()
    {
        Session s;
        QCOMPARE(s.editable(10, 1), R::status(0));
        QCOMPARE(s.editable(70, 1), R::status(0));
        QCOMPARE(s.editor()->getForm(), s.window(70));
        QTest::mouseClick(s.edit(20), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QCOMPARE(s.received(300), QStringLiteral("<no answer>"));
        QTest::mouseClick(s.edit(80), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QCOMPARE(s.received(), Selected);
        QCOMPARE(s.clicked(), clickedAnswer(80));
    }

    // The window goes: its filter goes with it, and so does the answer.
    void windowRemoved()
    {
        Session s;
        QCOMPARE(s.editable(70, 1), R::status(0));
        QTest::mouseClick(s.edit(80), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QCOMPARE(s.received(), Selected);
        s.runtime.order("{rn 70}");
        s.drain();
        QTRY_VERIFY(!s.editor());
        QCOMPARE(s.clicked(), clickedAnswer(-1));
        QTest::mouseClick(s.edit(20), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QCOMPARE(s.received(300), QStringLiteral("<no answer>"));
    }

    void badParameters_data()
    {
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unknown node") << QStringList{"99", "1"} << R::status(-3);
        QTest::newRow("not a window") << QStringList{"20", "1"} << R::status(-3);
        QTest::newRow("id not a number") << QStringList{"w", "1"} << R::status(-3);
        QTest::newRow("switch not a number") << QStringList{"10", "on"} << R::status(-3);
        QTest::newRow("one parameter") << QStringList{"10"} << R::status(-3);
    }
    void badParameters()
    {
        QFETCH(QStringList, params);
        QFETCH(QString, expected);
        Session s;
        QCOMPARE(s.call("setformseditable", params), expected);
        QVERIFY(!s.editor());
        QTest::mouseClick(s.edit(20), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QCOMPARE(s.received(300), QStringLiteral("<no answer>"));
    }
};

ZEL_TEST(TestFormEditor);

} // namespace formeditor

#include "tst_formeditor.moc"
