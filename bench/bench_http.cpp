// The HTTP client against libcurl, in one run:
//  1. 10,000 sequential keep-alive GETs each of 1 KiB and of 64 KiB from one
//     local nginx, alternating FHttp (through the pool and a worker thread)
//     and a reused curl easy handle, in rounds of 500;
//  2. an 8 MiB gzip body sent chunked by a local peer and decoded by the
//     worker's reading code, against one zlib inflate of the same bytes;
//  3. one 128 MiB file from nginx on a kept connection, alternating FHttp and
//     a reused curl easy handle, 5 times each: throughput, and the peak of
//     resident memory over the body's size during each side's requests.
// Prints requests per second, times and the ratios, the wake-ups of the
// process's threads per small request on each side; the load average too.
#include "bench/benchonce.h"
#include "controller/http/fhttp.h"
#include "controller/http/networkauthentication.h"
#include "tests/httpsupport/httpclient.h"
#include "tests/httpsupport/httpservers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <curl/curl.h>
#include <zlib.h>

#include <cstdio>

namespace {

size_t sink(char* data, size_t size, size_t count, void* target)
{
    static_cast<QByteArray*>(target)->append(data, int(size * count));
    return size * count;
}

double curlRound(CURL* curl, const QByteArray& url, int count)
{
    QByteArray body;
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, sink);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip");
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i) {
        body.clear();
        if (curl_easy_perform(curl) != CURLE_OK)
            return -1;
    }
    return clock.nsecsElapsed() / 1e9;
}

// The wake-ups of all the process's threads so far: each time a thread slept
// (a voluntary context switch) it had to be woken. Switches forced by the
// machine's load are left out.
qint64 wakeUps()
{
    qint64 total = 0;
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& task : tasks) {
        QFile status(QStringLiteral("/proc/self/task/%1/status").arg(task));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:"))
                total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    }
    return total;
}

double fhttpRound(HttpClient& client, const QString& url, int count)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i)
        if (client.get(url).error != AbstractNetworker::NO_ERROR)
            return -1;
    return clock.nsecsElapsed() / 1e9;
}

bool requests(HttpServers& servers, const char* name, const QString& path)
{
    const int total = benchSize(10000, 20), round = benchSize(500, 10);
    const QString url = QStringLiteral("http://127.0.0.1:%1%2").arg(servers.nginxPort()).arg(path);
    HttpClient client;
    CURL* curl = curl_easy_init();
    double ours = 0, theirs = 0;
    qint64 ourWakeUps = 0, theirWakeUps = 0;
    for (int done = 0; done < total; done += round) {
        const qint64 start = wakeUps();
        const double a = fhttpRound(client, url, round);
        const qint64 middle = wakeUps();
        const double b = curlRound(curl, url.toLatin1(), round);
        if (a < 0 || b < 0) {
            std::printf("%s: a request failed\n", name);
            return false;
        }
        ours += a;
        theirs += b;
        ourWakeUps += middle - start;
        theirWakeUps += wakeUps() - middle;
    }
    curl_easy_cleanup(curl);
    std::printf("%-8s FHttp %8.0f req/s   libcurl %8.0f req/s   ratio %.2f   wake-ups per request %.1f / %.1f\n",
                name, total / ours, total / theirs, theirs / ours, double(ourWakeUps) / total,
                double(theirWakeUps) / total);
    return true;
}

bool gzipBody()
{
    QByteArray text;
    const int size = benchSize(8, 1) * 1024 * 1024;
    for (int i = 0; text.size() < size; ++i)
        text += "line " + QByteArray::number(i) + " of a report that compresses as reports do\n";
    text.truncate(size);
    QByteArray compressed(int(compressBound(uLong(text.size()))) + 64, Qt::Uninitialized);
    z_stream out{};
    deflateInit2(&out, 6, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    out.next_in = reinterpret_cast<Bytef*>(text.data());
    out.avail_in = uInt(text.size());
    out.next_out = reinterpret_cast<Bytef*>(compressed.data());
    out.avail_out = uInt(compressed.size());
    deflate(&out, Z_FINISH);
    compressed.resize(int(out.total_out));
    deflateEnd(&out);
    QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (int at = 0; at < compressed.size(); at += 16384) {
        const QByteArray piece = compressed.mid(at, 16384);
        answer += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    }
    answer += "0\r\n\r\n";

    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        QTcpSocket* socket = server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &answer] {
            socket->readAll();
            socket->write(answer);
        });
    });
    HttpClient client;
    const QString url = QStringLiteral("http://127.0.0.1:%1/gz").arg(server.serverPort());
    client.get(url); // connect once; measure on the kept connection
    const int runs = benchIterations(10);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < runs; ++i)
        if (client.get(url).body.size() != text.size()) {
            std::printf("gzip: wrong body\n");
            return false;
        }
    const double ours = clock.nsecsElapsed() / 1e9 / runs;
    QByteArray inflated(text.size() + 1, Qt::Uninitialized);
    // One inflate before the clock, as one request went before ours: the
    // first pass pays for mapping the output's pages.
    for (int i = -1; i < runs; ++i) {
        if (i == 0)
            clock.restart();
        z_stream in{};
        inflateInit2(&in, 31);
        in.next_in = reinterpret_cast<Bytef*>(compressed.data());
        in.avail_in = uInt(compressed.size());
        in.next_out = reinterpret_cast<Bytef*>(inflated.data());
        in.avail_out = uInt(inflated.size());
        inflate(&in, Z_FINISH);
        inflateEnd(&in);
    }
    const double theirs = clock.nsecsElapsed() / 1e9 / runs;
    std::printf("gzip 8 MiB chunked: reading code %.1f ms (socket included)   zlib inflate %.1f ms   ratio %.2f\n",
                ours * 1000, theirs * 1000, theirs / ours);
    return true;
}

