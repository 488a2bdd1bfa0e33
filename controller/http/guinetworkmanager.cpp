/*
 * Answers, on the GUI side, what network workers cannot settle themselves: logins, client
 * certificates and trust in a server's certificate. Login requests wait in a queue that
 * on_singleShot works through one at a time, from the authentication cache or by a box, and an
 * accepted login is shared with the waiting requests of the same cache. A queued worker is held
 * through addOwner until its entry is dealt with. Login and client certificate answers go back as
 * queued calls, while the trust decision is applied directly to the socket.
 */
#include "controller/http/guinetworkmanager.h"

#include "controller/http/httpsettings.h"

#include "controller/http/httptrace.h"
#include "controller/http/networkworker.h"
#include "controller/http/networkworkerthread.h"
#include "controller/http/opensslwrapper.h"
#include "controller/http/pkcs12context.h"
#include "controller/http/urlkeys.h"
#include "exe-monitor/config/authorizedhostsmanager.h"
#include "exe-monitor/config/loginbox.h"
#include "exe-monitor/config/passwordsmanager.h"
#include "exe-monitor/foundation/questionbox.h"
#include "exe-monitor/foundation/utilities.h"
#include "exe-monitor/foundation/diagnostics.h"

#include <QCoreApplication>
#include <QFile>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QCheckBox>
#include <QSslCertificate>
#include <QSslSocket>
#include <QThread>
#include <QTimer>

namespace {

// A worker in any other state no longer waits for a login, and on_singleShot drops its entry
// unanswered.
bool isAuthenticating(NetworkWorker* worker)
{
    const NetworkWorker::WorkerState state = worker->state();
    return state == NetworkWorker::WORKER_STATE_AUTHENTICATE || state == NetworkWorker::WORKER_STATE_PROXY_AUTHENTICATE;
}

// What a request asks a login for: the proxy or the server, and the realm
// (a Digest realm, else the challenge's text).
QString askedTarget(const AbstractGUINetworkThreader::LoginBoxRequester& requester)
{
    const NetworkAuthentication& asked = requester.m_NetworkAuthentication;
    const QByteArray realm = asked.m_DigestRealm.isEmpty() ? asked.m_ChallengeText : asked.m_DigestRealm;
    // The prefix keeps a proxy and a server with the same realm apart: the realm "Office" gives
    // "proxy Office" or "server Office", two different questions.
    return QLatin1String(requester.m_ProxyAuthentication ? "proxy " : "server ") + QString::fromLatin1(realm);
}

} // namespace

// ---- the login-box queue --------------------------------------------------------

AbstractGUINetworkThreader::AbstractGUINetworkThreader(QObject* parent) : QObject(parent)
{
    // Queued calls copy their arguments and look the types up by name, so the names used with
    // Q_ARG below must be registered before the first call; an unregistered type makes
    // invokeMethod fail.
    qRegisterMetaType<QList<QSslError>>("QSsLErrorList");
    qRegisterMetaType<NetworkAuthentication>("NetworkAuthentication");
    qRegisterMetaType<HTTPShortcut>("HTTPShortcut");
    qRegisterMetaType<QSslCertificate>("QSslCertificate");
    qRegisterMetaType<QSslKey>("QSslKey");
}

// The entries still queued get no answer; their workers are released.
AbstractGUINetworkThreader::~AbstractGUINetworkThreader()
{
    for (int i = m_LoginBoxRequesters.size() - 1; i >= 0; --i)
        m_LoginBoxRequesters.takeAt(i).m_NetworkWorker->removeOwner(this);
}

void AbstractGUINetworkThreader::emit_abort(NetworkWorker* worker)
{
    // Queued, as are the other answers below: the slot runs later from the event loop of the
    // worker's own thread, and this call returns at once.
    QMetaObject::invokeMethod(worker, "on_abort", Qt::QueuedConnection);
}

void AbstractGUINetworkThreader::emit_pemCertificateLoaded(NetworkWorker* worker, const QSslCertificate& certificate,
                                                           const QSslKey& key)
{
    QMetaObject::invokeMethod(worker, "on_pemCertificateLoaded", Qt::QueuedConnection,
                              Q_ARG(QSslCertificate, certificate), Q_ARG(QSslKey, key));
}

