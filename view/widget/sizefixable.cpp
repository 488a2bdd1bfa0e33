/*
 * Takes a dying widget off its registry's list and tells which widgets are measured by geometry.
 */
#include "view/widget/sizefixable.h"

#include <QWidget>

SizeFixable::~SizeFixable()
{
    // Otherwise the registry could keep a pointer to a destroyed object.
    if (m_registry)
        m_registry->unscheduleWidget(this);
}

bool SizeFixable::isMeasuredSize() const
{
    return m_widget && (m_widget->inherits("WPushButton") || m_widget->inherits("WImageScrollView"));
}
