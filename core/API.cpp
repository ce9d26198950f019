#include "API.h"

#include "AnswerRules.h"
#include "CookieVault.h"
#include "FreedMemory.h"
#include "JsonRead.h"
#include "KeychainStore.h"
#include "SessionCookies.h"
#include "UploadForm.h"

#include <QCoroSignal>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QReadWriteLock>
#include <QSettings>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <optional>

#ifndef VORN_DEFAULT_API_HOST
#define VORN_DEFAULT_API_HOST "http://127.0.0.1:8787"
#endif

namespace {

const QString &kNetworkFailed = AnswerRules::kNetworkFailed;
const QString &kNotHttp = AnswerRules::kUnreadable;
const QString kUploadFailed = QStringLiteral("上传失败");
const QString kBadAddress = QStringLiteral("请求地址无效");
constexpr char kUserAgent[] = "VornMac/1.0.0 (macOS)";

QReadWriteLock &hostLock()
{
    static QReadWriteLock lock;
    return lock;
}

std::optional<QString> &hostOverride()
{
    static std::optional<QString> value;
    return value;
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    if (!address.setAddress(host))
        return false;
    return address.isLoopback();
}

// Errors of the connection (refused, closed early, timed out, aborted, a
// redirect loop) and a garbled answer are transport failures even when a status
// line had arrived. The other codes only restate an HTTP status that came
// whole: Qt reports a 400 as a protocol error, a 407 as a proxy error and a
// 3xx without a usable Location as an unknown protocol; those are answers.
bool isTransportError(QNetworkReply::NetworkError error)
{
    if (error == QNetworkReply::NoError)
        return false;
    return int(error) < 100 || error == QNetworkReply::ProtocolFailure;
}

// As many as the network stack would follow by itself.
constexpr int kMaxHops = 50;

struct DeleteLater
{
    void operator()(QObject *o) const { o->deleteLater(); }
};

void removeLegacyEntry()
{
    QSettings settings;
    if (settings.contains(QLatin1String(SessionCookies::itemKey)))
        settings.remove(QLatin1String(SessionCookies::itemKey));
}

} // namespace

struct API::Prepared
{
    QNetworkRequest request;
    QByteArray method;
    std::optional<QByteArray> body;
    int idleMs = 0;
    // The session generation when the caller asked, not when the request left.
    quint64 generation = 0;
    // Sent instead of the jar's cookies when set. Such a request speaks for
    // another session: its answer's cookies and refusals are not this one's.
    std::optional<QByteArray> cookieHeader;
    // Set for a load that is skipped when its body has this digest.
    std::optional<QByteArray> knownDigest;
};

QString API::host()
{
    {
        QReadLocker locker(&hostLock());
        if (hostOverride())
            return *hostOverride();
    }
    const QByteArray env = qgetenv("VORN_API_HOST");
    if (!env.isEmpty())
        return QString::fromUtf8(env);
    return QStringLiteral(VORN_DEFAULT_API_HOST);
}

void API::setHost(const QString &host)
{
    QWriteLocker locker(&hostLock());
    hostOverride() = host;
}

QByteArray API::userAgent()
{
    return QByteArray(kUserAgent);
}

QString API::checkHost(const QString &host)
{
    if (host.isEmpty())
        return QStringLiteral("the service address is empty");
    if (host.endsWith(QLatin1Char('/')))
        return QStringLiteral("the service address must not end with \"/\": %1").arg(host);
    const QUrl url(host, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("the service address is not an absolute URL: %1").arg(host);
    if (!url.path().isEmpty() || url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty())
        return QStringLiteral("the service address must be scheme and host only (no path, query or user): %1").arg(host);
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("https"))
        return QString();
    if (scheme == QLatin1String("http")) {
        if (isLoopbackHost(url.host()))
            return QString();
        return QStringLiteral("plain http is accepted only for a loopback host (127.0.0.1, [::1], localhost): %1").arg(host);
    }
    return QStringLiteral("the service address must use https: %1").arg(host);
}

API &API::shared()
{
    // Never released: it lives as long as the process.
    static API *instance = new API();
    return *instance;
}

API::API(const QString &keychainService, QObject *parent)
    : API(std::make_unique<KeychainStore>(keychainService), parent)
{
}

