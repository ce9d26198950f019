#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The user's membership as the service reports it. The two texts are derived
// on every read, so they always match the fields.
struct MemberInfo
{
    Q_GADGET
    QML_VALUE_TYPE(memberInfo)
    Q_PROPERTY(bool isMember MEMBER isMember)
    Q_PROPERTY(QString plan MEMBER plan)
    Q_PROPERTY(QString expireAt MEMBER expireAt)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(qint64 daysLeft MEMBER daysLeft)
    Q_PROPERTY(QString planLabel READ planLabel)
    Q_PROPERTY(QString remainText READ remainText)
public:
    bool isMember = false;
    QString plan;
    QString expireAt;
    QString status;
    qint64 daysLeft = 0;

    MemberInfo() = default;
    MemberInfo(bool isMember, QString plan, QString expireAt, QString status, qint64 daysLeft);

    // The plan's display name ("未开通" for a non-member).
    QString planLabel() const;
    // The validity line, or the sales line for a non-member.
    QString remainText() const;

    bool operator==(const MemberInfo &) const = default;
};

// Reads the answer of the membership request; any shape gives a record.
MemberInfo toMember(const QJsonObject &json);

// The date of a time text: its first 10 characters when it has at least 10 and
// they hold a "-", otherwise the text unchanged.
QString isoDay(const QString &text);

Q_DECLARE_METATYPE(MemberInfo)
