#include "KeychainStore.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

#include <memory>

// Awaitables are made in their own statements throughout: g++ 12 can destroy
// the temporaries of a co_await expression twice.

namespace {

// Starts the job and waits for it; a job may report before start() returns, so
// the finished flag is connected first.
QCoro::Task<> runJob(QKeychain::Job *job)
{
    auto done = std::make_shared<bool>(false);
    QObject::connect(job, &QKeychain::Job::finished, job, [done] { *done = true; });
    job->start();
    if (!*done) {
        auto finished = qCoro(job, &QKeychain::Job::finished);
        co_await finished;
    }
}

// A job on one item of the service, owned by the caller; never written to a
// plain-text file when the keychain is unavailable.
template<typename Job>
std::unique_ptr<Job> makeJob(const QString &service, const QString &key)
{
    auto job = std::make_unique<Job>(service);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

} // namespace

KeychainStore::KeychainStore(QString service) : m_service(std::move(service)) {}

QCoro::Task<SecretStore::ReadResult> KeychainStore::read(QString key)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    QCoro::Task<> running = runJob(job.get());
    co_await running;
    switch (job->error()) {
    case QKeychain::NoError:
        co_return ReadResult{ReadStatus::Found, job->binaryData()};
    case QKeychain::EntryNotFound:
        co_return ReadResult{ReadStatus::Missing, {}};
    default:
        co_return ReadResult{ReadStatus::Failed, {}};
    }
}

QCoro::Task<bool> KeychainStore::write(QString key, QByteArray data)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setBinaryData(data);
    QCoro::Task<> running = runJob(job.get());
    co_await running;
    co_return job->error() == QKeychain::NoError;
}

QCoro::Task<bool> KeychainStore::remove(QString key)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    QCoro::Task<> running = runJob(job.get());
    co_await running;
    co_return job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
}