// The context stays the property of m_CertificateCache, which deletes it in the destructor of
// GUINetworkManager; the worker receives a borrowed pointer and must not free it.
void AbstractGUINetworkThreader::emit_pkcs12CertificateLoaded(NetworkWorker* worker, PKCS12Context* context)
{
    QMetaObject::invokeMethod(worker, "on_pkcs12CertificateLoaded", Qt::QueuedConnection,
                              Q_ARG(void*, context));
}

void AbstractGUINetworkThreader::sendLoginBoxClosed(const LoginBoxRequester& requester,
                                                    const NetworkAuthentication& authentication)
{
    // The scheme, the proxy flag and the request generation go back as they came, so that the
    // answer can be matched to the request that asked for it.
    QMetaObject::invokeMethod(requester.m_NetworkWorker, "on_loginBoxClosed", Qt::QueuedConnection,
                              Q_ARG(long, requester.m_AuthenticationScheme),
                              Q_ARG(NetworkAuthentication, authentication),
                              Q_ARG(bool, requester.m_ProxyAuthentication),
                              Q_ARG(quint64, requester.m_RequestGeneration));
}

void AbstractGUINetworkThreader::on_loginBoxRequested(NetworkWorker* networkWorker, long authenticationScheme,
                                                      const HTTPShortcut& httpShortcut,
                                                      const NetworkAuthentication& networkAuthentication,
                                                      bool proxyAuthentication, quint64 requestGeneration,
                                                      quint64 cacheGeneration)
{
    // Taken before the entry is queued, so that the worker outlives its wait. Whatever takes the
    // entry off the list has to release it again with removeOwner.
    networkWorker->addOwner(this);
    m_LoginBoxRequesters.append({authenticationScheme, networkWorker, httpShortcut, networkAuthentication,
                                 proxyAuthentication, requestGeneration, cacheGeneration});
    on_singleShot();
}

void AbstractGUINetworkThreader::on_loginBoxCancelled(NetworkWorker* networkWorker)
{
    bool removed = false;
    for (int i = m_LoginBoxRequesters.size() - 1; i >= 0; --i) {
        if (m_LoginBoxRequesters.at(i).m_NetworkWorker == networkWorker) {
            m_LoginBoxRequesters.removeAt(i);
            removed = true;
        }
    }
    // The entry being served was taken off the list before its box opened, so it is not found
    // here; on_singleShot releases that worker itself, and a release here as well would be one too
    // many.
    if (removed)
        networkWorker->removeOwner(this);
}

void AbstractGUINetworkThreader::on_singleShot()
{
    // The box on screen runs a nested event loop: requests that arrive
    // meanwhile wait for it.
    if (m_Busy)
        return;
    m_Busy = true;
    // Entries whose worker has moved on are dropped first, so that no box opens for them. The walk
    // goes backwards because removeAt shifts the entries behind the removed one.
    for (int i = m_LoginBoxRequesters.size() - 1; i >= 0; --i) {
        NetworkWorker* worker = m_LoginBoxRequesters.at(i).m_NetworkWorker;
        if (!isAuthenticating(worker)) {
            m_LoginBoxRequesters.removeAt(i);
            worker->removeOwner(this);
        }
    }
    if (m_LoginBoxRequesters.isEmpty()) {
        m_Busy = false;
        return;
    }
    // Copied and taken off the list before a box can open: the box's event loop may add or remove
    // entries, which would invalidate a reference or an index into the list.
    const LoginBoxRequester served = m_LoginBoxRequesters.takeFirst();
    NetworkAuthenticationCache* cache = served.m_NetworkWorker->authenticationCache();
    // A request sent before another box's answer reached the cache, and
    // received after it, is answered as the waiting ones were.
    if (!cache || cache->generation() <= served.m_CacheGeneration || !answerFromCache(served, cache))
        serveWithBox(served, cache);
    served.m_NetworkWorker->removeOwner(this);
    // The timer fires only from the event loop, after this call has returned and cleared m_Busy.
    // Each box thus starts from a fresh call instead of nesting in the previous one.
    if (!m_LoginBoxRequesters.isEmpty())
        QTimer::singleShot(0, this, &AbstractGUINetworkThreader::on_singleShot);
    m_Busy = false;
}

