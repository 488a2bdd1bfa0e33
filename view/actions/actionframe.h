#ifndef ZEL_ACTIONFRAME_H
#define ZEL_ACTIONFRAME_H

#include "view/actions/wactionframe.h"
#include "view/tree/node.h"

#include <QDockWidget>
#include <QList>
#include <QObject>
#include <QSize>

class ActionNode;
class WMainWindow;

// The controller of one action panel of a main window: the dock, whose
// actions it shows (those of the active Dialog or ring Menu, its owner), its
// decoration from the owner's styles, the current button and when that
// button takes the keyboard focus, and the panel's context menu.
class ActionFrame : public QObject {
    Q_OBJECT
public:
    ActionFrame(View* view, WMainWindow* mainWindow, Qt::DockWidgetArea area, bool textVisible,
                Qt::Alignment buttonAlignment, QString const& spacingStyle, int buttonSize);
    ~ActionFrame() override;

    void setOwner(Shared<Node> const& owner, QString const& title);
    Shared<Node> const& getOwner() const { return m_owner; }
    void clear();

    void addAction(Shared<ActionNode> const& action);
    void removeAction(Shared<ActionNode> const& action);
    bool containsAction(Shared<ActionNode> const& action) const;

    void setFocusOnAction(Shared<ActionNode> const& action);
    void setFocusedNode(Shared<ActionNode> const& action);
    Shared<ActionNode> const& getFocusedNode() const { return m_focusedNode; }
    void refresh();
    void reSetFocus();

    void goNextAndFocus(bool focus);
    void goPreviousAndFocus(bool focus);

    int getFocusableActionCount() const { return m_widget->getFocusableActionCount(); }
    bool isTextVisible() const { return m_widget->isTextVisible(); }
    Qt::DockWidgetArea getDockWidgetArea() const;
    void setButtonSpacing(int spacing) { m_widget->setButtonSpacing(spacing); }
    void setTitle(QString const& title) { m_dock->setTitle(title); }
    WActionFrame* dock() const { return m_dock; }
    WActionFrameWidget* widget() const { return m_widget; }
    // The entries of the panel's context menu after the program's actions.
    void fillContextMenu(QMenu* menu);

    // The program's own panel position is remembered beside the user's
    // choice under prefix + "KTB_" + key: the user's choice wins only while
    // the program still defines what it defined when the choice was made.
    static void storeInitialSetting(QString const& prefix, QString const& key, QString const& value);
    static bool matchWithInitialSetting(QString const& prefix, QString const& key, QString const& value);

public slots:
    void release(NodePointer node);
    void goPrevious();
    void goNext();
    void wheelUpDown(int delta);
    void resetToDefaults();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    bool mayTakeFocus(WButton* button) const;
    // The panel's program-defined position and main window, found through
    // the panels of the UserInterface or of the owner's window.
    bool programPosition(QString& position, QMainWindow*& mainWindow) const;

    View* m_view;
    Shared<Node> m_owner;
    Shared<ActionNode> m_focusedNode;
    int m_buttonSize;
    WActionFrame* m_dock;
    WActionFrameWidget* m_widget;
    int m_restoreTimerId = 0;
    QSize m_savedMaxSize{0, 0};
};

// The dialog and ring-menu panels of one main window, as its styles and the
// user's stored positions place them; one panel when both positions name the
// same dock area.
class ActionPanels {
public:
    // `styleSource` answers the panel styles; `prefix` is the settings group
    // of the window (ends with "/").
    void create(View* view, WMainWindow* mainWindow, Node const& styleSource, QString const& prefix,
                bool forceDefaults, QString const& spacingStyle);
    // Writes the docks' current areas as the user's positions.
    void savePositions() const;
    void destroy();
    ActionFrame* dialogPanel() const { return m_dialog; }
    ActionFrame* menuPanel() const { return m_menu; }
    // The panels' docks, which a restored window layout must not move.
    QList<QDockWidget*> docks() const;

private:
    ActionFrame* m_dialog = nullptr;
    ActionFrame* m_menu = nullptr;
    QString m_prefix;
    bool m_forceDefaults = false;
};

#endif
