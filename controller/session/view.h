#ifndef ZEL_VIEW_H
#define ZEL_VIEW_H

#include "view/tree/node.h"
#include "view/tree/stylemanager.h"
#include "view/windows/showscheduler.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QMimeData>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <QString>

class ActionManager;
class AUIConnection;
class LocalActionManager;
class NActionDefaultList;
class ControllerUI;
class FWebContainer;
class PasteInTable;
class PendingInput;
class FWidget;
class ModelTreeViewer;
class QMenu;
class NDragDropInfo;
class NForm;
class NMessage;
class NToolBar;
class NodeSelection;
class NStartMenu;
class NTopMenu;
class NUserInterface;
class NWindow;
class PixMapFactory;
class StatusBar;
class TimerManager;
class QWidget;
class WidgetTreeView;

// The AUI tree of one runtime connection: the id map that holds every
// registered node, the lists the render pass works on, the interface root,
// the session's node references and its state flags. GUI thread only.
class View : public QObject {
    Q_OBJECT
public:
    // Program types set from the root's "type" attribute.
    enum ProgramType { NormalProgram = 0, ContainerProgram = 1, ChildProgram = 2,
                       OtherProgram = 3, QARemoteController = 4 };

    explicit View(AUIConnection* connection, TimerManager* timerManager = nullptr,
                  QObject* parent = nullptr);
    ~View() override;

    AUIConnection* getConnection() const { return m_connection; }
    ControllerUI* getControllerUI() const { return m_controllerUI; }
    TimerManager* getTimerManager() const { return m_timerManager; }
    StyleManager& getStyleManager() { return m_styleManager; }
    StyleManager const& getStyleManager() const { return m_styleManager; }
    // The registry of the session's actions and action views.
    ActionManager* getActionManager() const { return m_actionManager; }

    // ---- Id map ------------------------------------------------------------
    // The node registered under the id; null when none.
    Shared<Node> getNode(int id) const { return m_idMap.value(id); }
    // The same without taking a reference, for lookups made per model index.
    Node* findNode(int id) const
    {
        auto const found = m_idMap.constFind(id);
        return found == m_idMap.cend() ? nullptr : found->node();
    }
    bool containsNode(int id) const { return m_idMap.contains(id); }
    int nodeCount() const { return m_idMap.size(); }
    // Registers the node under its id, replacing (and releasing) an older
    // node registered under the same id.
    void registerNode(Node* node);
    // Removes the entry under the node's id while it is still this node: an
    // id taken over by a newer node stays with the newer node.
    void unregisterNode(Node* node);

    // ---- Render and stretch lists --------------------------------------------
    // Queues a new top node of an "an" command for the next render pass.
    void addNodeToRender(Shared<Node> const& node);
    QList<Shared<Node>> const& getRenderList() const { return m_renderList; }
    // Puts the node at the front of the stretch list unless it is there.
    void addNodeToBeStretched(Shared<Node> const& node);

    // Applies the queued stretches, then shows and finishes every node
    // updated by one order (one entry per "un").
    void afterUpdateDone(QList<Shared<Node>> const& updatedNodes);

    // Called for every node that leaves the tree.
    void unrefNode(Shared<Node> const& node);

    // ---- Interface root and session references --------------------------------
    Shared<NUserInterface> const& getMainNode() const { return m_mainNode; }
    void setMainNode(Shared<NUserInterface> const& root);
    int getProgramType() const { return m_programType; }
    Shared<Node> const& getFunctionCallNode() const { return m_functionCallNode; }
    void setFunctionCallNode(Shared<Node> const& node) { m_functionCallNode = node; }
    Shared<Node> const& getDragNode() const { return m_dragNode; }
    // The node a drag started from; another node taking its place ends the
    // first one's drag with "dragFinished".
    void setDragNode(Shared<Node> const& node);
    Shared<Node> const& getDropRequestNode() const { return m_dropRequestNode; }
    void setDropRequestNode(Shared<Node> const& node) { m_dropRequestNode = node; }
    // The record of what the person did while the runtime had still to
    // answer: focus requests, presses to replay, menus to open.
    PendingInput& pendingInput() const { return *m_pendingInput; }
    Shared<Node> const& getCurrentNode() const { return m_currentNode; }
    void setCurrentNode(Shared<Node> const& node) { m_currentNode = node; }

