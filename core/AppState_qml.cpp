// The store's operations as QML calls them: each runs the C++ coroutine and
// hands QML its result as a plain value (null for "none").
#include "AppState.h"

#include <QJsonValue>

namespace {

// Wraps a coroutine whose result may be missing. The task is taken by value so that this frame
// owns it while it waits, and it is moved into the wait because a task cannot be copied. An empty
// result becomes an invalid QVariant, so QML can tell it from a real value such as an empty
// string.
template<typename T>
QCoro::Task<QVariant> optionalToVariant(QCoro::Task<std::optional<T>> task)
{
    const std::optional<T> value = co_await std::move(task);
    co_return value ? QVariant::fromValue(*value) : QVariant();
}

QCoro::Task<QVariant> jsonToVariant(QCoro::Task<std::optional<QJsonObject>> task)
{
    const std::optional<QJsonObject> value = co_await std::move(task);
    // The object is turned into a map so that QML can read its keys as properties.
    co_return value ? QVariant(value->toVariantMap()) : QVariant();
}

// Flattens the load into a map whose three keys are present in every case. After a failed load QML
// can therefore still read "messages" as a list, and has to look at "ok" to learn the outcome.
QCoro::Task<QVariant> threadLoadToVariant(QCoro::Task<AppState::ThreadLoad> task)
{
    const AppState::ThreadLoad load = co_await std::move(task);
    QVariantList messages;
    // Each message is wrapped by itself, which gives QML an ordinary list of values.
    for (const Msg &m : load.messages)
        messages.append(QVariant::fromValue(m));
    co_return QVariantMap{
        {QStringLiteral("ok"), load.ok},
        {QStringLiteral("peer"), load.peer ? QVariant::fromValue(*load.peer) : QVariant()},
        {QStringLiteral("messages"), messages},
    };
}

}

// The plain wrappers below return the coroutine's task, which converts to a QmlTask; QML gets the
// result in a callback and nothing blocks here.
QCoro::QmlTask AppState::loadMeQml() { return loadMe(); }
QCoro::QmlTask AppState::bootstrapQml() { return bootstrap(); }
// The optional has to be unwrapped first, since QML has no view of std::optional.
QCoro::QmlTask AppState::sendCodeQml(const QString &phone) { return optionalToVariant(sendCode(phone)); }
QCoro::QmlTask AppState::loginQml(const QString &phone, const QString &code, const QString &inviteCode)
{
    return login(phone, code, inviteCode);
}
QCoro::QmlTask AppState::logoutQml() { return logout(); }

QCoro::QmlTask AppState::saveSocialQml(const QString &nickname, const QString &gender, const QString &seekGender,
                                       const QString &city, const QString &bio)
{
    // saveSocial() copies the strings into its own frame, so these references need to last only
    // for the call.
    return saveSocial(nickname, gender, seekGender, city, bio);
}

QCoro::QmlTask AppState::saveDestinyQml(const QString &birthDate, const QString &birthTime, const QString &birthCity,
                                        bool skip)
{
    return saveDestiny(birthDate, birthTime, birthCity, skip);
}

QCoro::QmlTask AppState::finishOnboardingQml(qint64 ageMin, qint64 ageMax, bool cityPriority, bool useBazi)
{
    // True means that the preferences were saved; it does not say that the profile and deck
    // reloads after them succeeded.
    return finishOnboarding(ageMin, ageMax, cityPriority, useBazi);
}

QCoro::QmlTask AppState::savePrefsQml(qint64 ageMin, qint64 ageMax, bool cityPriority, const QVariant &useBazi,
                                      bool silent)
{
    // undefined and null both mean "not given", and savePrefs() then leaves the stored choice
    // alone. Calling toBool() directly would turn them into false and send that as a choice.
    const bool given = useBazi.isValid() && !useBazi.isNull();
    return savePrefs(ageMin, ageMax, cityPriority, given ? std::optional<bool>(useBazi.toBool()) : std::nullopt,
                     silent);
}

