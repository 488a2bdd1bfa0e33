/*
 * Shows one start menu in up to three forms: a tree in its own pop-up window, a docked tree inside
 * a window, and pull-down menus in a window's menu bar. The docked trees and menu bars are kept in
 * maps keyed by window, and the group children fill them. A double click or key in a tree finds
 * its command through m_commands, and itemActivated stores its id and starts a short timer;
 * timerEvent then looks the command up again and hands it to the controller. Closing the pop-up
 * only hides it, and destroy() saves its size before deleting it.
 */
#include "view/actions/nstartmenu.h"

#include "controller/session/controllerui.h"
#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "exe-monitor/config/settingsmanager.h"
#include "view/actions/actionmanager.h"
#include "view/actions/nstartmenugroup.h"
#include "view/actions/wstartmenutree.h"
#include "view/tree/stylemanager.h"
#include "view/widget/wcolor.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindow.h"
#include "view/windows/wmainwindow.h"

#include <QApplication>
#include <QDockWidget>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>

// getRealType answers with these words. PopTree is also compared with the window's
// startMenuPosition style, so its spelling must match the style value.
QString const NStartMenu::Menu = QStringLiteral("menu");
QString const NStartMenu::Tree = QStringLiteral("tree");
QString const NStartMenu::PopTree = QStringLiteral("poptree");

namespace {

// These parts are appended to a settings key. The pop-up has one size for the application, while
// docked trees have one for each window name. Changing a part loses the sizes already stored under
// it.
QString const sPopWidth = QStringLiteral("/StartMenuPopTreeSizeWidth/");
QString const sPopHeight = QStringLiteral("/StartMenuPopTreeSizeHeight/");
QString const sTreeWidth = QStringLiteral("/StartMenuTreeSizeWidth/");
QString const sTreeHeight = QStringLiteral("/StartMenuTreeSizeHeight/");

// Setup shared by the pop-up tree and the docked trees. With sorting off, the items stay in the
// order in which they were inserted.
void prepareTree(WStartMenuTree* tree)
{
    tree->setRootIsDecorated(true);
    tree->setSortingEnabled(false);
    tree->setColumnCount(1);
}

} // namespace

// The font comes as a whole from one source, the menu itself or else the window, while the two
// colours fall back to the window one by one.
void applyStartMenuStyle(Node* node, QWidget* widget, Shared<Node> const& window)
{
    // One non-empty property is enough. A menu that sets just its font size therefore takes no
    // font family from the window through this function.
    auto setsFont = [](Node const* styled) {
        for (SA_Name name : {SA_fontStyle, SA_fontFamily, SA_fontSize, SA_fontWeight, SA_textColor}) {
            if (!styled->getStyleProperty(name, nullptr).isEmpty())
                return true;
        }
        return false;
    };
    if (setsFont(node))
        node->applyStyleTo(widget, nullptr);
    else if (window && setsFont(window.node()))
        window->applyStyleTo(widget, nullptr);
    // A menu with a text colour but no background keeps its own text colour and takes the
    // background from the window.
    WColor foreground(node->getStyleProperty(SA_textColor, nullptr));
    WColor background(node->getStyleProperty(SA_backgroundColor, nullptr));
    if (!foreground.isValid() && window)
        foreground = WColor(window->getStyleProperty(SA_textColor, nullptr));
    if (!background.isValid() && window)
        background = WColor(window->getStyleProperty(SA_backgroundColor, nullptr));
    Utilities::setWidgetForeAndBack(widget, foreground, background, QPalette::All, nullptr);
}

// The size -1, -1 means that the pop-up has not been closed yet, so showPopTree leaves its size
// alone.
NStartMenu::NStartMenu(View* view, Shared<Node> const& parent, int id)
    : AuiStartMenu(view, parent, id), m_popSize(-1, -1)
{
    if (view) {
        m_settingsKey = view->getApplicationSettingsKey();
        view->setStartMenu(Shared<NStartMenu>(this));
    }
}

// m_forceDefaultSettings is read from the style in createWidget, so a caller there must come after
// that line. The flag stops both the use of stored sizes and the saving of new ones.
bool NStartMenu::settingsUsable() const
{
    SettingsManager* settings = SettingsManager::getInstance();
    return settings && !settings->isSettingsDisabled() && !m_forceDefaultSettings;
}

