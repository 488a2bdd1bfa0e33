/*
 * Records the owner with Qt and, for a window already visible on the xcb platform, also writes the
 * X11 property over Qt's own connection.
 */
#include "view/windows/transientowner.h"

#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <xcb/xcb.h>

void setTransientOwner(QWindow* window, QWindow* owner)
{
    if (!window || !owner)
        return;
    window->setTransientParent(owner);
    if (!window->isVisible() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    QPlatformNativeInterface* const native = QGuiApplication::platformNativeInterface();
    auto* const connection
        = native ? static_cast<xcb_connection_t*>(native->nativeResourceForIntegration("connection")) : nullptr;
    if (!connection)
        return;
    // xcb takes the address of the property's data, so the id needs a variable.
    auto const ownerId = static_cast<xcb_window_t>(owner->winId());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()),
                        XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &ownerId);
    // xcb queues requests; without the flush the change could wait.
    xcb_flush(connection);
}
