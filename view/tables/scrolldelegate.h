#ifndef ZEL_SCROLLDELEGATE_H
#define ZEL_SCROLLDELEGATE_H

#include "view/tree/node.h"

class TablePrivate;

// The scroll-bar side of the paging protocol for the nodes that page rows
// with the runtime besides the Table: a screen array (Matrix) and the
// ScrollArea of a screen record. A scroll position becomes an "offset"
// request (unforced); while the runtime has not answered, only the latest
// position is kept, and once it answered the view goes to the answered
// offset and then on to that latest position, which is asked for once.
// With a view strategy (a screen array shown as a table) the view's row
// window moves too. Owned by its node; GUI thread only.
class ScrollDelegate {
public:
    explicit ScrollDelegate(Shared<Node> const& node, TablePrivate* strategy = nullptr);

    // A new scroll position: clamped to [0, "size" - "pageSize"] (0 when
    // the page holds every row), the edited value sent first, then the
    // offset.
    void scrollChanged(int value);
    // Puts the view to the node's "offset", then to `target` unless it is
    // -1. Moving a scroll bar asks for nothing: the node's "offset" stays
    // the runtime's.
    void scrollViewToOffset(int target);
    // After each batch of the runtime: with `force` or a request pending,
    // the view follows the answer (and the latest position is asked for).
    void checkScrollChangedAfterUpdate(bool force);

    bool isRequestPending() const { return m_requestPending; }

private:
    Shared<Node> m_node;
    TablePrivate* m_strategy;
    bool m_requestPending = false;
    int m_lastScrollRequest = -1;
};

#endif
