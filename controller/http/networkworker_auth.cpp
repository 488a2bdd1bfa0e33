// NetworkWorker: the authentication state machine of the server and proxy
// capsules, the scheme handlers and the credential sources (cache, password
// store, URL, login box).
#include "controller/http/networkworker.h"

#include "controller/http/httpsettings.h"
#include "controller/http/httptrace.h"
#include "controller/http/networkworkerthread.h"
#include "controller/http/urlkeys.h"
#include "exe-monitor/config/passwordsmanager.h"


namespace {
using A = NetworkAuthentication;
using W = NetworkWorker;

// A user name and a password that is given, if empty.
bool hasCredentials(const NetworkAuthentication& authentication)
{
    return !authentication.m_Url.userName().isEmpty() && !authentication.m_Url.password().isNull();
}

// Tells whether the capsule's credentials came from the cache. manageAuthentication uses this to
// bar the cache for the rest of the request once such a login meets a challenge.
// NEGOTIATE_CACHE_REQUESTED moves on to the single sign-on states, which are not listed, so its
// origin is no longer known once it has been sent.
bool isCacheState(int state)
{
    switch (state) {
    case W::WORKER_AUTHENTICATION_STATE_BASIC_CACHE_REQUESTED:
    case W::WORKER_AUTHENTICATION_STATE_BASIC_CACHE_SENT:
    case W::WORKER_AUTHENTICATION_STATE_DIGEST_CACHE_REQUESTED:
    case W::WORKER_AUTHENTICATION_STATE_DIGEST_CACHE_SENT:
    case W::WORKER_AUTHENTICATION_STATE_NTLM_CACHE_REQUESTED:
    case W::WORKER_AUTHENTICATION_STATE_NTLM_TYPE1_CACHE_SENT:
    case W::WORKER_AUTHENTICATION_STATE_NTLM_TYPE3_CACHE_SENT:
    case W::WORKER_AUTHENTICATION_STATE_NEGOTIATE_CACHE_REQUESTED:
    case W::WORKER_AUTHENTICATION_STATE_NEGOTIATE_USER_CACHE_REQUESTED:
    case W::WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_CACHE_REQUESTED:
    case W::WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_USER_CACHE_REQUESTED:
    case W::WORKER_AUTHENTICATION_STATE_NEGOTIATE_KERBEROS_USER_CACHE_SENT:
    case W::WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_USER_TYPE1_CACHE_SENT:
    case W::WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_USER_TYPE3_CACHE_SENT:
        return true;
    default:
        return false;
    }
}

// A challenge in these states answers the credentials just sent: the server
// refused them (a Digest "stale" aside).
bool credentialsSent(int state)
{
    // The NTLM type 1 states are left out on purpose: the reply to a type 1 message is again a 401
    // or 407, but it carries the server challenge that type 3 needs, so it is no refusal.
    switch (state) {
    case W::WORKER_AUTHENTICATION_STATE_BASIC_DIALOG_SENT:
    case W::WORKER_AUTHENTICATION_STATE_BASIC_CACHE_SENT:
    case W::WORKER_AUTHENTICATION_STATE_DIGEST_DIALOG_SENT:
    case W::WORKER_AUTHENTICATION_STATE_DIGEST_CACHE_SENT:
    case W::WORKER_AUTHENTICATION_STATE_NTLM_TYPE3_DIALOG_SENT:
    case W::WORKER_AUTHENTICATION_STATE_NTLM_TYPE3_CACHE_SENT:
        return true;
    default:
        return false;
    }
}
} // namespace

// ---- reset, pre-authentication, state advance ----------------------------------

void NetworkWorker::resetAuthentication()
{
    // A login box opened for the former request may still be answered later. on_loginBoxClosed
    // compares the generation it gets back with this one and drops the late answer.
    ++m_RequestGeneration;
    // The proxy's URL keeps its user name and password, so this flag alone stops them from being
    // used twice. Clearing it here gives them one try for each request.
    m_ProxyUrlCredentialsUsed = false;
    // Both capsules go back to the start together, including the per-request limits: the cache may
    // be asked again and one stale nonce may be answered again.
    for (AuthenticationCapsule* capsule : {&m_AuthenticationCapsule, &m_ProxyAuthenticationCapsule}) {
        capsule->m_State = WORKER_AUTHENTICATION_STATE_UNAUTHENTICATED;
        capsule->m_Authorization.clear();
        capsule->m_Authentication.clear();
        capsule->m_NegotiateContext.reset();
        capsule->m_Challenged = false;
        capsule->m_LoginBoxPending = false;
        capsule->m_CacheRefused = false;
        capsule->m_StaleNonceAnswered = false;
    }
}

// The proxy's capsule serves a caching proxy only: inside a CONNECT tunnel
// every byte goes to the origin server, which must never see the proxy's
// credentials nor ask for them.
bool NetworkWorker::usesProxyCapsule() const
{
    return m_ProxyMode == NETWORK_PROXY_MODE_HTTP_CACHING;
}

// True while the request waits for credentials. manageChallenge enters these states, and sendAgain
// or the end of the request leaves them, so a false result after a handler has run means there is
// nothing left to send.
bool NetworkWorker::isRequestOpen() const
{
    return m_State == WORKER_STATE_AUTHENTICATE || m_State == WORKER_STATE_PROXY_AUTHENTICATE;
}

void NetworkWorker::setAuthenticationState(AuthenticationCapsule* capsule, WorkerAuthenticationState state)
{
    // Traced before the assignment, while the capsule still holds the old state.
    if (HttpTrace::enabled(255))
        writeTrace("setAuthenticationState", __LINE__,
                   QLatin1String("NEW AUTHENTICATION STATE[") + workerAuthenticationStateToString(capsule->m_State)
                       + QLatin1String(" -> ") + workerAuthenticationStateToString(state) + QLatin1Char(']'));
    capsule->m_State = state;
}

// Callers return at once after this call. manageChallenge cannot see from the handlers' result
// that the request was ended deeper down, so it asks isRequestOpen instead.
void NetworkWorker::finishAuthentication(AbstractNetworker::NetworkError error)
{
    if (HttpTrace::enabled(255))
        writeTrace("finishAuthentication", __LINE__, QStringLiteral("FINISHED"));
    emit_xxxFinished(error);
}

