/*
 * Connects an action node with its push button and the view's action managers. Text, activity and
 * comment changes go to the button or its tooltip, while a new image is requested from the view.
 * The three picture setters split on the background flag: background pictures go to Node and are
 * also stored as a pixmap, the others go to ActionNode.
 */
#include "view/naction.h"

#include "controller/view.h"
#include "view/actionmanager.h"
#include "view/localactionmanager.h"
#include "view/nform.h"
#include "view/widget/wpushbutton.h"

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

void NAction::updateAttribute(char const* name, QString const& value)
{
    auto* button = qobject_cast<WPushButton*>(getMainWidget());
    if (name == NAttr::Text) {
        if (button) {
            button->setText(value);
            updateToolTip(getAUIComment());
        }
    } else if (name == NAttr::Hidden) {
        Node::updateAttribute(name, value);
    } else if (name == NAttr::Active) {
        // Only "1" enables the button; any other value, an empty one included, disables it.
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
    if (background) {
        Node::setSVG(data, name, true, type);
        // QPixmap needs Qt's SVG image plugin for this; if loading fails, a null pixmap is stored.
        QPixmap picture;
        picture.loadFromData(data, "SVG");
        setStoredPixmap(picture);
    } else {
        // The renderer lives only until this method returns, so ActionNode::setSVG must not keep a
        // reference to it.
        QSvgRenderer renderer(data);
        ActionNode::setSVG(renderer, name, type);
    }
}

void NAction::setSVGByFile(QString const& fileName, QString const& name, bool background, pixmapType type)
{
    if (background) {
        Node::setSVGByFile(fileName, name, true, type);
        QPixmap picture;
        picture.load(fileName, "SVG");
        setStoredPixmap(picture);
    } else {
        QSvgRenderer renderer(fileName);
        ActionNode::setSVG(renderer, name, type);
    }
}

void NAction::setFocus()
{
    View* view = getView();
    // The action views are updated for this node before Node takes the focus, and the view's focus
    // flag is set last.
    if (view)
        view->getLocalActionManager()->updateActionViews(Shared<Node>(this));
    Node::setFocus();
    if (view)
        view->setFocusSet(true);
}

void NAction::destroy()
{
    View* view = getView();
    // The form and the action manager must let go of the button and the action before the base
    // class tears the node down.
    if (Shared<NForm> const form = getOwnForm()) {
        if (auto* button = qobject_cast<QPushButton*>(getMainWidget()))
            form->removeDefaultButton(button);
    }
    if (view)
        view->getActionManager()->removeAction(Shared<ActionNode>(this));
    AuiAction::destroy();
}
