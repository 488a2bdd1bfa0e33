/*
 * Turns styles and their name/value children into entries for the View's style manager. A style
 * parses its selector and joins the manager when its name first arrives; an attribute child waits
 * until it has both name and value, then calls registerChild on its parent, which stores the value
 * and tells the manager. Either side may be complete first, so registerChild also passes on
 * whether the style has joined yet. Both happen once per node.
 */
#include "view/tree/nstyle.h"

#include "controller/session/view.h"
#include "view/tree/stylemanager.h"

namespace {

struct PseudoState {
    // A reference, not a copy: the string constants must outlive the static table in computeState.
    QString const& name;
    int bit;
};

const QString selectorActive = QStringLiteral("active");

} // namespace

NStyle::NStyle(View* view, Shared<Node> const& parent, int id)
    : AuiStyle(view, parent, id)
{
}

void NStyle::setAttributeIntern(char const* name, QString const& value)
{
    // The base stores the name first, because computeState reads it back through getAUIName.
    AuiStyle::setAttributeIntern(name, value);
    // A later name is stored but does not move the style in the indexes.
    if (name != NAttr::Name || m_registered)
        return;
    m_registered = true;
    // Parsed before addStyle, so that the manager gets a style whose element, style name and mask
    // are filled in.
    m_state = computeState();
    if (getView())
        getView()->getStyleManager().addStyle(Shared<NStyle>(this));
}

int NStyle::computeState()
{
    static const PseudoState states[] = {
        {selectorActive, StateActive},   {selectorInactive, StateInactive},
        {selectorOdd, StateOdd},         {selectorEven, StateEven},
        {selectorInput, StateInput},     {selectorDisplay, StateDisplay},
        {selectorQuery, StateQuery},     {selectorFocus, StateFocus},
        {selectorMessage, StateMessage}, {selectorError, StateError},
        {selectorSummaryLine, StateSummaryLine}};

    // "::" separates a sub-control, not a pseudo state.
    QString selector = getAUIName();
    // "A::b.c:active" becomes "A;;b.c:active" and splits into "A;;b.c" and "active": element
    // "A::b", style name "c", mask StateActive. Without the swap the split would cut the element
    // at its "::".
    selector.replace(QLatin1String("::"), QLatin1String(";;"));
    QStringList parts = selector.split(QLatin1Char(':'));
    if (!selector.startsWith(QLatin1Char(':'))) {
        QStringList const classParts = parts.takeFirst().split(QLatin1Char('.'));
        m_element = classParts.at(0);
        m_element.replace(QLatin1String(";;"), QLatin1String("::"));
        m_styleName = classParts.size() > 1 ? classParts.at(1) : QString(QLatin1String(""));
    }
    // A part that matches no entry adds no bit, and a repeated one changes nothing.
    int mask = 0;
    for (QString const& part : qAsConst(parts)) {
        for (PseudoState const& state : states) {
            if (part == state.name)
                mask |= state.bit;
        }
    }
    return mask;
}

SA_Name NStyle::lookupChild(Shared<Node> const& child)
{
    static const QHash<QString, SA_Name> attrNameToEnum = getStyleAttributeMap();
    return attrNameToEnum.value(child->getAUIName(), SA_None);
}

void NStyle::registerChild(Shared<Node> const& child)
{
    SA_Name const n = lookupChild(child);
    if (n == SA_None || child->getTag() != NName::NodeStyleAttribute)
        return;
    QString const value = child->getAttribute(NAttr::Value);
    // A null value is not stored, yet the manager is still told. A second child of the same name
    // replaces the first one's value.
    if (!value.isNull())
        m_attributes.insert(n, value);
    if (getView())
        getView()->getStyleManager().attributeRegistered(n, m_registered);
}

QString const* NStyle::findAttribute(SA_Name n) const
{
    auto it = m_attributes.constFind(n);
    return it == m_attributes.constEnd() ? nullptr : &it.value();
}

void NStyle::destroy()
{
    // Leaves the manager while the selector parts and values are still in place; they are cleared
    // afterwards.
    if (getView())
        getView()->getStyleManager().removeStyle(Shared<NStyle>(this));
    m_attributes.clear();
}

QString NStyle::tokqy() const
{
    QString xml = QStringLiteral("<Style name=\"%1\">\n").arg(getAUIName().toHtmlEscaped());
    for (Shared<Node> const& child : getChildren()) {
        if (NStyleAttribute const* attribute = dynamic_cast<NStyleAttribute const*>(child.node()))
            xml += QLatin1String("    ") + attribute->tokqy() + QLatin1Char('\n');
    }
    return xml + QLatin1String("</Style>\n");
}

NStyleAttribute::NStyleAttribute(View* view, Shared<Node> const& parent, int id)
    : AuiStyleAttribute(view, parent, id)
{
}

void NStyleAttribute::setAttributeIntern(char const* name, QString const& value)
{
    AuiStyleAttribute::setAttributeIntern(name, value);
    if (m_registered || !isAUIValueUsed() || !isAUINameUsed())
        return;
    m_registered = true;
    // Fixed before registerChild, which looks the child up through getAUIName: a later rename must
    // not detach the attribute from the key its value is stored under.
    m_registeredName = AuiStyleAttribute::getAUIName();
    if (getParent())
        getParent()->registerChild(Shared<Node>(this));
}

QString const& NStyleAttribute::getAUIName() const
{
    return m_registered ? m_registeredName : AuiStyleAttribute::getAUIName();
}

QString NStyleAttribute::tokqy() const
{
    return QStringLiteral("<StyleAttribute name=\"%1\" value=\"%2\"/>")
        .arg(AuiStyleAttribute::getAUIName().toHtmlEscaped(), getAUIValue().toHtmlEscaped());
}
