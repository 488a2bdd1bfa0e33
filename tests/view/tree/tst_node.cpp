/*
 * Tests the node tree itself: reference counts, registration by id, teardown, cached ancestors,
 * attribute storage and the way a change reaches a rendered node. Nodes are built directly with a
 * view, a parent and an id, and register themselves with both, so a test can drop its handle and
 * the node lives on. Recorder types write the calls they receive to one shared journal, which the
 * tests compare as text. Many tests set the widgetCreated flag by hand, because an attribute set
 * before that is stored without an update.
 */
#include "controller/session/controllerui.h"
#include "tests/common/testrunner.h"
#include "tests/view/treefixture.h"
#include "view/tree/nodeunknown.h"
#include "view/tree/schema/auiinterface.h"
#include "view/tree/schema/auiitems.h"
#include "view/tree/schema/auilayout.h"
#include "view/windows/nuserinterface.h"

#include <QTest>
#include <QWidget>

namespace node {

// Recorder adds journal entries to a normal node type; each entry ends with the id of the node
// concerned.
typedef Recorder<AuiGrid> RecGrid;
typedef Recorder<AuiPage> RecPage;

// A small tree built directly, without the parser.
struct Tree {
    // Member order matters: destruction runs in reverse, so the root handle goes first, then the
    // view, and last the connection the view points to.
    FakeConnection connection;
    View view{&connection};
    Shared<Node> root{new NUserInterface(&view, Shared<Node>(), 0)};

    Tree() { root->init(); }
    template <class C>
    Shared<Node> add(Shared<Node> const& parent, int id)
    {
        // The returned handle adds one reference to those taken during construction. A caller may
        // ignore it, as the id map and the parent's children list keep the node alive.
        return Shared<Node>(new C(&view, parent, id));
    }
};

class TestNode : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and data row, so entries left in the shared
    // journal by one test cannot leak into the next.
    void init() { journal().clear(); }

    void referenceCounts()
    {
        // The count covers nodes of all trees, so tests compare it with a starting value instead
        // of zero.
        int const before = Node::liveNodeCount();
        {
            Tree tree;
            // A raw pointer is used on purpose, since a handle would add a reference of its own to
            // the count.
            Node* child = new AuiGrid(&tree.view, tree.root, 5);
            // Own reference, the id map and the parent's children list.
            QCOMPARE(child->refCount(), 3);
            {
                Shared<Node> held(child);
                QCOMPARE(child->refCount(), 4);
            }
            QCOMPARE(child->refCount(), 3);

            int const parentCount = tree.root->refCount();
            // Without a view the node enters neither the id map nor the children list. That leaves
            // its own reference, while it still holds its parent.
            Node* loose = new AuiGrid(nullptr, tree.root, 6);
            QCOMPARE(loose->refCount(), 1);
            QCOMPARE(tree.root->refCount(), parentCount + 1); // it holds its parent
            QVERIFY(!tree.root->getChildren().contains(Shared<Node>(loose)));
            QVERIFY(!tree.view.containsNode(6));
            // This drops the last reference and deletes the node, so loose must not be used
            // afterwards. Its hold on the parent goes with it.
            loose->deref();
            QCOMPARE(tree.root->refCount(), parentCount);
        }
        QCOMPARE(Node::liveNodeCount(), before);
    }

    void sharedHandleConversions()
    {
        Tree tree;
        // NUserInterface puts QObject first: the handle keeps the Node part.
        Shared<NUserInterface> root(tree.root);
        QVERIFY(root);
        // The Node part does not start at the object's address here, so the pointer is cast to
        // Node* before the addresses are compared.
        QCOMPARE(static_cast<Node*>(root.data()), tree.root.node());
        QVERIFY(root == tree.root);
        // Converting an empty handle must give null, not a null pointer shifted by the offset of
        // the Node part.
        Shared<NUserInterface> empty(Shared<Node>{});
        QVERIFY(!empty);
        Shared<Node> self = tree.root;
        self = self; // self-assignment keeps the object
        QVERIFY(self);
        QCOMPARE(self->getId(), 0);
    }

