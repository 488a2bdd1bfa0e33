#include "tests/common/testrunner.h"
#include "tests/view/tables/tablesession.h"
#include "view/tables/ntablecolumn.h"
#include "view/tables/wsummaryline.h"

#include <QFontMetrics>
#include <QImage>

// The summary line and the table's colours as the real session shows them:
// a scripted runtime on 127.0.0.1 sends the aggregates and the styles, the
// widgets are painted offscreen and read back.

using namespace TableSession;

namespace {

TableRuntime::Options twoColumns(QByteArray const& dialogType, int rows = 50)
{
    TableRuntime::Options options;
    options.columns = 2;
    options.rows = rows;
    options.dialogType = dialogType;
    options.tableAttributes = "{aggregateText \"Total:\"}";
    return options;
}

// Near enough to a colour for antialiased text.
bool near(QColor const& a, QColor const& b)
{
    return qAbs(a.red() - b.red()) < 80 && qAbs(a.green() - b.green()) < 80 && qAbs(a.blue() - b.blue()) < 80;
}

// One painted record of the strip's test-automation list.
struct Record {
    QString text;
    int x;
    int width;
};

QList<Record> records(WSummaryLine* line)
{
    QList<Record> list;
    int const count = line->property("sumItemCount").toInt();
    for (int n = 1; n <= count; ++n) {
        QByteArray const i = QByteArray::number(n);
        list.append({line->property("sumText" + i).toString(), line->property("sumX" + i).toInt(),
                     line->property("sumWidth" + i).toInt()});
    }
    return list;
}

QStringList texts(QList<Record> const& list)
{
    QStringList result;
    for (Record const& r : list)
        result << r.text;
    return result;
}

struct SummarySession : Session {
    using Session::Session;
    WSummaryLine* line() const { return view->findChild<WSummaryLine*>(); }
    // Shows the table with columns of numbers, right-aligned.
    bool startNumeric()
    {
        if (!start())
            return false;
        for (int c = 0; c < 2; ++c)
            runtime.send(table.update(TableRuntime::columnId(c), "{numAlign \"1\"}"));
        QTest::qWait(200);
        settle();
        return true;
    }
    // Sends a column's aggregate attributes and lets the client apply them.
    void aggregate(int column, QByteArray const& attributes)
    {
        if (attributes.isEmpty())
            return;
        runtime.send(table.update(TableRuntime::columnId(column), attributes));
        QTest::qWait(200);
    }
    // Paints the strip once with the test-automation record on.
    QList<Record> paint()
    {
        session()->setQAActive(true);
        line()->grab();
        return records(line());
    }
    // Where the page's first row shows a column's cell.
    QRect cell(int column) const { return view->visualRect(model()->index(0, column)); }
};

} // namespace

class TestTableSummaryLine : public QObject {
    Q_OBJECT
private slots:
    void paintsEveryValueAndLabel_data()
    {
        QTest::addColumn<QByteArray>("dialogType");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QStringList>("painted");
        QTest::newRow("labelled values, no grid")
            << QByteArray("DisplayArray") << QByteArray("{aggregateValue \"10\"}{aggregateText \"Sum\"}")
            << QByteArray("{aggregateValue \"2.5\"}{aggregateText \"Avg\"}")
            << QStringList({"10", "Sum", "2.5", "Avg", "SEPARATOR_TOP"});
        QTest::newRow("the table's label once")
            << QByteArray("DisplayArray") << QByteArray("{aggregateValue \"10\"}") << QByteArray("{aggregateValue \"20\"}")
            << QStringList({"10", "Total:", "20", "SEPARATOR_TOP"});
        QTest::newRow("grid: a separator at both edges")
            << QByteArray("InputArray") << QByteArray("{aggregateValue \"10\"}{aggregateText \"Sum\"}") << QByteArray()
            << QStringList({"10", "Sum", "SEPARATOR_TOP", "SEPARATOR_BOTTOM"});
    }

