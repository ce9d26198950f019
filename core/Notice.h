/*
 * Defines the notification value handed to QML, with equality and a hash over the whole content.
 * The ids are numbers in C++ and text in QML.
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

// A notification.
struct Notice
{
    Q_GADGET
    QML_VALUE_TYPE(notice)
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString body MEMBER body)
    Q_PROPERTY(QString campaignId READ campaignIdText)
    Q_PROPERTY(QString whenText MEMBER whenText)
    Q_PROPERTY(bool read MEMBER read)
public:
    qint64 id = 0;
    // Text because a JavaScript number holds integers exactly only up to 2^53, less than a qint64
    // can carry.
    QString idText() const { return IdText::of(id); }
    QString title;
    QString body;
    qint64 campaignId = 0;
    QString campaignIdText() const { return IdText::of(campaignId); }
    QString whenText;
    bool read = false;

    // Compares the content, not just the id: the same notice before and after reading is unequal.
    bool operator==(const Notice &) const = default;
};

size_t qHash(const Notice &n, size_t seed = 0);

// Nothing for a row the client cannot act on (its id unreadable).
std::optional<Notice> toNotice(const QJsonObject &object);

Q_DECLARE_METATYPE(Notice)
