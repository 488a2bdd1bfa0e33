#ifndef ZEL_GIFFIXTURE_H
#define ZEL_GIFFIXTURE_H

// Animated GIF images for the animation tests: Qt reads GIF but cannot
// write it, so the frames are encoded here.

#include <QByteArray>
#include <QColor>
#include <QList>

namespace GifFixture {

// LZW codes of 3 bits, packed from the low bit up into 255-byte blocks. A
// clear code before every second pixel keeps the code width at 3 bits, so
// no table is needed: every pixel is written as its literal colour index.
inline QByteArray pixelData(int pixels, int colour)
{
    QByteArray bytes;
    unsigned int bits = 0;
    int count = 0;
    auto put = [&](unsigned int code) {
        bits |= code << count;
        count += 3;
        while (count >= 8) {
            bytes.append(char(bits & 0xff));
            bits >>= 8;
            count -= 8;
        }
    };
    for (int i = 0; i < pixels; ++i) {
        if (i % 2 == 0)
            put(4);
        put(unsigned(colour));
    }
    put(5);
    if (count > 0)
        bytes.append(char(bits & 0xff));
    QByteArray blocks(1, char(2));
    for (int i = 0; i < bytes.size(); i += 255) {
        QByteArray const block = bytes.mid(i, 255);
        blocks.append(char(block.size())).append(block);
    }
    return blocks.append(char(0));
}

// An endless animation of solid frames, one per colour (at most four),
// each shown for delayMs.
inline QByteArray animation(int width, int height, QList<QColor> const& colours, int delayMs)
{
    auto word = [](int v) { return QByteArray(1, char(v & 0xff)) + QByteArray(1, char((v >> 8) & 0xff)); };
    QByteArray gif("GIF89a");
    gif += word(width) + word(height);
    gif += char(0xf1); // global table of 4 colours
    gif += char(0) + QByteArray(1, char(0));
    for (int i = 0; i < 4; ++i) {
        QColor const c = colours.value(i, Qt::black);
        gif += char(c.red());
        gif += char(c.green());
        gif += char(c.blue());
    }
    gif += QByteArray("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (int i = 0; i < colours.size(); ++i) {
        gif += QByteArray("\x21\xf9\x04\x00", 4) + word(delayMs / 10) + QByteArray("\x00\x00", 2);
        gif += char(0x2c) + word(0) + word(0) + word(width) + word(height) + char(0);
        gif += pixelData(width * height, i);
    }
    return gif + char(0x3b);
}

} // namespace GifFixture

#endif
