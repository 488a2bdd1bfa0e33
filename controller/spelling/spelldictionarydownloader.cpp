/*
 * Fetches the two files of a spelling dictionary, affix first and dictionary second, and stores
 * them in the application's cache folder. download() starts the first request, and on_getFinished
 * handles both replies, starting the second request itself. m_AffixFilePath holds the state
 * between them: null means the affix reply is awaited, set means the dictionary reply is. A run
 * ends with downloaded() and both paths, or with failed() at the first error. Since URLs and state
 * are members, one object handles one pair at a time.
 */
#include "controller/spelling/spelldictionarydownloader.h"

#include "controller/http/networkauthentication.h"
#include "exe-monitor/foundation/diagnostics.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

// The monitor's terminal sessions share their logins and trusted
// certificates with the downloads: a protected dictionary server asks once.
SpellDictionaryDownloader::SpellDictionaryDownloader()
    : m_Cache(NetworkAuthenticationCache::addTerminalOwner(this))
{
    // Messages emitted by fail() take this route to the diagnostics log too.
    connect(this, &AbstractNetworker::writeLog, this,
            [](LogMessage::MessageType type, LogMessage::MessageLevel level, const QString& text) {
                Diagnostics::log(type, level, text);
            });
}

SpellDictionaryDownloader::~SpellDictionaryDownloader()
{
    // Undoes the registration made in the constructor, so the cache does not keep an owner that no
    // longer exists.
    m_Cache->removeOwner(this);
}

QString SpellDictionaryDownloader::downloadFolder()
{
    // Looked up once, on the first call, and kept for the life of the process. It is empty if Qt
    // finds no such location, which store() checks.
    static const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return folder;
}

void SpellDictionaryDownloader::download(const QUrl& affixUrl, const QUrl& dictionaryUrl)
{
    m_AffixUrl = affixUrl;
    m_DictUrl = dictionaryUrl;
    // Makes the path null again, so the next reply is taken for the affix file even after an
    // earlier completed run.
    m_AffixFilePath.clear();
    request(m_AffixUrl);
}

void SpellDictionaryDownloader::request(const QUrl& url)
{
    get(url, HTTPShortcut(), QByteArray(), HttpHeaderData(), RequestParameter());
}

void SpellDictionaryDownloader::fail(const QString& text)
{
    emit writeLog(LogMessage::Http, LogMessage::Trace, text);
    emit failed();
}

// Only the last element of the path names the file, and only a name: a
// path ending in "/", "." or ".." writes nothing.
QString SpellDictionaryDownloader::store(const QUrl& url, const QByteArray& body, const char* failure)
{
    // For "/dicts/en_US.aff" this gives "en_US.aff", and for "/dicts/" an empty name. The query is
    // not part of path().
    const QString name = QFileInfo(url.path()).fileName();
    const QString folder = downloadFolder();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || folder.isEmpty()
        || !QDir().mkpath(folder)) {
        fail(QCoreApplication::translate("SpellDictionaryDownloader", failure));
        return QString();
    }
    const QString path = QDir(folder).filePath(name);
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // or short write leaves an earlier copy intact.
    if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size() || !file.commit()) {
        fail(QCoreApplication::translate("SpellDictionaryDownloader", failure));
        return QString();
    }
    return path;
}

void SpellDictionaryDownloader::on_getFinished(const QHostAddress&, const QUrl&, int statusCode,
                                               const HttpHeaderData&, const QByteArray& inputBodyData,
                                               NetworkError networkError)
{
    // Must be chosen before the affix branch below sets the path; it only serves the error
    // message.
    const QUrl& url = m_AffixFilePath.isNull() ? m_AffixUrl : m_DictUrl;
    // Only 200 counts as success; a 204, for instance, fails as well.
    if (networkError != NO_ERROR || statusCode != 200) {
        fail(QStringLiteral("Cannot download %1: %2 (status %3)")
                 .arg(url.toString(QUrl::RemoveUserInfo), networkErrorToString(networkError))
                 .arg(statusCode));
        return;
    }
    if (m_AffixFilePath.isNull()) {
        m_AffixFilePath = store(m_AffixUrl, inputBodyData, QT_TRANSLATE_NOOP("SpellDictionaryDownloader",
                                                                             "Cannot write downloaded affix file."));
        // On a null path store() has already reported the failure, so the run just stops without
        // asking for the dictionary.
        if (!m_AffixFilePath.isNull())
            request(m_DictUrl);
        return;
    }
    const QString dictFilePath = store(m_DictUrl, inputBodyData, QT_TRANSLATE_NOOP("SpellDictionaryDownloader",
                                                                                   "Cannot write downloaded dictionnary file."));
    // The affix file stays on disk if the dictionary cannot be stored, but its path is announced
    // only when both are there.
    if (!dictFilePath.isNull())
        emit downloaded(m_AffixFilePath, dictFilePath);
}

#include "moc_spelldictionarydownloader.cpp"
