/*
 * Keeps the service's users, sessions, conversations, posts and gifts in memory and applies the
 * rules that several areas share. Records refer to each other by id, so the lookups can come back
 * empty and the code that joins records has to allow for a user who is gone. Day-based rules such
 * as the like quota and the check-in streak go through today(), which rests on now(), so setting
 * `clock` moves them all together. The JSON builders take the viewer's id, because likes,
 * compatibility and blocked comments depend on who is looking.
 */
#include "ServiceStore.h"

#include <limits>

#include <QJsonArray>
#include <QRandomGenerator>
#include <QTimeZone>

ServiceStore::ServiceStore()
{
    gifts = {
        {QStringLiteral("rose"), QStringLiteral("玫瑰"), 10},
        {QStringLiteral("coffee"), QStringLiteral("咖啡"), 20},
        {QStringLiteral("cake"), QStringLiteral("蛋糕"), 50},
        {QStringLiteral("star"), QStringLiteral("星星"), 100},
        {QStringLiteral("birthday_cake"), QStringLiteral("生日蛋糕"), 66, true},
    };
}

QDateTime ServiceStore::now() const
{
    // Without a `clock` the system time is used; either way the result is converted to UTC.
    return (clock ? clock() : QDateTime::currentDateTimeUtc()).toUTC();
}

QDate ServiceStore::today() const
{
    // A fixed offset of eight hours, so the day turns at 16:00 UTC: 16:30 UTC on 1 May already
    // counts as 2 May.
    return now().toOffsetFromUtc(8 * 3600).date();
}

QString ServiceStore::iso(const QDateTime &t)
{
    // The Z is literal text in the format, so the time has to be converted to UTC first.
    return t.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

// The pointer leads into `users` and must not be used after the entry is removed.
ServiceUser *ServiceStore::user(qint64 id)
{
    auto it = users.find(id);
    return it == users.end() ? nullptr : &it.value();
}

const ServiceUser *ServiceStore::user(qint64 id) const
{
    auto it = users.constFind(id);
    return it == users.constEnd() ? nullptr : &it.value();
}

qint64 ServiceStore::userIdForPhone(const QString &phone) const
{
    for (const ServiceUser &u : users) {
        // An empty number matches nobody; otherwise it would find any user stored without a phone.
        if (!phone.isEmpty() && u.phone == phone)
            return u.id;
    }
    return 0;
}

qint64 ServiceStore::take(qint64 &next)
{
    const qint64 id = next;
    if (next < std::numeric_limits<qint64>::max())
        ++next;
    return id;
}

ServiceUser &ServiceStore::createUser(const QString &phone)
{
    // After a person seeded with the largest id, the next one takes the first free id.
    qint64 id = users.isEmpty() ? 1 : users.lastKey();
    if (id < std::numeric_limits<qint64>::max() && !users.isEmpty())
        ++id;
    // The map is sorted, so lastKey() is the largest id: after 1 and 5 comes 6. Only when the
    // largest possible id is taken does this loop walk down to a gap.
    while (users.contains(id))
        --id;
    ServiceUser u;
    u.id = id;
    u.phone = phone;
    u.avatar = QStringLiteral("u%1").arg(id);
    u.activeMinutesAgo = 0;
    u.points = 20;
    users.insert(id, u);
    // Returns the stored entry, not the local copy, so the caller's changes last.
    return users[id];
}

QByteArray ServiceStore::openSession(qint64 userId)
{
    QByteArray token;
    // Four 64-bit numbers from the system's random source make 64 hex digits; the padding keeps
    // leading zeros, so the length never varies.
    for (int i = 0; i < 4; ++i)
        token += QByteArray::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, '0');
    sessions.insert(token, userId);
    return token;
}

QString ServiceStore::activeText(const ServiceUser &u) const
{
    if (u.hideActive)
        return {};
    // The limits are checked from the shortest up and the divisions round down: 125 minutes read
    // as 2 hours, 3000 minutes as 2 days.
    if (u.activeMinutesAgo < 10)
        return QStringLiteral("刚刚活跃");
    if (u.activeMinutesAgo < 60)
        return QStringLiteral("%1分钟前活跃").arg(u.activeMinutesAgo);
    if (u.activeMinutesAgo < 24 * 60)
        return QStringLiteral("%1小时前活跃").arg(u.activeMinutesAgo / 60);
    return QStringLiteral("%1天前活跃").arg(u.activeMinutesAgo / (24 * 60));
}

int ServiceStore::compatScore(qint64 a, qint64 b) const
{
    // Reduced first: ids reach 2^63, and the products must not overflow.
    const qint64 lo = qMin(a, b) % 41, hi = qMax(a, b) % 41;
    // Ordering the ids first makes the score the same from both sides. Ids 1 and 2 give 37 + 22 =
    // 59, 59 % 41 = 18, so 76; for positive ids the range is 58 to 98.
    return int(58 + (lo * 37 + hi * 11) % 41);
}

