// Front-end calls of a runtime through the session's call dispatcher: any
// module, function and parameters, each call one FunctionCall order to a
// live session. No program starts (the program starter records them), no
// extension library loads, dialogs close as they open.
//
// The session is kept from input to input (one per replay choice): the
// hello, the root and its window are made once, not per input, and each
// input starts on the same state, an empty UserInterface, as the runtime
// leaves it: its FunctionCall nodes are removed after the input, as the
// runtime removes a call it has its answer to. A session that cannot be
// brought back to that state (it ended, a window or node stayed, the qa or
// form editor module was called: their objects live with the session) is
// ended and freed, and the next input starts a new one; so an input
// that shows a fault shows it alone as well.
//
// Input: one byte of choices, then the calls, separated by 0x01 bytes; a
// call's fields are separated by NUL bytes: module, function, parameters.
// A parameter that starts with 0x02 is null.
//   bit 0  the session replays a protocol log
//   bit 1  each parameter is also split as a command line on its own
// The command line of "execute" must reach the starter as its splitting
// gives it, and "shellexec" must hand its line to the shell whole.
#include "controller/qa/qaeventplayer.h"
#include "controller/session/cfeaui.h"
#include "controller/session/controllerui.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/utilities.h"
#include "tests/fuzz/common/fuzzinit.h"
#include "tests/fuzz/common/fuzzsession.h"
#include "view/windows/nuserinterface.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>

#include <cstdio>
#include <cstdlib>

namespace {

const QByteArray kHello = "meta Connection{{encoding \"UTF-8\"}{protocolVersion \"102\"}{interfaceVersion \"110\"}"
                          "{runtimeVersion \"3.10.05\"}{frontEndID \"{peer}\"}}";
const QByteArray kRoot = "om 0{{an -1 UserInterface 0{{runtimeStatus \"interactive\"}}{}}}";

struct Call {
    QString module;
    QString function;
    QStringList values;
    QList<bool> nulls;
};

Call parseCall(const QByteArray& bytes)
{
    const QList<QByteArray> fields = bytes.split('\0');
    Call call;
    call.module = QString::fromUtf8(fields.value(0));
    call.function = QString::fromUtf8(fields.value(1));
    for (int i = 2; i < fields.size(); ++i) {
        const bool null = fields.at(i).startsWith('\x02');
        call.nulls << null;
        call.values << QString::fromUtf8(null ? fields.at(i).mid(1) : fields.at(i));
    }
    // The process's own environment is no playground: variables the input
    // sets carry a prefix of their own.
    if (call.function.compare(QLatin1String("setenv"), Qt::CaseInsensitive) == 0 && !call.values.isEmpty())
        call.values[0].prepend(QStringLiteral("ZEL_FUZZ_"));
    return call;
}

QString order(int number, int nodeId, const Call& call)
{
    QString text = QStringLiteral("om %1{{an 0 FunctionCall %2{{moduleName \"%3\"}{name \"%4\"}{paramCount \"%5\"}}{")
                       .arg(number)
                       .arg(nodeId)
                       .arg(ControllerUI::prepareString(call.module), ControllerUI::prepareString(call.function))
                       .arg(call.values.size());
    for (int i = 0; i < call.values.size(); ++i)
        text += QStringLiteral("{FunctionCallParameter %1{{dataType \"STRING\"}{isNull \"%2\"}{value \"%3\"}}{}}")
                    .arg(nodeId + 1 + i)
                    .arg(call.nulls.at(i) ? 1 : 0)
                    .arg(ControllerUI::prepareString(call.values.at(i)));
    return text + QStringLiteral("}}}");
}

void fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "fuzz_frontcalls: %s: %s\n", what, qPrintable(detail));
    std::abort();
}

// What the starter received for a call, against what the call asked for.
void checkStarts(const Call& call, bool replay, const QList<QStringList>& started)
{
    const bool standard = call.module == QLatin1String("standard");
    const QString function = call.function.toLower();
    const bool starts = standard && (function == QLatin1String("execute") || function == QLatin1String("shellexec"));
    if (!starts || replay) {
        if (!started.isEmpty())
            fail("a program started", call.module + QLatin1Char('.') + call.function);
        return;
    }
    if (started.size() > 1)
        fail("one call started several programs", call.function);
    if (started.isEmpty())
        return; // wrong parameter count or an empty line
    const QString line = call.nulls.value(0) ? QString() : call.values.value(0);
    if (function == QLatin1String("shellexec")) {
        if (started.first() != QStringList({QStringLiteral("/bin/sh"), QStringLiteral("-c"), line}))
            fail("the shell got another line", started.first().join(QLatin1Char('|')));
    } else if (started.first() != Utilities::parseCommandLine(line)) {
        fail("execute started another argument list", started.first().join(QLatin1Char('|')));
    }
}

