/*
 * Finds the picture a node asks for and sets it on the node. pixMapRequest cancels the node's
 * earlier request, then tries the memory cache, the disk cache, a running download, HTTP, local
 * files and last the runtime's file transfer. Their results meet in updatePixmap, updateSVG and
 * updateMovie, which set the picture, fill the caches and close the request. Downloads run at most
 * two per host entry with a queue behind them, and large data waits in m_deferred to be decoded
 * one item per timer event. The node's pixmapRequested flag ties this together: it is set while a
 * request is open and cleared by remove().
 */
#include "controller/images/pixmapfactory.h"

#include "controller/session/auiconnection.h"
#include "controller/http/cachemanager.h"
#include "controller/http/fhttp.h"
#include "controller/images/httpfileretriever.h"
#include "controller/images/picturetransfer.h"
#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/clock.h"
#include "exe-monitor/foundation/connectionsettings.h"
#include "exe-monitor/foundation/diagnostics.h"
#include "exe-monitor/foundation/logmessage.h"
#include "exe-monitor/foundation/sharedfileinfo.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/windows/nuserinterface.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPixmapCache>
#include <QTimerEvent>

// ---- PixMapData ------------------------------------------------------------------

PixMapData::PixMapData()
    : timeStamp(QDateTime::currentDateTime())
{
}

PixMapData::PixMapData(Shared<Node> const& node_, QUrl const& url_, bool cache_, bool placeholder_,
                       bool background_, int extensionIndex_, QDateTime const& timeStamp_)
    : node(node_)
    , url(url_)
    , cache(cache_)
    , placeholder(placeholder_)
    , background(background_)
    , extensionIndex(quint8(extensionIndex_))
    , timeStamp(timeStamp_)
{
    markNode();
}

// Written out because a copy has to mark the node as well; the defaulted assignment does not.
PixMapData::PixMapData(PixMapData const& other)
    : node(other.node)
    , url(other.url)
    , cache(other.cache)
    , placeholder(other.placeholder)
    , background(other.background)
    , extensionIndex(other.extensionIndex)
    , timeStamp(other.timeStamp)
{
    markNode();
}

void PixMapData::markNode()
{
    if (node)
        node->flags().pixmapRequested = true;
}

// ---- Static data -------------------------------------------------------------------

const QStringList PixMapFactory::ms_Supported =
    QStringLiteral(".svg,.SVG,.png,.PNG,.gif,.GIF,.jpg,.JPG,.tif,.TIF,.tiff,.TIFF,.bmp,.BMP,.ico,.ICO")
        .split(QLatin1Char(','));

// An XPM of 12 by 10 pixels in two colours, black for b and transparent for the dot.
const char* const PixMapFactory::ms_DotDotDotIconXpm[] = {
    "12 10 2 1",    "b c black",    ". c None",     "............", "............",
    "............", "............", "............", "............", "............",
    ".bb..bb..bb.", ".bb..bb..bb.", "............"};

// Built on the first call and not as a static member, since a QPixmap needs the application object
// to exist.
QPixmap const& PixMapFactory::getDotDotDot()
{
    static const QPixmap picture(ms_DotDotDotIconXpm);
    return picture;
}

namespace {
QPixmap const& emptyIcon()
{
    static const QPixmap picture = [] {
        QPixmap transparent(16, 16);
        // A new QPixmap has undefined content until it is filled.
        transparent.fill(Qt::transparent);
        return transparent;
    }();
    return picture;
}


// Both kinds of separator count, so that getImageFileName can compare two folders without regard
// to a trailing slash.
QString withSlash(QString const& folder)
{
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    return folder + QLatin1Char('/');
}

bool startsWithHttp(QUrl const& url)
{
    return url.scheme().startsWith(QLatin1String("http"), Qt::CaseInsensitive);
}
} // namespace

bool PixMapFactory::isAnimated(QByteArray const* data)
{
    if (!data || data->isEmpty())
        return false;
    // QBuffer wants a non-const array; the copy shares its data with the original until one of
    // them is written to.
    QByteArray bytes = *data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A still picture, or data the reader does not know, gives a count of 0 or 1.
    return reader.imageCount() > 1;
}

