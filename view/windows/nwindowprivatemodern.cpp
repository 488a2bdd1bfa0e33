/*
 * Builds and tears down the main window of a modern window: a top-level window, a sheet, an MDI
 * sub window or a tab page. createWidget derives the kind from the program type and the style,
 * borrows or creates the status bar and panels, and restores the stored state;
 * afterChildrenCreation and setCurrentForm then schedule the showing. destroy undoes this in
 * reverse and stores state and position under the same key. What was borrowed must be decided
 * alike in createWidget and destroy, and the MDIChild flag set during creation steers the later
 * steps.
 */
#include "view/windows/nwindowprivatemodern.h"

#include "controller/session/view.h"
#include "view/actions/actionframe.h"
#include "exe-monitor/config/settingsmanager.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/forms/wscrollview.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindow.h"
#include "view/windows/showscheduler.h"
#include "view/windows/statusbar.h"
#include "view/windows/windowmenu.h"
#include "view/windows/wmainwindow.h"
#include "view/windows/wmdisubwindow.h"
#include "view/windows/wmessagebox.h"
#include "view/windows/wtabbedmdi.h"
#include "view/windows/wworkspace.h"

#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QString const sModal = QStringLiteral("modal");
QString const sNormal = QStringLiteral("normal");
QString const sAuto = QStringLiteral("auto");
QString const sFrame = QStringLiteral("frame");
QString const sTool = QStringLiteral("tool");
QString const sPopup = QStringLiteral("popup");
QString const sMaximized = QStringLiteral("maximized");
QString const sMinimized = QStringLiteral("minimized");
QString const sForceMaximized = QStringLiteral("forceMaximized");
QString const sForceMinimized = QStringLiteral("forceMinimized");
QString const sDefault = QStringLiteral("default");
QString const sMinimal = QStringLiteral("minimal");

// False without a settings manager or with settings disabled; createWidget then uses the defaults.
bool settingsUsable()
{
    SettingsManager* settings = SettingsManager::getInstance();
    return settings && !settings->isSettingsDisabled();
}

// The window that was current before the current one, while it lives.
QWidget* getPrevWidget(View* view)
{
    Shared<NUserInterface> const& root = view->getMainNode();
    if (!root || root->getWindows().size() < 2)
        return nullptr;
    // The list has the current window at 0 and the one before it at 1. The same node in both
    // places, or one being destroyed, counts as no previous window.
    Shared<Node> const& previous = root->getWindows().at(1);
    if (previous == root->getWindows().at(0) || previous->flags().destroying)
        return nullptr;
    return previous->getMainWidget();
}

} // namespace

NWindowPrivateModern::NWindowPrivateModern(Shared<Node> const& node)
    : NWindowPrivate(node)
{
}

// Goes through the node's main widget, so it is null until createWidget has set that widget and
// also when the widget is of another class.
WMainWindow* NWindowPrivateModern::mainWindow() const
{
    return m_window ? qobject_cast<WMainWindow*>(m_window->getMainWidget()) : nullptr;
}

// An unset style means resizable, "auto" follows whether the content can stretch, and other values
// that are not yes-like mean a fixed size.
bool NWindowPrivateModern::isResizable(QString const& sizable, bool stretches)
{
    if (sizable.isNull() || Utilities::isSAYesLike(sizable))
        return true;
    if (sizable == sAuto)
        return stretches;
    return false;
}

