#pragma once

#include <QObject>

#include <chrono>

class Clock;

// A wait on a Clock that a coroutine can await through the `elapsed` signal.
class ClockWait : public QObject
{
    Q_OBJECT
public:
    ClockWait(Clock *clock, std::chrono::milliseconds delay, QObject *parent = nullptr);
    bool done() const { return m_done; }

signals:
    void elapsed();

private:
    bool m_done = false;
};
