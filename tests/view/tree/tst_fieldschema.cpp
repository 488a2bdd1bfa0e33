/*
 * Checks the attribute tables, kinds, defaults, accepted children and base classes of the node
 * types against a hand-written list. The rows of dictionary_data give the order and membership for
 * a type, kDictionary gives the kind and default of a name, and dictionary() joins the two while
 * it sends texts to a fresh node and reads them back. The other tests take narrower questions: how
 * texts are stored, where a foreign name goes, how initializers replay values and how one action
 * object looks through two base classes. Names and tags are matched by address, so the tests fetch
 * them through interned(), internedTags() or the NAttr and NName constants; nameByAddress shows
 * what happens otherwise. Each test makes its own Session and ends by calling destroyNode on the
 * nodes it made.
 */
#include "tests/common/testrunner.h"
#include "tests/view/fieldschematypes.h"
#include "tests/view/treefixture.h"
#include "view/actions/actionnode.h"
#include "view/fields/decoration.h"
#include "view/fields/formelement.h"
#include "view/tables/valuecontainernode.h"
#include "view/tree/schema/auischema.h"

#include <QHash>
#include <QTest>

// The typed-attribute classes of the field, table, action and dialog node
// types, checked against their schema: one row per type.

namespace fieldschema {

// An entry holds plain pointers to string literals, which live for the whole run, so dictionary()
// can copy entries into its hash and out again without owning anything. A name has one entry for
// all types: two types that carry the same name must agree on its kind and default, or one of
// their rows fails.
struct AttrKind {
    char const* name;
    // Decides which answers dictionary() expects after it sends a number and then a word. A wrong
    // letter here therefore fails every type that lists the name.
    char kind;
    // Written as text because getAttribute answers text. The integer and flag entries all have
    // "0"; among the text entries some have a keyword such as "black" or "Input", the rest an
    // empty text.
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

// Child tags shared by FormField, Matrix and TableColumn. Adjacent literals are joined exactly as
// they stand, so the blank at the end of a piece is needed: without it "RadioGroup" and
// "ProgressBar" would become one tag. The last piece has no blank, which is why the rows that
// extend the list append " ValueList" with a leading one.
const QString kWidgetTags = QStringLiteral(
    "Edit ButtonEdit TextEdit DateEdit TimeEdit SpinEdit CheckBox ComboBox RadioGroup "
    "ProgressBar Slider WebComponent RipBMP RipBUTTON RipCHECK RipCOMBO RipFIELD_BMP "
    "RipLABEL RipRADIO Label Image");

// The nearest base among the bases of the schema classes.
QString baseOf(Node* node)
{
    // The casts are tried in turn and the first match is the answer. If a class were to match two
    // of these bases, the one asked first would be reported, so the order of the tests is part of
    // the result.
    if (dynamic_cast<ActionNode*>(node))
        return QStringLiteral("ActionNode");
    if (dynamic_cast<Decoration*>(node))
        return QStringLiteral("Decoration");
    if (dynamic_cast<FormElement*>(node))
        return QStringLiteral("FormElement");
    if (dynamic_cast<ValueContainerNode*>(node))
        return QStringLiteral("ValueContainerNode");
    // The fallback for whatever matched none of the four, not a cast of its own. A null pointer
    // would end here as well, since dynamic_cast answers null for null.
    return QStringLiteral("Node");
}

// Builds a node without a parent through the general factory, which picks the class from the tag
// text.
Shared<Node> build(View* view, int id, QString const& tag)
{
    // The QStringRef points into tag and copies nothing, so the string must outlive the call. It
    // does, being the caller's argument.
    return Shared<Node>(AuiBuild::AUI_buildNode(view, Shared<Node>(), id, QStringRef(&tag)));
}

// A schema class that records what its initializers hand to updateAttribute.
template <class Base>
class UpdateLog : public Base {
public:
    using Base::Base;
    // Does not call the version of Base, so a replayed value leaves a line in the log and has no
    // other effect. The initializers can thus be tested on a bare node.
    void updateAttribute(char const* name, QString const& value) override
    {
        // The two-argument form of arg fills both places in one pass, so a value that itself
        // contains %1 or %2 would be logged unchanged.
        calls << QStringLiteral("%1=%2").arg(QLatin1String(name), value);
        // Keeps the address of the caller's string, not a copy. initializers() uses it to tell
        // whether the node passed its own member or some other string with equal text.
        lastValue = &value;
    }
    // One "name=value" entry for each call, in the order of the calls, so comparing the whole list
    // also checks that no call was made twice or left out.
    QStringList calls;
    // Meant for comparing addresses only. The string behind it may be gone once updateAttribute
    // has returned, and the next call overwrites the pointer, so it has to be compared right after
    // the initializer in question.
    QString const* lastValue = nullptr;
};

// Qt Test runs the private slots one by one and calls a slot once for each row of its _data
// partner. Since every test slot creates a Session of its own, node ids such as 1 and 2 can be
// used again in each of them.
class TestFieldSchema : public QObject {
    Q_OBJECT
private slots:
    // Attribute names are separated by single blanks and their order counts: the name at position
    // i must be the one the node answers for index i. In these rows the flags stand after the text
    // and integer names. The order of the child tags does not matter, because dictionary() only
    // asks whether the list contains a tag. An attribute new to these types needs an entry in
    // kDictionary as well as its place here.
    void dictionary_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("children");
    // A field carries its own value and takes a widget as child, but no ValueList. Matrix and
    // TableColumn are the reverse: they have no value attribute and accept a ValueList besides the
    // widgets.
    QTest::newRow("FormField") << "FormField" << "FormElement"
        << QStringLiteral(
            "colName cursor cursor2 hidden fieldId tabIndex tabIndexRt text include "
            "dialogType screenRecord value name tag notNull noEntry numAlign required "
            "unmovable unsortable unsizable unhidable active")
        << QString(kWidgetTags);
    // Shares the names from colName to screenRecord with FormField, then has the paging and step
    // integers where FormField has value.
    QTest::newRow("Matrix") << "Matrix" << "ValueContainerNode"
        << QStringLiteral(
            "colName cursor cursor2 hidden fieldId tabIndex tabIndexRt text include "
            "dialogType screenRecord bufferSize pageSize offset currentRow size columnCount "
            "stepX stepY name tag notNull noEntry numAlign required unmovable unsortable "
            "unsizable unhidable active")
        << QString(kWidgetTags + QStringLiteral(" ValueList"));
    // Here ordinal stands after name and tag, directly before the flags, so the integers are not
    // all at the front of the list.
    QTest::newRow("TableColumn") << "TableColumn" << "ValueContainerNode"
        << QStringLiteral(
            "colName cursor cursor2 hidden fieldId tabIndex tabIndexRt text include "
            "dialogType aggregateType aggregateValue aggregateText name tag ordinal notNull "
            "noEntry numAlign required unmovable unsortable unsizable unhidable active")
        << QString(kWidgetTags + QStringLiteral(" ValueList"));
    // The link between a Matrix or TableColumn and its single values: it accepts Value and nothing
    // else, and Value accepts no children at all.
    QTest::newRow("ValueList") << "ValueList" << "Node"
        << QStringLiteral(
            "name tag")
        << QString("Value");
    // The base is FormElement, as for FormField, although a Value has neither colName nor
    // tabIndex. The row also pins that _Active comes last, after the display flags.
    QTest::newRow("Value") << "Value" << "FormElement"
        << QStringLiteral(
            "color value image name tag reverse underline blink bold dim isPassword "
            "_Active")
        << QString("");
    // The list from format to isPassword returns in other rows with names added at the front,
    // before scroll or at the end. A change to it probably concerns ButtonEdit, TextEdit,
    // DateEdit, TimeEdit, SpinEdit and the Rip decorations too.
    QTest::newRow("Edit") << "Edit" << "Decoration"
        << QStringLiteral(
            "format picture shift maxLength program century color justify sizePolicy posX "
            "posY width height gridWidth gridHeight hidden fontPitch sample style text "
            "comment name tag scroll verify autoNext reverse underline blink bold dim "
            "isPassword")
        << QString("");
    // Adds to the list of Edit in three places: action, actionActive and image in front,
    // notEditable before scroll, and _Active and uneditable at the end. It carries both
    // notEditable and uneditable, which are two separate attributes; TextEdit has only the second.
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
    // Differs from Edit only by _TargetType, a text that stands between tag and the flags.
    // TimeEdit has exactly the list of Edit, and nameOfAnotherType checks that _TargetType is
    // foreign to it.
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
    // The order here is step, valueMin, valueMax, while Slider has valueMin, valueMax, step. Both
    // are right for their type; copying one order to the other would fail at index 0.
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
    // maxLength, format and picture follow tag here, unlike in Edit where they come near the
    // front. ComboBox and RadioGroup are the two types that accept Item.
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
    // The seven rows from RipBMP to RipRADIO have the same list, namely config and className
    // followed by the names of Edit. They stay separate rows because each tag has its own factory
    // entry and class name to check.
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
    // Unlike the seven Rip types above, this one has Node as its base and is missing from
    // kWidgetTags, so a FormField, Matrix or TableColumn must refuse it.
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
    // A dictionary may hold further dictionaries directly. An array may not hold an array
    // directly, but can do so by way of a PropertyDict in between.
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
    // Carries the paging integers bufferSize, pageSize, offset, currentRow and size itself, and
    // leaves the per-column attributes to its TableColumn children. Row selection sits lower
    // still, in RowInfo below RowInfoList.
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
    // A TreeItem accepts further TreeItems, so trees of any depth hang below one TreeInfo.
    // hasChildren occurs on both types, but expanded belongs to TreeItem alone.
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
    // Action and LocalAction have the same names in the same order; actionViews relies on this
    // when it walks both nodes with one index.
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
    // Starts with isHotKey and ends at active: _Active and _Checked are not part of this type, and
    // sending one of them puts it into the unknown store.
    QTest::newRow("MenuAction") << "MenuAction" << "ActionNode"
        << QStringLiteral(
            "isHotKey image text hidden acceleratorName acceleratorName2 acceleratorName3 "
            "acceleratorName4 comment helpNum defaultView contextMenu tabIndexRt name tag "
            "active")
        << QString("");
    // Has ActionNode as its base but carries no text, image or accelerator. What the ActionNode
    // getters then answer is checked in actionViews.
    QTest::newRow("IdleAction") << "IdleAction" << "ActionNode"
        << QStringLiteral(
            "timeout hidden name tag")
        << QString("");
    // Takes MenuAction and IdleAction but neither Action nor LocalAction. A Dialog in turn takes
    // Action and IdleAction but no MenuAction.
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
    // FieldInfo and DialogEvent may both stand here, and a FieldInfo accepts DialogEvents of its
    // own, so an event can hang at the level of the dialog or of a field.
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
        // Keyed by the characters of the name, not by its address, because the row gives names as
        // text. The address each name must have is looked up separately with interned().
        QHash<QByteArray, AttrKind> dictionary;
        for (AttrKind const& entry : kDictionary)
            dictionary.insert(entry.name, entry);