QString PixMapFactory::cacheKey(QUrl const& url)
{
    return url.toString();
}

// The suffix records the kind of data in the disk cache, so serveFromDiskCache knows how to
// deliver an entry without looking into it. One URL thus has three possible keys: with ".svg",
// with ".movie" and plain.
QString PixMapFactory::svgKey(QString const& key)
{
    return key.endsWith(QLatin1String(".svg")) ? key : key + QLatin1String(".svg");
}

QString PixMapFactory::movieKey(QString const& key)
{
    return key.endsWith(QLatin1String(".movie")) ? key : key + QLatin1String(".movie");
}

// A name without a scheme gets one for the node: "save.png" is delivered as "file:save.png".
QString PixMapFactory::deliveryName(QUrl const& url)
{
    return url.scheme().isEmpty() ? QLatin1String("file:") + url.toString() : url.toString();
}

// Both caches are shared by the whole process, so this affects other factories too. Running
// downloads are not stopped.
void PixMapFactory::clearCaches()
{
    QPixmapCache::clear();
    CacheManager::getInstance()->clear();
}

// ---- Life ----------------------------------------------------------------------------

PixMapFactory::PixMapFactory(View* view)
    : m_view(view)
    , m_connection(view ? view->getConnection() : nullptr)
    , m_retrieverCreator([](AUIConnection* connection, PixMapFactory* factory, PixMapData const& data,
                            int extensionIndex, FHttp* http) {
        return new HTTPFileRetriever(connection, factory, data, extensionIndex, http);
    })
{
    // Registered once per process, so that records can be passed as arguments of queued calls.
    static const int registered = qRegisterMetaType<PixMapData>("PixMapData");
    Q_UNUSED(registered)
}

PixMapFactory::~PixMapFactory()
{
    stopDecodingTimer();
    // The map is emptied before the downloads are deleted, so nothing can find a half-destroyed
    // one in it. Their destructors dispose of the FHttp objects.
    QHash<QUrl, HTTPFileRetriever*> const retrievers = m_retrievers;
    m_retrievers.clear();
    qDeleteAll(retrievers);
    qDeleteAll(m_hosts);
    m_hosts.clear();
}

void PixMapFactory::setRetrieverCreator(RetrieverCreator creator)
{
    m_retrieverCreator = std::move(creator);
}

// A null node counts as destroyed, so callers need no test of their own before they touch the
// node.
bool PixMapFactory::isDestroyed(Shared<Node> const& node) const
{
    return !node || node->flags().destroying || node->flags().tearDown;
}

// getPictureFromKTB relies on this test before it dereferences the connection and its transfer
// object.
bool PixMapFactory::isFileTransferAvailable() const
{
    return m_connection && m_connection->supportsFileTransfer() && m_connection->getPictureTransfer();
}

// ---- Requests ----------------------------------------------------------------------

