#pragma once

#include "Clock.h"

#include <QList>
#include <QPointer>

// A clock that only moves when told to: advance() runs every wait that falls
// due, in the order of their due times (ties in the order they were made).
class ManualClock : public Clock
{
public:
    void callAfter(std::chrono::milliseconds delay, QObject *context, std::function<void()> fn) override;

    qint64 unixMillis() const override { return m_epochMillis + m_now.count(); }
    // The wall-clock time that corresponds to now() == 0.
    void setEpochMillis(qint64 millis) { m_epochMillis = millis; }

    void advance(std::chrono::milliseconds by);
    std::chrono::milliseconds now() const { return m_now; }
    int pendingCount() const;
    // The waits still to run that were made for `context`: lets a test see
    // that an owner has chosen its next wait before moving the clock.
    int pendingFor(const QObject *context) const;

private:
    struct Wait
    {
        std::chrono::milliseconds due;
        quint64 order;
        QPointer<QObject> context;
        bool hasContext;
        std::function<void()> fn;
    };
    std::chrono::milliseconds m_now{0};
    qint64 m_epochMillis = 0;
    quint64 m_nextOrder = 0;
    QList<Wait> m_waits;
};
