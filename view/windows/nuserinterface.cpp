/*
 * Runs the root node of a program: it builds the program's main window, reacts to its attributes
 * and takes everything down again. init() registers with the View and, for a child program, finds
 * the container; createWidget() then makes a window of its own or a character-cell screen, or
 * borrows the container's widgets; afterChildrenCreation() restores settings and acts on the
 * current window. Later changes arrive through updateAttribute(), with the current window finished
 * in afterUpdateDone(). destroy() saves positions before it releases widgets, and must leave
 * borrowed ones alone.
 */
#include "view/windows/nuserinterface.h"

#include "view/actions/actionmanager.h"
#include "view/actions/localactionmanager.h"
#include "view/actions/nidleaction.h"
#include "view/actions/nlocalaction.h"
#include "view/actions/nstartmenu.h"

#include "controller/session/auiconnection.h"
#include "controller/session/controllerui.h"
#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "exe-monitor/config/settingsmanager.h"
#include "exe-monitor/foundation/diagnostics.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/actions/nstartmenu.h"
#include "view/forms/wscrollview.h"
#include "view/widget/wcolor.h"
#include "view/widget/wgrid2.h"
#include "view/windows/compatwgrid.h"
#include "view/windows/mdimanager.h"
#include "view/windows/nwindow.h"
#include "view/windows/statusbar.h"
#include "view/windows/wmainwindow.h"
#include "view/windows/wmdisubwindow.h"
#include "view/windows/wmessagebox.h"
#include "view/windows/wtabbedmdi.h"
#include "view/windows/wworkspace.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

bool yesLike(QString const& value)
{
    return Utilities::isSAYesLike(value);
}

bool noLike(QString const& value)
{
    return Utilities::isSANoLike(value);
}

WMainWindow* mainWindowUnder(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* main = qobject_cast<WMainWindow*>(w))
            return main;
    }
    return nullptr;
}

// Width or height of a container's main window: pixels when the value has
// "px", else characters (lines) of the window's font.
int pixelSize(NUserInterface const* root, QString const& value, QFontMetrics const& metrics, bool width)
{
    // "300px" gives 300 pixels; "40" gives 40 characters or lines, converted by the root with the
    // font's metrics. Text before "px" that is no number counts as 0.
    int const px = value.indexOf(QLatin1String("px"), 0, Qt::CaseInsensitive);
    if (px >= 0)
        return value.left(px).trimmed().toInt();
    int const count = value.trimmed().toInt();
    return width ? root->getPixelWidth(metrics, count) : root->getPixelHeight(metrics, count);
}

}

NUserInterface::NUserInterface(View* view, Shared<Node> const& parent, int id)
    : QObject(nullptr)
    , AuiUserInterface(view, parent, id)
    , m_creationTime(QTime::currentTime())
{
}

NUserInterface::~NUserInterface() = default;

// Null when there is no main widget or it is of another class. For a modern child program this is
// the container's window, since createWidget() borrows it, so code that changes or saves the
// window must look at the program type first.
WMainWindow* NUserInterface::getMainWindow() const
{
    return qobject_cast<WMainWindow*>(getMainWidget());
}

bool NUserInterface::settingsAllowed() const
{
    return !(m_flags & ForceDefaultSettings) && !SettingsManager::getInstance()->isSettingsDisabled();
}

// ---- Initialisation ---------------------------------------------------------------

void NUserInterface::init()
{
    View* view = getView();
    if (!view)
        return;
    // Set before the program type is looked at, because the refusal of a traditional container
    // below asks isTraditional().
    if (getAUIUiMode() == NEnum::Traditional)
        m_flags |= Traditional;
    view->setMainNode(Shared<NUserInterface>(this));
    int const type = view->getProgramType();
    if (type == View::ContainerProgram && isTraditional()) {
        // Freeing the name also ends children that have already joined; nothing happens when the
        // name was not registered.
        if (isAUINameUsed())
            MDIManager::getInstance()->unsubscribeContainer(getAUIName());
        view->getControllerUI()->destroy(ControllerUI::LayoutError,
                                         QStringLiteral("MDI not available in traditional mode"));
        return;
    }
    if (type == View::ChildProgram) {
        m_containerView = MDIManager::getInstance()->subscribeChild(getAUIContainer(), view);
        // subscribeChild() has already shown the error and ended the program, so the rest of the
        // set-up is left out and m_containerUI stays empty.
        if (!m_containerView)
            return;
        m_containerUI = m_containerView->getMainNode();
    }
    if (isAUIProcIdUsed())
        view->setProcId(getAUIProcId());
    // An absent image is stored as empty and an absent status as interactive, so that later reads
    // find a value; the status is read a few lines below.
    if (!isAUIImageUsed())
        setAttributeIntern(NAttr::Image, QString());
    if (!isAUIRuntimeStatusUsed())
        setAttributeIntern(NAttr::RuntimeStatus, NEnum::Interactive);
    m_interruptAction = view->getLocalActionManager()->createInterruptLocalAction(Shared<Node>(this));
    // The interrupt action is active while the runtime works and takes no input, that is, in a
    // status other than interactive.
    setEnableInterrupt(getAUIRuntimeStatus() != NEnum::Interactive);
    if (isAUIDecimalSeparatorUsed())
        updateAttribute(NAttr::DecimalSeparator, getAUIDecimalSeparator());
}

// ---- Attribute updates -------------------------------------------------------------

void NUserInterface::updateAttribute(char const* name, QString const& value)
{
    View* view = getView();
    // The names are compared as addresses, not as text: callers have to pass the NAttr constants,
    // since an equal string stored elsewhere would fall through to the base class.
    if (name == NAttr::Text) {
        if (view && view->getProgramType() != View::ChildProgram && getMainWidget())
            getMainWidget()->setWindowTitle(value);
        if (view && view->getConnection())
            Diagnostics::changeConnectionText(view->getConnection()->getConnectionId().toInt(), value);
    } else if (name == NAttr::RuntimeStatus) {
        // Stored before it is applied, because applyRuntimeStatus() reads the status back through
        // isBusy().
        setAttributeIntern(name, value);
        applyRuntimeStatus();
        restartCurrentIdleActions();
        setEnableInterrupt(value != NEnum::Interactive);
    } else if (name == NAttr::Focus) {
        m_flags |= FocusChanged;
    } else if (name == NAttr::Image) {
        applyImage(value);
    } else if (name == NAttr::CurrentWindow) {
        applyCurrentWindow(value);
    } else if (name == NAttr::Name) {
        applyName(value);
    } else if (name == NAttr::DecimalSeparator) {
        if (view)
            view->getControllerUI()->setReplacementForKeypadDecimal(value);
    } else {
        AuiUserInterface::updateAttribute(name, value);
    }
}

bool NUserInterface::isBusy() const
{
    // A connection that cannot send counts as busy even with an interactive status. Without a View
    // or a connection the status alone decides.
    View* view = getView();
    bool const waiting = view && view->getConnection() && !view->getConnection()->canSend();
    return waiting || getAUIRuntimeStatus() != NEnum::Interactive;
}