// Puts a cached login into a header before any challenge has come, which spares a round trip. The
// result is false only when the request has just been finished; true means go on, with or without
// a header.
bool NetworkWorker::preAuthenticate(AuthenticationCapsule* capsule)
{
    const bool proxy = capsule == &m_ProxyAuthenticationCapsule;
    // What the cache gets from here on, this attempt has not tried.
    capsule->m_CacheGeneration = cacheGeneration();
    // A capsule in the middle of an exchange keeps its state, and a header that is already
    // waiting, such as one made from a login box answer, is not overwritten. After a refusal the
    // cache stays out, or the same login could be sent again and again.
    if ((proxy && !usesProxyCapsule()) || capsule->m_State != WORKER_AUTHENTICATION_STATE_UNAUTHENTICATED
        || !capsule->m_Authorization.isEmpty() || capsule->m_CacheRefused)
        return true;
    const NetworkAuthentication cached = findInCache(capsule->m_Url);
    // A remembered cancellation counts as the user's answer for this request too: it ends here and
    // no box is opened.
    if (cached.m_Schemes && cached.m_State == A::AUTHENTICATION_STATE_CANCELLED) {
        finishAuthentication(proxy ? AbstractNetworker::PROXY_AUTHENTICATION_CANCELLED
                                   : AbstractNetworker::AUTHENTICATION_CANCELLED);
        return false;
    }
    // Credentials go ahead unasked only if they were accepted before or entered by the user. In
    // other cases the request goes out bare and waits for the challenge.
    if (!cached.m_Schemes
        || (cached.m_State != A::AUTHENTICATION_STATE_VERIFIED && cached.m_State != A::AUTHENTICATION_STATE_ENTERED)
        || !hasCredentials(cached))
        return true;
    // The scheme is a guess from what the entry was used for, tried in the order NTLM, Digest,
    // Basic. An entry with both Digest and Basic gives a Digest header. If the server then asks
    // for another scheme, manageAuthentication chooses anew.
    if (cached.m_Schemes & A::AUTHENTICATION_SCHEME_NTLM) {
        setAuthenticationState(capsule, WORKER_AUTHENTICATION_STATE_NTLM_CACHE_REQUESTED);
        capsule->m_Authorization = generateNtlmType1Authorization(cached);
    } else if (cached.m_Schemes & A::AUTHENTICATION_SCHEME_DIGEST) {
        setAuthenticationState(capsule, WORKER_AUTHENTICATION_STATE_DIGEST_CACHE_REQUESTED);
        // There is no challenge yet, so the digest is built from the realm and nonce kept in the
        // cached entry. If that nonce has aged meanwhile, answerStaleNonce repeats the request
        // with the new one.
        capsule->m_Authorization = generateDigestAuthorization(cached, requestMethod(), requestTarget(), requestBody());
    } else if (cached.m_Schemes & A::AUTHENTICATION_SCHEME_BASIC) {
        setAuthenticationState(capsule, WORKER_AUTHENTICATION_STATE_BASIC_CACHE_REQUESTED);
        capsule->m_Authorization = generateBasicAuthorization(cached);
    } else {
        // Entries that are known for Negotiate alone wait for the server's challenge.
        return true;
    }
    // Kept because later steps need the login behind the header: the NTLM type 3 answer,
    // verifyAuthentication and forgetRefusedLogin.
    capsule->m_Authentication = cached;
    return true;
}

// Moves a capsule on from a header that is ready to a header that is sent, and uses the header up.
// An NTLM login from the box runs NTLM_REQUESTED, NTLM_TYPE1_DIALOG_SENT, NTLM_TYPE3_DIALOG_SENT;
// if type 3 is refused, the next login starts with a new type 1 and the state goes back to
// NTLM_TYPE1_DIALOG_SENT.
void NetworkWorker::computeNextAuthenticationState(AuthenticationCapsule* capsule)
{
    // Must be read before the header is cleared below. A Negotiate token can hold either NTLM or
    // Kerberos data, and its beginning is what decides between the two follow-up states.
    const bool ntlm = capsule->m_Authorization.startsWith(NEGOTIATE_NTLMSSP);
    WorkerAuthenticationState next = WORKER_AUTHENTICATION_STATE_UNAUTHENTICATED;
    bool change = true;
    switch (capsule->m_State) {
    case WORKER_AUTHENTICATION_STATE_AUTHENTICATED: next = WORKER_AUTHENTICATION_STATE_NEGOTIATE_VERIFIED; break;
    case WORKER_AUTHENTICATION_STATE_BASIC_REQUESTED: next = WORKER_AUTHENTICATION_STATE_BASIC_DIALOG_SENT; break;
    case WORKER_AUTHENTICATION_STATE_BASIC_CACHE_REQUESTED: next = WORKER_AUTHENTICATION_STATE_BASIC_CACHE_SENT; break;
    case WORKER_AUTHENTICATION_STATE_DIGEST_REQUESTED: next = WORKER_AUTHENTICATION_STATE_DIGEST_DIALOG_SENT; break;
    case WORKER_AUTHENTICATION_STATE_DIGEST_CACHE_REQUESTED: next = WORKER_AUTHENTICATION_STATE_DIGEST_CACHE_SENT; break;
    // A new login after a refusal goes out in the same state, so that the next challenge again
    // counts as a refusal in credentialsSent and leads to the box rather than to the password
    // store.
    case WORKER_AUTHENTICATION_STATE_BASIC_DIALOG_SENT:
    case WORKER_AUTHENTICATION_STATE_DIGEST_DIALOG_SENT: change = false; break;
    case WORKER_AUTHENTICATION_STATE_NTLM_REQUESTED: next = WORKER_AUTHENTICATION_STATE_NTLM_TYPE1_DIALOG_SENT; break;
    case WORKER_AUTHENTICATION_STATE_NTLM_CACHE_REQUESTED: next = WORKER_AUTHENTICATION_STATE_NTLM_TYPE1_CACHE_SENT; break;
    case WORKER_AUTHENTICATION_STATE_NTLM_TYPE1_DIALOG_SENT: next = WORKER_AUTHENTICATION_STATE_NTLM_TYPE3_DIALOG_SENT; break;
    case WORKER_AUTHENTICATION_STATE_NTLM_TYPE1_CACHE_SENT: next = WORKER_AUTHENTICATION_STATE_NTLM_TYPE3_CACHE_SENT; break;
    case WORKER_AUTHENTICATION_STATE_NTLM_TYPE3_DIALOG_SENT: next = WORKER_AUTHENTICATION_STATE_NTLM_TYPE1_DIALOG_SENT; break;
    case WORKER_AUTHENTICATION_STATE_NEGOTIATE_REQUESTED:
    case WORKER_AUTHENTICATION_STATE_NEGOTIATE_CACHE_REQUESTED:
        next = ntlm ? WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_SINGLE_TYPE1_SENT
                    : WORKER_AUTHENTICATION_STATE_NEGOTIATE_KERBEROS_SINGLE_SENT;
        break;
    case WORKER_AUTHENTICATION_STATE_NEGOTIATE_USER_REQUESTED:
        next = ntlm ? WORKER_AUTHENTICATION_STATE_NTLM_TYPE1_DIALOG_SENT
                    : WORKER_AUTHENTICATION_STATE_NEGOTIATE_KERBEROS_USER_DIALOG_SENT;
        break;
    case WORKER_AUTHENTICATION_STATE_NEGOTIATE_USER_CACHE_REQUESTED:
        next = ntlm ? WORKER_AUTHENTICATION_STATE_NTLM_TYPE1_CACHE_SENT
                    : WORKER_AUTHENTICATION_STATE_NEGOTIATE_KERBEROS_USER_CACHE_SENT;
        break;
    // No look at the token is needed here: after a refused Kerberos single sign-on,
    // manageNegotiateAuthentication asks for the NTLM package explicitly, so the header just sent
    // was a type 1 message.
    case WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_CACHE_REQUESTED:
    case WORKER_AUTHENTICATION_STATE_NEGOTIATE_KERBEROS_SINGLE_SENT:
        next = WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_SINGLE_TYPE1_SENT;
        break;
    case WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_USER_CACHE_REQUESTED:
        next = WORKER_AUTHENTICATION_STATE_NTLM_TYPE1_CACHE_SENT;
        break;
    case WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_SINGLE_TYPE1_SENT:
        next = WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_SINGLE_TYPE3_SENT;
        break;
    // The logged-on user was refused with NTLM as well. The login box is then asked for the plain
    // NTLM scheme, and its answer starts with a type 1 message.
    case WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_SINGLE_TYPE3_SENT:
        next = WORKER_AUTHENTICATION_STATE_NTLM_TYPE1_DIALOG_SENT;
        break;
    case WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_USER_TYPE1_DIALOG_SENT:
        next = WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_USER_TYPE3_DIALOG_SENT;
        break;
    case WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_USER_TYPE1_CACHE_SENT:
        next = WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_USER_TYPE3_CACHE_SENT;
        break;
    default: break; // the ends of an exchange start again
    }
    if (change)
        setAuthenticationState(capsule, next);
    // A header serves one sending. The handlers take an empty m_Authorization as the sign that no
    // source has answered yet, so a leftover value would make them stop too early.
    capsule->m_Authorization.clear();
}

