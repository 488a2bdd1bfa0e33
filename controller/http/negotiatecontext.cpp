/*
 * Derives the user, the domain and the service name of a Negotiate exchange from a URL and reports
 * the outcome as a status number. negotiate() clears the old names, lets acquireCredentials() read
 * the new ones and ends with a failure status, so no call here yields a token. The names stay
 * readable after that failure, until a later call replaces or clears them.
 */
#include "controller/http/negotiatecontext.h"

NegotiateContext::~NegotiateContext()
{
    clearContext();
}

QString NegotiateContext::negotiateStatusToString(NegotiateStatus status)
{
    // The statuses made in this class, 0, 4 and 21, have no case here and give the default text.
    switch (status) {
    case 5: return tr("There is not enough memory available to complete the requested action.");
    case 6: return tr("An error occurred that did not map to an SSPI error code.");
    case 7: return tr("No credentials are available in the security package.");
    case 8: return tr("The caller of the function does not have the necessary credentials.");
    case 9: return tr("The requested security package does not exist.");
    case 10: return tr("The credentials supplied to the package were not recognized.");
    case 11: return tr("The handle passed to the function is not valid.");
    case 12:
        return tr("The error is due to a malformed input token, such as a token corrupted in transit, a token of "
                  "incorrect size, or a token passed into the wrong security package.\nPassing a token to the wrong "
                  "package can happen if the client and server did not negotiate the proper security package.");
    case 13: return tr("The logon failed.");
    case 14:
        return tr("No authority could be contacted for authentication.\nThe domain name of the authenticating party "
                  "could be wrong, the domain could be unreachable, or there might have been a trust relationship "
                  "failure.");
    case 15: return tr("The target was not recognized.");
    case 16:
        return tr("A context attribute flag that is not valid (ISC_REQ_DELEGATE or ISC_REQ_PROMPT_FOR_CREDS) was "
                  "specified in the fContextReq parameter.");
    case 17:
        return tr("The principal that received the authentication request is not the same as the one passed into the "
                  "pszTargetName parameter.\nThis indicates a failure in mutual authentication.");
    case 18:
        return tr("The client's security context was located, but the message number is incorrect. This return value "
                  "is used with the Digest SSP.");
    case 19:
        return tr("The client's security context was located, but the client's message has been tampered with. This "
                  "return value is used with the Digest SSP.");
    default: return tr("Unknown Error");
    }
}

NegotiateContext::NegotiateStatus NegotiateContext::clearContext()
{
    m_User = QString();
    m_Domain = QString();
    m_TargetName = QString();
    return NEGOTIATE_OK;
}

NegotiateContext::NegotiateStatus NegotiateContext::acquireCredentials(SecurityPackage, const QUrl& url)
{
    // The names are left untouched here; negotiate() has cleared them beforehand, so after an
    // empty URL they are null.
    if (url.isEmpty())
        return NEGOTIATE_EMPTY_URL;
    m_TargetName = QLatin1String("HTTP/") + url.host();
    const QString name = url.userName();
    // The last backslash divides the name: "CORP\ann" on host web gives user ann, domain CORP and
    // target HTTP/web@CORP. Without a backslash the whole name is the user, the domain is null and
    // the target stays HTTP/web.
    const int backslash = name.lastIndexOf(QLatin1Char('\\'));
    if (backslash >= 0) {
        m_User = name.mid(backslash + 1);
        m_Domain = name.left(backslash);
        m_TargetName += QLatin1Char('@') + m_Domain;
    } else {
        m_User = name;
        m_Domain = QString();
    }
    return NEGOTIATE_NO_TOKEN;
}

NegotiateContext::NegotiateStatus NegotiateContext::negotiate(SecurityPackage package, const QUrl& url,
                                                              const QByteArray&, QByteArray*)
{
    clearContext();
    const NegotiateStatus status = acquireCredentials(package, url);
    // An empty URL passes through as 4; everything else becomes 21, even if acquireCredentials()
    // were to return NEGOTIATE_OK. The output argument is unnamed because it is never written.
    return status != NEGOTIATE_OK ? status : NEGOTIATE_NO_TOKEN;
}
