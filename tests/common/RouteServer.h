#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

// A tiny HTTP server with a fixed answer per route, for shapes of answer the stand-in
// service never gives (missing keys, fallbacks, failures on one route only).
// One request per connection; the answer closes it.
class RouteServer : public QObject
{
    Q_OBJECT
public:
    struct Seen
    {
        QByteArray method;
        QString target;   // path with query, as sent
        QByteArray body;
        QJsonObject json() const;
    };

    explicit RouteServer(QObject *parent = nullptr);
    bool listen();
    QString baseUrl() const;

    // target: "GET /api/chats" or "GET /api/daily?limit=1". Unknown targets get 404.
    void answer(const QString &target, int status, const QByteArray &body);
    void answer(const QString &target, const QJsonObject &body) { answer(target, 200, toJson(body)); }
    // Answers for this target wait until release() is called.
    void hold(const QString &target);
    void release();

    QList<Seen> seen() const { return m_seen; }
    // "METHOD target" of every request received, in order.
    QStringList targets() const;
    void clear() { m_seen.clear(); }

    static QByteArray toJson(const QJsonObject &body);

Q_SIGNALS:
    void received(const QString &target);

private:
    void onReadyRead(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const QString &target);

    QTcpServer *m_server;
    QHash<QString, QPair<int, QByteArray>> m_answers;
    QSet<QString> m_held;
    // A client that gave up on its request closed the socket meanwhile.
    QList<QPair<QPointer<QTcpSocket>, QString>> m_waiting;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<Seen> m_seen;
};
