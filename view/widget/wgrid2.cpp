/*
 * Tracks the cells in use and keeps an owned spacer beyond them. Each add call first passes its
 * range to include, which widens the box and, if needed, moves the spacer, and only then places
 * the item through WGrid. The spacer's row or column carries a large stretch, so moving or
 * removing it must also reset that stretch. The box never shrinks when items are removed.
 */
#include "view/widget/wgrid2.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSpacerItem>

WGrid2::WGrid2(QWidget* parent, QString const& name, QString const& layoutName)
    : WGrid(parent, name, layoutName)
{
    setAcceptDrops(true);
}

void WGrid2::include(int fromRow, int toRow, int fromCol, int toCol)
{
    m_minRow = qMin(m_minRow, fromRow);
    m_maxRow = qMax(m_maxRow, toRow);
    m_minCol = qMin(m_minCol, fromCol);
    m_maxCol = qMax(m_maxCol, toCol);
    // Sharing just the row or the column is enough to move it, as the item would otherwise sit in
    // the stretched line. With the spacer at (3, 3) and a box ending at (2, 2), an item at (3, 1)
    // moves the spacer to (4, 3).
    if (m_spacer && (m_maxRow >= m_spacerRow || m_maxCol >= m_spacerCol))
        addSpacerItem(m_spacer, m_spacerRow, m_spacerCol);
}

void WGrid2::addItem(QLayoutItem* item, int row, int col)
{
    include(row, row, col, col);
    WGrid::addItem(item, row, col);
}

void WGrid2::addWidget(QWidget* widget, int row, int col, Qt::Alignment alignment)
{
    include(row, row, col, col);
    WGrid::addWidget(widget, row, col, alignment);
}

void WGrid2::addMultiCellWidget(QWidget* widget, int fromRow, int toRow, int fromCol, int toCol,
                                Qt::Alignment alignment)
{
    include(fromRow, toRow, fromCol, toCol);
    WGrid::addMultiCellWidget(widget, fromRow, toRow, fromCol, toCol, alignment);
}

void WGrid2::addMultiCellItem(QLayoutItem* item, int fromRow, int toRow, int fromCol, int toCol,
                              Qt::Alignment alignment)
{
    include(fromRow, toRow, fromCol, toCol);
    WGrid::addMultiCellItem(item, fromRow, toRow, fromCol, toCol, alignment);
}

void WGrid2::detachSpacer()
{
    m_layout.removeItem(m_spacer);
    // The position is -1 until the spacer has been placed. The stretch goes back to 0, whatever
    // was set before.
    if (m_spacerRow >= 0)
        m_layout.setRowStretch(m_spacerRow, 0);
    if (m_spacerCol >= 0)
        m_layout.setColumnStretch(m_spacerCol, 0);
}

// The spacer must not be null, since its expanding directions are read below.
void WGrid2::addSpacerItem(QSpacerItem* spacer, int row, int col)
{
    // A spacer already held is only detached, because removeSpacerItem would delete the object
    // about to be placed.
    if (spacer == m_spacer) {
        detachSpacer();
    } else {
        removeSpacerItem();
        m_spacer = spacer;
    }
    // The maxima start at 0, so even in an empty grid a spacer asked for at (0, 0) lands at (1,
    // 1).
    m_spacerRow = qMax(m_maxRow + 1, row);
    m_spacerCol = qMax(m_maxCol + 1, col);
    // Placed directly: the spacer does not widen the bounding box.
    m_layout.addItem(spacer, m_spacerRow, m_spacerCol);
    // A spacer that fills the width claims the spare columns, one that fills
    // the height the spare rows; the other way round would take the room
    // from fields that stretch in the spacer's other direction.
    Qt::Orientations const expanding = spacer->expandingDirections();
    if (expanding & Qt::Horizontal)
        m_layout.setColumnStretch(m_spacerCol, 255);
    if (expanding & Qt::Vertical)
        m_layout.setRowStretch(m_spacerRow, 255);
}

void WGrid2::removeSpacerItem()
{
    if (!m_spacer)
        return;
    detachSpacer();
    delete m_spacer;
    m_spacer = nullptr;
    // Back to -1, so a later detachSpacer doesn't reset the stretch of a line the old spacer held.
    m_spacerRow = -1;
    m_spacerCol = -1;
}

int WGrid2::spacerItemControlTypes() const
{
    return m_spacer ? int(m_spacer->controlTypes()) : -1;
}

namespace {
// The getter is a parameter so rows and columns share the loop: stretches 0, 1, 0 give "0:1:0:",
// and a count of 0 gives an empty text.
template <class Stretch>
QString stretchText(int count, Stretch stretch)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QString::number(stretch(i)) + QLatin1Char(':');
    return text;
}
} // namespace

QString WGrid2::rowStretchText() const
{
    return stretchText(m_layout.rowCount(), [this](int i) { return m_layout.rowStretch(i); });
}

QString WGrid2::colStretchText() const
{
    return stretchText(m_layout.columnCount(), [this](int i) { return m_layout.columnStretch(i); });
}

void WGrid2::dragEnterEvent(QDragEnterEvent* event)
{
    // Accepting here is what lets the later drop reach this widget.
    if (event->mimeData()->hasFormat(QStringLiteral("text/plain")))
        event->acceptProposedAction();
    else
        event->ignore();
}

void WGrid2::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();
}

#include "moc_wgrid2.cpp"
