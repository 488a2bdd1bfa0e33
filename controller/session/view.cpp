#include "controller/session/view.h"

#include "view/fields/fwebcontainer.h"

#include "view/forms/nform.h"
#include "view/tables/ndragdropinfo.h"

#include "controller/session/auiconnection.h"
#include "controller/session/controllerui.h"
#include "controller/session/pendinginput.h"
#include "controller/images/pixmapfactory.h"
#include "controller/qa/qa.h"
#include "controller/session/timermanager.h"
#include "exe-monitor/foundation/connectionsettings.h"
#include "exe-monitor/foundation/diagnostics.h"
#include "exe-monitor/foundation/questionbox.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/actions/actionmanager.h"
#include "view/actions/localactionmanager.h"
#include "view/actions/nactiondefaultlist.h"
#include "view/actions/nmenu.h"
#include "view/actions/nmenu.h"
#include "view/actions/nmenuaction.h"
#include "view/fields/formelement.h"
#include "view/fields/fwidget.h"
#include "view/forms/nform.h"
#include "view/forms/npage.h"
#include "view/tables/pasteintable.h"
#include "view/tools/modeltreeviewer.h"
#include "view/tools/nodeselection.h"
#include "view/tools/widgettreeview.h"
#include "view/tree/names.h"
#include "view/windows/mdimanager.h"
#include "view/windows/nmessage.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindow.h"
#include "view/windows/statusbar.h"
#include "view/windows/wworkspace.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QTimerEvent>
#include <QWidget>

namespace {

// What a pass shows (new windows, moved fields) is laid out by then.
int const MdiScrollDelay = 100;

}

View::View(AUIConnection* connection, TimerManager* timerManager, QObject* parent)
    : QObject(parent)
    , m_connection(connection)
    , m_timerManager(timerManager)
    , m_controllerUI(new ControllerUI(this, this))
    , m_pendingInput(new PendingInput(m_controllerUI, this))
    , m_actionManager(new ActionManager(this))
    , m_styleManager(connection)
    , m_pixMapFactory(new PixMapFactory(this))
    , m_localActionManager(new LocalActionManager(this))
    , m_showScheduler(this)
{
    ms_Views.append(this);
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        QMimeData const* data = clipboard->mimeData();
        m_clipboardHasText = data && data->hasText();
        connect(clipboard, &QClipboard::dataChanged, this, &View::clipboardDataChanged);
    }
}

View::~View()
{
    // Puts back what blinks while the widgets and the timers still live.
    deleteModelTreeViewer();
    delete m_nodeSelection;
    m_nodeSelection = nullptr;
    end();
    ms_Views.removeOne(this);
    m_pasteInTable.reset();
    // After the tree: leaving nodes cancel their requests through it.
    delete m_pixMapFactory;
    m_pixMapFactory = nullptr;
    delete m_localActionManager;
    m_localActionManager = nullptr;
    // After the tree: leaving actions and views unregister from it.
    delete m_actionManager;
    m_actionManager = nullptr;
    Node::checkAllNodesDestroyed(this);
}

void View::getPixmap(Shared<Node> const& node, QString const& name, bool cache, bool placeholder, bool background)
{
    if (m_pixMapFactory)
        m_pixMapFactory->pixMapRequest(node, name, cache, placeholder, background);
}

NodeSelection* View::getNodeSelection()
{
    if (!m_nodeSelection)
        m_nodeSelection = new NodeSelection(this);
    return m_nodeSelection;
}

void View::registerNode(Node* node)
{
    m_idMap.insert(node->getId(), Shared<Node>(node));
    if (!node->getParent())
        m_topNodes.append(node);
}

void View::unregisterNode(Node* node)
{
    auto it = m_idMap.find(node->getId());
    if (it != m_idMap.end() && it->node() == node)
        m_idMap.erase(it);
}

void View::addNodeToRender(Shared<Node> const& node)
{
    node->flags().toBeRendered = true;
    m_renderList.append(node);
}

void View::addNodeToBeStretched(Shared<Node> const& node)
{
    if (!m_stretchList.contains(node))
        m_stretchList.prepend(node);
}

