/*
 * Signs people in by phone in two steps. send_code chooses a code, and login checks it, creates
 * the user on first sight, opens a session and hands its token over in a cookie; logout removes
 * the session and expires that cookie. The steps share two tables in the store, both keyed by
 * phone: the issued codes and the count of wrong tries. The demo phone skips the first table and
 * uses its fixed code, but its wrong tries are counted like the others.
 */
#include "AuthRoutes.h"

#include "Router.h"
#include "ServiceStore.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace {
using Status = QHttpServerResponse::StatusCode;
// A code stops working after this many wrong tries, so it cannot be guessed.
constexpr int kMaxWrongCodes = 5;

// Mainland mobile numbers: eleven ASCII digits starting with 1.
bool isPhone(const QString &phone)
{
    // "$" also matches just before a final line break, so callers trim the text first.
    static const QRegularExpression rx(QStringLiteral("^1[0-9]{10}$"));
    return rx.match(phone).hasMatch();
}

QByteArray sessionCookie(const QByteArray &token, bool expire)
{
    // Host-only, whole site, not readable by scripts; no Secure on plain-http loopback.
    QByteArray c = "vorn_session=" + token + "; Path=/; HttpOnly; SameSite=Lax";
    // Without Max-Age a browser keeps the cookie for its own session only; zero makes it drop the
    // cookie at once.
    if (expire)
        c += "; Max-Age=0";
    return c;
}
}

void AuthRoutes::install(Router &router, ServiceStore &store, const QString &demoPhone, const QString &demoCode)
{
    router.add("POST", QStringLiteral("/api/auth/send_code"), [&store, demoPhone, demoCode](const ServiceRequest &r) {
        const QString phone = r.json.value(QStringLiteral("phone")).toString().trimmed();
        if (!isPhone(phone))
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("请输入正确的手机号"));
        QString code;
        if (!demoPhone.isEmpty() && phone == demoPhone) {
            code = demoCode;
        } else {
            // The upper bound is exclusive, so codes run from 100000 to 999999 and have six digits
            // with no leading zero. insert() replaces an earlier code for the phone, leaving just
            // the latest one valid.
            code = QString::number(QRandomGenerator::system()->bounded(100000, 1000000));
            store.issuedCodes.insert(phone, code);
        }
        store.failedCodeTries.remove(phone);
        return ServiceRequest::ok({{QStringLiteral("ok"), true}, {QStringLiteral("demo_code"), code}});
    }, Router::Access::Open);

    router.add("POST", QStringLiteral("/api/auth/login"), [&store, demoPhone, demoCode](const ServiceRequest &r) {
        const QString phone = r.json.value(QStringLiteral("phone")).toString().trimmed();
        const QString code = r.json.value(QStringLiteral("code")).toString().trimmed();
        if (!isPhone(phone))
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("请输入正确的手机号"));
        if (code.isEmpty())
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("请输入验证码"));
        const bool isDemo = !demoPhone.isEmpty() && phone == demoPhone;
        const QString expected = isDemo ? demoCode : store.issuedCodes.value(phone);
        // Tested before the code itself, so after five wrong tries the sixth is refused even with
        // the right code, until send_code clears the count.
        if (store.failedCodeTries.value(phone) >= kMaxWrongCodes)
            return ServiceRequest::refuse(Status::TooManyRequests, QStringLiteral("验证码错误次数过多，请重新获取"));
        if (expected.isEmpty() || code != expected) {
            // Tries are counted only while there is a code to guess; a phone that never asked for
            // one adds no entry.
            if (!expected.isEmpty())
                store.failedCodeTries[phone] += 1;
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("验证码错误"));
        }
        if (!isDemo)
            store.issuedCodes.remove(phone);    // one sign-in per code
        store.failedCodeTries.remove(phone);

        qint64 userId = store.userIdForPhone(phone);
        // Zero means no user has this phone yet. The invitation code is taken only at this moment,
        // so one sent at a later sign-in is ignored. It is cut to 32 characters and later matched
        // by the invitation list.
        if (userId == 0) {
            ServiceUser &u = store.createUser(phone);
            u.inviteCode = r.json.value(QStringLiteral("invite_code")).toString().trimmed().left(32);
            u.joinedOn = store.today();
            userId = u.id;
        }
        const QByteArray token = store.openSession(userId);
        QHttpServerResponse response = ServiceRequest::ok({{QStringLiteral("ok"), true},
                                                           {QStringLiteral("user"), store.ownProfile(*store.user(userId))}});
        response.addHeader("Set-Cookie", sessionCookie(token, false));
        return response;
    }, Router::Access::Open);

    router.add("POST", QStringLiteral("/api/auth/logout"), [&store](const ServiceRequest &r) {
        store.sessions.remove(r.sessionToken);
        QHttpServerResponse response = ServiceRequest::ok({{QStringLiteral("ok"), true}});
        response.addHeader("Set-Cookie", sessionCookie("", true));
        return response;
    });
}