// ---- challenges ----------------------------------------------------------------

// A 401 or 407 whose body has been read. Only the target that answered with
// its own status is asked; the proxy's credentials never go to a server
// that names a proxy challenge.
void NetworkWorker::manageChallenge(int status)
{
    const bool proxy = status == 407;
    AuthenticationCapsule* capsule = proxy ? &m_ProxyAuthenticationCapsule : &m_AuthenticationCapsule;
    capsule->m_Challenged = true;
    // Set before the handlers run, because credentials from the URL are answered within this call
    // and on_loginBoxClosed drops an answer while the request is not in one of the authenticate
    // states.
    setState(proxy ? WORKER_STATE_PROXY_AUTHENTICATE : WORKER_STATE_AUTHENTICATE);
    // The server's challenge passed the proxy: the proxy's credentials hold
    // and go with the next attempt too.
    if (!proxy)
        rearmPassedCapsule(&m_ProxyAuthenticationCapsule);
    // While this flag is set, an answer that arrives inside manageAuthentication leaves the
    // sending to the end of this method. Without it the request would be sent twice, once from
    // on_loginBoxClosed and once from here.
    m_AuthenticationDispatch = true;
    const AbstractNetworker::NetworkError error = manageAuthentication(capsule);
    m_AuthenticationDispatch = false;
    if (!isRequestOpen())
        return; // the request ended while its challenge was answered
    if (error != AbstractNetworker::NO_ERROR) {
        finishAuthentication(error);
        return;
    }
    if (m_AuthenticationCapsule.m_LoginBoxPending || m_ProxyAuthenticationCapsule.m_LoginBoxPending)
        return; // the box's answer resumes the request
    // No header and no box (no Negotiate token, an NTLM challenge that
    // cannot be read): sending again would only bring the same challenge.
    if (capsule->m_Authorization.isEmpty()) {
        finishAuthentication(proxy ? AbstractNetworker::UNSUPPORTED_PROXY_AUTHENTICATION
                                   : AbstractNetworker::UNSUPPORTED_AUTHENTICATION);
        return;
    }
    sendAgain();
}

// The request goes again with its new headers; socket errors count again
// from here on (they are ignored while credentials are awaited).
void NetworkWorker::sendAgain()
{
    // Leaving the authenticate state also closes the request for login answers: one that comes in
    // after this point fails the isRequestOpen test and is dropped.
    setState(WORKER_STATE_SOCKET_CONFIGURED);
    connectSocket();
}

// Deals with a refusal first, then picks a scheme if none is under way, then calls that scheme's
// handler. The outcome is left in the capsule, as a header or as a pending login box. The returned
// error only says that no usable scheme was offered.
AbstractNetworker::NetworkError NetworkWorker::manageAuthentication(AuthenticationCapsule* capsule)
{
    const bool proxy = capsule == &m_ProxyAuthenticationCapsule;
    const AbstractNetworker::NetworkError unsupported =
        proxy ? AbstractNetworker::UNSUPPORTED_PROXY_AUTHENTICATION : AbstractNetworker::UNSUPPORTED_AUTHENTICATION;
    Schemes offered;
    QByteArray challenge;
    parseAuthenticateHeaderData(capsule, m_Reader.fields(), &offered, &challenge);
    if (!offered || (proxy && !usesProxyCapsule()))
        return unsupported;
    // The stale nonce has to be tested before the login is forgotten. In the other order a valid
    // login would leave the cache merely because its nonce had aged.
    if (credentialsSent(capsule->m_State)) {
        if (answerStaleNonce(offered, capsule))
            return AbstractNetworker::NO_ERROR;
        forgetRefusedLogin(capsule);
    }
    if (isCacheState(capsule->m_State)) {
        capsule->m_CacheRefused = true; // this request asks no more of the cache
        // Credentials sent ahead from the cache guessed the scheme: a
        // challenge of another scheme chooses anew.
        const int sent = schemeOfState(capsule->m_State);
        // For example, a Digest login was sent ahead and the server offers Basic alone: the two
        // masks share no bit, the state goes back to unauthenticated, and the next block makes it
        // BASIC_REQUESTED.
        if (sent && !(offered & sent))
            setAuthenticationState(capsule, WORKER_AUTHENTICATION_STATE_UNAUTHENTICATED);
    }
    // The first match wins. A server that offers both Digest and Basic gets Digest; Basic comes
    // last because it sends the password merely Base64 encoded.
    if (capsule->m_State == WORKER_AUTHENTICATION_STATE_UNAUTHENTICATED) {
        if (offered & A::AUTHENTICATION_SCHEME_NTLM)
            setAuthenticationState(capsule, WORKER_AUTHENTICATION_STATE_NTLM_REQUESTED);
        else if (offered & A::AUTHENTICATION_SCHEME_DIGEST)
            setAuthenticationState(capsule, WORKER_AUTHENTICATION_STATE_DIGEST_REQUESTED);
        else if (offered & A::AUTHENTICATION_SCHEME_BASIC)
            setAuthenticationState(capsule, WORKER_AUTHENTICATION_STATE_BASIC_REQUESTED);
    }
    switch (int(schemeOfState(capsule->m_State))) {
    case A::AUTHENTICATION_SCHEME_BASIC:
        // The handlers report through the capsule. They return NO_ERROR in every case, so their
        // results are not looked at here.
        manageBasicAuthentication(challenge, capsule);
        return AbstractNetworker::NO_ERROR;
    case A::AUTHENTICATION_SCHEME_DIGEST:
        // Of several Digest challenges the strongest that can be answered.
        if (offered & A::AUTHENTICATION_SCHEME_DIGEST)
            challenge = bestDigestChallenge(capsule->m_HeaderName, m_Reader.fields());
        manageDigestAuthentication(challenge, capsule);
        return AbstractNetworker::NO_ERROR;
    case A::AUTHENTICATION_SCHEME_NTLM:
        manageNtlmAuthentication(challenge, capsule);
        return AbstractNetworker::NO_ERROR;
    // All Negotiate variants share one handler, which tells the steps of the exchange apart by the
    // capsule's state and not by the scheme.
    case A::AUTHENTICATION_SCHEME_NEGOTIATE:
    case A::AUTHENTICATION_SCHEME_NEGOTIATE_KERBEROS_SINGLE:
    case A::AUTHENTICATION_SCHEME_NEGOTIATE_KERBEROS_USER:
    case A::AUTHENTICATION_SCHEME_NEGOTIATE_NTLM_SINGLE:
    case A::AUTHENTICATION_SCHEME_NEGOTIATE_NTLM_USER:
        manageNegotiateAuthentication(offered, challenge, capsule);
        return AbstractNetworker::NO_ERROR;
    default:
        return unsupported;
    }
}

