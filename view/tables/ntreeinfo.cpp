/*
 * Binds the top node of a tree to its table and the table's tree model. The constructor decides
 * whether the node gets the table at all, and the other methods take a null table as "not shown".
 * Once the children are built, the model is reset in one go or, if there is no tree model to show
 * them, the session is ended with an error. On destruction the model is told before the table is
 * let go.
 */
#include "view/tables/ntreeinfo.h"

#include "controller/session/auiconnection.h"
#include "controller/session/controllerui.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/diagnostics.h"
#include "exe-monitor/foundation/globals.h"
#include "view/tables/ntable.h"
#include "view/tables/tableprivate.h"
#include "view/tables/wtreemodel.h"
#include "view/tree/viewlogging.h"

namespace {

Shared<NTable> parentTable(Shared<Node> const& parent)
{
    if (!parent || parent->getTag() != NName::NodeTable)
        return Shared<NTable>();
    return Shared<NTable>(parent);
}

// Null while the table has no private part yet, and also when its model is not a tree model.
WTreeModel* treeModelOf(Shared<NTable> const& table)
{
    TablePrivate* const strategy = table ? table->getPrivate() : nullptr;
    return strategy ? qobject_cast<WTreeModel*>(strategy->getModel()) : nullptr;
}

} // namespace

NTreeInfo::NTreeInfo(View* view, Shared<Node> const& parent, int id)
    : AuiTreeInfo(view, parent, id)
{
    if (g_TreeDebug)
        qCDebug(lcView, "NTreeInfo::NTreeInfo id:%d,pid:%d", id, parent ? parent->getId() : -1);
    Shared<NTable> const table = parentTable(parent);
    if (!table) {
        logError(QStringLiteral("TreeInfo %1 is not the child of a Table; its items are not shown")
                     .arg(id));
        return;
    }
    // A table shows one tree: a TreeInfo beside the one shown is kept out,
    // and its items with it; one that comes after the shown one went is
    // the table's tree from now on.
    WTreeModel* const model = treeModelOf(table);
    if (model && model->showsTree()) {
        logError(QStringLiteral("TreeInfo %1: Table %2 shows another tree; its items are not shown")
                     .arg(id)
                     .arg(table->getId()));
        return;
    }
    // The table is kept even when no tree model exists yet; afterChildrenCreation looks for the
    // model again.
    m_table = table;
    if (model)
        model->adoptTreeInfo(Shared<NTreeInfo>(this));
}

NTreeInfo::~NTreeInfo() = default;

// Checks on each call that the model still shows this very node, so a TreeInfo that lost its place
// cannot change another's tree.
WTreeModel* NTreeInfo::getTreeModel() const
{
    WTreeModel* const model = treeModelOf(m_table);
    return model && model->showsTreeOf(this) ? model : nullptr;
}

void NTreeInfo::logError(QString const& text) const
{
    View* const view = getView();
    AUIConnection const* const connection = view ? view->getConnection() : nullptr;
    Diagnostics::log(LogMessage::Error, LogMessage::Normal, text,
                     connection ? connection->getConnectionId() : QStringLiteral("-1"));
}

// With 3 rows, 0 to 2 are returned as they are, while 3 or -1 is logged and gives -1. With no rows
// every value is refused.
int NTreeInfo::getParentRow(int rows) const
{
    int const row = getAUICurrentParentRow();
    if (row >= 0 && row < rows)
        return row;
    logError(QStringLiteral("TreeInfo %1: \"currentParentRow\" = %2 is no row of the tree's %3")
                 .arg(getId())
                 .arg(row)
                 .arg(rows));
    return -1;
}

void NTreeInfo::afterChildrenCreation()
{
    // Cleared before the reset, and for a refused TreeInfo too, so that neither goes on counting
    // as being built.
    m_creating = false;
    if (!m_table)
        return;
    if (WTreeModel* const model = getTreeModel()) {
        model->resetTree();
        m_table->scrollViewToOffset(-1);
        return;
    }
    // The table's view was built as a plain table before the TreeInfo came:
    // the program's tree cannot be shown.
    QString const message = QStringLiteral("Cannot initialize tree model without TreeInfo");
    logError(QStringLiteral("Table %1: %2").arg(m_table->getId()).arg(message));
    View* const view = getView();
    if (view && view->getControllerUI())
        view->getControllerUI()->destroy(ControllerUI::InvalidTree, message);
}

void NTreeInfo::destroy()
{
    m_creating = false;
    // Must come before m_table is reset, because getTreeModel finds the model through it.
    if (WTreeModel* const model = getTreeModel())
        model->treeInfoGone();
    m_table.reset();
    AuiTreeInfo::destroy();
}

#include "moc_ntreeinfo.cpp"
