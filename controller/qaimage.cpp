/*
 * Works out colour answers from an image and a widget. The average goes through a 32-bit copy of
 * the image, so one loop serves every source format.
 */
#include "controller/qaimage.h"

#include <QColor>
#include <QImage>
#include <QWidget>

QString ImageAvgColorName(QImage const& image)
{
    // Widened before multiplying, as 50000 x 50000 pixels would overflow an int.
    qint64 const pixels = qint64(image.width()) * image.height();
    if (pixels <= 0)
        return QString(QLatin1String(""));
    // Format_RGB32 makes each scan line an array of QRgb.
    QImage const rgb = image.convertToFormat(QImage::Format_RGB32);
    qint64 red = 0;
    qint64 green = 0;
    qint64 blue = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        auto const* line = reinterpret_cast<QRgb const*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            red += qRed(line[x]);
            green += qGreen(line[x]);
            blue += qBlue(line[x]);
        }
    }
    return QColor(int(red / pixels), int(green / pixels), int(blue / pixels)).name();
}

int getRealBackgroundRole(QWidget* widget)
{
    QVariant const role = widget->property("realBackgroundRole");
    return role.isValid() ? role.toInt() : int(widget->backgroundRole());
}
