/*
 * Serves a conversation's messages to a view: setMessages() merges a new list into m_rows, and
 * data() answers each role from the row on demand.
 */
#include "MessageList.h"

#include <IdText.h>

#include "JsonRead.h"

int MessageList::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent, being a row itself, has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant MessageList::data(const QModelIndex &index, int role) const
{
    // An index past the end yields an empty value instead of reading outside the list.
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const Msg &m = m_rows[index.row()];
    const bool image = m.kind == QLatin1String("image");
    switch (role) {
    case IdRole: return IdText::of(m.id);
    case KindRole: return m.kind;
    case BodyRole: return m.body;
    case MineRole: return m.mine;
    case WhenTextRole: return m.whenText;
    case IsImageRole: return image;
    // The body is turned into an address only for an image; text bodies must not reach the view as
    // a picture source.
    case ImageUrlRole: return image ? mediaFull(m.body) : QString();
    default: return {};
    }
}

QHash<int, QByteArray> MessageList::roleNames() const
{
    return {{IdRole, "msgId"},     {KindRole, "kind"},       {BodyRole, "body"},   {MineRole, "mine"},
            {WhenTextRole, "whenText"}, {IsImageRole, "isImage"}, {ImageUrlRole, "imageUrl"}};
}

void MessageList::setMessages(const QList<Msg> &messages)
{
    // Rows are matched by id text, so a message keeps its row when others arrive around it.
    if (mergeRows(m_rows, messages, [](const Msg &m) { return IdText::of(m.id); }))
        Q_EMIT countChanged();
}

Msg MessageList::at(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row] : Msg{};
}
