/*
 * Shows the live node tree next to the attributes of the current node, and offers debug actions on
 * that node. The tree model keeps no copy: its indexes carry node ids, which are looked up in the
 * View on each request, so a deleted node simply yields no data. Deletions only set a flag, and
 * the next updateTree resets the model and restores the selection through selectNode. Selecting a
 * row moves the highlight in the application and refills the attribute table. Key presses and
 * context menus come in through an event filter on the two views.
 */
#include "view/tools/modeltreeviewer.h"

#include "controller/session/controllerui.h"
#include "controller/qa/qa.h"
#include "controller/session/view.h"
#include "exe-monitor/config/settingsmanager.h"
#include "exe-monitor/foundation/branding.h"
#include "view/actions/nmenu.h"
#include "view/forms/griddednode.h"
#include "view/tools/nodeselection.h"
#include "view/tree/names.h"
#include "view/tree/nodeunknown.h"
#include "view/widget/wlabel.h"

#include "ui_modeltreeviewer.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

namespace {

char const* const kNodeColumns[] = {"ClassName", "Node Id"};
char const* const kAttributeColumns[] = {"Name", "D", "Value", "Value with '_'"};

// Takes the low 32 bits back as a signed number, the reverse of internalIdOf.
int idOf(QModelIndex const& index)
{
    return int(qint32(index.internalId()));
}

// The step through quint32 stops sign extension on 64-bit systems: id -1 is stored as 0xFFFFFFFF,
// and idOf reads -1 from it again.
quintptr internalIdOf(int id)
{
    return quintptr(quint32(id));
}

// A line edit of the node (a field's editor belongs to its decoration)
// that does not echo what is typed.
bool hasHiddenEcho(Node const* node)
{
    for (QWidget* widget : node->getWidgetList()) {
        auto const* edit = qobject_cast<QLineEdit const*>(widget);
        if (edit && edit->echoMode() != QLineEdit::Normal)
            return true;
    }
    return false;
}

} // namespace

QString const ModelTreeViewer::HiddenValue = QStringLiteral("********");

// The one test that both the attribute table and the file export use to mask a value. A field's
// editor can belong to its decoration, so the direct children are searched for a hidden echo too,
// but nothing deeper.
bool ModelTreeViewer::hidesValue(Node const* node)
{
    if (!node)
        return false;
    if (ControllerUI::holdsPassword(node) || hasHiddenEcho(node))
        return true;
    for (Shared<Node> const& child : node->getChildren()) {
        if (hasHiddenEcho(child.node()))
            return true;
    }
    return false;
}

// ---- The tree model -------------------------------------------------------------------

Shared<Node> ModelTreeViewer::NodeListModel::liveRoot() const
{
    // Null while the application has ended or its root is being taken down. The model then reports
    // no rows, so the views stop asking about nodes that are disappearing.
    if (!m_View || m_View->isApplicationEnded())
        return Shared<Node>();
    Shared<Node> const root(m_View->getMainNode());
    if (!root || root->flags().destroying || root->flags().tearDown)
        return Shared<Node>();
    return root;
}

QModelIndex ModelTreeViewer::NodeListModel::index(int row, int column, QModelIndex const& parent) const
{
    // The single top row stands for the main node and carries id 0, so looking that id up in the
    // View has to give the main node. The same index is handed out when no live root exists.
    if (!parent.isValid() || !liveRoot())
        return createIndex(row, column, internalIdOf(0));
    Shared<Node> const node = m_View->getNode(idOf(parent));
    // The children may have changed since the view asked for the row count, so the row is checked
    // against the list as it is now.
    if (!node || row < 0 || row >= node->getChildren().size())
        return QModelIndex();
    Shared<Node> const& child = node->getChildren().at(row);
    return child ? createIndex(row, column, internalIdOf(child->getId())) : QModelIndex();
}

