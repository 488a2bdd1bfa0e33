#include "tests/common/recordingsink.h"
#include "tests/common/testrunner.h"
#include "tests/support/pngfixtures.h"
#include "tests/support/runtimefiletransfer.h"
#include "tests/view/tables/tablesession.h"
#include "view/fields/fimage.h"
#include "view/forms/nvalue.h"
#include "view/tables/ntablecolumn.h"
#include "view/tables/valuecontainernode.h"
#include "view/tables/wpictureflow.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

namespace tablepictures {

// The pictures of Image cells against a scripted runtime on 127.0.0.1 that
// holds the pictures and sends them by file transfer when the client asks:
// a cell's value names its picture, which the picture flow shows as the
// row's slide and a plain table paints in the cell.

using TableSession::Session;
using TableSession::configure;

QByteArray const PictureFlowStyle = TableRuntime::style("Table", {{"tableType", "pictureFlow"}});

// Each row's picture has a colour of its own.
QColor rowColour(int row)
{
    return QColor::fromHsv((row * 47) % 360, 255, 230);
}

bool similar(QColor const& a, QColor const& b)
{
    return qAbs(a.red() - b.red()) < 8 && qAbs(a.green() - b.green()) < 8 && qAbs(a.blue() - b.blue()) < 8;
}

// The part of an image that shows a colour.
QRect areaOf(QImage const& image, QColor const& colour)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (similar(image.pixelColor(x, y), colour))
                area |= QRect(x, y, 1, 1);
    return area;
}

// A session whose runtime also holds pictures: every picture the client
// asks for is sent at once, or refused when the runtime has no file of that
// name. The client's event batches wait in a queue until the test reads
// them.
struct PictureSession : Session {
    QMap<QByteArray, QByteArray> files;
    QList<QByteArray> asked;
    // While set, requests wait here (by name) instead of being served.
    bool hold = false;
    QMap<QByteArray, qint32> held;
    QStringList batches;
    QTemporaryDir folder;

    explicit PictureSession(TableRuntime::Options const& options)
        : Session(options)
    {
        RuntimeFileTransfer::isolatePictures(QDir(folder.path()));
        for (int row = 0; row < options.rows; ++row)
            files.insert(TableRuntime::cellText(row, 0).toUtf8(), PngFixtures::small(40, 40, rowColour(row)));
    }
    void handle(quint8 type, QByteArray const& body)
    {
        using namespace FileTransferFrames;
        static QRegularExpression const batch(QStringLiteral("^event _om \\d+\\{\\}\\{(.*)\\}\\n?$"),
                                              QRegularExpression::DotMatchesEverythingOption);
        if (type == 5 && body.size() > 5 && body.at(0) == Request) {
            qint32 const id = qFromBigEndian<qint32>(body.constData() + 1);
            QByteArray const name = body.mid(5);
            asked << name;
            if (hold)
                held.insert(name, id);
            else if (files.contains(name))
                RuntimeFileTransfer::sendFile(runtime, id, files.value(name), name);
            else
                runtime.send(5, ftBody(Error, id, "File not available"));
            return;
        }
        QRegularExpressionMatch const match = batch.match(QString::fromUtf8(body));
        if (match.hasMatch())
            batches << match.captured(1);
    }
    // Serves what the client asks for during `ms` milliseconds.
    void serve(int ms)
    {
        QElapsedTimer clock;
        clock.start();
        quint8 type = 0;
        QByteArray body;
        while (clock.elapsed() < ms && runtime.read(type, body, int(qMax<qint64>(1, ms - clock.elapsed()))))
            handle(type, body);
    }
    bool serveUntil(std::function<bool()> const& done, int timeout = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > timeout)
                return false;
            serve(50);
        }
        return true;
    }
    QString events(int timeout = 5000)
    {
        serveUntil([this] { return !batches.isEmpty(); }, timeout);
        return batches.isEmpty() ? QString() : batches.takeFirst();
    }
    void answer(QString const& events)
    {
        QByteArray const order = table.answer(events);
        if (!order.isEmpty())
            runtime.send(order);
        serve(200);
    }
    void send(QByteArray const& order)
    {
        runtime.send(order);
        serve(200);
    }
    // Answers what the client asks while it settles.
    void settle()
    {
        for (QString batch = events(300); !batch.isEmpty(); batch = events(300))
            answer(batch);
    }
    // Sends a new value for a cell of the first column on the page.
    void setCellValue(int row, QByteArray const& value)
    {
        send(table.update(TableRuntime::valueId(0, row - table.offset()), "{value \"" + value + "\"}"));
    }
};

