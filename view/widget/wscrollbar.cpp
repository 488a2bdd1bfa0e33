#include "view/widget/wscrollbar.h"

WScrollBar::WScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

void WScrollBar::sliderChange(SliderChange change)
{
    if (m_restoring || testAttribute(Qt::WA_Disabled))
        return;
    QScrollBar::sliderChange(change);
    if (change == SliderRangeChange) {
        if (m_changeAllowed) {
            m_minimum = minimum();
            m_maximum = maximum();
        } else {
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
}

#include "moc_wscrollbar.cpp"
