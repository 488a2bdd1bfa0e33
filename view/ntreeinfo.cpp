/*
 * Links a tree description to its parent table and starts the tree model once the children exist.
 * The model is looked up through m_table on each call, so that reference must last until the model
 * has been told of the end. A table without a tree model is treated as a fatal error for the user
 * interface.
 */
#include "view/ntreeinfo.h"

#include "controller/auiconnection.h"
#include "controller/controllerui.h"
#include "controller/view.h"
#include "exe-monitor/foundation/diagnostics.h"
#include "exe-monitor/foundation/globals.h"
#include "view/ntable.h"
#include "view/tableprivate.h"
#include "view/viewlogging.h"
#include "view/wtreemodel.h"

namespace {

Shared<NTable> tableOf(Shared<Node> const& parent)
{
    // The tag is checked first because the conversion below relies on the parent being a table.
    if (!parent || parent->getTag() != NName::NodeTable)
        return Shared<NTable>();
    return Shared<NTable>(parent);
}

} // namespace

NTreeInfo::NTreeInfo(View* view, Shared<Node> const& parent, int id)
    : AuiTreeInfo(view, parent, id)
    , m_table(tableOf(parent))
{
    if (g_TreeDebug)
        qCDebug(lcView, "NTreeInfo::NTreeInfo id:%d,pid:%d", id, parent ? parent->getId() : -1);
}

NTreeInfo::~NTreeInfo() = default;

WTreeModel* NTreeInfo::getTreeModel() const
{
    TablePrivate* const strategy = m_table ? m_table->getPrivate() : nullptr;
    return strategy ? qobject_cast<WTreeModel*>(strategy->getModel()) : nullptr;
}

void NTreeInfo::afterChildrenCreation()
{
    // Cleared before resetTree, so the model no longer sees the tree as under construction while
    // it resets.
    m_creating = false;
    if (WTreeModel* const model = getTreeModel()) {
        model->resetTree();
        m_table->scrollViewToOffset(-1);
        return;
    }
    // The table's view was built as a plain table before the TreeInfo came:
    // the program's tree cannot be shown.
    QString const message = QStringLiteral("Cannot initialize tree model without TreeInfo");
    View* const view = getView();
    AUIConnection const* const connection = view ? view->getConnection() : nullptr;
    Diagnostics::log(LogMessage::Error, LogMessage::Normal,
                     QStringLiteral("Table %1: %2").arg(m_table ? m_table->getId() : -1).arg(message),
                     connection ? connection->getConnectionId() : QStringLiteral("-1"));
    if (view && view->getControllerUI())
        view->getControllerUI()->destroy(ControllerUI::InvalidTree, message);
}

void NTreeInfo::destroy()
{
    m_creating = false;
    // The model is told before m_table is reset, since getTreeModel returns null without the
    // table.
    if (WTreeModel* const model = getTreeModel())
        model->treeInfoGone();
    m_table.reset();
    AuiTreeInfo::destroy();
}
