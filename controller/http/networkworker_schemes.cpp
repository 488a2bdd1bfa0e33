// NetworkWorker: the messages of the authentication schemes (challenge
// lines, Basic, Digest, NTLM). No state of the worker is touched here.
#include "controller/http/networkworker.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHostInfo>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QtEndian>

// Turns authentication challenges into the values of the matching authorization headers. Challenge
// lines are split into a scheme token and its text, the usable schemes are collected, and the
// Digest or NTLM text is then parsed into a NetworkAuthentication, which the generate methods read
// together with the user name and password of its URL. Parsing has to come first: the third NTLM
// message needs the server challenge stored from the second. A null byte array from a generate
// method means that no answer can be given. Digest also draws its nonce counts from
// NetworkAuthenticationCache, so a call can change state outside its arguments.
const QByteArray NetworkWorker::NEGOTIATE_NTLMSSP = QByteArrayLiteral("Negotiate TlRMTVNTUA");

namespace {
// The explicit length keeps the closing zero byte. Without it the signature would be 7 bytes and
// the fixed offsets in the NTLM messages would be off by one.
const QByteArray NTLM_SIGNATURE("NTLMSSP\0", 8);
const quint32 NTLM_NEGOTIATE_UNICODE = 0x1;
const quint16 NTLM_AV_EOL = 0;
const quint16 NTLM_AV_TIMESTAMP = 7;
// 100 ns ticks from 1601-01-01 to 1970-01-01.
const qint64 FILETIME_UNIX_EPOCH = Q_INT64_C(116444736000000000);

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Compares without regard to case, since scheme tokens and parameter names may arrive in any mix
// of cases.
bool sameText(const QByteArray& a, const QString& b)
{
    return QString::fromLatin1(a).compare(b, Qt::CaseInsensitive) == 0;
}

// Draws from the system generator because the results serve as client nonces and challenges, which
// must not be predictable. The loop fills the whole uninitialized buffer; a count of 0 gives an
// empty array.
QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    for (int i = 0; i < count; ++i)
        bytes[i] = char(QRandomGenerator::system()->bounded(256));
    return bytes;
}

