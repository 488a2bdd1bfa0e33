/*
 * Shows one tool bar node as separate Qt tool bars, one for each owner that displays it, tracked
 * in a map from owner to bar. Creation either builds the bar in the node's own window or hands the
 * node to the View; building a bar fills it from the node's children, and children added later go
 * into every bar already in the map. Styling, showing and hiding walk the same map, so they reach
 * only bars already entered there. Right-clicking picks a context owner first, and the menu entry
 * then switches the button texts of that owner's bar.
 */
#include "view/actions/ntoolbar.h"

#include "controller/session/view.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/actions/actionmanager.h"
#include "view/actions/ntoolbaritem.h"
#include "view/widget/wcolor.h"
#include "view/widget/wtoolbutton.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindow.h"
#include "view/windows/wmainwindow.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QPointer>

namespace {

bool hasTag(Shared<Node> const& node, char const* tag)
{
    return node && node->getTag() == tag;
}

// The search starts at the parent, so a main window passed in is not its own answer. A null widget
// or a chain without a WMainWindow gives null.
WMainWindow* mainWindowAbove(QWidget const* widget)
{
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* main = qobject_cast<WMainWindow*>(w))
            return main;
    }
    return nullptr;
}

// Matches anywhere in the value and ignores case, and the first hit wins: "TEXTBESIDEICON" puts
// the text beside the icon, while an empty or unknown value puts it under the icon.
Qt::ToolButtonStyle styleForPosition(QString const& position)
{
    if (position.contains(QLatin1String("textBesideIcon"), Qt::CaseInsensitive))
        return Qt::ToolButtonTextBesideIcon;
    if (position.contains(QLatin1String("textFollowSystem"), Qt::CaseInsensitive))
        return Qt::ToolButtonFollowStyle;
    return Qt::ToolButtonTextUnderIcon;
}

} // namespace

// ---- Widget ------------------------------------------------------------------------

WToolBar::WToolBar(WMainWindow* mainWindow, QString const& name, Shared<NToolBar> const& node, bool textShown,
                   QString const& dockAreaName)
    : QToolBar(mainWindow), m_node(node), m_dockAreaName(dockAreaName), m_textShown(textShown)
{
    setObjectName(name);
    setPalette(mainWindow->palette());
}

// The parent link is still intact here, so the window can be found and told to drop the bar. If
// the main window itself is being destroyed, its children go while it is already reduced to a
// plain QWidget, the cast fails and the call is skipped. The node is released last so that node()
// still works during removeWToolBar.
WToolBar::~WToolBar()
{
    if (WMainWindow* main = mainWindowAbove(this))
        main->removeWToolBar(this);
    m_node.reset();
}

// While the main window computes its own size hint the bar reports width 0 and keeps its height,
// so a long row of buttons cannot force the window wider. At other times the normal hint applies.
QSize WToolBar::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    WMainWindow* main = mainWindowAbove(this);
    if (main && main->isInSizeHint())
        hint.setWidth(0);
    return hint;
}

// ---- Node --------------------------------------------------------------------------

NToolBar::NToolBar(View* view, Shared<Node> const& parent, int id) : AuiToolBar(view, parent, id) {}

NToolBar::~NToolBar() = default;

// Only direct children that are items, in child order; separators are left out.
QList<Shared<NToolBarItem>> NToolBar::items() const
{
    QList<Shared<NToolBarItem>> list;
    for (Shared<Node> const& child : getChildren()) {
        if (auto* item = dynamic_cast<NToolBarItem*>(child.node()))
            list << Shared<NToolBarItem>(item);
    }
    return list;
}

void NToolBar::createWidget()
{
    View* view = getView();
    if (Shared<NWindow> const window = getOwnWindow()) {
        createToolBar(Shared<Node>(window));
        Shared<NUserInterface> const& root = view->getMainNode();
        if (root && root->isTraditional())
            view->addCompatToolBar(Shared<NToolBar>(this));
    } else if (view) {
        // No bar is built at this point; without an own window the node is only registered with
        // the View, and bars appear when createToolBar is called for an owner.
        view->addToolBar(Shared<NToolBar>(this));
    }
    applyLookAndFeel(nullptr);
}