void View::afterUpdateDone(QList<Shared<Node>> const& updatedNodes)
{
    QList<Shared<Node>> const stretch = m_stretchList;
    m_stretchList.clear();
    for (Shared<Node> const& node : stretch)
        node->applyStretch();
    for (Shared<Node> const& node : updatedNodes) {
        node->eventuallyShowAfterUpdate();
        node->afterUpdateDone();
    }
    checkStartVMDrag();
    // The batch answered the last drag-and-drop event of a drop target.
    if (m_dropRequestNode) {
        Shared<Node> const node = m_dropRequestNode;
        m_dropRequestNode.reset();
        node->handleVMDropAnswer();
    }
}

void View::setDragNode(Shared<Node> const& node)
{
    if (m_dragNode && node && node != m_dragNode)
        m_controllerUI->sendDragDropEvent(m_dragNode, QStringLiteral("dragFinished"), QString(), QString(), QString(),
                                          QString());
    m_dragNode = node;
    QA::setDragNode(node);
}

void View::checkStartVMDrag()
{
    if (!m_dragNode || m_dragStartTimer != 0 || !m_dragDropInfo || m_dragDropInfo->isDragStarted())
        return;
    m_dragStartTimer = m_timerManager ? m_timerManager->startTimer(this, 0, __FILE__, __LINE__) : startTimer(0);
}

void View::timerEvent(QTimerEvent* event)
{
    if (m_mdiScrollTimer != 0 && event->timerId() == m_mdiScrollTimer) {
        m_timerManager->killTimer(m_mdiScrollTimer, __FILE__, __LINE__);
        // The area is the container's, also for a child program, which
        // scrolls it to its own focus.
        bool const alive = m_mainNode && !m_ended && !m_parentDeleted && !m_mainNode.node()->flags().tearDown;
        WWorkspace* const area = alive ? m_mainNode->getWorkspace() : nullptr;
        if (area)
            area->ensureVisible(this);
        return;
    }
    if (m_notifyQATimer != 0 && event->timerId() == m_notifyQATimer) {
        m_timerManager->killTimer(m_notifyQATimer, __FILE__, __LINE__);
        if (ms_NotifyQATask.isEmpty() || m_ended || m_applicationEnded)
            return;
        Shared<NWindow> const window = getCurrentWindowNode();
        if (!m_controllerUI->functionCallPending() && window && window->isEnabled()) {
            if (View* const remote = getQARemoteControllerView())
                emit remote->notifyQA(m_procId);
            return;
        }
        m_notifyQATimer = m_timerManager->startTimer(this, 1000, __FILE__, __LINE__);
        return;
    }
    if (m_dragStartTimer == 0 || event->timerId() != m_dragStartTimer) {
        QObject::timerEvent(event);
        return;
    }
    if (m_timerManager)
        m_timerManager->killTimer(m_dragStartTimer, __FILE__, __LINE__);
    else
        killTimer(m_dragStartTimer);
    m_dragStartTimer = 0;
    if (!m_dragNode || !m_dragDropInfo || m_dragDropInfo->isDragStarted())
        return;
    m_dragDropInfo->setDragStarted(true);
    // The drag runs its own event loop: the node must outlive it.
    Shared<Node> const node = m_dragNode;
    node->startVMDrag();
}

void View::unrefNode(Shared<Node> const& node)
{
    emit nodeDeleted(node);
    if (node->flags().toBeRendered)
        m_renderList.removeOne(node);
    m_stretchList.removeOne(node);
    if (m_pendingInput->isRequested(node.node()))
        m_focusSet = false;
    m_pendingInput->forget(node.node());
    if (m_currentNode == node) {
        m_currentNode.reset();
        m_focusSet = false;
    }
    if (m_functionCallNode == node)
        m_functionCallNode.reset();
    if (m_connection && m_connection->getFunctionCallNode() == node)
        m_connection->clearFunctionCallNode();
    if (m_dragNode == node)
        m_dragNode.reset();
    if (m_dropRequestNode == node)
        m_dropRequestNode.reset();
    if (m_lastPerformedMenuAction == node)
        m_lastPerformedMenuAction.reset();
    if (PasteInTable* const paste = pasteInTable())
        paste->forget(node);
    m_controllerUI->removeEvents(node, false);
    m_controllerUI->runtimeSet(*node, nullptr);
    if (node->flags().pixmapRequested && m_pixMapFactory)
        m_pixMapFactory->remove(node, true, false, true);
    m_showScheduler.unscheduleNode(node);
    m_topNodes.removeOne(node.node());
    m_newMenuOwners.removeAll(node);
    m_topMenuOwners.removeAll(node);
    m_formTopMenuWindows.removeAll(Shared<NWindow>(node));
    unregisterNode(node.node());
}