// The value of a quoted-string parameter: backslashes and quotes escaped,
// and no byte that could end the header line.
QByteArray quoted(const QByteArray& value)
{
    QByteArray out;
    // Room for the two quotes; escapes can still make the text grow beyond it. The value a"b comes
    // out as "a\"b".
    out.reserve(value.size() + 2);
    out += '"';
    for (char c : value) {
        if (c == '\r' || c == '\n' || c == '\0')
            continue;
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

enum class DigestHash { None, Md5, Sha256 };

// Ignores case and outer blanks, and takes a missing algorithm as MD5, the default of Digest. The
// -sess variants map to the same hash; their different first digest is handled in
// generateDigestAuthorization.
DigestHash digestHashOf(const QByteArray& algorithm)
{
    const QByteArray a = algorithm.trimmed().toUpper();
    if (a.isEmpty() || a == "MD5" || a == "MD5-SESS")
        return DigestHash::Md5;
    if (a == "SHA-256" || a == "SHA-256-SESS")
        return DigestHash::Sha256;
    return DigestHash::None;
}

// "auth" when offered, else "auth-int"; empty without qop; null when the
// offered qualities are none of these.
QByteArray chooseQop(const QByteArray& qop)
{
    // Empty but not null. Callers use isNull() to tell an unusable offer from a challenge without
    // qop, so the two results must stay distinct.
    if (qop.trimmed().isEmpty())
        return QByteArray("");
    bool integrity = false;
    for (const QByteArray& token : qop.split(',')) {
        const QByteArray t = token.trimmed().toLower();
        // Returns at once, so the order of the offer does not matter: "auth-int, auth" still gives
        // "auth".
        if (t == "auth")
            return QByteArrayLiteral("auth");
        if (t == "auth-int")
            integrity = true;
    }
    return integrity ? QByteArrayLiteral("auth-int") : QByteArray();
}

// Writes the low byte of each code unit first, whatever the byte order of the host: "A" becomes 41
// 00. A character outside the basic plane is two QChars and so takes four bytes.
QByteArray utf16le(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (QChar c : text) {
        out += char(c.unicode() & 0xff);
        out += char(c.unicode() >> 8);
    }
    return out;
}

// Overwrites bytes in place and does not grow the array, so offset + 2 must lie within it. The
// same holds for putLE32 with four bytes.
void putLE16(QByteArray* out, int offset, quint16 value)
{
    qToLittleEndian(value, out->data() + offset);
}

void putLE32(QByteArray* out, int offset, quint32 value)
{
    qToLittleEndian(value, out->data() + offset);
}

// Reads without a bounds check; callers test the size of the data first. This also goes for le32.
quint16 le16(const QByteArray& data, int offset)
{
    return qFromLittleEndian<quint16>(data.constData() + offset);
}

quint32 le32(const QByteArray& data, int offset)
{
    return qFromLittleEndian<quint32>(data.constData() + offset);
}

// The MsvAvTimestamp of NTLM target information, or -1.
qint64 targetInfoTimestamp(const QByteArray& info)
{
    int at = 0;
    // The information is a list of pairs: a 2-byte id, a 2-byte length, then the value. The loop
    // needs the 4 header bytes before it reads them, and each turn advances by at least 4, so it
    // ends even with zero lengths. A pair of length 6 at offset 0 puts the next one at 10.
    while (at + 4 <= info.size()) {
        const quint16 id = le16(info, at);
        const int length = le16(info, at + 2);
        // Stops at the end marker or at a pair whose value would run past the data; a timestamp
        // behind either is not found.
        if (id == NTLM_AV_EOL || at + 4 + length > info.size())
            break;
        if (id == NTLM_AV_TIMESTAMP && length == 8)
            return qint64(qFromLittleEndian<quint64>(info.constData() + at + 4));
        at += 4 + length;
    }
    return -1;
}

// Takes the key first, while Qt takes the message first. The result is 16 raw bytes, not hex.
QByteArray hmacMd5(const QByteArray& key, const QByteArray& message)
{
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Md5);
}
} // namespace

NetworkAuthentication::AuthenticationScheme NetworkWorker::schemeOfState(int state)
{
    using A = NetworkAuthentication;
    // Indexed by state - 2, so the order of the entries is the mapping. State 10 reads table[8],
    // which is NTLM; states 18 to 21 hold 0, no scheme. Inserting an entry shifts the states after
    // it, and the bounds below must then change too.
    static const int table[29] = {
        A::AUTHENTICATION_SCHEME_BASIC, A::AUTHENTICATION_SCHEME_BASIC, A::AUTHENTICATION_SCHEME_BASIC,
        A::AUTHENTICATION_SCHEME_BASIC, A::AUTHENTICATION_SCHEME_DIGEST, A::AUTHENTICATION_SCHEME_DIGEST,
        A::AUTHENTICATION_SCHEME_DIGEST, A::AUTHENTICATION_SCHEME_DIGEST, A::AUTHENTICATION_SCHEME_NTLM,
        A::AUTHENTICATION_SCHEME_NTLM, A::AUTHENTICATION_SCHEME_NTLM, A::AUTHENTICATION_SCHEME_NTLM,
        A::AUTHENTICATION_SCHEME_NTLM, A::AUTHENTICATION_SCHEME_NTLM, A::AUTHENTICATION_SCHEME_NEGOTIATE,
        A::AUTHENTICATION_SCHEME_NEGOTIATE, 0, 0, 0, 0, A::AUTHENTICATION_SCHEME_NEGOTIATE_KERBEROS_SINGLE,
        A::AUTHENTICATION_SCHEME_NEGOTIATE_KERBEROS_USER, A::AUTHENTICATION_SCHEME_NEGOTIATE_KERBEROS_USER,
        A::AUTHENTICATION_SCHEME_NEGOTIATE_NTLM_SINGLE, A::AUTHENTICATION_SCHEME_NEGOTIATE_NTLM_SINGLE,
        A::AUTHENTICATION_SCHEME_NEGOTIATE_NTLM_USER, A::AUTHENTICATION_SCHEME_NEGOTIATE_NTLM_USER,
        A::AUTHENTICATION_SCHEME_NEGOTIATE_NTLM_USER, A::AUTHENTICATION_SCHEME_NEGOTIATE_NTLM_USER};
    if (state < 2 || state > 30)
        return A::AuthenticationScheme(0);
    return A::AuthenticationScheme(table[state - 2]);
}

