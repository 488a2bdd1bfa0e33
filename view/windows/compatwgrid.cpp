#include "view/windows/compatwgrid.h"

#include "exe-monitor/foundation/globals.h"
#include "view/tree/names.h"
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

    m_cellWidth = QFontMetricsF(font).horizontalAdvance(QStringLiteral("0000000000")) / 10.0;

    int const hintHeight = edit->sizeHint().height();
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    QRect const contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    // The horizontal allowance serves the vertical measures too.
    int const allowance = ((edit->width() - contents.width()) / 2) * 2;
    int const textLine = QFontMetrics(font).height() + allowance;
    m_lineEditHeight = textLine < hintHeight ? textLine + (hintHeight - textLine) / 2 : hintHeight;
    m_cellHeight = m_lineEditHeight + m_lineGap;
    s_yOff = allowance / 2 + 2;

    installEventFilter(this);
}

QPoint CompatWGrid::calculatesRealCoordinates(QWidget* widget, int col, int row, Shared<Node> const& node) const
{
    int xOff = 0;
    int yOff = 0;
    bool const scrollArea = node && node->getTag() == NName::NodeScrollArea;
    // The offsets of the field widgets (line edits, combo boxes, tables and
    // the widgets framing a line edit) come with their classes.
    if (auto const* frame = qobject_cast<QFrame const*>(widget)) {
        xOff = frame->frameWidth();
        yOff = frame->frameWidth();
    } else if (scrollArea) {
        // The bar of a screen array stands right of its cells.
        xOff = -int(node->getAUIGridWidth() * m_cellWidth + m_cellWidth * 3 / 4);
        yOff = 2;
    }
    int x = roundCell(col * m_cellWidth) - xOff;
    int y = int(row * m_cellHeight - yOff + s_yOff);
    if (y == 0)
        y = frameWidth();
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
