/*
 * Runs the two identity checks, real name and avatar photo, as small state machines kept in
 * ServiceUser. An apply route validates the submission, sets the status to pending, clears the old
 * note and calls store.onVerifySubmitted if one is set; review() later turns the status into
 * approved or rejected. The meta routes and the successful apply and reset answers build their
 * JSON with the same helpers, so the client sees one shape throughout.
 */
#include "VerifyRoutes.h"

#include "Router.h"
#include "ServiceStore.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace {
using Status = QHttpServerResponse::StatusCode;
// Used for the limit itself, the rule text and max_per_day, so the three can't drift apart.
constexpr int kAvatarTriesPerDay = 3;

// A status other than the three named ones, including "none" and an empty string, reads as not
// verified.
QString statusText(const QString &status)
{
    if (status == QLatin1String("pending"))
        return QStringLiteral("审核中");
    if (status == QLatin1String("approved"))
        return QStringLiteral("已认证");
    if (status == QLatin1String("rejected"))
        return QStringLiteral("未通过");
    return QStringLiteral("未认证");
}

// Mainland identity-card numbers: 17 digits and a check character (ISO 7064 MOD 11-2).
bool validIdNumber(const QString &id)
{
    static const QRegularExpression rx(QStringLiteral("^\\d{17}[\\dX]$"));
    // The match guarantees 17 digits followed by a digit or X, which makes the fixed indexes below
    // valid. A lower-case x fails, so the caller converts to upper case first.
    if (!rx.match(id).hasMatch())
        return false;
    static const int weights[] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += id[i].digitValue() * weights[i];
    // The weighted sum modulo 11 picks the expected check character. Seventeen ones add up to 100,
    // 100 % 11 is 1, and index 1 holds '0', so 111111111111111110 passes.
    return id[17] == QLatin1Char("10X98765432"[sum % 11]);
}

// Keeps the first three and last four characters and stars the rest, so an 18-character number
// shows 11 stars. A non-empty id needs at least seven characters for the star count to make sense;
// the apply route validates the number before calling this.
QString mask(const QString &id)
{
    return id.isEmpty() ? QString() : id.left(3) + QString(id.size() - 7, QLatin1Char('*')) + id.right(4);
}

// What the user gets back depends on the status: the masked number appears while pending and once
// approved, but the real name and the time only once approved. After a rejection all three are
// empty. The time is cut to minutes, so 2026-12-01T08:30:15 becomes 2026-12-01 08:30.
QJsonObject realnameMeta(const ServiceUser &u, const QString &note)
{
    const bool approved = u.realnameStatus == QLatin1String("approved");
    return {
        {QStringLiteral("status"), u.realnameStatus},
        {QStringLiteral("status_text"), statusText(u.realnameStatus)},
        {QStringLiteral("reject_note"), note},
        {QStringLiteral("rules"), QJsonArray{QStringLiteral("请填写身份证上的真实姓名和号码"),
                                             QStringLiteral("信息仅用于实名核验，不会对外展示"),
                                             QStringLiteral("审核通常在 1 个工作日内完成")}},
        {QStringLiteral("real_name"), approved ? u.realName : QString()},
        {QStringLiteral("id_no_mask"), approved || u.realnameStatus == QLatin1String("pending") ? u.idMask : QString()},
        {QStringLiteral("verified_at"), approved ? ServiceStore::iso(u.realnameAt).left(16).replace(QLatin1Char('T'), QLatin1Char(' ')) : QString()},
        {QStringLiteral("enabled"), true},
    };
}

QJsonObject avatarMeta(const ServiceStore &store, const ServiceUser &u, const QString &note)
{
    // Prefers the submitted photo over the public avatar. review() leaves avatarPending filled, so
    // after a rejection current_url still shows the refused photo and has_photo stays true until a
    // reset, while "avatar" keeps the public picture.
    const QString current = u.avatarPending.isEmpty() ? store.avatarUrl(u.avatar) : u.avatarPending;
    return {
        {QStringLiteral("status"), u.avatarStatus},
        {QStringLiteral("status_text"), statusText(u.avatarStatus)},
        {QStringLiteral("reject_note"), note},
        {QStringLiteral("rules"), QJsonArray{QStringLiteral("请上传本人清晰正脸照片"),
                                             QStringLiteral("不要使用合照、卡通或明星照片"),
                                             QStringLiteral("每天最多提交 %1 次").arg(kAvatarTriesPerDay)}},
        {QStringLiteral("avatar"), store.avatarUrl(u.avatar)},
        {QStringLiteral("current_url"), current},
        {QStringLiteral("verified"), u.verified},
        {QStringLiteral("has_photo"), !u.avatarPending.isEmpty()},
        {QStringLiteral("max_per_day"), kAvatarTriesPerDay},
    };
}
}

// Settles one of the two checks, with realName choosing which. The current status is not tested,
// so callers must pass a user whose submission is pending. An unknown user is ignored. Approval
// clears the note and rejection stores it.
void VerifyRoutes::review(ServiceStore &store, qint64 userId, bool realName, bool approved, const QString &note)
{
    ServiceUser *u = store.user(userId);
    if (!u)
        return;
    // A reference, so the assignment below changes the chosen field in the user record itself.
    QString &status = realName ? u->realnameStatus : u->avatarStatus;
    status = approved ? QStringLiteral("approved") : QStringLiteral("rejected");
    if (realName && approved)
        u->realnameAt = store.now();
    // The submitted photo replaces the public avatar only at this point; until then, and after a
    // rejection, others keep seeing the old one.
    if (!realName && approved) {
        u->verified = true;
        u->avatar = u->avatarPending;
    }
    (realName ? u->realnameNote : u->avatarNote) = approved ? QString() : note;
}

