#ifndef ZEL_CFEREPORT_H
#define ZEL_CFEREPORT_H

#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

class ReportViewerProvider;
class QTcpSocket;
class SessionTransport;

// Which front end serves a runtime connection, chosen by its hello line.
enum class FrontEndKind { Aui, Report };
// A hello that starts with "SVGSTREAM" opens a report stream; anything else
// an AUI session.
FrontEndKind selectFrontEnd(QByteArray const& hello);

// The front end of a report stream. It has the report viewer started and
// relays every byte after the hello, unchanged, between the runtime and a
// socket to the viewer, in both directions. What the runtime sends before
// the viewer is reached waits here. When either side closes, the other is
// closed once everything received from it has been passed on, and the
// front end deletes itself (with its transport).
//
// The transport must deliver the runtime's bytes as they come (no line or
// frame splitting, messageReceived per chunk) and write with sendUnframed.
class CFEReport : public QObject {
    Q_OBJECT
public:
    // Takes ownership of the transport. Without a provider the default one
    // is used.
    explicit CFEReport(SessionTransport* transport, ReportViewerProvider* provider = nullptr,
                       QObject* parent = nullptr);
    ~CFEReport() override;

    // Asks for the viewer; the relay starts once it is reached.
    void start();

    // The provider that the monitor installs for every report stream.
    static void setDefaultViewerProvider(ReportViewerProvider* provider);
    static ReportViewerProvider* getDefaultViewerProvider();

    // How long a closing runtime connection may take to pass on the last
    // bytes before the front end goes anyway.
    static constexpr int CloseTimeout = 5000;

signals:
    // Connected to the provider's startViewer.
    void viewerRequested();
    // Emitted once, when the relay ends.
    void finished(int connectionId);

private:
    void viewerStarted(QString const& host, quint16 port);
    void viewerFailsToStart();
    void viewerConnected();
    void fromRuntime(QByteArray const& bytes);
    void fromViewer();
    void runtimeClosed();
    void viewerClosed();
    void end();
    void writeLog(int level, QString const& text) const;

    static QPointer<ReportViewerProvider> ms_DefaultProvider;

    SessionTransport* m_transport;
    QPointer<ReportViewerProvider> m_provider;
    QMetaObject::Connection m_startedConnection;
    QTcpSocket* m_viewer = nullptr;
    QByteArray m_pending;
    bool m_viewerReady = false;
    bool m_runtimeClosed = false;
    bool m_ended = false;
};

#endif
