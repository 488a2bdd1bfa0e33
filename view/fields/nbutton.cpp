/*
 * Implements a form's button as a node that delegates its widget to a helper, m_private, chosen
 * once in createWidget from the button type style: push button, command link or link. Attribute
 * changes enter through updateAttribute and go on to the helper, which casts its widget to the
 * class it needs and skips the call when that fails. Before createWidget and after destroy there
 * is no helper, so methods fall back to AuiButton or do nothing. A click on the widget reaches
 * NButton::clicked, which hands it to the action manager. Pictures come in as pixmaps or SVG, are
 * scaled by the helper and end in applyPixmap.
 */
#include "view/fields/nbutton.h"

#include "controller/session/controllerui.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/actions/actionmanager.h"
#include "view/actions/actionnode.h"
#include "view/fields/nodebuttonhost.h"
#include "view/forms/nform.h"
#include "view/widget/wbuttonlink.h"
#include "view/widget/wcommandlinkbutton.h"
#include "view/widget/wpushbutton.h"
#include "view/windows/nwindow.h"

#include <QDateTime>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace {
QString const LinkType = QStringLiteral("link");
QString const CommandLinkType = QStringLiteral("commandLink");
// Stands in for an empty accessible name or description. NButtonPrivate::setAccessibleDescription
// recognises it as a name that may still be replaced.
QString const Blank = QStringLiteral(" ");

// Draws the picture stretched to the given size on a transparent ground; without the fill the
// pixmap's content would be undefined. An empty size gives a null pixmap, on which no painter
// could be opened.
QPixmap drawSVG(QSvgRenderer& renderer, QSize const& size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    if (!size.isEmpty()) {
        QPainter painter(&pixmap);
        renderer.render(&painter);
    }
    return pixmap;
}
} // namespace

// ---- NButton ---------------------------------------------------------------------------

NButton::NButton(View* view, Shared<Node> const& parent, int id) : AuiButton(view, parent, id) {}

NButton::~NButton() = default;

void NButton::destroy()
{
    // The widget pointer is fetched before the helper goes, because the steps below still need it.
    // With the helper gone first, calls that arrive during the rest of the teardown find a button
    // without one.
    QWidget* const widget = m_private ? m_private->widget() : nullptr;
    m_private.reset();
    if (auto* const button = qobject_cast<QPushButton*>(widget)) {
        if (Shared<NForm> const form = getOwnForm())
            form.data()->removeDefaultButton(button);
    }
    // Undoes the addActionView of createWidget, so it runs only if a widget was made.
    if (widget) {
        if (View* const view = getView())
            view->getActionManager()->removeActionView(Shared<Node>(this));
    }
    AuiButton::destroy();
}

void NButton::init()
{
    // Only missing attributes get a default; values that were set before init are kept.
    if (!containsAttribute(NAttr::SizePolicy))
        setAttributeIntern(NAttr::SizePolicy, QStringLiteral("initial"));
    if (!containsAttribute(NAttr::Hidden))
        setAttributeIntern(NAttr::Hidden, QStringLiteral("0"));
    if (!containsAttribute(NAttr::GridHeight))
        setAttributeIntern(NAttr::GridHeight, QStringLiteral("1"));
    if (!containsAttribute(NAttr::GridWidth))
        setAttributeIntern(NAttr::GridWidth, QStringLiteral("1"));
}