    // ---- Dialogs and drag and drop ----------------------------------------------
    // The runtime's answer of the drag-and-drop exchange under way, which the
    // item views read; null when none.
    Shared<NDragDropInfo> const& getDragDropInfo() const { return m_dragDropInfo; }
    void setDragDropInfo(Shared<NDragDropInfo> const& info) { m_dragDropInfo = info; }
    // The data of a picture drag under way (an Image field's), null once
    // the drag dropped it.
    QMimeData* getPictureDragData() const { return m_pictureDragData; }
    void setPictureDragData(QMimeData* data) { m_pictureDragData = data; }

    // ---- Runtime version and QA --------------------------------------------
    QString const& getVMVersionStr() const { return m_vmVersionStr; }
    double getVMVersion() const { return m_vmVersion; }
    // Keeps the text and its first two dot-separated parts as a number.
    void setVMVersion(QString const& version);

    // ---- State flags ---------------------------------------------------------
    bool isErroneous() const { return m_erroneous; }
    void setErroneous() { m_erroneous = true; }
    // Marked so, or without interface root, or the root is being torn down.
    bool isBeingDeleted() const;
    void setBeingDeleted() { m_beingDeleted = true; }
    bool isUpdating() const { return m_updating; }
    void setUpdating(bool on) { m_updating = on; }
    bool isFocusSet() const { return m_focusSet; }
    void setFocusSet(bool on) { m_focusSet = on; }
    bool isShowFocusAfterUpdate() const { return m_showFocusAfterUpdate; }
    void setShowFocusAfterUpdate(bool on) { m_showFocusAfterUpdate = on; }

    // The View is ending its program (shutdown, end of the root).
    bool isClosing() const { return m_closing; }
    void setClosing(bool on) { m_closing = on; }

    // ---- Windows, messages and showing -------------------------------------------
    ShowScheduler& getShowScheduler() { return m_showScheduler; }
    // The selection of the debugging and form-editing tools, made on
    // first demand.
    NodeSelection* getNodeSelection();
    // The session's current window; null when none or being destroyed.
    Shared<NWindow> getCurrentWindowNode() const;
    // The widget that is to hold the keyboard focus for the current node
    // (else the root): the widget's focus proxy when it has one; null once
    // the program's parent went.
    QWidget* getFocusWidget() const;
    // The menu choice performed last, until the end of the next render pass
    // or until it leaves the tree: a pop-up dismissed meanwhile is not
    // "closed".
    Shared<Node> const& getLastPerformedMenuAction() const { return m_lastPerformedMenuAction; }
    void setLastPerformedMenuAction(Shared<Node> const& choice) { m_lastPerformedMenuAction = choice; }
    // Whether the window of the node is shown, so that the QA automation may
    // act on it.
    bool isToplevelReadyForQA(Shared<Node> const& node) const;

    // ---- Folders --------------------------------------------------------------
    // The runtime's focus moves to the node: the page that holds it and each
    // page around that one switch to the page (setFocus, nothing sent),
    // and are brought to the front (forceShow).
    void checkFolder(Shared<Node> const& node, bool setFocus, bool forceShow);

    // The current window's status bar; null without one.
    StatusBar* getStatusBar() const;
    // Message nodes wait here, plain messages and errors apart, until the
    // render pass displays them (updateMessage); each stands at most once.
    void prepareUpdateMessage(Shared<NMessage> const& message);
    void removeMessage(Shared<NMessage> const& message);
    void updateMessage();
    // The comment of the current field, in the current window's status bar.
    void displayComment(Shared<Node> const& node, QString const& text);
    // Overwrite mode enables the status bar's "OVR"; the current node learns
    // the mode.
    void setInsertMode(bool insert);
    bool isInsertMode() const { return m_insertMode; }
    QList<Shared<NMessage>> const& getMessageQueue() const { return m_messageQueue; }
    QList<Shared<NMessage>> const& getErrorQueue() const { return m_errorQueue; }

