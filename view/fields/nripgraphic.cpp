/*
 * Draws a box corner or line in one cell by clipping: an outer frame of cell size shows part of an
 * inner frame three times as wide and high. createWidget() measures the cell, and
 * innerFramePosition() shifts the inner frame so that the wanted edges cross the cell's middle.
 */
#include "view/fields/nripgraphic.h"

#include "view/windows/compatwgrid.h"

#include <QFontMetrics>
#include <QFrame>

NRipGraphic::NRipGraphic(View* view, Shared<Node> const& parent, int id)
    : AuiRipGraphic(view, parent, id)
{
    if (parent)
        parent->registerChild(Shared<Node>(this));
}

void NRipGraphic::init()
{
    if (!containsAttribute(NAttr::GridHeight))
        setAttributeIntern(NAttr::GridHeight, QStringLiteral("1"));
    if (!containsAttribute(NAttr::GridWidth))
        setAttributeIntern(NAttr::GridWidth, QStringLiteral("1"));
}

QPoint NRipGraphic::innerFramePosition(QString const& type, int w, int h)
{
    int const cx = w / 2;
    int const cy = h / 2;
    // The inner frame is 3w x 3h: its last column is x + 3w - 1, its last
    // row y + 3h - 1.
    int const right = cx - 3 * w + 1;
    // With h = 16, cy is 8 and bottom is -39, so the last row, -39 + 47, falls on 8.
    int const bottom = cy - 3 * h + 1;
    if (type == QLatin1String("ul"))
        return QPoint(cx, cy);
    if (type == QLatin1String("ur"))
        return QPoint(right, cy);
    if (type == QLatin1String("bl"))
        return QPoint(cx, bottom);
    if (type == QLatin1String("br"))
        return QPoint(right, bottom);
    // Starting one cell to the left puts both side edges outside the cell, leaving only the top
    // edge in view; "ve" does the same with rows.
    if (type == QLatin1String("ho"))
        return QPoint(-w, cy);
    if (type == QLatin1String("ve"))
        return QPoint(cx, -h);
    return QPoint(0, 0);
}

void NRipGraphic::createWidget()
{
    Node* const parentNode = getParent().node();
    QWidget* const parent = parentNode ? parentNode->getMainWidget() : nullptr;
    auto* const outer = new QFrame(parent);
    outer->setObjectName(getExplicitName());
    m_mainWidget = outer;
    auto* const inner = new QFrame(outer);
    inner->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);

    int w = 0;
    int h = 0;
    // Fractions of a grid cell are cut off. Without such a grid, one character cell of the font is
    // used.
    if (auto const* grid = qobject_cast<CompatWGrid const*>(parent)) {
        w = int(grid->getCellWidth());
        h = int(grid->getCellHeight());
    } else {
        QFontMetrics const metrics(parent ? parent->font() : outer->font());
        w = getPixelWidth(metrics, 1);
        h = getPixelHeight(metrics, 1);
    }
    outer->setFixedSize(w, h);
    inner->setFixedSize(3 * w, 3 * h);
    inner->move(innerFramePosition(getAUIType(), w, h));
}
