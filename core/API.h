#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QCoroTask>

#include <optional>

class QNetworkAccessManager;
class QNetworkCookieJar;
class QNetworkRequest;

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
    ~API() override;

    // Base URL of the service, e.g. "http://127.0.0.1:8787": no path, no trailing "/".
    static QString host();
    static void setHost(const QString &host);
    // Empty when acceptable, else the reason it was refused.
    static QString checkHost(const QString &host);

    QCoro::Task<JsonResult> getObject(QString path);
    QCoro::Task<JsonResult> post(QString path, std::optional<QJsonObject> body = std::nullopt);
    QCoro::Task<JsonResult> put(QString path, QJsonObject body);
    // "delete" is a C++ keyword.
    QCoro::Task<JsonResult> del(QString path);
    QCoro::Task<Result<QString>> upload(QByteArray jpeg, QString fileName);

    // Saved session.
    QCoro::Task<> restoreCookies();
    void persistCookies();
    QString cookieHeaderValue() const;
    void clearSession();

    QNetworkCookieJar *cookieJar() const;
};
