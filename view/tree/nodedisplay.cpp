// Node: sizes, ancestors, names, focus, navigation, pictures, and the
// rendering walks (widget creation, showing, stretch).
#include "view/tree/node.h"

#include "controller/session/controllerui.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/globals.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/actions/localactionmanager.h"
#include "view/forms/boxcontainer.h"
#include "view/forms/griddednode.h"
#include "view/tree/schema/auicontainers.h"
#include "view/tree/schema/auilayout.h"
#include "view/widget/wbasegrid.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindow.h"
#include "view/windows/showscheduler.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QSpacerItem>
#include <QWidget>

#include <cstring>

namespace {

// Cells from a width or height text, falling back on the grid span.
int adjustedCells(bool textUsed, QString const& text, bool gridUsed, int gridSpan)
{
    // The text wins over the grid span unless it is empty or given in pixels, which are no cell
    // count. A text that is not a number reads as 0 and ends as 1, not as the span: "20" with a
    // span of 5 gives 20, "abc" gives 1.
    int n = gridUsed ? gridSpan : 0;
    QString const value = textUsed ? text : QString();
    if (!value.isEmpty() && !value.contains(g_Unit_Pixel))
        n = value.toInt(nullptr, 10);
    return n > 0 ? n : 1;
}

QString blanksToUnderscores(QString text)
{
    return text.replace(QLatin1Char(' '), QLatin1Char('_'));
}

// Equal pointers settle the common case and also make two nulls equal. The text comparison runs
// when both are non-null, so a null against a real tag is false.
bool sameTag(char const* a, char const* b)
{
    return a == b || (a && b && std::strcmp(a, b) == 0);
}

// 255 times the ratio, as a stretch factor (clamped as Qt does).
int stretchFactor(double ratio)
{
    // Qt holds a stretch factor in the range 0 to 255. A ratio of 0.5 gives 127.5, rounded to 128;
    // a ratio of 1 or more stays at 255.
    return qBound(0, qRound(255.0 * ratio), 255);
}

// Tables report their size through their widget, which must have been laid
// out once even while hidden.
QSize tableHint(QWidget* widget)
{
    if (widget->testAttribute(Qt::WA_WState_Hidden))
        Utilities::sendResizeEvents(widget, true);
    return widget->sizeHint();
}

} // namespace

// ---- Sizes ---------------------------------------------------------------------

int Node::getAdjustedWidth() const
{
    // The getters run before adjustedCells sees the flags, so they are called even when the
    // attribute is absent or unused. The flags decide just whether the value counts.
    return adjustedCells(hasAUIWidth() && isAUIWidthUsed(), getAUIWidth(),
                         hasAUIGridWidth() && isAUIGridWidthUsed(), getAUIGridWidth());
}

int Node::getAdjustedHeight() const
{
    return adjustedCells(hasAUIHeight() && isAUIHeightUsed(), getAUIHeight(),
                         hasAUIGridHeight() && isAUIGridHeightUsed(), getAUIGridHeight());
}

// Width and height are maximised separately over the visible children: 10 by 1 beside 4 by 3 gives
// 10 by 3. Without visible children the result is 1 by 1. setStretchable drops the cached result
// by setting both fields to -1.
QSize Node::largestChildSize() const
{
    if (hasAdjustedSizeCache())
        return QSize(m_adjustedWidth, m_adjustedHeight);
    int width = 1;
    int height = 1;
    for (Shared<Node> const& child : m_children) {
        if (child->isHidden())
            continue;
        width = qMax(width, child->getAdjustedWidth());
        height = qMax(height, child->getAdjustedHeight());
    }
    setAdjustedSizeCache(width, height);
    return QSize(width, height);
}

int Node::largestChildWidth() const
{
    if (hasAdjustedSizeCache())
        return m_adjustedWidth;
    // The qualified call runs the base version even where a subclass overrides it, so an override
    // can be built on this method without endless recursion.
    return qMax(largestChildSize().width(), Node::getAdjustedWidth());
}

