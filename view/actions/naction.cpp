/*
 * Connects an action node to its button, its window's dialog panel and the action manager.
 * Attribute changes reach the existing button directly, while a changed default view clears the
 * panel. Pictures take one of two ways: a background is handled by Node and also stored here, any
 * other goes through ActionNode to the button. Focus and destruction involve the window's panels
 * and the View as well, so both work in a set order.
 */
#include "view/actions/naction.h"

#include "controller/session/view.h"
#include "view/actions/actionframe.h"
#include "view/actions/actionmanager.h"
#include "view/actions/localactionmanager.h"
#include "view/forms/nform.h"
#include "view/widget/wpushbutton.h"
#include "view/windows/nwindow.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

NAction::NAction(View* view, Shared<Node> const& parent, int id)
    : AuiAction(view, parent, id)
{
}

Node* NAction::buildNode(View* view, Shared<Node> const& parent, int id)
{
    return new NAction(view, parent, id);
}

ActionFrame* NAction::dialogPanel()
{
    Shared<NWindow> const window = getOwnWindow();
    return window ? window->getDialogActionFrame() : nullptr;
}

void NAction::showNode()
{
    showOrHideAction(dialogPanel(), true);
}

void NAction::hideNode()
{
    showOrHideAction(dialogPanel(), false);
}

void NAction::updateAttribute(char const* name, QString const& value)
{
    // The cast gives null while there is no push button, and text and enabled state are then
    // skipped.
    auto* button = qobject_cast<WPushButton*>(getMainWidget());
    if (name == NAttr::Text) {
        if (button) {
            button->setText(value);
            updateToolTip(getAUIComment());
        }
    } else if (name == NAttr::Hidden) {
        // Of the attributes handled here only Hidden goes on to Node; a name not listed has no
        // effect.
        Node::updateAttribute(name, value);
    } else if (name == NAttr::DefaultView) {
        // The update cycle builds the buttons again.
        if (ActionFrame* panel = dialogPanel())
            panel->clear();
    } else if (name == NAttr::Active) {
        // Any value other than "1" disables the button.
        if (button)
            button->setEnabled(value == QLatin1String("1"));
    } else if (name == NAttr::Image) {
        if (View* view = getView())
            view->getPixmap(Shared<Node>(this), value, usesImageCache(), true, false);
    } else if (name == NAttr::Comment) {
        updateToolTip(value);
    }
}

void NAction::setPixmap(QPixmap const& pixmap, QString const& name, bool background, pixmapType type)
{
    if (background) {
        Node::setPixmap(pixmap, name, true, type);
        setStoredPixmap(pixmap);
    } else {
        ActionNode::setPixmap(pixmap, name, false, type);
    }
}

void NAction::setSVG(QByteArray const& data, QString const& name, bool background, pixmapType type)
{
    QSvgRenderer renderer(data);
    // The base gets the SVG source itself, while keepSvg below stores a drawn copy.
    if (background)
        Node::setSVG(data, name, true, type);
    keepSvg(renderer, name, background, type);
}

void NAction::setSVGByFile(QString const& fileName, QString const& name, bool background, pixmapType type)
{
    QSvgRenderer renderer(fileName);
    if (background)
        Node::setSVGByFile(fileName, name, true, type);
    keepSvg(renderer, name, background, type);
}

// A background is kept at its natural size for the context menu's icon;
// otherwise the picture goes on the button.
void NAction::keepSvg(QSvgRenderer& renderer, QString const& name, bool background, pixmapType type)
{
    if (!background) {
        ActionNode::setSVG(renderer, name, type);
        return;
    }
    QPixmap picture(renderer.defaultSize());
    // A new QPixmap has undefined content, so it must be cleared before a picture with transparent
    // parts is drawn.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    renderer.render(&painter);
    // Painting has to end before the pixmap is handed on, as it must not be copied while a painter
    // is active on it.
    painter.end();
    setStoredPixmap(picture);
}

void NAction::setFocus()
{
    View* view = getView();
    Shared<NWindow> const window = getOwnWindow();
    ActionFrame* ringMenu = window ? window->getMenuActionFrame() : nullptr;
    // Passing this node makes the coming refresh look for runtime actions in this action's window.
    if (view)
        view->getLocalActionManager()->updateActionViews(Shared<Node>(this));
    Node::setFocus();
    if (ringMenu && ringMenu->getFocusableActionCount() > 0)
        ringMenu->setFocusOnAction(Shared<ActionNode>(this));
    // The runtime's focus is on the action whether or not a button took it.
    if (view)
        view->setFocusSet(true);
}

void NAction::destroy()
{
    View* view = getView();
    // The form, panel and manager let go of the action first, since these steps still ask the node
    // for its button, form and window; the base's destroy comes last.
    if (Shared<NForm> const form = getOwnForm()) {
        if (auto* button = qobject_cast<QPushButton*>(getMainWidget()))
            form->removeDefaultButton(button);
    }
    if (ActionFrame* panel = dialogPanel())
        panel->removeAction(Shared<ActionNode>(this));
    if (view)
        view->getActionManager()->removeAction(Shared<ActionNode>(this));
    AuiAction::destroy();
}
