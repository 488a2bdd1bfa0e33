/*
 * Gives an action its life as a node: registration with the ActionManager, an optional button in
 * the window's action frame, its pictures, and the sending of a click. createWidget registers the
 * action without making a button; renderDefaultView builds that later and stores it in
 * m_mainWidget, where the picture, tool tip and visibility methods look for it and leave the
 * screen alone while it is null. A click runs through clicked to perform, which hands the node to
 * the ControllerUI if the action and its parent are active. Once attributes have changed,
 * afterUpdateDone offers them to the views named after the action. destroyWidget takes away only
 * the button, while destroy also ends the registration.
 */
#include "view/actions/actionnode.h"

#include "controller/session/controllerui.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/globals.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/actions/actionframe.h"
#include "view/actions/actionmanager.h"
#include "view/fields/nodebuttonhost.h"
#include "view/forms/nform.h"
#include "view/widget/wbutton.h"
#include "view/windows/nwindow.h"

#include <QPainter>
#include <QSvgRenderer>

ActionNode::ActionNode(View* view, Shared<Node> const& parent, int id, char const* tag)
    : QObject(nullptr)
    , Node(view, parent, id, tag)
{
}

// Null while no button exists, or when the main widget is not a WButton; callers must test the
// result.
WButton* ActionNode::getDefaultView() const
{
    return qobject_cast<WButton*>(m_mainWidget);
}

// ---- Default view ------------------------------------------------------------------

namespace {
// The node side of a default view: an action's button is never size-fixed,
// and the action learns when the button is enabled or disabled.
class ActionButtonHost : public NodeButtonHost {
public:
    explicit ActionButtonHost(Shared<ActionNode> const& action) : NodeButtonHost(action), m_action(action.data()) {}
    bool isActionNode() const override { return true; }
    void enabledChanged(QWidget* button, bool) override { m_action->buttonEnabledChanged(button); }

private:
    ActionNode* m_action; // held by the base's reference
};

} // namespace

std::unique_ptr<ButtonHost> ActionNode::makeButtonHost()
{
    // The host takes a counted reference to this node, so a node with a button stays alive until
    // the button and its host are gone.
    return std::unique_ptr<ButtonHost>(new ActionButtonHost(Shared<ActionNode>(this)));
}

void ActionNode::buttonEnabledChanged(QWidget*) {}


// Safe to call repeatedly: an existing button, a window without an action frame or a hidden value
// of 1 ends it at once.
void ActionNode::renderDefaultView()
{
    Shared<NWindow> const window = getOwnWindow();
    ActionFrame* panel = window ? window->getDialogActionFrame() : nullptr;
    if (getDefaultView() || !panel || getAUIHidden() == 1)
        return;
    QString text;
    // A frame that hides texts gets a button with an empty text; its accessible name then falls
    // back to the description below.
    if (panel->isTextVisible())
        text = isAUITextUsed() ? getAUIText() : getAUIName();
    Shared<ActionNode> const self(this);
    auto* button = new WButton(text, panel->widget(), getExplicitName(), window->getActionPanelButtonSize(),
                               makeButtonHost(),
                               panel->widget()->buttonAlignment());
    // Has to be set before the image and comment hooks run, because setPixmap, setSVG and
    // updateToolTip reach the button through getDefaultView.
    m_mainWidget = button;
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, SIGNAL(clicked()), this, SLOT(clicked()));
    initializeAUIImage();
    initializeAUIComment();
    QString const comment = hasAUIComment() ? getAUIComment() : QString();
    // A single space replaces a missing comment, so neither the accessible description nor the
    // accessible name ends up empty.
    QString const description = comment.isEmpty() ? QStringLiteral(" ") : comment;
    button->setAccessibleDescription(description);
    button->setAccessibleName(button->text().isEmpty() ? description : button->text());
    getView()->addQWidget(button, self);
    panel->addAction(self);
    // The action of the window's Enter or Return key makes its button a
    // default button of the form.
    Shared<NForm> const form = getOwnForm();
    if (form && getView()->getActionManager()->isDefaultButtonAction(self, window))
        form->addDefaultButton(button);
    int state = -1;
    updateStyle(&state);
    applyLookAndFeelTo(button, &state, panel->widget()->style());
}

void ActionNode::removeDefaultView()
{
    WButton* button = getDefaultView();
    if (!button)
        return;
    // Form and frame were handed this button or its action in renderDefaultView, so both let go of
    // it before the widget is deleted.
    if (Shared<NForm> const form = getOwnForm())
        form->removeDefaultButton(button);
    Shared<NWindow> const window = getOwnWindow();
    if (ActionFrame* panel = window ? window->getDialogActionFrame() : nullptr)
        panel->removeAction(Shared<ActionNode>(this));
    // The button's host holds the node: it must outlive the button.
    Shared<Node> const keep(this);
    deleteQWidget();
}

