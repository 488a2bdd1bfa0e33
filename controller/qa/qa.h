#ifndef ZEL_QA_H
#define ZEL_QA_H

#include "controller/frontcalls/fcextension.h"
#include "controller/qa/qaremote.h"
#include "view/tree/node.h"

#include <QMap>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QStringList>

class QAction;
class QWidget;
class NMatrix;
class TablePrivate;
class View;
class WTableItem;

// The "qa" front-end call module of one connection: a test program running
// on the runtime reads and drives what the client shows, one command per
// call. Command names are compared exactly; each command reads its
// parameters from the current call and answers it. The commands, their
// counts and answers are listed in docs/qa.md.
//
// A QA error reaches the test program as the action "qa_error" of the
// View's current window; its text is kept here until the test fetches it.
// Process-wide state (the active flag, the raising guard) is GUI-thread only.
class QA : public FCExtension {
    Q_OBJECT
public:
    // Status of a command's own failure.
    enum { OwnFailure = -4 };

    QA(FunctionCall* handler, AUIConnection* connection);
    ~QA() override;

    void execute(QString const& command) override;

    // Whether any test program ran "startQA"; never cleared.
    static bool isActive() { return ms_Active; }
    // Writes "zel.zelerror" and ends the process with status 1; a box
    // shows the text first while QA is not active.
    [[noreturn]] static void fatal(QString const& text);
    // Raises the text in every connection whose View started QA or is the
    // remote controller. Not guarded.
    static void staticRaiseError(QString const& text);

    // The View the commands work on: the one of the procId context, else
    // the connection's own.
    View* getView();
    // Appends the text to the error text and performs "qa_error" in the
    // View's current window (the View may be null); marks the View unless
    // the error fails one event alone.
    void raiseErrorInView(View* view, QString const& text, bool endsInput = true);
    QString const& getErrorText() const { return m_errorText; }
    // The process id of the View the commands work on ("setProcId"); null
    // for the connection's own View.
    void setProcIdContext(QString const& procId) { m_procIdContext = procId; }

    // ---- Names -----------------------------------------------------------
    // The object of that name under the roots of the View (see docs/qa.md);
    // an empty class means any. With `raise`, several objects of the class
    // raise "1.found more than 1 object for <name>:<count>".
    QObject* myQueryList(QString const& name, QString const& className, bool raise, int& count);
    // "desktop" is the desktop widget; else the widget of that name.
    QWidget* getWidgetFromName(QString const& name);
    QAction* getActionFromName(QString const& name);
    // The id of the first node of the subtree with the tag (and, with an
    // attribute name, that attribute's value); -1 when none.
    static int findNode(Shared<Node> const& node, QString const& tag, QString const& attributeName,
                        QString const& attributeValue);

    // ---- Attributes --------------------------------------------------------
    // What a menu entry of the top and start menus shows: "text" (with
    // the shortcut's portable text after a tab), "active" and "hidden" as
    // "1"/"0".
    static QString getActionAttribute(QAction const* action, QString const& name);
    // While set, the font chooser shows the toolkit's own dialog.
    static bool ms_UseQtFontDialog;

    // ---- Check lines (qachecks.cpp) ------------------------------------------
    // The text escaped for a 4GL string literal.
    static QString quote(QString const& text);
    // The 4GL lines that check the attribute's value on the node, as a
    // recording writes them.
    static QStringList qaActionCode(Shared<Node> const& node, QString const& name, QString const& value);

