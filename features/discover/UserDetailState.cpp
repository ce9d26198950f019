/*
 * Loads one person's profile and compatibility in sequence, publishes the result in one step, and
 * runs the like, chat and block actions. The inputs must be set before load(), which works once
 * per object. Each coroutine takes an alive() guard before it suspends and checks it before
 * touching members, because the page can be closed while a request is running. Display getters
 * compute from the stored fields, so they follow loadedChanged and likeChanged.
 */
#include "UserDetailState.h"

#include <AnswerRules.h>

#include <AppState.h>
#include <IdText.h>
#include <JsonRead.h>

#include <QPointer>
#include <QVariantMap>

using namespace Qt::StringLiterals;

UserDetailState::UserDetailState(QObject *parent)
    : PageState(parent)
{
}

void UserDetailState::setUid(qint64 uid)
{
    if (uid == m_uid)
        return;
    // Changing the id does not start a load or clear what an earlier one wrote.
    m_uid = uid;
    emit inputChanged();
}

void UserDetailState::setFallbackName(const QString &name)
{
    if (name == m_fallbackName)
        return;
    m_fallbackName = name;
    emit inputChanged();
    // The shown name and the alert's title fall back on it.
    emit loadedChanged();
}

QVariantList UserDetailState::dims() const
{
    QVariantList out;
    for (const auto &[dim, text] : m_dims)
        out.append(QVariantMap{{u"dim"_s, dim}, {u"text"_s, text}});
    return out;
}

void UserDetailState::setLike(bool liking, bool liked)
{
    // Both flags move together under one signal, so the button never shows a half-changed state.
    if (liking == m_liking && liked == m_liked)
        return;
    m_liking = liking;
    m_liked = liked;
    emit likeChanged();
}

// ---- What the page shows ----

QString UserDetailState::displayName() const
{
    if (m_user && !m_user->nickname.isEmpty())
        return m_user->nickname;
    if (!m_fallbackName.isEmpty())
        return m_fallbackName;
    return u"Vorn 用户"_s;
}

QStringList UserDetailState::metaItems() const
{
    if (!m_user)
        return {};
    // An age below 1 becomes an empty entry instead of being left out, so city and activity keep
    // positions 1 and 2.
    const QString age = m_user->age >= 1 ? QString::number(m_user->age) + u" 岁"_s : QString();
    return {age, m_user->city, m_user->active};
}

bool UserDetailState::compatVisible() const
{
    // A summary is enough to show the section without a score, in which case pillText() is empty.
    return !m_summary.isEmpty() || m_score >= 1;
}

QString UserDetailState::pillText() const
{
    if (m_score < 1)
        return {};
    QString text = u"契合度 "_s + QString::number(m_score);
    if (!m_label.isEmpty())
        text += u" · "_s + m_label;
    return text;
}

QVariantList UserDetailState::shownPosts() const
{
    QVariantList out;
    // The divider depends on this capped count, not on the full list: with 8 posts n is 6, rows 0
    // to 4 get a divider and row 5 does not.
    const qsizetype n = std::min<qsizetype>(m_posts.size(), kMaxPosts);
    for (qsizetype i = 0; i < n; ++i) {
        const Post &p = m_posts.at(i);
        // Under every row but the last shown one.
        out.append(QVariantMap{{u"id"_s, IdText::of(p.id)},
                               {u"whenText"_s, p.whenText},
                               {u"text"_s, p.text},
                               {u"thumbs"_s, QStringList(p.media.mid(0, kMaxThumbs))},
                               {u"divider"_s, i + 1 < n}});
    }
    return out;
}

QString UserDetailState::emptyText() const
{
    return err().isEmpty() ? u"没能打开这份资料"_s : u"没能打开这份资料："_s + err();
}

QString UserDetailState::likeTitle() const
{
    if (m_liking)
        return u"处理中…"_s;
    return m_liked ? u"已喜欢"_s : u"喜欢 TA"_s;
}

bool UserDetailState::likeEnabled() const
{
    return !m_liking && !m_liked;
}

QString UserDetailState::targetName() const
{
    // A loaded profile's nickname counts even when it is empty.
    return m_user ? m_user->nickname : m_fallbackName;
}

QString UserDetailState::blockTitle() const
{
    return u"拉黑 "_s + targetName();
}