    // Each value stands in its column's place; a column's label ends where
    // its right-aligned value begins (measured with two more digits) and is
    // as wide as its text and the delegate's margins; the table's label
    // starts at its column's left edge.
    void paintsEveryValueAndLabel()
    {
        QFETCH(QByteArray, dialogType);
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(QStringList, painted);
        SummarySession s(twoColumns(dialogType));
        QVERIFY(s.startNumeric());
        s.aggregate(0, first);
        s.aggregate(1, second);
        s.settle();
        WSummaryLine* const line = s.line();
        QVERIFY(line);
        bool const grid = s.view->showGrid();
        QCOMPARE(line->height(), line->getLineHeight() + (grid ? 1 : 0));
        QList<Record> const list = s.paint();
        QCOMPARE(texts(list), painted);

        QFontMetrics const metrics(line->font());
        int column = -1;
        for (Record const& r : list) {
            if (r.text.startsWith(QLatin1String("SEPARATOR")))
                continue;
            // A value opens its column's part of the list; its label follows.
            int valueOf = -1;
            for (int c = 0; c < 2; ++c)
                valueOf = s.node()->getColumn(c)->getAUIAggregateValue() == r.text ? c : valueOf;
            if (valueOf != -1) {
                column = valueOf;
                QCOMPARE(r.x, s.cell(column).left());
                QCOMPARE(r.width, s.cell(column).width());
                continue;
            }
            QRect const cell = s.cell(column);
            QString const value = s.node()->getColumn(column)->getAUIAggregateValue();
            QCOMPARE(r.x + r.width, cell.left() + cell.width() - metrics.horizontalAdvance(value + "00"));
            if (r.text == QLatin1String("Total:"))
                QCOMPARE(r.x, cell.left());
            else
                QCOMPARE(r.width, metrics.horizontalAdvance(r.text) + 6);
        }
        // Painting again starts the list again.
        QCOMPARE(texts(s.paint()), painted);
    }

    // A column whose value never came leaves its room to the next label,
    // which, too wide for it, starts at that column's left edge and is cut
    // on the right; an empty value is not listed.
    void labelTakesTheRoomOfAColumnWithoutValue()
    {
        SummarySession s(twoColumns("DisplayArray"));
        QVERIFY(s.startNumeric());
        QString const label = QStringLiteral("A label far wider than both of these columns together");
        s.aggregate(1, "{aggregateValue \"5\"}{aggregateText \"" + label.toUtf8() + "\"}");
        s.settle();
        QList<Record> const list = s.paint();
        QCOMPARE(texts(list), QStringList({"5", label, "SEPARATOR_TOP"}));
        QCOMPARE(list.at(1).x, s.view->columnViewportPosition(0));
        QVERIFY(list.at(1).x + list.at(1).width <= s.view->columnViewportPosition(1) + s.view->columnWidth(1));
    }

    void placement_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QByteArray>("dialogType");
        QTest::addColumn<QByteArray>("styles");
        QTest::addColumn<bool>("underLastRow");
        QTest::newRow("end of the data, no grid") << 3 << QByteArray("DisplayArray") << QByteArray() << true;
        QTest::newRow("end of the data, grid") << 3 << QByteArray("InputArray") << QByteArray() << true;
        QTest::newRow("always at the bottom")
            << 3 << QByteArray("DisplayArray")
            << TableRuntime::style("Table", {{"summaryLineAlwaysAtBottom", "yes"}}, 910) << false;
        QTest::newRow("more rows than the page") << 50 << QByteArray("DisplayArray") << QByteArray() << false;
    }

    // Right under the last row, the grid line of that row included, or at
    // the bottom of the viewport.
    void placement()
    {
        QFETCH(int, rows);
        QFETCH(QByteArray, dialogType);
        QFETCH(QByteArray, styles);
        QFETCH(bool, underLastRow);
        TableRuntime::Options options = twoColumns(dialogType, rows);
        options.styles = styles;
        SummarySession s(options);
        QVERIFY(s.start());
        WSummaryLine* const line = s.line();
        QVERIFY(line);
        QTRY_VERIFY(line->isVisible());
        QWidget* const viewport = s.view->viewport();
        if (underLastRow) {
            QRect const last = s.view->visualRect(s.model()->index(rows - 1, 0));
            QCOMPARE(line->y(), viewport->y() + last.bottom() + 1);
        } else {
            QCOMPARE(line->geometry().bottom(), viewport->geometry().bottom());
        }
        QCOMPARE(line->width(), viewport->width());
        // The strip follows the view's width.
        int const before = viewport->width();
        s.view->resize(s.view->width() + 80, s.view->height());
        QTRY_COMPARE(viewport->width(), before + 80);
        QTRY_COMPARE(line->width(), viewport->width());
    }

    void colours_data()
    {
        QTest::addColumn<QByteArray>("styles");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("text");
        QTest::newRow("the summary line's own style")
            << TableRuntime::style("Table:summaryLine", {{"backgroundColor", "#00c000"}, {"textColor", "#0000ff"}}, 910)
            << QColor(0x00, 0xc0, 0x00) << QColor(0x00, 0x00, 0xff);
        QTest::newRow("none: the table items' window colours") << QByteArray() << QColor() << QColor();
    }

    // The strip paints its cells in its own colours: the summaryLine
    // pseudo-state's, else the table items'.
    void colours()
    {
        QFETCH(QByteArray, styles);
        QFETCH(QColor, background);
        QFETCH(QColor, text);
        TableRuntime::Options options = twoColumns("DisplayArray");
        options.styles = styles;
        SummarySession s(options);
        QVERIFY(s.start());
        s.aggregate(0, "{aggregateValue \"8888888\"}");
        s.settle();
        if (!background.isValid()) {
            background = WTableItem::ms_WindowColor;
            text = WTableItem::ms_TextColor;
        }
        WSummaryLine* const line = s.line();
        QImage const image = line->grab().toImage();
        int const y = line->getLineHeight() / 2;
        // Left of the value's text, and in the cell of a column without
        // aggregate.
        QCOMPARE(image.pixelColor(s.view->columnViewportPosition(0) + 1, y), background);
        QCOMPARE(image.pixelColor(s.view->columnViewportPosition(1) + s.view->columnWidth(1) / 2, y), background);
        bool textFound = false;
        for (int x = 0; x < s.view->columnWidth(0) && !textFound; ++x)
            for (int row = 0; row < line->getLineHeight() && !textFound; ++row)
                textFound = near(image.pixelColor(x, row), text);
        QVERIFY(textFound);
    }

    // "Adjust Size" makes a column wide enough for its aggregate value as
    // well as for its cells.
    void adjustSizeMakesRoomForTheAggregate()
    {
        SummarySession s(twoColumns("DisplayArray"));
        QVERIFY(s.start());
        QString const value = QStringLiteral("1,234,567,890.25");
        s.aggregate(1, "{aggregateValue \"" + value.toUtf8() + "\"}");
        s.settle();
        QFontMetrics const metrics(s.line()->font());
        QVERIFY(s.view->columnWidth(1) < metrics.horizontalAdvance(value));
        s.headerMenu(1, [](QMenu*) { return QStringLiteral("Adjust Size"); });
        QTRY_VERIFY(s.view->columnWidth(1) >= metrics.horizontalAdvance(value) + 6);
        QCOMPARE(s.view->columnWidth(1), s.line()->getSummaryWidthForColumn(1));
        // The value is shown whole, not cut.
        QList<Record> const list = s.paint();
        QCOMPARE(list.first().text, value);
        QCOMPARE(list.first().width, s.view->columnWidth(1));
        // Without an aggregate the column needs nothing for it.
        QCOMPARE(s.line()->getSummaryWidthForColumn(0), 0);
    }
};