// The result is true only when both parts are stored, but size is filled in either case. With a
// stored width of 300 and no height, it returns false and gives 300 by 100.
bool NStartMenu::readSize(QString const& key, QString const& widthPart, QString const& heightPart,
                          QSize& size) const
{
    SettingsManager* settings = SettingsManager::getInstance();
    bool widthFound = false;
    bool heightFound = false;
    int width = 100;
    int height = 100;
    if (settings) {
        width = settings->getValue(key + widthPart, 100, &widthFound).toInt();
        height = settings->getValue(key + heightPart, 100, &heightFound).toInt();
    }
    size = QSize(width, height);
    return widthFound && heightFound;
}

// Does nothing when settings are disabled or the style forces the defaults, so callers need not
// check first.
void NStartMenu::saveSize(QString const& key, QString const& widthPart, QString const& heightPart,
                          QSize const& size) const
{
    if (!settingsUsable())
        return;
    SettingsManager* settings = SettingsManager::getInstance();
    settings->setValue(key + widthPart, size.width());
    settings->setValue(key + heightPart, size.height());
}

// ---- The pop-up form ---------------------------------------------------------------

void NStartMenu::createWidget()
{
    View* view = getView();
    Shared<NUserInterface> const root = view ? view->getMainNode() : Shared<NUserInterface>();
    // A second call leaves the existing pop-up alone. Without a main node there is no parent
    // widget for it, so nothing is built.
    if (!root || m_popWindow)
        return;
    m_popWindow = WMainWindow::createWMainWindow(root->getMainWidget(), QStringLiteral("STARTMENU"), view,
                                                 Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    m_popWindow->setWindowTitle(QStringLiteral("Start Menu"));
    m_popWindow->installEventFilter(this);
    // Must be set before settingsUsable() is asked below, or a stored size would be used despite
    // the style.
    m_forceDefaultSettings = Utilities::isSAYesLike(getStyleProperty(SA_forceDefaultSettings, nullptr));

    QSize saved;
    bool const found = readSize(m_settingsKey, sPopWidth, sPopHeight, saved);
    double const fontSize = root->getStyleProperty(SA_fontSize, nullptr).toInt();
    // A stored size wins only if it is complete and settings are usable; otherwise the size comes
    // from the style and the program's font size.
    QSize const size = found && settingsUsable()
        ? saved
        : StyleManager::getStartMenuSize(root->getStyleProperty(SA_startMenuSize, nullptr), fontSize);
    QSize const minimum = StyleManager::getStartMenuSize(QStringLiteral("tiny"), fontSize);

    auto* tree = new WStartMenuTree(m_popWindow, QStringLiteral("STARTMENU_LIST"), size, minimum, Shared<Node>(this),
                                    view);
    // The main widget is the tree, not the window around it; popTree() depends on this.
    setMainWidget(tree);
    prepareTree(tree);
    tree->setHeaderLabels(QStringList(QStringLiteral("StartMenu")));
    tree->header()->hide();
    tree->header()->setSectionResizeMode(QHeaderView::Stretch);
    m_popWindow->setCentralWidget(tree);
    tree->installEventFilter(this);
    initializeAUIText();
    // Shows the comment of the current pop-up item. Docked trees send theirs to the view instead,
    // which is why the two forms have separate selection slots.
    m_popStatus = new QLabel(m_popWindow);
    m_popWindow->statusBar()->addPermanentWidget(m_popStatus, 100);
    connect(tree, &QTreeWidget::itemDoubleClicked, this, &NStartMenu::tree_double_clicked);
    connect(tree, &QTreeWidget::currentItemChanged, this, &NStartMenu::poptree_item_selected);
}

// Null until createWidget has built the pop-up, and again after destroy(). Callers use it both to
// reach the tree and to ask whether a given tree is the pop-up's.
WStartMenuTree* NStartMenu::popTree() const
{
    return m_popWindow ? qobject_cast<WStartMenuTree*>(m_mainWidget) : nullptr;
}

void NStartMenu::showPopTree()
{
    WStartMenuTree* tree = popTree();
    if (!tree)
        return;
    // The size from the last close, recorded by eventFilter, is put back before the window
    // appears.
    if (m_popSize.width() >= 0 && m_popSize.height() >= 0)
        m_popWindow->resize(m_popSize);
    m_popWindow->show();
    raiseAndSetActive(m_popWindow, m_popWindow);
    tree->setFocus(Qt::ShortcutFocusReason);
}

// Goes through close() and not hide(), because the close event is where eventFilter records the
// size and schedules the reset of the current window.
void NStartMenu::hidePopWindow()
{
    if (m_popWindow && m_popWindow->isVisible())
        m_popWindow->close();
}

// ---- The "menu" form ----------------------------------------------------------------

void NStartMenu::createPullDown(Shared<Node> const& window)
{
    // Each window gets its bar filled once; a repeated call would add the groups a second time.
    if (!window || m_menuBars.contains(window))
        return;
    auto* mainWindow = qobject_cast<WMainWindow*>(window->getMainWidget());
    if (!mainWindow)
        return;
    QMenuBar* bar = mainWindow->menuBar();
    // Entered before applyLookAndFeel, which reaches the bars through this map.
    m_menuBars.insert(window, bar);
    applyStartMenuStyle(this, bar, window);
    for (Shared<Node> const& child : getChildren()) {
        if (auto* group = dynamic_cast<NStartMenuGroup*>(child.node()))
            group->createPullDownGroup(window, bar);
    }
    applyLookAndFeel(nullptr);
}

void NStartMenu::destroyPullDown(Shared<Node> const& window)
{
    if (!m_menuBars.contains(window))
        return;
    for (Shared<Node> const& child : getChildren()) {
        if (auto* group = dynamic_cast<NStartMenuGroup*>(child.node()))
            group->destroyPullDownGroup(window);
    }
    // The groups take their menus out first. The bar itself belongs to the main window and is only
    // forgotten here.
    m_menuBars.remove(window);
}

// ---- The "tree" form -------------------------------------------------------------------

void NStartMenu::createTree(Shared<Node> const& window)
{
    // Each window has at most one docked tree; a repeated call changes nothing.
    if (!window || m_trees.contains(window))
        return;
    auto* mainWindow = qobject_cast<WMainWindow*>(window->getMainWidget());
    if (!mainWindow)
        return;
    QString const windowName = window->getExplicitName();
    auto* dock = new QDockWidget(mainWindow);
    dock->setObjectName(windowName + QStringLiteral("_StartMenuDockWindow"));

    // destroyTree builds the same key when it saves the size, so the two must be changed together.
    QString const key = m_settingsKey + QStringLiteral("Windows/")
        + Utilities::settingsKeyElement(window->getAUIName());
    QSize saved;
    bool const found = readSize(key, sTreeWidth, sTreeHeight, saved);
    // A font sized in pixels reports a point size of -1, which is raised to 0 here.
    double const fontSize = qMax(0.0, computeFont(mainWindow->font(), -1).pointSizeF());
    QSize const size = found && settingsUsable()
        ? saved
        : StyleManager::getStartMenuSize(window->getStyleProperty(SA_startMenuSize, nullptr), fontSize);
    QSize const minimum = StyleManager::getStartMenuSize(QStringLiteral("tiny"), fontSize);

    View* view = getView();
    // The tree is a child of the dock. Other methods rely on this and reach the dock through
    // parentWidget(), to set its title, lift its minimum size or delete it.
    auto* tree = new WStartMenuTree(dock, windowName + QLatin1Char('_') + getExplicitName() + QStringLiteral("_ListView"),
                                    size, minimum, Shared<Node>(this), view);
    tree->setVisible(true);
    // The tree has to be in the map before applyLookAndFeel runs, since the styling walks the map.
    m_trees.insert(window, tree);
    prepareTree(tree);
    dock->setWindowTitle(isAUITextUsed() ? getAUIText() : QStringLiteral("StartMenu"));
    for (Shared<Node> const& child : getChildren()) {
        if (auto* group = dynamic_cast<NStartMenuGroup*>(child.node()))
            group->createTreeGroup(window, tree);
    }
    // With no features the user cannot close, move or float the dock.
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    dock->setFloating(false);
    dock->setAllowedAreas(Qt::AllDockWidgetAreas);
    dock->setTitleBarWidget(nullptr);
    // The dock opens at least at its saved size; freeDockSize lifts that.
    dock->setMinimumSize(saved);
    // The timer lets the layout settle at the saved size before timerEvent calls freeDockSize. For
    // a window that is not yet visible no timer is started here, and the minimum stays until
    // freeDockSize is called.
    if (mainWindow->isVisible() && view && view->getTimerManager()) {
        view->getTimerManager()->killTimer(m_dockTimer, __FILE__, __LINE__);
        m_dockTimer = view->getTimerManager()->startTimer(this, 100, __FILE__, __LINE__);
    }
    dock->setWidget(tree);
    mainWindow->addDockWidget(Qt::LeftDockWidgetArea, dock);
    // Key presses in the tree then pass through eventFilter to handleTreeKey.
    tree->installEventFilter(this);
    connect(tree, &QTreeWidget::itemDoubleClicked, this, &NStartMenu::tree_double_clicked);
    connect(tree, &QTreeWidget::currentItemChanged, this, &NStartMenu::tree_item_selected);
    applyLookAndFeel(nullptr);
    Utilities::setWidgetBackground(dock, QApplication::palette().color(QPalette::Window));
    Utilities::setWidgetBackground(tree, QApplication::palette().color(QPalette::Base));
}

void NStartMenu::destroyTree(Shared<Node> const& window)
{
    WStartMenuTree* tree = m_trees.value(window);
    if (!tree)
        return;
    // The selection signals of disappearing items are not comments to show.
    bool const wasDestroying = flags().destroying;
    // The former value is put back at the end, so a call made while the menu is already being
    // destroyed does not clear the flag.
    flags().destroying = true;
    // Saved while the tree still exists; createTree reads it back for a window of the same name.
    saveSize(m_settingsKey + QStringLiteral("Windows/") + Utilities::settingsKeyElement(window->getAUIName()),
             sTreeWidth, sTreeHeight, tree->size());
    // The groups drop their items before the dock is deleted, because the dock takes the tree and
    // its remaining items with it.
    for (Shared<Node> const& child : getChildren()) {
        if (auto* group = dynamic_cast<NStartMenuGroup*>(child.node()))
            group->destroyTreeGroup(window);
    }
    View* view = getView();
    Shared<NUserInterface> const root = view ? view->getMainNode() : Shared<NUserInterface>();
    // Once the program goes, the window's own destruction takes the dock.
    if (view && !view->isApplicationEnded() && root && !root->flags().destroying)
        delete tree->parentWidget();
    // The entry goes even when the dock was left to its window, so the map keeps no pointer to a
    // tree that will disappear.
    m_trees.remove(window);
    flags().destroying = wasDestroying;
}

// Lifts the minimum size that createTree set, so that the docks can be made smaller again.
void NStartMenu::freeDockSize()
{
    for (auto const& entry : m_trees.entries()) {
        if (auto* dock = qobject_cast<QDockWidget*>(entry.second->parentWidget()))
            dock->setMinimumSize(0, 0);
    }
}

// ---- Commands and groups ------------------------------------------------------------------

void NStartMenu::addMenuCommand(Shared<NStartMenuCommand> const& command, QTreeWidgetItem* item)
{
    // Both tree forms share this map, and the slots use it to get from an item to its command.
    // Items without an entry, such as a null item, activate nothing.
    if (item)
        m_commands.insert(item, command);
}

void NStartMenu::removeMenuCommand(QTreeWidgetItem* item)
{
    // The key is the item's address, so an entry must be removed before its item is freed; a later
    // item at the same address would otherwise find the old command.
    m_commands.remove(item);
}

// Serves a group that arrives after the forms were built. The inMenu and inTree checks keep a
// group that is already shown from being added twice.
void NStartMenu::addStartMenuGroup(Shared<NStartMenuGroup> const& group)
{
    for (auto const& entry : m_menuBars.entries()) {
        if (!group->inMenu(entry.first))
            group->createPullDownGroup(entry.first, entry.second);
    }
    for (auto const& entry : m_trees.entries()) {
        if (!group->inTree(entry.first))
            group->createTreeGroup(entry.first, entry.second);
    }
}

void NStartMenu::registerChild(Shared<Node> const& child)
{
    QString const text = child ? child->getAUIText() : QString();
    if (text.isEmpty())
        return;
    // The text with its assigned mnemonic is stored apart from the plain text, which stays as
    // received.
    child->setAttributeIntern(NAttr::_Text, m_mnemonics.assignStartMenu(text, child));
}

void NStartMenu::remStartMenuGroup(Shared<NStartMenuGroup> const& group)
{
    // Gives the group's mnemonic back so that a later group can use it.
    m_mnemonics.release(group->getAUI_Text());
}

// ---- Activation --------------------------------------------------------------------------

void NStartMenu::tree_double_clicked(QTreeWidgetItem* item, int)
{
    // A null item finds no command, so the test below returns before item is dereferenced.
    Shared<NStartMenuCommand> const command = m_commands.value(item);
    if (!command || !(item->flags() & Qt::ItemIsEnabled))
        return;
    // The command is only scheduled here. m_fromPopTree records that the pop-up should close once
    // it is sent; handleTreeKey calls this slot directly, without a signal from the tree, and so
    // sets the flag itself.
    itemActivated(command->getId());
    if (sender() && sender() == popTree())
        m_fromPopTree = true;
}

void NStartMenu::itemActivated(int id)
{
    View* view = getView();
    Shared<Node> const node = view ? view->getNode(id) : Shared<Node>();
    if (!node || node->getTag() != NName::NodeStartMenuCommand || !view->getTimerManager())
        return;
    // From here until the timer fires only the id is kept, since the command may be removed in the
    // meantime.
    view->setWaitingForKTB(true);
    m_pendingCommand = id;
    // A second activation within the delay replaces the first.
    view->getTimerManager()->killTimer(m_activationTimer, __FILE__, __LINE__);
    m_activationTimer = view->getTimerManager()->startTimer(this, 100, __FILE__, __LINE__);
}

void NStartMenu::timerEvent(QTimerEvent* event)
{
    View* view = getView();
    TimerManager* timers = view ? view->getTimerManager() : nullptr;
    if (!timers) {
        QObject::timerEvent(event);
        return;
    }
    // An id of 0 means that no timer is running, so it is excluded before the comparison.
    if (m_activationTimer != 0 && event->timerId() == m_activationTimer) {
        Shared<Node> const node = view->getNode(m_pendingCommand);
        // The timer is ended before the command is sent, so it cannot fire again for the same
        // activation.
        timers->killTimer(m_activationTimer, __FILE__, __LINE__);
        m_pendingCommand = -1;
        // A command removed meanwhile is not sent.
        if (node && node->getTag() == NName::NodeStartMenuCommand) {
            view->getControllerUI()->actionPerformed(node);
            if (m_fromPopTree)
                hidePopWindow();
        }
        // Cleared even if the command had gone; otherwise the next activation in a docked tree
        // would close the pop-up.
        m_fromPopTree = false;
    } else if (m_dockTimer != 0 && event->timerId() == m_dockTimer) {
        timers->killTimer(m_dockTimer, __FILE__, __LINE__);
        freeDockSize();
    } else {
        QObject::timerEvent(event);
    }
}

// ---- Comments ---------------------------------------------------------------------------------

void NStartMenu::tree_item_selected(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    // An item without a command gives null, and the comment shown before stays in place.
    Shared<NStartMenuCommand> const command = m_commands.value(current);
    if (!flags().destroying && command && getView())
        getView()->displayComment(Shared<Node>(this), command->getAUIComment());
}

void NStartMenu::poptree_item_selected(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    // The status label is reached through a pointer that destroy() sets to null, hence the extra
    // test.
    Shared<NStartMenuCommand> const command = m_commands.value(current);
    if (!flags().destroying && command && m_popStatus)
        m_popStatus->setText(command->getAUIComment());
}

// Unlike the tree slots, this clears the displayed comment when the id has no node.
void NStartMenu::highlighted(int id)
{
    if (View* view = getView()) {
        Shared<Node> const node = view->getNode(id);
        view->displayComment(Shared<Node>(this), node ? node->getAUIComment() : QString());
    }
}

// ---- Keys --------------------------------------------------------------------------------------

bool NStartMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (m_popWindow && watched == m_popWindow) {
        if (event->type() == QEvent::Close) {
            // The window is only hidden; the current window takes over again.
            m_popSize = m_popWindow->size();
            m_popWindow->hide();
            if (View* view = getView())
                view->getShowScheduler().scheduleResetCurrentWindow(view->getCurrentWindowNode());
            // Ignoring the event and returning true keep the window from really closing, so the
            // same window and tree can be shown again later.
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            // The modifiers must match exactly: Ctrl+W closes, Ctrl+Shift+W does not. The event is
            // still passed on afterwards.
            auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_F4 && key->modifiers() == Qt::AltModifier)
                || (key->key() == Qt::Key_W && key->modifiers() == Qt::ControlModifier))
                m_popWindow->close();
        }
        return false;
    }
    // The pop-up's tree is not in m_trees, so it needs its own test. A tree that is neither falls
    // through to the base class.
    auto* tree = qobject_cast<WStartMenuTree*>(watched);
    if (tree && event->type() == QEvent::KeyPress && (tree == popTree() || m_trees.ownerOf(tree)))
        return handleTreeKey(tree, static_cast<QKeyEvent*>(event));
    return QObject::eventFilter(watched, event);
}

