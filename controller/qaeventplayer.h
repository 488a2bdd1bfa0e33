#ifndef ZEL_QAEVENTPLAYER_H
#define ZEL_QAEVENTPLAYER_H

#include <QElapsedTimer>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;
class View;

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

// The one player of the process: it plays the events of every connection
// in the order they were queued, one per tick, each tick paced through the
// TimerManager of the View of the event so that the client handles each
// input (repaint, runtime round trip, idle time) before the next comes.
// Errors met while playing go to the test program of the event's View, to
// a warning box that closes itself and to the list "getErrors" reads.
// GUI thread only; nested event loops (the error box, a key that opens a
// modal dialog) re-enter it, hence `inTimerFunc` and the events' `active`.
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

    // ---- Replay ----
    // An event of the View is still queued (the one playing included).
    bool hasEventsOf(View const* view) const;

public slots:
    void removeView(View const* view);
    void showError();
    void closeErrorBox();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    QAEventPlayer() = default;

    static bool acceptsInput(View const* view);
    bool checkView(View* view);
    void playerError(View* view, QString const& text);
    void killPendingTick();
    void scheduleTick(View* view, int pause, int idleBelow);
    void finishPlaying();
    void timerfunc();
    QWidget* findFocus(QAEvent* head) const;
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

    int m_NoFocusRetries = 0;
    View* m_View = nullptr;
    int m_TimerId = 0;
    QStringList m_Errors;
    int m_DragReleaseDelay = 0;
    bool playing = false;
    bool errorBoxShown = false;
    bool inTimerFunc = false;
    QList<QAEvent*> m_Events;
    QList<QAEvent*> m_PendingActiveEvents;
};

#endif