    // ---- Forms and grids: geometry and the visible current field ------------
    // A form whose "visibleId" arrived scrolls that field into view once,
    // after the render pass.
    void addFormForCheckVisibleId(Shared<NForm> const& form);
    void removeFormForCheckVisibleId(Shared<NForm> const& form);
    void checkVisibleId();
    // Every window whose layout lost a widget lets its current form lay its
    // scroll view out again.
    void checkUpdateWindowGeometries();
    // Each window's form sets its default push button again.
    void updateDefaultButtons();

    // Set while the QA automation runs; raiseError reaches it only then.
    bool isQAActive() const { return m_qaActive; }
    void setQAActive(bool on) { m_qaActive = on; }
    // A QA error that ends the View's QA input was raised in this View:
    // the event player takes no further events of it. Never cleared.
    bool isQAErrorRaised() const { return m_qaErrorRaised; }
    void setQAErrorRaised() { m_qaErrorRaised = true; }
    // Under QA, a session through an application server may take its web
    // components from the client's own folder instead of the server's.
    void setIgnoreBIQComponentUrl(bool on) { m_ignoreBIQComponentUrl = on; }
    // Where the session's web components live, ending with "/": the one the
    // application server announced, else the client's own folder.
    QString getWebComponentPath() const;
    // What a QA error does to the View's QA input: most end it; a token
    // that found no keyboard focus fails alone, and the events after it
    // play.
    enum class QAErrorEffect { EndsInput, FailsOneEvent };
    // Reaches the QA object of the remote-control program when there is
    // one, else this View's.
    void raiseError(QString const& text, QAErrorEffect effect = QAErrorEffect::EndsInput);

    // ---- Remote control of the QA automation ---------------------------------------
    // The View of the remote-control program (ms_NotifyQATask); forgets a
    // process id that names no View any more.
    static View* getQARemoteControllerView();
    // The process ids of all Views, in the map's order.
    static void getProcIdList(QStringList& list);
    // The connection handed on a batch: the remote-control program hears
    // of it.
    void handleSentCommand2VM(QString const& command, int number);
    // After an update: once idle, tells the remote-control program that
    // this program waits for the user.
    void checkNotifyQA();

    // Destroys the whole tree (the interface root and any other top node).
    void destroyTree();

    // ---- Application name and settings key --------------------------------------
    // The root's "name" when received, else its "text"; without a root the
    // name last set.
    QString getApplicationName() const;
    void setApplicationName(QString const& name) { m_applicationName = name; }
    // "Application/<name>/", the name as one escaped key element.
    QString getApplicationSettingsKey() const;

    // ---- MDI: a container's child programs ------------------------------------
    QList<View*> const& getMDIChildren() const { return m_mdiChildren; }
    void addMDIChild(View* child) { m_mdiChildren.append(child); }
    // Takes the child out; the container then takes the focus back unless it
    // is closing or its root is missing or going.
    void removeMDIChild(View* child);
    // For a child program: the View of its container; null otherwise.
    View* getMDIContainer() const;
    // The container of this child went: its root goes too.
    void notifyParentDeleted();
    bool isParentDeleted() const { return m_parentDeleted; }
    void cleanUp() { destroyTree(); }

    // ---- Session: render passes, widgets, process id, end ---------------------
    // After every applied message: creates the widgets of new nodes, takes the
    // current node from the root's "focus", then shows what was rendered.
    // Does nothing without a live interface root or once the runtime removed
    // node 0.
    void updateGraphicalView();
    // The first pass creates widgets and applies stretches, the second shows
    // the rendered nodes and empties the render list.
    void renderNodes(bool showPass);
    // Set when the runtime removed node 0: nothing is sent afterwards.
    bool isApplicationEnded() const { return m_applicationEnded; }
    void setApplicationEnded();
    // Ends the View once: viewDeleted while everything is alive, then the
    // tree goes. The owner deletes the View afterwards.
    void end();
    bool isEnded() const { return m_ended; }

