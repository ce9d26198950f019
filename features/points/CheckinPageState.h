#pragma once

#include <PageState.h>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The check-in page ("签到与抽奖"): its two own flags and the texts it draws
// from the store's user and check-in week. The check-in itself and both
// lists belong to the store; the page only starts them and shows the result.
class CheckinPageState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showLottery MEMBER m_showLottery NOTIFY showLotteryChanged)
    Q_PROPERTY(QString pointsText READ pointsText NOTIFY storeChanged)
    Q_PROPERTY(QString streakLine READ streakLine NOTIFY storeChanged)
    Q_PROPERTY(bool checkedInToday READ checkedInToday NOTIFY storeChanged)
    Q_PROPERTY(QString todayLine READ todayLine NOTIFY storeChanged)
    Q_PROPERTY(QString buttonTitle READ buttonTitle NOTIFY storeChanged)
    Q_PROPERTY(bool buttonEnabled READ buttonEnabled NOTIFY storeChanged)
    Q_PROPERTY(QVariantList days READ days NOTIFY storeChanged)
public:
    explicit CheckinPageState(QObject *parent = nullptr);

    bool showLottery() const { return m_showLottery; }

    QString pointsText() const;
    QString streakLine() const;
    // Only a loaded user can have checked in; without one the page invites to.
    bool checkedInToday() const;
    QString todayLine() const;
    QString buttonTitle() const;
    bool buttonEnabled() const;
    // One cell per day of the store's week, in its order:
    // {id, label, marker} with marker "done", "today" or "plain".
    QVariantList days() const;

    // The week, then the user, as the page appears.
    Q_INVOKABLE void load();
    QCoro::Task<> loadNow();
    // The store's whole check-in sequence; busy until it has returned.
    Q_INVOKABLE void checkin();
    QCoro::Task<> checkinNow();
    Q_INVOKABLE void openLottery() { change(m_showLottery, true, &CheckinPageState::showLotteryChanged); }

signals:
    void showLotteryChanged();
    void storeChanged();

private:
    bool m_showLottery = false;
};