// Finds the parent's own row by searching the grandparent's children. If a node's parent is the
// fourth child of its grandparent, the result is row 3 with the parent's id. Parents are given in
// column 0, as Qt's tree views expect.
QModelIndex ModelTreeViewer::NodeListModel::parent(QModelIndex const& index) const
{
    Shared<Node> const root = liveRoot();
    if (!index.isValid() || !root)
        return QModelIndex();
    Shared<Node> const node = m_View->getNode(idOf(index));
    if (!node || node == root)
        return QModelIndex();
    Shared<Node> const parent = node->getParent();
    if (!parent)
        return QModelIndex();
    // The root is the only top-level row, so its row is 0 without a search.
    if (parent == root)
        return createIndex(0, 0, internalIdOf(root->getId()));
    Shared<Node> const grandParent = parent->getParent();
    int const row = grandParent ? grandParent->getChildren().indexOf(parent) : 0;
    return createIndex(row, 0, internalIdOf(parent->getId()));
}

int ModelTreeViewer::NodeListModel::rowCount(QModelIndex const& parent) const
{
    if (!liveRoot())
        return 0;
    // The invisible root of the view has one child, the main node.
    if (!parent.isValid())
        return 1;
    Shared<Node> const node = m_View->getNode(idOf(parent));
    return node ? node->getChildren().size() : 0;
}

int ModelTreeViewer::NodeListModel::columnCount(QModelIndex const&) const
{
    return 2;
}

QVariant ModelTreeViewer::NodeListModel::data(QModelIndex const& index, int role) const
{
    Shared<Node> const node = index.isValid() ? m_View->getNode(idOf(index)) : Shared<Node>();
    if (!node)
        return QVariant();
    if (role == Qt::DecorationRole && index.column() == 0)
        return getClassIcon(node);
    if (role != Qt::DisplayRole)
        return QVariant();
    // More than display: currentNode() reads the id back from this column to find the selected
    // node.
    if (index.column() == 1)
        return node->getId();
    char const* const tag = node->getTag();
    // Tags are compared by address with the name constants, which is cheap enough for the many
    // calls a view makes while painting.
    if (tag == NName::NodeGrid) {
        if (auto const* grid = dynamic_cast<GriddedNode const*>(node.node()))
            return QString::fromLatin1(grid->getRealClassName());
    }
    if (tag == NName::NodeStyle || tag == NName::NodeStyleAttribute)
        return QString::fromLatin1(tag) + QLatin1String(" - ") + node->getAttribute(NAttr::Name);
    // A table with a tree description below it is told apart from a flat one.
    if (tag == NName::NodeTable && !node->getChildrenList(NName::NodeTreeInfo, false).isEmpty())
        return QStringLiteral("Table(Tree)");
    // For a tag without a class of its own the received text is shown, marked "(U)" unless it is
    // one of the two names tested here.
    if (tag == NName::NodeUnknown) {
        QString const name = static_cast<NodeUnknown const*>(node.node())->getTagText();
        if (name == QLatin1String("Link") || name == QLatin1String("RecordView"))
            return name;
        return name + QLatin1String("(U)");
    }
    return QString::fromLatin1(tag);
}

QVariant ModelTreeViewer::NodeListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 1)
        return QVariant();
    return QString::fromLatin1(kNodeColumns[section]);
}

Qt::ItemFlags ModelTreeViewer::NodeListModel::flags(QModelIndex const& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::ItemIsEnabled;
}

// ---- The attribute model ----------------------------------------------------------------

void ModelTreeViewer::AttributeListModel::setNode(Shared<Node> const& node)
{
    // The bracket makes the sort model and the table drop their old rows. A null node is allowed
    // and leaves the table empty.
    beginResetModel();
    m_Node = node;
    endResetModel();
}

QModelIndex ModelTreeViewer::AttributeListModel::index(int row, int column, QModelIndex const&) const
{
    return createIndex(row, column, quintptr(0));
}

QModelIndex ModelTreeViewer::AttributeListModel::parent(QModelIndex const&) const
{
    return QModelIndex();
}

