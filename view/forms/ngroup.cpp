/*
 * Puts a titled frame around child nodes and keeps it in step with the parent's layout, sizes,
 * styles and visibility. createWidget builds the frame and its box, then leaves the main widget
 * and grid pointing at where the children go: the group's own grid, or the parent's when
 * m_childrenInParentGrid is set. Inherited code works on the main widget, so methods that mean the
 * frame or the box swap it in for one call through standIn. In the parent mode the children are
 * not inside the frame, so showing and hiding must reach them one by one, and spacers in the
 * parent's grid hold the room for title and border.
 */
#include "view/forms/ngroup.h"

#include "exe-monitor/foundation/globals.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/widget/wgroupbox.h"
#include "view/windows/nwindow.h"

#include <QFontMetrics>
#include <QLayout>
#include <QSpacerItem>

NGroup::NGroup(View* view, Shared<Node> const& parent, int id)
    : AuiGroup(view, parent, id)
{
}

NGroup::~NGroup()
{
    // After destroy() the four spacer pointers are already null and this does nothing; it matters
    // for a group deleted without that call.
    removeGridChildrenInParentMinWidth();
}

// The old main widget is put back once `call` returns, so `call` must return normally, and a main
// widget it sets itself is lost.
template <class Call>
void NGroup::standIn(QWidget* widget, Call call)
{
    QWidget* const own = m_mainWidget;
    m_mainWidget = widget;
    call();
    m_mainWidget = own;
}

void NGroup::init()
{
    AuiGroup::init();
    // One cell is only the default: a height or width that is already set wins.
    if (!isAUIGridHeightUsed())
        setAttributeIntern(NAttr::GridHeight, QStringLiteral("1"));
    if (!isAUIGridWidthUsed())
        setAttributeIntern(NAttr::GridWidth, QStringLiteral("1"));
}

void NGroup::createWidget()
{
    Shared<Node> const& parent = getParent();
    // The attribute alone is not enough: without a Group or Grid as direct parent the group falls
    // back to its own grid. Tags are compared by address, so they must be the shared NName
    // constants, not equal text from elsewhere.
    m_childrenInParentGrid = getAUIGridChildrenInParent() && parent
        && (parent->getTag() == NName::NodeGroup || parent->getTag() == NName::NodeGrid);
    Shared<NWindow> const window = getOwnWindow();
    QString const name = getExplicitName();
    // The frame, its box and the group's grid are put together and titled
    // before the frame joins its parent: much of what Qt does for a new
    // widget walks up to the window, and in a deep nesting of groups that
    // walk is as long as the depth; a lone frame keeps it three widgets
    // short.
    m_frame = new WGroupFrame(nullptr, name, window ? window->getSpacingStyle() : QString());
    // The frame is the main widget only until the end of this method, so registration with the
    // parent sees the frame and not the grid that replaces it.
    m_mainWidget = m_frame;
    if (parent)
        parent->registerChild(Shared<Node>(this));
    // In the parent mode no grid is made, and the box is left with just its title and border to
    // show.
    if (!m_childrenInParentGrid) {
        WGroupBox* box = m_frame->getGroupBox();
        WBaseGrid* grid = createGrid(box, name + QStringLiteral("_WIDGET"), name + QStringLiteral("_GridLayout"));
        box->layout()->addWidget(grid);
    }
    // This needs m_frame: updateAttribute drops a text that arrives before the frame exists.
    updateAttribute(NAttr::Text, getAUIText());
    // The group whose own grid takes the frame: the parent, or the group
    // above a parent whose children go into its parent's grid.
    NGroup* gridOwner = parent ? dynamic_cast<NGroup*>(parent.node()) : nullptr;
    // If A has its own grid, B inside it uses A's grid and C stands inside B, the climb from C
    // passes B and stops at A, so C's nesting is A's plus one. Reaching a node that is no group
    // ends the climb with null, and the nesting stays 0.
    while (gridOwner && gridOwner->m_childrenInParentGrid)
        gridOwner = dynamic_cast<NGroup*>(gridOwner->getParent().node());
    if (gridOwner)
        m_nesting = gridOwner->m_nesting + 1;
    if (QWidget* parentWidget = parent ? parent->getMainWidget() : nullptr) {
        // A group whose children go into the parent's grid adds no level,
        // and its frame must stay under those children.
        if (!m_childrenInParentGrid && m_nesting > kFrameNestingDepth && gridOwner && gridOwner->m_frame) {
            // With an outermost group at nesting 0, the first frame to be lifted is at nesting 9:
            // its host is not lifted, so it goes into parentWidget. At nesting 10 the host is
            // lifted already, and the frame joins it in that same widget, which keeps the chain of
            // parents from growing.
            WGroupFrame* const hostFrame = gridOwner->m_frame;
            m_frame->lift(hostFrame->isLifted() ? hostFrame->parentWidget() : parentWidget, parentWidget, hostFrame);
        } else {
            m_frame->setParent(parentWidget);
        }
        // The role the frame would inherit, set on it: Qt looks a widget's
        // background role up the chain of parents to the first one that has
        // its own, and the box and grid ask for theirs at every palette and
        // opacity update.
        m_frame->setBackgroundRole(parentWidget->backgroundRole());
    }
    // From here on getGrid() answers with the parent's grid in the parent mode, and that is where
    // the bounds spacers are added and removed.
    if (m_childrenInParentGrid) {
        m_mainWidget = parent->getMainWidget();
        setGrid(getParentGrid());
    } else {
        m_mainWidget = getGrid();
    }
}

