#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The three privacy switches of the signed-in user.
class PrivacyPrefs
{
    Q_GADGET
    QML_VALUE_TYPE(privacyPrefs)
    Q_PROPERTY(bool hideActive MEMBER hideActive)
    Q_PROPERTY(bool notifyMatch MEMBER notifyMatch)
    Q_PROPERTY(bool notifyMessage MEMBER notifyMessage)
public:
    PrivacyPrefs() = default;
    PrivacyPrefs(bool hideActive, bool notifyMatch = true, bool notifyMessage = true)
        : hideActive(hideActive), notifyMatch(notifyMatch), notifyMessage(notifyMessage)
    {
    }

    bool hideActive = false;
    bool notifyMatch = true;
    bool notifyMessage = true;

    friend bool operator==(const PrivacyPrefs &, const PrivacyPrefs &) = default;
};
Q_DECLARE_METATYPE(PrivacyPrefs)

// Reads the switches from `user` when the answer nests them there, else from
// the answer itself.
PrivacyPrefs toPrivacy(const QJsonObject &answer);
