/*
 * Turns a tree of property nodes into one script object literal and reports when that text is out
 * of date. On init() and updateAttribute() each node type calls markProperties(), which climbs to
 * the nearest FormField and notifies its FWebContainer. serializeToJSon() walks the children
 * recursively and passes each name and value through prepareStringToJSon().
 */
#include "view/fields/nproperty.h"

#include "view/fields/formelement.h"
#include "view/fields/fwebcontainer.h"

namespace {

void markProperties(Node const* node)
{
    // With no container yet there is nothing to mark, and the change is not remembered here.
    if (FWebContainer* container = webContainerAbove(node))
        container->mustUpdateProperties();
}

QString quoted(QString const& text)
{
    // The outer quotes are added after escaping, so only those inside the text gain a backslash:
    // it's becomes 'it\'s'.
    return QLatin1Char('\'') + prepareStringToJSon(text) + QLatin1Char('\'');
}

} // namespace

FWebContainer* webContainerAbove(Node const* node)
{
    for (Node const* up = node->getParent().node(); up; up = up->getParent().node()) {
        // The climb ends at the first FormField. If its adapter is missing or of another class the
        // result is null, and no outer field is tried.
        if (up->getTag() == NName::NodeFormField)
            return qobject_cast<FWebContainer*>(static_cast<FormElement const*>(up)->getFWidget());
    }
    return nullptr;
}

// Runtime data must not end the literal it stands in, nor the line the
// page's script evaluates.
QString prepareStringToJSon(QString const& text)
{
    QString out;
    out.reserve(text.size() + 8);
    // A single pass keeps the added backslashes from being escaped again, as could happen with one
    // replacement after another over the whole text.
    for (QChar const c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\'': out += QLatin1String("\\'"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case 0x2028: out += QLatin1String("\\u2028"); break;
        case 0x2029: out += QLatin1String("\\u2029"); break;
        default: out += c;
        }
    }
    return out;
}

NProperty::NProperty(View* view, Shared<Node> const& parent, int id)
    : AuiProperty(view, parent, id)
{
}

void NProperty::init()
{
    markProperties(this);
}

void NProperty::updateAttribute(char const* name, QString const& value)
{
    markProperties(this);
    AuiProperty::updateAttribute(name, value);
}

NPropertyDict::NPropertyDict(View* view, Shared<Node> const& parent, int id)
    : AuiPropertyDict(view, parent, id)
{
}

void NPropertyDict::init()
{
    // Of the three property nodes, only the dictionary registers itself with its parent.
    if (Node* parent = getParent().node())
        parent->registerChild(Shared<Node>(this));
    markProperties(this);
}

void NPropertyDict::updateAttribute(char const* name, QString const& value)
{
    markProperties(this);
    AuiPropertyDict::updateAttribute(name, value);
}

// A Property "a" with value "1" and an array "l" of "x" and "y" give { 'a' : '1', 'l' : [ 'x',
// 'y']  }. Values are written as quoted strings, numbers included, and a dictionary without
// children gives just the braces.
QString NPropertyDict::serializeToJSon() const
{
    QString text = QStringLiteral("{ ");
    bool first = true;
    for (Shared<Node> const& child : getChildren()) {
        if (!first)
            text += QLatin1String(", ");
        first = false;
        text += quoted(child->getAttribute(NAttr::Name)) + QLatin1String(" : ");
        char const* const tag = child->getTag();
        if (tag == NName::NodeProperty) {
            text += quoted(child->getAttribute(NAttr::Value));
        } else if (tag == NName::NodePropertyDict) {
            text += static_cast<NPropertyDict const*>(child.node())->serializeToJSon();
        } else if (tag == NName::NodePropertyArray) {
            text += QLatin1String("[ ");
            bool firstElement = true;
            // Elements are written by position, so their own names are left out.
            for (Shared<Node> const& element : child->getChildren()) {
                if (!firstElement)
                    text += QLatin1String(", ");
                firstElement = false;
                if (element->getTag() == NName::NodeProperty)
                    text += quoted(element->getAttribute(NAttr::Value));
                else if (element->getTag() == NName::NodePropertyDict)
                    text += static_cast<NPropertyDict const*>(element.node())->serializeToJSon();
            }
            text += QLatin1String("] ");
        }
    }
    return text + QLatin1String(" }");
}

NPropertyArray::NPropertyArray(View* view, Shared<Node> const& parent, int id)
    : AuiPropertyArray(view, parent, id)
{
}

void NPropertyArray::init()
{
    markProperties(this);
}

void NPropertyArray::updateAttribute(char const* name, QString const& value)
{
    markProperties(this);
    AuiPropertyArray::updateAttribute(name, value);
}