// The wait cursor is pushed once per program and only its own is popped, so
// programs that change their status in any order leave the cursor balanced.
void NUserInterface::pushWaitCursor()
{
    if (m_waitCursorPushed)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_waitCursorPushed = true;
}

void NUserInterface::popWaitCursor()
{
    if (!m_waitCursorPushed)
        return;
    QApplication::restoreOverrideCursor();
    m_waitCursorPushed = false;
}

void NUserInterface::applyRuntimeStatus()
{
    // The cursor belongs to the whole application, so it is changed according to the program whose
    // window lies under the pointer. A program that becomes busy while the pointer is elsewhere
    // gets its cursor later, from the Enter event in eventFilter().
    View* view = getView();
    WMainWindow* under = mainWindowUnder(QApplication::widgetAt(QCursor::pos()));
    View* underView = under ? under->getView() : nullptr;
    if (isBusy()) {
        // Over its own window a program pushes when no override cursor is set. A child whose
        // container is under the pointer pushes even on top of another cursor, as
        // m_waitCursorPushed still limits it to one entry.
        bool const overOwn = underView == view && view;
        bool const overContainer = view && view->getProgramType() == View::ChildProgram && underView
            && underView == view->getMDIContainer();
        if ((overOwn && !QApplication::overrideCursor()) || overContainer)
            pushWaitCursor();
    } else {
        // The pointer rests on another program that is still working, so the wait cursor stays; a
        // Leave event or destroy() takes this program's entry off later.
        bool const overBusyOther = underView && underView != view && underView->getMainNode()
            && underView->getMainNode()->isBusy();
        if (!overBusyOther)
            popWaitCursor();
    }
}

void NUserInterface::applyImage(QString const& value)
{
    if (value.isEmpty()) {
        QPixmap const icon = QApplication::windowIcon().pixmap(64, 64, QIcon::Normal, QIcon::Off);
        setPixmap(icon, QStringLiteral("id"), false, FinalPixmap);
    } else if (View* view = getView()) {
        view->getPixmap(Shared<Node>(this), value, usesImageCache(), true, false);
    }
}

void NUserInterface::applyCurrentWindow(QString const& value)
{
    // Raised before the value is checked, so an unknown or zero id still makes afterUpdateDone()
    // ask the scheduler for the View's current window.
    m_flags |= CurrentWindowChanged;
    bool ok = false;
    int const id = value.toInt(&ok);
    if (!ok || id == 0 || !getView())
        return;
    Shared<Node> const window = getView()->getNode(id);
    if (!window || window->getTag() != NName::NodeWindow)
        return;
    // m_windows has the latest current window first: with A, B, C and C made current it becomes C,
    // A, B. A window not yet listed is put in front, and one already at 0 stays.
    int const index = m_windows.indexOf(window);
    if (index > 0)
        m_windows.move(index, 0);
    else if (index < 0)
        m_windows.prepend(window);
    if (isTraditional() && window->getMainWidget())
        Shared<NWindow>(window)->updateTitle();
    if (!isTraditional() && isTabbed() && m_tabWidget && window->getMainWidget())
        m_tabWidget->showWindow(window->getMainWidget());
}

void NUserInterface::applyName(QString const& value)
{
    View* view = getView();
    if (!view)
        return;
    if (view->getProgramType() == View::ContainerProgram) {
        QString const current = view->getApplicationName();
        MDIManager* manager = MDIManager::getInstance();
        // The same name again, or a change while the old name is not registered, passes. A real
        // change on a registered container gives up the old name, which ends its children, and
        // then reports the refusal.
        if (current != value && manager->namesOf(view).contains(current)) {
            manager->unsubscribeContainer(current);
            view->getControllerUI()->destroy(ControllerUI::ContainerRenamed,
                                             QStringLiteral("Renaming a container is not supported."));
        }
    }
    view->setApplicationName(value);
}

void NUserInterface::afterUpdateDone()
{
    if (!(m_flags & CurrentWindowChanged))
        return;
    // Cleared first, so a later batch without a new current window does nothing here and no window
    // is raised again.
    m_flags &= ~CurrentWindowChanged;
    if (!getView())
        return;
    ShowScheduler& scheduler = getView()->getShowScheduler();
    if (isTraditional()) {
        Shared<Node> const current = getCurrentWindow();
        if (current && current->getMainWidget()) {
            Shared<NWindow> const window(current);
            // The screen is titled after its current window.
            window->initializeAUIText();
            // A window on the screen's grid is put in front at once; one of
            // its own waits for the show scheduler like any modern window.
            if (window->testFlag(NWindow::Traditional)) {
                window->resetCurrentWindow();
                scheduler.scheduleResetCurrentWindow(Shared<NWindow>());
                return;
            }
        }
    }
    scheduler.scheduleResetCurrentWindow(getView()->getCurrentWindowNode());
}

// ---- Styles ------------------------------------------------------------------------

QString NUserInterface::getStyleProperty(SA_Name n, int* state) const
{
    View* view = getView();
    if (!view)
        return QString();
    StyleManager& styles = view->getStyleManager();
    if (styles.attributeCount(n) < 1)
        return QString();
    if (state)
        *state = 0;
    int matched;
    // The root is styled as a Window named "main" in state 0, whatever state the caller passed in.
    // An empty result falls back to the star style, so an explicitly empty value cannot hide that
    // one.
    QString const value = styles.getStyleProperty(n, "Window", "main", 0, &matched);
    if (!value.isEmpty())
        return value;
    return styles.getStarStyleProperty(n, 0, &matched);
}

QString NUserInterface::getExplicitName()
{
    return QStringLiteral("USERINTERFACE_") + getAUIText();
}

QString NUserInterface::getSpacingStyle() const
{
    return getStyleProperty(SA_layoutSpacing, nullptr);
}

// ---- Building the program ---------------------------------------------------------

Qt::WindowFlags NUserInterface::mainWindowFlags() const
{
    QString const border = getStyleProperty(SA_border, nullptr);
    // A fixed size adds 0x100 to the base flags, except when the border is switched off, where the
    // sizable style has no effect.
    bool const fixed = noLike(getStyleProperty(SA_sizable, nullptr));
    unsigned flags;
    if (border == QLatin1String("frame"))
        flags = fixed ? 0x0a00c101 : 0x0a00c001;
    else if (noLike(border))
        flags = 0x0a00c001;
    else if (border == QLatin1String("tool"))
        flags = fixed ? 0x0a00f10b : 0x0a00f00b;
    else
        flags = fixed ? 0x0a00f101 : 0x0a00f001;
    struct Option {
        SA_Name style;
        unsigned hint;
    };
    // A style that says neither yes nor no leaves the bit of the base value as it is. From
    // 0x0a00c001, a minimize option of no takes off 0x4000 and gives 0x0a008001.
    for (Option const& option : {Option{SA_windowOptionMinimize, 0x4000u}, Option{SA_windowOptionMaximize, 0x8000u},
                                 Option{SA_windowSystemMenu, 0x2000u}}) {
        QString const value = getStyleProperty(option.style, nullptr);
        if (yesLike(value))
            flags |= option.hint;
        else if (noLike(value))
            flags &= ~option.hint;
    }
    // Comes after the options, so that such a program loses the maximize bit even when its style
    // asks for it.
    if (getView() && getView()->getProgramType() == View::OtherProgram)
        flags &= ~0x8000u;
    return Qt::WindowFlags(int(flags));
}