// A frame that does not contain the action leaves the button as it is, so one frame cannot hide
// another's buttons.
void ActionNode::showOrHideAction(ActionFrame* frame, bool show)
{
    WButton* button = getDefaultView();
    if (button && frame && frame->containsAction(Shared<ActionNode>(this)))
        button->setVisible(show);
}

void ActionNode::updateToolTip(QString const& text)
{
    WButton* button = getDefaultView();
    if (!button)
        return;
    QString const tip = getView()->getActionManager()->toolTipWithAccelerator(this, text);
    button->setToolTip(tip);
    // Replaces the description set when the button was built, so it now includes whatever
    // accelerator the tool tip shows.
    button->setAccessibleDescription(tip);
}

// ---- Node operations -------------------------------------------------------------------

QString ActionNode::getExplicitName()
{
    Shared<NWindow> const window = getOwnWindow();
    if (!window)
        return QString();
    // Window "main", tag "action" and name "save" give "main_action_save".
    return window->getAUIName() + QLatin1Char('_') + QLatin1String(getTag()) + QLatin1Char('_') + getAUIName();
}

void ActionNode::createWidget()
{
    // With no button yet, a picture set by this hook is only remembered; renderDefaultView calls
    // the hook again to put it on the button.
    initializeAUIImage();
    getView()->getActionManager()->addAction(Shared<ActionNode>(this));
}

void ActionNode::destroy()
{
    // The manager's lists hold counted references to the action, so it has to leave them before
    // the node itself is taken down.
    if (View* view = getView())
        view->getActionManager()->removeAction(Shared<ActionNode>(this));
    Node::destroy();
}

void ActionNode::destroyWidget()
{
    removeDefaultView();
}

void ActionNode::afterChildrenCreation()
{
    afterUpdateDone();
}

void ActionNode::afterUpdateDone()
{
    // An action outside windows passes nothing on, not even to the views filed under "0.".
    Shared<NWindow> const window = getOwnWindow();
    if (!window)
        return;
    ActionManager* manager = getView()->getActionManager();
    QString const name = getActionName();
    QList<Shared<Node>> views = manager->getActionViewsByWindowAndName(QString::number(window->getId()), name);
    // For window 3 and action "save" this joins the views of "3.save" and "0.save".
    views += manager->getActionViewsByWindowAndName(QStringLiteral("0"), name);
    if (views.isEmpty())
        return;
    char const* const* names = getAttributeNames();
    int const count = getAttributesCount();
    for (int i = 0; i < count; ++i) {
        char const* attribute = names[i];
        // The views keep their own state.
        if (attribute == NAttr::Active || attribute == NAttr::Hidden || !containsAttribute(attribute))
            continue;
        QString const value = getAttribute(attribute);
        for (Shared<Node> const& view : qAsConst(views)) {
            // The action only fills gaps: a view must know the attribute and have no value of its
            // own, so its own settings win.
            if (view->hasAttribute(attribute) && !view->containsAttribute(attribute))
                view->updateAttribute(attribute, value);
        }
    }
}

Shared<NForm> ActionNode::getOwnForm()
{
    // Once found, the form is kept even if the window's current form changes, so removeDefaultView
    // takes the button from the form that received it. A null result is looked up again on the
    // next call.
    if (m_ownForm)
        return m_ownForm;
    Shared<NWindow> const window = getOwnWindow();
    if (!window)
        return Shared<NForm>();
    m_ownForm = Shared<NForm>(window->getCurrentForm());
    return m_ownForm;
}

// ---- Pictures ------------------------------------------------------------------------

void ActionNode::setPixmap(QPixmap const& pixmap, QString const& name, bool, pixmapType type)
{
    // The unscaled picture is kept even without a button, as the context menu takes its icon from
    // the action too.
    m_pixmap = pixmap;
    m_imageName = View::normalizeImageName(name);
    WButton* button = getDefaultView();
    if (!button)
        return;
    QString const scale = getStyleProperty(SA_scaleIcon, nullptr);
    QPixmap shown = pixmap;
    // Null pictures and a "no" style are shown at their own size.
    if (pixmap.isNull() || Utilities::isSANoLike(scale)) {
    } else if (scale.isEmpty()) {
        shown = Utilities::scalePixmap(pixmap, 16, 16, true);
    } else if (Utilities::isSAYesLike(scale)) {
        shown = Utilities::scalePixmapToHeight(pixmap, Utilities::getDefaultIconHeight(button), true);
    } else {
        int const size = Utilities::parseSAPixels(scale);
        // An unusable or non-positive size falls back to 16 pixels.
        shown = Utilities::scalePixmap(pixmap, size > 0 ? size : 16, size > 0 ? size : 16, true);
    }
    applyIcon(shown, type);
}