    // Widget-to-node map; an entry leaves with its widget.
    void addQWidget(QWidget* widget, Shared<Node> const& node);
    void addQWidgets(Shared<Node> const& node);
    void removeQWidget(QObject* widget);
    int getIdByQWidget(QWidget const* widget) const;
    // The View whose map holds the widget or one of its ancestors, or that
    // adopted the window it lies in.
    static View* getViewFromQWidget(QWidget* widget);
    // A window the program opens with no parent of its own (a front call's
    // dialog while none of its windows shows) is the program's all the same:
    // its keys and the record's replay treat it as one of the View's.
    void adoptWindow(QWidget* window);
    // The View of the active top-level window; null when none.
    static View* getActiveView();

    // The debug inspectors: the AUI tree viewer on a node id, the widget
    // tree on a widget. Debug mode only. The viewer is modal over a node in
    // a dialog window, kept and reused, and goes with the interface root.
    void showModelTreeView(int id);
    ModelTreeViewer* getModelTreeViewer() const { return m_modelTreeViewer; }
    // The widget inspector is modal over a dialog of the program, so that it
    // can be used there; an inspector of the other modality is replaced.
    void showWidgetTreeView(QWidget* widget);
    // The View's widget inspector; null until one was shown.
    WidgetTreeView* getWidgetTreeView() const { return m_widgetTreeView; }
    // The process id of the remote-control program of the QA automation
    // (null when none); its windows are neither raised nor activated.
    static QString ms_NotifyQATask;
    // Process id of the program; registers the View in ms_ViewsProcId.
    QString const& getProcId() const { return m_procId; }
    void setProcId(QString const& procId);
    static QMap<QString, View*> ms_ViewsProcId;

    // ---- Fields: presses, focus requests and context menus --------------------
    // The widget of the field that last took the runtime's focus: windows
    // and pop-up menus placed at "field" open at it. Null once it is gone
    // or hidden.
    QWidget* getPreviousField() const;
    // The paste of a clipboard text into a table, played cell by cell: made
    // on first use; `pasteInTable` is null until then.
    PasteInTable* getPasteInTable();
    PasteInTable* pasteInTable() const { return m_pasteInTable.get(); }
    void storePreviousField(QWidget* widget) { m_previousField = widget; }
    // Set while a menu that waited for the runtime's answer opens.
    bool isReplayingContextMenu() const { return m_replayingContextMenu; }
    // The field's menu "default_contextmenu", parented to the widget and
    // deleted once hidden: the View's actions and, for a field, "Copy Field"
    // (disabled for a password field). Null without a parent widget.
    QMenu* createContextMenu(FWidget const* field, QWidget* parent) const;

    // Queues "cursor" and, but in 1.30 mode, "cursor2" (cursor2 -1: cursor).
    void sendCursor(Shared<Node> const& node, int cursor, int cursor2, bool force);
    // The image name without a leading "file:".
    static QString normalizeImageName(QString const& name);

    // ---- Web components ----------------------------------------------------------
    // The adapters whose properties or value go to their page at the end of
    // the render cycle, in the order queued.
    void addWebComponentToUpdate(FWebContainer* container) { m_webComponentsToUpdate.append(container); }
    void removeWebComponentToUpdate(FWebContainer* container) { m_webComponentsToUpdate.removeAll(container); }

    // ---- Pictures --------------------------------------------------------------
    // Asks the image service for a picture of the node: name, use the caches,
    // show a placeholder meanwhile, as the node's background. The picture
    // arrives afterwards through the node's picture handlers.
    void getPixmap(Shared<Node> const& node, QString const& name, bool cache, bool placeholder, bool background);
    PixMapFactory* getPixMapFactory() const { return m_pixMapFactory; }

