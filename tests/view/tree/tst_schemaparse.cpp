/*
 * Writes one protocol order that holds a node of each interned tag but Unknown, parses it in a
 * Session and checks the nodes that come out. OrderText builds the text from the leaves up and
 * notes which tag went out under which id; everyType() places the tags under their parents. The
 * test first holds the noted tags against internedTags(), then looks up each noted id in the
 * session. The notes are thus the link between both halves, and the order must be complete before
 * tags() is read.
 */
#include "tests/common/testrunner.h"
#include "tests/view/fieldschematypes.h"
#include "tests/view/treefixture.h"
#include "view/tree/schema/auischema.h"

#include <QMap>
#include <QSet>
#include <QTest>

// One order that appends a node of every type of the protocol.

namespace schemaparse {

// Writes the order text of a subtree; every node gets the next id and a
// name "n<id>", and the tag of each id is noted.
class OrderText {
public:
    // Children are arguments and so already written when this body runs, which gives a child a
    // lower id than its parent: the first field is Edit 1 inside FormField 2.
    QString node(QString const& tag, QStringList const& children = {})
    {
        int const id = m_nextId++;
        m_tags.insert(id, tag);
        // One arg() call fills the markers in a single pass, and %2 is filled twice: a childless
        // Edit with id 1 becomes {Edit 1 {{name "n1"}} {}}.
        return QStringLiteral("{%1 %2 {{name \"n%2\"}} {%3}}")
            .arg(tag, QString::number(id), children.join(QString()));
    }
    QString root(QStringList const& children)
    {
        m_tags.insert(0, QStringLiteral("UserInterface"));
        return QStringLiteral("om 1 {{an 0 UserInterface 0 {{name \"n0\"}} {%1}}}\n")
            .arg(children.join(QString()));
    }
    QMap<int, QString> const& tags() const { return m_tags; }

private:
    // Starts at 1 because root() uses id 0.
    int m_nextId = 1;
    QMap<int, QString> m_tags;
};

QString everyType(OrderText& o)
{
    QStringList fields;
    // Each of these 18 widgets gets a FormField of its own, which takes ids 1 to 36. The blank
    // that ends the first literal keeps RipBMP and RipBUTTON apart when the two literals are
    // joined.
    for (QString const& widget : QString(
             "Edit ButtonEdit TextEdit DateEdit TimeEdit SpinEdit CheckBox ProgressBar Slider RipBMP "
             "RipBUTTON RipCHECK RipCOMBO RipFIELD_BMP RipLABEL RipRADIO Label Image")
             .split(QLatin1Char(' ')))
        fields << o.node("FormField", {o.node(widget)});
    fields << o.node("FormField", {o.node("ComboBox", {o.node("Item"), o.node("Item")})});
    fields << o.node("FormField", {o.node("RadioGroup", {o.node("Item")})});
    fields << o.node("FormField", {o.node("WebComponent", {o.node("PropertyDict", {
        o.node("Property"), o.node("PropertyArray", {o.node("Property"), o.node("PropertyDict")})})})});

    // node() notes a tag as soon as it is called, so a subtree built ahead like this one must also
    // be put into the order below. Left out, its ids would still be looked up in the session and
    // not be found.
    QString const table = o.node("Table", {
        o.node("TableColumn", {o.node("Edit"), o.node("ValueList", {o.node("Value"), o.node("Value")})}),
        o.node("RowInfoList", {o.node("RowInfo")}),
        o.node("TreeInfo", {o.node("TreeItem", {o.node("TreeItem")})})});
    QString const canvas = o.node("Canvas", {
        o.node("CanvasArc"), o.node("CanvasCircle"), o.node("CanvasLine"), o.node("CanvasOval"),
        o.node("CanvasPolygon"), o.node("CanvasRectangle"), o.node("CanvasText")});
    QString const form = o.node("Form", {o.node("VBox", {
        o.node("HBox", {o.node("SpacerItem"), table}),
        o.node("Grid", fields),
        o.node("Folder", {o.node("Page", {o.node("Group", {o.node("Button"), o.node("HLine")})})}),
        o.node("ScrollGrid", {o.node("Matrix", {o.node("RipLABEL"), o.node("ValueList", {o.node("Value")})})}),
        o.node("Screen", {o.node("Label")}),
        canvas,
        o.node("Grid", {o.node("ScrollArea"), o.node("RipGraphic"), o.node("Rectangle")})})});
    QString const window = o.node("Window", {
        o.node("Menu", {o.node("MenuAction"), o.node("IdleAction")}),
        o.node("Dialog", {o.node("Action"), o.node("IdleAction"),
                          o.node("DialogInfo", {o.node("FieldInfo", {o.node("DialogEvent")})})}),
        o.node("Message"), form, o.node("LocalAction")});
    return o.root({
        o.node("StartMenu", {o.node("StartMenuGroup", {o.node("StartMenuCommand"), o.node("StartMenuSeparator")})}),
        o.node("ToolBar", {o.node("ToolBarItem"), o.node("ToolBarSeparator")}),
        o.node("TopMenu", {o.node("TopMenuGroup", {o.node("TopMenuCommand"), o.node("TopMenuSeparator")})}),
        o.node("StyleList", {o.node("Style", {o.node("StyleAttribute")})}),
        o.node("ActionDefaultList", {o.node("ActionDefault")}),
        o.node("DragDropInfo"),
        o.node("DefaultActions", {o.node("Action")}),
        o.node("Config", {o.node("Action")}),
        window,
        o.node("FunctionCall", {o.node("FunctionCallParameter")})});
}

class TestSchemaParse : public QObject {
    Q_OBJECT
private slots:
    void everyTypeParses()
    {
        OrderText o;
        QString const order = everyType(o);
        QSet<QString> used;
        for (QString const& tag : o.tags())
            used.insert(tag);
        QSet<QString> all;
        for (auto it = internedTags().begin(); it != internedTags().end(); ++it)
            all.insert(it.key());
        // This entry has no node in the order, so it must go before the comparison.
        all.remove(QStringLiteral("Unknown"));
        // Compared as sets, since a tag such as FormField goes out many times. Equality works both
        // ways: an interned tag without a node in everyType() fails here, and so does a tag
        // written there that is not interned.
        QCOMPARE(used, all);

        Session s;
        QVERIFY(s.parse(order));
        for (auto it = o.tags().begin(); it != o.tags().end(); ++it) {
            QString const what = QStringLiteral("%1 %2").arg(it.value()).arg(it.key());
            Shared<Node> node = s.node(it.key());
            QVERIFY2(node, qPrintable(what));
            QVERIFY2(node->getAuiClassName() != NName::NodeUnknown, qPrintable(what));
            // A tag without an entry yields a default-made SchemaClass, hence isA is tested before
            // it is called. Such a node is only checked for not being NodeUnknown and for its
            // name.
            SchemaClass const schema = schemaClasses().value(it.value());
            if (schema.isA) {
                QVERIFY2(node->getAuiClassName() == internedTags().value(it.value()), qPrintable(what));
                QVERIFY2(schema.isA(node.data()), qPrintable(what));
            }
            // Stored as the type's own name or, where the type has none, as
            // an unknown attribute.
            QCOMPARE(node->getAttribute(NAttr::Name), QStringLiteral("n%1").arg(it.key()));
            // The order sends no attribute but the name, so a node that holds it as its own must
            // have no unknown ones, and a node that does not must have some.
            QVERIFY2(node->hasAttribute(NAttr::Name) == (node->getUnknownAttributesCount() == 0),
                     qPrintable(what));
        }
    }
};

ZEL_TEST(TestSchemaParse);

} // namespace schemaparse

#include "tst_schemaparse.moc"
