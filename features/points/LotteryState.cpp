/*
 * Reads the lottery state and the draw records, runs draws and formats all of it for the page. The
 * header texts come from m_st, the result card from m_last and the lists from their own copies,
 * each group with its own signal. A successful draw stores its answer first, then goes through
 * loadNow() to refresh the rest.
 */
#include "LotteryState.h"

#include "PointsText.h"

#include <API.h>
#include <AppState.h>
#include <JsonRead.h>

#include <QPointer>
#include <QVariantMap>

using namespace Qt::StringLiterals;

LotteryState::LotteryState(QObject *parent)
    : PageState(parent)
{
    // The draw button's title depends on both the state's cost and the busy flag, so either change
    // has to re-read it.
    connect(this, &LotteryState::stateChanged, this, &LotteryState::drawChanged);
    connect(this, &LotteryState::busyChanged, this, &LotteryState::drawChanged);
}

QString LotteryState::pointsText() const
{
    return QString::number(dInt(m_st, u"points"_s));
}

QString LotteryState::leftLine() const
{
    return u"今日可抽 "_s + QString::number(dInt(m_st, u"left"_s)) + u"/"_s + QString::number(dInt(m_st, u"cap"_s));
}

QString LotteryState::pityLine() const
{
    return u"保底 "_s + QString::number(dInt(m_st, u"pity"_s)) + u"/"_s
           + QString::number(dInt(m_st, u"pity_every"_s));
}

bool LotteryState::hasHint() const
{
    return !dStr(m_st, u"label"_s).isEmpty() || !dStr(m_st, u"note"_s).isEmpty();
}

QString LotteryState::hint() const
{
    // The trim drops the joining blank when one part is missing: label "A" without a note gives "A
    // ", shown as "A".
    return PointsText::trimBlanks(dStr(m_st, u"label"_s) + u" "_s + dStr(m_st, u"note"_s));
}

QString LotteryState::drawTitle() const
{
    if (busy())
        return u"抽奖中…"_s;
    return u"抽一次（"_s + QString::number(dInt(m_st, u"cost"_s)) + u" 积分）"_s;
}

bool LotteryState::drawEnabled() const
{
    // Busy, not disabled, while a draw runs: the button keeps the focus,
    // and draw() refuses a second one.
    return dInt(m_st, u"left"_s) > 0;
}

namespace {
QJsonObject prizeOf(const QJsonObject &draw)
{
    // A draw without a prize object yields an empty one, so lastName() falls back to "—".
    return dObj(draw, u"prize"_s).value_or(QJsonObject());
}
} // namespace

QString LotteryState::lastName() const
{
    return u"抽到："_s + dStr(prizeOf(m_last), u"name"_s, u"—"_s);
}

bool LotteryState::lastPity() const
{
    return dBool(m_last, u"pity"_s);
}

QString LotteryState::lastOdds() const
{
    return PointsText::odds(dDouble(prizeOf(m_last), u"odds"_s));
}

QString LotteryState::lastLine() const
{
    // Both numbers are the draw's own answer, not m_st, so the line keeps what that draw reported
    // through later reloads.
    return u"积分余额 "_s + QString::number(dInt(m_last, u"points"_s)) + u" · 今日还剩 "_s
           + QString::number(dInt(m_last, u"left"_s)) + u" 次"_s;
}

QVariantList LotteryState::prizeRows() const
{
    QVariantList rows;
    for (const QJsonObject &p : m_prizes)
        rows.append(QVariantMap{{u"name"_s, dStr(p, u"name"_s)}, {u"odds"_s, PointsText::odds(dDouble(p, u"odds"_s))}});
    return rows;
}

QVariantList LotteryState::recordRows() const
{
    QVariantList rows;
    for (const QJsonObject &r : m_records)
        rows.append(QVariantMap{{u"name"_s, dStr(r, u"name"_s)}, {u"pity"_s, dBool(r, u"pity"_s)},
                                {u"when"_s, dStr(r, u"when"_s)}});
    return rows;
}

void LotteryState::load()
{
    loadNow();
}

// The error line is not cleared on success; retry() and drawNow() clear it before they call this.
QCoro::Task<> LotteryState::loadNow()
{
    const Alive self = alive();
    const JsonResult state = co_await api().getObject(u"/api/lottery"_s);
    if (!self)
        co_return;
    if (!state.ok()) {
        setErr(state.message());
        setLoading(false);
        co_return;
    }
    m_st = state.value;
    m_stateLoaded = true;
    // Announced before the records are requested, so the header does not wait for the second
    // answer.
    emit stateChanged();
    const JsonResult records = co_await api().getObject(u"/api/lottery/records"_s);
    if (!self)
        co_return;
    if (!records.ok()) {
        // The header already shows the new state; the lists keep the last ones.
        setErr(records.message());
        setLoading(false);
        co_return;
    }
    m_records = dArr(records.value, u"records"_s);
    // The prizes arrived with the state but are stored only now, so both lists change under one
    // signal.
    m_prizes = dArr(m_st, u"prizes"_s);
    setHasLoaded();
    emit listsChanged();
    setLoading(false);
}

void LotteryState::retry()
{
    setErr(QString());
    // loadNow() never raises the loading flag itself, so it is raised here.
    setLoading(true);
    loadNow();
}

void LotteryState::draw()
{
    drawNow();
}

QCoro::Task<> LotteryState::drawNow()
{
    if (busy())
        co_return;
    setBusy(true);
    setErr(QString());
    const Alive self = alive();
    const JsonResult r = co_await api().post(u"/api/lottery/draw"_s);
    if (!self)
        co_return;
    if (!r.ok()) {
        // A failed draw keeps the previous result card and skips the reload.
        setErr(r.message());
        setBusy(false);
        co_return;
    }
    m_last = r.value;
    emit lastChanged();
    if (AppState *store = app())
        store->showToast(u"抽奖完成"_s);
    // Busy lasts through the reload, so no second draw starts before it has ended. The page may go
    // away meanwhile, hence the check before the flag is cleared.
    co_await loadNow();
    if (self)
        setBusy(false);
}
