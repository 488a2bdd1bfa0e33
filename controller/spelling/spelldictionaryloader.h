#ifndef ZEL_SPELLDICTIONARYLOADER_H
#define ZEL_SPELLDICTIONARYLOADER_H

#include "controller/spelling/spelldictionarydownloader.h"

#include <QSharedPointer>
#include <QThread>
#include <QUrl>

class FHunspell;

// Builds the dictionary of one name ("<affix>|<dictionary>", each a local
// file or an http(s) URL): from local files in its own thread, from URLs
// after their download, in the GUI thread. It reports the outcome to the
// registry (SpellDictionaryManager), which tells the waiting text edits and
// retires the loader.
class SpellDictionaryLoader : public QThread {
    Q_OBJECT
public:
    explicit SpellDictionaryLoader(const QString& name);
    ~SpellDictionaryLoader() override;

    QString name() const { return m_Name; }

    // Builds the dictionary from two files and reports it, or no dictionary.
    void load(const QString& affixPath, const QString& dictPath);

signals:
    void hunspellReady(QSharedPointer<FHunspell> dictionary);

protected:
    void run() override;

private slots:
    void on_m_SpellDictionaryDownloader_downloaded(const QString& affixFilePath, const QString& dictFilePath);

private:
    static QUrl partUrl(const QString& part);

    QString m_Name;
    QString m_AffixPart;
    QString m_DictPart;
    QUrl m_AffixUrl;
    QUrl m_DictUrl;
    SpellDictionaryDownloader m_SpellDictionaryDownloader;
};

#endif
