// The action manager's calls into the local action manager and the context
// menu of actions. The local action manager is not part of the View yet:
// until it is, no view is a local action's view and no local action exists.
#include "view/actionmanager.h"

#include "view/actionnode.h"

#include <QMenu>

void ActionManager::addLocalActionView(Shared<Node> const&) {}

void ActionManager::removeLocalActionView(Shared<Node> const&) {}

Shared<ActionNode> ActionManager::localAction(QString const&) const
{
    return Shared<ActionNode>();
}

void ActionManager::updateLocalActions() {}

void ActionManager::appendMenuWithActions(QMenu*) const {}