// A session after the hello and the root, with what it must look like
// whenever an input starts.
struct KeptSession {
    QPointer<CFEAui> session;
    FuzzSession::Transport* transport = nullptr;
    int windows = 0; // top-level widgets of the process with the session made
    QList<int> nodes; // the root's children then: the client's own actions
};

QList<int> childIds(const Shared<NUserInterface>& root)
{
    QList<int> ids;
    for (const Shared<Node>& child : root->getChildren())
        ids << child->getId();
    return ids;
}

KeptSession s_kept[2]; // by replay choice

KeptSession& keptSession(bool replay)
{
    KeptSession& kept = s_kept[replay];
    if (kept.session)
        return kept;
    kept.transport = new FuzzSession::Transport(replay);
    kept.session = new CFEAui(kept.transport);
    kept.session->init();
    kept.transport->deliver(kHello);
    kept.transport->deliver(kRoot);
    QCoreApplication::processEvents();
    FuzzSession::takeStartedPrograms();
    if (!kept.session || kept.session->isEnded() || !kept.session->getView()->getMainNode())
        fail("the hello and the root did not make a session", QString());
    kept.windows = QApplication::topLevelWidgets().size();
    kept.nodes = childIds(kept.session->getView()->getMainNode());
    return kept;
}

// Ends the session and checks that it goes with everything it owns.
void retire(KeptSession& kept)
{
    QPointer<CFEAui> session = kept.session;
    if (session && !session->isEnded())
        kept.transport->shut();
    for (int i = 0; session && i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (session)
        fail("the ended session was not deleted", QString());
    // The event player outlives the session: its errors and its box, which
    // is no modal dialog the closer would end, go with it.
    if (QAEventPlayer* player = QAEventPlayer::existing())
        player->clearErrors();
    kept.session.clear();
    kept.transport = nullptr;
}

// The session is as the next input must find it: alive, its root as
// empty as it was made, no event waiting to be sent and no window left
// over.
bool isBackToStart(const KeptSession& kept)
{
    if (!kept.session || kept.session->isEnded())
        return false;
    View* view = kept.session->getView();
    const Shared<NUserInterface>& root = view->getMainNode();
    return root && !view->isApplicationEnded() && !view->isBeingDeleted() && childIds(root) == kept.nodes
           && !kept.session->getFunctionCallNode() && !view->getControllerUI()->hasEvents()
           && !QApplication::activeModalWidget()
           && QApplication::topLevelWidgets().size() == kept.windows;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInit::application(FuzzInit::AppKind::Widgets);
    FuzzSession::isolate();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool replay = data[0] & 0x01;
    const bool splitParameters = data[0] & 0x02;
    QList<QByteArray> calls = FuzzInit::bytes(data + 1, size - 1).split('\x01');

    KeptSession& kept = keptSession(replay);
    QPointer<CFEAui> session = kept.session;
    bool keepable = true;
    int number = 0;
    int nodeId = 1000;
    QString removals;
    for (const QByteArray& bytes : qAsConst(calls)) {
        if (!session || session->isEnded())
            break;
        const Call call = parseCall(bytes);
        if (call.module == QLatin1String("qa") || call.module == QLatin1String("formedit"))
            keepable = false;
        if (splitParameters) {
            for (const QString& value : call.values)
                Utilities::parseCommandLine(value);
        }
        kept.transport->deliver(order(++number, nodeId, call).toUtf8());
        removals += QStringLiteral("{rn %1}").arg(nodeId);
        nodeId += 100 + call.values.size();
        QCoreApplication::processEvents();
        checkStarts(call, replay, FuzzSession::takeStartedPrograms());
    }
    if (session && !session->isEnded() && !removals.isEmpty()) {
        kept.transport->deliver(QStringLiteral("om %1{%2}").arg(++number).arg(removals).toUtf8());
        QCoreApplication::processEvents();
    }
    if (!keepable || !isBackToStart(kept))
        retire(kept);
    FuzzSession::restoreEnvironment();
    return 0;
}
