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

// A field's menu as a fake host builds it: "Copy Field" alone.
inline QMenu* fieldMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->addAction(QStringLiteral("Copy Field"));
    return menu;
}

// Which menu a right click showed: "field" (fieldMenu's), "edit" (a line
// edit's standard menu), empty for none; anything else as its texts.
inline QString menuKind(QStringList const& shown)
{
    QString const texts = shown.join(QLatin1Char('|'));
    if (shown == QStringList{QStringLiteral("Copy Field")})
        return QStringLiteral("field");
    if (texts.contains(QStringLiteral("Select All")))
        return QStringLiteral("edit");
    return texts;
}

#endif
