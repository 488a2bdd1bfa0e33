/*
 * Works out which page a web component shows and hands its address to a web container adapter. The
 * constructor fills in absent attributes before it registers the node with its parent. A property
 * dictionary that arrives as a child is held for serialization until destroy releases it.
 */
#include "view/fields/nwebcomponent.h"

#include "controller/session/view.h"
#include "exe-monitor/foundation/diagnostics.h"
#include "view/fields/fwebcontainer.h"

NWebComponent::NWebComponent(View* view, Shared<Node> const& parent, int id)
    : AuiWebComponent(view, parent, id)
{
    if (!containsAttribute(NAttr::ScrollBars))
        setAttributeIntern(NAttr::ScrollBars, NEnum::Both);
    if (!containsAttribute(NAttr::Stretch))
        setAttributeIntern(NAttr::Stretch, NEnum::Both);
    flags().canStretch = true;
    if (parent)
        parent->registerChild(Shared<Node>(this));
}

NWebComponent::~NWebComponent() = default;

void NWebComponent::registerChild(Shared<Node> const& child)
{
    // Only a property dictionary is kept, and a later one replaces it; other children are ignored
    // here.
    if (child && child->getTag() == NName::NodePropertyDict)
        m_propertyDict = Shared<NPropertyDict>(child);
}

// The dictionary names its parent: keeping it past the tree's tear-down
// would keep both alive.
void NWebComponent::destroy()
{
    m_propertyDict.reset();
}

void NWebComponent::getNodeStretch(StretchPolicy& x, StretchPolicy& y)
{
    handleStretchAttribute(getAUIStretch(), x, y);
}

QString NWebComponent::getJSonProperties() const
{
    return m_propertyDict ? m_propertyDict->serializeToJSon() : QString();
}

QString NWebComponent::componentAddress(QString const& location, QString const& componentType)
{
    // The type names a folder and a file: anything but one plain segment
    // could reach outside the location.
    static QString const forbidden = QStringLiteral("/\\:");
    bool plain = !componentType.isEmpty() && componentType != QLatin1String(".")
        && componentType != QLatin1String("..");
    // Control characters below 0x20 are refused along with both slashes and the colon; one such
    // character rules out the whole type.
    for (QChar const c : componentType)
        plain = plain && !forbidden.contains(c) && c.unicode() >= 0x20;
    if (!plain)
        return QString();
    // With location "/web" or "/web/", type "chart" gives "/web/chart/chart.html".
    QString const relative = componentType + QLatin1Char('/') + componentType + QLatin1String(".html");
    return location.endsWith(QLatin1Char('/')) ? location + relative : location + QLatin1Char('/') + relative;
}

FWidget* NWebComponent::renderOneElement(Shared<FormElement> const& holder, QWidget* parent)
{
    View* const view = getView();
    QString const location = view ? view->getWebComponentPath() : QString();
    QString const address = componentAddress(location, getAUIComponentType());
    // The adapter is made even for a refused type, with an empty address, and its own writeLog
    // then records the refusal.
    auto* adapter = new FWebContainer(view, holder, Shared<Decoration>(this), parent, FWebContainer::ComponentMode,
                                      address);
    if (address.isEmpty())
        adapter->writeLog(LogMessage::Detail,
                          QStringLiteral("[Internal] Refused componentType : %1").arg(getAUIComponentType()));
    return adapter;
}
