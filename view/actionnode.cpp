/*
 * Gives action types that lack an attribute a neutral answer, so callers can query an ActionNode
 * without first testing its type.
 */
#include "view/actionnode.h"

#include "exe-monitor/foundation/globals.h"

ActionNode::ActionNode(View* view, Shared<Node> const& parent, int id, char const* tag)
    : QObject(nullptr)
    , Node(view, parent, id, tag)
{
}

// The getters return references, so a temporary QString built here would dangle; they hand out the
// string from g_NULL_QString() instead.
QString const& ActionNode::getAUIAcceleratorName() const { return g_NULL_QString(); }
QString const& ActionNode::getAUIAcceleratorName2() const { return g_NULL_QString(); }
QString const& ActionNode::getAUIAcceleratorName3() const { return g_NULL_QString(); }
QString const& ActionNode::getAUIAcceleratorName4() const { return g_NULL_QString(); }
QString const& ActionNode::getAUIContextMenu() const { return g_NULL_QString(); }
QString const& ActionNode::getAUIDefaultView() const { return g_NULL_QString(); }
bool ActionNode::isAUIDefaultViewUsed() const { return false; }
void ActionNode::initializeAUIActive() {}
void ActionNode::initializeAUIImage() {}
void ActionNode::initializeAUIText() {}
