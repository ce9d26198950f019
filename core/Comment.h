#pragma once

#include <optional>

#include "IdText.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One comment on a post.
struct Comment
{
    Q_GADGET
    QML_VALUE_TYPE(comment)
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString whenText MEMBER whenText)
    Q_PROPERTY(QString authorName MEMBER authorName)
    Q_PROPERTY(QString authorAvatar MEMBER authorAvatar)
public:
    qint64 id = 0;
    QString idText() const { return IdText::of(id); }
    QString text;
    QString whenText;
    QString authorName;
    QString authorAvatar;     // a key or a URL, as the service sent it

    bool operator==(const Comment &) const = default;
};

size_t qHash(const Comment &c, size_t seed = 0);

// Nothing for a row the client cannot act on (its id unreadable).
std::optional<Comment> toComment(const QJsonObject &object);

Q_DECLARE_METATYPE(Comment)