int Node::largestChildHeight() const
{
    if (hasAdjustedSizeCache())
        return m_adjustedHeight;
    return qMax(largestChildSize().height(), Node::getAdjustedHeight());
}

QString const& Node::getDefaultSample(int length)
{
    // A static table, because the method returns a reference that must outlive the call. Lengths 0
    // to 5 pick their own entry; anything else, a negative length too, gets the six Ms.
    static QString const samples[] = {
        QString(),
        QStringLiteral("M"),
        QStringLiteral("MM"),
        QStringLiteral("MMM"),
        QStringLiteral("MMMM"),
        QStringLiteral("MMMMM"),
        QStringLiteral("MMMMMM"),
    };
    if (length >= 0 && length <= 5)
        return samples[length];
    return samples[6];
}

int Node::getDefaultPixelWidth(QFontMetrics const& metrics, int length) const
{
    // From seven characters on, six Ms are followed by zeros, so a length of 10 measures
    // "MMMMMM0000". In a proportional font this keeps long fields narrower than a run of Ms would.
    if (length >= 7)
        return metrics.horizontalAdvance(getDefaultSample(6) + QString(length - 6, QLatin1Char('0')));
    QString const& sample = getDefaultSample(length);
    return sample.isEmpty() ? 0 : metrics.horizontalAdvance(sample);
}

int Node::getPixelWidth(QFontMetrics const& metrics, int length) const
{
    if (hasAUISample() && isAUISampleUsed() && !getAUISample().isEmpty()) {
        QString const& sample = getAUISample();
        int const width = metrics.horizontalAdvance(sample);
        int const sampleLength = sample.length();
        // The sample's width is scaled to the wanted length: a four-character sample 28 pixels
        // wide gives 70 for a length of 10. Multiplying before dividing keeps the precision, and
        // the isEmpty test above rules out a division by zero.
        return sampleLength == length ? width : width * length / sampleLength;
    }
    return getDefaultPixelWidth(metrics, length);
}

int Node::getPixelHeight(QFontMetrics const& metrics, int lines) const
{
    return metrics.lineSpacing() * lines;
}

// ---- Ancestors ---------------------------------------------------------------

WBaseGrid* Node::getGrid() const
{
    // Null says that the node lays out no grid. getParentGrid then climbs on to the next ancestor,
    // and eventuallyAddGridSpacers gives up.
    return nullptr;
}

// The direct parent decides first: a vertical box, or a horizontal one without a spacer, means
// that no grid places this node. Boxes further up are not tested, so the walk below passes through
// them to the nearest ancestor with a grid.
WBaseGrid* Node::getParentGrid() const
{
    if (!m_parent || m_parent->m_tag == NName::NodeVBox)
        return nullptr;
    // A row with a spacer lies in the grid around it, not in a grid of its own.
    if (m_parent->m_tag == NName::NodeHBox) {
        auto const* box = dynamic_cast<BoxContainer const*>(m_parent.node());
        if (!box || !box->hasSpacer())
            return nullptr;
    }
    for (Node* node = m_parent.node(); node; node = node->m_parent.node()) {
        if (WBaseGrid* grid = node->getGrid())
            return grid;
    }
    return nullptr;
}

QString Node::getFormName()
{
    Shared<NForm> const form = getOwnForm();
    return form ? form.node()->getAUIName() : QStringLiteral("_notfound_");
}

int Node::getFormSpacing()
{
    auto const* form = dynamic_cast<AuiForm const*>(getOwnForm().node());
    // The wider spacing needs a form that sets it to Normal explicitly. An unset value, another
    // value or no form at all gives 3.
    return form && form->isAUISpacingUsed() && form->getAUISpacing() == NEnum::Normal ? 6 : 3;
}

// ---- Names, focus, inspectors -----------------------------------------------

