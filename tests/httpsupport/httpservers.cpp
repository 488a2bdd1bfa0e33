/*
 * Starts real servers for the HTTP tests (nginx, squid, Apache, a Kerberos KDC and Python peers),
 * with their configuration, certificates and logs in one temporary folder. A start method asks
 * need() for its programs, picks ports, writes files with write(), prepares accounts or keys with
 * run() or openssl(), then hands the server to launch() and waits for its port. When it returns
 * false, m_Missing names a program that was not found, or m_Failure holds the text of the first
 * failure with the ends of the logs. startKdc() has to come before startApache() for Apache to get
 * its Kerberos and NTLM locations. The destructor ends what launch() started.
 */
#include "tests/httpsupport/httpservers.h"
#include "tests/common/testports.h"
#include "tests/common/testutil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <csignal>
#include <unistd.h>

HttpServers::HttpServers()
{
    // Servers started as root drop to their own users: they must read here.
    QFile::setPermissions(m_Dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

HttpServers::~HttpServers()
{
    // A process held by SIGSTOP does not act on SIGTERM until it continues, so a squid still on
    // hold would sit out the whole first wait below.
    holdSquid(false);
    for (QProcess* process : m_Processes) {
        process->terminate();
        // A server gets three seconds to end by itself and is then killed. The second wait reaps
        // it before its QProcess is deleted.
        if (!process->waitForFinished(3000)) {
            process->kill();
            process->waitForFinished(3000);
        }
        delete process;
    }
}

int HttpServers::freePort()
{
    return TestPorts::freePort();
}

// Polls by connecting: an attempt lasts up to 200 ms, with a pause of 50 ms after a failed one.
// The clock is read only between attempts, so the call can overrun msecs by about one round; a
// msecs of 0 makes no attempt at all.
bool HttpServers::waitForPort(int port, int msecs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < msecs) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (socket.waitForConnected(200))
            return true;
        QThread::msleep(50);
    }
    return false;
}

// Waits for a port and watches the process in the same loop, so a server that dies at once is
// reported at once and not after the full time-out.
bool HttpServers::listening(QProcess* process, int port)
{
    QElapsedTimer clock;
    clock.start();
    // A loaded machine, more so beside the sanitized build's tests, can be
    // slow to bring a server up.
    while (clock.elapsed() < TestUtil::waitMs(15000)) {
        // A port picked as free may be taken by a test running beside this
        // one: it counts only while our server runs.
        const bool answered = waitForPort(port, 200);
        // The process is looked at before the answer is believed. If another test holds the port,
        // our server fails to bind and exits, and the answer came from a stranger.
        // waitForFinished(0) lets QProcess notice the exit, as no event loop runs here.
        if (process->state() == QProcess::NotRunning || process->waitForFinished(0))
            return false;
        if (answered)
            return true;
    }
    return false;
}

// The system folders are searched by name before PATH, because an ordinary user's PATH often lacks
// the sbin folders where servers are installed. A later missing program overwrites the name of an
// earlier one.
bool HttpServers::need(const QString& program)
{
    if (!QStandardPaths::findExecutable(program, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                                  QStringLiteral("/sbin"), QStringLiteral("/bin")})
             .isEmpty()
        || !QStandardPaths::findExecutable(program).isEmpty())
        return true;
    m_Missing = program;
    return false;
}

// Returns false in every case, so a start method can end with "waited || failed(...)". Of each log
// only the last 4000 bytes are kept, and a log that cannot be opened shows as "(none)".
bool HttpServers::failed(const QString& what, const QStringList& logs)
{
    QString text = what;
    for (const QString& name : logs) {
        QFile file(m_Dir.filePath(name));
        text += QStringLiteral("\n--- ") + name + QStringLiteral(":\n")
            + (file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll().right(4000))
                                              : QStringLiteral("(none)"));
    }
    // The first failure is kept, as later ones are often only its consequences.
    if (m_Failure.isEmpty())
        m_Failure = text;
    return false;
}

// Replaces the file if it exists and returns its full path. The name may contain folders, such as
// "www/gz/large.txt", which are made on the way. Empty text is useful too: it creates the password
// and log files that other programs then fill.
QString HttpServers::write(const QString& name, const QByteArray& text)
{
    const QString path = m_Dir.filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text);
    file.close();
    // Servers that drop to their own user read these files as group or others.
    file.setPermissions(file.permissions() | QFile::ReadOther | QFile::ReadGroup);
    return path;
}

