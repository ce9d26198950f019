/*
 * Shows three segments of the store's likes lists and passes the row buttons on to the store.
 * Nothing is edited locally: loading, answering and skipping call the store, whose change signals
 * return as listsChanged and rowsChanged, from which labels, rows and the keyed model are rebuilt.
 * The store is held through a QPointer, so a missing or destroyed one gives empty lists and idle
 * actions.
 */
#include "LikesPageState.h"

#include "LikerRow.h"

#include <AppState.h>

using namespace Qt::StringLiterals;

LikesPageState::LikesPageState(QObject *parent)
    : PageState(parent, false)
    , m_app(AppState::current())
    , m_rowModel(new KeyedRows(this, QStringLiteral("uid")))
{
    // The model is refilled through rowsChanged, so a change of segment or list that does not emit
    // it leaves old rows on screen.
    connect(this, &LikesPageState::rowsChanged, m_rowModel, [this] { m_rowModel->setRows(rows()); });
    m_rowModel->setRows(rows());
    if (!m_app)
        return;
    // Each of the three signals refreshes the labels as well as the rows, because a label counts
    // its list even while another segment is selected.
    for (auto signal : {&AppState::likesChanged, &AppState::likesMutualChanged, &AppState::likesOutChanged}) {
        connect(m_app, signal, this, &LikesPageState::listsChanged);
        connect(m_app, signal, this, &LikesPageState::rowsChanged);
    }
    connect(m_app, &AppState::loadRecordChanged, this, [this](AppState::List list) {
        if (list == AppState::List::Likes)
            showLoad(m_app->loadRecord(list));
    });
    // The likes may have been loaded before this page existed, so the present record is shown
    // without waiting for a signal.
    showLoad(m_app->loadRecord(AppState::List::Likes));
}

void LikesPageState::setSeg(int seg)
{
    if (seg < 0 || seg > 2 || seg == m_seg)
        return;
    m_seg = seg;
    emit segChanged();
    emit rowsChanged();
}

void LikesPageState::setBusyUid(qint64 uid)
{
    change(m_busyUid, uid, &LikesPageState::busyUidChanged);
    setBusy(uid != 0);
}

QStringList LikesPageState::segLabels() const
{
    const auto count = [this](auto list) { return m_app ? QString::number((m_app->*list)().size()) : u"0"_s; };
    return {u"喜欢我 "_s + count(&AppState::likes), u"互相喜欢 "_s + count(&AppState::likesMutual),
            u"我喜欢 "_s + count(&AppState::likesOut)};
}

QVariantList LikesPageState::rows() const
{
    if (!m_app)
        return {};
    const QList<DiscoverCard> cards = m_seg == 0 ? m_app->likes() : m_seg == 1 ? m_app->likesMutual() : m_app->likesOut();
    QVariantList out;
    for (const DiscoverCard &c : cards)
        out.append(LikerRow::row(c));
    return out;
}

QString LikesPageState::emptyText() const
{
    switch (m_seg) {
    case 1: return u"还没有互相喜欢的遇见"_s;
    case 2: return u"你还没有喜欢过谁"_s;
    default: return u"还没有人喜欢你"_s;
    }
}

void LikesPageState::load()
{
    if (m_app)
        m_app->loadLikes();
}

void LikesPageState::answer(qint64 uid)
{
    answerNow(uid);
}

QCoro::Task<> LikesPageState::answerNow(qint64 uid)
{
    QPointer<AppState> app = m_app;
    // Drops a repeated tap for the person already being answered. It also drops uid 0 while idle,
    // since 0 stands for nobody.
    if (!app || m_busyUid == uid)
        co_return;
    setBusyUid(uid);
    const Alive self = alive();
    // The store's work runs to its end even when the page has gone.
    co_await app->likeBack(uid);
    // The store can go away during the await, so the pointer is tested again before the reload.
    if (app)
        co_await app->loadLikes();
    if (self)
        setBusyUid(0);
}

void LikesPageState::skip(qint64 uid)
{
    skipNow(uid);
}

QCoro::Task<> LikesPageState::skipNow(qint64 uid)
{
    QPointer<AppState> app = m_app;
    if (!app)
        co_return;
    co_await app->passLiker(uid);
    if (app)
        co_await app->loadLikes();
}

void LikesPageState::goChat(qint64 uid)
{
    if (!m_app)
        return;
    for (const ChatThread &t : m_app->threads()) {
        if (t.user.id == uid) {
            // The peer's name exactly as the conversation holds it.
            m_app->openChat(t.id, t.user.nickname);
            return;
        }
    }
    m_app->showToast(u"互相喜欢后会自动建立会话，请到消息里查看"_s);
    m_app->setTab(Tab::Chats);
}
