/*
 * Keeps one logical tool bar item in step with the buttons that stand for it, one per owner, and
 * does the same for separators with one QAction per tool bar. createToolBarItem builds and records
 * a button; from then on attribute changes and pictures arrive at the item and are fanned out over
 * m_buttons and m_widgetActions, the state the methods share. Bitmaps and SVG pictures both end in
 * applyPixmap, and a click is passed on to the action manager. forgetOwner drops the records of
 * one owner, while destroy ends the item itself.
 */
#include "view/actions/ntoolbaritem.h"

#include "controller/images/pixmapfactory.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/actions/actionmanager.h"
#include "view/actions/actionnode.h"
#include "view/widget/wtoolbutton.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindow.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QPainter>
#include <QSvgRenderer>

NToolBarItem::NToolBarItem(View* view, Shared<Node> const& parent, int id) : AuiToolBarItem(view, parent, id) {}

NToolBarItem::~NToolBarItem() = default;

void NToolBarItem::init()
{
    if (Shared<Node> const parent = getParent())
        parent->addGraphicalChild(Shared<Node>(this));
}

// Makes no widget: it registers the item as an action view, which destroy undoes. The buttons come
// from createToolBarItem.
void NToolBarItem::createWidget()
{
    getView()->getActionManager()->addActionView(Shared<Node>(this));
}

void NToolBarItem::clicked()
{
    getView()->getActionManager()->clickOnActionView(Shared<Node>(this), QString());
}

// Call it once per owner: a second insert under the same key would replace the recorded pointers,
// and destroy would no longer know the first button.
void NToolBarItem::createToolBarItem(Shared<Node> const& owner, WToolBar* toolBar)
{
    View* view = getView();
    // The object name joins owner and item: owner "main" and item "print" give
    // "main_ToolBarItem_print".
    auto* button = new WToolBarButton(toolBar, owner->getAttribute(NAttr::Name) + QStringLiteral("_ToolBarItem_")
                                                   + getAUIName());
    Utilities::setWidgetStyle(button, toolBar->style());
    QAction* widgetAction = toolBar->addWidget(button);
    view->addQWidget(button, Shared<Node>(this));
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // A parent that is not an NToolBar leaves this null, and the button then starts without text.
    Shared<NToolBar> const parent(dynamic_cast<NToolBar*>(getParent().node()));
    bool const textShown = view->isToolBarTextShown() && parent && !parent->getAUIButtonTextHidden();
    NToolBar::setToolBarItemStyle(Shared<NToolBarItem>(this), button, textShown);
    applyStyleTo(button, nullptr);
    connect(button, &QToolButton::clicked, this, &NToolBarItem::clicked);
    // updateAttribute reaches only recorded buttons, so the recording comes before the initialize
    // calls below.
    m_buttons.insert(owner, button);
    m_widgetActions.insert(owner, widgetAction);

    initializeAUIComment();
    initializeAUIText();
    if (!isAUIImageUsed()) {
        // An item without an image gets a transparent square of the icon edge, so its button still
        // has a picture of the usual size.
        int const edge = iconEdge(scaleIcon());
        QPixmap blank(edge, edge);
        blank.fill(Qt::transparent);
        for (WToolBarButton* each : m_buttons)
            each->setPixmap(blank);
    } else {
        initializeAUIImage();
    }
    initializeAUIHidden();
    button->installEventFilter(this);
}

// Drops the pointers without deleting anything; buttonOf and widgetActionOf then return null for
// this owner.
void NToolBarItem::forgetOwner(Shared<Node> const& owner)
{
    m_buttons.remove(owner);
    m_widgetActions.remove(owner);
}

// ---- Attributes ---------------------------------------------------------------------

void NToolBarItem::applyTooltip(QString const& comment)
{
    QString tip = comment;
    if (Utilities::isSAYesLike(getStyleProperty(SA_showAcceleratorInToolTip, nullptr))) {
        Shared<ActionNode> const action =
            getView()->getActionManager()->getActionNodeByNameAndWindow(getAUIName(), getOwnWindow());
        QString const accelerator = action ? action->getAUIAcceleratorName() : QString();
        if (!accelerator.isEmpty()) {
            if (!tip.isEmpty())
                tip += QLatin1Char(' ');
            tip += QLatin1Char('(') + accelerator + QLatin1Char(')');
        }
    }
    for (WToolBarButton* button : m_buttons) {
        button->setToolTip(tip);
        button->setAccessibleDescription(tip);
    }
}

