#ifndef ZEL_QAEVENTPLAYER_H
#define ZEL_QAEVENTPLAYER_H

#include "controller/session/view.h"
#include "view/tree/shared.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>

// The event player's trace on the developer's console (ZEL_QADEBUG).
void qaTrace(QString const& text);

class NTable;
class QAbstractItemView;
class QAction;
class QAEventPlayer;
class QMenu;
class QMessageBox;
class QTabWidget;
class QWidget;
class TablePrivate;
class WHeaderView;
class WSplitter;

// One input a test program asked for, queued on the event player until it
// is played. `view` is cleared when that View goes away.
class QAEvent {
public:
    enum Kind {
        KeyOrMouse = 0,
        SendFolder = 1,
        PlayerVM = 2,
        ActivateContextMenuItem = 3,
        PopupGroup = 4,
        ResizeSplitter = 5,
        WidgetMethod = 6,
        DragDrop = 7,
        DragResizeColumn = 8,
        DragMoveColumn = 9,
        SelectItemViewRow = 10,
        TabWidget = 11,
        External = 12
    };

    QAEvent(int type, View* view, int delay, QString const& name = QString());
    virtual ~QAEvent();
    virtual bool isExternalEvent() const { return false; }
    virtual bool isDragAndDropEvent() const { return false; }

    int type;
    View* view;
    // The pause before the event when it starts a play or follows a
    // finished list.
    int delay;
    QString name;
    // A handler of the event runs code that may spin a nested event loop:
    // the event must not be deleted meanwhile.
    bool active = false;
};

// One token of an event list: a key, a command or a mouse group.
class QAKeyOrMouseEvent : public QAEvent {
public:
    QAKeyOrMouseEvent(View* view, int delay, QString const& name, QWidget* rootWidget, int interval);

    // Widget names are resolved below it.
    QPointer<QWidget> rootWidget;
    // The pause between the steps of the event and before the next token.
    int interval;
    // Set on the first and the last token of a list only.
    QString startInfo;
    QString stopInfo;
    // 2 while a press was posted and its release is due.
    int mouseStep = 0;
    int row = -1;
    int column = -1;
    // Runs from the first step of a wait.
    QElapsedTimer waitClock;
};

// A text handed unchanged to the runtime of its View.
class QAPlayerVMEvent : public QAEvent {
public:
    QAPlayerVMEvent(View* view, int delay, QString const& text);
};

// ---- Compound widget events ------------------------------------------------------

// Switches a folder to a page as if the user had chosen its tab.
class QASendFolderEvent : public QAEvent {
public:
    QASendFolderEvent(View* view, int delay, int folderId, QWidget* page);

    int folderId;
    QPointer<QWidget> page;
};

// Makes current the item of the open popup menu whose text holds one of
// three alternative texts; the menu may open a few ticks later.
class QAActivateContextMenuItem : public QAEvent {
public:
    QAActivateContextMenuItem(View* view, int delay, QString const& item, QString const& subItem,
                              QString const& subSubItem);

    QString item;
    QString subItem;
    QString subSubItem;
    int attempts = 0;
};

// Pops up the menu of a menu group; `groupId` MdiWindowMenu stands for the
// window menu of an MDI container.
class QAPopupGroupEvent : public QAEvent {
public:
    enum { MdiWindowMenu = -300 };
    QAPopupGroupEvent(View* view, int delay, int groupId);

    int groupId;
};

class QAResizeSplitterEvent : public QAEvent {
public:
    QAResizeSplitterEvent(View* view, int delay, WSplitter* splitter, int position, int handleIndex);

    QPointer<WSplitter> splitter;
    int position;
    // Qt's index: 0 is the hidden handle before the first part.
    int handleIndex;
};

class QAWidgetMethod : public QAEvent {
public:
    QAWidgetMethod(View* view, int delay, QWidget* widget, int method, int arg1, int arg2);

    QPointer<QWidget> widget;
    int method;
    // Width and height, or x and y.
    int arg1;
    int arg2;
};

// Finds the row of a table or tree whose cell in the titled column shows
// the value, and hands a click on it to a mouse event played next.
class QASelectItemViewRow : public QAEvent {
public:
    QASelectItemViewRow(View* view, int delay, QAbstractItemView* itemView, QString const& columnTitle,
                        QString const& value);

