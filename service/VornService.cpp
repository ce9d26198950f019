#include "VornService.h"

#include "ChatSockets.h"
#include "DemoSeed.h"
#include "HttpFront.h"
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

#include <cstdio>

#ifndef VORN_DEMO_PHONE
#define VORN_DEMO_PHONE "15967283941"
#endif
#ifndef VORN_DEMO_CODE
#define VORN_DEMO_CODE "739164"
#endif

namespace {
// Uploads are capped at 10 MiB; leave room for the multipart framing around the file.
constexpr qsizetype kMaxBody = 10 * 1024 * 1024 + 64 * 1024;
const QByteArray kSessionCookie = "vorn_session";
constexpr qsizetype kMaxLogged = 1000;

QByteArray sessionToken(const QByteArray &cookieHeader)
{
    for (const QByteArray &piece : cookieHeader.split(';')) {
        const QByteArray item = piece.trimmed();
        const int eq = item.indexOf('=');
        if (eq > 0 && item.left(eq).trimmed() == kSessionCookie)
            return item.mid(eq + 1).trimmed();
    }
    return {};
}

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
    m_sockets = new ChatSockets(m_front, m_store.get(), this);
    m_store->onMessage = [this](int conversationId, const QJsonObject &message) {
        m_sockets->push(conversationId, message);
    };
}

VornService::~VornService()
{
    // The server and the sockets use the store: let them go first.
    m_store->onMessage = nullptr;
    delete m_sockets;
    delete m_front;
}

bool VornService::listen(quint16 port)
{
    const quint16 chosen = m_front->listen(QHostAddress::LocalHost, port);
    if (chosen == 0)
        return false;
    m_port = chosen;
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

int VornService::demoUserId() const { return m_store->demoUserId; }
int VornService::userIdForPhone(const QString &phone) const { return m_store->userIdForPhone(phone); }
void VornService::setDailyLikeQuota(int quota) { m_store->dailyLikeQuota = quota; }
void VornService::setClock(std::function<QDateTime()> clock) { m_store->clock = std::move(clock); }

void VornService::makeLike(int fromUserId, int toUserId)
{
    if (ServiceUser *u = m_store->user(fromUserId); u && m_store->user(toUserId) && fromUserId != toUserId) {
        u->liked.insert(toUserId);
        u->passed.remove(toUserId);
    }
}

int VornService::conversationBetween(int userA, int userB) const
{
    const ServiceConversation *c = m_store->conversationBetween(userA, userB);
    return c ? c->id : 0;
}

int VornService::sendMessageAs(int senderId, int conversationId, const QString &text)
{
    auto it = m_store->conversations.find(conversationId);
    if (it == m_store->conversations.end() || !it->hasMember(senderId))
        return 0;
    return m_store->appendMessage(*it, senderId, QStringLiteral("text"), text).id;
}

void VornService::setPoints(int userId, int points)
{
    if (ServiceUser *u = m_store->user(userId))
        u->points = points;
}

void VornService::setCheckinHistory(int userId, int daysBeforeToday)
{
    ServiceUser *u = m_store->user(userId);
    if (!u)
        return;
    u->checkins.clear();
    for (int i = 1; i <= daysBeforeToday; ++i)
        u->checkins.insert(m_store->today().addDays(-i));
}

void VornService::setMembership(int userId, int days, const QString &plan)
{
    if (ServiceUser *u = m_store->user(userId)) {
        u->memberUntil = days > 0 ? m_store->today().addDays(days - 1) : m_store->today().addDays(-1);
        u->memberPlan = plan;
    }
}

void VornService::reviewRealName(int userId, bool approved, const QString &note)
{
    VerifyRoutes::review(*m_store, userId, true, approved, note);
}

void VornService::reviewAvatar(int userId, bool approved, const QString &note)
{
    VerifyRoutes::review(*m_store, userId, false, approved, note);
}

void VornService::setAutoReview(int afterMs)
{
    if (afterMs < 0) {
        m_store->onVerifySubmitted = nullptr;
        return;
    }
    // Every accepted submission passed the service's checks (a valid ID number,
    // an own upload), so the simulated reviewer approves it.
    m_store->onVerifySubmitted = [this, afterMs](int userId, bool realName) {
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

void VornService::pushChatFrame(int conversationId, const QByteArray &frame, bool binary)
{
    m_sockets->pushRaw(conversationId, frame, binary);
}

void VornService::closeChatSockets(quint16 code) { m_sockets->closeAll(code); }

ServiceStore &VornService::store() { return *m_store; }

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
    m_log.append({req.method, req.path, request.url().query(QUrl::FullyEncoded), req.headers,
                  secretBody ? QByteArray() : req.body});
    // A long-running service would otherwise keep every upload in memory.
    if (m_log.size() > kMaxLogged)
        m_log.remove(0, m_log.size() - kMaxLogged);

    // A chat socket upgrade: writing nothing lets the server hand the socket over to
    // ChatSockets, which checks the session and the membership itself.
    if (request.value("Upgrade").compare("websocket", Qt::CaseInsensitive) == 0
        && req.path.startsWith(QLatin1String("/ws/chat/"))) {
        return;
    }

    auto answer = [&](const QHttpServerResponse &response) {
        if (m_echo) {
            QTextStream(stdout) << req.method << ' ' << req.path << ' ' << int(response.statusCode()) << Qt::endl;
        }
        response.write(HttpFront::responderFor(request, socket));
    };
    using Status = QHttpServerResponse::StatusCode;

    if (req.body.size() > kMaxBody)
        return answer(ServiceRequest::refuse(Status::PayloadTooLarge, QStringLiteral("图片过大，请选择 10MB 以内的图片")));

    const Router::Match match = m_router->match(req.method, req.path);
    if (!match.handler) {
        if (match.pathKnown)
            return answer(ServiceRequest::refuse(Status::MethodNotAllowed, QStringLiteral("不支持的请求方式")));
        return answer(ServiceRequest::refuse(Status::NotFound, QStringLiteral("接口不存在")));
    }
    req.ids = match.ids;
    req.names = match.names;
    req.sessionToken = sessionToken(request.value("Cookie"));
    req.userId = req.sessionToken.isEmpty() ? 0 : m_store->sessions.value(req.sessionToken);
    if (req.userId && !m_store->user(req.userId))
        req.userId = 0;
    if (match.access == Router::Access::Session && req.userId == 0)
        return answer(ServiceRequest::refuse(Status::Unauthorized, QStringLiteral("请先登录")));

    if (match.body == Router::Body::Json && !req.body.trimmed().isEmpty()) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(req.body, &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            return answer(ServiceRequest::refuse(Status::BadRequest, QStringLiteral("请求格式错误")));
        req.json = doc.object();
    }
    answer((*match.handler)(req));
}
