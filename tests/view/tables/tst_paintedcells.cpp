#include "exe-monitor/foundation/utilities.h"
#include "tests/common/testrunner.h"
#include "tests/view/tables/tablesession.h"
#include "view/fields/fripradio.h"
#include "view/tables/wpainteddelegates.h"
#include "view/forms/nvalue.h"
#include "view/tools/nodeselection.h"
#include "view/tree/names.h"
#include "view/widget/wlabel.h"
#include "view/widget/wradiobutton.h"
#include "view/widget/wtextedit.h"
#include "view/widget/wtexteditwithsearch.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QProgressBar>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimerEvent>

#include <functional>

namespace paintedcells {

// Cells of the painted kinds against a scripted runtime on 127.0.0.1: no
// cell holds a widget, yet each looks like its field widget rendered alone
// at the size the cell gives it, and the live editor of an input cell sends
// what the field sends.

using TableSession::configure;

enum Column { Text, Check, CheckText, Progress, Slider, Radio, Button, RipRadio, Columns };

TableRuntime::Options paintedTable(QByteArray const& dialogType)
{
    TableRuntime::Options options;
    options.dialogType = dialogType;
    options.columns = Columns;
    options.rows = 50;
    options.dialog = dialogType == "InputArray";
    options.decorations[Check] = "{CheckBox 3001{{width \"6\"}}{}}";
    options.decorations[CheckText] = "{CheckBox 3002{{width \"10\"}{text \"Paid\"}}{}}";
    options.decorations[Progress] = "{ProgressBar 3003{{width \"12\"}{valueMin \"0\"}{valueMax \"100\"}}{}}";
    options.decorations[Slider] =
        "{Slider 3004{{width \"12\"}{valueMin \"0\"}{valueMax \"100\"}{step \"10\"}}{}}";
    options.decorations[Radio] = "{RadioGroup 3005{{width \"12\"}{orientation \"horizontal\"}}"
                                 "{{Item 3100{{name \"a\"}{text \"A\"}}{}}{Item 3101{{name \"b\"}{text \"B\"}}{}}}}";
    options.decorations[Button] = "{RipBUTTON 3006{{width \"8\"}{config \"Go\"}}{}}";
    options.decorations[RipRadio] = "{RipRADIO 3007{{width \"12\"}{config \"a A b B\"}}{}}";
    options.columnValues[Check] = QStringLiteral("0");
    options.columnValues[CheckText] = QStringLiteral("0");
    options.columnValues[Progress] = QStringLiteral("40");
    options.columnValues[Slider] = QStringLiteral("30");
    options.columnValues[Radio] = QStringLiteral("b");
    options.columnValues[Button] = QStringLiteral("Send");
    options.columnValues[RipRadio] = QStringLiteral("b");
    return options;
}

struct PaintedSession : TableSession::Session {
    using TableSession::Session::Session;

    QModelIndex cell(int qtRow, int column) const { return model()->index(qtRow, column); }
    // The view that shows a cell: the part of a table with frozen columns
    // that shows its column, else the table.
    QAbstractItemView* shower(int qtRow, int column) const
    {
        return static_cast<AbstractItemView*>(view)->getQAIVForIndex(cell(qtRow, column));
    }
    QRect cellRect(int qtRow, int column) const { return shower(qtRow, column)->visualRect(cell(qtRow, column)); }
    // The part of a cell its delegate paints: the grid takes the last
    // column and row of pixels.
    QSize paintSize(int qtRow, int column) const
    {
        int const grid = view->showGrid() ? 1 : 0;
        return cellRect(qtRow, column).size() - QSize(grid, grid);
    }
    // What the view shows of a cell, as the screen would.
    QImage shown(int qtRow, int column) const
    {
        QAbstractItemView* const at = shower(qtRow, column);
        // The last columns lie beyond the viewport's right edge.
        at->horizontalScrollBar()->setValue(at->horizontalScrollBar()->value()
                                            + qMax(0, cellRect(qtRow, column).right() - at->viewport()->width() + 1));
        at->viewport()->repaint();
        return at->viewport()->grab(cellRect(qtRow, column)).toImage().convertToFormat(QImage::Format_ARGB32);
    }
    // The mouse rests on a point of a cell (relative to the cell), as the
    // window system moves it.
    void hover(int qtRow, int column, QPoint at)
    {
        // The window system reports no move to where the mouse already is.
        QPoint const point = cellRect(qtRow, column).topLeft() + at;
        QWidget* const viewport = shower(qtRow, column)->viewport();
        QTest::mouseMove(viewport, point + QPoint(0, point.y() > 1 ? -1 : 1));
        QTest::mouseMove(viewport, point);
        QTest::qWait(50);
    }
    // The mouse leaves the cells (of the view that shows a column).
    void leave(int column = Text)
    {
        QEvent leaving(QEvent::Leave);
        QCoreApplication::sendEvent(shower(0, column)->viewport(), &leaving);
        QTest::qWait(50);
    }
    // The cell painted by its delegate alone, over a plain background.
    QImage painted(int qtRow, int column) const
    {
        QStyleOptionViewItem option;
        option.initFrom(view->viewport());
        option.rect = QRect(QPoint(), cellRect(qtRow, column).size());
        QImage image(option.rect.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        view->itemDelegateForColumn(column)->paint(&painter, option, cell(qtRow, column));
        return image;
    }
};

// A widget alone, over the background the cell shows around it.
QImage renderAlone(QWidget& widget, QColor const& background)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(background);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Whether two images of one size look alike: an image drawn over a
// transparent ground and then onto the cell rounds its soft edges apart
// from one drawn onto the cell's ground at once, by a step or two. From row
// `shapeFrom` on only the places drawn on the ground must agree, not their
// colours.
bool alike(QImage const& a, QImage const& b, int shapeFrom = -1, QRgb ground = 0)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            QRgb const p = a.pixel(x, y);
            QRgb const q = b.pixel(x, y);
            if (shapeFrom >= 0 && y >= shapeFrom) {
                if ((p == ground) != (q == ground))
                    return false;
                continue;
            }
            if (qAbs(qRed(p) - qRed(q)) > 3 || qAbs(qGreen(p) - qGreen(q)) > 3 || qAbs(qBlue(p) - qBlue(q)) > 3)
                return false;
        }
    }
    return true;
}

