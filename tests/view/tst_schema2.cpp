#include "actionnode.h"
#include "auischema.h"
#include "decoration.h"
#include "formelement.h"
#include "testrunner.h"
#include "treefixture.h"

#include <QHash>
#include <QTest>

// The typed-attribute classes of the field, table, action and dialog node
// types, checked against their schema: one row per type.

namespace {

struct AttrKind {
    char const* name;
    char kind;
    char const* def;
};

// Kind and default of every attribute name of these types: s text, i integer,
// b flag; the default as getAttribute answers it on a fresh node.
const AttrKind kDictionary[] = {
    {"_Active", 'b', "0"},
    {"_Checked", 'b', "0"},
    {"_TargetType", 's', ""},
    {"acceleratorName", 's', ""},
    {"acceleratorName2", 's', ""},
    {"acceleratorName3", 's', ""},
    {"acceleratorName4", 's', ""},
    {"action", 's', ""},
    {"actionActive", 'i', "0"},
    {"active", 'b', "0"},
    {"aggregateText", 's', ""},
    {"aggregateType", 's', "sum"},
    {"aggregateValue", 's', ""},
    {"autoNext", 'b', "0"},
    {"blink", 'b', "0"},
    {"bold", 'b', "0"},
    {"bufferSize", 'i', "0"},
    {"century", 's', ""},
    {"className", 's', ""},
    {"colName", 's', ""},
    {"color", 's', "black"},
    {"columnCount", 'i', "0"},
    {"comment", 's', ""},
    {"componentType", 's', ""},
    {"compress", 'b', "0"},
    {"config", 's', ""},
    {"contextMenu", 's', "yes"},
    {"currentColumn", 'i', "0"},
    {"currentParentRow", 'i', "0"},
    {"currentRow", 'i', "0"},
    {"cursor", 'i', "0"},
    {"cursor2", 'i', "0"},
    {"defaultView", 's', "auto"},
    {"dialogEventType", 's', ""},
    {"dialogType", 's', "Input"},
    {"dim", 'b', "0"},
    {"dndAccepted", 'b', "0"},
    {"dndBuffer", 's', ""},
    {"dndCanCopy", 'b', "0"},
    {"dndCanMove", 'b', "0"},
    {"dndFeedback", 's', "insert"},
    {"dndIdRef", 'i', "0"},
    {"dndMimeTypes", 's', ""},
    {"dndOperation", 's', "copy"},
    {"dndRequiredMimeType", 's', ""},
    {"doubleClick", 's', ""},
    {"editable", 'b', "0"},
    {"expanded", 'b', "0"},
    {"fieldId", 'i', "0"},
    {"fontPitch", 's', "default"},
    {"format", 's', ""},
    {"gridHeight", 'i', "0"},
    {"gridWidth", 'i', "0"},
    {"hasChildren", 'b', "0"},
    {"height", 's', ""},
    {"helpNum", 'i', "0"},
    {"hidden", 'i', "0"},
    {"image", 's', ""},
    {"include", 's', ""},
    {"isHotKey", 'i', "0"},
    {"isPassword", 'b', "0"},
    {"justify", 's', "left"},
    {"maxLength", 'i', "0"},
    {"multiRowSelection", 'b', "0"},
    {"name", 's', ""},
    {"noEntry", 'b', "0"},
    {"nodeIdRef", 'i', "0"},
    {"notEditable", 'b', "0"},
    {"notNull", 'b', "0"},
    {"numAlign", 'b', "0"},
    {"offset", 'i', "0"},
    {"ordinal", 'i', "0"},
    {"orientation", 's', "vertical"},
    {"pageSize", 'i', "0"},
    {"parent", 'i', "0"},
    {"picture", 's', ""},
    {"posX", 'i', "0"},
    {"posY", 'i', "0"},
    {"program", 's', ""},
    {"queryEditable", 'b', "0"},
    {"required", 'b', "0"},
    {"reverse", 'b', "0"},
    {"row", 'i', "0"},
    {"sample", 's', ""},
    {"screenRecord", 's', ""},
    {"scroll", 'b', "0"},
    {"scrollBars", 's', "none"},
    {"selected", 'b', "0"},
    {"selection", 's', ""},
    {"shift", 's', "none"},
    {"size", 'i', "0"},
    {"sizePolicy", 's', "initial"},
    {"sortColumn", 'i', "0"},
    {"sortType", 's', ""},
    {"step", 'i', "0"},
    {"stepX", 'i', "0"},
    {"stepY", 'i', "0"},
    {"stretch", 's', "none"},
    {"style", 's', ""},
    {"tabIndex", 'i', "0"},
    {"tabIndexRt", 'i', "0"},
    {"tabName", 's', ""},
    {"tag", 's', ""},
    {"text", 's', ""},
    {"timeout", 'i', "0"},
    {"type", 's', ""},
    {"underline", 'b', "0"},
    {"uneditable", 'b', "0"},
    {"unhidable", 'b', "0"},
    {"unhidableColumns", 'b', "0"},
    {"unmovable", 'b', "0"},
    {"unmovableColumns", 'b', "0"},
    {"unsizable", 'b', "0"},
    {"unsizableColumns", 'b', "0"},
    {"unsortable", 'b', "0"},
    {"unsortableColumns", 'b', "0"},
    {"value", 's', ""},
    {"valueChecked", 's', ""},
    {"valueMax", 'i', "0"},
    {"valueMin", 'i', "0"},
    {"valueUnchecked", 's', ""},
    {"verify", 'b', "0"},
    {"wantFixedPageSize", 'b', "0"},
    {"wantReturns", 'b', "0"},
    {"wantTabs", 'b', "0"},
    {"width", 's', ""},
};

const QString kWidgetTags = QStringLiteral(
    "Edit ButtonEdit TextEdit DateEdit TimeEdit SpinEdit CheckBox ComboBox RadioGroup "
    "ProgressBar Slider WebComponent RipBMP RipBUTTON RipCHECK RipCOMBO RipFIELD_BMP "
    "RipLABEL RipRADIO Label Image");

#define SCHEMA2_TYPES(X) \
    X(FormField) X(ValueList) X(Value) X(Edit) X(ButtonEdit) \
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
    bool (*isA)(Node*);
};