void NButton::createWidget()
{
    // A second call keeps the existing widget and its registrations.
    if (m_private)
        return;
    // Any type other than the two link types, an empty one included, gives a push button.
    QString const type = getStyleProperty(SA_buttonType, nullptr);
    Shared<NButton> const self(this);
    if (type == LinkType)
        m_private = std::make_unique<NButtonPrivateLink>(self);
    else if (type == CommandLinkType)
        m_private = std::make_unique<NButtonPrivateCommandLink>(self);
    else
        m_private = std::make_unique<NButtonPrivate>(self);
    Node* const parent = getParent().node();
    m_mainWidget = m_private->createWidget(parent ? parent->getMainWidget() : nullptr, getExplicitName());
    getView()->getActionManager()->addActionView(self);
    m_mainWidget->installEventFilter(this);
    // Neither a mouse click nor Tab moves the focus here; it comes through an explicit setFocus.
    m_mainWidget->setFocusPolicy(Qt::NoFocus);
    if (parent)
        parent->registerChild(self);
    // Values that arrived before the widget existed went to AuiButton only. They are sent again
    // now that updateAttribute can pass them to the helper.
    for (char const* name : {NAttr::Image, NAttr::Comment, NAttr::Text, NAttr::FontPitch}) {
        if (containsAttribute(name))
            updateAttribute(name, getAttribute(name));
    }
}

// Names are compared as pointers, so a caller must pass the NAttr constant itself; another string
// with the same letters falls through to AuiButton.
void NButton::updateAttribute(char const* name, QString const& value)
{
    if (!m_private) {
        AuiButton::updateAttribute(name, value);
        return;
    }
    if (name == NAttr::Active || name == NAttr::_Active) {
        View* const view = getView();
        Shared<Node> const& current = view ? view->getCurrentNode() : Shared<Node>();
        // While the current node is something other than a button, the name is applied again,
        // which makes setName decide anew whether this is a default button of the form.
        if (current && current->getTag() != NName::NodeButton)
            updateAttribute(NAttr::Name, getAUIName());
        bool const on = value == QLatin1String("1");
        // Only a real change is applied and restyled. Any value other than "1" disables the
        // button.
        if (m_private->isEnabled() != on) {
            m_private->setEnabled(on);
            updateStyle(nullptr);
        }
    } else if (name == NAttr::Text) {
        m_private->setText(value);
    } else if (name == NAttr::Image) {
        // The size may follow the image only until the widget is first shown. A widget that is not
        // a WPushButton counts as already shown and is left alone.
        if (!m_private->hasWidgetAlreadyBeenShown())
            m_private->setFixedSizeDependsOnImage(true);
        if (View* const view = getView())
            view->getPixmap(Shared<Node>(this), value, usesImageCache(), true, false);
    } else if (name == NAttr::Comment) {
        View* const view = getView();
        // The helper gets both texts: the tip with the action's accelerator, and the plain
        // comment, which a command link uses as its description.
        m_private->setComment(view ? view->getActionManager()->toolTipWithAccelerator(this, value) : value, value);
    } else if (name == NAttr::FontPitch) {
        updateFont(m_mainWidget, -1);
    } else if (name == NAttr::Name) {
        m_private->setName(value);
    } else {
        AuiButton::updateAttribute(name, value);
    }
}

void NButton::clicked()
{
    View* const view = getView();
    if (!view)
        return;
    view->getActionManager()->clickOnActionView(Shared<Node>(this), QString());
}

// A key bound to an action performs it; the button keeps no such key.
bool NButton::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == m_mainWidget) {
        if (View* const view = getView())
            return view->getControllerUI()->checkForActionKey(static_cast<QKeyEvent*>(event));
    }
    return QObject::eventFilter(watched, event);
}

// A background picture is AuiButton's business, with or without a helper; a foreground one is
// dropped when there is no helper.
void NButton::setPixmap(QPixmap const& pixmap, QString const& name, bool background, pixmapType type)
{
    if (background)
        AuiButton::setPixmap(pixmap, name, true, type);
    else if (m_private)
        m_private->setPixmap(pixmap, name, type);
}

void NButton::setSVG(QByteArray const& data, QString const& name, bool background, pixmapType type)
{
    if (background) {
        AuiButton::setSVG(data, name, true, type);
        return;
    }
    QSvgRenderer renderer(data);
    applySVG(renderer, name, type);
}