QString Node::getExplicitName()
{
    // Tag, name and text are tried in that order, and the first one in use ends the search even
    // when it is empty. A node with tag "Button" and name "my ok" in window "w1" becomes
    // "w1_Button_name_my_ok"; were its AUI tag in use but empty, it would be "w1_Button".
    QString name;
    if (Shared<NWindow> const window = getOwnWindow())
        name += window.node()->getAUIName() + QLatin1Char('_');
    name += QString::fromLatin1(m_tag);
    if (isAUITagUsed()) {
        if (!getAUITag().isEmpty())
            name += QStringLiteral("_tag_") + blanksToUnderscores(getAUITag());
    } else if (isAUINameUsed()) {
        if (!getAUIName().isEmpty())
            name += QStringLiteral("_name_") + blanksToUnderscores(getAUIName());
    } else if (hasAUIText() && isAUITextUsed()) {
        if (!getAUIText().isEmpty())
            name += QStringLiteral("_txt_") + blanksToUnderscores(getAUIText());
    }
    return name;
}

// Moves the keyboard focus to the node's widget, or to its window's if it has none, and tells the
// view through setFocusSet whether this call placed the focus. The remote-controller program and a
// node without a view are left out before anything is recorded.
void Node::setFocus()
{
    if (!m_view || m_view->getProgramType() == View::QARemoteController)
        return;
    QWidget* target = nullptr;
    if (m_mainWidget) {
        // Focus that is already here counts as not set by this call, and the action views are left
        // as they are.
        if (m_mainWidget->hasFocus()) {
            m_view->setFocusSet(false);
            return;
        }
        // Qt refuses the focus to a disabled widget, so the widget must be enabled before setFocus
        // below.
        m_mainWidget->setEnabled(true);
        target = m_mainWidget;
    } else {
        Shared<NWindow> const window = getOwnWindow();
        QWidget* windowWidget = window ? window.node()->getMainWidget() : nullptr;
        if (!windowWidget && m_view->getMainNode())
            windowWidget = m_view->getMainNode().node()->getMainWidget();
        // A window that already has the focus leaves the target null, which ends in the same false
        // as having no window.
        if (windowWidget && !windowWidget->hasFocus())
            target = windowWidget;
    }
    if (!target) {
        m_view->setFocusSet(false);
        return;
    }
    // Done before the focus moves, so that handlers run from within setFocus find the action views
    // already set for this node.
    m_view->getLocalActionManager()->updateActionViews(Shared<Node>(this));
    target->setFocus(Qt::OtherFocusReason);
    // The result is read back rather than assumed: in a window that is not active, Qt merely
    // remembers the focus widget and hasFocus stays false.
    m_view->setFocusSet(target->hasFocus());
}

void Node::raiseAndSetActive(QWidget* toRaise, QWidget* toActivate) const
{
    // The remote-control program's windows stay where they are while it
    // waits to be told of the tested program.
    if (m_view && !View::ms_NotifyQATask.isEmpty() && m_view->getProcId() == View::ms_NotifyQATask)
        return;
    if (toRaise)
        toRaise->raise();
    if (toActivate)
        toActivate->activateWindow();
}

// Two walks decide. The first goes up from the widget's window and finds out whether it is the
// dialog or lies over it; the second goes up from the dialog to the windows beneath. With a window
// modal dialog over window A, A is blocked and an unrelated window B is not.
bool Node::isBlockedByModal(QWidget const* widget)
{
    QWidget const* const modal = QApplication::activeModalWidget();
    QWidget const* const window = widget ? widget->window() : nullptr;
    if (!modal || !window)
        return false;
    // The dialog itself, and what opens over it.
    for (QWidget const* over = window; over; over = over->parentWidget()) {
        if (over == modal)
            return false;
    }
    // An application modal dialog blocks whatever the first walk did not exempt, so no search for
    // its parent is needed.
    if (modal->windowModality() != Qt::WindowModal)
        return true;
    // A window modal dialog blocks only the windows it stands over.
    for (QWidget const* under = modal->parentWidget(); under; under = under->parentWidget()) {
        // The dialog's parent may be a widget deep inside a window, hence the comparison by
        // window() and not by the widget itself.
        if (under->window() == window)
            return true;
    }
    return false;
}

