#ifndef ZEL_DRAGSCOPE_H
#define ZEL_DRAGSCOPE_H

#include <QPointer>
#include <QWidget>

// A drag of a field's text runs its own event loop inside the field's mouse
// handling (Qt's QDrag::exec), where the runtime may remove the field, its
// table or its window. Deleting the field then would pull the stack from
// under the drag. A field marks each Qt handler that may run such a drag
// with a scope; a widget deleted through deleteOutside while the scope's
// field lies in it lets that field leave it first, and the field goes once
// its handler returned.
class DragScope {
public:
    explicit DragScope(QWidget* source);
    ~DragScope();
    DragScope(DragScope const&) = delete;
    DragScope& operator=(DragScope const&) = delete;

    // Deletes the widget now, but a field in it (or the widget itself) whose
    // handler may be running a drag leaves it, hidden, and is deleted later.
    static void deleteOutside(QWidget* widget);

private:
    QPointer<QWidget> m_source;
    DragScope* m_outer;
    bool m_left = false;
};

#endif
