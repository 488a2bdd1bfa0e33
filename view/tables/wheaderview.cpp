/*
 * Extends Qt's horizontal header so that it works with a table node: widths go to the column
 * nodes, drags of unmovable columns are held back, and the room after the last section is filled.
 * A resize signal leads to the column's stored width and then to the table's fill style. A press
 * picks the column and decides whether it may move, the moves that follow read that decision, and
 * the release clears it. Painting places a child button over the empty room, unless the last
 * section is stretched.
 */
#include "view/tables/wheaderview.h"

#include "exe-monitor/foundation/utilities.h"
#include "view/tables/ntable.h"
#include "view/tables/ntablecolumn.h"
#include "view/widget/wcolor.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

namespace {

// The height of a list header on the desktop the client was made for.
int const ListHeaderHeight = 20;

} // namespace

FakeCornerButton::FakeCornerButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void FakeCornerButton::paintEvent(QPaintEvent*)
{
    QStyleOptionHeader option;
    option.initFrom(this);
    option.rect = rect();
    option.position = QStyleOptionHeader::OnlyOneSection;
    // The state is built anew from three flags, so hover and focus, which initFrom may have set,
    // never show in the filler.
    option.state = QStyle::State_None;
    if (isEnabled())
        option.state |= QStyle::State_Enabled;
    if (window()->isActiveWindow())
        option.state |= QStyle::State_Active;
    if (isDown())
        option.state |= QStyle::State_Sunken;
    QPainter painter(this);
    style()->drawControl(QStyle::CE_Header, &option, &painter, this);
}

WHeaderView::WHeaderView(QWidget* parent, Shared<NTable> const& table)
    : QHeaderView(Qt::Horizontal, parent)
    , m_table(table)
{
    // The slot below is the only listener wanted at this point. It is connected only when there is
    // a table to take the widths.
    disconnect(this, &QHeaderView::sectionResized, nullptr, nullptr);
    disconnect(this, &QHeaderView::sectionMoved, nullptr, nullptr);
    if (m_table) {
        connect(this, &QHeaderView::sectionResized, this, &WHeaderView::on_HorizontalHeaderSectionResized);
    }
    m_cornerButton = new FakeCornerButton(this);
    m_cornerButton->hide();
    // Test programs find the filler by its header's name, which the
    // strategy gives the header after it is made.
    auto const nameCorner = [this](QString const& name) {
        m_cornerButton->setObjectName(name + QLatin1String("_RIGHTCORNER"));
    };
    // The signal reports only later changes, so a name the header already has is applied here. A
    // header named "h" gets a filler named "h_RIGHTCORNER".
    nameCorner(objectName());
    connect(this, &QObject::objectNameChanged, this, nameCorner);
    setStretchLastSection(stretchLastSection());
}

WHeaderView::~WHeaderView() = default;

// A hidden header also answers with its size hint, even if it still has a height from earlier.
int WHeaderView::getHeight() const
{
    return height() > 0 && isVisible() ? height() : sizeHint().height();
}

void WHeaderView::swapHeaderSectionsQuietly(int first, int second)
{
    // Blocking silences every signal of the header during the swap, so other listeners miss it
    // too. The former state is put back, which keeps an outer block in force.
    bool const blocked = blockSignals(true);
    swapSections(first, second);
    blockSignals(blocked);
}

void WHeaderView::setWColor(WColor const& foreground, WColor const& background)
{
    Utilities::resetPalette(this);
    Utilities::setWidgetForeAndBack(this, foreground, background, QPalette::All, nullptr);
}

// Qt's function is not virtual, so the filler is hidden only when the call is made through
// WHeaderView. It has to happen here, because paintEvent returns early while the last section
// stretches and would leave the button standing.
void WHeaderView::setStretchLastSection(bool on)
{
    if (on && m_cornerButton)
        m_cornerButton->hide();
    QHeaderView::setStretchLastSection(on);
}

void WHeaderView::applyResizeFillsEmptySpaceStyle()
{
    if (!m_table)
        return;
    // The style only switches stretching on. Any other value leaves the present setting alone.
    if (Utilities::isSAYesLike(m_table->getStyleProperty(SA_resizeFillsEmptySpace, nullptr)))
        setStretchLastSection(true);
}

