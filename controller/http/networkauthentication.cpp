/*
 * Stores logins by host and path and finds them again by walking from a URL's path up to the root.
 * Storing a login also copies it to the parent paths, so a sibling path finds it too. The
 * recursive insert() and find() take no lock: their public callers hold the credentials' mutex.
 * The cache lives as long as its set of owners: the last to leave queues a count-down, whose timer
 * checks the set again, announces the end and deletes the cache.
 */
#include "controller/http/networkauthentication.h"
#include "controller/http/urlkeys.h"

#include "controller/http/httptrace.h"
#include "exe-monitor/foundation/diagnostics.h"
#include "exe-monitor/foundation/utilities.h"

#include <QCoreApplication>
#include <QThread>
#include <QMetaObject>
#include <QMutexLocker>
#include <QPointer>
#include <QTimerEvent>

namespace {
const QString ROOT_PATH = QStringLiteral("/");
QHash<QByteArray, int> s_NonceCounts;
QMutex s_NonceCountMutex;
int s_NameCounter = 0;

// The parent of a path, or a null string when the path has none.
QString parentPath(const QString& path)
{
    // Walks up one level per call: /a/b gives /a, /a gives /, and / gives null, which ends the
    // walks in find(), insert() and removeRefusedAuthentication(). A trailing slash counts as a
    // level of its own: /a/ gives /a.
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty() || trimmed == ROOT_PATH || !trimmed.contains(QLatin1Char('/')))
        return QString();
    const QString parent = trimmed.left(trimmed.lastIndexOf(QLatin1Char('/')));
    return parent.isEmpty() ? ROOT_PATH : parent;
}

void trace(const void* self, const char* function, int line, const QString& message)
{
    Diagnostics::log(LogMessage::Http, LogMessage::Trace,
                     HttpTrace::prefix(self, function, "controller/NetworkAuthenticationCache", line) + message,
                     QStringLiteral("0"));
}
} // namespace

NetworkAuthentication::NetworkAuthentication(const QUrl& url, AuthenticationSchemes schemes,
                                             AuthenticationState state, const QByteArray& challengeText,
                                             const QString& passwordKey, int ntlmFlags,
                                             const QByteArray& ntlmChallenge, const QByteArray& ntlmTargetName,
                                             const QByteArray& digestRealm, const QByteArray& digestDomain,
                                             const QByteArray& digestNonce, const QByteArray& digestOpaque,
                                             const QByteArray& digestAlgorithm, const QByteArray& digestQop,
                                             bool digestStale, bool savePassword)
    : m_Url(url)
    , m_Schemes(schemes)
    , m_State(state)
    , m_ChallengeText(challengeText)
    , m_PasswordKey(passwordKey)
    , m_NtlmFlags(ntlmFlags)
    , m_NtlmChallenge(ntlmChallenge)
    , m_NtlmTargetName(ntlmTargetName)
    , m_DigestRealm(digestRealm)
    , m_DigestDomain(digestDomain)
    , m_DigestNonce(digestNonce)
    , m_DigestOpaque(digestOpaque)
    , m_DigestAlgorithm(digestAlgorithm)
    , m_DigestQop(digestQop)
    , m_DigestStale(digestStale)
    , m_SavePassword(savePassword)
{
}

// Assigning a default object also empties m_NtlmTargetInfo, the one field that the constructor
// takes no argument for.
void NetworkAuthentication::clear()
{
    *this = NetworkAuthentication();
}

// A cache deletes itself a moment after its last owner leaves; one of the
// GUI thread still waiting for that moment when the application ends goes
// with the application object.
NetworkAuthenticationCache::NetworkAuthenticationCache(QObject* firstOwner)
    : QObject(QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()
                  ? QCoreApplication::instance()
                  : nullptr)
{
    static const int registered = qRegisterMetaType<NetworkAuthentication>("NetworkAuthentication");
    Q_UNUSED(registered)
    addOwner(firstOwner);
    if (HttpTrace::enabled(255)) {
        setObjectName(QStringLiteral("NAC%1").arg(s_NameCounter++));
        trace(this, "NetworkAuthenticationCache", __LINE__,
              QLatin1String("NEW PARENT[")
                  + (firstOwner ? firstOwner->objectName() : QStringLiteral("(object is NULL)")) + QLatin1Char(']'));
    }
}

