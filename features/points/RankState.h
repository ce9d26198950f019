#pragma once

#include <PageState.h>

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The daily gift ranking ("礼物榜"): the user's own gifts received today and
// the service's ranking, shown in the order given. Reads nothing from the store.
class RankState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString day READ day NOTIFY rankChanged)
    Q_PROPERTY(QString mineLine READ mineLine NOTIFY rankChanged)
    // [{rank, top, avatar, nickname, meta: [age text, city], pointsText, countText}]
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rankChanged)
public:
    explicit RankState(QObject *parent = nullptr);

    QString day() const { return m_day; }
    QString mineLine() const;
    QVariantList rows() const;

    Q_INVOKABLE void load();
    QCoro::Task<> loadNow();

signals:
    void rankChanged();

private:
    QString m_day;
    QJsonObject m_mine;
    QList<QJsonObject> m_list;
};
