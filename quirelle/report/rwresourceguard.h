#ifndef RWRESOURCEGUARD_H
#define RWRESOURCEGUARD_H

#include "quirelle/quirelle_global.h"

#include <QString>

// What a page may pull in besides its own bytes. A report read from a stream
// may use inline (data:) images only; a report opened from a file may also
// use files in the file's directory and below it.
class QUIRELLE_EXPORT RWResourceGuard {
public:
    // Inline images larger than this are not decoded.
    static constexpr int MaximumImageSide = 16384;
    static constexpr qint64 MaximumImagePixels = 40 * 1000 * 1000;

    // Checks an inline image, decoded as the renderer decodes it (the Base64
    // text behind the last "base64,"), by its header alone. False with a
    // reason when the image must not be decoded.
    static bool checkInlineImage(const QString& href, QString* reason);
    // The same check of image bytes already decoded.
    static bool checkImageData(const QByteArray& data, QString* reason);

    // The absolute path of a local reference that lies in the directory or
    // below it; empty when it does not or when there is no directory.
    static QString resolveLocalFile(const QString& reference, const QString& directory);

    // The text made safe to stand between the quotes of an attribute value.
    static QByteArray escapeAttributeValue(const QString& text);
};

#endif
