#ifndef ZEL_TESTS_CHOICEHOST_H
#define ZEL_TESTS_CHOICEHOST_H

#include "view/widget/fieldhost.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

// A field adapter for the check box and radio group widgets: answers what
// the test sets and records what the widgets ask for.
class ChoiceHost : public QObject, public FieldHost {
public:
    QObject* hostObject() override { return this; }
    QString picture() const override { return {}; }
    QString shift() const override { return {}; }
    bool autoNext() const override { return false; }
    QString sizePolicy() const override { return policy; }
    QString dialogType() const override { return QStringLiteral("Input"); }
    bool isConstruct() const override { return false; }
    bool isCurrentField() const override { return current; }
    bool isActive() const override { return true; }
    bool isInTableView() const override { return inTable; }
    int textLength(QString const& text) const override { return text.size(); }
    int pixelWidth() const override { return 100; }
    int pixelHeight() const override { return 20; }
    int frameWidth() const override { return 0; }
    void valueChanged() override {}
    void doOnChange() override {}
    void askForValueValidation(bool) override {}
    void checkSendFocusRequest(int) override {}
    bool offerKey(QKeyEvent*) override { return false; }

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
    // The line edit's and the combo box's questions, which choices never ask.
    bool isInsertMode() const override { return true; }
    bool isInNormalWindow() const override { return false; }
    bool isFormField() const override { return true; }
    bool holdsViewFocus() const override { return current; }
    bool isFieldAlive() const override { return true; }
    QString styleAttribute(QString const&) const override { return QString(); }
    int startSessionTimer(QObject*, int, char const*, int) override { return 0; }
    void killSessionTimer(int& id, char const*, int) override { id = 0; }
    void registerQAWidget(QWidget*) override {}
    bool hasNullItem() const override { return false; }
    bool nullItemAtTop() const override { return false; }
    QString nullItemText() const override { return QString(); }
    void preparePopup() override {}

    QString policy = QStringLiteral("initial");
    bool current = true;
    bool inTable = false;
    bool replaying = false;
    QStringList menuEntries{QStringLiteral("Copy Field")};
    std::function<void(QMenu*)> onMenu;

    QStringList delayedOn;
    QStringList menusFor;
    QList<QPointer<QMenu>> tableMenus;
    QList<QWidget*> fixes;
};

#endif
