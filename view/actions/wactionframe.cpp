/*
 * Shows the buttons of a list of actions in a scrollable panel, which WActionFrame wraps in a dock
 * widget. The buttons belong to their actions and are only borrowed: the panel puts them into a
 * container inside the scroll area and takes them out again before that container is deleted. A
 * change of dock side or decoration tears down the inner widgets and builds them anew from
 * m_actions, while the title and the list survive. Resizes, scroll changes and clicks lead to
 * refreshes, some of them put off through timers whose ids are zero when idle. Inner widget
 * pointers are null between teardown and rebuilding, which is why many methods test them.
 */
#include "view/actions/wactionframe.h"

#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/actions/actionnode.h"
#include "view/widget/wtoolbutton.h"
#include "view/windows/nuserinterface.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTimerEvent>
#include <QWheelEvent>

Shared<ActionNode> const WActionFrameWidget::NULL_ACTION;

namespace {

// The action must not be null; addActionNode keeps null out of the list this is used on.
bool isDestroyed(Shared<ActionNode> const& action)
{
    return action->flags().destroying;
}

} // namespace

// ---- Scroll area and scroll frame --------------------------------------------------

WActionScrollArea::WActionScrollArea(WActionFrameWidget* panel, bool vertical, QWidget* parent)
    : QScrollArea(parent), m_panel(panel), m_vertical(vertical), m_measure(new QPushButton(this))
{
    // This button is never shown; minimumSizeHint uses it to measure a button's height when the
    // panel has none of its own.
    m_measure->hide();
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bars are switched off for display only. Their value and range still follow the content,
    // and that is what tells the panel to update its navigation buttons.
    QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
    connect(bar, &QScrollBar::valueChanged, panel, &WActionFrameWidget::scheduleUpdateNavigationButtons);
    connect(bar, &QScrollBar::rangeChanged, panel, &WActionFrameWidget::scheduleUpdateNavigationButtons);
}

bool WActionScrollArea::event(QEvent* event)
{
    bool const result = QScrollArea::event(event);
    // The area does not resize its content itself, as widgetResizable is off, so it is done here
    // once the base class has handled the event. In a vertical panel 120 wide, content with a
    // minimum of 80x400 becomes 120x400; a horizontal panel uses the minimum as it is.
    if ((event->type() == QEvent::LayoutRequest || event->type() == QEvent::StyleChange) && widget()) {
        QSize const min = widget()->minimumSizeHint();
        if (m_vertical && parentWidget())
            widget()->resize(parentWidget()->width(), min.height());
        else
            widget()->resize(min);
    }
    return result;
}

QSize WActionScrollArea::sizeHint() const
{
    return widget() ? widget()->sizeHint() : QScrollArea::sizeHint();
}

QSize WActionScrollArea::minimumSizeHint() const
{
    QWidget* content = widget();
    QSize const contentMin = content ? content->minimumSizeHint() : QSize(0, 0);
    // A horizontal panel may shrink to the width of this sample text whatever its buttons need,
    // the rest being reached by scrolling. Its height is never cut below the content's.
    if (!m_vertical)
        return QSize(fontMetrics().horizontalAdvance(QStringLiteral("00000Ok000000 + 0000Cancel00000")),
                     contentMin.height());
    // The first action's button is the model for the height; the hidden button steps in when there
    // is no action or the first one has no button.
    QPushButton* measured = m_measure;
    if (!m_panel->actions().isEmpty()) {
        if (WButton* button = WActionFrameWidget::buttonOf(m_panel->actions().first()))
            measured = button;
    }
    if (measured == m_measure) {
        m_measure->setFont(font());
        m_measure->setText(QStringLiteral("I meas"));
    }
    // The frame is what the button's current height adds to its contents rectangle, and it is
    // taken off the size hint. With a height of 30, a contents height of 26 and a hint of 24, the
    // frame is 4 and the contents are 20.
    int const frame = measured->height() - measured->contentsRect().height();
    int const contents = measured->sizeHint().height() - frame;
    int const spacing = content && content->layout() ? content->layout()->spacing() : 0;
    QWidget* navigation = m_panel->navigationContainer();
    int const navigationHeight = navigation ? navigation->sizeHint().height() : 0;
    // Room for two and a half buttons, one gap and the navigation row: contents of 20, a spacing
    // of 4 and a navigation height of 16 give 50 + 4 + 16 = 70. The half button hints that there
    // is more to scroll to.
    return QSize(contentMin.width(), int(2.5 * contents) + spacing + navigationHeight);
}

