/*
 * Registers a progress bar with its value holder, sets its starting range and makes its adapter on
 * request.
 */
#include "view/fields/nprogressbar.h"

#include "view/fields/fprogressbar.h"

NProgressBar::NProgressBar(View* view, Shared<Node> const& parent, int id)
    : AuiProgressBar(view, parent, id)
{
    // Not received: the bar's own range is the same.
    m_ValueMin = 0;
    m_ValueMax = 100;
    if (parent)
        parent->registerChild(Shared<Node>(this));
}

FWidget* NProgressBar::renderOneElement(Shared<FormElement> const& holder, QWidget* parent)
{
    return new FProgressBar(getView(), holder, Shared<Decoration>(this), parent);
}

// Creation closes with the same step as an update.
void NProgressBar::afterChildrenCreation()
{
    afterUpdateDone();
}
