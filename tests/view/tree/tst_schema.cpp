/*
 * Checks the schema-driven attribute system of the view tree: which attributes and children a node
 * type admits, how sent text is stored and read back, and how stored values reach a widget holder.
 * Nodes are made from a tag through the factory, given text under interned names, then queried
 * through both the generic and the typed accessors. Tags, attribute names and class names are
 * compared by address, so a test must obtain the interned pointer before it asks a node about a
 * name. The tests share no nodes: a test body makes its own connection and view, and one of them
 * first empties a shared journal.
 */
#include "tests/common/testrunner.h"
#include "tests/support/recordingholder.h"
#include "tests/view/treefixture.h"
#include "view/tree/nodeunknown.h"
#include "view/tree/schema/auischema.h"

#include <QHash>
#include <QTest>

namespace schema {

// The QStringRef points into tag instead of copying it, so tag has to live until the factory
// returns. A temporary passed by the caller does, since it lasts to the end of the calling
// expression. The raw pointer from the factory goes straight into a Shared handle.
Shared<Node> build(View* view, Shared<Node> const& parent, int id, QString const& tag)
{
    return Shared<Node>(AuiBuild::AUI_buildNode(view, parent, id, QStringRef(&tag)));
}

// Expands the tag table into strings by defining NTAG around the include, so a tag added to
// tags.def joins the frame test without an edit here. The comma after the last entry is legal in a
// braced list.
QStringList allTags()
{
    return {
#define NTAG(Tag) QStringLiteral(#Tag),
#include "view/tree/schema/tags.def"
#undef NTAG
    };
}

// Qt Test runs the private slots as test functions, except that a slot ending in _data fills the
// rows for the function of the same name. Because Q_OBJECT stands in a source file, the generated
// .moc has to be included after the class, and outside the namespace, as moc qualifies the class
// name itself.
class TestSchema : public QObject {
    Q_OBJECT
private slots:
    // The frame of every type the factory builds with a schema: table,
    // bounds, kinds, received flags, unknown names.
    void frameOfEveryType()
    {
        // The connection is declared before the view, so it is destroyed after it and the pointer
        // held by the view stays valid through the view's destructor. The other tests keep the
        // same order.
        FakeConnection connection;
        View view(&connection);
        QHash<QByteArray, char> kindOfName; // one kind per name in all types
        int schemaTypes = 0;
        for (QString const& tag : allTags()) {
            // An empty handle as parent builds the node standalone, so what is read below comes
            // from the node itself and not from a place in a tree.
            Shared<Node> node = build(&view, Shared<Node>(), 1000 + schemaTypes, tag);
            QVERIFY2(node, qPrintable(tag));
            // Class names are interned, so this compares addresses. Tags the factory answers with
            // an unknown node have no table to check and are not counted.
            if (node->getAuiClassName() == NName::NodeUnknown)
                continue;
            ++schemaTypes;
            int const count = node->getAttributesCount();
            char const* const* names = node->getAttributeNames();
            QVERIFY2(names && count > 0, qPrintable(tag));
            // Probes both edges of the table: with a count of 4, the indexes -1 and 4 must give
            // null, while index 3 must give the same pointer as the names array.
            QVERIFY(!node->getAttributeName(-1));
            QVERIFY(!node->getAttributeName(count));
            QVERIFY(node->getAttributeName(count - 1) == names[count - 1]);
            QVERIFY(!node->checkChildClassName(NName::NodeUnknown));

            for (int i = 0; i < count; ++i) {
                char const* name = names[i];
                QString const what = tag + QLatin1Char('.') + QLatin1String(name);
                QVERIFY2(node->hasAttribute(name), qPrintable(what));
                // The initial value and the received flag have to be read before the first write
                // below, which changes both.
                QString const initial = node->getAttribute(name);
                bool const presetByClass = node->containsAttribute(name);

                // Finds the storage kind by probing. Text comes back as "abc" and stays 's'; a
                // number or flag cannot hold it and must read "0". The following "2" separates
                // those two: a number returns "2" and becomes 'i', a flag returns "1" and becomes
                // 'b'.
                node->setAttributeIntern(name, QStringLiteral("abc"));
                // A value that cannot be converted still counts as received: "abc" sent to a
                // number sets the received mark although "0" is stored.
                QVERIFY2(node->containsAttribute(name), qPrintable(what));
                char kind = 's';
                if (node->getAttribute(name) != QLatin1String("abc")) {
                    QCOMPARE(node->getAttribute(name), QStringLiteral("0"));
                    // 2 lies inside the bounds a Table holds its paging
                    // values to; a flag reads it as set.
                    node->setAttributeIntern(name, QStringLiteral("2"));
                    kind = node->getAttribute(name) == QLatin1String("2") ? 'i' : 'b';
                    if (kind == 'b')
                        QCOMPARE(node->getAttribute(name), QStringLiteral("1"));
                    // A progress bar reads its range as 0 to 100 before the
                    // runtime sends one, without counting it as received.
                    if (!presetByClass && what != QLatin1String("ProgressBar.valueMax"))
                        QVERIFY2(initial == QLatin1String("0"), qPrintable(what));
                }
                // QHash inserts a zero char for a name it has not met, and the reference lets the
                // kind be stored in place. The key is a copy compared by content, so the same name
                // in two types shares one entry.
                char& known = kindOfName[QByteArray(name)];
                if (!known)
                    known = kind;
                // Fails when two types store one name differently, for example as text in one and
                // as a number in the other. Code that handles an attribute by name alone can then
                // rely on a single kind.
                QVERIFY2(known == kind, qPrintable(what + QStringLiteral(" has two kinds")));
            }
            // A name of no type's table lands in the unknown store.
            node->setAttributeIntern(NAttr::Ordinal, QStringLiteral("9"));
            // The name is interned but belongs to no schema table, so hasAttribute says no while
            // containsAttribute says yes: the first asks about the type, the second about what
            // this node has received. The guard leaves out a type that does have the name.
            if (!node->hasAttribute(NAttr::Ordinal)) {
                QCOMPARE(node->getUnknownAttribute(NAttr::Ordinal), QStringLiteral("9"));
                QVERIFY(node->containsAttribute(NAttr::Ordinal));
            }
            // Node's own accessors answer for the schema.
            QCOMPARE(node->hasAUIText(), node->hasAttribute(NAttr::Text));
            // A spacer answers "hidden" without having it: it never hides.
            if (tag != QLatin1String("SpacerItem"))
                QCOMPARE(node->hasAUIHidden(), node->hasAttribute(NAttr::Hidden));
            // A menu choice shows the comment of the ring panel's focused
            // choice and a table its current column's, so whether they
            // have one depends on their menu or columns.
            if (tag != QLatin1String("MenuAction") && tag != QLatin1String("Table"))
                QCOMPARE(node->hasAUIComment(), node->hasAttribute(NAttr::Comment));
            // Dropping the handle would not release the node, because the node itself and the id
            // map hold references too, as counted in functionCallBecomesPending.
            node->destroyNode();
        }
        // Keeps the loop from passing by skipping: if the factory answered tags with unknown
        // nodes, the checks above would not run. The bound equals the number of rows in
        // attributeCounts_data, and further schema types may exceed it.
        QVERIFY(schemaTypes >= 41);
    }