    void reusedIdStaysWithNewerNode()
    {
        Tree tree;
        Shared<Node> older = tree.add<AuiGrid>(tree.root, 5);
        Shared<Node> newer = tree.add<AuiGrid>(tree.root, 5);
        // The map has one entry for each id and the later node takes it; the older one stays
        // reachable through its parent's children.
        QVERIFY(tree.view.getNode(5) == newer);
        QVERIFY(tree.root->getChildren().contains(older));

        // Destroying the older node must not take the id from the newer one.
        older->destroyNode();
        QVERIFY(tree.view.getNode(5) == newer);
        newer->destroyNode();
        QVERIFY(!tree.view.containsNode(5));
    }

    void destructionOrder()
    {
        Tree tree;
        Shared<Node> top = tree.add<RecGrid>(tree.root, 1);
        Shared<Node> first = tree.add<RecGrid>(top, 2);
        tree.add<RecGrid>(first, 3);
        tree.add<RecGrid>(top, 4);
        // Without this handle, node 2 is held by the tree alone when its parent is destroyed.
        first.reset();

        top->destroyNode();
        // Parents before children, children in list order; a child sees its
        // parent torn down while it is still in the parent's list.
        QCOMPARE(journal(), QStringList({
            QStringLiteral("destroy parentTornDown=0 inParent=1 1"),
            QStringLiteral("destroy parentTornDown=1 inParent=1 2"),
            QStringLiteral("destroy parentTornDown=1 inParent=1 3"),
            QStringLiteral("destroy parentTornDown=1 inParent=1 4"),
        }));
        for (int id : {1, 2, 3, 4})
            QVERIFY(!tree.view.containsNode(id));
        // The root keeps only what the client made itself (its interrupt action).
        QVERIFY(!tree.root->getChildren().contains(top));
        QCOMPARE(top->refCount(), 1); // only our handle is left
    }

    void heldNodeOutlivesDestroyNode()
    {
        Tree tree;
        Shared<Node> node = tree.add<AuiGrid>(tree.root, 7);
        // Gives the node a value to lose, so that the null check after destroyNode() proves it was
        // cleared.
        node->setPixmapUrl(QStringLiteral("pic.png"));
        int const live = Node::liveNodeCount();
        node->destroyNode();
        QCOMPARE(Node::liveNodeCount(), live); // we still hold it
        QVERIFY(node->flags().tearDown);
        QVERIFY(!node->getParent());
        QVERIFY(node->getPixmapUrl().isNull());
        node.reset();
        // The handle was the last reference, so exactly one node disappears here and not earlier.
        QCOMPARE(Node::liveNodeCount(), live - 1);
    }

    void ownAncestors()
    {
        Tree tree;
        Shared<Node> window = tree.add<AuiWindow>(tree.root, 1);
        Shared<Node> form = tree.add<AuiForm>(window, 2);
        Shared<Node> folder = tree.add<AuiFolder>(form, 3);
        Shared<Node> page = tree.add<AuiPage>(folder, 4);
        Shared<Node> grid = tree.add<AuiGrid>(page, 5);
        // A pointer to const selects the const overload, which reads the cache without filling it.
        // The order of the next three checks matters: the non-const call in the middle fills the
        // cache.
        Node const* constWindow = window.node();
        QVERIFY(!constWindow->getOwnWindow()); // not itself, before the cache
        QVERIFY(window->getOwnWindow() == window);
        QVERIFY(constWindow->getOwnWindow() == window); // now from the cache
        QVERIFY(grid->getOwnWindow() == window);
        QVERIFY(grid->getOwnForm() == form);
        QVERIFY(grid->getOwnPage() == page);
        // The search goes upwards only: the page lies below the form, so the form has none.
        QVERIFY(!form->getOwnPage());
        QVERIFY(!tree.root->getOwnForm());
        Shared<Node> late = tree.add<AuiPage>(grid, 6);
        QVERIFY(grid->getOwnPage() == page); // cached
    }

