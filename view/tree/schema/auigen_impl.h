/*
 * Turns each row of a schema table into the stored state and attribute operations of one class. A
 * definition macro expands the same attribute list several times, so the name array, the lookups
 * and the count stay in step. Incoming text is stored in typed form together with a used flag, and
 * reading turns it back into text. A name outside the table goes to the inherited
 * unknown-attribute functions. For decorations, the used values can be replayed into a form
 * element.
 */
#ifndef ZEL_AUIGEN_IMPL_H
#define ZEL_AUIGEN_IMPL_H

// Out-of-line operations of the schema classes; included by the group .cpp
// files only (see auigen.h).

#include "view/fields/formelement.h"
#include "view/tree/schema/auigen.h"

#define AUI_X_NAME(Kind, Sym, Def) NAttr::Sym,
// Each attribute adds "1 +" and the macro's user closes the sum with 0: two attributes give 1 + 1
// + 0 = 2, an empty table gives 0.
#define AUI_X_ONE(Kind, Sym, Def) 1 +

// The comma leads because the entry follows the base initializer; a BOOL adds nothing there and
// gets its default in the constructor body.
#define AUI_INIT_STRING(Sym, Def) , m_##Sym(Def)
#define AUI_INIT_INT(Sym, Def) , m_##Sym(Def)
#define AUI_INIT_BOOL(Sym, Def)
#define AUI_X_INIT(Kind, Sym, Def) AUI_INIT_##Kind(Sym, Def)

#define AUI_INITBIT_STRING(Sym, Def)
#define AUI_INITBIT_INT(Sym, Def)
#define AUI_INITBIT_BOOL(Sym, Def) m_##Sym = bool(Def);
// Each kind starts unused, so getAttribute returns the default while containsAttribute answers
// false until a value is set.
#define AUI_X_INITBITS(Kind, Sym, Def) AUI_INITBIT_##Kind(Sym, Def) m_##Sym##Used = false;

// Names are compared by address, not by text: pass the interned NAttr pointer, since an equal
// string stored elsewhere falls through to the unknown attributes.
#define AUI_X_GET(Kind, Sym, Def) \
    if (name == NAttr::Sym)       \
        return AUI_TEXT_##Kind(m_##Sym);

#define AUI_STORE_STRING(Sym, v) m_##Sym = v;
// toInt gives 0 for text such as "abc", for empty text and on overflow; the attribute still counts
// as used.
#define AUI_STORE_INT(Sym, v) m_##Sym = v.toInt(nullptr, 10);
// A nonzero number is true, so "2" reads back as "1", while the word "true" does not convert and
// gives false.
#define AUI_STORE_BOOL(Sym, v) m_##Sym = v.toInt(nullptr, 10) != 0;
// A repeated attribute overwrites the earlier value, and a value equal to the default still sets
// the used flag.
#define AUI_X_SET(Kind, Sym, Def)    \
    if (name == NAttr::Sym) {        \
        AUI_STORE_##Kind(Sym, value) \
        m_##Sym##Used = true;        \
        return;                      \
    }

#define AUI_X_CONTAINS(Kind, Sym, Def) \
    if (name == NAttr::Sym)            \
        return m_##Sym##Used;

#define AUI_X_CHILD(Child)           \
    if (tag == NName::Node##Child)   \
        return true;

// Skipping unused attributes keeps this class's defaults from overwriting what the holder already
// has.
#define AUI_X_REPLAY(Kind, Sym, Def) \
    if (m_##Sym##Used)               \
        h->updateAttribute(NAttr::Sym, AUI_TEXT_##Kind(m_##Sym));

#define AUI_EXTRA_DEF_PLAIN(Tag)
#define AUI_EXTRA_DEF_BUILD(Tag)                                             \
    Node* Aui##Tag::buildNode(View* view, Shared<Node> const& parent, int id) \
    {                                                                        \
        return new Aui##Tag(view, parent, id);                               \
    }
#define AUI_EXTRA_DEF_REPLAY(Tag)                                            \
    void Aui##Tag::updateFWidget(Shared<FormElement> const& holder) const   \
    {                                                                        \
        Node* const h = holder.node();                                       \
        if (!h)                                                              \
            return;                                                          \
        AUI_ATTRS_##Tag(AUI_X_REPLAY)                                        \
    }

// AUI_DEFINE_CLASS ends <Tag>_AttrArr with a null entry; AUI_DEFINE_CLASS_EXACT
// gives it exactly one entry per attribute (the field, table and action types).
#define AUI_DEFINE_CLASS(Tag, Base, Extra) AUI_DEFINE_CLASS_TABLE(Tag, Base, Extra, nullptr)
// The empty last argument leaves a trailing comma, which an initializer list allows. Without a
// null end, loops over the array must stop at getAttributesCount(). The table needs at least one
// attribute, since the array takes its size from its entries.
#define AUI_DEFINE_CLASS_EXACT(Tag, Base, Extra) AUI_DEFINE_CLASS_TABLE(Tag, Base, Extra, )

// In getAttributeName the unsigned cast covers both bounds with one test: index -1 becomes a huge
// value and gives nullptr, as does an index equal to the count. The count leaves out the closing
// null entry.
#define AUI_DEFINE_CLASS_TABLE(Tag, Base, Extra, End)                        \
    char const* const Tag##_AttrArr[] = {AUI_ATTRS_##Tag(AUI_X_NAME) End};   \
                                                                             \
    Aui##Tag::Aui##Tag(View* view, Shared<Node> const& parent, int id)       \
        : Base(view, parent, id, NName::Node##Tag) AUI_ATTRS_##Tag(AUI_X_INIT) \
    {                                                                        \
        AUI_ATTRS_##Tag(AUI_X_INITBITS)                                      \
    }                                                                        \
                                                                             \
    AUI_EXTRA_DEF_##Extra(Tag)                                               \
                                                                             \
    QString Aui##Tag::getAttribute(char const* name) const                   \
    {                                                                        \
        AUI_ATTRS_##Tag(AUI_X_GET)                                           \
        return getUnknownAttribute(name);                                    \
    }                                                                        \
                                                                             \
    void Aui##Tag::setAttributeIntern(char const* name, QString const& value) \
    {                                                                        \
        AUI_ATTRS_##Tag(AUI_X_SET)                                           \
        setUnknownAttribute(name, value);                                    \
    }                                                                        \
                                                                             \
    bool Aui##Tag::containsAttribute(char const* name) const                 \
    {                                                                        \
        AUI_ATTRS_##Tag(AUI_X_CONTAINS)                                      \
        return containsUnknownAttribute(QString::fromLatin1(name));          \
    }                                                                        \
                                                                             \
    char const* const* Aui##Tag::getAttributeNames() const                   \
    {                                                                        \
        return Tag##_AttrArr;                                                \
    }                                                                        \
                                                                             \
    int Aui##Tag::getAttributesCount() const                                 \
    {                                                                        \
        return AUI_ATTRS_##Tag(AUI_X_ONE) 0;                                 \
    }                                                                        \
                                                                             \
    char const* Aui##Tag::getAttributeName(int index) const                  \
    {                                                                        \
        unsigned const count = unsigned(Aui##Tag::getAttributesCount());     \
        return unsigned(index) < count ? Tag##_AttrArr[index] : nullptr;     \
    }                                                                        \
                                                                             \
    bool Aui##Tag::checkChildClassName(char const* tag) const                \
    {                                                                        \
        AUI_CHILDREN_##Tag(AUI_X_CHILD)                                      \
        return false;                                                        \
    }

#endif