void PixMapFactory::pixMapRequest(Shared<Node> const& node, QString const& name, bool cache, bool placeholder,
                                  bool background)
{
    if (!node)
        return;
    QUrl url = Utilities::isUrl(name) ? QUrl::fromUserInput(name) : QUrl(name);
    if (!url.scheme().isEmpty() && url.port() == -1) {
        QString const scheme = url.scheme().toLower();
        if (scheme.startsWith(QLatin1String("https")))
            url.setPort(443);
        else if (scheme.startsWith(QLatin1String("http")))
            url.setPort(80);
    }
    if (node->flags().pixmapRequested && node->getPixmapUrl() == name)
        return; // the same picture is on its way

    // remove() clears the flag and the node's picture URL, so both are set after it, not before.
    remove(node, false, background, true);
    node->flags().pixmapRequested = true;
    node->setPixmapUrl(name);
    PixMapData const data(node, url, cache, placeholder, background, 0, QDateTime());

    // An empty name takes the picture away: the delivery without bytes sets an empty pixmap, or
    // the dots if a placeholder is wanted.
    if (name.isEmpty()) {
        updatePixmap(data, QByteArray(), QPixmap());
        return;
    }

    QString const key = cacheKey(url);
    CacheManager* disk = CacheManager::getInstance();
    if (cache) {
        QPixmap cached;
        // The memory cache is filled by updatePixmap alone, so SVG data and animations have to
        // come from the disk cache below.
        if (QPixmapCache::find(key, &cached)) {
            updatePixmap(data, QByteArray(), cached);
            return;
        }
        if (disk->isActive() && serveFromDiskCache(data, key))
            return;
    }

    if (!url.isValid()) {
        // A URL that cannot be parsed ends with an empty pixmap; the copy drops the placeholder so
        // that no dots are left behind.
        PixMapData plain(data);
        plain.placeholder = false;
        updatePixmap(plain, QByteArray(), QPixmap());
        return;
    }

    // One download serves all requests for a URL. Joining it avoids a second transfer and does not
    // count against the host's limit.
    if (HTTPFileRetriever* running = m_retrievers.value(url)) {
        if (placeholder)
            setEmptyIcon(data);
        running->addNode(data);
        return;
    }

    if (startsWithHttp(url)) {
        if (placeholder)
            setEmptyIcon(data);
        PixMapData record(data);
        if (!cache && disk->isActive()) {
            for (QString const& candidate : {svgKey(key), movieKey(key), key}) {
                QFileInfo const file = disk->find(candidate);
                if (!file.fileName().isEmpty()) {
                    record.timeStamp = disk->getCachedFileDateTime(file);
                    break;
                }
            }
        }
        scheduleHTTPRetrieving(record, nullptr);
        return;
    }

    // A null name means that nothing was found locally, and the search goes on.
    QString const file = getImageFileName(name);
    if (!file.isNull()) {
        serveLocalFile(data, name, file);
        return;
    }

    if (m_connection && m_connection->getType() == 1
        && !(m_connection->getPictureUrl().isEmpty() && ConnectionSettings::pictureUrl().isEmpty())) {
        // The name still lacks a host here; HTTPFileRetriever completes it from the picture URL.
        scheduleHTTPRetrieving(data, nullptr);
        return;
    }
    getPictureFromKTB(data);
}

// Looks for the SVG, the animation and the plain entry in this order and uses the first one found.
// True means the request is taken care of, even if the decoding is still to come.
bool PixMapFactory::serveFromDiskCache(PixMapData const& data, QString const& key)
{
    CacheManager* disk = CacheManager::getInstance();
    QString const keys[] = {svgKey(key), movieKey(key), key};
    int const kinds[] = {CachedPixmapToDecode::SVG, CachedPixmapToDecode::Movie, CachedPixmapToDecode::Pixmap};
    for (int i = 0; i < 3; ++i) {
        QFileInfo const info = disk->find(keys[i]);
        if (info.fileName().isEmpty())
            continue;
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            return false; // as if nothing were cached
        QByteArray const bytes = file.readAll();
        // Decoding large data here would hold up the caller, so it is left to the timer.
        if (bytes.size() > DeferredDecodingThreshold) {
            defer(data, bytes, kinds[i]);
        } else if (kinds[i] == CachedPixmapToDecode::SVG) {
            updateSVG(data, bytes);
        } else if (kinds[i] == CachedPixmapToDecode::Movie) {
            updateMovie(data, bytes);
        } else {
            // The null pixmap makes updatePixmap decode the bytes itself.
            updatePixmap(data, bytes, QPixmap());
        }
        return true;
    }
    return false;
}

// Serves a file found by getImageFileName. An SVG file is passed to the node by name and not read
// here, so none of the update methods closes its request and closeRequest has to be called
// directly.
void PixMapFactory::serveLocalFile(PixMapData const& data, QString const& name, QString const& fileName)
{
    if (fileName.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        if (!isDestroyed(data.node))
            data.node->setSVGByFile(fileName, name, data.background, Node::FinalPixmap);
        closeRequest(data);
        return;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        // Left waiting, the node could never ask for this name again.
        Diagnostics::log(LogMessage::Error, LogMessage::Detail,
                         QStringLiteral("Picture file %1 cannot be read: %2").arg(fileName, file.errorString()),
                         m_connection ? m_connection->getConnectionId() : QStringLiteral("-1"));
        updatePixmap(data, QByteArray(), QPixmap());
        return;
    }
    QByteArray const bytes = file.readAll();
    if (isAnimated(&bytes))
        updateMovie(data, bytes);
    else
        updatePixmap(data, bytes, QPixmap());
}

