/*
 * Checks how a form field node, its decoration and its adapter work together from creation to
 * removal: state, names, sizes, colours, focus requests, items and the text shown. The tests build
 * a small tree under a window through Fields, set attributes as a runtime would, and call the
 * creation or update steps by hand in the order they examine. Results are read from the nodes and
 * Qt widgets, or from the batch the session's connection recorded. Nodes are looked up by id, and
 * a field's decoration has the id of its field plus one.
 */
#include "controller/session/controllerui.h"
#include "controller/session/pendinginput.h"
#include "tests/common/testrunner.h"
#include "tests/controller/session/sessionfixture.h"
#include "view/fields/fwidget.h"
#include "view/fields/nformfield.h"
#include "view/fields/nlabel.h"
#include "view/forms/nhline.h"
#include "view/tree/parser.h"
#include "view/tree/schema/auifields.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace formfield {

// An adapter that records the item calls of its field.
class ItemAdapter : public FWidget {
public:
    ItemAdapter(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration)
        : FWidget(view, holder, decoration, nullptr, QString())
    {
        setWidget(new QWidget); // the field node deletes it
    }
    void addItem(Shared<Node> const& item) override { calls << QStringLiteral("add %1").arg(item->getId()); }
    void removeItem(Shared<Node> const& item) override { calls << QStringLiteral("remove %1").arg(item->getId()); }
    void updateItem(Shared<Node> const& item, char const* name, QString const& value) override
    {
        // The id is filled in first, then name and value in one pass, so a percent marker inside a
        // value is not substituted again.
        calls << QStringLiteral("update %1 %2=%3").arg(item->getId()).arg(QLatin1String(name), value);
    }
    // Static because the decoration creates the adapter and the test never holds it. The list
    // outlives each adapter, so a test must clear it before it counts calls.
    static QStringList calls;
};
QStringList ItemAdapter::calls;

// Stands in for the ComboBox decoration so that the field gets an ItemAdapter when it is rendered.
// It is reached through the builder that items() installs, not constructed by a test directly.
class ItemDecoration : public AuiComboBox {
public:
    ItemDecoration(View* view, Shared<Node> const& parent, int id) : AuiComboBox(view, parent, id)
    {
        parent->registerChild(Shared<Node>(this));
    }
    FWidget* renderOneElement(Shared<FormElement> const& holder, QWidget*) override
    {
        return new ItemAdapter(getView(), holder, Shared<Decoration>(this));
    }
};

// Form fields in a window named "w", rendered as the View renders them.
struct Fields : SessionFixture {
    // Initialised after the SessionFixture base is complete, so root exists by then. Id 1 is taken
    // by this window in every test that uses the fixture.
    Shared<Node> window = add(root, 1, "Window");

    Fields() { window->setAttribute(NAttr::Name, QStringLiteral("w")); }
    // A field with its decoration; `attributes` are "name=value" pairs of the
    // field's creation order.
    Shared<NFormField> field(int id, char const* decoration, QStringList const& attributes = {})
    {
        // The order matters: the field gets its attributes before the decoration is added and
        // initialised, so the decoration's init() already sees them. Attributes that must be on
        // the decoration before init() cannot be set through this helper; gridSize() builds its
        // nodes itself for that reason.
        Shared<Node> const node = add(window, id, "FormField");
        for (QString const& pair : attributes) {
            // Splits at the first equals sign, so a value may contain more of them. A pair without
            // any would use the whole string as both name and value.
            int const eq = pair.indexOf(QLatin1Char('='));
            QString const name = pair.left(eq);
            node->setAttribute(NAttr::fromQStringRef(QStringRef(&name)), pair.mid(eq + 1));
        }
        Shared<Node> const child = add(node, id + 1, decoration);
        child->init();
        return Shared<NFormField>(node);
    }
    // Runs the graphical pass for this one node, not for the whole View. Steps that come after it,
    // such as afterChildrenCreation(), are left to the test.
    static void render(Shared<Node> const& node) { node->updateGraphicalView(); }
    // Needs a rendered field, because the adapter is used without a null check.
    QLineEdit* edit(Shared<NFormField> const& field) const { return field->getFWidget()->getEditor(); }
    QString batch()
    {
        // Flushes the queue, then takes the oldest recorded batch out of the list, so a later call
        // does not see it again. An empty result means that nothing was sent.
        view.getControllerUI()->flush();
        return connection.m_batches.isEmpty() ? QString() : connection.m_batches.takeFirst();
    }
};

