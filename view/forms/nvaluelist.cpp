/*
 * Passes the graphical children and the moment of showing on to the parent when that parent is an
 * NMatrix; under another parent the graphical child calls have no effect.
 */
#include "view/forms/nvaluelist.h"

#include "view/tables/nmatrix.h"

NValueList::NValueList(View* view, Shared<Node> const& parent, int id)
    : AuiValueList(view, parent, id)
{
    if (parent)
        parent->registerChild(Shared<Node>(this));
}

void NValueList::addGraphicalChild(Shared<Node> const& child)
{
    if (auto* const matrix = dynamic_cast<NMatrix*>(getParent().node()))
        matrix->addGraphicalChild(child);
}

void NValueList::removeGraphicalChild(Shared<Node> const& child)
{
    if (auto* const matrix = dynamic_cast<NMatrix*>(getParent().node()))
        matrix->removeGraphicalChild(child);
}

void NValueList::showNodes()
{
    // The base runs first, so showLate comes after it.
    AuiValueList::showNodes();
    if (auto* const matrix = dynamic_cast<NMatrix*>(getParent().node()))
        matrix->showLate();
}
