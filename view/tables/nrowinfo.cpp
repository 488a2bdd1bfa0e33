/*
 * Carries the runtime's row selection into a table's view. A row looks up its table once, when it
 * is built, from its list's parent; a "selected" change then goes to the table's strategy, and is
 * dropped while that strategy or the list is absent.
 */
#include "view/tables/nrowinfo.h"

#include "view/tables/ntable.h"
#include "view/tables/tableprivate.h"

NRowInfoList::NRowInfoList(View* view, Shared<Node> const& parent, int id)
    : AuiRowInfoList(view, parent, id)
{
    if (parent)
        parent->registerChild(Shared<Node>(this));
}

namespace {

Shared<NTable> tableAbove(Shared<Node> const& list)
{
    Node* const table = list ? list->getParent().node() : nullptr;
    if (!table || table->getTag() != NName::NodeTable)
        return Shared<NTable>();
    return Shared<NTable>(dynamic_cast<NTable*>(table));
}

} // namespace

NRowInfo::NRowInfo(View* view, Shared<Node> const& parent, int id)
    : AuiRowInfo(view, parent, id)
    , m_table(tableAbove(parent))
{
}

NRowInfo::~NRowInfo() = default;

void NRowInfo::createWidget()
{
    if (isAUISelectedUsed() && getAUISelected())
        updateAttribute(NAttr::Selected, QStringLiteral("1"));
}

void NRowInfo::updateAttribute(char const* name, QString const& value)
{
    if (name != NAttr::Selected) {
        Node::updateAttribute(name, value);
        return;
    }
    NTable* const table = m_table.data();
    TablePrivate* const strategy = table ? table->getPrivate() : nullptr;
    Node* const list = getParent().node();
    if (!strategy || !list)
        return;
    // The node's place among its siblings is its page row, and adding the table's offset gives the
    // runtime row: the third node at offset 20 stands for 20 + 2 = 22.
    int const pageRow = list->getChildren().indexOf(Shared<Node>(this));
    if (pageRow < 0)
        return;
    strategy->setSelection(table->getAUIOffset() + pageRow, value == QLatin1String("1"));
}

void NRowInfo::destroy()
{
    // The table goes with its children; the reference must not keep it.
    m_table.reset();
    AuiRowInfo::destroy();
}
