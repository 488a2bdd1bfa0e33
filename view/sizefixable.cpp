/*
 * Takes an object off the View's show scheduler before it goes, and tells which widget classes
 * count as measured.
 */
#include "view/sizefixable.h"

#include "controller/view.h"
#include "view/showscheduler.h"

#include <QWidget>

SizeFixable::~SizeFixable()
{
    if (m_view)
        m_view->getShowScheduler().unscheduleWidget(this);
}

bool SizeFixable::isMeasuredSize() const
{
    // inherits() accepts subclasses too; without a widget the answer is false.
    return m_widget && (m_widget->inherits("WPushButton") || m_widget->inherits("WImageScrollView"));
}
