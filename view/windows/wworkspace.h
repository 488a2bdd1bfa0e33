#ifndef ZEL_WWORKSPACE_H
#define ZEL_WWORKSPACE_H

#include "view/tree/shared.h"
#include "view/windows/windowmenu.h"

#include <QMdiArea>
#include <QPoint>

class Node;
class QAction;
class QMdiSubWindow;
class View;

// The MDI area of a non-tabbed container: the windows of the container and
// of its child programs are its sub-windows. Ctrl+(Shift+)Tab and
// Ctrl+(Shift+)F6 switch between them once there are two; the area scrolls
// so that the focused field stays visible.
class WWorkspace : public QMdiArea, public WindowMenuContainer {
    Q_OBJECT
public:
    WWorkspace(QWidget* parent, QString const& name, View* view);

    WMainWindow* getMainWindow() const override;
    QList<QWidget*> getWindowList() const override;
    QIcon getWindowIcon() const override;
    bool canCascade() const override { return true; }
    bool canTile() const override { return true; }
    void showWindow(QWidget* window) override;
    void cascadeSubWindows() override { QMdiArea::cascadeSubWindows(); }
    void tileSubWindows() override { QMdiArea::tileSubWindows(); }

    // QMdiArea's, which places the new window at once on a shown area (else
    // when the area shows): a window wider than the area starts at its left
    // edge. It hides QMdiArea's on purpose, so that every caller that holds
    // the area as itself gets the correction.
    QMdiSubWindow* addSubWindow(QWidget* widget, Qt::WindowFlags flags = Qt::WindowFlags());
    void removeSubWindow(QWidget* subWindow);
    QMdiSubWindow* getLastVisibleSubWindow() const;
    // The scroll that brings the node's widget into view (margin 50).
    QPoint offsetForVisibility(Shared<Node> const& node) const;
    QAction* nextAction() const { return m_nextAction; }
    QAction* previousAction() const { return m_previousAction; }

public slots:
    // Scrolls the focus of the program into view: the area's own program,
    // or a child program whose windows it holds.
    void ensureVisible(View* program = nullptr);
    void subWindowActivation(QMdiSubWindow* subWindow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;
    // Sub-windows are children of the viewport.
    bool viewportEvent(QEvent* event) override;
    // Places the windows added while the area was hidden.
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void updateSwitchActions();
    void keepPlacedWindowInside(QMdiSubWindow* sub);

    View* m_view;
    QAction* m_previousAction = nullptr;
    QAction* m_nextAction = nullptr;
};

#endif
