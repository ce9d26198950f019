#include "DemoSeed.h"

#include "DemoPictures.h"
#include "ServiceStore.h"

#include <algorithm>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace {
struct Person
{
    const char *nickname;
    const char *gender;
    int age;
    const char *city;
    const char *bio;
    bool verified;
    int activeMinutesAgo;
};

const Person kPeople[] = {
    {"林间风", "m", 29, "杭州", "程序员，周末骑行去九溪。", true, 5},
    {"阿哲", "m", 31, "杭州", "做咖啡的，想找人一起试新豆子。", true, 40},
    {"沈一舟", "m", 28, "上海", "喜欢老电影和爵士乐。", false, 120},
    {"陈默", "m", 33, "杭州", "建筑设计师，爱拍城市的夜。", true, 15},
    {"周子安", "m", 26, "苏州", "刚搬来新城市，想多认识朋友。", false, 300},
    {"许知远", "m", 30, "杭州", "跑步、看书、偶尔下厨。", true, 2},
    {"高远", "m", 35, "南京", "中学老师，养了一只橘猫。", false, 1500},
    {"唐小川", "m", 27, "杭州", "摄影爱好者，周末常去山里。", true, 60},
    {"韩冬", "m", 32, "上海", "做产品经理，喜欢徒步。", false, 200},
    {"顾北", "m", 29, "杭州", "会弹吉他，想组个周末乐队。", true, 8},
    {"叶青", "m", 34, "宁波", "在海边长大，喜欢潜水。", false, 3000},
    {"程予", "m", 25, "杭州", "研究生在读，爱逛博物馆。", false, 25},
    {"吴桐", "m", 30, "杭州", "健身教练，作息规律。", true, 90},
    {"方敬", "m", 36, "上海", "喜欢安静的生活和好茶。", true, 600},
    {"苏晚", "f", 26, "杭州", "插画师，喜欢猫和下雨天。", true, 10},
    {"林小鹿", "f", 24, "杭州", "爱笑，爱吃火锅。", false, 30},
    {"夏至", "f", 28, "上海", "瑜伽老师，相信慢慢来。", true, 70},
    {"白露", "f", 30, "杭州", "做图书编辑，喜欢旧书店。", false, 180},
    {"江南", "f", 27, "苏州", "学昆曲的，也听摇滚。", true, 45},
    {"宋雨", "f", 29, "杭州", "护士，休息日喜欢做甜点。", false, 400},
    {"何欢", "f", 25, "南京", "刚毕业，想去很多地方旅行。", false, 20},
    {"温言", "f", 31, "杭州", "律师，周末去爬山。", true, 1000},
    {"楚楚", "f", 28, "杭州", "花艺师，家里种满了绿植。", false, 3},
    {"乔安", "f", 33, "上海", "做设计，喜欢展览和咖啡。", true, 240},
};

struct PostSeed
{
    int author;          // index into kPeople
    const char *text;
    const char *scene;
    const char *scope;
    int pictures;
    int hoursAgo;
};

const PostSeed kPosts[] = {
    {0, "今天骑到了九溪，风很舒服。", "travel", "all", 2, 3},
    {1, "新到的耶加雪菲，花香很明显。", "food", "mutual", 1, 6},
    {3, "城市的夜晚总有一盏灯为你亮着。", "day", "all", 3, 10},
    {5, "五公里打卡，配速有进步。", "sport", "all", 0, 14},
    {7, "山里的晨雾，值得早起。", "travel", "all", 2, 20},
    {9, "新写了一段旋律，谁想听？", "mood", "mutual", 0, 26},
    {14, "下雨天画了一只猫。", "day", "all", 1, 30},
    {12, "健身房的清晨人很少。", "sport", "all", 1, 40},
    {17, "旧书店淘到一本八十年代的诗集。", "day", "all", 1, 50},
    {22, "阳台的绣球开了。", "day", "all", 2, 60},
    {13, "一壶白茶，一个下午。", "food", "all", 0, 72},
    {6, "橘猫又胖了。", "pet", "all", 1, 90},
};
}

