#include "view/windows/nwindow.h"

#include "controller/session/pendinginput.h"
#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "exe-monitor/config/settingsmanager.h"
#include "exe-monitor/foundation/questionbox.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/actions/actionframe.h"
#include "view/actions/nmenuaction.h"
#include "view/actions/nstartmenu.h"
#include "view/forms/griddednode.h"
#include "view/forms/nform.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindowprivatecompat.h"
#include "view/windows/nwindowprivatemodern.h"
#include "view/windows/statusbar.h"
#include "view/windows/windowmenu.h"
#include "view/windows/wmainwindow.h"
#include "view/windows/wmdisubwindow.h"
#include "view/windows/wmessagebox.h"
#include "view/windows/wworkspace.h"

#include <QApplication>
#include <QDockWidget>
#include <QList>
#include <QMenuBar>
#include <QStringList>
#include <QWidget>

namespace {

QString const sPrompt = QStringLiteral("Prompt");
QString const sDefaultStartMenuKey = QStringLiteral("CONTROL-SHIFT-F12");

bool hasScreenBelow(Node const* node)
{
    for (Shared<Node> const& child : node->getChildren()) {
        if (child->getTag() == NName::NodeScreen)
            return true;
        if (auto const* gridded = dynamic_cast<GriddedNode const*>(child.node())) {
            if (gridded->getRealClassName() == NName::NodeScreen)
                return true;
        }
        if (hasScreenBelow(child.node()))
            return true;
    }
    return false;
}

Shared<Node> firstChild(Node const* node, char const* tag, bool (*accept)(Node const*))
{
    for (Shared<Node> const& child : node->getChildren()) {
        if (child->getTag() == tag && accept(child.node()))
            return child;
    }
    return Shared<Node>();
}

} // namespace

NWindow::NWindow(View* view, Shared<Node> const& parent, int id)
    : QObject(nullptr)
    , AuiWindow(view, parent, id)
    , m_creationTime(QTime::currentTime())
{
    // The field that had the focus when the window was asked for: a window
    // placed at "field" opens just below it.
    if (QWidget* const previous = view ? view->getPreviousField() : nullptr)
        m_fieldCorner = previous->mapToGlobal(QPoint(0, previous->height()));
}

NWindow::~NWindow() = default;

void NWindow::setFlag(Flag flag, bool on)
{
    if (on)
        m_flags |= flag;
    else
        m_flags &= ~quint16(flag);
}

NWindowPrivate* NWindow::getWindowPrivate() const
{
    return static_cast<NWindowPrivate*>(m_private);
}

// ---- Strategy ---------------------------------------------------------------------

bool NWindow::choosesTraditional(bool traditionalProgram, QString const& name, bool hasForm, bool hasScreen)
{
    return traditionalProgram && name != sPrompt && (!hasForm || hasScreen);
}

void NWindow::createPrivate()
{
    if (m_private)
        return;
    Shared<NUserInterface> const root = getView() ? getView()->getMainNode() : Shared<NUserInterface>();
    bool const traditional = choosesTraditional(root && root->isTraditional(), getAUIName(), getFormCount() > 0,
                                                hasScreenBelow(this));
    if (traditional) {
        m_private = new NWindowPrivateCompat(Shared<Node>(this));
        setFlag(Traditional, true);
    } else {
        m_private = new NWindowPrivateModern(Shared<Node>(this));
    }
}

void NWindow::childrenCreated()
{
    if (!m_private)
        createPrivate();
}

void NWindow::setCurrentForm(QWidget* formWidget)
{
    if (NWindowPrivate* p = getWindowPrivate())
        p->setCurrentForm(formWidget);
}

void NWindow::eventuallyAddGridSpacers(bool& spacerX, bool& spacerY)
{
    if (NWindowPrivate* p = getWindowPrivate())
        p->eventuallyAddGridSpacers(spacerX, spacerY);
}

void NWindow::afterChildrenCreation()
{
    if (NWindowPrivate* p = getWindowPrivate())
        p->afterChildrenCreation();
}

void NWindow::applyColor(WColor const& foreground, WColor const& background)
{
    if (NWindowPrivate* p = getWindowPrivate())
        p->applyColor(foreground, background);
}

