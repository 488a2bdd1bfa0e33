#ifndef ZEL_PIXMAPFACTORY_H
#define ZEL_PIXMAPFACTORY_H

#include "controller/images/pixmapdata.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class AUIConnection;
class FHttp;
class HTTPFileRetriever;
class View;

// The image service of one View: resolves the picture names that nodes ask
// for and hands the pictures to the nodes' picture handlers, at once or
// later. It looks in Qt's pixmap cache and the resource cache on disk, for
// local files (working directory, images folder, default images folder),
// downloads over HTTP (at most two at a time per host and port) and asks the
// runtime for the rest by file transfer. Large cached pictures are decoded
// one per idle turn of the event loop. GUI thread only; docs/images.md.
class PixMapFactory : public QObject {
    Q_OBJECT
public:
    // Downloads running for one host and the requests waiting for a free one.
    class HTTPServerData {
    public:
        int running = 0;
        QList<PixMapData> queue;

        // Drops the node's records with that background flag (all of them
        // when the node is deleted).
        void removeNode(Shared<Node> const& node, bool nodeDeleted, bool background, View* view);
        // Moves the records of the URL, in queue order, to the download; a
        // node already waiting there is dropped.
        void removeNodeByURL(QUrl const& url, HTTPFileRetriever* retriever);
        PixMapData popPixMapData();
        // Delivers every queued record as nothing, front first.
        void validateEmptyPixmap(PixMapFactory* factory);
    };

    // A large picture waiting to be decoded.
    struct CachedPixmapToDecode {
        enum Kind { Pixmap = 0, Movie = 1, SVG = 2 };
        PixMapData data;
        QByteArray bytes;
        int kind = Pixmap;
    };

    // Makes the download of a record; tests replace it. The download is
    // started by the service once made.
    using RetrieverCreator =
        std::function<HTTPFileRetriever*(AUIConnection*, PixMapFactory*, PixMapData const&, int, FHttp*)>;

    // Bytes above which a cached or transferred picture is decoded later.
    static constexpr int DeferredDecodingThreshold = 524288;
    // A name lookup this long after the previous one forgets the names
    // resolved before.
    static constexpr int FileNameCacheLifetime = 1001;

    explicit PixMapFactory(View* view);
    ~PixMapFactory() override;

    // Starts a request: node, name, cache flag, placeholder flag, background
    // flag.
    void pixMapRequest(Shared<Node> const& node, QString const& name, bool cache, bool placeholder,
                       bool background);
    // Cancels the node's waiting requests with that background flag (all of
    // them when the node is deleted), also the runtime's file transfers
    // when stopTransfers is set.
    void remove(Shared<Node> const& node, bool nodeDeleted, bool background, bool stopTransfers);

    void updatePixmap(PixMapData const& data, QByteArray const& bytes, QPixmap const& pixmap);
    void updateSVG(PixMapData const& data, QByteArray const& bytes);
    void updateMovie(PixMapData const& data, QByteArray const& bytes);

    void scheduleHTTPRetrieving(PixMapData const& data, FHttp* http);
    // A download that goes away; the host's next queued request starts on
    // its FHttp object when that is idle.
    void removeHFR(QUrl const& url, FHttp* http);
    // The host of the URL cannot be reached: its queued requests end empty.
    void removeHost(QUrl const& url);
    void getPictureFromKTB(PixMapData const& data);
    // The local file of a name, or a null string.
    QString getImageFileName(QString const& name) const;
    void setEmptyIcon(PixMapData const& data) const;

    // Every running download registers itself here under its record's URL.
    void registerRetriever(QUrl const& url, HTTPFileRetriever* retriever);
    QHash<QUrl, HTTPFileRetriever*> const& getRetrievers() const { return m_retrievers; }
    QHash<QString, HTTPServerData*> const& getHosts() const { return m_hosts; }
    int deferredCount() const { return m_deferred.size(); }

    void setRetrieverCreator(RetrieverCreator creator);

    static const QStringList ms_Supported;
    static const char* const ms_DotDotDotIconXpm[];
    static QPixmap const& getDotDotDot();
    static bool isAnimated(QByteArray const* data);
    // The cache keys of a request: the URL's string form, and that with
    // ".svg" or ".movie" appended unless it ends so already.
    static QString cacheKey(QUrl const& url);
    static QString svgKey(QString const& key);
    static QString movieKey(QString const& key);
    // The name a picture is handed over with.
    static QString deliveryName(QUrl const& url);
    // Empties both caches of pictures: Qt's decoded pictures and the
    // resource cache's files, switched on or not.
    static void clearCaches();

public slots:
    // The runtime's file transfer delivers here: like the three above, but
    // pictures above the threshold wait to be decoded.
    void updatePixmap_slot(PixMapData data, QByteArray bytes);
    void updateSVG_slot(PixMapData data, QByteArray bytes);
    void updateMovie_slot(PixMapData data, QByteArray bytes);
    void preScheduleCachedPixmapDecoding();
    void scheduleCachedPixmapDecoding();
    QString QUrlToHostPort(QUrl const& url);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    bool isDestroyed(Shared<Node> const& node) const;
    void closeRequest(PixMapData const& data);
    bool serveFromDiskCache(PixMapData const& data, QString const& key);
    void storeInDiskCache(PixMapData const& data, QString const& key, QByteArray const& bytes) const;
    void serveLocalFile(PixMapData const& data, QString const& name, QString const& file);
    void defer(PixMapData const& data, QByteArray const& bytes, int kind);
    void startDecodingTimer();
    void stopDecodingTimer();
    void reportWrongFlag(Shared<Node> const& node, char const* file, int line) const;
    bool isFileTransferAvailable() const;

    View* m_view;
    AUIConnection* m_connection;
    QHash<QString, HTTPServerData*> m_hosts;
    QHash<QUrl, HTTPFileRetriever*> m_retrievers;
    mutable qint64 m_lastLookup = -1;
    mutable QHash<QString, QString> m_fileNames;
    QList<CachedPixmapToDecode> m_deferred;
    int m_decodingTimer = 0;
    bool m_schedulerConnected = false;
    RetrieverCreator m_retrieverCreator;

    friend class HTTPFileRetriever;
};

#endif
