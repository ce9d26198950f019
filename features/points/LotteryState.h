#pragma once

#include <PageState.h>

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The points lottery ("抽奖"): the server's lottery state, the prize pool, the
// user's draw records and the last draw while the page is open. Every rule
// (price, daily draws, guarantee, odds, outcome) is the server's; the page
// shows it and sends the draw. It never touches the store's user.
class LotteryState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    // Header: its values are shown once the lottery state has been read.
    Q_PROPERTY(bool stateLoaded READ stateLoaded NOTIFY stateChanged)
    Q_PROPERTY(QString pointsText READ pointsText NOTIFY stateChanged)
    Q_PROPERTY(QString leftLine READ leftLine NOTIFY stateChanged)
    Q_PROPERTY(QString pityLine READ pityLine NOTIFY stateChanged)
    Q_PROPERTY(bool hasHint READ hasHint NOTIFY stateChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY stateChanged)
    Q_PROPERTY(QString drawTitle READ drawTitle NOTIFY drawChanged)
    Q_PROPERTY(bool drawEnabled READ drawEnabled NOTIFY drawChanged)
    // Last draw
    Q_PROPERTY(bool hasLast READ hasLast NOTIFY lastChanged)
    Q_PROPERTY(QString lastName READ lastName NOTIFY lastChanged)
    Q_PROPERTY(bool lastPity READ lastPity NOTIFY lastChanged)
    Q_PROPERTY(QString lastOdds READ lastOdds NOTIFY lastChanged)
    Q_PROPERTY(QString lastLine READ lastLine NOTIFY lastChanged)
    // Lists: prizes [{name, odds}], records [{name, pity, when}]
    Q_PROPERTY(QVariantList prizes READ prizeRows NOTIFY listsChanged)
    Q_PROPERTY(QVariantList records READ recordRows NOTIFY listsChanged)
public:
    explicit LotteryState(QObject *parent = nullptr);

    QJsonObject st() const { return m_st; }
    QJsonObject last() const { return m_last; }
    bool stateLoaded() const { return m_stateLoaded; }

    QString pointsText() const;
    QString leftLine() const;
    QString pityLine() const;
    bool hasHint() const;
    QString hint() const;
    QString drawTitle() const;
    bool drawEnabled() const;
    bool hasLast() const { return !m_last.isEmpty(); }
    QString lastName() const;
    bool lastPity() const;
    QString lastOdds() const;
    QString lastLine() const;
    QVariantList prizeRows() const;
    QVariantList recordRows() const;

    // The lottery state, then the records; a failure stops at its step. The
    // page has loaded once both have been read.
    Q_INVOKABLE void load();
    QCoro::Task<> loadNow();
    // "重试" after a failed first load: the page shows it is loading again.
    Q_INVOKABLE void retry();
    // One draw, unless one is running.
    Q_INVOKABLE void draw();
    QCoro::Task<> drawNow();

signals:
    void stateChanged();
    void drawChanged();
    void lastChanged();
    void listsChanged();

private:
    QJsonObject m_st;
    bool m_stateLoaded = false;
    QList<QJsonObject> m_records;
    QList<QJsonObject> m_prizes;
    QJsonObject m_last;
};
