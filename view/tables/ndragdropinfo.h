#ifndef ZEL_NDRAGDROPINFO_H
#define ZEL_NDRAGDROPINFO_H

#include "view/tree/schema/auidialogs.h"

// The runtime's answer during a drag-and-drop exchange: accepted or not, the
// operation, the feedback, the data and its mime types. From its creation it
// is its View's current drag-and-drop info, which the item views read; it
// resolves the node its "dndIdRef" names at every change.
class NDragDropInfo : public AuiDragDropInfo {
public:
    NDragDropInfo(View* view, Shared<Node> const& parent, int id);
    ~NDragDropInfo() override;

    // Stops being the View's drag-and-drop info, unless a newer one took
    // its place.
    void destroy() override;
    void updateAttribute(char const* name, QString const& value) override;

    // The node "dndIdRef" names; null when no node has that id.
    Shared<Node> const& getReferencedNode() const { return m_referencedNode; }
    // The real drag this answer allowed has started; an answer starts one
    // drag at most, until the runtime updates it (it may answer the next
    // drag start with the same node).
    bool isDragStarted() const { return m_dragStarted; }
    void setDragStarted(bool on) { m_dragStarted = on; }

private:
    Shared<Node> m_referencedNode;
    bool m_dragStarted = false;
};

#endif