    QPointer<QAbstractItemView> itemView;
    QString columnTitle;
    QString value;
};

class QATabWidgetEvent : public QAEvent {
public:
    QATabWidgetEvent(View* view, int delay, QTabWidget* tabWidget, int index);

    QPointer<QTabWidget> tabWidget;
    int index;
};

// ---- Drags and outside simulators (qaeventdrag.cpp) ----
// A drag played by the outside drag simulator from one table cell to
// another. The strategies are plain pointers that die with their tables:
// they are only used while the table node still holds them.
class QADragDropEvent : public QAEvent {
public:
    enum State { Running = 1, Finished = 2, FinishDeferred = 4 };

    QADragDropEvent(View* view, int delay, TablePrivate* sourceTable, int sourceRow, int sourceColumn,
                    TablePrivate* targetTable, int targetRow, int targetColumn, int type = DragDrop);
    ~QADragDropEvent() override;
    bool isDragAndDropEvent() const override { return true; }
    // Whether both strategies still belong to their tables.
    bool tablesAlive() const;

    TablePrivate* sourceTable;
    int sourceRow;
    int sourceColumn;
    TablePrivate* targetTable;
    int targetRow;
    int targetColumn;
    // Null until the simulator is started.
    QProcess* simulator = nullptr;
    int state = 0;

private:
    Shared<NTable> m_sourceNode;
    Shared<NTable> m_targetNode;
};

// Drags the right edge of a column in its header to a new width.
class QADragResizeColumnEvent : public QADragDropEvent {
public:
    QADragResizeColumnEvent(View* view, int delay, TablePrivate* table, int column, int newWidth);

    int newWidth;
    // -1000 until the search for the column edge starts.
    int probeX = -1000;
};

// Drags a column's header to another visual position.
class QADragMoveColumnEvent : public QADragDropEvent {
public:
    QADragMoveColumnEvent(View* view, int delay, TablePrivate* table, int column, int targetPosition);

    int targetPosition;
};

// Waits for an outside simulator to end and for the Qt event its native
// input causes at the target. The player watches the target while the
// event lives; the process goes with the event.
class QAExternalEvent : public QAEvent {
public:
    enum State { ProcessEnded = 2, ExpectedEventArrived = 4 };

    QAExternalEvent(View* view, QString const& name, QEvent::Type expectedType, QAEventPlayer* player,
                    QWidget* target, QProcess* process, QString const& command);
    ~QAExternalEvent() override;
    bool isExternalEvent() const override { return true; }

    QEvent::Type expectedType;
    QAEventPlayer* player;
    QPointer<QWidget> target;
    QProcess* process;
    QString command;
    int polls = 0;
    int state = 0;
};

// The one player of the process: it plays the events of every connection
// in the order they were queued, one per tick, each tick paced through the
// TimerManager of the View of the event so that the client handles each
// input (repaint, runtime round trip, idle time) before the next comes.
// Errors met while playing go to the test program of the event's View, to
// a warning box that closes itself and takes no input, and to the list
// "getErrors" reads. GUI thread only; nested event loops (a key that opens
// a modal dialog) re-enter it, hence `inTimerFunc` and the events' `active`.
class QAEventPlayer : public QObject {
    Q_OBJECT
public:
    // The player, made on first use; never deleted while the program runs.
    static QAEventPlayer* instance();
    // The player when one was made, else null.
    static QAEventPlayer* existing();
    ~QAEventPlayer() override;

    // ---- Builders: nothing is queued for a View that takes no QA input ----------
    void addVMEvent(View* view, int delay, QString const& text);
    // Queues one event per token of the list; answers how many.
    int playList(QString const& list, View* view, int delay, int interval, QWidget* rootWidget);

    bool appendAndCheckPlaying(QAEvent* event);
    // Starts playing unless a tick is already due: below 500 ms on the next
    // idle callback, else after the delay.
    bool checkPlaying(View* view, int delay);
    void removeFirstEvent();
    void removePendingActiveEvents();

    // ---- Errors ------------------------------------------------------------------
    // The error texts joined by one blank; empty when none.
    QString getErrors() const;
    void clearErrors();

