/*
 * Presents a menu in one of four ways, decided by its style text each time the kind is asked for.
 * createWidget() builds what the kind needs: the window's ring-menu panel, an own window, or, for
 * a pop-up or message box, a timer or a watch for the Show of the window beneath. Timer ids kept
 * in members link that preparation to the later run, with eventFilter() and timerEvent() carrying
 * control between them. A change of style runs destroy(), destroyWidget() and createWidget() in
 * that order, and destroy() ends timers, watches and a running pop-up before the widgets go.
 */
#include "view/actions/nmenu.h"

#include "controller/session/controllerui.h"
#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/actions/actionframe.h"
#include "view/actions/actionmanager.h"
#include "view/actions/nmenuaction.h"
#include "view/tree/stylemanager.h"
#include "view/widget/wcolor.h"
#include "view/widget/wgrid.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindow.h"
#include "view/windows/transientowner.h"
#include "view/windows/wmainwindow.h"
#include "view/windows/wmessagebox.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDesktopWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QSpacerItem>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <QWindow>

// These words are looked for inside the received style, not compared with the whole of it, so a
// style may carry other text around them.
QString const NMenu::MenuDefault = QStringLiteral("default");
QString const NMenu::MenuDialog = QStringLiteral("dialog");
QString const NMenu::MenuPopup = QStringLiteral("popup");
QString const NMenu::MenuWinmsg = QStringLiteral("winmsg");