// Returns true after raising and activating the dialog in place of the given window, and false
// when nothing stands in that window's way. In the latter case no window has been touched.
bool Node::passActivationToModal(QWidget const* window)
{
    QWidget* const modal = QApplication::activeModalWidget();
    if (!modal || !window)
        return false;
    // A program's own dialog (a message box, window modal over the window
    // it belongs to) keeps the keyboard from the program's other windows
    // too: the window its answer to a later request shows does not take
    // the keys the person types into the dialog.
    View* const program = View::getViewFromQWidget(const_cast<QWidget*>(window));
    // The null test on program matters: two widgets that belong to no view would otherwise compare
    // equal and pass for the same program's.
    bool const programsDialog = program && program == View::getViewFromQWidget(modal) && window->window() != modal
        && !modal->isAncestorOf(window);
    if (!programsDialog && !isBlockedByModal(window))
        return false;
    modal->raise();
    modal->activateWindow();
    return true;
}

bool Node::isCurrentNode() const
{
    if (!m_view || !m_view->getMainNode())
        return false;
    // This is the focus recorded in the main node's attribute, not Qt's keyboard focus, so it can
    // name a node whose widget does not have the keyboard.
    return m_view->getMainNode()->getAUIFocus() == m_id;
}

// With Ctrl and Shift a right click opens the widget tree, with Ctrl alone the model tree. True
// means the event was accepted here; false leaves it untouched for the caller to handle.
bool Node::checkCtrlRightClick(QWidget* widget, QMouseEvent* event) const
{
    if (!m_view || event->type() != QEvent::MouseButtonPress || event->button() != Qt::RightButton)
        return false;
    // Masking drops the other modifiers, so Alt held as well does not spoil the match.
    Qt::KeyboardModifiers const held = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    if (held == (Qt::ShiftModifier | Qt::ControlModifier)) {
        event->accept();
        m_view->showWidgetTreeView(widget);
        return true;
    }
    if (held != Qt::ControlModifier)
        return false;
    // An id of -1 marks a widget the view does not know. The node's main widget then stands in for
    // it, unless the node has id 0 or no widget.
    int id = m_view->getIdByQWidget(widget);
    if (id == -1) {
        if (m_id == 0 || !m_mainWidget)
            return false;
        id = m_view->getIdByQWidget(m_mainWidget);
        if (id == -1)
            return false;
    }
    event->accept();
    m_view->showModelTreeView(id);
    return true;
}

// Entry for callers that have a widget but no node. It handles Ctrl with Shift itself, where no
// node is needed, and otherwise finds the node and leaves the decision to checkCtrlRightClick.
bool Node::checkCtrlRightClickStatic(QWidget* widget, QMouseEvent* event)
{
    if (!widget || event->type() != QEvent::MouseButtonPress || event->button() != Qt::RightButton)
        return false;
    View* view = View::getViewFromQWidget(widget);
    if (!view)
        return false;
    if (event->modifiers() == (Qt::ShiftModifier | Qt::ControlModifier)) {
        event->accept();
        view->showWidgetTreeView(widget);
        return true;
    }
    // Inner parts of a composite widget need not be registered with the view, so the search climbs
    // to the nearest ancestor that is.
    QWidget* registered = widget;
    while (registered && view->getIdByQWidget(registered) == -1)
        registered = registered->parentWidget();
    if (!registered)
        return false;
    // The widget may outlive its node.
    Shared<Node> const node = view->getNode(view->getIdByQWidget(registered));
    return node && node->checkCtrlRightClick(registered, event);
}

// ---- Navigation --------------------------------------------------------------

