/*
 * Translates a field's value into the text of the matching item and makes the combo box's adapter.
 */
#include "view/fields/ncombobox.h"

#include "view/fields/fcombobox.h"
#include "view/tree/names.h"

NComboBox::NComboBox(View* view, Shared<Node> const& parent, int id) : AuiComboBox(view, parent, id)
{
    if (!m_SizePolicyUsed)
        setAttributeIntern(NAttr::SizePolicy, NEnum::Initial);
    if (Node* field = parent.data())
        field->registerChild(Shared<Node>(this));
}

QString NComboBox::getValueToDisplay(QString const& value) const
{
    Node* field = getParent().data();
    bool const construct = field && field->getAUIDialogType() == QLatin1String("Construct");
    // In Construct "=" is looked up as the null string, which Qt holds equal to an empty name. An
    // item with an empty name therefore supplies the text; without such an item the fallback below
    // returns "=" itself.
    QString const wanted = construct && value == QLatin1String("=") ? QString() : value;
    for (Shared<Node> const& child : getChildren()) {
        if (child->getTag() == NName::NodeItem && child->getAUIName() == wanted)
            return child->getAUIText();
    }
    return construct || getAUIEditable() ? value : QString();
}

FWidget* NComboBox::renderOneElement(Shared<FormElement> const& holder, QWidget* parent)
{
    return new FComboBox(getView(), holder, Shared<Decoration>(this), parent);
}
