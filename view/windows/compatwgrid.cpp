/*
 * Turns character cells into pixels for the traditional mode. The constructor measures the
 * monospace font and a hidden line edit and derives the cell width, the cell height and the
 * vertical text offset; the placing methods then multiply a column and a row by these measures.
 * Widgets go through calculatesRealCoordinates(), which also takes off the frame of what is
 * placed, so that the texts of different widgets stand in line. Child grids go through
 * addCompatWGrid(), which has to run before a status label is made for them, because the label's
 * width depends on the border it records.
 */
#include "view/windows/compatwgrid.h"

#include "exe-monitor/foundation/globals.h"
#include "view/fields/formelement.h"
#include "view/fields/fwidget.h"
#include "view/tables/wtableview.h"
#include "view/tree/names.h"
#include "view/widget/wbuttonedit.h"
#include "view/widget/wcombobox.h"
#include "view/widget/wdateedit.h"
#include "view/widget/wlabel.h"
#include "view/widget/wlineedit.h"
#include "view/windows/statusbar.h"
#include "view/windows/wmessagebox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFrame>

#include <cmath>

int CompatWGrid::s_yOff = 0;

namespace {

// The never-shown line edit whose metrics give the height of a one-line
// field; made once, freed with the application.
class MyLineEdit : public QLineEdit {
};

MyLineEdit* referenceLineEdit()
{
    static MyLineEdit* edit = nullptr;
    if (!edit) {
        edit = new MyLineEdit;
        // Widgets must be gone before the application object is, so the edit is deleted from a
        // post routine and not left to static destruction; the null makes a later call start
        // afresh.
        qAddPostRoutine([] {
            delete edit;
            edit = nullptr;
        });
    }
    return edit;
}

// Half away from zero, as the cell arithmetic of the character screens.
int roundCell(double value)
{
    return int(std::lround(value));
}

} // namespace

CompatWGrid::CompatWGrid(QWidget* parent, QString const& name, QString const& /*layoutName*/)
    : WBaseGrid(parent)
{
    setObjectName(name);
    QFont font = QApplication::font();
    font.setFamily(QFont::substitute(g_MonospaceFont));
    font.setFixedPitch(true);
    setFont(font);
    MyLineEdit* edit = referenceLineEdit();
    edit->setFont(font);

    // Ten digits are measured and divided, which keeps the fraction of a cell: an advance of 83
    // pixels gives 8.3, and column 40 then starts at 332 and not at 320.
    m_cellWidth = QFontMetricsF(font).horizontalAdvance(QStringLiteral("0000000000")) / 10.0;

    int const hintHeight = edit->sizeHint().height();
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    QRect const contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    // The horizontal allowance serves the vertical measures too.
    int const allowance = ((edit->width() - contents.width()) / 2) * 2;
    // A line edit taller than its text needs gives up half of the surplus: with a text line of 20
    // and a hint of 25 the field becomes 22 high, and with the gap of 2 a cell is 24.
    int const textLine = QFontMetrics(font).height() + allowance;
    m_lineEditHeight = textLine < hintHeight ? textLine + (hintHeight - textLine) / 2 : hintHeight;
    m_cellHeight = m_lineEditHeight + m_lineGap;
    s_yOff = allowance / 2 + 2;

    installEventFilter(this);
}

namespace {

// The line edit whose frame sets a field's offsets: the widget itself, or
// the editor of a form field's or a cell's adapter.
WLineEdit* frameLineEdit(QWidget* widget, Shared<Node> const& node)
{
    if (auto* const edit = qobject_cast<WLineEdit*>(widget))
        return edit;
    if (!node || (node->getTag() != NName::NodeFormField && node->getTag() != NName::NodeValue))
        return nullptr;
    auto const* const holder = dynamic_cast<FormElement const*>(node.node());
    FWidget* const adapter = holder ? holder->getFWidget() : nullptr;
    return adapter ? adapter->getEditor() : nullptr;
}

// A widget that frames a line edit of its own (a button edit, a date edit,
// a combo box, or a frame around a line edit).
bool isFrameWidget(QWidget const* widget)
{
    if (!widget)
        return false;
    if (qobject_cast<WButtonEdit const*>(widget) || qobject_cast<WDateEdit const*>(widget)
        || qobject_cast<WComboBox const*>(widget))
        return true;
    return qobject_cast<QFrame const*>(widget) && widget->findChild<WLineEdit*>();
}

// The offsets of a framed line edit: its text stands where a character
// screen writes.
QPoint framedLineEditOffsets(WLineEdit const* edit)
{
    int const frame = edit ? edit->frameWidth() : 0;
    return QPoint(frame + 2, frame + 1);
}

} // namespace

