// Notices, check-in and skin operations of the store.
#include "AppState.h"

#include "AnswerRules.h"
#include "JsonRead.h"

#include <QPointer>

using namespace Qt::StringLiterals;

#include <algorithm>

namespace {

// This serves as the fallback when an answer carries no total, and as the recount after a notice
// is marked locally.
qint64 unreadCount(const QList<Notice> &notices)
{
    return std::count_if(notices.begin(), notices.end(), [](const Notice &n) { return !n.read; });
}

}

QCoro::Task<> AppState::loadNotices()
{
    const Answer r = co_await awaitLoad(Load::Notices, m_api->getObject(u"/api/notices"_s), List::Notices);
    if (!r.usable)
        co_return;
    // Rows that cannot be read end the load as a failure before any setter runs, so the list and
    // badge already shown stay.
    Rows<Notice> rows = dRows(r.value, u"notices"_s, toNotice);
    if (rows.unreadable()) {
        showToast(AnswerRules::kUnreadable);
        loadFailed(List::Notices, AnswerRules::kUnreadable);
        co_return;
    }
    QList<Notice> notices = std::move(rows.items);
    // The fallback count is an argument, so it is worked out on each load, and it must be taken
    // before the list is moved away below.
    const qint64 unread = dInt(r.value, u"unread"_s, unreadCount(notices));
    setNotices(std::move(notices));
    setNoticeUnread(unread);
    loadSucceeded(List::Notices);
}

QCoro::Task<> AppState::markNoticeRead(qint64 noticeId)
{
    const QJsonObject body{{u"id"_s, noticeId}};
    const Answer r = co_await awaitAnswer(m_api->post(u"/api/notices/read"_s, body));
    if (!r.usable)
        co_return;
    // From the list as it is now, not as it was when the request left.
    QList<Notice> notices = m_notices;
    // An id that is no longer in the list changes nothing. The total is recounted, not lowered by
    // one, so marking the same notice twice cannot count it twice: with 3 unread, both calls give
    // 2.
    for (Notice &n : notices) {
        if (n.id == noticeId)
            n.read = true;
    }
    const qint64 unread = unreadCount(notices);
    setNotices(std::move(notices));
    setNoticeUnread(unread);
}

QCoro::Task<> AppState::markAllNoticesRead()
{
    // The path is the one used for a single notice; the body without an id stands for all of them.
    const Answer r = co_await awaitAnswer(m_api->post(u"/api/notices/read"_s, QJsonObject{}));
    if (!r.usable)
        co_return;
    QList<Notice> notices = m_notices;
    for (Notice &n : notices)
        n.read = true;
    setNotices(std::move(notices));
    setNoticeUnread(0);
    showToast(u"已全部标为已读"_s);
}

QCoro::Task<> AppState::loadCheckin()
{
    const LoadTicket load = startLoad(Load::Checkin);
    const JsonResult r = co_await m_api->getObject(u"/api/checkin"_s);
    // The ticket is tested before the result, so an answer that has lost its turn is dropped
    // whether it succeeded or failed.
    if (!load)
        co_return;
    // Silent; an answer that could not be read keeps what is shown, any
    // other failure empties the week.
    if (!r.ok()) {
        if (r.message() != AnswerRules::kUnreadable)
            setCheckinDays({});
        co_return;
    }
    setCheckinDays(dList(r.value, u"days"_s, toCheckinDay));
    setTodayPoints(dInt(r.value, u"today_points"_s));
}

QCoro::Task<> AppState::checkin()
{
    const Session self = currentSession();
    const Answer r = co_await awaitAnswer(m_api->post(u"/api/checkin"_s, QJsonObject{}));
    if (!r.usable)
        co_return;
    const qint64 gained = dInt(r.value, u"gained"_s);
    const qint64 bonus = dInt(r.value, u"bonus"_s);
    // Both numbers are read before this wait, and the toast comes after it, so the session has to
    // be tested again in between.
    co_await loadMe();
    if (!self)
        co_return;
    // With gained 10 and bonus 5 the toast shows +10 and the streak +5; with gained 0 it is the
    // plain one, whatever the bonus.
    if (gained < 1)
        showToast(u"签到成功"_s);
    else if (bonus < 1)
        showToast(u"签到成功，积分 +"_s + QString::number(gained));
    else
        showToast(u"签到成功，积分 +"_s + QString::number(gained) + u"（连续签到奖励 +"_s
                  + QString::number(bonus) + u"）"_s);
}

QCoro::Task<> AppState::refreshAfterCheckin()
{
    const Session self = currentSession();
    co_await checkin();
    if (!self)
        co_return;
    // checkin() reports no outcome, so the week is reloaded after a failed check-in too.
    co_await loadCheckin();
    if (!self)
        co_return;
    co_await loadMe();
}

QCoro::Task<> AppState::loadSkinApplied()
{
    const LoadTicket load = startLoad(Load::Skins);
    const JsonResult r = co_await m_api->getObject(u"/api/skins"_s);
    if (!load || !r.ok())
        co_return;
    // A missing object becomes an empty one, which leaves all three skins as they are.
    takeAppliedSkins(dObj(r.value, u"applied"_s).value_or(QJsonObject()));
}

void AppState::takeAppliedSkins(const QJsonObject &applied)
{
    // Only ids the service names replace the current ones.
    if (const QString v = dStr(applied, u"bubble"_s); !v.isEmpty())
        setSkinBubble(v);
    if (const QString v = dStr(applied, u"font"_s); !v.isEmpty())
        setSkinFont(v);
    if (const QString v = dStr(applied, u"board"_s); !v.isEmpty())
        setSkinBoard(v);
}
