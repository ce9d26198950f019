#pragma once

#include <PageState.h>

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The gift shop ("礼物商城"): the gifts on offer next to the user's points.
// It sells nothing; its two buttons close the page and point elsewhere.
class GiftShopState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 points READ points NOTIFY shopChanged)
    Q_PROPERTY(QString pointsText READ pointsText NOTIFY shopChanged)
    // [{name, priceText, birthday, affordable, buttonTitle}] in the service's order
    Q_PROPERTY(QVariantList gifts READ giftRows NOTIFY shopChanged)
public:
    explicit GiftShopState(QObject *parent = nullptr);

    qint64 points() const { return m_points; }
    QString pointsText() const { return QString::number(m_points); }
    QVariantList giftRows() const;

    Q_INVOKABLE void load();
    QCoro::Task<> loadNow();
    // "去赠送": gifts are given inside a conversation, so off to the chats tab.
    Q_INVOKABLE void goGive();
    // "我的礼柜": says where the cabinet is; the tab stays.
    Q_INVOKABLE void goCabinet();

signals:
    void shopChanged();
    // The page closes itself; emitted last, after the store has been told.
    void closeRequested();

private:
    qint64 m_points = 0;
    QList<QJsonObject> m_gifts;
};
