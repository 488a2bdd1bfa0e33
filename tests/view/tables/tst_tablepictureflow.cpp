#include "tests/common/testrunner.h"
#include "tests/view/tables/tablesession.h"
#include "view/tables/tableprivatepictureflow.h"
#include "view/tables/wpictureflow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QWheelEvent>

namespace tablepictureflow {

using TableSession::Session;
using TableSession::configure;

QByteArray const PictureFlowStyle = TableRuntime::style("Table", {{"tableType", "pictureFlow"}});
QByteArray const ImageColumn("{Image 3000{{width \"6\"}}{}}");

// A table of pictures: its first column shows images; two columns of 100
// rows, current row 0, with the standard local actions of a Dialog.
TableRuntime::Options flowOptions()
{
    TableRuntime::Options options;
    options.rows = 100;
    options.columns = 2;
    options.styles = PictureFlowStyle;
    options.decorations.insert(0, ImageColumn);
    options.dialog = true;
    return options;
}

QImage filled(QColor const& color, QSize size = QSize(40, 40))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

bool similar(QColor const& a, QColor const& b)
{
    return qAbs(a.red() - b.red()) < 8 && qAbs(a.green() - b.green()) < 8 && qAbs(a.blue() - b.blue()) < 8;
}

// The session of a picture-flow table.
struct FlowSession {
    Session s;
    WPictureFlow* flow = nullptr;
    int programRows;

    explicit FlowSession(TableRuntime::Options const& options = flowOptions())
        : s(options)
        , programRows(options.rows)
    {
    }
    // Shows the table and brings it, as a runtime would, to `size` rows
    // with row `current` current and the flow's page and window answered.
    bool start(int current, int size = 100)
    {
        flow = s.showWindow(QStringLiteral("Table window")) ? s.window->findChild<WPictureFlow*>() : nullptr;
        if (!flow)
            return false;
        s.settle();
        s.send(s.table.tableUpdate("{size \"" + QByteArray::number(size) + "\"}"));
        // The page asked for changes only with the size.
        if (size != programRows)
            s.answer(s.events());
        if (current != 0) {
            int const offset = qMax(0, qMin(current - 6, size - 6));
            s.answer(configure(QStringLiteral("{offset \"%1\"}{currentRow \"%2\"}").arg(offset).arg(current)));
        }
        s.settle();
        // The centre glided from the first row.
        return QTest::qWaitFor([this] { return !flow->isAnimating(); }, 5000)
            && s.node()->getAUICurrentRow() == current;
    }
    TablePrivatePictureFlow* strategy() const
    {
        return dynamic_cast<TablePrivatePictureFlow*>(s.node()->getPrivate());
    }
    WTableModel* model() const { return strategy()->getModel(); }
    // Gives the cell of a runtime row's picture column a picture, as the
    // cell's adapter does when the picture arrives.
    void setCellImage(int row, QImage const& image)
    {
        WTableItem* const item = model()->getItem(model()->indexForVMRow(row, 0));
        QVERIFY(item);
        item->setImage(image, QStringLiteral("img%1").arg(row));
        item->update();
    }
    void setCellPixmap(int row, QPixmap const& pixmap)
    {
        WTableItem* const item = model()->getItem(model()->indexForVMRow(row, 0));
        QVERIFY(item);
        item->setPixmap(pixmap, QStringLiteral("pix%1").arg(row));
        item->update();
    }
    // The widget's picture once it stands still.
    QImage still()
    {
        if (!QTest::qWaitFor([this] { return !flow->isAnimating(); }, 5000))
            qWarning("the flow still glides");
        return flow->grab().toImage();
    }
};

// A table whose "tableType" style is "pictureFlow" and whose first column
// shows images is a cover flow of its rows, driven by the runtime.
class TestTablePictureFlow : public QObject {
    Q_OBJECT
private slots:
    // The flow needs both the style and an image column; otherwise the
    // table is a plain one.
    void choiceOfView_data()
    {
        QTest::addColumn<QByteArray>("styles");
        QTest::addColumn<QByteArray>("firstColumn");
        QTest::addColumn<bool>("flow");
        QTest::newRow("style and image column") << PictureFlowStyle << ImageColumn << true;
        QTest::newRow("style over a text column") << PictureFlowStyle << QByteArray() << false;
        QTest::newRow("image column without style") << QByteArray() << ImageColumn << false;
    }
    void choiceOfView()
    {
        QFETCH(QByteArray, styles);
        QFETCH(QByteArray, firstColumn);
        QFETCH(bool, flow);
        TableRuntime::Options options = flowOptions();
        options.styles = styles;
        options.decorations.clear();
        if (!firstColumn.isEmpty())
            options.decorations.insert(0, firstColumn);
        Session s(options);
        QVERIFY(EndToEnd::connectTrustedRuntime(s.runtime));
        s.runtime.send(s.table.program());
        QWidget* const window = EndToEnd::activeWindow(QStringLiteral("Table window"));
        QVERIFY(window);
        TablePrivate* const strategy = s.node()->getPrivate();
        QCOMPARE(strategy->getType(), flow ? 2 : 0);
        QCOMPARE(window->findChild<WPictureFlow*>() != nullptr, flow);
        QCOMPARE(window->findChild<WTableView*>() != nullptr, !flow);
        if (flow) {
            QCOMPARE(strategy->getWidget()->objectName(), s.node()->getExplicitName() + "_PictureFlow");
            QCOMPARE(strategy->visiblePageSize(), 7);
            QVERIFY(!strategy->isItemView());
        }
    }

