#include "FeedbackState.h"

#include <API.h>
#include <AnswerRules.h>
#include <AppState.h>
#include <IdText.h>
#include <JsonRead.h>
#include <KitText.h>
#include <TextLimiter.h>

#include <QJsonArray>
#include <QPointer>

namespace {
API *client()
{
    AppState *app = AppState::current();
    return app ? app->api() : nullptr;
}

// The first non-empty of two keys.
QString either(const QJsonObject &o, const QString &first, const QString &second)
{
    const QString value = dStr(o, first);
    return value.isEmpty() ? dStr(o, second) : value;
}
} // namespace

FeedbackState::FeedbackState(QObject *parent)
    : PageState(parent)
    , m_ticketModel(new KeyedRows(this))
{
    connect(this, &FeedbackState::listsChanged, m_ticketModel, [this] { m_ticketModel->setRows(tickets()); });
    // The titles and the form follow the shared flags too.
    connect(this, &PageState::loadingChanged, this, &FeedbackState::changed);
    connect(this, &PageState::errChanged, this, &FeedbackState::changed);
    connect(this, &PageState::busyChanged, this, &FeedbackState::changed);
}

QString FeedbackState::contactLine() const
{
    QString line;
    if (!m_email.isEmpty())
        line += QStringLiteral("邮箱 ") + m_email;
    if (!m_serviceHours.isEmpty())
        line += QStringLiteral(" · 服务时间 ") + m_serviceHours;
    return line;
}

QVariantList FeedbackState::faqRows() const
{
    QVariantList rows;
    for (const QJsonObject &f : m_faq)
        rows.append(QVariantMap{{QStringLiteral("q"), either(f, QStringLiteral("q"), QStringLiteral("title"))},
                                {QStringLiteral("a"), either(f, QStringLiteral("a"), QStringLiteral("answer"))}});
    return rows;
}

QVariantMap FeedbackState::ticketRow(const QJsonObject &ticket, qint64 replyFor)
{
    QVariantList replies;
    for (const QJsonObject &r : dArr(ticket, QStringLiteral("replies"))) {
        const bool staff = dStr(r, QStringLiteral("from")) == QLatin1String("staff");
        replies.append(QVariantMap{{QStringLiteral("staff"), staff},
                                   {QStringLiteral("label"), staff ? QStringLiteral("客服：") : QStringLiteral("我：")},
                                   {QStringLiteral("body"), dStr(r, QStringLiteral("body"))}});
    }
    const qint64 id = dId(ticket, QStringLiteral("id")).value_or(0);
    return {{QStringLiteral("id"), IdText::of(id)},
            {QStringLiteral("no"), dStr(ticket, QStringLiteral("no"))},
            {QStringLiteral("status"), either(ticket, QStringLiteral("status_label"), QStringLiteral("status"))},
            {QStringLiteral("text"), QStringLiteral("[") + dStr(ticket, QStringLiteral("category")) + QStringLiteral("] ")
                                         + dStr(ticket, QStringLiteral("content"))},
            {QStringLiteral("editing"), replyFor != 0 && replyFor == id},
            {QStringLiteral("replies"), replies}};
}

QVariantList FeedbackState::tickets() const
{
    QVariantList rows;
    for (const QJsonObject &t : m_mine)
        rows.append(ticketRow(t, m_replyFor));
    return rows;
}

void FeedbackState::setCat(const QString &v)
{
    if (v != m_cat) {
        m_cat = v;
        emit changed();
    }
}

// Edits keep the first N user-perceived characters; the signal fires even when
// the kept text is unchanged, so the field shows what was kept.
void FeedbackState::setContent(const QString &v)
{
    m_content = TextLimiter::cut(v, kContentLimit);
    emit changed();
}

void FeedbackState::setContact(const QString &v)
{
    m_contact = TextLimiter::cut(v, kContactLimit);
    emit changed();
}

void FeedbackState::setReplyText(const QString &v)
{
    m_replyText = TextLimiter::cut(v, kReplyLimit);
    emit changed();
}

QString FeedbackState::submitTitle() const
{
    return busy() ? QStringLiteral("提交中…") : QStringLiteral("提交给客服");
}

QString FeedbackState::replyTitle() const
{
    return m_replyBusy ? QStringLiteral("发送中…") : QStringLiteral("发送追问");
}