    // ---- Local actions and action defaults ----------------------------------------
    LocalActionManager* getLocalActionManager() const { return m_localActionManager; }
    // The program-wide ActionDefault list; null when none.
    Shared<NActionDefaultList> const& getActionDefaultList() const { return m_actionDefaultList; }
    void setActionDefaultList(Shared<NActionDefaultList> const& list) { m_actionDefaultList = list; }
    // The ActionDefault of the name: the form's list first, the program's
    // second; null when neither has one.
    Shared<Node> getActionDefault(QString const& name, Shared<NForm> const& form) const;
    // Whether the clipboard holds text, as of its last change.
    bool hasClipboardText() const { return m_clipboardHasText; }
    // The clipboard changed: the paste actions follow its text state.
    void clipboardDataChanged();
    // ---- Action panels and tool bars ---------------------------------------------
    // At the end of a render pass the current window's panels give the
    // keyboard focus to their current button when an action has it.
    void refreshActionPanels();
    // Global tool bars (under the UserInterface) are shown by every owner (a
    // Window, or the UserInterface of a container or traditional program)
    // whose widgets exist; a form's tool bar only by its window.
    void addToolBar(Shared<NToolBar> const& toolBar);
    void removeToolBar(Shared<NToolBar> const& toolBar);
    // Registers the owner and builds the global tool bars in it; answers
    // how many there are.
    int createToolBars(Shared<Node> const& owner);
    void destroyToolBars(Shared<Node> const& owner);
    // A traditional program's form tool bars show only while their window
    // is the current one.
    void addCompatToolBar(Shared<NToolBar> const& toolBar);
    void removeCompatToolBar(Shared<NToolBar> const& toolBar);
    void refreshCompatToolBarVisibility();
    // Whether tool bars built from now on show their button texts.
    bool isToolBarTextShown() const { return m_toolBarTextShown; }
    void setToolBarTextShown(bool on) { m_toolBarTextShown = on; }
    // ---- Start menu and top menus (controller/session/viewmenus.cpp) -----------------------
    // The program's one start menu; null when none.
    Shared<NStartMenu> const& getStartMenu() const { return m_startMenu; }
    // A second start menu ends the program ("Invalid AUI Tree: Multiple
    // Start Menu nodes").
    void setStartMenu(Shared<NStartMenu> const& startMenu);
    // Every window drops its start-menu forms; the start menu is forgotten.
    void removeStartMenu();
    void destroyStartMenu(Shared<Node> const& window) const;
    // Waiting for the runtime's answer to what the user just chose (a start
    // menu command about to be sent): the program shows the busy cursor.
    // Cleared by the next render pass.
    bool isWaitingForKTB() const { return m_waitingForKTB; }
    void setWaitingForKTB(bool on);
    // A global TopMenu: built for every owner at the end of the update.
    void addMenu(Shared<Node> const& node);
    void createTopMenus();
    void createTopMenusForAWindow(Shared<Node> const& owner);
    void removeTopMenu(Shared<NTopMenu> const& topMenu);
    void destroyTopMenus(Shared<Node> const& owner);
    // A window (or the root of a container or traditional program) whose
    // widget was made: the render pass gives it the start menu and the
    // global top menus.
    void addNewMenuOwner(Shared<Node> const& owner);
    // A window whose form has a top menu: the render pass builds it there.
    void addFormTopMenuWindow(Shared<NWindow> const& window);
    // Builds what the last two calls and the new menus asked for.
    void createPendingMenus();

signals:
    // Emitted for every node that leaves the tree; direct connections only.
    void nodeDeleted(NodePointer node);
    // Emitted once by end(), before the tree goes.
    void viewDeleted(View const* view);
    // An inconsistency the QA automation reports as an error; `endsInput`
    // unless it fails one event alone (QAErrorEffect).
    void qaError(QString const& text, bool endsInput);
    // Emitted on the remote-control program's View: the program of that
    // process id waits for the user, or handed a batch to its connection.
    void notifyQA(QString const& procId);
    void qaLogSentCommand2VM(QString const& procId, QString const& command, int number);
    // An error message was displayed with a beep.
    void errorBeeped();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void internalUpdateMessage(Shared<NMessage> const& message);
    // The runtime answered a drag start: the real drag begins once the
    // batch is applied and the event loop is back (0 ms).
    void checkStartVMDrag();
    void deleteModelTreeViewer();
    // Whether the widget inspector must be modal to be usable on the widget.
    bool needsModalInspector(QWidget* widget) const;