    // Pins the size and the last name of a type's attribute table. An entry added or lost changes
    // the count, and a new entry at the end changes the name too. Two entries swapped in the
    // middle go unnoticed here, though replay order depends on them. A deliberate change to a
    // table needs its row updated.
    void attributeCounts_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("last");
        QTest::newRow("UserInterface") << "UserInterface" << 30 << "charLengthSemantics";
        QTest::newRow("StartMenu") << "StartMenu" << 4 << "tag";
        QTest::newRow("StartMenuGroup") << "StartMenuGroup" << 7 << "disabled";
        QTest::newRow("StartMenuCommand") << "StartMenuCommand" << 8 << "disabled";
        QTest::newRow("StartMenuSeparator") << "StartMenuSeparator" << 2 << "tag";
        QTest::newRow("ToolBar") << "ToolBar" << 5 << "buttonTextHidden";
        QTest::newRow("ToolBarItem") << "ToolBarItem" << 8 << "tag";
        QTest::newRow("ToolBarSeparator") << "ToolBarSeparator" << 4 << "tag";
        QTest::newRow("TopMenu") << "TopMenu" << 4 << "tag";
        QTest::newRow("TopMenuGroup") << "TopMenuGroup" << 8 << "_Text";
        QTest::newRow("TopMenuCommand") << "TopMenuCommand" << 10 << "_Text";
        QTest::newRow("TopMenuSeparator") << "TopMenuSeparator" << 4 << "tag";
        QTest::newRow("StyleList") << "StyleList" << 3 << "tag";
        QTest::newRow("Style") << "Style" << 2 << "tag";
        QTest::newRow("StyleAttribute") << "StyleAttribute" << 3 << "tag";
        QTest::newRow("ActionDefaultList") << "ActionDefaultList" << 3 << "tag";
        QTest::newRow("ActionDefault") << "ActionDefault" << 11 << "tag";
        QTest::newRow("Message") << "Message" << 19 << "isPassword";
        QTest::newRow("FunctionCall") << "FunctionCall" << 6 << "isSystem";
        QTest::newRow("FunctionCallParameter") << "FunctionCallParameter" << 5 << "tag";
        QTest::newRow("Window") << "Window" << 26 << "border";
        QTest::newRow("Form") << "Form" << 23 << "isPassword";
        QTest::newRow("HBox") << "HBox" << 15 << "splitter";
        QTest::newRow("VBox") << "VBox" << 15 << "splitter";
        QTest::newRow("Grid") << "Grid" << 14 << "tag";
        QTest::newRow("Group") << "Group" << 15 << "gridChildrenInParent";
        QTest::newRow("Folder") << "Folder" << 14 << "tag";
        QTest::newRow("Page") << "Page" << 9 << "tag";
        QTest::newRow("ScrollGrid") << "ScrollGrid" << 22 << "active";
        QTest::newRow("Label") << "Label" << 28 << "isPassword";
        QTest::newRow("Image") << "Image" << 32 << "isPassword";
        QTest::newRow("Button") << "Button" << 25 << "_Active";
        QTest::newRow("HLine") << "HLine" << 14 << "tag";
        QTest::newRow("Canvas") << "Canvas" << 14 << "tag";
        QTest::newRow("CanvasArc") << "CanvasArc" << 11 << "tag";
        QTest::newRow("CanvasCircle") << "CanvasCircle" << 9 << "tag";
        QTest::newRow("CanvasLine") << "CanvasLine" << 12 << "tag";
        QTest::newRow("CanvasOval") << "CanvasOval" << 10 << "tag";
        QTest::newRow("CanvasPolygon") << "CanvasPolygon" << 9 << "tag";
        QTest::newRow("CanvasRectangle") << "CanvasRectangle" << 10 << "tag";
        QTest::newRow("CanvasText") << "CanvasText" << 10 << "tag";
    }
    void attributeCounts()
    {
        QFETCH(QString, tag);
        QFETCH(int, count);
        QFETCH(QString, last);
        FakeConnection connection;
        View view(&connection);
        Shared<Node> node = build(&view, Shared<Node>(), 1, tag);
        // Checked first, so a tag that fell through to an unknown node fails here with a clear
        // message instead of on its counts. It also pins the class name's text, which the address
        // comparisons elsewhere do not.
        QCOMPARE(QString::fromLatin1(node->getAuiClassName()), tag);
        QCOMPARE(node->getAttributesCount(), count);
        QCOMPARE(QString::fromLatin1(node->getAttributeName(count - 1)), last);
    }