void WHeaderView::mousePressEvent(QMouseEvent* event)
{
    m_pressedColumn.reset();
    // A split cursor means the press is on a section's edge and starts a resize. No column is
    // remembered then, so mouseMoveEvent lets the drag through even for an unmovable column.
    if (cursor().shape() != Qt::SplitHCursor && m_table) {
        int const section = logicalIndexAt(event->pos().x());
        m_pressedColumn = m_table->getColumn(section);
        if (m_pressedColumn)
            m_movable = !(m_table->getAUIUnmovableColumns() || m_pressedColumn->getAUIUnmovable());
    }
    QHeaderView::mousePressEvent(event);
}

void WHeaderView::mouseMoveEvent(QMouseEvent* event)
{
    // Qt starts a section move from the mouse moves, so keeping them from the base class is enough
    // to prevent it.
    if (m_pressedColumn && !m_movable)
        return;
    QHeaderView::mouseMoveEvent(event);
}

void WHeaderView::mouseReleaseEvent(QMouseEvent* event)
{
    m_movable = true;
    m_pressedColumn.reset();
    QHeaderView::mouseReleaseEvent(event);
}

void WHeaderView::paintEvent(QPaintEvent* event)
{
    QHeaderView::paintEvent(event);
    if (stretchLastSection())
        return;
    int last = -1;
    // The search runs in visual order from the right, since the user may have moved sections and
    // the rightmost ones may be hidden.
    for (int visual = count() - 1; visual >= 0; --visual) {
        if (!isSectionHidden(logicalIndex(visual))) {
            last = logicalIndex(visual);
            break;
        }
    }
    if (last < 0)
        return;
    int const end = sectionViewportPosition(last) + sectionSize(last);
    if (end < width()) {
        // With the last section ending at 300 in a header 400 wide, the filler starts at 300 and
        // is 101 wide, one pixel past the right edge. The separator is then drawn at 298.
        m_cornerButton->setGeometry(end, 0, width() + 1 - end, height());
        m_cornerButton->show();
        QPainter painter(viewport());
        painter.setPen(Qt::lightGray);
        painter.drawLine(end - 2, 2, end - 2, height() - 4);
    } else {
        m_cornerButton->hide();
    }
}

QSize WHeaderView::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    if (!model())
        return size;
    QString const text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    if (text.contains(QLatin1Char('\n')))
        return size;
    QVariant const fontData = model()->headerData(logicalIndex, orientation(), Qt::FontRole);
    QFont bold = fontData.canConvert<QFont>() ? fontData.value<QFont>() : font();
    bold.setWeight(QFont::Bold);
    // Only the height is replaced; the width stays Qt's. Bold metrics of 13 give 17, raised to 20,
    // while metrics of 18 give 22. A title with line breaks has already returned with Qt's height,
    // which has room for its lines.
    size.setHeight(qMax(QFontMetrics(bold).height() + 4, ListHeaderHeight));
    return size;
}

void WHeaderView::dataChanged(QModelIndex const& topLeft, QModelIndex const& bottomRight, QVector<int> const& roles)
{
    if (orientation() == Qt::Horizontal)
        return;
    QHeaderView::dataChanged(topLeft, bottomRight, roles);
}

void WHeaderView::selectionChanged(QItemSelection const& selected, QItemSelection const& deselected)
{
    if (orientation() == Qt::Horizontal && !highlightSections())
        return;
    QHeaderView::selectionChanged(selected, deselected);
}

void WHeaderView::currentChanged(QModelIndex const& current, QModelIndex const& previous)
{
    if (orientation() == Qt::Horizontal && !highlightSections())
        return;
    QHeaderView::currentChanged(current, previous);
}

void WHeaderView::on_HorizontalHeaderSectionResized(int section, int, int newSize)
{
    if (!m_table)
        return;
    // Sections are looked up by logical index, so a moved column still gets its own width.
    Shared<NTableColumn> const column = m_table->getColumn(section);
    if (!column)
        return;
    column->setUserPixelWidth(newSize);
    applyResizeFillsEmptySpaceStyle();
}

#include "moc_wheaderview.cpp"
