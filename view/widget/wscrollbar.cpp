/*
 * Filters slider changes before Qt reacts to them. A permitted range or page step is remembered,
 * and any other is overwritten with the remembered one. What remains reaches Qt's repaint only if
 * the look differs from the last full paint.
 */
#include "view/widget/wscrollbar.h"

#include <QPaintEvent>
#include <QRegion>
#include <QStyle>
#include <QStyleOptionSlider>

WScrollBar::WScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

void WScrollBar::sliderChange(SliderChange change)
{
    if (m_restoring || testAttribute(Qt::WA_Disabled))
        return;
    if (change == SliderRangeChange) {
        if (m_changeAllowed) {
            m_minimum = minimum();
            m_maximum = maximum();
        } else {
            // setRange() calls sliderChange() again, also when it has to move the value into the
            // range; the flag makes those nested calls return at once.
            m_restoring = true;
            setRange(m_minimum, m_maximum);
            m_restoring = false;
        }
    } else if (change == SliderStepsChange) {
        if (m_changeAllowed) {
            m_pageStep = pageStep();
        } else {
            m_restoring = true;
            setPageStep(m_pageStep);
            m_restoring = false;
        }
    }
    // Qt repaints the bar at every change.
    if (!m_painted || isSliderDown() || !(currentLook() == m_paintedLook))
        QScrollBar::sliderChange(change);
}

WScrollBar::Look WScrollBar::currentLook() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    Look look;
    // The handle is compared in whole pixels: with 200 pixels of travel over 1,000,000 values, a
    // step of 30 usually leaves it equal.
    look.handle = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    look.atMinimum = value() == minimum();
    look.atMaximum = value() == maximum();
    look.empty = minimum() == maximum();
    return look;
}

void WScrollBar::paintEvent(QPaintEvent* event)
{
    // Only a paint of the whole bar leaves it showing one look.
    m_painted = QRegion(rect()).subtracted(event->region()).isEmpty();
    // After a partial paint m_painted is false, so the next change repaints whatever its look.
    if (m_painted)
        m_paintedLook = currentLook();
    QScrollBar::paintEvent(event);
}

#include "moc_wscrollbar.cpp"
