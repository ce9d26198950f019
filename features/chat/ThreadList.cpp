/*
 * Serves the conversation list to a view, with fallbacks and spoken texts worked out per row.
 * setThreads() merges a new list into m_rows by id, and data() passes each text role to a static
 * helper that depends on the thread alone. The spoken names build on nameOf() and previewOf(), so
 * what is heard matches what is shown.
 */
#include "ThreadList.h"

#include <IdText.h>
#include <KitText.h>

using namespace Qt::StringLiterals;

int ThreadList::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ThreadList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const ChatThread &t = m_rows[index.row()];
    switch (role) {
    case TidRole: return IdText::of(t.id);
    case NameRole: return nameOf(t);
    case AvatarRole: return t.user.avatarURL();
    case PreviewRole: return previewOf(t);
    case LastAtRole: return t.lastAt;
    case UnreadRole: return t.unread;
    case BadgeRole: return badgeOf(t);
    case OpenTitleRole: return openTitleOf(t);
    case SpokenNameRole: return spokenNameOf(t);
    case DeleteNameRole: return deleteNameOf(t);
    default: return {};
    }
}

QHash<int, QByteArray> ThreadList::roleNames() const
{
    return {{TidRole, "tid"},         {NameRole, "name"},     {AvatarRole, "avatarUrl"},
            {PreviewRole, "preview"}, {LastAtRole, "lastAt"}, {UnreadRole, "unread"},
            {BadgeRole, "badgeText"}, {OpenTitleRole, "openTitle"}, {SpokenNameRole, "spokenName"},
            {DeleteNameRole, "deleteName"}};
}

void ThreadList::setThreads(const QList<ChatThread> &threads)
{
    // The key must stay the conversation's id: keyed by position, a row would not follow its
    // conversation when the order changes.
    if (mergeRows(m_rows, threads, [](const ChatThread &t) { return IdText::of(t.id); }))
        Q_EMIT countChanged();
}

QString ThreadList::nameOf(const ChatThread &t)
{
    return t.user.nickname.isEmpty() ? u"Vorn 用户"_s : t.user.nickname;
}

QString ThreadList::previewOf(const ChatThread &t)
{
    return t.preview.isEmpty() ? u"开始聊天吧"_s : t.preview;
}

QString ThreadList::openTitleOf(const ChatThread &t)
{
    // The fallback differs from nameOf(): without a nickname the row reads "Vorn 用户" but the
    // opened conversation is titled "聊天".
    return t.user.nickname.isEmpty() ? u"聊天"_s : t.user.nickname;
}

QString ThreadList::spokenNameOf(const ChatThread &t)
{
    // Both parts bring their fallbacks, so a thread with neither nickname nor preview is read as
    // "Vorn 用户，开始聊天吧".
    return nameOf(t) + u"，"_s + previewOf(t);
}

QString ThreadList::deleteNameOf(const ChatThread &t)
{
    return KitText::whose(u"删除会话"_s, nameOf(t));
}

QString ThreadList::badgeOf(const ChatThread &t)
{
    // Zero or less gives no badge text; 3 gives "3".
    return t.unread >= 1 ? QString::number(t.unread) : QString();
}
