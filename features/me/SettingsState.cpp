#include "SettingsState.h"

#include <AppState.h>

#include <QCoreApplication>

using namespace Qt::StringLiterals;

SettingsState::SettingsState(QObject *parent)
    : PageState(parent, false)
    , m_store(AppState::current())
{
    if (m_store) {
        connect(m_store, &AppState::privacyChanged, this, &SettingsState::changed);
        connect(m_store, &AppState::noticeUnreadChanged, this, &SettingsState::changed);
    }
}

bool SettingsState::notifyMatch() const { return m_store ? m_store->privacy().notifyMatch : PrivacyPrefs().notifyMatch; }
bool SettingsState::notifyMessage() const { return m_store ? m_store->privacy().notifyMessage : PrivacyPrefs().notifyMessage; }
bool SettingsState::hideActive() const { return m_store ? m_store->privacy().hideActive : PrivacyPrefs().hideActive; }
int SettingsState::noticeUnread() const { return m_store ? int(m_store->noticeUnread()) : 0; }

void SettingsState::setNotifyMatch(bool on) { flip(u"notify_match"_s, notifyMatch(), on); }
void SettingsState::setNotifyMessage(bool on) { flip(u"notify_message"_s, notifyMessage(), on); }
void SettingsState::setHideActive(bool on) { flip(u"hide_active"_s, hideActive(), on); }

void SettingsState::flip(const QString &key, bool current, bool on)
{
    // Writing back what the switch already shows is no flip.
    if (!m_store || on == current)
        return;
    // The store runs it to its end, also when the page closes meanwhile.
    m_store->savePrivacySwitch(key, on);
}

QString SettingsState::versionText() const
{
    return versionText(QCoreApplication::applicationVersion());
}

QString SettingsState::versionText(const QString &appVersion)
{
    return appVersion.isEmpty() ? u"1.0.6"_s : appVersion;
}

void SettingsState::logout()
{
    if (m_store)
        m_store->logout();
}
