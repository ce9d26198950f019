#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

class QHttpServerRequest;
class QTcpSocket;
class ServiceStore;
class Router;
class HttpFront;
class ChatSockets;

// One request as the service received it.
struct LoggedRequest
{
    QByteArray method;
    QString path;
    QString query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
};

// Our loopback stand-in of the service's server: in-memory state seeded with demo
// data, reset on every start.
class VornService : public QObject
{
    Q_OBJECT
public:
    explicit VornService(QObject *parent = nullptr);
    ~VornService() override;

    bool listen(quint16 port = 0);
    quint16 port() const;
    QString baseUrl() const;

    QList<LoggedRequest> requestLog() const;
    void clearRequestLog();
    // Prints one line per request (method, path, status) without headers or bodies.
    void setEchoRequests(bool on);

    static QString demoPhone();
    static QString demoCode();

    // Test hooks.
    int demoUserId() const;
    int userIdForPhone(const QString &phone) const;     // 0 when unknown
    void setDailyLikeQuota(int quota);
    void setClock(std::function<QDateTime()> clock);    // UTC "now" used for days and times
    void makeLike(int fromUserId, int toUserId);        // fromUserId likes toUserId
    int conversationBetween(int userA, int userB) const; // 0 when none
    int sendMessageAs(int senderId, int conversationId, const QString &text); // message id, 0 if refused
    void setPoints(int userId, int points);
    // Replaces the user's check-ins by the given number of consecutive days ending yesterday.
    void setCheckinHistory(int userId, int daysBeforeToday);
    // A member for the given number of days from today (0 or less: an expired membership).
    void setMembership(int userId, int days, const QString &plan = QStringLiteral("month"));
    // The reviewer's decision on a pending real-name or avatar-photo submission.
    void reviewRealName(int userId, bool approved, const QString &note = QString());
    void reviewAvatar(int userId, bool approved, const QString &note = QString());
    // Approves every accepted verification submission `afterMs` later, as the
    // running demo does; a negative value turns it off (the default).
    void setAutoReview(int afterMs);
    // Serves bytes at a top-level path without a session, e.g. "/vorn-version.json"
    // (replaces the default manifest) or "/Vorn-linux.tar.gz" and its ".sig".
    void setFile(const QString &path, const QByteArray &bytes, const QByteArray &contentType = "application/octet-stream");
    // Serves DIR/vorn-version.json as the manifest and the archive its url names,
    // read from disk on every request.
    void setUpdateDir(const QString &dir);
    // Chat sockets: how many are open, a raw frame to one conversation's sockets, and
    // a server-side close of them all with the given close code.
    int chatSocketCount() const;
    void pushChatFrame(int conversationId, const QByteArray &frame, bool binary = false);
    void closeChatSockets(quint16 code = 1001);
    ServiceStore &store();

private:
    void handle(const QHttpServerRequest &request, QTcpSocket *socket);

    std::unique_ptr<ServiceStore> m_store;
    std::unique_ptr<Router> m_router;
    HttpFront *m_front = nullptr;
    ChatSockets *m_sockets = nullptr;
    QList<LoggedRequest> m_log;
    quint16 m_port = 0;
    bool m_echo = false;
};
