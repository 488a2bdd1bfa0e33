#ifndef ZEL_ZELTERMINAL_H
#define ZEL_ZELTERMINAL_H

#include "exe-monitor/config/directshortcut.h"

#include <QAbstractSocket>
#include <QDateTime>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

class FHttp;
class QTcpSocket;
class QTextDecoder;

// One terminal session of a direct shortcut, from the probe of the host to
// the end of kvltty: it finds the local address on the route to the host,
// asks a web server for the forwarding port when the shortcut says so,
// starts kvltty with the session's command line and plays the shortcut's
// terminal-string rules against kvltty's output. kvltty is driven through
// its standard input (show and hide its window, property queries, lines as
// if typed). Once kvltty has started the session is listed in the monitor's
// terminals model; when it ends it leaves the model, which deletes it later.
// Its destruction kills kvltty. GUI thread only.
class ZELTerminal : public QObject {
    Q_OBJECT
public:
    enum TerminalCommand { HideTerminal = 0, ShowTerminal = 1, PropertyQuery = 2 };

    // A live rule and how many characters of its expected string the output
    // has matched so far.
    struct TerminalStringMatcher {
        TerminalString rule;
        int position = 0;
    };

    static const QString KVLTTY_STRING; // "kvltty"
    // How long a property query waits for kvltty's answer.
    static constexpr int PropertyTimeout = 30000;

    ZELTerminal(const DirectShortcut& shortcut, QObject* parent = nullptr);
    ~ZELTerminal() override;

    // Runs a direct shortcut: the monitor's launcher of direct shortcuts.
    static bool start(const DirectShortcut& shortcut);
    // kvltty beside the program, else in ../libexec; chosen once.
    static QString getTerminalFilePath();
    // The default port of a protocol number.
    static int defaultPort(int protocol);

    // Checks kvltty and the shortcut and starts the probe of the host; false
    // (a box is scheduled) when the session cannot start.
    bool run();
    // The port of a forwarding-port answer (key=value lines up to a NUL; of
    // the "port" and the "host" keys the first line counts; 0 for a value
    // that is no number), -1 without a port line; host gets the host line's
    // value, null without one.
    static int readForwardingAnswer(QByteArray body, QString& host);
    // Starts kvltty; forwardingPort -1 = none.
    void launchTerminal(int forwardingPort);
    // Ends the session; deferred while a dialog of the session is open.
    void endTerminal();
    // Stops the timers, the pending notice and both processes.
    void processCleanup();

    const DirectShortcut& getShortcut() const { return m_Shortcut; }
    const QDateTime& getStartDateTime() const { return m_StartDateTime; }
    bool isVisible() const { return m_Visible; }
    // kvltty's process id; 0 while it does not run.
    qint64 getPid() const;
    // Shows or hides kvltty's window; the flag follows only when kvltty got
    // the command.
    void setVisible(bool visible);

    // The credentials of the session, resolved (a login box may ask) on
    // first use; null when the user cancelled.
    bool resolveUserNameAndPassword();
    QString getUserName();
    QString getPassword();
    // kvltty's command line for one start (writes the temporary session);
    // empty when the session is not to start.
    QStringList generateArguments(int forwardingPort);
    // The command line as the log shows it: the password masked.
    static QString maskedArguments(const QStringList& arguments);

    // Writes a control command; true when kvltty received all of it.
    bool sendCommand(TerminalCommand command);
    // Asks kvltty for a property and waits (the event loop running) for its
    // answer. The value, or a null text with the reason in error.
    QString getProperty(const QString& first, const QString& second, QString& error);
    // kvltty's output not read yet, decoded with the shortcut's encoding.
    QString readAll();
    // Every piece of kvltty's output: a property answer while a query waits,
    // otherwise the rules' input.
    void processStandardOutput(const QString& text);
    // Performs a rule's action; false only for endTerminal.
    bool performTerminalStringAction(const TerminalString& rule, const QString& text);
    // Sends the shortcut's host command, expanded, to kvltty.
    void sendCommandLine();

protected:
    void timerEvent(QTimerEvent* event) override;

private slots:
    void on_m_TcpSocket_connected();
    void on_m_TcpSocket_error(QAbstractSocket::SocketError error);
    void on_m_TerminalProcess_started();
    void on_m_TerminalProcess_finished(int exitCode, QProcess::ExitStatus exitStatus);
    void on_m_TerminalProcess_error(QProcess::ProcessError error);
    void on_m_TerminalProcess_readyReadStandardOutput();
    void on_m_TerminalProcess_readyReadStandardOutputForPortForwarding();
    void on_m_TerminalProcess_readyReadStandardOutputForLineBuffer();
    void on_m_CommandProcess_finished(int exitCode, QProcess::ExitStatus exitStatus);
    void on_m_CommandProcess_error(QProcess::ProcessError error);
    void on_m_CommandProcess_readyReadStandardOutput();
    void on_m_Http_done(bool error);
    void on_MessageBoxManager_executed(int id, QMessageBox::StandardButton result);

private:
    struct QaKvlttyAnswer {
        int id;
        QString status;
        QString message;
    };
    enum State { Created = 0, Launching = 1, Started = 2, OutputSeen = 3, Destroying = 4, PortFound = 5 };
    enum OutputReader { NormalReader, LineReader, ForwardingReader };

    int terminalPort() const;
    QString checkHint() const;
    void reportError(const QString& text) const;
    void reportCommandError(const QString& text, QMessageBox::Icon icon) const;
    void setTrayMessage(const QString& text);
    void dropTrayMessage();
    void requestForwardingPort();
    void readForwardingPort();
    void endWithoutForwardingPort();
    void connectTerminalProcess();
    void setOutputReader(OutputReader reader);
    bool writeLine(const QByteArray& bytes);
    void sendText(const QString& text);
    void stopTimer(int& id);
    void leaveDialog();
    void matchRules(const QString& text);
    void collectLines(bool withinMatchingChunk);
    // Removes the temporary session of the last launch.
    void dropTempSession();

    DirectShortcut m_Shortcut;
    QDateTime m_StartDateTime;
    QTcpSocket* m_TcpSocket;
    QProcess* m_TerminalProcess;
    QProcess* m_CommandProcess;
    int m_CommandTimerId = 0;
    int m_CommandTimeout = -1;
    int m_State = Created;
    int m_ForwardingStep = 0;
    int m_ForwardingPort = -1;
    QString m_UserName;
    QString m_Password;
    QString m_HostName;
    QString m_LocalAddress;
    int m_PortForwardingTimerId = 0;
    QList<TerminalStringMatcher> m_TerminalStringMatchers;
    QString m_PortForwardingBuffer;
    bool m_Visible;
    bool m_EndPending = false;
    bool m_ForwardingPortKnown = false;
    bool m_CommandRequested = false;
    bool m_Ended = false;
    bool m_RestartRequested = false;
    bool m_PropertyQueryWaiting = false;
    int m_OpenDialogCount = 0;
    int m_MessageBoxId = 0;
    std::unique_ptr<FHttp> m_Http;
    QString m_LineBuffer;
    TerminalString m_CurrentTerminalString;
    int m_RemainingLineCount = -1;
    QString m_TrayTitle;
    QString m_TrayMessage;
    int m_TrayMessageTimerId = 0;
    int m_PropertyRequestId = 0;
    std::unique_ptr<QaKvlttyAnswer> m_QaKvlttyAnswer;
    std::unique_ptr<QTextDecoder> m_Decoder;
    OutputReader m_OutputReader = NormalReader;
    // The session file the last launched kvltty reads (see generateArguments).
    QString m_TempSession;
};

#endif
