#include "view/forms/nfolder.h"

#include "controller/session/controllerui.h"
#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/globals.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/actions/actionmanager.h"
#include "view/actions/actionnode.h"
#include "view/fields/formelement.h"
#include "view/forms/npage.h"
#include "view/tables/ntable.h"
#include "view/tables/valuecontainernode.h"
#include "view/widget/wtabwidget.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindow.h"
#include "view/windows/wmainwindow.h"

#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTimer>
#include <QTimerEvent>

namespace {

// Tab indexes from 32767 on mean "not in the tab order".
int const NoTabIndex = 32767;

bool hiddenUnsetOrZero(Node const* node)
{
    return !node->isAUIHiddenUsed() || node->getAUIHidden() == 0;
}

void queue(Node* on, char const* name, int value)
{
    View* view = on->getView();
    if (view && view->getControllerUI())
        view->getControllerUI()->sendAttribute(Shared<Node>(on), name, QString::number(value), true);
}

int intAttribute(Node const* node, char const* name)
{
    return node->getAttribute(name).toInt();
}

void sendFocusRequest(Node* node)
{
    if (auto* element = dynamic_cast<FormElement*>(node))
        element->sendFocusRequest(-1);
}

// Dispatch 1 and 2 for a table column or a screen array: the runtime hears
// where the focus stays.
void repeatPosition(Node* current)
{
    if (current->getTag() == NName::NodeTableColumn) {
        Node* table = current->getParent().node();
        if (!table)
            return;
        table->setFocus();
        queue(table, NAttr::CurrentColumn, intAttribute(table, NAttr::CurrentColumn));
        queue(table, NAttr::CurrentRow, intAttribute(table, NAttr::CurrentRow));
    } else if (current->getTag() == NName::NodeMatrix) {
        queue(current, NAttr::CurrentRow, intAttribute(current, NAttr::CurrentRow));
    }
}

} // namespace

NFolder::NFolder(View* view, Shared<Node> const& parent, int id)
    : QObject(nullptr)
    , AuiFolder(view, parent, id)
{
}

WTabWidget* NFolder::getTabWidget() const
{
    return static_cast<WTabWidget*>(m_mainWidget);
}

QTabBar* NFolder::tabBar() const
{
    return m_mainWidget ? getTabWidget()->tabBar() : nullptr;
}

void NFolder::startTimer(int& id, int interval, int line)
{
    TimerManager* timers = getView() ? getView()->getTimerManager() : nullptr;
    if (!timers)
        return;
    timers->killTimer(id, __FILE__, line);
    id = timers->startTimer(this, interval, __FILE__, line);
}

void NFolder::stopTimer(int& id, int line)
{
    TimerManager* timers = getView() ? getView()->getTimerManager() : nullptr;
    if (timers)
        timers->killTimer(id, __FILE__, line);
    id = 0;
}

// ---- Widget --------------------------------------------------------------------

void NFolder::createWidget()
{
    QWidget* parentWidget = getParent() ? getParent()->getMainWidget() : nullptr;
    auto* tabs = new WTabWidget(parentWidget, getExplicitName());
    m_mainWidget = tabs;
    QString const position = getStyleProperty(SA_position, nullptr);
    if (position == QLatin1String("left"))
        tabs->setTabPosition(QTabWidget::West);
    else if (position == QLatin1String("right"))
        tabs->setTabPosition(QTabWidget::East);
    else if (position == QLatin1String("bottom"))
        tabs->setTabPosition(QTabWidget::South);
    else
        tabs->setTabPosition(QTabWidget::North);
    tabs->installEventFilter(this);
    tabs->tabBar()->installEventFilter(this);
    connectPageClick(true);
    tabs->tabBar()->setObjectName(QStringLiteral("tab control"));
    tabs->tabBar()->setFocusPolicy(Qt::NoFocus);
}

void NFolder::insertTab(Shared<NPage> const& page)
{
    getTabWidget()->insertTab(indexOf(page, true), page->getMainWidget(), page->getAUIText());
}

void NFolder::addGraphicalChild(Shared<Node> const& child)
{
    if (child->flags().inGraphicalParent || !m_mainWidget)
        return;
    auto* page = dynamic_cast<NPage*>(child.node());
    QWidget* pageWidget = child->getMainWidget();
    if (!page || !pageWidget)
        return;
    WTabWidget* tabs = getTabWidget();
    tabs->installEventFilter(this);
    if (!page->isHidden() && tabs->indexOf(pageWidget) < 0) {
        insertTab(Shared<NPage>(page));
        if (hiddenUnsetOrZero(this) && !tabs->isVisible())
            showNode();
        page->initializeAUIComment();
        page->initializeAUIImage();
        page->updateStyle(nullptr);
    }
    QString const comment = isAUICommentUsed() && !getAUIComment().isEmpty() ? getAUIComment() : g_Silence;
    pageWidget->setAccessibleName(isAUITextUsed() && !getAUIText().isEmpty() ? getAUIText() : comment);
    pageWidget->setAccessibleDescription(comment);
    child->flags().inGraphicalParent = true;
}

