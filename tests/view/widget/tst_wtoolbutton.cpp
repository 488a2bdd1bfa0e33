/*
 * Tests the tool buttons at two levels: the text, icon and properties they report, and the pixels
 * an arrow button paints. The end-arrow test works out the bar's rectangle by itself in
 * expectedBar, turns it into a list of points with outline, and counts the black ones in a grabbed
 * image with blackPixels. The same list serves the plain arrow and the pressed state, so a match
 * shows the bar itself and not just dark pixels nearby.
 */
#include "tests/common/testrunner.h"
#include "view/widget/wtoolbutton.h"

#include <QImage>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QTest>

namespace wtoolbutton {

// The end bar as the panel's arrow buttons draw it, for a square button of
// side `side` and a style frame of `frame`.
QRect expectedBar(WToolButtonArrow::ArrowTypeExt kind, int side, int frame)
{
    // With side 16 and frame 2, s is 12, t is 2 (a fifth, rounded down) and e is 12; an odd s of
    // 13 would also give an e of 12.
    int const s = side - 2 * frame;
    int const t = s / 5;
    int const e = s - s % 2;
    switch (kind) {
    // For the same 16 and 2, up gives (3, 3, 9, 2) and down (3, 10, 9, 2); left and right swap the
    // axes, giving (3, 3, 2, 9) and (10, 3, 2, 9).
    case WToolButtonArrow::UpArrowEnd:
        return QRect((2 * t + 3) / 2, t + 1, side - 2 * t - 3, 2);
    case WToolButtonArrow::DownArrowEnd:
        return QRect((2 * t + 3) / 2, e - t, side - 2 * t - 3, 2);
    case WToolButtonArrow::LeftArrowEnd:
        return QRect(t + 1, (2 * t + 3) / 2, 2, side - 2 * t - 3);
    // Stands for RightArrowEnd; a kind without an end bar would land here too, so pass only the
    // four end kinds.
    default:
        return QRect(e - t, (2 * t + 3) / 2, 2, side - 2 * t - 3);
    }
}

// The pixels of a one-pixel outline drawn around the rectangle.
QList<QPoint> outline(QRect const& r)
{
    // The loops include left + width and top + height, as a one-pixel pen does in
    // QPainter::drawRect, so a 9 by 2 rectangle spans 10 by 3 pixels. Corners enter the list
    // twice.
    QList<QPoint> points;
    for (int x = r.left(); x <= r.left() + r.width(); ++x)
        points << QPoint(x, r.top()) << QPoint(x, r.top() + r.height());
    for (int y = r.top(); y <= r.top() + r.height(); ++y)
        points << QPoint(r.left(), y) << QPoint(r.left() + r.width(), y);
    return points;
}

// Counts a repeated point each time, so a fully black outline equals points.size() despite the
// doubled corners. Points are used directly as image coordinates, which fits a grab at device
// pixel ratio 1.
int blackPixels(QImage const& image, QList<QPoint> const& points)
{
    int count = 0;
    for (QPoint const& p : points)
        count += image.pixel(p) == qRgb(0, 0, 0);
    return count;
}

class TestWToolButton : public QObject {
    Q_OBJECT
private slots:
    void mnemonicMarkersAreDropped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("marker") << "&Save" << "Save";
        QTest::newRow("doubled") << "Fish && Chips" << "Fish & Chips";
        QTest::newRow("at the end") << "Save&" << "Save";
        // Read from the left: "&&" becomes one "&", the marker before "c" goes, and so does the
        // last one, which has nothing after it.
        QTest::newRow("mixed") << "a&&b&c&" << "a&bc";
        QTest::newRow("plain") << "Save" << "Save";
    }
    void mnemonicMarkersAreDropped()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        WToolButton button(nullptr, QStringLiteral("f_BUTTON"));
        button.setText(text);
        QCOMPARE(button.text(), shown);
        QCOMPARE(button.property("textLabel").toString(), shown);
    }

    void pixmapAtItsOwnSizeAndAutomationProperties()
    {
        WToolButton button(nullptr, QStringLiteral("f_BUTTON"));
        QCOMPARE(button.objectName(), QStringLiteral("f_BUTTON"));
        QCOMPARE(button.focusPolicy(), Qt::NoFocus);
        QVERIFY(button.property("imageName").toString().isNull());
        // An uneven size, so that neither a square default icon size nor swapped sides could pass.
        QPixmap pixmap(37, 11);
        pixmap.fill(Qt::red);
        button.setPixmap(pixmap);
        QCOMPARE(button.iconSize(), QSize(37, 11));
        QVERIFY(button.setProperty("imageName", QStringLiteral("file:zoom.png")));
        QCOMPARE(button.imageName(), QStringLiteral("file:zoom.png"));

        QVERIFY(!button.property("usesTextLabel").toBool());
        QCOMPARE(button.property("textPosition").toInt(), 0);
        button.setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        QVERIFY(button.property("usesTextLabel").toBool());
        // Only text under the icon reports 1; text beside it reports 0, the same as the icon-only
        // style at the start.
        QCOMPARE(button.property("textPosition").toInt(), 1);
        button.setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        QCOMPARE(button.property("textPosition").toInt(), 0);

        WToolBarButton toolBarButton(nullptr, QStringLiteral("tb"));
        QCOMPARE(toolBarButton.focusPolicy(), Qt::NoFocus);
        // Made without a name, the button keeps QToolButton's own focus policy, unlike the named
        // ones above.
        WToolButton plain(nullptr);
        QCOMPARE(plain.focusPolicy(), QToolButton().focusPolicy());
    }
};

