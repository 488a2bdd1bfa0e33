#include "view/widget/sizefixable.h"

#include <QWidget>

SizeFixable::~SizeFixable()
{
    if (m_scheduler)
        m_scheduler->unscheduleWidget(this);
}

bool SizeFixable::isMeasuredSize() const
{
    return m_widget && (m_widget->inherits("WPushButton") || m_widget->inherits("WImageScrollView"));
}
