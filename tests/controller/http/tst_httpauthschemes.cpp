// The authentication schemes' messages against published vectors (RFC 7617,
// RFC 7616 and RFC 2617, MS-NLMP), the challenge-line and parameter
// readers, and the Negotiate context.
#include "controller/http/negotiatecontext.h"
#include "controller/http/networkworker.h"
#include "tests/common/testrunner.h"

#include <QTest>
#include <QtEndian>

namespace httpauthschemes {
NetworkAuthentication credentials(const QString& user, const QString& password)
{
    QUrl url(QStringLiteral("http://h/dir/index.html"));
    url.setUserName(user);
    url.setPassword(password);
    return NetworkAuthentication(url);
}

// The parameters of a Digest header value, unquoted.
QMap<QByteArray, QByteArray> digestParameters(const QByteArray& value)
{
    QMap<QByteArray, QByteArray> out;
    int at = value.indexOf(' ') + 1;
    while (at > 0 && at < value.size()) {
        const int equals = value.indexOf('=', at);
        if (equals < 0)
            break;
        const QByteArray name = value.mid(at, equals - at).trimmed();
        QByteArray v;
        at = equals + 1;
        if (value.at(at) == '"') {
            for (++at; at < value.size() && value.at(at) != '"'; ++at) {
                if (value.at(at) == '\\')
                    ++at;
                v += value.at(at);
            }
            ++at;
        } else {
            while (at < value.size() && value.at(at) != ',')
                v += value.at(at++);
        }
        out.insert(name, v);
        at = value.indexOf(',', at);
        at = at < 0 ? -1 : at + 2;
    }
    return out;
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray utf16(const QString& s)
{
    QByteArray b;
    for (QChar c : s)
        b += le16(c.unicode());
    return b;
}

// A challenge message: flags, server challenge, target name and information.
QByteArray type2(quint32 flags, const QByteArray& challenge, const QByteArray& name, const QByteArray& info)
{
    QByteArray m("NTLMSSP\0", 8);
    m += le32(2) + le16(quint16(name.size())) + le16(quint16(name.size())) + le32(48) + le32(flags) + challenge
        + QByteArray(8, '\0') + le16(quint16(info.size())) + le16(quint16(info.size())) + le32(48 + name.size());
    return (m + name + info).toBase64();
}

const QByteArray MS_TARGET_INFO = le16(2) + le16(12) + utf16(QStringLiteral("Domain")) + le16(1) + le16(12)
    + utf16(QStringLiteral("Server")) + le16(0) + le16(0);

class TestHttpAuthSchemes : public QObject {
    Q_OBJECT
private slots:
    void basic_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("RFC 7617") << "Aladdin" << "open sesame" << QByteArray("Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
        QTest::newRow("empty password keeps the colon") << "u" << "" << QByteArray("Basic dTo=");
        QTest::newRow("Latin-1, RFC 7617's pound sign") << "test" << QString::fromUtf8("123\xc2\xa3")
                                                         << QByteArray("Basic dGVzdDoxMjOj");
        QTest::newRow("no user, no header") << "" << "pw" << QByteArray();
    }
    void basic()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QByteArray, expected);
        QCOMPARE(NetworkWorker::generateBasicAuthorization(credentials(user, password)), expected);
    }

