/*
 * Keeps a menu with one action per window in step with the area that implements the container
 * interface. The container builds the menu on request, and the menu fills itself from the
 * container's window list. Icon and title changes then go from the container to the menu, while
 * clicks go back to the container's virtual methods. A hash from window to action serves both
 * directions.
 */
#include "view/windows/windowmenu.h"

#include "view/tree/node.h"
#include "view/windows/wmainwindow.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>

WindowMenuContainer::~WindowMenuContainer()
{
    delete m_windowMenu;
}

void WindowMenuContainer::createWindowMenu()
{
    if (!m_windowMenu)
        m_windowMenu = new WindowMenu(this);
}

void WindowMenuContainer::updateWindowIcon(Shared<Node> const& window, QPixmap const& pixmap)
{
    // The entries are keyed by widget, so the node's main widget must be the one the window was
    // added with; otherwise nothing changes.
    if (m_windowMenu && window)
        m_windowMenu->updateWindowIcon(window->getMainWidget(), pixmap);
}

void WindowMenuContainer::updateWindowText(Shared<Node> const& window, QString const& text)
{
    if (m_windowMenu && window)
        m_windowMenu->updateWindowText(window->getMainWidget(), text);
}

namespace {

// Two small pictures of their own: overlapping frames, and frames side by side.
QIcon drawIcon(bool cascade)
{
    QPixmap picture(64, 64);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 4));
    painter.setBrush(Qt::white);
    if (cascade) {
        // The frames start at 4, 16 and 28, so the last one ends at 60, inside the 64 pixels.
        for (int i = 0; i < 3; ++i)
            painter.drawRect(4 + i * 12, 4 + i * 12, 32, 32);
    } else {
        painter.drawRect(4, 4, 26, 56);
        painter.drawRect(34, 4, 26, 56);
    }
    // The painter has to let go of the pixmap before it is scaled.
    painter.end();
    return QIcon(picture.scaled(12, 12, Qt::KeepAspectRatio, Qt::FastTransformation));
}

}

WindowMenu::WindowMenu(WindowMenuContainer* container)
    : m_container(container)
{
    WMainWindow* mainWindow = container->getMainWindow();
    QMenuBar* menuBar = mainWindow ? mainWindow->menuBar() : nullptr;
    m_menu = new QMenu(QObject::tr("&Window"), menuBar);
    m_menu->setObjectName(QStringLiteral("WindowMenu"));
    bool any = false;
    if (container->canCascade()) {
        m_menu->addAction(drawIcon(true), QObject::tr("&Cascade"), this, &WindowMenu::cascadeSubWindows);
        any = true;
    }
    if (container->canTile()) {
        m_menu->addAction(drawIcon(false), QObject::tr("&Tile"), this, &WindowMenu::tileSubWindows);
        any = true;
    }
    if (any)
        m_menu->addSeparator();
    for (QWidget* window : container->getWindowList())
        addWindow(window);
    if (menuBar) {
        menuBar->addMenu(m_menu);
        menuBar->setVisible(true);
    }
}

WindowMenu::~WindowMenu()
{
    // The menu bar is the menu's parent and may have deleted it already; the guarded pointer is
    // null then and the delete does nothing.
    delete m_menu.data();
}

void WindowMenu::addWindow(QWidget* window)
{
    // A window added twice keeps its first action.
    if (!window || m_actions.contains(window) || !m_menu)
        return;
    QIcon icon = window->windowIcon();
    if (icon.isNull())
        icon = m_container->getWindowIcon();
    QAction* action = m_menu->addAction(icon, window->windowTitle(), this, &WindowMenu::showWindow);
    m_actions.insert(window, action);
}

void WindowMenu::removeWindow(QWidget* window)
{
    QAction* action = m_actions.take(window);
    if (!action)
        return;
    if (m_menu)
        m_menu->removeAction(action);
    delete action;
}

void WindowMenu::updateWindowIcon(QWidget* window, QPixmap const& pixmap)
{
    if (QAction* action = m_actions.value(window))
        action->setIcon(QIcon(pixmap));
}

void WindowMenu::updateWindowText(QWidget* window, QString const& text)
{
    if (QAction* action = m_actions.value(window))
        action->setText(text);
}

void WindowMenu::cascadeSubWindows()
{
    m_container->cascadeSubWindows();
}

void WindowMenu::tileSubWindows()
{
    m_container->tileSubWindows();
}

void WindowMenu::showWindow()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    // A search by value, which is linear in the number of windows; an action no longer in the hash
    // gives null.
    QWidget* window = m_actions.key(action);
    if (window)
        m_container->showWindow(window);
}

#include "moc_windowmenu.cpp"
