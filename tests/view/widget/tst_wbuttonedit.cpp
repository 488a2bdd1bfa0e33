#include "tests/common/testrunner.h"
#include "tests/view/widget/buttonframehost.h"
#include "view/widget/wbuttonedit.h"

#include <QSvgRenderer>
#include <QTest>

namespace wbuttonedit {

// A ButtonEdit adapter: an editor 120 pixels wide and the field's
// "scaleIcon".
class ButtonEditHost : public ButtonFrameTestHost {
public:
    explicit ButtonEditHost(QString const& scale = QString()) : ButtonFrameTestHost(scale) { editorWidth = 120; }
};

QPixmap filled(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::darkGreen);
    return pixmap;
}

QByteArray svg(int width, int height)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">"
                          "<rect width=\"%1\" height=\"%2\" fill=\"red\"/></svg>")
        .arg(width)
        .arg(height)
        .toUtf8();
}

class TestWButtonEdit : public QObject {
    Q_OBJECT
private slots:
    // The ButtonEdit's own parts go by the frame's name (the frame they
    // share with the DateEdit is tested there); the editor is as wide as
    // the adapter says.
    void composition()
    {
        ButtonEditHost host;
        WButtonEdit frame(nullptr, QStringLiteral("B"), &host);
        auto* editor = frame.findChild<WButtonEditEditor*>(QStringLiteral("B_FIELD"));
        auto* button = frame.findChild<WButtonEditButton*>(QStringLiteral("B_BUTTON"));
        QVERIFY(editor);
        QVERIFY(button);
        QCOMPARE(host.editor, editor);
        QCOMPARE(frame.sizeHint().width(), 120 + button->sizeHint().width());
    }