    bool isPlaying() const { return playing; }
    int queuedEvents() const { return m_Events.size(); }
    int getDragReleaseDelay() const { return m_DragReleaseDelay; }
    void setDragReleaseDelay(int delay) { m_DragReleaseDelay = delay; }

    // ---- Widgets of names --------------------------------------------------------
    // The single widget of the name for the View, below the root, else below
    // the window of the View's or the application's focus; several raise a
    // player error. row and column become -1.
    QWidget* lookup(QWidget* root, View* view, QString const& name, int& row, int& column);
    // The top-level widget of the name, or a unique widget of that name in
    // one; else null and the error text.
    static QWidget* lookupRootWidget(QString const& name, QString& errorText);
    // The window of the widget remembers the process id of the View whose
    // test sends input to it, so the monitor's boxes of an ended run close.
    static void addProcIdContext(QObject* object, View* view);
    // A left click at the position, delivered at once after 200 ms.
    static void clickOnWidget(QWidget* widget, QPoint const& position);
    static QString ev2String(int type);

    // ---- Drags and outside simulators (qaeventdrag.cpp) ----
    void addDragTableCell(View* view, int delay, TablePrivate* sourceTable, int sourceRow, int sourceColumn,
                          TablePrivate* targetTable, int targetRow, int targetColumn);
    void addResizeTableColumn(View* view, int delay, TablePrivate* table, int column, int newWidth);
    void addMoveTableColumn(View* view, int delay, TablePrivate* table, int column, int targetPosition);
    // Starts an outside simulator and queues right behind the event being
    // played the event that waits for it and for the Qt event of the
    // expected type at the widget.
    void runSim(QAEvent* event, QWidget* widget, QEvent::Type expectedType, QString const& command);
    // Moves the pointer and posts a plain mouse move to the widget under it.
    static void postMouseMoveEvent(QPoint const& global);

    // ---- Table cells (qaeventmouse.cpp) -------------------------------------------
    // A mouse group ("1", "Context", ...) aimed at a cell of the widget of a
    // table's or a screen array's strategy; rows count from the first one
    // shown. A matrix has one column.
    void addClickTableCell(View* view, int delay, TablePrivate const* table, QString const& mouseSequence, int row,
                           int column);
    void addClickMatrixCell(View* view, int delay, TablePrivate const* matrix, QString const& mouseSequence, int row);
    // The widget that receives a click at (x, y) of an item view's viewport,
    // the point in its coordinates and on the screen: the widget there, so
    // that an editor open on a cell gets the click.
    static QWidget* computeWTablePos(QWidget* widget, int x, int y, QPoint& position, QPoint& globalPosition);
    // ---- Compound widget events (qaeventcompound.cpp) ---------------------------
    enum widgetMethod { Resize = 0, Move, ShowMaximized, ShowMinimized, ShowNormal, Show, Hide };
    void addSendFolder(View* view, int delay, int folderId, QWidget* page);
    void addActivateContextMenuItem(View* view, int delay, QString const& item, QString const& subItem,
                                    QString const& subSubItem);
    void addPopupGroup(View* view, int delay, int groupId);
    void addSplitterMove(View* view, int delay, WSplitter* splitter, int position, int handleIndex);
    void addWidgetMethod(View* view, int delay, QWidget* widget, widgetMethod method, int arg1, int arg2);
    void addSelectItemViewRow(View* view, int delay, QAbstractItemView* itemView, QString const& columnTitle,
                              QString const& value);
    void addTabWidgetEvent(View* view, int delay, QTabWidget* tabWidget, int index);
    // Makes the action the menu's active one when its text, without "&"
    // marks, holds one of the event's texts.
    static bool checkPopupAction(QMenu* menu, QAction* action, QAActivateContextMenuItem const* event);
    // Pops the menu up at the View's current window, without blocking.
    static bool qaPopup(QMenu* menu, View* view);
    // The event at that place of the queue; null past its end.
    QAEvent const* queuedEvent(int index) const { return m_Events.value(index); }
    // ---- Replay ----
    // An event of the View is still queued (the one playing included).
    bool hasEventsOf(View const* view) const;

public slots:
    void removeView(View const* view);
    void showError();
    void closeErrorBox();
    // ---- Drags and outside simulators (qaeventdrag.cpp) ----
    void dragDropFinished(int exitCode, QProcess::ExitStatus status);
    void dragDropError(QProcess::ProcessError error);
    void debugDndSimStd();
    void debugDndSimErr();
    void externalFinished(int exitCode, QProcess::ExitStatus status);
    void externalError(QProcess::ProcessError error);

protected:
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAEventPlayer() = default;