QJsonObject ServiceStore::compat(qint64 a, qint64 b) const
{
    const int score = compatScore(a, b);
    QString label, summary;
    if (score >= 90) {
        label = QStringLiteral("天作之合");
        summary = QStringLiteral("节奏和想法都很合拍，聊起来会很轻松。");
    } else if (score >= 80) {
        label = QStringLiteral("十分契合");
        summary = QStringLiteral("生活习惯相近，彼此容易理解。");
    } else if (score >= 70) {
        label = QStringLiteral("比较合拍");
        summary = QStringLiteral("有不少共同点，也有互补的地方。");
    } else {
        label = QStringLiteral("慢慢了解");
        summary = QStringLiteral("性格差异较大，多一点耐心会更好。");
    }
    return {
        {QStringLiteral("score"), score},
        {QStringLiteral("label"), label},
        {QStringLiteral("summary"), summary},
        {QStringLiteral("points"), QJsonArray{
            QJsonObject{{QStringLiteral("dim"), QStringLiteral("性格")}, {QStringLiteral("text"), summary}},
            QJsonObject{{QStringLiteral("dim"), QStringLiteral("节奏")}, {QStringLiteral("text"), QStringLiteral("作息相近，见面容易约。")}},
        }},
    };
}

// A viewerId of 0 stands for no viewer: "liked" is then false and "compat" is left out, as it is
// when users look at themselves.
QJsonObject ServiceStore::publicProfile(const ServiceUser &u, qint64 viewerId) const
{
    QJsonObject o{
        {QStringLiteral("id"), u.id},
        {QStringLiteral("nickname"), u.nickname},
        {QStringLiteral("gender"), u.gender},
        {QStringLiteral("city"), u.city},
        {QStringLiteral("bio"), u.bio},
        {QStringLiteral("avatar"), u.avatar},
        {QStringLiteral("age"), u.age},
        {QStringLiteral("active"), activeText(u)},
        {QStringLiteral("verified"), u.verified},
        {QStringLiteral("liked"), viewerId > 0 && likes(viewerId, u.id)},
    };
    if (viewerId > 0 && viewerId != u.id)
        o.insert(QStringLiteral("compat"), compat(viewerId, u.id));
    return o;
}

QJsonObject ServiceStore::ownProfile(const ServiceUser &u) const
{
    // Viewer 0 keeps the compatibility block out of the user's own record.
    QJsonObject o = publicProfile(u, 0);
    o.insert(QStringLiteral("liked"), false);
    o.insert(QStringLiteral("phone"), u.phone);
    o.insert(QStringLiteral("points"), u.points);
    o.insert(QStringLiteral("checked_in_today"), u.checkins.contains(today()));
    o.insert(QStringLiteral("checkin_streak"), checkinStreak(u));
    o.insert(QStringLiteral("onboarding"), u.onboarding);
    o.insert(QStringLiteral("seek_gender"), u.seekGender);
    o.insert(QStringLiteral("age_min"), u.ageMin);
    o.insert(QStringLiteral("age_max"), u.ageMax);
    o.insert(QStringLiteral("city_priority"), u.cityPriority);
    o.insert(QStringLiteral("use_bazi"), u.useBazi);
    o.insert(QStringLiteral("birth_date"), u.birthDate);
    o.insert(QStringLiteral("birth_time"), u.birthTime);
    o.insert(QStringLiteral("birth_city"), u.birthCity);
    o.insert(QStringLiteral("hide_hour"), u.hideHour);
    o.insert(QStringLiteral("hide_active"), u.hideActive);
    o.insert(QStringLiteral("notify_match"), u.notifyMatch);
    o.insert(QStringLiteral("notify_message"), u.notifyMessage);
    return o;
}

bool ServiceStore::blockedEither(qint64 a, qint64 b) const
{
    const ServiceUser *ua = user(a), *ub = user(b);
    // A block counts in both directions, and a missing user counts as blocking nobody.
    return (ua && ua->blocked.contains(b)) || (ub && ub->blocked.contains(a));
}

bool ServiceStore::seeks(const ServiceUser &seeker, const ServiceUser &other)
{
    return seeker.seekGender.isEmpty() || seeker.seekGender == QLatin1String("all") || seeker.seekGender == other.gender;
}

bool ServiceStore::likes(qint64 from, qint64 to) const
{
    const ServiceUser *u = user(from);
    return u && u->liked.contains(to);
}

// The day's counter is reset here, on the first call of a new day, so call this before reading or
// raising likesUsed. This is why `u` is not const.
int ServiceStore::likesLeft(ServiceUser &u) const
{
    if (u.likeDay != today()) {
        u.likeDay = today();
        u.likesUsed = 0;
    }
    // Stays at 0 if the quota is set below what was already used.
    return qMax(0, dailyLikeQuota - u.likesUsed);
}