// ---- Local lookup -------------------------------------------------------------------

QString PixMapFactory::getImageFileName(QString const& name) const
{
    // The lifetime counts from the last lookup, not from the entry's creation: each call renews
    // it, so the names are dropped after a pause of that length. A negative value stands for no
    // lookup yet.
    qint64 const now = Clock::currentMSecsSinceEpoch();
    // A wall clock set back empties the cache too, as a stale one would
    // otherwise last until the clock caught up.
    if (m_lastLookup < 0 || now < m_lastLookup || now - m_lastLookup >= FileNameCacheLifetime)
        m_fileNames.clear();
    m_lastLookup = now;
    // Holds successful searches only. A name that was not found is searched for again on the next
    // call, so a file added later is noticed.
    auto const known = m_fileNames.constFind(name);
    if (known != m_fileNames.constEnd())
        return *known;

    QString const path = Utilities::normalizePath(name);
    QString const imagesFolder = ConnectionSettings::imagesPath();
    QString const defaultFolder = ConnectionSettings::defaultImagesPath();

    SharedFileInfo info(path);
    // Has to be worked out before the lambdas below point info at other files. The complete suffix
    // begins at the first dot of the file name: "save.v2" yields ".v2", which is not supported, so
    // "save.v2.svg" and its siblings are tried.
    bool const hasExtension = ms_Supported.contains(QLatin1Char('.') + info->completeSuffix());
    auto isFile = [&info](QString const& candidate) {
        info->setFile(candidate);
        return info->isFile();
    };
    auto exists = [&info](QString const& candidate) {
        info->setFile(candidate);
        return info->exists();
    };
    auto found = [this, &name](QString const& file) {
        m_fileNames.insert(name, file);
        return file;
    };
    // Tries the extensions in the order of ms_Supported, so with "save.svg" and "save.png" side by
    // side the SVG wins. The null string tells the caller to go on to the next folder.
    auto withExtensions = [&](QString const& base) {
        if (!hasExtension) {
            for (QString const& extension : ms_Supported)
                if (isFile(base + extension))
                    return base + extension;
        }
        return QString();
    };

    // The name as given comes first, then the images folder, then the default folder, each first
    // as it stands and then with the extensions.
    if (isFile(path))
        return found(path);
    QString candidate = withExtensions(path);
    if (!candidate.isNull())
        return found(candidate);
    QString const inImages = withSlash(imagesFolder) + path;
    if (exists(inImages))
        return found(inImages);
    candidate = withExtensions(inImages);
    if (!candidate.isNull())
        return found(candidate);
    // With both settings naming one folder a second round would repeat the same file tests.
    if (withSlash(defaultFolder) != withSlash(imagesFolder)) {
        QString const inDefault = withSlash(defaultFolder) + path;
        if (exists(inDefault))
            return found(inDefault);
        candidate = withExtensions(inDefault);
        if (!candidate.isNull())
            return found(candidate);
    }
    return QString();
}

// ---- Deliveries ------------------------------------------------------------------------