        // Declared before the nodes because they are made with a pointer to its view. Locals go in
        // reverse order, so the handles are released before the session is.
        Session session;
        SchemaClass const schema = schemaClasses().value(tag);
        // value() answers a default entry for a tag that is not in the map, so this check has to
        // stand before the call through make.
        QVERIFY(schema.make);
        Shared<Node> node(schema.make(&session.view, 1));
        // Compares two addresses, not two texts: the node must answer the shared tag constant
        // itself, since that is how tags are recognised elsewhere.
        QVERIFY(node->getAuiClassName() == internedTags().value(tag));
        QCOMPARE(baseOf(node.data()), base);

        QStringList const names = attributes.split(QLatin1Char(' '));
        QCOMPARE(node->getAttributesCount(), names.size());
        // An index just outside the table on either side answers null instead of reading past the
        // array. For Item with its three names these are -1 and 3.
        QVERIFY(!node->getAttributeName(-1));
        QVERIFY(!node->getAttributeName(names.size()));
        // The raw table behind getAttributeName. The loop checks both ways of access against the
        // same interned pointer, so they cannot drift apart.
        char const* const* table = node->getAttributeNames();
        for (int i = 0; i < names.size(); ++i) {
            // Names the failing place in messages, for example "Edit.format", since one row covers
            // many attributes.
            QString const what = tag + QLatin1Char('.') + names[i];
            char const* name = interned(names[i]);
            QVERIFY2(name, qPrintable(what));
            QVERIFY2(node->getAttributeName(i) == name, qPrintable(what));
            QVERIFY2(table[i] == name, qPrintable(what));
            // Without this check a name missing from kDictionary would give an empty entry below
            // and fail with a misleading message about its default.
            QVERIFY2(dictionary.contains(names[i].toLatin1()), qPrintable(what));
            AttrKind const entry = dictionary.value(names[i].toLatin1());

            // Fresh: the default, not received.
            QCOMPARE(node->getAttribute(name), QString::fromLatin1(entry.def));
            // Having a default and having been received are separate states: the node already
            // answers the default here but must not yet count the attribute as sent.
            QVERIFY2(!node->containsAttribute(name), qPrintable(what));

            // The kind shows in how two texts are stored and answered.
            node->setAttributeIntern(name, QStringLiteral("-3"));
            QVERIFY2(node->containsAttribute(name), qPrintable(what));
            // First half of the kind test. A flag turns the nonzero -3 into "1", while an integer
            // and a text both give "-3" back and are still indistinguishable.
            QCOMPARE(node->getAttribute(name), QString::fromLatin1(entry.kind == 'b' ? "1" : "-3"));
            node->setAttributeIntern(name, QStringLiteral("x9"));
            // Second half: a word separates text from number. Over both steps "bold" (b) answers
            // "1" then "0", "maxLength" (i) answers "-3" then "0", and "color" (s) answers "-3"
            // then "x9".
            QCOMPARE(node->getAttribute(name), QString::fromLatin1(entry.kind == 's' ? "x9" : "0"));
            // A text that cannot be read as a number still marks the attribute as received. Its
            // value is then 0, but it must not fall back to the state of a fresh node.
            QVERIFY2(node->containsAttribute(name), qPrintable(what));
        }
        // Every name was one of the type's own, so nothing may have ended up in the store for
        // unknown names.
        QCOMPARE(node->getUnknownAttributesCount(), 0);

