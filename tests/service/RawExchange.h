#pragma once

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QtTest>

#include <functional>

// One request written byte for byte on a plain socket, as a client the HTTP
// stack would tidy up never could: a head, then body pieces each written once
// the last has left. What came back is read only at the end, so an answer is
// lost if the connection is reset under it.
class RawExchange
{
public:
    // The next piece of the body, empty when there is no more.
    using Piece = std::function<QByteArray()>;

    explicit RawExchange(quint16 port)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
    }

    bool connected() { return m_socket.waitForConnected(5000); }

    // Writes `head`, then the pieces until they run out, the connection ends or,
    // with `untilAnswered`, an answer has come. Returns the body bytes written.
    qint64 send(const QByteArray &head, const Piece &piece = {}, bool untilAnswered = true)
    {
        write(head, untilAnswered);
        qint64 sent = 0;
        while (piece && m_socket.state() == QAbstractSocket::ConnectedState && !(untilAnswered && answered())) {
            const QByteArray data = piece();
            if (data.isEmpty())
                break;
            write(data, untilAnswered);
            sent += data.size();
        }
        return sent;
    }

    // Writes `data` and waits until it has left, the connection ends or, with
    // `untilAnswered`, an answer has come.
    void write(const QByteArray &data, bool untilAnswered = true)
    {
        m_socket.write(data);
        (void)QTest::qWaitFor(
            [&] {
                return m_socket.bytesToWrite() == 0 || m_socket.state() != QAbstractSocket::ConnectedState
                    || (untilAnswered && answered());
            },
            20000);
    }

    // Whether a whole answer with a JSON body has come (read at once when the
    // caller wants to stop on it, otherwise only by answer()).
    bool answered()
    {
        m_answer += m_socket.read(m_socket.bytesAvailable());
        return whole();
    }

    // The answer, waiting up to `ms` for it to be whole.
    QByteArray answer(int ms = 20000)
    {
        (void)QTest::qWaitFor([this] { return answered() || m_socket.state() == QAbstractSocket::UnconnectedState; }, ms);
        answered();
        return m_answer;
    }

    int status() const { return m_answer.startsWith("HTTP/1.1 ") ? m_answer.mid(9, 3).toInt() : 0; }
    QString detail() const
    {
        return QJsonDocument::fromJson(m_answer.mid(m_answer.indexOf("\r\n\r\n") + 4)).object().value("detail").toString();
    }
    bool closedWithin(int ms)
    {
        return QTest::qWaitFor([this] { return m_socket.state() == QAbstractSocket::UnconnectedState; }, ms);
    }
    QTcpSocket &socket() { return m_socket; }

private:
    bool whole() const
    {
        const qsizetype end = m_answer.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        const qsizetype at = m_answer.indexOf("Content-Length: ");
        if (at < 0 || at > end)
            return false;
        const qsizetype length = m_answer.mid(at + 16, m_answer.indexOf("\r\n", at) - at - 16).toLongLong();
        return m_answer.size() >= end + 4 + length;
    }

    QTcpSocket m_socket;
    QByteArray m_answer;
};