// Whether the first column's cell of a row, painted afresh, shows a colour.
bool firstCellShows(PictureSession& s, int row, QColor const& colour)
{
    QRect const cell = s.view->visualRect(s.model()->index(row, 0));
    s.view->viewport()->repaint();
    return !areaOf(s.view->viewport()->grab(cell).toImage(), colour).isEmpty();
}

// A table whose first column is a character-mode bitmap button whose
// "config" names first.png; the runtime holds first.png and second.png.
struct BitmapConfigSession : PictureSession {
    QColor const first{128, 0, 0};
    QColor const second{0, 0, 128};

    BitmapConfigSession()
        : PictureSession(options())
    {
        files.insert("first.png", PngFixtures::small(40, 40, first));
        files.insert("second.png", PngFixtures::small(40, 40, second));
    }
    static TableRuntime::Options options()
    {
        TableRuntime::Options options;
        options.rows = 50;
        options.columns = 2;
        options.decorations.insert(0, "{RipBMP 3000{{width \"10\"}{config \"first.png go\"}}{}}");
        return options;
    }
};

// A picture flow of 100 rows whose current row is `current`.
struct FlowPictures : PictureSession {
    WPictureFlow* flow = nullptr;

    FlowPictures()
        : PictureSession(options())
    {
    }
    static TableRuntime::Options options()
    {
        TableRuntime::Options options;
        options.rows = 100;
        options.columns = 2;
        options.styles = PictureFlowStyle;
        options.decorations.insert(0, "{Image 3000{{width \"6\"}}{}}");
        options.dialog = true;
        return options;
    }
    bool start(int current)
    {
        if (!EndToEnd::connectTrustedRuntime(runtime))
            return false;
        runtime.send(table.program());
        window = EndToEnd::activeWindow(QStringLiteral("Table window"));
        flow = window ? window->findChild<WPictureFlow*>() : nullptr;
        if (!flow)
            return false;
        flow->resize(600, 400);
        settle();
        answer(configure(QStringLiteral("{offset \"%1\"}{currentRow \"%2\"}").arg(current - 6).arg(current)));
        settle();
        return serveUntil([this] { return !flow->isAnimating(); }) && node()->getAUICurrentRow() == current;
    }
    QColor slideColour(int row) const
    {
        QImage const slide = flow->slide(row);
        return slide.isNull() ? QColor() : slide.pixelColor(slide.width() / 2, slide.height() / 2);
    }
    // What the widget shows at the centre slide's middle, standing still.
    QColor centre()
    {
        serveUntil([this] { return !flow->isAnimating(); });
        return flow->grab().toImage().pixelColor(flow->centerSlideRect().center());
    }
};

class TestTablePictures : public QObject {
    Q_OBJECT
private slots:
    // The runtime's pictures of the buffered rows become their slides: the
    // centre slide shows the current row's picture, its neighbours theirs.
    void flowShowsTheCellsPictures()
    {
        FlowPictures f;
        QVERIFY(f.start(50));
        QVERIFY(f.serveUntil([&f] { return f.slideColour(56).isValid(); }));
        for (int row = 44; row <= 56; ++row)
            QVERIFY2(similar(f.slideColour(row), rowColour(row)), qPrintable(QString::number(row)));
        QVERIFY2(similar(f.centre(), rowColour(50)), qPrintable(f.centre().name()));
        // Each picture was asked for once by its cell.
        QCOMPARE(f.asked.count("r50c0"), 1);
        // The cells' adapters are those of the Image, in cell mode, each
        // named after its cell.
        QList<FImage*> const cells = f.flow->findChildren<FImage*>();
        QVERIFY(!cells.isEmpty());
        for (FImage const* cell : cells) {
            QVERIFY(cell->isCellMode() && !cell->getWidget());
            auto const* const value = dynamic_cast<NValue const*>(cell->getFormElement().node());
            QVERIFY(value);
            QString const name = QStringLiteral("w_Value_c0_%1_TableItem").arg(value->getRow());
            QCOMPARE(cell->objectName(), name);
            QCOMPARE(f.flow->findChildren<FImage*>(name).size(), 1);
        }
    }

