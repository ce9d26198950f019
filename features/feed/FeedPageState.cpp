/*
 * Derives two lists from the store's posts, the chosen segment's posts and the gift ranking, and
 * signals each one only when its content differs. The store's signals and a change of segment both
 * lead to recompute(), which refills the cached lists; the QML getters convert those caches anew
 * on each read. appearNow() returns no posts of its own: what it loads reaches the page through
 * the same store signals.
 */
#include "FeedPageState.h"

#include "FeedRules.h"

#include <AppState.h>

#include <QPointer>
#include <QVariantMap>

FeedPageState::FeedPageState(QObject *parent)
    : PageState(parent, false)
{
    if (AppState *app = AppState::current()) {
        connect(app, &AppState::postsChanged, this, &FeedPageState::recompute);
        connect(app, &AppState::meChanged, this, &FeedPageState::recompute);
        connect(app, &AppState::loadRecordChanged, this, [this, app](AppState::List list) {
            if (list == AppState::List::Feed)
                showLoad(app->loadRecord(list));
        });
        // The signal reports later changes only, so the record that already exists is shown once
        // here.
        showLoad(app->loadRecord(AppState::List::Feed));
    }
    recompute();
}

void FeedPageState::setSeg(int seg)
{
    if (seg == m_seg)
        return;
    // The new value has to be in place before recompute(), which reads it. segChanged also
    // refreshes the empty text, and a handler of it still sees the previous segment's posts.
    m_seg = seg;
    emit segChanged();
    recompute();
}

QString FeedPageState::emptyText() const
{
    return FeedRules::emptyText(m_seg);
}

QString FeedPageState::rankingEmptyText() const
{
    return FeedRules::rankingEmptyText();
}

void FeedPageState::recompute()
{
    AppState *app = AppState::current();
    const QList<Post> all = app ? app->posts() : QList<Post>();
    const QList<Post> shown = FeedRules::segmentPosts(all, app ? app->me() : std::nullopt, m_seg);
    // Comparing first keeps a store signal that changes nothing visible from making QML rebuild
    // its list.
    if (shown != m_posts) {
        m_posts = shown;
        emit postsChanged();
    }
    const QList<Post> ranked = FeedRules::ranking(all);
    if (ranked != m_ranking) {
        m_ranking = ranked;
        emit rankingChanged();
    }
}

QVariantList FeedPageState::qmlPosts() const
{
    QVariantList out;
    for (const Post &p : m_posts)
        out.append(QVariant::fromValue(p));
    return out;
}

QVariantList FeedPageState::qmlRanking() const
{
    QVariantList rows;
    // The place comes from the position: index 0 gives rank "1" and top true, index 2 gives rank
    // "3" and top false.
    for (int i = 0; i < m_ranking.size(); ++i) {
        const Post &p = m_ranking.at(i);
        rows.append(QVariantMap{
            {QStringLiteral("rank"), QString::number(i + 1)},
            {QStringLiteral("top"), i == 0},
            {QStringLiteral("name"), FeedRules::rankName(p)},
            {QStringLiteral("text"), FeedRules::rankText(p)},
            {QStringLiteral("count"), FeedRules::rankCount(p)},
        });
    }
    return rows;
}

void FeedPageState::appear()
{
    appearNow();
}

QCoro::Task<> FeedPageState::appearNow()
{
    AppState *app = AppState::current();
    if (!app)
        co_return;
    // Page and store can each be destroyed while the first load is suspended, so both guards are
    // taken before it and checked after it.
    QPointer<AppState> store(app);
    const Alive self = alive();
    if (app->posts().isEmpty())
        co_await app->loadFeed();
    // The view task ends with the page.
    if (!self || !store)
        co_return;
    if (app->scenes().isEmpty())
        co_await app->loadScenes();
}