// A Digest challenge marked "stale" after credentials were sent: only the
// nonce had aged, the login holds and goes again with the new nonce,
// without a box. Once per request: a server that calls every nonce stale
// has refused the login.
bool NetworkWorker::answerStaleNonce(Schemes offered, AuthenticationCapsule* capsule)
{
    const int state = capsule->m_State;
    if (!(offered & A::AUTHENTICATION_SCHEME_DIGEST) || capsule->m_StaleNonceAnswered
        || (state != WORKER_AUTHENTICATION_STATE_DIGEST_DIALOG_SENT
            && state != WORKER_AUTHENTICATION_STATE_DIGEST_CACHE_SENT)
        || !hasCredentials(capsule->m_Authentication))
        return false;
    NetworkAuthentication fresh(capsule->m_Authentication);
    // The former challenge is wiped so that a value the new one lacks, such as opaque or qop, is
    // not carried over from the old. With the stale mark reset, only the challenge parsed below
    // can set it.
    fresh.m_DigestRealm.clear();
    fresh.m_DigestDomain.clear();
    fresh.m_DigestNonce.clear();
    fresh.m_DigestOpaque.clear();
    fresh.m_DigestAlgorithm.clear();
    fresh.m_DigestQop.clear();
    fresh.m_DigestStale = false;
    parseDigestAuthenticateData(bestDigestChallenge(capsule->m_HeaderName, m_Reader.fields()), &fresh);
    // Another realm is another set of accounts, so the login cannot be taken as still valid there.
    // The caller then treats the challenge as a plain refusal.
    if (!fresh.m_DigestStale || fresh.m_DigestRealm != capsule->m_Authentication.m_DigestRealm)
        return false;
    // Built into a local first: if no digest can be made, the capsule is unchanged and the caller
    // goes on with the refusal.
    const QByteArray authorization =
        generateDigestAuthorization(fresh, requestMethod(), requestTarget(), requestBody());
    if (authorization.isEmpty())
        return false;
    capsule->m_StaleNonceAnswered = true;
    // Steps back from the sent state to its requested twin and keeps the origin of the login. A
    // cached one runs DIGEST_CACHE_SENT, DIGEST_CACHE_REQUESTED and, once sent, DIGEST_CACHE_SENT
    // again, where a second stale challenge counts as a refusal.
    setAuthenticationState(capsule, state == WORKER_AUTHENTICATION_STATE_DIGEST_CACHE_SENT
                                        ? WORKER_AUTHENTICATION_STATE_DIGEST_CACHE_REQUESTED
                                        : WORKER_AUTHENTICATION_STATE_DIGEST_REQUESTED);
    capsule->m_Authorization = authorization;
    // The copy with the new nonce replaces the old one, so that verifyAuthentication later caches
    // a nonce that the server has just accepted.
    capsule->m_Authentication = fresh;
    if (HttpTrace::enabled(255))
        writeTrace("answerStaleNonce", __LINE__, QStringLiteral("STALE NONCE: SENT AGAIN"));
    return true;
}

// The credentials just sent were refused: they leave the cache, so that no
// request of the connection is offered them again.
void NetworkWorker::forgetRefusedLogin(AuthenticationCapsule* capsule)
{
    // The thread may have no cache, and a capsule without a full login, as with single sign-on,
    // has nothing to be removed.
    NetworkAuthenticationCache* cache = m_NetworkWorkerThread->authenticationCache();
    if (!cache || !hasCredentials(capsule->m_Authentication))
        return;
    // Credentials found for a parent path answered for the URL asked.
    NetworkAuthentication refused(capsule->m_Authentication);
    // The assignment replaces the user info as well, so the name and password that were sent are
    // put back afterwards.
    refused.m_Url = capsule->m_Url;
    refused.m_Url.setUserName(capsule->m_Authentication.m_Url.userName());
    refused.m_Url.setPassword(capsule->m_Authentication.m_Url.password());
    cache->removeRefusedAuthentication(refused);
    if (HttpTrace::enabled(255))
        writeTrace("forgetRefusedLogin", __LINE__,
                   QLatin1String("REFUSED LOGIN FORGOTTEN[") + refused.m_Url.userName() + QLatin1Char(']'));
}

// A response that is no challenge of this target accepts what was sent.
void NetworkWorker::verifyAuthentication(AuthenticationCapsule* capsule)
{
    // The comparison relies on the order of the enumerators: states declared before
    // BASIC_REQUESTED have no exchange that a response could confirm. Keep this in mind when
    // adding a state.
    if (capsule->m_State < WORKER_AUTHENTICATION_STATE_BASIC_REQUESTED || !capsule->m_Authentication.m_Schemes)
        return;
    NetworkAuthentication& accepted = capsule->m_Authentication;
    accepted.m_State = A::AUTHENTICATION_STATE_VERIFIED;
    // The scheme that has just proved itself is added to the entry. preAuthenticate reads these
    // bits to choose the header it sends ahead next time.
    accepted.m_Schemes |= schemeOfState(capsule->m_State);
    insertIntoPasswordsManager(accepted);
    if (NetworkAuthenticationCache* cache = m_NetworkWorkerThread->authenticationCache())
        cache->insertNetworkAuthentication(accepted);
    // Must come after both stores have been served: accepted refers to the capsule's own
    // m_Authentication, so clearing it earlier would hand them an empty entry.
    accepted.clear();
    setAuthenticationState(capsule, WORKER_AUTHENTICATION_STATE_AUTHENTICATED);
}

