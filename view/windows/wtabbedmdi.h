#ifndef ZEL_WTABBEDMDI_H
#define ZEL_WTABBEDMDI_H

#include "view/tree/shared.h"
#include "view/widget/wtabwidget.h"
#include "view/windows/windowmenu.h"

#include <QList>
#include <QToolButton>

class Node;
class NUserInterface;
class View;

// A close button on one tab: usable only while the pointer is over it, and
// never on a page that may not be closed.
class WCloseTabButton : public QToolButton {
    Q_OBJECT
public:
    WCloseTabButton(QWidget* parent, bool closable);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_closable;
};

// The tab area of a tabbed container: each page shows a window of the
// container or of a child program, or a traditional child's screen. The
// close method decides where close buttons sit (none, the corner, every tab,
// both); a close click asks the page's runtime, and the page goes only when
// the runtime removes its window.
class WTabbedMdi : public WTabWidget, public WindowMenuContainer {
    Q_OBJECT
public:
    enum TabCloseMethod { CloseNone = 0, CloseCorner = 1, ClosePage = 2, CloseBoth = 3 };

    WTabbedMdi(View* view, QWidget* parent, QString const& name, TabCloseMethod method);
    ~WTabbedMdi() override;

    void addTabbedWindow(Shared<Node> const& window) { addTabbedNode(window); }
    void addCompatUI(Shared<Node> const& root) { addTabbedNode(root); }
    void addTabbedNode(Shared<Node> const& node);
    void removeTabbedWindow(Shared<Node> const& window) { removeTabbedNode(window); }
    void removeCompatUI(Shared<Node> const& root) { removeTabbedNode(root); }
    void removeTabbedNode(Shared<Node> const& node);
    Shared<Node> getCurrentWindow() const;
    QSize sizeHint() const override;
    void sendCloseWindow(Shared<Node> const& node);

    WMainWindow* getMainWindow() const override;
    QList<QWidget*> getWindowList() const override;
    QIcon getWindowIcon() const override;
    bool canCascade() const override { return false; }
    bool canTile() const override { return false; }
    void showWindow(QWidget* widget) override;
    void updateWindowIcon(Shared<Node> const& window, QPixmap const& pixmap) override;
    void updateWindowText(Shared<Node> const& window, QString const& text) override;

    TabCloseMethod closeMethod() const { return m_closeMethod; }
    QToolButton* closeButton() const { return m_closeButton; }
    QList<WCloseTabButton*> const& closeButtons() const { return m_closeButtons; }
    QList<Shared<Node>> const& nodes() const { return m_nodes; }

public slots:
    void tabChanged(int index);
    void closeClicked(bool checked);
    void closeTabClicked(bool checked);
    void on_PrevNext_Clicked(bool checked);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    bool perTabButtons() const { return m_closeMethod == ClosePage || m_closeMethod == CloseBoth; }
    bool cornerButton() const { return m_closeMethod == CloseCorner || m_closeMethod == CloseBoth; }
    QString label(QString const& title) const;
    void placeCloseButton(int index);
    void placeCloseButtons();
    void restartPlacementTimer();

    QToolButton* m_closeButton = nullptr;
    QList<Shared<Node>> m_nodes;
    QList<WCloseTabButton*> m_closeButtons;
    View* m_view;
    TabCloseMethod m_closeMethod;
    int m_timerId = 0;
};

#endif
