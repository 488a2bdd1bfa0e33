#ifndef ZEL_NMESSAGE_H
#define ZEL_NMESSAGE_H

#include "view/tree/schema/auilists.h"

// A message or error message of the runtime. It queues itself on its View
// when created and after every change, so that the View displays it once per
// batch of orders, and clears what it showed when it goes. Its style
// lookups use the pseudo-state message (0x200), or error (0x400) for an
// error.
class NMessage : public AuiMessage {
public:
    NMessage(View* view, Shared<Node> const& parent, int id);

    void destroy() override;
    void init() override;
    bool hasFixedFontInCompatMode() const override;
    QString getStyleProperty(SA_Name n, int* state) const override;
    void afterUpdateDone() override;

    bool isError() const;
    // The Window in which the View displayed the message; null before.
    void setDisplayTarget(Shared<Node> const& window) { m_displayTarget = window; }

private:
    Shared<Node> m_displayTarget;
};

#endif
