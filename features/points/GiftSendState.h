#pragma once

#include <IdText.h>
#include <PageState.h>

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The gift-sending sheet ("送个礼物") for one conversation: the shop's gifts
// with the user's points, each sent through the store. It stays open after a
// send and reloads the gifts and points.
class GiftSendState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString tid READ tidText WRITE setTidText NOTIFY tidChanged)
    Q_PROPERTY(QString peerName READ peerName WRITE setPeerName NOTIFY headerChanged)
    Q_PROPERTY(QString header READ header NOTIFY headerChanged)
    Q_PROPERTY(qint64 points READ points NOTIFY giftsChanged)
    Q_PROPERTY(QString pointsLine READ pointsLine NOTIFY giftsChanged)
    // The key of the gift on its way; "" when no send runs.
    Q_PROPERTY(QString busyKey READ busyKey NOTIFY giftsChanged)
    // [{name, priceText, birthday, affordable, label, enabled}] in the service's order
    Q_PROPERTY(QVariantList gifts READ giftRows NOTIFY giftsChanged)
public:
    explicit GiftSendState(QObject *parent = nullptr);

    qint64 tid() const { return m_tid; }
    void setTid(qint64 tid);
    QString tidText() const { return IdText::of(m_tid); }
    void setTidText(const QString &tid) { setTid(IdText::read(tid)); }
    QString peerName() const { return m_peerName; }
    void setPeerName(const QString &name);
    QString header() const;
    qint64 points() const { return m_points; }
    QString pointsLine() const { return QStringLiteral("我的积分 ") + QString::number(m_points); }
    QString busyKey() const { return m_busyKey; }
    QVariantList giftRows() const;

    Q_INVOKABLE void load();
    QCoro::Task<> loadNow();
    // Sends the gift at this position of the list.
    Q_INVOKABLE void send(int index);
    QCoro::Task<> sendNow(QString key, QString name);

signals:
    void tidChanged();
    void headerChanged();
    void giftsChanged();

private:
    void setBusyKey(const QString &key);

    qint64 m_tid = 0;
    QString m_peerName;
    qint64 m_points = 0;
    QString m_busyKey;
    QList<QJsonObject> m_gifts;
};
