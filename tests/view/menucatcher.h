#ifndef ZEL_TEST_MENUCATCHER_H
#define ZEL_TEST_MENUCATCHER_H

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWindow>

#include <functional>

// Keeps the entries of the first pop-up menu that opens, its name and the
// widget it belongs to (a table's menu is its view's, the window's own menu
// the window's), then closes it; counts the menus that open, each closed.
struct MenuCatcher {
    MenuCatcher()
    {
        QObject::connect(&closer, &QTimer::timeout, [this] {
            auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // The offscreen platform makes every window it shows the
            // active one, by an event of its own that comes after the
            // window showed; a menu closed before that event came (its
            // opening and this timer in one turn of a loaded event loop)
            // would become the active window once hidden, and the keyboard
            // would go nowhere. There a menu is closed once it is active.
            if (QGuiApplication::platformName() == QLatin1String("offscreen")
                && QGuiApplication::focusWindow() != menu->windowHandle())
                return;
            if (whileOpen) {
                // What the user does while a menu is open goes to it.
                std::function<void()> const action = whileOpen;
                whileOpen = nullptr;
                action();
            }
            if (count++ == 0) {
                for (QAction* action : menu->actions())
                    entries << action->text();
                name = menu->objectName();
                owner = menu->parentWidget();
            }
            menu->close();
        });
        closer.start(50);
    }
    QStringList entries;
    QString name;
    QPointer<QWidget> owner;
    int count = 0;
    // Run once while the first menu is open, before it closes.
    std::function<void()> whileOpen;
    QTimer closer;
};

#endif
