#ifndef ZEL_HTTPFILERETRIEVER_H
#define ZEL_HTTPFILERETRIEVER_H

#include "controller/images/pixmapdata.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

class AUIConnection;
class FHttp;
class PixMapFactory;
class QTimer;

// One picture download of the image service, for every request of one URL.
// A name without the picture's extension is tried again with each picture
// extension in turn; a picture that is not there in the end is asked of the
// runtime. The download removes itself from the service when it has served
// its requests or none is left, and deletes itself later.
class HTTPFileRetriever : public QObject {
    Q_OBJECT
public:
    // Without an FHttp object the download makes its own, from the
    // connection's application-server shortcut or a default one.
    HTTPFileRetriever(AUIConnection* connection, PixMapFactory* factory, PixMapData const& data,
                      int extensionIndex, FHttp* http);
    ~HTTPFileRetriever() override;

    // Registers the download with the service and sends the first request.
    void start();

    // Adds a request unless one of the same node waits already.
    void addNode(PixMapData const& data);
    // Drops the node's requests (with that background flag, all when the
    // node is deleted); true when none is left and the download ended.
    bool removeNode(Shared<Node> const& node, bool nodeDeleted, bool background);

    QUrl const& getUrl() const { return m_url; }
    QList<PixMapData> const& getWaiting() const { return m_waiting; }
    FHttp* getHttp() const { return m_http; }

    // How long a download waits for its answer before it gives the host up.
    static int answerTimeout();
    static void setAnswerTimeout(int msecs);

protected:
    // Sends a GET of the URL; the answer comes to answered().
    virtual void sendRequest(QUrl const& url);
    // The server's answer, or a failure (network error 1000 is success).
    void answered(QByteArray const& data, int networkError);
    void timedOut();

private:
    void requestFinished();
    bool tryNextExtension();
    void handToRuntime();
    void end();
    QUrl completedUrl() const;

    AUIConnection* m_connection;
    PixMapFactory* m_factory;
    QList<PixMapData> m_waiting;
    QUrl m_url;
    // What is asked of the server: the URL completed, with the current
    // extension trial.
    QUrl m_requestUrl;
    int m_extensionIndex;
    FHttp* m_http;
    QTimer* m_timer;
    bool m_ended = false;
};

#endif