void View::setMainNode(Shared<NUserInterface> const& root)
{
    m_mainNode = root;
    if (!root) {
        deleteModelTreeViewer();
        return;
    }
    QString const& type = root->getAUIType();
    if (type == QLatin1String("container"))
        m_programType = ContainerProgram;
    else if (type == QLatin1String("child"))
        m_programType = ChildProgram;
    else if (type == QLatin1String("qa_remote_controller"))
        m_programType = QARemoteController;
    else
        m_programType = OtherProgram;
    if (m_programType == ContainerProgram && root->isAUINameUsed())
        MDIManager::getInstance()->subscribeContainer(this, root->getAUIName());
}

bool View::isBeingDeleted() const
{
    return m_beingDeleted || !m_mainNode || m_mainNode.node()->flags().tearDown;
}

void View::setVMVersion(QString const& version)
{
    m_vmVersionStr = version;
    QStringList const parts = version.split(QLatin1Char('.'));
    QString number = parts.value(0);
    if (parts.size() > 1)
        number += QLatin1Char('.') + parts.at(1);
    bool ok = false;
    double const value = number.toDouble(&ok);
    m_vmVersion = ok ? value : 0;
}

void View::destroyTree()
{
    // Every node hangs below one of the top nodes, also a node whose id a
    // newer node took over in the id map.
    while (!m_topNodes.isEmpty())
        Shared<Node>(m_topNodes.first())->destroyNode();
    m_renderList.clear();
    m_stretchList.clear();
    m_messageQueue.clear();
    m_errorQueue.clear();
    m_mainNode.reset();
}

// ---- Session: render passes, widgets, process id, end -------------------------

QMap<QString, View*> View::ms_ViewsProcId;
QString View::ms_NotifyQATask;
QList<View*> View::ms_Views;

