/*
 * Fetches the day's ranking and formats it as a line for the user and one row per listed entry, in
 * the answer's order. The three parts of the answer are stored raw, replaced together and
 * announced by a single signal.
 */
#include "RankState.h"

#include <API.h>
#include <JsonRead.h>

#include <QPointer>
#include <QStringList>
#include <QVariantMap>

using namespace Qt::StringLiterals;

RankState::RankState(QObject *parent)
    : PageState(parent)
{
}

QString RankState::mineLine() const
{
    return QString::number(dInt(m_mine, u"points"_s)) + u" 积分 · "_s + QString::number(dInt(m_mine, u"count"_s))
           + u" 件"_s;
}

QVariantList RankState::rows() const
{
    QVariantList rows;
    for (const QJsonObject &row : m_list) {
        // An entry without a user still gets its row, with empty user texts, so the list has no
        // gaps.
        const QJsonObject user = dObj(row, u"user"_s).value_or(QJsonObject());
        const qint64 rank = dInt(row, u"rank"_s);
        const qint64 age = dInt(user, u"age"_s);
        // An age below 1 becomes an empty text but keeps its place in meta: age 0 with city "X"
        // gives ["", "X"], so the city is always the second entry.
        const QString ageText = age >= 1 ? QString::number(age) + u" 岁"_s : QString();
        rows.append(QVariantMap{{u"rank"_s, QString::number(rank)},
                                {u"top"_s, rank <= 3},
                                {u"avatar"_s, dStr(user, u"avatar"_s)},
                                {u"nickname"_s, dStr(user, u"nickname"_s)},
                                {u"meta"_s, QStringList{ageText, dStr(user, u"city"_s)}},
                                {u"pointsText"_s, QString::number(dInt(row, u"points"_s))},
                                {u"countText"_s, QString::number(dInt(row, u"count"_s)) + u" 件"_s}});
    }
    return rows;
}

void RankState::load()
{
    loadNow();
}

QCoro::Task<> RankState::loadNow()
{
    setLoading(true);
    setErr(QString());
    const Alive self = alive();
    const JsonResult r = co_await api().getObject(u"/api/daily/rank"_s);
    if (!self)
        co_return;
    if (r.ok()) {
        m_day = dStr(r.value, u"day"_s);
        m_mine = dObj(r.value, u"mine"_s).value_or(QJsonObject());
        m_list = dArr(r.value, u"list"_s);
        setHasLoaded();
        emit rankChanged();
    } else {
        // The last ranking read stays in place after a failure, and rankChanged is not emitted.
        setErr(r.message());
    }
    setLoading(false);
}