    // Defaults and storage named by the schema tables; a null `sent` checks
    // the state of a fresh node.
    void valuesByType_data()
    {
        // The received column is separate from the expected value because a default can be read
        // without having been received: runtimeStatus reads "interactive" on a fresh node, yet
        // containsAttribute is false. A few types store a value themselves, and then it counts as
        // received.
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("received");
        QTest::newRow("ui runtimeStatus") << "UserInterface" << "runtimeStatus" << QString() << "interactive" << false;
        QTest::newRow("ui uiMode") << "UserInterface" << "uiMode" << QString() << "default" << false;
        QTest::newRow("ui fieldOrder 1") << "UserInterface" << "fieldOrder" << "1" << "1" << true;
        // Text that is no number is not taken as a set flag: "yes" reads back as "0", and the
        // attribute still counts as received.
        QTest::newRow("ui fieldOrder yes") << "UserInterface" << "inputWrap" << "yes" << "0" << true;
        QTest::newRow("ui procId") << "UserInterface" << "procId" << "12" << "12" << true;
        QTest::newRow("actiondefault view") << "ActionDefault" << "defaultView" << QString() << "auto" << false;
        QTest::newRow("actiondefault menu") << "ActionDefault" << "contextMenu" << QString() << "yes" << false;
        // The 7 survives, so this is a number and not a flag, which would read back as "1".
        QTest::newRow("isNull is an int") << "FunctionCallParameter" << "isNull" << "7" << "7" << true;
        QTest::newRow("isSystem 0") << "FunctionCall" << "isSystem" << "0" << "0" << true;
        QTest::newRow("message color") << "Message" << "color" << QString() << "black" << false;
        QTest::newRow("window color") << "Window" << "color" << QString() << "black" << false;
        QTest::newRow("window border") << "Window" << "border" << QString() << "0" << false;
        QTest::newRow("form spacing") << "Form" << "spacing" << QString() << "compact" << false;
        // Hidden keeps the value 2 instead of folding it to 1, so code reading it must expect more
        // than two states.
        QTest::newRow("form hidden 2") << "Form" << "hidden" << "2" << "2" << true;
        QTest::newRow("hbox fontPitch") << "HBox" << "fontPitch" << QString() << "default" << false;
        QTest::newRow("hbox splitter") << "HBox" << "splitter" << "1" << "1" << true;
        QTest::newRow("scrollgrid active") << "ScrollGrid" << "active" << "1" << "1" << true;
        QTest::newRow("page actionActive") << "Page" << "actionActive" << "3" << "3" << true;
        QTest::newRow("label justify") << "Label" << "justify" << QString() << "left" << false;
        // A Label stores its size policy itself (it is "initial" unless sent).
        QTest::newRow("label sizePolicy") << "Label" << "sizePolicy" << QString() << "initial" << true;
        // An Image stores its stretch itself (it is "none" unless sent).
        QTest::newRow("image stretch") << "Image" << "stretch" << QString() << "none" << true;
        QTest::newRow("image pixelWidth") << "Image" << "pixelWidth" << "abc" << "0" << true;
        QTest::newRow("polygon xyList") << "CanvasPolygon" << "xyList" << "1 2 3" << "1 2 3" << true;
        // The width of a canvas line is kept as text, unit included; a numeric attribute would
        // have turned "2px" into "0".
        QTest::newRow("line width") << "CanvasLine" << "width" << "2px" << "2px" << true;
        QTest::newRow("line diameter") << "CanvasLine" << "diameter" << "-4" << "-4" << true;
        // Conversion takes the whole text or nothing: the leading 12 is not used, and the result
        // is 0.
        QTest::newRow("int of 12abc") << "Window" << "posX" << "12abc" << "0" << true;
        QTest::newRow("string empty") << "Window" << "text" << "" << "" << true;
    }
    void valuesByType()
    {
        QFETCH(QString, tag);
        QFETCH(QString, name);
        QFETCH(QString, sent);
        QFETCH(QString, expected);
        QFETCH(bool, received);
        FakeConnection connection;
        View view(&connection);
        Shared<Node> node = build(&view, Shared<Node>(), 1, tag);
        // Attributes are looked up by interned pointer, so the row's text must be translated
        // first. A null result means the text is no known name, and the check stops the row before
        // that pointer reaches the node.
        char const* interned = NAttr::fromQStringRef(QStringRef(&name));
        QVERIFY(interned && node->hasAttribute(interned));
        // Tests for null and not for empty, because empty text is a value that can be sent. A null
        // skips the write and leaves the node fresh.
        if (!sent.isNull())
            node->setAttribute(interned, sent);
        QCOMPARE(node->getAttribute(interned), expected);
        QCOMPARE(node->containsAttribute(interned), received);
    }