    // The flow's page is at most 13 rows, asked for when the size comes; a
    // current row asks for the window that keeps it six rows from the
    // window's start.
    void pagingRequests_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("rowRequest");
        QTest::newRow("100 rows, row 50") << 100 << 50 << "{offset \"44\"}";
        QTest::newRow("100 rows, row 2") << 100 << 2 << QString();
        QTest::newRow("100 rows, row 98") << 100 << 98 << "{offset \"92\"}";
        QTest::newRow("5 rows, row 4") << 5 << 4 << QString();
    }
    void pagingRequests()
    {
        QFETCH(int, size);
        QFETCH(int, current);
        QFETCH(QString, rowRequest);
        TableRuntime::Options options = flowOptions();
        options.rows = size;
        FlowSession f(options);
        QVERIFY(f.start(0, size));
        QCOMPARE(f.s.node()->getAUIPageSize(), qMin(size, 13));
        QCOMPARE(f.s.node()->getAUIBufferSize(), qMin(size, 13));
        f.s.send(f.s.table.tableUpdate("{currentRow \"" + QByteArray::number(current) + "\"}"));
        QCOMPARE(f.s.events(rowRequest.isEmpty() ? 500 : 5000),
                 rowRequest.isEmpty() ? QString() : configure(rowRequest));
    }

    // The flow's first show asks for its page from its size, as every
    // later size does.
    void sizeAsksForPage()
    {
        FlowSession f;
        QVERIFY(EndToEnd::connectTrustedRuntime(f.s.runtime));
        f.s.runtime.send(f.s.table.program());
        QVERIFY(EndToEnd::activeWindow(QStringLiteral("Table window")));
        QCOMPARE(f.s.events(), configure("{pageSize \"13\"}{bufferSize \"13\"}"));
        f.s.send(f.s.table.tableUpdate("{size \"7\"}"));
        QCOMPARE(f.s.events(), configure("{pageSize \"7\"}{bufferSize \"7\"}"));
    }

    // One slide per runtime row, centred on the current row; the slides
    // show the pictures of the rows' first cells, an image or a pixmap, and
    // nothing for a cell without one.
    void slidesComeFromCells()
    {
        FlowSession f;
        QVERIFY(f.start(50));
        QCOMPARE(f.s.node()->getAUIOffset(), 44);
        QCOMPARE(f.flow->slideCount(), 100);
        QTRY_COMPARE(f.flow->centerIndex(), 50);
        QCOMPARE(f.strategy()->getCurrentRow(), 50);
        QCOMPARE(f.strategy()->getCurrentIndex(), f.model()->indexForVMRow(50, 0));

        f.setCellImage(50, filled(Qt::red));
        QPixmap pixmap(30, 30);
        pixmap.fill(Qt::green);
        f.setCellPixmap(51, pixmap);
        QCOMPARE(f.flow->slide(50).pixel(5, 5), QColor(Qt::red).rgb());
        QCOMPARE(f.flow->slide(51).pixel(5, 5), QColor(Qt::green).rgb());
        QVERIFY(f.flow->slide(52).isNull());
        // A picture that goes empties its slide.
        f.setCellImage(51, QImage());
        QVERIFY(f.flow->slide(51).isNull());

        // A rebuild (the runtime's size) makes the slides again from the
        // cells and jumps to the current row.
        f.setCellImage(49, filled(Qt::blue));
        f.s.send(f.s.table.tableUpdate("{size \"90\"}"));
        f.s.settle();
        QCOMPARE(f.flow->slideCount(), 90);
        QCOMPARE(f.flow->slide(50).pixel(5, 5), QColor(Qt::red).rgb());
        QCOMPARE(f.flow->slide(49).pixel(5, 5), QColor(Qt::blue).rgb());
        QCOMPARE(f.flow->centerIndex(), 50);
        QVERIFY(!f.flow->isAnimating());
    }

