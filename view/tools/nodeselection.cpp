/*
 * Makes the nodes selected in a debugging view flash in the application's windows and puts their
 * look back afterwards. Each selected node is resolved to what shows it on screen (a widget, a
 * grid, a box or a set of cells), and one heap record per shown thing keeps the saved state. A
 * timer walks all records on each tick and switches them by one shared counter, so everything
 * selected blinks in step. Records have to be restored before they are dropped, except when their
 * node is deleted.
 */
#include "view/tools/nodeselection.h"

#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/fields/decoration.h"
#include "view/fields/fwidget.h"
#include "view/forms/boxcontainer.h"
#include "view/forms/ngroup.h"
#include "view/forms/nvalue.h"
#include "view/tables/nmatrix.h"
#include "view/tables/wtablemodel.h"
#include "view/tree/names.h"
#include "view/widget/wbasegrid.h"
#include "view/widget/wboxlayout.h"
#include "view/widget/wlabel.h"
#include "view/widget/wlineedit.h"

#include <QTimerEvent>
#include <QWidget>

namespace {
int const blinkInterval = 200;
int const lastTick = 8;

// A true result also permits the static_cast to ValueContainerNode in addBlinkNode, so a tag may
// be added here only for a class derived from it.
bool isContainer(Node const* node)
{
    return node && (node->getTag() == NName::NodeMatrix || node->getTag() == NName::NodeTableColumn);
}

// A Matrix shown as fields of its own rather than in a table view.
bool isSeparateMatrix(Node const* node)
{
    auto const* const matrix = dynamic_cast<NMatrix const*>(node);
    return matrix && matrix->isEx();
}

// The adapter a cell shows through: its editor while one is open.
FWidget* cellAdapter(NValue const* cell)
{
    return cell->getTableEditor() ? cell->getTableEditor() : cell->getFWidget();
}

// Tags are compared as pointers, so the argument has to be the NName constant itself and not
// merely the same text.
bool hasDecoration(NValue const* cell, char const* tag)
{
    Decoration const* const decoration = cell->getDecoration().data();
    return decoration && decoration->getTag() == tag;
}

// The item of a cell that a table view paints: no widget shows it, and an
// image cell's picture is not marked.
WTableItem* paintedItem(NValue const* cell)
{
    // An adapter with an editor or a widget is ruled out, as the blink then goes to that widget.
    // Null is an ordinary result and means there is no item to mark.
    FWidget* const adapter = cellAdapter(cell);
    if (!adapter || adapter->getEditor() || adapter->getWidget() || !cell->isInWTableView()
        || hasDecoration(cell, NName::NodeImage))
        return nullptr;
    return adapter->getTableItemDebug();
}
} // namespace

NodeSelection::NodeSelection(View* view)
    : QObject(nullptr)
    , m_view(view)
{
    connect(view, &View::nodeDeleted, this, &NodeSelection::removeNode);
}

NodeSelection::~NodeSelection()
{
    clearBlinkList();
    m_selection.clear();
    stopTimer();
}

void NodeSelection::clearSelection()
{
    clearBlinkList();
    m_selection.clear();
}

void NodeSelection::setSelection(QList<Shared<Node>> const& nodes)
{
    // The old records are restored before new ones are made, so the state saved for a widget in
    // both selections is its real look and not the red one.
    clearSelection();
    for (Shared<Node> const& node : nodes) {
        if (node && !m_selection.contains(node)) {
            m_selection.append(node);
            addBlinkNode(node);
        }
    }
}

void NodeSelection::setNodeSelection(Shared<Node> const& node, bool selected)
{
    if (!node)
        return;
    if (!selected) {
        // A node deselected mid-blink gets its look back at once.
        removeFromBlinkList(node, Shared<Node>(), true);
        m_selection.removeAll(node);
    } else if (!m_selection.contains(node)) {
        m_selection.append(node);
        addBlinkNode(node);
    }
}

void NodeSelection::removeNode(NodePointer const& node)
{
    // The null second argument also matches records where the node is only the shown cell:
    // deleting one cell of a selected column drops that cell's record while the others blink on.
    removeFromBlinkList(node, Shared<Node>(), false);
    m_selection.removeAll(node);
}

void NodeSelection::toggleZ(Shared<Node> const& node)
{
    if (!m_selection.contains(node))
        return;
    for (NodeBlink* record : qAsConst(m_blinkList)) {
        if (record->selectedNode != node)
            continue;
        if (record->grid)
            record->grid->toggleZ();
        else if (record->box)
            record->box->toggleZ();
        // Stops at the first record of the node even if it has neither grid nor box; a field, for
        // example, is left as it is.
        return;
    }
}

