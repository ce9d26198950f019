#pragma once

#include <QObject>

#include <chrono>
#include <functional>

// Where timed work of the store waits. The system clock waits for real; tests
// install a ManualClock and move time forward themselves, so nothing sleeps.
class Clock
{
public:
    virtual ~Clock();

    // Runs `fn` on the calling (GUI) thread once `delay` has passed, unless
    // `context` has been destroyed by then.
    virtual void callAfter(std::chrono::milliseconds delay, QObject *context, std::function<void()> fn);
    // Milliseconds since 1970-01-01 00:00 UTC.
    virtual qint64 unixMillis() const;

    // The process-wide real clock.
    static Clock *system();
};
