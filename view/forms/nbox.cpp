/*
 * Row and column boxes that let createBoxWidget() build their widget and add their own rules for
 * cell spans and fonts.
 */
#include "view/forms/nbox.h"

NHBox::NHBox(View* view, Shared<Node> const& parent, int id)
    : AuiHBox(view, parent, id)
{
}

void NHBox::init()
{
    if (!isAUIGridHeightUsed())
        setAttributeIntern(NAttr::GridHeight, QStringLiteral("1"));
    if (!isAUIGridWidthUsed())
        setAttributeIntern(NAttr::GridWidth, QStringLiteral("1"));
}

QFont NHBox::getFontForWidget() const
{
    // The flag is set in createWidget(); until then the row answers with its own font.
    if (m_hasSpacer && getParent())
        return getParent()->getFontForWidget();
    return Node::getFontForWidget();
}

void NHBox::createWidget()
{
    createBoxWidget(Qt::Horizontal, getAUISplitter());
    m_hasSpacer = !getChildrenList(NName::NodeSpacerItem, false).isEmpty();
}

NVBox::NVBox(View* view, Shared<Node> const& parent, int id)
    : AuiVBox(view, parent, id)
{
}

// Children spanning 2, 1 and 1 rows make a box with gridHeight 3 span 4.
int NVBox::getAUIGridHeight() const
{
    int children = 0;
    for (Shared<Node> const& child : getChildren())
        children += child->getAUIGridHeight();
    return qMax(AuiVBox::getAUIGridHeight(), children);
}

void NVBox::createWidget()
{
    createBoxWidget(Qt::Vertical, getAUISplitter());
}
