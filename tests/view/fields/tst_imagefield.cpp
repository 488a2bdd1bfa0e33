#include "controller/images/pixmapfactory.h"
#include "tests/common/recordingsink.h"
#include "tests/common/testrunner.h"
#include "tests/support/animationfixtures.h"
#include "tests/support/pngfixtures.h"
#include "tests/view/formfixture.h"
#include "view/fields/fimage.h"
#include "view/fields/formelement.h"
#include "view/fields/nimage.h"
#include "view/widget/wdragimagelabel.h"
#include "view/widget/wimagescrollview.h"

#include <QFile>
#include <QImage>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QTest>

namespace imagefield {

// Picture files in a temporary folder, named by their absolute paths.
struct Pictures {
    Pictures()
    {
        QPixmapCache::clear();
        write(QStringLiteral("red.png"), PngFixtures::small(40, 20));
        write(QStringLiteral("big.png"), PngFixtures::small(100, 50));
        write(QStringLiteral("blue.svg"),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30\" height=\"30\">"
              "<rect width=\"30\" height=\"30\" fill=\"#0000ff\"/></svg>");
        write(QStringLiteral("anim.gif"), AnimationFixtures::animation(20, 10, {Qt::red, Qt::blue}, 40));
        write(QStringLiteral("broken.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect");
    }
    void write(QString const& name, QByteArray const& data)
    {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(data);
    }
    QString path(QString const& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

// One Image field (FormField 4, Image 5) in window "w", with the Image's
// attributes and the styles the test gives; the window shown.
struct ImageProgram {
    explicit ImageProgram(QString const& fieldAttributes, QString const& imageAttributes,
                          QString const& styles = QString())
        : program(QStringLiteral("{Form 2 {{name \"f\"}} {{Grid 3 {} {{FormField 4 {{name \"pic\"}{colName \"pic\"}"
                                 "{dialogType \"Input\"}%1} {{Image 5 {%2} {}}}}}}}}")
                      .arg(fieldAttributes, imageAttributes),
                  QString(), styles)
    {
        if (WImageScrollView* view = widget()) {
            view->window()->show();
            QVERIFY(QTest::qWaitForWindowExposed(view->window()));
        }
    }
    FImage* adapter() const
    {
        auto* holder = dynamic_cast<FormElement*>(program.node(4).node());
        return holder ? dynamic_cast<FImage*>(holder->getFWidget()) : nullptr;
    }
    WImageScrollView* widget() const { return adapter() ? adapter()->imageWidget() : nullptr; }
    bool update(QString const& orders) { return program.session.parse(orders); }

    FormProgram program;
};

QRect redArea(QWidget* widget)
{
    QImage const image = widget->grab().toImage();
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == QColor(Qt::red))
                area |= QRect(x, y, 1, 1);
    return area;
}

class TestImageField : public QObject {
    Q_OBJECT
private slots:
    // The style's "alignment" places the picture (boxed by one pixel) in
    // the field; words are found anywhere in it, in any case, "center"
    // inside verticalCenter or horizontalCenter centres both ways, and a
    // direction no word names stays top or left.
    void alignment_data()
    {
        QTest::addColumn<QString>("alignment");
        QTest::addColumn<int>("horizontal"); // 0 left, 1 centre, 2 right
        QTest::addColumn<int>("vertical");   // 0 top, 1 centre, 2 bottom
        QTest::newRow("unset") << QString() << 0 << 0;
        QTest::newRow("bottom") << "bottom" << 0 << 2;
        QTest::newRow("verticalCenter") << "verticalCenter" << 1 << 1;
        QTest::newRow("horizontalCenter") << "horizontalCenter" << 1 << 1;
        QTest::newRow("top and right") << "top|right" << 2 << 0;
        QTest::newRow("any case") << "BottomRight" << 2 << 2;
        QTest::newRow("left wins over center") << "left center" << 0 << 1;
        QTest::newRow("right alone stays at the top") << "right" << 2 << 0;
    }
    void alignment()
    {
        QFETCH(QString, alignment);
        QFETCH(int, horizontal);
        QFETCH(int, vertical);
        Pictures pictures;
        QString const styles = alignment.isNull() ? QString()
                                                  : styleList({{QStringLiteral("Image"), QStringLiteral("alignment"), alignment}});
        ImageProgram p(QStringLiteral("{value \"%1\"}").arg(pictures.path(QStringLiteral("red.png"))),
                       QStringLiteral("{sizePolicy \"fixed\"}{pixelWidth \"100\"}{pixelHeight \"60\"}"), styles);
        QVERIFY(p.widget());
        QTRY_VERIFY(p.widget()->hasImage());
        // The room around the picture's box, however the form sized the field.
        QSize const size = p.widget()->size();
        int const free[2] = {size.width() - 42, size.height() - 22};
        QPoint const at(1 + free[0] * horizontal / 2, 1 + free[1] * vertical / 2);
        QTRY_COMPARE(redArea(p.widget()), QRect(at, QSize(40, 20)));
    }

    // The field's pixel size: the picture's own size and the frames while
    // it is shown at its natural size; else "pixelWidth", a "px" width or
    // the character grid.
    void pixelSize_data()
    {
        QTest::addColumn<QString>("imageAttributes");
        QTest::addColumn<bool>("withPicture");
        QTest::addColumn<int>("width");  // -1: twice the frame added to 100
        QTest::addColumn<int>("height"); // -1: twice the frame added to 50
        QTest::newRow("natural") << "{sizePolicy \"initial\"}{pixelWidth \"10\"}" << true << -1 << -1;
        QTest::newRow("before the picture") << "{pixelWidth \"120\"}{pixelHeight \"30\"}" << false << 120 << 30;
        QTest::newRow("px width, scaled") << "{autoScale \"1\"}{width \"120px\"}{height \"8px\"}" << true << 120 << 8;
        QTest::newRow("px that is no number") << "{autoScale \"1\"}{width \"wide px\"}{pixelHeight \"9\"}" << true
                                              << 0 << 9;
        QTest::newRow("fixed") << "{sizePolicy \"fixed\"}{pixelWidth \"70\"}{pixelHeight \"40\"}" << true << 70 << 40;
    }
    void pixelSize()
    {
        QFETCH(QString, imageAttributes);
        QFETCH(bool, withPicture);
        QFETCH(int, width);
        QFETCH(int, height);
        Pictures pictures;
        QString const value =
            withPicture ? QStringLiteral("{value \"%1\"}").arg(pictures.path(QStringLiteral("big.png"))) : QString();
        ImageProgram p(value, imageAttributes);
        QVERIFY(p.adapter());
        if (withPicture)
            QTRY_VERIFY(p.widget()->hasImage());
        int const frames = 2 * p.adapter()->getFrameWidth();
        QCOMPARE(p.adapter()->getPixelWidth(), width < 0 ? 100 + frames : width);
        QCOMPARE(p.adapter()->getPixelHeight(), height < 0 ? 50 + frames : height);
    }

    // Each kind of file reaches the widget its own way: an SVG file is
    // drawn, a GIF runs as an animation; an empty value clears the field.
    void pictureKinds()
    {
        Pictures pictures;
        ImageProgram p(QStringLiteral("{value \"%1\"}").arg(pictures.path(QStringLiteral("blue.svg"))), QString());
        QVERIFY(p.widget());
        QTRY_VERIFY(p.widget()->isSvgMode() && p.widget()->hasImage());
        QVERIFY(p.update(QStringLiteral("{un 4 {{value \"%1\"}}}").arg(pictures.path(QStringLiteral("anim.gif")))));
        QTRY_COMPARE(p.widget()->movie()->state(), QMovie::Running);
        QVERIFY(!p.widget()->isSvgMode());
        QCOMPARE(p.widget()->movie()->frameCount(), 2);
        QVERIFY(p.update(QStringLiteral("{un 4 {{value \"\"}}}")));
        QVERIFY(!p.widget()->hasImage());
        QVERIFY(!p.program.node(4)->flags().pixmapRequested);
    }

    // A file that is no drawing shows nothing and says so in the log.
    void brokenDrawingIsLogged()
    {
        RecordingSink log;
        Pictures pictures;
        QString const broken = pictures.path(QStringLiteral("broken.svg"));
        ImageProgram p(QStringLiteral("{value \"%1\"}").arg(broken), QString());
        QVERIFY(p.widget());
        QTRY_VERIFY(p.widget()->isSvgMode());
        QVERIFY(!p.widget()->hasImage());
        QVERIFY2(log.texts(LogMessage::Error).join(QLatin1Char('\n')).contains(QStringLiteral("cannot be drawn")),
                 qPrintable(log.texts().join(QLatin1Char('\n'))));
    }

    // A standalone image shows its own "image"; an empty one clears it.
    // Its stretch, "none" unless sent, lets it grow.
    void standalone()
    {
        Pictures pictures;
        FormProgram program(QStringLiteral("{Form 2 {{name \"f\"}} {{Grid 3 {} {{Image 5 {{image \"%1\"}"
                                           "{stretch \"both\"}} {}}{Image 6 {} {}}}}}}")
                                .arg(pictures.path(QStringLiteral("red.png"))));
        auto* image = program.as<NImage>(5);
        QVERIFY(image && image->isStandalone());
        auto* adapter = dynamic_cast<FImage*>(image->getOwnAdapter());
        QVERIFY(adapter);
        QCOMPARE(image->getMainWidget(), adapter->imageWidget());
        QTRY_VERIFY(adapter->imageWidget()->hasImage());
        QCOMPARE(adapter->imageWidget()->label()->pixmap()->size(), QSize(40, 20));
        QCOMPARE(image->getStretchX(), Node::FullStretch);
        QCOMPARE(image->getStretchY(), Node::FullStretch);
        QCOMPARE(program.as<NImage>(6)->getAUIStretch(), QStringLiteral("none"));
        QVERIFY(image->hasTransparentBackground());

        QVERIFY(program.session.parse(QStringLiteral("{un 5 {{image \"\"}}}")));
        QVERIFY(!adapter->imageWidget()->hasImage());
    }

    // The widget takes no focus: the focus goes to the window's focus node.
    void focusStaysOff()
    {
        Pictures pictures;
        ImageProgram p(QStringLiteral("{active \"1\"}{value \"%1\"}").arg(pictures.path(QStringLiteral("red.png"))),
                       QString());
        QVERIFY(p.adapter());
        QVERIFY(p.adapter()->hasFocus());
        p.adapter()->setFocus();
        QVERIFY(!p.widget()->hasFocus());
        QCOMPARE(p.widget()->focusPolicy(), Qt::NoFocus);
    }

    // The runtime's background colour lies around the picture; its text
    // colour is not used.
    void colours()
    {
        Pictures pictures;
        ImageProgram p(QStringLiteral("{value \"%1\"}").arg(pictures.path(QStringLiteral("red.png"))), QString(),
                       styleList({{QStringLiteral("Image"), QStringLiteral("backgroundColor"), QStringLiteral("#00ff00")}}));
        QVERIFY(p.widget());
        QTRY_VERIFY(p.widget()->hasImage());
        QCOMPARE(p.widget()->paletteBackgroundColor(), QStringLiteral("#00ff00"));
        QCOMPARE(p.widget()->viewport()->palette().color(QPalette::Window), QColor(0, 255, 0));
    }

    // A drag of the picture leaves its data with the View while it runs.
    void dragDataKeptByTheView()
    {
        Pictures pictures;
        ImageProgram p(QStringLiteral("{value \"%1\"}").arg(pictures.path(QStringLiteral("red.png"))), QString());
        QVERIFY(p.widget());
        QTRY_VERIFY(p.widget()->hasImage());
        QMimeData data;
        p.adapter()->pictureDragStarted(&data);
        QCOMPARE(p.program.session.view.getPictureDragData(), &data);
    }
};

ZEL_TEST(TestImageField);

} // namespace imagefield

#include "tst_imagefield.moc"
