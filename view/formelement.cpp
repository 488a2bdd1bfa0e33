#include "view/formelement.h"

#include "exe-monitor/foundation/globals.h"

FormElement::FormElement(View* view, Shared<Node> const& parent, int id, char const* tag)
    : Node(view, parent, id, tag)
{
}

void FormElement::sendFocusRequest(int) {}
QString const& FormElement::getAUIValue() const { return g_NULL_QString(); }
void FormElement::initializeAUIValue() {}
bool FormElement::isAUIValueUsed() const { return false; }
QString const& FormElement::getAUIInclude() const { return g_NULL_QString(); }
QString const& FormElement::getAUIColName() const { return g_NULL_QString(); }
bool FormElement::isAUIColNameUsed() const { return false; }
bool FormElement::hasAUIColName() const { return false; }