        // Splitting an empty text would otherwise give a list with one empty entry. With
        // SkipEmptyParts a type without children gets an empty list, and every tag must then be
        // refused.
        QStringList const accepted = children.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Walks all interned tags, not just the accepted ones, so a child that is accepted by
        // mistake fails just as a missing one does.
        for (auto it = internedTags().begin(); it != internedTags().end(); ++it)
            QVERIFY2(node->checkChildClassName(it.value()) == accepted.contains(it.key()),
                     qPrintable(tag + QStringLiteral(" child ") + it.key()));
        node->destroyNode();

        // The factory builds a node of this schema class under the tag.
        Shared<Node> built = build(&session.view, 2, tag);
        QVERIFY(built->getAuiClassName() == internedTags().value(tag));
        // isA looks at the class of the object. The tag alone would not show whether the factory
        // had made a plain node that merely carries the right name.
        QVERIFY(schema.isA(built.data()));
        built->destroyNode();
    }

    // Storage of received texts by kind; a null `sent` checks a fresh node.
    void storage_data()
    {
        // The fixed texts in the rows become QStrings that are not null even when empty, whereas
        // QString() is null. The test depends on this difference: "" is sent to the node, null
        // means that nothing is sent.
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("expected");
        // An integer is kept as a number and written out again when asked for, so leading zeros
        // and the sign of -0 are lost.
        QTest::newRow("int 007") << "Table" << "offset" << "007" << "7";
        QTest::newRow("int -0") << "Table" << "size" << "-0" << "0";
        QTest::newRow("int negative") << "TreeItem" << "row" << "-1" << "-1";
        // One more than 2147483647, the largest 32-bit signed integer. The value is neither
        // wrapped nor cut to the limit but becomes 0, like any other unreadable number.
        QTest::newRow("int beyond 32 bits") << "ScrollArea" << "pageSize" << "2147483648" << "0";
        QTest::newRow("int decimal point") << "Table" << "bufferSize" << "1.5" << "0";
        QTest::newRow("int hexadecimal") << "SpinEdit" << "valueMin" << "0x10" << "0";
        // The whole text must be a number; the 12 at the front is not used.
        QTest::newRow("int 12abc") << "Edit" << "maxLength" << "12abc" << "0";
        QTest::newRow("int empty") << "RipGraphic" << "posX" << "" << "0";
        QTest::newRow("int word") << "ProgressBar" << "valueMin" << "none" << "0";
        // hidden is an integer and not a flag, so 2 stays 2. The flag row with the same text
        // expects 1.
        QTest::newRow("int hidden 2") << "TextEdit" << "hidden" << "2" << "2";
        // A flag is set by any nonzero number, negative ones included. Words such as true and yes
        // are not numbers and leave it off.
        QTest::newRow("flag 10") << "RowInfo" << "selected" << "10" << "1";
        QTest::newRow("flag -1") << "TreeItem" << "expanded" << "-1" << "1";
        QTest::newRow("flag 2") << "WebComponent" << "bold" << "2" << "1";
        QTest::newRow("flag true") << "ComboBox" << "editable" << "true" << "0";
        QTest::newRow("flag yes") << "ButtonEdit" << "notEditable" << "yes" << "0";
        QTest::newRow("flag empty") << "Table" << "multiRowSelection" << "" << "0";
        QTest::newRow("text empty") << "Edit" << "format" << "" << "";
        // Quotes and backslash come back just as they were sent: the node neither removes nor adds
        // escapes.
        QTest::newRow("text kept as sent") << "Property" << "value" << "a \"b\" \\c" << "a \"b\" \\c";
        QTest::newRow("text replaces keyword") << "Rectangle" << "color" << "red" << "red";
        // From here on nothing is sent, and the rows check the keyword defaults of single types,
        // with the empty style of Menu as the contrast.
        QTest::newRow("fresh dialogType") << "DialogInfo" << "dialogType" << QString() << "Input";
        QTest::newRow("fresh table dialogType") << "Table" << "dialogType" << QString() << "Input";
        QTest::newRow("fresh rectangle color") << "Rectangle" << "color" << QString() << "black";
        QTest::newRow("fresh rectangle fontPitch") << "Rectangle" << "fontPitch" << QString() << "default";
        QTest::newRow("fresh dndFeedback") << "DragDropInfo" << "dndFeedback" << QString() << "insert";
        QTest::newRow("fresh dndOperation") << "DragDropInfo" << "dndOperation" << QString() << "copy";
        QTest::newRow("fresh slider orientation") << "Slider" << "orientation" << QString() << "vertical";
        QTest::newRow("fresh text edit scrollBars") << "TextEdit" << "scrollBars" << QString() << "none";
        QTest::newRow("fresh action contextMenu") << "Action" << "contextMenu" << QString() << "yes";
        QTest::newRow("fresh menu style") << "Menu" << "style" << QString() << "";
    }
    void storage()
    {
        QFETCH(QString, tag);
        QFETCH(QString, name);
        QFETCH(QString, sent);
        QFETCH(QString, expected);
        Session session;
        Shared<Node> node(schemaClasses().value(tag).make(&session.view, 1));
        char const* attr = interned(name);
        // Guards the row itself: for a name the type does not carry, the value would be kept as
        // plain text and the comparison below would test the wrong store.
        QVERIFY(node->hasAttribute(attr));
        if (!sent.isNull())
            node->setAttribute(attr, sent);
        QCOMPARE(node->getAttribute(attr), expected);
        // Whether an attribute counts as received depends on the sending alone, so an empty or
        // unreadable text gives true here although the value looks like the default.
        QCOMPARE(node->containsAttribute(attr), !sent.isNull());
        QCOMPARE(node->getUnknownAttributesCount(), 0);
        node->destroyNode();
    }