class TestTableColours : public QObject {
    Q_OBJECT
private slots:
    void styleListColours_data()
    {
        QTest::addColumn<QByteArray>("styles");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("base");
        QTest::addColumn<QColor>("highlight");
        QTest::newRow("text and background")
            << TableRuntime::style("Table", {{"textColor", "#ff0000"}, {"backgroundColor", "#ffff00"}}, 910) << QColor(Qt::red)
            << QColor(Qt::yellow) << QColor();
        QTest::newRow("the content background wins")
            << TableRuntime::style("Table", {{"backgroundColor", "#ffff00"}, {"contentBackgroundColor", "#00ffff"}}, 910)
            << QColor() << QColor(Qt::cyan) << QColor();
        QTest::newRow("highlight in every state")
            << TableRuntime::style("Table", {{"highlightColor", "#800080"}, {"highlightTextColor", "#ffffff"}}, 910) << QColor()
            << QColor() << QColor(0x80, 0x00, 0x80);
    }

    // The StyleList's colours of a table reach its view and header: the
    // rows' room below the last row shows the content background, the
    // header the text colour, and the selection colours hold for a disabled
    // table too.
    void styleListColours()
    {
        QFETCH(QByteArray, styles);
        QFETCH(QColor, text);
        QFETCH(QColor, base);
        QFETCH(QColor, highlight);
        TableRuntime::Options options;
        options.columns = 3;
        options.rows = 2;
        options.styles = styles;
        Session s(options);
        QVERIFY(s.start());
        QPalette const palette = s.view->palette();
        if (text.isValid()) {
            QCOMPARE(palette.color(QPalette::Active, QPalette::Text), text);
            QCOMPARE(s.header()->palette().color(QPalette::Active, QPalette::ButtonText), text);
        }
        if (base.isValid()) {
            QCOMPARE(palette.color(QPalette::Active, QPalette::Base), base);
            QImage const image = s.view->viewport()->grab().toImage();
            QRect const last = s.view->visualRect(s.model()->index(1, 0));
            QVERIFY(last.bottom() + 10 < image.height());
            QCOMPARE(image.pixelColor(5, last.bottom() + 10), base);
        }
        if (highlight.isValid()) {
            for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                QCOMPARE(palette.color(group, QPalette::Highlight), highlight);
                QCOMPARE(palette.color(group, QPalette::HighlightedText), QColor(Qt::white));
            }
        }
    }
};

ZEL_TEST(TestTableSummaryLine);
ZEL_TEST(TestTableColours);

#include "tst_tablesummary.moc"