// The proxy's header was used up by the request that the server challenged, so it is built again
// from the login still held in the capsule. This covers Basic and Digest, which need one header
// per request; NTLM and Negotiate work by a handshake and are left alone.
void NetworkWorker::rearmPassedCapsule(AuthenticationCapsule* capsule)
{
    if (!usesProxyCapsule() || !capsule->m_Authorization.isEmpty()
        || !hasCredentials(capsule->m_Authentication))
        return;
    const int scheme = schemeOfState(capsule->m_State);
    if (scheme == A::AUTHENTICATION_SCHEME_BASIC)
        capsule->m_Authorization = generateBasicAuthorization(capsule->m_Authentication);
    else if (scheme == A::AUTHENTICATION_SCHEME_DIGEST)
        capsule->m_Authorization =
            generateDigestAuthorization(capsule->m_Authentication, requestMethod(), requestTarget(), requestBody());
}

// Builds the opening message of a scheme: a type 1 for NTLM, a token without server data for
// Negotiate. Later steps of a handshake are built by the handlers. Only the Negotiate schemes use
// the context, so callers with another scheme may pass null. An empty result means that no answer
// could be made.
QByteArray NetworkWorker::generateAuthorization(NetworkAuthentication::AuthenticationScheme scheme,
                                                const NetworkAuthentication& authentication,
                                                NegotiateContext* context)
{
    switch (int(scheme)) {
    case A::AUTHENTICATION_SCHEME_BASIC: return generateBasicAuthorization(authentication);
    case A::AUTHENTICATION_SCHEME_DIGEST:
        return generateDigestAuthorization(authentication, requestMethod(), requestTarget(), requestBody());
    case A::AUTHENTICATION_SCHEME_NTLM: return generateNtlmType1Authorization(authentication);
    // Plain Negotiate and the SINGLE variants run as the logged-on user, the USER variants below
    // with the name and password given.
    case A::AUTHENTICATION_SCHEME_NEGOTIATE:
    case A::AUTHENTICATION_SCHEME_NEGOTIATE_KERBEROS_SINGLE:
    case A::AUTHENTICATION_SCHEME_NEGOTIATE_NTLM_SINGLE:
        return generateNegotiateAuthorization(context, authentication, true, QByteArray(), false);
    case A::AUTHENTICATION_SCHEME_NEGOTIATE_KERBEROS_USER:
    case A::AUTHENTICATION_SCHEME_NEGOTIATE_NTLM_USER:
        return generateNegotiateAuthorization(context, authentication, false, QByteArray(), false);
    default: return QByteArray();
    }
}

// ---- Basic, Digest, NTLM handlers ------------------------------------------------

AbstractNetworker::NetworkError NetworkWorker::manageBasicAuthentication(const QByteArray& challenge,
                                                                         AuthenticationCapsule* capsule)
{
    answerFromSources(A::AUTHENTICATION_SCHEME_BASIC, challenge, capsule);
    return AbstractNetworker::NO_ERROR;
}

AbstractNetworker::NetworkError NetworkWorker::manageDigestAuthentication(const QByteArray& challenge,
                                                                          AuthenticationCapsule* capsule)
{
    answerFromSources(A::AUTHENTICATION_SCHEME_DIGEST, challenge, capsule);
    return AbstractNetworker::NO_ERROR;
}

AbstractNetworker::NetworkError NetworkWorker::manageNtlmAuthentication(const QByteArray& challenge,
                                                                        AuthenticationCapsule* capsule)
{
    // In these two states the capsule already holds the login that the type 1 message was made
    // for. Parsing adds the server's challenge to that same object, and type 3 is computed from
    // both.
    if (capsule->m_State == WORKER_AUTHENTICATION_STATE_NTLM_TYPE1_DIALOG_SENT
        || capsule->m_State == WORKER_AUTHENTICATION_STATE_NTLM_TYPE1_CACHE_SENT) {
        // The challenge answers the type 1 just sent. Without a server
        // challenge no answer is possible, and the caller ends the request.
        parseNtlmAuthenticateData(challenge, &capsule->m_Authentication);
        if (HttpTrace::enabled(255))
            writeTrace("manageNtlmAuthentication", __LINE__,
                       QLatin1String("Generate NTLM type 3 authorization: USER='")
                           + capsule->m_Authentication.m_Url.userName() + QLatin1Char('\''));
        capsule->m_Authorization = generateNtlmType3Authorization(capsule->m_Authentication);
        return AbstractNetworker::NO_ERROR;
    }
    // In the other states no handshake is under way, either because NTLM was just chosen or
    // because a type 3 was refused, so a login is looked for and a new type 1 begins.
    answerFromSources(A::AUTHENTICATION_SCHEME_NTLM, challenge, capsule);
    return AbstractNetworker::NO_ERROR;
}

// The credential sources in their order for Basic, Digest and NTLM: the
// cache while the scheme was just chosen, the password store unless the
// user's own credentials were just refused, else the URL or the login box.
void NetworkWorker::answerFromSources(NetworkAuthentication::AuthenticationScheme scheme, const QByteArray& challenge,
                                      AuthenticationCapsule* capsule)
{
    // The three states that steer the search for one scheme. For Basic: in BASIC_REQUESTED the
    // cache is asked first; after a refusal in BASIC_CACHE_SENT the password store still gets its
    // turn; in BASIC_DIALOG_SENT a stored or typed login has failed, so the store is passed over
    // and the URL or the box follows.
    struct States { WorkerAuthenticationState requested, cacheRequested, refused; };
    const States states = scheme == A::AUTHENTICATION_SCHEME_BASIC
        ? States{WORKER_AUTHENTICATION_STATE_BASIC_REQUESTED, WORKER_AUTHENTICATION_STATE_BASIC_CACHE_REQUESTED,
                 WORKER_AUTHENTICATION_STATE_BASIC_DIALOG_SENT}
        : scheme == A::AUTHENTICATION_SCHEME_DIGEST
        ? States{WORKER_AUTHENTICATION_STATE_DIGEST_REQUESTED, WORKER_AUTHENTICATION_STATE_DIGEST_CACHE_REQUESTED,
                 WORKER_AUTHENTICATION_STATE_DIGEST_DIALOG_SENT}
        : States{WORKER_AUTHENTICATION_STATE_NTLM_REQUESTED, WORKER_AUTHENTICATION_STATE_NTLM_CACHE_REQUESTED,
                 WORKER_AUTHENTICATION_STATE_NTLM_TYPE3_DIALOG_SENT};
    // A Digest answer answers this challenge.
    auto takeChallenge = [&](NetworkAuthentication* authentication) {
        if (scheme == A::AUTHENTICATION_SCHEME_DIGEST)
            parseDigestAuthenticateData(challenge, authentication);
    };
    if (capsule->m_State == states.requested && !capsule->m_CacheRefused) {
        NetworkAuthentication cached = findInCache(capsule->m_Url);
        if (cached.m_Schemes && hasCredentials(cached)) {
            setAuthenticationState(capsule, states.cacheRequested);
            takeChallenge(&cached);
            // If no header can be made from the cached login, the empty result lets the search go
            // on with the password store.
            capsule->m_Authorization = generateAuthorization(scheme, cached, nullptr);
            capsule->m_Authentication = cached;
        }
    }
    if (!capsule->m_Authorization.isEmpty())
        return;
    NetworkAuthentication stored = queryPasswordsManager(capsule->m_Url);
    // Done before it is clear which source answers, because the digest made from a stored, URL or
    // typed login needs the realm and nonce of this challenge.
    takeChallenge(&stored);
    if (capsule->m_State != states.refused && mayUseStoredPassword(stored)) {
        capsule->m_Authorization = generateAuthorization(scheme, stored, nullptr);
        capsule->m_Authentication = stored;
        return;
    }
    if (scheme == A::AUTHENTICATION_SCHEME_BASIC)
        stored.m_ChallengeText = challenge; // the box's title
    emit_loginBoxRequested(scheme, stored, capsule == &m_ProxyAuthenticationCapsule);
}