void NFolder::afterChildrenCreation()
{
    for (Shared<Node> const& child : getChildren()) {
        if (hiddenUnsetOrZero(child.node())) {
            emit checkVisibility(child->getMainWidget());
            return;
        }
    }
}

void NFolder::updateAttribute(char const* name, QString const& value)
{
    QSignalBlocker blocker(tabBar());
    AuiFolder::updateAttribute(name, value);
}

void NFolder::applyStyle(int* state)
{
    if (!m_mainWidget)
        return;
    applyStyleTo(tabBar(), state);
    applyLookAndFeel(state);
    QWidget* parentWidget = m_mainWidget->parentWidget();
    applyLookAndFeelTo(tabBar(), state, parentWidget ? parentWidget->style() : nullptr);
}

void NFolder::applyBackground(QPixmap const& pixmap, bool flag)
{
    if (m_mainWidget) {
        Utilities::setWidgetBackgroundImage(tabBar(), pixmap);
        Utilities::setWidgetBackgroundImage(m_mainWidget, pixmap);
    }
    AuiFolder::applyBackground(pixmap, flag);
}

void NFolder::destroy()
{
    stopTimer(m_postShowTimer, __LINE__);
    stopTimer(m_reconnectTimer, __LINE__);
    if (m_mainWidget)
        QObject::disconnect(m_mainWidget, nullptr, this, nullptr);
    QObject::disconnect(this, nullptr, nullptr, nullptr);
    AuiFolder::destroy();
}

// ---- Pages -----------------------------------------------------------------------

int NFolder::showPage(Shared<NPage> const& page)
{
    if (!m_mainWidget || !page || !page->getMainWidget())
        return -1;
    WTabWidget* tabs = getTabWidget();
    if (tabs->count() == 0)
        showNode();
    int const existing = tabs->indexOf(page->getMainWidget());
    if (existing >= 0)
        return existing;
    insertTab(page);
    page->initializeAUIImage();
    page->initializeAUIComment();
    page->applyStyle(nullptr);
    return tabs->indexOf(page->getMainWidget());
}

void NFolder::hidePage(Shared<NPage> const& page)
{
    if (!m_mainWidget || !page)
        return;
    WTabWidget* tabs = getTabWidget();
    QSignalBlocker blocker(tabs->tabBar());
    QWidget* pageWidget = page->getMainWidget();
    if (pageWidget && pageWidget == tabs->currentWidget()) {
        tabs->removeTab(tabs->currentIndex());
        if (Shared<NPage> const now = getPageNodeFromPageWidget(tabs->currentWidget()))
            now->showNode();
    } else if (pageWidget) {
        pageWidget->hide();
        int const index = tabs->indexOf(pageWidget);
        if (index >= 0)
            tabs->removeTab(index);
    }
    if (tabs->count() == 0)
        hideNode();
}

Shared<NPage> NFolder::getPageNodeFromPageWidget(QWidget* widget) const
{
    if (!widget)
        return Shared<NPage>();
    QList<Shared<Node>> const& children = getChildren();
    for (int i = children.size() - 1; i >= 0; --i) {
        if (children.at(i)->getMainWidget() == widget)
            return Shared<NPage>(dynamic_cast<NPage*>(children.at(i).node()));
    }
    return Shared<NPage>();
}

int NFolder::getVisibleChildrenCount() const
{
    int count = 0;
    for (Shared<Node> const& child : getChildren())
        count += hiddenUnsetOrZero(child.node());
    return count;
}

void NFolder::setCurrentWidget(QWidget* pageWidget)
{
    if (!m_mainWidget || !pageWidget || getTabWidget()->currentWidget() == pageWidget)
        return;
    connectPageClick(false);
    getTabWidget()->setCurrentWidget(pageWidget);
    if (Shared<Node> const current = currentNode())
        current->setFocus();
    emit checkVisibility(pageWidget);
    startTimer(m_reconnectTimer, 0, __LINE__);
}

// ---- Page change by the user ---------------------------------------------------------

void NFolder::connectPageClick(bool on)
{
    if (!m_mainWidget)
        return;
    WTabWidget* tabs = getTabWidget();
    // One connection at most, however often it is made.
    QObject::disconnect(tabs, &QTabWidget::currentChanged, this, &NFolder::setCurrentChanged);
    if (on)
        connect(tabs, &QTabWidget::currentChanged, this, &NFolder::setCurrentChanged);
}

