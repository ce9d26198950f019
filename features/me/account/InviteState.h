#pragma once

#include <PageState.h>

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// "邀请好友": the user's invite code, copying it or the invitation text, the
// counts and the invitation records.
class InviteState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString ok READ ok NOTIFY changed)
    Q_PROPERTY(QString code READ code NOTIFY changed)
    Q_PROPERTY(QString codeText READ codeText NOTIFY changed)
    Q_PROPERTY(QString invitedText READ invitedText NOTIFY changed)
    Q_PROPERTY(QString rewardedText READ rewardedText NOTIFY changed)
    Q_PROPERTY(QString pointsText READ pointsText NOTIFY changed)
    // One map per record: name, line, result, rewarded.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    explicit InviteState(QObject *parent = nullptr);

    QString ok() const { return m_ok; }
    QString code() const { return m_code; }
    QString codeText() const;
    qint64 invited() const { return m_invited; }
    qint64 rewarded() const { return m_rewarded; }
    qint64 pointsEarned() const { return m_pointsEarned; }
    QString invitedText() const { return QString::number(m_invited); }
    QString rewardedText() const { return QString::number(m_rewarded); }
    QString pointsText() const { return QString::number(m_pointsEarned); }
    QVariantList rows() const;

    static QString invitationText(const QString &code);
    // One record's texts as its row shows them.
    static QVariantMap row(const QJsonObject &record);

    QCoro::Task<> load();
    Q_INVOKABLE QCoro::QmlTask loadQml();
    // Tries a failed first load again, showing the page as loading meanwhile.
    Q_INVOKABLE QCoro::QmlTask retryQml();
    // "复制邀请码" and "复制邀请文案": both copy nothing while there is no code.
    Q_INVOKABLE void copyCode();
    Q_INVOKABLE void copyInvitation();

signals:
    void changed();

private:
    void copyText(const QString &text, const QString &tip);

    QString m_ok;
    QString m_code;
    qint64 m_invited = 0;
    qint64 m_rewarded = 0;
    qint64 m_pointsEarned = 0;
    QList<QJsonObject> m_items;
};
