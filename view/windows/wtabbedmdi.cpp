/*
 * Keeps one tab per node and lets close buttons request that a window be closed without removing
 * its page. The node list, and in per-tab mode the button list, run parallel to the tabs, so one
 * index serves all three. Adding or choosing a tab leads to tabChanged, which updates the corner
 * button and tells the main node which window is on top. Close clicks go through sendCloseWindow
 * to the controller of the page's own view; removeTabbedNode later takes the page out. Resizes and
 * tool button clicks shift the tabs, so the buttons are placed again, partly through a timer.
 */
#include "view/windows/wtabbedmdi.h"

#include "controller/session/controllerui.h"
#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/wmainwindow.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QTabBar>

namespace {

// Closing is allowed unless the style property holds a no-like value; a null node can't be closed.
bool allowsClosing(Shared<Node> const& node)
{
    return node && !Utilities::isSANoLike(node->getStyleProperty(SA_windowOptionClose, nullptr));
}

QString titleOf(Shared<Node> const& node)
{
    QString const text = node->getAttribute(NAttr::Text);
    return text.isEmpty() ? node->getAttribute(NAttr::Name) : text;
}

}

WCloseTabButton::WCloseTabButton(QWidget* parent, bool closable)
    : QToolButton(parent)
    , m_closable(closable)
{
}

// The button is installed as a filter on itself, so it sees Enter while still disabled and can
// switch itself on. A button that may not close stays disabled even under the pointer.
bool WCloseTabButton::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter)
        setEnabled(m_closable);
    else if (event->type() == QEvent::Leave)
        setEnabled(false);
    return QToolButton::eventFilter(watched, event);
}

WTabbedMdi::WTabbedMdi(View* view, QWidget* parent, QString const& name, TabCloseMethod method)
    : WTabWidget(parent, name)
    , m_view(view)
    , m_closeMethod(method)
{
    setObjectName(name);
    tabBar()->setObjectName(name + QLatin1String("_TabBar"));
    // Created before the loops below, so that it is among the children they colour and connect. It
    // starts disabled because there is no page yet; tabChanged enables it.
    if (cornerButton()) {
        m_closeButton = new QToolButton(this);
        m_closeButton->setObjectName(name + QLatin1String("_CloseButton"));
        m_closeButton->setIcon(QIcon(QStringLiteral(":/ZEL/close.svg")));
        m_closeButton->setAutoRaise(true);
        m_closeButton->setEnabled(false);
        m_closeButton->setAccessibleName(tr("Close"));
        setCornerWidget(m_closeButton, Qt::TopRightCorner);
        connect(m_closeButton, &QToolButton::clicked, this, &WTabbedMdi::closeClicked);
    }
    // A tab the user chooses makes its window the one on top whatever the
    // close method.
    connect(this, &QTabWidget::currentChanged, this, &WTabbedMdi::tabChanged);
    // Pages are added later, so the colour reaches the widget's own parts, such as the tab bar and
    // its buttons, and not the windows shown in the tabs.
    QColor const background = parent ? parent->palette().brush(parent->palette().currentColorGroup(), QPalette::Window).color()
                                     : palette().color(QPalette::Window);
    for (QWidget* widget : findChildren<QWidget*>())
        Utilities::setWidgetBackground(widget, background);
    // The tab bar's scroll arrows are tool buttons too. Scrolling moves the tabs under the per-tab
    // close buttons, which then need placing again.
    for (QToolButton* button : findChildren<QToolButton*>())
        connect(button, &QToolButton::clicked, this, &WTabbedMdi::on_PrevNext_Clicked);
    if (view && view->getMainNode()
        && Utilities::isSAYesLike(view->getMainNode()->getStyleProperty(SA_windowMenu, nullptr)))
        createWindowMenu();
    tabBar()->installEventFilter(this);
    if (parent)
        parent->installEventFilter(this);
}

WTabbedMdi::~WTabbedMdi()
{
    // A timer still pending would otherwise outlive its receiver. The per-tab buttons are children
    // of the tab bar; deleting them here takes them off it, so Qt doesn't delete them twice.
    if (m_timerId && m_view && m_view->getTimerManager())
        m_view->getTimerManager()->killTimer(m_timerId, __FILE__, __LINE__);
    qDeleteAll(m_closeButtons);
}

