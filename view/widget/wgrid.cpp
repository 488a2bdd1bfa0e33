/*
 * Implements a grid widget by forwarding to the QGridLayout it holds as a member, turning
 * inclusive cell ranges into spans on the way. It also owns the spacer item, which it takes out of
 * the layout before deleting. With debugging on, painting adds a marker rectangle for each cell.
 */
#include "view/widget/wgrid.h"

#include <QPainter>
#include <QSpacerItem>

WGrid::WGrid(QWidget* parent, QString const& name, QString const& layoutName)
    : WBaseGrid(parent)
    , m_layout(this)
{
    setObjectName(name);
    m_layout.setObjectName(layoutName);
    m_layout.setContentsMargins(0, 0, 0, 0);
}

// Within the destructor the virtual call below runs WGrid's own removeSpacerItem, even for a
// derived grid.
WGrid::~WGrid()
{
    // The layout would delete the spacer as one of its items; take it out so
    // that ownership stays in one place.
    removeSpacerItem();
}

int WGrid::rowStretch(int row) const
{
    // With three rows, 0 to 2 are valid and row 3 gives -1, which differs from an existing row's
    // stretch of 0.
    return row < 0 || row >= m_layout.rowCount() ? -1 : m_layout.rowStretch(row);
}

int WGrid::colStretch(int col) const
{
    return col < 0 || col >= m_layout.columnCount() ? -1 : m_layout.columnStretch(col);
}

void WGrid::addItem(QLayoutItem* item, int row, int col)
{
    m_layout.addItem(item, row, col);
}

void WGrid::addWidget(QWidget* widget, int row, int col, Qt::Alignment alignment)
{
    m_layout.addWidget(widget, row, col, alignment);
}

void WGrid::addMultiCellWidget(QWidget* widget, int fromRow, int toRow, int fromCol, int toCol,
                               Qt::Alignment alignment)
{
    // Both ends are included: rows 2 to 4 span 4 - 2 + 1 = 3.
    m_layout.addWidget(widget, fromRow, fromCol, toRow - fromRow + 1, toCol - fromCol + 1, alignment);
}

void WGrid::addMultiCellItem(QLayoutItem* item, int fromRow, int toRow, int fromCol, int toCol,
                             Qt::Alignment alignment)
{
    m_layout.addItem(item, fromRow, fromCol, toRow - fromRow + 1, toCol - fromCol + 1, alignment);
}

void WGrid::addSpacerItem(QSpacerItem* spacer, int row, int col)
{
    m_spacer = spacer;
    addItem(spacer, row, col);
}

void WGrid::removeSpacerItem()
{
    if (!m_spacer)
        return;
    // removeItem doesn't delete the item, and deleting it first would leave the layout with a
    // dangling pointer.
    m_layout.removeItem(m_spacer);
    delete m_spacer;
    m_spacer = nullptr;
}

bool WGrid::findWidget(QWidget* widget, int& row, int& col) const
{
    // For a widget not in the layout, row and col stay untouched; for one that spans cells they
    // name its top left cell.
    int const index = m_layout.indexOf(widget);
    if (index < 0)
        return false;
    int rowSpan = 0;
    int colSpan = 0;
    // getItemPosition is not const in Qt 5 though it changes nothing.
    const_cast<WGridLayout&>(m_layout).getItemPosition(index, &row, &col, &rowSpan, &colSpan);
    return true;
}

void WGrid::paintEvent(QPaintEvent* event)
{
    WBaseGrid::paintEvent(event);
    if (getDebug())
        drawCellMarkers();
}

void WGrid::drawCellMarkers()
{
    // A widget can be painted on only during its paint event, so this is to be called from
    // paintEvent.
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(QBrush(Qt::green, Qt::SolidPattern));
    for (int row = 0; row < m_layout.rowCount(); ++row) {
        for (int col = 0; col < m_layout.columnCount(); ++col)
            painter.drawRect(m_layout.cellRect(row, col));
    }
}

void WGrid::checkDebug()
{
    QWidget* parent = parentWidget();
    // Hiding and showing makes the parent lay out afresh; a hidden parent is skipped, since show()
    // would make it appear.
    if (parent && parent->isVisible()) {
        parent->hide();
        parent->show();
    }
    repaint();
}

#include "moc_wgrid.cpp"
