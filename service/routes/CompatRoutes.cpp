/*
 * Registers three read-only GET routes: the caller's own birth profile, a list of up to eight
 * matching users, and a report on one pair. The five element shares come from a hash of the birth
 * data and feed both the profile and the leading element shown beside a match. Scores come from
 * the store, so the hash never affects the ranking or the report. The handlers keep a reference to
 * the store, which must outlive the router, and they dereference the caller's record directly, so
 * r.userId must name an existing user.
 */
#include "CompatRoutes.h"

#include "Router.h"
#include "ServiceStore.h"

#include <QCryptographicHash>
#include <QJsonArray>

#include <algorithm>

namespace {
using Status = QHttpServerResponse::StatusCode;

// The order is the generating cycle, each element feeding the next and the last feeding the first.
// energy(), leading() and complementary() work with indexes into this list, so reordering it
// changes their results.
const QStringList &elements()
{
    static const QStringList list = {QStringLiteral("木"), QStringLiteral("火"), QStringLiteral("土"),
                                     QStringLiteral("金"), QStringLiteral("水")};
    return list;
}

// Five shares drawn from the birth data, so one person always gets the same profile.
QList<int> energy(const ServiceUser &u)
{
    // Without a birth date the user id is the seed, so leading() still has a stable answer for a
    // match who never entered one.
    const QByteArray seed = (u.birthDate.isEmpty() ? QString::number(u.id) : u.birthDate + u.birthTime).toUtf8();
    const QByteArray hash = QCryptographicHash::hash(seed, QCryptographicHash::Sha1);
    QList<int> shares;
    // SHA-1 gives 20 bytes and the first five are used, one per element. The cast to uchar keeps
    // the remainder from going negative. Each share lies between 1 and 9: a byte of 200 leaves 2
    // after % 9 and becomes 3.
    for (int i = 0; i < 5; ++i)
        shares << 1 + uchar(hash[i]) % 9;
    return shares;
}

QString leading(const ServiceUser &u)
{
    const QList<int> e = energy(u);
    // On a tie max_element returns the first maximum, so the earlier element wins. Shares 4, 9, 2,
    // 9, 1 give index 1, which is 火.
    return elements()[int(std::max_element(e.begin(), e.end()) - e.begin())];
}

// Elements that feed each other in the generating cycle count as complementary.
bool complementary(const QString &a, const QString &b)
{
    const int i = elements().indexOf(a), j = elements().indexOf(b);
    // The remainder closes the cycle: 水 at 4 and 木 at 0 match because (4 + 1) % 5 is 0. Equal
    // elements and those two steps apart do not match. An unknown name has index -1 and is
    // rejected first, since -1 + 1 would otherwise pass for a neighbour of 木.
    return i >= 0 && j >= 0 && ((i + 1) % 5 == j || (j + 1) % 5 == i);
}

struct Dimension
{
    const char *key, *name, *text;
};
// The order carries meaning. The position of an entry decides whether non-members can read it and
// which offset its score gets, so a new entry belongs at the end unless both should shift.
const Dimension kDimensions[] = {
    {"personality", "性格", "你们一个外向一个内敛，正好互相平衡。"},
    {"rhythm", "生活节奏", "作息接近，周末安排容易对上。"},
    {"values", "价值观", "对家庭和事业的看法大体一致。"},
    {"communication", "沟通", "遇到分歧时，先听完对方再表达会更顺。"},
    {"intimacy", "亲密", "需要的陪伴方式不同，可以多说出自己的期待。"},
    {"growth", "成长", "彼此能带来新的视角，适合一起尝试新事物。"},
};
// Number of leading entries of kDimensions that a non-member sees in full; also reported as
// unlocked_count.
constexpr int kOpenToEveryone = 2;

QString level(int score)
{
    // The bounds are inclusive: 85 is 很高, 84 and 70 are 较高, 69 is 一般.
    return score >= 85 ? QStringLiteral("很高") : score >= 70 ? QStringLiteral("较高") : QStringLiteral("一般");
}
}

