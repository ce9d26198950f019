/*
 * Turns the store's user and check-in week into the page's texts, flags and day cells, and starts
 * the store's loading and check-in sequences. The getters cache nothing: they read the store again
 * whenever a binding asks, and two of the store's change signals are forwarded as the one
 * storeChanged. The coroutines hold the store through a QPointer, because it may be gone by the
 * time a request returns.
 */
#include "CheckinPageState.h"

#include <AppState.h>

#include <QPointer>
#include <QVariantMap>

CheckinPageState::CheckinPageState(QObject *parent)
    : PageState(parent, false)
{
    // The store is looked up once for these signals; without one nothing is connected, and the
    // getters fall back to 0 points, 0 days and not checked in.
    if (AppState *app = AppState::current()) {
        connect(app, &AppState::meChanged, this, &CheckinPageState::storeChanged);
        connect(app, &AppState::checkinDaysChanged, this, &CheckinPageState::storeChanged);
    }
}

namespace {
std::optional<Profile> currentUser()
{
    // No store and no loaded user give the same empty result, so callers need just one test.
    AppState *app = AppState::current();
    return app ? app->me() : std::nullopt;
}
} // namespace

QString CheckinPageState::pointsText() const
{
    const auto me = currentUser();
    return QString::number(me ? me->points : 0);
}

QString CheckinPageState::streakLine() const
{
    const auto me = currentUser();
    return QStringLiteral("已连续 ") + QString::number(me ? me->streak : 0) + QStringLiteral(" 天");
}

bool CheckinPageState::checkedInToday() const
{
    const auto me = currentUser();
    return me && me->checkedInToday;
}

QString CheckinPageState::todayLine() const
{
    return checkedInToday() ? QStringLiteral("今天次数用完，明天 0 点重置") : QStringLiteral("今天还没签到");
}

QString CheckinPageState::buttonTitle() const
{
    return checkedInToday() ? QStringLiteral("今天次数用完") : QStringLiteral("签到领积分");
}

bool CheckinPageState::buttonEnabled() const
{
    return !checkedInToday();
}

QVariantList CheckinPageState::days() const
{
    QVariantList cells;
    AppState *app = AppState::current();
    if (!app)
        return cells;
    for (const CheckinDay &d : app->checkinDays()) {
        // A day both done and today shows the checkmark.
        const QString marker = d.done() ? QStringLiteral("done")
                               : d.isToday() ? QStringLiteral("today")
                                             : QStringLiteral("plain");
        cells.append(QVariantMap{{QStringLiteral("id"), d.id()},
                                 {QStringLiteral("label"), d.label},
                                 {QStringLiteral("marker"), marker}});
    }
    return cells;
}

void CheckinPageState::load()
{
    loadNow();
}

QCoro::Task<> CheckinPageState::loadNow()
{
    // The store outlives every page; only the store is touched here.
    QPointer<AppState> app(AppState::current());
    if (!app)
        co_return;
    co_await app->loadCheckin();
    // The QPointer reads null if the store was destroyed during the first request, and the second
    // is then skipped.
    if (app)
        co_await app->loadMe();
}

void CheckinPageState::checkin()
{
    checkinNow();
}

QCoro::Task<> CheckinPageState::checkinNow()
{
    QPointer<AppState> app(AppState::current());
    // Returning before setBusy(true) matters: a refused second call must not clear the flag of the
    // one still running.
    if (busy() || !app)
        co_return;
    setBusy(true);
    const Alive self = alive();
    co_await app->refreshAfterCheckin();
    // The store has already reported the outcome, whatever it was.
    if (self)
        setBusy(false);
}
