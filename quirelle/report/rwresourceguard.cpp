/*
 * Decides whether an image may be decoded and whether a file reference may be followed, and
 * escapes text for attributes. The functions keep no state. The image checks write a reason only
 * when they refuse, so the caller must pass a valid pointer.
 */
#include "quirelle/report/rwresourceguard.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>

bool RWResourceGuard::checkInlineImage(const QString& href, QString* reason)
{
    int at = href.lastIndexOf(QLatin1String("base64,"));
    if (at < 0)
        return true; // the renderer does not decode it
    // The 7 skips the length of "base64," itself.
    return checkImageData(QByteArray::fromBase64(href.midRef(at + 7).toLatin1()), reason);
}

bool RWResourceGuard::checkImageData(const QByteArray& data, QString* reason)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QSize size = reader.size();
    if (!size.isValid()) {
        *reason = QStringLiteral("the image's dimensions cannot be read");
        return false;
    }
    // Both limits apply: 10000 x 5000 passes the side limit but its 50,000,000 pixels are refused,
    // while 8000 x 5000 is exactly 40,000,000 and passes.
    if (size.width() > MaximumImageSide || size.height() > MaximumImageSide
        || qint64(size.width()) * size.height() > MaximumImagePixels) {
        *reason = QStringLiteral("the image is %1 x %2 pixels, more than the limit of %3 pixels per side and %4 pixels in all")
                      .arg(size.width())
                      .arg(size.height())
                      .arg(MaximumImageSide)
                      .arg(MaximumImagePixels);
        return false;
    }
    return true;
}

QString RWResourceGuard::resolveLocalFile(const QString& reference, const QString& directory)
{
    if (directory.isEmpty() || reference.isEmpty())
        return QString();
    const QString base = QDir(directory).canonicalPath();
    if (base.isEmpty())
        return QString();
    QFileInfo info(QDir(base), reference);
    // Resolving links means that a link inside the directory that leads out of it fails the test
    // below. A missing file has no canonical path, so only its "." and ".." parts are resolved.
    QString path = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    // The added slash keeps "/data/reports2/a.png" from counting as below "/data/reports".
    if (!path.startsWith(base + QLatin1Char('/')))
        return QString();
    return path;
}

QByteArray RWResourceGuard::escapeAttributeValue(const QString& text)
{
    QByteArray out;
    const QByteArray utf8 = text.toUtf8();
    out.reserve(utf8.size());
    // Working on bytes is enough, since every byte of a multi-byte UTF-8 character is above the
    // ASCII range.
    for (char c : utf8) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}
