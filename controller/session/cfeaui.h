#ifndef ZEL_CFEAUI_H
#define ZEL_CFEAUI_H

#include "controller/session/auiconnection.h"
#include "controller/session/sessiontransport.h"

#include <QList>
#include <QMap>

#include <functional>

class FunctionCall;
class Parser;
class TimerManager;
class View;

// The front end of one runtime session: it owns the transport to the runtime
// and, from the hello on, the session objects (timer manager, View with its
// event queue, parser). Every message of the runtime is decoded and applied
// here; every command to the runtime leaves through here.
//
// The session ends once: on a failed handshake or order, on the runtime's
// end of the application, or when the stream closes. It then leaves the
// process-wide table of sessions, closes the transport, tears the tree down
// and deletes itself (and with it everything it owns) from the event loop.
class CFEAui : public AUIConnection {
    Q_OBJECT
public:
    // Takes ownership of the transport.
    explicit CFEAui(SessionTransport* transport, QObject* parent = nullptr);
    ~CFEAui() override;

    int id() const { return m_id; }
    // 1 for the application-server back end, 2 for every other.
    int getType() const override;
    QString getPictureUrl() const override { return m_transport->pictureUrl(); }
    QString getHostUrl() const override { return m_transport->hostUrl(); }
    QString getComponentUrl() const override { return m_transport->componentUrl(); }
    View* getView() const override { return m_view; }
    QA* getQA() const override;
    PictureTransfer* getPictureTransfer() const override { return m_transport->pictureTransfer(); }
    FHttp* createHttp() const override { return m_transport->createHttp(); }
    NetworkAuthenticationCache* getAuthenticationCache() const override { return m_transport->getAuthenticationCache(); }
    TimerManager* getTimerManager() const { return m_timerManager; }
    FunctionCall* getFunctionCall() const { return m_functionCall; }
    SessionTransport* getTransport() const { return m_transport; }

    // Creates the session objects; the first message of the runtime does it.
    void init();
    // Applies one text as if the runtime had sent it.
    void newOrder(QString const& text);

    // ---- Sending -----------------------------------------------------------
    bool canSend() const override;
    void sendEvents(QString const& records, QString const& loggedRecords) override;
    void sendMessage(SessionTransport::MessageType type, QByteArray const& bytes) override;
    // Writes a command to the runtime as an event message; an event batch
    // waits for the runtime's answer.
    void sendCommand(QString const& command, bool eventBatch, QString const& loggedCommand = QString());
    int getEventBatchCounter() const { return m_batchCounter; }
    bool qaContinue(QString const& text) override;
    // The records of the batch held back for a recording; null when none.
    QString const& getHeldCommand() const { return m_heldRecords; }

    // ---- Handshake -------------------------------------------------------------
    bool isConnectionAllowed(QString const& frontEndId) override;
    void metaParsed() override;
    bool isReplay() const override;

    // ---- Session control ---------------------------------------------------
    void endConnection() override;
    void receivedRemoveNodeZero() override;
    void setFunctionCallNode(Shared<Node> const& node) override;
    // Runs front-end calls; without one, every call is answered as unknown.
    void setFunctionCallRunner(std::function<void(Shared<Node> const&)> runner);
    // Asks the runtime to end the application (close request, 3000 ms).
    void tryTerminate();
    // Brings the application's window to the front.
    void switchTo();

    static CFEAui* getSession(int connectionId);
    static QList<CFEAui*> getSessions();
    static constexpr int CloseRequestTimeout = 3000;

public slots:
    void receiveMessage(QByteArray const& bytes);

signals:
    // The session's row leaves the monitor's connections model.
    void connectionRemoved(int connectionId);
    // The runtime did not answer a close request in time.
    void terminateTimedOut(int connectionId);
    // The records of an event batch handed on (sent or held back for a
    // recording), with the number of the next event batch.
    void sentCommand2VM(QString const& command, int batchCounter);

protected:
    void writeUnframed(QByteArray const& bytes) override;
    ClientIdentity clientIdentity() const override;
    void timerEvent(QTimerEvent* event) override;

private:
    void apply(QString const& text);
    // The runtime's status is "interactive" (it waits for the person's
    // input); a program without its tree yet waits too.
    bool runtimeWaitsForInput() const;
    void runPendingFunctionCall();
    void finishEnd();

    static QMap<int, CFEAui*> ms_Sessions;

    SessionTransport* m_transport;
    int m_id;
    TimerManager* m_timerManager = nullptr;
    View* m_view = nullptr;
    Parser* m_parser = nullptr;
    FunctionCall* m_functionCall = nullptr;
    std::function<void(Shared<Node> const&)> m_functionCallRunner;
    int m_batchCounter = 0;
    // The batch a recording holds back: its records and the whole message.
    QString m_heldRecords;
    QString m_heldCommand;
    QString m_heldLogged;
    int m_closeRequestTimer = 0;
    bool m_awaitingAnswer = false;
    bool m_handshakeDone = false;
    bool m_endStarted = false;
};

#endif
