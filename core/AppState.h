#pragma once

#include "API.h"
#include "ChatThread.h"
#include "CheckinDay.h"
#include "DiscoverCard.h"
#include "IdText.h"
#include "LoadRecord.h"
#include "MatchItem.h"
#include "MatchPeek.h"
#include "MatchPrefs.h"
#include "Msg.h"
#include "Notice.h"
#include "Post.h"
#include "PrivacyPrefs.h"
#include "Profile.h"
#include "SceneItem.h"
#include "Tab.h"
#include "TodayTheme.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <functional>
#include <optional>

class Clock;
class QJSEngine;
class QQmlEngine;

// The one app-wide store: the boot state, the signed-in user and the copies of
// the service's lists that the tabs show, plus the server operations that fill
// them. Every field changes on the GUI thread; every operation awaits the
// service in a coroutine and applies its results one field at a time.
//
// QML: `import Vorn.Core`, then the singleton `AppState` (the process's current
// store, see setCurrent(); registered by AppStateSingleton.h).
//   - Boot states: `AppState.Unknown`, `AppState.LoggedOut`, `AppState.Ready`.
//   - Tabs: `Tab.Discover`, `Tab.Chats`, `Tab.Feed`, `Tab.Profile`; titles and
//     icons through `AppState.tabTitle(t)`, `AppState.tabIcon(t)`, all tabs in
//     `AppState.tabs`.
//   - Optional values (`me`, `today`, `toast`, `matchPeek`) read as undefined
//     when absent; `hasMe`, `hasToday`, `hasToast`, `hasMatchPeek` tell.
//   - Lists are arrays of records (`modelData.user.nickname` ...).
//   - Operations are the C++ coroutines below; pages reach them through
//     their own page states.
class AppState : public QObject
{
    Q_OBJECT

