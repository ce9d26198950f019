/*
 * Keeps the state of the main shell over the store: two page slots, the open conversation and the
 * sidebar texts. A tab change in the store reaches showTab(), which either replaces the front page
 * or, under open sheets, puts the new page in the other slot and flips m_front.
 * setSheetsOpen(false) later empties the slot left behind. The texts are computed on each read and
 * have fallbacks for a missing store or user.
 */
#include "ShellState.h"

#include <AppState.h>

ShellState::ShellState(QObject *parent)
    : QObject(parent)
    , m_app(AppState::current())
{
    if (m_app) {
        connect(m_app, &AppState::meChanged, this, &ShellState::userChanged);
        connect(m_app, &AppState::noticeUnreadChanged, this, &ShellState::badgeChanged);
        connect(m_app, &AppState::tabChanged, this, &ShellState::tabChanged);
        connect(m_app, &AppState::tabChanged, this, &ShellState::showTab);
    }
    // Filled directly because showTab() runs only on a later tab change.
    m_pages[m_front] = pageSource(currentTab());
}

QString ShellState::pageSource(int tab)
{
    switch (tab) {
    case Tab::Chats:
        return QStringLiteral("qrc:/Vorn/Chat/ChatsView.qml");
    case Tab::Feed:
        return QStringLiteral("qrc:/Vorn/Feed/FeedPage.qml");
    case Tab::Profile:
        return QStringLiteral("qrc:/Vorn/Me/MeView.qml");
    default:
        return QStringLiteral("qrc:/Vorn/Discover/DiscoverView.qml");
    }
}

void ShellState::showTab()
{
    const QString page = pageSource(currentTab());
    if (m_pages[m_front] == page)
        return;
    const int back = 1 - m_front;
    // With Chats in slot 0 and sheets open, choosing Feed puts Feed in slot 1 and makes it the
    // front; slot 0 keeps Chats. Going back to Chats finds its address already in slot 0 and only
    // flips the front.
    if (m_sheetsOpen) {
        // The sheets over the old page stay open: it goes once they have closed.
        m_pages[back] = page;
        m_front = back;
    } else {
        m_pages[m_front] = page;
        m_pages[back].clear();
    }
    emit pagesChanged();
}

void ShellState::setSheetsOpen(bool open)
{
    if (m_sheetsOpen == open)
        return;
    m_sheetsOpen = open;
    emit sheetsOpenChanged();
    const int back = 1 - m_front;
    // Only the back slot is emptied and m_front stays, so the visible page keeps its slot.
    if (!open && !m_pages[back].isEmpty()) {
        m_pages[back].clear();
        emit pagesChanged();
    }
}

bool ShellState::hasUser() const
{
    return m_app && m_app->me().has_value();
}

QString ShellState::userName() const
{
    const auto me = m_app ? m_app->me() : std::nullopt;
    if (!me || me->nickname.isEmpty())
        return QStringLiteral("Vorn 用户");
    return me->nickname;
}

QString ShellState::pointsText() const
{
    const auto me = m_app ? m_app->me() : std::nullopt;
    return QStringLiteral("积分 ") + QString::number(me ? me->points : 0);
}

QString ShellState::avatarUrl() const
{
    const auto me = m_app ? m_app->me() : std::nullopt;
    return me ? me->avatarURL() : QString();
}

QString ShellState::badgeText() const
{
    const int unread = m_app ? m_app->noticeUnread() : 0;
    return unread >= 1 ? QString::number(unread) : QString();
}

QString ShellState::badgeSpoken() const
{
    const QString count = badgeText();
    return count.isEmpty() ? QString() : count + QStringLiteral(" 条未读通知");
}

int ShellState::currentTab() const
{
    return m_app ? int(m_app->tab()) : 0;
}

void ShellState::openChat(qint64 tid, const QString &title)
{
    m_chatTid = tid;
    m_chatTitle = title;
    m_inChat = true;
    emit chatChanged();
}

void ShellState::closeChat()
{
    if (!m_inChat)
        return;
    // The id and title stay set; m_inChat alone tells whether a conversation is open.
    m_inChat = false;
    emit chatChanged();
}

void ShellState::selectTab(int tab)
{
    if (m_app)
        m_app->setTab(Tab::Value(tab));
    // Runs even if the tab was already current, so choosing it again still closes the
    // conversation.
    closeChat();
}

void ShellState::installHook()
{
    if (!m_app)
        return;
    QPointer<ShellState> self(this);
    m_app->setOpenChatHook([self](qint64 tid, const QString &name) {
        if (self)
            self->openChat(tid, name);
    });
}
