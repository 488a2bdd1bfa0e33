#ifndef ZEL_TEST_HTTPSERVERS_H
#define ZEL_TEST_HTTPSERVERS_H

#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Starts real HTTP servers for a test on free 127.0.0.1 ports, with configs
// and a test CA generated in a temporary folder; stops them when destroyed.
// A start answers false either with missing() naming the absent program, or,
// when everything is installed but the server did not start, with failure()
// telling what failed, with its log. Tests use REQUIRE_SERVER.
class HttpServers {
public:
    HttpServers();
    ~HttpServers();

    // The scripted raw peer (tests/httpsupport/rawpeer.py).
    bool startRawPeer();
    int rawPort() const { return m_RawPort; }

    // nginx: plain (HTML pages under /web/; under /cookie/ pages that set
    // the cookie "<n>=<v>" of their query; files to download under
    // /download/), TLS with a good certificate, an expired one, one for
    // another name, and one with "keepalive_timeout 5 5; keepalive_requests 3".
    bool startNginx();
    int nginxPort() const { return m_NginxPort; }
    int nginxOtherPort() const { return m_NginxOtherPort; }
    int nginxLimitedPort() const { return m_NginxLimitedPort; }
    int tlsPort() const { return m_TlsPort; }
    int tlsExpiredPort() const { return m_TlsExpiredPort; }
    int tlsWrongNamePort() const { return m_TlsWrongNamePort; }
    // A self-signed certificate for localhost, outside the test CA.
    int tlsSelfSignedPort() const { return m_TlsSelfSignedPort; }
    // Asks for a client certificate of the test CA ("ssl_verify_client on");
    // /whoami answers the subject of the certificate presented.
    int tlsClientCertPort() const { return m_TlsClientCertPort; }
    // As tlsClientCertPort, but its own certificate comes from another CA,
    // "other-ca.pem", which no test trusts of itself.
    int tlsOtherCaPort() const { return m_TlsOtherCaPort; }
    QString caFile() const;
    // Runs the openssl command in the servers' folder (the test CA's files
    // "ca.pem" and "ca.key" are there).
    bool openssl(const QStringList& arguments) const;
    // Access-log lines "<connection> <requests on it> <request line>".
    QStringList nginxAccessLog() const;

    // The scripted authenticating peer (tests/httpsupport/authpeer.py).
    bool startAuthPeer();
    int authPort() const { return m_AuthPort; }

    // apache2 with Basic under /basic and Digest (MD5, qop=auth) under
    // /digest, for alice / "wonder land"; with a realm from startKdc(), also
    // Negotiate alone under /krb, Negotiate with Basic under /krbbasic, and
    // NTLM through gss-ntlmssp under /ntlm.
    bool startApache();
    int apachePort() const { return m_ApachePort; }
    QStringList apacheAccessLog() const;
    QString apacheErrorLog() const;

    // A throw-away Kerberos realm ZEL.TEST on a free port with alice and
    // HTTP/localhost (keytab), under a private KRB5_CONFIG.
    bool startKdc();
    bool hasKdc() const { return m_KdcPort != 0; }

    // squid; with basicAuth, proxy authentication by basic_ncsa_auth for
    // alice / "wonder land".
    bool startSquid(bool basicAuth = false);
    int squidPort() const { return m_SquidPort; }
    QStringList squidAccessLog() const;
    // Stops squid's process (SIGSTOP) or lets it go on (SIGCONT): the
    // requests passing through it wait, connected, until it goes on.
    bool holdSquid(bool held);

    bool startSocks();
    int socksPort() const { return m_SocksPort; }
    QStringList socksLog() const;

    // A scripted peer of another area: "python3 <script> <port> <this
    // folder> <arguments>", on a free port, once the test CA and its
    // certificates ("good.pem", "good.key") are made.
    bool startPythonPeer(const QString& script, const QStringList& arguments, int* port);

    QString missing() const { return m_Missing; }
    QString failure() const { return m_Failure; }
    QString folder() const { return m_Dir.path(); }

    static int freePort();
    static bool waitForPort(int port, int msecs = 15000);

private:
    bool need(const QString& program);
    // Whether the started server listens on the port; false at once when it
    // has ended.
    bool listening(QProcess* process, int port);
    // Records what failed with the named files of the folder; answers false.
    bool failed(const QString& what, const QStringList& logs);
    bool makeCertificates();
    QProcess* launch(const QString& program, const QStringList& arguments,
                     const QStringList& environment = QStringList());
    bool run(const QString& program, const QStringList& arguments, const QByteArray& input = QByteArray(),
             const QStringList& environment = QStringList());
    QStringList kerberosEnvironment() const;
    QString write(const QString& name, const QByteArray& text);

    QTemporaryDir m_Dir;
    QList<QProcess*> m_Processes;
    QString m_Missing;
    QString m_Failure;
    int m_RawPort = 0;
    int m_NginxPort = 0;
    int m_NginxOtherPort = 0;
    int m_NginxLimitedPort = 0;
    int m_TlsPort = 0;
    int m_TlsExpiredPort = 0;
    int m_TlsWrongNamePort = 0;
    int m_TlsSelfSignedPort = 0;
    int m_TlsClientCertPort = 0;
    int m_TlsOtherCaPort = 0;
    int m_SquidPort = 0;
    QProcess* m_Squid = nullptr;
    int m_AuthPort = 0;
    int m_ApachePort = 0;
    int m_KdcPort = 0;
    int m_SocksPort = 0;
};

// Skips the test when a program the server needs is absent (naming it) and
// fails it, with the server's log, when an installed server did not start.
#define REQUIRE_SERVER(servers, started)                                                  \
    do {                                                                                  \
        if (!(started)) {                                                                 \
            if (!(servers).missing().isEmpty())                                           \
                QSKIP(qPrintable(QStringLiteral("needs ") + (servers).missing()));        \
            QFAIL(qPrintable((servers).failure()));                                       \
        }                                                                                 \
    } while (false)

#endif
