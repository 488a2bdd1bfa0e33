#include "exe-monitor/foundation/utilities.h"
#include "tests/common/testrunner.h"
#include "tests/view/tables/tablesession.h"
#include "view/wpainteddelegates.h"

#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTest>

#include <functional>

// Cells of the painted kinds against a scripted runtime on 127.0.0.1: no
// cell holds a widget, yet each looks like its field widget rendered alone
// at the size the cell gives it, and the live editor of an input cell sends
// what the field sends.

namespace {

using TableSession::configure;

enum Column { Text, Check, CheckText, Progress, Slider, Radio, Button, Columns };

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
    options.columnValues[Check] = QStringLiteral("0");
    options.columnValues[CheckText] = QStringLiteral("0");
    options.columnValues[Progress] = QStringLiteral("40");
    options.columnValues[Slider] = QStringLiteral("30");
    options.columnValues[Radio] = QStringLiteral("b");
    options.columnValues[Button] = QStringLiteral("Send");
    return options;
}

struct PaintedSession : TableSession::Session {
    using TableSession::Session::Session;

    QModelIndex cell(int qtRow, int column) const { return model()->index(qtRow, column); }
    QRect cellRect(int qtRow, int column) const { return view->visualRect(cell(qtRow, column)); }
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
        // The last columns lie beyond the viewport's right edge.
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->value()
                                              + qMax(0, cellRect(qtRow, column).right() - view->viewport()->width() + 1));
        view->viewport()->repaint();
        return view->viewport()->grab(cellRect(qtRow, column)).toImage().convertToFormat(QImage::Format_ARGB32);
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

} // namespace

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
        for (QString const value : {QString(), QStringLiteral("1")}) {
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
};

ZEL_TEST(TestPaintedCells);
#include "tst_paintedcells.moc"