void NodeSelection::addBlinkNode(Shared<Node> const& node)
{
    // Cells and their containers blink through their cells: a decoration
    // stands for its container, a container for its value list.
    Shared<Node> shown = node;
    // For a label inside a table column, this step moves from the label to the column and the next
    // one from the column to its value list. A value list is excluded here because it already is
    // the goal.
    if (!isContainer(shown.node()) && shown->getTag() != NName::NodeValueList
        && isContainer(shown->getParent().node()))
        shown = shown->getParent();
    // A container without a value list stays as it is and takes the general widget branch below.
    if (isContainer(shown.node()) && static_cast<ValueContainerNode*>(shown.node())->getValueList())
        shown = static_cast<ValueContainerNode*>(shown.node())->getValueList();
    char const* const tag = shown->getTag();
    if (tag == NName::NodeValueList) {
        checkValueListNode(shown.node(), node);
    } else if (tag == NName::NodeTable) {
        checkTableNode(shown.node(), node);
    } else if (tag == NName::NodeValue) {
        checkValueNode(Shared<NValue>(dynamic_cast<NValue*>(shown.node())), node);
    } else {
        QWidget* widget = shown->getMainWidget();
        // A child of a form field may have no main widget; the field's then stands in for it. If
        // neither exists, no record is made and the node does not blink.
        Shared<Node> const& parent = shown->getParent();
        if (!widget && parent && parent->getTag() == NName::NodeFormField)
            widget = parent->getMainWidget();
        if (widget) {
            WBaseGrid* grid = nullptr;
            WBoxLayout* box = nullptr;
            // A group's main widget is its inner grid, or its parent's grid
            // when its children lie there: the box around them shows the
            // group.
            if (auto* const group = dynamic_cast<NGroup*>(shown.node()); group && group->getFrame())
                widget = group->getFrame()->getGroupBox();
            if (tag == NName::NodeGroup || tag == NName::NodeGrid || tag == NName::NodeScrollGrid)
                grid = shown->getGrid();
            else if (auto* boxNode = dynamic_cast<BoxContainer*>(shown.node()))
                box = boxNode->getBoxLayout();
            if (grid)
                grid->doDebugOn();
            if (box)
                box->doDebugOn();
            NodeBlink* record = addBlinkWidget(widget, shown, node);
            record->grid = grid;
            record->box = box;
        }
    }
    // The records share one timer and one counter, so blinking a further node takes the earlier
    // ones through a full round again.
    if (!m_blinkList.isEmpty())
        restartTimer();
}

void NodeSelection::checkTableNode(Node* table, Shared<Node> const& selected)
{
    for (Shared<Node> const& child : table->getChildren()) {
        if (child->getTag() != NName::NodeTableColumn)
            break;
        checkValueListNode(static_cast<ValueContainerNode*>(child.node())->getValueList().node(), selected);
    }
}

void NodeSelection::checkValueListNode(Node* list, Shared<Node> const& selected)
{
    if (!list)
        return;
    // A copy: blinking a cell changes no list, but a record may outlive it.
    QList<Shared<Node>> const children = list->getChildren();
    for (Shared<Node> const& child : children) {
        if (child->getTag() == NName::NodeValue)
            checkValueNode(Shared<NValue>(dynamic_cast<NValue*>(child.node())), selected);
    }
}

void NodeSelection::checkValueNode(Shared<NValue> const& cell, Shared<Node> const& selected)
{
    if (!cell)
        return;
    Node const* const container = cell->getContainer().node();
    // The cells of a separate matrix are shown by widgets of their own, so no painted item is
    // looked for; a cell without a widget gets no record.
    if (isSeparateMatrix(container)) {
        FWidget* const adapter = cell->getFWidget();
        if (adapter && adapter->getWidget())
            addBlinkWidget(adapter->getWidget(), Shared<Node>(cell), selected);
        return;
    }
    FWidget* const adapter = cellAdapter(cell.data());
    if (!adapter || !isContainer(container))
        return;
    // An open editor is preferred to the adapter's own widget. The result is null for a painted
    // cell, which addBlinkWidget then marks through its item.
    QWidget* const widget = adapter->getEditor() ? static_cast<QWidget*>(adapter->getEditor()) : adapter->getWidget();
    if (widget || paintedItem(cell.data()))
        addBlinkWidget(widget, Shared<Node>(cell), selected);
}

