/*
 * Resolves a dictionary name to two file or web addresses and builds an FHunspell from them. The
 * constructor splits the name, run() picks the local or the download route, and both routes meet
 * in load(). Success and failure alike are reported through
 * SpellDictionaryManager::dictonnaryLoaded(), which also ends the thread.
 */
#include "controller/spelling/spelldictionaryloader.h"

#include "controller/spelling/spelldictionarymanager.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/widget/fhunspell.h"

#include <QFileInfo>

// The initialisers rely on the declaration order in the header: both parts must be set before
// partUrl() reads them.
SpellDictionaryLoader::SpellDictionaryLoader(const QString& name)
    : m_Name(name)
    , m_AffixPart(name.section(QLatin1Char('|'), 0, 0))
    , m_DictPart(name.section(QLatin1Char('|'), 1, 1))
    , m_AffixUrl(partUrl(m_AffixPart))
    , m_DictUrl(partUrl(m_DictPart))
{
    connect(&m_SpellDictionaryDownloader, &SpellDictionaryDownloader::downloaded, this,
            &SpellDictionaryLoader::on_m_SpellDictionaryDownloader_downloaded);
    // A failed download ends like a failed load: the name can be asked again.
    connect(&m_SpellDictionaryDownloader, &SpellDictionaryDownloader::failed, this,
            [this] { SpellDictionaryManager::dictonnaryLoaded(this, nullptr, m_Name); });
}

SpellDictionaryLoader::~SpellDictionaryLoader()
{
    // A QThread must not be destroyed while it runs: quit() ends exec(), and wait() blocks until
    // run() has returned.
    quit();
    wait();
}

QUrl SpellDictionaryLoader::partUrl(const QString& part)
{
    if (Utilities::isUrl(part))
        return QUrl::fromUserInput(part);
    const QFileInfo file(part);
    if (!part.isEmpty() && file.exists() && file.isFile() && file.isReadable())
        return QUrl::fromLocalFile(file.canonicalFilePath());
    return QUrl();
}

void SpellDictionaryLoader::run()
{
    // The prefix test covers https as well. A mixed pair, one local file and one web address,
    // matches neither branch and is reported as a failure.
    auto isHttp = [](const QUrl& url) { return url.scheme().startsWith(QLatin1String("http"), Qt::CaseInsensitive); };
    if (m_AffixUrl.isLocalFile() && m_DictUrl.isLocalFile()) {
        load(m_AffixUrl.toLocalFile(), m_DictUrl.toLocalFile());
    } else if (isHttp(m_AffixUrl) && isHttp(m_DictUrl)) {
        // The downloader answers in the GUI thread; it is asked there too.
        const QUrl affix = m_AffixUrl, dict = m_DictUrl;
        QMetaObject::invokeMethod(
            &m_SpellDictionaryDownloader, [this, affix, dict] { m_SpellDictionaryDownloader.download(affix, dict); },
            Qt::QueuedConnection);
    } else {
        SpellDictionaryManager::dictonnaryLoaded(this, nullptr, m_Name);
    }
    exec();
}

void SpellDictionaryLoader::load(const QString& affixPath, const QString& dictPath)
{
    auto readable = [](const QString& path) {
        const QFileInfo file(path);
        return file.exists() && file.isFile() && file.isReadable();
    };
    FHunspell* dictionary = nullptr;
    if (readable(affixPath) && readable(dictPath)) {
        dictionary = new FHunspell(affixPath, dictPath);
        // Nobody else holds the pointer yet, so it is deleted here; a null dictionary then stands
        // for the failure.
        if (!dictionary->hasWordTable()) {
            delete dictionary;
            dictionary = nullptr;
        }
    }
    SpellDictionaryManager::dictonnaryLoaded(this, dictionary, m_Name);
}

void SpellDictionaryLoader::on_m_SpellDictionaryDownloader_downloaded(const QString& affixFilePath,
                                                                       const QString& dictFilePath)
{
    load(affixFilePath, dictFilePath);
}

#include "moc_spelldictionaryloader.cpp"