// The returned process stays owned by m_Processes, so callers must not delete it. A program that
// fails to start is returned as well, and callers notice when its port stays silent. Output is
// appended to a file named after the program, so all the Python peers share "python3.out".
QProcess* HttpServers::launch(const QString& program, const QStringList& arguments, const QStringList& environment)
{
    auto* process = new QProcess;
    if (!environment.isEmpty())
        process->setEnvironment(QProcess::systemEnvironment() + environment);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardOutputFile(m_Dir.filePath(QFileInfo(program).fileName() + QStringLiteral(".out")),
                                   QIODevice::Append);
    process->start(program, arguments);
    process->waitForStarted(5000);
    m_Processes.append(process);
    return process;
}

bool HttpServers::startRawPeer()
{
    if (!need(QStringLiteral("python3")))
        return false;
    // The number is only picked, not reserved: another process can take it before the peer binds.
    // listening() covers that case by checking that the peer still runs.
    m_RawPort = freePort();
    QProcess* peer = launch(QStringLiteral("python3"),
                            {QStringLiteral(ZEL_HTTP_SUPPORT_DIR "/rawpeer.py"), QString::number(m_RawPort)});
    return listening(peer, m_RawPort) || failed(QStringLiteral("the raw peer did not listen"), {"python3.out"});
}

// Gives the path whether or not the file exists yet; startPythonPeer() tests for the file to learn
// if certificates were made.
QString HttpServers::caFile() const
{
    return m_Dir.filePath(QStringLiteral("ca.pem"));
}

