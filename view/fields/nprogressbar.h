#ifndef ZEL_NPROGRESSBAR_H
#define ZEL_NPROGRESSBAR_H

#include "view/tree/schema/auifields.h"

// The ProgressBar decoration: an integer shown between "valueMin" and
// "valueMax" (0 and 100 for readers of the node until the runtime sends
// them). Its adapter is an FProgressBar on a WProgressBar.
class NProgressBar : public AuiProgressBar {
public:
    NProgressBar(View* view, Shared<Node> const& parent, int id);

    FWidget* renderOneElement(Shared<FormElement> const& holder, QWidget* parent) override;
    void afterChildrenCreation() override;
};

#endif
