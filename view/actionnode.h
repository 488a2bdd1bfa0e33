#ifndef ZEL_ACTIONNODE_H
#define ZEL_ACTIONNODE_H

#include "view/node.h"

#include <QObject>

// Base of the action node types (Action, LocalAction, MenuAction,
// IdleAction). One object, two views: the action view (this class, QObject
// first), used by the action manager and the widgets, and the node view
// (Node), used by the parser, the factory and walks of the tree.
//
// The attribute hooks below answer for a type without the attribute; the
// schema classes of the types that carry it override them.
class ActionNode : public QObject, public Node {
public:
    ActionNode(View* view, Shared<Node> const& parent, int id, char const* tag);

    virtual QString const& getAUIAcceleratorName() const;
    virtual QString const& getAUIAcceleratorName2() const;
    virtual QString const& getAUIAcceleratorName3() const;
    virtual QString const& getAUIAcceleratorName4() const;
    virtual QString const& getAUIContextMenu() const;
    virtual QString const& getAUIDefaultView() const;
    virtual bool isAUIDefaultViewUsed() const;
    virtual void initializeAUIActive();
    virtual void initializeAUIImage();
    virtual void initializeAUIText();
};

#endif
