/*
 * Runs one runtime session from its first message to its deletion. Incoming bytes are decoded in
 * receiveMessage() and go through apply(), which parses them, updates the view, runs a pending
 * front-end call and lets the event queue flush. Event batches go out through sendEvents(), and
 * m_awaitingAnswer then closes canSend() until a message counts as the answer. The session objects
 * exist only after init(), which the first "meta" text triggers, so code reachable earlier has to
 * test m_view. Ending has two stages: endConnection() cuts the session off at once, and
 * finishEnd() takes the tree down later from the event loop.
 */
#include "controller/session/cfeaui.h"

#include "controller/session/controllerui.h"
#include "controller/frontcalls/fcextension.h"
#include "controller/frontcalls/functioncall.h"
#include "controller/qa/qa.h"
#include "controller/qa/qaeventplayer.h"
#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/logmessage.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/tree/parser.h"
#include "view/windows/nuserinterface.h"

#include <QHostInfo>
#include <QTimerEvent>
#include <QWidget>

// Keyed by connection id and not owning: a session enters in its constructor and leaves in
// endConnection(), or in the destructor if it never ended.
QMap<int, CFEAui*> CFEAui::ms_Sessions;

// The transport must not be null, since the initializers already read its connection id.
CFEAui::CFEAui(SessionTransport* transport, QObject* parent)
    : AUIConnection(QString::number(transport->connectionId()), parent)
    , m_transport(transport)
    , m_id(transport->connectionId())
{
    // The destructor deletes the transport itself, after the tree, so no QObject parent may own it
    // as well.
    m_transport->setParent(nullptr);
    setEndOnRemoveNodeZero(m_transport->endsSessionOnRootRemoval());
    ms_Sessions.insert(m_id, this);
    connect(m_transport, &SessionTransport::messageReceived, this, &CFEAui::receiveMessage);
    connect(m_transport, &SessionTransport::closed, this, &CFEAui::endConnection);
}

// The tree goes first (its nodes still reach the View, its queue and the
// timer manager while they are destroyed), the transport last.
CFEAui::~CFEAui()
{
    // Inserting a session under an id already in use replaces the entry, so a session removes the
    // entry only while it is still its own.
    if (ms_Sessions.value(m_id) == this)
        ms_Sessions.remove(m_id);
    delete m_functionCall;
    delete m_parser;
    delete m_view;
    delete m_timerManager;
    delete m_transport;
}

int CFEAui::getType() const
{
    return m_transport->backEndType() == 1 ? 1 : 2;
}

// Builds the objects in order of dependence: the View takes the timer manager, and the parser
// takes the View. A repeated call changes nothing.
void CFEAui::init()
{
    if (m_view)
        return;
    m_timerManager = new TimerManager;
    m_view = new View(this, m_timerManager);
    m_parser = new Parser(this, m_view);
    m_functionCall = new FunctionCall(this);
    connect(this, &CFEAui::sentCommand2VM, m_view, &View::handleSentCommand2VM);
    // The View is the context object of this connection, so Qt drops the lambda when the View is
    // destroyed and the captured pointer is not used after that.
    connect(this, &AUIConnection::qaError, m_view, [view = m_view](QString const& text) { view->raiseError(text); });
    FunctionCall* dispatcher = m_functionCall;
    setFunctionCallRunner([dispatcher](Shared<Node> const& call) { dispatcher->newFunction(call); });
    writeLog(LogMessage::Comment, LogMessage::Important, QStringLiteral("NEW"));
}

void CFEAui::receiveMessage(QByteArray const& bytes)
{
    if (isEnded())
        return;
    // Until the handshake names the session's encoding the hello is UTF-8.
    const QString text = m_handshakeDone ? toUnicode(bytes) : QString::fromUtf8(bytes);
    if (!m_view) {
        if (!text.startsWith(QLatin1String("meta"))) {
            writeLog(LogMessage::Error, LogMessage::Important, QStringLiteral("The runtime did not start with a handshake"));
            // The error has to go before endConnection(), because writeUnframed() discards
            // everything once the session has ended.
            sendError(4, QStringLiteral("Wrong connection string"));
            endConnection();
            return;
        }
        init();
    }
    apply(text);
}

// Takes text that is already decoded, so the codec plays no part. Unlike receiveMessage(), it
// ignores a first text that is not a "meta" one and leaves the session open.
void CFEAui::newOrder(QString const& text)
{
    if (isEnded())
        return;
    if (!m_view) {
        if (!text.startsWith(QLatin1String("meta")))
            return;
        init();
    }
    apply(text);
}

