/*
 * Answers the account pages: membership state, feedback tickets, legal texts, invitations and
 * account deletion. The handlers keep a reference to the store, which therefore has to outlive the
 * router. A feedback post becomes a ticket with a staff answer already in it plus a matching
 * notice; a later reply from its owner sets the ticket back to open, and the list of own tickets
 * shows both through ticketJson. Legal texts come from a constant table and need no store.
 */
#include "AccountRoutes.h"

#include "Router.h"
#include "ServiceStore.h"
#include "TextRules.h"

#include <algorithm>

#include <QJsonArray>

namespace {
using Status = QHttpServerResponse::StatusCode;

// Built on the first call and shared afterwards. The feedback page is offered this list in this
// order, and a posted category is checked against it. The last entry is also the fallback written
// out in the feedback handler, so renaming it means changing both places.
const QStringList &categories()
{
    static const QStringList list = {QStringLiteral("账号问题"), QStringLiteral("匹配推荐"), QStringLiteral("聊天消息"),
                                     QStringLiteral("积分礼物"), QStringLiteral("举报投诉"), QStringLiteral("其他")};
    return list;
}

// Plain pointers to string literals. Title and body hold Chinese text and must be read with
// fromUtf8; version and date are ASCII, for which fromLatin1 is enough.
struct LegalDoc
{
    const char *key, *title, *version, *effective, *body;
};
// One key holds characters that must be percent-encoded in a query.
const LegalDoc kDocs[] = {
    {"terms", "用户协议", "3", "2024-03-01", "欢迎使用 Vorn。注册即表示你同意遵守本协议……\n一、账号\n请妥善保管你的账号和验证码。"},
    {"privacy", "隐私政策", "5", "2024-04-15", "我们重视你的隐私。本政策说明我们收集哪些信息、如何使用……"},
    {"minor & guardian #1", "未成年人保护说明", "1", "2024-01-10", "Vorn 仅面向 18 岁以上用户……"},
};

// The ticket number is the id padded with zeros to six digits: id 42 gives FK000042, while 1234567
// is wider than the field and stays whole as FK1234567. Only the status "replied" has a label of
// its own; whatever else is stored is shown as being handled.
QJsonObject ticketJson(const ServiceTicket &t)
{
    QJsonArray replies;
    for (const auto &reply : t.replies)
        replies.append(QJsonObject{{QStringLiteral("from"), reply.first}, {QStringLiteral("body"), reply.second}});
    return {
        {QStringLiteral("id"), t.id},
        {QStringLiteral("no"), QStringLiteral("FK%1").arg(t.id, 6, 10, QLatin1Char('0'))},
        {QStringLiteral("status"), t.status},
        {QStringLiteral("status_label"), t.status == QLatin1String("replied") ? QStringLiteral("已回复") : QStringLiteral("处理中")},
        {QStringLiteral("category"), t.category},
        {QStringLiteral("content"), t.content},
        {QStringLiteral("replies"), replies},
        {QStringLiteral("created_at"), ServiceStore::iso(t.at)},
    };
}
}

