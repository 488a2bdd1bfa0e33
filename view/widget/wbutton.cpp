/*
 * Gives an action button its size and cuts its text to a given width. setButtonSize turns a
 * keyword into one of three size modes, which sizeHint reads. With a given width, a new text, a
 * new width or a resize starts a zero timer, and shortenText runs from it once control is back in
 * the event loop. m_fullText keeps the whole text while the shown one may be a cut prefix of it.
 */
#include "view/widget/wbutton.h"

#include <QFontMetrics>
#include <QStyle>
#include <QTimerEvent>

WButton::WButton(QString const& text, QWidget* parent, QString const& name, QString const& buttonSize,
                 std::unique_ptr<ButtonHost> host, Qt::Alignment alignment)
    : WPushButton(parent, name, std::move(host), true, alignment)
{
    // The text goes in before the size, so that setButtonSize finds it when it records the whole
    // text.
    setText(text);
    setButtonSize(buttonSize);
}

void WButton::setButtonSize(QString const& keyword)
{
    if (keyword.isEmpty() || keyword == QLatin1String("normal")) {
        m_sizeMode = NormalSize;
        m_width = -1;
        return;
    }
    if (keyword == QLatin1String("shrink")) {
        m_sizeMode = ShrinkSize;
        m_width = -1;
        return;
    }
    m_width = host().actionButtonSize(keyword);
    if (m_width == 0) {
        m_sizeMode = ShrinkSize;
    } else if (m_width < 0) {
        m_sizeMode = NormalSize;
    } else {
        m_sizeMode = GivenWidth;
        // text() may already be cut when another width is set, so a recorded text is kept.
        if (m_fullText.isNull())
            m_fullText = text();
        restartShortening();
    }
}

void WButton::setText(QString const& text)
{
    if (m_width > 0) {
        m_fullText = text;
        restartShortening();
    }
    WPushButton::setText(text);
}

void WButton::restartShortening()
{
    // Requests made before the timer fires collapse into one.
    if (m_shorteningTimerId)
        killTimer(m_shorteningTimerId);
    m_shorteningTimerId = startTimer(0);
}

void WButton::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_shorteningTimerId) {
        WPushButton::timerEvent(event);
        return;
    }
    killTimer(m_shorteningTimerId);
    m_shorteningTimerId = 0;
    shortenText();
}

void WButton::shortenText()
{
    // Before any geometry the width is Qt's default, not the button's.
    int const buttonWidth = testAttribute(Qt::WA_Resized) ? width() : sizeHint().width();
    int const iconWidth = icon().isNull() ? 0 : iconSize().width();
    int const available = buttonWidth - iconWidth - 2 * style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, this);
    QFontMetrics const metrics = fontMetrics();
    auto fits = [&](QString const& candidate) { return metrics.boundingRect(candidate).width() <= available; };
    QString shown = text();
    // A cut text that fits may have room to grow, so cutting starts again from the whole one. With
    // a button of 100 pixels, an icon of 16 and a margin of 6, the text gets 100 - 16 - 12 = 72.
    if (fits(shown) && !m_fullText.isNull())
        shown = m_fullText;
    while (!shown.isEmpty() && !fits(shown))
        shown.chop(1);
    // The override would record the cut text as the whole one and start the timer again, hence the
    // base method.
    WPushButton::setText(shown);
}

void WButton::setActionPanel(ButtonPanel* panel)
{
    m_panel = panel;
    // This guarded pointer tells whether the panel still lives; m_panel itself is not cleared when
    // the panel goes.
    m_panelWidget = panel ? panel->panelWidget() : nullptr;
}

bool WButton::isHiddenInPanel() const
{
    if (isHidden())
        return true;
    return m_panelWidget && m_panel && !m_panel->isButtonVisible(this);
}

void WButton::focusInEvent(QFocusEvent* event)
{
    setDefault(true);
    WPushButton::focusInEvent(event);
}

void WButton::focusOutEvent(QFocusEvent* event)
{
    setDefault(false);
    WPushButton::focusOutEvent(event);
}

void WButton::resizeEvent(QResizeEvent* event)
{
    if (m_width > 0)
        restartShortening();
    WPushButton::resizeEvent(event);
}

QSize WButton::sizeHint() const
{
    QSize base = QPushButton::sizeHint();
    if (isDefault())
        base.rheight() -= 2 * style()->pixelMetric(QStyle::PM_ButtonDefaultIndicator, nullptr, this);
    int width = base.width();
    if (m_sizeMode == GivenWidth) {
        width = m_width;
    } else if (m_sizeMode == ShrinkSize) {
        int const iconWidth = icon().isNull() ? 0 : iconSize().width();
        int const edge = marginAndFrame();
        // Three and a half edges are added: text 40, icon 16 and edge 4 give 40 + 16 + 8 + 6 = 70.
        width = int(fontMetrics().horizontalAdvance(text()) + iconWidth + 2 * edge + 1.5 * edge);
    }
    int height = qMax(commonMinimumHeight(), base.height());
    if (m_sizeMode != GivenWidth)
        return QSize(qMax(width, 50), qMax(height, 22));
    return fixedPolicyLimits(QSize(width, height));
}

#include "moc_wbutton.cpp"