    // A name the type does not carry lives in the node's unknown store.
    void nameOfAnotherType_data()
    {
        // Many of the names belong to a closely related type, where a mix-up is most likely:
        // notEditable is on ButtonEdit but not on TextEdit, expanded on TreeItem but not on
        // TreeInfo.
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("name");
        QTest::newRow("colName on Edit") << "Edit" << "colName";
        QTest::newRow("action on Edit") << "Edit" << "action";
        QTest::newRow("notEditable on TextEdit") << "TextEdit" << "notEditable";
        QTest::newRow("scrollBars on ButtonEdit") << "ButtonEdit" << "scrollBars";
        QTest::newRow("_TargetType on TimeEdit") << "TimeEdit" << "_TargetType";
        QTest::newRow("step on DateEdit") << "DateEdit" << "step";
        QTest::newRow("value on RipBMP") << "RipBMP" << "value";
        QTest::newRow("active on RipCHECK") << "RipCHECK" << "active";
        QTest::newRow("orientation on CheckBox") << "CheckBox" << "orientation";
        QTest::newRow("pageSize on FormField") << "FormField" << "pageSize";
        // fieldIdRef has no entry in kDictionary, as no type in the rows carries it. It must still
        // be an interned name, because the test asks for a pointer that is not null.
        QTest::newRow("fieldIdRef on Value") << "Value" << "fieldIdRef";
        QTest::newRow("value on PropertyDict") << "PropertyDict" << "value";
        QTest::newRow("expanded on TreeInfo") << "TreeInfo" << "expanded";
        QTest::newRow("selected on Table") << "Table" << "selected";
        QTest::newRow("hidden on SpacerItem") << "SpacerItem" << "hidden";
        QTest::newRow("hidden on Config") << "Config" << "hidden";
        QTest::newRow("_Active on MenuAction") << "MenuAction" << "_Active";
    }
    void nameOfAnotherType()
    {
        QFETCH(QString, tag);
        QFETCH(QString, name);
        Session session;
        Shared<Node> node(schemaClasses().value(tag).make(&session.view, 1));
        char const* attr = interned(name);
        // Both halves matter: the name has to be known in general and yet not belong to this type.
        // A misspelt name in a row would fail at the first half.
        QVERIFY(attr && !node->hasAttribute(attr));
        QVERIFY(!node->containsAttribute(attr));
        // Null rather than empty: a foreign name that was never sent has no default to answer
        // with.
        QVERIFY(node->getAttribute(attr).isNull());
        node->setAttribute(attr, QStringLiteral("first"));
        // Sending the name again replaces the first text. The count of 1 below shows that no
        // second entry was added.
        node->setAttribute(attr, QStringLiteral("second"));
        QCOMPARE(node->getAttribute(attr), QStringLiteral("second"));
        QVERIFY(node->containsAttribute(attr));
        QCOMPARE(node->getUnknownAttributesCount(), 1);
        // The foreign name must not mark any of the type's own attributes as received, as a wrong
        // index into the table would do.
        for (int i = 0; i < node->getAttributesCount(); ++i)
            QVERIFY(!node->containsAttribute(node->getAttributeName(i)));
        node->destroyNode();
    }