// Shows the box and shares an accepted answer with the waiting requests of
// the same cache.
void AbstractGUINetworkThreader::serveWithBox(LoginBoxRequester served, NetworkAuthenticationCache* cache)
{
    // Refers to this method's own copy, so the caller's entry keeps the login data it was queued
    // with.
    NetworkAuthentication& authentication = served.m_NetworkAuthentication;
    if (repeatsScriptedLogin(served)) {
        authentication.m_State = NetworkAuthentication::AUTHENTICATION_STATE_CANCELLED;
    } else {
        // Recorded whether the box is then accepted or cancelled. It does nothing unless a script
        // gives the answers.
        recordScriptedLogin(served);
        loginBoxRequested(served.m_HTTPShortcut, &authentication);
    }
    // Must come before the insert: answerFromCache treats an entry without schemes as no entry at
    // all.
    authentication.m_Schemes |= NetworkAuthentication::AuthenticationScheme(served.m_AuthenticationScheme);
    // The answer goes into the cache and to the waiting requests before its
    // own worker may send it: a refusal takes it out of the cache again, and
    // must find every request served already.
    if (authentication.m_State != NetworkAuthentication::AUTHENTICATION_STATE_CANCELLED && cache) {
        cache->insertNetworkAuthentication(authentication);
        for (int i = m_LoginBoxRequesters.size() - 1; i >= 0; --i) {
            const LoginBoxRequester& waiting = m_LoginBoxRequesters.at(i);
            // Requests of another cache, and those the new login does not cover, stay queued and
            // get their own turn.
            if (waiting.m_NetworkWorker->authenticationCache() != cache || !answerFromCache(waiting, cache))
                continue;
            waiting.m_NetworkWorker->removeOwner(this);
            m_LoginBoxRequesters.removeAt(i);
        }
    }
    // Also sent after a cancel: the worker learns of it from the state in the authentication.
    sendLoginBoxClosed(served, authentication);
}

// The cache's credentials for the request's URL, sent as the box's answer;
// false when it holds none, or when a script already answered the request's
// question (its turn in the queue then cancels it).
bool AbstractGUINetworkThreader::answerFromCache(const LoginBoxRequester& requester, NetworkAuthenticationCache* cache)
{
    if (QuestionBox::answersByScript() && wasAnsweredByScript(requester))
        return false;
    NetworkAuthentication copy = requester.m_NetworkAuthentication;
    const NetworkAuthentication found = cache->findNetworkAuthentication(copy.m_Url);
    // The user name must not be empty, but the password is tested for null only, so an empty
    // password that is not null is accepted as a login.
    if (!found.m_Schemes || found.m_Url.userName().isEmpty() || found.m_Url.password().isNull())
        return false;
    copy.m_Url.setUserInfo(found.m_Url.userInfo());
    // Built from the URL of this request, not from that of the cache entry, and in the same form
    // as in loginBoxRequested: user name followed by host key.
    copy.m_PasswordKey = found.m_Url.userName() + UrlKeys::urlToHostKey(requester.m_NetworkAuthentication.m_Url);
    // A cached login counts as a scripted answer too: if it is refused, the same question in the
    // same request is cancelled rather than answered again.
    recordScriptedLogin(requester);
    sendLoginBoxClosed(requester, copy);
    return true;
}

// A script can only send back what the box shows: asked again for what it
// already answered in the same request, it would repeat the refused login
// for ever, so the box is cancelled instead. Each request is judged on its
// own, and on what it asks: a proxy login and then the server's, or
// another realm, is a new question.
bool AbstractGUINetworkThreader::repeatsScriptedLogin(const LoginBoxRequester& requester)
{
    if (!QuestionBox::answersByScript() || !wasAnsweredByScript(requester))
        return false;
    Diagnostics::log(LogMessage::Error, LogMessage::Important,
                     tr("The login was refused and the answers are scripted: login cancelled."));
    return true;
}

