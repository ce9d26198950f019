/*
 * Loads or rebuilds one report and derives the page's texts from it. Both requests go through
 * load(), which replaces m_report as a whole on success and leaves it alone on failure; rebuild()
 * adds the flag that keeps a second rebuild out. The texts are computed on each read, so the
 * signals decide when the page sees a change.
 */
#include "ReportPageState.h"

#include <API.h>
#include <AppState.h>

#include <QVariantMap>

using namespace Qt::StringLiterals;

ReportPageState::ReportPageState(QObject *parent)
    : PageState(parent)
{
}

void ReportPageState::setUid(qint64 uid)
{
    if (uid == m_uid)
        return;
    // A new uid sends no request and leaves m_report as it is; load() reads m_uid when it builds
    // the path, so set the uid before loading.
    m_uid = uid;
    emit uidChanged();
}

void ReportPageState::setFallbackName(const QString &name)
{
    if (name == m_fallbackName)
        return;
    m_fallbackName = name;
    // headTitle() may be using this name, and reportChanged is what makes the page read it again.
    emit reportChanged();
}

QString ReportPageState::rebuildTitle() const
{
    return m_refreshing ? u"重建中…"_s : u"重建报告"_s;
}

QString ReportPageState::headTitle() const
{
    const QString name = m_report.targetName.isEmpty() ? m_fallbackName : m_report.targetName;
    return u"与 "_s + name + u" 的契合度"_s;
}

QString ReportPageState::pillText() const
{
    return m_report.isMember ? u"完整报告"_s : u"预览"_s;
}

QString ReportPageState::generatedLine() const
{
    const QString time = m_report.generatedAt.isEmpty() ? u"刚刚"_s : m_report.generatedAt;
    return u"共 "_s + QString::number(m_report.totalCount) + u" 维 · 生成时间 "_s + time;
}

QString ReportPageState::unlockedLine() const
{
    return u"已解锁 "_s + QString::number(m_report.unlockedCount) + u" / "_s + QString::number(m_report.totalCount)
           + u" 维，其余维度开通会员后可见。"_s;
}

QString ReportPageState::lockedText(const ReportDim &dim)
{
    return dim.text.isEmpty() ? u"开通会员后可见完整分析内容。"_s : dim.text;
}

QString ReportPageState::pillOf(const ReportDim &dim)
{
    // A score below 1 counts as no score. Otherwise a score of 82 gives "82", followed by " · "
    // and the level when there is one.
    if (dim.locked || dim.score < 1)
        return QString();
    const QString score = QString::number(dim.score);
    return dim.level.isEmpty() ? score : score + u" · "_s + dim.level;
}

QVariantList ReportPageState::dimRows() const
{
    QVariantList rows;
    for (const ReportDim &d : m_report.dims) {
        rows.append(QVariantMap{{u"id"_s, d.id},
                                {u"name"_s, d.name},
                                {u"locked"_s, d.locked},
                                {u"pill"_s, pillOf(d)},
                                {u"text"_s, d.locked ? lockedText(d) : d.text}});
    }
    return rows;
}

QString ReportPageState::path(qint64 uid, bool refresh)
{
    QString p = u"/api/users/"_s + QString::number(uid) + u"/compat-report"_s;
    if (refresh)
        p += u"?refresh=1"_s;
    return p;
}

QCoro::Task<> ReportPageState::load(bool refresh)
{
    // An empty optional means the page went away while waiting, so nothing after it may touch a
    // member.
    const std::optional<JsonResult> answer = co_await whileAlive(api().getObject(path(m_uid, refresh)));
    if (!answer)
        co_return;
    const JsonResult &r = *answer;
    // Every field of one answer lands together, so the page never draws half
    // of an old report beside half of a new one.
    if (r.ok()) {
        m_report = readReport(r.value);
        setErr(QString());
    } else {
        setErr(u"报告暂时打不开："_s + r.message());
    }
    // showReport and showRebuild depend on loading and err but are announced by reportChanged.
    // Both values must therefore be set before the signal, and it must be emitted after a failure
    // too.
    setLoading(false);
    emit reportChanged();
}

QCoro::Task<> ReportPageState::rebuild()
{
    if (m_refreshing)
        co_return;
    // Raised before the first suspension, so a second tap already meets the check above. load()
    // does not raise `loading`, so the earlier report can stay on show meanwhile.
    change(m_refreshing, true, &ReportPageState::refreshingChanged);
    const Alive self = alive();
    co_await load(true);
    // load() also returns normally when the page has gone, so the flag is cleared only after
    // asking again.
    if (self)
        change(m_refreshing, false, &ReportPageState::refreshingChanged);
}