// ---- Negotiate -------------------------------------------------------------------

void NetworkWorker::newNegotiateContext(AuthenticationCapsule* capsule)
{
    // A context holds the progress of one exchange. Every new start needs a fresh one, which also
    // ends the former, while the answer to a server token must go through the context that began
    // the exchange.
    capsule->m_NegotiateContext.reset(new NegotiateContext);
}

QByteArray NetworkWorker::generateNegotiateAuthorization(NegotiateContext* context,
                                                         const NetworkAuthentication& authentication,
                                                         bool singleSignOn, const QByteArray& serverToken,
                                                         bool ntlmPackage)
{
    if (!context)
        return QByteArray();
    QUrl url = authentication.m_Url;
    const QString realm = m_NetworkWorkerThread->httpShortcut().getKerberosREALM();
    const QString prefix = realm + QLatin1Char('\\');
    if (!realm.isEmpty() && !url.userName().startsWith(prefix, Qt::CaseInsensitive))
        url.setUserName(singleSignOn ? prefix : prefix + url.userName());
    QByteArray token;
    // The server token arrives in Base64 as it stood in the header. An empty one decodes to empty
    // data and begins a new exchange.
    const NegotiateContext::NegotiateStatus status =
        context->negotiate(ntlmPackage ? NegotiateContext::SECURITY_PACKAGE_NTLM
                                       : NegotiateContext::SECURITY_PACKAGE_DEFAULT,
                           url, QByteArray::fromBase64(serverToken), &token);
    if (status == NegotiateContext::NEGOTIATE_OK)
        return AbstractNetworker::HTTP_FIELD_VALUE_WWW_AUTHENTICATE_NEGOTIATE.toLatin1() + ' ' + token.toBase64();
    if (HttpTrace::enabled(127))
        writeTrace("generateNegotiateAuthorization", __LINE__,
                   QLatin1String("NEGOTIATE ERROR[") + NegotiateContext::negotiateStatusToString(status)
                       + QLatin1Char(']'));
    // A failed negotiation looks the same as no answer at all, so the caller simply moves on to
    // its next source.
    return QByteArray();
}

// Cached user credentials: plain NTLM when they were accepted for NTLM,
// else a Negotiate token for the user.
bool NetworkWorker::takeCachedNegotiateCredentials(AuthenticationCapsule* capsule, const NetworkAuthentication& cached)
{
    // On false the capsule is untouched. On true the login was taken up, but the header may still
    // be empty, so callers check m_Authorization as well.
    if (!hasCredentials(cached))
        return false;
    const A::AuthenticationSchemes kerberosUser(A::AUTHENTICATION_SCHEME_NEGOTIATE_KERBEROS_USER);
    // The whole Kerberos mask is compared, so an entry that shares only some of its bits does not
    // count as accepted for Kerberos. An entry known for NTLM alone takes the first branch, one
    // known for both takes the second.
    if ((cached.m_Schemes & A::AUTHENTICATION_SCHEME_NTLM) && (cached.m_Schemes & kerberosUser) != kerberosUser) {
        setAuthenticationState(capsule, WORKER_AUTHENTICATION_STATE_NTLM_CACHE_REQUESTED);
        capsule->m_Authorization = generateNtlmType1Authorization(cached);
    } else {
        setAuthenticationState(capsule, WORKER_AUTHENTICATION_STATE_NEGOTIATE_USER_CACHE_REQUESTED);
        newNegotiateContext(capsule);
        capsule->m_Authorization =
            generateNegotiateAuthorization(capsule->m_NegotiateContext.get(), cached, false, QByteArray(), false);
    }
    return true;
}

// A fresh exchange with the identity of the user logged on to this machine.
void NetworkWorker::negotiateAsLoggedOnUser(AuthenticationCapsule* capsule, NetworkAuthentication::AuthenticationScheme scheme,
                                            const QByteArray& serverToken, bool ntlmPackage)
{
    // A reference to the capsule's own login, cleared first so that nothing of an earlier attempt,
    // such as a refused name or password, goes into the new exchange.
    NetworkAuthentication& own = capsule->m_Authentication;
    own.clear();
    own.m_Url = capsule->m_Url;
    own.m_Schemes = scheme;
    own.m_State = A::AUTHENTICATION_STATE_ENTERED;
    newNegotiateContext(capsule);
    capsule->m_Authorization =
        generateNegotiateAuthorization(capsule->m_NegotiateContext.get(), own, true, serverToken, ntlmPackage);
}