    // The runtime moves the centre: the flow glides there, reporting
    // nothing back, and a new current row asks only for the window.
    void runtimeMovesTheCentre()
    {
        FlowSession f;
        QVERIFY(f.start(50));
        QTRY_COMPARE(f.flow->centerIndex(), 50);
        QSignalSpy passed(f.flow, &PictureFlow::centerIndexChanged);
        f.s.send(f.s.table.tableUpdate("{currentRow \"53\"}"));
        QCOMPARE(f.s.events(), configure("{offset \"47\"}"));
        QTRY_VERIFY(!f.flow->isAnimating());
        QCOMPARE(f.flow->centerIndex(), 53);
        // It glided past each slide on the way.
        QCOMPARE(passed.size(), 3);
        QCOMPARE(passed.last().first().toInt(), 53);
        QCOMPARE(f.s.events(500), QString());
    }

    // Keys run the table's navigation actions: arrows move a row, with
    // Control alone a page; the runtime gets the row moves of the flow.
    void keysRunNavigation_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Right") << int(Qt::Key_Right) << 0 << "{currentRow \"51\"}{offset \"45\"}";
        QTest::newRow("Left") << int(Qt::Key_Left) << 0 << "{currentRow \"49\"}{offset \"43\"}";
        QTest::newRow("Control+Right: next page")
            << int(Qt::Key_Right) << int(Qt::ControlModifier) << "{currentRow \"56\"}{offset \"50\"}";
        QTest::newRow("Control+Left: previous page")
            << int(Qt::Key_Left) << int(Qt::ControlModifier) << "{currentRow \"44\"}{offset \"38\"}";
        QTest::newRow("Control+Shift+Right: a row")
            << int(Qt::Key_Right) << int(Qt::ControlModifier | Qt::ShiftModifier)
            << "{currentRow \"51\"}{offset \"45\"}";
    }
    void keysRunNavigation()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, expected);
        FlowSession f;
        QVERIFY(f.start(50));
        QTest::keyClick(f.flow, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(f.s.events(), configure(expected));
        // The centre waits for the runtime.
        QCOMPARE(f.flow->centerIndex(), 50);
    }

    // The table's own action ("<tabName>.<name>") comes before the window's
    // local one; without either, nothing happens.
    void navigationActionLookUp_data()
    {
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<QByteArray>("actions");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the table's own action")
            << true << QByteArray("{Action 50{{name \"pics.nextrow\"}{active \"1\"}}{}}")
            << "{ActionEvent 0{{idRef \"50\"}";
        QTest::newRow("another table's action: the local one")
            << true << QByteArray("{Action 50{{name \"other.nextrow\"}{active \"1\"}}{}}")
            << "{currentRow \"51\"}{offset \"45\"}";
        QTest::newRow("no action at all") << false << QByteArray() << QString();
    }
    void navigationActionLookUp()
    {
        QFETCH(bool, dialog);
        QFETCH(QByteArray, actions);
        QFETCH(QString, expected);
        TableRuntime::Options options = flowOptions();
        options.dialog = dialog;
        options.dialogChildren = actions;
        options.tableAttributes = "{tabName \"pics\"}";
        FlowSession f(options);
        QVERIFY(f.start(50));
        QTest::keyClick(f.flow, Qt::Key_Right);
        QString const events = f.s.events(expected.isEmpty() ? 500 : 5000);
        if (expected.isEmpty())
            QCOMPARE(events, QString());
        else if (expected.startsWith("{ActionEvent"))
            QVERIFY2(events.startsWith(expected) && !events.contains("currentRow"), qPrintable(events));
        else
            QCOMPARE(events, configure(expected));
    }

    // The wheel: one notch waits 100 ms for more, two act at once; each
    // handling moves one row, down for a turn towards the user.
    void wheelRunsNavigation_data()
    {
        QTest::addColumn<QList<int>>("deltas");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one notch away") << QList<int>{120} << "{currentRow \"49\"}{offset \"43\"}";
        QTest::newRow("one notch towards") << QList<int>{-120} << "{currentRow \"51\"}{offset \"45\"}";
        QTest::newRow("two quick notches: one row") << QList<int>{-120, -120} << "{currentRow \"51\"}{offset \"45\"}";
        QTest::newRow("small steps add up") << QList<int>{-40, -40, -40} << "{currentRow \"51\"}{offset \"45\"}";
    }
    void wheelRunsNavigation()
    {
        QFETCH(QList<int>, deltas);
        QFETCH(QString, expected);
        FlowSession f;
        QVERIFY(f.start(50));
        QPoint const at = f.flow->rect().center();
        for (int delta : deltas) {
            QWheelEvent event(at, f.flow->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(f.flow, &event);
        }
        // A sum below two notches waits for the timer; more acts at once.
        int sum = 0;
        for (int delta : deltas)
            sum += delta;
        QCOMPARE(f.flow->isWheelPending(), qAbs(sum) < 121);
        QString const events = f.s.events();
        QCOMPARE(events, configure(expected));
        QVERIFY(!f.flow->isWheelPending());
        QCOMPARE(f.s.events(500), QString());
    }

    // Clicks: beside the centre slide a row move; on it the current cell
    // is asked for; a double click on it runs "doubleClick", else
    // "accept".
    void clicksRunNavigation_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("twice");
        QTest::addColumn<QString>("expected");
        QTest::newRow("left of the centre") << "left" << false << configure("{currentRow \"49\"}{offset \"43\"}");
        QTest::newRow("right of the centre") << "right" << false << configure("{currentRow \"51\"}{offset \"45\"}");
        QTest::newRow("double click on the centre: doubleClick")
            << "centre" << true << QStringLiteral("{ActionEvent 0{{idRef \"51\"}");
    }
    void clicksRunNavigation()
    {
        QFETCH(QString, where);
        QFETCH(bool, twice);
        QFETCH(QString, expected);
        TableRuntime::Options options = flowOptions();
        options.tableAttributes = "{doubleClick \"pick\"}";
        options.dialogChildren = "{Action 51{{name \"pick\"}{active \"1\"}}{}}";
        FlowSession f(options);
        QVERIFY(f.start(50));
        QRect const centre = f.flow->centerSlideRect();
        QPoint const at = where == "left"    ? QPoint(centre.left() - 5, centre.center().y())
                          : where == "right" ? QPoint(centre.right() + 5, centre.center().y())
                                             : centre.center();
        if (twice)
            QTest::mouseDClick(f.flow, Qt::LeftButton, {}, at);
        else
            QTest::mouseClick(f.flow, Qt::LeftButton, {}, at);
        QString events = f.s.events();
        if (twice)
            QVERIFY2(events.contains(expected), qPrintable(events));
        else
            QCOMPARE(events, expected);
    }

    // The flow's background is its style's "contentBackgroundColor", else
    // its "backgroundColor", else the window's base colour, not the cover
    // flow's own black.
    void backgroundColours_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("background");
        QTest::addColumn<QByteArray>("shown"); // the palette's base when empty
        QTest::newRow("content background") << QByteArray("#ffff00") << QByteArray("#0000ff") << QByteArray("#ffff00");
        QTest::newRow("background") << QByteArray() << QByteArray("#0000ff") << QByteArray("#0000ff");
        QTest::newRow("neither") << QByteArray() << QByteArray() << QByteArray();
    }
    void backgroundColours()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, background);
        QFETCH(QByteArray, shown);
        QList<QPair<QByteArray, QByteArray>> attributes{{"tableType", "pictureFlow"}};
        if (!content.isEmpty())
            attributes.append({"contentBackgroundColor", content});
        if (!background.isEmpty())
            attributes.append({"backgroundColor", background});
        TableRuntime::Options options = flowOptions();
        options.styles = TableRuntime::style("Table", attributes);
        FlowSession f(options);
        QVERIFY(f.start(0));
        QColor const expected = shown.isEmpty() ? QApplication::palette().color(QPalette::Active, QPalette::Base)
                                                : QColor(QString::fromLatin1(shown));
        QCOMPARE(f.flow->backgroundColor(), expected);
    }

    // A click on the centre slide of a table that is not the current node
    // asks for its current row, forced, which brings the focus.
    void clickOnCentreAsksForTheCell()
    {
        TableRuntime::Options options = flowOptions();
        options.fieldFirst = true;
        FlowSession f(options);
        QVERIFY(f.start(50));
        QTest::mouseClick(f.flow, Qt::LeftButton, {}, f.flow->centerSlideRect().center());
        QVERIFY2(f.s.events().contains("{currentRow \"50\"}"), "no cell request");
    }

    // The widget paints: the centre slide faces the viewer at its place,
    // its reflection fades below it, its neighbours stand tilted beside it,
    // and a resize lays the slides out again.
    void rendersTheSlides()
    {
        FlowSession f;
        QVERIFY(f.start(50));
        f.flow->resize(600, 400);
        QTRY_COMPARE(f.flow->slideSize(),
                     QSize(3 * qMin(f.flow->width(), f.flow->height()) / 5,
                           3 * qMin(f.flow->width(), f.flow->height()) / 4));
        f.flow->setBackgroundColor(Qt::black);
        f.setCellImage(50, filled(Qt::red, QSize(60, 75)));
        f.setCellImage(51, filled(Qt::green, QSize(60, 75)));
        QImage const shot = f.still();
        QRect const centre = f.flow->centerSlideRect();
        // The centre slide fills its place.
        for (QPoint p : {centre.center(), centre.topLeft() + QPoint(3, 3), centre.bottomRight() - QPoint(3, 3)})
            QVERIFY2(similar(shot.pixelColor(p), Qt::red), qPrintable(shot.pixelColor(p).name()));
        // Its reflection: red, darker, fading further down.
        QColor const high = shot.pixelColor(centre.center().x(), centre.bottom() + 4);
        QColor const low = shot.pixelColor(centre.center().x(), centre.bottom() + centre.height() / 2 - 4);
        QVERIFY2(high.red() > 40 && high.red() < 250 && high.green() < 10, qPrintable(high.name()));
        QVERIFY2(low.red() < high.red(), qPrintable(low.name()));
        // The neighbour on the right: green beyond the centre slide, its
        // far edge shorter than its near one.
        int nearColumn = -1;
        int farColumn = -1;
        for (int x = centre.right() + 1; x < shot.width(); ++x) {
            for (int y = 0; y < centre.bottom(); ++y) {
                if (shot.pixelColor(x, y).green() > 150) {
                    if (nearColumn == -1)
                        nearColumn = x;
                    farColumn = x;
                    break;
                }
            }
        }
        QVERIFY(nearColumn != -1);
        auto greenHeight = [&](int x) {
            int n = 0;
            for (int y = 0; y < centre.bottom(); ++y)
                n += shot.pixelColor(x, y).green() > 150 ? 1 : 0;
            return n;
        };
        QVERIFY2(greenHeight(farColumn - 1) < greenHeight(nearColumn + 1),
                 qPrintable(QStringLiteral("%1 %2").arg(greenHeight(farColumn - 1)).arg(greenHeight(nearColumn + 1))));

        // A resize lays the slides out again at the new size.
        f.flow->resize(700, 460);
        QTRY_VERIFY(f.flow->centerSlideRect() != centre);
        QImage const after = f.still();
        QVERIFY(similar(after.pixelColor(f.flow->centerSlideRect().center()), Qt::red));
    }

    // A table removed while a wheel notch waits: the timer goes with the
    // widget, nothing is performed and nothing is sent.
    void removedWhileWheelWaits()
    {
        FlowSession f;
        QVERIFY(f.start(50));
        WPictureFlow* const flow = f.flow;
        QPoint const at = flow->rect().center();
        QWheelEvent event(at, flow->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(flow, &event);
        f.s.runtime.send(f.s.table.removeTable());
        QTRY_VERIFY(!f.s.node());
        // Nothing may be sent for the removed table: time for a late event.
        QTest::qWait(300);
        QCOMPARE(f.s.events(500), QString());
    }

    // Hostile sizes cost nothing: a flow of two billion rows keeps a count,
    // not slides.
    void hugeSizeCostsNothing()
    {
        FlowSession f;
        QVERIFY(f.start(0));
        QElapsedTimer clock;
        clock.start();
        f.s.send(f.s.table.tableUpdate("{size \"2000000000\"}"));
        QCOMPARE(f.flow->slideCount(), 2000000000);
        QVERIFY(clock.elapsed() < 3000);
        QVERIFY(f.flow->isVisible());
    }
};

ZEL_TEST(TestTablePictureFlow);

} // namespace tablepictureflow

#include "tst_tablepictureflow.moc"
