#ifndef ZEL_NODEBUTTONHOST_H
#define ZEL_NODEBUTTONHOST_H

#include "view/tree/node.h"
#include "view/widget/buttonhost.h"

// The node side of a push button, for any node that shows one (a Button
// node, a Rip button field): the button owns it and with it one reference
// on the node.
class NodeButtonHost : public ButtonHost {
public:
    explicit NodeButtonHost(Shared<Node> const& node) : m_node(node) {}

    QString tag() const override;
    QString comment() const override;
    bool hasImage() const override;
    QString styleProperty(char const* name) const override;
    // Null unless the node holds a `sizePolicy`.
    QString sizePolicy() const override;
    bool isTraditional() const override;
    double cellRowHeight() const override;
    int pixelWidth(QFontMetrics const& metrics) const override;
    int pixelHeight(QFontMetrics const& metrics) const override;
    void applyStyleTo(QWidget* button) override;
    QPixmap placeholderPixmap() const override;
    bool isActionNode() const override { return false; }
    bool isInTableColumn() const override;
    bool checkCtrlRightClick(QWidget* button, QMouseEvent* event) override;
    // The View's active actions, of every window.
    void appendMenuWithActions(QMenu* menu) override;
    // Only a menu action follows its button's enabled state.
    void enabledChanged(QWidget*, bool) override {}
    void scheduleSizeFix(SizeFixable* button) override;
    int actionButtonSize(QString const& keyword) const override;

private:
    Shared<Node> m_node;
};

#endif
