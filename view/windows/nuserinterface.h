#ifndef ZEL_NUSERINTERFACE_H
#define ZEL_NUSERINTERFACE_H

#include "view/actions/actionframe.h"
#include "view/tree/schema/auiinterface.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTime>

class QContextMenuEvent;
class CompatWGrid;
class StatusBar;
class StatusLabel;
class WMainWindow;
class WTabbedMdi;
class WWorkspace;
class WindowMenuContainer;

// The interface root of a connection: decides the kind of program (MDI
// container, child shown in a container, normal, QA) and the mode (modern or
// traditional), builds the program's main window, keeps the windows in the
// order they became current and tells the monitor the program's title and
// windows. A child program borrows its container's main window and MDI area
// and never deletes them.
class NUserInterface : public QObject, public AuiUserInterface {
    Q_OBJECT
public:
    enum Flag {
        CurrentWindowChanged = 0x1,
        FocusChanged = 0x2,
        Traditional = 0x4,
        Tabbed = 0x8,
        DialogOpen = 0x10,
        ForceDefaultSettings = 0x20,
        RaisingCurrentWindow = 0x40
    };

    NUserInterface(View* view, Shared<Node> const& parent, int id);
    ~NUserInterface() override;

    // ---- Node operations -------------------------------------------------------
    void init() override;
    void createWidget() override;
    void afterChildrenCreation() override;
    void showWidget() override;
    void showNode() override;
    void updateAttribute(char const* name, QString const& value) override;
    void afterUpdateDone() override;
    QString getStyleProperty(SA_Name n, int* state) const override;
    void setFocus() override;
    void setPixmap(QPixmap const& pixmap, QString const& name, bool background, pixmapType type) override;
    void applyStyle(int* state) override;
    void applyBackground(QPixmap const& image, bool flag) override;
    void applyColor(WColor const& text, WColor const& background) override;
    void setStretchable(Shared<Node> const&, StretchPolicy, StretchPolicy, bool) override {}
    WBaseGrid* getGrid() const override;
    QString getExplicitName() override;
    void destroy() override;
    void destroyWidget() override;

    // ---- State ---------------------------------------------------------------------
    bool isTraditional() const { return m_flags & Traditional; }
    bool isTabbed() const { return m_flags & Tabbed; }
    bool testFlag(Flag flag) const { return m_flags & flag; }
    // The front-end call's file and directory dialogs hold focus requests
    // back while they are open.
    void setDialogOpen(bool open);
    void clearFocusChanged() { m_flags &= ~FocusChanged; }
    QTime const& getCreationTime() const { return m_creationTime; }
    WMainWindow* getMainWindow() const;
    WWorkspace* getWorkspace() const { return m_workspace; }
    WTabbedMdi* getTabWidget() const { return m_tabWidget; }
    // The program's status bar; a child borrows its container's.
    StatusBar* getStatusBar() const { return m_statusBar; }
    QString const& getSettingsKey() const { return m_settingsKey; }
    // The program's own action panels (an MDI container or a traditional
    // program); null when it has none.
    ActionFrame* getDialogActionFrame() const { return m_actionPanels.dialogPanel(); }
    ActionFrame* getMenuActionFrame() const { return m_actionPanels.menuPanel(); }
    void createActionFrames(WMainWindow* mainWindow);
    // The style toolBarPosition, "top" when no style defines it.
    QString getDockAreaForToolBars() const;

    // ---- Windows ------------------------------------------------------------------
    // The head of the current-window list; null when the list is empty.
    Shared<Node> getCurrentWindow() const { return m_windows.value(0); }
    QList<Shared<Node>> const& getWindows() const { return m_windows; }
    // The program's wait cursor: pushed at most once, and only its own is
    // popped (its windows call them as the mouse enters and leaves).
    void pushWaitCursor();
    void popWaitCursor();
    // A window that goes leaves the list.
    void removeWindow(Shared<Node> const& window) { m_windows.removeAll(window); }
    WindowMenuContainer* getWindowMenuContainer() const;
    void raiseCurrentWindow();
    void addTabbedWindow(Shared<Node> const& window);
    void removeTabbedWindow(Shared<Node> const& window);
    void setWindowOnTop(Shared<Node> const& window);
    // Among the root's windows, the first whose main window lies in the
    // given window's widget.
    WMainWindow* findWindowChildFor(Shared<Node> const& window) const;
    void updateWindowListForMonitor() const;
    bool checkModalWindowInContainer();
    void loadWindowSettings();
    QString getSpacingStyle() const;
    // The start-menu form of the root's own main window (container and
    // traditional programs) by its "startMenuPosition".
    void createStartMenu();
    void removeStartMenu();
    // The main window of a traditional program: the character-cell screen.
    void createCompatModeWidget();
    StatusLabel* getErrorLabel() const { return m_errorLabel; }

    // ---- Waiting program (traditional mode) ----------------------------------------
    Shared<NUserInterface> getWaitingApp() const;
    bool canMoveOverWaitingApp() const;
    void checkShowWaitingApp();
    void checkHideWaitingApp();

    // ---- Idle actions and the interrupt --------------------------------------------
    // The program's idle actions; each counts once.
    void addIdleAction(Shared<Node> const& action);
    void removeIdleAction(Shared<Node> const& action);
    // Each idle action starts counting again, or stops while the runtime
    // works.
    void restartCurrentIdleActions();
    // The interrupt can be asked for while the runtime works.
    void setEnableInterrupt(bool enable);

    // The main window's flags from the styles of "Window.main".
    Qt::WindowFlags mainWindowFlags() const;
    // Whether the program waits for its runtime (busy cursor).
    bool isBusy() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void applyCurrentWindow(QString const& value);
    void applyRuntimeStatus();
    void applyImage(QString const& value);
    void applyName(QString const& value);
    void applyContainerGeometry(WMainWindow* mainWindow);
    void saveContainerGeometry(WMainWindow* mainWindow);
    void placeCompatWindow(WMainWindow* mainWindow);
    QWidget* waitingWindow(NUserInterface const* app) const;
    bool settingsAllowed() const;
    void onMainWindowActivated();
    void showActionsMenu(WMainWindow* mainWindow, QContextMenuEvent* event);
    void killModalCheckTimer();

    View* m_containerView = nullptr;
    Shared<NUserInterface> m_containerUI;
    int m_flags = 0;
    QString m_settingsKey;
    ActionPanels m_actionPanels;
    WWorkspace* m_workspace = nullptr;
    WTabbedMdi* m_tabWidget = nullptr;
    StatusBar* m_statusBar = nullptr;
    CompatWGrid* m_compatGrid = nullptr;
    StatusLabel* m_errorLabel = nullptr;
    QList<Shared<Node>> m_windows;
    int m_modalCheckTimer = 0;
    QTime m_creationTime;
    bool m_waitCursorPushed = false;
    bool m_connectionRowAdded = false;
    QList<Shared<Node>> m_idleActions;
    Shared<Node> m_interruptAction;
};

#endif