NetworkAuthenticationCache::~NetworkAuthenticationCache()
{
    if (HttpTrace::enabled(255))
        trace(this, "~NetworkAuthenticationCache", __LINE__, QStringLiteral("DELETED"));
}

void NetworkAuthenticationCache::addOwner(QObject* owner)
{
    // Queued, because a timer may be killed only in the thread the cache lives in, while owners
    // may call from others. If the timer fires before the stop runs, timerEvent() sees the new
    // owner in the set and keeps the cache.
    QMetaObject::invokeMethod(this, &NetworkAuthenticationCache::on_StopDeathCountDown, Qt::QueuedConnection);
    QMutexLocker lock(&m_OwnersMutex);
    m_Owners.insert(owner);
}

void NetworkAuthenticationCache::removeOwner(QObject* owner)
{
    QMutexLocker lock(&m_OwnersMutex);
    m_Owners.remove(owner);
    // The call must stay queued: run directly, the slot would try the mutex that is held here,
    // fail and start no timer. Owners form a set, so one removal undoes any number of additions of
    // the same owner.
    if (m_Owners.isEmpty())
        QMetaObject::invokeMethod(this, &NetworkAuthenticationCache::on_StartDeathCountDown, Qt::QueuedConnection);
}

int NetworkAuthenticationCache::ownerCount() const
{
    QMutexLocker lock(&m_OwnersMutex);
    return m_Owners.size();
}

namespace {
// Forgotten as the cache announces its end, not only at its deletion: an
// owner that arrives between the two (a slot on isBeingDestroyed among
// them) must get a new cache, not the one deleteLater is about to free.
// The pointer still clears itself for a cache that goes with the
// application object without announcing it.
QPointer<NetworkAuthenticationCache> s_TerminalCache;
}

NetworkAuthenticationCache* NetworkAuthenticationCache::addTerminalOwner(QObject* owner)
{
    if (!s_TerminalCache) {
        auto* cache = new NetworkAuthenticationCache(owner);
        // Connected before anyone else can connect: it runs first.
        connect(cache, &NetworkAuthenticationCache::isBeingDestroyed, cache, [cache] {
            if (s_TerminalCache == cache)
                s_TerminalCache = nullptr;
        });
        s_TerminalCache = cache;
        return cache;
    }
    // At once: the count-down may be due before a queued stop runs.
    s_TerminalCache->on_StopDeathCountDown();
    s_TerminalCache->addOwner(owner);
    return s_TerminalCache;
}

void NetworkAuthenticationCache::removeTerminalOwner(QObject* owner)
{
    if (s_TerminalCache)
        s_TerminalCache->removeOwner(owner);
}

void NetworkAuthenticationCache::on_StopDeathCountDown()
{
    if (m_DeathCountDownTimerId != 0) {
        killTimer(m_DeathCountDownTimerId);
        m_DeathCountDownTimerId = 0;
    }
}

void NetworkAuthenticationCache::on_StartDeathCountDown()
{
    if (!m_OwnersMutex.tryLock())
        return;
    // The call was queued, so an owner may have arrived since the last one left.
    const bool owned = !m_Owners.isEmpty();
    m_OwnersMutex.unlock();
    if (owned)
        return;
    if (m_DeathCountDownTimerId != 0)
        killTimer(m_DeathCountDownTimerId);
    m_DeathCountDownTimerId = startTimer(100);
}

void NetworkAuthenticationCache::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_DeathCountDownTimerId) {
        QObject::timerEvent(event);
        return;
    }
    // startTimer() repeats, so the timer is stopped by hand to make it fire once.
    killTimer(m_DeathCountDownTimerId);
    m_DeathCountDownTimerId = 0;
    // An owner that arrived after the count-down began keeps the cache; its
    // queued stop request may not have run yet.
    {
        QMutexLocker lock(&m_OwnersMutex);
        if (!m_Owners.isEmpty())
            return;
    }
    // The owners' mutex is free again here, so a slot connected directly may add or remove an
    // owner without a deadlock. deleteLater() frees the cache only once control is back in the
    // event loop, so such slots still find it whole.
    emit isBeingDestroyed();
    deleteLater();
}

NetworkAuthentication NetworkAuthenticationCache::find(const QUrl& url) const
{
    // A missing key yields a default object, whose schemes are empty; a stored entry without
    // schemes is passed over in the same way. For /a/b/c the search tries /a/b/c, /a/b, /a and /,
    // so the nearest entry wins.
    NetworkAuthentication candidate = m_NetworkAuthentications.value(UrlKeys::urlToHostKey(url));
    if (candidate.m_Schemes)
        return candidate;
    const QString parent = parentPath(url.path());
    if (parent.isNull())
        return NetworkAuthentication();
    QUrl up(url);
    up.setPath(parent);
    return find(up);
}

