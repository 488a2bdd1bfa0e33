#ifndef ZEL_COMPATNODE_H
#define ZEL_COMPATNODE_H

#include "view/tree/node.h"

class QPixmap;
class WColor;

// The layout strategy of a Window, Form or Grid node: traditional (a
// character-cell grid, mode 1) or modern (Qt layouts, mode 0). The node
// chooses it once when its widget is made and forwards its widget work to it.
class CompatNodePrivate {
public:
    explicit CompatNodePrivate(Shared<Node> const& node) : m_node(node) {}
    virtual ~CompatNodePrivate() = default;

    virtual QWidget* createWidget() = 0;
    // 1 for the traditional strategies, 0 for the modern ones.
    virtual int getMode() const = 0;
    virtual WBaseGrid* getGrid() const { return nullptr; }
    virtual void destroy() {}
    virtual void afterChildrenCreation() {}
    virtual void applyLookAndFeel(int& /*state*/) {}
    virtual bool hasTransparentBackground() const { return false; }
    virtual void applyColor(WColor const& /*foreground*/, WColor const& /*background*/) {}
    virtual void applyBackground(QPixmap const& /*pixmap*/, bool /*flag*/) {}
    virtual bool isModal() const { return false; }
    virtual void checkResize() {}

    Shared<Node> const& getNode() const { return m_node; }

protected:
    Shared<Node> m_node;
};

// Second base of the Window, Form and Grid nodes: holds their strategy. The
// owning node deletes it in its destroy(), where the widgets still exist.
class CompatNode {
public:
    virtual ~CompatNode() = default;

    // Makes the strategy.
    virtual void createPrivate() = 0;
    CompatNodePrivate* getPrivate() const { return m_private; }
    // The strategy's mode; -1 while there is none.
    int getMode() const { return m_private ? m_private->getMode() : -1; }

protected:
    CompatNodePrivate* m_private = nullptr;
};

#endif