WActionScrollFrame::WActionScrollFrame(WActionFrameWidget* panel, QWidget* parent)
    : QFrame(parent), m_panel(panel)
{
}

QSize WActionScrollFrame::sizeHint() const
{
    // During the initial expansion the frame asks for the whole container, so that the buttons can
    // appear without scrolling.
    if (m_panel->isInitialExpand() && m_panel->buttonContainer())
        return m_panel->buttonContainer()->minimumSizeHint();
    return QFrame::sizeHint();
}

QSize WActionScrollFrame::minimumSizeHint() const
{
    return m_area ? m_area->minimumSizeHint() : QFrame::minimumSizeHint();
}

// ---- Panel ---------------------------------------------------------------------------

WActionFrameWidget::WActionFrameWidget(View* view, QString const& name, QWidget* parent, bool textVisible,
                                       Qt::Alignment buttonAlignment, QString const& spacingStyle)
    : QWidget(parent)
    , m_view(view)
    , m_buttonAlignment(buttonAlignment)
    , m_textVisible(textVisible)
    , m_spacingStyle(spacingStyle)
{
    setObjectName(name);
}

WActionFrameWidget::~WActionFrameWidget()
{
    for (int* id : {&m_refreshTimer, &m_navigationTimer, &m_showHiddenTimer, &m_animationTimer})
        killTimer(*id);
    // The buttons belong to their actions: they leave with the actions' nodes.
    for (Shared<ActionNode> const& action : m_actions) {
        if (WButton* button = buttonOf(action)) {
            // Without this the button would be deleted as a descendant of the panel while its
            // action still refers to it.
            if (isAncestorOf(button)) {
                button->hide();
                button->setParent(nullptr);
            }
            // Done for buttons outside the panel too, since their pointer to it would otherwise
            // dangle.
            button->setActionPanel(nullptr);
        }
    }
}

WButton* WActionFrameWidget::buttonOf(Shared<ActionNode> const& action)
{
    // Null covers three cases: no action, no widget yet, and a widget that is not a WButton.
    // Callers skip the button on null.
    return action ? qobject_cast<WButton*>(action->getMainWidget()) : nullptr;
}

bool WActionFrameWidget::isVertical() const
{
    return m_dockArea == Qt::LeftDockWidgetArea || m_dockArea == Qt::RightDockWidgetArea;
}

void WActionFrameWidget::startTimer(int& id, int interval)
{
    // A pending timer is replaced, so several requests in a row end in one timer event. Without a
    // view or timer manager the id stays 0 and nothing fires.
    killTimer(id);
    if (m_view && m_view->getTimerManager())
        id = m_view->getTimerManager()->startTimer(this, interval, __FILE__, __LINE__);
}

void WActionFrameWidget::killTimer(int& id)
{
    if (id && m_view && m_view->getTimerManager())
        m_view->getTimerManager()->killTimer(id, __FILE__, __LINE__);
    // Cleared even when there was no manager to ask, so that a nonzero id always stands for a
    // started timer.
    id = 0;
}

