#ifndef ZEL_ANIMATIONFIXTURES_H
#define ZEL_ANIMATIONFIXTURES_H

// Animated GIF and MNG images for the animation tests: Qt reads them but
// cannot write them, so the frames are encoded here.

#include "tests/support/pngfixtures.h"

#include <QByteArray>
#include <QColor>
#include <QDataStream>
#include <QList>

namespace AnimationFixtures {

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

// An endless MNG animation of solid frames, one per colour, each shown for
// 40 ms: the frames are PNG images without their signature.
inline QByteArray mng(int width, int height, QList<QColor> const& colours)
{
    QByteArray header;
    QDataStream stream(&header, QIODevice::WriteOnly);
    // Frame size, 25 ticks a second (one tick a frame), layers, frames,
    // play time, simplicity profile.
    stream << quint32(width) << quint32(height) << quint32(25) << quint32(colours.size() + 1)
           << quint32(colours.size()) << quint32(colours.size()) << quint32(1);
    QByteArray terminate;
    QDataStream termination(&terminate, QIODevice::WriteOnly);
    termination << quint8(3) << quint8(0) << quint32(0) << quint32(0x7fffffff); // repeat for ever
    QByteArray out = QByteArray("\x8aMNG\r\n\x1a\n", 8) + PngFixtures::chunk("MHDR", header)
        + PngFixtures::chunk("TERM", terminate);
    for (QColor const& colour : colours)
        out += PngFixtures::small(width, height, colour).mid(8);
    return out + PngFixtures::chunk("MEND", QByteArray());
}

} // namespace AnimationFixtures

#endif
