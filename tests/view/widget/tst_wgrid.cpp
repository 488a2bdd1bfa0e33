/*
 * Tests a grid widget that wraps a QGridLayout and looks after one spacer at its lower right
 * corner. The spacer has to stay beyond the other items, so adding an item past it moves it on,
 * and its stretch with it. Results are read both from the grid's own getters and properties and
 * from the layout underneath, through cellOf(). Further tests cover frame measuring, the debug
 * markers, which are looked for as green pixels in a grab, and the drag formats the grid takes.
 */
#include "tests/common/testrunner.h"
#include "view/widget/wgrid2.h"

#include <QApplication>
#include <QImage>
#include <QMimeData>
#include <QSpacerItem>
#include <QTest>

namespace wgrid {

// Where the layout holds an item: row, column, row span, column span.
QVector<int> cellOf(QGridLayout* layout, QLayoutItem* item)
{
    // Compares item pointers, so a match also proves that the layout still holds the same object
    // and not a replacement.
    for (int i = 0; i < layout->count(); ++i) {
        if (layout->itemAt(i) == item) {
            int row, col, rowSpan, colSpan;
            layout->getItemPosition(i, &row, &col, &rowSpan, &colSpan);
            return {row, col, rowSpan, colSpan};
        }
    }
    return {};
}

QSpacerItem* cornerSpacer(QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical)
{
    return new QSpacerItem(0, 0, horizontal, vertical);
}

bool hasGreen(QImage const& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == QColor(Qt::green))
                return true;
        }
    }
    return false;
}

class TestWGrid : public QObject {
    Q_OBJECT
private slots:
    void placement()
    {
        WGrid2 grid(nullptr, QStringLiteral("g"), QStringLiteral("l"));
        QCOMPARE(grid.objectName(), QStringLiteral("g"));
        QCOMPARE(grid.getGridLayout()->objectName(), QStringLiteral("l"));
        // Declared after the grid so that they are destroyed before it; a grid that is their
        // parent would otherwise delete stack objects.
        QWidget one, two;
        grid.addWidget(&one, 1, 2);
        // Takes first and last row, then first and last column, while the layout reports spans:
        // rows 2 to 4 are a span of 3, columns 3 to 6 a span of 4.
        grid.addMultiCellWidget(&two, 2, 4, 3, 6);
        QCOMPARE(cellOf(grid.getGridLayout(), grid.getGridLayout()->itemAt(1)), QVector<int>({2, 3, 3, 4}));
        int row = -1, col = -1;
        QVERIFY(grid.findWidget(&two, row, col));
        QCOMPARE(row, 2);
        QCOMPARE(col, 3);
        QWidget stranger;
        QVERIFY(!grid.findWidget(&stranger, row, col));
        // The bounds span both widgets: the cell (1, 2) gives the minimum row and column, the
        // larger block the maximum row 4 and column 6.
        QCOMPARE(QVector<int>({grid.minRow(), grid.maxRow(), grid.minCol(), grid.maxCol()}),
                 QVector<int>({1, 4, 2, 6}));
        // Beyond the counts the stretch is unknown, not the layout's 0.
        QCOMPARE(grid.rowStretch(grid.getNumRows()), -1);
        QCOMPARE(grid.colStretch(-1), -1);
        QCOMPARE(grid.colStretch(0), 0);
        grid.remove(&one);
        QVERIFY(!grid.findWidget(&one, row, col));
    }

    // The corner spacer gives its stretch to the column when it fills the
    // width and to the row when it fills the height.
    void spacerStretch_data()
    {
        QTest::addColumn<int>("horizontal");
        QTest::addColumn<int>("vertical");
        QTest::addColumn<QString>("rowStretch");
        QTest::addColumn<QString>("colStretch");
        // The strings list the stretch of every row or column from 0 on, each ended by a colon;
        // with the spacer in cell (1, 1), "0:255:" means no stretch for index 0 and 255 for the
        // spacer's own.
        QTest::newRow("width") << int(QSizePolicy::Expanding) << int(QSizePolicy::Fixed) << "0:0:" << "0:255:";
        QTest::newRow("height") << int(QSizePolicy::Fixed) << int(QSizePolicy::Expanding) << "0:255:" << "0:0:";
        QTest::newRow("both") << int(QSizePolicy::Expanding) << int(QSizePolicy::Expanding) << "0:255:" << "0:255:";
    }

    void spacerStretch()
    {
        QFETCH(int, horizontal);
        QFETCH(int, vertical);
        QFETCH(QString, rowStretch);
        QFETCH(QString, colStretch);
        WGrid2 grid(nullptr, QStringLiteral("g"), QStringLiteral("l"));
        grid.addSpacerItem(cornerSpacer(QSizePolicy::Policy(horizontal), QSizePolicy::Policy(vertical)), 0, 0);
        // An empty box still counts row and column 0 as used.
        QCOMPARE(grid.spacerRow(), 1);
        QCOMPARE(grid.spacerCol(), 1);
        // The property is looked up by this exact spelling; an unknown name would yield an empty
        // string, not a build error.
        QCOMPARE(grid.property("rowStrech").toString(), rowStretch);
        QCOMPARE(grid.property("colStretch").toString(), colStretch);
        grid.removeSpacerItem();
        QVERIFY(!grid.hasSpacer());
        QCOMPARE(grid.spacerRow(), -1);
        QCOMPARE(grid.property("spacerItemControlTypes").toInt(), -1);
        // QGridLayout doesn't shrink its row and column counts, so two entries remain and only the
        // 255 has gone back to 0.
        QCOMPARE(grid.property("rowStrech").toString(), QStringLiteral("0:0:"));
        QCOMPARE(grid.property("colStretch").toString(), QStringLiteral("0:0:"));
    }