QString WActionFrameWidget::dockWidgetAreaName() const
{
    int area = m_dockArea;
    auto* dock = qobject_cast<QDockWidget*>(parentWidget());
    // Inside a dock of a main window the window's own answer wins over the stored area; elsewhere
    // the stored area is used. Any value other than the four sides gives "no".
    if (auto* main = dock ? qobject_cast<QMainWindow*>(dock->parentWidget()) : nullptr)
        area = main->dockWidgetArea(dock);
    switch (area) {
    case Qt::LeftDockWidgetArea: return QStringLiteral("left");
    case Qt::RightDockWidgetArea: return QStringLiteral("right");
    case Qt::TopDockWidgetArea: return QStringLiteral("top");
    case Qt::BottomDockWidgetArea: return QStringLiteral("bottom");
    default: return QStringLiteral("no");
    }
}

QString WActionFrameWidget::decorationName() const
{
    static char const* const names[] = {"no", "yes", "dockable", "default"};
    // The mode is the index, so the names must stay in the order of the enum's values, and a new
    // mode needs an entry here.
    return QLatin1String(names[m_decoration]);
}

int WActionFrameWidget::styleTitleAlignment() const
{
    return m_groupBox ? m_groupBox->style()->styleHint(QStyle::SH_GroupBox_TextLabelVerticalAlignment) : 0;
}

// ---- Building -------------------------------------------------------------------------

void WActionFrameWidget::setDecorationMode(DecorationMode mode)
{
    bool const changed = mode != m_decoration;
    m_decoration = mode;
    // The area is unchanged, so a changed mode has to be passed as force, or the early return
    // would skip the rebuild.
    on_dockLocationChanged(Qt::DockWidgetArea(m_dockArea), changed);
}