void NWindow::applyBackground(QPixmap const& pixmap, bool flag)
{
    if (NWindowPrivate* p = getWindowPrivate())
        p->applyBackground(pixmap, flag);
}

void NWindow::updateFont(QWidget* widget, int /*state*/)
{
    if (NWindowPrivate* p = getWindowPrivate())
        p->updateFont(widget);
}

WBaseGrid* NWindow::getGrid() const
{
    return m_private ? m_private->getGrid() : nullptr;
}

void NWindow::setMessage(Shared<NMessage> const& message)
{
    if (NWindowPrivate* p = getWindowPrivate())
        p->setMessage(message);
}

void NWindow::setError(Shared<NMessage> const& message)
{
    if (NWindowPrivate* p = getWindowPrivate())
        p->setError(message);
}

void NWindow::setComment(Shared<Node> const& node, QString const& text)
{
    if (NWindowPrivate* p = getWindowPrivate())
        p->setComment(node, text);
}

void NWindow::resetCurrentWindow()
{
    if (NWindowPrivate* p = getWindowPrivate())
        p->resetCurrentWindow();
}

// ---- Queries --------------------------------------------------------------------------

Shared<Node> NWindow::getCurrentForm() const
{
    return firstChild(this, NName::NodeForm, [](Node const* n) { return !n->isHidden(); });
}

Shared<Node> NWindow::getCurrentDialog() const
{
    return firstChild(this, NName::NodeDialog, [](Node const* n) { return n->getAUIActive(); });
}

Shared<Node> NWindow::getCurrentMenu() const
{
    return firstChild(this, NName::NodeMenu, [](Node const* n) { return n->getAUIActive(); });
}

bool NWindow::isEnabled() const
{
    return getCurrentDialog() || getCurrentMenu();
}

int NWindow::getFormCount() const
{
    int count = 0;
    for (Shared<Node> const& child : getChildren())
        count += child->getTag() == NName::NodeForm;
    return count;
}

bool NWindow::isPlainRingMenu(Shared<Node> const& menu)
{
    QString const style = menu->getAUIStyle();
    return !style.contains(QLatin1String("dialog")) && !style.contains(QLatin1String("popup"))
        && !style.contains(QLatin1String("winmsg"));
}

WWorkspace* NWindow::getWorkspace(QWidget* widget) const
{
    if (!widget)
        widget = m_mainWidget;
    if (widget && !testFlag(NoBorder))
        widget = widget->parentWidget();
    for (; widget; widget = widget->parentWidget()) {
        if (auto* workspace = qobject_cast<WWorkspace*>(widget))
            return workspace;
    }
    return nullptr;
}

QWidget* NWindow::getTopLevelWidget() const
{
    if (QWidget* box = QuestionBox::openBoxOver(m_mainWidget))
        return box;
    if (m_statusBar) {
        if (QWidget* box = m_statusBar->getMessageBox())
            return box;
    }
    return m_mainWidget;
}

ActionFrame* NWindow::getDialogActionFrame() const
{
    NWindowPrivate* strategy = getWindowPrivate();
    if (ActionPanels const* panels = strategy ? strategy->actionPanels() : nullptr)
        return panels->dialogPanel();
    View* view = getView();
    Shared<NUserInterface> const root = view ? view->getMainNode() : Shared<NUserInterface>();
    return root && strategy ? root->getDialogActionFrame() : nullptr;
}

ActionFrame* NWindow::getMenuActionFrame() const
{
    NWindowPrivate* strategy = getWindowPrivate();
    if (ActionPanels const* panels = strategy ? strategy->actionPanels() : nullptr)
        return panels->menuPanel();
    View* view = getView();
    Shared<NUserInterface> const root = view ? view->getMainNode() : Shared<NUserInterface>();
    return root && strategy ? root->getMenuActionFrame() : nullptr;
}

QString NWindow::getDockAreaForToolBars() const
{
    QString const position = getStyleProperty(SA_toolBarPosition, nullptr);
    return position.isNull() ? QStringLiteral("top") : position;
}