void View::updateGraphicalView()
{
    if (m_applicationEnded || m_ended || !m_mainNode || m_mainNode.node()->flags().tearDown)
        return;
    // A pass of an order the runtime sent while it still processes answers
    // nothing (CFEAui::apply): the batch still waits.
    bool const answers = !getConnection() || getConnection()->canSend();
    m_waitingForKTB = !answers;
    m_pendingInput->answerBegins(answers);
    // A message of this update (a refused pasted value, say) ends a paste
    // under way.
    bool const messageWaiting = !m_messageQueue.isEmpty() || !m_errorQueue.isEmpty();
    bool const nodesAdded = !m_renderList.isEmpty();
    renderNodes(false);
    bool const treeShown = m_modelTreeViewer && m_modelTreeViewer->isVisible();
    if (treeShown && nodesAdded)
        m_modelTreeViewer->setNodesAdded();
    createPendingMenus();
    m_actionManager->updateActions();
    bool ok = false;
    int const focusId = m_mainNode->getAttribute(NAttr::Focus).toInt(&ok);
    Shared<Node> const current = ok ? getNode(focusId) : Shared<Node>();
    bool const currentChanged = current != m_currentNode;
    if (currentChanged) {
        // The field left shows the runtime's value again, not what was typed
        // and not sent.
        Shared<Node> const previous = m_currentNode;
        m_currentNode = current;
        if (previous && !previous->flags().destroying)
            previous->focusOut();
        m_focusSet = false;
    }
    renderNodes(true);
    updateMessage();
    m_showFocusAfterUpdate = false;
    // A window not shown yet takes the focus from the scheduler once shown.
    Shared<NUserInterface> const root = m_mainNode;
    if (root && (currentChanged || root->testFlag(NUserInterface::FocusChanged))) {
        Shared<Node> const target = m_currentNode ? m_currentNode : Shared<Node>(root);
        // The pages around the new current node come to the front first.
        if (m_currentNode)
            checkFolder(m_currentNode, true, true);
        target->setFocus();
        root->clearFocusChanged();
        if (m_currentNode) {
            if (Shared<NForm> const form = m_currentNode->getOwnForm())
                form->ensureChildVisible(m_currentNode, m_currentNode);
        }
    }
    // The runtime's cursor of the current field applies once the field has
    // the focus.
    if (m_currentNode && m_currentNode->hasCursorChanged()) {
        m_currentNode->flags().cursorChanged = false;
        m_currentNode->updateCursor();
    }
    checkUpdateWindowGeometries();
    updateDefaultButtons();
    checkVisibleId();
    m_actionManager->updateActionViews();
    refreshActionPanels();
    // A page's script may end other fields while it runs.
    QList<QPointer<FWebContainer>> webComponents;
    for (FWebContainer* container : m_webComponentsToUpdate)
        webComponents.append(container);
    m_webComponentsToUpdate.clear();
    for (QPointer<FWebContainer> const& container : webComponents) {
        if (container)
            container->updatePropertiesAndValue();
    }
    m_lastPerformedMenuAction.reset();
    if (PasteInTable* const paste = pasteInTable())
        paste->continueAfterUpdate(messageWaiting, m_currentNode);
    // The field moves and row moves follow the new current node (the action
    // update above ran before it was known).
    if (currentChanged)
        m_localActionManager->updateLocalActions();
    checkNotifyQA();
    if (treeShown && m_modelTreeViewer)
        m_modelTreeViewer->updateTree();
    if (m_widgetTreeView && m_widgetTreeView->isVisible())
        m_widgetTreeView->updateTree(nullptr);
    // A timer still pending serves this pass too. The scroll waits for the
    // layout, not the other way round: idle work (the QA player's next
    // event, the ready notices) does not wait for it.
    if (root && root->getWorkspace() && m_timerManager && !m_mdiScrollTimer)
        m_mdiScrollTimer = m_timerManager->startTimer(this, MdiScrollDelay, __FILE__, __LINE__, true);
    // The answered batches settle what waited for them: a press the runtime
    // granted acted above, when its field became current; a menu it
    // granted opens, last, since it runs its own event loop.
    Shared<Node> const menu = m_pendingInput->answerEnds(m_currentNode);
    // The keys typed before the answer go to what it made current, or to
    // the menu about to open: their replay runs in its event loop.
    m_controllerUI->replayTypeAhead();
    if (menu) {
        QPointer<View> const self(this);
        m_replayingContextMenu = true;
        menu->invokeContextMenu();
        if (self)
            m_replayingContextMenu = false;
    }
}

// ---- Forms and grids ----------------------------------------------------------------

void View::addFormForCheckVisibleId(Shared<NForm> const& form)
{
    if (form && !m_formsForCheckVisibleId.contains(form))
        m_formsForCheckVisibleId.append(form);
}

void View::removeFormForCheckVisibleId(Shared<NForm> const& form)
{
    m_formsForCheckVisibleId.removeAll(form);
}

void View::checkVisibleId()
{
    QList<Shared<NForm>> const forms = std::move(m_formsForCheckVisibleId);
    m_formsForCheckVisibleId.clear();
    for (Shared<NForm> const& form : forms) {
        Shared<Node> const field = getNode(form->getAUIVisibleId());
        if (field && field->getOwnForm() == form)
            form->ensureChildVisible(m_currentNode, field);
        form->resetCheckVisibleId();
    }
}

QWidget* View::getFocusWidget() const
{
    if (m_parentDeleted)
        return nullptr;
    Shared<Node> node = m_currentNode;
    if (!node)
        node = m_mainNode;
    QWidget* widget = node ? node->getMainWidget() : nullptr;
    return widget && widget->focusProxy() ? widget->focusProxy() : widget;
}

// A button that took or left the focus during the update may have changed
// which push button is the default one of each window's form.
void View::updateDefaultButtons()
{
    if (!m_mainNode)
        return;
    for (Shared<Node> const& child : m_mainNode->getChildren()) {
        auto* const window = dynamic_cast<NWindow*>(child.node());
        Shared<Node> const form = window ? window->getCurrentForm() : Shared<Node>();
        if (form && form->getTag() == NName::NodeForm)
            Shared<NForm>(form)->updateDefaultButtons();
    }
}