    // Guards two things: an unsent text attribute reads as null with its used flag off, and
    // attributes with nearly the same name have storage of their own.
    void nullAndSeparateMembers()
    {
        FakeConnection connection;
        View view(&connection);
        Shared<Node> window = build(&view, Shared<Node>(), 1, QStringLiteral("Window"));
        QVERIFY(window->getAUIText().isNull());
        QVERIFY(!window->isAUITextUsed());

        Shared<AuiTopMenuCommand> command(build(&view, Shared<Node>(), 2, QStringLiteral("TopMenuCommand")));
        // Writing _Text must leave Text null. Were both kept in one member, the second check below
        // would see "inner".
        command->setAttribute(NAttr::_Text, QStringLiteral("inner"));
        QCOMPARE(command->getAUI_Text(), QStringLiteral("inner"));
        QVERIFY(command->getAUIText().isNull());

        Shared<AuiButton> button(build(&view, Shared<Node>(), 3, QStringLiteral("Button")));
        // The flag is set through _Active, while the action-active number stays 0 and unused. Both
        // halves are checked because a shared received mark would show up in the used flag even if
        // the values were separate.
        button->setAttribute(NAttr::_Active, QStringLiteral("1"));
        QVERIFY(button->getAUI_Active());
        QCOMPARE(button->getAttribute(NAttr::_Active), QStringLiteral("1"));
        QCOMPARE(button->getAUIActionActive(), 0);
        QVERIFY(!button->isAUIActionActiveUsed());

        Shared<AuiCanvasText> text(build(&view, Shared<Node>(), 4, QStringLiteral("CanvasText")));
        QVERIFY(text->getAUIAnchor().isNull());
        QVERIFY(!text->isAUIAnchorUsed());
    }