void AbstractGUINetworkThreader::recordScriptedLogin(const LoginBoxRequester& requester)
{
    // The check keeps one record per worker, request and question, and also clears stale records
    // before a new one is added.
    if (QuestionBox::answersByScript() && !wasAnsweredByScript(requester))
        m_ScriptedLogins.append({requester.m_NetworkWorker, requester.m_RequestGeneration, askedTarget(requester)});
}

// Looks the question up and prunes the list in the same pass. Say a worker has "proxy A" recorded
// for generation 7: asking "proxy A" in 7 gives true, asking "server A" in 7 gives false and keeps
// the record, and asking anything in 8 removes it and gives false.
bool AbstractGUINetworkThreader::wasAnsweredByScript(const LoginBoxRequester& requester)
{
    const QString asked = askedTarget(requester);
    bool answered = false;
    for (int i = m_ScriptedLogins.size() - 1; i >= 0; --i) {
        const ScriptedLogin& login = m_ScriptedLogins.at(i);
        if (!login.m_NetworkWorker) {
            m_ScriptedLogins.removeAt(i); // the worker is gone
        } else if (login.m_NetworkWorker == requester.m_NetworkWorker) {
            if (login.m_RequestGeneration != requester.m_RequestGeneration)
                m_ScriptedLogins.removeAt(i); // an earlier request of the worker
            else if (login.m_Asked == asked)
                answered = true;
        }
    }
    return answered;
}

// ---- GUINetworkManager --------------------------------------------------------------

GUINetworkManager::GUINetworkManager(QObject* parent) : AbstractGUINetworkThreader(parent)
{
    // The slots open dialogs, which belong in the application's thread, so a manager built
    // elsewhere moves there. Qt refuses to move an object that has a parent: such a manager must
    // be created without one.
    if (QCoreApplication::instance() && thread() != QCoreApplication::instance()->thread())
        moveToThread(QCoreApplication::instance()->thread());
}

GUINetworkManager::~GUINetworkManager()
{
    // PEM entries hold a null context, for which delete does nothing.
    for (const CertificateCapsule& capsule : qAsConst(m_CertificateCache))
        delete capsule.m_PKCS12Context;
    if (HttpTrace::enabled(255))
        trace("~GUINetworkManager", __LINE__, QStringLiteral("DELETED"));
}

void GUINetworkManager::trace(const char* function, int line, const QString& message)
{
    Diagnostics::log(LogMessage::NetworkThreads, LogMessage::Trace,
                     HttpTrace::prefix(this, function, "controller/GUINetworkManager", line) + message,
                     QStringLiteral("0"));
}

void GUINetworkManager::loginBoxRequested(const HTTPShortcut& shortcut, NetworkAuthentication* authentication)
{
    QByteArray challenge = authentication->m_ChallengeText;
    // The title shows the challenge up to its first zero byte. An empty one gives way to the URL,
    // stripped of user info and query so that no password appears in the title.
    const int nul = challenge.indexOf('\0');
    if (nul >= 0)
        challenge.truncate(nul);
    QString title = QString::fromLatin1(challenge);
    if (title.isEmpty())
        title = authentication->m_Url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery).toString(QUrl::FullyEncoded);
    title += tr(" login:");

    const bool keepPassword = shortcut.keepPassword();
    LoginBox box(shortcut.getCustomLoginFile(), authentication->m_Url.userName(), authentication->m_Url.password(),
                 true, QString(), title, shortcut.getIconFilePath(), keepPassword, shortcut.loginBoxOnTop(),
                 LoginBox::defaultParent());
    box.prepareLoginBox();
    // Runs a nested event loop until the box closes; login requests that arrive meanwhile are
    // queued and held back by m_Busy.
    const bool accepted = QuestionBox::execDialog(&box) == QDialog::Accepted;
    if (accepted) {
        const QString typed = box.m_UserNameLineEdit->text();
        // The mapped name, not the typed one, goes into both the URL and the password key, so the
        // two agree.
        const QString userName = HttpSettings::mapUserName(typed);
        authentication->m_Url.setUserName(userName);
        authentication->m_Url.setPassword(box.m_PasswordLineEdit->text());
        authentication->m_PasswordKey = userName + UrlKeys::urlToHostKey(authentication->m_Url);
        // The check box counts only if the shortcut allows passwords to be kept.
        authentication->m_SavePassword = keepPassword && box.m_SaveCheckBox->isChecked();
        authentication->m_State = NetworkAuthentication::AUTHENTICATION_STATE_ENTERED;
    } else {
        // The URL keeps the credentials it came with, so the state alone tells a cancel from an
        // accepted login.
        authentication->m_State = NetworkAuthentication::AUTHENTICATION_STATE_CANCELLED;
    }
    if (HttpTrace::enabled(255))
        trace("loginBoxRequested", __LINE__,
              QLatin1String("LOGIN BOX SHOWN[") + QLatin1String(accepted ? "ACCEPTED" : "CANCELLED")
                  + QLatin1Char(']'));
}

