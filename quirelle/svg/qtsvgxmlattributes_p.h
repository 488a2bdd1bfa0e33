#ifndef QTSVGXMLATTRIBUTES_P_H
#define QTSVGXMLATTRIBUTES_P_H

#include "quirelle/quirelle_global.h"

#include <QString>
#include <QStringRef>
#include <QVarLengthArray>
#include <QVector>
#include <QXmlStreamAttributes>

class QXmlAttributes;

// The attributes of one element, looked up by qualified name; the first
// attribute of a name is the one found. Built from a stream reader's
// attributes it refers to the reader's text and is valid only while the
// reader stands on the element, which is all a builder needs; texts are
// copied only when a builder reads them.
class QUIRELLE_AUTOTEST_EXPORT QtSvgXmlAttributes {
public:
    QtSvgXmlAttributes() = default;
    explicit QtSvgXmlAttributes(const QXmlStreamAttributes& attributes);
    explicit QtSvgXmlAttributes(const QXmlAttributes& attributes);

    int count() const { return m_entries.size(); }
    QStringRef qNameRef(int i) const;
    QString qName(int i) const { return qNameRef(i).toString(); }
    QString value(int i) const;
    int index(QLatin1String qName) const;
    int index(const QString& qName) const;
    // The value of the first attribute of that name; empty when there is none.
    QString value(QLatin1String qName) const;
    QString value(const QString& qName) const;
    // The element's "id", else its "xml:id".
    QString elementId() const;

    void append(const QString& qName, const QString& value);

private:
    struct Entry {
        QStringRef name;
        QStringRef value;
        int ownedName = -1;
        int ownedValue = -1;
    };
    QStringRef ref(const QStringRef& r, int owned) const;

    // Shared with the reader's list: the entries refer to its texts.
    QXmlStreamAttributes m_stream;
    QVarLengthArray<Entry, 8> m_entries;
    QVector<QString> m_owned;
};

#endif
