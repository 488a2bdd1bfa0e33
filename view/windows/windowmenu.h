#ifndef ZEL_WINDOWMENU_H
#define ZEL_WINDOWMENU_H

#include "view/tree/shared.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>

class QAction;
#include <QMenu>
class Node;
class WindowMenu;
class WMainWindow;

// What an MDI or tab area of a container offers its "&Window" menu, and the
// modal top-level windows that child programs opened in the container
// (oldest first), which the container's root raises when it is activated.
class WindowMenuContainer {
public:
    WindowMenuContainer() = default;
    virtual ~WindowMenuContainer();
    WindowMenuContainer(WindowMenuContainer const&) = delete;
    WindowMenuContainer& operator=(WindowMenuContainer const&) = delete;

    virtual WMainWindow* getMainWindow() const = 0;
    virtual QList<QWidget*> getWindowList() const = 0;
    virtual QIcon getWindowIcon() const = 0;
    virtual bool canCascade() const = 0;
    virtual bool canTile() const = 0;
    virtual void showWindow(QWidget* window) = 0;
    virtual void updateWindowIcon(Shared<Node> const& window, QPixmap const& pixmap);
    virtual void updateWindowText(Shared<Node> const& window, QString const& text);
    virtual void cascadeSubWindows() {}
    virtual void tileSubWindows() {}

    WindowMenu* windowMenu() const { return m_windowMenu; }
    // Builds the menu once; the container owns it.
    void createWindowMenu();
    QList<QWidget*>& modalWindows() { return m_modalWindows; }
    QList<QWidget*> const& modalWindows() const { return m_modalWindows; }

private:
    WindowMenu* m_windowMenu = nullptr;
    QList<QWidget*> m_modalWindows;
};

// The "&Window" menu of a container's menu bar: cascade and tile when the
// area can, then one entry per window.
class WindowMenu : public QObject {
    Q_OBJECT
public:
    explicit WindowMenu(WindowMenuContainer* container);
    ~WindowMenu() override;

    void addWindow(QWidget* window);
    void removeWindow(QWidget* window);
    void updateWindowIcon(QWidget* window, QPixmap const& pixmap);
    void updateWindowText(QWidget* window, QString const& text);
    QMenu* menu() const { return m_menu; }
    QAction* actionFor(QWidget* window) const { return m_actions.value(window); }

public slots:
    void cascadeSubWindows();
    void tileSubWindows();
    void showWindow();

private:
    WindowMenuContainer* m_container;
    QPointer<QMenu> m_menu;
    QHash<QWidget*, QAction*> m_actions;
};

#endif