// ---- challenge lines ---------------------------------------------------------

namespace {
// Splits one challenge line into its scheme token and the rest.
void splitChallengeLine(const QByteArray& line, QByteArray* token, QByteArray* rest)
{
    int at = 0;
    while (at < line.size() && isBlank(line.at(at)))
        ++at;
    const int start = at;
    while (at < line.size() && !isBlank(line.at(at)) && line.at(at) != '\0')
        ++at;
    *token = line.mid(start, at - start);
    // After a zero byte the token has ended but the word may go on; its remainder is dropped here,
    // so that it lands neither in the token nor in the rest.
    while (at < line.size() && !isBlank(line.at(at)))
        ++at;
    while (at < line.size() && isBlank(line.at(at)))
        ++at;
    *rest = line.mid(at);
}

// The lines of a header in the order received: the hash hands the newest first.
QList<QByteArray> receivedLines(const InsensitiveString& name, const HttpHeaderData& fields)
{
    // The order matters to both callers, where a later line can replace an earlier one.
    QList<QByteArray> lines = fields.values(name);
    std::reverse(lines.begin(), lines.end());
    return lines;
}
} // namespace

void NetworkWorker::parseAuthenticateHeaderData(const AuthenticationCapsule* capsule, const HttpHeaderData& fields,
                                                Schemes* schemes, QByteArray* challengeText)
{
    *schemes = Schemes();
    *challengeText = QByteArray();
    struct Known { const InsensitiveString& token; NetworkAuthentication::AuthenticationScheme scheme; };
    const Known known[] = {
        {AbstractNetworker::HTTP_FIELD_VALUE_WWW_AUTHENTICATE_BASIC, NetworkAuthentication::AUTHENTICATION_SCHEME_BASIC},
        {AbstractNetworker::HTTP_FIELD_VALUE_WWW_AUTHENTICATE_DIGEST, NetworkAuthentication::AUTHENTICATION_SCHEME_DIGEST},
        {AbstractNetworker::HTTP_FIELD_VALUE_WWW_AUTHENTICATE_NTLM, NetworkAuthentication::AUTHENTICATION_SCHEME_NTLM},
        {AbstractNetworker::HTTP_FIELD_VALUE_WWW_AUTHENTICATE_NEGOTIATE,
         NetworkAuthentication::AUTHENTICATION_SCHEME_NEGOTIATE}};
    // The schemes add up over the lines, but the text is overwritten by each accepted line. With
    // Basic followed by NTLM both flags are set and the text is that of NTLM. Unknown schemes
    // leave both results alone; when no line is accepted they keep the empty values set above.
    for (const QByteArray& line : receivedLines(capsule->m_HeaderName, fields)) {
        QByteArray token, rest;
        splitChallengeLine(line, &token, &rest);
        for (const Known& k : known) {
            if (!sameText(token, k.token))
                continue;
            // A Digest challenge this client cannot compute is no offer.
            if (k.scheme == NetworkAuthentication::AUTHENTICATION_SCHEME_DIGEST && !isDigestChallengeAnswerable(rest))
                break;
            *schemes |= k.scheme;
            *challengeText = rest;
            break;
        }
    }
}

bool NetworkWorker::isDigestChallengeAnswerable(const QByteArray& challengeText)
{
    // A fresh object, because the parser leaves absent parameters untouched and values of an
    // earlier challenge would otherwise count here.
    NetworkAuthentication probe;
    parseDigestAuthenticateData(challengeText, &probe);
    return digestHashOf(probe.m_DigestAlgorithm) != DigestHash::None && !chooseQop(probe.m_DigestQop).isNull();
}

