// Moments operations of the store. Every successful write reloads the whole
// feed: posts are never edited locally.
#include "AppState.h"

#include "AnswerRules.h"
#include "JsonRead.h"

#include <QJsonArray>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// Builds the path of one post's action, so id 42 with "/like" gives "/api/daily/42/like".
QString postPath(qint64 id, const QString &suffix)
{
    return u"/api/daily/"_s + QString::number(id) + suffix;
}

}

// The fallback list for loadScenes, used when its request fails and no scenes are held yet.
QList<SceneItem> AppState::builtInScenes()
{
    const QList<QPair<QString, QString>> table{
        {u"gate"_s, u"城门暮色"_s},
        {u"cafe"_s, u"窗边位子"_s},
        {u"gallery"_s, u"展览厅"_s},
        {u"park"_s, u"路边树荫"_s},
        {u"desk"_s, u"案头一角"_s},
        {u"night"_s, u"夜里窗灯"_s},
    };
    QList<SceneItem> scenes;
    for (const auto &[key, name] : table) {
        SceneItem s;
        s.key = key;
        s.name = name;
        scenes.append(s);
    }
    return scenes;
}

QCoro::Task<> AppState::loadToday()
{
    const Answer r = co_await awaitLoad(Load::Today, m_api->getObject(u"/api/daily/today"_s));
    if (!r.usable)
        co_return;
    setToday(toToday(r.value));
}

QCoro::Task<> AppState::loadFeed()
{
    const Answer r = co_await awaitLoad(Load::Feed, m_api->getObject(u"/api/daily?limit=30"_s), List::Feed);
    if (!r.usable)
        co_return;
    Rows<Post> posts = dRows(r.value, u"posts"_s, toPost);
    // Posts came but none could be read: the feed shown stays and the failure is recorded. An
    // answer with no posts at all passes and empties the feed.
    if (posts.unreadable()) {
        showToast(AnswerRules::kUnreadable);
        loadFailed(List::Feed, AnswerRules::kUnreadable);
        co_return;
    }
    setPosts(std::move(posts.items));
    loadSucceeded(List::Feed);
}

QCoro::Task<> AppState::loadScenes()
{
    // Scenes arrive inside the feed's answer, so this asks for a single post and ignores it. It
    // takes its own ticket, separate from loadFeed's.
    const LoadTicket load = startLoad(Load::Scenes);
    const JsonResult r = co_await m_api->getObject(u"/api/daily?limit=1"_s);
    if (!load)
        co_return;
    if (!r.ok()) {
        // A failed reload must not replace scenes the service sent earlier.
        if (m_scenes.isEmpty())
            setScenes(builtInScenes());
        co_return;
    }
    // The service's list wins completely, also when empty.
    setScenes(dList(r.value, u"scenes"_s, toScene));
}

// The post is taken by value because a coroutine's reference parameter could dangle once it
// suspends. The request doesn't say whether to like or unlike; the reloaded feed shows the result.
QCoro::Task<> AppState::toggleLike(Post post)
{
    const Answer r = co_await awaitAnswer(m_api->post(postPath(post.id, u"/like"_s), QJsonObject{}));
    if (!r.usable)
        co_return;
    co_await loadFeed();
}

QCoro::Task<bool> AppState::comment(Post post, QString text)
{
    const QJsonObject body{{u"text"_s, text}};
    const Answer r = co_await awaitAnswer(m_api->post(postPath(post.id, u"/comments"_s), body));
    if (!r.usable)
        co_return r.ok();
    co_await loadFeed();
    co_return true;
}

QCoro::Task<bool> AppState::publish(QString text, QString scene, QString scope, QStringList media)
{
    // Taken before the first wait, so the check after the reload tells whether this same session
    // is still current.
    const Session self = currentSession();
    QJsonObject body{
        {u"text"_s, text},
        {u"scene"_s, scene},
        {u"comment_scope"_s, scope},
    };
    if (!media.isEmpty()) {
        QJsonArray items;
        for (const QString &url : media)
            items.append(QJsonObject{{u"url"_s, url}, {u"type"_s, u"image"_s}});
        body.insert(u"media"_s, items);
    }
    const Answer r = co_await awaitAnswer(m_api->post(u"/api/daily"_s, body));
    if (!r.usable)
        co_return r.ok();
    co_await loadFeed();
    // The post is already published, so the result stays true; only the toast is skipped.
    if (!self)
        co_return true;
    showToast(u"已发布"_s);
    co_return true;
}

QCoro::Task<bool> AppState::sendPostGift(qint64 postId, QString key)
{
    const QJsonObject body{{u"gift"_s, key}};
    const Answer r = co_await awaitAnswer(m_api->post(postPath(postId, u"/gift"_s), body));
    if (!r.usable)
        co_return r.ok();
    // Shown before the reload, so it needs no session check, but a toast from a failed reload
    // replaces it.
    showToast(u"礼物已送出"_s);
    co_await loadFeed();
    co_return true;
}
