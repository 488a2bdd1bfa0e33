/*
 * Shows read-only text either for a value holder or on its own, a choice the constructor fixes
 * from the parent's tag. For a holder, renderOneElement() makes the adapter and hands it to the
 * caller. On its own, createWidget() makes the adapter kept in m_ownAdapter, which then receives
 * attributes, colours, backgrounds and the end of an update. Such calls may come while there is no
 * adapter, so each of them tests the pointer first.
 */
#include "view/fields/nlabel.h"

#include "view/fields/flabel.h"
#include "view/forms/nvalue.h"
#include "view/tables/valuecontainernode.h"

namespace {

// Compares addresses, not text: pass the pointer that getTag() returns.
bool isValueHolderTag(char const* tag)
{
    return tag == NName::NodeFormField || tag == NName::NodeMatrix || tag == NName::NodeTableColumn;
}

} // namespace

NLabel::NLabel(View* view, Shared<Node> const& parent, int id)
    : AuiLabel(view, parent, id)
    , m_standalone(!parent || !isValueHolderTag(parent->getTag()))
{
    // A label that is not standalone has a parent by definition, so the pointer needs no test
    // here.
    if (!m_standalone)
        parent->registerChild(Shared<Node>(this));
    else if (!containsAttribute(NAttr::Hidden))
        setAttributeIntern(NAttr::Hidden, QStringLiteral("0"));
    if (!containsAttribute(NAttr::SizePolicy))
        setAttributeIntern(NAttr::SizePolicy, QStringLiteral("initial"));
}

NLabel::~NLabel() = default;

void NLabel::destroy()
{
    // Clearing the pointer lets a repeated destroy() delete nothing and sends later colour calls
    // down the branch without an adapter.
    delete m_ownAdapter;
    m_ownAdapter = nullptr;
    AuiLabel::destroy();
}

// A decoration label takes its size from its holder.
void NLabel::init()
{
    if (m_standalone)
        AuiLabel::init();
}

void NLabel::createWidget()
{
    if (!m_standalone || m_ownAdapter)
        return;
    Node* const parent = getParent().node();
    m_ownAdapter = new FLabel(getView(), Shared<FormElement>(), Shared<Decoration>(this),
                              parent ? parent->getMainWidget() : nullptr);
    m_mainWidget = m_ownAdapter->getWidget();
    // Replays what the node already holds, since updateAttribute() had no adapter to pass it to
    // until now. Absent attributes are skipped, so the adapter keeps its own defaults for them.
    for (char const* name : {NAttr::Color, NAttr::Bold, NAttr::Underline, NAttr::Justify, NAttr::Text, NAttr::Comment}) {
        if (containsAttribute(name))
            updateAttribute(name, getAttribute(name));
    }
}

void NLabel::updateAttribute(char const* name, QString const& value)
{
    if (!m_standalone) {
        AuiLabel::updateAttribute(name, value);
        return;
    }
    // Visibility is handled by the node itself, so it works even before the adapter exists.
    if (name == NAttr::Hidden)
        Node::updateAttribute(name, value);
    else if (m_ownAdapter)
        m_ownAdapter->updateAttribute(name, value);
}

void NLabel::afterUpdateDone()
{
    if (!m_standalone)
        AuiLabel::afterUpdateDone();
    else if (m_ownAdapter)
        m_ownAdapter->afterUpdateDone();
}

void NLabel::afterChildrenCreation()
{
    afterUpdateDone();
}

void NLabel::applyStyle(int* state)
{
    if (!m_standalone) {
        AuiLabel::applyStyle(state);
        return;
    }
    if (getMainWidget())
        applyStyleTo(getMainWidget(), state);
    applyLookAndFeel(state);
}

void NLabel::updateStyle(int* state)
{
    if (m_standalone)
        Node::updateStyle(state);
    else
        AuiLabel::updateStyle(state);
}

// A label whose widget is not its own adapter's (none made yet) is coloured
// as any node.
void NLabel::applyColor(WColor const& text, WColor const& background)
{
    if (m_standalone && m_ownAdapter)
        m_ownAdapter->applyColor(text, background);
    else
        AuiLabel::applyColor(text, background);
}

void NLabel::applyBackground(QPixmap const& image, bool flag)
{
    if (m_standalone && m_ownAdapter)
        m_ownAdapter->applyBackground(image, flag);
    else
        AuiLabel::applyBackground(image, flag);
}

// The cells of a table column, and of a screen array shown as a table, are
// painted by their view.
bool NLabel::hasTransparentBackground() const
{
    return !checkInWTableView(Shared<ValueContainerNode>(dynamic_cast<ValueContainerNode*>(getParent().node())));
}

FWidget* NLabel::renderOneElement(Shared<FormElement> const& holder, QWidget* parent)
{
    return new FLabel(getView(), holder, Shared<Decoration>(this), parent);
}

QString NLabel::getValueToDisplay(QString const& value) const
{
    // With an Item named "1" whose text is "Open", the value "1" gives "Open" and "2" comes back
    // as "2". Whole strings are compared, so "01" finds no match.
    for (Shared<Node> const& child : getChildren()) {
        if (child->getTag() == NName::NodeItem && child->getAttribute(NAttr::Name) == value)
            return child->getAttribute(NAttr::Text);
    }
    return value;
}