// Works down a list of identities until one gives a header: the logged-on user or the cache, then
// the fallbacks after a refusal, then the password store, and last the URL or the login box. After
// each stage a filled m_Authorization ends the search.
AbstractNetworker::NetworkError NetworkWorker::manageNegotiateAuthentication(Schemes, const QByteArray& challenge,
                                                                             AuthenticationCapsule* capsule)
{
    const bool proxy = capsule == &m_ProxyAuthenticationCapsule;
    // Taken once at the start. takeCachedNegotiateCredentials may change the capsule's state in
    // stage 1, yet stage 2 must go by the state in which the challenge was met.
    const WorkerAuthenticationState state = capsule->m_State;
    // Stage 1: the logged-on user, or what the cache holds.
    if (state == WORKER_AUTHENTICATION_STATE_NEGOTIATE_REQUESTED) {
        const NetworkAuthentication cached = findInCache(capsule->m_Url);
        const A::AuthenticationSchemes kerberosSingle(A::AUTHENTICATION_SCHEME_NEGOTIATE_KERBEROS_SINGLE);
        if (!cached.m_Schemes) {
            negotiateAsLoggedOnUser(capsule, A::AUTHENTICATION_SCHEME_NEGOTIATE, challenge, false);
            // Records which kind of token the system chose, read from the beginning of the header.
            // Once verified and cached, the Kerberos mark sends the next request into the single
            // sign-on branch below.
            capsule->m_Authentication.m_Schemes |= capsule->m_Authorization.startsWith(NEGOTIATE_NTLMSSP)
                ? A::AUTHENTICATION_SCHEME_NEGOTIATE_NTLM_SINGLE
                : A::AUTHENTICATION_SCHEME_NEGOTIATE_KERBEROS_SINGLE;
        } else {
            // A single sign-on entry needs no name or password, so it is not tested for
            // credentials; the exchange is started again as the logged-on user.
            if ((cached.m_Schemes & kerberosSingle) == kerberosSingle) {
                setAuthenticationState(capsule, WORKER_AUTHENTICATION_STATE_NEGOTIATE_CACHE_REQUESTED);
                newNegotiateContext(capsule);
                capsule->m_Authorization =
                    generateNegotiateAuthorization(capsule->m_NegotiateContext.get(), cached, true, QByteArray(), false);
            } else {
                // The result may be ignored: if the entry holds no full login, the header stays
                // empty and the search falls through to the password store.
                takeCachedNegotiateCredentials(capsule, cached);
            }
            capsule->m_Authentication = cached;
        }
    } else if ((state == WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_SINGLE_TYPE1_SENT
                || state == WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_USER_TYPE1_DIALOG_SENT
                || state == WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_USER_TYPE1_CACHE_SENT)
               && !challenge.isEmpty()) {
        // The second step of a handshake: the server's token goes into the context that made the
        // type 1 message, together with the same login. A challenge without a token is a refusal
        // instead, and is left to the stages below.
        capsule->m_Authorization = generateNegotiateAuthorization(
            capsule->m_NegotiateContext.get(), capsule->m_Authentication,
            state == WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_SINGLE_TYPE1_SENT, challenge, false);
    }
    if (!capsule->m_Authorization.isEmpty())
        return AbstractNetworker::NO_ERROR;

    // Stage 2: the logged-on user was refused.
    if (state == WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_SINGLE_TYPE1_SENT
        || state == WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_SINGLE_TYPE3_SENT) {
        // Both single sign-on attempts are over at this point, so a cached login with a name and
        // password is the next choice.
        const NetworkAuthentication cached = findInCache(capsule->m_Url);
        if (cached.m_Schemes && takeCachedNegotiateCredentials(capsule, cached))
            capsule->m_Authentication = cached;
    } else if (state == WORKER_AUTHENTICATION_STATE_NEGOTIATE_KERBEROS_SINGLE_SENT) {
        // Kerberos was refused for the logged-on user, so the same identity is tried once more
        // with NTLM forced. The next state is then NEGOTIATE_NTLM_SINGLE_TYPE1_SENT, whose refusal
        // leads to the branch above and not back here.
        negotiateAsLoggedOnUser(capsule, A::AUTHENTICATION_SCHEME_NEGOTIATE_NTLM_SINGLE, QByteArray(), true);
    }
    if (!capsule->m_Authorization.isEmpty())
        return AbstractNetworker::NO_ERROR;

    // Stage 3: the password store, else the login box.
    const NetworkAuthentication stored = queryPasswordsManager(capsule->m_Url);
    // Reads the capsule's present state, not the one saved at the start. After a refused type 3 of
    // a user login the store is passed over, as its password would only fail again.
    if (capsule->m_State != WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_USER_TYPE3_DIALOG_SENT
        && mayUseStoredPassword(stored)) {
        newNegotiateContext(capsule);
        capsule->m_Authorization =
            generateNegotiateAuthorization(capsule->m_NegotiateContext.get(), stored, false, QByteArray(), false);
        capsule->m_Authentication = stored;
        return AbstractNetworker::NO_ERROR;
    }
    // A refused Kerberos user login is asked for again under the same scheme. In the other cases
    // the box asks for NTLM, so its answer begins with a type 1 message.
    emit_loginBoxRequested(capsule->m_State == WORKER_AUTHENTICATION_STATE_NEGOTIATE_KERBEROS_USER_DIALOG_SENT
                               ? A::AUTHENTICATION_SCHEME_NEGOTIATE_KERBEROS_USER
                               : A::AUTHENTICATION_SCHEME_NTLM,
                           stored, proxy);
    return AbstractNetworker::NO_ERROR;
}

// ---- credential sources ------------------------------------------------------------

NetworkAuthentication NetworkWorker::findInCache(const QUrl& url)
{
    // Without a cache an empty entry is returned. Callers test m_Schemes, where zero means that
    // nothing was found.
    NetworkAuthenticationCache* cache = m_NetworkWorkerThread->authenticationCache();
    if (!cache)
        return NetworkAuthentication();
    QUrl lookup(url);
    const QString user = HttpSettings::mapUserName(m_NetworkWorkerThread->httpShortcut().getUserName());
    // A user name set in the shortcut narrows the lookup to that user's entries.
    if (!user.isEmpty())
        lookup.setUserName(user);
    NetworkAuthentication found = cache->findNetworkAuthentication(lookup);
    if (!found.m_Schemes)
        return found;
    // Found for a parent path: the credentials answer for the URL asked.
    if (found.m_Url.authority() != url.authority() && found.m_Url.path() != url.path()) {
        const QString foundUser = found.m_Url.userName();
        const QString foundPassword = found.m_Url.password();
        found.m_Url = url;
        if (!foundUser.isEmpty() && !foundPassword.isNull()) {
            found.m_Url.setUserName(foundUser);
            found.m_Url.setPassword(foundPassword);
            // The same form as in queryPasswordsManager, name followed by host key, so that a
            // verified login is saved where the next query looks for it.
            found.m_PasswordKey = foundUser + UrlKeys::urlToHostKey(url);
        }
    }
    return found;
}

NetworkAuthentication NetworkWorker::queryPasswordsManager(const QUrl& url)
{
    const HTTPShortcut& shortcut = m_NetworkWorkerThread->httpShortcut();
    const bool persistent = shortcut.allowPersistentSave();
    const QString hostKey = UrlKeys::urlToHostKey(url);
    PasswordsManager* passwords = PasswordsManager::getInstance();
    QString user = HttpSettings::mapUserName(shortcut.getUserName());
    // The name from the settings goes first; without one, the name last saved for this host is
    // used.
    if (user.isEmpty())
        user = passwords->getLastUserNameFromHost(hostKey, persistent);
    NetworkAuthentication stored(url);
    // Credentials written in the URL must not pass for stored ones. They have their own turn in
    // emit_loginBoxRequested.
    stored.m_Url.setUserInfo(QString());
    if (user.isEmpty())
        return stored;
    stored.m_PasswordKey = user + hostKey;
    stored.m_Url.setUserName(user);
    const QString password = passwords->getPassword(stored.m_PasswordKey, persistent);
    // With no stored password the name alone is returned: hasCredentials then fails, and the name
    // still reaches the login box.
    if (!password.isNull())
        stored.m_Url.setPassword(password);
    return stored;
}

