#ifndef ZEL_FNETWORKACCESSMANAGER_H
#define ZEL_FNETWORKACCESSMANAGER_H

#include "controller/http/fhttp.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

class View;
class WebContainer;

// The network access of one web page. It decides what the page may load
// (http, https, qrc, data, and local files only inside the web components
// location; docs/webcomponents.md), sends http and https through the
// client's own HTTP stack, and keeps the program's one cookie jar.
class FNetworkAccessManager : public QNetworkAccessManager {
    Q_OBJECT
public:
    FNetworkAccessManager(View* view, WebContainer* container, QObject* parent);

    // Takes the program's jar without owning it, and takes the next one
    // when the monitor replaces it.
    void initCookieJar();
    // Whether a page of this session may load the address.
    bool isAllowed(QUrl const& url) const;

protected:
    QNetworkReply* createRequest(Operation operation, QNetworkRequest const& request,
                                 QIODevice* outgoingData) override;

private slots:
    void cookieJarDeleted();

private:
    void writeLog(int level, QString const& text) const;

    View* m_view;
    QPointer<WebContainer> m_container;
};

// One page request answered through FHttp, read by the page engine.
class FNetworkReply : public QNetworkReply {
    Q_OBJECT
public:
    FNetworkReply(WebContainer* container, View* view, QObject* parent);
    ~FNetworkReply() override;

    // Starts the exchange.
    void setRequest(QNetworkAccessManager::Operation operation, QNetworkRequest const& request,
                    QIODevice* outgoingData);
    // Ends at once, refused, without any exchange.
    void refuse(QNetworkRequest const& request);

    qint64 bytesAvailable() const override;
    bool isSequential() const override { return true; }
    void abort() override;

signals:
    void readChannelFinished();

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private slots:
    void on_m_Http_finished(bool error);

private:
    void finish();

    View* m_view;
    QPointer<WebContainer> m_container;
    FHttp* m_http = nullptr;
    QByteArray m_body;
    FHttpRequestHeader m_header;
    QByteArray m_requestBody;
};

#endif
