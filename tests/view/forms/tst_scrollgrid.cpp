#include "controller/session/controllerui.h"
#include "tests/common/testrunner.h"
#include "tests/view/formfixture.h"
#include "view/forms/ngrid.h"
#include "view/forms/nscrollgrid.h"
#include "view/widget/wgrid2.h"

#include <QApplication>
#include <QGridLayout>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace scrollgrid {

// A form whose Grid 20 holds ScrollGrid 30 with the given attributes and
// children.
QString scrollGridForm(QString const& attributes, QString const& children = QString())
{
    return QStringLiteral("{Form 5 {{name \"f\"}} {{Grid 20 {} {{ScrollGrid 30 {%1} {%2}}}}}}").arg(attributes, children);
}

QString field(int id, int x, int y, int w)
{
    return QStringLiteral("{Button %1 {{posX \"%2\"}{posY \"%3\"}{gridWidth \"%4\"}{gridHeight \"1\"}} {}}")
        .arg(id)
        .arg(x)
        .arg(y)
        .arg(w);
}

// A matrix that steps sideways makes its scroll grid horizontal.
QString const sSidewaysMatrix
    = QStringLiteral("{Matrix 31 {{posX \"0\"}{posY \"0\"}{gridWidth \"10\"}{gridHeight \"1\"}{stepX \"1\"}} {}}");

// What the program sent the runtime so far.
QString sent(FormProgram& program)
{
    program.session.view.getControllerUI()->flush();
    return program.session.connection.m_sent.join(QLatin1Char('\n'));
}

