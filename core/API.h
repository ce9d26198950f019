#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QCoroTask>

#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkCookieJar;
class QNetworkRequest;
class CookieVault;
class SecretStore;

// The one error type of the client: its message is already the text shown to the user.
struct APIError
{
    QString message;
    QString errorDescription() const { return message; }
};

// What every asynchronous call of API gives back: a value, or an APIError.
template<typename T>
struct Result
{
    T value{};
    std::optional<APIError> error;

    bool ok() const { return !error.has_value(); }
    QString message() const { return error ? error->message : QString(); }

    static Result success(T v) { return Result{std::move(v), std::nullopt}; }
    static Result failure(QString message) { return Result{T{}, APIError{std::move(message)}}; }
};
using JsonResult = Result<QJsonObject>;

// The one HTTP client of the app. API::shared() is the process-wide instance;
// tests construct their own instances (with their own keychain service name) to
// simulate a restart of the application.
class API : public QObject
{
    Q_OBJECT
public:
    static API &shared();

    explicit API(const QString &keychainService = QStringLiteral("Vorn"), QObject *parent = nullptr);
    // With another home for the saved session (tests: a failing or counting store).
    explicit API(std::unique_ptr<SecretStore> store, QObject *parent = nullptr);
    ~API() override;

    // Base URL of the service, e.g. "http://127.0.0.1:8787": no path, no trailing "/".
    static QString host();
    static void setHost(const QString &host);
    // Empty when acceptable, else the reason it was refused.
    static QString checkHost(const QString &host);
    // The "User-Agent" of every request, the chat socket's handshake included.
    static QByteArray userAgent();

    QCoro::Task<JsonResult> getObject(QString path);
    // A load whose answer is read only when its body differs from the one
    // `knownDigest` (an earlier answer's `digest`) stands for. Long lists
    // asked for on a timer mostly come back as they were: those answers are
    // not parsed at all. An empty `knownDigest` matches no answer.
    struct Fresh
    {
        QJsonObject value;   // empty when `unchanged`
        QByteArray digest;   // stands for the body's bytes
        bool unchanged = false;
    };
    QCoro::Task<Result<Fresh>> getObjectIfChanged(QString path, QByteArray knownDigest);
    // The digest getObjectIfChanged gives a body.
    static QByteArray digestOf(const QByteArray &body);
    QCoro::Task<JsonResult> post(QString path, std::optional<QJsonObject> body = std::nullopt);
    QCoro::Task<JsonResult> put(QString path, QJsonObject body);
    // "delete" is a C++ keyword.
    QCoro::Task<JsonResult> del(QString path);
    QCoro::Task<Result<QString>> upload(QByteArray jpeg, QString fileName);
    // A POST that carries the given Cookie header instead of the jar's: the
    // sign-out tells the service about a session this client has already let go.
    QCoro::Task<JsonResult> postWithCookie(QString path, QString cookieHeader);

    // Which session a request or a socket belongs to; every clearSession() starts a new one.
    quint64 sessionGeneration() const { return m_generation; }
    // The service says a session is over (a 401 to a request of it, or the chat
    // socket closed for it): sessionRefused is emitted with the service's text
    // when `generation` is still the current session.
    void reportSessionRefused(const QString &message, quint64 generation);

    // Saved session.
    QCoro::Task<> restoreCookies();
    void persistCookies();
    QString cookieHeaderValue() const;
    void clearSession();

    QNetworkCookieJar *cookieJar() const;

    // The limits of one exchange. The defaults are the product's; tests shrink
    // them instead of waiting for real minutes.
    struct Limits
    {
        int idleMs = 60'000;          // no byte moved for this long: give up
        int uploadIdleMs = 90'000;
        int wholeMs = 90'000;         // a whole exchange, however busy
        qint64 maxAnswerBytes = 32LL * 1024 * 1024;
        qint64 readPieceBytes = 1024 * 1024;   // the most the network stack holds of an answer
    };
    void setLimits(const Limits &limits) { m_limits = limits; }
    Limits limits() const { return m_limits; }

    // True while the saved session has been read and restored (or found absent).
    bool sessionRestored() const { return m_restored; }
    // True while a snapshot of the session is still on its way to the keychain.
    bool sessionSaving() const;

Q_SIGNALS:
    void restoreFinished();
    void sessionSaved();
    void sessionRefused(const QString &message);

private:
    struct Prepared;
    std::optional<Prepared> request(const QString &path, const QByteArray &method,
                                    const std::optional<QJsonObject> &body) const;
    struct Reply
    {
        QJsonValue value;
        QByteArray digest;   // set only when the request asked to compare
        bool unchanged = false;
    };
    QCoro::Task<Result<Reply>> exec(Prepared prepared);
    QCoro::Task<JsonResult> verb(QString path, QByteArray method, std::optional<QJsonObject> body);
    QCoro::Task<> waitRestored();
    QCoro::Task<> runRestore();
    QList<class QNetworkCookie> baseCookies() const;

    QNetworkAccessManager *m_nam = nullptr;
    QNetworkCookieJar *m_jar = nullptr;
    CookieVault *m_vault = nullptr;
    Limits m_limits;
    bool m_restoreStarted = false;
    bool m_restored = false;
    // Bumped by clearSession(): answers to requests sent before it keep their cookies to themselves.
    quint64 m_generation = 0;
    // The exchanges of the session on their way, which clearSession() ends:
    // left to run, slow ones would hold every connection to the service, and
    // the sign-out and the next sign-in would wait behind them.
    struct Live
    {
        QPointer<QNetworkReply> reply;
        quint64 generation = 0;
    };
    QList<Live> m_live;
};