    // Names are identified by address: the same characters elsewhere are
    // another name.
    void nameByAddress()
    {
        Session session;
        // The cast to the schema class is needed for typed accessors such as isAUIFormatUsed. It
        // is valid because the factory entry for "Edit" makes this class.
        Shared<AuiEdit> edit(static_cast<AuiEdit*>(schemaClasses().value(QStringLiteral("Edit")).make(&session.view, 1)));
        // The array has a buffer of its own, so its characters equal "format" but lie at another
        // address than NAttr::Format. It is const and lives to the end of the test, so the pointer
        // used as the name stays valid and unchanged between the calls.
        QByteArray const copy("format");
        edit->setAttribute(copy.constData(), QStringLiteral("dd.mm"));
        QVERIFY(!edit->isAUIFormatUsed());
        QVERIFY(edit->getAUIFormat().isNull());
        QVERIFY(!edit->containsAttribute(NAttr::Format));
        // The value is found again because the same pointer is passed. The typed member remained
        // empty, as the checks above show.
        QCOMPARE(edit->getAttribute(copy.constData()), QStringLiteral("dd.mm"));
        QVERIFY(edit->containsAttribute(copy.constData()));

        Shared<Node> combo(schemaClasses().value(QStringLiteral("ComboBox")).make(&session.view, 2));
        // The same rule holds for class names: a child tag has to be given as the NName constant,
        // and equal characters in another buffer are refused.
        QByteArray const item("Item");
        QVERIFY(combo->checkChildClassName(NName::NodeItem));
        QVERIFY(!combo->checkChildClassName(item.constData()));
        edit->destroyNode();
        combo->destroyNode();
    }

