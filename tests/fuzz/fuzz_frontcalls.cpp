// Front-end calls of a runtime through the session's call dispatcher: any
// module, function and parameters, each call one FunctionCall order to a
// live session. No program starts (the program starter records them), no
// extension library loads, dialogs close as they open.
//
// Input: one byte of choices, then the calls, separated by 0x01 bytes; a
// call's fields are separated by NUL bytes: module, function, parameters.
// A parameter that starts with 0x02 is null.
//   bit 0  the session replays a protocol log
//   bit 1  each parameter is also split as a command line on its own
// The command line of "execute" must reach the starter as its splitting
// gives it, and "shellexec" must hand its line to the shell whole.
#include "controller/session/cfeaui.h"
#include "controller/session/controllerui.h"
#include "exe-monitor/foundation/utilities.h"
#include "tests/fuzz/common/fuzzinit.h"
#include "tests/fuzz/common/fuzzsession.h"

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

    auto* transport = new FuzzSession::Transport(replay);
    QPointer<CFEAui> session = new CFEAui(transport);
    session->init();
    transport->deliver(kHello);
    transport->deliver(kRoot);
    QCoreApplication::processEvents();
    FuzzSession::takeStartedPrograms();

    int number = 0;
    int nodeId = 1000;
    for (const QByteArray& bytes : qAsConst(calls)) {
        if (!session || session->isEnded())
            break;
        const Call call = parseCall(bytes);
        if (splitParameters) {
            for (const QString& value : call.values)
                Utilities::parseCommandLine(value);
        }
        transport->deliver(order(++number, nodeId, call).toUtf8());
        nodeId += 100 + call.values.size();
        QCoreApplication::processEvents();
        checkStarts(call, replay, FuzzSession::takeStartedPrograms());
    }
    if (session && !session->isEnded())
        transport->shut();
    for (int i = 0; session && i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (session) {
        std::fprintf(stderr, "fuzz_frontcalls: the ended session was not deleted\n");
        std::abort();
    }
    FuzzSession::restoreEnvironment();
    return 0;
}
