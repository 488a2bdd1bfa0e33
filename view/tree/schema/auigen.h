#ifndef ZEL_AUIGEN_H
#define ZEL_AUIGEN_H

// Generator of the schema classes Aui<Tag>. The schema of each node type is
// one table in a *.def file of this folder (see docs/schema.md):
//
//   #define AUI_ATTRS_<Tag>(A)  A(KIND, Symbol, Default) ...   attributes in order
//   #define AUI_CHILDREN_<Tag>(C)  C(ChildTag) ...             accepted children
//   and one row T(Tag, Base, Extra) in the group list AUI_GROUP_<group>(T).
//
// KIND is STRING, INT or BOOL; Symbol is the NAttr symbol of the name
// (NAttr::Symbol); Default is a C++ expression (QString() for the null
// string, an NEnum constant, 0 or false). Extra is PLAIN, BUILD (the class
// has no behaviour class and gets a static buildNode) or REPLAY (a decoration:
// updateFWidget replays the received attributes into the value holder).
//
// AUI_DECLARE_CLASS makes the class declaration (group header), and
// AUI_DEFINE_CLASS (auigen_impl.h) its out-of-line operations (group .cpp).

#include "view/tree/names.h"
#include "view/tree/node.h"
#include "view/tree/schema/accessortable.h"

#include <QString>

class FormElement;
class View;

// Text forms of the kinds.
namespace AuiText {
QString const& one();
QString const& zero();
inline QString const& of(QString const& value) { return value; }
inline QString of(int value) { return QString::number(value, 10); }
inline QString const& ofBool(bool value) { return value ? one() : zero(); }
} // namespace AuiText

#define AUI_TEXT_STRING(v) AuiText::of(v)
#define AUI_TEXT_INT(v) AuiText::of(int(v))
#define AUI_TEXT_BOOL(v) AuiText::ofBool(bool(v))

// ---- Declarations --------------------------------------------------------

// An accessor is marked override where Node or the class's base declares it
// (accessortable.h).
#define AUI_OVERRIDE(Base, Sym, WHICH) \
    AUI_CAT(AUI_OVERRIDE_, AUI_CAT(AUI_##WHICH##_OF(AUI_ENTRY(Node, Sym)), AUI_##WHICH##_OF(AUI_ENTRY(Base, Sym))))
#define AUI_OVERRIDE_00
#define AUI_OVERRIDE_01 override
#define AUI_OVERRIDE_10 override
#define AUI_OVERRIDE_11 override

#define AUI_X_DECL(Base, Kind, Sym, Def)                                     \
    virtual void initializeAUI##Sym() AUI_OVERRIDE(Base, Sym, INIT)          \
    {                                                                        \
        if (m_##Sym##Used)                                                   \
            updateAttribute(NAttr::Sym, AUI_TEXT_##Kind(m_##Sym));           \
    }                                                                        \
    virtual AUI_RTYPE_##Kind getAUI##Sym() const AUI_OVERRIDE(Base, Sym, GET) { return m_##Sym; } \
    virtual bool isAUI##Sym##Used() const AUI_OVERRIDE(Base, Sym, USED) { return m_##Sym##Used; } \
    virtual bool hasAUI##Sym() const AUI_OVERRIDE(Base, Sym, HAS) { return true; }

// The declarations of one base's classes; a new base of schema classes adds
// its line.
#define AUI_X_DECL_Node(Kind, Sym, Def) AUI_X_DECL(Node, Kind, Sym, Def)
#define AUI_X_DECL_BoxContainer(Kind, Sym, Def) AUI_X_DECL(BoxContainer, Kind, Sym, Def)
#define AUI_X_DECL_GriddedNode(Kind, Sym, Def) AUI_X_DECL(GriddedNode, Kind, Sym, Def)
#define AUI_X_DECL_Decoration(Kind, Sym, Def) AUI_X_DECL(Decoration, Kind, Sym, Def)
#define AUI_X_DECL_FormElement(Kind, Sym, Def) AUI_X_DECL(FormElement, Kind, Sym, Def)
#define AUI_X_DECL_CanvasItem(Kind, Sym, Def) AUI_X_DECL(CanvasItem, Kind, Sym, Def)
#define AUI_X_DECL_ValueContainerNode(Kind, Sym, Def) AUI_X_DECL(ValueContainerNode, Kind, Sym, Def)
#define AUI_X_DECL_ActionNode(Kind, Sym, Def) AUI_X_DECL(ActionNode, Kind, Sym, Def)

#define AUI_MEMBER_STRING(Sym) QString m_##Sym;
#define AUI_MEMBER_INT(Sym) int m_##Sym;
#define AUI_MEMBER_BOOL(Sym)
#define AUI_X_MEMBER(Kind, Sym, Def) AUI_MEMBER_##Kind(Sym)

#define AUI_BIT_STRING(Sym)
#define AUI_BIT_INT(Sym)
#define AUI_BIT_BOOL(Sym) bool m_##Sym : 1;
#define AUI_X_BIT(Kind, Sym, Def) AUI_BIT_##Kind(Sym)

#define AUI_X_USEDBIT(Kind, Sym, Def) bool m_##Sym##Used : 1;

#define AUI_EXTRA_DECL_PLAIN(Tag)
#define AUI_EXTRA_DECL_BUILD(Tag) \
    static Node* buildNode(View* view, Shared<Node> const& parent, int id);
#define AUI_EXTRA_DECL_REPLAY(Tag) \
    void updateFWidget(Shared<FormElement> const& holder) const override;

// <Tag>_AttrArr: the interned names in schema order, then a null entry
// (none where the group's .cpp uses AUI_DEFINE_CLASS_EXACT).
#define AUI_DECLARE_CLASS(Tag, Base, Extra)                                  \
    extern char const* const Tag##_AttrArr[];                                \
    class Aui##Tag : public Base {                                           \
    public:                                                                  \
        Aui##Tag(View* view, Shared<Node> const& parent, int id);            \
        AUI_EXTRA_DECL_##Extra(Tag)                                          \
        AUI_ATTRS_##Tag(AUI_X_DECL_##Base)                                   \
        QString getAttribute(char const* name) const override;               \
        void setAttributeIntern(char const* name, QString const& value) override; \
        bool containsAttribute(char const* name) const override;             \
        char const* const* getAttributeNames() const override;               \
        char const* getAttributeName(int index) const override;              \
        int getAttributesCount() const override;                             \
        bool checkChildClassName(char const* tag) const override;            \
                                                                             \
    protected:                                                               \
        AUI_ATTRS_##Tag(AUI_X_MEMBER)                                        \
        AUI_ATTRS_##Tag(AUI_X_BIT)                                           \
        AUI_ATTRS_##Tag(AUI_X_USEDBIT)                                       \
    };

#endif