    void attributeOfAnotherType_data()
    {
        // The same name can belong to one type and not to a close relative: splitter is in the
        // table of VBox but not in those of Grid and Group.
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("inSchema");
        QTest::newRow("splitter on Grid") << "Grid" << "splitter" << false;
        QTest::newRow("splitter on Group") << "Group" << "splitter" << false;
        QTest::newRow("splitter on VBox") << "VBox" << "splitter" << true;
        QTest::newRow("comment on StartMenuGroup") << "StartMenuGroup" << "comment" << false;
        QTest::newRow("comment on StartMenuCommand") << "StartMenuCommand" << "comment" << true;
        QTest::newRow("value on Style") << "Style" << "value" << false;
        QTest::newRow("value on StyleAttribute") << "StyleAttribute" << "value" << true;
        QTest::newRow("image on Label") << "Label" << "image" << false;
    }
    void attributeOfAnotherType()
    {
        QFETCH(QString, tag);
        QFETCH(QString, name);
        QFETCH(bool, inSchema);
        FakeConnection connection;
        View view(&connection);
        Shared<Node> node = build(&view, Shared<Node>(), 1, tag);
        char const* interned = NAttr::fromQStringRef(QStringRef(&name));
        // A name outside the type's table is not dropped. It goes to the unknown store, which then
        // holds one entry, and containsAttribute is true either way; hasAttribute is what tells
        // the two cases apart.
        node->setAttribute(interned, QStringLiteral("1"));
        QCOMPARE(node->hasAttribute(interned), inSchema);
        QCOMPARE(node->getUnknownAttributesCount(), inSchema ? 0 : 1);
        QVERIFY(node->containsAttribute(interned));
    }

