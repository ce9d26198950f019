/*
 * Drives the store from a map of variables. With both sign-in values it waits, logs in unless boot
 * is already Ready, then selects the tab; otherwise a recognised tab is set at once.
 */
#include "DebugBoot.h"

#include "ClockWait.h"

#include <AppState.h>
#include <Clock.h>
#include <Tab.h>

#include <QCoroSignal>
#include <QPointer>
#include <QProcessEnvironment>

#include <memory>

namespace DebugBoot {

Env env()
{
    Env map;
    const QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const QString &key : e.keys())
        map.insert(key, e.value(key));
    return map;
}

QCoro::Task<> run(AppState *app, Env env, Clock *clock)
{
    QPointer<AppState> store(app);
    const auto tab = env.contains(QStringLiteral("VORN_TAB"))
                         ? Tab::fromTitle(env.value(QStringLiteral("VORN_TAB")))
                         : std::nullopt;
    if (env.contains(QStringLiteral("VORN_PHONE")) && env.contains(QStringLiteral("VORN_CODE"))) {
        auto wait = std::make_unique<ClockWait>(clock, std::chrono::milliseconds(700));
        // A clock that calls back at once has already emitted elapsed, and awaiting it now would
        // never resume.
        if (!wait->done())
            co_await qCoro(wait.get(), &ClockWait::elapsed);
        // The store can be destroyed while this is suspended; the QPointer then reads null.
        if (!store)
            co_return;
        if (store->boot() != AppState::Boot::Ready)
            co_await store->login(env.value(QStringLiteral("VORN_PHONE")), env.value(QStringLiteral("VORN_CODE")),
                                  QString());
        if (store && tab)
            store->setTab(*tab);
    } else if (tab) {
        store->setTab(*tab);
    }
}

QCoro::Task<> run(AppState *app)
{
    co_await run(app, env(), Clock::system());
}

} // namespace DebugBoot
