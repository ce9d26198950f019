/*
 * Keeps waits in a list and runs them only inside advance, on the caller's thread, moving the time
 * to each wait's due point before its callback.
 */
#include "ManualClock.h"

#include <algorithm>

void ManualClock::callAfter(std::chrono::milliseconds delay, QObject *context, std::function<void()> fn)
{
    m_waits.append(Wait{m_now + std::max(delay, std::chrono::milliseconds(0)), m_nextOrder++,
                        QPointer<QObject>(context), context != nullptr, std::move(fn)});
}

void ManualClock::advance(std::chrono::milliseconds by)
{
    const auto target = m_now + by;
    for (;;) {
        // A callback may schedule further waits, so look for the earliest each time.
        auto next = std::min_element(m_waits.begin(), m_waits.end(), [](const Wait &a, const Wait &b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (next == m_waits.end() || next->due > target)
            break;
        // Taken out of the list before it runs, since the callback may append to m_waits and
        // invalidate the iterator.
        Wait wait = std::move(*next);
        m_waits.erase(next);
        m_now = wait.due;
        // A wait whose context has been destroyed is dropped unrun; one made without a context
        // still runs.
        if (!wait.hasContext || wait.context)
            wait.fn();
    }
    m_now = target;
}

int ManualClock::pendingCount() const
{
    return int(m_waits.size());
}

int ManualClock::pendingFor(const QObject *context) const
{
    return int(std::count_if(m_waits.begin(), m_waits.end(),
                             [context](const Wait &w) { return w.hasContext && w.context == context; }));
}