bool NStartMenu::handleTreeKey(WStartMenuTree* tree, QKeyEvent* event)
{
    View* view = getView();
    Shared<NWindow> const window = view ? view->getCurrentWindowNode() : Shared<NWindow>();
    // The shortcuts come from the current window's style; without a window the key is left to the
    // tree.
    if (!window)
        return false;
    QString const first = ActionManager::transformAccel(window->getStyleProperty(SA_startMenuExecShortcut, nullptr)).toUpper();
    QString const second = ActionManager::transformAccel(window->getStyleProperty(SA_startMenuExecShortcut2, nullptr)).toUpper();
    QString const name = ControllerUI::qt2solmarKey(event);
    int const key = event->key();
    // Return, Enter and Space activate only while the first shortcut is empty. Setting the first
    // replaces them; the second is accepted in addition in either case.
    bool const plainKey = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    if ((first.isEmpty() && plainKey) || (!first.isEmpty() && name == first) || (!second.isEmpty() && name == second)) {
        // The current item may be null, a group or disabled; the slot then schedules nothing, but
        // the key is still consumed.
        tree_double_clicked(tree->currentItem(), 0);
        if (m_activationTimer != 0 && tree == popTree())
            m_fromPopTree = true;
        return true;
    }
    // Does nothing when the pop-up is not visible. The key goes on to the tree in either case.
    if (key == Qt::Key_Escape)
        hidePopWindow();
    return false;
}

