/*
 * Makes a separator as a sunken QFrame line under the parent's main widget, one grid cell in size
 * unless a size was already set.
 */
#include "view/forms/nhline.h"

#include <QFrame>

NHLine::NHLine(View* view, Shared<Node> const& parent, int id)
    : AuiHLine(view, parent, id)
{
}

void NHLine::init()
{
    if (!containsAttribute(NAttr::GridHeight))
        setAttributeIntern(NAttr::GridHeight, QStringLiteral("1"));
    if (!containsAttribute(NAttr::GridWidth))
        setAttributeIntern(NAttr::GridWidth, QStringLiteral("1"));
}

void NHLine::createWidget()
{
    Node* const parent = getParent().node();
    auto* const line = new QFrame(parent ? parent->getMainWidget() : nullptr);
    line->setObjectName(getExplicitName());
    // Set before registering, so the parent meets a child that has its widget.
    m_mainWidget = line;
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    if (parent)
        parent->registerChild(Shared<Node>(this));
}