QStringList FeedbackState::readCategories(const QJsonObject &meta)
{
    QStringList list;
    for (const QJsonValue &v : meta.value(QStringLiteral("categories")).toArray()) {
        if (v.isString() && !v.toString().isEmpty())
            list.append(v.toString());
    }
    return list;
}

QCoro::Task<> FeedbackState::load()
{
    API *api = client();
    if (!api)
        co_return;
    const Alive self = alive();
    auto metaRequest = api->getObject(QStringLiteral("/api/feedback/meta"));
    const JsonResult meta = co_await std::move(metaRequest);
    if (!self)
        co_return;
    if (meta.error) {
        setErr(meta.error->message);
        setLoading(false);
        changedAll();
        co_return;
    }
    m_email = dStr(meta.value, QStringLiteral("email"));
    m_serviceHours = dStr(meta.value, QStringLiteral("service_hours"));
    m_faq = dArr(meta.value, QStringLiteral("faq"));
    m_categories = readCategories(meta.value);
    if (m_cat.isEmpty())
        m_cat = m_categories.isEmpty() ? QStringLiteral("其他") : m_categories.first();
    changedAll();
    auto mineRequest = api->getObject(QStringLiteral("/api/feedback/mine"));
    const JsonResult mine = co_await std::move(mineRequest);
    if (!self)
        co_return;
    // Follow-ups are sent by ticket id: a ticket whose id cannot be read is not shown.
    Rows<QJsonObject> tickets = mine.error ? Rows<QJsonObject>{} : dRowsWithId(mine.value, QStringLiteral("items"));
    if (mine.error)
        setErr(mine.error->message);
    else if (tickets.unreadable())
        setErr(AnswerRules::kUnreadable);
    else {
        m_mine = std::move(tickets.items);
        setHasLoaded();
    }
    setLoading(false);
    changedAll();
}

QCoro::QmlTask FeedbackState::loadQml()
{
    return load();
}

QCoro::QmlTask FeedbackState::retryQml()
{
    setErr(QString());
    setLoading(true);
    return load();
}

QCoro::Task<> FeedbackState::submit()
{
    if (busy())
        co_return;
    const QString content = m_content.trimmed();
    if (content.isEmpty()) {
        setErr(QStringLiteral("请填写问题描述"));
        co_return;
    }
    API *api = client();
    if (!api)
        co_return;
    m_ok.clear();
    setErr(QString());
    setBusy(true);
    emit changed();
    const Alive self = alive();
    QJsonObject body{{QStringLiteral("category"), m_cat.isEmpty() ? QStringLiteral("其他") : m_cat},
                     {QStringLiteral("content"), content},
                     {QStringLiteral("contact"), KitText::trimSpaces(m_contact)}};
    auto request = api->post(QStringLiteral("/api/feedback"), body);
    const JsonResult result = co_await std::move(request);
    if (!self)
        co_return;
    if (result.error) {
        setErr(result.error->message);
        setBusy(false);
        co_return;
    }
    m_content.clear();
    m_ok = QStringLiteral("已提交，客服回复会送到通知并显示在下方");
    emit changed();
    co_await load();
    if (!self)
        co_return;
    setBusy(false);
}

QCoro::QmlTask FeedbackState::submitQml()
{
    return submit();
}

QCoro::Task<> FeedbackState::reply(qint64 ticketId)
{
    if (ticketId < 1 || m_replyBusy)
        co_return;
    const QString text = m_replyText.trimmed();
    if (text.isEmpty())
        co_return;
    API *api = client();
    if (!api)
        co_return;
    m_replyBusy = true;
    emit changed();
    const Alive self = alive();
    auto request = api->post(QStringLiteral("/api/feedback/%1/reply").arg(ticketId),
                             QJsonObject{{QStringLiteral("content"), text}});
    const JsonResult result = co_await std::move(request);
    if (!self)
        co_return;
    if (result.error) {
        setErr(result.error->message);
        m_replyBusy = false;
        emit changed();
        co_return;
    }
    m_replyFor = 0;
    m_replyText.clear();
    changedAll();
    co_await load();
    if (!self)
        co_return;
    m_replyBusy = false;
    emit changed();
}

QCoro::QmlTask FeedbackState::replyQml(const QString &ticketId)
{
    return reply(IdText::read(ticketId));
}

void FeedbackState::openReply(qint64 ticketId)
{
    m_replyFor = ticketId;
    m_replyText.clear();
    changedAll();
}

void FeedbackState::cancelReply()
{
    m_replyFor = 0;
    m_replyText.clear();
    changedAll();
}
