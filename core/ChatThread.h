#pragma once

#include <optional>

#include "IdText.h"

#include "Profile.h"

// A conversation summary.
struct ChatThread
{
    Q_GADGET
    QML_VALUE_TYPE(chatThread)
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(Profile user MEMBER user)
    Q_PROPERTY(QString preview MEMBER preview)
    Q_PROPERTY(QString lastAt MEMBER lastAt)
    Q_PROPERTY(qint64 unread MEMBER unread)
public:
    qint64 id = 0;            // the conversation id used in the chat paths
    QString idText() const { return IdText::of(id); }
    Profile user;
    QString preview;
    QString lastAt;
    qint64 unread = 0;

    bool operator==(const ChatThread &) const = default;
};

size_t qHash(const ChatThread &t, size_t seed = 0);

// Nothing for a row the client cannot act on (its id unreadable), or its
// peer's when the row names one).
std::optional<ChatThread> toThread(const QJsonObject &object);

Q_DECLARE_METATYPE(ChatThread)