void NUserInterface::createWidget()
{
    View* view = getView();
    if (!view)
        return;
    int const type = view->getProgramType();
    QString const name = getAUIName();
    QString const text = getAUIText();
    // Name "orders" with text "Order entry" shows as "orders-Order entry"; when both are equal the
    // name stands once.
    QString const title = text == name ? name : QStringLiteral("%1-%2").arg(name, text);
    if (AUIConnection* connection = view->getConnection()) {
        Diagnostics::stopRelistenTimer();
        Diagnostics::addConnection(connection->getConnectionId().toInt(), title,
                                   connection->getType() == 1 ? QStringLiteral("HTTP") : QStringLiteral("Direct"));
        m_connectionRowAdded = true;
    }
    // Must be known before the window is placed, since settingsAllowed() reads this flag.
    if (yesLike(getStyleProperty(SA_forceDefaultSettings, nullptr)))
        m_flags |= ForceDefaultSettings;
    // A traditional program outside a container needs nothing of the modern set-up. A traditional
    // child goes on, because its screen is put into the container's tab widget or workspace, which
    // are fetched below.
    if (isTraditional() && type != View::ChildProgram) {
        createCompatModeWidget();
        initializeAUICurrentWindow();
        return;
    }
    m_flags &= ~Tabbed;
    if (type == View::ContainerProgram && yesLike(getStyleProperty(SA_tabbedContainer, nullptr)))
        m_flags |= Tabbed;
    if (type == View::ChildProgram) {
        // The child borrows these pointers and does not own what they point to; destroy() clears
        // them without deleting. For a traditional child createCompatModeWidget() then replaces
        // m_mainWidget by its own screen. Without the container's root the child gets no widgets.
        if (m_containerUI) {
            m_mainWidget = m_containerUI->getMainWidget();
            m_workspace = m_containerUI->m_workspace;
            m_tabWidget = m_containerUI->m_tabWidget;
            m_statusBar = m_containerUI->m_statusBar;
            if (m_tabWidget)
                m_flags |= Tabbed;
            if (isTraditional())
                createCompatModeWidget();
        }
    } else {
        QString const explicitName = getExplicitName();
        WMainWindow* mainWindow = WMainWindow::createWMainWindow(nullptr, explicitName, view, mainWindowFlags());
        m_mainWidget = mainWindow;
        mainWindow->installEventFilter(this);
        if (type == View::ContainerProgram) {
            if (isTabbed()) {
                QString const method = getStyleProperty(SA_tabbedContainerCloseMethod, nullptr);
                WTabbedMdi::TabCloseMethod const closeMethod = method == QLatin1String("both") ? WTabbedMdi::CloseBoth
                    : method == QLatin1String("none")                                         ? WTabbedMdi::CloseNone
                    : method == QLatin1String("page")                                         ? WTabbedMdi::ClosePage
                                                                                              : WTabbedMdi::CloseCorner;
                m_tabWidget = new WTabbedMdi(view, mainWindow, explicitName + QLatin1String("_TabWidget"), closeMethod);
                mainWindow->setCentralWidget(m_tabWidget);
            } else {
                m_workspace = new WWorkspace(mainWindow, explicitName + QLatin1String("_WORKSPACE"), view);
                m_workspace->installEventFilter(this);
                mainWindow->setCentralWidget(m_workspace);
            }
            QMenuBar* menuBar = mainWindow->menuBar();
            menuBar->setObjectName(explicitName + QLatin1String("_MENUBAR"));
            menuBar->setVisible(true);
            // Has to be set before the action frames and the geometry, as both build their
            // settings names from it. Being empty in other programs, it also tells
            // createActionFrames() to use the window's own prefix.
            m_settingsKey = view->getApplicationSettingsKey() + QLatin1String("MDIContainer/")
                + Utilities::settingsKeyElement(name) + QLatin1Char('/');
            createActionFrames(mainWindow);
            view->createToolBars(Shared<Node>(this));
            // Made even when the style hides it, so child programs have a bar to borrow.
            m_statusBar = new StatusBar(true, view, Shared<Node>(this), nullptr);
            if (noLike(getStyleProperty(SA_defaultStatusBar, nullptr)))
                m_statusBar->statusBar()->hide();
            applyContainerGeometry(mainWindow);
            view->addNewMenuOwner(Shared<Node>(this));
        }
        // The image and the text need the main window made above: setPixmap() and the title change
        // do nothing without it.
        initializeAUIImage();
        initializeAUIText();
        initializeAUIName();
    }
    initializeAUICurrentWindow();
    if (type != View::ContainerProgram && !isTraditional())
        showNode();
}

// Later steps override earlier ones: the size from the attributes, then centring, then a forced
// state. Saved values come last and are used when no state is forced, settings are allowed and a
// state was stored.
void NUserInterface::applyContainerGeometry(WMainWindow* mainWindow)
{
    if (isAUIWidthUsed() || isAUIHeightUsed()) {
        QFontMetrics const metrics(mainWindow->font());
        QSize const hint = mainWindow->sizeHint();
        // A dimension that is not given takes the size hint, and both are raised to the minimum:
        // 200 wanted with a minimum of 320 gives 320.
        int width = isAUIWidthUsed() ? pixelSize(this, getAUIWidth(), metrics, true) : hint.width();
        int height = isAUIHeightUsed() ? pixelSize(this, getAUIHeight(), metrics, false) : hint.height();
        QSize const minimum = mainWindow->minimumSizeHint();
        mainWindow->resize(qMax(width, minimum.width()), qMax(height, minimum.height()));
    }
    SettingsManager* settings = SettingsManager::getInstance();
    bool stateFound = false;
    // The value has a default, so stateFound is what tells a first start from a stored "normal".
    QString const state
        = settings->getValue(m_settingsKey + QLatin1String("state"), QStringLiteral("normal"), &stateFound).toString();
    QString const windowState = getStyleProperty(SA_windowState, nullptr);
    if (getStyleProperty(SA_position, nullptr) == QLatin1String("center")) {
        // The screen is the one under the middle of the current window, or of the main window
        // while there is none; off the screens, the primary one serves. An area of 1920 by 1040 at
        // 0,0 and a hint of 800 by 600 give 560,220.
        QWidget* reference = mainWindow;
        if (Shared<Node> const current = getCurrentWindow()) {
            if (current->getMainWidget())
                reference = current->getMainWidget();
        }
        QScreen* screen = QGuiApplication::screenAt(reference->frameGeometry().center());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        QRect const area = screen->availableGeometry();
        QSize const hint = mainWindow->sizeHint();
        mainWindow->move(area.left() + (area.width() - hint.width()) / 2,
                         area.top() + (area.height() - hint.height()) / 2);
    }
    if (windowState == QLatin1String("forceMaximized")) {
        // This leaves a pending state on the window; the Show event in eventFilter() carries it
        // out.
        mainWindow->setMaximized(true);
        return;
    }
    if (windowState == QLatin1String("forceMinimized")) {
        mainWindow->setMinimized(true);
        return;
    }
    // Without usable settings the style's plain state is a default for the first start; once a
    // state is stored, the stored one wins.
    if (!settingsAllowed() || !stateFound) {
        if (windowState == QLatin1String("maximized"))
            mainWindow->setMaximized(true);
        else if (windowState == QLatin1String("minimized"))
            mainWindow->setMinimized(true);
        return;
    }
    bool xFound = false, yFound = false, wFound = false, hFound = false;
    QRect const geometry = mainWindow->geometry();
    int const x = settings->getValue(m_settingsKey + QLatin1String("posX"), geometry.x(), &xFound).toInt();
    int const y = settings->getValue(m_settingsKey + QLatin1String("posY"), geometry.y(), &yFound).toInt();
    int const w = settings->getValue(m_settingsKey + QLatin1String("width"), geometry.width(), &wFound).toInt();
    int const h = settings->getValue(m_settingsKey + QLatin1String("height"), geometry.height(), &hFound).toInt();
    // Position and size are taken in pairs, and only for a normal window: a stored x without a y
    // is ignored.
    if (state == QLatin1String("maximized")) {
        mainWindow->setMaximized(true);
    } else if (state == QLatin1String("minimized")) {
        mainWindow->setMinimized(true);
    } else {
        if (xFound && yFound)
            mainWindow->move(x, y);
        if (wFound && hFound)
            mainWindow->resize(w, h);
    }
}

