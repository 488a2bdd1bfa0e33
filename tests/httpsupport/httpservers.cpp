#include "tests/httpsupport/httpservers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <unistd.h>

HttpServers::HttpServers()
{
    // Servers started as root drop to their own users: they must read here.
    QFile::setPermissions(m_Dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

HttpServers::~HttpServers()
{
    for (QProcess* process : m_Processes) {
        process->terminate();
        if (!process->waitForFinished(3000)) {
            process->kill();
            process->waitForFinished(3000);
        }
        delete process;
    }
}

int HttpServers::freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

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

QString HttpServers::write(const QString& name, const QByteArray& text)
{
    const QString path = m_Dir.filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text);
    file.close();
    file.setPermissions(file.permissions() | QFile::ReadOther | QFile::ReadGroup);
    return path;
}

QProcess* HttpServers::launch(const QString& program, const QStringList& arguments)
{
    auto* process = new QProcess;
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
    m_RawPort = freePort();
    launch(QStringLiteral("python3"),
           {QStringLiteral(ZEL_HTTP_SUPPORT_DIR "/rawpeer.py"), QString::number(m_RawPort)});
    return waitForPort(m_RawPort);
}

QString HttpServers::caFile() const
{
    return m_Dir.filePath(QStringLiteral("ca.pem"));
}

bool HttpServers::openssl(const QStringList& arguments) const
{
    QProcess process;
    process.setWorkingDirectory(m_Dir.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    return process.waitForFinished(30000) && process.exitCode() == 0;
}

bool HttpServers::makeCertificates()
{
    if (!need(QStringLiteral("openssl")))
        return false;
    auto run = [&](const QStringList& arguments) { return openssl(arguments); };
    const QStringList ec = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    if (!run(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec
             + QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=zel test CA"}))
        return false;
    struct Cert { const char* name; const char* cn; const char* san; const char* days; };
    const Cert certs[] = {{"good", "localhost", "DNS:localhost,IP:127.0.0.1", "2"},
                          {"expired", "localhost", "DNS:localhost,IP:127.0.0.1", "-1"},
                          {"wrong", "wrong.example", "DNS:wrong.example", "2"}};
    for (const Cert& c : certs) {
        const QString name = QLatin1String(c.name);
        write(name + ".ext", QByteArray("subjectAltName=") + c.san + "\n");
        if (!run(QStringList{QStringLiteral("req")} + ec
                 + QStringList{"-keyout", name + ".key", "-out", name + ".csr", "-subj", QStringLiteral("/CN=") + c.cn})
            || !run({"x509", "-req", "-in", name + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                     "-out", name + ".pem", "-days", QLatin1String(c.days), "-extfile", name + ".ext"}))
            return false;
        QFile::setPermissions(m_Dir.filePath(name + ".key"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    if (!run(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec
             + QStringList{"-keyout", "self.key", "-out", "self.pem", "-days", "2", "-subj",
                           "/C=FR/O=Self <b>signed<b>/CN=localhost", "-addext",
                           "subjectAltName=DNS:localhost,IP:127.0.0.1"}))
        return false;
    QFile::setPermissions(m_Dir.filePath("self.key"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    return true;
}

bool HttpServers::startNginx()
{
    if (!need(QStringLiteral("nginx")) || !makeCertificates())
        return false;
    m_NginxPort = freePort();
    m_NginxOtherPort = freePort();
    m_NginxLimitedPort = freePort();
    m_TlsPort = freePort();
    m_TlsExpiredPort = freePort();
    m_TlsWrongNamePort = freePort();
    m_TlsSelfSignedPort = freePort();
    m_TlsClientCertPort = freePort();
    const QByteArray dir = m_Dir.path().toUtf8();
    write(QStringLiteral("www/small"), QByteArray(1024, 's'));
    write(QStringLiteral("www/big64k"), QByteArray(64 * 1024, 'b'));
    QByteArray text;
    for (int i = 0; text.size() < 8 * 1024 * 1024; ++i)
        text += "line " + QByteArray::number(i) + " of a text that compresses well\n";
    write(QStringLiteral("www/gz/large.txt"), text);
    write(QStringLiteral("www/chunked/page.txt"), "chunked without compression\n");
    write(QStringLiteral("www/large"), QByteArray(8 * 1024 * 1024, 'L'));
    QDir().mkpath(m_Dir.filePath(QStringLiteral("tmp")));
    auto port = [](int p) { return QByteArray::number(p); };
    const QByteArray tls = "ssl_protocols TLSv1.2 TLSv1.3; root " + dir + "/www;\n"
        "location = /method { return 200 \"$request_method $content_length\"; }\n";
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
        + "}\n";
    const QString path = write(QStringLiteral("nginx.conf"), conf);
    launch(QStringLiteral("nginx"), {QStringLiteral("-c"), path, QStringLiteral("-p"), m_Dir.path()});
    return waitForPort(m_NginxPort) && waitForPort(m_TlsPort) && waitForPort(m_TlsClientCertPort);
}

static QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList HttpServers::nginxAccessLog() const
{
    return readLines(m_Dir.filePath(QStringLiteral("nginx-access.log")));
}

bool HttpServers::startSquid()
{
    if (!need(QStringLiteral("squid")))
        return false;
    m_SquidPort = freePort();
    const QByteArray dir = m_Dir.path().toUtf8();
    const QByteArray conf = "http_port 127.0.0.1:" + QByteArray::number(m_SquidPort) + "\n"
        + (getuid() == 0 ? "cache_effective_user proxy\n" : "")
        + "pid_filename " + dir + "/squid.pid\n"
        + "cache_log " + dir + "/squid-cache.log\n"
        + "logformat line %rm %ru %>Hs\n"
        + "access_log stdio:" + dir + "/squid-access.log line\n"
        + "coredump_dir " + dir + "\n"
        + "cache_mem 8 MB\nshutdown_lifetime 0 seconds\n"
        + "acl SSL_ports port 1-65535\nacl CONNECT method CONNECT\n"
        + "http_access allow all\n";
    const QString path = write(QStringLiteral("squid.conf"), conf);
    // The logs must be writable by the proxy user.
    write(QStringLiteral("squid-access.log"), QByteArray());
    write(QStringLiteral("squid-cache.log"), QByteArray());
    for (const char* name : {"squid-access.log", "squid-cache.log"})
        QFile::setPermissions(m_Dir.filePath(QLatin1String(name)),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                                  | QFile::ReadOther | QFile::WriteOther);
    QFile::setPermissions(m_Dir.path(), QFile::permissions(m_Dir.path()) | QFile::WriteOther | QFile::WriteGroup);
    launch(QStringLiteral("squid"), {QStringLiteral("-N"), QStringLiteral("-f"), path});
    return waitForPort(m_SquidPort, 30000);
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
    launch(QStringLiteral("python3"), {QStringLiteral(ZEL_HTTP_SUPPORT_DIR "/socks5peer.py"),
                                       QString::number(m_SocksPort), m_Dir.filePath(QStringLiteral("socks.log"))});
    return waitForPort(m_SocksPort);
}

QStringList HttpServers::socksLog() const
{
    return readLines(m_Dir.filePath(QStringLiteral("socks.log")));
}
