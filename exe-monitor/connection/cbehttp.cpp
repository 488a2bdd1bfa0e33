/*
 * Runs an HTTP connection as two halves: this object, used from its owner's thread, and a
 * CBEHttpPrivate that is created and called on a thread of its own. Calls cross over through
 * invokeMethod, blocking where the caller needs the result or the completed step, and queued
 * otherwise. Signals of the back end come back to this object, which passes messages and the close
 * on through the Connection base class. A connection is created, then started; startSession comes
 * before the use of its picture transfer. When a start fails, the object reports it and deletes
 * itself.
 */
#include "exe-monitor/connection/cbehttp.h"

#include "exe-monitor/connection/cbehttpprivate.h"
#include "exe-monitor/connection/connectionbackendthread.h"
#include "exe-monitor/connection/ktbftimagemanager.h"
#include "exe-monitor/foundation/connectionsettings.h"
#include "exe-monitor/foundation/questionbox.h"
#include "controller/http/fhttp.h"
#include "controller/http/networkauthentication.h"

#include <QCoreApplication>
#include <QThread>

CBEHttp::CBEHttp(const HTTPShortcut& shortcut, NetworkAuthenticationCache* cache, const QByteArray& cookie,
                 QObject* parent)
    : Connection(cache, parent)
    , m_shortcut(shortcut)
{
    // The id and the cache are fetched before the thread starts, so the factory below gets them by
    // value and need not call these getters from the other thread.
    const int id = connectionId();
    NetworkAuthenticationCache* shared = getAuthenticationCache();
    m_thread = new ConnectionBackEndThread(
        [this, shared, cookie, id]() -> QObject* {
            // A debugging aid: the session's traffic yields to everything else.
            if (!qEnvironmentVariableIsEmpty("ZEL_LOWPRIORITYDEBUG"))
                QThread::currentThread()->setPriority(QThread::LowestPriority);
            // The signals are connected before the back end is handed over, so nothing it emits
            // later is missed.
            auto* backEnd = new CBEHttpPrivate(m_shortcut, shared, cookie, id);
            connectBackEnd(backEnd);
            return backEnd;
        },
        this);
    m_backEnd = static_cast<CBEHttpPrivate*>(m_thread->startBackEnd());
}

CBEHttp::~CBEHttp()
{
    // Set first: messages and a close that still arrive during the teardown are then dropped by
    // the handlers in connectBackEnd. The closing step captures the back end pointer and not this
    // object, so it does not depend on the members here.
    m_tearingDown = true;
    CBEHttpPrivate* backEnd = m_backEnd;
    m_thread->releaseAfterClose(backEnd, this, [backEnd] { backEnd->closeAndQuit(); });
}

void CBEHttp::connectBackEnd(CBEHttpPrivate* backEnd)
{
    // This object is the context of each connection, so signals emitted on the back end's thread
    // are queued and handled on this object's thread. That is why the members set here need no
    // lock.
    connect(backEnd, &CBEHttpPrivate::started, this,
            [this](const QString& address, const QUrl& picture, const QUrl& component) {
                m_localAddress = address;
                m_pictureUrl = picture;
                m_componentUrl = component;
            });
    connect(backEnd, &CBEHttpPrivate::startFailed, this, &CBEHttp::startFailed);
    connect(backEnd, &CBEHttpPrivate::applicationAnnounced, this, &CBEHttp::announced);
    connect(backEnd, &CBEHttpPrivate::messageReceived, this, [this](const QByteArray& bytes) {
        if (!m_tearingDown)
            deliverMessage(bytes);
    });
    connect(backEnd, &CBEHttpPrivate::closed, this, [this] {
        if (m_tearingDown)
            return;
        // After a failed start, this is where the object is released; otherwise the close is
        // reported to the front end.
        if (m_failed)
            deleteLater(); // no front end was made; the box told the user
        else
            deliverClosed();
    });
    connect(backEnd, &CBEHttpPrivate::writeLog, this, &Connection::writeLog);
}

QString CBEHttp::startFailureText(const QUrl& url, const QString& error)
{
    return tr("The application at '%1' could not be started: %2").arg(CBEHttpPrivate::shownUrl(url), error);
}

bool CBEHttp::run(const HTTPShortcut& shortcut)
{
    // The cast relies on createFromHttp making a CBEHttp for an HTTP shortcut. True only means
    // that the start was handed to the back end; a later failure arrives through startFailed.
    return static_cast<CBEHttp*>(createFromHttp(shortcut, nullptr))->start();
}