QString NUserInterface::getDockAreaForToolBars() const
{
    QString const position = getStyleProperty(SA_toolBarPosition, nullptr);
    return position.isNull() ? QStringLiteral("top") : position;
}

void NUserInterface::createActionFrames(WMainWindow* mainWindow)
{
    // A traditional program keeps its panels' positions with its screen.
    QString const prefix = !m_settingsKey.isEmpty()
        ? m_settingsKey
        : getView()->getApplicationSettingsKey() + QLatin1String("Windows/")
            + Utilities::settingsKeyElement(mainWindow->objectName()) + QLatin1Char('/');
    m_actionPanels.create(getView(), mainWindow, *this, prefix, !settingsAllowed(), getSpacingStyle());
}

void NUserInterface::saveContainerGeometry(WMainWindow* mainWindow)
{
    SettingsManager* settings = SettingsManager::getInstance();
    settings->setValue(m_settingsKey + QLatin1String("state"),
                       mainWindow->isMaximized() ? QStringLiteral("maximized") : QStringLiteral("normal"));
    QRect const geometry = mainWindow->geometry();
    // x() and y() include the frame, as move() expects; width and height come from geometry(),
    // which leaves the frame out, as resize() expects.
    settings->setValue(m_settingsKey + QLatin1String("posX"), mainWindow->x());
    settings->setValue(m_settingsKey + QLatin1String("posY"), mainWindow->y());
    settings->setValue(m_settingsKey + QLatin1String("width"), geometry.width());
    settings->setValue(m_settingsKey + QLatin1String("height"), geometry.height());
    mainWindow->saveWindowSettings(m_settingsKey);
}

void NUserInterface::loadWindowSettings()
{
    WMainWindow* mainWindow = getMainWindow();
    // Node::setFocus() is called directly, past the start menu and dialog tests of this class's
    // setFocus().
    if (!settingsAllowed() || !mainWindow) {
        Node::setFocus();
        return;
    }
    mainWindow->loadWindowSettings(m_settingsKey, m_actionPanels.docks());
}

void NUserInterface::afterChildrenCreation()
{
    View* view = getView();
    if (!view)
        return;
    // Runs after the children because the restored layout refers to action panels and windows that
    // must already exist.
    if (view->getProgramType() == View::ContainerProgram && !(m_flags & ForceDefaultSettings))
        loadWindowSettings();
    // A window with forceDefaultSettings of its own skips this itself.
    if (!(m_flags & ForceDefaultSettings)) {
        for (Shared<Node> const& child : getChildren()) {
            if (child->getTag() == NName::NodeWindow)
                Shared<NWindow>(child)->loadWindowSettings();
        }
    }
    // init() set no cursor; the status is applied here, when the main window exists and may lie
    // under the pointer.
    if (isAUIRuntimeStatusUsed())
        initializeAUIRuntimeStatus();
    // Acts on the flag that createWidget() raised when it initialised the current window, as the
    // windows now have their widgets.
    afterUpdateDone();
    if (QWidget* focus = view->getFocusWidget()) {
        QWidget* top = focus->window();
        top->raise();
        if (top->isVisible())
            top->activateWindow();
    }
}

// ---- Showing and focus -------------------------------------------------------------

void NUserInterface::showNode()
{
    showWidget();
}

void NUserInterface::showWidget()
{
    // A traditional program shows its screen here and first sends the waiting program's away. Of
    // the modern ones only the container has a window to show at this place; if it is visible
    // already, its workspace is shown instead.
    QWidget* mainWindow = getMainWidget();
    if (isTraditional()) {
        checkHideWaitingApp();
        if (auto* main = qobject_cast<WMainWindow*>(mainWindow))
            main->show();
        else if (mainWindow)
            mainWindow->show();
        return;
    }
    if (!getView() || getView()->getProgramType() != View::ContainerProgram || !mainWindow)
        return;
    if (!mainWindow->isVisible()) {
        if (auto* main = qobject_cast<WMainWindow*>(mainWindow))
            main->show();
        else
            mainWindow->show();
    } else if (m_workspace)
        m_workspace->show();
}

void NUserInterface::setFocus()
{
    // An open start menu takes the focus first, and while a dialog is open the focus is left where
    // it is. The View is told of a set focus only when neither was the case.
    if (View* view = getView(); view && view->getStartMenu()) {
        view->getStartMenu()->setFocus();
        return;
    }
    if (m_flags & DialogOpen)
        return;
    Node::setFocus();
    if (getView())
        getView()->setFocusSet(true);
}

void NUserInterface::setDialogOpen(bool open)
{
    if (open)
        m_flags |= DialogOpen;
    else
        m_flags &= ~DialogOpen;
}

WindowMenuContainer* NUserInterface::getWindowMenuContainer() const
{
    // Either may be null, for instance in a program without a container, so callers have to test
    // the result.
    if (isTabbed())
        return m_tabWidget;
    return m_workspace;
}

void NUserInterface::addTabbedWindow(Shared<Node> const& window)
{
    if (m_tabWidget)
        m_tabWidget->addTabbedWindow(window);
}

void NUserInterface::removeTabbedWindow(Shared<Node> const& window)
{
    if (m_tabWidget)
        m_tabWidget->removeTabbedWindow(window);
}

