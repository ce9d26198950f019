#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPair>
#include <QHash>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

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
    // The first kLoggedBodyBytes of the body only; bodySize is its whole size.
    QByteArray body;
    qsizetype bodySize = 0;
    static constexpr qsizetype kLoggedBodyBytes = 64 * 1024;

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
    qint64 demoUserId() const;
    qint64 userIdForPhone(const QString &phone) const;     // 0 when unknown
    void setDailyLikeQuota(int quota);
    void setClock(std::function<QDateTime()> clock);    // UTC "now" used for days and times
    void makeLike(qint64 fromUserId, qint64 toUserId);        // fromUserId likes toUserId
    qint64 conversationBetween(qint64 userA, qint64 userB) const; // 0 when none
    qint64 sendMessageAs(qint64 senderId, qint64 conversationId, const QString &text); // message id, 0 if refused
    void setPoints(qint64 userId, int points);
    // Replaces the user's check-ins by the given number of consecutive days ending yesterday.
    void setCheckinHistory(qint64 userId, int daysBeforeToday);
    // A member for the given number of days from today (0 or less: an expired membership).
    void setMembership(qint64 userId, int days, const QString &plan = QStringLiteral("month"));
    // The reviewer's decision on a pending real-name or avatar-photo submission.
    void reviewRealName(qint64 userId, bool approved, const QString &note = QString());
    void reviewAvatar(qint64 userId, bool approved, const QString &note = QString());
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
    QList<qint64> chatSocketUsers() const;
    void pushChatFrame(qint64 conversationId, const QByteArray &frame, bool binary = false);
    void closeChatSockets(quint16 code = 1001);
    void closeChatSocketsOf(qint64 userId, quint16 code);
    // Ends the newest socket of the user (any user for 0) without a close frame.
    bool dropChatSocket(qint64 userId = 0);
    // Sockets stop answering pings (those open now and those opened later) until
    // turned on again, which counts for sockets opened from then on.
    void setAnswerChatPings(bool answer);
    // The next `count` chat socket handshakes are answered with this HTTP status
    // instead of switching protocols.
    void refuseNextChatHandshake(int status, int count = 1);
    // The close codes the service's sockets received or sent, in order.
    QList<int> chatCloseCodes() const;

    // Demo life: a seeded person answers a message from a signed-in user after
    // `delayMs`, stored and pushed like any message. The executable turns it on.
    void setDemoLife(bool on, int delayMs = 2000);
    bool demoLife() const { return m_demoLife; }

    // Route faults, by method and exact path ("GET", "/api/chats"):
    // failRoute answers with the status and `detail` (count: how many requests,
    // -1 until cleared); holdRoute keeps the next `count` answers (-1: all, until
    // released) and releaseRoute writes them in order and ends the hold.
    void failRoute(const QByteArray &method, const QString &path, int status, const QString &detail, int count = -1);
    void clearRouteFailures();
    void holdRoute(const QByteArray &method, const QString &path, int count = -1);
    int heldCount(const QByteArray &method, const QString &path) const;
    void releaseRoute(const QByteArray &method, const QString &path);
    // Writes only the oldest held answer of the route; the hold stays. Answers
    // that overlap (a slow refresh outrun by the next one) are played this way.
    bool releaseOldest(const QByteArray &method, const QString &path);
    // The route answers with this status and these exact bytes (count as for
    // failRoute): a garbled, truncated or foreign answer where JSON belongs.
    void garbleRoute(const QByteArray &method, const QString &path, int status, const QByteArray &body,
                     const QByteArray &contentType = "application/json", int count = -1);
    // The route's answers with status 200 go out as `rewrite` makes them from the
    // bytes this service wrote (until cleared): a service that writes its rows
    // as this one never does, with its own rows around them.
    void rewriteRoute(const QByteArray &method, const QString &path, std::function<QByteArray(const QByteArray &)> rewrite);
    void clearRouteRewrites();
    ServiceStore &store();
    // A keep-alive connection without a request for this long is closed.
    void setIdleLimit(int ms);

private:
    void handle(const QHttpServerRequest &request, QTcpSocket *socket);
    void messageStored(qint64 conversationId, const QJsonObject &message);
    struct RouteFault
    {
        int status = 0;
        QString detail;
        int count = -1;
        // Sent as they are instead of a `detail` object when set.
        std::optional<QByteArray> body;
        QByteArray contentType;
    };
    struct HeldAnswer;

    std::unique_ptr<ServiceStore> m_store;
    std::unique_ptr<Router> m_router;
    HttpFront *m_front = nullptr;
    ChatSockets *m_sockets = nullptr;
    QList<LoggedRequest> m_log;
    bool m_demoLife = false;
    int m_demoLifeDelayMs = 2000;
    int m_refuseHandshake = 0;
    int m_refuseCount = 0;
    QHash<QString, RouteFault> m_faults;            // "METHOD path"
    QHash<QString, std::function<QByteArray(const QByteArray &)>> m_rewrites;   // "METHOD path"
    QHash<QString, int> m_holds;                    // "METHOD path" -> answers still to hold (-1: all)
    std::vector<std::unique_ptr<HeldAnswer>> m_held;
    quint16 m_port = 0;
    bool m_echo = false;
};