// Every message answers the last event batch and any close request. Nothing
// of a runtime that has not passed the handshake (peer key, versions) is
// applied: its first message must be an accepted handshake.
void CFEAui::apply(QString const& text)
{
    writeLog(LogMessage::Runtime, LogMessage::Detail, text);
    // The flag is down during the parse and comes back only if the message was no answer. Suppose
    // a batch is out and a message leaves the root's status other than "interactive" without
    // bringing a front call: canSend() is false again afterwards, and queued events stay in the
    // queue.
    bool const awaited = m_awaitingAnswer;
    m_awaitingAnswer = false;
    if (m_closeRequestTimer)
        m_timerManager->killTimer(m_closeRequestTimer, __FILE__, __LINE__);

    const bool handshakeBefore = m_handshakeDone;
    m_parser->parse(text);
    if (isEnded())
        return;
    // An order the runtime sends while it still processes the batch (a
    // page it shows on its way) leaves it not interactive: it answers
    // nothing, and what waits for the answer goes on waiting for the order
    // that makes the runtime wait for input again, or for a front call,
    // whose result it waits for.
    if (awaited && !getFunctionCallNode() && !runtimeWaitsForInput())
        m_awaitingAnswer = true;
    // Applies only while the handshake is still open: a message that neither completed it nor left
    // it pending in the parser is refused. Later messages skip this, because handshakeBefore is
    // then true.
    if (!handshakeBefore && !m_handshakeDone && !m_parser->isHandshakePending()) {
        sendError(4, QStringLiteral("Wrong connection string"));
        endConnection();
        return;
    }
    m_view->updateGraphicalView();
    // Updating the view can itself end the session, so the state is tested again before the queue
    // is used.
    if (isEnded())
        return;
    ControllerUI* queue = m_view->getControllerUI();
    // A dialog the call runs takes the keys typed before this answer: their
    // replay starts before it, and goes on in the dialog's own event loop.
    queue->replayTypeAhead();
    runPendingFunctionCall();
    queue->tryFlush();
}

// The event queue has to know of the call too: while it is marked pending, ControllerUI::flush()
// sends nothing, so no queued event gets ahead of the call's result. A null node lifts the mark.
void CFEAui::setFunctionCallNode(Shared<Node> const& node)
{
    AUIConnection::setFunctionCallNode(node);
    if (m_view)
        m_view->getControllerUI()->setFunctionCallPending(bool(node));
}

void CFEAui::setFunctionCallRunner(std::function<void(Shared<Node> const&)> runner)
{
    m_functionCallRunner = std::move(runner);
}

// After the order is parsed and rendered the pending call runs once; its
// answer travels in the event queue's answer slot.
void CFEAui::runPendingFunctionCall()
{
    const Shared<Node> call = getFunctionCallNode();
    if (!call)
        return;
    // Cleared before the call runs, so that a message applied from a dialog's event loop inside
    // the call does not start it again. This resets the node alone; the queue's pending mark stays
    // until addFunctionCallEvent() delivers the answer.
    clearFunctionCallNode();
    if (m_functionCallRunner)
        m_functionCallRunner(call);
    else
        m_view->getControllerUI()->addFunctionCallEvent(FCExtension::resultText(FCExtension::UnknownFunction));
}

// ---- Sending ---------------------------------------------------------------

bool CFEAui::runtimeWaitsForInput() const
{
    Shared<NUserInterface> const root = m_view ? m_view->getMainNode() : Shared<NUserInterface>();
    return !root || root->getAttribute(NAttr::RuntimeStatus) == QLatin1String("interactive");
}

bool CFEAui::canSend() const
{
    return !m_awaitingAnswer && !isEnded();
}

// While another program records, the batch may wait for the recorder's
// release; it counts as sent (the queue waits for its answer) so that no
// later batch overtakes it.
void CFEAui::sendEvents(QString const& records, QString const& loggedRecords)
{
    if (isEnded())
        return;
    // For batch 0 with an F5 key the message is: event _om 0{}{{KeyEvent 0{{keyName "F5"}}{}}} and
    // a line end. The records are joined with + and not passed through arg(), so a percent sign in
    // a typed value is left alone.
    const QString head = QStringLiteral("event _om %1{}{").arg(m_batchCounter);
    const QString command = head + records + QStringLiteral("}\n");
    const QString logged = head + loggedRecords + QStringLiteral("}");
    QA* qa = getQA();
    if (qa && qa->storeVMCmdForContinue(records)) {
        if (!m_heldRecords.isNull())
            emit qaError(QStringLiteral("CFEAui::sendCommand '%1':m_QAOrder is not null!!: '%2'").arg(records, m_heldRecords));
        m_heldRecords = records;
        m_heldCommand = command;
        m_heldLogged = logged;
        ++m_batchCounter;
        m_awaitingAnswer = true;
    } else {
        sendCommand(command, true, logged);
    }
    // The counter has already moved on in both branches, so batch 0 is reported with the number 1.
    emit sentCommand2VM(records, m_batchCounter);
}

