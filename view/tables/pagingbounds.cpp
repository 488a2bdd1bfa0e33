/*
 * Holds one paging value to its fixed range before the client works with it. A linear search finds
 * the attribute's range; a value inside it comes back as the same text, anything else as the text
 * of the clamped number. The log bits are kept in the object, so how often an error is logged
 * depends on how long the caller keeps that object.
 */
#include "view/tables/pagingbounds.h"

#include "controller/session/auiconnection.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/diagnostics.h"
#include "view/tree/names.h"

namespace {

struct Bounds {
    char const* name;
    qint64 low;
    qint64 high;
};

Bounds const PagingAttributes[] = {
    {NAttr::Offset, 0, 2000000000},   {NAttr::Size, 0, 2000000000},   {NAttr::CurrentRow, -1, 2000000000},
    {NAttr::PageSize, 0, 10000},      {NAttr::BufferSize, 0, 10000},
};

} // namespace

QString PagingBounds::clamp(char const* name, QString const& value, char const* kind, int id, View* view)
{
    for (int i = 0; i < int(sizeof(PagingAttributes) / sizeof(PagingAttributes[0])); ++i) {
        Bounds const& bounds = PagingAttributes[i];
        // The names are compared by address, not by text: a caller must pass the NAttr constant
        // itself, or the value passes through unclamped.
        if (bounds.name != name)
            continue;
        bool ok = false;
        qint64 const number = value.trimmed().toLongLong(&ok);
        // A "pageSize" of "12000" becomes 10000 and a "currentRow" of "-5" becomes -1. A number
        // too long for 64 bits fails to parse and so counts as 0, not as the upper bound.
        qint64 const clamped = qBound(bounds.low, ok ? number : 0, bounds.high);
        if (ok && clamped == number)
            return value;
        // The bit is the attribute's index in PagingAttributes.
        unsigned const bit = 1u << i;
        if (!(m_logged & bit)) {
            m_logged |= bit;
            AUIConnection const* const connection = view ? view->getConnection() : nullptr;
            Diagnostics::log(LogMessage::Error, LogMessage::Normal,
                             QStringLiteral("%1 %2: \"%3\" = \"%4\" is out of range; %5 is used instead")
                                 .arg(QLatin1String(kind))
                                 .arg(id)
                                 .arg(QLatin1String(name), value.left(40))
                                 .arg(clamped),
                             connection ? connection->getConnectionId() : QStringLiteral("-1"));
        }
        return QString::number(clamped);
    }
    return value;
}
