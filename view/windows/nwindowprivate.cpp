#include "view/windows/nwindowprivate.h"

#include "controller/session/view.h"
#include "view/actions/nstartmenu.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindow.h"

#include <QApplication>
#include <QWidget>

NWindowPrivate::NWindowPrivate(Shared<Node> const& node)
    : CompatNodePrivate(node)
    , m_window(node)
{
}

void NWindowPrivate::applyColor(WColor const& foreground, WColor const& background)
{
    if (m_window)
        m_window->Node::applyColor(foreground, background);
}

void NWindowPrivate::applyBackground(QPixmap const& pixmap, bool /*flag*/)
{
    if (m_window)
        m_window->Node::applyBackground(pixmap, false);
}

void NWindowPrivate::resetCurrentWindow() const
{
    View* const view = m_window ? m_window->getView() : nullptr;
    if (!view || view->getProgramType() == View::ContainerProgram
        || view->getProgramType() == View::QARemoteController)
        return;
    Shared<NWindow> const current = view->getCurrentWindowNode();
    Shared<NUserInterface> const& root = view->getMainNode();
    if (!current || !root)
        return;

    Shared<Node> const menu = m_window->getCurrentMenu();
    bool const plainMenu = menu && NWindow::isPlainRingMenu(menu);
    if ((!menu || plainMenu) && !root->testFlag(NUserInterface::DialogOpen)) {
        QWidget* target = current->getMainWidget();
        if (target && current->isMDIChild())
            target = target->parentWidget();
        if (target) {
            if (target->isHidden())
                target->setVisible(true);
            QWidget* focusWidget = plainMenu && menu->getMainWidget() ? menu->getMainWidget() : target;
            if (target->isMinimized()) {
                if (QWidget* rootWidget = root->getMainWidget())
                    rootWidget->setFocus(Qt::ShortcutFocusReason);
            } else {
                m_window->raiseAndSetActive(focusWidget, focusWidget);
                if (m_window->isMDIChild())
                    focusWidget->setFocus(Qt::ActiveWindowFocusReason);
            }
        }
    }
    // A start-menu tree the user is in keeps the keyboard focus.
    if (view->getStartMenu() && view->getStartMenu()->hasFocus()) {
        QApplication::focusWidget()->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    Shared<Node> const focus = view->getCurrentNode() ? view->getCurrentNode() : Shared<Node>(root);
    focus->setFocus();
}
