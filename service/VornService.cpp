/*
 * Runs the in-memory service: it seeds the store, installs the routes, and turns HTTP requests
 * into handler calls and stored messages into socket pushes. A request goes from the front to
 * handle(), which logs it, applies the faults set by the hooks, checks session and body, and calls
 * the matched handler; its result passes through rewriting and holding before it is written.
 * Faults, rewrites and holds share one key, the method, a space and the path. Messages come back
 * through the store's onMessage hook to the chat sockets, and with demo life on they may cause a
 * reply. listen() has to succeed before port() and baseUrl() give a usable result.
 */
#include "VornService.h"

#include "ChatSockets.h"
#include "DemoSeed.h"
#include "HttpFront.h"
#include "RequestParts.h"
#include "Router.h"
#include "ServiceStore.h"
#include "routes/AccountRoutes.h"
#include "routes/AuthRoutes.h"
#include "routes/BirthdayRoutes.h"
#include "routes/ChatRoutes.h"
#include "routes/CompatRoutes.h"
#include "routes/DiscoverRoutes.h"
#include "routes/ExtrasRoutes.h"
#include "routes/FeedRoutes.h"
#include "routes/GiftRoutes.h"
#include "routes/LotteryRoutes.h"
#include "routes/MediaRoutes.h"
#include "routes/MeRoutes.h"
#include "routes/SafetyRoutes.h"
#include "routes/SkinRoutes.h"
#include <QTimer>
#include "routes/UpdateRoutes.h"
#include "routes/VerifyRoutes.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTextStream>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <utility>

#include <cstdio>

#ifndef VORN_DEMO_PHONE
// Used only when the build defines no value of its own; the same holds for the code below.
#define VORN_DEMO_PHONE "15967283941"
#endif
#ifndef VORN_DEMO_CODE
#define VORN_DEMO_CODE "739164"
#endif

namespace {
// Uploads are capped at 10 MiB; leave room for the multipart framing around the file.
constexpr qsizetype kMaxBody = 10 * 1024 * 1024 + 64 * 1024;
// Bounds the request log by count. Both places that append trim from the front, so the oldest
// entries go first.
constexpr qsizetype kMaxLogged = 1000;

// Only an upload carries a picture; anything else is simply too long.
QString tooBigDetail(const QByteArray &contentType)
{
    return contentType.startsWith("multipart/form-data") ? QStringLiteral("图片过大，请选择 10MB 以内的图片")
                                                         : QStringLiteral("请求内容过大");
}

// These names become the first half of the route keys, so failRoute() and the other hooks must be
// given the same upper-case spelling to match.
QByteArray methodName(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    default: return "OTHER";
    }
}
}

// Compares names without regard to case and returns the first match. A missing header and an empty
// one both give an empty value; hasHeader() tells them apart.
QByteArray LoggedRequest::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