    void acceptedChildren_data()
    {
        // A tag in neither column is not checked, so a new child type needs adding to a row to be
        // covered.
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QStringList>("accepted");
        QTest::addColumn<QStringList>("refused");
        QTest::newRow("UserInterface") << "UserInterface"
            << QStringList{"ToolBar", "StartMenu", "TopMenu", "StyleList", "ActionDefaultList",
                           "Message", "FunctionCall", "DragDropInfo", "Window"}
            << QStringList{"Form", "UserInterface", "Menu"};
        QTest::newRow("Window") << "Window" << QStringList{"Menu", "Form", "Dialog", "Message"}
                                << QStringList{"Window", "Grid"};
        QTest::newRow("Form") << "Form"
            << QStringList{"TopMenu", "ActionDefaultList", "ToolBar", "Screen", "HBox", "VBox", "Grid",
                           "ScrollGrid", "Folder", "Group"}
            << QStringList{"Label", "Page"};
        // SpacerItem is a legal child of HBox but is refused by VBox and Page, so the containers
        // cannot share one child list.
        QTest::newRow("HBox") << "HBox" << QStringList{"SpacerItem", "Table", "Image", "Matrix"}
                              << QStringList{"Page", "Screen"};
        QTest::newRow("VBox") << "VBox" << QStringList{"Button", "Canvas", "ScrollArea"}
                              << QStringList{"SpacerItem"};
        QTest::newRow("Page") << "Page" << QStringList{"Grid", "FormField"} << QStringList{"SpacerItem", "Page"};
        QTest::newRow("Folder") << "Folder" << QStringList{"Page"} << QStringList{"Grid", "Folder"};
        QTest::newRow("Canvas") << "Canvas"
            << QStringList{"CanvasArc", "CanvasCircle", "CanvasLine", "CanvasOval", "CanvasPolygon",
                           "CanvasRectangle", "CanvasText"}
            << QStringList{"Canvas", "Label"};
        QTest::newRow("CanvasText") << "CanvasText" << QStringList{} << QStringList{"CanvasText", "Canvas"};
        // Menu groups nest: StartMenuGroup and TopMenuGroup accept their own type, unlike Window,
        // Folder, Page and Canvas in the other rows.
        QTest::newRow("StartMenuGroup") << "StartMenuGroup"
            << QStringList{"StartMenuSeparator", "StartMenuCommand", "StartMenuGroup"} << QStringList{"StartMenu"};
        QTest::newRow("TopMenuGroup") << "TopMenuGroup"
            << QStringList{"TopMenuGroup", "TopMenuCommand", "TopMenuSeparator"} << QStringList{"TopMenu"};
        QTest::newRow("ToolBar") << "ToolBar" << QStringList{"ToolBarItem", "ToolBarSeparator"}
                                 << QStringList{"ToolBar"};
        QTest::newRow("StyleList") << "StyleList" << QStringList{"Style"} << QStringList{"StyleAttribute"};
        QTest::newRow("Style") << "Style" << QStringList{"StyleAttribute"} << QStringList{"Style"};
        QTest::newRow("FunctionCall") << "FunctionCall" << QStringList{"FunctionCallParameter"}
                                      << QStringList{"FunctionCall"};
        QTest::newRow("Label") << "Label" << QStringList{} << QStringList{"Label", "Item"};
    }
    void acceptedChildren()
    {
        QFETCH(QString, parent);
        QFETCH(QStringList, accepted);
        QFETCH(QStringList, refused);
        FakeConnection connection;
        View view(&connection);
        Shared<Node> node = build(&view, Shared<Node>(), 1, parent);
        // The interned tag of each child, as the factory's nodes carry it.
        auto interned = [&](QString const& tag) -> char const* {
            // Built on the first call and kept for later rows. Token pasting maps the text
            // "Window" to the pointer NName::NodeWindow, and a tag absent from the table yields
            // null.
            static QHash<QString, char const*> tags{
#define NTAG(Tag) {QStringLiteral(#Tag), NName::Node##Tag},
#include "view/tree/schema/tags.def"
#undef NTAG
            };
            return tags.value(tag);
        };
        for (QString const& tag : accepted)
            QVERIFY2(node->checkChildClassName(interned(tag)), qPrintable(tag));
        for (QString const& tag : refused)
            QVERIFY2(!node->checkChildClassName(interned(tag)), qPrintable(tag));
        // The same text at another address is not the tag.
        if (!accepted.isEmpty()) {
            // first() needs a non-empty list, so rows that accept nothing skip this check.
            // toLatin1 allocates a new buffer, which gives equal characters at a different
            // address; a comparison by text would wrongly accept it.
            QByteArray const copy = accepted.first().toLatin1();
            QVERIFY(!node->checkChildClassName(copy.constData()));
        }
    }