// The border style gives the starting flags, then the single options add or remove from them in
// order, so a later option overrides an earlier one. Flags taken out because closing is forbidden
// are returned in heldBack for the caller to add again.
Qt::WindowFlags NWindowPrivateModern::windowFlags(std::function<QString(SA_Name)> const& style, bool resizable,
                                                  bool modal, Qt::WindowFlags* heldBack)
{
    Qt::WindowFlags flags;
    Qt::WindowFlags const titleBar = Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    // The title bar comes with minimize and maximize buttons when the window can be resized, and
    // with the fixed-size hint when it cannot.
    auto titled = [&]() {
        flags |= titleBar;
        flags |= resizable ? Qt::WindowFlags(Qt::WindowMinMaxButtonsHint) : Qt::MSWindowsFixedSizeDialogHint;
    };
    QString const border = style(SA_border);
    if (border == sFrame) {
        flags = Qt::CustomizeWindowHint;
        if (!resizable)
            flags |= Qt::MSWindowsFixedSizeDialogHint;
    } else if (Utilities::isSANoLike(border)) {
        flags = Qt::SplashScreen;
    } else if (border == sTool) {
        flags = Qt::Tool;
        titled();
    } else {
        titled();
    }

    // An option that is neither yes-like nor no-like leaves the flags as the border style set
    // them.
    auto yesNo = [&](SA_Name name, Qt::WindowFlags yes, Qt::WindowFlags no) {
        QString const value = style(name);
        if (Utilities::isSAYesLike(value))
            flags |= yes;
        else if (Utilities::isSANoLike(value))
            flags &= ~no;
    };
    yesNo(SA_windowOptionMinimize, Qt::WindowMinimizeButtonHint, Qt::WindowMinimizeButtonHint);
    yesNo(SA_windowOptionMaximize, Qt::WindowMaximizeButtonHint, Qt::WindowMaximizeButtonHint);
    QString const systemMenu = style(SA_windowSystemMenu);
    if (Utilities::isSAYesLike(systemMenu)) {
        flags |= Qt::WindowSystemMenuHint;
    } else if (Utilities::isSANoLike(systemMenu)) {
        // Comes after the minimize and maximize options and so wins over them: with
        // SA_windowOptionMaximize on and SA_windowSystemMenu off there is no maximize button.
        flags &= ~(Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint | Qt::WindowSystemMenuHint);
        flags |= Qt::CustomizeWindowHint;
    }
    if (style(SA_windowType) == sPopup)
        flags |= Qt::Popup;
    QString const close = style(SA_windowOptionClose);
    Qt::WindowFlags held;
    if (Utilities::isSAYesLike(close)) {
        flags |= Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
    } else if (Utilities::isSANoLike(close)) {
        // For a resizable window with a plain border and no other options, title, minimize and
        // maximize move to held, and the system menu and customize hints remain in flags.
        held = flags & (Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
        flags &= ~held;
        flags &= ~Qt::WindowCloseButtonHint;
        flags |= Qt::CustomizeWindowHint;
    }
    if (modal)
        flags &= ~Qt::WindowMinimizeButtonHint;
    if (heldBack)
        *heldBack = held;
    return flags;
}

// The order matters: program type and style decide the parent and the MDIChild flag, the main
// window is created and registered with the node, then panels, tool bars and status bar are
// attached, and state and position come last. Returns null when the view has no root.
QWidget* NWindowPrivateModern::createWidget()
{
    NWindow* const window = m_window.data();
    View* const view = window ? window->getView() : nullptr;
    Shared<NUserInterface> const root = view ? view->getMainNode() : Shared<NUserInterface>();
    if (!root)
        return nullptr;
    int const type = view->getProgramType();
    auto style = [window](SA_Name name) { return window->getStyleProperty(name, nullptr); };

    View* const container = view->getMDIContainer();
    Shared<NUserInterface> const containerRoot = container ? container->getMainNode() : Shared<NUserInterface>();
    // Tabbed applies to a child program whose container shows tabs and to the container itself.
    bool const tabbed = (type == View::ChildProgram && containerRoot && containerRoot->isTabbed())
        || (type == View::ContainerProgram && root->isTabbed());
    if (tabbed)
        m_flags |= InTabbedMdi;

    // All stored values of this window start with this key, which ends in a slash; saveSettings
    // adds the same "state", "posX" and "posY" that are read below.
    m_key = view->getApplicationSettingsKey() + QStringLiteral("Windows/")
        + Utilities::settingsKeyElement(window->getAUIName()) + QLatin1Char('/');
    bool const useDefaults = window->testFlag(NWindow::ForceDefaultSettings) || !settingsUsable();

    QString const windowType = style(SA_windowType);
    if (windowType == sModal)
        m_flags |= Modal;
    bool const resizable = isResizable(style(SA_sizable), window->canStretchX() || window->canStretchY());
    Qt::WindowFlags heldBack;
    Qt::WindowFlags flags = windowFlags(style, resizable, isModal(), &heldBack);

    bool const plainWindow = windowType.isEmpty() || windowType == sNormal;
    bool const hasForm = window->getFormCount() > 0;
    QWidget* parent = nullptr;
    bool containerWindow = false;
    if (type == View::ContainerProgram && plainWindow) {
        // A container's own window: its status bar is the container's.
        containerWindow = true;
        window->setFlag(NWindow::MDIChild, true);
        // The workspace is the parent only for a window that has a form and is not tabbed;
        // otherwise the root's widget holds it.
        if (tabbed || !hasForm || !root->getWorkspace())
            parent = root->getMainWidget();
        else
            parent = root->getWorkspace();
        window->setStatusBar(root->getStatusBar());
    } else if (type == View::ChildProgram && plainWindow && containerRoot) {
        // The child program's window lives in the container's tab widget or central area. If the
        // container has neither, it is created without a parent.
        window->setFlag(NWindow::MDIChild, true);
        if (tabbed)
            parent = containerRoot->getTabWidget();
        else if (auto* containerWindowWidget = containerRoot->getMainWindow())
            parent = containerWindowWidget->centralWidget();
    } else {
        window->setFlag(NWindow::MDIChild, false);
        QWidget* previous = getPrevWidget(view);
        // A sheet is attached to the previous window and is therefore its child widget; destroy
        // detaches it when that window goes first.
        if (previous && Utilities::isSAYesLike(style(SA_windowSheet))) {
            parent = previous;
            flags |= Qt::Sheet;
        }
        flags |= Qt::Window;
    }

    WMainWindow* const widget = WMainWindow::createWMainWindow(parent, window->getExplicitName(), view, flags);
    // Must come before the steps below and before any use of mainWindow(), which reads the widget
    // back from the node.
    window->setMainWidget(widget);
    // A container's window becomes a tab page once it shows a form.
    if (tabbed && !isModal() && (!containerWindow || hasForm))
        root->addTabbedWindow(m_window);

    m_borrowsPanels = containerWindow;
    widget->setSettingsPrefix(m_key);
    // A container's own window has no panels or tool bars of its own.
    if (!containerWindow) {
        m_panels.create(view, widget, *window, m_key, useDefaults, window->getSpacingStyle());
        view->createToolBars(Shared<Node>(window));
    }

    if (!containerWindow) {
        // A tab page shares the root's status bar, while other windows, modal ones included, get
        // their own. destroy repeats this distinction to know which bar it may delete.
        if (tabbed && !isModal()) {
            window->setStatusBar(root->getStatusBar());
        } else {
            auto* statusBar = new StatusBar(resizable, view, Shared<Node>(window), widget);
            window->setStatusBar(statusBar);
            if (Utilities::isSANoLike(style(SA_defaultStatusBar)) && statusBar->statusBar())
                statusBar->statusBar()->hide();
        }
    }
    // Every window has its start-menu key, a container's own ones too.
    Shared<NWindow> const current = view->getCurrentWindowNode();
    window->setStartMenuShortcut(current ? current->getStyleProperty(SA_startMenuShortcut, nullptr) : QString());

    // State and position.
    QString const position = style(SA_position);
    // An explicit position other than default or centre asks for the previous window's screen.
    bool placeOnPreviousScreen = !position.isEmpty() && position != sDefault && position != NWindow::CenterPosition;
    bool maximized = false;
    bool minimized = false;
    QString const windowState = style(SA_windowState);
    // The forced states skip the stored settings altogether, the position included.
    if (windowState == sForceMaximized) {
        maximized = true;
    } else if (windowState == sForceMinimized) {
        minimized = true;
    } else {
        bool stateFound = false;
        bool xFound = false;
        bool yFound = false;
        SettingsManager* settings = SettingsManager::getInstance();
        QString storedState;
        int x = 0;
        int y = 0;
        if (settings && !useDefaults) {
            storedState = settings->getValue(m_key + QStringLiteral("state"), sNormal, &stateFound).toString();
            x = settings->getValue(m_key + QStringLiteral("posX"), 0, &xFound).toInt();
            y = settings->getValue(m_key + QStringLiteral("posY"), 0, &yFound).toInt();
        }
        // The stored placement counts only if state, x and y were all found; a partial set is
        // treated like none.
        if (!useDefaults && stateFound && xFound && yFound) {
            window->setStoredPosition(QPoint(x, y));
            maximized = storedState == sMaximized;
            // SA_ignoreMinimizeSetting keeps a window that was closed minimized from opening that
            // way again.
            minimized = storedState == sMinimized && !Utilities::isSAYesLike(style(SA_ignoreMinimizeSetting));
        } else {
            // Without a stored placement the style's state applies, and the window goes to the
            // previous window's screen unless it is centred. An unset position therefore moves it
            // here, but not when a stored placement was found.
            maximized = windowState == sMaximized;
            minimized = !maximized && windowState == sMinimized;
            placeOnPreviousScreen = position != NWindow::CenterPosition;
        }
    }

    // A modal window of a child program stands over the whole container,
    // which waits for it.
    if (type == View::ChildProgram && isModal() && containerRoot) {
        // The window becomes top-level but keeps its flags, since disabling the container would
        // disable its child widgets as well.
        widget->setParent(nullptr, widget->windowFlags());
        if (WindowMenuContainer* menus = containerRoot->getWindowMenuContainer()) {
            // This list keeps the container disabled as long as a modal window is open; destroy
            // takes the entry out and enables the container once the list is empty.
            menus->modalWindows().append(widget);
            if (WMainWindow* containerWindow = menus->getMainWindow())
                containerWindow->setEnabled(false);
        }
        // Minimized, it would leave the user in front of a disabled container with no window to
        // answer.
        minimized = false;
    }

    // A top-level window carries its state itself. An MDI child passes it on to the sub window
    // that wraps it, together with the flags that were held back.
    if (!window->isMDIChild()) {
        if (maximized)
            widget->setMaximized(true);
        else if (minimized)
            widget->setMinimized(true);
    } else if (WWorkspace* area = window->getWorkspace(widget)) {
        WMdiSubWindow::createMdiSubWindow(m_window, widget, area, widget->objectName(), flags | heldBack, maximized,
                                          minimized);
        // The position is given in characters and turned into pixels with the widget's font. It is
        // skipped when the window is about to be maximized or minimized.
        if (!widget->isMaximizedPending() && !widget->isMinimizedPending()) {
            QFontMetrics const metrics(widget->font());
            widget->move(window->getDefaultPixelWidth(metrics, window->getAUIPosX()),
                         window->getPixelHeight(metrics, window->getAUIPosY()) + 1);
        }
    }

    if (placeOnPreviousScreen) {
        QWidget* previous = getPrevWidget(view);
        QScreen* previousScreen = previous ? previous->screen() : nullptr;
        QScreen* ownScreen = widget->screen();
        if (previousScreen && ownScreen && previousScreen != ownScreen) {
            // Moves the window by the distance between the two screens, keeping its place within
            // the screen: from a screen at 0,0 to one at 1920,0 the position 100,50 becomes
            // 2020,50.
            QPoint const shift = previousScreen->availableGeometry().topLeft() - ownScreen->availableGeometry().topLeft();
            window->setStoredPosition(widget->pos() + shift);
        }
    }

    widget->setWindowTitle(window->getAUIName());
    // A top-level window gets the held-back flags here, after its title is set; for an MDI child
    // they went to the sub window.
    if (!window->isMDIChild() && heldBack)
        widget->setWindowFlags(flags | heldBack);
    // The node sees the widget's events before the widget does; destroy removes the filter again.
    widget->installEventFilter(window);
    return widget;
}

void NWindowPrivateModern::afterChildrenCreation()
{
    NWindow* const window = m_window.data();
    if (!window)
        return;
    // Loaded only now that the children exist.
    if (!window->testFlag(NWindow::ForceDefaultSettings))
        window->loadWindowSettings();
    // An MDI child without a form is not shown yet; setCurrentForm schedules it when its first
    // form arrives.
    if (window->isHidden() || (window->isMDIChild() && window->getFormCount() == 0))
        return;
    window->getView()->getShowScheduler().addWindowToBeShown(m_window);
}

// Puts the form into the central widget with a fresh layout, repairs the focus if the exchange
// disturbed it, and on the first form gives an MDI child its place as a tab or sub window.
void NWindowPrivateModern::setCurrentForm(QWidget* formWidget)
{
    WMainWindow* const widget = mainWindow();
    if (!widget || !formWidget)
        return;
    NWindow* const window = m_window.data();
    View* const view = window->getView();
    if (auto* scrollView = qobject_cast<WScrollView*>(formWidget))
        widget->setScrollView(scrollView, scrollView->adaptMinSize());

    // Remembered because reparenting the form below can take the focus from a widget inside it.
    QWidget* const focusBefore = QApplication::focusWidget();
    QWidget* const central = widget->centralWidget();
    // A widget accepts no second layout, so the old one has to go first. Deleting the items frees
    // the layout's entries, not the widgets they stand for.
    if (QLayout* old = central->layout()) {
        while (QLayoutItem* item = old->takeAt(0))
            delete item;
        delete old;
    }
    widget->setCentralWidget(central);
    formWidget->setParent(central);
    // A box layout: the scroll view's first minimum size hint asks the
    // window's own hint from within this layout's computation, and a grid
    // layout would keep the inner, unbounded answer (the whole form) as the
    // window's minimum, so that a large form opened the window at its full
    // size and painted all of it.
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(formWidget);
    // Half the layout spacing on each side an action panel docks on; the
    // style's margin on the others.
    auto occupied = [window](Qt::DockWidgetArea area) {
        // Either frame may be null. A panel counts only for the area it is docked on.
        for (ActionFrame const* frame : {window->getDialogActionFrame(), window->getMenuActionFrame()}) {
            if (frame && frame->getDockWidgetArea() == area)
                return true;
        }
        return false;
    };
    int const h = central->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, central) / 2;
    int const v = central->style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, central) / 2;
    Utilities::adjustLayoutMargin(layout, window->getSpacingStyle() == sMinimal ? sMinimal : QStringLiteral("system"),
                                  occupied(Qt::LeftDockWidgetArea) ? h : -1, occupied(Qt::TopDockWidgetArea) ? v : -1,
                                  occupied(Qt::RightDockWidgetArea) ? h : -1,
                                  occupied(Qt::BottomDockWidgetArea) ? v : -1);
    formWidget->show();

    // If no widget had the focus or it has moved, the view's current node gets it, or the root
    // when there is none. An undisturbed focus is left alone.
    if (!focusBefore || QApplication::focusWidget() != focusBefore) {
        Shared<Node> target = view->getCurrentNode();
        if (!target)
            target = view->getMainNode();
        if (target && target->getMainWidget()) {
            target->setFocus();
            target->updateCursor();
        }
    }

    if (window->isMDIChild() && !window->isHidden()) {
        // This catches the MDI child that afterChildrenCreation passed over because it had no
        // form.
        if (!widget->isVisible())
            view->getShowScheduler().addWindowToBeShown(m_window);
        Shared<NUserInterface> const& root = view->getMainNode();
        WindowMenuContainer* menus = root ? root->getWindowMenuContainer() : nullptr;
        if (menus && menus->windowMenu())
            menus->windowMenu()->addWindow(widget);
        // Placement happens once; later forms go into the place the window already has.
        if (!(m_flags & Placed)) {
            m_flags |= Placed;
            WTabbedMdi* tabs = root ? root->getTabWidget() : nullptr;
            // createWidget may have added the tab already, so the list is checked to avoid a
            // second page.
            if (isInTabbedMdi() && tabs && !tabs->getWindowList().contains(widget))
                root->addTabbedWindow(m_window);
            WWorkspace* area = root ? root->getWorkspace() : nullptr;
            // A window that already sits in a sub window from createWidget is not wrapped again.
            if (!isInTabbedMdi() && area && !qobject_cast<WMdiSubWindow*>(widget->parentWidget())) {
                auto* sub = new WMdiSubWindow(m_window, nullptr, Qt::WindowFlags());
                sub->setObjectName(widget->objectName() + QStringLiteral("_MDISubWindow"));
                sub->setWidget(widget);
                sub->layout()->setSizeConstraint(QLayout::SetMinimumSize);
                sub->setPalette(QApplication::palette());
                if (!area->subWindowList().contains(sub))
                    area->addSubWindow(sub, Qt::WindowFlags());
            }
        }
    }
}

