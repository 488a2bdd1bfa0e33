/*
 * Places a scroll bar beside a block of cells and exchanges offsets with the runtime. init decides
 * whether the node has a grid of its own or uses the parent's, and the steps that create, hide and
 * destroy it follow that choice. New size, offset and page size values are only flagged on
 * arrival; afterUpdateDone moves them to the bar together. In the other direction, bar movements
 * and wheel turns both end in sendOffset, which sends the wanted offset as a request.
 */
#include "view/forms/nscrollgrid.h"

#include "controller/session/controllerui.h"
#include "controller/session/view.h"
#include "view/widget/wbasegrid.h"
#include "view/windows/nuserinterface.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>

NScrollGrid::NScrollGrid(View* view, Shared<Node> const& parent, int id)
    : QObject(nullptr)
    , AuiScrollGrid(view, parent, id)
{
}

NScrollGrid::~NScrollGrid() = default;

void NScrollGrid::init()
{
    m_childrenInParent = getParent() && getParent()->getTag() == NName::NodeGrid && getAUIGridChildrenInParent();
}

QSize NScrollGrid::getInternalGridSize() const
{
    bool const inGrid = getParent() && getParent()->getTag() == NName::NodeGrid;
    QSize size = inGrid ? QSize(getAUIGridWidth(), getAUIGridHeight())
                        : QSize(getAUIWidth().toInt(), getAUIHeight().toInt());
    // Children can only enlarge the size: one at column 3 that is 4 wide makes it at least 7
    // columns.
    for (Shared<Node> const& child : getChildren()) {
        size = size.expandedTo(QSize(child->getAUIPosX() + child->getAUIGridWidth(),
                                     child->getAUIPosY() + child->getAUIGridHeight()));
    }
    return size;
}

QRect NScrollGrid::scrollBarCells() const
{
    QSize const internal = getInternalGridSize();
    int const h = internal.height();
    int const w = internal.width();
    int const m = getColumnMultiply();
    bool const enhanced = isEnhancedGridding();
    bool const vertical = isVertical();
    if (!m_childrenInParent) {
        if (vertical)
            return QRect(m * w + (enhanced ? 2 : 0), 0, 1, h);
        // Both ends are inclusive, on the row just below the records. With m = 1, w = 5, h = 3 and
        // no enhanced gridding the bar takes columns 1 to 4 of row 3.
        int const from = enhanced ? 2 : 1;
        int const to = m * w - (enhanced ? 2 : 1);
        return QRect(QPoint(from, h), QPoint(to, h));
    }
    int const x = getAUIPosX();
    int const y = getAUIPosY();
    if (vertical) {
        // Beside the node's own cells, as the bar of a scroll grid with a
        // grid of its own stands beside its columns.
        return QRect(m * (x + w) + (enhanced ? 2 : 0), y, 1, h);
    }
    // The same numbers at x = 4, y = 2 give columns 4 to 8 of row 5.
    int const from = m * x + (enhanced ? 1 : 0);
    int const to = m * (x + w) - (enhanced ? 2 : 1);
    return QRect(QPoint(from, y + h), QPoint(to, y + h));
}

void NScrollGrid::createWidget()
{
    Node* const parent = getParent().node();
    QString const name = getExplicitName();
    if (!m_childrenInParent) {
        m_mainWidget = createGrid(parent ? parent->getMainWidget() : nullptr, name, QString());
        if (parent)
            parent->registerChild(Shared<Node>(this));
    } else {
        m_mainWidget = parent ? parent->getMainWidget() : nullptr;
        for (Node* ancestor = parent; ancestor; ancestor = ancestor->getParent().node()) {
            if (WBaseGrid* grid = ancestor->getGrid()) {
                setGrid(grid);
                break;
            }
        }
    }
    m_scrollBar = new QScrollBar(isVertical() ? Qt::Vertical : Qt::Horizontal, m_mainWidget);
    m_scrollBar->setObjectName(name + QLatin1String("_ScrollBar"));
    if (View* view = getView())
        view->addQWidget(m_scrollBar, Shared<Node>(this));
    if (WBaseGrid* grid = getGrid()) {
        QRect const cells = scrollBarCells();
        grid->addMultiCellWidget(m_scrollBar, cells.top(), cells.bottom(), cells.left(), cells.right());
    }
    m_scrollBar->installEventFilter(this);
    connect(m_scrollBar.data(), &QScrollBar::valueChanged, this, &NScrollGrid::scrollChanged);
    m_scrollBar->setMinimum(0);
    m_scrollBar->setTracking(true);
    m_scrollBar->setMaximum(0);
    initializeAUIActive();
    initializeAUISize();
    initializeAUIOffset();
}

void NScrollGrid::updateAttribute(char const* name, QString const& value)
{
    if (name == NAttr::Active) {
        if (m_scrollBar)
            m_scrollBar->setEnabled(value == QLatin1String("1"));
    } else if (name == NAttr::Size || name == NAttr::Offset || name == NAttr::PageSize) {
        m_scrollValuesChanged = true;
    } else {
        AuiScrollGrid::updateAttribute(name, value);
    }
}

