/*
 * Checks that a table's size, grid, summary strip, comment, font and cell colours follow the
 * attributes it starts with or receives later. A test fills a TableRuntime::Options through
 * options(), starts a Session with it, then compares the table node from s.node() with the widgets
 * behind s.view. Later changes go through s.runtime.send() and take effect after a delay, so the
 * tests poll with the QTRY macros or call s.settle() before they read the result. Sessions are
 * local to a test; the application font and the clipboard are shared by the whole process, so the
 * tests that use them have to set them up first.
 */
#include "tests/common/testrunner.h"
#include "tests/view/tables/qacalls.h"
#include "tests/view/tables/tablesession.h"
#include "view/fields/fwidget.h"
#include "view/forms/nvalue.h"
#include "view/tables/ntablecolumn.h"
#include "view/tables/tableprivate.h"
#include "view/tables/wsummaryline.h"

#include <QClipboard>
#include <QHeaderView>
#include <QImage>
#include <QLayout>

#include <QScrollBar>
#include <QStyle>

namespace tablelook {

using TableSession::Session;

// The tests count on these sizes: five columns give the "columns 5" case its number, and 50 rows
// are more than the page shows. A test that needs other sizes changes the returned object before
// it builds its Session, since the Session starts from it.
TableRuntime::Options options(QByteArray const& dialogType, QByteArray const& tableAttributes)
{
    TableRuntime::Options options;
    options.columns = 5;
    options.rows = 50;
    options.dialogType = dialogType;
    options.tableAttributes = tableAttributes;
    return options;
}

// What room a table asks for in its form, and how its styles, name and
// palette show on its widgets.
class TestTableLook : public QObject {
    Q_OBJECT
private slots:
    // "expected" holds a kind and a number, which pixelWidth() splits at the space. The kind picks
    // the formula and the number feeds it; a kind other than "pixels" or "columns" takes the
    // formula for characters.
    void pixelWidth_data()
    {
        QTest::addColumn<QByteArray>("width");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none: the visible columns") << QByteArray() << QStringLiteral("columns 5");
        // The hidden column still counts as one of the three: columns 0, 1 and 2 are meant, and
        // the widths added are those of 0 and 2.
        QTest::newRow("columns: the first three") << QByteArray("{width \"3co\"}") << QStringLiteral("columns 3");
        // A width in pixels is taken as it stands: neither the extra width nor the hidden column
        // changes the 120.
        QTest::newRow("pixels") << QByteArray("{width \"120px\"}") << QStringLiteral("pixels 120");
        // Four visible columns of 6 characters: 12 characters halve them.
        QTest::newRow("characters: shrunk") << QByteArray("{width \"12\"}") << QStringLiteral("shrunk 12");
        // 40 characters are more than the 24 the visible columns hold, so the table keeps its
        // preferred width and isn't stretched to 40.
        QTest::newRow("characters: wide enough") << QByteArray("{width \"40\"}") << QStringLiteral("shrunk 40");
    }

    // The preferred width follows "width" and counts only the columns that
    // are shown.
    void pixelWidth()
    {
        QFETCH(QByteArray, width);
        QFETCH(QString, expected);
        Session s(options("DisplayArray", width));
        QVERIFY(s.start());
        // Hidden after the start, so the width has to follow the columns as they are now and not
        // as they were created.
        s.runtime.send(s.table.update(TableRuntime::columnId(1), "{hidden \"1\"}"));
        QTRY_VERIFY(s.view->isColumnHidden(1));
        s.settle();
        Shared<NTable> const table = s.node();
        TablePrivate* const strategy = table->getPrivate();
        int const extra = strategy->getExtraWidth();
        QStringList const parts = expected.split(QLatin1Char(' '));
        int const n = parts.at(1).toInt();
        int result = 0;
        if (parts.first() == QLatin1String("pixels")) {
            result = n;
        } else if (parts.first() == QLatin1String("columns")) {
            result = extra;
            for (int c = 0; c < n; ++c)
                result += c == 1 ? 0 : strategy->getColumnWidth(c);
        } else {
            // The grip margin is added once, before the scaling, so it shrinks along with the
            // columns.
            int preferred = s.view->style()->pixelMetric(QStyle::PM_HeaderGripMargin);
            for (int c : {0, 2, 3, 4})
                preferred += table->getColumn(c)->getPreferredWidth();
            // Multiplying before dividing matters with integers: for 12, preferred * 12 / 24 is
            // half the width, while 12 / 24 on its own would be 0. The extra width stays outside
            // the scaling.
            result = extra + (n >= 24 ? preferred : preferred * n / 24);
        }
        QCOMPARE(table->getTablePixelWidth(), result);
    }