void NButton::setSVGByFile(QString const& fileName, QString const& name, bool background, pixmapType type)
{
    if (background) {
        AuiButton::setSVGByFile(fileName, name, true, type);
        return;
    }
    if (!m_private)
        return;
    // Many buttons name the same picture: drawn at its own size, it is kept
    // in Qt's pixmap cache under the file and its modification time, so a
    // changed file is drawn again.
    if (usesImageCache() && !m_private->scalesIcon()) {
        // The key holds no size, so only pictures that are not scaled may use the cache. The file
        // icons/save.svg modified at 5000 ms gets the key "svgfile:icons/save.svg@5000".
        QString const key = QStringLiteral("svgfile:%1@%2")
                                .arg(fileName)
                                .arg(QFileInfo(fileName).lastModified().toMSecsSinceEpoch());
        QPixmap picture;
        // On a miss the picture is drawn and used directly, so it appears even if the cache
        // refuses to keep it.
        if (!QPixmapCache::find(key, &picture)) {
            QSvgRenderer renderer(fileName);
            picture = drawSVG(renderer, renderer.defaultSize());
            QPixmapCache::insert(key, picture);
        }
        m_private->setPixmap(picture, name, type);
        return;
    }
    QSvgRenderer renderer(fileName);
    applySVG(renderer, name, type);
}

void NButton::applySVG(QSvgRenderer& renderer, QString const& name, pixmapType type)
{
    if (m_private)
        m_private->setSVG(renderer, name, type);
}

void NButton::applyBackground(QPixmap const& image, bool flag)
{
    // A call with the flag set is dropped here, and AuiButton never sees it.
    if (!flag)
        AuiButton::applyBackground(image, false);
}

// Without colours of its own the button takes its container's, and a
// grid's are transparent: the style draws the outline from the window
// colour, which then becomes the application's. The button still fills
// nothing around its face.
void NButton::applyColor(WColor const& text, WColor const& background)
{
    AuiButton::applyColor(text, background);
    if (QWidget* const widget = getMainWidget())
        Utilities::keepFramesOverTransparentBackground(widget);
}

void NButton::setAccessibleProperties()
{
    if (!m_private)
        return;
    // The name falls back from text to comment to a blank. With no text and the comment "Print",
    // both name and description become "Print"; with neither, both are a single space.
    QString const description = getAUIComment().isEmpty() ? Blank : getAUIComment();
    m_private->setAccessibleName(getAUIText().isEmpty() ? description : getAUIText());
    m_private->setAccessibleDescription(description);
}