void DemoSeed::seed(ServiceStore &store, const QString &demoPhone)
{
    const QDateTime now = store.now();

    ServiceUser &me = store.createUser(demoPhone);
    me.nickname = QStringLiteral("小满");
    me.gender = QStringLiteral("f");
    me.seekGender = QStringLiteral("m");
    me.city = QStringLiteral("杭州");
    me.bio = QStringLiteral("喜欢西湖边散步，周末爱做饭。");
    me.age = 27;
    me.avatar = QStringLiteral("demo_me");
    // With birth data the demo account has a compatibility profile, so the meet
    // tab shows its quota line and the match strip.
    me.birthDate = QStringLiteral("1999-04-18");
    me.birthTime = QStringLiteral("08:30");
    me.birthCity = QStringLiteral("杭州");
    me.onboarding = QStringLiteral("done");
    me.points = 120;
    me.checkins.insert(store.today().addDays(-1));
    store.demoUserId = me.id;
    const qint64 meId = me.id;

    QList<qint64> ids;
    int n = 0;
    for (const Person &p : kPeople) {
        // No phone: demo people cannot sign in.
        ServiceUser &u = store.createUser(QString());
        u.nickname = QString::fromUtf8(p.nickname);
        u.gender = QString::fromLatin1(p.gender);
        u.seekGender = u.gender == QLatin1String("m") ? QStringLiteral("f") : QStringLiteral("m");
        u.age = p.age;
        u.city = QString::fromUtf8(p.city);
        u.bio = QString::fromUtf8(p.bio);
        u.verified = p.verified;
        u.activeMinutesAgo = p.activeMinutesAgo;
        u.avatar = QStringLiteral("demo_%1").arg(++n, 2, 10, QLatin1Char('0'));
        u.onboarding = QStringLiteral("done");
        u.points = 100;
        ids << u.id;
    }

    // Three matches with conversations, three more who like the demo account, one
    // the demo account likes.
    auto like = [&](qint64 from, qint64 to) { store.user(from)->liked.insert(to); };
    for (int i : {0, 1, 3}) {
        like(meId, ids[i]);
        like(ids[i], meId);
    }
    for (int i : {5, 7, 9})
        like(ids[i], meId);
    like(meId, ids[2]);

    // Two people joined with the demo account's invitation code, both rewarded
    // the day after joining: every date lies in the past, never tomorrow.
    for (const auto &[i, daysAgo] : {std::pair{10, 6}, std::pair{12, 2}}) {
        ServiceUser &friendUser = *store.user(ids[i]);
        friendUser.inviteCode = ServiceStore::inviteCodeOf(meId);
        friendUser.joinedOn = store.today().addDays(-daysAgo);
        friendUser.inviteRewardedOn = friendUser.joinedOn.addDays(1);
    }

    // Birthdays of the matches: one today, one soon, one later in the year.
    const QDate today = store.today();
    // 1996 is a leap year, so every month and day exists in it.
    store.user(ids[0])->birthDate = QDate(1996, today.month(), today.day()).toString(Qt::ISODate);
    store.user(ids[1])->birthDate = QDate(1996, today.addDays(5).month(), today.addDays(5).day()).toString(Qt::ISODate);
    store.user(ids[3])->birthDate = QDate(1991, today.addMonths(4).month(), 12).toString(Qt::ISODate);

    // Gifts given today (the ranking) and two waiting in the demo account's cabinet.
    const QList<std::tuple<const char *, int, int>> gifts = {
        {"rose", 14, 0}, {"cake", 15, 3}, {"star", 16, 5}, {"coffee", 2, 14}, {"rose", 3, 14},
    };
    for (const auto &[key, from, to] : gifts) {
        store.recordGift(QString::fromLatin1(key), ids[from], ids[to]);
        store.giftRecords.last().at = now.addSecs(-60);
    }
    // The cabinet also holds an older gift already redeemed (so the soft bubble
    // is unlocked) and one the demo account gave; neither counts for today.
    store.recordGift(QStringLiteral("cake"), ids[3], meId);
    store.giftRecords.last().at = now.addDays(-6);
    store.giftRecords.last().redeemedSkin = QStringLiteral("bubble_soft");
    store.user(meId)->unlockedSkins.insert(QStringLiteral("bubble_soft"));
    store.recordGift(QStringLiteral("coffee"), meId, ids[3]);
    store.giftRecords.last().at = now.addDays(-4);
    store.recordGift(QStringLiteral("rose"), ids[0], meId);
    store.recordGift(QStringLiteral("coffee"), ids[1], meId);

    // Someone the demo account has blocked, so the block list is not empty.
    store.user(meId)->blocked.insert(ids[23], QStringLiteral("频繁发广告"));

    // Every kind of message shows in the first two conversations: text, a
    // picture (kind "image", its path as the body) and a gift.
    struct Line { int from; const char *text; int minutesAgo; const char *kind = "text"; };
    const QList<QPair<int, QList<Line>>> talks = {
        {0, {{1, "你好呀，看到你也喜欢西湖边散步", 600}, {0, "是呀，傍晚的时候最舒服", 590},
             {0, "static/media/chat_lake.jpg", 588, "image"},
             {1, "这周末要不要一起去走走？", 580}, {0, "送出了礼物「玫瑰」", 40, "gift"},
             {0, "好呀，周六下午怎么样", 30}}},
        {1, {{1, "你的咖啡看起来好专业", 2000}, {0, "哈哈，欢迎来店里尝尝", 1990},
             {0, "static/media/chat_latte.jpg", 1985, "image"}}},
        {3, {{0, "你拍的夜景真好看", 240}, {0, "下次带你去拍", 235}, {0, "你周末有空吗？", 20}}},
    };
    store.media.insert(QStringLiteral("/static/media/chat_lake.jpg"), DemoPictures::photoJpeg(101));
    store.media.insert(QStringLiteral("/static/media/chat_latte.jpg"), DemoPictures::photoJpeg(102));
    for (const auto &talk : talks) {
        const qint64 peer = ids[talk.first];
        ServiceConversation &c = store.openConversation(meId, peer);
        c.createdAt = now.addDays(-3);
        for (const Line &line : talk.second) {
            ServiceMessage m;
            m.id = ServiceStore::take(store.nextMessageId);
            m.senderId = line.from ? meId : peer;
            m.kind = QString::fromLatin1(line.kind);
            m.body = QString::fromUtf8(line.text);
            m.at = now.addSecs(-60 * line.minutesAgo);
            c.messages.append(m);
        }
        // The demo account has read everything it sent and the first conversation;
        // the others hold unread messages.
        int lastRead = 0;
        for (const ServiceMessage &m : c.messages) {
            if (m.senderId == meId || talk.first == 0)
                lastRead = m.id;
        }
        c.lastRead[meId] = lastRead;
        c.lastRead[peer] = c.messages.last().id;
    }

    // Today's gifts went to the people's posts, so the feed's ranking has rows.
    QHash<qint64, qint64> giftsTo;
    for (const auto &[key, from, to] : gifts)
        giftsTo[to] += 1;
    QSet<qint64> giftedAuthors;

    int seed = 1;
    for (const PostSeed &ps : kPosts) {
        ServicePost p;
        p.id = ServiceStore::take(store.nextPostId);
        p.authorId = ids[ps.author];
        p.text = QString::fromUtf8(ps.text);
        p.scene = QString::fromLatin1(ps.scene);
        p.commentScope = QString::fromLatin1(ps.scope);
        p.at = now.addSecs(-3600 * ps.hoursAgo);
        for (int k = 0; k < ps.pictures; ++k) {
            const QString name = QStringLiteral("post_%1_%2.jpg").arg(p.id).arg(k + 1);
            store.media.insert(QStringLiteral("/static/media/") + name, DemoPictures::photoJpeg(seed++));
            // Seeded pictures use relative paths; uploads answer absolute URLs.
            p.media << QStringLiteral("static/media/") + name;
        }
        for (int k = 0; k < (p.id * 3) % 7; ++k)
            p.likedBy.insert(ids[(p.id + k * 5) % ids.size()]);
        if (p.id % 3 == 1) {
            const qint64 author = ids[(p.id + 4) % ids.size()];
            p.comments.append({ServiceStore::take(store.nextCommentId), author, QStringLiteral("好美！"), p.at.addSecs(1800)});
        }
        // Each person's newest post holds the gifts they received.
        if (!giftedAuthors.contains(ps.author)) {
            giftedAuthors.insert(ps.author);
            p.gifts = giftsTo.value(ps.author);
        }
        store.posts.insert(p.id, p);
    }

    const struct { const char *title; const char *body; int campaign; int hoursAgo; bool read; } kNotices[] = {
        {"欢迎来到 Vorn", "完善资料和出生信息，能收到更合拍的推荐。", 0, 200, true},
        {"签到活动上线", "连续签到三天起，每天额外获得积分奖励。", 11, 48, false},
        {"安全提醒", "请勿向陌生人透露验证码或转账，遇到可疑情况请举报。", 0, 20, false},
        {"周末同城活动", "本周六西湖边读书会，欢迎报名。", 12, 2, false},
    };
    for (const auto &item : kNotices) {
        ServiceNotice notice;
        notice.id = ServiceStore::take(store.nextNoticeId);
        notice.title = QString::fromUtf8(item.title);
        notice.body = QString::fromUtf8(item.body);
        notice.campaignId = item.campaign;
        notice.at = now.addSecs(-3600 * item.hoursAgo);
        if (item.read)
            notice.readBy.insert(meId);
        store.notices.insert(notice.id, notice);
    }
}