NodeBlink* NodeSelection::addBlinkWidget(QWidget* widget, Shared<Node> const& node, Shared<Node> const& selected)
{
    // An earlier record of the same pair is restored first; otherwise the palette saved below
    // could be the red one and would later be put back as the original.
    removeFromBlinkList(selected, node, true);
    auto* record = new NodeBlink;
    record->selectedNode = selected;
    record->node = node;
    if (node->getTag() == NName::NodeFormField || node->getTag() == NName::NodeValue) {
        // A field's widget is only enabled meanwhile; its line edit (a
        // cell's editor's, while one is open) blinks. A cell without one
        // blinks itself: its item's mark, or its label's blink colour.
        auto* const cell = dynamic_cast<NValue*>(node.node());
        auto* const holder = dynamic_cast<FormElement*>(node.node());
        FWidget* const adapter = cell ? cellAdapter(cell) : (holder ? holder->getFWidget() : nullptr);
        if (widget) {
            record->fieldWidget = widget;
            record->savedFieldEnabled = widget->isEnabled();
            // The field is enabled before its editor is examined, because in Qt a widget inside a
            // disabled parent reports itself disabled. savedEnabled thus holds the editor's own
            // state.
            widget->setEnabled(true);
        }
        widget = adapter ? adapter->getEditor() : nullptr;
        if (cell && !widget) {
            record->value = Shared<NValue>(cell);
            setValueBlink(cell, true);
        }
    }
    if (widget) {
        record->widget = widget;
        record->savedPalette = widget->palette();
        record->savedAutoFill = widget->autoFillBackground();
        record->savedEnabled = widget->isEnabled();
        widget->setEnabled(true);
    }
    m_blinkList.prepend(record);
    m_blinkCount = 0;
    return record;
}

void NodeSelection::removeFromBlinkList(Shared<Node> const& selected, Shared<Node> const& node, bool putBack)
{
    // Runs from the end because takeAt shifts the later entries down; going forward would skip the
    // one after each match.
    for (int i = m_blinkList.size() - 1; i >= 0; --i) {
        NodeBlink* record = m_blinkList.at(i);
        bool const matches = node ? record->selectedNode == selected && record->node == node
                                  : record->selectedNode == selected || record->node == selected;
        if (!matches)
            continue;
        if (putBack)
            setBlink(record, false);
        delete m_blinkList.takeAt(i);
    }
}

void NodeSelection::clearBlinkList()
{
    for (NodeBlink* record : qAsConst(m_blinkList)) {
        setBlink(record, false);
        delete record;
    }
    m_blinkList.clear();
    m_blinkCount = 0;
}

void NodeSelection::setBlink(NodeBlink* record, bool on)
{
    // The guarded pointers become null when Qt destroys a widget mid-blink, so each part of a
    // record is tested on its own.
    if (QWidget* widget = record->widget) {
        if (on) {
            QPalette palette = widget->palette();
            Utilities::setWidgetBackground(widget, Qt::red, &palette, true);
        } else {
            widget->setPalette(record->savedPalette);
            widget->setAutoFillBackground(record->savedAutoFill);
            widget->setEnabled(record->savedEnabled);
        }
    }
    if (record->value)
        setValueBlink(record->value.data(), on);
    // Comes after the editor's restore: if field and editor are the same widget, the field's
    // state, saved before anything was enabled, has to win.
    if (record->fieldWidget && !on)
        record->fieldWidget->setEnabled(record->savedFieldEnabled);
    if (record->grid) {
        if (on)
            record->grid->doDebugOn();
        else
            record->grid->doDebugOff();
    } else if (record->box) {
        if (on)
            record->box->doDebugOn();
        else
            record->box->doDebugOff();
    }
}

void NodeSelection::setValueBlink(NValue* cell, bool on)
{
    if (isSeparateMatrix(cell->getContainer().node())) {
        FWidget* const adapter = cell->getFWidget();
        // Both the decoration's tag and the widget's real class are checked; any other cell of
        // such a matrix is left unchanged here.
        if (hasDecoration(cell, NName::NodeLabel) && adapter)
            if (auto* const label = qobject_cast<WLabel*>(adapter->getWidget()))
                label->setBlink(on);
        return;
    }
    // The item is looked up each time: the runtime may move the window.
    if (WTableItem* const item = paintedItem(cell)) {
        item->setMarked(on);
        item->update();
    }
}

void NodeSelection::restartTimer()
{
    stopTimer();
    TimerManager* manager = m_view ? m_view->getTimerManager() : nullptr;
    // Without a view or a timer manager, Qt's own object timer does the job.
    m_timerId = manager ? manager->startTimer(this, blinkInterval, __FILE__, __LINE__, false)
                        : startTimer(blinkInterval);
}

void NodeSelection::stopTimer()
{
    if (!m_timerId)
        return;
    TimerManager* manager = m_view ? m_view->getTimerManager() : nullptr;
    if (manager) {
        manager->killTimer(m_timerId, __FILE__, __LINE__);
    } else {
        killTimer(m_timerId);
        m_timerId = 0;
    }
}

void NodeSelection::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timerId && m_timerId) {
        // Counts 1, 3, 5 and 7 highlight, the even ones restore. lastTick has to stay even, so
        // that the final tick leaves everything with its saved look.
        bool const on = m_blinkCount % 2 == 1;
        for (NodeBlink* record : qAsConst(m_blinkList))
            setBlink(record, on);
        if (m_blinkCount < lastTick) {
            ++m_blinkCount;
            restartTimer();
        } else {
            stopTimer();
        }
    }
    QObject::timerEvent(event);
}

#include "moc_nodeselection.cpp"