int Node::indexOf(Shared<Node> const& child, bool skipHidden) const
{
    // Counts the siblings in front of the child. With A, a hidden B and C, the index of C is 2, or
    // 1 when hidden ones are skipped. A node that is not among the children yields the full count,
    // not -1.
    int count = 0;
    for (Shared<Node> const& sibling : m_children) {
        if (sibling == child)
            break;
        if (!(skipHidden && sibling->isAUIHiddenUsed() && sibling->getAUIHidden() != 0))
            ++count;
    }
    return count;
}

Shared<Node> Node::getNextSibling()
{
    if (!m_parent)
        return Shared<Node>();
    QList<Shared<Node>> const& siblings = m_parent->m_children;
    int const index = siblings.indexOf(Shared<Node>(this));
    // The test for a negative index is needed: a node missing from the list has index -1, and -1 +
    // 1 would return the first child as its sibling.
    return index >= 0 && index + 1 < siblings.size() ? siblings.at(index + 1) : Shared<Node>();
}

QList<Shared<Node>> Node::getChildrenList(char const* tag, bool recursive) const
{
    // The list is in document order, a match coming before the matches among its own descendants.
    // The recursion also descends into children that matched.
    QList<Shared<Node>> list;
    for (Shared<Node> const& child : m_children) {
        bool matches = sameTag(child->m_tag, tag);
        // A grid node can stand for another kind of node, so it also matches under its real class
        // name.
        if (!matches && child->m_tag == NName::NodeGrid) {
            if (auto const* grid = dynamic_cast<GriddedNode const*>(child.node()))
                matches = sameTag(grid->getRealClassName(), tag);
        }
        if (matches)
            list.append(child);
        if (recursive)
            list += child->getChildrenList(tag, true);
    }
    return list;
}

bool Node::isVertical() const
{
    // True when nothing below contradicts it, so a node without children counts as vertical. A
    // matrix is judged by its steps, with no step across and a positive one down; other children
    // are asked recursively, and one refusal settles the result.
    for (Shared<Node> const& child : m_children) {
        bool vertical;
        if (child->m_tag == NName::NodeMatrix) {
            auto const* matrix = dynamic_cast<AuiMatrix const*>(child.node());
            vertical = matrix && matrix->getAUIStepX() == 0 && matrix->getAUIStepY() > 0;
        } else {
            vertical = child->isVertical();
        }
        if (!vertical)
            return false;
    }
    return true;
}

// ---- Pictures, keys, drag, accessibility -------------------------------------

void Node::setPixmap(QPixmap const& pixmap, QString const&, bool background, pixmapType)
{
    // setSVG, setSVGByFile and setMovie all end here. Pictures that are not backgrounds are
    // ignored, and a null pixmap, as a failed load leaves it, keeps the present background.
    if (m_mainWidget && background && !pixmap.isNull())
        applyBackground(pixmap, false);
}

void Node::setSVG(QByteArray const& data, QString const& name, bool background, pixmapType type)
{
    QPixmap pixmap;
    pixmap.loadFromData(data, "SVG");
    setPixmap(pixmap, name, background, type);
}

void Node::setSVGByFile(QString const& fileName, QString const& name, bool background, pixmapType type)
{
    setPixmap(QPixmap(fileName), name, background, type);
}

void Node::setMovie(QByteArray const& data, QString const& name, bool background, pixmapType type)
{
    QPixmap pixmap;
    // QPixmap decodes a single image, so an animation ends up as a still picture.
    pixmap.loadFromData(data);
    setPixmap(pixmap, name, background, type);
}

bool Node::sendDisplayArrayKey(QKeyEvent* event)
{
    QString const text = event->text();
    // Function and cursor keys carry no single letter or digit as text, so they are refused and
    // false leaves them to the caller. An accepted key gives true even when there is no controller
    // to receive it.
    if (getDialogType() != NEnum::DisplayArray || text.length() != 1 || !text.at(0).isLetterOrNumber())
        return false;
    if (m_view && m_view->getControllerUI())
        m_view->getControllerUI()->keyPress(text, -1);
    return true;
}