void NFolder::restoreConnections()
{
    connectPageClick(true);
}

void NFolder::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_postShowTimer && m_postShowTimer) {
        stopTimer(m_postShowTimer, __LINE__);
        m_ready = true;
    } else if (event->timerId() == m_reconnectTimer && m_reconnectTimer) {
        stopTimer(m_reconnectTimer, __LINE__);
        restoreConnections();
    }
}

bool NFolder::eventFilter(QObject* watched, QEvent* event)
{
    // Only presses and shows matter. The type goes first: other events also
    // come while the tab widget is being destroyed and is no WTabWidget.
    QEvent::Type const type = event->type();
    if ((type != QEvent::MouseButtonPress && type != QEvent::Show) || !m_mainWidget
        || (watched != m_mainWidget && watched != tabBar()))
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        if (checkCtrlRightClick(static_cast<QWidget*>(watched), press))
            return true;
        View* view = getView();
        Shared<NWindow> const window = getOwnWindow();
        if (view && window && window == view->getCurrentWindowNode() && watched == tabBar()) {
            int const index = tabBar()->tabAt(press->pos());
            if (index >= 0)
                currentChanged(getTabWidget()->widget(index), index == getTabWidget()->currentIndex());
        }
        return true;
    }
    if (event->type() == QEvent::Show && !m_ready)
        startTimer(m_postShowTimer, 50, __LINE__);
    return false;
}

void NFolder::setCurrentChanged(int index)
{
    if (flags().destroying || !m_ready || !m_mainWidget)
        return;
    Shared<NWindow> const window = getOwnWindow();
    auto* mainWindow = window ? qobject_cast<WMainWindow*>(window->getMainWidget()) : nullptr;
    if (mainWindow && mainWindow->isInShowProcess())
        return;
    currentChanged(getTabWidget()->widget(index), index == getTabWidget()->currentIndex());
}

Shared<Node> NFolder::currentNode() const
{
    View* view = getView();
    if (!view)
        return Shared<Node>();
    if (view->getCurrentNode())
        return view->getCurrentNode();
    return Shared<Node>(view->getMainNode());
}

void NFolder::currentChanged(QWidget* pageWidget, bool isCurrent)
{
    if (m_busy)
        return;
    m_busy = true;
    Shared<NPage> const page = getPageNodeFromPageWidget(pageWidget);
    if (!page) {
        m_busy = false;
        return;
    }
    for (Shared<Node> const& node : page->getChildrenList(NName::NodeTable, true)) {
        if (auto* const table = dynamic_cast<NTable*>(node.node()))
            table->scheduleResize();
    }
    Shared<Node> const current = currentNode();
    if (Shared<ActionNode> const action = pageAction(page)) {
        // The runtime learns where the user stands, then gets the page's
        // action.
        if (current)
            keepPosition(current);
        QTimer::singleShot(100, action.data(), &ActionNode::perform);
    } else if (!isCurrent && current) {
        leavePage(current, page, pageWidget);
    }
    emit checkVisibility(pageWidget);
    page->forceShowPage(true);
    m_busy = false;
}

void NFolder::leavePage(Shared<Node> const& current, Shared<NPage> const& page, QWidget* pageWidget)
{
    for (Node* node = current->getParent().node(); node; node = node->getParent().node()) {
        if (node == page.node()) {
            current->setFocus();
            break;
        }
    }
    // The folder nearest the current node whose tab widget holds the page.
    QList<QWidget*> tabWidgets;
    for (QWidget* widget = pageWidget; widget; widget = widget->parentWidget()) {
        if (qobject_cast<QTabWidget*>(widget))
            tabWidgets << widget;
    }
    Node* common = nullptr;
    for (Node* node = current.node(); node && !common; node = node->getParent().node()) {
        if (node->getTag() == NName::NodeFolder && tabWidgets.contains(node->getMainWidget()))
            common = node;
    }
    QWidget* currentWidget = current->getMainWidget();
    if (!common || !currentWidget) {
        stayInPage(current);
        return;
    }
    // Each widget goes up to the page of the common folder that holds it
    // (a page's grandparent is its tab widget, through the stack).
    QWidget* const commonTabs = common->getMainWidget();
    auto pageOf = [commonTabs](QWidget* widget) {
        while (widget->parentWidget() && widget->parentWidget()->parentWidget()
               && widget->parentWidget()->parentWidget() != commonTabs)
            widget = widget->parentWidget();
        return widget;
    };
    if (pageOf(currentWidget) == pageOf(pageWidget)) {
        stayInPage(current);
        return;
    }
    Shared<Node> const focusable = findFocusableNodeInPage(page);
    if (!focusable) {
        pageWidget->setFocus(Qt::OtherFocusReason);
        page->forceShowPage(true);
        return;
    }
    enterPage(current, focusable);
}