ServiceConversation *ServiceStore::conversationBetween(qint64 a, qint64 b)
{
    for (auto &c : conversations) {
        // With a == b both membership tests would accept any conversation of that user, hence the
        // last condition.
        if (c.hasMember(a) && c.hasMember(b) && a != b)
            return &c;
    }
    return nullptr;
}

ServiceConversation &ServiceStore::openConversation(qint64 a, qint64 b)
{
    if (ServiceConversation *c = conversationBetween(a, b)) {
        // Reopening shows the conversation to both sides again, with its old messages.
        c->hiddenFor.clear();
        return *c;
    }
    ServiceConversation c;
    c.id = ServiceStore::take(nextConversationId);
    c.userA = a;
    c.userB = b;
    c.createdAt = now();
    conversations.insert(c.id, c);
    return conversations[c.id];
}

bool ServiceStore::visibleTo(const ServiceConversation &c, qint64 userId) const
{
    // A block by either side hides the conversation from both, but deletes nothing, so lifting the
    // block brings it back.
    return c.hasMember(userId) && !c.hiddenFor.contains(userId) && !blockedEither(c.userA, c.userB);
}

int ServiceStore::unreadIn(const ServiceConversation &c, qint64 userId) const
{
    // Without an entry this is 0, so all of the peer's messages count. With 5 as last read,
    // messages 4, 6 (own) and 7 give 1.
    const qint64 last = c.lastRead.value(userId);
    int n = 0;
    for (const ServiceMessage &m : c.messages) {
        if (m.id > last && m.senderId != userId)
            ++n;
    }
    return n;
}

ServiceMessage &ServiceStore::appendMessage(ServiceConversation &c, qint64 senderId, const QString &kind,
                                            const QString &body)
{
    ServiceMessage m;
    m.id = ServiceStore::take(nextMessageId);
    m.senderId = senderId;
    m.kind = kind;
    m.body = body;
    m.at = now();
    c.messages.append(m);
    // Sending also marks everything before it as read for the sender.
    c.lastRead[senderId] = m.id;
    // A new message brings a deleted conversation back to both lists.
    c.hiddenFor.clear();
    // Called once the message is stored and the conversation unhidden, so a listener that looks
    // into the store finds it up to date.
    if (onMessage)
        onMessage(c.id, messageJson(m));
    return c.messages.last();
}

QJsonObject ServiceStore::messageJson(const ServiceMessage &m)
{
    return {
        {QStringLiteral("id"), m.id},
        {QStringLiteral("sender_id"), m.senderId},
        {QStringLiteral("kind"), m.kind},
        {QStringLiteral("body"), m.body},
        {QStringLiteral("created_at"), iso(m.at)},
    };
}

bool ServiceStore::mayComment(const ServicePost &p, qint64 userId) const
{
    // Authors may comment on their own posts whatever the scope; any scope other than "all" is
    // treated as mutual likes only.
    if (p.commentScope == QLatin1String("all") || p.authorId == userId)
        return true;
    return mutual(p.authorId, userId);
}

QJsonObject ServiceStore::postJson(const ServicePost &p, qint64 viewerId) const
{
    QJsonObject author;
    // The author object stays empty when the user no longer exists.
    if (const ServiceUser *a = user(p.authorId))
        author = publicProfile(*a, viewerId);
    QJsonArray comments;
    for (const ServiceComment &c : p.comments) {
        const ServiceUser *a = user(c.authorId);
        // removeUser() leaves comments under other people's posts, so those without an author are
        // dropped here. comment_count below counts the remaining ones and can differ between
        // viewers.
        if (!a || blockedEither(viewerId, c.authorId))
            continue;
        // "when" is the ISO text cut to minutes: 2024-05-01T08:30:00Z becomes 2024-05-01 08:30.
        comments.append(QJsonObject{
            {QStringLiteral("id"), c.id},
            {QStringLiteral("text"), c.text},
            {QStringLiteral("created_at"), iso(c.at)},
            {QStringLiteral("when"), iso(c.at).left(16).replace(QLatin1Char('T'), QLatin1Char(' '))},
            {QStringLiteral("author"), QJsonObject{{QStringLiteral("id"), a->id},
                                                   {QStringLiteral("nickname"), a->nickname},
                                                   {QStringLiteral("avatar"), a->avatar}}},
        });
    }
    return {
        {QStringLiteral("id"), p.id},
        {QStringLiteral("text"), p.text},
        {QStringLiteral("scene"), p.scene},
        {QStringLiteral("media"), QJsonArray::fromStringList(p.media)},
        {QStringLiteral("created_at"), iso(p.at)},
        {QStringLiteral("when"), iso(p.at).left(10)},
        {QStringLiteral("likes"), int(p.likedBy.size())},
        {QStringLiteral("liked"), p.likedBy.contains(viewerId)},
        {QStringLiteral("can_comment"), mayComment(p, viewerId)},
        {QStringLiteral("comment_scope"), p.commentScope},
        {QStringLiteral("comment_count"), int(comments.size())},
        {QStringLiteral("gifts"), QJsonObject{{QStringLiteral("count"), p.gifts}}},
        {QStringLiteral("author"), author},
        {QStringLiteral("comments"), comments},
    };
}

