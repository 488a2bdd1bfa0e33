#include "tests/common/testrunner.h"
#include "view/widget/wgrid2.h"
#include "view/widget/wgroupbox.h"
#include "view/widget/wlifteditem.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QGridLayout>
#include <QLayout>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>

namespace wgroupbox {

// The platform style with the group title's vertical alignment the test
// chooses.
class TitleAlignmentStyle : public QProxyStyle {
public:
    explicit TitleAlignmentStyle(Qt::Alignment alignment) : QProxyStyle(QStringLiteral("Fusion")), m_alignment(alignment) {}
    int styleHint(StyleHint hint, QStyleOption const* option, QWidget const* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == SH_GroupBox_TextLabelVerticalAlignment)
            return int(m_alignment);
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }

private:
    Qt::Alignment m_alignment;
};

int top(QWidget* widget)
{
    return widget->layout()->contentsMargins().top();
}

// Whether every pixel of the rows from `fromY` down has the colour.
bool allOf(QImage const& image, int fromY, QRgb colour)
{
    for (int y = fromY; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != colour)
                return false;
        }
    }
    return true;
}

class TestWGroupBox : public QObject {
    Q_OBJECT
private slots:
    void marginsFollowTheSpacingStyle_data()
    {
        QTest::addColumn<QString>("spacing");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::newRow("minimal") << "minimal" << 1 << 1;
        QTest::newRow("compact") << "compact" << -1 << 3;
    }
    void marginsFollowTheSpacingStyle()
    {
        QFETCH(QString, spacing);
        QFETCH(int, left);
        QFETCH(int, top);
        QApplication::setStyle(new TitleAlignmentStyle(Qt::AlignTop));
        WGroupFrame frame(nullptr, QStringLiteral("g"), spacing);
        WGroupBox* box = frame.getGroupBox();
        QCOMPARE(box->objectName(), QStringLiteral("g_GroupBox"));
        QCOMPARE(frame.getGridLayout()->objectName(), QStringLiteral("g_WGrid"));
        QMargins const margins = box->layout()->contentsMargins();
        QCOMPARE(margins.top(), top);
        if (left >= 0)
            QCOMPARE(margins.left(), left);
        else // the platform style's own margin
            QCOMPARE(margins.left(), box->style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, box));
    }

    // A title on the frame line: an untitled box moves down half a line in
    // its frame and its content as much again; a title undoes both.
    void untitledBoxShiftsByHalfALine()
    {
        QApplication::setStyle(new TitleAlignmentStyle(Qt::AlignVCenter));
        WGroupFrame frame(nullptr, QStringLiteral("g"), QStringLiteral("compact"));
        WGroupBox* box = frame.getGroupBox();
        int const height = box->fontMetrics().height();
        QCOMPARE(box->titleShift(), height / 2);
        QCOMPARE(top(&frame), height / 2);
        QCOMPARE(top(box), 3 + height / 2 + height % 2);

        box->setTitle(QStringLiteral("Name"));
        QCOMPARE(box->titleShift(), -1);
        QCOMPARE(top(&frame), 0);
        QCOMPARE(top(box), 3);
    }

    // The shift is half a line of the box's font, also of a font the box
    // inherits once it is made (its group joins a styled parent).
    void titleShiftFollowsTheFont()
    {
        QApplication::setStyle(new TitleAlignmentStyle(Qt::AlignVCenter));
        WGroupFrame frame(nullptr, QStringLiteral("g"), QStringLiteral("compact"));
        WGroupBox* box = frame.getGroupBox();
        QFont large = frame.font();
        large.setPointSize(large.pointSize() * 3);
        frame.setFont(large);
        int const height = QFontMetrics(large).height();
        QVERIFY(height != QFontMetrics(QApplication::font()).height());
        QCOMPARE(box->titleShift(), height / 2);
        QCOMPARE(top(&frame), height / 2);
        QCOMPARE(top(box), 3 + height / 2 + height % 2);

        box->setTitle(QStringLiteral("Name"));
        QCOMPARE(top(&frame), 0);
        QCOMPARE(top(box), 3);
    }

    // The box keeps the measures of its title and border between layout
    // passes; they must still follow every change of title, font, style and
    // flatness, as a plain QGroupBox's do.
    void measuresFollowTheLook()
    {
        QApplication::setStyle(new TitleAlignmentStyle(Qt::AlignTop));
        WGroupBox box(nullptr, QStringLiteral("g"), QStringLiteral("minimal"));
        QGroupBox plain;
        auto* layout = new QVBoxLayout(&plain);
        layout->setContentsMargins(box.layout()->contentsMargins());
        auto same = [&](char const* step) {
            QCOMPARE(box.title(), plain.title());
            QVERIFY2(box.minimumSizeHint() == plain.minimumSizeHint(), step);
            QVERIFY2(box.contentsMargins() == plain.contentsMargins(), step);
        };
        plain.setTitle(QStringLiteral(" "));
        same("untitled");
        box.setTitle(QStringLiteral("A title much wider than the empty box"));
        plain.setTitle(box.title());
        same("titled");
        QFont large = box.font();
        large.setPointSize(large.pointSize() * 2);
        box.setFont(large);
        plain.setFont(large);
        same("larger font");
        box.setFont(large);
        same("the same font again");
        box.setFlat(true);
        plain.setFlat(true);
        same("flat");
        QStyle* other = QStyleFactory::create(QStringLiteral("Windows"));
        box.setStyle(other);
        plain.setStyle(other);
        same("another style");
        delete other;
    }

    // A title above the frame: an untitled box keeps a blank title line.
    void untitledBoxKeepsATitleLine()
    {
        QApplication::setStyle(new TitleAlignmentStyle(Qt::AlignTop));
        WGroupFrame frame(nullptr, QStringLiteral("g"), QStringLiteral("compact"));
        QCOMPARE(frame.getGroupBox()->title(), QStringLiteral(" "));
        QCOMPARE(frame.getGroupBox()->titleShift(), -1);
    }

    // Without border only the title is painted, in the title colour.
    void borderNoneDrawsTheTitleAlone()
    {
        QApplication::setStyle(new TitleAlignmentStyle(Qt::AlignTop));
        WGroupBox box(nullptr, QStringLiteral("g"), QStringLiteral("compact"));
        box.resize(200, 80);
        box.setTitle(QStringLiteral("Title"));
        box.setTitleColor(WColor(QColor(Qt::red)));
        QRgb const background = box.palette().color(QPalette::Window).rgb();

        QImage const framed = box.grab().toImage();
        QVERIFY(!allOf(framed, 40, background));

        box.setBorderMode(WGroupBox::NoBorder);
        QImage const bare = box.grab().toImage();
        QVERIFY(allOf(bare, 40, background));
        QCOMPARE(box.property("titleForegroundColor").toString(), QStringLiteral("#ff0000"));
        bool red = false;
        for (int y = 0; y < 40 && !red; ++y) {
            for (int x = 0; x < bare.width() && !red; ++x)
                red = qRed(bare.pixel(x, y)) > 200 && qGreen(bare.pixel(x, y)) < 80;
        }
        QVERIFY(red);
    }

    // A lifted frame sits in its host grid's cell though its parent is an
    // ancestor of the host; it follows the host when only the enclosing
    // frame moves, shows only while that frame shows, and leaves the host's
    // layout when it dies.
    void liftedFrameFollowsItsHost()
    {
        QWidget layer;
        layer.resize(500, 400);
        WGroupFrame outer(&layer, QStringLiteral("outer"), QStringLiteral("compact"));
        auto* host = new WGrid2(outer.getGroupBox(), QStringLiteral("outer_WIDGET"), QStringLiteral("outer_GridLayout"));
        outer.getGroupBox()->layout()->addWidget(host);
        outer.setGeometry(10, 10, 300, 200);
        QPointer<WGroupFrame> inner = new WGroupFrame(nullptr, QStringLiteral("inner"), QStringLiteral("compact"));
        inner->lift(&layer, host, &outer);
        QVERIFY(inner->isLifted());
        QCOMPARE(inner->parentWidget(), &layer);
        auto* item = new WLiftedItem(inner, host);
        host->addMultiCellItem(item, 0, 0, 0, 0);
        layer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&layer));
        auto cellInLayer = [&] {
            QRect const cell = item->geometry();
            return QRect(host->mapTo(&layer, cell.topLeft()), cell.size());
        };
        QTRY_VERIFY(inner->width() > 0);
        QCOMPARE(inner->geometry(), cellInLayer());
        QRect const before = inner->geometry();
        outer.move(60, 40);
        QCOMPARE(inner->geometry(), before.translated(50, 30));
        QCOMPARE(inner->geometry(), cellInLayer());

        outer.hide();
        QVERIFY(!inner->isVisible());
        inner->hide();
        outer.show();
        QVERIFY(!inner->isVisible());
        inner->show();
        QVERIFY(inner->isVisible());
        outer.hide();
        outer.show();
        QVERIFY(inner->isVisible());

        int const items = host->getGridLayout()->count();
        delete inner;
        QCOMPARE(host->getGridLayout()->count(), items - 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

ZEL_TEST(TestWGroupBox);

} // namespace wgroupbox

#include "tst_wgroupbox.moc"
