#ifndef ZEL_NODEUNKNOWN_H
#define ZEL_NODEUNKNOWN_H

#include "view/tree/node.h"

#include <QString>

// The node of a tag the client does not know: it keeps the tag text, accepts
// any child and stores every attribute as an unknown one, so that its subtree
// is still read and kept.
class NodeUnknown : public Node {
public:
    NodeUnknown(View* view, Shared<Node> const& parent, QString const& tag, int id);

    QString const& getTagText() const { return m_tagText; }

    QString getAttribute(char const* name) const override;
    void setAttributeIntern(char const* name, QString const& value) override;
    bool containsAttribute(char const* name) const override;
    char const* const* getAttributeNames() const override;
    char const* getAttributeName(int index) const override;
    int getAttributesCount() const override;
    bool checkChildClassName(char const* tag) const override;

private:
    QString m_tagText;
};

#endif