    // "inRows" tells gridHeight() which pixel height to expect: one built up from whole rows, or
    // the pixels that were asked for.
    void gridHeight_data()
    {
        QTest::addColumn<QByteArray>("height");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("inRows");
        QTest::newRow("none: the page") << QByteArray() << 10 << true;
        QTest::newRow("lines") << QByteArray("{height \"5ln\"}") << 5 << true;
        QTest::newRow("rows") << QByteArray("{height \"7\"}") << 7 << true;
        // Ten pixels leave no room for a row, yet the row count stops at 1 while the pixel height
        // remains the 10 requested.
        QTest::newRow("pixels below the frame") << QByteArray("{height \"10px\"}") << 1 << false;
    }

    // The grid rows a table takes and its preferred height follow "height".
    void gridHeight()
    {
        QFETCH(QByteArray, height);
        QFETCH(int, rows);
        QFETCH(bool, inRows);
        Session s(options("DisplayArray", height));
        QVERIFY(s.start());
        Shared<NTable> const table = s.node();
        QCOMPARE(table->getAdjustedHeight(), rows);
        if (inRows) {
            auto* const items = dynamic_cast<TablePrivateItemView*>(table->getPrivate());
            // A row is as high as the larger of the node's minimum and the view's own row height;
            // using just one of them would give a wrong total whenever the other is larger.
            int const row = qMax(table->getMinimumRowHeight(), items->getRowHeight());
            QCOMPARE(table->getTablePixelHeight(),
                     rows * row + items->getExtraHeight() + items->horizontalScrollBarHeight());
        } else {
            QCOMPARE(table->getTablePixelHeight(), 10);
        }
    }

    void styles_data()
    {
        QTest::addColumn<QByteArray>("dialogType");
        QTest::addColumn<bool>("grid");
        QTest::newRow("display array") << QByteArray("DisplayArray") << false;
        QTest::newRow("input array") << QByteArray("InputArray") << true;
    }

    // Without styles a display array shows no grid and an input array one;
    // a disabled table shows its selection as an inactive one. The table's
    // name joins its window, its tabName and its tag.
    void styles()
    {
        QFETCH(QByteArray, dialogType);
        QFETCH(bool, grid);
        Session s(options(dialogType, "{tabName \"t\"}{tag \"my tag\"}"));
        QVERIFY(s.start());
        Shared<NTable> const table = s.node();
        // The space in the tag "my tag" turns into an underscore, so the name has no blanks.
        QCOMPARE(table->getExplicitName(), QStringLiteral("w_Table_t_tag_my_tag"));
        QCOMPARE(s.view->showGrid(), grid);
        QVERIFY(s.header()->isVisible());
        QPalette const palette = s.view->palette();
        // Two groups of the same palette are compared, not fixed colours, so the check holds
        // whatever colours the platform's style brings.
        QCOMPARE(palette.color(QPalette::Disabled, QPalette::Highlight),
                 palette.color(QPalette::Inactive, QPalette::Highlight));
        QCOMPARE(palette.color(QPalette::Disabled, QPalette::HighlightedText),
                 palette.color(QPalette::Inactive, QPalette::HighlightedText));
    }

    void summaryLine_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("underLastRow");
        QTest::newRow("more rows than the page: at the bottom") << 50 << false;
        QTest::newRow("the end of the data: under the last row") << 3 << true;
    }