    // initializeAUI<X> replays a received value, in its text form, through
    // the node's own updateAttribute; an unreceived one not at all.
    void initializers()
    {
        Session session;
        // Made with new and not through the factory, which knows only the schema classes and could
        // not supply the recording subclass.
        Shared<UpdateLog<AuiEdit>> edit(new UpdateLog<AuiEdit>(&session.view, Shared<Node>(), 1));
        edit->initializeAUIFormat();
        edit->initializeAUIColor();
        edit->initializeAUIBold();
        // All three calls above were made on a fresh node. Even color, which has the default
        // "black", is not replayed, since defaults are not handed on.
        QVERIFY(edit->calls.isEmpty());

        edit->setAttribute(NAttr::Format, QStringLiteral("dd"));
        edit->setAttribute(NAttr::Bold, QStringLiteral("7"));
        edit->setAttribute(NAttr::MaxLength, QStringLiteral("-3"));
        // A null text still counts as received when it goes through setAttribute, so the replay
        // gives "comment=" and is not skipped.
        edit->setAttribute(NAttr::Comment, QString());
        edit->initializeAUIFormat();
        // A text attribute is passed by reference to the member, without a copy. This must be
        // checked before the next initializer runs, because that call overwrites lastValue.
        QVERIFY(edit->lastValue == &edit->getAUIFormat()); // the member itself
        edit->initializeAUIBold();
        edit->initializeAUIMaxLength();
        // Called through the base classes on purpose: a caller that holds just a Node or a
        // Decoration must reach the same attribute. width was never sent and so adds nothing to
        // the log.
        static_cast<Node*>(edit.data())->initializeAUIComment();
        static_cast<Decoration*>(edit.data())->initializeAUIWidth();
        // bold was sent as 7 and is replayed as 1: the initializer hands on the stored value in
        // its text form, not the text received.
        QCOMPARE(edit->calls,
                 QStringList({"format=dd", "bold=1", "maxLength=-3", "comment="}));
        edit->destroyNode();

        Shared<UpdateLog<AuiAction>> action(new UpdateLog<AuiAction>(&session.view, Shared<Node>(), 2));
        action->setAttribute(NAttr::Text, QStringLiteral("Save"));
        action->setAttribute(NAttr::Active, QStringLiteral("1"));
        // The same check through the ActionNode base, whose initializers must arrive at the
        // overridden updateAttribute. The image was not received and leaves no entry.
        ActionNode* view = action.data();
        view->initializeAUIText();
        view->initializeAUIActive();
        view->initializeAUIImage();
        QCOMPARE(action->calls, QStringList({"text=Save", "active=1"}));
        action->destroyNode();
    }