// The action named by the page, when the page shows and the action and its
// parent are active; null otherwise.
Shared<ActionNode> NFolder::pageAction(Shared<NPage> const& page) const
{
    View* const view = getView();
    if (!view || !page->isAUIActionUsed() || page->getAUIHidden() != 0)
        return Shared<ActionNode>();
    Shared<ActionNode> const action
        = view->getActionManager()->getActionNodeByNameAndWindow(page->getActionName(), page->getOwnWindow());
    Shared<Node> const& parent = action ? action->getParent() : Shared<Node>();
    if (!action || !action->getAUIActive() || !parent || !parent->getAUIActive())
        return Shared<ActionNode>();
    return action;
}

void NFolder::keepPosition(Shared<Node> const& current)
{
    char const* const tag = current->getTag();
    if (tag == NName::NodeFormField) {
        current->setFocus();
        sendFocusRequest(current.node());
    } else {
        repeatPosition(current.node());
    }
}

void NFolder::stayInPage(Shared<Node> const& current)
{
    char const* const tag = current->getTag();
    if (tag == NName::NodeFormField) {
        sendFocusRequest(current.node());
    } else if (tag == NName::NodeTableColumn || tag == NName::NodeMatrix) {
        repeatPosition(current.node());
    } else if (tag == NName::NodeButton) {
        if (View* view = getView(); view && view->getMainNode())
            queue(view->getMainNode().node(), NAttr::Focus, current->getId());
    } else {
        current->setFocus();
    }
}

void NFolder::enterPage(Shared<Node> const& current, Shared<Node> const& focusable)
{
    char const* const tag = focusable->getTag();
    if (tag == NName::NodeFormField) {
        focusable->setFocus();
        if (focusable != current)
            sendFocusRequest(focusable.node());
        return;
    }
    if (tag != NName::NodeTableColumn && tag != NName::NodeMatrix && tag != NName::NodeButton)
        return;
    current->askForValueValidation(true);
    if (tag == NName::NodeTableColumn) {
        Node* table = focusable->getParent().node();
        auto const* column = dynamic_cast<ValueContainerNode const*>(focusable.node());
        if (!table || !column)
            return;
        table->setFocus();
        queue(table, NAttr::CurrentColumn, column->getColIndex());
        queue(table, NAttr::CurrentRow, intAttribute(table, NAttr::CurrentRow));
    } else if (tag == NName::NodeMatrix) {
        queue(focusable.node(), NAttr::CurrentRow, intAttribute(focusable.node(), NAttr::CurrentRow));
    } else if (View* view = getView(); view && view->getMainNode()) {
        queue(view->getMainNode().node(), NAttr::Focus, focusable->getId());
    }
}

void NFolder::findFocusableNodeInPageInt(Shared<Node> const& node, QList<Shared<Node>>& list)
{
    QList<Shared<Node>> const& children = node->getChildren();
    for (int i = children.size() - 1; i >= 0; --i) {
        Shared<Node> const& child = children.at(i);
        bool candidate = false;
        if (child->hasAUITabIndex()) {
            QWidget* widget = child->getMainWidget();
            candidate = (child->hasAUIActive() && child->getAUIActive())
                || (child->getTag() == NName::NodeButton && child->getAUIHidden() == 0 && widget
                    && widget->isEnabled());
        }
        if (candidate)
            list.append(child);
        else if (!child->getChildren().isEmpty())
            findFocusableNodeInPageInt(child, list);
    }
}

Shared<Node> NFolder::findFocusableNodeInPage(Shared<Node> const& page) const
{
    QList<Shared<Node>> list;
    findFocusableNodeInPageInt(page, list);
    Shared<Node> best;
    int bestIndex = NoTabIndex;
    for (int i = list.size() - 1; i >= 0; --i) {
        int const tabIndex = list.at(i)->getAUITabIndex();
        if (tabIndex < bestIndex) {
            bestIndex = tabIndex;
            best = list.at(i);
        }
    }
    return best;
}

void NFolder::nextPage()
{
    int const count = getVisibleChildrenCount();
    if (!m_mainWidget || count == 0)
        return;
    int const current = getTabWidget()->currentIndex();
    int const next = current + 1 >= count ? 0 : current + 1;
    setCurrentChanged(next);
    if (Shared<NPage> const page = getPageNodeFromPageWidget(getTabWidget()->widget(next)))
        page->forceShowPage(true);
}

void NFolder::prevPage()
{
    int const count = getVisibleChildrenCount();
    if (!m_mainWidget || count == 0)
        return;
    int const current = getTabWidget()->currentIndex();
    setCurrentChanged(current <= 0 ? count - 1 : current - 1);
}

#include "moc_nfolder.cpp"
