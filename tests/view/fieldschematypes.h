/*
 * Turns lists of tag names into lookup tables by macro expansion, so that tests can go from a
 * tag's text to its schema class or its interned name. One tag list feeds the class table, and
 * tags.def feeds the name table.
 */
#ifndef ZEL_TEST_FIELDSCHEMATYPES_H
#define ZEL_TEST_FIELDSCHEMATYPES_H

#include "view/tree/schema/auischema.h"

#include <QHash>
#include <QString>

// The node types of the field, table, action and dialog schema.
#define FIELD_SCHEMA_TYPES(X) \
    X(FormField) X(Matrix) X(TableColumn) X(ValueList) X(Value) X(Edit) X(ButtonEdit) \
    X(TextEdit) X(DateEdit) X(TimeEdit) X(SpinEdit) X(CheckBox) X(ComboBox) X(Item) \
    X(RadioGroup) X(ProgressBar) X(Slider) X(RipBMP) X(RipBUTTON) X(RipCHECK) X(RipCOMBO) \
    X(RipFIELD_BMP) X(RipLABEL) X(RipRADIO) X(RipGraphic) X(WebComponent) X(PropertyDict) \
    X(Property) X(PropertyArray) X(Table) X(RowInfoList) X(RowInfo) X(TreeInfo) X(TreeItem) \
    X(ScrollArea) X(Action) X(LocalAction) X(MenuAction) X(IdleAction) X(Menu) \
    X(DefaultActions) X(Dialog) X(DialogInfo) X(DialogEvent) X(FieldInfo) X(DragDropInfo) \
    X(Config) X(SpacerItem) X(Rectangle)

// How to build the bare schema class of a tag, and how to recognise it.
struct SchemaClass {
    Node* (*make)(View*, int);
    // True for subclasses too, and false for null, since it rests on dynamic_cast.
    bool (*isA)(Node*);
};

// Hands back a raw pointer from new, built with an empty Shared<Node>; the caller has to take
// ownership.
template <class C>
Node* makeSchema(View* view, int id) { return new C(view, Shared<Node>(), id); }
template <class C>
bool isSchema(Node* node) { return dynamic_cast<C*>(node) != nullptr; }

inline QHash<QString, SchemaClass> const& schemaClasses()
{
    // Built once, on the first call. X(Menu) becomes the key "Menu" with makeSchema<AuiMenu> and
    // isSchema<AuiMenu>, so a listed tag without an Aui class fails to compile.
    static const QHash<QString, SchemaClass> classes{
#define X(Tag) {QStringLiteral(#Tag), {&makeSchema<Aui##Tag>, &isSchema<Aui##Tag>}},
        FIELD_SCHEMA_TYPES(X)
#undef X
    };
    return classes;
}

// Every interned tag by its text, "Unknown" included.
inline QHash<QString, char const*> const& internedTags()
{
    // Values are the NName pointers themselves, so results can be compared by address.
    static const QHash<QString, char const*> tags{
#define NTAG(Tag) {QStringLiteral(#Tag), NName::Node##Tag},
#include "view/tree/schema/tags.def"
#undef NTAG
        {QStringLiteral("Unknown"), NName::NodeUnknown},
    };
    return tags;
}

inline char const* interned(QString const& name)
{
    return NAttr::fromQStringRef(QStringRef(&name));
}

#endif
