// The request that a later start of zel hands to the running one over the
// user's local socket: fourteen fields joined by line feeds, applied by the
// monitor (run a stored shortcut, a shortcut file, an application URL, a
// direct connection, show the window, the about box).
//
// Input: the message, then optionally a NUL byte and the bytes of a shortcut
// file, which "@file@" in the message names. Local programs are recorded,
// not started (the program starter's seam), and their confirmation is
// answered yes so that they get that far; boxes close as they open.
// Downloads go to a SOCKS proxy of the target's own on the loopback
// interface, which refuses every request: nothing leaves the machine.
#include "exe-monitor/config/passwordsmanager.h"
#include "exe-monitor/config/shortcut.h"
#include "exe-monitor/monitor/messageboxmanager.h"
#include "exe-monitor/monitor/monitor.h"
#include "tests/fuzz/common/fuzzinit.h"
#include "tests/fuzz/common/fuzzsession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkReply>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInit::application(FuzzInit::AppKind::Widgets);
    FuzzSession::isolate();
    Shortcut::setConfirmer([](const QString&) { return true; });
    auto* proxy = new QTcpServer(qApp);
    proxy->listen(QHostAddress::LocalHost);
    // Answers every greeting with "no acceptable method", which ends the
    // request; a proxy that just closes would be tried again and again.
    QObject::connect(proxy, &QTcpServer::newConnection, proxy, [proxy] {
        while (QTcpSocket* socket = proxy->nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                socket->write("\x05\xff", 2);
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::Socks5Proxy, QStringLiteral("127.0.0.1"), proxy->serverPort()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = FuzzInit::bytes(data, size);
    const int split = input.indexOf('\0');
    QString message = QString::fromUtf8(split < 0 ? input : input.left(split));
    if (split >= 0) {
        const QString file = FuzzInit::writeScratchFile(QStringLiteral("shortcut.zel"), data + split + 1,
                                                        size - size_t(split) - 1);
        message.replace(QLatin1String("@file@"), file);
    }
    Monitor* monitor = Monitor::getInstance();
    monitor->processInstanceMessage(message);
    // What the message started ends before the next input: a download (the
    // proxy refuses it), then the boxes it scheduled (answered as they
    // open). Each turn of the loop waits for the next event; a download left
    // running would still use the process as it ends.
    auto downloading = [monitor] { return !monitor->findChildren<QNetworkReply*>().isEmpty(); };
    QElapsedTimer clock;
    clock.start();
    QCoreApplication::processEvents();
    while ((downloading() || MessageBoxManager::getInstance()->pendingCount() > 0) && clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (downloading()) {
        std::fprintf(stderr, "fuzz_instancemessage: a download did not end\n");
        std::abort();
    }
    // A password of the message is stored (in the settings too when it may
    // persist): the next input starts without it.
    if (!message.section(QLatin1Char('\n'), 3, 3).isEmpty())
        PasswordsManager::getInstance()->removeAllPasswordsAndUsers();
    FuzzSession::takeStartedPrograms();
    FuzzSession::restoreEnvironment();
    return 0;
}