API::API(std::unique_ptr<SecretStore> store, QObject *parent) : QObject(parent)
{
    m_nam = new QNetworkAccessManager(this);
    m_jar = new QNetworkCookieJar(m_nam);
    m_nam->setCookieJar(m_jar);
    // Not a child: it may have to finish the last write after this client is gone.
    m_vault = new CookieVault(std::move(store));
    connect(m_vault, &CookieVault::idle, this, &API::sessionSaved);
    runRestore();
}

API::~API()
{
    disconnect(m_vault, nullptr, this, nullptr);
    m_vault->retire();
}

QNetworkCookieJar *API::cookieJar() const
{
    return m_jar;
}

bool API::sessionSaving() const
{
    return m_vault->busy();
}

std::optional<API::Prepared> API::request(const QString &path, const QByteArray &method,
                                          const std::optional<QJsonObject> &body) const
{
    const QString text = path.startsWith(QLatin1String("http")) ? path : host() + path;
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return std::nullopt;
    Prepared p;
    p.request = QNetworkRequest(url);
    p.method = method;
    p.idleMs = m_limits.idleMs;
    p.generation = m_generation;
    p.request.setRawHeader("Accept", "application/json");
    p.request.setRawHeader("User-Agent", kUserAgent);
    if (body) {
        p.body = QJsonDocument(*body).toJson(QJsonDocument::Compact);
        p.request.setRawHeader("Content-Type", "application/json");
    }
    return p;
}

// Awaitables are made in their own statements throughout: g++ 12 can destroy
// the temporaries of a co_await expression twice.
QCoro::Task<> API::waitRestored()
{
    if (!m_restored) {
        auto restored = qCoro(this, &API::restoreFinished);
        co_await restored;
    }
}

