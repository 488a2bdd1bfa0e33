// svg_compare_tool [--threshold <percent>] <document.svg> <reference.png> <ours.png> [tolerance]
//
// Draws the document with the library's renderer at the size of the
// reference picture, on white, writes it to <ours.png>, and prints the share
// of pixels that differ: a pixel differs when no pixel of the other picture
// within one pixel of it is within the tolerance in every channel, so that
// anti-aliased edges drawn half a pixel apart do not count. Exit status 0,
// 1 when a threshold is given and the share exceeds it, or 2 when the inputs
// cannot be read.

#include "quirelle/svg/qtsvgrenderer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>

namespace {

bool close(QRgb a, QRgb b, int tolerance)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
        && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Whether the pixel of one picture has a close match near it in the other.
bool matchedNearby(const QImage& image, const QImage& other, int x, int y, int tolerance)
{
    const QRgb c = image.pixel(x, y);
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int ox = x + dx;
            const int oy = y + dy;
            if (ox >= 0 && oy >= 0 && ox < other.width() && oy < other.height() && close(c, other.pixel(ox, oy), tolerance))
                return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The application keeps argc and argv: the operands are read through a copy.
    int count = argc;
    char** args = argv;
    bool thresholdGiven = false;
    double threshold = 0.0;
    if (count > 2 && QByteArray(args[1]) == "--threshold") {
        threshold = QByteArray(args[2]).toDouble(&thresholdGiven);
        if (!thresholdGiven) {
            std::fprintf(stderr, "not a threshold: %s\n", args[2]);
            return 2;
        }
        count -= 2;
        args += 2;
    }
    if (count < 4) {
        std::fprintf(stderr, "usage: svg_compare_tool [--threshold percent] document.svg reference.png ours.png [tolerance]\n");
        return 2;
    }
    const int tolerance = count > 4 ? QByteArray(args[4]).toInt() : 40;

    QImage reference(QString::fromLocal8Bit(args[2]));
    if (reference.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", args[2]);
        return 2;
    }
    // The reference may carry transparency: flatten it onto white as well.
    QImage flat(reference.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter p(&flat);
        p.drawImage(0, 0, reference);
    }

    QtSvgRenderer renderer;
    renderer.setLocalFilesAllowed(true);
    if (!renderer.load(QString::fromLocal8Bit(args[1]))) {
        std::fprintf(stderr, "cannot load %s\n", args[1]);
        return 2;
    }
    QImage ours(flat.size(), QImage::Format_RGB32);
    ours.fill(Qt::white);
    {
        QPainter p(&ours);
        renderer.render(&p);
    }
    ours.save(QString::fromLocal8Bit(args[3]));

    qint64 differing = 0;
    for (int y = 0; y < ours.height(); ++y) {
        for (int x = 0; x < ours.width(); ++x) {
            if (!matchedNearby(ours, flat, x, y, tolerance) || !matchedNearby(flat, ours, x, y, tolerance))
                ++differing;
        }
    }
    const double share = 100.0 * differing / (qint64(ours.width()) * ours.height());
    std::printf("%.2f\n", share);
    // Judged on the printed value, as scripts/svg-compare.sh judges it.
    if (thresholdGiven && std::round(share * 100.0) / 100.0 > threshold) {
        std::fprintf(stderr, "%s differs from %s in %.2f%% of its pixels (threshold %g%%), drawn as %s\n", args[1],
                     args[2], share, threshold, args[3]);
        return 1;
    }
    return 0;
}