    void factoryByTag()
    {
        FakeConnection connection;
        View view(&connection);
        Shared<Node> window = build(&view, Shared<Node>(), 1, QStringLiteral("Window"));
        QVERIFY(window->getAuiClassName() == NName::NodeWindow);
        QVERIFY(dynamic_cast<AuiWindow*>(window.data()));

        // Tags are case-sensitive. An unmatched tag still yields a node, of the unknown type, and
        // that node keeps the tag's text.
        Shared<Node> lower = build(&view, Shared<Node>(), 2, QStringLiteral("window"));
        QVERIFY(lower->getAuiClassName() == NName::NodeUnknown);
        // The static_cast is valid because the check above ends the test unless the node is of the
        // unknown type.
        QCOMPARE(static_cast<NodeUnknown*>(lower.data())->getTagText(), QStringLiteral("window"));

        // Two tags can lead to one type: PageControl is built as a Folder and reports the Folder
        // class name, not its own.
        Shared<Node> folder = build(&view, Shared<Node>(), 3, QStringLiteral("PageControl"));
        QVERIFY(folder->getAuiClassName() == NName::NodeFolder);

        // Checks the C++ type alone: a Screen must be usable as an AuiGrid, whatever class name it
        // reports.
        Shared<Node> screen = build(&view, Shared<Node>(), 4, QStringLiteral("Screen"));
        QVERIFY(dynamic_cast<AuiGrid*>(screen.data()));

        Shared<Node> future = build(&view, Shared<Node>(), 5, QStringLiteral("Hologram"));
        QVERIFY(future->getAuiClassName() == NName::NodeUnknown);

        // The tag may be a reference into a larger received text.
        QString const order = QStringLiteral("{an 0 StyleList 6");
        // Position 6, length 9 selects exactly "StyleList" out of the larger text. A factory that
        // read on past the reference's length would see "StyleList 6" and find no such tag.
        Shared<Node> list(AuiBuild::AUI_buildNode(&view, Shared<Node>(), 6, order.midRef(6, 9)));
        QVERIFY(list->getAuiClassName() == NName::NodeStyleList);
    }

    // Building a FunctionCall node is enough to make it the connection's pending call; nothing is
    // sent here. A newer call replaces the older one, and destroying the pending node clears it.
    void functionCallBecomesPending()
    {
        FakeConnection connection;
        View view(&connection);
        Shared<Node> first = build(&view, Shared<Node>(), 1, QStringLiteral("FunctionCall"));
        QVERIFY(connection.getFunctionCallNode() == first);
        Shared<Node> second = build(&view, Shared<Node>(), 2, QStringLiteral("FunctionCall"));
        QVERIFY(connection.getFunctionCallNode() == second);
        // A count of 4 would mean the connection still held the replaced call and kept it alive.
        int const count = first->refCount();
        QCOMPARE(count, 3); // own, id map, our handle: the connection let go
        second->destroyNode();
        QVERIFY(!connection.getFunctionCallNode());
    }

