#include "CookieVault.h"

#include "SessionCookies.h"

#include <QPointer>

CookieVault::CookieVault(std::unique_ptr<SecretStore> store, QObject *parent)
    : QObject(parent), m_store(std::move(store))
{
}

CookieVault::~CookieVault() = default;

QCoro::Task<SecretStore::ReadResult> CookieVault::read()
{
    return m_store->read(QString::fromLatin1(SessionCookies::itemKey));
}

void CookieVault::setReady()
{
    m_ready = true;
    kick();
}

void CookieVault::write(QByteArray data, std::function<void(bool)> done)
{
    if (!m_available)
        return;
    Op op;
    op.data = std::move(data);
    if (done)
        op.done.push_back(std::move(done));
    enqueue(std::move(op));
}

void CookieVault::remove()
{
    // Tried even when the keychain failed to read: a sign-out should not leave a
    // session behind if the keychain has come back.
    Op op;
    op.remove = true;
    enqueue(std::move(op));
}

void CookieVault::enqueue(Op op)
{
    if (m_pending) {
        // The waiting operation is superseded; whoever waited on it learns the
        // outcome of the one that replaces it.
        for (auto &cb : m_pending->done)
            op.done.push_back(std::move(cb));
    }
    m_pending = std::move(op);
    kick();
}

void CookieVault::retire()
{
    m_retired = true;
    if (!busy() || !m_ready)
        deleteLater();
}

void CookieVault::kick()
{
    if (m_running || !m_ready || !m_pending)
        return;
    m_running = true;
    drain();
}

// Awaitables are made in their own statements throughout: g++ 12 can destroy
// the temporaries of a co_await expression twice.
QCoro::Task<> CookieVault::drain()
{
    QPointer<CookieVault> self(this);
    const QString key = QString::fromLatin1(SessionCookies::itemKey);
    while (self && m_pending) {
        Op op = std::move(*m_pending);
        m_pending.reset();
        QCoro::Task<bool> job = op.remove ? m_store->remove(key) : m_store->write(key, op.data);
        const bool ok = co_await job;
        if (!self)
            co_return;
        for (auto &cb : op.done)
            cb(ok);
    }
    if (!self)
        co_return;
    m_running = false;
    emit idle();
    if (m_retired)
        deleteLater();
}