QCoro::Task<Result<API::Reply>> API::exec(Prepared p)
{
    using R = Result<Reply>;
    QPointer<API> self(this);
    QCoro::Task<> restored = waitRestored();
    co_await restored;
    if (!self)
        co_return R::failure(kNetworkFailed);

    const quint64 generation = p.generation;
    QNetworkRequest req = p.request;
    // Cookies are taken from the answer by hand, so that an answer to a request
    // sent before a sign-out cannot bring the session back.
    req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    req.setTransferTimeout(p.idleMs);
    if (p.cookieHeader) {
        req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        if (!p.cookieHeader->isEmpty())
            req.setRawHeader("Cookie", *p.cookieHeader);
    }

    // Redirects are followed here, not by the network stack: Qt drops the body
    // of a redirect it cannot follow, and with it the service's `detail`.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const bool ownSession = !p.cookieHeader.has_value();
    QByteArray method = p.method;
    std::optional<QByteArray> body = p.body;
    QElapsedTimer clock;
    clock.start();

    for (int hop = 0;; ++hop) {
        // The session this request speaks for ended while it waited (for the
        // saved session, or between hops): nothing more goes out for it.
        if (ownSession && generation != m_generation)
            co_return R::failure(kNetworkFailed);
        QNetworkReply *raw = nullptr;
        if (method == "GET")
            raw = m_nam->get(req);
        else if (method == "DELETE")
            raw = m_nam->deleteResource(req);
        else if (method == "POST")
            raw = m_nam->post(req, body.value_or(QByteArray()));
        else if (method == "PUT")
            raw = m_nam->put(req, body.value_or(QByteArray()));
        else
            raw = m_nam->sendCustomRequest(req, method, body.value_or(QByteArray()));
        std::unique_ptr<QNetworkReply, DeleteLater> reply(raw);
        if (ownSession) {
            m_live.removeIf([](const Live &live) { return live.reply.isNull() || live.reply->isFinished(); });
            m_live.append(Live{raw, generation});
        }

        // The answer is taken a piece at a time as it comes, so the network
        // stack never holds more than a piece of it, and one bigger than the
        // cap is refused as soon as it passes the cap, announced or not.
        raw->setReadBufferSize(m_limits.readPieceBytes);
        auto received = std::make_shared<QByteArray>();
        auto oversize = std::make_shared<bool>(false);
        const qint64 cap = m_limits.maxAnswerBytes;
        auto refuseIfTooBig = [raw, cap, oversize, received](qint64 size) {
            if (!AnswerRules::tooBig(size, cap) || *oversize)
                return false;
            *oversize = true;
            *received = QByteArray();
            raw->abort();
            // What the refused answer filled goes back to the system with the
            // reply; left alone, the allocator would keep it for the rest of the run.
            connect(raw, &QObject::destroyed, [] { FreedMemory::release(); });
            return true;
        };
        connect(raw, &QNetworkReply::metaDataChanged, raw, [raw, refuseIfTooBig, received, cap] {
            const QVariant length = raw->header(QNetworkRequest::ContentLengthHeader);
            if (!length.isValid() || refuseIfTooBig(length.toLongLong()))
                return;
            received->reserve(qsizetype(std::min(length.toLongLong(), cap)));
        });
        connect(raw, &QNetworkReply::readyRead, raw, [raw, refuseIfTooBig, received, oversize] {
            if (*oversize || refuseIfTooBig(received->size() + raw->bytesAvailable()))
                return;
            received->append(raw->readAll());
        });

        // One limit for the whole exchange, however many hops it takes.
        auto *whole = new QTimer(raw);
        whole->setSingleShot(true);
        connect(whole, &QTimer::timeout, raw, [raw] {
            if (raw->error() == QNetworkReply::NoError)
                raw->abort();
        });
        whole->start(int(std::max<qint64>(0, m_limits.wholeMs - clock.elapsed())));

        if (!raw->isFinished()) {
            auto finished = qCoro(raw, &QNetworkReply::finished);
            co_await finished;
        }
        whole->stop();
        if (!self)
            co_return R::failure(kNetworkFailed);

        const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (*oversize || isTransportError(raw->error()))
            co_return R::failure(kNetworkFailed);
        if (!status.isValid())
            co_return R::failure(raw->error() == QNetworkReply::NoError ? kNotHttp : kNetworkFailed);

        // Cookies of every answer, a hop's before the next hop is asked for, so
        // that hop carries them; never those of an answer to a request sent
        // before a sign-out or on behalf of another session.
        if (generation == m_generation && ownSession) {
            const auto cookies = AnswerRules::cookiesFrom(raw->rawHeader("Set-Cookie"), raw->url());
            if (!cookies.isEmpty())
                m_jar->setCookiesFromUrl(cookies, raw->url());
        }

        const int code = status.toInt();
        const QByteArray location = raw->rawHeader("Location");
        // A Location that does not parse or leaves http(s) is no way on: the
        // answer stands as it is, with its `detail`.
        const std::optional<QUrl> target = AnswerRules::isFollowedHop(code, location)
            ? AnswerRules::hopTarget(raw->url(), location)
            : std::nullopt;
        if (target) {
            // A loop or a step from https down to http: as the network stack
            // would, a transport failure.
            const bool downgrade = raw->url().scheme() == QLatin1String("https")
                && target->scheme() == QLatin1String("http");
            if (downgrade || hop >= kMaxHops)
                co_return R::failure(kNetworkFailed);
            // 307 and 308 repeat the request; the others ask for the new place.
            if (code != 307 && code != 308 && method != "GET") {
                method = QByteArrayLiteral("GET");
                body.reset();
                req.setHeader(QNetworkRequest::ContentTypeHeader, QVariant());
            }
            req.setUrl(*target);
            continue;
        }

        if (generation == m_generation && ownSession)
            persistCookies();

        received->append(raw->readAll());
        const QByteArray bytes = std::move(*received);
        Reply answer;
        if (p.knownDigest && code >= 200 && code < 300) {
            answer.digest = digestOf(bytes);
            if (!p.knownDigest->isEmpty() && answer.digest == *p.knownDigest) {
                answer.unchanged = true;
                co_return R::success(std::move(answer));
            }
        }
        const AnswerRules::Outcome outcome = AnswerRules::read(AnswerRules::kindOf(p.method), code, bytes);
        if (outcome.ok()) {
            answer.value = outcome.value;
            co_return R::success(std::move(answer));
        }
        if (ownSession && AnswerRules::endsSession(code, req.url().path()))
            reportSessionRefused(outcome.error, generation);
        co_return R::failure(outcome.error);
    }
}

