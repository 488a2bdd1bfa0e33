/*
 * Ties the interface root to its View: init() reads the UI mode and registers the node, destroy()
 * withdraws it.
 */
#include "view/nuserinterface.h"

#include "controller/view.h"

NUserInterface::NUserInterface(View* view, Shared<Node> const& parent, int id)
    : QObject(nullptr)
    , AuiUserInterface(view, parent, id)
{
}

void NUserInterface::init()
{
    m_traditional = getAUIUiMode() == NEnum::Traditional;
    if (getView())
        getView()->setMainNode(Shared<NUserInterface>(this));
}

void NUserInterface::destroy()
{
    // Another node that has become main node since then stays in place.
    if (getView() && getView()->getMainNode().node() == this)
        getView()->setMainNode(Shared<NUserInterface>());
}
