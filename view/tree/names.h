#ifndef ZEL_NAMES_H
#define ZEL_NAMES_H

#include <QString>
#include <QStringRef>

// Interned attribute names. Each name exists once; node code identifies an
// attribute by the address of its array, never by its characters.
namespace NAttr {
#define NATTR(Sym, name) extern const char Sym[];
#include "view/tree/schema/attributes.def"
#undef NATTR

// The interned name for a received name, or null when it is none of ours.
// Builds the dictionary on its first call (GUI thread).
char const* fromQStringRef(QStringRef const& name);
} // namespace NAttr

// Interned tag names; a node's class name is one of these addresses.
namespace NName {
#define NTAG(Tag) extern const char Node##Tag[];
#include "view/tree/schema/tags.def"
#undef NTAG
extern const char NodeUnknown[];
} // namespace NName

// Texts of enumerated attribute values: schema defaults and the words node
// code compares received values with.
namespace NEnum {
#define NENUM(Sym, text) extern const QString Sym;
#include "view/tree/schema/enums.def"
#undef NENUM
} // namespace NEnum

#endif