template <class C>
Node* makeSchema(View* view, int id) { return new C(view, Shared<Node>(), id); }
template <class C>
bool isSchema(Node* node) { return dynamic_cast<C*>(node) != nullptr; }

QHash<QString, SchemaClass> const& schemaClasses()
{
    static const QHash<QString, SchemaClass> classes{
#define X(Tag) {QStringLiteral(#Tag), {&makeSchema<Aui##Tag>, &isSchema<Aui##Tag>}},
        SCHEMA2_TYPES(X)
#undef X
    };
    return classes;
}

QHash<QString, char const*> const& internedTags()
{
    static const QHash<QString, char const*> tags{
#define NTAG(Tag) {QStringLiteral(#Tag), NName::Node##Tag},
#include "tags.def"
#undef NTAG
        {QStringLiteral("Unknown"), NName::NodeUnknown},
    };
    return tags;
}

char const* interned(QString const& name)
{
    return NAttr::fromQStringRef(QStringRef(&name));
}

// The nearest base among the bases of the schema classes.
QString baseOf(Node* node)
{
    if (dynamic_cast<ActionNode*>(node))
        return QStringLiteral("ActionNode");
    if (dynamic_cast<Decoration*>(node))
        return QStringLiteral("Decoration");
    if (dynamic_cast<FormElement*>(node))
        return QStringLiteral("FormElement");
    return QStringLiteral("Node");
}

Shared<Node> build(View* view, int id, QString const& tag)
{
    return Shared<Node>(AuiBuild::AUI_buildNode(view, Shared<Node>(), id, QStringRef(&tag)));
}

} // namespace