void ActionNode::applyIcon(QPixmap const& pixmap, pixmapType type)
{
    WButton* button = getDefaultView();
    if (!button)
        return;
    button->setIcon(QIcon(pixmap));
    // Qt treats the icon size as an upper limit, so without this a picture larger than the style's
    // default would be shrunk.
    button->setIconSize(pixmap.size());
    button->setImageName(m_imageName, type == PlaceholderPixmap);
}

void ActionNode::setSVG(QByteArray const& data, QString const& name, bool, pixmapType type)
{
    // The renderer may be local, since the overload below draws everything before it returns.
    QSvgRenderer renderer(data);
    setSVG(renderer, name, type);
}

void ActionNode::setSVGByFile(QString const& fileName, QString const& name, bool, pixmapType type)
{
    QSvgRenderer renderer(fileName);
    setSVG(renderer, name, type);
}

namespace {
QPixmap render(QSvgRenderer& renderer, QSize const& size)
{
    QPixmap pixmap(size);
    // A new QPixmap has undefined content; clearing it keeps the undrawn parts of the picture
    // see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}
} // namespace

void ActionNode::setSVG(QSvgRenderer& renderer, QString const& name, pixmapType type)
{
    QSize const natural = renderer.defaultSize();
    m_pixmap = render(renderer, natural);
    m_imageName = View::normalizeImageName(name);
    WButton* button = getDefaultView();
    if (!button)
        return;
    QString const scale = getStyleProperty(SA_scaleIcon, nullptr);
    // Stays at the natural size for a "no" style. A 100x50 drawing becomes 16x8 without a style
    // and 24x12 for a size of 24.
    QSize target = natural;
    if (scale.isEmpty()) {
        target = natural.scaled(16, 16, Qt::KeepAspectRatio);
    } else if (Utilities::isSAYesLike(scale)) {
        // The width is only a bound too large to matter, so the height decides: 100x50 at an icon
        // height of 20 gives 40x20.
        target = natural.scaled(32768, Utilities::getDefaultIconHeight(button), Qt::KeepAspectRatio);
    } else if (!Utilities::isSANoLike(scale)) {
        int size = Utilities::parseSAPixels(scale);
        if (size <= 0)
            size = 16;
        target = natural.scaled(size, size, Qt::KeepAspectRatio);
    }
    // Drawn at the final size rather than scaled from a bitmap.
    applyIcon(render(renderer, target), type);
}

void ActionNode::applyBackground(QPixmap const& image, bool flag)
{
    WButton* button = getDefaultView();
    if (flag || !button)
        return;
    QPalette palette = button->palette();
    QBrush const brush(image);
    // Covers the active, disabled and inactive groups, so the image stays when the button is
    // disabled or its window loses focus.
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        auto const g = QPalette::ColorGroup(group);
        palette.setBrush(g, button->backgroundRole(), brush);
        palette.setBrush(g, QPalette::Base, brush);
        palette.setBrush(g, QPalette::Window, brush);
    }
    if (!image.isNull())
        button->setAutoFillBackground(true);
    button->setPalette(palette);
}

// ---- Attribute hooks -----------------------------------------------------------------

QString const& ActionNode::getAUIAcceleratorName() const { return g_NULL_QString(); }
// These defaults return references, so they need a string that outlives the call.
QString const& ActionNode::getAUIAcceleratorName2() const { return g_NULL_QString(); }
QString const& ActionNode::getAUIAcceleratorName3() const { return g_NULL_QString(); }
QString const& ActionNode::getAUIAcceleratorName4() const { return g_NULL_QString(); }
// An empty mode passes the test in appendMenuWithActions just as NEnum::Yes does, so an active
// action with a text is still offered there.
QString const& ActionNode::getAUIContextMenu() const { return g_NULL_QString(); }
QString const& ActionNode::getAUIDefaultView() const { return g_NULL_QString(); }
bool ActionNode::isAUIDefaultViewUsed() const { return false; }
void ActionNode::initializeAUIActive() {}
void ActionNode::initializeAUIImage() {}
void ActionNode::initializeAUIText() {}

// ---- Performing --------------------------------------------------------------------

void ActionNode::clicked()
{
    // Reached from the default button and from the action's own context menu entry; the menu's
    // Paste entry calls perform directly.
    perform();
}

void ActionNode::perform()
{
    // The state is tested at the moment of the click, so an entry in a menu opened earlier sends
    // nothing if the action has since become inactive. An action without a parent sends nothing
    // either.
    Shared<Node> const& parent = getParent();
    // A parent without an `active` attribute answers false: such an action
    // is never sent from here.
    if (getAUIActive() && parent && parent->getAUIActive())
        getView()->getControllerUI()->actionPerformed(Shared<Node>(this));
}

#include "moc_actionnode.cpp"