// ---- Attributes, focus, look and feel ----------------------------------------------------------

void NStartMenu::updateAttribute(char const* name, QString const& value)
{
    // The new title goes to the pop-up and to each dock; a menu bar has no title to change.
    if (name == NAttr::Text) {
        if (m_popWindow)
            m_popWindow->setWindowTitle(value);
        for (auto const& entry : m_trees.entries()) {
            if (QWidget* dock = entry.second->parentWidget())
                dock->setWindowTitle(value);
        }
    } else if (name == NAttr::Image) {
        if (View* view = getView())
            view->getPixmap(Shared<Node>(this), value, usesImageCache(), true, false);
    }
}

void NStartMenu::setPixmap(QPixmap const& pixmap, QString const&, bool, pixmapType)
{
    // Only the pop-up window has an icon to show; without it the pixmap is dropped.
    if (m_popWindow)
        m_popWindow->setWindowIcon(QIcon(pixmap));
}

void NStartMenu::setFocus()
{
    View* view = getView();
    if (!view)
        return;
    Shared<NWindow> const window = view->getCurrentWindowNode();
    Shared<NUserInterface> const root = view->getMainNode();
    bool const container = view->getProgramType() == View::ContainerProgram;
    QWidget* target = nullptr;
    // The first target that exists wins: the current window's docked tree, the main node's tree in
    // a container program, the visible pop-up tree, then the window's own widget outside
    // containers, and last the main node's widget unless it is being destroyed.
    if (window && m_trees.contains(window))
        target = m_trees.value(window);
    else if (container && root && m_trees.contains(root))
        target = m_trees.value(root);
    else if (popTree() && popTree()->isVisible())
        target = popTree();
    else if (window && !container && window->getMainWidget())
        target = window->getMainWidget();
    else if (root && !root->flags().destroying && root->getMainWidget())
        target = root->getMainWidget();
    if (target)
        target->setFocus(Qt::ShortcutFocusReason);
}