void NUserInterface::raiseCurrentWindow()
{
    View* view = getView();
    // Activating a subwindow can send events that lead back here; the flag turns such a nested
    // call into nothing. It must be cleared on the way out, so no return may be added between
    // setting and clearing it.
    if ((m_flags & RaisingCurrentWindow) || !view || view->getProgramType() != View::ContainerProgram
        || view->isBeingDeleted())
        return;
    m_flags |= RaisingCurrentWindow;
    Shared<Node> const current = getCurrentWindow();
    QWidget* widget = current ? current->getMainWidget() : nullptr;
    // In a workspace the frame around the window is what can be activated, not the window itself.
    if (widget && qobject_cast<QMdiSubWindow*>(widget->parentWidget()))
        widget = widget->parentWidget();
    if (isTabbed() && m_tabWidget) {
        m_tabWidget->showWindow(widget);
    } else {
        auto* sub = qobject_cast<QMdiSubWindow*>(widget);
        if (sub && m_workspace && m_workspace->activeSubWindow() != sub)
            m_workspace->setActiveSubWindow(sub);
    }
    m_flags &= ~RaisingCurrentWindow;
}

void NUserInterface::setWindowOnTop(Shared<Node> const& window)
{
    if (!window || !window->getView())
        return;
    View* view = window->getView();
    Shared<Node> target = view->getCurrentNode();
    if (!target)
        target = view->getMainNode();
    if (target && target->getMainWidget())
        target->setFocus();
    // The status bar shows the comment of what now has the focus, not that
    // of the page left. A child's window shows it in the bar it borrows.
    if (target)
        view->displayComment(target, target->getAUIComment());
}

WMainWindow* NUserInterface::findWindowChildFor(Shared<Node> const& window) const
{
    if (!window || !window->getMainWidget())
        return nullptr;
    for (Shared<Node> const& child : getChildren()) {
        if (child->getTag() != NName::NodeWindow)
            continue;
        auto* main = qobject_cast<WMainWindow*>(child->getMainWidget());
        if (main && main->parentWidget() == window->getMainWidget())
            return main;
    }
    return nullptr;
}

void NUserInterface::updateWindowListForMonitor() const
{
    View* view = getView();
    if (!view || !view->getConnection())
        return;
    QStringList titles;
    for (Shared<Node> const& child : getChildren()) {
        // A window being torn down is left out though still among the children; one without a text
        // is listed by its name.
        if (child->getTag() != NName::NodeWindow || child->flags().tearDown)
            continue;
        QString const text = child->getAttribute(NAttr::Text);
        titles << (text.isEmpty() ? child->getAttribute(NAttr::Name) : text);
    }
    Diagnostics::changeConnectionWindowTitles(view->getConnection()->getConnectionId().toInt(), titles);
}

bool NUserInterface::checkModalWindowInContainer()
{
    WindowMenuContainer* container = getWindowMenuContainer();
    if (!container || container->modalWindows().isEmpty() || !getView() || !getView()->getTimerManager())
        return false;
    // A running timer is stopped first, so at most one is pending. The interval 0 puts the raising
    // off until the present activation event is handled, and true tells eventFilter() to stop that
    // event.
    killModalCheckTimer();
    m_modalCheckTimer = getView()->getTimerManager()->startTimer(this, 0, __FILE__, __LINE__);
    return true;
}

void NUserInterface::killModalCheckTimer()
{
    if (m_modalCheckTimer && getView() && getView()->getTimerManager())
        getView()->getTimerManager()->killTimer(m_modalCheckTimer, __FILE__, __LINE__);
    m_modalCheckTimer = 0;
}

void NUserInterface::timerEvent(QTimerEvent* event)
{
    if (!m_modalCheckTimer || event->timerId() != m_modalCheckTimer) {
        QObject::timerEvent(event);
        return;
    }
    // Qt timers repeat, so this one is stopped at its first tick. The modal list is read anew,
    // since the window may have closed in between.
    killModalCheckTimer();
    WindowMenuContainer* container = getWindowMenuContainer();
    if (!container || container->modalWindows().isEmpty())
        return;
    auto* last = qobject_cast<WMainWindow*>(container->modalWindows().last());
    if (!last || !last->getView() || !last->getView()->getMainNode())
        return;
    // The last modal window is raised when it is still its program's current window and in normal
    // state; a minimized, maximized or full-screen one is left alone.
    Shared<Node> const current = last->getView()->getMainNode()->getCurrentWindow();
    if (!current || current->getMainWidget() != last)
        return;
    if (last->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    raiseAndSetActive(last, last);
}

// ---- Events of the main window -----------------------------------------------------

bool NUserInterface::eventFilter(QObject* watched, QEvent* event)
{
    WMainWindow* mainWindow = getMainWindow();
    // Other watched objects, such as the workspace, are here for the mouse press alone; their
    // other events pass.
    if (watched != mainWindow || !mainWindow) {
        if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType())
            return checkCtrlRightClick(static_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event));
        return false;
    }
    View* view = getView();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return checkCtrlRightClick(mainWindow, static_cast<QMouseEvent*>(event));
    case QEvent::Enter:
        if (isBusy() && !QApplication::overrideCursor())
            pushWaitCursor();
        return false;
    case QEvent::Leave:
        popWaitCursor();
        return false;
    case QEvent::Show:
        if (view && view->getProgramType() == View::ContainerProgram && !isTraditional()) {
            raiseAndSetActive(mainWindow, mainWindow);
            // The pending mark is removed before the state is applied, so it works once and a
            // later Show keeps the state the user has chosen.
            if (mainWindow->isMaximizedPending()) {
                mainWindow->setMaximized(false);
                mainWindow->showMaximized();
            } else if (mainWindow->isMinimizedPending()) {
                mainWindow->setMinimized(false);
                mainWindow->showMinimized();
            }
        }
        return false;
    case QEvent::KeyPress:
        return view && view->getControllerUI()
            && view->getControllerUI()->checkForActionKey(static_cast<QKeyEvent*>(event));
    case QEvent::Close:
        // The runtime decides: it gets the root's close action.
        if (view && view->getControllerUI())
            view->getControllerUI()->closeWindow(Shared<Node>(this));
        // The event is ignored and filtered out, so Qt does not close the window by itself.
        event->ignore();
        return true;
    case QEvent::ContextMenu:
        showActionsMenu(mainWindow, static_cast<QContextMenuEvent*>(event));
        return true;
    case QEvent::WindowActivate:
        // A modal window gets the activation first. After that a container looks for modal windows
        // of its programs, and only without one does the focus go to the current node.
        if (passActivationToModal(mainWindow))
            return false;
        if (view && view->getProgramType() == View::ContainerProgram && !view->isBeingDeleted()
            && checkModalWindowInContainer())
            return true;
        onMainWindowActivated();
        return false;
    default:
        return false;
    }
}