int ModelTreeViewer::AttributeListModel::rowCount(QModelIndex const& parent) const
{
    // The list is flat: rows exist only below the invalid parent, and none exist without a node.
    return m_Node && !parent.isValid() ? m_Node->getAllAttributesCount() : 0;
}

int ModelTreeViewer::AttributeListModel::columnCount(QModelIndex const&) const
{
    return 4;
}

// Declared attributes take the first rows and unknown ones follow: with 40 declared, row 42 is
// unknown attribute 2. A row beyond both gives an empty string. The node must not be null, which
// data() checks before calling.
QString ModelTreeViewer::AttributeListModel::text(int row, int column) const
{
    int const declared = m_Node->getAttributesCount();
    QString name;
    QString held;
    QString value;
    if (row >= 0 && row < declared) {
        char const* const attribute = m_Node->getAttributeName(row);
        name = QString::fromLatin1(attribute);
        held = m_Node->containsAttribute(attribute) ? QStringLiteral("1") : QStringLiteral("0");
        value = m_Node->getAttribute(attribute);
    } else if (row >= declared && row - declared < m_Node->getUnknownAttributesCount()) {
        name = m_Node->getUnknownAttributeName(row - declared);
        held = QStringLiteral("U");
        value = m_Node->getUnknownAttribute(row - declared);
    } else {
        return QString();
    }
    // Both value columns are masked, since the second would otherwise show the same text. The name
    // and the held mark stay readable.
    if (column >= 2 && name == QLatin1String(NAttr::Value) && hidesValue(m_Node.node()))
        return HiddenValue;
    switch (column) {
    case 0: return name;
    case 1: return held;
    case 2: return value;
    // Makes blanks visible, including leading and trailing ones: "a b " becomes "a_b_".
    case 3: return QString(value).replace(QLatin1Char(' '), QLatin1Char('_'));
    }
    return QString();
}

QVariant ModelTreeViewer::AttributeListModel::data(QModelIndex const& index, int role) const
{
    if (!index.isValid() || !m_Node)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return index.column() == 1 ? QVariant(int(Qt::AlignCenter)) : QVariant();
    case Qt::FontRole: {
        // Column 1 is asked again to learn whether the attribute was set. Held and unknown
        // attributes are bold; a declared one showing "0" keeps the normal font.
        QString const held = text(index.row(), 1);
        if (held != QLatin1String("1") && held != QLatin1String("U"))
            return QVariant();
        QFont font;
        font.setWeight(QFont::Bold);
        return font;
    }
    }
    return QVariant();
}

QVariant ModelTreeViewer::AttributeListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The bounds protect the name array below, which has four entries.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 3)
        return QVariant();
    return QString::fromLatin1(kAttributeColumns[section]);
}

Qt::ItemFlags ModelTreeViewer::AttributeListModel::flags(QModelIndex const& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::ItemIsEnabled;
}

// ---- The dialog ---------------------------------------------------------------------------

