/*
 * Relays what reaches a decoration node to the nodes that display it. Styles and colours go to the
 * parent when it is a form field, to every value in the list when it is a matrix or table column,
 * and to plain Node behaviour otherwise. Font attributes take a detour: updateAttribute raises a
 * flag, and afterUpdateDone computes the inner font before it passes the call on. The rendering
 * and attribute methods at the end are defaults for decorations that do not override them.
 */
#include "view/fields/decoration.h"

#include "controller/session/controllerui.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/globals.h"
#include "view/fields/formelement.h"
#include "view/fields/ftableedit.h"
#include "view/forms/nvalue.h"
#include "view/tables/valuecontainernode.h"

#include <QWidget>

namespace {

bool isValueContainerTag(char const* tag)
{
    // Tags are compared by address, so a node must have been built with the NName constant itself.
    return tag == NName::NodeMatrix || tag == NName::NodeTableColumn;
}

} // namespace

Decoration::Decoration(View* view, Shared<Node> const& parent, int id, char const* tag)
    : Node(view, parent, id, tag)
{
}

void Decoration::destroy()
{
    View* const view = getView();
    // A decoration may go before its holder only when the holder is being destroyed too; otherwise
    // the tree is inconsistent and the session ends with a TreeError. Node::destroy still runs
    // afterwards.
    if (isHeldByValueHolder() && !getParent()->flags().destroying && view && view->getControllerUI()) {
        view->getControllerUI()->destroy(
            ControllerUI::TreeError,
            QStringLiteral("Decoration with id %1 has been destroyed where it should not have").arg(getId()));
    }
    Node::destroy();
}

void Decoration::init()
{
    if (!containsAttribute(NAttr::GridHeight))
        setAttributeIntern(NAttr::GridHeight, QStringLiteral("1"));
    if (!containsAttribute(NAttr::GridWidth))
        setAttributeIntern(NAttr::GridWidth, QStringLiteral("1"));
}

void Decoration::updateAttribute(char const* name, QString const& value)
{
    // Only flagged here, so several font attributes in one order cost one font computation. The
    // attribute still travels on to the parent below.
    if (name == NAttr::Bold || name == NAttr::Underline || name == NAttr::FontPitch)
        m_fontChanged = true;
    Node* const parent = getParent().node();
    // Applies to form fields alone: under a matrix or table column, or outside an update order,
    // hidden takes the ordinary route to the parent.
    if (name == NAttr::Hidden && getView() && getView()->isUpdating() && parent
        && parent->getTag() == NName::NodeFormField) {
        Node::updateAttribute(name, value);
        return;
    }
    if (parent)
        parent->updateAttribute(name, value);
}

bool Decoration::isHeldByValueHolder() const
{
    Node* const parent = getParent().node();
    return parent && (parent->getTag() == NName::NodeFormField || isValueContainerTag(parent->getTag()));
}

FormElement* Decoration::formFieldParent() const
{
    Node* const parent = getParent().node();
    if (!parent || parent->getTag() != NName::NodeFormField)
        return nullptr;
    // The tag test above is what makes this cast valid; the same holds for the cast in
    // parentValues.
    return static_cast<FormElement*>(parent);
}

QList<Shared<Node>> Decoration::parentValues() const
{
    Node* const parent = getParent().node();
    if (!parent || !isValueContainerTag(parent->getTag()))
        return QList<Shared<Node>>();
    // The value list may be null, in which case callers loop over an empty list and do nothing.
    Shared<Node> const& list = static_cast<ValueContainerNode*>(parent)->getValueList();
    return list ? list->getChildren() : QList<Shared<Node>>();
}

void Decoration::showNode()
{
    // The field is shown or hidden as a whole only if this decoration received hidden itself;
    // otherwise the call stays with the node. hideNode follows the same rule, so the two must
    // change together.
    if (FormElement* field = containsAttribute(NAttr::Hidden) ? formFieldParent() : nullptr)
        field->showNode();
    else
        Node::showNode();
}

void Decoration::hideNode()
{
    if (FormElement* field = containsAttribute(NAttr::Hidden) ? formFieldParent() : nullptr)
        field->hideNode();
    else
        Node::hideNode();
}

void Decoration::updateInnerFont()
{
    Node* const parent = getParent().node();
    Node* const container = parent ? parent->getParent().node() : nullptr;
    // The font derives from the widget of the holder's parent, two levels up. Until that widget
    // exists the previous inner font stays.
    if (container && container->getMainWidget())
        m_innerFont = computeFont(container->getMainWidget()->font(), -1);
}

void Decoration::applyStyle(int* state)
{
    if (!isHeldByValueHolder()) {
        Node::applyStyle(state);
        return;
    }
    // Comes before the holder's own styling, so that code reading getInnerFont during it finds the
    // current font.
    updateInnerFont();
    if (FormElement* field = formFieldParent()) {
        field->applyStyle(state);
    } else {
        for (Shared<Node> const& value : parentValues())
            value->applyStyle(state);
    }
    if (getMainWidget())
        applyLookAndFeel(state);
}

void Decoration::updateStyle(int* state)
{
    if (!isHeldByValueHolder()) {
        Node::updateStyle(state);
        return;
    }
    if (FormElement* field = formFieldParent()) {
        field->updateStyle(state);
        return;
    }
    // parentValues returns the list by value, so a change to the node's children during the loop
    // does not disturb it.
    for (Shared<Node> const& value : parentValues())
        value->updateStyle(state);
}

void Decoration::applyColor(WColor const& text, WColor const& background)
{
    if (!isHeldByValueHolder()) {
        Node::applyColor(text, background);
        return;
    }
    if (FormElement* field = formFieldParent()) {
        field->applyColor(text, background);
        return;
    }
    for (Shared<Node> const& value : parentValues())
        value->applyColor(text, background);
}

void Decoration::afterUpdateDone()
{
    // The flag is already down when the holder's afterUpdateDone runs, so code called from there
    // sees isFontChanged() as false and must take the font from getInnerFont.
    if (m_fontChanged) {
        updateInnerFont();
        m_fontChanged = false;
    }
    // The adapter learnt of the font change when the attribute passed
    // through the holder; it applies the new inner font now.
    if (isHeldByValueHolder())
        getParent()->afterUpdateDone();
    else
        Node::afterUpdateDone();
}

FWidget* Decoration::renderOneElement(Shared<FormElement> const&, QWidget*)
{
    return nullptr;
}

void Decoration::updateFWidget(Shared<FormElement> const&) const {}

FWidget* Decoration::renderTableItem(Shared<NValue> const& value, TablePrivate* strategy, int column)
{
    if (!value)
        return nullptr;
    // Every call builds a new cell editor. The value itself acts as the form element and supplies
    // the row, while the column comes from the caller.
    return new FTableEdit(getView(), Shared<FormElement>(value.data()), Shared<Decoration>(this), strategy,
                          value->getRow(), column);
}

QString Decoration::getValueToDisplay(QString const& value) const
{
    return value;
}

// The base carries none of these attributes, so it answers false or the shared null string. The
// strings are returned by reference: an override must return one that outlives the call, not a
// local.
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
