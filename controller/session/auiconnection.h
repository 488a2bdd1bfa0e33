#ifndef ZEL_AUICONNECTION_H
#define ZEL_AUICONNECTION_H

#include "controller/session/sessiontransport.h"
#include "view/tree/node.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class FHttp;
class NetworkAuthenticationCache;
class PictureTransfer;
class QA;
class QTextCodec;
class View;

// The session interface of one runtime connection, as the parser, the nodes
// and the View see it: the text codec, the state agreed in the handshake, the
// handshake answers, errors sent to the runtime and the pending front-end
// call. The connection front end derives from it and supplies the transport
// (writeUnframed) and the checks that belong to the back end; the operations
// the protocol drives are virtual so that a session can refine them.
class AUIConnection : public QObject {
    Q_OBJECT
public:
    // What the client tells the runtime about itself in the handshake answer.
    struct ClientIdentity {
        QString name;
        QString version;
        QString host;
        int connections = 1;
        int port = 0;
        QString frontEndId2;
        QString clientInfo;
    };

    explicit AUIConnection(QString const& connectionId, QObject* parent = nullptr);
    ~AUIConnection() override;

    QString const& getConnectionId() const { return m_connectionId; }
    virtual View* getView() const { return nullptr; }
    // The "qa" module of the connection; null without a front-end call handler.
    virtual QA* getQA() const { return nullptr; }
    // 1 for a connection through an application server, 2 for any other.
    virtual int getType() const { return 2; }
    // Of a connection through an application server (empty otherwise): the
    // picture URL it announced, the scheme and authority of the server, and
    // the web-component URL it announced, ending with "/".
    virtual QString getPictureUrl() const { return QString(); }
    virtual QString getHostUrl() const { return QString(); }
    virtual QString getComponentUrl() const { return QString(); }

    // ---- Sending to the runtime --------------------------------------------------
    // A connection without a front end sends nothing and never can.
    // False while an event batch waits for the runtime's answer.
    virtual bool canSend() const { return false; }
    // Sends the records as one "event _om" batch; `loggedRecords` is the
    // text for the protocol log (secrets masked).
    virtual void sendEvents(QString const& records, QString const& loggedRecords) {}
    // Sends one message of another type (interrupt, close request).
    virtual void sendMessage(SessionTransport::MessageType type, QByteArray const& bytes) {}
    // Sends the batch held back for a recording when its records equal the
    // text; the held batch is dropped either way. False when nothing was
    // sent.
    virtual bool qaContinue(QString const& text) { return false; }

    // ---- Sessions of the process (defined with the front end) ---------------------
    static AUIConnection* getConnectionById(int connectionId);
    static int getConnections(QList<AUIConnection*>& list);
    // Applies a text as if the runtime of that connection had sent it; a
    // session without View takes only a "meta" text, as its hello.
    static void processAUIOrder(int connectionId, QString const& order);
    // Asks the application of that connection to end.
    static void tryTerminate(int connectionId);
    // Brings the application of that connection to the front.
    static void switchTo(int connectionId);
    // The session of that connection has sent fewer than `batches` event
    // batches and has input on its way to the runtime: events waiting to
    // be sent, or events the player has still to play into it.
    static bool hasInputToSend(int connectionId, int batches);

    // ---- Encoding ------------------------------------------------------------
    QByteArray fromUnicode(QString const& text) const;
    QString toUnicode(QByteArray const& bytes) const;
    QTextCodec* getCodec() const { return m_codec; }
    // The codec named by the runtime; an unknown name keeps the current one.
    virtual void setEncoding(QString const& name);

    // ---- Handshake state ---------------------------------------------------------
    virtual void setProtocolEncapsulated() { m_encapsulated = true; }
    bool isProtocolEncapsulated() const { return m_encapsulated; }
    virtual void setSupportFileTransfer() { m_fileTransfer = true; }
    bool supportsFileTransfer() const { return m_fileTransfer; }
    // The back end's picture requests to the runtime; null without file
    // transfer.
    virtual PictureTransfer* getPictureTransfer() const { return nullptr; }
    // A new request object for a picture download with the connection's own
    // shortcut and authentication (the caller owns it); null when the
    // connection has none.
    virtual FHttp* createHttp() const { return nullptr; }
    // The credentials shared by the requests made for the connection (its
    // web pages); null when it has none.
    virtual NetworkAuthenticationCache* getAuthenticationCache() const { return nullptr; }
    // Records the method when it is "zlib"; other values are ignored.
    virtual void setProtocolCompressed(QString const& method);
    QString const& getCompression() const { return m_compression; }
    virtual void setProcId(QString const& procId) { m_procId = procId; }
    QString const& getProcId() const { return m_procId; }
    bool isCompatibility130() const { return m_compat130; }

    // Whether this runtime may proceed, given the front-end id it sent.
    virtual bool isConnectionAllowed(QString const& frontEndId) = 0;
    // Answer of the old (1.30) protocol: one unframed line.
    virtual void sendClientInfo130();
    // Answer of the current protocol: an unframed "meta Client{" message.
    virtual void sendClientInfo();
    // Completes the handshake (framing and compression in the back end).
    virtual void metaParsed();
    virtual bool isReplay() const { return false; }

    // A runtime of a newer interface than ours: asks the user whether to go
    // on, through the queue of boxes (QuestionBox). `answer` receives true for
    // Ignore (go on) and false for Abort or a box that ended without a button;
    // it is dropped when `context` dies first.
    virtual void askIgnoreNewerInterface(QObject* context, std::function<void(bool)> answer);
    // Shows a message of the runtime system (the Message meta order) in the
    // monitor's queue of boxes; while QA runs, raises it as a QA error.
    virtual void showRuntimeMessage(QString const& type, QString const& number, QString const& text);

    // ---- Errors and end --------------------------------------------------------
    // Sends "meta Error{" with the number and text, unframed, and logs it.
    virtual void sendError(int number, QString const& message);
    // Ends the connection; the first call logs "end of connection".
    virtual void endConnection();
    // The runtime removed the interface root.
    virtual void receivedRemoveNodeZero();
    void setEndOnRemoveNodeZero(bool on) { m_endOnRemoveNodeZero = on; }
    bool isEnded() const { return m_ended; }

    // ---- Front-end call --------------------------------------------------------
    // Keeps the node as the pending front-end call, replacing an earlier one.
    virtual void setFunctionCallNode(Shared<Node> const& node) { m_functionCallNode = node; }
    Shared<Node> const& getFunctionCallNode() const { return m_functionCallNode; }
    void clearFunctionCallNode() { m_functionCallNode.reset(); }

    void writeLog(int type, int level, QString const& text) const;

    // Quotes a handshake value: backslash before quote and backslash, "\n"
    // for a line end. Braces stay as they are, so the client's key travels
    // unchanged; event values use ControllerUI::prepareString instead.
    static QString quote(QString const& value);

signals:
    // Emitted once, when the connection ends.
    void connectionEnded();
    // A fault the QA automation reports to the test program.
    void qaError(QString const& text);

protected:
    // Writes bytes to the runtime without message header.
    virtual void writeUnframed(QByteArray const& bytes) = 0;
    virtual ClientIdentity clientIdentity() const;

private:
    QString m_connectionId;
    QTextCodec* m_codec;
    bool m_encapsulated = false;
    bool m_fileTransfer = false;
    bool m_compat130 = false;
    bool m_endOnRemoveNodeZero = true;
    bool m_ended = false;
    QString m_compression;
    QString m_procId;
    Shared<Node> m_functionCallNode;
};

#endif