// Picks the text of the strongest Digest line that can be answered, or null when there is none. It
// applies the same test as parseAuthenticateHeaderData, so both agree on whether Digest is on
// offer.
QByteArray NetworkWorker::bestDigestChallenge(const InsensitiveString& headerName, const HttpHeaderData& fields)
{
    QByteArray best;
    int bestRank = 0;
    for (const QByteArray& line : receivedLines(headerName, fields)) {
        QByteArray token, rest;
        splitChallengeLine(line, &token, &rest);
        if (!sameText(token, AbstractNetworker::HTTP_FIELD_VALUE_WWW_AUTHENTICATE_DIGEST)
            || !isDigestChallengeAnswerable(rest))
            continue;
        NetworkAuthentication probe;
        parseDigestAuthenticateData(rest, &probe);
        const int rank = digestHashOf(probe.m_DigestAlgorithm) == DigestHash::Sha256 ? 2 : 1;
        // Equal ranks go to the later line, a lower rank never replaces a higher one. With MD5,
        // SHA-256, MD5 the ranks are 1, 2, 1 and the second line stays.
        if (rank >= bestRank) {
            best = rest;
            bestRank = rank;
        }
    }
    return best;
}

// ---- Basic ---------------------------------------------------------------------

QByteArray NetworkWorker::generateBasicAuthorization(const NetworkAuthentication& authentication)
{
    // An empty user name counts as having no credentials, also when a password is set.
    const QString user = authentication.m_Url.userName();
    if (user.isEmpty())
        return QByteArray();
    // The first colon divides the pair for the server. User a with password b gives "a:b" and so
    // "Basic YTpi".
    const QByteArray pair = user.toLatin1() + ':' + authentication.m_Url.password().toLatin1();
    return QByteArrayLiteral("Basic ") + pair.toBase64();
}

// ---- Digest --------------------------------------------------------------------

void NetworkWorker::parseDigestAuthenticateData(const QByteArray& challenge, NetworkAuthentication* authentication)
{
    const int size = challenge.size();
    int at = 0;
    while (at < size) {
        while (at < size && (isBlank(challenge.at(at)) || challenge.at(at) == ','))
            ++at;
        const int equals = challenge.indexOf('=', at);
        if (at >= size || equals < 0)
            return;
        const QByteArray name = challenge.mid(at, equals - at).trimmed();
        at = equals + 1;
        while (at < size && isBlank(challenge.at(at)))
            ++at;
        // A name with nothing after its equals sign at the end of the text sets no field.
        if (at >= size)
            return;
        QByteArray value;
        if (challenge.at(at) == '"') {
            // A quoted string; a backslash takes the next byte as it is.
            ++at;
            // Commas inside the quotes belong to the value, so qop="auth,auth-int" stays whole. A
            // missing closing quote lets the value run to the end of the text, and a backslash as
            // the very last byte is kept as itself.
            while (at < size && challenge.at(at) != '"') {
                if (challenge.at(at) == '\\' && at + 1 < size)
                    ++at;
                value += challenge.at(at);
                ++at;
            }
            // Anything between the closing quote and the next comma is ignored.
            const int comma = challenge.indexOf(',', at);
            at = comma < 0 ? size : comma;
        } else {
            const int comma = challenge.indexOf(',', at);
            const int end = comma < 0 ? size : comma;
            // Blanks before the comma stay in an unquoted value, which is why the code that uses
            // the algorithm and qop trims them.
            value = challenge.mid(at, end - at);
            at = end;
        }
        if (sameText(name, AbstractNetworker::HTTP_DIGEST_FIELD_NAME_ALGORITHM))
            authentication->m_DigestAlgorithm = value;
        else if (sameText(name, AbstractNetworker::HTTP_DIGEST_FIELD_NAME_DOMAIN))
            authentication->m_DigestDomain = value;
        else if (sameText(name, AbstractNetworker::HTTP_DIGEST_FIELD_NAME_NONCE))
            authentication->m_DigestNonce = value;
        else if (sameText(name, AbstractNetworker::HTTP_DIGEST_FIELD_NAME_OPAQUE))
            authentication->m_DigestOpaque = value;
        else if (sameText(name, AbstractNetworker::HTTP_DIGEST_FIELD_NAME_QOP))
            authentication->m_DigestQop = value;
        else if (sameText(name, AbstractNetworker::HTTP_DIGEST_FIELD_NAME_REALM))
            authentication->m_DigestRealm = value;
        else if (sameText(name, AbstractNetworker::HTTP_DIGEST_FIELD_NAME_STALE))
            authentication->m_DigestStale = sameText(value.trimmed(), AbstractNetworker::HTTP_DIGEST_FIELD_VALUE_STALE_TRUE);
        if (at < size)
            ++at; // the comma
    }
}

