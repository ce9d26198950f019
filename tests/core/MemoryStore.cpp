/*
 * Keeps a single item in memory, whatever key is passed, and logs each call so that tests can
 * check their order. A write or removal is logged first and changes the item only once gate() lets
 * it through.
 */
#include "MemoryStore.h"

#include <QCoroSignal>
#include <QCoroTimer>

#include <chrono>

QCoro::Task<> MemoryStore::gate()
{
    // The local copy keeps the shared state alive across the await, even if the store itself is
    // destroyed meanwhile.
    auto shared = m_shared;
    if (shared->holdWrites)
        co_await qCoro(shared.get(), &Shared::released);
    else
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));   // answer later, as a real store does
}

QCoro::Task<SecretStore::ReadResult> MemoryStore::read(QString)
{
    auto shared = m_shared;
    shared->log.append(QStringLiteral("read"));
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));   // answer later, as a real store does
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
    co_await gate();
    shared->item = data;
    co_return true;
}

QCoro::Task<bool> MemoryStore::remove(QString)
{
    auto shared = m_shared;
    shared->log.append(QStringLiteral("remove"));
    co_await gate();
    shared->item.reset();
    co_return true;
}
