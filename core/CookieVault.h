#pragma once

#include "SecretStore.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Serialises the saved session's writes: one store operation at a time, and a
// newer snapshot replaces one still waiting, so the newest always lands last.
// It outlives its API when writes are still waiting (retire()), so a snapshot
// taken just before the client goes away still lands.
class CookieVault : public QObject
{
    Q_OBJECT
public:
    explicit CookieVault(std::unique_ptr<SecretStore> store, QObject *parent = nullptr);
    ~CookieVault() override;

    QCoro::Task<SecretStore::ReadResult> read();

    // Unavailable after a failed read: the session then lives in memory only, and
    // the saved item (which may still hold a good session) is left alone.
    bool available() const { return m_available; }
    void setAvailable(bool available) { m_available = available; }

    // Operations queue up until the saved session has been read.
    void setReady();

    // done(ok) runs once the write (or a newer one that replaced it) has finished.
    void write(QByteArray data, std::function<void(bool)> done = {});
    void remove();

    bool busy() const { return m_running || m_pending.has_value(); }
    // Deletes itself once nothing is waiting any more.
    void retire();

Q_SIGNALS:
    void idle();

private:
    struct Op
    {
        bool remove = false;
        QByteArray data;
        std::vector<std::function<void(bool)>> done;
    };

    void enqueue(Op op);
    void kick();
    QCoro::Task<> drain();

    std::unique_ptr<SecretStore> m_store;
    std::optional<Op> m_pending;
    bool m_running = false;
    bool m_ready = false;
    bool m_available = true;
    bool m_retired = false;
};
