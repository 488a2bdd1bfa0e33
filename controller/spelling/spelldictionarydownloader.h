#ifndef ZEL_SPELLDICTIONARYDOWNLOADER_H
#define ZEL_SPELLDICTIONARYDOWNLOADER_H

#include "controller/http/abstractnetworker.h"

// Fetches a dictionary given by URL: the affix file, then the dictionary
// file, each stored in the user's cache folder under the last element of its
// URL's path (nothing else of the URL names a file). Lives and answers in
// the GUI thread.
class SpellDictionaryDownloader : public AbstractNetworker {
    Q_OBJECT
public:
    SpellDictionaryDownloader();
    ~SpellDictionaryDownloader() override;

    void download(const QUrl& affixUrl, const QUrl& dictionaryUrl);

    // Where downloaded dictionaries land; taken once per process.
    static QString downloadFolder();

    NetworkAuthenticationCache* getNetworkAuthenticationCache() override { return m_Cache; }
    void on_getFinished(const QHostAddress& host, const QUrl& redirectedUrl, int statusCode,
                        const HttpHeaderData& inputHeaderData, const QByteArray& inputBodyData,
                        NetworkError networkError) override;
    void on_postFinished(const QHostAddress&, const QUrl&, int, const HttpHeaderData&, const QByteArray&,
                         NetworkError) override {}

signals:
    void downloaded(const QString& affixFilePath, const QString& dictFilePath);
    // The download ended without both files.
    void failed();

private:
    void request(const QUrl& url);
    QString store(const QUrl& url, const QByteArray& body, const char* failure);
    void fail(const QString& text);

    NetworkAuthenticationCache* m_Cache;
    QUrl m_AffixUrl;
    QUrl m_DictUrl;
    QString m_AffixFilePath;
};

#endif