// Only docked trees count; focus in the pop-up tree or in a menu bar gives false.
bool NStartMenu::hasFocus() const
{
    QWidget* focus = QApplication::focusWidget();
    for (auto const& entry : m_trees.entries()) {
        if (entry.second == focus)
            return true;
    }
    return false;
}

void NStartMenu::applyLookAndFeel(int* state)
{
    QStyle* style = Utilities::getLFStyle(getStyleProperty(SA_lookAndFeel, state));
    if (m_popWindow && style)
        Utilities::setWidgetStyle(m_popWindow, style);
    // The style returned for the trees is passed on to the menu bars, so the order of the two
    // calls matters.
    style = applyOwnersStyle(style, m_trees, [](WStartMenuTree* tree) { return tree; });
    applyOwnersStyle(style, m_menuBars, [](QMenuBar* bar) { return bar; });
}

// ---- Automation ------------------------------------------------------------------------------

QString NStartMenu::getRealType(Shared<Node> const& window) const
{
    // Forms that have actually been built come first. The style is asked only when the window has
    // neither, and only for a real window node; otherwise the answer is a null string.
    if (m_trees.contains(window))
        return Tree;
    if (m_menuBars.contains(window))
        return Menu;
    if (window && window->getTag() == NName::NodeWindow
        && window->getStyleProperty(SA_startMenuPosition, nullptr) == PopTree)
        return PopTree;
    return QString();
}

