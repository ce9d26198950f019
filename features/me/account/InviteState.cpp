/*
 * Loads the invite code, the counters and the invitation records with one request and turns them
 * into the texts and rows the page binds to. load() fills these fields together and only on
 * success, so a failed answer leaves the earlier values standing beside the error. The bound
 * properties share the one changed() signal, which load() and a copy emit after writing their
 * fields. Copying needs a code: with none, neither the clipboard nor the tip in m_ok is touched.
 */
#include "InviteState.h"

#include <API.h>
#include <AppState.h>
#include <JsonRead.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

InviteState::InviteState(QObject *parent)
    : PageState(parent)
{
    // What the page draws from the shared flags follows them too.
    connect(this, &PageState::loadingChanged, this, &InviteState::changed);
    connect(this, &PageState::errChanged, this, &InviteState::changed);
    connect(this, &PageState::busyChanged, this, &InviteState::changed);
}

QString InviteState::codeText() const
{
    // The dash is for display only; copyCode() passes m_code itself, so the dash never reaches the
    // clipboard.
    return m_code.isEmpty() ? QStringLiteral("\u2014") : m_code;
}

QString InviteState::invitationText(const QString &code)
{
    return QStringLiteral("我在 Vorn，一起认真认识一个人。注册时填我的邀请码 ") + code
        + QStringLiteral("，双方都能拿积分。");
}

QVariantMap InviteState::row(const QJsonObject &record)
{
    // A record with status "rewarded" and 50 points gives the result "+50"; with any other status
    // the points are not read and the result is "待完善". An empty nickname is shown as "好友".
    const QString nickname = dStr(record, QStringLiteral("nickname"));
    const QString city = dStr(record, QStringLiteral("city"));
    QString line = dStr(record, QStringLiteral("when"));
    if (!city.isEmpty())
        line += QStringLiteral(" · ") + city;
    const bool rewarded = dStr(record, QStringLiteral("status")) == QLatin1String("rewarded");
    return {{QStringLiteral("name"), nickname.isEmpty() ? QStringLiteral("好友") : nickname},
            {QStringLiteral("line"), line},
            {QStringLiteral("rewarded"), rewarded},
            {QStringLiteral("result"), rewarded ? QStringLiteral("+") + QString::number(dInt(record, QStringLiteral("points")))
                                                : QStringLiteral("待完善")}};
}

QVariantList InviteState::rows() const
{
    QVariantList rows;
    for (const QJsonObject &record : m_items)
        rows.append(row(record));
    return rows;
}

QCoro::Task<> InviteState::load()
{
    AppState *app = AppState::current();
    if (!app)
        co_return;
    // Taken before the wait, because the page can close while the request runs and no member may
    // be touched after that.
    const Alive self = alive();
    auto request = app->api()->getObject(QStringLiteral("/api/invite/mine"));
    const JsonResult result = co_await std::move(request);
    if (!self)
        co_return;
    if (result.error) {
        setErr(result.error->message);
    } else {
        const QJsonObject &a = result.value;
        m_code = dStr(a, QStringLiteral("code"));
        m_invited = dInt(a, QStringLiteral("invited"));
        m_rewarded = dInt(a, QStringLiteral("rewarded"));
        m_pointsEarned = dInt(a, QStringLiteral("points_earned"));
        m_items = dArr(a, QStringLiteral("items"));
        setHasLoaded();
    }
    setLoading(false);
    emit changed();
}

QCoro::QmlTask InviteState::loadQml()
{
    return load();
}

QCoro::QmlTask InviteState::retryQml()
{
    // load() neither clears an old error nor raises the loading flag, so both happen here before
    // it starts.
    setErr(QString());
    setLoading(true);
    return load();
}

void InviteState::copyCode()
{
    copyText(m_code, QStringLiteral("邀请码已复制"));
}

void InviteState::copyInvitation()
{
    // An invitation without its code would send friends nowhere.
    if (m_code.isEmpty())
        return;
    copyText(invitationText(m_code), QStringLiteral("文案已复制"));
}

void InviteState::copyText(const QString &text, const QString &tip)
{
    if (text.isEmpty())
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(text);
    }
    m_ok = tip;
    emit changed();
}
