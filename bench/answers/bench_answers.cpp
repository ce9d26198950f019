// Usage: bench_answers [answers] [answer-MiB]
// Asks the app's API client for answers bigger than its 32 MiB cap (default:
// 20 answers of 40 MiB, sent without a length, so each is cut while it comes)
// and prints the client's resident memory before, after every fifth answer,
// and 2 s after the last. The answers come from a loopback server on its own
// thread that writes each a piece at a time, so the server's memory stays
// small and the figures are the client's.
#include "API.h"
#include "SecretStore.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 / (1024.0 * 1024.0) : -1;
}

// No saved session: nothing to read or keep.
class NoSecrets final : public SecretStore
{
public:
    QCoro::Task<ReadResult> read(QString) override { co_return ReadResult{ReadStatus::Missing, {}}; }
    QCoro::Task<bool> write(QString, QByteArray) override { co_return true; }
    QCoro::Task<bool> remove(QString) override { co_return true; }
};

// Answers every request with `bytes` of JSON-ish text and no length.
class FloodServer : public QTcpServer
{
public:
    explicit FloodServer(qint64 bytes) : m_bytes(bytes) {}

protected:
    void incomingConnection(qintptr handle) override
    {
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto left = std::make_shared<qint64>(m_bytes);
        auto feed = [socket, left] {
            static const QByteArray piece(256 * 1024, 'a');
            // Keep a piece or two queued, never the whole answer.
            while (*left > 0 && socket->bytesToWrite() < 2 * piece.size()) {
                const qint64 n = std::min<qint64>(*left, piece.size());
                socket->write(piece.constData(), n);
                *left -= n;
            }
            if (*left == 0 && socket->bytesToWrite() == 0)
                socket->disconnectFromHost();
        };
        connect(socket, &QTcpSocket::readyRead, socket, [socket, feed] {
            socket->readAll();
            if (!socket->property("answering").toBool()) {
                socket->setProperty("answering", true);
                socket->write("HTTP/1.0 200 OK\r\nContent-Type: application/json\r\n\r\n{\"pad\":\"");
                feed();
            }
        });
        connect(socket, &QTcpSocket::bytesWritten, socket, feed);
    }

private:
    qint64 m_bytes;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int answers = args.size() > 1 ? std::max(1, args[1].toInt()) : 20;
    const qint64 answerBytes = (args.size() > 2 ? std::max(1, args[2].toInt()) : 40) * 1024LL * 1024;

    QThread serverThread;
    serverThread.start();
    auto *server = new FloodServer(answerBytes);
    server->moveToThread(&serverThread);
    quint16 port = 0;
    QMetaObject::invokeMethod(server, [&] {
        server->listen(QHostAddress::LocalHost, 0);
        port = server->serverPort();
    }, Qt::BlockingQueuedConnection);
    API::setHost(QStringLiteral("http://127.0.0.1:%1").arg(port));

    API api(std::make_unique<NoSecrets>());
    QCoro::waitFor(api.restoreCookies());
    std::printf("answers of %lld MiB without a length, cap %lld MiB\n", answerBytes / (1024 * 1024),
                api.limits().maxAnswerBytes / (1024 * 1024));
    std::printf("resident before: %.1f MiB\n", residentMiB());
    int refused = 0;
    for (int i = 1; i <= answers; ++i) {
        const JsonResult r = QCoro::waitFor(api.getObject(QStringLiteral("/api/chats")));
        refused += r.ok() ? 0 : 1;
        if (i % 5 == 0 || i == answers)
            std::printf("after %d answers (%d refused): %.1f MiB\n", i, refused, residentMiB());
    }
    QEventLoop rest;
    QTimer::singleShot(2000, &rest, &QEventLoop::quit);
    rest.exec();
    std::printf("resident 2 s after the last: %.1f MiB\n", residentMiB());

    QMetaObject::invokeMethod(server, [server] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return 0;
}