    // The runtime changes a cell's value: its slide shows the new picture
    // when it arrives; the same name sent again after its picture came asks
    // for it again (the runtime's file may have changed); a drawing shows
    // as well; an empty value clears the slide.
    void flowFollowsTheValues()
    {
        FlowPictures f;
        QVERIFY(f.start(50));
        QVERIFY(f.serveUntil([&f] { return similar(f.centre(), rowColour(50)); }));

        f.files.insert("blue.png", PngFixtures::small(30, 50, Qt::blue));
        f.setCellValue(50, "blue.png");
        QVERIFY(f.serveUntil([&f] { return similar(f.slideColour(50), Qt::blue); }));
        QVERIFY2(similar(f.centre(), Qt::blue), qPrintable(f.centre().name()));
        QVERIFY(similar(f.slideColour(51), rowColour(51)));

        f.files.insert("blue.png", PngFixtures::small(30, 50, Qt::yellow));
        f.setCellValue(50, "blue.png");
        QVERIFY(f.serveUntil([&f] { return similar(f.slideColour(50), Qt::yellow); }));
        QCOMPARE(f.asked.count("blue.png"), 2);

        // A drawing reaches the cell as a picture too.
        f.files.insert("green.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\">"
                                    "<rect width=\"40\" height=\"40\" fill=\"#00ff00\"/></svg>");
        f.setCellValue(50, "green.svg");
        QVERIFY(f.serveUntil([&f] { return similar(f.slideColour(50), Qt::green); }));

        f.setCellValue(50, "");
        QVERIFY(f.serveUntil([&f] { return f.flow->slide(50).isNull(); }));
        QColor const empty = f.centre();
        QVERIFY2(!similar(empty, Qt::yellow) && !similar(empty, rowColour(50)), qPrintable(empty.name()));
        QVERIFY(similar(f.slideColour(51), rowColour(51)));
    }