// Every early return comes before the bar is constructed, so a missing owner, root or main window,
// or a dock area set to a "no" value, leaves the map unchanged.
void NToolBar::createToolBar(Shared<Node> const& owner)
{
    View* view = getView();
    Shared<NUserInterface> const root = view ? view->getMainNode() : Shared<NUserInterface>();
    if (!owner || !root)
        return;
    auto* window = hasTag(owner, NName::NodeWindow) ? static_cast<NWindow*>(owner.node()) : nullptr;
    QString const dockAreaName = window ? window->getDockAreaForToolBars() : root->getDockAreaForToolBars();
    // A "no" value here does not suppress the bar, it only pins it: the bar can then be neither
    // moved nor floated.
    bool const fixed = Utilities::isSANoLike(owner->getStyleProperty(SA_toolBarDocking, nullptr));
    if (Utilities::isSANoLike(dockAreaName))
        return;
    auto* main = qobject_cast<WMainWindow*>(owner->getMainWidget());
    // In a traditional program an owner may have no WMainWindow of its own, and its bar then goes
    // into the main window of the root.
    if (!main && root->isTraditional())
        main = root->getMainWindow();
    if (!main)
        return;
    // Remembered so that a main window which was visible and is hidden after the bar's
    // construction gets shown again, while one that was hidden stays hidden.
    bool const wasVisible = main->isVisible();
    // Qt tells tool bars apart by object name when it saves or restores a main window's state. A
    // node without its own window can have bars for several owners, so the owner's name goes in
    // front: owner "w1" and node name "T" give "w1_T".
    QString name = getExplicitName();
    if (!getOwnWindow())
        name = owner->getExplicitName() + QLatin1Char('_') + name;
    // The View's setting and the node's own attribute must both allow texts; either one can turn
    // them off.
    bool const textShown = view->isToolBarTextShown() && !getAUIButtonTextHidden();
    auto* toolBar = new WToolBar(main, name, Shared<NToolBar>(this), textShown, dockAreaName);
    if (wasVisible && !main->isVisible())
        main->show();
    toolBar->setToolButtonStyle(styleForPosition(getStyleProperty(SA_toolBarTextPosition, nullptr)));
    toolBar->setMovable(!fixed);
    toolBar->setFloatable(!fixed);
    toolBar->setFont(getFont());
    Utilities::setWidgetStyle(toolBar, main->style());
    toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    view->addQWidget(toolBar, Shared<Node>(this));
    toolBar->installEventFilter(this);
    // A second call for the same owner replaces the earlier bar; on the first call the lookup
    // gives null and the delete does nothing. The new bar must be in the map before updateStyle,
    // because the apply methods of this class find bars only there.
    delete m_toolBars.value(owner);
    m_toolBars.insert(owner, toolBar);
    updateStyle(nullptr);
    for (Shared<Node> const& child : getChildren()) {
        if (auto* item = dynamic_cast<NToolBarItem*>(child.node()))
            item->createToolBarItem(owner, toolBar);
        else if (auto* separator = dynamic_cast<NToolBarSeparator*>(child.node()))
            separator->setActionForToolBar(toolBar, toolBar->addSeparator());
    }
    // Qt gives dock widget areas and tool bar areas the same numeric values, which is what makes
    // this cast valid.
    main->prependWToolBar(Qt::ToolBarArea(int(Utilities::stringToDockArea(dockAreaName))), toolBar, !root->isTabbed());
}

// Unknown owners are ignored, so a repeated call does no harm. The children drop their references
// for this owner first, while the bar still exists.
void NToolBar::destroyToolBar(Shared<Node> const& owner)
{
    WToolBar* toolBar = m_toolBars.value(owner);
    if (!toolBar)
        return;
    for (Shared<Node> const& child : getChildren()) {
        if (auto* item = dynamic_cast<NToolBarItem*>(child.node()))
            item->forgetOwner(owner);
        else if (auto* separator = dynamic_cast<NToolBarSeparator*>(child.node()))
            separator->destroyToolBarSeparator(toolBar);
    }
    // Deletion waits for the event loop, so the bar is hidden now to vanish at once.
    toolBar->hide();
    toolBar->deleteLater();
    m_toolBars.remove(owner);
    // Otherwise the text switch would keep referring to an owner that no longer has a bar.
    if (m_contextWindow == owner)
        m_contextWindow.reset();
}

// Each bar holds a shared reference to this node, so the node cannot go away until its bars do.
// The final loop runs over keys(), a copy, because destroyToolBar removes entries from the map as
// it goes.
void NToolBar::destroy()
{
    View* view = getView();
    if (Shared<NWindow> const window = getOwnWindow())
        destroyToolBar(Shared<Node>(window));
    if (view) {
        view->removeCompatToolBar(Shared<NToolBar>(this));
        view->removeToolBar(Shared<NToolBar>(this));
    }
    // Owners the View no longer lists still hold a tool bar of this node.
    for (Shared<Node> const& owner : m_toolBars.keys())
        destroyToolBar(owner);
    m_toolBars.clear();
    m_contextWindow.reset();
}

