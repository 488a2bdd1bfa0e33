/*
 * Fills in attributes that are absent, registers the multi-line field with its parent, and reports
 * its stretch policies on request.
 */
#include "view/fields/ntextedit.h"

#include "view/fields/ftextedit.h"

NTextEdit::NTextEdit(View* view, Shared<Node> const& parent, int id)
    : AuiTextEdit(view, parent, id)
{
    flags().canStretch = true;
    // Each default is set only when the attribute is absent, so a value already received wins.
    if (!containsAttribute(NAttr::ScrollBars))
        setAttributeIntern(NAttr::ScrollBars, NEnum::Vertical);
    if (!containsAttribute(NAttr::WantTabs))
        setAttributeIntern(NAttr::WantTabs, QStringLiteral("0"));
    if (!containsAttribute(NAttr::WantReturns))
        setAttributeIntern(NAttr::WantReturns, QStringLiteral("1"));
    if (!containsAttribute(NAttr::Stretch))
        setAttributeIntern(NAttr::Stretch, NEnum::None);
    if (parent)
        parent->registerChild(Shared<Node>(this));
}

// Left empty so that the inherited destroy does not run.
void NTextEdit::destroy() {}

void NTextEdit::getNodeStretch(StretchPolicy& x, StretchPolicy& y)
{
    handleStretchAttribute(getAUIStretch(), x, y);
}

FWidget* NTextEdit::renderOneElement(Shared<FormElement> const& holder, QWidget* parent)
{
    return new FTextEdit(getView(), holder, Shared<Decoration>(this), parent);
}