void PixMapFactory::updatePixmap(PixMapData const& data, QByteArray const& bytes, QPixmap const& pixmap)
{
    // A node that is going away gets nothing, and the bytes are not cached either, unlike in
    // updateSVG and updateMovie.
    if (isDestroyed(data.node))
        return;
    // An earlier delivery may have cleared the flag, and remove(), called by closeRequest below,
    // returns at once for a node without it.
    data.node->flags().pixmapRequested = true;
    QString const name = deliveryName(data.url);
    QString const key = cacheKey(data.url);
    if (!bytes.isEmpty()) {
        storeInDiskCache(data, key, bytes);
        // A download has already decoded the picture for its check and passes it along; other
        // callers pass a null pixmap and have it decoded here.
        QPixmap picture = pixmap;
        if (picture.isNull())
            picture.loadFromData(bytes);
        if (!picture.isNull()) {
            data.node->setPixmap(picture, name, data.background, Node::FinalPixmap);
            if (data.cache)
                QPixmapCache::insert(key, picture);
        } else {
            // The bytes are no picture Qt can read: the node shows the dots or nothing, and the
            // memory cache is left alone.
            data.node->setPixmap(data.placeholder ? getDotDotDot() : QPixmap(), name, data.background,
                                 Node::CachedPixmap);
        }
    } else {
        // Without bytes the pixmap is either a hit from the memory cache or null, and null stands
        // for a failed or empty request.
        QPixmap const& picture = pixmap.isNull() && data.placeholder ? getDotDotDot() : pixmap;
        data.node->setPixmap(picture, name, data.background, Node::CachedPixmap);
    }
    closeRequest(data);
}

// Empty data leaves the node's picture as it is and just closes the request. The bytes are cached
// even if the node is being destroyed, so a later request for the URL can use them.
void PixMapFactory::updateSVG(PixMapData const& data, QByteArray const& bytes)
{
    if (!bytes.isEmpty()) {
        if (!isDestroyed(data.node))
            data.node->setSVG(bytes, deliveryName(data.url), data.background, Node::FinalPixmap);
        storeInDiskCache(data, svgKey(cacheKey(data.url)), bytes);
    }
    closeRequest(data);
}

void PixMapFactory::updateMovie(PixMapData const& data, QByteArray const& bytes)
{
    if (!bytes.isEmpty()) {
        if (!isDestroyed(data.node))
            data.node->setMovie(bytes, deliveryName(data.url), data.background, Node::FinalPixmap);
        storeInDiskCache(data, movieKey(cacheKey(data.url)), bytes);
    }
    closeRequest(data);
}

void PixMapFactory::storeInDiskCache(PixMapData const& data, QString const& key, QByteArray const& bytes) const
{
    CacheManager* disk = CacheManager::getInstance();
    // An existing entry is kept, so a picture that came from the disk cache is not written back to
    // it.
    if (data.cache && disk->isActive() && disk->find(key).fileName().isEmpty())
        disk->insert(key, data.timeStamp, bytes);
}

void PixMapFactory::closeRequest(PixMapData const& data)
{
    // Cancels whatever else the node still has open with the same background flag, in downloads,
    // queues, deferred data and transfers. A late answer can then no longer replace the picture
    // just set.
    if (!isDestroyed(data.node))
        remove(data.node, false, data.background, true);
}

// Entry for data from the runtime's file transfer, as are the two slots below. Data above the
// threshold is queued for the timer, data of exactly that size is delivered at once.
void PixMapFactory::updatePixmap_slot(PixMapData data, QByteArray bytes)
{
    if (bytes.size() > DeferredDecodingThreshold)
        defer(data, bytes, CachedPixmapToDecode::Pixmap);
    else
        updatePixmap(data, bytes, QPixmap());
}

void PixMapFactory::updateSVG_slot(PixMapData data, QByteArray bytes)
{
    if (bytes.size() > DeferredDecodingThreshold)
        defer(data, bytes, CachedPixmapToDecode::SVG);
    else
        updateSVG(data, bytes);
}

void PixMapFactory::updateMovie_slot(PixMapData data, QByteArray bytes)
{
    if (bytes.size() > DeferredDecodingThreshold)
        defer(data, bytes, CachedPixmapToDecode::Movie);
    else
        updateMovie(data, bytes);
}

// Shows a transparent icon while a download runs; the request stays open.
void PixMapFactory::setEmptyIcon(PixMapData const& data) const
{
    if (!isDestroyed(data.node))
        data.node->setPixmap(emptyIcon(), data.url.toString(), data.background, Node::PlaceholderPixmap);
}

// ---- Cancelling ------------------------------------------------------------------------

