#include "view/widget/wgroupbox.h"

#include "exe-monitor/foundation/utilities.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QVBoxLayout>

WGroupBox::WGroupBox(QWidget* parent, QString const& name, QString const& spacingStyle)
    : QGroupBox(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    if (spacingStyle == QLatin1String("minimal"))
        Utilities::adjustLayoutMargin(layout, QStringLiteral("minimal"), -1, -1, -1, -1);
    else if (spacingStyle == QLatin1String("system"))
        Utilities::adjustLayoutMargin(layout, QStringLiteral("system"), -1, -1, -1, -1);
    else
        Utilities::adjustLayoutMargin(layout, QStringLiteral("system"), -1, 3, -1, -1);
    setObjectName(name);
    setAttribute(Qt::WA_ContentsMarginsRespectsSafeArea, false);
    updateMargins(title());
}

void WGroupBox::setTitle(QString const& title)
{
    QString shown = title;
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    setTitleMeasured(shown);
    updateMargins(shown);
}

// QGroupBox measures its contents margins for a new title (and for the
// same title not at all).
void WGroupBox::setTitleMeasured(QString const& title)
{
    if (title == QGroupBox::title())
        return;
    QGroupBox::setTitle(title);
    m_marginsLook = look();
}

namespace {
void shiftTop(QLayout* layout, int by)
{
    if (!layout)
        return;
    QMargins margins = layout->contentsMargins();
    margins.setTop(margins.top() + by);
    layout->setContentsMargins(margins);
}
} // namespace

void WGroupBox::updateMargins(QString const& title)
{
    auto const alignment = Qt::Alignment(style()->styleHint(QStyle::SH_GroupBox_TextLabelVerticalAlignment, nullptr, this));
    QLayout* frameLayout = parentWidget() ? parentWidget()->layout() : nullptr;
    if (alignment & Qt::AlignTop) {
        if (title.isEmpty())
            setTitleMeasured(QStringLiteral(" "));
    } else if (alignment & Qt::AlignVCenter) {
        if (title.isEmpty() && m_titleShift == -1) {
            int const height = fontMetrics().height();
            m_titleShift = height / 2;
            m_titleShiftRemainder = height % 2;
            shiftTop(frameLayout, m_titleShift);
            shiftTop(layout(), m_titleShift + m_titleShiftRemainder);
        } else if (!title.isEmpty() && m_titleShift > 0) {
            shiftTop(frameLayout, -m_titleShift);
            shiftTop(layout(), -(m_titleShift + m_titleShiftRemainder));
            m_titleShift = -1;
        }
    }
}

// QGroupBox measures its title and border, filling a style option (walks up
// to the window and to the root), each time a layout asks for its minimum
// size; in a deep nesting of groups every layout pass asks every box. The
// measure is kept while the title, the font, the style and the flatness
// stay; the layout's part is asked each time (the layout caches it).
QSize WGroupBox::minimumSizeHint() const
{
    if (isCheckable())
        return QGroupBox::minimumSizeHint();
    Look const now = look();
    if (!m_titleHint.isValid() || !(m_hintLook == now)) {
        QStyleOptionGroupBox option;
        initStyleOption(&option);
        QFontMetrics const metrics = fontMetrics();
        QSize const text(metrics.horizontalAdvance(now.title) + metrics.horizontalAdvance(QLatin1Char(' ')),
                         metrics.height());
        m_titleHint = style()->sizeFromContents(QStyle::CT_GroupBox, &option, text, this);
        m_hintLook = now;
    }
    return m_titleHint.expandedTo(QWidget::minimumSizeHint());
}

// The shift of an untitled box is half a line of its font, also of a font
// that arrives after the box was made (its group joins a styled parent).
void WGroupBox::changeEvent(QEvent* event)
{
    bool const remeasure = event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange;
    // QGroupBox measures its contents margins again on each font or style
    // change, filling a style option; a change that leaves the look as it
    // was measured (a group's font set to the one it inherits) has nothing
    // to measure.
    if (remeasure && m_marginsLook == look()) {
        QWidget::changeEvent(event);
    } else {
        QGroupBox::changeEvent(event);
        if (remeasure)
            m_marginsLook = look();
    }
    if (event->type() != QEvent::FontChange || m_titleShift == -1)
        return;
    int const height = fontMetrics().height();
    int const shift = height / 2;
    int const remainder = height % 2;
    shiftTop(parentWidget() ? parentWidget()->layout() : nullptr, shift - m_titleShift);
    shiftTop(layout(), shift + remainder - m_titleShift - m_titleShiftRemainder);
    m_titleShift = shift;
    m_titleShiftRemainder = remainder;
}

QString WGroupBox::paletteForegroundColor() const
{
    return palette().color(foregroundRole()).name();
}

