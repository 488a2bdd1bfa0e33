#include "peerasker.h"

#include <QMessageBox>
#include <QThread>

namespace {
bool ask(int connectionId, const QString& peer, bool wrongKey)
{
    const QString text = wrongKey
        ? MessageBoxPeerAsker::tr("A runtime system at %1 wants to connect (connection %2), but it did not give the correct key.\n"
                                  "Do you accept this connection?")
        : MessageBoxPeerAsker::tr("A runtime system at %1 wants to connect (connection %2).\n"
                                  "Do you accept this connection?");
    QMessageBox box(QMessageBox::Question, MessageBoxPeerAsker::tr("Incoming connection"),
                    text.arg(peer).arg(connectionId), QMessageBox::Yes | QMessageBox::No);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    box.setObjectName(QStringLiteral("PeerAskerBox"));
    return box.exec() == QMessageBox::Yes;
}
}

bool MessageBoxPeerAsker::allowConnection(int connectionId, const QString& peer, bool wrongKey)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    if (QThread::currentThread() == app->thread())
        return ask(connectionId, peer, wrongKey);
    bool answer = false;
    QMetaObject::invokeMethod(app, [&] { answer = ask(connectionId, peer, wrongKey); }, Qt::BlockingQueuedConnection);
    return answer;
}