// The program's actions, at the pointer or, asked by the keyboard, near the
// window's corner.
void NUserInterface::showActionsMenu(WMainWindow* mainWindow, QContextMenuEvent* event)
{
    View* view = getView();
    if (!view)
        return;
    auto* menu = new QMenu(mainWindow);
    view->getActionManager()->appendMenuWithActions(menu);
    QPoint const at = event->reason() == QContextMenuEvent::Keyboard ? mainWindow->mapToGlobal(QPoint(10, 10))
                                                                       : event->globalPos();
    // exec() returns when the menu is closed, so the menu can be deleted straight after. An empty
    // one is not opened.
    if (!menu->isEmpty())
        menu->exec(at);
    delete menu;
}

void NUserInterface::onMainWindowActivated()
{
    View* view = getView();
    WMainWindow* mainWindow = getMainWindow();
    if (!view || !mainWindow)
        return;
    Shared<Node> current = view->getCurrentNode();
    if (!current)
        current = view->getMainNode();
    if (QApplication::activeWindow() == mainWindow && current && current->getMainWidget()
        && !current->getMainWidget()->isMinimized())
        current->getMainWidget()->activateWindow();
    bool const container = view->getProgramType() == View::ContainerProgram;
    QWidget* target = nullptr;
    if (container) {
        // In a tabbed container the focus belongs to the program of the visible page, so its
        // current node is asked for and not the container's.
        if (isTabbed() && m_tabWidget) {
            Shared<Node> const page = m_tabWidget->getCurrentWindow();
            View* owner = page ? page->getView() : nullptr;
            Shared<Node> focus = owner ? owner->getCurrentNode() : Shared<Node>();
            if (!focus && owner)
                focus = owner->getMainNode();
            target = focus ? focus->getMainWidget() : nullptr;
        } else if (m_workspace) {
            target = m_workspace->focusWidget();
        }
        if (!target || target == m_workspace)
            target = mainWindow->focusWidget();
    } else if (current) {
        target = current->getMainWidget();
    }
    // When there is no visible target a program falls back on setFocus(); a container does so only
    // while its workspace has no active subwindow. In a tabbed container, which has no workspace,
    // the focus then stays as it is.
    if (target && target->isVisible())
        target->setFocus(Qt::ActiveWindowFocusReason);
    else if (!container || (m_workspace && !m_workspace->activeSubWindow()))
        setFocus();
    if (container && !isTabbed() && !view->isBeingDeleted() && m_workspace) {
        if (auto* sub = qobject_cast<WMdiSubWindow*>(m_workspace->activeSubWindow()))
            sub->focusCurrentNode();
        else if (current)
            current->setFocus();
    }
}

// ---- Waiting program ---------------------------------------------------------------

Shared<NUserInterface> NUserInterface::getWaitingApp() const
{
    // Waiting is known between traditional programs alone: this one names the other's process id,
    // and the View is looked up by it. An id that is not registered gives an empty result.
    QString const waiting = getAUIProcIdWaiting();
    if (!isTraditional() || waiting.isEmpty())
        return Shared<NUserInterface>();
    View* view = View::ms_ViewsProcId.value(waiting);
    if (!view || !view->getMainNode() || !view->getMainNode()->isTraditional())
        return Shared<NUserInterface>();
    return view->getMainNode();
}

bool NUserInterface::canMoveOverWaitingApp() const
{
    Shared<NUserInterface> const waiting = getWaitingApp();
    if (!waiting || !getView() || !waiting->getView() || isTabbed())
        return false;
    // Positions can be compared only when both windows have the same kind of parent: two programs
    // with windows of their own, or two children of one container. Tab pages have no position to
    // take over.
    int const type = getView()->getProgramType();
    if (type != waiting->getView()->getProgramType())
        return false;
    if (type == View::OtherProgram)
        return true;
    return type == View::ChildProgram && m_containerUI == waiting->m_containerUI;
}

QWidget* NUserInterface::waitingWindow(NUserInterface const* app) const
{
    QWidget* widget = app->getMainWidget();
    // In a workspace the frame is what is moved, shown and hidden, so it is returned in place of
    // the screen.
    if (widget && !app->isTabbed() && app->getView() && app->getView()->getProgramType() == View::ChildProgram
        && qobject_cast<QMdiSubWindow*>(widget->parentWidget()))
        return widget->parentWidget();
    return widget;
}

void NUserInterface::checkHideWaitingApp()
{
    // The 400 milliseconds let this program's window appear before the other one goes. The window
    // is the timer's context object, so the call is dropped when the window is deleted in the
    // meantime.
    Shared<NUserInterface> const waiting = getWaitingApp();
    if (!waiting)
        return;
    // A tab page goes at once, with its tab: hidden, it would leave an
    // empty page behind its tab.
    if (waiting->isTabbed() && waiting->m_tabWidget)
        waiting->m_tabWidget->removeCompatUI(Shared<Node>(waiting.data()));
    else if (QWidget* window = waitingWindow(waiting.data()))
        QTimer::singleShot(400, window, &QWidget::hide);
}

void NUserInterface::checkShowWaitingApp()
{
    Shared<NUserInterface> const waiting = getWaitingApp();
    if (!waiting)
        return;
    QWidget* window = waitingWindow(waiting.data());
    if (!window)
        return;
    QWidget* own = waitingWindow(this);
    // The waiting window comes back where this one stands now, so the user finds it at the same
    // place. This needs this program's window still to exist, which is why destroy() calls it
    // before the base class.
    if (own && canMoveOverWaitingApp())
        window->move(own->pos());
    if (waiting->isTabbed() && waiting->m_tabWidget) {
        // Ended before it showed, this program never took the page out.
        Shared<Node> const page(waiting.data());
        if (!waiting->m_tabWidget->nodes().contains(page))
            waiting->m_tabWidget->addCompatUI(page);
        return;
    }
    window->show();
    raiseAndSetActive(window, window);
}

// ---- Pictures and looks ------------------------------------------------------------

void NUserInterface::setPixmap(QPixmap const& pixmap, QString const& name, bool background, pixmapType type)
{
    if (background) {
        Node::setPixmap(pixmap, name, true, type);
        return;
    }
    WMainWindow* mainWindow = getMainWindow();
    if (!mainWindow)
        return;
    // The icon goes to the main window and to the forms two levels down that name no image; a form
    // with its own image keeps it.
    mainWindow->setWindowIcon(QIcon(pixmap));
    mainWindow->setImageName(View::normalizeImageName(name));
    for (Shared<Node> const& window : getChildren()) {
        if (window->getTag() != NName::NodeWindow)
            continue;
        for (Shared<Node> const& form : window->getChildren()) {
            if (form->getTag() == NName::NodeForm && form->getAttribute(NAttr::Image).isEmpty())
                form->setPixmap(pixmap, name, false, type);
        }
    }
}

void NUserInterface::applyStyle(int* state)
{
    if (!getView() || getView()->getProgramType() != View::ContainerProgram)
        return;
    Node::applyStyle(state);
    WMainWindow* mainWindow = getMainWindow();
    // menuBar() creates a bar when there is none, so the flag is asked first.
    if (!mainWindow || !mainWindow->testFlag(WMainWindow::MenuBarRequested))
        return;
    for (QWidget* child : mainWindow->menuBar()->findChildren<QWidget*>()) {
        child->setFont(mainWindow->font());
        child->setPalette(QPalette());
    }
}