void View::checkUpdateWindowGeometries()
{
    if (!m_mainNode)
        return;
    for (Shared<Node> const& child : m_mainNode->getChildren()) {
        auto* const window = dynamic_cast<NWindow*>(child.node());
        if (!window || !window->testFlag(NWindow::GeometryChanged))
            continue;
        if (Shared<Node> const form = window->getCurrentForm())
            Shared<NForm>(form)->updateGeometry();
        window->setFlag(NWindow::GeometryChanged, false);
    }
}

void View::renderNodes(bool showPass)
{
    if (!showPass) {
        for (int i = 0; i < m_renderList.size() && !m_erroneous;) {
            Shared<Node> const node = m_renderList.at(i);
            if (node->getTag() == NName::NodeFunctionCall) {
                m_functionCallNode = node;
                node->flags().toBeRendered = false;
                m_renderList.removeAt(i);
                continue;
            }
            // A node that an ancestor of the same order drew already (its
            // widget is made, or it has none of its own) is drawn once.
            if (!node->getMainWidget() && !node->flags().widgetCreated) {
                node->checkHiddenAndStretch(false, true);
                node->updateGraphicalView();
            }
            ++i;
        }
        QList<Shared<Node>> const stretch = m_stretchList;
        m_stretchList.clear();
        for (Shared<Node> const& node : stretch)
            node->applyStretch();
        return;
    }
    QList<Shared<Node>> const rendered = m_renderList;
    for (Shared<Node> const& node : rendered) {
        if (m_erroneous)
            break;
        if (node->flags().widgetCreated) {
            node->showNodes();
            node->flags().toBeRendered = false;
        }
    }
    m_renderList.clear();
}

void View::setApplicationEnded()
{
    m_applicationEnded = true;
    if (m_widgetTreeView)
        m_widgetTreeView->applicationEnded();
}

void View::end()
{
    if (m_ended)
        return;
    m_ended = true;
    // The inspector puts back what it highlighted while the widgets live.
    delete m_widgetTreeView;
    m_widgetTreeView = nullptr;
    emit viewDeleted(this);
    if (m_timerManager) {
        m_timerManager->killTimer(m_notifyQATimer, __FILE__, __LINE__);
        m_timerManager->killTimer(m_mdiScrollTimer, __FILE__, __LINE__);
    }
    if (!m_procId.isNull() && ms_ViewsProcId.value(m_procId) == this) {
        ms_ViewsProcId.remove(m_procId);
        if (ms_NotifyQATask == m_procId)
            ms_NotifyQATask = QString();
    }
    destroyTree();
    m_widgetMap.clear();
}

void View::addQWidget(QWidget* widget, Shared<Node> const& node)
{
    if (!widget || !node)
        return;
    if (!m_widgetMap.contains(widget))
        connect(widget, &QObject::destroyed, this, &View::removeQWidget);
    m_widgetMap.insert(widget, node->getId());
}

void View::addQWidgets(Shared<Node> const& node)
{
    for (QWidget* widget : node->getWidgetList())
        addQWidget(widget, node);
}

void View::removeQWidget(QObject* widget)
{
    m_widgetMap.remove(static_cast<QWidget const*>(widget));
}

int View::getIdByQWidget(QWidget const* widget) const
{
    return m_widgetMap.value(widget, -1);
}

View* View::getViewFromQWidget(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        for (View* view : qAsConst(ms_Views)) {
            if (view->m_widgetMap.contains(w) || (w->isWindow() && view->m_adoptedWindows.contains(w)))
                return view;
        }
    }
    return nullptr;
}

void View::adoptWindow(QWidget* window)
{
    m_adoptedWindows.removeAll(nullptr);
    if (window && !m_adoptedWindows.contains(window))
        m_adoptedWindows.append(window);
}

View* View::getActiveView()
{
    return getViewFromQWidget(QApplication::activeWindow());
}

void View::setProcId(QString const& procId)
{
    if (!m_procId.isNull() && ms_ViewsProcId.value(m_procId) == this)
        ms_ViewsProcId.remove(m_procId);
    m_procId = procId;
    if (!procId.isNull())
        ms_ViewsProcId.insert(procId, this);
}

void View::sendCursor(Shared<Node> const& node, int cursor, int cursor2, bool force)
{
    if (!node)
        return;
    m_controllerUI->sendAttribute(node, NAttr::Cursor, QString::number(cursor), force);
    if (m_connection && m_connection->isCompatibility130())
        return;
    m_controllerUI->sendAttribute(node, NAttr::Cursor2, QString::number(cursor2 == -1 ? cursor : cursor2), force);
}