void DemoSeed::seedChats(ServiceStore &store, int count)
{
    const qint64 meId = store.demoUserId;
    int have = 0;
    for (const ServiceConversation &c : std::as_const(store.conversations))
        have += c.hasMember(meId) ? 1 : 0;
    const QDateTime now = store.now();
    for (int i = 0; have + i < count; ++i) {
        ServiceUser &u = store.createUser(QString());
        u.nickname = QStringLiteral("聊友%1").arg(i + 1);
        u.gender = QStringLiteral("f");
        u.seekGender = QStringLiteral("m");
        u.age = 22 + i % 15;
        u.city = QStringLiteral("杭州");
        u.avatar = QStringLiteral("chat_%1").arg(i + 1, 5, 10, QLatin1Char('0'));
        u.onboarding = QStringLiteral("done");
        const qint64 peer = u.id;

        // Placed directly: looking up an existing pair for each of thousands
        // of new people would take quadratic time.
        ServiceConversation c;
        c.id = ServiceStore::take(store.nextConversationId);
        c.userA = meId;
        c.userB = peer;
        c.createdAt = now.addDays(-10);
        const QDateTime last = now.addSecs(-3600 - 60 * qint64(i));
        for (int k = 0; k < 2; ++k) {
            ServiceMessage m;
            m.id = ServiceStore::take(store.nextMessageId);
            m.senderId = k == 0 ? meId : peer;
            m.kind = QStringLiteral("text");
            m.body = k == 0 ? QStringLiteral("你好呀") : QStringLiteral("周末一起去看展吗？第 %1 条").arg(i + 1);
            m.at = last.addSecs(k - 1);
            c.messages.append(m);
        }
        c.lastRead[peer] = c.messages.last().id;
        // Every seventh conversation holds an unread reply.
        c.lastRead[meId] = i % 7 == 0 ? c.messages.first().id : c.messages.last().id;
        store.conversations.insert(c.id, c);
    }
}

