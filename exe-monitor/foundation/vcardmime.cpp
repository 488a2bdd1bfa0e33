/*
 * Translates vCard data between the desktop's format name and the program's while leaving the
 * bytes alone. The static functions for reading and writing MIME data look up the registered
 * converter and go through its name and data conversions; with none registered they leave the data
 * as it is.
 */
#include "exe-monitor/foundation/vcardmime.h"

#include "exe-monitor/foundation/globals.h"

#include <QMimeData>

const QString VCardMime::FLAVOUR = QStringLiteral("text/vcard");

namespace {
// Not owned; the converter constructed last is the one in use.
const VCardMime* s_Registered = nullptr;
}

VCardMime::VCardMime()
{
    s_Registered = this;
}

VCardMime::~VCardMime()
{
    // An older converter that is destroyed later must not unregister the newer one.
    if (s_Registered == this)
        s_Registered = nullptr;
}

const VCardMime* VCardMime::registered()
{
    return s_Registered;
}

QString VCardMime::convertorName() const
{
    return QStringLiteral("VCardMime");
}

bool VCardMime::canConvert(const QString& mime, const QString& flavour) const
{
    return mimeFor(flavour) == mime;
}

QString VCardMime::mimeFor(const QString& flavour) const
{
    return flavour == FLAVOUR ? g_TextXVCard : QString();
}

QString VCardMime::flavorFor(const QString& mime) const
{
    return mime == g_TextXVCard ? FLAVOUR : QString();
}

QVariant VCardMime::convertToMime(const QString&, const QList<QByteArray>& data, const QString&) const
{
    QByteArray joined;
    for (const QByteArray& item : data)
        joined += item;
    return joined;
}

QList<QByteArray> VCardMime::convertFromMime(const QString&, const QVariant& data, const QString&) const
{
    return QList<QByteArray>() << data.toByteArray();
}

namespace {
// The converter that reads the data's vCard, where it holds one only under
// the desktop's name.
const VCardMime* desktopVCard(const QMimeData* data)
{
    // The program's own format wins: where the data already holds it, no converter is returned and
    // the data is read directly.
    const VCardMime* converter = VCardMime::registered();
    if (!converter || !data || data->hasFormat(g_TextXVCard) || !data->hasFormat(VCardMime::FLAVOUR))
        return nullptr;
    return converter;
}
}

QStringList VCardMime::programFormats(const QMimeData* data)
{
    if (!data)
        return QStringList();
    QStringList formats = data->formats();
    if (const VCardMime* converter = desktopVCard(data))
        formats.append(converter->mimeFor(FLAVOUR));
    return formats;
}

QByteArray VCardMime::programData(const QMimeData* data, const QString& format)
{
    if (!data)
        return QByteArray();
    const VCardMime* converter = desktopVCard(data);
    // Only the format that programFormats appended is converted; any other is read straight from
    // the data.
    if (!converter || format != converter->mimeFor(FLAVOUR))
        return data->data(format);
    return converter->convertToMime(format, {data->data(FLAVOUR)}, FLAVOUR).toByteArray();
}

void VCardMime::addDesktopFlavours(QMimeData* data)
{
    const VCardMime* converter = registered();
    // A vCard flavour already present is never overwritten.
    if (!converter || !data || data->hasFormat(FLAVOUR) || !data->hasFormat(g_TextXVCard))
        return;
    const QString flavour = converter->flavorFor(g_TextXVCard);
    const QList<QByteArray> items = converter->convertFromMime(g_TextXVCard, data->data(g_TextXVCard), flavour);
    // value(0) gives an empty byte array rather than failing on an empty list.
    data->setData(flavour, items.value(0));
}
