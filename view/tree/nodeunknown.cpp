/*
 * Sends attribute reads, writes and tests to the base class's store for unknown attributes, while
 * the queries for a declared attribute list report an empty one.
 */
#include "view/tree/nodeunknown.h"

NodeUnknown::NodeUnknown(View* view, Shared<Node> const& parent, QString const& tag, int id)
    : Node(view, parent, id, NName::NodeUnknown)
    , m_tagText(tag)
{
}

QString NodeUnknown::getAttribute(char const* name) const
{
    return getUnknownAttribute(name);
}

void NodeUnknown::setAttributeIntern(char const* name, QString const& value)
{
    setUnknownAttribute(name, value);
}

bool NodeUnknown::containsAttribute(char const* name) const
{
    return containsUnknownAttribute(QString::fromLatin1(name));
}

char const* const* NodeUnknown::getAttributeNames() const
{
    // Null, not an empty terminated array: a caller must test it before walking the names.
    return nullptr;
}

char const* NodeUnknown::getAttributeName(int) const
{
    return nullptr;
}

int NodeUnknown::getAttributesCount() const
{
    return 0;
}

bool NodeUnknown::checkChildClassName(char const*) const
{
    return true;
}
