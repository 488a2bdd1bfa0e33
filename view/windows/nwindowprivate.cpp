/*
 * Passes colour and background on to the node and brings the view's current window to the front.
 * The focus work in resetCurrentWindow runs in two stages: first the window, or its plain ring
 * menu, is raised and activated, then the focus goes to the node the view names as current. Focus
 * in the start menu and a pending user request each end the method before that second stage.
 */
#include "view/windows/nwindowprivate.h"

#include "controller/session/pendinginput.h"
#include "controller/session/view.h"
#include "view/actions/nstartmenu.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindow.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

NWindowPrivate::NWindowPrivate(Shared<Node> const& node)
    : CompatNodePrivate(node)
    , m_window(node)
{
}

void NWindowPrivate::applyColor(WColor const& foreground, WColor const& background)
{
    // The qualified call runs Node's own version directly and bypasses any override in NWindow.
    if (m_window)
        m_window->Node::applyColor(foreground, background);
}

void NWindowPrivate::applyBackground(QPixmap const& pixmap, bool /*flag*/)
{
    // The flag argument is dropped; Node gets false whatever the caller passed.
    if (m_window)
        m_window->Node::applyBackground(pixmap, false);
}

void NWindowPrivate::resetCurrentWindow() const
{
    View* const view = m_window ? m_window->getView() : nullptr;
    // Container programs and the QA remote controller leave windows and focus as they are.
    if (!view || view->getProgramType() == View::ContainerProgram
        || view->getProgramType() == View::QARemoteController)
        return;
    Shared<NWindow> const current = view->getCurrentWindowNode();
    Shared<NUserInterface> const& root = view->getMainNode();
    if (!current || !root)
        return;

    // A start-menu tree the user is in keeps the keyboard focus: the window
    // comes to the front, the focus stays.
    QPointer<QWidget> const startMenuTree
        = view->getStartMenu() && view->getStartMenu()->hasFocus() ? QApplication::focusWidget() : nullptr;
    // Taken before anything is raised, because raising and activating below can move the focus
    // away from the start menu.
    bool const inStartMenu = !startMenuTree.isNull();
    Shared<Node> const menu = m_window->getCurrentMenu();
    bool const plainMenu = menu && NWindow::isPlainRingMenu(menu);
    // The window comes forward when no menu is open or the open one is a plain ring menu, and in
    // both cases only while the root has no dialog open.
    if ((!menu || plainMenu) && !root->testFlag(NUserInterface::DialogOpen)) {
        QWidget* target = current->getMainWidget();
        // An MDI child sits inside a wrapping widget, and it is that wrapper which is hidden,
        // minimized or shown.
        if (target && current->isMDIChild())
            target = target->parentWidget();
        if (target) {
            if (target->isHidden())
                target->setVisible(true);
            QWidget* focusWidget = plainMenu && menu->getMainWidget() ? menu->getMainWidget() : target;
            // A minimized window is not restored. The root's widget takes the focus in its place,
            // unless the user is in the start menu.
            if (target->isMinimized()) {
                QWidget* const rootWidget = root->getMainWidget();
                if (rootWidget && !inStartMenu)
                    rootWidget->setFocus(Qt::ShortcutFocusReason);
            } else {
                m_window->raiseAndSetActive(focusWidget, focusWidget);
                if (m_window->isMDIChild() && !inStartMenu)
                    focusWidget->setFocus(Qt::ActiveWindowFocusReason);
            }
        }
    }
    if (inStartMenu) {
        // The pointer is checked again because the QPointer turns null if the widget was destroyed
        // during the steps above.
        if (startMenuTree)
            startMenuTree->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    // A person who pressed into the window before it took its focus keeps
    // the focus the press gave: the runtime's answer to that press places it.
    if (view->pendingInput().lastRequest())
        return;
    // Without a current node the root takes the focus.
    Shared<Node> const focus = view->getCurrentNode() ? view->getCurrentNode() : Shared<Node>(root);
    focus->setFocus();
}