void WActionFrameWidget::on_dockLocationChanged(Qt::DockWidgetArea area, bool force)
{
    if (!force && int(area) == m_dockArea)
        return;
    // Stored before anything is built, because isVertical() reads it here and in the build methods
    // below. The old layout must be gone as well, since a widget accepts only one.
    m_dockArea = area;
    deleteChildrenWidget();
    bool const vertical = isVertical();
    auto* layout = new QBoxLayout(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    layout->setSpacing(0);

    QWidget* container = this;
    // Framed has a group box on every side, DefaultDecoration only at the left or right. The other
    // modes get a plain label for the title.
    bool const framed = m_decoration == Framed || (m_decoration == DefaultDecoration && vertical);
    if (framed) {
        m_topShifter = new QWidget(this);
        m_topShifter->setObjectName(objectName() + QStringLiteral("-TopShifter"));
        m_topShifter->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_topShifter->setFixedHeight(3);
        layout->addWidget(m_topShifter);
        m_groupBox = new QGroupBox(this);
        m_groupBox->setObjectName(objectName() + QStringLiteral("-Group"));
        m_groupBox->setStyle(style());
        new QBoxLayout(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, m_groupBox);
        layout->addWidget(m_groupBox);
        container = m_groupBox;
    } else {
        m_label = new QLabel(this);
        m_label->setObjectName(objectName() + QStringLiteral("-Label"));
        QFont bold = m_label->font();
        bold.setWeight(75);
        m_label->setFont(bold);
        m_label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_label->hide();
        layout->addWidget(m_label, 0, vertical ? Qt::AlignHCenter : Qt::AlignVCenter);
    }

    // The order of these steps matters: the scroll area and the navigation row are children of the
    // scroll frame, the container goes into the scroll area, the buttons go into the container,
    // and the spacing needs all their layouts.
    m_scrollFrame = new WActionScrollFrame(this, container);
    m_scrollFrame->setObjectName(objectName() + QStringLiteral("-ScrollFrame"));
    container->layout()->addWidget(m_scrollFrame);
    m_scrollArea = new WActionScrollArea(this, vertical, m_scrollFrame);
    m_scrollArea->setObjectName(objectName() + QStringLiteral("-ScrollArea"));
    m_scrollFrame->setScrollArea(m_scrollArea);
    m_scrollFrame->installEventFilter(this);
    buildNavigationContainer();
    buildButtonContainer();
    addButtons();
    setSpacingStyle(m_spacingStyle);
}

void WActionFrameWidget::deleteChildrenWidget()
{
    if (m_container && m_container->layout()) {
        // Runs backwards so that removing an entry does not shift those still to be visited.
        for (int i = m_actions.size() - 1; i >= 0; --i) {
            Shared<ActionNode> const action = m_actions.at(i);
            if (isDestroyed(action)) {
                m_actions.removeAt(i);
                // Keeps the current index on the same action: with 3 current, removing entry 1
                // makes it 2. Removing the current entry itself leaves none, marked by -1.
                if (m_current == i)
                    m_current = -1;
                else if (m_current > i)
                    --m_current;
                continue;
            }
            if (WButton* button = buttonOf(action)) {
                m_container->layout()->removeWidget(button);
                // Changing the parent hides a widget, so its state is read first and restored
                // after. The panel itself holds the button meanwhile, which keeps it out of the
                // scroll frame's deletion below.
                bool const shown = !button->isHidden();
                button->setParent(this);
                button->setVisible(shown);
            }
        }
    }
    // A tick armed for the old widgets must not arrive after they are replaced.
    killTimer(m_animationTimer);
    killTimer(m_navigationTimer);
    // Deleting a layout leaves its widgets alive, so they are deleted one by one. The scroll frame
    // takes its area, container, navigation row and spacers along, and their pointers are only
    // reset.
    delete layout();
    delete m_scrollFrame;
    delete m_topShifter;
    delete m_groupBox;
    delete m_label;
    m_scrollFrame = nullptr;
    m_scrollArea = nullptr;
    m_container = nullptr;
    m_navigation = nullptr;
    m_previous = m_next = m_showHiddenButton = nullptr;
    m_startSpacer = m_endSpacer = nullptr;
    m_topShifter = nullptr;
    m_groupBox = nullptr;
    m_label = nullptr;
}

void WActionFrameWidget::buildNavigationContainer()
{
    m_navigation = new QWidget(m_scrollFrame);
    m_navigation->setObjectName(objectName() + QStringLiteral("-NavigationContainer"));
    m_navigation->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(m_navigation);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QStyle* windows = Utilities::getLFStyle(QStringLiteral("windows"));
    // Each call appends to the row, so the order of the three calls below is the order on screen.
    auto make = [&](char const* suffix) {
        auto* button = new WToolButtonArrow(m_navigation, WToolButtonArrow::DownArrow);
        button->setObjectName(objectName() + QLatin1String(suffix));
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        button->setAutoRaise(true);
        if (windows)
            button->setStyle(windows);
        button->installEventFilter(this);
        layout->addWidget(button);
        return button;
    };
    m_previous = make("-BtnPrev");
    m_showHiddenButton = make("-BtnShowHidden");
    m_next = make("-BtnNext");
    // The buttons are squares as wide as a scroll bar of their style: an extent of 16 gives 16x16.
    int const extent = m_previous->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_previous);
    for (WToolButtonArrow* button : {m_previous, m_showHiddenButton, m_next})
        button->setFixedSize(extent, extent);
    m_showHiddenButton->setText(QStringLiteral("+"));
    // Scrolling by click leaves the keyboard focus where it is.
    m_previous->setFocusPolicy(Qt::NoFocus);
    m_next->setFocusPolicy(Qt::NoFocus);
    connect(m_previous, &QToolButton::clicked, this, &WActionFrameWidget::previousClicked);
    connect(m_next, &QToolButton::clicked, this, &WActionFrameWidget::nextClicked);
    connect(m_showHiddenButton, &QToolButton::clicked, this, &WActionFrameWidget::showHidden);
}

void WActionFrameWidget::buildButtonContainer()
{
    // The group box or label is new, so the remembered title has to be put into it again.
    setTitle(m_title);
    // Created without a parent, as setWidget below hands it to the scroll area.
    m_container = new WButtonContainer();
    m_container->setObjectName(objectName() + QStringLiteral("-ButtonContainer"));
    m_container->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_container->setStyle(style());
    auto* layout = new QBoxLayout(isVertical() ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, m_container);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scrollArea->setWidget(m_container);
    m_scrollArea->setWidgetResizable(false);
    // Comes after setWidget, which switches the widget's background filling on.
    m_container->setAutoFillBackground(false);
    m_scrollArea->setAutoFillBackground(false);
    m_scrollArea->viewport()->setAutoFillBackground(false);
    m_scrollArea->setProperty("bgRoleProperty", 2);
    m_container->installEventFilter(this);
}