    // A table with aggregates shows the strip, which takes its room from
    // the page; "Copy Aggregate" copies the value of the column under the
    // mouse.
    void summaryLine()
    {
        QFETCH(int, rows);
        QFETCH(bool, underLastRow);
        // The text alone is enough to bring up the strip; no column has been given an aggregate
        // value at this point.
        TableRuntime::Options o = options("DisplayArray", "{aggregateText \"Total:\"}");
        o.rows = rows;
        Session s(o);
        QVERIFY(s.start());
        auto* const line = s.view->findChild<WSummaryLine*>();
        QVERIFY(line);
        QCOMPARE(line->objectName(), s.view->objectName() + QStringLiteral("_summaryLine"));
        // Everything below measures the strip, so it has to be on screen first.
        QTRY_VERIFY(line->isVisible());
        QWidget* const viewport = s.view->viewport();
        int const rowHeight = s.view->verticalHeader()->defaultSectionSize();
        // The integer division drops a row that is only partly visible: a viewport of 210 with a
        // strip of 20 and rows of 20 gives 190 / 20, a page of 9.
        QCOMPARE(s.view->visiblePageSize(), (viewport->height() - line->height()) / rowHeight);
        QCOMPARE(line->width(), viewport->width());
        // The strip's position is compared in the coordinates the viewport's own position uses,
        // hence the added viewport->y(). With a viewport at 24 and three rows of 20, the strip
        // starts at 84.
        if (underLastRow)
            QCOMPARE(line->y(), viewport->y() + rows * rowHeight);
        else
            QCOMPARE(line->geometry().bottom(), viewport->geometry().bottom());

        s.runtime.send(s.table.update(TableRuntime::columnId(2), "{aggregateValue \"1234\"}"));
        // The menu copies what the column holds when it is used, so the value must have reached
        // the node before the menu opens.
        QTRY_COMPARE(s.node()->getColumn(2)->getAUIAggregateValue(), QStringLiteral("1234"));
        // Text left on the clipboard from earlier could otherwise pass for the copied value.
        QApplication::clipboard()->clear();
        // The point lies 5 pixels inside the left edge of column 2, because the column under the
        // mouse decides which value is copied. The callback names the entry to choose, and the
        // entries the menu offered come back for the check below.
        QStringList const entries
            = TableSession::contextMenu(line, QPoint(s.view->columnViewportPosition(2) + 5, line->height() / 2),
                                        [](QMenu*) { return QStringLiteral("Copy Aggregate"); });
        QVERIFY2(entries.contains(QStringLiteral("Copy Aggregate")), qPrintable(entries.join(',')));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("1234"));
    }

    void comment_data()
    {
        QTest::addColumn<QByteArray>("dialogType");
        QTest::addColumn<int>("currentColumn");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("used");
        QTest::newRow("input array: the column's") << QByteArray("InputArray") << 1 << "column tip" << true;
        // Column 1 is current and has its own comment here too, but a display array doesn't use
        // it.
        QTest::newRow("display array: the table's") << QByteArray("DisplayArray") << 1 << "table tip" << true;
        QTest::newRow("column without one: the table's") << QByteArray("InputArray") << 0 << "table tip" << true;
        // Column 9 lies past the five columns. This differs from column 0, which exists without a
        // comment and falls back to the table's: here not even the table's comment is used.
        QTest::newRow("no such column: none") << QByteArray("InputArray") << 9 << QString() << false;
    }

    // The comment shown for a table is the current column's in an input
    // array when that column has one.
    void comment()
    {
        QFETCH(QByteArray, dialogType);
        QFETCH(int, currentColumn);
        QFETCH(QString, expected);
        QFETCH(bool, used);
        TableRuntime::Options o = options(dialogType, "{comment \"table tip\"}");
        // Replaces the decoration of column 1 alone, so column 0 stays without a comment for the
        // fallback case.
        o.decorations[1] = "{Edit 3001{{width \"6\"}{comment \"column tip\"}}{}}";
        Session s(o);
        QVERIFY(s.start());
        s.runtime.send(s.table.update(TableRuntime::TableId, "{currentColumn \"" + QByteArray::number(currentColumn) + "\"}"));
        Shared<NTable> const table = s.node();
        // The comment depends on the current column, so it is read once the node has taken the new
        // one.
        QTRY_COMPARE(table->getAUICurrentColumn(), currentColumn);
        QCOMPARE(table->getAUIComment(), expected);
        QCOMPARE(table->isAUICommentUsed(), used);
        QCOMPARE(table->hasAUIComment(), used);
    }

    // A table starts from the item views' font and takes only what its
    // container changed on its own font.
    void defaultFont()
    {
        QFont const saved = QApplication::font("QAbstractItemView");
        QFont classFont = saved;
        classFont.setPointSize(17);
        // Set before the session starts, so that the table is created under the changed class
        // font.
        QApplication::setFont(classFont, "QAbstractItemView");
        {
            // The block ends the session before the saved font is put back, so the table isn't
            // restyled while it is being checked.
            Session s(options("DisplayArray", QByteArray()));
            QVERIFY(s.start());
            QCOMPARE(s.view->font().pointSize(), 17);
            QWidget* const container = s.view->parentWidget();
            QVERIFY(container);
            QFont changed = container->font();
            // Inverting the italic flag makes it a real change whatever the container's font was;
            // a fixed value might match what was already there.
            changed.setItalic(!changed.italic());
            changed.setUnderline(true);
            container->setFont(changed);
            QFont const font = s.node()->getDefaultFont();
            // The container never had its point size set, so the size must still come from the
            // item views' font, while italic and underline come from the container.
            QCOMPARE(font.pointSize(), 17);
            QCOMPARE(font.italic(), changed.italic());
            QVERIFY(font.underline());
        }
        QApplication::setFont(saved, "QAbstractItemView");
    }

    void dialogTypeRestylesCells_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QColor>("before");
        QTest::addColumn<QColor>("after");
        QTest::newRow("display to input") << QByteArray("DisplayArray") << QByteArray("InputArray")
                                          << QColor("green") << QColor("blue");
        QTest::newRow("input to display") << QByteArray("InputArray") << QByteArray("DisplayArray")
                                          << QColor("blue") << QColor("green");
    }

    // A list the runtime turns into an input array (and back) takes the
    // styles of its new dialog type in every cell once the update settles
    // (in the painted cells and in what the qa module reads of them), and
    // its cells take input exactly when the table does.
    void dialogTypeRestylesCells()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QColor, before);
        QFETCH(QColor, after);
        TableRuntime::Options o = options(from, QByteArray());
        o.columns = 2;
        // Both styles are loaded from the start, so a change of colour can come only from the
        // change of dialog type.
        o.styles = TableRuntime::style("Edit:display", {{"backgroundColor", "green"}}, 901)
            + TableRuntime::style("Edit:input", {{"backgroundColor", "blue"}}, 911);
        Session s(o);
        QVERIFY(s.start());
        // Rows other than the current one: an input array's editor covers
        // the current cell.
        int const row = 2;
        // True when both cells of the row show the colour in three places: the palette property,
        // the background property read after a paint, and a pixel of the grabbed image. It returns
        // false instead of failing, so that QTRY_VERIFY can call it again until the cells catch
        // up. Colours are compared by name: "green" reads as #008000, "blue" as #0000ff.
        auto shows = [&s, row](QColor const& colour) {
            for (int column = 0; column < 2; ++column) {
                Shared<NValue> const value = s.node()->getValue(row, column);
                FWidget* const cell = value ? value->getFWidget() : nullptr;
                if (!cell || cell->property("paletteBackgroundColor").toString() != colour.name())
                    return false;
                QModelIndex const index = s.model()->indexForVMRow(row, column);
                // repaint() paints at once, where update() would merely schedule it, so the
                // property below is read after a fresh paint.
                s.view->viewport()->repaint();
                if (cell->property("realBackground").toString() != colour.name())
                    return false;
                QRect const rect = s.view->visualRect(index);
                QImage const shot = s.view->viewport()->grab(rect).toImage();
                // The position comes from the image's own size, so it stays inside the cell on a
                // scaled screen as well: an image of 80 by 20 is probed at (77, 10).
                if (shot.pixelColor(shot.width() - 3, shot.height() / 2).name() != colour.name())
                    return false;
            }
            return true;
        };
        // Without this check the test could pass on cells that had the final colour from the
        // beginning.
        QTRY_VERIFY(shows(before));
        s.runtime.send(s.table.tableUpdate("{dialogType \"" + to + "\"}"));
        // The node's dialog type changes first; the cells are judged after the update has settled.
        QTRY_COMPARE(s.node()->getDialogType(), QString::fromLatin1(to));
        s.settle();
        QTRY_VERIFY(shows(after));
        // What a test program asks the qa module.
        QString const name = s.node()->getValue(row, 1)->getFWidget()->objectName();
        QString const answer
            = QACalls::qaCall(s.table, s.runtime, "getAttribute", {"objectName", name, "paletteBackgroundColor"});
        QVERIFY2(answer.contains(QStringLiteral("{value \"%1\"}").arg(after.name())), qPrintable(answer));
        // The cells take input exactly when the table does.
        for (int column = 0; column < 2; ++column)
            QCOMPARE(s.node()->getValue(row, column)->getFWidget()->isReadOnly(), to == "DisplayArray");
    }

    // The smallest height a table asks for holds its horizontal scroll bar
    // while the bar shows.
    void minimumHeightHoldsTheHorizontalBar()
    {
        Session s(options("DisplayArray", QByteArray()));
        QVERIFY(s.start());
        TablePrivate* const strategy = s.node()->getPrivate();
        QScrollBar* const bar = s.view->horizontalScrollBar();
        // The policy forces the bar off and on, so its visibility doesn't depend on how wide the
        // columns are.
        s.view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QTRY_VERIFY(!bar->isVisible());
        int const without = strategy->minimumSizeHint().height();
        s.view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        QTRY_VERIFY(bar->isVisible());
        // With a bar of height 0 the comparison below would hold even if the hint ignored the bar.
        QVERIFY(bar->height() > 0);
        QCOMPARE(strategy->minimumSizeHint().height(), without + bar->height());
    }

    // The layout that holds the table learns its new smallest height when
    // columns grown past the view bring the horizontal bar, and again when
    // they shrink and it goes.
    void horizontalBarReachesTheLayout()
    {
        Session s(options("DisplayArray", QByteArray()));
        QVERIFY(s.start());
        QLayoutItem* item = nullptr;
        // Climbs from the view's parent until a layout holds the view directly; indexOf() gives -1
        // for a layout that doesn't. The size is read from that layout's item and not from the
        // view, because the item may keep an earlier size until the view reports a change, and
        // that report is what this test is about.
        for (QWidget* w = s.view->parentWidget(); w && !item; w = w->parentWidget()) {
            if (QLayout* const layout = w->layout(); layout && layout->indexOf(s.view) >= 0)
                item = layout->itemAt(layout->indexOf(s.view));
        }
        QVERIFY(item);
        QScrollBar* const bar = s.view->horizontalScrollBar();
        QHeaderView* const header = s.view->horizontalHeader();
        auto setWidths = [header](int width) {
            for (int column = 0; column < header->count(); ++column)
                header->resizeSection(column, width);
        };
        // Five columns of 20 take 100 pixels, which fit in the view, so the bar goes away.
        setWidths(20);
        QTRY_VERIFY(!bar->isVisible());
        s.settle();
        int const without = item->minimumSize().height();
        // Layout and view must agree before the bar shows, or the differences measured later would
        // mean nothing.
        QCOMPARE(without, s.view->minimumSizeHint().height());
        // Each column becomes as wide as the whole view, so two of them already overflow it.
        setWidths(s.view->width());
        QTRY_VERIFY(bar->isVisible());
        QTRY_COMPARE(item->minimumSize().height(), without + bar->height());
        // Lets the growth finish before the columns shrink, so that the second change is seen on
        // its own.
        s.settle();
        setWidths(20);
        QTRY_VERIFY(!bar->isVisible());
        QTRY_COMPARE(item->minimumSize().height(), without);
    }
};

ZEL_TEST(TestTableLook);

} // namespace tablelook

#include "tst_tablelook.moc"
