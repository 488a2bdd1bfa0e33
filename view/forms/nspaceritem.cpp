/*
 * Makes a box's stretchable spacer on demand and tracks whether the node still has to delete it.
 * Showing the node creates a missing spacer before the parent is told to add the node.
 */
#include "view/forms/nspaceritem.h"

#include "view/tree/names.h"

#include <QSpacerItem>

NSpacerItem::NSpacerItem(View* view, Shared<Node> const& parent, int id)
    : AuiSpacerItem(view, parent, id)
{
}

NSpacerItem::~NSpacerItem()
{
    if (!m_inserted)
        delete m_spacer;
}

int NSpacerItem::getAUIHidden() const
{
    return 0;
}

bool NSpacerItem::isAUIHiddenUsed() const
{
    return false;
}

bool NSpacerItem::hasAUIHidden() const
{
    return true;
}

void NSpacerItem::showNode()
{
    showWidget();
}

void NSpacerItem::showWidget()
{
    if (!m_spacer)
        createWidget();
    if (getParent())
        getParent()->addGraphicalChild(Shared<Node>(this));
}

void NSpacerItem::createWidget()
{
    if (m_spacer)
        return;
    // In an HBox the gap stretches sideways only and, being 0 high, adds no height; under another
    // parent it stretches both ways.
    bool const inHBox = getParent() && getParent()->getTag() == NName::NodeHBox;
    m_spacer = new QSpacerItem(0, 0, QSizePolicy::Expanding, inHBox ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    m_inserted = false;
}

void NSpacerItem::forgetSpacer()
{
    m_spacer = nullptr;
    m_inserted = false;
}