void PixMapFactory::reportWrongFlag(Shared<Node> const& node, char const* file, int line) const
{
    // A record that is being removed must belong to a node marked as waiting. The check runs in QA
    // mode and reports a breach as an error of the view.
    if (m_view && m_view->isQAActive() && node && !node->flags().pixmapRequested)
        m_view->raiseError(QStringLiteral("Wrong node flag(%1) of node %2(%3) in %4:%5")
                               .arg(QStringLiteral("getPixmapUse"))
                               .arg(node->getAuiId())
                               .arg(QString::fromLatin1(node->getAuiClassName()), QString::fromLatin1(file))
                               .arg(line));
}

// Cancels a node's requests: those with the given background flag, or all of them when the node is
// deleted. An unmarked node has none and is skipped quickly; in QA mode the search runs anyway, so
// that reportWrongFlag can find leftovers.
void PixMapFactory::remove(Shared<Node> const& node, bool nodeDeleted, bool background, bool stopTransfers)
{
    if (!node || (!node->flags().pixmapRequested && !(m_view && m_view->isQAActive())))
        return;
    // A download that ends drops out of the map (and is deleted later): the
    // walk starts again on what is left.
    bool restart = true;
    while (restart) {
        restart = false;
        // A copy of the values, since removeNode can change the map: it ends the download, and
        // removeHFR may start a queued one in its place. If that one belongs to the same node, the
        // next round finds it.
        QList<HTTPFileRetriever*> const retrievers = m_retrievers.values();
        for (HTTPFileRetriever* retriever : retrievers) {
            if (retriever->removeNode(node, nodeDeleted, background)) {
                restart = true;
                break;
            }
        }
    }
    for (HTTPServerData* host : qAsConst(m_hosts))
        host->removeNode(node, nodeDeleted, background, m_view);
    // A late delivery would replace the picture the node asks for now.
    for (int i = m_deferred.size() - 1; i >= 0; --i) {
        PixMapData const& data = m_deferred.at(i).data;
        if (data.node == node && (nodeDeleted || data.background == background))
            m_deferred.removeAt(i);
    }
    if (stopTransfers && m_connection) {
        if (PictureTransfer* transfer = m_connection->getPictureTransfer())
            transfer->stopFTPicture(node, nodeDeleted, background);
    }
    // Cleared last: the checks above expect the flag to be set, and a record copied on the way
    // would set it again.
    node->flags().pixmapRequested = false;
    node->resetPixmapUrl();
}

void PixMapFactory::HTTPServerData::removeNode(Shared<Node> const& node, bool nodeDeleted, bool background,
                                               View* view)
{
    for (int i = queue.size() - 1; i >= 0; --i) {
        PixMapData const& data = queue.at(i);
        if (data.node != node || (!nodeDeleted && data.background != background))
            continue;
        if (view && view->getPixMapFactory())
            view->getPixMapFactory()->reportWrongFlag(node, __FILE__, __LINE__);
        queue.removeAt(i);
    }
}

// Moves queued requests for a URL to the download that has just started for it, so the picture is
// fetched once. After takeAt the next record has moved into the same index, hence no step forward.
void PixMapFactory::HTTPServerData::removeNodeByURL(QUrl const& url, HTTPFileRetriever* retriever)
{
    for (int i = 0; i < queue.size();) {
        if (queue.at(i).url == url) {
            retriever->addNode(queue.takeAt(i));
        } else {
            ++i;
        }
    }
}

// The queue must not be empty; removeHFR tests that before it calls.
PixMapData PixMapFactory::HTTPServerData::popPixMapData()
{
    return queue.takeFirst();
}

void PixMapFactory::HTTPServerData::validateEmptyPixmap(PixMapFactory* factory)
{
    // Each record leaves the queue before its delivery, which runs node code and may issue new
    // requests.
    while (!queue.isEmpty())
        factory->updatePixmap(queue.takeFirst(), QByteArray(), QPixmap());
}

// ---- Downloads per host ----------------------------------------------------------------------

QString PixMapFactory::QUrlToHostPort(QUrl const& url)
{
    return QStringLiteral("%1:%2").arg(url.host()).arg(url.port());
}