QCoro::QmlTask AppState::loadPrefsQml() { return loadPrefs(); }
QCoro::QmlTask AppState::loadPrivacyQml() { return loadPrivacy(); }
// Each key of the map is sent and stamped as a request for that switch, so QML should pass only
// the switches it means to change.
QCoro::QmlTask AppState::savePrivacyQml(const QVariantMap &body) { return savePrivacy(QJsonObject::fromVariantMap(body)); }
QCoro::QmlTask AppState::loadDiscoverQml() { return loadDiscover(); }
QCoro::QmlTask AppState::likeUserQml(qint64 userId, const QString &name) { return likeUser(userId, name); }
QCoro::QmlTask AppState::passUserQml(qint64 userId) { return passUser(userId); }
QCoro::QmlTask AppState::loadLikesQml() { return loadLikes(); }
QCoro::QmlTask AppState::likeBackQml(qint64 userId) { return likeBack(userId); }
QCoro::QmlTask AppState::passLikerQml(qint64 userId) { return passLiker(userId); }
QCoro::QmlTask AppState::loadMatchesQml() { return loadMatches(); }
// Without a result QML receives an invalid value, not an empty map.
QCoro::QmlTask AppState::compatibilityQml(qint64 userId) { return jsonToVariant(compatibility(userId)); }
QCoro::QmlTask AppState::unblockQml(qint64 userId) { return unblock(userId); }
QCoro::QmlTask AppState::blockUserQml(qint64 userId, const QString &reason) { return blockUser(userId, reason); }

QCoro::QmlTask AppState::reportTargetQml(const QString &kind, qint64 targetId, const QString &reason,
                                         const QString &note)
{
    return reportTarget(kind, targetId, reason, note);
}

QCoro::QmlTask AppState::refreshThreadsQml() { return refreshThreads(); }
QCoro::QmlTask AppState::loadThreadsQml() { return loadThreads(); }
// The load is a C++ struct, so it goes through the map built above.
QCoro::QmlTask AppState::threadMessagesQml(qint64 tid, qint64 myUid) { return threadLoadToVariant(threadMessages(tid, myUid)); }
QCoro::QmlTask AppState::sendMessageQml(qint64 tid, const QString &text, const QString &kind) { return sendMessage(tid, text, kind); }
QCoro::QmlTask AppState::deleteChatQml(qint64 tid) { return deleteChat(tid); }

QCoro::QmlTask AppState::sendGiftQml(qint64 tid, const QString &giftKey, const QString &giftName)
{
    return sendGift(tid, giftKey, giftName);
}

// As with the code request, a missing result arrives as an invalid value.
QCoro::QmlTask AppState::uploadImageQml(const QByteArray &data) { return optionalToVariant(uploadImage(data)); }
QCoro::QmlTask AppState::loadTodayQml() { return loadToday(); }
QCoro::QmlTask AppState::loadFeedQml() { return loadFeed(); }
QCoro::QmlTask AppState::loadScenesQml() { return loadScenes(); }
QCoro::QmlTask AppState::toggleLikeQml(const Post &post) { return toggleLike(post); }
QCoro::QmlTask AppState::commentQml(const Post &post, const QString &text) { return comment(post, text); }

QCoro::QmlTask AppState::publishQml(const QString &text, const QString &scene, const QString &scope,
                                    const QStringList &media)
{
    return publish(text, scene, scope, media);
}

QCoro::QmlTask AppState::sendPostGiftQml(qint64 postId, const QString &key) { return sendPostGift(postId, key); }
// This resolves without a value after a failure too, so a page learns the outcome from the store's
// state and not from the callback.
QCoro::QmlTask AppState::loadNoticesQml() { return loadNotices(); }
QCoro::QmlTask AppState::markNoticeReadQml(qint64 noticeId) { return markNoticeRead(noticeId); }
QCoro::QmlTask AppState::markAllNoticesReadQml() { return markAllNoticesRead(); }
QCoro::QmlTask AppState::loadCheckinQml() { return loadCheckin(); }
// Resolves after the check-in and the reloads that follow it have run one after another, or
// earlier if the session has ended.
QCoro::QmlTask AppState::refreshAfterCheckinQml() { return refreshAfterCheckin(); }
QCoro::QmlTask AppState::loadSkinAppliedQml() { return loadSkinApplied(); }
