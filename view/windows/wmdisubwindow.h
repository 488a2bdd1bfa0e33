#ifndef ZEL_WMDISUBWINDOW_H
#define ZEL_WMDISUBWINDOW_H

#include "view/tree/shared.h"

#include <QMdiSubWindow>

class Node;
class QAction;
class WMainWindow;
class WWorkspace;

// The frame of a child program's window in the container's MDI area. It
// never closes by itself (the runtime decides), has a "&HardCopy" entry in
// its system menu, hands Ctrl+W to the program's keys first, and gives the
// keyboard focus to the node the runtime designated instead of letting Qt
// activate sub-windows as the focus moves.
class WMdiSubWindow : public QMdiSubWindow {
    Q_OBJECT
public:
    WMdiSubWindow(Shared<Node> const& node, QWidget* parent, Qt::WindowFlags flags);
    ~WMdiSubWindow() override;

    static WMdiSubWindow* createMdiSubWindow(Shared<Node> const& node, WMainWindow* widget, WWorkspace* area,
                                             QString const& name, Qt::WindowFlags flags, bool maximized,
                                             bool minimized);
    // The last of the sub-window's own actions with the shortcut Ctrl+W.
    QAction* findCloseAction() const;
    // True when it placed the focus.
    bool focusCurrentNode();
    Shared<Node> const& getNode() const { return m_node; }

public slots:
    bool on_HardCopyTriggered(bool checked);
    void on_CTRL_W_Triggered();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Shared<Node> m_node;
    bool m_inFocusIn = false;
};

#endif
