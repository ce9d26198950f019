#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTimer>

// A loopback TCP server for answers no well-behaved HTTP server gives: a body
// cut short, an answer that never comes, one that trickles.
class RawServer : public QObject
{
    Q_OBJECT
public:
    enum class Mode {
        SendAndClose,   // write the bytes, then close the connection
        Silent,         // read the request, never answer
        Trickle,        // write the bytes, then one more byte every few milliseconds
    };

    explicit RawServer(QObject *parent = nullptr);
    bool listen();
    QString baseUrl() const;
    void setAnswer(Mode mode, QByteArray bytes);

private:
    QTcpServer m_server;
    Mode m_mode = Mode::SendAndClose;
    QByteArray m_bytes;
};