// A button is enabled when the value is "1" and its owner allows it, so one item can be enabled in
// one window and disabled in another. A UserInterface owner allows it, a Window owner only while
// it is enabled itself, and owners with other tags do not.
void NToolBarItem::applyEnabled(QString const& value)
{
    // The item named "interrupt" skips the owner test, so it stays usable in a disabled window.
    bool const interrupt = getAUIName() == QLatin1String("interrupt");
    for (auto it = m_buttons.constBegin(); it != m_buttons.constEnd(); ++it) {
        Shared<Node> const& owner = it.key();
        bool ownerAllows = interrupt || owner->getTag() == NName::NodeUserInterface;
        // The tag test is what makes the static_cast valid.
        if (!ownerAllows && owner->getTag() == NName::NodeWindow)
            ownerAllows = static_cast<NWindow*>(owner.node())->isEnabled();
        bool const enabled = value == QLatin1String("1") && ownerAllows;
        it.value()->setEnabled(enabled);
        if (!enabled)
            it.value()->setCheckable(false);
    }
}

void NToolBarItem::updateAttribute(char const* name, QString const& value)
{
    if (name == NAttr::Comment) {
        applyTooltip(value);
    } else if (name == NAttr::Active || name == NAttr::_Active) {
        applyEnabled(value);
    } else if (name == NAttr::Image) {
        // The placeholder stays on the buttons until setPixmap or a setSVG variant replaces it.
        for (WToolBarButton* button : m_buttons)
            button->setPixmap(PixMapFactory::getDotDotDot());
        if (View* view = getView())
            view->getPixmap(Shared<Node>(this), value, usesImageCache(), true, false);
    } else if (name == NAttr::Text) {
        // The text is stored first and the parent then works out what to show; the buttons
        // themselves are written in the _Text branch.
        setAttributeIntern(NAttr::Text, value);
        if (auto* parent = dynamic_cast<NToolBar*>(getParent().node()))
            parent->updateText();
    } else if (name == NAttr::_Text) {
        for (WToolBarButton* button : m_buttons)
            button->setText(value);
    } else if (name == NAttr::ButtonTextHidden) {
        bool const show = Utilities::isSAYesLike(value);
        for (WToolBarButton* button : m_buttons)
            NToolBar::setToolBarItemStyle(Shared<NToolBarItem>(this), button, show);
    } else if (name == NAttr::Hidden) {
        setAttributeIntern(NAttr::Hidden, value);
        checkHidden(false);
        // A widget in a QToolBar is shown and hidden through the action addWidget returned, not
        // through the widget. Any value but "0" hides it, an empty one included.
        for (QAction* action : m_widgetActions)
            action->setVisible(value == QLatin1String("0"));
    } else if (name == NAttr::_Checked) {
        bool const checked = value == QLatin1String("1");
        for (WToolBarButton* button : m_buttons) {
            // The order matters: QAbstractButton ignores setChecked(true) while it is not
            // checkable. With "0" the button ends up neither checkable nor checked.
            button->setCheckable(checked);
            button->setChecked(checked);
        }
    }
}

// Neither string is left empty: with no comment the description is a single blank, and with no
// text the name takes the description.
void NToolBarItem::setAccessibleProperties()
{
    QString const description = getAUIComment().isEmpty() ? QStringLiteral(" ") : getAUIComment();
    QString const name = getAUIText().isEmpty() ? description : getAUIText();
    for (WToolBarButton* button : m_buttons) {
        button->setAccessibleName(name);
        button->setAccessibleDescription(description);
    }
}

// ---- Pictures ------------------------------------------------------------------------

QString NToolBarItem::scaleIcon() const
{
    int state = -1;
    QString scale = getStyleProperty(SA_scaleIcon, &state);
    if (scale.isEmpty() && getParent())
        scale = getParent()->getStyleProperty(SA_scaleIcon, nullptr);
    return scale;
}

// No value, a yes-like value and a size that is zero or negative all give 16; a parsed size of 24
// gives 24.
int NToolBarItem::iconEdge(QString const& scale) const
{
    if (scale.isEmpty() || Utilities::isSAYesLike(scale))
        return 16;
    int const pixels = Utilities::parseSAPixels(scale);
    return pixels > 0 ? pixels : 16;
}

void NToolBarItem::setPixmap(QPixmap const& pixmap, QString const& name, bool, pixmapType)
{
    QString const scale = scaleIcon();
    QPixmap shown = pixmap;
    // Only an explicit no keeps the picture's own size. An unset scaleIcon still scales, to the
    // edge of 16.
    if (!Utilities::isSANoLike(scale)) {
        int const edge = iconEdge(scale);
        shown = Utilities::scalePixmap(pixmap, edge, edge, true);
    }
    applyPixmap(shown, View::normalizeImageName(name));
}