// Where the picture shows inside the image; (-1, -1) when nowhere.
QPoint find(QImage const& image, QImage const& picture, int shapeFrom = -1, QRgb ground = 0)
{
    for (int y = 0; y + picture.height() <= image.height(); ++y) {
        for (int x = 0; x + picture.width() <= image.width(); ++x) {
            if (alike(image.copy(x, y, picture.width(), picture.height()), picture, shapeFrom, ground))
                return QPoint(x, y);
        }
    }
    return QPoint(-1, -1);
}

// The application's style, marking with one magenta pixel square what it
// draws under the mouse: a hovered check box, radio button or push button,
// a slider with the focus look.
struct MarkingStyle : QProxyStyle {
    explicit MarkingStyle(QString const& key) : QProxyStyle(key) {}

    static QColor mark() { return QColor(255, 0, 255); }
    static bool marked(QImage const& image)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xffffff) == (mark().rgb() & 0xffffff))
                    return true;
        return false;
    }
    static void put(QPainter* painter, QPoint at) { painter->fillRect(QRect(at, QSize(3, 3)), mark()); }

    void drawPrimitive(PrimitiveElement element, QStyleOption const* option, QPainter* painter,
                       QWidget const* widget) const override
    {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if ((element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton)
            && (option->state & State_MouseOver))
            put(painter, option->rect.center());
    }
    void drawControl(ControlElement element, QStyleOption const* option, QPainter* painter,
                     QWidget const* widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_PushButton && (option->state & State_MouseOver))
            put(painter, option->rect.center());
    }
    void drawComplexControl(ComplexControl control, QStyleOptionComplex const* option, QPainter* painter,
                            QWidget const* widget) const override
    {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        if (control == CC_Slider && (option->state & State_HasFocus))
            put(painter, subControlRect(CC_Slider, option, SC_SliderHandle, widget).center());
    }

    // The marking style for a test, the plain one again after it.
    struct Use {
        QString const name = QApplication::style()->objectName();
        Use() { QApplication::setStyle(new MarkingStyle(name)); }
        ~Use() { QApplication::setStyle(QStyleFactory::create(name)); }
    };
};

// A slider that tells where its handle is.
struct MeasuredSlider : QSlider {
    using QSlider::QSlider;
    QRect handle()
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    }
};

// The failure: the place where the most pixels match, and the first pixel
// that differs there; both images are kept for a look.
QString describe(QImage const& shown, QImage const& alone, QString const& name)
{
    shown.save(QStringLiteral("/tmp/painted-%1-cell.png").arg(name));
    alone.save(QStringLiteral("/tmp/painted-%1-alone.png").arg(name));
    int fewest = alone.width() * alone.height() + 1;
    QString first;
    for (int y = 0; y + alone.height() <= shown.height(); ++y) {
        for (int x = 0; x + alone.width() <= shown.width(); ++x) {
            int differ = 0;
            QString here;
            for (int j = 0; j < alone.height(); ++j) {
                for (int i = 0; i < alone.width(); ++i) {
                    QRgb const p = shown.pixel(x + i, y + j);
                    QRgb const q = alone.pixel(i, j);
                    if (p == q)
                        continue;
                    if (!differ)
                        here = QStringLiteral("(%1, %2): %3 in the cell, %4 alone")
                                   .arg(i)
                                   .arg(j)
                                   .arg(QColor::fromRgba(p).name(QColor::HexArgb), QColor::fromRgba(q).name(QColor::HexArgb));
                    ++differ;
                }
            }
            if (differ < fewest) {
                fewest = differ;
                first = QStringLiteral("at (%1, %2) %3 pixels differ, first %4").arg(x).arg(y).arg(differ).arg(here);
            }
        }
    }
    return QStringLiteral("%1: the cell (%2x%3) does not show the widget (%4x%5); %6")
        .arg(name)
        .arg(shown.width())
        .arg(shown.height())
        .arg(alone.width())
        .arg(alone.height())
        .arg(first);
}

enum HoverColumn { HText, Html, PlainLabel, Memo, HoverColumns };

QString const LongText = QStringLiteral(
    "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho sigma tau "
    "upsilon phi chi psi omega alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi");

// Labels, one of them "html", and a text edit with a vertical bar, whose
// cells are too small for their text.
TableRuntime::Options hoverTable(QByteArray const& dialogType)
{
    TableRuntime::Options options;
    options.dialogType = dialogType;
    options.columns = HoverColumns;
    options.rows = 200;
    options.dialog = dialogType == "InputArray";
    options.styles = TableRuntime::style("Label.html", {{"textFormat", "html"}});
    options.decorations[Html] = "{Label 3001{{width \"14\"}{style \"html\"}}{}}";
    options.decorations[PlainLabel] = "{Label 3002{{width \"10\"}}{}}";
    options.decorations[Memo] = "{TextEdit 3003{{width \"12\"}{height \"1\"}{scrollBars \"vertical\"}}{}}";
    options.columnValues[Html] = QStringLiteral("<b>bold</b> <a href='http://127.0.0.1:1/'>link</a>");
    options.columnValues[PlainLabel] = QStringLiteral("<b>plain</b>");
    options.columnValues[Memo] = LongText;
    return options;
}

WLabel* mouseOverLabel(QWidget* viewport)
{
    return viewport->findChild<WLabel*>(QStringLiteral("TABLE_MOUSEOVER_LABEL"));
}

WTextEditWithSearch* mouseOverEditor(QWidget* viewport)
{
    // The name is its text edit's.
    auto* const text = viewport->findChild<WTextEdit*>(QStringLiteral("TABLE_MOUSEOVER_TEXTEDIT"));
    return text ? qobject_cast<WTextEditWithSearch*>(text->parentWidget()) : nullptr;
}