    // A picture the runtime does not have, or data that is no picture:
    // the slide stays empty, the log says which, and the flow goes on.
    void flowBadPictures_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing") << QByteArray("missing.png") << QByteArray();
        QTest::newRow("corrupt") << QByteArray("corrupt.png") << QByteArray("\x89PNG not really a picture");
        QTest::newRow("empty file") << QByteArray("empty.png") << QByteArray("");
    }
    void flowBadPictures()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, content);
        FlowPictures f;
        QVERIFY(f.start(50));
        QVERIFY(f.serveUntil([&f] { return similar(f.slideColour(50), rowColour(50)); }));
        if (!content.isNull())
            f.files.insert(name, content);
        RecordingSink log;
        f.setCellValue(50, name);
        QVERIFY(f.serveUntil([&f] { return f.flow->slide(50).isNull(); }));
        QVERIFY(f.serveUntil([&] { return log.texts(LogMessage::Error).join('\n').contains(name); }));
        // A good picture afterwards is shown as ever.
        f.setCellValue(51, "r60c0");
        QVERIFY(f.serveUntil([&f] { return similar(f.slideColour(51), rowColour(60)); }));
    }

    // A picture that arrives after its table went lands nowhere: the cells'
    // adapters went with the table's widget.
    void pictureAfterTheTableWent()
    {
        FlowPictures f;
        QVERIFY(f.start(50));
        f.hold = true;
        f.setCellValue(50, "late.png");
        QVERIFY(f.serveUntil([&f] { return f.held.contains("late.png"); }));
        f.send(f.table.removeTable());
        QVERIFY(f.serveUntil([&f] { return !f.node(); }));
        RuntimeFileTransfer::sendFile(f.runtime, f.held.value("late.png"), PngFixtures::small(10, 10), "late.png");
        f.serve(500);
        QCOMPARE(CFEAui::getSessions().size(), 1);
        QVERIFY(f.window->isVisible());
    }

    // In a plain table the Image column's delegate paints each cell's
    // picture centred at its size; with "autoScale" scaled to the row.
    void plainTablePaintsThePictures_data()
    {
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<bool>("scaled");
        QTest::newRow("small picture") << QByteArray("{Image 3000{{width \"10\"}}{}}") << QSize(12, 8) << false;
        QTest::newRow("autoScale") << QByteArray("{Image 3000{{width \"10\"}{autoScale \"1\"}}{}}") << QSize(40, 40)
                                   << true;
    }
    void plainTablePaintsThePictures()
    {
        QFETCH(QByteArray, image);
        QFETCH(QSize, picture);
        QFETCH(bool, scaled);
        TableRuntime::Options options;
        options.rows = 50;
        options.columns = 2;
        options.decorations.insert(0, image);
        PictureSession s(options);
        for (int row = 0; row < options.rows; ++row)
            s.files.insert(TableRuntime::cellText(row, 0).toUtf8(), PngFixtures::small(picture.width(),
                                                                                        picture.height(),
                                                                                        rowColour(row)));
        QVERIFY(s.open());
        s.answer(s.events());
        s.settle();
        int const rowHeight = s.node()->getPrivate()->getRowHeight();
        QSize const expected = scaled ? QSize(rowHeight - 2, rowHeight - 2) : picture;
        // Where a row's colour shows in its cell, as the screen would show it.
        auto shownIn = [&s](int row, QRect* cell) {
            *cell = s.view->visualRect(s.model()->index(row, 0));
            s.view->viewport()->repaint();
            return areaOf(s.view->viewport()->grab(*cell).toImage(), rowColour(row));
        };
        for (int row : {0, 1}) {
            QRect cell;
            QRect shown;
            s.serveUntil([&] {
                shown = shownIn(row, &cell);
                return shown.size() == expected;
            });
            QCOMPARE(shown.size(), expected);
            // Centred across the cell (the grid takes the last column).
            QVERIFY2(qAbs(shown.center().x() - (cell.width() - 1) / 2) <= 1,
                     qPrintable(QStringLiteral("%1 in %2").arg(shown.center().x()).arg(cell.width())));
        }
        // An empty value clears the cell.
        s.setCellValue(1, "");
        QRect cell;
        QVERIFY(s.serveUntil([&] { return shownIn(1, &cell).isEmpty(); }));
        QVERIFY(!shownIn(0, &cell).isEmpty());
    }

    // An Image column measures its cells on the column's own picture: the
    // placeholder shown while the runtime sends the file sizes them first
    // and keeps the measurement open; the picture sizes them again (its
    // size, the header grip margin on both sides, 3 pixels more in height)
    // and ends it. The table, whose rows were set meanwhile, keeps them and
    // the height it asks for.
    void imageColumnMeasuresOnItsPicture()
    {
        TableRuntime::Options options;
        options.rows = 5;
        options.columns = 2;
        options.decorations.insert(0, "{Image 3000{{width \"4\"}{image \"probe.png\"}}{}}");
        PictureSession s(options);
        s.files.insert("probe.png", PngFixtures::small(90, 70, Qt::blue));
        s.hold = true;
        QVERIFY(s.open());
        QVERIFY(s.serveUntil([&] { return s.held.contains("probe.png"); }));
        auto* const column = static_cast<ValueContainerNode*>(s.node()->getColumn(0).node());
        QVERIFY(column->isMeasuringPicture());
        int const grip = QApplication::style()->pixelMetric(QStyle::PM_HeaderGripMargin);
        int const placeholderWidth = column->getColumnPixelWidth(0);
        int const placeholderHeight = column->getMinimumRowHeight();
        QVERIFY2(placeholderWidth < 90 + 2 * grip && placeholderHeight < 70 + 3,
                 qPrintable(QStringLiteral("%1x%2").arg(placeholderWidth).arg(placeholderHeight)));
        Shared<NTable> const table = s.node();
        auto* const items = dynamic_cast<TablePrivateItemView*>(table->getPrivate());
        QVERIFY(items);
        int const rowHeight = items->getRowHeight();
        QCOMPARE(table->getMinimumRowHeight(), rowHeight);

        s.hold = false;
        RuntimeFileTransfer::sendFile(s.runtime, s.held.take("probe.png"), s.files.value("probe.png"), "probe.png");
        QVERIFY(s.serveUntil([&] { return !column->isMeasuringPicture(); }));
        // Both measured the same way: the placeholder (12 x 10) and the
        // picture (90 x 70) take the same frame around them.
        int const frameX = column->getColumnPixelWidth(0) - 2 * grip - 90;
        int const frameY = column->getMinimumRowHeight() - 3 - 70;
        QVERIFY(frameX >= 0 && frameY >= 0);
        QCOMPARE(placeholderWidth - 2 * grip - 12, frameX);
        QCOMPARE(placeholderHeight - 3 - 10, frameY);
        QVERIFY(column->getMinimumRowHeight() > rowHeight);
        QCOMPARE(items->getRowHeight(), rowHeight);
        QCOMPARE(table->getMinimumRowHeight(), rowHeight);
        QCOMPARE(table->getTablePixelHeight(),
                 table->getAUIPageSize() * rowHeight + items->getExtraHeight() + items->horizontalScrollBarHeight());
        // The cells' own pictures, held meanwhile, come too.
        for (auto held = s.held.cbegin(); held != s.held.cend(); ++held)
            if (s.files.contains(held.key()))
                RuntimeFileTransfer::sendFile(s.runtime, held.value(), s.files.value(held.key()), held.key());
        s.held.clear();
        s.answer(s.events());
        s.settle();
        QVERIFY(!column->isMeasuringPicture());
    }

    // A character-mode bitmap button's cell shows the picture its value
    // names, each row its own, and a new value its new picture.
    void bitmapButtonCellsShowTheirValuesPicture()
    {
        TableRuntime::Options options;
        options.rows = 50;
        options.columns = 2;
        options.decorations.insert(0, "{RipBMP 3000{{width \"10\"}{config \"none.png go\"}}{}}");
        PictureSession s(options);
        QVERIFY(s.open());
        s.answer(s.events());
        s.settle();
        auto shows = [&s](int row, QColor const& colour) { return firstCellShows(s, row, colour); };
        for (int row : {0, 1})
            QVERIFY2(s.serveUntil([&] { return shows(row, rowColour(row)); }), qPrintable(QString::number(row)));
        QVERIFY(!shows(0, rowColour(1)));
        s.setCellValue(0, TableRuntime::cellText(1, 0).toUtf8());
        QVERIFY(s.serveUntil([&] { return shows(0, rowColour(1)); }));
        QVERIFY(!shows(0, rowColour(0)));
    }

    // A bitmap-button cell with an empty value shows the picture named by
    // word 1 of its column's "config", and a new "config" from the runtime
    // its new picture; a cell whose value names a picture keeps that one.
    void bitmapButtonCellsFollowTheColumnsConfig()
    {
        BitmapConfigSession s;
        QColor const first = s.first;
        QColor const second = s.second;
        QVERIFY(s.open());
        s.answer(s.events());
        s.settle();
        auto shows = [&s](int row, QColor const& colour) { return firstCellShows(s, row, colour); };
        s.setCellValue(1, "");
        QVERIFY(s.serveUntil([&] { return shows(1, first); }));
        QVERIFY(s.serveUntil([&] { return shows(0, rowColour(0)); }));
        s.send(s.table.update(3000, "{config \"second.png go\"}"));
        QVERIFY(s.serveUntil([&] { return shows(1, second); }));
        QVERIFY(!shows(1, first));
        QVERIFY(shows(0, rowColour(0)));
        QVERIFY(!shows(0, second));
    }

    // While the picture of the column's "config" travels, a bitmap-button
    // cell without value shows the placeholder, then the picture; a cell
    // whose value names a picture shows nothing until that one comes.
    void bitmapButtonCellsShowThePlaceholderOfTheirConfig()
    {
        BitmapConfigSession s;
        QColor const first = s.first;
        QColor const second = s.second;
        s.hold = true;
        QVERIFY(s.open());
        s.answer(s.events());
        s.settle();
        WTableItem* const item = s.model()->getItem(1, 0);
        QVERIFY(item);
        QVERIFY(s.serveUntil([&] { return s.held.contains("r1c0"); }));
        QVERIFY(item->getPixmap().isNull());
        s.setCellValue(1, "");
        QVERIFY(s.serveUntil([&] { return s.held.contains("first.png"); }));
        QCOMPARE(item->getImageName(), QStringLiteral("dot-dot-dot"));
        QVERIFY(!item->getPixmap().isNull());
        auto deliver = [&s](QByteArray const& name) {
            RuntimeFileTransfer::sendFile(s.runtime, s.held.take(name), s.files.value(name), name);
        };
        deliver("first.png");
        QVERIFY(s.serveUntil([&] { return firstCellShows(s, 1, first); }));

        // A new "config": the placeholder again until its picture comes.
        s.send(s.table.update(3000, "{config \"second.png go\"}"));
        QVERIFY(s.serveUntil([&] { return s.held.contains("second.png"); }));
        QCOMPARE(item->getImageName(), QStringLiteral("dot-dot-dot"));
        deliver("second.png");
        QVERIFY(s.serveUntil([&] { return firstCellShows(s, 1, second); }));
    }
};

ZEL_TEST(TestTablePictures);

} // namespace tablepictures

#include "tst_tablepictures.moc"
