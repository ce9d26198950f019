#include "PrivacyState.h"

#include <AppState.h>

#include <QCoroTimer>
#include <QJsonObject>

#include <chrono>
#include <optional>

using namespace Qt::StringLiterals;

PrivacyState::PrivacyState(QObject *parent)
    : PageState(parent, false)
    , m_store(AppState::current())
{
}

void PrivacyState::setHideActive(bool on)
{
    if (!m_loaded || on == m_shared->switches.hideActive)
        return;
    m_shared->switches.hideActive = on;
    switched();
}

void PrivacyState::setNotifyMatch(bool on)
{
    if (!m_loaded || on == m_shared->switches.notifyMatch)
        return;
    m_shared->switches.notifyMatch = on;
    switched();
}

void PrivacyState::setNotifyMessage(bool on)
{
    if (!m_loaded || on == m_shared->switches.notifyMessage)
        return;
    m_shared->switches.notifyMessage = on;
    switched();
}

void PrivacyState::switched()
{
    if (!m_shared->saving && m_store) {
        m_shared->saving = true;
        sendUntilSettled();
    }
    emit changed();
}

QCoro::Task<> PrivacyState::sendUntilSettled()
{
    // Taken before the first wait: the save runs on once the page has gone.
    std::shared_ptr<Shared> shared = m_shared;
    QPointer<AppState> store = m_store;
    const Alive page = alive();
    // The switches as they stand once the change that started this has been
    // handled: the load's copy of all three goes as one request.
    const auto now = std::chrono::milliseconds(0);
    co_await QCoro::sleepFor(now);
    std::optional<PrivacyPrefs> sent;
    while (store && sent != shared->switches) {
        sent = shared->switches;
        const QJsonObject body{
            {u"hide_active"_s, sent->hideActive},
            {u"notify_match"_s, sent->notifyMatch},
            {u"notify_message"_s, sent->notifyMessage},
        };
        co_await store->savePrivacy(body);
    }
    shared->saving = false;
    if (page)
        emit changed();
}

void PrivacyState::appear()
{
    load();
}

QCoro::Task<> PrivacyState::load()
{
    const Alive self = alive();
    QPointer<AppState> store = m_store;
    // The switches wait for the first load; the page says so like any other.
    if (!m_loaded)
        setLoading(true);
    if (store)
        co_await store->loadPrivacy();
    if (!self || m_loaded)
        co_return;
    const PrivacyPrefs held = store ? store->privacy() : PrivacyPrefs();
    m_loaded = true;
    setLoading(false);
    emit changed();
    // Through the setters, so the copy runs the change rule like a click.
    setHideActive(held.hideActive);
    setNotifyMatch(held.notifyMatch);
    setNotifyMessage(held.notifyMessage);
}
