#include "PrefsState.h"

#include <AppState.h>

#include <QRegularExpression>

#include <algorithm>

PrefsState::PrefsState(QObject *parent)
    : PageState(parent, false)
    , m_store(AppState::current())
{
}

qint64 PrefsState::readAge(const QString &text, qint64 fallback)
{
    // Anchored to the whole text: "$" alone would let a trailing line break through.
    static const QRegularExpression integer(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    if (!integer.match(text).hasMatch())
        return fallback;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? value : fallback;
}

std::pair<qint64, qint64> PrefsState::ages(const QString &minText, const QString &maxText)
{
    const qint64 a = readAge(minText, 22);
    const qint64 b = readAge(maxText, 38);
    return {std::min(a, b), std::max(a, b)};
}

void PrefsState::appear()
{
    prefill();
}

QCoro::Task<> PrefsState::prefill()
{
    if (m_loaded)
        co_return;
    const Alive self = alive();
    QPointer<AppState> store = m_store;
    if (store && !store->me())
        co_await store->loadMe();
    // The page may have closed while the user loaded.
    if (!self || m_loaded)
        co_return;
    const MatchPrefs prefs = store ? store->prefs() : MatchPrefs();
    m_ageMin = QString::number(prefs.ageMin);
    m_ageMax = QString::number(prefs.ageMax);
    m_cityPriority = prefs.cityPriority;
    m_loaded = true;
    emit changed();
}

void PrefsState::save()
{
    saveNow();
}

QCoro::Task<> PrefsState::saveNow()
{
    if (m_saving || !m_store)
        co_return;
    const auto [low, high] = ages(m_ageMin, m_ageMax);
    m_saving = true;
    emit changed();
    const Alive self = alive();
    const bool saved = co_await m_store->savePrefs(low, high, m_cityPriority, std::nullopt, false);
    // Only this page's own sheet closes, and only while it is still there.
    if (!self)
        co_return;
    m_saving = false;
    emit changed();
    if (saved)
        emit dismissRequested();
}