// The peak resident set since the last reset, in bytes.
qint64 peakResident()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    return 0;
}

qint64 resident()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    return 0;
}

// Writing 5 to clear_refs starts the peak again from the current set.
void resetPeakResident()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

bool largeBody(HttpServers& servers)
{
    const int size = benchSize(128, 4) * 1024 * 1024;
    {
        QFile file(servers.folder() + QStringLiteral("/www/big128m"));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QByteArray block(1024 * 1024, Qt::Uninitialized);
        for (int i = 0; i < block.size(); ++i)
            block[i] = char('a' + i % 26);
        for (int i = 0; i < size / block.size(); ++i)
            file.write(block);
        file.setPermissions(file.permissions() | QFile::ReadOther | QFile::ReadGroup);
    }
    const QString url = QStringLiteral("http://127.0.0.1:%1/big128m").arg(servers.nginxPort());
    const QByteArray curlUrl = url.toLatin1();
    HttpClient client;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, curlUrl.constData());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, sink);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip");
    QByteArray curlBody;
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &curlBody);
    // One request each before the clock: connections made, file cached.
    // Peaks count from the resident set before any large body: memory a
    // side still holds from its previous request counts too.
    const qint64 base = resident();
    // A slow body on a loaded machine may take long: waits of two minutes.
    const int wait = 120000;
    if (client.get(url, HttpHeaderData(), wait).body.size() != size || curl_easy_perform(curl) != CURLE_OK
        || curlBody.size() != size) {
        std::printf("128 MiB: a request failed\n");
        return false;
    }
    curlBody = QByteArray();
    const int runs = benchIterations(5);
    double ours = 0, theirs = 0;
    qint64 ourPeak = 0, theirPeak = 0;
    QElapsedTimer clock;
    for (int i = 0; i < runs; ++i) {
        resetPeakResident();
        clock.start();
        const Fetched fetched = client.get(url, HttpHeaderData(), wait);
        ours += clock.nsecsElapsed() / 1e9;
        ourPeak = qMax(ourPeak, peakResident() - base);
        if (fetched.error != AbstractNetworker::NO_ERROR || fetched.body.size() != size) {
            std::printf("128 MiB: FHttp failed (%d, %d bytes, finished %d)\n", int(fetched.error),
                        fetched.body.size(), int(fetched.finished));
            return false;
        }
        // libcurl holds nothing between requests: its peak counts from now.
        resetPeakResident();
        const qint64 curlBase = resident();
        clock.start();
        // The peer knows the length as the worker does: its body does not grow.
        curlBody.reserve(size);
        const CURLcode code = curl_easy_perform(curl);
        theirs += clock.nsecsElapsed() / 1e9;
        theirPeak = qMax(theirPeak, peakResident() - curlBase);
        if (code != CURLE_OK || curlBody.size() != size) {
            std::printf("128 MiB: libcurl failed\n");
            return false;
        }
        curlBody = QByteArray();
    }
    curl_easy_cleanup(curl);
    const double mb = double(size) * runs / (1024 * 1024);
    std::printf("128 MiB kept: FHttp %6.0f MB/s (peak %.2fx body)   libcurl %6.0f MB/s (peak %.2fx body)   ratio %.2f\n",
                mb / ours, double(ourPeak) / size, mb / theirs, double(theirPeak) / size, theirs / ours);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    setRetries(QString());
    curl_global_init(CURL_GLOBAL_DEFAULT);
    HttpServers servers;
    if (!servers.startNginx()) {
        // Run once under CTest, an absent peer skips it (SKIP_REGULAR_EXPRESSION).
        if (!servers.missing().isEmpty()) {
            std::printf("%s skipped: needs %s\n", argv[0], qPrintable(servers.missing()));
            return 0;
        }
        std::printf("nginx did not start: %s\n", qPrintable(servers.failure()));
        return 1;
    }
    QFile load(QStringLiteral("/proc/loadavg"));
    load.open(QIODevice::ReadOnly);
    std::printf("load average: %s", load.readAll().constData());
    bool const ok = requests(servers, "1 KiB", QStringLiteral("/small"))
        && requests(servers, "64 KiB", QStringLiteral("/big64k")) && gzipBody() && largeBody(servers);
    curl_global_cleanup();
    return ok ? 0 : 1;
}