ModelTreeViewer::ModelTreeViewer(View* view)
    : m_View(view)
    , m_Ui(new Ui_ModelTreeViewer)
    , m_Selection(new NodeSelection(view))
    , m_NodeModel(view)
{
    setWindowIcon(Branding::getDefaultIcon());
    hide();
    m_Ui->setupUi(this);
    resize(800, 600);
    m_CopyNodeAction = addContextAction(tr("&Copy Node String To Clipboard"), QKeySequence(Qt::CTRL + Qt::Key_C),
                                        &ModelTreeViewer::copyNodeToClipboard);
    m_FindNodeAction = addContextAction(tr("Find Node..."), QKeySequence(Qt::CTRL + Qt::Key_F),
                                        &ModelTreeViewer::findNode);
    m_ToggleVisibleAction = addContextAction(tr("Toggle Visibility"), QKeySequence(Qt::CTRL + Qt::Key_V),
                                             &ModelTreeViewer::toggleVisible);
    m_ToggleZAction = addContextAction(tr("Toggle Z Order of Debug Grid"), QKeySequence(Qt::CTRL + Qt::Key_Z),
                                       &ModelTreeViewer::toggleZ);
    m_LabelDebugAction = addContextAction(tr("Toggle Label debug"), QKeySequence(Qt::CTRL + Qt::Key_L),
                                          &ModelTreeViewer::toggleLabelDebug);
    m_CreateKqmAction = addContextAction(tr("Create .&kqm &File"), QKeySequence(Qt::CTRL + Qt::Key_I),
                                         &ModelTreeViewer::createkqm);
    m_CopyXPathAction = addContextAction(tr("Copy &XPath to clipboard"),
                                         QKeySequence(Qt::CTRL + Qt::ALT + Qt::Key_X), &ModelTreeViewer::copyXPathBase);
    m_CanvasAction = addContextAction(tr("Copy Canvas 4GL code to clipboard"), QKeySequence(),
                                      &ModelTreeViewer::exportCanvas);
    m_StyleListAction = addContextAction(tr("Copy StyleList kqy to clipboard"), QKeySequence(),
                                         &ModelTreeViewer::styleExport);

    // Setting the model gives the tree a new selection model, so this must come before the
    // connection to currentChanged further down, which would otherwise listen to the wrong object.
    m_Ui->m_Tree->setModel(&m_NodeModel);
    // The table sees the sort model, not the attribute model, so its indexes are in sorted order
    // and must not be used as rows of the attribute model.
    m_SortModel.setSourceModel(&m_AttributeModel);
    QTableView* const attributes = m_Ui->m_Attr;
    attributes->setModel(&m_SortModel);
    attributes->setSortingEnabled(true);
    attributes->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    attributes->horizontalHeader()->setVisible(true);
    attributes->sortByColumn(0, Qt::AscendingOrder);
    setFocusProxy(m_Ui->m_Tree);
    // A right click on a viewport that ignores it reaches the view too.
    m_Ui->m_Tree->installEventFilter(this);
    attributes->installEventFilter(this);
    connect(m_Ui->m_Tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &ModelTreeViewer::currentNodeChanged);
    // Direct, so that the current node is released while the deletion is being announced, not at a
    // later turn of the event loop.
    connect(view, &View::nodeDeleted, this, &ModelTreeViewer::removeNode, Qt::DirectConnection);
}

ModelTreeViewer::~ModelTreeViewer()
{
    SettingsManager* const settings = SettingsManager::getInstance();
    // The position is stored when the dialog is destroyed, not each time it is hidden.
    settings->setValue(QStringLiteral("/debugTreePosX"), pos().x());
    settings->setValue(QStringLiteral("/debugTreePosY"), pos().y());
    delete m_Selection;
    // The views go after the models they show.
    m_Ui->m_Tree->setModel(nullptr);
    m_Ui->m_Attr->setModel(nullptr);
}

