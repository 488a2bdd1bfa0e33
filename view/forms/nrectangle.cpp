/*
 * Draws a rectangle as separate edge nodes instead of one large widget, so no widget of its own
 * covers the fields inside. NRectangle::init works out each edge's cells, and every NRectangleElem
 * answers for its position and size through read-only attributes. createWidget turns the cells
 * into pixels for a RectFrame, whose paint event calls back into the element's paint. The side
 * edges look up the bottom edge's frame while painting, so its slot in m_elements must stay the
 * same.
 */
#include "view/forms/nrectangle.h"

#include "view/widget/wcolor.h"
#include "view/windows/compatwgrid.h"

#include <QPaintEvent>
#include <QPainter>

namespace {
// The closing null ends the list for callers that walk it; the count of 5 used further down leaves
// it out and must change along with the list.
char const* const s_elemAttributes[] = {NAttr::PosX, NAttr::PosY, NAttr::Width, NAttr::Height, NAttr::Name, nullptr};
} // namespace

NRectangle::NRectangle(View* view, Shared<Node> const& parent, int id)
    : AuiRectangle(view, parent, id)
{
}

void NRectangle::init()
{
    if (!isAUIGridHeightUsed())
        setAttributeIntern(NAttr::GridHeight, QStringLiteral("1"));
    if (!isAUIGridWidthUsed())
        setAttributeIntern(NAttr::GridWidth, QStringLiteral("1"));
    int const x = getAUIPosX();
    int const y = getAUIPosY();
    int const w = getAdjustedWidth();
    int const h = getAdjustedHeight();
    // For x = 2, y = 3, w = 10 and h = 4, the top starts at (2, 3) and the bottom at (2, 6), both
    // 10 x 1; the sides are 1 x 4 at columns 2 and 11. With h = 1 there are no sides, and top and
    // bottom share the one row.
    Shared<Node> const self(this);
    m_elements[0] = new NRectangleElem(getView(), self, -1, NRectangleElem::Top, x, y, w, 1);
    // Sides on the lines between top and bottom only would leave the grid's
    // row gaps above and below them unpainted.
    if (h >= 2) {
        m_elements[1] = new NRectangleElem(getView(), self, -2, NRectangleElem::Left, x, y, 1, h);
        m_elements[2] = new NRectangleElem(getView(), self, -3, NRectangleElem::Right, x + w - 1, y, 1, h);
    }
    m_elements[3] = new NRectangleElem(getView(), self, -4, NRectangleElem::Bottom, x, y + h - 1, w, 1);
}

void NRectangle::addGraphicalChild(Shared<Node> const& child)
{
    if (child->flags().inGraphicalParent || !getParent())
        return;
    // The rectangle hands the child on to its own parent, whose layout then holds the edges
    // directly. The flag stops a second hand-over.
    getParent()->addGraphicalChild(child);
    child->flags().inGraphicalParent = true;
}

char const NRectangleElem::Tag[] = "RectangleElem";

NRectangleElem::NRectangleElem(View* view, Shared<Node> const& rectangle, int id, RectanglePart part, int posX,
                               int posY, int gridWidth, int gridHeight)
    : Node(view, rectangle, id, Tag)
    , m_part(part)
    , m_posX(posX)
    , m_posY(posY)
    , m_gridWidth(gridWidth)
    , m_gridHeight(gridHeight)
{
}

NRectangleElem::~NRectangleElem() = default;

QString NRectangleElem::getAttribute(char const* name) const
{
    // Names are compared by address, so callers must pass the NAttr constants; any other name
    // gives a null string.
    if (name == NAttr::PosX)
        return QString::number(m_posX);
    if (name == NAttr::PosY)
        return QString::number(m_posY);
    if (name == NAttr::Width)
        return QString::number(m_gridWidth);
    if (name == NAttr::Height)
        return QString::number(m_gridHeight);
    if (name == NAttr::Name)
        return getAUIName();
    return QString();
}

// Position and size are fixed by the constructor, so whatever is set here is dropped.
void NRectangleElem::setAttributeIntern(char const*, QString const&) {}

bool NRectangleElem::containsAttribute(char const*) const
{
    return false;
}

char const* const* NRectangleElem::getAttributeNames() const
{
    return s_elemAttributes;
}

char const* NRectangleElem::getAttributeName(int index) const
{
    return index >= 0 && index < 5 ? s_elemAttributes[index] : nullptr;
}

int NRectangleElem::getAttributesCount() const
{
    return 5;
}

bool NRectangleElem::checkChildClassName(char const*) const
{
    return true;
}

QString const& NRectangleElem::getAUIName() const
{
    switch (m_part) {
    case Top: return NEnum::Top;
    case Left: return NEnum::Left;
    case Bottom: return NEnum::Bottom;
    case Right: break;
    }
    // Right is returned after the switch so that every path yields a reference to a lasting
    // constant.
    return NEnum::Right;
}