void NetworkAuthenticationCache::insert(const NetworkAuthentication& authentication)
{
    const QString key = UrlKeys::urlToHostKey(authentication.m_Url);
    auto it = m_NetworkAuthentications.find(key);
    if (it == m_NetworkAuthentications.end()) {
        m_NetworkAuthentications.insert(key, authentication);
    } else {
        // An existing entry gives way only to a verified or entered login, and a verified one only
        // to another verified one. A cancelled one is therefore stored only where the key is new.
        const auto state = authentication.m_State;
        const bool usable = state == NetworkAuthentication::AUTHENTICATION_STATE_VERIFIED
            || state == NetworkAuthentication::AUTHENTICATION_STATE_ENTERED;
        const bool keepsVerified = it->m_State == NetworkAuthentication::AUTHENTICATION_STATE_VERIFIED
            && state != NetworkAuthentication::AUTHENTICATION_STATE_VERIFIED;
        if (usable && !keepsVerified)
            *it = authentication;
    }
    const QString parent = parentPath(authentication.m_Url.path());
    if (parent.isNull())
        return;
    NetworkAuthentication copy(authentication);
    copy.m_Url.setPath(parent);
    // VERIFIED holds for the given path only, so the parents get the login as entered: VERIFIED at
    // /a/b becomes ENTERED at /a and /, and cannot displace a login verified there.
    if (copy.m_State == NetworkAuthentication::AUTHENTICATION_STATE_VERIFIED)
        copy.m_State = NetworkAuthentication::AUTHENTICATION_STATE_ENTERED;
    insert(copy);
}

void NetworkAuthenticationCache::insertNetworkAuthentication(const NetworkAuthentication& authentication)
{
    QMutexLocker lock(&m_NetworkAuthenticationsMutex);
    insert(authentication);
    // Rises by one for the whole walk to the root, even when insert() kept the existing entries.
    ++m_Generation;
}

void NetworkAuthenticationCache::removeRefusedAuthentication(const NetworkAuthentication& refused)
{
    const QString user = refused.m_Url.userName();
    const QString password = refused.m_Url.password();
    if (user.isEmpty() || password.isNull())
        return;
    QMutexLocker lock(&m_NetworkAuthenticationsMutex);
    QUrl url(refused.m_Url);
    QString path = url.path();
    // The walk goes on to the root past entries that hold another login, since insert() may have
    // left copies above them. Cancelled entries stay.
    do {
        url.setPath(path);
        auto it = m_NetworkAuthentications.find(UrlKeys::urlToHostKey(url));
        if (it != m_NetworkAuthentications.end()
            && it->m_State != NetworkAuthentication::AUTHENTICATION_STATE_CANCELLED
            && it->m_Url.userName() == user && it->m_Url.password() == password)
            m_NetworkAuthentications.erase(it);
        path = parentPath(path);
    } while (!path.isNull());
}

quint64 NetworkAuthenticationCache::generation()
{
    QMutexLocker lock(&m_NetworkAuthenticationsMutex);
    return m_Generation;
}

NetworkAuthentication NetworkAuthenticationCache::findNetworkAuthentication(const QUrl& url)
{
    QMutexLocker lock(&m_NetworkAuthenticationsMutex);
    return find(url);
}

bool NetworkAuthenticationCache::isHostAuthorized(const QString& key)
{
    QMutexLocker lock(&m_AuthorizedHostsMutex);
    return m_AuthorizedHosts.contains(key);
}

void NetworkAuthenticationCache::authorizeHost(const QString& key)
{
    QMutexLocker lock(&m_AuthorizedHostsMutex);
    m_AuthorizedHosts.insert(key);
}

int NetworkAuthenticationCache::incrementNonceCount(const QByteArray& nonce)
{
    QMutexLocker lock(&s_NonceCountMutex);
    // operator[] starts a new nonce at 0, so its first use returns 1 and the next 2. The table is
    // static: caches that use the same nonce share one count, as Digest wants a count that rises
    // with each request.
    return ++s_NonceCounts[nonce];
}

#include "moc_networkauthentication.cpp"