// Computes the position and, for a one-line field, also sets the widget's height, so a call has an
// effect even when the result is dropped. The offset is subtracted: with cells 8 by 24, a line
// edit frame of 1 and s_yOff 4, column 10, row 2 gives x = 80 - 3 = 77 and y = 48 - 2 + 4 = 50.
QPoint CompatWGrid::calculatesRealCoordinates(QWidget* widget, int col, int row, Shared<Node> const& node) const
{
    WLineEdit* const edit = frameLineEdit(widget, node);
    bool const label = qobject_cast<WLabel*>(widget) != nullptr;
    bool const framing = !label && isFrameWidget(widget);
    bool const scrollArea = node && node->getTag() == NName::NodeScrollArea;
    QPoint offset;
    if (edit) {
        if (edit->hasFrame())
            offset = framedLineEditOffsets(edit);
    } else if (qobject_cast<WComboBox*>(widget)) {
        offset = QPoint(7, 5);
    } else if (qobject_cast<WTableView*>(widget)) {
        offset = QPoint(3, 2);
    } else if (auto const* frame = qobject_cast<QFrame const*>(widget)) {
        offset = QPoint(frame->frameWidth(), frame->frameWidth());
    } else if (framing) {
        offset = framedLineEditOffsets(widget->findChild<WLineEdit*>());
    } else if (scrollArea) {
        // The bar of a screen array stands right of its cells.
        offset = QPoint(-int(node->getAUIGridWidth() * m_cellWidth + m_cellWidth * 3 / 4), 2);
    }
    // A one-line field is as high as a line edit of the screen.
    if (widget && !label && node && (edit || framing) && node->getAdjustedHeight() == 1) {
        if (qobject_cast<WComboBox*>(widget)) {
            widget->setMaximumHeight(m_lineEditHeight + 8);
            widget->resize(widget->sizeHint().width(), m_lineEditHeight + 7);
        } else {
            widget->setMaximumHeight(m_lineEditHeight);
            widget->resize(widget->sizeHint().width(), m_lineEditHeight);
        }
    }
    int x = roundCell(col * m_cellWidth) - offset.x();
    int y = int(row * m_cellHeight - offset.y() + s_yOff);
    // A y of exactly 0 is replaced by the grid's own frame width, so the widget does not lie on
    // the frame.
    if (y == 0)
        y = frameWidth();
    // The scroll bar was shifted right by the width of its cells, which can carry it past the
    // parent; it is then drawn back to end at the parent's right edge.
    if (scrollArea && widget && widget->parentWidget()) {
        int const parentWidth = widget->parentWidget()->width();
        if (x + widget->width() > parentWidth)
            x = parentWidth - widget->width();
    }
    return QPoint(x, y);
}

void CompatWGrid::addCompatWidget(QWidget* widget, int col, int row, Shared<Node> const& node)
{
    if (widget)
        widget->move(calculatesRealCoordinates(widget, col, row, node));
}

void CompatWGrid::addCompatWGrid(CompatWGrid* child, int col, int row, int border)
{
    if (!child)
        return;
    // With cells 8 by 24, a grid with border 1 for column 5, row 3 goes to x = (5 - 1) * 8 = 32
    // and y = 72 - 12 = 60.
    int const x = roundCell((col - border) * m_cellWidth);
    int y = int(row * m_cellHeight);
    if (border)
        y = int(y + (-0.5 * m_cellHeight));
    child->move(x, y);
    child->m_compatRow = row;
    child->m_compatCol = col;
    child->m_compatBorder = border;
}

StatusLabel* CompatWGrid::createCompatStatusLabel(QString const& suffix)
{
    auto* label = new StatusLabel(this, objectName() + suffix, false);
    label->setFont(font());
    label->setAutoFillBackground(true);
    int const labelWidth = m_compatBorder ? int(width() - 2 * m_cellWidth) : width();
    label->resize(labelWidth, int(m_cellHeight) - 1);
    return label;
}

void CompatWGrid::addCompatStatusLabel(StatusLabel* label, int line)
{
    if (!label)
        return;
    // The label has no node, and of the result only y is used: x becomes the width of the border,
    // and y goes up half a line for a bordered grid, in step with addCompatWGrid().
    QPoint position = calculatesRealCoordinates(label, 0, line, Shared<Node>());
    position.setX(int(m_compatBorder * m_cellWidth));
    position.ry() -= (m_compatBorder * int(m_cellHeight)) / 2;
    label->move(position);
    label->setCompatRow(line + 1);
    label->raise();
    label->show();
}

int CompatWGrid::globalVisibleRegion() const
{
    int pixels = 0;
    // The rectangles of a QRegion do not overlap, so their areas can simply be added.
    for (QRect const& rect : visibleRegion())
        pixels += rect.width() * rect.height();
    return pixels;
}

bool CompatWGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (auto* widget = qobject_cast<QWidget*>(watched))
            return Node::checkCtrlRightClickStatic(widget, static_cast<QMouseEvent*>(event));
    }
    return WBaseGrid::eventFilter(watched, event);
}

#include "moc_compatwgrid.cpp"