    // RFC 7616 3.9.1 (MD5 and SHA-256) and RFC 2617 3.5, with their cnonce.
    void digestVectors_data()
    {
        QTest::addColumn<QByteArray>("challenge");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("cnonce");
        QTest::addColumn<QByteArray>("response");
        const QByteArray rfc7616 = "realm=\"http-auth@example.org\", qop=\"auth, auth-int\", "
                                   "nonce=\"7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v\", "
                                   "opaque=\"FQhe/qaU925kfnzjCev0ciny7QMkPqMAFRtzCUYo5tdS\"";
        const QByteArray cnonce = "f2/wE4q74E6zIJEtWaHKaf5wv/H5QzzpXusqGemxURZJ";
        QTest::newRow("RFC 7616 MD5") << rfc7616 + ", algorithm=MD5" << "Circle of Life" << cnonce
                                      << QByteArray("8ca523f5e9506fed4657c9700eebdbec");
        QTest::newRow("RFC 7616 SHA-256")
            << rfc7616 + ", algorithm=SHA-256" << "Circle of Life" << cnonce
            << QByteArray("753927fa0e85d155564e2e272a28d1802ca10daf4496794697cf8db5856cb6c1");
        QTest::newRow("RFC 2617") << QByteArray("realm=\"testrealm@host.com\", qop=\"auth,auth-int\", "
                                                "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", "
                                                "opaque=\"5ccc069c403ebaf9f0171e9517f40e41\"")
                                  << "Circle Of Life" << QByteArray("0a4f113b")
                                  << QByteArray("6629fae49393a05397450978507c4ef1");
    }
    void digestVectors()
    {
        QFETCH(QByteArray, challenge);
        QFETCH(QString, password);
        QFETCH(QByteArray, cnonce);
        QFETCH(QByteArray, response);
        NetworkAuthentication a = credentials(QStringLiteral("Mufasa"), password);
        NetworkWorker::parseDigestAuthenticateData(challenge, &a);
        const QByteArray value = NetworkWorker::generateDigestAuthorization(a, AbstractNetworkThreader::GET,
                                                                            "/dir/index.html", QByteArray(), cnonce, 1);
        QVERIFY2(value.startsWith("Digest "), value);
        const auto p = digestParameters(value);
        QCOMPARE(p.value("response"), response);
        QCOMPARE(p.value("qop"), QByteArray("auth"));
        QCOMPARE(p.value("nc"), QByteArray("00000001"));
        QCOMPARE(p.value("cnonce"), cnonce);
        QCOMPARE(p.value("uri"), QByteArray("/dir/index.html"));
        QCOMPARE(p.value("opaque"), a.m_DigestOpaque);
    }

    // The answer's details: query kept in uri, auth-int over the body,
    // sess, quoting, nonce counts, refused algorithms.
    void digestAnswers()
    {
        NetworkAuthentication a = credentials(QStringLiteral("al\"ice"), QStringLiteral("pw"));
        NetworkWorker::parseDigestAuthenticateData(
            "realm=\"r\\\"q, with comma\", nonce=\"n-answers\", qop=\"auth-int\", algorithm=SHA-256-sess", &a);
        QCOMPARE(a.m_DigestRealm, QByteArray("r\"q, with comma"));
        const QByteArray body = "a=1&b=2";
        const QByteArray value =
            NetworkWorker::generateDigestAuthorization(a, AbstractNetworkThreader::POST, "/p?x=1&y", body, "c0");
        const auto p = digestParameters(value);
        QCOMPARE(p.value("username"), QByteArray("al\"ice"));
        QCOMPARE(p.value("realm"), a.m_DigestRealm);
        QCOMPARE(p.value("uri"), QByteArray("/p?x=1&y"));
        QCOMPARE(p.value("qop"), QByteArray("auth-int"));
        QCOMPARE(p.value("algorithm"), QByteArray("SHA-256-sess"));
        auto H = [](const QByteArray& d) { return QCryptographicHash::hash(d, QCryptographicHash::Sha256).toHex(); };
        const QByteArray nc = p.value("nc");
        QCOMPARE(nc, QByteArray("00000001"));
        const QByteArray ha1 = H(H("al\"ice:r\"q, with comma:pw") + ":n-answers:c0");
        const QByteArray ha2 = H("POST:/p?x=1&y:" + H(body));
        QCOMPARE(p.value("response"), H(ha1 + ":n-answers:" + nc + ":c0:auth-int:" + ha2));
        // The next answer to the same nonce counts on, in hexadecimal.
        for (int i = 2; i < 16; ++i)
            NetworkWorker::generateDigestAuthorization(a, AbstractNetworkThreader::GET, "/", QByteArray());
        QCOMPARE(digestParameters(NetworkWorker::generateDigestAuthorization(a, AbstractNetworkThreader::GET, "/",
                                                                             QByteArray()))
                     .value("nc"),
                 QByteArray("00000010"));
        // The cnonce is fresh and long, and random.
        const QByteArray c1 = digestParameters(NetworkWorker::generateDigestAuthorization(
                                                   a, AbstractNetworkThreader::GET, "/", QByteArray()))
                                  .value("cnonce");
        const QByteArray c2 = digestParameters(NetworkWorker::generateDigestAuthorization(
                                                   a, AbstractNetworkThreader::GET, "/", QByteArray()))
                                  .value("cnonce");
        QCOMPARE(c1.size(), 32);
        QVERIFY(c1 != c2);
    }