    // ---- Tables (qatables.cpp) -------------------------------------------------
    // The nodes a test program names by AUI id in the View of the command;
    // null after an error answer when the id names no node of the kind, or
    // the table name does not match (exactly). An answer releases the call:
    // read the parameters before.
    Shared<Node> getTableNode(QString const& tabName, int id);
    Shared<Node> getTableColumnNode(QString const& tabName, int id);
    Shared<Node> getMatrixNode(int id);
    // One attribute of a cell of a table's item model; "error" after an
    // error answer for a name the cell does not have.
    QString getWTableItemAttribute(WTableItem const* cell, QString const& attribute);
    // ---- information (qainformation.cpp) ----
    // The palette the palette keys of "getInformation" read: the one of the
    // widget named by parameter 2, else the application's.
    QPalette getInformation_paletteHelper();
    // Inactive when parameter 3 is "inactive", else Active.
    QPalette::ColorGroup getInfoPaletteGroup() const;
    // ---- Recording and remote control (qarecording.cpp) ----
    // Whether a test program records the other programs ("rc_record").
    static bool isRecording() { return ms_Recorder != nullptr; }
    // The recording object; null while none records.
    static QA* getRecorder() { return ms_Recorder; }
    // Asked by this object's connection before it sends an event batch
    // (its records): true holds the batch back until the recorder releases
    // it. Answers to front-end calls always go.
    bool storeVMCmdForContinue(QString const& command) const;
    // Whether the records begin with the answer to a front-end call.
    static bool isFunctionCallAnswer(QString const& command);
    // Recording of what the other programs send; nothing happens without a
    // recorder or for the recorder's own View. The configure event's
    // attribute names and values come in pairs.
    static void recordVMConfig(View* view, Shared<Node> const& node, QStringList const& namesAndValues);
    static void recordVMAction(View* view, Shared<Node> const& action, Shared<Node> const& node,
                               QString const& text);
    static void recordKey(View* view, QString const& keyName);
    // A check line inserted into the recording; a null View stands for the
    // recorder's own program. Tells the remote-control program at once.
    static void recordScriptItem(View* view, QString const& line);
    // Performs the first queued remote event as an action of the
    // remote-control program when that program waits in a menu and no
    // notification is current.
    void sendRemoteEvent();
    // The notification the remote-control program has not read yet (null
    // process id when none), and what waits behind it.
    QString const& getNotifyProcId() const { return m_NotifyProcId; }
    QList<QARemoteEvent> const& getRemoteEvents() const { return m_RemoteEvents; }
    QStringList const& getRecordedFields() const { return m_Recorded; }
    // ---- Events (qaevents.cpp) ---------------------------------------------------
    // Where name lookups and event lists start: the widget "setRootWidget"
    // chose while it lives, else the interface root's widget (null without
    // a live root).
    QWidget* getSearchRoot(View* view) const;
    // The pause before input queued without a delay of its own: the
    // connection's event delay, a second while none was set.
    int effectiveEventDelay() const { return m_eventDelay == -1 ? 1000 : m_eventDelay; }

    // ---- the node being dragged (qainformation.cpp) ----
    // The id of the node being dragged in any View, -1 while none is: what
    // "getInformation" "dragNode" answers.
    static int getDragNodeId() { return ms_DragNodeId; }
    static void setDragNode(Shared<Node> const& node);

protected:
    // The test's timers and idle callbacks perform their actions.
    void timerEvent(QTimerEvent* event) override;

private slots:
    void viewDeleted(View const* view);
    void raiseError(QString const& err, bool endsInput = true);

private:
    // One command: its exact name, the parameter counts it accepts (max -1:
    // no limit; min 0 and max -1 for the commands that do not check),
    // whether it is refused while a protocol log is replayed, and what runs
    // it (null while the command is not part of the client).
    struct Command {
        char const* name;
        int minCount;
        int maxCount;
        bool refusedInReplay;
        void (QA::*run)();
    };

    bool hasLiveView() const;
    void doStartQA();
    void doGetPid();
    void doClearExtensionData();
    void doClearDictionaryCache();
    void doGetErrors();
    void doTestAssert();
    void doTestRaiseError();
    void doLs();
    void doTimer();
    void doRcGetInfo();
    void doNodeRef();
    void doGetAttribute();
    void doSetAttribute();
    void getOrSetFEAttribute(QString const& command);

    AUIConnection* m_qaConnection;
    View* m_view;
    QString m_procIdContext;
    QString m_errorText;
    // The action of each running test timer: positive ids repeat, negative
    // ones are idle callbacks that fire once.
    QMap<int, QString> m_timerActions;
    // A node kept alive for the test ("nodeRef").
    Shared<Node> m_nodeRef;
    bool m_executing = false;

    static bool ms_Active;
    static bool ms_Raising;

    // ---- Tables (qatables.cpp) -------------------------------------------------
    void doGetToolTip();
    void doGetTableAttributeById();
    void doGetTableColumnInfo();
    void doGetTableWidgetColumnAttribute();
    void doGetTableFocusColumnRow();
    void doGetTableCurrentRowData();
    void doGetClientObjCount();
    void doGetClientObjTypeCount();
    void doGetFocusedWidgetName();
    void doGetFontProperty();
    void doGetMatrixInfo();
    // One attribute of a row of the screen array into the value; answers
    // the state: 0 read, -1 not.
    int readMatrixCell(NMatrix* matrix, int row, QString const& attribute, QString& value);
    // ---- information (qainformation.cpp) ----
    void doGetInformation();