    Q_PROPERTY(Boot boot READ boot NOTIFY bootChanged)
    Q_PROPERTY(QVariant matchPeek READ qmlMatchPeek NOTIFY matchPeekChanged)
    Q_PROPERTY(bool hasMatchPeek READ hasMatchPeek NOTIFY matchPeekChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QVariant me READ qmlMe NOTIFY meChanged)
    Q_PROPERTY(bool hasMe READ hasMe NOTIFY meChanged)
    Q_PROPERTY(QVariant today READ qmlToday NOTIFY todayChanged)
    Q_PROPERTY(bool hasToday READ hasToday NOTIFY todayChanged)
    Q_PROPERTY(qint64 likesLeft READ likesLeft NOTIFY likesLeftChanged)
    Q_PROPERTY(qint64 unread READ unread NOTIFY unreadChanged)
    Q_PROPERTY(qint64 noticeUnread READ noticeUnread NOTIFY noticeUnreadChanged)
    Q_PROPERTY(QVariantList notices READ qmlNotices NOTIFY noticesChanged)
    Q_PROPERTY(MatchPrefs prefs READ prefs NOTIFY prefsChanged)
    Q_PROPERTY(PrivacyPrefs privacy READ privacy NOTIFY privacyChanged)
    Q_PROPERTY(QVariant toast READ qmlToast NOTIFY toastChanged)
    Q_PROPERTY(bool hasToast READ hasToast NOTIFY toastChanged)
    Q_PROPERTY(QString toastText READ toastText NOTIFY toastChanged)
    Q_PROPERTY(Tab::Value tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(QString skinBubble READ skinBubble WRITE setSkinBubble NOTIFY skinBubbleChanged)
    Q_PROPERTY(QString skinFont READ skinFont WRITE setSkinFont NOTIFY skinFontChanged)
    Q_PROPERTY(QString skinBoard READ skinBoard WRITE setSkinBoard NOTIFY skinBoardChanged)
    Q_PROPERTY(QVariantList matches READ qmlMatches NOTIFY matchesChanged)
    Q_PROPERTY(bool hasCompatProfile READ hasCompatProfile NOTIFY hasCompatProfileChanged)
    Q_PROPERTY(qint64 remainingNew READ remainingNew NOTIFY remainingNewChanged)
    Q_PROPERTY(qint64 newLimit READ newLimit NOTIFY newLimitChanged)
    Q_PROPERTY(QVariantList scenes READ qmlScenes NOTIFY scenesChanged)
    Q_PROPERTY(QString onboarding READ onboarding NOTIFY onboardingChanged)
    Q_PROPERTY(bool hasOpenChatHook READ hasOpenChatHook NOTIFY openChatHookChanged)
    Q_PROPERTY(qint64 todayPoints READ todayPoints NOTIFY todayPointsChanged)
    Q_PROPERTY(QString seekFilter READ seekFilter WRITE setSeekFilter NOTIFY seekFilterChanged)
    Q_PROPERTY(QVariantList tabs READ qmlTabs CONSTANT)

public:
    enum class Boot { Unknown, LoggedOut, Ready };
    Q_ENUM(Boot)
    // The lists whose loads are recorded (loadRecord()), so a page showing
    // one tells a list still loading or that failed to load from an empty one.
    enum class List { Notices, Likes, Threads, Feed, Count };
    Q_ENUM(List)

    using OpenChatHook = std::function<void(qint64 tid, const QString &peerName)>;

    // What loading one conversation gives: `ok` is false when the service could
    // not be read, so an open conversation keeps what it shows instead of blanking.
    struct ThreadLoad
    {
        bool ok = false;
        QString error;   // the failure's text when not ok
        std::optional<Profile> peer;
        QList<Msg> messages;
    };

    // Reads "vorn.seekFilter" once; nothing else happens until an operation runs.
    explicit AppState(API *api = &API::shared(), QObject *parent = nullptr);
    ~AppState() override;

    // The store QML's `AppState` singleton resolves to. The app and every test
    // that loads QML set it before the first engine asks.
    static void setCurrent(AppState *store);
    static AppState *current();
    // The client pages that call the service directly use: the current
    // store's (tests give their store its own), else the process-wide one.
    static API &currentApi();
    static AppState *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // Where the toast waits; defaults to the real clock. Not owned.
    void setClock(Clock *clock);
    Clock *clock() const { return m_clock; }

    // ---- Fields (declaration order of the store) ----
    Boot boot() const { return m_boot; }
    std::optional<MatchPeek> matchPeek() const { return m_matchPeek; }
    bool hasMatchPeek() const { return m_matchPeek.has_value(); }
    // Screens only ever set it back to none (the match dialog closing).
    void setMatchPeek(std::optional<MatchPeek> peek);
    Q_INVOKABLE void clearMatchPeek() { setMatchPeek(std::nullopt); }
    bool busy() const { return m_busy; }
    std::optional<Profile> me() const { return m_me; }
    bool hasMe() const { return m_me.has_value(); }
    std::optional<TodayTheme> today() const { return m_today; }
    bool hasToday() const { return m_today.has_value(); }
    QList<Post> posts() const { return m_posts; }
    QList<DiscoverCard> discover() const { return m_discover; }
    qint64 likesLeft() const { return m_likesLeft; }
    QList<ChatThread> threads() const { return m_threads; }
    qint64 unread() const { return m_unread; }
    qint64 noticeUnread() const { return m_noticeUnread; }
    QList<Notice> notices() const { return m_notices; }
    QList<DiscoverCard> likes() const { return m_likes; }
    QList<DiscoverCard> likesMutual() const { return m_likesMutual; }
    QList<DiscoverCard> likesOut() const { return m_likesOut; }
    MatchPrefs prefs() const { return m_prefs; }
    PrivacyPrefs privacy() const { return m_privacy; }
    std::optional<QString> toast() const { return m_toast; }
    bool hasToast() const { return m_toast.has_value(); }
    QString toastText() const { return m_toast.value_or(QString()); }
    Tab::Value tab() const { return m_tab; }
    void setTab(Tab::Value tab);
    QString skinBubble() const { return m_skinBubble; }
    void setSkinBubble(const QString &id);
    QString skinFont() const { return m_skinFont; }
    void setSkinFont(const QString &id);
    QString skinBoard() const { return m_skinBoard; }
    void setSkinBoard(const QString &id);
    // The service's `applied` object: each slot it names with a non-empty key
    // replaces the store's key; the others keep theirs.
    void takeAppliedSkins(const QJsonObject &applied);
    QList<MatchItem> matches() const { return m_matches; }
    bool hasCompatProfile() const { return m_hasCompatProfile; }
    qint64 remainingNew() const { return m_remainingNew; }
    qint64 newLimit() const { return m_newLimit; }
    QList<SceneItem> scenes() const { return m_scenes; }
    QList<CheckinDay> checkinDays() const { return m_checkinDays; }
    QString onboarding() const { return m_onboarding; }
    // Installed by the main shell; the store never calls or changes it itself.
    OpenChatHook openChatHook() const { return m_openChatHook; }
    void setOpenChatHook(OpenChatHook hook);
    bool hasOpenChatHook() const { return bool(m_openChatHook); }
    // Calls the hook when one is installed; false when there is none.
    bool openChat(qint64 tid, const QString &peerName);
    Q_INVOKABLE bool openChat(const QString &tid, const QString &peerName) { return openChat(IdText::read(tid), peerName); }
    qint64 todayPoints() const { return m_todayPoints; }
    QString seekFilter() const { return m_seekFilter; }
    // Every assignment is written to "vorn.seekFilter", also an unchanged value.
    void setSeekFilter(const QString &filter);
    API *api() const { return m_api; }
    // What became of the loads of `list` in this session.
    LoadRecord loadRecord(List list) const { return m_loadRecords[size_t(list)]; }

    // Tabs for QML.
    Q_INVOKABLE QString tabTitle(Tab::Value tab) const;
    Q_INVOKABLE QString tabIcon(Tab::Value tab) const;
    // -1 when no tab has exactly that title.
    Q_INVOKABLE int tabFromTitle(const QString &title) const;

    // Shows `text` as the global toast for 2.6 s, unless a newer text replaced it.
    Q_INVOKABLE void showToast(const QString &text);

    // ---- Operations ----
    // The signed-in user and the matching preferences again.
    QCoro::Task<> loadMe();

    // Boot and sign-in.
    QCoro::Task<> bootstrap();
    QCoro::Task<std::optional<QString>> sendCode(QString phone);
    QCoro::Task<> login(QString phone, QString code, QString inviteCode);
    QCoro::Task<> logout();
    // A request of ours that ends the session on the service (the account's
    // deletion) is on its way: until it is answered, a refusal of the session
    // is its own doing, not news for the user, and is held back. The refusal
    // still counts when that request fails: releaseSessionRefusals() then
    // ends the session with the service's words after all. endSessionHere()
    // drops whatever was held.
    void holdSessionRefusals();
    void releaseSessionRefusals();

    // Profile, preferences, privacy.
    QCoro::Task<bool> saveSocial(QString nickname, QString gender, QString seekGender, QString city, QString bio);
    QCoro::Task<bool> saveDestiny(QString birthDate, QString birthTime, QString birthCity, bool skip);
    QCoro::Task<bool> finishOnboarding(qint64 ageMin, qint64 ageMax, bool cityPriority, bool useBazi);
    QCoro::Task<bool> savePrefs(qint64 ageMin, qint64 ageMax, bool cityPriority, std::optional<bool> useBazi, bool silent);
    QCoro::Task<> loadPrefs();
    QCoro::Task<> loadPrivacy();
    QCoro::Task<> savePrivacy(QJsonObject body);
    // One switch flipped on a page bound to the store: the field changes at
    // once, then a PUT carries that one key.
    QCoro::Task<> savePrivacySwitch(QString key, bool on);

    // Discovery, likes, safety.
    QCoro::Task<> loadDiscover();
    QCoro::Task<> likeUser(qint64 userId, QString name = QString());
    QCoro::Task<> passUser(qint64 userId);
    QCoro::Task<> loadLikes();
    // True when the service took the like, so a page never shows a refused like as done.
    QCoro::Task<bool> likeBack(qint64 userId);
    QCoro::Task<> passLiker(qint64 userId);
    QCoro::Task<> loadMatches();
    QCoro::Task<std::optional<QJsonObject>> compatibility(qint64 userId);
    QCoro::Task<bool> unblock(qint64 userId);
    QCoro::Task<bool> blockUser(qint64 userId, QString reason = QString());
    QCoro::Task<bool> reportTarget(QString kind, qint64 targetId, QString reason, QString note = QString());

    // Conversations.
    // A round of the list's refresh: a failure is silent and, once a list has
    // been shown, changes nothing; before that it is the list's load failure.
    QCoro::Task<> refreshThreads();
    // A load the user asked for: until it ends the list counts as loading
    // again, not as failed.
    QCoro::Task<> loadThreads();
    QCoro::Task<ThreadLoad> threadMessages(qint64 tid, qint64 myUid);
    // True when the service took the message.
    QCoro::Task<bool> sendMessage(qint64 tid, QString text, QString kind = QStringLiteral("text"));
    QCoro::Task<bool> deleteChat(qint64 tid);
    QCoro::Task<bool> sendGift(qint64 tid, QString giftKey, QString giftName);
    QCoro::Task<std::optional<QString>> uploadImage(QByteArray data);

    // Moments.
    QCoro::Task<> loadToday();
    QCoro::Task<> loadFeed();
    QCoro::Task<> loadScenes();
    QCoro::Task<> toggleLike(Post post);
    QCoro::Task<bool> comment(Post post, QString text);
    QCoro::Task<bool> publish(QString text, QString scene, QString scope, QStringList media);
    QCoro::Task<bool> sendPostGift(qint64 postId, QString key);

    // Notices, check-in, skins.
    QCoro::Task<> loadNotices();
    QCoro::Task<> markNoticeRead(qint64 noticeId);
    QCoro::Task<> markAllNoticesRead();
    QCoro::Task<> loadCheckin();
    QCoro::Task<> checkin();
    QCoro::Task<> refreshAfterCheckin();
    QCoro::Task<> loadSkinApplied();

    // The scenes offered when the service cannot be asked and none are loaded.
    static QList<SceneItem> builtInScenes();

Q_SIGNALS:
    void bootChanged();
    void matchPeekChanged();
    void busyChanged();
    void meChanged();
    void todayChanged();
    void postsChanged();
    void discoverChanged();
    void likesLeftChanged();
    void threadsChanged();
    void unreadChanged();
    void noticeUnreadChanged();
    void noticesChanged();
    void likesChanged();
    void likesMutualChanged();
    void likesOutChanged();
    void prefsChanged();
    void privacyChanged();
    void toastChanged();
    void tabChanged();
    void skinBubbleChanged();
    void skinFontChanged();
    void skinBoardChanged();
    void matchesChanged();
    void hasCompatProfileChanged();
    void remainingNewChanged();
    void newLimitChanged();
    void scenesChanged();
    void checkinDaysChanged();
    void onboardingChanged();
    void openChatHookChanged();
    void todayPointsChanged();
    void seekFilterChanged();
    void loadRecordChanged(AppState::List list);

private:
    // Field writes used by the operations; each announces its own change.
    void setBoot(Boot boot);
    void setBusy(bool busy);
    void setMe(std::optional<Profile> me);
    void setToday(std::optional<TodayTheme> today);
    void setPosts(QList<Post> posts);
    void setDiscover(QList<DiscoverCard> cards);
    void setLikesLeft(qint64 n);
    void setThreads(QList<ChatThread> threads);
    void setUnread(qint64 n);
    void setNoticeUnread(qint64 n);
    void setNotices(QList<Notice> notices);
    void setLikes(QList<DiscoverCard> cards);
    void setLikesMutual(QList<DiscoverCard> cards);
    void setLikesOut(QList<DiscoverCard> cards);
    void setPrefs(MatchPrefs prefs);
    void setPrivacy(PrivacyPrefs privacy);
    void setToast(std::optional<QString> toast);
    void setMatches(QList<MatchItem> matches);
    void setHasCompatProfile(bool has);
    void setRemainingNew(qint64 n);
    void setNewLimit(qint64 n);
    void setScenes(QList<SceneItem> scenes);
    void setCheckinDays(QList<CheckinDay> days);
    void setOnboarding(const QString &state);
    void setTodayPoints(qint64 n);

    // The shared tail of bootstrap and login.
    QCoro::Task<> applySignedIn(QJsonObject answer);

    // ---- One session at a time ----
    // Sign-out (and account deletion) starts a new session; an answer to a
    // request sent in an earlier one must change nothing, not even a toast,
    // so one account's data never shows to the next. Every operation that
    // awaits anything follows this pattern:
    //     const Session session = currentSession();   // before its first co_await
    //     const JsonResult r = co_await m_api->getObject(path);
    //     if (!session)                                // store gone or session over
    //         co_return;
    // awaitAnswer() checks this itself (a stale answer is not usable). An
    // operation that ends the session calls startNewSession() before it
    // awaits anything, and then takes its own Session.
    class Session
    {
    public:
        explicit operator bool() const { return m_store && m_store->m_session == m_generation; }
    private:
        friend class AppState;
        Session(AppState *store, quint64 generation) : m_store(store), m_generation(generation) {}
        QPointer<AppState> m_store;
        quint64 m_generation;
    };
    Session currentSession() { return Session(this, m_session); }
    void startNewSession() { ++m_session; }
    // Ends the signed-in session here and now: a new session, the client's
    // cookies (also the saved ones) gone, every field of the account reset and
    // the sign-in page shown. Nothing waits for the service.
    void endSessionHere();

    // ---- The newest load wins ----
    // Loads of the same fields overlap (a page shown twice, a reload after a
    // write): each kind numbers its loads, and only the newest one started may
    // fill its fields, even when an older one answers last.
    enum class Load { Me, Discover, Likes, Matches, Today, Feed, Scenes, Notices, Checkin, Skins, Privacy, Count };
    class LoadTicket
    {
    public:
        explicit operator bool() const
        {
            return m_session && m_session.m_store->m_loadSeq[size_t(m_kind)] == m_seq;
        }
    private:
        friend class AppState;
        LoadTicket(Session session, Load kind, quint64 seq) : m_session(session), m_kind(kind), m_seq(seq) {}
        Session m_session;
        Load m_kind;
        quint64 m_seq;
    };
    LoadTicket startLoad(Load kind);

    // A request of an operation, awaited. `usable` is false when the operation
    // must leave the store alone: the request failed (its message is then the
    // toast), or the store was destroyed or its session ended while it waited
    // (no toast); ok() still tells whether the service took a write.
    struct Answer : JsonResult
    {
        bool usable = false;
    };
    QCoro::Task<Answer> awaitAnswer(QCoro::Task<JsonResult> request);
    // The same for a load: also not usable (and silent) once a newer load of
    // the same kind has started. A load of a recorded `list` starts its record
    // and records its failure; its caller records the success.
    QCoro::Task<Answer> awaitLoad(Load kind, QCoro::Task<JsonResult> request, std::optional<List> list = std::nullopt);
    // The record of `list`'s loads: a load the user asked for starts (an
    // earlier failure no longer counts), one succeeded, one failed with `error`.
    void loadStarted(List list);
    void loadSucceeded(List list);
    void loadFailed(List list, const QString &error);
    void setLoadRecord(List list, const LoadRecord &record);
    // Takes a privacy answer to a request numbered `seq`, except for the
    // switches a newer request has been sent for.
    void applyPrivacy(const PrivacyPrefs &answer, quint64 seq);
    // Writes part of the signed-in user; the user in the answer replaces the store's.
    QCoro::Task<bool> putUser(QString path, QJsonObject body);

    QVariant qmlMatchPeek() const;
    QVariant qmlMe() const;
    QVariant qmlToday() const;
    QVariant qmlToast() const;
    QVariantList qmlNotices() const;
    QVariantList qmlMatches() const;
    QVariantList qmlScenes() const;
    QVariantList qmlTabs() const;

    Boot m_boot = Boot::Unknown;
    bool m_holdRefusals = false;
    std::optional<QString> m_heldRefusal;
    std::optional<MatchPeek> m_matchPeek;
    bool m_busy = false;
    std::optional<Profile> m_me;
    std::optional<TodayTheme> m_today;
    QList<Post> m_posts;
    QList<DiscoverCard> m_discover;
    qint64 m_likesLeft = 0;
    QList<ChatThread> m_threads;
    qint64 m_unread = 0;
    qint64 m_noticeUnread = 0;
    QList<Notice> m_notices;
    QList<DiscoverCard> m_likes;
    QList<DiscoverCard> m_likesMutual;
    QList<DiscoverCard> m_likesOut;
    MatchPrefs m_prefs;
    PrivacyPrefs m_privacy;
    std::optional<QString> m_toast;
    Tab::Value m_tab = Tab::Discover;
    QString m_skinBubble = QStringLiteral("bubble_default");
    QString m_skinFont = QStringLiteral("font_default");
    QString m_skinBoard = QStringLiteral("board_default");
    QList<MatchItem> m_matches;
    bool m_hasCompatProfile = false;
    qint64 m_remainingNew = 0;
    qint64 m_newLimit = 0;
    QList<SceneItem> m_scenes;
    QList<CheckinDay> m_checkinDays;
    QString m_onboarding = QStringLiteral("done");
    OpenChatHook m_openChatHook;
    qint64 m_todayPoints = 0;
    QString m_seekFilter;
    API *m_api;
    quint64 m_session = 0;
    // Conversation-list refreshes by number: the newest one started, and the
    // newest whose list and whose counts have been shown. A refresh shows what
    // is newer than what is shown, so rounds slower than the timer still land.
    quint64 m_threadsSeq = 0;
    quint64 m_threadsApplied = 0;
    quint64 m_unreadApplied = 0;
    // Stands for the answer the shown list was read from; empty when the list
    // was last changed here (a delete, a new match) or never read.
    QByteArray m_threadsDigest;
    std::array<quint64, size_t(Load::Count)> m_loadSeq{};
    std::array<LoadRecord, size_t(List::Count)> m_loadRecords{};
    // Privacy requests by number: the newest one started for each key, so an
    // answer never undoes a switch flipped after its request went out.
    quint64 m_privacySeq = 0;
    QHash<QString, quint64> m_privacyLatest;

    Clock *m_clock;
};