QString WTabbedMdi::label(QString const& title) const
{
    // The spaces widen the tab, so that the close button laid over its right end has room beside
    // the title.
    return perTabButtons() ? QStringLiteral("    ") + title + QStringLiteral("    ") : title;
}

void WTabbedMdi::addTabbedNode(Shared<Node> const& node)
{
    QWidget* widget = node ? node->getMainWidget() : nullptr;
    if (!widget)
        return;
    widget->setParent(this);
    widget->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // Added before the page, so that the tab change sees the node.
    m_nodes.append(node);
    int const index = addTab(widget, widget->windowIcon(), label(titleOf(node)));
    if (perTabButtons()) {
        // The closing permission is read once, here; a later change of the style property doesn't
        // reach this button. The corner button differs: tabChanged reads the property again on
        // each change.
        auto* button = new WCloseTabButton(tabBar(), allowsClosing(node));
        button->setObjectName(widget->objectName() + QLatin1String("_CLOSE"));
        button->installEventFilter(button);
        button->setFocusPolicy(Qt::NoFocus);
        button->setIcon(QIcon(QStringLiteral(":/ZEL/close.svg")));
        button->setAutoRaise(true);
        button->setEnabled(false);
        m_closeButtons.append(button);
        button->show();
        connect(button, &QToolButton::clicked, this, &WTabbedMdi::closeTabClicked);
        placeCloseButtons();
    }
    // The first page becomes current inside addTab, so setCurrentIndex emits nothing and
    // tabChanged is called directly. For a second page, index 1 against current index 0, the
    // signal makes the call.
    bool const changed = currentIndex() != index;
    setCurrentIndex(index);
    if (!changed)
        tabChanged(index);
}

void WTabbedMdi::removeTabbedNode(Shared<Node> const& node)
{
    int const index = m_nodes.indexOf(node);
    if (index < 0)
        return;
    // The node and its button leave their lists before removeTab, which may emit currentChanged at
    // once: tabChanged must then find the new index in the shortened list. With A and B, removing
    // A leaves B at 0, matching its tab.
    m_nodes.removeAll(node);
    if (perTabButtons() && index < m_closeButtons.size())
        delete m_closeButtons.takeAt(index);
    removeTab(index);
    if (m_nodes.isEmpty() && m_closeButton)
        m_closeButton->setEnabled(false);
    if (perTabButtons())
        placeCloseButtons();
}

Shared<Node> WTabbedMdi::getCurrentWindow() const
{
    // Without a tab the index is -1 and value() returns a null node, which sendCloseWindow
    // ignores.
    return m_nodes.value(currentIndex());
}

QSize WTabbedMdi::sizeHint() const
{
    QSize const hint = WTabWidget::sizeHint();
    return QSize(qMax(hint.width(), 800), qMax(hint.height(), 600));
}

void WTabbedMdi::tabChanged(int index)
{
    // The index is -1 once the last tab has gone.
    if (index < 0 || index >= m_nodes.size())
        return;
    Shared<Node> const node = m_nodes.at(index);
    if (m_closeButton)
        m_closeButton->setEnabled(allowsClosing(node));
    // The corner button is already up to date here; a view that is shutting down gets no change to
    // its window order.
    if (!m_view || m_view->isClosing() || m_view->isBeingDeleted())
        return;
    if (node->getTag() == NName::NodeWindow)
        m_view->getMainNode()->setWindowOnTop(node);
}