QString View::normalizeImageName(QString const& name)
{
    return name.startsWith(QLatin1String("file:")) ? name.mid(5) : name;
}

namespace {

// The viewer must be modal to be usable over a modal window: a node whose
// widget lies in a dialog window, or a choice of a dialog menu.
bool needsModalViewer(Node const* node)
{
    if (!node)
        return false;
    if (QWidget const* widget = node->getMainWidget()) {
        QWidget const* window = widget->window();
        if (window->windowType() == Qt::Dialog || window->isModal())
            return true;
    }
    auto const* menu = node->getTag() == NName::NodeMenuAction ? dynamic_cast<NMenu const*>(node->getParent().node())
                                                                : nullptr;
    return menu && menu->getKind() == NMenu::DialogKind;
}

} // namespace

void View::showModelTreeView(int id)
{
    if (!Diagnostics::isDebug())
        return;
    bool const modal = needsModalViewer(getNode(id).node());
    if (m_modelTreeViewer && m_modelTreeViewer->isModal() != modal)
        deleteModelTreeViewer();
    if (!m_modelTreeViewer) {
        m_modelTreeViewer = new ModelTreeViewer(this);
        m_modelTreeViewer->setModal(modal);
    }
    QPointer<ModelTreeViewer> const viewer = m_modelTreeViewer;
    viewer->displayDebug(id);
    // The View may go while the modal viewer runs: nothing of it is
    // touched afterwards.
    if (modal && viewer)
        QuestionBox::execDialog(viewer);
}

void View::deleteModelTreeViewer()
{
    delete m_modelTreeViewer;
    m_modelTreeViewer = nullptr;
}

bool View::needsModalInspector(QWidget* widget) const
{
    int const id = widget ? getIdByQWidget(widget) : -1;
    if (id == -1)
        return false;
    if (qobject_cast<QDialog*>(widget->window()))
        return true;
    auto const* choice = dynamic_cast<NMenuAction const*>(getNode(id).node());
    NMenu const* const menu = choice ? choice->getMenu() : nullptr;
    return menu && menu->getKind() == NMenu::DialogKind;
}

void View::showWidgetTreeView(QWidget* widget)
{
    if (!Diagnostics::isDebug() || m_ended)
        return;
    bool const modal = needsModalInspector(widget);
    if (m_widgetTreeView && m_widgetTreeView->isModal() != modal) {
        delete m_widgetTreeView;
        m_widgetTreeView = nullptr;
    }
    if (!m_widgetTreeView)
        m_widgetTreeView = new WidgetTreeView(this);
    m_widgetTreeView->setModal(modal);
    m_widgetTreeView->updateTree(widget);
    m_widgetTreeView->show();
    m_widgetTreeView->setFocus();
    // The View may end while the dialog runs: nothing may follow.
    if (modal)
        QuestionBox::execDialog(m_widgetTreeView);
}

// ---- MDI ------------------------------------------------------------------------------

void View::removeMDIChild(View* child)
{
    m_mdiChildren.removeAll(child);
    if (m_closing || isBeingDeleted())
        return;
    m_mainNode->setFocus();
}

View* View::getMDIContainer() const
{
    if (m_programType != ChildProgram || !m_mainNode)
        return nullptr;
    return MDIManager::getInstance()->getContainer(m_mainNode->getAUIContainer());
}

void View::notifyParentDeleted()
{
    m_parentDeleted = true;
    if (m_mainNode)
        Shared<Node>(m_mainNode)->destroyNode();
}

// ---- Application name ----------------------------------------------------------------

QString View::getApplicationName() const
{
    if (!m_mainNode)
        return m_applicationName;
    return m_mainNode->isAUINameUsed() ? m_mainNode->getAUIName() : m_mainNode->getAUIText();
}

QString View::getApplicationSettingsKey() const
{
    return QStringLiteral("Application/") + Utilities::settingsKeyElement(getApplicationName())
        + QLatin1Char('/');
}

// ---- Messages, current window, QA -------------------------------------------------

void View::prepareUpdateMessage(Shared<NMessage> const& message)
{
    QList<Shared<NMessage>>& queue = message->isError() ? m_errorQueue : m_messageQueue;
    if (!queue.contains(message))
        queue.append(message);
}

