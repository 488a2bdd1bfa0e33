/*
 * Supplies neutral defaults for a node whose attribute updates mostly go to its parent. The init
 * method fills in missing grid sizes, updateAttribute notes font changes before it forwards them,
 * and the appearance getters answer with the shared null string or false.
 */
#include "view/decoration.h"

#include "exe-monitor/foundation/globals.h"
#include "controller/view.h"

Decoration::Decoration(View* view, Shared<Node> const& parent, int id, char const* tag)
    : Node(view, parent, id, tag)
{
}

void Decoration::init()
{
    // An attribute that is already present keeps its value; only a missing one becomes 1.
    if (!containsAttribute(NAttr::GridHeight))
        setAttributeIntern(NAttr::GridHeight, QStringLiteral("1"));
    if (!containsAttribute(NAttr::GridWidth))
        setAttributeIntern(NAttr::GridWidth, QStringLiteral("1"));
}

void Decoration::updateAttribute(char const* name, QString const& value)
{
    if (name == NAttr::Bold || name == NAttr::Underline || name == NAttr::FontPitch)
        m_fontChanged = true;
    Node* const parent = getParent().node();
    // While the view is updating, Hidden under a form field applies to this node alone and is not
    // forwarded, so the field itself is not hidden with it.
    if (name == NAttr::Hidden && getView() && getView()->isUpdating() && parent
        && parent->getTag() == NName::NodeFormField) {
        Node::updateAttribute(name, value);
        return;
    }
    // Without a parent the update goes no further, though m_fontChanged may have been set.
    if (parent)
        parent->updateAttribute(name, value);
}

void Decoration::updateFWidget(Shared<FormElement> const&) const {}

QString Decoration::getValueToDisplay(QString const& value) const
{
    return value;
}

QString const& Decoration::getAUIColor() const { return g_NULL_QString(); }
bool Decoration::isAUIColorUsed() const { return false; }
bool Decoration::hasAUIColor() const { return false; }
bool Decoration::getAUIReverse() const { return false; }
QString const& Decoration::getAUIPicture() const { return g_NULL_QString(); }
bool Decoration::isAUIPictureUsed() const { return false; }
QString const& Decoration::getAUIJustify() const { return g_NULL_QString(); }
bool Decoration::isAUIJustifyUsed() const { return false; }
bool Decoration::hasAUIJustify() const { return false; }
QString const& Decoration::getAUIShift() const { return g_NULL_QString(); }
bool Decoration::getAUIAutoNext() const { return false; }
void Decoration::initializeAUIFontPitch() {}
void Decoration::initializeAUIWidth() {}
