#ifndef ZEL_QA_H
#define ZEL_QA_H

#include "controller/fcextension.h"
#include "view/node.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

class QAction;
class QWidget;
class View;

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
    // View's current window (the View may be null).
    void raiseErrorInView(View* view, QString const& text);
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
    // The text, "active" and "hidden" of a menu entry.
    static QString getActionAttribute(QAction* action, QString const& name);
    // While set, the font chooser shows the toolkit's own dialog.
    static bool ms_UseQtFontDialog;

    // ---- Check lines (qachecks.cpp) ------------------------------------------
    // The text escaped for a 4GL string literal.
    static QString quote(QString const& text);
    // The 4GL lines that check the attribute's value on the node, as a
    // recording writes them.
    static QStringList qaActionCode(Shared<Node> const& node, QString const& name, QString const& value);

    // ---- Events (qaevents.cpp) ---------------------------------------------------
    // Where name lookups and event lists start: the widget "setRootWidget"
    // chose while it lives, else the interface root's widget (null without
    // a live root).
    QWidget* getSearchRoot(View* view) const;

protected:
    // The test's timers and idle callbacks perform their actions.
    void timerEvent(QTimerEvent* event) override;

private slots:
    void viewDeleted(View const* view);
    void raiseError(QString const& err);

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

    // ---- Events (qaevents.cpp) ---------------------------------------------------
    void doSetEventDelay();
    void doSetRootWidget();
    void doSetDragReleaseDelay();
    void doPlayEventList();
    void doFeedVMEvent();

    // -1 until the test sets one.
    int m_eventDelay = -1;
    QPointer<QWidget> m_rootWidget;
};

#endif