QAction* ModelTreeViewer::addContextAction(QString const& text, QKeySequence const& keys,
                                           void (ModelTreeViewer::*slot)())
{
    auto* const action = new QAction(text, this);
    action->setShortcut(keys);
    // The tree's key filter runs the actions; the keys only show in the menu.
    action->setShortcutContext(Qt::WidgetShortcut);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

QString ModelTreeViewer::title() const
{
    ControllerUI* const controller = m_View->getControllerUI();
    return QStringLiteral("Debug Tree, encoding: ") + controller->getCommunicationEncoding() + QStringLiteral(",VM: ")
        + m_View->getVMVersionStr() + QStringLiteral(",double:%1").arg(m_View->getVMVersion(), 0, 'g', 6)
        + (controller->isCommunicationCompressed() ? QStringLiteral(", Compression enabled")
                                                   : QStringLiteral(", Encapsulation enabled"));
}

// Brings the viewer to the front and refreshes it. Id 0 keeps the selection that updateTree
// restored; another id is selected afterwards, because its row may exist only once the model is up
// to date.
void ModelTreeViewer::displayDebug(int id)
{
    showNormal();
    activateWindow();
    raise();
    setFocus();
    updateTree();
    if (id != 0)
        selectNode(id);
    setWindowTitle(title());
}

void ModelTreeViewer::updateTree()
{
    if (!m_View->getMainNode())
        return;
    // Read before the reset, so that the same node can be selected again afterwards. When that
    // node was deleted, id 0 is used instead.
    int const id = m_CurrentNode ? m_CurrentNode->getId() : 0;
    if (m_NodesRemoved)
        m_NodeModel.reset();
    selectNode(id);
    // Cleared only now, because selectNode reads m_NodesAdded to decide which rows to collapse.
    m_NodesRemoved = false;
    m_NodesAdded = false;
}

// Opens the rows from the root down to the node and makes it current. For a root with child 7 that
// has child 9, selecting 9 builds the path 7, 9 and turns each step into a row below the index
// before it. A missing node, or the root itself, gives an empty path and selects the top row.
void ModelTreeViewer::selectNode(int id)
{
    QTreeView* const tree = m_Ui->m_Tree;
    QModelIndex const current = tree->currentIndex();
    Shared<Node> const node = m_View->getNode(id);
    // True when the tree already stands on this very node. An id alone is not enough, since the
    // remembered node must also be the one the View now has under it.
    bool const unchanged = m_CurrentNode && idOf(current) == id && id != 0 && node == m_CurrentNode;
    // Set even when the tree turns out to have no rows, so the attributes do not keep showing an
    // earlier node.
    m_AttributeModel.setNode(node);
    if (m_NodeModel.rowCount() == 0)
        return;
    QList<Shared<Node>> path;
    Shared<Node> const root(m_View->getMainNode());
    for (Shared<Node> walk = node; walk && walk != root; walk = walk->getParent())
        path.prepend(walk);
    // A node outside the root's tree has no row.
    if (!path.isEmpty() && path.first()->getParent() != root)
        path.clear();
    QModelIndex index = m_NodeModel.index(0, 0);
    QModelIndex sibling = m_NodeModel.index(0, 1);
    // Collapsing first makes the tree read the children of open rows again,
    // which is how added nodes appear.
    if (m_NodesAdded)
        tree->collapse(index);
    tree->expand(index);
    for (Shared<Node> const& step : path) {
        int const row = step->getParent()->indexOf(step, false);
        index = m_NodeModel.index(row, 0, index);
        sibling = index.sibling(row, 1);
        // The row that was already current is left as the user has it, open or closed.
        if (unchanged && index == current)
            continue;
        if (m_NodesAdded)
            tree->collapse(index);
        tree->expand(index);
    }
    // Marks both cells of the row first. Making the index current then uses NoUpdate, so that it
    // does not reduce the selection to one cell, yet it still announces the change to
    // currentNodeChanged.
    tree->selectionModel()->select(QItemSelection(index, sibling), QItemSelectionModel::ClearAndSelect);
    tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    tree->resizeColumnToContents(0);
    tree->resizeColumnToContents(1);
}

// Goes by the row in the tree, not by m_CurrentNode, which is updated only after a change is
// announced. The node is looked up afresh, and the result is null without a current row or a
// readable id.
Shared<Node> ModelTreeViewer::currentNode() const
{
    QModelIndex const current = m_Ui->m_Tree->currentIndex();
    if (!current.isValid())
        return Shared<Node>();
    bool ok = false;
    int const id = current.sibling(current.row(), 1).data().toString().toInt(&ok, 10);
    return ok ? m_View->getNode(id) : Shared<Node>();
}

void ModelTreeViewer::currentNodeChanged(QModelIndex const&, QModelIndex const&)
{
    Shared<Node> const node = currentNode();
    // The highlight moves only for a different node; for the same one it would be cleared and
    // drawn again for nothing.
    if (node != m_CurrentNode) {
        m_Selection->clearSelection();
        m_Selection->setNodeSelection(node, true);
        QTableView* const attributes = m_Ui->m_Attr;
        attributes->horizontalHeader()->show();
        attributes->resizeColumnsToContents();
        attributes->resizeRowsToContents();
        m_CurrentNode = node;
    }
    // Runs for an unchanged node as well, so that its attributes are read again.
    m_AttributeModel.setNode(node);
}

void ModelTreeViewer::removeNode(NodePointer const& node)
{
    if (node == m_CurrentNode)
        m_CurrentNode.reset();
    // Only noted here: the model is reset at the next updateTree, so a window closing with
    // hundreds of nodes costs one reset, not hundreds.
    m_NodesRemoved = true;
}

// ---- Context actions ------------------------------------------------------------------------

void ModelTreeViewer::copyNodeToClipboard()
{
    // The text is the id, a blank and the tag.
    if (Shared<Node> const node = currentNode())
        QApplication::clipboard()->setText(QString::number(node->getId()) + QLatin1Char(' ')
                                           + QString::fromLatin1(node->getTag()));
}

void ModelTreeViewer::findNode()
{
    QPointer<ModelTreeViewer> const self(this);
    bool ok = false;
    // Negative ids are accepted. Entering 0 just refreshes the viewer, as displayDebug takes it
    // for no selection.
    int const id = QInputDialog::getInt(this, tr("Find Node"), tr("Enter Node number:"), 0, -2147483647, 2147483647,
                                        1, &ok);
    // The View may have closed the viewer while the question was open.
    if (self && ok)
        displayDebug(id);
}

void ModelTreeViewer::toggleVisible()
{
    Shared<Node> const node = currentNode();
    if (!node || !node->getMainWidget())
        return;
    // Qt counts a widget inside a hidden ancestor as not visible, so for such a node this asks for
    // showing, not hiding.
    if (node->getMainWidget()->isVisible())
        node->hideNode();
    else
        node->showNode();
}

void ModelTreeViewer::toggleZ()
{
    if (Shared<Node> const node = currentNode())
        m_Selection->toggleZ(node);
}

void ModelTreeViewer::toggleLabelDebug()
{
    // One flag serves the whole viewer, not each window, and it flips even when no window is found
    // below.
    m_LabelDebug = !m_LabelDebug;
    Shared<Node> node = currentNode();
    // Climbs to the enclosing window. Reaching the user interface node or running out of parents
    // means that the current node lies in no window.
    while (node && node->getTag() != NName::NodeWindow && node->getTag() != NName::NodeUserInterface)
        node = node->getParent();
    if (!node || node->getTag() != NName::NodeWindow || !node->getMainWidget())
        return;
    for (WLabel* label : node->getMainWidget()->findChildren<WLabel*>())
        label->setDebug(m_LabelDebug);
}

void ModelTreeViewer::copyXPathBase()
{
    // Tags are put in front while climbing, so the path reads from the root down: for C inside B
    // inside A it is "/A/B/C". It holds no positions, so siblings with the same tag share one
    // path, and without a current node it is just "/".
    QStringList tags;
    for (Shared<Node> node = currentNode(); node; node = node->getParent())
        tags.prepend(QString::fromLatin1(node->getTag()));
    QApplication::clipboard()->setText(QLatin1Char('/') + tags.join(QLatin1Char('/')));
}

QStringList ModelTreeViewer::checkLines() const
{
    Shared<Node> const node = currentNode();
    // An index of the sort model; name and value are taken as siblings of it, so they stay on the
    // same attribute whatever the sort order.
    QModelIndex const row = m_Ui->m_Attr->currentIndex();
    if (!node || !row.isValid())
        return QStringList();
    // The value as the table shows it: a hidden one stays hidden.
    return QA::qaActionCode(node, row.sibling(row.row(), 0).data().toString(),
                            row.sibling(row.row(), 2).data().toString());
}

// Null when there is nothing to offer. The dialog is the parent, but the caller deletes the menu
// after use, or menus would pile up until the dialog goes.
QMenu* ModelTreeViewer::checkLineMenu()
{
    QStringList const lines = checkLines();
    if (lines.isEmpty())
        return nullptr;
    auto* const menu = new QMenu(this);
    // Each entry's text is the script line itself, which insertQACheck reads back from the action.
    for (QString const& line : lines)
        connect(menu->addAction(line), &QAction::triggered, this, &ModelTreeViewer::insertQACheck);
    return menu;
}

void ModelTreeViewer::showTreeMenu(QPoint const& globalPos)
{
    // The actions belong to the dialog and are only lent to the menu, so deleting it leaves them
    // ready for the next one.
    QPointer<QMenu> const menu = new QMenu(this);
    menu->addAction(m_CopyNodeAction);
    menu->addAction(m_FindNodeAction);
    menu->addAction(m_ToggleVisibleAction);
    menu->addAction(m_ToggleZAction);
    menu->addAction(m_LabelDebugAction);
    menu->addAction(m_CreateKqmAction);
    menu->addSeparator();
    menu->addAction(m_CopyXPathAction);
    menu->addAction(m_CanvasAction);
    menu->addAction(m_StyleListAction);
    menu->exec(globalPos);
    // Gone with the dialog when the View closed it meanwhile.
    delete menu.data();
}

// Returns false for a key it does not handle, so the tree can still use it for moving around.
// After the action has run, no member is touched: findNode and createkqm open dialogs during which
// the viewer can be deleted.
bool ModelTreeViewer::runKey(QKeyEvent* key)
{
    void (ModelTreeViewer::*action)() = nullptr;
    if (key->modifiers() & Qt::ControlModifier) {
        switch (key->key()) {
        case Qt::Key_C: action = &ModelTreeViewer::copyNodeToClipboard; break;
        case Qt::Key_F: action = &ModelTreeViewer::findNode; break;
        case Qt::Key_I: action = &ModelTreeViewer::createkqm; break;
        case Qt::Key_L: action = &ModelTreeViewer::toggleLabelDebug; break;
        case Qt::Key_V: action = &ModelTreeViewer::toggleVisible; break;
        case Qt::Key_Z: action = &ModelTreeViewer::toggleZ; break;
        default: break;
        }
    } else if ((key->modifiers() & Qt::AltModifier) && key->key() == Qt::Key_X) {
        action = &ModelTreeViewer::copyXPathBase;
    }
    if (!action)
        return false;
    (this->*action)();
    // The view would copy its own text over ours on Ctrl+C.
    return true;
}

bool ModelTreeViewer::eventFilter(QObject* watched, QEvent* event)
{
    QTreeView* const tree = m_Ui->m_Tree;
    if (watched == tree) {
        if (event->type() == QEvent::KeyPress)
            return runKey(static_cast<QKeyEvent*>(event));
        // The menu's loop may see the viewer close: the event ends here.
        if (event->type() == QEvent::ContextMenu) {
            showTreeMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        return false;
    }
    // Check lines are offered only while a recording runs.
    if (watched == m_Ui->m_Attr && event->type() == QEvent::ContextMenu) {
        // Without a node or a recording the event is still consumed, so no other menu appears in
        // its place.
        if (!currentNode() || !QA::isRecording())
            return true;
        // Guarded, because the menu is a child of the dialog and dies with it if the dialog is
        // deleted while the menu is open.
        QPointer<QMenu> const menu = checkLineMenu();
        if (menu) {
            menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
            // Gone with the dialog when the View closed it meanwhile.
            delete menu.data();
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ModelTreeViewer::insertQACheck()
{
    // The sender is the menu entry that was chosen; called directly, not through a signal, the
    // slot finds no sender and does nothing.
    if (auto* action = qobject_cast<QAction*>(sender()))
        QA::recordScriptItem(m_View, action->text());
}

#include "moc_modeltreeviewer.cpp"