// Builds the response from hex digests chained as text. The uri and method must be those of the
// request actually sent, because the server computes the same digests from them. The body counts
// only for auth-int. A given cnonce and a positive nonceCount make the result repeatable;
// otherwise both are produced here.
QByteArray NetworkWorker::generateDigestAuthorization(const NetworkAuthentication& authentication,
                                                      AbstractNetworkThreader::NetworkMethod method,
                                                      const QByteArray& uri, const QByteArray& body,
                                                      const QByteArray& cnonceGiven, int nonceCount)
{
    const QString user = authentication.m_Url.userName();
    if (user.isEmpty())
        return QByteArray();
    const DigestHash kind = digestHashOf(authentication.m_DigestAlgorithm);
    const QByteArray qop = chooseQop(authentication.m_DigestQop);
    // What this client cannot compute is not answered at all.
    if (kind == DigestHash::None || qop.isNull())
        return QByteArray();
    const auto algorithm = kind == DigestHash::Sha256 ? QCryptographicHash::Sha256 : QCryptographicHash::Md5;
    // Gives lowercase hex, and the outer hashes take that text rather than the raw bytes: 32
    // characters for MD5, 64 for SHA-256.
    auto H = [algorithm](const QByteArray& data) { return QCryptographicHash::hash(data, algorithm).toHex(); };
    const QByteArray& nonce = authentication.m_DigestNonce;
    QByteArray ha1 = H(user.toLocal8Bit() + ':' + authentication.m_DigestRealm + ':'
                       + authentication.m_Url.password().toLocal8Bit());
    const QByteArray methodName = method == AbstractNetworkThreader::POST ? "POST" : "GET";
    QByteArray ha2 = qop == "auth-int" ? H(methodName + ':' + uri + ':' + H(body)) : H(methodName + ':' + uri);
    QByteArray cnonce, nc, response;
    if (qop.isEmpty()) {
        // The older form without qop: no client nonce or count enters the hash, and neither is
        // sent below.
        response = H(ha1 + ':' + nonce + ':' + ha2);
    } else {
        cnonce = cnonceGiven.isEmpty() ? randomBytes(16).toHex() : cnonceGiven;
        // Counts up per nonce, since a server may refuse a count it has already seen for that
        // nonce. Each call without a given count uses one up.
        if (nonceCount <= 0)
            nonceCount = NetworkAuthenticationCache::incrementNonceCount(nonce);
        // Exactly the text that is both hashed and sent, eight hex digits: a count of 10 becomes
        // 0000000a.
        nc = QByteArray::number(nonceCount, 16).rightJustified(8, '0');
        // The session variant binds the first digest to both nonces, so it has to wait until
        // cnonce is chosen and has to precede the response.
        if (authentication.m_DigestAlgorithm.trimmed().toLower().endsWith("-sess"))
            ha1 = H(ha1 + ':' + nonce + ':' + cnonce);
        response = H(ha1 + ':' + nonce + ':' + nc + ':' + cnonce + ':' + qop + ':' + ha2);
    }
    QByteArray value = "Digest username=" + quoted(user.toLatin1()) + ", realm=" + quoted(authentication.m_DigestRealm)
        + ", nonce=" + quoted(nonce) + ", uri=" + quoted(uri) + ", response=" + quoted(response);
    // Sent only if the server named an algorithm, and in the server's own spelling. Like qop and
    // nc it goes without quotes.
    if (!authentication.m_DigestAlgorithm.isEmpty())
        value += ", algorithm=" + authentication.m_DigestAlgorithm.trimmed();
    if (!qop.isEmpty())
        value += ", cnonce=" + quoted(cnonce);
    if (!authentication.m_DigestOpaque.isEmpty())
        value += ", opaque=" + quoted(authentication.m_DigestOpaque);
    if (!qop.isEmpty())
        value += ", qop=" + qop + ", nc=" + nc;
    return value;
}

