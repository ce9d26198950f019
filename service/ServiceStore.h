#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QRandomGenerator>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

struct ServiceUser
{
    qint64 id = 0;
    QString phone;
    QString nickname;
    QString gender;          // "f" / "m" / ""
    QString seekGender;      // "f" / "m" / "all" / ""
    QString city;
    QString bio;
    QString avatar;          // avatar key, served at /static/v3/avatars/<key>.png
    int age = 0;
    bool verified = false;
    int activeMinutesAgo = 30;
    int points = 0;
    QString onboarding;      // "done" once the wizard is finished
    QString inviteCode;
    QDate joinedOn;                               // the day the account was made
    QDate inviteRewardedOn;                       // the day the inviter was credited; null until then
    int ageMin = 22;
    int ageMax = 38;
    bool cityPriority = true;
    bool useBazi = true;
    QString birthDate;
    QString birthTime;
    QString birthCity;
    bool hideHour = false;
    bool hideActive = false;
    bool notifyMatch = true;
    bool notifyMessage = true;
    QSet<QDate> checkins;
    QSet<qint64> liked;         // ids this user liked
    QSet<qint64> passed;
    QHash<qint64, QString> blocked;   // blocked user id -> reason given
    QDate likeDay;
    int likesUsed = 0;
    QString skinBubble = QStringLiteral("bubble_default");
    QString skinFont = QStringLiteral("font_default");
    QString skinBoard = QStringLiteral("board_default");
    QSet<QString> unlockedSkins;
    QDate memberUntil;       // a member through this day (China time)
    QString memberPlan;
    QDate lotteryDay;
    int lotteryDraws = 0;
    int lotteryTotal = 0;    // all draws ever, for the guaranteed prize
    QString realnameStatus = QStringLiteral("none");
    QString realName;
    QString idMask;                               // never the full number: only its masked form is kept
    QDateTime realnameAt;
    QString realnameNote;    // the reviewer's reason for a rejection
    QString avatarStatus = QStringLiteral("none");
    QString avatarPending;
    QDate avatarDay;
    int avatarTries = 0;
    QString avatarNote;
};

struct ServiceMessage
{
    qint64 id = 0;
    qint64 senderId = 0;
    QString kind;            // "text", "image", "gift"
    QString body;
    QDateTime at;
};

struct ServiceConversation
{
    qint64 id = 0;
    qint64 userA = 0;
    qint64 userB = 0;
    QDateTime createdAt;
    QList<ServiceMessage> messages;
    QHash<qint64, qint64> lastRead;   // user id -> last message id read
    QSet<qint64> hiddenFor;        // deleted from these users' lists

    bool hasMember(qint64 userId) const { return userId == userA || userId == userB; }
    qint64 peerOf(qint64 userId) const { return userId == userA ? userB : userA; }
};

struct ServiceComment
{
    qint64 id = 0;
    qint64 authorId = 0;
    QString text;
    QDateTime at;
};

struct ServicePost
{
    qint64 id = 0;
    qint64 authorId = 0;
    QString text;
    QString scene;
    QString commentScope;    // "mutual" / "all"
    QStringList media;
    QDateTime at;
    QSet<qint64> likedBy;
    QList<ServiceComment> comments;
    int gifts = 0;
};

struct ServiceNotice
{
    qint64 id = 0;
    qint64 userId = 0;          // 0: for everyone
    QString title;
    QString body;
    qint64 campaignId = 0;
    QDateTime at;
    QSet<qint64> readBy;
};

struct ServiceReport
{
    qint64 reporterId = 0;
    QString kind;
    qint64 targetId = 0;
    QString reason;
};

struct ServiceGift
{
    QString key;
    QString name;
    int price = 0;
    bool birthday = false;
};

// A gift given to someone: it sits in their cabinet until redeemed for a skin.
struct ServiceGiftRecord
{
    qint64 id = 0;
    QString giftKey;
    qint64 fromId = 0;
    qint64 toId = 0;
    QDateTime at;
    QString redeemedSkin;
    bool lottery = false;    // won in the points lottery, from nobody
};

struct ServiceLotteryRecord
{
    qint64 userId = 0;
    QString prize;
    bool pity = false;
    QDateTime at;
};

struct ServiceTicket
{
    qint64 id = 0;
    qint64 userId = 0;
    QString category;
    QString content;
    QString contact;
    QString status;          // "open" / "replied"
    QList<QPair<QString, QString>> replies;   // from ("staff" / "user"), body
    QDateTime at;
};

// The whole in-memory state of the stand-in and the rules shared by several areas.
class ServiceStore
{
public:
    ServiceStore();

    // Time: UTC now, and the service's calendar day (China time).
    QDateTime now() const;
    QDate today() const;
    static QString iso(const QDateTime &t);
    std::function<QDateTime()> clock;
    QString baseUrl;                              // "http://127.0.0.1:<port>" once listening