QString NStartMenu::getTitle(Shared<Node> const& window) const
{
    // A window with a docked tree gives the dock's title. One with only a menu bar gives a null
    // string, unless its style asks for the pop-up and that exists.
    if (WStartMenuTree* tree = m_trees.value(window))
        return tree->parentWidget() ? tree->parentWidget()->windowTitle() : QString();
    if (m_popWindow && window && window->getTag() == NName::NodeWindow
        && window->getStyleProperty(SA_startMenuPosition, nullptr) == PopTree)
        return m_popWindow->windowTitle();
    return QString();
}

// ---- Destruction ------------------------------------------------------------------------------

void NStartMenu::destroy()
{
    View* view = getView();
    if (view && view->getTimerManager()) {
        // Both timers end first, so neither can fire into a menu that is half taken down.
        view->getTimerManager()->killTimer(m_activationTimer, __FILE__, __LINE__);
        view->getTimerManager()->killTimer(m_dockTimer, __FILE__, __LINE__);
    }
    disconnect();
    // Must come before setMainWidget(nullptr), after which popTree() no longer finds the tree.
    if (WStartMenuTree* tree = popTree())
        saveSize(m_settingsKey, sPopWidth, sPopHeight, tree->size());
    // A second StartMenu, which the View refused, leaves the first alone.
    if (view && view->getStartMenu().node() == this)
        view->removeStartMenu();
    m_mnemonics.clear();
    m_menuBars.clear();
    m_trees.clear();
    // Emptied before the pop-up is deleted, so a selection signal from its disappearing items
    // finds no command.
    m_commands.clear();
    setMainWidget(nullptr);
    // Takes the tree and the status label with it as child widgets, which is why m_popStatus is
    // only set to null.
    delete m_popWindow;
    m_popWindow = nullptr;
    m_popStatus = nullptr;
    AuiStartMenu::destroy();
}

#include "moc_nstartmenu.cpp"