bool LoggedRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Seeding comes first, then the routes, then the front and the sockets that need it. The route
// groups get the store by reference, and m_store is declared before m_router, so the router is
// destroyed before the store it was set up with.
VornService::VornService(QObject *parent)
    : QObject(parent), m_store(std::make_unique<ServiceStore>()), m_router(std::make_unique<Router>())
{
    DemoSeed::seed(*m_store, demoPhone());
    AuthRoutes::install(*m_router, *m_store, demoPhone(), demoCode());
    MeRoutes::install(*m_router, *m_store);
    DiscoverRoutes::install(*m_router, *m_store);
    SafetyRoutes::install(*m_router, *m_store);
    ChatRoutes::install(*m_router, *m_store);
    CompatRoutes::install(*m_router, *m_store);
    FeedRoutes::install(*m_router, *m_store);
    ExtrasRoutes::install(*m_router, *m_store);
    GiftRoutes::install(*m_router, *m_store);
    SkinRoutes::install(*m_router, *m_store);
    LotteryRoutes::install(*m_router, *m_store);
    BirthdayRoutes::install(*m_router, *m_store);
    MediaRoutes::install(*m_router, *m_store);
    AccountRoutes::install(*m_router, *m_store);
    VerifyRoutes::install(*m_router, *m_store);
    UpdateRoutes::install(*m_router, *m_store);

    m_front = new HttpFront([this](const QHttpServerRequest &r, QTcpSocket *s) { handle(r, s); }, this);
    // Refused before the body is read: a few large uploads would otherwise
    // be held whole in memory first. So are heads too long and lengths that
    // do not parse, which the HTTP server would take its own way.
    m_front->setBodyLimit(kMaxBody, [this](const RefusedRequest &r) {
        // The refused target is split into path and query here, so that the log entry has the same
        // shape as one made in handle().
        const QUrl target(QString::fromLatin1(r.target));
        m_log.append({r.method, target.path(), target.query(QUrl::FullyEncoded), r.headers, QByteArray(), r.bodySize});
        if (m_log.size() > kMaxLogged)
            m_log.remove(0, m_log.size() - kMaxLogged);
        QByteArray contentType;
        for (const auto &h : r.headers) {
            if (h.first.compare("Content-Type", Qt::CaseInsensitive) == 0)
                contentType = h.second;
        }
        if (m_echo)
            QTextStream(stdout) << r.method << ' ' << target.path() << ' ' << r.status << Qt::endl;
        using Status = QHttpServerResponse::StatusCode;
        // The front decides the status and this only picks the matching answer: 400 for a
        // malformed request, 431 for oversized headers, and anything else is answered as a body
        // that is too large.
        if (r.status == 400)
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("请求格式错误")).data();
        if (r.status == 431)
            return ServiceRequest::refuse(Status::RequestHeaderFieldsTooLarge, QStringLiteral("请求头过大")).data();
        return ServiceRequest::refuse(Status::PayloadTooLarge, tooBigDetail(contentType)).data();
    });
    m_sockets = new ChatSockets(m_front, m_store.get(), this);
    // Set after m_sockets exists, because messageStored() pushes to it without a null check.
    m_store->onMessage = [this](qint64 conversationId, const QJsonObject &message) {
        messageStored(conversationId, message);
    };
}

VornService::~VornService()
{
    // The server and the sockets use the store: let them go first.
    m_store->onMessage = nullptr;
    // Held answers carry responders tied to the front's connections, so they are dropped before
    // it. The sockets were built on the front and go before it too. Clearing the hook first keeps
    // the store from calling back into a half-destroyed service.
    m_held.clear();
    delete m_sockets;
    delete m_front;
}

bool VornService::listen(quint16 port)
{
    // The port kept is the one the front reports, not the one asked for. On failure m_port and the
    // store's base URL keep their former values.
    const quint16 chosen = m_front->listen(QHostAddress::LocalHost, port);
    if (chosen == 0)
        return false;
    m_port = chosen;
    // m_port has to be set before this, since baseUrl() builds its text from it.
    m_store->baseUrl = baseUrl();
    return true;
}

quint16 VornService::port() const { return m_port; }

QString VornService::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QList<LoggedRequest> VornService::requestLog() const { return m_log; }
void VornService::clearRequestLog() { m_log.clear(); }
void VornService::setEchoRequests(bool on) { m_echo = on; }

QString VornService::demoPhone() { return QStringLiteral(VORN_DEMO_PHONE); }
QString VornService::demoCode() { return QStringLiteral(VORN_DEMO_CODE); }

qint64 VornService::demoUserId() const { return m_store->demoUserId; }
qint64 VornService::userIdForPhone(const QString &phone) const { return m_store->userIdForPhone(phone); }
void VornService::setDailyLikeQuota(int quota) { m_store->dailyLikeQuota = quota; }
void VornService::setClock(std::function<QDateTime()> clock) { m_store->clock = std::move(clock); }

// Does nothing unless both users exist and differ. An earlier pass on the same person is
// withdrawn, so that nobody is both liked and passed. The sets are edited directly: a mutual like
// opens no conversation here.
void VornService::makeLike(qint64 fromUserId, qint64 toUserId)
{
    if (ServiceUser *u = m_store->user(fromUserId); u && m_store->user(toUserId) && fromUserId != toUserId) {
        u->liked.insert(toUserId);
        u->passed.remove(toUserId);
    }
}

qint64 VornService::conversationBetween(qint64 userA, qint64 userB) const
{
    const ServiceConversation *c = m_store->conversationBetween(userA, userB);
    return c ? c->id : 0;
}