void CompatRoutes::install(Router &router, ServiceStore &store)
{
    router.add("GET", QStringLiteral("/api/me/bazi"), [&store](const ServiceRequest &r) {
        const ServiceUser &me = *store.user(r.userId);
        const bool has = !me.birthDate.isEmpty();
        QJsonObject detail;
        if (has) {
            QJsonObject wuxing;
            const QList<int> e = energy(me);
            for (int i = 0; i < 5; ++i)
                wuxing.insert(elements()[i], e[i]);
            const QDate born = QDate::fromString(me.birthDate, Qt::ISODate);
            // This element comes from the calendar day alone and is independent of the hashed
            // shares, so it can differ from the largest one. For 2000-01-01 the Julian day is
            // 2451545, the remainder is 0 and the result is 木.
            detail = {{QStringLiteral("day_master_wx"), elements()[int(born.toJulianDay() % 5)]},
                      {QStringLiteral("has_hour"), !me.birthTime.isEmpty()},
                      {QStringLiteral("wuxing"), wuxing}};
        }
        // Both flags carry the same value, and without a birth date detail stays an empty object.
        return ServiceRequest::ok({{QStringLiteral("has_profile"), has}, {QStringLiteral("has_bazi"), has},
                                   {QStringLiteral("detail"), detail}});
    });

    router.add("GET", QStringLiteral("/api/me/bazi/matches"), [&store](const ServiceRequest &r) {
        const ServiceUser &me = *store.user(r.userId);
        QJsonArray items;
        if (!me.birthDate.isEmpty()) {
            QList<const ServiceUser *> people;
            for (const ServiceUser &u : store.users) {
                if (u.id != me.id && !store.blockedEither(me.id, u.id) && !u.nickname.isEmpty()
                    && ServiceStore::seeks(me, u))
                    people << &u;
            }
            // Best score first. The sort is not stable, so people with equal scores come in no
            // guaranteed order.
            std::sort(people.begin(), people.end(), [&](const ServiceUser *a, const ServiceUser *b) {
                return store.compatScore(me.id, a->id) > store.compatScore(me.id, b->id);
            });
            const QString mine = leading(me);
            for (const ServiceUser *u : people.mid(0, 8)) {
                const QJsonObject c = store.compat(me.id, u->id);
                items.append(QJsonObject{
                    {QStringLiteral("id"), u->id}, {QStringLiteral("nickname"), u->nickname},
                    {QStringLiteral("avatar"), store.avatarUrl(u->avatar)}, {QStringLiteral("age"), u->age},
                    {QStringLiteral("city"), u->city}, {QStringLiteral("score"), c.value(QStringLiteral("score"))},
                    {QStringLiteral("label"), c.value(QStringLiteral("label"))},
                    {QStringLiteral("liked"), store.likes(me.id, u->id)}, {QStringLiteral("verified"), u->verified},
                    {QStringLiteral("top_wx"), leading(*u)}, {QStringLiteral("wx_good"), complementary(mine, leading(*u))},
                });
            }
        }
        return ServiceRequest::ok({{QStringLiteral("has_bazi"), !me.birthDate.isEmpty()}, {QStringLiteral("items"), items}});
    });

    // Members read the whole report; others get two open dimensions and closed ones
    // that carry no text at all.
    router.add("GET", QStringLiteral("/api/users/{id}/compat-report"), [&store](const ServiceRequest &r) {
        const ServiceUser *other = store.user(r.id());
        if (!other || other->id == r.userId || store.blockedEither(r.userId, other->id))
            return ServiceRequest::refuse(Status::NotFound, QStringLiteral("该用户不存在或已不可见"));
        const bool member = store.isMember(*store.user(r.userId));
        const int base = store.compatScore(r.userId, other->id);
        QJsonArray dims;
        int position = 0;
        for (const Dimension &d : kDimensions) {
            // The offsets by position are -7, 0, 7, -1, 6 and -2, which spreads one pair score
            // over six dimensions. A base of 80 gives 73, 80, 87, 79, 86 and 78. A base of 95
            // would reach 102 at the third and is held at 99.
            const int score = std::clamp(base + (position * 7) % 15 - 7, 40, 99);
            const bool open = member || position < kOpenToEveryone;
            QJsonObject dim{{QStringLiteral("key"), QString::fromLatin1(d.key)},
                            {QStringLiteral("name"), QString::fromUtf8(d.name)},
                            {QStringLiteral("locked"), !open}};
            // The score, level and text are left out on the server, so a client cannot reveal a
            // locked dimension by ignoring the flag.
            if (open) {
                dim.insert(QStringLiteral("score"), score);
                dim.insert(QStringLiteral("level"), level(score));
                dim.insert(QStringLiteral("text"), QString::fromUtf8(d.text));
            }
            dims.append(dim);
            ++position;
        }
        QJsonObject answer{
            {QStringLiteral("locked"), !member},
            {QStringLiteral("is_member"), member},
            {QStringLiteral("dimension_count"), int(dims.size())},
            {QStringLiteral("generated_at"), ServiceStore::iso(store.now())},
            {QStringLiteral("target"), QJsonObject{{QStringLiteral("nickname"), other->nickname}}},
            {QStringLiteral("paywall"), QJsonObject{{QStringLiteral("title"), QStringLiteral("开通会员解锁完整契合度报告")},
                                                    {QStringLiteral("desc"), QStringLiteral("会员可查看全部 6 维契合度分析与相处建议")}}},
        };
        QJsonObject preview{{QStringLiteral("unlocked_count"), member ? int(dims.size()) : kOpenToEveryone},
                            {QStringLiteral("total_count"), int(dims.size())}};
        // The dimensions go into one place only: report for members, preview for others. The
        // counts in preview are sent to both.
        if (member)
            answer.insert(QStringLiteral("report"), QJsonObject{{QStringLiteral("dimensions"), dims}});
        else
            preview.insert(QStringLiteral("dimensions"), dims);
        answer.insert(QStringLiteral("preview"), preview);
        return ServiceRequest::ok(answer);
    });
}