void DemoSeed::seedCameraPosts(ServiceStore &store, int count)
{
    // Made side by side: each takes a good part of a second.
    std::vector<QByteArray> photos(3);
    {
        std::vector<std::thread> makers;
        for (int k = 0; k < int(photos.size()); ++k)
            makers.emplace_back([&photos, k] { photos[k] = DemoPictures::cameraJpeg(k + 1); });
        for (std::thread &maker : makers)
            maker.join();
    }
    QList<int> people;
    for (auto it = store.users.cbegin(); it != store.users.cend(); ++it) {
        if (it.key() != store.demoUserId && !store.blockedEither(store.demoUserId, it.key()))
            people << it.key();
    }
    std::sort(people.begin(), people.end());
    if (people.isEmpty())
        return;
    store.posts.clear();
    const QDateTime now = store.now();
    for (int i = 0; i < count; ++i) {
        ServicePost p;
        p.id = store.nextPostId++;
        p.authorId = people.at(i % people.size());
        p.text = QStringLiteral("第 %1 条动态：傍晚的风很轻，沿着河边走了一圈，路灯一盏一盏亮起来。").arg(i + 1);
        p.scene = QStringLiteral("day");
        p.commentScope = QStringLiteral("all");
        p.at = now.addSecs(-600 * (count - i));
        p.gifts = i % 4;
        for (int k = 0; k < int(photos.size()); ++k) {
            const QString name = QStringLiteral("camera_%1_%2.jpg").arg(p.id).arg(k + 1);
            store.media.insert(QStringLiteral("/static/media/") + name, photos.at(k));
            p.media << QStringLiteral("static/media/") + name;
        }
        store.posts.insert(p.id, p);
    }
}
