/*
 * Keeps the rows, texts and delete confirmation of the conversation list in step with the store.
 * Store signals and a changed query both lead to rebuild(), which filters the store's threads into
 * m_shown and picks one key, m_emptyKind, from which the empty card's text, icon and hint are all
 * read. start() loads once and begins a chain of ticks, each of which arms the next. Without a
 * store the list stays empty and the load calls do nothing.
 */
#include "ChatsState.h"

#include "AppState.h"
#include "Clock.h"

using namespace Qt::StringLiterals;

// m_clock is chosen through m_app, which works because the header declares m_app first; swapping
// the two members would read it before it is set.
ChatsState::ChatsState(QObject *parent)
    : PageState(parent, false), m_app(AppState::current()), m_clock(m_app ? m_app->clock() : Clock::system())
{
    if (m_app) {
        connect(m_app, &AppState::threadsChanged, this, &ChatsState::rebuild);
        connect(m_app, &AppState::remainingNewChanged, this, &ChatsState::subtitleChanged);
        connect(m_app, &AppState::noticeUnreadChanged, this, &ChatsState::noticeDotChanged);
        connect(m_app, &AppState::loadRecordChanged, this, [this](AppState::List list) {
            // The signal serves several lists; the others don't concern this page.
            if (list != AppState::List::Threads)
                return;
            showLoad(m_app->loadRecord(list));
            rebuild();
        });
        // The store may already hold threads and a load result, so both are taken over here
        // without waiting for a signal.
        showLoad(m_app->loadRecord(AppState::List::Threads));
    }
    rebuild();
}

void ChatsState::start()
{
    // A second call would start a second chain of ticks and double the refresh rate.
    if (m_started || !m_app)
        return;
    m_started = true;
    m_app->loadThreads();
    m_clock->callAfter(kRefreshInterval, this, [this] { tick(); });
}

void ChatsState::retry()
{
    if (m_app)
        m_app->loadThreads();
}

void ChatsState::tick()
{
    // A tick neither waits for nor cancels a refresh still on its way.
    m_clock->callAfter(kRefreshInterval, this, [this] { tick(); });
    if (m_app)
        m_app->refreshThreads();
}

void ChatsState::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    rebuild();
}


void ChatsState::askDelete(int row)
{
    if (row < 0 || row >= m_shown.count())
        return;
    // The thread is copied, so a refresh that reorders rows while the question is open can't
    // change which conversation is deleted.
    setConfirmTarget(m_shown.threads().at(row));
}

void ChatsState::cancelDelete()
{
    setConfirmTarget(std::nullopt);
}

void ChatsState::confirmDelete()
{
    runDelete();
}

QCoro::Task<> ChatsState::runDelete()
{
    if (!m_confirmTarget)
        co_return;
    // Copied into the coroutine before the next line clears the member; the await needs the id
    // afterwards.
    const ChatThread target = *m_confirmTarget;
    setConfirmTarget(std::nullopt);
    setDeleting(true);
    const Alive self = alive();
    if (m_app)
        co_await m_app->deleteChat(target.id);
    // The page may have gone during the await, and then its flag must not be touched.
    if (self)
        setDeleting(false);
}

QString ChatsState::subtitle() const
{
    return subtitleFor(m_app ? m_app->remainingNew() : 0);
}

QString ChatsState::subtitleFor(qint64 remainingNew)
{
    if (remainingNew >= 1)
        return u"还能发起 "_s + QString::number(remainingNew) + u" 个新会话"_s;
    return u"会话都在这里"_s;
}

bool ChatsState::noticeDot() const
{
    return m_app && m_app->noticeUnread() >= 1;
}

QString ChatsState::emptyText() const
{
    if (m_emptyKind == "none"_L1)
        return u"还没有会话"_s;
    if (m_emptyKind == "miss"_L1)
        return u"没找到匹配的会话"_s;
    return {};
}

QString ChatsState::emptyIcon() const
{
    if (m_emptyKind == "none"_L1)
        return u"bubble.left.and.bubble.right"_s;
    if (m_emptyKind == "miss"_L1)
        return u"magnifyingglass"_s;
    return {};
}

QString ChatsState::emptyHint() const
{
    if (m_emptyKind == "none"_L1)
        return u"互相喜欢之后就能开始聊天。"_s;
    if (m_emptyKind == "miss"_L1)
        return u"换个关键词试试。"_s;
    return {};
}

QList<ChatThread> ChatsState::filter(const QList<ChatThread> &threads, const QString &query)
{
    const QString q = query.trimmed().toLower();
    // A query of spaces alone trims to nothing and keeps every thread. " Ann " becomes "ann" and
    // finds "Joanna".
    if (q.isEmpty())
        return threads;
    QList<ChatThread> out;
    for (const ChatThread &t : threads) {
        if (t.user.nickname.toLower().contains(q) || t.preview.toLower().contains(q))
            out.append(t);
    }
    return out;
}

void ChatsState::rebuild()
{
    const QList<ChatThread> all = m_app ? m_app->threads() : QList<ChatThread>();
    const QList<ChatThread> shown = filter(all, m_query);
    m_shown.setThreads(shown);
    // "No conversations" holds whatever the search says, once a load has
    // said so: before that the list is loading or could not be loaded.
    const QString kind = all.isEmpty() ? (hasLoaded() ? u"none"_s : QString()) : shown.isEmpty() ? u"miss"_s : QString();
    // The three texts share one signal, sent only when the key changes, so typing that leaves the
    // same card up notifies nobody.
    if (kind != m_emptyKind) {
        m_emptyKind = kind;
        Q_EMIT emptyChanged();
    }
}

QVariant ChatsState::qmlConfirmTarget() const
{
    // An invalid QVariant reaches QML as undefined, which stands for no open confirmation.
    return m_confirmTarget ? QVariant::fromValue(*m_confirmTarget) : QVariant();
}

void ChatsState::setConfirmTarget(std::optional<ChatThread> target)
{
    if (m_confirmTarget == target)
        return;
    m_confirmTarget = std::move(target);
    Q_EMIT confirmTargetChanged();
}

void ChatsState::setDeleting(bool on)
{
    if (m_deleting == on)
        return;
    m_deleting = on;
    Q_EMIT deletingChanged();
}
