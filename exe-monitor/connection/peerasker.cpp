/*
 * Puts the decision about a connecting runtime to the user as a Yes/No box and holds up the caller
 * until it is answered.
 */
#include "exe-monitor/connection/peerasker.h"

#include "exe-monitor/foundation/questionbox.h"

bool MessageBoxPeerAsker::allowConnection(int connectionId, const QString& peer, bool wrongKey)
{
    const QString text = wrongKey
        ? tr("A runtime system at %1 wants to connect (connection %2), but it did not give the correct key.\n"
             "Do you accept this connection?")
        : tr("A runtime system at %1 wants to connect (connection %2).\n"
             "Do you accept this connection?");
    // Only Yes accepts; any other result of the box refuses the runtime.
    return QuestionBox::askAndWait({tr("Incoming connection"), text.arg(peer).arg(connectionId),
                                    QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                                    nullptr, -1})
        == QMessageBox::Yes;
}