void AccountRoutes::install(Router &router, ServiceStore &store)
{
    router.add("GET", QStringLiteral("/api/membership/me"), [&store](const ServiceRequest &r) {
        // The pointer is dereferenced directly, so r.userId must name an existing user by the time
        // this handler runs.
        const ServiceUser &me = *store.user(r.userId);
        const bool member = store.isMember(me);
        // The last day counts as a day left, hence the added one: with today 10 May and
        // memberUntil 12 May, daysTo() gives 2 and the answer is 3. On 12 May itself it is 1.
        const int daysLeft = member ? int(store.today().daysTo(me.memberUntil)) + 1 : 0;
        // The end of membership is sent as 15:59:59 UTC, which is 23:59:59 in China, the end of
        // the last day there. The date is also sent after membership has lapsed; a valid date
        // without membership is what separates "expired" from "none".
        const QJsonObject membership{
            {QStringLiteral("is_member"), member},
            {QStringLiteral("plan"), member ? me.memberPlan : QString()},
            {QStringLiteral("expire_at"), me.memberUntil.isValid()
                                              ? ServiceStore::iso(QDateTime(me.memberUntil, QTime(15, 59, 59), Qt::UTC)) : QString()},
            {QStringLiteral("status"), member ? QStringLiteral("active") : me.memberUntil.isValid() ? QStringLiteral("expired")
                                                                                                    : QStringLiteral("none")},
            {QStringLiteral("days_left"), daysLeft},
        };
        return ServiceRequest::ok({{QStringLiteral("membership"), membership}, {QStringLiteral("is_member"), member},
                                   {QStringLiteral("days_left"), daysLeft}});
    });

    router.add("GET", QStringLiteral("/api/feedback/meta"), [](const ServiceRequest &) {
        const QJsonArray faq{
            QJsonObject{{QStringLiteral("q"), QStringLiteral("收不到验证码怎么办？")},
                        {QStringLiteral("a"), QStringLiteral("请确认手机号正确，稍等一分钟后重新获取。")}},
            QJsonObject{{QStringLiteral("q"), QStringLiteral("每天能喜欢多少人？")},
                        {QStringLiteral("a"), QStringLiteral("每天有固定的喜欢次数，第二天自动恢复。")}},
            QJsonObject{{QStringLiteral("q"), QStringLiteral("如何举报骚扰？")},
                        {QStringLiteral("a"), QStringLiteral("在聊天设置或对方资料页选择“举报”。")}},
        };
        return ServiceRequest::ok({{QStringLiteral("email"), QStringLiteral("help@vorn.example")},
                                   {QStringLiteral("service_hours"), QStringLiteral("每天 9:00–21:00")},
                                   {QStringLiteral("faq"), faq},
                                   {QStringLiteral("categories"), QJsonArray::fromStringList(categories())}});
    });

    router.add("GET", QStringLiteral("/api/feedback/mine"), [&store](const ServiceRequest &r) {
        QJsonArray items;
        // New tickets are appended at the end, so walking backwards lists the newest first.
        for (auto it = store.tickets.crbegin(); it != store.tickets.crend(); ++it) {
            if (it->userId == r.userId)
                items.append(ticketJson(*it));
        }
        return ServiceRequest::ok({{QStringLiteral("items"), items}});
    });

    router.add("POST", QStringLiteral("/api/feedback"), [&store](const ServiceRequest &r) {
        const QString content = r.json.value(QStringLiteral("content")).toString().trimmed();
        const QString contact = r.json.value(QStringLiteral("contact")).toString().trimmed();
        QString category = r.json.value(QStringLiteral("category")).toString().trimmed();
        if (content.isEmpty())
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("请描述遇到的问题"));
        // Length is measured with TextRules::graphemes because QString::size() counts UTF-16
        // units, where a single emoji often takes two or more.
        if (TextRules::graphemes(content) > 1000)
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("问题描述最多 1000 个字"));
        if (TextRules::graphemes(contact) > 60)
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("联系方式最多 60 个字"));
        // A missing or unknown category is no error. The ticket is filed under the fallback, so
        // what gets stored is one of categories().
        if (!categories().contains(category))
            category = QStringLiteral("其他");
        ServiceTicket t;
        // The id is taken after the checks, so a refused post uses up no ticket number.
        t.id = ServiceStore::take(store.nextTicketId);
        t.userId = r.userId;
        t.category = category;
        t.content = content;
        t.contact = contact;
        t.status = QStringLiteral("replied");
        t.at = store.now();
        t.replies.append({QStringLiteral("staff"), QStringLiteral("您好，已收到您的反馈，我们会在 15 个工作日内处理。")});
        // The list receives a copy. The ticket must be complete by now, since later changes to t
        // would not reach the store; t itself stays usable for the notice and the answer below.
        store.tickets.append(t);
        // Staff replies also reach the notices.
        ServiceNotice n;
        n.id = ServiceStore::take(store.nextNoticeId);
        n.userId = r.userId;
        n.title = QStringLiteral("客服回复");
        n.body = t.replies.last().second;
        n.at = store.now();
        store.notices.insert(n.id, n);
        return ServiceRequest::ok({{QStringLiteral("ok"), true}, {QStringLiteral("id"), t.id}});
    });

    router.add("POST", QStringLiteral("/api/feedback/{id}/reply"), [&store](const ServiceRequest &r) {
        // Id and owner must both match. Another user's ticket therefore gets the same "not found"
        // as an id that does not exist, and the answer does not tell the two apart.
        auto t = std::find_if(store.tickets.begin(), store.tickets.end(),
                              [&](const ServiceTicket &t) { return t.id == r.id() && t.userId == r.userId; });
        if (t == store.tickets.end())
            return ServiceRequest::refuse(Status::NotFound, QStringLiteral("反馈不存在"));
        const QString content = r.json.value(QStringLiteral("content")).toString().trimmed();
        if (content.isEmpty())
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("请填写补充说明"));
        if (TextRules::graphemes(content) > 1000)
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("补充说明最多 1000 个字"));
        // The iterator points into the store, so both changes apply to the stored ticket. Setting
        // "open" makes ticketJson show it as being handled again after the automatic staff answer
        // had marked it replied.
        t->replies.append({QStringLiteral("user"), content});
        t->status = QStringLiteral("open");
        return ServiceRequest::ok({{QStringLiteral("ok"), true}});
    });

    router.add("GET", QStringLiteral("/api/legal/list"), [](const ServiceRequest &) {
        QJsonArray docs;
        for (const LegalDoc &d : kDocs) {
            docs.append(QJsonObject{{QStringLiteral("key"), QString::fromUtf8(d.key)},
                                    {QStringLiteral("title"), QString::fromUtf8(d.title)},
                                    {QStringLiteral("version"), QString::fromLatin1(d.version)}});
        }
        return ServiceRequest::ok({{QStringLiteral("docs"), docs}});
    });

    router.add("GET", QStringLiteral("/api/legal"), [](const ServiceRequest &r) {
        // Full decoding is needed for the key with "&" and "#" in it: the default mode can leave
        // them as %26 and %23, and the comparison below would fail. Spaces must arrive as %20,
        // because QUrlQuery does not turn a plus sign into a space.
        const QString key = r.query.queryItemValue(QStringLiteral("doc"), QUrl::FullyDecoded);
        for (const LegalDoc &d : kDocs) {
            if (key == QString::fromUtf8(d.key)) {
                return ServiceRequest::ok({{QStringLiteral("key"), key},
                                           {QStringLiteral("title"), QString::fromUtf8(d.title)},
                                           {QStringLiteral("version"), QString::fromLatin1(d.version)},
                                           {QStringLiteral("effective"), QString::fromLatin1(d.effective)},
                                           {QStringLiteral("body"), QString::fromUtf8(d.body)}});
            }
        }
        return ServiceRequest::refuse(Status::NotFound, QStringLiteral("文档不存在"));
    });

    router.add("GET", QStringLiteral("/api/invite/mine"), [&store](const ServiceRequest &r) {
        const QString code = ServiceStore::inviteCodeOf(r.userId);
        QJsonArray items;
        int rewarded = 0;
        for (const ServiceUser &u : store.users) {
            // u.inviteCode is the code that person typed at sign-up, not their own; a user's own
            // code is worked out from the id by inviteCodeOf. The comparison ignores case because
            // the typed code is stored as entered. Skipping the caller keeps people from counting
            // as their own guest.
            if (u.id == r.userId || u.inviteCode.compare(code, Qt::CaseInsensitive) != 0)
                continue;
            // The reward came when the invited person finished setting up.
            const bool done = u.inviteRewardedOn.isValid();
            rewarded += done ? 1 : 0;
            // A rewarded guest is dated by the day of the reward, one still pending by the day of
            // joining.
            const QDate when = done ? u.inviteRewardedOn : u.joinedOn;
            items.append(QJsonObject{{QStringLiteral("nickname"), u.nickname.isEmpty() ? QStringLiteral("新用户") : u.nickname},
                                     {QStringLiteral("city"), u.city},
                                     {QStringLiteral("when"), when.isValid() ? when.toString(Qt::ISODate) : QString()},
                                     {QStringLiteral("status"), done ? QStringLiteral("rewarded") : QStringLiteral("pending")},
                                     {QStringLiteral("points"), done ? ServiceStore::kInviteReward : 0}});
        }
        // "invited" counts pending guests too, while points come from rewarded ones alone: three
        // guests of whom two are done give invited 3, rewarded 2 and points of twice
        // kInviteReward.
        return ServiceRequest::ok({{QStringLiteral("code"), code}, {QStringLiteral("invited"), int(items.size())},
                                   {QStringLiteral("rewarded"), rewarded},
                                   {QStringLiteral("points_earned"), rewarded * ServiceStore::kInviteReward},
                                   {QStringLiteral("items"), items}});
    });

    router.add("POST", QStringLiteral("/api/me/deactivate"), [&store](const ServiceRequest &r) {
        // The phrase must match exactly, without trimming. A missing or non-string value reads as
        // empty text and is refused before anything is deleted.
        if (r.json.value(QStringLiteral("confirm")).toString() != QStringLiteral("注销账号"))
            return ServiceRequest::refuse(Status::BadRequest, QStringLiteral("请输入「注销账号」确认"));
        store.removeUser(r.userId);
        QHttpServerResponse response = ServiceRequest::ok({{QStringLiteral("ok"), true}});
        // A browser drops a cookie only when name, path and host match the one it holds, so these
        // must stay in step with sessionCookie() in the sign-in routes.
        response.addHeader("Set-Cookie", "vorn_session=; Path=/; HttpOnly; SameSite=Lax; Max-Age=0");
        return response;
    });
}