namespace {

// An MDI child of a container takes the container's panel styles.
QString panelStyle(NWindow const* window, SA_Name name)
{
    View* view = window->getView();
    Shared<NUserInterface> const root = view ? view->getMainNode() : Shared<NUserInterface>();
    if (window->isMDIChild() && root && root->getAUIType() == QLatin1String("container"))
        return root->getStyleProperty(name, nullptr);
    return window->getStyleProperty(name, nullptr);
}

} // namespace

QString NWindow::getActionPanelButtonSize() const { return panelStyle(this, SA_actionPanelButtonSize); }
QString NWindow::getRingMenuButtonSize() const { return panelStyle(this, SA_ringMenuButtonSize); }
QString NWindow::getActionPanelButtonSpace() const { return panelStyle(this, SA_actionPanelButtonSpace); }
QString NWindow::getRingMenuButtonSpace() const { return panelStyle(this, SA_ringMenuButtonSpace); }

bool NWindow::canAccessGlobalActions() const
{
    View* view = getView();
    Shared<NUserInterface> const root = view ? view->getMainNode() : Shared<NUserInterface>();
    if (isMDIChild() && view && view->getProgramType() != View::ContainerProgram && root) {
        if (!Utilities::isSANoLike(root->getStyleProperty(SA_toolBarPosition, nullptr)))
            return true;
    }
    return !Utilities::isSANoLike(getStyleProperty(SA_toolBarPosition, nullptr));
}

QString NWindow::getSpacingStyle(int* state) const
{
    QString const spacing = getStyleProperty(SA_layoutSpacing, state);
    return spacing.isEmpty() ? QStringLiteral("compact") : spacing;
}

QString NWindow::getExplicitName()
{
    return getAUIName() + QLatin1Char('_') + QString::fromLatin1(getTag());
}

int NWindow::getAUIGridWidth() const
{
    return getAUIWidth().toInt(nullptr, 10) + 1;
}

int NWindow::getAUIGridHeight() const
{
    return getAUIHeight().toInt(nullptr, 10) + 1;
}

QFont NWindow::getDefaultFont() const
{
    return testFlag(Traditional) ? Node::getDefaultFont() : QApplication::font();
}

bool NWindow::hasFixedFontInCompatMode() const
{
    return testFlag(Traditional);
}

Shared<NWindow> NWindow::getParentWindowNode() const
{
    View* view = getView();
    Shared<NUserInterface> const root = view ? view->getMainNode() : Shared<NUserInterface>();
    QWidget* parent = m_mainWidget ? m_mainWidget->parentWidget() : nullptr;
    if (!parent || !root)
        return Shared<NWindow>();
    QWidget* const top = parent->window();
    QList<Shared<Node>> const& children = root->getChildren();
    for (int i = children.size() - 1; i >= 0; --i) {
        Shared<Node> const& child = children.at(i);
        if (child->getTag() == NName::NodeWindow && child->getId() != getId() && child->getMainWidget()
            && child->getMainWidget()->window() == top)
            return Shared<NWindow>(child);
    }
    return Shared<NWindow>();
}

Shared<Node> NWindow::previousWindowIn(QList<Shared<Node>> const& windows, Node const* window)
{
    int const index = windows.indexOf(Shared<Node>(const_cast<Node*>(window)));
    if (index >= 0 && index + 1 < windows.size())
        return windows.at(index + 1);
    Shared<Node> const candidate = windows.size() >= 2 ? windows.at(1) : windows.value(0);
    if (candidate.node() != window)
        return candidate;
    for (Shared<Node> const& other : windows) {
        if (other.node() != window)
            return other;
    }
    return Shared<Node>();
}

QString NWindow::normalizeStartMenuShortcut(QString const& key)
{
    QString text = key.toUpper();
    if (text.isEmpty())
        text = sDefaultStartMenuKey;
    QStringList parts = text.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    parts.sort(Qt::CaseSensitive);
    QString normalized;
    for (QString const& part : parts)
        normalized += part + QLatin1Char('-');
    return normalized;
}

void NWindow::setStartMenuShortcut(QString const& key)
{
    m_startMenuShortcut = normalizeStartMenuShortcut(key);
}