// The climb starts at the parent, so the dragged table itself answers false. Reaching the drag's
// window first means that the table is not among this node's ancestors within that window.
bool Node::isDraggedFromMyTable() const
{
    Shared<Node> const drag = m_view ? m_view->getDragNode() : Shared<Node>();
    if (!drag || drag->m_tag != NName::NodeTable)
        return false;
    Node* const dragWindow = drag->getOwnWindow().node();
    for (Node* ancestor = m_parent.node(); ancestor; ancestor = ancestor->m_parent.node()) {
        if (ancestor == dragWindow)
            return false;
        if (ancestor == drag.node())
            return true;
    }
    return false;
}

void Node::setAccessibleProperties()
{
    if (!m_mainWidget)
        return;
    // The description is worked out first because the name falls back on it. With text "OK" and no
    // comment, the name is "OK" and the description g_Silence.
    QString const description = hasAUIComment() && !getAUIComment().isEmpty() ? getAUIComment() : g_Silence;
    QString const name = hasAUIText() && !getAUIText().isEmpty() ? getAUIText() : description;
    m_mainWidget->setAccessibleName(name);
    m_mainWidget->setAccessibleDescription(description);
}

// ---- Rendering -------------------------------------------------------------------

void Node::updateGraphicalView()
{
    // A function call node gets no widget from this walk: it is handed to the view, and its
    // children are not visited.
    if (m_tag == NName::NodeFunctionCall) {
        if (m_view)
            m_view->setFunctionCallNode(Shared<Node>(this));
        return;
    }
    // The node's own widget comes before those of its children, so that they find it when they add
    // themselves to their parent. Creation can put the view in error; the walk then unwinds
    // without marking the node as done.
    createWidget();
    if (m_view && m_view->isErroneous())
        return;
    m_flags.widgetCreated = true;
    if (m_mainWidget) {
        updateStyle(nullptr);
        if (m_view)
            m_view->addQWidgets(Shared<Node>(this));
        // A hidden node's widget is still created, styled and registered with the view; it is just
        // not placed in the parent.
        if (!m_flags.hidden)
            addWidgetToParent();
    }
    for (int i = 0; i < m_children.size(); ++i) {
        // The index and the counted copy guard the walk: the child stays alive during its call,
        // and the list is read anew at each step should the call change it.
        Shared<Node> const child = m_children.at(i);
        child->updateGraphicalView();
        if (m_view && m_view->isErroneous())
            return;
    }
    afterChildrenCreation();
    // Whether an assistive technology listens does not change while the
    // program runs.
    static bool const accessible = QAccessible::isActive();
    if (m_mainWidget && accessible)
        setAccessibleProperties();
    m_flags.graphicalViewDone = true;
}

void Node::showNodes()
{
    // Set just for the duration of this walk. Children go first, so a container is shown when its
    // content has already been handled.
    m_flags.showingNodes = true;
    for (int i = 0; i < m_children.size(); ++i) {
        Shared<Node> const child = m_children.at(i);
        child->showNodes();
    }
    // Modern windows and a normal program's root are shown by the show
    // scheduler; a traditional window is shown at once, on the root's grid.
    if (m_tag == NName::NodeUserInterface) {
        auto* root = dynamic_cast<NUserInterface*>(this);
        if (m_view && root && (m_view->getProgramType() == View::ContainerProgram || root->isTraditional()))
            m_view->getShowScheduler().addMDIContainerToBeShown(Shared<NUserInterface>(root));
    } else if (m_tag == NName::NodeWindow) {
        auto* window = dynamic_cast<NWindow*>(this);
        if (m_view && window && window->testFlag(NWindow::Traditional)) {
            // Taken off the schedule first, so that the scheduler does not show again what
            // showNode shows now.
            m_view->getShowScheduler().unscheduleNode(Shared<Node>(this));
            showNode();
        }
    } else if (hasAUIHidden()) {
        // An unused attribute counts as visible. Nodes of other kinds that lack the attribute are
        // neither shown nor hidden here.
        if (isAUIHiddenUsed() && getAUIHidden() != 0)
            hideNode();
        else
            showNode();
    }
    m_flags.showingNodes = false;
}

