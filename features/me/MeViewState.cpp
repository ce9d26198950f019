#include "MeViewState.h"

#include <AppState.h>
#include <MemberReportService.h>

using namespace Qt::StringLiterals;

MeViewState::MeViewState(QObject *parent)
    : PageState(parent, false)
    , m_store(AppState::current())
{
    if (m_store) {
        for (auto signal : {&AppState::meChanged, &AppState::hasCompatProfileChanged, &AppState::prefsChanged,
                            &AppState::privacyChanged})
            connect(m_store, signal, this, &MeViewState::changed);
    }
    connect(&MemberReportService::shared(), &MemberReportService::memberChanged, this, &MeViewState::changed);
}

std::optional<Profile> MeViewState::user() const
{
    return m_store ? m_store->me() : std::nullopt;
}

bool MeViewState::hasUser() const { return user().has_value(); }
QString MeViewState::avatarUrl() const { return user() ? user()->avatarURL() : QString(); }
QString MeViewState::displayName() const { return user() ? displayName(*user()) : QString(); }
bool MeViewState::verified() const { return user() && user()->verified; }

QStringList MeViewState::metaItems() const
{
    return user() ? metaItems(*user(), m_store->hasCompatProfile()) : QStringList();
}

QString MeViewState::bioText() const { return user() ? bioText(*user()) : QString(); }
bool MeViewState::bioIsHint() const { return !user() || user()->bio.isEmpty(); }
QString MeViewState::pointsText() const { return QString::number(user() ? user()->points : 0); }
QString MeViewState::streakText() const { return QString::number(user() ? user()->streak : 0); }
QString MeViewState::compatStat() const { return compatStat(m_store && m_store->hasCompatProfile()); }
QString MeViewState::checkinText() const { return user() ? checkinText(*user()) : checkinText(Profile()); }
bool MeViewState::isMember() const { return MemberReportService::shared().member().isMember; }
QString MeViewState::memberPill() const { return isMember() ? u"已开通"_s : u"未开通"_s; }
QString MeViewState::memberButton() const { return isMember() ? u"会员详情"_s : u"去开通"_s; }
QString MeViewState::memberLine() const { return memberLine(MemberReportService::shared().member()); }
QString MeViewState::memberRemain() const { return MemberReportService::shared().member().remainText(); }
QString MeViewState::compatDesc() const { return compatDesc(m_store && m_store->hasCompatProfile()); }
QString MeViewState::prefsDesc() const { return prefsDesc(m_store ? m_store->prefs() : MatchPrefs()); }
QString MeViewState::privacyDesc() const { return privacyDesc(m_store ? m_store->privacy() : PrivacyPrefs()); }
QString MeViewState::realnameDesc() const { return u"身份证实名，审核后生效"_s; }
QString MeViewState::avatarVerifyDesc() const { return avatarVerifyDesc(user()); }

QString MeViewState::displayName(const Profile &user)
{
    return user.nickname.isEmpty() ? u"未设置昵称"_s : user.nickname;
}

QStringList MeViewState::metaItems(const Profile &user, bool hasCompatProfile)
{
    return {user.age >= 1 ? QString::number(user.age) + u" 岁"_s : QString(),
            hasCompatProfile ? QString() : u"资料待完善"_s, user.city};
}

QString MeViewState::bioText(const Profile &user)
{
    return user.bio.isEmpty() ? u"还没写介绍，补一句会更容易被搭话。"_s : user.bio;
}

QString MeViewState::compatStat(bool hasCompatProfile)
{
    return hasCompatProfile ? u"已完成"_s : u"待完善"_s;
}

QString MeViewState::compatDesc(bool hasCompatProfile)
{
    return hasCompatProfile ? u"查看能量特质与契合分析"_s : u"待完善生日"_s;
}

QString MeViewState::prefsDesc(const MatchPrefs &prefs)
{
    return QString::number(prefs.ageMin) + u'-' + QString::number(prefs.ageMax) + u" 岁"_s;
}

QString MeViewState::privacyDesc(const PrivacyPrefs &privacy)
{
    return privacy.hideActive ? u"隐藏活跃"_s : u"显示活跃"_s;
}

QString MeViewState::avatarVerifyDesc(const std::optional<Profile> &user)
{
    return user && user->verified ? u"真实头像已认证"_s : u"提升可信度"_s;
}

QString MeViewState::checkinText(const Profile &user)
{
    return user.checkedInToday ? u"今日已签到"_s : u"去签到"_s;
}

QString MeViewState::memberLine(const MemberInfo &member)
{
    return member.isMember ? u"已开通 · "_s + member.planLabel() : u"解锁完整 6 维契合度报告与相处建议"_s;
}

void MeViewState::appear()
{
    appearNow();
}

QCoro::Task<> MeViewState::appearNow()
{
    // The store, not the page, is what the steps need: they run on even when
    // the page goes away meanwhile.
    QPointer<AppState> store = m_store;
    if (!store)
        co_return;
    if (!store->me())
        co_await store->loadMe();
    if (!store)
        co_return;
    co_await store->loadLikes();
    co_await MemberReportService::shared().loadMember();
}

void MeViewState::logout()
{
    if (m_store)
        m_store->logout();
}
