/*
 * Holds the app-wide state and announces changes to it. Most field writes go through assign(),
 * which stores the value and then emits the field's signal, skipping equal values where they can
 * be compared. awaitAnswer() and awaitLoad() note the session, and for loads a sequence number,
 * before they wait, so an answer that has gone stale is marked unusable. endSessionHere() advances
 * the session number before it resets the account's fields, which keeps late answers from
 * refilling them. A session refusal from the API ends the session at once, or is held until
 * releaseSessionRefusals().
 */
#include "AppState.h"

#include "Clock.h"
#include "JsonRead.h"

#include <QJSEngine>
#include <QPointer>
#include <QQmlEngine>
#include <QSettings>

#include <concepts>
#include <utility>

namespace {

const QString seekFilterKey = QStringLiteral("vorn.seekFilter");
constexpr std::chrono::milliseconds toastLife{2600};

// A QPointer turns null when the store is destroyed, so current() never hands out a dangling
// pointer. Being local to the function, it is also ready for callers that run during static
// initialization.
QPointer<AppState> &currentStore()
{
    static QPointer<AppState> store;
    return store;
}

// Lists are re-read by every view that shows them, so an unchanged answer of a
// periodic refresh must not announce a change (a list view would reset).
// Records without equality are always announced.
template<typename T, typename Signal>
void assign(AppState *store, T &field, T value, Signal changed)
{
    if constexpr (std::equality_comparable<T>) {
        if (field == value)
            return;
    }
    // Stored before the signal goes out, so a slot that reads the field gets the new value.
    // Nothing here uses the field afterwards, so a slot may set it again.
    field = std::move(value);
    Q_EMIT(store->*changed)();
}

template<typename T>
QVariantList toVariantList(const QList<T> &items)
{
    QVariantList out;
    out.reserve(items.size());
    for (const T &item : items)
        out.append(QVariant::fromValue(item));
    return out;
}

template<typename T>
QVariant toVariant(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

}

AppState::AppState(API *api, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_clock(Clock::system())
{
    const QVariant stored = QSettings().value(seekFilterKey);
    // A string list is ruled out by type because canConvert<QString>() accepts one. A missing key
    // falls back to 全部 as well, while a stored empty string is kept as it is.
    const bool readable = stored.isValid() && stored.typeId() != QMetaType::QStringList
        && stored.canConvert<QString>();
    m_seekFilter = readable ? stored.toString() : QStringLiteral("全部");
    // The service ended the session (another device signed out, the account
    // was closed): the same as a sign-out here, with the service's words.
    if (m_api) {
        connect(m_api, &API::sessionRefused, this, [this](const QString &message) {
            // Several requests can be refused for the same session. The first refusal leaves boot
            // at LoggedOut, so the later ones stop here and do not show another toast.
            if (m_boot != Boot::Ready)
                return;
            if (m_holdRefusals) {
                // A later refusal replaces an earlier one, so the last message is the one shown on
                // release.
                m_heldRefusal = message;
                return;
            }
            endSessionHere();
            showToast(message);
        });
    }
}

void AppState::holdSessionRefusals()
{
    m_holdRefusals = true;
}

void AppState::releaseSessionRefusals()
{
    m_holdRefusals = false;
    // Taken out into a local, because endSessionHere() resets m_heldRefusal before the message is
    // shown. The slot is emptied even when the refusal is not acted on.
    const std::optional<QString> held = std::exchange(m_heldRefusal, std::nullopt);
    // Held refusals belong to the session they were held in, which is still on.
    if (held && m_boot == Boot::Ready) {
        endSessionHere();
        showToast(*held);
    }
}

AppState::~AppState() = default;

void AppState::setCurrent(AppState *store)
{
    currentStore() = store;
}

AppState *AppState::current()
{
    return currentStore().data();
}

API &AppState::currentApi()
{
    // Once the current store is destroyed this is null, and callers get the shared client again.
    if (AppState *store = current())
        return *store->api();
    return API::shared();
}

AppState *AppState::create(QQmlEngine *, QJSEngine *)
{
    AppState *store = current();
    if (!store) {
        // Only reached when a QML file is loaded without a store set up first;
        // one store for the rest of the process is still better than none.
        qWarning("AppState: no current store set; making one on the shared API");
        // Has no parent, and the QPointer set below does not own it, so it lives on after this
        // call.
        store = new AppState();
        setCurrent(store);
    }
    // The process owns the store; no QML engine may delete it.
    QJSEngine::setObjectOwnership(store, QJSEngine::CppOwnership);
    return store;
}

void AppState::setClock(Clock *clock)
{
    // Null brings back the system clock, so showToast() can use m_clock without a check.
    m_clock = clock ? clock : Clock::system();
}

// ---- Field writes ----

void AppState::setBoot(Boot boot) { assign(this, m_boot, boot, &AppState::bootChanged); }
void AppState::setMatchPeek(std::optional<MatchPeek> peek) { assign(this, m_matchPeek, std::move(peek), &AppState::matchPeekChanged); }
void AppState::setBusy(bool busy) { assign(this, m_busy, busy, &AppState::busyChanged); }
void AppState::setMe(std::optional<Profile> me) { assign(this, m_me, std::move(me), &AppState::meChanged); }
void AppState::setToday(std::optional<TodayTheme> today) { assign(this, m_today, std::move(today), &AppState::todayChanged); }
void AppState::setPosts(QList<Post> posts) { assign(this, m_posts, std::move(posts), &AppState::postsChanged); }
void AppState::setDiscover(QList<DiscoverCard> cards) { assign(this, m_discover, std::move(cards), &AppState::discoverChanged); }
void AppState::setLikesLeft(qint64 n) { assign(this, m_likesLeft, n, &AppState::likesLeftChanged); }
void AppState::setThreads(QList<ChatThread> threads)
{
    // A list not read from an answer: the next answer is read whatever it is.
    m_threadsDigest.clear();
    // The digest above is cleared even when the list proves equal and no change is announced.
    assign(this, m_threads, std::move(threads), &AppState::threadsChanged);
}
void AppState::setUnread(qint64 n) { assign(this, m_unread, n, &AppState::unreadChanged); }
void AppState::setNoticeUnread(qint64 n) { assign(this, m_noticeUnread, n, &AppState::noticeUnreadChanged); }
void AppState::setNotices(QList<Notice> notices) { assign(this, m_notices, std::move(notices), &AppState::noticesChanged); }
void AppState::setLikes(QList<DiscoverCard> cards) { assign(this, m_likes, std::move(cards), &AppState::likesChanged); }
void AppState::setLikesMutual(QList<DiscoverCard> cards) { assign(this, m_likesMutual, std::move(cards), &AppState::likesMutualChanged); }
void AppState::setLikesOut(QList<DiscoverCard> cards) { assign(this, m_likesOut, std::move(cards), &AppState::likesOutChanged); }
void AppState::setPrefs(MatchPrefs prefs) { assign(this, m_prefs, std::move(prefs), &AppState::prefsChanged); }
void AppState::setPrivacy(PrivacyPrefs privacy) { assign(this, m_privacy, privacy, &AppState::privacyChanged); }
void AppState::setToast(std::optional<QString> toast) { assign(this, m_toast, std::move(toast), &AppState::toastChanged); }
void AppState::setTab(Tab::Value tab) { assign(this, m_tab, tab, &AppState::tabChanged); }
void AppState::setSkinBubble(const QString &id) { assign(this, m_skinBubble, id, &AppState::skinBubbleChanged); }
void AppState::setSkinFont(const QString &id) { assign(this, m_skinFont, id, &AppState::skinFontChanged); }
void AppState::setSkinBoard(const QString &id) { assign(this, m_skinBoard, id, &AppState::skinBoardChanged); }
void AppState::setMatches(QList<MatchItem> matches) { assign(this, m_matches, std::move(matches), &AppState::matchesChanged); }
void AppState::setHasCompatProfile(bool has) { assign(this, m_hasCompatProfile, has, &AppState::hasCompatProfileChanged); }
void AppState::setRemainingNew(qint64 n) { assign(this, m_remainingNew, n, &AppState::remainingNewChanged); }
void AppState::setNewLimit(qint64 n) { assign(this, m_newLimit, n, &AppState::newLimitChanged); }
void AppState::setScenes(QList<SceneItem> scenes) { assign(this, m_scenes, std::move(scenes), &AppState::scenesChanged); }
void AppState::setCheckinDays(QList<CheckinDay> days) { assign(this, m_checkinDays, std::move(days), &AppState::checkinDaysChanged); }
void AppState::setOnboarding(const QString &state) { assign(this, m_onboarding, state, &AppState::onboardingChanged); }
void AppState::setTodayPoints(qint64 n) { assign(this, m_todayPoints, n, &AppState::todayPointsChanged); }

void AppState::setOpenChatHook(OpenChatHook hook)
{
    m_openChatHook = std::move(hook);
    // A std::function cannot be compared with another, so installing the same hook again is
    // announced too.
    Q_EMIT openChatHookChanged();
}

bool AppState::openChat(qint64 tid, const QString &peerName)
{
    if (!m_openChatHook)
        return false;
    // A copy: the hook may replace itself while it runs.
    const OpenChatHook hook = m_openChatHook;
    hook(tid, peerName);
    // True means that the hook was called, not that a conversation opened.
    return true;
}

void AppState::setSeekFilter(const QString &filter)
{
    // Saved before the change is announced, so a slot that reads the setting finds the new value.
    QSettings().setValue(seekFilterKey, filter);
    assign(this, m_seekFilter, filter, &AppState::seekFilterChanged);
}

// ---- Tabs ----

QString AppState::tabTitle(Tab::Value tab) const { return Tab::title(tab); }
QString AppState::tabIcon(Tab::Value tab) const { return Tab::icon(tab); }

int AppState::tabFromTitle(const QString &title) const
{
    const auto tab = Tab::fromTitle(title);
    return tab ? int(*tab) : -1;
}

// ---- Toast ----

void AppState::showToast(const QString &text)
{
    setToast(text);
    // Not cancelled by a newer toast: it only clears its own text, so a newer
    // text survives it and the same text shown again still ends with the first.
    m_clock->callAfter(toastLife, this, [this, text] {
        // With text A shown at 0 s and B at 1 s, A's timer finds B at 2.6 s and leaves it, and B
        // goes at 3.6 s. With A shown at both times, the first timer already matches and clears it
        // at 2.6 s.
        if (m_toast && *m_toast == text)
            setToast(std::nullopt);
    });
}

// ---- Requests of the operations ----

QCoro::Task<AppState::Answer> AppState::awaitAnswer(QCoro::Task<JsonResult> request)
{
    // Taken before the wait; taken afterwards, it would match whatever session is current by then.
    const Session session = currentSession();
    const JsonResult r = co_await request;
    // Tested before any member is touched, since the store may have been destroyed during the
    // wait. The session and the answer live in the coroutine frame and are still valid.
    if (!session)
        co_return Answer{r, false};
    if (!r.ok()) {
        showToast(r.message());
        co_return Answer{r, false};
    }
    co_return Answer{r, true};
}

AppState::LoadTicket AppState::startLoad(Load kind)
{
    // Raising the number makes older tickets of this kind stale and leaves other kinds alone. Two
    // loads of Me get 1 and 2; if the first answers last, its 1 no longer matches the stored 2 and
    // it is dropped.
    return LoadTicket(currentSession(), kind, ++m_loadSeq[size_t(kind)]);
}

QCoro::Task<AppState::Answer> AppState::awaitLoad(Load kind, QCoro::Task<JsonResult> request, std::optional<List> list)
{
    const LoadTicket ticket = startLoad(kind);
    if (list)
        loadStarted(*list);
    const JsonResult r = co_await request;
    // A stale load leaves the list's record alone too, because the record now belongs to the newer
    // load or the next session.
    if (!ticket)
        co_return Answer{r, false};
    if (!r.ok()) {
        showToast(r.message());
        if (list)
            loadFailed(*list, r.message());
        co_return Answer{r, false};
    }
    co_return Answer{r, true};
}

// ---- Load records ----

void AppState::loadStarted(List list)
{
    LoadRecord record = loadRecord(list);
    // Only the error is cleared. The flag set by an earlier loadSucceeded() stays, so a list that
    // has loaded once still counts as loaded while it reloads.
    record.error.clear();
    setLoadRecord(list, record);
}

void AppState::loadSucceeded(List list)
{
    setLoadRecord(list, LoadRecord{true, QString()});
}

void AppState::loadFailed(List list, const QString &error)
{
    LoadRecord record = loadRecord(list);
    // The loaded flag is kept here as well, which tells a failed reload from a list that has never
    // loaded.
    record.error = error;
    setLoadRecord(list, record);
}

void AppState::setLoadRecord(List list, const LoadRecord &record)
{
    // The list must be a real one: List::Count would index past the end of the array.
    LoadRecord &slot = m_loadRecords[size_t(list)];
    // Starting a load whose record holds no error changes nothing, so no signal goes out.
    if (slot == record)
        return;
    slot = record;
    Q_EMIT loadRecordChanged(list);
}

// ---- Ending the session ----

void AppState::endSessionHere()
{
    // Answers still on their way belong to the account signing out.
    startNewSession();
    m_holdRefusals = false;
    m_heldRefusal.reset();
    m_api->clearSession();

    // Each setter emits at once, so a directly connected slot can run while the fields further
    // down still hold the old account's values.
    setMe(std::nullopt);
    setToday(std::nullopt);
    setPosts({});
    setDiscover({});
    // This also empties the digest, so the next account's first answer is read even if it equals
    // the last one seen here.
    setThreads({});
    setLikes({});
    setNotices({});
    setUnread(0);
    setNoticeUnread(0);
    // Whatever else belongs to this account goes too, so the next one to sign
    // in never sees it.
    setPrefs(MatchPrefs());
    setPrivacy(PrivacyPrefs());
    setHasCompatProfile(false);
    setLikesMutual({});
    setLikesOut({});
    setMatches({});
    setMatchPeek(std::nullopt);
    setLikesLeft(0);
    setRemainingNew(0);
    setNewLimit(0);
    setCheckinDays({});
    setTodayPoints(0);
    // These three keys repeat the initial values in the class declaration and have to change
    // together with them.
    setSkinBubble(QStringLiteral("bubble_default"));
    setSkinFont(QStringLiteral("font_default"));
    setSkinBoard(QStringLiteral("board_default"));
    for (size_t i = 0; i < size_t(List::Count); ++i)
        setLoadRecord(List(i), LoadRecord());
    // An operation that finds its session over returns without touching the store, so it cannot be
    // relied on to clear this itself.
    setBusy(false);
    // Set last, so a slot on bootChanged finds the account's fields already reset. From here on
    // the constructor's handler ignores further refusals.
    setBoot(Boot::LoggedOut);
}

// ---- Reloading the signed-in user ----

QCoro::Task<> AppState::loadMe()
{
    const Answer r = co_await awaitLoad(Load::Me, m_api->getObject(QStringLiteral("/api/me")));
    // Not usable can also mean that the store is gone, so this return has to come before any
    // member is used.
    if (!r.usable)
        co_return;
    const auto user = dObj(r.value, QStringLiteral("user"));
    // A usable answer without a user object clears the stored user instead of keeping the old one.
    // The preferences are read from the whole answer, not from the user object.
    setMe(user ? std::optional<Profile>(toProfile(*user)) : std::nullopt);
    setPrefs(toPrefs(r.value));
}

// ---- QML views of the fields ----

QVariant AppState::qmlMatchPeek() const { return toVariant(m_matchPeek); }
QVariant AppState::qmlMe() const { return toVariant(m_me); }
QVariant AppState::qmlToday() const { return toVariant(m_today); }
QVariant AppState::qmlToast() const { return m_toast ? QVariant(*m_toast) : QVariant(); }
QVariantList AppState::qmlNotices() const { return toVariantList(m_notices); }
QVariantList AppState::qmlMatches() const { return toVariantList(m_matches); }
QVariantList AppState::qmlScenes() const { return toVariantList(m_scenes); }

// The tabs property is declared CONSTANT, so QML is not told of changes and this has to give the
// same list on each call.
QVariantList AppState::qmlTabs() const
{
    QVariantList out;
    for (Tab::Value tab : Tab::allCases())
        out.append(QVariant::fromValue(tab));
    return out;
}
