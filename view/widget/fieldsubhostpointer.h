#ifndef ZEL_FIELDSUBHOSTPOINTER_H
#define ZEL_FIELDSUBHOSTPOINTER_H

#include "view/widget/fieldhost.h"

// A widget's link to a second interface of its adapter beside FieldHost
// (ImageHost, WebContainerHost), null once the adapter is gone.
template <class Host>
class FieldSubHostPointer {
public:
    explicit FieldSubHostPointer(Host* host = nullptr) : m_host(host), m_guard(host ? host->fieldHost() : nullptr) {}
    Host* get() const { return m_guard ? m_host : nullptr; }
    Host* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    // The FieldHost side, null once the adapter is gone.
    FieldHost* field() const { return m_guard.get(); }

private:
    Host* m_host;
    FieldHostPointer m_guard;
};

#endif