void NWindowPrivateModern::eventuallyAddGridSpacers(bool& spacerX, bool& spacerY)
{
    // The counterpart of the traditional strategy, which refuses both: here spacers are wanted in
    // both directions.
    spacerX = true;
    spacerY = true;
}

void NWindowPrivateModern::updateFont(QWidget* widget)
{
    if (!m_window)
        return;
    m_window->Node::updateFont(widget, -1);
    WMainWindow* const main = mainWindow();
    // Qt's menuBar() creates a bar when there is none, so it is called only if a menu bar was
    // requested.
    if (!main || !widget || !main->testFlag(WMainWindow::MenuBarRequested))
        return;
    for (QObject* child : main->menuBar()->children()) {
        // The children of the bar are set one by one so that widgets placed in it follow the new
        // font too.
        if (auto* w = qobject_cast<QWidget*>(child))
            w->setFont(widget->font());
    }
}

void NWindowPrivateModern::applyBackground(QPixmap const& pixmap, bool flag)
{
    NWindowPrivate::applyBackground(pixmap, flag);
    WMainWindow* const main = mainWindow();
    // The same condition as in updateFont: asking for the bar without it would create an empty
    // one.
    if (main && main->testFlag(WMainWindow::MenuBarRequested))
        Utilities::setWidgetBackgroundImage(main->menuBar(), pixmap, nullptr);
}