    void formCachingItselfIsFreed()
    {
        Tree tree;
        Shared<Node> window = tree.add<AuiWindow>(tree.root, 1);
        Shared<Node> form = tree.add<AuiForm>(window, 2);
        // Form and window each cache themselves here. Were such a cache a reference that
        // destruction did not release, the node would hold itself alive; the drop by two at the
        // end shows both are freed.
        QVERIFY(form->getOwnForm() == form);
        QVERIFY(window->getOwnWindow() == window);
        int const live = Node::liveNodeCount();
        window->destroyNode();
        window.reset();
        form.reset();
        QCOMPARE(Node::liveNodeCount(), live - 2);
    }

    void decorationForwardsToItsHolder()
    {
        Tree tree;
        Shared<Node> holder = tree.add<RecGrid>(tree.root, 5);
        Shared<Node> label = tree.add<AuiLabel>(holder, 6);
        label->init();
        // Grid size completed where the runtime sent none; counts as received.
        QCOMPARE(label->getAUIGridWidth(), 1);
        QVERIFY(label->isAUIGridHeightUsed());

        // Stands in for a created widget, so that the following changes are passed on and not just
        // stored.
        label->flags().widgetCreated = true;
        label->setAttribute(NAttr::Text, QStringLiteral("t"));
        label->setAttribute(NAttr::Bold, QStringLiteral("1"));
        // The entries end in 5, the holder's id, although the attributes were set on label 6.
        QCOMPARE(journal(), QStringList({QStringLiteral("update text=t old= 5"),
                                         QStringLiteral("update bold=1 old= 5")}));
        // The label keeps the font mark and the text itself, even though the holder is told of the
        // change. The casts go down to AuiLabel and then to its Decoration part.
        QVERIFY(static_cast<Decoration*>(static_cast<AuiLabel*>(label.data()))->isFontChanged());
        QCOMPARE(label->getAUIText(), QStringLiteral("t"));
    }

    void widgetList()
    {
        Tree tree;
        Shared<Node> node = tree.add<AuiGrid>(tree.root, 7);
        QVERIFY(node->getWidgetList().isEmpty());
        // The node takes over the widget, so the test must not delete it.
        node->setMainWidget(new QWidget);
        QCOMPARE(node->getWidgetList().size(), 1);
        node->destroyNode(); // deletes the widget
        QVERIFY(!node->getMainWidget());
    }

    void updateSeesPreviousValue()
    {
        Tree tree;
        Shared<Node> node = tree.add<RecGrid>(tree.root, 3);
        node->setAttribute(NAttr::Text, QStringLiteral("old"));
        QVERIFY(journal().isEmpty()); // not rendered: only stored

        node->flags().widgetCreated = true;
        node->setAttribute(NAttr::Text, QStringLiteral("new"));
        // The update runs before the stored member is replaced: it receives "new" while the node
        // still answers "old". Afterwards getAUIText() gives "new".
        QCOMPARE(journal(), QStringList(QStringLiteral("update text=new old=old 3")));
        QCOMPARE(node->getAUIText(), QStringLiteral("new"));

        // The style names change and the style is applied before the update,
        // while the schema member still holds the old style.
        journal().clear();
        node->setAttribute(NAttr::Style, QStringLiteral("first"));
        node->setAttribute(NAttr::Style, QStringLiteral("sec\u00f6nd"));
        // Each style change writes two entries, updateStyle and then update. Indexes 0 and 1
        // belong to "first", 2 and 3 to the second change.
        QCOMPARE(journal().at(2), QStringLiteral("updateStyle style=first names=sec\u00f6nd 3"));
        QCOMPARE(journal().at(3), QStringLiteral("update style=sec\u00f6nd old=first 3"));
        // Kept in the connection's encoding (Latin-1 here).
        QCOMPARE(QByteArray(node->getStyleNames()), QByteArray("sec\xf6nd"));
    }

