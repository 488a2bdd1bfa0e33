/*
 * Relays a report stream between the runtime's transport and a socket to the report viewer.
 * start() asks the provider for a viewer, viewerStarted opens the socket, and viewerConnected
 * sends what has gathered in m_pending; from then on bytes pass straight through. Failures and a
 * closed viewer lead to end(), while a closed runtime first lets the viewer socket empty itself.
 * The flags m_viewerReady, m_runtimeClosed and m_ended keep late signals from acting twice.
 */
#include "controller/reports/cfereport.h"

#include "exe-monitor/foundation/logmessage.h"
#include "exe-monitor/foundation/diagnostics.h"
#include "controller/reports/reportviewerprovider.h"
#include "controller/session/sessiontransport.h"

#include <QTcpSocket>
#include <QTimer>

FrontEndKind selectFrontEnd(QByteArray const& hello)
{
    return hello.startsWith("SVGSTREAM") ? FrontEndKind::Report : FrontEndKind::Aui;
}

// A QPointer, so a provider that has been destroyed reads as null and start() ends the stream
// instead of calling it.
QPointer<ReportViewerProvider> CFEReport::ms_DefaultProvider;

CFEReport::CFEReport(SessionTransport* transport, ReportViewerProvider* provider, QObject* parent)
    : QObject(parent)
    , m_transport(transport)
    , m_provider(provider)
{
    // The destructor deletes the transport, so no parent may own it too, or it would be deleted
    // twice.
    m_transport->setParent(nullptr);
    connect(m_transport, &SessionTransport::messageReceived, this, &CFEReport::fromRuntime);
    connect(m_transport, &SessionTransport::closed, this, &CFEReport::runtimeClosed);
}

CFEReport::~CFEReport()
{
    // Closing the socket can still reach slots that use the transport, so the transport is deleted
    // last.
    delete m_viewer;
    delete m_transport;
}

void CFEReport::setDefaultViewerProvider(ReportViewerProvider* provider)
{
    ms_DefaultProvider = provider;
}

ReportViewerProvider* CFEReport::getDefaultViewerProvider()
{
    return ms_DefaultProvider;
}

void CFEReport::writeLog(int level, QString const& text) const
{
    Diagnostics::log(LogMessage::ReportViewer, LogMessage::MessageLevel(level), text,
                     QString::number(m_transport->connectionId()));
}

void CFEReport::start()
{
    if (!m_provider)
        m_provider = ms_DefaultProvider;
    if (!m_provider) {
        viewerFailsToStart();
        return;
    }
    m_startedConnection = connect(m_provider, &ReportViewerProvider::viewerStarted, this, &CFEReport::viewerStarted);
    connect(m_provider, &ReportViewerProvider::viewerFailsToStart, this, &CFEReport::viewerFailsToStart);
    connect(this, &CFEReport::viewerRequested, m_provider, &ReportViewerProvider::startViewer);
    writeLog(LogMessage::Normal, QStringLiteral("Report stream: waiting for the report viewer"));
    // The provider may answer within this call, so its signals are connected beforehand.
    emit viewerRequested();
}

void CFEReport::viewerStarted(QString const& host, quint16 port)
{
    // Only the first announcement counts; later ones serve other streams.
    disconnect(m_startedConnection);
    // Also drops viewerFailsToStart, so that a later failure meant for another stream cannot end
    // this one.
    if (m_provider)
        disconnect(m_provider, nullptr, this, nullptr);
    // The stream may have ended while it waited for deletion; no socket is opened then.
    if (m_ended)
        return;
    writeLog(LogMessage::Normal, QStringLiteral("Report stream: connecting to the report viewer at %1:%2").arg(host).arg(port));
    m_viewer = new QTcpSocket(this);
    connect(m_viewer, &QTcpSocket::connected, this, &CFEReport::viewerConnected);
    connect(m_viewer, &QTcpSocket::readyRead, this, &CFEReport::fromViewer);
    connect(m_viewer, &QTcpSocket::disconnected, this, &CFEReport::viewerClosed);
    // A refused connection emits no disconnected, so before m_viewerReady this is what ends the
    // relay.
    connect(m_viewer, &QTcpSocket::errorOccurred, this, [this]() {
        if (m_viewerReady)
            return; // a closed connection also reports disconnected
        writeLog(LogMessage::Important,
                 QStringLiteral("Report stream: the report viewer cannot be reached: %1").arg(m_viewer->errorString()));
        end();
    });
    m_viewer->connectToHost(host, port);
}

void CFEReport::viewerFailsToStart()
{
    if (m_ended)
        return;
    writeLog(LogMessage::Important, QStringLiteral("Viewer failed to start, abort..."));
    end();
}

void CFEReport::viewerConnected()
{
    m_viewerReady = true;
    m_viewer->write(m_pending);
    m_pending.clear();
    // The runtime closed before the viewer was reached. disconnectFromHost() first sends what was
    // just written, so the stream arrives whole.
    if (m_runtimeClosed)
        m_viewer->disconnectFromHost();
}

void CFEReport::fromRuntime(QByteArray const& bytes)
{
    if (m_ended)
        return;
    if (m_viewerReady)
        m_viewer->write(bytes);
    else
        m_pending += bytes;
}

void CFEReport::fromViewer()
{
    // Read even after the end, when the bytes are dropped.
    QByteArray const bytes = m_viewer->readAll();
    if (!m_ended && !bytes.isEmpty())
        m_transport->sendUnframed(bytes);
}

// The viewer gets the rest of the stream before its connection is closed.
void CFEReport::runtimeClosed()
{
    if (m_runtimeClosed)
        return;
    m_runtimeClosed = true;
    if (m_ended)
        return;
    // If the viewer is not connected yet, viewerConnected closes it after sending m_pending.
    if (m_viewerReady)
        m_viewer->disconnectFromHost();
}

void CFEReport::viewerClosed()
{
    if (m_ended)
        return;
    // The last bytes are fetched before end() sets m_ended, after which fromViewer would drop
    // them.
    fromViewer();
    end();
}

void CFEReport::end()
{
    if (m_ended)
        return;
    // Set before anything is emitted or closed: disconnectFromHost() may emit disconnected at
    // once, and viewerClosed must then return.
    m_ended = true;
    writeLog(LogMessage::Normal, QStringLiteral("Report stream ended"));
    emit finished(m_transport->connectionId());
    if (m_viewer)
        m_viewer->disconnectFromHost();
    // The transport has already closed, so there is no closed signal to wait for. Deletion is
    // deferred because a signal of the socket or the provider may still be running.
    if (m_runtimeClosed) {
        deleteLater();
        return;
    }
    // The transport goes once it has passed on what it still holds.
    connect(m_transport, &SessionTransport::closed, this, &QObject::deleteLater);
    // Whichever comes first, closed or this timer, deletes the object; a runtime that never
    // finishes closing cannot keep it alive.
    QTimer::singleShot(CloseTimeout, this, &QObject::deleteLater);
    m_transport->close();
}

#include "moc_cfereport.cpp"
