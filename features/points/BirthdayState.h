#pragma once

#include <PageState.h>

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// Birthday reminders ("生日提醒"): the friends whose birthday the service
// reports, and the way to the conversations to send wishes. Writes nothing.
class BirthdayState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    // [{avatar, nickname, dateLine}] in the service's order
    Q_PROPERTY(QVariantList friends READ friendRows NOTIFY friendsChanged)
public:
    explicit BirthdayState(QObject *parent = nullptr);

    // "生日 " + `birthday`, else + `when`; "今天生日" when both are empty.
    static QString dateLine(const QJsonObject &entry);

    QVariantList friendRows() const;

    Q_INVOKABLE void load();
    QCoro::Task<> loadNow();
    // "去祝福": wishes are sent from a conversation the user picks.
    Q_INVOKABLE void greet();

signals:
    void friendsChanged();
    // The page closes itself.
    void closeRequested();

private:
    QList<QJsonObject> m_friends;
};