void View::removeMessage(Shared<NMessage> const& message)
{
    // The type may have changed since the message was queued.
    m_messageQueue.removeOne(message);
    m_errorQueue.removeOne(message);
}

void View::raiseError(QString const& text, QAErrorEffect effect)
{
    if (!m_qaActive)
        return;
    Diagnostics::log(LogMessage::Error, LogMessage::Normal, text,
                     m_connection ? m_connection->getConnectionId() : QStringLiteral("-1"));
    View* const remote = getQARemoteControllerView();
    emit (remote ? remote : this)->qaError(text, effect == QAErrorEffect::EndsInput);
}

// ---- Remote control of the QA automation ----------------------------------------

View* View::getQARemoteControllerView()
{
    if (ms_NotifyQATask.isNull())
        return nullptr;
    View* const view = ms_ViewsProcId.value(ms_NotifyQATask);
    if (!view)
        ms_NotifyQATask = QString();
    return view;
}

void View::getProcIdList(QStringList& list)
{
    list = ms_ViewsProcId.keys();
}

void View::handleSentCommand2VM(QString const& command, int number)
{
    if (m_programType == QARemoteController)
        return;
    if (View* const remote = getQARemoteControllerView())
        emit remote->qaLogSentCommand2VM(m_procId, command, number);
}

// A program without a process id cannot be addressed by the remote-control
// program, so it tells nothing.
void View::checkNotifyQA()
{
    if (m_programType == QARemoteController || ms_NotifyQATask.isEmpty() || m_procId.isNull() || !m_timerManager
        || m_controllerUI->functionCallPending())
        return;
    m_timerManager->killTimer(m_notifyQATimer, __FILE__, __LINE__);
    m_notifyQATimer = m_timerManager->doWhenIdle(this, __FILE__, __LINE__);
}

bool View::isToplevelReadyForQA(Shared<Node> const& node) const
{
    Shared<NWindow> const window = node ? node->getOwnWindow() : Shared<NWindow>();
    QWidget* const widget = window ? window->getMainWidget() : nullptr;
    return widget && widget->window()->isVisible() && !widget->window()->isMinimized();
}

Shared<NWindow> View::getCurrentWindowNode() const
{
    if (isBeingDeleted())
        return Shared<NWindow>();
    // The head of the root's windows, most recently current first.
    Shared<Node> const window = m_mainNode->getCurrentWindow();
    if (!window || window->flags().tearDown)
        return Shared<NWindow>();
    return Shared<NWindow>(window);
}

void View::checkFolder(Shared<Node> const& node, bool setFocus, bool forceShow)
{
    for (Node* ancestor = node.node(); ancestor;
         ancestor = ancestor->getParent().node()) {
        auto* page = dynamic_cast<NPage*>(ancestor);
        if (!page)
            continue;
        if (setFocus)
            page->setFocus();
        if (forceShow)
            page->forceShowPage(true);
    }
}

StatusBar* View::getStatusBar() const
{
    Shared<NWindow> const window = getCurrentWindowNode();
    return window ? window->getStatusBar() : nullptr;
}

void View::displayComment(Shared<Node> const& /*node*/, QString const& text)
{
    if (StatusBar* bar = getStatusBar())
        bar->displayComment(text);
}

void View::setInsertMode(bool insert)
{
    m_insertMode = insert;
    if (StatusBar* bar = getStatusBar())
        bar->insertLabel()->setEnabled(!insert);
    if (m_currentNode)
        m_currentNode->setInsertMode(insert);
}

void View::updateMessage()
{
    // Taken first, so that a message queued while these show waits for the
    // next batch.
    QList<Shared<NMessage>> messages;
    QList<Shared<NMessage>> errors;
    messages.swap(m_messageQueue);
    errors.swap(m_errorQueue);
    for (Shared<NMessage> const& message : messages)
        internalUpdateMessage(message);
    for (Shared<NMessage> const& error : errors)
        internalUpdateMessage(error);
}