void sendWheel(QWidget* target, int delta)
{
    QWheelEvent wheel(QPointF(2, 2), target->mapToGlobal(QPoint(2, 2)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);

}

// The ScrollGrid node: its bar follows the runtime's size, offset and page
// size, the wheel and the bar ask for another offset, and the bar stands
// beside the rows, in the node's grid or in its parent's.
class TestScrollGrid : public QObject {
    Q_OBJECT
private slots:
    // Each class runs in a process of its own: the redirection is this
    // class's alone.
    void initTestCase() { redirectSettings(); }

    void barValues_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("maximum");
        QTest::newRow("offset within the records") << 100 << 10 << 20 << 90;
        QTest::newRow("offset beyond the last page wins") << 100 << 10 << 95 << 95;
        QTest::newRow("fewer records than a page") << 5 << 10 << 0 << 0;
    }
    void barValues()
    {
        QFETCH(int, size);
        QFETCH(int, pageSize);
        QFETCH(int, offset);
        QFETCH(int, maximum);
        FormProgram program(scrollGridForm(QStringLiteral("{size \"%1\"}{pageSize \"%2\"}{offset \"%3\"}{active \"1\"}")
                                               .arg(size)
                                               .arg(pageSize)
                                               .arg(offset)));
        QVERIFY(program.ok);
        QScrollBar* bar = program.as<NScrollGrid>(30)->getScrollBar();
        QVERIFY(bar);
        QCOMPARE(bar->maximum(), maximum);
        QCOMPARE(bar->pageStep(), pageSize);
        QCOMPARE(bar->value(), offset);
        QVERIFY(bar->isEnabled());
        QVERIFY(!sent(program).contains(QLatin1String("offset")));
    }

    // The runtime's new offset moves the bar, sending nothing back; the
    // user's move asks the runtime and leaves the bar to its answer.
    void barFollowsRuntime()
    {
        FormProgram program(
            scrollGridForm(QStringLiteral("{size \"100\"}{pageSize \"10\"}{offset \"0\"}{active \"0\"}")));
        QScrollBar* bar = program.as<NScrollGrid>(30)->getScrollBar();
        QVERIFY(!bar->isEnabled());
        QVERIFY(program.session.parse(QStringLiteral("{un 30 {{offset \"40\"}{active \"1\"}}}")));
        program.session.view.updateGraphicalView();
        QCOMPARE(bar->value(), 40);
        QVERIFY(bar->isEnabled());
        QVERIFY(!sent(program).contains(QLatin1String("offset")));

        bar->setValue(50);
        QVERIFY(sent(program).contains(QLatin1String("offset \"50\"")));
    }

    // One notch moves wheelScrollLines records, never before the first or
    // beyond the last page; with fewer records than a page nothing moves.
    void wheelOffset_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("result");
        QTest::newRow("up from near the top stops at 0") << 2 << 100 << 120 << 0;
        QTest::newRow("down one notch") << 0 << 100 << -120 << 3;
        QTest::newRow("two notches up") << 50 << 100 << 240 << 44;
        QTest::newRow("down stops at the last page") << 89 << 100 << -120 << 90;
        QTest::newRow("less than a notch") << 50 << 100 << 60 << 50;
        QTest::newRow("fewer records than a page") << 0 << 5 << -120 << -5;
    }
    void wheelOffset()
    {
        QFETCH(int, offset);
        QFETCH(int, size);
        QFETCH(int, delta);
        QFETCH(int, result);
        QCOMPARE(NScrollGrid::wheelOffset(offset, size, 10, delta, 3), result);
    }

    // The wheel over the bar sends the offset and is consumed; with nothing
    // to scroll it is consumed without a word to the runtime.
    void wheelSendsOffset()
    {
        QApplication::setWheelScrollLines(3);
        FormProgram program(scrollGridForm(QStringLiteral("{size \"100\"}{pageSize \"10\"}{offset \"2\"}")));
        QScrollBar* bar = program.as<NScrollGrid>(30)->getScrollBar();
        sendWheel(bar, 120);
        QVERIFY(sent(program).contains(QLatin1String("offset \"0\"")));
        QCOMPARE(bar->value(), 2);

        FormProgram few(scrollGridForm(QStringLiteral("{size \"5\"}{pageSize \"10\"}{offset \"0\"}")));
        sendWheel(few.as<NScrollGrid>(30)->getScrollBar(), -120);
        QVERIFY(!sent(few).contains(QLatin1String("offset")));
    }

    // The bar's cells: beside its columns (vertical) or below its rows
    // (horizontal), in its own grid or, offset by its position, in the
    // parent's.
    void barCells_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("children");
        QTest::addColumn<QRect>("cells");
        QString const placed = QStringLiteral("{posX \"2\"}{posY \"4\"}{gridWidth \"10\"}{gridHeight \"3\"}");
        QString const inParent = placed + QStringLiteral("{gridChildrenInParent \"1\"}");
        QTest::newRow("vertical, own grid") << placed << QString() << QRect(10, 0, 1, 3);
        QTest::newRow("horizontal, own grid") << placed << sSidewaysMatrix << QRect(QPoint(1, 3), QPoint(9, 3));
        QTest::newRow("horizontal, in parent") << inParent << sSidewaysMatrix << QRect(QPoint(2, 7), QPoint(11, 7));
        QTest::newRow("vertical, in parent") << inParent << QString() << QRect(12, 4, 1, 3);
    }
    void barCells()
    {
        QFETCH(QString, attributes);
        QFETCH(QString, children);
        QFETCH(QRect, cells);
        FormProgram program(scrollGridForm(attributes, children));
        QVERIFY(program.ok);
        auto* node = program.as<NScrollGrid>(30);
        QCOMPARE(node->scrollBarCells(), cells);

        auto* grid = qobject_cast<WGrid2*>(node->getGrid());
        QCOMPARE(grid == program.node(20)->getGrid(), node->gridChildrenInParent());
        QGridLayout* layout = grid->getGridLayout();
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        int const index = layout->indexOf(node->getScrollBar());
        QVERIFY(index >= 0);
        layout->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        QCOMPARE(QRect(column, row, columnSpan, rowSpan), cells);
    }

    // Children sitting in the parent grid are placed at the scroll grid's
    // position there; hiding the scroll grid hides them and its bar, never
    // the parent's grid.
    void childrenInParent()
    {
        BuilderOverride buttons{QStringLiteral("Button"), &Field::build};
        FormProgram program(scrollGridForm(
            QStringLiteral("{posX \"2\"}{posY \"4\"}{gridWidth \"10\"}{gridHeight \"3\"}{gridChildrenInParent \"1\"}"),
            field(32, 1, 0, 3) + field(33, 1, 1, 3)));
        QVERIFY(program.ok);
        auto* node = program.as<NScrollGrid>(30);
        QWidget* parentGrid = program.node(20)->getMainWidget();
        QCOMPARE(node->getMainWidget(), parentGrid);
        QGridLayout* layout = qobject_cast<WGrid2*>(parentGrid)->getGridLayout();
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        layout->getItemPosition(layout->indexOf(program.node(33)->getMainWidget()), &row, &column, &rowSpan,
                                &columnSpan);
        QCOMPARE(QPoint(column, row), QPoint(3, 5));

        node->hideNode();
        QVERIFY(program.node(32)->getMainWidget()->isHidden());
        QVERIFY(program.node(33)->getMainWidget()->isHidden());
        QVERIFY(node->getScrollBar()->isHidden());
        QVERIFY(!parentGrid->isHidden());

        // Removed, the node leaves the parent's widget and takes its bar.
        QPointer<QScrollBar> bar = node->getScrollBar();
        program.node(30)->destroyNode();
        QVERIFY(!bar);
        QVERIFY(program.node(20)->getMainWidget());
    }
};

ZEL_TEST(TestScrollGrid);

} // namespace scrollgrid

#include "tst_scrollgrid.moc"