namespace {

// A dismissed pop-up waits this long for one of its choices to be performed
// before it tells the runtime that the user closed it.
int const PopupCloseDelay = 500;
// Gap between finding the window beneath visible and running the message box. createWidget() and
// the Show branch of eventFilter() both use it, so the box comes after the same wait either way.
int const MessageBoxDelay = 100;

// Drops one newline at most: a text ending in two keeps the first of them.
QString withoutTrailingNewline(QString text)
{
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

// Gives null when the node is not an NWindow, so callers have to test the result before they use
// it.
NWindow* windowOf(Shared<Node> const& node)
{
    return dynamic_cast<NWindow*>(node.node());
}

} // namespace

NMenu::NMenu(View* view, Shared<Node> const& parent, int id)
    : AuiMenu(view, parent, id)
{
    // The style is never empty: every kind test reads it.
    m_Style = MenuDefault;
}

NMenu::~NMenu() = default;

QString NMenu::getMenuType() const
{
    return isAUIStyleUsed() ? getAUIStyle() : MenuDefault;
}

// The first word found decides. "popup winmsg" gives PopupKind because popup is tried before
// winmsg, and a text with none of the three words, an unknown style included, gives DefaultKind.
NMenu::Kind NMenu::kindOf(QString const& style)
{
    if (style.contains(MenuDialog))
        return DialogKind;
    if (style.contains(MenuPopup))
        return PopupKind;
    if (style.contains(MenuWinmsg))
        return WinmsgKind;
    return DefaultKind;
}

// Null for the three other kinds even when the window has a ring-menu panel. styleTarget() and
// destroy() rely on that to leave the panel alone for a menu that does not use it.
ActionFrame* NMenu::getMenuActionFrame() const
{
    if (!isDefaultLike())
        return nullptr;
    NWindow* const window = windowOf(getOwnWindow());
    return window ? window->getMenuActionFrame() : nullptr;
}

QWidget* NMenu::getTopParentWidget() const
{
    // Linux takes the branch where the parent's own window flag never
    // counts: an MDI container's menus stand over the container.
    View* const view = getView();
    if (view && view->getProgramType() == View::ContainerProgram) {
        // A container without a main node has no top parent. The menu's own window is not tried
        // instead, so callers must cope with null.
        Shared<NUserInterface> const& root = view->getMainNode();
        return root ? root->getMainWidget() : nullptr;
    }
    // Never a box open over the window: the box goes once answered, and
    // its children with it, while the runtime still waits in the menu.
    NWindow* const window = windowOf(getOwnWindow());
    return window ? window->getMainWidget() : nullptr;
}

// A box of the queue open over the menu's window blocks every other window
// of the program but its transients: the menu's window (or box) stands in
// front of it as one, without being its child. Once the box is answered the
// window is its owner's transient again, or the window manager, which drops
// a transient of a window that went, lets the owner cover it at a click.
void NMenu::standInFrontOfOpenBox(QWidget* window) const
{
    NWindow* const own = windowOf(getOwnWindow());
    QWidget* const top = own ? own->getTopLevelWidget() : nullptr;
    QWidget* const owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    // A top-level widget other than the window's main widget is the open box. Without one the
    // owner itself is the window to stand in front of.
    QWidget* const front = top && top != own->getMainWidget() ? top : owner;
    if (!front || !front->windowHandle())
        return;
    // The native window exists from here on; Qt set its transient parent to
    // the owner's when it made it.
    window->winId();
    QWindow* const handle = window->windowHandle();
    if (!handle)
        return;
    setTransientOwner(handle, front->windowHandle());
    // With no box open the link already points at the owner, so nothing has to be given back
    // later.
    if (front == owner)
        return;
    // The owner can go before the box does, so it is held weakly and the link is left alone in
    // that case.
    QPointer<QWidget> const backTo(owner);
    auto const giveBack = [handle, backTo] {
        if (backTo)
            setTransientOwner(handle, backTo->windowHandle());
    };
    QWindow* const box = front->windowHandle();
    // Both connections have the menu window's handle as their context. Qt drops them when the
    // handle goes, so giveBack never runs with a dead one. Hiding and destruction are both watched
    // because a box may end either way.
    connect(box, &QWindow::visibleChanged, handle, [giveBack](bool visible) {
        if (!visible)
            giveBack();
    });
    connect(box, &QObject::destroyed, handle, giveBack);
}

// Asked before a Show event is allowed to start a message box: windows can still send events while
// the program ends, and the main node's destroying flag tells that the tree is already coming
// down.
bool NMenu::treeAlive() const
{
    View* const view = getView();
    return view && !view->isApplicationEnded() && view->getMainNode()
        && !view->getMainNode()->flags().destroying;
}

// Ends the pending timer of this id first, so a member stands for one timer at a time and a second
// request starts the wait again. Without a timer manager nothing starts and the id stays as it
// was.
void NMenu::startTimer(int& id, int interval)
{
    if (TimerManager* timers = getView()->getTimerManager()) {
        timers->killTimer(id, __FILE__, __LINE__);
        id = timers->startTimer(this, interval, __FILE__, __LINE__);
    }
}

// Sets the id to zero even without a timer manager. Zero means no timer, and timerEvent() does not
// match such an id, so a late event cannot start the work a second time.
void NMenu::killTimer(int& id)
{
    if (TimerManager* timers = getView()->getTimerManager())
        timers->killTimer(id, __FILE__, __LINE__);
    id = 0;
}

// ---- Widgets -----------------------------------------------------------------------

void NMenu::createWidget()
{
    QString const name = getExplicitName();
    switch (getKind()) {
    case DialogKind:
        createDialogWindow(name);
        if (isAUIImageUsed())
            getView()->getPixmap(Shared<Node>(this), getAUIImage(), usesImageCache(), true, false);
        initializeAUIActive();
        break;
    case PopupKind:
        preparePopup();
        break;
    case WinmsgKind:
        // A box is planned only for an active menu. If the window beneath is visible the short
        // timer starts now; if it is hidden, its Show event, seen by eventFilter(), starts the
        // same timer.
        if (getAUIActive()) {
            QWidget* const top = getTopParentWidget();
            if (top && top->isVisible()) {
                startTimer(m_messageBoxTimer, MessageBoxDelay);
            } else if (top) {
                top->installEventFilter(this);
                m_waitingOn.append(top);
            }
        }
        break;
    case DefaultKind:
        // The panel is borrowed from the window, so destroy() takes it out of the view's records
        // without deleting it.
        if (ActionFrame* frame = getMenuActionFrame())
            m_mainWidget = frame->widget();
        initializeAUIActive();
        break;
    }
    // The text comes after the widgets because its target, the title of the menu window or of the
    // panel, has to exist first: applyDialogKindAttribute() drops a value that finds no menu
    // window.
    initializeAUIText();
}

// Builds the window from top to bottom: a grid with image and comment, and under it the row for
// the choices. The buttons are not made here. Each choice makes its own in renderDefaultView() and
// hands it over through addGraphicalChild().
void NMenu::createDialogWindow(QString const& name)
{
    QWidget* const top = getTopParentWidget();
    Qt::WindowFlags flags = Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    if (Utilities::isApple())
        flags |= Qt::Sheet;
    else if (!Utilities::isAppleOrAtLeastVista())
        flags |= Qt::Dialog;
    // The menu's text replaces the parent's title while the menu lives; the
    // title comes back when it goes, on every platform.
    m_savedParentTitle = top ? top->windowTitle() : QString();
    m_menuWindow = new WMainWindow(name + QStringLiteral("_MenuWindow"), top, getView(), flags);
    // The filter lets eventFilter() catch the window's Close, and the destroyed signal makes the
    // menu forget its widgets if something other than destroy() deletes the window.
    m_menuWindow->installEventFilter(this);
    connect(m_menuWindow, &QObject::destroyed, this, &NMenu::menuWindowDestroyed);

    auto* const vbox = new QWidget(m_menuWindow);
    vbox->setObjectName(name + QStringLiteral("VBox"));
    vbox->setAccessibleName(QStringLiteral(" "));
    vbox->setAccessibleDescription(QStringLiteral(" "));
    auto* const column = new QVBoxLayout(vbox);
    column->setContentsMargins(8, 8, 8, 8);
    m_menuWindow->setCentralWidget(vbox);
    m_menuWindow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto* const grid = new WGrid(vbox, name + QStringLiteral("WidgetLayout"), name + QStringLiteral("WidgetGrid"));
    m_imageLabel = new QLabel(grid);
    m_imageLabel->setObjectName(name + QStringLiteral("ImageLabel"));
    grid->addWidget(m_imageLabel, 0, 0, Qt::AlignHCenter);
    m_commentLabel = new QLabel(withoutTrailingNewline(getAUIComment()), grid);
    m_commentLabel->setObjectName(name + QStringLiteral("CommentLabel"));
    QFont bold = m_commentLabel->font();
    bold.setWeight(QFont::Bold);
    m_commentLabel->setFont(bold);
    grid->addWidget(m_commentLabel, 0, 1, Qt::AlignLeft);
    // The third column takes the spare width, so image and comment stay together at the left.
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding), 0, 2);
    column->addWidget(grid);

    // The choices' buttons go between the two spacers: the row is centred.
    auto* const row = new QWidget(vbox);
    row->setObjectName(name + QStringLiteral("ButtonLayoutWidget"));
    row->setAccessibleName(QStringLiteral(" "));
    row->setAccessibleDescription(QStringLiteral(" "));
    auto* const buttons = new QHBoxLayout(row);
    buttons->addItem(new QSpacerItem(0, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    buttons->addItem(new QSpacerItem(0, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    column->addWidget(row);
    // The main widget is the row and not the window, because new buttons take it as their parent
    // and addGraphicalChild() inserts into its layout. destroy() later points it at the window.
    m_mainWidget = row;
}

// Works out where the pop-up goes and when it opens. It is opened from a timer and never straight
// from here, because exec() would hold up createWidget() until the user had answered.
void NMenu::preparePopup()
{
    NWindow* const window = windowOf(getOwnWindow());
    QWidget* const parentWidget = getParent() ? getParent()->getMainWidget() : nullptr;
    // The position is fixed now, not when the menu opens.
    QString const where = window ? window->getStyleProperty(SA_menuPopupPosition, nullptr) : QString();
    // The pointer's place stays in force when no rule applies, for example "center" without a
    // parent widget or "field" without a previous field.
    m_popupPosition = QCursor::pos();
    if (where == QLatin1String("center") && parentWidget) {
        QRect const area = QApplication::desktop()->availableGeometry(parentWidget);
        // QRect::right() is left plus width minus one, so right + 1 - left is the width. An area
        // starting at x = 0 with width 1920 gives 0 + 1920 / 2 = 960; one starting at y = 40 with
        // height 1040 gives 40 + 520 = 560.
        m_popupPosition = QPoint(area.left() + (area.right() + 1 - area.left()) / 2,
                                 area.top() + (area.bottom() + 1 - area.top()) / 2);
    } else if (where == QLatin1String("field")) {
        if (QWidget* const field = getView()->getPreviousField())
            m_popupPosition = field->mapToGlobal(field->rect().center());
    } else if (where == QLatin1String("center2") && parentWidget) {
        // The centre is found in the parent's own coordinates and then turned into screen ones. A
        // parent 301 wide gives (301 - 1) / 2 = 150, one 300 wide gives 149.
        m_popupPosition = parentWidget->mapToGlobal(
            QPoint((parentWidget->width() - 1) / 2, (parentWidget->height() - 1) / 2));
    }

    // There is nothing to wait for without a parent widget or with a visible one. A hidden parent
    // that is not a window itself also counts as ready when the menu's window has no forms.
    bool const openNow = !parentWidget || parentWidget->isVisible()
        || (!parentWidget->isWindow() && window && window->getFormCount() == 0);
    if (openNow) {
        // Interval zero opens the pop-up from the event loop, after the present creation work has
        // returned.
        startTimer(m_popupTimer, 0);
        return;
    }
    // Wait for the window to show. In an MDI container the top parent is the
    // container, which may show first: either Show opens the pop-up.
    for (QWidget* watched : {parentWidget, getTopParentWidget()}) {
        // The two widgets can be one and the same, which is then watched and listed once.
        if (watched && !m_waitingOn.contains(watched)) {
            watched->installEventFilter(this);
            m_waitingOn.append(watched);
        }
    }
}

// Runs the pop-up from start to end. Children that are no menu choices and hidden choices are left
// out, and exec() blocks until the user picks or dismisses. A pick goes out through the choice's
// clicked(), a dismissal through sendCloseAfterPopup().
void NMenu::openPopup()
{
    // exec() below handles events, timers included. A timer left running would reach timerEvent()
    // again and open a second pop-up inside the first.
    killTimer(m_popupTimer);
    Shared<NUserInterface> const& root = getView()->getMainNode();
    QWidget* const rootWidget = root ? root->getMainWidget() : nullptr;
    auto* const menu = new QMenu(rootWidget);
    menu->setObjectName(getExplicitName() + QStringLiteral("_popup"));
    // Kept in a member during the run so that eventFilter() recognises the pop-up's events and
    // destroy() can end the run.
    m_popupMenu = menu;
    applyLookAndFeelTo(menu, nullptr, rootWidget ? rootWidget->style() : nullptr);
    menu->installEventFilter(this);

    for (Shared<Node> const& child : getChildren()) {
        auto* const choice = dynamic_cast<NMenuAction*>(child.node());
        if (!choice || choice->getAUIHidden() == 1)
            continue;
        QAction* const entry = menu->addAction(choice->getLabel());
        connect(entry, &QAction::triggered, choice, &NMenuAction::clicked);
        if (!choice->getPixmap().isNull())
            entry->setIcon(QIcon(choice->getPixmap()));
        // The choice keeps its entry so that an image arriving later still reaches it through
        // NMenuAction::setPixmap().
        choice->setPopupEntry(entry);
    }
    // An empty pop-up is not run. Its deletion also clears m_popupMenu, which is a QPointer.
    if (menu->isEmpty()) {
        delete menu;
        return;
    }

    // The guard tells whether this object still exists and must be asked first; m_destroyed tells
    // whether destroy() ran on an object that is still there. Reading the member of a deleted menu
    // would be undefined.
    QPointer<NMenu> const guard(this);
    QAction* const chosen = menu->exec(m_popupPosition);
    // The runtime may have removed the menu while the pop-up ran: destroy()
    // then detached the pop-up and scheduled its deletion.
    if (!guard || m_destroyed)
        return;
    // The pop-up's Hide event has already started the close timer by now. A pick ends it, while a
    // dismissal lets it run out into sendCloseAfterPopup().
    if (chosen)
        killTimer(m_popupCloseTimer);
    m_popupMenu = nullptr;
    delete menu;
}

// Last check before a dismissal is reported. If the menu is no longer active, or the action
// performed last is a choice of this very menu, no close is sent, as it would come on top of the
// answer already given.
void NMenu::sendCloseAfterPopup()
{
    killTimer(m_popupCloseTimer);
    if (!getAUIActive())
        return;
    Shared<Node> const performed = getView()->getLastPerformedMenuAction();
    if (performed && performed->getParent().node() == this)
        return;
    // The node closed here is the menu's window. When the user closes the own window of a dialog
    // menu, eventFilter() names the menu itself instead.
    getView()->getControllerUI()->closeWindow(Shared<Node>(getOwnWindow().node()));
}

// Puts a choice's button into the row of a dialog menu, once per child: inGraphicalParent marks
// those already placed. The kind test also carries the cast below, since createDialogWindow()
// gives the row its QHBoxLayout.
void NMenu::addGraphicalChild(Shared<Node> const& child)
{
    if (getKind() != DialogKind || !m_mainWidget || child->flags().inGraphicalParent || !child->getMainWidget())
        return;
    auto* const row = static_cast<QHBoxLayout*>(m_mainWidget->layout());
    // The last item is the right spacer, so count - 1 is the place before it. The row starts with
    // two spacers: the first button goes to index 1, the second to index 2, and the buttons keep
    // their order of arrival.
    row->insertWidget(row->count() - 1, child->getMainWidget());
    child->flags().inGraphicalParent = true;
}

// The first height is only recorded. When a taller button follows, for example 30 after 24, the
// buttons present get 30 as their minimum and 30 becomes the new record.
void NMenu::setMaxDlgButtonHeight(int height)
{
    if (m_maxDlgButtonHeight > 0 && height > m_maxDlgButtonHeight && getKind() == DialogKind) {
        for (Shared<Node> const& child : getChildren()) {
            if (QWidget* button = child->getMainWidget())
                button->setMinimumHeight(height);
        }
    }
    m_maxDlgButtonHeight = qMax(m_maxDlgButtonHeight, height);
}

// ---- Attributes -------------------------------------------------------------------

void NMenu::updateAttribute(char const* name, QString const& value)
{
    // The old kind has to be torn down while m_Style still names it, because destroy() calls
    // getMenuActionFrame(), whose answer depends on the kind. The new style may be stored only
    // after that.
    if (name == NAttr::Style) {
        // Rebuilt in the new kind.
        destroy();
        // destroy() has set this flag. Left standing, it would make openPopup() return from a
        // later exec() without clearing away the rebuilt menu's pop-up.
        m_destroyed = false;
        destroyWidget();
        m_Style = value;
        m_StyleUsed = true;
        createWidget();
        afterChildrenCreation();
        return;
    }
    switch (getKind()) {
    case DefaultKind:
        applyDefaultKindAttribute(name, value);
        break;
    case DialogKind:
        applyDialogKindAttribute(name, value);
        break;
    case PopupKind:
    case WinmsgKind:
        break;
    }
}

void NMenu::applyDefaultKindAttribute(char const* name, QString const& value)
{
    ActionFrame* const frame = getMenuActionFrame();
    Shared<NWindow> const window = getOwnWindow();
    if (name == NAttr::Text) {
        // The panel belongs to the window, so the menu writes its title only while it is active.
        // On activation setOwner() hands the text over instead.
        if (getAUIActive() && frame)
            frame->setTitle(value);
    } else if (name == NAttr::Active) {
        bool const active = value == QLatin1String("1");
        // The window hears of both changes, so this stands before the early return of a menu that
        // goes inactive.
        if (window)
            window->prepareUpdateActivation(active);
        if (!active)
            return;
        if (frame && window) {
            checkDialogFrameActionsWhenActive(window, frame);
            frame->setOwner(Shared<Node>(this), getAUIText());
            frame->setButtonSpacing(getView()->getStyleManager().getActionButtonSpace(
                window->getRingMenuButtonSpace()));
            updateStyle(nullptr);
        }
        // The incoming value is "1" here, so this asks about the stored state. While that still
        // reads inactive, the children get their afterUpdateDone() as part of the activation.
        if (!getAUIActive()) {
            for (Shared<Node> const& child : getChildren())
                child->afterUpdateDone();
        }
    }
}

// Values that come before createDialogWindow() or after destroy() find no menu window and are
// dropped.
void NMenu::applyDialogKindAttribute(char const* name, QString const& value)
{
    if (!m_menuWindow)
        return;
    if (name == NAttr::Text) {
        m_menuWindow->setWindowTitle(value);
        if (QWidget* parent = m_menuWindow->parentWidget())
            parent->setWindowTitle(value);
    } else if (name == NAttr::Comment) {
        if (m_commentLabel)
            m_commentLabel->setText(withoutTrailingNewline(value));
    } else if (name == NAttr::Active) {
        if (value != QLatin1String("0")) {
            // Done before show(), so that the window already has its place in front of an open box
            // when it appears.
            standInFrontOfOpenBox(m_menuWindow);
            m_menuWindow->show();
        } else {
            m_menuWindow->hide();
            getView()->getShowScheduler().scheduleResetCurrentWindow(getView()->getCurrentWindowNode());
        }
    }
}

// Works in two stages told apart by m_dialogFrameChecked. The first call may hand the dialog panel
// to the main node; later calls put choices back that were lent to that panel but lie in neither
// panel now. Panels in the same dock area return early and leave the flag untouched. menuFrame
// must not be null.
void NMenu::checkDialogFrameActionsWhenActive(Shared<NWindow> const& window, ActionFrame* menuFrame)
{
    ActionFrame* const dialogFrame = window ? window->getDialogActionFrame() : nullptr;
    if (!dialogFrame || dialogFrame->getDockWidgetArea() == menuFrame->getDockWidgetArea())
        return;
    if (!m_dialogFrameChecked) {
        Shared<Node> const owner = dialogFrame->getOwner();
        bool const ownedInWindow = owner && owner->getOwnWindow();
        Qt::DockWidgetArea const area = dialogFrame->getDockWidgetArea();
        // Only a panel docked left or right whose owner belongs to no window is taken over. One
        // that is owned within a window stays as it is.
        if (!ownedInWindow && (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea)) {
            Shared<NUserInterface> const& root = getView()->getMainNode();
            Shared<Node> const rootNode(root.node());
            dialogFrame->setOwner(rootNode, QString());
            dialogFrame->setButtonSpacing(getView()->getStyleManager().getActionButtonSpace(
                root ? root->getStyleProperty(SA_actionPanelButtonSpace, nullptr) : QString()));
            dialogFrame->release(rootNode);
        }
    } else {
        for (Shared<Node> const& child : getChildren()) {
            auto* const choice = dynamic_cast<NMenuAction*>(child.node());
            // Choices without a button have nothing to put into the panel, and isInAnyPanel()
            // keeps a choice from being added twice.
            if (choice && choice->isInDialogPanel() && choice->getMainWidget() && !choice->isInAnyPanel())
                dialogFrame->addAction(Shared<ActionNode>(choice));
        }
    }
    m_dialogFrameChecked = true;
}

// ---- Presentation -----------------------------------------------------------------

QWidget* NMenu::styleTarget() const
{
    // The menu window goes first, then the panel of a default-like menu. A pop-up or message box
    // has neither and gives null, on which applyStyle() and applyColor() fall back to Node.
    if (m_menuWindow)
        return m_menuWindow;
    ActionFrame* const frame = getMenuActionFrame();
    return frame ? frame->widget() : nullptr;
}

void NMenu::applyStyle(int* state)
{
    if (QWidget* target = styleTarget())
        applyStyleTo(target, state);
    else
        Node::applyStyle(state);
}

void NMenu::applyColor(WColor const& foreground, WColor const& background)
{
    if (QWidget* target = styleTarget())
        Utilities::setWidgetForeAndBack(target, foreground, background, QPalette::All);
    else
        Node::applyColor(foreground, background);
}

void NMenu::setPixmap(QPixmap const& pixmap, QString const& name, bool background, pixmapType type)
{
    // A background covers both the window and the main widget lying in it. A foreground picture
    // goes to one place: the message box if there is one, else the image label.
    if (background) {
        if (m_menuWindow)
            Utilities::setWidgetBackgroundImage(m_menuWindow, pixmap);
        if (m_mainWidget)
            Utilities::setWidgetBackgroundImage(m_mainWidget, pixmap);
        return;
    }
    Q_UNUSED(name)
    Q_UNUSED(type)
    if (m_messageBox) {
        m_messageBox->setIconPixmap(pixmap);
    } else if (m_imageLabel) {
        m_imageLabel->setPixmap(pixmap);
        // Holding the label at the picture's size keeps the grid from stretching or squeezing it.
        m_imageLabel->setFixedSize(pixmap.size());
    }
}

// The main widget's font counts only in a Traditional window; in other cases, and while there is
// no main widget, Node decides.
QFont NMenu::getDefaultFont() const
{
    NWindow* const window = windowOf(getOwnWindow());
    if (window && window->testFlag(NWindow::Traditional) && m_mainWidget)
        return m_mainWidget->font();
    return Node::getDefaultFont();
}

// ---- Events ----------------------------------------------------------------------

bool NMenu::eventFilter(QObject* watched, QEvent* event)
{
    Kind const kind = getKind();
    QEvent::Type const type = event->type();
    // The watched widgets are given up together: whichever shows first starts the work, and the
    // later Show of the other must not start it again.
    auto stopWaiting = [this]() {
        for (QPointer<QWidget> const& widget : m_waitingOn) {
            if (widget)
                widget->removeEventFilter(this);
        }
        m_waitingOn.clear();
    };

    if (kind == WinmsgKind) {
        if (type == QEvent::Show && m_waitingOn.contains(qobject_cast<QWidget*>(watched)) && treeAlive()) {
            stopWaiting();
            startTimer(m_messageBoxTimer, MessageBoxDelay);
        } else if (type == QEvent::MouseButtonPress && qobject_cast<QPushButton*>(watched)) {
            auto* const button = static_cast<QWidget*>(watched);
            // A press on a message-box button is offered to the node registered for that widget. A
            // true result keeps the press from the button.
            Shared<Node> const node = getView()->getNode(getView()->getIdByQWidget(button));
            if (node)
                return node->checkCtrlRightClick(button, static_cast<QMouseEvent*>(event));
        }
        return false;
    }
    if (kind != PopupKind) {
        // The type first: the window's own destruction sends it events while
        // it is no longer a WMainWindow.
        bool const windowEvent = type == QEvent::Resize || type == QEvent::Show || type == QEvent::Close;
        if (windowEvent && m_menuWindow && watched == m_menuWindow) {
            // The window takes over icon and image name from the parent's WMainWindow, or from the
            // top-level window around the parent when that is only a part of one. This is repeated
            // at each Show or Resize while visible, so a changed icon is picked up at the next of
            // them.
            if ((type == QEvent::Resize || type == QEvent::Show) && m_menuWindow->isVisible()) {
                QWidget* const parentWidget = getParent() ? getParent()->getMainWidget() : nullptr;
                auto* source = qobject_cast<WMainWindow*>(parentWidget);
                if (!source && parentWidget)
                    source = qobject_cast<WMainWindow*>(parentWidget->window());
                if (source) {
                    m_menuWindow->setWindowIcon(source->windowIcon());
                    m_menuWindow->setImageName(source->imageName());
                }
            } else if (type == QEvent::Close) {
                // The runtime decides whether the menu window goes.
                getView()->getControllerUI()->closeWindow(Shared<Node>(this));
                // Ignoring the event and returning true keeps Qt from hiding the window on its
                // own.
                event->ignore();
                return true;
            }
        }
        return false;
    }
    if (watched == m_popupMenu) {
        if (type == QEvent::Hide) {
            // A pick hides the pop-up just as a dismissal does, so Hide alone proves nothing and
            // starts the delay instead of sending the close.
            startTimer(m_popupCloseTimer, PopupCloseDelay);
        } else if (type == QEvent::KeyPress) {
            // A true result keeps the key from the QMenu; otherwise its own key handling goes on.
            return getView()->getControllerUI()->checkForActionKey(static_cast<QKeyEvent*>(event));
        }
    } else if (type == QEvent::Show && m_waitingOn.contains(qobject_cast<QWidget*>(watched))) {
        stopWaiting();
        startTimer(m_popupTimer, 0);
    }
    return false;
}

void NMenu::timerEvent(QTimerEvent* event)
{
    // Each id is tested for zero before it is compared, so a member without a running timer cannot
    // match.
    int const id = event->timerId();
    if (m_popupTimer && id == m_popupTimer) {
        openPopup();
    } else if (m_messageBoxTimer && id == m_messageBoxTimer) {
        // Ended before the box runs, because the box has an event loop of its own in which this
        // timer would fire again.
        killTimer(m_messageBoxTimer);
        winMessage();
    } else if (m_popupCloseTimer && id == m_popupCloseTimer) {
        sendCloseAfterPopup();
    } else if (m_menuReadyTimer && id == m_menuReadyTimer) {
        sendMenuReady();
    } else if (m_remoteEventTimer && id == m_remoteEventTimer) {
        sendRemoteEvent();
    } else {
        QObject::timerEvent(event);
    }
}

// m_messageBox is a plain pointer that Qt does not clear, so it is reset here together with the
// main widget before later code can use them.
void NMenu::on_m_MessageBoxDestroyed()
{
    m_messageBox = nullptr;
    m_mainWidget = nullptr;
}

// Only the menu's own teardown deletes its window; should anything else, the
// menu and its choices forget the widgets that went with it.
void NMenu::menuWindowDestroyed()
{
    m_mainWidget = nullptr;
    // The choices' buttons were children of the lost window. Forgetting them keeps a later update
    // from using deleted widgets.
    for (Shared<Node> const& child : getChildren()) {
        if (child->getTag() == NName::NodeMenuAction)
            child->setMainWidget(nullptr);
    }
}

// ---- Teardown ---------------------------------------------------------------------

void NMenu::destroy()
{
    // The timers end first, so that nothing prepared earlier starts while the menu is taken apart.
    killTimer(m_popupTimer);
    killTimer(m_messageBoxTimer);
    killTimer(m_popupCloseTimer);
    killTimer(m_menuReadyTimer);
    killTimer(m_remoteEventTimer);
    for (QPointer<QWidget> const& widget : m_waitingOn) {
        if (widget)
            widget->removeEventFilter(this);
    }
    m_waitingOn.clear();
    // Cuts the connections that start from this object. Those that lead to it, such as the
    // destroyed signal of the menu window, stay and are cut separately below.
    disconnect();
    if (QMenu* menu = m_popupMenu) {
        // A pop-up still running: leaving its parent ends its run; nobody
        // refers to it afterwards, so it goes once control is back.
        menu->removeEventFilter(this);
        menu->setParent(nullptr);
        menu->hide();
        menu->deleteLater();
        m_popupMenu = nullptr;
    }
    if (m_messageBox) {
        // The box is not deleted here: it is told that its menu went, and the menu drops its own
        // pointers to it.
        m_messageBox->parentDestroyed();
        m_messageBox = nullptr;
        m_mainWidget = nullptr;
    }
    if (ActionFrame* frame = getMenuActionFrame())
        frame->release(Shared<Node>(this));
    if (m_menuWindow) {
        // Widget destruction deletes the menu window with its buttons.
        disconnect(m_menuWindow, &QObject::destroyed, this, &NMenu::menuWindowDestroyed);
        // destroyWidget() follows and works on the main widget. Pointing that at the window
        // instead of the button row lets the whole window go.
        m_mainWidget = m_menuWindow;
        // The window's own title comes back, also when a box showed its
        // caption there as the menu came.
        NWindow* const own = windowOf(getOwnWindow());
        QWidget* const parent = m_menuWindow->parentWidget();
        // If the parent is the main widget of the menu's window, the title comes from that
        // window's present text, or its name without one, so a text changed while the menu was
        // open is not lost. Another parent, such as a container, gets the saved title.
        if (own && parent && parent == own->getMainWidget())
            parent->setWindowTitle(own->isAUITextUsed() ? own->getAUIText() : own->getAUIName());
        else if (parent)
            parent->setWindowTitle(m_savedParentTitle);
        m_menuWindow = nullptr;
        m_imageLabel = nullptr;
        m_commentLabel = nullptr;
    } else if (m_mainWidget) {
        // The ring-menu panel belongs to the window.
        getView()->removeQWidget(m_mainWidget);
        m_mainWidget = nullptr;
    }
    Shared<NWindow> const window = getOwnWindow();
    // A window that is itself being destroyed does not ask for a new current window.
    if (window && !window->flags().destroying)
        getView()->getShowScheduler().scheduleResetCurrentWindow(getView()->getCurrentWindowNode());
    m_destroyed = true;
}

#include "moc_nmenu.cpp"