    void hiddenDuringUpdateOrder()
    {
        Tree tree;
        Shared<Node> node = tree.add<RecGrid>(tree.root, 3);
        Shared<Node> child = tree.add<RecGrid>(node, 4);
        // Fixes a visible starting state, so that the later isHidden() checks show a real change.
        node->checkHidden(false);
        QVERIFY(!node->isHidden());
        QVERIFY(!child->isHidden());
        node->flags().widgetCreated = true;

        // Outside an update order the value is only stored.
        node->setAttribute(NAttr::Hidden, QStringLiteral("1"));
        QVERIFY(!node->isHidden());
        QVERIFY(!node->flags().showAfterUpdate);

        // Marks an update order as running. The same attribute that was merely stored above now
        // takes effect.
        tree.view.setUpdating(true);
        node->setAttribute(NAttr::Hidden, QStringLiteral("2"));
        tree.view.setUpdating(false);
        QVERIFY(node->isHidden());
        QVERIFY(child->isHidden()); // through its parent
        // The flag is set for hiding as well as showing: it notes that afterUpdateDone() still has
        // to apply the change to the display.
        QVERIFY(node->flags().showAfterUpdate);
        QCOMPARE(node->getAUIHidden(), 2);

        journal().clear();
        tree.view.afterUpdateDone({node});
        // The pending change is applied before the node's own afterUpdateDone, and the flag is
        // then cleared so that it is not applied twice.
        QCOMPARE(journal(), QStringList({QStringLiteral("hideNode 3"), QStringLiteral("afterUpdateDone 3")}));
        QVERIFY(!node->flags().showAfterUpdate);

        tree.view.setUpdating(true);
        node->setAttribute(NAttr::Hidden, QStringLiteral("0"));
        tree.view.setUpdating(false);
        journal().clear();
        tree.view.afterUpdateDone({node});
        QCOMPARE(journal().first(), QStringLiteral("showNode 3"));
        // Showing a node again also asks the view to bring the focus into sight after the update.
        QVERIFY(tree.view.isShowFocusAfterUpdate());
    }

