// The runtime's side of an AUI session: any bytes, delivered as the messages
// of one connection to a fresh session (CFEAui with its View and parser),
// handshake first, then orders and meta messages.
//
// Input: one byte of choices, then the stream.
//   bit 0  messages are separated by NUL bytes and may hold several orders
//          with their line ends (framed bodies); otherwise each line is one
//          message, without its line feed (the unframed stream)
//   bit 1  an accepted handshake of the current protocol comes first
//   bit 2  the stream is a replayed protocol log
//   bit 3  the back end refuses the runtime's key
//   bit 4  the user answers the newer-interface question with Ignore
//   bit 5  the user never answers it (the session ends with it open)
//   bit 6  the back end ends the session when the root is removed
//   bit 7  the monitor runs in debug mode (1.30 runtimes are answered)
// Front-end calls reach the call dispatcher; no program starts (the program
// starter records them), no extension library loads, dialogs close at once.
// The session ends as a closed stream ends it; every node must be freed.
#include "controller/session/cfeaui.h"
#include "exe-monitor/foundation/diagnostics.h"
#include "tests/fuzz/common/fuzzinit.h"
#include "tests/fuzz/common/fuzzsession.h"
#include "view/tree/node.h"

#include <QCoreApplication>
#include <QPointer>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

const QByteArray kHello = "meta Connection{{encoding \"UTF-8\"}{protocolVersion \"102\"}{interfaceVersion \"110\"}"
                          "{runtimeVersion \"3.10.05\"}{frontEndID \"{peer}\"}}";

enum Choice {
    NulSeparated = 0x01,
    WithHandshake = 0x02,
    Replay = 0x04,
    Refused = 0x08,
    AnswerIgnore = 0x10,
    NeverAnswer = 0x20,
    EndOnRootRemoval = 0x40,
    DebugMode = 0x80
};

// The session with the user's boxes answered by the input instead.
class QuestionSession : public CFEAui {
public:
    QuestionSession(SessionTransport* transport, quint8 choices) : CFEAui(transport), m_choices(choices) {}

    void askIgnoreNewerInterface(QObject* context, std::function<void(bool)> answer) override
    {
        m_context = context;
        m_answer = std::move(answer);
    }
    void showRuntimeMessage(QString const&, QString const&, QString const&) override {}

    // The user answers the pending question, if still asked.
    void answerQuestion()
    {
        if (m_choices & NeverAnswer)
            return;
        auto answer = std::move(m_answer);
        m_answer = nullptr;
        if (answer && m_context)
            answer(m_choices & AnswerIgnore);
    }

private:
    quint8 m_choices;
    QPointer<QObject> m_context;
    std::function<void(bool)> m_answer;
};

// Holds the debug switch that the session reads; the lines themselves are
// not what is fuzzed here.
class FuzzDiagnostics : public Diagnostics::Sink {
public:
    void writeLog(LogMessage::MessageType, LogMessage::MessageLevel, const QString&, const QString&) override {}
    bool isDebug() const override { return m_debug; }
    void setDebug(bool on) override { m_debug = on; }

private:
    bool m_debug = false;
};

void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInit::application(FuzzInit::AppKind::Widgets);
    FuzzSession::isolate();
    static FuzzDiagnostics diagnostics;
    Diagnostics::install(&diagnostics);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    quint8 const choices = data[0];
    QByteArray const stream = FuzzInit::bytes(data + 1, size - 1);
    char const separator = (choices & NulSeparated) ? '\0' : '\n';
    QList<QByteArray> messages = stream.split(separator);
    if (!stream.isEmpty() && stream.endsWith(separator))
        messages.removeLast(); // a separator ends a message, it does not start one
    if (choices & WithHandshake)
        messages.prepend(kHello);

    Diagnostics::setDebug(choices & DebugMode);
    int const nodesBefore = Node::liveNodeCount();
    auto* transport = new FuzzSession::Transport(choices & Replay, choices & Refused, choices & EndOnRootRemoval);
    QPointer<QuestionSession> session = new QuestionSession(transport, choices);

    for (QByteArray const& message : qAsConst(messages)) {
        if (!session || session->isEnded())
            break;
        if (!session->getView() && QString::fromUtf8(message).startsWith(QLatin1String("meta")))
            session->init();
        transport->deliver(message);
        QCoreApplication::processEvents();
        if (session)
            session->answerQuestion();
    }
    if (session && !session->isEnded())
        transport->shut();
    for (int i = 0; session && i < 3; ++i)
        settle();
    settle();

    if (session) {
        std::fprintf(stderr, "fuzz_orders: the ended session was not deleted\n");
        std::abort();
    }
    if (Node::liveNodeCount() != nodesBefore) {
        std::fprintf(stderr, "fuzz_orders: %d nodes outlived their session\n", Node::liveNodeCount() - nodesBefore);
        std::abort();
    }
    if (!CFEAui::getSessions().isEmpty()) {
        std::fprintf(stderr, "fuzz_orders: the session is still registered\n");
        std::abort();
    }
    FuzzSession::takeStartedPrograms();
    FuzzSession::restoreEnvironment();
    return 0;
}