// Goes through the store's appendMessage() as the demo replies do. An unknown conversation or a
// sender outside it gives 0 and stores nothing.
qint64 VornService::sendMessageAs(qint64 senderId, qint64 conversationId, const QString &text)
{
    auto it = m_store->conversations.find(conversationId);
    if (it == m_store->conversations.end() || !it->hasMember(senderId))
        return 0;
    return m_store->appendMessage(*it, senderId, QStringLiteral("text"), text).id;
}

void VornService::setPoints(qint64 userId, int points)
{
    if (ServiceUser *u = m_store->user(userId))
        u->points = points;
}

// Today stays free, so the user can still check in. With today the 10th and 3 days, the loop
// inserts the 9th, 8th and 7th; 0 leaves the history empty.
void VornService::setCheckinHistory(qint64 userId, int daysBeforeToday)
{
    ServiceUser *u = m_store->user(userId);
    if (!u)
        return;
    u->checkins.clear();
    for (int i = 1; i <= daysBeforeToday; ++i)
        u->checkins.insert(m_store->today().addDays(-i));
}

// The last day is inclusive and today counts as the first: 1 day ends today, and 30 days from the
// 1st end on the 30th. Zero or less sets yesterday, which is an expired membership rather than
// none at all.
void VornService::setMembership(qint64 userId, int days, const QString &plan)
{
    if (ServiceUser *u = m_store->user(userId)) {
        u->memberUntil = days > 0 ? m_store->today().addDays(days - 1) : m_store->today().addDays(-1);
        u->memberPlan = plan;
    }
}

// The bool after the user id selects the submission: true for the real name here, false for the
// photo in reviewAvatar().
void VornService::reviewRealName(qint64 userId, bool approved, const QString &note)
{
    VerifyRoutes::review(*m_store, userId, true, approved, note);
}

void VornService::reviewAvatar(qint64 userId, bool approved, const QString &note)
{
    VerifyRoutes::review(*m_store, userId, false, approved, note);
}

// Turning this off only removes the hook. Reviews already waiting on their timers still run, each
// with the delay it was started with.
void VornService::setAutoReview(int afterMs)
{
    if (afterMs < 0) {
        m_store->onVerifySubmitted = nullptr;
        return;
    }
    // Every accepted submission passed the service's checks (a valid ID number,
    // an own upload), so the simulated reviewer approves it.
    m_store->onVerifySubmitted = [this, afterMs](qint64 userId, bool realName) {
        // The user is looked up again when the timer fires, since the account may be gone by then.
        // The status is checked again as well, so a decision made by hand during the delay is not
        // overwritten. With this object as context, the timer's call is dropped if the service is
        // destroyed.
        QTimer::singleShot(afterMs, this, [this, userId, realName] {
            ServiceUser *u = m_store->user(userId);
            if (!u)
                return;
            const QString &status = realName ? u->realnameStatus : u->avatarStatus;
            if (status == QLatin1String("pending"))
                VerifyRoutes::review(*m_store, userId, realName, true, QString());
        });
    };
}

void VornService::setFile(const QString &path, const QByteArray &bytes, const QByteArray &contentType)
{
    m_store->files.insert(path, {contentType, bytes});
}

void VornService::setUpdateDir(const QString &dir)
{
    m_store->updateDir = dir;
}

int VornService::chatSocketCount() const { return m_sockets->openCount(); }

void VornService::pushChatFrame(qint64 conversationId, const QByteArray &frame, bool binary)
{
    m_sockets->pushRaw(conversationId, frame, binary);
}

void VornService::closeChatSockets(quint16 code) { m_sockets->closeAll(code); }
QList<qint64> VornService::chatSocketUsers() const { return m_sockets->openUsers(); }
void VornService::closeChatSocketsOf(qint64 userId, quint16 code) { m_sockets->closeUser(userId, code); }
bool VornService::dropChatSocket(qint64 userId) { return m_sockets->dropOne(userId); }
void VornService::setAnswerChatPings(bool answer) { m_sockets->setAnswerPings(answer); }
// Only stores the values; handle() uses them up, one count for each upgrade request to a
// conversation's address. A second call replaces what was left of the first.
void VornService::refuseNextChatHandshake(int status, int count)
{
    m_refuseHandshake = status;
    m_refuseCount = count;
}

