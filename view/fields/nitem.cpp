#include "view/fields/nitem.h"

#include "view/fields/nformfield.h"

namespace {

Node* ownerOf(Shared<Node> const& parent)
{
    return parent ? parent->getParent().node() : nullptr;
}

} // namespace

NItem::NItem(View* view, Shared<Node> const& parent, int id)
    : AuiItem(view, parent, id)
    , m_ownerHadWidget(ownerOf(parent) && ownerOf(parent)->getMainWidget())
{
}

NFormField* NItem::formFieldOwner() const
{
    Node* const owner = ownerOf(getParent());
    if (!owner || owner->getTag() != NName::NodeFormField)
        return nullptr;
    return static_cast<NFormField*>(owner);
}

void NItem::createWidget()
{
    if (!m_ownerHadWidget)
        return;
    if (NFormField* const owner = formFieldOwner())
        owner->addItem(Shared<Node>(this));
}

void NItem::updateAttribute(char const* name, QString const& value)
{
    if (NFormField* const owner = formFieldOwner())
        owner->updateItem(Shared<Node>(this), name, value);
}

void NItem::destroy()
{
    if (NFormField* const owner = formFieldOwner())
        owner->removeItem(Shared<Node>(this));
    AuiItem::destroy();
}