    // Without a picture the button is at least 16 by 16, also with no
    // global strut.
    void emptyButtonSize()
    {
        QApplication::setGlobalStrut(QSize(0, 0));
        ButtonEditHost host;
        WButtonEdit frame(nullptr, QStringLiteral("B"), &host);
        QSize const size = frame.button()->minimumSizeHint();
        QVERIFY2(size.width() >= 16 && size.height() >= 16, qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
    }

    // "scaleIcon" decides how a picture shows: fitted to the editor's
    // height (only "1", "yes" and "true" exactly), in a square of a pixel
    // count, or at its own size.
    void pictures_data()
    {
        QTest::addColumn<QString>("scaleIcon");
        QTest::addColumn<QSize>("picture");
        // -1: the button's height, fitted to the editor.
        QTest::addColumn<QSize>("shown");
        QTest::newRow("yes: a large picture to the editor's height") << "yes" << QSize(64, 64) << QSize(-1, -1);
        QTest::newRow("true") << "true" << QSize(64, 64) << QSize(-1, -1);
        QTest::newRow("1") << "1" << QSize(64, 64) << QSize(-1, -1);
        QTest::newRow("yes: a small picture as it is") << "yes" << QSize(8, 8) << QSize(8, 8);
        // Only shrunk to the button's height, never enlarged to it.
        QTest::newRow("yes: a wide, low picture keeps its size") << "yes" << QSize(64, 8) << QSize(64, 8);
        QTest::newRow("Yes is no fit and no size") << "Yes" << QSize(64, 64) << QSize(64, 64);
        QTest::newRow("16: a 16 square") << "16" << QSize(64, 64) << QSize(16, 16);
        QTest::newRow("16px: a wide picture padded into the square") << "16px" << QSize(64, 32) << QSize(16, 16);
        QTest::newRow("no: its own size") << "no" << QSize(64, 64) << QSize(64, 64);
        QTest::newRow("unset: its own size") << "" << QSize(40, 30) << QSize(40, 30);
        QTest::newRow("0: its own size") << "0" << QSize(40, 30) << QSize(40, 30);
    }
    void pictures()
    {
        QFETCH(QString, scaleIcon);
        QFETCH(QSize, picture);
        QFETCH(QSize, shown);
        ButtonEditHost host(scaleIcon);
        WButtonEdit frame(nullptr, QStringLiteral("B"), &host);
        WButtonEditButton* button = frame.button();
        int const editorHeight = frame.editor()->sizeHint().height();
        button->setPixmap(filled(picture.width(), picture.height()));
        if (shown == QSize(-1, -1)) {
            QCOMPARE(button->iconSize().height(), button->sizeHint().height());
            QCOMPARE(button->sizeHint().height(), editorHeight);
        } else {
            QCOMPARE(button->iconSize(), shown);
        }
    }

    // A picture of another size lays the frame out again: its size hint
    // follows the new button.
    void newPictureSizeRelaysTheFrame()
    {
        ButtonEditHost host;
        WButtonEdit frame(nullptr, QStringLiteral("B"), &host);
        frame.button()->setPixmap(filled(16, 16));
        int const small = frame.sizeHint().width();
        frame.button()->setPixmap(filled(48, 48));
        QVERIFY(frame.sizeHint().width() > small);
        QCOMPARE(frame.sizeHint().height(), frame.button()->sizeHint().height());
    }

    // SVG pictures are drawn at their default size, into the square of
    // "scaleIcon", or at the button's height.
    void svgPictures_data()
    {
        QTest::addColumn<QString>("scaleIcon");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("own size") << "" << QSize(60, 30);
        QTest::newRow("square keeps the aspect") << "20" << QSize(20, 10);
        QTest::newRow("fit to the editor") << "yes" << QSize(-1, -1);
    }
    void svgPictures()
    {
        QFETCH(QString, scaleIcon);
        QFETCH(QSize, shown);
        ButtonEditHost host(scaleIcon);
        WButtonEdit frame(nullptr, QStringLiteral("B"), &host);
        WButtonEditButton* button = frame.button();
        int const height = button->sizeHint().height();
        QSvgRenderer renderer(svg(60, 30));
        QVERIFY(renderer.isValid());
        button->setSVG(&renderer);
        QCOMPARE(button->iconSize(), shown == QSize(-1, -1) ? QSize(2 * height, height) : shown);
        QImage const image = button->icon().pixmap(button->iconSize()).toImage();
        QCOMPARE(QColor(image.pixel(image.width() / 2, image.height() / 2)), QColor(Qt::red));
    }

    // A broken SVG changes nothing.
    void brokenSvg()
    {
        ButtonEditHost host;
        WButtonEdit frame(nullptr, QStringLiteral("B"), &host);
        frame.button()->setPixmap(filled(12, 12));
        frame.button()->setSVGData(QByteArray("<svg"));
        QCOMPARE(frame.button()->iconSize(), QSize(12, 12));
    }

    // Test automation reads the editor's text and alignment and the
    // frame's colours.
    void automationProperties()
    {
        ButtonEditHost host;
        WButtonEdit frame(nullptr, QStringLiteral("B"), &host);
        frame.editor()->setText(QStringLiteral("abc"));
        frame.editor()->setAlignment(Qt::AlignRight);
        QPalette palette = frame.palette();
        palette.setColor(frame.backgroundRole(), QColor(0x12, 0x34, 0x56));
        palette.setColor(frame.foregroundRole(), QColor(0xab, 0xcd, 0xef));
        frame.setPalette(palette);
        QCOMPARE(frame.property("text").toString(), QStringLiteral("abc"));
        QCOMPARE(frame.property("alignment").toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));
        QCOMPARE(frame.property("paletteBackgroundColor").toString(), QStringLiteral("#123456"));
        QCOMPARE(frame.property("paletteForegroundColor").toString(), QStringLiteral("#abcdef"));
    }

    // The adapter may go first: the frame still sizes itself and the
    // button takes pictures at their own size.
    void adapterGone()
    {
        auto* host = new ButtonEditHost(QStringLiteral("16"));
        WButtonEdit frame(nullptr, QStringLiteral("B"), host);
        delete host;
        QVERIFY(frame.sizeHint().isValid());
        frame.button()->setPixmap(filled(30, 30));
        QCOMPARE(frame.button()->iconSize(), QSize(30, 30));
    }
};

ZEL_TEST(TestWButtonEdit);

} // namespace wbuttonedit

#include "tst_wbuttonedit.moc"
