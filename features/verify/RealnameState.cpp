/*
 * Holds the real-name form and turns the review status into the texts of the status card. Meta
 * data reaches applyOwn() through the base class, both on load and from the answer to a
 * submission. submit() tidies the input, sends it once at a time and empties the form on success.
 * Edits and review changes both end in formChanged, which makes the view read canSubmit() again.
 */
#include "RealnameState.h"

#include <API.h>
#include <AppState.h>
#include <JsonRead.h>

#include <QPointer>

RealnameState::RealnameState(QObject *parent)
    : ReviewState(parent)
{
    // The form's derived values read the review too.
    connect(this, &ReviewState::reviewChanged, this, &RealnameState::formChanged);
}

void RealnameState::setName(const QString &v)
{
    if (v != m_name) {
        m_name = v;
        emit formChanged();
    }
}

void RealnameState::setIdNo(const QString &v)
{
    // The text is stored as typed; trimming and upper-casing wait until submit(), so the field
    // does not change under the user's cursor.
    if (v != m_idNo) {
        m_idNo = v;
        emit formChanged();
    }
}

void RealnameState::setAgree(bool v)
{
    if (v != m_agree) {
        m_agree = v;
        emit formChanged();
    }
}

void RealnameState::applyOwn(const QJsonObject &meta)
{
    m_realName = dStr(meta, QStringLiteral("real_name"));
    m_idMask = dStr(meta, QStringLiteral("id_no_mask"));
    m_verifiedAt = dStr(meta, QStringLiteral("verified_at"));
    // Only a real flag (or exactly 1 or 0) switches submissions on or off; a
    // missing or odd member keeps what the service said last.
    const QJsonValue flag = meta.value(QStringLiteral("enabled"));
    if (flag.isBool())
        m_enabled = flag.toBool();
    else if (flag.isDouble() && (flag.toDouble() == 1.0 || flag.toDouble() == 0.0))
        m_enabled = flag.toDouble() == 1.0;
}

bool RealnameState::pillBrand() const
{
    return status() == QLatin1String("approved") || status() == QLatin1String("pending")
        || status() == QLatin1String("rejected");
}

bool RealnameState::detailIsFacts() const
{
    return status() == QLatin1String("approved");
}

QStringList RealnameState::detailFacts() const
{
    const QString dash = QStringLiteral("\u2014");
    // The list has three entries in a fixed order. A missing name or number shows a dash, while a
    // missing time leaves the third entry empty.
    return {QStringLiteral("姓名 ") + (m_realName.isEmpty() ? dash : m_realName),
            QStringLiteral("证件 ") + (m_idMask.isEmpty() ? dash : m_idMask),
            m_verifiedAt.isEmpty() ? QString() : QStringLiteral("认证于 ") + m_verifiedAt};
}

QString RealnameState::detailText() const
{
    // Approved reviews are described by detailFacts() instead, so the text stays empty.
    if (status() == QLatin1String("approved"))
        return QString();
    if (status() == QLatin1String("pending"))
        return QStringLiteral("资料已提交，审核通常 1 个工作日内完成，审核期间不可重复提交。");
    if (status() == QLatin1String("rejected")) {
        return rejectNote().isEmpty() ? QStringLiteral("上次提交未通过，请核对姓名与证件号后重新提交。")
                                      : QStringLiteral("未通过原因：") + rejectNote();
    }
    // Reached for any status other than the three above, such as "none"; only here does the
    // enabled flag choose the wording.
    return m_enabled ? QStringLiteral("完成实名认证后可解锁完整互动与更高可信度。")
                     : QStringLiteral("实名认证暂未开放，请稍后再试。");
}

bool RealnameState::detailBrand() const
{
    return status() == QLatin1String("rejected");
}

bool RealnameState::canSubmit() const
{
    // Tests the fields untrimmed, so a name of two spaces enables the button; submit() then trims
    // it to nothing and shows the error instead of sending.
    return open() && m_enabled && m_agree && !m_name.isEmpty() && !m_idNo.isEmpty() && !m_sending;
}

QString RealnameState::submitTitle() const
{
    return m_sending ? QStringLiteral("提交中…") : QStringLiteral("提交认证");
}

QCoro::Task<> RealnameState::submit()
{
    if (m_sending)
        co_return;
    const QString name = m_name.trimmed();
    // Upper-casing makes a final "x" and "X" the same number for the service.
    const QString idNo = m_idNo.trimmed().toUpper();
    if (name.isEmpty() || idNo.isEmpty()) {
        setErr(QStringLiteral("请填写真实姓名与身份证号"));
        co_return;
    }
    API *api = client();
    if (!api)
        co_return;
    // Set before the wait, so a second call returns at the top while this request runs.
    m_sending = true;
    emit formChanged();
    setErr(QString());
    // The page can close during the request; the pointer then turns null and nothing below touches
    // the object.
    QPointer<RealnameState> self(this);
    QJsonObject body{{QStringLiteral("real_name"), name},
                     {QStringLiteral("id_no"), idNo},
                     {QStringLiteral("agree"), m_agree}};
    auto request = api->post(QStringLiteral("/api/realname/apply"), body);
    const JsonResult result = co_await std::move(request);
    if (!self)
        co_return;
    m_sending = false;
    if (result.error) {
        emit formChanged();
        setErr(result.error->message);
        co_return;
    }
    applyMeta(result.value);
    // The typed number is wiped once accepted. After an error the form is kept, so the user can
    // correct it.
    m_name.clear();
    m_idNo.clear();
    m_agree = false;
    emit formChanged();
    if (AppState *app = AppState::current())
        app->showToast(QStringLiteral("实名资料已提交，等待审核"));
}

QCoro::QmlTask RealnameState::submitQml()
{
    return submit();
}
