#pragma once

#include <optional>

#include "IdText.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One chat message.
struct Msg
{
    Q_GADGET
    QML_VALUE_TYPE(msg)
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(QString body MEMBER body)
    Q_PROPERTY(bool mine MEMBER mine)
    Q_PROPERTY(QString whenText MEMBER whenText)
public:
    qint64 id = 0;
    QString idText() const { return IdText::of(id); }
    QString kind = QStringLiteral("text");
    QString body;
    bool mine = false;
    QString whenText;

    bool operator==(const Msg &) const = default;
};

size_t qHash(const Msg &m, size_t seed = 0);

// myUid: the signed-in user's id, to tell own messages from the peer's.
// Nothing when the message's id or its sender's cannot be read: whose words
// they are is not known, so they are not shown.
std::optional<Msg> toMsg(const QJsonObject &object, qint64 myUid);

Q_DECLARE_METATYPE(Msg)
