#ifndef ZEL_JUVMANAGER_H
#define ZEL_JUVMANAGER_H

#include "exe-monitor/foundation/logmessage.h"
#include "controller/reports/reportviewerprovider.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTimer>

// Owns the one process of the report viewer (tessaly) that the client runs.
// Report streams ask it for a running viewer (startJUV, or startViewer as
// the report front end's provider) and learn the local port on which the
// viewer accepts them; the monitor asks it for the viewer's version.
//
// The viewer counts as ready when a chunk of its standard output begins with
// "INFO: listening"; a viewer that has not said so after ReadyDelay ms is
// ready as soon as its port is seen listening (checked every ReadyDelay ms).
// One that does not listen within the ready time-out is ended and the
// waiting report streams fail. Exit code 5 means the port was taken: the
// next port is tried, at most MaxPortAttempts times in a row. GUI thread
// only.
class JUVManager : public ReportViewerProvider {
    Q_OBJECT
public:
    enum Order { NoOrder = 0, ServeReports = 1, ReportVersion = 2 };

    static const QString VIEWER_DIRECTORY;  // "./", relative to the application directory
    static const QString VIEWER_EXECUTABLE; // "tessaly"
    static constexpr int ReadyDelay = 1000;
    static constexpr int DefaultReadyTimeout = 30000;
    static constexpr int MaxPortAttempts = 50;
    static constexpr int PortTakenExitCode = 5;

    // The manager of the process: the viewer beside the program, first port
    // the monitor's listening port + 300. Created on the first call with the
    // monitor as parent; it serves every report stream from then on.
    static JUVManager* getInstance();
    // Ends the process's manager and its viewer (end of the program).
    static void deleteInstance();

    // A manager of the viewer in the given directory, first port `port`.
    JUVManager(const QString& viewerDirectory, int port, QObject* parent = nullptr);
    ~JUVManager() override;

    // A viewer that is still starting does not run yet.
    bool isJUVRunning() const;
    int getPort() const { return m_Port; }
    const QString& getVersion() const { return m_Version; }
    QString getExecutablePath() const;
    // How long a started viewer may take to listen on its port.
    void setReadyTimeout(int milliseconds) { m_ReadyTimeout = milliseconds; }
    // Whether that process listens on the local TCP port.
    static bool isPortListening(int port, qint64 processId);
    // Emits versionChanged at once when the version is known, else runs the
    // viewer with "--version", once per manager: a viewer that could not
    // tell it (missing, silent) is not started again for it.
    void checkJUVVersion();

    // What the viewer gets of the client's environment: the display and
    // session variables a GUI program needs (and, in a sanitized build, the
    // sanitizers' settings), and the library path set to the viewer's
    // directory. Its standard error goes to the log (type ReportViewer).
    static QProcessEnvironment viewerEnvironment(const QString& viewerDirectory,
                                                 const QProcessEnvironment& client);

public slots:
    void startJUV();
    void startViewer() override;

signals:
    void JUVStarted(int port);
    void JUVFailsToStart();
    void versionChanged(const QString& version);

private slots:
    void processError(QProcess::ProcessError error);
    void processFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void processStdOut();
    void processStdErr();
    void processStarted();
    void checkReady();

private:
    void internalStartJUV(Order order);
    void announce();
    void failWaitingStreams(const QString& reason);
    void _writeLog(LogMessage::MessageLevel level, const QString& text) const;
    bool isMonitorDestroying() const;

    QProcess* m_Process;
    int m_Port;
    Order m_Order = NoOrder;
    QString m_Version;
    QString m_ViewerDirectory;
    QTimer m_ReadyTimer;
    QElapsedTimer m_RunningFor;
    int m_ReadyTimeout = DefaultReadyTimeout;
    // The current run is being ended for not listening.
    bool m_GivingUp = false;
    // Whether the current run was announced to the report streams.
    bool m_Announced = false;
    // A report stream asked while a run that cannot serve it was ending.
    bool m_StartWhenEnded = false;
    // Ports found taken since the last announcement.
    int m_PortAttempts = 0;
    // The viewer was run with "--version".
    bool m_VersionAsked = false;
};

#endif
