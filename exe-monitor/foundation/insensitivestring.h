#ifndef ZEL_INSENSITIVESTRING_H
#define ZEL_INSENSITIVESTRING_H

#include <QByteArray>
#include <QHash>
#include <QMetaType>
#include <QString>

// Name of an HTTP header field: keeps the case it was written in, but
// compares and hashes by its lower-cased text.
class InsensitiveString : public QString {
public:
    InsensitiveString() = default;
    InsensitiveString(const QString& text) : QString(text) {}
    InsensitiveString(const char* text) : QString(QString::fromLatin1(text)) {}

    bool operator==(const InsensitiveString& other) const
    {
        return toLower() == static_cast<const QString&>(other).toLower();
    }
    bool operator!=(const InsensitiveString& other) const { return !(*this == other); }
};

inline uint qHash(const InsensitiveString& key, uint seed = 0)
{
    return qHash(key.toLower(), seed);
}

// Header fields of an HTTP request or answer.
typedef QHash<InsensitiveString, QByteArray> HttpHeaderData;

Q_DECLARE_METATYPE(InsensitiveString)
Q_DECLARE_METATYPE(HttpHeaderData)

#endif