// Builds the widget's name from window, action and tag: window "main", action "save" and tag "a b"
// give "main_Button_save_tag_a_b". Without a window the name is empty.
QString NButton::getExplicitName()
{
    Shared<NWindow> const window = getOwnWindow();
    if (!window)
        return QString();
    QString name = window.node()->getAUIName() + QStringLiteral("_Button_") + getActionName();
    if (!getAUITag().isEmpty())
        name += QStringLiteral("_tag_") + QString(getAUITag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    return name;
}

// Counterpart of NButtonPrivate::setExtraFocus, which makes the button the form's current default.
void NButton::focusOut()
{
    if (Shared<NForm> const form = getOwnForm())
        form.data()->setCurrentDefaultButton(nullptr);
}

void NButton::setFocus()
{
    AuiButton::setFocus();
    if (!m_private)
        return;
    // Must follow AuiButton::setFocus, since the view is then told whether the widget really has
    // the focus, not merely that it was asked for.
    m_private->setExtraFocus();
    if (View* const view = getView())
        view->setFocusSet(m_private->hasFocus());
}

// The button presses itself on these keys.
bool NButton::handleLocalAccelerators(QKeyEvent* event)
{
    if (event->modifiers() != Qt::NoModifier)
        return false;
    int const key = event->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

QString NButton::getStyleProperty(SA_Name n, int* state) const
{
    // A state of -1 asks for the widget's present state. It is worked out in a local copy, so the
    // caller's -1 stays and the next lookup is worked out afresh. Focus counts only for an enabled
    // widget: a disabled one is plain StateInactive.
    if (m_private && m_private->widget() && state && *state == -1) {
        int own = m_private->widget()->isEnabled() ? StateActive : StateInactive;
        if (own == StateActive && m_private->widget()->hasFocus())
            own |= StateFocus;
        return AuiButton::getStyleProperty(n, &own);
    }
    return AuiButton::getStyleProperty(n, state);
}

void NButton::applyStyleTo(QWidget* widget, int* state)
{
    if (!m_private || m_private->mustApplyStyle())
        AuiButton::applyStyleTo(widget, state);
    // The flat look follows the border style even when the helper declines AuiButton's styling.
    // Other widgets passed in do not affect it.
    if (m_private && widget == m_private->widget())
        m_private->setFlat(Utilities::isSANoLike(getStyleProperty(SA_border, state)));
}

// A style update clears style sheets; the one the button set for its text
// alignment is put back.
void NButton::updateStyle(int* state)
{
    if (!m_private) {
        AuiButton::updateStyle(state);
        return;
    }
    QString const sheet = m_private->styleSheet();
    // Emptied first so that AuiButton does not work against the button's own sheet. Putting the
    // saved sheet back afterwards replaces whatever sheet AuiButton may have left on this widget.
    m_private->setStyleSheet(QString());
    AuiButton::updateStyle(state);
    m_private->setStyleSheet(sheet);
}

void NButton::scheduleSizeFix(QWidget* widget)
{
    // Widgets that do not implement SizeFixable are ignored.
    auto* const fixable = dynamic_cast<SizeFixable*>(widget);
    if (fixable && getView())
        getView()->getShowScheduler().addWidgetToBeFixed(fixable);
}

QMenu* NButton::createContextMenu(QWidget* parent)
{
    return getView() ? getView()->createContextMenu(nullptr, parent) : nullptr;
}

// ---- Push button -------------------------------------------------------------------------

NButtonPrivate::NButtonPrivate(Shared<NButton> const& node) : m_node(node) {}

NButtonPrivate::~NButtonPrivate() = default;

QWidget* NButtonPrivate::createWidget(QWidget* parent, QString const& name)
{
    auto* const button = new WPushButton(parent, name, std::make_unique<NodeButtonHost>(Shared<Node>(m_node)), false,
                                         Qt::AlignJustify);
    // The node is the receiver, so Qt drops the connection when either side is destroyed.
    QObject::connect(button, &QPushButton::clicked, m_node.data(), &NButton::clicked);
    m_widget = button;
    return button;
}

void NButtonPrivate::setEnabled(bool enabled)
{
    if (m_widget)
        m_widget->setEnabled(enabled);
}

void NButtonPrivate::setText(QString const& text)
{
    if (auto* const button = qobject_cast<WPushButton*>(m_widget))
        button->setText(text);
    // The accessible name follows the visible text; an empty text turns it into a blank.
    setAccessibleName(text);
}

void NButtonPrivate::setComment(QString const& tip, QString const&)
{
    if (m_widget)
        m_widget->setToolTip(tip);
    setAccessibleDescription(tip);
}

void NButtonPrivate::setAccessibleDescription(QString const& description)
{
    if (!m_widget)
        return;
    m_widget->setAccessibleDescription(description.isEmpty() ? Blank : description);
    // The description stands in for a missing name only. A name of " " with the description
    // "Print" becomes "Print", while a name "OK" stays as it is.
    QString const name = m_widget->accessibleName();
    if (name.isEmpty() || (name == Blank && !description.isEmpty()))
        m_widget->setAccessibleName(description);
}

void NButtonPrivate::setAccessibleName(QString const& name)
{
    if (m_widget)
        m_widget->setAccessibleName(name.isEmpty() ? Blank : name);
}

// Last step for pictures that setPixmap and setSVG have already scaled. The icon size is set to
// the pixmap's own, since Qt would otherwise shrink a larger picture to the style's default icon
// size.
void NButtonPrivate::applyPixmap(QPixmap const& pixmap, QString const& name, Node::pixmapType type)
{
    auto* const button = qobject_cast<WPushButton*>(m_widget);
    if (!button)
        return;
    button->setIcon(QIcon(pixmap));
    button->setIconSize(pixmap.size());
    button->setImageName(View::normalizeImageName(name), type == Node::PlaceholderPixmap);
}

// NButton::setSVGByFile asks this before it uses the shared cache.
bool NButtonPrivate::scalesIcon() const
{
    bool toIconHeight = false;
    return iconScale(&toIconHeight) > 0;
}

// Returns the target size in pixels, or 0 for no scaling, and tells through toIconHeight, which
// must not be null, how to read it. When true, the result is a height and the width follows; when
// false, it is the side of a square. A yes-like style gives the default icon height, a style
// parsed as 24 gives a 24 by 24 square, and an empty, no-like or negative one gives 0.
int NButtonPrivate::iconScale(bool* toIconHeight) const
{
    QString const scale = m_node->getStyleProperty(SA_scaleIcon, nullptr);
    *toIconHeight = Utilities::isSAYesLike(scale);
    // The default height is taken from the widget, so without one there is nothing to scale to.
    if (*toIconHeight)
        return m_widget ? Utilities::getDefaultIconHeight(m_widget) : 0;
    if (scale.isEmpty() || Utilities::isSANoLike(scale))
        return 0;
    return qMax(0, Utilities::parseSAPixels(scale));
}

void NButtonPrivate::setPixmap(QPixmap const& pixmap, QString const& name, Node::pixmapType type)
{
    bool toIconHeight = false;
    int const scale = iconScale(&toIconHeight);
    if (toIconHeight)
        applyPixmap(Utilities::scalePixmapToHeight(pixmap, scale, true), name, type);
    else if (scale >= 1)
        applyPixmap(Utilities::scalePixmap(pixmap, scale, scale, true), name, type);
    else
        applyPixmap(pixmap, name, type);
}

// Scales the size before drawing instead of scaling a finished pixmap, so the picture stays sharp
// at its target size.
void NButtonPrivate::setSVG(QSvgRenderer& renderer, QString const& name, Node::pixmapType type)
{
    QSize size = renderer.defaultSize();
    bool toIconHeight = false;
    int const scale = iconScale(&toIconHeight);
    // The huge width leaves the height as the only limit: 48 by 32 at height 16 becomes 24 by 16.
    // In the square case both sides limit: 48 by 32 with scale 24 also becomes 24 by 16, this time
    // because of the width.
    if (toIconHeight)
        size.scale(32768, scale, Qt::KeepAspectRatio);
    else if (scale >= 1)
        size.scale(scale, scale, Qt::KeepAspectRatio);
    applyPixmap(drawSVG(renderer, size), name, type);
}

// Without actions no key reaches the form's default buttons yet; the
// current one follows the runtime's focus.
void NButtonPrivate::setExtraFocus()
{
    auto* const button = qobject_cast<QPushButton*>(m_widget);
    if (Shared<NForm> const form = m_node->getOwnForm(); form && button)
        form.data()->setCurrentDefaultButton(button);
}

void NButtonPrivate::setFlat(bool flat)
{
    if (auto* const button = qobject_cast<QPushButton*>(m_widget))
        button->setFlat(flat);
}

bool NButtonPrivate::isEnabled() const
{
    return m_widget && m_widget->isEnabled();
}

bool NButtonPrivate::hasFocus() const
{
    return m_widget && m_widget->hasFocus();
}

bool NButtonPrivate::hasWidgetAlreadyBeenShown() const
{
    auto const* const button = qobject_cast<WPushButton const*>(m_widget);
    // True for a widget of another class or none at all, which keeps updateAttribute from tying
    // its size to the image.
    return !button || button->hasBeenShown();
}

void NButtonPrivate::setFixedSizeDependsOnImage(bool depends)
{
    if (auto* const button = qobject_cast<WPushButton*>(m_widget))
        button->setFixedSizeDependsOnImage(depends);
}

// The button of the window's Enter or Return action is a default button of
// its form.
void NButtonPrivate::setName(QString const& name)
{
    auto* const button = qobject_cast<QPushButton*>(m_widget);
    Shared<NForm> const form = m_node->getOwnForm();
    if (button && form) {
        View* const view = m_node->getView();
        Shared<NWindow> const window = m_node->getOwnWindow();
        ActionManager* const manager = view->getActionManager();
        // The action is looked up by name within the button's own window. Both outcomes are
        // written to the form, so a button whose action is no longer a default one loses its place
        // there.
        if (manager->isDefaultButtonAction(manager->getActionNodeByNameAndWindow(name, window), window))
            form.data()->addDefaultButton(button);
        else
            form.data()->removeDefaultButton(button);
    }
    // Runs even without a form or push button, and replaces an accessible name that came from the
    // text.
    setAccessibleName(name);
}

void NButtonPrivate::setStyleSheet(QString const& sheet)
{
    if (m_widget)
        m_widget->setStyleSheet(sheet);
}

QString NButtonPrivate::styleSheet() const
{
    return m_widget ? m_widget->styleSheet() : QString();
}

bool NButtonPrivate::mustApplyStyle() const
{
    // Asked by NButton::applyStyleTo; false would skip AuiButton's styling there but not the flat
    // look.
    return true;
}

// ---- Command link ------------------------------------------------------------------------

QWidget* NButtonPrivateCommandLink::createWidget(QWidget* parent, QString const& name)
{
    auto* const button = new WCommandLinkButton(parent, name, std::make_unique<NodeButtonHost>(Shared<Node>(m_node)));
    QObject::connect(button, &QPushButton::clicked, m_node.data(), &NButton::clicked);
    m_widget = button;
    return button;
}

void NButtonPrivateCommandLink::setText(QString const& text)
{
    // Unlike the push button's version, this leaves the accessible name alone; setName and
    // setAccessibleProperties set it.
    if (auto* const button = qobject_cast<WCommandLinkButton*>(m_widget))
        button->setText(text);
}

void NButtonPrivateCommandLink::setComment(QString const& tip, QString const& raw)
{
    // The tooltip and accessible description take the tip with its accelerator, while the button's
    // description shows the plain comment.
    NButtonPrivate::setComment(tip, raw);
    if (auto* const button = qobject_cast<WCommandLinkButton*>(m_widget))
        button->setDescription(raw);
}

// Name and type are not used, so a placeholder picture is not marked as such here.
void NButtonPrivateCommandLink::applyPixmap(QPixmap const& pixmap, QString const&, Node::pixmapType)
{
    if (auto* const button = qobject_cast<WCommandLinkButton*>(m_widget)) {
        button->setIcon(QIcon(pixmap));
        button->setIconSize(pixmap.size());
    }
}

// ---- Link --------------------------------------------------------------------------------

QWidget* NButtonPrivateLink::createWidget(QWidget* parent, QString const& name)
{
    // The link is given the node itself, where the other two kinds get a NodeButtonHost around it.
    auto* const link = new WButtonLink(parent, name, m_node.data());
    QObject::connect(link, &WButtonLink::clicked, m_node.data(), &NButton::clicked);
    m_widget = link;
    return link;
}

void NButtonPrivateLink::setEnabled(bool enabled)
{
    if (auto* const link = qobject_cast<WButtonLink*>(m_widget))
        link->setEnabled(enabled);
}

void NButtonPrivateLink::setText(QString const& text)
{
    if (auto* const link = qobject_cast<WButtonLink*>(m_widget))
        link->setText(text);
}

bool NButtonPrivateLink::isEnabled() const
{
    // Reads the link's own enabled state, not QWidget's. NButton::updateAttribute compares it with
    // the wanted state to decide whether anything changes; without a link the answer is false.
    auto const* const link = qobject_cast<WButtonLink const*>(m_widget);
    return link && link->isLinkEnabled();
}

#include "moc_nbutton.cpp"
