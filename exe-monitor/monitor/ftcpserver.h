#ifndef ZEL_FTCPSERVER_H
#define ZEL_FTCPSERVER_H

#include <QTcpServer>

// The monitor's listening server: every accepted socket becomes a runtime
// connection with its own back-end thread, which takes the descriptor over.
class FTcpServer : public QTcpServer {
    Q_OBJECT
public:
    using QTcpServer::QTcpServer;

protected:
    void incomingConnection(qintptr socketDescriptor) override;
};

#endif
