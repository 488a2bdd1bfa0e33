#ifndef ZEL_NCOMBOBOX_H
#define ZEL_NCOMBOBOX_H

#include "view/tree/schema/auifields.h"

class FWidget;

// The ComboBox decoration: a list of Item children, each standing for its
// "name" and showing its "text". Its adapter is FComboBox.
class NComboBox : public AuiComboBox {
public:
    NComboBox(View* view, Shared<Node> const& parent, int id);

    bool hasTransparentBackground() const override { return false; }
    // The text of the first item whose name is the value ("=" stands for
    // the null value in Construct); without one, the value itself in
    // Construct or when the box is editable, else nothing.
    QString getValueToDisplay(QString const& value) const override;
    FWidget* renderOneElement(Shared<FormElement> const& holder, QWidget* parent) override;
};

#endif