// The flag makes a second call for the same child a no-op. It is set even when no bar exists yet;
// createToolBar picks the child up from getChildren() later.
void NToolBar::addGraphicalChild(Shared<Node> const& child)
{
    if (child->flags().inGraphicalParent)
        return;
    for (auto it = m_toolBars.constBegin(); it != m_toolBars.constEnd(); ++it) {
        if (auto* item = dynamic_cast<NToolBarItem*>(child.node()))
            item->createToolBarItem(it.key(), it.value());
        else if (auto* separator = dynamic_cast<NToolBarSeparator*>(child.node()))
            separator->setActionForToolBar(it.value(), it.value()->addSeparator());
    }
    child->flags().inGraphicalParent = true;
}

void NToolBar::updateAttribute(char const* name, QString const& value)
{
    // The children carry out this attribute, so it is passed to them and does not reach
    // Node::updateAttribute.
    if (name == NAttr::ButtonTextHidden) {
        for (Shared<Node> const& child : getChildren())
            child->updateAttribute(NAttr::ButtonTextHidden, value);
        return;
    }
    Node::updateAttribute(name, value);
}

// Joins window name, form name and node tag, then adds the AUI tag or, failing that, the AUI name.
// With window "w1", form "f", node tag "T" and AUI tag "my bar" the result is "w1_f_T_tag_my_bar".
// Spaces are replaced only in the suffix.
QString NToolBar::getExplicitName()
{
    QString name;
    if (Shared<NWindow> const window = getOwnWindow())
        name += window->getAUIName() + QLatin1Char('_');
    if (hasTag(getParent(), NName::NodeForm))
        name += getParent()->getAttribute(NAttr::Name) + QLatin1Char('_');
    name += QString::fromLatin1(getTag());
    QString suffix;
    if (isAUITagUsed() && !getAUITag().isEmpty())
        suffix = QStringLiteral("_tag_") + getAUITag();
    else if (isAUINameUsed() && !getAUIName().isEmpty())
        suffix = QStringLiteral("_name_") + getAUIName();
    return name + suffix.replace(QLatin1Char(' '), QLatin1Char('_'));
}

void NToolBar::showWidget()
{
    for (WToolBar* toolBar : m_toolBars)
        toolBar->show();
}

void NToolBar::hideWidget()
{
    for (WToolBar* toolBar : m_toolBars)
        toolBar->hide();
}

// ---- Text ---------------------------------------------------------------------------

void NToolBar::setToolBarItemStyle(Shared<NToolBarItem> const& item, WToolBarButton* button, bool showText)
{
    if (!button)
        return;
    if (!showText) {
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        return;
    }
    int state = -1;
    QString position = item->getStyleProperty(SA_toolBarTextPosition, &state);
    // The item's own position takes precedence over its parent's; if both are empty, the text goes
    // under the icon.
    if (position.isEmpty() && item->getParent())
        position = item->getParent()->getStyleProperty(SA_toolBarTextPosition, nullptr);
    button->setToolButtonStyle(styleForPosition(position));
}

void NToolBar::enableText(bool on)
{
    WToolBar* toolBar = m_toolBars.value(m_contextWindow);
    if (toolBar)
        toolBar->setTextShown(on);
    // The View's setting changes even when the context window has no bar, and createToolBar reads
    // it for bars built later. Other existing bars keep their state.
    if (getView())
        getView()->setToolBarTextShown(on);
    if (!toolBar)
        return;
    for (Shared<NToolBarItem> const& item : items())
        setToolBarItemStyle(item, item->buttonOf(m_contextWindow), on);
}

void NToolBar::enableText(WToolBar* toolBar, bool on)
{
    // Buttons are looked up by owner, so the map is searched backwards from bar to owner. A bar
    // that is not in the map changes nothing, not even the View's setting.
    for (auto it = m_toolBars.constBegin(); it != m_toolBars.constEnd(); ++it) {
        if (it.value() != toolBar)
            continue;
        toolBar->setTextShown(on);
        for (Shared<NToolBarItem> const& item : items())
            setToolBarItemStyle(item, item->buttonOf(it.key()), on);
        if (getView())
            getView()->setToolBarTextShown(on);
        return;
    }
}

void NToolBar::switchEnableText()
{
    WToolBar* toolBar = m_toolBars.value(m_contextWindow);
    // Without a tool bar of the context window there is nothing to switch.
    if (toolBar)
        enableText(!toolBar->isTextShown());
}

