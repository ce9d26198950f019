/*
 * Holds one match as a value type that QML reads by property. toMatchItem fills it from JSON,
 * while idText and avatarURL derive their results from the stored fields on each read.
 */
#pragma once

#include <optional>

#include "IdText.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One compatibility match.
struct MatchItem
{
    Q_GADGET
    QML_VALUE_TYPE(matchItem)
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString nickname MEMBER nickname)
    Q_PROPERTY(QString avatar MEMBER avatar)
    Q_PROPERTY(qint64 age MEMBER age)
    Q_PROPERTY(QString city MEMBER city)
    Q_PROPERTY(qint64 score MEMBER score)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(bool liked MEMBER liked)
    Q_PROPERTY(bool verified MEMBER verified)
    Q_PROPERTY(QString avatarURL READ avatarURL)
public:
    qint64 id = 0;
    // QML gets the id as text because a JS number would round large ids.
    QString idText() const { return IdText::of(id); }
    QString nickname;
    QString avatar;
    qint64 age = 0;
    QString city;
    qint64 score = 0;
    QString label;
    bool liked = false;
    bool verified = false;

    QString avatarURL() const;

    // A new member joins this comparison by itself, but qHash lists its fields by hand.
    bool operator==(const MatchItem &) const = default;
};

size_t qHash(const MatchItem &m, size_t seed = 0);

// Nothing for a row the client cannot act on (its id unreadable).
std::optional<MatchItem> toMatchItem(const QJsonObject &object);

Q_DECLARE_METATYPE(MatchItem)
