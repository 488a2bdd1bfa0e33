#ifndef ZEL_NITEM_H
#define ZEL_NITEM_H

#include "view/tree/schema/auifields.h"

class NFormField;
class ValueContainerNode;

// One entry of a list decoration (ComboBox, RadioGroup) or a value-to-text
// mapping of a Label. It builds no widget: it tells the field that owns the
// list (its grandparent) that an entry appeared, changed or went, and the
// field's adapter updates its widget.
class NItem : public AuiItem {
public:
    NItem(View* view, Shared<Node> const& parent, int id);

    // Announces the item when its owner already had a widget when the item
    // came; earlier items are read by the list adapters as they build.
    void createWidget() override;
    void updateAttribute(char const* name, QString const& value) override;
    void destroy() override;

private:
    // The FormField that owns the list, or the table column or screen array
    // whose cells show it; null for a Label's mapping elsewhere.
    NFormField* formFieldOwner() const;
    ValueContainerNode* containerOwner() const;

    bool m_ownerHadWidget;
};

#endif
