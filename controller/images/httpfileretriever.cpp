/*
 * Fetches one picture over HTTP for all the records in m_waiting. start() registers the download
 * and sends the request; the answer or the timeout comes to answered(), which delivers the
 * picture, tries a further extension, or hands the records to the runtime. These ways finish in
 * end(), which gives the FHttp object back to the factory. While records are being delivered
 * m_ended is set, so that cancellations coming back from the factory do not end the download a
 * second time.
 */
#include "controller/images/httpfileretriever.h"

#include "controller/session/auiconnection.h"
#include "controller/http/fhttp.h"
#include "controller/http/networkauthentication.h"
#include "controller/images/pixmapfactory.h"
#include "exe-monitor/foundation/connectionsettings.h"

#include <QPixmap>
#include <QTimer>

namespace {
int s_counter = 0;
int s_answerTimeout = 30000;
} // namespace

int HTTPFileRetriever::answerTimeout()
{
    return s_answerTimeout;
}

void HTTPFileRetriever::setAnswerTimeout(int msecs)
{
    s_answerTimeout = msecs;
}

HTTPFileRetriever::HTTPFileRetriever(AUIConnection* connection, PixMapFactory* factory, PixMapData const& data,
                                     int extensionIndex, FHttp* http)
    : m_connection(connection)
    , m_factory(factory)
    , m_waiting{data}
    , m_url(data.url)
    , m_extensionIndex(extensionIndex)
    , m_http(http)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("HTTPFR%1").arg(s_counter++));
    // Single shot, and started anew for each attempt: an extension trial gets the full waiting
    // time again.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &HTTPFileRetriever::timedOut);
}

HTTPFileRetriever::~HTTPFileRetriever()
{
    // Deleted by the service while running: the request goes with its object.
    if (!m_ended && m_http)
        m_http->deleteLater();
}

QUrl HTTPFileRetriever::completedUrl() const
{
    if (!m_url.authority().isEmpty() || !m_connection || m_connection->getType() != 1)
        return m_url;
    QString base = m_connection->getPictureUrl();
    if (base.isEmpty())
        base = ConnectionSettings::pictureUrl();
    QUrl picture(base);
    if (picture.authority().isEmpty()) {
        QUrl const host(m_connection->getHostUrl());
        picture.setScheme(host.scheme());
        picture.setAuthority(host.authority());
    }
    QUrl completed(picture);
    QString path = picture.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    QString relative = m_url.path();
    // The base path ends in a slash by now, so leading slashes of the name would double it.
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    completed.setPath(path + relative);
    completed.setQuery(m_url.query());
    return completed;
}

void HTTPFileRetriever::start()
{
    // Must come first: end() can be reached before this method returns, and removeHFR finds the
    // download by this URL. The key is the URL as requested, not the completed one.
    m_factory->registerRetriever(m_url, this);
    m_requestUrl = completedUrl();
    if (m_requestUrl.host().isEmpty()) {
        handToRuntime();
        return;
    }
    if (!m_http)
        m_http = m_connection ? m_connection->createHttp() : nullptr;
    // An object of its own: it may serve several downloads of a host in turn.
    if (!m_http)
        m_http = FHttp::createStandalone();
    // Connected once; the extension trials reuse the same object and connection.
    connect(m_http, &FHttp::requestFinished, this, &HTTPFileRetriever::requestFinished);
    m_timer->start(s_answerTimeout);
    sendRequest(m_requestUrl);
}

void HTTPFileRetriever::sendRequest(QUrl const& url)
{
    FHttpRequestHeader header;
    header.m_Method = QStringLiteral("GET");
    header.m_Url = url;
    m_http->request(header, QByteArray(), true, true);
}

void HTTPFileRetriever::requestFinished()
{
    answered(m_http->readAll(), int(m_http->m_NetworkError));
}

void HTTPFileRetriever::timedOut()
{
    // The code -2 is this class's own mark for a missing answer and is handled in answered() like
    // an unreachable host.
    answered(QByteArray(), -2);
}