    AUIConnection* m_connection;
    TimerManager* m_timerManager;
    NodeSelection* m_nodeSelection = nullptr;
    ModelTreeViewer* m_modelTreeViewer = nullptr;
    WidgetTreeView* m_widgetTreeView = nullptr;
    ControllerUI* m_controllerUI;
    PendingInput* m_pendingInput;
    ActionManager* m_actionManager;
    StyleManager m_styleManager;
    QHash<int, Shared<Node>> m_idMap;
    QList<Node*> m_topNodes; // nodes without parent, not owned
    QList<Shared<Node>> m_renderList;
    QList<Shared<Node>> m_stretchList;
    Shared<NUserInterface> m_mainNode;
    int m_programType = NormalProgram;
    Shared<Node> m_functionCallNode;
    Shared<Node> m_dragNode;
    Shared<Node> m_dropRequestNode;
    int m_dragStartTimer = 0;
    // The idle callback (negative) or the 1000 ms retry of checkNotifyQA.
    int m_notifyQATimer = 0;
    // A pass of a program in an MDI area scrolls the area to the focus once
    // the pass's layout has settled; the timer holds back no idle callback.
    int m_mdiScrollTimer = 0;
    Shared<Node> m_currentNode;
    Shared<NDragDropInfo> m_dragDropInfo;
    QPointer<QMimeData> m_pictureDragData;
    QString m_vmVersionStr;
    double m_vmVersion = -1;
    bool m_erroneous = false;
    bool m_beingDeleted = false;
    bool m_updating = false;
    bool m_focusSet = false;
    bool m_showFocusAfterUpdate = false;
    bool m_applicationEnded = false;
    bool m_ignoreBIQComponentUrl = false;
    bool m_ended = false;
    QHash<QWidget const*, int> m_widgetMap;
    QList<QPointer<QWidget>> m_adoptedWindows;
    QString m_procId;
    QList<View*> m_mdiChildren;
    QString m_applicationName;
    bool m_parentDeleted = false;
    bool m_closing = false;
    bool m_qaActive = false;
    bool m_qaErrorRaised = false;
    bool m_insertMode = true;
    QList<Shared<NMessage>> m_messageQueue;
    QList<Shared<NMessage>> m_errorQueue;
    QList<Shared<NForm>> m_formsForCheckVisibleId;
    QPointer<QWidget> m_previousField;
    std::unique_ptr<PasteInTable> m_pasteInTable;
    bool m_replayingContextMenu = false;
    PixMapFactory* m_pixMapFactory;
    QList<FWebContainer*> m_webComponentsToUpdate;
    LocalActionManager* m_localActionManager;
    Shared<NActionDefaultList> m_actionDefaultList;
    bool m_clipboardHasText = false;
    Shared<Node> m_lastPerformedMenuAction;
    QList<Shared<NToolBar>> m_globalToolBars;
    QList<Shared<NToolBar>> m_compatToolBars;
    QList<Shared<Node>> m_toolBarOwners;
    bool m_toolBarTextShown = true;
    Shared<NStartMenu> m_startMenu;
    bool m_waitingForKTB = false;
    QList<Shared<NTopMenu>> m_topMenus;
    QList<Shared<Node>> m_topMenuOwners;
    QList<Shared<Node>> m_newMenuOwners;
    QList<Shared<NWindow>> m_formTopMenuWindows;
    bool m_topMenusPending = false;
    bool m_startMenuChanged = false;
    // Last member: it kills its timers while the TimerManager still lives.
    ShowScheduler m_showScheduler;
    static QList<View*> ms_Views;
};

#endif