class TestWToolButtonArrow : public QObject {
    Q_OBJECT
private slots:
    void kindsShowTheirArrow_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("arrow");
        // The kinds are plain numbers here, which pins the enum's values as the arrowTypeExt
        // property reports them; 5 to 8 repeat the arrows of 1 to 4.
        QTest::newRow("none") << 0 << int(Qt::NoArrow);
        QTest::newRow("up") << 1 << int(Qt::UpArrow);
        QTest::newRow("down") << 2 << int(Qt::DownArrow);
        QTest::newRow("left") << 3 << int(Qt::LeftArrow);
        QTest::newRow("right") << 4 << int(Qt::RightArrow);
        QTest::newRow("up end") << 5 << int(Qt::UpArrow);
        QTest::newRow("down end") << 6 << int(Qt::DownArrow);
        QTest::newRow("left end") << 7 << int(Qt::LeftArrow);
        QTest::newRow("right end") << 8 << int(Qt::RightArrow);
    }
    void kindsShowTheirArrow()
    {
        QFETCH(int, kind);
        QFETCH(int, arrow);
        auto const ext = WToolButtonArrow::ArrowTypeExt(kind);
        WToolButtonArrow button(nullptr, ext);
        QCOMPARE(int(button.arrowType()), arrow);
        QCOMPARE(button.property("arrowTypeExt").toInt(), kind);
        // Going through another kind makes the setter, not just the constructor, produce the
        // arrow.
        button.setArrowTypeExt(WToolButtonArrow::LeftArrow);
        button.setArrowTypeExt(ext);
        QCOMPARE(int(button.arrowType()), arrow);
    }

    void squareOfTheScrollBarExtent()
    {
        WToolButtonArrow button(nullptr, WToolButtonArrow::UpArrow);
        int const extent = button.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &button);
        QCOMPARE(button.size(), QSize(extent, extent));
        // Equal minimum and maximum sizes keep a layout from stretching the square.
        QCOMPARE(button.minimumSize(), button.maximumSize());
        QVERIFY(button.autoRaise());
        QCOMPARE(button.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    }

    // The end variants add a black bar on the arrow's side of the list's end;
    // pressed, it moves 2 pixels right and down with the arrow.
    void endBarIsDrawn_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("plain");
        QTest::newRow("up") << int(WToolButtonArrow::UpArrowEnd) << int(WToolButtonArrow::UpArrow);
        QTest::newRow("down") << int(WToolButtonArrow::DownArrowEnd) << int(WToolButtonArrow::DownArrow);
        QTest::newRow("left") << int(WToolButtonArrow::LeftArrowEnd) << int(WToolButtonArrow::LeftArrow);
        QTest::newRow("right") << int(WToolButtonArrow::RightArrowEnd) << int(WToolButtonArrow::RightArrow);
    }
    void endBarIsDrawn()
    {
        QFETCH(int, kind);
        QFETCH(int, plain);
        WToolButtonArrow end(nullptr, WToolButtonArrow::ArrowTypeExt(kind));
        WToolButtonArrow arrow(nullptr, WToolButtonArrow::ArrowTypeExt(plain));
        int const frame = end.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &end);
        QRect const bar = expectedBar(WToolButtonArrow::ArrowTypeExt(kind), end.width(), frame);
        QList<QPoint> const points = outline(bar);

        QImage const withBar = end.grab().toImage();
        QCOMPARE(blackPixels(withBar, points), points.size());
        // The plain arrow may cover some of these points itself, so the check asks for fewer than
        // all, not for none.
        QVERIFY(blackPixels(arrow.grab().toImage(), points) < points.size());

        end.setDown(true);
        QList<QPoint> const moved = outline(bar.translated(2, 2));
        QImage const pressed = end.grab().toImage();
        QCOMPARE(blackPixels(pressed, moved), moved.size());
        // Shows that the bar moved and was not drawn in both places. Some old points stay black:
        // an up bar with rows 3 and 5 moves to 5 and 7 and shares row 5.
        QVERIFY(blackPixels(pressed, points) < points.size());
    }
};

ZEL_TEST(TestWToolButton);
ZEL_TEST(TestWToolButtonArrow);

} // namespace wtoolbutton

#include "tst_wtoolbutton.moc"