QString UserDetailState::blockMessage() const
{
    return u"拉黑后对方无法再联系你，会话会从列表移除。可在「我的 - 黑名单」解除。"_s;
}

// ---- Operations ----

void UserDetailState::load()
{
    loadNow();
}

QCoro::Task<> UserDetailState::loadNow()
{
    // The flag is never cleared, so a second call does nothing, even after a failure; a retry
    // needs a new object.
    if (m_loadStarted)
        co_return;
    m_loadStarted = true;
    // Copied so that both requests concern the same person even if the uid property changes in
    // between.
    const qint64 uid = m_uid;
    QPointer<AppState> app(AppState::current());
    // No such person can exist: nothing to ask the service.
    if (uid < 1 || !app) {
        // No error is set on this path, so it adds no reason to the empty text.
        setLoading(false);
        co_return;
    }
    const Alive self = alive();
    const JsonResult answer = co_await app->api()->getObject(u"/api/users/"_s + QString::number(uid));
    if (!self)
        co_return;
    if (!answer.ok()) {
        setErr(answer.message());
        setLoading(false);
        co_return;
    }
    std::optional<QJsonObject> compat;
    // The store may have gone during the first request; the profile's own compatibility copy can
    // still be used then.
    if (app)
        compat = co_await app->compatibility(uid);
    if (!self)
        co_return;
    // The dedicated answer wins; the profile's own copy is only the fallback.
    if (!compat)
        compat = dObj(answer.value, u"compat"_s);

    const auto user = dObj(answer.value, u"user"_s);
    // An answer without a user object is not treated as an error: the load finishes with hasUser()
    // false.
    const std::optional<Profile> person = user ? std::optional<Profile>(toProfile(*user)) : std::nullopt;
    Rows<Post> posts = dRows(answer.value, u"posts"_s, toPost);
    // A person or posts the page could not act on: the answer is unreadable.
    if ((person && person->id == 0) || posts.unreadable()) {
        // Leaving before the first member is written keeps a rejected answer from showing in part.
        setErr(AnswerRules::kUnreadable);
        setLoading(false);
        co_return;
    }
    // There is no suspension from here to loadedChanged, so listeners see the new profile,
    // compatibility and posts as one set.
    m_user = person;
    const QJsonObject c = compat.value_or(QJsonObject{});
    m_score = dInt(c, u"score"_s);
    m_label = dStr(c, u"label"_s);
    m_summary = dStr(c, u"summary"_s);
    m_dims.clear();
    for (const QJsonObject &point : dArr(c, u"points"_s))
        m_dims.append({dStr(point, u"dim"_s), dStr(point, u"text"_s)});
    m_posts = std::move(posts.items);
    emit loadedChanged();
    setLoading(false);
}

void UserDetailState::like()
{
    likeNow();
}

QCoro::Task<> UserDetailState::likeNow()
{
    QPointer<AppState> app(AppState::current());
    // A like needs a loaded profile, and likeEnabled() turns away a second tap while one is
    // running or after one succeeded.
    if (!likeEnabled() || !m_user || !app)
        co_return;
    const qint64 id = m_user->id;
    setLike(true, false);
    const Alive self = alive();
    const bool ok = co_await app->likeBack(id);
    if (!self)
        co_return;
    // A refused like goes back to "喜欢 TA" beside the store's toast.
    setLike(false, ok);
}

void UserDetailState::goChat()
{
    // The fallback name stands in for an empty nickname. Without a loaded profile no chat is
    // requested, but the page still closes.
    if (m_user)
        emit chatRequested(IdText::of(m_user->id), m_user->nickname.isEmpty() ? m_fallbackName : m_user->nickname);
    emit closeRequested();
}

void UserDetailState::confirmBlock()
{
    blockNow();
}

QCoro::Task<> UserDetailState::blockNow()
{
    // The alert closes first, whatever happens to the block request.
    change(m_showBlockConfirm, false, &UserDetailState::sheetsChanged);
    QPointer<AppState> app(AppState::current());
    if (!app || m_uid < 1)
        co_return;
    const Alive self = alive();
    // Uses the id the page was given, so blocking also works when the profile failed to load.
    const bool ok = co_await app->blockUser(m_uid, QString());
    // Only this page closes, and only while it is still there.
    if (self && ok)
        emit closeRequested();
}