bool NetworkWorker::mayUseStoredPassword(const NetworkAuthentication& stored) const
{
    const HTTPShortcut& shortcut = m_NetworkWorkerThread->httpShortcut();
    // Either of these shortcut settings forces the question to the user, even if a complete login
    // is stored.
    if (!hasCredentials(stored) || shortcut.askPasswordAgain() || shortcut.showFirstLogin())
        return false;
    // When passwords are to be asked after a restart, a stored one may be used only if the
    // password manager reports this key as already asked.
    return !shortcut.askPasswordAfterRestart()
        || PasswordsManager::getInstance()->isPasswordAlreadyAsked(stored.m_PasswordKey);
}

// Ends in one of three ways: credentials from the URL are answered at once, the request is
// finished because there is nobody to ask, or the box is requested and the request waits for
// on_loginBoxClosed.
void NetworkWorker::emit_loginBoxRequested(NetworkAuthentication::AuthenticationScheme scheme,
                                           const NetworkAuthentication& authentication, bool proxy)
{
    AuthenticationCapsule* capsule = proxy ? &m_ProxyAuthenticationCapsule : &m_AuthenticationCapsule;
    NetworkAuthentication asked(authentication);
    // Credentials written in the request's URL (the proxy's for the proxy)
    // answer once, without a box.
    const QUrl& source = proxy ? m_ProxyUrl : m_Url;
    // Each URL login is good for one try, or a refused one would be sent without end. The server's
    // is removed from m_Url when used; the proxy's URL is kept and marked as used until the next
    // reset.
    const bool fromUrl = !source.userName().isEmpty() && !(proxy && m_ProxyUrlCredentialsUsed);
    if (fromUrl) {
        asked.m_Url.setUserName(source.userName());
        asked.m_Url.setPassword(source.password().isNull() ? QStringLiteral("") : source.password());
        // An empty key keeps these credentials out of the password store, since
        // insertIntoPasswordsManager returns at once without one.
        asked.m_PasswordKey = QString();
        asked.m_Schemes |= scheme;
        asked.m_State = A::AUTHENTICATION_STATE_ENTERED;
        if (proxy)
            m_ProxyUrlCredentialsUsed = true;
        else
            m_Url.setUserInfo(QString());
        // The answer is passed in directly, as if a box had been closed. It is accepted only if a
        // box is marked as pending and the generation is the current one, so both are provided
        // here.
        capsule->m_LoginBoxPending = true;
        on_loginBoxClosed(scheme, asked, proxy, m_RequestGeneration.load());
        return;
    }
    // Nobody to ask: the client cannot answer the challenge.
    if (!m_GUINetworkThreader) {
        finishAuthentication(proxy ? AbstractNetworker::UNSUPPORTED_PROXY_AUTHENTICATION
                                   : AbstractNetworker::UNSUPPORTED_AUTHENTICATION);
        return;
    }
    if (HttpTrace::enabled(255))
        writeTrace("emit_loginBoxRequested", __LINE__, QStringLiteral("LOGIN BOX REQUESTED"));
    // Set before the signal is emitted: a directly connected slot could answer before emit
    // returns, and its answer would be dropped without the mark.
    capsule->m_LoginBoxPending = true;
    m_LoginBoxAsked = true;
    emit loginBoxRequested(this, long(scheme), m_NetworkWorkerThread->httpShortcut(), asked, proxy,
                           m_RequestGeneration.load(), capsule->m_CacheGeneration);
}

void NetworkWorker::on_loginBoxClosed(long scheme, const NetworkAuthentication& authentication, bool proxy,
                                      quint64 requestGeneration)
{
    AuthenticationCapsule* capsule = proxy ? &m_ProxyAuthenticationCapsule : &m_AuthenticationCapsule;
    // An answer for a request this worker no longer serves must not send it
    // again.
    if (!capsule->m_LoginBoxPending || requestGeneration != m_RequestGeneration.load() || !isRequestOpen()) {
        if (HttpTrace::enabled(255))
            writeTrace("on_loginBoxClosed", __LINE__, QStringLiteral("LOGIN ANSWER DROPPED"));
        return;
    }
    // Cleared before anything else, so that a second answer to the same box is dropped by the test
    // above.
    capsule->m_LoginBoxPending = false;
    if (authentication.m_State == A::AUTHENTICATION_STATE_CANCELLED) {
        finishAuthentication(proxy ? AbstractNetworker::PROXY_AUTHENTICATION_CANCELLED
                                   : AbstractNetworker::AUTHENTICATION_CANCELLED);
        return;
    }
    // An answer from the user starts a new exchange, so whatever the former context had reached is
    // discarded. For schemes other than Negotiate the new context stays unused.
    newNegotiateContext(capsule);
    capsule->m_Authorization = generateAuthorization(NetworkAuthentication::AuthenticationScheme(scheme),
                                                     authentication, capsule->m_NegotiateContext.get());
    capsule->m_Authentication = authentication;
    if (capsule->m_Authorization.isEmpty()) {
        finishAuthentication(AbstractNetworker::HTTP_UNAUTHORIZED);
        return;
    }
    if (m_AuthenticationDispatch || m_AuthenticationCapsule.m_LoginBoxPending
        || m_ProxyAuthenticationCapsule.m_LoginBoxPending)
        return; // the challenge's handling, or the other box's answer, sends
    sendAgain();
}

void NetworkWorker::insertIntoPasswordsManager(const NetworkAuthentication& authentication)
{
    if (authentication.m_PasswordKey.isEmpty())
        return;
    PasswordsManager* passwords = PasswordsManager::getInstance();
    // Removed before the save choice is looked at, so a user who logs in without saving also gets
    // rid of a password stored earlier.
    passwords->removePassword(authentication.m_PasswordKey, true);
    if (!authentication.m_SavePassword)
        return;
    const bool persistent = m_NetworkWorkerThread->httpShortcut().allowPersistentSave();
    // The name is remembered for the host because the password's key contains it: without a name
    // in the settings, queryPasswordsManager could not form the key again.
    passwords->setHostLastUserName(UrlKeys::urlToHostKey(authentication.m_Url), authentication.m_Url.userName(),
                                   persistent);
    passwords->setPassword(authentication.m_PasswordKey, authentication.m_Url.password(), persistent);
}