// ---- Stretch --------------------------------------------------------------------

void Node::setStretchable(Shared<Node> const& child, StretchPolicy x, StretchPolicy y, bool force)
{
    // The child's new policy may change the sizes, so the cache goes first. The child is then
    // taken out of both lists before it is added again, which keeps repeated calls from entering
    // it twice.
    m_adjustedWidth = -1;
    m_adjustedHeight = -1;
    if (m_stretchingChildrenX)
        m_stretchingChildrenX->removeOne(child);
    if (m_stretchingChildrenY)
        m_stretchingChildrenY->removeOne(child);
    // During tear-down the child is merely forgotten; no policy or spacer is worked out for
    // widgets about to go.
    if (m_flags.tearDown)
        return;
    if (x == FullStretch) {
        if (!m_stretchingChildrenX)
            m_stretchingChildrenX = new QList<Shared<Node>>;
        m_stretchingChildrenX->append(child);
    }
    if (y == FullStretch) {
        if (!m_stretchingChildrenY)
            m_stretchingChildrenY = new QList<Shared<Node>>;
        m_stretchingChildrenY->append(child);
    }

    if (QWidget* childWidget = child->m_mainWidget) {
        bool const table = child->m_tag == NName::NodeTable;
        QSize const parentHint = m_mainWidget ? m_mainWidget->sizeHint() : QSize(0, 0);
        QSizePolicy policy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        switch (x) {
        case FullStretch:
            policy.setHorizontalPolicy(QSizePolicy::Expanding);
            if (table) {
                int const parentWidth = parentHint.width();
                // A table is weighed in pixels against the parent's hint: 200 of 400 gives 128. A
                // parent without a width counts as 1, which pushes the factor to its limit.
                policy.setHorizontalStretch(stretchFactor(
                    tableHint(childWidget).width() / (parentWidth == 0 ? 1.0 : double(parentWidth))));
            } else {
                // Other nodes are weighed in cells: a child 20 wide in a parent of 80 gets 63.75,
                // rounded to 64. The lower bound of 1 prevents a division by zero.
                policy.setHorizontalStretch(
                    stretchFactor(double(child->getAdjustedWidth()) / qMax(1, getAdjustedWidth())));
            }
            break;
        case GrowStretch: policy.setHorizontalPolicy(QSizePolicy::Preferred); break;
        case NoStretch: policy.setHorizontalPolicy(QSizePolicy::Minimum); break;
        default: policy.setHorizontalPolicy(QSizePolicy::Fixed); break;
        }
        switch (y) {
        case FullStretch:
            policy.setVerticalPolicy(QSizePolicy::Expanding);
            if (table) {
                int const parentHeight = parentHint.height();
                int const childHeight = tableHint(childWidget).height();
                policy.setVerticalStretch(parentHeight == 0 ? 0 : stretchFactor(double(childHeight) / parentHeight));
            } else {
                policy.setVerticalStretch(
                    stretchFactor(double(child->getAdjustedHeight()) / qMax(1, getAdjustedHeight())));
            }
            break;
        case GrowStretch: policy.setVerticalPolicy(QSizePolicy::Preferred); break;
        // A table that does not stretch keeps exactly its hinted height, whereas Minimum would
        // still let the layout make it taller.
        case NoStretch: policy.setVerticalPolicy(table ? QSizePolicy::Fixed : QSizePolicy::Minimum); break;
        default: policy.setVerticalPolicy(QSizePolicy::Fixed); break;
        }
        childWidget->setSizePolicy(policy);
    }

    bool const stretchX = canStretchX();
    bool const stretchY = canStretchY();
    bool spacerX = false;
    bool spacerY = false;
    eventuallyAddGridSpacers(spacerX, spacerY);
    // The node's own policy follows from its content: Expanding if something in it stretches,
    // Preferred if just a spacer takes up the room, Minimum otherwise. ownX and ownY carry the
    // same choice for the call at the end.
    QSizePolicy own;
    StretchPolicy ownX;
    StretchPolicy ownY;
    if (stretchX) {
        ownX = FullStretch;
        own.setHorizontalPolicy(QSizePolicy::Expanding);
        own.setHorizontalStretch(m_parent ? stretchFactor(double(getAdjustedWidth()) / qMax(1, m_parent->getAdjustedWidth()))
                                          : 255);
    } else {
        ownX = spacerX ? GrowStretch : NoStretch;
        own.setHorizontalPolicy(spacerX ? QSizePolicy::Preferred : QSizePolicy::Minimum);
    }
    if (stretchY) {
        ownY = FullStretch;
        own.setVerticalPolicy(QSizePolicy::Expanding);
        own.setVerticalStretch(m_parent ? stretchFactor(double(getAdjustedHeight()) / qMax(1, m_parent->getAdjustedHeight()))
                                        : 255);
    } else {
        ownY = spacerY ? GrowStretch : NoStretch;
        own.setVerticalPolicy(spacerY ? QSizePolicy::Preferred : QSizePolicy::Minimum);
    }
    // The node's widget may sit in frames of its own inside the parent's
    // widget: they all take the policy.
    QWidget* const stop = m_parent ? m_parent->m_mainWidget : nullptr;
    // If the parent has no widget, stop is null and the loop goes on up to the top-level widget.
    for (QWidget* widget = m_mainWidget; widget && widget != stop; widget = widget->parentWidget())
        widget->setSizePolicy(own);
    setStretchable(ownX, ownY, force);
}