void NUserInterface::applyBackground(QPixmap const& image, bool)
{
    WMainWindow* mainWindow = getMainWindow();
    if (!getView() || getView()->getProgramType() != View::ContainerProgram || !mainWindow)
        return;
    Utilities::setWidgetBackgroundImage(mainWindow->menuBar(), image);
    // findChild() is used for the test because statusBar() would create an empty bar.
    if (mainWindow->findChild<QStatusBar*>())
        Utilities::setWidgetBackgroundImage(mainWindow->statusBar(), image);
    if (m_workspace) {
        Utilities::setWidgetBackgroundImage(m_workspace, image);
        // QMdiArea paints its background from a brush of its own, so the image is set there too.
        m_workspace->setBackground(QBrush(image));
    } else if (m_tabWidget) {
        Utilities::setWidgetBackgroundImage(mainWindow, image);
    }
}

void NUserInterface::applyColor(WColor const& text, WColor const& background)
{
    WMainWindow* mainWindow = getMainWindow();
    // A modern child is turned away here because its main window is the container's.
    if (!mainWindow || !getView()
        || (getView()->getProgramType() != View::ContainerProgram && !isTraditional()))
        return;
    if (mainWindow->testFlag(WMainWindow::MenuBarRequested))
        mainWindow->menuBar()->setPalette(QPalette());
    QList<QWidget*> widgets{mainWindow, mainWindow->centralWidget()};
    if (QStatusBar* status = mainWindow->findChild<QStatusBar*>())
        widgets << status;
    if (mainWindow->testFlag(WMainWindow::MenuBarRequested))
        widgets << mainWindow->menuBar();
    for (QWidget* widget : widgets) {
        if (widget)
            Utilities::setWidgetForeAndBack(widget, text, background, QPalette::All);
    }
}

// ---- End ------------------------------------------------------------------------------

void NUserInterface::destroy()
{
    View* view = getView();
    // Done even without a View: the wait cursor lies on a stack shared by the application, and an
    // entry left there would outlive the program.
    killModalCheckTimer();
    popWaitCursor();
    if (!view) {
        AuiUserInterface::destroy();
        return;
    }
    int const type = view->getProgramType();
    WMainWindow* mainWindow = getMainWindow();
    Shared<Node> const self(this);
    view->destroyStartMenu(self);
    view->removeStartMenu();
    view->destroyTopMenus(self);
    if (view->getMainNode().node() == this)
        view->setMainNode(Shared<NUserInterface>());
    if (type == View::ContainerProgram) {
        // The registry never keeps a View that goes, whether or not its
        // program got its main window.
        for (QString const& name : MDIManager::getInstance()->namesOf(view))
            MDIManager::getInstance()->unsubscribeContainer(name);
        // Saved while the window and the panels still exist; the panels are destroyed further
        // down.
        if (mainWindow && settingsAllowed()) {
            saveContainerGeometry(mainWindow);
            m_actionPanels.savePositions();
        }
    } else if (type == View::ChildProgram) {
        // The container may have gone first. namesOf() compares the pointer without following it,
        // so the child leaves the list only when the container is still registered under the name
        // it asked for.
        if (m_containerView && MDIManager::getInstance()->namesOf(m_containerView).contains(getAUIContainer()))
            m_containerView->removeMDIChild(view);
        if (isTraditional() && isTabbed() && m_tabWidget)
            m_tabWidget->removeCompatUI(Shared<Node>(this));
        // The window belongs to the container, so the child lets go of it before the base class
        // destroys widgets.
        if (!isTraditional() && m_mainWidget && m_containerUI && m_mainWidget == m_containerUI->getMainWidget()) {
            view->removeQWidget(m_mainWidget);
            m_mainWidget = nullptr;
        }
        m_workspace = nullptr;
        m_tabWidget = nullptr;
        m_statusBar = nullptr;
    }
    m_actionPanels.destroy();
    view->destroyToolBars(Shared<Node>(this));
    // The bar is deleted here when its destroy() answers false. A child is left out, since its bar
    // was borrowed.
    if (type != View::ChildProgram && m_statusBar) {
        if (!m_statusBar->destroy())
            delete m_statusBar;
        m_statusBar = nullptr;
    }
    if (isTraditional()) {
        Shared<NUserInterface> const waiting = getWaitingApp();
        // A program that follows a waiting one took its place from that one, so its position is
        // not stored.
        bool const placedOver = waiting && waiting->getView();
        if (mainWindow && settingsAllowed() && !placedOver) {
            SettingsManager* settings = SettingsManager::getInstance();
            QString const prefix = view->getApplicationSettingsKey() + QLatin1String("Windows/")
                + Utilities::settingsKeyElement(mainWindow->objectName()) + QLatin1Char('/');
            Qt::WindowStates const state = mainWindow->windowState();
            settings->setValue(prefix + QLatin1String("state"),
                               state & Qt::WindowMaximized   ? QStringLiteral("maximized")
                                   : state & Qt::WindowMinimized ? QStringLiteral("minimized")
                                                                 : QStringLiteral("normal"));
            settings->setValue(prefix + QLatin1String("posX"), mainWindow->x());
            settings->setValue(prefix + QLatin1String("posY"), mainWindow->y());
        }
        checkShowWaitingApp();
    }
    m_containerUI.reset();
    m_windows.clear();
    m_idleActions.clear();
    m_interruptAction.reset();
    if (m_mainWidget && !qobject_cast<WMainWindow*>(m_mainWidget))
        m_mainWidget = nullptr;
    AuiUserInterface::destroy();
}

void NUserInterface::destroyWidget()
{
    View* view = getView();
    auto* sub = m_mainWidget ? qobject_cast<WMdiSubWindow*>(m_mainWidget->parentWidget()) : nullptr;
    // The subwindow is the parent of the screen and deletes it along with itself. The pointer is
    // therefore cleared and the View told before the subwindow goes, or the screen would be
    // handled twice.
    if (isTraditional() && !isTabbed() && sub && view && view->getProgramType() == View::ChildProgram) {
        QWidget* widget = m_mainWidget;
        m_mainWidget = nullptr;
        view->removeQWidget(widget);
        if (auto* area = qobject_cast<WWorkspace*>(sub->mdiArea()))
            area->removeSubWindow(sub);
        delete sub;
        return;
    }
    Node::destroyWidget();
}

WBaseGrid* NUserInterface::getGrid() const
{
    return m_compatGrid;
}

// ---- Character-cell screen -----------------------------------------------------------

