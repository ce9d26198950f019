/*
 * Fetches a review's meta data and keeps the parts that verification pages share: status, its
 * text, the reject note and the rules. load() asks the derived class for the path, then
 * applyMeta() fills the shared fields, lets applyOwn() read the rest and signals once.
 */
#include "ReviewState.h"

#include <API.h>
#include <AppState.h>
#include <JsonRead.h>

#include <QJsonArray>
#include <QPointer>

ReviewState::ReviewState(QObject *parent)
    : PageState(parent)
{
}

bool ReviewState::open() const
{
    // Any other status, including "none" and "rejected", allows a new submission.
    return m_status != QLatin1String("pending") && m_status != QLatin1String("approved");
}

QStringList ReviewState::readRules(const QJsonObject &meta)
{
    const QJsonValue value = meta.value(QStringLiteral("rules"));
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        // An array of plain strings is returned as it is. If even one entry is not a string, the
        // lines are taken from objects below, using "text" or else "title".
        const bool allStrings = std::all_of(array.begin(), array.end(), [](const QJsonValue &v) { return v.isString(); });
        if (allStrings) {
            QStringList lines;
            for (const QJsonValue &v : array)
                lines.append(v.toString());
            return lines;
        }
    }
    QStringList lines;
    for (const QJsonObject &rule : dArr(meta, QStringLiteral("rules"))) {
        const QString text = dStr(rule, QStringLiteral("text"), dStr(rule, QStringLiteral("title")));
        if (!text.isEmpty())
            lines.append(text);
    }
    return lines;
}

void ReviewState::applyMeta(const QJsonObject &meta)
{
    m_status = dStr(meta, QStringLiteral("status"), QStringLiteral("none"));
    m_statusText = dStr(meta, QStringLiteral("status_text"), QStringLiteral("未认证"));
    m_rejectNote = dStr(meta, QStringLiteral("reject_note"));
    m_rules = readRules(meta);
    // Must run before the signal, so listeners see both sets of fields updated.
    applyOwn(meta);
    emit reviewChanged();
}

API *ReviewState::client()
{
    AppState *app = AppState::current();
    return app ? app->api() : nullptr;
}

QCoro::Task<> ReviewState::load()
{
    API *api = client();
    if (!api)
        co_return;
    const Alive self = alive();
    auto request = api->getObject(metaPath());
    const JsonResult result = co_await std::move(request);
    // The page may have closed while the request ran.
    if (!self)
        co_return;
    // A failed request keeps the earlier review on show and only sets the error.
    if (result.error) {
        setErr(result.error->message);
    } else {
        applyMeta(result.value);
    }
    setLoading(false);
    if (!result.error)
        setErr(QString());
}

QCoro::QmlTask ReviewState::loadQml()
{
    return load();
}
