#pragma once

#include <QTcpServer>

#include <functional>

// A TCP server that lets its owner look at each connection before anyone else
// connects to it, so the owner's watchers see every arrival first.
class GatedTcpServer : public QTcpServer
{
    Q_OBJECT
public:
    using Watch = std::function<void(QTcpSocket *)>;
    explicit GatedTcpServer(Watch watch, QObject *parent = nullptr);

protected:
    void incomingConnection(qintptr handle) override;

private:
    Watch m_watch;
};
