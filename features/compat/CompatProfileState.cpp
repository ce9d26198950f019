/*
 * Fetches the user's own profile and then the suggested matches, and turns the stored JSON into
 * the strings and row maps that QML reads. load() is the one writer of the members. The texts are
 * not cached: each getter rebuilds its value from the stored objects, so the page sees new data
 * only once the change signal has followed the store. The naming and ordering of the elements is
 * left to CompatTraits.
 */
#include "CompatProfileState.h"

#include "CompatTraits.h"

#include <API.h>
#include <AppState.h>
#include <JsonRead.h>

#include <QPointer>
#include <QStringList>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {
API &client() { return AppState::currentApi(); }
} // namespace

CompatProfileState::CompatProfileState(QObject *parent)
    : PageState(parent)
{
}

QString CompatProfileState::dominantLine() const
{
    return u"主导特质："_s + CompatTraits::traitOf(dStr(m_detail, u"day_master_wx"_s));
}

QString CompatProfileState::complementLine() const
{
    const auto complement = CompatTraits::complementOf(dStr(m_detail, u"day_master_wx"_s));
    // Two lookups: the element that feeds the user's own, then its trait. For "木" complementOf()
    // gives "水", so the line ends in "灵活型"; an unknown element ends it in "待生成".
    return u"互补特质："_s + (complement ? CompatTraits::traitOf(*complement) : u"待生成"_s);
}

QString CompatProfileState::completenessLine() const
{
    return u"档案完成度："_s
           + (dBool(m_detail, u"has_hour"_s) ? u"出生日期与时间均已填写"_s : u"已填出生日期（时间未填）"_s);
}

QVariantList CompatProfileState::energyRowsQml() const
{
    QVariantList rows;
    for (const CompatTraits::EnergyRow &row : CompatTraits::energyRows(m_energy)) {
        rows.append(QVariantMap{{u"label"_s, row.label}, {u"fraction"_s, row.fraction}, {u"percent"_s, row.percent}});
    }
    return rows;
}

QVariantMap CompatProfileState::matchRow(const QJsonObject &match)
{
    const qint64 age = dInt(match, u"age"_s);
    const QString top = dStr(match, u"top_wx"_s);
    const bool good = dBool(match, u"wx_good"_s);
    // Avatar keys may come bare or as whole addresses; both end on the service's host.
    const QString avatar = dStr(match, u"avatar"_s);
    // `meta` has three entries whatever is missing: an age below 1 or an empty element leaves an
    // empty string, so city and trait keep their positions.
    return QVariantMap{
        {u"avatar"_s, avatar.isEmpty() ? QString() : avatarFull(avatar)},
        {u"nickname"_s, dStr(match, u"nickname"_s)},
        {u"scoreText"_s, u"契合度 "_s + QString::number(dInt(match, u"score"_s))},
        {u"meta"_s, QStringList{age >= 1 ? QString::number(age) + u" 岁"_s : QString(), dStr(match, u"city"_s),
                                top.isEmpty() ? QString() : CompatTraits::traitOf(top)}},
        {u"closing"_s, good ? u"能量特质互补，相处节奏接近，兴趣重合度较高。"_s : u"节奏不同，多沟通几次会更顺。"_s},
        {u"good"_s, good},
    };
}

QVariantList CompatProfileState::matchRows() const
{
    QVariantList rows;
    for (const QJsonObject &m : m_matches)
        rows.append(matchRow(m));
    return rows;
}

QCoro::Task<> CompatProfileState::load()
{
    // Taken before the first suspension, because the page can go away during either request. After
    // each co_await it is checked before any member is touched.
    const Alive self = alive();
    setLoading(true);
    setErr(QString());
    const JsonResult profile = co_await client().getObject(u"/api/me/bazi"_s);
    if (!self)
        co_return;
    if (!profile.ok()) {
        setErr(profile.message());
        setLoading(false);
        co_return;
    }
    // `has_bazi` is the default for `has_profile`, and false is the default when neither is given.
    m_hasProfile = dBool(profile.value, u"has_profile"_s, dBool(profile.value, u"has_bazi"_s, false));
    m_detail = dObj(profile.value, u"detail"_s).value_or(QJsonObject());
    // The energy object sits inside `detail`, so this must follow the assignment of m_detail.
    m_energy = dObj(m_detail, u"wuxing"_s).value_or(QJsonObject());
    emit profileChanged();
    // Without a profile the second request is not sent, and matches from an earlier load are
    // dropped.
    if (!m_hasProfile) {
        if (!m_matches.isEmpty()) {
            m_matches.clear();
            emit matchesChanged();
        }
        setLoading(false);
        co_return;
    }
    const JsonResult matches = co_await client().getObject(u"/api/me/bazi/matches"_s);
    if (!self)
        co_return;
    if (matches.ok()) {
        m_matches = dArr(matches.value, u"items"_s);
        emit matchesChanged();
    } else {
        // The new profile is already stored and announced here, so a failed second request leaves
        // it beside the earlier matches.
        setErr(matches.message());
    }
    setLoading(false);
}