// A flag comes back true for a direction in which nothing stretches and the spacer must take the
// spare room. Both stay false for nodes that lay out no grid of their own.
void Node::eventuallyAddGridSpacers(bool& spacerX, bool& spacerY)
{
    spacerX = false;
    spacerY = false;
    auto const* gridded = dynamic_cast<GriddedNode const*>(this);
    bool const laysOwnGrid = m_tag == NName::NodeGrid || m_tag == NName::NodeScrollGrid
        || (m_tag == NName::NodeGroup && gridded && !gridded->gridChildrenInParent());
    if (!laysOwnGrid)
        return;
    // A single group that lays out its own grid gets no spacer beside it.
    if (m_children.size() == 1 && m_children.first()->m_tag == NName::NodeGroup) {
        auto const* group = dynamic_cast<GriddedNode const*>(m_children.first().node());
        if (group && !group->gridChildrenInParent())
            return;
    }
    WBaseGrid* grid = getGrid();
    if (!grid)
        return;
    spacerX = !canStretchX();
    spacerY = !canStretchY();
    // The old spacer goes even when no new one is needed, since a child may have become
    // stretchable since the last call.
    grid->removeSpacerItem();
    if (!spacerX && !spacerY)
        return;
    // In a direction where the content itself stretches, the spacer is Fixed at 0 and competes for
    // no room.
    auto* spacer = new QSpacerItem(0, 0, spacerX ? QSizePolicy::Expanding : QSizePolicy::Fixed,
                                   spacerY ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    // The spacer lies beyond both the declared size and the last used cell, so it overlaps no
    // widget. With a grid height of 5 and a last used row of 7 it goes to row 8; with a height of
    // 10, to row 10.
    grid->addSpacerItem(spacer, qMax(getAUIGridHeight(), grid->maxUsedRow() + 1),
                        qMax(getAUIGridWidth(), grid->maxUsedCol() + 1));
}
