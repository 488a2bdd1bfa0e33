#ifndef ZEL_NACTIONDEFAULTLIST_H
#define ZEL_NACTIONDEFAULTLIST_H

#include "view/tree/schema/auilists.h"

// The ActionDefault nodes of one form, or of the whole program when it
// stands outside every form: default texts, images, keys and comments per
// action name. The View looks a name up in the form's list first.
class NActionDefaultList : public AuiActionDefaultList {
public:
    NActionDefaultList(View* view, Shared<Node> const& parent, int id);
    static Node* buildNode(View* view, Shared<Node> const& parent, int id);

    void destroy() override;
    // The first child named exactly so; null when none.
    Shared<Node> getActionDefault(QString const& name) const;
};

#endif