void NWindow::setStoredPosition(QPoint const& position)
{
    m_storedPosition = position;
    setFlag(StoredPositionValid, true);
}

// ---- Node operations -----------------------------------------------------------------------

void NWindow::createWidget()
{
    View* view = getView();
    Shared<NUserInterface> const root = view ? view->getMainNode() : Shared<NUserInterface>();
    if (root)
        root->updateWindowListForMonitor();
    QString const force = getStyleProperty(SA_forceDefaultSettings, nullptr);
    setFlag(ForceDefaultSettings, force == QLatin1String("1") || force == QLatin1String("yes")
                                      || force == QLatin1String("true"));
    setFlag(NoBorder, Utilities::isSANoLike(getStyleProperty(SA_border, nullptr)));
    if (!m_private)
        createPrivate();
    m_mainWidget = m_private->createWidget();
    if (!m_mainWidget)
        return;

    auto* mainWindow = qobject_cast<WMainWindow*>(m_mainWidget->window());
    if (!mainWindow)
        return;
    // A container's own windows show the container's menus.
    if (view && !(view->getProgramType() == View::ContainerProgram && isMDIChild()))
        view->addNewMenuOwner(Shared<Node>(this));
    initializeAUIText();
    initializeAUITag();
    if (isAUIImageUsed()) {
        initializeAUIImage();
    } else if (root && root->getMainWidget()) {
        QIcon const icon = root->getMainWidget()->windowIcon();
        if (!icon.isNull())
            mainWindow->setWindowIcon(icon);
    }
    if (testFlag(Traditional) && root) {
        if (root->getAUICurrentWindow() == getId()) {
            resetCurrentWindow();
        } else if (Shared<NWindow> const current = view->getCurrentWindowNode()) {
            if (current->getMainWidget())
                current->resetCurrentWindow();
        }
    }
}

void NWindow::updateAttribute(char const* name, QString const& value)
{
    if (name == NAttr::Text) {
        if (m_mainWidget) {
            QWidget* target = testFlag(Traditional) ? m_mainWidget->window() : m_mainWidget;
            target->setWindowTitle(value);
        }
        View* view = getView();
        if (Shared<NUserInterface> const root = view ? view->getMainNode() : Shared<NUserInterface>()) {
            if (WindowMenuContainer* container = root->getWindowMenuContainer())
                container->updateWindowText(Shared<NWindow>(this), value);
        }
    } else if (name == NAttr::Image) {
        if (View* view = getView())
            view->getPixmap(Shared<Node>(this), value, usesImageCache(), true, false);
    } else if (name == NAttr::Width || name == NAttr::Height) {
        setFlag(SizeChanged, true);
    } else {
        Node::updateAttribute(name, value);
    }
}

void NWindow::afterUpdateDone()
{
    Node::afterUpdateDone();
    if (!testFlag(SizeChanged))
        return;
    setFlag(SizeChanged, false);
    if (m_private)
        m_private->checkResize();
}

void NWindow::updateTitle()
{
    updateAttribute(NAttr::Text, isAUITextUsed() ? getAUIText() : getAUIName());
}

void NWindow::setPixmap(QPixmap const& pixmap, QString const& name, bool background, pixmapType type)
{
    if (background) {
        Node::setPixmap(pixmap, name, true, type);
        return;
    }
    if (!m_mainWidget)
        return;
    QWidget* target = m_mainWidget;
    if (auto* sub = qobject_cast<WMdiSubWindow*>(m_mainWidget->parentWidget()))
        target = sub;
    target->setWindowIcon(QIcon(pixmap));
    View* view = getView();
    if (Shared<NUserInterface> const root = view ? view->getMainNode() : Shared<NUserInterface>()) {
        if (WindowMenuContainer* container = root->getWindowMenuContainer())
            container->updateWindowIcon(Shared<NWindow>(this), pixmap);
    }
}