// ---- client certificates ----------------------------------------------------------------

void GUINetworkManager::on_clientCertificateRequested(NetworkWorker* networkWorker, const HTTPShortcut& httpShortcut)
{
    if (httpShortcut.getCertificateMode() != HTTPShortcut::CertificateFile) {
        emit_abort(networkWorker);
        return;
    }
    // One entry per certificate path, holding either a PKCS12 context or a PEM certificate with
    // its key.
    const QString path = httpShortcut.getCertificateFile();
    auto cached = m_CertificateCache.find(path);
    if (cached != m_CertificateCache.end()) {
        if (cached->m_PKCS12Context) {
            emit_pkcs12CertificateLoaded(networkWorker, cached->m_PKCS12Context);
            return;
        }
        // A PEM certificate may expire while it is cached, so its dates are checked at each use,
        // both ends included. One that fails is read again from the file, which picks up a renewed
        // certificate.
        if (!cached->m_Certificate.isNull() && QDateTime::currentDateTimeUtc() >= cached->m_Certificate.effectiveDate()
            && QDateTime::currentDateTimeUtc() <= cached->m_Certificate.expiryDate()
            && !cached->m_Certificate.isBlacklisted()) {
            emit_pemCertificateLoaded(networkWorker, cached->m_Certificate, cached->m_Key);
            return;
        }
        // Reached by PEM entries only, since those with a context have returned above; erasing
        // therefore loses no context.
        m_CertificateCache.erase(cached);
    }
    bool unusable = false;
    // PKCS12 is tried first. A null result with unusable still false means that the file may yet
    // be PEM; with unusable set, the request is aborted without that second try.
    if (PKCS12Context* context = PKCS12Context::createInstance(httpShortcut, &unusable)) {
        m_CertificateCache.insert(path, {QSslCertificate(), QSslKey(), context});
        emit_pkcs12CertificateLoaded(networkWorker, context);
        return;
    }
    if (unusable) {
        emit_abort(networkWorker);
        return;
    }
    CertificateCapsule capsule;
    // A failure is not cached: the next request reads the files anew and may ask for the password
    // again.
    if (!loadPemCertificate(httpShortcut, &capsule)) {
        emit_abort(networkWorker);
        return;
    }
    m_CertificateCache.insert(path, capsule);
    emit_pemCertificateLoaded(networkWorker, capsule.m_Certificate, capsule.m_Key);
}