    static bool acceptsInput(View const* view);
    bool checkView(View* view);
    void playerError(View* view, QString const& text,
                     View::QAErrorEffect effect = View::QAErrorEffect::EndsInput);
    void killPendingTick();
    void scheduleTick(View* view, int pause, int idleBelow);
    void finishPlaying();
    void timerfunc();
    QWidget* findFocus(QAEvent* head) const;
    bool errorBoxShown() const;
    void handleSpecialEvent(QAEvent* event);
    bool handleKeyOrMouseEvent(QWidget* focus, bool& keep);
    bool handleKeySequence(QWidget* focus, bool& done, QWidget* root, View* view, QString const& token,
                           QWidget*& receiver, QAKeyOrMouseEvent* event, QEvent::Type& type, int& interval,
                           QEvent*& mainEvent, bool& post, bool& keep);
    bool handleMouseSequence(QWidget* focus, bool& finished, QWidget* root, View* view, QString const& group,
                             QWidget*& receiver, QAKeyOrMouseEvent* event, QEvent::Type& type, int& interval,
                             QEvent*& mainEvent, QEvent*& leadInEvent, QEvent*& followUpEvent, bool& post);
    QEvent::Type parseMouseSequence(QWidget* root, View* view, QString const& group, QWidget*& receiver,
                                    Qt::MouseButton& button, Qt::KeyboardModifiers& modifiers, int& x, int& y,
                                    int row, int column, QString& action);
    bool handleWait(QString const& upper, QString const& token, QWidget* root, View* view,
                    QAKeyOrMouseEvent* event, bool& done);

    // ---- Drags and outside simulators (qaeventdrag.cpp) ----
    bool handleDragDropEvent(QADragDropEvent* event);
    // The points of a cell drag; the pointer rests on the source cell.
    bool computeDragDropParams(QADragDropEvent* event, QPoint& start, QPoint& end);
    // Answers whether the points were found; `done` tells a failure that
    // ends the event from a probe that goes on.
    bool computeMoveColumnParams(QADragMoveColumnEvent* event, QPoint& start, QPoint& end, bool& done);
    bool computeResizeColumnParams(QADragResizeColumnEvent* event, QPoint& start, QPoint& end, bool& done);
    WHeaderView* getHdrForColumn(TablePrivate* table, int column, View* view);
    void setDnDFinished();
    bool handleExternalEvent(QAExternalEvent* event);
    // The simulator is not started while a protocol log is replayed: the
    // event fails instead.
    bool refusedInReplay(View* view, QString const& command);
    QAExternalEvent* firstExternalEvent() const;
    QADragDropEvent* firstDragEvent() const;

    int m_NoFocusRetries = 0;
    View* m_View = nullptr;
    int m_TimerId = 0;
    QStringList m_Errors;
    int m_DragReleaseDelay = 0;
    bool playing = false;
    QPointer<QMessageBox> m_ErrorBox;
    bool inTimerFunc = false;
    QList<QAEvent*> m_Events;
    QList<QAEvent*> m_PendingActiveEvents;

    // ---- Compound widget events (qaeventcompound.cpp) ---------------------------
    void handleSendFolderEvent(QASendFolderEvent* event);
    void handleActivateContextMenuItemEvent(QAActivateContextMenuItem* event, bool& done);
    void handlePopupGroupEvent(QAPopupGroupEvent* event);
    void handleResizeSplitterEvent(QAResizeSplitterEvent* event);
    void handleWidgetMethod(QAWidgetMethod* event);
    bool handleSelectItemViewRow(QASelectItemViewRow* event);
    bool handleTabWidgetEvent(QATabWidgetEvent* event);
};

#endif
