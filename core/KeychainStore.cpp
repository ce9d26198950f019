#include "KeychainStore.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QThread>
#include <qt6keychain/keychain.h>

#include <functional>
#include <memory>

// Awaitables are made in their own statements throughout: g++ 12 can destroy
// the temporaries of a co_await expression twice.

namespace {

// The keyring is spoken to from a thread of its own. A Secret Service read is
// several round trips on the session bus, each needing an event loop turn; on
// the main thread none of them could run until the window's pages had been
// compiled, and the saved session would be read only after that. Here the read
// runs while the pages compile. Every job is made and run on this one thread,
// so the keychain library's job queue is only ever touched from it.
class KeyringThread
{
public:
    static QObject *home()
    {
        static KeyringThread thread;
        return thread.m_home;
    }

private:
    KeyringThread()
    {
        m_thread.setObjectName(QStringLiteral("keyring"));
        m_home = new QObject;
        m_home->moveToThread(&m_thread);
        m_thread.start();
    }

    ~KeyringThread()
    {
        m_thread.quit();
        m_thread.wait();
        delete m_home;
    }

    QThread m_thread;
    QObject *m_home = nullptr;
};

struct Outcome
{
    QKeychain::Error error = QKeychain::OtherError;
    QByteArray data;
};

// Makes the job on the keyring thread, runs it there and hands back how it
// ended; the caller resumes on its own thread.
QFuture<Outcome> onKeyringThread(std::function<QKeychain::Job *()> make)
{
    auto promise = std::make_shared<QPromise<Outcome>>();
    QFuture<Outcome> future = promise->future();
    promise->start();
    QMetaObject::invokeMethod(
        KeyringThread::home(),
        [promise, make = std::move(make)] {
            QKeychain::Job *job = make();
            QObject::connect(job, &QKeychain::Job::finished, job, [promise, job] {
                Outcome outcome;
                outcome.error = job->error();
                if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(job))
                    outcome.data = read->binaryData();
                promise->addResult(std::move(outcome));
                promise->finish();
                job->deleteLater();
            });
            job->start();
        },
        Qt::QueuedConnection);
    return future;
}

// A job on one item of the service; never written to a plain-text file when
// the keychain is unavailable.
template<typename Job>
Job *makeJob(const QString &service, const QString &key)
{
    auto *job = new Job(service);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

} // namespace

KeychainStore::KeychainStore(QString service) : m_service(std::move(service)) {}

QCoro::Task<SecretStore::ReadResult> KeychainStore::read(QString key)
{
    QFuture<Outcome> running = onKeyringThread([service = m_service, key] {
        return makeJob<QKeychain::ReadPasswordJob>(service, key);
    });
    const Outcome outcome = co_await running;
    switch (outcome.error) {
    case QKeychain::NoError:
        co_return ReadResult{ReadStatus::Found, outcome.data};
    case QKeychain::EntryNotFound:
        co_return ReadResult{ReadStatus::Missing, {}};
    default:
        co_return ReadResult{ReadStatus::Failed, {}};
    }
}

QCoro::Task<bool> KeychainStore::write(QString key, QByteArray data)
{
    QFuture<Outcome> running = onKeyringThread([service = m_service, key, data] {
        auto *job = makeJob<QKeychain::WritePasswordJob>(service, key);
        job->setBinaryData(data);
        return job;
    });
    const Outcome outcome = co_await running;
    co_return outcome.error == QKeychain::NoError;
}

QCoro::Task<bool> KeychainStore::remove(QString key)
{
    QFuture<Outcome> running = onKeyringThread([service = m_service, key] {
        return makeJob<QKeychain::DeletePasswordJob>(service, key);
    });
    const Outcome outcome = co_await running;
    co_return outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound;
}
