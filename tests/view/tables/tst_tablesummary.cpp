#include "tests/common/testrunner.h"
#include "tests/view/settingsfixture.h"
#include "tests/view/tables/tablesession.h"
#include "view/tables/abstractitemview.h"
#include "view/tables/ntablecolumn.h"
#include "view/tables/witemdelegate.h"
#include "view/tables/wsummaryline.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionFocusRect>

namespace tablesummary {

// The summary line and the table's colours as the real session shows them:
// a scripted runtime on 127.0.0.1 sends the aggregates and the styles, the
// widgets are painted offscreen and read back.

using TableSession::Session;

TableRuntime::Options twoColumns(QByteArray const& dialogType, int rows = 50, QByteArray const& styles = QByteArray())
{
    TableRuntime::Options options;
    options.columns = 2;
    options.rows = rows;
    options.dialogType = dialogType;
    options.tableAttributes = "{aggregateText \"Total:\"}";
    options.styles = styles;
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
        for (int c = 0; c < 2; ++c) {
            if (!EndToEnd::sendApplied(runtime, table.update(TableRuntime::columnId(c), "{numAlign \"1\"}")))
                return false;
        }
        settle();
        return true;
    }
    // Sends a column's aggregate attributes and lets the client apply them.
    void aggregate(int column, QByteArray const& attributes)
    {
        if (attributes.isEmpty())
            return;
        QVERIFY(EndToEnd::sendApplied(runtime, table.update(TableRuntime::columnId(column), attributes)));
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

// Records the focus rectangles a widget draws and draws each as a one-pixel
// magenta outline, so that a grabbed image shows where it went.
class FocusRectRecorder : public QProxyStyle {
public:
    struct Drawn {
        QRect rect;
        QStyle::State state;
        QColor background;
    };
    void drawPrimitive(PrimitiveElement element, QStyleOption const* option, QPainter* painter,
                       QWidget const* widget) const override
    {
        auto const* focus = qstyleoption_cast<QStyleOptionFocusRect const*>(option);
        if (element != PE_FrameFocusRect || !focus) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        drawn.append({focus->rect, focus->state, focus->backgroundColor});
        painter->save();
        painter->setPen(Qt::magenta);
        painter->drawRect(focus->rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
    mutable QList<Drawn> drawn;
};

// Two columns of 50 rows: room right of them once the window is widened.
TableRuntime::Options narrowColumns(QByteArray const& dialogType)
{
    TableRuntime::Options options;
    options.columns = 2;
    options.rows = 50;
    options.dialogType = dialogType;
    return options;
}

// The strip right of the last column of a page row, as the viewport shows it.
struct StripSession : SummarySession {
    using SummarySession::SummarySession;
    int stripLeft() const { return view->columnViewportPosition(1) + view->columnWidth(1) + 1; }
    QRect row(int qtRow) const { return view->visualRect(model()->index(qtRow, 1)); }
    QColor strip(QImage const& image, int qtRow) const { return image.pixelColor(stripLeft() + 10, row(qtRow).center().y()); }
    QImage viewport() const { return view->viewport()->grab().toImage(); }
    // The viewport as the screen shows it: only what was repainted changed.
    QImage shown() const
    {
        QWidget* const top = view->window();
        QPoint const at = view->viewport()->mapTo(top, QPoint(0, 0));
        QSize const size = view->viewport()->size();
        QPixmap const screen = top->screen()->grabWindow(top->winId(), at.x(), at.y(), size.width(), size.height());
        return screen.toImage().convertToFormat(QImage::Format_RGB32);
    }
    // Room for more rows and right of the columns; the client's new page
    // size answered.
    void widen()
    {
        window->resize(window->width() + 300, window->height() + 200);
        QTRY_VERIFY(view->viewport()->width() > stripLeft() + 100);
        settle();
    }
    // Shows the table in the widened window.
    bool startWide()
    {
        if (!start())
            return false;
        widen();
        return true;
    }
};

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
        SummarySession s(twoColumns(dialogType, rows, styles));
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

    void stepsAsideWhileTheViewChanges_data()
    {
        QTest::addColumn<QByteArray>("styles");
        QTest::addColumn<bool>("asideWhileResizing");
        QTest::newRow("placed by the page") << QByteArray() << true;
        QTest::newRow("always at the bottom")
            << TableRuntime::style("Table", {{"summaryLineAlwaysAtBottom", "yes"}}, 910) << false;
    }

    // The strip steps aside while the view scrolls to the runtime's offset
    // and comes back at its place; while a new page size is still to be
    // taken it stays aside, unless it always lies at the bottom.
    void stepsAsideWhileTheViewChanges()
    {
        QFETCH(QByteArray, styles);
        QFETCH(bool, asideWhileResizing);
        SummarySession s(twoColumns("DisplayArray", 50, styles));
        QVERIFY(s.start());
        WSummaryLine* const line = s.line();
        QVERIFY(line);
        QTRY_VERIFY(line->isVisible());
        QRect const placed = line->geometry();
        struct Hides : QObject {
            int count = 0;
            bool eventFilter(QObject*, QEvent* event) override
            {
                count += event->type() == QEvent::Hide ? 1 : 0;
                return false;
            }
        } hides;
        line->installEventFilter(&hides);
        s.answer(TableSession::configure(QStringLiteral("{offset \"20\"}")));
        QTRY_COMPARE(s.node()->getAUIOffset(), 20);
        QVERIFY(hides.count > 0);
        QVERIFY(line->isVisible());
        QCOMPARE(line->geometry(), placed);

        Shared<NTable> const table = s.node();
        table->scheduleResize();
        table->showSummaryLine();
        QCOMPARE(line->isVisible(), !asideWhileResizing);
        // The resize taken, the strip is back, whether or not the page
        // changed.
        QTRY_VERIFY(line->isVisible());
        QCOMPARE(line->geometry(), placed);
        s.settle();
        QVERIFY(line->isVisible());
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
        SummarySession s(twoColumns("DisplayArray", 50, styles));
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

// The rows and the room right of the columns as a table paints them: rows
// past the table's end hidden under a summary line, the strip right of the
// last column in the row's colours, the focus rectangle of a display array
// with several selectable rows.
class TestTableRowPainting : public QObject {
    Q_OBJECT
private slots:
    void init() { resetSettings(); }

    void rowsPastTheSizeUnderASummaryLine_data()
    {
        QTest::addColumn<QByteArray>("tableAttributes");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("summary line") << QByteArray("{aggregateText \"Total:\"}") << true;
        QTest::newRow("none: empty rows stay") << QByteArray() << false;
    }

    // With a summary line the page shows the table's rows at the default
    // height and hides the rest of its window, which a runtime that deleted
    // rows keeps: nothing of them shows under the line (no old text, no
    // grid line of an empty row). A larger size shows them again.
    void rowsPastTheSizeUnderASummaryLine()
    {
        QFETCH(QByteArray, tableAttributes);
        QFETCH(bool, hidden);
        TableRuntime::Options options = twoColumns("InputArray", 50);
        options.tableAttributes = tableAttributes;
        StripSession s(options);
        QVERIFY(s.startWide());
        int const count = s.model()->rowCount();
        QVERIFY2(count > 5, "the page holds more rows than the table will");
        s.send(s.table.tableUpdate("{size \"3\"}"));
        s.settle();
        QCOMPARE(s.node()->getSize(), 3);
        QCOMPARE(s.model()->rowCount(), count);
        int const height = s.view->verticalHeader()->defaultSectionSize();
        for (int r = 0; r < count; ++r) {
            QCOMPARE(s.view->isRowHidden(r), hidden && r >= 3);
            if (!s.view->isRowHidden(r))
                QCOMPARE(s.view->rowHeight(r), height);
        }
        if (hidden) {
            WSummaryLine* const line = s.line();
            QTRY_VERIFY(line && line->isVisible());
            // Below the line: the viewport's base, no grid line of a row.
            QImage const image = s.viewport();
            int const x = s.view->columnViewportPosition(1) - 1;
            int const below = line->geometry().bottom() - s.view->viewport()->y() + 2;
            QVERIFY(below < image.height() - 10);
            QColor const base = s.view->palette().color(QPalette::Base);
            for (int y = below; y < image.height(); ++y)
                QCOMPARE(image.pixelColor(x, y), base);
        }
        s.send(s.table.tableUpdate("{size \"5\"}"));
        s.settle();
        for (int r = 0; r < count; ++r)
            QCOMPARE(s.view->isRowHidden(r), hidden && r >= 5);
    }

    void rightHandStrip_data()
    {
        QTest::addColumn<QByteArray>("dialogType");
        QTest::addColumn<QByteArray>("styles");
        QTest::addColumn<QString>("other");
        QTest::newRow("the view's background") << QByteArray("DisplayArray") << QByteArray() << "base";
        QTest::newRow("the row's background style")
            << QByteArray("DisplayArray") << TableRuntime::style("Edit", {{"backgroundColor", "#00c000"}}, 910)
            << "#00c000";
        QTest::newRow("a row that is not active") << QByteArray("Input") << QByteArray() << "inactive";
        QTest::newRow("grid: the grid colour below") << QByteArray("InputArray") << QByteArray() << "base";
    }

    // The strip right of the last column shows the selection of the
    // current row and, for the other rows, their background style, else
    // the colour of rows that are not active, else the view's background;
    // with the grid a line in the grid colour closes each strip.
    void rightHandStrip()
    {
        QFETCH(QByteArray, dialogType);
        QFETCH(QByteArray, styles);
        QFETCH(QString, other);
        TableRuntime::Options options = narrowColumns(dialogType);
        options.styles = styles;
        StripSession s(options);
        QVERIFY(s.startWide());
        QVERIFY2(s.stripLeft() + 20 < s.view->viewport()->width(), "room right of the columns");
        QVERIFY(!s.view->horizontalScrollBar()->isVisible());
        s.view->viewport()->update();
        QImage const image = s.viewport();
        QColor expected = other == QLatin1String("base")       ? s.view->palette().color(QPalette::Base)
                          : other == QLatin1String("inactive") ? QColor(WTableItem::ms_WindowColor)
                                                               : QColor(other);
        QCOMPARE(s.strip(image, 2), expected);
        if (dialogType == "DisplayArray") {
            QVERIFY(s.view->selectionModel()->isRowSelected(0, QModelIndex()));
            QStyleOptionViewItem option;
            option.initFrom(s.view);
            option.state |= QStyle::State_Selected;
            QCOMPARE(s.strip(image, 0), WItemDelegate::getSelectedColor(option));
        }
        if (s.view->showGrid()) {
            QColor const grid = AbstractItemView::getGridColor(s.view, s.view);
            QCOMPARE(image.pixelColor(s.stripLeft() + 10, s.row(2).bottom() + 1), grid);
        }
    }

    // A selection that moves repaints the strips of the rows it leaves and
    // reaches: what the window shows (its backing store, not a fresh
    // rendering) follows.
    void stripFollowsTheSelection()
    {
        StripSession s(narrowColumns("DisplayArray"));
        QVERIFY(s.startWide());
        QColor const base = s.view->palette().color(QPalette::Base);
        QImage const before = s.shown();
        QColor const selected = s.strip(before, 0);
        QVERIFY(selected != base);
        QCOMPARE(s.strip(before, 3), base);
        QTest::mouseClick(s.view->viewport(), Qt::LeftButton, {}, s.cellPoint(3, 0));
        s.answer(s.events());
        s.settle();
        QTRY_VERIFY(s.view->selectionModel()->isRowSelected(3, QModelIndex()));
        QTRY_COMPARE(s.strip(s.shown(), 3), selected);
        QCOMPARE(s.strip(s.shown(), 0), base);
    }

    void focusRectangle_data()
    {
        QTest::addColumn<QByteArray>("dialogType");
        QTest::addColumn<bool>("multiRow");
        QTest::addColumn<bool>("focus");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("several selectable rows, focused") << QByteArray("DisplayArray") << true << true << true;
        QTest::newRow("several selectable rows, no focus") << QByteArray("DisplayArray") << true << false << false;
        QTest::newRow("one selectable row") << QByteArray("DisplayArray") << false << true << false;
        QTest::newRow("input array") << QByteArray("InputArray") << true << true << false;
    }

    // A focused display array with several selectable rows draws the
    // style's focus rectangle around its current row; other tables draw
    // none around a row.
    void focusRectangle()
    {
        QFETCH(QByteArray, dialogType);
        QFETCH(bool, multiRow);
        QFETCH(bool, focus);
        QFETCH(bool, drawn);
        TableRuntime::Options options = narrowColumns(dialogType);
        options.multiRowSelection = multiRow;
        StripSession s(options);
        QVERIFY(s.startWide());
        auto* const recorder = new FocusRectRecorder;
        recorder->setParent(s.view);
        s.view->setStyle(recorder);
        if (focus) {
            s.view->setFocus();
            QTRY_VERIFY(s.view->hasFocus());
        } else {
            s.view->clearFocus();
            QTRY_VERIFY(!s.view->hasFocus());
        }
        s.view->viewport()->update();
        QImage const image = s.viewport();
        QRect const around = s.view->getRectAroundRow(s.node()->getAUICurrentRow());
        QVERIFY(!around.isEmpty());
        QList<FocusRectRecorder::Drawn> rows;
        for (FocusRectRecorder::Drawn const& d : recorder->drawn) {
            if (d.rect == around)
                rows << d;
        }
        bool const magentaAtLeft = image.pixelColor(around.left(), around.center().y()) == QColor(Qt::magenta);
        QCOMPARE(magentaAtLeft, drawn);
        if (!drawn) {
            QVERIFY(rows.isEmpty());
            return;
        }
        QVERIFY(!rows.isEmpty());
        QVERIFY(rows.last().state & QStyle::State_Item);
        QVERIFY(rows.last().state & QStyle::State_KeyboardFocusChange);
        // The row's selection, else the window colour, behind the rectangle.
        int const qtRow = s.model()->indexForVMRow(s.node()->getAUICurrentRow(), 0).row();
        bool const selected = s.view->selectionModel()->isRowSelected(qtRow, QModelIndex());
        QCOMPARE(rows.last().background,
                 s.view->palette().color(QPalette::Active, selected ? QPalette::Highlight : QPalette::Window));
        // Along the cells and the strip right of them.
        for (int const x : {s.view->columnViewportPosition(0) + 5, s.stripLeft() + 10}) {
            for (int const y : {around.top(), around.bottom()})
                QCOMPARE(image.pixelColor(x, y), QColor(Qt::magenta));
        }
    }
};

ZEL_TEST(TestTableSummaryLine);
ZEL_TEST(TestTableRowPainting);
ZEL_TEST(TestTableColours);

} // namespace tablesummary

#include "tst_tablesummary.moc"