QList<int> VornService::chatCloseCodes() const { return m_sockets->closeCodes(); }

void VornService::setDemoLife(bool on, int delayMs)
{
    m_demoLife = on;
    m_demoLifeDelayMs = delayMs;
}

// The push to open sockets comes first and does not depend on demo life. The rest decides whether
// the other person is a seeded one who should answer.
void VornService::messageStored(qint64 conversationId, const QJsonObject &message)
{
    m_sockets->push(conversationId, message);
    if (!m_demoLife)
        return;
    // Other kinds get no reply. A reply is itself of kind "text", and what keeps it from being
    // answered in turn is the phone check below: its sender has none.
    const QString kind = message.value(QStringLiteral("kind")).toString();
    if (kind != QLatin1String("text") && kind != QLatin1String("image"))
        return;
    const auto it = m_store->conversations.constFind(conversationId);
    if (it == m_store->conversations.constEnd())
        return;
    const qint64 senderId = message.value(QStringLiteral("sender_id")).toInteger();
    const qint64 peerId = it->peerOf(senderId);
    const ServiceUser *sender = m_store->user(senderId);
    const ServiceUser *peer = m_store->user(peerId);
    // Seeded people have no phone: they answer people who signed in, never each other.
    if (!sender || !peer || sender->phone.isEmpty() || !peer->phone.isEmpty())
        return;
    const qint64 messageId = message.value(QStringLiteral("id")).toInteger();
    // Ids are captured instead of the pointers above, because conversations and users can change
    // or vanish during the delay. Everything is therefore looked up and checked again, including a
    // block set in the meantime.
    QTimer::singleShot(m_demoLifeDelayMs, this, [this, conversationId, peerId, kind, messageId] {
        auto c = m_store->conversations.find(conversationId);
        if (c == m_store->conversations.end() || !c->hasMember(peerId) || !m_store->user(peerId)
            || m_store->blockedEither(c->userA, c->userB))
            return;
        static const char *const replies[] = {"收到～", "哈哈，我也这么想", "好呀，听起来不错", "在的，刚忙完",
                                               "真的吗？说来听听"};
        // The message id picks the line, so the same id gives the same reply: id 7 with five lines
        // gives index 2, the third one. Pictures have one fixed answer.
        const QString reply = kind == QLatin1String("image")
            ? QStringLiteral("这张照片拍得真好看")
            : QString::fromUtf8(replies[messageId % int(std::size(replies))]);
        m_store->appendMessage(*c, peerId, QStringLiteral("text"), reply);
    });
}

// A finished answer waiting to be written. The guarded pointer turns null when the client's socket
// is destroyed, and the release methods then drop the answer without touching the responder.
struct VornService::HeldAnswer
{
    QString key;
    QPointer<QTcpSocket> socket;
    QHttpServerResponder responder;
    QHttpServerResponse response;
};

void VornService::failRoute(const QByteArray &method, const QString &path, int status, const QString &detail, int count)
{
    // There is one fault per route: a new one from here or from garbleRoute() replaces the old one
    // with its remaining count. The body stays unset, which makes handle() send the detail text.
    m_faults.insert(QString::fromLatin1(method) + QLatin1Char(' ') + path,
                    RouteFault{status, detail, count, std::nullopt, QByteArray()});
}

void VornService::clearRouteFailures() { m_faults.clear(); }

void VornService::holdRoute(const QByteArray &method, const QString &path, int count)
{
    // Affects only answers given from now on. Calling it again for the same route resets the count
    // and leaves answers already held in place.
    m_holds.insert(QString::fromLatin1(method) + QLatin1Char(' ') + path, count);
}

int VornService::heldCount(const QByteArray &method, const QString &path) const
{
    const QString key = QString::fromLatin1(method) + QLatin1Char(' ') + path;
    return int(std::count_if(m_held.begin(), m_held.end(), [&](const auto &h) { return h->key == key; }));
}

