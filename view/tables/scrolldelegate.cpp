/*
 * Turns scroll-bar moves into "offset" requests and brings the view back to the offset the runtime
 * settled on. scrollChanged sends a request and marks it pending; checkScrollChangedAfterUpdate,
 * run after a batch, moves the view and clears the mark. A position noted while sending was
 * impossible is replayed through scrollChanged at that point.
 */
#include "view/tables/scrolldelegate.h"

#include "controller/session/auiconnection.h"
#include "controller/session/controllerui.h"
#include "controller/session/view.h"
#include "view/tables/nscrollarea.h"
#include "view/tables/tableprivate.h"

ScrollDelegate::ScrollDelegate(Shared<Node> const& node, TablePrivate* strategy)
    : m_node(node)
    , m_strategy(strategy)
{
}

void ScrollDelegate::scrollChanged(int value)
{
    View* const view = m_node ? m_node->getView() : nullptr;
    if (!view)
        return;
    // With 100 rows and a page of 10, a value of 95 becomes 90. With 5 rows the limit is -5, and
    // the outer qMax makes it 0.
    int const offset = qMax(0, qMin(value, m_node->getAUISize() - m_node->getAUIPageSize()));
    AUIConnection* const connection = view->getConnection();
    if ((!connection || !connection->canSend()) && m_requestPending)
        m_lastScrollRequest = offset;
    m_node->askForValueValidation(true);
    view->getControllerUI()->sendAttribute(m_node, NAttr::Offset, QString::number(offset), false);
    // Asking for the offset the node already has leaves no request pending, since no change is
    // expected from it.
    if (offset != m_node->getAUIOffset())
        m_requestPending = true;
}

void ScrollDelegate::scrollViewToOffset(int target)
{
    // Read before the view moves, because the moves below may overwrite the node's offset; the end
    // of the method puts this value back.
    int const offset = m_node->getAUIOffset();
    if (m_strategy) {
        m_strategy->setScrollValue(offset);
        m_strategy->scrollToVMOffset(offset);
        if (target != -1)
            m_strategy->setScrollValue(target);
    } else if (auto* const area = dynamic_cast<NScrollArea*>(m_node.node())) {
        area->setScrollValue(target == -1 ? offset : target);
    }
    // A bar moved by the program may have reported the move: the runtime's
    // offset stays what it answered.
    if (m_node->getAUIOffset() != offset)
        m_node->setAttributeIntern(NAttr::Offset, QString::number(offset));
}

void ScrollDelegate::checkScrollChangedAfterUpdate(bool force)
{
    if (!force && !m_requestPending)
        return;
    if (m_lastScrollRequest != -1) {
        // The position is copied and both fields are reset before scrollChanged runs, because that
        // call may set them again for the new request. Resetting them afterwards would lose it.
        int const last = m_lastScrollRequest;
        scrollViewToOffset(last);
        m_requestPending = false;
        m_lastScrollRequest = -1;
        scrollChanged(last);
        return;
    }
    scrollViewToOffset(-1);
    m_requestPending = false;
}
