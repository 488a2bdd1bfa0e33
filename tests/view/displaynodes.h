/*
 * Lets tests run real node classes with bare widgets and read back from journal() which steps ran
 * and in what order. Two templates sit on top of a schema class: one for single-widget fields, one
 * for nodes whose widget is a grid. Both take their parent widget from the parent node, so a
 * parent has to create its widget before its children do. Tests steer them through a few public
 * members instead of received attributes.
 */
#ifndef ZEL_TEST_DISPLAYNODES_H
#define ZEL_TEST_DISPLAYNODES_H

#include "tests/view/treefixture.h"
#include "view/forms/griddednode.h"
#include "view/tree/schema/auischema.h"
#include "view/widget/wbasegrid.h"

#include <QPixmap>
#include <QWidget>

// Stand-in node types for the display tests, with just enough widget to
// be created, placed, shown and stretched. They write their creation steps
// into the journal.

// A widget that asks for 40 by 20 pixels.
class SizedWidget : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return QSize(40, 20); }
};

// Gives null both for a node without a parent and for a parent that has no widget yet; the
// creation entries log that as parentWidget=0.
inline QWidget* parentWidgetOf(Node const* node)
{
    Node const* parent = node->getParent().node();
    return parent ? parent->getMainWidget() : nullptr;
}

// A field: one widget, a stretch wish the test sets.
template <class Base>
class FieldStandIn : public Base {
public:
    FieldStandIn(View* view, Shared<Node> const& parent, int id) : Base(view, parent, id)
    {
        this->flags().canStretch = true;
    }
    // Has the shape of a node factory, so a test can register it in place of the usual builder, as
    // FormSession does with BuilderOverride.
    static Node* build(View* view, Shared<Node> const& parent, int id) { return new FieldStandIn(view, parent, id); }

    void createWidget() override
    {
        QWidget* parent = parentWidgetOf(this);
        journal() << QStringLiteral("createWidget %1 parentWidget=%2").arg(this->getId()).arg(parent != nullptr);
        this->m_mainWidget = new SizedWidget(parent);
    }
    void showNode() override
    {
        // The entry is written before the base call, so whatever that call journals comes after
        // it.
        journal() << QStringLiteral("showNode %1").arg(this->getId());
        Base::showNode();
    }
    void hideNode() override
    {
        journal() << QStringLiteral("hideNode %1").arg(this->getId());
        Base::hideNode();
    }
    void applyBackground(QPixmap const& image, bool flag) override
    {
        journal() << QStringLiteral("applyBackground %1 %2x%3 flag=%4")
                         .arg(this->getId()).arg(image.width()).arg(image.height()).arg(flag);
        Base::applyBackground(image, flag);
    }
    void getNodeStretch(Node::StretchPolicy& x, Node::StretchPolicy& y) override
    {
        x = m_wishX;
        y = m_wishY;
    }
    // Wishes a stretch and passes it on as the View would.
    void stretch(Node::StretchPolicy x, Node::StretchPolicy y)
    {
        // The wishes are stored before the check and the apply, so a getNodeStretch call made from
        // either reads the new values.
        m_wishX = x;
        m_wishY = y;
        this->flags().stretchChanged = true;
        this->checkStretch(this->isHidden());
        this->applyStretch();
    }

    Node::StretchPolicy m_wishX = Node::NoStretch;
    Node::StretchPolicy m_wishY = Node::NoStretch;
};

// A Grid or Group: its widget is its grid; its size in cells is what its
// children cover unless a width or height was received.
template <class Base>
class GridStandIn : public Base {
public:
    GridStandIn(View* view, Shared<Node> const& parent, int id) : Base(view, parent, id) {}
    static Node* build(View* view, Shared<Node> const& parent, int id) { return new GridStandIn(view, parent, id); }

    void createWidget() override
    {
        QWidget* parent = parentWidgetOf(this);
        journal() << QStringLiteral("createWidget %1 parentWidget=%2").arg(this->getId()).arg(parent != nullptr);
        // The id keeps the object names distinct: node 20 gets "grid20" and "layout20".
        this->m_mainWidget = this->createGrid(parent, QStringLiteral("grid%1").arg(this->getId()),
                                              QStringLiteral("layout%1").arg(this->getId()));
    }
    void afterChildrenCreation() override
    {
        int withWidget = 0;
        // Each comparison adds 0 or 1, so three children of which one has no widget yet log
        // childWidgets=2.
        for (Shared<Node> const& child : this->getChildren())
            withWidget += child->getMainWidget() != nullptr;
        journal() << QStringLiteral("afterChildrenCreation %1 childWidgets=%2").arg(this->getId()).arg(withWidget);
    }
    int getAdjustedWidth() const override
    {
        // Width and height decide separately, so a received width can go with a computed height.
        return this->isAUIWidthUsed() ? Base::getAdjustedWidth()
                                      : const_cast<GridStandIn*>(this)->getAdjustedSize().width();
    }
    int getAdjustedHeight() const override
    {
        return this->isAUIHeightUsed() ? Base::getAdjustedHeight()
                                       : const_cast<GridStandIn*>(this)->getAdjustedSize().height();
    }
    char const* getRealClassName() const override { return m_realClass ? m_realClass : Base::getRealClassName(); }

    // Only the pointer is kept, so the text must outlive the node, as a string literal does; null
    // falls back to the base class's name.
    char const* m_realClass = nullptr;
};

typedef FieldStandIn<AuiButton> Field;
typedef FieldStandIn<AuiLabel> LabelField;
typedef FieldStandIn<AuiRipLABEL> RipLabelField;
typedef FieldStandIn<AuiTable> TableField;
typedef FieldStandIn<AuiScrollArea> ScrollAreaField;
typedef GridStandIn<AuiGrid> Grid;
typedef GridStandIn<AuiGroup> Group;

#endif
