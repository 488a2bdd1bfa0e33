#include "view/fields/nslider.h"

#include "view/fields/fslider.h"

NSlider::NSlider(View* view, Shared<Node> const& parent, int id)
    : AuiSlider(view, parent, id)
{
    if (parent)
        parent->registerChild(Shared<Node>(this));
    // Not received: the schema's default is "vertical".
    m_Orientation = NEnum::Horizontal;
    // Received, so that the adapter takes them like the runtime's.
    if (!containsAttribute(NAttr::ValueMin))
        setAttributeIntern(NAttr::ValueMin, QStringLiteral("0"));
    if (!containsAttribute(NAttr::ValueMax))
        setAttributeIntern(NAttr::ValueMax, QStringLiteral("100"));
    if (!containsAttribute(NAttr::Step))
        setAttributeIntern(NAttr::Step, QStringLiteral("1"));
}

FWidget* NSlider::renderOneElement(Shared<FormElement> const& holder, QWidget* parent)
{
    return new FSlider(getView(), holder, Shared<Decoration>(this), parent);
}

void NSlider::afterChildrenCreation()
{
    afterUpdateDone();
}