QList<QWidget*> NGroup::getWidgetList() const
{
    QList<QWidget*> widgets;
    if (m_frame)
        widgets << m_frame;
    // In the parent mode the main widget belongs to the parent and must not be listed as this
    // group's.
    if (!m_childrenInParentGrid && m_mainWidget)
        widgets << m_mainWidget;
    return widgets;
}

void NGroup::updateAttribute(char const* name, QString const& value)
{
    // The text is dealt with here completely and does not reach the base class.
    if (name == NAttr::Text) {
        if (m_frame) {
            m_frame->getGroupBox()->setTitle(value);
            m_frame->setAccessibleName(value);
        }
        return;
    }
    AuiGroup::updateAttribute(name, value);
    if (name == NAttr::Comment && m_frame) {
        m_frame->setAccessibleDescription(value.isEmpty() ? g_Silence : value);
        QString const accessibleName = m_frame->accessibleName();
        // A group without a spoken name borrows its comment: with no title and the comment
        // "Address", both name and description become "Address". A name that is already there,
        // such as the title, stays.
        if (accessibleName.isEmpty() || (accessibleName == g_Silence && !value.isEmpty()))
            m_frame->setAccessibleName(value);
    }
}

void NGroup::setAccessibleProperties()
{
    if (!m_mainWidget)
        return;
    // The grid gets g_Silence for both texts; title and comment belong on the frame, where
    // updateAttribute puts them.
    m_mainWidget->setAccessibleName(g_Silence);
    m_mainWidget->setAccessibleDescription(g_Silence);
}

void NGroup::afterChildrenCreation()
{
    // Hiding waits until the children exist, because in the parent mode hideNode has to hide each
    // of them.
    if (getAUIHidden() == 1)
        hideNode();
    bool horizontal;
    bool vertical;
    eventuallyAddGridSpacers(horizontal, vertical);
}