// ---- NTLM ----------------------------------------------------------------------

QByteArray NetworkWorker::generateNtlmType1Authorization(const NetworkAuthentication& authentication)
{
    if (authentication.m_Url.userName().isEmpty())
        return QByteArray();
    // The message holds nothing of the user, so it is built once and shared by later calls. It is
    // 16 bytes: the signature, the message type at 8 and the flags at 12. The flags include
    // NTLM_NEGOTIATE_UNICODE, the bit whose echo decides the text encoding of the third message.
    static const QByteArray type1 = [] {
        QByteArray message = NTLM_SIGNATURE + QByteArray(8, '\0');
        putLE32(&message, 8, 1);
        putLE32(&message, 12, 0x00000207);
        return message;
    }();
    return AbstractNetworker::HTTP_FIELD_VALUE_WWW_AUTHENTICATE_NTLM.toLatin1() + ' ' + type1.toBase64();
}

// Reads the server's message, type 2. One that is too short, has a wrong signature or another type
// changes nothing, so values from an earlier challenge remain in the object.
void NetworkWorker::parseNtlmAuthenticateData(const QByteArray& challenge, NetworkAuthentication* authentication)
{
    const QByteArray message = QByteArray::fromBase64(challenge.trimmed());
    // 32 bytes reach to the end of the server challenge at 24 to 31, so the fixed reads below stay
    // inside the message.
    if (message.size() < 32 || !message.startsWith(NTLM_SIGNATURE) || le32(message, 8) != 2)
        return;
    const qint16 length = qint16(le16(message, 12));
    const qint16 maximum = qint16(le16(message, 14));
    const quint32 offset = le32(message, 16);
    if (length < 0 && maximum < length)
        return;
    authentication->m_NtlmFlags = int(le32(message, 20));
    authentication->m_NtlmChallenge = message.mid(24, 8);
    authentication->m_NtlmTargetName =
        offset >= quint32(message.size()) ? QByteArray() : message.mid(int(offset), length < 0 ? -1 : length);
    // The target information, when the message has room for its fields and
    // they point inside it.
    authentication->m_NtlmTargetInfo.clear();
    // The length at 40 and the offset at 44 end at byte 48; a shorter message has no target
    // information, and the field stays empty.
    if (message.size() >= 48) {
        const quint32 infoLength = le16(message, 40);
        const quint32 infoOffset = le32(message, 44);
        // The offset is tested first so that the subtraction cannot wrap, and the length is
        // compared with what is left instead of adding it to the offset, which could wrap. In a
        // message of 100 bytes with offset 60, at most 40 bytes are accepted.
        if (infoOffset <= quint32(message.size()) && infoLength <= quint32(message.size()) - infoOffset)
            authentication->m_NtlmTargetInfo = message.mid(int(infoOffset), int(infoLength));
    }
}