// Ends the hold first, then moves the route's answers out of m_held before writing the first, so
// the list is settled by the time anything is sent. The scan keeps their order, so they go out in
// the order they were held.
void VornService::releaseRoute(const QByteArray &method, const QString &path)
{
    const QString key = QString::fromLatin1(method) + QLatin1Char(' ') + path;
    m_holds.remove(key);
    std::vector<std::unique_ptr<HeldAnswer>> due;
    for (auto it = m_held.begin(); it != m_held.end();) {
        if ((*it)->key == key) {
            due.push_back(std::move(*it));
            it = m_held.erase(it);
        } else {
            ++it;
        }
    }
    for (auto &held : due) {
        if (held->socket)
            held->response.write(std::move(held->responder));
    }
}

// True means an answer was taken off the list, even if its client had gone and nothing was
// written. New answers are added at the back, so the first match is the oldest.
bool VornService::releaseOldest(const QByteArray &method, const QString &path)
{
    const QString key = QString::fromLatin1(method) + QLatin1Char(' ') + path;
    const auto it = std::find_if(m_held.begin(), m_held.end(), [&](const auto &h) { return h->key == key; });
    if (it == m_held.end())
        return false;
    std::unique_ptr<HeldAnswer> held = std::move(*it);
    m_held.erase(it);
    if (held->socket)
        held->response.write(std::move(held->responder));
    return true;
}

void VornService::garbleRoute(const QByteArray &method, const QString &path, int status, const QByteArray &body,
                              const QByteArray &contentType, int count)
{
    // The body is set even when it is empty, so an empty array sends an empty answer and not a
    // detail object.
    m_faults.insert(QString::fromLatin1(method) + QLatin1Char(' ') + path,
                    RouteFault{status, QString(), count, body, contentType});
}

void VornService::rewriteRoute(const QByteArray &method, const QString &path,
                               std::function<QByteArray(const QByteArray &)> rewrite)
{
    m_rewrites.insert(QString::fromLatin1(method) + QLatin1Char(' ') + path, std::move(rewrite));
}

void VornService::clearRouteRewrites() { m_rewrites.clear(); }

void VornService::setIdleLimit(int ms) { m_front->setIdleLimit(ms); }

ServiceStore &VornService::store() { return *m_store; }

