/*
 * Arranges the widgets of a node's children in a row or column, through a box layout or, in
 * splitter mode, through a splitter that the user can drag. createBoxWidget() has to run first: it
 * fixes the mode, the widget and the settings key that the other methods read. Children then come
 * in through addGraphicalChild(), afterChildrenCreation() sets the splitter's division, and
 * destroy() writes it back while the widget still exists. Adding or removing a child also resets
 * the cached size in cells, which getAdjustedSize() works out again on demand.
 */
#include "view/forms/boxcontainer.h"

#include "controller/session/view.h"
#include "exe-monitor/config/settingsmanager.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/forms/nspaceritem.h"
#include "view/widget/wboxlayout.h"
#include "view/widget/wsplitter.h"
#include "view/windows/nwindow.h"

#include <QSpacerItem>

BoxContainer::BoxContainer(View* view, Shared<Node> const& parent, int id, char const* tag)
    : QObject(nullptr)
    , Node(view, parent, id, tag)
{
}

WBoxLayout* BoxContainer::getBoxLayout() const
{
    return qobject_cast<WBoxLayout*>(m_layout.data());
}

QSplitter* BoxContainer::getSplitter() const
{
    return m_splitterMode ? qobject_cast<QSplitter*>(m_mainWidget) : nullptr;
}

bool BoxContainer::forcesDefaultSettings()
{
    Shared<NWindow> const window = getOwnWindow();
    return window && window.data()->testFlag(NWindow::ForceDefaultSettings);
}

// Appends the child index when a splitter without tag, name or text shares its parent with others
// of its tag. Two such HBoxes at child indices 0 and 2 get the suffixes 0 and 2.
QString BoxContainer::getExplicitName()
{
    QString name = Node::getExplicitName();
    if (isAUITagUsed() || isAUINameUsed() || isAUITextUsed() || !m_splitterMode || !getParent())
        return name;
    // Splitting boxes of one parent need names of their own: their states
    // are stored under them.
    int sameTag = 0;
    // The count includes this box, hence the test for more than one. Tags are compared as
    // pointers, so both sides have to be the same tag constant.
    for (Shared<Node> const& sibling : getParent()->getChildren())
        sameTag += sibling->getTag() == getTag();
    if (sameTag > 1)
        name += QString::number(getParent()->getChildren().indexOf(Shared<Node>(this)));
    return name;
}

// Form "order" with tag "left" gives Forms/Splitters/order.left/ when neither needs escaping;
// without a tag the dot is left out too.
QString BoxContainer::getKeyName()
{
    QString key = QStringLiteral("Forms/Splitters/") + Utilities::settingsKeyElement(getFormName());
    if (!getAUITag().isEmpty())
        key += QLatin1Char('.') + Utilities::settingsKeyElement(getAUITag());
    return key + QLatin1Char('/');
}

void BoxContainer::createBoxWidget(Qt::Orientation orientation, bool splitter)
{
    // Set before the name is built, because getExplicitName() reads the mode to decide on the
    // index suffix.
    m_splitterMode = splitter;
    QWidget* parentWidget = getParent() ? getParent()->getMainWidget() : nullptr;
    QString const name = (parentWidget ? parentWidget->objectName() : QString()) + QLatin1Char('_') + getExplicitName();
    if (m_splitterMode) {
        // Both orientations keep their panes: a collapsed pane would be
        // stored as such and come back invisible.
        m_mainWidget = new WSplitter(orientation, parentWidget, name);
    } else {
        QWidget* widget = orientation == Qt::Horizontal ? new WHBoxWidget(parentWidget, name) : new QWidget(parentWidget);
        widget->setObjectName(name);
        m_layout = new WBoxLayout(widget,
                                  orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom,
                                  getFormSpacing(), name + QStringLiteral("_Layout"));
        m_mainWidget = widget;
    }
    // Only a splitter stores its sizes. The name holds every box name above
    // it, so that a key per box cost memory with the square of a nesting's
    // depth.
    if (m_splitterMode)
        m_settingsKey = getKeyName() + QLatin1Char('_') + Utilities::settingsKeyElement(name);
}

void BoxContainer::addGraphicalChild(Shared<Node> const& child)
{
    auto* spacerNode = dynamic_cast<NSpacerItem*>(child.node());
    QWidget* widget = child->getMainWidget();
    // A second insertion would put the same spacer or widget into the box twice, and a box cannot
    // hold its own widget.
    if (child->flags().inGraphicalParent || (spacerNode && m_spacerNodes.contains(child))
        || (widget && m_layout && m_layout->indexOf(widget) >= 0) || (widget && widget == m_mainWidget))
        return;
    int const index = indexOf(child, true);
    if (spacerNode) {
        if (m_layout && spacerNode->getSpacer()) {
            // The index may run ahead of what the layout holds so far, so it is clamped: index 3
            // with one item present inserts at 1, and -1 inserts at 0.
            m_layout->insertItem(qBound(0, index, m_layout->count()), spacerNode->getSpacer());
            m_layout->activate();
            spacerNode->spacerInserted();
            // Records that the layout now owns this node's spacer; removal and destroy() go by
            // this list.
            m_spacerNodes.append(child);
        }
    } else if (widget) {
        if (m_layout)
            m_layout->insertWidget(qBound(0, index, m_layout->count()), widget, 0, Qt::Alignment());
        else if (QSplitter* splitter = getSplitter())
            splitter->insertWidget(index, widget);
    }
    m_adjustedSize = QSize(-1, -1);
    child->flags().inGraphicalParent = true;
}

