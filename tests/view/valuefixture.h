#ifndef ZEL_TEST_VALUEFIXTURE_H
#define ZEL_TEST_VALUEFIXTURE_H

#include "tests/view/treefixture.h"
#include "view/forms/nvalue.h"
#include "view/tables/valuecontainernode.h"
#include "view/tree/schema/auischema.h"

#include <QList>
#include <QTest>

// An Edit that makes itself its parent's decoration when it is built, as
// the widget-type node classes do.
class RegisteringEdit : public AuiEdit {
public:
    RegisteringEdit(View* view, Shared<Node> const& parent, int id) : AuiEdit(view, parent, id)
    {
        if (parent)
            parent->registerChild(Shared<Node>(this));
    }
    static Node* build(View* view, Shared<Node> const& parent, int id)
    {
        return new RegisteringEdit(view, parent, id);
    }
};

// Lookups of containers and cells by id, for a session of any kind.
template <class SessionBase>
struct ValueTree : SessionBase {
    BuilderOverride edits{QStringLiteral("Edit"), &RegisteringEdit::build};

    Shared<ValueContainerNode> container(int id) const
    {
        return Shared<ValueContainerNode>(dynamic_cast<ValueContainerNode*>(this->node(id).node()));
    }
    Shared<NValue> cell(int id) const { return Shared<NValue>(dynamic_cast<NValue*>(this->node(id).node())); }
};

// "{Value <id> {} {}}" for each id.
inline QString values(QList<int> const& ids)
{
    QString text;
    for (int id : ids)
        text += QStringLiteral("{Value %1 {} {}}").arg(id);
    return text;
}

#endif
