#include "tests/common/testrunner.h"
#include "tests/support/animationfixtures.h"
#include "tests/support/modalanswer.h"
#include "tests/support/recordingasker.h"
#include "tests/view/widget/fakefieldhost.h"
#include "view/widget/wdragimagelabel.h"
#include "view/widget/wimagescrollview.h"
#include "view/widget/wsvgwidget.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(Qt::Alignment)

namespace wimagescrollview {

// An Image adapter: scaling, stretch and alignment as the test sets them;
// the widgets given the border and the drags announced are recorded.
class ImageTestHost : public FakeFieldHost, public ImageHost {
public:
    bool scaled = false;
    QString stretchValue = QStringLiteral("none");
    Qt::Alignment alignment = Qt::AlignTop | Qt::AlignLeft;
    QList<QWidget*> bordered;
    QByteArray dragged;
    int drags = 0;

    FieldHost* fieldHost() override { return this; }
    bool autoScale() const override { return scaled; }
    QString stretch() const override { return stretchValue; }
    Qt::Alignment pictureAlignment() const override { return alignment; }
    void applyBorderTo(QWidget* widget) override { bordered << widget; }
    void pictureDragStarted(QMimeData* data) override
    {
        ++drags;
        dragged = data->data(QLatin1String(WDragImageLabel::DragFormat));
    }
};

QPixmap solid(int width, int height, QColor const& colour = Qt::red)
{
    QPixmap pixmap(width, height);
    pixmap.fill(colour);
    return pixmap;
}

QByteArray svgRect(int width, int height)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">"
                          "<rect width=\"%1\" height=\"%2\" fill=\"#0000ff\"/></svg>")
        .arg(width)
        .arg(height)
        .toUtf8();
}

// The smallest rectangle holding every pixel of that colour (the fuzzy
// edges of a smooth scaling excluded).
QRect areaOf(QImage const& image, QColor const& colour)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == colour)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

QRect shownArea(WImageScrollView& view, QColor const& colour = Qt::red)
{
    return areaOf(view.grab().toImage(), colour);
}

// A view of the given size, shown, as a fixed-size field in a form.
struct Field {
    explicit Field(ImageTestHost& host, QSize size = QSize(100, 60))
        : view(nullptr, QStringLiteral("img"), &host)
    {
        view.resize(size);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }
    WImageScrollView view;
};

class TestWImageScrollView : public QObject {
    Q_OBJECT
private slots:
    // The parts carry the names test automation looks for, the view takes
    // no focus and starts with an empty picture label and a box frame.
    void composition()
    {
        ImageTestHost host;
        WImageScrollView view(nullptr, QStringLiteral("img"), &host);
        QCOMPARE(view.focusPolicy(), Qt::NoFocus);
        QCOMPARE(view.viewport()->objectName(), QStringLiteral("img_Viewport"));
        QVERIFY(view.findChild<QWidget*>(QStringLiteral("img_Container")));
        QVERIFY(view.findChild<WDragImageLabel*>(QStringLiteral("img_Label")));
        QVERIFY(view.findChild<QScrollBar*>(QStringLiteral("img_HScroll")));
        QVERIFY(view.findChild<QScrollBar*>(QStringLiteral("img_VScroll")));
        QCOMPARE(view.frameShape(), QFrame::Box);
        QVERIFY(host.bordered.contains(&view));
        QVERIFY(!view.hasImage());
        QVERIFY(!view.property("hasImage").toBool());
    }

