#pragma once

#include <QCoroTask>
#include <QMap>
#include <QString>

class AppState;
class Clock;

// Starts the app signed in and on a chosen tab from environment variables:
// VORN_PHONE and VORN_CODE sign in 0.7 s after start when still signed out,
// VORN_TAB names the tab by its title.
namespace DebugBoot {

using Env = QMap<QString, QString>;

// The process environment, read afresh.
Env env();

// Never fails; `clock` times the 0.7 s wait.
QCoro::Task<> run(AppState *app, Env env, Clock *clock);
QCoro::Task<> run(AppState *app);

} // namespace DebugBoot