    void digestRefusals_data()
    {
        QTest::addColumn<QByteArray>("challenge");
        QTest::addColumn<bool>("answered");
        QTest::newRow("no qop: legacy answer") << QByteArray("realm=\"r\", nonce=\"n\"") << true;
        QTest::newRow("unknown algorithm") << QByteArray("realm=\"r\", nonce=\"n\", algorithm=SHA-512-256") << false;
        QTest::newRow("unknown qop only") << QByteArray("realm=\"r\", nonce=\"n\", qop=\"auth-conf\"") << false;
        QTest::newRow("token form qop") << QByteArray("realm=r, nonce=n, qop=auth") << true;
    }
    void digestRefusals()
    {
        QFETCH(QByteArray, challenge);
        QFETCH(bool, answered);
        NetworkAuthentication a = credentials(QStringLiteral("u"), QStringLiteral("p"));
        NetworkWorker::parseDigestAuthenticateData(challenge, &a);
        QCOMPARE(NetworkWorker::isDigestChallengeAnswerable(challenge), answered);
        const QByteArray value =
            NetworkWorker::generateDigestAuthorization(a, AbstractNetworkThreader::GET, "/", QByteArray());
        QCOMPARE(!value.isEmpty(), answered);
        if (answered && !a.m_DigestQop.isEmpty())
            QVERIFY(value.contains("qop=auth, nc="));
        if (answered && a.m_DigestQop.isEmpty())
            QVERIFY(!value.contains("cnonce") && !value.contains("nc="));
    }

    // The reader keeps what a challenge does not name and survives any text.
    void digestReader_data()
    {
        QTest::addColumn<QByteArray>("challenge");
        QTest::addColumn<QByteArray>("nonce");
        QTest::addColumn<QByteArray>("opaque");
        QTest::addColumn<bool>("stale");
        QTest::newRow("unquoted nonce keeps its blank") << QByteArray("nonce=abc ,stale=TRUE") << QByteArray("abc ")
                                                        << QByteArray("old") << true;
        QTest::newRow("stale false clears") << QByteArray("stale=false, opaque=\"o\"") << QByteArray("old")
                                            << QByteArray("o") << false;
        QTest::newRow("unterminated quote") << QByteArray("nonce=\"abc") << QByteArray("abc") << QByteArray("old")
                                            << true;
        QTest::newRow("no equals") << QByteArray("garbage, more") << QByteArray("old") << QByteArray("old") << true;
        QTest::newRow("trailing equals") << QByteArray("nonce=") << QByteArray("old") << QByteArray("old") << true;
        QTest::newRow("backslash at the end") << QByteArray("nonce=\"a\\") << QByteArray("a\\") << QByteArray("old")
                                              << true;
    }
    void digestReader()
    {
        QFETCH(QByteArray, challenge);
        NetworkAuthentication a;
        a.m_DigestNonce = a.m_DigestOpaque = "old";
        a.m_DigestStale = true;
        NetworkWorker::parseDigestAuthenticateData(challenge, &a);
        QTEST(a.m_DigestNonce, "nonce");
        QTEST(a.m_DigestOpaque, "opaque");
        QTEST(bool(a.m_DigestStale), "stale");
    }