void NWindowPrivateModern::setMessage(Shared<NMessage> const& message)
{
    if (m_window && m_window->getStatusBar())
        m_window->getStatusBar()->displayMessage(message);
}

void NWindowPrivateModern::setError(Shared<NMessage> const& message)
{
    if (m_window && m_window->getStatusBar())
        m_window->getStatusBar()->displayError(message);
}

void NWindowPrivateModern::setComment(Shared<Node> const& /*node*/, QString const& text)
{
    // Comments go to the view's status bar, whereas messages and errors go to the window's own.
    View* const view = m_window ? m_window->getView() : nullptr;
    if (StatusBar* statusBar = view ? view->getStatusBar() : nullptr)
        statusBar->displayComment(text);
}

void NWindowPrivateModern::saveSettings(WMainWindow* main)
{
    NWindow* const window = m_window.data();
    SettingsManager* settings = SettingsManager::getInstance();
    // Nothing is stored for a window that ignores settings, nor for one whose show state was not
    // yet applied, since its state and position would overwrite good values with meaningless ones.
    if (!settings || settings->isSettingsDisabled() || window->testFlag(NWindow::ForceDefaultSettings)
        || !window->flags().showStateApplied)
        return;
    // State and position of an MDI child are those of the widget around it; the main window's own
    // position would be relative to that wrapper.
    QWidget* target = window->isMDIChild() ? main->parentWidget() : main;
    QString state = sNormal;
    if (target && target->isMaximized())
        state = sMaximized;
    else if (target && target->isMinimized())
        state = sMinimized;
    settings->setValue(m_key + QStringLiteral("state"), state);
    if (target) {
        settings->setValue(m_key + QStringLiteral("posX"), target->x());
        settings->setValue(m_key + QStringLiteral("posY"), target->y());
    }
    Shared<NUserInterface> const& root = window->getView()->getMainNode();
    // While the root is being torn down the window's own settings are not written, but the panel
    // positions still are.
    if (!root || !root->flags().tearDown)
        main->saveWindowSettings(m_key);
    m_panels.savePositions();
}

