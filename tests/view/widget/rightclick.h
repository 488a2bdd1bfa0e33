#ifndef ZEL_TESTS_RIGHTCLICK_H
#define ZEL_TESTS_RIGHTCLICK_H

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStringList>
#include <QTimer>
#include <QWidget>

// Sends a right click to the widget; returns the texts of the menu that
// opened, which is closed at once (empty when none opened).
inline QStringList rightClick(QWidget* widget, Qt::KeyboardModifiers modifiers)
{
    QStringList shown;
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                shown << action->text();
            menu->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(1, 1), widget->mapToGlobal(QPoint(1, 1)), modifiers);
    QApplication::sendEvent(widget, &event);
    QApplication::processEvents();
    return shown;
}

#endif