    void challengeLines_data()
    {
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<int>("schemes");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("lower-case basic") << QList<QByteArray>{"basic realm=\"x\""} << 1 << QByteArray("realm=\"x\"");
        QTest::newRow("comma list is no scheme") << QList<QByteArray>{"Basic, NTLM"} << 0 << QByteArray();
        QTest::newRow("Negotiate then NTLM: last line's text")
            << QList<QByteArray>{"Negotiate", "NTLM abc"} << 12 << QByteArray("abc");
        QTest::newRow("unknown token ignored")
            << QList<QByteArray>{"Bearer x", "  Digest   nonce=\"n\""} << 2 << QByteArray("nonce=\"n\"");
        QTest::newRow("Digest that cannot be answered is no offer")
            << QList<QByteArray>{"Basic realm=b", "Digest nonce=n, algorithm=SHA-512"} << 1
            << QByteArray("realm=b");
        QTest::newRow("zero byte ends the token") << QList<QByteArray>{QByteArray("NTLM\0xyz", 8)} << 4 << QByteArray();
        QTest::newRow("blank line") << QList<QByteArray>{"   "} << 0 << QByteArray();
    }
    void challengeLines()
    {
        QFETCH(QList<QByteArray>, lines);
        HttpHeaderData fields;
        for (const QByteArray& line : lines)
            fields.insertMulti(AbstractNetworker::HTTP_FIELD_NAME_WWW_AUTHENTICATE, line);
        fields.insert(AbstractNetworker::HTTP_FIELD_NAME_PROXY_AUTHENTICATE, "Basic realm=proxy");
        const QUrl url;
        NetworkWorker::AuthenticationCapsule capsule(AbstractNetworker::HTTP_FIELD_NAME_WWW_AUTHENTICATE, url);
        NetworkWorker::Schemes schemes;
        QByteArray text;
        NetworkWorker::parseAuthenticateHeaderData(&capsule, fields, &schemes, &text);
        QTEST(int(schemes), "schemes");
        QTEST(text, "text");
    }

    void strongestDigestChallenge()
    {
        HttpHeaderData fields;
        const InsensitiveString& name = AbstractNetworker::HTTP_FIELD_NAME_WWW_AUTHENTICATE;
        fields.insertMulti(name, "Digest realm=a, nonce=1, algorithm=SHA-256, qop=auth");
        fields.insertMulti(name, "Digest realm=a, nonce=2, algorithm=MD5, qop=auth");
        fields.insertMulti(name, "Digest realm=a, nonce=3, algorithm=SHA-512-256, qop=auth");
        QCOMPARE(NetworkWorker::bestDigestChallenge(name, fields),
                 QByteArray("realm=a, nonce=1, algorithm=SHA-256, qop=auth"));
    }

    void ntlmType1()
    {
        const QByteArray value = NetworkWorker::generateNtlmType1Authorization(credentials("u", "p"));
        QCOMPARE(value, "NTLM " + QByteArray::fromHex("4e544c4d535350000100000007020000").toBase64());
        QVERIFY(NetworkWorker::generateNtlmType1Authorization(credentials("", "p")).isNull());
    }