void WActionFrameWidget::addButtons()
{
    auto* layout = static_cast<QBoxLayout*>(m_container->layout());
    // The spacers are the first and last items of the layout; addActionNode finds its insertion
    // range between them.
    m_startSpacer = new QWidget(m_container);
    m_startSpacer->setObjectName(objectName() + QStringLiteral("-StartSpacer"));
    layout->addWidget(m_startSpacer);
    // Collected and removed after the loop, since the list must not change while it is being
    // walked.
    QList<Shared<ActionNode>> dropped;
    for (Shared<ActionNode> const& action : m_actions) {
        WButton* button = buttonOf(action);
        if (isDestroyed(action)) {
            if (button)
                button->setActionPanel(nullptr);
            dropped << action;
            continue;
        }
        if (!button)
            continue;
        // Adding the button moves it from its interim parent into the container, so its visibility
        // is again saved and restored.
        bool const shown = !button->isHidden();
        layout->addWidget(button);
        button->setVisible(shown);
        button->setActionPanel(this);
    }
    for (Shared<ActionNode> const& action : dropped)
        m_actions.removeOne(action);
    m_endSpacer = new QWidget(m_container);
    m_endSpacer->setObjectName(objectName() + QStringLiteral("-EndSpacer"));
    layout->addWidget(m_endSpacer);
    applyAlignment();
}

