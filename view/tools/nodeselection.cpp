#include "view/tools/nodeselection.h"

#include "controller/timermanager.h"
#include "controller/view.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/forms/boxcontainer.h"
#include "view/tree/names.h"
#include "view/widget/wbasegrid.h"
#include "view/widget/wboxlayout.h"

#include <QTimerEvent>
#include <QWidget>

namespace {
int const blinkInterval = 200;
int const lastTick = 8;

bool isCellOrContainer(Node const* node)
{
    auto const is = [](char const* tag) {
        return tag == NName::NodeMatrix || tag == NName::NodeValueList || tag == NName::NodeTableColumn
            || tag == NName::NodeTable || tag == NName::NodeValue;
    };
    Node const* parent = node->getParent().node();
    return is(node->getTag()) || (parent && (parent->getTag() == NName::NodeMatrix
                                             || parent->getTag() == NName::NodeTableColumn));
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
        return;
    }
}

void NodeSelection::addBlinkNode(Shared<Node> const& node)
{
    // Cells and their tables show through their cell adapters and table
    // items; they make no record here.
    if (!isCellOrContainer(node.node())) {
        QWidget* widget = node->getMainWidget();
        Shared<Node> const& parent = node->getParent();
        if (!widget && parent && parent->getTag() == NName::NodeFormField)
            widget = parent->getMainWidget();
        if (widget) {
            WBaseGrid* grid = nullptr;
            WBoxLayout* box = nullptr;
            char const* tag = node->getTag();
            if (tag == NName::NodeGroup || tag == NName::NodeGrid || tag == NName::NodeScrollGrid)
                grid = node->getGrid();
            else if (auto* boxNode = dynamic_cast<BoxContainer*>(node.node()))
                box = boxNode->getBoxLayout();
            if (grid)
                grid->doDebugOn();
            if (box)
                box->doDebugOn();
            NodeBlink* record = addBlinkWidget(widget, node, node);
            record->grid = grid;
            record->box = box;
        }
    }
    if (!m_blinkList.isEmpty())
        restartTimer();
}

NodeBlink* NodeSelection::addBlinkWidget(QWidget* widget, Shared<Node> const& node, Shared<Node> const& selected)
{
    removeFromBlinkList(selected, node, true);
    auto* record = new NodeBlink;
    record->selectedNode = selected;
    record->node = node;
    if (node->getTag() == NName::NodeFormField || node->getTag() == NName::NodeValue) {
        // A field's widget is only enabled meanwhile.
        record->fieldWidget = widget;
        record->savedFieldEnabled = widget->isEnabled();
        widget->setEnabled(true);
        widget = nullptr;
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

void NodeSelection::restartTimer()
{
    stopTimer();
    TimerManager* manager = m_view ? m_view->getTimerManager() : nullptr;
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