QString WGroupBox::paletteBackgroundColor() const
{
    return palette().color(backgroundRole()).name();
}

// QGroupBox fills a style option, walking up to the window several times, for
// every event it gets, though only shortcuts, hovering and keys use it: in a
// deep nesting of groups each event would cost as much as the depth.
bool WGroupBox::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Shortcut:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return QGroupBox::event(event);
    default:
        return QWidget::event(event);
    }
}

void WGroupBox::paintEvent(QPaintEvent*)
{
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    if (m_titleColor.isValid())
        option.textColor = m_titleColor;
    QPainter painter(this);
    if (m_borderMode == NoBorder) {
        QRect const titleRect = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
        if ((option.subControls & QStyle::SC_GroupBoxLabel) && !option.text.isEmpty()) {
            if (option.textColor.isValid())
                painter.setPen(option.textColor);
            int alignment = int(option.textAlignment) | Qt::AlignHCenter | Qt::TextShowMnemonic;
            if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this))
                alignment |= Qt::TextHideMnemonic;
            style()->drawItemText(&painter, titleRect, alignment, option.palette, option.state & QStyle::State_Enabled,
                                  option.text, option.textColor.isValid() ? QPalette::NoRole : QPalette::WindowText);
            if (option.state & QStyle::State_HasFocus) {
                QStyleOptionFocusRect focus;
                focus.QStyleOption::operator=(option);
                focus.rect = titleRect;
                style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
            }
        }
    } else {
        style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, this);
    }
    m_drawnTitleColor = option.textColor;
}

WGroupFrame::WGroupFrame(QWidget* parent, QString const& name, QString const& spacingStyle)
    : WGrid(parent, name, name + QStringLiteral("_WGrid"))
    , m_groupBox(new WGroupBox(this, name + QStringLiteral("_GroupBox"), spacingStyle))
{
    m_layout.addWidget(m_groupBox, 1, 1);
}

void WGroupFrame::lift(QWidget* parent, QWidget* hostGrid, WGroupFrame* hostFrame)
{
    setParent(parent);
    m_hostGrid = hostGrid;
    m_hostFrame = hostFrame;
    if (hostFrame) {
        hostFrame->m_liftedFrames.removeAll(QPointer<WGroupFrame>());
        hostFrame->m_liftedFrames.append(this);
    }
    if (hostGrid) {
        hostGrid->installEventFilter(this);
        m_ownPalette = palette();
        followHostPalette();
    }
}

void WGroupFrame::setColors(QColor const& foreground, QColor const& background)
{
    // A lifted frame's palette has every role set: the group's own roles
    // start from what the group set before.
    QPalette start = m_hostGrid ? m_ownPalette : palette();
    Utilities::setWidgetForeAndBack(this, foreground, background, QPalette::All, &start);
}

void WGroupFrame::followHostPalette()
{
    if (!m_hostGrid)
        return;
    QPalette inherited = m_ownPalette.resolve(m_hostGrid->palette());
    inherited.resolve((1u << QPalette::NColorRoles) - 1);
    m_followedPalette = inherited;
    QScopedValueRollback<bool> const following(m_followingHost, true);
    setPalette(inherited);
}

bool WGroupFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_hostGrid && event->type() == QEvent::PaletteChange)
        followHostPalette();
    return WGrid::eventFilter(watched, event);
}

void WGroupFrame::setVisible(bool visible)
{
    m_shownAsked = visible;
    applyVisibility();
}

void WGroupFrame::applyVisibility()
{
    m_shown = m_shownAsked && (!m_hostFrame || m_hostFrame->m_shown);
    bool const changed = m_shown == isHidden();
    WGrid::setVisible(m_shown);
    if (changed)
        invalidateHostLayout();
    for (QPointer<WGroupFrame> const& lifted : qAsConst(m_liftedFrames)) {
        if (lifted)
            lifted->applyVisibility();
    }
}

bool WGroupFrame::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest)
        invalidateHostLayout();
    // A palette set from outside (the group's colours, a reset) names the
    // frame's own roles; a new background or foreground role sends the
    // event too and leaves the palette as it was.
    if (event->type() == QEvent::PaletteChange && m_hostGrid && !m_followingHost) {
        QPalette const now = palette();
        if (now.resolve() != m_followedPalette.resolve() || !(now == m_followedPalette))
            m_ownPalette = now;
        followHostPalette();
    }
    return WGrid::event(event);
}

// A child shown, hidden or measured anew invalidates its parent's layout;
// the host's is the one that places a lifted frame.
void WGroupFrame::invalidateHostLayout()
{
    if (m_hostGrid && m_hostGrid->layout())
        m_hostGrid->layout()->invalidate();
}

#include "moc_wgroupbox.cpp"