    // MS-NLMP 4.2.4: NTLMv2 and LMv2 with the published client challenge
    // and time; the message layout keeps the 52-byte header.
    void ntlmV2Vector()
    {
        NetworkAuthentication a = credentials(QStringLiteral("Domain\\User"), QStringLiteral("Password"));
        const QByteArray serverChallenge = QByteArray::fromHex("0123456789abcdef");
        NetworkWorker::parseNtlmAuthenticateData(type2(0x1, serverChallenge, utf16("Domain"), MS_TARGET_INFO), &a);
        QCOMPARE(a.m_NtlmChallenge, serverChallenge);
        QCOMPARE(a.m_NtlmTargetName, utf16("Domain"));
        QCOMPARE(a.m_NtlmTargetInfo, MS_TARGET_INFO);
        const QByteArray value =
            NetworkWorker::generateNtlmType3Authorization(a, QByteArray(8, '\xaa'), 0, QStringLiteral("COMPUTER"));
        QVERIFY(value.startsWith("NTLM "));
        const QByteArray m = QByteArray::fromBase64(value.mid(5));
        auto field = [&](int at) {
            return m.mid(int(qFromLittleEndian<quint32>(m.constData() + at + 4)),
                         qFromLittleEndian<quint16>(m.constData() + at));
        };
        QCOMPARE(qFromLittleEndian<quint32>(m.constData() + 16), 52u);
        QCOMPARE(field(12).toHex(), QByteArray("86c35097ac9cec102554764a57cccc19aaaaaaaaaaaaaaaa"));
        const QByteArray nt = field(20);
        QCOMPARE(nt.left(16).toHex(), QByteArray("68cd0ab851e51c96aabc927bebef6a1c"));
        QCOMPARE(nt.mid(16), QByteArray::fromHex("0101000000000000") + QByteArray(8, '\0') + QByteArray(8, '\xaa')
                                 + QByteArray(4, '\0') + MS_TARGET_INFO + QByteArray(4, '\0'));
        QCOMPARE(field(28), utf16("Domain"));
        QCOMPARE(field(36), utf16("User"));
        QCOMPARE(field(44), utf16("COMPUTER"));
    }

