#ifndef ZEL_NWINDOW_H
#define ZEL_NWINDOW_H

#include "view/tree/schema/auilayout.h"
#include "view/windows/compatnode.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QTime>

class ActionFrame;
class NMessage;
class NTopMenu;
class NWindowPrivate;
class QContextMenuEvent;
class StatusBar;
class WWorkspace;

// The node of a Window: one native window, built by the traditional
// (character-cell) or the modern strategy and shown by the View's show
// scheduler. The runtime owns the window's life: the node turns the user's
// activation and close clicks into requests to the runtime and puts back
// what the runtime did not ask for.
class NWindow : public QObject, public AuiWindow, public CompatNode {
    Q_OBJECT
public:
    enum Flag {
        MDIChild = 0x001,
        FirstShowPending = 0x002,
        SettingState = 0x004,
        Traditional = 0x008,
        ForceDefaultSettings = 0x010,
        NoBorder = 0x020,
        DialogAttached = 0x040,
        GeometryChanged = 0x080,
        StoredPositionValid = 0x100,
        SizeChanged = 0x200
    };

    NWindow(View* view, Shared<Node> const& parent, int id);
    ~NWindow() override;

    bool testFlag(Flag flag) const { return m_flags & flag; }
    void setFlag(Flag flag, bool on);
    bool isMDIChild() const { return testFlag(MDIChild); }
    NWindowPrivate* getWindowPrivate() const;

    // ---- Strategy ----------------------------------------------------------------
    void createPrivate() override;
    // Whether the traditional strategy serves a window with these traits.
    static bool choosesTraditional(bool traditionalProgram, QString const& name, bool hasForm, bool hasScreen);
    void childrenCreated() override;
    void setCurrentForm(QWidget* formWidget);
    void eventuallyAddGridSpacers(bool& spacerX, bool& spacerY) override;
    void afterChildrenCreation() override;
    void applyColor(WColor const& foreground, WColor const& background) override;
    void applyBackground(QPixmap const& pixmap, bool flag) override;
    void updateFont(QWidget* widget, int state) override;
    WBaseGrid* getGrid() const override;
    void setMessage(Shared<NMessage> const& message);
    void setError(Shared<NMessage> const& message);
    void setComment(Shared<Node> const& node, QString const& text);
    void resetCurrentWindow();

    // ---- Queries -------------------------------------------------------------------
    Shared<Node> getCurrentForm() const;
    Shared<Node> getCurrentDialog() const;
    Shared<Node> getCurrentMenu() const;
    // A Dialog or Menu is active: the window accepts input.
    bool isEnabled() const;
    int getFormCount() const;
    // A ring menu whose style names no dialog, popup or winmsg menu.
    static bool isPlainRingMenu(Shared<Node> const& menu);
    WWorkspace* getWorkspace(QWidget* widget = nullptr) const;
    // The open message box of the window, else the window widget.
    QWidget* getTopLevelWidget() const;
    // The panels of the window's dialogs and ring menus: its own, or the
    // UserInterface's when it borrows them; null when none.
    ActionFrame* getDialogActionFrame() const;
    ActionFrame* getMenuActionFrame() const;
    QString getDockAreaForToolBars() const;
    QString getActionPanelButtonSize() const;
    QString getRingMenuButtonSize() const;
    QString getActionPanelButtonSpace() const;
    QString getRingMenuButtonSpace() const;
    bool canAccessGlobalActions() const;
    QString getSpacingStyle(int* state = nullptr) const;
    QString getExplicitName() override;
    int getAUIGridWidth() const override;
    int getAUIGridHeight() const override;
    QFont getDefaultFont() const override;
    bool hasFixedFontInCompatMode() const override;
    Shared<NWindow> getParentWindowNode() const;
    // In a most-recently-current list: the window that was current before
    // `window`, never `window` itself; null when there is no other.
    static Shared<Node> previousWindowIn(QList<Shared<Node>> const& windows, Node const* window);

    StatusBar* getStatusBar() const { return m_statusBar; }
    void setStatusBar(StatusBar* statusBar) { m_statusBar = statusBar; }
    QString const& getStartMenuShortcut() const { return m_startMenuShortcut; }
    // Upper case, split at "-", sorted, each part followed by "-".
    void setStartMenuShortcut(QString const& key);
    static QString normalizeStartMenuShortcut(QString const& key);
    // The start-menu form this window's "startMenuPosition" asks for
    // ("menu", "tree"); modern windows only, not a container's own windows.
    void createStartMenu();
    void removeStartMenu();
    // A program with a start menu lets the start menu place the focus.
    void setFocus() override;
    // The top menu of a form of this window (the last one wins), built at
    // the end of the update.
    void addFormTopMenu(Shared<NTopMenu> const& topMenu);
    void createFormTopMenu();
    QPoint const& getStoredPosition() const { return m_storedPosition; }
    void setStoredPosition(QPoint const& position);
    QSize const& getStoredFormSize() const { return m_storedFormSize; }
    void setStoredFormSize(QSize const& size) { m_storedFormSize = size; }
    QTime const& getCreationTime() const { return m_creationTime; }

    // ---- Node operations -------------------------------------------------------------
    void createWidget() override;
    void updateAttribute(char const* name, QString const& value) override;
    void afterUpdateDone() override;
    // "text" when received, else "name", through the "text" road.
    void updateTitle();
    void setPixmap(QPixmap const& pixmap, QString const& name, bool background, pixmapType type) override;
    void applyLookAndFeel(int* state) override;
    void resetCurrentFocus() const;
    void prepareUpdateActivation(bool dialog);
    void loadWindowSettings();
    void setStretchable(Shared<Node> const& child, StretchPolicy x, StretchPolicy y, bool force) override;
    void setAccessibleProperties() override;
    void showWidget() override {}
    void hideWidget() override;
    void checkWidgetDestroyed(QWidget*) override {}
    void destroy() override;
    void destroyWidget() override;

    // ---- Events and placement ------------------------------------------------------------
    bool eventFilter(QObject* watched, QEvent* event) override;
    void setWindowState(Qt::WindowStates state);
    void tryTransferKeyEventsFromParentProc();
    // The position a window of the given geometry takes to stay within the
    // screens' available areas.
    static QPoint clampToScreens(QRect const& geometry, QList<QRect> const& availableAreas);
    // The "position" that centres the window, which its placement and the
    // modern strategy's choice of screen both read.
    static inline QString const CenterPosition = QStringLiteral("center");

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    bool handleActivation();
    bool handleClose(QEvent* event);
    bool handleKeyPress(QObject* watched, QEvent* event);
    bool handleContextMenu(QContextMenuEvent* event);
    // Hands the menu event to a field widget that shows its own menu; false
    // when the widget is none of those.
    bool contextMenuEvent(QContextMenuEvent* event, QWidget* widget) const;
    void handleEnter();
    void handleLeave();
    void handleWindowStateChange(QEvent* event);
    void handleFirstShow();

    StatusBar* m_statusBar = nullptr;
    QString m_startMenuShortcut;
    Shared<NTopMenu> m_formTopMenu;
    QPoint m_fieldCorner;
    quint16 m_flags = FirstShowPending;
    int m_maximizeTimerId = 0;
    QSize m_storedFormSize{0, 0};
    QTime m_creationTime;
    QPoint m_storedPosition;
};

#endif