void WActionFrameWidget::applyAlignment()
{
    for (QWidget* spacer : {m_startSpacer, m_endSpacer}) {
        if (spacer)
            spacer->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
}

// ---- Title, alignment, spacing -----------------------------------------------------------

void WActionFrameWidget::setTitle(QString const& title)
{
    m_title = title;
    setWindowTitle(title);
    if (m_groupBox) {
        QString shown = title;
        int const align = styleTitleAlignment();
        // An empty title becomes a space, so that the box still has a title text to lay out at the
        // top.
        if (align & Qt::AlignTop) {
            if (shown.isEmpty())
                shown = QStringLiteral(" ");
        } else if (align & Qt::AlignVCenter) {
            // A vertically centred title sits across the frame line, and the strip above makes up
            // for a missing one. With a font height of 16, an empty title sets the strip to 16 / 2
            // + 3 = 11; a title brings it back to 3. The comparisons avoid setting a height that
            // is already in place.
            if (!shown.isEmpty()) {
                if (m_topShifter->minimumHeight() > 3)
                    m_topShifter->setFixedHeight(3);
            } else if (m_topShifter->minimumHeight() < 4) {
                m_topShifter->setFixedHeight(QFontMetrics(m_groupBox->font()).height() / 2 + 3);
            }
        }
        m_groupBox->setTitle(shown);
    } else {
        updateLabel();
    }
}

void WActionFrameWidget::updateLabel()
{
    if (!m_label)
        return;
    if (m_title.isEmpty()) {
        m_label->hide();
    } else if (!m_actions.isEmpty()) {
        // Reached only with at least one action. A title set on an empty panel stays unseen until
        // addActionNode shows the label.
        m_label->setText(m_title);
        m_label->show();
    }
}

void WActionFrameWidget::setAlignment(Alignment alignment)
{
    applyAlignment();
    m_alignment = alignment;
}

void WActionFrameWidget::setButtonSpacing(int spacing)
{
    m_buttonSpacing = spacing;
    if (!m_container || !m_container->layout())
        return;
    // Zero or more is a distance in pixels; a negative value leaves the distance to the spacing
    // style.
    if (spacing >= 0)
        m_container->layout()->setSpacing(spacing);
    else
        Utilities::adjustLayoutSpacing(m_container->layout(), m_spacingStyle);
}

void WActionFrameWidget::setSpacingStyle(QString const& spacingStyle)
{
    m_spacingStyle = spacingStyle;
    bool const minimal = spacingStyle == QLatin1String("minimal");
    QString const panelStyle = minimal ? QStringLiteral("minimal") : QStringLiteral("system");
    if (layout())
        Utilities::adjustLayoutMargin(layout(), panelStyle, -1, -1, -1, -1);
    if (m_groupBox && m_groupBox->layout()) {
        Utilities::adjustLayoutSpacing(m_groupBox->layout(), spacingStyle);
        Utilities::adjustLayoutMargin(m_groupBox->layout(), spacingStyle, -1, 0, -1, -1);
    }
    if (m_navigation && isVertical()) {
        if (minimal)
            m_navigation->layout()->setSpacing(1);
        else
            Utilities::adjustLayoutSpacing(m_navigation->layout(), QStringLiteral("system"));
    }
    // A spacing set explicitly through setButtonSpacing takes precedence over the style.
    if (m_container && m_container->layout() && m_buttonSpacing < 0)
        Utilities::adjustLayoutSpacing(m_container->layout(), spacingStyle);
}

// ---- Actions --------------------------------------------------------------------------------

bool WActionFrameWidget::containsActionNode(Shared<ActionNode> const& action) const
{
    // Goes by the button's own link to its panel, not by the list, so an action without a button
    // gives false even when it is listed.
    WButton* button = buttonOf(action);
    return button && button->actionPanel() == this;
}

void WActionFrameWidget::addActionNode(Shared<ActionNode> const& action)
{
    if (!action || m_actions.contains(action))
        return;
    WButton* button = buttonOf(action);
    auto* layout = m_container ? static_cast<QBoxLayout*>(m_container->layout()) : nullptr;
    if (layout && button) {
        // After the nearest preceding sibling shown in this panel, so that
        // the buttons follow the actions' order among their parent's children.
        int at = layout->indexOf(m_startSpacer) + 1;
        if (Shared<Node> const parent = action->getParent()) {
            QList<Shared<Node>> const& siblings = parent->getChildren();
            // With A, B and C as siblings and A and C shown, adding B finds A at layout index 1
            // and inserts at 2. If no earlier sibling is found, or the action is not among its
            // parent's children, the button goes first.
            for (int i = siblings.indexOf(Shared<Node>(action.node())) - 1; i >= 0; --i) {
                Node* sibling = siblings.at(i).node();
                if (sibling->isHidden())
                    continue;
                QWidget* widget = sibling->getMainWidget();
                int const index = widget ? layout->indexOf(widget) : -1;
                if (index >= 0) {
                    at = index + 1;
                    break;
                }
            }
        }
        at = qMin(at, layout->indexOf(m_endSpacer));
        layout->insertWidget(at, button);
        button->setVisible(true);
        button->setActionPanel(this);
        // The layout index counts the start spacer, hence the minus one: index 2 becomes list
        // entry 1. The bound covers a list whose length does not match the layout, as actions
        // without a button are listed too.
        int const listAt = qBound(0, layout->indexOf(button) - 1, m_actions.size());
        m_actions.insert(listAt, action);
        // An insertion at or before the current action moves it one further; -1 is never reached
        // by the comparison and stays.
        if (m_current >= listAt)
            ++m_current;
    } else {
        // Without a container or button there is no position to work out, so the action goes to
        // the end of the list. addButtons later lays out the buttons in list order.
        if (button)
            button->setActionPanel(this);
        m_actions.append(action);
    }
    if (!m_groupBox && m_label && !m_title.isEmpty() && m_label->isHidden()) {
        m_label->setText(m_title);
        m_label->show();
    }
}

void WActionFrameWidget::removeActionNode(Shared<ActionNode> const& action)
{
    int const index = m_actions.indexOf(action);
    if (index < 0)
        return;
    if (WButton* button = buttonOf(action)) {
        if (m_container && m_container->layout())
            m_container->layout()->removeWidget(button);
        button->setActionPanel(nullptr);
        button->hide();
    }
    if (m_current == index)
        m_current = -1;
    else if (m_current > index)
        --m_current;
    // The argument may refer to the entry removed here, as it does when clear() calls, so it must
    // not be used after this line.
    m_actions.removeAt(index);
    if (!m_groupBox && m_label && m_actions.isEmpty())
        m_label->hide();
}

void WActionFrameWidget::clear()
{
    while (!m_actions.isEmpty())
        removeActionNode(m_actions.first());
}

void WActionFrameWidget::switchTextVisibility()
{
    m_textVisible = !m_textVisible;
    for (int i = m_actions.size() - 1; i >= 0; --i) {
        Shared<ActionNode> const& action = m_actions.at(i);
        WButton* button = buttonOf(action);
        if (!button)
            continue;
        if (!m_textVisible)
            button->setText(QString());
        else if (action->isAUITextUsed())
            action->initializeAUIText();
        else
            button->setText(action->getAUIName());
    }
}

// ---- Events ------------------------------------------------------------------------------------

void WActionFrameWidget::on_topLevelChanged(bool floating)
{
    // Only floating moves the focus, to the current action's button or else the first one's;
    // docking again leaves it alone.
    if (!floating || m_actions.isEmpty())
        return;
    Shared<ActionNode> action = getCurrentAction();
    if (!action)
        action = m_actions.first();
    if (WButton* button = buttonOf(action))
        button->setFocus(Qt::ShortcutFocusReason);
}

bool WActionFrameWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        // The scroll frame's size hint can depend on the container, so the surrounding layout has
        // to ask for it again.
        if (watched == m_container && m_scrollFrame) {
            m_scrollFrame->updateGeometry();
            refresh(false);
        } else if (watched == m_scrollFrame) {
            // A vertical container follows the frame's width and keeps its height. If the width
            // changes, this resize comes back through the branch above.
            if (isVertical() && m_container)
                m_container->resize(m_scrollFrame->width(), m_container->height());
            refresh(false);
        }
    }
    // Events are only observed here; each one goes on to its widget.
    return false;
}

void WActionFrameWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The zero interval puts the refresh off until control is back in the event loop, after the
    // show event has been handled.
    startTimer(m_refreshTimer, 0);
}

// The base class would ignore the event and so offer it to the parent. When that is the dock, its
// wheelEvent sends the event back here, so the empty body keeps the two from passing it round.
void WActionFrameWidget::wheelEvent(QWheelEvent*) {}

void WActionFrameWidget::timerEvent(QTimerEvent* event)
{
    int const id = event->timerId();
    // Timers repeat until killed, so each is stopped before its work to fire once; the work may
    // then start it again.
    if (id == m_refreshTimer) {
        killTimer(m_refreshTimer);
        refresh(false);
    } else if (id == m_navigationTimer) {
        killTimer(m_navigationTimer);
        updateNavigationButtons();
    } else if (id == m_showHiddenTimer) {
        killTimer(m_showHiddenTimer);
        QWidget* parent = nullptr;
        if (m_view && m_view->getMainNode())
            parent = m_view->getMainNode()->getMainWidget();
        // exec() runs its own event loop, in which the parent may be destroyed and take the menu
        // along. The pointer is then null and the delete does nothing. No member of the panel is
        // used after exec() either.
        QPointer<QMenu> menu = new QMenu(parent);
        fillHiddenMenu(menu);
        menu->exec(QCursor::pos());
        delete menu.data();
    } else if (id == m_animationTimer) {
        killTimer(m_animationTimer);
        checkAnimate();
    }
}

void WActionFrameWidget::showHidden()
{
    // The menu opens from the timer, so the click on the button is finished before exec() blocks.
    startTimer(m_showHiddenTimer, 0);
}