// Computes the NTLMv2 answer to the stored server challenge. Client challenge, time and
// workstation can be passed in for a repeatable result; a client challenge that is not 8 bytes, a
// negative time and a null workstation are replaced by own values.
QByteArray NetworkWorker::generateNtlmType3Authorization(const NetworkAuthentication& authentication,
                                                         const QByteArray& clientChallengeGiven, qint64 fileTime,
                                                         const QString& workstationGiven)
{
    const QByteArray& serverChallenge = authentication.m_NtlmChallenge;
    if (serverChallenge.size() != 8)
        return QByteArray();
    const QString fullName = authentication.m_Url.userName();
    QString domain, user = fullName;
    // "A\B" gives domain A and user B; a second backslash ends the user, so "A\B\C" gives the
    // same. Without a backslash the domain is empty.
    const int first = fullName.indexOf(QLatin1Char('\\'));
    if (first >= 0) {
        domain = fullName.left(first);
        const int second = fullName.indexOf(QLatin1Char('\\'), first + 1);
        user = second < 0 ? fullName.mid(first + 1) : fullName.mid(first + 1, second - first - 1);
    }
    // Tests for null, not for empty: an empty string that is not null is sent as an empty
    // workstation name.
    const QString workstation = workstationGiven.isNull() ? QHostInfo::localHostName() : workstationGiven;
    const bool unicode = quint32(authentication.m_NtlmFlags) & NTLM_NEGOTIATE_UNICODE;
    auto encode = [unicode](const QString& text) { return unicode ? utf16le(text) : text.toLatin1(); };

    // NTOWFv2: the key of both responses.
    const QByteArray ntHash =
        QCryptographicHash::hash(utf16le(authentication.m_Url.password()), QCryptographicHash::Md4);
    // Only the user is put in upper case; the domain enters as typed. Key material is UTF-16
    // whatever encoding was negotiated, so encode() must not be used here.
    const QByteArray key = hmacMd5(ntHash, utf16le(user.toUpper() + domain));
    const QByteArray clientChallenge = clientChallengeGiven.size() == 8 ? clientChallengeGiven : randomBytes(8);
    const QByteArray& targetInfo = authentication.m_NtlmTargetInfo;
    const qint64 serverTime = targetInfoTimestamp(targetInfo);
    // The server's own time is preferred, which avoids trouble with differing clocks. Otherwise
    // milliseconds times 10000 give 100 ns ticks, shifted to the 1601 epoch.
    if (fileTime < 0)
        fileTime = serverTime >= 0 ? serverTime
                                   : QDateTime::currentMSecsSinceEpoch() * 10000 + FILETIME_UNIX_EPOCH;
    // Bytes 0 and 1 are set to 1, 2 to 7 stay zero and 8 to 15 take the time. With the client
    // challenge and the two zero runs the blob is 32 bytes plus the target information.
    QByteArray blob(16, '\0');
    blob[0] = 1;
    blob[1] = 1;
    qToLittleEndian(quint64(fileTime), blob.data() + 8);
    blob += clientChallenge + QByteArray(4, '\0') + targetInfo + QByteArray(4, '\0');
    // The server repeats this hash over the blob it receives, so the blob must be sent unchanged
    // right behind the proof.
    const QByteArray proof = hmacMd5(key, serverChallenge + blob);
    const QByteArray nt = proof + blob;
    // With the server's timestamp the LMv2 response is left empty (zeros).
    const QByteArray lm =
        serverTime >= 0 ? QByteArray(24, '\0') : hmacMd5(key, serverChallenge + clientChallenge) + clientChallenge;

    const QByteArray domainBytes = encode(domain);
    const QByteArray userBytes = encode(user);
    const QByteArray workstationBytes = encode(workstation);
    // 52 bytes of header: signature, type at 8, and five descriptors of 8 bytes from 12 to 51. The
    // payload therefore starts at 52.
    QByteArray message = NTLM_SIGNATURE + QByteArray(44, '\0');
    putLE32(&message, 8, 3);
    int offset = 52;
    // Writes a descriptor, the length twice and then the payload offset, and moves the running
    // offset on. The calls must follow the order in which the payloads are appended below. The 24
    // bytes of lm start at 52, so nt starts at 76; with 40 bytes of target information nt has 88
    // bytes and the domain starts at 164.
    auto field = [&](int at, const QByteArray& bytes) {
        putLE16(&message, at, quint16(bytes.size()));
        putLE16(&message, at + 2, quint16(bytes.size()));
        putLE32(&message, at + 4, quint32(offset));
        offset += bytes.size();
    };
    field(12, lm);
    field(20, nt);
    field(28, domainBytes);
    field(36, userBytes);
    field(44, workstationBytes);
    message += lm + nt + domainBytes + userBytes + workstationBytes;
    return AbstractNetworker::HTTP_FIELD_VALUE_WWW_AUTHENTICATE_NTLM.toLatin1() + ' ' + message.toBase64();
}