// Checks the certificate before it touches the key, so nobody is asked for a password to a
// certificate that cannot be used. The capsule is filled only at the very end and stays untouched
// when the result is false.
bool GUINetworkManager::loadPemCertificate(const HTTPShortcut& shortcut, CertificateCapsule* capsule)
{
    const QString title = Utilities::getFE_NAME() + tr(" - PEM certificate error");
    auto named = [](const QString& text, const QString& path) { return text.arg(Utilities::normalizePath(path)); };
    const QString certificateFile = shortcut.getCertificateFile();
    QFile file(certificateFile);
    if (!file.open(QIODevice::ReadOnly)) {
        OpenSSLWrapper::scheduleCriticalBox(title, named(tr("Cannot open certificate file \"%1\"."), certificateFile));
        return false;
    }
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    // The first certificate in the file is the one used; value(0) gives a null certificate for an
    // empty list, which the test below catches.
    const QSslCertificate certificate = certificates.value(0);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (certificate.isNull() || now < certificate.effectiveDate() || now > certificate.expiryDate()
        || certificate.isBlacklisted()) {
        OpenSSLWrapper::errorsMessageBox(
            title, named(tr("No valid certificate found in the file \"%1\"."), certificateFile),
            OpenSSLWrapper::getErrors());
        return false;
    }
    const QString keyFile = shortcut.getCertificateKeyFile();
    QFile keyData(keyFile);
    if (!keyData.open(QIODevice::ReadOnly)) {
        OpenSSLWrapper::scheduleCriticalBox(title, named(tr("Cannot open certificate key file \"%1\"."), keyFile));
        return false;
    }
    const QByteArray pem = keyData.readAll();
    QList<unsigned long> errors;
    // Tried with an empty pass phrase first: a key that is not encrypted loads here, and the loop
    // below is skipped without a question.
    QSslKey key = OpenSSLWrapper::readPrivateKey(pem, QByteArray(), &errors);
    // Derived from the certificate's contents, so a stored password still applies after the file
    // is moved or renamed, but not to a replaced certificate.
    const QString passwordKey = QString::fromLatin1(certificate.digest(QCryptographicHash::Sha1).toBase64());
    // Allows three passwords: the first wrong one finds tries at 3 and the second at 2, both
    // leading to the question below, while the third finds it at 1 and gives up.
    for (int tries = 3; key.isNull(); --tries) {
        const QString password = PKCS12Context::askPassword(shortcut, passwordKey);
        // A null password ends the attempt without a message; an empty one is still tried on the
        // key.
        if (password.isNull())
            return false;
        key = OpenSSLWrapper::readPrivateKey(pem, password.toLocal8Bit(), &errors);
        if (!key.isNull())
            break;
        // Only a password that did not decrypt the key is forgotten: a key
        // that cannot be read for another reason keeps the stored one.
        if (!errors.isEmpty() && !OpenSSLWrapper::isWrongPassPhrase(pem, errors)) {
            OpenSSLWrapper::errorsMessageBox(
                title, named(tr("No valid certificate key found in the file \"%1\" or password is invalid."), keyFile),
                errors);
            return false;
        }
        // A wrong password is never offered again.
        PasswordsManager::getInstance()->removePassword(passwordKey, shortcut.allowPersistentSave());
        const QString invalid = Utilities::getFE_NAME() + tr(" - Invalid password");
        if (tries < 2) {
            OpenSSLWrapper::scheduleCriticalBox(
                invalid,
                named(tr("Too many tries to enter the password for the private certificate key file \"%1\"."), keyFile));
            return false;
        }
        QuestionBox::Question question;
        question.title = invalid;
        question.text =
            named(tr("The password for the private certificate key file \"%1\" is invalid. Please re-enter it."), keyFile);
        question.icon = QMessageBox::Critical;
        question.buttons = QMessageBox::Ok | QMessageBox::Cancel;
        question.defaultButton = QMessageBox::Ok;
        const QMessageBox::StandardButton answer = QuestionBox::askAndWait(question);
        if (answer != QMessageBox::Ok)
            return false;
    }
    capsule->m_Certificate = certificate;
    capsule->m_Key = key;
    return true;
}

// ---- trust in a server certificate ------------------------------------------------------

QString GUINetworkManager::trustKey(const QString& peerName, const QString& peerAddress, const QString& digest)
{
    // Ties the trust to one certificate on one host: if the host presents another certificate, the
    // digest differs and the question comes up again. The address stands in when the peer has no
    // name; the port is not part of the key.
    return (peerName.isEmpty() ? peerAddress : peerName) + digest;
}

QString GUINetworkManager::sslErrorsToHTML(const QList<QSslError>& errors)
{
    QString html = QStringLiteral("<table width=\"100%\" bgcolor=#ffffff>");
    // The rows run from the last error to the first. The error text is escaped because it is
    // placed inside HTML.
    for (int i = errors.size() - 1; i >= 0; --i)
        html += QLatin1String("<tr><td>") + errors.at(i).errorString().toHtmlEscaped() + QLatin1String("</td></tr>");
    return html + QLatin1String("</table>");
}