    // What a caller that holds any node learns from Node's accessors.
    void nodeViewOfAccessors()
    {
        Session session;
        auto make = [&](char const* tag, int id) {
            return Shared<Node>(schemaClasses().value(QLatin1String(tag)).make(&session.view, id));
        };
        Shared<Node> edit = make("Edit", 1);
        Shared<Node> buttonEdit = make("ButtonEdit", 2);
        Shared<Node> textEdit = make("TextEdit", 3);
        // The has functions tell what the type carries, not what has been received, so they can be
        // asked on fresh nodes such as these.
        QVERIFY(!edit->hasAUIAction() && !edit->hasAUIImage());
        QVERIFY(!edit->hasAUINotEditable() && !edit->hasAUIUneditable());
        QVERIFY(buttonEdit->hasAUIAction() && buttonEdit->hasAUIImage());
        QVERIFY(buttonEdit->hasAUINotEditable() && buttonEdit->hasAUIUneditable());
        QVERIFY(!textEdit->hasAUINotEditable() && textEdit->hasAUIUneditable());

        // The action name: `action` once received, else `name`.
        buttonEdit->setAttribute(NAttr::Name, QStringLiteral("field"));
        QCOMPARE(buttonEdit->getActionName(), QStringLiteral("field"));
        buttonEdit->setAttribute(NAttr::Action, QStringLiteral("zoom"));
        QCOMPARE(buttonEdit->getActionName(), QStringLiteral("zoom"));
        edit->setAttribute(NAttr::Name, QStringLiteral("plain"));
        edit->setAttribute(NAttr::Action, QStringLiteral("zoom"));
        // Edit does not carry action, so the "zoom" sent to it lies in the unknown store and must
        // not win over name. On ButtonEdit the same text did win.
        QCOMPARE(edit->getActionName(), QStringLiteral("plain"));

        // Every attribute of a type is "had" before it is received.
        Shared<Node> table = make("Table", 4);
        QVERIFY(table->hasAUIDialogType() && !table->isAUIDialogTypeUsed());
        // The plain and the AUI getter agree here, and both give the default although the
        // attribute was not received.
        QCOMPARE(table->getDialogType(), QStringLiteral("Input"));
        QCOMPARE(table->getAUIDialogType(), QStringLiteral("Input"));
        for (Shared<Node> const& node : {edit, buttonEdit, textEdit, table})
            node->destroyNode();
    }