void WTabbedMdi::placeCloseButton(int index)
{
    QRect const tab = tabBar()->tabRect(index);
    // Centres the 16-pixel button vertically and leaves the same margin at its right. In a tab 30
    // pixels high, bottom - top is 29, so m is 7: 7 pixels above, 7 below and 7 to the right.
    int const m = (tab.bottom() - tab.top() - 15) / 2;
    WCloseTabButton* button = m_closeButtons.at(index);
    button->setGeometry(tab.right() - m - 15, tab.top() + m, 16, 16);
    QPoint const pointer = tabBar()->mapFromGlobal(QCursor::pos());
    bool const over = button->geometry().contains(pointer);
    // Moving a button under a resting pointer needn't produce a real Enter or Leave, so one is
    // sent to make its enabled state fit its new place.
    if (over) {
        QMouseEvent enter(QEvent::Enter, button->mapFromParent(pointer), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(button, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(button, &leave);
    }
}

void WTabbedMdi::placeCloseButtons()
{
    for (int i = 0; i < m_closeButtons.size() && i < count(); ++i)
        placeCloseButton(i);
}

void WTabbedMdi::closeClicked(bool)
{
    sendCloseWindow(getCurrentWindow());
}

void WTabbedMdi::closeTabClicked(bool)
{
    // The button's place in the list is also its page's index. Called without a signal, sender()
    // is null, the index is -1 and nothing happens.
    int const index = m_closeButtons.indexOf(static_cast<WCloseTabButton*>(sender()));
    if (index >= 0)
        sendCloseWindow(m_nodes.value(index));
}

// The close request reaches the runtime as the window's close action; the
// page stays until the runtime removes the window.
void WTabbedMdi::sendCloseWindow(Shared<Node> const& node)
{
    View* view = node ? node->getView() : nullptr;
    if (!view || !view->getControllerUI())
        return;
    if (node->getTag() == NName::NodeWindow)
        view->getControllerUI()->closeWindow(node);
    else if (node->getTag() == NName::NodeUserInterface)
        view->getControllerUI()->closeWindow(Shared<Node>(view->getCurrentWindowNode()));
}

void WTabbedMdi::restartPlacementTimer()
{
    if (!m_view || !m_view->getTimerManager())
        return;
    // Killing the earlier timer first keeps a burst of clicks or resizes from queuing several
    // placements.
    m_view->getTimerManager()->killTimer(m_timerId, __FILE__, __LINE__);
    m_timerId = m_view->getTimerManager()->startTimer(this, 0, __FILE__, __LINE__);
}

void WTabbedMdi::on_PrevNext_Clicked(bool)
{
    restartPlacementTimer();
}

bool WTabbedMdi::eventFilter(QObject* watched, QEvent* event)
{
    // The buttons are placed at once and again from the timer, when the tab bar may have finished
    // its layout. The event is passed on, not consumed.
    if ((watched == tabBar() || watched == parentWidget()) && event->type() == QEvent::Resize) {
        if (perTabButtons())
            placeCloseButtons();
        restartPlacementTimer();
    }
    return WTabWidget::eventFilter(watched, event);
}

void WTabbedMdi::timerEvent(QTimerEvent* event)
{
    // Other timers of this widget, such as those of its base classes, go straight to the base
    // handler.
    if (m_timerId && event->timerId() == m_timerId) {
        m_view->getTimerManager()->killTimer(m_timerId, __FILE__, __LINE__);
        if (perTabButtons())
            placeCloseButtons();
    }
    WTabWidget::timerEvent(event);
}

WMainWindow* WTabbedMdi::getMainWindow() const
{
    return qobject_cast<WMainWindow*>(window());
}

QList<QWidget*> WTabbedMdi::getWindowList() const
{
    QList<QWidget*> list;
    for (Shared<Node> const& node : m_nodes)
        list << node->getMainWidget();
    return list;
}

QIcon WTabbedMdi::getWindowIcon() const
{
    return window()->windowIcon();
}

void WTabbedMdi::showWindow(QWidget* widget)
{
    int const index = indexOf(widget);
    if (index >= 0)
        setCurrentIndex(index);
}

void WTabbedMdi::updateWindowIcon(Shared<Node> const& window, QPixmap const& pixmap)
{
    int const index = m_nodes.indexOf(window);
    if (index >= 0)
        setTabIcon(index, QIcon(pixmap));
    WindowMenuContainer::updateWindowIcon(window, pixmap);
}

void WTabbedMdi::updateWindowText(Shared<Node> const& window, QString const& text)
{
    int const index = m_nodes.indexOf(window);
    // The tab gets the padded label, the window menu the plain text.
    if (index >= 0)
        setTabText(index, label(text));
    WindowMenuContainer::updateWindowText(window, text);
}

#include "moc_wtabbedmdi.cpp"