void NUserInterface::createCompatModeWidget()
{
    View* view = getView();
    if (!view)
        return;
    QString const name = QStringLiteral("UserInterfaceCompatWindow");
    bool const child = view->getProgramType() == View::ChildProgram;
    bool wantsStatusBar = false;
    WMainWindow* mainWindow = nullptr;
    Qt::WindowFlags const childFlags(0x0800f000);
    if (child) {
        QWidget* area = m_tabWidget ? static_cast<QWidget*>(m_tabWidget) : static_cast<QWidget*>(m_workspace);
        mainWindow = WMainWindow::createWMainWindow(area, name, view, childFlags);
        m_mainWidget = mainWindow;
        if (m_tabWidget)
            m_tabWidget->addCompatUI(Shared<Node>(this));
        else if (m_workspace)
            WMdiSubWindow::createMdiSubWindow(Shared<Node>(this), mainWindow, m_workspace, name, childFlags, false,
                                              false);
    } else {
        mainWindow = new WMainWindow(name, nullptr, view, Qt::Window);
        m_mainWidget = mainWindow;
        wantsStatusBar = !noLike(getStyleProperty(SA_defaultStatusBar, nullptr))
            && getStyleProperty(SA_statusBarType, nullptr) != QLatin1String("none");
    }
    mainWindow->installEventFilter(this);

    auto* scrollView = new WScrollView(view, Shared<Node>(), mainWindow, mainWindow->centralWidget(),
                                       name + QLatin1String("_ScrollView"),
                                       !noLike(getStyleProperty(SA_formScroll, nullptr)));
    scrollView->viewport()->setAutoFillBackground(false);
    scrollView->setAutoFillBackground(false);
    scrollView->setProperty("bgRoleProperty", 2);
    auto* formGrid = new WGrid2(scrollView->viewport(), name, QStringLiteral("grForm"));
    formGrid->layout()->setContentsMargins(8, 2, 8, 2);
    m_compatGrid = new CompatWGrid(formGrid, name + QLatin1String("Grid"), name + QLatin1String("GridLayout"));
    formGrid->addWidget(m_compatGrid, 0, 0);
    mainWindow->setScrollView(scrollView, scrollView->adaptMinSize());

    QWidget* central = mainWindow->centralWidget();
    // A widget that has a layout refuses a second one, so the old one is deleted before the box
    // layout is made.
    delete central->layout();
    // A box layout, as around a form's scroll view (see NWindowPrivateModern).
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrollView);

    // A size that is missing or no plain number reads as 0 and gives the usual 80 by 25. With
    // cells 8.5 by 24 that is 680 by 600 pixels.
    int columns = getAUIWidth().toInt();
    if (columns == 0)
        columns = 80;
    int lines = getAUIHeight().toInt();
    if (lines == 0)
        lines = 25;
    QSize const size(int(m_compatGrid->getCellWidth() * columns), m_compatGrid->getCellHeightInt() * lines);
    m_compatGrid->resize(size);
    // The minimum keeps the layout from squeezing the grid below its cells when the window gets
    // smaller.
    m_compatGrid->setMinimumSize(size);
    scrollView->setChild(formGrid);
    scrollView->setWidgetResizable(true);

    // The start menu follows with the View's pending menus of the new owners.
    createActionFrames(mainWindow);
    view->createToolBars(Shared<Node>(this));
    if (wantsStatusBar)
        m_statusBar = new StatusBar(true, view, Shared<Node>(this), nullptr);
    // A traditional child may already have the container's bar at this point. Without a bar,
    // errors get a label on the grid, at the error line.
    if (!m_statusBar) {
        m_errorLabel = m_compatGrid->createCompatStatusLabel(QStringLiteral("_ErrorLabel"));
        m_compatGrid->addCompatStatusLabel(m_errorLabel, getAUIErrorLine());
        // addCompatStatusLabel() shows the label, so it is hidden again until there is an error.
        m_errorLabel->hide();
    }
    initializeAUIName();
    initializeAUIText();
    view->addNewMenuOwner(Shared<Node>(this));
    placeCompatWindow(mainWindow);
}

void NUserInterface::placeCompatWindow(WMainWindow* mainWindow)
{
    View* view = getView();
    bool const child = view->getProgramType() == View::ChildProgram;
    bool const waiting = !getAUIProcIdWaiting().isEmpty();
    QString state;
    QPoint position;
    bool known = false;
    // Saved values serve a program with a window of its own, or one that follows a waiting program
    // outside a tab widget. The prefix must match the one in destroy(), which writes them.
    if ((!child && settingsAllowed()) || (waiting && !isTabbed())) {
        SettingsManager* settings = SettingsManager::getInstance();
        QString const prefix = view->getApplicationSettingsKey() + QLatin1String("Windows/")
            + Utilities::settingsKeyElement(mainWindow->objectName()) + QLatin1Char('/');
        bool xFound = false, yFound = false;
        state = settings->getValue(prefix + QLatin1String("state"), QStringLiteral("normal")).toString();
        position.setX(settings->getValue(prefix + QLatin1String("posX"), 0, &xFound).toInt());
        position.setY(settings->getValue(prefix + QLatin1String("posY"), 0, &yFound).toInt());
        known = xFound && yFound;
    }
    if (waiting) {
        // The stored position is dropped here. The program takes the place of the waiting one or,
        // when that is not possible, is left where its window was put on creation.
        known = false;
        Shared<NUserInterface> const app = getWaitingApp();
        QWidget* window = app ? waitingWindow(app.data()) : nullptr;
        if (window && canMoveOverWaitingApp()) {
            position = window->pos();
            state = window->isMaximized() ? QStringLiteral("maximized") : QStringLiteral("normal");
            known = true;
        }
    }
    // Without both coordinates the stored state is not applied either.
    if (!known)
        return;
    // Moving the screen inside its subwindow would shift it within the frame, so the frame is
    // moved.
    QWidget* moved = mainWindow;
    if (child && !isTabbed() && waiting && qobject_cast<QMdiSubWindow*>(mainWindow->parentWidget()))
        moved = mainWindow->parentWidget();
    moved->move(position);
    if (state == QLatin1String("maximized"))
        mainWindow->setWindowState(mainWindow->windowState() | Qt::WindowMaximized);
    else if (state == QLatin1String("minimized"))
        mainWindow->setWindowState(mainWindow->windowState() | Qt::WindowMinimized);
}

// ---- Idle actions and the interrupt ------------------------------------------------------

void NUserInterface::addIdleAction(Shared<Node> const& action)
{
    if (action && !m_idleActions.contains(action))
        m_idleActions.append(action);
}

void NUserInterface::removeIdleAction(Shared<Node> const& action)
{
    m_idleActions.removeAll(action);
}

void NUserInterface::restartCurrentIdleActions()
{
    // A copy is walked, so an action that adds or removes itself during the restart does not
    // disturb the loop.
    QList<Shared<Node>> const actions = m_idleActions;
    for (Shared<Node> const& action : actions)
        static_cast<NIdleAction*>(action.data())->restartTimer();
}

void NUserInterface::setEnableInterrupt(bool enable)
{
    View* view = getView();
    // The action exists between init() and destroy(), and outside that time the call does nothing.
    if (!m_interruptAction || !view)
        return;
    m_interruptAction->setAttributeIntern(NAttr::Active, enable ? QStringLiteral("1") : QStringLiteral("0"));
    view->getLocalActionManager()->updateActionViews(view->getCurrentNode());
}

#include "moc_nuserinterface.cpp"