// Takes the window off the root's lists, stores the settings while widget and panels still exist,
// then releases what createWidget attached.
void NWindowPrivateModern::destroy()
{
    NWindow* const window = m_window.data();
    if (!window)
        return;
    View* const view = window->getView();
    Shared<NUserInterface> const root = view ? view->getMainNode() : Shared<NUserInterface>();
    if (view && root && !view->isClosing() && !root->flags().tearDown)
        root->removeWindow(m_window);
    if (isInTabbedMdi() && root)
        root->removeTabbedWindow(m_window);
    WMainWindow* const main = mainWindow();
    if (main) {
        // Has to run before the panels are destroyed, because it saves their positions.
        saveSettings(main);
        view->destroyToolBars(Shared<Node>(window));
        // A container's MDI window and a non-modal tab page use the root's status bar, which must
        // outlive them; any other bar belongs to this window.
        bool const borrowed = (view && view->getProgramType() == View::ContainerProgram && window->isMDIChild())
            || (isInTabbedMdi() && !isModal());
        if (!borrowed) {
            if (StatusBar* statusBar = window->getStatusBar()) {
                // The bar is deleted here only if its own destroy() reports false.
                if (!statusBar->destroy())
                    delete statusBar;
            }
        }
        m_panels.destroy();
        if (WindowMenuContainer* menus = root ? root->getWindowMenuContainer() : nullptr) {
            if (window->isMDIChild() && menus->windowMenu())
                menus->windowMenu()->removeWindow(main);
        }
        if (view && view->getProgramType() == View::ChildProgram && isModal()) {
            View* container = view->getMDIContainer();
            Shared<NUserInterface> const containerRoot = container ? container->getMainNode() : Shared<NUserInterface>();
            if (WindowMenuContainer* menus = containerRoot ? containerRoot->getWindowMenuContainer() : nullptr) {
                menus->modalWindows().removeAll(main);
                // With two modal windows open, closing the first leaves one entry and the
                // container stays disabled; closing the second enables it.
                if (menus->modalWindows().isEmpty() && menus->getMainWindow())
                    menus->getMainWindow()->setEnabled(true);
            }
        }
        // The bar may have been deleted above, so the node must not keep the pointer.
        window->setStatusBar(nullptr);
        main->removeEventFilter(window);
        // A sheet built over this window stays, on its own.
        if (root) {
            if (WMainWindow* sheet = root->findWindowChildFor(m_window)) {
                // A child widget would be deleted with its parent. Detaching it also hides it,
                // hence the show() that follows.
                sheet->setParent(nullptr);
                sheet->show();
            }
        }
    }
    // Also reached when there was no main window, where the block above did not clear the status
    // bar.
    if (view && view->getProgramType() != View::ContainerProgram && view->getProgramType() != View::ChildProgram)
        window->setStatusBar(nullptr);
}
