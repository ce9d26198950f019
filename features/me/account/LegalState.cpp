/*
 * Fetches the list of legal documents and then the text of one of them, which the page shows below
 * its key and version data. load() stores the list and opens the first entry through openDoc(),
 * the same route a tapped row takes; openDoc() marks the key and hands over to fetch(), which
 * fills m_doc. The list and the document thus arrive in two separate answers, and changed() is
 * emitted at each stage so that rows and texts are read again.
 */
#include "LegalState.h"

#include <API.h>
#include <AppState.h>
#include <JsonRead.h>

#include <QPointer>
#include <QUrl>

namespace {
API *client()
{
    // Null while there is no current AppState; load() and fetch() test for that before they send
    // anything.
    AppState *app = AppState::current();
    return app ? app->api() : nullptr;
}
} // namespace

LegalState::LegalState(QObject *parent)
    : PageState(parent)
{
    // What the page draws from the shared flags follows them too.
    connect(this, &PageState::loadingChanged, this, &LegalState::changed);
    connect(this, &PageState::errChanged, this, &LegalState::changed);
    connect(this, &PageState::busyChanged, this, &LegalState::changed);
}

QVariantList LegalState::rows() const
{
    QVariantList rows;
    for (const QJsonObject &d : m_docs) {
        const QString key = dStr(d, QStringLiteral("key"));
        rows.append(QVariantMap{{QStringLiteral("key"), key},
                                {QStringLiteral("title"), dStr(d, QStringLiteral("title"))},
                                {QStringLiteral("version"), QStringLiteral("v") + dStr(d, QStringLiteral("version"))},
                                {QStringLiteral("open"), key == m_openKey}});
    }
    return rows;
}

QString LegalState::docTitle() const
{
    return dStr(m_doc, QStringLiteral("title"));
}

QString LegalState::docMeta() const
{
    return QStringLiteral("版本 v") + dStr(m_doc, QStringLiteral("version")) + QStringLiteral(" · 生效 ")
        + dStr(m_doc, QStringLiteral("effective"));
}

QString LegalState::docBody() const
{
    return dStr(m_doc, QStringLiteral("body"));
}

QString LegalState::docPath(const QString &key)
{
    // Percent-encoding leaves only ASCII, so the Latin-1 conversion loses nothing: the key "a b&c"
    // ends the path as "a%20b%26c".
    return QStringLiteral("/api/legal?doc=") + QString::fromLatin1(QUrl::toPercentEncoding(key));
}

QCoro::Task<> LegalState::load()
{
    API *api = client();
    if (!api)
        co_return;
    const Alive self = alive();
    auto request = api->getObject(QStringLiteral("/api/legal/list"));
    const JsonResult result = co_await std::move(request);
    if (!self)
        co_return;
    if (result.error) {
        setErr(result.error->message);
    } else {
        m_docs = dArr(result.value, QStringLiteral("docs"));
        // This starts the document request without waiting for it, so the list below stops loading
        // while m_docLoading still covers the text.
        if (!m_docs.isEmpty())
            openDoc(dStr(m_docs.first(), QStringLiteral("key")));
    }
    setLoading(false);
    emit changed();
}

QCoro::QmlTask LegalState::loadQml()
{
    return load();
}

void LegalState::openDoc(const QString &key)
{
    if (key.isEmpty())
        return;
    m_openKey = key;
    m_docLoading = true;
    emit changed();
    fetch(key);
}

QCoro::Task<> LegalState::fetch(QString key)
{
    API *api = client();
    if (!api)
        co_return;
    const std::optional<JsonResult> answer = co_await awaitLoad(api->getObject(docPath(key)));
    // Gone, or a document tapped since then owns the page now.
    if (!answer)
        co_return;
    if (answer->error)
        setErr(answer->error->message);
    else
        m_doc = answer->value;
    m_docLoading = false;
    emit changed();
}
