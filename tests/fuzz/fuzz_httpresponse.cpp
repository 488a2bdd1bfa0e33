// The HTTP worker's reading of an answer: one answer, written by a local
// peer in pieces that the input chooses, read by a real worker thread.
//
// Input: byte 0 chooses the piece size (byte 0 % 97 + 1; 0 writes it all at
// once); the rest is the answer. The peer closes after the answer, so every
// framing ends; the request allows no retry and has a 3 s answer time-out.
#include "controller/http/abstractnetworker.h"
#include "controller/http/networkworkerthread.h"
#include "controller/http/httpsettings.h"
#include "tests/fuzz/common/fuzzinit.h"
#include "tests/httpsupport/idlethreader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

class Networker : public AbstractNetworker {
public:
    explicit Networker(AbstractNetworkThreader* threader) : AbstractNetworker(threader) {}
    NetworkAuthenticationCache* getNetworkAuthenticationCache() override { return nullptr; }
    void on_getFinished(const QHostAddress&, const QUrl&, int, const HttpHeaderData&, const QByteArray&,
                        NetworkError) override { ++results; }
    void on_postFinished(const QHostAddress&, const QUrl&, int, const HttpHeaderData&, const QByteArray&,
                         NetworkError) override { ++results; }
    int results = 0;
};

template <typename Done>
bool pump(Done done, int msecs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < msecs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInit::application(FuzzInit::AppKind::Core);
    HttpSettings::setRetryOnError(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4 * 1024 * 1024)
        return 0;
    static QTcpServer server;
    if (!server.isListening())
        server.listen(QHostAddress::LocalHost, 0);
    const int piece = data[0] == 0 ? int(size) : data[0] % 97 + 1;
    const QByteArray answer = FuzzInit::bytes(data + 1, size - 1);

    IdleThreader threader;
    Networker networker(&threader);
    AbstractNetworker::RequestParameter parameters;
    parameters.retry = false;
    parameters.timeout = 3000;
    auto* thread = new NetworkWorkerThread(&threader, &networker, AbstractNetworkThreader::GET,
                                           QUrl(QStringLiteral("http://127.0.0.1:%1/f").arg(server.serverPort())),
                                           HTTPShortcut(), QByteArray(), HttpHeaderData(), parameters);
    thread->MonitoredThread::start();
    if (pump([&] { return server.hasPendingConnections(); }, 5000)) {
        QTcpSocket* peer = server.nextPendingConnection();
        pump([&] { return peer->bytesAvailable() > 0; }, 2000);
        peer->readAll();
        for (int at = 0; at < answer.size() && peer->state() == QAbstractSocket::ConnectedState; at += piece) {
            peer->write(answer.mid(at, piece));
            peer->flush();
            QCoreApplication::processEvents();
        }
        peer->waitForBytesWritten(1000);
        peer->disconnectFromHost();
        pump([&] { return networker.results > 0; }, 5000);
        delete peer;
    }
    thread->emitQuitRequested();
    thread->wait(5000);
    delete thread;
    // Requests the worker might make again (none: no retry) are refused.
    while (server.hasPendingConnections())
        delete server.nextPendingConnection();
    return 0;
}
