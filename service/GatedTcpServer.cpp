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
    if (m_after)
        m_fresh.append(socket);
    addPendingConnection(socket);
}

void GatedTcpServer::followWith(Watch after)
{
    m_after = std::move(after);
    // Emitted once per connection after it is pending, and the taker's own
    // handler was connected before this one.
    connect(this, &QTcpServer::newConnection, this, [this] {
        for (const QPointer<QTcpSocket> &socket : std::exchange(m_fresh, {})) {
            if (socket)
                m_after(socket);
        }
    });
}