class TestPaintedCells : public QObject {
    Q_OBJECT
private slots:
    // Each painted kind of cell shows what its field widget shows alone at
    // the cell's size: a box without text centred in the cell, one with a
    // text from the cell's left edge, a bar, a slider and a character-mode
    // button filling the cell.
    // A check-box cell paints the state its value stands for: the
    // decoration's checked and unchecked values, anything else the third
    // state; a value the runtime changes later changes the box.
    void checkStateFollowsTheValue_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("state");
        QTest::newRow("checked value") << QStringLiteral("1") << int(Qt::Checked);
        QTest::newRow("unchecked value") << QStringLiteral("0") << int(Qt::Unchecked);
        QTest::newRow("null value") << QString() << int(Qt::PartiallyChecked);
        QTest::newRow("another value") << QStringLiteral("x") << int(Qt::PartiallyChecked);
    }
    void checkStateFollowsTheValue()
    {
        QFETCH(QString, value);
        QFETCH(int, state);
        TableRuntime::Options options = paintedTable("DisplayArray");
        options.columnValues[Check] = value;
        PaintedSession s(options);
        QVERIFY(s.start());
        QCOMPARE(s.cell(1, Check).data(Qt::CheckStateRole).toInt(), state);
        QByteArray const flipped = state == Qt::Checked ? "0" : "1";
        s.send(s.table.update(TableRuntime::valueId(Check, 1), "{value \"" + flipped + "\"}"));
        QTRY_COMPARE(s.cell(1, Check).data(Qt::CheckStateRole).toInt(),
                     int(state == Qt::Checked ? Qt::Unchecked : Qt::Checked));
    }

    void cellsLookLikeTheirWidgets()
    {
        PaintedSession s(paintedTable("DisplayArray"));
        QVERIFY(s.start());
        int const row = 1;
        QColor const background = s.cell(row, Check).data(Qt::BackgroundRole).value<QColor>();
        QColor const foreground = s.cell(row, Check).data(Qt::ForegroundRole).value<QColor>();
        // A box takes the cell's colours, as a field takes its own.
        auto const coloured = [&](QWidget* widget) {
            Utilities::setWidgetForeAndBack(widget, foreground, background, QPalette::All, nullptr);
            return widget;
        };
        QFont const font = WPaintedItemDelegate::cellFont(s.cell(row, Check));
        auto* const check = qobject_cast<WCheckBoxDelegate*>(s.view->itemDelegateForColumn(Check));
        QVERIFY(check);

        struct Case {
            QString name;
            int column;
            char const* delegate;
            // The widget alone; answers where it must show in the cell (x
            // of its left edge, -1 for centred).
            std::function<int(QWidget*&, QSize)> make;
            // The rows from which only the shape counts: the style colours a
            // slider's ticks after its window's state.
            std::function<int(QWidget*)> shapeFrom = [](QWidget*) { return -1; };
        };
        QList<Case> const cases = {
            {"check", Check, "WCheckBoxDelegate",
             [&](QWidget*& widget, QSize) {
                 auto* box = new QCheckBox;
                 box->setFont(font);
                 box->setCheckState(Qt::Checked);
                 box->resize(check->checkWidth(), box->sizeHint().height());
                 widget = coloured(box);
                 return -1;
             }},
            {"checktext", CheckText, "WCheckBoxDelegate",
             [&](QWidget*& widget, QSize) {
                 auto* box = new QCheckBox(QStringLiteral("Paid"));
                 box->setFont(font);
                 box->setCheckState(Qt::PartiallyChecked);
                 box->resize(box->sizeHint());
                 widget = coloured(box);
                 return 0;
             }},
            {"progress", Progress, "WProgressBarDelegate",
             [&](QWidget*& widget, QSize size) {
                 auto* bar = new QProgressBar;
                 bar->setRange(0, 100);
                 bar->setValue(40);
                 bar->setTextVisible(false);
                 bar->resize(size);
                 widget = bar;
                 return 0;
             }},
            {"slider", Slider, "WSliderDelegate",
             [&](QWidget*& widget, QSize size) {
                 auto* slider = new MeasuredSlider(Qt::Horizontal);
                 slider->setRange(0, 100);
                 slider->setSingleStep(10);
                 slider->setPageStep(10);
                 slider->setTickInterval(10);
                 slider->setTickPosition(QSlider::TicksBelow);
                 slider->setValue(30);
                 slider->resize(size);
                 widget = slider;
                 return 0;
             },
             [](QWidget* widget) { return static_cast<MeasuredSlider*>(widget)->handle().bottom() + 1; }},
            {"button", Button, "WRipButtonDelegate",
             [&](QWidget*& widget, QSize size) {
                 auto* button = new QPushButton(QStringLiteral("Send"));
                 button->setFont(font);
                 button->resize(size);
                 widget = button;
                 return 0;
             }},
        };
        // The box shows the model's state: set here apart from the value.
        s.model()->setData(s.cell(row, Check), Qt::Checked, Qt::CheckStateRole);
        s.model()->setData(s.cell(row, CheckText), Qt::PartiallyChecked, Qt::CheckStateRole);
        for (Case const& c : cases) {
            QCOMPARE(s.view->itemDelegateForColumn(c.column)->metaObject()->className(), c.delegate);
            QImage const shown = s.shown(row, c.column);
            QWidget* widget = nullptr;
            int const x = c.make(widget, s.paintSize(row, c.column));
            QScopedPointer<QWidget> const owner(widget);
            QImage const alone = renderAlone(*widget, background);
            QPoint const at = find(shown, alone, c.shapeFrom(widget), background.rgba());
            QVERIFY2(at.x() >= 0, qPrintable(describe(shown, alone, c.name)));
            int const expected = x >= 0 ? x : (s.paintSize(row, c.column).width() - alone.width()) / 2;
            QVERIFY2(qAbs(at.x() - expected) <= 1, qPrintable(QStringLiteral("%1 at %2, expected %3")
                                                                   .arg(c.name)
                                                                   .arg(at.x())
                                                                   .arg(expected)));
        }
        // No cell made a widget of its own: one hidden paint widget per
        // check-box column.
        QList<QCheckBox*> const boxes = s.view->viewport()->findChildren<QCheckBox*>();
        QCOMPARE(boxes.size(), 2);
        for (QCheckBox* const box : boxes)
            QVERIFY(!box->isVisible());
    }

    // A radio-group cell checks the button of its own value; cells in the
    // same state share one image, another value or another colour makes
    // another.
    void radioCellsFollowTheirValues()
    {
        PaintedSession s(paintedTable("DisplayArray"));
        QVERIFY(s.start());
        auto* const radio = qobject_cast<WRadioGroupDelegate*>(s.view->itemDelegateForColumn(Radio));
        QVERIFY(radio);
        // Rows 1 and 3 hold "b", row 2 "a" (both odd rows would share the
        // row colour; rows 1 and 3 are alike).
        s.send(s.table.update(TableRuntime::valueId(Radio, 2), "{value \"a\"}"));
        QImage const b1 = s.painted(1, Radio);
        QImage const a2 = s.painted(2, Radio);
        QImage const b3 = s.painted(3, Radio);
        QCOMPARE(b1, b3);
        QVERIFY(a2 != b1);
        int const entries = radio->cachedPixmapCount();
        s.painted(1, Radio);
        s.painted(3, Radio);
        QCOMPARE(radio->cachedPixmapCount(), entries);

        // Only the text colour differs.
        WTableItem* const item = s.model()->getItem(s.cell(3, Radio));
        QVERIFY(item);
        item->setPalette(WColor(QColor(200, 0, 0)), item->getBackgroundColor());
        QImage const red = s.painted(3, Radio);
        QCOMPARE(radio->cachedPixmapCount(), entries + 1);
        QVERIFY(red != b3);
    }

    // A value that is not a number paints a bar or a slider at 0, and a
    // radio value that no item has checks no button; a value beyond the
    // range paints the end of it.
    void hostileValuesPaintAsTheirFallback()
    {
        PaintedSession s(paintedTable("DisplayArray"));
        QVERIFY(s.start());
        struct Case {
            int column;
            QByteArray hostile;
            QByteArray fallback;
        };
        QList<Case> const cases = {
            {Progress, "abc", "0"},
            {Slider, "1e99", "0"},
            {Slider, "250", "100"},
            {Progress, "-5", "0"},
            {Radio, "zz", ""},
        };
        for (Case const& c : cases) {
            s.send(s.table.update(TableRuntime::valueId(c.column, 1), "{value \"" + c.fallback + "\"}"));
            QImage const fallback = s.painted(1, c.column);
            s.send(s.table.update(TableRuntime::valueId(c.column, 1), "{value \"" + c.hostile + "\"}"));
            QImage const hostile = s.painted(1, c.column);
            QVERIFY2(hostile == fallback, c.hostile.constData());
        }
    }

    // A character-mode radio-group cell shows its own choice alone, and
    // only its own "*" disables it, although one paint widget serves the
    // whole column: nothing of the cell painted before shows. "!" and "*"
    // leave the choice shown before them; a value no button has, or none,
    // checks no button.
    void ripRadioCellsPaintTheirOwnValue_data()
    {
        QTest::addColumn<QString>("before"); // row 1's value, painted first
        QTest::addColumn<QStringList>("values"); // row 3's, in this order
        QTest::addColumn<QString>("shows"); // row 3's checked labels and state
        QTest::newRow("a value no button has") << "a" << QStringList{"zz"} << "none, enabled";
        QTest::newRow("no value") << "a" << QStringList{""} << "none, enabled";
        QTest::newRow("a choice, then *") << "b" << QStringList{"a", "*"} << "A, disabled";
        QTest::newRow("a choice, then *, then !") << "b" << QStringList{"a", "*", "!"} << "A, enabled";
        // The column's value is "b".
        QTest::newRow("* alone") << "a" << QStringList{"*"} << "B, disabled";
    }
    void ripRadioCellsPaintTheirOwnValue()
    {
        QFETCH(QString, before);
        QFETCH(QStringList, values);
        QFETCH(QString, shows);
        PaintedSession s(paintedTable("DisplayArray"));
        QVERIFY(s.start());
        auto* const delegate = qobject_cast<WRipRADIODelegate*>(s.view->itemDelegateForColumn(RipRadio));
        QVERIFY(delegate);
        s.send(s.table.update(TableRuntime::valueId(RipRadio, 1), "{value \"" + before.toUtf8() + "\"}"));
        for (QString const& value : values)
            s.send(s.table.update(TableRuntime::valueId(RipRadio, 3), "{value \"" + value.toUtf8() + "\"}"));
        QImage const first = s.painted(1, RipRadio);
        s.painted(3, RipRadio);
        // Row 3 left nothing behind for row 1.
        QVERIFY(s.painted(1, RipRadio) == first);
        s.painted(3, RipRadio);
        // What the paint widget was set to for row 3.
        auto* const adapter = qobject_cast<FRipRADIO*>(delegate->getPaintWidget());
        QVERIFY(adapter);
        QStringList checked;
        for (WRadioButton* const button : adapter->buttons()) {
            if (button->isChecked())
                checked << button->text();
        }
        QString const painted = (checked.isEmpty() ? QStringLiteral("none") : checked.join(QLatin1Char(' ')))
            + (delegate->getPaintWidgetWidget()->isEnabled() ? QStringLiteral(", enabled")
                                                              : QStringLiteral(", disabled"));
        QCOMPARE(painted, shows);
    }

    // A cell painted from its column's paint widget (a radio group of
    // either kind, an "html" label, a text edit) looks the same in each
    // part of a table with frozen columns as in a plain table: the paint
    // widget lies in the whole view's viewport, which the parts cover and
    // which paints nothing then.
    void paintWidgetCellsPaintInEachPartOfAFrozenTable_data()
    {
        QTest::addColumn<bool>("labels"); // the labels' table, else the painted one
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("right"); // the columns frozen at the right
        QTest::newRow("RipRADIO in the right part") << false << int(RipRadio) << 2;
        QTest::newRow("RipRADIO in the centre part") << false << int(RipRadio) << 0;
        QTest::newRow("RadioGroup in the centre part") << false << int(Radio) << 2;
        QTest::newRow("html label in the centre part") << true << int(Html) << 1;
        QTest::newRow("text edit in the right part") << true << int(Memo) << 1;
    }
    void paintWidgetCellsPaintInEachPartOfAFrozenTable()
    {
        QFETCH(bool, labels);
        QFETCH(int, column);
        QFETCH(int, right);
        int const row = 2;
        TableRuntime::Options options = labels ? hoverTable("DisplayArray") : paintedTable("DisplayArray");
        QImage plain;
        {
            PaintedSession s(options);
            QVERIFY(s.start());
            plain = s.shown(row, column);
        }
        options.styles += TableRuntime::style("Table", {{"tableType", "frozenTable"}, {"leftFrozenColumns", "1"},
                                                        {"rightFrozenColumns", QByteArray::number(right)}},
                                              950);
        PaintedSession s(options);
        QVERIFY(s.start());
        QTRY_VERIFY(s.shower(0, column) != s.view);
        QImage const shown = s.shown(row, column);
        QVERIFY2(shown == plain, qPrintable(describe(shown, plain, QTest::currentDataTag())));
    }

    // "!" and "*" enable and disable a character-mode button cell, which
    // keeps its label: "*" paints it disabled, "!" as before, and neither
    // becomes the cell's text.
    void ripButtonCellKeepsItsLabel()
    {
        PaintedSession s(paintedTable("DisplayArray"));
        QVERIFY(s.start());
        // Rows 1 and 3 look alike; both show "Send".
        QImage const enabled = s.painted(3, Button);
        s.send(s.table.update(TableRuntime::valueId(Button, 3), "{value \"*\"}"));
        QCOMPARE(s.cell(3, Button).data().toString(), QStringLiteral("Send"));
        QImage const disabled = s.painted(3, Button);
        QVERIFY(disabled != enabled);
        // Another label, disabled, looks otherwise.
        s.send(s.table.update(TableRuntime::valueId(Button, 1), "{value \"Stop\"}"));
        s.send(s.table.update(TableRuntime::valueId(Button, 1), "{value \"*\"}"));
        QVERIFY(s.painted(1, Button) != disabled);
        s.send(s.table.update(TableRuntime::valueId(Button, 3), "{value \"!\"}"));
        QCOMPARE(s.cell(3, Button).data().toString(), QStringLiteral("Send"));
        QVERIFY(s.painted(3, Button) == enabled);
    }

    // Every new state of a cell adds an image; a full cache starts afresh,
    // so that a column of many colours does not grow without bound.
    void pixmapCacheIsBounded()
    {
        PaintedSession s(paintedTable("DisplayArray"));
        QVERIFY(s.start());
        auto* const check = qobject_cast<WCheckBoxDelegate*>(s.view->itemDelegateForColumn(Check));
        QVERIFY(check);
        WTableItem* const item = s.model()->getItem(s.cell(1, Check));
        QVERIFY(item);
        int most = 0;
        for (int i = 0; i < WPaintedItemDelegate::MaxCachedPixmaps + 10; ++i) {
            item->setPalette(item->getForegroundColor(), WColor(QColor(i % 256, i / 256, 100)));
            s.painted(1, Check);
            most = qMax(most, check->cachedPixmapCount());
        }
        QCOMPARE(most, int(WPaintedItemDelegate::MaxCachedPixmaps));
        // Emptied once full: what is left is the last few states (and the
        // view's own rows).
        QVERIFY2(check->cachedPixmapCount() < WPaintedItemDelegate::MaxCachedPixmaps / 4,
                 qPrintable(QString::number(check->cachedPixmapCount())));
    }

    // A painted cell of a selected node blinks in the mark colours, also on
    // the selected row of a display array, and only its own cell repaints;
    // what the cell holds (its colours, its "reverse" and "color") is
    // untouched, and after the ninth tick it paints as before. A selected
    // table marks the cells of its columns.
    void selectedPaintedCellsBlink()
    {
        PaintedSession s(paintedTable("DisplayArray"));
        QVERIFY(s.start());
        NodeSelection* const selection = s.session()->getNodeSelection();
        auto tick = [&]() {
            int const id = selection->getTimerId();
            if (!id)
                return false;
            QTimerEvent event(id);
            QCoreApplication::sendEvent(selection, &event);
            QCoreApplication::processEvents();
            return true;
        };
        auto background = [&](int row, int column) {
            s.view->viewport()->repaint();
            return s.model()->getItem(s.cell(row, column))->getLastPaintedBackground();
        };
        QColor const selectedBefore = background(0, Check);
        QColor const plainBefore = background(1, Check);
        QVERIFY(selectedBefore != plainBefore);
        Shared<Node> const cell(s.node()->getValue(1, Check).node());
        QVERIFY(cell);

        selection->setNodeSelection(cell, true);
        QCOMPARE(selection->getBlinkList().size(), 1);
        WTableItem* const item = s.model()->getItem(s.cell(1, Check));
        WTableItem* const neighbour = s.model()->getItem(s.cell(1, Text));
        QVERIFY(item->isMarked());
        QString phases;
        int neighbourPaints = neighbour->getPaintCount();
        int cellPaints = item->getPaintCount();
        while (tick()) {
            QCoreApplication::processEvents();
            phases += item->isMarked() ? QLatin1Char('+') : QLatin1Char('-');
            QVERIFY(item->getPaintCount() > cellPaints);
            cellPaints = item->getPaintCount();
        }
        QCOMPARE(phases, QStringLiteral("-+-+-+-+-"));
        QCOMPARE(neighbour->getPaintCount(), neighbourPaints);
        QVERIFY(!s.node()->getValue(1, Check)->isAUIReverseUsed());
        QVERIFY(!s.node()->getValue(1, Check)->isAUIColorUsed());
        QCOMPARE(background(1, Check), plainBefore);

        // The whole table: every column's cells, the selected row's too.
        selection->setSelection({Shared<Node>(s.node())});
        QVERIFY(selection->getBlinkList().size() >= 2 * Columns);
        QVERIFY(tick()); // off
        QVERIFY(tick()); // on
        for (int column : {int(Text), int(Check), int(CheckText)}) {
            QCOMPARE(background(0, column), WTableItem::MarkBackground);
            QCOMPARE(background(1, column), WTableItem::MarkBackground);
            QCOMPARE(s.cell(1, column).data(Qt::ForegroundRole).value<QColor>(), WTableItem::MarkForeground);
        }
        while (tick()) {
        }
        QCOMPARE(background(0, Check), selectedBefore);
        QCOMPARE(background(1, Check), plainBefore);
        selection->clearSelection();
    }

    // The current check-box cell of an input edits with the real check box,
    // placed over the box's painted place; its Space sends the value the
    // field sends, and the runtime's value stands when the model holds no
    // check state.
    void checkBoxCellEditsWithItsField()
    {
        PaintedSession s(paintedTable("InputArray"));
        QVERIFY(s.start());
        auto* const check = qobject_cast<WCheckBoxDelegate*>(s.view->itemDelegateForColumn(Check));
        QVERIFY(check);
        s.answer(configure(QStringLiteral("{currentColumn \"%1\"}").arg(Check)));
        QWidget* editor = nullptr;
        QVERIFY(QTest::qWaitFor([&]() { return (editor = s.view->indexWidget(s.cell(0, Check))) != nullptr; },
                                3000));
        auto* const box = qobject_cast<QCheckBox*>(editor);
        QVERIFY(box);
        QCOMPARE(box->checkState(), Qt::Unchecked);
        QRect const cell = s.cellRect(0, Check);
        QVERIFY(editor->width() <= check->checkWidth());
        QVERIFY2(qAbs(editor->geometry().center().x() - cell.center().x()) <= 1,
                 qPrintable(QStringLiteral("editor %1, cell %2")
                                .arg(editor->geometry().center().x())
                                .arg(cell.center().x())));
        // A check box that may be null goes through the null state.
        box->setFocus();
        for (QString const& value : {QString(), QStringLiteral("1")}) {
            QTest::keyClick(box, Qt::Key_Space);
            QTest::qWait(100);
            s.node()->askForValueValidation(false);
            QString const sent = s.events();
            QVERIFY2(sent.contains(configure(QStringLiteral("{value \"%1\"}").arg(value),
                                             TableRuntime::valueId(Check, 0))),
                     qPrintable(sent));
            s.answer(sent);
        }
        QCOMPARE(s.table.cell(0, Check), QStringLiteral("1"));
    }

    // The cell under the mouse looks as its field looks under the mouse: the
    // hovered box only over the box itself, the hovered radio button, the
    // slider's handle with its focus look, the hovered button. Elsewhere in
    // the cell, another row, or once the mouse left, the cell looks as at
    // rest; a display array's boxes and sliders do not answer the mouse. In
    // a table with frozen columns the part that shows the cell does the
    // same.
    void hoveredCellsLookHovered_data()
    {
        QTest::addColumn<QByteArray>("dialogType");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<bool>("frozen");
        QTest::newRow("check box") << QByteArray("InputArray") << int(Check) << true << false;
        QTest::newRow("radio group") << QByteArray("InputArray") << int(Radio) << true << false;
        QTest::newRow("character-mode radio group") << QByteArray("InputArray") << int(RipRadio) << true << false;
        QTest::newRow("slider") << QByteArray("InputArray") << int(Slider) << true << false;
        QTest::newRow("button") << QByteArray("InputArray") << int(Button) << true << false;
        QTest::newRow("button in a display array") << QByteArray("DisplayArray") << int(Button) << true << false;
        QTest::newRow("check box in a display array") << QByteArray("DisplayArray") << int(Check) << false << false;
        QTest::newRow("radio group in a display array") << QByteArray("DisplayArray") << int(Radio) << false << false;
        QTest::newRow("slider in a display array") << QByteArray("DisplayArray") << int(Slider) << false << false;
        // Frozen at each side: the first column in the left part, the last
        // two in the right part, the others in the centre.
        QTest::newRow("frozen, check box in the centre part") << QByteArray("InputArray") << int(Check) << true << true;
        QTest::newRow("frozen, slider in the centre part") << QByteArray("InputArray") << int(Slider) << true << true;
        QTest::newRow("frozen, button of a display array in the right part")
            << QByteArray("DisplayArray") << int(Button) << true << true;
    }
    void hoveredCellsLookHovered()
    {
        QFETCH(QByteArray, dialogType);
        QFETCH(int, column);
        QFETCH(bool, answers);
        QFETCH(bool, frozen);
        MarkingStyle::Use const marking;
        TableRuntime::Options options = paintedTable(dialogType);
        if (frozen) {
            options.styles = TableRuntime::style(
                "Table", {{"tableType", "frozenTable"}, {"leftFrozenColumns", "1"}, {"rightFrozenColumns", "2"}});
        }
        PaintedSession s(options);
        QVERIFY(s.start());
        if (frozen)
            QTRY_VERIFY(s.shower(0, column) != s.view);
        int const row = 2;
        QImage const rest = s.shown(row, column);
        QVERIFY(!MarkingStyle::marked(rest));
        QSize const size = s.paintSize(row, column);
        auto* const delegate = qobject_cast<WPaintedItemDelegate*>(s.view->itemDelegateForColumn(column));
        QVERIFY(delegate);
        // Where the field answers the mouse, and a place in the cell where
        // it does not (invalid: nowhere).
        QPoint on(size.width() / 2, size.height() / 2);
        QPoint off(-1, -1);
        // The check box alone, hovered.
        QScopedPointer<QWidget> alone;
        QColor const background = s.cell(row, column).data(Qt::BackgroundRole).value<QColor>();
        if (column == Check) {
            off = QPoint(1, 1);
            auto* const box = new QCheckBox;
            box->setFont(WPaintedItemDelegate::cellFont(s.cell(row, column)));
            box->setCheckState(Qt::Unchecked);
            box->resize(qobject_cast<WCheckBoxDelegate*>(delegate)->checkWidth(), box->sizeHint().height());
            box->setAttribute(Qt::WA_UnderMouse);
            QColor const foreground = s.cell(row, column).data(Qt::ForegroundRole).value<QColor>();
            Utilities::setWidgetForeAndBack(box, foreground, background, QPalette::All, nullptr);
            alone.reset(box);
        } else if (column == Radio || column == RipRadio) {
            auto* const group = delegate->getPaintWidgetWidget();
            QVERIFY(group);
            QList<QAbstractButton*> const buttons = group->findChildren<QAbstractButton*>();
            QCOMPARE(buttons.size(), 2);
            // On the round mark: a radio button answers the mouse over its
            // mark and text only.
            auto const mark = [&](QAbstractButton* button) {
                return button->mapTo(group, QPoint(qMin(8, button->width() / 2), button->height() / 2));
            };
            on = mark(buttons.first());
            off = mark(buttons.last());
        } else if (column == Slider) {
            MeasuredSlider slider(Qt::Horizontal);
            slider.setRange(0, 100);
            slider.setTickInterval(10);
            slider.setTickPosition(QSlider::TicksBelow);
            slider.setValue(30);
            slider.resize(size);
            on = slider.handle().center();
            off = QPoint(size.width() - 3, slider.handle().center().y());
        }

        s.hover(row, column, on);
        QImage const hovered = s.shown(row, column);
        if (!answers) {
            QVERIFY(hovered == rest);
            return;
        }
        QVERIFY2(MarkingStyle::marked(hovered), "the cell under the mouse looks as at rest");
        if (alone) {
            QImage const image = renderAlone(*alone, background);
            QVERIFY(MarkingStyle::marked(image));
            QVERIFY2(find(hovered, image).x() >= 0, qPrintable(describe(hovered, image, QTest::currentDataTag())));
        }
        QVERIFY(!MarkingStyle::marked(s.shown(row + 2, column)));
        if (off.x() >= 0) {
            s.hover(row, column, off);
            QImage const away = s.shown(row, column);
            // The other radio button is hovered now, not the first.
            if (column == Radio || column == RipRadio)
                QVERIFY(MarkingStyle::marked(away) && away != hovered);
            else
                QVERIFY2(away == rest, "the cell looks hovered away from its field");
            s.hover(row, column, on);
            QVERIFY(s.shown(row, column) == hovered);
        }
        s.leave(column);
        QVERIFY(s.shown(row, column) == rest);
    }

    // An "html" label under the mouse is a live label laid over the cell,
    // looking as the cell does, with links that open; moving to another
    // column or out of the table puts it away. A plain label column paints
    // text and never makes one.
    void htmlLabelUnderTheMouseIsLive()
    {
        PaintedSession s(hoverTable("DisplayArray"));
        QVERIFY(s.start());
        int const row = 1;
        QVERIFY(s.view->itemDelegateForColumn(Html)->inherits("WLabelDelegate"));
        s.hover(row, PlainLabel, QPoint(3, 3));
        s.shown(row, PlainLabel);
        QVERIFY(!mouseOverLabel(s.view->viewport()));
        QVERIFY(s.shown(row, PlainLabel) != s.shown(row, Html));

        QImage const rest = s.shown(row, Html);
        s.hover(row, Html, QPoint(3, 3));
        s.shown(row, Html);
        WLabel* const label = mouseOverLabel(s.view->viewport());
        QVERIFY(label);
        QVERIFY(label->isVisible());
        QCOMPARE(label->geometry().topLeft(), s.cellRect(row, Html).topLeft());
        QCOMPARE(label->text(), s.table.cell(row, Html));
        QVERIFY(label->openExternalLinks());
        QVERIFY(label->textInteractionFlags() & Qt::LinksAccessibleByMouse);
        // Laid over the cell, it shows what the painted cell shows.
        QImage const live = s.shown(row, Html);
        QVERIFY2(alike(live, rest), qPrintable(describe(live, rest, QStringLiteral("label"))));

        // The next row takes the same label.
        s.hover(row + 1, Html, QPoint(3, 3));
        s.shown(row + 1, Html);
        QCOMPARE(mouseOverLabel(s.view->viewport()), label);
        QCOMPARE(label->geometry().topLeft(), s.cellRect(row + 1, Html).topLeft());
        QVERIFY(label->isVisible());

        s.hover(row + 1, HText, QPoint(3, 3));
        s.shown(row + 1, Html);
        QVERIFY(!label->isVisible());
        s.hover(row, Html, QPoint(3, 3));
        s.shown(row, Html);
        QVERIFY(label->isVisible());
        s.leave();
        QVERIFY(!label->isVisible());
    }

    // A read-only text-edit cell under the mouse is a live text edit, which
    // scrolls; each runtime row keeps where it was left, the painted cell
    // shows it there, and coming back finds it there. A row left at the top
    // is forgotten. An input's editable cells get no live text edit.
    void textEditKeepsItsScrollPerRow()
    {
        PaintedSession s(hoverTable("DisplayArray"));
        QVERIFY(s.start());
        auto* const delegate = qobject_cast<WTextEditDelegate*>(s.view->itemDelegateForColumn(Memo));
        QVERIFY(delegate);
        int const row = 1;
        QPoint const inside(4, 4);
        QImage const top = s.shown(row, Memo);
        s.hover(row, Memo, inside);
        s.shown(row, Memo);
        WTextEditWithSearch* const editor = mouseOverEditor(s.view->viewport());
        QVERIFY(editor);
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->geometry(), s.cellRect(row, Memo));
        QVERIFY(editor->textEdit()->isReadOnly());
        QScrollBar* const bar = editor->textEdit()->verticalScrollBar();
        QVERIFY2(bar->maximum() > 0, "the text fits: nothing to scroll");
        bar->setValue(bar->maximum());
        int const scrolled = bar->value();
        QImage const live = s.shown(row, Memo);

        // Another row: the editor goes there, at that row's top.
        s.hover(row + 1, Memo, inside);
        s.shown(row + 1, Memo);
        QCOMPARE(editor->geometry(), s.cellRect(row + 1, Memo));
        QCOMPARE(bar->value(), 0);
        QCOMPARE(delegate->scrollValues(row, Memo).vertical, scrolled);
        QCOMPARE(delegate->scrollMemorySize(), 1);
        // The painted cell shows the text where it was left.
        QImage const left = s.shown(row, Memo);
        QVERIFY2(alike(left, live), qPrintable(describe(left, live, QStringLiteral("scrolled"))));
        QVERIFY(left != top);

        // Back: where it was left.
        s.hover(row, Memo, inside);
        s.shown(row, Memo);
        QCOMPARE(editor->geometry(), s.cellRect(row, Memo));
        QCOMPARE(bar->value(), scrolled);
        // Left at the top, the row is forgotten.
        bar->setValue(0);
        s.leave();
        QVERIFY(!editor->isVisible());
        QCOMPARE(delegate->scrollMemorySize(), 0);
        QVERIFY(s.shown(row, Memo) == top);
    }

    // The runtime moves the window under a scrolled cell: the scroll stays
    // with the runtime row, wherever it shows now, and the row that came
    // into the cell's place starts at its top.
    void textEditScrollFollowsTheRowAfterAnOffset()
    {
        PaintedSession s(hoverTable("DisplayArray"));
        QVERIFY(s.start());
        auto* const delegate = qobject_cast<WTextEditDelegate*>(s.view->itemDelegateForColumn(Memo));
        QVERIFY(delegate);
        int const row = 3;
        s.hover(row, Memo, QPoint(4, 4));
        s.shown(row, Memo);
        WTextEditWithSearch* const editor = mouseOverEditor(s.view->viewport());
        QVERIFY(editor);
        QScrollBar* const bar = editor->textEdit()->verticalScrollBar();
        bar->setValue(bar->maximum());
        int const scrolled = bar->value();
        QVERIFY(scrolled > 0);
        QImage const live = s.shown(row, Memo);

        s.bar()->setValue(2);
        QString const scroll = s.events();
        QCOMPARE(scroll, configure(QStringLiteral("{offset \"2\"}")));
        s.answer(scroll);
        QCOMPARE(s.model()->getFirst(), 2);
        s.view->viewport()->repaint();
        s.leave();
        QVERIFY(!editor->isVisible());
        // Runtime row 3 now shows in the first row but one.
        QCOMPARE(delegate->scrollValues(row, Memo).vertical, scrolled);
        QCOMPARE(delegate->scrollValues(row + 2, Memo).vertical, 0);
        QImage const moved = s.shown(row - 2, Memo);
        QVERIFY2(alike(moved, live), qPrintable(describe(moved, live, QStringLiteral("moved"))));
        // The row that took the cell's place is at its top.
        s.hover(row, Memo, QPoint(4, 4));
        s.shown(row, Memo);
        QVERIFY(editor->isVisible());
        QCOMPARE(bar->value(), 0);
    }

    // An input's editable text cells edit in place: no live text edit.
    void editableTextEditCellHasNoMouseOverEditor()
    {
        PaintedSession s(hoverTable("InputArray"));
        QVERIFY(s.start());
        s.hover(2, Memo, QPoint(4, 4));
        s.shown(2, Memo);
        WTextEditWithSearch* const editor = mouseOverEditor(s.view->viewport());
        QVERIFY(!editor || !editor->isVisible());
    }

    // In a display array a drag over the live text edit selects rows: the
    // table's viewport gets the move, and no text is selected.
    void displayArrayDragOverTheTextEditReachesTheTable()
    {
        PaintedSession s(hoverTable("DisplayArray"));
        QVERIFY(s.start());
        int const row = 2;
        s.hover(row, Memo, QPoint(4, 4));
        s.shown(row, Memo);
        WTextEditWithSearch* const editor = mouseOverEditor(s.view->viewport());
        QVERIFY(editor && editor->isVisible());
        QWidget* const textViewport = editor->textEdit()->viewport();
        struct Counter : QObject {
            int moves = 0;
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::MouseMove && static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)
                    ++moves;
                return false;
            }
        } counter;
        s.view->viewport()->installEventFilter(&counter);
        QPoint const from(2, 2);
        QPoint const to(textViewport->width() - 2, textViewport->height() - 2);
        for (QPoint const at : {from, to}) {
            QMouseEvent move(QEvent::MouseMove, at, textViewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(textViewport, &move);
        }
        QCOMPARE(counter.moves, 2);
        QVERIFY(!editor->textEdit()->textCursor().hasSelection());
    }

    // The runtime takes away the cell under the mouse, or the whole table,
    // while a live label or text edit lies over it: nothing breaks.
    void hoveredCellRemovedByTheRuntime_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("wholeTable");
        QTest::newRow("label, rows shrink") << int(Html) << false;
        QTest::newRow("text edit, rows shrink") << int(Memo) << false;
        QTest::newRow("label, table removed") << int(Html) << true;
        QTest::newRow("text edit, table removed") << int(Memo) << true;
    }
    void hoveredCellRemovedByTheRuntime()
    {
        QFETCH(int, column);
        QFETCH(bool, wholeTable);
        PaintedSession s(hoverTable("DisplayArray"));
        QVERIFY(s.start());
        int const row = 4;
        s.hover(row, column, QPoint(4, 4));
        s.shown(row, column);
        if (column == Memo) {
            WTextEditWithSearch* const editor = mouseOverEditor(s.view->viewport());
            QVERIFY(editor && editor->isVisible());
            editor->textEdit()->verticalScrollBar()->setValue(5);
        } else {
            QVERIFY(mouseOverLabel(s.view->viewport()));
        }
        if (wholeTable) {
            QPointer<WTableView> const view = s.view;
            s.send(s.table.removeTable());
            QTRY_VERIFY(!view);
            QVERIFY(s.session());
            return;
        }
        s.send(s.table.tableUpdate("{size \"2\"}"));
        s.view->viewport()->repaint();
        s.hover(1, column, QPoint(4, 4));
        s.view->viewport()->repaint();
        s.leave();
        s.view->viewport()->repaint();
        QVERIFY(s.node());
    }
};

ZEL_TEST(TestPaintedCells);

} // namespace paintedcells

#include "tst_paintedcells.moc"
