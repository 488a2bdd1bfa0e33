#ifndef ZEL_ZELTERMINAL_H
#define ZEL_ZELTERMINAL_H

#include "exe-monitor/config/directshortcut.h"

#include <QDateTime>
#include <QObject>
#include <QProcess>
#include <QString>

#include <memory>

class QTextDecoder;

// One terminal session of a direct shortcut: the kvltty process that runs
// it and the control channel on kvltty's standard input and output (show
// and hide its window, property queries). Once kvltty has started the
// session is listed in the monitor's terminals model; when it ends it leaves
// the model, which deletes it later. Its destruction kills kvltty.
//
// Launching kvltty for a shortcut (address probe, command line, port
// forwarding, terminal-string rules) is the terminal launcher's part and
// builds on this class. GUI thread only.
class ZELTerminal : public QObject {
    Q_OBJECT
public:
    enum TerminalCommand { HideTerminal = 0, ShowTerminal = 1, PropertyQuery = 2 };

    static const QString KVLTTY_STRING; // "kvltty"
    // How long a property query waits for kvltty's answer.
    static constexpr int PropertyTimeout = 30000;

    ZELTerminal(const DirectShortcut& shortcut, QObject* parent = nullptr);
    ~ZELTerminal() override;

    // kvltty beside the program.
    static QString getTerminalFilePath();

    const DirectShortcut& getShortcut() const { return m_Shortcut; }
    const QDateTime& getStartDateTime() const { return m_StartDateTime; }
    bool isVisible() const { return m_Visible; }
    // kvltty's process id; 0 while it does not run.
    qint64 getPid() const;

    // Shows or hides kvltty's window; the flag follows only when kvltty got
    // the command.
    void setVisible(bool visible);
    // Writes a control command; true when kvltty received all of it.
    bool sendCommand(TerminalCommand command);
    // Asks kvltty for a property and waits (the event loop running) for its
    // answer. The value, or a null text with the reason in error.
    QString getProperty(const QString& first, const QString& second, QString& error);
    // kvltty's output not read yet, decoded with the shortcut's encoding.
    QString readAll();
    // Every piece of kvltty's output: a property answer is kept for
    // getProperty, and nothing of that chunk goes further.
    void processStandardOutput(const QString& text);

    // Ends the session: it leaves the terminals model (and is deleted
    // later) and the monitor may end.
    void endTerminal();

private slots:
    void on_m_TerminalProcess_started();
    void on_m_TerminalProcess_finished(int exitCode, QProcess::ExitStatus exitStatus);
    void on_m_TerminalProcess_error(QProcess::ProcessError error);
    void on_m_TerminalProcess_readyReadStandardOutput();

private:
    struct QaKvlttyAnswer {
        int id;
        QString status;
        QString message;
    };
    enum State { Created = 0, Started = 2, OutputSeen = 3, Destroying = 4 };

    bool writeLine(const QByteArray& bytes);
    void reportError(const QString& text) const;

    DirectShortcut m_Shortcut;
    QDateTime m_StartDateTime;
    QProcess* m_TerminalProcess;
    std::unique_ptr<QTextDecoder> m_Decoder;
    std::unique_ptr<QaKvlttyAnswer> m_QaKvlttyAnswer;
    int m_State = Created;
    int m_PropertyRequestId = 0;
    bool m_Visible;
    bool m_Ended = false;
};

#endif
