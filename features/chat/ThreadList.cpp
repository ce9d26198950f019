#include "ThreadList.h"

#include <IdText.h>
#include <KitText.h>

using namespace Qt::StringLiterals;

int ThreadList::rowCount(const QModelIndex &parent) const
{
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
    // The rows both lists share at their start and at their end stay as they
    // are; only the stretch between them is told to the view. A conversation
    // that moves to the top changes the rows it passes (their delegates stay),
    // a new one is one inserted row, a deleted one one removed row, and a
    // refresh that changed nothing says nothing at all.
    const qsizetype oldCount = m_rows.size();
    const qsizetype newCount = threads.size();
    qsizetype head = 0;
    while (head < oldCount && head < newCount && m_rows[head] == threads[head])
        ++head;
    qsizetype tail = 0;
    while (tail < oldCount - head && tail < newCount - head
           && m_rows[oldCount - 1 - tail] == threads[newCount - 1 - tail])
        ++tail;
    const qsizetype oldMid = oldCount - head - tail;
    const qsizetype newMid = newCount - head - tail;
    if (oldMid == 0 && newMid == 0)
        return;

    // Rows the stretch gains or loses go at its start, the rest change in place.
    if (oldCount == 0) {
        // The first list: shared with the store's, not copied row by row.
        beginInsertRows({}, 0, int(newCount - 1));
        m_rows = threads;
        endInsertRows();
        Q_EMIT countChanged();
        return;
    }
    if (newMid > oldMid) {
        const qsizetype extra = newMid - oldMid;
        beginInsertRows({}, int(head), int(head + extra - 1));
        m_rows.insert(head, extra, ChatThread());
        for (qsizetype i = head; i < head + extra; ++i)
            m_rows[i] = threads[i];
        endInsertRows();
    } else if (oldMid > newMid) {
        const qsizetype fewer = oldMid - newMid;
        beginRemoveRows({}, int(head), int(head + fewer - 1));
        m_rows.remove(head, fewer);
        endRemoveRows();
    }
    const qsizetype changedFrom = head + (newMid > oldMid ? newMid - oldMid : 0);
    qsizetype runStart = -1;
    for (qsizetype i = changedFrom; i <= head + newMid; ++i) {
        const bool differs = i < head + newMid && !(m_rows[i] == threads[i]);
        if (differs) {
            m_rows[i] = threads[i];
            if (runStart < 0)
                runStart = i;
        } else if (runStart >= 0) {
            Q_EMIT dataChanged(index(int(runStart)), index(int(i - 1)));
            runStart = -1;
        }
    }
    if (newCount != oldCount)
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
    return t.user.nickname.isEmpty() ? u"聊天"_s : t.user.nickname;
}

QString ThreadList::spokenNameOf(const ChatThread &t)
{
    return nameOf(t) + u"，"_s + previewOf(t);
}

QString ThreadList::deleteNameOf(const ChatThread &t)
{
    return KitText::whose(u"删除会话"_s, nameOf(t));
}

QString ThreadList::badgeOf(const ChatThread &t)
{
    return t.unread >= 1 ? QString::number(t.unread) : QString();
}