bool CBEHttp::start()
{
    const QUrl url = m_shortcut.getUrl();
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        const QString error = tr("the URL is not an http or https URL");
        writeLog(LogMessage::Error, LogMessage::Important, startFailureText(url, error));
        startFailed(error);
        deleteLater();
        return false;
    }
    CBEHttpPrivate* backEnd = m_backEnd;
    // Waits until the back end's start has returned. Like the other blocking calls here, it would
    // deadlock if made from the back end's own thread.
    QMetaObject::invokeMethod(backEnd, [backEnd] { backEnd->start(); }, Qt::BlockingQueuedConnection);
    return true;
}

void CBEHttp::startFailed(const QString& error)
{
    // Tells the closed handler to delete this object instead of reporting the close.
    m_failed = true;
    QuestionBox::Question question;
    question.title = tr("Application server");
    question.text = startFailureText(m_shortcut.getUrl(), error);
    question.icon = QMessageBox::Critical;
    // The connection goes at once; the box outlives it.
    QuestionBox::ask(question, QCoreApplication::instance(), [](QMessageBox::StandardButton) {});
}

void CBEHttp::announced(const QUrl& url, const QByteArray& cookie)
{
    // The copy keeps the other settings of the shortcut and changes only the URL. The new
    // connection shares this one's authentication cache and receives the cookie; the result of its
    // start can be ignored because a failed start reports and deletes itself.
    HTTPShortcut shortcut(m_shortcut);
    shortcut.setUrl(url);
    auto* next = static_cast<CBEHttp*>(Connection::createFromHttp(shortcut, getAuthenticationCache(), cookie));
    next->start();
}

quint16 CBEHttp::localPort() const
{
    // A negative port becomes 0; without the clamp, -1 would turn into 65535 in the conversion.
    return quint16(qMax(0, ConnectionSettings::listeningPort()));
}

QString CBEHttp::hostUrl() const
{
    return m_shortcut.getUrl().adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toString();
}

QString CBEHttp::componentUrl() const
{
    // Empty as long as the started signal has not delivered a component URL. Otherwise the result
    // ends in a slash, so a relative path can be appended directly.
    if (m_componentUrl.isEmpty())
        return QString();
    QString text = m_componentUrl.toString();
    if (!text.endsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
    return text;
}

void CBEHttp::startSession()
{
    const QString cache = ConnectionSettings::fileTransferCacheLocation();
    CBEHttpPrivate* backEnd = m_backEnd;
    // Blocks so that the file transfer manager is fetched only after the session has been started.
    // The image manager is made once and kept if this is called again.
    QMetaObject::invokeMethod(backEnd, [backEnd, cache] { backEnd->startSession(cache); },
                              Qt::BlockingQueuedConnection);
    if (!m_images)
        m_images = makeImageManager(backEnd->fileTransferManager());
}

void CBEHttp::installFraming(bool compress)
{
    CBEHttpPrivate* backEnd = m_backEnd;
    // Queued calls to the back end run in the order they were posted, so data sent after this call
    // is handled after the framing is installed.
    QMetaObject::invokeMethod(backEnd, [backEnd, compress] { backEnd->installFraming(compress); }, Qt::QueuedConnection);
}

QByteArray CBEHttp::startPassThrough()
{
    CBEHttpPrivate* backEnd = m_backEnd;
    QByteArray rest;
    // Has to block: the lambda writes into a local variable by reference, which would be gone by
    // the time a queued call ran.
    QMetaObject::invokeMethod(backEnd, [backEnd, &rest] { rest = backEnd->startPassThrough(); },
                              Qt::BlockingQueuedConnection);
    return rest;
}

void CBEHttp::sendUnframed(const QByteArray& bytes)
{
    CBEHttpPrivate* backEnd = m_backEnd;
    // The bytes are captured by value, so the caller may change or release its own array at once.
    QMetaObject::invokeMethod(backEnd, [backEnd, bytes] { backEnd->sendUnframed(bytes); }, Qt::QueuedConnection);
}

void CBEHttp::send(MessageType type, const QByteArray& bytes)
{
    CBEHttpPrivate* backEnd = m_backEnd;
    QMetaObject::invokeMethod(backEnd, [backEnd, type, bytes] { backEnd->send(type, bytes); }, Qt::QueuedConnection);
}

void CBEHttp::close()
{
    CBEHttpPrivate* backEnd = m_backEnd;
    // Returns before anything is closed; the end is reported later through the closed signal.
    // Unlike the destructor, this leaves m_tearingDown unset, so messages still waiting are
    // delivered.
    QMetaObject::invokeMethod(backEnd, [backEnd] { backEnd->close(); }, Qt::QueuedConnection);
}

PictureTransfer* CBEHttp::pictureTransfer() const
{
    return m_images;
}

FHttp* CBEHttp::createHttp() const
{
    // The object may outlive the connection: it owns its share of the cache.
    return FHttp::createSharing(m_shortcut, getAuthenticationCache());
}

#include "moc_cbehttp.cpp"
