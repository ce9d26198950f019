// Discovery, likes and safety operations of the store.
#include "AppState.h"

#include "AnswerRules.h"
#include "JsonRead.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

QString idPath(const QString &prefix, qint64 id, const QString &suffix = QString())
{
    return prefix + QString::number(id) + suffix;
}

// The deck's and the likes list's answers to a person go the same way.
QString answerPath(qint64 userId, const QString &answer)
{
    return idPath(u"/api/discover/"_s, userId, answer);
}

// Cards belong to a person by the person's id, not by their place in the list.
QList<DiscoverCard> withoutPerson(QList<DiscoverCard> cards, qint64 userId)
{
    cards.removeIf([userId](const DiscoverCard &c) { return c.user.id == userId; });
    return cards;
}

}

QCoro::Task<> AppState::loadDiscover()
{
    const Answer r = co_await awaitLoad(Load::Discover, m_api->getObject(u"/api/discover?limit=20"_s));
    if (!r.usable)
        co_return;
    Rows<DiscoverCard> cards = dRows(r.value, u"cards"_s, toDiscover);
    if (cards.unreadable()) {
        showToast(AnswerRules::kUnreadable);
        co_return;
    }
    setDiscover(std::move(cards.items));
    setLikesLeft(dInt(r.value, u"likes_left"_s));
}

QCoro::Task<> AppState::likeUser(qint64 userId, QString name)
{
    // No local quota check: the service decides and its refusal is shown.
    const Answer r = co_await awaitAnswer(m_api->post(answerPath(userId, u"/like"_s), QJsonObject{}));
    if (!r.usable)
        co_return;
    setDiscover(withoutPerson(m_discover, userId));
    setLikesLeft(std::max<qint64>(0, m_likesLeft - 1));
    if (dBool(r.value, u"mutual"_s)) {
        // 0 when unreadable: the dialog then offers no conversation to open.
        setMatchPeek(MatchPeek(name.isEmpty() ? u"TA"_s : name, dId(r.value, u"session_id"_s).value_or(0)));
        co_await loadLikes();
    }
}

QCoro::Task<> AppState::passUser(qint64 userId)
{
    const Answer r = co_await awaitAnswer(m_api->post(answerPath(userId, u"/pass"_s), QJsonObject{}));
    if (!r.usable)
        co_return;
    setDiscover(withoutPerson(m_discover, userId));
}

QCoro::Task<> AppState::loadLikes()
{
    const Answer r = co_await awaitLoad(Load::Likes, m_api->getObject(u"/api/likes"_s), List::Likes);
    if (!r.usable)
        co_return;
    Rows<DiscoverCard> incoming = dRows(r.value, u"incoming"_s, toLiker);
    Rows<DiscoverCard> mutual = dRows(r.value, u"mutual"_s, toLiker);
    Rows<DiscoverCard> outgoing = dRows(r.value, u"outgoing"_s, toLiker);
    // One answer: unreadable when it held people and none of them could be read.
    const Rows<DiscoverCard> all{incoming.items + mutual.items + outgoing.items,
                                 incoming.held + mutual.held + outgoing.held};
    if (all.unreadable()) {
        showToast(AnswerRules::kUnreadable);
        loadFailed(List::Likes, AnswerRules::kUnreadable);
        co_return;
    }
    setLikes(std::move(incoming.items));
    setLikesMutual(std::move(mutual.items));
    setLikesOut(std::move(outgoing.items));
    loadSucceeded(List::Likes);
}

QCoro::Task<bool> AppState::likeBack(qint64 userId)
{
    const Answer r = co_await awaitAnswer(m_api->post(answerPath(userId, u"/like"_s), QJsonObject{}));
    if (!r.usable)
        co_return r.ok();
    setLikes(withoutPerson(m_likes, userId));
    showToast(dBool(r.value, u"mutual"_s) ? u"互相喜欢，可以开始聊天了"_s
                                                       : u"已回应"_s);
    co_return true;
}

QCoro::Task<> AppState::passLiker(qint64 userId)
{
    const Answer r = co_await awaitAnswer(m_api->post(answerPath(userId, u"/pass"_s), QJsonObject{}));
    if (!r.usable)
        co_return;
    setLikes(withoutPerson(m_likes, userId));
}

QCoro::Task<> AppState::loadMatches()
{
    const LoadTicket load = startLoad(Load::Matches);
    const JsonResult r = co_await m_api->getObject(u"/api/me/bazi/matches"_s);
    if (!load)
        co_return;
    // Silent; an answer that could not be read keeps what is shown, any
    // other failure empties the list.
    if (!r.ok()) {
        if (r.message() != AnswerRules::kUnreadable)
            setMatches({});
        co_return;
    }
    Rows<MatchItem> items = dRows(r.value, u"items"_s, toMatchItem);
    if (items.unreadable())
        co_return;
    setHasCompatProfile(dBool(r.value, u"has_bazi"_s));
    setMatches(std::move(items.items));
}

QCoro::Task<std::optional<QJsonObject>> AppState::compatibility(qint64 userId)
{
    if (userId < 1)
        co_return std::nullopt;
    const JsonResult r = co_await m_api->getObject(idPath(u"/api/users/"_s, userId, u"/compatibility"_s));
    if (!r.ok())
        co_return std::nullopt;
    if (auto compat = dObj(r.value, u"compat"_s))
        co_return compat;
    if (const auto user = dObj(r.value, u"user"_s)) {
        if (auto compat = dObj(*user, u"compat"_s))
            co_return compat;
    }
    if (dInt(r.value, u"score"_s) > 0 || !dStr(r.value, u"label"_s).isEmpty())
        co_return r.value;
    co_return std::nullopt;
}

QCoro::Task<bool> AppState::unblock(qint64 userId)
{
    const Answer r = co_await awaitAnswer(m_api->del(idPath(u"/api/blocks/"_s, userId)));
    if (!r.usable)
        co_return r.ok();
    showToast(u"已解除拉黑"_s);
    co_return true;
}

QCoro::Task<bool> AppState::blockUser(qint64 userId, QString reason)
{
    QJsonObject body;
    if (!reason.isEmpty())
        body.insert(u"reason"_s, reason);
    const QString path = idPath(u"/api/users/"_s, userId, u"/block"_s);
    const Answer r = co_await awaitAnswer(m_api->post(path, body));
    if (!r.usable)
        co_return r.ok();
    QList<ChatThread> threads = m_threads;
    // By the peer's id: a conversation's own id says nothing about who is in it.
    threads.removeIf([userId](const ChatThread &t) { return t.user.id == userId; });
    setThreads(std::move(threads));
    showToast(u"已拉黑，对方无法再联系你"_s);
    co_return true;
}

QCoro::Task<bool> AppState::reportTarget(QString kind, qint64 targetId, QString reason, QString note)
{
    const QString text = note.isEmpty() ? reason : reason + u"｜"_s + note;
    QString prefix;
    if (kind == QLatin1String("chat") || kind == QLatin1String("thread"))
        prefix = u"/api/chats/"_s;
    else if (kind == QLatin1String("post") || kind == QLatin1String("daily"))
        prefix = u"/api/daily/"_s;
    else
        prefix = u"/api/users/"_s;
    // Cut by user-perceived characters, so no emoji or combined sign is split.
    const QJsonObject body{{u"reason"_s, leadingChars(text, 200)}};
    const QString path = idPath(prefix, targetId, u"/report"_s);
    const Answer r = co_await awaitAnswer(m_api->post(path, body));
    if (!r.usable)
        co_return r.ok();
    showToast(u"已提交，我们会尽快处理"_s);
    co_return true;
}