    void itemBeyondSpacerMovesIt()
    {
        WGrid2 grid(nullptr, QStringLiteral("g"), QStringLiteral("l"));
        QSpacerItem* spacer = cornerSpacer(QSizePolicy::Expanding, QSizePolicy::Expanding);
        grid.addSpacerItem(spacer, 2, 3);
        QCOMPARE(cellOf(grid.getGridLayout(), spacer), QVector<int>({2, 3, 1, 1}));

        QWidget inside;
        grid.addWidget(&inside, 1, 1);
        QCOMPARE(grid.spacerRow(), 2); // not reached: stays
        QCOMPARE(grid.spacerCol(), 3);

        QWidget beyond;
        // Rows 4 to 5 push the spacer to row 5 + 1 = 6; column 2 lies before the spacer's column
        // 3, so only the row changes.
        grid.addMultiCellWidget(&beyond, 4, 5, 2, 2);
        QCOMPARE(grid.spacerRow(), 6);
        QCOMPARE(grid.spacerCol(), 3);
        QCOMPARE(cellOf(grid.getGridLayout(), spacer), QVector<int>({6, 3, 1, 1}));
        QCOMPARE(grid.getGridLayout()->rowStretch(2), 0); // the old row gave it back
        QCOMPARE(grid.getGridLayout()->rowStretch(6), 255);
        QCOMPARE(grid.getGridLayout()->columnStretch(3), 255);

        // Another spacer replaces the held one at the corner.
        QSpacerItem* other = cornerSpacer(QSizePolicy::Fixed, QSizePolicy::Expanding);
        // The requested cell (0, 0) gives way to the corner; the Fixed width takes the stretch
        // from column 3, and the Expanding height keeps it on row 6.
        grid.addSpacerItem(other, 0, 0);
        QVERIFY(grid.getSpacerItem() == other);
        QCOMPARE(cellOf(grid.getGridLayout(), other), QVector<int>({6, 3, 1, 1}));
        QCOMPARE(grid.getGridLayout()->columnStretch(3), 0);
        QCOMPARE(grid.getGridLayout()->rowStretch(6), 255);
    }

    // A grid without a frame shape skips Qt's frame measuring when it gets a
    // parent or is polished; one with a frame shape is measured as ever.
    void frameMeasuredOnlyWithAShape()
    {
        QWidget window;
        WGrid2 bare(nullptr, QStringLiteral("bare"), QStringLiteral("l1"));
        WGrid2 framed(nullptr, QStringLiteral("framed"), QStringLiteral("l2"));
        framed.setFrameStyle(QFrame::Box | QFrame::Plain);
        framed.setLineWidth(1);
        bare.setParent(&window);
        framed.setParent(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(bare.frameWidth(), 0);
        QCOMPARE(bare.contentsMargins(), QMargins());
        QCOMPARE(framed.frameWidth(), 1);
        QCOMPARE(framed.contentsMargins(), QMargins(1, 1, 1, 1));
    }

    void debugMarkers()
    {
        QWidget window;
        WGrid2 grid(&window, QStringLiteral("g"), QStringLiteral("l"));
        // The spacers give the two diagonal cells a size without putting a widget over the grid.
        grid.addItem(new QSpacerItem(30, 30, QSizePolicy::Fixed, QSizePolicy::Fixed), 0, 0);
        grid.addItem(new QSpacerItem(30, 30, QSizePolicy::Fixed, QSizePolicy::Fixed), 1, 1);
        grid.resize(100, 100);
        window.resize(120, 120);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Without this first grab, green from the style or background could pass for a marker.
        QVERIFY(!hasGreen(grid.grab().toImage()));
        grid.doDebugOn();
        QVERIFY(grid.getDebug());
        QVERIFY(hasGreen(grid.grab().toImage()));
        grid.doDebugOff();
        QVERIFY(!hasGreen(grid.grab().toImage()));

        grid.toggleZ(); // switches the display on and raises the markers
        QVERIFY(grid.getDebug());
        QVERIFY(grid.markersRaised());
        QVERIFY(hasGreen(grid.grab().toImage()));
        // The second call only lowers the markers; the display that the first one switched on
        // stays on.
        grid.toggleZ();
        QVERIFY(grid.getDebug());
        QVERIFY(!grid.markersRaised());
    }

    void dropsPlainTextOnly_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("text") << "text/plain" << true;
        QTest::newRow("other") << "application/x-zel" << false;
    }

    void dropsPlainTextOnly()
    {
        QFETCH(QString, format);
        QFETCH(bool, accepted);
        WGrid2 grid(nullptr, QStringLiteral("g"), QStringLiteral("l"));
        QVERIFY(grid.acceptDrops());
        QMimeData data;
        data.setData(format, "x");
        QDragEnterEvent event(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Clears the flag first, so that acceptance can only come from the handling of the event.
        event.setAccepted(false);
        QApplication::sendEvent(&grid, &event);
        QCOMPARE(event.isAccepted(), accepted);
    }
};

ZEL_TEST(TestWGrid);

} // namespace wgrid

#include "tst_wgrid.moc"