void NScrollGrid::afterUpdateDone()
{
    // Without a bar the flag stays set, so a later call applies the values once the bar exists.
    if (!m_scrollValuesChanged || !m_scrollBar)
        return;
    {
        // A changed value would otherwise emit valueChanged and send the runtime's own offset back
        // to it as a request.
        QSignalBlocker const blocker(m_scrollBar.data());
        // Size 100 and page 10 give 90, but an offset of 95 raises the maximum to 95, so that
        // setValue does not clamp it.
        m_scrollBar->setMaximum(qMax(getAUISize() - getAUIPageSize(), getAUIOffset()));
        m_scrollBar->setPageStep(getAUIPageSize());
        m_scrollBar->setValue(getAUIOffset());
    }
    m_scrollValuesChanged = false;
}

void NScrollGrid::afterChildrenCreation()
{
    afterUpdateDone();
    // Only now do the children exist, and with cells in the parent's grid hideNode must reach each
    // of them.
    if (isHidden())
        hideNode();
    if (!m_childrenInParent) {
        bool spacerX = false;
        bool spacerY = false;
        eventuallyAddGridSpacers(spacerX, spacerY);
    }
}

void NScrollGrid::addWidgetToParent()
{
    if (!getParent())
        return;
    // Children that sit in the parent grid: the node itself takes no cell.
    QWidget* const widget = m_mainWidget;
    if (m_childrenInParent)
        m_mainWidget = nullptr;
    getParent()->addGraphicalChild(Shared<Node>(this));
    m_mainWidget = widget;
}

void NScrollGrid::showWidget()
{
    if (!m_childrenInParent)
        AuiScrollGrid::showWidget();
    if (m_scrollBar)
        m_scrollBar->show();
}

void NScrollGrid::hideWidget()
{
    if (m_scrollBar)
        m_scrollBar->hide();
    // In the parent's grid m_mainWidget is the parent's widget, and hiding it would hide the whole
    // parent.
    if (!m_childrenInParent && m_mainWidget)
        m_mainWidget->hide();
    if (getParent())
        getParent()->removeGraphicalChild(Shared<Node>(this));
}

void NScrollGrid::showNode()
{
    AuiScrollGrid::showNode();
    for (Shared<Node> const& child : getChildren()) {
        if (!child->isHidden())
            child->showNode();
    }
}

void NScrollGrid::hideNode()
{
    AuiScrollGrid::hideNode();
    // Children in a grid of the node's own vanish with its widget; those in the parent's grid have
    // to be hidden one by one.
    if (!m_childrenInParent)
        return;
    for (Shared<Node> const& child : getChildren())
        child->hideNode();
}

void NScrollGrid::destroy()
{
    if (m_childrenInParent) {
        // The widget is the parent's; the bar, standing on the parent's
        // grid, would outlive the node.
        m_mainWidget = nullptr;
        delete m_scrollBar.data();
    }
    AuiScrollGrid::destroy();
}

int NScrollGrid::wheelOffset(int offset, int size, int pageSize, int delta, int wheelScrollLines)
{
    // Qt counts 120 per wheel notch, negative towards the user: offset 10, delta -120 and 3 lines
    // give 13. The division drops part notches, so a delta of 60 changes nothing.
    int result = offset - (delta / 120) * wheelScrollLines;
    if (result < 0)
        result = 0;
    // This limit comes last, so fewer records than a page give a negative result: size 3 and page
    // 5 end at -2, which eventFilter does not send.
    if (result > size - pageSize)
        result = size - pageSize;
    return result;
}

bool NScrollGrid::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: the bar's guard must not be read while it is destroyed.
    if (event->type() != QEvent::Wheel || watched != m_scrollBar)
        return QObject::eventFilter(watched, event);
    auto* const wheel = static_cast<QWheelEvent*>(event);
    int const delta = wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : wheel->angleDelta().x();
    int const offset = wheelOffset(getAUIOffset(), getAUISize(), getAUIPageSize(), delta,
                                   QApplication::wheelScrollLines());
    if (offset >= 0)
        sendOffset(offset);
    // The event ends here; otherwise the bar would also scroll itself and send a second offset.
    return true;
}

void NScrollGrid::scrollChanged(int value)
{
    sendOffset(value);
}

void NScrollGrid::sendOffset(int offset)
{
    View* const view = getView();
    if (!view)
        return;
    Shared<Node> const current = view->getCurrentNode() ? view->getCurrentNode() : Shared<Node>(view->getMainNode());
    // Validation is asked for before the offset goes out, because a new offset puts other records
    // into the rows.
    if (current)
        current->askForValueValidation(true);
    if (ControllerUI* controller = view->getControllerUI())
        controller->sendAttribute(Shared<Node>(this), "offset", QString::number(offset), false);
}

#include "moc_nscrollgrid.cpp"
