/*
 * Passes each accepted descriptor straight to Connection, so nextPendingConnection() has no socket
 * to return.
 */
#include "exe-monitor/monitor/ftcpserver.h"

#include "exe-monitor/connection/connection.h"

void FTcpServer::incomingConnection(qintptr socketDescriptor)
{
    Connection::createFromSocket(socketDescriptor, nullptr, nullptr);
}

#include "moc_ftcpserver.cpp"
