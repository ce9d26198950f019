#include "GatedTcpServer.h"

#include <QTcpSocket>

GatedTcpServer::GatedTcpServer(Watch watch, QObject *parent) : QTcpServer(parent), m_watch(std::move(watch)) {}

void GatedTcpServer::incomingConnection(qintptr handle)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    if (m_watch)
        m_watch(socket);
    addPendingConnection(socket);
}
