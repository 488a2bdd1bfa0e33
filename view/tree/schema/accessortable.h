#ifndef ZEL_ACCESSORTABLE_H
#define ZEL_ACCESSORTABLE_H

// Which attribute accessors the bases of the schema classes declare. A base
// lists its accessors of one attribute in one entry:
//
//   #define AUI_DECLARED_<Base>_<Sym> AUI_DECLARES(KIND, init, get, used, has)
//
// with 1 for each of initializeAUI<Sym>, getAUI<Sym>, isAUI<Sym>Used and
// hasAUI<Sym> that it declares, 0 for the others. Node's entries
// (nodedefaults.def) also make Node's declarations and definitions; the
// other bases' (baseaccessors.def) name what their headers declare. A
// schema class marks an accessor override exactly where Node or its base
// lists it (auigen.h), so the compiler checks the lists: an entry too many
// does not compile, one too few warns (-Wsuggest-override,
// -Winconsistent-missing-override).

#define AUI_DECLARES(...) ~, (__VA_ARGS__)
#define AUI_DECLARES_NONE (NONE, 0, 0, 0, 0)

#define AUI_CAT(a, b) AUI_CAT_(a, b)
#define AUI_CAT_(a, b) a##b
#define AUI_SECOND(...) AUI_SECOND_(__VA_ARGS__)
#define AUI_SECOND_(a, b, ...) b

// The tuple of an entry, or AUI_DECLARES_NONE where the base lists none: a
// defined entry brings a comma, which moves its tuple to the second place.
#define AUI_ENTRY(Base, Sym) AUI_ENTRY_(AUI_DECLARED_##Base##_##Sym)
#define AUI_ENTRY_(entry) AUI_SECOND(entry, AUI_DECLARES_NONE, ~)

#define AUI_KIND_OF(t) AUI_KIND_OF_ t
#define AUI_KIND_OF_(k, i, g, u, h) k
#define AUI_INIT_OF(t) AUI_INIT_OF_ t
#define AUI_INIT_OF_(k, i, g, u, h) i
#define AUI_GET_OF(t) AUI_GET_OF_ t
#define AUI_GET_OF_(k, i, g, u, h) g
#define AUI_USED_OF(t) AUI_USED_OF_ t
#define AUI_USED_OF_(k, i, g, u, h) u
#define AUI_HAS_OF(t) AUI_HAS_OF_ t
#define AUI_HAS_OF_(k, i, g, u, h) h

// AUI_IF(flag)(tokens): the tokens where the flag is 1.
#define AUI_IF(flag) AUI_CAT(AUI_IF_, flag)
#define AUI_IF_0(...)
#define AUI_IF_1(...) __VA_ARGS__

#define AUI_RTYPE_STRING QString const&
#define AUI_RTYPE_INT int
#define AUI_RTYPE_BOOL bool

// Node's declarations and definitions of its accessors of one attribute
// (node.h, node.cpp): what a type without the attribute answers.
#define AUI_NODE_DECLARE(Sym, t) \
    AUI_NODE_DECLARE_(Sym, AUI_KIND_OF(t), AUI_INIT_OF(t), AUI_GET_OF(t), AUI_USED_OF(t), AUI_HAS_OF(t))
#define AUI_NODE_DECLARE_(Sym, k, i, g, u, h)                  \
    AUI_IF(i)(virtual void initializeAUI##Sym();)              \
    AUI_IF(g)(virtual AUI_CAT(AUI_RTYPE_, k) getAUI##Sym() const;) \
    AUI_IF(u)(virtual bool isAUI##Sym##Used() const;)          \
    AUI_IF(h)(virtual bool hasAUI##Sym() const;)
#define AUI_NODE_DEFINE(Sym, t) \
    AUI_NODE_DEFINE_(Sym, AUI_KIND_OF(t), AUI_INIT_OF(t), AUI_GET_OF(t), AUI_USED_OF(t), AUI_HAS_OF(t))
#define AUI_NODE_DEFINE_(Sym, k, i, g, u, h)                                                 \
    AUI_IF(i)(void Node::initializeAUI##Sym() {})                                            \
    AUI_IF(g)(AUI_CAT(AUI_RTYPE_, k) Node::getAUI##Sym() const { return AUI_CAT(AUI_NODE_DEFAULT_, k); }) \
    AUI_IF(u)(bool Node::isAUI##Sym##Used() const { return false; })                         \
    AUI_IF(h)(bool Node::hasAUI##Sym() const { return false; })
#define AUI_NODE_DEFAULT_STRING g_NULL_QString()
#define AUI_NODE_DEFAULT_INT 0
#define AUI_NODE_DEFAULT_BOOL false

#include "view/tree/schema/nodedefaults.def"
#include "view/tree/schema/baseaccessors.def"

#endif