bool CFEAui::qaContinue(QString const& text)
{
    if (m_heldRecords.isNull()) {
        emit qaError(QStringLiteral("CFEAui::qaContinue:no order for '%1' available").arg(text));
        return false;
    }
    // The held batch is copied and cleared before the comparison, so a text that does not match
    // drops it as well.
    const QString records = m_heldRecords;
    const QString command = m_heldCommand;
    const QString logged = m_heldLogged;
    m_heldRecords = QString();
    m_heldCommand = QString();
    m_heldLogged = QString();
    if (records != text) {
        emit qaError(QStringLiteral("CFEAui::qaContinue: no such command:\"%1\"").arg(text));
        return false;
    }
    if (isEnded())
        return false;
    writeLog(LogMessage::FrontEnd, LogMessage::Detail, logged);
    // Goes straight to the transport: sendEvents() counted this batch when it was held, and
    // sendCommand() would count it a second time.
    m_transport->send(SessionTransport::EventMessage, fromUnicode(command));
    return true;
}

// With eventBatch false the command goes out without using up a batch number and without closing
// canSend(). A null loggedCommand logs the command itself, so a caller with secret values has to
// pass a masked text.
void CFEAui::sendCommand(QString const& command, bool eventBatch, QString const& loggedCommand)
{
    if (isEnded())
        return;
    writeLog(LogMessage::FrontEnd, LogMessage::Detail, loggedCommand.isNull() ? command : loggedCommand);
    m_transport->send(SessionTransport::EventMessage, fromUnicode(command));
    if (eventBatch) {
        ++m_batchCounter;
        m_awaitingAnswer = true;
    }
}

void CFEAui::sendMessage(SessionTransport::MessageType type, QByteArray const& bytes)
{
    if (!isEnded())
        m_transport->send(type, bytes);
}

void CFEAui::writeUnframed(QByteArray const& bytes)
{
    if (!isEnded())
        m_transport->sendUnframed(bytes);
}

// ---- Handshake ---------------------------------------------------------------

bool CFEAui::isConnectionAllowed(QString const& frontEndId)
{
    return m_transport->isConnectionAllowed(frontEndId);
}

// Framing is installed before startSession(), and only if the runtime asked for encapsulation; it
// compresses when a method was recorded. Once m_handshakeDone is set, receiveMessage() decodes
// with the session's codec instead of UTF-8.
void CFEAui::metaParsed()
{
    AUIConnection::metaParsed();
    if (isProtocolEncapsulated())
        m_transport->installFraming(!getCompression().isEmpty());
    m_handshakeDone = true;
    m_transport->startSession();
}

QA* CFEAui::getQA() const
{
    return m_functionCall ? m_functionCall->getQA() : nullptr;
}

bool CFEAui::isReplay() const
{
    return m_transport->isReplay();
}

AUIConnection::ClientIdentity CFEAui::clientIdentity() const
{
    ClientIdentity identity;
    identity.name = Utilities::getFE_EXECUTABLE();
    identity.version = Utilities::getFE_VERSIONBUILD();
    identity.host = QHostInfo::localHostName();
    // The count includes this session, which entered the table in its constructor.
    identity.connections = ms_Sessions.size();
    identity.port = m_transport->localPort();
    identity.frontEndId2 = Utilities::getFEID2();
    const QString application = getProcId().isEmpty() ? QString::number(m_id) : getProcId();
    identity.clientInfo = QStringLiteral("^app-id    ={%1}\n^hw-addr   =%2")
                              .arg(Utilities::computeAppId(application),
                                   Utilities::getMacAddress(m_transport->localAddress()));
    return identity;
}

// ---- Session control -----------------------------------------------------------

void CFEAui::endConnection()
{
    // Closing the transport may signal closed(), which is connected to this same method; the flag
    // makes such a nested call return at once.
    if (m_endStarted)
        return;
    m_endStarted = true;
    AUIConnection::endConnection();
    if (ms_Sessions.value(m_id) == this)
        ms_Sessions.remove(m_id);
    if (m_closeRequestTimer)
        m_timerManager->killTimer(m_closeRequestTimer, __FILE__, __LINE__);
    // Emitted after the table entry is gone, so a receiver that looks the id up no longer finds
    // this session.
    emit connectionRemoved(m_id);
    m_transport->close();
    // The end may come from inside a parse or a node's callback: the tree
    // goes from the event loop, when nothing of it is on the stack.
    QMetaObject::invokeMethod(this, &CFEAui::finishEnd, Qt::QueuedConnection);
}

