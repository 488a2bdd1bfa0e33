// The authentication's readers of outside input: challenge lines, Digest
// parameters and NTLM challenge messages (as sent, Base64, and as raw
// bytes), with the answers built from them. An answer must stay one header
// value: no line break, no NUL.
#include "controller/http/networkworker.h"
#include "tests/fuzz/common/fuzzinit.h"

#include <cstdlib>

namespace {
void checkHeaderValue(const QByteArray& value)
{
    if (value.contains('\r') || value.contains('\n') || value.contains('\0'))
        std::abort();
}

NetworkAuthentication credentials()
{
    NetworkAuthentication a(QUrl(QStringLiteral("http://CORP%5Calice:wonder%20land@h/p")));
    return a;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInit::application(FuzzInit::AppKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));
    HttpHeaderData fields;
    const QList<QByteArray> lines = input.split('\n');
    for (const QByteArray& line : lines)
        fields.insertMulti(AbstractNetworker::HTTP_FIELD_NAME_WWW_AUTHENTICATE, line);

    const QUrl url;
    NetworkWorker::AuthenticationCapsule capsule(AbstractNetworker::HTTP_FIELD_NAME_WWW_AUTHENTICATE, url);
    NetworkWorker::Schemes schemes;
    QByteArray challenge;
    NetworkWorker::parseAuthenticateHeaderData(&capsule, fields, &schemes, &challenge);
    NetworkWorker::bestDigestChallenge(AbstractNetworker::HTTP_FIELD_NAME_WWW_AUTHENTICATE, fields);

    for (const QByteArray& line : lines) {
        NetworkAuthentication digest = credentials();
        NetworkWorker::parseDigestAuthenticateData(line, &digest);
        checkHeaderValue(NetworkWorker::generateDigestAuthorization(digest, AbstractNetworkThreader::POST,
                                                                    "/p?q=1", line, "0a4f113b", 1));
        NetworkAuthentication ntlm = credentials();
        NetworkWorker::parseNtlmAuthenticateData(line, &ntlm);
        checkHeaderValue(NetworkWorker::generateNtlmType3Authorization(ntlm, QByteArray(8, 'c'), 0, "WS"));
    }
    // The text after the last recognised token, as the handlers get it.
    NetworkAuthentication answered = credentials();
    NetworkWorker::parseDigestAuthenticateData(challenge, &answered);
    NetworkWorker::parseNtlmAuthenticateData(challenge, &answered);
    checkHeaderValue(NetworkWorker::generateNtlmType3Authorization(answered, QByteArray(8, 'c'), 0, "WS"));
    checkHeaderValue(NetworkWorker::generateDigestAuthorization(answered, AbstractNetworkThreader::GET, "/", input));
    // The challenge message's binary structure, reached directly.
    NetworkAuthentication raw = credentials();
    NetworkWorker::parseNtlmAuthenticateData(input.toBase64(), &raw);
    checkHeaderValue(NetworkWorker::generateNtlmType3Authorization(raw, QByteArray(8, 'c'), -1, "WS"));
    return 0;
}