void WActionFrameWidget::fillHiddenMenu(QMenu* menu) const
{
    if (!m_container)
        return;
    QLayout* layout = m_container->layout();
    // Remembers that buttons in view lie between two hidden runs. With A out of view, B in view
    // and C out of view, the menu holds A, a separator and C; a leading separator is avoided by
    // the check for an empty menu.
    bool lastInView = false;
    for (int i = 0; i < layout->count(); ++i) {
        auto* button = qobject_cast<WButton*>(layout->itemAt(i)->widget());
        // Skips spacers and buttons that are hidden themselves; one that is merely scrolled away
        // still counts as visible to Qt.
        if (!button || !button->isVisible())
            continue;
        if (isButtonVisible(button, false)) {
            lastInView = true;
            continue;
        }
        if (lastInView && !menu->actions().isEmpty())
            menu->addSeparator();
        lastInView = false;
        for (Shared<ActionNode> const& action : m_actions) {
            if (buttonOf(action) != button)
                continue;
            QAction* entry = menu->addAction(button->icon(), button->text());
            // The node is the receiver, so Qt drops the connection if it is destroyed while the
            // menu is open.
            connect(entry, &QAction::triggered, action.data(), &ActionNode::clicked);
            entry->setEnabled(action->getAUIActive());
            break;
        }
    }
}

// ---- Dock -----------------------------------------------------------------------------------------

WActionFrame::WActionFrame(View* view, ActionFrame*, QString const& name, QWidget* parent, bool textVisible,
                           Qt::Alignment buttonAlignment, QString const& spacingStyle)
    : QDockWidget(parent), m_emptyTitle(new QWidget(this))
{
    setObjectName(name + QStringLiteral("-DockWidget"));
    // Starts as a fixed dock whose empty title widget replaces the usual title bar, until
    // setDecorationMode asks for Dockable.
    setFeatures(QDockWidget::NoDockWidgetFeatures);
    m_emptyTitle->setObjectName(name + QStringLiteral("-Title"));
    setTitleBarWidget(m_emptyTitle);
    m_panel = new WActionFrameWidget(view, name, this, textVisible, buttonAlignment, spacingStyle);
    setWidget(m_panel);
    connect(this, &QDockWidget::dockLocationChanged, m_panel,
            [panel = m_panel](Qt::DockWidgetArea area) { panel->on_dockLocationChanged(area); });
    connect(this, &QDockWidget::topLevelChanged, m_panel, &WActionFrameWidget::on_topLevelChanged);
    setFocusPolicy(Qt::NoFocus);
}

void WActionFrame::setTitle(QString const& title)
{
    setWindowTitle(title);
    m_panel->setTitle(title);
}

void WActionFrame::setDecorationMode(WActionFrameWidget::DecorationMode mode)
{
    // The floatable feature serves as the record of the present state, so features and title bar
    // are touched only when moving into or out of Dockable.
    bool const floatable = features() & QDockWidget::DockWidgetFloatable;
    if (floatable && mode != WActionFrameWidget::Dockable) {
        setFeatures(QDockWidget::NoDockWidgetFeatures);
        setTitleBarWidget(m_emptyTitle);
    } else if (!floatable && mode == WActionFrameWidget::Dockable) {
        setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
        // Null brings the standard title bar back. The empty widget is not deleted by that and
        // remains a child of the dock, so it is hidden and kept for the way back.
        setTitleBarWidget(nullptr);
        m_emptyTitle->hide();
    }
    m_panel->setDecorationMode(mode);
}

void WActionFrame::wheelEvent(QWheelEvent* event)
{
    QWidget::wheelEvent(event);
    // Passes the event down to the panel, whose own handler ends it there.
    QCoreApplication::sendEvent(m_panel, event);
}

QString WActionFrame::paletteBackgroundColor() const
{
    // The colour comes as "#rrggbb", without its alpha part.
    return palette().brush(QPalette::Window).color().name();
}

QString WActionFrame::paletteForegroundColor() const
{
    return palette().brush(QPalette::WindowText).color().name();
}

#include "moc_wactionframe.cpp"