QString GUINetworkManager::trustQuestion(const QString& peerName, const QString& peerAddress, quint16 peerPort,
                                         const QList<QSslError>& errors, const QSslCertificate& certificate)
{
    // Everything that comes from the peer is escaped: a certificate's
    // fields are the server's text, not markup of this client.
    auto field = [&certificate](QSslCertificate::SubjectInfo info) {
        return certificate.subjectInfo(info).join(QLatin1String(", ")).toHtmlEscaped();
    };
    // The two dates need no escaping: they are formatted here from date values and carry no text
    // of the peer.
    const QPair<QString, QString> rows[] = {
        {tr("Country Name"), field(QSslCertificate::CountryName)},
        {tr("State or Province Name"), field(QSslCertificate::StateOrProvinceName)},
        {tr("Locality Name"), field(QSslCertificate::LocalityName)},
        {tr("Organization Name"), field(QSslCertificate::Organization)},
        {tr("Organizational Unit Name"), field(QSslCertificate::OrganizationalUnitName)},
        {tr("Common Name"), field(QSslCertificate::CommonName)},
        {tr("Effective Date"), certificate.effectiveDate().toString(Qt::TextDate)},
        {tr("Expiry Date"), certificate.expiryDate().toString(Qt::TextDate)},
    };
    QStringList cells;
    // Each cell string lacks its outer tags. The join below puts the row change between two of
    // them, and the text around it opens the first row and closes the last.
    for (const auto& row : rows)
        cells << row.first + QLatin1String("</td><td>") + row.second;
    return QLatin1String("<p>") + tr("Could not confirm the identity of the host \"") + peerName.toHtmlEscaped()
        + QLatin1String(" - (") + peerAddress.toHtmlEscaped() + QLatin1Char(':') + QString::number(peerPort)
        + QLatin1String(")\".</p>") + QLatin1String("<p>") + tr("Would you like to authorize it anyway ?")
        + QLatin1String("</p>") + QLatin1String("<p>") + tr("Errors:") + QLatin1String("</p><p></p>")
        + sslErrorsToHTML(errors) + QLatin1String("<p>") + tr("Certificate:") + QLatin1String("</p><p></p>")
        + QLatin1String("<table width=\"100%\" bgcolor=#ffffff><tr><td>")
        + cells.join(QLatin1String("</td></tr><tr><td>")) + QLatin1String("</td></tr></table>");
}

void GUINetworkManager::on_sslAuthorizationRequested(QSslSocket* socket, const QSsLErrorList& errors,
                                                     NetworkAuthenticationCache* networkAuthenticationCache)
{
    // The certificate of the first error is the one shown and the one whose digest enters the key,
    // so the user's consent covers exactly what was displayed. Without errors it is the peer's
    // own.
    const QSslCertificate certificate = errors.isEmpty() ? socket->peerCertificate() : errors.first().certificate();
    const QString peerName = socket->peerName();
    const QString peerAddress = socket->peerAddress().toString();
    const QString digest = QString::fromLatin1(certificate.digest(QCryptographicHash::Sha1).toBase64());
    const QString key = trustKey(peerName, peerAddress, digest);
    // A host already authorized in this cache is let through without a question. The cache may be
    // null: then the user is asked, and the consent is not recorded in it.
    if (networkAuthenticationCache && networkAuthenticationCache->isHostAuthorized(key)) {
        socket->ignoreSslErrors();
        return;
    }
    const QString text = trustQuestion(peerName, peerAddress, socket->peerPort(), errors, certificate);
    // Blocks until there is an answer, because ignoreSslErrors has to be called before the
    // handshake goes on. A refusal needs no call: QSslSocket drops a connection whose errors were
    // not ignored.
    if (AuthorizedHostsManager::getInstance()->askAuthorization(text, peerAddress, peerName, digest)) {
        socket->ignoreSslErrors();
        if (networkAuthenticationCache)
            networkAuthenticationCache->authorizeHost(key);
    }
}

#include "moc_guinetworkmanager.cpp"
