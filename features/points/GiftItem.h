#pragma once

#include <QJsonObject>
#include <QString>

// One gift of the shop's answer, read leniently; the shop and the sending
// sheet read the same object.
struct GiftItem
{
    QString key;
    QString name;
    qint64 price = 0;
    bool birthday = false;   // tagged "生日专属"

    static GiftItem from(const QJsonObject &gift);
    // Equal points suffice.
    bool affordableWith(qint64 points) const { return points >= price; }
};