    void decorationReplay()
    {
        // Replay hands the holder the attributes a node has received, in table order, with stored
        // values and not the sent text. Attributes that merely have a default are left out.
        FakeConnection connection;
        View view(&connection);
        Shared<RecordingHolder> holder(new RecordingHolder(&view));

        Shared<AuiLabel> label(build(&view, Shared<Node>(), 1, QStringLiteral("Label")));
        label->updateFWidget(holder);
        // Only what the standalone Label stored itself.
        QCOMPARE(holder->texts, QStringList({"sizePolicy=initial", "hidden=0"}));
        // Emptied so that the next comparison sees one replay. That replay repeats sizePolicy and
        // hidden, which shows that it covers the full received state and not just the changes
        // since the last one.
        holder->texts.clear();

        // Bold is a flag, so the sent "2" is replayed as "bold=1". It is sent before the text but
        // comes after it in the replay, following the table.
        label->setAttribute(NAttr::Bold, QStringLiteral("2"));
        label->setAttribute(NAttr::Text, QStringLiteral("Name"));
        label->setAttribute(NAttr::Hidden, QStringLiteral("0"));
        label->setAttribute(NAttr::Image, QStringLiteral("x.png")); // not Label's
        label->updateFWidget(holder);
        QCOMPARE(holder->texts, QStringList({"sizePolicy=initial", "hidden=0", "text=Name", "bold=1"}));

        // Table order, not arrival order; each holder gets the same calls.
        Shared<AuiImage> image(build(&view, Shared<Node>(), 2, QStringLiteral("Image")));
        // Sent as image, stretch, pixelWidth but expected as stretch, image, pixelWidth. The
        // unusable "abc" arrives as "pixelWidth=0", since replay reads the stored number.
        image->setAttribute(NAttr::Image, QStringLiteral("a.png"));
        image->setAttribute(NAttr::Stretch, QStringLiteral("both"));
        image->setAttribute(NAttr::PixelWidth, QStringLiteral("abc"));
        // Two holders take the replay from one node in turn. The second must get the same list, so
        // replaying must not use up or alter the node's received marks.
        Shared<RecordingHolder> cell1(new RecordingHolder(&view));
        Shared<RecordingHolder> cell2(new RecordingHolder(&view));
        image->updateFWidget(cell1);
        image->updateFWidget(cell2);
        QCOMPARE(cell1->texts, QStringList({"stretch=both", "image=a.png", "pixelWidth=0"}));
        QCOMPARE(cell2->texts, cell1->texts);
        holder->destroyNode();
        cell1->destroyNode();
        cell2->destroyNode();
    }

    void initializerReplaysReceivedValue()
    {
        FakeConnection connection;
        View view(&connection);
        // The journal is reached through a function and outlives the test, so entries left from
        // before would break the isEmpty check.
        journal().clear();
        // Built directly and not through the factory, since the test needs the recording subclass
        // of AuiWindow. That also makes the static_cast below valid.
        Shared<Node> node(new Recorder<AuiWindow>(&view, Shared<Node>(), 1));
        auto* window = static_cast<Recorder<AuiWindow>*>(node.data());
        // With no value received, the initializer must do nothing, so the journal stays empty.
        window->initializeAUIPosX();
        QVERIFY(journal().isEmpty());
        // Zero is also what an unsent posX reads as. The entry expected below therefore proves
        // that the initializer goes by the received mark and not by a difference in value.
        node->setAttribute(NAttr::PosX, QStringLiteral("0"));
        window->initializeAUIPosX();
        window->initializeAUIBorder();
        // Exactly one entry is expected: posX is replayed once, and border, which was not sent,
        // adds nothing.
        QCOMPARE(journal(), QStringList(QStringLiteral("update posX=0 old=0 1")));
    }
};

ZEL_TEST(TestSchema);

} // namespace schema

#include "tst_schema.moc"