// Both results are set to false first, so an early return reports that no side got a spacer.
void NGroup::eventuallyAddGridSpacers(bool& spacerX, bool& spacerY)
{
    spacerX = false;
    spacerY = false;
    if (m_childrenInParentGrid)
        return;
    bool insideGrid = false;
    // Any ancestor counts, not just the direct parent: a group inside a VBox inside a Grid is
    // still inside a grid.
    for (Node* node = getParent().node(); node && !insideGrid; node = node->getParent().node())
        insideGrid = node->getTag() == NName::NodeGrid || node->getTag() == NName::NodeScrollGrid;
    QList<Shared<Node>> const& children = getChildren();
    // A lone inner group with its own grid fills this one, so the method leaves without touching
    // the spacers.
    if (children.size() == 1 && children.first()->getTag() == NName::NodeGroup) {
        auto const* group = dynamic_cast<GriddedNode const*>(children.first().node());
        if (group && !group->gridChildrenInParent())
            return;
    }
    WBaseGrid* grid = getGrid();
    if (!grid)
        return;
    if (insideGrid) {
        spacerX = !canStretchX();
        spacerY = !canStretchY();
    }
    // The earlier spacer goes before the used rows and columns are measured below, so repeated
    // calls do not pile spacers up.
    grid->removeSpacerItem();
    if (!insideGrid && children.size() == 1 && children.first()->getTag() == NName::NodeVBox)
        spacerY = true;
    if (!spacerX && !spacerY)
        return;
    auto* spacer = new QSpacerItem(0, 0, spacerX ? QSizePolicy::Expanding : QSizePolicy::Fixed,
                                   spacerY ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    // The spacer stands beyond both the occupied cells and the declared size. With 3 as the last
    // used row, a height of 2 puts it in row 4 and a height of 6 puts it in row 6.
    grid->addSpacerItem(spacer, qMax(grid->maxUsedRow() + 1, getAUIGridHeight()),
                        qMax(grid->maxUsedCol() + 1, getAUIGridWidth()));
}

void NGroup::addWidgetToParent()
{
    // The parent's layout must receive the frame; the main widget is by now a grid, the group's
    // own or even the parent's.
    if (m_frame)
        standIn(m_frame, [this] { AuiGroup::addWidgetToParent(); });
}

void NGroup::showWidget()
{
    // Also inside the show pass: a frame made in a window already on screen
    // does not follow its parent's visibility.
    if (m_frame)
        m_frame->show();
    if (!m_childrenInParentGrid && m_mainWidget)
        m_mainWidget->show();
}

void NGroup::hideWidget()
{
    // The parent took the frame in, so the frame must also be the main widget while the parent
    // takes the group out.
    if (getParent() && flags().inGraphicalParent)
        standIn(m_frame, [this] { getParent()->removeGraphicalChild(Shared<Node>(this)); });
    if (m_frame)
        m_frame->hide();
    // Hiding the main widget is right only for the group's own grid. In the parent mode it would
    // hide the parent's grid with all the siblings, so the spacers are dropped instead, to free
    // their room, and the children are hidden singly.
    if (!m_childrenInParentGrid) {
        if (m_mainWidget)
            m_mainWidget->hide();
        return;
    }
    removeGridChildrenInParentMinWidth();
    for (Shared<Node> const& child : getChildren())
        child->hideNode();
}

void NGroup::showNode()
{
    AuiGroup::showNode();
    if (!m_childrenInParentGrid)
        return;
    // These children are siblings of the frame in the parent's grid, so its visibility does not
    // carry over to them. Those marked hidden stay out of sight.
    for (Shared<Node> const& child : getChildren()) {
        if (!child->isHidden())
            child->showNode();
    }
}

void NGroup::hideNode()
{
    AuiGroup::hideNode();
    if (!m_childrenInParentGrid)
        return;
    for (Shared<Node> const& child : getChildren())
        child->hideNode();
}

void NGroup::destroy()
{
    // The spacers go before the base class tears the node down, since taking them out needs the
    // grid.
    removeGridChildrenInParentMinWidth();
    // The frame holds the box and the group's own grid: it goes with the
    // node (never the parent's widget, the main widget in the parent mode).
    m_mainWidget = m_frame;
    AuiGroup::destroy();
}

// ---- Size ----------------------------------------------------------------------

QSize NGroup::getAdjustedSize()
{
    // Width and height are cached as a pair, and a filled cache is returned without measuring
    // again.
    if (hasAdjustedSizeCache())
        return QSize(cachedAdjustedWidth(), cachedAdjustedHeight());
    QSize const size = AuiGroup::getAdjustedSize();
    setAdjustedSizeCache(size.width(), size.height());
    return size;
}

// A single container child gives the group its size along that side.
int NGroup::singleContainerChildSize(bool width) const
{
    QList<Shared<Node>> const& children = getChildren();
    // -1 tells the callers that there is no single container child and that they must measure the
    // group themselves.
    if (children.size() != 1)
        return -1;
    char const* const tag = children.first()->getTag();
    for (char const* container : {NName::NodeTable, NName::NodeGrid, NName::NodeVBox, NName::NodeHBox,
                                  NName::NodeGroup, NName::NodeFolder, NName::NodeScrollGrid}) {
        if (tag == container) {
            int const size = width ? children.first()->getAdjustedWidth() : children.first()->getAdjustedHeight();
            if (width)
                setAdjustedSizeCache(size, cachedAdjustedHeight());
            else
                setAdjustedSizeCache(cachedAdjustedWidth(), size);
            return size;
        }
    }
    return -1;
}

int NGroup::getAdjustedWidth() const
{
    if (hasAdjustedSizeCache())
        return cachedAdjustedWidth();
    // Zero is a valid answer from the single child; only -1 leads on to the full measurement.
    int const single = singleContainerChildSize(true);
    if (single >= 0)
        return single;
    return qMax(const_cast<NGroup*>(this)->getAdjustedSize().width(), AuiGroup::getAdjustedWidth());
}

int NGroup::getAdjustedHeight() const
{
    if (hasAdjustedSizeCache())
        return cachedAdjustedHeight();
    int const single = singleContainerChildSize(false);
    if (single >= 0)
        return single;
    return qMax(const_cast<NGroup*>(this)->getAdjustedSize().height(), AuiGroup::getAdjustedHeight());
}

void NGroup::applyCompactMargins(Node* grid)
{
    Shared<NWindow> const window = grid ? grid->getOwnWindow() : Shared<NWindow>();
    if (!window || window->getSpacingStyle() != QLatin1String("compact"))
        return;
    QList<NGroup*> groups;
    // Starting from 0 makes column 0 the outer left edge even if no group stands there: a lone
    // group at column 5 gets 3 pixels on its left.
    int left = 0;
    int right = 0;
    for (Shared<Node> const& child : grid->getChildren()) {
        if (auto* group = dynamic_cast<NGroup*>(child.node())) {
            groups << group;
            left = qMin(left, group->getAUIPosX());
            right = qMax(right, group->getAUIPosX() + group->getAUIGridWidth());
        }
    }
    for (int i = groups.size() - 1; i >= 0; --i) {
        NGroup* group = groups.at(i);
        QLayout* layout = group->getBoxLayout();
        if (!layout)
            continue;
        // The present margins are read first so that top and bottom survive. For two groups 40
        // columns wide at columns 0 and 40, the edges are 0 and 80: the first gets 0 left and 3
        // right, the second 3 left and 0 right.
        QMargins margins = layout->contentsMargins();
        margins.setLeft(group->getAUIPosX() > left ? 3 : 0);
        margins.setRight(group->getAUIPosX() + group->getAUIGridWidth() < right ? 3 : 0);
        layout->setContentsMargins(margins);
    }
}

// ---- Children in the parent grid -----------------------------------------------------

void NGroup::setGridChildrenInParentBounds(int fromRow, int toRow, int fromCol, int toCol, int extraWidth)
{
    WBaseGrid* grid = getGrid();
    if (!grid)
        return;
    // With a row height of 15, half is rounded up to 8, the top spacer is 15 + 2 + 8 = 25 high and
    // the bottom one 8. The sides are 5 wide, or 9 with enhanced gridding and an extraWidth of 4.
    int const h = getPixelHeight(QFontMetrics(grid->font()), 1);
    int const half = (h + 1) / 2;
    int const side = isEnhancedGridding() ? extraWidth + 5 : 5;
    // Old spacers must go before the pointers are overwritten, or they would stay in the grid with
    // nothing left to remove them by.
    removeGridChildrenInParentMinWidth();
    auto fixed = [](int width, int height) {
        return new QSpacerItem(width, height, QSizePolicy::Fixed, QSizePolicy::Fixed);
    };
    m_topSpacer = fixed(0, h + 2 + half);
    m_bottomSpacer = fixed(0, half);
    m_leftSpacer = fixed(side, 0);
    m_rightSpacer = fixed(side, 0);
    // The top and left spacers share a cell. Each spacer has a size in one direction and 0 in the
    // other, so it widens a column or heightens a row but not both.
    grid->addItem(m_topSpacer, fromRow, fromCol);
    grid->addItem(m_bottomSpacer, toRow, fromCol);
    grid->addItem(m_leftSpacer, fromRow, fromCol);
    grid->addItem(m_rightSpacer, fromRow, toCol);
}

// May be called at any time and repeatedly: null pointers are skipped, and all four are null
// afterwards.
void NGroup::removeGridChildrenInParentMinWidth()
{
    // Without the grid, its layout already deleted the spacers with itself.
    WBaseGrid* grid = getGrid();
    for (QSpacerItem** spacer : {&m_topSpacer, &m_bottomSpacer, &m_leftSpacer, &m_rightSpacer}) {
        if (*spacer && grid) {
            // Taking the item out of the grid ends the grid's hold on it, so it has to be deleted
            // here.
            grid->removeItem(*spacer);
            delete *spacer;
        }
        *spacer = nullptr;
    }
}

// ---- Style -------------------------------------------------------------------------

void NGroup::applyStyle(int* state)
{
    if (!m_frame)
        return;
    applyStyleTo(m_frame, state);
    applyStyleTo(m_frame->getGroupBox(), state);
    // The title colour comes from the style's Group_Title part and is set on the box, which draws
    // the title.
    m_frame->getGroupBox()->setTitleColor(WColor(getSubControlStyleProperty(SCName::Group_Title, SA_textColor)));
    applyLookAndFeel(state);
}

void NGroup::applyLookAndFeel(int* state)
{
    if (!m_frame)
        return;
    QWidget* parentWidget = getParent() ? getParent()->getMainWidget() : nullptr;
    applyLookAndFeelToList(QList<QWidget*>() << m_frame << m_frame->getGroupBox() << m_mainWidget, state,
                           parentWidget ? parentWidget->style() : nullptr);
}

// The widget passed in is ignored, because the border belongs to the box. Any value other than
// "none" or "flat", an empty one included, gives the normal border.
void NGroup::applyBorderTo(QWidget*, int* state)
{
    if (!m_frame)
        return;
    WGroupBox* box = m_frame->getGroupBox();
    QString const border = getStyleProperty(SA_border, state);
    box->setBorderMode(border == QLatin1String("none")   ? WGroupBox::NoBorder
                       : border == QLatin1String("flat") ? WGroupBox::FlatBorder
                                                         : WGroupBox::NormalBorder);
    box->setFlat(border == QLatin1String("flat"));
}

void NGroup::applyColor(WColor const& foreground, WColor const& background)
{
    if (!m_frame)
        return;
    m_frame->setColors(foreground, background);
    Utilities::setWidgetForeAndBack(m_frame->getGroupBox(), foreground, background, QPalette::All);
}

void NGroup::applyBackground(QPixmap const& pixmap, bool flag)
{
    if (!m_frame)
        return;
    // The base class paints on the main widget, so the box stands in to get the picture behind the
    // whole content.
    standIn(m_frame->getGroupBox(), [&] { AuiGroup::applyBackground(pixmap, flag); });
}

QFont NGroup::getFontForWidget() const
{
    // Before createWidget, or once the frame is gone, the base class supplies the font.
    return m_frame ? m_frame->font() : AuiGroup::getFontForWidget();
}