void PixMapFactory::registerRetriever(QUrl const& url, HTTPFileRetriever* retriever)
{
    m_retrievers.insert(url, retriever);
}

// Starts a download or queues the request. A given FHttp object comes from a finished download of
// the same host; with null the download gets its own.
void PixMapFactory::scheduleHTTPRetrieving(PixMapData const& data, FHttp* http)
{
    if (HTTPFileRetriever* running = m_retrievers.value(data.url)) {
        running->addNode(data);
        return;
    }
    QString const hostKey = QUrlToHostPort(data.url);
    // A reference into the hash: a missing entry is created as null and filled in place. It must
    // not be used after start(), which can change the hash.
    HTTPServerData*& host = m_hosts[hostKey];
    if (!host)
        host = new HTTPServerData;
    // With five pictures of one host two start and three wait; each download that ends lets the
    // next one in through removeHFR.
    if (host->running >= 2) {
        host->queue.append(data);
        return;
    }
    // Counted before the start, because a download that ends at once is already subtracted again
    // inside start().
    ++host->running;
    HTTPFileRetriever* retriever = m_retrieverCreator(m_connection, this, data, data.extensionIndex, http);
    retriever->start();
    // The download may have ended at once (no host): its host entry may be gone.
    if (m_retrievers.value(data.url) != retriever)
        return;
    if (HTTPServerData* current = m_hosts.value(hostKey))
        current->removeNodeByURL(data.url, retriever);
}

// Called by a download that ends. It frees the download's place, passes its FHttp object to the
// next queued request if possible, and otherwise deletes the object.
void PixMapFactory::removeHFR(QUrl const& url, FHttp* http)
{
    HTTPFileRetriever* retriever = m_retrievers.value(url);
    if (!retriever)
        return;
    disconnect(retriever, nullptr, this, nullptr);
    m_retrievers.remove(url);
    QString const hostKey = QUrlToHostPort(url);
    HTTPServerData* host = m_hosts.value(hostKey);
    if (!host) {
        // The host was given up: nothing more will run on the object.
        if (http)
            http->deleteLater();
        return;
    }
    --host->running;
    Shared<NUserInterface> const root = m_view ? m_view->getMainNode() : Shared<NUserInterface>();
    // The next request starts only while the application and its main node are alive, and only on
    // an object that is idle.
    if (!host->queue.isEmpty() && m_view && !m_view->isApplicationEnded() && root && !isDestroyed(root) && http
        && !http->isBusy()) {
        scheduleHTTPRetrieving(host->popPixMapData(), http);
        return;
    }
    // The entry stays while another download runs, as its count is still needed.
    if (host->queue.isEmpty() && host->running <= 0) {
        m_hosts.remove(hostKey);
        delete host;
    }
    if (http)
        http->deleteLater();
}

// Gives up a host that does not answer: its queued requests are answered without a picture instead
// of waiting for a timeout one after another.
void PixMapFactory::removeHost(QUrl const& url)
{
    QString const hostKey = QUrlToHostPort(url);
    // Taken out of the hash before the deliveries, so that their calls to remove() do not touch
    // the queue being emptied and new requests get a fresh entry.
    HTTPServerData* host = m_hosts.take(hostKey);
    if (!host)
        return;
    host->validateEmptyPixmap(this);
    delete host;
}

// ---- Runtime file transfer ---------------------------------------------------------------------

void PixMapFactory::getPictureFromKTB(PixMapData const& data)
{
    // Web addresses are not asked of the runtime; their failed downloads end here with an empty
    // picture or the dots.
    if (!isFileTransferAvailable() || startsWithHttp(data.url)) {
        updatePixmap(data, QByteArray(), QPixmap());
        return;
    }
    // A delivery to the same node may have cleared the flag since the record was made, and the
    // request is about to be open again.
    data.node->flags().pixmapRequested = true;
    if (!isDestroyed(data.node) && data.placeholder)
        data.node->setPixmap(getDotDotDot(), QStringLiteral("dot-dot-dot"), data.background, Node::PlaceholderPixmap);
    FTPictureRequest request;
    request.node = data.node;
    request.name = data.url.toString();
    request.background = data.background;
    // The callbacks below capture this object, so the transfer needs the guarded pointer to tell
    // whether it still exists.
    request.context = this;
    request.deliverSVG = [this, data](QByteArray const& bytes) { updateSVG_slot(data, bytes); };
    request.deliverMovie = [this, data](QByteArray const& bytes) { updateMovie_slot(data, bytes); };
    request.deliverPixmap = [this, data](QByteArray const& bytes) { updatePixmap_slot(data, bytes); };
    m_connection->getPictureTransfer()->getPicture(request);
}