void VerifyRoutes::install(Router &router, ServiceStore &store)
{
    router.add("GET", QStringLiteral("/api/realname/meta"), [&store](const ServiceRequest &r) {
        return ServiceRequest::ok(realnameMeta(*store.user(r.userId), store.user(r.userId)->realnameNote));
    });

    router.add("POST", QStringLiteral("/api/realname/apply"), [&store](const ServiceRequest &r) {
        ServiceUser &me = *store.user(r.userId);
        // A rejected user may apply again, but an approved real name is final here. The avatar
        // route differs and blocks only while a photo is pending.
        if (me.realnameStatus == QLatin1String("pending") || me.realnameStatus == QLatin1String("approved"))
            return ServiceRequest::refuse(Status::Conflict, QStringLiteral("已提交过实名认证"));
        // toBool() yields true only for a JSON true, so a missing field, 1 or the text "true"
        // counts as not agreed.
        if (!r.json.value(QStringLiteral("agree")).toBool())
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("请先同意实名认证规则"));
        const QString name = r.json.value(QStringLiteral("real_name")).toString().trimmed();
        // Upper case lets a number typed with a final x pass the check, which knows only X.
        const QString id = r.json.value(QStringLiteral("id_no")).toString().trimmed().toUpper();
        // Two to twenty characters, each from U+4E00 to U+9FFF or the middle dot found in some
        // transliterated names.
        static const QRegularExpression nameRx(QStringLiteral("^[\\x{4e00}-\\x{9fff}·]{2,20}$"));
        if (!nameRx.match(name).hasMatch())
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("请填写身份证上的中文姓名"));
        if (!validIdNumber(id))
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("身份证号格式不正确"));
        // Nothing is stored until all checks have passed, and of the number only the masked form
        // is kept.
        me.realName = name;
        me.idMask = mask(id);
        me.realnameStatus = QStringLiteral("pending");
        me.realnameNote.clear();
        // Called once the record is complete, so a hook that calls review() straight away finds a
        // pending submission, and the answer built afterwards already carries its decision.
        if (store.onVerifySubmitted)
            store.onVerifySubmitted(me.id, true);
        return ServiceRequest::ok(realnameMeta(me, me.realnameNote));
    });

    router.add("GET", QStringLiteral("/api/avatar/meta"), [&store](const ServiceRequest &r) {
        return ServiceRequest::ok(avatarMeta(store, *store.user(r.userId), store.user(r.userId)->avatarNote));
    });

    router.add("POST", QStringLiteral("/api/avatar/apply"), [&store](const ServiceRequest &r) {
        ServiceUser &me = *store.user(r.userId);
        if (me.avatarStatus == QLatin1String("pending"))
            return ServiceRequest::refuse(Status::Conflict, QStringLiteral("照片正在审核中"));
        if (!r.json.value(QStringLiteral("agree")).toBool())
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("请先同意头像认证规则"));
        // Only a picture this user uploaded to us, named by its url or its path.
        const QString path = store.ownUpload(r.userId, r.json.value(QStringLiteral("image_url")).toString());
        if (path.isEmpty())
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("请先上传认证照片"));
        // The counter belongs to one day. It must be reset before the limit is tested, or
        // yesterday's three tries would block today's first.
        if (me.avatarDay != store.today()) {
            me.avatarDay = store.today();
            me.avatarTries = 0;
        }
        if (me.avatarTries >= kAvatarTriesPerDay)
            return ServiceRequest::refuse(Status::TooManyRequests, QStringLiteral("今天的提交次数已用完，明天再试"));
        // Counted only after every check has passed, so refused requests cost nothing. Counts 0, 1
        // and 2 let a submission through, and the fourth of the day is refused.
        me.avatarTries += 1;
        // Stored as a full url, since avatarMeta() returns it as it is for current_url.
        me.avatarPending = store.baseUrl + path;
        me.avatarStatus = QStringLiteral("pending");
        me.avatarNote.clear();
        if (store.onVerifySubmitted)
            store.onVerifySubmitted(me.id, false);
        return ServiceRequest::ok(avatarMeta(store, me, me.avatarNote));
    });

    router.add("POST", QStringLiteral("/api/avatar/reset"), [&store](const ServiceRequest &r) {
        ServiceUser &me = *store.user(r.userId);
        if (me.avatarStatus == QLatin1String("pending"))
            return ServiceRequest::refuse(Status::Conflict, QStringLiteral("照片正在审核中，暂不能重置"));
        // Clears the verification but leaves the public avatar and the day's try count alone, so a
        // reset doesn't buy extra submissions.
        me.avatarStatus = QStringLiteral("none");
        me.avatarPending.clear();
        me.verified = false;
        me.avatarNote.clear();
        return ServiceRequest::ok(avatarMeta(store, me, me.avatarNote));
    });
}
