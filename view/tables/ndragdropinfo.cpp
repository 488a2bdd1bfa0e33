#include "view/tables/ndragdropinfo.h"

#include "controller/session/view.h"

NDragDropInfo::NDragDropInfo(View* view, Shared<Node> const& parent, int id)
    : AuiDragDropInfo(view, parent, id)
{
    if (view)
        view->setDragDropInfo(Shared<NDragDropInfo>(this));
}

NDragDropInfo::~NDragDropInfo() = default;

void NDragDropInfo::destroy()
{
    m_referencedNode.reset();
    View* const view = getView();
    if (view && view->getDragDropInfo().node() == this)
        view->setDragDropInfo(Shared<NDragDropInfo>());
}

void NDragDropInfo::updateAttribute(char const* name, QString const& value)
{
    // An updated answer is a new one: it may start the next drag.
    m_dragStarted = false;
    if (name != NAttr::DndIdRef) {
        Node::updateAttribute(name, value);
        return;
    }
    // A text that is no number reads as 0, the id of the interface root.
    View* const view = getView();
    m_referencedNode = view ? view->getNode(value.toInt()) : Shared<Node>();
}
