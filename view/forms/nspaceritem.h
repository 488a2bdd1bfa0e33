#ifndef ZEL_NSPACERITEM_H
#define ZEL_NSPACERITEM_H

#include "view/tree/schema/auidialogs.h"

class QSpacerItem;

// An empty, stretchable gap in a box. It has no widget: its layout spacer is
// inserted by the parent box at the node's position. Once inserted the box's
// layout owns the spacer; the box deletes it when it takes the node out and
// tells the node (forgetSpacer), which makes a new one when shown again. A
// spacer that was never inserted is the node's own and goes with it.
class NSpacerItem : public AuiSpacerItem {
public:
    NSpacerItem(View* view, Shared<Node> const& parent, int id);
    ~NSpacerItem() override;

    int getAUIHidden() const override;
    bool isAUIHiddenUsed() const override;
    bool hasAUIHidden() const override;
    void showNode() override;
    void showWidget() override;
    void createWidget() override;

    QSpacerItem* getSpacer() const { return m_spacer; }
    // The box put the spacer into its layout, which owns it from now on.
    void spacerInserted() { m_inserted = true; }
    // The box took the spacer out of its layout and deleted it.
    void forgetSpacer();

private:
    QSpacerItem* m_spacer = nullptr;
    bool m_inserted = false;
};

#endif