class TestFormField : public QObject {
    Q_OBJECT
private slots:
    // A field is inactive until the runtime activates it; it is selected only
    // when active in a display array.
    void activeAndDialogType_data()
    {
        // Qt Test runs the slot of the same name once per row, and QFETCH reads the columns by
        // these names.
        QTest::addColumn<QStringList>("attributes");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("selected");
        QTest::newRow("created without active") << QStringList{"dialogType=Input"} << true << false;
        QTest::newRow("active input") << QStringList{"active=1", "dialogType=Input"} << false << false;
        QTest::newRow("active display array") << QStringList{"active=1", "dialogType=DisplayArray"} << true << true;
        QTest::newRow("inactive display array") << QStringList{"active=0", "dialogType=DisplayArray"} << true << false;
    }
    void activeAndDialogType()
    {
        QFETCH(QStringList, attributes);
        QFETCH(bool, readOnly);
        QFETCH(bool, selected);
        Fields f;
        Shared<NFormField> const field = f.field(10, "Edit", attributes);
        f.render(field);
        QVERIFY(field->getFWidget());
        QCOMPARE(field->getMainWidget(), field->getFWidget()->getWidget());
        QCOMPARE(f.edit(field)->isReadOnly(), readOnly);
        QCOMPARE(field->getFWidget()->isSelected(), selected);
    }

    void displayArrayBackToInput()
    {
        Fields f;
        Shared<NFormField> const field = f.field(10, "Edit", {"active=1", "dialogType=DisplayArray"});
        f.render(field);
        // The change arrives as it does inside a runtime update: the View is marked as updating
        // around the attribute, and the end of the update is then announced to the field. The
        // read-only and selected state are examined only after that last call.
        f.view.setUpdating(true);
        field->setAttribute(NAttr::DialogType, QStringLiteral("Input"));
        f.view.setUpdating(false);
        field->afterUpdateDone();
        QVERIFY(!f.edit(field)->isReadOnly());
        QVERIFY(!field->getFWidget()->isSelected());
    }

    // A focus request on a field that is not current: the current field's
    // value first, then this field's cursor pair, sent even when unchanged;
    // -1 asks for the whole text.
    void focusRequest_data()
    {
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("pair");
        // The text is "abc", so -1 becomes the pair 0 and 3, which spans all three characters. A
        // cursor of 2 gives 2 and 2, a caret without a selection.
        QTest::newRow("whole text") << -1 << "{cursor \"0\"}{cursor2 \"3\"}";
        QTest::newRow("at a character") << 2 << "{cursor \"2\"}{cursor2 \"2\"}";
        QTest::newRow("unchanged") << 0 << "{cursor \"0\"}{cursor2 \"0\"}";
    }
    void focusRequest()
    {
        QFETCH(int, cursor);
        QFETCH(QString, pair);
        Fields f;
        Shared<NFormField> const current = f.field(10, "Edit", {"active=1", "value=old"});
        Shared<NFormField> const other = f.field(20, "Edit", {"active=1", "value=abc"});
        f.render(current);
        f.render(other);
        // render() covers only the graphical pass, so the step that closes the creation is called
        // here for both fields.
        current->afterChildrenCreation();
        other->afterChildrenCreation();
        // The root's focus attribute names the current node by id, and the View's pass acts on it.
        // Without this, field 10 would not be current and would have no value to send ahead of the
        // request.
        f.root->setAttribute(NAttr::Focus, QStringLiteral("10"));
        f.view.updateGraphicalView();
        // Makes the editor differ from the runtime's "old", so there is a value to report before
        // the focus moves.
        f.edit(current)->setText(QStringLiteral("typed"));
        other->sendFocusRequest(cursor);
        QCOMPARE(f.view.pendingInput().lastRequest(), Shared<Node>(other));
        QString const batch = f.batch();
        // The prefix stops before the closing brace of the first event, which leaves room for a
        // cursor pair of field 10. Prefix and suffix together prove the order of the two events.
        QVERIFY2(batch.startsWith("{ConfigureEvent 0{{idRef \"10\"}{value \"typed\"}"), qPrintable(batch));
        QVERIFY2(batch.endsWith("{ConfigureEvent 0{{idRef \"20\"}" + pair + "}{}}"), qPrintable(batch));
    }