    void ntlmType3Details_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<quint32>("flags");
        QTest::addColumn<QByteArray>("domain");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("no domain, OEM") << "user1" << 0u << QByteArray() << QByteArray("user1");
        QTest::newRow("leading backslash") << "\\user1" << 0u << QByteArray() << QByteArray("user1");
        QTest::newRow("two backslashes") << "A\\B\\C" << 0u << QByteArray("A") << QByteArray("B");
        QTest::newRow("unicode doubles") << "CORP\\u" << 1u << utf16("CORP") << utf16("u");
    }
    void ntlmType3Details()
    {
        QFETCH(QString, user);
        QFETCH(quint32, flags);
        NetworkAuthentication a = credentials(user, QStringLiteral("pw"));
        const QByteArray info = le16(7) + le16(8) + QByteArray::fromHex("0080d4b6b8e4d101") + le16(0) + le16(0);
        NetworkWorker::parseNtlmAuthenticateData(type2(flags, "12345678", QByteArray(), info), &a);
        const QByteArray m =
            QByteArray::fromBase64(NetworkWorker::generateNtlmType3Authorization(a, QByteArray(), -1, "WS").mid(5));
        auto field = [&](int at) {
            return m.mid(int(qFromLittleEndian<quint32>(m.constData() + at + 4)),
                         qFromLittleEndian<quint16>(m.constData() + at));
        };
        QTEST(field(28), "domain");
        QTEST(field(36), "name");
        // The server's timestamp is used, and the LM response is then empty.
        QCOMPARE(field(12), QByteArray(24, '\0'));
        QCOMPARE(field(20).mid(24, 8), QByteArray::fromHex("0080d4b6b8e4d101"));
        // Client challenges differ from one message to the next.
        const QByteArray other =
            QByteArray::fromBase64(NetworkWorker::generateNtlmType3Authorization(a, QByteArray(), -1, "WS").mid(5));
        QVERIFY(m != other);
    }

    void ntlmType2Rejected_data()
    {
        QTest::addColumn<QByteArray>("challenge");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not base64") << QByteArray("!!!!");
        QTest::newRow("short") << QByteArray("NTLMSSP").toBase64();
        QTest::newRow("type 3") << QByteArray::fromBase64(type2(0, "abcdefgh", "", "")).replace(8, 1, "\3").toBase64();
        QTest::newRow("negative length below maximum")
            << QByteArray::fromBase64(type2(0, "abcdefgh", "", "")).replace(12, 4, QByteArray("\xff\xff\x00\x80", 4)).toBase64();
    }
    void ntlmType2Rejected()
    {
        QFETCH(QByteArray, challenge);
        NetworkAuthentication a = credentials("u", "p");
        NetworkWorker::parseNtlmAuthenticateData(challenge, &a);
        QVERIFY(a.m_NtlmChallenge.isEmpty());
        QVERIFY(NetworkWorker::generateNtlmType3Authorization(a).isEmpty());
    }

    // Offsets that point outside the message take nothing from outside it.
    void ntlmType2Bounds()
    {
        QByteArray m = QByteArray::fromBase64(type2(1, "abcdefgh", "NAME", "INFO"));
        m.replace(16, 4, le32(1000));
        m.replace(44, 4, le32(0xfffffff0));
        NetworkAuthentication a;
        NetworkWorker::parseNtlmAuthenticateData(m.toBase64(), &a);
        QCOMPARE(a.m_NtlmChallenge, QByteArray("abcdefgh"));
        QVERIFY(a.m_NtlmTargetName.isEmpty());
        QVERIFY(a.m_NtlmTargetInfo.isEmpty());
    }

    void negotiateContext()
    {
        NegotiateContext context;
        QCOMPARE(context.acquireCredentials(NegotiateContext::SECURITY_PACKAGE_DEFAULT,
                                            QUrl(QStringLiteral("http://CORP%5CDEV%5Cuser1@h.example/"))),
                 21);
        QCOMPARE(context.user(), QStringLiteral("user1"));
        QCOMPARE(context.domain(), QStringLiteral("CORP\\DEV"));
        QCOMPARE(context.targetName(), QStringLiteral("HTTP/h.example@CORP\\DEV"));
        QCOMPARE(context.acquireCredentials(NegotiateContext::SECURITY_PACKAGE_DEFAULT, QUrl()), 4);
        QCOMPARE(context.user(), QStringLiteral("user1"));
        QByteArray token;
        QCOMPARE(context.negotiate(NegotiateContext::SECURITY_PACKAGE_NTLM, QUrl(), QByteArray(), &token), 4);
        QVERIFY(context.user().isNull() && context.targetName().isNull());
        QCOMPARE(context.negotiate(NegotiateContext::SECURITY_PACKAGE_NTLM,
                                   QUrl(QStringLiteral("http://user1@h/")), QByteArray(), &token),
                 21);
        QVERIFY(token.isEmpty());
        QVERIFY(context.domain().isNull());
        QCOMPARE(context.targetName(), QStringLiteral("HTTP/h"));
        for (int status : {12, 14, 17})
            QCOMPARE(NegotiateContext::negotiateStatusToString(status).count(QLatin1Char('\n')), 1);
        for (int status : {0, 4, 20, 21})
            QCOMPARE(NegotiateContext::negotiateStatusToString(status), QStringLiteral("Unknown Error"));
    }

    void schemeOfState()
    {
        QCOMPARE(int(NetworkWorker::schemeOfState(NetworkWorker::WORKER_AUTHENTICATION_STATE_BASIC_DIALOG_SENT)), 1);
        QCOMPARE(int(NetworkWorker::schemeOfState(NetworkWorker::WORKER_AUTHENTICATION_STATE_NTLM_TYPE3_CACHE_SENT)), 4);
        QCOMPARE(int(NetworkWorker::schemeOfState(NetworkWorker::WORKER_AUTHENTICATION_STATE_NEGOTIATE_USER_REQUESTED)), 0);
        QCOMPARE(int(NetworkWorker::schemeOfState(
                     NetworkWorker::WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_USER_TYPE3_CACHE_SENT)),
                 136);
        QCOMPARE(int(NetworkWorker::schemeOfState(NetworkWorker::WORKER_AUTHENTICATION_STATE_NEGOTIATE_VERIFIED)), 0);
    }
};

ZEL_TEST(TestHttpAuthSchemes);

} // namespace httpauthschemes

#include "tst_httpauthschemes.moc"
