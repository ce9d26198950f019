// The conversation page's texts, its header and settings-sheet actions, and
// the block and delete that end the page.
#include "ChatState.h"

#include "AppState.h"
#include "JsonRead.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {
// Row numbers tie three places together: the literals in moreRows() follow this order, and
// chooseMore() turns a tapped row back into one of these values. MoreRowCount stays last, since it
// sizes that array and bounds the row check.
enum MoreRow { CompatReport, ReportChat, ReportUser, Block, Skin, Delete, MoreRowCount };
}

void ChatState::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT namesChanged();
}

QString ChatState::peerName() const
{
    return m_peer ? m_peer->nickname : m_title;
}

QString ChatState::ageLine() const
{
    // An age below 1 counts as not given and leaves the line empty; 27 gives "27 岁".
    return m_peer && m_peer->age >= 1 ? QString::number(m_peer->age) + u" 岁"_s : QString();
}

QString ChatState::compatLine() const
{
    return m_compatScore >= 1 ? u"契合度 "_s + QString::number(m_compatScore) : u"契合度待生成"_s;
}

QString ChatState::greeting() const
{
    // A peer with an empty nickname falls back to the title too, not just a missing peer.
    const QString name = m_peer && !m_peer->nickname.isEmpty() ? m_peer->nickname : m_title;
    return u"和 "_s + name + u" 打个招呼吧"_s;
}

QString ChatState::blockTitle() const
{
    return u"拉黑 "_s + peerName();
}

qint64 ChatState::reportTargetId() const
{
    // The id follows the kind: "chat" reports the conversation, any other kind the person.
    return m_reportKind == QLatin1String("chat") ? m_tid : peerId();
}

QVariantList ChatState::moreRows() const
{
    // Rows on the person wait for it to load; block and delete wait for a running one to end.
    const bool person = peerReady();
    const struct { const char16_t *title; bool brand; bool divider; bool enabled; } rows[MoreRowCount] = {
        {u"契合度报告", false, false, person},
        {u"举报该聊天", false, false, true},
        {u"举报该用户", false, true, person},
        {u"加入黑名单", false, true, person && !acting()},
        {u"聊天装扮（气泡/字体/背景）", false, true, true},
        {u"删除会话", true, true, !acting()},
    };
    QVariantList out;
    for (const auto &r : rows) {
        out.append(QVariantMap{{u"title"_s, QString::fromUtf16(r.title)},
                               {u"brand"_s, r.brand},
                               {u"divider"_s, r.divider},
                               {u"enabled"_s, r.enabled}});
    }
    return out;
}

void ChatState::openMessage(int row)
{
    if (row < 0 || row >= m_messages.count())
        return;
    // A copy, so the message stays intact whatever a viewerChanged handler does to the list.
    const Msg m = m_messages.at(row);
    if (m.kind == QLatin1String("image"))
        change(m_viewer, QString(mediaFull(m.body)), &ChatState::viewerChanged);
}

void ChatState::openDetail()
{
    if (peerReady())
        change(m_showDetail, true, &ChatState::showDetailChanged);
}

void ChatState::openCompatReport()
{
    if (peerReady())
        change(m_showCompatReport, true, &ChatState::showCompatReportChanged);
}

void ChatState::chooseMore(int row)
{
    // The rows are built afresh, so a tap on a row that was disabled after the view drew it does
    // nothing. The range check comes first because at() needs a valid index.
    if (row < 0 || row >= MoreRowCount || !moreRows().at(row).toMap().value(u"enabled"_s).toBool())
        return;
    change(m_showMore, false, &ChatState::showMoreChanged);
    switch (MoreRow(row)) {
    case CompatReport: change(m_showCompatReport, true, &ChatState::showCompatReportChanged); break;
    // The kind is set before the sheet shows, so reportTargetId() already answers for it.
    case ReportChat: setReportKind(u"chat"_s); change(m_showReport, true, &ChatState::showReportChanged); break;
    case ReportUser: setReportKind(u"user"_s); change(m_showReport, true, &ChatState::showReportChanged); break;
    case Block: change(m_showBlockConfirm, true, &ChatState::showBlockConfirmChanged); break;
    case Skin: change(m_showSkin, true, &ChatState::showSkinChanged); break;
    case Delete: change(m_showDeleteConfirm, true, &ChatState::showDeleteConfirmChanged); break;
    case MoreRowCount: break;
    }
}

void ChatState::confirmBlock()
{
    // The returned task is dropped: a QCoro task starts at once and runs on without being awaited.
    blockPeer();
}

void ChatState::confirmDelete()
{
    deleteConversation();
}

QCoro::Task<bool> ChatState::blockPeer()
{
    const qint64 uid = peerId();
    // The confirmation closes even when there is nobody to block or no store.
    change(m_showBlockConfirm, false, &ChatState::showBlockConfirmChanged);
    if (uid < 1 || !m_app)
        co_return false;
    // This object can be destroyed during the await, so the token is taken before it and checked
    // before any member is touched again.
    const Alive self = alive();
    QPointer<AppState> app = m_app;
    // A count, not a flag: if two actions overlap, the first to end takes back only its own share.
    ++m_acting;
    Q_EMIT namesChanged();
    const bool done = co_await app->blockUser(uid, QString());
    if (!self)
        co_return done;
    --m_acting;
    Q_EMIT namesChanged();
    // A failed block leaves the page open. After the signal only the local result is read, so a
    // handler may end the page.
    if (done)
        Q_EMIT closeRequested();
    co_return done;
}

QCoro::Task<bool> ChatState::deleteConversation()
{
    change(m_showDeleteConfirm, false, &ChatState::showDeleteConfirmChanged);
    if (!m_app)
        co_return false;
    const Alive self = alive();
    // Same course as blockPeer(): token first, count up, await, then count down only if the page
    // still exists.
    QPointer<AppState> app = m_app;
    ++m_acting;
    Q_EMIT namesChanged();
    const bool done = co_await app->deleteChat(m_tid);
    if (!self)
        co_return done;
    --m_acting;
    Q_EMIT namesChanged();
    if (done)
        Q_EMIT closeRequested();
    co_return done;
}