    // An action object is one object with two views: the node view that the
    // parser and the tree use, and the action view of the action manager.
    void actionViews()
    {
        Session session;
        // Stands in the order of the attribute table, which gives each name a number one above its
        // index: image gets 1, text 2, acceleratorName 4, acceleratorName4 7, defaultView 10 and
        // contextMenu 11. The getters further down expect these numbers, so moving a name changes
        // them.
        QStringList const orders{"image", "text", "hidden", "acceleratorName", "acceleratorName2",
                                 "acceleratorName3", "acceleratorName4", "comment", "helpNum",
                                 "defaultView", "contextMenu", "tabIndexRt", "name", "tag",
                                 "active", "_Active", "_Checked"};
        Shared<Node> action = build(&session.view, 1, QStringLiteral("Action"));
        Shared<Node> local = build(&session.view, 2, QStringLiteral("LocalAction"));
        for (int i = 0; i < orders.size(); ++i) {
            char const* name = interned(orders[i]);
            action->setAttribute(name, QString::number(i + 1));
            local->setAttribute(name, QString::number(i + 1));
        }
        for (int i = 0; i < action->getAttributesCount(); ++i) {
            // The name comes from Action and must have the same address at the same index in
            // LocalAction. The flags answer "1" on both nodes, whatever nonzero number they were
            // sent.
            char const* name = action->getAttributeName(i);
            QVERIFY(local->getAttributeName(i) == name);
            QCOMPARE(local->getAttribute(name), action->getAttribute(name));
            QCOMPARE(local->containsAttribute(name), action->containsAttribute(name));
        }
        QVERIFY(action->getAuiClassName() == NName::NodeAction);
        QVERIFY(local->getAuiClassName() == NName::NodeLocalAction);

        // The same stored text through either view.
        auto* actionView = dynamic_cast<ActionNode*>(action.data());
        QVERIFY(actionView);
        QVERIFY(static_cast<Node*>(actionView) == action.data());
        // The Node part does not lie at the start of the ActionNode, so one object has two
        // addresses. A conversion between the two types must use static_cast or dynamic_cast,
        // which adjust the pointer; going through void* would give a wrong address.
        QVERIFY(static_cast<void*>(actionView) != static_cast<void*>(action.data()));
        QCOMPARE(action->getAUIText(), QStringLiteral("2"));
        QCOMPARE(actionView->getAUIText(), QStringLiteral("2"));
        QCOMPARE(actionView->getAUIAcceleratorName(), QStringLiteral("4"));
        QCOMPARE(actionView->getAUIAcceleratorName4(), QStringLiteral("7"));
        QCOMPARE(actionView->getAUIDefaultView(), QStringLiteral("10"));
        QVERIFY(actionView->isAUIDefaultViewUsed());
        QCOMPARE(actionView->getAUIContextMenu(), QStringLiteral("11"));

        // An idle action answers the hooks with the defaults, whatever it got.
        Shared<Node> idle = build(&session.view, 3, QStringLiteral("IdleAction"));
        // The first two names are not part of IdleAction and go to the unknown store. Only timeout
        // is its own.
        idle->setAttribute(NAttr::AcceleratorName, QStringLiteral("F5"));
        idle->setAttribute(NAttr::DefaultView, QStringLiteral("yes"));
        idle->setAttribute(NAttr::Timeout, QStringLiteral("2"));
        auto* idleView = dynamic_cast<ActionNode*>(idle.data());
        QVERIFY(idleView);
        // The getters of the action view do not look into the unknown store, so the F5 just sent
        // stays out of sight here. getAttribute still answers it by name, as checked below.
        QVERIFY(idleView->getAUIAcceleratorName().isNull());
        QVERIFY(idleView->getAUIDefaultView().isNull());
        QVERIFY(!idleView->isAUIDefaultViewUsed());
        QVERIFY(!idle->hasAUIText());
        QCOMPARE(idle->getAttribute(NAttr::AcceleratorName), QStringLiteral("F5"));
        // The typed getter answers a number and not a text, and needs the schema class for it.
        QCOMPARE(static_cast<AuiIdleAction*>(idle.data())->getAUITimeout(), 2);
        for (Shared<Node> const& node : {action, local, idle})
            node->destroyNode();
    }

    // The three types without behaviour class are built by their own builder.
    void ownBuilders()
    {
        Session session;
        struct Case {
            // Pointer to a static builder function, so one loop can call the three classes, which
            // are given the same arguments.
            AuiBuild::Builder build;
            char const* tag;
        };
        Case const cases[] = {{&AuiDialogEvent::buildNode, NName::NodeDialogEvent},
                              {&AuiDefaultActions::buildNode, NName::NodeDefaultActions},
                              {&AuiConfig::buildNode, NName::NodeConfig}};
        // A real parent this time, since the loop also checks that the builder enters the node in
        // the view under its id and among the children of the parent.
        Shared<Node> parent = build(&session.view, 1, QStringLiteral("UserInterface"));
        int id = 10;
        for (Case const& c : cases) {
            Shared<Node> node(c.build(&session.view, parent, id));
            QVERIFY(node->getAuiClassName() == c.tag);
            QVERIFY(session.view.getNode(id) == node);
            QVERIFY(parent->getChildren().contains(node));
            for (int i = 0; i < node->getAttributesCount(); ++i) {
                QVERIFY(!node->containsAttribute(node->getAttributeName(i)));
                // Holds because the names of these three types all have an empty text as default.
                // A type with a keyword or number default could not be added to the cases without
                // changing this line.
                QVERIFY(node->getAttribute(node->getAttributeName(i)).isEmpty());
            }
            ++id;
        }
        // Destroying the parent must take the children with it: the nodes with the ids 10 to 12
        // are not destroyed one by one, yet the view may no longer know them.
        parent->destroyNode();
        for (int i = 10; i < id; ++i)
            QVERIFY(!session.view.getNode(i));
    }
};

ZEL_TEST(TestFieldSchema);

} // namespace fieldschema

#include "tst_fieldschema.moc"