// The order of the steps matters. Logging comes first, so refused requests are recorded too.
// Upgrades are settled before route faults, which therefore do not touch them, and faults come
// before routing, so they work on paths that no route serves. Except for an upgrade that is let
// through, every way out goes through the answer lambda.
void VornService::handle(const QHttpServerRequest &request, QTcpSocket *socket)
{
    ServiceRequest req;
    req.method = methodName(request.method());
    req.path = request.url().path();
    req.query = request.query();
    req.headers = request.headers();
    req.body = request.body();
    // Identity numbers are never kept, not even in the log.
    const bool secretBody = req.path == QLatin1String("/api/realname/apply");
    // Only the start of a body is kept, and nothing of one refused as too big:
    // a few large posts would otherwise hold hundreds of MiB.
    const bool keepBody = !secretBody && req.body.size() <= kMaxBody;
    // The size is logged separately, so it stays true when the body is cut or left out.
    m_log.append({req.method, req.path, request.url().query(QUrl::FullyEncoded), req.headers,
                  keepBody ? req.body.left(LoggedRequest::kLoggedBodyBytes) : QByteArray(), req.body.size()});
    // A long-running service would otherwise keep every upload in memory.
    if (m_log.size() > kMaxLogged)
        m_log.remove(0, m_log.size() - kMaxLogged);

    // The query is not part of the key: a fault on a path applies whatever parameters follow it.
    const QString routeKey = QString::fromLatin1(req.method) + QLatin1Char(' ') + req.path;
    // Rewriting comes first, then the echo, then the hold. A held answer is thus already in its
    // final form, and its line is printed when it is made, not when it is released.
    auto answer = [&](QHttpServerResponse &&response) {
        if (const auto rewrite = m_rewrites.constFind(routeKey);
            rewrite != m_rewrites.constEnd() && response.statusCode() == QHttpServerResponse::StatusCode::Ok) {
            // Built anew from the type, the rewritten bytes and the status alone.
            response = QHttpServerResponse(response.mimeType(), (*rewrite)(response.data()), response.statusCode());
        }
        if (m_echo) {
            QTextStream(stdout) << req.method << ' ' << req.path << ' ' << int(response.statusCode()) << Qt::endl;
        }
        auto hold = m_holds.find(routeKey);
        if (hold != m_holds.end()) {
            // Only a positive count runs down. With 2, the first answer leaves 1, and the second
            // removes the hold but is still held itself; -1 stays until releaseRoute().
            if (hold.value() > 0 && --hold.value() == 0)
                m_holds.erase(hold);
            // On a normal route the handler has already run, so its changes to the store stand
            // while the client is still waiting.
            m_held.push_back(std::make_unique<HeldAnswer>(HeldAnswer{
                routeKey, QPointer<QTcpSocket>(socket), HttpFront::responderFor(request, socket), std::move(response)}));
            return;
        }
        response.write(HttpFront::responderFor(request, socket));
    };
    using Status = QHttpServerResponse::StatusCode;

    // A socket upgrade: only to a conversation's address. Writing nothing lets the
    // server hand the socket over to ChatSockets, which checks the session and the
    // membership itself; any answer refuses the upgrade.
    if (request.value("Upgrade").compare("websocket", Qt::CaseInsensitive) == 0) {
        // A zero conversation id means the path is not a chat socket address.
        if (RequestParts::chatConversation(req.path) == 0)
            return answer(ServiceRequest::refuse(Status::NotFound, QStringLiteral("接口不存在")));
        // Checked after the address, so an upgrade to a wrong path does not use up the count.
        if (m_refuseCount > 0) {
            --m_refuseCount;
            return answer(ServiceRequest::refuse(Status(m_refuseHandshake), QStringLiteral("暂时无法连接")));
        }
        return;
    }

    if (auto fault = m_faults.find(routeKey); fault != m_faults.end()) {
        // Copied because the entry may be erased on the next line, while its status, body and
        // detail are still needed. With a count of 1 this request is the last to fail.
        const RouteFault f = fault.value();
        if (f.count > 0 && --fault->count == 0)
            m_faults.erase(fault);
        if (f.body)
            return answer(QHttpServerResponse(f.contentType, *f.body, Status(f.status)));
        return answer(ServiceRequest::refuse(Status(f.status), f.detail));
    }

    // Checks the size that actually arrived, where the front's limit works before the body is
    // read. A body of exactly kMaxBody bytes still passes. Clearing it lets go of this copy before
    // the answer is made.
    if (req.body.size() > kMaxBody) {
        req.body.clear();
        return answer(ServiceRequest::refuse(Status::PayloadTooLarge, tooBigDetail(request.value("Content-Type"))));
    }

    const Router::Match match = m_router->match(req.method, req.path);
    // A path known under another method gives 405, an unknown one 404.
    if (!match.handler) {
        if (match.pathKnown)
            return answer(ServiceRequest::refuse(Status::MethodNotAllowed, QStringLiteral("不支持的请求方式")));
        return answer(ServiceRequest::refuse(Status::NotFound, QStringLiteral("接口不存在")));
    }
    req.ids = match.ids;
    req.names = match.names;
    req.sessionToken = RequestParts::sessionToken(request.value("Cookie"));
    // Zero stands for not signed in. A missing cookie and an unknown token both end there, and so
    // does a session whose user no longer exists, through the check below.
    req.userId = req.sessionToken.isEmpty() ? 0 : m_store->sessions.value(req.sessionToken);
    if (req.userId && !m_store->user(req.userId))
        req.userId = 0;
    // Routes with other access still run with a user id of 0, so their handlers must allow for it.
    if (match.access == Router::Access::Session && req.userId == 0)
        return answer(ServiceRequest::refuse(Status::Unauthorized, QStringLiteral("请先登录")));

    // An empty or blank body is accepted and leaves req.json an empty object, so handlers have to
    // check for the fields they need. Valid JSON that is not an object, such as [1], is refused
    // like broken text.
    if (match.body == Router::Body::Json && !req.body.trimmed().isEmpty()) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(req.body, &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            return answer(ServiceRequest::refuse(Status::BadRequest, QStringLiteral("请求格式错误")));
        req.json = doc.object();
    }
    answer((*match.handler)(req));
}
