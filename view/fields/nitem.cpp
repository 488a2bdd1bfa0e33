/*
 * Reports the arrival, change and removal of a list entry to the node two levels up. That owner is
 * looked up again at each call: a FormField by its tag, else a ValueContainerNode by cast, else
 * nobody is told. The constructor records whether the owner had a widget, and createWidget() stays
 * silent if not, while updateAttribute() and destroy() forward regardless.
 */
#include "view/fields/nitem.h"

#include "view/fields/nformfield.h"
#include "view/tables/valuecontainernode.h"

namespace {

Node* ownerOf(Shared<Node> const& parent)
{
    return parent ? parent->getParent().node() : nullptr;
}

// A table column has no widget of its own: it shows once its table made
// the view that paints its cells.
bool hasWidget(Node const* owner)
{
    if (!owner)
        return false;
    auto const* const container = dynamic_cast<ValueContainerNode const*>(owner);
    return owner->getMainWidget() || (container && container->getTablePrivate());
}

} // namespace

// Sampled here because the owner may get its widget before createWidget() runs; asking then would
// announce an item its adapter has already read.
NItem::NItem(View* view, Shared<Node> const& parent, int id)
    : AuiItem(view, parent, id)
    , m_ownerHadWidget(hasWidget(ownerOf(parent)))
{
}

NFormField* NItem::formFieldOwner() const
{
    Node* const owner = ownerOf(getParent());
    if (!owner || owner->getTag() != NName::NodeFormField)
        return nullptr;
    return static_cast<NFormField*>(owner);
}

ValueContainerNode* NItem::containerOwner() const
{
    return dynamic_cast<ValueContainerNode*>(ownerOf(getParent()));
}

void NItem::createWidget()
{
    if (!m_ownerHadWidget)
        return;
    Shared<Node> const self(this);
    if (NFormField* const owner = formFieldOwner())
        owner->addItem(self);
    else if (ValueContainerNode* const container = containerOwner())
        container->addItem(self);
}

void NItem::updateAttribute(char const* name, QString const& value)
{
    Shared<Node> const self(this);
    if (NFormField* const owner = formFieldOwner())
        owner->updateItem(self, name, value);
    else if (ValueContainerNode* const container = containerOwner())
        container->updateItem(self, name, value);
}

void NItem::destroy()
{
    // The owner is found through the parent links, so it is told before the base class takes the
    // node down.
    Shared<Node> const self(this);
    if (NFormField* const owner = formFieldOwner())
        owner->removeItem(self);
    else if (ValueContainerNode* const container = containerOwner())
        container->removeItem(self);
    AuiItem::destroy();
}
