#ifndef ZEL_TESTS_CHOICEHOST_H
#define ZEL_TESTS_CHOICEHOST_H

#include "tests/view/widget/fakefieldhost.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

// A field adapter for the check box and radio group widgets: the base
// answers, with the menus and size fixes these widgets ask for recorded.
class ChoiceHost : public FakeFieldHost {
public:
    ChoiceHost() { policy = QStringLiteral("initial"); }

    // A field that is not current keeps the menu until the runtime's focus.
    bool mustInvokeContextMenuLater(QContextMenuEvent const*, QWidget const* widget) override
    {
        if (current)
            return false;
        delayedOn.append(widget->objectName());
        return true;
    }
    bool doContextMenuInTable(QContextMenuEvent const*, QMenu* menu) override
    {
        if (!inTable)
            return false;
        tableMenus.append(menu);
        return true;
    }
    QMenu* createContextMenu(QWidget* parent) override
    {
        auto* menu = new QMenu(parent);
        menu->setObjectName(parent->objectName());
        for (QString const& text : menuEntries)
            menu->addAction(text);
        menusFor.append(parent->objectName());
        if (onMenu)
            onMenu(menu);
        return menu;
    }
    void scheduleSizeFix(QWidget* widget) override { fixes.append(widget); }
    // Closes each menu built from now on once it shows, counting the shows.
    void closeMenusWhenShown(int* shown)
    {
        onMenu = [shown](QMenu* menu) {
            QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, shown] {
                ++*shown;
                QTimer::singleShot(0, menu, &QMenu::close);
            });
        };
    }
    bool isReplayingContextMenu() const override { return replaying; }

    bool replaying = false;
    QStringList menuEntries{QStringLiteral("Copy Field")};
    std::function<void(QMenu*)> onMenu;

    QStringList delayedOn;
    QStringList menusFor;
    QList<QPointer<QMenu>> tableMenus;
    QList<QWidget*> fixes;
};

#endif