// Runs in the temporary folder, so the arguments can use bare file names. The command line and its
// output are appended to "openssl.out", which lets failed() show the whole series of commands up
// to the one that broke.
bool HttpServers::openssl(const QStringList& arguments) const
{
    QProcess process;
    process.setWorkingDirectory(m_Dir.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    const bool ok = process.waitForFinished(30000) && process.exitCode() == 0;
    QFile log(m_Dir.filePath(QStringLiteral("openssl.out")));
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write(QByteArray("$ openssl ") + arguments.join(QLatin1Char(' ')).toLocal8Bit() + "\n" + process.readAll());
    return ok;
}

// Makes two authorities, four certificates signed by them and one self-signed certificate. The
// authorities come first because signing needs their key and certificate files. Another call makes
// new keys under the same names, so certificates a server has already loaded no longer match
// "ca.pem".
bool HttpServers::makeCertificates()
{
    if (!need(QStringLiteral("openssl")))
        return false;
    // Shared by every key made below. "-nodes" leaves the keys without a passphrase, which a
    // server started without a terminal could not be given.
    const QStringList ec = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    if (!openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec
             + QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=zel test CA"}))
        return failed(QStringLiteral("openssl could not make the test CA"), {"openssl.out"});
    if (!openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec
             + QStringList{"-keyout", "other-ca.key", "-out", "other-ca.pem", "-days", "2", "-subj",
                           "/CN=zel other CA"}))
        return failed(QStringLiteral("openssl could not make the other CA"), {"openssl.out"});
    struct Cert { const char* name; const char* cn; const char* san; const char* days; const char* ca; };
    // Each row after "good" differs from it in one respect, so a refused connection has one cause:
    // "expired" has a lifetime of -1 days and so ended the day before it was made, "wrong" names
    // another host, and "other" is signed by the second authority.
    const Cert certs[] = {{"good", "localhost", "DNS:localhost,IP:127.0.0.1", "2", "ca"},
                          {"expired", "localhost", "DNS:localhost,IP:127.0.0.1", "-1", "ca"},
                          {"wrong", "wrong.example", "DNS:wrong.example", "2", "ca"},
                          {"other", "localhost", "DNS:localhost,IP:127.0.0.1", "2", "other-ca"}};
    for (const Cert& c : certs) {
        const QString name = QLatin1String(c.name);
        const QString ca = QLatin1String(c.ca);
        // The host names go through an extension file because "x509 -req" does not by default copy
        // extensions from the request.
        write(name + ".ext", QByteArray("subjectAltName=") + c.san + "\n");
        // The request has to succeed before it can be signed; with "||" a failure of the first
        // command skips the second.
        if (!openssl(QStringList{QStringLiteral("req")} + ec
                 + QStringList{"-keyout", name + ".key", "-out", name + ".csr", "-subj", QStringLiteral("/CN=") + c.cn})
            || !openssl({"x509", "-req", "-in", name + ".csr", "-CA", ca + ".pem", "-CAkey", ca + ".key",
                         "-CAcreateserial", "-out", name + ".pem", "-days", QLatin1String(c.days), "-extfile",
                         name + ".ext"}))
            return failed(QStringLiteral("openssl could not make the certificate ") + name, {"openssl.out"});
        // openssl writes private keys for their owner alone, and a server running as another user
        // could not read them.
        QFile::setPermissions(m_Dir.filePath(name + ".key"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    // Made in one step without a request, so "-addext" can set the host names directly. In "-subj"
    // a slash begins a new field, which is why the markup inside the organisation contains none.
    if (!openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec
             + QStringList{"-keyout", "self.key", "-out", "self.pem", "-days", "2", "-subj",
                           "/C=FR/O=Self <b>signed<b>/CN=localhost", "-addext",
                           "subjectAltName=DNS:localhost,IP:127.0.0.1"}))
        return failed(QStringLiteral("openssl could not make the self-signed certificate"), {"openssl.out"});
    QFile::setPermissions(m_Dir.filePath("self.key"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    return true;
}

bool HttpServers::startNginx()
{
    if (!need(QStringLiteral("nginx")) || !makeCertificates())
        return false;
    // All the ports are picked before the text is built because the server blocks refer to one
    // another: /cross redirects to m_NginxOtherPort and /to-tls to m_TlsPort.
    m_NginxPort = freePort();
    m_NginxOtherPort = freePort();
    m_NginxLimitedPort = freePort();
    m_TlsPort = freePort();
    m_TlsExpiredPort = freePort();
    m_TlsWrongNamePort = freePort();
    m_TlsSelfSignedPort = freePort();
    m_TlsClientCertPort = freePort();
    m_TlsOtherCaPort = freePort();
    const QByteArray dir = m_Dir.path().toUtf8();
    write(QStringLiteral("www/small"), QByteArray(1024, 's'));
    write(QStringLiteral("www/big64k"), QByteArray(64 * 1024, 'b'));
    QByteArray text;
    for (int i = 0; text.size() < 8 * 1024 * 1024; ++i)
        text += "line " + QByteArray::number(i) + " of a text that compresses well\n";
    write(QStringLiteral("www/gz/large.txt"), text);
    write(QStringLiteral("www/chunked/page.txt"), "chunked without compression\n");
    write(QStringLiteral("www/large"), QByteArray(8 * 1024 * 1024, 'L'));
    // nginx creates the last folder of a temp path but not its parents, so "tmp" must exist before
    // it starts.
    QDir().mkpath(m_Dir.filePath(QStringLiteral("tmp")));
    auto port = [](int p) { return QByteArray::number(p); };
    // The part common to all TLS servers. It is pasted inside a server block, so it must stay a
    // list of complete directives and leave the closing brace to the block.
    const QByteArray tls = "ssl_protocols TLSv1.2 TLSv1.3; root " + dir + "/www;\n"
        "location = /method { return 200 \"$request_method $content_length\"; }\n";
    // "daemon off" keeps nginx the child that the destructor can end. The user line is written
    // only for root, as other users cannot switch. Logging $connection and $connection_requests
    // makes reuse visible. Server-side includes under /chunked/ leave the length unknown, so
    // HTTP/1.1 replies go out in chunks. The limited server closes a connection after its third
    // request. The last two TLS servers demand a client certificate that leads to "ca.pem", and
    // /whoami returns its subject.
    QByteArray conf =
        (getuid() == 0 ? "user www-data;\n" : "") + QByteArray("daemon off;\nworker_processes 1;\n")
        + "error_log " + dir + "/nginx-error.log;\npid " + dir + "/nginx.pid;\n"
        + "events { worker_connections 256; }\nhttp {\n"
        + "log_format reuse '$connection $connection_requests $request';\n"
        + "access_log " + dir + "/nginx-access.log reuse;\n"
        + "client_body_temp_path " + dir + "/tmp/body; proxy_temp_path " + dir + "/tmp/proxy;\n"
        + "fastcgi_temp_path " + dir + "/tmp/fcgi; uwsgi_temp_path " + dir + "/tmp/uwsgi; scgi_temp_path " + dir + "/tmp/scgi;\n"
        + "default_type text/plain; absolute_redirect off; keepalive_timeout 65;\n"
        + "server { listen 127.0.0.1:" + port(m_NginxPort) + "; root " + dir + "/www;\n"
        + "  location /gz/ { gzip on; gzip_min_length 0; gzip_types text/plain; }\n"
        + "  location /chunked/ { ssi on; ssi_types text/plain; }\n"
        + "  location = /redir/one { return 302 /redir/two?q=1; }\n"
        + "  location = /redir/two { return 200 \"$request_uri\"; }\n"
        + "  location = /loop { return 302 /loop; }\n"
        + "  location = /see-other { return 303 /method; }\n"
        + "  location = /method { return 200 \"$request_method $content_length\"; }\n"
        + "  location = /cross { return 302 http://127.0.0.1:" + port(m_NginxOtherPort) + "/headers; }\n"
        + "  location = /same { return 302 /headers; }\n"
        + "  location = /headers { return 200 \"$http_authorization|$http_cookie|$http_host\"; }\n"
        + "  location = /to-tls { return 302 https://localhost:" + port(m_TlsPort) + "/method; }\n"
        + "  location = /s/200 { return 200 ok; }\n  location = /s/404 { return 404; }\n"
        + "  location = /s/403 { return 403; }\n  location = /s/500 { return 500; }\n"
        + "  location = /s/503 { return 503; }\n  location = /s/302 { return 302; }\n"
        + "  location /web/ { types { text/html html; } }\n"
        + "  location /cookie/ { types { text/html html; } add_header Set-Cookie \"$arg_n=$arg_v; Path=/\"; }\n"
        + "  location /download/ { types { } default_type application/octet-stream; }\n"
        + "}\n"
        + "server { listen 127.0.0.1:" + port(m_NginxOtherPort) + ";\n"
        + "  location = /headers { return 200 \"$http_authorization|$http_cookie|$http_host\"; } }\n"
        + "server { listen 127.0.0.1:" + port(m_NginxLimitedPort) + "; root " + dir + "/www;\n"
        + "  keepalive_timeout 5 5; keepalive_requests 3; }\n"
        + "server { listen 127.0.0.1:" + port(m_TlsPort) + " ssl; ssl_certificate " + dir + "/good.pem; ssl_certificate_key " + dir + "/good.key; " + tls + "}\n"
        + "server { listen 127.0.0.1:" + port(m_TlsExpiredPort) + " ssl; ssl_certificate " + dir + "/expired.pem; ssl_certificate_key " + dir + "/expired.key; " + tls + "}\n"
        + "server { listen 127.0.0.1:" + port(m_TlsWrongNamePort) + " ssl; ssl_certificate " + dir + "/wrong.pem; ssl_certificate_key " + dir + "/wrong.key; " + tls + "}\n"
        + "server { listen 127.0.0.1:" + port(m_TlsSelfSignedPort) + " ssl; ssl_certificate " + dir + "/self.pem; ssl_certificate_key " + dir + "/self.key; " + tls + "}\n"
        + "server { listen 127.0.0.1:" + port(m_TlsClientCertPort) + " ssl; ssl_certificate " + dir + "/good.pem; ssl_certificate_key " + dir + "/good.key;\n"
        + "  ssl_verify_client on; ssl_verify_depth 3; ssl_client_certificate " + dir + "/ca.pem; " + tls
        + "  location = /whoami { return 200 \"$ssl_client_s_dn\"; } }\n"
        + "server { listen 127.0.0.1:" + port(m_TlsOtherCaPort) + " ssl; ssl_certificate " + dir + "/other.pem; ssl_certificate_key " + dir + "/other.key;\n"
        + "  ssl_verify_client on; ssl_verify_depth 3; ssl_client_certificate " + dir + "/ca.pem; " + tls
        + "  location = /whoami { return 200 \"$ssl_client_s_dn\"; } }\n"
        + "}\n";
    const QString path = write(QStringLiteral("nginx.conf"), conf);
    launch(QStringLiteral("nginx"), {QStringLiteral("-c"), path, QStringLiteral("-p"), m_Dir.path()});
    // nginx binds all its listening sockets before it serves any, so four of the nine ports stand
    // for the rest.
    return (waitForPort(m_NginxPort) && waitForPort(m_TlsPort) && waitForPort(m_TlsClientCertPort)
            && waitForPort(m_TlsOtherCaPort))
        || failed(QStringLiteral("nginx did not listen"), {"nginx.out", "nginx-error.log"});
}

// Empty lines are dropped. A file that cannot be opened gives an empty list, the same as a log
// without entries.
static QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A line holds the connection's number, the count of requests on it and the request line. "5 2 GET
// /small HTTP/1.1" is the second request on connection 5, so equal first numbers mean the
// connection was reused.
QStringList HttpServers::nginxAccessLog() const
{
    return readLines(m_Dir.filePath(QStringLiteral("nginx-access.log")));
}

// Starts the proxy open to everyone, or with basicAuth only to the one account made here. htpasswd
// is needed only in the second case.
bool HttpServers::startSquid(bool basicAuth)
{
    if (!need(QStringLiteral("squid")) || (basicAuth && !need(QStringLiteral("htpasswd"))))
        return false;
    QByteArray access = "http_access allow all\n";
    if (basicAuth) {
        // The file must exist beforehand: without its create option htpasswd refuses to add a user
        // to a missing file.
        const QString passwords = write(QStringLiteral("squid-passwd"), QByteArray());
        if (!run(QStringLiteral("htpasswd"), {QStringLiteral("-b"), passwords, QStringLiteral("alice"),
                                              QStringLiteral("wonder land")}))
            return failed(QStringLiteral("htpasswd failed"), {"htpasswd.run.out"});
        QFile::setPermissions(passwords, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        // squid takes the first http_access line that matches, so the allow line has to stand
        // before "deny all". These lines replace the open rule set above.
        access = "auth_param basic program /usr/lib/squid/basic_ncsa_auth " + passwords.toUtf8() + "\n"
            + "auth_param basic realm zel proxy\nacl authed proxy_auth REQUIRED\n"
            + "http_access allow authed\nhttp_access deny all\n";
    }
    m_SquidPort = freePort();
    const QByteArray dir = m_Dir.path().toUtf8();
    // The effective user is set only for root, as in nginx's configuration. "shutdown_lifetime 0
    // seconds" stops squid from waiting for open connections when it is terminated, which keeps it
    // within the destructor's three seconds. An access line is method, target and status, such as
    // "CONNECT localhost:443 200".
    const QByteArray conf = "http_port 127.0.0.1:" + QByteArray::number(m_SquidPort) + "\n"
        + (getuid() == 0 ? "cache_effective_user proxy\n" : "")
        + "pid_filename " + dir + "/squid.pid\n"
        + "cache_log " + dir + "/squid-cache.log\n"
        + "logformat line %rm %ru %>Hs\n"
        + "access_log stdio:" + dir + "/squid-access.log line\n"
        + "coredump_dir " + dir + "\n"
        + "cache_mem 8 MB\nshutdown_lifetime 0 seconds\n"
        + "acl SSL_ports port 1-65535\nacl CONNECT method CONNECT\n"
        + access;
    const QString path = write(QStringLiteral("squid.conf"), conf);
    // The logs must be writable by the proxy user.
    write(QStringLiteral("squid-access.log"), QByteArray());
    write(QStringLiteral("squid-cache.log"), QByteArray());
    for (const char* name : {"squid-access.log", "squid-cache.log"})
        QFile::setPermissions(m_Dir.filePath(QLatin1String(name)),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                                  | QFile::ReadOther | QFile::WriteOther);
    // The new bits are added to the present ones, so the read and search rights given in the
    // constructor remain.
    QFile::setPermissions(m_Dir.path(), QFile::permissions(m_Dir.path()) | QFile::WriteOther | QFile::WriteGroup);
    // "-N" keeps squid in the foreground as one process. Its process id is then the one that
    // holdSquid() signals; with a forked worker the signal would reach only the parent.
    m_Squid = launch(QStringLiteral("squid"), {QStringLiteral("-N"), QStringLiteral("-f"), path});
    return waitForPort(m_SquidPort, 30000)
        || failed(QStringLiteral("squid did not listen"), {"squid.out", "squid-cache.log"});
}

// Freezes or resumes the proxy. While frozen its listening socket stays open, so the system still
// completes connections but nobody answers on them, which is how a test gets a silent proxy.
// Returns false if squid was not started or has ended.
bool HttpServers::holdSquid(bool held)
{
    // The process id is 0 once squid has ended, and kill() with 0 would signal the test's own
    // process group, hence the check before it.
    return m_Squid && m_Squid->processId() > 0 && ::kill(pid_t(m_Squid->processId()), held ? SIGSTOP : SIGCONT) == 0;
}

QStringList HttpServers::squidAccessLog() const
{
    return readLines(m_Dir.filePath(QStringLiteral("squid-access.log")));
}

bool HttpServers::startSocks()
{
    if (!need(QStringLiteral("python3")))
        return false;
    m_SocksPort = freePort();
    // The peer writes its log to the path given last, the file that socksLog() reads.
    QProcess* peer = launch(QStringLiteral("python3"),
                            {QStringLiteral(ZEL_HTTP_SUPPORT_DIR "/socks5peer.py"), QString::number(m_SocksPort),
                             m_Dir.filePath(QStringLiteral("socks.log"))});
    return listening(peer, m_SocksPort) || failed(QStringLiteral("the SOCKS5 peer did not listen"), {"python3.out"});
}

QStringList HttpServers::socksLog() const
{
    return readLines(m_Dir.filePath(QStringLiteral("socks.log")));
}

// Runs a helper program to its end, at most 30 seconds, and returns true only for exit code 0. Its
// output replaces that of the program's previous run, so after a chain of commands that stops at a
// failure the file shows the failing one.
bool HttpServers::run(const QString& program, const QStringList& arguments, const QByteArray& input,
                      const QStringList& environment)
{
    QProcess process;
    process.setWorkingDirectory(m_Dir.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!environment.isEmpty())
        process.setEnvironment(QProcess::systemEnvironment() + environment);
    process.start(program, arguments);
    // No output file is written in this case, so a failure text shows an older run's output or
    // "(none)".
    if (!process.waitForStarted(5000))
        return false;
    process.write(input);
    // Closing the channel gives the program an end of input, so one that asks for more than it was
    // given ends instead of waiting.
    process.closeWriteChannel();
    const bool ok = process.waitForFinished(30000) && process.exitCode() == 0;
    write(QFileInfo(program).fileName() + QStringLiteral(".run.out"), process.readAll());
    return ok;
}

bool HttpServers::startPythonPeer(const QString& script, const QStringList& arguments, int* port)
{
    // Certificates are made only if there are none yet. Making them again would replace the
    // authority under a server that has already loaded a certificate of the old one.
    if (!need(QStringLiteral("python3")) || (!QFile::exists(caFile()) && !makeCertificates()))
        return false;
    *port = freePort();
    // The script receives its port, then the folder with the certificates, then the caller's own
    // arguments; scripts rely on this order.
    QProcess* peer =
        launch(QStringLiteral("python3"), QStringList{script, QString::number(*port), m_Dir.path()} + arguments);
    return listening(peer, *port) || failed(script + QStringLiteral(" did not listen"), {"python3.out"});
}

bool HttpServers::startAuthPeer()
{
    if (!need(QStringLiteral("python3")))
        return false;
    m_AuthPort = freePort();
    QProcess* peer = launch(QStringLiteral("python3"),
                            {QStringLiteral(ZEL_HTTP_SUPPORT_DIR "/authpeer.py"), QString::number(m_AuthPort)});
    return listening(peer, m_AuthPort) || failed(QStringLiteral("the authenticating peer did not listen"), {"python3.out"});
}

// Points the Kerberos and NTLM libraries at files in the temporary folder instead of the system's.
// The KDC, its tools and Apache all get the same list, so they agree on realm, keytab and ticket
// cache. The paths are given even before the files exist. "KRB5RCACHETYPE=none" turns the replay
// cache off.
QStringList HttpServers::kerberosEnvironment() const
{
    return {QStringLiteral("KRB5_CONFIG=") + m_Dir.filePath(QStringLiteral("krb5.conf")),
            QStringLiteral("KRB5_KDC_PROFILE=") + m_Dir.filePath(QStringLiteral("kdc.conf")),
            QStringLiteral("KRB5RCACHETYPE=none"),
            QStringLiteral("KRB5_KTNAME=") + m_Dir.filePath(QStringLiteral("http.keytab")),
            QStringLiteral("KRB5CCNAME=FILE:") + m_Dir.filePath(QStringLiteral("ccache")),
            QStringLiteral("NTLM_USER_FILE=") + m_Dir.filePath(QStringLiteral("ntlm-users"))};
}

// Builds a realm from nothing: configuration first, then the database, the accounts, the keytab
// and at last the daemon, each step using the files of the one before.
bool HttpServers::startKdc()
{
    for (const char* program : {"krb5kdc", "kdb5_util", "kadmin.local"})
        if (!need(QLatin1String(program)))
            return false;
    m_KdcPort = freePort();
    const QByteArray dir = m_Dir.path().toUtf8();
    const QByteArray port = QByteArray::number(m_KdcPort);
    // With DNS lookups and name canonicalisation off, the realm and the KDC come from this file
    // alone and "localhost" stays the service's name. "udp_preference_limit = 1" makes clients try
    // TCP first, the protocol that waitForPort() probes.
    write(QStringLiteral("krb5.conf"),
          "[libdefaults]\n default_realm = ZEL.TEST\n dns_lookup_kdc = false\n dns_lookup_realm = false\n"
          " dns_canonicalize_hostname = false\n rdns = false\n udp_preference_limit = 1\n\n"
          "[realms]\n ZEL.TEST = {\n  kdc = 127.0.0.1:" + port + "\n }\n\n"
          "[domain_realm]\n localhost = ZEL.TEST\n 127.0.0.1 = ZEL.TEST\n");
    write(QStringLiteral("kdc.conf"),
          "[kdcdefaults]\n kdc_ports = " + port + "\n kdc_tcp_ports = " + port + "\n\n"
          "[realms]\n ZEL.TEST = {\n  database_name = " + dir + "/principal\n"
          "  key_stash_file = " + dir + "/stash\n  acl_file = " + dir + "/kadm5.acl\n"
          "  max_life = 1h\n }\n\n[logging]\n kdc = FILE:" + dir + "/kdc.log\n");
    // kadmin.local works on the database directly and does not consult this list, so it can be
    // empty.
    write(QStringLiteral("kadm5.acl"), QByteArray());
    const QStringList environment = kerberosEnvironment();
    const QString keytab = m_Dir.filePath(QStringLiteral("http.keytab"));
    // The order matters. "create -s" also stores the master key in the stash file, so the KDC can
    // start without asking for it. ktadd gives the service a new random key as it exports it, so
    // it comes last: a key changed afterwards would no longer match the keytab.
    if (!run(QStringLiteral("kdb5_util"), {"create", "-s", "-r", "ZEL.TEST", "-P", "master of zel"}, QByteArray(),
             environment)
        || !run(QStringLiteral("kadmin.local"), {"-q", "addprinc -pw \"wonder land\" alice"}, QByteArray(), environment)
        || !run(QStringLiteral("kadmin.local"), {"-q", "addprinc -randkey HTTP/localhost"}, QByteArray(), environment)
        || !run(QStringLiteral("kadmin.local"), {"-q", "ktadd -k " + keytab + " HTTP/localhost"}, QByteArray(),
                environment))
        return failed(QStringLiteral("the Kerberos realm could not be made"),
                      {"kdb5_util.run.out", "kadmin.local.run.out"});
    // The web server reads the keytab as its own user.
    QFile::setPermissions(keytab, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // "-n" keeps the KDC in the foreground, so the destructor's signal reaches it.
    launch(QStringLiteral("krb5kdc"), {QStringLiteral("-n")}, environment);
    if (waitForPort(m_KdcPort))
        return true;
    m_KdcPort = 0;
    return failed(QStringLiteral("krb5kdc did not listen"), {"krb5kdc.out", "kdc.log"});
}

// Offers one folder for each way of authenticating. Basic and Digest are always there; the
// Kerberos and NTLM folders are added only if hasKdc() holds at the time of the call.
bool HttpServers::startApache()
{
    if (!need(QStringLiteral("apache2")) || !need(QStringLiteral("htpasswd")) || !need(QStringLiteral("htdigest")))
        return false;
    m_ApachePort = freePort();
    const QByteArray dir = m_Dir.path().toUtf8();
    // The body of a page is its own path, such as "page basic/sub/b.txt", so a test can tell from
    // the reply which page it got.
    for (const char* page : {"basic/a.txt", "basic/sub/b.txt", "digest/a.txt", "digest/sub/b.txt", "krb/a.txt",
                             "krbbasic/a.txt", "ntlm/a.txt", "open.txt"})
        write(QStringLiteral("htdocs/") + QLatin1String(page), QByteArray("page ") + page);
    const QString basicFile = write(QStringLiteral("htpasswd"), QByteArray());
    const QString digestFile = write(QStringLiteral("htdigest"), QByteArray());
    // htpasswd takes the password as an argument, while htdigest asks for it twice, hence the two
    // equal lines of input. The realm given to htdigest is part of the stored hash and must stay
    // equal to the AuthName of /digest below, or every login there fails.
    if (!run(QStringLiteral("htpasswd"), {"-b", basicFile, "alice", "wonder land"})
        || !run(QStringLiteral("htdigest"), {digestFile, "zel digest", "alice"}, "wonder land\nwonder land\n"))
        return failed(QStringLiteral("htpasswd or htdigest failed"), {"htpasswd.run.out", "htdigest.run.out"});
    const QByteArray modules = "/usr/lib/apache2/modules/";
    QByteArray conf;
    // A name gives both the module's identifier and its file: "auth_basic" becomes
    // auth_basic_module, loaded from mod_auth_basic.so.
    for (const char* module : {"mpm_event", "authn_core", "authn_file", "authz_core", "authz_user", "auth_basic",
                               "auth_digest"})
        conf += QByteArray("LoadModule ") + module + "_module " + modules + "mod_" + module + ".so\n";
    // The User and Group lines are written only for root. AuthDigestDomain tells clients that one
    // login covers everything under /digest, the sub folder included. The mutex and runtime
    // folders are moved as well, since an ordinary user cannot write to the system's.
    conf += "ServerRoot " + dir + "\nServerName localhost\nListen 127.0.0.1:" + QByteArray::number(m_ApachePort)
        + "\nPidFile " + dir + "/apache.pid\nErrorLog " + dir + "/apache-error.log\nLogLevel info\n"
        + "LogFormat \"%u \\\"%r\\\" %>s\" plain\nCustomLog " + dir + "/apache-access.log plain\n"
        + "Mutex file:" + dir + "\nDefaultRuntimeDir " + dir + "\nKeepAlive On\n"
        + (getuid() == 0 ? "User www-data\nGroup www-data\n" : "")
        + "DocumentRoot " + dir + "/htdocs\n<Directory " + dir + "/htdocs>\n Require all granted\n</Directory>\n"
        + "<Location /basic>\n AuthType Basic\n AuthName \"zel basic\"\n AuthBasicProvider file\n"
        + " AuthUserFile " + basicFile.toUtf8() + "\n Require valid-user\n</Location>\n"
        + "<Location /digest>\n AuthType Digest\n AuthName \"zel digest\"\n AuthDigestProvider file\n"
        + " AuthUserFile " + digestFile.toUtf8() + "\n AuthDigestDomain /digest\n Require valid-user\n</Location>\n";
    QStringList environment;
    // The keytab named in this block is the one startKdc() exported. /krb takes Kerberos tickets
    // only, /krbbasic also accepts a name and password that the server checks against the KDC, and
    // /ntlm ties the login to the connection, because an NTLM exchange spans several requests on
    // one connection.
    if (hasKdc()) {
        environment = kerberosEnvironment();
        // The name must match NTLM_USER_FILE in kerberosEnvironment(), which is how the NTLM
        // library finds its accounts.
        write(QStringLiteral("ntlm-users"), "ZEL:alice:wonder land\n");
        conf += "LoadModule auth_gssapi_module " + modules + "mod_auth_gssapi.so\n"
            + "<Location /krb>\n AuthType GSSAPI\n AuthName \"zel kerberos\"\n GssapiAllowedMech krb5\n"
            + " GssapiCredStore keytab:" + dir + "/http.keytab\n Require valid-user\n</Location>\n"
            + "<Location /krbbasic>\n AuthType GSSAPI\n AuthName \"zel kerberos\"\n GssapiAllowedMech krb5\n"
            + " GssapiBasicAuth On\n GssapiCredStore keytab:" + dir + "/http.keytab\n"
            + " Require valid-user\n</Location>\n"
            + "<Location /ntlm>\n AuthType GSSAPI\n AuthName \"zel ntlm\"\n GssapiAllowedMech ntlmssp\n"
            + " GssapiConnectionBound On\n Require valid-user\n</Location>\n";
        for (const char* name : {"ntlm-users"})
            QFile::setPermissions(m_Dir.filePath(QLatin1String(name)),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    // Apache's workers open the password files at the time of a request, after the switch from
    // root to their own user, so others need read access.
    for (const QString& file : {basicFile, digestFile})
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    const QString path = write(QStringLiteral("apache2.conf"), conf);
    // "-DFOREGROUND" keeps Apache attached as the child process. Without a KDC the environment
    // list is empty, and launch() then leaves the inherited environment as it is.
    launch(QStringLiteral("apache2"), {QStringLiteral("-f"), path, QStringLiteral("-DFOREGROUND")}, environment);
    return waitForPort(m_ApachePort) || failed(QStringLiteral("apache2 did not listen"), {"apache2.out", "apache-error.log"});
}

// A line gives the user, the quoted request and the final status. A request without a login has
// "-" as its user, so the first, refused attempt of a challenge can be told from the one that
// succeeded.
QStringList HttpServers::apacheAccessLog() const
{
    return readLines(m_Dir.filePath(QStringLiteral("apache-access.log")));
}

// Returns the whole text unsplit, or a null string if the log cannot be opened.
QString HttpServers::apacheErrorLog() const
{
    QFile file(m_Dir.filePath(QStringLiteral("apache-error.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