    // A non-empty comment names a field whose name is empty or a blank.
    void commentNamesTheField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        // A null text means that the attribute is not sent at all, which differs from the empty
        // string of the last row.
        QTest::newRow("comment only") << QString() << "Customer" << "Customer" << "Customer";
        QTest::newRow("text wins") << "Name" << "Customer" << "Name" << "Customer";
        // Empty strings do not reach the widget as they are: name and description both become a
        // single blank.
        QTest::newRow("empty comment") << "" << "" << " " << " ";
    }
    void commentNamesTheField()
    {
        QFETCH(QString, text);
        QFETCH(QString, comment);
        QFETCH(QString, name);
        QFETCH(QString, description);
        Fields f;
        Shared<NFormField> const field = f.field(10, "Edit", {"active=1"});
        // Rendered first, so the attributes below arrive as changes to an existing widget.
        f.render(field);
        if (!text.isNull())
            field->updateAttribute(NAttr::Text, text);
        field->updateAttribute(NAttr::Comment, comment);
        QCOMPARE(field->getMainWidget()->accessibleName(), name);
        QCOMPARE(field->getMainWidget()->accessibleDescription(), description);
    }

    void explicitName()
    {
        Fields f;
        Shared<NFormField> const field = f.field(10, "Edit", {"colName=cust_name"});
        // Window name, node tag and colName joined by underscores: "w", "FormField" and
        // "cust_name". No rendering is needed for it.
        QCOMPARE(field->getExplicitName(), QStringLiteral("w_FormField_cust_name"));
        // This one hangs directly under the root and has no colName, so it gets no explicit name.
        Shared<Node> const lone = f.add(f.root, 30, "FormField");
        QVERIFY(Shared<NFormField>(lone)->getExplicitName().isNull());
    }

    // The decoration's size: "1" unless received, and never below 1.
    void gridSize_data()
    {
        QTest::addColumn<QString>("gridWidth");
        QTest::addColumn<int>("cells");
        QTest::newRow("not sent") << QString() << 1;
        QTest::newRow("zero") << "0" << 1;
        QTest::newRow("negative") << "-3" << 1;
        QTest::newRow("five") << "5" << 5;
    }
    void gridSize()
    {
        QFETCH(QString, gridWidth);
        QFETCH(int, cells);
        Fields f;
        Shared<Node> const field = f.add(f.window, 10, "FormField");
        Shared<Node> const edit = f.add(field, 11, "Edit");
        if (!gridWidth.isNull())
            edit->setAttribute(NAttr::GridWidth, gridWidth);
        // init() supplies the sizes that were not received, which is why both attributes must
        // exist afterwards even in the row that sends none.
        edit->init();
        QVERIFY(edit->containsAttribute(NAttr::GridWidth) && edit->containsAttribute(NAttr::GridHeight));
        // The size is asked of the field although it was set on the Edit: "5" gives five cells,
        // while "0" and "-3" are raised to one. The height is never sent, so it stays at one in
        // each row.
        QCOMPARE(field->getAUIGridWidth(), cells);
        QCOMPARE(field->getAUIGridHeight(), 1);
    }

    // Only the removal of a live field's decoration ends the application.
    void removedDecoration_data()
    {
        QTest::addColumn<int>("removed");
        QTest::addColumn<QString>("batch");
        // Id 11 is the Edit that field() creates for field 10. Losing it alone leaves a field
        // without its decoration, which is reported with its id.
        QTest::newRow("the Edit of a live field")
            << 11 << "{DestroyEvent 0{{status \"-4\"}{message \"Decoration with id 11 has been destroyed where it should not have\"}}{}}";
        QTest::newRow("the field with its Edit") << 10 << QString();
        QTest::newRow("a standalone Label") << 30 << QString();
    }
    void removedDecoration()
    {
        QFETCH(int, removed);
        QFETCH(QString, batch);
        Fields f;
        f.field(10, "Edit", {"active=1"});
        f.add(f.window, 30, "Label");
        f.view.getNode(removed)->destroyNode();
        QCOMPARE(f.batch(), batch);
        // The destroyed flag of the controller must agree with the batch: set in the one row that
        // expects an event, clear in the others.
        QCOMPARE(f.view.getControllerUI()->isDestroyed(), !batch.isEmpty());
    }

    // Items created with the field are read by the adapter; later ones are
    // announced, changed and removed one by one; a field that goes with its
    // items tells its adapter nothing.
    void items()
    {
        // The builder table is shared by the whole process, so the previous entry is kept and put
        // back at the end. The inner block makes sure that the tree is gone before the builder
        // changes again.
        AuiBuild::Builder const previous = AuiBuild::setBuilder(QStringLiteral("ComboBox"), &AuiBuild::build<ItemDecoration>);
        {
            ItemAdapter::calls.clear();
            Fields f;
            Shared<NFormField> const field = f.field(10, "ComboBox", {"active=1"});
            Shared<Node> const decoration = f.view.getNode(11);
            // Added before the field is rendered, when no adapter exists yet, so no call may be
            // recorded for it.
            f.add(decoration, 12, "Item");
            f.render(field);
            QVERIFY(ItemAdapter::calls.isEmpty());
            Shared<Node> const later = f.add(decoration, 13, "Item");
            // The graphical pass of the item is what announces it. From then on an attribute
            // change and the removal each produce one call.
            later->updateGraphicalView();
            later->setAttribute(NAttr::Text, QStringLiteral("Late"));
            later->destroyNode();
            QCOMPARE(ItemAdapter::calls, QStringList({"add 13", "update 13 text=Late", "remove 13"}));
            ItemAdapter::calls.clear();
            // Item 12 is still in the field here, so a "remove 12" would show up if the items were
            // taken out one by one.
            field->destroyNode();
            QVERIFY(ItemAdapter::calls.isEmpty());
        }
        AuiBuild::setBuilder(QStringLiteral("ComboBox"), previous);
    }

    void labelShowsItemTexts_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("named item") << "C" << "Closed";
        QTest::newRow("no such item") << "X" << "X";
        // The item "=(none)" below has no name, and an empty value selects it. A value that
        // matches no item, such as "X", is shown unchanged.
        QTest::newRow("null item") << "" << "(none)";
    }
    void labelShowsItemTexts()
    {
        QFETCH(QString, value);
        QFETCH(QString, shown);
        Fields f;
        Shared<NFormField> const field = f.field(10, "Label", {"active=1"});
        Shared<Node> const label = f.view.getNode(11);
        for (auto const& item : {qMakePair(12, QStringLiteral("A=Active")), qMakePair(13, QStringLiteral("C=Closed")),
                                 qMakePair(14, QStringLiteral("=(none)"))}) {
            Shared<Node> const node = f.add(label, item.first, "Item");
            // The part before the first equals sign is the name, the rest is the text. For
            // "=(none)" the name is empty and the attribute is left unset, which makes it the null
            // item.
            QString const name = item.second.section(QLatin1Char('='), 0, 0);
            if (!name.isEmpty())
                node->setAttribute(NAttr::Name, name);
            node->setAttribute(NAttr::Text, item.second.section(QLatin1Char('='), 1));
        }
        field->setAttribute(NAttr::Value, value);
        f.render(field);
        field->afterChildrenCreation();
        QCOMPARE(qobject_cast<QLabel*>(field->getMainWidget())->text(), shown);
    }

    // A Label placed in a container: visible, one cell, its own text.
    void standaloneLabel()
    {
        Fields f;
        // Added straight to the window instead of inside a FormField, which is what makes the
        // label standalone.
        Shared<Node> const node = f.add(f.window, 30, "Label");
        node->setAttribute(NAttr::Text, QStringLiteral("Customer"));
        node->init();
        auto* const label = dynamic_cast<NLabel*>(node.data());
        QVERIFY(label && label->isStandalone());
        // Neither the hidden flag nor a width was sent, so both values checked here come from
        // init().
        QCOMPARE(node->getAttribute(NAttr::Hidden), QStringLiteral("0"));
        QCOMPARE(node->getAdjustedWidth(), 1);
        node->updateGraphicalView();
        auto* const widget = qobject_cast<QLabel*>(node->getMainWidget());
        QVERIFY(widget);
        QCOMPARE(widget->text(), QStringLiteral("Customer"));
        // The widget pointer taken above is used again afterwards, so the new text must reach the
        // same QLabel.
        node->updateAttribute(NAttr::Text, QStringLiteral("Client"));
        QCOMPARE(widget->text(), QStringLiteral("Client"));
    }

    void hLineIsSunkenAndOneCell()
    {
        Fields f;
        Shared<Node> const node = f.add(f.window, 30, "HLine");
        node->init();
        QCOMPARE(node->getAdjustedWidth(), 1);
        QCOMPARE(node->getAdjustedHeight(), 1);
        node->createWidget();
        auto* const line = qobject_cast<QFrame*>(node->getMainWidget());
        QVERIFY(line);
        QCOMPARE(line->frameShape(), QFrame::HLine);
        QCOMPARE(line->frameShadow(), QFrame::Sunken);
        // createWidget() was called outside a render pass and the test disposes of the frame
        // itself. The node's pointer is cleared right after, otherwise it would refer to a deleted
        // widget when the tree goes.
        delete line;
        node->setMainWidget(nullptr);
    }

    // Leaving a field shows the runtime's value again.
    void focusOutRestoresTheRuntimesValue()
    {
        Fields f;
        Shared<NFormField> const field = f.field(10, "Edit", {"active=1", "value=runtime"});
        f.render(field);
        field->afterChildrenCreation();
        // Changes only the widget; the node's value attribute is still "runtime", and that is what
        // focusOut() brings back.
        f.edit(field)->setText(QStringLiteral("typed"));
        field->focusOut();
        QCOMPARE(f.edit(field)->text(), QStringLiteral("runtime"));
    }

    // The creation pass styles a field once its state is set: the style of
    // its state, or the selection's colours for the current row of a
    // display array.
    void styledInItsStateAtCreation_data()
    {
        QTest::addColumn<QStringList>("attributes");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("base");
        QPalette const application = QApplication::palette();
        // These are the components of "#123456" and "#abcdef", the colours of the style
        // "Edit:active" parsed below. The next row uses those of "Edit:inactive".
        QTest::newRow("active input") << QStringList{"active=1", "dialogType=Input"} << QColor(0x12, 0x34, 0x56)
                                      << QColor(0xab, 0xcd, 0xef);
        QTest::newRow("inactive input") << QStringList{"active=0", "dialogType=Input"} << QColor(0x65, 0x43, 0x21)
                                        << QColor(0xfe, 0xdc, 0xba);
        // Taken from the application's palette at run time, so the row holds under any desktop
        // theme. The field is active too, but the selection's colours win over "Edit:active".
        QTest::newRow("current row") << QStringList{"active=1", "dialogType=DisplayArray"}
                                     << application.color(QPalette::Active, QPalette::HighlightedText)
                                     << application.color(QPalette::Active, QPalette::Highlight);
    }
    void styledInItsStateAtCreation()
    {
        QFETCH(QStringList, attributes);
        QFETCH(QColor, text);
        QFETCH(QColor, base);
        Fields f;
        // The styles must be in the tree before the field is created, because the test looks at
        // the first styling. Their ids 2 to 8 keep clear of the window and the field.
        Parser parser(&f.connection, &f.view);
        QVERIFY(parser.parse(QStringLiteral(
            "om 1 {{an 0 StyleList 2 {} {"
            "{Style 3 {{name \"Edit:active\"}} {{StyleAttribute 4 {{name \"textColor\"}{value \"#123456\"}} {}}"
            "{StyleAttribute 5 {{name \"backgroundColor\"}{value \"#abcdef\"}} {}}}}"
            "{Style 6 {{name \"Edit:inactive\"}} {{StyleAttribute 7 {{name \"textColor\"}{value \"#654321\"}} {}}"
            "{StyleAttribute 8 {{name \"backgroundColor\"}{value \"#fedcba\"}} {}}}}}}}\n")));
        Shared<NFormField> const field = f.field(10, "Edit", attributes);
        f.render(field);
        QPalette const palette = f.edit(field)->palette();
        QCOMPARE(palette.color(QPalette::Active, QPalette::Text), text);
        QCOMPARE(palette.color(QPalette::Active, QPalette::Base), base);
    }

    // A field's width is measured in the font its widget has now.
    void widthFollowsTheFont()
    {
        Fields f;
        Shared<NFormField> const field = f.field(10, "Edit", {"active=1"});
        f.render(field);
        FWidget* const adapter = field->getFWidget();
        QWidget* const edit = adapter->getWidget();
        Shared<Decoration> const& decoration = field->getDecoration();
        int const length = decoration->getAdjustedWidth();
        // What the adapter adds around the text area, measured with the first font and taken as
        // constant. If the text takes 70 pixels and the adapter reports 78, this is 8; should the
        // larger font need 210, the adapter must then report 218.
        int const frames = adapter->getPixelWidth() - decoration->getPixelWidth(edit->fontMetrics(), length);
        QFont large = edit->font();
        large.setPointSizeF(large.pointSizeF() * 3);
        edit->setFont(large);
        int const width = decoration->getPixelWidth(QFontMetrics(large), length);
        // Rules out that two zero widths make the comparison below succeed.
        QVERIFY(width > 0);
        QCOMPARE(adapter->getPixelWidth(), width + frames);
    }

    void debugValueMasksPasswords()
    {
        Fields f;
        Shared<NFormField> const field = f.field(10, "Edit", {"active=1"});
        QCOMPARE(field->debugValue(QStringLiteral("secret")), QStringLiteral("secret"));
        f.view.getNode(11)->setAttribute(NAttr::IsPassword, QStringLiteral("1"));
        // The mask has eight characters for a value of six, so it does not give away the length.
        QCOMPARE(field->debugValue(QStringLiteral("secret")), QStringLiteral("********"));
    }
};

ZEL_TEST(TestFormField);

} // namespace formfield

#include "tst_formfield.moc"
