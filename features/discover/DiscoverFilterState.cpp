/*
 * Holds the filter sheet's values while they are edited and sends them to the store on apply.
 * fill() or reset() sets all five values and reports them with one changed() signal, and the slide
 * methods keep the lower age from passing the upper. applyNow() then runs its requests one after
 * another, with m_saving blocking a second run meanwhile.
 */
#include "DiscoverFilterState.h"

#include <AppState.h>

#include <QPointer>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

DiscoverFilterState::DiscoverFilterState(QObject *parent)
    : PageState(parent, false)
{
}

void DiscoverFilterState::setSaving(bool saving)
{
    change(m_saving, saving, &DiscoverFilterState::savingChanged);
}

QString DiscoverFilterState::rangeText() const
{
    // Fractions are cut, not rounded, so 18.9 shows as 18, the same value applyNow() sends.
    return QString::number(qint64(m_ageMin)) + u" - "_s + QString::number(qint64(m_ageMax)) + u" 岁"_s;
}

QStringList DiscoverFilterState::seekOptions() const
{
    return {u"全部"_s, u"女生"_s, u"男生"_s};
}

void DiscoverFilterState::fill()
{
    AppState *app = AppState::current();
    if (!app)
        return;
    const MatchPrefs prefs = app->prefs();
    m_seek = app->seekFilter();
    m_ageMin = double(prefs.ageMin);
    m_ageMax = double(prefs.ageMax);
    m_cityPriority = prefs.cityPriority;
    m_useBazi = prefs.useBazi;
    emit changed();
}

void DiscoverFilterState::slideMin(double value)
{
    // With the upper age at 30, a drag to 35 gives 30; a further drag changes nothing and sends no
    // signal.
    const double next = std::min(value, m_ageMax);
    if (next != m_ageMin) {
        m_ageMin = next;
        emit changed();
    }
}

void DiscoverFilterState::slideMax(double value)
{
    const double next = std::max(value, m_ageMin);
    if (next != m_ageMax) {
        m_ageMax = next;
        emit changed();
    }
}

void DiscoverFilterState::reset()
{
    m_seek = u"全部"_s;
    m_ageMin = 18;
    m_ageMax = 99;
    m_cityPriority = true;
    m_useBazi = true;
    emit changed();
}

void DiscoverFilterState::apply()
{
    applyNow();
}

QCoro::Task<> DiscoverFilterState::applyNow()
{
    // The flag is set before the first wait, so a second tap finds it and leaves.
    if (m_saving)
        co_return;
    QPointer<AppState> app = AppState::current();
    if (!app)
        co_return;
    // Taken before the first wait; until it is checked again, the steps after the save use only
    // the store pointer, as the sheet may be gone.
    const Alive self = alive();
    setSaving(true);
    // The gender filter works on this device only and applies before any request.
    app->setSeekFilter(m_seek);
    const qint64 ageMin = qint64(m_ageMin), ageMax = qint64(m_ageMax);
    // The sheet reports nothing itself: the store shows the outcome of the save.
    co_await app->savePrefs(ageMin, ageMax, m_cityPriority, m_useBazi, false);
    if (app)
        co_await app->loadDiscover();
    if (app)
        co_await app->loadMatches();
    // Only the sheet that started this closes, and only while it is still there.
    if (!self)
        co_return;
    // Cleared before finished(), so a listener sees the sheet idle.
    setSaving(false);
    emit finished();
}