// Two passes are needed because an item's text depends on its siblings. Texts "Save" and "" become
// "Save" and " ", whereas if all are empty each stays empty.
void NToolBar::updateText()
{
    QList<Shared<NToolBarItem>> const list = items();
    bool anyText = false;
    for (Shared<NToolBarItem> const& item : list)
        anyText = anyText || !item->getAUIText().isEmpty();
    for (Shared<NToolBarItem> const& item : list) {
        QString const text = item->getAUIText();
        item->updateAttribute(NAttr::_Text, !text.isEmpty() ? text : anyText ? QStringLiteral(" ") : QString(""));
    }
}

// ---- Events --------------------------------------------------------------------------

void NToolBar::chooseContextWindow()
{
    View* view = getView();
    Shared<NUserInterface> const root = view ? view->getMainNode() : Shared<NUserInterface>();
    if (Shared<NWindow> const window = getOwnWindow())
        m_contextWindow = Shared<Node>(window);
    else if (root && (view->getProgramType() == View::ContainerProgram || root->isTraditional()))
        m_contextWindow = Shared<Node>(root);
    else if (view)
        m_contextWindow = Shared<Node>(view->getCurrentWindowNode());
}

// Relies on chooseContextWindow having run, since the check mark shows the state of that owner's
// bar. Setting the check mark does not emit triggered, so filling the menu does not switch the
// texts.
void NToolBar::fillContextMenu(QMenu* menu)
{
    if (!menu->actions().isEmpty())
        menu->addSeparator();
    QAction* entry = menu->addAction(tr("Enable Text"), this, &NToolBar::switchEnableText);
    entry->setCheckable(true);
    WToolBar* toolBar = m_toolBars.value(m_contextWindow);
    entry->setChecked(toolBar && toolBar->isTextShown());
}

bool NToolBar::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ContextMenu: {
        auto* widget = qobject_cast<QWidget*>(watched);
        // The menu is a child of the widget and exec runs a nested event loop, in which the widget
        // may be deleted along with the menu. The QPointer then turns null and the later delete
        // does nothing.
        QPointer<QMenu> menu = new QMenu(widget);
        if (getView() && getView()->getActionManager())
            getView()->getActionManager()->appendMenuWithActions(menu);
        // The context window must be chosen before the menu is filled and before the keyboard
        // position is worked out, as both look up its bar.
        chooseContextWindow();
        fillContextMenu(menu);
        applyLookAndFeelTo(menu, nullptr, menu->parentWidget() ? menu->parentWidget()->style() : nullptr);
        QPoint at = QCursor::pos();
        // A menu opened from the keyboard has no meaningful mouse position, so it opens 10 pixels
        // in from the top left corner of the bar's parent, if there is one.
        if (static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
            WToolBar* toolBar = m_toolBars.value(m_contextWindow);
            if (QWidget* parent = toolBar ? toolBar->parentWidget() : nullptr)
                at = parent->mapToGlobal(QPoint(10, 10));
        }
        menu->exec(at);
        delete menu.data();
        return true;
    }
    case QEvent::Show:
        updateStyle(nullptr);
        return false;
    case QEvent::MouseButtonPress:
        return checkCtrlRightClick(qobject_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event));
    default:
        return false;
    }
}

// ---- Look ------------------------------------------------------------------------------

void NToolBar::applyLookAndFeel(int* state)
{
    // A look set on the node wins for all bars; otherwise each bar takes the look of its own
    // owner, so bars of one node can differ.
    QStyle* style = Utilities::getLFStyle(getStyleProperty(SA_lookAndFeel, state));
    for (auto it = m_toolBars.constBegin(); it != m_toolBars.constEnd(); ++it) {
        QStyle* chosen = style ? style : Utilities::getLFStyle(it.key()->getStyleProperty(SA_lookAndFeel, nullptr));
        Utilities::setWidgetStyle(it.value(), chosen);
    }
}

void NToolBar::applyColor(WColor const& foreground, WColor const& background)
{
    for (WToolBar* toolBar : m_toolBars) {
        // Qt palettes keep separate colours per group, so all three are set to keep the colours
        // when the window is inactive or the bar disabled.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            Utilities::setWidgetForeAndBack(toolBar, foreground, background, group);
    }
}

void NToolBar::applyBackgroundGradient(QGradient const& gradient)
{
    for (WToolBar* toolBar : m_toolBars)
        Utilities::setWidgetBackgroundGradient(toolBar, gradient);
}

void NToolBar::applyBackground(QPixmap const& pixmap, bool)
{
    for (WToolBar* toolBar : m_toolBars)
        Utilities::setWidgetBackgroundImage(toolBar, pixmap);
}

#include "moc_ntoolbar.cpp"