// ---- Deferred decoding ---------------------------------------------------------------------------

void PixMapFactory::defer(PixMapData const& data, QByteArray const& bytes, int kind)
{
    // Items are decoded in the order they were added; remove() takes out those whose request is
    // cancelled meanwhile.
    m_deferred.append(CachedPixmapToDecode{data, bytes, kind});
    preScheduleCachedPixmapDecoding();
}

void PixMapFactory::startDecodingTimer()
{
    // Keeps at most one timer running. With an interval of 0 it fires as soon as the event loop
    // has dealt with what is pending.
    stopDecodingTimer();
    TimerManager* timers = m_view ? m_view->getTimerManager() : nullptr;
    m_decodingTimer = timers ? timers->startTimer(this, 0, __FILE__, __LINE__) : startTimer(0);
}

void PixMapFactory::stopDecodingTimer()
{
    if (!m_decodingTimer)
        return;
    // Chosen as in startDecodingTimer, so that the timer is killed by the side that started it.
    TimerManager* timers = m_view ? m_view->getTimerManager() : nullptr;
    if (timers) {
        timers->killTimer(m_decodingTimer, __FILE__, __LINE__);
    } else {
        killTimer(m_decodingTimer);
        m_decodingTimer = 0;
    }
}

// Decoding waits until the view's scheduler is ready for timers. Until then its signal takes the
// place of the timer, and the flag keeps the signal from being connected twice.
void PixMapFactory::preScheduleCachedPixmapDecoding()
{
    ShowScheduler* scheduler = m_view ? &m_view->getShowScheduler() : nullptr;
    if (!scheduler || scheduler->isReadyWithTimers()) {
        startDecodingTimer();
    } else if (!m_schedulerConnected) {
        stopDecodingTimer();
        connect(scheduler, &ShowScheduler::schedulingPerformed, this, &PixMapFactory::scheduleCachedPixmapDecoding);
        m_schedulerConnected = true;
    }
}

void PixMapFactory::scheduleCachedPixmapDecoding()
{
    // The connection stays in place until timerEvent finds the queue empty.
    startDecodingTimer();
}

void PixMapFactory::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_decodingTimer || m_decodingTimer == 0) {
        QObject::timerEvent(event);
        return;
    }
    // A Qt timer repeats, so it is stopped first and started again below if items are left.
    stopDecodingTimer();
    if (!m_deferred.isEmpty()) {
        // Taken out before the delivery, because closing the request searches m_deferred for the
        // node's entries and removes them.
        CachedPixmapToDecode const item = m_deferred.takeFirst();
        switch (item.kind) {
        case CachedPixmapToDecode::Movie:
            updateMovie(item.data, item.bytes);
            break;
        case CachedPixmapToDecode::SVG:
            updateSVG(item.data, item.bytes);
            break;
        default:
            updatePixmap(item.data, item.bytes, QPixmap());
            break;
        }
    }
    // Looked at afresh, as the delivery may have added or removed items. One item per event lets
    // the user interface react in between.
    if (!m_deferred.isEmpty()) {
        preScheduleCachedPixmapDecoding();
    } else if (m_schedulerConnected && m_view) {
        disconnect(&m_view->getShowScheduler(), &ShowScheduler::schedulingPerformed, this,
                   &PixMapFactory::scheduleCachedPixmapDecoding);
        m_schedulerConnected = false;
    }
}

#include "moc_pixmapfactory.cpp"