    // The next id from a counter. Ids span the whole 64-bit range (time-ordered
    // ids of a real service lie past 2^53). A counter never overflows: at the
    // largest id it stays there, so whoever seeds it that high puts it back.
    static qint64 take(qint64 &next);

    // Users and sessions.
    QMap<qint64, ServiceUser> users;
    QHash<QByteArray, qint64> sessions;              // token -> user id
    QHash<QString, QString> issuedCodes;          // phone -> code
    QHash<QString, int> failedCodeTries;          // phone -> wrong codes since issue
    ServiceUser *user(qint64 id);
    const ServiceUser *user(qint64 id) const;
    qint64 userIdForPhone(const QString &phone) const;
    ServiceUser &createUser(const QString &phone);
    QByteArray openSession(qint64 userId);
    qint64 demoUserId = 0;

    // What other people see of a user; the signed-in user's own record adds private keys.
    QJsonObject publicProfile(const ServiceUser &u, qint64 viewerId) const;
    QJsonObject ownProfile(const ServiceUser &u) const;
    QJsonObject compat(qint64 a, qint64 b) const;
    int compatScore(qint64 a, qint64 b) const;
    QString activeText(const ServiceUser &u) const;

    // Relations.
    bool blockedEither(qint64 a, qint64 b) const;
    bool likes(qint64 from, qint64 to) const;
    bool mutual(qint64 a, qint64 b) const { return likes(a, b) && likes(b, a); }
    // Whether `other` is of the gender `seeker` wants to meet (no choice or "all": anyone).
    static bool seeks(const ServiceUser &seeker, const ServiceUser &other);
    int dailyLikeQuota = 20;
    int likesLeft(ServiceUser &u) const;

    // Conversations.
    QMap<qint64, ServiceConversation> conversations;
    qint64 nextConversationId = 1;
    qint64 nextMessageId = 1;
    ServiceConversation *conversationBetween(qint64 a, qint64 b);
    ServiceConversation &openConversation(qint64 a, qint64 b);
    bool visibleTo(const ServiceConversation &c, qint64 userId) const;
    int unreadIn(const ServiceConversation &c, qint64 userId) const;
    ServiceMessage &appendMessage(ServiceConversation &c, qint64 senderId, const QString &kind, const QString &body);
    std::function<void(qint64 conversationId, const QJsonObject &message)> onMessage;
    static QJsonObject messageJson(const ServiceMessage &m);

    // Moments.
    QMap<qint64, ServicePost> posts;
    qint64 nextPostId = 1;
    qint64 nextCommentId = 1;
    QJsonObject postJson(const ServicePost &p, qint64 viewerId) const;
    bool mayComment(const ServicePost &p, qint64 userId) const;

    // Notices, reports, gifts, media.
    QMap<qint64, ServiceNotice> notices;
    qint64 nextNoticeId = 1;
    bool noticeVisible(const ServiceNotice &n, qint64 userId) const;
    QList<ServiceReport> reports;
    QList<ServiceGift> gifts;
    const ServiceGift *gift(const QString &key) const;
    QHash<QString, QByteArray> media;             // path ("/static/...") -> JPEG bytes
    QHash<QString, qint64> uploadOwner;              // "/static/uploads/..." path -> the user who uploaded it
    // The upload path named by `urlOrPath` (our full address or the bare path) when
    // `userId` uploaded it; "" otherwise. Messages, posts and verification photos
    // only take pictures their sender put here themselves.
    QString ownUpload(qint64 userId, const QString &urlOrPath) const;
    // Called after a real-name (true) or avatar-photo (false) submission is accepted.
    std::function<void(qint64 userId, bool realName)> onVerifySubmitted;
    QList<ServiceGiftRecord> giftRecords;
    qint64 nextGiftRecordId = 1;
    void recordGift(const QString &key, qint64 fromId, qint64 toId);
    QList<ServiceTicket> tickets;
    qint64 nextTicketId = 1;
    QList<ServiceLotteryRecord> lotteryRecords;
    QRandomGenerator rng{20240501};               // fixed seed: draws repeat from run to run
    bool isMember(const ServiceUser &u) const { return u.memberUntil.isValid() && u.memberUntil >= today(); }
    QString avatarUrl(const QString &key) const;
    static QString inviteCodeOf(qint64 userId);
    // Once an invited account has finished setting up, its inviter gets the
    // reward, once; the record shows that day.
    static constexpr int kInviteReward = 50;
    void creditInviter(ServiceUser &invited);
    // Ordinary files served as they are (update manifest, packages), path -> (type, bytes).
    QHash<QString, QPair<QByteArray, QByteArray>> files;
    // A folder holding vorn-version.json and the release archive it names (--update-dir).
    QString updateDir;
    // Removes a user and everything that only makes sense with them.
    void removeUser(qint64 id);

    // Check-in: streak of consecutive days ending today (or yesterday when not yet today).
    int checkinStreak(const ServiceUser &u) const;
};
