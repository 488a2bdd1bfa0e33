/*
 * Scopes form a stack linked through m_outer; deleteOutside walks it from the innermost, detaching
 * fields inside the widget, and each detached field is deleted when its scope ends.
 */
#include "view/widget/dragscope.h"

namespace {

// The scope of the handler running now; the handlers of one thread nest.
DragScope* g_innermost = nullptr;

} // namespace

DragScope::DragScope(QWidget* source)
    : m_source(source)
    , m_outer(g_innermost)
{
    g_innermost = this;
}

DragScope::~DragScope()
{
    g_innermost = m_outer;
    if (m_left && m_source)
        m_source->deleteLater();
}

void DragScope::deleteOutside(QWidget* widget)
{
    if (!widget)
        return;
    for (DragScope* scope = g_innermost; scope; scope = scope->m_outer) {
        QWidget* const source = scope->m_source.data();
        if (!source || (source != widget && !widget->isAncestorOf(source)))
            continue;
        source->hide();
        source->setParent(nullptr);
        scope->m_left = true;
        // The widget is itself the detached field, so its scope deletes it, not this call.
        if (source == widget)
            return;
    }
    delete widget;
}
