// Conversation operations of the store.
#include "AppState.h"

#include "AnswerRules.h"

#include "Clock.h"
#include "FreedMemory.h"
#include "JsonRead.h"
#include "ThreadsAnswer.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

QString chatPath(qint64 tid, const QString &suffix = QString())
{
    return u"/api/chats/"_s + QString::number(tid) + suffix;
}

}

QCoro::Task<> AppState::refreshThreads()
{
    const Session self = currentSession();
    // Refreshes overlap (a 5 s timer, deletes, opening the tab). An answer is
    // shown when it is newer than the one shown: an older one arriving late
    // is dropped, and rounds that take longer than the timer's period still
    // land instead of each being outrun by the next one started.
    const quint64 seq = ++m_threadsSeq;
    // Most rounds bring back the list as it was: its bytes are then not read
    // into rows again (megabytes of JSON for a long list, every 5 s).
    const QByteArray known = m_threadsDigest;
    Result<API::Fresh> chats = co_await m_api->getObjectIfChanged(u"/api/chats"_s, known);
    if (!self)
        co_return;
    // Silent: the list refreshes on a timer, a failure just waits for the
    // next round. Only the newest round's failure counts for the record.
    if (!chats.ok()) {
        if (seq == m_threadsSeq)
            loadFailed(List::Threads, chats.message());
        co_return;
    }
    // A list older than the one shown: a newer round asks for the counts too.
    if (seq <= m_threadsApplied)
        co_return;
    if (chats.value.unchanged && known != m_threadsDigest) {
        // The same as the list shown when this round left, but another list
        // has been shown since: this answer's rows are needed after all.
        co_await refreshThreads();
        co_return;
    }
    m_threadsApplied = seq;
    if (!chats.value.unchanged) {
        QJsonObject list = std::exchange(chats.value.value, {});
        const qint64 remainingNew = dInt(list, u"remaining_new"_s, dInt(list, u"chats_left"_s));
        const qint64 newLimit = dInt(list, u"new_limit"_s);
        bool unreadable = false;
        QList<ChatThread> rows = ThreadsAnswer::takeRows(list, m_threads, &unreadable);
        // Silent as any other failure: the list shown stays.
        if (unreadable) {
            if (seq == m_threadsSeq)
                loadFailed(List::Threads, AnswerRules::kUnreadable);
            co_return;
        }
        setThreads(std::move(rows));
        m_threadsDigest = chats.value.digest;
        setRemainingNew(remainingNew);
        setNewLimit(newLimit);
        if (m_threads.size() >= FreedMemory::kWorthFromRows)
            FreedMemory::release();
    }
    loadSucceeded(List::Threads);

    const JsonResult counts = co_await m_api->getObject(u"/api/unread"_s);
    if (!self || !counts.ok() || seq <= m_unreadApplied)
        co_return;
    m_unreadApplied = seq;
    setUnread(dInt(counts.value, u"total"_s));
    setNoticeUnread(dInt(counts.value, u"notices"_s));
}

QCoro::Task<> AppState::loadThreads()
{
    loadStarted(List::Threads);
    co_await refreshThreads();
}

QCoro::Task<AppState::ThreadLoad> AppState::threadMessages(qint64 tid, qint64 myUid)
{
    // The store's fields are not touched here, so the client alone is enough.
    API *api = m_api;
    ThreadLoad load;
    const JsonResult r = co_await api->getObject(chatPath(tid));
    if (!r.ok()) {
        load.error = r.message();
        co_return load;
    }
    if (const auto user = dObj(r.value, u"user"_s))
        load.peer = toProfile(*user);
    Rows<Msg> messages = dRows(r.value, u"messages"_s, [myUid](const QJsonObject &o) { return toMsg(o, myUid); });
    if (messages.unreadable()) {
        load.error = AnswerRules::kUnreadable;
        co_return load;
    }
    load.messages = std::move(messages.items);
    load.ok = true;
    // The read mark's outcome changes nothing the caller shows.
    co_await api->post(chatPath(tid, u"/read"_s), QJsonObject{});
    co_return load;
}

QCoro::Task<bool> AppState::sendMessage(qint64 tid, QString text, QString kind)
{
    const QJsonObject body{{u"kind"_s, kind}, {u"text"_s, text}};
    const Answer r = co_await awaitAnswer(m_api->post(chatPath(tid, u"/messages"_s), body));
    co_return r.ok();
}

QCoro::Task<bool> AppState::deleteChat(qint64 tid)
{
    const Session self = currentSession();
    const Answer r = co_await awaitAnswer(m_api->del(chatPath(tid)));
    if (!r.usable)
        co_return r.ok();
    QList<ChatThread> threads = m_threads;
    threads.removeIf([tid](const ChatThread &t) { return t.id == tid; });
    setThreads(std::move(threads));
    co_await refreshThreads();
    if (!self)
        co_return true;
    showToast(u"会话已删除"_s);
    co_return true;
}

QCoro::Task<bool> AppState::sendGift(qint64 tid, QString giftKey, QString giftName)
{
    const Session self = currentSession();
    const QJsonObject body{{u"gift"_s, giftKey}};
    const Answer r = co_await awaitAnswer(m_api->post(chatPath(tid, u"/gift"_s), body));
    if (!r.usable)
        co_return r.ok();
    // Fresh points before the toast; a failed reload's toast is replaced by it.
    co_await loadMe();
    if (!self)
        co_return true;
    showToast(u"已送出 "_s + giftName);
    co_return true;
}

QCoro::Task<std::optional<QString>> AppState::uploadImage(QByteArray data)
{
    const Session self = currentSession();
    // Whole seconds, the fraction dropped (integer division; the clock is past 1970).
    const QString fileName = u"vorn_"_s + QString::number(m_clock->unixMillis() / 1000)
        + u".jpg"_s;
    const Result<QString> r = co_await m_api->upload(data, fileName);
    if (!self)
        co_return r.ok() ? std::optional<QString>(r.value) : std::nullopt;
    if (!r.ok()) {
        showToast(u"图片上传失败："_s + r.message());
        co_return std::nullopt;
    }
    co_return r.value;
}