    void inactiveActionDropsQueuedEvents_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("kept");
        // Just the exact value "1" keeps the queue; "2" counts as inactive like "0" and the empty
        // text.
        QTest::newRow("1") << "1" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("2") << "2" << false;
    }
    void inactiveActionDropsQueuedEvents()
    {
        QFETCH(QString, value);
        QFETCH(bool, kept);
        Tree tree;
        Shared<Node> page = tree.add<AuiPage>(tree.root, 9);
        page->flags().widgetCreated = true;
        // Queues a key event for node 9, so that the attribute change has something to drop.
        tree.view.getControllerUI()->keyPress(QStringLiteral("F1"), 9);
        QVERIFY(tree.view.getControllerUI()->hasEvents());
        page->setAttribute(NAttr::ActionActive, value);
        QCOMPARE(tree.view.getControllerUI()->hasEvents(), kept);
    }

    void cursorMarksChange()
    {
        Tree tree;
        Shared<Node> node = tree.add<AuiGrid>(tree.root, 3);
        node->flags().widgetCreated = true;
        QVERIFY(!node->hasCursorChanged());
        node->setAttribute(NAttr::Cursor2, QStringLiteral("4"));
        QVERIFY(node->hasCursorChanged());
    }

    void unknownAttributes()
    {
        Tree tree;
        Shared<Node> node = tree.add<AuiGrid>(tree.root, 3);
        node->setUnknownAttribute("a", QStringLiteral("1"));
        node->setUnknownAttribute("b", QStringLiteral("2"));
        node->setUnknownAttribute("a", QStringLiteral("3"));
        // Setting "a" twice replaces its value, so three calls leave two entries.
        QCOMPARE(node->getUnknownAttributesCount(), 2);
        QCOMPARE(node->getUnknownAttributeName(0), QStringLiteral("a"));
        QCOMPARE(node->getUnknownAttribute(0), QStringLiteral("3"));
        QCOMPARE(node->getUnknownAttributeName(1), QStringLiteral("b"));
        QCOMPARE(node->getAttribute("b"), QStringLiteral("2"));
        QVERIFY(node->containsUnknownAttribute(QStringLiteral("b")));
        QVERIFY(!node->containsUnknownAttribute(QStringLiteral("c")));
        QCOMPARE(node->getAllAttributesCount(), node->getAttributesCount() + 2);

        // An interned name of another type goes to the store as well.
        node->setAttribute(NAttr::Splitter, QStringLiteral("1"));
        QVERIFY(node->containsAttribute(NAttr::Splitter));
        QCOMPARE(node->getAttribute(NAttr::Splitter), QStringLiteral("1"));
        // containsAttribute() asks what was received, hasAttribute() what the type declares.
        // Splitter was received but is foreign to a grid; PosX is declared though never set.
        QVERIFY(!node->hasAttribute(NAttr::Splitter));
        QVERIFY(node->hasAttribute(NAttr::PosX));

        // Lookup by text only finds interned names.
        QCOMPARE(node->getAttributeByQString(QStringLiteral("splitter")), QStringLiteral("1"));
        QVERIFY(node->getAttributeByQString(QStringLiteral("a")).isNull());
        // The store is an ordered map: "objectName" is an ordinary name.
        node->setUnknownAttribute("objectName", QStringLiteral("x"));
        // The four entries are a, b, splitter and objectName.
        QCOMPARE(node->getUnknownAttributesCount(), 4);
    }

    void derivedValues()
    {
        Tree tree;
        Shared<Node> page = tree.add<AuiPage>(tree.root, 3);
        page->setAttribute(NAttr::Name, QStringLiteral("p"));
        // The action name falls back on name until an action is received, which then takes
        // precedence.
        QCOMPARE(page->getActionName(), QStringLiteral("p"));
        page->setAttribute(NAttr::Action, QStringLiteral("accept"));
        QCOMPARE(page->getActionName(), QStringLiteral("accept"));
        QVERIFY(page->getDialogType().isNull()); // a Page has no dialogType

        Shared<Node> grid = tree.add<AuiGrid>(tree.root, 4);
        QVERIFY(grid->getActionName().isNull()); // name never received: null
        QVERIFY(!grid->hasAUIAction());
    }

    void unknownNode()
    {
        Tree tree;
        Shared<Node> node(new NodeUnknown(&tree.view, tree.root, QStringLiteral("Future"), 8));
        QVERIFY(node->getAuiClassName() == NName::NodeUnknown);
        QCOMPARE(static_cast<NodeUnknown*>(node.data())->getTagText(), QStringLiteral("Future"));
        node->setAttribute(NAttr::Text, QStringLiteral("t"));
        node->setAttribute(NAttr::PosX, QStringLiteral("3"));
        node->setAttribute(NAttr::Text, QStringLiteral("u"));
        // This node type declares no attributes of its own, so the declared count is 0 and the
        // values land in the store. The second text replaces the first, leaving text and posX.
        QCOMPARE(node->getAttributesCount(), 0);
        QCOMPARE(node->getAllAttributesCount(), 2);
        QCOMPARE(node->getAttribute(NAttr::Text), QStringLiteral("u"));
        QVERIFY(node->containsAttribute(NAttr::PosX));
        QVERIFY(!node->getAttributeName(0));
        // An unknown node accepts known and unknown children alike, so a subtree below an
        // unrecognised tag can still be built.
        QVERIFY(node->checkChildClassName(NName::NodeWindow));
        QVERIFY(node->checkChildClassName(NName::NodeUnknown));
    }

    void viewDestructionFreesEveryNode()
    {
        int const before = Node::liveNodeCount();
        {
            Tree tree;
            Shared<Node> a = tree.add<AuiGrid>(tree.root, 1);
            tree.add<AuiGrid>(a, 2);
            // Two awkward cases for the cleanup: the first node 2 has lost its map entry and is
            // found just through the children of a, while node 50 has no parent and is found just
            // through the map.
            tree.add<AuiGrid>(a, 2); // replaces id 2 in the map
            tree.add<AuiGrid>(Shared<Node>(), 50); // a second top node
        }
        QCOMPARE(Node::liveNodeCount(), before);
    }
};

ZEL_TEST(TestNode);

} // namespace node

#include "tst_node.moc"