void API::reportSessionRefused(const QString &message, quint64 generation)
{
    if (generation == m_generation)
        emit sessionRefused(message);
}

QCoro::Task<JsonResult> API::verb(QString path, QByteArray method, std::optional<QJsonObject> body)
{
    auto prepared = request(path, method, body);
    if (!prepared)
        co_return JsonResult::failure(kBadAddress);
    QCoro::Task<Result<Reply>> exchange = exec(std::move(*prepared));
    const Result<Reply> r = co_await exchange;
    if (!r.ok())
        co_return JsonResult::failure(r.message());
    co_return JsonResult::success(r.value.value.isObject() ? r.value.value.toObject() : QJsonObject());
}

QCoro::Task<JsonResult> API::postWithCookie(QString path, QString cookieHeader)
{
    auto prepared = request(path, QByteArrayLiteral("POST"), QJsonObject());
    if (!prepared)
        co_return JsonResult::failure(kBadAddress);
    prepared->cookieHeader = cookieHeader.toUtf8();
    QCoro::Task<Result<Reply>> exchange = exec(std::move(*prepared));
    const Result<Reply> r = co_await exchange;
    if (!r.ok())
        co_return JsonResult::failure(r.message());
    co_return JsonResult::success(r.value.value.isObject() ? r.value.value.toObject() : QJsonObject());
}

QCoro::Task<JsonResult> API::getObject(QString path)
{
    return verb(std::move(path), QByteArrayLiteral("GET"), std::nullopt);
}

QCoro::Task<Result<API::Fresh>> API::getObjectIfChanged(QString path, QByteArray knownDigest)
{
    using R = Result<Fresh>;
    auto prepared = request(path, QByteArrayLiteral("GET"), std::nullopt);
    if (!prepared)
        co_return R::failure(kBadAddress);
    prepared->knownDigest = std::move(knownDigest);
    QCoro::Task<Result<Reply>> exchange = exec(std::move(*prepared));
    const Result<Reply> r = co_await exchange;
    if (!r.ok())
        co_return R::failure(r.message());
    Fresh fresh;
    fresh.digest = r.value.digest;
    fresh.unchanged = r.value.unchanged;
    if (!fresh.unchanged && r.value.value.isObject())
        fresh.value = r.value.value.toObject();
    co_return R::success(std::move(fresh));
}

QByteArray API::digestOf(const QByteArray &body)
{
    // Two differently seeded 64-bit hashes and the length: nothing an
    // unchanged list could be mistaken for, at a fraction of the cost of a
    // cryptographic hash over megabytes every few seconds.
    QByteArray digest;
    const quint64 parts[3] = {quint64(qHash(body, 0x5bd1e995u)), quint64(qHash(body, 0x27d4eb2fu)),
                              quint64(body.size())};
    digest.append(reinterpret_cast<const char *>(parts), sizeof(parts));
    return digest;
}

QCoro::Task<JsonResult> API::post(QString path, std::optional<QJsonObject> body)
{
    return verb(std::move(path), QByteArrayLiteral("POST"), body.value_or(QJsonObject()));
}

QCoro::Task<JsonResult> API::put(QString path, QJsonObject body)
{
    return verb(std::move(path), QByteArrayLiteral("PUT"), std::move(body));
}

QCoro::Task<JsonResult> API::del(QString path)
{
    return verb(std::move(path), QByteArrayLiteral("DELETE"), std::nullopt);
}