// Shown in the message's Window, else in the current window: as a box
// ("popup", "both"), in the status bar (but "popup") and by the window's
// layout (the message line of the traditional mode).
void View::internalUpdateMessage(Shared<NMessage> const& message)
{
    if (message->flags().tearDown)
        return;
    Shared<Node> const parent = message->getParent();
    Shared<NWindow> const window = parent && parent->getTag() == NName::NodeWindow ? Shared<NWindow>(parent)
                                                                                   : getCurrentWindowNode();
    if (!window)
        return;
    message->setDisplayTarget(Shared<Node>(window));
    bool const error = message->isError();
    QString const text = message->getAUIText();
    QString position = message->getStyleProperty(SA_position, nullptr);
    if (position.isEmpty())
        position = window->getStyleProperty(error ? SA_errorMessagePosition : SA_messagePosition, nullptr);
    bool const popup = position == QLatin1String("popup");
    bool const inBox = popup || position == QLatin1String("both");
    if (error && !text.isEmpty() && !qEnvironmentVariableIsSet("ZELNOBEEP")) {
        QApplication::beep();
        emit errorBeeped();
    }
    QWidget* widget = window->getMainWidget();
    if (!text.isEmpty() && inBox) {
        QuestionBox::Question question;
        question.title = error ? tr("Error message") : tr("Message");
        question.text = text;
        question.icon = error ? QMessageBox::Warning : QMessageBox::Information;
        question.parent = widget;
        // The box shows a few turns later; it is this answer's all the same.
        QObject* const context = widget ? static_cast<QObject*>(widget) : this;
        int const asked = m_pendingInput->dialogAsked(context);
        QPointer<View> const view(this);
        QuestionBox::ask(question, context, [view, asked](QMessageBox::StandardButton) {
            if (view)
                view->getControllerUI()->dialogAnswered(asked);
        });
    }
    StatusBar* bar = window->getStatusBar();
    if (bar && !popup) {
        if (error)
            bar->displayError(message);
        else
            bar->displayMessage(message);
    }
    if (!error)
        window->setMessage(message);
    else if (!inBox || text.isEmpty())
        window->setError(message);
}

QString View::getWebComponentPath() const
{
    if (m_connection && m_connection->getType() == 1 && !(m_qaActive && m_ignoreBIQComponentUrl)) {
        const QString server = m_connection->getComponentUrl();
        if (!server.isEmpty())
            return server;
    }
    return ConnectionSettings::webComponentPath();
}

// ---- Fields: presses, focus requests and context menus --------------------------------

PasteInTable* View::getPasteInTable()
{
    if (!m_pasteInTable)
        m_pasteInTable = std::make_unique<PasteInTable>(this);
    return m_pasteInTable.get();
}

QWidget* View::getPreviousField() const
{
    return m_previousField && m_previousField->isVisible() ? m_previousField.data() : nullptr;
}

QMenu* View::createContextMenu(FWidget const* field, QWidget* parent) const
{
    if (!parent)
        return nullptr;
    auto* const menu = new QMenu(parent);
    menu->setStyle(parent->style());
    menu->setFont(parent->font());
    // A caller that deletes the menu itself cancels this deletion.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    m_actionManager->appendMenuWithActions(menu);
    // The field menu keeps its own name, which the actions' part renames.
    menu->setObjectName(QStringLiteral("default_contextmenu"));
    if (field) {
        if (!menu->isEmpty())
            menu->addSeparator();
        QPointer<FWidget const> const guard(field);
        QAction* const copy = menu->addAction(tr("Copy Field"));
        copy->setEnabled(!field->isPasswordField());
        connect(copy, &QAction::triggered, menu, [guard]() {
            if (guard && !guard->isPasswordField())
                guard->copyToClipboard();
        });
    }
    return menu;
}

// ---- Local actions and action defaults ----------------------------------------------------

Shared<Node> View::getActionDefault(QString const& name, Shared<NForm> const& form) const
{
    if (form && form->getActionDefaultList()) {
        if (Shared<Node> const found = form->getActionDefaultList()->getActionDefault(name))
            return found;
    }
    return m_actionDefaultList ? m_actionDefaultList->getActionDefault(name) : Shared<Node>();
}

void View::clipboardDataChanged()
{
    if (m_applicationEnded || m_ended)
        return;
    QMimeData const* data = QGuiApplication::clipboard()->mimeData();
    bool const hasText = data && data->hasText();
    if (hasText == m_clipboardHasText)
        return;
    m_clipboardHasText = hasText;
    m_localActionManager->updateLocalActions();
}

#include "moc_view.cpp"
