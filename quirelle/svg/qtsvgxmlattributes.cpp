/*
 * Keeps the attributes of one element as entries whose texts either point into a stream reader's
 * data or sit in the object's own string list. An owned index of -1 means the text is borrowed;
 * otherwise it is a position in that list. Lookups by name are linear scans.
 */
#include "quirelle/svg/qtsvgxmlattributes_p.h"

#include <QXmlAttributes>

QtSvgXmlAttributes::QtSvgXmlAttributes(const QXmlStreamAttributes& attributes) : m_stream(attributes)
{
    // Walks the member, not the parameter, so the references point at texts this object keeps.
    // qAsConst stops the loop from detaching the shared list.
    for (const QXmlStreamAttribute& a : qAsConst(m_stream)) {
        Entry e;
        e.name = a.qualifiedName();
        e.value = a.value();
        m_entries.append(e);
    }
}

QtSvgXmlAttributes::QtSvgXmlAttributes(const QXmlAttributes& attributes)
{
    for (int i = 0; i < attributes.count(); ++i)
        append(attributes.qName(i), attributes.value(i));
}

QStringRef QtSvgXmlAttributes::ref(const QStringRef& r, int owned) const
{
    // Points into m_owned, which may move its strings as it grows: do not hold the result across
    // an append.
    return owned < 0 ? r : QStringRef(&m_owned.at(owned));
}

QStringRef QtSvgXmlAttributes::qNameRef(int i) const
{
    const Entry& e = m_entries.at(i);
    return ref(e.name, e.ownedName);
}

QString QtSvgXmlAttributes::value(int i) const
{
    const Entry& e = m_entries.at(i);
    return e.ownedValue < 0 ? e.value.toString() : m_owned.at(e.ownedValue);
}

int QtSvgXmlAttributes::index(QLatin1String qName) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (qNameRef(i) == qName)
            return i;
    }
    return -1;
}

int QtSvgXmlAttributes::index(const QString& qName) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (qNameRef(i) == qName)
            return i;
    }
    return -1;
}

QString QtSvgXmlAttributes::value(QLatin1String qName) const
{
    const int i = index(qName);
    return i < 0 ? QString() : value(i);
}

QString QtSvgXmlAttributes::value(const QString& qName) const
{
    const int i = index(qName);
    return i < 0 ? QString() : value(i);
}

QString QtSvgXmlAttributes::elementId() const
{
    QString id = value(QLatin1String("id"));
    // An "id" that is present but empty counts as missing too.
    if (id.isEmpty())
        id = value(QLatin1String("xml:id"));
    return id;
}

void QtSvgXmlAttributes::append(const QString& qName, const QString& value)
{
    Entry e;
    // The size before each append is the index the text gets: 0 and 1 for the first attribute, 2
    // and 3 for the second.
    e.ownedName = m_owned.size();
    m_owned.append(qName);
    e.ownedValue = m_owned.size();
    m_owned.append(value);
    m_entries.append(e);
}