QCoro::Task<Result<QString>> API::upload(QByteArray jpeg, QString fileName)
{
    using R = Result<QString>;
    const QByteArray boundary = UploadForm::boundary(QDateTime::currentMSecsSinceEpoch());
    const QUrl url(host() + QLatin1String("/api/upload"), QUrl::TolerantMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        co_return R::failure(kBadAddress);
    Prepared p;
    p.request = QNetworkRequest(url);
    p.method = QByteArrayLiteral("POST");
    p.idleMs = m_limits.uploadIdleMs;
    p.generation = m_generation;
    p.request.setRawHeader("Content-Type", UploadForm::contentType(boundary));
    p.request.setRawHeader("User-Agent", kUserAgent);
    p.body = UploadForm::body(boundary, jpeg, fileName);

    QCoro::Task<Result<Reply>> exchange = exec(std::move(p));
    const Result<Reply> r = co_await exchange;
    if (!r.ok())
        co_return R::failure(r.message());
    if (!r.value.value.isObject())
        co_return R::failure(kUploadFailed);
    const QJsonObject answer = r.value.value.toObject();
    QString stored = dStr(answer, QStringLiteral("url"));
    if (stored.isEmpty())
        stored = dStr(answer, QStringLiteral("path"));
    if (stored.isEmpty())
        co_return R::failure(kUploadFailed);
    co_return R::success(stored);
}

QList<QNetworkCookie> API::baseCookies() const
{
    const QUrl base(host() + QLatin1Char('/'));
    if (!base.isValid() || base.host().isEmpty())
        return {};
    return m_jar->cookiesForUrl(base);
}

QCoro::Task<> API::restoreCookies()
{
    if (m_restoreStarted)
        return waitRestored();
    return runRestore();
}

QCoro::Task<> API::runRestore()
{
    m_restoreStarted = true;
    QPointer<API> self(this);
    const quint64 generation = m_generation;
    QCoro::Task<SecretStore::ReadResult> reading = m_vault->read();
    const SecretStore::ReadResult saved = co_await reading;
    if (!self)
        co_return;

    std::optional<QJsonArray> records;
    bool migrate = false;
    if (saved.status == SecretStore::ReadStatus::Found) {
        records = SessionCookies::parse(saved.data);
    } else {
        const QVariant legacy = QSettings().value(QLatin1String(SessionCookies::itemKey));
        if (legacy.isValid()) {
            records = SessionCookies::parseLegacy(legacy);
            // Only moved when the keychain works; otherwise the old entry stays
            // the one copy of the session.
            migrate = saved.status == SecretStore::ReadStatus::Missing;
        }
    }
    if (saved.status == SecretStore::ReadStatus::Failed)
        m_vault->setAvailable(false);

    // A sign-out while the keychain was being read wins over the saved session.
    if (generation == m_generation) {
        if (records) {
            const QString defaultDomain = QUrl(host()).host();
            const auto cookies = SessionCookies::decode(*records, defaultDomain);
            for (const QNetworkCookie &c : cookies)
                m_jar->insertCookie(c);
        }
        if (migrate) {
            if (records) {
                m_vault->write(QJsonDocument(*records).toJson(QJsonDocument::Compact), [](bool ok) {
                    if (ok)
                        removeLegacyEntry();
                });
            } else {
                removeLegacyEntry();   // unreadable: nothing to move
            }
        }
    }

    m_restored = true;
    m_vault->setReady();
    emit restoreFinished();
}

void API::persistCookies()
{
    // Before the saved session has been read, a write would overwrite it.
    if (!m_restored)
        return;
    m_vault->write(SessionCookies::encode(baseCookies()));
}

QString API::cookieHeaderValue() const
{
    QStringList parts;
    const auto cookies = baseCookies();
    for (const QNetworkCookie &c : cookies)
        parts.append(QString::fromUtf8(c.name()) + QLatin1Char('=') + QString::fromUtf8(c.value()));
    return parts.join(QLatin1String("; "));
}

void API::clearSession()
{
    const auto cookies = baseCookies();
    for (const QNetworkCookie &c : cookies)
        m_jar->deleteCookie(c);
    ++m_generation;
    m_vault->remove();
    removeLegacyEntry();
    // Every exchange of the session that ended stops and fails; each caller
    // already treats an answer of an ended session as nothing. Stopped once
    // the caller of this is done: the callers they wake must not run in the
    // middle of the sign-out that ends them.
    QList<QPointer<QNetworkReply>> ended;
    for (const Live &l : std::exchange(m_live, {})) {
        if (l.generation == m_generation)
            m_live.append(l);
        else
            ended.append(l.reply);
    }
    QTimer::singleShot(0, this, [ended] {
        for (const QPointer<QNetworkReply> &reply : ended) {
            // One that already failed (the session's end refused it, say) is
            // finishing on its own; Qt warns when a failed reply is stopped.
            if (reply && !reply->isFinished() && reply->error() == QNetworkReply::NoError)
                reply->abort();
        }
    });
}
