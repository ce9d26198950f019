/*
 * Implements the real clock with Qt's single-shot timer and system time.
 */
#include "Clock.h"

#include <QDateTime>
#include <QTimer>

Clock::~Clock() = default;

void Clock::callAfter(std::chrono::milliseconds delay, QObject *context, std::function<void()> fn)
{
    QTimer::singleShot(delay, context, std::move(fn));
}

qint64 Clock::unixMillis() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

Clock *Clock::system()
{
    // Created on the first call, then shared.
    static Clock clock;
    return &clock;
}