bool ServiceStore::noticeVisible(const ServiceNotice &n, qint64 userId) const
{
    return n.userId == 0 || n.userId == userId;
}

// The pointer leads into `gifts`, so it must not be kept across changes to that list; an unknown
// key gives null.
const ServiceGift *ServiceStore::gift(const QString &key) const
{
    for (const ServiceGift &g : gifts) {
        if (g.key == key)
            return &g;
    }
    return nullptr;
}

int ServiceStore::checkinStreak(const ServiceUser &u) const
{
    QDate day = today();
    // Starting from yesterday keeps a running streak alive until today's check-in: with 1 to 3 May
    // checked, it is still 3 on 4 May and 0 on 5 May.
    if (!u.checkins.contains(day))
        day = day.addDays(-1);
    int n = 0;
    while (u.checkins.contains(day)) {
        ++n;
        day = day.addDays(-1);
    }
    return n;
}

void ServiceStore::recordGift(const QString &key, qint64 fromId, qint64 toId)
{
    // The values follow the field order of ServiceGiftRecord; `lottery` keeps its default, false.
    giftRecords.append({ServiceStore::take(nextGiftRecordId), key, fromId, toId, now(), QString()});
}

QString ServiceStore::avatarUrl(const QString &key) const
{
    // Full addresses pass through unchanged, so a user's avatar may hold either a key or an
    // address.
    if (key.isEmpty() || key.startsWith(QLatin1String("http")))
        return key;
    return baseUrl + QStringLiteral("/static/v3/avatars/") + key + QStringLiteral(".png");
}

QString ServiceStore::inviteCodeOf(qint64 userId)
{
    // Evaluated from left to right; the first remainder keeps the product small for huge ids. User
    // 1 gets VN107919 and user 2 VN115838. Ids that differ in their last five digits get different
    // codes, each with six digits.
    return QStringLiteral("VN%1").arg(userId % 100000 * 7919 % 100000 + 100000);
}

void ServiceStore::removeUser(qint64 id)
{
    users.remove(id);
    // createUser() may hand out a removed id again if it was the largest, so an old token left
    // here would open the new user's account.
    for (auto it = sessions.begin(); it != sessions.end();) {
        // erase() returns the next entry, so the iterator moves on either by erasing or by
        // stepping, never both.
        it = it.value() == id ? sessions.erase(it) : std::next(it);
    }
    for (auto it = conversations.begin(); it != conversations.end();) {
        it = it->hasMember(id) ? conversations.erase(it) : std::next(it);
    }
    for (auto it = posts.begin(); it != posts.end();) {
        it = it->authorId == id ? posts.erase(it) : std::next(it);
    }
    // Clears the id from everyone else's relations, so a later user with the same id does not
    // inherit likes or blocks.
    for (ServiceUser &u : users) {
        u.liked.remove(id);
        u.passed.remove(id);
        u.blocked.remove(id);
    }
}

QString ServiceStore::ownUpload(qint64 userId, const QString &urlOrPath) const
{
    QString path = urlOrPath;
    // The added slash makes the address match as a whole: a base ending in port 80 does not match
    // one with port 8080. The slash itself stays in the path.
    if (!baseUrl.isEmpty() && path.startsWith(baseUrl + QLatin1Char('/')))
        path = path.mid(baseUrl.size());
    if (!path.startsWith(QLatin1String("/static/uploads/")) || !media.contains(path))
        return QString();
    // A path without a recorded owner reads as 0, which equals no positive user id.
    return uploadOwner.value(path, 0) == userId ? path : QString();
}

void ServiceStore::creditInviter(ServiceUser &invited)
{
    // The recorded day is what makes the reward happen once; later calls stop here.
    if (invited.inviteCode.isEmpty() || invited.inviteRewardedOn.isValid())
        return;
    for (ServiceUser &u : users) {
        // inviteCode holds the code of the inviter, so it is compared with the code computed for
        // each other user. Users cannot invite themselves, and "vn107919" works as well as
        // "VN107919".
        if (u.id != invited.id && inviteCodeOf(u.id).compare(invited.inviteCode, Qt::CaseInsensitive) == 0) {
            u.points += kInviteReward;
            // Set only when an inviter was found; an unknown code leaves the day null and pays
            // nobody.
            invited.inviteRewardedOn = today();
            return;
        }
    }
}
