/*
 * Defines the interned names and enum texts by expanding the schema lists, and translates a
 * received name to its interned address. The first lookup fills a static hash from the attribute
 * list; later lookups only read it.
 */
#include "view/tree/names.h"

#include <QHash>

namespace NAttr {
#define NATTR(Sym, name) const char Sym[] = #name;
#include "view/tree/schema/attributes.def"
#undef NATTR
} // namespace NAttr

namespace NName {
#define NTAG(Tag) const char Node##Tag[] = #Tag;
#include "view/tree/schema/tags.def"
#undef NTAG
const char NodeUnknown[] = "Unknown";
} // namespace NName

namespace NEnum {
#define NENUM(Sym, text) const QString Sym = QStringLiteral(text);
#include "view/tree/schema/enums.def"
#undef NENUM
} // namespace NEnum

namespace {

// The storage the dictionary's keys refer to, one string per name.
struct AttributeStrings {
    AttributeStrings()
        : names{
#define NATTR(Sym, name) QString::fromLatin1(NAttr::Sym),
#include "view/tree/schema/attributes.def"
#undef NATTR
          }
    {
    }
    QString names[
#define NATTR(Sym, name) +1
#include "view/tree/schema/attributes.def"
#undef NATTR
    ];
};

QHash<QStringRef, char const*>& attrDict()
{
    static QHash<QStringRef, char const*> dict;
    return dict;
}

void initAttributeNames()
{
    // The dictionary's keys point into these strings, so they must neither move nor die before it.
    // Being constructed before attrDict() first runs, they are destroyed after the dictionary.
    static const AttributeStrings strings;
    // Expanded from the same list as names, so index i means the same attribute in both.
    static char const* const interned[] = {
#define NATTR(Sym, name) NAttr::Sym,
#include "view/tree/schema/attributes.def"
#undef NATTR
    };
    QHash<QStringRef, char const*>& dict = attrDict();
    dict.reserve(int(sizeof(interned) / sizeof(interned[0])));
    for (size_t i = 0; i < sizeof(interned) / sizeof(interned[0]); ++i)
        dict.insert(QStringRef(&strings.names[i]), interned[i]);
}

} // namespace

char const* NAttr::fromQStringRef(QStringRef const& name)
{
    static bool built = false;
    if (!built) {
        built = true;
        initAttributeNames();
    }
    return attrDict().value(name, nullptr);
}