void BoxContainer::removeGraphicalChild(Shared<Node> const& child)
{
    if (!child->flags().inGraphicalParent)
        return;
    if (m_spacerNodes.removeOne(child)) {
        auto* spacerNode = static_cast<NSpacerItem*>(child.node());
        QSpacerItem* spacer = spacerNode->getSpacer();
        if (m_layout)
            m_layout->removeItem(spacer);
        // Taking an item out of a layout does not delete it, so that happens here, and the node
        // then drops its pointer to it.
        delete spacer;
        spacerNode->forgetSpacer();
    } else if (QWidget* widget = child->getMainWidget()) {
        // A splitter keeps its widgets; the node only hides them.
        if (m_layout && m_layout->indexOf(widget) >= 0)
            m_layout->removeWidget(widget);
    }
    // The box's size hint may have changed, which concerns the enclosing layouts too, so the whole
    // chain of parents is told.
    for (QWidget* widget = m_mainWidget; widget; widget = widget->parentWidget())
        widget->updateGeometry();
    m_adjustedSize = QSize(-1, -1);
    child->flags().inGraphicalParent = false;
}

// A division can be applied just to panes already in the splitter, so this waits for the children.
void BoxContainer::afterChildrenCreation()
{
    if (m_splitterMode)
        updateSizes();
}

void BoxContainer::updateSizes()
{
    QSplitter* splitter = getSplitter();
    if (!splitter)
        return;
    SettingsManager* settings = SettingsManager::getInstance();
    QByteArray const state = settings ? settings->getValue(m_settingsKey, QByteArray()).toByteArray() : QByteArray();
    // restoreState() returns false for data it cannot use, and the size hints below then decide.
    if (!state.isEmpty() && !forcesDefaultSettings() && splitter->restoreState(state))
        return;
    QList<int> sizes;
    for (int i = 0; i < splitter->count(); ++i) {
        QSize const hint = splitter->widget(i)->sizeHint();
        sizes << (splitter->orientation() == Qt::Horizontal ? hint.width() : hint.height());
    }
    // The values act as weights when their sum differs from the room there is: hints of 200 and
    // 100 in 600 pixels come out near 400 and 200.
    splitter->setSizes(sizes);
}

void BoxContainer::destroy()
{
    // The layout deletes the spacers it holds with the box's widget.
    for (Shared<Node> const& node : qAsConst(m_spacerNodes))
        static_cast<NSpacerItem*>(node.node())->forgetSpacer();
    m_spacerNodes.clear();
    QSplitter* splitter = getSplitter();
    SettingsManager* settings = SettingsManager::getInstance();
    // With forced default settings the stored division is neither read nor overwritten, so the
    // user's own division outlasts such a window.
    if (splitter && settings && !forcesDefaultSettings())
        settings->setValue(m_settingsKey, splitter->saveState());
}

// In an HBox, visible children of 3 by 1 and 4 by 2 cells give 1 + 3 + 4 = 8 along and 2 across,
// so 8 by 2. The same children in a VBox give 1 + 1 + 2 = 4 along and 4 across.
QSize BoxContainer::getAdjustedSize() const
{
    // A negative width or height marks the cache as empty.
    if (m_adjustedSize.width() >= 0 && m_adjustedSize.height() >= 0)
        return m_adjustedSize;
    // Taken from the tag, so the direction is known without a widget.
    bool const horizontal = getTag() == NName::NodeHBox;
    int along = 1;
    int across = 1;
    for (Shared<Node> const& child : getChildren()) {
        if (child->isHidden())
            continue;
        int const w = child->getAdjustedWidth();
        int const h = child->getAdjustedHeight();
        along += horizontal ? w : h;
        across = qMax(across, horizontal ? h : w);
    }
    m_adjustedSize = horizontal ? QSize(along, across) : QSize(across, along);
    return m_adjustedSize;
}

int BoxContainer::adjustedWidth() const
{
    if (m_adjustedSize.width() >= 0 && m_adjustedSize.height() >= 0)
        return m_adjustedSize.width();
    return qMax(getAdjustedSize().width(), Node::getAdjustedWidth());
}

int BoxContainer::adjustedHeight() const
{
    if (m_adjustedSize.width() >= 0 && m_adjustedSize.height() >= 0)
        return m_adjustedSize.height();
    return qMax(getAdjustedSize().height(), Node::getAdjustedHeight());
}

#include "moc_boxcontainer.cpp"
