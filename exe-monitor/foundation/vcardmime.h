#ifndef ZEL_VCARDMIME_H
#define ZEL_VCARDMIME_H

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QString>
#include <QVariant>

class QMimeData;

// Carries vCards between the desktop's clipboard and drag-and-drop data,
// where they travel as "text/vcard", and the program, which speaks
// "text/x-vcard" (g_TextXVCard). Constructing a converter registers it for
// both the clipboard and drag and drop; deleting it unregisters it. The
// program's style owns the one converter; the views read and write their
// MIME data through it.
class VCardMime {
public:
    static const QString FLAVOUR; // "text/vcard"

    VCardMime();
    ~VCardMime();
    VCardMime(const VCardMime&) = delete;
    VCardMime& operator=(const VCardMime&) = delete;

    // The registered converter; null when none is.
    static const VCardMime* registered();

    QString convertorName() const;
    bool canConvert(const QString& mime, const QString& flavour) const;
    QString mimeFor(const QString& flavour) const;
    QString flavorFor(const QString& mime) const;
    // The items of the flavour joined into one value of the MIME type.
    QVariant convertToMime(const QString& mime, const QList<QByteArray>& data, const QString& flavour) const;
    // The value as the one item of the flavour.
    QList<QByteArray> convertFromMime(const QString& mime, const QVariant& data, const QString& flavour) const;

    // Dropped or pasted desktop data as the program reads it: its formats,
    // and "text/x-vcard" after them where it holds a vCard only under the
    // desktop's name; the bytes of one of those formats. Without a
    // registered converter the data's own.
    static QStringList programFormats(const QMimeData* data);
    static QByteArray programData(const QMimeData* data, const QString& format);
    // Program data as the desktop reads it: "text/x-vcard" is added as the
    // vCard flavour.
    static void addDesktopFlavours(QMimeData* data);
};

#endif