void NToolBarItem::setSVG(QByteArray const& data, QString const& name, bool, pixmapType)
{
    QSvgRenderer renderer(data);
    setSVG(renderer, name);
}

void NToolBarItem::setSVGByFile(QString const& fileName, QString const& name, bool, pixmapType)
{
    QSvgRenderer renderer(fileName);
    setSVG(renderer, name);
}

void NToolBarItem::setSVG(QSvgRenderer& renderer, QString const& name)
{
    QSize size = renderer.defaultSize();
    QString const scale = scaleIcon();
    if (!Utilities::isSANoLike(scale)) {
        int const edge = iconEdge(scale);
        // The edge bounds the longer side: a 48 by 24 drawing with edge 16 becomes 16 by 8.
        size.scale(edge, edge, Qt::KeepAspectRatio);
    }
    // An invalid size would make a null pixmap, which cannot be painted on, so one transparent
    // pixel stands in.
    QPixmap pixmap(size.isValid() ? size : QSize(1, 1));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    // The painter lives until the end of the method, so it is ended by hand before the pixmap goes
    // to the buttons.
    painter.end();
    applyPixmap(pixmap, View::normalizeImageName(name));
}

void NToolBarItem::applyPixmap(QPixmap const& pixmap, QString const& name)
{
    for (WToolBarButton* button : m_buttons) {
        button->setPixmap(pixmap);
        button->setImageName(name);
        button->setIconSize(pixmap.size());
        if (auto* toolBar = qobject_cast<QToolBar*>(button->parentWidget()))
            toolBar->setIconSize(pixmap.size());
    }
    // Every tool bar of the parent takes the newest picture's size.
    QList<Shared<Node>> const siblings = getParent() ? getParent()->getChildren() : QList<Shared<Node>>();
    for (int i = siblings.size() - 1; i >= 0; --i) {
        auto* item = dynamic_cast<NToolBarItem*>(siblings.at(i).node());
        // One recorded button stands for each sibling; children of other types and items without
        // buttons are passed over.
        WToolBarButton* first = item && !item->m_buttons.isEmpty() ? *item->m_buttons.constBegin() : nullptr;
        if (auto* toolBar = first ? qobject_cast<QToolBar*>(first->parentWidget()) : nullptr)
            toolBar->setIconSize(pixmap.size());
    }
}

// ---- Events ------------------------------------------------------------------------------

bool NToolBarItem::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::ContextMenu && widget && !widget->isEnabled() && widget->parentWidget())
        QCoreApplication::sendEvent(widget->parentWidget(), event);
    return false;
}

void NToolBarItem::destroy()
{
    getView()->getActionManager()->removeActionView(Shared<Node>(this));
    auto* parent = dynamic_cast<NToolBar*>(getParent().node());
    // The buttons are children of the tool bar widgets, and Qt deletes children with their parent.
    // While the parent is being destroyed they are therefore only forgotten, to avoid a double
    // delete.
    if (!parent || !parent->flags().destroying) {
        for (WToolBarButton* button : m_buttons)
            delete button;
    }
    m_buttons.clear();
    m_widgetActions.clear();
}

// ---- Separator --------------------------------------------------------------------------------

NToolBarSeparator::NToolBarSeparator(View* view, Shared<Node> const& parent, int id)
    : AuiToolBarSeparator(view, parent, id)
{
    if (parent)
        parent->addGraphicalChild(Shared<Node>(this));
}

// Applies the hidden state at once, so a tool bar added after a change of Hidden starts out right.
void NToolBarSeparator::setActionForToolBar(WToolBar* toolBar, QAction* action)
{
    m_actions.insert(toolBar, action);
    action->setVisible(getAUIHidden() != 1);
}

void NToolBarSeparator::destroyToolBarSeparator(WToolBar* toolBar)
{
    m_actions.remove(toolBar);
}

void NToolBarSeparator::updateAttribute(char const* name, QString const& value)
{
    if (name != NAttr::Hidden)
        return;
    // Here only "1" hides, whereas a tool bar item is shown only for "0"; an empty value therefore
    // shows the separator.
    for (QAction* action : m_actions)
        action->setVisible(value != QLatin1String("1"));
}

void NToolBarSeparator::destroy()
{
    View* view = getView();
    Shared<NUserInterface> const root = view ? view->getMainNode() : Shared<NUserInterface>();
    Node* parent = getParent().node();
    // The actions are deleted only while both the main node and the parent are staying. In a
    // larger teardown, or without a view or main node, the pointers are just dropped.
    if (root && !root->flags().destroying && !(parent && parent->flags().destroying))
        qDeleteAll(m_actions);
    m_actions.clear();
}

#include "moc_ntoolbaritem.cpp"
