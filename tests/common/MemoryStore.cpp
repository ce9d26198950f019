/*
 * An operation logs itself first, then suspends, and looks at or changes the stored item only
 * after it resumes.
 */
#include "MemoryStore.h"

#include <QCoroSignal>
#include <QCoroTimer>

#include <chrono>

QCoro::Task<> MemoryStore::gate()
{
    // The local copy keeps the signal's sender alive while this coroutine is suspended on it.
    auto shared = m_shared;
    // Checked once on entry: clearing holdWrites later does not free a waiting write, only
    // release() does.
    if (shared->holdWrites) {
        auto released = qCoro(shared.get(), &Shared::released);
        co_await released;
    } else {
        QCoro::Task<> later = QCoro::sleepFor(std::chrono::milliseconds(0));   // answer later, as a real store does
        co_await later;
    }
}

QCoro::Task<SecretStore::ReadResult> MemoryStore::read(QString)
{
    auto shared = m_shared;
    shared->log.append(QStringLiteral("read"));
    QCoro::Task<> later = QCoro::sleepFor(std::chrono::milliseconds(0));   // answer later, as a real store does
    co_await later;
    // Evaluated after the wait, so a change made meanwhile counts; a failure wins over a missing
    // item.
    if (shared->failReads)
        co_return ReadResult{ReadStatus::Failed, {}};
    if (!shared->item)
        co_return ReadResult{ReadStatus::Missing, {}};
    co_return ReadResult{ReadStatus::Found, *shared->item};
}

QCoro::Task<bool> MemoryStore::write(QString, QByteArray data)
{
    auto shared = m_shared;
    shared->log.append(QStringLiteral("write:") + QString::fromUtf8(data));
    QCoro::Task<> gated = gate();
    co_await gated;
    shared->item = data;
    co_return true;
}

QCoro::Task<bool> MemoryStore::remove(QString)
{
    auto shared = m_shared;
    shared->log.append(QStringLiteral("remove"));
    QCoro::Task<> gated = gate();
    co_await gated;
    shared->item.reset();
    co_return true;
}
