#pragma once

#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

// A TCP server that lets its owner look at each connection before anyone else
// connects to it, so the owner's watchers see every arrival first.
class GatedTcpServer : public QTcpServer
{
    Q_OBJECT
public:
    using Watch = std::function<void(QTcpSocket *)>;
    explicit GatedTcpServer(Watch watch, QObject *parent = nullptr);
    // `after` sees each connection once whoever takes it from this server has
    // connected to it: call once that taker is bound, so it is told first.
    void followWith(Watch after);

protected:
    void incomingConnection(qintptr handle) override;

private:
    Watch m_watch;
    Watch m_after;
    QList<QPointer<QTcpSocket>> m_fresh;
};
