/*
 * Puts the shared membership into words for the page and forwards the page's actions. Nothing is
 * stored here: each getter asks MemberReportService afresh, and its signal is passed on as
 * `changed`.
 */
#include "MemberCenterState.h"

#include <MemberReportService.h>

#include <AppState.h>
#include <Tab.h>

using namespace Qt::StringLiterals;

MemberCenterState::MemberCenterState(QObject *parent)
    : PageState(parent, false)
{
    // Signal to signal: one service change makes QML read all the bound texts again.
    connect(&MemberReportService::shared(), &MemberReportService::memberChanged, this, &MemberCenterState::changed);
}

MemberInfo MemberCenterState::member()
{
    return MemberReportService::shared().member();
}

bool MemberCenterState::isMember() const
{
    return member().isMember;
}

QString MemberCenterState::title(const MemberInfo &m)
{
    return m.isMember ? u"Vorn 会员"_s : u"会员权益"_s;
}

QString MemberCenterState::pillText(const MemberInfo &m)
{
    return m.isMember ? u"已开通"_s : u"未开通"_s;
}

QString MemberCenterState::stateLine(const MemberInfo &m)
{
    return m.isMember ? u"已开通 · "_s + m.planLabel() : u"尚未开通会员"_s;
}

void MemberCenterState::load()
{
    MemberReportService::shared().loadMember();
}

void MemberCenterState::contactService()
{
    // Without a current AppState the tap does nothing.
    if (AppState *store = AppState::current())
        store->setTab(Tab::Profile);
}
