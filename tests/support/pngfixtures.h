#ifndef ZEL_PNGFIXTURES_H
#define ZEL_PNGFIXTURES_H

// PNG images for the size checks of inline pictures.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDataStream>
#include <QFile>
#include <QImage>
#include <QString>

#include <zlib.h>

namespace PngFixtures {

inline QByteArray chunk(const QByteArray& type, const QByteArray& data)
{
    const QByteArray body = type + data;
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    stream << quint32(data.size());
    stream.writeRawData(body.constData(), body.size());
    stream << quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size())));
    return out;
}

// A PNG that claims the given size but holds no pixels: enough for a reader
// to learn its size, not to decode it.
inline QByteArray header(quint32 width, quint32 height)
{
    QByteArray ihdr;
    QDataStream stream(&ihdr, QIODevice::WriteOnly);
    stream << width << height << quint8(8) << quint8(6) << quint8(0) << quint8(0) << quint8(0);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", QByteArray())
        + chunk("IEND", QByteArray());
}

// A real image of that size in one colour.
inline QByteArray small(int width, int height, const QColor& colour = Qt::red)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// A real image of that size in one colour, written as a file of that name
// in a folder; its path, empty when it could not be written.
inline QString file(QString const& folder, QString const& name, int width, int height,
                    const QColor& colour = Qt::red)
{
    QString const path = folder + QLatin1Char('/') + name;
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(small(width, height, colour)) >= 0 ? path : QString();
}

} // namespace PngFixtures

#endif