    // ---- menus (qamenus.cpp) ----
    // Answers the text (#0) and whether it was found (#1); not found, the
    // text is empty.
    void answerTextFound(bool found, QString const& text) const;
    void doGetStartMenuInfo();
    void doGetTopMenuInfo();
    void doGetFolderInfo();
    void doIsNodeVisibleMDI();
    void doGetPopupMenuInfo();
    void doUpdateActionFrameWidgetNames();
    // ---- monitor (qamonitor.cpp) ----
    bool flagParam(int i) const;
    void sendEmptyResult();
    // Answers the standard refusal while a protocol log is replayed.
    bool refusedInReplay(QString const& command);
    // False (answered -4 and logged) for a name that is no plain file name.
    bool isCustomDicName(QString const& command, QString const& name);
    void doSetIgnoreSettings();
    void doRemoveStoredSettings();
    void doRemoveAllPasswordsAndUsers();
    void doSettings();
    void doShortcut();
    void doGetExtensionData();
    void doDeleteCustomDicFiles();
    void doGetCustomDicFileContent();
    void doSetCustomDicFileContent();
    void doSetSlowDownFT();
    void doMonitorMessageBox();
    void doGetTerminalProperty();
    void doEnsureMonitorVisible();
    void doSetIgnoreBIQComponentUrl();
    void doGetWinId();
    void doSetMonitorProxy();
    void doSetHTTPRetry();
    void doSetHTTPRetryScheme();
    void doGetOrSetLoggingVariable();
    void doCleanup();
    void doSetMonitorExitAfterLastConnectionClosed();
    void doSetAlwaysAcceptHostKey();
    void doSetNativeEvents();
    // The connection's file transfers step 500 ms apart while set.
    bool m_slowDownFT = false;
    // ---- Images and colours (qaimage.cpp) ----------------------------------------
    void doGrabWidgetToFile();
    void doCheckWidgetBackground();
    void doGetWidgetBackground();
    void doGetSystemColor();
    void doIsQActionIconNull();
    void doPixmapcompare();
    void doCheckMD5();
    void doClearWebkitCache();
    void doClearPixmapCache();
    void doEnablePixmapCache();
    void doGrabTableCell();
    void doCheckTableIsHighlighted();
    void doCheckMatrixIsHighlighted();
    // Answers whether the row is highlighted; the parameter at activeFlag
    // (from 0), when given, chooses the palette group.
    void answerHighlighted(TablePrivate* strategy, int row, int activeFlag);
    // ---- Recording and remote control (qarecording.cpp) ----
private slots:
    void loggingStopped();
    void sendLogFileReady();
    void notifyQA(QString const& procId);
    void qaLogSentCommand2VM(QString const& procId, QString const& command, int number);
    void connectionRemoved(int connectionId);

private:
    void doGetProcIdList();
    void doRcNotifyRemote();
    void doRcGetNotifyProcId();
    void doSetProcId();
    void doRaiseProcId();
    void doTerminateProcId();
    void doPlayLogfile();
    void doRcRecord();
    void doRcGetRecorderInfo();
    void doRcRecordContinueAUT();
    void connectMonitorHook();
    // The recorder's field list takes the record word, the count of the
    // fields after it, then those fields.
    static void appendRecord(QString const& word, QStringList const& fields);
    // Whether the recorder records what that View sends: never its own.
    static bool recordsFrom(View const* view);
    // The log-file timer comes first in timerEvent.
    bool logFileReadyTimerFired(int timerId);

    QString m_NotifyProcId;
    QString m_NotifyEvent;
    QList<QARemoteEvent> m_RemoteEvents;
    QList<QAVMEvent> m_VMEvents;
    QStringList m_Recorded;
    int m_LogFileReadyTimer = 0;
    bool m_notifyHooksConnected = false;

    static QA* ms_Recorder;
    // ---- Events (qaevents.cpp) ---------------------------------------------------
    void doSetEventDelay();
    void doSetRootWidget();
    void doSetDragReleaseDelay();
    void doPlayEventList();
    void doFeedVMEvent();

    // ---- Widgets acted on at once (qainteraction.cpp) -------------------------------
    void doCloseWidget();
    void doClickOnSpinWidget();
    void doMoveToolBar();
    void doMoveDockWidget();

    // -1 until the test sets one.
    int m_eventDelay = -1;
    QPointer<QWidget> m_rootWidget;

    // ---- Compound events (qacompound.cpp) ----
    void doChooseContextMenuItem();
    void doPopupGroup();
    void doCallWidgetMethod();
    void doSelectTableRow();
    void doSelectTabWidgetPage();
    void doMoveSplitter();
    // What View::setDragNode last recorded (qainformation.cpp).
    static int ms_DragNodeId;

    // ---- Table interaction (qatableinteraction.cpp) ----
    void doClickTableCell();
    void doClickMatrixCell();
    bool tableAndColumn(TablePrivate*& table, int& column);
    void doResizeTableColumn();
    void doMoveTableColumn();
    void doDragTableCell();
};

#endif
