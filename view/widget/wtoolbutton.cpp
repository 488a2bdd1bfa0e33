/*
 * Prepares picture and arrow buttons for Qt's own drawing. WToolButton turns a pixmap and a text
 * into the icon, icon size and label that QToolButton paints. WToolButtonArrow maps its kind to
 * one of Qt's arrows, lets the base class paint it, then draws the bar from endBar() on top.
 */
#include "view/widget/wtoolbutton.h"

#include "exe-monitor/foundation/utilities.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionToolButton>

WToolButton::WToolButton(QWidget* parent) : QToolButton(parent) {}

WToolButton::WToolButton(QWidget* parent, QString const& name) : QToolButton(parent)
{
    setObjectName(name);
    setFocusPolicy(Qt::NoFocus);
}

void WToolButton::setPixmap(QPixmap const& pixmap)
{
    setIcon(QIcon(pixmap));
    setIconSize(pixmap.size());
}

void WToolButton::setText(QString const& text)
{
    // A marker is dropped and the character after it kept: "&Save" gives "Save", "A&&B" gives
    // "A&B", and a single "&" at the end vanishes.
    QString plain;
    plain.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            if (++i == text.size())
                break;
        }
        plain += text.at(i);
    }
    QToolButton::setText(plain);
}

WToolButton::TextPosition WToolButton::textPosition() const
{
    return toolButtonStyle() == Qt::ToolButtonTextUnderIcon ? BelowIcon : BesideIcon;
}

WToolButtonArrow::WToolButtonArrow(QWidget* parent, ArrowTypeExt kind) : QToolButton(parent)
{
    setArrowTypeExt(kind);
    if (QStyle* windows = Utilities::getLFStyle(QStringLiteral("windows")))
        setStyle(windows);
    setAutoRaise(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Measured after setStyle(), so the extent comes from the style the button draws with.
    int const extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    setFixedSize(extent, extent);
}

void WToolButtonArrow::setArrowTypeExt(ArrowTypeExt kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    // Indexed by ArrowTypeExt, so the entries must follow the enum's order: LeftArrowEnd (7)
    // yields LeftArrow, and paintEvent() adds the bar.
    static Qt::ArrowType const shown[] = {Qt::NoArrow,   Qt::UpArrow,   Qt::DownArrow, Qt::LeftArrow, Qt::RightArrow,
                                          Qt::UpArrow,   Qt::DownArrow, Qt::LeftArrow, Qt::RightArrow};
    setArrowType(shown[kind]);
    update();
}

QRect WToolButtonArrow::endBar(QStyleOptionToolButton const& option) const
{
    QRect const r = option.rect;
    int const fw = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    // With a 16 by 16 rectangle and a frame of 2, s is 12, t is 2 and e is 12: the up bar starts
    // at (3, 3) and is 9 wide, the down bar starts at y 10.
    int const s = qMin(r.width(), r.height()) - 2 * fw;
    int const t = s / 5;
    int const e = s & ~1;
    QRect bar;
    switch (m_kind) {
    case UpArrowEnd:
        bar = QRect((2 * t + 3) / 2, t + 1, r.width() - 2 * t - 3, 2);
        break;
    case DownArrowEnd:
        bar = QRect((2 * t + 3) / 2, e - t, r.width() - 2 * t - 3, 2);
        break;
    case LeftArrowEnd:
        bar = QRect(t + 1, (2 * t + 3) / 2, 2, r.height() - 2 * t - 3);
        break;
    case RightArrowEnd:
        bar = QRect(e - t, (2 * t + 3) / 2, 2, r.height() - 2 * t - 3);
        break;
    default:
        return QRect();
    }
    if (option.state & QStyle::State_Sunken)
        bar.translate(2, 2);
    return bar;
}

void WToolButtonArrow::paintEvent(QPaintEvent* event)
{
    QToolButton::paintEvent(event);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    QRect const bar = endBar(option);
    if (bar.isNull())
        return;
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bar);
}

#include "moc_wtoolbutton.cpp"
