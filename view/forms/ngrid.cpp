/*
 * Places child widgets either on the cells of a grid widget or, with the form layout style, as
 * labelled rows of a QFormLayout. Cell placement, hit tests and colours go through a strategy that
 * is picked once from the mode of the holding form and deleted in destroy(). Adding and removing
 * children share the inGraphicalParent flag, which keeps either step from running twice in a row
 * for the same child.
 */
#include "view/forms/ngrid.h"

#include "view/forms/nform.h"
#include "view/forms/ngridprivate.h"
#include "view/forms/ngroup.h"
#include "view/widget/wbasegrid.h"
#include "view/windows/nwindow.h"

#include <QFormLayout>
#include <QLabel>

namespace {
QString const sForm = QStringLiteral("form");
} // namespace

NGrid::NGrid(View* view, Shared<Node> const& parent, int id) : AuiGrid(view, parent, id) {}

NGrid::~NGrid() = default;

char const* NGrid::getRealClassName() const
{
    return NName::NodeGrid;
}

char const* NScreen::getRealClassName() const
{
    return NName::NodeScreen;
}

void NGrid::createPrivate()
{
    // Both createWidget() and createGrid() come through here, so the strategy made first has to
    // stay; a second one would leak it. A grid without a form gets the modern strategy.
    if (m_private)
        return;
    Shared<NForm> const form = getOwnForm();
    if (form && form->getMode() == 1)
        m_private = new NGridPrivateCompat(Shared<Node>(this));
    else
        m_private = new NGridPrivateModern(Shared<Node>(this));
}

bool NGrid::isPointInArea(Shared<Node> const& child, QPoint const& point) const
{
    auto const* strategy = static_cast<NGridPrivate const*>(m_private);
    return strategy && strategy->isPointInArea(child, point);
}

WBaseGrid* NGrid::createGrid(QWidget* parent, QString const& name, QString const& layoutName)
{
    createPrivate();
    WBaseGrid* const grid = static_cast<NGridPrivate*>(m_private)->createGrid(parent, name, layoutName);
    // The strategies fetch the widget back through getGrid(), so it has to be stored before a
    // child is placed.
    setGrid(grid);
    return grid;
}

void NGrid::grid(Shared<Node> const& child, QWidget* widget, bool add)
{
    if (m_private)
        static_cast<NGridPrivate*>(m_private)->grid(child, widget, add);
}

void NGrid::createWidget()
{
    createPrivate();
    QWidget* const parent = getParent() ? getParent()->getMainWidget() : nullptr;
    QString const name = getExplicitName();
    WBaseGrid* const grid = createGrid(parent, name, name + QLatin1String("_GridLayout"));
    m_mainWidget = grid;
    grid->setProperty("bgRoleProperty", 2);
    grid->setAcceptDrops(true);
    if (getStyleProperty(SA_layoutType, nullptr) == sForm) {
        // This widget fills cell (0, 0) and carries the QFormLayout. Its presence is what
        // formLayout() tests, so it also decides how children are added and removed later.
        m_formLayoutWidget = new QWidget(grid);
        m_formLayoutWidget->setObjectName(name + QLatin1String("_GridFormLayout"));
        m_formLayoutWidget->setContentsMargins(0, 0, 0, 0);
        m_formLayoutWidget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        grid->addWidget(m_formLayoutWidget, 0, 0);
        auto* layout = new QFormLayout(m_formLayoutWidget);
        layout->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
        layout->setRowWrapPolicy(QFormLayout::WrapLongRows);
    }
    if (getParent())
        getParent()->registerChild(Shared<Node>(this));
}

QFormLayout* NGrid::formLayout() const
{
    return m_formLayoutWidget ? qobject_cast<QFormLayout*>(m_formLayoutWidget->layout()) : nullptr;
}

void NGrid::addGraphicalChild(Shared<Node> const& child)
{
    QWidget* const field = child->getMainWidget();
    // A child without a widget leaves the flag unset, so a later call can still add it.
    if (child->flags().inGraphicalParent || !field)
        return;
    if (QFormLayout* layout = formLayout()) {
        if (layout->indexOf(field) < 0) {
            // The row follows the child's position among its siblings. QFormLayout appends when
            // the index lies beyond the last row, for example index 3 while only one row exists.
            layout->insertRow(indexOf(child, true), child->getAttribute(NAttr::Text), field);
            // Qt makes no label for an empty text, so there may be no buddy to set.
            if (QWidget* label = layout->labelForField(field)) {
                label->setObjectName(field->objectName() + QLatin1String("_Buddy"));
                child->setBuddy(label);
            }
        }
    } else {
        GriddedNode::addGraphicalChild(child);
    }
    child->flags().inGraphicalParent = true;
}

void NGrid::removeGraphicalChild(Shared<Node> const& child)
{
    if (!child->flags().inGraphicalParent)
        return;
    if (QFormLayout* layout = formLayout()) {
        QWidget* const field = child->getMainWidget();
        if (field && layout->indexOf(field) >= 0) {
            // The whole row goes, so that no empty row keeps its spacing;
            // the label goes with it; the next row brings its own.
            QFormLayout::TakeRowResult const row = layout->takeRow(field);
            if (QWidget* label = row.labelItem ? row.labelItem->widget() : nullptr) {
                // The child has to drop its buddy before the label goes. The label is hidden at
                // once because deleteLater() waits for the event loop.
                label->hide();
                child->setBuddy(nullptr);
                label->deleteLater();
            }
            // takeRow() passes the layout items to the caller. Deleting them frees only the
            // wrappers; the field widget lives on, hidden, and can be added again.
            delete row.labelItem;
            delete row.fieldItem;
            field->hide();
        }
    } else {
        GriddedNode::removeGraphicalChild(child);
    }
    child->flags().inGraphicalParent = false;
}

void NGrid::afterChildrenCreation()
{
    Shared<NForm> const form = getOwnForm();
    // Character cells have fixed pixel positions, so spacers and compact margins are left to the
    // modern mode.
    if (form && form->getMode() == 1)
        return;
    bool spacerX = false;
    bool spacerY = false;
    eventuallyAddGridSpacers(spacerX, spacerY);
    NGroup::applyCompactMargins(this);
}

QSize NGrid::getAdjustedSize()
{
    // A negative side marks a size not yet computed. If the base class returns one, the next call
    // computes the size again.
    if (m_adjustedSize.width() < 0 || m_adjustedSize.height() < 0)
        m_adjustedSize = GriddedNode::getAdjustedSize();
    return m_adjustedSize;
}

int NGrid::getAdjustedWidth() const
{
    if (m_adjustedSize.width() >= 0)
        return m_adjustedSize.width();
    return qMax(const_cast<NGrid*>(this)->getAdjustedSize().width(), Node::getAdjustedWidth());
}

int NGrid::getAdjustedHeight() const
{
    if (m_adjustedSize.height() >= 0)
        return m_adjustedSize.height();
    return qMax(const_cast<NGrid*>(this)->getAdjustedSize().height(), Node::getAdjustedHeight());
}

void NGrid::applyColor(WColor const& foreground, WColor const& background)
{
    if (m_private)
        m_private->applyColor(foreground, background);
}

void NGrid::destroy()
{
    // Once the pointer is null, grid(), isPointInArea() and applyColor() do nothing, so a late
    // call during teardown doesn't reach the deleted strategy.
    delete m_private;
    m_private = nullptr;
    AuiGrid::destroy();
}
