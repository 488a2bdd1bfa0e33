/*
 * Keeps a set of terminal settings in memory and expresses it as a base session plus the pairs
 * that differ from it. load lays such pairs over the base and fills the store; diff goes the other
 * way, by saving the store to a callback and keeping what the base does not hold. Both depend on
 * m_Base, which load sets, and on two caches shared by all instances. The store can also be
 * written out as a named session file.
 */
#include "terminalconf/kvlttyconfig.h"

#include "exe-monitor/foundation/diagnostics.h"
#include "terminalconf/memory.h"
#include "terminalconf/settings.h"

#include <QHash>
#include <QVector>

#include <algorithm>
#include <cstring>
#include <memory>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initKvlttyResources()
{
    Q_INIT_RESOURCE(kvltty);
}

namespace {

// Lets a shared_ptr close the session with the matching function instead of delete.
struct SessionCloser {
    void operator()(settings_r* handle) const { close_settings_r(handle); }
};

// Every shortcut is loaded and compared against the same base session: read
// it once per path and keep it for the whole process.
settings_r* baseSession(const QString& path)
{
    static QHash<QString, std::shared_ptr<settings_r>> cache;
    // The comma expression runs the registration once, on the first call and before any session is
    // opened, so a base path may lie in the Qt resources.
    static const bool resources = (initKvlttyResources(), true);
    Q_UNUSED(resources);
    auto found = cache.constFind(path);
    if (found != cache.constEnd())
        return found->get();
    // The cache keeps ownership; callers borrow the pointer and must not close it. Later changes
    // to the file are not seen.
    std::shared_ptr<settings_r> session(open_settings_r(path.toLocal8Bit().constData()), SessionCloser());
    cache.insert(path, session);
    return session.get();
}

// The store of the base session alone: what a shortcut without stored pairs
// holds, copied instead of read again key by key.
Conf* baseStore(const QString& path)
{
    // Entries are shared by all configurations, so callers copy from the returned store and
    // neither change nor free it.
    static QHash<QString, std::shared_ptr<Conf>> cache;
    auto found = cache.constFind(path);
    if (found != cache.constEnd())
        return found->get();
    std::shared_ptr<Conf> store(conf_new(), conf_free);
    load_open_settings(baseSession(path), store.get());
    cache.insert(path, store);
    return store.get();
}

}

KvlttyConfig::KvlttyConfig()
    : m_Conf(conf_new())
{
}

KvlttyConfig::KvlttyConfig(const KvlttyConfig& other)
    : m_Conf(conf_new())
    , m_Base(other.m_Base)
{
    // Copies the contents, not the pointer: each object frees its own store in the destructor.
    conf_copy_into(m_Conf, other.m_Conf);
}

KvlttyConfig& KvlttyConfig::operator=(const KvlttyConfig& other)
{
    if (this != &other) {
        conf_copy_into(m_Conf, other.m_Conf);
        m_Base = other.m_Base;
    }
    return *this;
}

KvlttyConfig::~KvlttyConfig()
{
    conf_free(m_Conf);
}

void KvlttyConfig::load(const QString& base, const Differences& differences)
{
    // Kept because diff compares against the same base later.
    m_Base = base;
    if (differences.isEmpty()) {
        conf_copy_into(m_Conf, baseStore(base));
        return;
    }
    // The stored pairs, read before the base session's.
    settings_r* session = open_settings_r_over(baseSession(base));
    // If the base holds a key with value 1 and a pair gives it 2, the load below sees 2; keys
    // without a pair keep the base value.
    for (const auto& pair : differences)
        settings_r_put(session, pair.first.toUtf8().constData(), pair.second.toUtf8().constData());
    load_open_settings(session, m_Conf);
    // Ends only the layer made for this call; the base session stays in the cache.
    close_settings_r(session);
}

KvlttyConfig::Differences KvlttyConfig::diff() const
{
    settings_r* base = baseSession(m_Base);

    // The pairs a session file of the store would hold, compared as they are
    // written: each key is written once.
    QVector<QPair<QByteArray, QByteArray>> changed;
    settings_w* writer = open_settings_w([base, &changed](const QByteArray& key, const QByteArray& value) {
        // Only the key matters for the lookup. The const_cast merely fits the type of the field.
        skeyval probe{const_cast<char*>(key.constData()), nullptr};
        auto* original = static_cast<skeyval*>(find234(base->pairs, &probe, nullptr));
        // A key the base lacks counts as changed. The bytes are copied so that the list does not
        // depend on the writer's buffers.
        if (!original || std::strcmp(original->value, value.constData()) != 0)
            changed.append(qMakePair(QByteArray(key.constData(), key.size()), QByteArray(value.constData(), value.size())));
    });
    // The callback fills changed while the store is being saved, so the list is complete only
    // after this step.
    save_open_settings(writer, m_Conf);
    close_settings_w(writer);

    // Sorting by key bytes makes the result independent of the order in which the settings are
    // written.
    std::stable_sort(changed.begin(), changed.end(), [](const auto& a, const auto& b) {
        return std::strcmp(a.first.constData(), b.first.constData()) < 0;
    });
    Differences differences;
    for (const auto& pair : changed)
        differences.append(qMakePair(QString::fromUtf8(pair.first), QString::fromUtf8(pair.second)));
    return differences;
}

settings_w* KvlttyConfig::openTempSession(const char* name, char** error) const
{
    // The folders must exist before the file can be opened in them.
    make_session_folders();
    char* path = makeFileName(5, name);
    settings_w* handle = open_settings_w(path, error);
    sfree(path);
    return handle;
}

bool KvlttyConfig::writeTempSession(const char* name, QString* error) const
{
    // Filled when opening fails; the text is logged, passed on if the caller asked for it, and
    // released here.
    char* reason = nullptr;
    settings_w* handle = openTempSession(name, &reason);
    if (!handle) {
        const QString text = QString::fromLocal8Bit(reason);
        Diagnostics::log(LogMessage::Error, LogMessage::Important, text);
        if (error)
            *error = text;
        sfree(reason);
        return false;
    }
    save_open_settings(handle, m_Conf);
    close_settings_w(handle);
    return true;
}

void KvlttyConfig::removeSession(const char* name)
{
    del_settings(name);
}

// The caller releases the returned name with sfree, as openTempSession does.
char* KvlttyConfig::makeFileName(int index, const char* name) const
{
    return session_file_name(index, name);
}