class TestSchema2 : public QObject {
    Q_OBJECT
private slots:
    void dictionary_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("children");
    QTest::newRow("FormField") << "FormField" << "FormElement"
        << QStringLiteral(
            "colName cursor cursor2 hidden fieldId tabIndex tabIndexRt text include "
            "dialogType screenRecord value name tag notNull noEntry numAlign required "
            "unmovable unsortable unsizable unhidable active")
        << QString(kWidgetTags);
    QTest::newRow("ValueList") << "ValueList" << "Node"
        << QStringLiteral(
            "name tag")
        << QString("Value");
    QTest::newRow("Value") << "Value" << "FormElement"
        << QStringLiteral(
            "color value image name tag reverse underline blink bold dim isPassword "
            "_Active")
        << QString("");
    QTest::newRow("Edit") << "Edit" << "Decoration"
        << QStringLiteral(
            "format picture shift maxLength program century color justify sizePolicy posX "
            "posY width height gridWidth gridHeight hidden fontPitch sample style text "
            "comment name tag scroll verify autoNext reverse underline blink bold dim "
            "isPassword")
        << QString("");
    QTest::newRow("ButtonEdit") << "ButtonEdit" << "Decoration"
        << QStringLiteral(
            "action actionActive image format picture shift maxLength program century "
            "color justify sizePolicy posX posY width height gridWidth gridHeight hidden "
            "fontPitch sample style text comment name tag notEditable scroll verify "
            "autoNext reverse underline blink bold dim isPassword _Active uneditable")
        << QString("");
    QTest::newRow("TextEdit") << "TextEdit" << "Decoration"
        << QStringLiteral(
            "scrollBars stretch format picture shift maxLength program century color "
            "justify sizePolicy posX posY width height gridWidth gridHeight hidden "
            "fontPitch sample style text comment name tag compress wantTabs wantReturns "
            "scroll verify autoNext reverse underline blink bold dim isPassword "
            "uneditable")
        << QString("");
    QTest::newRow("DateEdit") << "DateEdit" << "Decoration"
        << QStringLiteral(
            "format picture shift maxLength program century color justify sizePolicy posX "
            "posY width height gridWidth gridHeight hidden fontPitch sample style text "
            "comment name tag _TargetType scroll verify autoNext reverse underline blink "
            "bold dim isPassword")
        << QString("");
    QTest::newRow("TimeEdit") << "TimeEdit" << "Decoration"
        << QStringLiteral(
            "format picture shift maxLength program century color justify sizePolicy posX "
            "posY width height gridWidth gridHeight hidden fontPitch sample style text "
            "comment name tag scroll verify autoNext reverse underline blink bold dim "
            "isPassword")
        << QString("");
    QTest::newRow("SpinEdit") << "SpinEdit" << "Decoration"
        << QStringLiteral(
            "step valueMin valueMax format picture shift maxLength program century color "
            "justify sizePolicy posX posY width height gridWidth gridHeight hidden "
            "fontPitch sample style text comment name tag scroll verify autoNext reverse "
            "underline blink bold dim isPassword")
        << QString("");
    QTest::newRow("CheckBox") << "CheckBox" << "Decoration"
        << QStringLiteral(
            "valueChecked valueUnchecked color justify sizePolicy posX posY width height "
            "gridWidth gridHeight hidden fontPitch sample style text comment name tag "
            "reverse underline blink bold dim isPassword")
        << QString("");
    QTest::newRow("ComboBox") << "ComboBox" << "Decoration"
        << QStringLiteral(
            "shift color justify sizePolicy posX posY width height gridWidth gridHeight "
            "hidden fontPitch sample style text comment name tag maxLength format picture "
            "scroll queryEditable reverse underline blink bold dim isPassword editable")
        << QString("Item");
    QTest::newRow("Item") << "Item" << "Node"
        << QStringLiteral(
            "text name tag")
        << QString("");
    QTest::newRow("RadioGroup") << "RadioGroup" << "Decoration"
        << QStringLiteral(
            "orientation color justify sizePolicy posX posY width height gridWidth "
            "gridHeight hidden fontPitch sample style text comment name tag reverse "
            "underline blink bold dim isPassword _Active")
        << QString("Item");
    QTest::newRow("ProgressBar") << "ProgressBar" << "Decoration"
        << QStringLiteral(
            "valueMin valueMax color justify sizePolicy posX posY width height gridWidth "
            "gridHeight hidden fontPitch sample style text comment name tag reverse "
            "underline blink bold dim isPassword")
        << QString("");
    QTest::newRow("Slider") << "Slider" << "Decoration"
        << QStringLiteral(
            "valueMin valueMax step orientation color justify sizePolicy posX posY width "
            "height gridWidth gridHeight hidden fontPitch sample style text comment name "
            "tag reverse underline blink bold dim isPassword")
        << QString("");
    QTest::newRow("RipBMP") << "RipBMP" << "Decoration"
        << QStringLiteral(
            "config className format picture shift maxLength program century color "
            "justify sizePolicy posX posY width height gridWidth gridHeight hidden "
            "fontPitch sample style text comment name tag scroll verify autoNext reverse "
            "underline blink bold dim isPassword")
        << QString("");
    QTest::newRow("RipBUTTON") << "RipBUTTON" << "Decoration"
        << QStringLiteral(
            "config className format picture shift maxLength program century color "
            "justify sizePolicy posX posY width height gridWidth gridHeight hidden "
            "fontPitch sample style text comment name tag scroll verify autoNext reverse "
            "underline blink bold dim isPassword")
        << QString("");
    QTest::newRow("RipCHECK") << "RipCHECK" << "Decoration"
        << QStringLiteral(
            "config className format picture shift maxLength program century color "
            "justify sizePolicy posX posY width height gridWidth gridHeight hidden "
            "fontPitch sample style text comment name tag scroll verify autoNext reverse "
            "underline blink bold dim isPassword")
        << QString("");
    QTest::newRow("RipCOMBO") << "RipCOMBO" << "Decoration"
        << QStringLiteral(
            "config className format picture shift maxLength program century color "
            "justify sizePolicy posX posY width height gridWidth gridHeight hidden "
            "fontPitch sample style text comment name tag scroll verify autoNext reverse "
            "underline blink bold dim isPassword")
        << QString("");
    QTest::newRow("RipFIELD_BMP") << "RipFIELD_BMP" << "Decoration"
        << QStringLiteral(
            "config className format picture shift maxLength program century color "
            "justify sizePolicy posX posY width height gridWidth gridHeight hidden "
            "fontPitch sample style text comment name tag scroll verify autoNext reverse "
            "underline blink bold dim isPassword")
        << QString("");
    QTest::newRow("RipLABEL") << "RipLABEL" << "Decoration"
        << QStringLiteral(
            "config className format picture shift maxLength program century color "
            "justify sizePolicy posX posY width height gridWidth gridHeight hidden "
            "fontPitch sample style text comment name tag scroll verify autoNext reverse "
            "underline blink bold dim isPassword")
        << QString("");
    QTest::newRow("RipRADIO") << "RipRADIO" << "Decoration"
        << QStringLiteral(
            "config className format picture shift maxLength program century color "
            "justify sizePolicy posX posY width height gridWidth gridHeight hidden "
            "fontPitch sample style text comment name tag scroll verify autoNext reverse "
            "underline blink bold dim isPassword")
        << QString("");
    QTest::newRow("RipGraphic") << "RipGraphic" << "Node"
        << QStringLiteral(
            "type posX posY width height gridWidth gridHeight hidden fontPitch sample "
            "style text comment name tag")
        << QString("");
    QTest::newRow("WebComponent") << "WebComponent" << "Decoration"
        << QStringLiteral(
            "scrollBars stretch componentType color justify sizePolicy posX posY width "
            "height gridWidth gridHeight hidden fontPitch sample style text comment name "
            "tag reverse underline blink bold dim isPassword")
        << QString("PropertyDict");
    QTest::newRow("PropertyDict") << "PropertyDict" << "Node"
        << QStringLiteral(
            "name")
        << QString("PropertyDict Property PropertyArray");
    QTest::newRow("Property") << "Property" << "Node"
        << QStringLiteral(
            "name value")
        << QString("");
    QTest::newRow("PropertyArray") << "PropertyArray" << "Node"
        << QStringLiteral(
            "name")
        << QString("Property PropertyDict");
    QTest::newRow("Table") << "Table" << "Node"
        << QStringLiteral(
            "bufferSize pageSize offset currentRow size dialogType tabName doubleClick "
            "actionActive sortType sortColumn currentColumn aggregateText posX posY width "
            "height gridWidth gridHeight hidden fontPitch sample style text comment name "
            "tag active multiRowSelection wantFixedPageSize unmovableColumns "
            "unsortableColumns unsizableColumns unhidableColumns")
        << QString("RowInfoList TableColumn TreeInfo");
    QTest::newRow("RowInfoList") << "RowInfoList" << "Node"
        << QStringLiteral(
            "name tag")
        << QString("RowInfo");
    QTest::newRow("RowInfo") << "RowInfo" << "Node"
        << QStringLiteral(
            "selected")
        << QString("");
    QTest::newRow("TreeInfo") << "TreeInfo" << "Node"
        << QStringLiteral(
            "currentParentRow hasChildren")
        << QString("TreeItem");
    QTest::newRow("TreeItem") << "TreeItem" << "Node"
        << QStringLiteral(
            "row hasChildren expanded")
        << QString("TreeItem");
    QTest::newRow("ScrollArea") << "ScrollArea" << "Node"
        << QStringLiteral(
            "posX posY gridWidth gridHeight bufferSize pageSize offset currentRow size "
            "name tag active")
        << QString("");
    QTest::newRow("Action") << "Action" << "ActionNode"
        << QStringLiteral(
            "image text hidden acceleratorName acceleratorName2 acceleratorName3 "
            "acceleratorName4 comment helpNum defaultView contextMenu tabIndexRt name tag "
            "active _Active _Checked")
        << QString("");
    QTest::newRow("LocalAction") << "LocalAction" << "ActionNode"
        << QStringLiteral(
            "image text hidden acceleratorName acceleratorName2 acceleratorName3 "
            "acceleratorName4 comment helpNum defaultView contextMenu tabIndexRt name tag "
            "active _Active _Checked")
        << QString("");
    QTest::newRow("MenuAction") << "MenuAction" << "ActionNode"
        << QStringLiteral(
            "isHotKey image text hidden acceleratorName acceleratorName2 acceleratorName3 "
            "acceleratorName4 comment helpNum defaultView contextMenu tabIndexRt name tag "
            "active")
        << QString("");
    QTest::newRow("IdleAction") << "IdleAction" << "ActionNode"
        << QStringLiteral(
            "timeout hidden name tag")
        << QString("");
    QTest::newRow("Menu") << "Menu" << "Node"
        << QStringLiteral(
            "text posY hidden selection parent comment style image name tag active")
        << QString("MenuAction IdleAction");
    QTest::newRow("DefaultActions") << "DefaultActions" << "Node"
        << QStringLiteral(
            "name tag")
        << QString("Action");
    QTest::newRow("Dialog") << "Dialog" << "Node"
        << QStringLiteral(
            "name tag active")
        << QString("Action IdleAction DialogInfo");
    QTest::newRow("DialogInfo") << "DialogInfo" << "Node"
        << QStringLiteral(
            "dialogType name tag")
        << QString("FieldInfo DialogEvent");
    QTest::newRow("DialogEvent") << "DialogEvent" << "Node"
        << QStringLiteral(
            "dialogEventType name tag")
        << QString("");
    QTest::newRow("FieldInfo") << "FieldInfo" << "Node"
        << QStringLiteral(
            "nodeIdRef name tag")
        << QString("DialogEvent");
    QTest::newRow("DragDropInfo") << "DragDropInfo" << "Node"
        << QStringLiteral(
            "dndIdRef dndFeedback dndOperation dndBuffer dndMimeTypes dndRequiredMimeType "
            "name tag dndAccepted dndCanMove dndCanCopy")
        << QString("");
    QTest::newRow("Config") << "Config" << "Node"
        << QStringLiteral(
            "name tag")
        << QString("Action");
    QTest::newRow("SpacerItem") << "SpacerItem" << "Node"
        << QStringLiteral(
            "name tag")
        << QString("");
    QTest::newRow("Rectangle") << "Rectangle" << "Node"
        << QStringLiteral(
            "color posX posY width height gridWidth gridHeight hidden fontPitch sample "
            "style text comment name tag")
        << QString("");

    }

    // Table order, kinds, defaults, received flags, accepted children, base
    // and the factory's class of one type.
    void dictionary()
    {
        QFETCH(QString, tag);
        QFETCH(QString, base);
        QFETCH(QString, attributes);
        QFETCH(QString, children);
        QHash<QByteArray, AttrKind> dictionary;
        for (AttrKind const& entry : kDictionary)
            dictionary.insert(entry.name, entry);

        Session session;
        SchemaClass const schema = schemaClasses().value(tag);
        QVERIFY(schema.make);
        Shared<Node> node(schema.make(&session.view, 1));
        QVERIFY(node->getAuiClassName() == internedTags().value(tag));
        QCOMPARE(baseOf(node.data()), base);

        QStringList const names = attributes.split(QLatin1Char(' '));
        QCOMPARE(node->getAttributesCount(), names.size());
        QVERIFY(!node->getAttributeName(-1));
        QVERIFY(!node->getAttributeName(names.size()));
        char const* const* table = node->getAttributeNames();
        for (int i = 0; i < names.size(); ++i) {
            QString const what = tag + QLatin1Char('.') + names[i];
            char const* name = interned(names[i]);
            QVERIFY2(name, qPrintable(what));
            QVERIFY2(node->getAttributeName(i) == name, qPrintable(what));
            QVERIFY2(table[i] == name, qPrintable(what));
            QVERIFY2(dictionary.contains(names[i].toLatin1()), qPrintable(what));
            AttrKind const entry = dictionary.value(names[i].toLatin1());

            // Fresh: the default, not received.
            QCOMPARE(node->getAttribute(name), QString::fromLatin1(entry.def));
            QVERIFY2(!node->containsAttribute(name), qPrintable(what));

            // The kind shows in how two texts are stored and answered.
            node->setAttributeIntern(name, QStringLiteral("-3"));
            QVERIFY2(node->containsAttribute(name), qPrintable(what));
            QCOMPARE(node->getAttribute(name), QString::fromLatin1(entry.kind == 'b' ? "1" : "-3"));
            node->setAttributeIntern(name, QStringLiteral("x9"));
            QCOMPARE(node->getAttribute(name), QString::fromLatin1(entry.kind == 's' ? "x9" : "0"));
            QVERIFY2(node->containsAttribute(name), qPrintable(what));
        }
        QCOMPARE(node->getUnknownAttributesCount(), 0);

        QStringList const accepted = children.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (auto it = internedTags().begin(); it != internedTags().end(); ++it)
            QVERIFY2(node->checkChildClassName(it.value()) == accepted.contains(it.key()),
                     qPrintable(tag + QStringLiteral(" child ") + it.key()));
        node->destroyNode();

        // The factory builds a node of this schema class under the tag.
        Shared<Node> built = build(&session.view, 2, tag);
        QVERIFY(built->getAuiClassName() == internedTags().value(tag));
        QVERIFY(schema.isA(built.data()));
        built->destroyNode();
    }
};

ZEL_TEST(TestSchema2);
#include "tst_schema2.moc"