void NWindow::applyLookAndFeel(int* state)
{
    if (!m_mainWidget)
        return;
    QStyle* style = Utilities::getLFStyle(getStyleProperty(SA_lookAndFeel, state));
    if (QWidget* parent = m_mainWidget->parentWidget())
        style = parent->style();
    if (!style)
        return;
    Utilities::setWidgetStyle(m_mainWidget, style);
    auto* mainWindow = qobject_cast<WMainWindow*>(m_mainWidget);
    if (!testFlag(Traditional) && mainWindow && mainWindow->testFlag(WMainWindow::MenuBarRequested))
        Utilities::setWidgetStyle(mainWindow->menuBar(), style);
    if (m_statusBar)
        m_statusBar->applyLookAndFeel(style);
}

void NWindow::resetCurrentFocus() const
{
    View* view = getView();
    if (!view)
        return;
    Shared<Node> target = view->getCurrentNode();
    if (!target)
        target = view->getMainNode();
    // A docked start-menu tree keeps the focus the user gave it, and so
    // does a field the person pressed into while the request it made
    // waits: the runtime's answer to that press places the focus.
    if (view->getStartMenu() && view->getStartMenu()->hasFocus())
        return;
    if (!target || view->pendingInput().lastRequest())
        return;
    if (target->getTag() == NName::NodeMenuAction) {
        // A ring menu's button takes the focus through its panel.
        Shared<NWindow> const current = view->getCurrentWindowNode();
        if (ActionFrame* ring = current ? current->getMenuActionFrame() : nullptr)
            ring->refresh();
        else if (target->getMainWidget())
            Shared<NMenuAction>(target)->reSetFocus();
        return;
    }
    if (target->getMainWidget())
        target->setFocus();
}

void NWindow::prepareUpdateActivation(bool dialog)
{
    if (!dialog)
        return;
    setFlag(DialogAttached, true);
    if (Shared<NForm> const form{getCurrentForm()})
        form->dialogAttached();
}

void NWindow::loadWindowSettings()
{
    if (testFlag(Traditional) || testFlag(ForceDefaultSettings) || !m_private)
        return;
    SettingsManager* settings = SettingsManager::getInstance();
    if (!settings || settings->isSettingsDisabled())
        return;
    // Borrowed panels lie in the UserInterface's window, out of this layout.
    ActionPanels const* panels = getWindowPrivate()->actionPanels();
    if (auto* mainWindow = qobject_cast<WMainWindow*>(m_mainWidget))
        mainWindow->loadWindowSettings(getWindowPrivate()->getKey(), panels ? panels->docks() : QList<QDockWidget*>());
}

void NWindow::setStretchable(Shared<Node> const& child, StretchPolicy x, StretchPolicy y, bool force)
{
    if (isMDIChild() && getView() && getView()->getMainNode() && getView()->getMainNode()->isTabbed())
        return;
    Node::setStretchable(child, x, y, force);
}

void NWindow::setAccessibleProperties()
{
    if (!m_mainWidget)
        return;
    m_mainWidget->setAccessibleName(getAUIText());
    m_mainWidget->setAccessibleDescription(getAUIText());
}

void NWindow::hideWidget()
{
    if (isMDIChild() && m_mainWidget)
        m_mainWidget->setParent(nullptr);
    Node::hideWidget();
}

void NWindow::destroy()
{
    if (getView() && getView()->getTimerManager())
        getView()->getTimerManager()->killTimer(m_maximizeTimerId, __FILE__, __LINE__);
    disconnect();
    if (View* view = getView(); view && m_mainWidget) {
        Shared<Node> const self(this);
        view->destroyTopMenus(self);
        view->destroyStartMenu(self);
    }
    m_formTopMenu.reset();
    if (m_private) {
        m_private->destroy();
        delete m_private;
        m_private = nullptr;
    }
    AuiWindow::destroy();
}

void NWindow::destroyWidget()
{
    View* view = getView();
    Shared<NUserInterface> const root = view ? view->getMainNode() : Shared<NUserInterface>();
    if (view && root && !view->isClosing() && !root->flags().tearDown)
        root->updateWindowListForMonitor();
    if (isMDIChild() && m_mainWidget) {
        if (WWorkspace* workspace = getWorkspace(m_mainWidget)) {
            QWidget* sub = m_mainWidget->parentWidget();
            workspace->removeSubWindow(sub);
            delete sub;
            m_mainWidget = nullptr;
            return;
        }
    }
    Node::destroyWidget();
}

#include "moc_nwindow.cpp"