bool NRectangleElem::isAUINameUsed() const
{
    return true;
}

int NRectangleElem::getAUIHidden() const
{
    return 0;
}

bool NRectangleElem::isAUIHiddenUsed() const
{
    return false;
}

bool NRectangleElem::hasAUIHidden() const
{
    return true;
}

bool NRectangleElem::isAUITagUsed() const
{
    return false;
}

void NRectangleElem::createWidget()
{
    Shared<Node> const& rectangle = getParent();
    // The frame belongs to the widget of the rectangle's parent, the same one the other edges use,
    // which makes their positions comparable in paint.
    QWidget* parentWidget = rectangle && rectangle->getParent() ? rectangle->getParent()->getMainWidget() : nullptr;
    auto* frame = new RectFrame(parentWidget, this);
    frame->setObjectName(getExplicitName());
    // On a CompatWGrid the grid's own cell size applies, so the edges line up with its cells;
    // elsewhere one character of the parent's font is the measure.
    if (auto* cells = qobject_cast<CompatWGrid*>(parentWidget)) {
        m_cellWidth = cells->getCellWidth();
        m_cellHeight = int(cells->getCellHeight());
    } else {
        QFontMetrics const metrics(parentWidget ? parentWidget->font() : frame->font());
        m_cellWidth = getPixelWidth(metrics, 1);
        m_cellHeight = getPixelHeight(metrics, 1);
    }
    // The fraction is cut only after multiplying: 10 cells of 7.5 pixels give 75, not 70.
    int const width = int(m_gridWidth * m_cellWidth);
    int const height = m_cellHeight * m_gridHeight;
    if (isSide()) {
        // A side fills its rows and the gaps between them; it paints no
        // background over the top and bottom frames it overlaps.
        frame->setFixedWidth(width);
        frame->setMinimumHeight(height);
    } else {
        frame->setFixedSize(width, height);
    }
    m_mainWidget = frame;
}

void NRectangleElem::paint(QPainter& painter)
{
    Shared<Node> const& rectangle = getParent();
    auto const* rect = dynamic_cast<AuiRectangle const*>(rectangle.node());
    if (!rect)
        return;
    painter.setPen(WColor::translateBackColor(rect->getAUIColor()));
    QWidget* parentWidget = rectangle->getParent() ? rectangle->getParent()->getMainWidget() : nullptr;
    int const a = QFontMetrics(parentWidget ? parentWidget->font() : painter.font()).ascent();
    double const c = m_cellWidth;
    int const h = m_cellHeight;
    int const w = m_gridWidth;
    int const g = m_gridHeight;
    int const half = int(c * 0.5);
    // The lines run from the middle of the first cell to the middle of the last. With 10 cells of
    // 8 pixels, half is 4 and right is 9 * 8 + 4 = 76 in a frame 80 wide.
    int const right = int((w - 1) * c) + half;
    switch (m_part) {
    // The rectangle is deliberately taller than the frame, which clips it: with h = 16 it reaches
    // down to 32, so only the upper line and the starts of the sides show. The bottom edge does
    // the same upwards, starting at -2 * h.
    case Top: painter.drawRect(QRect(QPoint(half, a / 2 + 2), QPoint(right, 2 * h))); break;
    case Bottom: painter.drawRect(QRect(QPoint(half, -2 * h), QPoint(right, h / 2))); break;
    case Left:
    case Right: {
        // From the top line down to the bottom line, wherever the grid put
        // the top and bottom frames.
        QWidget const* frame = getMainWidget();
        int const top = a / 2 + 2;
        // This height serves only until the bottom edge has a widget to measure against.
        int bottom = g * h;
        if (auto const* owner = dynamic_cast<NRectangle const*>(rectangle.node())) {
            NRectangleElem const* lower = owner->element(3);
            // Both y values are relative to the same parent, so their difference is a distance
            // inside this frame. With the bottom frame at 100, this one at 20 and h = 16, the line
            // ends at 80 + 8 + 1 = 89. The extra 1 is there because drawRect puts its lower line
            // one pixel below the QRect's bottom.
            if (frame && lower && lower->getMainWidget())
                bottom = lower->getMainWidget()->y() - frame->y() + h / 2 + 1;
        }
        // The right side needs the same extra pixel, as drawRect also puts its right line one
        // pixel past the QRect's right edge.
        int const x = m_part == Left ? half : half + 1;
        painter.drawLine(x, top, x, bottom);
        break;
    }
    }
}

RectFrame::RectFrame(QWidget* parent, NRectangleElem* element)
    : QWidget(parent)
    , m_element(element)
{
}

void RectFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.save();
    painter.setBackgroundMode(Qt::OpaqueMode);
    if (!m_element->isSide())
        painter.eraseRect(0, 0, width(), height());
    // The element works the lines out anew at each repaint, so a side follows the bottom frame if
    // the layout has moved it since.
    m_element->paint(painter);
    painter.restore();
}
