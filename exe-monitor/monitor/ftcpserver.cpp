#include "ftcpserver.h"

#include "connection.h"

void FTcpServer::incomingConnection(qintptr socketDescriptor)
{
    Connection::createFromSocket(socketDescriptor, nullptr, nullptr);
}