void CFEAui::finishEnd()
{
    if (m_view)
        m_view->end();
    deleteLater();
}

// The View is marked first, so the queue's flush() already refuses to send when the base class
// handles the removal.
void CFEAui::receivedRemoveNodeZero()
{
    if (m_view)
        m_view->setApplicationEnded();
    AUIConnection::receivedRemoveNodeZero();
}

void CFEAui::tryTerminate()
{
    if (!m_view || isEnded())
        return;
    const Shared<Node> root = m_view->getMainNode();
    // A replayed log has no runtime to ask.
    if (!root || !root->getMainWidget() || isReplay()) {
        endConnection();
        return;
    }
    writeLog(LogMessage::Comment, LogMessage::Important, tr("Trying to close the application..."));
    if (isProtocolEncapsulated())
        sendMessage(SessionTransport::CloseRequestMessage, QByteArray());
    // A repeated request starts the wait afresh: asked at 0 ms and again at 2000 ms, the timeout
    // comes at 5000 ms. A message from the runtime in the meantime stops the timer in apply().
    if (m_closeRequestTimer)
        m_timerManager->killTimer(m_closeRequestTimer, __FILE__, __LINE__);
    m_closeRequestTimer = m_timerManager->startTimer(this, CloseRequestTimeout, __FILE__, __LINE__);
}

void CFEAui::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_closeRequestTimer || !m_closeRequestTimer) {
        AUIConnection::timerEvent(event);
        return;
    }
    m_timerManager->killTimer(m_closeRequestTimer, __FILE__, __LINE__);
    writeLog(LogMessage::Error, LogMessage::Important,
             tr("The application did not answer the request to close within %1 ms").arg(CloseRequestTimeout));
    // Only reports the timeout; the session stays open, and what happens next is up to the
    // receiver of the signal.
    emit terminateTimedOut(m_id);
}

void CFEAui::switchTo()
{
    if (!m_view || m_view->isBeingDeleted())
        return;
    const Shared<Node> root = m_view->getMainNode();
    if (!root || !root->getMainWidget())
        return;
    QWidget* window = root->getMainWidget()->window();
    if (!window)
        return;
    // showNormal() is kept to minimized or hidden windows, because it would also take a maximized
    // window out of that state.
    if (window->isMinimized() || window->isHidden())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

// Gives null for an unknown id or a session that has ended, so callers must test the result.
CFEAui* CFEAui::getSession(int connectionId)
{
    return ms_Sessions.value(connectionId);
}

QList<CFEAui*> CFEAui::getSessions()
{
    return ms_Sessions.values();
}

// ---- The process-wide entry points of AUIConnection --------------------------

AUIConnection* AUIConnection::getConnectionById(int connectionId)
{
    return CFEAui::getSession(connectionId);
}

int AUIConnection::getConnections(QList<AUIConnection*>& list)
{
    list.clear();
    for (CFEAui* session : CFEAui::getSessions())
        list.append(session);
    return list.size();
}

void AUIConnection::processAUIOrder(int connectionId, QString const& order)
{
    CFEAui* session = CFEAui::getSession(connectionId);
    if (!session)
        return;
    session->newOrder(order);
    View* view = session->getView();
    // The order may have ended the session, but the pointer still holds here because deletion
    // waits for the event loop. A session that has a tree and no process id gets a substitute one,
    // "QALOGPLAYER:3" for connection 3.
    if (!view || session->isEnded() || !view->getMainNode() || !view->getProcId().isNull())
        return;
    view->setProcId(QStringLiteral("QALOGPLAYER:%1").arg(connectionId));
}

void AUIConnection::tryTerminate(int connectionId)
{
    if (CFEAui* session = CFEAui::getSession(connectionId))
        session->tryTerminate();
}

bool AUIConnection::hasInputToSend(int connectionId, int batches)
{
    CFEAui* session = CFEAui::getSession(connectionId);
    if (!session || session->isEnded() || session->getEventBatchCounter() >= batches)
        return false;
    View* view = session->getView();
    if (!view)
        return false;
    ControllerUI* events = view->getControllerUI();
    QAEventPlayer const* player = QAEventPlayer::existing();
    // Queued events count only while canSend() is true, whereas events the player still holds
    // count even during a wait. With `batches` 5, a session whose counter is 4 gets this far and
    // one at 5 does not.
    return (events && events->hasEvents() && session->canSend()) || (player && player->hasEventsOf(view));
}

void AUIConnection::switchTo(int connectionId)
{
    if (CFEAui* session = CFEAui::getSession(connectionId))
        session->switchTo();
}

#include "moc_cfeaui.cpp"
