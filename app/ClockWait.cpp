/*
 * Turns a clock callback into a stored flag and a signal.
 */
#include "ClockWait.h"

#include <Clock.h>

ClockWait::ClockWait(Clock *clock, std::chrono::milliseconds delay, QObject *parent)
    : QObject(parent)
{
    clock->callAfter(delay, this, [this] {
        m_done = true;
        emit elapsed();
    });
}