void HTTPFileRetriever::answered(QByteArray const& data, int networkError)
{
    // An answer that arrives after the end, or during a delivery, is dropped.
    if (m_ended)
        return;
    m_timer->stop();
    // Refused, unknown host, or no answer in time: the host's queue goes too.
    if (networkError == 0 || networkError == 2 || networkError == -2) {
        QList<PixMapData> const records = m_waiting;
        m_waiting.clear();
        m_ended = true;
        // The host entry goes before end() runs; removeHFR then finds none and deletes the FHttp
        // object instead of starting the next queued download on it.
        m_factory->removeHost(m_url);
        for (PixMapData const& record : records)
            m_factory->updatePixmap(record, QByteArray(), QPixmap());
        // end() returns at once while the flag is set, so it is taken back before the call.
        m_ended = false;
        end();
        return;
    }
    bool const ok = networkError == AbstractNetworker::NO_ERROR && !data.isEmpty();
    QPixmap pixmap;
    enum { None, SVG, Movie, Picture } kind = None;
    if (ok) {
        // The order matters: an animated picture would also load as a still one, showing a single
        // frame, so the animation test comes before loadFromData. The pixmap decoded there is
        // reused for all records.
        if (data.contains("<svg"))
            kind = SVG;
        else if (PixMapFactory::isAnimated(&data))
            kind = Movie;
        else if (pixmap.loadFromData(data))
            kind = Picture;
    }
    if (kind == None) {
        if (tryNextExtension()) {
            m_timer->start(s_answerTimeout);
            sendRequest(m_requestUrl);
            return;
        }
        handToRuntime();
        return;
    }
    // Deliveries cancel the nodes' other requests, which reach this
    // download too: the list is taken first.
    QList<PixMapData> const records = m_waiting;
    m_waiting.clear();
    m_ended = true;
    for (PixMapData const& record : records) {
        if (kind == SVG)
            m_factory->updateSVG(record, data);
        else if (kind == Movie)
            m_factory->updateMovie(record, data);
        else
            m_factory->updatePixmap(record, data, pixmap);
    }
    m_ended = false;
    end();
}

// Builds each trial from the completed URL, so suffixes do not pile up: "/pics/save" is followed
// by "/pics/save.svg", then "/pics/save.SVG". Starting at index 0, the 16 extensions allow up to
// 17 requests. A path that already ends in a supported extension gets no trial.
bool HTTPFileRetriever::tryNextExtension()
{
    QString const base = completedUrl().path();
    for (QString const& extension : PixMapFactory::ms_Supported)
        if (base.endsWith(extension))
            return false;
    if (m_extensionIndex >= PixMapFactory::ms_Supported.size())
        return false;
    m_requestUrl = completedUrl();
    m_requestUrl.setPath(base + PixMapFactory::ms_Supported.at(m_extensionIndex++));
    return true;
}

// Empties the list first, for the same reason as the deliveries in answered(): getPictureFromKTB
// may answer at once and cancel the node's requests.
void HTTPFileRetriever::handToRuntime()
{
    QList<PixMapData> const records = m_waiting;
    m_waiting.clear();
    m_ended = true;
    for (PixMapData const& record : records)
        m_factory->getPictureFromKTB(record);
    m_ended = false;
    end();
}

void HTTPFileRetriever::addNode(PixMapData const& data)
{
    for (PixMapData const& waiting : qAsConst(m_waiting))
        if (waiting.node == data.node)
            return;
    m_waiting.append(data);
}

// The result tells PixMapFactory::remove that this download has left its map and that its walk
// must start again. During a delivery the answer is false, as answered() or handToRuntime() will
// end the download itself.
bool HTTPFileRetriever::removeNode(Shared<Node> const& node, bool nodeDeleted, bool background)
{
    if (m_ended)
        return false;
    for (int i = m_waiting.size() - 1; i >= 0; --i) {
        PixMapData const& data = m_waiting.at(i);
        if (data.node != node || (!nodeDeleted && data.background != background))
            continue;
        m_factory->reportWrongFlag(node, __FILE__, __LINE__);
        m_waiting.removeAt(i);
    }
    if (!m_waiting.isEmpty())
        return false;
    end();
    return true;
}

void HTTPFileRetriever::end()
{
    if (m_ended)
        return;
    m_ended = true;
    m_timer->stop();
    // Disconnected before it is handed over: the factory may run the next download on the same
    // object, whose answers must not arrive here.
    if (m_http)
        disconnect(m_http, nullptr, this, nullptr);
    m_factory->removeHFR(m_url, m_http);
    // Deferred, because the call can come from a signal of the timer or the FHttp object.
    deleteLater();
}

#include "moc_httpfileretriever.cpp"
