#pragma once

#include "SecretStore.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// What the store holds and did; shared with the test, which outlives the client.
class MemoryStoreState : public QObject
{
    Q_OBJECT
public:
    std::optional<QByteArray> item;
    bool failReads = false;
    bool holdWrites = false;
    QStringList log;          // "read", "write:<data>", "remove"
    void release() { emit released(); }
Q_SIGNALS:
    void released();
};

// An in-memory SecretStore that logs every operation; it can fail its reads and
// hold its writes until the test lets them finish.
class MemoryStore : public SecretStore
{
public:
    using Shared = MemoryStoreState;

    explicit MemoryStore(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}

    QCoro::Task<ReadResult> read(QString key) override;
    QCoro::Task<bool> write(QString key, QByteArray data) override;
    QCoro::Task<bool> remove(QString key) override;

private:
    QCoro::Task<> gate();
    std::shared_ptr<Shared> m_shared;
};
