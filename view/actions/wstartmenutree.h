#ifndef ZEL_WSTARTMENUTREE_H
#define ZEL_WSTARTMENUTREE_H

#include "view/tree/node.h"

#include <QSize>
#include <QTreeWidget>

class View;

// The tree of the start menu's "tree" form (in a dock of a window) and
// "poptree" form (in the start menu's pop-up window). It holds the StartMenu
// node, which fills it, reacts to its signals and filters its keys. In a
// dock it keeps its preferred size until it was shown once; the user may
// then make it smaller.
class WStartMenuTree : public QTreeWidget {
    Q_OBJECT
public:
    WStartMenuTree(QWidget* parent, QString const& objectName, QSize const& size, QSize const& minimumSize,
                   Shared<Node> const& startMenu, View* view);
    ~WStartMenuTree() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    // A disabled group cannot be opened.
    void on_itemExpanded(QTreeWidgetItem* item);

private:
    QSize m_size;
    QSize m_minimumSize;
    Shared<Node> m_startMenu;
    View* m_view;
    int m_showTimer = 0;
};

#endif
