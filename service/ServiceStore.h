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
    int id = 0;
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
    QSet<int> liked;         // ids this user liked
    QSet<int> passed;
    QHash<int, QString> blocked;   // blocked user id -> reason given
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
    int id = 0;
    int senderId = 0;
    QString kind;            // "text", "image", "gift"
    QString body;
    QDateTime at;
};

struct ServiceConversation
{
    int id = 0;
    int userA = 0;
    int userB = 0;
    QDateTime createdAt;
    QList<ServiceMessage> messages;
    QHash<int, int> lastRead;   // user id -> last message id read
    QSet<int> hiddenFor;        // deleted from these users' lists

    bool hasMember(int userId) const { return userId == userA || userId == userB; }
    int peerOf(int userId) const { return userId == userA ? userB : userA; }
};

struct ServiceComment
{
    int id = 0;
    int authorId = 0;
    QString text;
    QDateTime at;
};

struct ServicePost
{
    int id = 0;
    int authorId = 0;
    QString text;
    QString scene;
    QString commentScope;    // "mutual" / "all"
    QStringList media;
    QDateTime at;
    QSet<int> likedBy;
    QList<ServiceComment> comments;
    int gifts = 0;
};

struct ServiceNotice
{
    int id = 0;
    int userId = 0;          // 0: for everyone
    QString title;
    QString body;
    int campaignId = 0;
    QDateTime at;
    QSet<int> readBy;
};

struct ServiceReport
{
    int reporterId = 0;
    QString kind;
    int targetId = 0;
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
    int id = 0;
    QString giftKey;
    int fromId = 0;
    int toId = 0;
    QDateTime at;
    QString redeemedSkin;
    bool lottery = false;    // won in the points lottery, from nobody
};

struct ServiceLotteryRecord
{
    int userId = 0;
    QString prize;
    bool pity = false;
    QDateTime at;
};

struct ServiceTicket
{
    int id = 0;
    int userId = 0;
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

    // Users and sessions.
    QMap<int, ServiceUser> users;
    QHash<QByteArray, int> sessions;              // token -> user id
    QHash<QString, QString> issuedCodes;          // phone -> code
    QHash<QString, int> failedCodeTries;          // phone -> wrong codes since issue
    ServiceUser *user(int id);
    const ServiceUser *user(int id) const;
    int userIdForPhone(const QString &phone) const;
    ServiceUser &createUser(const QString &phone);
    QByteArray openSession(int userId);
    int demoUserId = 0;

    // What other people see of a user; the signed-in user's own record adds private keys.
    QJsonObject publicProfile(const ServiceUser &u, int viewerId) const;
    QJsonObject ownProfile(const ServiceUser &u) const;
    QJsonObject compat(int a, int b) const;
    int compatScore(int a, int b) const;
    QString activeText(const ServiceUser &u) const;

    // Relations.
    bool blockedEither(int a, int b) const;
    bool likes(int from, int to) const;
    bool mutual(int a, int b) const { return likes(a, b) && likes(b, a); }
    int dailyLikeQuota = 20;
    int likesLeft(ServiceUser &u) const;

    // Conversations.
    QMap<int, ServiceConversation> conversations;
    int nextConversationId = 1;
    int nextMessageId = 1;
    ServiceConversation *conversationBetween(int a, int b);
    ServiceConversation &openConversation(int a, int b);
    bool visibleTo(const ServiceConversation &c, int userId) const;
    int unreadIn(const ServiceConversation &c, int userId) const;
    ServiceMessage &appendMessage(ServiceConversation &c, int senderId, const QString &kind, const QString &body);
    std::function<void(int conversationId, const QJsonObject &message)> onMessage;
    static QJsonObject messageJson(const ServiceMessage &m);

    // Moments.
    QMap<int, ServicePost> posts;
    int nextPostId = 1;
    int nextCommentId = 1;
    QJsonObject postJson(const ServicePost &p, int viewerId) const;
    bool mayComment(const ServicePost &p, int userId) const;

    // Notices, reports, gifts, media.
    QMap<int, ServiceNotice> notices;
    int nextNoticeId = 1;
    bool noticeVisible(const ServiceNotice &n, int userId) const;
    QList<ServiceReport> reports;
    QList<ServiceGift> gifts;
    const ServiceGift *gift(const QString &key) const;
    QHash<QString, QByteArray> media;             // path ("/static/...") -> JPEG bytes
    QHash<QString, int> uploadOwner;              // "/static/uploads/..." path -> the user who uploaded it
    // The upload path named by `urlOrPath` (our full address or the bare path) when
    // `userId` uploaded it; "" otherwise. Messages, posts and verification photos
    // only take pictures their sender put here themselves.
    QString ownUpload(int userId, const QString &urlOrPath) const;
    // Called after a real-name (true) or avatar-photo (false) submission is accepted.
    std::function<void(int userId, bool realName)> onVerifySubmitted;
    QList<ServiceGiftRecord> giftRecords;
    int nextGiftRecordId = 1;
    void recordGift(const QString &key, int fromId, int toId);
    QList<ServiceTicket> tickets;
    int nextTicketId = 1;
    QList<ServiceLotteryRecord> lotteryRecords;
    QRandomGenerator rng{20240501};               // fixed seed: draws repeat from run to run
    bool isMember(const ServiceUser &u) const { return u.memberUntil.isValid() && u.memberUntil >= today(); }
    QString avatarUrl(const QString &key) const;
    static QString inviteCodeOf(int userId);
    // Once an invited account has finished setting up, its inviter gets the
    // reward, once; the record shows that day.
    static constexpr int kInviteReward = 50;
    void creditInviter(ServiceUser &invited);
    // Ordinary files served as they are (update manifest, packages), path -> (type, bytes).
    QHash<QString, QPair<QByteArray, QByteArray>> files;
    // A folder holding vorn-version.json and the release archive it names (--update-dir).
    QString updateDir;
    // Removes a user and everything that only makes sense with them.
    void removeUser(int id);

    // Check-in: streak of consecutive days ending today (or yesterday when not yet today).
    int checkinStreak(const ServiceUser &u) const;
};