    // Where a picture lands in a 100 x 60 field: the label's one-pixel box
    // lies around it, the layout places the label by the alignment, and
    // with autoScale the picture fills the room inside the box, its aspect
    // ratio kept.
    void placement_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<bool>("scaled");
        QTest::addColumn<Qt::Alignment>("alignment");
        QTest::addColumn<QRect>("area");
        Qt::Alignment const topLeft = Qt::AlignTop | Qt::AlignLeft;
        QTest::newRow("natural top left") << QSize(40, 20) << false << topLeft << QRect(1, 1, 40, 20);
        QTest::newRow("natural bottom right")
            << QSize(40, 20) << false << (Qt::AlignBottom | Qt::AlignRight) << QRect(59, 39, 40, 20);
        QTest::newRow("natural centred") << QSize(40, 20) << false << Qt::Alignment(Qt::AlignCenter)
                                         << QRect(30, 20, 40, 20);
        QTest::newRow("natural top right")
            << QSize(40, 20) << false << (Qt::AlignTop | Qt::AlignRight) << QRect(59, 1, 40, 20);
        QTest::newRow("wide scaled top") << QSize(200, 50) << true << topLeft << QRect(1, 1, 98, 24);
        QTest::newRow("wide scaled centred")
            << QSize(200, 50) << true << Qt::Alignment(Qt::AlignCenter) << QRect(1, 18, 98, 24);
        QTest::newRow("tall scaled right")
            << QSize(20, 80) << true << (Qt::AlignTop | Qt::AlignRight) << QRect(85, 1, 14, 58);
        QTest::newRow("small scaled up") << QSize(10, 10) << true << topLeft << QRect(1, 1, 58, 58);
    }
    void placement()
    {
        QFETCH(QSize, picture);
        QFETCH(bool, scaled);
        QFETCH(Qt::Alignment, alignment);
        QFETCH(QRect, area);
        ImageTestHost host;
        host.scaled = scaled;
        host.alignment = alignment;
        Field field(host);
        field.view.setPixmap(solid(picture.width(), picture.height()));
        QTRY_COMPARE(shownArea(field.view), area);
        // The picture's frame carries the border, the view has none.
        QCOMPARE(field.view.frameShape(), QFrame::NoFrame);
        QCOMPARE(field.view.label()->frameShape(), QFrame::Box);
        QVERIFY(host.bordered.contains(field.view.label()));
    }

    // Without autoScale a picture larger than the field scrolls; a smaller
    // one leaves the content at the field's size.
    void scrolling()
    {
        ImageTestHost host;
        Field field(host);
        field.view.setPixmap(solid(200, 100));
        QTRY_VERIFY(field.view.horizontalScrollBar()->isVisible());
        QVERIFY(field.view.verticalScrollBar()->isVisible());
        QCOMPARE(field.view.container()->size(), QSize(200, 100));
        field.view.setPixmap(solid(20, 10));
        QCOMPARE(field.view.container()->size(), QSize(100, 60));
        QTRY_VERIFY(!field.view.horizontalScrollBar()->isVisible());
    }

    // A null picture is no image: the view keeps the box, the label none,
    // and with autoScale the content shrinks to nothing.
    void nullPicture()
    {
        ImageTestHost host;
        host.scaled = true;
        Field field(host);
        field.view.setPixmap(solid(40, 20));
        field.view.setPixmap(QPixmap());
        QVERIFY(!field.view.hasImage());
        QCOMPARE(field.view.frameShape(), QFrame::Box);
        QCOMPARE(field.view.label()->frameShape(), QFrame::NoFrame);
        QCOMPARE(field.view.container()->size(), QSize(0, 0));
        QCOMPARE(shownArea(field.view), QRect());
    }

    // An SVG drawing is drawn at its own size, or scaled into the field's
    // room keeping its aspect ratio; data that is no drawing shows nothing.
    void svg()
    {
        ImageTestHost host;
        Field field(host);
        field.view.setSVG(svgRect(40, 20));
        QVERIFY(field.view.isSvgMode());
        QVERIFY(field.view.hasImage());
        QVERIFY(!field.view.label());
        QVERIFY(field.view.findChild<WSvgWidgetContainer*>(QStringLiteral("img_SVGWidget")));
        QTRY_COMPARE(shownArea(field.view, Qt::blue), QRect(1, 1, 40, 20));

        ImageTestHost scaledHost;
        scaledHost.scaled = true;
        Field scaledField(scaledHost);
        scaledField.view.setSVG(svgRect(40, 20));
        QCOMPARE(scaledField.view.svgFrame()->svgWidget()->hintSize(), QSize(98, 49));
        QTRY_COMPARE(shownArea(scaledField.view, Qt::blue), QRect(1, 1, 98, 49));

        field.view.setSVG("<svg");
        QVERIFY(!field.view.hasImage());
        QCOMPARE(shownArea(field.view, Qt::blue), QRect());
    }

    void svgByFile()
    {
        QTemporaryDir dir;
        QString const path = dir.filePath(QStringLiteral("p.svg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(svgRect(30, 30));
        file.close();
        ImageTestHost host;
        Field field(host);
        field.view.setSVGByFile(path);
        QVERIFY(field.view.hasImage());
        QTRY_COMPARE(shownArea(field.view, Qt::blue), QRect(1, 1, 30, 30));
        // A file that is no drawing leaves the border to the view.
        field.view.setSVGByFile(dir.filePath(QStringLiteral("missing.svg")));
        QVERIFY(!field.view.hasImage());
        QCOMPARE(field.view.frameShape(), QFrame::Box);
        QCOMPARE(field.view.svgFrame()->frameShape(), QFrame::NoFrame);
    }

    // A GIF or MNG animation runs: its frames follow one another in the
    // field; with autoScale it is stretched to the room, aspect ratio not
    // kept.
    void animation_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("gif") << AnimationFixtures::animation(20, 10, {Qt::red, Qt::blue}, 40);
        QTest::newRow("mng") << AnimationFixtures::mng(20, 10, {Qt::red, Qt::blue});
    }
    void animation()
    {
        QFETCH(QByteArray, data);
        ImageTestHost host;
        Field field(host);
        field.view.setMovie(data);
        QVERIFY(field.view.hasImage());
        QCOMPARE(field.view.movie()->state(), QMovie::Running);
        QTRY_COMPARE(shownArea(field.view, Qt::red), QRect(1, 1, 20, 10));
        QTRY_COMPARE(shownArea(field.view, Qt::blue), QRect(1, 1, 20, 10));
        QTRY_COMPARE(shownArea(field.view, Qt::red), QRect(1, 1, 20, 10));

        ImageTestHost scaledHost;
        scaledHost.scaled = true;
        Field scaledField(scaledHost);
        scaledField.view.setMovie(data);
        QCOMPARE(scaledField.view.movie()->scaledSize(), QSize(98, 58));
        QTRY_COMPARE(shownArea(scaledField.view, Qt::blue), QRect(1, 1, 98, 58));

        // A still picture stops the animation.
        field.view.setPixmap(solid(5, 5));
        QCOMPARE(field.view.movie()->state(), QMovie::NotRunning);
        field.view.setMovie("not an animation");
        QVERIFY(!field.view.hasImage());
        QCOMPARE(field.view.frameShape(), QFrame::Box);
    }

    // sizePolicy "initial": the first picture fixes the size at its natural
    // size and the label's box; later pictures leave it. Before any picture
    // the adapter's pixel size is the hint.
    void initialSize()
    {
        ImageTestHost host;
        host.policy = QStringLiteral("initial");
        host.width = 77;
        host.height = 33;
        WImageScrollView view(nullptr, QStringLiteral("img"), &host);
        QCOMPARE(view.sizeHint(), QSize(77, 33));
        view.setPixmap(solid(40, 20));
        QCOMPARE(view.sizeHint(), QSize(42, 22));
        view.show();
        view.setPixmap(solid(90, 90));
        QCOMPARE(view.sizeHint(), QSize(42, 22));
    }

    // sizePolicy "dynamic" without stretch follows every picture.
    void dynamicSize()
    {
        ImageTestHost host;
        host.policy = QStringLiteral("dynamic");
        Field field(host);
        field.view.setPixmap(solid(40, 20));
        QCOMPARE(field.view.sizeHint(), QSize(42, 22));
        field.view.setPixmap(solid(90, 70));
        QCOMPARE(field.view.sizeHint(), QSize(92, 72));
        host.stretchValue = QStringLiteral("x");
        field.view.setPixmap(solid(10, 10));
        QCOMPARE(field.view.sizeHint(), QSize(92, 72));
    }

    // The minimum size before the first show is the hint; after it the
    // stretched directions may shrink, to nothing with autoScale.
    void minimumSize_data()
    {
        QTest::addColumn<QString>("stretch");
        QTest::addColumn<bool>("scaled");
        QTest::addColumn<bool>("zeroWidth");
        QTest::addColumn<bool>("zeroHeight");
        QTest::addColumn<bool>("hintWidth");
        QTest::addColumn<bool>("hintHeight");
        QTest::newRow("x scaled") << "x" << true << true << false << false << true;
        QTest::newRow("y scaled") << "y" << true << false << true << true << false;
        QTest::newRow("both scaled") << "both" << true << true << true << false << false;
        QTest::newRow("x natural") << "x" << false << false << false << false << true;
        QTest::newRow("none") << "none" << true << false << false << true << true;
    }
    void minimumSize()
    {
        QFETCH(QString, stretch);
        QFETCH(bool, scaled);
        QFETCH(bool, zeroWidth);
        QFETCH(bool, zeroHeight);
        QFETCH(bool, hintWidth);
        QFETCH(bool, hintHeight);
        ImageTestHost host;
        host.stretchValue = stretch;
        host.scaled = scaled;
        host.width = 300;
        host.height = 200;
        WImageScrollView view(nullptr, QStringLiteral("img"), &host);
        QCOMPARE(view.minimumSizeHint(), QSize(300, 200));
        view.show();
        QSize const minimum = view.minimumSizeHint();
        if (zeroWidth)
            QCOMPARE(minimum.width(), 0);
        if (zeroHeight)
            QCOMPARE(minimum.height(), 0);
        QCOMPARE(minimum.width() == 300, hintWidth);
        QCOMPARE(minimum.height() == 200, hintHeight);
    }

    // The menu adds Copy and Save for a picture; Control opens nothing.
    void contextMenu()
    {
        ImageTestHost host;
        QStringList entries;
        host.makeMenu = [](QWidget* parent) { return new QMenu(parent); };
        Field field(host);
        auto openMenu = [&](Qt::KeyboardModifiers modifiers) {
            entries.clear();
            QTimer::singleShot(50, [&entries] {
                if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                    for (QAction* action : menu->actions())
                        entries << action->text();
                    menu->close();
                }
            });
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), field.view.mapToGlobal(QPoint(5, 5)),
                                    modifiers);
            // The scroll area takes mouse menus through its viewport.
            QApplication::sendEvent(field.view.viewport(), &event);
            QTest::qWait(100);
        };
        openMenu(Qt::NoModifier);
        QCOMPARE(host.menusMade, 1);
        QCOMPARE(entries, QStringList());

        field.view.setPixmap(solid(40, 20));
        openMenu(Qt::ControlModifier);
        QCOMPARE(host.menusMade, 1);
        openMenu(Qt::NoModifier);
        QCOMPARE(entries, (QStringList{QStringLiteral("Copy to Clipboard"), QStringLiteral("Save As...")}));
    }

    // Copy puts the picture as shown (scaled) on the clipboard.
    void copy()
    {
        ImageTestHost host;
        host.scaled = true;
        Field field(host);
        field.view.copyToClipboard();
        field.view.setPixmap(solid(200, 50));
        field.view.copyToClipboard();
        QCOMPARE(QApplication::clipboard()->pixmap().size(), QSize(98, 24));
    }

    // Save As asks from the event loop; a name without suffix becomes a
    // PNG file, a cancelled dialog writes nothing.
    void saveAs()
    {
        QTemporaryDir dir;
        ImageTestHost host;
        host.runTimers = true;
        Field field(host);
        field.view.setPixmap(solid(40, 20));
        QString const chosen = dir.filePath(QStringLiteral("picture"));
        answerModalDialog<QFileDialog>([chosen](QFileDialog* dialog) { chooseFile(dialog, chosen); });
        field.view.saveAs();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(chosen + QLatin1String(".png")), 60000);
        QImage const saved(chosen + QLatin1String(".png"));
        QCOMPARE(saved.size(), QSize(40, 20));
        QCOMPARE(saved.pixelColor(5, 5), QColor(Qt::red));

        answerModalDialog<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
        field.view.saveAs();
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 60000);
        // No file may be written: time for a late one.
        QTest::qWait(100);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("picture.png")});
    }

    // The runtime may remove the field, or its window, while the chooser
    // runs: the chooser is none of theirs, so it does not go under its own
    // loop, and nothing is written for a field that is gone.
    void saveAsWhileTheFieldGoes()
    {
        QTemporaryDir dir;
        ImageTestHost host;
        host.runTimers = true;
        auto* const window = new QWidget;
        auto* const view = new WImageScrollView(window, QStringLiteral("img"), &host);
        view->resize(100, 60);
        view->setPixmap(solid(40, 20));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QPointer<WImageScrollView> const field(view);
        QString const chosen = dir.filePath(QStringLiteral("picture"));
        bool answered = false;
        answerModalDialog<QFileDialog>([&answered, window, chosen](QFileDialog* dialog) {
            QPointer<QFileDialog> const open(dialog);
            delete window;
            if (open)
                chooseFile(open, chosen);
            answered = true;
        });
        view->saveAs();
        QTRY_VERIFY_WITH_TIMEOUT(answered, 60000);
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 60000);
        QVERIFY(!field);
        // No file may be written: time for a late one.
        QTest::qWait(100);
        QVERIFY(!QFile::exists(chosen + QLatin1String(".png")));
    }

    // A write that fails (here: a format nobody writes) keeps the file that
    // was there and tells the user.
    void saveAsFailureKeepsTheFile()
    {
        QTemporaryDir dir;
        RecordingAsker boxes;
        ImageTestHost host;
        host.runTimers = true;
        Field field(host);
        field.view.setPixmap(solid(40, 20));
        QString const chosen = dir.filePath(QStringLiteral("picture.nosuchformat"));
        {
            QFile old(chosen);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        answerModalDialog<QFileDialog>([chosen](QFileDialog* dialog) {
            // The chooser's own overwrite question would wait for ever.
            dialog->setOption(QFileDialog::DontConfirmOverwrite);
            chooseFile(dialog, chosen);
        });
        field.view.saveAs();
        QTRY_COMPARE_WITH_TIMEOUT(boxes.asked.size(), 1, 60000);
        QCOMPARE(boxes.asked.first().text, QStringLiteral("Can't save file"));
        QFile old(chosen);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("picture.nosuchformat")});
    }

    // A left-button move past the drag distance drags a still picture with
    // the fixed payload; a short move, or no picture, drags nothing.
    void drag()
    {
        ImageTestHost host;
        Field field(host);
        WDragImageLabel* label = field.view.label();
        auto press = [&](QPoint at) {
            QMouseEvent event(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(field.view.label(), &event);
        };
        auto move = [&](QPoint to) {
            QMouseEvent event(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(field.view.label(), &event);
        };
        int const far = QApplication::startDragDistance() + 1;
        press(QPoint(2, 2));
        move(QPoint(2 + far, 2));
        QCOMPARE(host.drags, 0);

        field.view.setPixmap(solid(40, 20));
        label = field.view.label();
        QVERIFY(label->hasStillImage());
        press(QPoint(2, 2));
        move(QPoint(3, 2));
        QCOMPARE(host.drags, 0);
        move(QPoint(2 + far, 2));
        QCOMPARE(host.drags, 1);
        QCOMPARE(host.dragged, QByteArray("pnr.vcf"));
    }
};

ZEL_TEST(TestWImageScrollView);

} // namespace wimagescrollview

#include "tst_wimagescrollview.moc"
