#pragma once

#include "ChatThread.h"

#include <KeyedListModel.h>

#include <QList>
#include <QtQml/qqmlregistration.h>

// The rows of the conversation list, one per conversation, with every text a
// row shows already chosen. A refresh moves, inserts and removes rows by the
// conversation's id, so a row (and the focus on it) follows its conversation
// when a new message lifts it to the top; one that changes nothing emits
// nothing (no reset, no dataChanged).
//
// Roles: tid (the id as text), name (nickname, or "Vorn 用户"), avatarUrl, preview (or
// "开始聊天吧"), lastAt, unread, badgeText ("" while nothing is unread),
// openTitle (nickname, or "聊天": the title a conversation opens with),
// spokenName (what a reader hears of the row: "陈默，preview"), deleteName
// (its delete button as a reader hears it: "删除会话 陈默").
class ThreadList : public KeyedListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by ChatsState")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { TidRole = Qt::UserRole + 1, NameRole, AvatarRole, PreviewRole, LastAtRole, UnreadRole,
                BadgeRole, OpenTitleRole, SpokenNameRole, DeleteNameRole };

    using KeyedListModel::KeyedListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const QList<ChatThread> &threads() const { return m_rows; }
    void setThreads(const QList<ChatThread> &threads);

    static QString nameOf(const ChatThread &t);
    static QString previewOf(const ChatThread &t);
    static QString openTitleOf(const ChatThread &t);
    static QString badgeOf(const ChatThread &t);
    static QString spokenNameOf(const ChatThread &t);
    static QString deleteNameOf(const ChatThread &t);

Q_SIGNALS:
    void countChanged();

private:
    QList<ChatThread> m_rows;
};
