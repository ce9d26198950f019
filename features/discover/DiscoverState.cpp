/*
 * Supplies the meet tab's texts, grid sizes and sheet flags, and passes its actions on to the
 * store. Store signals are forwarded as textsChanged or contentChanged, upon which QML reads the
 * getters again; the getters compute from the store and keep no copy. The coroutines hold the
 * store by QPointer and test it again after a wait, since it can go away in between.
 */
#include "DiscoverState.h"

#include "GenderFilter.h"

#include <AppState.h>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
constexpr qreal kMinCell = 260;
constexpr qreal kMaxCell = 340;
constexpr qreal kGap = 12;

// The filter value that narrows nothing; the empty text and its hint depend on this exact string.
const QString kAll = u"全部"_s;
}

DiscoverState::DiscoverState(QObject *parent)
    : PageState(parent, false)
    , m_app(AppState::current())
{
    // The spinner and the empty state follow the first load.
    connect(this, &PageState::loadingChanged, this, &DiscoverState::contentChanged);
    if (!m_app)
        return;
    // The filter is in both lists because it changes the tags as well as whether any card is left.
    for (auto changed : {&AppState::hasCompatProfileChanged, &AppState::likesLeftChanged, &AppState::likesChanged,
                         &AppState::seekFilterChanged, &AppState::prefsChanged})
        connect(m_app, changed, this, &DiscoverState::textsChanged);
    for (auto changed : {&AppState::discoverChanged, &AppState::seekFilterChanged})
        connect(m_app, changed, this, &DiscoverState::contentChanged);
}

QString DiscoverState::subtitleFor(bool hasCompatProfile, qint64 likesLeft)
{
    // A missing profile wins over the likes left, so the quota text needs a profile first.
    if (!hasCompatProfile)
        return u"按资料认识人，不催你下决定"_s;
    if (likesLeft < 1)
        return u"今天的喜欢额度用完了，明天 0 点重置"_s;
    return u"今天还能喜欢 "_s + QString::number(likesLeft) + u" 人"_s;
}

QString DiscoverState::emptyTextFor(const QString &seek)
{
    if (seek == kAll)
        return u"附近的人都看完了"_s;
    return u"按「想认识 · "_s + seek + u"」筛选后没有结果"_s;
}

bool DiscoverState::emptyHintFor(const QString &seek)
{
    return seek == kAll;
}

int DiscoverState::columnsFor(qreal width)
{
    // Written as a negation so that NaN, which compares false with everything, also gives one
    // column.
    if (!(width > 0))
        return 1;
    // n cells need 260n + 12(n - 1), so adding one gap to the width makes each column cost 272:
    // 804 gives 816 / 272 = 3, while 803 gives 2.
    return std::max(1, int(std::floor((width + kGap) / (kMinCell + kGap))));
}

qreal DiscoverState::cellWidthFor(qreal width)
{
    const int columns = columnsFor(width);
    const qreal share = (width - kGap * (columns - 1)) / columns;
    // The lower bound shrinks with a narrow page, so a width of 200 gives a cell of 200 and not
    // 260. At 900 three columns share 876, 292 each; at 500 the single column stops at 340.
    return std::clamp(share, std::min(kMinCell, std::max<qreal>(width, 0)), kMaxCell);
}

QString DiscoverState::subtitle() const
{
    return m_app ? subtitleFor(m_app->hasCompatProfile(), m_app->likesLeft()) : subtitleFor(false, 0);
}

QString DiscoverState::likesTitle() const
{
    return u"谁喜欢我 "_s + QString::number(m_app ? m_app->likes().size() : 0);
}

QString DiscoverState::seekTag() const
{
    return u"想认识 · "_s + (m_app ? m_app->seekFilter() : kAll);
}

QString DiscoverState::ageTag() const
{
    const MatchPrefs prefs = m_app ? m_app->prefs() : MatchPrefs();
    return u"年龄 "_s + QString::number(prefs.ageMin) + u"-"_s + QString::number(prefs.ageMax);
}

bool DiscoverState::cityTag() const
{
    return (m_app ? m_app->prefs() : MatchPrefs()).cityPriority;
}

bool DiscoverState::baziTag() const
{
    return (m_app ? m_app->prefs() : MatchPrefs()).useBazi;
}

QString DiscoverState::emptyText() const
{
    return emptyTextFor(m_app ? m_app->seekFilter() : kAll);
}

bool DiscoverState::emptyHint() const
{
    return emptyHintFor(m_app ? m_app->seekFilter() : kAll);
}

bool DiscoverState::showLoading() const
{
    // A load that runs while cards are held shows no spinner.
    return loading() && (!m_app || m_app->discover().isEmpty());
}

bool DiscoverState::showEmpty() const
{
    // Checked first, so the spinner and the empty state never show together.
    if (showLoading())
        return false;
    return !m_app || GenderFilter::filtered(m_app->discover(), m_app->seekFilter()).isEmpty();
}

void DiscoverState::appear()
{
    appearNow();
}

QCoro::Task<> DiscoverState::appearNow()
{
    const Alive self = alive();
    QPointer<AppState> app = m_app;
    if (!app)
        co_return;
    if (app->discover().isEmpty()) {
        setLoading(true);
        co_await app->loadDiscover();
        // The page is tested before setLoading() touches it, and the store before its next use.
        if (!self || !app)
            co_return;
        setLoading(false);
    }
    if (!app->today()) {
        co_await app->loadToday();
        if (!self || !app)
            co_return;
    }
    co_await app->loadMatches();
}

void DiscoverState::openLikes()
{
    change(m_likesOpen, true, &DiscoverState::likesOpenChanged);
    if (m_app)
        m_app->loadLikes();
}

void DiscoverState::shuffle()
{
    shuffleNow(m_app);
}

// Static and given the store, so it touches no page members and can finish after the page is gone.
QCoro::Task<> DiscoverState::shuffleNow(QPointer<AppState> app)
{
    if (!app)
        co_return;
    co_await app->loadDiscover();
    if (app)
        co_await app->loadMatches();
}

void DiscoverState::refresh()
{
    if (m_app)
        m_app->loadDiscover();
}

void DiscoverState::like(qint64 uid, const QString &nickname)
{
    if (m_app)
        m_app->likeUser(uid, nickname);
}

void DiscoverState::pass(qint64 uid)
{
    if (m_app)
        m_app->passUser(uid);
}

void DiscoverState::openProfile(qint64 uid, const QString &nickname)
{
    m_hasTarget = true;
    m_targetId = uid;
    m_targetName = nickname;
    // One signal serves all three target properties, so it follows the last assignment. It is sent
    // even for the same person, which lets a repeated tap be noticed.
    emit profileTargetChanged();
}

void DiscoverState::clearTarget()
{
    if (!m_hasTarget)
        return;
    m_hasTarget = false;
    m_targetId = 0;
    m_targetName.clear();
    emit profileTargetChanged();
}
